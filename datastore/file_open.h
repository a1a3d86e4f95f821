// Opening files on numbered units by small integer codes, and the date and
// time texts for file headings.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// How OPNFIL opens a file (the codes below).
struct OpenMode {
    int istat = 0;   // status: 2 OLD, 3 NEW, 4 SCRATCH, other UNKNOWN
    int iacc = 0;    // access: 20 direct (NRECL words), 30 direct (128 words), other sequential
    int ifrm = 0;    // form: 1 formatted, 2 unformatted, other as the access implies
    int iblank = 0;  // blanks: 1 ZERO, other NULL
    int nrecl = 0;   // record length in 4-byte words for access 20
};

// Opens FNAME on IUNIT (1..99) as MODE says. ISTAT: 2 OLD, 3 NEW, 4 SCRATCH, other
// UNKNOWN. IACC: 20 direct access with NRECL 4-byte words per record (4 *
// NRECL bytes when formatted), 30 direct access with 128-word (512-byte)
// records, other sequential. IFRM: 1 formatted, 2 unformatted, other as the
// access implies. IBLANK: 1 ZERO, other NULL (reported only). IERR: 0, -901
// for a bad unit, -902 for access 20 with NRECL < 1, or minus the system's
// error number. Reports go to LPU when LPU > 0 (the success report only when
// IREPT > 0 too). An output (status NEW or UNKNOWN) that the system refuses
// is told on the print file and the terminal whatever LPU is: the file and
// the system's reason (output_refused_line).
// OPNFIL: open file.
void OPNFIL(std::string_view fname, int iunit, const OpenMode& mode, int irept, int lpu, int& ierr);

// Opens the trimmed FNAME on IUNIT as a formatted sequential file: IOLD > 0
// OLD, IOLD = 0 UNKNOWN, IOLD < 0 the status of the previous call (OLD when
// there was none). IERR = -1 when the open fails; unchanged otherwise.
// Writes nothing.
// OPNSTA: open with status.
void OPNSTA(std::string_view fname, int iunit, int iold, int& ierr);

// Opens NAME on UNIT as OPNSTA does with status UNKNOWN; when that fails,
// the line "   Cannot open the file : NAME" on LPU and false.
bool open_output(std::string_view name, int unit, int lpu);

// The line that tells why an output could not be opened: the file as named
// and the system's words for CODE (an error number, or a unit status code of
// units.h): " *** NAME cannot be opened for writing: REASON".
std::string output_refused_line(std::string_view name, int code);
// The system's words for CODE (as above).
std::string open_failure_reason(int code);

// Flushing to the disk (fsync), so that a file renamed over an older one
// after a crash or a power cut holds what was written, and the rename itself
// stays: FILE, open on PATH, after its buffer was flushed; a FOLDER after
// the renames into it. Each returns 0 or the system's error number; a file
// or folder that cannot be flushed by its nature (the system answers EINVAL
// or ENOTSUP: a device, some special file systems) counts as flushed.
int sync_file_to_disk(std::FILE* file, const std::string& path);
int sync_folder_to_disk(const std::string& folder);

// Test hook: every flush to the disk calls HOOK with the path of the file or
// folder instead of the system; its return is the result (nullptr: the
// system again).
using DiskSyncHook = int (*)(const std::string& path);
void set_disk_sync_for_tests(DiskSyncHook hook);

// The current local date and time.
// DATTIM: date and time.
void DATTIM(int& iyear, int& imonth, int& iday, int& ihour, int& imin, int& isec);

// The date as yy-mm-dd and the time as hh:mm:ss, one character per element,
// each element a text of 4 characters (the character and three blanks).
// DATSTR: date string.
void DATSTR(std::array<std::string, 8>& dt);
// TIMSTR: time string.
void TIMSTR(std::array<std::string, 8>& tm);

// TEXT := the date and time in style ISTYLE, cut or blank-padded to the
// width of TEXT (its size on entry).
// DATTXT: date text.
void DATTXT(std::string& text, int istyle);

// Test hook: the clock reads this date and time instead of the system clock
// (nullopt: the system clock again).
struct ClockTime {
    int year, month, day, hour, minute, second;
};
void set_clock_for_tests(std::optional<ClockTime> fixed);

// Forgets the status of the previous OPNSTA call (the state at program start).
void file_open_reset();

}  // namespace korvane
