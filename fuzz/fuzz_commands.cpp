// libFuzzer target: a whole run with the input as the control file on a
// small fixed model, so the command steps and the writers see hostile
// records (the corpus holds control files with real commands).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvane::fuzz::run_control_on_model(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
