/*
 * Fills the five MESHPR entries of each element in two passes: defaults from the element and
 * section type, then the values of the mesh records on top. The step collects the arrays and
 * checks their lengths, and PRMESH runs the passes through one MeshSettings object that holds the
 * views and the element lookup. A table row for each keyword drives the common routine that tests
 * a record, works out its entries and writes them to the matching elements. The first bad record
 * ends the work, but settings already written stay.
 */
#include "commands/mesh_settings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "records/stored_record.h"
#include "workers/id_lookup.h"
#include "visual/display_packing.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "PRMESH";
constexpr std::int64_t kMaxArbo = 99;  // the integers of one MESHARBO record

// What a mesh keyword sets: its parameter count, the minimum of each
// parameter (no test where absent), the section type it chooses (0: the
// shell types), whether the element count is limited, and the fourth entry
// it clears.
struct MeshKeyword {
    RecordId name;
    // Values after the first k are element numbers, except that a MESHARBO record has its list of
    // integers in between.
    std::int64_t k;
    std::array<std::optional<std::int64_t>, 4> minimum;
    Word section;
    bool limited;
    bool clears_fourth;
};

constexpr std::optional<std::int64_t> kNone{};

// The row order is the order in which keywords are processed, so an error in a MESHPIPE record
// keeps all the other keywords from being read. The section types differ from row to row, and
// apply treats 9 and 0 specially.
const MeshKeyword kKeywords[] = {
    {"MESHPIPE", 2, {2, 8, kNone, kNone}, 1, true, false},
    {"MESHBOX", 4, {2, 1, 1, 1}, 3, true, false},
    {"MESHIPRO", 4, {2, 1, 2, 2}, 2, true, false},
    {"MESHQUAD", 2, {1, kNone, kNone, kNone}, 0, true, false},
    {"MESHARBO", 2, {1, kNone, kNone, kNone}, 9, false, false},
    {"MESHLSEC", 3, {1, 1, 1, kNone}, 5, false, false},
    {"MESHBAR", 3, {1, 1, 1, kNone}, 13, false, true},
    {"MESHCOMP", 3, {1, 1, 1, kNone}, 14, false, true},
};

// An absent value makes the caller print the text alone, without a number behind it.
struct Failure {
    std::string_view text;  // the detail line's text
    std::optional<std::int64_t> value;
};

// Gives 1-based access to the element tables and to MESHPR. It writes through the views it is
// given, so changes land directly in the caller's array.
class MeshSettings {
public:
    MeshSettings(IntArray meshpr, std::int64_t nel, ConstIntArray melex, ConstIntArray meltyp,
                 ConstIntArray melgeo, ConstIntArray mgetyp)
        : meshpr_(meshpr), nel_(nel), melex_(melex), meltyp_(meltyp), melgeo_(melgeo), mgetyp_(mgetyp) {}

    Word type(std::int64_t e) const { return at(meltyp_, e); }
    // Goes from element to geometry number to section type. An element without a geometry gives 0,
    // which matches none of the beam keywords.
    Word section(std::int64_t e) const {
        const Word g = at(melgeo_, e);
        return g >= 1 ? at(mgetyp_, g) : 0;
    }
    // Entry 2 of element 3 is at offset 5 * 2 + 2 - 1 = 11. There is no range test here: e must
    // lie in 1..NEL, and PRMESH has checked the length of MESHPR beforehand.
    Word& entry(std::int64_t e, std::int64_t j) const {
        return meshpr_[static_cast<std::size_t>(5 * (e - 1) + j - 1)];
    }
    // Entries beyond count keep what they had: a MESHPIPE record sets 2 entries and leaves the
    // other three at their defaults.
    void set(std::int64_t e, const std::array<Word, 5>& v, std::int64_t count) const {
        for (std::int64_t j = 1; j <= count; ++j) entry(e, j) = v[static_cast<std::size_t>(j - 1)];
    }

