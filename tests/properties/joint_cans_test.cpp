#include "properties/joint_cans.h"

#include <gtest/gtest.h>

#include <vector>

#include "properties/joint_fixture.h"

namespace korvane {
namespace {

// A chord line along x through the joint node at the origin, brace 3 (pipe
// 0.5 x 0.0125) straight up from it. Side 1 runs to negative x, side 2 to
// positive x; each side is a list of pieces (the far end's x and the
// section), the first of each side being its chord.
struct Piece {
    double x, d, t, d2 = 0.0;
};

struct CanLine : testing::JointFixture {
    Word joint = 0;
    std::vector<Word> side_elements[2];

    CanLine(const std::vector<Piece>& side1, const std::vector<Piece>& side2) {
        joint = node(0, 0, 0);
        const Word top = node(0, 0, 5);
        std::vector<Word> sides[2];
        for (int s = 0; s < 2; ++s) {
            Word at = joint;
            for (const Piece& p : s == 0 ? side1 : side2) {
                const Word next = node(p.x, 0, 0);
                const Word g = pipe(p.d, p.t, p.d2);
                // The pieces of side 1 run toward the joint, those of side 2
                // away from it.
                const Word e = s == 0 ? beam(next, at, g) : beam(at, next, g);
                side_elements[s].push_back(e);
                at = next;
            }
            if (s == 0) beam(joint, top, pipe(0.5, 0.0125));
        }
    }
    Word chord(int side) const { return side_elements[side - 1].front(); }
    Word brace() const { return 2 + static_cast<Word>(side_elements[0].size()) - 1; }
    // The far node of a side's chord.
    Word far(int side) const { return side == 1 ? 3 : static_cast<Word>(3 + side_elements[0].size()); }
};

const PipeSection kCan{1.0, 0.05};

TEST(JointCanTest, WalkAlongTheChordLine) {
    struct Case {
        const char* what;
        std::vector<Piece> side;
        Word end;  // the element where the can ends, as the index of its piece (0: none)
        double s;
    };
    const Case cases[] = {
        // The piece beyond the chord is thinner: the can ends at the chord's
        // far node.
        {"thinner beyond", {{-1.0, 1.0, 0.05}, {-6.0, 1.0, 0.03}}, 2, 0.0},
        // A tapered piece that has the can's diameter at the shared node (its
        // second node) continues the can, then the chord thins.
        {"tapered", {{-1.0, 1.0, 0.05}, {-3.0, 1.2, 0.05, 1.0}, {-8.0, 1.0, 0.03}}, 3, 2.0},
        // The same taper the other way round ends the can at once.
        {"tapered away", {{-1.0, 1.0, 0.05}, {-3.0, 1.0, 0.05, 1.2}, {-8.0, 1.0, 0.03}}, 2, 0.0},
        // The line ends after can pieces: the last piece walked is the end.
        {"line ends", {{-1.0, 1.0, 0.05}, {-3.0, 1.0, 0.05}}, 2, 2.0},
        // Can pieces for ten can diameters and more: no end.
        {"long can", {{-1.0, 1.0, 0.05}, {-6.0, 1.0, 0.05}, {-11.0, 1.0, 0.05}, {-20.0, 1.0, 0.03}}, 0, 0.0},
        // A chord whose far node ends the line: no step, no end.
        {"chord only", {{-1.0, 1.0, 0.05}}, 0, 0.0},
    };
    for (const Case& c : cases) {
        CanLine line(c.side, {{1.5, 1.0, 0.05}});
        const JointModel jm = line.model();
        Word end = -1;
        double s = -1.0;
        JNTCAN(line.far(1), line.chord(1), jm, kCan, end, s);
        const Word expected = c.end == 0 ? 0 : line.side_elements[0][static_cast<std::size_t>(c.end - 1)];
        EXPECT_EQ(end, expected) << c.what;
        EXPECT_DOUBLE_EQ(s, c.s) << c.what;
    }
}

// A far node of three elements stops the walk before its first step.
TEST(JointCanTest, BranchingFarNode) {
    CanLine line({{-1.0, 1.0, 0.05}, {-6.0, 1.0, 0.03}}, {{1.5, 1.0, 0.05}});
    line.beam(line.far(1), line.node(-1.0, 3.0, 0.0), 2);
    const JointModel jm = line.model();
    Word end = -1;
    double s = -1.0;
    JNTCAN(line.far(1), line.chord(1), jm, kCan, end, s);
    EXPECT_EQ(end, 0);
}

// The rows of the can table: the worked case (sides ending 1.0 and 1.5
// beyond the brace axis: side 1, DistToe 0.75, Can_Lc 2.0), a can end within
// the footprint (DistToe 0.1 - 0.25, the same Can_Lc, the can's thickness),
// a chord beyond of the can's own thickness (-19876) and no can end at all.
TEST(JointCanTest, Rows) {
    struct Case {
        const char* what;
        std::vector<Piece> side1, side2;
        double dist_toe, can_lc, thick_nom;
    };
    const Case cases[] = {
        {"worked case", {{-1.0, 1.0, 0.05}, {-6.0, 1.0, 0.03}}, {{1.5, 1.0, 0.05}, {6.5, 1.0, 0.03}}, 0.75, 2.0, 0.03},
        {"within the footprint", {{-0.1, 1.0, 0.05}, {-6.0, 1.0, 0.03}}, {{0.2, 1.0, 0.05}, {6.5, 1.0, 0.03}}, -0.15,
         -0.15, 0.05},
        {"same thickness beyond", {{-1.0, 1.0, 0.05}, {-6.0, 1.2, 0.05}}, {{1.5, 1.0, 0.05}}, 0.75, kNoCanLength,
         0.05},
        {"no can end", {{-1.0, 1.0, 0.05}}, {{1.5, 1.0, 0.05}}, 0.0, kNoCanLength, 0.05},
    };
    for (const Case& c : cases) {
        CanLine line(c.side1, c.side2);
        const JointModel jm = line.model();
        CanRow row;
        int ierr = 0;
        JNTGEO(line.joint, line.chord(1), line.chord(2), line.brace(), jm, kCan, row, 0, ierr);
        EXPECT_EQ(ierr, 0) << c.what;
        EXPECT_NEAR(row.dist_toe, c.dist_toe, 1e-12) << c.what;
        EXPECT_NEAR(row.can_lc, c.can_lc, 1e-12) << c.what;
        EXPECT_DOUBLE_EQ(row.thick_nom, c.thick_nom) << c.what;
        EXPECT_DOUBLE_EQ(row.can_diam, 1.0) << c.what;
        EXPECT_DOUBLE_EQ(row.can_thick, 0.05) << c.what;
    }
}

}  // namespace
}  // namespace korvane
