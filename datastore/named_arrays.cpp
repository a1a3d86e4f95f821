/*
 * Manages named arrays that live inside an integer work array. The memory system (the DMS calls)
 * resolves a name to a number, a 1-based start word, an element width and a length. On top of it
 * sits a directory of three arrays booked in the same work array, which records type, class,
 * sequence numbers, position and name codes under the same array number. The directory has to be
 * set up once after the work array is opened; booking, look-up, release and copying then go
 * through both layers and fail when the two disagree. Errors are reported on unit lpu and by
 * lowering the caller's ierr.
 */
#include "datastore/named_arrays.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "datastore/fortran_format.h"
#include "datastore/memory_system.h"
#include "datastore/message_output.h"
#include "datastore/model_access.h"
#include "datastore/name_code.h"
#include "datastore/page_copy.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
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

constexpr Field kReleased[] = {Slash(), X(2), Lit("*** Array is released   : "), A(), Slash(),
                               Slash()};
constexpr Field kNotAllocated[] = {Slash(), X(2), Lit("*** Array not allocated : "), A(), Slash(),
                                   Slash()};
constexpr Field kIllegalRelease[] = {X(6), Lit("Illegal release message for array :"), A(),
                                     Slash()};
constexpr Field kIllegalRaf[] = {X(6), Lit("Illegal raf - number for array :"), A(), Slash()};
// Takes two texts in this order: the type that was not recognised, then the routine that gives up.
constexpr Field kUnknownType[] = {X(6), Lit("UNKNOWN ARRAY-TYPE:"), A(), Slash(), X(6),
                                  Lit("LEAVING "), A(), Slash(), Slash(), Slash()};
constexpr Field kUnknownClass[] = {X(6), Lit("UNKNOWN STORE-INFO:"), A(), Slash(), X(6),
                                   Lit("LEAVING "), A(), Slash(), Slash(), Slash()};
// The two I(8) fields take the required count first and the available count second.
constexpr Field kTooFewNumbers[] = {Slash(), X(6), Lit("DMS initiated with too few array_numbers "),
                                    Slash(), X(6), Lit("Required : "), I(8), Slash(), X(6),
                                    Lit("Available: "), I(8)};
constexpr Field kArCatHead[] = {Slash(), X(2), Lit("*** ERROR IN ArCat During Processing of : "),
                                A()};
constexpr Field kArCatWpe[] = {Slash(), X(2),
                               Lit("*** Number of Words per element are different *** ")};
constexpr Field kArCatNoMark[] = {Slash(), X(2),
                                  Lit("*** End Of Array mark not found               *** ")};
constexpr Field kArCatNoSpace[] = {Slash(), X(2),
                                   Lit("*** Insufficient Space left in Master array   *** ")};

// ---- Types and classes ----

struct TypeInfo {
    std::string_view text;
    int code;
    int wpe;
    // Tells RE from DP, which share code 3 and two words per element.
    int refl;
};
// The codes are stored in KEYRAF and turned back into text by type_text, so the two must be
// changed together. RE and DP differ in refl alone; RE, DP and I8 all take two words per element.
constexpr TypeInfo kTypes[] = {
    {"IN", 1, 1, 0}, {"SP", 2, 1, 0}, {"RE", 3, 2, 1}, {"DP", 3, 2, 0}, {"I8", 4, 2, 0}};

struct ClassInfo {
    std::string_view text;
    // Stored in word 4 of a directory entry. Code 0 means the array takes no part in the sequence
    // counters or keys.
    int code;
    bool structure;  // raises counter 1
    bool result;     // counter 2
    bool restart;    // counter 3
};
// Two spellings may share a code: S+RS and RS+S are both 4, S+PO and PO+S both 5, SKIP and SCRA
// both 0. Code that works from the stored number cannot tell such a pair apart. The three flags
// choose which of the first three words of NUMRAF ARBOOK raises at a first booking.
constexpr ClassInfo kClasses[] = {
    {"STRU", 1, true, false, false},  {"REST", 2, false, false, true},
    {"POST", 3, false, true, false},  {"S+RS", 4, true, false, true},
    {"RS+S", 4, true, false, true},   {"S+PO", 5, true, true, false},
    {"PO+S", 5, true, true, false},   {"CTRL", 11, true, false, false},
    {"GLOB", 13, true, false, false}, {"EXCL", 50, true, false, false},
    {"-AR-", 51, true, false, false}, {"SKIP", 0, false, false, false},
    {"SCRA", 0, false, false, false}};

std::string_view trim_right(std::string_view s) {
    return s.substr(0, static_cast<std::size_t>(LENCHR(s)));
}

// Compares without trailing blanks but with case, so "DP  " is found and "dp" is not. Returns null
// for an unknown type; the pointer is into a constant table and stays valid.
const TypeInfo* find_type(std::string_view type) {
    const std::string_view t = trim_right(type);
    for (const TypeInfo& ti : kTypes)
        if (ti.text == t) return &ti;
    return nullptr;
}

const ClassInfo* find_class(std::string_view cls) {
    const std::string_view c = trim_right(cls);
    for (const ClassInfo& ci : kClasses)
        if (ci.text == c) return &ci;
    return nullptr;
}

// Reverse of kClasses with one spelling for a code: an array booked as RS+S reads back as S+RS,
// and one booked as SCRA reads back as SKIP.
std::string_view class_text(int code) {
    switch (code) {
        case 0: return "SKIP";
        case 1: return "STRU";
        case 11: return "CTRL";
        case 13: return "GLOB";
        case 2: return "REST";
        case 3: return "POST";
        case 4: return "S+RS";
        case 5: return "S+PO";
        case 50: return "EXCL";
        case 51: return "-AR-";
        default: return "????";
    }
}

std::string_view type_text(int code, int refl) {
    switch (code) {
        case 1: return "IN";
        case 2: return "SP";
        // Code 3 alone is ambiguous, so the refl word of the entry decides.
        case 3: return refl == 1 ? "RE" : "DP";
        case 4: return "I8";
        default: return "??";
    }
}

// ---- The directory ----

// Entry j of a KEYRAF of entry width w, when it lies inside the array.
template <class W>
std::optional<std::span<W>> entry_of(std::span<W> keyraf, std::int64_t j, std::int64_t w) {
    // Ten words is the least width because the entry writers use index 9. With w = 10, entry 3
    // covers indices 20 to 29 and needs an array of at least 30 words; j * w is formed in 64 bits.
    if (j < 1 || w < 10 || j * w > static_cast<std::int64_t>(keyraf.size())) return std::nullopt;
    return keyraf.subspan(static_cast<std::size_t>((j - 1) * w), static_cast<std::size_t>(w));
}

// Views of the three directory arrays. The spans point into the work array, so writes through them
// change the directory itself, and they go stale if the memory system moves those arrays.
template <class W>
struct DirT {
    std::span<W> numraf;
    std::span<W> keyraf;
    std::span<W> iarrnm;

