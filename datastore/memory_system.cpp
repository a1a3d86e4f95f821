#include "datastore/memory_system.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/main_array_names.h"
#include "datastore/name_code.h"
#include "datastore/page_copy.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

using fmt::A;
using fmt::emit;
using fmt::Field;
using fmt::I;
using fmt::Lit;
using fmt::Slash;
using fmt::X;

// Book-keeping words are 4-byte integers: no word number, length or size
// beyond this fits.
constexpr std::int64_t kWordMax = INT32_MAX;

void count_down(Word& w) {
    if (w > INT32_MIN) --w;
}

// ---- Message layouts ----

constexpr Field kErrHead[] = {Slash(), Slash(), Slash(),
                              Lit(" *** ERROR return from a  K E X  library routine")};
constexpr Field kWarnHead[] = {Slash(), Slash(), Slash(),
                               Lit(" *** WARNING from a  K E X  library routine")};
constexpr Field kLabelLine[] = {X(5), Lit("Detected by a DMS-routine called with label"), I(6)};

constexpr Field kMsg11[] = {X(5), Lit("Array name  "), A(), Lit("  is too long")};
constexpr Field kMsg12[] = {X(5), Lit("Illegal character encountered in array name  "), A()};
constexpr Field kMsg13[] = {X(5), Lit("Illegal \"character number\" ( ="), I(10),
                            Lit(" ) encountered"), Slash(), X(5),
                            Lit("during conversion from numbers to name - corrupt data?")};
constexpr Field kMsg14[] = {X(5), Lit("Subroutine DMSANN is called out of order"), Slash(), X(5),
                            Lit("(or the DMS \"book-keeping-system\" is corrupt)")};
constexpr Field kMsg15[] = {X(5), Lit("The DMS \"book-keeping-system\" exceeds available"), Slash(),
                            X(5), Lit("storage space in work array by "), I(6), Lit(" words")};
constexpr Field kMsgDefine[] = {X(5), Lit("Array  "), A(), Lit("  cannot be defined/redefined")};
constexpr Field kMsg16[] = {X(5), Lit("Implicit numbering is requested, but not specified")};
constexpr Field kMsg17[] = {X(5), Lit("The array name already exists (for array no."), I(5),
                            Lit(")")};
constexpr Field kMsg18[] = {X(5), Lit("Maximum number of data arrays ( ="), I(4),
                            Lit(" ) has alreadybeen defined")};
constexpr Field kMsg19[] = {X(5), Lit("Explicit numbering is requested, but not specified")};
constexpr Field kMsg20[] = {X(5), Lit("The DMS \"book-keeping-system\" is corrupt")};
constexpr Field kMsg21[] = {X(5), Lit("Illegal array number ( ="), I(5), Lit(" ) requested")};
constexpr Field kMsg22[] = {X(5), Lit("Storage allocation/release attempted for a non-"), Slash(),
                            X(5), Lit("existing array ("), A(), Lit(")")};
constexpr Field kMsg23[] = {X(5), Lit("Name requested for an illegal array number (="), I(5),
                            Lit(")")};
constexpr Field kMsg24[] = {X(5), Lit("Pointer requested for an undefined array ("), A(), Lit(")")};
constexpr Field kMsg25[] = {X(5), Lit("Inconsistent (corrupt) DMS-info for array "), A()};
constexpr Field kMsg51[] = {X(5), Lit("Occured for array  "), A()};

constexpr Field kNum1[] = {X(5), Lit("Primary storage requested for an array (no."), I(5), Lit(" )"),
                           Slash(), X(5), Lit("already occupying storage  -  old storage used")};
constexpr Field kNum11[] = {X(5), Lit("Illegal data array number ( ="), I(6), Lit(" ) specified")};
constexpr Field kNum12[] = {X(5), Lit("Illegal number of words per element ( ="), I(4), Lit(" )"),
                            Slash(), X(5), Lit("specified for array number"), I(5)};
constexpr Field kNum13[] = {X(5), Lit("The DMS \"book-keeping-system\" (MCM) is corrupt")};
constexpr Field kNum14[] = {X(5), Lit("Available primary (\"core\") storage (of"), I(8),
                            Lit(" words)"), Slash(), X(5), Lit("exceeded (by"), I(7),
                            Lit(" words) for array number"), I(5)};
constexpr Field kNum16[] = {X(5), Lit("Primary storage address requested for"), Slash(), X(5),
                            Lit("an array ( no."), I(5), Lit(" ) having no storage")};
constexpr Field kNum24[] = {X(5), Lit("Primary storage allocation attempted for"), Slash(), X(5),
                            Lit("an undefined array  (no."), I(5), Lit(" )")};
constexpr Field kNum25[] = {X(5), Lit("Primary storage address requested for"), Slash(), X(5),
                            Lit("an undefined array  (no."), I(5), Lit(" )")};
constexpr Field kNum26[] = {X(5), Lit("Negative dimension specified for array number"), I(5)};
constexpr Field kNum27[] = {X(5), Lit("Negative shrinking (i.e. expansion) attempted"), Slash(), X(5),
                            Lit("for array number"), I(5)};
// Our own: a length that the 4-byte book-keeping cannot hold.
constexpr Field kNum28[] = {X(5), Lit("Dimension too large ( ="), I(20), Lit(" ) specified"),
                            Slash(), X(5), Lit("for array number"), I(5)};
constexpr Field kNum30[] = {X(5), Lit("Attempt to redefine an array ( no."), I(5), Lit(" ) for which"),
                            Slash(), X(5), Lit("primary storage is already reserved")};

constexpr Field kOpenFail[] = {Slash(), Slash(), Slash(), A(), Slash(), X(5),
                               Lit("ILLEGAL PARAMETER(S) : NWIWA, NLA  ="), I(8).times(2)};
constexpr Field kOpenTooLarge[] = {X(5), Lit("NWIWA EXCEEDS THE"), I(11),
                                   Lit(" WORDS THAT 4-BYTE WORD NUMBERS CAN ADDRESS")};
