#include "modelin/element_refs.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/units.h"
#include "modelin/id_lists.h"
#include "modelin/refusal_lines.h"

namespace korvane {
namespace {

void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}

void extint_return(int lpu, std::string_view what, std::string_view number, Word element,
                   Word value) {
    static constexpr fmt::Field kLines[] = {
        fmt::Slash(), fmt::Slash(), fmt::Lit("   Error return from  *EXTINT*         "),
        fmt::Slash(), fmt::A(),     fmt::I(10),
        fmt::Slash(), fmt::A(),     fmt::I(10)};
    refusal_lines(lpu, fmt::Record(kLines).item(what).item(element).item(number).item(value).lines());
}

// The element whose node-list entries hold position k of MNPC (0 if none).
std::int64_t element_of_entry(ConstIntArray mpmnpc, std::int64_t nel, std::int64_t k) {
    if (nel <= 0) return 0;
    const auto first = mpmnpc.begin();
    const auto last = first + nel + 1;
    // The last pointer not beyond k.
    const auto it = std::upper_bound(first, last, static_cast<Word>(std::min<std::int64_t>(k, INT32_MAX)));
    const std::int64_t e = it - first;  // pointer e (1-based) is the last <= k
    if (e < 1 || e > nel || k >= iw_at(mpmnpc, e + 1)) return 0;
    return e;
}

}  // namespace

void ELMREF(const ElementReferences& refs, const ReferencedIds& ids, std::int64_t nwmnpc,
            std::int64_t nel, int lpu, int& ierr, std::int64_t* refused) {
    const ConstIntArray mexmat = ids.mexmat;
    const ConstIntArray mexgeo = ids.mexgeo;
    const ConstIntArray mexecc = ids.mexecc;
    const std::int64_t nma = ids.nma, nge = ids.nge, necc = ids.necc;
    const IntArray melmat = refs.melmat;
    const IntArray melgeo = refs.melgeo;
    const IntArray melecc = refs.melecc;
    const ConstIntArray melex = refs.melex;
    const ConstIntArray mpmnpc = refs.mpmnpc;
    ierr = 0;
    Word work = 0;
    std::int64_t ipos = 0;
    const auto element_id = [&](std::int64_t e) {
        if (refused != nullptr) *refused = e >= 1 && e <= nel ? e : 0;
        return e >= 1 && e <= ssize_of(melex) ? iw_at(melex, e) : 0;
    };

    EXTINT(nel, nma, melmat, mexmat, work, ipos, lpu, ierr);
    if (ierr != 0) {
        extint_return(lpu, "   Incorrect material number for element       : ",
                      "   Material number                             : ", element_id(ipos), work);
        return;
    }
    EXTINT(nel, nge, melgeo, mexgeo, work, ipos, lpu, ierr);
    if (ierr != 0) {
        extint_return(lpu, "   Incorrect geometry number for element       : ",
                      "   Geometry number                             : ", element_id(ipos), work);
        return;
    }
    EXTINT(nwmnpc, necc, melecc, mexecc, work, ipos, lpu, ierr);
    if (ierr != 0) {
        need("ELMREF", nel + 1, ssize_of(mpmnpc));
        extint_return(lpu, "   Incorrect eccentricity number for element   : ",
                      "   Eccentricity number                         : ",
                      element_id(element_of_entry(mpmnpc, nel, ipos)), work);
    }
}

void TRAX2I(std::int64_t nel, std::int64_t nlc, std::int64_t ntrans, IntArray melloc,
            ConstIntArray mexloc, ConstIntArray meltyp, ConstIntArray mextra, int lpu, int& ierr,
            std::int64_t* refused) {
    if (nel <= 0) return;
    need("TRAX2I", nel, ssize_of(melloc));
    need("TRAX2I", nel, ssize_of(meltyp));
    need("TRAX2I", nlc, ssize_of(mexloc));
    need("TRAX2I", ntrans, ssize_of(mextra));
    // The look-ups of each kind, for the choice of a linear search or an index.
    std::int64_t to_trans = 0, to_local = 0;
    const auto node_transformation = [](Word type) {
        return type == elt::kNodeMass || type == elt::kSpringToGround || type == elt::kGroundSpring48 ||
               type == elt::kGroundSpring181;
    };
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(melloc, e) <= 0) continue;
        (node_transformation(iw_at(meltyp, e)) ? to_trans : to_local) += 1;
    }
    constexpr std::int64_t kLinear = 4;
    std::optional<IdPositionIndex> trans_index, local_index;
    if (to_trans > kLinear && ntrans > 0) trans_index.emplace(mextra, ntrans);
    if (to_local > kLinear && nlc > 0) local_index.emplace(mexloc, nlc);

    for (std::int64_t e = 1; e <= nel; ++e) {
        const Word r = iw_at(melloc, e);
        if (r <= 0) continue;
        const Word type = iw_at(meltyp, e);
        const bool trans = node_transformation(type);
        const std::int64_t k = trans ? (trans_index ? trans_index->find(r) : LOCINT(r, mextra, ntrans))
                                     : (local_index ? local_index->find(r) : LOCINT(r, mexloc, nlc));
        if (k == 0) {
            unit_write_line(lpu, " ***     Error in TRAX2I       ***");
            refusal_detail(lpu, trans ? " External Node_Trans not found : " : " External Local Coor not found : ", r);
            refusal_detail(lpu, " Element Type                  : ", type);
            if (refused != nullptr) *refused = e;
            --ierr;
            return;
        }
        iw_at(melloc, e) = static_cast<Word>(k);
    }
}

}  // namespace korvane
