#include "workers/inner_piles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr double kZeroDist = 1.0E-06;

std::string comment(std::string_view text) {
    std::string s = "'";
    s.append(text);
    return s;
}

void heading(GeneratedData& out, std::string_view text) { out.heading(comment(text)); }

std::string rule(char c) {
    std::string s = "'  ";
    s.append(50, c);
    return s;
}

// Points hashed by cells of 1.0E-6: the nodes within that distance of a
// point are in its cell or a neighbouring one.
class PointGrid {
public:
    explicit PointGrid(RealView tcoord) : tcoord_(tcoord) {}
    void add(std::int64_t node) { cells_[key(cell(node))].push_back(node); }
    // The nodes added that lie less than 1.0E-6 from NODE, in the order added.
    std::vector<std::int64_t> near(std::int64_t node) const {
        std::vector<std::int64_t> found;
        const std::array<std::int64_t, 3> c = cell(node);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto it = cells_.find(key({c[0] + dx, c[1] + dy, c[2] + dz}));
                    if (it == cells_.end()) continue;
                    for (std::int64_t k : it->second)
                        if (distance(k, node) < kZeroDist) found.push_back(k);
                }
        std::sort(found.begin(), found.end(), [&](std::int64_t a, std::int64_t b) { return order(a) < order(b); });
        return found;
    }
    void note_order(std::int64_t node, std::size_t k) { order_[node] = k; }

private:
    double x(std::int64_t node, int k) const { return tcoord_[3 * (node - 1) + 1 + k]; }
    std::array<std::int64_t, 3> cell(std::int64_t node) const {
        std::array<std::int64_t, 3> c{};
        // Far-off or undefined coordinates share the outermost cells (the
        // distance test still decides).
        constexpr double kFar = 1.0E18;
        for (int k = 0; k < 3; ++k) {
            const double f = std::floor(x(node, k) / kZeroDist);
            c[static_cast<std::size_t>(k)] = std::isnan(f) ? 0 : static_cast<std::int64_t>(std::clamp(f, -kFar, kFar));
        }
        return c;
    }
    static std::uint64_t key(const std::array<std::int64_t, 3>& c) {
        std::uint64_t h = 1469598103934665603ULL;
        for (std::int64_t v : c) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ULL;
        return h;
    }
    double distance(std::int64_t a, std::int64_t b) const {
        double s = 0.0;
        for (int k = 0; k < 3; ++k) s += (x(a, k) - x(b, k)) * (x(a, k) - x(b, k));
        return std::sqrt(s);
    }
    std::size_t order(std::int64_t node) const {
        const auto it = order_.find(node);
        return it == order_.end() ? 0 : it->second;
    }
    ConstRealView tcoord_;
    std::unordered_map<std::uint64_t, std::vector<std::int64_t>> cells_;
    std::unordered_map<std::int64_t, std::size_t> order_;
};

// The sorted node list of set position S; false when D cannot sort.
bool set_nodes(const InnerPileModel& m, std::int64_t s, std::int64_t d, std::vector<std::int64_t>& nodes) {
    nodes.clear();
    const std::int64_t from = iw_at(m.mpmnset, s), to = iw_at(m.mpmnset, s + 1);
    std::vector<std::int64_t> used;
    for (std::int64_t k = from; k < to; ++k) {
        const std::int64_t node = iw_at(m.mnset, k);
        if (CNTOCC(node, *m.at) == 0) {
            fmt::LineBuilder().text(" Skipping Node with no elm : ").i(iw_at(m.mnpex, node), 10).write(kTerminalOut);
            continue;
        }
        used.push_back(node);
    }
    if (d == 0 || d < -3 || d > 3) return false;
    PointGrid grid(m.tcoord);
    for (std::int64_t node : used) {
        if (!nodes.empty() && !grid.near(node).empty()) {
            fmt::LineBuilder().text(" Skipping Node with Zero Dist:").i(iw_at(m.mnpex, node), 10).write(kTerminalOut);
            continue;
        }
        grid.add(node);
        nodes.push_back(node);
    }
    const std::int64_t axis = std::abs(d) - 1;
    const auto key = [&](std::int64_t node) { return m.tcoord[3 * (node - 1) + 1 + axis]; };
    std::stable_sort(nodes.begin(), nodes.end(), [&](std::int64_t a, std::int64_t b) {
        return d > 0 ? key(a) > key(b) : key(a) < key(b);
    });
    return true;
}

