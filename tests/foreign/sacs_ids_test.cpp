// Joint names into node ids, the small converters of the group pass and the
// member-load kernels.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "foreign/member_load_kernels.h"
#include "foreign/sacs/sacs_cards.h"
#include "foreign/sacs/sacs_members.h"

namespace korvane {
namespace {

TEST(SacsIdsTest, JointNamesBecomeNodeIds) {
    SacsNameStore store;
    bool full = false;
    auto id = [&](const char* name) {
        std::string n = name;
        return SACIDNUM(n, store, full);
    };
    EXPECT_EQ(id("  12"), 12);
    EXPECT_EQ(id("12  "), 12);
    EXPECT_EQ(id(" 12 "), 12);
    EXPECT_EQ(id("0012"), 10004);  // four names held before: 12 thrice, then this one
    EXPECT_EQ(id("012 "), 10005);
    EXPECT_EQ(id("A1  "), 10006);
    EXPECT_EQ(id("a1  "), 10006);  // case does not count
    EXPECT_EQ(id("   0"), 0);
    EXPECT_EQ(id("0   "), 10008);  // "   0" took a slot
    EXPECT_EQ(id("    "), 0);
    EXPECT_FALSE(full);
    // Only the letters a to z are folded: not the characters next to them,
    // nor bytes above 127.
    const std::int32_t folded = id("azAZ");
    EXPECT_EQ(id("AZaz"), folded);
    EXPECT_NE(id("`{@["), id("@[@["));
    EXPECT_NE(id("\xe1\xfa  "), id("\xc1\xda  "));
    EXPECT_NE(id("\xe1\xfa  "), id("\xe1\xfa A"));

    SacsNameStore fresh;
    std::string a = "1   ", b = "2   ", c = "A   ";
    EXPECT_EQ(SACIDNUM(a, fresh, full), 1);
    EXPECT_EQ(SACIDNUM(b, fresh, full), 2);
    EXPECT_EQ(SACIDNUM(c, fresh, full), 10003);
}

TEST(SacsIdsTest, AFullStoreSharesNoId) {
    SacsNameStore store(6);  // room for two names besides the store's own four
    bool full = false;
    std::string a = "A   ", b = "B   ", c = "C   ";
    EXPECT_EQ(SACIDNUM(a, store, full), 10001);
    EXPECT_EQ(SACIDNUM(b, store, full), 10002);
    EXPECT_EQ(SACIDNUM(c, store, full), 0);
    EXPECT_TRUE(full);
}

TEST(SacsIdsTest, ConvertersOfTheGroupPass) {
    std::int32_t code = 0;
    std::string text;
    SACUNIT(0.5, 0.025, "METER", code, text);
    EXPECT_EQ(code, 500025);
    EXPECT_EQ(text, "500025 ");
    SACUNIT(1.0, 0.025, "FURLONG", code, text);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, "0      ");
    SACR2CH(1000.0 * 29.0 * static_cast<double>(6.9f), 36.0 * static_cast<double>(6.9f), code, text);
    EXPECT_EQ(code, 200248);
    EXPECT_EQ(text, "200248  ");
    std::int32_t out = 0;
    SACI2CH(out, text, 123);
    EXPECT_EQ(out, 123);
    EXPECT_EQ(text, "123     ");
    std::string z = "0012";
    int npad = 0;
    ZROPAD(z, '_', npad);
    EXPECT_EQ(z, "__12");
    EXPECT_EQ(npad, 2);
}

TEST(SacsIdsTest, RepeatedElementIdsAreMadeUnique) {
    std::array<std::int32_t, 4> ids{5, 5, 2, 2};
    int st = 0;
    RENDUP(ids, 4, 0, st);
    EXPECT_EQ(ids, (std::array<std::int32_t, 4>{5, 6, 2, 7}));
}

TEST(MemberLoadKernelsTest, EquivalentLinearLoads) {
    struct Case {
        double p, a, l, f1, f2;
    };
    const Case cases[] = {{2, 5, 10, 0.2, 0.2}, {2, 0, 10, 0.8, -0.4}, {2, 10, 10, -0.4, 0.8}};
    for (const Case& c : cases) {
        double f1 = 0, f2 = 0;
        int st = 0;
        BMFEF(c.p, c.a, c.l, f1, f2, 0, st);
        EXPECT_NEAR(f1, c.f1, 1e-12);
        EXPECT_NEAR(f2, c.f2, 1e-12);
    }
    struct Trap {
        double q1, q2, x1, len, f1, f2;
    };
    const Trap traps[] = {
        {3, 3, 0, 10, 3, 3},          // uniform over the member
        {3, 3, 0, 5, 3.75, -0.75},    // uniform over the first half
        {0, 3, 0, 10, 0, 3},          // triangle rising to end B
        {2, -2, 0, 10, 2, -2},        // no resultant: the moment is kept
    };
    for (const Trap& t : traps) {
        std::array<double, 3> p1{0, 0, t.q1}, p2{0, 0, t.q2}, f1{}, f2{};
        int st = 0;
        trapezoid_to_linear_load_xyz(p1, p2, 10, t.x1, t.len, f1, f2, 0, st);
        EXPECT_EQ(st, 0);
        EXPECT_NEAR(f1[2], t.f1, 1e-12) << t.q1 << " " << t.q2 << " " << t.len;
        EXPECT_NEAR(f2[2], t.f2, 1e-12);
        EXPECT_NEAR(f1[0], 0.0, 1e-15);
    }
    double f1 = 0, f2 = 0;
    int st = 0;
    BMFEF(1, 0, 0, f1, f2, 0, st);
    EXPECT_EQ(st, -1);
}

}  // namespace
}  // namespace korvane
