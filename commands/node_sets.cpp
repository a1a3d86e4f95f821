#include "commands/node_sets.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/input_errors.h"
#include "commands/name_records.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/record_store.h"
#include "records/record_values.h"
#include "workers/element_chains.h"
#include "workers/id_lookup.h"
#include "workers/node_element_index.h"
#include "workers/node_selection.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_NodeSet";
constexpr std::string_view kIdent = "NODESET";
constexpr double kDefaultTol = 1.0e-6;

constexpr std::string_view kTooFew = "   Too few parameters given      : ";
constexpr std::string_view kDoubly = "   Doubly defined ID            : ";
constexpr std::string_view kNoSet = "   Nonexisting    ID            : ";
constexpr std::string_view kListType = "   Illegal List Type            : ";
constexpr std::string_view kNoElem = "   Nonexisiting  Elem ID        : ";
constexpr std::string_view kNoNode = "   Nonexisiting  Node ID number : ";
constexpr std::string_view kBadNode = "   Illegal Node  ID number : ";

// One NODESET record of the store.
struct Record {
    ConstRealView recs;
    std::int64_t p = 0;
    std::int64_t n = 0;
    double v(std::int64_t i) const { return recs[p + 1 + i]; }
    std::int64_t iv(std::int64_t i) const { return record_int64(v(i)); }
    // Value I, or DEFAULT when the record has fewer values.
    double v_or(std::int64_t i, double def) const { return i <= n ? v(i) : def; }
};

// The id look-ups of one decoding, each built when first needed.
class Lookups {
public:
    Lookups(ConstIntArray mnpex, std::int64_t nnp, ConstIntArray melex, std::int64_t nel)
        : nodes_(mnpex, nnp), elements_(melex, nel) {}
    std::int64_t node(std::int64_t id) { return nodes_.find(id); }
    std::int64_t element(std::int64_t id) { return elements_.find(id); }

private:
    LazyIdIndex nodes_, elements_;
};

void error(std::string_view caption, std::int64_t value, int lpu, int& ierr) {
    input_error_old(kRoutine, kIdent, caption, value, lpu, ierr);
}

// The internal number of the node whose id is value I of R; 0 after an
// error.
std::int64_t node_of(const Record& r, std::int64_t i, Lookups& ids, int lpu, int& ierr) {
    const std::int64_t id = r.iv(i);
    if (id <= 0) {
        error(kBadNode, id, lpu, ierr);
        return 0;
    }
    const std::int64_t k = ids.node(id);
    if (k == 0) error(kNoNode, id, lpu, ierr);
    return k;
}

// The six reals of R from value I on.
std::array<double, 6> six(const Record& r, std::int64_t i) {
    std::array<double, 6> out{};
    for (std::size_t k = 0; k < 6; ++k) out[k] = r.v(i + static_cast<std::int64_t>(k));
    return out;
}

RealView view(std::array<double, 6>& a) { return RealView(std::span<double>(a)); }

// One decoding of the NODESET records: the model's nodes and elements, the
// sets stored so far and the scratch lists the selections share.
struct NodeSetDecoding {
    std::int64_t nnp, nel;
    ConstRealView tcoord;
    ConstIntArray mpmnset, mnset, mnpc, mpmnpc, meltyp, melmat, melgeo;
    int lpu;
    int& ierr;
    Lookups& ids;
    std::unordered_map<Word, std::int64_t> set_of{};  // set id -> its position, 1..k
    std::vector<Word> via{};
    std::optional<NodeElementIndex> incidence{};

    const NodeElementIndex& index() {
        if (!incidence) incidence.emplace(mnpc, mpmnpc, nel, nnp);
        return *incidence;
    }
    bool select(const Record& r, std::vector<Word>& list);
};

