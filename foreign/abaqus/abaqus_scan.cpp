#include "foreign/abaqus/abaqus_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "foreign/abaqus/abaqus_keywords.h"
#include "records/free_format.h"

namespace korvane {
namespace {

// Keywords and parameter values are kept to this many characters.
constexpr std::size_t kTextWidth = 32;

using fresh::DenseAllocator;

using LineStore = AbaqusScan::LineStore;
using ScanState = AbaqusScan::ScanState;

std::string upper(std::string_view s) {
    std::string out(s);
    UPCASE(out);
    return out;
}

std::string cut(std::string s, std::size_t width) {
    if (s.size() > width) s.resize(width);
    return s;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text of the line of the store at offset AT, of N bytes before its
// line feed, as the unit gives it (no carriage return before the line feed,
// no byte-order mark).
std::string_view line_text(const LineStore& store, std::size_t at, std::size_t n) {
    std::string_view text(store.bytes + at, n);
    if (store.as_in_file) {
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (at == 0 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

// The line of the store at offset AT: its text as the unit gives it (no
// line feed, no carriage return before it, no byte-order mark) and the
// offset of the next line.
std::string_view line_at(const LineStore& store, std::size_t at, std::size_t& next) {
    const char* const p = store.bytes + at;
    const auto* nl = static_cast<const char*>(std::memchr(p, '\n', store.size - at));
    std::size_t n = nl != nullptr ? static_cast<std::size_t>(nl - p) : store.size - at;
    next = nl != nullptr ? at + n + 1 : store.size;
    return line_text(store, at, n);
}

// The first character at or behind P (before END) that is neither a blank
// nor a tab, or END: eight at a time over runs of blanks.
const char* past_blanks(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
        while (end - p >= 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, 8);
            w ^= kBlanks;
            if (w != 0) {
                p += std::countr_zero(w) >> 3;
                break;
            }
            p += 8;
        }
    }
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    return p;
}

// The first character of TEXT that is neither a blank nor a tab, or NUL
// when it is a line that the reader skips (blank, ")" in column 1 or "!"
// first).
char given_first(std::string_view text, const FreeFormatState& st) {
    if (!text.empty() && text[0] == st.comment1) return '\0';
    const char* const end = text.data() + text.size();
    const char* const f = past_blanks(text.data(), end);
    if (f == end || *f == st.comment2) return '\0';
    return *f == '\0' ? ' ' : *f;
}

// The reader's working copy of a line made from its TEXT as the unit gives
// it, as the free-format reader's widening read (FIIRLN) makes it. A widened
// line widens to itself, so the lines kept widened give the same.
void give_text(std::string_view text) {
    give_widened_line(text);
    fii().eod_count = 0;
}

// Moves to the next line that the reader gives, keeping the line number:
// TEXT := it as the unit gives it, true. Once the end of the data has been
// met, every further move meets it again (until the next ABA_OPEN) instead
// of reading through the end of the file. Lines the reader skips are passed
// over; at the end nothing moves, the status is the store's (0 at the end
// of the file) and the answer false.
bool next_line(AbaqusScan& scan, std::string_view& text) {
    ScanState& s = scan.state;
    if (s.at_end) return false;
    const LineStore& store = scan.store;
    const FreeFormatState& st = fii();
    std::size_t at = s.at;
    std::int64_t number = s.place;
    while (at < store.end_at) {
        std::size_t next = 0;
        text = line_at(store, at, next);
        ++number;
        at = next;
        if (given_first(text, st) == '\0') continue;
        s.status = 0;
        s.line = number;
        s.place = number;
        s.at = at;
        return true;
    }
    s.status = store.error;
    if (store.error == 0) s.at_end = true;
    return false;
}

// Reads the next line: the reader is given it (see next_line).
void read_line(AbaqusScan& scan) {
    std::string_view text;
    if (next_line(scan, text)) give_text(text);
}

// Moves to the line at offset AT, line NUMBER, without reading the lines in
// between (none of which is a keyword line being looked for); nothing when
// it lies behind the reader's place.
void skip_to(AbaqusScan& scan, std::size_t at, std::int64_t number) {
    ScanState& s = scan.state;
    if (s.at_end || at <= s.at) return;
    s.at = at;
    s.place = number - 1;
}

// Moves to the next line from the reader's place on whose first character
// is "*", or behind the last line when there is none.
void skip_to_next_star(AbaqusScan& scan) {
    const LineStore& store = scan.store;
    const auto it = std::lower_bound(store.stars.begin(), store.stars.end(), scan.state.at,
                                     [](const LineStore::Star& a, std::size_t at) { return a.at < at; });
    if (it == store.stars.end()) {
        skip_to(scan, store.end_at, store.end_number + 1);
    } else {
        skip_to(scan, it->at, it->number);
    }
}

// Whether TEXT ends a line with a carriage return alone (an old Mac line
// end): one that is neither the last byte nor, with the carriage returns
// right after it, followed by a line feed.
bool lone_carriage_return(std::string_view text) {
    for (std::size_t k = text.find('\r'); k != std::string_view::npos; k = text.find('\r', k)) {
        const std::size_t after = text.find_first_not_of('\r', k);
        if (after != std::string_view::npos && text[after] != '\n') return true;
        if (after == std::string_view::npos) return false;
        k = after;
    }
    return false;
}

// TEXT with its line ends made line feeds alone, into OWN: carriage returns
// followed by a line feed end one line with it (CR LF, CR CR LF), any other
// carriage return ends a line of its own; the byte-order mark dropped.
void line_feeds_only(std::string_view text, std::vector<char, DenseAllocator<char>>& own) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    own.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\r') {
            own.push_back(text[k]);
            continue;
        }
        const std::size_t after = text.find_first_not_of('\r', k);
        if (after != std::string_view::npos && text[after] == '\n') {
            k = after - 1;  // the line feed ends the line
            continue;
        }
        if (after == std::string_view::npos) break;  // the file's last line end
        own.push_back('\n');
    }
}

// Holds the file on LRU in the store as the unit holds it whole
// (unit_hold_whole, a read-only view): false when the unit cannot hold it
// (no plain file, one that grows meanwhile), it is empty, or a line is too
// long for the unit (the free-format reader then reads it, and says so).
// A file whose lines end in a carriage return alone is held as a copy whose
// lines end in line feeds.
bool read_whole(LineStore& store, int lru) {
    if (unit_hold_whole(lru) != 0) return false;
    const std::string_view held = unit_held_text(lru);
    if (held.empty()) return false;
    store.bytes = held.data();
    store.size = held.size();
    store.as_in_file = true;
    if (lone_carriage_return(held)) {
        line_feeds_only(held, store.own);
        store.bytes = store.own.data();
        store.size = store.own.size();
        store.as_in_file = false;
    }
    store.as_written = true;
    const FreeFormatState& st = fii();
    std::int64_t number = 0;
    for (std::size_t at = 0; at < store.size;) {
        const char* const q = store.bytes + at;
        const auto* nl = static_cast<const char*>(std::memchr(q, '\n', store.size - at));
        const std::size_t n = nl != nullptr ? static_cast<std::size_t>(nl - q) : store.size - at;
        if (n > kMaxReadLine) {
            store.release();
            unit_release_whole(lru);
            return false;
        }
        const std::size_t next = nl != nullptr ? at + n + 1 : store.size;
        const char first = given_first(line_text(store, at, n), st);
        ++number;
        if (first != '\0') {
            if (first == '*') store.stars.push_back({at, number});
            store.end_at = next;
            store.end_number = number;
        }
        at = next;
    }
    return true;
}

// The store's lines through the free-format reader (opened by the caller),
// widened as it gives them; the lines it skips are kept as empty lines. The
// line that cannot be read ends them.
void read_lines(LineStore& store) {
    std::error_code ec;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(unit_file_name(store.unit), ec));
    if (!ec && size < (std::size_t{1} << 40)) store.own.reserve(size + size / 4 + 64);
    const FreeFormatState& st = fii();
    std::int64_t number = 0;
    for (;;) {
        FIIRLN();
        if (FIIEOD()) break;
        if (FIISTA() != 0) {
            store.error = FIISTA();
            break;
        }
        for (; number + 1 < st.line_count; ++number) store.own.push_back('\n');
        ++number;
        if (st.line[static_cast<std::size_t>(st.first - 1)] == '*') store.stars.push_back({store.own.size(), number});
        store.own.insert(store.own.end(), st.raw.begin(), st.raw.end());
        store.own.push_back('\n');
        store.end_at = store.own.size();
        store.end_number = number;
    }
    store.bytes = store.own.data();
    store.size = store.own.size();
    store.as_in_file = false;
}

