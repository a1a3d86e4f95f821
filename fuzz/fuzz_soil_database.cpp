// libFuzzer target: the soil-database converter on a TAMLOR database (the corpus holds small
// databases).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::fuzz;
    stop_on_loss(run_soil_database(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
