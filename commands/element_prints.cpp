/*
 * Carries out the PRINTELM records, which ask for lists of elements on separate print files.
 * PROPRI walks the stored records, writes the region part of each into the scratch array REMOVE
 * and has EXTREL set one mark per element from it; elements whose mark is 0 are then printed by
 * PRIELM or print_section_table. Two options bypass the marks: 6 filters the beams of one section
 * type itself, and 8 starts from the nodes of a node set. The tables in ElementTables are views
 * into the model, so they must be read after the scratch arrays are booked and read again after a
 * later booking. PrintFiles remembers which file is open on each unit, so successive records add
 * to the same files and every way out closes them.
 */
#include "commands/element_prints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/region_selection.h"
#include "properties/section_rows.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/record_values.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "PROPRI";
constexpr std::int64_t kDofCode = 156;

// The four-character name of a section type; "Plat" only for option 6.
std::string_view section_name(std::int64_t type, bool plates) {
    return type == geo::kPlate && !plates ? "????" : section::type_label(type);
}

// The nodes of element E: its first position in MNPC and its count (0 when
// E lies outside the pointer list).
std::int64_t node_count(std::int64_t e, ConstIntArray mpmnpc, std::int64_t& first) {
    // Element E runs from its own pointer up to the next element's, so the list needs one pointer
    // more than there are elements. With pointers 1, 5, 7 element 2 starts at 5 and has 7 - 5 = 2
    // nodes. FIRST is left untouched when E is out of range, so callers set it beforehand.
    if (e < 1 || e + 1 > std::ssize(mpmnpc)) return 0;
    first = iw_at(mpmnpc, e);
    return std::max<std::int64_t>(iw_at(mpmnpc, e + 1) - first, 0);
}

// A position outside the list gives 0, which lets lookups be chained: an element without a
// geometry yields geometry 0, and that in turn yields type 0 and id 0.
Word id_of(ConstIntArray ids, std::int64_t k) { return k >= 1 && k <= std::ssize(ids) ? iw_at(ids, k) : 0; }

// The section type and the external id of element E's geometry (0 without
// one).
std::int64_t section_type(std::int64_t e, ConstIntArray melgeo, ConstIntArray mgetyp, std::int64_t& g) {
    // G is the position of the geometry in the model's tables, the form TCRGEO rows are addressed
    // by; callers look it up in MEXGEO to print the id.
    g = id_of(melgeo, e);
    return id_of(mgetyp, g);
}

// Word K of row R of a table of rows W reals wide (0 outside it).
double word(ConstRealView table, std::int64_t w, std::int64_t r, std::int64_t k) {
    // Rows lie one after another and both R and K count from 1: with W = 10, word 2 of row 3 is
    // word 22. The test K > W matters because a narrower table would otherwise return a word of
    // the next row.
    if (r < 1 || k < 1 || k > w || (r - 1) * w + k > table.size()) return 0.0;
    return table[(r - 1) * w + k];
}

// Numbers N per line after BLANKS blanks, in fields of width W.
void id_lines(const std::vector<Word>& ids, int blanks, int per_line, int w, int unit) {
    // An empty list writes nothing at all, not even a blank line. Eight numbers at six a line give
    // one line of six and one of two.
    for (std::size_t k = 0; k < ids.size(); k += static_cast<std::size_t>(per_line)) {
        fmt::LineBuilder lb;
        lb.x(blanks);
        for (std::size_t j = k; j < std::min(ids.size(), k + static_cast<std::size_t>(per_line)); ++j) lb.i(ids[j], w);
        lb.write(unit);
    }
}

