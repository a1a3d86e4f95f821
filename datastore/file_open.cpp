/*
 * Opens files on numbered units from small integer codes, flushes files and folders to the disk,
 * and builds date and time texts. Opens pass through OPNFIL, which checks the codes, turns them
 * into a status and a record size, and hands the work to the unit layer; OPNSTA and open_output
 * are narrower ways into it. The date routines take the time from now(), and both flush routines
 * try the test hook first. One process-wide state links the calls: a negative IOLD reuses the
 * status the previous OPNSTA left, so the order of those calls matters.
 */
#include "datastore/file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "datastore/fortran_format.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// State of the file layer kept between calls: the status of the previous
// OPNSTA call (repeated for a negative IOLD), and the fixed clock of tests.
struct FileOpenState {
    OpenStatus last_opnsta = OpenStatus::Old;
    std::optional<ClockTime> fixed_clock;
    DiskSyncHook disk_sync = nullptr;
};

// Process-wide: it belongs with the process-wide unit table and the file
// system it opens on (the clock and the disk hook are set by tests).
FileOpenState& state() {
    static FileOpenState s;
    return s;
}

std::string_view status_word(OpenStatus s) {
    switch (s) {
        case OpenStatus::Old: return "OLD";
        case OpenStatus::New: return "NEW";
        case OpenStatus::Scratch: return "SCRATCH";
        case OpenStatus::Unknown: break;
    }
    return "UNKNOWN";
}

OpenStatus status_of(int istat) {
    switch (istat) {
        case 2: return OpenStatus::Old;
        case 3: return OpenStatus::New;
        case 4: return OpenStatus::Scratch;
        default: return OpenStatus::Unknown;
    }
}

// The three slashes leave three blank lines before the heading. The cause follows as a separate
// write, so callers must have checked that LPU is positive.
void report_open_failure(int lpu, int iunit) {
    fmt::LineBuilder()
        .slash()
        .slash()
        .slash()
        .text(" *** ERROR DURING OPENING OF FILE UNIT")
        .i(iunit, 5)
        .write(lpu);
}

// The answer of an fsync: a file that cannot be flushed by its nature
// counts as flushed.
int sync_result(int rc) {
    // Reads errno, so it must run straight after the flush. Callers zero errno first; a failure
    // that leaves it zero becomes kIoFailed rather than passing for success.
    if (rc == 0) return 0;
    const int code = errno != 0 ? errno : kIoFailed;
    return code == EINVAL || code == ENOTSUP ? 0 : code;
}

ClockTime now() {
    if (state().fixed_clock) return *state().fixed_clock;
    const std::time_t t = std::time(nullptr);
    const std::tm* lt = std::localtime(&t);
    if (lt == nullptr) return {0, 0, 0, 0, 0, 0};
    // tm_year counts from 1900 and tm_mon from 0: 126 and 2 give 2026 and month 3.
    return {lt->tm_year + 1900, lt->tm_mon + 1, lt->tm_mday, lt->tm_hour, lt->tm_min, lt->tm_sec};
}

std::string two(int v) { return fmt::int_field(v, 2, 2); }

// Joins two-digit fields with a separator: 26-03-05, 09:07:02.
std::string joined(int a, int b, int c, char sep) {
    std::string s;
    s.reserve(8);
    s.append(two(a)).push_back(sep);
    s.append(two(b)).push_back(sep);
    s.append(two(c));
    return s;
}

// Takes the character in column 1 of each element and blanks the rest: "26-03-05" gives "2   ", "6
// ", "-   " and so on. A shorter text leaves the remaining elements blank.
void spread(std::array<std::string, 8>& out, std::string_view eight) {
    for (std::size_t k = 0; k < 8; ++k) {
        out[k] = "    ";
        if (k < eight.size()) out[k][0] = eight[k];
    }
}

}  // namespace

