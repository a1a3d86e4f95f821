// The springs of a STAAD model, built once the model is read: a member end
// released partially (MP, MPX, MPY, MPZ) or attached by springs (KFX ..
// KMZ of a MEMBER RELEASE line) is joined to its joint by a zero-length
// spring element, as the hinges of the other readers are (hinge_to_spring); a
// joint supported by springs (KFX .. KMZ of a SUPPORTS line) gets a spring
// to ground. The model's arrays are booked again with room for what is
// made, and the loads and the elements of every node follow.
//
// The stiffness of a partial release: STAAD multiplies "the moment related
// stiffness coefficient" of the member end by (1 - f) (STAAD.Pro Help,
// TR.22.1 Member Release Specification). The member's own rotational
// stiffness at that end, with its other end held, is k = 4 E I / L about a
// bending axis and G J / L about its own axis (I and J those of its
// section about this program's local axes, E and G those of its material,
// L its length). A spring s between the joint and the member end leaves
// the end the stiffness k s / (k + s), which is (1 - f) k for
//
//     s = k (1 - f) / f,
//
// the stiffness the spring gets in that degree of freedom. A spring release
// gives the spring its constant. Every other degree of freedom of the
// spring is connected as the hinges' are (1000 E A / L, at most 1e15) or,
// where the line releases it fully, free.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "foreign/staad/staad_passes.h"
#include "foreign/staad/staad_support.h"
#include "modelin/booking.h"
#include "properties/section_properties.h"
#include "workers/element_lists.h"
#include "workers/hinge_springs.h"
#include "workers/model_growth.h"
#include "workers/table_relayout.h"

