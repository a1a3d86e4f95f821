#include "soil/pile_options.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "datastore/lists.h"
#include "datastore/status.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr double kDepthMark = -9876.0;
constexpr std::int64_t kEveryPile = -987;

// The pile-table position of each pile id (the first).
std::unordered_map<std::int64_t, std::int64_t> pile_positions(const PileTables& t) {
    std::unordered_map<std::int64_t, std::int64_t> at;
    for (std::size_t i = 0; i < t.PILIDS.size(); ++i) at.emplace(t.PILIDS[i], static_cast<std::int64_t>(i) + 1);
    return at;
}

// The lines of one failing record of ROUTINE.
struct RecordFailure {
    std::string_view routine;
    std::string_view ident;
    int lpu;
    int& ierr;

    void too_few(std::int64_t n) const { read_failure(routine, ident, "   Too few parameters given      : ", n, lpu, ierr); }
    void detail(std::string_view caption, std::int64_t value) const {
        quote_failure(routine, ident, caption, value, lpu, ierr);
    }
    void detail_pair(std::string_view c1, std::int64_t v1, std::string_view c2, std::int64_t v2) const {
        detail(c1, v1);
        detail_line(lpu, c2, v2);
    }
};

// The option columns of one kind as a writer of blocks.
class OptionColumns {
public:
    OptionColumns(RealView a, std::int64_t width, IntArray ids, std::int64_t room, const RecordFailure& f)
        : a_(a), width_(width), ids_(ids), room_(room), f_(f) {}

    std::int64_t count() const { return count_; }
    RealView col(std::int64_t j) const { return column(a_, width_, j); }

    // The first column of set ID, 0 when none.
    std::int64_t find(std::int64_t id) const {
        for (std::int64_t j = 1; j <= count_; ++j)
            if (iw_at(ids_, j) == id) return j;
        return 0;
    }
    // A new column with set id ID: its number, 0 after a failure.
    std::int64_t add(Word id) {
        if (count_ + 1 > room_ || !has_column(a_, width_, count_ + 1) ||
            count_ + 1 > static_cast<std::int64_t>(ids_.size())) {
            f_.detail("   Too many option sets                  : ", count_ + 1);
            return 0;
        }
        ++count_;
        iw_at(ids_, count_) = id;
        return count_;
    }
    // Whether positions P .. P + N - 1 of a column lie within it; the
    // failure lines when not.
    bool fits(std::int64_t p, std::int64_t n, std::int64_t length) const {
        if (p >= 1 && p + n - 1 <= length) return true;
        f_.detail("   Option set longer than its column     : ", p + n - 1);
        return false;
    }

private:
    RealView a_;
    std::int64_t width_;
    IntArray ids_;
    std::int64_t room_;
    const RecordFailure& f_;
    std::int64_t count_ = 0;
};

// Writes the block of the record's pairs at position P of COL: the count,
// then the pairs (in reverse order when REVERSED).
void write_block(RealView col, std::int64_t p, const StoredRecord& r, bool reversed) {
    const std::int64_t m = (r.n() - 3) / 2;
    col.set(p, static_cast<double>(m));
    for (std::int64_t i = 1; i <= m; ++i) {
        const std::int64_t j = reversed ? m + 1 - i : i;
        col.set(p + 2 * i - 1, r.v(2 + 2 * j));
        col.set(p + 2 * i, r.v(3 + 2 * j));
    }
}

std::int64_t pairs_of(const StoredRecord& r) { return (r.n() - 3) / 2; }

// Where a kind of depth record holds its values, and how its failure
// names the id it could not find.
struct DepthRecordLayout {
    std::int64_t pile_value;  // the value that gives the pile id
    std::int64_t first;       // the value the first row starts at (depth, depth, id)
    std::string_view item;    // the detail line's text for an id not found
};

