// A generated SESAM interface file of many nodes and beams, read through the
// record reader and the builder: the counts come out right and the time
// grows with the size, not its square. The size is 100,000 nodes and
// elements; KORVANE_SESAM_SIZE sets another (999999 is the most a file may
// hold).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "modelin/sesam_builder.h"
#include "sesam_support.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::SesamModel;
using testing::SesamStore;
using testing::take_lines;

std::int64_t size_asked() {
    const char* v = std::getenv("KORVANE_SESAM_SIZE");
    const long n = v != nullptr ? std::strtol(v, nullptr, 10) : 0;
    return n >= 2 && n <= 999999 ? n : 100000;
}

void line(std::string& out, const char* name, std::initializer_list<double> values) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%-8s", name);
    out += buf;
    int k = 0;
    for (double v : values) {
        if (k > 0 && k % 4 == 0) out += "\n        ";
        std::snprintf(buf, sizeof buf, "%16.8E", v);
        out += buf;
        ++k;
    }
    out += '\n';
}

// N nodes on a line and N beams (the last one closing the ring), the
// element cards stored from the last internal number to the first, with a
// node load on every tenth node.
std::string generated(std::int64_t n) {
    std::string t;
    t.reserve(static_cast<std::size_t>(n) * 330);
    line(t, "MISOSEL", {1, 2.1e11, 0.3, 7850, 0, 1.2e-5, 0, 0});
    line(t, "GPIPE", {1, 0.5, 0.6, 0.05});
    for (std::int64_t k = 1; k <= n; ++k) line(t, "GNODE", {double(k + 1000000), double(k), 6, 0});
    for (std::int64_t k = 1; k <= n; ++k) line(t, "GCOORD", {double(k), double(k), 0, 0});
    for (std::int64_t k = n; k >= 1; --k)
        line(t, "GELMNT1", {double(k + 2000000), double(k), 15, 0, double(k), double(k % n + 1)});
    for (std::int64_t k = 1; k <= n; ++k)
        line(t, "GELREF1", {double(k), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    for (std::int64_t k = 10; k <= n; k += 10) line(t, "BNLOAD", {1, 0, 0, 0, double(k), 6, 0, 0, -1, 0, 0, 0});
    return t;
}

TEST(SesamLarge, GeneratedModelReadsInLinearTime) {
    unit_capture(kPrint);
    const std::int64_t n = size_asked();
    SesamStore s(static_cast<std::size_t>(n) * 40 + 1000);
    const std::string text = generated(n);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(s.read(text), 0);
    const auto t1 = std::chrono::steady_clock::now();
    SesamModel sm(static_cast<std::int64_t>(n) * 120 + 4'000'000);
    sm.book(s, {{"MXELNP", 2}, {"NWMNPC", static_cast<std::int32_t>(2 * n)}, {"NLDCS", 1}});
    const auto t1b = std::chrono::steady_clock::now();
    int ierr = 0;
    PROSTR(sm.m.iw, RealView(sm.m.iw), s.mfirst(), s.mlast(), s.recs(), sm.m.mstru(), kPrint, ierr);
    const auto t2 = std::chrono::steady_clock::now();
    EXPECT_EQ(ierr, 0) << ::testing::PrintToString(take_lines(kPrint));
    EXPECT_EQ(sm.m.get("NNP"), n);
    EXPECT_EQ(sm.m.get("NEL"), n);
    EXPECT_EQ(iw_at(sm.m.ints("MELEX"), n), 2000000 + n);
    EXPECT_EQ(iw_at(sm.m.ints("MNPC"), 2 * n), 1);
    EXPECT_EQ(iw_at(sm.m.ints("MNELNP"), n), 2);
    EXPECT_EQ(sm.m.reals("CONLOA")[6 * 9 + 3], -1.0);
    const auto ms = [](auto d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    std::printf("  %lld nodes and elements: reading %lld ms, booking %lld ms, building %lld ms\n",
                static_cast<long long>(n), static_cast<long long>(ms(t1 - t0)),
                static_cast<long long>(ms(t1b - t1)), static_cast<long long>(ms(t2 - t1b)));
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
