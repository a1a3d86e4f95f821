/*
 * Writes the model as two command files: a journal of nodes, beams, sections, materials and loads,
 * and a second file for records such as yield, springs, curves and surface loads. PREFRA opens
 * both, writes their headings and runs the PFW writers in turn, stopping at the first that returns
 * false. The writers loop over internal numbers, mostly sorted by external id, and print the
 * external ids. They share the ModelView, the hinge joins and a tally of rounded values; PFWNOD
 * also leaves the printed coordinates for PFWELM, so it must run first. What was left out or
 * rounded is told after both files are closed.
 */
#include "export/preframe_writer.h"
#include "properties/l_sections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "export/export_support.h"
#include "modelout/model_motions.h"
#include "modelout/qor_attributes.h"
#include "modelout/qor_loads.h"
#include "modelout/qor_writer.h"
#include "modelout/written_losses.h"

namespace korvane {
namespace {

using xport::Line;
using xport::ModelView;

// Both limits are single-precision values widened to double. The smaller one decides whether a
// load is written, the larger one whether a node's mass is.
const double kSingle1em20 = static_cast<double>(1.0e-20f);
const double kSingle1em10 = static_cast<double>(1.0e-10f);

// The items 1..N in ascending order of IDS (positive ids ascending, then
// negative ones by magnitude); false when a rank has no item (an id given
// twice, or 0).
bool by_id(ConstIntArray ids, std::int64_t n, std::vector<std::int64_t>& order) {
    // ORDER receives internal numbers, not ids: ids 30, 10, 20 give 2, 3, 1. An empty set succeeds
    // before the rank index is built. After a false return ORDER may be partly filled and is not
    // to be used.
    order.clear();
    if (n == 0) return true;
    const IdRankIndex rank(ids, n);
    order.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 1; k <= n; ++k) {
        const std::int64_t item = rank.item(k);
        if (item == 0) return false;
        order.push_back(item);
    }
    return true;
}

// The same for the items of LIST (internal numbers), ranked by IDS(item).
bool by_id_of(const std::vector<std::int64_t>& list, ConstIntArray ids, std::vector<std::int64_t>& order) {
    // The ids are first gathered for the listed items alone, then ranked, and the ranks are turned
    // back into internal numbers. With LIST 4, 7 and the ids 90 and 20, the ranking is 2, 1 and
    // ORDER becomes 7, 4. Ids need to be unique only within LIST. LIST and ORDER must be different
    // vectors, since ORDER is cleared while LIST is still read.
    std::vector<Word> sub(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) sub[k] = iw_at(ids, list[k]);
    std::vector<std::int64_t> ranked;
    if (!by_id(sub, static_cast<std::int64_t>(sub.size()), ranked)) return false;
    order.clear();
    for (const std::int64_t k : ranked) order.push_back(list[static_cast<std::size_t>(k - 1)]);
    return true;
}

// The texts joined (built by appending: GCC 12 warns falsely on some chains
// of string additions).
std::string join(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

// A text already longer than W is kept whole, not cut; a W of 0 leaves the text as it is.
std::string padded(std::string_view s, std::size_t w) {
    std::string t(s);
    if (t.size() < w) t.resize(w, ' ');
    return t;
}

// A comment block: "%", the hyphen line, TITLE, the hyphen line and "%"
// padded to CLOSE columns (0: "%" alone).
void block(int lu, std::string_view title, std::size_t close) {
    // The line is 2 + 54 = 56 columns long, the same width that several callers pass as CLOSE.
    const std::string hyphens = join({"% ", std::string(54, '-')});
    unit_write_line(lu, "%");
    unit_write_line(lu, hyphens);
    unit_write_line(lu, title);
    unit_write_line(lu, hyphens);
    unit_write_line(lu, padded("%", close));
}

void lines(int lu, std::initializer_list<std::string_view> ls) {
    for (std::string_view l : ls) unit_write_line(lu, l);
}

// A section writer's own failure: its line on the print file.
bool failed_in(int lpu, std::string_view routine) {
    // The status set here is a local one, so the model's own status is left for PREFRA to set when
    // the false result reaches it. Returning false lets a writer report and leave in one
    // statement.
    int st = 0;
    fail_set(lpu, routine, st);
    return false;
}

// PREFRA calls this once for each of the two files; only WHAT differs, so both carry the same
// three title lines.
void heading(const std::array<std::string, 3>& title, int lu, std::string_view what) {
    const std::string equals = join({"% ", std::string(74, '=')});
    lines(lu, {"%", equals, what, "%", "%    Structure Identification : ", "%"});
    for (std::size_t k = 0; k < 3; ++k) unit_write_line(lu, join({"%       ", xport::title72(title, k)}));
    unit_write_line(lu, "%");
    unit_write_line(lu, join({"% -  Generated  by   K o r v a n e  :      ", xport::heading_date(), "   ",
                              xport::heading_time()}));
    lines(lu, {equals, "%"});
}

// The nodes, their written coordinates into WRITTEN (three per node, in
// internal order).
bool PFWNOD(const ModelView& v, const HingeJoins& joins, int lu, int lpu, std::vector<double>& written) {
    std::vector<std::int64_t> order;
    // An id of 0 or one given to two nodes stops the writer here, before a line of the section is
    // written.
    if (!by_id(v.mnpex, v.nnp, order)) return failed_in(lpu, "PFWNOD");
    // A node joined to another (a hinge spring's) is not written.
    std::erase_if(order, [&](std::int64_t n) { return joins.joined_away(n); });
    block(lu, "% --------     D e f i n e     N o d e s     -----------", 43);
    unit_write_line(lu, "%            Node ID            X              Y              Z    ");
    unit_write_line(lu, " NODE  ");
    for (const std::int64_t n : order) {
        Line l;
        l.x(10).i(iw_at(v.mnpex, n), 10, "node id");
        // Three decimals are kept, so 12.3456 is printed as 12.346. Short beams can change
        // noticeably through this, which is why the printed values are kept.
        for (int k = 1; k <= 3; ++k) l.f(v.tcoord[3 * (n - 1) + k], 15, 3, "coordinate");
        if (!xport::put(l, lu, "NODE")) return false;
        // What the line really says is stored at 3 * (n - 1) + k, counted from 0, for PFWELM to
        // compare with the model. Nodes that are not written keep the 0.0 that PREFRA put there.
        for (std::size_t k = 0; k < 3 && k < l.fields().size(); ++k)
            written[static_cast<std::size_t>(3 * (n - 1)) + k] = l.fields()[k].written;
    }
    lines(lu, {"   END ", " END   ", "% "});
    // The boundary conditions need a second pass over the nodes, since the NODE section has to be
    // closed before the first BOUNDARY line.
    bool first = true;
    for (const std::int64_t n : order) {
        std::string words;
        std::int64_t sum = 0;
        for (int k = 1; k <= 6; ++k) {
            Word c = iw_at(v.nboun, 6 * (n - 1) + k);
            // Codes 5 and 9 are turned into 0 before the range test and the sum, so they print as
            // FREE and do not by themselves give the node a BOUNDARY line. Code 3 also prints as
            // FREE but does count in the sum.
            if (c == 5 || c == 9) c = 0;
            static constexpr std::array<std::string_view, 5> kWords{"FREE  ", "FIX   ", "PRESC ", "FREE  ", "SUPER "};
            // The test must come before the table is indexed: kWords has words for 0 to 4 only.
            // Another code ends the export with a message naming the node by its external id.
            if (c < 0 || c > 4) {
                xport::report("   Boundary code " + std::to_string(c) + " of node " + std::to_string(iw_at(v.mnpex, n)) +
                              " has no word in the journal");
                return false;
            }
            sum += c;
            words += kWords[static_cast<std::size_t>(c)];
        }
        // After the range test no code is negative, so a sum of 0 means that all six are 0 and the
        // node needs no line. Codes 1, 1, 1, 0, 0, 0 give 3 and the words FIX three times, then
        // FREE three times.
        if (sum == 0) continue;
        // The exchange clears the flag on first use: the heading appears once, and not at all when
        // no node is constrained. The other writers below use the same device.
        if (std::exchange(first, false)) block(lu, "% ------   B o u n d a r y  C o n d i t i o n     ------", 0);
        unit_write_line(lu, " BOUNDARY " + words + " GLOBAL ");
        unit_write_line(lu, Line().i(iw_at(v.mnpex, n), 10, "node id").text("  NO ").str());
    }
    return true;
}

// The beams; with the coordinates of the NODE lines (WRITTEN), a beam that
// they move beyond 0.1 % of its length is tallied in ROUNDED.
bool PFWELM(const ModelView& v, const HingeJoins& joins, int lu, int lpu, const std::vector<double>& written,
            xport::Roundings& rounded) {
    // The tally of known types serves only the warning below; it does not decide what is written.
    // Only beams are gathered for the ELEMENT section.
    std::int64_t known = 0;
    std::vector<std::int64_t> beams;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const Word t = iw_at(v.meltyp, e);
        if (joins.spring(e)) ++known;  // written as its member's hinge or a fixed joint
        for (const Word k : {elt::kBeam, elt::kSolid, elt::kSuperelement, elt::kRemoved, elt::kSpringToGround,
                             elt::kGroundSpring48, elt::kTriShell, elt::kMembrane, elt::kQuadShell})
            if (t == k) ++known;
        if (t == elt::kBeam) beams.push_back(e);
    }
    // The warning goes into the journal as a comment line, and the export carries on.
    if (known != v.nel) lines(lu, {"", "%  WARNING from PFWELM: Elements missing !", ""});
    if (!beams.empty()) {
        std::vector<std::int64_t> order;
        // The ranking covers the beams alone, so an id shared with an element of another type is
        // not noticed here; PFWLOA ranks all elements together.
        if (!by_id_of(beams, v.melex, order)) return failed_in(lpu, "PFWELM");
        block(lu, "% --------     D e f i n e   E l e m e n t s -----------", 43);
        lines(lu, {" ELEMENT ", "   BEAM-(BEAS)", "%           Elem ID  Node1_ID  Node2_ID  "});
        for (const std::int64_t e : order) {
            if (v.nodes(e) != 2) {
                xport::report("   Beam without two nodes: element " + std::to_string(iw_at(v.melex, e)));
                return false;
            }
            // A joined node is first replaced by the node that stands for it and only then turned
            // into an external id, since the joined one has no NODE line to refer to.
            const std::int64_t a = joins.node(v.node(e, 1)), b = joins.node(v.node(e, 2));
            Line l;
            l.x(10).i(iw_at(v.melex, e), 9, "element id").i(iw_at(v.mnpex, a), 9, "node id");
            l.i(iw_at(v.mnpex, b), 9, "node id");
            if (!xport::put(l, lu, "BEAM")) return false;
            // The two helpers count differently: tcoord starts at 1 and the vector of printed
            // values at 0. Node 2 is read from 4, 5, 6 in the one and from 3, 4, 5 in the other.
            const auto model = [&](std::int64_t n) {
                return xport::Roundings::Point{v.tcoord[3 * n - 2], v.tcoord[3 * n - 1], v.tcoord[3 * n]};
            };
            const auto as_written = [&](std::int64_t n) {
                const auto k = static_cast<std::size_t>(3 * (n - 1));
                return xport::Roundings::Point{written[k], written[k + 1], written[k + 2]};
            };
            // Both ends are passed as the model has them and as printed. A beam from 0 to 0.2004
            // is printed as 0 to 0.200, a change of about 0.2 % of its length, and so is tallied.
            rounded.segment("NODE", false, model(a), model(b), as_written(a), as_written(b));
        }
    }
    lines(lu, {"   END ", " END   ", "% "});
    return true;
}

bool PFWECC(const ModelView& v, int lu, xport::Roundings& rounded) {
    if (v.melecc.empty()) return true;
    bool first = true;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        bool any = false;
        // An entry above 0 refers to an eccentricity vector. An element without such an entry at
        // any of its nodes is passed over, whatever its type.
        for (std::int64_t k = 1; k <= v.nodes(e); ++k) any = any || iw_at(v.melecc, v.first(e) + k - 1) > 0;
        if (!any) continue;
        if (std::exchange(first, false)) {
            block(lu, "% ----- D e f i n e   E c c e n t r i c i t i e s  -----", 56);
            unit_write_line(lu, "%                         Elem_ID                  ex        ey        ez ");
        }
        const auto offset = [&](Line& l, std::int64_t k) {
            // Each vector takes nine entries in ecc, of which the first three are printed: vector
            // 2 starts at 10. A node without a vector, or a place beyond the element's nodes,
            // prints zeros, so both lines are always full.
            const Word x = k <= v.nodes(e) ? iw_at(v.melecc, v.first(e) + k - 1) : 0;
            for (int c = 1; c <= 3; ++c) l.f(x > 0 ? v.ecc[9 * (x - 1) + c] : 0.0, 10, 3, "eccentricity");
        };
        // The element id stands only on the line of the first node; the second line is indented
        // and continues the same record.
        Line a, b;
        a.text(" PROPERTY ECCENTRICITY ").i(iw_at(v.melex, e), 10, "element id").text("  NO GLOBAL ");
        offset(a, 1);
        b.x(33).text("     GLOBAL ");
        offset(b, 2);
        if (!xport::put(a, lu, "ECCENTRICITY", &rounded) || !xport::put(b, lu, "ECCENTRICITY", &rounded)) return false;
        unit_write_line(lu, "% ");
    }
    return true;
}

