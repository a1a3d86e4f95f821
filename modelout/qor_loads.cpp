#include "modelout/qor_loads.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "modelout/qor_elements.h"
#include "modelout/qor_fields.h"

namespace korvane {
namespace {

std::int64_t negatives(ConstIntArray ids, std::int64_t n) {
    std::int64_t k = 0;
    for (std::int64_t i = 1; i <= n; ++i) k += iw_at(ids, i) < 0 ? 1 : 0;
    return k;
}

// Ranks ids(1..n) into ranks(1..n), negative ids after the positive ones.
bool rank_all(std::int64_t n, ConstIntArray ids, IntArray ranks, int lunit,
              std::string_view routine, int& ierr) {
    if (n <= 0) return true;
    int st = 0;
    IDORDR(n, negatives(ids, n), ids, ranks, lunit, st);
    if (st == 0) return true;
    fail_set(lunit, routine, ierr);
    return false;
}

// Calls f(c) for the load cases in ascending order of their numbers; a rank
// that no case takes is reported by two comment lines.
template <class F>
bool for_each_case(std::int64_t nldcs, ConstIntArray mexloa, const IdRankIndex& cases,
                   int lunit, F&& f) {
    for (std::int64_t k = 1; k <= nldcs; ++k) {
        const std::int64_t c = cases.item(k);
        if (c < 1 || c > nldcs) {
            static constexpr fmt::Field kSkip[] = {fmt::Lit("# Illegal Load case no:"), fmt::I(6),
                                                   fmt::Slash(), fmt::Lit("# Skipping case no    :"),
                                                   fmt::I(6)};
            fmt::Record(kSkip).item(c).item(k).write(lunit);
            continue;
        }
        if (!f(c, static_cast<std::int64_t>(iw_at(mexloa, c)))) return false;
    }
    return true;
}

// Whether v[from..from+n) are all zeros (of either sign): their sum of
// magnitudes is then 0, so a block that compares that sum with a positive
// limit skips them without adding them up.
bool all_zero(ConstRealView v, std::int64_t from, int n) {
    std::uint64_t bits = 0;
    for (int k = 0; k < n; ++k) bits |= std::bit_cast<std::uint64_t>(v[from + k]);
    return (bits << 1) == 0;
}

double abs_sum(ConstRealView v, std::int64_t from, int n) {
    double s = 0.0;
    for (int k = 0; k < n; ++k) s += std::fabs(v[from + k]);
    return s;
}

// The node-load block of LOADS (counts not negative).
bool node_loads(const ModelLoads& loads, const IdRankIndex& cases, IntArray ranks, int lunit, int& ierr) {
    const std::int64_t nnp = loads.nnp, nldcs = loads.nldcs;
    const ConstIntArray mnpex = loads.mnpex;
    const ConstIntArray mexloa = loads.mexloa;
    const ConstRealView conloa = loads.conloa;
    if (!rank_all(nnp, mnpex, ranks, lunit, "KWRNLO", ierr)) return false;
    qor::heading(lunit, "'            Load Case  Node ID        L O A D   I N T E N S I T Y ");
    qor::Rec r;
    r.batch(lunit);
    const UntouchedReals never_written(conloa);  // rows there are zeros: no reading needed
    return for_each_case(nldcs, mexloa, cases, lunit, [&](std::int64_t c, std::int64_t lc) {
        for (std::int64_t rank = 1; rank <= nnp; ++rank) {
            const std::int64_t node = iw_at(ranks, rank);
            if (node < 1 || node > nnp) {
                r.flush();
                fail_set(lunit, "KWRNLO", ierr);
                return false;
            }
            const std::int64_t b = 6 * ((c - 1) * nnp + node - 1);
            if (never_written.untouched(b + 1, 6) || all_zero(conloa, b + 1, 6) ||
                !(abs_sum(conloa, b + 1, 6) >= qor::kSingle1em20))
                continue;
            const std::int64_t id = iw_at(mnpex, node);
            r.clear();
            r.text(" NODELOAD ").i(lc, 10).i(id, 10);
            for (int j = 1; j <= 3; ++j) r.e(conloa[b + j], 15, 5);
            if (abs_sum(conloa, b + 4, 3) > 1.0e-20) {
                r.next().x(30);
                for (int j = 4; j <= 6; ++j) r.e(conloa[b + j], 15, 5);
            }
            if (!qor::put(r, lunit, "NODELOAD", id, "KWRNLO", ierr)) return false;
        }
        r.flush();
        return true;
    });
}

// For each element (1-based), its ordinal among the eight-node shells the
// element writer splits (1 for the first in storage order, ...), 0 for the
// others; empty when nothing is split.
std::vector<std::int64_t> split_ordinals(std::int64_t nel, ConstIntArray meltyp, QuadSplit split) {
    std::vector<std::int64_t> order;
    if (split.is82q4 != 1) return order;
    order.assign(static_cast<std::size_t>(nel) + 1, 0);
    std::int64_t k = 0;
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(meltyp, e) == elt::kQuad8Shell) order[static_cast<std::size_t>(e)] = ++k;
    if (k == 0) order.clear();
    return order;
}

// The number of elements considered for beam and surface loads: those
// before the first element with id 0.
std::int64_t considered(std::int64_t nel, ConstIntArray melex) {
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(melex, e) == 0) return e - 1;
    return nel;
}

