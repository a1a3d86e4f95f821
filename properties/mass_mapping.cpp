#include "properties/mass_mapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/label_files.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr const char* kRoutine = "MapMass";
constexpr const char* kRecord = "MAP_MASS";
constexpr RecordId kRecordId("MAP_MASS");

using Point = std::array<double, 3>;
// A candidate node: its distance and its internal number.
using Ranked = std::pair<double, std::int64_t>;

// The nearest-node searches over a fixed set of nodes, in a tree of median
// splits with the box of the points below each split. A query gives exactly
// what a comparison with every node in ascending order gives: the nodes at
// the smallest distances (computed as the geometry routines compute them,
// only distances below 1e35), nearest first and the lower internal number
// first among equally near ones.
class NodeTree {
public:
    NodeTree(RealView x, std::vector<std::int64_t> pts) : x_(x), pts_(std::move(pts)) {
        std::erase_if(pts_, [&](std::int64_t i) {
            const Point p = at(i);
            return !(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        });
        if (!pts_.empty()) build(0, static_cast<std::int64_t>(pts_.size()));
    }

    // OUT := the K nearest nodes to P, nearest first.
    void nearest(const Point& p, std::int64_t k, std::vector<Ranked>& out) const {
        out.clear();
        if (k <= 0 || nodes_.empty()) return;
        search(0, p, k, out);
        std::sort_heap(out.begin(), out.end());
    }

    // OUT := the nodes with LO <= x <= HI on every axis, ascending.
    void in_box(const Point& lo, const Point& hi, std::vector<std::int64_t>& out) const {
        out.clear();
        if (!nodes_.empty()) collect(0, lo, hi, out);
        std::sort(out.begin(), out.end());
    }

private:
    static constexpr std::int64_t kLeaf = 8;
    struct Node {
        Point lo{}, hi{};
        int axis = -1;  // -1: a leaf over pts_[first, last)
        std::int64_t first = 0, last = 0, left = 0, right = 0;
    };

    Point at(std::int64_t i) const {
        const std::int64_t b = 3 * (i - 1);
        return {x_[b + 1], x_[b + 2], x_[b + 3]};
    }

    std::int64_t build(std::int64_t first, std::int64_t last) {
        const auto me = static_cast<std::int64_t>(nodes_.size());
        Node n;
        n.first = first;
        n.last = last;
        n.lo = n.hi = at(pts_[static_cast<std::size_t>(first)]);
        for (std::int64_t k = first; k < last; ++k) {
            const Point c = at(pts_[static_cast<std::size_t>(k)]);
            for (std::size_t a = 0; a < 3; ++a) {
                n.lo[a] = std::min(n.lo[a], c[a]);
                n.hi[a] = std::max(n.hi[a], c[a]);
            }
        }
        nodes_.push_back(n);
        std::size_t axis = 0;
        for (std::size_t a = 1; a < 3; ++a)
            if (n.hi[a] - n.lo[a] > n.hi[axis] - n.lo[axis]) axis = a;
        if (last - first <= kLeaf || !(n.hi[axis] > n.lo[axis])) return me;
        const std::int64_t mid = first + (last - first) / 2;
        const auto begin = pts_.begin();
        std::nth_element(begin + first, begin + mid, begin + last,
                         [&](std::int64_t i, std::int64_t j) { return at(i)[axis] < at(j)[axis]; });
        const std::int64_t left = build(first, mid);
        const std::int64_t right = build(mid, last);
        Node& m = nodes_[static_cast<std::size_t>(me)];
        m.axis = static_cast<int>(axis);
        m.left = left;
        m.right = right;
        return me;
    }

    double box_distance2(std::int64_t k, const Point& p) const {
        const Node& n = nodes_[static_cast<std::size_t>(k)];
        double s = 0.0;
        for (std::size_t a = 0; a < 3; ++a) {
            const double g = std::max({n.lo[a] - p[a], 0.0, p[a] - n.hi[a]});
            s += g * g;
        }
        return s;
    }

    // Whether node K may hold a point that beats the worst of a full list:
    // a slack keeps rounding on the safe side, so that a tie is still seen.
    static bool worth(double box2, std::int64_t k, const std::vector<Ranked>& best) {
        if (static_cast<std::int64_t>(best.size()) < k) return true;
        const double w = best.front().first;
        return box2 <= w * w * (1.0 + 1e-9);
    }

    void search(std::int64_t k, const Point& p, std::int64_t want, std::vector<Ranked>& best) const {
        const Node& n = nodes_[static_cast<std::size_t>(k)];
        if (n.axis < 0) {
            for (std::int64_t q = n.first; q < n.last; ++q) {
                const std::int64_t i = pts_[static_cast<std::size_t>(q)];
                const Point c = at(i);
                const double dx = c[0] - p[0], dy = c[1] - p[1], dz = c[2] - p[2];
                const Ranked r{std::sqrt(dx * dx + dy * dy + dz * dz), i};
                if (!(r.first < 1e35)) continue;
                if (static_cast<std::int64_t>(best.size()) < want) {
                    best.push_back(r);
                    std::push_heap(best.begin(), best.end());
                } else if (r < best.front()) {
                    std::pop_heap(best.begin(), best.end());
                    best.back() = r;
                    std::push_heap(best.begin(), best.end());
                }
            }
            return;
        }
        const double dl = box_distance2(n.left, p), dr = box_distance2(n.right, p);
        const bool left_first = dl <= dr;
        const std::int64_t near = left_first ? n.left : n.right, far = left_first ? n.right : n.left;
        const double dn = left_first ? dl : dr, df = left_first ? dr : dl;
        if (worth(dn, want, best)) search(near, p, want, best);
        if (worth(df, want, best)) search(far, p, want, best);
    }

    void collect(std::int64_t k, const Point& lo, const Point& hi, std::vector<std::int64_t>& out) const {
        const Node& n = nodes_[static_cast<std::size_t>(k)];
        for (std::size_t a = 0; a < 3; ++a)
            if (n.hi[a] < lo[a] || n.lo[a] > hi[a]) return;
        if (n.axis >= 0) {
            collect(n.left, lo, hi, out);
            collect(n.right, lo, hi, out);
            return;
        }
        for (std::int64_t q = n.first; q < n.last; ++q) {
            const std::int64_t i = pts_[static_cast<std::size_t>(q)];
            const Point c = at(i);
            if (c[0] >= lo[0] && c[0] <= hi[0] && c[1] >= lo[1] && c[1] <= hi[1] && c[2] >= lo[2] && c[2] <= hi[2])
                out.push_back(i);
        }
    }

    ConstRealView x_;
    std::vector<std::int64_t> pts_;
    std::vector<Node> nodes_;
};

// The three node sets the searches run over, each indexed on first use:
// every node; the nodes that are not excluded; those of them that carry a
// beam.
class NodeSearches {
public:
    explicit NodeSearches(const MassMapArrays& a) : a_(a) {}

