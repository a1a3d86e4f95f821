/*
 * Adds up the element and nodal masses of a finite element model and writes one of several mass
 * reports. Pri_Mass drives the work: it checks the model arrays, lumps the element masses by
 * material, has Get_COG_Main find the centre of gravity and rotational masses, and then lets the
 * print option pick the writer. The per-material reports go to the print unit, the per-node ones
 * to a separate file on the next unit. Both mass passes share one TSCRA booking, split into two
 * node ranges. The helpers only signal failure by false or a status, which Pri_Mass turns into the
 * error return.
 */
#include "properties/mass_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/message_output.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/model_units.h"

namespace korvane {
namespace {

// Get_COG_Main sends these types to ShellMass and beams to beam_mass_and_cog; an element of
// another type adds no mass there.
bool shell_type(Word t) { return t == elt::kMembrane || t == elt::kQuadShell || t == elt::kTriShell; }

// The rule of the report lines.
const std::string kDashes = " --------------------------------------------";

// Writes TEXT to unit IU trimmed of trailing blanks (a text of several lines
// keeps the blanks inside).
void put(int iu, const std::string& text) { TXTOUT(iu, 1, text, "Store"); }

// The element masses summed by material (and per node for report 4).
struct Lumped {
    // Stored from zero: material m is at index m - 1.
    std::vector<double> by_material;  // 1..NMA
    // An empty view switches the per-node sums off in lump. Otherwise it views TSCRA, so it must
    // not be used once Pri_Mass has released the scratch.
    RealView per_node;                // NNP reals, or none
};

// Lumps the elements whose material is one of 1..NMA (for report 2 only
// those of material type 1 or 10). False after a kernel's failure.
bool lump(std::int64_t nel, std::int64_t nma, bool selected_only, ConstIntArray meltyp, ConstRealView x_elmass,
          const MassTables& t, Lumped& out, int lpu) {
    // Only the material sums are reset here; the caller must clear per_node first, because the
    // loop adds to it.
    out.by_material.assign(static_cast<std::size_t>(nma), 0.0);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t m = iw_at(t.melmat, e);
        // An element without a valid material is passed over without an error, which also keeps
        // the indexing of by_material in range.
        if (m < 1 || m > nma) continue;
        if (selected_only && iw_at(t.matyp, m) != mat::kElasticPlastic && iw_at(t.matyp, m) != mat::kElastic) continue;
        const Word type = iw_at(meltyp, e);
        const std::int64_t n = element_nodes(e, t.mpmnpc);
        int st = 0;
        // The share is the mass that one node gets, not the element's mass: 2.5 on each of 4 nodes
        // adds 10.0 to the material.
        const double share = lumped_share(e, type, x_elmass, t, lpu, st);
        if (st != 0) return false;
        if (share == 0.0) continue;
        out.by_material[static_cast<std::size_t>(m - 1)] += share * static_cast<double>(n);
        if (out.per_node.size() > 0)
            for (std::int64_t j = 1; j <= n; ++j) {
                // MPMNPC(e) is the position in MNPC of the element's first node: with 9 and four
                // nodes, positions 9 to 12 are read.
                const std::int64_t node = iw_at(t.mnpc, iw_at(t.mpmnpc, e) + j - 1);
                // A node number out of range ends the lumping at once, with the sums only partly
                // filled, so they must not be used after false.
                if (node < 1 || node > out.per_node.size()) return false;
                out.per_node.set(node, out.per_node[node] + share);
            }
    }
    return true;
}

// The label TEXT [UNIT] right-aligned in W columns.
std::string label(std::string_view text, std::string_view unit, std::size_t w) {
    std::string t(text);
    t += " [";
    t += unit;
    t += ']';
    // "Mass" with unit "kg" gives "Mass [kg]", 9 characters, so 6 blanks go in front for width 15.
    // A longer label is returned uncut and widens the heading.
    return t.size() < w ? std::string(w - t.size(), ' ') + t : t;
}

// Report 1: mass, volume and net buoyancy per material, in the units of
// the model U (sea water of 1025 kg/m3 in them).
void report_material_masses(std::int64_t nma, std::int64_t nnp, ConstRealView tnmass, const std::vector<double>& mass,
                            ConstIntArray mexmat, const std::vector<double>& vol, const units::System& u, int lpu) {
    text_line(lpu, kDashes + "--------");
    text_line(lpu, " - Mass, Volume and Buoyancy for all Materials -");
    text_line(lpu, kDashes + "--------");
    text_line(lpu, " ");
    text_line(lpu, "   Mat ID" + label("Mass", u.mass, 15) + label("Vol", u.volume, 15) +
                       label("Net.Buoy", u.force, 17) + " ");
    double elmass = 0.0, totvol = 0.0, totbuoy = 0.0;
    for (std::int64_t m = 1; m <= nma; ++m) {
        const double ms = mass[static_cast<std::size_t>(m - 1)], v = vol[static_cast<std::size_t>(m - 1)];
        // Mass of the displaced water less the material's own, turned into a force. In kg and m3,
        // a volume of 2 and a mass of 1000 leave 2 * 1025 - 1000 = 1050 kg of lift before the
        // weight factor; a negative result means the material sinks.
        const double buoy = (v * u.sea_water - ms) * u.weight;
        elmass += ms;
        totvol += v;
        totbuoy += buoy;
        // A material with external number 0 gets no line, but its values are already in the
        // totals, which can therefore exceed the sum of the printed lines.
        if (iw_at(mexmat, m) == 0) continue;
        text_line(lpu, fmt::int_field(iw_at(mexmat, m), 8) + fmt::fixed_field(ms, 15, 3) + fmt::fixed_field(v, 15, 3) +
                     fmt::fixed_field(buoy, 15, 3));
    }
    double nodmas = 0.0;
    // TNMASS holds six values per node and only the first counts as the node's mass here: node 3
    // is read at position 13.
    for (std::int64_t j = 1; j <= nnp; ++j) nodmas += tnmass[6 * (j - 1) + 1];
    text_line(lpu, kDashes + "--------");
    text_line(lpu, " ElMass:" + fmt::fixed_field(elmass, 15, 3));
    text_line(lpu, " NodMas:" + fmt::fixed_field(nodmas, 15, 3));
    text_line(lpu, kDashes + "--------");
    // The nodal masses enter the mass total only; volume and buoyancy cover the materials alone.
    text_line(lpu, " Total :" + fmt::fixed_field(elmass + nodmas, 15, 3) + fmt::fixed_field(totvol, 15, 3) +
                 fmt::fixed_field(totbuoy, 15, 3));
    text_line(lpu, " ============================================" + std::string("========"));
}

// Report 2: structural mass of the selected materials, centre of gravity
// and rotational masses; false when a number does not fit its field.
bool report_selected_masses(std::int64_t nsel, std::int64_t nnp, ConstRealView tnmass, const std::vector<double>& totals,
                            ConstIntArray mscra, const std::array<double, 3>& cog, const std::array<double, 6>& mvec,
                            int lpu) {
    const std::string rule(30, '=');
    const std::string dash(30, '-');
    put(lpu, rule);
    put(lpu, " S t r u c t u r a l  M a s s ");
    put(lpu, dash);
    put(lpu, "     Mat ID      Mass         ");
    double elmass = 0.0;
    for (std::int64_t k = 1; k <= nsel; ++k) {
        const double t = totals[static_cast<std::size_t>(k - 1)];
        elmass += t;
        // Only positive external numbers are printed, though every total is already in the element
        // sum. A number that occurs twice shows its whole mass on the first line and zero on the
        // later one.
        if (iw_at(mscra, k) > 0) put(lpu, fmt::int_field(iw_at(mscra, k), 10) + fmt::fixed_field(t, 15, 3));
    }
    double nodmas = 0.0;
    for (std::int64_t j = 1; j <= nnp; ++j) nodmas += tnmass[6 * (j - 1) + 1];
    put(lpu, dash);
    put(lpu, "   ElMass:" + fmt::fixed_field(elmass, 15, 3));
    put(lpu, "   NodMas:" + fmt::fixed_field(nodmas, 15, 3));
    put(lpu, dash);
    put(lpu, "   Total :" + fmt::fixed_field(elmass + nodmas, 15, 3));
    put(lpu, " ");
    put(lpu, "   COG X :" + fmt::fixed_field(cog[0], 15, 3));
    put(lpu, "   COG Y :" + fmt::fixed_field(cog[1], 15, 3));
    put(lpu, "   COG Z :" + fmt::fixed_field(cog[2], 15, 3));
    put(lpu, " ");
    static constexpr const char* kRot[] = {"   RotM X:", "   RotM Y:", "   RotM Z:"};
    for (std::size_t k = 0; k < 3; ++k) {
        bool overflow = false;
        // Entries 3 to 5 of mvec are the rotational masses. The overflow flag is tested before the
        // line is written, so a failure leaves the report ending with the message.
        const std::string f = fmt::exp_field(mvec[3 + k], 15, 3, 1, 'E', &overflow);
        if (overflow) {
            put(lpu, std::string(kRot[k]) + " 1.0E+100 or more cannot be written");
            return false;
        }
        put(lpu, kRot[k] + f);
    }
    put(lpu, " ");
    put(lpu, rule);
    return true;
}

// The lines of the node-mass file: VALUE and the coordinates of node J for
// every node whose VALUE(j) is at least 1e-9, after the heading HEAD (or
// the block NONE when there is no such node). False when a mass does not
// fit its field.
template <class Value>
bool node_block(std::int64_t nnp, ConstRealView tcoord, Value value, const std::string& head, const std::string& none,
                int iu, int lpu) {
    bool any = false;
    for (std::int64_t j = 1; j <= nnp; ++j) {
        // The callback gives two numbers: the one to print and the one that decides whether the
        // node is listed.
        const auto [shown, tested] = value(j);
        // The negated test also drops a value that is not a number.
        if (!(tested >= 1e-9)) continue;
        // The heading waits for the first node that qualifies, so a block gets either this heading
        // or the text for no masses, never both.
        if (!any) put(iu, head);
        any = true;
        bool overflow = false;
        const std::string e = fmt::exp_field(shown, 11, 3, 1, 'E', &overflow);
        if (overflow) {
            text_line(lpu, "   A node mass of 1.0E+100 or more cannot be written, node:" + fmt::int_field(j, 10));
            return false;
        }
        // Node j has its coordinates at 3j - 2 to 3j, so node 2 reads positions 4, 5 and 6.
        put(iu, e + fmt::fixed_field(tcoord[3 * j - 2], 11, 3) + fmt::fixed_field(tcoord[3 * j - 1], 11, 3) +
                    fmt::fixed_field(tcoord[3 * j], 11, 3));
    }
    if (!any) put(iu, none);
    return true;
}

// These three lines are shared by the headings of both blocks. Every heading line starts with an
// apostrophe, while the mass lines carry none; keep that when changing the text.
const std::string kBar = "' ================================================ ";
const std::string kRuleLine = "' ------------------------------------------------ ";
const std::string kColumns = "'    Mass         X          Y          Z";

// The date line that opens the node-mass file.
void banner(int iu) {
    std::string date(40, ' ');
    DATTXT(date, 6);
    put(iu, "'" + date);
}

// Lists the masses held in TNMASS. The sum of a node's first three components decides whether it
// is listed, but the first component is printed: 4, 4, 4 is tested as 12 and shown as 4.
bool write_read_in_node_masses(ConstRealView tnmass, ConstRealView tcoord, std::int64_t nnp, int iu, int lpu) {
    banner(iu);
    return node_block(
        nnp, tcoord,
        [&](std::int64_t j) {
            const std::int64_t b = 6 * (j - 1);
            return std::pair{tnmass[b + 1], tnmass[b + 1] + tnmass[b + 2] + tnmass[b + 3]};
        },
        "' \n'\n" + kBar + "\n'    R e a d - I n    N o d a l   M a s s e s      \n" + kRuleLine + "\n'" +
            std::string(50, ' ') + "\n" + kColumns,
        "' \n'\n" + kBar + "\n'   N O  R e a d - I n    N o d a l   M a s s e s  \n" + kRuleLine + "\n' ", iu, lpu);
}

// Writes the read-in block first and then the element masses lumped on the nodes, so the date line
// appears once, at the top. A failure in the first block skips the second. GENERATED needs one
// value per node.
bool write_all_node_masses(ConstRealView tnmass, ConstRealView tcoord, std::int64_t nnp, ConstRealView generated, int iu, int lpu) {
    if (!write_read_in_node_masses(tnmass, tcoord, nnp, iu, lpu)) return false;
    const std::string blank50 = "'" + std::string(50, ' ');
    return node_block(
        nnp, tcoord, [&](std::int64_t j) { return std::pair{generated[j], generated[j]}; },
        "' \n'\n" + kBar + "\n'    G e n e r a t e d   M a s s e s               \n" + kRuleLine + "\n" + blank50 +
            "\n" + blank50 + "\n" + kColumns,
        "' \n'\n" + kBar + "\n'   N O    G e n e r a t e d    M a s s e s        \n" + kRuleLine + "\n' ", iu, lpu);
}

}  // namespace

