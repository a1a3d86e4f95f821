#include "datastore/raf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr int kCacheBlocks = 10;
constexpr int kHeaderChars = 1024;
constexpr int kHeaderWords = kHeaderChars / 4;
constexpr std::string_view kSignature = "DODODU  ";
constexpr std::string_view kEmptyStamp = "  000000  000000";

// Access flags and pending-stamp bits of a file.
constexpr int kReadable = 1;
constexpr int kWritable = 2;
constexpr int kPendingWrite = 1;
constexpr int kPendingRead = 2;

// Positions (1-based) of the control-header fields.
constexpr int kPosVersion = 9;
constexpr int kPosRevision = 13;
constexpr int kPosComputerName = 17;
constexpr int kPosComputerType = 57;
constexpr int kPosStamp = 61;
constexpr int kPosWriteStamp = 77;
constexpr int kPosReadStamp = 93;
constexpr int kPosReadLock = 109;
constexpr int kPosWriteLock = 113;
constexpr int kPosChkey = 117;
constexpr int kPosRecordBytes = 169;

// Names of the computer types (1..15) that write RAF files.
constexpr std::array<std::string_view, 16> kComputerNames = {
    "",
    "",
    "",
    "",
    "Apollo / UNIX",
    "DECstation / Ultrix",
    "VAXstation / Ultrix",
    "HP MC-68xxx / HP-UX",
    "HP PA-Risc / HP-UX",
    "CRAY / Unicos",
    "IBM Powerstation / AIX",
    "Sun SPARC / SunOS",
    "Silicon Graphics / IRIX",
    "CRAY T3E / UnicosMk",
    "PC x86-64 / Korvane",
    "LINUX i386",
};

std::string computer_name(int type) {
    if (type >= 1 && type <= 15) return std::string(kComputerNames[static_cast<std::size_t>(type)]);
    return std::to_string(type);
}

// ---- message table ----

struct MessageText {
    int code;
    std::string_view text;
};

// Codes 1000..1079; a code without an entry of its own reads "NOT YET DEFINED".
constexpr MessageText kMessages[] = {
    {1000, "DODODU version 1.0 - Random Access File LIBrary"},
    {1001, "DODODU file opened"},
    {1002, "DODODU file initialized"},
    {1003, "Array read from file"},
    {1004, "Array written to file"},
    {1010, "File converted from DODODU revision <A>"},
    {1011, "File converted from computer type <A>"},
    {1012, "No DODODU file open with this number"},
    {1020, "File is not a DODODU file"},
    {1021, "DODODU file generated on another computer (<A>)"},
    {1022, "No DODODU open/initialize routine called for this file"},
    {1023, "File is read locked"},
    {1024, "File is write locked"},
    {1025, "Array type mismatch"},
    {1026, "Array length mismatch (too few elements specified)"},
    {1027, "Array length mismatch (too many elements specified)"},
    {1028, "Too old DODODU file (version <A>)"},
    {1029, "Too new DODODU file (version <A>) - update program"},
    {1030, "Corrupt MFP: Negative file address"},
    {1031, "Corrupt MFP: Negative file address"},
    {1032, "Corrupt MFP: Unknown datatype no (<I>)"},
    {1033, "Corrupt MFP: Negative no of elements (<I>)"},
    {1034, "Cannot open file - Computer's error flag = <I>"},
    {1035, "Cannot write to file - Computer's error flag = <I>"},
    {1036, "Cannot read from file - Computer's error flag = <I>"},
    {1037, "File no already in use for another DODODU file"},
    {1038, "Attempt to open more than <I> DODODU files simultanously"},
    {1039, "Attempt to reinitialize the file without close and reopen"},
    {1040, "Illegal file status code (Not NEW, OLD or UNKNOWN)"},
    {1041, "Illegal file no in FFILE"},
    {1042, "Illegal operation code in FFILE"},
    {1043, "Negative file address in FFILE"},
    {1045, "Negative word count in FFILE"},
    {1046, "Attempt to define max no of arrays in file as zero or negative"},
    {1047, "Attempt to allocate an already allocated array"},
    {1048, "Attempt to read a non-allocated array"},
    {1049, "Illegal array numbers (or wrong order) specified for delete"},
    {1050, "Core copy of CHKEY corrupted (overwritten) during execution"},
    {1060, "Inconsistent CHKEY: MFPADR = <I> is illegal"},
    {1061, "Inconsistent CHKEY: MFPMAX = <I> is illegal"},
    {1062, "Inconsistent CHKEY: MFPCUR = <I> is illegal"},
    {1063, "Inconsistent CHKEY: MFPNXT = <I> is illegal"},
    {1064, "Inconsistent CHKEY: Decode error - Computer's error flag=<I>"},
    {1065, "Cannot open internal scratchfile - Computer's error flag=<I>"},
    {1066, "Cannot write internal scratchfile - Computer's error flag=<I>"},
    {1067, "Cannot read internal scratchfile - Computer's error flag=<I>"},
    {1069, "Attempt to access an array outside allocated MFP range"},
    {1070, "Cannot read files generated on <A>"},
    {1071, "Cannot generate files for <A>"},
    {1072, "Value outside the single precision range in element <I>"},
};