bool PFWMAS(const ModelReader& model, const ModelView& v, const HingeJoins& joins, int lu, int lpu,
            xport::Roundings& rounded) {
    if (!model.booked(arr::TNMASS)) return true;
    const ConstRealView mass = model.array(arr::TNMASS);
    // An array too short to hold six values for each node is treated like one that was never
    // booked: no masses are written and the export goes on.
    if (mass.size() < 6 * v.nnp) return true;
    std::vector<std::int64_t> order;
    if (!by_id(v.mnpex, v.nnp, order)) return failed_in(lpu, "PFWMAS");
    bool first = true;
    for (const std::int64_t n : order) {
        // The mass of a joined node is not written at the node that stands for it; PREFRA asks
        // count_joins to count such masses among the losses.
        if (joins.joined_away(n)) continue;
        double sum = 0.0;
        for (int k = 1; k <= 6; ++k) sum += mass[6 * (n - 1) + k];
        // The sum is narrowed to single precision before it is compared. Written as a negated
        // test, the condition also passes over a sum that is not a number.
        if (!(static_cast<double>(static_cast<float>(sum)) > kSingle1em10)) continue;
        if (std::exchange(first, false)) block(lu, "% ----   N o d a l   M a s s  D e f i n i t i o n ------", 56);
        Line l;
        l.text(" MASS-ON-NODE").i(iw_at(v.mnpex, n), 10, "node id").text("  NO ");
        for (int k = 1; k <= 6; ++k) l.e(mass[6 * (n - 1) + k], 12, 4, "mass", 1);
        if (!xport::put(l, lu, "MASS-ON-NODE", &rounded)) return false;
    }
    return true;
}

