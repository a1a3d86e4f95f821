// The edge tables: edges numbered as first met with their direction signs,
// the elements per edge, and the failures when a table has no room.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "workers/edge_tables.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

struct Tables {
    std::int64_t nlin = 0, mxelli = 0;
    std::vector<Word> medc, mpmedc, edges, mneled, meled;
};

// The tables of the elements given by their node lists.
Tables build(const std::vector<std::vector<Word>>& elements) {
    std::vector<Word> mnpc, mpmnpc{1};
    for (const auto& e : elements) {
        mnpc.insert(mnpc.end(), e.begin(), e.end());
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
    }
    const auto nel = static_cast<std::int64_t>(elements.size());
    Tables t;
    t.medc.assign(mnpc.size() + 1, -9);
    t.mpmedc.assign(elements.size() + 1, -9);
    t.edges.assign(2 * mnpc.size() + 2, -9);
    int ierr = 0;
    ELLIBL(nel, mnpc, mpmnpc, t.nlin, t.medc, t.mpmedc, t.edges, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    t.mneled.assign(static_cast<std::size_t>(t.nlin), -9);
    t.mxelli = GtMxElLi(t.medc, t.mpmedc, nel, t.nlin, t.mneled, kPrint);
    t.meled.assign(static_cast<std::size_t>(t.nlin * t.mxelli), 0);
    MKELLI(t.medc, t.mpmedc, nel, t.nlin, t.mxelli, t.mneled, t.meled, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    t.medc.resize(static_cast<std::size_t>(t.mpmedc.back() - 1));
    t.edges.resize(static_cast<std::size_t>(2 * t.nlin));
    return t;
}

TEST(EdgeTables, OneQuad) {
    unit_capture(kPrint);
    const Tables t = build({{1, 2, 3, 4}});
    EXPECT_EQ(t.nlin, 4);
    EXPECT_EQ(t.medc, (std::vector<Word>{1, 2, 3, 4}));
    EXPECT_EQ(t.edges, (std::vector<Word>{1, 2, 2, 3, 3, 4, 4, 1}));
    EXPECT_EQ(t.mneled, (std::vector<Word>{1, 1, 1, 1}));
    EXPECT_EQ(t.mxelli, 1);
    EXPECT_EQ(unit_take(kPrint), "");
}

// Two quads counter-clockwise about one normal share the edge 2-5: +2 for
// the first, -2 for the second. A beam, a spring and an eight-node quad get
// no edges; a triangle three, one of them shared with the second quad.
TEST(EdgeTables, SharedEdgesAndElementsWithout) {
    unit_capture(kPrint);
    const Tables t = build({{1, 2, 5, 6}, {7, 8}, {2, 3, 4, 5}, {9}, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 3, 10}});
    EXPECT_EQ(t.nlin, 9);
    EXPECT_EQ(t.mpmedc, (std::vector<Word>{1, 5, 5, 9, 9, 9, 12}));
    EXPECT_EQ(t.medc, (std::vector<Word>{1, 2, 3, 4, 5, 6, 7, -2, -6, 8, 9}));
    EXPECT_EQ(t.edges, (std::vector<Word>{1, 2, 2, 5, 5, 6, 6, 1, 2, 3, 3, 4, 4, 5, 3, 10, 10, 4}));
    EXPECT_EQ(t.mneled, (std::vector<Word>{1, 2, 1, 1, 1, 2, 1, 1, 1}));
    EXPECT_EQ(t.mxelli, 2);
    // The elements of edges 2 and 6, ascending.
    EXPECT_EQ(t.meled[2], 1);
    EXPECT_EQ(t.meled[3], 3);
    EXPECT_EQ(t.meled[10], 3);
    EXPECT_EQ(t.meled[11], 6);
    // The linear search finds what the hash found.
    for (std::int64_t e = 1; e <= t.nlin; ++e) {
        const Word a = t.edges[static_cast<std::size_t>(2 * e - 2)], b = t.edges[static_cast<std::size_t>(2 * e - 1)];
        EXPECT_EQ(EDGDIR(a, b, t.edges, t.nlin), e);
        EXPECT_EQ(EDGDIR(b, a, t.edges, t.nlin), -e);
    }
    EXPECT_EQ(EDGDIR(1, 3, t.edges, t.nlin), 0);
    EXPECT_EQ(EDGDIR(4, 10, t.edges, 7), 0);
    Word a = 0, b = 0;
    GETEDG(1, 4, std::vector<Word>{1, 2, 5, 6}, std::vector<Word>{1, 5}, a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 1);
}

TEST(EdgeTables, NoRoomAndEdgesWithoutElements) {
    unit_capture(kPrint);
    const std::vector<Word> mnpc{1, 2, 3, 4}, mpmnpc{1, 5};
    std::vector<Word> medc(4), mpmedc(2), edges(6);
    std::int64_t nlin = 0;
    int ierr = 0;
    ELLIBL(1, mnpc, mpmnpc, nlin, medc, mpmedc, edges, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN ELLIBL ***"}));
    // Five edges, of which the last has no element.
    const std::vector<Word> medc1{1, 2, 3, -4}, mpmedc1{1, 5};
    std::vector<Word> count(5);
    EXPECT_EQ(GtMxElLi(medc1, mpmedc1, 1, 5, count, -kPrint), 1);
    EXPECT_EQ(count, (std::vector<Word>{1, 1, 1, 1, 0}));
    EXPECT_EQ(GtMxElLi(medc1, mpmedc1, 1, 5, count, kPrint), 0);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "", "   No elements connected to node:          5"}));
    // Two elements on an edge with room for one.
    const std::vector<Word> medc2{1, -1}, mpmedc2{1, 2, 3};
    std::vector<Word> mneled(1), meled(1);
    MKELLI(medc2, mpmedc2, 2, 1, 1, mneled, meled, kPrint, ierr = 0);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN MKELLI ***"}));
}

}  // namespace
}  // namespace korvane