// Holds the lines of the file on LRU in the store (the reader opened by the
// caller). The file is left at its top.
void load_lines(AbaqusScan& scan, int lru) {
    LineStore& store = scan.store;
    store.release();
    store.unit = lru;
    if (!read_whole(store, lru)) read_lines(store);
    unit_rewind(lru);
    fii().eod_count = 0;
    fii().status = 0;
}

// The start of a pass over the store: its first line next, no keyword line
// found. The room of the keyword line's item list is kept for the next.
void rewind_store(AbaqusScan& scan) {
    ScanState& s = scan.state;
    std::vector<std::string> items = std::move(s.keyword.items);
    items.clear();
    s = ScanState{};
    s.keyword.items = std::move(items);
}

// Whether the end of the data has been met, and the status of the read last.
bool end_met(const AbaqusScan& scan) { return scan.state.at_end; }
int read_status(const AbaqusScan& scan) { return scan.state.status; }

// The line read last as the reader holds it: upper case, tabs as blanks,
// cut at "!".
std::string_view processed_line() {
    const FreeFormatState& st = fii();
    const auto last = static_cast<std::size_t>(std::max(st.last, 0));
    return std::string_view(st.line).substr(0, std::min(last, st.line.size()));
}

// The items of a keyword line: runs of characters between blanks and
// commas, up to an item beginning "**".
void split_items(std::string_view text, std::vector<std::string>& items) {
    std::size_t k = 0;
    while (k < text.size()) {
        while (k < text.size() && (text[k] == ' ' || text[k] == ',')) ++k;
        if (k >= text.size()) break;
        std::size_t e = k;
        while (e < text.size() && text[e] != ' ' && text[e] != ',') ++e;
        const std::string_view item = text.substr(k, e - k);
        if (item.starts_with("**")) break;
        items.emplace_back(item);
        k = e;
    }
}

