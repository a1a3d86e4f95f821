#include "workers/nearest_beams.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_set>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/label_files.h"

namespace korvane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The distance of an element that is not measured.
constexpr double kNotMeasured = 1e30;
// Room for the end points of one element, as COOELM fills it.
constexpr std::int64_t kMaxNodes = 10;

double dist(double ax, double ay, double az, double bx, double by, double bz) {
    const double dx = bx - ax, dy = by - ay, dz = bz - az;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// (distance, element) in ranking order.
bool before(const std::pair<double, std::int64_t>& a, const std::pair<double, std::int64_t>& b) {
    return a.first < b.first || (a.first == b.first && a.second < b.second);
}

// The cell of a coordinate along one axis, within 0 .. n-1.
std::int64_t cell_of(double x, double lo, double h, std::int64_t n) {
    const double t = (x - lo) / h;
    if (!(t >= 0.0)) return 0;
    if (t >= static_cast<double>(n - 1)) return n - 1;
    return static_cast<std::int64_t>(t);
}

}  // namespace

NearestSegments::NearestSegments(const ElementEndsModel& m, Word key, int lpu, int& ierr)
    : nel_(m.nel), keyarr_(m.keyarr), key_(key) {
    std::array<double, 3 * kMaxNodes> x{};
    const RealView xv{std::span<double>(x)};
    const std::int64_t nel = std::min<std::int64_t>(m.nel, static_cast<std::int64_t>(m.keyarr.size()));
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(m.keyarr, e) != key) continue;
        x.fill(0.0);
        int st = 0;
        COOELM(e, xv, {.mnpc = m.mnpc, .mpmnpc = m.mpmnpc, .melecc = m.melecc, .tcoord = m.tcoord, .ecc = m.ecc},
               m.neccw, kMaxNodes, lpu, st);
        if (st != 0) {
            elems_.clear();
            ends_.clear();
            mid_.clear();
            fail(lpu, "MOD_0026  ", ierr);
            ierr = -1;
            return;
        }
        elems_.push_back(e);
        ends_.push_back({x[0], x[1], x[2], x[3], x[4], x[5]});
        mid_.push_back({(x[0] + x[3]) / 2.0, (x[1] + x[4]) / 2.0, (x[2] + x[5]) / 2.0});
    }

    // The box of the finite midpoints.
    std::array<double, 3> hi{};
    bool any = false;
    for (std::size_t i = 0; i < mid_.size(); ++i) {
        const auto& c = mid_[i];
        if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) {
            loose_.push_back(i);
            continue;
        }
        for (std::size_t a = 0; a < 3; ++a) {
            lo_[a] = any ? std::min(lo_[a], c[a]) : c[a];
            hi[a] = any ? std::max(hi[a], c[a]) : c[a];
        }
        any = true;
    }
    for (const auto& e : ends_)
        for (const double v : e)
            if (std::isfinite(v)) mag_ = std::max(mag_, std::fabs(v));
    const auto gridded = static_cast<std::int64_t>(mid_.size() - loose_.size());
    if (gridded == 0) return;

    // About one cell per element: the cell edge from the volume of the box,
    // a flat or thin box counted at least a thousandth of its largest side
    // in each direction; widened while the cells are too many.
    std::array<double, 3> ext{};
    double emax = 0.0;
    for (std::size_t a = 0; a < 3; ++a) {
        ext[a] = hi[a] - lo_[a];
        emax = std::max(emax, ext[a]);
    }
    if (emax > 0.0 && std::isfinite(emax)) {
        double v = 1.0;
        for (const double e : ext) v *= std::max(e, emax * 1e-3);
        h_ = std::cbrt(v / static_cast<double>(gridded));
        if (!(h_ > 0.0) || !std::isfinite(h_)) h_ = emax;
        for (;;) {
            std::int64_t total = 1;
            for (std::size_t a = 0; a < 3; ++a) {
                n_[a] = static_cast<std::int64_t>(std::floor(ext[a] / h_)) + 1;
                total *= n_[a];
            }
            if (total <= 2 * gridded + 8) break;
            h_ *= 1.26;
        }
    } else {
        h_ = 1.0;
        n_ = {1, 1, 1};
    }

    // The elements by cell, in ascending order within each cell.
    const std::int64_t cells = n_[0] * n_[1] * n_[2];
    start_.assign(static_cast<std::size_t>(cells + 1), 0);
    std::vector<std::int64_t> cell(mid_.size(), -1);
    for (std::size_t i = 0; i < mid_.size(); ++i) {
        const auto& c = mid_[i];
        if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) continue;
        const std::int64_t ix = cell_of(c[0], lo_[0], h_, n_[0]);
        const std::int64_t iy = cell_of(c[1], lo_[1], h_, n_[1]);
        const std::int64_t iz = cell_of(c[2], lo_[2], h_, n_[2]);
        cell[i] = (iz * n_[1] + iy) * n_[0] + ix;
        ++start_[static_cast<std::size_t>(cell[i] + 1)];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.assign(static_cast<std::size_t>(gridded), 0);
    std::vector<std::int64_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < mid_.size(); ++i)
        if (cell[i] >= 0) items_[static_cast<std::size_t>(next[static_cast<std::size_t>(cell[i])]++)] = i;
}

