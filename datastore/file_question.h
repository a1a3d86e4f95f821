// The question for a file name on the terminal that a step asks while it
// runs: the old model of CHG_IDS, the time-history table of MAKELOAD, the
// soil files of a SACS pile-soil input. One rule for every such question:
// while the answers are typed at a terminal, the question is asked again
// after a name that does not open; piped answers, one for each question in
// turn, get one try, as the file-prefix questions give them: the next
// answer was meant for the next question, never for a second try at this
// one. A stop word ends the run (RunStop); the end of the input ends the
// question without a name.
#pragma once

#include <string>
#include <string_view>

#include "datastore/units.h"

namespace korvane {

enum class AskedFile {
    Opened,    // the name opened on the unit
    NotGiven,  // no name: the end of the input, or a blank answer where that ends the question
    Refused,   // a name that does not open (or a blank answer that is not taken), with piped answers
};

// What a blank answer means to a question.
enum class BlankAnswer {
    NoName,       // a name that does not open: refused as one
    EndsTold,     // the question ends, after its refusal line without a name
    EndsQuietly,  // the question ends, nothing written (not even the line end at the end of the input)
};

// How a step asks for its file.
struct FilePrompt {
    std::string_view prompt{};  // written without a line end, the answer on the same line
    std::string_view refused{}; // the line head before a name that does not open (" Nonexisting file :")
    std::string_view again{};   // a line after the refusal when the question is asked again ("" none)
    int unit = 0;              // the unit the file is opened on
    OpenStatus status = OpenStatus::Old;  // Old for a file the step reads, Unknown for one it writes
    BlankAnswer blank = BlankAnswer::NoName;
};

// Asks Q on the terminal until a name opens; NAME the name answered
// (trimmed). An output the system refuses is told as every refused output
// is (output_refused_line, on the print file and the terminal). After a
// name that does not open, with piped answers: the name and the system's
// reason (or that no name was given), and that the question is not asked
// again, on the print file LPU and the terminal; then Refused.
AskedFile ask_file(const FilePrompt& q, int lpu, std::string& name);

}  // namespace korvane
