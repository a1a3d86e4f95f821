/*
 * Carries out the CHGMODEL records on the tables of the model. The step fills the tables, and one
 * ChgModel object lives through the walk: apply() sends each record by its option code to a
 * handler, which turns external ids into internal numbers, checks the values and calls a worker.
 * The id offset, spring counters, pontoon settings and node-to-element index carry over between
 * records, so their order matters. Pontoons wait for finish(), after the last record. Only after
 * success does the step store the new counts, write the generated file and rebuild the element
 * lists.
 */
#include "commands/model_change_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "commands/generated_files.h"
#include "commands/generated_id_check.h"
#include "commands/input_errors.h"
#include "datastore/fortran_format.h"
#include "datastore/id_order.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"
#include "workers/element_lists.h"
#include "workers/element_reconnections.h"
#include "workers/generated_springs.h"
#include "workers/id_lookup.h"
#include "workers/model_reshaping.h"
#include "workers/node_element_index.h"
#include "workers/pontoons.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_ChgModel";
constexpr RecordId kChgModel("CHGMODEL");
constexpr std::int64_t kDefaultOffset = 44000000;

// Each caption opens with three blanks, which refuse() and bad_ends cut off with substr(3) before
// the detail line is made; a new caption needs them too, or it loses its first letters.
constexpr std::string_view kTooFew = "   Too few parameters specified          : ";
constexpr std::string_view kNoElem = "   Nonexistent Elem ID                   : ";
constexpr std::string_view kNoNode = "   Nonexistent Node ID                   : ";
constexpr std::string_view kNoMat = "   Nonexistent Mat  ID                   : ";
constexpr std::string_view kNoGeo = "   Nonexistent Geo  ID                   : ";
constexpr std::string_view kNoPile = "   Nonexistent Pile ID                   : ";
constexpr std::string_view kNotBox = "   Incorrect section for ID              : ";
constexpr std::string_view kBadEnds = "   Illegal End definition(s)             : ";
constexpr std::string_view kBadType = "   Illegal Type                          : ";
constexpr std::string_view kBadCode = "   Illegal Fixation Code                 : ";
constexpr std::string_view kNotTwoNode = "   Not a two-node element, Elem ID       : ";
static_assert(kNotTwoNode.size() == kBadCode.size());

// The ids of one kind (the count held to the list), indexed the first time
// one is looked up.
LazyIdIndex ids_of(ConstIntArray ids, std::int64_t n) {
    // A negative count becomes 0 and one beyond the list is cut to its length: with 10 ids stored,
    // n = 12 gives 10 and n = -1 gives 0.
    return LazyIdIndex(ids, std::min(std::max<std::int64_t>(n, 0), ssize_of(ids)));
}

// Holds what has to last from one record to the next. It keeps references to the tables, the
// generated data and the error code, so these must outlive it. A handler returns true to go on and
// false after a refusal, which has by then been reported.
class ChgModel {
public:
    ChgModel(ChgModelTables& t, GeneratedData& out, int lpu, int& ierr)
        : t_(t), out_(out), lpu_(lpu), ierr_(ierr), elements_(ids_of(t.melex, t.nel)), nodes_(ids_of(t.mnpex, t.nnp)),
          materials_(ids_of(t.mexmat, t.nma)), geometries_(ids_of(t.mexgeo, t.nge)) {}

    // One record; false after a failure.
    bool apply(const StoredRecord& r) {
        r_ = &r;
        const std::int64_t n = r.n();
        // Value 1 is the option code, so n - 1 is the number of parameters: a code with one value
        // has n = 2 and is refused with 1. Past this line each handler can count on values 2 and
        // 3.
        if (n < 3) return refuse(kTooFew, n - 1);
        switch (r.i64(1)) {
            case 1: return join_ends();
            case 2: return move_end();
            case 3: return join_materials();
            case 4: return join_pile();
            case 5: return pontoon_settings();
            case 6: return mirror();
            case 7: return wrap();
            case 8: return local_axis();
            case 9: return scale();
            case 10: return springs();
            default: return refuse(kBadType, r.i64(1));
        }
    }

