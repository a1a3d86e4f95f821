/*
 * Looks for elements with coinciding nodes and for elements that join the same two nodes, and
 * writes what it finds to the output unit. CHKELM gathers the node positions of each element with
 * COOELM and measures the distances between pairs of them; its reports lower the error status.
 * MT1_ELEM works on node numbers instead: it goes through the elements stored at each node and
 * compares their far ends. It has MT1_WELM print the elements it finds, with one flag per element
 * to prevent a second line.
 */
#include "commands/element_checks.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/section_rows.h"

namespace korvane {
namespace {

// The node pairs tested, in order, for 2 (a beam), 3 and 4 nodes.
struct Pair {
    // Places in the element's node list, counted from 1, not node numbers of the model.
    int a, b;
};
constexpr Pair kBeamPairs[] = {{1, 2}};
constexpr Pair kTrianglePairs[] = {{1, 2}, {1, 3}, {2, 3}};
constexpr Pair kQuadPairs[] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};


}  // namespace

void CHKELM(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    // The lookups report into this local status, so ierr goes down by one however many of them
    // fail.
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray melecc = m.array(arr::MELECC);
    const ConstRealView ecc = m.array(arr::ECC);
    const ConstRealView tcoord = m.array(arr::TCOORD);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    if (!m.ok()) {
        --ierr;
        return;
    }
    require_elements("CHKELM", nel, std::min(ssize_of(melex), ssize_of(meltyp)));
    // One pointer more than there are elements, since the node list of element i ends where that
    // of element i + 1 begins.
    require_elements("CHKELM", nel + 1, ssize_of(mpmnpc));
    constexpr std::int64_t kMaxNodes = 100;
    std::vector<double> xs(3 * kMaxNodes);
    const RealView x(xs);
    for (std::int64_t i = 1; i <= nel; ++i) {
        int cerr = 0;
        COOELM(i, x, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, kMaxNodes,
               lpu, cerr);
        if (cerr != 0) {
            // Assigned, not decremented: if two reports had taken ierr from 0 to -2, it is -1
            // afterwards, which is still a failure.
            ierr = -1;
            return;
        }
        const std::int64_t n = iw_at(mpmnpc, i + 1) - iw_at(mpmnpc, i);
        std::span<const Pair> pairs;
        // The type is asked before the node count, so a beam that lists three nodes is tested on
        // nodes 1 and 2 only and not as a triangle. For other types with neither 3 nor 4 nodes the
        // span stays empty and the loop below does nothing.
        if (iw_at(meltyp, i) == elt::kBeam) {
            if (n >= 2) pairs = kBeamPairs;
        } else if (n == 3) {
            pairs = kTrianglePairs;
        } else if (n == 4) {
            pairs = kQuadPairs;
        }
        for (const Pair& p : pairs) {
            // x holds three coordinates per node, counted from 1, so node 4 starts at x[10]. A
            // distance of exactly 1.0e-6 passes, while a NaN fails the comparison and is reported.
            if (DIST3D(x.from(3 * (p.a - 1) + 1), x.from(3 * (p.b - 1) + 1)) >= 1.0e-6) continue;
            unit_write_line(lpu, "");
            unit_write_line(lpu, "");
            fmt::LineBuilder().text("   Illegal Element Topology for Element: ").i(iw_at(melex, i), 10).write(lpu);
            fmt::LineBuilder()
                .text("   Distance between node")
                .i(p.a, 2)
                .text(" and")
                .i(p.b, 2)
                .text(" is too small")
                .write(lpu);
            --ierr;
            // One report per element is enough: a quadrilateral with all four nodes in one point
            // names the pair 1-2 and lowers ierr once.
            break;
        }
    }
}

void MT1_WELM(std::int64_t iel, const ConstElementArrays& element_view, const NodeArrays& node_view,
              const GeometryArrays& geo_view, const MaterialArrays& mat_view, int header, int lpu, int& ierr) {
    const ConstIntArray mnpc = element_view.mnpc;
    const ConstIntArray mpmnpc = element_view.mpmnpc;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray melgeo = element_view.melgeo;
    const ConstIntArray melmat = element_view.melmat;
    const ConstIntArray melecc = element_view.melecc;
    const ConstIntArray mgetyp = geo_view.mgetyp;
    const ConstIntArray matyp = mat_view.matyp;
    const std::int64_t mxgepr = geo_view.mxgepr, mxmapr = mat_view.mxmapr;
    const RealView tcoord = node_view.tcoord;
    const ConstRealView tcrgeo = geo_view.tcrgeo;
    const ConstRealView tmapa = mat_view.tmapa;
    const ConstRealView ecc = element_view.ecc;
    constexpr std::int64_t kMaxNodes = 99;
    std::vector<double> xs(3 * kMaxNodes);
    const RealView x(xs);
    int cerr = 0;
    COOELM(iel, x, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, kMaxNodes, lpu,
           cerr);
    if (cerr != 0) {
        unit_write_line(lpu, " * ERROR   IN ROUTINE MT1_WELM * ");
        --ierr;
        return;
    }
    // The heading comes after the gathering, so an element whose positions cannot be gathered
    // writes neither heading nor table line.
    if (header == 1) {
        unit_write_line(lpu, "             __End_1_Coord____      __End_2_Coord_____    _Cross_Sect_   Matr");
        unit_write_line(lpu, "   Iel_ID    x1      y1     z1      x2      y2      z2     Typ    Do     Dens");
    }
    // The section and the material, when the element names one.
    const std::int64_t g = iel <= ssize_of(melgeo) ? iw_at(melgeo, iel) : 0;
    // A section number outside the range of MGETYP counts as no section: type 0 goes to the label
    // and the diameter stays 0.
    const bool has_geometry = g >= 1 && g <= ssize_of(mgetyp);
    const std::int64_t gtype = has_geometry ? iw_at(mgetyp, g) : 0;
    double d0 = 0.0;
    // Each section has a row of mxgepr reals. With mxgepr = 10, section 3 has its second word at
    // tcrgeo[22]; a row too short or a table that ends earlier leaves the diameter at 0.
    if (gtype == geo::kPipe && mxgepr >= 2 && mxgepr * (g - 1) + 2 <= tcrgeo.size()) d0 = tcrgeo[mxgepr * (g - 1) + 2];
    const std::int64_t k = iel <= ssize_of(melmat) ? iw_at(melmat, iel) : 0;
    double density = 0.0;
    if (k >= 1 && k <= ssize_of(matyp)) {
        // The density of an elastic-plastic (1) or elastic (10) material
        // stands in word 4 of its row (word 3 of an elastic one is its
        // yield stress, always 0).
        const std::int64_t word = iw_at(matyp, k) == mat::kElasticPlastic || iw_at(matyp, k) == mat::kElastic ? 4 : 0;
        // word is 0 for other materials, which keeps the density at 0. With mxmapr = 20, material
        // 2 is read at tmapa[24].
        if (word > 0 && word <= mxmapr && mxmapr * (k - 1) + word <= tmapa.size())
            density = tmapa[mxmapr * (k - 1) + word];
    }
    fmt::LineBuilder line;
    line.i(iw_at(melex, iel), 8);
    // The first six values are the three coordinates of node 1 followed by those of node 2.
    for (std::int64_t w = 1; w <= 6; ++w) line.f(x[w], 8, 2);
    line.text("  ").text(section::type_label(gtype)).f(d0, 7, 3).f(density, 10, 3).write(lpu);
}