// The files of the command: what is open on each unit.
class PrintFiles {
public:
    // Covers the returns that do not close the files themselves, such as the one after a refused
    // option.
    ~PrintFiles() { close_all(); }
    // Opens NAME on UNIT unless it is open there already (another file on
    // the unit is closed first, keeping what was written to it).
    bool open(int unit, std::string_view name) {
        // The name is cleared before the new file is opened, so a failed opening leaves the slot
        // empty and close_all does not close a unit that holds nothing.
        std::string& current = slot(unit);
        if (current == name) return true;
        if (!current.empty()) unit_close(unit);
        current.clear();
        int err = 0;
        OPNSTA(name, unit, 0, err);
        if (err != 0) return false;
        current = name;
        return true;
    }
    void close_all() {
        // Clearing each name makes a second call harmless, which is needed because PROPRI closes
        // the files explicitly and the destructor runs afterwards.
        for (const int unit : {kElementPrintUnit1, kElementPrintUnit2, kElementPrintUnit3}) {
            if (!slot(unit).empty()) unit_close(unit);
            slot(unit).clear();
        }
    }

private:
    // Relies on the three print units being numbered consecutively from kElementPrintUnit1; any
    // other unit would index outside the three names.
    std::string& slot(int unit) { return names_[static_cast<std::size_t>(unit - kElementPrintUnit1)]; }
    std::string names_[3];
};

// Option 6: the beams of section type VALUE 2 within the height and
// inclination limits of values 4 to 7 (whole numbers); rows only when
// value 3 is 1. False when an element's end points cannot be gathered.
bool section_listing(ConstRealView values, const ElementTables& t, std::int64_t nel, int unit, int lpu) {
    // Reads values 2 to 7 without checking how many there are; the caller must have made sure of
    // seven.
    const std::int64_t type = record_int64(values[2]);
    const std::int64_t list = record_int64(values[3]);
    double limits[4];
    for (int k = 0; k < 4; ++k) limits[k] = static_cast<double>(record_int64(values[4 + k]));
    const std::string_view name = section_name(type, true);
    unit_write_line(unit, "#    CHTYP   Zmin         Zmax      AngMin      AngMax");
    fmt::LineBuilder head;
    head.text("# ").text(name);
    for (const double v : limits) head.f(v, 12, 3);
    head.write(unit);
    unit_write_line(unit, "#  Elem_ID          Typ      GeoID       ZBot         ZTop      Angle");
    std::vector<double> x;
    for (std::int64_t e = 1; e <= nel; ++e) {
        std::int64_t g = 0;
        if (section_type(e, t.melgeo, t.mgetyp, g) != type) continue;
        std::int64_t first = 0;
        const std::int64_t n = node_count(e, t.mpmnpc, first);
        // The buffer is shared by all elements, so it is resized and zeroed for each one; at least
        // one point is kept even for an element without nodes.
        x.assign(static_cast<std::size_t>(3 * std::max<std::int64_t>(n, 1)), 0.0);
        int status = 0;
        COOELM(e, RealView(std::span<double>(x)),
               {.mnpc = t.mnpc, .mpmnpc = t.mpmnpc, .melecc = t.melecc, .tcoord = t.tcoord, .ecc = t.ecc}, 9, n, lpu,
               status);
        if (status != 0) return false;
        // Tested only after the coordinates were gathered, so an element of this type that cannot
        // be gathered fails the request even when no rows are wanted or it has not two nodes.
        if (list != 1 || n != 2) continue;
        const double length = DIST3D(RealView(std::span<double>(x)), RealView(std::span<double>(x)).from(4));
        // Written as a negated comparison so that a NaN length is skipped along with a zero one;
        // the division below needs a length above zero.
        if (!(length >= static_cast<double>(1.0E-12f))) continue;
        // The buffer is indexed from 0 here, so words 2 and 5 are the z coordinates of the first
        // and second end.
        const double zbot = std::min(x[2], x[5]);
        const double ztop = std::max(x[2], x[5]);
        // The height difference over the length is the sine of the inclination, never negative
        // because ZTOP is the larger. Ends at z = 0 and z = 3 with length 6 give 0.5, and
        // asin(0.5) * 57.296 is 30 degrees. Rounding could push the ratio of a vertical beam just
        // above 1, where asin has no value, hence the cap.
        const float ratio = static_cast<float>((ztop - zbot) / length);
        const float angle = std::asin(std::min(ratio, 1.0f)) * 57.296f;
        // The angle is rounded before it is compared, so a beam at 29.6 degrees counts as 30 and
        // passes a lower limit of 30.
        const auto degrees = static_cast<std::int64_t>(std::lround(angle));
        // The limits themselves are included, and the whole beam must lie between the heights: one
        // that only reaches into the range is left out.
        if (zbot < limits[0] || ztop > limits[1] || degrees < limits[2] || degrees > limits[3]) continue;
        fmt::LineBuilder()
            .i(id_of(t.melex, e), 10)
            .text("    !     ")
            .text(name)
            .i(id_of(t.mexgeo, g), 10)
            .f(zbot, 12, 3)
            .f(ztop, 12, 3)
            .i(degrees, 9)
            .write(unit);
    }
    return true;
}

}  // namespace