    // After the last record: the pontoons, when box geometries were given.
    bool finish(bool& pontoons) {
        pontoons = false;
        if (boxes_.empty()) return true;
        PontoonModel pm;
        pm.mnpex = t_.mnpex;
        pm.tcoord = t_.tcoord;
        pm.melex = t_.melex;
        pm.meltyp = t_.meltyp;
        pm.mnpc = t_.mnpc;
        pm.mpmnpc = t_.mpmnpc;
        pm.melgeo = t_.melgeo;
        pm.melecc = t_.melecc;
        pm.ecc = t_.ecc;
        pm.mgetyp = t_.mgetyp;
        pm.tcrgeo = t_.tcrgeo;
        pm.mxgepr = t_.mxgepr;
        pm.mexgeo = t_.mexgeo;
        pm.nel = t_.nel;
        pm.nnp = t_.nnp;
        // The settings are completed on a copy with the offset as it stands after the last record,
        // not as it stood at the box record. An offset of 1000 from option 5/1 followed by an
        // option 2 record without value 6 gives the pontoons 44000000.
        PontoonSettings s = pontoon_;
        s.idadd = offset_;
        int st = 0;
        std::string why;
        generate_pontoons(boxes_, s, pm, out_, lpu_, st, &why);
        r_ = &boxes_record_;  // a failure names the last record of box geometries
        if (st != 0) return worker_failed(why);
        pontoons = true;
        return true;
    }

private:
    // The routine line, then the record and what is wrong with it, on the
    // print file and the terminal.
    bool refuse(std::string_view caption, std::int64_t value) {
        return refuse_because(detail_text(caption.substr(3), value));
    }
    bool refuse_because(std::string_view why) {
        routine_failed(kRoutine, lpu_, ierr_);
        tell_refused(kChgModel.name(), *r_, {why}, lpu_);
        return false;
    }
    // A worker's failure: the routine line, then the record and the reason
    // the worker gave (a failure it gives none for is one of the model's
    // tables, its lines above).
    bool worker_failed(const std::string& why = {}) {
        return refuse_because(why.empty() ? "The change cannot be made: the lines above say where it failed" : why);
    }
    double v(std::int64_t k, double dflt = 0.0) const { return r_->v(k, dflt); }
    // Presence decides, not the number: an offset written as 0 stays 0, and only an omitted one
    // becomes the default.
    std::int64_t iv(std::int64_t k, std::int64_t dflt = 0) const { return r_->has(k) ? r_->i64(k) : dflt; }

    // The internal number of the id at value K, or 0 after the refusal.
    std::int64_t element(std::int64_t k) { return known(elements_, kNoElem, k); }
    std::int64_t node(std::int64_t k) { return known(nodes_, kNoNode, k); }
    std::int64_t material(std::int64_t k) { return known(materials_, kNoMat, k); }
    std::int64_t geometry(std::int64_t k) { return known(geometries_, kNoGeo, k); }
    // The internal number in IDS of the id at value K; 0 after the refusal
    // with CAPTION when there is none.
    std::int64_t known(LazyIdIndex& ids, std::string_view caption, std::int64_t k) {
        // Internal numbers start at 1, which leaves 0 free to mean not found. Callers have to stop
        // on 0 at once, as the refusal is already written and a second lookup could write another.
        const std::int64_t p = ids.find(iv(k));
        if (p == 0) refuse(caption, iv(k));
        return p;
    }

    // The elements at each node, made again after the node lists changed.
    const NodeElementIndex& at() {
        if (!at_) at_.emplace(t_.mnpc, t_.mpmnpc, t_.nel, t_.nnp);
        return *at_;
    }
    // Options 1 to 4 hand the node lists to their workers for change and then call this; without
    // it a later option 8/82 or 10 record would search connections that no longer exist.
    void node_lists_changed() { at_.reset(); }

    // ---- The options ----