    const NodeTree& all() { return tree(all_, [](std::int64_t) { return true; }); }
    const NodeTree& free() {
        return tree(free_, [&](std::int64_t j) { return iw_at(a_.mscra, j) != 1; });
    }
    const NodeTree& beam() {
        return tree(beam_, [&](std::int64_t j) { return iw_at(a_.mscra, j) != 1 && carries_beam(j); });
    }

private:
    template <class Keep>
    const NodeTree& tree(std::optional<NodeTree>& t, Keep keep) {
        if (!t) {
            std::vector<std::int64_t> pts;
            for (std::int64_t j = 1; j <= a_.nnp; ++j)
                if (keep(j)) pts.push_back(j);
            t.emplace(a_.tcoord, std::move(pts));
        }
        return *t;
    }

    bool carries_beam(std::int64_t j) const {
        const std::int64_t cnt = std::min<std::int64_t>(iw_at(a_.mnelnp, j), a_.mxelnp);
        for (std::int64_t s = 1; s <= cnt; ++s) {
            const std::int64_t e = iw_at(a_.melnp, (j - 1) * a_.mxelnp + s);
            if (e >= 1 && e <= static_cast<std::int64_t>(a_.meltyp.size()) && iw_at(a_.meltyp, e) == elt::kBeam)
                return true;
        }
        return false;
    }

