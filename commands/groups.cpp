#include "commands/groups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "commands/input_errors.h"
#include "commands/name_records.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelin/record_refusals.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/record_values.h"
#include "workers/element_chains.h"
#include "workers/group_selection.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_Grup";
constexpr std::int64_t kNameWords = 40;
constexpr double kOnLine = 1.0e-6;

constexpr std::string_view kTooFew = "   Too few parameters specified          : ";
constexpr std::string_view kExpected = "   Expected number of param              : ";

bool fits_word(std::int64_t v) {
    return v >= std::numeric_limits<Word>::min() && v <= std::numeric_limits<Word>::max();
}

// The nearest integer to X, halves away from zero.
std::int64_t nearest(double x) { return static_cast<std::int64_t>(std::round(x)); }

// Default names of the GROUPDEF kinds 1 to 9; the kinds 21 to 26 have none.
std::string default_name(std::int64_t kind, Word id) {
    static constexpr std::string_view kKinds[] = {
        "Element Group no ",   "Material Group no ",          "Geometry Group no ",
        "Coordinate Group no ", "Group of Groups no ",        "Generated Element Group no ",
        "Geo.And.Mat Group no ", "Geo.Not.Mat Group no ",     "Mat.Not.Geo Group no "};
    if (kind < 1 || kind > 9) return {};
    auto lines = fmt::LineBuilder().text(kKinds[kind - 1]).i(id, 8).lines();
    std::string name = lines.empty() ? std::string() : lines.front();
    name.resize(static_cast<std::size_t>(kNameWords), ' ');
    return name;
}

// One record of the store.
struct Record {
    ConstRealView recs;
    std::int64_t p = 0;
    std::int64_t n = 0;
    double v(std::int64_t i) const { return recs[p + 1 + i]; }
    std::int64_t iv(std::int64_t i) const { return record_int64(v(i)); }
};

// The elements of each property (material or geometry) in ascending order,
// built in one pass over the elements.
class Buckets {
public:
    Buckets(ConstIntArray melprop, std::int64_t nel, std::int64_t nprop)
        : first_(static_cast<std::size_t>(std::max<std::int64_t>(nprop, 0) + 2), 0) {
        nel = std::min(nel, ssize_of(melprop));
        const auto np = static_cast<std::int64_t>(first_.size()) - 2;
        for (std::int64_t e = 1; e <= nel; ++e) {
            const Word m = iw_at(melprop, e);
            if (m >= 1 && m <= np) ++first_[static_cast<std::size_t>(m) + 1];
        }
        for (std::size_t k = 1; k < first_.size(); ++k) first_[k] += first_[k - 1];
        elems_.resize(static_cast<std::size_t>(first_.back()));
        std::vector<std::int64_t> next(first_.begin(), first_.end() - 1);
        for (std::int64_t e = 1; e <= nel; ++e) {
            const Word m = iw_at(melprop, e);
            if (m < 1 || m > np) continue;
            elems_[static_cast<std::size_t>(next[static_cast<std::size_t>(m)]++)] = static_cast<Word>(e);
        }
    }
    std::span<const Word> of(std::int64_t prop) const {
        if (prop < 1 || prop + 1 >= static_cast<std::int64_t>(first_.size())) return {};
        const auto b = static_cast<std::size_t>(first_[static_cast<std::size_t>(prop)]);
        const auto e = static_cast<std::size_t>(first_[static_cast<std::size_t>(prop) + 1]);
        return std::span<const Word>(elems_).subspan(b, e - b);
    }

private:
    std::vector<std::int64_t> first_;
    std::vector<Word> elems_;
};

// The model as the groups read it, with the look-ups built when first
// needed.
struct ModelView {
    std::int64_t nnp = 0, nel = 0, nma = 0, nge = 0, nnset = 0;
    ConstIntArray mnpex, melex, mexmat, melmat, mexgeo, melgeo, mnpc, mpmnpc, melecc;
    ConstIntArray mexnset, mpmnset, mnset;
    RealView tcoord, ecc;

    std::int64_t node(std::int64_t id) { return find(nodes, mnpex, nnp, id); }
    std::int64_t element(std::int64_t id) { return find(elements, melex, nel, id); }
    std::int64_t material(std::int64_t id) { return find(materials, mexmat, nma, id); }
    std::int64_t geometry(std::int64_t id) { return find(geometries, mexgeo, nge, id); }
    const Buckets& by_material() {
        if (!mat_buckets) mat_buckets.emplace(melmat, nel, nma);
        return *mat_buckets;
    }
    const Buckets& by_geometry() {
        if (!geo_buckets) geo_buckets.emplace(melgeo, nel, nge);
        return *geo_buckets;
    }
    const NodeElementIndex& incidence() {
        if (!index) index.emplace(mnpc, mpmnpc, nel, nnp);
        return *index;
    }

private:
    static std::int64_t find(std::optional<IdPositionIndex>& ix, ConstIntArray ids, std::int64_t n,
                             std::int64_t id) {
        if (id < 1 || !fits_word(id)) return 0;
        if (!ix) ix.emplace(ids, std::min(n, ssize_of(ids)));
        return ix->find(static_cast<Word>(id));
    }
    std::optional<IdPositionIndex> nodes, elements, materials, geometries;
    std::optional<Buckets> mat_buckets, geo_buckets;
    std::optional<NodeElementIndex> index;
};