// The hinges of the two-node elements: their end codes, with the release a
// hinge spring at an end gives it (the spring itself is left out).
bool PFWFIX(const ModelReader& model, const ModelView& v, const HingeJoins& joins, int lu) {
    const ConstIntArray melfix = model.booked(arr::MELFIX) ? model.array(arr::MELFIX) : IntArray();
    // With no end codes in the model and no spring that releases an end, there can be no hinge to
    // write.
    if (melfix.empty() && joins.released_springs() == 0) return true;
    bool first = true;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (v.nodes(e) != 2 || joins.spring(e)) continue;
        // The second end's code is at first(e) + 1; an element whose codes would lie beyond the
        // end of the array is passed over.
        if (!melfix.empty() && static_cast<std::int64_t>(melfix.size()) < v.first(e) + 1) continue;
        std::array<int, 12> d{};
        bool hinge = false;
        for (int end = 0; end < 2; ++end) {
            const std::int64_t pos = v.first(e) + end;
            // Without end codes an end starts as connected, and the release of a hinge spring is
            // then worked into that code. The position, not the element number, tells with_release
            // which end is meant.
            std::int64_t code = joins.with_release(melfix.empty() ? fix::kConnected : iw_at(melfix, pos), pos);
            // The code holds one decimal digit for each degree of freedom, read from the right.
            // 111011 gives 1, 1, 1, 0, 1, 1, so the fourth freedom is released. A code with fewer
            // digits fills the left places with 0, which also count as releases.
            for (int k = 5; k >= 0; --k) {
                d[static_cast<std::size_t>(6 * end + k)] = static_cast<int>(code % 10);
                code /= 10;
            }
        }
        // One 0 among the twelve digits is enough to make the element hinged; then both ends are
        // written in full, even if only one is released.
        for (const int x : d) hinge = hinge || x == 0;
        if (!hinge) continue;
        if (std::exchange(first, false)) {
            block(lu, "% -----   D e f i n e   B e a m   H i n g e s   --------", 56);
            unit_write_line(lu, "%                    Elem_ID                      Fix_Code");
        }
        unit_write_line(lu, "% ");
        Line a, b;
        a.text(" PROPERTY HINGE  ").i(iw_at(v.melex, e), 10, "element id").text("  NO  LOCAL FIXATION ");
        b.x(27).text("      LOCAL FIXATION ");
        for (int k = 0; k < 6; ++k) {
            a.i(d[static_cast<std::size_t>(k)], 2, "fixation");
            b.i(d[static_cast<std::size_t>(6 + k)], 2, "fixation");
        }
        if (!xport::put(a, lu, "HINGE") || !xport::put(b, lu, "HINGE")) return false;
    }
    return true;
}

// The geometries of TYPE in ascending id.
bool kind_order(const ModelView& v, Word type, std::vector<std::int64_t>& order) {
    // Geometries of one type are ranked by themselves, so ids must be unique within a type here,
    // not across types.
    std::vector<std::int64_t> of;
    for (std::int64_t g = 1; g <= v.nge; ++g)
        if (iw_at(v.mgetyp, g) == type) of.push_back(g);
    return by_id_of(of, v.mexgeo, order);
}

