#include "commands/shrink_extract.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "commands/beam_joining.h"
#include "commands/model_compaction.h"
#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "properties/region_selection.h"
#include "properties/section_properties.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

// Value K (1-based) of a row of N values that may hold fewer: 0 beyond.
double value(ConstRealView row, std::int64_t k, std::int64_t n) { return k <= n && k <= row.size() ? row[k] : 0.0; }

// The cross-section area of geometry G (see SKPVOL); 0 for no geometry.
double section_area(std::int64_t g, std::int64_t nge, std::int64_t mxgepr, ConstIntArray mgetyp, ConstRealView tcrgeo) {
    if (g < 1 || g > nge || g > ssize_of(mgetyp) || mxgepr < 1 || mxgepr * g > tcrgeo.size()) return 0.0;
    const ConstRealView row = tcrgeo.from(mxgepr * (g - 1) + 1).first(mxgepr);
    const auto v = [&](std::int64_t k) { return value(row, k, mxgepr); };
    switch (iw_at(mgetyp, g)) {
        case geo::kPipe: return 0.7853975 * (v(2) * v(2) - v(1) * v(1));
        case geo::kIProfile: {
            // Top flange, web between the flanges, bottom flange (as the
            // top one where its width or thickness is not given).
            const double w = v(5) > 0.0 ? v(5) : v(3);
            const double u = v(6) > 0.0 ? v(6) : v(4);
            return v(4) * v(3) + (v(1) - v(4) - u) * v(2) + w * u;
        }
        case geo::kBox: return v(1) * v(5) - (v(1) - (v(3) + v(4))) * (v(5) - 2.0 * v(2));
        case geo::kGeneralBeam: return v(1);
        default: {
            std::vector<double> geo(static_cast<std::size_t>(std::max<std::int64_t>(mxgepr, 20)), 0.0);
            for (std::int64_t k = 1; k <= mxgepr; ++k) geo[static_cast<std::size_t>(k - 1)] = row[k];
            std::vector<double> prop(60, 0.0);
            int st = 0;
            GEO2CR(RealView(std::span<double>(geo)), RealView(std::span<double>(prop)), iw_at(mgetyp, g), 0, st);
            return st == 0 ? prop[0] : 0.0;
        }
    }
}

// SKPCHG of the flagged elements, then what hangs on them follows.
void remove_flagged(std::int64_t& nel, std::int64_t& nnp, ConstIntArray mskpel, ShrinkArrays& s, int lpu, int& ierr) {
    LimitArrays& a = s.a;
    SkipMaps maps;
    int st = 0;
    RemovalArrays removal = removal_arrays(a, nel, nnp);
    SKPCHG(mskpel, removal, lpu, st, &maps);
    nel = removal.elements.nel;
    nnp = removal.nodes.nnp;
    if (st == 0 && s.follow) s.follow(maps, st);
    a.node_rows = nnp;
    a.element_rows = nel;
    if (st != 0) --ierr;
}

void flagged_fails(int lpu, int& ierr) {
    fail(lpu, "SKPMAK", ierr);
    unit_write_line(lpu, " ELEMENT FLAGGED AS SKIPPED");
}

// The least value count of an EXTRACT record of kind K (its values V); 0
// for a kind the region test refuses.
std::int64_t least_count(std::int64_t k, const StoredRecord& r) {
    switch (k < 0 ? -k : k) {
        case 1: return 7;
        case 2: return 11;
        case 3: return 2 + std::max<std::int64_t>(r.i64(2), 0);
        case 4:
        case 6: return 9;
        case 5:
        case 7: return 5;
        default: return 0;
    }
}

// The numbers of the element list of EXTRACT record R (values 3 to 2 + the
// count, rounded) that are no element's number 1..NEL, the first ten named
// and then their count: empty when every one selects an element.
std::string numbers_selecting_nothing(const StoredRecord& r, std::int64_t nel) {
    constexpr std::int64_t kNamed = 10;
    std::string named;
    std::int64_t outside = 0;
    const std::int64_t last = 2 + std::max<std::int64_t>(r.i64(2), 0);
    for (std::int64_t k = 3; k <= last && k <= r.n(); ++k) {
        const std::int64_t e = r.i64(k);
        if (e >= 1 && e <= nel) continue;
        if (++outside > kNamed) continue;
        if (outside > 1) named += ' ';
        named += std::to_string(e);
    }
    if (outside > kNamed) named += " ... (" + std::to_string(outside) + " numbers)";
    return named;
}