    const MassMapArrays& a_;
    std::optional<NodeTree> all_, free_, beam_;
};

bool arrays_hold(const MassMapArrays& a) {
    const auto n = [](ConstIntArray v) { return static_cast<std::int64_t>(v.size()); };
    return a.nnp >= 0 && a.mxelnp >= 0 && a.tnmass.size() >= 6 * a.nnp && a.tcoord.size() >= 3 * a.nnp &&
           a.tscra.size() >= 6 * a.nnp && static_cast<std::int64_t>(a.mscra.size()) >= a.nnp &&
           n(a.mnpex) >= a.nnp && n(a.mnelnp) >= a.nnp && n(a.melnp) >= a.nnp * a.mxelnp;
}

void input_error(const std::string& detail, int lpu, int& ierr) {
    fail_old_spaced(lpu, kRoutine, ierr);
    tell_record_error(kRecord, {detail}, lpu);
}

// A line to the terminal and the script, trimmed of trailing blanks.
void both(const std::string& line) {
    const std::size_t end = line.find_last_not_of(' ');
    const std::string t = end == std::string::npos ? std::string() : line.substr(0, end + 1);
    unit_write_line(kTerminalOut, t);
    unit_write_line(kGenieScriptUnit, t);
}

std::string f73(const Point& p) {
    std::string s;
    for (const double v : p) s += fmt::fixed_field(v, 7, 1);
    return s;
}

// A mass that an E field cannot hold (1.0E+100 or more) is refused.
void refuse_large_mass(int lpu, int& ierr) {
    text_line(lpu, "   A mass of 1.0E+100 or more cannot be written in its field");
    fail_old_spaced(lpu, kRoutine, ierr);
}

// Step 2: every record has two values at least; the nodes of the records
// that begin with -1 are flagged excluded in MSCRA. False after a failure.
bool mark_excluded_nodes(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const MassMapArrays& a, int lpu,
                         int& ierr) {
    const IdPositionIndex ids(a.mnpex, a.nnp);
    bool ok = true;
    walk_records(kRecordId, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 2) {
            input_error("   Too few parameters specified    ", lpu, ierr);
            ok = false;
            return false;
        }
        if (r.i64(1) != -1) return true;
        for (std::int64_t k = 2; k <= r.n(); ++k) {
            const std::int64_t id = r.i64(k);
            const std::int64_t j = id >= INT32_MIN && id <= INT32_MAX ? ids.find(static_cast<Word>(id)) : 0;
            if (j == 0) {
                input_error("   Nonexistent node            : " + fmt::int_field(id, 10), lpu, ierr);
                ok = false;
                return false;
            }
            iw_at(a.mscra, j) = 1;
        }
        return true;
    });
    return ok;
}

// Step 3: the point masses and the box masses of the records, in record
// order. The shares given to the nodes go to TSCRA; their total, their
// moments about the origin and the box masses that found no node in their
// box are kept here.
class MassMapper {
public:
    MassMapper(const MassMapArrays& a, int lpu, int& ierr) : a_(a), lpu_(lpu), ierr_(ierr), search_(a) {}

    // False after a failure (reported).
    bool map_records(RealView recs, ConstIntArray mfirst, ConstIntArray mlast) {
        walk_records(kRecordId, mfirst, mlast, recs, [&](const StoredRecord& r) { return map_record(r); });
        return ok_;
    }

    double total() const { return total_; }
    const Point& moment() const { return moment_; }
    const std::vector<std::int64_t>& outside_ids() const { return outside_ids_; }
    const std::vector<std::string>& outside_texts() const { return outside_texts_; }

private:
    // One record; false stops the walk (ok_ tells whether it failed).
    bool map_record(const StoredRecord& r) {
        const std::int64_t first = r.i64(1);
        if (first == -1 || first == -2) return true;
        if (first <= -4) {
            fail_old_spaced(lpu_, kRoutine, ierr_);
            tell_refused(kRecord, r,
                         {"Kind " + std::to_string(first) +
                          " is none: -3 a box, -1 nodes that take no point mass, -2 passed over, 0 or more a "
                          "point mass on that many nearest nodes"},
                         lpu_);
            ok_ = false;
            return false;
        }
        const std::int64_t least = first >= 0 ? 5 : 8;
        if (r.n() < least) {
            input_error("   Too few parameters specified    ", lpu_, ierr_);
            ok_ = false;
            return false;
        }
        return first >= 0 ? map_point_mass(r, first) : map_box_mass(r);
    }

