#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "workers/element_lists.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

struct Lists {
    std::vector<Word> mpmnpc;
    std::vector<Word> mnpc;
};

TEST(ElementsPerNode, CountsEveryEntryAndReturnsTheLargest) {
    unit_capture(kPrint);
    // Node 3 is held by an element twice; element 3 has no nodes; node 4 is free.
    const Lists l{{1, 3, 6, 6, 8}, {1, 2, 2, 3, 3, 1, 2}};
    std::vector<Word> count(4, -7);
    EXPECT_EQ(GTMXNP(l.mnpc, l.mpmnpc, 4, 4, count, -kPrint), 3);
    EXPECT_EQ(count, (std::vector<Word>{2, 3, 2, 0}));
    EXPECT_EQ(unit_take(kPrint), "");
    // Reporting on: the free node is reported and the result is 0.
    EXPECT_EQ(GTMXNP(l.mnpc, l.mpmnpc, 4, 4, count, kPrint), 0);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "", "   No elements connected to node:          4"}));
}

TEST(ElementsPerNode, ANodeOutsideTheModelStopsTheCount) {
    unit_capture(kPrint);
    for (const Word bad : {0, 4, -2}) {
        const std::vector<Word> mpmnpc{1, 3, 5};
        const std::vector<Word> mnpc{1, 2, 2, bad};
        std::vector<Word> count(3);
        EXPECT_EQ(GTMXNP(mnpc, mpmnpc, 2, 3, count, -kPrint), 0);
        EXPECT_EQ(take_lines(kPrint),
                  (Lines{"", "  *** ERROR IN GTMXNP ***", "", "",
                         "   Element          2 connected to illegal node: " +
                             std::string(10 - std::to_string(bad).size(), ' ') + std::to_string(bad)}));
    }
}

TEST(ElementsPerNode, FreeNodesAreFixedOrRemoved) {
    const std::vector<Word> count{1, 0, 2, -1};
    for (const Word code : {1, 9}) {
        std::vector<Word> nboun(24, 0);
        nboun[0] = 3;
        if (code == 1) FIXFRN(4, count, nboun);
        else mark_free_nodes_removed(4, count, nboun);
        std::vector<Word> expect(24, 0);
        expect[0] = 3;
        for (int d = 0; d < 6; ++d) expect[6 + d] = expect[18 + d] = code;
        EXPECT_EQ(nboun, expect);
    }
}

}  // namespace
}  // namespace korvane
