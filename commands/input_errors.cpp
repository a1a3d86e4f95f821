#include "commands/input_errors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"

namespace korvane {
namespace {

std::string padded(std::string_view s, int width) {
    std::string out(s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(width))));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

std::int64_t rounded64(double v) {
    const double r = std::round(v);
    if (std::isnan(r)) return 0;
    if (r >= 9.2e18) return static_cast<std::int64_t>(9.2e18);
    if (r <= -9.2e18) return -static_cast<std::int64_t>(9.2e18);
    return static_cast<std::int64_t>(r);
}

}  // namespace

void routine_failed(std::string_view routine, int lpu, int& ierr) {
    int st = 0;
    fail(lpu, routine, st);
    ierr = -1;
}

void read_heading(std::string_view ident, int width, int lpu) {
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error during read of \"" + padded(ident, width) + "\" input ");
}

void read_heading_old(std::string_view ident, int lpu) {
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error during read of *" + padded(ident, 8) + "*  input: ");
}

void detail_line(std::string_view caption, std::int64_t value, int lpu) {
    fmt::LineBuilder().text(caption).i(value, 10).write(lpu);
}

void input_error(std::string_view routine, std::string_view ident, int width,
                 std::string_view caption, std::int64_t value, int lpu, int& ierr) {
    routine_failed(routine, lpu, ierr);
    tell_record_error(ident, {fmt::LineBuilder().text(caption).i(value, 10).lines().front()}, lpu,
                      static_cast<std::size_t>(width));
}

void input_error_old(std::string_view routine, std::string_view ident, std::string_view caption,
                     std::int64_t value, int lpu, int& ierr) {
    routine_failed(routine, lpu, ierr);
    tell_lines({"", "", "   Error during read of *" + padded(ident, 8) + "*  input: ",
                fmt::LineBuilder().text(caption).i(value, 10).lines().front()},
               lpu);
}

void value_too_large(std::string_view routine, std::string_view ident, int width, double value,
                     int lpu, int& ierr) {
    routine_failed(routine, lpu, ierr);
    const std::string line =
        fmt::LineBuilder().text("   Value outside the integer range       : ").i(rounded64(value), 20).lines().front();
    tell_record_error(ident, {line}, lpu, static_cast<std::size_t>(width));
}

void no_room(std::string_view routine, std::string_view array, std::int64_t length, int lpu,
             int& ierr) {
    routine_failed(routine, lpu, ierr);
    std::string caption = "   No room in array " + padded(array, 8);
    caption = padded(caption, 41) + ": ";
    detail_line(caption, length, lpu);
}

}  // namespace korvane