constexpr Field kOpenTooSmall[] = {X(5), Lit("NWIWA EXCEEDS THE"), I(11),
                                   Lit(" WORDS OF THE WORK ARRAY GIVEN")};

constexpr Field kUpdFail[] = {Slash(), X(2), Lit("*** ERROR IN DMSUPD ***"), Slash(), X(2),
                              Lit("  Attempt to update the size of the work array "), Slash(), X(2),
                              Lit("             to an illegal size                "), Slash(), X(2),
                              Lit("  Current size of work array : "), I(9), Slash(), X(2),
                              Lit("  Suggested new size         : "), I(9), Slash(), X(2),
                              Lit("  Used work space            : "), I(9)};

constexpr Field kKpStop[] = {Slash(), Slash(), Slash(),
                             Lit(" *** EXECUTION TERMINATED  (by DMS-function KP)")};
constexpr Field kPtnStop[] = {Slash(), Lit(" *** EXECUTION TERMINATED")};

constexpr std::string_view kBlank48 = "                                                ";
constexpr std::string_view kBlank49 = "                                                 ";
constexpr Field kUseHead[] = {
    X(6), Lit(kBlank48), Slash(),
    X(10), Lit(kBlank49), Slash(),
    X(10), Lit(" ************************************************"), Slash(),
    X(10), Lit(" *                                              *"), Slash(),
    X(10), Lit(" *   * Arrays allocated through KEX/DMS         *"), Slash(),
    X(10), Lit(" *                                              *"), Slash(),
    X(10), Lit(" *             are marked below:                *"), Slash(),
    X(10), Lit(" *                                              *"), Slash(),
    X(10), Lit(" ************************************************"), Slash(),
    X(10), Lit(kBlank49), Slash(),
    X(10), Lit(kBlank49), Slash(),
    Lit(" DMS no.    Used/Free                            "), Slash(),
    Lit(kBlank49)};
constexpr Field kUseLine[] = {I(7), X(5), A(8)};

// ---- The book-keeping ----

// A checked view of the book-keeping of an opened work array. Word numbers
// are 1-based as in the layout: column c entry j is word (c-1)m + j.
template <class W>
struct BookT {
    std::span<W> iw;
    std::int64_t m = 0;

    W& at(std::int64_t k) const { return iw[static_cast<std::size_t>(k - 1)]; }
    W& len(std::int64_t j) const { return at(j); }
    W& wpe(std::int64_t j) const { return at(m + j); }
    W& start(std::int64_t j) const { return at(2 * m + j); }
    W& errcnt() const { return at(3); }
    int lpu() const { return at(4); }
    W& flag() const { return at(5); }
    bool extra() const { return at(9) != 0; }
    W& first_free() const { return at(2 * m + 1); }
    W& size() const { return at(2 * m + 2); }
    W& high_water() const { return at(2 * m + 3); }
    W& table_start() const { return at(2 * m + 5); }
    bool has_table() const { return table_start() != 0; }
    // Word k of the name table.
    W& tword(std::int64_t k) const { return at(table_start() + k - 1); }
    std::span<W> table() const {
        return iw.subspan(static_cast<std::size_t>(table_start() - 1), static_cast<std::size_t>(2 * m));
    }
    bool fold() const { return has_table() && tword(2) == 1; }
    int highest_named() const { return has_table() ? static_cast<int>(tword(3)) : 0; }
    // The last word that storage may use: the recorded size, but never past
    // the words that are really there.
    std::int64_t limit() const {
        return std::min<std::int64_t>(size(), static_cast<std::int64_t>(iw.size()));
    }
    // True when array j's recorded storage lies inside the work array.
    bool extent_ok(std::int64_t j) const {
        const std::int64_t s = start(j);
        const std::int64_t w = wpe(j);
        const std::int64_t l = len(j);
        if (s < 1 || w < 1 || l < 0) return false;
        return s + std::max<std::int64_t>(w * l, 1) - 1 <= static_cast<std::int64_t>(iw.size());
    }
};
using Book = BookT<Word>;
using CBook = BookT<const Word>;

// The book-keeping of iw, when its header is that of an opened work array.
template <class W>
std::optional<BookT<W>> open_book(std::span<W> iw) {
    const auto n = static_cast<std::int64_t>(iw.size());
    if (n < 10) return std::nullopt;
    const std::int64_t m = iw[5];
    if (m <= 10 || iw[0] != 2 * m) return std::nullopt;
    if (iw[8] != 0 && iw[8] != m) return std::nullopt;
    const std::int64_t ncol = iw[8] != 0 ? 5 : 3;
    if (ncol * m + 1 > n) return std::nullopt;
    BookT<W> b{iw, m};
    const std::int64_t t = b.table_start();
    if (t != 0 && (t < 1 || t + 2 * m - 1 > n)) return std::nullopt;
    const std::int64_t f = b.first_free();
    if (f < 1 || f - 1 > n) return std::nullopt;
    return b;
}

// Reports book-keeping that is not that of an opened work array: numbered
// error 13 to the print unit of the header, the error counter decremented.
void report_corrupt(IntArray iw, int label) {
    if (iw.size() >= 4) DMSMSN(13, 0, 0, 0, label, iw[3]);
    if (iw.size() >= 3) count_down(iw[2]);
}

// The book-keeping of an opened work array; otherwise the report above,
// IERR decremented, and nothing.
std::optional<Book> book_or_fail(IntArray iw, int label, int& ierr) {
    auto b = open_book(iw);
    if (!b) {
        report_corrupt(iw, label);
        --ierr;
    }
    return b;
}

// The book-keeping of an opened work array with a name table; otherwise
// name message 14 and nothing.
std::optional<Book> named_book(IntArray iw, int label) {
    auto b = open_book(iw);
    if (b && b->has_table()) return b;
    if (iw.size() >= 4) {
        DMSMSG(14, {}, 0, 0, label, iw[3], iw[2]);
    } else if (iw.size() >= 3) {
        count_down(iw[2]);
    }
    return std::nullopt;
}

