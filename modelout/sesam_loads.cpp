#include "modelout/sesam_loads.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/type_facts.h"
#include "modelout/sesam_card.h"

namespace korvane {
namespace {

using sesam::Card;


// Sum of the squares of v[b+1 .. b+n].
double sum_of_squares(ConstRealView v, std::int64_t b, int n) {
    double s = 0.0;
    for (int k = 1; k <= n; ++k) s += v[b + k] * v[b + k];
    return s;
}

// True when any of v[b+1 .. b+n] is not zero.
bool any_value(ConstRealView v, std::int64_t b, int n) {
    for (int k = 1; k <= n; ++k)
        if (v[b + k] != 0.0) return true;
    return false;
}

// The pressures a BEUSLO card gives at the nodes of element E of LOADS from
// its corner values at SURLOA(B+1 ..): the element's corners in their
// order, a mid-side node (after each corner of a six- or eight-node shell)
// the mean of its two corners.
std::vector<double> node_pressures(const SurfaceLoadTable& loads, std::int64_t e, std::int64_t b) {
    const bool typed = ssize(loads.meltyp) >= e && ssize(loads.mpmnpc) > e;
    const int corners = typed && type_facts(iw_at(loads.meltyp, e)).corners == 3 ? 3 : 4;
    const std::int64_t nodes = typed ? iw_at(loads.mpmnpc, e + 1) - iw_at(loads.mpmnpc, e) : corners;
    std::vector<double> p;
    for (int k = 1; k <= corners; ++k) {
        p.push_back(loads.surloa[b + k]);
        if (nodes == 2 * corners) p.push_back((loads.surloa[b + k] + loads.surloa[b + k % corners + 1]) / 2.0);
    }
    return p;
}

// The file's number of item i: its own without a numbering.
std::int64_t number_of(const sesam::Numbering* numbering, std::int64_t i) {
    return numbering == nullptr ? i : (*numbering)(i);
}

// Adds the counts of two kinds to LOSSES, when given.
void count(WrittenLosses* losses, std::string_view left_out, std::int64_t n_left_out,
           std::string_view small, std::int64_t n_small) {
    if (losses == nullptr) return;
    losses->add(left_out, n_left_out);
    losses->add(small, n_small);
}

// The load arrays of nldcs cases of `rows` rows of width 6 must lie inside
// the array, and MEXLOA must hold the cases.
void require_load_rows(std::string_view routine, ConstRealView loads, ConstIntArray mexloa,
                       std::int64_t rows, std::int64_t nldcs) {
    require_elements(routine, nldcs, ssize(mexloa));
    require_elements(routine, count_product(routine, count_product(routine, 6, rows), nldcs),
                     loads.size());
}

}  // namespace

void SWBNTR(std::int64_t ntrans, ConstRealView rntran, ConstIntArray mextra, int lunit, int lpu,
            int& ierr, WrittenLosses* losses, const std::vector<bool>* named) {
    if (ntrans <= 0) return;
    require_elements("SWBNTR", ntrans, ssize(mextra));
    require_elements("SWBNTR", count_product("SWBNTR", 9, ntrans), rntran.size());
    Card card;
    for (std::int64_t t = 1; t <= ntrans; ++t) {
        const std::int64_t b = 9 * (t - 1);
        const bool is_named = named != nullptr && t <= static_cast<std::int64_t>(named->size()) &&
                              (*named)[static_cast<std::size_t>(t - 1)];
        if (iw_at(mextra, t) <= 0 || (sum_of_squares(rntran, b, 9) < 0.001 && !is_named)) {
            if (losses != nullptr) losses->add(loss::kTransformations, 1);
            continue;
        }
        card.start("BNTRCOS");
        card.id(iw_at(mextra, t));
        for (int k = 1; k <= 9; ++k) card.value(rntran[b + k]);
        if (!card.write(lunit, lpu)) return fail(lpu, "SWBNTR", ierr);
    }
}

void SWBNMA(std::int64_t nnp, ConstRealView tnmass, int lunit, int lpu, int& ierr,
            const sesam::Numbering* nodes, WrittenLosses* losses) {
    if (nnp <= 0) return;
    require_elements("SWBNMA", count_product("SWBNMA", 6, nnp), tnmass.size());
    Card card;
    std::int64_t left_out = 0, small = 0;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const std::int64_t b = 6 * (i - 1);
        const std::int64_t n = number_of(nodes, i);
        if (n == 0) {
            if (any_value(tnmass, b, 6)) ++left_out;
            continue;
        }
        double sum = 0.0;
        for (int k = 1; k <= 6; ++k) sum += tnmass[b + k];
        if (sum <= 1.0e-10) {
            if (any_value(tnmass, b, 6)) ++small;
            continue;
        }
        card.start("BNMASS");
        card.id(n);
        card.id(6);
        for (int k = 1; k <= 6; ++k) card.value(tnmass[b + k]);
        if (!card.write(lunit, lpu)) return fail(lpu, "SWBNMA", ierr);
    }
    count(losses, loss::kNodeMassLeftOut, left_out, loss::kNodeMassSmall, small);
}

