#include "modelin/qor_blade_elements.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "records/stored_record.h"

namespace korvane {

void QORBLD(const RecordStoreView& rs, std::int64_t nel, const ConstElementArrays& elements,
            const GeometryArrays& geometries, int lpu, int& ierr) {
    const ConstIntArray melex = elements.melex;
    const ConstIntArray meltyp = elements.meltyp;
    const ConstIntArray melgeo = elements.melgeo;
    std::int64_t nge = geometries.nge;
    const std::int64_t mxgepr = geometries.mxgepr;
    const ConstIntArray mgetyp = geometries.mgetyp;
    const RealView tcrgeo = geometries.tcrgeo;
    constexpr std::string_view kRoutine = "QORBLD";
    constexpr std::string_view kName = "BLADELEM";
    nel = std::max<std::int64_t>(nel, 0);
    nge = std::max<std::int64_t>(nge, 0);
    for (ConstIntArray a : {melex, meltyp, melgeo}) require_elements(kRoutine, nel, ssize_of(a));
    require_elements(kRoutine, nge, ssize_of(mgetyp));
    std::optional<IdPositionIndex> index;
    walk_refusing(RecordId(kName), rs, lpu, ierr, [&](const StoredRecord& r) {
        if (r.n() < 8) {
            refuse(kRoutine, kName, "   Too few parameters given      : ", r.n(), lpu, ierr);
            return false;
        }
        if (!index) index.emplace(melex, nel);
        const std::int64_t id = r.i64(1);
        const std::int64_t e = id >= 1 && id <= INT32_MAX ? index->find(static_cast<Word>(id)) : 0;
        if (e == 0) {
            refuse(kRoutine, kName, "   Nonexisiting element              : ", id, lpu, ierr);
            return false;
        }
        const std::int64_t g = iw_at(melgeo, e);
        const bool wing = iw_at(meltyp, e) == elt::kBeam && g >= 1 && g <= nge && iw_at(mgetyp, g) == geo::kWing;
        if (!wing || mxgepr < kBladeRowWords || g * mxgepr > tcrgeo.size()) {
            refuse(kRoutine, kName, "   Element is no beam on a WINGPROF  : ", id, lpu, ierr);
            return false;
        }
        const std::int64_t w0 = (g - 1) * mxgepr;  // word k of the row is tcrgeo[w0 + k]
        const double layout = tcrgeo[w0 + 1];
        if (layout != static_cast<double>(kBladeLayout)) {
            // The shaped kind as the WINGPROF record gives it: the ten
            // properties from word 12 on, words 10 and 11 the reference.
            if (tcrgeo[w0 + 2] != 2.0 || layout != 12.0) {
                refuse(kRoutine, kName, "   Element is no beam on a WINGPROF  : ", id, lpu, ierr);
                return false;
            }
            std::array<double, 10> props{};
            for (int k = 0; k < 10; ++k) props[static_cast<std::size_t>(k)] = tcrgeo[w0 + 12 + k];
            for (std::int64_t k = 10; k <= 16; ++k) tcrgeo.set(w0 + k, 0.0);
            for (int k = 0; k < 10; ++k) tcrgeo.set(w0 + kBladeLayout + k, props[static_cast<std::size_t>(k)]);
            tcrgeo.set(w0 + 1, static_cast<double>(kBladeLayout));
        } else {
            // A geometry that an earlier record gave its data keeps them.
            const std::int64_t words[] = {13, 10, 11, 12, 14, 15, 16};
            bool same = true;
            for (std::int64_t v = 2; v <= 8; ++v) same = same && tcrgeo[w0 + words[v - 2]] == r.v(v);
            if (same) return true;
            if (tcrgeo[w0 + 13] != 0.0) {
                refuse(kRoutine, kName, "   Other blade data for the geometry : ", id, lpu, ierr);
                return false;
            }
        }
        tcrgeo.set(w0 + 13, r.v(2));
        tcrgeo.set(w0 + 10, r.v(3));
        tcrgeo.set(w0 + 11, r.v(4));
        tcrgeo.set(w0 + 12, r.v(5));
        tcrgeo.set(w0 + 14, r.v(6));
        tcrgeo.set(w0 + 15, r.v(7));
        tcrgeo.set(w0 + 16, r.v(8));
        return true;
    });
}

}  // namespace korvane
