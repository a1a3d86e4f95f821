/*
 * Reads the command's settings from the option records, opens the output unit and offers the nodes
 * in internal order to the converter, which hands each suitable one to the record writer. The
 * writer follows the four beams outward to find the corners and the elements of the equipment. The
 * class array links the two halves of the command: it is cleared first, filled as nodes are
 * converted, and read back at the end to sort the new materials into parts. That works because a
 * material id can be formed again at any time from the offset and the node's external number.
 */
#include "workers/equipment_masses.h"

#include <algorithm>
#include <string>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/stored_record.h"
#include "workers/quad_corners.h"

namespace korvane {
namespace {

constexpr const char* kRoutine = "Pro_PrintMas ";
constexpr const char* kRecord = "PRINTMAS";
// The largest id the records' fields of nine columns hold.
constexpr std::int64_t kLargestId = 999999999;

void put(int iu, const std::string& line) { unit_write_line(iu, line); }

// A record that continues on lines of 30 blanks and PER ids of ten columns.
void with_list(int iu, const std::string& head, const std::vector<std::int64_t>& ids, std::size_t per) {
    put(iu, head);
    // Twelve ids with PER 5 give lines of 5, 5 and 2 ids. An empty list leaves the head line
    // alone, since the loop does not run.
    for (std::size_t k = 0; k < ids.size(); k += per) {
        std::string line(30, ' ');
        for (std::size_t j = k; j < std::min(ids.size(), k + per); ++j) line += fmt::int_field(ids[j], 10);
        put(iu, line);
    }
}

// The two-node element's other node than N; 0 for an element of another
// node count.
std::int64_t far_node(std::int64_t e, std::int64_t n, const EquipmentModel& m) {
    return OTHEND(e, static_cast<Word>(n), m.mnpc, m.mpmnpc);
}

int geometry_type(std::int64_t e, const EquipmentModel& m) {
    const std::int64_t g = iw_at(m.melgeo, e);
    // A geometry number outside the table gives type 0 instead of a read past its end.
    return g >= 1 && g <= ssize_of(m.mgetyp) ? iw_at(m.mgetyp, g) : 0;
}

// Whether the four elements at NODE are all two-node elements.
bool four_beams(std::int64_t node, const EquipmentModel& m) {
    const std::span<const Word> at = m.index->at(node);
    // The size is tested first because all_of is true for an empty list.
    if (at.size() != 4) return false;
    return std::all_of(at.begin(), at.end(), [&](Word e) { return far_node(e, node, m) != 0; });
}

}  // namespace

// Each of the four beams at the node starts an arm. The arm's corner is the far end of its first
// beam, moved outward by at most two further elements. The tests that can refuse the node stand
// before its first record, so a refused node leaves only the failure line on IU.
void write_node_equipment(std::int64_t node, const EquipmentModel& m, std::int64_t idadd, int iu, int lpu, int& ierr) {
    const auto failed = [&] { fail_message(iu, "MOD_0144", ierr); };
    const std::int64_t n = iw_at(m.mnpex, node);
    // Six values are stored per node, counted from 1, and the first is used: node 3 reads entry
    // 13.
    const double mass = m.tnmass[6 * (node - 1) + 1];
    put(kTerminalOut, " processing node:" + fmt::int_field(n, 10));
    const std::span<const Word> at = m.index->at(node);
    // The loop below reads at[0] to at[3], so any other count must leave here.
    if (at.size() != 4) return failed();
    const std::int64_t id = idadd + n;
    // With the offset 77000000, node 1200 gets the id 77001200, and 922999999 is the largest node
    // number that still fits. A negative offset can bring the sum below 1, which is refused too.
    if (id < 1 || id > kLargestId) {
        text_line(lpu, "   Equipment id beyond nine digits, node:" + fmt::int_field(n, 10));
        return failed();
    }
    // The elements of the equipment and its corners.
    std::vector<std::int64_t> elements;
    std::array<std::int64_t, 4> corners{};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::int64_t e = at[k];
        // The first beam of an arm belongs to the equipment whether or not the arm goes on, so the
        // list ends with 4 to 12 elements.
        elements.push_back(e);
        std::int64_t corner = far_node(e, node, m);
        // Steps across the far node to another element there; 0 ends the arm at this corner.
        const std::int64_t e2 = other_element_at_node(e, corner, *m.index);
        const std::int64_t far2 = e2 != 0 ? far_node(e2, corner, m) : 0;
        // The arm goes on only along a two-node element of the same geometry type as the first
        // beam. Otherwise the corner stays at the first far node.
        if (e2 != 0 && far2 != 0 && geometry_type(e2, m) == geometry_type(e, m)) {
            elements.push_back(e2);
            corner = far2;
            const std::int64_t e3 = other_element_at_node(e2, far2, *m.index);
            const std::int64_t far3 = e3 != 0 ? far_node(e3, far2, m) : 0;
            if (e3 != 0) {
                put(kTerminalOut, "      Searching further for end-node...");
                // The third step asks only for a two-node element and makes no comparison of
                // geometry types. It is the last one, so an arm holds at most three elements.
                if (far3 != 0) {
                    elements.push_back(e3);
                    corner = far3;
                }
            }
        }
        corners[k] = corner;
    }
    // The corners stand in the order of the elements at the node, which need not run around the
    // quad. They are ordered by their coordinates before the element record lists them.
    QDORDR(corners, m.tcoord);
    // Both signs are formatted before any record is written, so a mass that does not fit its field
    // cannot leave a NODEMASS without its equipment.
    bool overflow = false;
    const std::string minus_mass = fmt::exp_field(-mass, 15, 5, 1, 'E', &overflow);
    const std::string plus_mass = fmt::exp_field(mass, 15, 5, 1, 'E', &overflow);
    if (overflow) {
        text_line(lpu, "   A node mass of 1.0E+100 or more cannot be written, node:" + fmt::int_field(n, 10));
        return failed();
    }
    const auto i9 = [](std::int64_t v) { return fmt::int_field(v, 9); };
    put(iu, "'");
    put(iu, "'            Node ID        Mass              ");
    // This record names the existing node N, while the material, geometry, element and group below
    // carry the new id. The mass taken off here returns with the material, so the two records
    // belong together.
    put(iu, " NODEMASS " + i9(n) + minus_mass + "    !  Neutralize orig mass");
    put(iu, "'");
    put(iu, "'            Mat ID     Type        Mass");
    put(iu, " Material " + i9(id) + "     Equip " + plus_mass + " ! Orig Mass in Node:" + i9(n));
    put(iu, "'");
    put(iu, "'            Geo ID     Type        ShapeNo");
    put(iu, " Geometry " + i9(id) + "     TankHoriz      1 " + "     ! Orig Mass in Node:" + i9(n));
    put(iu, "'");
    put(iu, "'            Elem ID    node1    node2    node3    node4    mat      geo");
    std::string equip = " Equip_4Nod" + i9(id);
    // Corners are internal node numbers up to this point; the record needs the external ones.
    for (const std::int64_t c : corners) equip += i9(iw_at(m.mnpex, c));
    // The same id is written twice more because the material and the geometry of this equipment
    // share the element's number.
    put(iu, equip + i9(id) + i9(id));
    put(iu, "'");
    put(iu, "'            GroupID   ListType   Elem Ids ...");
    std::string group = " GroupDef  " + fmt::int_field(id, 10) + "  Elem ";
    // Unlike with_list, the first ten ids go on the head line itself. Twelve elements give ten
    // here and two on a continuation line.
    for (std::size_t k = 0; k < elements.size() && k < 10; ++k)
        group += fmt::int_field(iw_at(m.melex, elements[k]), 10);
    put(iu, group);
    for (std::size_t k = 10; k < elements.size(); k += 10) {
        std::string line(30, ' ');
        for (std::size_t j = k; j < std::min(elements.size(), k + 10); ++j)
            line += fmt::int_field(iw_at(m.melex, elements[j]), 10);
        put(iu, line);
    }
}