namespace {

// The length a BEMASS1 card of element E gives its positions: the beam's
// between its eccentric ends (the reader's divisor), or 1 (the card in
// fractions of the element) for another element, one of no length or
// without the model's places.
class MassCardLengths {
public:
    explicit MassCardLengths(const SesamModel* m) : m_(m) {}

    double operator()(std::int64_t e, int lpu) const {
        const SesamModel* m = m_;
        if (m == nullptr || m->melecc.empty() || e > ssize(m->meltyp) || iw_at(m->meltyp, e) != elt::kBeam) return 1.0;
        double length = 0.0;
        int st = 0;
        BEMLEN(e, length, {.nel = m->nel, .mnpc = m->mnpc, .mpmnpc = m->mpmnpc, .melecc = m->melecc,
                           .tcoord = m->tcoord, .ecc = m->ecc},
               m->meltyp, 9, lpu, st);
        return st == 0 && length > 0.0 && std::isfinite(length) ? length : 1.0;
    }

private:
    const SesamModel* m_;
};

}  // namespace

void SWBEMA(std::int64_t nel, ConstRealView adma, std::int64_t mxadpr, int lunit, int lpu, int& ierr,
            const sesam::Numbering* elements, WrittenLosses* losses, const SesamModel* model) {
    if (nel <= 0 || mxadpr <= 0) return;
    require_elements("SWBEMA", count_product("SWBEMA", mxadpr, nel), adma.size());
    Card card;
    std::int64_t left_out = 0, small = 0;
    MassCardLengths mass_card_length(model);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t b = mxadpr * (e - 1);
        double am[3] = {0.0, 0.0, 0.0};
        for (int k = 1; k <= 3 && k <= mxadpr; ++k) am[k - 1] = adma[b + k];
        const bool any = am[0] != 0.0 || am[1] != 0.0 || am[2] != 0.0;
        const std::int64_t n = number_of(elements, e);
        if (n == 0) {
            if (any) ++left_out;
            continue;
        }
        if (am[0] + am[1] + am[2] <= 1.0e-10) {
            if (any) ++small;
            continue;
        }
        // Two points, at end 1 and end 2, of the same mass per length: the
        // reader integrates between them and divides by the length.
        const double length = mass_card_length(e, lpu);
        card.start("BEMASS1");
        card.zeros(1);
        card.id(n);
        card.zeros(1);
        card.id(2);
        card.value(length);
        card.value(0.0);
        card.value(length);
        for (int point = 0; point < 2; ++point)
            for (double v : am) card.value(v);
        if (!card.write(lunit, lpu)) return fail(lpu, "SWBEMA", ierr);
    }
    count(losses, loss::kAddedMassLeftOut, left_out, loss::kAddedMassSmall, small);
}

