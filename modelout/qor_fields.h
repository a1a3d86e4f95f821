// Building blocks shared by the structure-file record writers: a record
// built field by field that knows whether every number fits its field, the
// block headings, the failure lines, and the lookup of external ids.
//
// A number fits its field when it neither overflows it (the field writer
// would give asterisks) nor fills it to the first column while the column
// before holds a character: the reader splits records at blanks, so such a
// number would run into its neighbour. A real in an E field never needs a
// three-digit exponent (magnitudes below 1.0E-99 are written as 0.0 by the
// field writer; 1.0E+100 and more is a fault). A record with a fault is
// not written: the writer reports it, naming the record, and fails.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/id_order.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "datastore/work_array.h"

namespace korvane::qor {

// Word k of row r of a table of rows `width` reals wide (geometry and
// material tables); words beyond the row width read 0.
struct Rows {
    ConstRealView t;
    std::int64_t width;
    double operator()(std::int64_t r, std::int64_t k) const {
        return (k >= 1 && k <= width) ? t[(r - 1) * width + k] : 0.0;
    }
};

enum class Fault : std::uint8_t { None, Wide, Exponent, NotFinite, Reference, Zeroed };

// One record of one or more lines, laid out in one buffer that a record
// cleared and built again reuses: no allocation per field or record.
class Rec {
public:
    Rec() : text_(256, ' ') {}

    // Literal text and blanks.
    Rec& text(std::string_view s) {
        std::memcpy(grow(s.size()), s.data(), s.size());
        return *this;
    }
    Rec& x(int n);
    // Iw; a real to be rounded to the nearest integer (halves away from 0).
    Rec& i(std::int64_t v, int w) {
        char* const p = grow(static_cast<std::size_t>(w > 0 ? w : 0));
        check(p, fmt::put_int(p, v, w), w);
        return *this;
    }
    // Iw for an integer that recurs from record to record (node, material
    // and geometry ids of elements): its field is kept by value as F
    // fields are (below) and copied when it recurs.
    Rec& ik(std::int64_t v, int w) {
        if (w <= 0 || w > kMemoWidth) return i(v, w);
        char* const p = grow(static_cast<std::size_t>(w));
        kept_field(p, static_cast<std::uint64_t>(v), w, kIntegerField, [&] { fmt::put_int(p, v, w); });
        return *this;
    }
    Rec& nint(double v, int w);
    // Fw.d. The text of a field is a function of the value's bits, w and
    // d alone: fields of up to kMemoWidth characters are kept by value, a
    // place per value (coordinates recur from node to node), and copied
    // when one recurs.
    Rec& f(double v, int w, int d) {
        if (!std::isfinite(v)) {
            set(Fault::NotFinite);
            return x(w);
        }
        char* const p = grow(static_cast<std::size_t>(w > 0 ? w : 0));
        if (w > 0 && w <= kMemoWidth && d >= 0 && d < kExpField) {
            kept_field(p, std::bit_cast<std::uint64_t>(v), w, d, [&] { fmt::put_fixed(p, v, w, d); });
            return *this;
        }
        check(p, fmt::put_fixed(p, v, w, d), w);
        return *this;
    }
    // 1P Ew.d: one digit before the point; kept by value as F fields are.
    Rec& e(double v, int w, int d);
    // Starts a new line of the record.
    Rec& next();

    // The external id of reference k into ids(1..n): 0 for k <= 0; a k
    // beyond n marks the record as faulty (and gives 0).
    std::int64_t ref(ConstIntArray ids, std::int64_t n, std::int64_t k) {
        if (k <= 0) return 0;
        if (k > n || k > static_cast<std::int64_t>(ids.size())) {
            set(Fault::Reference);
            return 0;
        }
        return iw_at(ids, k);
    }
    // Marks the record as faulty (a reference that leads nowhere).
    void bad_reference() { set(Fault::Reference); }
    // Marks the record as faulty: a dimension above 0 that its field, with
    // the decimals it has, writes as 0 (a section the file cannot hold).
    void zeroed_dimension() { set(Fault::Zeroed); }

    Fault fault() const { return fault_; }
    // Writes the lines of the record to unit, whatever their faults. While
    // the record batches for that unit, the lines are kept behind the
    // records before them and go out in one write when enough are kept.
    void write(int unit) {
        *grow(1) = '\n';
        if (unit != batch_unit_) return write_now(unit);
        kept_ = len_;
        if (kept_ >= kBatchBytes) flush();
    }
    void clear() {
        len_ = kept_;
        line_start_ = kept_;
        fault_ = Fault::None;
    }

