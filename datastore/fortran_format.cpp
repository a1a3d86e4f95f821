#include "datastore/fortran_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "datastore/units.h"

namespace korvane::fmt {
namespace {

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

// Pads s on the left to width w, or gives asterisks when it does not fit.
std::string right_align(const std::string& s, int w) {
    const auto n = static_cast<std::size_t>(w);
    if (s.size() > n) return stars(w);
    return std::string(n - s.size(), ' ') + s;
}

// Digits of |v| as scientific text with `prec` digits after the point:
// "d.ddd" and the decimal exponent.
void scientific(double a, int prec, std::string& mantissa, int& exponent) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, prec);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto epos = s.find('e');
    mantissa.assign(s.substr(0, epos));
    std::from_chars(s.data() + epos + 1 + (s[epos + 1] == '+' ? 1 : 0), s.data() + s.size(),
                    exponent);
}

}  // namespace

std::string int_field(std::int64_t v, int w, int m) {
    const bool neg = v < 0;
    std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, mag);
    std::string digits(buf, r.ptr);
    if (m > 0 && digits.size() < static_cast<std::size_t>(m))
        digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    if (neg) digits.insert(0, 1, '-');
    return right_align(digits, w);
}

std::string fixed_field(double v, int w, int d) {
    if (!std::isfinite(v) || d < 0 || d > 60) return stars(w);
    const double a = std::fabs(v);
    if (a >= 1e60) return stars(w);
    char buf[160];
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, d);
    std::string s(buf, r.ptr);
    if (d == 0) s.push_back('.');
    const bool zero = s.find_first_not_of("0.") == std::string::npos;
    if (v < 0 && !zero) s.insert(0, 1, '-');
    if (s.size() > static_cast<std::size_t>(w)) {
        // The leading zero of "0.ddd" is optional.
        const std::size_t z = (s[0] == '-') ? 1 : 0;
        if (s.compare(z, 2, "0.") == 0) s.erase(z, 1);
    }
    return right_align(s, w);
}

std::string exp_field(double v, int w, int d, int scale, char letter, bool* overflow) {
    if (!std::isfinite(v) || d < 1 || d > 40) {
        if (overflow != nullptr && !std::isfinite(v)) *overflow = true;
        return stars(w);
    }
    double a = std::fabs(v);
    if (a < 1.0e-99) a = 0.0;
    std::string mant;
    int expo = 0;
    if (a == 0.0) {
        mant = "0." + std::string(static_cast<std::size_t>(d), '0');
    } else if (scale >= 1) {
        // d.ddd: one digit before the point, d after it.
        scientific(a, d, mant, expo);
    } else {
        // 0.ddd: d significant digits, the exponent one decade up.
        std::string m;
        scientific(a, d - 1, m, expo);
        mant = "0." + m.substr(0, 1) + (m.size() > 2 ? m.substr(2) : std::string());
        expo += 1;
    }
    if (expo > 99 || expo < -99) {
        if (overflow != nullptr) *overflow = true;
        return stars(w);
    }
    std::string s;
    if (v < 0 && a != 0.0) s.push_back('-');
    s += mant;
    s.push_back(letter);
    s.push_back(expo < 0 ? '-' : '+');
    const int e = std::abs(expo);
    s.push_back(static_cast<char>('0' + e / 10));
    s.push_back(static_cast<char>('0' + e % 10));
    if (s.size() > static_cast<std::size_t>(w)) {
        const std::size_t z = (s[0] == '-') ? 1 : 0;
        if (s.compare(z, 2, "0.") == 0) s.erase(z, 1);
    }
    return right_align(s, w);
}

std::string text_field(std::string_view s, int w) {
    if (w <= 0) return std::string(s);
    const auto n = static_cast<std::size_t>(w);
    if (s.size() >= n) return std::string(s.substr(0, n));
    return std::string(n - s.size(), ' ') + std::string(s);
}

// ---- LineBuilder ----

void LineBuilder::put(std::string_view s) {
    if (pos_ > cur_.size()) cur_.append(pos_ - cur_.size(), ' ');
    const std::size_t over = std::min(s.size(), cur_.size() - pos_);
    cur_.replace(pos_, over, s);
    pos_ += s.size();
}

