/*
 * Turns soil profiles whose layers name soil materials into profiles whose layers name spring
 * curves, which later code scales to each pile. The outer walk appends one generated column per
 * such profile; the expansion of a profile goes down its layers from the top, carries the
 * unit-weight sums along, and stores each curve as a new material whose id goes into the generated
 * layer. One curve request serves a whole layer: the lateral and axial curves are made at the
 * reference diameter, then the end-bearing curve after diameter and wall have been replaced by
 * those of a pile tip. The tip values of the piles must therefore be in the pile tables
 * beforehand.
 */
#include "soil/soil_springs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datastore/curve_tables.h"
#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "soil/api_curves_v0.h"
#include "soil/api_curves_v1.h"
#include "soil/curve_support.h"
#include "soil/disk_curves.h"

namespace korvane {
namespace {

constexpr std::string_view kPils09 = "PILS09";
// Soil values handed to a curve generator: at least those the version-1
// generators and their input print read.
constexpr std::int64_t kSoilValues = 27;
// Unit weights below this are submerged ones (N/m3).
constexpr double kSubmerged = 15000.0;

// The failure of expand_soil_column (printed as PILS09): its lines, IERR
// := -1.
void soil_column_failed(int lpu, int& ierr) {
    fail_old_spaced(lpu, kPils09, ierr);
    ierr = -1;
}

// The two lines after the expand_soil_column line that name a layer's soil material.
void soil_data_lines(int lpu, std::int64_t profile, std::string_view caption, std::int64_t id) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    fmt::LineBuilder().text("   Illegal Soil Data specified for SOILCHAR ").i(profile, 10).write(lpu);
    fmt::LineBuilder().text(caption).i(id, 10).write(lpu);
}

// The units under the column titles of the curve table, each ending where
// its title ends.
std::string unit_line() {
    struct Unit {
        std::size_t end;
        std::string_view text;
    };
    static constexpr Unit kUnits[] = {{23, "[m]"},       {33, "[m]"},       {43, "[m]"},       {52, "[m]"},
                                      {62, "[kN/m3]"},   {80, "[MN/MPa]"},  {87, "[m]"},       {98, "[MN/MPa]"},
                                      {106, "[m]"},      {118, "[MN/MPa]"}, {126, "[m]"},      {138, "[MN/MPa]"},
                                      {146, "[m]"}};
    std::string line;
    for (const Unit& u : kUnits) {
        // The resize pads with blanks up to where the unit starts, e.g. to 20 for "[m]" ending at
        // 23. The ends must ascend with room for each text, since a smaller size would cut off
        // units already written.
        line.resize(u.end - u.text.size(), ' ');
        line += u.text;
    }
    return line;
}

// The three curve ids (P-Y, T-Z, Q-Z) of layer K of soil material MATID,
// each clear of the material ids in use; false when one would lie beyond the
// integer range.
bool layer_curve_ids(const PileModel& m, std::int64_t matid, std::int64_t k, std::array<std::int64_t, 3>& ids) {
    for (int c = 0; c < 3; ++c) {
        std::int64_t id = -(1000 * matid + 10 * k + c + 1);
        // Soil material 12 in layer 3 gives -12031, -12032 and -12033. The same material in layer
        // 3 of a second profile finds -12031 taken and tries -1203101, then -120310102, each try
        // building on the one before. The range test inside the loop condition stops the growth
        // before another multiplication by 100.
        for (std::int64_t n = 1; m.material_ids.find(id) != 0 && std::llabs(id) <= std::numeric_limits<Word>::max(); ++n)
            id = 100 * id - n;
        if (std::llabs(id) > std::numeric_limits<Word>::max()) return false;
        ids[static_cast<std::size_t>(c)] = id;
    }
    return true;
}

// Why a soil material gave no curve (API: an API_SOIL material, else a
// DISCSOIL one; XSOIL its extra soil values): the second line under the
// "No ... curve" line.
std::string no_curve_reason(const CurveRequest& rq, bool api, ConstRealView xsoil) {
    // The reasons are tested in the order version, soil type, load type, so the first wrong one is
    // named. A DISCSOIL material has no version and counts as 0, and it knows two soil types where
    // API_SOIL knows four.
    const std::int64_t version = api && xsoil.size() >= 1 ? nint64(xsoil[1]) : 0;
    if (version != 0 && version != 1) return "   curve version " + std::to_string(version) + " is none (X_SOILDA: 0 or 1)";
    if (rq.KSOIL < 1 || rq.KSOIL > (api ? 4 : 2))
        return "   soil type " + std::to_string(rq.KSOIL) +
               (api ? " is none (1 soft clay, 2 stiff clay, 3 sand, 4 silt)" : " is none (1 clay, 2 sand)");
    if (rq.ILOAD < 1 || rq.ILOAD > 2)
        return "   load type " + std::to_string(rq.ILOAD) + " is none (1 static, 2 cyclic)";
    return "   its soil values give no resistance for this curve (the generator's line is on the print file)";
}

}  // namespace

