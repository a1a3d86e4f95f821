#include "workers/quad_refinement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "visual/quad_mesher.h"
#include "workers/edge_tables.h"
#include "workers/node_merging.h"
#include "workers/table_relayout.h"

namespace korvane {
namespace {

// The routine names as the message lines give them.
constexpr std::string_view kMod0170 = "MOD_0170        ";
constexpr std::string_view kMod0171 = "MOD_0171        ";
constexpr std::string_view kMod0172 = "MOD_0172        ";
constexpr std::string_view kMeshQ4 = "MeshQ4_00";

// The local mesh of one element holds at most this many points.
constexpr std::int64_t kLocalPoints = 9000;

// The divisions N of two opposite edges A and B: equal, or one of them 1;
// 0 for any other pair.
std::int64_t paired(std::int64_t a, std::int64_t b) {
    if (a == b) return a;
    if (a == 1 || b == 1) return std::max(a, b);
    return 0;
}

// The mesh settings M1, M2 of element E (MESHPR entries 1 and 2): the
// element is refined when it is a four-node shell and they multiply to
// more than 1.
bool selected(ConstIntArray meltyp, ConstIntArray meshpr, std::int64_t e, std::int64_t& m1, std::int64_t& m2) {
    if (iw_at(meltyp, e) != elt::kQuadShell || 5 * e > ssize_of(meshpr)) return false;
    m1 = iw_at(meshpr, 5 * (e - 1) + 1);
    m2 = iw_at(meshpr, 5 * (e - 1) + 2);
    return m1 >= 1 && m2 >= 1 && m1 * m2 > 1;
}

}  // namespace

void mesh_quad_region(ConstRealView corners, std::int64_t n1, std::int64_t n2, LocalQuadMesh& mesh, int lpu, int& ierr) {
    auto& [points, nodelist, pointers, nelem, npoint] = mesh;
    // Room for the grid when it is within the mesher's limits; the mesher
    // reports a larger one.
    const std::int64_t want = std::clamp<std::int64_t>((n1 + 1) * (n2 + 1), 4, kLocalPoints);
    const std::int64_t elems = std::clamp<std::int64_t>(n1 * n2, 1, kLocalPoints);
    points.assign(static_cast<std::size_t>(3 * want), 0.0);
    nodelist.assign(static_cast<std::size_t>(4 * elems), 0);
    pointers.assign(static_cast<std::size_t>(elems + 1), 0);
    pointers[0] = 1;
    std::vector<Word> tag(static_cast<std::size_t>(want), 0);
    std::vector<double> value(static_cast<std::size_t>(want), 0.0), uv(static_cast<std::size_t>(2 * want), 0.0);
    std::int64_t nn = 1, ne = 1;
    int st = 0;
    MEMBRN(nn, ne, {IntArray(nodelist), IntArray(pointers), RealView(points), IntArray(tag), RealView(value), RealView(uv)},
           corners, 1, n1, n2, lpu, st);
    if (st != 0) return fail_message(lpu, kMod0172, ierr);
    nelem = ne - 1;
    npoint = nn - 1;
}

void refine_quad(std::int64_t iel, ModelCounts& n, const GrowthArrays& a, IntArray mparnt,
                 std::span<const Word> div, std::int64_t iaddex, int lpu, int& ierr, std::vector<SubCell>* cells) {
    const auto failed = [&] { fail_message(lpu, kMod0171, ierr); };
    const NodeSpan own = element_nodes(a, iel);
    if (own.count != 4 || div.size() < 4 || iel > ssize_of(mparnt)) return failed();
    const std::int64_t n1 = paired(div[0], div[2]);
    const std::int64_t n2 = paired(div[1], div[3]);
    if (n1 < 1 || n2 < 1) return failed();
    std::array<double, 27> corner{};
    int st = 0;
    COOELM(iel, RealView(corner),
           {.mnpc = a.mnpc, .mpmnpc = a.mpmnpc, .melecc = a.melecc, .tcoord = a.tcoord, .ecc = a.ecc}, 9, 9, lpu, st);
    if (st != 0) return failed();
    LocalQuadMesh mesh;
    mesh_quad_region(RealView(std::span<double>(corner).first(12)), n1, n2, mesh, lpu, st);
    if (st != 0) return failed();
    const auto& [points, nodelist, pointers, nelem, npoint] = mesh;
    // The local points as new nodes, in local order.
    const std::int64_t k0 = n.nnp;
    for (std::int64_t p = 0; p < npoint; ++p) {
        const std::array<double, 3> x{points[static_cast<std::size_t>(3 * p)],
                                      points[static_cast<std::size_t>(3 * p + 1)],
                                      points[static_cast<std::size_t>(3 * p + 2)]};
        if (append_node(a, n, x, iaddex, lpu) == 0) return failed();
    }
    // The lambda names the mesh's members, not the bindings above: clang
    // before 16 cannot capture a structured binding.
    const auto local = [&](std::int64_t e, std::int64_t j) {
        const Word first = mesh.pointers[static_cast<std::size_t>(e - 1)];
        return static_cast<Word>(k0 + mesh.nodelist[static_cast<std::size_t>(first - 1 + j)]);
    };
    // Local element 1 in the slot of IEL.
    const std::int64_t id = iaddex + iel;
    if (id < 1 || id > std::numeric_limits<Word>::max()) {
        detail_line(lpu, "   Generated ID outside the integer range: ", id);
        return failed();
    }
    for (std::int64_t j = 0; j < 4; ++j) {
        iw_at(a.mnpc, own.first + j) = local(1, j);
        iw_at(a.melecc, own.first + j) = 0;
    }
    iw_at(a.melex, iel) = static_cast<Word>(id);
    iw_at(mparnt, iel) = static_cast<Word>(iel);
    // Local element l lies in column (l - 1) mod N1 and row (l - 1) / N1
    // of the grid (the mesher's order: row by row from side 1-2).
    const bool grid = cells != nullptr && nelem == n1 * n2;
    const auto note = [&](std::int64_t e, std::int64_t l) {
        if (!grid) return;
        if (static_cast<std::int64_t>(cells->size()) < e) cells->resize(static_cast<std::size_t>(e));
        (*cells)[static_cast<std::size_t>(e - 1)] = {(l - 1) % n1, (l - 1) / n1, n1, n2};
    };
    note(iel, 1);
    NewElement e;
    e.type = elt::kQuadShell;
    e.mat = iw_at(a.melmat, iel);
    e.geo = iw_at(a.melgeo, iel);
    e.loc = a.melloc.empty() ? 0 : iw_at(a.melloc, iel);
    e.trans = a.meltrans.empty() ? 0 : iw_at(a.meltrans, iel);
    const Word fix = iw_at(a.melfix, own.first);
    for (std::int64_t l = 2; l <= nelem; ++l) {
        const std::array<Word, 4> nodes{local(l, 0), local(l, 1), local(l, 2), local(l, 3)};
        const std::int64_t k = append_element(a, n, e, nodes, fix, iaddex, lpu);
        if (k == 0 || k > ssize_of(mparnt)) return failed();
        iw_at(mparnt, k) = static_cast<Word>(iel);
        note(k, l);
    }
}

void refine_quads(ModelCounts& n, const GrowthArrays& a, IntArray mparnt, ConstIntArray mscra, std::int64_t iaddex,
                  int lpu, int& ierr, std::vector<SubCell>* cells) {
    ModelCounts work = n;
    const std::int64_t nel = n.nel;
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(a.meltyp, e) != elt::kQuadShell || 4 * e > ssize_of(mscra)) continue;
        const std::span<const Word> div = mscra.subspan(static_cast<std::size_t>(4 * (e - 1)), 4);
        std::int64_t product = 1;
        for (const Word d : div) product *= d;
        if (product <= 1) continue;
        int st = 0;
        refine_quad(e, work, a, mparnt, div, iaddex, lpu, st, cells);
        if (st != 0) return fail_message(lpu, kMod0170, ierr);
    }
    n = work;
}

