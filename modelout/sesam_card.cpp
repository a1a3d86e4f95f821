#include "modelout/sesam_card.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datastore/fortran_format.h"
#include "datastore/units.h"

namespace korvane::sesam {
namespace {

constexpr std::size_t kValuesPerLine = 4;
constexpr std::size_t kIdentWidth = 8;
constexpr int kValueWidth = 16;  // E16.8
constexpr std::string_view kBlankIdent = "        ";

// An 8-character text, padded or cut.
std::string padded8(std::string_view s) {
    std::string t(s.substr(0, std::min<std::size_t>(s.size(), 8)));
    t.resize(8, ' ');
    return t;
}

}  // namespace

bool exact_in_e16_8(std::int64_t v) {
    if (v == INT64_MIN) return false;
    std::int64_t a = v < 0 ? -v : v;
    if (a < 100'000'000) return true;  // eight digits or fewer
    while (a != 0 && a % 10 == 0) a /= 10;
    return a < 100'000'000;
}

void report_inexact_id(std::string_view ident, std::int64_t v, int lpu) {
    fmt::LineBuilder()
        .text("   Id with more than eight significant digits in card ")
        .text(padded8(ident))
        .text(":")
        .i(v, 12)
        .write(lpu);
}

void report_exponent(std::string_view ident, std::int64_t position, double first, int lpu) {
    fmt::LineBuilder()
        .text("   Value with a three-digit exponent in card ")
        .text(padded8(ident))
        .text(": value")
        .i(position, 4)
        .text(" of the card")
        .write(lpu);
    if (std::isfinite(first) && std::fabs(first) < 1.0e15) {
        fmt::LineBuilder()
            .text("   First value of the card :")
            .i(static_cast<std::int64_t>(std::llround(first)), 12)
            .write(lpu);
    }
}

void Card::start(std::string_view ident, bool pad_last_line) {
    const std::string p = padded8(ident);
    std::copy(p.begin(), p.end(), ident_);
    pad_ = pad_last_line;
    values_.clear();
    bad_id_ = false;
    bad_id_value_ = 0;
}

void Card::id(std::int64_t v) {
    if (!bad_id_ && !exact_in_e16_8(v)) {
        bad_id_ = true;
        bad_id_value_ = v;
    }
    values_.push_back(static_cast<double>(v));
}

void Card::value(double v) { values_.push_back(v); }

void Card::zeros(int n) {
    for (int k = 0; k < n; ++k) values_.push_back(0.0);
}

bool Card::write(int lunit, int lpu) {
    if (bad_id_) {
        report_inexact_id(ident(), bad_id_value_, lpu);
        return false;
    }
    if (pad_) {
        while (values_.size() % kValuesPerLine != 0) values_.push_back(0.0);
    }
    // The lines laid out in one buffer, each ended by a line end: nothing
    // reaches the file before every value is known to fit. Then one write.
    const std::size_t n = values_.size();
    const std::size_t lines = n == 0 ? 1 : (n + kValuesPerLine - 1) / kValuesPerLine;
    text_.resize(lines * (kIdentWidth + 1) + n * static_cast<std::size_t>(kValueWidth));
    char* p = text_.data();
    for (std::size_t k = 0; k < n; ++k) {
        if (k % kValuesPerLine == 0) {
            if (k > 0) *p++ = '\n';
            std::memcpy(p, k == 0 ? ident_ : kBlankIdent.data(), kIdentWidth);
            p += kIdentWidth;
        }
        bool overflow = false;
        p += fmt::put_exp(p, values_[k], kValueWidth, 8, 0, 'E', &overflow);
        if (overflow) {
            report_exponent(ident(), static_cast<std::int64_t>(k + 1), values_[0], lpu);
            return false;
        }
    }
    if (n == 0) {
        std::memcpy(p, ident_, kIdentWidth);
        p += kIdentWidth;
    }
    *p++ = '\n';
    unit_write_text(lunit, std::string_view(text_.data(), static_cast<std::size_t>(p - text_.data())));
    return true;
}

}  // namespace korvane::sesam