    // A point mass on the N nearest nodes, in inverse proportion to their
    // distance; all of it on a node that it stands on.
    bool map_point_mass(const StoredRecord& r, std::int64_t n) {
        const Point p{r.v(2), r.v(3), r.v(4)};
        const double m = r.v(5);
        const std::int64_t method = r.n() >= 6 ? r.i64(6) : 1;
        const std::int64_t k = std::min({n, a_.nnp, kMaxMassNodes});
        (method == 1 ? search_.beam() : search_.free()).nearest(p, k, near_);
        if (near_.empty()) {
            fmt::LineBuilder()
                .text(" *** Warning: a point mass of")
                .f(m, 12, 1)
                .text(" at")
                .f(p[0], 10, 3)
                .f(p[1], 10, 3)
                .f(p[2], 10, 3)
                .text(" reaches no node and is not mapped")
                .write(lpu_);
            return true;
        }
        for (const Ranked& c : near_)
            if (c.first < 1e-10) {
                give(c.second, m);
                return true;
            }
        double sum = 0.0;
        for (const Ranked& c : near_) sum += 1.0 / c.first;
        for (const Ranked& c : near_) give(c.second, m * (1.0 / c.first) / sum);
        return true;
    }

    // An equipment box: its mass shared equally by the nodes in it, or all
    // of it on the node nearest its centre (listed as outside its box).
    bool map_box_mass(const StoredRecord& r) {
        const Point lo{r.v(2), r.v(3), r.v(4)}, hi{r.v(5), r.v(6), r.v(7)};
        const double m = r.v(8);
        search_.all().in_box(lo, hi, inside_);
        if (!inside_.empty()) {
            const double s = m * (1.0 / static_cast<double>(inside_.size()));
            for (const std::int64_t j : inside_) give(j, s);
            return true;
        }
        const Point centre{(lo[0] + hi[0]) / 2.0, (lo[1] + hi[1]) / 2.0, (lo[2] + hi[2]) / 2.0};
        search_.beam().nearest(centre, 1, near_);
        if (near_.empty()) search_.all().nearest(centre, 1, near_);
        if (near_.empty()) {
            fmt::LineBuilder().text(" *** Warning: a box mass of").f(m, 12, 1).text(" reaches no node and is not mapped")
                .write(lpu_);
            return true;
        }
        const std::int64_t j = near_.front().second;
        give(j, m);
        const Word id = iw_at(a_.mnpex, j);
        const Point xyz{a_.tcoord[3 * j - 2], a_.tcoord[3 * j - 1], a_.tcoord[3 * j]};
        text_line(lpu_, "");
        text_line(lpu_, "");
        text_line(lpu_, " No nodes inside box: (" + f73(lo) + "),(" + f73(hi) + ")");
        text_line(lpu_, " Mass" + fmt::fixed_field(m, 12, 1) + " with COG            :" + f73(centre));
        text_line(lpu_, " is sent to Node:" + fmt::int_field(id, 10) + " with coord:" + f73(xyz));
        bool overflow = false;
        std::string text = " Mass:" + fmt::exp_field(m, 12, 3, 1, 'E', &overflow) + " . Node:" + fmt::int_field(id, 10);
        if (overflow) {
            refuse_large_mass(lpu_, ierr_);
            ok_ = false;
            return false;
        }
        outside_ids_.push_back(id);
        outside_texts_.push_back(std::move(text));
        return true;
    }

    // The share S to node J: its masses 1-3, the total and the moments.
    void give(std::int64_t j, double s) {
        const std::int64_t b = 6 * (j - 1);
        for (int k = 1; k <= 3; ++k) a_.tscra.set(b + k, a_.tscra[b + k] + s);
        total_ += s;
        for (std::size_t c = 0; c < 3; ++c)
            moment_[c] += s * a_.tcoord[3 * (j - 1) + 1 + static_cast<std::int64_t>(c)];
    }

    const MassMapArrays& a_;
    int lpu_;
    int& ierr_;
    NodeSearches search_;
    bool ok_ = true;
    double total_ = 0.0;
    Point moment_{};
    std::vector<std::int64_t> outside_ids_;
    std::vector<std::string> outside_texts_;
    std::vector<Ranked> near_;
    std::vector<std::int64_t> inside_;
};

