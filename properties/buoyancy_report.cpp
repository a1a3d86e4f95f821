/*
 * Balances the mass of a beam structure against the water it displaces and searches for the level
 * at which the two agree. report_buoyancy reads the records into words 1 and 9 of the element
 * rows, then for each level calls beam_buoyancy_rows, which fills words 2 to 8 of the beams, and
 * after it sum_mass_and_buoyancy, which reads those rows and leaves total mass and total buoyancy
 * in words 1 and 2 of the work array. The sign of their difference decides which way the level
 * moves next. What does not depend on the level is computed in the first pass and kept in a cache
 * for the later ones.
 */
#include "properties/buoyancy_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/section_properties.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr const char* kRoutine = "Pro_PrintMas ";
constexpr const char* kRecord = "PRINTMAS";
constexpr double kPi = 3.14159;
// The single-precision 0.01 widened to double is about 0.0099999998, so the limit lies a hair
// under 1 %.
constexpr double kTolerance = static_cast<double>(0.01f);
constexpr int kMaxSteps = 150;
// The item rows are laid out with this width, while the element rows take theirs from the NW
// argument. Whole items of kW words are copied from the element rows, so NW must not be smaller.
constexpr std::int64_t kW = 10;

// Elements and words both count from 1: with NW = 10, word 7 of element 3 is word 27 of the array.
double row_get(ConstRealView rows, std::int64_t nw, std::int64_t e, int k) { return rows[nw * (e - 1) + k]; }
void row_set(RealView rows, std::int64_t nw, std::int64_t e, int k, double v) { rows.set(nw * (e - 1) + k, v); }

std::string f10(double v) { return fmt::fixed_field(v, 10, 3); }

}  // namespace

namespace {

// The section, ends and masses of beam E (its rows' words 1 and 9 read);
// false after a failing section or coordinate call.
bool beam_float(const BuoyancyArrays& a, ConstRealView rows, std::int64_t nw, std::int64_t e, BeamFloat& f, int lpu) {
    const MassTables& t = a.t;
    f = BeamFloat{};
    // An element that is no two-node beam is not a failure: it returns true with the beam flag
    // off, and the caller passes over it.
    if (iw_at(a.meltyp, e) != elt::kBeam || element_nodes(e, t.mpmnpc) != 2) return true;
    f.beam = true;
    // The section.
    int st = 0;
    double area = 0.0;
    const std::int64_t g = iw_at(t.melgeo, e);
    // A geometry number outside the tables is no failure either: the areas stay zero, and with
    // them the structural mass and the displaced water.
    if (g >= 1 && g <= ssize_of(t.mgetyp) && t.mxgepr >= 1 && g * t.mxgepr <= t.tcrgeo.size()) {
        const ConstRealView row = t.tcrgeo.from((g - 1) * t.mxgepr + 1).first(t.mxgepr);
        const int type = iw_at(t.mgetyp, g);
        // The section routines work on a copy, so the model's row is not handed to them in
        // writable form. It is padded with zeros to at least 20 words: a row of 12 gives zeros in
        // words 13 to 20.
        std::vector<double> copy(static_cast<std::size_t>(std::max<std::int64_t>(t.mxgepr, 20)), 0.0);
        for (std::int64_t k = 1; k <= t.mxgepr; ++k) copy[static_cast<std::size_t>(k - 1)] = row[k];
        const RealView rc{std::span<double>(copy)};
        std::array<double, 60> prop{};
        // A general beam carries its area as the first geometry word, so no property vector is
        // computed for it.
        if (type == geo::kGeneralBeam) {
            area = rc[1];
        } else {
            GEO2CR(rc, RealView(std::span<double>(prop)), type, lpu, st);
            area = prop[0];
        }
        // Pipes and boxes are the types that get an outer area; the others keep zero and displace
        // nothing. A pipe with diameters 1.0 and 0.9 gives 0.7854 outside and 0.6362 inside. For a
        // box the inner area is what the wall area leaves of the outer rectangle.
        if (type == geo::kPipe) {
            const double de = DOUEQV(rc, type), di = DINEQV(rc, type);
            f.ao = de * de * kPi * 0.25;
            f.ai = di * di * kPi * 0.25;
        } else if (type == geo::kBox) {
            f.ao = rc[1] * rc[5];
            f.ai = f.ao - area;
        }
    }
    const double d = row_get(rows, nw, e, 9);
    // The inner tube takes its full circle out of the room for contents: a diameter of 0.3 removes
    // 0.0707. Word 9 is zero when no record named the element, and then nothing is removed.
    f.ai -= d * d * kPi * 0.25;
    // The end points.
    std::array<double, 6> x{};
    const RealView xv{std::span<double>(x)};
    // Skipped after a failed section call, so the status of that call survives to the single test
    // below.
    if (st == 0)
        COOELM(e, xv, {.mnpc = t.mnpc, .mpmnpc = t.mpmnpc, .melecc = t.melecc, .tcoord = t.tcoord, .ecc = t.ecc}, 9, 2,
               lpu, st);
    if (st != 0) return false;
    f.len = DIST3D(xv.from(1), xv.from(4));
    // X holds the two ends as (x, y, z) one after the other, so the heights are entries 2 and 5
    // counted from 0.
    f.zbot = std::min(x[2], x[5]);
    f.ztop = std::max(x[2], x[5]);
    f.zmean = (x[2] + x[5]) / 2.0;
    // The masses.
    double rho = 0.0;
    // A beam without a valid material row keeps density zero and so has no structural mass; word 4
    // of the row is the density.
    const std::int64_t m = iw_at(t.melmat, e);
    if (m >= 1 && m <= ssize_of(t.matyp) && t.mxmapr >= 4 && (m - 1) * t.mxmapr + 4 <= t.tmapa.size())
        rho = t.tmapa[(m - 1) * t.mxmapr + 4];
    f.masint = f.len * f.ai * row_get(rows, nw, e, 1);
    f.massstru = f.len * area * rho;
    return true;
}

}  // namespace