std::string_view message_text(int code) {
    for (const MessageText& m : kMessages)
        if (m.code == code) return m.text;
    return "NOT YET DEFINED";
}

int severity_of(int code) {
    if (code < 1000 || code > 1079) return 3;
    if (code <= 1009) return 1;
    if (code <= 1019) return 2;
    if (code >= 1050 && code <= 1059) return 4;
    return 3;
}

int detail_level(int code) {
    switch (code) {
        case 1001: case 1002: case 1010: case 1011: case 1012: case 1020: case 1021:
        case 1022: case 1023: case 1024: case 1028: case 1029: case 1034: case 1050:
        case 1060: case 1061: case 1062: case 1063: case 1070: case 1071:
            return 1;
        case 1003: case 1004: case 1025: case 1026: case 1027: case 1030: case 1031:
        case 1032: case 1033: case 1035: case 1036: case 1041: case 1042: case 1043:
        case 1045: case 1047: case 1048: case 1069: case 1072:
            return 4;
        default:
            return 0;
    }
}

constexpr std::array<std::string_view, 5> kMarkers = {"", "---", "===", "***", "!!!"};
constexpr std::array<std::string_view, 5> kSeverityNames = {"", "INFO", "WARNING", "ERROR",
                                                            "FATAL ERROR"};

// What a message names besides its code.
struct MsgArgs {
    int lun = 0;
    std::int64_t key = 0;
    std::int64_t address = 0;
    std::int64_t elements = 0;
    std::int64_t ival = kRafNoValue;  // <I>
    std::string_view aval{};          // <A>
};

// ---- library state ----

struct CacheBlock {
    std::int64_t block = 0;  // MFP block number, 0 for an empty place
    bool dirty = false;
    std::int64_t uses = 0;
    std::array<Word, kRafBlockWords> words{};
};

// CHKEY: MFPADR, MFPMAX, MFPCUR, MFPNXT, two numbers 0, the records reserved
// for the MFP table.
enum Chkey { kMfpAdr, kMfpMax, kMfpCur, kMfpNxt, kZero8, kZero4, kReserved };

struct Slot {
    int unit = 0;  // 0 free, -LUN opened, +LUN ready
    std::array<std::int64_t, 7> chkey{};
    int access = 0;
    int pending = 0;
    int file_type = kRafComputerType;
    std::string stamp = std::string(16, ' ');
    std::string header = std::string(kHeaderChars, ' ');
    std::string name;
    std::array<CacheBlock, kCacheBlocks> cache{};
};

struct RafState {
    std::array<Slot, kRafMaxFiles> slots{};
    int msg_unit = 0;  // unit of WARNING, ERROR and FATAL ERROR messages
    int version = 0;
    int revision = 0;
    int computer_type = 0;
    std::int64_t writes = 0;
};

// Process-wide: the RAF file is a unit of the process-wide unit table.
RafState& raf() {
    static RafState s;
    return s;
}

Slot* find_slot(int lun) {
    for (Slot& s : raf().slots)
        if (s.unit != 0 && (s.unit == lun || s.unit == -lun)) return &s;
    return nullptr;
}

Slot* ready_slot(int lun) {
    if (lun <= 0) return nullptr;
    for (Slot& s : raf().slots)
        if (s.unit == lun) return &s;
    return nullptr;
}

// ---- messages ----

