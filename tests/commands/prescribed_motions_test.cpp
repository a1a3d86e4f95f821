// Prescribed motions through the command steps: the entries of the node,
// soil and BNDISPL records per load case, in their order, the boundary
// code 2 they leave, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_fixture.h"

namespace korvane {
namespace {

using testing::CommandModel;
using testing::kPrint;
using testing::Lines;
using testing::take_lines;

// Nodes 1001 .. 1005 at z = 0, -10, -20, -30, -40; soil nodes (label 7)
// below the first, node 1005 labelled 8; load cases 1 and 2.
struct Motions : CommandModel {
    explicit Motions(std::int32_t room = 40) {
        model({1001, 1002, 1003, 1004, 1005}, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}, 2);
        for (int k = 0; k < 5; ++k) reals("TCOORD").set(3 * k + 3, -10.0 * k);
        book("MEXLOA", 2);
        ints("MEXLOA")[0] = 1;
        ints("MEXLOA")[1] = 2;
        book("MSOILN", 5);
        const std::vector<Word> labels{0, 7, 7, 7, 8};
        std::copy(labels.begin(), labels.end(), ints("MSOILN").begin());
        book("MPMPPD", 3);
        book("MPPRDI", 10);
        book("PREDIS", room, "RE");
        // Node 1005 has codes of 2 already (a BNDISPL node).
        for (int k = 0; k < 6; ++k) ints("NBOUN")[static_cast<std::size_t>(24 + k)] = k % 2 == 0 ? 2 : 1;
    }
    // The entries of case C: each as its reals.
    std::vector<std::vector<double>> entries(int c) {
        std::vector<std::vector<double>> out;
        const auto mp = ints("MPMPPD");
        const auto at = ints("MPPRDI");
        for (Word e = mp[static_cast<std::size_t>(c - 1)]; e < mp[static_cast<std::size_t>(c)]; ++e) {
            std::vector<double> v;
            for (Word p = at[static_cast<std::size_t>(e - 1)]; p < at[static_cast<std::size_t>(e)]; ++p)
                v.push_back(reals("PREDIS")[p]);
            out.push_back(v);
        }
        return out;
    }
    std::vector<Word> codes(int node) {
        const auto b = ints("NBOUN");
        return {b.begin() + 6 * (node - 1), b.begin() + 6 * node};
    }
};

using Entries = std::vector<std::vector<double>>;

TEST(Propdi, NodeRecordsAndTheirCodes) {
    Motions m;
    m.record("NODEDISP", {1, 1001, 123, 0.1, 0.2, 0.3});
    m.record("NODEDISP", {2, 1002, 31, 0.5, 0.7});  // dof 3 takes 0.5, dof 1 0.7
    ASSERT_EQ(m.run(), 0) << unit_take(kPrint);
    EXPECT_EQ(m.entries(1), (Entries{{1, 111000100, 0.1, 0.2, 0.3}}));
    EXPECT_EQ(m.entries(2), (Entries{{2, 101000100, 0.7, 0.5}}));
    EXPECT_EQ(m.codes(1), (std::vector<Word>{2, 2, 2, 0, 0, 0}));
    EXPECT_EQ(m.codes(2), (std::vector<Word>{2, 0, 2, 0, 0, 0}));
    EXPECT_EQ(unit_take(kPrint), "");
}

TEST(Propdi, NodeRecordsFirstThenSoilThenBndispl) {
    Motions m;
    // In the file: soil first; in the case: the node record first. The soil
    // selection: label 7 between 10 and 30 below level 0.
    m.record("SOILACC", {1, 3, 7, -10, -30, 1, 0.05});
    m.record("NODEACC", {1, 1001, 6, 9.0});
    m.record("BNDISPL", {2, 3, 0, 0, 5, 0, 1, 2, 3, 4, 5, 6});
    m.record("NODEDISP", {7, 1001, 1, 1.0});  // no case 7: a warning, not used
    ASSERT_EQ(m.run(), 0) << unit_take(kPrint);
    EXPECT_EQ(m.entries(1), (Entries{{1, 1300, 9.0}, {2, 100000300, 0.05}, {3, 100000300, 0.05},
                                     {4, 100000300, 0.05}}));
    // BNDISPL: the degrees of freedom of code 2, with the record's kind.
    EXPECT_EQ(m.entries(2), (Entries{{5, 101010300, 1, 3, 5}}));
    EXPECT_EQ(m.codes(5), (std::vector<Word>{2, 1, 2, 1, 2, 1}));
    // The record not used is told where the user looks: the print file and
    // the terminal.
    for (const int unit : {kPrint, kTerminalOut})
        EXPECT_EQ(take_lines(unit), Lines{"  Warning !  NODEDISP record not used, no Load Case :         7"}) << unit;
}

TEST(Propdi, SoilSelections) {
    struct Case {
        std::vector<double> record;  // SOILDISP of case 1
        std::vector<double> nodes;
    };
    const Case cases[] = {
        {{1, 1, -10, -30, 2, 0.05}, {2, 3, 4}},
        {{1, 1, -15, -30, 2, 0.05}, {3, 4}},
        {{1, 2, 8, 2, 0.05}, {5}},
        {{1, 3, 7, -20, -40, 2, 0.05}, {3, 4}},
    };
    for (const Case& c : cases) {
        Motions m;
        std::int64_t ipos = m.next;
        int ierr = 0;
        PUTREC("SOILDISP", c.record, static_cast<int>(c.record.size()), ipos,
               {m.store(), m.index("MNUMB"), m.index("MFIRST"), m.index("MLAST")}, CommandModel::kStore, ierr);
        ASSERT_EQ(m.run(), 0) << unit_take(kPrint);
        std::vector<double> nodes;
        for (const auto& e : m.entries(1)) nodes.push_back(e[0]);
        EXPECT_EQ(nodes, c.nodes) << c.record[1];
    }
}

TEST(Propdi, Refusals) {
    struct Rec {
        const char* name;
        std::vector<double> values;
    };
    struct Case {
        std::vector<Rec> records;
        const char* keyword;
        Lines details;
    };
    const Lines kTwoKinds = {"   Prescribed displacement, velocity or acceleration",
                             "   can NOT be specified with same Load Case Number",
                             "   Occured for Load Case Number              :          1"};
    const Case cases[] = {
        {{{"NODEDISP", {1, 1001, 1}}}, "NODEDISP", {"   Too few parameters given      :          3"}},
        {{{"NODEDISP", {1, 0, 1, 0.1}}}, "NODEDISP", {"   Illegal Node  ID number :          0"}},
        {{{"NODEVELO", {1, 99, 1, 0.1}}}, "NODEVELO", {"   Nonexisiting  Node ID number :         99"}},
        {{{"NODEDISP", {1, 1001, 7, 0.1}}},
         "NODEDISP",
         {"   Illegal Constraint Dof Code     :          7", "   Load Case Number                :          1",
          "   Node      Number                :       1001"}},
        {{{"NODEACC", {1, 1001, 11, 0.1, 0.2}}},
         "NODEACC",
         {"   Illegal Constraint Dof Code     :         11", "   Load Case Number                :          1",
          "   Node      Number                :       1001"}},
        {{{"NODEDISP", {1, 1001, 123, 0.1, 0.2}}},
         "NODEDISP",
         {"   Inconsitency betwwen Dof code and data specified", "   Load Case Number                :          1",
          "   Node      Number                :       1001"}},
        {{{"NODEVELO", {1, 1001, 1, 0.1}}, {"NODEDISP", {1, 1002, 1, 0.1}}}, "NODEVELO", kTwoKinds},
        {{{"NODEACC", {1, 1001, 1, 0.1}}, {"NODEVELO", {1, 1002, 1, 0.1}}}, "NODEACC", kTwoKinds},
        // A soil displacement does not go with a velocity either.
        {{{"SOILDISP", {1, 2, 7, 1, 0.1}}, {"NODEVELO", {1, 1002, 1, 0.1}}}, "SOILDISP", kTwoKinds},
        {{{"SOILACC", {1, 2, 7, 1, 0.1}}, {"NODEDISP", {1, 1002, 1, 0.1}}}, "SOILACC", kTwoKinds},
        {{{"SOILDISP", {1, 4, 7, 1, 0.1}}},
         "SOILDISP",
         {"   Load Case Number                :          1", "   Illegal Type                    :          4"}},
        {{{"SOILDISP", {1, 1, -10, -30, 1}}}, "SOILDISP", {"   Too few parameters given      :          5"}},
        {{{"SOILDISP", {1, 2, 7, 12, 0.1}}},
         "SOILDISP",
         {"   Inconsitency betwwen Dof code and data specified", "   Load Case Number                :          1",
          "   Node      Number                :          0"}},
        {{{"NODEDISP", {1, 1001, 1, 0.1}}, {"BNDISPL", {1, 1, 0, 0, 5, 0, 1, 2, 3, 4, 5, 6}}},
         "BNDISPL",
         {"   Prescribed displacement, velocity or acceleration",
          "   defined through NODEDISP, NODEVELO, NODEACC        ",
          "   can NOT be specified through *BNDISPL*             ",
          "   using same Load Case Number                        ",
          "   Occured for Load Case Number              :          1"}},
        {{{"BNDISPL", {1, 1, 0, 0, 5, 0, 1, 2, 3, 4, 5}}}, "BNDISPL", {"   Too few parameters given      :         11"}},
        {{{"BNDISPL", {1, 1, 0, 0, 6, 0, 1, 2, 3, 4, 5, 6}}}, "BNDISPL", {"   Nonexisiting  Node ID number :          6"}},
        {{{"BNDISPL", {1, 1, 0, 0, 4, 0, 1, 2, 3, 4, 5, 6}}},
         "BNDISPL",
         {"   Illegal Constraint Dof Code  !!   ", "   Load Case Number                :          1",
          "   Node      Number  (internal)    :          4"}},
    };
    for (const Case& c : cases) {
        Motions m;
        for (const Rec& r : c.records) {
            std::int64_t ipos = m.next;
            int ierr = 0;
            PUTREC(r.name, r.values, static_cast<int>(r.values.size()), ipos,
                   {m.store(), m.index("MNUMB"), m.index("MFIRST"), m.index("MLAST")}, CommandModel::kStore, ierr);
            m.next = ipos;
        }
        EXPECT_EQ(m.run(), -1) << c.keyword;
        Lines expected{"", "  *** ERROR IN PROPDI ***", "", "",
                       "   Error during read of *" + std::string(c.keyword) + std::string(8 - std::string(c.keyword).size(), ' ') +
                           "*  input: "};
        expected.insert(expected.end(), c.details.begin(), c.details.end());
        expected.insert(expected.end(), {"", "", " * ERROR   IN ROUTINE PROSES *"});
        EXPECT_EQ(take_lines(kPrint), expected) << c.keyword;
    }
}

TEST(Propdi, EntriesBeyondTheRoomOfTheirTable) {
    Motions m(6);
    m.record("NODEDISP", {1, 1001, 123, 0.1, 0.2, 0.3});
    m.record("NODEDISP", {1, 1002, 1, 0.1});
    EXPECT_EQ(m.run(), -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN PROPDI ***",
                                         "   No room in array PREDIS               :          6", "", "",
                                         " * ERROR   IN ROUTINE PROSES *"}));
}

}  // namespace
}  // namespace korvane