// Encodes a name without messages: 0, or name message 11 (too long) or 12
// (empty, or a character outside 33..126).
int encode_name(std::string_view name, bool fold, int& c1, int& c2) {
    if (name.size() > 8) return 11;
    if (name.empty()) return 12;
    char buf[8];
    for (std::size_t k = 0; k < name.size(); ++k) {
        int c = static_cast<unsigned char>(name[k]);
        if (c < 33 || c > 126) return 12;
        if (fold && c >= 'a' && c <= 'z') c -= 'a' - 'A';
        buf[k] = static_cast<char>(c);
    }
    const std::string_view s(buf, name.size());
    c1 = encode_word(s.substr(0, std::min<std::size_t>(s.size(), 4)));
    c2 = s.size() > 4 ? encode_word(s.substr(4)) : 0;
    return 0;
}

// Encodes with the messages of a failure (the encoding message, then 51).
bool encode_or_report(const Book& b, std::string_view name, int label, int& c1, int& c2) {
    const int code = encode_name(name, b.fold(), c1, c2);
    if (code == 0) return true;
    DMSMSG(code, name, 0, 0, label, b.lpu(), b.errcnt());
    DMSMSG(51, name, 0, 0, label, b.lpu(), b.errcnt());
    return false;
}

template <class W>
int lookup(const BookT<W>& b, int c1, int c2) {
    return DMSLOK(b.table(), c1, c2);
}

// Fails a by-number operation: numbered message, counter and status down.
void fail_numbered(const Book& b, int code, std::int64_t i1, std::int64_t i2, std::int64_t i3,
                   int label, int& ierr) {
    DMSMSN(code, i1, i2, i3, label, b.lpu());
    count_down(b.errcnt());
    --ierr;
}

std::int64_t position_of(std::int64_t start, std::int64_t w) { return (start - 1) / w + 1; }

// The first word at or after f whose offset from word 1 is a multiple of w.
std::int64_t aligned(std::int64_t f, std::int64_t w) { return w * ((f - 1 + w - 1) / w) + 1; }

void open_impl(std::string_view title, IntArray iw, std::int64_t nwiwa, std::int64_t nla,
               int ncolopt, int lpu, int& ierr) {
    const std::int64_t m = nla == INT64_MIN ? 0 : (nla < 0 ? -nla : nla);
    const std::int64_t ncol = ncolopt != 0 ? 5 : 3;
    const bool bad_slots = m <= 10 || m > kWordMax;
    const std::int64_t n = bad_slots ? 0 : ncol * m + 1;
    const bool too_large = !bad_slots && nwiwa >= n && nwiwa > kWordMax;
    const bool too_small =
        !bad_slots && !too_large && nwiwa >= n && nwiwa > static_cast<std::int64_t>(iw.size());
    if (bad_slots || nwiwa < n || too_large || too_small) {
        emit(lpu, kOpenFail, title, nwiwa, nla);
        if (too_large) emit(lpu, kOpenTooLarge, kWordMax);
        if (too_small) emit(lpu, kOpenTooSmall, static_cast<std::int64_t>(iw.size()));
        // Nothing is set up, so there is no counter to count down: mark it.
        if (iw.size() >= 3) iw[2] = -1;
        --ierr;
        return;
    }
    const auto clear_words = nla > 0 ? nwiwa : n;
    fresh::clear(iw.first(static_cast<std::size_t>(clear_words)));
    fresh::note_written(iw.data(), n);
    Book b{iw, m};
    b.at(1) = static_cast<Word>(2 * m);
    b.at(2) = static_cast<Word>(n - 1);
    b.at(4) = lpu;
    b.at(5) = nla > 0 ? 0 : 1;
    // Arrays 6..10 are the columns themselves: length m, 1 word per element.
    for (std::int64_t c = 1; c <= ncol; ++c) {
        b.len(5 + c) = static_cast<Word>(m);
        b.wpe(5 + c) = 1;
        b.start(5 + c) = static_cast<Word>((c - 1) * m + 1);
    }
    b.first_free() = static_cast<Word>(n);
    b.size() = static_cast<Word>(nwiwa);
    b.high_water() = static_cast<Word>(n);
}

// Allocation of array j of a checked book; pos := its position.
void allocate(const Book& b, int j, std::int64_t& pos, int label, int& ierr) {
    if (j < 11 || j > b.m) return fail_numbered(b, 11, j, 0, 0, label, ierr);
    const std::int64_t w = b.wpe(j);
    const std::int64_t l = b.len(j);
    const std::int64_t st = b.start(j);
    if (w < 0 || l < 0 || st < 0) return fail_numbered(b, 13, 0, 0, 0, label, ierr);
    if (w == 0) return fail_numbered(b, 24, j, 0, 0, label, ierr);
    if (st > 0) {
        DMSMSN(1, j, 0, 0, label, b.lpu());
        pos = position_of(st, w);
        return;
    }
    const std::int64_t s = aligned(b.first_free(), w);
    const std::int64_t end = l == 0 ? s + 1 : s + w * l;
    const std::int64_t avail = b.limit();
    if (end - 1 > avail) return fail_numbered(b, 14, avail, end - 1 - avail, j, label, ierr);
    b.start(j) = static_cast<Word>(s);
    b.first_free() = static_cast<Word>(end);
    b.high_water() = static_cast<Word>(std::max<std::int64_t>(b.high_water(), end - 1));
    fresh::note_written(b.iw.data() + (s - 1), end - s);
    pos = position_of(s, w);
}

// Position by name, allocating when needed; 0 on failure (messages written).
std::int64_t pointer_by_name(IntArray iw, std::string_view name, int label) {
    auto b = named_book(iw, label);
    if (!b) return 0;
    int c1 = 0;
    int c2 = 0;
    if (!encode_or_report(*b, name, label, c1, c2)) return 0;
    const int k = lookup(*b, c1, c2);
    if (k < 11 || k > b->highest_named() || b->wpe(k) <= 0) {
        DMSMSG(24, name, 0, 0, label, b->lpu(), b->errcnt());
        return 0;
    }
    const std::int64_t w = b->wpe(k);
    const std::int64_t st = b->start(k);
    if (st > 0) {
        if ((st - 1) % w != 0 || !b->extent_ok(k)) {
            DMSMSG(25, name, 0, 0, label, b->lpu(), b->errcnt());
            return 0;
        }
        return position_of(st, w);
    }
    if (st < 0) {
        DMSMSG(25, name, 0, 0, label, b->lpu(), b->errcnt());
        return 0;
    }
    std::int64_t pos = 0;
    int status = 0;
    allocate(*b, k, pos, label, status);
    if (status != 0) {
        DMSMSG(51, name, 0, 0, label, b->lpu(), b->errcnt());
        return 0;
    }
    return pos;
}

