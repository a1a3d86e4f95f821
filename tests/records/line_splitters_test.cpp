#include "records/line_splitters.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "datastore/units.h"

namespace korvane {
namespace {

struct Split {
    int nw = -1;
    int ierr = 0;
    std::array<int, 8> ityp{};
    std::array<double, 8> rval{};
    std::array<std::string, 8> text{};
};

TEST(LineSplitters, LinwrdClassifiesWords) {
    Split s;
    LINWRD(s.nw, s.ityp, s.rval, s.text, "  12  1.5  ABC  -4  ", s.ierr);
    ASSERT_EQ(s.nw, 4);
    EXPECT_EQ(s.ityp, (std::array<int, 8>{1, 2, 3, 2, 0, 0, 0, 0}));
    EXPECT_EQ(s.rval[0], 12.0);
    EXPECT_EQ(s.rval[1], 1.5);
    EXPECT_EQ(s.text[2], "ABC");
    EXPECT_EQ(s.rval[3], -4.0);
    EXPECT_EQ(s.text[0], "");  // left as it was for a number
    EXPECT_EQ(s.ierr, 0);

    Split blank;
    LINWRD(blank.nw, blank.ityp, blank.rval, blank.text, "     ", blank.ierr);
    EXPECT_EQ(blank.nw, 0);

    Split tabs;  // tabs and commas belong to the words
    LINWRD(tabs.nw, tabs.ityp, tabs.rval, tabs.text, "1,2\t3 x", tabs.ierr);
    ASSERT_EQ(tabs.nw, 2);
    EXPECT_EQ(tabs.text[0], "1,2\t3");
}

TEST(LineSplitters, LinnumKeepsTheRemark) {
    Split s;
    s.rval.fill(9.0);
    LINNUM(s.nw, s.ityp, s.rval, s.text, "1 2 ! node list", s.ierr);
    ASSERT_EQ(s.nw, 3);
    EXPECT_EQ(s.ityp[0], 1);
    EXPECT_EQ(s.ityp[1], 1);
    EXPECT_EQ(s.ityp[2], 3);
    EXPECT_EQ(s.text[2], "! node list");
    EXPECT_EQ(s.rval[2], 0.0);

    Split t;
    LINNUM(t.nw, t.ityp, t.rval, t.text, "A!x", t.ierr);
    ASSERT_EQ(t.nw, 1);
    EXPECT_EQ(t.text[0], "!x");
}

TEST(LineSplitters, LongWordsAreCut) {
    const std::string word(300, 'W');
    Split a;
    LINWRD(a.nw, a.ityp, a.rval, a.text, word, a.ierr);
    ASSERT_EQ(a.nw, 1);
    EXPECT_EQ(a.text[0].size(), 256u);
    Split b;
    LINNUM(b.nw, b.ityp, b.rval, b.text, word + " !" + std::string(200, 'r'), b.ierr);
    ASSERT_EQ(b.nw, 2);
    EXPECT_EQ(b.text[0].size(), 80u);
    EXPECT_EQ(b.text[1].size(), 80u);
}

TEST(LineSplitters, FullListsFail) {
    unit_capture(kTerminalOut);
    Split s;
    LINWRD(s.nw, std::span<int>(s.ityp).first(2), s.rval, s.text, "1 2 3", s.ierr);
    EXPECT_EQ(s.nw, 2);
    EXPECT_EQ(s.ierr, -1);
    EXPECT_EQ(unit_take(kTerminalOut),
              "\n   Too many items on the line; the lists hold :       2\n\n  *** ERROR IN LINWRD ***\n");
    Split r;  // the remark needs room too
    LINNUM(r.nw, r.ityp, r.rval, std::span<std::string>(r.text).first(1), "5 ! note", r.ierr);
    EXPECT_EQ(r.ierr, -1);
    EXPECT_EQ(r.nw, 1);
    unit_close(kTerminalOut);
}

TEST(LineSplitters, WordKinds) {
    const struct {
        const char* word;
        int kind;
        double value;
    } cases[] = {
        {"12", 1, 12.0},       {"-12", 2, -12.0},   {"+3", 2, 3.0},       {"1.5", 2, 1.5},
        {".5", 2, 0.5},        {"5.", 2, 5.0},      {"1E5", 2, 1e5},      {"1.5E-03", 2, 1.5e-3},
        {"1e5", 2, 1e5},       {"E5", 3, 0.0},      {"1-2", 3, 0.0},      {"1.2.3", 3, 0.0},
        {"--5", 3, 0.0},       {"ABC", 3, 0.0},     {"N12", 3, 0.0},      {"+", 3, 0.0},
        {"---", 3, 0.0},       {"+-5", 3, 0.0},     {"-E5", 3, 0.0},      {"1.5-", 3, 0.0},
        {"1.5E+-3", 3, 0.0},   {".", 3, 0.0},       {"1E999", 3, 0.0},    {"  7  ", 1, 7.0},
        {"", 0, 0.0},          {"   ", 0, 0.0},
    };
    for (const auto& c : cases) {
        int kind = -5;
        double value = -5.0;
        WRDNUM(c.word, static_cast<int>(std::string_view(c.word).size()), kind, value);
        EXPECT_EQ(kind, c.kind) << c.word;
        EXPECT_EQ(value, c.value) << c.word;
    }
    int kind = -5;
    double value = -5.0;
    WRDNUM("123", 0, kind, value);
    EXPECT_EQ(kind, 0);
    WRDNUM("123", 2, kind, value);  // only the first NLEN characters
    EXPECT_EQ(value, 12.0);
}

}  // namespace
}  // namespace korvane