// The beam-load block of LOADS (counts not negative).
bool beam_loads(const ModelLoads& loads, const IdRankIndex& cases, IntArray ranks, int lunit, int& ierr) {
    const std::int64_t nel = loads.nel, nldcs = loads.nldcs;
    const ConstIntArray melex = loads.melex;
    const ConstIntArray mexloa = loads.mexloa;
    const ConstIntArray meltyp = loads.meltyp;
    const ConstRealView disloa = loads.disloa;
    const std::int64_t n = considered(nel, melex);
    if (!rank_all(n, melex, ranks, lunit, "KWRBLO", ierr)) return false;
    qor::heading(lunit, "'            Load Case  Elem ID        L O A D   I N T E N S I T Y ");
    qor::Rec r;
    r.batch(lunit);
    const UntouchedReals never_written(disloa);  // rows there are zeros: no reading needed
    return for_each_case(nldcs, mexloa, cases, lunit, [&](std::int64_t c, std::int64_t lc) {
        for (std::int64_t rank = 1; rank <= n; ++rank) {
            const std::int64_t e = iw_at(ranks, rank);
            if (e < 1 || e > n) {
                r.flush();
                fail_set(lunit, "KWRBLO", ierr);
                return false;
            }
            if (!written_as_beam(iw_at(meltyp, e))) continue;
            const std::int64_t b = 6 * ((c - 1) * nel + e - 1);
            if (never_written.untouched(b + 1, 6) || all_zero(disloa, b + 1, 6) ||
                !(abs_sum(disloa, b + 1, 6) >= qor::kSingle1em20))
                continue;
            bool uniform = true;
            for (int j = 1; j <= 3; ++j)
                uniform = uniform && RELEQ(disloa[b + j], disloa[b + j + 3], qor::kSingle1em3) == 1;
            const std::int64_t id = iw_at(melex, e);
            r.clear();
            r.text(" BEAMLOAD ").i(lc, 10).i(id, 10);
            for (int j = 1; j <= 3; ++j) r.e(disloa[b + j], 15, 5);
            if (!uniform) {
                r.next().x(30);
                for (int j = 4; j <= 6; ++j) r.e(disloa[b + j], 15, 5);
            }
            if (!qor::put(r, lunit, "BEAMLOAD", id, "KWRBLO", ierr)) return false;
        }
        r.flush();
        return true;
    });
}

// The line and surface loads, one a case, on elements the file does not
// hold (element_record_read false), which the load records leave out.
std::int64_t loads_not_held(const ModelLoads& l) {
    std::int64_t n = 0;
    for (std::int64_t e = 1; e <= l.nel; ++e) {
        if (element_record_read(iw_at(l.meltyp, e))) continue;
        for (std::int64_t c = 1; c <= l.nldcs; ++c) {
            const std::int64_t b = 6 * ((c - 1) * l.nel + e - 1);
            if (abs_sum(l.disloa, b + 1, 6) > 0.0 || abs_sum(l.surloa, b + 1, 4) > 0.0) ++n;
        }
    }
    return n;
}

void check_sizes(std::string_view routine, std::int64_t nitems, std::int64_t nldcs,
                 std::int64_t width, std::int64_t have) {
    require_elements(routine, count_product(routine, count_product(routine, nitems, nldcs), width),
                     have);
}

}  // namespace

