#include "modelin/sesam_nodes_elements.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "modelin/sesam_finders.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

// The unset coordinate and the test for a coordinate already given (both
// single-precision values).
constexpr double kUnset = static_cast<double>(9.99e20F);
constexpr double kGiven = static_cast<double>(0.99F) * kUnset;

// A reference number of a record kept in 32 bits: a value beyond the range
// is clamped, so that it is never found among the external numbers.
Word reference(const StoredRecord& r, std::int64_t k) {
    const std::int64_t v = r.i64(k);
    return static_cast<Word>(std::clamp<std::int64_t>(v, std::numeric_limits<Word>::min(),
                                                      std::numeric_limits<Word>::max()));
}

// The line that names the largest id the written files hold, after the
// lines of an id beyond it.
void largest_id_line(int lpu) {
    refusal_detail(lpu, "   Largest id the written files hold: ", ids::kLargestId);
}

// ---- PRONOD ----

void node_head(int lpu, std::string_view name) {
    std::string line = "   Error during read of \"";
    line += name;
    line += "\" input ";
    refusal_blank(lpu);
    refusal_blank(lpu);
    refusal_text(lpu, line);
}

void missing_lines(int lpu, std::string_view name8) {
    std::string line = "   Line(s) \"";
    line += name8;
    line += "\"  missing";
    refusal_blank(lpu);
    refusal_blank(lpu);
    refusal_text(lpu, line);
}

// ---- PROELM ----

void leaving_lines(int lpu) {
    text_line(lpu, "       Leaving PROELM");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
}

// ELEMENT: the element's own record, named with its line when known (0:
// none found).
void gelref_missing(int lpu, std::int64_t kel, RealView recs, std::int64_t element, const RecordLines* lines,
                    int& ierr) {
    fail(lpu, "PROELM", ierr);
    refusal_text(lpu, "       GELREF1 packet missing     ");
    refusal_detail(lpu, "       Expected element number (internal) :", kel);
    if (element != 0) refusal_record_line(lpu, StoredRecord(recs, element), lines);
    leaving_lines(lpu);
}

void too_few(int lpu, std::string_view name, std::int64_t n) {
    refusal_head(lpu, name);
    refusal_detail(lpu, "   Too few parameters given      : ", n);
}

}  // namespace