// The depth rows of the records of one kind into TABLE of the piles.
bool depth_rows(const StoredRecord& r, const DepthRecordLayout& layout,
                const std::unordered_map<std::int64_t, std::int64_t>& piles, const PileTables& t,
                const IdPositionIndex& ids, std::int64_t nids, std::vector<double>& table, const RecordFailure& f) {
    const std::int64_t first = layout.first;
    const std::string_view item = layout.item;
    const std::int64_t pile = r.i64(layout.pile_value);
    const std::int64_t rows = (r.n() - first + 1) / 3;
    std::int64_t from = 1, to = static_cast<std::int64_t>(t.PILIDS.size());
    if (pile != kEveryPile) {
        const auto it = piles.find(pile);
        if (it == piles.end()) {
            f.detail("   Nonexistent  Pile ID                  : ", pile);
            return false;
        }
        from = to = it->second;
    }
    if (rows > kDepthRows) {
        f.detail("   Too many rows (max=100) for Pile      : ", pile);
        return false;
    }
    for (std::int64_t k = 1; k <= rows; ++k) {
        const std::int64_t b = first + 3 * (k - 1);
        const std::int64_t id = r.i64(b + 2);
        const std::optional<Word> id32 = r.i32(b + 2);
        const std::int64_t idx = id32 ? ids.find(*id32) : 0;
        if (idx < 1 || idx > nids) {
            f.detail_pair(item, id, "   Specified for Pile                    : ", pile);
            return false;
        }
        for (std::int64_t p = from; p <= to; ++p) {
            const auto at = static_cast<std::size_t>(3 * (kDepthRows * (p - 1) + k - 1));
            table[at] = r.v(b);
            table[at + 1] = r.v(b + 1);
            table[at + 2] = static_cast<double>(idx);
        }
    }
    return true;
}

// One run of Pro_PileOpt: the PILEOPT records, the pile arrays, the pile
// positions by id and the failure lines of the records.
struct OptionRun {
    RealView recs;
    ConstIntArray mfirst, mlast;
    SoilArrays& s;
    const std::unordered_map<std::int64_t, std::int64_t>& piles;
    std::int64_t width;
    const RecordFailure& f;

    // FN over the PILEOPT records in order until it gives false; false then.
    template <class Fn>
    bool each(Fn&& fn) const {
        bool ok = true;
        walk_records(RecordId("PILEOPT"), mfirst, mlast, recs, [&](const StoredRecord& r) { return ok = fn(r); });
        return ok;
    }
};

// Every record: at least three values, a known keyword, no sub-option above
// 4 (keyword 2: at least four values).
bool options_valid(const OptionRun& o) {
    const RecordFailure& f = o.f;
    return o.each([&](const StoredRecord& r) {
        if (r.n() < 3) {
            f.too_few(r.n());
            return false;
        }
        const std::int64_t kw = r.i64(1);
        if (kw < 1 || kw > 5) {
            f.detail("   Illegal Keyword  Type                 : ", kw);
            return false;
        }
        if (kw != 2 && r.i64(3) > 4) {
            f.detail("   Illegal Option                        : ", r.i64(3));
            return false;
        }
        if (kw == 2 && r.n() < 4) {
            f.too_few(r.n());
            return false;
        }
        return true;
    });
}

// The links of sub-option 4: the pile ids of the record, each a pile, get
// SET as their pile value VALUE.
bool link_piles(const OptionRun& o, const StoredRecord& r, std::int64_t set, int value) {
    for (std::int64_t k = 4; k <= r.n(); ++k) {
        const auto it = o.piles.find(r.i64(k));
        if (it == o.piles.end()) {
            o.f.detail("   Nonexistent    ID                     : ", r.i64(k));
            return false;
        }
        o.s.pile(it->second, value) = static_cast<Word>(set);
    }
    return true;
}