// The nodes of set record R by its list type (value 3), into LIST. False
// after an error, its lines written.
bool NodeSetDecoding::select(const Record& r, std::vector<Word>& list) {
    const auto too_few = [&](std::int64_t least) {
        if (r.n >= least) return false;
        error(kTooFew, r.n, lpu, ierr);
        return true;
    };
    const auto fails = [&](std::string_view caption, std::int64_t value) {
        error(caption, value, lpu, ierr);
        return false;
    };
    list.clear();
    const std::int64_t type = r.iv(3);
    int st = 0;
    switch (type) {
        case 7:
            for (std::int64_t i = 4; i <= r.n; ++i) {
                const std::int64_t node = node_of(r, i, ids, lpu, ierr);
                if (node == 0) return false;
                list.push_back(static_cast<Word>(node));
            }
            break;
        case 11:
        case 12:
        case 13:
            if (too_few(4)) return false;
            nodes_in_band(static_cast<int>(type - 10), r.v(4), r.v_or(5, kDefaultTol), nnp, tcoord, list, lpu, st);
            break;
        case 21: {
            if (too_few(9)) return false;
            std::array<double, 6> line = six(r, 4);
            SELNLN(view(line), r.v_or(10, kDefaultTol), nnp, tcoord, list);
            break;
        }
        case 22: {
            if (too_few(9)) return false;
            std::array<double, 6> box = six(r, 4);
            SELNBX(view(box), nnp, tcoord, list);
            break;
        }
        case 24: {
            if (too_few(5)) return false;
            const std::int64_t axis = r.iv(4) - 10;
            shell_nodes_in_band({axis >= 1 && axis <= 3 ? static_cast<int>(axis) : 0, r.v(5), r.v_or(6, kDefaultTol)},
                                index(), meltyp, nnp, tcoord, list, lpu, st);
            break;
        }
        case 25: {
            if (too_few(5)) return false;
            const std::int64_t a = node_of(r, 4, ids, lpu, ierr);
            if (a == 0) return false;
            const std::int64_t b = node_of(r, 5, ids, lpu, ierr);
            if (b == 0) return false;
            std::array<double, 6> line{};
            for (std::int64_t c = 1; c <= 3; ++c) {
                line[static_cast<std::size_t>(c - 1)] = tcoord[3 * (a - 1) + c];
                line[static_cast<std::size_t>(c + 2)] = tcoord[3 * (b - 1) + c];
            }
            SELNLN(view(line), r.v_or(6, kDefaultTol), nnp, tcoord, list);
            // The two end nodes belong to the set: the first in front, the
            // second at the end.
            if (std::find(list.begin(), list.end(), static_cast<Word>(a)) == list.end())
                list.insert(list.begin(), static_cast<Word>(a));
            if (std::find(list.begin(), list.end(), static_cast<Word>(b)) == list.end())
                list.push_back(static_cast<Word>(b));
            break;
        }
        case 31:
            if (too_few(4)) return false;
            for (std::int64_t i = 4; i <= r.n; ++i) {
                const std::int64_t sid = r.iv(i);
                if (sid <= 0) return fails(kDoubly, sid);
                const auto it =
                    sid <= std::numeric_limits<Word>::max() ? set_of.find(static_cast<Word>(sid)) : set_of.end();
                if (it == set_of.end()) return fails(kNoSet, sid);
                const std::int64_t s = it->second;
                for (std::int64_t q = iw_at(mpmnset, s); q < iw_at(mpmnset, s + 1); ++q)
                    list.push_back(iw_at(mnset, q));
            }
            break;
        case 41: {
            if (too_few(6)) return false;
            std::int64_t ends[2] = {0, 0};
            for (int j = 0; j < 2; ++j) {
                const std::int64_t eid = r.iv(j == 0 ? 4 : 6);
                ends[j] = ids.element(eid);
                if (ends[j] == 0) return fails(kNoElem, eid);
            }
            via.clear();
            for (std::int64_t i = 7; i <= r.n; ++i) {
                const std::int64_t eid = r.iv(i);
                const std::int64_t e = ids.element(eid);
                if (e == 0) return fails(kNoElem, eid);
                via.push_back(static_cast<Word>(e));
            }
            const std::int64_t code = r.iv(5);
            chain_nodes({ends[0], code >= 1 && code <= 2 ? static_cast<int>(code) : 0, ends[1], via},
                        {nel, mnpc, mpmnpc, melmat, melgeo}, index(), list, lpu, st);
            break;
        }
        default:
            return fails(kListType, type);
    }
    if (st != 0) {
        routine_failed(kRoutine, lpu, ierr);
        return false;
    }
    return true;
}

}  // namespace