// A refused SHRINK or EXTRACT record: the routine line, then the heading,
// the record as read and the DETAIL lines, on the print file and the
// terminal.
void proshr_input_error(std::string_view name, const StoredRecord& r, std::initializer_list<std::string_view> detail,
                        int lpu, int& ierr) {
    fail_old_spaced(lpu, "PROSHR", ierr);
    for (const int unit : {lpu, static_cast<int>(kTerminalOut)}) {
        unit_write_line(unit, "");
        unit_write_line(unit, "");
        unit_write_line(unit, "   Error during processing of *" + name8(name) + "* input ");
        unit_write_line(unit, "   Record : " + record_text(name, r));
        for (const std::string_view d : detail) unit_write_line(unit, d);
    }
}

}  // namespace

void join_chords(std::int64_t nel, std::int64_t nnp, IntArray mskpel, LimitArrays& a, int lpu, int& ierr) {
    JoinRule rule;
    rule.routine = "SKPMAK";
    rule.flagged_line = true;
    rule.section = JoinRule::Section::SameNumber;
    rule.line = JoinRule::Line::NodesAtPassStart;
    rule.report = JoinRule::Report::None;
    join_collinear_beams(nel, nnp, mskpel, a, rule, lpu, ierr);
}

void SKPVOL(std::int64_t nel, std::int64_t nnp, std::int64_t nge, ConstIntArray mskpel, const LimitArrays& a, int lpu,
            int& /*ierr*/) {
    const std::int64_t mxgepr = a.mxgepr;
    const ConstIntArray melgeo = a.melgeo;
    const ConstIntArray mgetyp = a.mgetyp;
    const ConstIntArray meltyp = a.meltyp;
    const ConstIntArray mnpc = a.mnpc;
    const ConstIntArray mpmnpc = a.mpmnpc;
    const ConstIntArray melex = a.melex;
    const ConstRealView tcrgeo = a.tcrgeo;
    const ConstRealView tcoord = a.tcoord;
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("SKPVOL", nel, std::min({ssize_of(mskpel), ssize_of(melgeo), ssize_of(meltyp), ssize_of(melex)}));
    require_elements("SKPVOL", nel + 1, ssize_of(mpmnpc));
    // The areas once per geometry.
    std::vector<double> area(static_cast<std::size_t>(std::max<std::int64_t>(nge, 0) + 1), -1.0);
    const auto area_of = [&](std::int64_t g) {
        if (g < 1 || g > nge) return 0.0;
        double& a = area[static_cast<std::size_t>(g)];
        if (a < 0.0 || std::isnan(a)) a = section_area(g, nge, mxgepr, mgetyp, tcrgeo);
        return a;
    };
    std::int64_t skipped = 0, remaining = 0;
    double v_skipped = 0.0, v_remaining = 0.0;
    for (std::int64_t e = 1; e <= nel; ++e) {
        const bool skip = iw_at(mskpel, e) == 1;
        const bool beam = iw_at(meltyp, e) == elt::kBeam;
        if (skip && beam) ++skipped;
        if (!skip) ++remaining;
        if (!beam) continue;
        const std::int64_t p = iw_at(mpmnpc, e);
        if (iw_at(mpmnpc, e + 1) - p < 2) continue;
        const std::int64_t n1 = iw_at(mnpc, p), n2 = iw_at(mnpc, p + 1);
        if (n1 < 1 || n1 > nnp || n2 < 1 || n2 > nnp) continue;
        double d2 = 0.0;
        for (int c = 1; c <= 3; ++c) {
            const double d = tcoord[3 * (n2 - 1) + c] - tcoord[3 * (n1 - 1) + c];
            d2 += d * d;
        }
        const double volume = area_of(iw_at(melgeo, e)) * std::sqrt(d2);
        (skip ? v_skipped : v_remaining) += volume;
    }
    fmt::LineBuilder().text(" NUMBER OF SKIPPED ELEMENTS  :").i(skipped, 8).write(lpu);
    fmt::LineBuilder().text(" NUMBER OF REMAINING ELEMENTS:").i(remaining, 8).write(lpu);
    fmt::LineBuilder().text(" NUMBER OF ELEMENTS ORIGINAL :").i(nel, 8).write(lpu);
    fmt::LineBuilder().text(" VOLUM OF SKIPPED ELEMENTS   :").f(v_skipped, 18, 4).write(lpu);
    fmt::LineBuilder().text(" VOLUM OF REMAINING ELEMENTS :").f(v_remaining, 18, 4).write(lpu);
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(mskpel, e) == 1) fmt::LineBuilder().text("SKIPPED ELEMENTS:").i(iw_at(melex, e), 8).write(lpu);
}