int inquire(const CBook& b, int k, int code) {
    switch (code) {
        case 1: return b.len(k);
        case 2: return b.wpe(k);
        case 3: return b.start(k);
        case 4: return b.extra() ? b.at(3 * b.m + k) : 0;
        case 5: return b.extra() ? b.at(4 * b.m + k) : 0;
        default: return 0;
    }
}

}  // namespace

// ---- Opening and control ----

void DMSOPN(IntArray iw, std::int64_t nwiwa, std::int64_t nla, int ncolopt, int lpu, int& ierr) {
    open_impl(" *** ERROR RETURN - K E X LIBRARY ROUTINE DMSOPN ***", iw, nwiwa, nla, ncolopt, lpu,
              ierr);
}

void DMSOPN_32(IntArray iw, std::int64_t nwiwa, std::int64_t nla, int ncolopt, int lpu, int& ierr) {
    open_impl(" *** ERROR RETURN - K E X LIBRARY ROUTINE DMSOPN_32 **", iw, nwiwa, nla, ncolopt,
              lpu, ierr);
}

bool DMSANN(IntArray iw, int numopt, int caseopt, int label) {
    auto ob = open_book(iw);
    if (!ob || ob->has_table() ||
        ob->first_free() > 3 * ob->m + 2 * static_cast<std::int64_t>(ob->at(9)) + 1) {
        if (iw.size() >= 4) {
            DMSMSG(14, {}, 0, 0, label, iw[3], iw[2]);
        } else if (iw.size() >= 3) {
            count_down(iw[2]);
        }
        return false;
    }
    const Book& b = *ob;
    const std::int64_t f = b.first_free();
    const std::int64_t last = f + 2 * b.m - 1;
    if (last > b.limit()) {
        DMSMSG(15, {}, last - b.limit(), 0, label, b.lpu(), b.errcnt());
        return false;
    }
    b.table_start() = static_cast<Word>(f);
    b.first_free() = static_cast<Word>(f + 2 * b.m);
    if (b.flag() == 1) fresh::clear(b.table());
    fresh::note_written(b.table().data(), 2 * b.m);
    b.tword(1) = numopt == 1 ? 11 : 0;
    b.tword(2) = caseopt;
    b.tword(3) = 10;
    b.at(2) = static_cast<Word>(b.at(2) + 2 * b.m);
    return true;
}

int DMSPAR(ConstIntArray iw, int code) {
    const auto b = open_book(iw);
    if (!b) return 0;
    switch (code) {
        case 1: return static_cast<int>(b->m);
        case 2: return b->lpu();
        case 3: return b->flag();
        case 4: return b->first_free();
        case 5: return b->size();
        case 6: return b->high_water();
        case 7: return b->has_table() ? b->tword(1) : 0;
        case 8: return b->has_table() ? b->tword(2) : 0;
        case 9: return b->has_table() ? b->tword(3) : 0;
        default: return 0;
    }
}

void DMSSET(IntArray iw, int value, int code) {
    const auto b = open_book(iw);
    if (!b) return report_corrupt(iw, 0);
    switch (code) {
        case 1: b->errcnt() = value; break;
        case 2: b->at(4) = value; break;
        case 3: b->flag() = value; break;
        case 4: b->high_water() = value; break;
        case 5:
            if (b->has_table()) b->tword(2) = value;
            break;
        default: break;
    }
}

int DMSERR(ConstIntArray iw) { return iw.size() >= 3 ? iw[2] : 0; }

void DMSFLG(IntArray iw, int v) {
    const auto b = open_book(iw);
    if (!b) return report_corrupt(iw, 0);
    b->flag() = v != 0 ? 1 : 0;
}

void DMSSEC(IntArray iw, int v) {
    if (iw.size() >= 3) iw[2] = v;
}

bool DMSUPD(IntArray iw, std::int64_t newsize) {
    const auto b = open_book(iw);
    if (!b) {
        report_corrupt(iw, 0);
        return false;
    }
    const std::int64_t used = static_cast<std::int64_t>(b->first_free()) - 1;
    if (newsize < used || newsize > kWordMax) {
        emit(b->lpu(), kUpdFail, static_cast<std::int64_t>(b->size()), newsize, used);
        count_down(b->errcnt());
        return false;
    }
    b->size() = static_cast<Word>(newsize);
    b->high_water() = static_cast<Word>(used);
    return true;
}

namespace {
// Word number of element j of array k, or 0 (with the message) when there is
// no such word.
std::int64_t element_word(const Book& b, int k, std::int64_t j) {
    int status = 0;
    if (k < 6 || k > b.m) {
        fail_numbered(b, 11, k, 0, 0, 0, status);
        return 0;
    }
    const std::int64_t word = static_cast<std::int64_t>(b.start(k)) + j - 1;
    if (b.start(k) < 1 || word < 1 || word > static_cast<std::int64_t>(b.iw.size())) {
        fail_numbered(b, 13, 0, 0, 0, 0, status);
        return 0;
    }
    return word;
}
}  // namespace

int DMSCOL(IntArray iw, int k, std::int64_t j) {
    const auto b = open_book(iw);
    if (!b) {
        report_corrupt(iw, 0);
        return 0;
    }
    const std::int64_t word = element_word(*b, k, j);
    return word > 0 ? b->at(word) : 0;
}

void DMSCLP(IntArray iw, int k, std::int64_t j, int value) {
    const auto b = open_book(iw);
    if (!b) return report_corrupt(iw, 0);
    const std::int64_t word = element_word(*b, k, j);
    if (word <= 0) return;
    fresh::note_written(&b->at(word), 1);
    b->at(word) = value;
}

