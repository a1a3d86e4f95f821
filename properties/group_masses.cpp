/*
 * Prints the mass of chosen element groups and compares it with that of the whole model.
 * report_group_masses walks the PRINTMAS records, picks those whose first value is 6, and finds
 * the group of each id from value 3 on. It gathers the group's elements and nodes and hands them
 * to group_and_model_masses, which sums element shares and node masses. The model's own totals are
 * worked out once and kept in a ModelTotals that the report passes along from group to group. The
 * table goes to LPU, progress lines to the terminal.
 */
#include "properties/group_masses.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "properties/element_masses.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr const char* kRoutine = "Pri_Mass6_0 ";
constexpr const char* kRecord = "PRINTMAS";

// PART as a percentage of WHOLE; 0 of a zero whole.
double percent(double part, double whole) { return whole != 0.0 ? 100.0 * part / whole : 0.0; }

std::string f(double v, int w, int d) { return fmt::fixed_field(v, w, d); }

// The element mass of the elements LIST (each as the lumping kernels give
// it); false after a kernel's failure.
bool element_mass(std::span<const Word> list, const ModelReader& m, double& total, int lpu) {
    // The look-ups are made in one go and checked once below, before any of the views is read.
    const MassTables t = mass_tables(m);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstRealView x_elmass = m.array(arr::X_ELMASS);
    if (!m.ok()) return false;
    // The largest element number that all three arrays cover; MPMNPC counts one less, because an
    // element needs the entry after its own. With sizes 100, 101 and 100 it is 100.
    const std::int64_t nel = std::min({ssize_of(meltyp), ssize_of(t.mpmnpc) - 1, x_elmass.size()});
    total = 0.0;
    for (const Word e : list) {
        // Numbers outside the arrays are passed over without a failure. A number that stands twice
        // in LIST is counted twice, so a caller that wants each element once must remove repeats.
        if (e < 1 || e > nel) continue;
        int st = 0;
        const double share = lumped_share(e, iw_at(meltyp, e), x_elmass, t, lpu, st);
        // TOTAL holds a partial sum at this point and must not be used after false.
        if (st != 0) return false;
        // From the share of one node back to the element: 117.75 on four nodes is 471.
        total += share * static_cast<double>(element_nodes(e, t.mpmnpc));
    }
    return true;
}

}  // namespace

void group_and_model_masses(std::span<const Word> group_elements, std::span<const Word> group_nodes,
                            std::array<double, 4>& result, ModelTotals& totals, IntArray iw, int lpu, int& ierr) {
    int st = 0;
    const ModelReader m(iw, lpu, st);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const ConstRealView tnmass = m.array(arr::TNMASS);
    // Six terms for each node: 200 nodes need 1200 words. The test lets the loops below read
    // TNMASS without checks of their own.
    if (!m.ok() || tnmass.size() < 6 * nnp) return fail_set(lpu, "Pri_Mass6_1 ", ierr);
    // The totals belong to the model as it stood at the first call; a caller that changes the
    // model must start with a fresh ModelTotals.
    if (!totals.done) {
        std::vector<Word> all(static_cast<std::size_t>(nel));
        for (std::int64_t e = 1; e <= nel; ++e) all[static_cast<std::size_t>(e - 1)] = static_cast<Word>(e);
        if (!element_mass(all, m, totals.elmass, lpu)) return fail_set(lpu, "Pri_Mass6_1 ", ierr);
        totals.nodmass = 0.0;
        // Term 1, the first translational one, stands for the node's mass: for node 3 it is word
        // 13. Adding the other terms would count the same mass again.
        for (std::int64_t j = 1; j <= nnp; ++j) totals.nodmass += tnmass[6 * (j - 1) + 1];
        // Set only after both sums have succeeded, so a failed call does not leave half-made
        // totals that a later one would take as finished.
        totals.done = true;
    }
    double group = 0.0;
    if (!element_mass(group_elements, m, group, lpu)) return fail_set(lpu, "Pri_Mass6_1 ", ierr);
    double gnode = 0.0;
    for (const Word j : group_nodes)
        if (j >= 1 && j <= nnp) gnode += tnmass[6 * (j - 1) + 1];
    // The caller reads these by position: elements of the group, elements of the model, nodes of
    // the model, nodes of the group. RESULT is written only when all sums have succeeded.
    result = {group, totals.elmass, totals.nodmass, gnode};
    unit_write_line(kTerminalOut, " Group Mass     : " + f(group, 15, 3));
    unit_write_line(kTerminalOut, " Total Mass     : " + f(totals.elmass + totals.nodmass, 15, 3));
    unit_write_line(kTerminalOut, " Group Node Mass: " + f(gnode, 15, 3));
}