    bool join_ends() {
        const std::int64_t a = element(2);
        if (a == 0) return false;
        const std::int64_t b = element(3);
        if (b == 0) return false;
        const std::int64_t end1 = iv(4), end2 = iv(5);
        const auto bad_ends = [&] {
            return refuse_because(fmt::LineBuilder().text(kBadEnds.substr(3)).i(end1, 10).i(end2, 10).lines().front());
        };
        // Tested on the 64-bit values, before the casts to int below could fold a large number
        // into 0 to 2.
        if (end1 < 0 || end1 > 2 || end2 < 0 || end2 > 2) return bad_ends();
        int e1 = static_cast<int>(end1), e2 = static_cast<int>(end2), st = 0;
        CHMCLS(a, b, e1, e2, t_.mnpc, t_.mpmnpc, t_.tcoord, lpu_, st);
        if (st != 0) return bad_ends();
        node_lists_changed();
        return true;
    }

    bool move_end() {
        const std::int64_t e = element(2);
        if (e == 0) return false;
        const std::int64_t p = node(3);
        if (p == 0) return false;
        if (iv(5) < 0 || iv(5) > 2)
            return refuse_because("End " + std::to_string(iv(5)) + " is none: 1 or 2, or 0 for the nearer end");
        // Element e owns the entries mpmnpc(e) up to mpmnpc(e+1) - 1 of mnpc, so pointers 11 and
        // 13 mean two nodes. The first test keeps the read of entry e + 1 inside the array.
        if (e + 1 > ssize_of(t_.mpmnpc) || iw_at(t_.mpmnpc, e + 1) - iw_at(t_.mpmnpc, e) < 2)
            return refuse(kNotTwoNode, iv(2));
        offset_ = iv(6, kDefaultOffset);
        int st = 0;
        std::string why;
        EccentricityRows rows{t_.melecc, t_.mexecc, t_.ecc, t_.necc, offset_};
        move_element_end_to_node({e, p, iv(4, 1), iv(5)}, reconnected(), rows, lpu_, st, &why);
        // The count is taken back and the index dropped before the status is looked at, because
        // the worker may have changed the tables before it failed. With the new count, the next
        // option 2 record starts behind the rows added here.
        t_.necc = rows.necc;
        node_lists_changed();
        return st == 0 || worker_failed(why);
    }

    bool join_materials() {
        const std::int64_t a = material(2);
        if (a == 0) return false;
        const std::int64_t b = material(3);
        if (b == 0) return false;
        int st = 0;
        std::string why;
        join_material_groups({a, b, iv(4), v(5, 0.001)}, reconnected(), lpu_, st, &why);
        node_lists_changed();
        return st == 0 || worker_failed(why);
    }

    // The material is converted to its internal number, but the pile is passed on as written,
    // because msoiln holds the pile numbers themselves and is searched for them.
    bool join_pile() {
        const std::int64_t mat = material(2);
        if (mat == 0) return false;
        const std::int64_t pile = iv(3);
        if (!pile_exists(pile)) return refuse(kNoPile, pile);
        int st = 0;
        std::string why;
        snap_group_nodes_to_flagged({mat, pile, iv(4), v(5, 0.001)}, reconnected(), t_.msoiln, lpu_, st, &why);
        node_lists_changed();
        return st == 0 || worker_failed(why);
    }
    // The node lists the reconnections change, grouped by material.
    ReconnectedElements reconnected() const { return {t_.nel, t_.nnp, t_.mnpc, t_.mpmnpc, t_.tcoord, t_.melmat}; }
    // Searches the entries per node for the pile number under either sign: pile 7 is found as 7 or
    // -7. Numbers below 1 are turned away first, as 0 would match a node whose entry is 0. When
    // msoiln is not booked the array is empty, the loop runs no times and the pile is not found.
    bool pile_exists(std::int64_t pile) const {
        if (pile < 1) return false;
        const std::int64_t n = std::min(t_.nnp, ssize_of(t_.msoiln));
        for (std::int64_t k = 1; k <= n; ++k) {
            const std::int64_t f = iw_at(t_.msoiln, k);
            if (f == pile || f == -pile) return true;
        }
        return false;
    }