// The groups as they are built: every group's elements, defining values
// and nodes as pointer lists (positions 1-based, as in the model arrays),
// and the names of the groups made here.
struct Groups {
    std::int64_t g0 = 0;  // groups read with the model
    std::vector<std::int64_t> elem_ptr{1}, def_ptr{1}, node_ptr{1};
    std::vector<Word> elems, defs, nodes;
    std::vector<std::string> names;          // ICEGR rows g0+1 .. g
    std::vector<std::string> default_names;  // ICGRUP rows g0+1 .. g (empty: none)
    std::unordered_map<Word, std::int64_t> by_id;  // group id -> first group with it

    std::int64_t count() const { return static_cast<std::int64_t>(elem_ptr.size()) - 1; }
    std::span<const Word> elements_of(std::int64_t g) const {
        const auto b = static_cast<std::size_t>(elem_ptr[static_cast<std::size_t>(g - 1)] - 1);
        const auto e = static_cast<std::size_t>(elem_ptr[static_cast<std::size_t>(g)] - 1);
        return std::span<const Word>(elems).subspan(b, e - b);
    }
    // Closes group count()+1 with the elements appended since the last one.
    void close(std::span<const Word> def, std::string name, std::string dflt) {
        elem_ptr.push_back(static_cast<std::int64_t>(elems.size()) + 1);
        defs.insert(defs.end(), def.begin(), def.end());
        def_ptr.push_back(static_cast<std::int64_t>(defs.size()) + 1);
        if (!def.empty()) by_id.emplace(def.front(), count());
        names.push_back(std::move(name));
        default_names.push_back(std::move(dflt));
    }
    // The group id of group G (its first defining value); nullopt when it
    // has no defining values.
    std::optional<Word> id_of(std::int64_t g) const {
        const std::int64_t b = def_ptr[static_cast<std::size_t>(g - 1)];
        if (def_ptr[static_cast<std::size_t>(g)] == b) return std::nullopt;
        return defs[static_cast<std::size_t>(b - 1)];
    }
};

// ---- SESAM element sets ----

struct SesamSet {
    Word ref = 0;
    std::string name;  // 16 characters
};

// The SESAM element sets become groups: the set table from the TDSETNAM
// records of the input files, the members from the GSETMEMB records of each
// set (element sets only, ISTYPE 2), taken as internal element numbers.
// A refused GSETMEMB record is named after the reason, with its line when
// LINES knows it.
void Pro_SesSet(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const RecordLines* lines,
                std::int64_t nel, Groups& groups, ConstIntArray icfile, int lrufem, int lpu, int& ierr) {
    constexpr std::string_view kName = "Pro_SesSet";
    constexpr std::string_view kIdent = "GSETMEMB";
    std::vector<SesamSet> table;
    // A set named twice would become two groups of one id, which the
    // structure file written from them refuses: the second record is
    // refused, named with its line.
    std::unordered_set<Word> refs;
    const auto each = [&](const MixedRecord& r) {
        SesamSet s;
        s.ref = static_cast<Word>(std::clamp<std::int64_t>(record_int64(r.value(3)),
                                                            std::numeric_limits<Word>::min(),
                                                            std::numeric_limits<Word>::max()));
        const std::int64_t nfield = record_int64(r.value(2));
        s.name = nfield >= 0 && nfield + 2 <= r.n ? std::string(r.word(static_cast<int>(nfield + 2))) : std::string();
        s.name.resize(16, ' ');
        if (!refs.insert(s.ref).second) {
            input_error(kName, "TDSETNAM", 8, "   Set reference given twice          : ", s.ref, lpu, ierr);
            return false;
        }
        table.push_back(std::move(s));
        return true;
    };
    if (!reread_records(icfile, lrufem, "TDSETNAM", 6, kSixteenCharacters, kName, each, lpu, ierr)) return;

    // The GSETMEMB records by set reference, in store order.
    int id = 0;
    int istat = 0;
    GTIDEN(kIdent, id, 0, istat);
    if (istat != 0 || id <= 0) return routine_failed(kName, lpu, ierr);
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> records_of;
    for (std::int64_t p = 0;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p <= 0) break;
        if (record_count(recs, p) >= 2) records_of[record_int64(recs[p + 3])].push_back(p);
    }

    const std::int64_t before = groups.count();
    for (const SesamSet& s : table) {
        const auto it = records_of.find(s.ref);
        if (it == records_of.end()) continue;
        bool opened = false;
        for (const std::int64_t p : it->second) {
            const Record r{recs, p, record_count(recs, p)};
            if (r.n < 6) {
                input_error(kName, kIdent, 8, kTooFew, r.n - 1, lpu, ierr);
                refusal_record(lpu, StoredRecord(recs, p), lines);
                return;
            }
            if (r.iv(4) != 2) continue;
            opened = true;
            for (std::int64_t i = 6; i <= r.n; ++i) {
                const std::int64_t e = r.iv(i);
                if (e < 1 || e > nel) {
                    routine_failed(kName, lpu, ierr);
                    read_heading(kIdent, 8, lpu);
                    fmt::LineBuilder()
                        .text("   Element outside the model, Set / Elem : ")
                        .i(s.ref, 10)
                        .i(e, 10)
                        .write(lpu);
                    refusal_record(lpu, StoredRecord(recs, p), lines);
                    return;
                }
                groups.elems.push_back(static_cast<Word>(e));
            }
        }
        if (!opened) continue;
        const Word def[1] = {s.ref};
        groups.close(def, s.name, {});
    }

    if (groups.count() == before) return;
    const std::string blanks(52, ' ');
    for (const std::string_view line :
         {std::string_view(blanks), std::string_view(" ==================================================="),
          std::string_view(" = Element Group(s) decoded from TDSETNAM/GSETMEM. ="),
          std::string_view(" = Refer to the Group Id below in connection with  ="),
          std::string_view(" = input to Pelix.                                 ="),
          std::string_view(" ==================================================="), std::string_view(blanks),
          std::string_view("           Group ID       Set Name")})
        unit_write_line(lpu, line);
    for (std::int64_t g = before + 1; g <= groups.count(); ++g)
        fmt::LineBuilder()
            .x(9)
            .i(*groups.id_of(g), 8)
            .x(10)
            .text(groups.names[static_cast<std::size_t>(g - groups.g0 - 1)])
            .write(lpu);
}

