// The equipment masses of PRINTMAS type 9, and the node and quadrilateral
// queries under them.
#include "workers/equipment_masses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/reals.h"
#include "support/temp_dir.h"
#include "support/test_record_stores.h"
#include "workers/quad_corners.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::view;

TEST(QuadCorners, TwistOrderAndTheOtherElement) {
    // A 2 x 1 rectangle given in the crossed order A, C, D, B.
    std::vector<double> xyz{0, 0, 0, 2, 1, 0, 0, 1, 0, 2, 0, 0};
    std::array<std::int64_t, 4> nodes{1, 2, 3, 4};
    unit_capture(kTerminalOut);
    QDORDR(nodes, view(xyz));
    EXPECT_EQ(nodes, (std::array<std::int64_t, 4>{1, 4, 2, 3}));
    EXPECT_EQ(unit_take(kTerminalOut), "");
    const auto p = [&](std::int64_t n) { return view(xyz).from(3 * n - 2); };
    EXPECT_EQ(QDNORM(p(1), p(4), p(2), p(3)), 0);
    EXPECT_EQ(QDNORM(p(1), p(2), p(3), p(4)), -1);  // crossed: twisted
    EXPECT_EQ(QDNORM(p(1), p(4), p(4), p(3)), -3);
    unit_close(kTerminalOut);
    // Elements 1 (1-2), 2 (2-3), 3 (3-4), 4 (3-5): node 2 joins two, node 3
    // three, node 1 one.
    const std::vector<Word> mnpc{1, 2, 2, 3, 3, 4, 3, 5}, mpmnpc{1, 3, 5, 7, 9};
    const NodeElementIndex index(mnpc, mpmnpc, 4, 5);
    EXPECT_EQ(other_element_at_node(1, 2, index), 2);
    EXPECT_EQ(other_element_at_node(2, 2, index), 1);
    EXPECT_EQ(other_element_at_node(3, 2, index), 0);
    EXPECT_EQ(other_element_at_node(2, 3, index), 0);
    EXPECT_EQ(other_element_at_node(1, 1, index), 0);
}

// A cross of four arms of BEAMS beams each, 5 long, around node 1 (id 1000).
struct Cross {
    std::vector<double> xyz, tnmass;
    std::vector<Word> mnpex, melex, meltyp, mnpc, mpmnpc{1}, melgeo, mgetyp{1}, mscra;
    std::int64_t node(Word id, double x, double y) {
        mnpex.push_back(id);
        xyz.insert(xyz.end(), {x, y, 0});
        tnmass.insert(tnmass.end(), 6, 0.0);
        return std::ssize(mnpex);
    }
    void element(Word id, std::int64_t a, std::int64_t b) {
        melex.push_back(id);
        meltyp.push_back(15);
        mnpc.insert(mnpc.end(), {static_cast<Word>(a), static_cast<Word>(b)});
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
        melgeo.push_back(1);
    }
    explicit Cross(int beams) {
        node(1000, 0, 0);
        const double dir[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int arm = 0; arm < 4; ++arm) {
            std::int64_t last = 1;
            for (int k = 1; k <= beams; ++k) {
                const std::int64_t n = node(static_cast<Word>(1000 + 10 * (arm + 1) + k), 5 * k * dir[arm][0],
                                            5 * k * dir[arm][1]);
                element(static_cast<Word>(100 + 10 * (arm + 1) + k), last, n);
                last = n;
            }
        }
    }
    int run(const std::vector<std::vector<double>>& records, const std::string& file) {
        testing::Store s;
        for (const auto& r : records) s.add("PRINTMAS", r);
        const NodeElementIndex index(mnpc, mpmnpc, std::ssize(melex), std::ssize(mnpex));
        EquipmentModel m;
        m.nnp = std::ssize(mnpex);
        m.nel = std::ssize(melex);
        m.mnpex = mnpex;
        m.melex = melex;
        m.meltyp = meltyp;
        m.mnpc = mnpc;
        m.mpmnpc = mpmnpc;
        m.melgeo = melgeo;
        m.mgetyp = mgetyp;
        m.tcoord = view(xyz);
        m.tnmass = view(tnmass);
        m.index = &index;
        mscra.assign(mnpex.size(), -1);
        int ierr = 0;
        print_equipment_masses(s.view(), s.mfirst, s.mlast, m, mscra, file, kPrint, ierr);
        return ierr;
    }
};