void SKPMAK(const ShrinkRequest& request, ShrinkCounts& counts, IntArray mskpel, ShrinkArrays& s, bool& nothing_left,
            int lpu, int& ierr) {
    const std::int64_t mode = request.mode, nge = counts.nge;
    const ConstRealView remove = request.remove;
    std::int64_t &nel = counts.nel, &nnp = counts.nnp;
    LimitArrays& a = s.a;
    nothing_left = false;
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("SKPMAK", nel, ssize_of(mskpel));
    // 1.-2. The flags.
    std::fill_n(mskpel.begin(), nel, Word{0});
    if (mode < 0) {
        int st = 0;
        EXTREL(remove, {nel, a.mnpc, a.mpmnpc, a.melecc, a.tcoord, a.ecc}, mskpel, lpu, st);
        if (st != 0) return flagged_fails(lpu, ierr);
    } else {
        for (std::int64_t e = 1; e <= nel; ++e) {
            if (iw_at(a.meltyp, e) != elt::kBeam) continue;
            const std::int64_t g = iw_at(a.melgeo, e);
            if (g < 1 || g > nge || g > ssize_of(a.mgetyp) || iw_at(a.mgetyp, g) != geo::kPipe || a.mxgepr < 3 ||
                a.mxgepr * g > a.tcrgeo.size())
                continue;
            const double d0 = a.tcrgeo[a.mxgepr * (g - 1) + 2], t0 = a.tcrgeo[a.mxgepr * (g - 1) + 3];
            for (std::int64_t k = 1; k <= mode; ++k) {
                const double d = remove[2 * k - 1], t = remove[2 * k];
                if (0.999 * d <= d0 && d0 <= 1.01 * d && 0.999 * t <= t0 && t0 <= 1.01 * t) {
                    iw_at(mskpel, e) = 1;
                    break;
                }
            }
        }
    }
    // 3. Nothing flagged: nothing to report or change.
    const auto flagged = static_cast<std::int64_t>(std::count(mskpel.begin(), mskpel.begin() + nel, Word{1}));
    if (flagged == 0) return;
    // 4. The report and the removal (never of every element).
    SKPVOL(nel, nnp, nge, mskpel, a, lpu, ierr);
    if (flagged == nel) {
        nothing_left = true;
        --ierr;
        return;
    }
    int st = 0;
    remove_flagged(nel, nnp, mskpel, s, lpu, st);
    if (st != 0) return fail(lpu, "SKPMAK", ierr);
    // 5. SHRINK: the beams on either side of a gap joined.
    if (mode >= 1) {
        join_chords(nel, nnp, mskpel, a, lpu, st);
        if (st != 0) {
            ierr += st;
            return;
        }
        SKPVOL(nel, nnp, nge, mskpel, a, lpu, ierr);
        remove_flagged(nel, nnp, mskpel, s, lpu, st);
        if (st != 0) return fail(lpu, "SKPMAK", ierr);
    }
    // 6. The counts of beams and springs.
    counts.nbeam = std::count(a.meltyp.begin(), a.meltyp.begin() + nel, Word{15});
    counts.nsprng = std::count(a.meltyp.begin(), a.meltyp.begin() + nel, Word{18});
}