bool PFWGEO(const ModelView& v, int lu, int lpu, xport::Roundings& rounded) {
    if (v.nge == 0) return true;
    block(lu, "% ----- D e f i n e   C r o s s   S e c t i o n s  -----", 56);
    unit_write_line(lu, padded(" PROPERTY  SECTION", 56));
    unit_write_line(lu, "% ");
    std::int64_t known = 0;
    for (std::int64_t g = 1; g <= v.nge; ++g) {
        const Word t = iw_at(v.mgetyp, g);
        if ((t >= geo::kPipe && t <= geo::kLSection) || t == geo::kPlate) ++known;
    }
    // Geometries outside the known types bring one warning line and no section record; the known
    // ones are still written.
    if (known != v.nge) unit_write_line(lu, " WARNING from PFWGEO: Geometries missing ! ");
    // A shear factor below 1.0e-6, so also one left at 0, is written as 1.0.
    const auto shear = [&](std::int64_t g, int k) { return v.geo(g, k) < 1.0e-6 ? 1.0 : v.geo(g, k); };
    std::vector<std::int64_t> order;
    // Each call writes one section type: it refills ORDER, writes HEAD only if there is something
    // to put under it, and stops at the first record that fails. The calls are chained with &&, so
    // a failure in one type keeps the later types from being written.
    const auto kind = [&](Word type, std::initializer_list<std::string_view> head, auto&& write) {
        if (!kind_order(v, type, order)) return failed_in(lpu, "PFWGEO");
        if (order.empty()) return true;
        lines(lu, head);
        for (const std::int64_t g : order)
            if (!write(g)) return false;
        return true;
    };
    const bool ok =
        kind(geo::kPipe, {"%", "%  Geom ID    Type         Do          Thick   Shear_y  Shear_z "},
             [&](std::int64_t g) {
                 // A diameter or thickness below 0.001 would lose its digits with three decimals:
                 // 0.0004 would print as zero. Both fields then get five decimals, and 0.0004
                 // prints as 0.00040.
                 const int d = v.geo(g, 2) < 0.001 || v.geo(g, 3) < 0.001 ? 5 : 3;
                 Line l;
                 l.i(iw_at(v.mexgeo, g), 8, "geometry id").text("      PIPE ").f(v.geo(g, 2), 12, d, "diameter");
                 l.f(v.geo(g, 3), 12, d, "thickness").f(shear(g, 4), 9, 2, "shear factor").f(shear(g, 5), 9, 2, "shear factor");
                 return xport::put(l, lu, "PIPE", &rounded);
             }) &&
        kind(geo::kIProfile, {"%", "%  Geom ID    Type      Hz      W-top   T-top   T-web     W-bot  T-bot  Shy Shz"},
             [&](std::int64_t g) {
                 Line l;
                 l.i(iw_at(v.mexgeo, g), 8, "geometry id").text("    I-BEAM ").f(v.geo(g, 1), 9, 3, "height");
                 // The model's value order differs from the column order: value 3 goes under
                 // W-top, 4 under T-top, 2 under T-web, then 5 and 6 under the bottom flange.
                 l.f(v.geo(g, 3), 9, 3, "width").f(v.geo(g, 4), 8, 3, "thickness").f(v.geo(g, 2), 8, 3, "thickness");
                 l.f(v.geo(g, 5), 10, 3, "width").f(v.geo(g, 6), 8, 3, "thickness");
                 l.f(shear(g, 7), 4, 1, "shear factor").f(shear(g, 8), 4, 1, "shear factor");
                 return xport::put(l, lu, "I-BEAM", &rounded);
             }) &&
        kind(geo::kBox, {"%", "%  Geom ID    Type        Hz       Width   T-top   T-web  T-bot  Shy Shz"},
             [&](std::int64_t g) {
                 Line l;
                 l.i(iw_at(v.mexgeo, g), 8, "geometry id").text("  BOX-TYPE ").f(v.geo(g, 1), 10, 3, "height");
                 // As with the I-profile, the values are picked to suit the headings: value 5 is
                 // the width, then 4, 2 and 3 are the top, web and bottom thicknesses.
                 l.f(v.geo(g, 5), 10, 3, "width").f(v.geo(g, 4), 8, 3, "thickness").f(v.geo(g, 2), 8, 3, "thickness");
                 l.f(v.geo(g, 3), 8, 3, "thickness").f(shear(g, 6), 4, 1, "shear factor").f(shear(g, 7), 4, 1, "shear factor");
                 return xport::put(l, lu, "BOX-TYPE", &rounded);
             }) &&
        kind(geo::kGeneralBeam,
             {"%  Geom ID    Type       Area   Ix      Iy      Iz",
              "%                        Iyz    WxMin   WyMin   WzMin",
              "%                        Shy    Shz     ShCeny  ShCenZ", "%                        Sy     Sz"},
             [&](std::int64_t g) {
                 Line a;
                 a.i(iw_at(v.mexgeo, g), 8, "geometry id").text("  GENERAL  ");
                 for (int k = 1; k <= 4; ++k) a.e(v.geo(g, k), 15, 5, "section value", 1);
                 if (!xport::put(a, lu, "GENERAL", &rounded)) return false;
                 // The fourteen section values take four lines: 1 to 4 beside the id, then 5 to 8,
                 // 9 to 12 and 13 to 14. The indent of 19 is the 8 columns of the id plus the 11
                 // of the word, so the columns line up.
                 for (const auto& [from, to] : {std::pair{5, 8}, std::pair{9, 12}, std::pair{13, 14}}) {
                     Line l;
                     l.x(19);
                     for (int k = from; k <= to; ++k) l.e(v.geo(g, k), 15, 5, "section value", 1);
                     if (!xport::put(l, lu, "GENERAL", &rounded)) return false;
                 }
                 return true;
             }) &&
        kind(geo::kPlate, {"'", "'            Geom ID     Thick"},
             [&](std::int64_t g) {
                 Line l;
                 l.text(" PLTHICK  ").i(iw_at(v.mexgeo, g), 9, "geometry id").f(v.geo(g, 1), 10, 3, "thickness");
                 return xport::put(l, lu, "PLTHICK", &rounded);
             }) &&
        kind(geo::kLSection, {"'", "'            Geom ID     H     T-sid   Width   T-bot   Isymm"}, [&](std::int64_t g) {
            Line l;
            l.text(" LSECTION ").i(iw_at(v.mexgeo, g), 9, "geometry id").f(v.geo(g, 5), 9, 2, "height");
            // The width is the sum of two stored parts, values 1 and 2, because the record has a
            // single width column. How the two parts compare with the side thickness decides,
            // below, whether the symmetry figure is added; without it the field is simply absent.
            l.f(v.geo(g, 7), 8, 3, "thickness").f(v.geo(g, 1) + v.geo(g, 2), 8, 3, "width").f(v.geo(g, 6), 8, 3, "thickness");
            if (lsection_flange_on_second_side(v.geo(g, 1), v.geo(g, 2), v.geo(g, 7))) l.i(1, 6, "symmetry");
            return xport::put(l, lu, "LSECTION", &rounded);
        });
    if (!ok) return false;
    lines(lu, {"% ", " END   "});
    return true;
}