namespace {

// Two masses a node's one-value form may join: equal within 1.0E-9 of
// their size, or written alike in E15.5 (5 and 5.00000001 are both
// 5.00000E+00; the three-value form would read back as the one-value form).
bool same_printed_mass(double a, double b) {
    if (RELEQ(a, b, 1.0e-9) == 1) return true;
    char ta[15], tb[15];
    bool over_a = false, over_b = false;
    fmt::put_exp(ta, a, 15, 5, 1, 'E', &over_a);
    fmt::put_exp(tb, b, 15, 5, 1, 'E', &over_b);
    return !over_a && !over_b && std::string_view(ta, 15) == std::string_view(tb, 15);
}

// Whether the E15.5 field of a mass record writes V as a value other than
// 0: it holds every magnitude from 1.0E-99 on (smaller ones it writes as
// 0.0, having no three-digit exponent).
bool field_holds(double v) { return std::fabs(v) >= 1.0e-99; }

// Whether one of the N values of V from FIRST on is one the field holds.
bool any_held(ConstRealView v, std::int64_t first, std::int64_t n) {
    for (std::int64_t k = first; k < first + n; ++k)
        if (field_holds(v[k])) return true;
    return false;
}

}  // namespace

std::size_t pressure_corners(Word type) { return type_facts(type).corners == 3 ? 3 : 4; }

SurfaceRecord surface_record_of(Word kind, Word type, const std::array<double, 4>& v) {
    if (kind == 0) return SurfaceRecord::ShellLoad;
    if (kind != 1 && kind != 2) return SurfaceRecord::None;
    // SHELPRES gives its pressure to three- and four-node shells alone; the
    // file holds a six-node triangle as a three-node shell of six nodes and
    // an eight-node shell on its corners or as four four-node shells.
    const bool shelpres_takes = type_facts(type).flat_shell || type == elt::kTri6Shell || type == elt::kQuad8Shell;
    if (!shelpres_takes) return SurfaceRecord::CornerPressures;
    // Corners that differ only below the written digits print alike, as
    // their reading back writes them. A triangle has three.
    std::array<char, 12> first{}, other{};
    bool over = false;
    fmt::put_exp(first.data(), v[0], 12, 4, 1, 'E', &over);
    for (std::size_t j = 1; j < pressure_corners(type) && !over; ++j) {
        fmt::put_exp(other.data(), v[j], 12, 4, 1, 'E', &over);
        if (other != first) return SurfaceRecord::CornerPressures;
    }
    return over ? SurfaceRecord::CornerPressures : SurfaceRecord::ConstantPressure;
}