bool ends_with_comma(std::string_view text) {
    const int n = LENCHR(text);
    return n > 0 && text[static_cast<std::size_t>(n - 1)] == ',';
}

// The keyword's name: the text before the first comma with its runs of
// blanks made single.
std::string keyword_name(std::string_view text) {
    const std::string_view head = trimmed(text.substr(0, text.find(',')));
    std::string name;
    for (char c : head) {
        if (c == ' ' && !name.empty() && name.back() == ' ') continue;
        name.push_back(c);
    }
    return name;
}

// Whether the item at the cursor is a number (the cursor is left as it was).
bool number_at_cursor() {
    FreeFormatState& st = fii();
    const int keep = st.cursor;
    const bool number = FIIINT() || FIIREA();
    st.cursor = keep;
    return number;
}

// Keeps the keyword line just read, with its continuation lines. A line
// after a trailing comma continues the keyword line unless it is a keyword
// line or begins with a number; comment lines in between are passed over.
void keep_keyword_line(AbaqusScan& scan) {
    ScanState& s = scan.state;
    // Made in place: the item list keeps its room from one keyword line to
    // the next.
    KeywordLine& kw = s.keyword;
    kw.items.clear();
    kw.line = s.line;
    std::string_view text = processed_line();
    kw.name = keyword_name(text);
    kw.keyword = aba::format_keyword(kw.name);
    split_items(text, kw.items);
    while (ends_with_comma(text)) {
        read_line(scan);
        if (end_met(scan) || read_status(scan) != 0) break;
        text = processed_line();
        const std::string_view t = trimmed(text);
        if (t.starts_with("**")) continue;
        if (t.starts_with("*") || number_at_cursor()) {
            aba_step_back(scan);
            break;
        }
        split_items(text, kw.items);
    }
}

// ITEM := TEXT cut to kTextWidth characters, without its leading and
// trailing blanks, letters upper-cased when FOLD: what trimming the item as
// FIITXT or FIIRST gives it, blank-filled to that width, leaves. Made in
// ITEM's own room (the keyword searches look at every keyword line).
void set_item(std::string& item, std::string_view text, bool fold) {
    item.assign(trimmed(text.substr(0, std::min(text.size(), kTextWidth))));
    if (fold) UPCASE(item);
}

// The first item of the line read last: a word or another text item; false
// for an empty line, a number or a comment.
bool first_item(std::string& item) {
    if (FIIEOL()) return false;
    const FreeFormatState& st = fii();
    if (FIIWRD()) {
        set_item(item, st.word, false);
        return true;
    }
    if (FIINXT()) {
        set_item(item, fii_rest_text(), st.case_flag == 1);
        return true;
    }
    return false;
}

void unknown_identificator(std::string_view key, int lto, int& ierr) {
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "  *** Unknown identificator: " + std::string(key.substr(0, static_cast<std::size_t>(LENCHR(key)))));
    }
    --ierr;
}

