// The passes of the STAAD reader on small files: joints and supports, user
// tables, members, plates and groups, properties, releases, materials,
// local axes, loads, combinations and the axis swap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foreign/staad_work_space.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::expect_near;
using testing::Lines;

// A frame around the lines of a test: joints, members and properties
// enough for the passes after the joint pass.
std::string model(const std::string& joints, const std::string& members, const std::string& rest = "",
                  const std::string& props = "1 PRIS YD 0.3\n") {
    return "STAAD SPACE\nUNIT METER KN\nJOINT COORDINATES\n" + joints + "MEMBER INCIDENCES\n" + members +
           "MEMBER PROPERTY\n" + props + rest + "FINISH\n";
}

class StaadReader : public testing::StaadWorkSpace {
protected:
    // The joints read: id and coordinates per joint.
    std::vector<std::string> joints() {
        const std::vector<Word> ids = ints(arr::MNPEX);
        const std::vector<double> xyz = reals(arr::TCOORD);
        std::vector<std::string> out;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            char b[80];
            std::snprintf(b, sizeof b, "%d:%g,%g,%g", ids[k], xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
            out.emplace_back(b);
        }
        return out;
    }
    // The print file's lines from the first one holding TEXT on.
    Lines print_from(const std::string& text) {
        const Lines all = print();
        for (std::size_t k = 0; k < all.size(); ++k)
            if (all[k].find(text) != std::string::npos) return Lines(all.begin() + static_cast<std::ptrdiff_t>(k), all.end());
        return all;
    }
};

// ---- Joints ----

TEST_F(StaadReader, JointGeneration) {
    struct Case {
        std::string lines;
        std::vector<std::string> joints;
    };
    const Case cases[] = {
        {"1 0 0 0 11 100 0 0\n",
         {"1:0,0,0", "2:10,0,0", "3:20,0,0", "4:30,0,0", "5:40,0,0", "6:50,0,0", "7:60,0,0", "8:70,0,0", "9:80,0,0",
          "10:90,0,0", "11:100,0,0"}},
        {"1 0 0 0 10 9 0 0 4\n", {"1:0,0,0", "5:4.5,0,0", "9:9,0,0"}},
        {"1 0 0 0 5 4 0 0\nREPEAT 2 0 3 0\n",
         {"1:0,0,0", "2:1,0,0", "3:2,0,0", "4:3,0,0", "5:4,0,0", "6:0,3,0", "7:1,3,0", "8:2,3,0", "9:3,3,0",
          "10:4,3,0", "11:0,6,0", "12:1,6,0", "13:2,6,0", "14:3,6,0", "15:4,6,0"}},
        // each given triple is the total offset of its repetition
        {"1 0 0 0\nREPEAT 2 1 0 0 2 0 0\n", {"1:0,0,0", "2:1,0,0", "3:2,0,0"}},
        {"1 0 0 0; 2 1 0 0\n3 1 1 0; 4 0 1 0\nREPEAT ALL 3 0 0 5\n",
         {"1:0,0,0", "2:1,0,0", "3:1,1,0", "4:0,1,0", "5:0,0,5", "6:1,0,5", "7:1,1,5", "8:0,1,5", "9:0,0,10",
          "10:1,0,10", "11:1,1,10", "12:0,1,10", "13:0,0,15", "14:1,0,15", "15:1,1,15", "16:0,1,15"}},
    };
    for (const Case& c : cases) {
        const std::string second = c.joints[1].substr(0, c.joints[1].find(':'));
        EXPECT_EQ(read(model(c.lines, "1 1 " + second + "\n")), 0) << c.lines;
        EXPECT_EQ(joints(), c.joints) << c.lines;
        EXPECT_EQ(count(prm::NNP), static_cast<std::int64_t>(c.joints.size()));
    }
    // The length unit of the search scales the coordinates.
    EXPECT_EQ(read("UNIT MMS KN\nJOINT COORD\n1 0 0 0; 2 1000 2000 0\nMEMBER INCI\n1 1 2\nMEMBER PROP\n1 PRIS YD 300\n"
                   "FINISH\n"),
              0);
    EXPECT_EQ(joints(), (std::vector<std::string>{"1:0,0,0", "2:1,2,0"}));
    EXPECT_EQ(read("UNIT CM KN\nJOINT COORD\n1 0 0 0; 2 100 0 0\nUNIT METER\n3 5 5 5\nMEMBER INCI\n1 1 2\n"
                   "MEMBER PROP\n1 PRIS YD 0.3\nFINISH\n"),
              0);  // a UNIT line ends the joint data
    EXPECT_EQ(joints(), (std::vector<std::string>{"1:0,0,0", "2:1,0,0"}));
    const Lines count_lines = terminal();
    EXPECT_NE(std::find(count_lines.begin(), count_lines.end(), "       1 *JOINT COORDINATES* lines read."),
              count_lines.end());
    EXPECT_NE(std::find(count_lines.begin(), count_lines.end(), "         Totally    2 Nodes Generated."),
              count_lines.end());
}

