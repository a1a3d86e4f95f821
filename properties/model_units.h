// The system of units a model's numbers are in. A reader that knows it puts
// its code into the parameter IUNIT of MSTRU (the SACS reader does: SACS
// decks come in feet and pounds or in metres); a model whose reader says
// nothing (0) is taken, as always, in metres, newtons and kilograms. The
// reports label their numbers by it, the writers of formats that declare
// their units (SACS) write them by it, and CONVUNIT changes it when its
// ratios turn one known system into another.
//
// The English system keeps masses as weights: a density is a weight per
// volume (steel 490 lbf/ft3) and gravity is 1.0, so that a mass times the
// gravity is the weight in pounds-force. CONVUNIT with the ratios of
// kEnglishToMetric (foot, pound-force and pound in metres, newtons and
// kilograms) turns such a model into metres, newtons and kilograms: the
// densities become masses per volume (490 lbf/ft3 -> 7849 kg/m3) and the
// gravity 9.80665, because a pound-force is a pound times standard gravity.
//
// What takes sea water or gravity takes them from here, in the model's
// units: the buoyancy balance of PRINTMAS 5, the default water density of
// MK_ADDMA, the hydrostatic pressures of MAKELOAD.
#pragma once

#include <string_view>

namespace korvane {
class ModelReader;
}

namespace korvane::units {

inline constexpr int kNotStated = 0;  // metres, newtons, kilograms as the program takes them
inline constexpr int kEnglish = 1;    // feet, pounds-force, weights (gravity 1.0)
inline constexpr int kMetric = 2;     // metres, newtons, kilograms, said by the reader
inline constexpr int kMixedMetric = 3;  // metres; newtons, kN/cm2 and t/m3 (SACS "ME")

// The CONVUNIT ratios (length, force, mass) from the English system to
// metres, newtons and kilograms.
struct Ratios {
    double length, force, mass;
};
inline constexpr Ratios kEnglishToMetric{0.3048, 4.4482216152605, 0.45359237};

// What the reports need to know of a system.
struct System {
    int code;
    std::string_view said;    // the line that names it (three blanks first)
    std::string_view mass;    // label of a mass ("kg")
    std::string_view volume;  // label of a volume ("m3")
    std::string_view force;   // label of the force a buoyancy is given in ("kN")
    double sea_water;         // density of sea water in mass per volume
    double weight;            // the weight of a unit of mass in the force above
    double gravity;           // the acceleration of gravity in the model's units
    std::string_view length;  // label of a length ("m")
    std::string_view load;    // label of a mass times the gravity: the model's force ("N")
};

// The system of CODE; an unknown code reads as kNotStated.
const System& system_of(int code);
// The system of model M (its parameter IUNIT).
const System& model_system(const ModelReader& m);

// The code after CONVUNIT converted a model of the system FROM by the ratios
// R: the other known system where R turns one into the other (within 1e-6),
// otherwise kNotStated (a model of unknown units) unless R changes nothing.
int converted_system(int from, const Ratios& r);

}  // namespace korvane::units
