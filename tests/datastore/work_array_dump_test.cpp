/*
 * Dumps a small work array with IW_INC as Fortran source, then parses that source back into words
 * and queries the result with the same datastore calls used on the original. The fixture opens the
 * array and stores the file prefix in it; model() then books the mesh tables, and only after that
 * can IW_INC run. Messages go to the captured print unit, where the tests read them. Two further
 * cases check that a model without nodes and one that is too large are refused with an error and
 * leave no file.
 */
#include "datastore/work_array_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::TempDir;

constexpr int kLunmov = kMovieFile;

class Dump : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kPrint);
        int ierr = 0;
        open_main_work_array(iw, static_cast<std::int64_t>(iw.size()), kPrint, ierr);
        std::int64_t p = 0;
        ARBOOK(iw, "MSTRU", p, kMstruWords, "STRU", "IN", kPrint, ierr);
        // Booked positions count from 1, hence the minus 1 for the span. The view has to be taken
        // here, because p is reused for the next booking.
        mstru = iw.subspan(static_cast<std::size_t>(p - 1), kMstruWords);
        STROPN(mstru, kMstruWords, 1, 1, kPrint, ierr);
        PTSTRU(mstru, "LUNMOV", kLunmov, kPrint, ierr);
        ARBOOK(iw, "ICRPRE", p, 256, "CTRL", "IN", kPrint, ierr);
        prefix = dir.file("model");
        const std::array<std::string, 1> texts{prefix};
        // IW_INC is passed no file name. The prefix stored in ICRPRE is what ties its output to
        // the path the tests open, prefix plus "_iw.inc".
        CH2INT(texts, iw.subspan(static_cast<std::size_t>(p - 1), 256), 256, 1, kPrint, ierr);
        ASSERT_EQ(ierr, 0) << unit_take(kPrint);
    }
    void TearDown() override { unit_close_all(); }

    // Nodes with their coordinates and two-node elements.
    void model(const std::vector<std::array<double, 3>>& nodes, const std::vector<std::array<int, 2>>& els) {
        int ierr = 0;
        const auto nnp = static_cast<std::int64_t>(nodes.size());
        const auto nel = static_cast<std::int64_t>(els.size());
        PTSTRU(mstru, "NNP", static_cast<Word>(nnp), kPrint, ierr);
        PTSTRU(mstru, "NEL", static_cast<Word>(nel), kPrint, ierr);
        std::int64_t pc = 0, pn = 0, pp = 0;
        // For a real array the position counts reals, not words, so it goes to rw_set, while the
        // integer tables below use iw_at.
        ARBOOK(iw, "TCOORD", pc, 3 * nnp, "STRU", "RE", kPrint, ierr);
        ARBOOK(iw, "MNPC", pn, 2 * nel, "STRU", "IN", kPrint, ierr);
        ARBOOK(iw, "MPMNPC", pp, nel + 1, "STRU", "IN", kPrint, ierr);
        ASSERT_EQ(ierr, 0);
        for (std::int64_t i = 0; i < nnp; ++i)
            for (int k = 0; k < 3; ++k) rw_set(iw, pc + 3 * i + k, nodes[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
        for (std::int64_t e = 0; e < nel; ++e) {
            iw_at(iw, pn + 2 * e) = els[static_cast<std::size_t>(e)][0];
            iw_at(iw, pn + 2 * e + 1) = els[static_cast<std::size_t>(e)][1];
            // MPMNPC holds the 1-based start of each element's nodes in MNPC: 1, 3, 5 and so on
            // for two-node elements.
            iw_at(iw, pp + e) = static_cast<Word>(2 * e + 1);
        }
        // The extra entry closes the last element, so entry e + 1 minus entry e is always a node
        // count. With no elements it is the single value 1.
        iw_at(iw, pp + nel) = static_cast<Word>(2 * nel + 1);
    }

    // Must stay declared before iw, whose initializer takes its view from this array.
    WorkArray wa{400000};
    IntArray iw = wa.words();
    IntArray mstru;
    TempDir dir;
    std::string prefix;
    const std::array<std::string, 3> title{};
};

TEST_F(Dump, TwoNodesOneBeamRoundTrip) {
    model({{0.0, 1.0, -2.0}, {12.3456, 1.5, 3.0}}, {{1, 2}});
    int ierr = 0;
    IW_INC(iw, RealView(iw), title, kPrint, ierr);
    ASSERT_EQ(ierr, 0) << unit_take(kPrint);
    EXPECT_EQ(unit_take(kPrint), "");
    // The scratch is gone again.
    EXPECT_EQ(DMSINQ(iw, "TSCRA", 3), 0);

    const Lines lines = testing::split_lines(TempDir::read(prefix + "_iw.inc"));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "      INTEGER     MAXTAB                  ");
    EXPECT_EQ(lines[2], "      INTEGER     IWL( MAXTAB )           ");
    EXPECT_EQ(lines[3], "      REAL        RWL( MAXTAB )           ");
    EXPECT_EQ(lines[4], "C     EQUIVALENCE( IWL(1),RWL(1) )        ");
    EXPECT_EQ(lines.back(), "C     -------------   e o f   ----------- ");
    ASSERT_EQ(lines[1].substr(0, 28), "      PARAMETER ( MAXTAB  = ");
    const int maxtab = std::stoi(lines[1].substr(28, 6));
    EXPECT_EQ(lines[1].substr(34), " )  ");
    // Five lines come before the data and one after it, so word k stands on line k + 4 counted
    // from 0.
    ASSERT_EQ(static_cast<int>(lines.size()), maxtab + 6);

    // Every word 1..MAXTAB once, in order; rebuild the second work array.
    std::vector<Word> words(static_cast<std::size_t>(maxtab));
    int reals = 0;
    for (int k = 1; k <= maxtab; ++k) {
        const std::string& l = lines[static_cast<std::size_t>(k + 4)];
        // Both kinds share 28 leading characters and 3 closing ones; the value between takes 18
        // for a real and 10 for an integer, giving 49 and 41.
        ASSERT_EQ(l.size(), l.substr(0, 16) == "      DATA RWL( " ? 49u : 41u) << l;
        EXPECT_EQ(std::stoi(l.substr(16, 6)), k) << l;
        EXPECT_EQ(l.substr(22, 6), " )  / ");
        if (l.substr(0, 16) == "      DATA RWL( ") {
            ++reals;
            // The bits of the single-precision real are kept in an integer word, so both kinds lie
            // in one array as under the EQUIVALENCE.
            words[static_cast<std::size_t>(k - 1)] = std::bit_cast<Word>(std::stof(l.substr(28, 18)));
        } else {
            ASSERT_EQ(l.substr(0, 16), "      DATA IWL( ");
            words[static_cast<std::size_t>(k - 1)] = std::stoi(l.substr(28, 10));
        }
    }
    // Two nodes with three coordinates each; no other word may be written as a real.
    EXPECT_EQ(reals, 6);
    const IntArray w2(words);
    std::vector<std::string> order;
    for (int j = 11; j <= 17; ++j) {
        std::string name;
        int nchar = 0;
        DMSNAM(w2, j, 0, name, nchar);
        order.push_back(name.substr(0, static_cast<std::size_t>(nchar)));
    }
    // TCOORD comes last although model() books it before MNPC, and ICRPRE is not among these
    // entries.
    EXPECT_EQ(order, (std::vector<std::string>{"NUMRAF", "KEYRAF", "IARRNM", "MSTRU", "MNPC", "MPMNPC", "TCOORD"}));
    const int ps = DMSINQ(w2, "MSTRU", 3);
    const ConstIntArray m2 = w2.subspan(static_cast<std::size_t>(ps - 1), 79);
    EXPECT_EQ(GTSTRU(m2, "NNP", kPrint, ierr), 2);
    EXPECT_EQ(GTSTRU(m2, "NEL", kPrint, ierr), 1);
    // The test never sets these three; they are the model's extents times 1000, rounded. In x,
    // 12.3456 gives 12345.6 and so 12346; in y, 1.5 - 1.0 gives 500; in z, 3.0 + 2.0 gives 5000.
    EXPECT_EQ(GTSTRU(m2, "iLength", kPrint, ierr), 12346);
    EXPECT_EQ(GTSTRU(m2, "iWidth", kPrint, ierr), 500);
    EXPECT_EQ(GTSTRU(m2, "iHeight", kPrint, ierr), 5000);
    const int pn = DMSINQ(w2, "MNPC", 3);
    EXPECT_EQ(iw_at(w2, pn), 1);
    EXPECT_EQ(iw_at(w2, pn + 1), 2);
    const int pc = DMSINQ(w2, "TCOORD", 3);
    // Offset 3 is the x of node 2. A real takes one word in the dump, not two, and ten printed
    // digits are enough to restore a float exactly.
    EXPECT_EQ(std::bit_cast<float>(iw_at(w2, pc + 3)), 12.3456f);
    const std::string realline = lines[static_cast<std::size_t>(pc + 3 + 4)];
    EXPECT_EQ(realline, "      DATA RWL( " + std::string(6 - std::to_string(pc + 3).size(), ' ') +
                            std::to_string(pc + 3) + " )  /   0.1234560013E+02 / ");
}

