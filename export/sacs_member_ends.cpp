#include "export/sacs_member_ends.h"

#include <algorithm>
#include <cmath>

#include "datastore/geometry.h"
#include "datastore/model_codes.h"

namespace korvane {
namespace {

using xport::ModelView;
using Vec = std::array<double, 3>;
using Digits = std::array<int, 6>;

constexpr std::int32_t kConnected = fix::kConnected;

Digits digits_of(std::int32_t code) {
    Digits d{};
    for (int k = 5; k >= 0; --k, code /= 10) d[static_cast<std::size_t>(k)] = code % 10;
    return d;
}
std::int32_t code_of(const Digits& d) {
    std::int32_t c = 0;
    for (const int x : d) c = 10 * c + x;
    return c;
}
bool any_released(const Digits& d) { return std::find(d.begin(), d.end(), 0) != d.end(); }
// Alike in the three translations and the three rotations: the same in any
// axes.
bool alike_in_any_axes(const Digits& d) { return d[0] == d[1] && d[1] == d[2] && d[3] == d[4] && d[4] == d[5]; }
// Alike in y and z, and in their rotations: the same in any axes turned
// about the member.
bool alike_across(const Digits& d) { return d[1] == d[2] && d[4] == d[5]; }

// The digits of a spring on material M (1 connected, 0 released): those of
// a linear bearing (type 18, kind 1) whose every stiffness is 0 or its
// largest; false for any other material, or a partial stiffness.
bool whole_digits(const ModelView& v, Word m, Digits& d) {
    if (m < 1 || m > v.nma || iw_at(v.matyp, m) != mat::kBearing || v.mxmapr < 7 || v.mat(m, 1) != 1.0) return false;
    double largest = 0.0;
    for (int k = 2; k <= 7; ++k) largest = std::max(largest, std::abs(v.mat(m, k)));
    for (int k = 2; k <= 7; ++k) {
        const double s = std::abs(v.mat(m, k));
        if (s != 0.0 && s < largest * (1.0 - 1.0e-9)) return false;
        d[static_cast<std::size_t>(k - 2)] = s == 0.0 ? 0 : 1;
    }
    return true;
}

Vec point(const ModelView& v, std::int64_t n) {
    return {v.tcoord[3 * (n - 1) + 1], v.tcoord[3 * (n - 1) + 2], v.tcoord[3 * (n - 1) + 3]};
}
double norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// How the local axes of beam E lie against those it is read back in, the
// default ones of a member without a reference joint or chord angle (local
// z from global Z, global Y for a vertical member, as the reader takes them
// from the joints): the same (up to sign), turned by a quarter about the
// member, or skew.
enum class Axes : std::uint8_t { Same, Quarter, Skew };

Axes axes_against_default(const ModelView& v, std::int64_t e) {
    const Vec a = point(v, v.node(e, 1)), b = point(v, v.node(e, 2));
    const Vec x{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    if (norm(x) == 0.0) return Axes::Same;  // a member of no length has no axes of its own
    const bool vertical = std::abs(x[0]) < 1.0e-10 && std::abs(x[1]) < 1.0e-10;
    const Vec given_default = vertical ? Vec{0.0, 1.0, 0.0} : Vec{0.0, 0.0, 1.0};
    Vec given = given_default;
    if (const Word loc = iw_at(v.melloc, e); loc > 0) {
        const Vec z{v.zloc[3 * (loc - 1) + 1], v.zloc[3 * (loc - 1) + 2], v.zloc[3 * (loc - 1) + 3]};
        if (std::abs(z[0]) + std::abs(z[1]) + std::abs(z[2]) >= 1.0e-10) given = z;
    }
    Vec ym = cross(given, x), yd = cross(given_default, x);
    const double nm = norm(ym), nd = norm(yd);
    if (!(nm > 1.0e-9 * norm(given) * norm(x)) || !(nd > 0.0)) return Axes::Skew;
    for (std::size_t k = 0; k < 3; ++k) ym[k] /= nm, yd[k] /= nd;
    if (norm(cross(ym, yd)) <= 1.0e-6) return Axes::Same;
    if (std::abs(ym[0] * yd[0] + ym[1] * yd[1] + ym[2] * yd[2]) <= 1.0e-6) return Axes::Quarter;
    return Axes::Skew;
}

}  // namespace

SacsMemberEnds::SacsMemberEnds(const ModelReader& m, const ModelView& v) : v_(v) {
    const auto nel = static_cast<std::size_t>(std::max<std::int64_t>(v.nel, 0));
    member_.assign(nel + 1, 0);
    codes_.assign(nel + 1, {kConnected, kConnected});
    types_.assign(v.meltyp.begin(), v.meltyp.begin() + static_cast<std::ptrdiff_t>(nel));
    materials_.assign(v.melmat.begin(), v.melmat.begin() + static_cast<std::ptrdiff_t>(nel));
    plan_members(m, v, xport::hinge_joins(m, v));
    plan_fields(m, v);
}

bool SacsMemberEnds::written(std::int64_t e) const {
    return (iw_at(v_.meltyp, e) == elt::kBeam && v_.nodes(e) == 2) || member(e);
}

// What the SACS reader makes of the file's members at each joint, for
// reads_back_alike: their count, and the two of lowest id (10000 A + B,
// from the joint names) with those ids; NAMES_KEPT false when a joint's id
// is over 9999 (renumbered: its name is not its id). And, of the model, the
// two-node beam of lowest id on each node.
struct SacsMemberEnds::Joints {
    struct Lowest {
        std::int64_t element = 0, key = 0;
    };
    std::vector<std::int64_t> members;
    std::vector<std::array<Lowest, 2>> lowest;
    std::vector<std::int64_t> beam;
    bool names_kept = true;
};

SacsMemberEnds::Joints SacsMemberEnds::joints(const ModelView& v) const {
    Joints j;
    const auto nnp = static_cast<std::size_t>(std::max<std::int64_t>(v.nnp, 0));
    j.members.assign(nnp + 1, 0);
    j.lowest.assign(nnp + 1, {});
    j.beam.assign(nnp + 1, 0);
    const auto joint = [&](std::int64_t n) { return joins_.node(n); };
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const bool beam = iw_at(v.meltyp, e) == elt::kBeam && v.nodes(e) == 2;
        if (!beam && types_[static_cast<std::size_t>(e - 1)] != kMemberSpring) continue;
        const std::int64_t p = joint(v.node(e, 1)), q = joint(v.node(e, 2));
        const std::int64_t a = iw_at(v.mnpex, p), b = iw_at(v.mnpex, q);
        if (a > 9999 || b > 9999) j.names_kept = false;
        const Joints::Lowest mine{e, 10000 * a + b};
        for (const std::int64_t n : {p, q}) {
            if (n == q && p == q) break;
            auto& low = j.lowest[static_cast<std::size_t>(n)];
            ++j.members[static_cast<std::size_t>(n)];
            if (low[0].element == 0 || mine.key < low[0].key) {
                low[1] = low[0];
                low[0] = mine;
            } else if (low[1].element == 0 || mine.key < low[1].key) {
                low[1] = mine;
            }
        }
        for (std::int64_t k = 1; beam && k <= 2; ++k) {
            std::int64_t& at = j.beam[static_cast<std::size_t>(v.node(e, k))];
            if (at == 0 || iw_at(v.melex, e) < iw_at(v.melex, at)) at = e;
        }
    }
    return j;
}

// Whether the member written for spring C reads back as the same spring.
// The SACS reader makes a member of no length with a released end a
// spring in the axes of its master: the member of lowest id at its joint B
// when A has at least as many members as B, else at A (foreign/sacs/
// sacs_wishbones.cpp), its release digits turned by the angle between the
// two, which a member of no length leaves as they are. The model's spring
// acts in the axes of the beam of lowest id at its node 1 or 2 (its
// transformation LocNode 1 or 2). The two must be one member; the reader's
// ids come from the joint names (10000 A + B), which the file keeps where
// no joint is renumbered.
bool SacsMemberEnds::reads_back_alike(const ModelView& v, const Joints& j, const Candidate& c) const {
    if (!j.names_kept) return false;
    const auto a = static_cast<std::size_t>(joins_.node(v.node(c.element, 1)));
    const auto b = static_cast<std::size_t>(joins_.node(v.node(c.element, 2)));
    const Word side = j.members[a] >= j.members[b] ? -2 : -1;
    if (side != c.transformation) return false;
    // The member of lowest id there other than the spring's, none tied with it.
    const auto& low = j.lowest[side == -2 ? b : a];
    const std::size_t first = low[0].element == c.element ? 1 : 0;
    const Joints::Lowest master = low[first];
    if (master.element == 0) return false;
    if (first == 0 && low[1].element != 0 && low[1].element != c.element && low[1].key == master.key) return false;
    return master.element == j.beam[static_cast<std::size_t>(v.node(c.element, -c.transformation))];
}

// The springs between two joints: a joined spring that releases no member
// end, both of whose nodes other elements use, on a whole linear bearing,
// with a section for its group. Its released degrees of freedom must mean
// the same read back: alike in every axis, or in the axes of the member
// the SACS reader makes them act in (see reads_back_alike).
void SacsMemberEnds::plan_members(const ModelReader& m, const ModelView& v, const HingeJoins& all) {
    joins_ = all;
    if (!all.any()) return;
    const ConstIntArray meltrans = m.booked(arr::MELTRANS) ? m.array(arr::MELTRANS) : IntArray{};
    const auto nnp = static_cast<std::size_t>(std::max<std::int64_t>(v.nnp, 0));
    std::vector<std::int32_t> uses(nnp + 1, 0);
    std::vector<std::int64_t> beam_end(nnp + 1, 0);
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) == elt::kRemoved) continue;
        for (std::int64_t k = 0; k < v.nodes(e); ++k) {
            const auto n = static_cast<std::size_t>(v.node(e, k + 1));
            ++uses[n];
            if (iw_at(v.meltyp, e) == elt::kBeam && v.nodes(e) == 2) beam_end[n] = v.first(e) + k;
        }
    }
    std::vector<Candidate> candidates;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (!all.spring(e)) continue;
        bool releases_an_end = false;
        for (const std::int64_t k : {2, 1}) {
            const auto n = static_cast<std::size_t>(v.node(e, k));
            if (uses[n] == 2 && beam_end[n] != 0 && all.release(beam_end[n]) != kConnected) releases_an_end = true;
        }
        const auto p = static_cast<std::size_t>(v.node(e, 1)), q = static_cast<std::size_t>(v.node(e, 2));
        if (releases_an_end || uses[p] < 2 || uses[q] < 2 || iw_at(v.melgeo, e) < 1) continue;
        Candidate c{e, {}, e <= ssize_of(meltrans) ? iw_at(meltrans, e) : 0};
        // A spring stiff in every degree of freedom joins its joints exactly.
        if (!whole_digits(v, iw_at(v.melmat, e), c.digits) || !any_released(c.digits)) continue;
        if (!alike_in_any_axes(c.digits) && c.transformation != -1 && c.transformation != -2) continue;
        candidates.push_back(c);
    }
    // Whether a spring reads back alike depends on the members at its
    // joints, and so on the other springs written as members: the springs
    // that do not are dropped until none is (a few rounds; past them only
    // the springs alike in every axis are kept).
    constexpr int kRounds = 8;
    for (int round = 1; !candidates.empty(); ++round) {
        for (const Candidate& c : candidates) types_[static_cast<std::size_t>(c.element - 1)] = kMemberSpring;
        joins_ = xport::hinge_joins(m, v, ConstIntArray(types_.data(), types_.size()));
        const std::size_t before = candidates.size();
        const Joints j = joints(v);
        std::erase_if(candidates, [&](const Candidate& c) {
            const bool keep = alike_in_any_axes(c.digits) || (round < kRounds && reads_back_alike(v, j, c));
            if (!keep) types_[static_cast<std::size_t>(c.element - 1)] = iw_at(v.meltyp, c.element);
            return !keep;
        });
        if (candidates.size() == before) break;
        if (candidates.empty()) joins_ = all;
    }
    for (const Candidate& c : candidates) {
        const auto e = static_cast<std::size_t>(c.element);
        member_[e] = 1;
        codes_[e][1] = code_of(c.digits);
        materials_[e - 1] = 0;
        ++members_;
    }
}