LineBuilder& LineBuilder::i(std::int64_t v, int w, int m) {
    put(int_field(v, w, m));
    return *this;
}
LineBuilder& LineBuilder::f(double v, int w, int d) {
    put(fixed_field(v, w, d));
    return *this;
}
LineBuilder& LineBuilder::e(double v, int w, int d) {
    bool overflow = false;
    put(exp_field(v, w, d, scale_, 'E', &overflow));
    if (overflow) ok_ = false;
    return *this;
}
LineBuilder& LineBuilder::dexp(double v, int w, int d) {
    bool overflow = false;
    put(exp_field(v, w, d, scale_, 'D', &overflow));
    if (overflow) ok_ = false;
    return *this;
}
LineBuilder& LineBuilder::a(std::string_view s, int w) {
    put(text_field(s, w));
    return *this;
}
LineBuilder& LineBuilder::x(int n) {
    if (n > 0) put(std::string(static_cast<std::size_t>(n), ' '));
    return *this;
}
LineBuilder& LineBuilder::t(int column) {
    pos_ = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
    return *this;
}
LineBuilder& LineBuilder::p(int k) {
    scale_ = k;
    return *this;
}
LineBuilder& LineBuilder::text(std::string_view s) {
    put(s);
    return *this;
}
LineBuilder& LineBuilder::slash() {
    done_.push_back(std::move(cur_));
    cur_.clear();
    pos_ = 0;
    return *this;
}

std::vector<std::string> LineBuilder::lines() const {
    std::vector<std::string> out = done_;
    out.push_back(cur_);
    return out;
}

void LineBuilder::write(int unit) const {
    for (const auto& l : done_) unit_write_line(unit, l);
    unit_write_line(unit, cur_);
}

// ---- Record ----

namespace {
void emit_plain(LineBuilder& line, const Field& f) {
    for (int r = 0; r < f.repeat; ++r) {
        switch (f.kind) {
            case Kind::X: line.x(f.w); break;
            case Kind::T: line.t(f.w); break;
            case Kind::Scale: line.p(f.w); break;
            case Kind::Text: line.text(f.text); break;
            case Kind::Slash: line.slash(); break;
            default: break;
        }
    }
}
}  // namespace

const Field& Record::next_data() {
    bool wrapped = false;
    for (;;) {
        if (index_ >= layout_.size()) {
            // Format reversion: a new line from the top of the table.
            if (wrapped || !any_data_) {
                static constexpr Field none{};
                return none;
            }
            wrapped = true;
            line_.slash();
            index_ = 0;
            done_in_field_ = 0;
        }
        const Field& f = layout_[index_];
        if (f.is_data()) {
            if (done_in_field_ < f.repeat) {
                ++done_in_field_;
                any_data_ = true;
                return f;
            }
            ++index_;
            done_in_field_ = 0;
            continue;
        }
        emit_plain(line_, f);
        ++index_;
    }
}

Record& Record::item(std::int64_t v) {
    const Field& f = next_data();
    switch (f.kind) {
        case Kind::I: line_.i(v, f.w, f.d); break;
        case Kind::F: line_.f(static_cast<double>(v), f.w, f.d); break;
        case Kind::E: line_.e(static_cast<double>(v), f.w, f.d); break;
        case Kind::D: line_.dexp(static_cast<double>(v), f.w, f.d); break;
        case Kind::A: line_.a(stars(f.w), f.w); break;
        default: break;
    }
    return *this;
}

Record& Record::item(double v) {
    const Field& f = next_data();
    switch (f.kind) {
        case Kind::I:
            if (std::isfinite(v) && std::fabs(v) < 9.0e18)
                line_.i(std::llround(v), f.w, f.d);
            else
                line_.a(stars(f.w), f.w);
            break;
        case Kind::F: line_.f(v, f.w, f.d); break;
        case Kind::E: line_.e(v, f.w, f.d); break;
        case Kind::D: line_.dexp(v, f.w, f.d); break;
        case Kind::A: line_.a(stars(f.w), f.w); break;
        default: break;
    }
    return *this;
}

Record& Record::item(std::string_view s) {
    const Field& f = next_data();
    if (f.kind == Kind::A)
        line_.a(s, f.w);
    else if (f.is_data())
        line_.a(stars(f.w), f.w);
    return *this;
}

void Record::finish() {
    if (finished_) return;
    finished_ = true;
    // Lay out what follows the last item up to the next data field.
    while (index_ < layout_.size()) {
        const Field& f = layout_[index_];
        if (f.is_data()) {
            if (done_in_field_ < f.repeat) break;
            ++index_;
            done_in_field_ = 0;
            continue;
        }
        emit_plain(line_, f);
        ++index_;
    }
}

std::vector<std::string> Record::lines() {
    finish();
    return line_.lines();
}

void Record::write(int unit) {
    finish();
    line_.write(unit);
}

}  // namespace korvane::fmt
