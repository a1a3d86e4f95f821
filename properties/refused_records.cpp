/*
 * Builds the messages about control records and writes each of their lines to both the print file
 * and the terminal. record_text joins the keyword and the values formatted by shortest_number;
 * tell_refused passes that text to tell_record_error, which writes the heading, and then adds the
 * reasons. All output goes through one helper, so both places get the same lines in the same
 * order.
 */
#include "properties/refused_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr std::int64_t kValuesShown = 12;

// A unit of 0 or below gets nothing, and a unit that is the terminal itself is skipped so that no
// line appears there twice.
void both(int lpu, std::string_view line) {
    if (lpu > 0 && lpu != kTerminalOut) unit_write_line(lpu, line);
    unit_write_line(kTerminalOut, line);
}

}  // namespace

std::string shortest_number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    if (v == 0.0) return "0";  // -0 too
    // A whole number as one (33000000, not 3.3e+07).
    if (std::fabs(v) < 1.0e15 && v == std::trunc(v)) return std::to_string(static_cast<std::int64_t>(v));
    // The shortest form of a double takes at most 24 characters, so 32 are enough; to_chars adds
    // no terminator, hence the length from res.ptr.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string sum_text(double v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 4);
    std::string t(buf, res.ptr);
    for (char& ch : t)
        if (ch == 'e') ch = 'E';
    // 502 becomes 5.0200E+02, 10 characters, and gets two blanks; a text of 12 or more, such as
    // -1.0000E+100, still gets one to part it from the words before it.
    return std::string(t.size() < 12 ? 12 - t.size() : 1, ' ') + t;
}

std::string record_text(std::string_view keyword, const StoredRecord& r) {
    std::string s(keyword);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const std::int64_t shown = std::min(r.n(), kValuesShown);
    for (std::int64_t k = 1; k <= shown; ++k) {
        s += ' ';
        s += shortest_number(r.v(k));
    }
    if (r.n() > shown) s += " ... (" + std::to_string(r.n()) + " values)";
    return s;
}

void tell_refused(std::string_view keyword, const StoredRecord& r, std::initializer_list<std::string_view> why,
                  int lpu) {
    // The joined string is a temporary that lives until this call ends, long enough for the view
    // on it.
    tell_record_error(keyword, {"   Record : " + record_text(keyword, r)}, lpu);
    for (const std::string_view line : why) both(lpu, "   " + std::string(line));
}

void tell_record_error(std::string_view keyword, std::initializer_list<std::string_view> lines, int lpu,
                       std::size_t width) {
    std::string name(keyword.substr(0, std::min(keyword.size(), width)));
    name.resize(width, ' ');
    both(lpu, "");
    both(lpu, "");
    both(lpu, "   Error during read of \"" + name + "\" input ");
    for (const std::string_view line : lines) both(lpu, line);
}

void tell_lines(std::initializer_list<std::string_view> lines, int lpu) {
    for (const std::string_view line : lines) both(lpu, line);
}

void tell_warning(std::string_view text, int lpu) { both(lpu, "  Warning !  " + std::string(text)); }

void tell_only_first_used(std::string_view keyword, std::int64_t k, int lpu) {
    std::string name(keyword);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    tell_warning(name + " record" + fmt::int_field(k, 10) + " ignored: only the first one is used", lpu);
}

}  // namespace korvane
