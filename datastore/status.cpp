#include "datastore/status.h"

#include <string>

#include "datastore/fortran_format.h"
#include "datastore/message_output.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {

void fail(int lpu, std::string_view routine, int& ierr) {
    if (lpu > 0) {
        unit_write_line(lpu, "");
        std::string line = "  *** ERROR IN ";
        line += routine;
        line += " ***";
        unit_write_line(lpu, line);
    }
    --ierr;
}

void fail_set(int lpu, std::string_view routine, int& ierr) {
    fail(lpu, routine, ierr);
    ierr = -1;
}

void fail_old(int lpu, std::string_view routine, int& ierr) {
    if (lpu > 0) {
        std::string line = " * ERROR   IN ROUTINE ";
        line += routine;
        line += " *";
        unit_write_line(lpu, line);
    }
    --ierr;
}

void fail_old_spaced(int lpu, std::string_view routine, int& ierr) {
    if (lpu > 0) {
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
    }
    fail_old(lpu, routine, ierr);
}

void fail_message(int lpu, std::string_view routine, int& ierr) {
    message_line(lpu, routine);
    ierr = -1;
}

void read_failure(std::string_view routine, std::string_view name, std::string_view text,
                  std::int64_t value, int lpu, int& ierr) {
    fail_set(lpu, routine, ierr);
    star_head(lpu, name);
    detail_line(lpu, text, value);
}

void quote_failure(std::string_view routine, std::string_view name, std::string_view text,
                   std::int64_t value, int lpu, int& ierr) {
    fail_set(lpu, routine, ierr);
    quote_head(lpu, name);
    detail_line(lpu, text, value);
}

std::string name8(std::string_view name) {
    std::string s(name.substr(0, 8));
    s.resize(8, ' ');
    return s;
}

void star_head(int lpu, std::string_view name) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error during read of *" + name8(name) + "*  input: ");
}

void quote_head(int lpu, std::string_view name) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error during read of \"" + name8(name) + "\" input ");
}

std::string detail_text(std::string_view text, std::int64_t value) {
    std::string line(text);
    line += fmt::int_field(value, 10);
    return line;
}

void detail_line(int lpu, std::string_view text, std::int64_t value) {
    if (lpu <= 0) return;
    unit_write_line(lpu, detail_text(text, value));
}

void text_line(int lpu, std::string_view text) {
    if (lpu > 0) unit_write_line(lpu, text);
}

void spaced_line(int lpu, std::string_view text) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, std::string("  ") + std::string(text));
}

void message_line(int lpu, std::string_view routine) {
    std::string text = "*** ERROR IN ";
    text += routine;
    text += " ***";
    put_message_line(lpu, -1, text, "Store");
}

void end_run_at_stop_word(std::string_view answer) {
    const std::string_view word = trimmed(answer);
    if (!is_stop_word(word)) return;
    std::string echo = " ";
    echo += word;
    unit_write_line(kTerminalOut, echo);
    unit_flush_all();
    throw RunStop{0};
}

}  // namespace korvane