// ---- GROUPDEF ----

// The members of one GROUPDEF record, appended to the groups' elements.
class Groupdef {
public:
    Groupdef(const Record& r, ModelView& model, Groups& groups, int lpu, int& ierr)
        : r_(r), model_(model), groups_(groups), lpu_(lpu), ierr_(ierr) {}

    bool members(std::int64_t kind);

private:
    static constexpr std::string_view kIdent = "GROUPDEF";

    bool error(std::string_view caption, std::int64_t value) {
        input_error(kRoutine, kIdent, 8, caption, value, lpu_, ierr_);
        return false;
    }
    bool error_old(std::string_view caption, std::int64_t value) {
        input_error_old(kRoutine, kIdent, caption, value, lpu_, ierr_);
        return false;
    }
    // "Too few parameters specified" with N and "Expected number of param"
    // with NEED.
    bool expected(std::int64_t need) {
        input_error(kRoutine, kIdent, 8, kTooFew, r_.n, lpu_, ierr_);
        detail_line(kExpected, need, lpu_);
        return false;
    }
    bool worker_failed() {
        routine_failed(kRoutine, lpu_, ierr_);
        return false;
    }
    void append(std::span<const Word> list) { groups_.elems.insert(groups_.elems.end(), list.begin(), list.end()); }

    std::int64_t element(std::int64_t i) {
        const std::int64_t id = r_.iv(i);
        const std::int64_t e = model_.element(id);
        if (e == 0) error("   Illegal external element number       : ", id);
        return e;
    }
    std::int64_t material(std::int64_t i) {
        const std::int64_t id = r_.iv(i);
        if (id <= 0) {
            error("   Illegal external Material ID          : ", id);
            return 0;
        }
        const std::int64_t m = model_.material(id);
        if (m == 0) error("   Nonexsisting external Material ID     : ", id);
        return m;
    }
    std::int64_t geometry(std::int64_t i) {
        const std::int64_t id = r_.iv(i);
        if (id <= 0) {
            error("   Illegal external Geometry ID          : ", id);
            return 0;
        }
        const std::int64_t g = model_.geometry(id);
        if (g == 0) error("   Nonexsisting external Geometry ID     : ", id);
        return g;
    }

    bool property_lists(bool geometries);
    bool triples();
    bool pairs(std::int64_t kind);
    bool segments(std::int64_t kind);
    bool boxes();
    bool chain();
    bool node_sets();

    const Record& r_;
    ModelView& model_;
    Groups& groups_;
    int lpu_;
    int& ierr_;
    std::vector<Word> list_;
};