void report_group_masses(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr) {
    int st = 0;
    const ModelReader m(iw, lpu, st);
    const std::int64_t nelgrp = std::max<std::int64_t>(m.count(prm::NELGRP), 0);
    const std::int64_t mxicegpr = std::max<std::int64_t>(m.count(prm::MXICEGPR), 0);
    if (!m.ok()) return fail_set(lpu, kRoutine, ierr);
    ModelTotals model_totals;
    std::unordered_map<Word, std::int64_t> group_of;  // the first group of each id
    // The index of group ids is built at the first id that needs it and then serves all later
    // records.
    bool indexed = false;
    bool ok = true;
    walk_records(RecordId(kRecord), mfirst, mlast, recs, [&](const StoredRecord& r) {
        // The kind, the type and at least one group id are needed. This also ensures that the loop
        // over the ids runs at least once, so the model totals are filled before the closing lines
        // print them.
        if (r.n() <= 2) {
            read_failure(kRoutine, kRecord, "   Too few parameters given      : ", r.n(), lpu, ierr);
            ok = false;
            return false;
        }
        // Records of another kind are passed over, and the walk goes on.
        if (r.i64(1) != 6) return true;
        if (r.i64(2) != 1) {
            quote_failure(kRoutine, kRecord, "   Illegal Keyword  Type                 : ", r.i64(2), lpu, ierr);
            ok = false;
            return false;
        }
        const std::string in(5, ' ');
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, in + std::string(50, '-'));
        text_line(lpu, in + "--- S t u c t u r a l    M a s s s             ---");
        text_line(lpu, in + std::string(50, '-'));
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, "    Group          NelGrp    ElMass  RelElMas  RelTotMas NGNod   NodMas     TotGrp");
        double sum_el = 0.0, sum_node = 0.0, model_el = 0.0, model_node = 0.0;
        for (std::int64_t k = 3; k <= r.n(); ++k) {
            // Fetched anew for each id, so that no view is carried over the call of
            // group_and_model_masses, which works on the same IW. A model without groups gets
            // empty views, and its ids are then refused below.
            const ConstIntArray mpmgrp = nelgrp > 0 ? m.array(arr::MPMGRP) : IntArray();
            const ConstIntArray mmgrup = nelgrp > 0 ? m.array(arr::MMGRUP) : IntArray();
            const ConstIntArray mpmegr = nelgrp > 0 ? m.array(arr::MPMEGR) : IntArray();
            const ConstIntArray megr = nelgrp > 0 ? m.array(arr::MEGR) : IntArray();
            const ConstIntArray icegr = nelgrp > 0 ? m.array(arr::ICEGR) : IntArray();
            // The node lists of groups are optional: unless both arrays are booked, a group simply
            // has no nodes.
            const bool nodes = nelgrp > 0 && m.booked(arr::MPGNOD) && m.booked(arr::MMGNOD);
            const ConstIntArray mpgnod = nodes ? m.array(arr::MPGNOD) : IntArray();
            const ConstIntArray mmgnod = nodes ? m.array(arr::MMGNOD) : IntArray();
            // The reader has counted this in st, not in IERR; ok carries it to the test after the
            // walk.
            if (!m.ok()) {
                ok = false;
                return false;
            }
            if (!indexed) {
                // Runs downwards so that the lowest group wins: if groups 2 and 5 both have id 7,
                // 5 is stored first and then replaced by 2.
                for (std::int64_t g = nelgrp; g >= 1; --g) {
                    if (g + 1 > ssize_of(mpmgrp)) continue;
                    const std::int64_t p = iw_at(mpmgrp, g);
                    // The id is the first word of the group's entry in MMGRUP; an empty entry or
                    // one that starts outside the array gives no id.
                    if (iw_at(mpmgrp, g + 1) > p && p >= 1 && p <= ssize_of(mmgrup)) group_of[iw_at(mmgrup, p)] = g;
                }
                indexed = true;
            }
            const std::int64_t id = r.i64(k);
            // The range is tested before the id is narrowed to a Word; otherwise 4294967303 could
            // wrap to 7 and find the wrong group.
            const auto it = id >= INT32_MIN && id <= INT32_MAX ? group_of.find(static_cast<Word>(id)) : group_of.end();
            if (it == group_of.end()) {
                fail_set(lpu, kRoutine, ierr);
                tell_refused(kRecord, r,
                             {"Group " + std::to_string(id) + " (value " + std::to_string(k) +
                              ") is none of the model's element groups (GROUPDEF)"},
                             lpu);
                ok = false;
                return false;
            }
            const std::int64_t g = it->second;
            // The name, the elements (each once) and the nodes.
            std::string name(80, ' ');
            // The words before this group's row: with MXICEGPR = 20, group 3 starts after word 40.
            const std::int64_t row = (g - 1) * mxicegpr;
            if (mxicegpr > 0 && row + mxicegpr <= ssize_of(icegr)) {
                // At most 80 characters, so the replacement below does not lengthen the name.
                std::string text(static_cast<std::size_t>(std::min<std::int64_t>(mxicegpr, 80)), ' ');
                // Kept apart from st, so trouble with a name does not end the report.
                int s2 = 0;
                INT2CH(text, ConstIntArray(icegr).subspan(static_cast<std::size_t>(row)), mxicegpr, lpu, s2);
                name.replace(0, text.size(), text);
            }
            std::vector<Word> elements;
            std::unordered_set<Word> seen;
            // The pointers of g and g + 1 bound the list: 5 and 9 give positions 5 to 8. Repeats
            // are dropped, since element_mass would count them again, and the order of first
            // appearance is kept.
            if (g + 1 <= ssize_of(mpmegr))
                for (std::int64_t q = iw_at(mpmegr, g); q < iw_at(mpmegr, g + 1) && q <= ssize_of(megr); ++q)
                    if (q >= 1 && seen.insert(iw_at(megr, q)).second) elements.push_back(iw_at(megr, q));
            std::vector<Word> gnodes;
            if (g + 1 <= ssize_of(mpgnod))
                for (std::int64_t q = iw_at(mpgnod, g); q < iw_at(mpgnod, g + 1) && q <= ssize_of(mmgnod); ++q)
                    if (q >= 1) gnodes.push_back(iw_at(mmgnod, q));
            unit_write_line(kTerminalOut, "");
            std::string shown = " Processing Group  :" + fmt::int_field(id, 9) + ": ";
            // The lower bound of 0 matters because a negative length would turn into a huge
            // unsigned count.
            shown.append(name, 0, static_cast<std::size_t>(std::max(LENCHR(name), 0)));
            unit_write_line(kTerminalOut, shown);
            unit_write_line(kTerminalOut, " Number of Grp Node:" + fmt::int_field(std::ssize(gnodes), 10));
            std::array<double, 4> res{};
            // The same model_totals goes into each call, so only the first one sums the whole
            // model.
            group_and_model_masses(elements, gnodes, res, model_totals, iw, lpu, st);
            if (st != 0) {
                ok = false;
                return false;
            }
            model_el = res[1];
            model_node = res[2];
            std::string line(1, ' ');
            line.append(name, 0, 16);
            line += fmt::int_field(std::ssize(elements), 6);
            line += f(res[0], 12, 1);
            // Two percentages of the group's element mass: of the model's element mass, then of
            // elements and nodes together. With 250 in the group, 1000 in elements and 250 in
            // nodes they read 25.0 and 20.0.
            line += " (" + f(percent(res[0], res[1]), 5, 1) + "%)   (";
            line += f(percent(res[0], res[1] + res[2]), 5, 1) + "%)";
            line += fmt::int_field(std::ssize(gnodes), 5);
            line += f(res[3], 11, 1);
            // Element and node mass of the group together; the percentages before it leave the
            // node mass out.
            line += f(res[0] + res[3], 11, 1);
            text_line(lpu, line);
            // Plain sums over the printed lines: an element that belongs to two listed groups
            // counts in both, so the percentage of the sum can exceed 100.
            sum_el += res[0];
            sum_node += res[3];
        }
        text_line(lpu, "");
        text_line(lpu, " Sum ElMass for Groups:" + f(sum_el, 12, 1) + " (" + f(percent(sum_el, model_el), 5, 1) + "%)   (" +
                           f(percent(sum_el, model_el + model_node), 5, 1) + "%)     " + f(sum_node, 11, 1) +
                           f(sum_el + sum_node, 11, 1));
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, " Entire model, Elmass :" + f(model_el, 12, 1));
        text_line(lpu, "+Entire model, NodeMas:" + f(model_node, 12, 1));
        text_line(lpu, " ---------------------------------------");
        text_line(lpu, "=Entire model, Total  :" + f(model_el + model_node, 12, 1));
        text_line(lpu, " =======================================");
        return true;
    });
    // Covers failures that were counted only in st, such as a failed look-up or mass sum. Where
    // IERR is already set, no second failure is raised.
    if (!ok && ierr == 0) fail_set(lpu, kRoutine, ierr);
}

}  // namespace korvane