void NearestSegments::consider(std::size_t i, const std::array<double, 6>& p, std::size_t k,
                               std::vector<std::pair<double, std::int64_t>>& best) const {
    const auto& e = ends_[i];
    const double a = dist(p[0], p[1], p[2], e[0], e[1], e[2]) + dist(p[3], p[4], p[5], e[3], e[4], e[5]);
    const double b = dist(p[0], p[1], p[2], e[3], e[4], e[5]) + dist(p[3], p[4], p[5], e[0], e[1], e[2]);
    double d = b < a ? b : a;
    if (std::isnan(d)) d = kInf;
    const std::pair<double, std::int64_t> item{d, elems_[i]};
    if (best.size() == k && !before(item, best.back())) return;
    best.insert(std::upper_bound(best.begin(), best.end(), item, before), item);
    if (best.size() > k) best.pop_back();
}

void NearestSegments::scan_cell(std::int64_t cell, const std::array<double, 6>& p, std::size_t k,
                                std::vector<std::pair<double, std::int64_t>>& best) const {
    const auto c = static_cast<std::size_t>(cell);
    for (std::int64_t q = start_[c]; q < start_[c + 1]; ++q) consider(items_[static_cast<std::size_t>(q)], p, k, best);
}

std::vector<std::pair<double, std::int64_t>> NearestSegments::nearest(const std::array<double, 6>& p,
                                                                      std::size_t k) const {
    std::vector<std::pair<double, std::int64_t>> best;
    k = std::min(k, elems_.size());
    if (k == 0) return best;
    best.reserve(k + 1);
    for (const std::size_t i : loose_) consider(i, p, k, best);
    if (items_.empty()) return best;

    const std::array<double, 3> q{(p[0] + p[3]) / 2.0, (p[1] + p[4]) / 2.0, (p[2] + p[5]) / 2.0};
    const bool finite = std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]);
    double pmag = 0.0;
    for (const double v : p) pmag = std::max(pmag, std::fabs(v));
    std::array<std::int64_t, 3> c{};
    for (std::size_t a = 0; a < 3; ++a) c[a] = finite ? cell_of(q[a], lo_[a], h_, n_[a]) : 0;
    const std::int64_t widest = std::max({n_[0], n_[1], n_[2]});
    for (std::int64_t r = 0; r <= widest; ++r) {
        // The cells at the distance r (in cells) from the query's cell.
        const std::int64_t z0 = std::max<std::int64_t>(c[2] - r, 0), z1 = std::min(c[2] + r, n_[2] - 1);
        const std::int64_t y0 = std::max<std::int64_t>(c[1] - r, 0), y1 = std::min(c[1] + r, n_[1] - 1);
        const std::int64_t x0 = std::max<std::int64_t>(c[0] - r, 0), x1 = std::min(c[0] + r, n_[0] - 1);
        for (std::int64_t iz = z0; iz <= z1; ++iz) {
            for (std::int64_t iy = y0; iy <= y1; ++iy) {
                const std::int64_t row = (iz * n_[1] + iy) * n_[0];
                if (std::abs(iz - c[2]) == r || std::abs(iy - c[1]) == r) {
                    for (std::int64_t ix = x0; ix <= x1; ++ix) scan_cell(row + ix, p, k, best);
                } else {
                    if (c[0] - r >= 0) scan_cell(row + c[0] - r, p, k, best);
                    if (c[0] + r <= n_[0] - 1) scan_cell(row + c[0] + r, p, k, best);
                }
            }
        }
        if (!finite) continue;
        // The distance from the query's midpoint to the cells not looked at.
        double open = kInf;
        for (std::size_t a = 0; a < 3; ++a) {
            if (c[a] - r > 0) open = std::min(open, q[a] - (lo_[a] + static_cast<double>(c[a] - r) * h_));
            if (c[a] + r < n_[a] - 1) open = std::min(open, lo_[a] + static_cast<double>(c[a] + r + 1) * h_ - q[a]);
        }
        if (open == kInf) break;
        if (best.size() < k) continue;
        // Room for rounding in the cells and in the distances.
        const double slack = 1e-7 * h_ + 4e-14 * (mag_ + pmag);
        const double bound = 2.0 * (open - slack) * (1.0 - 1e-9);
        if (best.back().first < bound) break;
    }
    return best;
}