// A number written with a Fortran D exponent (1.D0, -2.5d-3), as ABAQUS
// input may hold them: VALUE := it, read correctly rounded; false for any
// other text.
bool fortran_d_number(const std::string& item, double& value) {
    const std::size_t d = item.find_first_of("Dd");
    if (d == std::string::npos || d == 0 || item.find_first_of("Dd", d + 1) != std::string::npos) return false;
    std::string e = item;
    e[d] = 'E';
    const char* first = e.data() + (e[0] == '+' ? 1 : 0);
    const char* last = e.data() + e.size();
    double v = 0.0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// The numbers of a line of plain numbers alone, at most kMostPlain.
constexpr int kMostPlain = 32;
using PlainLine = std::array<double, kMostPlain>;

// The line read last, when it holds plain numbers alone (at most
// kMostPlain): VALUES := them, the reader left as taking them one by one
// with FIINUM leaves it (its cursor at the end of the line), and their
// number; -1 with nothing changed for any other line.
template <class Values>
int plain_numbers_line(Values& values) {
    FreeFormatState& st = fii();
    if (st.first < 1 || st.first > st.last) return -1;
    double found[kMostPlain];
    PlainTail tail;
    const int n = scan_plain_numbers(st.line.data() + st.first - 1, st.line.data() + st.last, st.separator, found,
                                     kMostPlain, tail);
    if (n < 0) return -1;
    take_plain_tail(tail);
    st.cursor = st.last + 1;
    if constexpr (std::is_same_v<Values, PlainLine>) {
        std::copy(found, found + n, values.begin());
    } else {
        values.assign(found, found + n);
    }
    return n;
}

// The line read last, when it holds plain numbers alone: ITEMS := them as
// Tolvek_RDMIX reads them one by one (FIIINT's integers as integers, the
// others as reals), the reader left so (its cursor at the end of the
// line); true. False with nothing changed for any other line.
bool plain_mixed_line(std::vector<MixedItem>& items) {
    FreeFormatState& st = fii();
    if (st.first < 1 || st.first > st.last) return false;
    const char* t = st.line.data() + st.first - 1;
    const char* const stop = st.line.data() + st.last;
    PlainTail tail;
    while (t != stop) {
        PlainNumber number;
        if (!scan_plain_number(t, stop, st.separator, number)) {
            items.clear();
            return false;
        }
        items.push_back({number.is_int ? MixedItem::kInteger : MixedItem::kReal, number.value, {}});
        tail.add(number);
        t = number.end;
    }
    take_plain_tail(tail);
    st.cursor = st.last + 1;
    return true;
}

// A data line of integers alone, as the unit gives it: each a sign perhaps
// and one to nine digits, between them blanks or tabs and at most one
// separator, one more at the end perhaps. FIRST := the first as FIINUM
// reads it, COUNT := their number, TAIL := what reading them one by one
// leaves in the reader's scratch; true. False for any other line (a
// number of another form, a word, an empty field, a comment), which may
// still be a data line.
bool integers_alone(std::string_view text, char sep, double& first, int& count, PlainTail& tail) {
    const char* p = text.data();
    const char* const end = p + text.size();
    // The value of the integer of the digits [d, e), with its sign.
    const auto value = [](const char* d, const char* e, bool negative, std::int64_t& magnitude) {
        magnitude = 0;
        for (; d != e; ++d) magnitude = magnitude * 10 + (*d - '0');
        return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    };
    const char* last = nullptr;  // the last integer's digits
    const char* last_end = nullptr;
    bool last_negative = false;
    int n = 0;
    for (p = past_blanks(p, end); p != end;) {
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        const char* const digits = p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10) ++p;
        if (p == digits || p - digits > 9) return false;
        if (n == 0) {
            std::int64_t magnitude = 0;
            first = static_cast<double>(value(digits, p, negative, magnitude));
        }
        ++n;
        last = digits;
        last_end = p;
        last_negative = negative;
        if (p == end) break;
        if (*p != sep) {
            if (*p != ' ' && *p != '\t') return false;
            p = past_blanks(p, end);
            if (p == end) break;
            if (*p != sep) continue;
        }
        p = past_blanks(p + 1, end);
    }
    if (n == 0) return false;
    // The last integer's, as FIIINT leaves it.
    std::int64_t magnitude = 0;
    tail.last_int = value(last, last_end, last_negative, magnitude);
    tail.last_digit = last_end[-1] - '0';
    tail.has_int = true;
    tail.magnitude = magnitude;
    count = n;
    return true;
}

void data_line_error(std::string_view routine, int lto, int& ierr) {
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "  *** ERROR IN " + std::string(routine));
        unit_write_line(lto, "");
    }
    --ierr;
}

}  // namespace

bool nint_word(double x, std::int64_t& out) {
    if (!std::isfinite(x)) return false;
    const double r = std::round(x);
    if (r < static_cast<double>(std::numeric_limits<Word>::min()) ||
        r > static_cast<double>(std::numeric_limits<Word>::max()))
        return false;
    out = static_cast<std::int64_t>(r);
    return true;
}

bool whole_word(double x, std::int64_t& out) {
    // Within the range of a word (never true for a NaN) the conversion is
    // exact for a whole number and cuts a fraction off.
    if (!(x >= static_cast<double>(std::numeric_limits<Word>::min()) &&
          x <= static_cast<double>(std::numeric_limits<Word>::max())))
        return false;
    const auto i = static_cast<std::int64_t>(x);
    if (static_cast<double>(i) != x) return false;
    out = i;
    return true;
}

namespace {

// Opens the free-format reader on LRU with the ABAQUS settings; false when
// it cannot be opened (IERR decremented).
bool open_reader(int lru, int lto, int& ierr) {
    int ier = 0;
    FIIOPN(125, 32, lru, lto, lto < 1 ? -1 : -lto, ier);
    if (ier != 0) {
        --ierr;
        return false;
    }
    FIISET(1, 12);
    FIISC1(')');
    FIISCH(',', 3);
    FIISET(lru, 1);
    FIIREW();
    return true;
}

// The lines of LRU in the store: read now, unless the scan holds them for
// the read already.
void lines_of(AbaqusScan& scan, int lru) {
    const LineStore& store = scan.store;
    if (store.held_unit != lru || store.unit != lru) load_lines(scan, lru);
    rewind_store(scan);
}

}  // namespace