void KWRMAS(const WrittenMasses& masses, IntArray ranks, int lunit, int& ierr, WrittenLosses* losses) {
    const std::int64_t nnp = std::max<std::int64_t>(masses.nnp, 0);
    const std::int64_t nel = std::max<std::int64_t>(masses.nel, 0);
    const std::int64_t mxadpr = std::max<std::int64_t>(masses.mxadpr, 0);
    const ConstIntArray mnpex = masses.mnpex;
    const ConstIntArray melex = masses.melex;
    const ConstIntArray nboun = masses.nboun;
    const ConstRealView tnmass = masses.tnmass;
    const ConstRealView adma = masses.adma;
    const ConstRealView x_elmass = masses.x_elmass;
    require_elements("KWRMAS", nnp, ssize(mnpex));
    require_elements("KWRMAS", nel, ssize(melex));
    require_elements("KWRMAS", 6 * nnp, tnmass.size());
    require_elements("KWRMAS", count_product("KWRMAS", nel, mxadpr), adma.size());
    require_elements("KWRMAS", nel, x_elmass.size());
    require_elements("KWRMAS", nnp + nel, ssize(ranks));
    if (!nboun.empty()) require_elements("KWRMAS", 6 * nnp, ssize(nboun));
    const auto removed = [&](std::int64_t node) {
        if (nboun.empty()) return false;
        for (int d = 1; d <= 6; ++d)
            if (iw_at(nboun, 6 * (node - 1) + d) != 9) return false;
        return true;
    };
    std::int64_t on_removed = 0;

    const IntArray node_ranks = ranks.first(static_cast<std::size_t>(nnp));
    const IntArray elem_ranks = ranks.subspan(static_cast<std::size_t>(nnp));
    qor::Rec r;

    // Node masses.
    const UntouchedReals never_written(tnmass);  // rows there are zeros: no reading needed
    if (!rank_all(nnp, mnpex, node_ranks, lunit, "KWRMAS", ierr)) return;
    bool first = true;
    for (std::int64_t rank = 1; rank <= nnp; ++rank) {
        const std::int64_t node = iw_at(node_ranks, rank);
        if (node < 1 || node > nnp) return fail_set(lunit, "KWRMAS", ierr);
        const std::int64_t b = 6 * (node - 1);
        if (never_written.untouched(b + 1, 6) || all_zero(tnmass, b + 1, 6)) continue;  // a sum of 0: no mass
        // Every node that holds a mass is written, however small at the
        // model's scale, so long as the field holds it: a signed sum would
        // drop a mass of 5 beside an inertia of -1000, or +1 in x beside -1
        // in y, and a threshold a mass of 1.0E-11.
        if (!any_held(tnmass, b + 1, 6)) continue;
        if (removed(node)) {
            ++on_removed;
            continue;
        }
        const double m1 = tnmass[b + 1];
        const bool one = same_printed_mass(tnmass[b + 2], m1) && same_printed_mass(tnmass[b + 3], m1) &&
                         !any_held(tnmass, b + 4, 3);
        const std::int64_t id = iw_at(mnpex, node);
        r.clear();
        r.text(" NODEMASS ").i(id, 10).x(10);
        if (one) {
            r.e(m1, 15, 5);
        } else {
            for (int j = 1; j <= 3; ++j) r.e(tnmass[b + j], 15, 5);
            r.next().x(30);
            for (int j = 4; j <= 6; ++j) r.e(tnmass[b + j], 15, 5);
        }
        if (first && r.fault() == qor::Fault::None)
            qor::heading(lunit, "'            Node ID                             M A S S                ");
        first = false;
        if (!qor::put(r, lunit, "NODEMASS", id, "KWRMAS", ierr)) return;
    }
    if (losses != nullptr) losses->add(loss::kRemovedNodeMass, on_removed);

    // Added masses of elements, then extra element masses, both by element id.
    if (!rank_all(nel, melex, elem_ranks, lunit, "KWRMAS", ierr)) return;
    const ConstIntArray meltyp = masses.meltyp;
    if (!meltyp.empty()) require_elements("KWRMAS", nel, ssize(meltyp));
    std::int64_t not_held = 0;  // masses of elements the file does not hold
    const auto held = [&](std::int64_t e) {
        if (element_record_read(meltyp, e)) return true;
        ++not_held;
        return false;
    };
    const auto added = [&](std::int64_t e, int k) {
        return k <= mxadpr ? adma[(e - 1) * mxadpr + k] : 0.0;
    };
    const UntouchedReals adma_never_written(adma);  // rows there are zeros: no reading needed
    first = true;
    for (std::int64_t rank = 1; rank <= nel; ++rank) {
        const std::int64_t e = iw_at(elem_ranks, rank);
        if (e < 1 || e > nel) return fail_set(lunit, "KWRMAS", ierr);
        if (mxadpr >= 1 && adma_never_written.untouched((e - 1) * mxadpr + 1, std::min<std::int64_t>(mxadpr, 3)))
            continue;  // a sum of 0
        if (!(field_holds(added(e, 1)) || field_holds(added(e, 2)) || field_holds(added(e, 3))) || !held(e)) continue;
        const std::int64_t id = iw_at(melex, e);
        r.clear();
        r.text(" AddmBeam ");
        for (int k = 1; k <= 3; ++k) r.e(added(e, k), 15, 5);
        r.i(id, 10);
        if (first && r.fault() == qor::Fault::None)
            qor::heading(lunit,
                         "'             Add Mass_X     Add Mass_Y     Add Mass_Z      Elem_ID    ");
        first = false;
        if (!qor::put(r, lunit, "AddmBeam", id, "KWRMAS", ierr)) return;
    }
    const UntouchedReals extra_never_written(x_elmass);
    first = true;
    for (std::int64_t rank = 1; rank <= nel; ++rank) {
        const std::int64_t e = iw_at(elem_ranks, rank);
        if (extra_never_written.untouched(e, 1) || !field_holds(x_elmass[e]) || !held(e)) continue;
        const std::int64_t id = iw_at(melex, e);
        r.clear();
        r.text(" X_ElMass ").e(x_elmass[e], 15, 5).text("       Elem  ").i(id, 10);
        if (first && r.fault() == qor::Fault::None)
            qor::heading(lunit, "'              XtraMass        ListTyp    Elem_ID    ");
        first = false;
        if (!qor::put(r, lunit, "X_ElMass", id, "KWRMAS", ierr)) return;
    }
    if (losses != nullptr) losses->add(loss::kUnwrittenAttributes, not_held);
}