double z_of(const InnerPileModel& m, std::int64_t node) { return m.tcoord[3 * (node - 1) + 3]; }

void terminal_counts(const InnerPileModel& m, std::int64_t leg, std::int64_t count) {
    fmt::LineBuilder().i(iw_at(m.mnpex, leg), 8).i(count, 8).f(z_of(m, leg), 12, 3).write(kTerminalOut);
}

struct Writer : RecordWriter {
    bool labelled(std::string_view label, std::int64_t value) {
        return keep(GenLine().text("'").text(label).i(value, 10), "MKINPILE", value);
    }
    // The closing records: spring materials, pipes (connect_inner_piles_to_legs), element
    // transformations, the part and the end.
    bool close(const std::vector<InnerPile>& piles, std::size_t mat_field, std::int64_t part,
               bool pipes) {
        heading(out, "-------------------  Spring Materials ------------");
        heading(out, "MatID   Typ    Opt  s11  s22  s33s44  s55  s66");
        for (const InnerPile& p : piles) {
            const std::int64_t m0 = 10 * p.id + p.row[4];
            if (!keep(GenLine().text(" Material ").i(m0, 9).text("   Bear   Lin   0   1e9  1e9   0    0    0"),
                      "Material", m0) ||
                !keep(GenLine().text(" Material ").i(m0 + 1, 9).text("   Bear   Lin   0   1e8  1e8   0    0    0"),
                      "Material", m0 + 1))
                return false;
            out.define(IdKind::Material, m0);
            out.define(IdKind::Material, m0 + 1);
        }
        if (pipes) {
            heading(out, "Geom ID       Do         Thick");
            for (const InnerPile& p : piles) {
                const std::int64_t g = p.id + p.row[4];
                if (!keep(GenLine().text(" Pipe     ").i(g, 9).f(0.1, 12, 3).f(0.01, 12, 3), "Pipe", g)) return false;
                out.define(IdKind::Geometry, g);
            }
        }
        heading(out, "-------------------  Misc. System     ------------");
        heading(out, "Type      End    ListType      ID...");
        for (const InnerPile& p : piles) {
            const std::int64_t m0 = 10 * p.id + p.row[4];
            if (!keep(GenLine().text(" ElmTrans      Loc       1      Mat   ").i(m0, 10).i(m0 + 1, 10), "ElmTrans",
                      m0))
                return false;
        }
        heading(out, "PartID  Transp  Red  Green  BlueFringe Smooth");
        if (!keep(GenLine().text(" PartData ").i(part, 9).text("       0    0     0   255     1     1"), "PartData",
                  part))
            return false;
        heading(out, "PartID      name");
        if (!keep(GenLine().text(" Name    Part").i(part, 9).text("     Inner_Pile"), "Name", part)) return false;
        heading(out, "PartID    ListType   MatID ......");
        std::vector<std::int64_t> mats;
        for (const InnerPile& p : piles)
            if (std::find(mats.begin(), mats.end(), p.row[mat_field]) == mats.end()) mats.push_back(p.row[mat_field]);
        for (std::size_t k = 0; k < mats.size(); k += 10) {
            GenLine g;
            g.text(" PartElem ").i(part, 9).text("      Mat   ");
            for (std::size_t j = k; j < std::min(k + 10, mats.size()); ++j) g.i(mats[j], 9);
            if (!keep(g, "PartElem", part)) return false;
        }
        heading(out, "-------------------  E O F            ------------");
        return true;
    }
};