    // Entry width and entry count are read from NUMRAF on each call, in the places where ARINIT
    // stores them.
    std::int64_t width() const { return numraf[6]; }
    std::int64_t nt() const { return numraf[7]; }
    std::optional<std::span<W>> entry(std::int64_t j) const {
        if (j > nt()) return std::nullopt;
        return entry_of(keyraf, j, width());
    }
    bool has_pair(std::int64_t j) const {
        // IARRNM holds two words for an array number: number j uses indices 2j-2 and 2j-1, so
        // number 11 uses 20 and 21.
        return j >= 1 && j <= nt() && 2 * j <= static_cast<std::int64_t>(iarrnm.size());
    }
};
using Dir = DirT<Word>;

// A directory array: a booked 1-word array lying inside the work array.
template <class W>
std::optional<std::span<W>> dir_array(std::span<W> iw, std::string_view name) {
    // DMSINQ answers item 3 with the start word, item 2 with the words per element and item 1 with
    // the length.
    const std::int64_t st = DMSINQ(iw, name, 3);
    const std::int64_t w = DMSINQ(iw, name, 2);
    const std::int64_t l = DMSINQ(iw, name, 1);
    // Start words are 1-based: an array of 20 words starting at 81 ends at word 100 and just fits
    // a work array of 100.
    if (st < 1 || w != 1 || l < 0 || st + l - 1 > static_cast<std::int64_t>(iw.size()))
        return std::nullopt;
    return iw.subspan(static_cast<std::size_t>(st - 1), static_cast<std::size_t>(l));
}

template <class W>
std::optional<DirT<W>> directory(std::span<W> iw) {
    const auto numraf = dir_array(iw, "NUMRAF");
    const auto keyraf = dir_array(iw, "KEYRAF");
    const auto iarrnm = dir_array(iw, "IARRNM");
    // NUMRAF must have the 20 words that ARINIT books, so the fixed indices used on a directory's
    // numraf stay in range.
    if (!numraf || !keyraf || !iarrnm || numraf->size() < 20) return std::nullopt;
    DirT<W> d{*numraf, *keyraf, *iarrnm};
    // A narrower entry or a negative count means ARINIT has not filled NUMRAF, or its words were
    // overwritten.
    if (d.width() < 10 || d.nt() < 0) return std::nullopt;
    return d;
}

// Storage of an array: start word, words per element and length, from the
// memory system; valid only when the array has storage inside the work array.
struct Storage {
    std::int64_t start = 0;
    std::int64_t wpe = 0;
    // Counted in elements, not words: a DP array of length 50 has words() equal to 100.
    std::int64_t len = 0;
    std::int64_t words() const { return wpe * len; }
};

std::optional<Storage> storage_of(ConstIntArray iw, std::string_view name) {
    Storage s{DMSINQ(iw, name, 3), DMSINQ(iw, name, 2), DMSINQ(iw, name, 1)};
    // Rejects unknown names, whose width is -1, and arrays that are defined or released but have
    // no start word. A length of 0 is accepted and gives zero words.
    if (s.start < 1 || s.wpe < 1 || s.len < 0) return std::nullopt;
    if (s.start + s.words() - 1 > static_cast<std::int64_t>(iw.size())) return std::nullopt;
    return s;
}

// ARZERO, clearing only the words below written (fresh::written_end).
void zero_array(IntArray iw, std::string_view name, int lpu, int& ierr, const Word* written) {
    const std::string_view nm = trim_right(name);
    // DMSNUM returns 0 both for an unknown name and for an illegal one. A change in the error
    // count around the call marks the illegal one, the case that is reported here.
    const int errors = DMSERR(iw);
    const int j = DMSNUM(iw, nm, 0);
    if (DMSERR(iw) != errors) return fail(lpu, "ARZERO", ierr);
    // An unknown name, or an array without storage, has nothing to clear and is not an error.
    if (j == 0 || DMSINQ(iw, nm, 3) <= 0) return;
    const auto s = storage_of(iw, nm);
    if (!s) return fail(lpu, "ARZERO", ierr);
    fresh::clear(iw.subspan(static_cast<std::size_t>(s->start - 1), static_cast<std::size_t>(s->words())), written);
}

// Array number of a name without any message: 0 for an unknown or illegal
// name.
int number_of(IntArray iw, std::string_view name) {
    // Asking DMSINQ first keeps DMSNUM, which can raise an error and a message, from being called
    // with a bad name.
    if (DMSINQ(iw, name, 2) == -1) return 0;
    return DMSNUM(iw, name, 0);
}

// Name code as the name-code tables make it: upper case optional; false
// for an empty, too long or illegal name.
bool name_code(std::string_view name, bool upper, Word& c1, Word& c2) {
    // Two words of four characters each limit a name to eight characters. "KEYRAF" becomes the
    // codes of "KEYR" and "AF"; a name of up to four characters has 0 as its second word.
    if (name.empty() || name.size() > 8) return false;
    std::string s(name);
    if (upper) UPCASE(s);
    const std::string_view v(s);
    c1 = encode_word(v.substr(0, std::min<std::size_t>(v.size(), 4)));
    c2 = v.size() > 4 ? encode_word(v.substr(4)) : 0;
    // A negative code from encode_word marks a character that cannot be coded.
    return c1 >= 0 && c2 >= 0;
}

// Word copy between (or within) work arrays; the stretches may overlap.
void copy_words(ConstIntArray src, std::int64_t from, IntArray dst, std::int64_t to,
                std::int64_t n) {
    if (n <= 0) return;
    const Word* const s = src.data() + (from - 1);
    Word* const d = dst.data() + (to - 1);
    // The stretches may belong to different arrays, where comparing raw pointers has no defined
    // order, so the addresses are compared as integers.
    const auto a = reinterpret_cast<std::uintptr_t>(s);
    const auto b = reinterpret_cast<std::uintptr_t>(d);
    const auto bytes = static_cast<std::uintptr_t>(n) * sizeof(Word);
    // Page copying is used for long stretches that do not overlap. Anything shorter or overlapping
    // goes to memmove, which handles overlap.
    if (n >= fresh::UntouchedPages::kAskFrom && (a + bytes <= b || b + bytes <= a)) return copy_pages(s, d, n);
    std::memmove(d, s, static_cast<std::size_t>(n) * sizeof(Word));
}

// An option matches when it begins with the word, so "CLEAN" and "CLEANUP" both select CLEAN. The
// comparison minds case.
bool prefix(std::string_view opt, std::string_view word) {
    return opt.size() >= word.size() && opt.substr(0, word.size()) == word;
}

