/*
 * Collects the model's counts and arrays into one JointModel and answers lookups on it by node or
 * element number. read_joint_model comes first and trims the node and element counts to the
 * arrays, and the lookups build on those limits. The free functions prepare element end points
 * relative to a joint, set up axes and turn vectors between the two systems by calling the
 * geometry kernels. Numbers count from 1; most lookups answer a bad one with 0, false or an empty
 * list, but coords does not check.
 */
#include "properties/joint_model.h"

#include <algorithm>
#include <cmath>

#include "datastore/geometry.h"
#include "datastore/kernels.h"

namespace korvane {
namespace {

RealView view(Point& p) { return RealView(std::span<double>(p)); }
RealView view(Axes& t) { return RealView(std::span<double>(t)); }

}  // namespace

JointModel read_joint_model(const ModelReader& m) {
    JointModel jm;
    jm.nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    jm.nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    jm.mxelnp = std::max<std::int64_t>(m.count(prm::MXELNP), 0);
    jm.mxgepr = std::max<std::int64_t>(m.count(prm::MXGEPR), 0);
    jm.mnpex = m.array(arr::MNPEX);
    jm.melex = m.array(arr::MELEX);
    jm.meltyp = m.array(arr::MELTYP);
    jm.melgeo = m.array(arr::MELGEO);
    jm.mgetyp = m.array(arr::MGETYP);
    jm.mexgeo = m.array(arr::MEXGEO);
    jm.mnpc = m.array(arr::MNPC);
    jm.mpmnpc = m.array(arr::MPMNPC);
    jm.melecc = m.array(arr::MELECC);
    jm.mnelnp = m.array(arr::MNELNP);
    jm.melnp = m.array(arr::MELNP);
    jm.tcrgeo = m.array(arr::TCRGEO);
    jm.tcoord = m.array(arr::TCOORD);
    jm.ecc = m.array(arr::ECC);
    // One test after all the reads is enough, since nothing above uses the contents of the arrays;
    // a failed read discards everything gathered.
    if (!m.ok()) return JointModel{};
    // Counts beyond their arrays are held to what the arrays hold.
    jm.nnp = std::min({jm.nnp, static_cast<std::int64_t>(jm.mnpex.size()), jm.tcoord.size() / 3,
                       static_cast<std::int64_t>(jm.mnelnp.size())});
    // MPMNPC needs one entry more than there are elements, because an element's node count is the
    // difference of two neighbouring entries; hence the minus 1, held at 0 for an empty array.
    jm.nel = std::min({jm.nel, static_cast<std::int64_t>(jm.melex.size()), static_cast<std::int64_t>(jm.meltyp.size()),
                       static_cast<std::int64_t>(jm.melgeo.size()),
                       std::max<std::int64_t>(static_cast<std::int64_t>(jm.mpmnpc.size()) - 1, 0)});
    return jm;
}

std::optional<PipeSection> JointModel::pipe(std::int64_t e) const {
    return element_pipe(e, melgeo, mgetyp, tcrgeo, mxgepr);
}

ConstIntArray JointModel::elements_at(std::int64_t node) const {
    if (!valid_node(node) || mxelnp <= 0 || node > static_cast<std::int64_t>(mnelnp.size())) return {};
    // Each node owns a fixed slot of MXELNP entries, so the count is held to that width lest it
    // run into the next node's slot. With 8 entries, node 3 starts at offset 16.
    const std::int64_t n = std::clamp<std::int64_t>(iw_at(mnelnp, node), 0, mxelnp);
    const std::int64_t first = (node - 1) * mxelnp;
    if (first + n > static_cast<std::int64_t>(melnp.size())) return {};
    return melnp.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(n));
}