void banner(GeneratedData& out) {
    out.line("'");
    out.line(rule('='));
    out.line("'        I n n e r  P i l e   D a t a               ");
    out.line("'");
}

}  // namespace

void generate_inner_piles_on_sets(const std::vector<InnerPile>& piles, const InnerPileModel& m, GeneratedData& out,
                                  int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "MOD_0177";
    Writer w{{out, kRoutine, lpu, ierr}};
    std::vector<std::int64_t> k;
    for (const InnerPile& p : piles) {
        const std::int64_t set = p.row[0], mat = p.row[1], geo = p.row[2], d = p.row[3], base = p.row[4];
        const std::int64_t ns = p.row[5];
        const std::int64_t m0 = 10 * p.id + base;
        banner(out);
        if (!w.labelled("  InPile   ID              :", p.id) ||
            !w.labelled("  Set      ID              :", iw_at(m.mexnset, set)) ||
            !w.labelled("  Material                 :", mat) || !w.labelled("  Geometry                 :", geo) ||
            !w.labelled("  DOF for sorting of Nodes :", d))
            return;
        out.line(rule('-'));
        if (!set_nodes(m, set, d, k)) return fail_message(lpu, kRoutine, ierr);
        const auto n = static_cast<std::int64_t>(k.size());
        if (ns < 0 || ns >= n) {
            detail_line(lpu, "   Nodes left out not below the set's nodes: ", ns);
            return fail_message(lpu, kRoutine, ierr);
        }
        std::vector<std::int64_t> c(k.size());
        unit_write_line(kTerminalOut, "");
        unit_write_line(kTerminalOut, "");
        unit_write_line(kTerminalOut, " MelNp ");
        for (std::size_t i = 0; i < k.size(); ++i) {
            c[i] = CNTOCC(k[i], *m.at);
            terminal_counts(m, k[i], c[i]);
        }
        const std::int64_t l = n - ns;
        std::vector<std::int64_t> chain(k.size());
        for (std::int64_t i = 1; i <= n; ++i) {
            const std::int64_t node = k[static_cast<std::size_t>(i - 1)];
            if (i > l) {
                chain[static_cast<std::size_t>(i - 1)] = iw_at(m.mnpex, node);
                continue;
            }
            const std::int64_t id = base + p.id + i;
            chain[static_cast<std::size_t>(i - 1)] = id;
            GenLine g;
            g.text(" NODE     ").i(id, 10);
            for (int a = 1; a <= 3; ++a) g.f(m.tcoord[3 * (node - 1) + a], 15, 3);
            if (!w.keep(g, "NODE", id)) return;
            out.define(IdKind::Node, id);
        }
        heading(out, "-----------------    Pile  Elements  -------------");
        heading(out, "   Elem ID    Node1    Node2   Mat ID   Geo ID");
        for (std::int64_t e = 1; e <= n - 1; ++e)
            if (!w.beam(base + p.id + e, chain[static_cast<std::size_t>(e - 1)], chain[static_cast<std::size_t>(e)],
                        mat, geo))
                return;
        heading(out, "-------------------  Connection Springs ----------");
        heading(out, "   Elem ID    Node1    Node2   Mat ID   Geo ID");
        for (std::int64_t i = 1; i <= l; ++i) {
            const std::size_t at = static_cast<std::size_t>(i - 1);
            if (!w.beam(base + p.id + n - 1 + i, chain[at], iw_at(m.mnpex, k[at]), c[at] > 2 ? m0 + 1 : m0, geo))
                return;
        }
    }
    if (piles.empty()) return;
    w.close(piles, 1, piles.front().row[1], false);
}

