// libFuzzer target: the format tests of the dialogue on a structure file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvane::fuzz::run_format_tests(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
