// Whether the tests run under AddressSanitizer: scale tests then run a
// smaller case (the instrumented code is many times slower; a quadratic
// search still shows at the smaller size).
#pragma once

namespace korvane::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

}  // namespace korvane::testing
