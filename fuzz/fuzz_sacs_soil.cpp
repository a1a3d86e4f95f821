// libFuzzer target: the soil cards of a SACS pile-soil deck, after its SOIL card (the corpus
// holds soil cards).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::fuzz;
    stop_on_loss(run_sacs_soil(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