void expand_type2_soil_columns(PileModel& m, SoilArrays& s, PileTables& t, int lpu, int& ierr) {
    // The count is fixed before the walk because s.nsoil grows inside it; the generated columns
    // are appended behind and are not visited.
    const std::int64_t ncol = s.nsoil;
    for (std::int64_t i = 1; i <= ncol; ++i) {
        if (nint64(s.soil_column(i)[soilda::kFormat]) != soilda::kSoilLayers) continue;
        int st = 0;
        expand_soil_column(s.nsoil + 1, i, m, s, t, lpu, st);
        if (st != 0) return fail_old_spaced(lpu, "PILS08", ierr);
        // The column is counted only after its expansion succeeded, so a failed one stays outside
        // the columns in use. Curve materials added before the failure are not taken back here.
        ++s.nsoil;
    }
}

void expand_soil_column(std::int64_t nsoil, std::int64_t i, PileModel& m, SoilArrays& s, PileTables& t, int lpu,
                        int& ierr) {
    const ConstRealView in = s.soil_column(i);
    const ConstRealView xsoil = column(s.x_soilda, s.mxsoilxd, i);
    const ConstRealView group = column(s.pilgrdat, 20, i);
    const std::int64_t profile = nint64(in[soilda::kId]);
    if (nint64(in[soilda::kFormat]) != soilda::kSoilLayers) return soil_column_failed(lpu, ierr);
    if (!has_column(s.soilda, s.mxsoil, nsoil)) {
        no_room("SOILDA", s.soilda.size(), lpu, ierr);
        return soil_column_failed(lpu, ierr);
    }
    const std::int64_t layers = NCRVPT(in);
    const RealView out = s.soil_column(nsoil);
    // The negated id ties the generated profile to its source: profile 7 becomes -7.
    out.set(soilda::kId, -static_cast<double>(profile));
    out.set(soilda::kFormat, static_cast<double>(soilda::kCurveLayers));
    for (std::int64_t k = soilda::kZmud; k <= soilda::kLfac; ++k) out.set(k, in[k]);
    // Six leading values and five per layer must fit: three layers need 7 + 15 - 1 = 21 values.
    if (7 + 5 * layers - 1 > s.mxsoil) {
        no_room("SOILDA", s.mxsoil, lpu, ierr);
        return soil_column_failed(lpu, ierr);
    }
    const double dref = in[soilda::kDref];
    CurveTable curve{};
    int np = 0;
    int st = 0;
    // Soil type -999 prints just the table heading; the other fields and the empty curve are not
    // read.
    print_soil_curve({-999, 0, "", 0.0, 0.0, 0.0, 0.0, 0.0}, 0, curve, lpu, st);
    if (st != 0) return soil_column_failed(lpu, ierr);

    std::vector<double> group_values(20);
    // The column counts from 1 and the vector from 0, hence the shift by one.
    for (std::size_t k = 0; k < group_values.size(); ++k) group_values[k] = group[static_cast<std::int64_t>(k) + 1];
    std::vector<double> soilval;
    double sum_gamma = 0.0, sum_thick = 0.0;
    for (std::int64_t k = 1; k <= layers; ++k) {
        // A source layer takes three values from position 7 on (top, bottom, soil material), so
        // layer 2 sits at 10 to 12. The generated layer takes five (top, bottom, P-Y, T-Z, Q-Z),
        // so its layer 2 sits at 12 to 16.
        const double ztop = in[3 * k + 4], zbott = profile_value(in, 3 * k + 5);
        const std::int64_t matid = nint64(profile_value(in, 3 * k + 6));
        const RealView lay = out.from(5 * k + 2);
        lay.set(1, ztop);
        lay.set(2, zbott);
        // A layer without soil material keeps its levels but gets curve ids 0, which later code
        // reads as no spring curve. It also adds nothing to the unit-weight sums.
        if (matid == 0) {
            for (int c = 3; c <= 5; ++c) lay.set(c, 0.0);
            continue;
        }
        const std::int64_t src = m.material_ids.find(matid);
        if (src == 0 || src > m.nma) {
            soil_column_failed(lpu, ierr);
            soil_data_lines(lpu, profile, "   Nonexisting API_SOIL ID                : ", matid);
            return;
        }
        const Word type = iw_at(m.matyp, src);
        if (type != mat::kApiSoil && type != mat::kDiscSoil) {
            soil_column_failed(lpu, ierr);
            soil_data_lines(lpu, profile, "   Referred material ID is not API_SOIL   : ", matid);
            return;
        }

        std::array<std::int64_t, 3> ids{};
        if (!layer_curve_ids(m, matid, k, ids)) {
            soil_column_failed(lpu, ierr);
            soil_data_lines(lpu, profile, "   Curve id beyond the integer range of   : ", matid);
            return;
        }
        // All three ids are entered before any curve exists; the Q-Z id is put back to 0 below
        // when no pile tip lies in the layer.
        for (int c = 0; c < 3; ++c) lay.set(3 + c, static_cast<double>(ids[c]));

        const ConstRealView mat = m.material(src);
        CurveRequest rq;
        rq.KSOIL = static_cast<int>(std::clamp<std::int64_t>(nint64(mat[1]), -1000000, 1000000));
        rq.ILOAD = static_cast<int>(std::clamp<std::int64_t>(nint64(mat[2]), -1000000, 1000000));
        // Layer levels are relative to the mudline and negative below it, so the sign change gives
        // a positive depth: a layer from 0 to -4 has depth 2.
        rq.DEPTH = -(ztop + zbott) / 2.0;
        rq.GWT = 0.0;
        // Diameter and wall are set anew for each layer, because a Q-Z curve in the layer above
        // leaves the tip's values in its own request and the P-Y and T-Z curves must refer to the
        // profile's reference diameter.
        rq.DIAM = dref;
        rq.WT = dref / 20.0;
        rq.LUNIT = lpu;

        // Refilled with zeros for each layer, so nothing of the previous material remains and a
        // generator that reads 27 values finds zeros beyond a short material row. Material value 3
        // lands at index 0.
        soilval.assign(static_cast<std::size_t>(std::max<std::int64_t>(kSoilValues, m.mxmapr - 2)), 0.0);
        for (std::int64_t k2 = 3; k2 <= m.mxmapr; ++k2) soilval[static_cast<std::size_t>(k2 - 3)] = mat[k2];
        // Must come before the sums below, which need the total weight: 9000 becomes 18810, while
        // 18000 stays as it is.
        if (soilval[0] < kSubmerged) soilval[0] += soilcurve::kWater;
        rq.SOILVAL = soilval;
        // The average is weighted by thickness: 2 m of 18000 above 3 m of 20000 give 96000 / 5 =
        // 19200. The current layer is counted with its full thickness.
        sum_gamma += soilval[0] * (ztop - zbott);
        sum_thick += ztop - zbott;
        rq.GAMAVG = sum_gamma / sum_thick;
        // Tests the running sum, not the single layer. The negated form also catches a NaN, and
        // the return comes before the quotient formed above is used.
        if (!(sum_thick > 0.0)) {
            soil_column_failed(lpu, ierr);
            soil_data_lines(lpu, profile, "   Soil layer of no thickness, layer      : ", k);
            return;
        }

        // One curve: its material, its points, its line on the print file.
        const auto make = [&](std::int64_t id, std::string_view crvtyp, double kind) {
            rq.CRVTYP = crvtyp;
            int gst = 0;
            if (type == mat::kApiSoil)
                api_soil_curve(rq, group_values, xsoil, np, curve, gst);
            else
                API_Soil(rq, np, curve, gst);
            if (gst != 0) {
                const std::string why = no_curve_reason(rq, type == mat::kApiSoil, xsoil);
                tell_lines({"", "   No " + std::string(crvtyp) + " curve from soil material " + std::to_string(matid) +
                                    " (soil type " + std::to_string(rq.KSOIL) + ", load type " +
                                    std::to_string(rq.ILOAD) + ") for layer " + std::to_string(k) + " of SOILCHAR " +
                                    std::to_string(profile) + ", z " + shortest_number(ztop) + " to " +
                                    shortest_number(zbott) + ":",
                            why},
                           lpu);
                return false;
            }
            // Points start at value 9 of the material row, two values each, so 10 points need a
            // row of 28 values.
            if (np < 0 || 8 + 2 * static_cast<std::int64_t>(np) > m.mxmapr) {
                no_room("TMAPA", m.mxmapr, lpu, st);
                return false;
            }
            const std::int64_t c = m.add_material(id, mat::kCurve, st);
            if (c == 0) return false;
            const RealView row = m.material(c);
            row.set(1, kind);
            // The tip curve records the diameter and wall it was made for, and material value 4,
            // which later selects the area rule. make_spring_material_set needs them to rescale
            // the curve for a pile of another size.
            if (kind == 2.0) {
                row.set(2, kSizedTipCurve);
                row.set(3, static_cast<double>(nint64(mat[4])));
                row.set(4, rq.DIAM);
                row.set(5, rq.WT);
            }
            row.set(8, static_cast<double>(np));
            for (int v = 0; v < 2 * np; ++v) row.set(9 + v, curve[static_cast<std::size_t>(v)]);
            print_soil_curve({rq.KSOIL, rq.ILOAD, crvtyp, rq.DIAM, rq.GAMAVG, rq.DEPTH, ztop, zbott}, np, curve, lpu,
                             gst);
            return gst == 0;
        };
        // Both curves come before the tip lookup, while the request still holds the reference
        // diameter.
        if (!make(ids[0], "P-Y", 4.0) || !make(ids[1], "T-Z", 4.0)) return soil_column_failed(lpu, ierr);
        // Looks in the source column i, not in the generated one, because the piles refer to their
        // profile by that column. With several tips in the layer the first pile sizes the curve.
        const std::int64_t pile = TIPLAY(s, i, k, t);
        if (pile == 0) {
            lay.set(5, 0.0);
            continue;
        }
        rq.DIAM = t.tip(pile)[1];
        rq.WT = t.tip(pile)[2];
        if (!make(ids[2], "Q-Z", 2.0)) return soil_column_failed(lpu, ierr);
    }
}