bool Groupdef::members(std::int64_t kind) {
    switch (kind) {
        case 1:
            for (std::int64_t i = 3; i <= r_.n; ++i) {
                const std::int64_t e = element(i);
                if (e == 0) return false;
                groups_.elems.push_back(static_cast<Word>(e));
            }
            return true;
        case 2: return property_lists(false);
        case 3: return property_lists(true);
        case 4: unit_write_line(kTerminalOut, "Coordinate Group not Implemented!"); return true;
        case 5:
            for (std::int64_t i = 3; i <= r_.n; ++i) {
                const std::int64_t id = r_.iv(i);
                if (id <= 0) return error("   Illegal external Group    ID          : ", id);
                const auto it = fits_word(id) ? groups_.by_id.find(static_cast<Word>(id)) : groups_.by_id.end();
                if (it == groups_.by_id.end()) return error("   Nonexsisting Group ID                 : ", id);
                const std::span<const Word> of = groups_.elements_of(it->second);
                list_.assign(of.begin(), of.end());  // a copy: appending may move the members
                append(list_);
            }
            return true;
        case 6: return triples();
        case 7:
        case 8:
        case 9: return pairs(kind);
        case 21:
        case 24: return segments(kind);
        case 22: return boxes();
        case 25: return chain();
        case 26: return node_sets();
        default: return error("   Illegal Input Format Type             : ", kind);
    }
}

bool Groupdef::property_lists(bool geometries) {
    for (std::int64_t i = 3; i <= r_.n; ++i) {
        const std::int64_t prop = geometries ? geometry(i) : material(i);
        if (prop == 0) return false;
        append((geometries ? model_.by_geometry() : model_.by_material()).of(prop));
    }
    return true;
}

bool Groupdef::triples() {
    const std::int64_t d = r_.n - 2;
    if (d <= 0 || d % 3 != 0) {
        routine_failed(kRoutine, lpu_, ierr_);
        read_heading(kIdent, 8, lpu_);
        unit_write_line(lpu_, "   Too few parameters in the From-to-inc list ");
        return false;
    }
    for (std::int64_t i = 3; i <= r_.n; i += 3) {
        // (Kept within +-2^40, so that the count cannot overflow; ids lie
        // far inside.)
        constexpr std::int64_t kBound = std::int64_t{1} << 40;
        const auto bounded = [&](std::int64_t at) { return std::clamp(r_.iv(at), -kBound, kBound); };
        const std::int64_t from = bounded(i), to = bounded(i + 1), inc = bounded(i + 2);
        if (inc == 0) return error("   Increment 0 in the From-to-inc list   : ", inc);
        const std::int64_t count = (to - from + inc) / inc;
        for (std::int64_t j = 0; j < count; ++j) {
            const std::int64_t id = from + j * inc;
            const std::int64_t e = model_.element(id);
            if (e == 0) return error("   Illegal external element number       : ", id);
            groups_.elems.push_back(static_cast<Word>(e));
        }
    }
    return true;
}

bool Groupdef::pairs(std::int64_t kind) {
    const std::int64_t d = r_.n - 2;
    if (d <= 0 || d % 2 != 0) return error(kTooFew, r_.n - 1);
    for (std::int64_t i = 3; i <= r_.n; i += 2) {
        // Kinds 7 and 8 give the geometry first, kind 9 the material.
        const std::int64_t gi = kind == 9 ? i + 1 : i, mi = kind == 9 ? i : i + 1;
        const std::int64_t first = kind == 9 ? mi : gi, second = kind == 9 ? gi : mi;
        for (const std::int64_t at : {first, second}) {
            if (r_.iv(at) > 0) continue;
            return at == gi ? error("   Illegal external Geometry ID          : ", r_.iv(at))
                            : error("   Illegal external Material ID          : ", r_.iv(at));
        }
        std::int64_t geo = 0, mat = 0;
        if (kind == 9) {
            if ((mat = material(mi)) == 0 || (geo = geometry(gi)) == 0) return false;
        } else {
            if ((geo = geometry(gi)) == 0 || (mat = material(mi)) == 0) return false;
        }
        if (kind == 9) {
            for (const Word e : model_.by_material().of(mat))
                if (iw_at(model_.melgeo, e) != geo) groups_.elems.push_back(e);
        } else {
            for (const Word e : model_.by_geometry().of(geo))
                if ((iw_at(model_.melmat, e) == mat) == (kind == 7)) groups_.elems.push_back(e);
        }
    }
    return true;
}

bool Groupdef::segments(std::int64_t kind) {
    const std::int64_t least = kind == 21 ? 9 : 5;
    if (r_.n < least) return error(kTooFew, r_.n - 1);
    const std::int64_t per = kind == 21 ? 6 : 2;
    const std::int64_t k = nearest(static_cast<double>(r_.n - 3) / static_cast<double>(per));
    if (r_.n < 3 + per * k) return expected(3 + per * k);
    std::vector<double> lines(static_cast<std::size_t>(6 * k));
    for (std::int64_t s = 0; s < k; ++s) {
        if (kind == 21) {
            for (std::int64_t c = 0; c < 6; ++c) lines[static_cast<std::size_t>(6 * s + c)] = r_.v(4 + 6 * s + c);
            continue;
        }
        for (std::int64_t end = 0; end < 2; ++end) {
            const std::int64_t id = r_.iv(4 + 2 * s + end);
            const std::int64_t node = model_.node(id);
            if (node == 0) return error_old("   Illegal external node    number       : ", id);
            for (std::int64_t c = 1; c <= 3; ++c)
                lines[static_cast<std::size_t>(6 * s + 3 * end + c - 1)] = model_.tcoord[3 * (node - 1) + c];
        }
    }
    int st = 0;
    two_node_elements_on_lines(k, RealView(std::span<double>(lines)), kOnLine,
                               {model_.nel, model_.mnpc, model_.mpmnpc, model_.melecc, model_.tcoord, model_.ecc}, list_,
                               lpu_, st);
    if (st != 0) return worker_failed();
    append(list_);
    return true;
}