void KWRNLO(std::int64_t nnp, std::int64_t nldcs, ConstIntArray mnpex, ConstIntArray mexloa,
            ConstRealView conloa, IntArray ranks, int lunit, int& ierr) {
    nnp = std::max<std::int64_t>(nnp, 0);
    nldcs = std::max<std::int64_t>(nldcs, 0);
    require_elements("KWRNLO", nnp, ssize(mnpex));
    require_elements("KWRNLO", nnp, ssize(ranks));
    require_elements("KWRNLO", nldcs, ssize(mexloa));
    check_sizes("KWRNLO", nnp, nldcs, 6, conloa.size());
    const IdRankIndex cases(mexloa, nldcs);
    node_loads({.nnp = nnp, .nldcs = nldcs, .mnpex = mnpex, .mexloa = mexloa, .conloa = conloa}, cases, ranks, lunit,
               ierr);
}

void KWRBLO(std::int64_t nel, std::int64_t nldcs, ConstIntArray melex, ConstIntArray mexloa,
            ConstIntArray meltyp, ConstRealView disloa, IntArray ranks, int lunit, int& ierr) {
    nel = std::max<std::int64_t>(nel, 0);
    nldcs = std::max<std::int64_t>(nldcs, 0);
    require_elements("KWRBLO", nel, ssize(melex));
    require_elements("KWRBLO", nel, ssize(meltyp));
    require_elements("KWRBLO", nel, ssize(ranks));
    require_elements("KWRBLO", nldcs, ssize(mexloa));
    check_sizes("KWRBLO", nel, nldcs, 6, disloa.size());
    const IdRankIndex cases(mexloa, nldcs);
    beam_loads({.nel = nel, .nldcs = nldcs, .melex = melex, .mexloa = mexloa, .meltyp = meltyp, .disloa = disloa},
               cases, ranks, lunit, ierr);
}