void PRONOD(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp,
            IntArray mnpex, RealView tcoord, int lpu, int& ierr, const RecordLines* lines) {
    nnp = std::max<std::int64_t>(nnp, 0);
    require_elements("PRONOD", nnp, static_cast<std::int64_t>(mnpex.size()));
    require_elements("PRONOD", count_product("PRONOD", nnp, 3), tcoord.size());
    RFILL(tcoord, 3, nnp, kUnset);
    IFILL(mnpex, nnp, 1, 0);

    // The failure lines of record R of NAME: the head, the lines of the
    // fault, the record with its line.
    const auto refused = [&](const StoredRecord& r, std::string_view name, auto&& detail) {
        fail_set(lpu, "PRONOD", ierr);
        node_head(lpu, name);
        detail();
        refusal_record(lpu, r, lines);
    };
    // A GNODE record: its external and internal numbers. False after a
    // failure.
    const auto node = [&](const StoredRecord& r) {
        const std::int64_t external = r.i64(1);
        const std::int64_t internal = r.i64(2);
        if (r.n() < 2) {
            refused(r, "GNODE", [&] { refusal_detail(lpu, "   Too few parameters given      : ", r.n()); });
            return false;
        }
        // Ids are never rounded: 102.5 names no node.
        if (!record_whole(r.v(2)) || internal < 1 || internal > nnp) {
            refused(r, "GNODE", [&] {
                refusal_text(lpu, "   Incorrect internal node number: " + record_value_text(r.v(2)));
                refusal_text(lpu, "   for node with external number : " + record_value_text(r.v(1)));
            });
            return false;
        }
        if (!record_whole(r.v(1)) || external < 1 || external > ids::kLargestId) {
            refused(r, "GNODE", [&] {
                refusal_text(lpu, "   Incorrect external node number: " + record_value_text(r.v(1)));
                refusal_text(lpu, "   for node with internal number : " + record_value_text(r.v(2)));
                if (record_whole(r.v(1)) && external > ids::kLargestId) largest_id_line(lpu);
            });
            return false;
        }
        if (iw_at(mnpex, internal) != 0) {
            refused(r, "GNODE", [&] {
                refusal_detail(lpu, "   Internal node number defined twice    : ", internal);
                refusal_detail(lpu, "   External number, (second time occur.) : ", external);
            });
            return false;
        }
        iw_at(mnpex, internal) = static_cast<Word>(external);
        return true;
    };
    // A GCOORD record: the coordinates of a node. False after a failure.
    const auto coordinates = [&](const StoredRecord& r) {
        const std::int64_t internal = r.i64(1);
        if (r.n() < 4) {
            refused(r, "GCOORD", [&] { refusal_detail(lpu, "   Too few parameters given      : ", r.n()); });
            return false;
        }
        if (internal < 1 || internal > nnp) {
            refused(r, "GCOORD", [&] { refusal_detail(lpu, "   Incorrect internal node number: ", internal); });
            return false;
        }
        const std::int64_t at = 3 * (internal - 1);
        if (tcoord[at + 1] < kGiven || tcoord[at + 2] < kGiven || tcoord[at + 3] < kGiven) {
            refused(r, "GCOORD", [&] {
                refusal_detail(lpu, "   Doubly defined coordinate for node : ", iw_at(mnpex, internal));
                refusal_detail(lpu, "   Internal node number               : ", internal);
            });
            return false;
        }
        for (int c = 1; c <= 3; ++c) tcoord.set(at + c, r.v(c + 1));
        return true;
    };

    constexpr int gnode = RecordId("GNODE").id();
    constexpr int gcoord = RecordId("GCOORD").id();
    std::int64_t p = 0;
    for (std::int64_t k = 1; k <= nnp; ++k) {
        NXTREC(gnode, mfirst, mlast, recs, p);
        if (p == 0) {
            fail_set(lpu, "PRONOD", ierr);
            missing_lines(lpu, "GNODE   ");
            return;
        }
        if (!node(StoredRecord(recs, p))) return;
    }
    if (nnp <= 0) return;
    p = 0;
    for (std::int64_t k = 1; k <= nnp; ++k) {
        NXTREC(gcoord, mfirst, mlast, recs, p);
        if (p == 0) {
            fail_set(lpu, "PRONOD", ierr);
            missing_lines(lpu, "GCOORD  ");
            // The GNODE record of the first node left without coordinates.
            walk_records(gnode, mfirst, mlast, recs, [&](const StoredRecord& r) {
                const std::int64_t internal = r.i64(2);
                if (internal < 1 || internal > nnp || tcoord[3 * (internal - 1) + 1] < kGiven) return true;
                refusal_record_line(lpu, r, lines);
                return false;
            });
            return;
        }
        if (!coordinates(StoredRecord(recs, p))) return;
    }
}

std::int64_t sesam_element_nodes(std::int64_t itype, std::int64_t n) {
    if (itype == elt::kSuperelement) return std::max<std::int64_t>(n - 4, 0);
    const TypeFacts& f = type_facts(itype);
    return f.sesam_read ? f.nodes : 0;
}

void tell_three_node_beams(std::int64_t count, int lpu) {
    if (count > 0)
        tell_warning("Three-node beams (type 23) read as beams on their end nodes:" + fmt::int_field(count, 10), lpu);
}

std::int64_t sesam_reference_entries(std::int64_t itype, std::int64_t n) {
    return itype == elt::kThreeNodeBeam ? 3 : sesam_element_nodes(itype, n);
}