std::vector<Word> JointModel::distinct_elements_at(std::int64_t node) const {
    const ConstIntArray at = elements_at(node);
    // Sorting works on a copy because elements_at returns a view into the model's own array. A
    // list of 7, 3, 7 comes back as 3, 7.
    std::vector<Word> out(at.begin(), at.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

Point JointModel::coords(std::int64_t node) const {
    // Node 4 has words 10 to 12. Callers must have checked the node with valid_node.
    const std::int64_t b = 3 * (node - 1);
    return {tcoord[b + 1], tcoord[b + 2], tcoord[b + 3]};
}

bool JointModel::end_nodes(std::int64_t e, Word& n1, Word& n2) const {
    if (e < 1 || e > nel || e + 1 > static_cast<std::int64_t>(mpmnpc.size())) return false;
    const std::int64_t first = iw_at(mpmnpc, e);
    // Pointers 11 and 13 mean two nodes, at words 11 and 12. Longer elements also pass, with only
    // their first two nodes returned; on failure N1 and N2 are left as they were.
    const std::int64_t count = iw_at(mpmnpc, e + 1) - first;
    if (count < 2 || first < 1 || first + 1 > static_cast<std::int64_t>(mnpc.size())) return false;
    n1 = iw_at(mnpc, first);
    n2 = iw_at(mnpc, first + 1);
    return true;
}

Word JointModel::element_id(std::int64_t e) const {
    return e >= 1 && e <= static_cast<std::int64_t>(melex.size()) ? iw_at(melex, e) : 0;
}

Word JointModel::node_id(std::int64_t n) const {
    return n >= 1 && n <= static_cast<std::int64_t>(mnpex.size()) ? iw_at(mnpex, n) : 0;
}

bool joint_first_ends(const JointModel& jm, std::int64_t e, Word joint, const Point& shift, Point& a, Point& b,
                      int lpu) {
    Word n1 = 0, n2 = 0;
    // Stricter than end_nodes: exactly two nodes, since X below has room for six coordinates.
    if (!jm.end_nodes(e, n1, n2) || iw_at(jm.mpmnpc, e + 1) - iw_at(jm.mpmnpc, e) != 2) return false;
    if (n1 != joint && n2 != joint) return false;
    std::array<double, 6> x{};
    int status = 0;
    COOELM(e, RealView(std::span<double>(x)),
           {.mnpc = jm.mnpc, .mpmnpc = jm.mpmnpc, .melecc = jm.melecc, .tcoord = jm.tcoord, .ecc = jm.ecc}, 9, 2, lpu,
           status);
    if (status != 0) return false;
    const Point p1{x[0], x[1], x[2]};
    const Point p2{x[3], x[4], x[5]};
    // Whichever way the element is numbered, A is its end at the joint and B the far one. Both are
    // written only on success.
    a = minus(n1 == joint ? p1 : p2, shift);
    b = minus(n1 == joint ? p2 : p1, shift);
    return true;
}

bool local_axes(const Point& p1, const Point& p2, const Point& p3, Axes& t, int lpu) {
    // The kernel takes writable views, so it gets copies and the caller's points stay untouched.
    Point a = p1, b = p2, c = p3;
    int status = 0;
    NODTRA(view(a), view(b), view(c), view(t), 0, lpu, status);
    return status == 0;
}

Point to_local(const Axes& t, const Point& v) {
    Axes tt = t;
    Point x = v, y{};
    int status = 0;
    VECTRA(view(tt), view(x), view(y), 3, 3, 1, 1, 0, status);
    // The turned vector is read back from X, the array that held the input; Y is not read after
    // the call.
    return x;
}

Point to_global(const Axes& t, const Point& v) {
    Axes tt = t;
    Point x = v, y{};
    int status = 0;
    // Differs from to_local only in passing 2 instead of 1 here, which selects the opposite
    // direction with the same matrix.
    VECTRA(view(tt), view(x), view(y), 3, 3, 1, 2, 0, status);
    return x;
}

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double distance(const Point& a, const Point& b) {
    const Point d = minus(a, b);
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

}  // namespace korvane
