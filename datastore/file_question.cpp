#include "datastore/file_question.h"

#include "datastore/file_open.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"

namespace korvane {
namespace {

void both(int lpu, const std::string& line) {
    if (lpu != kTerminalOut) unit_write_line(lpu, line);
    unit_write_line(kTerminalOut, line);
}

// The code OPNFIL takes for STATUS.
int status_code(OpenStatus status) {
    switch (status) {
        case OpenStatus::Old: return 2;
        case OpenStatus::New: return 3;
        case OpenStatus::Scratch: return 4;
        case OpenStatus::Unknown: break;
    }
    return 1;
}

// Opens NAME as Q says: 0, or the system's error number (an output it
// refuses told by OPNFIL).
int open_answer(const FilePrompt& q, const std::string& name) {
    int err = 0;
    OPNFIL(name, q.unit, {status_code(q.status), 10, 1, 0, 0}, 0, 0, err);
    return -err;
}

// The end of the input: a blank answer, which ends the question.
AskedFile input_ended(const FilePrompt& q, std::string& name) {
    name.clear();
    if (q.blank == BlankAnswer::EndsQuietly) return AskedFile::NotGiven;
    unit_write_line(kTerminalOut, "");
    if (q.blank == BlankAnswer::EndsTold) unit_write_line(kTerminalOut, std::string(q.refused));
    return AskedFile::NotGiven;
}

// The refusal of a piped answer NAME (RC why it did not open).
AskedFile piped_refusal(const FilePrompt& q, int lpu, const std::string& name, int rc) {
    both(lpu, "");
    both(lpu, name.empty() ? "   No file named at the question \"" + std::string(trimmed(q.prompt)) + "\""
                           : "   Cannot open " + name + ": " + open_failure_text(name, rc));
    both(lpu, "   The answers are not typed at a terminal: the question is not asked again");
    return AskedFile::Refused;
}

}  // namespace

AskedFile ask_file(const FilePrompt& q, int lpu, std::string& name) {
    const bool typed = unit_terminal_typed();
    for (;;) {
        unit_write_text(kTerminalOut, q.prompt);
        std::string answer;
        if (unit_read_line(kTerminalIn, answer) != 0) return input_ended(q, name);
        end_run_at_stop_word(answer);
        name.assign(trimmed(answer));
        if (name.empty() && q.blank == BlankAnswer::EndsQuietly) return AskedFile::NotGiven;
        int rc = 0;
        if (!name.empty()) {
            rc = open_answer(q, name);
            if (rc == 0) return AskedFile::Opened;
        }
        unit_write_line(kTerminalOut, std::string(q.refused) + name);
        if (name.empty() && q.blank == BlankAnswer::EndsTold) return AskedFile::NotGiven;
        if (!typed) return piped_refusal(q, lpu, name, rc);
        if (!q.again.empty()) unit_write_line(kTerminalOut, std::string(q.again));
    }
}

}  // namespace korvane
