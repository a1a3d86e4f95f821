#include "properties/joint_selection.h"

#include <algorithm>
#include <cmath>

#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/status.h"

namespace korvane {
namespace {

constexpr Word kBeam = 15;

// The nodes of element iel from the pointer list; false when its entries
// lie outside the arrays.
bool element_nodes(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& first,
                   std::int64_t& count) {
    if (iel < 1 || iel + 1 > static_cast<std::int64_t>(mpmnpc.size())) return false;
    first = iw_at(mpmnpc, iel);
    count = iw_at(mpmnpc, iel + 1) - first;
    return first >= 1 && count >= 2 && first + count - 1 <= static_cast<std::int64_t>(mnpc.size());
}

bool has_node(ConstIntArray mnpc, std::int64_t first, std::int64_t count, Word node) {
    for (std::int64_t k = first; k < first + count; ++k) {
        if (iw_at(mnpc, k) == node) return true;
    }
    return false;
}

}  // namespace

int CHKCHB(std::int64_t iel1, std::int64_t iel2, ConstIntArray mnpc, ConstIntArray mpmnpc,
           ConstIntArray meltyp, ConstIntArray melecc, RealView tcoord, RealView ecc,
           std::int64_t nwecc, double limit, int /*lpu*/, int& /*ierr*/) {
    const auto ntyp = static_cast<std::int64_t>(meltyp.size());
    if (iel1 < 1 || iel1 > ntyp || iel2 < 1 || iel2 > ntyp) return 0;
    if (iw_at(meltyp, iel1) != kBeam || iw_at(meltyp, iel2) != kBeam) return 0;

    // Lengths between the eccentric end points; a failure here reports
    // nothing and gives 0.
    double len1 = 0.0, len2 = 0.0;
    int status = 0;
    BEMLEN(iel1, len1, mnpc, mpmnpc, meltyp, melecc, tcoord, ecc, nwecc, 0, status);
    if (status == 0) BEMLEN(iel2, len2, mnpc, mpmnpc, meltyp, melecc, tcoord, ecc, nwecc, 0, status);
    if (status != 0 || !(len1 + len2 > 0.0)) return 0;

    std::int64_t first1 = 0, n1 = 0, first2 = 0, n2 = 0;
    if (!element_nodes(iel1, mnpc, mpmnpc, first1, n1) || !element_nodes(iel2, mnpc, mpmnpc, first2, n2)) {
        return 0;
    }
    const Word far1 = has_node(mnpc, first2, n2, iw_at(mnpc, first1)) ? iw_at(mnpc, first1 + 1)
                                                                       : iw_at(mnpc, first1);
    const Word far2 = has_node(mnpc, first1, n1, iw_at(mnpc, first2)) ? iw_at(mnpc, first2 + 1)
                                                                       : iw_at(mnpc, first2);
    if (far1 == far2) return 0;
    const std::int64_t nnode = tcoord.size() / 3;
    if (far1 < 1 || far1 > nnode || far2 < 1 || far2 > nnode) return 0;

    const double dist = DIST3D(tcoord.from(3 * (far1 - 1) + 1), tcoord.from(3 * (far2 - 1) + 1));
    return dist / (len1 + len2) > limit ? 1 : 0;
}

int ELMDEF(RealView list, std::int64_t id, int lpu, int& ierr) {
    require_elements("ELMDEF", 1, list.size());
    const double n = std::round(list[1]);
    if (n < 0.0) {
        ierr = 0;
        fail(lpu, "ELMDEF", ierr);
        ierr = -1;
        return 0;
    }
    if (!(n > 0.0)) return 0;  // none, or a count that is no number
    const auto count = static_cast<std::int64_t>(std::min(n, static_cast<double>(list.size() - 1)));
    for (std::int64_t k = 1; k <= count; ++k)
        if (std::round(list[k + 1]) == static_cast<double>(id)) return 1;
    return 0;
}

}  // namespace korvane