void Pro_NodeSet(const RecordStoreView& rs, const NodeArrays& node_view, NodeSetTables& t,
                 const ConstElementArrays& element_view, int lpu, int& ierr) {
    const ConstRealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nnp = node_view.nnp, nel = element_view.nel;
    const ConstIntArray mnpex = node_view.mnpex;
    const ConstRealView tcoord = node_view.tcoord;
    std::int64_t& nnset = t.nnset;
    std::int64_t& nwmnset = t.nwmnset;
    const IntArray mpmnset = t.mpmnset;
    const IntArray mnset = t.mnset;
    const IntArray mexnset = t.mexnset;
    const ConstIntArray mnpc = element_view.mnpc;
    const ConstIntArray mpmnpc = element_view.mpmnpc;
    const ConstIntArray meltyp = element_view.meltyp;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray melmat = element_view.melmat;
    const ConstIntArray melgeo = element_view.melgeo;
    nnset = 0;
    nwmnset = 0;
    if (mpmnset.empty()) return no_room(kRoutine, "MPMNSET", 0, lpu, ierr);
    iw_at(mpmnset, 1) = 1;
    int id = 0;
    int istat = 0;
    GTIDEN(kIdent, id, 0, istat);
    if (istat != 0 || id <= 0) return routine_failed(kRoutine, lpu, ierr);

    Lookups ids(mnpex, nnp, melex, nel);
    NodeSetDecoding d{nnp, nel, tcoord, mpmnset, mnset, mnpc, mpmnpc, meltyp, melmat, melgeo, lpu, ierr, ids};
    std::unordered_map<Word, std::int64_t>& set_of = d.set_of;
    StampMarks seen(nnp);
    std::vector<Word> list;
    std::int64_t k = 0;

    std::int64_t p = 0;
    for (;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const Record r{recs, p, record_count(recs, p)};
        if (r.n < 3) return error(kTooFew, r.n, lpu, ierr);
        const std::optional<Word> setid = record_int32(r.v(2));
        if (!setid) return value_too_large(kRoutine, kIdent, 8, r.v(2), lpu, ierr);
        if (set_of.count(*setid) > 0) return error(kDoubly, *setid, lpu, ierr);
        if (r.iv(1) != 1) {
            // The decoding ends here; the sets before this record stand.
            unit_write_line(lpu, "");
            fmt::LineBuilder()
                .text("  Warning !  NODESET of a kind other than 1 ends the node sets; set ID :")
                .i(*setid, 10)
                .write(lpu);
            break;
        }
        if (!d.select(r, list)) return;
        NSUNIQ(list, seen);

        // Store set k + 1.
        const auto len = static_cast<std::int64_t>(list.size());
        const std::int64_t from = iw_at(mpmnset, k + 1);
        if (k + 1 > ssize_of(mexnset)) return no_room(kRoutine, "MEXNSET", ssize_of(mexnset), lpu, ierr);
        if (k + 2 > ssize_of(mpmnset)) return no_room(kRoutine, "MPMNSET", ssize_of(mpmnset), lpu, ierr);
        if (from - 1 + len > ssize_of(mnset)) return no_room(kRoutine, "MNSET", ssize_of(mnset), lpu, ierr);
        ++k;
        iw_at(mexnset, k) = *setid;
        set_of.emplace(*setid, k);
        std::copy(list.begin(), list.end(), mnset.begin() + (from - 1));
        iw_at(mpmnset, k + 1) = static_cast<Word>(from + len);
    }
    nnset = k;
    nwmnset = iw_at(mpmnset, k + 1) - 1;
}

