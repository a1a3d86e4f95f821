#include "modelout/qor_nodes.h"

#include <algorithm>
#include <cmath>

#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/units.h"
#include "modelout/qor_fields.h"

namespace korvane {
namespace {

// Ranks the n ids into order (positive ids only: a negative id fails the
// rank request). False after the failure lines of routine.
bool rank_ids(std::int64_t n, ConstIntArray ids, IntArray order, int lunit,
              std::string_view routine, int& ierr) {
    if (n <= 0) return true;
    int st = 0;
    IDORDR(n, 0, ids, order, lunit, st);
    if (st == 0) return true;
    fail_set(lunit, routine, ierr);
    return false;
}

// The code a NODE record carries for the boundary code C of the model: 2
// (prescribed) as 1, 3, 4 and 5 as 0; 0, 1 and 9 (removed) as they are.
Word structure_file_code(Word c) {
    switch (c) {
        case 2: return 1;
        case 3: case 4: case 5: return 0;
        default: return c;
    }
}

}  // namespace

bool written_removed(ConstIntArray nboun, std::int64_t node) {
    if (node < 1 || 6 * node > ssize(nboun)) return false;
    Word sum = 0;
    for (int j = 1; j <= 6; ++j) sum += structure_file_code(iw_at(nboun, 6 * (node - 1) + j));
    return sum == 54;
}

void KWRNOD(std::int64_t nnp, ConstIntArray mnpex, RealView tcoord, ConstIntArray nboun,
            IntArray order, int lunit, int& ierr, WrittenLosses* losses, const std::vector<bool>* carried) {
    nnp = std::max<std::int64_t>(nnp, 0);
    require_elements("KWRNOD", nnp, ssize(mnpex));
    require_elements("KWRNOD", 3 * nnp, tcoord.size());
    require_elements("KWRNOD", 6 * nnp, ssize(nboun));
    require_elements("KWRNOD", nnp, ssize(order));

    double big = 0.0;
    for (std::int64_t k = 1; k <= 3 * nnp; ++k) big = std::max(big, std::fabs(tcoord[k]));
    const int d = big < 1.0e7 ? 5 : (big < 1.0e8 ? 4 : 3);

    if (!rank_ids(nnp, mnpex, order, lunit, "KWRNOD", ierr)) return;
    qor::heading(lunit,
                 "'            Node ID            X              Y              Z    Boundary code");
    qor::Rec r;
    r.batch(lunit);
    std::int64_t prescribed = 0, code3 = 0, retained = 0;
    for (std::int64_t rank = 1; rank <= nnp; ++rank) {
        const std::int64_t node = iw_at(order, rank);
        if (node < 1 || node > nnp) {
            r.flush();
            return fail_set(lunit, "KWRNOD", ierr);
        }
        int codes[6];
        int sum = 0;
        bool seen[6] = {};
        for (int j = 0; j < 6; ++j) {
            Word c = iw_at(nboun, 6 * (node - 1) + j + 1);
            const bool motion = c == 2 && carried != nullptr &&
                                (*carried)[static_cast<std::size_t>(6 * (node - 1) + j)];
            if (c >= 2 && c <= 4 && !motion) seen[c] = true;
            c = structure_file_code(c);
            codes[j] = c;
            sum += c;
        }
        if (sum == 54) continue;
        prescribed += seen[2];
        code3 += seen[3];
        retained += seen[4];
        const std::int64_t id = iw_at(mnpex, node);
        r.clear();
        r.text(" NODE     ").i(id, 10);
        for (int j = 1; j <= 3; ++j) r.f(tcoord[3 * (node - 1) + j], 15, d);
        if (sum != 0) {
            r.x(2);
            for (int c : codes) r.i(c, 2);
        }
        if (!qor::put(r, lunit, "NODE", id, "KWRNOD", ierr)) return;
    }
    r.flush();
    if (losses != nullptr) {
        losses->add(loss::kCode2, prescribed);
        losses->add(loss::kCode3, code3);
        losses->add(loss::kCode4, retained);
    }
}

void KWRECC(std::int64_t necc, ConstIntArray mexecc, RealView ecc, std::int64_t nstride,
            IntArray order, int lunit, int& ierr, WrittenLosses* losses) {
    necc = std::max<std::int64_t>(necc, 0);
    nstride = std::max<std::int64_t>(nstride, 3);
    require_elements("KWRECC", necc, ssize(mexecc));
    if (necc > 0) require_elements("KWRECC", (necc - 1) * nstride + 3, ecc.size());
    require_elements("KWRECC", necc, ssize(order));

    if (!rank_ids(necc, mexecc, order, lunit, "KWRECC", ierr)) return;
    qor::heading(lunit, "'            Ecc-ID             Ex             Ey             Ez");
    qor::Rec r;
    for (std::int64_t rank = 1; rank <= necc; ++rank) {
        const std::int64_t n = iw_at(order, rank);
        if (n < 1 || n > necc) return fail_set(lunit, "KWRECC", ierr);
        const std::int64_t b = (n - 1) * nstride;
        const double ex = ecc[b + 1], ey = ecc[b + 2], ez = ecc[b + 3];
        if (!(std::fabs(ex) + std::fabs(ey) + std::fabs(ez) > 1.0e-10)) continue;
        const std::int64_t id = iw_at(mexecc, n);
        r.clear();
        const int d = qor::finer_keeps({{ex, 15}, {ey, 15}, {ez, 15}}, 3, 5) ? 5 : 3;
        if (qor::rounds({ex, ey, ez}, d) && losses != nullptr) losses->add(loss::kEccentricitiesRounded, 1);
        r.text(" ECCENT   ").i(id, 10).f(ex, 15, d).f(ey, 15, d).f(ez, 15, d);
        if (!qor::put(r, lunit, "ECCENT", id, "KWRECC", ierr)) return;
    }
}

void KWRTRA(std::int64_t nlc, ConstIntArray mexloc, RealView zloc, std::int64_t ntrans,
            ConstIntArray mextra, RealView rntran, IntArray order, int lunit, int& ierr) {
    nlc = std::max<std::int64_t>(nlc, 0);
    ntrans = std::max<std::int64_t>(ntrans, 0);
    require_elements("KWRTRA", nlc, ssize(mexloc));
    require_elements("KWRTRA", 3 * nlc, zloc.size());
    require_elements("KWRTRA", nlc, ssize(order));
    require_elements("KWRTRA", ntrans, ssize(mextra));
    require_elements("KWRTRA", 9 * ntrans, rntran.size());

    if (!rank_ids(nlc, mexloc, order, lunit, "KWRTRA", ierr)) return;
    qor::heading(lunit, "'            Loc-Coo           dx             dy             dz ");
    qor::Rec r;
    for (std::int64_t rank = 1; rank <= nlc; ++rank) {
        const std::int64_t n = iw_at(order, rank);
        if (n < 1 || n > nlc) return fail_set(lunit, "KWRTRA", ierr);
        const std::int64_t id = iw_at(mexloc, n);
        r.clear();
        r.text(" UNITVEC  ").i(id, 10);
        for (int j = 1; j <= 3; ++j) r.f(zloc[3 * (n - 1) + j], 15, 5);
        if (!qor::put(r, lunit, "UNITVEC", id, "KWRTRA", ierr)) return;
    }
    if (ntrans == 0) return;
    qor::heading(lunit, "'           Node_Trans                 Matrix  ");
    for (std::int64_t t = 1; t <= ntrans; ++t) {
        const std::int64_t id = iw_at(mextra, t);
        const std::int64_t b = 9 * (t - 1);
        r.clear();
        r.text(" NODTRANS ").i(id, 10);
        for (int row = 1; row <= 3; ++row) {
            if (row > 1) r.next().x(20);
            for (int col = 0; col < 3; ++col) r.f(rntran[b + row + 3 * col], 15, 3);
        }
        if (!qor::put(r, lunit, "NODTRANS", id, "KWRTRA", ierr)) return;
    }
}

}  // namespace korvane