AbaqusScan::AbaqusScan(int lru) {
    store.held_unit = lru;  // read at the first pass
}

AbaqusScan::~AbaqusScan() {
    if (store.held_unit != 0 && store.unit != 0) unit_release_whole(store.unit);  // the file's bytes freed
}

std::int64_t aba_held_lines(const AbaqusScan& scan) {
    const LineStore& store = scan.store;
    return store.held_unit != 0 && store.unit == store.held_unit ? store.end_number : 0;
}

void ABA_OPEN(AbaqusScan& scan, int lru, int lto, int& ierr) {
    if (lru < 1) return;
    unit_rewind(lru);
    if (!open_reader(lru, lto, ierr)) return;
    lines_of(scan, lru);
}

namespace {

// The count of ABAKWCNT straight from the lines of the unit, for a key that
// the reader's widening of a line cannot reach (no separator, no digit, no
// "!") and that only a whole match can meet (at most 32 characters): the
// lines the reader does not skip whose working characters (tabs as blanks,
// letters in upper case) begin with UKEY after their leading blanks. False
// when a line cannot be read, or holds a carriage return (which may end a
// line of its own: the lines of the store count then); the unit is left at
// its top.
bool count_directly(std::string_view ukey, int lru, int& count) {
    count = 0;
    std::string_view raw;
    int rc = 0;
    while ((rc = unit_read_view(lru, raw)) == 0) {
        if (raw.find('\r') != std::string_view::npos) {
            unit_rewind(lru);
            return false;
        }
        if (!raw.empty() && raw[0] == ')') continue;
        std::size_t f = 0;
        while (f < raw.size() && (raw[f] == ' ' || raw[f] == '\t')) ++f;
        if (raw.size() - f < ukey.size()) continue;
        bool match = true;
        for (std::size_t k = 0; k < ukey.size() && match; ++k) {
            char c = raw[f + k];
            if (c == '\t') c = ' ';
            match = ascii_upper(c) == ukey[k];
        }
        if (match) ++count;
    }
    unit_rewind(lru);
    return rc == kIoEnd;
}

bool widening_cannot_reach(std::string_view ukey) {
    return ukey.size() <= 32 && ukey.find_first_of(",!0123456789") == std::string_view::npos;
}

}  // namespace

int ABAKWCNT(AbaqusScan& scan, std::string_view key, int lru, int lto, int& ierr) {
    if (lru < 1) return 0;
    unit_rewind(lru);
    if (!open_reader(lru, lto, ierr)) return 0;
    std::string ukey(key.substr(0, static_cast<std::size_t>(LENCHR(key))));
    if (ukey.empty()) return 0;
    UPCASE(ukey);
    int count = 0;
    const LineStore& store = scan.store;
    const bool held = store.held_unit == lru && store.unit == lru;
    if (!held && widening_cannot_reach(ukey) && count_directly(ukey, lru, count)) return count;

    // The lines as the reader gives them. Only a line whose first character
    // is that of the key can begin with it.
    lines_of(scan, lru);
    if (ukey[0] == '*') {
        for (const LineStore::Star& line : store.stars) {
            std::size_t next = 0;
            give_text(line_at(store, line.at, next));
            if (FIIMAT(ukey)) ++count;
        }
    } else {
        for (std::size_t at = 0, next = 0; at < store.end_at; at = next) {
            const std::string_view text = line_at(store, at, next);
            if (given_first(text, fii()) == '\0') continue;
            give_text(text);
            if (FIIMAT(ukey)) ++count;
        }
    }
    rewind_store(scan);
    if (store.error != 0) --ierr;
    return count;
}

int ABAKWCNT(std::string_view key, int lru, int lto, int& ierr) {
    AbaqusScan scan;
    return ABAKWCNT(scan, key, lru, lto, ierr);
}

void ABAGETID(AbaqusScan& scan, std::string_view key, int& n, std::string_view mode, int lru, int lto, int& ierr) {
    if (lru < 1) return;
    const std::string ukey = upper(key.substr(0, std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), key.size())));
    const bool backward = mode.starts_with("Back");
    // A key beginning "*" can only be the first item of a line beginning
    // "*": the search goes from one such line to the next.
    const bool star = !ukey.empty() && ukey[0] == '*';
    int steps = 0;
    std::string item;
    for (;;) {
        if (backward) {
            steps += 2;
            if (steps > 10) {
                n = 0;
                return;
            }
            aba_step_back(scan);
            aba_step_back(scan);
        } else if (star) {
            skip_to_next_star(scan);
        }
        read_line(scan);
        if (read_status(scan) != 0 && !end_met(scan)) return unknown_identificator(key, lto, ierr);
        if (end_met(scan)) {
            n = 0;
            return;
        }
        if (!first_item(item)) continue;
        if (item.starts_with(ukey)) {
            keep_keyword_line(scan);
            return;
        }
    }
}

