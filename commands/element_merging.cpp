/*
 * Joins elements that lie in line along an axis into their start element and takes the absorbed
 * ones out of the model. For each record Merge_Elm builds the edge tables, fills the array views
 * and has MRGELM_CHAIN walk across shared edges. The walk rewrites the node list of the start
 * element and negates the types of the absorbed ones. These negative types tell
 * drop_merged_elements what to remove, so the removal must follow the walk, and the next record
 * needs new edge tables.
 */
#include "commands/element_merging.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/element_removal.h"
#include "commands/kept_apart.h"
#include "commands/model_compaction.h"
#include "commands/model_limit.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/edge_tables.h"

namespace korvane {
namespace {

struct Point {
    double x[3];
};

Point node_point(ConstRealView tcoord, std::int64_t n) {
    Point p{};
    // Three reals per node, counted from 1: node 4 is read at tcoord[10] to tcoord[12]. The node
    // number is not tested here, so callers must pass one that is in the model.
    for (int c = 0; c < 3; ++c) p.x[c] = tcoord[3 * (n - 1) + c + 1];
    return p;
}

double distance(const Point& p, const Point& q) {
    double d2 = 0.0;
    for (int c = 0; c < 3; ++c) d2 += (q.x[c] - p.x[c]) * (q.x[c] - p.x[c]);
    return std::sqrt(d2);
}

// The place (1-based) of node A in the node list of element E; 0 if none.
std::int64_t place_of(std::int64_t e, Word a, ConstIntArray mnpc, ConstIntArray mpmnpc) {
    const std::int64_t p = iw_at(mpmnpc, e), n = iw_at(mpmnpc, e + 1) - p;
    for (std::int64_t k = 1; k <= n; ++k)
        if (iw_at(mnpc, p + k - 1) == a) return k;
    return 0;
}

// The neighbour of node A around element E (the node after it, the first
// following the last, unless that is B, then the node before it); 0 when A
// is not a node of E.
Word neighbour(std::int64_t e, Word a, Word b, ConstIntArray mnpc, ConstIntArray mpmnpc) {
    const std::int64_t p = iw_at(mpmnpc, e), n = iw_at(mpmnpc, e + 1) - p;
    const std::int64_t k = place_of(e, a, mnpc, mpmnpc);
    if (k == 0 || n < 2) return 0;
    // k counts from 1 and the offset from 0, so p + k % n is the place after k: in a list of four,
    // k = 4 wraps round to the first node. In the same way (k + n - 2) % n is the place before,
    // and k = 1 gives offset 3, the fourth node.
    const Word next = iw_at(mnpc, p + k % n);
    return next != b ? next : iw_at(mnpc, p + (k + n - 2) % n);
}

// Whether rows I and J of a table of N rows of W reals per case are equal
// in every case (a table not booked, or too short, has nothing to lose).
bool rows_equal(ConstRealView t, std::int64_t w, std::int64_t n, std::int64_t cases, std::int64_t i, std::int64_t j) {
    // The rows of one case stand together, then those of the next: with w = 6 and n = 10, row 3 of
    // the second case starts at t[73]. The values are compared exactly, so even a difference in
    // the last digit makes the rows unequal.
    if (w <= 0 || cases <= 0 || t.size() < w * n * cases) return true;
    for (std::int64_t c = 0; c < cases; ++c)
        for (std::int64_t k = 1; k <= w; ++k)
            if (t[(c * n + i - 1) * w + k] != t[(c * n + j - 1) * w + k]) return false;
    return true;
}

// Whether absorbing element C into the strip of start element I across the
// edge A-B loses nothing (see the header); OWNER names the start element of
// every element in a strip. When the absorption would lose what a node or
// C carries, WHY says what and STOP names the node (0 for C itself).
bool absorbable(const MergeArrays& a, std::int64_t i, std::int64_t c, Word na, Word nb,
                const std::vector<std::int64_t>& owner, KeptFor& why, Word& stop) {
    why = KeptFor::Nothing;
    stop = 0;
    // Refusals here and for another type, material or section leave why at Nothing. They are
    // ordinary ends of a strip, and the caller records no stop for them. The start element owns
    // itself, so a walk that comes back round to it is refused too.
    if (owner[static_cast<std::size_t>(c)] != 0) return false;
    if (iw_at(a.meltyp, c) != iw_at(a.meltyp, i) || iw_at(a.melmat, c) != iw_at(a.melmat, i) ||
        iw_at(a.melgeo, c) != iw_at(a.melgeo, i))
        return false;
    // The merged element keeps only the rows of i, so a load on c that differs from them in even
    // one case would be lost.
    bool same_loads = rows_equal(a.disloa, 6, a.nel, a.nldcs, i, c) && rows_equal(a.surloa, 6, a.nel, a.nldcs, i, c);
    if (a.nldcs > 0 && ssize_of(a.mlotyp) >= a.nel * a.nldcs)
        for (std::int64_t k = 0; k < a.nldcs; ++k)
            if (iw_at(a.mlotyp, k * a.nel + i) != iw_at(a.mlotyp, k * a.nel + c)) same_loads = false;
    if (!same_loads) {
        why = KeptFor::ElementLoad;
        return false;
    }
    if (!rows_equal(a.x_elmass, 1, a.nel, 1, i, c) || !rows_equal(a.adma, a.mxadpr, a.nel, 1, i, c)) {
        why = KeptFor::ElementMass;
        return false;
    }
    for (const Word x : {na, nb}) {
        if (x < 1 || x > a.nnp) return false;
        // The node leaves the model unless an element stays on it: one in no
        // strip (yet), or the start element of an earlier strip that still
        // holds it. The start element I gives it up now; the elements
        // absorbed by this strip or an earlier one are gone.
        const std::int64_t count = std::min<std::int64_t>(iw_at(a.mnelnp, x), a.mxelnp);
        bool leaves = true;
        for (std::int64_t s = 1; s <= count && leaves; ++s) {
            const std::int64_t e = iw_at(a.melnp, (x - 1) * a.mxelnp + s);
            if (e == c || e == i || e < 1 || e > a.nel) continue;
            const std::int64_t o = owner[static_cast<std::size_t>(e)];
            // An owner of 0 means the element is in no strip, so the node stays. An owner other
            // than e means e was absorbed and no longer counts. When e owns itself it is a start
            // element, and it holds the node only if its list, perhaps rewritten by now, still
            // names x.
            leaves = o != 0 && (o != e || place_of(e, x, a.mnpc, a.mpmnpc) == 0);
        }
        if (!leaves) continue;
        // A table too short for the whole model is replaced by an empty view, so that it is not
        // indexed past its end.
        const ConstRealView tnmass = a.tnmass.size() >= 6 * a.nnp ? a.tnmass : RealView{};
        const ConstRealView conloa = a.conloa.size() >= 6 * a.nnp * a.nldcs ? a.conloa : RealView{};
        why = node_carries(a.nboun, x, tnmass, conloa, x, a.nnp, a.nldcs);
        if (why != KeptFor::Nothing) {
            stop = x;
            return false;
        }
    }
    return true;
}

void merge_input_error(std::string_view detail, const std::int64_t* value, int lpu, int& ierr) {
    fail_old_spaced(lpu, "Merge_Elm", ierr);
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error during processing of *MERGELEM* input ");
    if (value != nullptr)
        detail_line(lpu, detail, *value);
    else
        unit_write_line(lpu, detail);
}

}  // namespace

// Returns the edge of a four-edge element that faces along axis |dir| in the sense of its sign, or
// 0 if there is none. The midpoints of opposite edges are compared, 1 with 3 for h and 2 with 4
// for g, and the larger difference picks the pair. For a unit square with its edges in the order
// bottom, right, top, left and dir = 1, h is 0 and g is -0.25, so k = 2, the right edge; dir = -1
// gives the left one.
std::int64_t QDCENT(std::int64_t iel, int dir, ConstIntArray medc, ConstIntArray mpmedc, ConstIntArray mlinp,
                    ConstRealView tcoord) {
    const std::int64_t p0 = iw_at(mpmedc, iel);
    if (iw_at(mpmedc, iel + 1) - p0 != 4 || dir == 0 || std::abs(dir) > 3) return 0;
    Point mid[4];
    double perimeter = 0.0;
    for (int k = 0; k < 4; ++k) {
        // An edge may be stored with a negative number. The sign is dropped, since midpoint and
        // length do not depend on the sense of the edge.
        const std::int64_t e = std::abs(static_cast<std::int64_t>(iw_at(medc, p0 + k)));
        const Point a = node_point(tcoord, iw_at(mlinp, 2 * e - 1)), b = node_point(tcoord, iw_at(mlinp, 2 * e));
        for (int c = 0; c < 3; ++c) mid[k].x[c] = 0.5 * (a.x[c] + b.x[c]);
        perimeter += distance(a, b);
    }
    // Written as a negation so that a NaN perimeter also returns 0, as well as an element shrunk
    // to a point.
    if (!(perimeter > 0.0)) return 0;
    const int c = std::abs(dir) - 1;
    const double h = (mid[2].x[c] - mid[0].x[c]) / perimeter, g = (mid[3].x[c] - mid[1].x[c]) / perimeter;
    // h and g are fractions of the perimeter, so this limit does not depend on the size of the
    // element. An element lying flat across the axis has both near 0 and faces no edge along it.
    if (std::fabs(h) < 0.001 && std::fabs(g) <= 0.001) return 0;
    int k = 0;
    if (std::fabs(h) > std::fabs(g))
        k = (h > 0.0) == (dir > 0) ? 3 : 1;
    else
        k = (g > 0.0) == (dir > 0) ? 4 : 2;
    return std::abs(static_cast<std::int64_t>(iw_at(medc, p0 + k - 1)));
}

// Returns 0 when node a lies nearly on the straight line between its neighbours in i and j, and -1
// at a bend or when a is missing from either element. The direct distance must reach 0.999 of the
// way through a: two legs of length 1 in line give 2 against 1.998 and pass, while at a right
// angle they give 1.414 and fail. Only the a end of the edge is measured.
int COLINR(std::int64_t i, std::int64_t j, ConstIntArray mnpc, ConstIntArray mpmnpc, Word a, Word b,
           ConstRealView tcoord) {
    const Word p = neighbour(j, a, b, mnpc, mpmnpc), q = neighbour(i, a, b, mnpc, mpmnpc);
    if (p == 0 || q == 0) return -1;
    const Point pp = node_point(tcoord, p), pq = node_point(tcoord, q), pa = node_point(tcoord, a);
    return distance(pp, pq) < 0.999 * (distance(pp, pa) + distance(pq, pa)) ? -1 : 0;
}

// Moves the shared edge a-b of element i to the far side of j. With i = 1, 2, 3, 4 and j = 2, 5,
// 6, 3 sharing 2-3, node 5 replaces 2 and node 6 replaces 3, so i becomes 1, 5, 6, 4. The length
// of the list does not change, so the pointers in mpmnpc stay valid.
void SWPNBR(std::int64_t i, std::int64_t j, IntArray mnpc, ConstIntArray mpmnpc, Word a, Word b) {
    const Word to_a = neighbour(j, a, b, mnpc, mpmnpc), to_b = neighbour(j, b, a, mnpc, mpmnpc);
    const std::int64_t p = iw_at(mpmnpc, i);
    // Both places are looked up before either node is written, so the first replacement cannot
    // disturb the second search.
    const std::int64_t ka = place_of(i, a, mnpc, mpmnpc), kb = place_of(i, b, mnpc, mpmnpc);
    if (ka != 0 && to_a != 0) iw_at(mnpc, p + ka - 1) = to_a;
    if (kb != 0 && to_b != 0) iw_at(mnpc, p + kb - 1) = to_b;
}

void MRGELM_CHAIN(int type, int dir, MergeArrays& a, IntArray done, int /*lpu*/, int& /*ierr*/) {
    const std::int64_t nel = std::max<std::int64_t>(a.nel, 0);
    require_elements("MRGELM_CHAIN", nel, std::min({ssize_of(done), ssize_of(a.meltyp), ssize_of(a.melmat),
                                                    ssize_of(a.melgeo)}));
    require_elements("MRGELM_CHAIN", nel + 1, std::min(ssize_of(a.mpmnpc), ssize_of(a.mpmedc)));
    require_elements("MRGELM_CHAIN", count_product("MRGELM_CHAIN", a.nlin, a.mxelli), ssize_of(a.meled));
    // Holds 0 for an element in no strip, otherwise the number of its start element. It lasts
    // through all strips of the call, because absorbable must know which elements earlier strips
    // have taken. Entry 0 is unused, so that element numbers serve as indices.
    std::vector<std::int64_t> owner(static_cast<std::size_t>(nel + 1), 0);
    std::vector<std::int64_t> absorbed;
    for (std::int64_t i = 1; i <= nel; ++i) {
        if (iw_at(a.meltyp, i) != type || iw_at(done, i) != 0) continue;
        absorbed.clear();
        owner[static_cast<std::size_t>(i)] = i;
        bool ended = false;  // an element facing no edge along the axis ends both walks
        for (const int way : {dir, -dir}) {
            std::int64_t c = i;
            Word na = 0, nb = 0;
            // The first pass has c equal to i and only finds the edge to leave by; absorbing
            // begins with the second. The bound on the steps ends the walk even if the edge tables
            // lead round in a circle.
            for (std::int64_t steps = 0; steps <= nel; ++steps) {
                const std::int64_t e = QDCENT(c, way, a.medc, a.mpmedc, a.mlinp, a.tcoord);
                if (e == 0) {
                    // Such an element cannot start a strip either, so it is marked and the outer
                    // loop passes it over.
                    iw_at(done, c) = 1;
                    ended = true;
                    break;
                }
                // Here na and nb still name the edge by which c was entered. They are replaced by
                // the nodes of its outgoing edge e only after c has been absorbed.
                if (c != i) {
                    if (COLINR(i, c, a.mnpc, a.mpmnpc, na, nb, a.tcoord) == -1) break;
                    // COLINR has already refused a missing na. This line does the same for nb, so
                    // SWPNBR finds both nodes in both elements.
                    if (place_of(i, nb, a.mnpc, a.mpmnpc) == 0 || place_of(c, nb, a.mnpc, a.mpmnpc) == 0) break;
                    KeptFor why = KeptFor::Nothing;
                    Word stop = 0;
                    if (!absorbable(a, i, c, na, nb, owner, why, stop)) {
                        if (why != KeptFor::Nothing && a.stops != nullptr) a.stops->push_back({i, stop, c, why});
                        break;
                    }
                    absorbed.push_back(c);
                    owner[static_cast<std::size_t>(c)] = i;
                    // Done at once, since the next pass looks for the new edge nodes in the
                    // rewritten list of i. It also lets absorbable see which nodes the start
                    // element has given up.
                    SWPNBR(i, c, a.mnpc, a.mpmnpc, na, nb);
                }
                na = iw_at(a.mlinp, 2 * e - 1);
                nb = iw_at(a.mlinp, 2 * e);
                // An edge with one element is the border of the mesh, and one with three or more
                // is a junction; the strip only goes on across an edge of exactly two.
                if (iw_at(a.mneled, e) != 2) break;
                const std::int64_t e1 = iw_at(a.meled, (e - 1) * a.mxelli + 1);
                const std::int64_t e2 = iw_at(a.meled, (e - 1) * a.mxelli + 2);
                const std::int64_t next = e1 == c ? e2 : e1;
                if (next == c || next < 1 || next > nel) break;
                c = next;
            }
            if (ended) break;
        }
        // The types are negated once both walks are over: type 4 becomes -4. The done flag keeps
        // an absorbed element from starting a strip later.
        for (const std::int64_t c : absorbed) {
            iw_at(a.meltyp, c) = -iw_at(a.meltyp, c);
            iw_at(done, c) = 1;
        }
        iw_at(done, i) = 1;
    }
}

void drop_merged_elements(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, "Merge_Elm04", ierr); };
    // The counts from before the removal are kept, since the maps and the tests further down are
    // sized by them.
    const std::int64_t nel0 = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nnp0 = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t ishribou = m.count(prm::iShriBou);
    LimitArrays a;
    a.mxelnp = m.count(prm::MXELNP);
    a.mxgepr = m.count(prm::MXGEPR);
    if (!m.ok()) return failed();
    // The absorbed elements: type 0 or below.
    const ConstIntArray meltyp_now = m.array(arr::MELTYP);
    if (!m.ok()) return failed();
    require_elements("Merge_Elm04", nel0, ssize_of(meltyp_now));
    const auto absorbed = static_cast<std::int64_t>(
        std::count_if(meltyp_now.begin(), meltyp_now.begin() + nel0, [](Word t) { return t <= 0; }));
    // Without absorbed elements it returns before booking scratch space, and the model stays as it
    // is.
    if (absorbed == 0) return;

    Scratch scratch(m);
    scratch.book(arr::VOLUME, absorbed + 2);
    scratch.book(arr::MSKPEL, std::max<std::int64_t>(nel0, 1));
    scratch.book(arr::MSKPNP, std::max<std::int64_t>(nnp0, 1));
    scratch.book(arr::MSCRA, std::max<std::int64_t>(nnp0, 1));
    if (!m.ok()) return failed();
    const RealView volume = m.writable(arr::VOLUME);
    const IntArray mskpel = m.writable(arr::MSKPEL);
    const IntArray mnelnp0 = m.writable(arr::MSCRA);
    take_limit_arrays(m, a, false);
    if (!m.ok()) return failed();
    require_elements("Merge_Elm04", nel0 + 1, ssize_of(a.mpmnpc));
    // One word is expected for each entry of the node lists; a shorter array is handed on as empty
    // rather than read past its end.
    if (ssize_of(a.melfix) < iw_at(a.mpmnpc, nel0 + 1) - 1) a.melfix = {};
    require_elements("Merge_Elm04", nnp0, ssize_of(a.mnelnp));
    // Copied before LIMMOD runs, because SHRBOU later takes these earlier counts together with
    // those in a.mnelnp.
    std::copy_n(a.mnelnp.begin(), nnp0, mnelnp0.begin());

    // An element-list region of kind -3 over the absorbed elements.
    volume.set(1, -3.0);
    volume.set(2, static_cast<double>(absorbed));
    // The first two words are the kind and the count, so the numbers start at word 3: with
    // elements 4 and 9 absorbed the region reads -3, 2, 4, 9.
    std::int64_t k = 2;
    for (std::int64_t e = 1; e <= nel0; ++e)
        if (iw_at(a.meltyp, e) <= 0) volume.set(++k, static_cast<double>(e));
    SkipMaps maps;
    maps.element.resize(static_cast<std::size_t>(nel0));
    maps.node.resize(static_cast<std::size_t>(nnp0));
    // Both maps start with each number standing for itself. The vectors are indexed from 0 while
    // the numbers in them count from 1, so entry 0 belongs to element 1.
    for (std::int64_t e = 0; e < nel0; ++e) maps.element[static_cast<std::size_t>(e)] = static_cast<Word>(e + 1);
    for (std::int64_t n = 0; n < nnp0; ++n) maps.node[static_cast<std::size_t>(n)] = static_cast<Word>(n + 1);
    std::int64_t nel = nel0, nnp = nnp0;
    LIMMOD(nel, nnp, volume, mskpel, a, &maps, lpu, st);
    if (st != 0) return failed();
    // The new counts are stored before follow_removal is called, since that works on the same
    // model.
    m.put(prm::NNP, nnp);
    m.put(prm::NEL, nel);
    if (!m.ok()) return failed();
    if (nel != nel0 || nnp != nnp0) {
        if (nel == 0) {
            failed();
            unit_write_line(lpu, "   No elements left after limitation of the model");
            return;
        }
        // Seam nodes that other elements still use are fixed; what hangs on
        // the removed elements and nodes follows.
        if (ishribou == 1) {
            const ConstIntArray node_map(maps.node.data(), maps.node.size());
            SHRBOU(node_map, nnp, nnp0, a.mnelnp, mnelnp0, a.nboun, lpu, st);
            if (st != 0) return failed();
        }
        follow_removal(m, recs, mfirst, mlast, maps, lpu, st);
        if (st != 0) return failed();
    }
    scratch.release();
    if (!m.ok()) return failed();
}

