#include "datastore/message_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::fixed_width_text;
using testing::kPrint;

using MessageToUnit = testing::PrintCaptured;

TEST_F(MessageToUnit, WritesUpToTheLastNonBlank) {
    put_message_line(kPrint, -1, fixed_width_text("*** ERROR IN MOD_0024 ***", 256), "Store");
    EXPECT_EQ(unit_take(kPrint), "*** ERROR IN MOD_0024 ***\n");

    std::string wide = fixed_width_text(std::string(1000, 'x'), 1024);
    TXTOUT(kPrint, 1, wide, "Store");
    EXPECT_EQ(unit_take(kPrint), std::string(1000, 'x') + "\n");

    put_message_line(kPrint, 0, fixed_width_text("", 256), "Store");
    EXPECT_EQ(unit_take(kPrint), "\n");

    // Status and mode change nothing on a unit.
    for (int icode : {-1, 0, 5})
        for (std::string_view mode : {"Store", "Fetch", "x", ""})
            put_message_line(kPrint, icode, "  a line  ", mode);
    std::string twelve;
    for (int k = 0; k < 12; ++k) twelve += "  a line\n";
    EXPECT_EQ(unit_take(kPrint), twelve);

    // Two lines in one text.
    put_message_line(kPrint, -1, "*** ERROR IN QORMAT_04        ***\n*** iPos not Found            ***  ",
                     "Store");
    EXPECT_EQ(unit_take(kPrint),
              "*** ERROR IN QORMAT_04        ***\n*** iPos not Found            ***\n");

    put_message_line(0, -1, "lost", "Store");
    put_message_line(-6, -1, "lost", "Store");
    EXPECT_EQ(unit_take(kPrint), "");
}

TEST_F(MessageToUnit, ArrayFormWithAUnitInWordOne) {
    std::vector<std::int32_t> iu{kPrint};
    std::string line = fixed_width_text("*** ERROR IN LOA_0121 ***", 256);
    put_message_line(iu, -1, line, "Store");
    TXTOUT(iu, 1, "label line", "Store");
    EXPECT_EQ(unit_take(kPrint), "*** ERROR IN LOA_0121 ***\nlabel line\n");
    EXPECT_EQ(line, fixed_width_text("*** ERROR IN LOA_0121 ***", 256));

    std::vector<std::int32_t> zero{0, 500};
    put_message_line(zero, -1, line, "Store");
    EXPECT_EQ(unit_take(kPrint), "");
}

// A message buffer of `capacity` words with status 0 and garbage behind.
std::vector<std::int32_t> buffer(std::int32_t capacity) {
    std::vector<std::int32_t> iu(static_cast<std::size_t>(capacity), 77);
    iu[0] = kMessageBufferMark;
    iu[1] = capacity;
    iu[2] = 0;
    return iu;
}

std::string fetched(std::vector<std::int32_t>& iu, std::size_t width = 60) {
    std::string t(width, '#');
    put_message_line(iu, 0, t, "Fetch");
    return t;
}

// The codes of text as words.
std::vector<std::int32_t> words(std::string_view s) {
    std::vector<std::int32_t> out;
    for (char c : s) out.push_back(static_cast<unsigned char>(c));
    return out;
}

TEST(MessageBuffer, StoreAndFetch) {
    auto iu = buffer(120);
    std::string line = fixed_width_text("*** ERROR IN MOD_0100 ***", 256);
    put_message_line(iu, -1, line, "Store");
    EXPECT_EQ(iu[2], -1);
    EXPECT_EQ(iu[3], 11);
    EXPECT_EQ(iu[4], 11 + 25);
    const auto stored = words("*** ERROR IN MOD_0100 ***");
    EXPECT_EQ(std::vector<std::int32_t>(iu.begin() + 10, iu.begin() + 35), stored);
    // The words behind the text hold blanks.
    for (std::size_t k = 35; k < iu.size(); ++k) EXPECT_EQ(iu[k], 32) << k;

    EXPECT_EQ(fetched(iu), fixed_width_text("*** ERROR IN MOD_0100 ***", 60));
    EXPECT_EQ(fetched(iu, 9), "*** ERROR");  // cut to the width of TEXT
    std::string lower(30, '#');
    put_message_line(iu, 0, lower, "fetch");
    EXPECT_EQ(lower, fixed_width_text("*** ERROR IN MOD_0100 ***", 30));

    // A fresh buffer fetches a blank text.
    auto empty = buffer(150);
    empty[3] = 0;
    empty[4] = 0;
    EXPECT_EQ(fetched(empty), fixed_width_text("", 60));
}