// Prints the elements whose mark is 0 in one layout per call: 1 gives each element with its nodes,
// 2 the element ids alone, anything else a numbered point at the mean of the element's nodes.
// Layouts 1 and 2 also print words 2 to 4 and 5 to 7 of REMOVE as two points in their heading. The
// unit must already be open, and MARKS must hold at least NEL words.
void PRIELM(ConstRealView remove, const ElementTables& t, std::int64_t nel, ConstIntArray mnpex, ConstIntArray marks,
            int layout, int unit) {
    const ConstIntArray mnpc = t.mnpc;
    const ConstIntArray mpmnpc = t.mpmnpc;
    const ConstIntArray melex = t.melex;
    const ConstRealView tcoord = t.tcoord;
    const auto point = [&](std::string_view caption, std::int64_t w) {
        fmt::LineBuilder().text(caption).f(remove[w], 12, 3).f(remove[w + 1], 12, 3).f(remove[w + 2], 12, 3).write(unit);
    };
    // The marks work by exclusion: 0 keeps an element in the print, any other value leaves it out.
    const auto selected = [&](std::int64_t e) { return iw_at(marks, e) == 0; };
    if (layout == 1) {
        const std::string blank(38, ' ');
        unit_write_line(unit, blank);
        unit_write_line(unit, "Print of elements within following vol");
        unit_write_line(unit, blank);
        point("Point 1, x-y-z  :", 2);
        point("Point 2, x-y-z  :", 5);
        unit_write_line(unit, blank);
        for (std::int64_t e = 1; e <= nel; ++e) {
            if (!selected(e)) continue;
            std::int64_t first = 0;
            const std::int64_t n = node_count(e, mpmnpc, first);
            fmt::LineBuilder lb;
            lb.text("  Element:").i(id_of(melex, e), 10).text("  Nodes  :");
            for (std::int64_t k = 0; k < n; ++k) {
                // Five nodes a line; the rest on lines of their own under them.
                if (k > 0 && k % 5 == 0) {
                    lb.write(unit);
                    lb = fmt::LineBuilder();
                    // The 30 blanks equal the first line's lead, 10 for the first caption, 10 for
                    // the id and 10 for the second caption, so continued nodes stand under the
                    // first five.
                    lb.x(30);
                }
                lb.i(id_of(mnpex, iw_at(mnpc, first + k)), 10);
            }
            lb.write(unit);
        }
    } else if (layout == 2) {
        const std::string hash = "#" + std::string(40, ' ');
        unit_write_line(unit, hash);
        unit_write_line(unit, "# Print of elements within following vol:");
        unit_write_line(unit, hash);
        point("# Point 1, x-y-z  :", 2);
        point("# Point 2, x-y-z  :", 5);
        unit_write_line(unit, hash);
        std::vector<Word> ids;
        for (std::int64_t e = 1; e <= nel; ++e)
            if (selected(e)) ids.push_back(id_of(melex, e));
        // id_lines writes nothing for an empty list, so this keeps one line below the heading when
        // no element is selected.
        if (ids.empty()) unit_write_line(unit, "");
        id_lines(ids, 10, 6, 10, unit);
    } else {
        // Counts the printed elements only, so the point numbers run without gaps whatever was
        // left out.
        std::int64_t k = 0;
        for (std::int64_t e = 1; e <= nel; ++e) {
            if (!selected(e)) continue;
            std::int64_t first = 0;
            const std::int64_t n = node_count(e, mpmnpc, first);
            double c[3] = {0.0, 0.0, 0.0};
            for (std::int64_t j = 0; j < n; ++j) {
                const std::int64_t node = iw_at(mnpc, first + j);
                if (node < 1 || 3 * node > tcoord.size()) continue;
                // The coordinates of node N are words 3(N - 1) + 1 to 3N, which is 10 to 12 for
                // node 4.
                for (int i = 0; i < 3; ++i) c[i] += tcoord[3 * (node - 1) + i + 1];
            }
            // An element without nodes skips the division by zero and is printed with its point at
            // the origin.
            if (n > 0)
                for (double& v : c) v /= static_cast<double>(n);
            fmt::LineBuilder lb;
            lb.text("FKPT").i(++k, 4, 4).i(id_of(melex, e), 10);
            for (const double v : c) lb.f(v, 10, 3);
            lb.write(unit);
        }
    }
}

