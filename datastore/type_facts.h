// What the program knows about each element type code (model_codes.h), in
// one table: how many nodes an element of the type has, what kind of
// element it is, the display shape it is drawn with, which SESAM files
// carry it, and the named sets of types that routines treat alike. A
// routine that asks "how many nodes" or "is this a shell" reads the table
// instead of a switch of its own, so a new type is one row here.
//
// Where routines mean different things by one word ("shell" with or without
// membranes, with or without the six- and eight-node shells), each meaning
// is a column of its own, named for what the routines do with it.
#pragma once

#include <cstdint>
#include <iterator>

#include "datastore/model_codes.h"

namespace korvane {

// Display shape codes: the first word of an element's display-section row
// (CRODAT), which chooses the shape the surface expansion draws. A beam's
// shape follows its section kind (the display-section table); these are
// the shapes an element type chooses by itself, and the straight line.
namespace shape {
inline constexpr int kLine = 8;             // a straight line (a beam whose geometry has no section rule)
inline constexpr int kSpring = 10;          // a spring coil
inline constexpr int kSphere = 11;          // a buoyancy sphere
inline constexpr int kPontoon = 12;         // a buoyancy pontoon
inline constexpr int kIce = 15;             // the ice shape
inline constexpr int kVessel = 16;          // a vessel or hydrodynamic body
inline constexpr int kPlate = 20;           // a quadrilateral plate, subdivided
inline constexpr int kStiffenedPlate = 21;  // a quadrilateral plate with stiffeners (geometry word 2 above 1)
inline constexpr int kTriangle = 25;        // a triangular plate
inline constexpr int kPlate8 = 28;          // an eight-node plate, drawn by its corners 1, 3, 5, 7
inline constexpr int kSolid = 100;          // an eight-node solid
inline constexpr int kEquipment4 = 150;     // an equipment box on four nodes
inline constexpr int kEquipment1 = 151;     // an equipment box on one node
inline constexpr int kEquipment2 = 152;     // an equipment box on two nodes
inline constexpr int kSpudCan = 181;        // a spud can (a spring to ground with a diameter)
}  // namespace shape

// The facts of one element type code.
struct TypeFacts {
    int code = 0;
    int nodes = 0;    // nodes of an element in the model (words of MNPC); 0: not fixed by the type
    int corners = 0;  // of them the corner (end) nodes, which a drawing or a face uses; they come first
    bool beam = false;
    bool shell = false;   // a plate-bending shell (membranes are not: kMembrane)
    bool spring = false;  // a spring, to ground or between two nodes
    int display_shape = 0;  // the shape it is drawn with; 0: chosen otherwise (by section, or its code passed on)
    // SESAM interface file: read from a GELMNT1 record of the model file, of
    // a superelement file; written to a GELMNT1 card.
    bool sesam_read = false;
    bool superelement_read = false;
    bool sesam_written = false;
    // The named sets:
    bool flat_shell = false;     // a three- or four-node shell: takes shell loads and pressures (24, 25)
    bool field_surface = false;  // a surface a load field lies on: flat shells and membranes (9, 24, 25)
    bool quad_surface = false;   // a quadrilateral surface meshed by the shell mesh settings (9, 24, 28)