bool Groupdef::boxes() {
    if (r_.n < 8) return expected(8);
    const std::int64_t k = nearest(static_cast<double>(r_.n - 2) / 6.0);
    if (r_.n < 2 + 6 * k) return expected(2 + 6 * k);
    std::vector<double> corners(static_cast<std::size_t>(6 * k));
    for (std::int64_t c = 0; c < 6 * k; ++c) corners[static_cast<std::size_t>(c)] = r_.v(3 + c);
    int st = 0;
    elements_in_boxes(RealView(std::span<double>(corners)), k,
                      {model_.nel, model_.mnpc, model_.mpmnpc, model_.melecc, model_.tcoord, model_.ecc}, list_, lpu_,
                      st);
    if (st != 0) return worker_failed();
    append(list_);
    return true;
}

bool Groupdef::chain() {
    if (r_.n < 5) return error(kTooFew, r_.n - 1);
    const std::int64_t start = element(3);
    if (start == 0) return false;
    const std::int64_t stop = element(5);
    if (stop == 0) return false;
    std::vector<Word> via;
    for (std::int64_t i = 6; i <= r_.n; ++i) {
        const std::int64_t e = element(i);
        if (e == 0) return false;
        via.push_back(static_cast<Word>(e));
    }
    const std::int64_t code = r_.iv(4);
    int st = 0;
    chain_elements({start, code >= 1 && code <= 2 ? static_cast<int>(code) : 0, stop, via},
                   {model_.nel, model_.mnpc, model_.mpmnpc, model_.melmat, model_.melgeo}, model_.incidence(), list_,
                   lpu_, st);
    if (st != 0) return worker_failed();
    append(list_);
    return true;
}

bool Groupdef::node_sets() {
    std::unordered_map<Word, std::int64_t> set_of;
    for (std::int64_t s = std::min(model_.nnset, ssize_of(model_.mexnset)); s >= 1; --s)
        set_of[iw_at(model_.mexnset, s)] = s;
    std::vector<Word> nodes;
    for (std::int64_t i = 3; i <= r_.n; ++i) {
        const std::int64_t id = r_.iv(i);
        if (id <= 0) return error_old("   Illegal nSet  ID number : ", id);
        const auto it = fits_word(id) ? set_of.find(static_cast<Word>(id)) : set_of.end();
        if (it == set_of.end()) return error_old("   Nonexisiting  nSet ID number : ", id);
        const std::int64_t s = it->second;
        if (s + 1 > ssize_of(model_.mpmnset)) return worker_failed();
        for (std::int64_t q = iw_at(model_.mpmnset, s); q < iw_at(model_.mpmnset, s + 1); ++q)
            if (q >= 1 && q <= ssize_of(model_.mnset)) nodes.push_back(iw_at(model_.mnset, q));
    }
    GRPELNOD(nodes, 2, model_.mnpc, model_.mpmnpc, model_.incidence(), list_);
    append(list_);
    return true;
}

// ---- Writing the groups back ----

// The array A with room for NEED elements: when it is shorter it is booked
// again with NEED elements, its old contents kept and the rest cleared.
// Views of the work array taken before are invalid afterwards.
void make_room(const Model& m, IntArrayName a, std::int64_t need, const Param* length_param) {
    if (!m.ok() || m.length(a) >= need) return;
    const ConstIntArray old = m.array(a);
    const std::vector<Word> keep(old.begin(), old.end());
    m.release(a);
    std::int64_t pos = 0;
    if (m.ok()) ARBOOK(m.iw(), a.name, pos, need, "STRU", "IN", m.lpu(), m.status());
    const IntArray now = m.writable(a);
    if (!m.ok()) return;
    std::copy(keep.begin(), keep.end(), now.begin());
    std::fill(now.begin() + static_cast<std::ptrdiff_t>(keep.size()), now.end(), Word{0});
    if (length_param != nullptr) m.put(*length_param, need);
}

void copy_pointers(const std::vector<std::int64_t>& from, IntArray to) {
    for (std::size_t k = 0; k < from.size(); ++k) to[k] = static_cast<Word>(from[k]);
}

// ---- The steps of Pro_Grup ----

