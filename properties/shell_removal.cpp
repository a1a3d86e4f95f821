#include "properties/shell_removal.h"

#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {

void RM2DEL(const ShellRemovalArrays& a, int lpu, int& ierr) {
    const std::int64_t nel = a.nel, nnp = a.nnp, mxelnp = a.mxelnp;
    const ConstIntArray mnelnp = a.mnelnp;
    const ConstIntArray melnp = a.melnp;
    const ConstIntArray melex = a.melex;
    const ConstIntArray mnpex = a.mnpex;
    const IntArray nboun = a.nboun;
    const IntArray meltyp = a.meltyp;
    const auto size = [](ConstIntArray v) { return static_cast<std::int64_t>(v.size()); };
    if (nel < 0 || nnp < 0 || mxelnp < 0 || size(meltyp) < nel || size(melex) < nel || size(mnelnp) < nnp ||
        size(mnpex) < nnp || size(nboun) < 6 * nnp || (nnp > 0 && mxelnp > size(melnp) / nnp))
        return fail_set(lpu, "RM2DEL", ierr);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const Word type = iw_at(meltyp, e);
        if (type != elt::kMembrane && type != elt::kQuadShell && type != elt::kTriShell) continue;
        iw_at(meltyp, e) = elt::kRemoved;
        fmt::LineBuilder().text("   Element ").i(iw_at(melex, e), 10).text(" of type ").i(type, 5).text(
            " is removed  ").write(lpu);
    }
    for (std::int64_t n = 1; n <= nnp; ++n) {
        const std::int64_t count = iw_at(mnelnp, n);
        if (count > mxelnp) return fail_set(lpu, "RM2DEL", ierr);
        if (count <= 0) {
            fail_set(lpu, "RM2DEL", ierr);
            unit_write_line(lpu, "");
            fmt::LineBuilder().text("   No elements connected to node: ").i(iw_at(mnpex, n), 10).write(lpu);
            return;
        }
        std::int64_t removed = 0;
        for (std::int64_t s = 1; s <= count; ++s) {
            const std::int64_t e = iw_at(melnp, (n - 1) * mxelnp + s);
            if (e >= 1 && e <= nel && iw_at(meltyp, e) == elt::kRemoved) ++removed;
        }
        if (removed != count) continue;
        fmt::LineBuilder().text("   Node    ").i(iw_at(mnpex, n), 10).text(" is removed  ").write(lpu);
        for (std::int64_t d = 1; d <= 6; ++d) iw_at(nboun, 6 * (n - 1) + d) = 9;
    }
}

}  // namespace korvane
