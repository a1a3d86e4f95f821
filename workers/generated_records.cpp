/*
 * Builds record lines from fixed-width fields and moves the finished ones into the generated data.
 * A field is appended even when its number does not fit; the line remembers its first fault, so
 * calls can be chained without tests between them. The fault takes effect only in keep_line, which
 * either stores the text or gives the reason and fails.
 */
#include "workers/generated_records.h"

#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "workers/refusal_reasons.h"

namespace korvane {
namespace {

bool has_stars(const std::string& field) { return field.find('*') != std::string::npos; }

std::string trimmed(std::string_view s) {
    const auto a = s.find_first_not_of(' ');
    // An all-blank text must leave here, as substr would throw on the position npos.
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(' ');
    return std::string(s.substr(a, b - a + 1));
}

}  // namespace

GenLine& GenLine::text(std::string_view s) {
    s_ += s;
    return *this;
}

GenLine& GenLine::x(int n) {
    // A negative count adds nothing; cast directly, it would become a huge length.
    s_.append(static_cast<std::size_t>(n > 0 ? n : 0), ' ');
    return *this;
}

GenLine& GenLine::i(std::int64_t v, int w) {
    const std::string field = fmt::int_field(v, w);
    if (has_stars(field)) note(Fault::Wide);
    s_ += field;
    return *this;
}

GenLine& GenLine::f(double v, int w, int d) {
    const std::string field = fmt::fixed_field(v, w, d);
    // Tested before the width, so that such a value is reported as not a number rather than as too
    // wide.
    if (!std::isfinite(v)) note(Fault::NotFinite);
    else if (has_stars(field)) note(Fault::Wide);
    s_ += field;
    return *this;
}

GenLine& GenLine::e(double v, int w, int d) {
    bool overflow = false;
    const std::string field = fmt::exp_field(v, w, d, scale_, 'E', &overflow);
    if (!std::isfinite(v)) note(Fault::NotFinite);
    else if (overflow) note(Fault::Exponent);
    else if (has_stars(field)) note(Fault::Wide);
    s_ += field;
    return *this;
}

GenLine& GenLine::p(int k) {
    scale_ = k;
    return *this;
}

GenLine& GenLine::append(const GenLine& other) {
    s_ += other.s_;
    // note() keeps the first fault, so one already in this line wins over OTHER's. The scale of
    // OTHER is not taken over.
    if (other.fault_ != Fault::None) note(other.fault_);
    return *this;
}

bool keep_line(const GenLine& l, GeneratedData& out, std::string_view keyword, std::int64_t id,
               std::string_view routine, int lpu, int& ierr, std::string* why) {
    if (l.fault() == GenLine::Fault::None) {
        out.lines.push_back(l.str());
        return true;
    }
    std::string reason;
    switch (l.fault()) {
        case GenLine::Fault::Exponent: reason = "Real of magnitude 1.0E+100 or more in record: "; break;
        case GenLine::Fault::NotFinite: reason = "Real that is not a number in record: "; break;
        // Only Wide arrives here, since a line without a fault has returned above.
        default: reason = "Number too wide for its field in record: "; break;
    }
    reason += trimmed(keyword);
    reason += "  Id:";
    reason += fmt::int_field(id, 12);
    give_reason(why, reason, lpu);
    fail_message(lpu, routine, ierr);
    return false;
}

bool RecordWriter::beam(std::int64_t id, std::int64_t n1, std::int64_t n2, std::int64_t mat, std::int64_t geo) {
    // The id is noted only after its line was kept, so a refused record defines nothing.
    if (!keep(GenLine().text(" BEAM     ").i(id, 9).i(n1, 9).i(n2, 9).i(mat, 9).i(geo, 9), "BEAM", id)) return false;
    out.define(IdKind::Element, id);
    return true;
}

}  // namespace korvane