namespace {

// The releases. A batch (pending not null) updates the book-keeping at once
// but leaves the data of the arrays it moves where they are, recording for
// each moved array the word its data still start at; settle() then moves
// each such array once, to its final place.
using Pending = std::vector<std::pair<int, std::int64_t>>;

// Free space of a run's own work array left behind by a release that moved
// arrays down, words [from, to): its whole pages are given back to the
// system, which then reads them as zeros again without memory behind them
// (private memory of the process, see WorkArray), so the arrays' old places
// do not stay resident beside their new ones. The stretch holds only stale
// copies of arrays that moved: free space, whose words are whatever lay
// there (a first booking clears them; a re-booking takes what lies there,
// which is no array's data either way), so zeros in their place change no
// result. Only for a book over the whole registered block (a book inside an
// array of another is left alone) and only for stretches of MIN_BYTES or
// more: smaller ones are soon booked again, and bringing their pages back
// would cost more than keeping them.
void give_back(IntArray iw, std::int64_t from, std::int64_t to, std::uintptr_t min_bytes) {
    if (from < 1 || to <= from || to - 1 > static_cast<std::int64_t>(iw.size())) return;
    const std::int64_t extent = fresh::written_extent(iw.data());
    if (extent < 0 || fresh::written_end(iw.data()) - extent != iw.data()) return;
    // On failure the words stay as they are: still free space.
    fresh::give_back(iw.subspan(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from)),
                     min_bytes);
}
constexpr std::uintptr_t kGiveBackFrom = std::uintptr_t{16} << 20;
// A move that gives back the source words behind it does so after each
// stretch of this many words.
constexpr std::int64_t kGiveEvery = std::int64_t{1} << 20;

// Moves n words from word `from` down to word `to` (to < from, the stretches
// may overlap), as memmove does, leaving pages of zeros alone (copy_pages).
// Source words at or above word FREE_FROM (0: none) are free space once
// moved (nothing moves onto them later): their pages are given back as the
// move goes, so that the stretch is not resident twice.
void move_down(IntArray iw, std::int64_t to, std::int64_t from, std::int64_t n, std::int64_t free_from = 0) {
    Word* const dst = iw.data() + (to - 1);
    const Word* const src = iw.data() + (from - 1);
    // Source words [from, from + given) are given back, or not to be.
    std::int64_t given = free_from > 0 ? std::clamp<std::int64_t>(free_from - from, 0, n) : n;
    if (given >= n) return copy_pages(src, dst, n);
    // Moved a stretch at a time, the source words left behind given back
    // after each (the target lies below the source: no later stretch moves
    // onto them).
    for (std::int64_t k = 0; k < n; k += kGiveEvery) {
        const std::int64_t end = std::min(n, k + kGiveEvery);
        copy_pages(src + k, dst + k, end - k);
        if (end > given && (end - given >= kGiveEvery || end == n)) {
            give_back(iw, from + given, from + end, 0);
            given = end;
        }
    }
}

// The moves of a batch whose old places the batch gives back whole once
// the moves are done (the stretch from the new end to the old one comes to
// kGiveBackFrom or more): the source words left behind are given back as
// the moves go, but only up to a boundary of large pages (2 MiB), from the
// new end on. Source words given back a few at a time at the ends of each
// array's old place split the large pages under them, one split at each
// end, which costs more than the copy of a small array; the words short of
// a boundary go back with the rest at the end, so that what the batch
// leaves behind is the same. GIVEN: the first word not given back yet.
void move_down_giving(IntArray iw, std::int64_t to, std::int64_t from, std::int64_t n, std::int64_t& given) {
    constexpr auto kLargePageWords = static_cast<std::int64_t>(fresh::kLargePage / sizeof(Word));
    const auto into_page = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(iw.data()) %
                                                     fresh::kLargePage / sizeof(Word));
    for (std::int64_t k = 0; k < n; k += kGiveEvery) {
        const std::int64_t end = std::min(n, k + kGiveEvery);
        copy_pages(iw.data() + (from - 1) + k, iw.data() + (to - 1) + k, end - k);
        // The last word before a large page boundary at or below word from + end.
        const std::int64_t offset = from + end - 1 + into_page;
        const std::int64_t upto = offset - offset % kLargePageWords - into_page + 1;
        if (upto - given >= kLargePageWords) {
            give_back(iw, given, upto, 0);
            given = upto;
        }
    }
}

void settle(IntArray iw, Pending& pending) {
    if (pending.empty()) return;
    const auto b = open_book(iw);
    if (b) {
        // The end of the data the moves leave behind; from the new first
        // free word on, nothing is moved onto a place once it is left.
        std::int64_t old_end = 0;
        for (const auto& [e, from] : pending)
            old_end = std::max(old_end, from + static_cast<std::int64_t>(b->wpe(e)) * b->len(e));
        const std::int64_t free_from = b->first_free();
        // Every array moves down and keeps its order, so taken by their new
        // places from the bottom up no move overwrites data still to move.
        std::sort(pending.begin(), pending.end(),
                  [&](const auto& x, const auto& y) { return b->start(x.first) < b->start(y.first); });
        // The whole pages of the stretch come to kGiveBackFrom or more
        // wherever its two ends fall in their pages.
        const bool whole = (old_end - free_from) * static_cast<std::int64_t>(sizeof(Word)) >=
                           static_cast<std::int64_t>(kGiveBackFrom) + 8192;
        std::int64_t given = free_from;
        for (const auto& [e, from] : pending) {
            const std::int64_t to = b->start(e);
            if (to <= 0 || to == from || !b->extent_ok(e)) continue;  // released since, or unmoved
            const std::int64_t n = static_cast<std::int64_t>(b->wpe(e)) * b->len(e);
            if (whole) {
                move_down_giving(iw, to, from, n, given);
            } else {
                move_down(iw, to, from, n, free_from);
            }
        }
        give_back(iw, free_from, old_end, kGiveBackFrom);
    }
    pending.clear();
}

