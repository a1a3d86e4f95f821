// Scanning of ABAQUS input: the start of a pass over the file, the count of
// keyword lines, the search for the next keyword line, the parameters of a
// keyword line, the reading of data lines of numbers or of mixed names and
// numbers, and four small list routines shared by the passes.
//
// The file is read through the free-format reader: lines whole, letters
// upper-cased, tabs as blanks, "," separating items, a line with ")" in
// column 1, a blank line and a line beginning "!" skipped, "!" later on a
// line ending it, one read past the end tolerated. A line whose first item
// begins "**" is a comment.
//
// A keyword line begins with "*" and the keyword; its parameters follow as
// NAME=VALUE items (or a bare word such as GENERATE). A keyword line that
// ends in a comma continues on the next line, unless that line is a keyword
// line or begins with a number. The keyword search keeps the line found, its
// continuation lines included; the parameter search looks at that line only.
//
// The lines held and the reader's place in them belong to the read of the
// file: an AbaqusScan it makes and hands to the routines that read.
//
// Every routine does nothing when LRU < 1. Failures write their lines to LTO
// and decrement IERR.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// ---- The scan ----

// The keyword line the reader stands on, as the last successful keyword
// search found it.
struct KeywordLine {
    std::string name;                // the text before the first comma, blanks squeezed ("*BEAM SECTION")
    std::string_view keyword;        // the keyword of the format the name means (aba::format_keyword): its
                                     // name whole, blanks aside; empty for none
    std::vector<std::string> items;  // all items, the keyword's first word included, continuation lines too
    std::int64_t line = 0;           // its line number in the file
};

// The run state of the passes over one ABAQUS file: the lines of the file
// held in memory and the reader's place in them, with the keyword line found
// last. One object for a read of a file, made by it and handed to every
// routine of this header that reads the file; nothing of it outlives the
// read.
class AbaqusScan {
public:
    // Nothing held for the passes: every pass start (ABA_OPEN, ABAKWCNT)
    // reads the lines of its unit afresh.
    AbaqusScan() = default;
    // The file on LRU read once: the first pass start reads its lines and
    // every later one walks them again. For the passes of one read over a
    // file that does not change meanwhile; the object's end frees the lines
    // and the unit's hold of the whole file.
    explicit AbaqusScan(int lru);
    ~AbaqusScan();
    AbaqusScan(const AbaqusScan&) = delete;
    AbaqusScan& operator=(const AbaqusScan&) = delete;

    // The bytes of the file, held once and walked by every pass: the file as
    // it is, as the unit holds it whole, where it can, else the lines as the
    // free-format reader gave them (widened). Lines are looked at where they
    // lie; the reader's working copy of a line is made when the line is
    // given to it, in the reader's own buffers, so that holding the file
    // costs no more memory than the file and no table of its lines.
    //
    // A line that the reader skips (blank, "!" first, ")" in column 1) is
    // passed over by the walk but keeps its place in the numbering, so that
    // one step back is one line of the file back, as on the unit itself.
    struct LineStore {
        struct Star {
            std::size_t at = 0;       // the offset of the line in BYTES
            std::int64_t number = 0;  // its line number in the file
        };
        int unit = 0;                 // the unit whose lines the store holds (0: none)
        int held_unit = 0;            // the unit whose lines are held for the read (0: none)
        const char* bytes = nullptr;  // the lines, each ended by a line feed (the last one perhaps not)
        std::size_t size = 0;
        bool as_in_file = false;      // BYTES as in the file: a carriage return before the line end and a
                                      // byte-order mark at the start are no part of a line
        bool as_written = false;      // the lines as the file holds them (not as the reader widened them)
        std::vector<Star> stars;      // the lines the reader gives whose first character is "*", in order
        std::size_t end_at = 0;       // behind the last line the reader gives
        std::int64_t end_number = 0;  // and its line number (0: none)
        int error = 0;                // the reader's status at the line that could not be read (0: the end)
        std::vector<char, fresh::DenseAllocator<char>> own;  // the lines read through the reader, when not read
                                                             // whole

        // Drops the bytes held.
        void release() {
            decltype(own)().swap(own);
            std::vector<Star>().swap(stars);
            bytes = nullptr;
            size = 0;
            as_written = false;
            end_at = 0;
            end_number = 0;
            error = 0;
        }
    };

    // The reader's place in the file and the keyword line found last.
    struct ScanState {
        std::int64_t line = 0;   // line number of the line read last
        std::int64_t place = 0;  // lines of the file passed (read, skipped or stepped back over)
        std::size_t at = 0;      // the offset of line PLACE + 1 in the store's bytes
        bool at_end = false;     // the end of the data met (until the next pass)
        int status = 0;          // the reader's status of the read last
        KeywordLine keyword;
    };

    // The scan routines' own (abaqus_scan.cpp): the rest of the reader hands
    // the object along and never looks inside.
    LineStore store;
    ScanState state;
};

