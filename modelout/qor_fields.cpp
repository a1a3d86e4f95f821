#include "modelout/qor_fields.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane::qor {
void Rec::more_room(std::size_t n) { text_.resize(std::max(2 * text_.size(), len_ + n)); }

Rec& Rec::x(int n) {
    if (n > 0) std::memset(grow(static_cast<std::size_t>(n)), ' ', static_cast<std::size_t>(n));
    return *this;
}

Rec& Rec::nint(double v, int w) {
    if (!std::isfinite(v)) {
        set(Fault::NotFinite);
        return x(w);
    }
    if (std::fabs(v) >= 9.0e18) {
        set(Fault::Wide);
        return x(w);
    }
    return i(std::llround(v), w);
}

Rec& Rec::e(double v, int w, int d) {
    if (!std::isfinite(v)) {
        set(Fault::NotFinite);
        return x(w);
    }
    char* const p = grow(static_cast<std::size_t>(std::max(w, 0)));
    // A field kept by value (an E field's place tells its d from an F
    // field's by kExpField); one that overflows is never kept.
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const bool keep = w > 0 && w <= kMemoWidth && d >= 0 && d < kExpField;
    if (keep && kept(p, bits, w, kExpField + d)) return *this;
    bool overflow = false;
    const std::size_t n = fmt::put_exp(p, v, w, d, 1, 'E', &overflow);
    if (overflow) {
        set(Fault::Exponent);
        return *this;
    }
    if (keep) keep_field(p, bits, w, kExpField + d);
    check(p, n, w);
    return *this;
}

Rec& Rec::next() {
    *grow(1) = '\n';
    line_start_ = len_;
    return *this;
}

void Rec::write_now(int unit) {
    unit_write_text(unit, std::string_view(text_.data() + kept_, len_ - kept_));
    --len_;
}

void Rec::flush() {
    if (kept_ > 0 && batch_unit_ != 0) unit_write_text(batch_unit_, std::string_view(text_.data(), kept_));
    // Whatever followed the kept records is a record never written (its
    // fault stays for the caller to report).
    kept_ = 0;
    len_ = 0;
    line_start_ = 0;
}

bool put_faulty(Rec& r, int unit, std::string_view keyword, std::int64_t id,
                std::string_view routine, int& ierr) {
    r.flush();
    std::string line;
    switch (r.fault()) {
        case Fault::Wide: line = "   Number too wide for its field in record: "; break;
        case Fault::Exponent: line = "   Real of magnitude 1.0E+100 or more in record: "; break;
        case Fault::NotFinite: line = "   Real that is not a number in record: "; break;
        case Fault::Zeroed: line = "   Dimension above 0 written as 0 (too small for its field) in record: "; break;
        default: line = "   Reference outside the model in record: "; break;
    }
    line += trimmed(keyword);
    line += "  Id:";
    line += fmt::int_field(id, 12);
    unit_write_line(unit, line);
    // The output file is dropped with the failure: the reason goes to the
    // print file and the terminal too.
    if (unit != kPrintFile) unit_report(line);
    fail_set(unit, routine, ierr);
    return false;
}

void heading(int unit, std::string_view caption) {
    unit_write_line(unit, "'");
    unit_write_line(unit, caption);
}

}  // namespace korvane::qor