    // Only collects; the generation waits for finish(), so the settings may come before or after
    // the box geometries, and the last value given counts.
    bool pontoon_settings() {
        switch (iv(2)) {
            case 1: offset_ = iv(3); return true;
            case 2:
                pontoon_.dpipe = v(3);
                pontoon_.tpipe = v(4);
                pontoon_.dsurf = v(5);
                if (r_->has(6)) pontoon_.hydro = iv(6);
                return true;
            case 3:
                // A copy, since r_ moves on with the walk and finish() may need this record to
                // report a failure.
                boxes_record_ = *r_;
                for (std::int64_t k = 3; k <= r_->n(); ++k) {
                    const std::int64_t g = geometry(k);
                    if (g == 0) return false;
                    if (g > ssize_of(t_.mgetyp) || iw_at(t_.mgetyp, g) != geo::kBox) return refuse(kNotBox, iv(k));
                    boxes_.push_back(g);
                }
                return true;
            case 4: pontoon_.hydro = iv(3); return true;
            default: return true;
        }
    }

    bool mirror() {
        const std::int64_t axis = iv(2);
        if (axis < 1 || axis > 3)
            return refuse_because("Axis " + std::to_string(axis) + " is none: 1 x, 2 y or 3 z (the plane normal)");
        int st = 0;
        CHMMIR(axis >= 1 && axis <= 3 ? static_cast<int>(axis) : 0, v(3),
               {t_.nnp, t_.tcoord, t_.nel, t_.mnpc, t_.mpmnpc, t_.meltyp, t_.necc, t_.ecc, t_.nldcs, t_.surloa,
                t_.mlotyp},
               lpu_, st);
        return st == 0 || worker_failed();
    }

    bool wrap() {
        // The band of nodes at z0 is laid round a circle of the radius: a
        // band as long (along y) as the circle's circumference or longer
        // would lay its nodes onto one another, and a radius of 0 pulls
        // them onto one point; either is refused.
        const double radius = v(2), y0 = v(3), z0 = v(4, 0.0), tol = v(5, 0.001);
        const std::int64_t nnp = std::min(std::max<std::int64_t>(t_.nnp, 0), t_.tcoord.size() / 3);
        double ymin = std::numeric_limits<double>::infinity(), ymax = -ymin;
        std::int64_t band = 0;
        for (std::int64_t n = 1; n <= nnp; ++n) {
            // Node n has x, y and z at b + 1 to b + 3: for node 4, b is 9, y lies at 11 and z at
            // 12.
            const std::int64_t b = 3 * (n - 1);
            // Written as a negated test so that a z that is not a number fails it and the node
            // stays out of the band.
            if (!(std::fabs(t_.tcoord[b + 3] - z0) <= tol)) continue;
            ++band;
            ymin = std::min(ymin, t_.tcoord[b + 2]);
            ymax = std::max(ymax, t_.tcoord[b + 2]);
        }
        const double turn = 2.0 * std::numbers::pi * std::fabs(radius);
        // A span equal to the circumference is refused as well, since the first and last node
        // would meet; a single node spans 0 and passes. With a radius of 2 the limit is about
        // 12.566. The radius itself is checked even when no node lies in the band.
        if (!std::isfinite(radius) || radius == 0.0 || (band > 0 && !(ymax - ymin < turn)))
            return refuse_because("Radius " + shortest_number(radius) + " too small: the " + std::to_string(band) +
                                  " nodes at z = " + shortest_number(z0) + " span " +
                                  shortest_number(band > 0 ? ymax - ymin : 0.0) +
                                  " along y, the circumference 2 pi R of the circle or more");
        if (band == 0) {
            tell_warning("CHGMODEL " + record_text("", *r_).substr(1) + ": no node within " + shortest_number(tol) +
                             " of z = " + shortest_number(z0) + ", nothing wrapped",
                         lpu_);
            return true;
        }
        int st = 0;
        CHMWRP(radius, y0, z0, tol, t_.nnp, t_.tcoord, lpu_, st);
        return st == 0 || worker_failed();
    }

