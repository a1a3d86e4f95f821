#include "properties/section_dimensions.h"

#include <algorithm>
#include <cmath>

#include "datastore/model_codes.h"
#include "properties/arbitrary_sections.h"
#include "properties/section_rows.h"

namespace korvane {
namespace {

using section::sp;
using section::word;

}  // namespace

double GEODIM(ConstRealView geo, int itype) {
    switch (itype) {
        case geo::kPipe: {
            const double d = word(geo, 2), d2 = word(geo, 6);
            return d2 > 1.0e-6 ? (d + d2) * 0.5 : d;
        }
        case geo::kIProfile: return std::max({word(geo, 1), word(geo, 3), word(geo, 5)});
        case geo::kBox: return std::max(word(geo, 1), word(geo, 5));
        case geo::kGeneralBeam: return 5.0 * std::sqrt(word(geo, 1) / sp(3.14f));
        case geo::kLSection: return std::max(word(geo, 5), word(geo, 1) + word(geo, 2));
        case geo::kArbitraryOpen: {
            double w = 0.0, h = 0.0;
            ARBBOX(geo, w, h);
            return std::max(w, h);
        }
        case geo::kPipeInPipe: return word(geo, 2);
        default: return kNoGeometryDimension;
    }
}

void PIPEQV(double area, double smom, double& d, double& t) {
    d = -1.0;
    t = -1.0;
    if (area < 1.0e-30 || smom < 1.0e-30) return;
    const double d_2 = (64.0 * smom + 5.092962288825559 * area * area) / (8.0 * area);
    if (!(d_2 >= 1.0e-30)) return;
    d = std::sqrt(d_2);
    const double di_2 = d_2 - 4.0 * area / sp(3.14159f);
    if (!(di_2 >= 1.0e-30)) return;
    t = (d - std::sqrt(di_2)) * 0.5;
}

}  // namespace korvane