namespace {

// The cell of element E, when CELLS notes one.
const SubCell* cell_of(std::span<const SubCell> cells, std::int64_t e) {
    if (e < 1 || e > static_cast<std::int64_t>(cells.size())) return nullptr;
    const SubCell& cell = cells[static_cast<std::size_t>(e - 1)];
    return cell.n1 >= 1 && cell.n2 >= 1 ? &cell : nullptr;
}

// The parent's corner values P at the four corners of CELL, varying
// bilinearly over the parent: at (s, t), s along side 1-2 and t along side
// 1-4 (each 0 to 1), (1-s)(1-t) p1 + s(1-t) p2 + st p3 + (1-s)t p4.
std::array<double, 4> corners_of_cell(const std::array<double, 4>& p, const SubCell& cell) {
    const auto at = [&](std::int64_t col, std::int64_t row) {
        const double s = static_cast<double>(col) / static_cast<double>(cell.n1);
        const double t = static_cast<double>(row) / static_cast<double>(cell.n2);
        return (1 - s) * (1 - t) * p[0] + s * (1 - t) * p[1] + s * t * p[2] + (1 - s) * t * p[3];
    };
    return {at(cell.col, cell.row), at(cell.col + 1, cell.row), at(cell.col + 1, cell.row + 1),
            at(cell.col, cell.row + 1)};
}

}  // namespace