// Works in two passes over the nodes: the first gathers element and nodal mass in WORK and finds
// the centre, the second takes the rotational masses about that centre. WORK needs NNP reals and
// ends up holding each node's total mass. On failure cog and mvec keep the caller's values.
void Get_COG_Main(const ModelMasses& m, RealView work, std::array<double, 3>& cog, std::array<double, 6>& mvec,
                  int lpu, int& ierr) {
    const std::int64_t nnp = m.nnp, nel = m.nel;
    const ConstIntArray meltyp = m.meltyp;
    const ConstRealView x_elmass = m.x_elmass;
    const ConstRealView tnmass = m.tnmass;
    const MassTables& t = m.t;
    for (std::int64_t j = 1; j <= nnp; ++j) work.set(j, 0.0);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const Word type = iw_at(meltyp, e);
        double me = 0.0;
        std::array<double, 3> c{};
        int st = 0;
        if (shell_type(type))
            ShellMass(e, c, me, t, lpu, st);
        else if (type == elt::kBeam)
            beam_mass_and_cog(e, c, me, x_elmass, t, lpu, st);
        if (st != 0) return fail_message(lpu, "Get_COG_Main", ierr);
        // Skips elements without mass, including the types not handled above, and results that are
        // not a number.
        if (!(me > 1e-30)) continue;
        const std::int64_t n = element_nodes(e, t.mpmnpc);
        for (std::int64_t j = 1; j <= n; ++j) {
            const std::int64_t node = iw_at(t.mnpc, iw_at(t.mpmnpc, e) + j - 1);
            if (node < 1 || node > nnp) return fail_message(lpu, "Get_COG_Main", ierr);
            // Here me is the whole element's mass, shared equally: 12 on four nodes gives 3 to
            // each. The centre thus follows from the node positions.
            work.set(node, work[node] + me / static_cast<double>(n));
        }
    }
    // The moments about the first node: a structure far from the origin
    // keeps its digits, and one in a plane has its centre exactly there.
    std::array<double, 3> ref{};
    // Without nodes the reference stays at the origin and no coordinate is read.
    if (nnp >= 1)
        for (std::size_t a = 0; a < 3; ++a) ref[a] = t.tcoord[1 + static_cast<std::int64_t>(a)];
    double total = 0.0;
    std::array<double, 3> moment{};
    for (std::int64_t j = 1; j <= nnp; ++j) {
        const double mj = work[j] + tnmass[6 * (j - 1) + 1];
        // The combined mass is stored back because the second pass reads it from WORK.
        work.set(j, mj);
        total += mj;
        for (std::size_t a = 0; a < 3; ++a)
            moment[a] += mj * (t.tcoord[3 * (j - 1) + 1 + static_cast<std::int64_t>(a)] - ref[a]);
    }
    cog = {0.0, 0.0, 0.0};
    mvec = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    // With practically no mass the centre stays at the origin and the division is avoided.
    if (total >= 1e-30) {
        for (std::size_t a = 0; a < 3; ++a) {
            // Masses 1 and 3 at x = 1000 and 1004 give a moment of 0 + 3 * 4 = 12 about the first
            // node and a total of 4, so the centre is at 1000 + 3 = 1003.
            cog[a] = ref[a] + moment[a] / total;
            mvec[a] = total;
        }
        for (std::int64_t j = 1; j <= nnp; ++j) {
            const double mj = work[j];
            const double dx = t.tcoord[3 * j - 2] - cog[0], dy = t.tcoord[3 * j - 1] - cog[1],
                         dz = t.tcoord[3 * j] - cog[2];
            // Each axis takes the squared distances along the other two. In the example above the
            // nodes lie at dx = -3 and 1, which adds 1 * 9 + 3 * 1 = 12 about both Y and Z.
            mvec[3] += mj * (dy * dy + dz * dz);
            mvec[4] += mj * (dx * dx + dz * dz);
            mvec[5] += mj * (dx * dx + dy * dy);
        }
    }
    // Components 4 to 6 of TNMASS are rotational masses given directly at the nodes. They stand
    // outside the test on the total, so they count even when there is no translational mass.
    for (std::int64_t j = 1; j <= nnp; ++j)
        for (std::size_t a = 0; a < 3; ++a) mvec[3 + a] += tnmass[6 * (j - 1) + 4 + static_cast<std::int64_t>(a)];
}