    bool local_axis() {
        const std::int64_t sub = iv(2);
        if (sub != 81 && sub != 82) return refuse(kBadType, iv(1));
        const std::int64_t e = element(4);
        if (e == 0) return false;
        // Both turn the local axis of a two-node element; any other is an
        // error of the record, not a record passed over.
        if (e + 1 > ssize_of(t_.mpmnpc) || iw_at(t_.mpmnpc, e + 1) - iw_at(t_.mpmnpc, e) != 2)
            return refuse(kNotTwoNode, iv(4));
        offset_ = iv(5, kDefaultOffset);
        // Made at the first option 8 record from the axes in use then, and kept for the later
        // ones.
        if (!axes_) axes_.emplace(t_.zloc, t_.nlc);
        LocalAxisTables lt{t_.zloc, t_.mexloc, t_.melloc, t_.nlc, offset_, *axes_};
        const ElementPlacement placement{t_.nel, t_.mnpc, t_.mpmnpc, t_.melecc, t_.tcoord, t_.ecc};
        int st = 0;
        std::string why;
        if (sub == 81) {
            turned_local_z_vector(e, placement, v(3), lt, lpu_, st, &why);
        } else {
            // A code outside -3 to 3 reaches the worker as 0, so the cast to int cannot turn a
            // large number into one of the other codes. Only this branch asks for at(); a turn by
            // angle does not build the index.
            const std::int64_t code = iv(3);
            neighbour_plane_local_z(e, placement, at(), code >= -3 && code <= 3 ? static_cast<int>(code) : 0, lt, lpu_,
                                    st, &why);
        }
        return st == 0 || worker_failed(why);
    }

    bool scale() {
        // One factor: each digit of the code a direction scaled; a table of
        // (position, factor) pairs: the code names the plane scaled, its
        // factor varying along the third axis.
        const std::int64_t code = iv(2), nval = r_->n() - 2;
        if (nval == 1) {
            bool digits = code >= 1 && code <= 999;
            // Strips the digits from the right and stops at the first above 3. Code 13 passes with
            // 3 and then 1; code 14 fails at once on 4.
            for (std::int64_t d = code; digits && d > 0; d /= 10) digits = d % 10 <= 3;
            if (!digits)
                return refuse_because("Scaling code " + std::to_string(code) +
                                      " names no direction: with one factor each digit is one, 1 x, 2 y or 3 z");
        } else {
            // A factor table is marked by a negative code: -12 becomes plane 12, while a positive
            // 12 becomes -12 and matches none. The two digits may stand in either order.
            const std::int64_t plane = -code;
            if (plane != 12 && plane != 21 && plane != 13 && plane != 31 && plane != 23 && plane != 32)
                return refuse_because("Scaling code " + std::to_string(code) + " with " + std::to_string(nval) +
                                      " values: a factor table takes -12, -13 or -23 (the plane scaled)");
            if (nval % 2 != 0)
                return refuse_because("The factor table holds (position, factor) pairs: " + std::to_string(nval) +
                                      " values given");
            if (nval / 2 > 999) return refuse_because("The factor table holds at most 999 pairs");
        }
        std::vector<double> vals;
        for (std::int64_t k = 3; k <= r_->n(); ++k) vals.push_back(v(k));
        int st = 0;
        scale_coordinates(iv(2), vals, t_.nnp, t_.tcoord, lpu_, st);
        return st == 0 || worker_failed();
    }