void nearest_elements_to_segment(const NearestSegments& s, const std::array<double, 6>& p,
                                 std::vector<std::int64_t>& list, std::int64_t& nout) {
    list.clear();
    nout = 0;
    constexpr std::size_t kKeep = 10;
    const std::vector<std::pair<double, std::int64_t>> measured = s.nearest(p, kKeep);
    // The first elements of another type, at the distance of the unmeasured.
    std::vector<std::pair<double, std::int64_t>> others;
    const std::int64_t nel = std::min<std::int64_t>(s.nel(), static_cast<std::int64_t>(s.keyarr().size()));
    for (std::int64_t e = 1; e <= nel && others.size() < kKeep; ++e)
        if (iw_at(s.keyarr(), e) != s.key()) others.emplace_back(kNotMeasured, e);
    std::vector<std::pair<double, std::int64_t>> all;
    std::merge(measured.begin(), measured.end(), others.begin(), others.end(), std::back_inserter(all), before);
    const std::size_t n = std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::min<std::int64_t>(s.nel(), 10)));
    for (std::size_t k = 0; k < n; ++k) list.push_back(all[k].second);
    nout = static_cast<std::int64_t>(list.size());
}

void write_nearest_node_group(std::int64_t& nmax, std::vector<std::int64_t>& nodes, const std::vector<double>& dist,
                              std::vector<std::int64_t>& panel, std::int64_t igroup, ConstIntArray mnpex, int iu,
                              int iul) {
    const auto n = static_cast<std::int64_t>(nodes.size());
    nmax = std::max<std::int64_t>(std::min(nmax, n), 0);
    unit_write_line(iu, "'");
    unit_write_line(iu, "'");
    unit_write_line(iu, "'            GroupID    Stru-Node IDs .... ");
    if (n > nmax) {
        std::vector<std::size_t> order(nodes.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return dist[a] < dist[b]; });
        std::vector<std::int64_t> kept, tags;
        std::unordered_set<std::int64_t> held;
        for (const std::size_t k : order) {
            if (static_cast<std::int64_t>(kept.size()) >= nmax) break;
            if (!held.insert(nodes[k]).second) continue;
            kept.push_back(nodes[k]);
            tags.push_back(panel[k]);
        }
        nodes = std::move(kept);
        panel = std::move(tags);
        nmax = static_cast<std::int64_t>(nodes.size());
    }
    nodes.resize(static_cast<std::size_t>(nmax));
    panel.resize(static_cast<std::size_t>(nmax));
    std::vector<Word> ids;
    ids.reserve(nodes.size());
    for (std::int64_t& node : nodes) {
        node = iw_at(mnpex, node);
        ids.push_back(static_cast<Word>(node));
    }

    // The record, 99 ids to a line.
    constexpr std::size_t kPerLine = 99;
    std::string line = " GroupNode " + fmt::int_field(igroup, 8);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (k > 0 && k % kPerLine == 0) {
            unit_write_line(iu, line);
            line.assign(19, ' ');
        }
        line += fmt::int_field(ids[k], 10);
    }
    unit_write_line(iu, line);

    std::vector<std::string> texts;
    texts.reserve(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k)
        texts.push_back(" Group:" + fmt::int_field(igroup, 8) + ",  StruNode:" + fmt::int_field(ids[k], 9) +
                        ",  PanelNode:" + fmt::int_field(panel[k], 9));
    int st = 0;
    NDVLAB("", ids, static_cast<std::int64_t>(ids.size()), texts, 2, iul, st);
}

}  // namespace korvane
