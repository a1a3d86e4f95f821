#include "modelout/sesam_card.h"

#include <algorithm>
#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/units.h"

namespace korvane::sesam {
namespace {

constexpr int kValuesPerLine = 4;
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
    // The lines side by side in one buffer: nothing reaches the file before
    // every value is known to fit.
    text_.clear();
    ends_.clear();
    for (std::size_t k = 0; k < values_.size(); ++k) {
        if (k % kValuesPerLine == 0) {
            if (k > 0) ends_.push_back(text_.size());
            text_.append(k == 0 ? ident() : kBlankIdent);
        }
        bool overflow = false;
        text_ += fmt::exp_field(values_[k], 16, 8, 0, 'E', &overflow);
        if (overflow) {
            report_exponent(ident(), static_cast<std::int64_t>(k + 1), values_[0], lpu);
            return false;
        }
    }
    if (values_.empty()) text_.append(ident());
    ends_.push_back(text_.size());
    const std::string_view all(text_);
    std::size_t from = 0;
    for (std::size_t end : ends_) {
        unit_write_line(lunit, all.substr(from, end - from));
        from = end;
    }
    return true;
}

}  // namespace korvane::sesam