bool PFWMAT(const ModelView& v, int lu, int lux, int lpu, xport::Roundings& rounded) {
    std::int64_t known = 0;
    for (std::int64_t m = 1; m <= v.nma; ++m) {
        const Word t = iw_at(v.matyp, m);
        if (t == mat::kElasticPlastic || t == mat::kCurve || t == mat::kReference || t == mat::kSpring ||
            t == mat::kElastic)
            ++known;
    }
    // The warning is again only a line in the journal. The types counted here must stay the same
    // as those PREFRA passes over when it tells materials that are not defined.
    if (known < v.nma) unit_write_line(lu, " WARNING from PFWMAT: Materials missing ! ");
    std::vector<std::int64_t> order;
    // Materials of either type are gathered and ranked together, so no two of them may share an
    // id. Passing the same type twice, as of_type does, selects that type alone.
    const auto of_types = [&](Word type, Word also) {
        std::vector<std::int64_t> of;
        for (std::int64_t m = 1; m <= v.nma; ++m)
            if (iw_at(v.matyp, m) == type || iw_at(v.matyp, m) == also) of.push_back(m);
        return by_id_of(of, v.mexmat, order);
    };
    const auto of_type = [&](Word type) { return of_types(type, type); };
    // Every material with elastic values is defined in the journal, the
    // elastic-plastic ones too (the readers of other formats give their
    // steels that kind): the beams are connected to them. Their yield goes
    // with their MISOIEP record to the second file.
    if (!of_types(mat::kElastic, mat::kElasticPlastic)) return failed_in(lpu, "PFWMAT");
    if (!order.empty()) {
        block(lu, "% -----      D e f i n e    M a t e r i a l s      -----", 56);
        unit_write_line(lu, padded(" PROPERTY  MATERIAL", 56));
        lines(lu, {"%", "%  Matr ID    Type         E-mod       Poiss       Density    Dmp   Therm_X "});
        for (const std::int64_t m : order) {
            Line l;
            l.i(iw_at(v.mexmat, m), 8, "material id").text(" LINEAR-ELASTIC ");
            // Value 3, the yield, is passed over here because the linear record has no column for
            // it; MISOIEP below prints values 1 to 5. The damping is a constant 0.0.
            for (const int k : {1, 2, 4}) l.e(v.mat(m, k), 12, 3, "material value", 1);
            l.f(0.0, 5, 1, "damping").e(v.mat(m, 5), 12, 3, "material value", 1);
            if (!xport::put(l, lu, "LINEAR-ELASTIC", &rounded)) return false;
        }
        unit_write_line(lu, " END   ");
    }
    // This works like its namesake in PFWGEO but writes to the second file and has the title line
    // printed only when the type occurs.
    const auto kind = [&](Word type, std::string_view title, auto&& write) {
        if (!of_type(type)) return failed_in(lpu, "PFWMAT");
        if (order.empty()) return true;
        lines(lux, {"'", title});
        for (const std::int64_t m : order)
            if (!write(m)) return false;
        return true;
    };
    const auto id = [&](Line& l, std::string_view kw, std::int64_t m) {
        l.text(kw).i(iw_at(v.mexmat, m), 9, "material id");
    };
    return kind(mat::kElasticPlastic, "'            Mat  ID     E-mod       Poiss     Yield      Density     Thermal ",
                [&](std::int64_t m) {
                    Line l;
                    id(l, " MISOIEP  ", m);
                    for (int k = 1; k <= 5; ++k) l.e(v.mat(m, k), 12, 3, "material value", 1);
                    return xport::put(l, lux, "MISOIEP", &rounded);
                }) &&
           kind(mat::kSpring, "'            Mat  ID          S P R I N G    C H A R.",
                [&](std::int64_t m) {
                    double off = 0.0;
                    for (const int k : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17}) off += std::abs(v.mat(m, k));
                    Line a;
                    if (off < 1.0e-6) {
                        id(a, " SPRIDIAG ", m);
                        // The 36 stiffness values lie row by row, so the diagonal is found at
                        // steps of 7: 1, 8, 15 on the first line and 22, 29, 36 on the second.
                        for (const int k : {1, 8, 15}) a.e(v.mat(m, k), 15, 5, "stiffness", 1);
                        Line b;
                        b.x(19);
                        for (const int k : {22, 29, 36}) b.e(v.mat(m, k), 15, 5, "stiffness", 1);
                        return xport::put(a, lux, "SPRIDIAG", &rounded) && xport::put(b, lux, "SPRIDIAG", &rounded);
                    }
                    id(a, " SPRIFULL ", m);
                    if (!xport::put(a, lux, "SPRIFULL", &rounded)) return false;
                    // Row r, counted from 0, starts after 6 * r values: the last row takes 31 to
                    // 36.
                    for (int r = 0; r < 6; ++r) {
                        Line l;
                        l.x(8);
                        for (int k = 1; k <= 6; ++k) l.e(v.mat(m, 6 * r + k), 12, 5, "stiffness");
                        if (!xport::put(l, lux, "SPRIFULL", &rounded)) return false;
                    }
                    return true;
                }) &&
           kind(mat::kCurve, "'            Mat  ID               P           Delta ",
                [&](std::int64_t m) {
                    Line a;
                    // Value 1 of the material chooses the keyword: 4 gives ELPLCURV and other
                    // numbers give HYPELAST. Both are followed by the same list of points.
                    id(a, static_cast<int>(v.mat(m, 1)) == 4 ? " ELPLCURV " : " HYPELAST ", m);
                    if (!xport::put(a, lux, "ELPLCURV", &rounded)) return false;
                    // Value 8 holds the number of points, and the pairs start at 9: point 0 is
                    // read from 9 and 10, point 1 from 11 and 12. A count of 0 leaves the keyword
                    // line alone.
                    const auto npts = static_cast<std::int64_t>(v.mat(m, 8));
                    for (std::int64_t p = 0; p < npts; ++p) {
                        Line l;
                        l.x(25).e(v.mat(m, 9 + 2 * p), 15, 5, "curve value", 1);
                        l.e(v.mat(m, 10 + 2 * p), 15, 5, "curve value", 1);
                        if (!xport::put(l, lux, "ELPLCURV", &rounded)) return false;
                    }
                    return true;
                }) &&
           kind(mat::kReference, "'            Mat  ID          S P R I N G    R E F S.", [&](std::int64_t m) {
               Line l;
               id(l, " MREF     ", m);
               for (int k = 1; k <= 6; ++k) {
                   // A reference is stored as a real holding an internal material number. It is
                   // rounded to a whole number before it is used as an index, then printed as the
                   // external id; a 0 has no material behind it and stays 0.
                   std::int64_t ref = std::llround(v.mat(m, k));
                   if (ref > 0 && ref <= v.nma) ref = iw_at(v.mexmat, ref);
                   l.i(ref, 9, "material reference");
               }
               return xport::put(l, lux, "MREF");
           });
}

// The connection list of one property: the elements of each owner in
// internal order (but the hinge springs left out), four ids a line, the
// last ending with "NO" in column 55.
bool connect(const ModelView& v, const HingeJoins& joins, std::int64_t nown, ConstIntArray ownership,
             ConstIntArray extid, int lu) {
    // The elements are grouped by owner with a counting sort. Counts go one slot ahead, so that
    // the running sum turns ptr[o] into the start of owner o and ptr[o + 1] into its end. Owners
    // 2, 1, 2, 0 for elements 1 to 4 give starts 0 and 1 with the end at 3, and the list 2, 1, 3.
    std::vector<std::int64_t> ptr(static_cast<std::size_t>(nown + 2), 0), list(static_cast<std::size_t>(v.nel));
    // A hinge spring is given owner 0 and so drops out. Both passes must ask through this helper,
    // or the counts and the filled places would not match. An owner may not exceed nown, since ptr
    // has no slot for it.
    const auto owner = [&](std::int64_t e) { return joins.spring(e) ? Word{0} : iw_at(ownership, e); };
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (const Word o = owner(e); o >= 1) ++ptr[static_cast<std::size_t>(o + 1)];
    for (std::int64_t o = 1; o <= nown; ++o) ptr[static_cast<std::size_t>(o + 1)] += ptr[static_cast<std::size_t>(o)];
    // next moves on as elements are placed, while ptr keeps the starts for the writing loop.
    // Taking the elements in ascending order keeps them so within each owner.
    std::vector<std::int64_t> next(ptr.begin(), ptr.end());
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (const Word o = owner(e); o >= 1) list[static_cast<std::size_t>(next[static_cast<std::size_t>(o)]++)] = e;
    for (std::int64_t o = 1; o <= nown; ++o) {
        const std::int64_t a = ptr[static_cast<std::size_t>(o)], b = ptr[static_cast<std::size_t>(o + 1)];
        // An owner without elements gets no line at all, so a section or material nobody uses is
        // not named here.
        if (a == b) continue;
        unit_write_line(lu, "% ");
        for (std::int64_t k = a; k < b; k += 4) {
            Line l;
            if (k == a) {
                l.x(10).i(iw_at(extid, o), 8, "id");
            } else {
                // The 18 blanks match the 10 blanks and 8 columns of id on the first line, so the
                // element ids stay in the same columns.
                l.x(18);
            }
            for (std::int64_t j = k; j < std::min(b, k + 4); ++j)
                l.i(iw_at(v.melex, list[static_cast<std::size_t>(j)]), 8, "element id");
            // The line is the last one when nothing is left after its four places: with four
            // elements that is the first line, with five the second. A full line ends in column
            // 50, which leaves column 55 free.
            if (k + 4 >= b) l.col(55).text("NO");
            if (!xport::put(l, lu, "CONNECT")) return false;
        }
    }
    return true;
}