void SWBNLO(ConstRealView conloa, ConstIntArray mexloa, std::int64_t nnp, std::int64_t nldcs,
            int lunit, int lpu, int& ierr, const sesam::Numbering* nodes, WrittenLosses* losses) {
    if (nnp <= 0 || nldcs <= 0) return;
    require_load_rows("SWBNLO", conloa, mexloa, nnp, nldcs);
    Card card;
    std::int64_t left_out = 0, small = 0;
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        for (std::int64_t i = 1; i <= nnp; ++i) {
            const std::int64_t b = 6 * nnp * (c - 1) + 6 * (i - 1);
            const std::int64_t n = number_of(nodes, i);
            if (n == 0) {
                if (any_value(conloa, b, 6)) ++left_out;
                continue;
            }
            if (sum_of_squares(conloa, b, 6) < 1.0e-30) {
                if (any_value(conloa, b, 6)) ++small;
                continue;
            }
            card.start("BNLOAD");
            card.id(iw_at(mexloa, c));
            card.id(1);
            card.zeros(2);
            card.id(n);
            card.id(6);
            for (int k = 1; k <= 6; ++k) card.value(conloa[b + k]);
            if (!card.write(lunit, lpu)) return fail(lpu, "SWBNLO", ierr);
        }
    }
    count(losses, loss::kNodeLoadLeftOut, left_out, loss::kNodeLoadSmall, small);
}

void SWBELO(ConstRealView disloa, ConstIntArray mexloa, std::int64_t nel, std::int64_t nldcs,
            int lunit, int lpu, int& ierr, const sesam::Numbering* elements,
            WrittenLosses* losses) {
    if (nel <= 0 || nldcs <= 0) return;
    require_load_rows("SWBELO", disloa, mexloa, nel, nldcs);
    Card card;
    std::int64_t left_out = 0, small = 0;
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        for (std::int64_t e = 1; e <= nel; ++e) {
            const std::int64_t b = 6 * nel * (c - 1) + 6 * (e - 1);
            const std::int64_t n = number_of(elements, e);
            if (n == 0) {
                if (any_value(disloa, b, 6)) ++left_out;
                continue;
            }
            if (sum_of_squares(disloa, b, 6) < 1.0e-30) {
                if (any_value(disloa, b, 6)) ++small;
                continue;
            }
            card.start("BELOAD1");
            card.id(iw_at(mexloa, c));
            card.zeros(3);
            card.id(n);
            card.zeros(2);
            card.id(6);
            card.zeros(1);
            for (int k = 1; k <= 6; ++k) card.value(disloa[b + k]);
            if (!card.write(lunit, lpu)) return fail(lpu, "SWBELO", ierr);
        }
    }
    count(losses, loss::kLineLoadLeftOut, left_out, loss::kLineLoadSmall, small);
}

