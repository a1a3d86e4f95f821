/*
 * Gives new boundary codes to nodes chosen by a band, a segment or a box, and turns a ring of
 * nodes into a hub with spokes. The three code setters walk the nodes in number order and
 * overwrite the six-word row of each match. Both hub entry points settle the ring first and hand
 * it to make_hub, which checks the ring nodes and the generated ids before it clears a code or
 * appends a line. A refusal there leaves the codes and the caller's list as they were.
 */
#include "workers/boundary_codes_by_position.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/lists.h"
#include "datastore/message_output.h"
#include "datastore/units.h"
#include "workers/node_selection.h"

namespace korvane {
namespace {

// Caps the node count by what both arrays can hold, so that a larger count does not lead past
// their end. With 30 reals, 48 code words and NNP 12 the result is min(10, 8) = 8; a negative NNP
// gives 0.
std::int64_t nodes_in(ConstRealView tcoord, ConstIntArray nboun, std::int64_t nnp) {
    return std::clamp<std::int64_t>(nnp, 0, std::min(tcoord.size() / 3, static_cast<std::int64_t>(nboun.size()) / 6));
}

// NODE counts from 1 and the iterator from 0, so node 3 fills words 12 to 17. No range check is
// made here: callers keep NODE within their node count.
void set_codes(IntArray nboun, std::int64_t node, const BoundaryCodes& icode) {
    std::copy(icode.begin(), icode.end(), nboun.begin() + 6 * (node - 1));
}

RealView node_at(RealView tcoord, std::int64_t node) { return tcoord.from(3 * node - 2); }

void routine_line(std::string_view routine, int lpu, int& ierr) {
    // The name in 16 columns, as the workers' lines have it.
    std::string name(routine);
    name.resize(16, ' ');
    const std::string line = "*** ERROR IN " + name + " ***";
    put_message_line(lpu, -1, line, "Store");
    ierr = -1;
}

// A minus sign takes one of the nine columns, hence eight digits below zero and nine above.
bool id_fits(std::int64_t id) { return id >= -99'999'999 && id <= kLargestHubId; }

// The hub over RING (internal node numbers): the workers' common part.
void make_hub(std::string_view routine, std::span<const Word> ring, const HubNodes& hub_nodes, HubRequest& hub,
              std::vector<std::string>& out, int lpu, int& ierr) {
    const std::int64_t nnp = hub_nodes.nnp, idbase = hub.idbase, ihub = hub.ihub;
    const RealView tcoord = hub_nodes.tcoord;
    const IntArray nboun = hub_nodes.nboun;
    const ConstIntArray mnpex = hub_nodes.mnpex;
    const BoundaryCodes& icode = hub.icode;
    SpokeSection& section = hub.section;
    const auto nring = static_cast<std::int64_t>(ring.size());
    const std::int64_t nodes = std::min(nodes_in(tcoord, nboun, nnp), static_cast<std::int64_t>(mnpex.size()));
    for (const Word n : ring) {
        if (n < 1 || n > nodes) return routine_line(routine, lpu, ierr);
    }
    // The ids the data will hold, each written in nine columns.
    for (const std::int64_t id : {idbase + 1, idbase + nring, ihub == 0 ? idbase + nnp + 1 : ihub}) {
        // The spoke ids lie between IDBASE + 1 and IDBASE + the ring size, so testing these two
        // ends covers the ones in between.
        if (id_fits(id)) continue;
        fmt::LineBuilder().text("   Generated ID beyond 999999999         : ").i(id, 20).write(lpu);
        return routine_line(routine, lpu, ierr);
    }

    double sum[3] = {0.0, 0.0, 0.0};
    double diameter = 0.0;
    const ConstRealView first = node_at(tcoord, ring.front());
    // The ring numbers have passed their check by now, so codes can be cleared while the centre is
    // summed up. The diameter is the largest distance from the first ring node: exact for 8 evenly
    // spaced nodes, where the fifth lies opposite, but 0.866 of the true value for 3. A node
    // listed twice counts twice in the mean.
    for (const Word n : ring) {
        std::fill_n(nboun.begin() + 6 * (n - 1), 6, Word{0});
        const ConstRealView x = node_at(tcoord, n);
        for (int k = 0; k < 3; ++k) sum[k] += x[k + 1];
        diameter = std::max(diameter, DIST3D(first, x));
    }
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = sum[k] / static_cast<double>(nring);
    fmt::LineBuilder().text(" HUB     :").f(centre[0], 12, 3).f(centre[1], 12, 3).f(centre[2], 12, 3).write(kTerminalOut);
    fmt::LineBuilder().text(" Estimated Diam:").f(diameter, 12, 3).write(kTerminalOut);

    // The hub: a new node at the centre, an existing node, or an id of no
    // node of the model (the spokes then name it and every ring node gets one).
    bool known = true;
    bool generated = false;
    std::int64_t hub_id = ihub;
    if (ihub == 0) {
        hub_id = idbase + nnp + 1;
        generated = true;
    } else {
        const std::int64_t at = ihub >= INT32_MIN && ihub <= INT32_MAX
                                    ? LOCINT(static_cast<Word>(ihub), mnpex, std::min<std::int64_t>(nnp, static_cast<std::int64_t>(mnpex.size())))
                                    : 0;
        if (at > 0 && at <= nodes) {
            // The hub node's position replaces the ring mean, which the terminal has already been
            // given. From here the centre serves just to find a ring node that coincides with the
            // hub.
            const ConstRealView x = node_at(tcoord, at);
            for (int k = 0; k < 3; ++k) centre[k] = x[k + 1];
        } else {
            known = false;
        }
    }
    // The product is tested, so one value without the other counts as no section: 0.4 and 0 are
    // both replaced. A ring with diameter 0.5 then gives 0.5 and 0.005.
    if (section.d_o * section.t < 1.0e-9) {
        section.d_o = diameter;
        section.t = diameter / 100.0;
    }

    const auto add = [&out](const fmt::LineBuilder& b) {
        for (std::string& line : b.lines()) out.push_back(std::move(line));
    };
    const std::int64_t prop = idbase + 1;
    if (generated) {
        out.emplace_back("'");
        out.emplace_back("'            Node ID            X              Y              Z    Boundary code");
        fmt::LineBuilder b;
        b.text(" NODE     ").i(hub_id, 10).f(centre[0], 15, 3).f(centre[1], 15, 3).f(centre[2], 15, 3).x(2);
        for (const Word c : icode) b.i(c, 2);
        add(b);
    }
    out.emplace_back("'");
    out.emplace_back("'            Mat  ID  MaTyp    E-mod       Poiss     Dummy      Density   ThermX  ");
    add(fmt::LineBuilder().text(" MATERIAL ").i(prop, 9).text("  Elastic").p(1).e(2.1e11, 11, 3).e(0.3, 11, 3).e(0.0, 11, 3).e(0.0, 11, 3));
    out.emplace_back("'");
    out.emplace_back("'            Geom ID         Do           Thick   (Shear_y   Shear_z      Diam2 )");
    add(fmt::LineBuilder().text(" PIPE     ").i(prop, 9).f(section.d_o, 14, 5).f(section.t, 14, 5));
    add(fmt::LineBuilder().text(" SURFPIPE ").i(prop, 9).f(section.d_o / 100.0, 14, 5).f(section.t / 100.0, 14, 5));
    out.emplace_back("'");
    add(fmt::LineBuilder().text(" BeamType  Riser Mat ").i(prop, 10));
    out.emplace_back("'");
    out.emplace_back("'");
    out.emplace_back("'            Elem ID     np1      np2   material   geom    lcoor    ecc1    ecc2");
    const ConstRealView hub_view(std::span<double>(centre, 3));
    for (std::int64_t k = 1; k <= nring; ++k) {
        const Word n = ring[static_cast<std::size_t>(k - 1)];
        // A ring node at the hub's own position would give a beam of no length, so it gets no
        // spoke. Its number stays unused: if the third ring node is the hub, the ids go from
        // IDBASE + 2 to IDBASE + 4.
        if (known && DIST3D(hub_view, node_at(tcoord, n)) <= 1.0e-9) continue;
        add(fmt::LineBuilder().text(" BEAM     ").i(idbase + k, 9).i(hub_id, 9).i(iw_at(mnpex, n), 9).i(prop, 9).i(prop, 9));
    }
    out.emplace_back("'");
    out.emplace_back("' -----  e o f -----");
}

}  // namespace

void set_boundary_codes_in_band(int iaxis, double value, double tol, std::int64_t nnp, ConstRealView tcoord, IntArray nboun,
                                const BoundaryCodes& icode, int lpu, int& ierr) {
    if (iaxis < 1 || iaxis > 3) return routine_line("MOD_0035", lpu, ierr);
    const double lo = value - std::fabs(tol), hi = value + std::fabs(tol);
    const std::int64_t n = nodes_in(tcoord, nboun, nnp);
    for (std::int64_t i = 1; i <= n; ++i) {
        const double x = tcoord[3 * (i - 1) + iaxis];
        if (lo <= x && x <= hi) set_codes(nboun, i, icode);
    }
}

void CHBNLN(ConstRealView line, double tol, std::int64_t nnp, RealView tcoord, IntArray nboun,
            const BoundaryCodes& icode) {
    const ConstRealView p1 = line;
    const ConstRealView p2 = line.from(4);
    const std::int64_t n = nodes_in(tcoord, nboun, nnp);
    for (std::int64_t i = 1; i <= n; ++i) {
        const double t = PTONLN(p1, p2, node_at(tcoord, i), tol);
        if (t >= 0.0 && t <= 1.0) set_codes(nboun, i, icode);
    }
}

void CHBNBX(ConstRealView box, std::int64_t nnp, RealView tcoord, IntArray nboun, const BoundaryCodes& icode) {
    const std::int64_t n = nodes_in(tcoord, nboun, nnp);
    for (std::int64_t i = 1; i <= n; ++i)
        if (PTINBX(box, node_at(tcoord, i)) == 1) set_codes(nboun, i, icode);
}

void hub_for_band_ring(const AxisBand& band, const HubNodes& nodes, HubRequest& hub, std::vector<std::string>& out,
                       int lpu, int& ierr) {
    if (band.iaxis < 1 || band.iaxis > 3) return routine_line("MOD_0040", lpu, ierr);
    std::vector<Word> ring;
    nodes_in_band(band.iaxis, band.value, band.tol, nodes_in(nodes.tcoord, nodes.nboun, nodes.nnp), nodes.tcoord, ring,
                  lpu, ierr);
    // Besides leaving an empty band alone, this return protects make_hub, which reads the first
    // ring node and divides by the ring size.
    if (ring.empty()) return;
    make_hub("MOD_0040", ring, nodes, hub, out, lpu, ierr);
}

void hub_for_ring_list(std::span<const Word> list, const HubNodes& nodes, HubRequest& hub, std::vector<std::string>& out,
                       int lpu, int& ierr) {
    if (list.empty()) return routine_line("MOD_0044", lpu, ierr);
    // The order of LIST matters: its first node is the reference for the diameter, and the k-th
    // entry gets the spoke id IDBASE + k.
    make_hub("MOD_0044", list, nodes, hub, out, lpu, ierr);
}

}  // namespace korvane
