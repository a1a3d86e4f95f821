#include "foreign/sacs_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The gravity of a DEAD card: columns 11-12, else the next card's; a load
// case upper-cases the letters, a weight case takes them as written.
TEST(SacsDeadCardTest, GivesTheGravityOfItsAxis) {
    struct Case {
        std::string card, next;
        bool upcase;
        bool goes_on;
        std::array<double, 3> gravity;  // case 2; 7 where left as it was
        std::size_t taken;              // cards taken after the DEAD card
    };
    const Case cases[] = {
        {"DEAD      -Z", "", true, true, {0, 0, -9.81}, 0},
        {"DEAD      -z", "", true, true, {0, 0, -9.81}, 0},
        {"DEAD      -z", "", false, true, {7, 7, 7}, 0},
        {"DEAD      +X", "", false, true, {9.81, 0, 0}, 0},
        {"DEAD      Y", "", false, true, {0, 9.81, 0}, 0},
        {"DEAD       Z", "", true, true, {7, 7, 7}, 0},     // column 12 alone: no axis
        {"DEAD", "          -Y", true, true, {0, -9.81, 0}, 1},
        {"DEAD", "LOAD", true, false, {7, 7, 7}, 1},       // blank again: the case ends
    };
    for (const Case& c : cases) {
        std::vector<std::string> cards{c.card};
        if (!c.next.empty()) cards.push_back(c.next);
        std::size_t i = 1;
        std::array<double, 6> v{7, 7, 7, 7, 7, 7};
        const bool on = sacs::dead_gravity(c.card, cards, i, c.upcase, 9.81, RealView(std::span<double>(v)), 2);
        EXPECT_EQ(on, c.goes_on) << c.card;
        EXPECT_EQ(i, 1 + c.taken) << c.card;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(v[static_cast<std::size_t>(k)], 7.0) << c.card;  // case 1 untouched
            EXPECT_EQ(v[static_cast<std::size_t>(3 + k)], c.gravity[static_cast<std::size_t>(k)]) << c.card;
        }
    }
    // No card after a blank direction: the case ends.
    const std::vector<std::string> last{"DEAD"};
    std::size_t i = 1;
    std::array<double, 3> v{};
    EXPECT_FALSE(sacs::dead_gravity(last[0], last, i, true, 1.0, RealView(std::span<double>(v)), 1));
}

}  // namespace
}  // namespace korvane