namespace {

// What the two passes of PROELM share: the record store, the element
// arrays and what the second pass finds.
struct ElementRecords {
    ConstIntArray mfirst, mlast;
    RealView recs;
    IntArray meltyp, melmat, melgeo, melloc, melex, mnpc, mpmnpc, melecc, nboun, nlist;
    std::int64_t nel = 0, nnp = 0, room = 0;
    int lpu = 0;
    int& ierr;
    const RecordLines* lines = nullptr;          // where the records stand, for a refusal
    std::vector<char> referenced{};             // the elements a GELREF1 record gave
    std::vector<std::int64_t> spring_beams{};  // type-40 elements without a geometry
    std::int64_t three_node_beams = 0;          // type-23 elements, read on their end nodes

    bool elements();
    bool element(const StoredRecord& r, std::int64_t kel);
    bool references(const StoredRecord& r);
};

// First pass: the elements (GELMNT1) by internal number. False after a
// failure.
bool ElementRecords::elements() {
    // First pass: the elements by internal number.
    const SesamFinder finder(RecordId("GELMNT1").id(), 2, mfirst, mlast, recs);
    iw_at(mpmnpc, 1) = 1;
    std::int64_t p = 0;
    for (std::int64_t kel = 1; kel <= nel; ++kel) {
        p = finder.next(kel, p);
        if (p == 0) {
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(), fmt::Slash(),
                fmt::Lit(" * ERROR   in routine PROELM -  \"GELMNT1 \" missing"), fmt::Slash(),
                fmt::Lit("   Expected element number (internal) :"), fmt::I(10)};
            refusal_lines(lpu, fmt::Record(kLines).item(kel).lines());
            // The element record that stands where element KEL should: its
            // internal number breaks the run 1, 2, 3, ...
            std::int64_t k = 0;
            walk_records("GELMNT1", mfirst, mlast, recs, [&](const StoredRecord& r) {
                if (++k < kel) return true;
                refusal_record_line(lpu, r, lines);
                return false;
            });
            --ierr;
            return false;
        }
        const StoredRecord r(recs, p);
        if (!element(r, kel)) {
            refusal_record(lpu, r, lines);
            return false;
        }
    }
    return true;
}

// The element of internal number KEL from its GELMNT1 record R. False after
// a failure.
bool ElementRecords::element(const StoredRecord& r, std::int64_t kel) {
    const std::int64_t itype = r.i64(3);
    const std::int64_t count = sesam_element_nodes(itype, r.n());
    if (count == 0) {
        refuse_element_type(lpu, "PROELM", kel, itype);
        --ierr;
        return false;
    }
    const std::int64_t values = itype == elt::kThreeNodeBeam ? 3 : count;
    if (r.n() < 4 + values) {
        fail(lpu, "PROELM", ierr);
        too_few(lpu, "GELMNT1", r.n());
        return false;
    }
    const std::int64_t external = r.i64(1);
    if (!record_whole(r.v(1)) || external < 1 || external > ids::kLargestId) {
        // The id as given: 102.5 is no id (never rounded to 103).
        fail(lpu, "PROELM", ierr);
        static constexpr fmt::Field kLines[] = {
            fmt::Slash(), fmt::Slash(), fmt::Lit("   Illegal external element number"),
            fmt::Slash(), fmt::Lit("   Element number              : "), fmt::A(),
            fmt::Slash(), fmt::Lit("   Element number (internal)   : "), fmt::I(10)};
        refusal_lines(lpu, fmt::Record(kLines).item(record_value_text(r.v(1))).item(kel).lines());
        if (record_whole(r.v(1)) && external > ids::kLargestId) largest_id_line(lpu);
        return false;
    }
    const std::int64_t first = iw_at(mpmnpc, kel);
    if (first - 1 + count > room || first - 1 + count > std::numeric_limits<Word>::max()) {
        fail(lpu, "PROELM", ierr);
        refusal_text(lpu, "   No room for the element nodes");
        refusal_detail(lpu, "   Element number (internal)   : ", kel);
        refusal_detail(lpu, "   Room for element nodes      : ", static_cast<std::int64_t>(room));
        return false;
    }
    iw_at(mpmnpc, kel + 1) = static_cast<Word>(first + count);
    iw_at(melex, kel) = static_cast<Word>(external);
    iw_at(meltyp, kel) = static_cast<Word>(itype == elt::kThreeNodeBeam ? elt::kBeam : itype);
    if (itype == elt::kThreeNodeBeam) ++three_node_beams;
    iw_at(nlist, kel) = static_cast<Word>(sesam_reference_entries(itype, r.n()));
    for (std::int64_t j = 0; j < count; ++j) {
        const std::int64_t at = itype == elt::kThreeNodeBeam ? 5 + 2 * j : 5 + j;
        const std::int64_t node = r.i64(at);
        if (!record_whole(r.v(at)) || node < 1 || node > nnp) {
            fail(lpu, "PROELM", ierr);
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(), fmt::Slash(), fmt::Lit("   Illegal element node number"),
                fmt::Slash(), fmt::Lit("   Element number              : "), fmt::I(10),
                fmt::Slash(), fmt::Lit("   Node number                 : "), fmt::A()};
            refusal_lines(lpu, fmt::Record(kLines).item(external).item(record_value_text(r.v(at))).lines());
            return false;
        }
        iw_at(mnpc, first + j) = static_cast<Word>(node);
    }
    if (itype == elt::kSpringToGround || itype == elt::kGroundSpring48 ||
        itype == elt::kGroundSpring181) {
        const std::int64_t node = iw_at(mnpc, first);
        for (int d = 1; d <= 6; ++d) iw_at(nboun, 6 * (node - 1) + d) = 5;
    }
    return true;
}

