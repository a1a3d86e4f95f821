/*
 * Recodes elements by the pair of their own type and their material's type, and answers two
 * questions about node lists: how far apart an element's first two nodes lie, and which nodes two
 * elements share. ELTYPC looks each pair up in change_of and writes the result in place. The
 * functions share no state and can be called in any order, but ELTYPC changes the types that a
 * later caller reads. Unusable references are passed over by ELTYPC and give no value in
 * first_two_nodes_apart.
 */
#include "workers/element_types.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "datastore/kernels.h"
#include "datastore/model_codes.h"

namespace korvane {
namespace {

// The new type and sub-code of an element of type T on a material of type
// K; NEWTYPE 0 keeps the type, NEWMOD -1 keeps the sub-code.
struct Change {
    Word newtype = 0;
    Word newmod = -1;
};

// The two parts of the result act separately: kVessel on kRao gives {0, 6}, which keeps the type
// and sets the sub-code, while kBeam on kReference gives a new type and -1, which keeps the
// sub-code.
Change change_of(Word t, Word k) {
    switch (t) {
        case elt::kBeam:
            switch (k) {
                case mat::kReference: return {elt::kReferenceBeam, -1};
                case mat::kFriction: return {elt::kFrictionBeam, 4};
                case mat::kBearing: return {elt::kZeroLengthSpring, 5};
                case mat::kZeroLength23: return {elt::kZeroLengthSpring496, 7};
                case mat::kPlasticSpring: return {elt::kZeroLengthSpring498, 9};
                default: return {};
            }
        case elt::kTwoNodeSpring: return k == mat::kZeroLength23 ? Change{elt::kZeroLengthSpring496, 7} : Change{};
        case elt::kSpringToGround:
            switch (k) {
                case mat::kReference: return {elt::kGroundSpring48, -1};
                case mat::kGroundSpring8: case mat::kGroundSpring9: return {elt::kGroundSpring181, -1};
                case mat::kFriction: return {elt::kGroundSpring484, 4};
                case mat::kGroundSpring28: return {elt::kGroundSpring486, 10};
                default: return {};
            }
        case elt::kVessel: return k == mat::kRao ? Change{0, 6} : Change{};
        case elt::kHydroBody2: return k == mat::kVessel17 ? Change{0, 102} : Change{};
        default: return {};
    }
}

}  // namespace

void ELTYPC(IntArray meltyp, ConstIntArray melmat, ConstIntArray matyp, std::int64_t nma, IntArray melmod,
            std::int64_t nel) {
    nel = std::max<std::int64_t>(nel, 0);
    // Cut to the length of MATYP, so that a material number passing the range test below can index
    // it.
    nma = std::min(std::max<std::int64_t>(nma, 0), ssize_of(matyp));
    require_elements("ELTYPC", nel, ssize_of(meltyp));
    require_elements("ELTYPC", nel, ssize_of(melmat));
    // A MELMOD shorter than NEL is ignored altogether, not filled in part.
    const bool with_mod = ssize_of(melmod) >= nel;
    for (std::int64_t e = 1; e <= nel; ++e) {
        const Word m = iw_at(melmat, e);
        if (m < 1 || m > nma) continue;
        const Change c = change_of(iw_at(meltyp, e), iw_at(matyp, m));
        if (c.newtype != 0) iw_at(meltyp, e) = c.newtype;
        if (c.newmod >= 0 && with_mod) iw_at(melmod, e) = c.newmod;
    }
}

// Decides by exclusion, so a material type not named here counts as a short-beam one, including
// types added later.
bool short_beam_material(Word kind) {
    return kind != mat::kFriction && kind != mat::kBearing && kind != mat::kPlasticSpring;
}

std::optional<double> first_two_nodes_apart(std::int64_t e, ConstIntArray mpmnpc, ConstIntArray mnpc,
                                            ConstRealView tcoord) {
    const std::int64_t nnode = tcoord.size() / 3;
    if (e < 1 || e + 1 > ssize_of(mpmnpc)) return std::nullopt;
    const std::int64_t p = iw_at(mpmnpc, e);
    // Just the first two entries are needed, so the rest of the list may run past MNPC without a
    // refusal.
    if (p < 1 || iw_at(mpmnpc, e + 1) - p < 2 || p + 1 > ssize_of(mnpc)) return std::nullopt;
    const Word a = iw_at(mnpc, p), b = iw_at(mnpc, p + 1);
    if (a < 1 || b < 1 || a > nnode || b > nnode) return std::nullopt;
    double d2 = 0.0;
    for (int k = 1; k <= 3; ++k) {
        const double d = tcoord[3 * (b - 1) + k] - tcoord[3 * (a - 1) + k];
        d2 += d * d;
    }
    // Nodes at (0, 0, 0) and (3, 4, 0) give a sum of 25 and a distance of 5.
    return std::sqrt(d2);
}

// Walks IEL1's list once against a hash set of IEL2's nodes; the insertion into taken succeeds
// only the first time a node is met. Lists 7, 4, 7, 9 and 9, 7 give 7, 9.
void ELCOMN(std::int64_t iel1, std::int64_t iel2, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& ncom,
            std::vector<Word>& icom, int /*lpu*/, int& ierr) {
    ncom = 0;
    icom.clear();
    if (iel1 == iel2) {
        ierr = -1;
        return;
    }
    const auto nodes = [&](std::int64_t e) {
        require_elements("ELCOMN", e + 1, ssize_of(mpmnpc));
        const std::int64_t first = iw_at(mpmnpc, e), next = iw_at(mpmnpc, e + 1);
        require_elements("ELCOMN", next - 1, ssize_of(mnpc));
        // A negative start or length becomes 0 here, since the cast to size_t would turn it into a
        // huge number.
        return mnpc.subspan(static_cast<std::size_t>(std::max<std::int64_t>(first - 1, 0)),
                            static_cast<std::size_t>(std::max<std::int64_t>(next - first, 0)));
    };
    const ConstIntArray a = nodes(iel1);
    const ConstIntArray b = nodes(iel2);
    const std::unordered_set<Word> in_b(b.begin(), b.end());
    std::unordered_set<Word> taken;
    for (const Word n : a)
        if (in_b.count(n) != 0 && taken.insert(n).second) icom.push_back(n);
    ncom = static_cast<std::int64_t>(icom.size());
}

}  // namespace korvane