std::string squeezed(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

void write_message_line(int unit, std::string_view built) {
    std::string line = squeezed(built);
    if (line.size() > 79) line.resize(79);
    unit_write_line(unit, " " + line);
}

std::string replaced(std::string_view text, const MsgArgs& a) {
    std::string out(text);
    if (const auto p = out.find("<I>"); p != std::string::npos) {
        const std::string v = a.ival == kRafNoValue ? std::string("<UNKNOWN>") : std::to_string(a.ival);
        out.replace(p, 3, v);
    }
    if (const auto p = out.find("<A>"); p != std::string::npos) {
        out.replace(p, 3, std::string(a.aval.substr(0, static_cast<std::size_t>(LENCHR(a.aval)))));
    }
    return out;
}

// Reports a coded event and returns the code: negated for ERROR and FATAL
// ERROR, positive for INFO and WARNING.
int rfmsg(int code, std::string_view routine, const MsgArgs& a) {
    const int severity = severity_of(code);
    const bool in_table = code >= 1000 && code <= 1079;
    const int unit = severity == 1 ? 0 : raf().msg_unit;
    if (unit > 0) {
        const std::string_view marker = kMarkers[static_cast<std::size_t>(severity)];
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        DATTIM(y, mo, d, h, mi, s);
        fmt::LineBuilder head;
        head.text(marker)
            .text(" DODODU ")
            .text(kSeverityNames[static_cast<std::size_t>(severity)])
            .text(" - ")
            .i(y % 100, 2, 2)
            .text("-")
            .i(mo, 2, 2)
            .text("-")
            .i(d, 2, 2)
            .i(h, 3, 2)
            .text(":")
            .i(mi, 2, 2)
            .text(":")
            .i(s, 2, 2)
            .text(" - Routine ")
            .text(routine)
            .text(":");
        write_message_line(unit, head.lines().front());

        const int level = in_table ? detail_level(code) : 0;
        if (level == 1) {
            fmt::LineBuilder b;
            b.text(marker).x(1).text("File ").i(a.lun, 3).text(" / Msg_no ").i(code, 5).text(":");
            write_message_line(unit, b.lines().front());
        } else if (level == 4) {
            fmt::LineBuilder b;
            b.text(marker)
                .x(1)
                .text("File ")
                .i(a.lun, 3)
                .text(" / Array ")
                .i(a.key, 8)
                .text(" / Address ")
                .i(a.address, 8)
                .text(" / Elements ")
                .i(a.elements, 8)
                .text(" / Msg_no ")
                .i(code, 5)
                .text(":");
            write_message_line(unit, b.lines().front());
        }

        std::string text;
        if (in_table) {
            text = replaced(message_text(code), a);
        } else {
            text.append("Error no")
                .append(fmt::int_field(code, 10))
                .append(" (No text defined for this error number)");
        }
        std::string line(" ");
        line.append(marker).append(" ").append(text);
        unit_write_line(unit, line.substr(0, static_cast<std::size_t>(LENCHR(line))));
    }
    return severity >= 3 ? -code : code;
}

// The line of a routine that fails after a lower routine's message.
void error_return(std::string_view routine) {
    const int unit = raf().msg_unit;
    if (unit <= 0) return;
    unit_write_line(unit, "");
    unit_write_line(unit, std::string(" *** Error return from ").append(routine));
}

// The message of a failed FFILE call: its own codes by their absolute value
// plus 50, a system error as 1035 (writing) or 1036 (reading).
int ffile_failure(int rc, bool writing, std::string_view routine, MsgArgs a) {
    if (rc == -991 || rc == -992 || rc == -993 || rc == -995) return rfmsg(-rc + 50, routine, a);
    a.ival = -rc;
    return rfmsg(writing ? 1035 : 1036, routine, a);
}

// ---- record transfer ----

int check_transfer(int lun, int op, std::int64_t irec, std::int64_t nw, std::size_t bufsize) {
    if (nw < 0 || (op != 0 && static_cast<std::size_t>(nw) > bufsize)) return -995;
    if (op != 0) {
        if (lun < 1 || lun > kMaxUnit) return -991;
        if (op != 1 && op != 2) return -992;
    }
    if (irec < 1) return -993;
    return 0;
}

int write_words(int lun, std::int64_t& irec, ConstIntArray buf, std::int64_t nw) {
    if (nw == 0) return 0;
    if (const int rc = check_transfer(lun, 1, irec, nw, buf.size()); rc != 0) return rc;
    for (std::int64_t done = 0; done < nw; done += kRafRecordWords) {
        const std::int64_t count = std::min<std::int64_t>(kRafRecordWords, nw - done);
        const int rc = unit_write_record(
            lun, irec, buf.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(count)));
        if (rc != 0) return -rc;
        ++irec;
    }
    return 0;
}

