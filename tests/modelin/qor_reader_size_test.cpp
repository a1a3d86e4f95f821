// A generated structure file of many nodes and beams with loads, read
// through the record reader and the structure-file reader. The default run
// reads 100,000 of each; KORVANE_FULL_SIZE=1 in the environment reads
// 999,999 nodes and 999,999 beams, the most a structure file may hold.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qor_model_fixture.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::QorModel;
using testing::take_lines;

TEST(QorReaderSizeTest, ManyNodesAndBeamsWithLoads) {
    unit_capture(kPrint);
    const char* full = std::getenv("KORVANE_FULL_SIZE");
    const std::int64_t n = full != nullptr && std::string(full) == "1" ? 999999 : 100000;
    // A ring of beams: beam i from node i to node i+1, the last one back to
    // node 1; a node load at every node and a line load on every beam.
    std::string text = "ELASTIC 1 2.1E11 0.3 7850.\nPIPE 1 0.5 0.02\n";
    text.reserve(static_cast<std::size_t>(n) * 90);
    char line[256];
    for (std::int64_t i = 1; i <= n; ++i) {
        std::snprintf(line, sizeof line, "NODE %lld %lld. %lld. 0.\n", static_cast<long long>(i),
                      static_cast<long long>(i % 1000), static_cast<long long>(i / 1000));
        text += line;
    }
    for (std::int64_t i = 1; i <= n; ++i) {
        std::snprintf(line, sizeof line, "BEAM %lld %lld %lld 1 1\nBEAMLOAD 1 %lld 0 0 -%lld\n"
                      "NODELOAD 2 %lld 0 0 -1\n",
                      static_cast<long long>(i), static_cast<long long>(i),
                      static_cast<long long>(i % n + 1), static_cast<long long>(i),
                      static_cast<long long>(i % 7), static_cast<long long>(i));
        text += line;
    }
    const auto start = std::chrono::steady_clock::now();
    QorModel q(text, 0, 0, 200 * n + 4000000, 28 * n + 1000);
    const auto stored = std::chrono::steady_clock::now();
    ASSERT_EQ(q.read(), 0) << ::testing::PrintToString(take_lines(kPrint));
    const auto done = std::chrono::steady_clock::now();
    const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    std::printf("%lld nodes and beams: record store %lld ms, sizing by hand, booking and reading %lld ms\n",
                static_cast<long long>(n), static_cast<long long>(ms(stored - start)),
                static_cast<long long>(ms(done - stored)));
    EXPECT_EQ(q.model.get("NNP"), n);
    EXPECT_EQ(q.model.get("NEL"), n);
    const std::span<Word> melex = q.model.ints("MELEX");
    EXPECT_EQ(melex[static_cast<std::size_t>(n - 1)], n);
    const std::span<Word> mnpc = q.model.ints("MNPC");
    EXPECT_EQ(mnpc[static_cast<std::size_t>(2 * n - 1)], 1);  // the ring closes
    // The node loads came first: case 2 is column 1, case 1 column 2.
    const RealView disloa = q.model.reals("DISLOA");
    EXPECT_EQ(disloa[6 * n + 6 * (n - 1) + 3], -static_cast<double>(n % 7));
    const RealView conloa = q.model.reals("CONLOA");
    EXPECT_EQ(conloa[6 * (n - 1) + 3], -1.0);
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