// Works in two passes over the elements whose mark is 0. The first writes a row of length, section
// and material values for each two-node element; the second groups the ids by section type and
// does not look at the number of nodes, so it can name elements that have no row. WORK is
// overwritten and needs room for NEL ids. A failure lowers no file: rows already written stay, and
// the caller closes the unit.
void print_section_table(ConstIntArray marks, IntArray work, const ElementTables& t, std::int64_t nel, int unit,
                         int lpu, int& ierr) {
    unit_write_line(unit,
                    "#  Elem_ID      Length     GeoID      Typ      D / H     T / W    E-mod       Yield       Dens"
                    "         ... Extra .... ");
    double x[6];
    for (std::int64_t e = 1; e <= nel; ++e) {
        std::int64_t first = 0;
        if (iw_at(marks, e) != 0 || node_count(e, t.mpmnpc, first) != 2) continue;
        int status = 0;
        COOELM(e, RealView(std::span<double>(x)),
               {.mnpc = t.mnpc, .mpmnpc = t.mpmnpc, .melecc = t.melecc, .tcoord = t.tcoord, .ecc = t.ecc}, 9, 2, lpu,
               status);
        if (status != 0) return fail_message(lpu, "PriElm_07", ierr);
        const double length = DIST3D(RealView(std::span<double>(x)), RealView(std::span<double>(x)).from(4));
        std::int64_t g = 0;
        const std::int64_t type = section_type(e, t.melgeo, t.mgetyp, g);
        // Reads from the row of this element's geometry; without a geometry G is 0 and each word
        // comes back as 0, so the row is still printed.
        const auto w = [&](std::int64_t k) { return word(t.tcrgeo, t.mxgepr, g, k); };
        double dh = 0.0, tw = 0.0;
        std::vector<double> extra;
        // Picks which geometry words fill the two fixed columns and the extra ones. An L-section
        // adds words 1 and 2 for its second column; I-profiles and boxes get three extra columns,
        // L-sections two, pipes none. A type without a case keeps zeros in both columns.
        switch (type) {
            case geo::kPipe: dh = w(2), tw = w(3); break;
            case geo::kIProfile: dh = w(1), tw = w(3), extra = {w(2), w(4), w(6)}; break;
            case geo::kBox: dh = w(1), tw = w(5), extra = {w(2), w(4), w(3)}; break;
            case geo::kLSection: dh = w(5), tw = w(1) + w(2), extra = {w(7), w(6)}; break;
            default: break;
        }
        const std::int64_t mat = id_of(t.melmat, e);
        fmt::LineBuilder lb;
        lb.i(id_of(t.melex, e), 10)
            .f(length, 12, 3)
            .i(id_of(t.mexgeo, g), 10)
            .x(6)
            .text(section_name(type, false))
            .f(dh, 10, 3)
            .f(tw, 10, 3)
            .p(1);
        for (const std::int64_t k : {1, 3, 4}) lb.e(word(t.tmapa, t.mxmapr, mat, k), 12, 3);
        // The scale factor set for the exponent fields stays in force until it is reset, and on an
        // F field it multiplies the printed value by ten: an extra value of 0.5 would appear as
        // 5.000.
        lb.p(0);
        for (const double v : extra) lb.f(v, 10, 3);
        // A number too wide for its field stops the table before this row is written, and the
        // message names the element.
        if (!lb.ok()) {
            fail_message(lpu, "PriElm_07", ierr);
            detail_line(lpu, "   Number beyond its field, element  : ", id_of(t.melex, e));
            return;
        }
        lb.write(unit);
    }
    // Indexed by section type minus 1, so the order of the titles is tied to the type numbers 1 to
    // 5 that the loop below runs through.
    static constexpr std::string_view kTitles[] = {
        " List of all Pipes within selection: ", " List of all I/H   within selection: ",
        " List of all BOX    within selection: ", " List of all GenBeams   within selection: ",
        " List of all L-Sections within selection: "};
    for (std::int64_t type = 1; type <= 5; ++type) {
        // WORK is filled from its start again for each type; COUNT cannot pass NEL because an
        // element adds at most one id.
        std::int64_t count = 0;
        for (std::int64_t e = 1; e <= nel; ++e) {
            std::int64_t g = 0;
            if (iw_at(marks, e) == 0 && section_type(e, t.melgeo, t.mgetyp, g) == type) iw_at(work, ++count) = id_of(t.melex, e);
        }
        if (count == 0) continue;
        unit_write_line(unit, "");
        unit_write_line(unit, kTitles[type - 1]);
        id_lines(std::vector<Word>(work.begin(), work.begin() + count), 0, 5, 10, unit);
    }
}