void Pro_Name_nSet(std::int64_t nnset, ConstIntArray mexnset, IntArray icnset,
                   ConstIntArray icfile, int lrufem, int lpu, int& ierr) {
    constexpr std::string_view kName = "Pro_Name_nSet";
    constexpr int kWidth = 32;
    std::unordered_map<Word, std::int64_t> known;
    for (std::int64_t s = 1; s <= std::min(nnset, ssize_of(mexnset)); ++s) known.emplace(iw_at(mexnset, s), s);
    const auto each = [&](const MixedRecord& r) {
        if (r.n - 1 < 3) {
            // Without node sets only the names of node sets are looked at:
            // the group and part steps refuse a short record.
            if (nnset <= 0) return true;
            input_error(kName, "NAME", kWidth, "   Too few parameters specified          : ", r.n - 2, lpu,
                        ierr);
            return false;
        }
        if (!names_node_set(r.word(2))) return true;
        const std::string name = record_name(r, kWidth, lpu);
        const std::optional<Word> id = record_int32(r.value(3));
        if (!id || known.count(*id) == 0) {
            input_error(kName, "NAME", kWidth, "   Nonexisting Set ID                    : ",
                        record_int64(r.value(3)), lpu, ierr);
            tell_lines({"   Set Name                              : " + name.substr(0, 16)}, lpu);
            if (nnset <= 0) tell_lines({"   The model holds no node set (NODESET)"}, lpu);
            return false;
        }
        int st = 0;
        PTSTRU_32(icnset, name, *id, lpu, st);
        if (st != 0) {
            routine_failed(kName, lpu, ierr);
            return false;
        }
        return true;
    };
    reread_records(icfile, lrufem, "NAME", kNameRecordItems, kSetNameWords, kName, each, lpu, ierr);
}

void PRNSET(std::int64_t nnset, ConstIntArray mnpex, ConstIntArray mpmnset, ConstIntArray mnset,
            ConstIntArray icnset, ConstIntArray mexnset, int lpu, int& ierr) {
    if (nnset < 1) return;
    if (nnset > ssize_of(mexnset) || nnset + 1 > ssize_of(mpmnset))
        return routine_failed("PRNSET", lpu, ierr);
    for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
    unit_write_line(lpu, "     -----     N o d e     S e t s                   -----");
    for (std::int64_t s = 1; s <= nnset; ++s) {
        int st = 0;
        std::string name = Id2Nam_32(iw_at(mexnset, s), icnset, lpu, st);
        if (st != 0) return routine_failed("PRNSET", lpu, ierr);
        name.resize(32, ' ');
        const std::int64_t first = iw_at(mpmnset, s);
        const std::int64_t count = iw_at(mpmnset, s + 1) - first;
        if (first < 1 || count < 0 || first - 1 + count > ssize_of(mnset))
            return routine_failed("PRNSET", lpu, ierr);
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
        fmt::LineBuilder().x(5).text("Node Set          : ").i(iw_at(mexnset, s), 10).x(3).text(name).write(lpu);
        fmt::LineBuilder().x(5).text("Number of nodes   : ").i(count, 10).write(lpu);
        fmt::LineBuilder().x(5).text("Nodes             : ").write(lpu);
        fmt::LineBuilder line;
        for (std::int64_t j = 0; j < count; ++j) {
            if (j % 5 == 0) line = fmt::LineBuilder().x(29);
            const std::int64_t node = iw_at(mnset, first + j);
            line.i(node >= 1 && node <= ssize_of(mnpex) ? iw_at(mnpex, node) : 0, 10);
            if (j % 5 == 4 || j + 1 == count) line.write(lpu);
        }
    }
}

}  // namespace korvane