void MSHLOA(std::int64_t nel, std::int64_t nldcs, ConstIntArray meltyp, ConstIntArray mparnt, RealView surloa,
            IntArray mlotyp, int /*lpu*/, int& /*ierr*/, std::span<const SubCell> cells) {
    if (nel <= 0 || nldcs <= 0) return;
    const std::int64_t n = std::min({nel, ssize_of(meltyp), ssize_of(mparnt)});
    const bool kinds = ssize_of(mlotyp) >= nel * nldcs;
    const bool values = surloa.size() >= 6 * nel * nldcs;
    // Element E's pressure row of case C from the corner values of its
    // parent's row FROM.
    const auto spread = [&](std::int64_t c, std::int64_t e, const std::array<double, 4>& from, const SubCell& cell) {
        const std::array<double, 4> v = corners_of_cell(from, cell);
        for (std::size_t j = 0; j < 4; ++j) surloa.set(6 * (c * nel + e - 1) + 1 + static_cast<std::int64_t>(j), v[j]);
    };
    const auto row_of = [&](std::int64_t c, std::int64_t e) {
        const std::int64_t b = 6 * (c * nel + e - 1);
        return std::array<double, 4>{surloa[b + 1], surloa[b + 2], surloa[b + 3], surloa[b + 4]};
    };
    const auto pressure = [&](std::int64_t c, std::int64_t e) {
        return kinds && iw_at(mlotyp, c * nel + e) != 0;
    };
    for (std::int64_t e = 1; e <= n; ++e) {
        const std::int64_t p = iw_at(mparnt, e);
        if (iw_at(meltyp, e) != elt::kQuadShell || p < 1 || p > nel || p == e) continue;
        const SubCell* cell = cell_of(cells, e);
        for (std::int64_t c = 0; c < nldcs; ++c) {
            if (kinds) iw_at(mlotyp, c * nel + e) = iw_at(mlotyp, c * nel + p);
            if (!values) continue;
            const std::int64_t to = 6 * (c * nel + e - 1), from = 6 * (c * nel + p - 1);
            for (int j = 1; j <= 6; ++j) surloa.set(to + j, surloa[from + j]);
            if (cell != nullptr && pressure(c, p)) spread(c, e, row_of(c, p), *cell);
        }
    }
    // The parents' own slots last: the rows above were taken from them.
    if (!values) return;
    for (std::int64_t e = 1; e <= n; ++e) {
        const SubCell* cell = cell_of(cells, e);
        if (cell == nullptr || iw_at(mparnt, e) != e || iw_at(meltyp, e) != elt::kQuadShell) continue;
        for (std::int64_t c = 0; c < nldcs; ++c)
            if (pressure(c, e)) spread(c, e, row_of(c, e), *cell);
    }
}