namespace korvane {
namespace {

constexpr std::int64_t kSpringWords = 36;  // a spring material: its 6 x 6 stiffness matrix, by rows

// Array A of the private model booked again with LEN elements of its kind:
// its first elements kept, the others 0.
void rebook(const Model& m, IntArrayName a, std::int64_t len) {
    const ConstIntArray old = m.array(a);
    const std::vector<Word> keep(old.begin(), old.end());
    m.release(a);
    const IntArray now = m.book(a, len, "STRU");
    if (!m.ok()) return;
    const std::size_t n = std::min(keep.size(), now.size());
    std::copy_n(keep.begin(), n, now.begin());
    std::fill(now.begin() + static_cast<std::ptrdiff_t>(n), now.end(), Word{0});
}

void rebook(const Model& m, RealArrayName a, std::int64_t len) {
    const ConstRealView old = m.array(a);
    std::vector<double> keep(static_cast<std::size_t>(old.size()));
    for (std::int64_t k = 1; k <= old.size(); ++k) keep[static_cast<std::size_t>(k - 1)] = old[k];
    m.release(a);
    const RealView now = m.book(a, len, "STRU");
    if (!m.ok()) return;
    for (std::int64_t k = 1; k <= now.size(); ++k)
        now.set(k, k <= static_cast<std::int64_t>(keep.size()) ? keep[static_cast<std::size_t>(k - 1)] : 0.0);
}

// What the springs add: nodes, elements, places in the element node lists
// and (at most) materials.
struct Growth {
    std::int64_t nodes = 0, elements = 0, places = 0, materials = 0;
};

// The node, element, node-list and material arrays of the private model
// booked again for the counts N grown by G.
void make_room(const Model& m, const ModelCounts& n, std::int64_t nwmnpc, std::int64_t mxmapr, const Growth& g) {
    const std::int64_t nnp = n.nnp + g.nodes, nel = n.nel + g.elements, places = nwmnpc + g.places;
    const std::int64_t nma = n.nma + g.materials;
    rebook(m, arr::MNPEX, nnp);
    rebook(m, arr::NBOUN, 6 * nnp);
    rebook(m, arr::TCOORD, 3 * nnp);
    rebook(m, arr::TNMASS, 6 * nnp);
    for (const IntArrayName a : {arr::MELEX, arr::MELMAT, arr::MELGEO, arr::MELLOC, arr::MELFLD, arr::MELTRANS})
        rebook(m, a, nel);
    rebook(m, arr::MELTYP, nel + 1);
    rebook(m, arr::MPMNPC, nel + 1);
    for (const IntArrayName a : {arr::MNPC, arr::MELECC, arr::MELFIX}) rebook(m, a, places);
    rebook(m, arr::MEXMAT, nma);
    rebook(m, arr::MATYP, nma);
    rebook(m, arr::TMAPA, mxmapr * nma);
}

// The id offset of what is made: new items take "offset + internal number"
// (hinge_to_spring), so the smallest power of ten above every node, element and
// material id of the model keeps them apart from those, or, where that
// leaves the largest id the written files hold, the largest id itself. A
// model whose ids leave no room for the new ones: 0.
std::int64_t id_offset(const ModelReader& m, const ModelCounts& n, const Growth& g) {
    std::int64_t largest = 0;
    const auto scan = [&](IntArrayName a, std::int64_t count) {
        const ConstIntArray ids = m.array(a, count);
        for (const Word id : ids) largest = std::max<std::int64_t>(largest, id);
    };
    scan(arr::MNPEX, n.nnp);
    scan(arr::MELEX, n.nel);
    scan(arr::MEXMAT, n.nma);
    const std::int64_t last = std::max({n.nnp + g.nodes, n.nel + g.elements, n.nma + g.materials});
    std::int64_t offset = 1;
    while (offset <= largest) offset *= 10;
    if (offset + last > ids::kLargestId) offset = largest;
    return offset + last > ids::kLargestId ? 0 : offset;
}

// The second moments of area of a section about this program's local y
// and z of its member, from the property vector PROP of geometry type
// TYPE (GEO2CR): for every section but the L-section its principal moments
// (slots 3 and 4), whose axes are the local ones; an L-section's row gives
// it in the axes of its legs, which are the member's local axes (its
// principal axes are turned by the angle the section gives), so its
// moments about the centroidal axes parallel to the legs (slots 13 and 14).
std::array<double, 2> local_moments(int type, const std::array<double, 60>& prop) {
    if (type == geo::kLSection) return {prop[12], prop[13]};
    return {prop[2], prop[3]};
}

// The rotational stiffness of member E at either end with the other end
// held, about this program's local x, y and z: G J / L, 4 E Iy / L and
// 4 E Iz / L (K), when ROTATIONS; empty, or why the member gives no spring
// element: the spring's connected degrees of freedom take their stiffness
// from the member's E A / L, its partial releases from K. A material whose
// E is not positive is named by its id.
std::string member_stiffness(const GrowthArrays& a, std::int64_t e, bool rotations, std::array<double, 3>& k,
                             int lpu) {
    const std::int64_t g = iw_at(a.melgeo, e), mt = iw_at(a.melmat, e);
    if (g < 1 || g > ssize_of(a.mgetyp) || a.tcrgeo.size() < g * a.mxgepr) return "the member has no section";
    if (mt < 1 || mt > ssize_of(a.matyp) || a.tmapa.size() < mt * a.mxmapr) return "the member has no material";
    // A, Ix, Iy, Iz: the first words of a general beam's row, else of the
    // section's property vector.
    std::array<double, 60> prop;
    prop.fill(std::numeric_limits<double>::quiet_NaN());
    const RealView row = a.tcrgeo.from((g - 1) * a.mxgepr + 1).first(a.mxgepr);
    const int type = iw_at(a.mgetyp, g);
    if (type == geo::kGeneralBeam) {
        for (std::int64_t j = 1; j <= 4; ++j) prop[static_cast<std::size_t>(j - 1)] = row[j];
    } else {
        int st = 0;
        GEO2CR(row, RealView(std::span<double>(prop)), type, lpu, st);
        if (st != 0) return "the member's section gives no section values";
    }
    const double e_mod = a.tmapa[(mt - 1) * a.mxmapr + 1], poisson = a.tmapa[(mt - 1) * a.mxmapr + 2];
    if (!(e_mod > 0.0) || !std::isfinite(e_mod)) {
        char value[32];
        std::snprintf(value, sizeof value, "%.6g", e_mod);
        return "its spring needs the member's E, and its material " + std::to_string(iw_at(a.mexmat, mt)) +
               " has E = " + value;
    }
    if (!(prop[0] > 0.0) || !std::isfinite(prop[0])) return "the member's section has no area";
    if (!rotations) return {};
    std::array<double, 27> x{};
    int st = 0;
    COOELM(e, RealView(std::span<double>(x)),
           {.mnpc = a.mnpc, .mpmnpc = a.mpmnpc, .melecc = a.melecc, .tcoord = a.tcoord, .ecc = a.ecc}, 9, 9, lpu, st);
    const double length = std::hypot(x[3] - x[0], x[4] - x[1], x[5] - x[2]);
    if (st != 0 || !(length > 0.0)) return "the member has no length";
    const double shear = e_mod / (2.0 * (1.0 + poisson));
    const auto [iy, iz] = local_moments(type, prop);
    k = {shear * prop[1] / length, 4.0 * e_mod * iy / length, 4.0 * e_mod * iz / length};
    for (const double v : k)
        if (!(v > 0.0) || !std::isfinite(v))
            return "a partial release needs the member's rotational stiffness, and its section (Ix, Iy, Iz) and "
                   "material give none";
    return {};
}

// The member end KEY (2e - 1: start, 2e: end of element e) joined to its
// joint by a spring element of the stiffnesses SPRINGS gives it. False
// after a failure (its lines on LPU).
bool end_spring(std::int64_t key, const stad::EndSprings& springs, const HingeSettings& settings, ModelCounts& n,
                const GrowthArrays& a, BearingIndex& bearings, stad::Reading& rd, int lpu) {
    const std::int64_t e = (key + 1) / 2;
    const bool start = key % 2 == 1;
    const std::string which = "member " + std::to_string(iw_at(a.melex, e)) + (start ? " start" : " end");
    const auto refused = [&](const std::string& why) {
        stad::line(rd, lpu, "");
        stad::line(rd, lpu, "   MEMBER RELEASE on line " + std::to_string(springs.line) + " not read for " + which + ": " +
                            why);
        return false;
    };
    std::array<double, 3> member{};
    const bool partial = std::find(springs.kind.begin(), springs.kind.end(), stad::EndSpring::Partial) !=
                         springs.kind.end();
    if (const std::string why = member_stiffness(a, e, partial, member, lpu); !why.empty()) return refused(why);
    // The stiffnesses reach hinge_to_spring as it takes those of released degrees
    // of freedom: degree of freedom d names pair d.
    std::vector<std::pair<double, double>> pairs;
    std::vector<double> hinge_data(static_cast<std::size_t>(kHingeDataWords), 0.0);
    for (std::size_t d = 0; d < 6; ++d) {
        double s = springs.value[d];
        if (springs.kind[d] == stad::EndSpring::None) continue;
        if (springs.kind[d] == stad::EndSpring::Partial) s = member[d - 3] * (1.0 - s) / s;
        pairs.emplace_back(static_cast<double>(d + 1), s);
        hinge_data[22 * d] = 1.0;
        hinge_data[22 * d + 1] = static_cast<double>(d + 1);
    }
    HingeBeam beam;
    beam.kind = 10;
    beam.hinge_data = hinge_data;
    beam.keep1 = !start;
    beam.keep2 = start;
    int st = 0;
    const StiffnessPairs stiffness(pairs);
    hinge_to_spring(e, settings, beam, n, a, bearings, stiffness, lpu, st);
    if (st != 0) return refused("no spring element made (the reason is above)");
    stad::line(rd, lpu, "   " + which + " on spring element " + std::to_string(iw_at(a.melex, n.nel)) + " at node " +
                        std::to_string(iw_at(a.mnpex, n.nnp)) + " (MEMBER RELEASE on line " +
                        std::to_string(springs.line) + ")");
    return true;
}

// Joint J on a spring to ground of the stiffnesses G (in the file's axes;
// SWAPPED: the model's Y and Z are the file's Z and Y). Springs of equal
// stiffnesses share their material (MATERIALS: by the six stiffnesses).
bool ground_spring(std::int64_t j, const stad::GroundSprings& g, bool swapped, std::int64_t idadd, ModelCounts& n,
                   const GrowthArrays& a, std::map<std::array<double, 6>, Word>& materials, stad::Reading& rd,
                   int lpu) {
    std::array<double, 6> k = g.k;
    if (swapped) k = {k[0], k[2], k[1], k[3], k[5], k[4]};
    auto [it, fresh] = materials.try_emplace(k, Word{0});
    if (fresh) {
        std::array<double, kSpringWords> words{};
        for (std::size_t d = 0; d < 6; ++d) words[7 * d] = k[d];
        const std::int64_t mat = append_material(a, n, mat::kSpring, words, idadd, lpu);
        if (mat == 0) return false;
        it->second = static_cast<Word>(mat);
    }
    NewElement e;
    e.type = elt::kSpringToGround;
    e.mat = it->second;
    const std::array<Word, 1> node{static_cast<Word>(j)};
    if (append_element(a, n, e, node, fix::kConnected, idadd, lpu) == 0) return false;
    stad::line(rd, lpu, "   joint " + std::to_string(iw_at(a.mnpex, j)) + " on spring to ground element " +
                        std::to_string(iw_at(a.melex, n.nel)));
    return true;
}

// The elements of every node made again for the grown model.
void node_elements(const Model& m, const ModelCounts& n, int lpu) {
    m.release(arr::MNELNP);
    m.release(arr::MELNP);
    if (!m.ok()) return;
    book_node_elements(m, n.nel, n.nnp, -std::max(lpu, 1), -std::max(lpu, 1));
}

}  // namespace

void stad_springs(IntArray iwx, stad::Reading& rd, bool swapped, int lto, int lpu, int& ierr) {
    if (rd.end_springs.empty() && rd.ground_springs.empty()) return;
    int st = 0;
    const Model m(iwx, lpu, st);
    const ModelCounts before = model_counts(m);
    const std::int64_t nwmnpc = m.count(prm::NWMNPC), mxmapr = m.count(prm::MXMAPR);
    const auto ends = static_cast<std::int64_t>(rd.end_springs.size());
    const auto grounds = static_cast<std::int64_t>(rd.ground_springs.size());
    const Growth g{ends, ends + grounds, 2 * ends + grounds, ends + grounds};
    const auto failed = [&] {
        stad::pass_line(rd, lpu, "STAD_SPRINGS");
        ierr += st == 0 ? -1 : st;
    };
    const std::int64_t idadd = id_offset(m, before, g);
    if (st != 0) return failed();
    if (idadd == 0) {
        stad::line(rd, lpu, "");
        stad::line(rd, lpu, "   No ids left for the spring elements of the partial, spring releases and spring supports: "
                        "the model's ids reach " + std::to_string(ids::kLargestId) + ", the largest the written files hold");
        return failed();
    }
    make_room(m, before, nwmnpc, mxmapr, g);
    if (st != 0) return failed();
    ModelCounts n = before;
    {
        const GrowthArrays a = growth_arrays(m);
        if (st != 0) return failed();
        HingeSettings settings;
        settings.idadd = idadd;
        settings.spring_type = elt::kZeroLengthSpring;
        BearingIndex bearings(a, n.nma);
        stad::line(rd, lpu, "");
        for (const auto& [key, springs] : rd.end_springs)
            if (!end_spring(key, springs, settings, n, a, bearings, rd, lpu)) return failed();
        std::map<std::array<double, 6>, Word> materials;
        for (const auto& [joint, springs] : rd.ground_springs)
            if (!ground_spring(joint, springs, swapped, idadd, n, a, materials, rd, lpu)) return failed();
        put_counts(m, a, n);
    }
    // The materials made, and no room beyond them.
    rebook(m, arr::MEXMAT, n.nma);
    rebook(m, arr::MATYP, n.nma);
    rebook(m, arr::TMAPA, mxmapr * n.nma);
    relayout_loads(m, before.nnp, before.nel, n.nnp, n.nel);
    node_elements(m, n, lpu);
    if (st != 0) return failed();
    stad::warn(lto, lpu,
               " *** Springs: " + std::to_string(ends) +
                   " member end(s) joined to their joints by spring elements (partial and spring releases), " +
                   std::to_string(grounds) + " joint(s) on springs to ground (spring supports)");
}

}  // namespace korvane