void api_soil_curve(const CurveRequest& rq, std::span<const double> group, ConstRealView xsoil, int& np, CurveTable& curve,
                    int& ierr) {
    // An empty xsoil means version 0, so a profile without extra soil values is served by the
    // version-0 generator.
    const std::int64_t version = xsoil.size() >= 1 ? nint64(xsoil[1]) : 0;
    if (version == 0) {
        int st = 0;
        API_Soil_V0(rq, group, np, curve, st);
        if (st != 0) fail(rq.LUNIT, "API_Soil00", ierr);
        return;
    }
    if (version == 1) {
        const std::int64_t reese = xsoil.size() >= 2 ? nint64(xsoil[2]) : 0;
        // The clamp keeps the conversion to int in range for whatever number the record holds.
        API_Soil_V1(rq, static_cast<int>(std::clamp<std::int64_t>(reese, -1000000, 1000000)), np, curve, ierr);
        return;
    }
    if (rq.LUNIT > 0) {
        unit_write_line(rq.LUNIT, "");
        fmt::LineBuilder().text("  *** Illegal Soil Version        =").i(version, 8).write(rq.LUNIT);
    }
    --ierr;
}

// Works on either column format, as the step from layer to layer follows the column's own type.
// The levels of the layers are relative to the mudline and the tip's is not, so the mudline level
// is added before comparing.
std::int64_t TIPLAY(const SoilArrays& s, std::int64_t i, std::int64_t k, PileTables& t) {
    const ConstRealView c = s.soil_column(i);
    const std::int64_t width = nint64(c[soilda::kFormat]) == soilda::kSoilLayers ? 3 : 5;
    const double zmud = c[soilda::kZmud];
    const double top = zmud + profile_value(c, 7 + width * (k - 1)), bottom = zmud + profile_value(c, 8 + width * (k - 1));
    for (std::int64_t j = 1; j <= s.npile; ++j) {
        if (s.pile(j, mpile::kSoil) != i) continue;
        const double tip = t.tip(j)[3];
        // A tip exactly on a boundary belongs to the layer above it: with the mudline at -30 and
        // layers 0 to -4 and -4 to -10, a tip at -34 is found in the first. A tip at the very top
        // of the profile is in none.
        if (bottom <= tip && tip < top) return j;
    }
    return 0;
}