// The same routine serves both lists; only the ownership array and the external ids change. All
// elements but the hinge springs appear, not just the beams that PFWELM defined.
bool PFWCON(const ModelView& v, const HingeJoins& joins, int lu) {
    block(lu, "% --------  C o n n e c t  P r o p e r t i e s ---------", 0);
    lines(lu, {" PROPERTY CONNECT ", "   SECTION ", "%           Geo_ID    Elm_1   Elm_2   Elm_3  ......"});
    if (!connect(v, joins, v.nge, v.melgeo, v.mexgeo, lu)) return false;
    lines(lu, {"   END ", " END   ", "% ", " PROPERTY CONNECT ", "   MATERIAL",
               "%           Mat_ID    Elm_1   Elm_2   Elm_3  ......"});
    if (!connect(v, joins, v.nma, v.melmat, v.mexmat, lu)) return false;
    lines(lu, {"   END ", " END   ", "% "});
    return true;
}

// A load case the journal cannot name: its number is 0, which the model
// gives a case that a prescribed motion named while no load gave it (the
// motion is then not used: a warning of the motion reader names its record
// and case), or the number of another case too.
bool unnamed_case(const ModelView& v) {
    // The numbers met so far are searched for each case, so the message can name the later of two
    // equal cases along with their number.
    std::vector<Word> seen;
    for (std::int64_t c = 1; c <= v.nldcs; ++c) {
        const Word lc = iw_at(v.mexloa, c);
        const std::string where = "   Load case " + std::to_string(c) + " of " + std::to_string(v.nldcs);
        if (lc == 0) {
            xport::report(where + " has no number: a NODEDISP, NODEVELO or NODEACC record names a case that holds "
                                  "no load, and its motion is not used");
            return true;
        }
        if (std::find(seen.begin(), seen.end(), lc) != seen.end()) {
            xport::report(where + " has the number of another case: " + std::to_string(lc));
            return true;
        }
        seen.push_back(lc);
    }
    return false;
}

// The prescribed displacements of a case as DISPLACEMENT lines of its NODE
// block (every degree of freedom of the node, 0 where the case prescribes
// none), by node id; the nodes in NODES order.
bool displacements(const ModelView& v, std::span<const PrescribedNode> motions, const std::vector<std::int64_t>& rank,
                   int lu, xport::Roundings& rounded) {
    std::vector<const PrescribedNode*> sorted;
    // Only displacements are taken, and a rank below 0 drops a node that has no NODE line. The
    // sort is on pointers, so the motions themselves stay in place and must outlive this call's
    // loop.
    for (const PrescribedNode& p : motions)
        if (p.kind == 1 && rank[static_cast<std::size_t>(p.node)] >= 0) sorted.push_back(&p);
    std::sort(sorted.begin(), sorted.end(), [&](const PrescribedNode* a, const PrescribedNode* b) {
        return rank[static_cast<std::size_t>(a->node)] < rank[static_cast<std::size_t>(b->node)];
    });
    for (const PrescribedNode* p : sorted) {
        Line a, b;
        // Two lines make one record: the three displacements beside the node id, then the three
        // rotations and the closing END.
        a.text("    DISPLACEMENT ").i(iw_at(v.mnpex, p->node), 8, "node id").text(" NO GLOBAL ");
        for (std::size_t k = 0; k < 3; ++k) a.e(p->value[k], 12, 3, "displacement", 1);
        b.x(36);
        for (std::size_t k = 3; k < 6; ++k) b.e(p->value[k], 12, 3, "rotation", 1);
        b.text("  END");
        if (!xport::put(a, lu, "DISPLACEMENT", &rounded) || !xport::put(b, lu, "DISPLACEMENT", &rounded)) return false;
    }
    return true;
}