// Starts a pass: rewinds LRU and opens the free-format reader on it with the
// ABAQUS settings (messages to LTO, no echo). Nothing is done when LRU < 1.
// IERR is decremented when the reader cannot be opened.
//
// The passes walk the lines of the file as the reader gives them, held in
// memory by the pass start: the file's bytes as the unit holds them whole
// (unit_hold_whole), where it is a plain file whose lines the unit can read; else the
// lines read through the unit (a line that cannot be read ends them, its
// message written then). In a file held whole, a carriage return alone ends
// a line, as a line feed does (an old Mac line end); carriage returns
// before a line feed end one line with it (CR LF, CR CR LF). The unit
// itself is left at its top.
void ABA_OPEN(AbaqusScan& scan, int lru, int lto, int& ierr);

// The number of lines of the file the passes walk, once a pass start has
// read them (ABA_OPEN, ABAKWCNT) into a SCAN that holds its file; 0 before.
std::int64_t aba_held_lines(const AbaqusScan& scan);

// Number of lines of the file on LRU that begin with KEY (trailing blanks of
// KEY ignored, compared without regard to case; comment lines "**" never
// count). A blank KEY or LRU < 1 gives 0. The file is left at its top; a
// pass starts with ABA_OPEN after it. IERR is decremented when the reader
// cannot be opened (the count is then 0) or a line cannot be read (the count
// so far is returned).
int ABAKWCNT(AbaqusScan& scan, std::string_view key, int lru, int lto, int& ierr);
// The same on a scan of its own that holds nothing (a look at a file
// outside its read, as the format recognition takes).
int ABAKWCNT(std::string_view key, int lru, int lto, int& ierr);

// ---- Keyword lines ----

// Positions the reader on the next keyword line whose first item begins with
// the first N characters of KEY. MODE "Back..." searches backward over at
// most the five lines before the present one, any other MODE forward. On
// success N is unchanged and the line is kept (keyword_line()); the reader
// then stands behind its continuation lines. Not found: N := 0. A read error:
// "  *** Unknown identificator: " and KEY on LTO, IERR decremented.
void ABAGETID(AbaqusScan& scan, std::string_view key, int& n, std::string_view mode, int lru, int lto, int& ierr);

// The search for the next keyword line that means the keyword KEY of the
// format, as its keyword name means it (aba::format_keyword: the name up
// to the first comma, blanks aside, in any case, or a shortening of it):
// "*NODE" and not "*NODE PRINT", "*SHELL SECTION" and not "*SHELL TO SOLID
// COUPLING". False when there is none up to the end of the file.
bool next_keyword(AbaqusScan& scan, std::string_view key, int lru, int lto, int& ierr);
// The same for the next line that means one of KEYS.
bool next_keyword(AbaqusScan& scan, std::span<const std::string_view> keys, int lru, int lto, int& ierr);
// The number of keyword lines of the file on LRU that mean KEY (as
// next_keyword finds them). The reader is opened at the top and left at
// the end: a pass starts with ABA_OPEN after it. IERR decremented on a
// failure (the count is then 0).
int keyword_count(AbaqusScan& scan, std::string_view key, int lru, int lto, int& ierr);

// The keyword line found last.
const KeywordLine& keyword_line(const AbaqusScan& scan);

// VALUE := the value of the parameter PNAME ("NSET=", "TYPE=", "GENE") of the
// keyword line found last, at most 32 characters, upper case; NV := its
// length without trailing blanks, -1 when the line does not carry the
// parameter. An item that begins with PNAME is the hit: its value is the rest
// of the item, or, when the item is PNAME itself, the next item (none: the
// "Unknown identificator" failure and NV = -1).
void ABAGTPAR(const AbaqusScan& scan, std::string_view pname, std::string& value, int& nv, int lru, int lto, int& ierr);

// Whether the keyword line found last carries an item equal to WORD.
bool keyword_has_word(const AbaqusScan& scan, std::string_view word);

// ---- Data lines ----

// Reads the next line as a data line of numbers: VALS := its numbers in
// order (integers as reals; words and empty fields passed over), NVAL := their
// number; NVAL = -1 at the end of the data. A keyword line gives NVAL = 0 and
// its keyword (with its "*", 32 characters) in TEXT; TEXT is blank otherwise.
// A number with a Fortran D exponent (2.D0) is a number. Another text item
// ends the line when no number came before it, else it is reported
// ("  *** Unknown parameter no") and passed over. VALS grows to the
// line's numbers. A read error: the "*** ERROR IN Tolvek_RDLINE" lines.
void Tolvek_RDLINE(AbaqusScan& scan, int& nval, std::vector<double>& vals, std::string& text, int lru, int lto,
                   int& ierr);