void PROSHR(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, "PROSHR", ierr); };
    // The record used: the first SHRINK record, else the first EXTRACT one.
    StoredRecord rec;
    bool found = false;
    const auto first = [&](const StoredRecord& r) {
        rec = r;
        found = true;
        return false;
    };
    walk_records(RecordId("SHRINK"), mfirst, mlast, recs, first);
    const std::string_view name = found ? "SHRINK" : "EXTRACT";
    if (!found) walk_records(RecordId("EXTRACT"), mfirst, mlast, recs, first);
    if (!found) return failed();
    const std::int64_t n = rec.n();
    const bool shrink = name == "SHRINK";
    const std::int64_t mode = shrink ? n / 2 : -1;
    const char* too_few = "   Too few parameters specified !              ";
    if (!shrink && n >= 1 && least_count(rec.i64(1), rec) == 0)
        return proshr_input_error(name, rec,
                                  {"   Kind " + std::to_string(rec.i64(1)) +
                                   " is none: 1 box, 2 slab, 3 element list, 4 tube, 5 sector, 6 cone, 7 sphere "
                                   "(negative: the region is removed)"},
                                  lpu, ierr);
    if (!shrink && n >= 2 && std::abs(rec.i64(1)) == 3 && rec.i64(2) < 0)
        return proshr_input_error(name, rec,
                                  {"   The count of the element list (value 2) is negative: " +
                                   std::to_string(rec.i64(2))},
                                  lpu, ierr);
    if (shrink ? mode < 1 : (n < 1 || n < least_count(rec.i64(1), rec)))
        return proshr_input_error(name, rec, {too_few}, lpu, ierr);

    std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    // An element list names internal numbers: one that is no element's
    // would select nothing, unseen.
    if (const std::string outside = !shrink && std::abs(rec.i64(1)) == 3 ? numbers_selecting_nothing(rec, nel) : "";
        !outside.empty()) {
        std::string why = "   Element numbers that select nothing: ";
        why += outside;
        why += nel > 0 ? " (the elements are numbered 1 to " + std::to_string(nel) + " in the model's order)"
                       : std::string(" (the model holds no element)");
        return proshr_input_error(name, rec, {why}, lpu, ierr);
    }
    std::int64_t nbeam = m.count(prm::NBEAM);
    std::int64_t nsprng = m.count(prm::NSPRNG);
    const std::int64_t nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    ShrinkArrays s;
    LimitArrays& a = s.a;
    a.mxelnp = m.count(prm::MXELNP);
    a.mxgepr = m.count(prm::MXGEPR);
    a.nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    a.mxadpr = m.count(prm::MXADPR);
    if (!m.ok()) return failed();

    // REMOVE holds the record (and room for every value a region reads).
    Scratch scratch(m);
    const RealView remove = scratch.book(arr::REMOVE, std::max<std::int64_t>(n, 11));
    scratch.book(arr::MSKPEL, std::max<std::int64_t>(nel, 1));
    scratch.book(arr::MSKPNP, std::max<std::int64_t>(nnp, 1));
    if (!m.ok()) return failed();
    for (std::int64_t k = 1; k <= remove.size(); ++k) remove.set(k, rec.v(k));
    // The views: no array is booked or freed from here to the release.
    const ConstRealView region = m.array(arr::REMOVE);
    const IntArray mskpel = m.writable(arr::MSKPEL);
    take_limit_arrays(m, a, true);
    if (!m.ok()) return failed();
    a.node_rows = nnp;
    a.element_rows = nel;
    if (a.tnmass.size() < 6 * nnp) a.tnmass = {};
    if (a.conloa.size() < 6 * nnp * a.nldcs) a.conloa = {};
    // Node lists the passes can walk.
    require_elements("PROSHR", nel, std::min({ssize_of(a.melgeo), ssize_of(a.melex), ssize_of(a.meltyp),
                                              ssize_of(a.melmat), ssize_of(a.melloc)}));
    require_elements("PROSHR", nel + 1, ssize_of(a.mpmnpc));
    const std::int64_t nw = nel > 0 ? iw_at(a.mpmnpc, nel + 1) - 1 : 0;
    require_elements("PROSHR", nw, std::min(ssize_of(a.mnpc), ssize_of(a.melecc)));
    if (ssize_of(a.melfix) < nw) a.melfix = {};
    require_elements("PROSHR", nnp, std::min(ssize_of(a.mnpex), ssize_of(a.mnelnp)));
    require_elements("PROSHR", 6 * nnp, ssize_of(a.nboun));
    require_elements("PROSHR", count_product("PROSHR", nnp, a.mxelnp), ssize_of(a.melnp));
    for (std::int64_t p = 1; p <= nw; ++p)
        if (iw_at(a.mnpc, p) < 1 || iw_at(a.mnpc, p) > nnp) return failed();
    s.follow = [&](const SkipMaps& maps, int& fst) { follow_removal(m, recs, mfirst, mlast, maps, lpu, fst); };

    bool nothing_left = false;
    ShrinkCounts counts{.nel = nel, .nnp = nnp, .nge = nge, .nbeam = nbeam, .nsprng = nsprng};
    SKPMAK({.mode = mode, .remove = region}, counts, mskpel, s, nothing_left, lpu, st);
    if (nothing_left)
        return proshr_input_error(name, rec, {"   No elements left after limitation of the model"}, lpu, ierr);
    if (st != 0) return failed();
    m.put(prm::NNP, counts.nnp);
    m.put(prm::NEL, counts.nel);
    m.put(prm::NBEAM, counts.nbeam);
    scratch.release();
    if (!m.ok()) return failed();
}

}  // namespace korvane
