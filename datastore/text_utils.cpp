#include "datastore/text_utils.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"

namespace korvane {

int LENCHR(std::string_view str) {
    const auto p = str.find_last_not_of(' ');
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int FSTCHR(std::string_view str) {
    const auto p = str.find_first_not_of(' ');
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

void UPCASE(std::string& str) {
    for (char& c : str)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string_view trimmed(std::string_view str) {
    const int f = FSTCHR(str);
    if (f == 0) return {};
    return str.substr(static_cast<std::size_t>(f - 1),
                      static_cast<std::size_t>(LENCHR(str) - f + 1));
}

bool is_stop_word(std::string_view answer) {
    static constexpr std::string_view kStopWords[] = {"stop", "STOP", "exit", "EXIT", "quit",
                                                      "QUIT", "fuck", "FUCK", "hell", "HELL"};
    const std::string_view word = trimmed(answer);
    for (const std::string_view w : kStopWords)
        if (w == word) return true;
    return false;
}

void set_text(std::string& out, std::string_view value) {
    const std::size_t w = out.size();
    std::string r(value.substr(0, std::min(w, value.size())));
    r.resize(w, ' ');
    out.swap(r);
}

namespace {

char char_of(Word code) { return static_cast<char>(static_cast<unsigned char>(code & 0xFF)); }
Word code_of(char c) { return static_cast<Word>(static_cast<unsigned char>(c)); }

// Number of decimal digits of a value >= 0 (1 for 0).
int digit_count(std::uint64_t v) {
    int d = 1;
    while (v >= 10) {
        v /= 10;
        ++d;
    }
    return d;
}

std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// trimmed prefix followed by the number text, into out's width.
void prefix_and_number(std::string& out, std::string_view prefix, std::string_view number) {
    std::string r(trimmed(prefix));
    r += number;
    set_text(out, r);
}

// CHARIU: (/, 2X, "*** ERROR IN CHARIU ***") then (//, caption, I12).
constexpr fmt::Field kChariuHead[] = {fmt::Slash(), fmt::X(2), fmt::Lit("*** ERROR IN CHARIU ***")};
constexpr fmt::Field kChariuNeg[] = {fmt::Slash(), fmt::Slash(),
                                     fmt::Lit("   Negative integer input         : "), fmt::I(12)};
constexpr fmt::Field kChariuBig[] = {fmt::Slash(), fmt::Slash(),
                                     fmt::Lit("   Too big integer number         : "), fmt::I(12)};

// INT2CH: (//, "   Error in routine *INT2CH*  ...") then (//, caption, I10).
constexpr fmt::Field kInt2chHead[] = {fmt::Slash(), fmt::Slash(),
                                      fmt::Lit("   Error in routine *INT2CH*              ")};
constexpr fmt::Field kInt2chLen[] = {
    fmt::Slash(), fmt::Slash(), fmt::Lit("   Inpus string has illegal length            :"),
    fmt::I(10)};

// CH2INT: (//, "   Error in routine *CH2INT*  ...") then (//, caption, /, caption, I10,
// /, caption, I10).
constexpr fmt::Field kCh2intHead[] = {fmt::Slash(), fmt::Slash(),
                                      fmt::Lit("   Error in routine *CH2INT*              ")};
constexpr fmt::Field kCh2intLen[] = {
    fmt::Slash(), fmt::Slash(), fmt::Lit("   Character string longer than integer  array "),
    fmt::Slash(), fmt::Lit("   Length of string :                         : "), fmt::I(10),
    fmt::Slash(), fmt::Lit("   Length of array  :                         : "), fmt::I(10)};

}  // namespace

void STRCAT(std::string& str1, std::string_view str2) {
    prefix_and_number(str1, str1, str2);
}

void NAMNUM(std::string& str, std::string_view name, std::int64_t n) {
    const int d = digit_count(magnitude(n));
    // I<d> of a negative number does not fit: d asterisks.
    const std::string number = d > 8 ? std::string() : fmt::int_field(n, d);
    prefix_and_number(str, name, number);
}

void CHARIU(std::string& str, std::string_view txt, std::int64_t ival, int lpu, int& ierr) {
    if (ival < 0 || ival >= 1000000000) {
        if (lpu > 0) {
            fmt::Record(kChariuHead).write(lpu);
            fmt::Record(ival < 0 ? kChariuNeg : kChariuBig).item(ival).write(lpu);
        }
        ierr = -1;
        return;
    }
    prefix_and_number(str, txt, fmt::int_field(ival, digit_count(magnitude(ival))));
}

int NCHOCC(std::string_view str, char c) {
    const std::string_view s = str.substr(0, static_cast<std::size_t>(LENCHR(str)));
    return static_cast<int>(std::count(s.begin(), s.end(), c));
}

void CHREPL(std::string& str, char c1, char c2) {
    const auto n = static_cast<std::size_t>(LENCHR(str));
    std::replace(str.begin(), str.begin() + static_cast<std::ptrdiff_t>(n), c1, c2);
}

int ISNDIG(std::string_view c) { return ISDIGS(c) == 0 ? -1 : 0; }

int ISDIGS(std::string_view c) { return !c.empty() && c[0] >= '0' && c[0] <= '9' ? -1 : 0; }

int ISDIGT(std::string_view c) { return ISDIGS(c); }

void INT2CH(std::string& str, ConstIntArray iarr, std::int64_t n, int lpu, int& ierr) {
    std::fill(str.begin(), str.end(), ' ');
    if (n <= 0) {
        if (lpu > 0) {
            fmt::Record(kInt2chHead).write(lpu);
            fmt::Record(kInt2chLen).item(n).write(lpu);
        }
        --ierr;
        return;
    }
    const std::int64_t limit = std::min(n, static_cast<std::int64_t>(str.size()));
    for (std::int64_t i = 1; i <= limit; ++i) {
        require_index("INT2CH", i, static_cast<std::int64_t>(iarr.size()));
        const Word code = iw_at(iarr, i);
        if (code == 0) break;
        str[static_cast<std::size_t>(i - 1)] = char_of(code);
    }
}

void CH2INT(std::span<const std::string> strs, IntArray iarr, std::int64_t mcol,
            std::int64_t nstr, int lpu, int& ierr) {
    IFILL(iarr, mcol, nstr, 0);
    if (nstr <= 0) return;
    require_elements("CH2INT", nstr, static_cast<std::int64_t>(strs.size()));
    for (std::int64_t j = 1; j <= nstr; ++j) {
        const std::string& s = strs[static_cast<std::size_t>(j - 1)];
        const int len = LENCHR(s);
        if (len > mcol) {
            if (lpu > 0) {
                fmt::Record(kCh2intHead).write(lpu);
                fmt::Record(kCh2intLen).item(len).item(mcol).write(lpu);
            }
            --ierr;
            return;
        }
        const std::int64_t base = (j - 1) * mcol;
        for (int i = 1; i <= len; ++i)
            iw_at(iarr, base + i) = code_of(s[static_cast<std::size_t>(i - 1)]);
    }
}

void STR2IA(std::string_view str, IntArray iarr, std::int64_t n) {
    if (n <= 0) return;
    require_elements("STR2IA", n, static_cast<std::int64_t>(str.size()));
    require_elements("STR2IA", n, static_cast<std::int64_t>(iarr.size()));
    for (std::int64_t i = 1; i <= n; ++i) {
        const char c = str[static_cast<std::size_t>(i - 1)];
        if (c != '\0') iw_at(iarr, i) = code_of(c);
    }
}

void IA2STR(std::string& str, ConstIntArray iarr, std::int64_t n) {
    const std::int64_t k = std::min(n, static_cast<std::int64_t>(str.size()));
    if (k <= 0) return;
    require_elements("IA2STR", k, static_cast<std::int64_t>(iarr.size()));
    for (std::int64_t i = 1; i <= k; ++i) str[static_cast<std::size_t>(i - 1)] = char_of(iw_at(iarr, i));
}

void BLKINT(IntArray iarr, std::int64_t n) { IFILL(iarr, n, 1, 32); }

std::int64_t CNTVAL(Word ival, ConstIntArray iarr, std::int64_t n) {
    if (n <= 0) return 0;
    require_elements("CNTVAL", n, static_cast<std::int64_t>(iarr.size()));
    return std::count(iarr.begin(), iarr.begin() + n, ival);
}

void IDIGIT(IntArray idig, Word& ival, int mode, int& ndig) {
    if (ndig <= 0) ndig = 6;
    if (ndig > 10) ndig = 10;
    if (mode != 1 && mode != 2) return;
    require_elements("IDIGIT", ndig, static_cast<std::int64_t>(idig.size()));
    if (mode == 1) {
        std::int64_t v = 0;
        bool over = false;
        for (int k = 1; k <= ndig; ++k) {
            over = over || __builtin_mul_overflow(v, std::int64_t{10}, &v) ||
                   __builtin_add_overflow(v, std::int64_t{iw_at(idig, k)}, &v);
        }
        if (over || v < std::numeric_limits<Word>::min() || v > std::numeric_limits<Word>::max())
            throw std::out_of_range("IDIGIT: the digits make a number beyond 32 bits");
        ival = static_cast<Word>(v);
        return;
    }
    if (ival < 0) {
        IFILL(idig, ndig, 1, 0);
        return;
    }
    Word v = ival;
    for (int k = ndig; k >= 2; --k) {
        iw_at(idig, k) = v % 10;
        v /= 10;
    }
    iw_at(idig, 1) = v;
}

std::int64_t NXTPOW(std::int64_t num, int ndig, int keep) {
    const int d = num <= 0 ? 0 : digit_count(static_cast<std::uint64_t>(num));
    if (d >= ndig) return num;
    const int e = (d < keep && ndig > keep + 1) ? keep - 1 : d;
    if (e > 18) throw std::out_of_range("NXTPOW: the power of ten is beyond 64 bits");
    std::int64_t p = 1;
    for (int k = 0; k < e; ++k) p *= 10;
    return p;
}

void RECPOS(std::int64_t j, ConstIntArray ipos, std::int64_t ibase, std::int64_t& iword,
            std::int64_t& ireal) {
    require_index("RECPOS", j, static_cast<std::int64_t>(ipos.size()));
    ireal = ibase + iw_at(ipos, j) - 1;
    iword = 2 * ireal - 1;
}

Word GTHDRW(ConstIntArray istore, int p) {
    if (p < 1 || p > 5) return 0;
    require_index("GTHDRW", 2, static_cast<std::int64_t>(istore.size()));
    const std::int64_t k = std::int64_t{iw_at(istore, 2)} + p;
    require_index("GTHDRW", k, static_cast<std::int64_t>(istore.size()));
    return iw_at(istore, k);
}

}  // namespace korvane