int read_words(int lun, std::int64_t& irec, IntArray buf, std::int64_t nw) {
    if (nw == 0) return 0;
    if (const int rc = check_transfer(lun, 2, irec, nw, buf.size()); rc != 0) return rc;
    for (std::int64_t done = 0; done < nw; done += kRafRecordWords) {
        const std::int64_t count = std::min<std::int64_t>(kRafRecordWords, nw - done);
        const int rc = unit_read_record(
            lun, irec, buf.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(count)));
        if (rc != 0) return -rc;
        ++irec;
    }
    return 0;
}

std::int64_t records_for(std::int64_t words) { return (words + kRafRecordWords - 1) / kRafRecordWords; }

// ---- control header ----

void put_text(std::string& header, int pos, std::string_view text) {
    header.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
}

void put_chkey(Slot& s) {
    std::string f;
    for (int k = kMfpAdr; k <= kZero8; ++k) f += fmt::int_field(s.chkey[static_cast<std::size_t>(k)], 8);
    f += fmt::int_field(s.chkey[kZero4], 4);
    f += fmt::int_field(s.chkey[kReserved], 8);
    put_text(s.header, kPosChkey, f);
}

std::string file_stamp() {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    DATTIM(y, mo, d, h, mi, s);
    std::string t;
    t.append(fmt::int_field(y, 4, 2)).append(fmt::int_field(mo, 2, 2)).append(fmt::int_field(d, 2, 2));
    t.append(fmt::int_field(h, 4, 2)).append(fmt::int_field(mi, 2, 2)).append(fmt::int_field(s, 2, 2));
    return t;
}

void build_header(Slot& s) {
    std::string& h = s.header;
    h.assign(kHeaderChars, ' ');
    put_text(h, 1, kSignature);
    put_text(h, kPosVersion, fmt::int_field(raf().version, 4));
    put_text(h, kPosRevision, fmt::int_field(raf().revision, 4));
    // The name stands left-aligned in its 40 positions.
    std::string name = computer_name(raf().computer_type);
    name.resize(40, ' ');
    put_text(h, kPosComputerName, name);
    put_text(h, kPosComputerType, fmt::int_field(raf().computer_type, 4));
    put_text(h, kPosStamp, s.stamp);
    put_text(h, kPosWriteStamp, kEmptyStamp);
    put_text(h, kPosReadStamp, kEmptyStamp);
    put_text(h, kPosReadLock, fmt::int_field(0, 4));
    put_text(h, kPosWriteLock, fmt::int_field(0, 4));
    put_chkey(s);
    put_text(h, kPosRecordBytes, fmt::int_field(512, 8));
}

std::array<Word, kHeaderWords> header_words(const std::string& header) {
    std::array<Word, kHeaderWords> w{};
    std::memcpy(w.data(), header.data(), kHeaderChars);
    return w;
}

// An integer field of the header; false when it holds no integer.
bool header_int(const std::string& header, int pos, int width, std::int64_t& v) {
    std::string_view f = trimmed(std::string_view(header).substr(static_cast<std::size_t>(pos - 1),
                                                                  static_cast<std::size_t>(width)));
    if (f.empty()) {
        v = 0;
        return true;
    }
    if (f.front() == '+') f.remove_prefix(1);
    const auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    return ec == std::errc() && p == f.data() + f.size();
}

// ---- MFP block cache ----

std::int64_t block_record(const Slot& s, std::int64_t block) { return s.chkey[kMfpAdr] + 2 * (block - 1); }

int write_block(Slot& s, CacheBlock& b, std::string_view routine) {
    std::int64_t rec = block_record(s, b.block);
    const int rc = write_words(s.unit, rec, b.words, kRafBlockWords);
    if (rc != 0) {
        MsgArgs a;
        a.lun = s.unit;
        a.address = block_record(s, b.block);
        a.elements = kRafBlockWords;
        return ffile_failure(rc, true, routine, a);
    }
    b.dirty = false;
    return 0;
}

