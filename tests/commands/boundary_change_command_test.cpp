// CHG_BOUN through the command steps on the small frame of the sets
// fixture: every list type, the seven-value record, truncated codes, the
// order of records, the hubs and their file, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/boundary_change_command.h"
#include "datastore/text_utils.h"
#include "sets_fixture.h"

namespace korvane {
namespace {

using testing::error_lines;
using testing::kPrint;
using testing::Lines;
using testing::SetsModel;
using testing::take_lines;

const std::string kHeading = "   Error during read of *CHG_BOUN*  input: ";

// The ids of the nodes whose six codes are all C.
std::vector<Word> nodes_with(SetsModel& m, Word c) {
    std::vector<Word> out;
    const auto codes = m.ints("NBOUN");
    const auto ids = m.ints("MNPEX");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < 6; ++k) all = all && codes[6 * i + k] == c;
        if (all) out.push_back(ids[i]);
    }
    return out;
}

// The frame with the control text, ready to run; the result prefix names a
// file of its directory.
struct Frame : SetsModel {
    explicit Frame(const std::string& text) {
        control(text);
        prepare();
        book("ICRPRE", 256);
        int ierr = 0;
        CH2INT(std::vector<std::string>{dir.file("run1")}, ints("ICRPRE"), 256, 1, kPrint, ierr);
        unit_take(kPrint);
    }
};

TEST(ChgBoun, EveryListType) {
    struct Case {
        const char* record;  // after "CHG_BOUN 1 1 1 1 1 1 "
        std::vector<Word> fixed;
    };
    const Case cases[] = {
        {"1 20 10", {10, 20}},
        {"0 99", {10, 20, 30, 40, 50, 60}},       // type 0 given: every node, extra values ignored
        {"11 10.0", {20, 30}},                    // tolerance 1.0E-6
        {"12 0 -0.5", {10, 20, 50, 60}},          // a negative tolerance is its magnitude
        {"13 20", {60}},
        {"21 0.01 0 0 0 5 0 0", {10, 50}},        // node 20 on the line, beyond the end
        {"24 0.01 10 20", {10, 20, 50}},
        {"22 11 1 1 -1 -1 -1", {10, 20, 50}},     // corners in any order
        {"41 5", {30, 40}},
        {"41 5 6", {10, 30, 40}},
        {"31 7 0", {}},                           // a hub of another kind: nothing
    };
    for (const Case& c : cases) {
        Frame m(std::string("NODESET 1 5 7 30 40\nNODESET 1 6 7 10\nCHG_BOUN 1 1 1 1 1 1 ") + c.record + "\n");
        ASSERT_EQ(m.run(), 0) << c.record << "\n" << unit_take(kPrint);
        EXPECT_EQ(nodes_with(m, 1), c.fixed) << c.record;
        EXPECT_FALSE(std::filesystem::exists(m.dir.file("run1_hub.fem")));
    }
}

TEST(ChgBoun, SevenValuesChangeEveryNodeAndSaySo) {
    Frame m("CHG_BOUN 1 1 1 1 1 1 1\n");
    ASSERT_EQ(m.run(), 0);
    EXPECT_EQ(nodes_with(m, 1).size(), 6u);
    EXPECT_EQ(take_lines(kPrint),
              Lines{"  Warning !  CHG_BOUN with seven values, codes set on every node :         6"});
}