// Tolvek_RDLINE for a pass that needs only the first number of a data line
// (an element's label): NVAL and TEXT as Tolvek_RDLINE gives them, FIRST :=
// its VALS(1) when NVAL > 0. A line of integers alone is read here without
// converting the others; any other line by Tolvek_RDLINE, into VALS. Either
// way the next read finds the reader as Tolvek_RDLINE leaves it.
void read_first_number(AbaqusScan& scan, int& nval, double& first, std::vector<double>& vals, std::string& text,
                       int lru, int lto, int& ierr);

// One item of a mixed data line: type 1 integer, 2 real, 3 text; the value
// (0.0 for a text) and the text (upper case, empty for a number).
struct MixedItem {
    static constexpr int kInteger = 1, kReal = 2, kText = 3;
    int type = 0;
    double value = 0.0;
    std::string text;
    bool is_text() const { return type == kText; }
};

// Reads the next line as a data line of mixed items into ITEMS; NITEM their
// number, -1 at the end of the data, 0 for a keyword line (its keyword in
// TEXT). A read error: the "*** ERROR IN Tolvek_RDMIX" lines.
void Tolvek_RDMIX(AbaqusScan& scan, int& nitem, std::vector<MixedItem>& items, std::string& text, int lru, int lto,
                  int& ierr);

// One field of a data line read field by field: a number, an empty field
// (nothing between two commas), or a text (any other item, upper case, as
// written: a name, or something that is no number, such as NAN or 1X0).
struct DataField {
    enum Kind { Number, Empty, Text };
    Kind kind = Number;
    double value = 0.0;
    std::string text;
};

// Reads the next line as a data line of fields, in their order: NF their
// number, -1 at the end of the data, 0 for a keyword line (its keyword in
// TEXT) and for a line without fields. A read error: the "*** ERROR IN
// Tolvek_RDLINE" lines.
void read_fields(AbaqusScan& scan, int& nf, std::vector<DataField>& fields, std::string& text, int lru, int lto,
                 int& ierr);

// Steps the reader back one line, so that the next read gives the line read
// last again.
void aba_step_back(AbaqusScan& scan);

// Steps the reader back to the keyword line found last (before its
// continuation lines), so that the next read or search gives it again.
void aba_back_to_keyword_line(AbaqusScan& scan);

// How the next line of a keyword block's data ends up.
enum class BlockLine {
    Data,      // a data line: NITEM > 0 items in ITEMS
    BlockEnd,  // a keyword line: stepped back, so that it is read next
    FileEnd,   // the end of the data
    Failed,    // a read error (IERR stepped)
};
// Reads the next data line of a block with Tolvek_RDMIX, passing over lines
// without items.
BlockLine next_block_line(AbaqusScan& scan, int& nitem, std::vector<MixedItem>& items, std::string& text, int lru,
                          int lto, int& ierr);

// The line number in the file of the line read last (0 before the first).
std::int64_t aba_line_number(const AbaqusScan& scan);

// The text of line N of the file on LRU as it stands in the file (tabs as
// blanks, trailing blanks removed): from the lines SCAN holds of LRU for
// the read, as written, else read through the unit (which is then left
// somewhere inside: a pass ends after it).
std::string aba_source_line(const AbaqusScan& scan, int lru, std::int64_t n);

// x as an integer when it is a whole number that fits a word (a label, a
// degree of freedom): 11.4 is no label and is never rounded to one; false
// otherwise.
bool whole_word(double x, std::int64_t& out);

// x rounded to the nearest integer, halves away from zero, when it fits a
// word; false otherwise.
bool nint_word(double x, std::int64_t& out);

// ---- Lists ----

// The last N characters of IN without its trailing blanks (all of it when it
// is shorter), left-aligned and blank-filled to N.
std::string ABAGTSTR(std::string_view in, int n);

// N := PTR(ISET+1) - PTR(ISET) and OUT(k) := INDEX(MEMB(PTR(ISET)+k-1)),
// k = 1..N: the members of list ISET of a pointer list mapped through INDEX.
// OUT must hold N words.
void ABAGTSET(std::int64_t iset, ConstIntArray ptr, ConstIntArray memb, ConstIntArray index,
              std::int64_t& n, IntArray out);

// For each row i = 1..N of TAB (LD values per row) with ITYPE(i) = 1:
// IDS(i) := 1000·[a] + [b] when b >= 1, else 1000·[1000·a] + [1000·b], where a
// and b are the row's second and third values and [x] rounds halves away from
// zero. An id that does not fit a word leaves IDS(i) and gives false.
bool ABAGEOID(std::int64_t n, std::int64_t ld, ConstIntArray itype, ConstRealView tab, IntArray ids);

// A pointer list of N lists of one member each: PTR(1) = 1, MEMB(i) = i,
// PTR(i+1) = i + 1.
void ABASETPT(std::int64_t n, IntArray memb, IntArray ptr);

}  // namespace korvane
