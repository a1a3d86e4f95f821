/*
 * Writes the input of the soil curves as readable lines. print_layer_input_v1 checks the soil and
 * load types, prints the request's general values, then walks the label list chosen by soil kind,
 * where a label's place in the list is also the index of its value. tell_sand_values starts from a
 * raw material record instead and reports three derived values together with the rule that gave
 * them. Neither routine changes its input; the first signals refused types through IERR, the
 * second has no error result.
 */
#include "soil/soil_input_print.h"

#include <charconv>
#include <span>
#include <string>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "soil/curve_support.h"

namespace korvane {

using namespace soilcurve;

namespace {

// The flag selects a whole-number field; without it the value gets three decimals. No index is
// stored, because the place in the list supplies it.
struct Label {
    std::string_view text;
    bool integer;
};

// Entry n names soil value n, so Su, the third entry, labels value 3. Inserting, removing or
// reordering entries puts later labels on the wrong values.
constexpr Label kClay[] = {
    {"  Gam     : ", false}, {"  iPlug   : ", true},  {"  Su      : ", false},
    {"  eps50   : ", false}, {"  APIJ    : ", false}, {"  Tresf   : ", false},
    {"  QPLim   : ", false}, {"  FMaxUsr : ", false}, {"  IDyn    : ", true},
    {"  ISilt   : ", true},  {"  fRho    : ", false}, {"  rLamda  : ", false},
    {"  rLamdas : ", false}, {"  NCyc    : ", true},  {"  ICycdf  : ", true},
    {"  PlI     : ", false}, {"  iLayer  : ", true},  {"  iEqDepth: ", true},
    {"  TSUBLI1 : ", false}, {"  XL1     : ", false}, {"  DLL     : ", false},
    {"  ZSUBLI  : ", false}, {"  ZSUBLI1 : ", false}, {"  sPeak   : ", false}};

// Sand numbers its values differently from clay: value 3 is Phi here and Su there.
constexpr Label kSand[] = {
    {"  Gam      :", false}, {"  iPlug    :", true},  {"  Phi      :", false},
    {"  Delta    :", false}, {"  rNq      :", false}, {"  QPLim    :", false},
    {"  FMaxUsr  :", false}, {"  IDyn     :", true},  {"  iLiqf    :", true},
    {"  fRho     :", false}, {"  rLamda   :", false}, {"  rLamdas  :", false},
    {"  iLayer   :", true},  {"  iEqDepth :", true},  {"  TSUBLI1  :", false},
    {"  XL1      :", false}, {"  DLL      :", false}, {"  ZSUBLI   :", false},
    {"  ZSUBLI1  :", false}, {"  Plim     :", false}, {"  sPeak    :", false}};

// The silt list ends with DLL once more.
constexpr Label kSilt[] = {
    {"  Gam      :", false}, {"  iPlug    :", true},  {"  Su       :", false},
    {"  ISu      :", true},  {"  Phi      :", false}, {"  Delta    :", false},
    {"  rNq      :", false}, {"  QPLim    :", false}, {"  APIJ     :", false},
    {"  Tresf    :", false}, {"  ISilt    :", true},  {"  PlI      :", false},
    {"  NCyc     :", true},  {"  ICycdf   :", true},  {"  IDyn     :", true},
    {"  fRho     :", false}, {"  rLamda   :", false}, {"  rLamdas  :", false},
    {"  iLayer   :", true},  {"  iEqDepth :", true},  {"  TSUBLI1  :", false},
    {"  XL1      :", false}, {"  DLL      :", false}, {"  ZSUBLI   :", false},
    {"  ZSUBLI1  :", false}, {"  PLim     :", false}, {"  sPeak    :", false}};
// The 1-based place of DLL in kSilt, after XL1 at 22 and before ZSUBLI at 24. It has to follow DLL
// if the list changes.
constexpr int kSiltExtraPosition = 23;

void value_line(int lu, const Label& label, double value) {
    unit_write_line(
        lu, std::string(label.text)
                .append(label.integer ? int_text(value, 12) : fmt::fixed_field(value, 12, 3)));
}

// V with D decimals, as few characters as it takes.
std::string fixed(double v, int d) {
    // to_chars writes no terminating zero, so the returned end pointer sets the length. With 3
    // decimals, 24.5 becomes 24.500.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
    return std::string(buf, r.ptr);
}

}  // namespace

void print_layer_input_v1(const CurveRequest& rq, int IREESE, int& IERR) {
    (void)IREESE;  // not printed
    const int lu = rq.LUNIT;
    constexpr std::string_view kSoilNames[] = {"SoftClay", "StifClay", "Sand    ", "Silt    "};
    // This must precede the name lookup below: KSOIL - 1 indexes a table of four names, and a soil
    // type of 0 or 5 would read outside it.
    if (!types_valid(rq.KSOIL, 4, rq.ILOAD, lu, IERR)) return;
    const auto head = [&](std::string_view label, double v) {
        unit_write_line(lu, std::string(label).append(fmt::fixed_field(v, 12, 3)));
    };
    unit_write_line(lu, "");
    unit_write_line(lu, std::string("  Soil Type          : ").append(kSoilNames[rq.KSOIL - 1]));
    unit_write_line(
        lu, std::string("  Load Type          : ").append(rq.ILOAD == 1 ? "Static" : "Cyclic"));
    head("  Depth              : ", rq.DEPTH);
    head("  Diameter           : ", rq.DIAM);
    head("  Pile Thick         : ", rq.WT);
    head("  Ground Water Table : ", rq.GWT);
    head("  Average Soil Weight: ", rq.GAMAVG);
    unit_write_line(lu, "");

    // The three lists differ in length (24, 21 and 27 entries), so each is wrapped in a span that
    // carries its own length into the loop.
    const std::span<const Label> list = rq.KSOIL <= 2   ? std::span<const Label>(kClay)
                                        : rq.KSOIL == 3 ? std::span<const Label>(kSand)
                                                        : std::span<const Label>(kSilt);
    // The position is raised before each read, as soil values count from 1: the 27 silt labels
    // take values 1 to 27.
    int pos = 0;
    for (const Label& label : list) value_line(lu, label, val(rq.SOILVAL, ++pos));
    // The repeated DLL line reads value 23 again, not a 28th value, which is why it stands outside
    // the loop.
    if (rq.KSOIL == 4)
        value_line(lu, kSilt[kSiltExtraPosition - 1], val(rq.SOILVAL, kSiltExtraPosition));
}

// Delta plays two parts. The friction line shows the angle from skin_friction_angle, while Nq and
// the table limit are worked from Delta as given, even when it is negative. With Phi 35 and Delta
// -5 the first line shows 24.500 degrees and the other two use -5.
void tell_sand_values(std::span<const double> values, int lpu) {
    using soilcurve::kTiny;
    // Value K of the record (1-based), 0 beyond its end.
    const auto v = [&](std::size_t k) { return k <= values.size() ? values[k - 1] : 0.0; };
    // The soil type is held as a real, so it is rounded before the comparison. An empty or
    // one-value record reads as type 0 and writes nothing.
    if (soilcurve::nint(v(2)) != 3.0) return;
    // These positions lie three beyond those of the sand label list, since id, soil and load come
    // first: Phi is 3 there and 6 here, FMaxUsr 7 there and 10 here.
    const double phi = v(6), delta = v(7), rnq = v(8), fmax = v(10);
    const std::string head = "   API_SOIL " + shortest_number(v(1)) + " (sand): ";
    const std::string given = "Delta " + shortest_number(delta) + " as given";
    const double angle = soilcurve::skin_friction_angle(delta, phi);
    std::string friction = head + "skin friction at " + fixed(angle, 3) + " degrees";
    if (delta < 0.0) friction += " (0.7 Phi, Phi " + shortest_number(phi) + ": Delta " + shortest_number(delta) + " is negative)";
    // Needed even when the record gives an Nq, because that line also quotes the computed figure
    // for curve version 1.
    const std::string computed = fixed(soilcurve::sand_nq(delta), 3);
    const std::string nq = rnq >= 1e-6 ? head + "Nq " + shortest_number(rnq) + " as given (curve version 1: " + computed +
                                             " from " + given + ")"
                                       : head + "Nq " + computed + " from " + given;
    // An FMaxUsr of zero, or one beyond the end of a short record, counts as not given and brings
    // in the table limit.
    const std::string limit =
        fmax > kTiny ? head + "unit skin friction limit " + shortest_number(fmax) + " Pa as given (FMaxUsr)"
                     : head + "unit skin friction limit " + fixed(soilcurve::sand_friction_limit(delta), 1) +
                           " Pa, the API table at " + given + " (curve version 1: 81300.0 Pa)";
    for (const std::string& line : {friction, nq, limit}) {
        unit_write_line(lpu, line);
        unit_write_line(kTerminalOut, line);
    }
}

}  // namespace korvane