void MT1_ELEM(const ConstElementArrays& element_view, const NodeArrays& node_view, const NodeElements& node_elements,
              const GeometryArrays& geo_view, const MaterialArrays& mat_view, IntArray flags, int lpu, int& /*ierr*/) {
    std::int64_t nel = element_view.nel, nnp = node_view.nnp;
    const ConstIntArray mnpc = element_view.mnpc;
    const ConstIntArray mpmnpc = element_view.mpmnpc;
    const ConstIntArray mnpex = node_view.mnpex;
    const std::int64_t mxelnp = node_elements.mxelnp;
    const ConstIntArray mnelnp = node_elements.mnelnp;
    const ConstIntArray melnp = node_elements.melnp;
    nel = std::max<std::int64_t>(nel, 0);
    nnp = std::max<std::int64_t>(nnp, 0);
    // The sizes are settled here once, because the loops below index by node and by row without
    // testing again.
    require_elements("MT1_ELEM", nel, ssize_of(flags));
    require_elements("MT1_ELEM", nel + 1, ssize_of(mpmnpc));
    require_elements("MT1_ELEM", nnp, std::min(ssize_of(mnelnp), ssize_of(mnpex)));
    require_elements("MT1_ELEM", count_product("MT1_ELEM", nnp, mxelnp), ssize_of(melnp));
    std::fill_n(flags.begin(), nel, Word{0});
    // The far node of a two-node element from node N; 0 for another element.
    const auto other_end = [&](std::int64_t e, std::int64_t n) -> std::int64_t {
        // An entry outside 1 to nel is treated like an element without a far end. Both callers
        // pass over a 0, so such an entry never becomes an index into flags.
        if (e < 1 || e > nel) return 0;
        return OTHEND(e, static_cast<Word>(n), mnpc, mpmnpc);
    };
    const auto table_line = [&](std::int64_t e, int header) {
        int werr = 0;  // a failed line is reported and passed over
        MT1_WELM(e, element_view, node_view, geo_view, mat_view, header, lpu, werr);
    };
    for (std::int64_t n = 1; n <= nnp; ++n) {
        // Limited to the row length, so that a larger stored count cannot lead into the row of the
        // next node.
        const std::int64_t count = std::min<std::int64_t>(iw_at(mnelnp, n), mxelnp);
        if (count < 2) continue;
        // With mxelnp = 8, the elements of node 3 stand at melnp[17] to melnp[24].
        const std::int64_t row = (n - 1) * mxelnp;
        for (std::int64_t s1 = 1; s1 < count; ++s1) {
            const std::int64_t e1 = iw_at(melnp, row + s1);
            const std::int64_t m1 = other_end(e1, n);
            if (m1 < 1 || m1 > nnp) continue;
            for (std::int64_t s2 = s1 + 1; s2 <= count; ++s2) {
                const std::int64_t e2 = iw_at(melnp, row + s2);
                if (other_end(e2, n) != m1) continue;
                // The same elements are met again from their other end node, and the flags keep
                // that second meeting silent. If elements 4, 7 and 9 all join nodes 2 and 5, node
                // 2 prints the heading with 4 and 7, then 9; the later pair 7-9 and everything at
                // node 5 find the flags set.
                if (iw_at(flags, e1) == 0) {
                    iw_at(flags, e1) = 1;
                    for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
                    fmt::LineBuilder()
                        .text(" More than one element between ")
                        .i(iw_at(mnpex, n), 8)
                        .text(" and ")
                        .i(iw_at(mnpex, m1), 8)
                        .write(lpu);
                    unit_write_line(lpu, "");
                    table_line(e1, 1);
                }
                if (iw_at(flags, e2) == 0) {
                    iw_at(flags, e2) = 1;
                    table_line(e2, 0);
                }
            }
        }
    }
}

}  // namespace korvane
