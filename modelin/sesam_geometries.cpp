#include "modelin/sesam_geometries.h"

#include <cmath>
#include <string_view>
#include <unordered_set>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "properties/l_sections.h"
#include "records/record_values.h"
#include "records/stored_record.h"
#include "datastore/units.h"

namespace korvane {
namespace {

void routine_line(int lpu) {
    static constexpr fmt::Field kLine[] = {fmt::Slash(), fmt::Slash(),
                                           fmt::Lit(" * ERROR   IN ROUTINE PROGE1 * ")};
    fmt::Record(kLine).write(lpu);
}

// The geometry table being filled.
struct Geometries {
    std::int64_t nge;
    std::int64_t mxgepr;
    IntArray mexgeo;
    IntArray mgetyp;
    RealView tcrgeo;
    std::int64_t count = 0;
    std::unordered_set<std::int64_t> numbers;

    void set(std::int64_t g, std::int64_t k, double v) {
        if (k <= mxgepr) tcrgeo.set((g - 1) * mxgepr + k, v);
    }
    RealView row(std::int64_t g) const { return tcrgeo.from((g - 1) * mxgepr + 1); }
};

// The single-precision factor of the massive bar.
constexpr double kBarFactor = static_cast<double>(0.49F);

// The records of one geometry kind.
struct GeometryRecords {
    RecordId name;            // the records
    Word code = 0;            // the geometry type they give
    bool skip_known = false;  // a record of a number already read is passed over
};

// One geometry kind from the records of RS: FILL(slot, record) writes the
// row after the common checks; false after an error.
template <class F>
bool read_kind(Geometries& g, const GeometryRecords& kind, const RecordStoreView& rs, int lpu, int& ierr, F&& fill) {
    const Word code = kind.code;
    const bool skip_known = kind.skip_known;
    const RealView recs = rs.recs;
    const int id = kind.name.id();
    std::int64_t p = 0;
    for (std::int64_t k = 0; k < g.nge; ++k) {
        NXTREC(id, rs.mfirst, rs.mlast, rs.recs, p);
        if (p == 0) break;
        const StoredRecord r(recs, p);
        const int before = ierr;
        const std::int64_t number = r.i64(1);
        if (skip_known && g.numbers.contains(number)) continue;
        if (++g.count > g.nge) {
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(), fmt::Slash(),
                fmt::Lit(" * ERROR   IN ROUTINE PROGE1 - NUMBER OF GEOMETRIES "), fmt::Slash(),
                fmt::Lit("   COUNTED NOT EQUAL TOTAL NUMBER OF GEOMETRIES")};
            refusal_lines(lpu, fmt::Record(kLines).lines());
            refusal_record_line(lpu, r, rs.lines);  // the geometry beyond the count
            --ierr;
            return false;
        }
        if (number < 1 || number > INT32_MAX) {
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(), fmt::Slash(),
                fmt::Lit(" * ERROR   IN ROUTINE PROGE1 - INCORRECT GEOMETRY NO.")};
            refusal_lines(lpu, fmt::Record(kLines).lines());
            refusal_record_line(lpu, r, rs.lines);
            --ierr;
            return false;
        }
        const std::int64_t slot = g.count;
        if (!fill(slot, r)) {
            if (ierr < 0 && before >= 0) refusal_record_line(lpu, r, rs.lines);
            return false;
        }
        iw_at(g.mexgeo, slot) = static_cast<Word>(number);
        iw_at(g.mgetyp, slot) = code;
        g.numbers.insert(number);
    }
    return true;
}

void too_few(int lpu, std::int64_t number, int& ierr) {
    routine_line(lpu);
    static constexpr fmt::Field kLine[] = {fmt::Slash(), fmt::Slash(),
                                           fmt::Lit(" * Too few parameters given for geo-no: "),
                                           fmt::I(10)};
    refusal_lines(lpu, fmt::Record(kLine).item(number).lines());
    --ierr;
}

// Words 1.. of the row from the record's values from V(FIRST) on, at most MAX.
void copy_values(Geometries& g, std::int64_t slot, const StoredRecord& r, std::int64_t first,
                 std::int64_t max) {
    const std::int64_t count = std::min<std::int64_t>(r.n() - first + 1, max);
    for (std::int64_t k = 1; k <= count; ++k) g.set(slot, k, r.v(first + k - 1));
}

}  // namespace