void print_soil_curve(const SoilCurveLine& c, int np, const CurveTable& curve, int lunit, int& ierr) {
    const int ksoil = c.ksoil, iload = c.iload;
    const std::string_view crvtyp = c.crvtyp;
    const double diam = c.diam, gamavg = c.gamavg, depth = c.depth, ztop = c.ztop, zbott = c.zbott;
    // Tested before the range check below, which would refuse -999 as a soil type.
    if (ksoil == -999) {
        if (lunit <= 0) return;
        for (int k = 0; k < 3; ++k) unit_write_line(lunit, "");
        unit_write_line(lunit, std::string(" -------------------------  A P I  _  S O I L  ------------") +
                                   "------------------");
        unit_write_line(lunit, "");
        unit_write_line(lunit, "");
        unit_write_line(lunit, std::string(" Type     Dir      Ztop     Zbotm     Depth       Do") +
                                   "    GamAvg   Np    For/Strss   Disp    " + "  F2/S2      d2     " +
                                   "  F3/S3      d3     " + "  F4/S4      d4     ");
        unit_write_line(lunit, unit_line());
        return;
    }
    static constexpr std::string_view kNames[] = {" SoftClay ", " StifClay ", " Sand     ", " Silt     "};
    // The type checks run even without a print unit, so the status does not depend on whether
    // anything is printed.
    if (ksoil < 1 || ksoil > 4) {
        if (lunit > 0) {
            unit_write_line(lunit, "");
            fmt::LineBuilder().text("  *** Illegal Soil Type, iSoilTyp =").i(ksoil, 8).write(lunit);
        }
        --ierr;
        return;
    }
    if (iload != 1 && iload != 2) {
        if (lunit > 0) {
            unit_write_line(lunit, "");
            fmt::LineBuilder().text("  *** Illegal Load Type, iLoadTyp =").i(iload, 8).write(lunit);
        }
        --ierr;
        return;
    }
    // Scales the printed values only; the stored material keeps its forces. A T-Z force is also
    // divided by the circumference, which turns force per length into the stress shown under the
    // [MN/MPa] titles.
    double scale = 1e-6;
    if (crvtyp == "T-Z") scale = 1e-6 / (diam * 3.141590118408203);
    std::vector<double> kept;
    for (int p = 0; p < np; ++p) {
        const double force = curve[static_cast<std::size_t>(2 * p)], disp = curve[static_cast<std::size_t>(2 * p + 1)];
        // Drops the origin and the points of negative displacement, so a curve given on both sides
        // prints its positive half. The Np column counts these kept points rather than np.
        if (disp >= 1e-20) kept.insert(kept.end(), {force * scale, disp});
    }
    if (lunit <= 0) return;
    fmt::LineBuilder line;
    line.a(kNames[ksoil - 1], 10).a(crvtyp, 3);
    for (double v : {ztop, zbott, depth, diam, gamavg / 1000.0}) line.f(v, 10, 3);
    line.i(static_cast<std::int64_t>(kept.size() / 2), 4);
    // At most ten pairs are written, though the count before them covers all the kept points.
    for (std::size_t v = 0; v < std::min<std::size_t>(kept.size(), 20); ++v) line.f(kept[v], 10, 3);
    line.write(lunit);
}

}  // namespace korvane