bool next_keyword(AbaqusScan& scan, std::string_view key, int lru, int lto, int& ierr) {
    return next_keyword(scan, std::span<const std::string_view>(&key, 1), lru, lto, ierr);
}

bool next_keyword(AbaqusScan& scan, std::span<const std::string_view> keys, int lru, int lto, int& ierr) {
    if (lru < 1 || keys.empty()) return false;
    std::string item;
    for (;;) {
        skip_to_next_star(scan);
        read_line(scan);
        if (read_status(scan) != 0 && !end_met(scan)) {
            unknown_identificator(keys.front(), lto, ierr);
            return false;
        }
        if (end_met(scan)) return false;
        if (!first_item(item) || !item.starts_with('*')) continue;
        const std::string_view keyword = aba::format_keyword(keyword_name(processed_line()));
        if (!keyword.empty() && std::find(keys.begin(), keys.end(), keyword) != keys.end()) {
            keep_keyword_line(scan);
            return true;
        }
    }
}

int keyword_count(AbaqusScan& scan, std::string_view key, int lru, int lto, int& ierr) {
    if (lru < 1) return 0;
    int st = 0;
    ABA_OPEN(scan, lru, lto, st);
    int count = 0;
    while (st == 0 && next_keyword(scan, key, lru, lto, st)) ++count;
    if (st == 0) return count;
    --ierr;
    return 0;
}

const KeywordLine& keyword_line(const AbaqusScan& scan) { return scan.state.keyword; }

void ABAGTPAR(const AbaqusScan& scan, std::string_view pname, std::string& value, int& nv, int lru, int lto,
              int& ierr) {
    nv = -1;
    value.assign(kTextWidth, ' ');
    if (lru < 1) return;
    const std::string name = upper(pname.substr(0, static_cast<std::size_t>(LENCHR(pname))));
    if (name.empty()) return;
    const std::vector<std::string>& items = keyword_line(scan).items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!items[k].starts_with(name)) continue;
        std::string v;
        if (items[k].size() > name.size()) {
            v = items[k].substr(name.size());
        } else if (k + 1 < items.size()) {
            v = items[k + 1];
        } else {
            unknown_identificator(pname, lto, ierr);
            return;
        }
        v = cut(std::move(v), kTextWidth);
        nv = LENCHR(v);
        set_text(value, v);
        return;
    }
}

bool keyword_has_word(const AbaqusScan& scan, std::string_view word) {
    const std::vector<std::string>& items = keyword_line(scan).items;
    return std::find(items.begin(), items.end(), upper(word)) != items.end();
}

void Tolvek_RDLINE(AbaqusScan& scan, int& nval, std::vector<double>& vals, std::string& text, int lru, int lto,
                   int& ierr) {
    text.assign(kTextWidth, ' ');
    vals.clear();
    if (lru < 1) return;
    read_line(scan);
    if (end_met(scan)) {
        nval = -1;
        return;
    }
    if (read_status(scan) != 0) {
        nval = 0;
        return data_line_error("Tolvek_RDLINE", lto, ierr);
    }
    // A line of plain numbers alone (most data lines) is taken at once, as
    // the loop below would take it item by item.
    if (const int n = plain_numbers_line(vals); n >= 0) {
        nval = n;
        return;
    }
    for (;;) {
        if (FIIEOL()) break;
        if (FIIWRD()) continue;
        double value = 0.0;
        if (FIINUM(value)) {
            vals.push_back(value);
            continue;
        }
        if (!FIINXT()) break;  // a comment: the rest of the line is no data
        const std::string item = FIIRST(static_cast<int>(kTextWidth));
        if (item[0] == '*') {
            text = item;
            break;
        }
        if (item[0] == ',') continue;
        // A number with a Fortran D exponent is a number, read as such.
        if (double d = 0.0; fortran_d_number(std::string(trimmed(item)), d)) {
            vals.push_back(d);
            continue;
        }
        if (vals.empty()) break;
        if (lto > 0) {
            unit_write_line(lto, "");
            fmt::LineBuilder()
                .text("  *** Unknown parameter no")
                .i(static_cast<std::int64_t>(vals.size()), 2)
                .text("      : ")
                .text(trimmed(item))
                .write(lto);
        }
    }
    nval = static_cast<int>(std::min<std::size_t>(vals.size(), std::numeric_limits<int>::max()));
}

void read_first_number(AbaqusScan& scan, int& nval, double& first, std::vector<double>& vals, std::string& text,
                       int lru, int lto, int& ierr) {
    std::string_view line;
    if (lru >= 1 && !scan.state.at_end) {
        // Read here only when the line is one of integers alone; any other
        // line is given back, so that Tolvek_RDLINE reads it.
        ScanState& s = scan.state;
        const std::int64_t keep_line = s.line, keep_place = s.place;
        const std::size_t keep_at = s.at;
        const int keep_status = s.status;
        if (next_line(scan, line)) {
            FreeFormatState& st = fii();
            PlainTail tail;
            int count = 0;
            if (integers_alone(line, st.separator, first, count, tail)) {
                take_plain_tail(tail);
                st.status = 0;
                st.eod_count = 0;
                text.assign(kTextWidth, ' ');
                vals.clear();
                nval = count;
                return;
            }
        }
        s.line = keep_line;
        s.place = keep_place;
        s.at = keep_at;
        s.status = keep_status;
        s.at_end = false;
    }
    Tolvek_RDLINE(scan, nval, vals, text, lru, lto, ierr);
    if (nval > 0) first = vals[0];
}