TEST_F(Dump, EmptyModelIsRefusedBeforeTheFileIsOpened) {
    model({}, {});
    int ierr = 0;
    IW_INC(iw, RealView(iw), title, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(testing::split_lines(unit_take(kPrint)),
              (Lines{"   The model has no nodes: nothing to dump", "", "  *** ERROR IN IW_INC ***"}));
    EXPECT_FALSE(std::filesystem::exists(prefix + "_iw.inc"));
}

TEST_F(Dump, OversizedModelIsRefused) {
    // 340000 nodes give 1020000 coordinates, one word each in the dump, which is more than a
    // six-character index can number.
    std::vector<std::array<double, 3>> nodes(340000, {1.0, 2.0, 3.0});
    WorkArray big(8'000'000);
    iw = big.words();
    // Runs the setup a second time so that MSTRU and the prefix are booked in the larger array; iw
    // must already point there.
    SetUp();
    model(nodes, {{1, 2}});
    int ierr = 0;
    IW_INC(iw, RealView(iw), title, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    const Lines l = testing::split_lines(unit_take(kPrint));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].substr(0, 42), "   Model too large for the dump: MAXTAB = ");
    EXPECT_FALSE(std::filesystem::exists(prefix + "_iw.inc"));
    EXPECT_EQ(DMSINQ(iw, "TSCRA", 3), 0);
}

}  // namespace
}  // namespace korvane