// Writes an entry; the two directory writers differ in what they keep.
bool check_entry_args(std::string_view routine, const TypeInfo*& ti, const ClassInfo*& ci,
                      std::string_view cls, std::string_view type, int lpu, int& ierr) {
    ti = find_type(type);
    ci = find_class(cls);
    if (ti != nullptr && ci != nullptr) return true;
    // One message is written for a bad call: if both type and class are unknown, the type is the
    // one named.
    fail(lpu, routine, ierr);
    if (ti == nullptr) {
        emit(lpu, kUnknownType, type, routine);
    } else {
        emit(lpu, kUnknownClass, cls, routine);
    }
    return false;
}

std::int32_t recorded_position(std::int64_t ipos, std::span<const Word> numraf) {
    // NUMRAF word 11 is the divisor for recorded positions; a missing or non-positive one counts
    // as 1, which avoids dividing by zero. With ARINIT's 100, start word 12345 is recorded as 123,
    // so the exact start must come from the memory system.
    const std::int64_t div = numraf.size() >= 11 && numraf[10] > 0 ? numraf[10] : 1;
    return static_cast<std::int32_t>(ipos / div);
}

}  // namespace

// ---- Opening ----

void open_main_work_array(IntArray iw, std::int64_t nwords, int lpu, int& ierr) {
    // A local status keeps the drop in the caller's ierr at exactly one when opening fails. ARINIT
    // is not tried then, because it needs an opened work array.
    int status = 0;
    DMSOPN(iw, nwords, -kMainArrayNumbers, 0, lpu, status);
    if (status != 0) {
        --ierr;
        return;
    }
    ARINIT(iw, kMainArrayNames, 8, kMainArraySlots, 0, lpu, ierr);
}

// Builds the directory in an opened work array. With numopt 0, names[j-1] gets the fixed number j;
// otherwise the names are ignored and the memory system chooses numbers. The order matters: define
// the names, define and place the directory arrays, clear them, fill NUMRAF, and then write
// entries and name codes that depend on it.
void ARINIT(IntArray iw, std::span<const std::string_view> names, int nchar, int nslot,
            int numopt, int lpu, int& ierr) {
    if (nchar > 8 || nslot < 0) return fail_message(lpu, "ARINIT", ierr);
    if (!DMSANN(iw, numopt, 0, 0)) return fail_message(lpu, "ARINIT", ierr);
    // Three numbers beyond the caller's slots are kept for the directory arrays. With nslot = 100
    // they become 101, 102 and 103, KEYRAF gets 1030 words and IARRNM 206.
    const std::int64_t nt = static_cast<std::int64_t>(nslot) + 3;
    const std::int64_t slots = DMSPAR(iw, 1);
    if (nt > slots) {
        fail_set(lpu, "ARINIT", ierr);
        emit(lpu, kTooFewNumbers, nt, slots);
        return;
    }
    const bool explicit_numbers = numopt == 0;
    if (explicit_numbers) {
        if (static_cast<std::int64_t>(names.size()) < nslot) return fail_message(lpu, "ARINIT", ierr);
        // Numbers 1 to 10 are passed over: names in those places are not defined, and free_one
        // refuses to release such numbers. A blank name leaves its number unused.
        for (int j = 11; j <= nslot; ++j) {
            const std::string_view nm = trimmed(names[static_cast<std::size_t>(j - 1)]);
            if (nm.empty()) continue;
            // Length 0 with width 10 is the mark for "named but not yet booked". ARBOOK and
            // find_position test for exactly this pair, so it must not be changed here alone.
            if (!DMSDFN(iw, nm, j, 0, 10, 0)) return fail_message(lpu, "ARINIT", ierr);
        }
    }
    constexpr std::array<std::string_view, 3> kDirNames = {"NUMRAF", "KEYRAF", "IARRNM"};
    const std::array<std::int64_t, 3> lengths = {20, 10 * nt, 2 * nt};
    for (int k = 0; k < 3; ++k) {
        // Number 0 leaves the choice of a free number to the memory system.
        const int j = explicit_numbers ? nslot + 1 + k : 0;
        if (!DMSDFN(iw, kDirNames[static_cast<std::size_t>(k)], j, lengths[static_cast<std::size_t>(k)],
                    1, 0))
            return fail_message(lpu, "ARINIT", ierr);
    }
    std::array<std::int64_t, 3> pos{};
    // Words never written before these bookings are zero already.
    const Word* const written = fresh::written_end(iw.data());
    for (int k = 0; k < 3; ++k) {
        pos[static_cast<std::size_t>(k)] = DMSPNT(iw, kDirNames[static_cast<std::size_t>(k)], 0);
        if (pos[static_cast<std::size_t>(k)] == 0) return fail_message(lpu, "ARINIT", ierr);
        // ARBOOK takes a zero in the first word of an entry as "never booked", so the directory
        // must start out as zeros.
        fresh::clear(iw.subspan(static_cast<std::size_t>(pos[static_cast<std::size_t>(k)] - 1),
                                static_cast<std::size_t>(lengths[static_cast<std::size_t>(k)])),
                     written);
    }
    IntArray numraf = iw.subspan(static_cast<std::size_t>(pos[0] - 1), 20);
    numraf[0] = 1;
    // The entry width must be in place before directory() is called below, which refuses anything
    // under 10.
    numraf[6] = 10;
    numraf[7] = static_cast<Word>(nt);
    numraf[8] = nchar;
    // Word 10 is the base that ARRKEY adds to keys; word 11 is the divisor used by
    // recorded_position.
    numraf[9] = 100;
    numraf[10] = 100;
    const auto dir = directory(iw);
    if (!dir) return fail_message(lpu, "ARINIT", ierr);
    for (int k = 0; k < 3; ++k) {
        const std::string_view nm = kDirNames[static_cast<std::size_t>(k)];
        // ARINFO copies this counter into the entry, so the directory arrays get sequence numbers
        // 1, 2 and 3. It is left at 3, and the first structure array booked later gets 4.
        numraf[0] = k + 1;
        int status = 0;
        ARINFO(dir->keyraf, number_of(iw, nm),
               {"-AR-", "IN", lengths[static_cast<std::size_t>(k)], 1, pos[static_cast<std::size_t>(k)]}, 10,
               numraf, lpu, status);
        if (status != 0) return fail_message(lpu, "ARINIT", ierr);
    }
    auto put_code = [&](int j, std::string_view nm) {
        Word c1 = 0;
        Word c2 = 0;
        // The name is coded as given, without changing its case. The range test comes first, so a
        // number outside IARRNM fails instead of writing past it.
        if (!dir->has_pair(j) || !name_code(nm, false, c1, c2)) return false;
        dir->iarrnm[static_cast<std::size_t>(2 * j - 2)] = c1;
        dir->iarrnm[static_cast<std::size_t>(2 * j - 1)] = c2;
        return true;
    };
    if (explicit_numbers) {
        // The codes can be stored only now, because IARRNM had no storage when the names were
        // defined.
        for (int j = 11; j <= nslot; ++j) {
            const std::string_view nm = trimmed(names[static_cast<std::size_t>(j - 1)]);
            if (!nm.empty() && !put_code(j, nm)) return fail_message(lpu, "ARINIT", ierr);
        }
    }
    for (const std::string_view nm : kDirNames) {
        if (!put_code(number_of(iw, nm), nm)) return fail_message(lpu, "ARINIT", ierr);
    }
}