// The cache place of MFP block `block`, read from the file when it is not
// cached (the least used place is reused, written back first when changed).
CacheBlock* cached_block(Slot& s, std::int64_t block, std::string_view routine, int& ierr) {
    CacheBlock* place = nullptr;
    for (CacheBlock& b : s.cache) {
        if (b.block == block) {
            ++b.uses;
            return &b;
        }
    }
    for (CacheBlock& b : s.cache) {
        if (b.block == 0) {
            place = &b;
            break;
        }
    }
    if (place == nullptr) {
        place = &*std::min_element(s.cache.begin(), s.cache.end(),
                                   [](const CacheBlock& x, const CacheBlock& y) { return x.uses < y.uses; });
        if (place->dirty) {
            ierr = write_block(s, *place, routine);
            if (ierr != 0) return nullptr;
        }
    }
    place->block = 0;
    place->dirty = false;
    std::int64_t rec = block_record(s, block);
    const int rc = read_words(s.unit, rec, place->words, kRafBlockWords);
    if (rc != 0) {
        MsgArgs a;
        a.lun = s.unit;
        a.address = block_record(s, block);
        a.elements = kRafBlockWords;
        ierr = ffile_failure(rc, false, routine, a);
        return nullptr;
    }
    place->block = block;
    place->uses = 1;
    return place;
}

// ---- opening ----

// Leading blanks off; a blank name becomes raf<unit>.raf.
void normalise_name(int lun, std::string& filename) {
    const std::string_view t = trimmed(filename);
    if (t.empty()) {
        filename = "raf" + fmt::int_field(lun, 3, 3) + ".raf";
    } else {
        filename = std::string(t);
    }
}

// Opens the file on a free slot: the slot gets -LUN and the stamp of this
// moment. Returns the slot, or nullptr with IERR set.
Slot* open_slot(int lun, const std::string& filename, int istat, bool cut, std::string_view routine,
                int& ierr) {
    MsgArgs a;
    a.lun = lun;
    if (find_slot(lun) != nullptr) {
        ierr = rfmsg(1037, routine, a);
        return nullptr;
    }
    Slot* slot = nullptr;
    for (Slot& s : raf().slots) {
        if (s.unit == 0) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) {
        a.ival = kRafMaxFiles;
        ierr = rfmsg(1038, routine, a);
        return nullptr;
    }
    int rc = 0;
    OPNFIL(filename, lun, {istat, 30, 2, 0, kRafRecordWords}, 0, 0, rc);
    if (rc == 0 && cut) {
        // Written over in place from record 1 on: nothing of the older
        // contents may survive.
        std::error_code ec;
        std::filesystem::resize_file(filename, 0, ec);
        if (ec) {
            unit_close(lun);
            rc = -ec.value();
        }
    }
    if (rc != 0) {
        a.ival = -rc;
        ierr = rfmsg(1034, routine, a);
        return nullptr;
    }
    *slot = Slot{};
    slot->unit = -lun;
    slot->stamp = file_stamp();
    slot->name = filename;
    rfmsg(1001, routine, a);
    return slot;
}

// ---- puts ----