void shrink(IntArray iw, int j, std::int64_t newlen, int label, int& ierr, Pending* pending) {
    const auto ob = book_or_fail(iw, label, ierr);
    if (!ob) return;
    const Book& b = *ob;
    if (j < 11 || j > b.m) return fail_numbered(b, 11, j, 0, 0, label, ierr);
    if (newlen < 0) return fail_numbered(b, 26, j, 0, 0, label, ierr);
    const std::int64_t old_len = b.len(j);
    if (newlen > old_len) return fail_numbered(b, 27, j, 0, 0, label, ierr);
    if (newlen == old_len) return;
    if (b.start(j) == 0) {
        b.len(j) = static_cast<Word>(newlen);
        return;
    }
    if (!b.extent_ok(j)) return fail_numbered(b, 13, 0, 0, 0, label, ierr);
    // Free space kept zero is cleared below: the data must be in place.
    if (pending != nullptr && b.flag() == 0) {
        settle(iw, *pending);
        pending = nullptr;
    }
    std::int64_t end = b.start(j) + static_cast<std::int64_t>(b.wpe(j)) * newlen;

    int jmax = 0;
    for (int k = static_cast<int>(b.m); k >= 11; --k) {
        if (b.wpe(k) > 0) {
            jmax = k;
            break;
        }
    }
    if (jmax == 0) return fail_numbered(b, 13, 0, 0, 0, label, ierr);

    // The arrays above the end, in the order of their start words (ties in
    // number order): each slides down in turn, as a repeated search for the
    // lowest start word above the moving end would take them.
    std::vector<int> above;
    for (int k = 11; k <= jmax; ++k) {
        if (b.start(k) > end) above.push_back(k);
    }
    std::stable_sort(above.begin(), above.end(),
                     [&](int x, int y) { return b.start(x) < b.start(y); });
    bool stopped = false;
    std::int64_t moved_end = 0;  // the end of the old places of the arrays moved here
    for (const int e : above) {
        const std::int64_t g = b.start(e);
        if (g <= end) continue;
        const std::int64_t we = b.wpe(e);
        if (we <= 0 || !b.extent_ok(e)) return fail_numbered(b, 13, 0, 0, 0, label, ierr);
        const std::int64_t l = aligned(end, we);
        if (l == g) {
            stopped = true;
            break;
        }
        if (l > g) return fail_numbered(b, 13, 0, 0, 0, label, ierr);
        const std::int64_t nwords = we * b.len(e);
        if (pending != nullptr) {
            // Its data stay where they first were until the batch settles.
            const bool known = std::any_of(pending->begin(), pending->end(),
                                           [&](const auto& p) { return p.first == e; });
            if (!known) pending->emplace_back(e, g);
        } else {
            move_down(iw, l, g, nwords);
            moved_end = g + nwords;
        }
        b.start(e) = static_cast<Word>(l);
        end = l + nwords;
    }
    if (!stopped) {
        const std::int64_t f = b.first_free();
        // Only the old places of arrays moved now (a batch gives back when
        // it settles): the words of an array released with nothing above
        // it stay as they were.
        if (moved_end > end) give_back(iw, end, moved_end, kGiveBackFrom);
        if (b.flag() == 0 && f > end) fresh::clear(iw.subspan(static_cast<std::size_t>(end - 1),
                                                              static_cast<std::size_t>(f - end)));
        b.first_free() = static_cast<Word>(end);
    }
    b.len(j) = static_cast<Word>(newlen);
}

void release_number(IntArray iw, int j, int label, int& ierr, Pending* pending) {
    const auto b = book_or_fail(iw, label, ierr);
    if (!b) return;
    if (j < 11 || j > b->m) return fail_numbered(*b, 11, j, 0, 0, label, ierr);
    const Word keep = b->len(j);
    int status = 0;
    shrink(iw, j, 0, label, status, pending);
    if (status != 0) {
        ierr += status;
        return;
    }
    b->len(j) = keep;
    b->start(j) = 0;
}

bool release_name(IntArray iw, std::string_view name, int label, Pending* pending) {
    const auto b = named_book(iw, label);
    if (!b) return false;
    int c1 = 0;
    int c2 = 0;
    if (!encode_or_report(*b, name, label, c1, c2)) return false;
    const int k = lookup(*b, c1, c2);
    if (k <= 10) {
        DMSMSG(22, name, 0, 0, label, b->lpu(), b->errcnt());
        return false;
    }
    int status = 0;
    release_number(iw, k, label, status, pending);
    if (status != 0) {
        DMSMSG(51, name, 0, 0, label, b->lpu(), b->errcnt());
        return false;
    }
    return true;
}

}  // namespace

// ---- By name ----

bool DMSENC(IntArray iw, std::string_view name, int label, int& c1, int& c2) {
    const auto b = named_book(iw, label);
    if (!b) return false;
    const int code = encode_name(name, b->fold(), c1, c2);
    if (code == 0) return true;
    DMSMSG(code, name, 0, 0, label, b->lpu(), b->errcnt());
    return false;
}

bool DMSDFN(IntArray iw, std::string_view name, int j, std::int64_t len, int wpe, int label) {
    const auto ob = named_book(iw, label);
    if (!ob) return false;
    const Book& b = *ob;
    int c1 = 0;
    int c2 = 0;
    if (!encode_or_report(b, name, label, c1, c2)) return false;
    const int lpu = b.lpu();
    auto refuse = [&](int code, std::int64_t value) {
        DMSMSG(code, name, value, 0, label, lpu, b.errcnt());
        return false;
    };
    auto store = [&](int k) {
        b.tword(2 * k - 1) = c1;
        b.tword(2 * k) = c2;
    };
    if (j == 0) {
        const std::int64_t k = b.tword(1);
        if (k <= 10) return refuse(16, 0);
        if (k > b.m) return refuse(18, b.m);
        const int known = lookup(b, c1, c2);
        if (known != 0) return refuse(17, known);
        int status = 0;
        DMSDEF(iw, static_cast<int>(k), len, wpe, label, status);
        if (status != 0) return false;
        store(static_cast<int>(k));
        b.tword(3) = static_cast<Word>(k);
        b.tword(1) = static_cast<Word>(k + 1);
        return true;
    }
    if (j < 11 || j > b.m) return refuse(21, j);
    const int known = lookup(b, c1, c2);
    int status = 0;
    if (b.wpe(j) >= 1) {
        if (known != 0 && known != j) return refuse(17, known);
    } else if (b.wpe(j) < 0) {
        return refuse(20, 0);
    } else {
        if (b.tword(1) != 0) return refuse(19, 0);
        if (known != 0) return refuse(17, known);
    }
    DMSDEF(iw, j, len, wpe, label, status);
    if (status != 0) {
        DMSMSG(51, name, 0, 0, label, lpu, b.errcnt());
        return false;
    }
    store(j);
    b.tword(3) = std::max(b.tword(3), static_cast<Word>(j));
    return true;
}

