// libFuzzer target: an ABAQUS input file (the corpus holds ABAQUS files; the reader's three
// questions answered).
//
// The run is that of run_abaqus_file (the test that replays the findings
// runs them so), but on one work array of the process instead of a fresh
// one per input: making and freeing an array of 33 million words under the
// sanitizers costs about a second, more than the run. Before each input the
// words any earlier run wrote are cleared, so that every run starts on an
// array of zeros, as on a fresh one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_entries.h"

namespace {

using namespace korvane;
using namespace korvane::fuzz;

WorkArray& shared_work_array() {
    static WorkArray work(kAbaqusWords, BookedWritesOnly{});
    return work;
}

// run_foreign_file with the answers of run_abaqus_file, on the shared array.
int run_abaqus_on_shared_array(std::string_view bytes) {
    WorkArray& work = shared_work_array();
    fresh::clear(work.words());
    reset_process_state();
    const ScratchDir& dir = ScratchDir::get();
    dir.clear();
    dir.write("control.fem", "QOR\n");
    dir.write("model.fem", bytes);
    int code = 1;
    {
        const InScratchDir here;
        Terminal terminal(dir.file("control") + "\n" + dir.file("model") + "\n" + dir.file("run") + "\ny\ny\ny\n");
        try {
            WorkArray parent(10);
            std::int64_t nwiw = kAbaqusWords;
            const IntArray iw = work.words();
            code = sescon(iw, RealView(iw), nwiw, parent.words(), 0) == 0 ? 0 : 1;
        } catch (const RunStop& stop) {
            code = stop.exit_code;
        }
        show_run("model file", code);
    }
    unit_close(kPrintFile);
    show_file(dir.file("run.out"));
    reset_process_state();
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_abaqus_on_shared_array(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
