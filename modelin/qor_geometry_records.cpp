#include "modelin/qor_geometry_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "modelin/qor_records.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "properties/arbitrary_sections.h"
#include "properties/l_sections.h"
#include "properties/section_faults.h"

namespace korvane {
namespace {

// One detail line: a text and, unless it stands alone, a number in 10
// characters.
struct Detail {
    std::string text;
    std::optional<std::int64_t> value;
};

// The routine line, the star head of the record and the detail lines;
// IERR := -1.
void geo_failure(std::string_view routine, std::string_view name,
                 std::initializer_list<Detail> details, int lpu, int& ierr) {
    fail(lpu, routine, ierr);
    refusal_head(lpu, name);
    for (const Detail& d : details) {
        if (d.value)
            refusal_detail(lpu, d.text, *d.value);
        else
            refusal_text(lpu, d.text);
    }
    ierr = -1;
}

constexpr std::string_view kForId = "   For geometry ID               : ";

std::string illegal_parameters() {
    return "   Illegal geometry parameter(s) for   geometry number: ";
}

std::string illegal_type(std::int64_t kind) {
    return "   Illegal type: " + fmt::int_field(kind, 8) + " for   geometry number: ";
}

// A geometry table being filled (the structural one or the surface one).
struct GeoTable {
    std::string_view routine;
    std::int64_t nge, mxgepr;
    IntArray ids_of, types;
    RealView rows;

    RealView row(std::int64_t g) const { return rows.from((g - 1) * mxgepr + 1); }
    void word(std::int64_t g, std::int64_t k, double v) const { rows.set((g - 1) * mxgepr + k, v); }
    double get(std::int64_t g, std::int64_t k) const { return rows[(g - 1) * mxgepr + k]; }
    void clear(std::int64_t g) const {
        for (std::int64_t k = 1; k <= mxgepr; ++k) word(g, k, 0.0);
    }

    void too_few(std::string_view name, const StoredRecord& r, int lpu, int& ierr) const {
        geo_failure(routine, name,
                    {{"   Too few parameters given      : ", r.n()},
                     {std::string(kForId), r.i64(1)}},
                    lpu, ierr);
    }
    void too_many(std::string_view name, const StoredRecord& r, int lpu, int& ierr) const {
        geo_failure(routine, name,
                    {{"   Too many parameters given     : ", r.n()},
                     {std::string(kForId), r.i64(1)}},
                    lpu, ierr);
    }
    // The row must hold WORDS words.
    bool room(std::string_view name, std::int64_t words, int lpu, int& ierr) const {
        if (words <= mxgepr) return true;
        geo_failure(routine, name,
                    {{"   Space exceeded.  Needed space : ", words},
                     {"                    Available    : ", mxgepr}},
                    lpu, ierr);
        return false;
    }
    void fail_with(std::string_view name, std::string text, std::int64_t value, int lpu,
                   int& ierr) const {
        geo_failure(routine, name, {{std::move(text), value}}, lpu, ierr);
    }
};

// The structural table with the index of the ids read so far.
struct Geometries : GeoTable {
    RunningIds ids;
    std::int64_t used = 0;
    std::int64_t nma;
    ConstIntArray mexmat;
    std::optional<IdPositionIndex> materials;