void put_array(std::string_view routine, ConstIntArray words, std::int64_t n, int type, int key,
               int lun, int& ierr) {
    ierr = 0;
    MsgArgs a;
    a.lun = lun;
    a.key = key;
    a.elements = n;
    Slot* s = ready_slot(lun);
    if (s == nullptr) {
        ierr = rfmsg(1022, routine, a);
        return;
    }
    const std::int64_t words_per_element = type == kRafDouble ? 2 : 1;
    if (n < 0 || n > static_cast<std::int64_t>(words.size()) / words_per_element) {
        ierr = rfmsg(1026, routine, a);
        return;
    }
    const std::int64_t nwords = words_per_element * n;
    if (key < 1 || key > s->chkey[kMfpMax]) {
        ierr = rfmsg(1069, routine, a);
        return;
    }
    // The file must be one this library may write, before anything of it changes.
    if (s->file_type != kRafComputerType) {
        const std::string name = computer_name(s->file_type);
        a.aval = name;
        ierr = rfmsg(1071, routine, a);
        return;
    }
    if ((s->access & kWritable) == 0) {
        ierr = rfmsg(1024, routine, a);
        return;
    }

    const std::int64_t block = (key + 63) / 64;
    CacheBlock* b = cached_block(*s, block, routine, ierr);
    if (b == nullptr) return;
    Word* entry = b->words.data() + 4 * ((key - 1) % 64);
    if (entry[0] == 0) {
        const std::int64_t first = s->chkey[kMfpNxt];
        const std::int64_t next = first + records_for(nwords);
        if (next - 1 > kRafMaxRecord || n > std::numeric_limits<Word>::max()) {
            a.address = first;
            a.ival = EFBIG;
            ierr = rfmsg(1035, routine, a);
            return;
        }
        entry[0] = static_cast<Word>(first);
        entry[1] = type;
        entry[2] = static_cast<Word>(n);
        entry[3] = static_cast<Word>(n);
        s->chkey[kMfpNxt] = next;
        s->chkey[kMfpCur] = std::max<std::int64_t>(s->chkey[kMfpCur], key);
        b->dirty = true;
    } else {
        a.address = entry[0];
        if (entry[1] != type) {
            ierr = rfmsg(1025, routine, a);
            return;
        }
        if (n > entry[2]) {
            ierr = rfmsg(1027, routine, a);
            return;
        }
        entry[3] = static_cast<Word>(n);
        b->dirty = true;
    }
    a.address = entry[0];
    std::int64_t rec = entry[0];
    const int rc = write_words(lun, rec, words, nwords);
    if (rc != 0) {
        ierr = ffile_failure(rc, true, routine, a);
        return;
    }
    ++raf().writes;
    s->pending |= kPendingWrite;
    rfmsg(1004, routine, a);
}

}  // namespace

void RAF_RESET(int& ierr) {
    raf() = RafState{};
    ierr = 0;
}

void RAFINI(int lpu) {
    RafState& st = raf();
    st.msg_unit = lpu > 0 ? lpu : 0;
    st.version = kRafVersion;
    st.revision = kRafRevision;
    st.computer_type = kRafComputerType;
    st.writes = 0;
}

void FFILE(int lun, int op, std::int64_t& irec, IntArray buf, std::int64_t nw, int& ierr) {
    ierr = 0;
    if (nw == 0) return;
    if (const int rc = check_transfer(lun, op, irec, nw, buf.size()); rc != 0) {
        ierr = rc;
        return;
    }
    if (op == 0) {
        irec += records_for(nw);
        return;
    }
    ierr = op == 1 ? write_words(lun, irec, buf, nw) : read_words(lun, irec, buf, nw);
}

void RAFNEW(int lun, std::string& filename, std::string_view status, int narr, int& ierr) {
    constexpr std::string_view kRoutine = "RAFNEW";
    ierr = 0;
    normalise_name(lun, filename);
    MsgArgs a;
    a.lun = lun;
    const char c = status.empty() ? ' ' : status.front();
    int istat = 0;
    if (c == 'N' || c == 'n') {
        istat = 3;
    } else if (c == 'U' || c == 'u') {
        istat = 1;
    } else if (c == 'O' || c == 'o') {
        istat = 2;
    } else {
        ierr = rfmsg(1040, kRoutine, a);
        return;
    }
    if (narr <= 0) {
        ierr = rfmsg(1046, kRoutine, a);
        return;
    }
    const std::int64_t nblocks = (static_cast<std::int64_t>(narr) + 63) / 64;
    const std::int64_t next = 3 + 2 * nblocks;
    if (narr > kRafMaxRecord || next - 1 > kRafMaxRecord) {
        a.ival = EFBIG;
        ierr = rfmsg(1035, kRoutine, a);
        return;
    }

    // An existing file opened OLD is written over in place; NEW and UNKNOWN
    // write a new file (units.h), which replaces the old one only when whole.
    Slot* s = open_slot(lun, filename, istat, istat == 2, kRoutine, ierr);
    if (s == nullptr) return;

    s->chkey = {3, narr, 0, next, 0, 0, next - 3};
    build_header(*s);

    const auto hw = header_words(s->header);
    std::int64_t rec = 1;
    int rc = write_words(lun, rec, hw, kHeaderWords);
    if (rc == 0) {
        const std::array<Word, kRafBlockWords> zeros{};
        for (std::int64_t k = 0; k < nblocks && rc == 0; ++k) rc = write_words(lun, rec, zeros, kRafBlockWords);
    }
    if (rc != 0) {
        a.address = rec;
        ierr = ffile_failure(rc, true, kRoutine, a);
        return;
    }
    s->access = kReadable | kWritable;
    s->pending = 0;
    s->cache = {};
    s->unit = lun;
    ++raf().writes;
    rfmsg(1002, kRoutine, a);
}