    constexpr bool one_node() const noexcept { return nodes == 1; }
};

namespace detail {

// clang-format off
// Sorted by code. The SESAM columns: read from the model file, from a
// superelement file, written.
inline constexpr TypeFacts kTypeFacts[] = {
    //                       nodes  cnr   beam   shell  spring shape                   SESAM read  super  written  flat   field  quad
    {elt::kZeroLengthBeam,       2,  2,  true,  false, false, 0,                      false,      false, false,   false, false, false},
    {elt::kTriShell3,            3,  3,  false, true,  false, 0,                      false,      false, false,   false, false, false},
    {elt::kMembrane,             4,  4,  false, false, false, shape::kPlate,          true,       true,  true,    false, true,  true},
    {elt::kBeam10,               2,  2,  true,  false, false, 0,                      false,      false, false,   false, false, false},
    {elt::kNodeMass,             1,  1,  false, false, false, 0,                      true,       false, true,    false, false, false},
    {elt::kBeam,                 2,  2,  true,  false, false, 0,                      true,       true,  true,    false, false, false},
    {elt::kSpringToGround,       1,  1,  false, false, true,  0,                      true,       true,  true,    false, false, false},
    {elt::kOneNodeElement,       1,  1,  false, false, false, 0,                      true,       false, true,    false, false, false},
    {elt::kSolid,                8,  8,  false, false, false, shape::kSolid,          false,      false, false,   false, false, false},
    // A three-node beam is read on its end nodes: two in the model.
    {elt::kThreeNodeBeam,        2,  2,  true,  false, false, 0,                      true,       true,  false,   false, false, false},
    {elt::kQuadShell,            4,  4,  false, true,  false, shape::kPlate,          true,       true,  true,    true,  true,  true},
    {elt::kTriShell,             3,  3,  false, true,  false, shape::kTriangle,       true,       true,  true,    true,  true,  false},
    {elt::kTri6Shell,            6,  3,  false, true,  false, shape::kTriangle,       true,       true,  true,    false, false, false},
    {elt::kQuad8Shell,           8,  4,  false, true,  false, shape::kPlate8,         true,       true,  true,    false, false, true},
    {elt::kTwoNodeSpring40,      2,  2,  false, false, true,  0,                      true,       false, false,   false, false, false},
    {elt::kPileAxis,             2,  2,  false, false, false, 0,                      false,      false, false,   false, false, false},
    {elt::kGroundSpring48,       1,  1,  false, false, true,  0,                      true,       true,  true,    false, false, false},
    {elt::kTwoNodeSpring,        2,  2,  false, false, true,  0,                      true,       true,  true,    false, false, false},
    {elt::kTriShell59,           3,  3,  false, true,  false, 0,                      false,      false, false,   false, false, false},
    {elt::kQuadShell60,          4,  4,  false, true,  false, 0,                      false,      false, false,   false, false, false},
    {elt::kSuperelement,         0,  0,  false, false, false, 0,                      true,       false, true,    false, false, false},
    {elt::kBuoyancy1,            1,  1,  false, false, false, shape::kSphere,         false,      false, false,   false, false, false},
    {elt::kBuoyancy4,            4,  4,  false, false, false, shape::kPontoon,        false,      false, false,   false, false, false},
    {elt::kHydroBody2,           2,  2,  false, false, false, shape::kVessel,         false,      false, false,   false, false, false},
    {elt::kVessel,               2,  2,  false, false, false, shape::kVessel,         false,      false, false,   false, false, false},
    {elt::kLoadBeam,             2,  2,  true,  false, false, 0,                      false,      false, false,   false, false, false},
    {elt::kLoadTriShell,         3,  3,  false, true,  false, shape::kTriangle,       false,      false, false,   false, false, false},
    {elt::kLoadQuadShell,        4,  4,  false, true,  false, shape::kPlate,          false,      false, false,   false, false, false},
    {elt::kEquipment4,           4,  4,  false, false, false, shape::kEquipment4,     false,      false, false,   false, false, false},
    {elt::kEquipment1,           1,  1,  false, false, false, shape::kEquipment1,     false,      false, false,   false, false, false},
    {elt::kEquipment2,           2,  2,  false, false, false, shape::kEquipment2,     false,      false, false,   false, false, false},
    {elt::kGroundSpring181,      1,  1,  false, false, true,  shape::kSpudCan,        true,       false, true,    false, false, false},
    {elt::kBlade,                0,  0,  false, false, false, 0,                      false,      false, false,   false, false, false},
    {elt::kIce,                  0,  0,  false, false, false, shape::kIce,            false,      false, false,   false, false, false},
    {elt::kGroundSpring484,      1,  1,  false, false, true,  0,                      false,      false, false,   false, false, false},
    {elt::kGroundSpring486,      1,  1,  false, false, true,  0,                      false,      false, false,   false, false, false},
    {elt::kReferenceBeam,        2,  2,  true,  false, false, shape::kSpring,         true,       true,  true,    false, false, false},
    {elt::kDisplayBeam492,       2,  2,  true,  false, false, 0,                      false,      false, false,   false, false, false},
    {elt::kFrictionBeam,         2,  2,  true,  false, false, 0,                      false,      false, false,   false, false, false},
    {elt::kZeroLengthSpring,     2,  2,  false, false, true,  0,                      false,      false, false,   false, false, false},
    {elt::kZeroLengthSpring496,  2,  2,  false, false, true,  shape::kSpring,         false,      false, false,   false, false, false},
    {elt::kZeroLengthSpring498,  2,  2,  false, false, true,  shape::kSpring,         false,      false, false,   false, false, false},
    {elt::kRemoved,              0,  0,  false, false, false, 0,                      false,      false, false,   false, false, false},
};
// clang-format on

constexpr bool facts_sorted() {
    for (std::size_t k = 1; k < std::size(kTypeFacts); ++k)
        if (kTypeFacts[k - 1].code >= kTypeFacts[k].code) return false;
    return true;
}
static_assert(facts_sorted(), "the type facts are sorted by code, each code once");

inline constexpr TypeFacts kUnknownType{};

}  // namespace detail

// The facts of element type CODE; a code the table does not hold has all
// facts 0 and false (its code word 0).
constexpr const TypeFacts& type_facts(std::int64_t code) noexcept {
    std::size_t lo = 0, hi = std::size(detail::kTypeFacts);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (detail::kTypeFacts[mid].code < code) lo = mid + 1;
        else hi = mid;
    }
    if (lo < std::size(detail::kTypeFacts) && detail::kTypeFacts[lo].code == code) return detail::kTypeFacts[lo];
    return detail::kUnknownType;
}

// The display shape of element type CODE: its own, or else the code itself
// (a code that is no shape draws nothing).
constexpr std::int64_t display_shape_of(std::int64_t code) noexcept {
    const int s = type_facts(code).display_shape;
    return s != 0 ? s : code;
}

}  // namespace korvane