    // The id checks of a record (below 1, repeated); the id on success.
    std::optional<Word> id_of(std::string_view name, const StoredRecord& r, int lpu,
                              int& ierr) const {
        const std::optional<Word> id = r.i32(1);
        if (!id || *id < 1) {
            fail_with(name, "   Illegal geometry ID number    : ", r.i64(1), lpu, ierr);
            return std::nullopt;
        }
        if (ids.find(*id) != 0) {
            fail_with(name, "   Geometry is doubly defined    : ", *id, lpu, ierr);
            return std::nullopt;
        }
        return id;
    }
    // The next row for ID with TYPE (0 when the table is full).
    std::int64_t take(std::string_view name, Word id, Word type, int lpu, int& ierr) {
        if (used >= nge) {
            table_full(routine, name, nge, lpu, ierr);
            return 0;
        }
        ++used;
        ids.add(id, used);
        iw_at(ids_of, used) = id;
        iw_at(types, used) = type;
        return used;
    }
    std::int64_t material(Word id) {
        if (!materials) materials.emplace(mexmat, nma);
        return id >= 1 ? materials->find(id) : 0;
    }
};

// ---- row fillers shared by the structural and the surface records ----

// D and T of a pipe (values ID, IT) checked: D > 1e-30, T > 1e-30, D > 2T.
bool pipe_ok(double d, double t) { return d > 1e-30 && t > 1e-30 && d - 2.0 * t > 0.0; }

// Words 1 to 6 of a pipe row.
void pipe_words(const GeoTable& t, std::int64_t g, const StoredRecord& r) {
    const double d = r.v(2), th = r.v(3);
    t.word(g, 1, d - 2.0 * th);
    t.word(g, 2, d);
    t.word(g, 3, th);
    for (int k = 4; k <= 6; ++k) t.word(g, k, r.v(k));
}

// Words 1 .. min(n - 1, MAXW) from values 2 ...
void plain_words(const GeoTable& t, std::int64_t g, const StoredRecord& r, std::int64_t maxw) {
    const std::int64_t m = std::min(r.n() - 1, maxw);
    for (std::int64_t k = 1; k <= m; ++k) t.word(g, k, r.v(k + 1));
}

// The L-section row (13 words of ROW) of height H, web thickness TW, width
// B, flange thickness TF, the flange on the second side when FLAG, with the
// centroid and shear centre (LSCPRP) and the section check (CROUSI); false
// after their error lines.
bool lsection_row(double h, double tw, double b, double tf, bool flag, RealView row, int lpu) {
    const double half = tw / 2.0;
    const double words[8] = {flag ? half : b - half, flag ? b - half : half, half, half, h, tf, tw, 0.0};
    for (int k = 1; k <= 8; ++k) row.set(k, words[k - 1]);
    int st = 0;
    LSCPRP(row, row.from(9), lpu, st);
    std::array<double, 99> prop{};
    CROUSI(row, RealView(std::span<double>(prop)), lpu, st);
    if (st != 0) return false;
    // The row keeps the negated principal-axis angle in word 13.
    row.set(13, prop[11]);
    return true;
}

// Row G of T from an LSECTION-like record R: H, Tw, B (H when not given),
// Tf (Tw when not given) and the symmetry flag from value 2 on.
bool lsection_words(const GeoTable& t, std::int64_t g, const StoredRecord& r, int lpu, int& ierr) {
    const double h = r.v(2), tw = r.v(3);
    if (lsection_row(h, tw, r.v(4, h), r.v(5, tw), r.v(6) != 0.0, t.row(g), lpu)) return true;
    ierr = -1;
    return false;
}

// The outline of an arbitrary open section: NP points (1..MAXP) and NS
// segments (0..MAXS) from value 2 on, checked against the record and the
// row, then stored by ARBSTO.
bool outline_words(const GeoTable& t, std::int64_t g, std::string_view name, const StoredRecord& r,
                   std::int64_t maxp, std::int64_t maxs, std::int64_t id, int lpu, int& ierr) {
    const std::int64_t np = r.i64(2), ns = r.i64(3);
    if (np < 1 || np > maxp) {
        geo_failure(t.routine, name,
                    {{"   Too many nodes specified      : ", np},
                     {"   Max number avaialble          : ", maxp},
                     {std::string(kForId), id}},
                    lpu, ierr);
        return false;
    }
    if (ns > maxs) {
        geo_failure(t.routine, name,
                    {{"   Too many lines specified      : ", ns},
                     {"   Max number avaialble          : ", maxs},
                     {std::string(kForId), id}},
                    lpu, ierr);
        return false;
    }
    if (ns < 0) {
        t.fail_with(name, illegal_parameters(), id, lpu, ierr);
        return false;
    }
    if (np + ns + 1 > t.mxgepr) {
        t.too_many(name, r, lpu, ierr);
        return false;
    }
    if (r.n() - 3 < 2 * np + 3 * ns) {
        t.too_few(name, r, lpu, ierr);
        return false;
    }
    if (r.n() - 1 > t.mxgepr) {
        geo_failure(t.routine, name,
                    {{"   Space exceeded.  Needed space : ", r.n() - 1},
                     {"                    Available    : ", t.mxgepr}},
                    lpu, ierr);
        return false;
    }
    std::vector<double> points(static_cast<std::size_t>(2 * np)), thick(static_cast<std::size_t>(ns));
    std::vector<Word> segs(static_cast<std::size_t>(2 * ns));
    for (std::int64_t k = 1; k <= 2 * np; ++k) points[static_cast<std::size_t>(k - 1)] = r.v(3 + k);
    for (std::int64_t j = 1; j <= ns; ++j) {
        const std::int64_t at = 3 + 2 * np + 3 * (j - 1);
        for (int e = 1; e <= 2; ++e) {
            const std::optional<Word> node = r.i32(at + e);
            if (!node) {
                bad_integer(t.routine, name, at + e, lpu, ierr);
                return false;
            }
            segs[static_cast<std::size_t>(2 * (j - 1) + e - 1)] = *node;
        }
        thick[static_cast<std::size_t>(j - 1)] = r.v(at + 3);
    }
    std::int64_t npo = np, nso = ns;
    ARBSTO(t.row(g), RealView(std::span<double>(points)), RealView(std::span<double>(thick)), segs,
           npo, nso, 1);
    return true;
}

// ---- structural records ----

using Reader = bool (*)(const StoredRecord&, Geometries&, int, int&);

// The common head: the value count (before the id unless told otherwise),
// the id checks; the id on success.
std::optional<Word> head(const StoredRecord& r, std::string_view name, Geometries& g,
                         std::int64_t min_n, int lpu, int& ierr) {
    if (r.n() < min_n) {
        g.too_few(name, r, lpu, ierr);
        return std::nullopt;
    }
    return g.id_of(name, r, lpu, ierr);
}

bool pipe(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "PIPE";
    const std::optional<Word> id = head(r, kName, g, 3, lpu, ierr);
    if (!id) return false;
    if (!pipe_ok(r.v(2), r.v(3))) {
        g.fail_with(kName, illegal_parameters(), *id, lpu, ierr);
        return false;
    }
    if (!g.room(kName, 10, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, *id, geo::kPipe, lpu, ierr);
    if (row == 0) return false;
    pipe_words(g, row, r);
    if (r.n() > 6) {
        const double t = r.v(3);
        g.word(row, 7, r.v(7));
        g.word(row, 8, r.v(8, 1.0));
        g.word(row, 9, r.v(9, t));
        g.word(row, 10, r.v(10, t));
    }
    return true;
}

// IHPROFIL (type 2, at most 14 words) and BOX (type 3, at most 11 words).
template <Word kType>
bool profile(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = kType == geo::kIProfile ? "IHPROFIL" : "BOX";
    constexpr std::int64_t kMaxWords = kType == geo::kIProfile ? 14 : 11;
    const std::optional<Word> id = head(r, kName, g, kType == geo::kIProfile ? 7 : 6, lpu, ierr);
    if (!id || !g.room(kName, std::min(r.n() - 1, kMaxWords), lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, *id, kType, lpu, ierr);
    if (row == 0) return false;
    plain_words(g, row, r, kMaxWords);
    return true;
}

bool lsection(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "LSECTION";
    const std::optional<Word> id = head(r, kName, g, 3, lpu, ierr);
    if (!id || !g.room(kName, 13, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, *id, geo::kLSection, lpu, ierr);
    if (row == 0) return false;
    if (!lsection_words(g, row, r, lpu, ierr)) {
        fail_set(lpu, g.routine, ierr);
        return false;
    }
    return true;
}

bool gbeamg(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "GBEAMG";
    const std::optional<Word> id = head(r, kName, g, 12, lpu, ierr);
    if (!id || !g.room(kName, 12, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, *id, geo::kGeneralBeam, lpu, ierr);
    if (row == 0) return false;
    const std::int64_t m = std::min<std::int64_t>(r.n() - 2, 12);
    for (std::int64_t k = 1; k <= m; ++k) g.word(row, k, r.v(k + 2));
    return true;
}

bool genbeam(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "GENBEAM";
    const std::optional<Word> id = head(r, kName, g, 0, lpu, ierr);
    if (!id) return false;
    if (r.n() < 10) {
        g.too_few(kName, r, lpu, ierr);
        return false;
    }
    if (!g.room(kName, 12, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, *id, geo::kGeneralBeam, lpu, ierr);
    if (row == 0) return false;
    for (int k = 1; k <= 4; ++k) g.word(row, k, r.v(k + 1));
    for (int k = 6; k <= 10; ++k) g.word(row, k, r.v(k));
    return true;
}

bool plthick(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "PLTHICK";
    const std::optional<Word> id = head(r, kName, g, 2, lpu, ierr);
    if (!id || !g.room(kName, 1, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, *id, geo::kPlate, lpu, ierr);
    if (row == 0) return false;
    g.word(row, 1, r.v(2));
    return true;
}

bool arbitopn(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "ARBITOPN";
    const std::optional<Word> id = head(r, kName, g, 3, lpu, ierr);
    if (!id) return false;
    // The checks come before the row is taken: a refused record leaves no row.
    const std::int64_t row = g.used + 1;
    if (row > g.nge) {
        table_full(g.routine, kName, g.nge, lpu, ierr);
        return false;
    }
    if (!outline_words(g, row, kName, r, 200, 99, *id, lpu, ierr)) {
        g.clear(row);
        return false;
    }
    return g.take(kName, *id, geo::kArbitraryOpen, lpu, ierr) != 0;
}

// The kind in value 2 as an integer (nothing when it does not fit).
std::optional<Word> kind_of(const StoredRecord& r, std::string_view name, const Geometries& g,
                            int lpu, int& ierr) {
    const std::optional<Word> kind = r.i32(2);
    if (!kind) bad_integer(g.routine, name, 2, lpu, ierr);
    return kind;
}

// The id and the kind of a record whose kind (value 2) must be one of
// ALLOWED: nothing after the failure lines when either is wrong.
struct IdKind {
    Word id;
    Word kind;
};
std::optional<IdKind> id_and_kind(const StoredRecord& r, std::string_view name, Geometries& g,
                                  std::int64_t min_values, std::initializer_list<Word> allowed,
                                  int lpu, int& ierr) {
    const std::optional<Word> id = head(r, name, g, min_values, lpu, ierr);
    if (!id) return std::nullopt;
    const std::optional<Word> kind = kind_of(r, name, g, lpu, ierr);
    if (!kind) return std::nullopt;
    if (std::find(allowed.begin(), allowed.end(), *kind) == allowed.end()) {
        g.fail_with(name, illegal_type(*kind), *id, lpu, ierr);
        return std::nullopt;
    }
    return IdKind{*id, *kind};
}

bool buoygeo(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "BUOYGEO";
    const std::optional<IdKind> ik = id_and_kind(r, kName, g, 3, {1, 4}, lpu, ierr);
    if (!ik) return false;
    const auto [id, kind] = *ik;
    if (!g.room(kName, 4, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, id, geo::kBuoyancy, lpu, ierr);
    if (row == 0) return false;
    g.word(row, 1, static_cast<double>(kind));
    g.word(row, 2, r.v(3));
    g.word(row, 3, std::round(r.v(4)));
    if (kind == 4) g.word(row, 4, std::round(r.v(5)));
    return true;
}

bool lsgeo(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "LSGEO";
    const std::optional<IdKind> ik = id_and_kind(r, kName, g, 5, {1}, lpu, ierr);
    if (!ik) return false;
    const auto [id, kind] = *ik;
    if (!g.room(kName, 10, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, id, geo::kLs, lpu, ierr);
    if (row == 0) return false;
    plain_words(g, row, r, 10);
    if (r.n() == 5) g.word(row, 5, -99.0);
    return true;
}

bool bar(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "BAR";
    const std::optional<IdKind> ik = id_and_kind(r, kName, g, 3, {1, 2}, lpu, ierr);
    if (!ik) return false;
    const auto [id, kind] = *ik;
    if (!g.room(kName, 3, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, id, geo::kBar, lpu, ierr);
    if (row == 0) return false;
    g.word(row, 1, static_cast<double>(kind));
    g.word(row, 2, r.v(3));
    if (kind == 2) g.word(row, 3, r.v(4));
    return true;
}

bool composit(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "COMPOSIT";
    const std::optional<Word> id = head(r, kName, g, 3, lpu, ierr);
    if (!id) return false;
    const std::int64_t c = r.i64(2);
    if (c > 4) {
        geo_failure(g.routine, kName, {{"   Number of Components Exeeds Max ( 4 )", std::nullopt}},
                    lpu, ierr);
        return false;
    }
    if (c < 1) {
        g.fail_with(kName, illegal_parameters(), *id, lpu, ierr);
        return false;
    }
    const std::int64_t row = g.take(kName, *id, geo::kComposite, lpu, ierr);
    if (row == 0) return false;
    for (std::int64_t j = 1; j <= c; ++j) {
        const std::int64_t at = 3 + 2 * (j - 1);
        const std::optional<Word> mat = r.i32(at), geo = r.i32(at + 1);
        const std::int64_t imat = mat ? g.material(*mat) : 0;
        if (imat == 0) {
            g.fail_with(kName, "   Nonexisting material ID       : ", r.i64(at), lpu, ierr);
            return false;
        }
        const std::int64_t igeo = geo && *geo >= 1 ? g.ids.find(*geo) : 0;
        if (igeo == 0) {
            g.fail_with(kName, "   Nonexisting geometry ID       : ", r.i64(at + 1), lpu, ierr);
            return false;
        }
        Comp_StoGeo(row, igeo, imat, g.types, g.rows, g.mxgepr, lpu, ierr);
        if (ierr != 0) {
            fail_set(lpu, g.routine, ierr);
            refusal_head(lpu, kName);
            return false;
        }
    }
    return true;
}

bool lsbeam(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "LSBEAM";
    const std::optional<Word> id = head(r, kName, g, 11, lpu, ierr);
    if (!id) return false;
    const std::optional<Word> kind = kind_of(r, kName, g, lpu, ierr);
    if (!kind) return false;
    if (*kind == 1) {
        if (!pipe_ok(r.v(3), r.v(4))) {
            g.fail_with(kName, illegal_parameters(), *id, lpu, ierr);
            return false;
        }
        if (!g.room(kName, r.n() + 2, lpu, ierr)) return false;
    }
    const std::int64_t row = g.take(kName, *id, *kind, lpu, ierr);
    if (row == 0) return false;
    if (*kind == 1) {
        const double d = r.v(3), t = r.v(4);
        g.word(row, 1, d - 2.0 * t);
        g.word(row, 2, d);
        g.word(row, 3, t);
        for (std::int64_t k = 5; k <= r.n(); ++k) g.word(row, k + 2, r.v(k));
    }
    return true;
}

bool wingprof(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "WINGPROF";
    const std::optional<IdKind> ik = id_and_kind(r, kName, g, 6, {1, 2}, lpu, ierr);
    if (!ik) return false;
    const auto [id, kind] = *ik;
    const bool straight = kind == 1;
    const std::int64_t last_shape = straight ? 7 : 9;     // the last shape value
    const std::int64_t ref_word = straight ? 8 : 10;      // the referenced geometry
    const std::int64_t first_prop = straight ? 10 : 12;   // the first beam property
    const bool by_reference = r.n() == (straight ? 8 : 10);
    std::int64_t ref = 0;
    if (by_reference) {
        const std::optional<Word> rid = r.i32(r.n());
        ref = rid && *rid >= 1 ? g.ids.find(*rid) : 0;
        if (ref == 0) {
            g.fail_with(kName, "   Nonexisting geometry ID       : ", r.i64(r.n()), lpu, ierr);
            return false;
        }
        if (iw_at(g.types, ref) != geo::kGeneralBeam) {
            geo_failure(g.routine, kName,
                        {{"   Property ref: " + fmt::int_field(r.i64(r.n()), 8) + " is not GENBEAM",
                          std::nullopt},
                         {"   Check geometry number: ", id}},
                        lpu, ierr);
            return false;
        }
    } else if (r.n() < (straight ? 16 : 18)) {
        g.too_few(kName, r, lpu, ierr);
        return false;
    }
    if (!g.room(kName, first_prop + 9, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, id, geo::kWing, lpu, ierr);
    if (row == 0) return false;
    g.word(row, 1, static_cast<double>(first_prop));
    g.word(row, 2, static_cast<double>(kind));
    for (std::int64_t k = 3; k <= last_shape; ++k) g.word(row, k, r.v(k));
    if (by_reference) {
        g.word(row, ref_word, static_cast<double>(ref));
        for (std::int64_t k = 1; k <= 10; ++k) g.word(row, first_prop + k - 1, g.get(ref, k));
    } else {
        const std::int64_t v0 = last_shape + 1;  // value of property 1
        for (std::int64_t k = 1; k <= 4; ++k) g.word(row, first_prop + k - 1, r.v(v0 + k - 1));
        for (std::int64_t k = 6; k <= 10; ++k) g.word(row, first_prop + k - 1, r.v(v0 + k - 2));
    }
    return true;
}

// A pipe row given word by word (DI, D, T, ... from value 3 on) is written
// as a PIPE record (D and T, the inner diameter D - 2T): a row that record
// refuses, or whose section does not compute, could not be read back from
// any file written. Refused as PIPE is, whether an element uses it or not.
bool pipe_row_fits(const StoredRecord& r, std::string_view name, const Geometries& g, Word id, int lpu,
                   int& ierr) {
    std::vector<double> words(static_cast<std::size_t>(std::max<std::int64_t>(r.n() - 2, 0)));
    for (std::size_t k = 0; k < words.size(); ++k) words[k] = r.v(static_cast<std::int64_t>(k) + 3);
    const std::optional<SectionFault> fault = pipe_fault(ConstRealView(std::span<const double>(words)));
    if (pipe_ok(r.v(4), r.v(5)) && !fault) return true;
    g.fail_with(name, illegal_parameters(), id, lpu, ierr);
    if (fault) refusal_text(lpu, "   " + section_fault_text(*fault));
    return false;
}

// An L-section row given word by word (values 3 on) is written as an
// LSECTION record (H, Tw, B, Tf and the flange's side): refused, as that
// record would be, when the section it gives does not compute.
bool lsection_row_fits(const StoredRecord& r, const Geometries& g, int lpu, int& ierr) {
    const double w1 = r.v(3), w2 = r.v(4), tw = r.v(9);
    std::vector<double> row(static_cast<std::size_t>(std::max<std::int64_t>(g.mxgepr, 13)));
    if (lsection_row(r.v(7), tw, w1 + w2, r.v(8), lsection_flange_on_second_side(w1, w2, tw),
                     RealView(std::span<double>(row)), lpu))
        return true;
    fail_set(lpu, g.routine, ierr);
    return false;
}

// A row of an LS geometry is written as an LSGEO record, its kind (word 1)
// first: refused, as that record would be, when the kind is not 1.
bool ls_row_fits(const StoredRecord& r, std::string_view name, const Geometries& g, Word id, int lpu, int& ierr) {
    const std::optional<Word> kind = r.i32(3);
    if (kind == 1) return true;
    g.fail_with(name, illegal_type(kind.value_or(0)), id, lpu, ierr);
    return false;
}

// A row given word by word must be one that the record of its kind, as the
// writers write it, reads back into.
bool row_fits_its_record(const StoredRecord& r, std::string_view name, Word type, const Geometries& g, Word id,
                         int lpu, int& ierr) {
    switch (type) {
        case geo::kPipe: return pipe_row_fits(r, name, g, id, lpu, ierr);
        case geo::kLSection: return lsection_row_fits(r, g, lpu, ierr);
        case geo::kLs: return ls_row_fits(r, name, g, id, lpu, ierr);
        default: return true;
    }
}

bool geometry(const StoredRecord& r, Geometries& g, int lpu, int& ierr) {
    constexpr std::string_view kName = "GEOMETRY";
    const std::optional<Word> id = head(r, kName, g, 2, lpu, ierr);
    if (!id) return false;
    const std::optional<Word> type = kind_of(r, kName, g, lpu, ierr);
    if (!type) return false;
    if (r.n() - 2 > g.mxgepr) {
        g.too_many(kName, r, lpu, ierr);
        return false;
    }
    if (!row_fits_its_record(r, kName, *type, g, *id, lpu, ierr)) return false;
    const std::int64_t row = g.take(kName, *id, *type, lpu, ierr);
    if (row == 0) return false;
    for (std::int64_t k = 1; k <= r.n() - 2; ++k) g.word(row, k, r.v(k + 2));
    return true;
}

// ---- surface records ----

bool surface(const StoredRecord& r, std::string_view name, Word type, GeoTable& t,
             const IdPositionIndex& index, int lpu, int& ierr) {
    const std::optional<Word> id = r.i32(1);
    const std::int64_t g = id && *id >= 1 ? index.find(*id) : 0;
    if (g == 0) {
        t.fail_with(name, "   Nonexisting Geo ID            : ", r.i64(1), lpu, ierr);
        return false;
    }
    iw_at(t.types, g) = type;
    t.clear(g);
    switch (type) {
        case geo::kPipe:
            if (r.n() < 3) {
                t.too_few(name, r, lpu, ierr);
                return false;
            }
            if (!pipe_ok(r.v(2), r.v(3))) {
                t.fail_with(name, illegal_parameters(), *id, lpu, ierr);
                return false;
            }
            if (!t.room(name, 6, lpu, ierr)) return false;
            pipe_words(t, g, r);
            return true;
        case geo::kIProfile:
        case geo::kBox: {
            const std::int64_t maxw = type == geo::kIProfile ? 14 : 11;
            if (r.n() < (type == geo::kIProfile ? 7 : 6)) {
                t.too_few(name, r, lpu, ierr);
                return false;
            }
            if (!t.room(name, std::min(r.n() - 1, maxw), lpu, ierr)) return false;
            plain_words(t, g, r, maxw);
            return true;
        }
        case geo::kLSection:
            if (r.n() < 3) {
                t.too_few(name, r, lpu, ierr);
                return false;
            }
            if (!t.room(name, 13, lpu, ierr)) return false;
            if (!lsection_words(t, g, r, lpu, ierr)) {
                fail_set(lpu, t.routine, ierr);
                return false;
            }
            return true;
        default:
            if (r.n() < 3) {
                t.too_few(name, r, lpu, ierr);
                return false;
            }
            return outline_words(t, g, name, r, 20, 20, *id, lpu, ierr);
    }
}

// The geometry records in the order they are read.
struct GeometryKind {
    RecordId name;
    Reader read;
};
constexpr GeometryKind kGeometryKinds[] = {
    {"PIPE", pipe},         {"IHPROFIL", profile<geo::kIProfile>}, {"BOX", profile<geo::kBox>},
    {"LSECTION", lsection}, {"GBEAMG", gbeamg},       {"GENBEAM", genbeam},
    {"PLTHICK", plthick},   {"ARBITOPN", arbitopn},   {"BUOYGEO", buoygeo},
    {"LSGEO", lsgeo},       {"BAR", bar},             {"COMPOSIT", composit},
    {"LSBEAM", lsbeam},     {"WINGPROF", wingprof},   {"GEOMETRY", geometry},
};
constexpr auto kGeometryRecordNames = [] {
    std::array<std::string_view, std::size(kGeometryKinds)> names{};
    for (std::size_t k = 0; k < names.size(); ++k) names[k] = kGeometryKinds[k].name.name();
    return names;
}();

}  // namespace

std::span<const std::string_view> qor_geometry_record_names() { return kGeometryRecordNames; }

void QORGEO(const RecordStoreView& rs, const PropertyTable& geo, std::int64_t nma, ConstIntArray mexmat,
            std::int64_t& nused, int lpu, int& ierr) {
    std::int64_t nge = geo.n, mxgepr = geo.width;
    const IntArray mexgeo = geo.ids;
    const IntArray mgetyp = geo.types;
    const RealView tcrgeo = geo.rows;
    constexpr std::string_view kRoutine = "QORGEO";
    nge = std::max<std::int64_t>(nge, 0);
    mxgepr = std::max<std::int64_t>(mxgepr, 0);
    nma = std::max<std::int64_t>(nma, 0);
    require_elements(kRoutine, nge, ssize_of(mexgeo));
    require_elements(kRoutine, nge, ssize_of(mgetyp));
    require_elements(kRoutine, count_product(kRoutine, nge, mxgepr), tcrgeo.size());
    require_elements(kRoutine, nma, ssize_of(mexmat));
    IFILL(mexgeo, 1, nge, 0);
    IFILL(mgetyp, 1, nge, 0);
    RFILL(tcrgeo, nge, mxgepr, 0.0);
    Geometries g{{kRoutine, nge, mxgepr, mexgeo, mgetyp, tcrgeo}, RunningIds(nge), 0, nma, mexmat,
                 std::nullopt};
    nused = 0;

    for (const GeometryKind& kind : kGeometryKinds) {
        bool ok = true;
        walk_records(kind.name, rs.mfirst, rs.mlast, rs.recs, [&](const StoredRecord& r) {
            ok = kind.read(r, g, lpu, ierr);
            if (!ok && ierr < 0) refusal_record_line(lpu, r, rs.lines);
            return ok;
        });
        nused = g.used;
        if (!ok) return;
    }
}

void QORSUR(const RecordStoreView& rs, std::int64_t nge, std::int64_t mxgepr, ConstIntArray mexgeo, IntArray msutyp,
            RealView tsugeo, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "QORSUR";
    nge = std::max<std::int64_t>(nge, 0);
    mxgepr = std::max<std::int64_t>(mxgepr, 0);
    require_elements(kRoutine, nge, ssize_of(mexgeo));
    require_elements(kRoutine, nge, ssize_of(msutyp));
    require_elements(kRoutine, count_product(kRoutine, nge, mxgepr), tsugeo.size());
    GeoTable t{kRoutine, nge, mxgepr, {}, msutyp, tsugeo};
    const IdPositionIndex index(mexgeo, nge);
    struct Kind {
        RecordId name;
        Word type;
    };
    static constexpr Kind kKinds[] = {
        {"SURFPIPE", geo::kPipe}, {"SURFIH", geo::kIProfile}, {"SURFBOX", geo::kBox},
        {"SURFLSEC", geo::kLSection}, {"SURFARBI", geo::kArbitraryOpen}};
    for (const Kind& kind : kKinds) {
        bool ok = true;
        walk_records(kind.name, rs.mfirst, rs.mlast, rs.recs, [&](const StoredRecord& r) {
            ok = surface(r, kind.name.name(), kind.type, t, index, lpu, ierr);
            if (!ok && ierr < 0) refusal_record_line(lpu, r, rs.lines);
            return ok;
        });
        if (!ok) return;
    }
}

void Comp_StoGeo(std::int64_t icomp, std::int64_t igeo, std::int64_t imat, ConstIntArray mgetyp,
                 RealView tcrgeo, std::int64_t mxgepr, int lpu, int& ierr) {
    const auto word = [&](std::int64_t g, std::int64_t k) { return tcrgeo[(g - 1) * mxgepr + k]; };
    const auto set = [&](std::int64_t k, double v) { tcrgeo.set((icomp - 1) * mxgepr + k, v); };
    const std::int64_t c = std::llround(word(icomp, 1)) + 1;
    if (c < 1 || c > 4 || mxgepr < 6) return fail_set(lpu, "Comp_StoGeo", ierr);
    const Word type = iw_at(mgetyp, igeo);
    std::int64_t k = 0;
    switch (type) {
        case geo::kPipe: k = 3; break;
        case geo::kIProfile: k = 6; break;
        case geo::kBox: k = 5; break;
        case geo::kLSection: k = 7; break;
        case geo::kBar: k = 3; break;
        default: return fail_set(lpu, "Comp_StoGeo", ierr);
    }
    const std::int64_t s = c == 1 ? 7 : std::llround(word(icomp, c + 1));
    if (s < 7 || s + k + 1 > mxgepr) return fail_set(lpu, "Comp_StoGeo", ierr);
    set(1, static_cast<double>(c));
    if (c == 1) set(2, 7.0);
    set(c + 2, static_cast<double>(s + k + 2));
    set(s, static_cast<double>(imat));
    set(s + 1, static_cast<double>(type));
    for (std::int64_t j = 1; j <= k; ++j) set(s + 1 + j, word(igeo, j));
}

}  // namespace korvane