bool gpipe_fits(const StoredRecord& r, std::string_view routine, int lpu, int& ierr) {
    const double di = r.n() >= 2 ? r.v(2) : 0.0;
    const double dy = r.n() >= 3 ? r.v(3) : 0.0;
    const double t = r.n() >= 4 ? r.v(4) : 0.0;
    const bool inside = r.n() >= 4 && dy > 1e-30 && t > 1e-30 && dy - 2.0 * t > 0.0;
    // An inner diameter given must be DY - 2T, as the section properties
    // take it (the wall within one per cent of half the difference of the
    // diameters): the structure file keeps DY and T alone.
    const double half_wall = (dy - di) * 0.5;
    const bool agrees = std::fabs(di) < 1e-20 || (di >= 0.0 && half_wall > 0.0 && t / half_wall >= 0.99 &&
                                                 t / half_wall <= 1.01);
    if (inside && agrees) return true;
    if (lpu > 0) {
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
        unit_write_line(lpu, " * ERROR   IN ROUTINE " + std::string(routine) + " * ");
    }
    refusal_blank(lpu);
    refusal_blank(lpu);
    refusal_detail(lpu, " * Illegal geometry parameter(s) in GPIPE for geo-no: ", r.i64(1));
    if (r.n() < 4) {
        refusal_text(lpu, "   The record gives no wall thickness T");
    } else if (inside) {
        refusal_text(lpu, "   Inner diameter DI: " + record_value_text(di) + "   Outer diameter DY: " +
                              record_value_text(dy) + "   Wall thickness T: " + record_value_text(t));
        refusal_text(lpu, "   DI must be DY - 2T (T within one per cent of (DY - DI)/2)");
    } else {
        refusal_text(lpu,
                     "   Outer diameter DY: " + record_value_text(dy) + "   Wall thickness T: " + record_value_text(t));
        refusal_text(lpu, "   A pipe needs DY above 0, T above 0 and T below DY/2");
    }
    --ierr;
    return false;
}

double GpipeInnerDiameters::note(const StoredRecord& r) {
    const double di = r.v(2), dy = r.v(3), t = r.v(4);
    const double taken = dy - 2.0 * t;
    // A DI not given (0) is completed by the section routine as DY - 2T; one
    // that differs from DY - 2T only in the digits of single precision (a
    // file written so) is that one: both kept as given.
    if (std::fabs(di) < 1e-20 || std::fabs(di - taken) <= 1e-6 * std::fabs(dy)) return di;
    if (changed_++ == 0) {
        first_ = r.i64(1);
        given_ = di;
        taken_ = taken;
    }
    return taken;
}

void GpipeInnerDiameters::tell(int lpu) const {
    if (changed_ == 0) return;
    refusal_blank(lpu);
    refusal_text(lpu, " *** GPIPE inner diameters taken as DY - 2T, as the structure file holds a pipe (each within 1 % "
                      "of its wall): " +
                          std::to_string(changed_) + "; the first, geometry " + std::to_string(first_) + ": DI " +
                          record_value_text(given_, 0) + " taken as " + record_value_text(taken_, 0));
}