// ---- Booking and finding ----

void ARBOOK(IntArray iw, std::string_view name, std::int64_t& ipos, std::int64_t len,
            std::string_view cls, std::string_view type, int lpu, int& ierr) {
    const std::string_view nm = trim_right(name);
    // Writes a heading and up to two more lines, and lowers ierr once. The array name goes on the
    // last line: after second when third is empty, otherwise after third.
    auto report = [&](int code, std::string_view second, std::string_view third = {}) {
        TXTOUT(lpu, code, "*** ERROR IN ARBOOK ***", "Store");
        if (!second.empty()) {
            std::string line(second);
            if (third.empty()) line += nm;
            TXTOUT(lpu, code, line, "Store");
        }
        if (!third.empty()) TXTOUT(lpu, code, std::string(third) + std::string(nm), "Store");
        --ierr;
    };
    auto plain = [&] { report(-1, {}); };

    // 1. The numbering mode.
    const int mode = DMSNMO(iw);
    if (mode != 1 && mode != 11 && mode != 2 && mode != 12)
        return report(-1, "DMS not prepared for Name Option  ", "Occured during booking of: ");
    // Modes 1 and 11 let the memory system number the arrays; 2 and 12 use numbers fixed in
    // ARINIT.
    const bool implicit = mode % 10 == 1;
    const auto dir = directory(iw);
    if (!dir) return plain();
    const TypeInfo* ti = nullptr;
    const ClassInfo* ci = nullptr;
    {
        int status = 0;
        // The arguments are checked before anything is changed. The local status takes the check's
        // own failure, so that plain() alone lowers ierr.
        if (!check_entry_args("ARINFO", ti, ci, cls, type, lpu, status)) return plain();
    }
    const std::int64_t wpe_new = ti->wpe;

    // 2. What the memory system knows of the name.
    std::int64_t cur_len = DMSINQ(iw, nm, 1);
    std::int64_t cur_wpe = DMSINQ(iw, nm, 2);
    const std::int64_t cur_start = DMSINQ(iw, nm, 3);
    // Turns the "named but not yet booked" mark of ARINIT into width 0, the form in which the
    // steps below recognise a new array.
    if (!implicit && cur_wpe == 10 && cur_len == 0 && cur_start == 0) cur_wpe = 0;
    // In this mode an unknown name is normal: it is simply an array not seen before.
    if (implicit && cur_wpe == -1) {
        cur_len = 0;
        cur_wpe = 0;
    }

    // 3. Booked already: the same attributes confirm it.
    if (cur_wpe > 0 && cur_start > 0) {
        // Types are compared by element width here, and the entry is left as it was first written.
        if (cur_wpe != wpe_new) return report(-1, "Re-allocatng with new data-type for array: ");
        if (cur_len != len) return report(-1, "Re-allocatng with new lengthfor array: ");
        int status = 0;
        const int j = number_of(iw, nm);
        const int differs = ARSTYP(dir->keyraf, j, cls, static_cast<int>(dir->width()), lpu, status);
        if (status != 0) return plain();
        // ARSTYP compares codes, so asking for RS+S confirms an array booked as S+RS.
        if (differs == -1) return report(-1, "Re-allocatng with new store-type for array: ");
        const std::int64_t pos = DMSPNT(iw, nm, 0);
        if (pos == 0) return plain();
        ipos = pos;
        return;
    }

    // 4. Released: booked again with the same element size.
    const bool rebooking = cur_wpe > 0;
    if (rebooking && cur_wpe != wpe_new)
        return report(-1, "Re-allocatng with new data-type for array: ");

    // 5. Room for the array where it will start (after its alignment word,
    // and at least one word for a length of 0).
    {
        const std::int64_t free_words = ARSPAC(iw);
        const std::int64_t f = DMSPAR(iw, 4);
        // Elements of two words start at odd word numbers. With the first free word at 102, (102 -
        // 1) % 2 is 1 and one word is skipped; at 101 nothing is skipped.
        const std::int64_t pad = (wpe_new - (f - 1) % wpe_new) % wpe_new;
        // The plain length is compared first, so a huge len ends the test before len * wpe_new
        // could overflow.
        if (len > free_words ||
            pad + std::max<std::int64_t>(len * wpe_new, 1) > free_words) {
            // The print file has the routine's lines; the terminal the
            // reason with the room it wants, whatever pass asked for it.
            if (lpu != kTerminalOut) {
                // The same overflow guard for the message: a request too large to multiply out is
                // printed as length x width instead of a total.
                const bool countable = len <= (std::numeric_limits<std::int64_t>::max() - pad) / wpe_new;
                const std::string needed = countable ? std::to_string(pad + std::max<std::int64_t>(len * wpe_new, 1))
                                                : std::to_string(len) + " x " + std::to_string(wpe_new);
                unit_write_line(kTerminalOut, " *** Insufficient space for array " + std::string(nm) + ": " + needed +
                                                  " words needed, " + std::to_string(free_words) + " free");
            }
            return report(-101, "Insufficient space for array ");
        }
    }

    // 6. Definition.
    int j = 0;
    // A new array in implicit mode keeps j = 0, which asks DMSDFN to assign a number.
    if (!implicit || rebooking) j = number_of(iw, nm);
    const int entry_j = j != 0 ? j : (implicit ? DMSPAR(iw, 7) : 0);
    // Makes sure the directory has an entry for the coming number before DMSDFN defines the name,
    // so this failure leaves the memory system as it was. Numbers beyond its own limit go on to
    // DMSDFN.
    if (entry_j != 0 && entry_j <= DMSPAR(iw, 1) && !dir->entry(entry_j)) {
        int status = 0;
        fail(lpu, "ARINFO", status);
        return plain();
    }
    if (!DMSDFN(iw, nm, j, len, static_cast<int>(wpe_new), 0)) return plain();

    // 7. Storage. Words never written before it are zero already.
    const Word* const written = fresh::written_end(iw.data());
    const std::int64_t pos = DMSPNT(iw, nm, 0);
    if (pos == 0) return plain();
    ipos = pos;
    // Asked again because implicit mode has only now been given its number.
    j = number_of(iw, nm);

    // 8, 9. The directory entry.
    const auto entry = dir->entry(j);
    if (!entry) return plain();
    int status = 0;
    // Both conditions are needed: a released array of class 0 has a wiped entry but still a width,
    // and must not raise the counters again.
    const bool first = (*entry)[0] == 0 && cur_wpe == 0;
    if (first) {
        // In explicit mode ARINIT has already stored the code for this number.
        if (implicit) {
            Word c1 = 0;
            Word c2 = 0;
            if (!dir->has_pair(j) || !DMSENC(iw, nm, 0, c1, c2)) return plain();
            dir->iarrnm[static_cast<std::size_t>(2 * j - 2)] = c1;
            dir->iarrnm[static_cast<std::size_t>(2 * j - 1)] = c2;
        }
        // The counters go up before ARINFO, which copies their new values into the entry. An S+RS
        // array raises the first and the third.
        if (ci->structure) ++dir->numraf[0];
        if (ci->result) ++dir->numraf[1];
        if (ci->restart) ++dir->numraf[2];
        ARINFO(dir->keyraf, j, {cls, type, len, static_cast<int>(wpe_new), pos},
               static_cast<int>(dir->width()), dir->numraf, lpu, status);
        if (status == 0 && DMSPAR(iw, 3) == 0) zero_array(iw, nm, lpu, status, written);
    } else {
        // Booking again raises no counter, so the keys of later arrays do not shift. The storage
        // is not cleared on this path.
        ARUPDA(dir->keyraf, j, {cls, type, len, static_cast<int>(wpe_new), pos},
               static_cast<int>(dir->width()), dir->numraf, lpu, status);
    }
    if (status != 0) return plain();
}