void OPNFIL(std::string_view fname, int iunit, const OpenMode& mode, int irept, int lpu, int& ierr) {
    const int istat = mode.istat, iacc = mode.iacc, ifrm = mode.ifrm, iblank = mode.iblank,
              nrecl = mode.nrecl;
    ierr = 0;
    if (iunit < 1 || iunit > kMaxUnit) {
        ierr = -901;
        if (lpu > 0) {
            report_open_failure(lpu, iunit);
            fmt::LineBuilder().x(5).text("ILLEGAL FILE UNIT").write(lpu);
        }
        return;
    }
    // Only access 20 takes its record length from the caller; access 30 has a fixed one, so NRECL
    // is not checked for it.
    if (iacc == 20 && nrecl < 1) {
        ierr = -902;
        if (lpu > 0) {
            report_open_failure(lpu, iunit);
            fmt::LineBuilder().x(5).text("ILLEGAL RECORD LENGTH =").i(nrecl, 5).write(lpu);
        }
        return;
    }

    const bool direct = iacc == 20 || iacc == 30;
    // Without an explicit form, sequential files are formatted and direct ones unformatted.
    const bool formatted = ifrm == 1 || (ifrm != 2 && !direct);
    // length serves only the report, while record_bytes is what the unit layer gets. With NRECL =
    // 20 both forms open 80-byte records, but the report says 80 when formatted and 20 when
    // unformatted.
    int length = 0;  // words (unformatted) or bytes (formatted) per record
    int record_bytes = 0;
    if (iacc == 20) {
        length = formatted ? 4 * nrecl : nrecl;
        record_bytes = 4 * nrecl;
    } else if (iacc == 30) {
        length = 128;
        record_bytes = 512;
    }
    const OpenStatus status = status_of(istat);
    const std::string name(trimmed(fname));
    const int rc = direct ? unit_open_direct(iunit, name, status, record_bytes)
                          : unit_open_text(iunit, name, status);
    if (rc != 0) {
        // The unit layer returns positive codes and callers get them negated: ENOENT, 2 on Linux,
        // comes back as -2.
        ierr = -rc;
        if (lpu > 0) {
            report_open_failure(lpu, iunit);
            fmt::LineBuilder()
                .x(5)
                .text("ERROR CODE =")
                .i(rc, 5)
                .text("  (SYSTEM PARAMETER)")
                .write(lpu);
        }
        // An output of the run that the open layer refused (an output that
        // is an input of the run was told there already).
        if ((status == OpenStatus::New || status == OpenStatus::Unknown) && rc != kIoInputClash)
            unit_report(output_refused_line(name, rc));
        return;
    }

    if (irept > 0 && lpu > 0) {
        fmt::LineBuilder b;
        b.slash().slash().slash();
        if (status == OpenStatus::Scratch) {
            b.x(5).text("A SCRATCH FILE IS OPENED ON UNIT NO.").i(iunit, 4);
        } else {
            b.x(5).text("FILE  ").a(name).slash().x(5).text("IS OPENED ON UNIT NO.").i(iunit, 4);
        }
        b.slash().x(5).text("FILE CHARACTERISTICS :");
        b.slash().x(10).text("STATUS =").a(status_word(status), 7);
        b.slash().x(10).text("ACCESS =").a(direct ? "DIRECT" : "SEQUENTIAL", 10);
        b.slash().x(10).text("FORM   =").a(formatted ? "FORMATTED" : "UNFORMATTED", 11);
        b.slash().x(10).text("LENGTH =").i(length, 5).text(" WORDS/BYTES PER RECORD (SECTOR)");
        // IBLANK goes no further than this line; the open calls above do not receive it.
        if (formatted) b.slash().x(10).text("BLANK  =").a(iblank == 1 ? "ZERO" : "NULL", 4);
        b.write(lpu);
    }
}

void OPNSTA(std::string_view fname, int iunit, int iold, int& ierr) {
    // A negative IOLD passes both tests below and keeps this value. The result is stored before
    // the open, so a failed open also sets the status that the next negative IOLD repeats.
    OpenStatus status = state().last_opnsta;
    if (iold > 0) status = OpenStatus::Old;
    if (iold == 0) status = OpenStatus::Unknown;
    state().last_opnsta = status;
    int err = 0;
    OPNFIL(fname, iunit, {status == OpenStatus::Old ? 2 : 1, 10, 1, 0, 0}, 0, 0, err);
    // IERR is left alone on success, so the caller must set it to 0 beforehand, as open_output
    // does.
    if (err != 0) ierr = -1;
}

