#include "commands/generated_files.h"

#include <algorithm>

#include "datastore/file_open.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {

std::string result_prefix(const ModelReader& m) {
    const ConstIntArray icrpre = m.array(arr::ICRPRE);
    if (!m.ok()) return {};
    std::string text(256, ' ');
    INT2CH(text, icrpre, std::min<std::int64_t>(256, static_cast<std::int64_t>(icrpre.size())), m.lpu(),
           m.status());
    text.resize(static_cast<std::size_t>(LENCHR(text)));
    return text;
}

void write_generated_file(const std::string& name, int unit, std::span<const std::string> lines,
                          std::string_view routine, int lpu, int& ierr) {
    int st = 0;
    OPNSTA(name, unit, 0, st);
    if (st != 0) {
        text_line(lpu, "   File: " + name);
        return fail(lpu, routine, ierr);
    }
    for (const std::string& line : lines) unit_write_line(unit, line);
    unit_close(unit);
}

}  // namespace korvane