std::int64_t DMSPNT(IntArray iw, std::string_view name, int label) {
    return pointer_by_name(iw, name, label);
}

std::int64_t KP(IntArray iw, std::string_view name) {
    const std::int64_t pos = pointer_by_name(iw, name, 0);
    if (pos > 0) return pos;
    if (iw.size() >= 4) emit(iw[3], kKpStop);
    throw RunStop{1};
}

int DMSINQ(ConstIntArray iw, std::string_view name, int code) {
    const auto b = open_book(iw);
    if (!b || !b->has_table()) return -1;
    int c1 = 0;
    int c2 = 0;
    if (encode_name(name, b->fold(), c1, c2) != 0) return -1;
    const int k = lookup(*b, c1, c2);
    if (k == 0) return -1;
    return inquire(*b, k, code);
}

int DMSNUM(IntArray iw, std::string_view name, int label) {
    const auto b = named_book(iw, label);
    if (!b) return 0;
    int c1 = 0;
    int c2 = 0;
    if (!encode_or_report(*b, name, label, c1, c2)) return 0;
    return lookup(*b, c1, c2);
}

int DMSNMO(IntArray iw) {
    const auto b = open_book(iw);
    if (!b) {
        report_corrupt(iw, 0);
        return 0;
    }
    const int base = b->extra() ? 10 : 0;
    if (!b->has_table()) return base + 3;
    return base + (b->tword(1) != 0 ? 1 : 2);
}

bool DMSREL(IntArray iw, std::string_view name, int label) {
    return release_name(iw, name, label, nullptr);
}

bool DMSNAM(IntArray iw, int j, int label, std::string& name, int& nchar) {
    name.assign(8, ' ');
    nchar = 0;
    const auto b = named_book(iw, label);
    if (!b) return false;
    if (j <= 10 || j > b->m) {
        DMSMSG(23, {}, j, 0, label, b->lpu(), b->errcnt());
        return false;
    }
    if (!DMSDEC(iw, b->tword(2 * j - 1), b->tword(2 * j), label, name, nchar)) {
        DMSMSG(51, std::string_view(name).substr(0, static_cast<std::size_t>(nchar)), 0, 0, label,
               b->lpu(), b->errcnt());
        return false;
    }
    return true;
}

bool DMSDEC(IntArray iw, int c1, int c2, int label, std::string& name, int& nchar) {
    name.assign(8, ' ');
    nchar = 0;
    for (const int code : {c1, c2}) {
        for (int div = 1000000; div >= 1; div /= 100) {
            // A negative word, or one above 99999999, holds no name: report
            // the word itself as the illegal value.
            const int pair = (code < 0 || code > 99999999) ? code : (code / div) % 100;
            if (pair == 0) return true;
            if (pair < 3 || pair > 96) {
                if (iw.size() >= 4) {
                    DMSMSG(13, {}, pair, 0, label, iw[3], iw[2]);
                } else if (iw.size() >= 3) {
                    count_down(iw[2]);
                }
                return false;
            }
            name[static_cast<std::size_t>(nchar++)] = static_cast<char>(pair + 30);
        }
    }
    return true;
}

// ---- By number ----

void DMSDEF(IntArray iw, int j, std::int64_t len, int wpe, int label, int& ierr) {
    const auto b = book_or_fail(iw, label, ierr);
    if (!b) return;
    if (j < 11 || j > b->m) return fail_numbered(*b, 11, j, 0, 0, label, ierr);
    if (wpe < 1 || wpe > 10) return fail_numbered(*b, 12, wpe, j, 0, label, ierr);
    if (len < 0) return fail_numbered(*b, 26, j, 0, 0, label, ierr);
    if (len > kWordMax) return fail_numbered(*b, 28, len, j, 0, label, ierr);
    if (b->start(j) != 0) return fail_numbered(*b, 30, j, 0, 0, label, ierr);
    b->len(j) = static_cast<Word>(len);
    b->wpe(j) = wpe;
}

void DMSALO(IntArray iw, int j, std::int64_t& pos, int label, int& ierr) {
    const auto b = book_or_fail(iw, label, ierr);
    if (!b) return;
    allocate(*b, j, pos, label, ierr);
}

void DMSPNN(IntArray iw, int j, std::int64_t& pos, int label, int& ierr) {
    const auto b = book_or_fail(iw, label, ierr);
    if (!b) return;
    if (j < 6 || j > b->m) return fail_numbered(*b, 11, j, 0, 0, label, ierr);
    const std::int64_t st = b->start(j);
    const std::int64_t w = b->wpe(j);
    if (st < 0 || w < 0) return fail_numbered(*b, 13, 0, 0, 0, label, ierr);
    if (w == 0) return fail_numbered(*b, 25, j, 0, 0, label, ierr);
    if (st == 0) return fail_numbered(*b, 16, j, 0, 0, label, ierr);
    if ((st - 1) % w != 0 || !b->extent_ok(j)) return fail_numbered(*b, 13, 0, 0, 0, label, ierr);
    pos = position_of(st, w);
}