namespace {
// The look-up of ARGTIP and ARPOIN; false (lines written when print) on failure.
bool find_position(IntArray iw, std::string_view routine, std::string_view name, bool print,
                   int lpu, std::int64_t& pos) {
    const std::string_view nm = trim_right(name);
    const int len = DMSINQ(iw, nm, 1);
    const int wpe = DMSINQ(iw, nm, 2);
    const int start = DMSINQ(iw, nm, 3);
    int status = 0;
    // With print off, unit 0 takes the place of lpu for the messages.
    const int unit = print ? lpu : 0;
    // Must come before the test on start: an array not yet booked has start 0 too and would be
    // reported as released.
    if (wpe == 10 && len == 0) {
        fail(unit, routine, status);
        emit(unit, kNotAllocated, nm);
        return false;
    }
    if (start == 0) {
        fail(unit, routine, status);
        emit(unit, kReleased, nm);
        return false;
    }
    pos = DMSPNT(iw, nm, 0);
    if (pos != 0) return true;
    fail(unit, routine, status);
    return false;
}
}  // namespace

// Returns the start word, or 0 with ierr lowered. Messages are written only for units above 5.
std::int64_t ARGTIP(IntArray iw, std::string_view name, int lpu, int& ierr) {
    std::int64_t pos = 0;
    if (find_position(iw, "ARGTIP", name, lpu > 5, lpu, pos)) return pos;
    --ierr;
    return 0;
}

// Like ARGTIP, but messages go to whatever unit is given, and ipos keeps its old value on failure.
void ARPOIN(IntArray iw, std::string_view name, std::int64_t& ipos, int lpu, int& ierr) {
    std::int64_t pos = 0;
    if (find_position(iw, "ARPOIN", name, true, lpu, pos)) {
        ipos = pos;
        return;
    }
    --ierr;
}

namespace {

// The directory arrays' numbers, for a batch that must not move them unseen.
constexpr std::array<std::string_view, 3> kDirectoryNames = {"NUMRAF", "KEYRAF", "IARRNM"};

// ARFREE of one name; with a batch, the release goes through it and the
// data that this release reads or clears are settled first.
void free_one(IntArray iw, std::string_view name, std::string_view opt, int lpu, int& ierr,
              ReleaseBatch* batch) {
    const std::string_view nm = trim_right(name);
    const int unit = lpu > 5 ? lpu : 0;
    const bool clean = prefix(opt, "CLEAN");
    if (!clean && !prefix(opt, "NOCLEAN")) {
        fail(unit, "ARFREE", ierr);
        emit(unit, kIllegalRelease, nm);
        return;
    }
    const int errors = DMSERR(iw);
    const int j = DMSNUM(iw, nm, 0);
    // Covers unknown names (0) and the numbers up to 10 that ARINIT leaves out.
    if (j <= 10) {
        // An illegal name has had its message; an unknown one gets code 22.
        if (DMSERR(iw) == errors) DMSREL(iw, nm, 0);
        fail(unit, "ARFREE", ierr);
        return;
    }
    if (batch != nullptr) {
        // Clearing touches the array's own words, and the entry is read in any case, so the
        // directory arrays must be settled for both options but the array itself only for CLEAN.
        // One unsettled array makes the whole batch finish first.
        bool settled = !clean || batch->settled(j);
        for (const std::string_view d : kDirectoryNames) settled = settled && batch->settled(number_of(iw, d));
        if (!settled) batch->finish();
    }
    if (clean) {
        int status = 0;
        ARZERO(iw, nm, lpu, status);
        if (status != 0) return fail(unit, "ARFREE", ierr);
    }
    if (const auto dir = directory(iw)) {
        // Class 0 entries hold nothing that must outlast the storage, so they are returned to the
        // unused state.
        if (const auto entry = dir->entry(j); entry && (*entry)[3] == 0) {
            // ARINFO leaves these three words alone for class 0, so a nonzero one means the entry
            // is inconsistent; the array is then not released.
            if ((*entry)[4] != 0 || (*entry)[5] != 0 || (*entry)[6] != 0) {
                fail(unit, "ARFREE", ierr);
                emit(unit, kIllegalRaf, nm);
                return;
            }
            std::fill(entry->begin(), entry->end(), 0);
        }
    }
    const bool released = batch != nullptr ? batch->release(nm, 0) : DMSREL(iw, nm, 0);
    if (!released) fail(unit, "ARFREE", ierr);
}

}  // namespace

void ARFREE(IntArray iw, std::string_view name, std::string_view opt, int lpu, int& ierr) {
    free_one(iw, name, opt, lpu, ierr, nullptr);
}

void ARFREE(IntArray iw, std::span<const std::string_view> names, std::string_view opt, int lpu,
            int& ierr) {
    // Releases several arrays with the data moves gathered in one batch. Names before the first
    // failure stay released and later ones are not tried.
    ReleaseBatch batch(iw);
    for (const std::string_view name : names) {
        const int before = ierr;
        free_one(iw, name, opt, lpu, ierr, &batch);
        if (ierr != before) break;
    }
    // Needed after an early break too, so that releases already accepted are completed.
    batch.finish();
}

void ARZERO(IntArray iw, std::string_view name, int lpu, int& ierr) {
    // Words past the written limit are still zero, so clearing stops there.
    zero_array(iw, name, lpu, ierr, fresh::written_end(iw.data()));
}

