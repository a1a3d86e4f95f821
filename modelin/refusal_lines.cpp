#include "modelin/refusal_lines.h"

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// The terminal beside the print unit LPU; 0 (no unit) when LPU writes
// nothing or is the terminal already.
int terminal_beside(int lpu) { return lpu > 0 && lpu != kTerminalOut ? kTerminalOut : 0; }

}  // namespace

void refuse(std::string_view routine, std::string_view name, std::string_view text, std::int64_t value, int lpu,
            int& ierr) {
    read_failure(routine, name, text, value, lpu, ierr);
    star_head(terminal_beside(lpu), name);
    detail_line(terminal_beside(lpu), text, value);
}

void refuse_quoted(std::string_view routine, std::string_view name, std::string_view text, std::int64_t value,
                   int lpu, int& ierr) {
    quote_failure(routine, name, text, value, lpu, ierr);
    quote_head(terminal_beside(lpu), name);
    detail_line(terminal_beside(lpu), text, value);
}

void refusal_head(int lpu, std::string_view name) {
    star_head(lpu, name);
    star_head(terminal_beside(lpu), name);
}

void refusal_head_quoted(int lpu, std::string_view name) {
    quote_head(lpu, name);
    quote_head(terminal_beside(lpu), name);
}

void refusal_detail(int lpu, std::string_view text, std::int64_t value) {
    detail_line(lpu, text, value);
    detail_line(terminal_beside(lpu), text, value);
}

void refusal_text(int lpu, std::string_view text) {
    text_line(lpu, text);
    text_line(terminal_beside(lpu), text);
}

void refusal_blank(int lpu) { refusal_text(lpu, ""); }

void refusal_lines(int lpu, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) refusal_text(lpu, line);
}

void refuse_element_type(int lpu, std::string_view routine, std::int64_t internal, std::int64_t type) {
    const std::string head = " * ERROR   in routine " + std::string(routine) + " - Incorrect el. type no.";
    const fmt::Field lines[] = {fmt::Slash(), fmt::Slash(), fmt::Lit(head), fmt::Slash(),
                                fmt::Lit("   Element no. (internal)  : "), fmt::I(8), fmt::Slash(),
                                fmt::Lit("   Element type no.        : "), fmt::I(8)};
    refusal_lines(lpu, fmt::Record(lines).item(internal).item(type).lines());
}

}  // namespace korvane