std::int64_t DMSPTN(IntArray iw, int j) {
    constexpr int kLabel = 999;
    const auto b = open_book(iw);
    int status = 0;
    std::int64_t pos = 0;
    if (!b) {
        report_corrupt(iw, kLabel);
    } else if (j < 6 || j > b->m) {
        fail_numbered(*b, 11, j, 0, 0, kLabel, status);
    } else {
        const std::int64_t st = b->start(j);
        const std::int64_t w = b->wpe(j);
        if (st < 0 || w < 0) {
            fail_numbered(*b, 13, 0, 0, 0, kLabel, status);
        } else if (w == 0) {
            fail_numbered(*b, 25, j, 0, 0, kLabel, status);
        } else if (st == 0) {
            allocate(*b, j, pos, kLabel, status);
            if (status == 0) return pos;
        } else if ((st - 1) % w != 0 || !b->extent_ok(j)) {
            fail_numbered(*b, 13, 0, 0, 0, kLabel, status);
        } else {
            return position_of(st, w);
        }
    }
    if (iw.size() >= 4) emit(iw[3], kPtnStop);
    throw RunStop{1};
}

int DMSINN(ConstIntArray iw, int j, int code) {
    const auto b = open_book(iw);
    if (!b || j < 11 || j > b->m) return -1;
    return inquire(*b, j, code);
}

void DMSRLN(IntArray iw, int j, int label, int& ierr) { release_number(iw, j, label, ierr, nullptr); }

void DMSSHR(IntArray iw, int j, std::int64_t newlen, int label, int& ierr) {
    shrink(iw, j, newlen, label, ierr, nullptr);
}

ReleaseBatch::~ReleaseBatch() { finish(); }

bool ReleaseBatch::release(std::string_view name, int label) {
    return release_name(iw_, name, label, &sources_);
}

bool ReleaseBatch::settled(int j) const {
    return std::none_of(sources_.begin(), sources_.end(), [&](const auto& s) { return s.first == j; });
}

void ReleaseBatch::finish() { settle(iw_, sources_); }

int DMSLOK(ConstIntArray table, int c1, int c2) {
    if (table.size() < 3) return 0;
    const std::int64_t hi =
        std::min<std::int64_t>(table[2], static_cast<std::int64_t>(table.size() / 2));
    auto matches = [&](std::int64_t j) {
        return table[static_cast<std::size_t>(2 * j - 2)] == c1 &&
               table[static_cast<std::size_t>(2 * j - 1)] == c2;
    };
    // With explicit numbering a name of the fixed list sits at its slot when
    // the table was set up from that list; names are unique, so a hit there
    // is what the scan below would find.
    if (table[0] == 0) {
        const int slot = main_array_slot(c1, c2);
        if (slot >= 11 && slot <= hi && matches(slot)) return slot;
    }
    for (std::int64_t j = 11; j <= hi; ++j) {
        if (matches(j)) return static_cast<int>(j);
    }
    return 0;
}

// ---- Printing ----

void DMSUSE(IntArray iw, int lpu, int& ierr) {
    const auto b = book_or_fail(iw, 0, ierr);
    if (!b) return;
    if (b->m <= 0) return;
    emit(lpu, kUseHead);
    for (std::int64_t j = 11; j <= b->m; ++j) {
        const Word w = b->wpe(j);
        if (w < 0) {
            count_down(b->errcnt());
            fail(lpu, "DMSUSE", ierr);
            return;
        }
        emit(lpu, kUseLine, j, w > 0 ? "'*USED*'" : "'      '");
    }
}

void DMSMSG(int code, std::string_view name, std::int64_t i1, std::int64_t i2, int label, int lpu,
            Word& errcnt) {
    (void)i2;
    if (code < 50) count_down(errcnt);
    if (lpu <= 0) return;
    if (code == 51) {
        emit(lpu, kMsg51, name);
        return;
    }
    if (code < 11 || code > 49) return;
    emit(lpu, kErrHead);
    switch (code) {
        case 11: emit(lpu, kMsg11, name); break;
        case 12: emit(lpu, kMsg12, name); break;
        case 13: emit(lpu, kMsg13, i1); break;
        case 14: emit(lpu, kMsg14); break;
        case 15: emit(lpu, kMsg15, i1); break;
        case 16: emit(lpu, kMsgDefine, name); emit(lpu, kMsg16); break;
        case 17: emit(lpu, kMsgDefine, name); emit(lpu, kMsg17, i1); break;
        case 18: emit(lpu, kMsgDefine, name); emit(lpu, kMsg18, i1); break;
        case 19: emit(lpu, kMsgDefine, name); emit(lpu, kMsg19); break;
        case 20: emit(lpu, kMsgDefine, name); emit(lpu, kMsg20); break;
        case 21: emit(lpu, kMsgDefine, name); emit(lpu, kMsg21, i1); break;
        case 22: emit(lpu, kMsg22, name); break;
        case 23: emit(lpu, kMsg23, i1); break;
        case 24: emit(lpu, kMsg24, name); break;
        case 25: emit(lpu, kMsg25, name); break;
        default: break;
    }
    emit(lpu, kLabelLine, label);
}

void DMSMSN(int code, std::int64_t i1, std::int64_t i2, std::int64_t i3, int label, int lpu) {
    if (lpu <= 0) return;
    emit(lpu, code <= 10 ? std::span<const Field>(kWarnHead) : std::span<const Field>(kErrHead));
    switch (code) {
        case 1: emit(lpu, kNum1, i1); break;
        case 11: emit(lpu, kNum11, i1); break;
        case 12: emit(lpu, kNum12, i1, i2); break;
        case 13: emit(lpu, kNum13); break;
        case 14: emit(lpu, kNum14, i1, i2, i3); break;
        case 16: emit(lpu, kNum16, i1); break;
        case 24: emit(lpu, kNum24, i1); break;
        case 25: emit(lpu, kNum25, i1); break;
        case 26: emit(lpu, kNum26, i1); break;
        case 27: emit(lpu, kNum27, i1); break;
        case 28: emit(lpu, kNum28, i1, i2); break;
        case 30: emit(lpu, kNum30, i1); break;
        default: break;
    }
    if (label != 0) emit(lpu, kLabelLine, label);
}

}  // namespace korvane