// Second pass: the references of one element (a GELREF1 record). False
// after a failure.
bool ElementRecords::references(const StoredRecord& r) {
    const std::int64_t elno = r.i64(1);
    if (r.n() < 12) {
        fail(lpu, "PROELM", ierr);
        too_few(lpu, "GELREF1", r.n());
        return false;
    }
    if (elno < 1 || elno > nel) {
        fail(lpu, "PROELM", ierr);
        refusal_text(lpu, "       Error during read of GELREF1  ");
        refusal_detail(lpu, "       Illegal element number (internal) :", elno);
        leaving_lines(lpu);
        return false;
    }
    const std::int64_t matno = r.i64(2);
    if (matno < 1 || matno > std::numeric_limits<Word>::max()) {
        static constexpr fmt::Field kLines[] = {
            fmt::Slash(), fmt::Slash(),
            fmt::Lit(" * ERROR   in routine PROELM - Incorrect material no."), fmt::I(8),
            fmt::Slash(), fmt::Lit("   Element no. = "), fmt::I(8)};
        refusal_lines(lpu, fmt::Record(kLines).item(matno).item(elno).lines());
        --ierr;
        return false;
    }
    const std::int64_t itype = iw_at(meltyp, elno);
    const std::int64_t first = iw_at(mpmnpc, elno);
    const std::int64_t count = iw_at(mpmnpc, elno + 1) - first;
    // A type of fixed node count has that many (a three-node beam is a beam
    // by now); a superelement has what its record gave.
    const TypeFacts& facts = type_facts(itype);
    const std::int64_t expected = facts.sesam_read && facts.nodes > 0 ? facts.nodes : count;
    if (count != expected) {
        fail(lpu, "PROELM", ierr);
        refusal_text(lpu, "       Element type and NENOD mis-match ");
        refusal_detail(lpu, "       Element type              :", itype);
        refusal_detail(lpu, "       Element number (internal) :", elno);
        leaving_lines(lpu);
        return false;
    }
    const std::int64_t geo = r.i64(9), fix = r.i64(10), ecc = r.i64(11);
    std::int64_t trans = r.i64(12);
    const std::int64_t entries = iw_at(nlist, elno);
    const std::int64_t lists = (geo < 0) + (fix < 0) + (ecc < 0) + (trans < 0);
    if (r.n() < 12 + lists * entries) {
        fail(lpu, "PROELM", ierr);
        too_few(lpu, "GELREF1", r.n());
        return false;
    }
    // The list entry of node j (0-based among the element's nodes): the
    // three-node beam keeps its first and third entries.
    const auto entry = [&](std::int64_t j) { return entries == 3 && count == 2 ? 2 * j : j; };
    std::int64_t at = 13;  // the next list
    if (geo >= 0) {
        iw_at(melgeo, elno) = reference(r, 9);
    } else {
        iw_at(melgeo, elno) = reference(r, at + entries - 1);
        at += entries;
    }
    if (itype == elt::kTwoNodeSpring40) {
        iw_at(meltyp, elno) = elt::kBeam;
        if (geo == 0) spring_beams.push_back(elno);
        trans = 0;
    }
    if (fix < 0) at += entries;
    for (std::int64_t j = 0; j < count; ++j)
        fresh::put(iw_at(melecc, first + j), ecc >= 0 ? reference(r, 11) : reference(r, at + entry(j)));
    if (ecc < 0) at += entries;
    iw_at(melmat, elno) = static_cast<Word>(matno);
    if (trans > 0) {
        iw_at(melloc, elno) = reference(r, 12);
    } else if (trans < 0) {
        // One local-axis number per node: the element takes its first
        // node's.
        const Word axes = reference(r, at + entry(0));
        iw_at(melloc, elno) = axes;
        for (std::int64_t j = 1; j < count; ++j) {
            const Word other = reference(r, at + entry(j));
            if (other == axes) continue;
            static constexpr fmt::Field kLines[] = {
                fmt::Slash(),
                fmt::Lit(" * Warning in routine PROELM - local axes differ between the "
                         "element's nodes"),
                fmt::Slash(), fmt::Lit("   Element number (external)      : "), fmt::I(10),
                fmt::Slash(), fmt::Lit("   Local axes of its first node   : "), fmt::I(10),
                fmt::Slash(), fmt::Lit("   Local axes of another node     : "), fmt::I(10)};
            fmt::Record(kLines).item(iw_at(melex, elno)).item(axes).item(other).write(lpu);
            break;
        }
    } else {
        iw_at(melloc, elno) = 0;
    }
    referenced[static_cast<std::size_t>(elno - 1)] = 1;
    return true;
}

}  // namespace