TEST(ChgBoun, CodesAreTruncatedAndTheLaterRecordWins) {
    Frame m("CHG_BOUN 0.9 1.7 -0.5 1 0 1 1 10 20\n"
            "CHG_BOUN 0 0 0 0 0 0 1 20\n");
    ASSERT_EQ(m.run(), 0);
    const auto codes = m.ints("NBOUN");
    EXPECT_EQ(std::vector<Word>(codes.begin(), codes.begin() + 12), (std::vector<Word>{0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(ChgBoun, HubsOfABandAndOfANodeSetInOneFile) {
    // The band z = 0 (five nodes, centre (5, 4, 0), the farthest from the
    // first 14.142 away) with the default id start, then the set 5
    // (nodes 30, 40) from 2000; kind 9 is passed over.
    Frame m("NODESET 1 5 7 30 40\n"
            "CHG_BOUN 1 1 1 1 1 1 1 10 20 30 40 50 60\n"
            "CHG_BOUN 1 1 1 0 0 0 31 3 0.0\n"
            "CHG_BOUN 0 0 0 1 1 1 31 9 0.0\n"
            "CHG_BOUN 1 1 1 1 1 1 31 -41 5 2000 0.3 0.01 60\n");
    ASSERT_EQ(m.run(), 0) << unit_take(kPrint);
    EXPECT_EQ(nodes_with(m, 0), (std::vector<Word>{10, 20, 30, 40, 50}));
    EXPECT_EQ(nodes_with(m, 1), (std::vector<Word>{60}));
    const Lines hub = testing::split_lines(testing::TempDir::read(m.dir.file("run1_hub.fem")));
    Lines heads;
    for (const std::string& line : hub)
        if (line[0] != '\'') heads.push_back(line);
    EXPECT_EQ(heads, (Lines{
                         " NODE        1000007          5.000          4.000          0.000   1 1 1 0 0 0",
                         " MATERIAL   1000001  Elastic  2.100E+11  3.000E-01  0.000E+00  0.000E+00",
                         " PIPE       1000001      14.14214       0.14142",
                         " SURFPIPE   1000001       0.14142       0.00141",
                         " BeamType  Riser Mat    1000001",
                         " BEAM       1000001  1000007       10  1000001  1000001",
                         " BEAM       1000002  1000007       20  1000001  1000001",
                         " BEAM       1000003  1000007       30  1000001  1000001",
                         " BEAM       1000004  1000007       40  1000001  1000001",
                         " BEAM       1000005  1000007       50  1000001  1000001",
                         // The existing node 60 is the hub: no node record.
                         " MATERIAL      2001  Elastic  2.100E+11  3.000E-01  0.000E+00  0.000E+00",
                         " PIPE          2001       0.30000       0.01000",
                         " SURFPIPE      2001       0.00300       0.00010",
                         " BeamType  Riser Mat       2001",
                         " BEAM          2001       60       30     2001     2001",
                         " BEAM          2002       60       40     2001     2001",
                     }));
    EXPECT_EQ(hub.back(), "' -----  e o f -----");
}

TEST(ChgBoun, ARefusalLeavesNoFileOfHubs) {
    Frame m("CHG_BOUN 1 1 1 0 0 0 31 3 0.0\n"
            "CHG_BOUN 1 1 1 0 0 0 1 99\n");
    EXPECT_EQ(m.run(), -1);
    EXPECT_FALSE(std::filesystem::exists(m.dir.file("run1_hub.fem")));
}

TEST(ChgBoun, Refusals) {
    struct Case {
        const char* record;
        Lines details;
    };
    const Case cases[] = {
        {"CHG_BOUN 1 1 1 1 1", {"   Too few parameters given      :          5"}},
        {"CHG_BOUN 1 1 1 1 1 2 1 10",
         {"   Illegal Boundary Code(s)    :          1         1         1         1         1         2"}},
        {"CHG_BOUN 1 1 1 1 1 -1.5 1 10",
         {"   Illegal Boundary Code(s)    :          1         1         1         1         1        -1"}},
        {"CHG_BOUN 1 1 1 1 1 1 1 10 0", {"   Illegal Node  ID number :          0"}},
        {"CHG_BOUN 1 1 1 1 1 1 1 10 99", {"   Nonexisiting  Node ID number :         99"}},
        {"CHG_BOUN 1 1 1 1 1 1 24 0.1 10 99", {"   Illegal Node  ID number :         99"}},
        {"CHG_BOUN 1 1 1 1 1 1 21 0.1 0 0 0 1 0", {"   Too few parameters given      :         13"}},
        {"CHG_BOUN 1 1 1 1 1 1 22 0 0 0 1 1", {"   Too few parameters given      :         12"}},
        {"CHG_BOUN 1 1 1 1 1 1 31 -41", {"   Too few parameters given      :          8"}},
        {"CHG_BOUN 1 1 1 1 1 1 31 -41 0", {"   Illegal nSet  ID number :          0"}},
        {"CHG_BOUN 1 1 1 1 1 1 41 5 7", {"   Nonexisiting  nSet ID number :          7"}},
        {"CHG_BOUN 1 1 1 1 1 1 14 0", {"   Illegal List Type            :         14"}},
    };
    for (const Case& c : cases) {
        Frame m(std::string("NODESET 1 5 7 30 40\n") + c.record + "\n");
        EXPECT_EQ(m.run(), -1) << c.record;
        const Lines expected = error_lines("Pro_ChgBou", kHeading, c.details);
        const Lines lines = take_lines(kPrint);  // the print of the node set first
        ASSERT_GE(lines.size(), expected.size()) << c.record;
        EXPECT_EQ(Lines(lines.end() - static_cast<std::ptrdiff_t>(expected.size()), lines.end()), expected) << c.record;
    }
}

}  // namespace
}  // namespace korvane