// Every stage is checked before the next one starts. Kernels report through the local st, and ierr
// is touched only by way of fail_set.
void Pri_Mass(IntArray iw, std::string_view prefix, int lpu, int& ierr) {
    constexpr const char* kRoutine = "Pri_Mass ";
    int st = 0;
    const ModelReader m(iw, lpu, st);
    // Negative counts become zero, so that the loops do nothing and the array sizes below stay
    // valid.
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    // Up to 1 gives the report on all materials, 2 the selected ones, 3 the read-in node masses,
    // and 4 those plus the generated ones.
    const std::int64_t ipri = m.count(prm::iPriMass);
    const units::System& u = units::model_system(m);
    if (!m.ok()) return fail_set(lpu, kRoutine, ierr);

    // The selected materials (type 1 or 10) by their external numbers.
    Scratch scratch(m);
    // At least one entry is booked even for a model without materials.
    const IntArray picked = scratch.book(arr::MSCRA, std::max<std::int64_t>(nma, 1));
    const ConstIntArray matyp0 = m.array(arr::MATYP);
    const ConstIntArray mexmat0 = m.array(arr::MEXMAT);
    if (!m.ok() || ssize_of(matyp0) < nma || ssize_of(mexmat0) < nma) return fail_set(lpu, kRoutine, ierr);
    // With external numbers 10, 20, 30 and the second material of another type, the list becomes
    // 10, 30 and nsel is 2.
    std::int64_t nsel = 0;
    for (std::int64_t k = 1; k <= nma; ++k)
        if (iw_at(matyp0, k) == mat::kElasticPlastic || iw_at(matyp0, k) == mat::kElastic)
            iw_at(picked, ++nsel) = iw_at(mexmat0, k);

    // Scratch: the node masses of the centre of gravity, and for report 4
    // the element masses per node.
    const std::int64_t per_node = ipri == 4 ? nnp : 0;
    // Entries 1 to NNP are the work array of Get_COG_Main; report 4 adds a second range behind
    // them. With 100 nodes that makes 200 reals, otherwise 100.
    const RealView tscra = scratch.book(arr::TSCRA, std::max<std::int64_t>(nnp + per_node, 1));
    const ConstIntArray mscra = m.array(arr::MSCRA);
    const MassTables t = mass_tables(m);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstRealView tnmass = m.array(arr::TNMASS);
    const ConstRealView x_elmass = m.array(arr::X_ELMASS);
    // These sizes are what lump, Get_COG_Main and the writers rely on without checking again: six
    // reals per node in TNMASS, three in the coordinates, and one entry more than the elements in
    // MPMNPC.
    if (!m.ok() || ssize_of(meltyp) < nel || ssize_of(t.melmat) < nel || ssize_of(t.mpmnpc) < nel + 1 ||
        tnmass.size() < 6 * nnp || x_elmass.size() < nel || t.tcoord.size() < 3 * nnp)
        return fail_set(lpu, kRoutine, ierr);

    Lumped lumped;
    if (per_node > 0) {
        // The second range must not overlap the first, since Get_COG_Main overwrites that one
        // before report 4 prints these sums.
        lumped.per_node = tscra.from(nnp + 1).first(per_node);
        for (std::int64_t j = 1; j <= per_node; ++j) lumped.per_node.set(j, 0.0);
    }
    if (!lump(nel, nma, ipri == 2, meltyp, x_elmass, t, lumped, lpu)) return fail_set(lpu, kRoutine, ierr);

    std::array<double, 3> cog{};
    std::array<double, 6> mvec{};
    // Runs for every print option, although only report 2 prints the result, so a failure here
    // stops the other reports too.
    Get_COG_Main({nnp, nel, meltyp, x_elmass, tnmass, t}, tscra.first(nnp), cog, mvec, lpu, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);

    int funit = 0;
    // The file is opened only after all masses have been computed, so an earlier failure leaves no
    // file open. A funit of 0 means that none was opened.
    if (ipri >= 3 && lpu >= 1) {
        funit = lpu + 1;
        OPNSTA(std::string(prefix) + kNodeMassSuffix, funit, 0, st);
        if (st != 0) return fail_set(lpu, kRoutine, ierr);
    }
    // Keeps a writer's failure until the file has been closed.
    bool ok = true;
    if (ipri <= 1) {
        // Volumes are needed by this report alone; the zeros stand for materials to which no
        // volume is added.
        std::vector<double> vol(static_cast<std::size_t>(nma), 0.0);
        beam_volumes_by_class(nma, nel, RealView(std::span<double>(vol)), t.melmat, meltyp, t, lpu, st);
        if (st != 0) return fail_set(lpu, kRoutine, ierr);
        report_material_masses(nma, nnp, tnmass, lumped.by_material, m.array(arr::MEXMAT), vol, u, lpu);
    } else if (ipri == 2) {
        // Each material's mass to the first selected material of its number.
        const IdPositionIndex selected(mscra, nsel);
        const ConstIntArray mexmat = m.array(arr::MEXMAT);
        std::vector<double> totals(static_cast<std::size_t>(nsel), 0.0);
        for (std::int64_t k = 1; k <= nma; ++k) {
            const Word type = iw_at(t.matyp, k);
            if (type != mat::kElasticPlastic && type != mat::kElastic) continue;
            // Positions count from 1 and 0 means not found. If two selected materials share number
            // 10, both add their mass to the position of the first.
            const std::int64_t w = selected.find(iw_at(mexmat, k));
            // The list was filled from these same materials, so a miss means that MSCRA no longer
            // holds it.
            if (w == 0) return fail_set(lpu, kRoutine, ierr);
            totals[static_cast<std::size_t>(w - 1)] += lumped.by_material[static_cast<std::size_t>(k - 1)];
        }
        ok = report_selected_masses(nsel, nnp, tnmass, totals, mscra, cog, mvec, lpu);
    } else if (ipri == 3) {
        ok = write_read_in_node_masses(tnmass, t.tcoord, nnp, funit, lpu);
    } else if (ipri == 4) {
        ok = write_all_node_masses(tnmass, t.tcoord, nnp, lumped.per_node, funit, lpu);
    }
    // Comes before the failure return, so the unit is closed on that path as well.
    if (funit > 0) unit_close(funit);
    if (!ok) return fail_set(lpu, kRoutine, ierr);
    scratch.release();
    // A failure while releasing the scratch is still returned as an error, though the report has
    // already been written.
    if (!m.ok()) fail_set(lpu, kRoutine, ierr);
}

}  // namespace korvane
