#include "modelout/qor_geometries.h"
#include "properties/l_sections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/units.h"
#include "modelout/qor_fields.h"

namespace korvane {
namespace {

using qor::Rows;

// Shear factors are written when either is above 1.0E-6 and they are not
// both 1.0, both as written with D decimals: a factor of 1.00000001 is
// written 1.00 and read back as 1.0, so its record must be the one that
// 1.0 gives, or the file would not read back into the model it holds.
bool has_shear(double sy, double sz, int d) {
    const double scale = std::pow(10.0, d);
    const double wy = std::nearbyint(sy * scale) / scale, wz = std::nearbyint(sz * scale) / scale;
    return (wy > qor::kSingle1em6 || wz > qor::kSingle1em6) && !(wy == 1.0 && wz == 1.0);
}

// Whether the dimensions of record R, written with d decimals, are rounded
// (rounds); one above 0 that reads back as 0 marks R faulty, as the reader
// refuses a section of no wall or no height.
bool dimensions_rounded(qor::Rec& r, std::initializer_list<double> dims, int d) {
    for (const double v : dims)
        if (v > 0.0 && v * std::pow(10.0, d) <= 0.5) r.zeroed_dimension();
    return qor::rounds(dims, d);
}

// Each record writer tells whether its layout rounds a dimension
// (dimensions_rounded, which marks a record of a dimension written as 0).
bool pipe(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id, int form) {
    const double dia = w(g, 2), thick = w(g, 3), sy = w(g, 4), sz = w(g, 5), d2 = w(g, 6);
    const bool end2 = d2 > 1.0e-8;
    const bool fine = form == 5 || dia < 0.01 || thick < 0.01 ||
                      qor::finer_keeps({{dia, 14}, {thick, 12}, {end2 ? d2 : 0.0, 12}}, 3, 5);
    r.text(" PIPE     ").i(id, 9);
    if (fine)
        r.f(dia, 14, 5).f(thick, 12, 5);
    else
        r.f(dia, 12, 3).f(thick, 12, 3);
    if (end2 || has_shear(sy, sz, 2)) {
        if (fine)
            r.f(sy, 8, 2).f(sz, 10, 2);
        else
            r.f(sy, 10, 2).f(sz, 10, 2);
    }
    if (end2) r.f(d2, 12, fine ? 5 : 3);
    return dimensions_rounded(r, {dia, thick, end2 ? d2 : 0.0}, fine ? 5 : 3);
}

// The decimals of a profile or box record: 5 forced, else 3 for a web in
// metres and 1 in millimetres, each one step finer when that keeps the
// record's numbers.
int profile_decimals(int form, double web, std::initializer_list<qor::Field> fields) {
    if (form == 5) return 5;
    const int d = web <= 1.0 ? 3 : 1;
    return qor::finer_keeps(fields, d, d + 2) ? d + 2 : d;
}

bool ihprofil(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id, int form) {
    const bool end2 = w(g, 12) > 1.0e-8;
    const double e = end2 ? 1.0 : 0.0;
    const int d = profile_decimals(form, w(g, 2),
                                   {{w(g, 1), 9}, {w(g, 2), 8}, {w(g, 3), 9}, {w(g, 4), 8}, {w(g, 5), 9},
                                    {w(g, 6), 8}, {e * w(g, 12), 8}, {e * w(g, 13), 8}, {e * w(g, 14), 8}});
    r.text(" IHPROFIL ").i(id, 9);
    for (int k = 1; k <= 6; ++k) r.f(w(g, k), k % 2 == 1 ? 9 : 8, d);
    if (end2 || has_shear(w(g, 7), w(g, 8), 1)) r.f(w(g, 7), 5, 1).f(w(g, 8), 5, 1);
    if (end2) {
        r.text(" 0 0 0 ");
        for (int k = 12; k <= 14; ++k) r.f(w(g, k), 8, d);
    }
    return dimensions_rounded(
        r, {w(g, 1), w(g, 2), w(g, 3), w(g, 4), w(g, 5), w(g, 6), e * w(g, 12), e * w(g, 13), e * w(g, 14)}, d);
}

bool box(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id, int form) {
    const bool end2 = w(g, 10) > 1.0e-8;
    const double e = end2 ? 1.0 : 0.0;
    const int d = profile_decimals(
        form, w(g, 2),
        {{w(g, 1), 9}, {w(g, 2), 8}, {w(g, 3), 8}, {w(g, 4), 8}, {w(g, 5), 9}, {e * w(g, 10), 8}, {e * w(g, 11), 8}});
    r.text(" BOX      ").i(id, 9);
    for (int k = 1; k <= 5; ++k) r.f(w(g, k), (k == 1 || k == 5) ? 9 : 8, d);
    if (end2 || has_shear(w(g, 6), w(g, 7), 1)) r.f(w(g, 6), 5, 1).f(w(g, 7), 5, 1);
    if (end2) r.text("   0 0 ").f(w(g, 10), 8, d).f(w(g, 11), 8, d);
    return dimensions_rounded(r, {w(g, 1), w(g, 2), w(g, 3), w(g, 4), w(g, 5), e * w(g, 10), e * w(g, 11)}, d);
}

// Whether v written with six significant digits (1P E15.5) reads back as
// another number.
bool loses_significant(double v) {
    if (v == 0.0 || !std::isfinite(v)) return false;
    const int decade = static_cast<int>(std::floor(std::log10(std::abs(v))));
    return qor::loses_digits(v, 5 - decade);
}

bool genbeam(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id) {
    r.text(" GENBEAM  ").i(id, 9);
    for (int k = 1; k <= 4; ++k) r.e(w(g, k), 15, 5);
    r.next().x(19);
    for (int k = 6; k <= 9; ++k) r.e(w(g, k), 15, 5);
    r.next().x(19).e(w(g, 10), 15, 5);
    for (const int k : {1, 2, 3, 4, 6, 7, 8, 9, 10})
        if (loses_significant(w(g, k))) return true;
    return false;
}

// Height, side thickness, width and bottom thickness: in metres (a side
// wall of 1.0 or less) with 2 and 3 decimals, in millimetres with 1; two
// more when that keeps the record's numbers and they fit.
bool lsection(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id) {
    const double h = w(g, 5), tw = w(g, 7), b = w(g, 1) + w(g, 2), tf = w(g, 6);
    const bool small = tw <= 1.0;
    int dh = small ? 2 : 1, dt = small ? 3 : 1;
    const auto coarse_rounds = [&] {
        return qor::loses_digits(h, dh) || qor::loses_digits(tw, dt) || qor::loses_digits(b, dt) || qor::loses_digits(tf, dt);
    };
    if (coarse_rounds() && qor::fits(h, 9, dh + 2) && qor::fits(tw, 8, dt + 2) && qor::fits(b, 8, dt + 2) && qor::fits(tf, 8, dt + 2)) {
        dh += 2;
        dt += 2;
    }
    r.text(" LSECTION ").i(id, 9);
    r.f(h, 9, dh).f(tw, 8, dt).f(b, 8, dt).f(tf, 8, dt);
    if (lsection_flange_on_second_side(w(g, 1), w(g, 2), w(g, 7))) r.i(1, 6);
    return coarse_rounds();
}

constexpr std::string_view kWingStraight =
    "'            Geom ID    Type     B      HoB     Thick AeroOffs YDisNose                       ";
constexpr std::string_view kWingShaped =
    "'            Geom ID     Type    B1     dBdL    HoB    Thick    Twist  AeroOffs YDisNose";

// The geometry types of the blocks, in the order written; 17 is known and
// not written.
struct GeoBlock {
    std::array<Word, 2> types;
    std::string_view caption;  // empty: wing profiles, a heading per record
    qor::RankMode mode;
};
constexpr std::array<GeoBlock, 13> kBlocks = {{
    {{geo::kPipe, geo::kPipe},
     "'            Geom ID       Do         Thick   (Shear_y   Shear_z      Diam2 )",
     qor::RankMode::ListSkipEmpty},
    {{geo::kIProfile, geo::kIProfile},
     "'            Geom ID     H     T-web    W-top   T-top    W-bot   T-bot Sh_y Sh_z ",
     qor::RankMode::OneAtATime},
    {{geo::kBox, geo::kBox}, "'            Geom ID     H     T-sid   T-bot   T-top   Width   Sh_y Sh_z ",
     qor::RankMode::OneAtATime},
    {{geo::kGeneralBeam, geo::kGeneralBeam}, "'            Geom ID     ", qor::RankMode::List},
    {{geo::kPlate, geo::kPlate}, "'            Geom ID     Thick", qor::RankMode::ListSkipEmpty},
    {{geo::kLSection, geo::kLSection}, "'            Geom ID     H     T-sid   Width   T-bot   Isymm",
     qor::RankMode::OneAtATime},
    {{geo::kBuoyancy, geo::kBuoyancy}, "'            Geom ID     Type      Diam or Depth  Model ",
     qor::RankMode::OneAtATime},
    {{geo::kWing, geo::kWing}, "", qor::RankMode::OneAtATime},
    {{geo::kVessel, geo::kVessel}, "'            Geom ID    Type     Number   Length  Width   Height ",
     qor::RankMode::OneAtATime},
    {{geo::kHorizontalTank, geo::kVerticalTank}, "'            Geom ID     Type      ShapeNo  ", qor::RankMode::OneAtATime},
    {{geo::kBar, geo::kBar}, "'            Geom ID  Kind      Diam/Height           Width", qor::RankMode::OneAtATime},
    // Beyond the blocks of old: the LS geometry and the pipe in pipe, each
    // as the record the reader takes back into the same row (an element
    // on them would otherwise name a geometry the file does not hold).
    {{geo::kLs, geo::kLs}, "'            Geom ID  Kind  { Row words ............ }", qor::RankMode::OneAtATime},
    {{geo::kPipeInPipe, geo::kPipeInPipe}, "'            Geom ID  Type          { Row words ............ }",
     qor::RankMode::OneAtATime},
}};

// Each writer of a record below that may write none tells whether it
// wrote one; a kind it does not know gets a warning line instead.

bool buoyancy(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id) {
    const double k = std::round(w(g, 1));
    if (k != 1.0 && k != 4.0) return false;
    r.text(" BUOYGEO  ").i(id, 9);
    r.text(k == 1.0 ? "     Sphere   " : "     Pontoon  ");
    r.f(w(g, 2), 10, 3).nint(w(g, 3), 10);
    return true;
}

// A wing profile gets a heading of its own kind before its record.
bool wing(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id, std::int64_t mxgepr, int lunit) {
    const double kind = std::round(w(g, 2));
    if (kind != 1.0 && kind != 2.0) {
        static constexpr fmt::Field kWarn[] = {fmt::Lit("# WARNING from KWRGEO: Wing profile of unknown type "
                                                        "not written, Geom ID:"),
                                               fmt::I(10)};
        fmt::Record(kWarn).item(id).write(lunit);
        return false;
    }
    const double kpos = std::round(w(g, 1));
    qor::heading(lunit, kind == 1.0 ? kWingStraight : kWingShaped);
    r.text(" WINGPROF ").i(id, 9);
    r.text(kind == 1.0 ? " Straight " : " Shaped   ");
    for (int k = 3; k <= (kind == 1.0 ? 7 : 9); ++k) r.f(w(g, k), 8, 3);
    r.next().x(9);
    if (!(kpos >= 1.0 && kpos <= static_cast<double>(mxgepr))) {
        r.bad_reference();
        return true;
    }
    const auto k0 = static_cast<std::int64_t>(kpos);
    for (std::int64_t k = k0; k <= k0 + 9; ++k)
        if (k != k0 + 4) r.e(w(g, k), 10, 3);
    return true;
}

// A solid bar: kind 1 round (diameter), 2 rectangular (height along local
// z, width along local y), as the BAR record reads them back, digits kept.
bool bar(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id, int lunit) {
    const double kind = std::round(w(g, 1));
    if (kind != 1.0 && kind != 2.0) {
        static constexpr fmt::Field kWarn[] = {
            fmt::Lit("# WARNING from KWRGEO: Bar of unknown kind not written, Geom ID:"), fmt::I(10)};
        fmt::Record(kWarn).item(id).write(lunit);
        return false;
    }
    r.text(" BAR      ").i(id, 9).nint(kind, 6).e(w(g, 2), 17, 9);
    if (kind == 2.0) r.e(w(g, 3), 17, 9);
    return true;
}

// LSGEO takes ten words, the kind first.
void ls_geometry(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id) {
    r.text(" LSGEO    ").i(id, 9);
    for (int k = 1; k <= 10; ++k) {
        if (k == 6) r.next().x(19);
        r.e(w(g, k), 16, 8);
    }
}

// GEOMETRY of its kind takes the row's words as they are, up to the last
// that is not 0.
void pipe_in_pipe(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id, std::int64_t mxgepr) {
    r.text(" GEOMETRY ").i(id, 9).text("  PipeInPi");
    std::int64_t last = mxgepr;
    while (last >= 1 && w(g, last) == 0.0) --last;
    for (std::int64_t k = 1; k <= last; ++k) {
        if (k > 1 && k % 4 == 1) r.next().x(29);
        r.e(w(g, k), 16, 8);
    }
}

void tank(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id, Word type) {
    r.text(" GEOMETRY ").i(id, 9);
    r.text(type == geo::kHorizontalTank ? "    TankHoriz" : "    TankVert ").nint(w(g, 1), 8);
    if (w(g, 2) + w(g, 3) + w(g, 4) > 1.0e-6)
        for (int k = 2; k <= 4; ++k) r.f(w(g, k), 10, 1);
}

// What the record of a geometry came to.
struct Made {
    bool written = true;    // false: no record (a kind of no record, told on the unit)
    bool rounded = false;   // its layout rounds a dimension or value
    std::string_view keyword;
};

// The record of geometry G (id ID, type TYPE) of the block of BLOCK_TYPE
// into R.
Made geometry_record(qor::Rec& r, const Rows& w, std::int64_t g, std::int64_t id, Word block_type, Word type,
                     int form, std::int64_t mxgepr, int lunit) {
    switch (block_type) {
        case geo::kPipe: return {true, pipe(r, w, g, id, form), "PIPE"};
        case geo::kIProfile: return {true, ihprofil(r, w, g, id, form), "IHPROFIL"};
        case geo::kBox: return {true, box(r, w, g, id, form), "BOX"};
        case geo::kGeneralBeam: return {true, genbeam(r, w, g, id), "GENBEAM"};
        case geo::kPlate: {
            const int d = form == 5 || qor::finer_keeps({{w(g, 1), 10}}, 3, 5) ? 5 : 3;
            r.text(" PLTHICK  ").i(id, 9).f(w(g, 1), 10, d);
            return {true, dimensions_rounded(r, {w(g, 1)}, d), "PLTHICK"};
        }
        case geo::kLSection: return {true, lsection(r, w, g, id), "LSECTION"};
        case geo::kBuoyancy: return {buoyancy(r, w, g, id), false, "BUOYGEO"};
        case geo::kWing: return {wing(r, w, g, id, mxgepr, lunit), false, "WINGPROF"};
        case geo::kBar: return {bar(r, w, g, id, lunit), false, "BAR"};
        case geo::kLs: ls_geometry(r, w, g, id); return {true, false, "LSGEO"};
        case geo::kPipeInPipe: pipe_in_pipe(r, w, g, id, mxgepr); return {true, false, "GEOMETRY"};
        case geo::kVessel:
            r.text(" GEOMETRY ").i(id, 9).text("    Vessel").nint(w(g, 1), 8).x(3);
            for (int k = 2; k <= 4; ++k) r.f(w(g, k), 8, 3);
            return {true, false, "GEOMETRY"};
        default: tank(r, w, g, id, type); return {true, false, "GEOMETRY"};
    }
}

// The geometries of each block (internal numbers, in storage order); the
// unknown ones warned of on LUNIT and those of no block counted in LOSSES.
std::array<std::vector<std::int64_t>, kBlocks.size()> block_members(ConstIntArray mgetyp, std::int64_t nge, int lunit,
                                                                    WrittenLosses* losses) {
    std::array<std::vector<std::int64_t>, kBlocks.size()> members;
    std::int64_t known = 0;
    for (std::int64_t g = 1; g <= nge; ++g) {
        const Word type = iw_at(mgetyp, g);
        if (type == geo::kGeometry17) ++known;
        for (std::size_t b = 0; b < kBlocks.size(); ++b) {
            if (type == kBlocks[b].types[0] || type == kBlocks[b].types[1]) {
                members[b].push_back(g);
                ++known;
                break;
            }
        }
    }
    if (known != nge) unit_write_line(lunit, "# WARNING from KWRGEO: Geometries missing ! ");
    if (losses != nullptr) {
        std::int64_t written = 0;
        for (const auto& b : members) written += static_cast<std::int64_t>(b.size());
        losses->add(loss::kGeometriesNoRecord, nge - written);
    }
    return members;
}

}  // namespace

void KWRGEO(const PropertyRows& table, IntArray ids, IntArray ranks, int lunit, int& ierr, WrittenLosses* losses,
            std::vector<bool>* written) {
    std::int64_t nge = table.n, mxgepr = table.width;
    const ConstIntArray mexgeo = table.ex;
    const ConstIntArray mgetyp = table.types;
    const ConstRealView tcrgeo = table.rows;
    nge = std::max<std::int64_t>(nge, 0);
    mxgepr = std::max<std::int64_t>(mxgepr, 0);
    for (ConstIntArray a : {mexgeo, mgetyp, ConstIntArray(ids), ConstIntArray(ranks)})
        require_elements("KWRGEO", nge, ssize(a));
    require_elements("KWRGEO", count_product("KWRGEO", nge, mxgepr), tcrgeo.size());
    const int form = nge > 0 ? iw_at(ids, 1) : 0;
    const Rows w{tcrgeo, mxgepr};

    const auto members = block_members(mgetyp, nge, lunit, losses);
    const IdPositionIndex by_id(mexgeo, nge);
    if (written != nullptr) written->assign(static_cast<std::size_t>(nge), false);
    qor::Rec r;
    for (std::size_t b = 0; b < kBlocks.size(); ++b) {
        if (members[b].empty()) continue;
        if (!kBlocks[b].caption.empty()) qor::heading(lunit, kBlocks[b].caption);
        const auto write = [&](std::int64_t g) {
            const std::int64_t id = iw_at(mexgeo, g);
            r.clear();
            const Made made = geometry_record(r, w, g, id, kBlocks[b].types[0], iw_at(mgetyp, g), form, mxgepr, lunit);
            if (!made.written) return true;
            if (made.rounded && losses != nullptr) losses->add(loss::kSectionsRounded, 1);
            if (written != nullptr) (*written)[static_cast<std::size_t>(g - 1)] = true;
            return qor::put(r, lunit, made.keyword, id, "KWRGEO", ierr);
        };
        if (!qor::ordered_walk(members[b], {mexgeo, ids, ranks, kBlocks[b].mode}, by_id,
                               {lunit, "KWRGEO", ierr}, write))
            return;
    }
}

}  // namespace korvane
