// The status chain: a failing routine writes its detail lines and its own
// failure line, and makes its status (always its last argument) negative;
// every caller checks the status right after the call and returns at once,
// adding its own line, so a failure prints the chain of routine names.
//
// The failure helpers below are the one family the routines report
// through. Each writes its lines to unit LPU (nothing when LPU <= 0) and
// then steps the status. One helper per message pattern:
//
//   helper          | lines written                                  | status
//   ----------------+------------------------------------------------+-------
//   fail            | "", "  *** ERROR IN <routine> ***"             | -= 1
//   fail_set        | as fail                                        | := -1
//   fail_old        | " * ERROR   IN ROUTINE <routine> *"            | -= 1
//   fail_old_spaced | "", "", then as fail_old                       | -= 1
//   fail_message    | "*** ERROR IN <routine> ***" as a stored       | := -1
//                   | message of the message output                  |
//   read_failure    | as fail, then "", "",                          | := -1
//                   | "   Error during read of *<id>*  input: ",     |
//                   | then <text><value as I10>                      |
//   quote_failure   | as read_failure, the head                      | := -1
//                   | "   Error during read of "<id>" input "        |
//
// (<id> is the record identifier blank padded to 8 characters.) No two of
// them write the same lines and step the status the same way: each is the
// one spelling of its pattern, and the printed texts of existing messages
// depend on which one a routine calls.
//
// The lines the patterns are made of (the heads of a record's failure and
// the detail lines) are written by the line helpers, which step nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// ---- Failures: their lines, then the status stepped ----

// Writes an empty line and "  *** ERROR IN <routine> ***" to unit lpu (when
// lpu > 0) and decrements ierr.
void fail(int lpu, std::string_view routine, int& ierr);

// The lines of fail, then IERR := -1 (the routines that report any failure
// as -1, whatever their status held before).
void fail_set(int lpu, std::string_view routine, int& ierr);

// The older form: " * ERROR   IN ROUTINE <routine> *", then decrements ierr.
void fail_old(int lpu, std::string_view routine, int& ierr);

// Two empty lines, then the older form; decrements ierr.
void fail_old_spaced(int lpu, std::string_view routine, int& ierr);

// "*** ERROR IN <routine> ***" as one stored message of the message output
// (put_message_line), then IERR := -1.
void fail_message(int lpu, std::string_view routine, int& ierr);

// The failure of ROUTINE while it reads a record of identifier NAME: the
// routine line (fail), the star head of NAME and TEXT followed by VALUE in
// 10 characters; IERR := -1.
void read_failure(std::string_view routine, std::string_view name, std::string_view text,
                  std::int64_t value, int lpu, int& ierr);

// The same with the quoted head of NAME.
void quote_failure(std::string_view routine, std::string_view name, std::string_view text,
                   std::int64_t value, int lpu, int& ierr);

// ---- The lines the failures are made of (nothing is stepped) ----

// NAME blank padded (or cut) to 8 characters, as the heads write it.
std::string name8(std::string_view name);
// Two empty lines and "   Error during read of *NAME    *  input: ".
void star_head(int lpu, std::string_view name);
// Two empty lines and "   Error during read of "NAME    " input ".
void quote_head(int lpu, std::string_view name);
// TEXT followed by VALUE in 10 characters.
void detail_line(int lpu, std::string_view text, std::int64_t value);
// The line detail_line writes: TEXT and VALUE as an I10 field.
std::string detail_text(std::string_view text, std::int64_t value);
// The line TEXT as it stands.
void text_line(int lpu, std::string_view text);
// An empty line and TEXT after two blanks.
void spaced_line(int lpu, std::string_view text);
// "*** ERROR IN <routine> ***" as one stored message of the message output
// (put_message_line): the line of fail_message, for a routine that names a lower
// routine's failure before its own.
void message_line(int lpu, std::string_view routine);

// The only way a run ends early: thrown by the memory system's stops and the
// reader's end-of-data stop, caught by main (or a test), which flushes and
// closes the units and exits with the code.
struct RunStop {
    int exit_code = 1;
};

// An answer to a terminal question that is a stop word as a whole (blanks
// around it aside) ends the run at once with exit code 0, its echo (a blank
// and the word) on the terminal.
void end_run_at_stop_word(std::string_view answer);

}  // namespace korvane