// Gives a view into iw, not a copy, covering length times width words. An unknown, illegal or
// released name gives an empty span and no message.
IntArray stored_words(IntArray iw, std::string_view name) {
    const std::string_view nm = trim_right(name);
    if (number_of(iw, nm) == 0) return {};
    const auto s = storage_of(iw, nm);
    if (!s) return {};
    return iw.subspan(static_cast<std::size_t>(s->start - 1), static_cast<std::size_t>(s->words()));
}

// Returns the length in elements from the directory, not from the memory system, so a released
// array whose entry was kept still reports its last length. Both an unknown name and an error
// return 0; ierr tells them apart.
std::int64_t ARSIZE(IntArray iw, std::string_view name, int lpu, int& ierr) {
    const std::string_view nm = trim_right(name);
    const int errors = DMSERR(iw);
    const int j = DMSNUM(iw, nm, 0);
    if (DMSERR(iw) != errors) {
        fail(lpu, "ARSIZE", ierr);
        return 0;
    }
    if (j == 0) return 0;
    const auto dir = directory(iw);
    const auto entry = dir ? dir->entry(j) : std::nullopt;
    if (!entry) {
        fail(lpu, "ARSIZE", ierr);
        return 0;
    }
    return (*entry)[2];
}

std::int64_t ARSPAC(ConstIntArray iw) {
    if (DMSPAR(iw, 1) == 0) return 0;
    // The last usable word is capped by the real size of the span. With the first free word at 101
    // and the last at 1000 the result is 900; a full array gives 0, not a negative count.
    const std::int64_t last =
        std::min<std::int64_t>(DMSPAR(iw, 5), static_cast<std::int64_t>(iw.size()));
    return std::max<std::int64_t>(last - DMSPAR(iw, 4) + 1, 0);
}

void ARNUMB(IntArray iw, std::string_view name, int& num, int lpu, int& ierr) {
    const int errors = DMSERR(iw);
    num = DMSNUM(iw, trim_right(name), 0);
    // An unknown name gives num = 0 and is no error; ierr changes only when DMSNUM recorded one.
    if (DMSERR(iw) != errors) fail(lpu, "ARNUMB", ierr);
}

// Returns -1 when the name is in IARRNM and 0 otherwise. Release does not remove the code, and
// explicit mode stores codes at ARINIT, so a hit does not mean that the array has storage now.
int ARXIST(ConstIntArray iw, std::string_view name) {
    Word c1 = 0;
    Word c2 = 0;
    if (!name_code(trim_right(name), true, c1, c2)) return 0;
    const auto dir = directory(iw);
    if (!dir) return 0;
    const std::int64_t pairs =
        std::min<std::int64_t>(dir->nt(), static_cast<std::int64_t>(dir->iarrnm.size() / 2));
    for (std::int64_t j = 1; j <= pairs; ++j) {
        // Both words must agree; the first alone would match another name with the same first four
        // characters.
        if (dir->iarrnm[static_cast<std::size_t>(2 * j - 2)] == c1 &&
            dir->iarrnm[static_cast<std::size_t>(2 * j - 1)] == c2)
            return -1;
    }
    return 0;
}

void ARKEYS(IntArray iw, std::string_view name, int istep, ArrayKeys& k, int lpu, int& ierr) {
    std::int64_t& key = k.key;
    // References into k let the int& outputs of ARKGET fill the caller's structure directly. If
    // the look-up fails, k is not changed.
    int &itype = k.itype, &nwpe = k.nwpe, &len = k.len, &iclass = k.iclass, &irefl = k.irefl;
    const std::string_view nm = trim_right(name);
    const int j = DMSNUM(iw, nm, 0);
    const auto dir = j > 0 ? directory(iw) : std::nullopt;
    if (!dir || !dir->entry(j)) return fail(lpu, "ARKEYS", ierr);
    ARKGET(j, dir->numraf, dir->keyraf, itype, nwpe, len, iclass, irefl);
    ARKSEQ(j, dir->numraf, dir->keyraf, k.iseq1, k.iseq2, k.iseq3);
    key = ARRKEY(j, istep, dir->numraf, dir->keyraf);
    // Texts are made from the codes just read, so they have the standard spelling and may differ
    // from the text given at booking.
    k.cls = std::string(class_text(iclass));
    k.type = std::string(type_text(itype, irefl));
}

// ---- Copies ----

namespace {

using Keys = ArrayKeys;

bool keys_of(IntArray iw, std::string_view name, Keys& k, int lpu) {
    int status = 0;
    ARKEYS(iw, name, 0, k, lpu, status);
    return status == 0;
}

// The storage of a named array whose directory entry agrees with it.
std::optional<Storage> booked(ConstIntArray iw, std::string_view name, const Keys& k) {
    const auto s = storage_of(iw, name);
    // The entry of a released array can survive its storage, and the two may disagree. Copying
    // goes ahead only when width and length match in both places.
    if (!s || s->wpe != k.nwpe || s->len != k.len) return std::nullopt;
    return s;
}

// "Diff" and ARTRAN: book the target to the source's length, type and class
// and copy the whole source.
bool transfer(IntArray iwsrc, IntArray iwdst, std::string_view nm, int lpu) {
    Keys src;
    if (!keys_of(iwsrc, nm, src, lpu)) return false;
    const auto from = booked(iwsrc, nm, src);
    if (!from) return false;
    int status = 0;
    const auto old = storage_of(iwdst, nm);
    // ARBOOK refuses a new length for an array with storage, so the target is released first.
    // NOCLEAN is enough because the old data are not kept. With an equal length ARBOOK just
    // confirms the array, provided width and class agree.
    if (old && old->len != src.len) {
        ARFREE(iwdst, nm, "NOCLEAN", lpu, status);
        if (status != 0) return false;
    }
    if (DMSERR(iwdst) < 0) DMSSEC(iwdst, 0);
    std::int64_t pos = 0;
    ARBOOK(iwdst, nm, pos, src.len, src.cls, src.type, lpu, status);
    if (status != 0) return false;
    // Looked up after booking, since the release and booking may have changed the start word.
    const auto to = storage_of(iwdst, nm);
    if (!to || to->wpe != from->wpe) return false;
    copy_words(iwsrc, from->start, iwdst, to->start, std::min(from->len, to->len) * from->wpe);
    return true;
}

}  // namespace