void Merge_Elm(IntArray iw, ConstRealView rw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu,
               int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, "Merge_Elm", ierr); };
    bool stop = false;
    KeptApart kept;
    std::vector<MergeStop> stops;
    walk_records(RecordId("MERGELEM"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 2) {
            merge_input_error("   Too few parameters specified !              ", nullptr, lpu, ierr);
            // Sets stop and returns false to walk_records in one expression. After the walk, stop
            // also skips the summary and the release of the edge tables.
            return !(stop = true);
        }
        const std::int64_t type = r.i64(1), dir = r.i64(2);
        if (dir == 0 || dir < -3 || dir > 3) {
            merge_input_error("   Illegal direction specified  : ", &dir, lpu, ierr);
            return !(stop = true);
        }
        // The edges, the walk over them with a flag per element, the removal.
        Edge_MkEdgeTab(iw, rw, lpu, st);
        if (st != 0) {
            failed();
            return !(stop = true);
        }
        MergeArrays a;
        a.nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
        a.nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
        a.nlin = m.count(prm::NLIN);
        a.mxelli = m.count(prm::MXELLI);
        a.mxelnp = m.count(prm::MXELNP);
        a.nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
        a.mxadpr = m.count(prm::MXADPR);
        Scratch scratch(m);
        const IntArray done = scratch.book(arr::MSCRA2, std::max<std::int64_t>(a.nel, 1));
        if (!m.ok()) {
            failed();
            return !(stop = true);
        }
        std::fill(done.begin(), done.end(), Word{0});
        a.mnpc = m.writable(arr::MNPC);
        a.mpmnpc = m.array(arr::MPMNPC);
        a.meltyp = m.writable(arr::MELTYP);
        a.melmat = m.array(arr::MELMAT);
        a.melgeo = m.array(arr::MELGEO);
        a.nboun = m.array(arr::NBOUN);
        a.mnelnp = m.array(arr::MNELNP);
        a.melnp = m.array(arr::MELNP);
        a.medc = m.array(arr::MEDC);
        a.mpmedc = m.array(arr::MPMEDC);
        a.mlinp = m.array(arr::MLINP);
        a.mneled = m.array(arr::MNELED);
        a.meled = m.array(arr::MELED);
        a.tcoord = m.array(arr::TCOORD);
        // These tables may be missing from a model. One that is not booked becomes an empty view,
        // which rows_equal takes as equal, so it does not stop a strip.
        a.mlotyp = m.booked(arr::MLOTYP) ? m.array(arr::MLOTYP) : IntArray{};
        a.conloa = m.booked(arr::CONLOA) ? m.array(arr::CONLOA) : RealView{};
        a.tnmass = m.booked(arr::TNMASS) ? m.array(arr::TNMASS) : RealView{};
        a.disloa = m.booked(arr::DISLOA) ? m.array(arr::DISLOA) : RealView{};
        a.surloa = m.booked(arr::SURLOA) ? m.array(arr::SURLOA) : RealView{};
        a.x_elmass = m.booked(arr::X_ELMASS) ? m.array(arr::X_ELMASS) : RealView{};
        a.adma = m.booked(arr::ADMA) ? m.array(arr::ADMA) : RealView{};
        if (!m.ok()) {
            failed();
            return !(stop = true);
        }
        require_elements("Merge_Elm", a.nnp, std::min(ssize_of(a.mnelnp), ssize_of(a.nboun) / 6));
        require_elements("Merge_Elm", count_product("Merge_Elm", a.nnp, a.mxelnp), ssize_of(a.melnp));
        require_elements("Merge_Elm", 3 * a.nnp, a.tcoord.size());
        // Node lists the walk can follow: pointers running upwards from 1,
        // nodes of the model.
        require_elements("Merge_Elm", a.nel + 1, ssize_of(a.mpmnpc));
        // The walk uses node numbers as indices without testing them, so pointers and nodes are
        // checked here first. Pointers 1, 5, 9 for two elements give nw = 8, and mnpc must then
        // hold at least 8 entries, each from 1 to nnp.
        bool sound = a.nel == 0 || iw_at(a.mpmnpc, 1) == 1;
        for (std::int64_t e = 1; e <= a.nel && sound; ++e) sound = iw_at(a.mpmnpc, e + 1) >= iw_at(a.mpmnpc, e);
        const std::int64_t nw = a.nel > 0 ? iw_at(a.mpmnpc, a.nel + 1) - 1 : 0;
        sound = sound && nw <= ssize_of(a.mnpc);
        for (std::int64_t p = 1; p <= nw && sound; ++p) sound = iw_at(a.mnpc, p) >= 1 && iw_at(a.mnpc, p) <= a.nnp;
        if (!sound) {
            scratch.release();
            failed();
            return !(stop = true);
        }
        stops.clear();
        a.stops = &stops;
        // The clamp keeps a type too large for int from wrapping round to a number that some
        // element really has.
        MRGELM_CHAIN(static_cast<int>(std::clamp<std::int64_t>(type, INT32_MIN, INT32_MAX)), static_cast<int>(dir), a,
                     done, lpu, st);
        // The flags are no longer needed, and drop_merged_elements books scratch space of its own.
        scratch.release();
        if (st == 0 && !stops.empty()) {
            // Named by their external ids before the removal renumbers them.
            const ConstIntArray melex = m.array(arr::MELEX);
            const ConstIntArray mnpex = m.array(arr::MNPEX);
            if (!m.ok()) {
                failed();
                return !(stop = true);
            }
            // Gives 0 for a number outside the array, such as the node 0 of a stop caused by the
            // element itself.
            const auto ext = [](ConstIntArray ids, std::int64_t k) -> std::int64_t {
                return k >= 1 && k <= ssize_of(ids) ? iw_at(ids, k) : 0;
            };
            for (const MergeStop& s : stops)
                kept.strip(ext(melex, s.element), ext(mnpex, s.node), ext(melex, s.other), s.why, lpu);
        }
        // The removal belongs to each record, so the next one starts from the reduced model and
        // can merge what this one left.
        if (st == 0) drop_merged_elements(iw, recs, mfirst, mlast, lpu, st);
        if (st != 0 || !m.ok()) {
            failed();
            return !(stop = true);
        }
        return true;
    });
    if (stop) return;
    kept.summary(lpu);
    // The edge tables describe the model before the removals: gone with it.
    for (const IntArrayName a : {arr::MELED, arr::MNELED, arr::MLINP, arr::MEDC, arr::MPMEDC})
        if (m.booked(a)) m.release(a);
    if (!m.ok()) failed();
}

}  // namespace korvane