// Finds one element for each node in two passes: first an element that holds the node at end E0,
// then, for the nodes left over, one that holds it at the other end and is not listed yet. Both
// lists are written twice, in two record forms. The signs in NODES are changed on the way, so the
// caller must pass a copy; the unit is closed here, also when there are no nodes.
void print_member_end_lists(std::int64_t e0, IntArray nodes, std::int64_t n, ConstIntArray melex, ConstIntArray mnpc,
                            ConstIntArray mpmnpc, const NodeElementIndex& index, int unit) {
    if (n <= 0) {
        unit_close(unit);
        return;
    }
    const std::int64_t e1 = e0 == 2 ? 1 : 2;
    std::vector<Word> list_a, list_b;
    std::unordered_set<Word> listed;
    std::vector<Word> at;
    // The first element at NODE that holds it at END and passes TAKE.
    const auto first_at = [&](Word node, std::int64_t end, auto take) -> Word {
        std::int64_t found = 0;
        NODELS(node, index, found, at);
        for (const Word e : at)
            if (IPOSRW(e, node, mnpc, mpmnpc) == end && take(e)) return e;
        return 0;
    };
    for (std::int64_t k = 1; k <= n; ++k) {
        // Taken by reference because the sign of the entry in NODES serves as the mark for a node
        // already served.
        Word& node = iw_at(nodes, k);
        const Word e = first_at(node, e0, [](Word) { return true; });
        if (e == 0) continue;
        list_a.push_back(e);
        listed.insert(e);
        // Only nodes that are still positive are looked at in the second pass. A node without a
        // match at E0 keeps its sign.
        node = -node;
    }
    if (static_cast<std::int64_t>(list_a.size()) < n) {
        for (std::int64_t k = 1; k <= n; ++k) {
            const Word node = iw_at(nodes, k);
            if (node <= 0) continue;
            // Elements of the first list are barred here. Say E0 is 1 and a beam runs from node 5
            // to node 8: node 5 takes it in the first pass, so node 8, if no element starts there,
            // needs another element ending at it or stays without one.
            const Word e = first_at(node, e1, [&](Word x) { return !listed.contains(x); });
            if (e == 0) continue;
            list_b.push_back(e);
            listed.insert(e);
        }
    }
    const auto ids = [&](const std::vector<Word>& list) {
        std::vector<Word> out;
        for (const Word e : list) out.push_back(id_of(melex, e));
        return out;
    };
    // Keeps each list with the end its elements were matched at, so that both record forms below
    // print the right end number.
    const std::pair<const std::vector<Word>*, std::int64_t> lists[] = {{&list_a, e0}, {&list_b, e1}};
    for (const auto& [list, end] : lists) {
        if (list->empty()) continue;
        unit_write_line(unit, "'");
        unit_write_line(unit, "'             Type        End  DofCod       Elem .... ");
        fmt::LineBuilder().text(" Dynres_E  MultForce").i(end, 8).i(kDofCode, 8).write(unit);
        id_lines(ids(*list), 35, 5, 9, unit);
    }
    for (const auto& [list, end] : lists) {
        if (list->empty()) continue;
        unit_write_line(unit, "'");
        unit_write_line(unit, "'                  End    DofCod      Elem .....  ");
        fmt::LineBuilder().text(" SingleBeam").i(end, 10).i(kDofCode, 10).write(unit);
        id_lines(ids(*list), 30, 5, 9, unit);
    }
    unit_write_line(unit, "'");
    unit_write_line(unit, "'");
    unit_close(unit);
}

