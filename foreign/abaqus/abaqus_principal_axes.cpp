#include "foreign/abaqus/abaqus_principal_axes.h"

#include <cmath>
#include <numbers>
#include <string>

#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_support.h"

namespace korvane {
namespace aba {

PrincipalSection principal_section(double i11, double i12, double i22) {
    if (i12 == 0.0) return {0.0, i11, i22};
    const double turn = i11 == i22 ? std::copysign(std::numbers::pi / 4.0, i12)
                                   : 0.5 * std::atan(2.0 * i12 / (i11 - i22));
    const double c = std::cos(turn), s = std::sin(turn);
    return {turn, c * c * i11 + s * s * i22 + 2.0 * s * c * i12, s * s * i11 + c * c * i22 - 2.0 * s * c * i12};
}

std::array<double, 3> turned_local_z(const std::array<double, 3>& t, const std::array<double, 3>& z, double turn) {
    const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    const std::array<double, 3> zt = cross(z, t);
    const std::array<double, 3> y = {zt[0] / length, zt[1] / length, zt[2] / length};
    const double c = std::cos(turn), s = std::sin(turn);
    return {c * z[0] - s * y[0], c * z[1] - s * y[1], c * z[2] - s * y[2]};
}

namespace {

// Words of a geometry row (MXGEPR 99 reals) and those of a general section
// that hold I11 and I22 (the section pass's row: A, J, I11, I22, 0, J, I11,
// I22, ...).
constexpr std::int64_t kGeometryRowWords = 99;
constexpr std::int64_t kI11[] = {3, 7}, kI22[] = {4, 8};

// The refusal of the section on beams in a plane and in space.
std::string both_ways(const FileFacts::Section& s) {
    return "A *BEAM GENERAL SECTION of I12 = " + shown(s.cross_bending) +
           " on beams in a plane (which take I11 alone) and beams in space (which take it in its principal axes):"
           " one geometry of the model cannot hold it both ways";
}

}  // namespace

bool hold_principal_sections(const Model& m, const FileFacts& facts, const CrossBendingUse& use,
                             const AbaqusScan& scan, int lru, int lto, int lpu, int& st) {
    const std::int64_t nge = m.count(prm::NGE);
    const ConstIntArray mgetyp = m.array(arr::MGETYP, nge);
    const RealView tcrgeo = m.writable(arr::TCRGEO, nge * kGeometryRowWords);
    if (st != 0) return false;
    std::int64_t held = 0, first = 0;
    for (std::size_t k = 0; k < facts.sections.size() && static_cast<std::int64_t>(k) < nge; ++k) {
        const FileFacts::Section& s = facts.sections[k];
        if (!use.in_space[k] || s.cross_bending == 0.0) continue;
        if (use.in_plane[k]) {
            refuse(scan, lru, s.line, both_ways(s), lto, lpu, st);
            return false;
        }
        const auto geometry = static_cast<std::int64_t>(k) + 1;
        if (iw_at(mgetyp, geometry) != geo::kGeneralBeam) continue;
        const std::int64_t at = (geometry - 1) * kGeometryRowWords;
        const PrincipalSection p = principal_section(tcrgeo[at + kI11[0]], s.cross_bending, tcrgeo[at + kI22[0]]);
        for (const std::int64_t w : kI11) tcrgeo.set(at + w, p.i11);
        for (const std::int64_t w : kI22) tcrgeo.set(at + w, p.i22);
        if (held++ == 0) first = s.line;
    }
    if (held > 0)
        warn(lto, lpu,
             " *** General sections with a product of inertia I12, held in their principal axes (their beams' local"
             " axes turned, I11 and I22 the principal moments): " +
                 std::to_string(held) + " (the first on " + where(lru, first) + ")");
    return true;
}

}  // namespace aba
}  // namespace korvane