void PROELM(std::int64_t nel, const RecordStoreView& rs, const ElementArrays& elements, IntArray nboun,
            std::int64_t nnp, IntArray nlist, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    nel = std::max<std::int64_t>(nel, 0);
    ElementRecords e{mfirst, mlast, recs,
                     elements.meltyp, elements.melmat, elements.melgeo, elements.melloc,
                     elements.melex, elements.mnpc, elements.mpmnpc, elements.melecc, nboun, nlist,
                     nel, nnp, 0, lpu, ierr, rs.lines};
    for (ConstIntArray a : {ConstIntArray(e.meltyp), ConstIntArray(e.melmat), ConstIntArray(e.melgeo),
                            ConstIntArray(e.melloc), ConstIntArray(e.melex), ConstIntArray(nlist)})
        require_elements("PROELM", nel, static_cast<std::int64_t>(a.size()));
    require_elements("PROELM", nel + 1, static_cast<std::int64_t>(e.mpmnpc.size()));
    require_elements("PROELM", count_product("PROELM", std::max<std::int64_t>(nnp, 0), 6),
                     static_cast<std::int64_t>(nboun.size()));
    e.room = std::min(e.mnpc.size(), e.melecc.size());

    if (!e.elements()) return;
    tell_three_node_beams(e.three_node_beams, lpu);

    // Second pass: the references of each element, in stored order.
    constexpr int gelref1 = RecordId("GELREF1").id();
    e.referenced.assign(static_cast<std::size_t>(nel), 0);
    std::int64_t p = 0;
    for (std::int64_t k = 1; k <= nel; ++k) {
        NXTREC(gelref1, mfirst, mlast, recs, p);
        if (p == 0) break;
        const StoredRecord r(recs, p);
        if (!e.references(r)) return refusal_record(lpu, r, rs.lines);
    }
    // Every element must have its GELREF1 record.
    for (std::int64_t k = 1; k <= nel; ++k) {
        if (e.referenced[static_cast<std::size_t>(k - 1)] == 0) {
            const SesamFinder finder(RecordId("GELMNT1").id(), 2, mfirst, mlast, recs);
            gelref_missing(lpu, k, recs, finder.at(k, 0), rs.lines, ierr);
            return;
        }
    }
    // A two-node spring without a geometry takes element 1's.
    for (std::int64_t k : e.spring_beams) iw_at(e.melgeo, k) = nel >= 1 ? iw_at(e.melgeo, 1) : 0;
}