// Sub-options 1 to 3 of keywords 1 and 4: block SUB of the record's set.
bool option_block(const OptionRun& o, OptionColumns& cols, const StoredRecord& r, std::int64_t sub) {
    const std::int64_t width = o.width;
    const std::optional<Word> id = r.i32(2);
    const std::int64_t m = pairs_of(r);
    std::int64_t j = id ? cols.find(*id) : 0;
    if (sub == 1) {
        j = id ? cols.add(*id) : 0;
        if (j == 0) return false;
        const RealView c = cols.col(j);
        c.set(1, static_cast<double>(width));
        c.set(2, 11.0);
        if (!cols.fits(11, 2 * m + 1, width)) return false;
        write_block(c, 11, r, true);
        return true;
    }
    if (j == 0) {
        j = id ? cols.add(*id) : 0;
        if (j == 0) return false;
        cols.col(j).set(1, static_cast<double>(width));
        cols.col(j).set(2, 11.0);
    }
    const RealView c = cols.col(j);
    const std::int64_t p1 = nint64(c[2]);
    if (!cols.fits(p1, 1, width)) return false;
    if (sub == 2) {
        const std::int64_t p2 = p1 + 2 * nint64(c[p1]) + 1;
        c.set(3, static_cast<double>(p2));
        if (!cols.fits(p2, 2 * m + 1, width)) return false;
        write_block(c, p2, r, true);
        return true;
    }
    const std::int64_t p2 = nint64(c[3]);
    if (p2 != 0 && !cols.fits(p2, 1, width)) return false;
    const std::int64_t p3 = p1 + 2 * nint64(c[p1]) + (p2 == 0 ? 0 : 2 * nint64(c[p2])) + 2;
    c.set(4, static_cast<double>(p3));
    if (!cols.fits(p3, 2 * m + 1, width)) return false;
    write_block(c, p3, r, true);
    return true;
}

// The first series, pass PASS, record R: keyword 2 in pass 1; keywords 1
// and 4 in the pass of their sub-option.
bool first_series(const OptionRun& o, OptionColumns& cols, const StoredRecord& r, int pass) {
    const std::int64_t kw = r.i64(1);
    const std::int64_t sub = r.i64(3);
    if (kw == 2) {
        if (pass != 1) return true;
        const std::int64_t j = cols.add(0);
        if (j == 0 || !cols.fits(2, r.n() - 1, o.width)) return false;
        const RealView c = cols.col(j);
        c.set(1, kDepthMark);
        for (std::int64_t k = 2; k <= r.n(); ++k) c.set(k, r.v(k));
        return true;
    }
    if ((kw != 1 && kw != 4) || sub != pass) return true;
    if (sub <= 3) return option_block(o, cols, r, sub);
    const std::optional<Word> id = r.i32(2);
    const std::int64_t j = id ? cols.find(*id) : 0;
    if (j == 0) {
        o.f.detail("   Nonexistent    ID                     : ", r.i64(2));
        return false;
    }
    return link_piles(o, r, j, kw == 1 ? mpile::kForceOption : mpile::kDispOption);
}

// The blocks not given become empty; value 5 the first position after.
bool complete_columns(const OptionColumns& cols, std::int64_t width) {
    for (std::int64_t j = 1; j <= cols.count(); ++j) {
        const RealView c = cols.col(j);
        if (c[1] == kDepthMark || c[2] == 0.0) continue;
        const std::int64_t p1 = nint64(c[2]);
        if (!cols.fits(p1, 1, width)) return false;
        if (c[3] == 0.0) {
            const std::int64_t p2 = p1 + 2 * nint64(c[p1]) + 1;
            if (!cols.fits(p2, 1, width)) return false;
            c.set(3, static_cast<double>(p2));
            c.set(p2, 0.0);
        }
        const std::int64_t p2 = nint64(c[3]);
        if (!cols.fits(p2, 1, width)) return false;
        if (c[4] == 0.0) {
            const std::int64_t p3 = p2 + 2 * nint64(c[p2]) + 1;
            if (!cols.fits(p3, 1, width)) return false;
            c.set(4, static_cast<double>(p3));
            c.set(p3, 0.0);
        }
        const std::int64_t p3 = nint64(c[4]);
        if (!cols.fits(p3, 1, width)) return false;
        c.set(5, static_cast<double>(p3 + 2 * nint64(c[p3]) + 1));
    }
    return true;
}

