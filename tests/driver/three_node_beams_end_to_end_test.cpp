// A three-node beam (SESAM type 23) is read as a beam between its end
// nodes: the reader says so once, with the count, on the print file and the
// terminal, from an interface file and from superelement files; the mid
// nodes the beams leave without an element are named by the writer. The
// expected file was written by hand from the record layouts.
#include <gtest/gtest.h>

#include <string>

#include "support/lines.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::contains;
using testing::read_data;
using testing::same_text;

class ThreeNodeBeams : public testing::ProgramRun {};

// The warning line: the text and the count in ten columns.
std::string told(const char* count) {
    return std::string("  Warning !  Three-node beams (type 23) read as beams on their end nodes:") + count +
           "\n";
}

// Two beams 1-2-3 and 3-4-5 along x: beams 1-3 and 3-5, nodes 2 and 4 used
// by no element and listed.
TEST_F(ThreeNodeBeams, InterfaceFileBeamsOnTheirEndNodesTold) {
    copy("e2e/three_node_beams/beams23.fem", "model.fem");
    dir_.write("ctl.fem", "QOR\n");
    const testing::ProgramResult r = run_program("1", "ctl\nmodel\n\nrun1\n");
    ASSERT_EQ(r.code, 0) << file("run1.out");
    EXPECT_TRUE(same_text(file("run1_qor.fem"), read_data("e2e/three_node_beams/beams23_qor.fem")));
    EXPECT_TRUE(contains(file("run1.out"), "\n" + told("         2"))) << file("run1.out");
    EXPECT_TRUE(contains(r.out, told("         2"))) << r.out;
    EXPECT_TRUE(contains(file("run1.out"), "   Nodes used by no written element:\n         2         4\n"))
        << file("run1.out");
}

// Superelement 1 made of one three-node beam (nodes 1, 3, 2 with node 3 at
// its middle) among two superelements of plain beams: one line, count 1;
// the mid node 100003 is left without an element.
TEST_F(ThreeNodeBeams, SuperelementFileBeamTold) {
    copy("e2e/super_top.fem", "top.fem");
    for (const char* s : {"supt2.fem", "supt3.fem"}) copy(std::string("e2e/") + s, s);
    std::string sub = read_data("e2e/supt1.fem");
    const std::string beam = "GELMNT1   1.00000000E+00  1.00000000E+00  1.50000000E+01  0.00000000E+00\n"
                             "          1.00000000E+00  2.00000000E+00\n";
    ASSERT_NE(sub.find(beam), std::string::npos);
    sub.replace(sub.find(beam), beam.size(),
                "GNODE     3.00000000E+00  3.00000000E+00  6.00000000E+00  1.23456000E+05\n"
                "GCOORD    3.00000000E+00  5.00000000E-01  0.00000000E+00  0.00000000E+00\n"
                "GELMNT1   1.00000000E+00  1.00000000E+00  2.30000000E+01  0.00000000E+00\n"
                "          1.00000000E+00  3.00000000E+00  2.00000000E+00\n");
    dir_.write("supt1.fem", sub);
    dir_.write("ctl.fem", "CSUBSTRU 1\nSUBTRANS 1\nQOR\n");
    const testing::ProgramResult r = run_program("1", "ctl\ntop\n\nrun1\nsup\n");
    ASSERT_EQ(r.code, 0) << file("run1.out");
    EXPECT_TRUE(contains(file("run1.out"), "\n" + told("         1"))) << file("run1.out");
    EXPECT_TRUE(contains(r.out, told("         1"))) << r.out;
    EXPECT_TRUE(contains(file("run1_qor.fem"), "\n BEAM        100001   100001   200001   100001   100001\n"))
        << file("run1_qor.fem");
    EXPECT_TRUE(contains(file("run1.out"), "   Nodes used by no written element:\n    100003\n")) << file("run1.out");
}

}  // namespace
}  // namespace korvane