class EquipmentMasses : public testing::PrintAndTerminalCaptured {
protected:
    std::string written() const { return testing::TempDir::read(file_); }
    testing::TempDir dir_;
    const std::string file_ = dir_.file("run1_equipment.fem");
};

TEST_F(EquipmentMasses, TwelveBeamsGroupedOnTwoLines) {
    Cross c(3);
    c.tnmass[0] = 10000.0;  // exactly the Milk limit
    ASSERT_EQ(c.run({{9}}, file_), 0);
    EXPECT_EQ(c.mscra[0], 3);
    const std::string out = written();
    EXPECT_TRUE(testing::contains(out, "\n Equip_4Nod 77001000     1013     1023     1033     1043 77001000 77001000\n"));
    EXPECT_TRUE(testing::contains(out, "\n GroupDef    77001000  Elem        111       112       113       121       122"
                                       "       123       131       132       133       141\n"
                                       "                                     142       143\n"));
    EXPECT_TRUE(testing::contains(out, "\n PartElem    77000003  Mat   \n                                77001000\n"));
}

TEST_F(EquipmentMasses, ClassesExclusionsAndNodesThatAreNoCrossing) {
    Cross c(2);
    c.tnmass[0] = 50000.0;  // exactly the Whiskey limit
    c.tnmass[6] = 900.0;   // node 1011 on a beam line
    ASSERT_EQ(c.run({{9, 0, 5000000}}, file_), 0);
    EXPECT_EQ(c.mscra[0], 1);
    EXPECT_EQ(c.mscra[1], 0);
    EXPECT_TRUE(testing::contains(written(), "\n PartElem     5000001  Mat   \n                                 5001000\n"));
    // Excluded by the list of the last record: nothing converted, but the
    // heading, the parts and the empty group are written.
    Cross e(2);
    e.tnmass[0] = 25000.0;
    ASSERT_EQ(e.run({{9, 0, 77000000, 10000, 50000, 1011}, {9, 0, 77000000, 10000, 50000, 1000}}, file_), 0);
    EXPECT_EQ(e.mscra[0], 0);
    const Lines lines = testing::split_lines(written());
    EXPECT_EQ(lines[13], "'");
    EXPECT_EQ(lines[14], "'             PartID    Transp  Red   Green   Blue  Fringe  Smooth");
    EXPECT_EQ(lines.back(), "'  --------------- e o f ---------------    ");
    EXPECT_TRUE(testing::contains(written(), "\n GroupDef    77000000  Group\n'\n"));
    // A node of four elements, one of them of three nodes.
    Cross s(1);
    s.tnmass[0] = 25000.0;
    s.mnpc.push_back(2);
    s.mpmnpc.back() = static_cast<Word>(s.mnpc.size() + 1);
    ASSERT_EQ(s.run({{9}}, file_), 0);
    EXPECT_EQ(s.mscra[0], 0);
}

TEST_F(EquipmentMasses, Refusals) {
    Cross c(1);
    EXPECT_EQ(c.run({{9, 0, 77000000, 10000, 50000, 4711}}, file_), -1);
    EXPECT_EQ(testing::take_lines(kPrint),
              (Lines{"", "  *** ERROR IN Pro_PrintMas  ***", "", "", "   Error during read of *PRINTMAS*  input: ",
                     "   Illegal Node     ID           :       4711"}));
    EXPECT_FALSE(std::filesystem::exists(file_));
    // Another type anywhere: nothing written.
    EXPECT_EQ(c.run({{9}, {8}}, file_), 0);
    EXPECT_FALSE(std::filesystem::exists(file_));
    // Ids beyond nine digits.
    c.tnmass[0] = 1.0;
    EXPECT_EQ(c.run({{9, 0, 999999000}}, file_), -1);
    EXPECT_TRUE(testing::contains(written(), "\n*** ERROR IN MOD_0144 ***\n*** ERROR IN MOD_0140 ***\n"));
}

}  // namespace
}  // namespace korvane