void beam_buoyancy_rows(const BuoyancyArrays& a, RealView rows, std::int64_t nw, double zsurf, int iprt,
                        std::string_view table_file, int lpu, int& ierr, BuoyancyCache* cache) {
    const auto failed = [&] { fail(lpu, "BeamVol2", ierr); };
    if (iprt == 1) {
        int st = 0;
        OPNSTA(table_file, kBuoyancyUnit, 0, st);
        if (st != 0) {
            text_line(lpu, "   File: " + std::string(table_file));
            return failed();
        }
        const std::string len(a.u.length);
        unit_write_line(kBuoyancyUnit, "#  Lengths and heights in " + len + ", areas in " + len + "2, masses in " +
                                           std::string(a.u.mass));
        unit_write_line(kBuoyancyUnit,
                        "#  Elem      Length    A_Out     A_Int     MasInt  MassStru  MasTot    BuMass      Z_Bott    "
                        "Z_top     Z_Mean ");
    }
    // The size alone tells whether the cache is filled: it is either empty or has one entry per
    // element. A caller that changes word 1 or 9 of the rows, or the model, must empty it first.
    const bool cached = cache != nullptr && static_cast<std::int64_t>(cache->size()) == a.nel;
    if (cache != nullptr && !cached) cache->assign(static_cast<std::size_t>(a.nel), BeamFloat{});
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        BeamFloat own;
        // With a cache the reference points into it, so computing the beam also stores it; without
        // one it points to the local value.
        BeamFloat& f = cache != nullptr ? (*cache)[static_cast<std::size_t>(e - 1)] : own;
        if (!cached && !beam_float(a, rows, nw, e, f, lpu)) {
            // By now the cache already has its full size. Left like that, the next call would take
            // the half-filled entries for finished ones.
            if (cache != nullptr) cache->clear();
            if (iprt == 1) unit_close(kBuoyancyUnit);
            return failed();
        }
        // Rows of other elements are not written, so they must hold zeros beforehand; the sums
        // below then leave them out.
        if (!f.beam) continue;
        const double masstot = f.masint + f.massstru;
        // The submerged part; a horizontal member at the water level is
        // half submerged.
        double bumass = 0.0, zbuoy = f.zmean;
        // Displaced mass when wholly under water. For a beam from -10 to 10 and a level of -5, the
        // third case takes 5 / 20 = a quarter of it, with its centre at (-5 - 10) / 2 = -7.5.
        // Wholly wet or wholly dry beams keep the mean height as their centre.
        const double full = f.len * f.ao * a.u.sea_water;
        if (f.zbot > zsurf) {
            bumass = 0.0;
        } else if (zsurf > f.ztop) {
            bumass = full;
        } else if (f.ztop > f.zbot) {
            bumass = full * (zsurf - f.zbot) / (f.ztop - f.zbot);
            zbuoy = (zsurf + f.zbot) * 0.5;
        } else {
            // Reached when both ends lie exactly at the water level; the division by the height
            // difference above would be by zero here.
            bumass = full * 0.5;
            zbuoy = (zsurf + f.zbot) * 0.5;
        }
        row_set(rows, nw, e, 2, f.zmean);
        row_set(rows, nw, e, 3, zbuoy);
        row_set(rows, nw, e, 4, f.masint);
        row_set(rows, nw, e, 5, f.massstru);
        row_set(rows, nw, e, 6, masstot);
        row_set(rows, nw, e, 7, bumass);
        row_set(rows, nw, e, 8, bumass * a.u.gravity);
        if (iprt == 1)
            unit_write_line(kBuoyancyUnit, fmt::int_field(iw_at(a.melex, e), 8) + f10(f.len) + f10(f.ao) +
                                               f10(f.ai) + f10(f.masint) + f10(f.massstru) + f10(masstot) +
                                               f10(bumass) + f10(f.zbot) + f10(f.ztop) + f10(f.zmean));
    }
    if (iprt == 1) unit_close(kBuoyancyUnit);
}