bool PFWLOA(const ModelReader& model, const ModelView& v, const HingeJoins& joins, const PrescribedMotions& motions,
            int lu, int lux, int lpu, xport::Roundings& rounded) {
    if (v.nldcs == 0) return true;
    // This runs before the cases are ranked. A case number of 0 or a repeated one would make by_id
    // fail as well, but then only the routine's name would be reported and not the case.
    if (unnamed_case(v)) return false;
    std::vector<std::int64_t> cases, nodes, elems, all(static_cast<std::size_t>(v.nel));
    for (std::int64_t e = 1; e <= v.nel; ++e) all[static_cast<std::size_t>(e - 1)] = e;
    if (!by_id(v.mexloa, v.nldcs, cases) || !by_id(v.mnpex, v.nnp, nodes) || !by_id_of(all, v.melex, elems))
        return failed_in(lpu, "PFWLOA");
    // The nodes of hinge springs joined to their joints are not written:
    // their loads are counted with the joins.
    std::erase_if(nodes, [&](std::int64_t n) { return joins.joined_away(n); });
    // The rank is the place of a node in the id order, indexed by internal number; -1 stays for
    // the joined nodes that were taken out just above.
    std::vector<std::int64_t> node_rank(static_cast<std::size_t>(v.nnp) + 1, -1);
    for (std::size_t k = 0; k < nodes.size(); ++k) node_rank[static_cast<std::size_t>(nodes[k])] = static_cast<std::int64_t>(k);
    const ConstRealView volmlo = model.booked(arr::VOLMLO) ? model.array(arr::VOLMLO) : RealView();
    const ConstRealView surloa = model.booked(arr::SURLOA) ? model.array(arr::SURLOA) : RealView();
    const ConstIntArray mlotyp = model.booked(arr::MLOTYP) ? model.array(arr::MLOTYP) : IntArray();
    bool first_case = true;
    // Gravity, nodal loads and line loads each open their own LOAD part, so one case may come
    // through here up to three times. The section heading is written on the first of these only.
    const auto header = [&](std::int64_t lc) {
        if (std::exchange(first_case, false)) block(lu, "% --------     D e f i n e     L o a d s     -----------", 0);
        lines(lu, {"%", "%", "%", " LOAD  "});
        return xport::put(Line().i(lc, 3, "load case"), lu, "LOAD");
    };
    for (const std::int64_t c : cases) {
        const std::int64_t lc = iw_at(v.mexloa, c);
        // The volume loads lie three to a case by internal number: case 2 has 4, 5 and 6. An
        // unbooked array has size 0, so the test then fails for each case and no gravity is
        // written.
        if (volmlo.size() >= 3 * c) {
            const double g[3] = {volmlo[3 * c - 2], volmlo[3 * c - 1], volmlo[3 * c]};
            if (std::abs(g[0]) + std::abs(g[1]) + std::abs(g[2]) > kSingle1em20) {
                if (!header(lc)) return false;
                lines(lu, {"% ", "%", "%"});
                Line l;
                l.text("   GRAVITY  YES  ");
                for (const double x : g) l.f(x, 15, 3, "gravity");
                if (!xport::put(l, lu, "GRAVITY", &rounded)) return false;
                lines(lu, {"   END ", " END   "});
            }
        }
        bool any = false;
        // The NODE part is opened by whatever needs it first, a force or a displacement, and a
        // second call finds ANY already set and does nothing. A case with neither writes no NODE
        // part, and ANY then also tells whether END lines are due.
        const auto node_block = [&] {
            if (std::exchange(any, true)) return true;
            if (!header(lc)) return false;
            lines(lu, {"%", "%", "   NODE", "%           Node_ID              Fx/Mx       Fy/My       Fz/Mz"});
            return true;
        };
        for (const std::int64_t n : nodes) {
            const auto f = [&](int k) { return v.conloa[6 * v.nnp * (c - 1) + 6 * (n - 1) + k]; };
            double sum = 0.0;
            for (int k = 1; k <= 6; ++k) sum += std::abs(f(k));
            // Magnitudes are summed, so that forces of opposite sign do not cancel and hide the
            // node's record.
            if (!(sum > kSingle1em20)) continue;
            if (!node_block()) return false;
            Line a, b;
            a.text("    FORCE ").i(iw_at(v.mnpex, n), 8, "node id").text(" NO GLOBAL ");
            for (int k = 1; k <= 3; ++k) a.e(f(k), 12, 3, "force", 1);
            b.x(29);
            for (int k = 4; k <= 6; ++k) b.e(f(k), 12, 3, "moment", 1);
            b.text("  END");
            if (!xport::put(a, lu, "FORCE", &rounded) || !xport::put(b, lu, "FORCE", &rounded)) return false;
        }
        const std::span<const PrescribedNode> moved = motions.of_case(c);
        // A case may hold displacements without forces, so the block is opened here if the loop
        // above did not do it. Velocities and accelerations do not open it; PREFRA counts them as
        // losses.
        if (std::any_of(moved.begin(), moved.end(), [](const PrescribedNode& p) { return p.kind == 1; }) &&
            (!node_block() || !displacements(v, moved, node_rank, lu, rounded)))
            return false;
        if (any) lines(lu, {"   END ", "   END ", " END   "});
        // The flag is reset because the line loads below use it for their own ELEMENT part.
        any = false;
        for (const std::int64_t e : elems) {
            if (iw_at(v.meltyp, e) != elt::kBeam || v.disloa.size() == 0) continue;
            // Line loads lie six to an element, the elements of one case together: with 5
            // elements, value 1 of element 3 in case 2 is at 30 + 12 + 1 = 43.
            const auto q = [&](int k) { return v.disloa[6 * v.nel * (c - 1) + 6 * (e - 1) + k]; };
            double sum = 0.0;
            for (int k = 1; k <= 6; ++k) sum += std::abs(q(k));
            if (!(sum > kSingle1em20)) continue;
            if (!std::exchange(any, true)) {
                if (!header(lc)) return false;
                lines(lu, {"%", "%", "   ELEMENT ", "%               Elem_ID              qx1/qx2    qy1/qy2    qz1/qz2"});
            }
            Line a, b;
            a.text("    DISTRIBUTED ").i(iw_at(v.melex, e), 7, "element id").text(" NO GLOBAL ");
            // Values 1 to 3 go on the first line and 4 to 6 on the second, under the qx1/qx2,
            // qy1/qy2 and qz1/qz2 headings.
            for (int k = 1; k <= 3; ++k) a.e(q(k), 11, 3, "line load", 1);
            a.text(" END 0.0 ");
            b.x(34);
            for (int k = 4; k <= 6; ++k) b.e(q(k), 11, 3, "line load", 1);
            b.text("     0.0 ");
            if (!xport::put(a, lu, "DISTRIBUTED", &rounded) || !xport::put(b, lu, "DISTRIBUTED", &rounded))
                return false;
        }
        if (any) lines(lu, {"   END ", "   END ", " END   "});
    }
    // Surface loads by their kind, into the second file.
    if (surloa.size() < 6 * v.nel * v.nldcs) return true;
    lines(lux, {"'", "'            Load Case  Elem ID    Press1      Press2      Press3      Press4"});
    bool first_pres = true;
    for (const std::int64_t c : cases) {
        const std::int64_t lc = iw_at(v.mexloa, c);
        for (const std::int64_t e : elems) {
            // b is the place just before the element's six values; the first four are its corner
            // values. With 5 elements, element 3 in case 2 has b = 6 * 7 = 42 and corners at 43 to
            // 46.
            const std::int64_t b = 6 * (v.nel * (c - 1) + e - 1);
            double sum = 0.0;
            for (int k = 1; k <= 4; ++k) sum += std::abs(surloa[b + k]);
            if (!(sum >= kSingle1em20)) continue;
            // A load-type array that is missing or too short makes the kind 1 for each element.
            const Word kind = static_cast<std::int64_t>(mlotyp.size()) >= v.nel * v.nldcs ? iw_at(mlotyp, v.nel * (c - 1) + e) : 1;
            const std::int64_t id = iw_at(v.melex, e);
            const std::array<double, 4> corners = {surloa[b + 1], surloa[b + 2], surloa[b + 3], surloa[b + 4]};
            // The record is chosen from the load kind, the element type and the corner values
            // together. ShellLoad prints three values, CornerPressures all four, ConstantPressure
            // the first one; another answer stops the export with a message naming the element.
            const SurfaceRecord form = surface_record_of(kind, iw_at(v.meltyp, e), corners);
            Line l;
            std::string_view kw;
            if (form == SurfaceRecord::ShellLoad) {
                kw = "ShelLoad";
                l.text(" ShelLoad ").i(lc, 10, "load case");
                for (int k = 1; k <= 3; ++k) l.e(surloa[b + k], 12, 4, "surface load", 1);
                l.text(" Elem ").i(id, 10, "element id");
            } else if (form == SurfaceRecord::CornerPressures) {
                kw = "PRESSURE";
                l.text(" PRESSURE ").i(lc, 10, "load case").i(id, 10, "element id");
                for (int k = 1; k <= 4; ++k) l.e(surloa[b + k], 12, 4, "pressure", 1);
            } else if (form == SurfaceRecord::ConstantPressure) {
                // The four corners print alike: the first stands for them.
                kw = "ShelPres";
                l.text(" ShelPres ").i(lc, 10, "load case").text("     Cons ").e(corners[0], 12, 4, "pressure", 1);
                l.text("    Elem ").i(id, 10, "element id");
                // This heading goes out just before the first constant-pressure record, because
                // the one written at the start of the section describes corner pressures.
                if (std::exchange(first_pres, false))
                    lines(lux, {"'", "'", "'            Load Case   Type      Press     ListTyp     Elem ... "});
            } else {
                xport::report("   Surface load of a kind the structure file has no record for: element " + std::to_string(id));
                return false;
            }
            if (!xport::put(l, lux, kw, &rounded)) return false;
        }
    }
    return true;
}

}  // namespace

