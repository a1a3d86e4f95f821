// Numbered units: the table from a unit number (1..99) to an open file, the
// terminal, or an in-memory buffer. All line input and output of the program
// goes through here, buffered and moved a whole line at a time.
//
// Text units are formatted sequential files: lines are read whole, whatever
// their length, and a carriage return before the line end is dropped (files
// written on other systems end their lines with CR LF). Rewind and backspace
// position the unit; backspace at the first line does nothing. A write makes
// its line the last line of the file: the first write after opening, a
// rewind, a backspace or a read cuts the file there, so an existing file
// written from its start keeps no stale tail.
//
// Units 5 and 6, while no file is open on them, are the terminal: 5 (and the
// free-format reader's unit 0) reads standard input, 6 (and every unit that is
// not open) writes standard output. The prompts of the dialogue and the
// free-format reader share the one line reader on standard input, so answers
// can be piped in.
//
// Direct-access units hold unformatted records of a fixed length, read and
// written by record number (1-based).
//
// Input/output status codes follow the Fortran convention: 0 success,
// kIoEnd at the end of the file, a positive number after a failure (the
// system's error number where there is one).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr int kMaxUnit = 99;

// The unit numbers the program writes or reads by a fixed number, each
// defined here once. The driver puts the units of the files into MSTRU
// (LTI, LTO, LRU1, ...), and the routines take them from there.
inline constexpr int kTerminalIn = 5;         // LTI: the terminal, read
inline constexpr int kTerminalOut = 6;        // LTO: the terminal, written
inline constexpr int kControlFile = 7;        // LRU1: the control file
inline constexpr int kStructureFile = 8;      // LRU2: the structure file
inline constexpr int kAdditionalFile = 9;     // LRU3: the additional file
inline constexpr int kRafFile = 10;           // LUNRAF: the RAF file
inline constexpr int kExportFile = 15;        // LUNOUT: the output of the export writers
inline constexpr int kPrintFile = 17;         // LPU: the print file of the run (<result>.out)
inline constexpr int kSesamFile = 21;         // LPUS80: the SESAM interface-file output
inline constexpr int kMovieFile = 22;         // LUNMOV: MOVIE.BYU, VTF and work-array dump output
inline constexpr int kQorFile = 23;           // LPUQOR: the QOR structure-file output
inline constexpr int kPreframeJournal = 24;   // LPUPFR: the PREFRAME journal
inline constexpr int kPreframeSecond = 25;    // LPUPLX: the second file of the PREFRAME writer
inline constexpr int kModelDataFile = 27;     // LPUFEM: generated model-data files
inline constexpr int kStiffenerFile = 33;     // a ring-stiffener file of the superelement assembly

inline constexpr int kIoEnd = -1;
inline constexpr int kIoFailed = 5000;        // failure without a system error number
inline constexpr int kIoNotConnected = 5001;  // nothing to read on this unit
inline constexpr int kIoWrongAccess = 5002;   // text operation on a direct unit or the reverse
inline constexpr int kIoRecordLength = 5003;  // more data than a record holds
inline constexpr int kIoNoRecord = 5004;      // record number beyond the file or below 1

enum class OpenStatus { Old, New, Unknown, Scratch };

// Writes one line (the text and a line end) to the unit. Unit 6, and any unit
// that is not open, is standard output; a unit of 0 or less writes nothing.
// A failing write to a file reports on standard output and ends the run
// (RunStop with exit code 1).
void unit_write_line(int unit, std::string_view line);
// Writes text without a line end (a prompt that the answer follows on the
// same line). Same units as unit_write_line.
void unit_write_text(int unit, std::string_view text);

// Attaches an in-memory buffer to the unit (for tests and for texts built in
// memory); later lines written to it are kept, each followed by '\n'.
void unit_capture(int unit);
// Returns what the memory unit has received since it was attached or last
// taken, and empties it.
std::string unit_take(int unit);

// Opens a formatted sequential file on the unit (1..99), closing whatever the
// unit held first. Old: the file must exist (opened read-only when it cannot
// be written); New: it must not exist; Unknown: opened when it exists,
// created otherwise; Scratch: a new nameless file, removed when closed (path
// unused). Returns 0 or a positive error number (unit outside 1..99:
// kIoFailed).
int unit_open_text(int unit, std::string_view path, OpenStatus status);
// Opens a direct-access unformatted file of fixed-length records
// (record_bytes > 0) on the unit, with the same statuses.
int unit_open_direct(int unit, std::string_view path, OpenStatus status, int record_bytes);

// True when a file (or a memory buffer) is open on the unit.
bool unit_is_open(int unit);

// Reads the next line of a text unit into line (without its line end).
// Returns 0, kIoEnd at the end of the file (line unchanged), or a positive
// error number. Unit 0 and unit 5 while no file is open on it read the
// terminal.
int unit_read_line(int unit, std::string& line);
// Back to the first line. The terminal cannot rewind: nothing happens.
void unit_rewind(int unit);
// One line back: the next read returns the line read last. After the end of
// the file was met, the first backspace only steps back over that end. At the
// first line nothing happens. On the terminal the line read last is given
// once more.
void unit_backspace(int unit);

// Direct access: reads record rec (1-based) into words (at most one record's
// length); writes words as record rec, the rest of the record zero. Return 0
// or an error code.
int unit_read_record(int unit, std::int64_t rec, std::span<std::int32_t> words);
int unit_write_record(int unit, std::int64_t rec, std::span<const std::int32_t> words);
// Record length in bytes of a direct unit, 0 for any other unit.
int unit_record_bytes(int unit);

// Closes the unit (flushing a file; a scratch file is removed); the unit is
// free again. Closing a unit that is not open does nothing.
void unit_close(int unit);
// Flushes every open unit (standard output included).
void unit_flush_all();
// Closes every unit; standard output is flushed.
void unit_close_all();

// Holding a unit's lines until a file is opened on it: while no file is
// open on the unit, the lines written to it are kept (instead of going to
// standard output), and the next successful open of a file on it writes them
// at the file's head and ends the holding.
void unit_hold(int unit);
// Ends the holding of the unit and writes the lines still kept to standard
// error (a run that never opened the file).
void unit_release_held(int unit);

// Test hook: the terminal reads from this stream instead of standard input
// (nullptr: standard input again). The caller keeps the stream open.
void unit_set_terminal_input(std::FILE* in);

// Back to the state at program start, for a process that runs the program's
// code many times over (the fuzz targets): every unit closed, held lines
// dropped unwritten, the terminal reading standard input with no line kept.
void unit_reset_all();

}  // namespace korvane
