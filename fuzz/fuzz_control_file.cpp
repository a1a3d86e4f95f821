// libFuzzer target: the record reader and the global keywords on a control
// file, then the echo of the record store.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvane::fuzz::run_control_file(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