void ARCOPY(IntArray iwsrc, IntArray iwdst, std::string_view name, std::string_view opt, int lpu,
            int& ierr) {
    const std::string_view nm = trim_right(name);
    if (prefix(opt, "Diff")) {
        if (!transfer(iwsrc, iwdst, nm, lpu)) fail(lpu, "ARCOPY", ierr);
        return;
    }
    // Equal demands the same length, while Partly copies what fits: 100 elements into 60 of two
    // words each moves 120 words and leaves the rest of the source out. Neither option books or
    // resizes the target.
    const bool equal = prefix(opt, "Equal");
    if (!equal && !prefix(opt, "Partly")) return fail(lpu, "ARCOPY", ierr);
    Keys src;
    Keys dst;
    if (!keys_of(iwsrc, nm, src, lpu) || !keys_of(iwdst, nm, dst, lpu))
        return fail(lpu, "ARCOPY", ierr);
    const auto from = booked(iwsrc, nm, src);
    const auto to = booked(iwdst, nm, dst);
    if (!from || !to || from->wpe != to->wpe || (equal && from->len != to->len))
        return fail(lpu, "ARCOPY", ierr);
    copy_words(iwsrc, from->start, iwdst, to->start, std::min(from->len, to->len) * from->wpe);
}

void ARTRAN(IntArray iwsrc, IntArray iwdst, std::string_view name, int lpu, int& ierr) {
    if (!transfer(iwsrc, iwdst, trim_right(name), lpu)) fail(lpu, "ARTRAN", ierr);
}

void copy_array_within(IntArray iw, std::string_view namesrc, std::string_view namedst, int lpu, int& ierr) {
    std::string src(trim_right(namesrc));
    std::string dst(trim_right(namedst));
    // Unlike ARCOPY, this makes both names upper case before looking them up.
    UPCASE(src);
    UPCASE(dst);
    Keys ks;
    Keys kd;
    if (!keys_of(iw, src, ks, lpu) || !keys_of(iw, dst, kd, lpu)) return fail(lpu, "arcopy_2", ierr);
    const auto from = booked(iw, src, ks);
    const auto to = booked(iw, dst, kd);
    if (!from || !to || from->wpe != to->wpe) return fail(lpu, "arcopy_2", ierr);
    copy_words(iw, from->start, iw, to->start, std::min(from->len, to->len) * from->wpe);
}

namespace {

// Words filled so far in each array prepared by ArCatIni, by work array and
// name. Emptied at the start of each top-level run of the driver
// (ArCatReset), so that no entry of an earlier run's array is found.
std::map<std::pair<const Word*, std::string>, std::int64_t>& arcat_fill() {
    // Keyed by the work array's address as well as the name, so arrays of the same name in two
    // work arrays are counted separately.
    static std::map<std::pair<const Word*, std::string>, std::int64_t> fill;
    return fill;
}

}  // namespace

void ArCatReset() { arcat_fill().clear(); }

// Must run before ArCat on an array. It overwrites the whole contents with the end mark and sets
// the fill to 0, so calling it again starts the array afresh.
void ArCatIni(IntArray iw, std::string_view name, int lpu, int& ierr) {
    const std::string_view nm = trim_right(name);
    Keys k;
    if (!keys_of(iw, nm, k, lpu)) return fail(lpu, "ArCatIni", ierr);
    const auto s = booked(iw, nm, k);
    if (!s) return fail(lpu, "ArCatIni", ierr);
    std::fill_n(iw.begin() + (s->start - 1), s->words(), kArCatEndMark);
    arcat_fill()[{iw.data(), std::string(nm)}] = 0;
}

// Appends the source array, less its last ncut elements, to the same-named array in iwmain. With
// 50 elements, ncut = 10, width 2 and 100 words already filled, 80 words go to words 101 to 180
// and the fill becomes 180.
void ArCat(IntArray iwsub, IntArray iwmain, std::string_view name, std::int64_t ncut, int lpu,
           int& ierr) {
    const std::string_view nm = trim_right(name);
    auto failed = [&](std::span<const Field> reason) {
        emit(lpu, kArCatHead, nm);
        if (!reason.empty()) emit(lpu, reason);
        --ierr;
    };
    Keys ks;
    Keys km;
    if (!keys_of(iwsub, nm, ks, lpu) || !keys_of(iwmain, nm, km, lpu)) return failed({});
    if (ks.nwpe != km.nwpe) return failed(kArCatWpe);
    const std::int64_t n = static_cast<std::int64_t>(ks.len) - ncut;
    // Nothing left to append counts as success and leaves ierr alone.
    if (n < 1 || km.len < 1) return;
    const auto from = booked(iwsub, nm, ks);
    const auto to = booked(iwmain, nm, km);
    // A negative ncut would make n larger than the source and read past its end.
    if (!from || !to || n > from->len) return failed({});
    const std::int64_t w = to->wpe;
    const auto words = iwmain.subspan(static_cast<std::size_t>(to->start - 1),
                                      static_cast<std::size_t>(to->words()));
    // The appended data may hold the mark's value themselves: the fill is
    // counted, and the mark only confirms that the array was prepared.
    const auto fill = arcat_fill().find({iwmain.data(), std::string(nm)});
    if (fill == arcat_fill().end()) return failed(kArCatNoMark);
    // Counted from the array's own start, so the fill stays right if the array is moved inside the
    // work array.
    const std::int64_t l = fill->second + 1;
    // The length is tested before the word is read, so a full array does not index past its end;
    // the inner test then picks between "no space" and "no mark".
    if (l > to->words() || words[static_cast<std::size_t>(l - 1)] != kArCatEndMark) {
        if (l <= to->words()) return failed(kArCatNoMark);
        return failed(kArCatNoSpace);
    }
    // Tested before copying: an append that does not fit whole changes neither the data nor the
    // fill.
    if (to->words() - l + 1 < n * w) return failed(kArCatNoSpace);
    copy_words(iwsub, from->start, iwmain, to->start + l - 1, n * w);
    fill->second += n * w;
}

// ---- External ids ----

void ARCHKX(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    struct Ids {
        IntArrayName ids;
        Param count;
    };
    static constexpr Ids kIds[] = {{arr::MELEX, prm::NEL},   {arr::MNPEX, prm::NNP},
                                   {arr::MEXGEO, prm::NGE},  {arr::MEXMAT, prm::NMA},
                                   {arr::MEXECC, prm::NECC}, {arr::MEXLOC, prm::NLC}};
    int status = 0;
    const Model m(iw, lpu, status);
    // Every look-up first, so that a failure changes nothing.
    std::array<IntArray, std::size(kIds)> ids{};
    std::array<std::int64_t, std::size(kIds)> count{};
    // Requires one-word elements and a count no larger than the array, because the loop below
    // writes that many words.
    for (std::size_t k = 0; k < std::size(kIds); ++k) {
        count[k] = m.count(kIds[k].count);
        ids[k] = m.writable(kIds[k].ids);
        if (status != 0) return fail_set(lpu, "ARCHKX", ierr);
        const auto s = storage_of(iw, kIds[k].ids.name);
        if (!s || s->wpe != 1 || count[k] < 0 || count[k] > s->len ||
            count[k] > static_cast<std::int64_t>(ids[k].size()))
            return fail_set(lpu, "ARCHKX", ierr);
    }
    for (std::size_t k = 0; k < std::size(kIds); ++k) {
        // Numbers the ids in sequence: a count of 3 gives 1, 2, 3 and leaves the words beyond the
        // count alone.
        for (std::int64_t i = 1; i <= count[k]; ++i) iw_at(ids[k], i) = static_cast<Word>(i);
    }
}