bool open_output(std::string_view name, int unit, int lpu) {
    int status = 0;
    OPNSTA(name, unit, 0, status);
    if (status == 0) return true;
    unit_write_line(lpu, "   Cannot open the file : " + std::string(name));
    return false;
}

std::string open_failure_reason(int code) { return io_failure_reason(code); }

std::string output_refused_line(std::string_view name, int code) {
    return " *** " + std::string(name) + " cannot be opened for writing: " + open_failure_reason(code);
}

int sync_file_to_disk(std::FILE* file, const std::string& path) {
    if (state().disk_sync != nullptr) return state().disk_sync(path);
    errno = 0;
    // fsync works on the descriptor and does not see what stdio still buffers, hence the need to
    // flush FILE first.
    return sync_result(::fsync(::fileno(file)));
}

int sync_folder_to_disk(const std::string& folder) {
    if (state().disk_sync != nullptr) return state().disk_sync(folder);
    errno = 0;
    // An empty folder name means the current directory. O_DIRECTORY makes the open fail when the
    // path is not a folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno != 0 ? errno : kIoFailed;
    // The result is taken before the close, which could change errno.
    const int rc = sync_result(::fsync(fd));
    ::close(fd);
    return rc;
}

void set_disk_sync_for_tests(DiskSyncHook hook) { state().disk_sync = hook; }

void DATTIM(int& iyear, int& imonth, int& iday, int& ihour, int& imin, int& isec) {
    iyear = imonth = iday = ihour = imin = isec = 0;
    const ClockTime t = now();
    iyear = t.year;
    imonth = t.month;
    iday = t.day;
    ihour = t.hour;
    imin = t.minute;
    isec = t.second;
}

void DATSTR(std::array<std::string, 8>& dt) {
    // A single clock reading supplies all three fields, so a date cannot mix two days around
    // midnight.
    const ClockTime t = now();
    spread(dt, joined(t.year % 100, t.month, t.day, '-'));
}

void TIMSTR(std::array<std::string, 8>& tm) {
    const ClockTime t = now();
    spread(tm, joined(t.hour, t.minute, t.second, ':'));
}

void DATTXT(std::string& text, int istyle) {
    const ClockTime t = now();
    // A clock year below 1000 is taken as counted from 1900: 99 becomes 1999, and the all-zero
    // time of a failed localtime prints as 1900.
    const int year = t.year < 1000 ? t.year + 1900 : t.year;
    const std::string yyyy = fmt::int_field(year, 4, 4);
    std::string s;
    if (istyle == 10) {
        s.append(joined(year - 2000, t.month, t.day, '-'))
            .append("   ")
            .append(joined(t.hour, t.minute, t.second, ':'));
    } else {
        s.append(" Date : ").append(yyyy);
        const auto field = [&](char sep, int v) { s.append(1, sep).append(two(v)); };
        // Styles 1 to 5 stop after the year, month, day, hour and minute in turn; any other style
        // except 10 runs to the seconds. Style 4 gives " Date : 2026-03-05 09", and the full text
        // takes 27 characters.
        if (istyle != 1) field('-', t.month);
        if (istyle != 1 && istyle != 2) field('-', t.day);
        if (istyle < 1 || istyle > 3) field(' ', t.hour);
        if (istyle < 1 || istyle > 4) field(':', t.minute);
        if (istyle < 1 || istyle > 5) field(':', t.second);
    }
    // The width is read before TEXT is replaced; an empty TEXT therefore stays empty.
    const std::size_t width = text.size();
    s.resize(width, ' ');
    text = std::move(s);
}

void set_clock_for_tests(std::optional<ClockTime> fixed) { state().fixed_clock = fixed; }

// The fixed clock and the disk hook stay as they were set.
void file_open_reset() { state().last_opnsta = OpenStatus::Old; }

}  // namespace korvane
