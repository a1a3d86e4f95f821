#include "properties/model_units.h"

#include <cmath>

#include "datastore/model_access.h"

namespace korvane::units {
namespace {

// Sea water of 1025 kg/m3 as a weight per cubic foot: 1025 kg/m3 times
// 0.3048^3 m3/ft3 over 0.45359237 kg/lb is 63.988 lb/ft3 of mass, and a
// pound of mass weighs a pound-force under standard gravity, so that the
// English system (masses kept as weights) holds it as 63.988 lbf/ft3.
constexpr double kSeaWaterEnglish = 1025.0 * 0.3048 * 0.3048 * 0.3048 / 0.45359237;

// The English system's constants beside it, derived:
// - gravity 1.0: a "mass" there is already its weight in lbf, so a mass
//   times the gravity must give it back unchanged;
// - the weight of a unit of mass in kips, 0.001: one lb of it weighs one
//   lbf, a thousandth of a kip (the metric systems: 1 kg weighs 9.81 N =
//   0.00981 kN, 1 t weighs 9.81 kN).

constexpr System kSystems[] = {
    {kNotStated, "   Units of the model: metres, newtons and kilograms (taken, not stated by the input)", "kg", "m3",
     "kN", 1025.0, 0.00981, 9.81, "m", "N"},
    {kEnglish,
     "   Units of the model: feet and pounds-force; masses are weights (lbf) and densities weights per volume "
     "(lbf/ft3) under a gravity of 1.0 (CONVUNIT 0.3048 4.4482216152605 0.45359237 turns them into metres, "
     "newtons and kilograms)",
     "lb", "ft3", "kip", kSeaWaterEnglish, 0.001, 1.0, "ft", "lbf"},
    {kMetric, "   Units of the model: metres, newtons and kilograms", "kg", "m3", "kN", 1025.0, 0.00981, 9.81, "m",
     "N"},
    {kMixedMetric,
     "   Units of the model: metres; loads in newtons, E and yield stress in kN/cm2, densities in t/m3 "
     "(gravity 9.81): no one system, which CONVUNIT cannot turn into metres, newtons and kilograms",
     "t", "m3", "kN", 1.025, 9.81, 9.81, "m", "kN"},
};

bool near(double a, double b) { return std::abs(a - b) <= 1e-6 * std::abs(b); }

bool same(const Ratios& r, const Ratios& s) {
    return near(r.length, s.length) && near(r.force, s.force) && near(r.mass, s.mass);
}

}  // namespace

const System& system_of(int code) {
    for (const System& s : kSystems)
        if (s.code == code) return s;
    return kSystems[0];
}

const System& model_system(const ModelReader& m) {
    const std::int64_t code = m.count(prm::IUNIT);
    return code >= kNotStated && code <= kMixedMetric ? system_of(static_cast<int>(code)) : system_of(kNotStated);
}

int converted_system(int from, const Ratios& r) {
    if (same(r, {1.0, 1.0, 1.0})) return from;
    const Ratios back{1.0 / kEnglishToMetric.length, 1.0 / kEnglishToMetric.force, 1.0 / kEnglishToMetric.mass};
    if (from == kEnglish && same(r, kEnglishToMetric)) return kMetric;
    if ((from == kMetric || from == kNotStated) && same(r, back)) return kEnglish;
    return kNotStated;
}

}  // namespace korvane::units