    void defaults(std::int64_t d1, std::int64_t d2, std::int64_t d3, std::int64_t d4) const {
        for (std::int64_t e = 1; e <= nel_; ++e) {
            // Starts at zero, and all five entries are written below, so element types and
            // sections without a case end up cleared rather than keeping old numbers.
            std::array<std::int64_t, 5> v{};
            if (type_facts(type(e)).quad_surface) {
                v = {d3, d4, 0, 0, 0};
            } else if (type(e) == elt::kBeam) {
                switch (section(e)) {
                // With the step's defaults 8, 3, 1, 1 a pipe gets 2, 8, 0, 0, 0, and a
                // quadrilateral surface gets 1, 1, 0, 0, 0.
                case geo::kPipe: v = {d2 - 1, d1, 0, 0, 0}; break;
                case geo::kIProfile: v = {d2 - 1, 1, 2, 2, 0}; break;
                case geo::kBox: v = {d2 - 1, 1, 1, 1, 0}; break;
                case geo::kGeneralBeam: v = {d2 - 1, d1, 0, 0, 0}; break;
                case geo::kLSection: v = {d2 - 1, 1, 1, 0, 0}; break;
                case geo::kArbitraryOpen: v = {d2 - 1, 0, 0, 0, 0}; break;
                case geo::kBar: v = {d2 - 1, 2, 2, 0, 0}; break;
                case geo::kComposite: v = {d2 - 1, 2, 2, 2, 0}; break;
                default: break;
                }
            }
            for (std::int64_t j = 1; j <= 5; ++j) entry(e, j) = static_cast<Word>(v[static_cast<std::size_t>(j - 1)]);
        }
    }

    // The element of external number ID: 0 when none.
    std::int64_t find(std::int64_t id) { return elements_.find(id); }

private:
    // An index outside the array gives 0, so an empty MELGEO or MGETYP is allowed and simply
    // yields section type 0.
    static Word at(ConstIntArray a, std::int64_t i) {
        return i >= 1 && i <= static_cast<std::int64_t>(a.size()) ? a[static_cast<std::size_t>(i - 1)] : 0;
    }
    IntArray meshpr_;
    std::int64_t nel_;
    ConstIntArray melex_, meltyp_, melgeo_, mgetyp_;
    // Initialised from melex_ and nel_, so it has to be declared after both of them.
    LazyIdIndex elements_{melex_, nel_};
};

// A value rounded, when it fits a word.
std::optional<Word> word_value(const StoredRecord& r, std::int64_t k) { return r.i32(k); }

// One record: its values into MESHPR, or the failure.
std::optional<Failure> apply(const MeshKeyword& kw, const StoredRecord& r, std::int64_t nel, MeshSettings& s) {
    const std::int64_t n = r.n();
    constexpr std::string_view kIllegal = "   Illegal mesh parameters specified !!!";
    if (n < kw.k) return Failure{"   Too few parameters given              : ", n};
    std::array<Word, 5> v{};
    std::int64_t k = kw.k;   // the parameters read
    std::int64_t set = kw.k; // the entries set
    const bool arbo = kw.section == 9;
    if (arbo) {
        const std::int64_t m = r.i64(2);
        // A count below 1 is left to the next test, which reports illegal parameters instead. With
        // m = 3 a record needs 5 values, so 4 values are too few.
        if (m >= 1 && n < 2 + m) return Failure{"   Too few parameters given              : ", n};
        const std::optional<Word> v1 = word_value(r, 1);
        // The limits on m also have to hold before the vector below is sized with it.
        if (!v1 || *v1 < 1 || m < 1 || m > kMaxArbo) return Failure{kIllegal, {}};
        std::vector<Word> values(static_cast<std::size_t>(m));
        for (std::int64_t i = 1; i <= m; ++i) {
            const std::int64_t x = r.i64(2 + i);
            if (x < 1 || x > 99) return Failure{kIllegal, {}};
            values[static_cast<std::size_t>(i - 1)] = static_cast<Word>(x);
        }
        // Four words, because the first entry holds the first value of the record and entries 2 to
        // 5 take the packed integers.
        std::vector<Word> packed(4, 0);
        std::int64_t m1 = 0;
        std::int64_t count = m;
        int ierr = 0;
        ARBOPN_STO(1, 0, m1, count, IntArray(values), IntArray(packed), 0, ierr);
        v = {*v1, packed[0], packed[1], packed[2], packed[3]};
        // The element numbers start after the integers: with m = 3 the parameters are values 1 to
        // 5 and the first element number is value 6.
        k = 2 + m;
        set = 5;
    } else {
        // With 10 elements and 2 parameters, a record of 13 values names 11 elements and is
        // refused with the number 11.
        if (kw.limited && n > nel + kw.k) return Failure{"   Too many elements specified           : ", n - kw.k};
        for (std::int64_t i = 1; i <= kw.k; ++i) {
            const std::optional<Word> x = word_value(r, i);
            const auto& lo = kw.minimum[static_cast<std::size_t>(i - 1)];
            // A value that does not fit a word is illegal even where the keyword sets no minimum.
            if (!x || (lo && *x < *lo)) return Failure{kIllegal, {}};
            v[static_cast<std::size_t>(i - 1)] = *x;
        }
        // Matters for MESHCOMP, whose default fourth entry is 2: a record replaces it with 0
        // although it gives just three values.
        if (kw.clears_fourth) set = 4;  // v4 = 0
    }
    const bool shells = kw.section == 0;
    // The shell settings go to the quadrilateral surfaces.
    auto chosen = [&](std::int64_t e) {
        return shells ? type_facts(s.type(e)).quad_surface : s.section(e) == kw.section;
    };
    // Without element numbers, elements of another type are skipped silently; an element named in
    // the record must match or the record fails.
    if (n == k) {
        for (std::int64_t e = 1; e <= nel; ++e)
            if (chosen(e)) s.set(e, v, set);
        return {};
    }
    // Each element is written as soon as it has passed its tests, so those listed before a bad
    // number keep the new settings.
    for (std::int64_t i = k + 1; i <= n; ++i) {
        const std::int64_t id = r.i64(i);
        if (id <= 0) return Failure{"   Illegal external element number       : ", id};
        const std::int64_t e = s.find(id);
        if (e == 0) return Failure{"   Nonexsisting extenral element number  : ", id};
        if (!chosen(e)) {
            return Failure{shells ? "   Illegal element    type for element   : "
                                  : "   Illegal cross_sect type for element   : ",
                           id};
        }
        s.set(e, v, set);
    }
    return {};
}

}  // namespace

