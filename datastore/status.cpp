#include "datastore/status.h"

#include <string>

#include "datastore/units.h"

namespace korvane {

void fail(int lpu, std::string_view routine, int& ierr) {
    if (lpu > 0) {
        unit_write_line(lpu, "");
        std::string line = "  *** ERROR IN ";
        line += routine;
        line += " ***";
        unit_write_line(lpu, line);
    }
    --ierr;
}

void fail_old(int lpu, std::string_view routine, int& ierr) {
    if (lpu > 0) {
        std::string line = " * ERROR   IN ROUTINE ";
        line += routine;
        line += " *";
        unit_write_line(lpu, line);
    }
    --ierr;
}

}  // namespace korvane