// The cyclic and rate soil series, pass PASS, record R of KEYWORD: blocks 1
// to 3 in every pass, the pile links (pile value VALUE) in pass 4.
bool soil_series(const OptionRun& o, OptionColumns& sets, const StoredRecord& r, int pass, std::int64_t keyword,
                 int value) {
    if (r.i64(1) != keyword) return true;
    const std::int64_t width = o.width;
    const std::int64_t sub = r.i64(3);
    const std::optional<Word> id = r.i32(2);
    std::int64_t j = id ? sets.find(*id) : 0;
    if (sub >= 1 && sub <= 3) {
        if (j == 0) j = id ? sets.add(*id) : 0;
        if (j == 0) return false;
        const std::int64_t p = (sub - 1) * width + 1;
        if (!sets.fits(p, 2 * pairs_of(r) + 1, 3 * width)) return false;
        write_block(sets.col(j), p, r, false);
        return true;
    }
    if (sub != 4 || pass != 4) return true;
    if (j == 0) {
        o.f.detail("   Nonexistent    ID                     : ", r.i64(2));
        return false;
    }
    return link_piles(o, r, j, value);
}

}  // namespace

void Pro_PileOpt(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, SoilArrays& s, const PileTables& t,
                 int lpu, int& ierr) {
    const RecordFailure f{"Pro_PileOpt", "PILEOPT", lpu, ierr};
    const auto piles = pile_positions(t);
    const OptionRun o{recs, mfirst, mlast, s, piles, s.mxpilopt, f};
    if (!options_valid(o)) return;

    // First series: keywords 1, 2 and 4, in passes by sub-option.
    OptionColumns cols(s.pileopt, o.width, s.mpileopt, s.npileopt, f);
    for (int pass = 1; pass <= 4; ++pass)
        if (!o.each([&](const StoredRecord& r) { return first_series(o, cols, r, pass); })) return;
    if (!complete_columns(cols, o.width)) return;

    // Second and third series: the cyclic and the rate soil sets.
    const struct {
        std::int64_t keyword;
        RealView sets;
        IntArray ids;
        int value;
    } series[] = {{3, s.soilcyc, s.msoilcyc, mpile::kCyclicSoil}, {5, s.soilrate, s.msoilrat, mpile::kRateSoil}};
    for (const auto& se : series) {
        OptionColumns sets(se.sets, 3 * o.width, se.ids, s.npileopt, f);
        for (int pass = 1; pass <= 4; ++pass)
            if (!o.each([&](const StoredRecord& r) { return soil_series(o, sets, r, pass, se.keyword, se.value); }))
                return;
    }
}

void Pro_PileMat(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, PileTables& t, const PileModel& m,
                 int lpu, int& ierr) {
    const RecordFailure f{"Pro_PileMat", "PILEMAT", lpu, ierr};
    const auto piles = pile_positions(t);
    const IdPositionIndex ids(m.mexmat, m.nma);
    walk_records(RecordId("PILEMAT"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 3) {
            f.too_few(r.n());
            return false;
        }
        return depth_rows(r, {1, 2, "   Nonexistent  Material                 : "}, piles, t, ids, m.nma, t.PILMATZ, f);
    });
}

void Pro_PileGeo(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, PileTables& t, const PileModel& m,
                 int lpu, int& ierr) {
    const RecordFailure f{"Pro_PileGeo", "PILEGEO", lpu, ierr};
    const auto piles = pile_positions(t);
    const IdPositionIndex ids(m.mexgeo, m.nge);
    walk_records(RecordId("PILEGEO"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 3) {
            f.too_few(r.n());
            return false;
        }
        if (r.v(1) != kDepthMark) return true;
        return depth_rows(r, {2, 3, "   Nonexistent  Geometry                 : "}, piles, t, ids, m.nge, t.PILGEOZ, f);
    });
}

std::int64_t ZROWID(double z, ConstRealView table, std::int64_t nrow) {
    nrow = std::min(nrow, table.size() / 3);
    for (std::int64_t r = 1; r <= nrow; ++r) {
        const double upper = table[3 * r - 2], lower = table[3 * r - 1];
        if (std::fabs(upper) + std::fabs(lower) <= 1e-10) return 0;
        if (lower <= z && z <= upper) return nint64(table[3 * r]);
    }
    return 0;
}

}  // namespace korvane
