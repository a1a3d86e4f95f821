// libFuzzer target: a SACS deck (the corpus holds SACS decks; the reader's questions answered).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::fuzz;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    stop_on_loss(run_sacs_file(input, &kept_work_array<kModelWords>()));
    return 0;
}