void run_quad_refinement(IntArray iw, ConstRealView rw, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_message(lpu, kMeshQ4, ierr); };
    ModelCounts n;
    n.nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    n.nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    n.nge = m.count(prm::NGE);
    n.nma = m.count(prm::NMA);
    const std::int64_t nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    const std::int64_t iaddex = m.count(prm::IADDEX);
    if (!m.ok()) return failed();
    std::int64_t chosen = 0;
    {
        const ConstIntArray melex = m.array(arr::MELEX);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const ConstIntArray meshpr = m.booked(arr::MESHPR) ? m.array(arr::MESHPR) : IntArray();
        if (!m.ok()) return failed();
        std::int64_t m1 = 0, m2 = 0;
        for (std::int64_t e = 1; e <= std::min(n.nel, ssize_of(meltyp)); ++e) {
            if (!selected(meltyp, meshpr, e, m1, m2)) continue;
            ++chosen;
            fmt::LineBuilder().text(" Meshing elem:").i(iw_at(melex, e), 8).write(kTerminalOut);
        }
    }
    if (chosen == 0) return;
    Edge_MkEdgeTab(iw, rw, lpu, st);
    if (st != 0) return failed();
    Scratch scratch(m);  // MSCRA: per element its mesh divisions, four words
    {
        const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(4 * n.nel, 1));
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const ConstIntArray meshpr = m.array(arr::MESHPR);
        if (!m.ok()) return failed();
        std::fill(mscra.begin(), mscra.end(), Word{0});
        std::int64_t m1 = 0, m2 = 0;
        for (std::int64_t e = 1; e <= std::min(n.nel, ssize_of(meltyp)); ++e) {
            if (!selected(meltyp, meshpr, e, m1, m2)) continue;
            const std::array<Word, 4> row{static_cast<Word>(m1), static_cast<Word>(m2), static_cast<Word>(m1),
                                          static_cast<Word>(m2)};
            std::copy(row.begin(), row.end(), mscra.begin() + 4 * (e - 1));
        }
    }
    const ModelCounts before = n;
    std::vector<SubCell> cells;  // where each sub-element lies in its parent
    {
        const GrowthArrays a = growth_arrays(m);
        const IntArray mparnt = m.writable(arr::MPARNT);
        const ConstIntArray mscra = m.array(arr::MSCRA);
        if (!m.ok()) return failed();
        refine_quads(n, a, mparnt, mscra, iaddex, lpu, st, &cells);
        if (st != 0) return failed();
    }
    scratch.release();
    m.put(prm::NEL, n.nel);
    m.put(prm::NNP, n.nnp);
    m.put(prm::NWMNPC, iw_at(m.array(arr::MPMNPC), n.nel + 1) - 1);
    if (!m.ok()) return failed();
    // The per-case tables to the grown counts, then the sub-elements take
    // their parents' surface loads.
    relayout_loads(m, before.nnp, before.nel, n.nnp, n.nel);
    relayout_temperatures(m, before.nel, n.nel);
    if (!m.ok()) return failed();
    if (nldcs > 0 && m.booked(arr::SURLOA) && m.booked(arr::MLOTYP)) {
        MSHLOA(n.nel, nldcs, m.array(arr::MELTYP), m.array(arr::MPARNT), m.writable(arr::SURLOA), m.writable(arr::MLOTYP),
               lpu, st, cells);
        if (!m.ok() || st != 0) return failed();
    }
    // Only the new nodes merge: coincident nodes of the model before the
    // refinement (both ends of a zero-length spring) stay apart.
    Mrg_MergNP(iw, rw, lpu, st, before.nnp + 1);
    if (st != 0) return failed();
    // Ids of the new items that collide with ids of the model get new ones.
    const std::int64_t nnp = m.count(prm::NNP);
    NUMOCC(m.writable(arr::MNPEX), nnp, -1, lpu, st);
    if (st == 0) NUMOCC(m.writable(arr::MELEX), n.nel, -1, lpu, st);
    if (st != 0 || !m.ok()) return failed();
}

}  // namespace korvane