void sum_mass_and_buoyancy(const BuoyancyArrays& a, const BuoyancyScratch& s, std::int64_t nw, double zsurf,
                           int iprt, int lpu, int& ierr) {
    const ConstRealView rows = s.rows;
    const RealView work = s.work;
    const RealView srows = s.srows;
    const IntArray order = s.order;
    // The search needs the totals alone, so this path builds no items and leaves SROWS and ORDER
    // untouched. Its thresholds must match those of the item lists below, or the search and the
    // printed summary would disagree.
    if (iprt != 1) {
        // The two totals alone, summed in the order of the items below.
        double mass = 0.0, buoy = 0.0;
        for (std::int64_t e = 1; e <= a.nel; ++e) {
            const double mt = row_get(rows, nw, e, 6), bm = row_get(rows, nw, e, 7);
            // The negated comparison also drops a row whose sum is not a number.
            if (!(mt + bm >= 1e-10)) continue;
            mass += mt;
            buoy += bm;
        }
        for (std::int64_t j = 1; j <= a.nnp; ++j) {
            const double m = a.tnmass[6 * (j - 1) + 1];
            if (m >= 1e-10) mass += m;
        }
        work.set(1, mass);
        work.set(2, buoy);
        return;
    }
    // 1. The items: elements with mass or buoyancy, then nodes with mass.
    std::int64_t nitem = 0, nelm = 0, nnod = 0;
    double stru = 0.0, nodal = 0.0;
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        if (!(row_get(rows, nw, e, 6) + row_get(rows, nw, e, 7) >= 1e-10)) continue;
        ++nitem;
        ++nelm;
        // WORK serves as the sort key here: the height of item i in word i. The totals may go into
        // words 1 and 2 after the sort, not before.
        work.set(nitem, row_get(rows, nw, e, 2));
        for (int k = 1; k <= kW; ++k) row_set(srows, kW, nitem, k, row_get(rows, nw, e, k));
        stru += row_get(rows, nw, e, 5);
    }
    for (std::int64_t j = 1; j <= a.nnp; ++j) {
        const double m = a.tnmass[6 * (j - 1) + 1];
        if (!(m >= 1e-10)) continue;
        ++nitem;
        ++nnod;
        // Word 3j is the third coordinate of node j, its height: word 6 for node 2.
        const double z = a.t.tcoord[3 * j];
        work.set(nitem, z);
        // SROWS is scratch and may hold older values. A node has neither buoyancy nor contents, so
        // what is not set below must be zero.
        for (int k = 1; k <= kW; ++k) row_set(srows, kW, nitem, k, 0.0);
        row_set(srows, kW, nitem, 2, z);
        row_set(srows, kW, nitem, 3, z);
        row_set(srows, kW, nitem, 6, m);
        nodal += m;
    }
    // 2. The totals and the centres.
    // The moments about the first item's height, so that equal heights
    // give equal centres.
    const double zref = nitem >= 1 ? row_get(srows, kW, 1, 2) : 0.0;
    double mass = 0.0, mz = 0.0, buoy = 0.0, bz = 0.0;
    for (std::int64_t i = 1; i <= nitem; ++i) {
        const double mt = row_get(srows, kW, i, 6), bm = row_get(srows, kW, i, 7);
        mass += mt;
        mz += mt * (row_get(srows, kW, i, 2) - zref);
        buoy += bm;
        bz += bm * (row_get(srows, kW, i, 3) - zref);
    }
    // Without mass or buoyancy there is nothing to divide by, and the centre is given as height 0.
    const double cog = mass > 1e-10 ? zref + mz / mass : 0.0;
    const double cob = buoy > 1e-10 ? zref + bz / buoy : 0.0;
    if (iprt == 1) {
        const std::string in = "     ";
        const auto count = [&](const char* caption, std::int64_t v) {
            text_line(lpu, in + caption + fmt::int_field(v, 10));
        };
        const auto value = [&](const char* caption, double v) { text_line(lpu, in + caption + f10(v)); };
        text_line(lpu, "");
        count("#  Number of Nodes            :", a.nnp);
        count("#  Number of Elements         :", a.nel);
        count("#  Number of Elements Masses  :", nelm);
        count("#  Number of Node     Masses  :", nnod);
        text_line(lpu, "");
        text_line(lpu, in + "#  Heights in " + std::string(a.u.length) + ", masses in " + std::string(a.u.mass) +
                           ", buoyancy forces in " + std::string(a.u.load));
        value("#  Mean water level           :", zsurf);
        value("#  CoG                        :", cog);
        value("#  CoB                        :", cob);
        value("#  CoB relative to CoG        :", cob - cog);
        value("#  Total Struct  Mass         :", stru);
        value("#  Total Nodal   Mass         :", nodal);
        // Ballast is the remainder, not a sum of its own: a total of 1000 with 700 structural and
        // 100 nodal leaves 200, the contents of the beams.
        value("#  Total Ballast Mass         :", mass - stru - nodal);
        value("#  Total Mass (incl ballast)  :", mass);
        value("#  Total Buoyancy (mass)      :", buoy);
        value("#  Net   Buoyancy (mass)      :", buoy - mass);
        text_line(lpu, "");
        text_line(lpu, in + (mass > buoy ? "#      .... Sinks    :(         " : "#      .... Floats   :)         "));
        // Equal centres count as unstable, and equal masses above as floating. This is where the
        // reference height matters: rounding must not put one of two equal centres above the
        // other.
        text_line(lpu, in + (cob > cog ? "#      .... Stable   :)         " : "#      .... Unstable :(         "));
        // 5. The items by decreasing height.
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, "#   Z_mean    Z_Buoy   FluidDens  MassInt     MassStru   MassTot     BuMass      Buforce      "
                       "Z_Rel     ZB_Rel   ");
        // ORDER receives the item numbers by decreasing height; the item rows stay in place and
        // are reached through it.
        RSORTX(work, order, nitem, nitem, 1);
        for (std::int64_t r = 1; r <= nitem; ++r) {
            const std::int64_t i = iw_at(order, r);
            std::string line = f10(row_get(srows, kW, i, 2)) + f10(row_get(srows, kW, i, 3)) +
                               f10(row_get(srows, kW, i, 1));
            for (const int k : {4, 5, 6, 7, 8}) {
                bool overflow = false;
                line += fmt::exp_field(row_get(srows, kW, i, k), 12, 3, 1, 'E', &overflow);
                if (overflow) {
                    text_line(lpu, "   A mass of 1.0E+100 or more cannot be written in its field");
                    // This return leaves the totals unset, so a caller must test the status before
                    // it reads WORK.
                    return fail(lpu, "BeamVol3", ierr);
                }
            }
            // The last two columns are heights above the water level, negative for what lies below
            // it.
            line += f10(row_get(srows, kW, i, 2) - zsurf) + f10(row_get(srows, kW, i, 3) - zsurf);
            text_line(lpu, line);
        }
    }
    work.set(1, mass);
    work.set(2, buoy);
}