// The release of each beam end: its own hinge and the spring's that joins
// it, in the axes the file gives the member.
void SacsMemberEnds::plan_fields(const ModelReader& m, const ModelView& v) {
    const ConstIntArray melfix = m.booked(arr::MELFIX) ? m.array(arr::MELFIX) : IntArray{};
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) != elt::kBeam || v.nodes(e) != 2) continue;
        bool looked = false;
        Axes axes = Axes::Same;
        for (int k = 0; k < 2; ++k) {
            const std::int64_t pos = v.first(e) + k;
            const std::int32_t own = pos <= ssize_of(melfix) ? iw_at(melfix, pos) : kConnected;
            const bool hinge = any_released(digits_of(own));
            const bool spring = joins_.release(pos) != kConnected;
            Digits d = digits_of(joins_.with_release(own, pos));
            if (!any_released(d)) continue;
            if (!std::exchange(looked, true)) axes = axes_against_default(v, e);
            if (axes == Axes::Quarter) {
                std::swap(d[1], d[2]);
                std::swap(d[4], d[5]);
            } else if (axes == Axes::Skew && !alike_across(d)) {
                if (hinge) ++hinges_skew_;
                if (spring) ++springs_skew_;
                continue;
            }
            codes_[static_cast<std::size_t>(e)][static_cast<std::size_t>(k)] = code_of(d);
        }
    }
}

std::string SacsMemberEnds::field(std::int64_t e, int k) const {
    if (e < 1 || e >= static_cast<std::int64_t>(codes_.size())) return {};
    const std::int32_t code = codes_[static_cast<std::size_t>(e)][static_cast<std::size_t>(k - 1)];
    const Digits d = digits_of(code);
    if (!any_released(d)) return {};
    std::string f;
    for (const int x : d) f += x == 0 ? '1' : '0';
    return f;
}

void SacsMemberEnds::count(WrittenLosses& losses) const {
    const std::int64_t released = joins_.released_springs() - springs_skew_;
    losses.add(loss::kHingeSpringsReleased, released);
    losses.add(loss::kHingeSpringsFixed, joins_.joined_springs() - released);
    losses.add("Hinge springs between joints written as members of no length", members_);
    losses.add(loss::kHingeSpringsPartial, joins_.partial_springs());
    losses.add(loss::kHingeSpringsOtherAxes, joins_.springs_in_other_axes());
    losses.add("Hinge springs in member axes the file does not give (fixed)", springs_skew_);
    losses.add("Beam end hinges in local axes the file does not give (fixed)", hinges_skew_);
}

}  // namespace korvane
