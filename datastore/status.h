// The status chain: a failing routine writes its detail lines and its own
// failure line, and makes its status (always its last argument) negative;
// every caller checks the status right after the call and returns at once,
// adding its own line, so a failure prints the chain of routine names.
#pragma once

#include <string_view>

namespace korvane {

// Writes an empty line and "  *** ERROR IN <routine> ***" to unit lpu (when
// lpu > 0) and decrements ierr.
void fail(int lpu, std::string_view routine, int& ierr);

// The older form: " * ERROR   IN ROUTINE <routine> *", then decrements ierr.
void fail_old(int lpu, std::string_view routine, int& ierr);

// The only way a run ends early: thrown by the memory system's stops and the
// reader's end-of-data stop, caught by main (or a test), which flushes and
// closes the units and exits with the code.
struct RunStop {
    int exit_code = 1;
};

}  // namespace korvane