void report_buoyancy(const RecordStoreView& rs, const BuoyancyArrays& a, const BuoyancyScratch& s,
                     std::string_view table_file, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    const RealView rows = s.rows;
    const ConstRealView work = s.work;
    const ConstRealView srows = s.srows;
    const ConstIntArray order = s.order;
    // These arrays are indexed further on without a test of their own, so short ones are refused
    // before the rows are cleared. WORK needs two words for the totals even in a model with one
    // element or none.
    if (a.nel < 0 || a.nnp < 0 || rows.size() < kW * a.nel || work.size() < std::max<std::int64_t>(a.nel + a.nnp, 2) ||
        srows.size() < kW * (a.nel + a.nnp) || ssize_of(order) < a.nel + a.nnp || ssize_of(a.meltyp) < a.nel ||
        ssize_of(a.melex) < a.nel || a.tnmass.size() < 6 * a.nnp || a.t.tcoord.size() < 3 * a.nnp ||
        ssize_of(a.t.melmat) < a.nel || ssize_of(a.t.melgeo) < a.nel || ssize_of(a.t.mpmnpc) < a.nel + 1)
        return fail_set(lpu, kRoutine, ierr);
    // 1. and 2. The rows from the records.
    for (std::int64_t k = 1; k <= kW * a.nel; ++k) rows.set(k, 0.0);
    // Start level and step used when no record sets them.
    double zsurf = 0.0, step = 0.1;
    const IdPositionIndex ids(a.melex, a.nel);
    bool ok = true;
    walk_records(RecordId(kRecord), mfirst, mlast, recs, [&](const StoredRecord& r) {
        // The count is tested before the type, so a PRINTMAS record of any type with fewer than
        // three values ends the command.
        if (r.n() < 3) {
            read_failure(kRoutine, kRecord, "   Too few parameters given      : ", r.n(), lpu, ierr);
            ok = false;
            return false;
        }
        // Records of other types are passed over and the walk goes on.
        if (r.i64(1) != 5) return true;
        const std::int64_t keyword = r.i64(2);
        const double v = r.v(3);
        if (keyword == 1) {
            zsurf = v;
        } else if (keyword == 3) {
            step = v;
        } else if (keyword == 2 || keyword == 4) {
            if (r.i64(4) != 1) {
                quote_failure(kRoutine, kRecord, "   Illegal List Type                     : ", r.i64(4), lpu, ierr);
                ok = false;
                return false;
            }
            for (std::int64_t k = 5; k <= r.n(); ++k) {
                const std::int64_t id = r.i64(k);
                // An id beyond 32 bits would be cut down by the cast and could then match another
                // element, so it counts as not found.
                const std::int64_t e = id >= INT32_MIN && id <= INT32_MAX ? ids.find(static_cast<Word>(id)) : 0;
                if (e == 0) {
                    read_failure(kRoutine, kRecord, "   Illegal Element  ID number : ", id, lpu, ierr);
                    ok = false;
                    return false;
                }
                // The value goes into the input words of the row, density in 1 and tube diameter
                // in 9. An element listed again takes the value read last.
                row_set(rows, kW, e, keyword == 2 ? 1 : 9, v);
            }
        } else {
            quote_failure(kRoutine, kRecord, "   Illegal Keyword  Type                 : ", keyword, lpu, ierr);
            ok = false;
            return false;
        }
        return true;
    });
    if (!ok) return;

    // 3. and 4. The balance at the start level.
    int st = 0;
    // The cache may live through the whole search because words 1 and 9 are settled by the records
    // above and do not change afterwards.
    BuoyancyCache cache;
    beam_buoyancy_rows(a, rows, kW, zsurf, 1, table_file, lpu, st, &cache);
    if (st == 0) sum_mass_and_buoyancy(a, s, kW, zsurf, 1, lpu, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    double mass = work[1], d = work[2] - work[1];
    // Already balanced: the summary printed for the start level is then the final one too.
    if (std::fabs(d) < kTolerance * mass) return;
    // 5. The search.
    for (int k = 1; k <= kMaxSteps; ++k) {
        const double before = d;
        // Too little buoyancy raises the water, too much lowers it; the structure itself stays
        // put. Mass 1000 and buoyancy 900 give d = -100 against a limit of 10, so a level of 0
        // goes to 0.1. The step keeps its size, so with the default the level ends at most 150 x
        // 0.1 = 15 from its start.
        zsurf = d < 0.0 ? zsurf + step : zsurf - step;
        // The line pairs the imbalance before the step with the level after it.
        unit_write_line(kTerminalOut, " BuoyNet &  Z_Surf: " + fmt::fixed_field(before, 12, 3) +
                                          fmt::fixed_field(zsurf, 12, 3));
        beam_buoyancy_rows(a, rows, kW, zsurf, 0, table_file, lpu, st, &cache);
        if (st == 0) sum_mass_and_buoyancy(a, s, kW, zsurf, 0, lpu, st);
        if (st != 0) return fail_set(lpu, kRoutine, ierr);
        mass = work[1];
        d = work[2] - work[1];
        if (std::fabs(d) <= kTolerance * mass) break;
    }
    // 6. The summary at the final level.
    beam_buoyancy_rows(a, rows, kW, zsurf, 0, table_file, lpu, st, &cache);
    // Printed whether the search balanced or ran out of steps. The rows were computed without the
    // table, so the element file still shows the start level.
    if (st == 0) sum_mass_and_buoyancy(a, s, kW, zsurf, 1, lpu, st);
    if (st != 0) fail_set(lpu, kRoutine, ierr);
}

}  // namespace korvane