namespace {

// Where the node set of external number SET lies in MNSET: its first
// position FROM and its node COUNT.
enum class NodeSetFound { Found, Unknown, ModelFailed };
NodeSetFound find_node_set(const ModelReader& m, std::int64_t nnset, std::int64_t set, std::int64_t& from,
                           std::int64_t& count) {
    // The arrays are asked for only when the model has node sets; otherwise both stay empty and
    // the search ends as Unknown, not as a model failure.
    const ConstIntArray mexnset = nnset > 0 ? m.array(arr::MEXNSET) : IntArray();
    const ConstIntArray mpmnset = nnset > 0 ? m.array(arr::MPMNSET) : IntArray();
    if (!m.ok()) return NodeSetFound::ModelFailed;
    // The range is tested before the cast: a number too large for a Word would change its value
    // when narrowed and could match a set nobody asked for.
    const std::int64_t s = set >= std::numeric_limits<Word>::min() && set <= std::numeric_limits<Word>::max()
                               ? LOCINT(static_cast<Word>(set), mexnset, std::min(nnset, std::ssize(mexnset)))
                               : 0;
    if (s == 0 || s + 1 > std::ssize(mpmnset)) return NodeSetFound::Unknown;
    from = iw_at(mpmnset, s);
    count = std::max<std::int64_t>(iw_at(mpmnset, s + 1) - from, 0);
    return NodeSetFound::Found;
}

}  // namespace