    bool springs() {
        const std::int64_t sub = iv(2), n = r_->n();
        if (sub == 1) {
            offset_ = iv(3);
            return true;
        }
        if (sub != 10 && sub != 11) return true;
        // Sub-option 10 needs two nodes and a code, values 3 to 5; sub-option 11 needs one node
        // and a code, values 3 and 4. With n = 6 a geometry would stand in value 6 without the
        // material of value 7, so that length is refused.
        if ((sub == 10 && n < 5) || (sub == 11 && (n < 4 || n == 6))) return refuse(kTooFew, n - 1);
        SpringModel sm{t_.mnpc, t_.mpmnpc, t_.tcoord, t_.melgeo, t_.mexgeo, t_.mnpex, t_.mexmat, &at(), t_.melex};
        // Six digits, one per degree of freedom, the first the most
        // significant: a shorter code has leading zeros.
        FixationDigits c{};
        // Fills c from the last digit back: 1011 leaves 0, 0, 1, 0, 1, 1. The range test comes
        // first, as the loop would drop a seventh digit without a word and take negative digits
        // from a negative number.
        const auto code = [&](std::int64_t k) {
            std::int64_t value = iv(k);
            if (value < 0 || value > 999999) return refuse(kBadCode, value);
            for (std::size_t d = c.size(); d-- > 0; value /= 10) c[d] = static_cast<int>(value % 10);
            return true;
        };
        int st = 0;
        std::string why;
        if (sub == 10) {
            const std::int64_t a = node(3);
            if (a == 0) return false;
            const std::int64_t b = node(4);
            if (b == 0 || !code(5)) return false;
            // Node a was looked up to prove that it exists and is passed by its external id; b is
            // passed as an internal number.
            write_direction_spring({iw_at(t_.mnpex, a), b, c}, counters_, offset_, sm, out_, lpu_, st, &why);
        } else {
            const std::int64_t b = node(3);
            if (b == 0 || !code(4)) return false;
            std::int64_t mode = 0, geo = 0, mat = 0;
            if (n >= 6) {
                mode = iv(5);
                if ((geo = geometry(6)) == 0 || (mat = material(7)) == 0) return false;
            }
            CHMBMW({mode, b, c, geo, mat}, counters_, offset_, sm, out_, lpu_, st, &why);
        }
        return st == 0 || worker_failed(why);
    }

    ChgModelTables& t_;
    GeneratedData& out_;
    int lpu_;
    int& ierr_;
    const StoredRecord* r_ = nullptr;
    LazyIdIndex elements_, nodes_, materials_, geometries_;
    // Empty means not built yet, or dropped after a change of the node lists.
    std::optional<NodeElementIndex> at_;
    std::optional<LocalAxes> axes_;
    std::int64_t offset_ = 0;
    PontoonSettings pontoon_;
    std::vector<std::int64_t> boxes_;
    StoredRecord boxes_record_;  // the last record that lists box geometries
    SpringCounters counters_;
};

// Writes LINE to the print file and the terminal.
void both(int lpu, std::string_view line) {
    unit_write_line(lpu, line);
    unit_write_line(kTerminalOut, line);
}

}  // namespace

void Pro_ChgModel(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, ChgModelTables& t, GeneratedData& out,
                  bool& pontoons, int lpu, int& ierr) {
    pontoons = false;
    ChgModel cm(t, out, lpu, ierr);
    bool ok = true;
    // The result goes to the walk and into ok at once; after a refusal finish() is skipped, so no
    // pontoons are made from a command that failed.
    walk_records(kChgModel, mfirst, mlast, recs, [&](const StoredRecord& r) { return ok = cm.apply(r); });
    if (ok) cm.finish(pontoons);
}