void KWRLOA(const ModelLoads& loads, IntArray ranks, int lunit, int& ierr, QuadSplit split,
            WrittenLosses* losses) {
    ModelLoads l = loads;
    l.nnp = std::max<std::int64_t>(l.nnp, 0);
    l.nel = std::max<std::int64_t>(l.nel, 0);
    l.nldcs = std::max<std::int64_t>(l.nldcs, 0);
    const std::int64_t nnp = l.nnp, nel = l.nel, nldcs = l.nldcs;
    const ConstIntArray mnpex = l.mnpex;
    const ConstIntArray melex = l.melex;
    const ConstIntArray mexloa = l.mexloa;
    const ConstIntArray meltyp = l.meltyp;
    const ConstIntArray mlotyp = l.mlotyp;
    const ConstRealView conloa = l.conloa;
    const ConstRealView disloa = l.disloa;
    const ConstRealView surloa = l.surloa;
    const ConstRealView volmlo = l.volmlo;
    require_elements("KWRLOA", nnp, ssize(mnpex));
    require_elements("KWRLOA", nel, ssize(melex));
    require_elements("KWRLOA", nel, ssize(meltyp));
    require_elements("KWRLOA", std::max(nnp, nel), ssize(ranks));
    require_elements("KWRLOA", nldcs, ssize(mexloa));
    check_sizes("KWRLOA", nnp, nldcs, 6, conloa.size());
    check_sizes("KWRLOA", nel, nldcs, 6, disloa.size());
    check_sizes("KWRLOA", nel, nldcs, 6, surloa.size());
    check_sizes("KWRLOA", nel, nldcs, 1, ssize(mlotyp));
    check_sizes("KWRLOA", 1, nldcs, 3, volmlo.size());

    const IdRankIndex cases(mexloa, nldcs);
    if (losses != nullptr) {
        std::int64_t skipped = 0;
        for (std::int64_t k = 1; k <= nldcs; ++k) skipped += cases.item(k) < 1 || cases.item(k) > nldcs ? 1 : 0;
        losses->add("Load cases without a number, or numbered twice (skipped)", skipped);
    }
    if (losses != nullptr) losses->add(loss::kUnwrittenAttributes, loads_not_held(l));
    if (!node_loads(l, cases, ranks, lunit, ierr) || !beam_loads(l, cases, ranks, lunit, ierr))
        return fail_set(lunit, "KWRLOA", ierr);

    // Surface loads, by the element ranking of the beam loads.
    const std::int64_t n = considered(nel, melex);
    const std::vector<std::int64_t> split_order = split_ordinals(nel, meltyp, split);
    qor::heading(lunit, "'            Load Case  Elem ID    Press1      Press2      Press3      Press4");
    bool first_pres = true;
    qor::Rec r;
    // The record of a surface load of kind `kind` of case lc for element
    // id, of type `type` as the file holds it, with the values v.
    const auto surface_record = [&](std::int64_t lc, Word kind, Word type, std::int64_t id,
                                    const std::array<double, 4>& v) {
        r.clear();
        std::string_view kw;
        const SurfaceRecord form = surface_record_of(kind, type, v);
        if (form == SurfaceRecord::None) return true;
        if (form == SurfaceRecord::ShellLoad) {
            kw = "ShelLoad";
            r.text(" ShelLoad ").i(lc, 10);
            for (int j = 0; j < 3; ++j) r.e(v[static_cast<std::size_t>(j)], 12, 4);
            r.text(" Elem ").i(id, 10);
        } else if (form == SurfaceRecord::CornerPressures) {
            kw = "PRESSURE";
            r.text(" PRESSURE ").i(lc, 10).i(id, 10);
            for (std::size_t j = 0; j < pressure_corners(type); ++j) r.e(v[j], 12, 4);
        } else {
            // The four corners print alike: the first stands for them.
            kw = "ShelPres";
            r.text(" ShelPres ").i(lc, 10).text("     Cons ").e(v[0], 12, 4);
            r.text("    Elem ").i(id, 10);
            if (first_pres && r.fault() == qor::Fault::None) {
                unit_write_line(lunit, "'");
                qor::heading(lunit,
                             "'            Load Case   Type      Press     ListTyp     Elem ... ");
                first_pres = false;
            }
        }
        return qor::put(r, lunit, kw, id, "KWRLOA", ierr);
    };
    const UntouchedReals never_written(surloa);  // rows there are zeros: no reading needed
    const bool ok = for_each_case(nldcs, mexloa, cases, lunit, [&](std::int64_t c, std::int64_t lc) {
        for (std::int64_t rank = 1; rank <= n; ++rank) {
            const std::int64_t e = iw_at(ranks, rank);
            if (e < 1 || e > n) {
                fail_set(lunit, "KWRLOA", ierr);
                return false;
            }
            const std::int64_t b = 6 * ((c - 1) * nel + e - 1);
            if (never_written.untouched(b + 1, 4) || all_zero(surloa, b + 1, 4) ||
                !(abs_sum(surloa, b + 1, 4) >= qor::kSingle1em20))
                continue;
            const Word kind = iw_at(mlotyp, (c - 1) * nel + e);
            const Word type = iw_at(meltyp, e);
            if (kind < 0 || kind > 2 || !element_record_read(type)) continue;
            const std::array<double, 4> v = {surloa[b + 1], surloa[b + 2], surloa[b + 3],
                                             surloa[b + 4]};
            const std::int64_t k = split_order.empty() ? 0 : split_order[static_cast<std::size_t>(e)];
            if (k == 0) {
                if (!surface_record(lc, kind, type, iw_at(melex, e), v)) return false;
                continue;
            }
            // An eight-node shell the element writer split into four
            // four-node shells: its load goes to them. Pressures at the
            // corners vary bilinearly over the element: a mid-side node
            // takes the mean of its two corners, the centre node the mean
            // of all four (sub-elements in the split's order: corner 1,
            // corner 2, corner 3, corner 4 of the element first). A load
            // vector stands as it is.
            const double m12 = (v[0] + v[1]) / 2.0, m23 = (v[1] + v[2]) / 2.0,
                         m34 = (v[2] + v[3]) / 2.0, m41 = (v[3] + v[0]) / 2.0,
                         mc = (v[0] + v[1] + v[2] + v[3]) / 4.0;
            const std::array<std::array<double, 4>, 4> corners = {{{v[0], m12, mc, m41},
                                                                   {m12, v[1], m23, mc},
                                                                   {mc, m23, v[2], m34},
                                                                   {m41, mc, m34, v[3]}}};
            for (std::size_t j = 0; j < 4; ++j) {
                const std::int64_t id = split.iaddex + 4 * (k - 1) + static_cast<std::int64_t>(j) + 1;
                if (!surface_record(lc, kind, elt::kQuadShell, id, kind == 0 ? v : corners[j])) return false;
            }
        }
        return true;
    });
    if (!ok) return;

    // Gravity.
    qor::heading(lunit, "'            Load Case   Acc_X       Acc_Y       Acc_Z          ");
    for_each_case(nldcs, mexloa, cases, lunit, [&](std::int64_t c, std::int64_t lc) {
        const std::int64_t b = 3 * (c - 1);
        if (!(abs_sum(volmlo, b + 1, 3) >= qor::kSingle1em20)) return true;
        r.clear();
        r.text(" GRAVITY  ").i(lc, 10);
        for (int j = 1; j <= 3; ++j) r.e(volmlo[b + j], 12, 4);
        return qor::put(r, lunit, "GRAVITY", lc, "KWRLOA", ierr);
    });
}