// The model's counts and the arrays the GROUPDEF kinds select from. False
// when one is missing or too short.
bool take_model_view(const Model& m, ModelView& model) {
    model.mnpex = m.array(arr::MNPEX);
    model.melex = m.array(arr::MELEX);
    model.mexmat = m.array(arr::MEXMAT);
    model.melmat = m.array(arr::MELMAT);
    model.mexgeo = m.array(arr::MEXGEO);
    model.melgeo = m.array(arr::MELGEO);
    model.mnpc = m.array(arr::MNPC);
    model.mpmnpc = m.array(arr::MPMNPC);
    model.melecc = m.array(arr::MELECC);
    model.tcoord = m.writable(arr::TCOORD);
    model.ecc = m.booked(arr::ECC) ? m.writable(arr::ECC) : RealView();
    if (model.nnset >= 1) {
        model.mexnset = m.array(arr::MEXNSET);
        model.mpmnset = m.array(arr::MPMNSET);
        model.mnset = m.array(arr::MNSET);
    }
    if (!m.ok()) return false;
    return !(ssize_of(model.melex) < model.nel || ssize_of(model.melmat) < model.nel ||
             ssize_of(model.melgeo) < model.nel || ssize_of(model.mpmnpc) < model.nel + 1 ||
             ssize_of(model.mnpex) < model.nnp || model.tcoord.size() < 3 * model.nnp);
}

