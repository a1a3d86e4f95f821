#include "datastore/dialogue_echo.h"

#include <string>
#include <vector>

#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

struct Echo {
    std::string line;                // the terminal's current line, its last kEchoWidth characters
    std::vector<std::string> held;   // the lines before the print file is named
    int unit = 0;                    // the print file, once named
};

// Process-wide: it echoes the one terminal of the process (reset at the
// start of each top-level run, dialogue_echo_reset).
Echo& echo() {
    static Echo e;
    return e;
}

// TEXT cut to kEchoWidth characters, the cut told.
std::string shown(std::string_view text) {
    if (text.size() <= kEchoWidth) return std::string(text);
    return std::string(text.substr(0, kEchoWidth)) + " ... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace

void dialogue_terminal_written(std::string_view text, bool newline) {
    Echo& e = echo();
    if (newline) {
        e.line.clear();
        return;
    }
    // Only the end of a long line can be the question.
    if (text.size() >= kEchoWidth) {
        e.line.assign(text.substr(text.size() - kEchoWidth));
        return;
    }
    e.line.append(text);
    if (e.line.size() > kEchoWidth) e.line.erase(0, e.line.size() - kEchoWidth);
}

std::string dialogue_echo_line(std::string_view question, const std::string* answer) {
    const std::string_view q = trimmed(question);
    std::string out = " ";
    if (!q.empty()) {
        out += "Question: ";
        out += shown(q);
        out += "  ";
    }
    out += "Answer: ";
    if (answer == nullptr) return out + "(blank: end of input)";
    std::string_view a = *answer;
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t')) a.remove_suffix(1);
    if (a.empty()) return out + "(blank)";
    return out + shown(a);
}

void dialogue_answer_read(const std::string* answer) {
    Echo& e = echo();
    std::string line = dialogue_echo_line(e.line, answer);
    // The answer ended the terminal's line.
    e.line.clear();
    if (e.unit == 0) {
        e.held.push_back(std::move(line));
    } else if (unit_is_open(e.unit)) {
        unit_write_line(e.unit, line);
    }
}

void dialogue_echo_begin(int unit) {
    Echo& e = echo();
    if (e.unit != 0 || unit <= 0 || !unit_is_open(unit)) return;
    e.unit = unit;
    std::vector<std::string> held;
    held.swap(e.held);
    for (const std::string& line : held) unit_write_line(unit, line);
}

void dialogue_echo_reset() { echo() = Echo{}; }

}  // namespace korvane