void read_sesam_geometries(std::int64_t& nge, const RecordStoreView& rs, std::int64_t mxgepr, IntArray mexgeo,
                           IntArray mgetyp, RealView tcrgeo, int lpu, int& ierr) {
    if (nge <= 0) return;
    require_elements("PROGE1", nge, static_cast<std::int64_t>(mexgeo.size()));
    require_elements("PROGE1", nge, static_cast<std::int64_t>(mgetyp.size()));
    require_elements("PROGE1", count_product("PROGE1", nge, std::max<std::int64_t>(mxgepr, 0)),
                     tcrgeo.size());
    Geometries g{nge, std::max<std::int64_t>(mxgepr, 0), mexgeo, mgetyp, tcrgeo, 0, {}};

    const auto plain = [&](std::int64_t first, std::int64_t max) {
        return [&g, first, max](std::int64_t slot, const StoredRecord& r) {
            copy_values(g, slot, r, first, max);
            return true;
        };
    };
    // A pipe the structure file cannot hold is refused here, at reading;
    // one it holds is taken as it holds it.
    GpipeInnerDiameters inner;
    const bool pipes_read = read_kind(g, {"GPIPE", 1, false}, rs, lpu, ierr, [&](std::int64_t slot, const StoredRecord& r) {
        if (!gpipe_fits(r, "PROGE1", lpu, ierr)) return false;
        copy_values(g, slot, r, 2, 5);
        g.set(slot, 1, inner.note(r));
        return true;
    });
    inner.tell(lpu);
    if (!pipes_read) return;
    if (!read_kind(g, {"GIORH", 2, false}, rs, lpu, ierr, plain(2, 11))) return;
    if (!read_kind(g, {"GBOX", 3, false}, rs, lpu, ierr, plain(2, 7))) return;
    if (!read_kind(g, {"GLSEC", 5, false}, rs, lpu, ierr,
                   [&](std::int64_t slot, const StoredRecord& r) {
                       if (r.n() < 5) {
                           too_few(lpu, r.i64(1), ierr);
                           return false;
                       }
                       const double hz = r.v(2), ty = r.v(3), by = r.v(4), tz = r.v(5);
                       const bool mirrored = r.n() >= 8 && r.i64(8) != 0;
                       g.set(slot, 1, mirrored ? ty / 2 : by - ty / 2);
                       g.set(slot, 2, mirrored ? by - ty / 2 : ty / 2);
                       g.set(slot, 3, ty / 2);
                       g.set(slot, 4, ty / 2);
                       g.set(slot, 5, hz);
                       g.set(slot, 6, tz);
                       g.set(slot, 7, ty);
                       g.set(slot, 8, 0.0);
                       if (g.mxgepr < 12) return true;
                       double out[4] = {0.0, 0.0, 0.0, 0.0};
                       int status = 0;
                       LSCPRP(g.row(slot), RealView(std::span<double>(out)), lpu, status);
                       if (status != 0) {
                           routine_line(lpu);
                           --ierr;
                           return false;
                       }
                       for (int k = 0; k < 4; ++k) g.set(slot, 9 + k, out[k]);
                       return true;
                   }))
        return;
    if (!read_kind(g, {"GBARM", 3, false}, rs, lpu, ierr,
                   [&](std::int64_t slot, const StoredRecord& r) {
                       if (r.n() < 4) {
                           too_few(lpu, r.i64(1), ierr);
                           return false;
                       }
                       const double hz = r.v(2);
                       const double b = (r.v(3) + r.v(4)) / 2;
                       g.set(slot, 1, hz);
                       g.set(slot, 2, kBarFactor * b);
                       g.set(slot, 3, kBarFactor * hz);
                       g.set(slot, 4, kBarFactor * hz);
                       g.set(slot, 5, b);
                       g.set(slot, 6, r.v(5));
                       g.set(slot, 7, r.v(6));
                       return true;
                   }))
        return;
    if (!read_kind(g, {"GBEAMG", 4, true}, rs, lpu, ierr, plain(3, 10))) return;
    if (!read_kind(g, {"GELTH", 10, false}, rs, lpu, ierr, plain(2, 1))) return;
    if (g.count < nge) nge = g.count;
}

void PROECC(std::int64_t necc, const RecordStoreView& rs, IntArray mexecc, RealView ecc, int lpu, int& ierr) {
    if (necc <= 0) return;
    require_elements("PROECC", necc, static_cast<std::int64_t>(mexecc.size()));
    require_elements("PROECC", count_product("PROECC", necc, 9), ecc.size());
    constexpr int id = RecordId("GECCEN").id();
    std::int64_t p = 0;
    for (std::int64_t k = 1; k <= necc; ++k) {
        NXTREC(id, rs.mfirst, rs.mlast, rs.recs, p);
        if (p == 0) {
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(), fmt::Slash(),
                fmt::Lit(" * ERROR   IN ROUTINE PROECC - LINE(S) \"GECCEN  \" MISSING")};
            refusal_lines(lpu, fmt::Record(kLines).lines());
            ierr = -1;
            return;
        }
        const StoredRecord r(rs.recs, p);
        const std::int64_t number = r.i64(1);
        if (number < 1 || number > INT32_MAX) {
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(), fmt::Slash(),
                fmt::Lit(" * ERROR   IN ROUTINE PROECC - INCORRECT ECCENTRICITY NO.")};
            refusal_lines(lpu, fmt::Record(kLines).lines());
            refusal_record(lpu, r, rs.lines);
            ierr = -1;
            return;
        }
        iw_at(mexecc, k) = static_cast<Word>(number);
        for (int c = 1; c <= 3; ++c) ecc.set(9 * (k - 1) + c, r.v(c + 1));
    }
}

}  // namespace korvane
