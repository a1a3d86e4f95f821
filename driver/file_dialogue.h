// The file dialogue: asks on the terminal for the files of a run, reads the
// control file into the record store, lets the global keywords be decoded,
// recognises the format of the structure file from its content, reads the
// native input (structure, additional and superelement files) into the
// store or leaves a foreign file to its reader, opens the print file and,
// when the control file asks for it, the RAF file.
#pragma once

#include <string>
#include <string_view>

#include "datastore/work_array.h"
#include "driver/control_keywords.h"
#include "driver/formats.h"
#include "driver/run_notes.h"
#include "records/record_lines.h"
#include "records/record_store.h"

namespace korvane {

// The arrays of the run's work array that the file dialogue reads and fills.
struct DialogueArrays {
    IntArray mstru{};         // the parameter store: the units and limits of the run
    RecordStoreFill store{};  // the record store the files are read into, and its index
    IntArray msubst{};        // the superelements: number and first record position, 2 words each
    IntArray icrpre{};        // the result prefix, one character a word
    IntArray iw{};            // the whole work array (a foreign reader's work space is its free tail)
    RecordLines* lines = nullptr;  // the run's: where each record read begins (file and line)
};

// The whole dialogue of one run of the driver (top-level run, or a
// sub-model run of the merge when iSubMod is not 0); KEEP as CTRSES. A
// foreign structure file is read by its reader on the run's READERS. What
// the control file holds that the run will not carry out (records of
// unknown keywords, output keywords passed over; none at all) is told on
// the print file and the terminal and kept in NOTES. A structure file that
// no format test recognises is refused right after its name, with what
// each test looked for on the terminal (one with a line that cannot be
// read is left to the native reader, which names the line). A superelement
// file that places superelements itself is refused (two levels are
// assembled). IERR = -1 on any failure, after the fatal-error frame on LPU.
// SESINP: SESAM input.
void SESINP(const DialogueArrays& arrays, TitleLines& title, InheritedKeywords& keep, RunNotes& notes,
            ForeignReaderStates& readers, int lpu, int& ierr);

// A check of the name FILEOP is about to open: false refuses it (the check
// has written why on LTO) and FILEOP fails at once.
using OpenGate = bool (*)(const std::string& path, int lto);

// The question FILEOP asks and how it opens the file answered.
struct FileQuestion {
    std::string_view prompt;  // the question on the terminal
    std::string_view ext;     // the extension put behind the answer (its first 3 characters)
    std::string_view status;  // the open status: "OLD", "NEW" or "UNKNOWN"
    int iopt = 0;             // 1: the file may be left out
    OpenGate gate = nullptr;  // a check of the name before it is opened (nullptr: none)
};

// Asks for a file prefix with PROMPT on LTO, reads the answer from LTI and
// opens prefix + "." + the first 3 characters of EXT on LUN with the open
// status STATUS ("OLD", "NEW", "UNKNOWN"), all of QUESTION. A blank answer
// (end of input included) leaves an optional file (IOPT 1) out: LUN := 0.
// A stop word ("stop", "exit", "quit" and the others, the whole answer)
// ends the run (RunStop with exit code 0). A file that cannot be opened is named on LTO
// with the system's words. Answers typed at a terminal get five tries; piped
// answers (unit_terminal_typed false) one, since the next answer belongs to
// the next question; the end of the input never gets a new try. Then IERR
// := -1. FNAME := the name opened. GATE, when given, checks the name first.
// FILEOP: file open.
void FILEOP(const FileQuestion& question, int lti, int lto, int& lun, std::string& fname, int& ierr);

// Writes one blank and TEXT (at most 80 characters) to IU without ending
// the line.
void PROMPT(int iu, std::string_view text);

// Echoes the whole record store to LPU. IERR := -1 for an identifier number
// above 570, or for a value too large for its field (the record named with
// its line when LINES knows it).
// ECCO: echo.
void ECCO(ConstRealView recs, int lpu, int& ierr, const RecordLines* lines = nullptr);

// Asks for the superelement prefix and reads the NSUBST superelement files
// named by the GELMNT2 records into STORE from NEXT on, filling MSUBST
// (LINES, when given, notes where each record begins). A superelement file
// that holds GELMNT2 records of its own is refused, named on LPU and LTO.
// The units and limits are MSTRU's. IERR := -1 on failure, after the
// fatal-error frame.
// SUBRED: substructure read.
void SUBRED(ConstIntArray mstru, const RecordStoreFill& store, std::int64_t& next, IntArray msubst, int nsubst, int lpu,
            int& ierr, RecordLines* lines = nullptr);

}  // namespace korvane
