// The systems of units a model may be in: what CONVUNIT's ratios turn one
// into, and the sea water of the reports in each.
#include "properties/model_units.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ModelUnits, ConvunitRatiosTurnOneKnownSystemIntoTheOther) {
    using namespace units;
    struct Case {
        int from;
        Ratios r;
        int to;
    };
    const Case cases[] = {
        {kEnglish, {0.3048, 4.4482216152605, 0.45359237}, kMetric},
        {kEnglish, {0.30480001, 4.4482216, 0.4535924}, kMetric},  // within 1e-6
        {kEnglish, {0.3048, 4.4482216152605, 1.0}, kNotStated},   // a mass ratio of its own
        {kMetric, {1.0 / 0.3048, 1.0 / 4.4482216152605, 1.0 / 0.45359237}, kEnglish},
        {kNotStated, {1.0 / 0.3048, 1.0 / 4.4482216152605, 1.0 / 0.45359237}, kEnglish},
        {kMetric, {1.0, 0.001, 0.001}, kNotStated},  // to kN and t
        {kMixedMetric, {0.3048, 4.4482216152605, 0.45359237}, kNotStated},
        {kEnglish, {1.0, 1.0, 1.0}, kEnglish},
    };
    for (const Case& c : cases)
        EXPECT_EQ(converted_system(c.from, c.r), c.to) << c.from << " " << c.r.length << " " << c.r.mass;
}

TEST(ModelUnits, SeaWaterInEachSystem) {
    // 1025 kg/m3 x 0.3048^3 m3/ft3 / 0.45359237 kg/lb = 63.988 lb/ft3.
    EXPECT_NEAR(units::system_of(units::kEnglish).sea_water, 63.988, 0.001);
    EXPECT_EQ(units::system_of(units::kEnglish).mass, "lb");
    EXPECT_EQ(units::system_of(units::kMetric).sea_water, 1025.0);
    EXPECT_EQ(units::system_of(units::kMixedMetric).sea_water, 1.025);
    // What sea water weighs and what the reports label: a mass of the
    // English system is its weight (gravity 1.0, a thousandth of a kip).
    struct Labels {
        int code;
        double gravity, weight;
        const char *length, *load;
    };
    const Labels labels[] = {{units::kEnglish, 1.0, 0.001, "ft", "lbf"},
                             {units::kMetric, 9.81, 0.00981, "m", "N"},
                             {units::kNotStated, 9.81, 0.00981, "m", "N"},
                             {units::kMixedMetric, 9.81, 9.81, "m", "kN"}};
    for (const Labels& l : labels) {
        const units::System& u = units::system_of(l.code);
        EXPECT_EQ(u.gravity, l.gravity) << l.code;
        EXPECT_EQ(u.weight, l.weight) << l.code;
        EXPECT_EQ(u.length, l.length) << l.code;
        EXPECT_EQ(u.load, l.load) << l.code;
    }
    // An unknown code reads as not stated.
    EXPECT_EQ(units::system_of(7).code, units::kNotStated);
}

}  // namespace
}  // namespace korvane
