/*
 * Turns the model into the card images of patran.inp, packet by packet, and then tells what had no
 * place in them. PATRAN reads the model into a ModelView, builds the property table and the hinge
 * joins, and hands these to the WPA writers, which run in the order their packets stand in the
 * file. A writer returns false at its first failure, and PATRAN then reports and stops. The
 * summary packet precedes the nodes and elements, so its counts must use the same joined_away and
 * spring tests as the loops that write them.
 */
#include "export/patran_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/geometry.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "export/export_support.h"
#include "export/property_table.h"
#include "modelout/written_losses.h"
#include "modelout/model_motions.h"

namespace korvane {
namespace {

using xport::Line;
using xport::ModelView;

// The limit is the single-precision value widened to double, not the double nearest to 1e-10.
// WPAFRC flags a force component only when its magnitude is greater than this.
const double kSingle1em10 = static_cast<double>(1.0e-10f);

// A header card: the packet type in two columns, then 8-column integers.
bool header(int lu, int type, std::initializer_list<std::int64_t> fields) {
    Line l;
    l.i(type, 2, "packet type");
    for (const std::int64_t f : fields) l.i(f, 8, "header field");
    return xport::put(l, lu, "PATRAN packet " + std::to_string(type));
}

// Reals five to a card, each E16.9.
bool reals(int lu, std::span<const double> vals, std::string_view record) {
    // Seven values give a card of five and a card of two. An empty span writes no card and counts
    // as success, which WPAPRP needs for a property without values.
    for (std::size_t k = 0; k < vals.size(); k += 5) {
        Line l;
        for (std::size_t j = k; j < std::min(vals.size(), k + 5); ++j) l.e(vals[j], 16, 9, "value");
        if (!xport::put(l, lu, record)) return false;
    }
    return true;
}

// Card 1 of packets 7 and 8: 1 and the six flags.
std::string flags_card(const std::array<bool, 6>& flag) {
    // The six flags follow the count with no blanks between them, in degree-of-freedom order. The
    // cards after this one carry values for the flagged freedoms only, so a value finds its
    // freedom by counting the 1s.
    Line l;
    l.i(1, 8, "count");
    for (const bool f : flag) l.text(f ? "1" : "0");
    return l.str();
}

// A node takes a header, a coordinate card and a constraint card; the 2 in the header counts the
// two cards after it.
bool WPANOD(const ModelView& v, const HingeJoins& joins, int lu) {
    for (std::int64_t n = 1; n <= v.nnp; ++n) {
        if (joins.joined_away(n)) continue;
        if (!header(lu, 1, {n, 0, 2})) return false;
        // Coordinates lie three to a node and are indexed from 1: node 2 has entries 4, 5 and 6.
        const std::array<double, 3> x{v.tcoord[3 * n - 2], v.tcoord[3 * n - 1], v.tcoord[3 * n]};
        if (!reals(lu, x, "PATRAN node")) return false;
        // The constraint card (WRBCRC with 6 degrees of freedom and frame 1).
        Line c;
        c.text("1G").i(6, 8, "count").i(0, 8, "count").i(1, 8, "frame").x(2);
        for (int k = 1; k <= 6; ++k) {
            const Word code = iw_at(v.nboun, 6 * (n - 1) + k);
            // Code 4 goes out as 0; other codes are written as they stand, in one column. WPADIS
            // does not hold a freedom with code 4 either, so the two packets agree.
            c.i(code == 4 ? 0 : code, 1, "boundary code");
        }
        if (!xport::put(c, lu, "PATRAN node")) return false;
    }
    return true;
}

// The result goes into the header of packet 2. A 0 is also the test for an element without a shape
// in WPAELM and tell_hanging, so a type added here changes the loss report as well.
int shape(Word type) {
    switch (type) {
        case elt::kBeam: return 2;
        case elt::kTriShell:
        case elt::kTri6Shell: return 3;
        case elt::kMembrane:
        case elt::kQuadShell:
        case elt::kQuad8Shell: return 4;
        default: return 0;
    }
}

bool WPAELM(const ModelView& v, const HingeJoins& joins, ConstIntArray melprp, int lu, int lpu,
            WrittenLosses& losses) {
    // The same six numbers are reached through ends, counted from 0, and through x, the view
    // handed to the geometry routines, so the vector must not be resized while x is in use. Values
    // of an earlier beam stay in it, but it is read only where the current beam has filled it.
    std::vector<double> ends(6);
    const RealView x{std::span<double>(ends)};
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (joins.spring(e)) continue;
        const Word type = iw_at(v.meltyp, e);
        const std::int64_t nn = v.nodes(e);
        std::int64_t n1 = 0;
        std::array<double, 3> q{0.0, 0.0, 0.0};
        if (type == elt::kBeam && nn >= 2) {
            int st = 0;
            // Without eccentricities the beam ends are the node positions; otherwise COOELM works
            // out the six values and st tells whether it failed.
            if (v.melecc.empty()) {
                for (int j = 0; j < 2; ++j)
                    for (int k = 1; k <= 3; ++k)
                        ends[static_cast<std::size_t>(3 * j + k - 1)] = v.tcoord[3 * (v.node(e, j + 1) - 1) + k];
            } else {
                COOELM(e, x, v.placement(),
                       9, 2, lpu, st);
            }
            if (st != 0) {
                fail_old_spaced(lpu, "WPAELM", st);
                return false;
            }
            // n1 becomes 6 only when one of the two ends refers to an eccentricity vector; the six
            // end coordinates then follow the node cards.
            if (!v.melecc.empty() && (iw_at(v.melecc, v.first(e)) > 0 || iw_at(v.melecc, v.first(e) + 1) > 0)) n1 = 6;
            const double d[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
            std::array<double, 3> z{0.0, 0.0, 0.0};
            // A melloc entry below 1 means the beam has no axis vector. If its two ends also
            // coincide, there is no direction to build axes from: z stays zero and q falls on the
            // first end.
            if (const Word loc = iw_at(v.melloc, e); loc >= 1) {
                z = {v.zloc[3 * loc - 2], v.zloc[3 * loc - 1], v.zloc[3 * loc]};
            } else if (d[0] != 0.0 || d[1] != 0.0 || d[2] != 0.0) {
                // A beam without a local axis: the local z the program
                // gives it (global Z; global Y for a vertical beam).
                static constexpr Word kNoAxis[] = {0};
                std::array<double, 12> axes{};
                beam_axes_from_ends(1, ConstIntArray(kNoAxis), v.zloc, x, RealView(std::span<double>(axes)), lpu, st);
                if (st != 0) {
                    fail_old_spaced(lpu, "WPAELM", st);
                    return false;
                }
                // Row 3 of the axes (stored by columns): the local z.
                z = {axes[2], axes[5], axes[8]};
            }
            // q is the first end plus the cross product of the beam direction and the local z, a
            // point off the beam. A beam from (0,0,0) to (2,0,0) with z (0,0,1) has the product
            // (0,-2,0), so q is (0,-2,0).
            q = {ends[0] + d[1] * z[2] - d[2] * z[1], ends[1] + d[2] * z[0] - d[0] * z[2],
                 ends[2] + d[0] * z[1] - d[1] * z[0]};
        }
        // A removed element also has shape 0 but is not counted as a loss. In both cases the
        // packet is still written, which keeps the element count of packet 26 true.
        if (shape(type) == 0 && type != elt::kRemoved)
            losses.add(joins.kind_words(e, type) + " (shape 0: no PATRAN shape)", 1);
        // The header counts the cards that follow it: offset cards of five reals, node cards of
        // ten nodes and one orientation card. A two-node beam gives 0 + 1 + 1 = 2, or 2 + 1 + 1 =
        // 4 when n1 is 6. A change to the cards below must be matched here.
        const std::int64_t kc = (n1 + 4) / 5 + (nn + 9) / 10 + 1;
        if (!header(lu, 2, {e, shape(type), kc, n1, 0})) return false;
        Line c;
        c.i(nn, 8, "node count").i(0, 8, "count").i(iw_at(melprp, e), 8, "property").i(0, 8, "count");
        for (const double val : q) c.e(val, 16, 9, "orientation");
        if (!xport::put(c, lu, "PATRAN element")) return false;
        // Entry j names the model node written in place j, so place 2 holds model node 7; the odd
        // nodes come first and then the even ones. It applies only to a quad shell with eight
        // nodes; other elements keep their order.
        static constexpr std::array<int, 8> kEight{1, 7, 5, 3, 8, 6, 4, 2};
        for (std::int64_t k = 1; k <= nn; k += 10) {
            Line l;
            // joins.node puts the node that stands for a joined one in its place, so the list does
            // not refer to a node that WPANOD skipped.
            for (std::int64_t j = k; j <= std::min(nn, k + 9); ++j)
                l.i(joins.node(v.node(e, type == elt::kQuad8Shell && nn == 8 ? kEight[static_cast<std::size_t>(j - 1)] : j)),
                    8, "node");
            if (!xport::put(l, lu, "PATRAN element")) return false;
        }
        if (n1 == 6 && !reals(lu, ends, "PATRAN element")) return false;
    }
    return true;
}

// The members and springs left hanging where a packet of shape 0 (an
// element PATRAN has no shape for) held them: named as mechanisms.
void tell_hanging(const ModelView& v, const HingeJoins& joins, int lpu, WrittenLosses& losses) {
    // The arrays are indexed by element number, so slot 0 stays unused. An element of shape 0 that
    // holds nodes is marked as a holder but not as written, and that difference is what the shared
    // routine works from.
    const auto n = static_cast<std::size_t>(v.nel) + 1;
    std::vector<char> written(n, 0), holder(n, 0);
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const bool spring = joins.spring(e);
        written[static_cast<std::size_t>(e)] = !spring && shape(iw_at(v.meltyp, e)) != 0 ? 1 : 0;
        holder[static_cast<std::size_t>(e)] = !spring && xport::holds_nodes(v, e) ? 1 : 0;
    }
    xport::tell_hanging(v, written, holder, &joins, lpu, losses);
}

bool WPAMAT(const ModelView& v, int lu, WrittenLosses& losses) {
    for (std::int64_t m = 1; m <= v.nma; ++m) {
        const Word type = iw_at(v.matyp, m);
        // The 96 values make the 20 cards the header announces: 19 full ones and one with a single
        // value. A material of another type writes 96 zeros, so the material numbers run on
        // without a gap.
        std::array<double, 96> vals{};
        if (type != mat::kElasticPlastic && type != mat::kElastic)
            losses.add(words::capitalised(words::materials(type)) + " (written without values)", 1);
        if (type == mat::kElasticPlastic || type == mat::kElastic) {
            vals[1] = v.mat(m, 3);
            vals[5] = v.mat(m, 4);
            vals[6] = v.mat(m, 5);
            vals[26] = v.mat(m, 1);
            vals[29] = v.mat(m, 2);
        }
        // Elastic materials go out as type 1; the others keep the model's own type number.
        if (!header(lu, 3, {m, type == mat::kElastic ? 1 : type, 20}) || !reals(lu, vals, "PATRAN material")) return false;
    }
    return true;
}

// The kind of a property packet written without values: that of a
// geometry whose type the packet has no values for (shape 0).
std::string valueless_property(Word type) {
    return "Properties of " + words::geometries(type) + " (written without values)";
}

bool WPAPRP(const ModelView& v, std::int64_t nprop, ConstIntArray prptab, int lu, int lpu, WrittenLosses& losses) {
    for (std::int64_t k = 1; k <= nprop; ++k) {
        // The property table has four entries to a row, with the geometry second and the material
        // third: property 2 has them at 6 and 7.
        const Word g = iw_at(prptab, 4 * (k - 1) + 2);
        const Word m = iw_at(prptab, 4 * (k - 1) + 3);
        const Word gt = g > 0 ? iw_at(v.mgetyp, g) : 0;
        std::vector<double> vals;
        int shp = 0;
        // The test is on a range, so it depends on the order of the geometry codes: those from
        // kPipe to kBox must be ones that section_properties can work out.
        if (gt >= geo::kPipe && gt <= geo::kBox) {
            std::array<double, 60> cro{};
            if (!xport::section_properties(v, g, cro, lpu, "WPAPRP")) return false;
            shp = 2;
            vals = {cro[0], cro[2], 0.0, cro[3], cro[1]};
        } else if (gt == geo::kGeneralBeam) {
            shp = 2;
            // The values stand in the same order as in the branch above: general-beam values 1 to
            // 4 take the places of cro[0] to cro[3].
            vals = {v.geo(g, 1), v.geo(g, 3), 0.0, v.geo(g, 4), v.geo(g, 2)};
        } else if (gt == geo::kPlate) {
            shp = 4;
            vals = {0.0, v.geo(g, 1)};
        } else if (g > 0) {
            losses.add(valueless_property(gt), 1);
        }
        // The card count in the header is rounded up: five values give 9 / 5 = 1 card and two give
        // 6 / 5 = 1. With no values it is 0, the shape is 0 and reals writes nothing.
        const auto nv = static_cast<std::int64_t>(vals.size());
        if (!header(lu, 4, {k, m, (nv + 4) / 5, shp, 0, 0, nv}) || !reals(lu, vals, "PATRAN property")) return false;
    }
    return true;
}

bool WPAFRC(const ModelView& v, const HingeJoins& joins, int lu) {
    for (std::int64_t c = 1; c <= v.nldcs; ++c)
        for (std::int64_t n = 1; n <= v.nnp; ++n) {
            if (joins.joined_away(n)) continue;
            std::array<bool, 6> flag{};
            std::vector<double> vals;
            for (int k = 1; k <= 6; ++k) {
                // Loads lie six to a node, with the nodes of one case together: with 10 nodes,
                // component 1 of node 3 in case 2 is at 60 + 12 + 1 = 73.
                const double f = v.conloa[6 * v.nnp * (c - 1) + 6 * (n - 1) + k];
                flag[static_cast<std::size_t>(k - 1)] = std::abs(f) > kSingle1em10;
                if (flag[static_cast<std::size_t>(k - 1)]) vals.push_back(f);
            }
            if (vals.empty()) continue;
            const auto nv = static_cast<std::int64_t>(vals.size());
            // The count covers the value cards and the flags card: three values give 1 + 1 = 2,
            // six give 2 + 1 = 3.
            if (!header(lu, 7, {n, iw_at(v.mexloa, c), (nv + 4) / 5 + 1})) return false;
            unit_write_line(lu, flags_card(flag));
            if (!reals(lu, vals, "PATRAN force")) return false;
        }
    return true;
}

// The fixed and prescribed degrees of freedom of each case: a code 1 with
// the value 0, a prescribed one (code 2) with the displacement the case
// gives it, 0 when it gives none (the degree of freedom is then held). A
// prescribed velocity or acceleration has no place in the packet: its
// degree of freedom is not flagged, and counted in VELOCITIES.
bool WPADIS(const ModelView& v, const HingeJoins& joins, const PrescribedMotions& motions, int lu,
            std::int64_t& velocities) {
    std::vector<double> given(static_cast<std::size_t>(6 * v.nnp));
    std::vector<char> moving(static_cast<std::size_t>(6 * v.nnp));
    for (std::int64_t c = 1; c <= v.nldcs; ++c) {
        // Both arrays are cleared for each case, so that a motion of one case neither displaces
        // nor frees anything in the next.
        std::fill(given.begin(), given.end(), 0.0);
        std::fill(moving.begin(), moving.end(), 0);
        for (const PrescribedNode& p : motions.of_case(c))
            for (std::size_t d = 0; d < 6; ++d) {
                if (!p.dof[d]) continue;
                const auto k = static_cast<std::size_t>(6 * (p.node - 1)) + d;
                if (p.kind == 1) {
                    given[k] = p.value[d];
                } else {
                    moving[k] = 1;
                    // This counts degrees of freedom in each case, not nodes: a node with three
                    // prescribed velocities adds 3.
                    ++velocities;
                }
            }
        // The boundary codes do not depend on the case, so the fixed freedoms are written again
        // for each one. A model without load cases gets no packet 8, and its supports appear on
        // the node cards alone.
        for (std::int64_t n = 1; n <= v.nnp; ++n) {
            if (joins.joined_away(n)) continue;
            std::array<bool, 6> flag{};
            std::vector<double> vals;
            for (int k = 1; k <= 6; ++k) {
                const Word code = iw_at(v.nboun, 6 * (n - 1) + k);
                const auto at = static_cast<std::size_t>(6 * (n - 1) + k - 1);
                const bool held = code == 1 || (code == 2 && moving[at] == 0);
                flag[static_cast<std::size_t>(k - 1)] = held;
                if (held) vals.push_back(code == 2 ? given[at] : 0.0);
            }
            if (vals.empty()) continue;
            const auto nv = static_cast<std::int64_t>(vals.size());
            if (!header(lu, 8, {n, iw_at(v.mexloa, c), (nv + 4) / 5 + 1})) return false;
            unit_write_line(lu, flags_card(flag));
            if (!reals(lu, vals, "PATRAN displacement")) return false;
        }
    }
    return true;
}

}  // namespace

