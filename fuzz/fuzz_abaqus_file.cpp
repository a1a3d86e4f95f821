// libFuzzer target: an ABAQUS input file (the corpus holds ABAQUS files; the reader's three
// questions answered).
//
// The run is that of run_abaqus_file (the test that replays the findings
// runs them so), on one work array of the process instead of a fresh one
// per input (kept_work_array): making and freeing an array of 33 million
// words under the sanitizers costs about a second, more than the run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::fuzz;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    stop_on_loss(run_abaqus_file(input, &kept_work_array<kAbaqusWords>()));
    return 0;
}
