// korvane: reads a finite-element model, edits it by the commands of a
// control file and writes it out. The work-array size is the one argument.
#include <cstdio>
#include <exception>
#include <new>

#include "datastore/status.h"
#include "datastore/units.h"

int main(int /*argc*/, char** /*argv*/) {
    int code = 0;
    try {
        std::puts(" korvane: the driver is not built yet");
        code = 1;
    } catch (const korvane::RunStop& stop) {
        code = stop.exit_code;
    } catch (const std::bad_alloc&) {
        std::fputs(" *** Not enough memory for the work array\n", stdout);
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stdout, " *** Execution failed: %s\n", e.what());
        code = 1;
    }
    korvane::unit_close_all();
    return code;
}
