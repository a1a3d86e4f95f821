// Name codes: up to 4 characters of codes 33..126 in one integer of four
// base-100 digits (character code minus 30, the first character most
// significant); an 8-character name takes two such words.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

// Code of up to 4 characters (all of s); -1 when s is longer than 4 or holds
// a character outside 33..126. The empty text gives 0.
constexpr std::int32_t encode_word(std::string_view s) {
    if (s.size() > 4) return -1;
    std::int32_t code = 0;
    std::int32_t weight = 1000000;
    for (char ch : s) {
        const int c = static_cast<unsigned char>(ch);
        if (c < 33 || c > 126) return -1;
        code += (c - 30) * weight;
        weight /= 100;
    }
    return code;
}

// Decodes one code word into out[0..3]; returns the number of characters
// (a digit pair 0 ends the name), or -1 when a pair lies outside 3..96 or the
// word is negative.
constexpr int decode_word(std::int32_t code, char* out) {
    if (code < 0) return -1;
    int n = 0;
    for (std::int32_t div = 1000000; div >= 1; div /= 100) {
        const int pair = (code / div) % 100;
        if (pair == 0) return n;
        if (pair < 3 || pair > 96) return -1;
        out[n++] = static_cast<char>(pair + 30);
    }
    return n;
}

static_assert(encode_word("NNP") == 48485000);
static_assert(encode_word("MSTR") == 47535452);
static_assert(encode_word("U") == 55000000);
static_assert(encode_word("A B") == -1);
static_assert(encode_word("") == 0);

constexpr bool round_trips(std::string_view s) {
    char buf[4] = {};
    const int n = decode_word(encode_word(s), buf);
    if (n != static_cast<int>(s.size())) return false;
    for (int i = 0; i < n; ++i)
        if (buf[i] != s[static_cast<std::size_t>(i)]) return false;
    return true;
}
static_assert(round_trips("NNP") && round_trips("!~az") && round_trips("iKor") && round_trips("_"));

}  // namespace korvane