    // Batching: the records written to unit are kept and written many at a
    // time. Whoever else writes to the unit calls flush() first (put() does
    // before its failure lines), and the block ends with flush().
    void batch(int unit) { batch_unit_ = unit; }
    void flush();

private:
    // F fields kept by value: 2^kMemoBits of them, up to kMemoWidth
    // characters wide (w = 0 marks an empty place).
    static constexpr int kMemoBits = 8;
    static constexpr int kMemoWidth = 16;
    struct Memo {
        std::uint64_t bits = 0;
        int w = 0;
        int d = 0;
        char text[kMemoWidth] = {};
    };
    // The d of an integer field kept by value, and what an E field adds
    // to its d.
    static constexpr int kIntegerField = -1;
    static constexpr int kExpField = 1000;
    Memo& place_of(std::uint64_t bits) { return memo_[(bits * 0x9E3779B97F4A7C15u) >> (64 - kMemoBits)]; }
    // Copies to p the field of width w (0 < w <= kMemoWidth) of the value
    // with the given bits and d, and checks it, when the place the bits
    // lead to holds that field; false otherwise.
    bool kept(char* p, std::uint64_t bits, int w, int d) {
        const Memo& m = place_of(bits);
        if (m.bits != bits || m.w != w || m.d != d) return false;
        std::memcpy(p, m.text, kMemoWidth);
        check(p, static_cast<std::size_t>(w), w);
        return true;
    }
    // Keeps the field just laid out at p in the place of its bits.
    void keep_field(const char* p, std::uint64_t bits, int w, int d) {
        Memo& m = place_of(bits);
        m.bits = bits;
        m.w = w;
        m.d = d;
        std::memcpy(m.text, p, kMemoWidth);
    }
    // Lays out at p the field of width w (0 < w <= kMemoWidth) of the
    // value with the given bits and d: copied when it is kept, else by
    // lay_out() and then kept.
    template <class LayOut>
    void kept_field(char* p, std::uint64_t bits, int w, int d, LayOut&& lay_out) {
        if (kept(p, bits, w, d)) return;
        lay_out();
        keep_field(p, bits, w, d);
        check(p, static_cast<std::size_t>(w), w);
    }
    // Batched records go out in writes of about this many bytes.
    static constexpr std::size_t kBatchBytes = std::size_t{1} << 16;
    // Writes the record at once (no batching for unit).
    void write_now(int unit);
    // Room for n more characters of the current line: where they go. The
    // room always reaches kMemoWidth characters beyond them, so that a
    // field kept by value is copied whole (what lies beyond the record's
    // end is no part of it).
    char* grow(std::size_t n) {
        if (len_ + n + kMemoWidth > text_.size()) more_room(n + kMemoWidth);
        char* const p = text_.data() + len_;
        len_ += n;
        return p;
    }
    void more_room(std::size_t n);
    // Checks the field of width w just laid out at p (n characters).
    void check(const char* p, std::size_t n, int w) {
        if (n == 0) return;
        if (p[0] == '*') set(Fault::Wide);
        // A value that fills its field must have a blank before it.
        if (w > 0 && p[0] != ' ' && (p == text_.data() + line_start_ || p[-1] != ' ')) set(Fault::Wide);
    }
    void set(Fault f) {
        if (fault_ == Fault::None) fault_ = f;
    }
    // The lines, '\n' between them, are text_[0..len_): text_ is only room
    // (its size the room), so that laying out a field fills nothing first.
    std::string text_;
    std::size_t len_ = 0;
    std::size_t line_start_ = 0;  // where the current line starts
    std::size_t kept_ = 0;        // text_[0..kept_): records kept by batching
    int batch_unit_ = 0;          // the unit batched for (0: none)
    Fault fault_ = Fault::None;
    std::vector<Memo> memo_ = std::vector<Memo>(std::size_t{1} << kMemoBits);
};

// put writes the lines of the record to unit. A faulty record is not
// written (put_faulty): the line naming the fault, the record's keyword and
// the item's id goes to the unit, then the failure line of routine;
// ierr := -1 and false.
bool put_faulty(Rec& r, int unit, std::string_view keyword, std::int64_t id,
                std::string_view routine, int& ierr);
inline bool put(Rec& r, int unit, std::string_view keyword, std::int64_t id,
                std::string_view routine, int& ierr) {
    if (r.fault() != Fault::None) return put_faulty(r, unit, keyword, id, routine, ierr);
    r.write(unit);
    return true;
}

// The heading of a block: a line holding only "'" and the caption line.
void heading(int unit, std::string_view caption);

// Elements of a pointer list: the 1-based positions first..last of item i
// (last = first - 1 for an empty item); nullopt when the pointers do not
// describe a stretch inside a member array of `size` words.
struct Span1 {
    std::int64_t first = 1;
    std::int64_t last = 0;
    std::int64_t count() const { return last - first + 1; }
};
inline std::optional<Span1> members(ConstIntArray ptr, std::int64_t i, std::int64_t size) {
    if (i < 1 || i + 1 > static_cast<std::int64_t>(ptr.size())) return std::nullopt;
    const std::int64_t first = iw_at(ptr, i);
    const std::int64_t last = static_cast<std::int64_t>(iw_at(ptr, i + 1)) - 1;
    if (first < 1 || last < first - 1 || last > size) return std::nullopt;
    return Span1{first, last};
}

// How a block finds the item of each rank (all in ascending order of id):
// a rank list in which an empty slot fails the writer, a rank list in which
// it is skipped, or the item of each rank found one rank at a time (which
// ranks negative ids after the positive ones by itself).
enum class RankMode : std::uint8_t { List, ListSkipEmpty, OneAtATime };

// The ids a block is walked by and the scratch they are ranked in.
struct WalkIds {
    ConstIntArray ex{};             // the external ids of all items, by internal number
    IntArray ids{};                 // scratch: the ids of the block's items, one word an item
    IntArray ranks{};               // scratch: their ranks, one word an item (unused one at a time)
    RankMode mode = RankMode::List;  // how the item of each rank is found
};

// Where a walk that fails says so.
struct WalkFailure {
    int lunit;                 // the output unit of the failure line
    std::string_view routine;  // the routine the failure line names
    int& ierr;                 // set to -1 on failure
    Rec* kept = nullptr;       // records held back (batching), written before the failure line
};

// Walks the items of one block (internal numbers in storage order) in
// ascending order of their ids ex(item): the ids go into ids(1..m) and are
// ranked; for each rank the id of that rank is looked up in the whole
// external-id list (by_id: its first occurrence) and write(item) is called.
// A failing rank request, a missing rank (unless skipped) or an id not
// found writes the failure line of the routine FAILURE names: ierr = -1 and
// false. write returns false after its own failure lines. Records that
// FAILURE's `kept` holds back are written before a failure line. Items are
// 8- or 4-byte integers; by_id is an IdPositionIndex or anything with its
// find(), first asked after the ranking.
template <class Item, class Finder, class Write>
bool ordered_walk(const std::vector<Item>& items, const WalkIds& walk, const Finder& by_id,
                  const WalkFailure& failure, Write&& write) {
    const auto m = static_cast<std::int64_t>(items.size());
    if (m == 0) return true;
    const auto fail = [&] {
        if (failure.kept != nullptr) failure.kept->flush();
        fail_set(failure.lunit, failure.routine, failure.ierr);
        return false;
    };
    for (std::int64_t j = 1; j <= m; ++j)
        iw_at(walk.ids, j) = iw_at(walk.ex, items[static_cast<std::size_t>(j - 1)]);
    std::optional<IdRankIndex> one;
    if (walk.mode == RankMode::OneAtATime) {
        one.emplace(walk.ids, m);
    } else {
        int st = 0;
        IDORDR(m, 0, walk.ids, walk.ranks, failure.lunit, st);
        if (st != 0) {
            fail_set(failure.lunit, failure.routine, failure.ierr);
            return false;
        }
    }
    for (std::int64_t rank = 1; rank <= m; ++rank) {
        const std::int64_t p = one ? one->item(rank) : iw_at(walk.ranks, rank);
        if (p < 1 || p > m) {
            if (walk.mode == RankMode::ListSkipEmpty) continue;
            return fail();
        }
        const std::int64_t item = by_id.find(iw_at(walk.ids, p));
        if (item == 0) return fail();
        if (!write(item)) return false;
    }
    return true;
}

// The single-precision values of small limits that the records compare with.
// Whether writing v with d decimals would change it: v is no whole number
// of 10^-d (up to the noise of a decimal read into binary).
inline bool loses_digits(double v, int d) {
    const double scaled = v * std::pow(10.0, d);
    return std::isfinite(scaled) && std::abs(scaled - std::nearbyint(scaled)) > 1.0e-6 * std::max(1.0, std::abs(scaled));
}

// Whether v fits an F field of the width with d decimals.
inline bool fits(double v, int width, int d) {
    return std::isfinite(v) && std::abs(v) < std::pow(10.0, width - d - 2);
}

// Whether a value written with d decimals reads back as another number.
inline bool rounds(std::initializer_list<double> values, int d) {
    for (const double v : values)
        if (loses_digits(v, d)) return true;
    return false;
}

// The coarser layouts round a dimension such as a 0.0125 wall to 0.013; a
// record whose values they would change takes the finer layout of the same
// record when its values fit it (FIELDS: each value and its field's width),
// so the file keeps the model's numbers.
struct Field {
    double v;
    int width;
};
inline bool finer_keeps(std::initializer_list<Field> fields, int coarse, int fine) {
    bool loses = false;
    for (const Field& f : fields) {
        if (!fits(f.v, f.width, fine)) return false;
        loses = loses || loses_digits(f.v, coarse);
    }
    return loses;
}

inline const double kSingle1em6 = static_cast<double>(1.0e-6f);
inline const double kSingle1em3 = static_cast<double>(1.0e-3f);
inline const double kSingle1em20 = static_cast<double>(1.0e-20f);

}  // namespace korvane::qor