void Tolvek_RDMIX(AbaqusScan& scan, int& nitem, std::vector<MixedItem>& items, std::string& text, int lru, int lto,
                  int& ierr) {
    text.assign(kTextWidth, ' ');
    items.clear();
    if (lru < 1) return;
    read_line(scan);
    if (end_met(scan)) {
        nitem = -1;
        return;
    }
    if (read_status(scan) != 0) {
        nitem = 0;
        return data_line_error("Tolvek_RDMIX", lto, ierr);
    }
    // A line of plain numbers alone is taken at once, as the loop below
    // would take it item by item.
    if (plain_mixed_line(items)) {
        nitem = static_cast<int>(std::min<std::size_t>(items.size(), std::numeric_limits<int>::max()));
        return;
    }
    bool keyword = false;
    for (;;) {
        if (FIIEOL()) break;
        if (FIIWRD()) {
            items.push_back({3, 0.0, std::string(trimmed(FIITXT(static_cast<int>(kTextWidth))))});
            continue;
        }
        if (FIIINT()) {
            items.push_back({1, static_cast<double>(FIIIVL()), {}});
            continue;
        }
        if (FIIREA()) {
            items.push_back({2, FIIRVL(), {}});
            continue;
        }
        if (!FIINXT()) break;
        // The whole text item, however long (a name with its instance prefix).
        const FreeFormatState& st = fii();
        const std::string item = FIIRST(std::max(st.extent_end - st.extent_start, 1));
        if (item[0] == '*') {
            text = cut(item, kTextWidth);
            text.resize(kTextWidth, ' ');
            keyword = true;
            break;
        }
        if (item[0] == ',') continue;
        double value = 0.0;
        if (fortran_d_number(std::string(trimmed(item)), value)) {
            items.push_back({MixedItem::kReal, value, {}});
            continue;
        }
        items.push_back({3, 0.0, std::string(trimmed(item))});
    }
    if (keyword) {
        items.clear();
        nitem = 0;
        return;
    }
    nitem = static_cast<int>(std::min<std::size_t>(items.size(), std::numeric_limits<int>::max()));
}

void read_fields(AbaqusScan& scan, int& nf, std::vector<DataField>& fields, std::string& text, int lru, int lto,
                 int& ierr) {
    text.assign(kTextWidth, ' ');
    fields.clear();
    nf = 0;
    if (lru < 1) return;
    read_line(scan);
    if (end_met(scan)) {
        nf = -1;
        return;
    }
    if (read_status(scan) != 0) return data_line_error("Tolvek_RDLINE", lto, ierr);
    // A line of plain numbers alone (most data lines) is taken at once, as
    // the loop below would take it item by item.
    {
        PlainLine plain;
        if (const int n = plain_numbers_line(plain); n >= 0) {
            for (int k = 0; k < n; ++k) fields.push_back({DataField::Number, plain[static_cast<std::size_t>(k)], {}});
            nf = n;
            return;
        }
    }
    // A text item leaves its separator behind: the "," item that follows
    // it is that separator, no empty field.
    bool after_text = false;
    for (;;) {
        if (FIIEOL()) break;
        const bool separator_due = after_text;
        after_text = false;
        double number = 0.0;
        if (FIINUM(number)) {
            fields.push_back({DataField::Number, number, {}});
            continue;
        }
        if (FIIWRD()) {
            fields.push_back({DataField::Text, 0.0, std::string(trimmed(FIITXT(static_cast<int>(kTextWidth))))});
            continue;
        }
        if (!FIINXT()) break;  // a comment: the rest of the line is no data
        const FreeFormatState& st = fii();
        const std::string item(trimmed(FIIRST(std::max(st.extent_end - st.extent_start, 1))));
        if (item[0] == '*' && fields.empty()) {
            text = cut(item, kTextWidth);
            text.resize(kTextWidth, ' ');
            return;
        }
        if (item[0] == ',') {
            if (!separator_due) fields.push_back({DataField::Empty, 0.0, {}});
            continue;
        }
        double value = 0.0;
        if (fortran_d_number(item, value)) {
            fields.push_back({DataField::Number, value, {}});
        } else {
            fields.push_back({DataField::Text, 0.0, item});
        }
        after_text = true;
    }
    nf = static_cast<int>(std::min<std::size_t>(fields.size(), std::numeric_limits<int>::max()));
}