void RAFOLD(int lun, std::string& filename, int& ierr) {
    constexpr std::string_view kRoutine = "RAFOLD";
    ierr = 0;
    normalise_name(lun, filename);
    MsgArgs a;
    a.lun = lun;
    Slot* s = open_slot(lun, filename, 2, false, kRoutine, ierr);
    if (s == nullptr) return;

    std::array<Word, kHeaderWords> hw{};
    std::int64_t rec = 1;
    if (const int rc = read_words(lun, rec, hw, kHeaderWords); rc != 0) {
        a.address = 1;
        a.elements = kHeaderWords;
        ierr = ffile_failure(rc, false, kRoutine, a);
        return;
    }
    std::string header(kHeaderChars, ' ');
    std::memcpy(header.data(), hw.data(), kHeaderChars);
    if (std::string_view(header).substr(0, 8) != kSignature) {
        ierr = rfmsg(1020, kRoutine, a);
        return;
    }
    const auto decode_error = [&] {
        a.ival = EINVAL;
        ierr = rfmsg(1064, kRoutine, a);
    };
    std::int64_t version = 0;
    if (!header_int(header, kPosVersion, 4, version)) return decode_error();
    const std::string vtext(trimmed(std::string_view(header).substr(kPosVersion - 1, 4)));
    a.aval = vtext;
    if (version > kRafVersion) {
        ierr = rfmsg(1029, kRoutine, a);
        return;
    }
    if (version < kRafVersion) {
        // Files of older versions are not converted.
        ierr = rfmsg(1028, kRoutine, a);
        return;
    }
    a.aval = {};
    std::array<std::int64_t, 7> ck{};
    constexpr std::array<int, 7> kWidths = {8, 8, 8, 8, 8, 4, 8};
    int pos = kPosChkey;
    for (std::size_t k = 0; k < ck.size(); ++k) {
        if (!header_int(header, pos, kWidths[k], ck[k])) return decode_error();
        pos += kWidths[k];
    }
    std::int64_t type = 0, read_lock = 0, write_lock = 0;
    if (!header_int(header, kPosComputerType, 4, type) || !header_int(header, kPosReadLock, 4, read_lock) ||
        !header_int(header, kPosWriteLock, 4, write_lock))
        return decode_error();
    if (ck[kMfpAdr] <= 1) {
        a.ival = ck[kMfpAdr];
        ierr = rfmsg(1060, kRoutine, a);
        return;
    }
    if (ck[kMfpMax] <= 0) {
        a.ival = ck[kMfpMax];
        ierr = rfmsg(1061, kRoutine, a);
        return;
    }
    if (ck[kMfpCur] < 0 || ck[kMfpCur] > ck[kMfpMax]) {
        a.ival = ck[kMfpCur];
        ierr = rfmsg(1062, kRoutine, a);
        return;
    }
    if (ck[kMfpNxt] <= ck[kMfpAdr]) {
        a.ival = ck[kMfpNxt];
        ierr = rfmsg(1063, kRoutine, a);
        return;
    }
    const auto same_order = [](std::int64_t t) { return t == 5 || t == 14 || t == 15; };
    const auto reversed_order = [](std::int64_t t) { return t == 8 || t == 12; };
    const std::int64_t own = raf().computer_type;
    const bool readable = type == own || (same_order(own) && (same_order(type) || reversed_order(type)));
    if (!readable) {
        const std::string other = computer_name(static_cast<int>(type));
        a.aval = other;
        ierr = rfmsg(1070, kRoutine, a);
        return;
    }
    s->chkey = ck;
    s->header = std::move(header);
    s->file_type = static_cast<int>(type);
    s->access = (read_lock == 0 ? kReadable : 0) | (write_lock == 0 ? kWritable : 0);
    s->pending = 0;
    s->cache = {};
    s->unit = lun;
    rfmsg(1001, kRoutine, a);
}

