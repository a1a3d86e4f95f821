// libFuzzer target: a whole run on a SESAM interface file (the corpus holds
// SESAM files; the run recognises the format itself).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::fuzz;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    stop_on_loss(run_model_file(input, &kept_work_array<kModelWords>()));
    return 0;
}