TEST(MessageBuffer, StoreRules) {
    struct Case {
        const char* what;
        std::int32_t status;  // status before the second store (first store: code status)
        int icode;
        std::int32_t status_after;
        std::string_view text_after;
    };
    // The buffer holds "first" under the first code, then "second" is stored.
    const Case cases[] = {
        {"error over error appends", -1, -2, -1, "first\nsecond"},
        {"note over note appends", 3, 4, 3, "first\nsecond"},
        {"error over note starts anew", 3, -2, -2, "second"},
        {"note over error stores nothing", -1, 4, -1, "first"},
        {"code 0 stores nothing", -1, 0, -1, "first"},
        {"code 0 over a note stores nothing", 3, 0, 3, "first"},
    };
    for (const auto& c : cases) {
        auto iu = buffer(200);
        put_message_line(iu, c.status, "first   ", "Store");
        ASSERT_EQ(iu[2], c.status) << c.what;
        put_message_line(iu, c.icode, fixed_width_text("second", 256), "S");
        EXPECT_EQ(iu[2], c.status_after) << c.what;
        EXPECT_EQ(fetched(iu), fixed_width_text(c.text_after, 60)) << c.what;
        EXPECT_EQ(iu[4], 11 + static_cast<std::int32_t>(c.text_after.size())) << c.what;
    }

    // A positive code over status 0 starts a message; lower-case mode letters.
    auto iu = buffer(200);
    put_message_line(iu, 0, "nothing", "store");
    EXPECT_EQ(iu[2], 0);
    put_message_line(iu, 2, "note", "store");
    EXPECT_EQ(iu[2], 2);
    EXPECT_EQ(fetched(iu), fixed_width_text("note", 60));

    // Other modes do nothing.
    put_message_line(iu, -1, "error", "Keep");
    put_message_line(iu, -1, "error", "");
    EXPECT_EQ(iu[2], 2);
    EXPECT_EQ(fetched(iu), fixed_width_text("note", 60));
}

TEST(MessageBuffer, FullBufferCutsTheText) {
    // Capacity 101: 91 text words (11..101).
    auto iu = buffer(101);
    const std::string first(60, 'a');
    put_message_line(iu, -1, first, "Store");
    EXPECT_EQ(iu[2], -1);
    put_message_line(iu, -1, std::string(40, 'b'), "Store");
    EXPECT_EQ(iu[2], kMessageBufferFull);
    EXPECT_EQ(iu[4], 102);
    // 60 a, the line feed, 30 b.
    EXPECT_EQ(fetched(iu, 100), fixed_width_text(first + "\n" + std::string(30, 'b'), 100));

    // Further errors find no room; notes are not stored over the error.
    put_message_line(iu, -1, "more", "Store");
    put_message_line(iu, 1, "note", "Store");
    EXPECT_EQ(iu[2], kMessageBufferFull);
    EXPECT_EQ(iu[4], 102);

    // A first text that does not fit is cut at once.
    auto small = buffer(101);
    put_message_line(small, 5, std::string(95, 'z'), "Store");
    EXPECT_EQ(small[2], kMessageBufferFull);
    EXPECT_EQ(fetched(small, 100), fixed_width_text(std::string(91, 'z'), 100));

    // A text that fits exactly is not cut.
    auto exact = buffer(101);
    put_message_line(exact, -1, std::string(91, 'y'), "Store");
    EXPECT_EQ(exact[2], -1);
    EXPECT_EQ(exact[4], 102);
}

TEST(MessageBuffer, OnlyAMarkedBufferOfCapacityAbove100) {
    for (auto [mark, capacity] : {std::pair{-321, 100}, {-320, 200}, {0, 200}}) {
        std::vector<std::int32_t> iu(200, 77);
        iu[0] = mark;
        iu[1] = capacity;
        iu[2] = 0;
        const auto before = iu;
        put_message_line(iu, -1, "text", "Store");
        std::string t = "####";
        put_message_line(iu, 0, t, "Fetch");
        EXPECT_EQ(iu, before) << mark << " " << capacity;
        EXPECT_EQ(t, "####");
    }

    // A capacity beyond the array is held to the array.
    std::vector<std::int32_t> iu(20, 77);
    iu[0] = kMessageBufferMark;
    iu[1] = 5000;
    iu[2] = 0;
    put_message_line(iu, -1, "0123456789ABCDEF", "Store");
    EXPECT_EQ(iu[2], kMessageBufferFull);
    EXPECT_EQ(iu[4], 21);
    EXPECT_EQ(fetched(iu, 12), "0123456789  ");
}

}  // namespace
}  // namespace korvane
