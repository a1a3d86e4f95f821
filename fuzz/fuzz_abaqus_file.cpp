// libFuzzer target: an ABAQUS input file (the corpus holds ABAQUS files; the reader's three
// questions answered).
//
// The run is that of run_abaqus_file (the test that replays the findings
// runs them so), on one work array of the process instead of a fresh one
// per input: making and freeing an array of 33 million words under the
// sanitizers costs about a second, more than the run. Before each input the
// words any earlier run wrote are cleared, so that every run starts on an
// array of zeros, as on a fresh one; its pages stay with the process through
// each run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

namespace {

using namespace korvane;
using namespace korvane::fuzz;

WorkArray& shared_work_array() {
    static WorkArray work(kAbaqusWords, BookedWritesOnly{});
    return work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_abaqus_file(std::string_view(reinterpret_cast<const char*>(data), size), &shared_work_array());
    return 0;
}