void RAFPIN(ConstIntArray iarray, std::int64_t n, int key, int lun, int& ierr) {
    put_array("RAFPIN", iarray, n, kRafInteger, key, lun, ierr);
}

void RAFPRE(ConstIntArray words, std::int64_t n, int key, int lun, int& ierr) {
    put_array("RAFPRE", words, n, kRafSingle, key, lun, ierr);
}

void RAFPDP(ConstIntArray words, std::int64_t n, int key, int lun, int& ierr) {
    put_array("RAFPDP", words, n, kRafDouble, key, lun, ierr);
}

void RAFPDW(ConstRealView darray, std::int64_t n, IntArray work, int key, int lun, int& ierr) {
    constexpr std::string_view kRoutine = "RAFPDW";
    ierr = 0;
    MsgArgs a;
    a.lun = lun;
    a.key = key;
    a.elements = n;
    if (n < 0 || n > darray.size() || static_cast<std::size_t>(n) > work.size()) {
        ierr = rfmsg(1026, kRoutine, a);
        return;
    }
    constexpr double kMaxSingle = std::numeric_limits<float>::max();
    for (std::int64_t i = 1; i <= n; ++i) {
        const double v = darray[i];
        if (std::isfinite(v) && std::fabs(v) > kMaxSingle) {
            a.ival = i;
            ierr = rfmsg(1072, kRoutine, a);
            return;
        }
        work[static_cast<std::size_t>(i - 1)] = std::bit_cast<Word>(static_cast<float>(v));
    }
    RAFPRE(work, n, key, lun, ierr);
    if (ierr < 0) error_return(kRoutine);
}

void RAFUPD(int lun, int& ierr) {
    constexpr std::string_view kRoutine = "RAFUPD";
    ierr = 0;
    MsgArgs a;
    a.lun = lun;
    Slot* s = ready_slot(lun);
    if (s == nullptr) {
        ierr = rfmsg(1022, kRoutine, a);
        return;
    }
    for (CacheBlock& b : s->cache) {
        if (b.block != 0 && b.dirty) {
            ierr = write_block(*s, b, kRoutine);
            if (ierr != 0) return;
        }
    }
    if ((s->pending & kPendingWrite) != 0) put_text(s->header, kPosWriteStamp, s->stamp);
    if ((s->pending & kPendingRead) != 0) put_text(s->header, kPosReadStamp, s->stamp);
    put_chkey(*s);
    const auto hw = header_words(s->header);
    std::int64_t rec = 1;
    if (const int rc = write_words(lun, rec, hw, kHeaderWords); rc != 0) {
        a.address = 1;
        a.elements = kHeaderWords;
        ierr = ffile_failure(rc, true, kRoutine, a);
        return;
    }
    s->pending = 0;
}

void RAFCLS(int lun, int& ierr) {
    ierr = 0;
    Slot* s = find_slot(lun);
    if (s == nullptr) return;
    if (s->unit > 0 && raf().writes > 0) {
        RAFUPD(lun, ierr);
        if (ierr < 0) {
            error_return("RAFCLS");
            return;
        }
    }
    unit_close(lun);
    *s = Slot{};
    ierr = 0;
}

void open_run_raf_file(std::string_view status, std::string_view name, int nrec, int lunraf, int /*lto*/, int lpu,
                       int& ierr) {
    constexpr std::string_view kRoutine = "INIRAF_0";
    int ier = 0;
    RAF_RESET(ier);
    RAFINI(lpu);
    RAFCLS(lunraf, ier);
    if (ier < 0) {
        fail(lpu, kRoutine, ierr);
        return;
    }
    std::string fname(trimmed(name));
    if (fname.empty()) {
        fail(lpu, kRoutine, ierr);
        return;
    }
    if (trimmed(status) == "OLD") {
        RAFOLD(lunraf, fname, ier);
    } else {
        RAFNEW(lunraf, fname, "U", nrec, ier);
    }
    if (ier < 0) {
        fail(lpu, kRoutine, ierr);
        fmt::LineBuilder().x(6).text("Error opening raf_file         :").text(trimmed(name)).write(lpu);
    }
}

}  // namespace korvane