void SWBEUS(const SurfaceLoadTable& loads, int lunit, int lpu, int& ierr, const sesam::Numbering* elements,
            WrittenLosses* losses) {
    const ConstRealView surloa = loads.surloa;
    const ConstIntArray mlotyp = loads.mlotyp;
    const ConstIntArray mexloa = loads.mexloa;
    const std::int64_t nel = loads.nel, nldcs = loads.nldcs;
    if (nel <= 0 || nldcs <= 0) return;
    require_load_rows("SWBEUS", surloa, mexloa, nel, nldcs);
    require_elements("SWBEUS", count_product("SWBEUS", nel, nldcs), ssize(mlotyp));
    Card card;
    bool warned = false;
    std::int64_t left_out = 0, small = 0, all_vectors = 0;
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        std::int64_t vectors = 0;
        for (std::int64_t e = 1; e <= nel; ++e) {
            const std::int64_t b = 6 * nel * (c - 1) + 6 * (e - 1);
            const std::int64_t n = number_of(elements, e);
            if (n == 0) {
                if (any_value(surloa, b, 4)) ++left_out;
                continue;
            }
            const Word kind = iw_at(mlotyp, nel * (c - 1) + e);
            const std::vector<double> p = kind == 0 ? std::vector<double>{} : node_pressures(loads, e, b);
            const int corners = kind == 0 || p.size() % 3 == 0 ? 3 : 4;
            const int weighed = kind == 0 ? 4 : corners;  // a load vector: its first three, and a word more
            if (sum_of_squares(surloa, b, weighed) < 1.0e-10) {
                if (any_value(surloa, b, weighed)) ++small;
                continue;
            }
            if (kind == 0) {
                ++vectors;  // a load vector: no corner pressures to write
                continue;
            }
            card.start("BEUSLO");
            card.id(iw_at(mexloa, c));
            card.id(-1);
            card.zeros(2);
            card.id(n);
            card.id(static_cast<std::int64_t>(p.size()));
            card.zeros(2);
            for (const double v : p) card.value(v);
            if (!card.write(lunit, lpu)) return fail(lpu, "SWBEUS", ierr);
        }
        if (vectors > 0) {
            if (!warned) unit_write_line(lpu, " *** Warning from routine SWBEUS ***");
            warned = true;
            fmt::LineBuilder()
                .text("   Surface loads given as load vectors left out, load case")
                .i(iw_at(mexloa, c), 10)
                .text(", elements:")
                .i(vectors, 10)
                .write(lpu);
        }
        all_vectors += vectors;
    }
    count(losses, loss::kSurfaceLoadLeftOut, left_out, loss::kSurfaceLoadSmall, small);
    if (losses != nullptr) losses->add(loss::kSurfaceLoadVector, all_vectors);
}

void SWBGRA(ConstRealView volmlo, ConstIntArray mexloa, std::int64_t nldcs, int lunit, int lpu,
            int& ierr, WrittenLosses* losses) {
    if (nldcs <= 0) return;
    require_elements("SWBGRA", nldcs, ssize(mexloa));
    require_elements("SWBGRA", count_product("SWBGRA", 3, nldcs), volmlo.size());
    Card card;
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        const std::int64_t b = 3 * (c - 1);
        const double size = std::fabs(volmlo[b + 1]) + std::fabs(volmlo[b + 2]) + std::fabs(volmlo[b + 3]);
        if (size < 1.0e-20) {
            if (losses != nullptr && size > 0.0) losses->add(loss::kGravitySmall, 1);
            continue;
        }
        card.start("BGRAV");
        card.id(iw_at(mexloa, c));
        card.zeros(3);
        for (int k = 1; k <= 3; ++k) card.value(volmlo[b + k]);
        card.zeros(1);
        if (!card.write(lunit, lpu)) return fail(lpu, "SWBGRA", ierr);
    }
}

void SWBNDI(const PrescribedMotions& motions, ConstIntArray mexloa, std::int64_t nldcs, int lunit, int lpu,
            int& ierr, const sesam::Numbering* nodes, WrittenLosses* losses) {
    if (nldcs <= 0 || motions.empty()) return;
    require_elements("SWBNDI", nldcs, ssize(mexloa));
    Card card;
    std::int64_t left_out = 0;
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        for (const PrescribedNode& p : motions.of_case(c)) {
            const std::int64_t n = number_of(nodes, p.node);
            if (n == 0) {
                ++left_out;
                continue;
            }
            card.start("BNDISPL");
            card.id(iw_at(mexloa, c));
            card.id(p.kind);
            card.zeros(2);
            card.id(n);
            card.id(6);
            for (const double v : p.value) card.value(v);
            if (!card.write(lunit, lpu)) return fail(lpu, "SWBNDI", ierr);
        }
    }
    if (losses != nullptr) losses->add(loss::kPrescribedLeftOut, left_out);
}

}  // namespace korvane