TEST_F(StaadReader, JointRefusals) {
    struct Case {
        std::string lines;
        Lines expected;
    };
    const Case cases[] = {
        {"1 0 0 0; 2 1 0 0; 1 5 5 5\n",
         {"  *** ERROR IN Stad_Node02 ***", "", "", "   Error during read of JOINT input: ",
          "   Doubly defined node number:          1", "", "  *** ERROR IN Stad_Node03 ***", "",
          "  *** ERROR IN Stad_Node01 ***", "", "  *** ERROR IN STAD_NODE", ""}},
        {"1 0 0\n",
         {"", "", "   Error during read of *                *  input: ",
          "   Too Few Parameters Given on Line:          1", "", "  *** ERROR IN STAD_NODE", ""}},
        {"1 0 0 0 10 9 0 0 0\n",
         {"", "", "   Error during read of *                *  input: ",
          "   Joint Increment of 0 on Line:          1", "", "  *** ERROR IN STAD_NODE", ""}},
        {"1 0 0 0\nREPEAT 0 1 0 0\n",
         {"", "", "   Error during read of *REPEAT          *  input: ", "   Repeat count below 1 on Line:          2",
          "", "  *** ERROR IN STAD_NODE", ""}},
        {"REPEAT 2 1 0 0\n1 0 0 0\n", {"", "  *** ERROR IN Stad_Node01 ***", "", "  *** ERROR IN STAD_NODE", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_NE(read(model(c.lines, "1 1 2\n")), 0) << c.lines;
        EXPECT_EQ(print(), c.expected) << c.lines;
    }
}

TEST_F(StaadReader, Supports) {
    const std::string joints = "1 0 0 0 8 7 0 0\n";
    EXPECT_EQ(read(model(joints, "1 1 2\n",
                         "SUPPORTS\n1 TO 4 FIXED BUT MX MY MZ\n5 PINNED\n6 FIXED BUT KFX 100.\n7 FIXED; 8 PINNED\n")),
              0);
    EXPECT_EQ(ints(arr::NBOUN), (std::vector<Word>{1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0,
                                                   0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                   1, 0, 0, 0}));
    EXPECT_EQ(print_from("Spring").front(), "**SpringSuppNot Implemented!");
    // A SUPPORTS line carrying data, and a second block.
    EXPECT_EQ(read(model(joints, "1 1 2\n", "SUPPORTS 1 FIXED\n2 PINNED\nCONSTANTS\nSUPPORT\n3 ENFORCED\n")), 0);
    EXPECT_EQ(ints(arr::NBOUN), (std::vector<Word>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0}));
    const Lines count_lines = terminal();
    EXPECT_NE(std::find(count_lines.begin(), count_lines.end(), "       3 lines with boundary data read "),
              count_lines.end());

    struct Case {
        std::string lines;
        Lines expected;
    };
    const Case cases[] = {
        {"SUPPORTS\n9 FIXED\n",
         {"", "  *** ERROR IN Stad_Support ***", "", "", "   Error during read of *Support*  input: ",
          "   Nonexistent Joint ID       :          9", "", "  *** ERROR IN STAD_NODE", ""}},
        {"SUPPORTS\n1 2 FREE\n", {"", "  *** ERROR IN STAD_NODE", ""}},
        {"SUPPORTS\n1 TO FIXED\n",
         {"", "  *** ERROR IN Stad_ID_List ***", "", "   Illegal parameter number     :          3", "",
          "  *** ERROR IN STAD_NODE", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_NE(read(model(joints, "1 1 2\n", c.lines)), 0) << c.lines;
        EXPECT_EQ(print(), c.expected) << c.lines;
    }
}

}  // namespace
}  // namespace korvane