// 3. The GROUPDEF records in file order, one group each. False after a
// failure, its lines written.
bool read_groupdefs(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, ModelView& model,
                    Groups& groups, int lpu, int& ierr) {
    int gid = 0;
    int istat = 0;
    GTIDEN(RecordId("GROUPDEF").name(), gid, 0, istat);
    if (istat != 0 || gid <= 0) {
        routine_failed(kRoutine, lpu, ierr);
        return false;
    }
    std::vector<Word> row;
    for (std::int64_t p = 0;;) {
        NXTREC(gid, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const Record r{recs, p, record_count(recs, p)};
        if (r.n < 3) {
            input_error(kRoutine, "GROUPDEF", 8, kTooFew, r.n - 1, lpu, ierr);
            return false;
        }
        const std::optional<Word> id = record_int32(r.v(1));
        if (!id) {
            value_too_large(kRoutine, "GROUPDEF", 8, r.v(1), lpu, ierr);
            return false;
        }
        if (groups.by_id.count(*id) > 0) {
            input_error(kRoutine, "GROUPDEF", 8, "   Doubly Defined Group ID               : ", *id, lpu, ierr);
            return false;
        }
        row.clear();
        for (std::int64_t i = 1; i <= r.n; ++i) {
            const std::optional<Word> w = record_int32(r.v(i));
            if (!w) {
                value_too_large(kRoutine, "GROUPDEF", 8, r.v(i), lpu, ierr);
                return false;
            }
            row.push_back(*w);
        }
        Groupdef def(r, model, groups, lpu, ierr);
        if (!def.members(r.iv(2))) return false;
        const std::string dflt = default_name(r.iv(2), row[0]);
        groups.close(row, dflt, dflt);
    }
    return true;
}

// 5. The nodes of every group, then the GROUPNOD nodes of the groups made
// here (the first GROUPNOD record of a group id); a warning for every
// GROUPNOD record not used. False after a failure, its lines written.
bool collect_group_nodes(RealView recs, ConstIntArray mfirst, ConstIntArray mlast,
                         ModelView& model, Groups& groups, int lpu, int& ierr) {
    int nid = 0;
    int istat = 0;
    GTIDEN(RecordId("GROUPNOD").name(), nid, 0, istat);
    if (istat != 0 || nid <= 0) {
        routine_failed(kRoutine, lpu, ierr);
        return false;
    }
    struct Groupnod {
        std::int64_t p;   // store position
        std::int64_t id;  // its group id
        bool used;
    };
    std::vector<Groupnod> groupnod;  // in store order
    std::unordered_map<std::int64_t, std::size_t> first_groupnod;  // group id -> its first record
    for (std::int64_t p = 0;;) {
        NXTREC(nid, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const std::int64_t id = record_count(recs, p) >= 1 ? record_int64(recs[p + 2]) : 0;
        first_groupnod.emplace(id, groupnod.size());
        groupnod.push_back({p, id, false});
    }
    const std::int64_t g = groups.count();
    StampMarks seen(model.nnp);
    std::vector<Word> nodes;
    for (std::int64_t i = 1; i <= g; ++i) {
        gather_group_members(groups.elements_of(i), nodes, model.mnpc, model.mpmnpc, seen);
        groups.nodes.insert(groups.nodes.end(), nodes.begin(), nodes.end());
        const std::optional<Word> id = groups.id_of(i);
        if (i > groups.g0 && id) {
            const auto it = first_groupnod.find(*id);
            if (it != first_groupnod.end()) {
                Groupnod& rec = groupnod[it->second];
                rec.used = true;
                const Record r{recs, rec.p, record_count(recs, rec.p)};
                if (r.n < 2) {
                    input_error(kRoutine, "GROUPNOD", 8, kTooFew, r.n - 1, lpu, ierr);
                    return false;
                }
                for (std::int64_t k = 2; k <= r.n; ++k) {
                    const std::int64_t nodeid = r.iv(k);
                    const std::int64_t node = model.node(nodeid);
                    if (node == 0) {
                        input_error_old(kRoutine, "GROUPNOD", "   Illegal external node    number       : ",
                                        nodeid, lpu, ierr);
                        return false;
                    }
                    groups.nodes.push_back(static_cast<Word>(node));
                }
            }
        }
        groups.node_ptr.push_back(static_cast<std::int64_t>(groups.nodes.size()) + 1);
    }
    for (const Groupnod& rec : groupnod) {
        if (rec.used) continue;
        const std::string line =
            fmt::LineBuilder().text("  Warning !  GROUPNOD record not used, Group ID   :").i(rec.id, 10).lines().front();
        tell_lines({"", line}, lpu);
    }
    return true;
}

// Writes the groups back into the model arrays: room first (booking again
// moves arrays), then the lists and the names of the groups made here.
// False when an array could not be booked or filled.
bool write_groups(const Model& m, const Groups& groups, std::int64_t mxicegpr, int lpu) {
    const std::int64_t g = groups.count();
    const std::int64_t ndefs = static_cast<std::int64_t>(groups.defs.size());
    make_room(m, arr::MPMEGR, g + 1, nullptr);
    make_room(m, arr::MPMGRP, g + 1, nullptr);
    make_room(m, arr::MPGNOD, g + 1, nullptr);
    make_room(m, arr::MEGR, static_cast<std::int64_t>(groups.elems.size()), &prm::NwMEGR);
    make_room(m, arr::MMGRUP, ndefs, &prm::NwMMGRUP);
    make_room(m, arr::MMGNOD, static_cast<std::int64_t>(groups.nodes.size()), &prm::NwMMGNOD);
    if (mxicegpr >= 1) {
        make_room(m, arr::ICEGR, g * mxicegpr, nullptr);
        make_room(m, arr::ICGRUP, g * mxicegpr, nullptr);
    }
    if (m.ok() && g > m.count(prm::MXGRUP)) m.put(prm::MXGRUP, g);
    if (!m.ok()) return false;
    const IntArray mpmegr = m.writable(arr::MPMEGR);
    const IntArray megr = m.writable(arr::MEGR);
    const IntArray mpmgrp = m.writable(arr::MPMGRP);
    const IntArray mmgrup = m.writable(arr::MMGRUP);
    const IntArray mpgnod = m.writable(arr::MPGNOD);
    const IntArray mmgnod = m.writable(arr::MMGNOD);
    if (!m.ok()) return false;
    copy_pointers(groups.elem_ptr, mpmegr);
    copy_pointers(groups.def_ptr, mpmgrp);
    copy_pointers(groups.node_ptr, mpgnod);
    std::copy(groups.elems.begin(), groups.elems.end(), megr.begin());
    std::copy(groups.defs.begin(), groups.defs.end(), mmgrup.begin());
    std::copy(groups.nodes.begin(), groups.nodes.end(), mmgnod.begin());
    if (mxicegpr < 1) return true;
    const IntArray icegr = m.writable(arr::ICEGR);
    const IntArray icgrup = m.writable(arr::ICGRUP);
    if (!m.ok()) return false;
    const auto row_of = [&](IntArray a, std::int64_t i) {
        return a.subspan(static_cast<std::size_t>((i - 1) * mxicegpr), static_cast<std::size_t>(mxicegpr));
    };
    int st = 0;
    for (std::int64_t i = groups.g0 + 1; i <= g; ++i) {
        const auto at = static_cast<std::size_t>(i - groups.g0 - 1);
        CH2INT(std::span<const std::string>(&groups.names[at], 1), row_of(icegr, i), mxicegpr, 1, lpu, st);
        if (!groups.default_names[at].empty())
            CH2INT(std::span<const std::string>(&groups.default_names[at], 1), row_of(icgrup, i), mxicegpr, 1,
                   lpu, st);
        if (st != 0) return false;
    }
    return true;
}

}  // namespace

void gather_group_members(std::span<const Word> list, std::vector<Word>& out, ConstIntArray memb,
                          ConstIntArray iptr, StampMarks& seen) {
    out.clear();
    seen.next_round();
    for (const Word row : list) {
        if (row < 1 || row + 1 > ssize_of(iptr)) continue;
        const std::int64_t last = std::min<std::int64_t>(iw_at(iptr, row + 1) - 1, ssize_of(memb));
        for (std::int64_t q = std::max<std::int64_t>(iw_at(iptr, row), 1); q <= last; ++q) {
            const Word v = iw_at(memb, q);
            if (seen.mark(v)) out.push_back(v);
        }
    }
}

void Pro_Name_Grup(std::int64_t nelgrp, IntArray icegr, std::int64_t mxicegpr,
                   ConstIntArray mpmgrp, ConstIntArray mmgrup, ConstIntArray icfile, int lrufem,
                   int lpu, int& ierr) {
    constexpr std::string_view kName = "Pro_Name_Grup";
    std::unordered_map<Word, std::int64_t> group_of;
    for (std::int64_t g = std::min(nelgrp, ssize_of(mpmgrp) - 1); g >= 1; --g) {
        const std::int64_t b = iw_at(mpmgrp, g);
        if (iw_at(mpmgrp, g + 1) > b && b >= 1 && b <= ssize_of(mmgrup)) group_of[iw_at(mmgrup, b)] = g;
    }
    const auto each = [&](const MixedRecord& r) {
        if (r.n - 1 < 3) {
            input_error(kName, "NAME", 16, kTooFew, r.n - 2, lpu, ierr);
            return false;
        }
        if (!names_group(r.word(2))) return true;
        const std::optional<Word> id = record_int32(r.value(3));
        const auto it = id ? group_of.find(*id) : group_of.end();
        if (it == group_of.end()) {
            input_error(kName, "NAME", 16, "   Nonexsisting Group ID                 : ", record_int64(r.value(3)),
                        lpu, ierr);
            return false;
        }
        const std::int64_t g = it->second;
        if (mxicegpr < 1 || g * mxicegpr > ssize_of(icegr)) {
            routine_failed(kName, lpu, ierr);
            return false;
        }
        const std::string name = record_name(r, static_cast<std::size_t>(std::min(mxicegpr, kNameWords)), lpu);
        int st = 0;
        CH2INT(std::span<const std::string>(&name, 1),
               icegr.subspan(static_cast<std::size_t>((g - 1) * mxicegpr), static_cast<std::size_t>(mxicegpr)),
               mxicegpr, 1, lpu, st);
        if (st != 0) {
            routine_failed(kName, lpu, ierr);
            return false;
        }
        return true;
    };
    reread_records(icfile, lrufem, "NAME", kNameRecordItems, kGroupNameWords, kName, each, lpu, ierr);
}

void Pro_Grup(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast,
              std::int64_t nsesset, std::int64_t& ngrup, std::int64_t& nelgrp, int lpu, int& ierr,
              const RecordLines* lines) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { routine_failed(kRoutine, lpu, ierr); };
    const std::int64_t mxicegpr = m.count(prm::MXICEGPR);
    const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));

    // 1. The groups read with the model keep their elements; their
    // defining values and nodes are made anew.
    Groups groups;
    groups.g0 = std::max<std::int64_t>(nelgrp, 0);
    {
        const ConstIntArray mpmegr = m.array(arr::MPMEGR);
        const ConstIntArray megr = m.array(arr::MEGR);
        if (!m.ok()) return failed();
        if (groups.g0 + 1 > ssize_of(mpmegr)) return no_room(kRoutine, "MPMEGR", ssize_of(mpmegr), lpu, ierr);
        const std::int64_t used = iw_at(mpmegr, groups.g0 + 1) - 1;
        if (used < 0 || used > ssize_of(megr)) return failed();
        groups.elems.assign(megr.begin(), megr.begin() + used);
        groups.elem_ptr.assign(mpmegr.begin(), mpmegr.begin() + groups.g0 + 1);
        groups.def_ptr.assign(static_cast<std::size_t>(groups.g0 + 1), 1);
    }

    // 2. The SESAM element sets.
    ModelView model;
    model.nnp = m.count(prm::NNP);
    model.nel = m.count(prm::NEL);
    model.nma = m.count(prm::NMA);
    model.nge = m.count(prm::NGE);
    model.nnset = m.count(prm::nNSet);
    if (nsesset >= 1) {
        const ConstIntArray icfile = m.booked(arr::ICFILE) ? m.array(arr::ICFILE) : IntArray();
        if (!m.ok()) return failed();
        Pro_SesSet(recs, mfirst, mlast, lines, model.nel, groups, icfile, lrufem, lpu, st);
        if (st != 0) return failed();
    }

    // 3. The GROUPDEF records. (No array is booked or freed from here to
    // the writing back: the views stay valid.)
    if (!take_model_view(m, model)) return failed();
    if (!read_groupdefs(recs, mfirst, mlast, model, groups, lpu, ierr)) return;
    const std::int64_t g = groups.count();

    // 5. The nodes of every group.
    if (!collect_group_nodes(recs, mfirst, mlast, model, groups, lpu, ierr)) return;

    // Writing back.
    if (!write_groups(m, groups, mxicegpr, lpu)) return failed();
    ngrup = g;
    nelgrp = g;

    // 6. The names.
    const IntArray icegr = m.writable(arr::ICEGR);
    const ConstIntArray mpmgrp = m.array(arr::MPMGRP);
    const ConstIntArray mmgrup = m.array(arr::MMGRUP);
    const ConstIntArray icfile = m.booked(arr::ICFILE) ? m.array(arr::ICFILE) : IntArray();
    if (!m.ok()) return failed();
    Pro_Name_Grup(g, icegr, mxicegpr, mpmgrp, mmgrup, icfile, lrufem, lpu, st);
    if (st != 0) return failed();
}

}  // namespace korvane