// The arrays in t are handles on the model's own data, so the workers change the model directly,
// while the counts in t are copies that have to be put back below.
void model_changes_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    ChgModelTables t;
    t.nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    t.nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    t.nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    t.nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    t.mxgepr = m.count(prm::MXGEPR);
    const std::int64_t necc = std::max<std::int64_t>(m.count(prm::NECC), 0);
    t.nlc = std::max<std::int64_t>(m.count(prm::NLC), 0);
    t.mnpex = m.writable(arr::MNPEX);
    t.melex = m.writable(arr::MELEX);
    t.mnpc = m.writable(arr::MNPC);
    t.mpmnpc = m.writable(arr::MPMNPC);
    t.melecc = m.writable(arr::MELECC);
    t.mexecc = m.writable(arr::MEXECC);
    t.melmat = m.writable(arr::MELMAT);
    t.mexmat = m.writable(arr::MEXMAT);
    // Tables a model may lack become empty arrays when they are not booked, so that their absence
    // does not fail the step; pile_exists(), for one, then finds nothing.
    t.msoiln = m.booked(arr::MSOILN) ? m.writable(arr::MSOILN) : IntArray();
    t.meltyp = m.writable(arr::MELTYP);
    t.melgeo = m.writable(arr::MELGEO);
    t.mexgeo = m.writable(arr::MEXGEO);
    t.mgetyp = m.writable(arr::MGETYP);
    t.melloc = m.writable(arr::MELLOC);
    t.mexloc = m.booked(arr::MEXLOC) ? m.writable(arr::MEXLOC) : IntArray();
    t.tcoord = m.writable(arr::TCOORD);
    t.ecc = m.booked(arr::ECC) ? m.writable(arr::ECC) : RealView();
    t.tcrgeo = m.writable(arr::TCRGEO);
    t.zloc = m.booked(arr::ZLOC) ? m.writable(arr::ZLOC) : RealView();
    t.nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    t.surloa = m.booked(arr::SURLOA) ? m.writable(arr::SURLOA) : RealView();
    t.mlotyp = m.booked(arr::MLOTYP) ? m.array(arr::MLOTYP) : IntArray();
    if (!m.ok()) return;
    // A count beyond its array would let the code below read past the end. The node pointers need
    // one entry more than there are elements, and nodes and local axes take three values each: 10
    // nodes need 30. A model without local axes passes with empty arrays, because 0 is not greater
    // than 0.
    if (t.nel > ssize_of(t.melex) || t.nel + 1 > ssize_of(t.mpmnpc) || t.nnp > ssize_of(t.mnpex) ||
        3 * t.nnp > t.tcoord.size() || t.nma > ssize_of(t.mexmat) || t.nge > ssize_of(t.mexgeo) ||
        t.nlc > ssize_of(t.mexloc) || 3 * t.nlc > t.zloc.size()) {
        routine_failed(kRoutine, c.lpu, st);
        return;
    }
    // The eccentricities in use: those before the first without an id.
    t.necc = std::min(necc, ssize_of(t.mexecc));
    // With ids 5, 9, 0, 12 the count becomes 2: the row behind the gap is not counted, and the
    // third place is free for a new one.
    for (std::int64_t k = 1; k <= t.necc; ++k)
        if (iw_at(t.mexecc, k) == 0) {
            t.necc = k - 1;
            break;
        }
    const std::int64_t necc0 = t.necc, nlc0 = t.nlc;

    GeneratedData out;
    bool pontoons = false;
    Pro_ChgModel(c.recs, c.mfirst, c.mlast, t, out, pontoons, c.lpu, st);
    if (st != 0) return;

    // New ids of eccentricities and local axes equal to ids of the model
    // are numbered anew.
    m.put(prm::NECC, t.necc);
    m.put(prm::NLC, t.nlc);
    if (!m.ok()) return;
    // Runs only when this command added rows, so the ids of an unchanged table are left alone. A
    // failure in the first table keeps the second from being renumbered.
    if (t.necc > necc0) NUMOCC(t.mexecc, t.necc, -1, c.lpu, st);
    if (st == 0 && t.nlc > nlc0) NUMOCC(t.mexloc, t.nlc, -1, c.lpu, st);
    if (st != 0) return routine_failed(kRoutine, c.lpu, st);

    // The generated data, checked and written.
    if (!out.lines.empty()) {
        if (!generated_ids_fit(out, m, kRoutine, kChgModel.name(), c.lpu, st)) return;
        const std::string name = result_prefix(m) + kChgModelSuffix;
        if (!m.ok()) return;
        write_generated_file(name, kChgModelUnit, out.lines, kRoutine, c.lpu, st);
        if (st != 0) return;
        unit_write_line(c.lpu, "");
        unit_write_line(c.lpu, "   CHGMODEL data written to file: " + name);
    }
    // Runs even when no record touched the node lists, and before the early end for pontoons, so
    // the lists match the elements in both cases.
    rebuild_element_lists(c.iw, c.lpu, st);
    if (st != 0 || !pontoons) return;

    // After the pontoons the run ends, without model output.
    both(c.lpu, "");
    both(c.lpu, "   Pontoons generated: no model output is written");
    m.put(prm::IFORM, 0);
    c.ended = true;
}

}  // namespace korvane
