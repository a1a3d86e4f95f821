// The node merge of the assembled superelements: the tolerance from
// TOLMERGE, from the smallest section dimension, or from the model's
// extent when no section gives one; the report and the renumbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modelin/superelements.h"
#include "support/main_array.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::MainArray;
using testing::take_lines;

struct MergeCase {
    const char* name;
    int itmerg;
    double thickness;  // of the one pipe; 0: no geometry
    double gap;        // between nodes 1 and 2, and between 3 and 4
    bool merged;
    Lines extra;       // lines before the report
};

TEST(SuperelementMerge, ToleranceAndReport) {
    const MergeCase cases[] = {
        {"TOLMERGE 1000 merges within 0.001", 1000, 0.02, 0.0009, true, {}},
        {"TOLMERGE 1000 keeps 0.0011 apart", 1000, 0.02, 0.0011, false, {}},
        {"a hundredth of a wall of 0.02", 0, 0.02, 0.00019, true, {}},
        {"a hundredth of a wall of 0.02, farther", 0, 0.02, 0.00021, false, {}},
        {"no section: a millionth of the extent 1000", 0, 0.0, 0.0009, true,
         {" No section dimension gives the merge tolerance:",
          " 1E-6 of the largest model extent is used :  0.10000E-02"}},
        {"no section, farther", 0, 0.0, 0.0011, false,
         {" No section dimension gives the merge tolerance:",
          " 1E-6 of the largest model extent is used :  0.10000E-02"}},
    };
    for (const MergeCase& c : cases) {
        MainArray m(200000);
        unit_capture(kPrint);
        const double x[12] = {0, 0, 0, c.gap, 0, 0, 1000, 0, 0, 1000 + c.gap, 0, 0};
        m.book("MNPEX", 4);
        m.book("NBOUN", 24);
        m.book("TCOORD", 12, "RE");
        m.book("MNPMRG", 4);
        m.book("MPMNPC", 3);
        m.book("MNPC", 4);
        m.book("MGETYP", 1);
        m.book("TCRGEO", 5, "RE");
        for (int i = 0; i < 4; ++i) iw_at(m.ints("MNPEX"), i + 1) = 11 * (i + 1);
        for (int k = 0; k < 24; ++k) iw_at(m.ints("NBOUN"), k + 1) = k / 6 + 1;
        for (int k = 0; k < 12; ++k) m.reals("TCOORD").set(k + 1, x[k]);
        const Word list[4] = {1, 3, 2, 4};
        for (int k = 0; k < 4; ++k) iw_at(m.ints("MNPC"), k + 1) = list[k];
        iw_at(m.ints("MPMNPC"), 1) = 1;
        iw_at(m.ints("MPMNPC"), 2) = 3;
        iw_at(m.ints("MPMNPC"), 3) = 5;
        iw_at(m.ints("MGETYP"), 1) = 1;
        m.reals("TCRGEO").set(3, c.thickness);
        m.put({{"NNP", 4}, {"NEL", 2}, {"NGE", c.thickness > 0 ? 1 : 0}, {"MXGEPR", 5}, {"ITMERG", c.itmerg}});
        std::int64_t nnp = 0;
        int ierr = 0;
        SUBMRG(m.iw, RealView(m.iw), nnp, 0, kPrint, ierr);
        ASSERT_EQ(ierr, 0) << c.name;
        Lines expected = c.extra;
        const Lines head = {" ---------------------------------------",
                            " Size before merge       :          4"};
        expected.insert(expected.end(), head.begin(), head.end());
        expected.push_back(c.merged ? " New size whole model    :          2" : " New size whole model    :          4");
        expected.push_back(" ");
        expected.push_back("      Node       is merged with ");
        if (c.merged) {
            expected.push_back("        22              11");
            expected.push_back("        44              33");
        }
        expected.push_back(" ---------------------------------------");
        EXPECT_EQ(take_lines(kPrint), expected) << c.name;
        if (!c.merged) {
            EXPECT_EQ(nnp, 4) << c.name;
            continue;
        }
        EXPECT_EQ(nnp, 2);
        EXPECT_EQ(m.get("NNP"), 2);
        // Both beams now run between the two kept nodes, which keep their ids
        // and boundary codes; the merge map names every old node's new one.
        EXPECT_EQ(std::vector<Word>(m.ints("MNPC").begin(), m.ints("MNPC").end()), (std::vector<Word>{1, 2, 1, 2}));
        EXPECT_EQ(std::vector<Word>(m.ints("MNPMRG").begin(), m.ints("MNPMRG").end()), (std::vector<Word>{1, 1, 2, 2}));
        EXPECT_EQ(iw_at(m.ints("MNPEX"), 2), 33);
        EXPECT_EQ(iw_at(m.ints("NBOUN"), 7), 3);
        EXPECT_EQ(m.reals("TCOORD")[4], 1000.0);
    }
}

}  // namespace
}  // namespace korvane