// Takes the records in store order. Options 7 and 8 end the loop after the first record that asks
// for them, while the others go on to the next record. Any error closes the files, reports the
// routine and leaves the later records undone; what was printed before it stays on the files.
void PROPRI(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t nnset = std::max<std::int64_t>(m.count(prm::nNSet), 0);
    ElementTables t;
    t.mxgepr = std::max<std::int64_t>(m.count(prm::MXGEPR), 0);
    t.mxmapr = std::max<std::int64_t>(m.count(prm::MXMAPR), 0);
    // Room for the largest record: a list of NEL + 100 values behind its
    // kind and count.
    const std::int64_t room = nel + 101;
    PrintFiles files;
    // Also called before a file has been opened, where closing does nothing.
    const auto failed = [&] {
        files.close_all();
        fail_old_spaced(lpu, kRoutine, ierr);
    };
    const auto input_error = [&](std::string_view caption, std::int64_t value) {
        failed();
        tell_lines({"", "", "   Error during processing of *PRINTELM* input ", detail_text(caption, value)}, lpu);
    };
    Scratch scratch(m);
    RealView remove = scratch.book(arr::REMOVE, room);
    // Two arrays in one: the first NEL words are the marks, the second NEL words the work space of
    // print_section_table. The minimum of 1 avoids an empty booking for a model without elements.
    IntArray marks = scratch.book(arr::MSKPEL, std::max<std::int64_t>(2 * nel, 1));
    m.clear(arr::REMOVE);
    m.clear(arr::MSKPEL);
    int id = 0;
    int istat = 0;
    GTIDEN(RecordId("PRINTELM").name(), id, 0, istat);
    if (!m.ok() || istat != 0 || id <= 0) return failed();
    // Gathers the views in one place so that they can be taken afresh after MSCRA is booked,
    // instead of going on with views from before that booking.
    const auto read_tables = [&] {
        remove = m.writable(arr::REMOVE);
        marks = m.writable(arr::MSKPEL);
        t.melex = m.array(arr::MELEX);
        t.melgeo = m.array(arr::MELGEO);
        t.mexgeo = m.array(arr::MEXGEO);
        t.mgetyp = m.array(arr::MGETYP);
        t.melmat = m.array(arr::MELMAT);
        t.mnpc = m.array(arr::MNPC);
        t.mpmnpc = m.array(arr::MPMNPC);
        t.melecc = m.array(arr::MELECC);
        t.tcrgeo = m.array(arr::TCRGEO);
        t.tmapa = m.array(arr::TMAPA);
        t.tcoord = m.array(arr::TCOORD);
        t.ecc = m.array(arr::ECC);
        // MPMNPC needs NEL + 1 words because the end of the last element is read from the pointer
        // behind it.
        return m.ok() && std::ssize(t.mpmnpc) >= nel + 1 && std::ssize(t.melex) >= nel;
    };
    if (!read_tables()) return failed();
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    if (!m.ok()) return failed();
    std::optional<IdPositionIndex> element_ids;  // built at the first list of external ids

    std::int64_t used = 0;  // words of REMOVE the previous record set
    for (std::int64_t p = 0;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const std::int64_t n = record_count(recs, p);
        // This limit is what keeps PUT inside REMOVE: option 3 stores a kind, a count and N - 1
        // numbers, N + 1 words, hence at most NEL + 101.
        if (n > nel + 100) return input_error("   Too many parameters given      : ", n);
        const ConstRealView v = recs.from(p + 2);  // v[k] is value k
        const std::int64_t c = n >= 1 ? record_int64(v[1]) : 0;
        // Zero also stands for a record without values, and -8 is refused because option 8 has no
        // inverse form.
        if (c == 0 || c == -8 || std::abs(c) > 8) {
            failed();
            tell_refused("PRINTELM", StoredRecord(recs, p),
                         {"Option " + std::to_string(c) +
                          " is none: 1, 2, 4, 5 regions (-1, -2, -4, -5, -6 outside them), 3 and -3 element "
                          "numbers, 6 beams of a section type, 7 and -7 a section table, 8 member ends at a node set"},
                         lpu);
            return;
        }

        // The region record of this request.
        for (std::int64_t k = 1; k <= used; ++k) remove.set(k, 0.0);
        // The words of the previous record have to be zeroed before this restart: if it set seven
        // words and the new one sets two, words 3 to 7 would otherwise still describe the old
        // region.
        used = 0;
        const auto put = [&](double x) { remove.set(++used, x); };
        // The count is inserted behind the kind, which the record itself does not carry: 3, 11, 12
        // becomes 3, 2, 11, 12.
        if (std::abs(c) == 3) {
            put(static_cast<double>(c));
            put(static_cast<double>(n - 1));
            for (std::int64_t k = 2; k <= n; ++k) put(v[k]);
        } else if (std::abs(c) == 7) {
            const std::int64_t kind = n >= 2 ? record_int64(v[2]) : 0;
            if (std::abs(kind) == 3) {
                // Here the element numbers are turned into positions, since the list is given in
                // external ids. If id 105 is the fourth element, 7, 3, 105 becomes 3, 1, 4. The
                // index is built once and serves later records too.
                if (!element_ids) element_ids.emplace(t.melex, nel);
                put(static_cast<double>(kind));
                put(static_cast<double>(std::max<std::int64_t>(n - 2, 0)));
                for (std::int64_t k = 3; k <= n; ++k) {
                    const std::int64_t ext = record_int64(v[k]);
                    const std::int64_t e =
                        ext >= 1 && ext <= std::numeric_limits<Word>::max() ? element_ids->find(static_cast<Word>(ext)) : 0;
                    if (e == 0) return input_error("   Illegal Element number specified: ", ext);
                    put(static_cast<double>(e));
                }
            } else {
                // The leading option number is dropped so that the region starts with its own
                // kind, as it does for a record given without option 7.
                for (std::int64_t k = 2; k <= n; ++k) put(v[k]);
            }
        } else if (c != 8) {
            for (std::int64_t k = 1; k <= n; ++k) put(v[k]);
        }

        if (c == 8) {
            // Value 2 is the element end and value 4 the node set; value 3 is not read here but
            // still has to be present.
            if (n < 4) return input_error("   Too few parameters given      : ", n);
            const std::int64_t e0 = record_int64(v[2]);
            const std::int64_t set = record_int64(v[4]);
            std::int64_t from = 0, count = 0;
            const NodeSetFound found = find_node_set(m, nnset, set, from, count);
            if (found == NodeSetFound::ModelFailed) return failed();
            if (found == NodeSetFound::Unknown) return input_error("   Illegal Node Set                : ", set);
            // The nodes are copied to scratch because print_member_end_lists flips their signs,
            // which must not reach the model's node sets.
            scratch.book(arr::MSCRA, std::max<std::int64_t>(count, 1));
            const IntArray mscra = m.writable(arr::MSCRA);
            const ConstIntArray mnset = m.array(arr::MNSET);
            if (!read_tables() || from < 1 || from - 1 + count > std::ssize(mnset)) return failed();
            std::copy_n(mnset.begin() + (from - 1), count, mscra.begin());
            if (!files.open(kElementPrintUnit1, "Element_Print8")) return failed();
            const NodeElementIndex index(t.mnpc, t.mpmnpc, nel, nnp);
            print_member_end_lists(e0, mscra, count, t.melex, t.mnpc, t.mpmnpc, index, kElementPrintUnit1);
            files.close_all();
            scratch.release(arr::MSCRA);
            if (!m.ok()) return failed();
            break;
        }

        // Option 7 shares unit 1 with Element_Print1, so opening its file closes that one if an
        // earlier record left it open. For the other options a file already open is kept and the
        // new output follows the old.
        if (c == 7) {
            if (!files.open(kElementPrintUnit1, "Element_Print7")) return failed();
        } else if (!files.open(kElementPrintUnit1, "Element_Print1") ||
                   !files.open(kElementPrintUnit2, "Element_Print2") ||
                   !files.open(kElementPrintUnit3, "Element_Print3")) {
            return failed();
        }
        if (c == 6) {
            if (n < 7) return input_error("   Too few parameters given      : ", n);
            if (!section_listing(v, t, nel, kElementPrintUnit1, lpu)) return failed();
            // Option 6 selects its elements itself, so neither EXTREL nor the marks are involved.
            continue;
        }
        EXTREL(remove, {nel, t.mnpc, t.mpmnpc, t.melecc, t.tcoord, t.ecc}, marks, lpu, st);
        if (st != 0) return failed();
        if (c == 7) {
            print_section_table(marks, marks.subspan(static_cast<std::size_t>(nel)), t, nel, kElementPrintUnit1, lpu,
                                st);
            // The table reports into ST, not IERR, so that IERR is changed in one place, by
            // FAILED.
            if (st != 0) return failed();
            break;
        }
        // Position in this list ties layout 1, 2 and 3 to the three files; the same selection is
        // written to all of them.
        const int units[] = {kElementPrintUnit1, kElementPrintUnit2, kElementPrintUnit3};
        for (int layout = 1; layout <= 3; ++layout)
            PRIELM(remove, t, nel, mnpex, marks, layout, units[layout - 1]);
    }
    files.close_all();
    scratch.release(arr::MSKPEL);
    scratch.release(arr::REMOVE);
    // Catches a failure while the scratch arrays are released; the print files are complete and
    // closed by then.
    if (!m.ok()) fail_old_spaced(lpu, kRoutine, ierr);
}

}  // namespace korvane