namespace {

// The keyword of a motion of KIND; empty for a kind without a record.
std::string_view motion_keyword(int kind) {
    switch (kind) {
        case 1: return "NODEDISP";
        case 2: return "NODEVELO";
        case 3: return "NODEACC";
        default: return {};
    }
}

}  // namespace

std::vector<bool> carried_motions(const PrescribedMotions& motions, std::int64_t nldcs, ConstIntArray mexloa,
                                  std::int64_t nnp) {
    std::vector<bool> carried(static_cast<std::size_t>(6 * std::max<std::int64_t>(nnp, 0)), false);
    for (std::int64_t c = 1; c <= nldcs && c <= ssize(mexloa); ++c) {
        if (iw_at(mexloa, c) == 0) continue;
        for (const PrescribedNode& p : motions.of_case(c)) {
            if (motion_keyword(p.kind).empty()) continue;
            for (std::size_t d = 0; d < 6; ++d)
                if (p.dof[d]) carried[static_cast<std::size_t>(6 * (p.node - 1)) + d] = true;
        }
    }
    return carried;
}

void KWRPRE(const PrescribedMotions& motions, std::int64_t nldcs, ConstIntArray mnpex, ConstIntArray mexloa,
            int lunit, int& ierr, WrittenLosses* losses) {
    if (motions.empty() || nldcs <= 0) return;
    require_elements("KWRPRE", nldcs, ssize(mexloa));
    qor::Rec r;
    bool heading = true;
    std::int64_t no_case = 0, other_kind = 0;
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        const std::int64_t lc = iw_at(mexloa, c);
        for (const PrescribedNode& p : motions.of_case(c)) {
            const std::string_view kw = motion_keyword(p.kind);
            if (lc == 0 || kw.empty()) {
                ++(lc == 0 ? no_case : other_kind);
                continue;
            }
            if (std::exchange(heading, false))
                qor::heading(lunit, "'            Load Case  Node ID   Dof code   Values of the degrees of freedom");
            std::int64_t code = 0;
            for (std::size_t d = 0; d < 6; ++d)
                if (p.dof[d]) code = 10 * code + static_cast<std::int64_t>(d) + 1;
            require_index("KWRPRE", p.node, ssize(mnpex));
            const std::int64_t id = iw_at(mnpex, p.node);
            r.clear();
            r.text(" ").text(kw);
            r.x(static_cast<int>(9 - kw.size())).i(lc, 10).i(id, 10).i(code, 10);
            for (std::size_t d = 0; d < 6; ++d)
                if (p.dof[d]) r.e(p.value[d], 15, 5);
            if (!qor::put(r, lunit, kw, id, "KWRPRE", ierr)) return;
        }
    }
    if (losses != nullptr) {
        losses->add("Prescribed motions of load cases without a number", no_case);
        losses->add("Prescribed motions of a kind without a record", other_kind);
    }
}

}  // namespace korvane