void PREFRA(const ModelReader& model, const std::array<std::string, 3>& title) {
    const int lpu = model.lpu();
    int& st = model.status();
    const auto failed = [&] { fail_old_spaced(lpu, "PREFRA", st); };
    ModelView v;
    if (!xport::read_model(model, v)) return failed();
    // The unit numbers of both files come from the model's parameters, not from constants.
    const int lu = static_cast<int>(model.count(prm::LPUPFR));
    const int lux = static_cast<int>(model.count(prm::LPUPLX));
    const ConstIntArray icrpre = model.array(arr::ICRPRE);
    if (!model.ok()) return failed();
    if (!xport::references_inside(v)) return failed();
    // The file name prefix is stored as integers. The text starts as 256 blanks, which also caps
    // what is converted, and is then cut to its used length: a prefix "job1" gives
    // "job1_preframe.jnl" and "job1_pelix_special".
    std::string prefix(256, ' ');
    INT2CH(prefix, icrpre, std::min<std::int64_t>(256, static_cast<std::int64_t>(icrpre.size())), lpu, st);
    if (st != 0) return failed();
    prefix.resize(static_cast<std::size_t>(LENCHR(prefix)));
    for (const auto& [unit, name] : {std::pair{lu, prefix + "_preframe.jnl"}, std::pair{lux, prefix + "_pelix_special"}}) {
        if (!open_output(name, unit, lpu)) return failed();
    }
    heading(title, lu, "%    Input to PREFRAME   ");
    heading(title, lux, "%    PELIX Control File Commands ");
    if (v.necc > 0 && !v.melecc.empty()) {
        // The zero vectors are dropped from the writer's own references.
        const IntArray melecc = xport::own_eccentricities(v);
        SHRECC(v.ecc, 9, v.necc, melecc, static_cast<std::int64_t>(melecc.size()), lpu, st);
    }
    xport::Roundings rounded;
    // Three zeros for each node, joined ones included, so that PFWNOD can store by internal number
    // without a size test.
    std::vector<double> written(static_cast<std::size_t>(3 * v.nnp), 0.0);
    const HingeJoins joins = xport::hinge_joins(model, v);
    if (!PFWNOD(v, joins, lu, lpu, written) || !PFWELM(v, joins, lu, lpu, written, rounded) ||
        !PFWECC(v, lu, rounded) || !PFWMAS(model, v, joins, lu, lpu, rounded) || !PFWFIX(model, v, joins, lu))
        return failed();
    if (!v.melfld.empty() && v.nel > 0) {
        // The block books two numbers for each element and hands KWRFLD one half for each of its
        // two work arrays. v is read again after the booking and once more after the release,
        // before its views are used further.
        Scratch flooding(model);
        const IntArray scratch = flooding.book(arr::MSCRA, 2 * v.nel);
        if (!model.ok() || !xport::read_model(model, v)) return failed();
        KWRFLD(v.nel, {.melfld = v.melfld, .melex = v.melex}, scratch.first(static_cast<std::size_t>(v.nel)),
               scratch.subspan(static_cast<std::size_t>(v.nel)), lux, st);
        flooding.release();
        if (st != 0 || !model.ok() || !xport::read_model(model, v)) return failed();
    }
    PrescribedMotions motions;
    if (!read_motions(model, v.nldcs, v.nnp, motions) || !xport::read_model(model, v)) return failed();
    // Sections and materials are defined before PFWCON names their ids in the connection lists.
    if (!PFWGEO(v, lu, lpu, rounded) || !PFWMAT(v, lu, lux, lpu, rounded) || !PFWCON(v, joins, lu) ||
        !PFWLOA(model, v, joins, motions, lu, lux, lpu, rounded))
        return failed();
    unit_close(lu);
    unit_close(lux);
    WrittenLosses losses;
    // The journal's elements are its beams: what the others held (they are
    // named in the connection lists only) and nothing else holds is named.
    {
        // The arrays are indexed by element number, with slot 0 unused. Only beams count as
        // written, so another element that holds nodes is a holder whose support is missing from
        // the journal.
        const auto n = static_cast<std::size_t>(v.nel) + 1;
        std::vector<char> written(n, 0), holder(n, 0);
        for (std::int64_t e = 1; e <= v.nel; ++e) {
            written[static_cast<std::size_t>(e)] = iw_at(v.meltyp, e) == elt::kBeam ? 1 : 0;
            holder[static_cast<std::size_t>(e)] = !joins.spring(e) && xport::holds_nodes(v, e) ? 1 : 0;
        }
        xport::tell_hanging(v, written, holder, &joins, lpu, losses);
    }
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (const Word t = iw_at(v.meltyp, e); t != elt::kBeam && !joins.spring(e))
            losses.add(joins.kind_words(e, t) + " (in the connection lists only)", 1);
    xport::count_joins(model, v, joins, true, {.loads = true, .masses = true}, losses);
    // Materials of no kind the journal or its second file defines (but
    // those of the hinge springs joined alone), named in the connection
    // lists without a definition.
    std::vector<char> used(static_cast<std::size_t>(v.nma + 1), 0);
    // Elements mark their material by internal number; an element with material 0 marks the extra
    // slot 0, which the loop below does not look at. Hinge springs mark nothing, so a material
    // used by them alone is not told as a loss.
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (!joins.spring(e)) used[static_cast<std::size_t>(iw_at(v.melmat, e))] = 1;
    for (std::int64_t m = 1; m <= v.nma; ++m) {
        const Word t = iw_at(v.matyp, m);
        if (t == mat::kElasticPlastic || t == mat::kCurve || t == mat::kReference || t == mat::kSpring ||
            t == mat::kElastic || !used[static_cast<std::size_t>(m)])
            continue;
        losses.add(words::capitalised(words::materials(t)) + " (not defined)", 1);
    }
    xport::count_element_masses_left_out(model, v, losses);
    losses.add("Prescribed velocities and accelerations (not written)", motions.not_displacements());
    // The fields are the journal's own (F12.3 sections, F15.3 coordinates,
    // F4.1 shear factors): what they round beyond 0.1 % is told.
    rounded.add_to(losses);
    // By now both files are complete and closed, so the report describes what they finally hold.
    losses.tell(lpu, kTerminalOut, "PREFRA", "Model data the PREFRAME journal leaves out:");
}

}  // namespace korvane