void PRMESH(const RecordStoreView& rs, IntArray meshpr, const ConstElementArrays& element_view, ConstIntArray mgetyp,
            const MeshDefaults& defaults, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nel = element_view.nel;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray meltyp = element_view.meltyp;
    const ConstIntArray melgeo = element_view.melgeo;
    // A negative count becomes 0 before the length tests and loops use it.
    nel = std::max<std::int64_t>(nel, 0);
    // MESHPR is indexed without a test later on, so its length is settled here. MELGEO and MGETYP
    // need no such test, since lookups outside them give 0.
    require_elements(kRoutine, nel * 5, static_cast<std::int64_t>(meshpr.size()));
    require_elements(kRoutine, nel, static_cast<std::int64_t>(melex.size()));
    require_elements(kRoutine, nel, static_cast<std::int64_t>(meltyp.size()));
    MeshSettings s(meshpr, nel, melex, meltyp, melgeo, mgetyp);
    // Must come before the records, because it overwrites all five entries of every element.
    s.defaults(defaults.d1, defaults.d2, defaults.d3, defaults.d4);
    for (const MeshKeyword& kw : kKeywords) {
        std::optional<Failure> failure;
        walk_records(kw.name, mfirst, mlast, recs, [&](const StoredRecord& r) {
            failure = apply(kw, r, nel, s);
            // Returning false ends the walk at the bad record, and the failure kept outside the
            // lambda is reported after it.
            return !failure;
        });
        if (!failure) continue;
        fail_set(lpu, kRoutine, ierr);
        quote_head(lpu, kw.name.name());
        if (failure->value)
            detail_line(lpu, failure->text, *failure->value);
        else
            text_line(lpu, failure->text);
        return;
    }
}

void mesh_settings_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    if (!m.booked(arr::MESHPR)) {
        // A model without display-mesh settings (booked with every model
        // read): only a mesh record needs them.
        std::int64_t records = 0;
        for (const MeshKeyword& kw : kKeywords) records += c.count(kw.name, st);
        // Nothing to set and nowhere to set it, so the step ends without an error. With records
        // present it goes on and asks for the array.
        if (records == 0) return;
    }
    const IntArray meshpr = m.writable(arr::MESHPR);
    const IntArray melex = m.writable(arr::MELEX);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    // A model without geometries gets an empty array: its beams then have section type 0, so their
    // mesh entries become zeros.
    const IntArray melgeo = m.booked(arr::MELGEO) ? m.writable(arr::MELGEO) : IntArray();
    const ConstIntArray mgetyp = m.booked(arr::MGETYP) ? m.array(arr::MGETYP) : IntArray();
    if (!m.ok()) return;
    // Checked here so that short arrays end in a printed message and a status before PRMESH makes
    // its own length tests.
    const std::int64_t need = 5 * std::max<std::int64_t>(nel, 0);
    if (static_cast<std::int64_t>(meshpr.size()) < need || static_cast<std::int64_t>(melex.size()) < nel ||
        static_cast<std::int64_t>(meltyp.size()) < nel) {
        fail_set(c.lpu, kRoutine, st);
        detail_line(c.lpu, "   Mesh settings shorter than the elements: ", static_cast<std::int64_t>(meshpr.size()));
        return;
    }
    PRMESH({c.recs, c.mfirst, c.mlast}, meshpr, {.meltyp = meltyp, .melgeo = melgeo, .melex = melex, .nel = nel},
           mgetyp, {8, 3, 1, 1}, c.lpu, st);
}

}  // namespace korvane
