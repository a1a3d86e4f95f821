#include "datastore/message_output.h"

#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {

void MSC_0118(int unit, int /*icode*/, std::string_view text, std::string_view /*mode*/) {
    if (unit <= 0) return;
    unit_write_line(unit, text.substr(0, static_cast<std::size_t>(LENCHR(text))));
}

void MSC_0118(std::span<std::int32_t> iu, int icode, std::string& text, std::string_view mode) {
    if (iu.empty()) return;
    if (iu[0] >= 1) {
        MSC_0118(iu[0], icode, text, mode);
        return;
    }
    // The in-memory message buffer comes with its own change.
}

void TXTOUT(int unit, int icode, std::string_view text, std::string_view mode) {
    MSC_0118(unit, icode, text, mode);
}

void TXTOUT(std::span<std::int32_t> iu, int icode, std::string& text, std::string_view mode) {
    MSC_0118(iu, icode, text, mode);
}

}  // namespace korvane
