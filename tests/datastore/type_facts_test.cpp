// The type-facts table against what the file formats fix: the node counts
// of the SESAM element types and of the structure-file element records, and
// the named sets of types the routines share.
#include "datastore/type_facts.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Fixed by the formats: a SESAM GELMNT1 element lists this many nodes; the
// structure file's MEMBRANE, QUADSHEL, TRISHELL, SOLID8, BUOYELM4, Equip_*N
// records list this many.
static_assert(type_facts(elt::kQuadShell).nodes == 4 && type_facts(elt::kQuadShell).corners == 4);
static_assert(type_facts(elt::kTriShell).nodes == 3 && type_facts(elt::kTriShell).corners == 3);
static_assert(type_facts(elt::kTri6Shell).nodes == 6 && type_facts(elt::kTri6Shell).corners == 3);
static_assert(type_facts(elt::kQuad8Shell).nodes == 8 && type_facts(elt::kQuad8Shell).corners == 4);
static_assert(type_facts(elt::kMembrane).nodes == 4);
static_assert(type_facts(elt::kBeam).nodes == 2 && type_facts(elt::kBeam).beam);
static_assert(type_facts(elt::kSpringToGround).one_node() && type_facts(elt::kSpringToGround).spring);
static_assert(type_facts(elt::kSolid).nodes == 8);
static_assert(type_facts(elt::kBuoyancy4).nodes == 4 && type_facts(elt::kBuoyancy1).one_node());
static_assert(type_facts(elt::kEquipment4).nodes == 4 && type_facts(elt::kEquipment1).nodes == 1 &&
              type_facts(elt::kEquipment2).nodes == 2);
static_assert(type_facts(elt::kSuperelement).nodes == 0);  // as its record says
static_assert(type_facts(12345).code == 0 && type_facts(12345).nodes == 0);
// The display draws equipment and spud cans with the shape of their code.
static_assert(display_shape_of(elt::kEquipment4) == 150 && display_shape_of(elt::kGroundSpring181) == 181);
static_assert(display_shape_of(elt::kSpringToGround) == elt::kSpringToGround);  // no shape: passed on

struct SetCase {
    int code;
    bool flat, field, quad;
};

// The three sets of "shell" the routines use, type by type.
TEST(TypeFacts, NamedShellSets) {
    const SetCase cases[] = {
        {elt::kMembrane, false, true, true},    {elt::kQuadShell, true, true, true},
        {elt::kTriShell, true, true, false},    {elt::kTri6Shell, false, false, false},
        {elt::kQuad8Shell, false, false, true}, {elt::kBeam, false, false, false},
        {elt::kLoadQuadShell, false, false, false},
    };
    for (const SetCase& c : cases) {
        const TypeFacts& f = type_facts(c.code);
        EXPECT_EQ(f.flat_shell, c.flat) << c.code;
        EXPECT_EQ(f.field_surface, c.field) << c.code;
        EXPECT_EQ(f.quad_surface, c.quad) << c.code;
    }
}

// The SESAM element types: read from a model file, from a superelement
// file, written, with the node counts the GELMNT1 record lists.
TEST(TypeFacts, SesamTypes) {
    struct Case {
        int code, nodes;
        bool read, super, written;
    };
    const Case cases[] = {
        {elt::kBeam, 2, true, true, true},           {elt::kThreeNodeBeam, 2, true, true, false},
        {elt::kTwoNodeSpring40, 2, true, false, false}, {elt::kTwoNodeSpring, 2, true, true, true},
        {elt::kReferenceBeam, 2, true, true, true},  {elt::kNodeMass, 1, true, false, true},
        {elt::kSpringToGround, 1, true, true, true}, {elt::kGroundSpring48, 1, true, true, true},
        {elt::kGroundSpring181, 1, true, false, true}, {elt::kOneNodeElement, 1, true, false, true},
        {elt::kMembrane, 4, true, true, true},       {elt::kQuadShell, 4, true, true, true},
        {elt::kTriShell, 3, true, true, true},       {elt::kTri6Shell, 6, true, true, true},
        {elt::kQuad8Shell, 8, true, true, true},     {elt::kSuperelement, 0, true, false, true},
        {elt::kVessel, 2, false, false, false},
    };
    for (const Case& c : cases) {
        const TypeFacts& f = type_facts(c.code);
        EXPECT_EQ(f.nodes, c.nodes) << c.code;
        EXPECT_EQ(f.sesam_read, c.read) << c.code;
        EXPECT_EQ(f.superelement_read, c.super) << c.code;
        EXPECT_EQ(f.sesam_written, c.written) << c.code;
    }
}

}  // namespace
}  // namespace korvane