void aba_step_back(AbaqusScan& scan) {
    ScanState& s = scan.state;
    if (s.line > 0) --s.line;
    // After the end of the data every read meets it again.
    if (s.at_end || s.place == 0) return;
    --s.place;
    // Back to the start of the line before.
    const char* const bytes = scan.store.bytes;
    std::size_t k = s.at;
    if (k > 0 && bytes[k - 1] == '\n') --k;
    while (k > 0 && bytes[k - 1] != '\n') --k;
    s.at = k;
}

void aba_back_to_keyword_line(AbaqusScan& scan) {
    ScanState& s = scan.state;
    const std::vector<LineStore::Star>& stars = scan.store.stars;
    const std::int64_t n = s.keyword.line;
    const auto it = std::lower_bound(stars.begin(), stars.end(), n,
                                     [](const LineStore::Star& a, std::int64_t k) { return a.number < k; });
    if (it == stars.end() || it->number != n) return;
    s.at = it->at;
    s.place = n - 1;
    s.line = n - 1;
    s.at_end = false;
}

std::int64_t aba_line_number(const AbaqusScan& scan) { return scan.state.line; }

BlockLine next_block_line(AbaqusScan& scan, int& nitem, std::vector<MixedItem>& items, std::string& text, int lru,
                          int lto, int& ierr) {
    for (;;) {
        int st = 0;
        Tolvek_RDMIX(scan, nitem, items, text, lru, lto, st);
        if (st != 0) {
            ierr += st;
            return BlockLine::Failed;
        }
        if (nitem < 0) return BlockLine::FileEnd;
        if (nitem > 0) return BlockLine::Data;
        if (text[0] == '*') {
            aba_step_back(scan);
            return BlockLine::BlockEnd;
        }
    }
}

std::string aba_source_line(const AbaqusScan& scan, int lru, std::int64_t n) {
    std::string line;
    if (lru < 1 || n < 1) return line;
    const LineStore& store = scan.store;
    if (store.held_unit == lru && store.unit == lru && store.as_written && store.bytes != nullptr) {
        // The line as the file holds it (its line ends as the store reads
        // them), from the lines held for the run.
        std::size_t at = 0;
        for (std::int64_t k = 1; k < n && at < store.size; ++k) {
            const auto* nl = static_cast<const char*>(std::memchr(store.bytes + at, '\n', store.size - at));
            at = nl != nullptr ? static_cast<std::size_t>(nl - store.bytes) + 1 : store.size;
        }
        if (at >= store.size) return line;
        std::size_t next = 0;
        line = line_at(store, at, next);
    } else {
        unit_rewind(lru);
        for (std::int64_t k = 1; k <= n; ++k) {
            if (unit_read_line(lru, line) != 0) return {};
        }
    }
    for (char& c : line)
        if (c == '\t') c = ' ';
    line.resize(static_cast<std::size_t>(LENCHR(line)));
    return line;
}

std::string ABAGTSTR(std::string_view in, int n) {
    const auto width = static_cast<std::size_t>(std::max(n, 0));
    std::string_view s = in.substr(0, static_cast<std::size_t>(LENCHR(in)));
    if (s.size() > width) s = s.substr(s.size() - width);
    std::string out(s);
    out.resize(width, ' ');
    return out;
}

void ABAGTSET(std::int64_t iset, ConstIntArray ptr, ConstIntArray memb, ConstIntArray index,
              std::int64_t& n, IntArray out) {
    const std::int64_t first = iw_at(ptr, iset);
    n = iw_at(ptr, iset + 1) - first;
    for (std::int64_t k = 1; k <= n; ++k) iw_at(out, k) = iw_at(index, iw_at(memb, first + k - 1));
}

bool ABAGEOID(std::int64_t n, std::int64_t ld, ConstIntArray itype, ConstRealView tab, IntArray ids) {
    bool ok = true;
    for (std::int64_t i = 1; i <= n; ++i) {
        if (iw_at(itype, i) != geo::kPipe) continue;
        const double a = tab[(i - 1) * ld + 2];
        const double b = tab[(i - 1) * ld + 3];
        const double scale = b >= 1.0 ? 1.0 : 1000.0;
        std::int64_t ia = 0;
        std::int64_t ib = 0;
        if (!nint_word(scale * a, ia) || !nint_word(scale * b, ib)) {
            ok = false;
            continue;
        }
        const std::int64_t id = 1000 * ia + ib;
        if (id < std::numeric_limits<Word>::min() || id > std::numeric_limits<Word>::max()) {
            ok = false;
            continue;
        }
        iw_at(ids, i) = static_cast<Word>(id);
    }
    return ok;
}

void ABASETPT(std::int64_t n, IntArray memb, IntArray ptr) {
    iw_at(ptr, 1) = 1;
    for (std::int64_t i = 1; i <= n; ++i) {
        iw_at(memb, i) = static_cast<Word>(i);
        iw_at(ptr, i + 1) = static_cast<Word>(i + 1);
    }
}

}  // namespace korvane
