#include "soil/soil_input_print.h"

#include <span>
#include <string>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/units.h"
#include "soil/curve_support.h"

namespace korvane {

using namespace soilcurve;

namespace {

struct Label {
    std::string_view text;
    bool integer;
};

constexpr Label kClay[] = {
    {"  Gam     : ", false}, {"  iPlug   : ", true},  {"  Su      : ", false},
    {"  eps50   : ", false}, {"  APIJ    : ", false}, {"  Tresf   : ", false},
    {"  QPLim   : ", false}, {"  FMaxUsr : ", false}, {"  IDyn    : ", true},
    {"  ISilt   : ", true},  {"  fRho    : ", false}, {"  rLamda  : ", false},
    {"  rLamdas : ", false}, {"  NCyc    : ", true},  {"  ICycdf  : ", true},
    {"  PlI     : ", false}, {"  iLayer  : ", true},  {"  iEqDepth: ", true},
    {"  TSUBLI1 : ", false}, {"  XL1     : ", false}, {"  DLL     : ", false},
    {"  ZSUBLI  : ", false}, {"  ZSUBLI1 : ", false}, {"  sPeak   : ", false}};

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
constexpr int kSiltExtraPosition = 23;

void value_line(int lu, const Label& label, double value) {
    unit_write_line(
        lu, std::string(label.text)
                .append(label.integer ? int_text(value, 12) : fmt::fixed_field(value, 12, 3)));
}

}  // namespace

void API_Soil1Pri(const CurveRequest& rq, int IREESE, int& IERR) {
    (void)IREESE;  // not printed
    const int lu = rq.LUNIT;
    constexpr std::string_view kSoilNames[] = {"SoftClay", "StifClay", "Sand    ", "Silt    "};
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

    const std::span<const Label> list = rq.KSOIL <= 2   ? std::span<const Label>(kClay)
                                        : rq.KSOIL == 3 ? std::span<const Label>(kSand)
                                                        : std::span<const Label>(kSilt);
    int pos = 0;
    for (const Label& label : list) value_line(lu, label, val(rq.SOILVAL, ++pos));
    if (rq.KSOIL == 4)
        value_line(lu, kSilt[kSiltExtraPosition - 1], val(rq.SOILVAL, kSiltExtraPosition));
}

}  // namespace korvane