void connect_inner_piles_to_legs(const std::vector<InnerPile>& piles, const InnerPileModel& m, GeneratedData& out,
                                 int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "MOD_0178";
    Writer w{{out, kRoutine, lpu, ierr}};
    std::vector<std::int64_t> pile, leg;
    std::vector<std::pair<std::int64_t, std::int64_t>> joins;
    for (const InnerPile& p : piles) {
        const std::int64_t d = p.row[3], base = p.row[4], nj = p.row[5];
        const std::int64_t m0 = 10 * p.id + base;
        banner(out);
        if (!w.labelled("  InPile   ID              :", p.id) ||
            !w.labelled("  Set      ID  for pile    :", iw_at(m.mexnset, p.row[0])) ||
            !w.labelled("  Set      ID  for leg     :", iw_at(m.mexnset, p.row[1])) ||
            !w.labelled("  DOF for sorting of Nodes :", d))
            return;
        out.line(rule('-'));
        if (!set_nodes(m, p.row[0], d, pile) || !set_nodes(m, p.row[1], d, leg))
            return fail_message(lpu, kRoutine, ierr);
        unit_write_line(kTerminalOut, " Mnod1 ");
        for (std::int64_t node : pile)
            fmt::LineBuilder().i(iw_at(m.mnpex, node), 8).f(z_of(m, node), 12, 3).write(kTerminalOut);
        // Pairs: a pile node with exactly one leg node within 1.0E-6.
        PointGrid grid(m.tcoord);
        for (std::size_t k = 0; k < leg.size(); ++k) {
            grid.add(leg[k]);
            grid.note_order(leg[k], k);
        }
        std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
        for (std::int64_t node : pile) {
            const std::vector<std::int64_t> near = grid.near(node);
            if (near.size() == 1) pairs.emplace_back(node, near.front());
        }
        unit_write_line(kTerminalOut, " Used Nodes ");
        for (const auto& pr : pairs)
            fmt::LineBuilder().i(iw_at(m.mnpex, pr.first), 8).i(iw_at(m.mnpex, pr.second), 8).write(kTerminalOut);
        const auto q = static_cast<std::int64_t>(pairs.size());
        if (nj < 0 || nj > q) {
            detail_line(lpu, "   Nodes to join outside the pairs found : ", nj);
            return fail_message(lpu, kRoutine, ierr);
        }
        unit_write_line(kTerminalOut, " MelNp ");
        std::vector<std::int64_t> c(pairs.size());
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            c[k] = CNTOCC(pairs[k].second, *m.at);
            terminal_counts(m, pairs[k].second, c[k]);
        }
        unit_write_line(kTerminalOut, " MLastID ");
        for (std::int64_t k = q; k > q - nj; --k)
            fmt::LineBuilder().i(iw_at(m.mnpex, pairs[static_cast<std::size_t>(k - 1)].second), 8).write(kTerminalOut);
        heading(out, "-------------------  Connection Springs ----------");
        heading(out, "   Elem ID    Node1    Node2   Mat ID   Geo ID");
        for (std::int64_t k = 1; k <= q - nj; ++k) {
            const std::size_t at = static_cast<std::size_t>(k - 1);
            if (!w.beam(p.id + base + k, iw_at(m.mnpex, pairs[at].first), iw_at(m.mnpex, pairs[at].second),
                        c[at] > 2 ? m0 + 1 : m0, p.id + base))
                return;
        }
        for (std::int64_t k = q; k > q - nj; --k) joins.push_back(pairs[static_cast<std::size_t>(k - 1)]);
    }
    if (piles.empty()) return;
    // The joins: every reference of a joined pile node moves to its leg node.
    for (const auto& jn : joins) {
        unit_write_line(kTerminalOut, " Nodes to join ");
        fmt::LineBuilder().i(iw_at(m.mnpex, jn.first), 8).i(iw_at(m.mnpex, jn.second), 8).write(kTerminalOut);
        for (Word e : m.at->at(jn.first))
            for (Word k = iw_at(m.mpmnpc, e); k < iw_at(m.mpmnpc, e + 1); ++k)
                if (iw_at(m.mnpc, k) == jn.first) iw_at(m.mnpc, k) = static_cast<Word>(jn.second);
    }
    w.close(piles, 2, piles.back().row[2], true);
}

}  // namespace korvane