// Steps 5 to 7: the script of point masses, its head also on the terminal.
// False when the file cannot be opened.
bool write_genie_script(const MassMapArrays& a, const std::string& total_field, const Point& cog) {
    int st = 0;
    OPNSTA(kGenieScriptFile, kGenieScriptUnit, 0, st);
    if (st != 0) return false;
    const std::string rule = "# =======================================================";
    both("#");
    both(rule);
    both("#");
    both("#  Total Mass       : " + total_field + " [kg]");
    both("#");
    both("#  Center of Gravity:" + fmt::fixed_field(cog[0], 12, 3) + fmt::fixed_field(cog[1], 12, 3) +
         fmt::fixed_field(cog[2], 12, 3));
    both("#");
    both(rule);
    unit_write_line(kGenieScriptUnit, "#");
    unit_write_line(kGenieScriptUnit, "#    Accumulated Masses and COG-Coordinates");
    unit_write_line(kGenieScriptUnit, "#");
    std::int64_t k = 0;
    for (std::int64_t j = 1; j <= a.nnp; ++j) {
        const double m = a.tscra[6 * (j - 1) + 1];
        if (!(m > 1e-10)) continue;
        std::string line = "Korvane_Mass" + std::to_string(++k) + " = PointMass(Point(" +
                           fmt::fixed_field(a.tcoord[3 * j - 2], 10, 3) + " m, " +
                           fmt::fixed_field(a.tcoord[3 * j - 1], 10, 3) + " m, " +
                           fmt::fixed_field(a.tcoord[3 * j], 10, 3) + " m), " + fmt::fixed_field(m, 13, 3) + " );";
        unit_write_line(kGenieScriptUnit, line);
    }
    unit_write_line(kGenieScriptUnit, "#");
    unit_write_line(kGenieScriptUnit, "# ---------------- E O F ------------------");
    unit_close(kGenieScriptUnit);
    return true;
}

// Step 8: the label file of the box masses that found no node in their box.
// False when the file cannot be opened.
bool write_outside_boxes(const std::vector<std::int64_t>& ids, const std::vector<std::string>& texts) {
    int st = 0;
    OPNSTA(kOutsideBoxFile, kOutsideBoxUnit, 0, st);
    if (st != 0) return false;
    std::vector<Word> idw(ids.begin(), ids.end());
    const ConstIntArray idv(idw);
    const auto n = static_cast<std::int64_t>(idw.size());
    NDVLAB(" Masses outside Equipment Boxes", idv, 0, {}, 1, kOutsideBoxUnit, st);
    NDVLAB("", idv, n, texts, 2, kOutsideBoxUnit, st);
    NDVLAB("", idv, 0, {}, 3, kOutsideBoxUnit, st);
    unit_close(kOutsideBoxUnit);
    return true;
}

}  // namespace

void MAPMSS(ConstRealView box, ConstRealView tcoord, std::int64_t nnp, std::int64_t& count, IntArray list, int /*lpu*/,
            int& ierr) {
    count = 0;
    for (std::int64_t j = 1; j <= nnp && 3 * j <= tcoord.size(); ++j) {
        bool inside = true;
        for (std::int64_t a = 1; a <= 3; ++a) {
            const double c = tcoord[3 * (j - 1) + a];
            inside = inside && c >= box[a] && c <= box[a + 3];
        }
        if (!inside) continue;
        ++count;
        if (count <= static_cast<std::int64_t>(list.size()))
            iw_at(list, count) = static_cast<Word>(j);
        else
            ierr = -1;
    }
}

void MapMass(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const MassMapArrays& a, int lpu,
             int& ierr) {
    if (!arrays_hold(a)) return fail_old_spaced(lpu, kRoutine, ierr);
    // 1. A clean start.
    std::fill(a.mscra.begin(), a.mscra.begin() + a.nnp, 0);
    for (std::int64_t k = 1; k <= 6 * a.nnp; ++k) a.tscra.set(k, 0.0);

    // 2. The counts and the excluded nodes.
    if (!mark_excluded_nodes(recs, mfirst, mlast, a, lpu, ierr)) return;

    // 3. The masses.
    MassMapper mapper(a, lpu, ierr);
    if (!mapper.map_records(recs, mfirst, mlast)) return;
    const double total = mapper.total();
    bool overflow = false;
    const std::string total_field = fmt::exp_field(total, 13, 3, 1, 'E', &overflow);
    if (overflow) return refuse_large_mass(lpu, ierr);

    // 4. Into the node masses.
    for (std::int64_t k = 1; k <= 6 * a.nnp; ++k) a.tnmass.set(k, a.tnmass[k] + a.tscra[k]);
    Point cog{};
    if (total != 0.0)
        for (std::size_t c = 0; c < 3; ++c) cog[c] = mapper.moment()[c] / total;

    // 5. to 7. The script.
    if (!write_genie_script(a, total_field, cog)) return fail_old_spaced(lpu, kRoutine, ierr);

    // 8. The masses that found no node in their box.
    if (mapper.outside_ids().empty()) return;
    if (!write_outside_boxes(mapper.outside_ids(), mapper.outside_texts())) return fail_old_spaced(lpu, kRoutine, ierr);
}

}  // namespace korvane