void PROTRA(const RecordStoreView& rs, std::int64_t nlc, IntArray mexloc, RealView zloc, RealView rntran,
            std::int64_t ntrans, IntArray mextra, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    nlc = std::max<std::int64_t>(nlc, 0);
    ntrans = std::max<std::int64_t>(ntrans, 0);
    require_elements("PROTRA", nlc, static_cast<std::int64_t>(mexloc.size()));
    require_elements("PROTRA", count_product("PROTRA", nlc, 3), zloc.size());
    require_elements("PROTRA", ntrans, static_cast<std::int64_t>(mextra.size()));
    require_elements("PROTRA", count_product("PROTRA", ntrans, 9), rntran.size());
    IFILL(mexloc, nlc, 1, 0);
    IFILL(mextra, ntrans, 1, 0);
    RFILL(zloc, nlc, 3, 0.0);
    RFILL(rntran, ntrans, 9, 0.0);

    constexpr int gunivec = RecordId("GUNIVEC").id();
    std::unordered_set<std::int64_t> seen;
    std::int64_t p = 0;
    for (std::int64_t slot = 1; slot <= nlc; ++slot) {
        NXTREC(gunivec, mfirst, mlast, recs, p);
        if (p == 0) break;
        const StoredRecord r(recs, p);
        const std::int64_t number = r.i64(1);
        const auto refused = [&](std::string_view text, std::int64_t value) {
            refuse("PROTRA", "GUNIVEC", text, value, lpu, ierr);
            refusal_record(lpu, r, rs.lines);
        };
        if (r.n() < 1) return refused("   Too few parameters given      : ", r.n());
        if (number < 1 || number > std::numeric_limits<Word>::max())
            return refused("   Illegal Unit-Vector ID number : ", number);
        if (!seen.insert(number).second) return refused("   Unit-Vector is doubly defined    : ", number);
        iw_at(mexloc, slot) = static_cast<Word>(number);
        for (int c = 1; c <= 3; ++c) zloc.set(3 * (slot - 1) + c, r.v(c + 1));
    }
    if (ntrans == 0) return;
    constexpr int bntrcos = RecordId("BNTRCOS").id();
    seen.clear();
    p = 0;
    for (std::int64_t slot = 1; slot <= ntrans; ++slot) {
        NXTREC(bntrcos, mfirst, mlast, recs, p);
        if (p == 0) break;
        const StoredRecord r(recs, p);
        const std::int64_t number = r.i64(1);
        const auto refused = [&](std::string_view text, std::int64_t value) {
            refuse("PROTRA", "BNTRCOS", text, value, lpu, ierr);
            refusal_record(lpu, r, rs.lines);
        };
        if (r.n() < 10) return refused("   Too few parameters given      : ", r.n());
        if (number < 1 || number > std::numeric_limits<Word>::max())
            return refused("   Illegal Node-Trans  ID number : ", number);
        if (!seen.insert(number).second) return refused("   Node-Trans  is doubly defined    : ", number);
        iw_at(mextra, slot) = static_cast<Word>(number);
        for (int c = 1; c <= 9; ++c) rntran.set(9 * (slot - 1) + c, r.v(c + 1));
    }
}

}  // namespace korvane
