#include "modelin/identifier_names.h"

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/identifier_table.h"

namespace korvane {

void GTCHID(int id, std::string& name, int lpu, int& ierr) {
    name.assign(8, ' ');
    if (id > kIdentifierSlots) {
        fail(lpu, "GTCHID", ierr);
        if (lpu > 0) {
            fmt::LineBuilder().x(6).text("Too high id-number :").i(id, 10).write(lpu);
            fmt::LineBuilder().x(6).text("Leaving GTCHID").write(lpu);
            for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
        }
        return;
    }
    if (id <= 0) return;
    const std::string_view entry = kIdentifierTable[static_cast<std::size_t>(id - 1)];
    name.replace(0, entry.size(), entry);
}

}  // namespace korvane