void PATRAN(const ModelReader& model, const std::array<std::string, 3>& title) {
    const int lpu = model.lpu();
    int& st = model.status();
    const auto failed = [&] { fail_old_spaced(lpu, "PATRAN", st); };
    ModelView v;
    // The model is read and its references are checked before the file is opened and before a
    // writer uses them as indices.
    if (!xport::read_model(model, v)) return failed();
    if (!xport::references_inside(v)) return failed();
    if (!open_output("patran.inp", v.lunout, lpu)) return failed();
    const std::int64_t nel = v.nel;
    IntArray melprp, prptab;
    Scratch scratch(model, Release::Clean);
    // The table gets a row of four for each element, enough even if no two elements share a
    // property; the lower bound of 1 covers a model without elements.
    if (!xport::book_property_arrays(model, scratch, v, std::max<std::int64_t>(4 * nel, 1), melprp, prptab))
        return failed();
    std::int64_t nprop = 0;
    MKPRPTAB({nel, v.meltyp, v.melgeo, v.melmat, v.melloc}, nprop, melprp, prptab, lpu, st);
    // The hinge springs are left out, their nodes joined: the packets hold
    // the other nodes and elements.
    const HingeJoins joins = xport::hinge_joins(model, v);
    std::int64_t nodes = 0, elements = 0;
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        if (!joins.joined_away(n)) ++nodes;
    for (std::int64_t e = 1; e <= nel; ++e)
        if (!joins.spring(e)) ++elements;

    const int lu = v.lunout;
    // 25, 26: title and summary.
    if (!header(lu, 25, {0, 0, 1})) return failed();
    unit_write_line(lu, std::string(8, ' ') + xport::title72(title, 0));
    if (!header(lu, 26, {0, 0, 1, nodes, elements, v.nma, nprop, 0})) return failed();
    // The text is constant, so this card does not depend on the clock.
    unit_write_line(lu, "25-APR-92   12:00:00     2.3");
    WrittenLosses losses;
    if (!WPANOD(v, joins, lu) || !WPAELM(v, joins, melprp, lu, lpu, losses) || !WPAMAT(v, lu, losses) ||
        !WPAPRP(v, nprop, prptab, lu, lpu, losses))
        return failed();
    // The property arrays are needed up to WPAPRP. Once they are released, v is read again, so
    // that the writers below do not work on views taken before the release.
    scratch.release();
    if (!model.ok() || !xport::read_model(model, v)) return failed();
    // 5: the one coordinate frame.
    static constexpr std::array<double, 18> kFrame{0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (!header(lu, 5, {1, 1, 4})) return failed();
    // The 18 values are the points (0,0,0), (0,0,1) and (1,0,1) and the nine entries of a unit
    // matrix, so the frame lies on the global axes. They fall on cards of 5, 5, 5 and 3, the four
    // the header announces.
    for (const auto& [from, to] : {std::pair{0, 5}, std::pair{5, 10}, std::pair{10, 15}, std::pair{15, 18}})
        if (!reals(lu, std::span<const double>(kFrame).subspan(static_cast<std::size_t>(from),
                                                                static_cast<std::size_t>(to - from)),
                   "PATRAN frame"))
            return failed();
    PrescribedMotions motions;
    std::int64_t velocities = 0;
    if (!read_motions(model, v.nldcs, v.nnp, motions) || !xport::read_model(model, v)) return failed();
    if (!WPAFRC(v, joins, lu) || !WPADIS(v, joins, motions, lu, velocities) ||
        !header(lu, 99, {0, 0, 1, 0, 0, 0, 0, 0}))
        return failed();
    xport::count_joins(model, v, joins, false, {.loads = true, .masses = false}, losses);
    tell_hanging(v, joins, lpu, losses);
    losses.add("Prescribed velocities and accelerations (not written)", velocities);
    // A bar of the packets has no end release: a hinged end is written
    // connected.
    losses.add(loss::kHingedEnds, xport::hinged_beam_ends(model, v));
    xport::count_loads_left_out(model, v, {false, true, true, true}, losses);
    xport::count_masses_left_out(model, v, losses);
    xport::count_element_masses_left_out(model, v, losses);
    // The counts above read the model too, so its status is looked at once more. The packets are
    // all written by now; a failure here takes the place of the loss report.
    if (!model.ok()) return failed();
    losses.tell(lpu, kTerminalOut, "PATRAN", "Model data the PATRAN file leaves out:");
}

}  // namespace korvane
