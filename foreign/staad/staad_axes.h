// The local axes of a STAAD member, by the published definition (STAAD.Pro
// Help, G.4.3 Relationship Between Global and Local Coordinates; GS.
// Coordinates in STAAD.Pro), and how this program's local axes of the
// member lie among them. The local-axis pass gives each member the local
// system that makes this program's axes STAAD's; the release pass turns the
// released degrees of freedom with them; the load pass turns the loads given
// in local directions into the file's global axes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "datastore/element_placement_view.h"
#include "datastore/work_array.h"

namespace korvane {
namespace stad {

using Vec = std::array<double, 3>;

// The member's axis x and STAAD's local y and z, in the axes of the file.
// UP is the file's vertical axis: 1 (Y) or 2 (Z, SET Z UP). Y up: a
// member not parallel to Y has its local y in the plane of its axis and Y,
// pointing up, and z = x cross y (so z lies in the XZ plane); a vertical
// member has z along +Z and y = z cross x. Z up: a member not parallel to Z
// has its local z in the plane of its axis and Z, pointing up, and y = z
// cross x (in the XY plane); a vertical member has y along +Y and z = x
// cross y. Vertical: the two ends share the other two coordinates (relative
// tolerance 1e-6).
struct MemberAxes {
    Vec x{}, y{}, z{};
    bool vertical = false;
};
// The axes at a BETA of 0 of the member from X1 to X2 (three coordinates
// each); false for a member of no length or whose length is no number.
bool member_axes(ConstRealView x1, ConstRealView x2, int up, MemberAxes& a);
// The axes turned by BETA degrees about the member's axis (right-handed
// about local x, as STAAD turns them).
MemberAxes turned(const MemberAxes& a, double beta);

// This program reads a member's section with its own local y and z being
// STAAD's -z and y when Y is up, and STAAD's y and z when Z is up (where
// STAAD names IY and IZ the other way round): its local z is STAAD's local
// y (Y up) or local z (Z up) after the turn. The reference vector of this
// program's local z for a member turned by BETA.
Vec turned_reference(const MemberAxes& a, double beta, int up);

// Six values per degree of freedom of a member end given in STAAD's local
// axes (x, y, z, rx, ry, rz) in this program's local axes of the member:
// with Y up the y and z values (and ry and rz) trade places.
template <class T>
std::array<T, 6> in_program_axes(const std::array<T, 6>& d, int up) {
    return up == 1 ? std::array<T, 6>{d[0], d[2], d[1], d[3], d[5], d[4]} : d;
}

// A six-digit end-fixation code given in STAAD's local axes (digits x, y,
// z, rx, ry, rz; 1 connected, 0 released) in this program's local axes of
// the member (in_program_axes).
int release_code(const std::array<int, 6>& staad_digits, int up);

// The two ends of member E: its joints moved by its end offsets, in the
// axes of the file, as COOELM places an element's nodes (eccentricity rows
// of nine). False after COOELM's error line on LPU (IERR decremented).
struct MemberEnds {
    std::array<double, 6> x{};
    RealView first() { return RealView(std::span<double>(x).first(3)); }
    RealView second() { return RealView(std::span<double>(x).last(3)); }
};
bool member_ends(std::int64_t e, const ElementPlacement& p, MemberEnds& ends, int lpu, int& ierr);

double dot(const Vec& a, const Vec& b);
// V scaled to length 1; false when it has no length or its length is no
// number.
bool unit(Vec& v);

}  // namespace stad
}  // namespace korvane