// CONVERTED is cleared before any test, so the caller can read it after each return. IERR is
// touched only on a failure; a node that does not qualify is no error.
void convert_equipment_node(std::int64_t node, const EquipmentModel& m, int& converted, std::int64_t idadd, int iu,
                            int lpu, int& ierr) {
    converted = 0;
    if (CNTOCC(node, *m.index) != 4 || !four_beams(node, m)) return;
    int st = 0;
    write_node_equipment(node, m, idadd, iu, lpu, st);
    // The writer has already put its own failure line on IU, so the file shows the inner routine
    // first and this one after it.
    if (st != 0) return fail_message(iu, "MOD_0140", ierr);
    converted = 1;
}

// Works in four steps whose order matters: settings are checked in full before the unit is opened,
// nodes are converted before the parts are written, and the unit is closed on each path that
// leaves after a successful opening.
void print_equipment_masses(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const EquipmentModel& m,
                            IntArray mscra, std::string_view file, int lpu, int& ierr) {
    // The loops below index these arrays by node or element number without further tests, so their
    // lengths are checked once here: three coordinates and six mass values per node.
    if (m.nnp < 0 || m.nel < 0 || m.index == nullptr || ssize_of(m.mnpex) < m.nnp || ssize_of(m.melex) < m.nel ||
        ssize_of(m.melgeo) < m.nel || m.tcoord.size() < 3 * m.nnp || m.tnmass.size() < 6 * m.nnp ||
        ssize_of(mscra) < m.nnp)
        return fail_set(lpu, kRoutine, ierr);
    // 1. The settings and the nodes not to convert.
    std::fill(mscra.begin(), mscra.begin() + m.nnp, 0);
    double minimum = 0.0, milk = 10000.0, whiskey = 50000.0;
    std::int64_t idadd = 77000000;
    std::vector<std::int64_t> excluded;
    const IdPositionIndex ids(m.mnpex, m.nnp);
    bool ok = true;
    const auto settings = [&](const StoredRecord& r) {
        if (r.has(2)) minimum = r.v(2);
        if (r.has(3)) idadd = r.i64(3);
        if (r.has(4)) milk = r.v(4);
        if (r.has(5)) whiskey = r.v(5);
        if (r.n() >= 6) {
            // A record with six or more values replaces the list collected so far; a shorter one
            // leaves it as it was.
            excluded.clear();
            for (std::int64_t k = 6; k <= r.n(); ++k) {
                const std::int64_t id = r.i64(k);
                // Ids outside the 32-bit range are treated as not found before the narrowing cast,
                // which could otherwise turn them into the number of another node.
                const std::int64_t j = id >= INT32_MIN && id <= INT32_MAX ? ids.find(static_cast<Word>(id)) : 0;
                if (j == 0) {
                    read_failure(kRoutine, kRecord, "   Illegal Node     ID           : ", id, lpu, ierr);
                    // OK carries the refusal out of the callback to the test after the walk.
                    ok = false;
                    return false;
                }
                excluded.push_back(j);
            }
        }
        return true;
    };
    if (!walk_option_records(RecordId(kRecord), 9, kRoutine, mfirst, mlast, recs, lpu, ierr, settings) || !ok) return;
    // The parts use the offset and the three ids after it, so 999999996 is the largest offset
    // accepted. A negative offset may pass, as each equipment id is tested again when its node is
    // written.
    if (idadd + 3 > kLargestId || idadd < -kLargestId) {
        read_failure(kRoutine, kRecord, "   Illegal Id-Add                : ", idadd, lpu, ierr);
        return;
    }
    // One entry more than there are nodes, so that the internal number, counted from 1, is the
    // index.
    std::vector<char> skip(static_cast<std::size_t>(m.nnp + 1), 0);
    for (const std::int64_t j : excluded) skip[static_cast<std::size_t>(j)] = 1;

    int st = 0;
    OPNSTA(file, kEquipmentUnit, 0, st);
    if (st != 0) {
        text_line(lpu, "   File: " + std::string(file));
        return fail_set(lpu, kRoutine, ierr);
    }
    const int iu = kEquipmentUnit;
    // 2. The heading.
    put(iu, "'");
    put(iu, "'=================================================");
    put(iu, "'");
    put(iu, "'  NodeMasses are converted to Equipment Masses.  ");
    put(iu, "'");
    put(iu, "'   Minimum Mass       :" + fmt::fixed_field(minimum, 12, 1));
    put(iu, "'   Id-Add             :" + fmt::int_field(idadd, 12));
    put(iu, "'   Milk    Mass limit :" + fmt::fixed_field(milk, 12, 1));
    put(iu, "'   Whiskey Mass limit :" + fmt::fixed_field(whiskey, 12, 1));
    put(iu, "'   Beer    Mass   .Lt. " + fmt::fixed_field(whiskey, 12, 1) + " .Gt." + fmt::fixed_field(milk, 10, 1));
    put(iu, "'");
    put(iu, "' ===================================================");
    put(iu, "'");

    // 3. The nodes.
    for (std::int64_t j = 1; j <= m.nnp; ++j) {
        const double mass = m.tnmass[6 * (j - 1) + 1];
        // A mass equal to the minimum is converted. The negated comparison also passes over a mass
        // that is not a number, which a plain "less than" test would let through.
        if (skip[static_cast<std::size_t>(j)] != 0 || !(mass >= minimum)) continue;
        int converted = 0;
        convert_equipment_node(j, m, converted, idadd, iu, lpu, st);
        if (st != 0) {
            unit_close(iu);
            return fail_set(lpu, kRoutine, ierr);
        }
        // With the default limits 10000 gives 3, 30000 gives 2 and 50000 gives 1. The Milk limit
        // is tested first, so it decides when the limits are given such that a mass meets both.
        if (converted == 1) iw_at(mscra, j) = mass <= milk ? 3 : mass >= whiskey ? 1 : 2;
    }

    // 4. The parts and the groups.
    const auto i10 = [](std::int64_t v) { return fmt::int_field(v, 10); };
    const auto part = [&](std::int64_t id, std::array<int, 6> v) {
        std::string line = " PartData  " + i10(id);
        for (const int x : v) line += fmt::int_field(x, 7);
        put(iu, line);
    };
    put(iu, "'");
    put(iu, "'             PartID    Transp  Red   Green   Blue  Fringe  Smooth");
    // The six values follow the caption above: transparency, red, green, blue, fringe, smooth.
    part(idadd, {0, 200, 200, 200, 1, 1});
    part(idadd + 1, {50, 255, 0, 0, 0, 1});
    part(idadd + 2, {50, 255, 255, 0, 0, 1});
    part(idadd + 3, {50, 0, 255, 0, 0, 1});
    put(iu, "'");
    put(iu, "'                     PartID    name");
    put(iu, " Name      Part    " + i10(idadd) + "   MainStru");
    put(iu, " Name      Part    " + i10(idadd + 1) + "   Whiskey");
    put(iu, " Name      Part    " + i10(idadd + 2) + "   Beer   ");
    put(iu, " Name      Part    " + i10(idadd + 3) + "   Milk   ");
    std::array<std::vector<std::int64_t>, 3> classes;  // Whiskey, Beer, Milk
    for (std::int64_t j = 1; j <= m.nnp; ++j) {
        const Word c = iw_at(mscra, j);
        // Forms the same id that the node's material was written with, so the two sums must stay
        // alike.
        if (c >= 1 && c <= 3) classes[static_cast<std::size_t>(c - 1)].push_back(idadd + iw_at(m.mnpex, j));
    }
    put(iu, "'");
    put(iu, "'            PartID    ListTyp   MatIDs....");
    put(iu, " PartElem  " + i10(idadd) + "  Mat   ");
    // Class index 2 (Milk) with the offset 77000000 gives part 77000003. A class without nodes
    // gets no record, though its part and name are written above.
    for (std::size_t c = 0; c < 3; ++c)
        if (!classes[c].empty())
            with_list(iu, " PartElem  " + i10(idadd + 1 + static_cast<std::int64_t>(c)) + "  Mat   ", classes[c], 5);
    put(iu, "'");
    put(iu, "'            GroupID   ListType   GroupIds ...");
    std::vector<std::int64_t> all;
    // These ids now stand for the element groups, which share their numbers with the materials.
    // They run class by class, not in node order, and none repeats a node because a node has one
    // class.
    for (const auto& c : classes) all.insert(all.end(), c.begin(), c.end());
    with_list(iu, " GroupDef  " + i10(idadd) + "  Group", all, 5);
    put(iu, "'");
    put(iu, "'  --------------- e o f ---------------    ");
    unit_close(iu);
}

}  // namespace korvane