// ---- Directory entries ----

void ARINFO(IntArray keyraf, int j, const ArrayBooking& b, int w, ConstIntArray numraf, int lpu, int& ierr) {
    const std::string_view cls = b.cls, type = b.type;
    const std::int64_t len = b.len, ipos = b.ipos;
    const int nwpe = b.nwpe;
    const TypeInfo* ti = nullptr;
    const ClassInfo* ci = nullptr;
    if (!check_entry_args("ARINFO", ti, ci, cls, type, lpu, ierr)) return;
    const auto entry = entry_of(keyraf, j, w);
    // Lengths are kept in a single directory word, hence the upper limit of INT32_MAX.
    if (!entry || numraf.size() < 11 || len < 0 || len > INT32_MAX) return fail(lpu, "ARINFO", ierr);
    auto& e = *entry;
    e[0] = ti->code;
    e[1] = nwpe;
    e[2] = static_cast<Word>(len);
    e[3] = ci->code;
    // Class 0 leaves the sequence words as they are, zero in a fresh entry, and free_one relies on
    // that.
    if (ci->code != 0) {
        e[4] = numraf[0];
        e[5] = numraf[1];
        e[6] = numraf[2];
    }
    e[7] = ti->refl;
    if (trim_right(cls) != "SCRA") e[9] = recorded_position(ipos, numraf);
}

void ARUPDA(IntArray keyraf, int j, const ArrayBooking& b, int w, ConstIntArray numraf, int lpu, int& ierr) {
    const std::string_view cls = b.cls, type = b.type;
    const std::int64_t len = b.len, ipos = b.ipos;
    const int nwpe = b.nwpe;
    const TypeInfo* ti = nullptr;
    const ClassInfo* ci = nullptr;
    if (!check_entry_args("ARUPDA", ti, ci, cls, type, lpu, ierr)) return;
    const auto entry = entry_of(keyraf, j, w);
    if (!entry || numraf.size() < 11 || len < 0 || len > INT32_MAX) return fail(lpu, "ARUPDA", ierr);
    auto& e = *entry;
    const bool scra = trim_right(cls) == "SCRA";
    // An array with a class keeps its type, class and sequence numbers when booked again, so its
    // key stays the same; only length and position are refreshed.
    if (e[3] != 0) {
        e[2] = static_cast<Word>(len);
        e[9] = recorded_position(ipos, numraf);
        return;
    }
    e[0] = ti->code;
    e[1] = nwpe;
    e[2] = static_cast<Word>(len);
    // The entry stays in class 0 whatever class is passed, and the counters are not consulted.
    e[3] = 0;
    e[7] = ti->refl;
    if (!scra) e[9] = recorded_position(ipos, numraf);
}

// Returns -1 when the classes differ and 0 when they agree. An unknown class or missing entry also
// returns 0, with ierr lowered, so check ierr first.
int ARSTYP(ConstIntArray keyraf, int j, std::string_view cls, int w, int /*lpu*/, int& ierr) {
    const ClassInfo* ci = find_class(cls);
    const auto entry = entry_of(keyraf, j, w);
    if (ci == nullptr || !entry) {
        --ierr;
        return 0;
    }
    return (*entry)[3] != ci->code ? -1 : 0;
}

void ARKGET(int j, ConstIntArray numraf, ConstIntArray keyraf, int& itype, int& nwpe, int& len,
            int& iclass, int& irefl) {
    // Cleared first, so a bad number or a short directory yields zeros and no error. ARKEYS
    // therefore checks the entry before calling.
    itype = nwpe = len = iclass = irefl = 0;
    if (numraf.size() < 7) return;
    const auto entry = entry_of(keyraf, j, numraf[6]);
    if (!entry) return;
    itype = (*entry)[0];
    nwpe = (*entry)[1];
    len = (*entry)[2];
    iclass = (*entry)[3];
    irefl = (*entry)[7];
}

void ARKSEQ(int j, ConstIntArray numraf, ConstIntArray keyraf, int& iseq1, int& iseq2, int& iseq3) {
    iseq1 = iseq2 = iseq3 = 0;
    if (numraf.size() < 7) return;
    const auto entry = entry_of(keyraf, j, numraf[6]);
    if (!entry) return;
    iseq1 = (*entry)[4];
    iseq2 = (*entry)[5];
    iseq3 = (*entry)[6];
}

// Computes an array's key from its class and sequence numbers. Structure keys follow the base, n1
// of them; after them comes one block for each step, with n2 result keys and then n3 restart keys.
// Returns 0 when the array has no key.
std::int64_t ARRKEY(int j, int istep, ConstIntArray numraf, ConstIntArray keyraf) {
    if (numraf.size() < 10) return 0;
    const auto entry = entry_of(keyraf, j, numraf[6]);
    if (!entry) return 0;
    const std::int64_t n1 = numraf[3];
    const std::int64_t n2 = numraf[4];
    const std::int64_t n3 = numraf[5];
    const std::int64_t base = numraf[9];
    const int c = (*entry)[3];
    const std::int64_t s5 = (*entry)[4];
    const std::int64_t s6 = (*entry)[5];
    const std::int64_t s7 = (*entry)[6];
    // ARINIT leaves these three counts at zero, and no key is given until their sum is positive.
    if (n1 + n2 + n3 <= 0) return 0;
    if (istep <= 0) {
        switch (c) {
            // Without a step, classes with a structure part use their structure key, including 4
            // and 5; pure REST and POST arrays have none.
            case 1: case 4: case 5: case 11: case 13: case 50: case 51: return base + s5;
            default: return 0;
        }
    }
    // Steps count from 1, so step 1 adds nothing. With n2 = 5 and n3 = 3, step 2 starts 8 keys
    // further on.
    const std::int64_t block = (n2 + n3) * (istep - 1);
    switch (c) {
        case 1: case 11: case 13: case 50: case 51: return base + s5;
        // With n1 = 20, base 100, n2 + n3 = 8, step 2 and result number 4, the key is 20 + 100 + 8
        // + 4 = 132.
        case 3: case 5: return n1 + base + block + s6;
        // Restart keys lie behind the n2 result keys of the same step: with n1 = 20, n2 = 5, n3 =
        // 3, step 2 and restart number 1 the key is 20 + 5 + 100 + 8 + 1 = 134.
        case 2: case 4: return n1 + n2 + base + block + s7;
        default: return 0;
    }
}

}  // namespace korvane
