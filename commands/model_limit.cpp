#include "commands/model_limit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "commands/beam_joining.h"
#include "commands/load_transfer.h"
#include "commands/model_compaction.h"
#include "commands/property_compaction.h"
#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/load_conversion.h"
#include "properties/refused_records.h"
#include "properties/region_selection.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr std::string_view kLimstr = "LIMSTR";

RealView geometry_row(const LimitArrays& a, std::int64_t g) {
    return a.tcrgeo.from(a.mxgepr * (g - 1) + 1).first(a.mxgepr);
}

bool any_flag(ConstIntArray mskpel, std::int64_t nel) {
    return std::any_of(mskpel.begin(), mskpel.begin() + nel, [](Word w) { return w == 1; });
}

// SKPCHG on the arrays of A, the rows of the hanging data and MAPS following.
void remove_flagged(std::int64_t& nel, std::int64_t& nnp, ConstIntArray mskpel, LimitArrays& a, SkipMaps* maps, int lpu,
                    int& ierr) {
    SkipMaps step;
    const std::int64_t nel0 = nel, nnp0 = nnp;
    RemovalArrays removal = removal_arrays(a, nel, nnp);
    SKPCHG(mskpel, removal, lpu, ierr, &step);
    nel = removal.elements.nel;
    nnp = removal.nodes.nnp;
    if (step.element.empty() && nel0 > 0) return;
    // The rows of the hanging data of each current element and node.
    const auto follow = [](std::vector<Word>& rows, const std::vector<Word>& map, std::int64_t n0) {
        std::vector<Word> next;
        for (std::int64_t k = 1; k <= n0; ++k) {
            if (map[static_cast<std::size_t>(k - 1)] == 0) continue;
            next.push_back(rows.empty() ? static_cast<Word>(k) : rows[static_cast<std::size_t>(k - 1)]);
        }
        rows = std::move(next);
    };
    follow(a.element_row, step.element, nel0);
    follow(a.node_row, step.node, nnp0);
    if (maps != nullptr) compose(*maps, step);
}

// The rows of the elements a merge flagged, kept in A.
void note_merged(ConstIntArray mskpel, std::int64_t nel, LimitArrays& a) {
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(mskpel, e) == 1)
            a.merged_rows.push_back(a.element_row.empty() ? static_cast<Word>(e)
                                                          : a.element_row[static_cast<std::size_t>(e - 1)]);
}

// Whether the node lists of the NEL elements run upwards from 1 within NW
// words and name nodes 1..NNP only, and the arrays hold the counts.
bool node_lists_sound(const LimitArrays& a, std::int64_t nel, std::int64_t nnp, std::int64_t nw) {
    if (ssize_of(a.mpmnpc) < nel + 1 || ssize_of(a.mnpc) < nw || ssize_of(a.melecc) < nw) return false;
    for (ConstIntArray x : {ConstIntArray(a.melgeo), ConstIntArray(a.melex), ConstIntArray(a.meltyp),
                            ConstIntArray(a.melmat), ConstIntArray(a.melloc)})
        if (ssize_of(x) < nel) return false;
    if (ssize_of(a.mnpex) < nnp || ssize_of(a.mnelnp) < nnp || ssize_of(a.nboun) < 6 * nnp ||
        a.tcoord.size() < 3 * nnp || ssize_of(a.melnp) < nnp * a.mxelnp)
        return false;
    if (nel > 0 && iw_at(a.mpmnpc, 1) != 1) return false;
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(a.mpmnpc, e + 1) < iw_at(a.mpmnpc, e)) return false;
    for (std::int64_t p = 1; p <= nw; ++p)
        if (iw_at(a.mnpc, p) < 1 || iw_at(a.mnpc, p) > nnp) return false;
    return true;
}

// ---- The errors of LIMSTR ----

// A failure of the records as a whole (nothing left of the model): the
// routine line, then the heading and DETAIL on the print file and the
// terminal.
void limstr_input_error(std::string_view detail, int lpu, int& ierr) {
    fail_old_spaced(lpu, kLimstr, ierr);
    tell_lines({"", "", "   Error during processing of *LIMITMOD* input ", detail}, lpu);
}

// The least value count of kind |K|; 0 for a refused kind.
std::int64_t least_count(std::int64_t k) {
    switch (k) {
        case 1: return 7;
        case 2: return 11;
        case 3: return 2;
        case 4:
        case 6: return 9;
        default: return k >= 100 ? 1 : 0;
    }
}

}  // namespace

void merge_collinear_beams(std::int64_t nel, std::int64_t nnp, IntArray mskpel, LimitArrays& a, int lpu, int& ierr) {
    JoinRule rule;
    rule.routine = "LIMM01";
    rule.section = JoinRule::Section::Values;
    rule.line = JoinRule::Line::EndsWithOffsets;
    rule.report = JoinRule::Report::EachJoin;
    join_collinear_beams(nel, nnp, mskpel, a, rule, lpu, ierr);
}

void merge_collinear_pipes(std::int64_t nel, std::int64_t nnp, IntArray mskpel, ConstRealView volume, LimitArrays& a,
                           int lpu, int& ierr) {
    JoinRule rule;
    rule.routine = "LIMM03";
    rule.section = JoinRule::Section::PipeSize;
    rule.tol_d = volume.size() >= 2 ? volume[2] : 0.0;
    rule.tol_t = volume.size() >= 3 ? volume[3] : 0.0;
    if (rule.tol_d < 1.0e-20) rule.tol_d = 1.0e-6;
    if (rule.tol_t < 1.0e-20) rule.tol_t = 1.0e-6;
    rule.keep_larger = volume.size() >= 4 && std::round(volume[4]) >= 1.0;
    rule.line = JoinRule::Line::EndsAtNodes;
    rule.report = JoinRule::Report::ListAtEnd;
    join_collinear_beams(nel, nnp, mskpel, a, rule, lpu, ierr);
}

void flag_pipes_of_sizes(std::int64_t nel, IntArray mskpel, ConstRealView volume, LimitArrays& a, int lpu, int& ierr) {
    const double k = volume.size() >= 1 ? std::round(volume[1]) : 0.0;
    const double m = volume.size() >= 2 ? std::round(volume[2]) : 0.0;
    if (std::fabs(k) != 102.0 || !(m >= 1.0) || m > static_cast<double>((volume.size() - 2) / 2)) {
        fail(lpu, "LIMM02", ierr);
        return;
    }
    const auto pairs = static_cast<std::int64_t>(m);
    std::fill_n(mskpel.begin(), nel, Word{0});
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(a.meltyp, e) != elt::kBeam) continue;
        const std::int64_t g = iw_at(a.melgeo, e);
        if (g < 1 || g > ssize_of(a.mgetyp) || iw_at(a.mgetyp, g) != geo::kPipe || a.mxgepr < 3 ||
            a.mxgepr * g > a.tcrgeo.size())
            continue;
        const ConstRealView row = geometry_row(a, g);
        const double d0 = row[2], t0 = row[3];
        bool hit = false;
        for (std::int64_t j = 1; j <= pairs && !hit; ++j) {
            const double d = volume[1 + 2 * j], t = volume[2 + 2 * j];
            hit = 0.999 * d <= d0 && d0 <= 1.01 * d && (k > 0.0 || (0.999 * t <= t0 && t0 <= 1.01 * t));
        }
        if (!hit) continue;
        iw_at(mskpel, e) = 1;
        fmt::LineBuilder()
            .text(" Removed Element:")
            .i(iw_at(a.melex, e), 8)
            .text("Do =")
            .f(d0, 10, 3)
            .text(" T =")
            .f(t0, 8, 3)
            .write(lpu);
    }
}

RemovalArrays removal_arrays(const LimitArrays& a, std::int64_t nel, std::int64_t nnp) {
    return {.elements = {.meltyp = a.meltyp,
                         .melmat = a.melmat,
                         .melgeo = a.melgeo,
                         .melloc = a.melloc,
                         .melex = a.melex,
                         .mnpc = a.mnpc,
                         .mpmnpc = a.mpmnpc,
                         .melecc = a.melecc,
                         .nel = nel},
            .nodes = {.nnp = nnp, .mnpex = a.mnpex, .tcoord = a.tcoord, .nboun = a.nboun},
            .at_nodes = {.mxelnp = a.mxelnp, .mnelnp = a.mnelnp, .melnp = a.melnp},
            .melfix = a.melfix};
}

void LIMMOD(std::int64_t& nel, std::int64_t& nnp, ConstRealView volume, IntArray mskpel, LimitArrays& a,
            SkipMaps* maps, int lpu, int& ierr) {
    const auto failed = [&] { fail(lpu, "LIMMOD", ierr); };
    // The kind, kept within a range that fits an integer.
    const double kind = std::fabs(std::round(volume[1]));
    const auto k = static_cast<std::int64_t>(kind < 1.0e9 ? kind : 1.0e9);
    int st = 0;
    if (k < 100) {
        EXTREL(volume, {nel, a.mnpc, a.mpmnpc, a.melecc, a.tcoord, a.ecc}, mskpel, lpu, st);
    } else if (k == 100) {
        merge_collinear_beams(nel, nnp, mskpel, a, lpu, st);
    } else if (k == 102) {
        flag_pipes_of_sizes(nel, mskpel, volume, a, lpu, st);
    } else if (k == 103) {
        merge_collinear_pipes(nel, nnp, mskpel, volume, a, lpu, st);
    } else {
        std::fill_n(mskpel.begin(), std::max<std::int64_t>(nel, 0), Word{0});
    }
    if (st != 0) return failed();
    if (k == 100 || k == 103) note_merged(mskpel, nel, a);
    if (nel > 0 && any_flag(mskpel, nel)) {
        remove_flagged(nel, nnp, mskpel, a, maps, lpu, st);
        if (st != 0) return failed();
    }
    if (k > 100) {
        merge_collinear_beams(nel, nnp, mskpel, a, lpu, st);
        if (st != 0) return failed();
        note_merged(mskpel, nel, a);
        if (nel > 0 && any_flag(mskpel, nel)) {
            remove_flagged(nel, nnp, mskpel, a, maps, lpu, st);
            if (st != 0) return failed();
        }
    }
}

std::vector<std::int64_t> cut_nodes(ConstIntArray map, std::int64_t nnp0, ConstIntArray mnelnp,
                                    ConstIntArray mnelnp0) {
    std::vector<std::int64_t> cut;
    for (std::int64_t i = 1; i <= nnp0; ++i) {
        const std::int64_t j = iw_at(map, i);
        if (j >= 1 && iw_at(mnelnp, j) < iw_at(mnelnp0, i)) cut.push_back(j);
    }
    return cut;
}

void SHRBOU(ConstIntArray map, std::int64_t nnp, std::int64_t nnp0, ConstIntArray mnelnp, ConstIntArray mnelnp0,
            IntArray nboun, int lpu, int& ierr, std::vector<std::int64_t>* fixed) {
    require_elements("SHRBOU", nnp0, std::min(ssize_of(map), ssize_of(mnelnp0)));
    std::int64_t kept = 0;
    for (std::int64_t i = 1; i <= nnp0; ++i)
        if (iw_at(map, i) > 0) ++kept;
    if (kept != nnp) {
        ierr = 0;
        fail(lpu, "SHRBOU", ierr);
        ierr = -1;
        return;
    }
    require_elements("SHRBOU", nnp, ssize_of(mnelnp));
    require_elements("SHRBOU", 6 * nnp, ssize_of(nboun));
    std::vector<std::int64_t> cut = cut_nodes(map, nnp0, mnelnp, mnelnp0);
    for (const std::int64_t j : cut)
        for (int d = 1; d <= 6; ++d) iw_at(nboun, 6 * (j - 1) + d) = 1;
    if (fixed != nullptr) *fixed = std::move(cut);
}

void report_limit(std::int64_t nel, std::int64_t nel0, std::int64_t nnp, std::int64_t nnp0,
                  const std::vector<std::int64_t>& cut_ids, bool fixed, int lpu) {
    const auto of = [](std::string_view what, std::int64_t n, std::int64_t n0) {
        return fmt::LineBuilder().text(what).i(n, 10).text(" of").i(n0, 10).lines().front();
    };
    const auto cut_count = static_cast<std::int64_t>(cut_ids.size());
    const std::string lines[] = {
        of(" LIMITMOD elements kept             :", nel, nel0),
        of(" LIMITMOD nodes kept                :", nnp, nnp0),
        fmt::LineBuilder()
            .text(fixed ? " LIMITMOD nodes on the cut, fixed   :" : " LIMITMOD nodes on the cut, free    :")
            .i(cut_count, 10)
            .lines()
            .front(),
    };
    unit_write_line(lpu, "");
    for (const std::string& line : lines) {
        unit_write_line(lpu, line);
        unit_write_line(kTerminalOut, line);
    }
    // On the print file the ids of the cut nodes, eight to a line.
    const std::int64_t shown = std::min(cut_count, kCutIdsShown);
    for (std::int64_t k = 0; k < shown; k += 8) {
        fmt::LineBuilder b;
        b.text(k == 0 ? " LIMITMOD nodes on the cut (ids)    :" : std::string(37, ' '));
        for (std::int64_t j = k; j < std::min(shown, k + 8); ++j) b.i(cut_ids[static_cast<std::size_t>(j)], 10);
        b.write(lpu);
    }
    if (cut_count > shown)
        fmt::LineBuilder().text(" LIMITMOD and more nodes on the cut :").i(cut_count - shown, 10).write(lpu);
    unit_write_line(lpu, "");
}

namespace {

// "CAPTION" I10, then TAIL and the three sums.
std::string sum_line(std::string_view caption, std::int64_t n, const std::string& tail, const double (&sum)[3]) {
    return fmt::LineBuilder().text(caption).i(n, 10).lines().front() + tail + sum_text(sum[0]) + sum_text(sum[1]) +
           sum_text(sum[2]);
}

bool row_loaded(ConstRealView v, std::int64_t b, int w) {
    for (int c = 1; c <= w; ++c)
        if (v[b + c] != 0.0) return true;
    return false;
}

// The removed elements and nodes of a cut in the first numbering (after
// GTKEEP: the keep flags MSKPNP and MSKPEL), the elements a merge joined
// into a neighbour not counted as removed: they lose nothing.
struct Removed {
    ConstIntArray mskpnp, mskpel;
    std::vector<char> merged;
    bool node(std::int64_t i) const { return iw_at(mskpnp, i) == 0; }
    bool element(std::int64_t e) const { return iw_at(mskpel, e) == 0 && merged[static_cast<std::size_t>(e)] == 0; }
};

// One run of the LIMITMOD records: the counts and the arrays of the model
// as it was (the snapshot in MSCRA and TSCRA), the scratch arrays and the
// old-to-new maps the steps compose. Every step writes its own lines and
// returns false after a failure; the caller only stops.
struct ModelLimit {
    ModelLimit(const Model& m_, RealView recs_, ConstIntArray mfirst_, ConstIntArray mlast_, int lpu_, int& ierr_,
               int& st_)
        : m(m_), recs(recs_), mfirst(mfirst_), mlast(mlast_), lpu(lpu_), ierr(ierr_), st(st_) {}

    static constexpr RecordId kLimitmod{"LIMITMOD"};
    const Model& m;
    Scratch scratch{m};  // VOLUME, MSKPEL, MSKPNP, MSN2KN, MSCRA, TSCRA; freed on every way out
    RealView recs;
    ConstIntArray mfirst, mlast;
    int lpu;
    int& ierr;
    int& st;
    std::int64_t nel0 = 0, nnp0 = 0, nldcs = 0, keepload = 0, ishribou = 0;
    std::int64_t nel = 0, nnp = 0;
    LimitArrays a;
    RealView volume, tscra, surloa;
    IntArray mskpel, mskpnp, msn2kn, mlotyp;
    IntArray mnpex0, mnelnp0, mpmnpc0, mnpc0, melecc0, meltyp0;  // the snapshot
    SkipMaps maps;
    std::vector<std::int64_t> cut_ids;  // the external ids of the nodes on the cut

    bool failed() {
        fail_old_spaced(lpu, kLimstr, ierr);
        return false;
    }
    // Where the elements of the snapshot lie.
    ElementPlacement placement0() const { return {nel0, mnpc0, mpmnpc0, melecc0, tscra, a.ecc}; }
    // The routine line, then record R and WHY on the print file and the
    // terminal.
    bool refused(const StoredRecord& r, std::initializer_list<std::string_view> why) {
        failed();
        tell_refused(kLimitmod.name(), r, why, lpu);
        return false;
    }
    // Frees the scratch arrays of the snapshot, last booked first.
    void release() { scratch.release(); }
    bool take_snapshot();
    bool step(const StoredRecord& r);
    bool follow_removal_of_parts();
    bool tell_dropped();
    std::optional<std::string> dropped_masses(const Removed& removed) const;
    bool element_loads_as_forces(const Removed& removed, std::vector<double>& moved,
                                 std::vector<std::int64_t>& items);
    bool dropped_loads(const Removed& removed, std::vector<std::string>& lines);
};

// 1.-2. The counts, the scratch arrays and the snapshot.
bool ModelLimit::take_snapshot() {
    nel0 = std::max<std::int64_t>(m.count(prm::NEL), 0);
    nnp0 = std::max<std::int64_t>(m.count(prm::NNP), 0);
    nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    keepload = m.count(prm::KeepLoad);
    ishribou = m.count(prm::iShriBou);
    a.mxelnp = m.count(prm::MXELNP);
    a.mxgepr = m.count(prm::MXGEPR);
    a.mxadpr = m.count(prm::MXADPR);
    if (!m.ok()) return failed();
    std::int64_t nvolume = std::max<std::int64_t>(nel0, 20) + 2;
    walk_records(kLimitmod, mfirst, mlast, recs, [&](const StoredRecord& r) {
        nvolume = std::max(nvolume, r.n() + 1);
        return true;
    });
    const ConstIntArray mpmnpc_now = m.array(arr::MPMNPC);
    if (!m.ok()) return failed();
    require_elements(kLimstr, nel0 + 1, ssize_of(mpmnpc_now));
    const std::int64_t nw0 = std::max<std::int64_t>(iw_at(mpmnpc_now, nel0 + 1) - 1, 0);
    // MSCRA: MNPEX, MNELNP, MPMNPC, MNPC, MELECC and MELTYP as they were.
    const std::int64_t o_mnpex = 0, o_mnelnp = nnp0, o_mpmnpc = 2 * nnp0, o_mnpc = o_mpmnpc + nel0 + 1,
                       o_melecc = o_mnpc + nw0, o_meltyp = o_melecc + nw0, nscra = o_meltyp + nel0;
    scratch.book(arr::VOLUME, nvolume);
    scratch.book(arr::MSKPEL, std::max<std::int64_t>(nel0, 1));
    scratch.book(arr::MSKPNP, std::max<std::int64_t>(nnp0, 1));
    scratch.book(arr::MSN2KN, std::max<std::int64_t>(2 * nnp0, 1));
    scratch.book(arr::MSCRA, std::max<std::int64_t>(nscra, 1));
    scratch.book(arr::TSCRA, std::max<std::int64_t>(3 * nnp0, 1));
    if (!m.ok()) return failed();
    // The views: no array is booked or freed from here to the release.
    volume = m.writable(arr::VOLUME);
    mskpel = m.writable(arr::MSKPEL);
    mskpnp = m.writable(arr::MSKPNP);
    msn2kn = m.writable(arr::MSN2KN);
    const IntArray mscra = m.writable(arr::MSCRA);
    tscra = m.writable(arr::TSCRA);
    take_limit_arrays(m, a, true);
    surloa = m.booked(arr::SURLOA) ? m.writable(arr::SURLOA) : RealView{};
    mlotyp = m.booked(arr::MLOTYP) ? m.writable(arr::MLOTYP) : IntArray{};
    if (!m.ok()) return failed();
    if (!a.melfix.empty() && ssize_of(a.melfix) < nw0) a.melfix = {};
    // Node lists that the steps can walk: pointers running upwards within
    // the lists, nodes of the model.
    if (!node_lists_sound(a, nel0, nnp0, nw0)) return failed();
    a.nldcs = nldcs;
    a.node_rows = nnp0;
    a.element_rows = nel0;
    const auto part = [&](std::int64_t at, std::int64_t n) {
        return mscra.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
    };
    mnpex0 = part(o_mnpex, nnp0);
    mnelnp0 = part(o_mnelnp, nnp0);
    mpmnpc0 = part(o_mpmnpc, nel0 + 1);
    mnpc0 = part(o_mnpc, nw0);
    melecc0 = part(o_melecc, nw0);
    meltyp0 = part(o_meltyp, nel0);
    std::copy_n(a.mnpex.begin(), nnp0, mnpex0.begin());
    std::copy_n(a.mnelnp.begin(), nnp0, mnelnp0.begin());
    std::copy_n(a.mpmnpc.begin(), nel0 + 1, mpmnpc0.begin());
    std::copy_n(a.mnpc.begin(), nw0, mnpc0.begin());
    std::copy_n(a.melecc.begin(), nw0, melecc0.begin());
    std::copy_n(a.meltyp.begin(), nel0, meltyp0.begin());
    for (std::int64_t w = 1; w <= 3 * nnp0; ++w) tscra.set(w, a.tcoord[w]);

    maps.element.resize(static_cast<std::size_t>(nel0));
    maps.node.resize(static_cast<std::size_t>(nnp0));
    for (std::int64_t k = 0; k < nel0; ++k) maps.element[static_cast<std::size_t>(k)] = static_cast<Word>(k + 1);
    for (std::int64_t k = 0; k < nnp0; ++k) maps.node[static_cast<std::size_t>(k)] = static_cast<Word>(k + 1);
    nel = nel0;
    nnp = nnp0;
    return true;
}

// 3. One LIMITMOD record: its region record built in VOLUME, then the step
// of its kind and the new counts stored.
bool ModelLimit::step(const StoredRecord& r) {
    const std::int64_t n = r.n();
    const std::int64_t kind = r.i64(1);
    const std::int64_t k = kind < 0 ? -kind : kind;
    if (n < 1) return refused(r, {"Too few parameters specified: no kind (1 box, 2 slab, 3 element list, 4 tube, "
                                  "6 cone, 100 and above merges)"});
    const std::int64_t least = least_count(k);
    if (least == 0) {
        const std::string why = "Kind " + std::to_string(kind) +
                                " is none: 1 box, 2 slab, 3 element list, 4 tube, 6 cone, 100 and above merges";
        return refused(r, {why, "(a negative kind removes what it selects)"});
    }
    const std::int64_t pairs = k == 102 && n >= 2 ? std::max<std::int64_t>(r.i64(2), 0) : 0;
    if (k == 102 && n >= 2 && pairs < 1)
        return refused(r, {"Kind " + std::to_string(kind) + " with " + shortest_number(r.v(2)) +
                           " pairs: it takes at least one pair (outer diameter, wall thickness)"});
    if (n < least || (k == 102 && (n < 2 || pairs > (n - 2) / 2))) {
        const std::string takes = k == 102 && n >= 2 ? " with " + std::to_string(pairs) +
                                                           " pairs (outer diameter, wall thickness) takes 2 + 2 x " +
                                                           std::to_string(pairs)
                                                     : " takes " + std::to_string(k == 102 ? 2 : least);
        return refused(r, {"Too few parameters specified: kind " + std::to_string(kind) + takes + " values, " +
                           std::to_string(n) + " given"});
    }
    // The region record of the step.
    const std::int64_t clear_to = std::min<std::int64_t>(volume.size(), 16);
    for (std::int64_t w = 1; w <= clear_to; ++w) volume.set(w, 0.0);
    if (k == 3) {
        volume.set(1, r.v(1));
        volume.set(2, static_cast<double>(n - 1));
        const IdPositionIndex ids(a.melex, nel);
        for (std::int64_t j = 2; j <= n; ++j) {
            const std::int64_t id = r.i64(j);
            const std::int64_t e = id >= 1 && id <= 2147483647 ? ids.find(static_cast<Word>(id)) : 0;
            if (e == 0)
                return refused(r, {"Illegal Element number specified: " + std::to_string(id) +
                                   " is no element of the model" +
                                   (nel < nel0 ? " as the LIMITMOD records before this one left it" : "")});
            volume.set(j + 1, static_cast<double>(e));
        }
    } else {
        for (std::int64_t j = 1; j <= n; ++j) volume.set(j, r.v(j));
    }
    int lst = 0;
    LIMMOD(nel, nnp, volume, mskpel, a, &maps, lpu, lst);
    if (lst != 0) return failed();
    m.put(prm::NNP, nnp);
    m.put(prm::NEL, nel);
    if (!m.ok()) return failed();
    return true;
}

// 4. What hangs on the removed elements and nodes follows: boundary codes,
// keep flags, the loads moved when asked, then the rest of the model.
bool ModelLimit::follow_removal_of_parts() {
    if (nel == 0) {
        limstr_input_error("   No elements left after limitation of the model", lpu, ierr);
        return false;
    }
    const ConstIntArray node_map(maps.node.data(), maps.node.size());
    const ConstIntArray elem_map(maps.element.data(), maps.element.size());
    std::vector<std::int64_t> cut;
    if (ishribou == 1) {
        SHRBOU(node_map, nnp, nnp0, a.mnelnp, mnelnp0, a.nboun, lpu, st, &cut);
        if (st != 0) return failed();
    } else {
        cut = cut_nodes(node_map, nnp0, a.mnelnp, mnelnp0);
    }
    for (const std::int64_t j : cut) cut_ids.push_back(iw_at(a.mnpex, j));
    GTKEEP(node_map, nnp0, nnp, mskpnp, lpu, st);
    if (st == 0) GTKEEP(elem_map, nel0, nel, mskpel, lpu, st);
    if (st != 0) return failed();
    if (!tell_dropped()) return failed();
    if (keepload == 1) {
        std::int64_t npair = 0;
        std::vector<Word> work(static_cast<std::size_t>(std::max<std::int64_t>(nel0, 1)));
        transfer_removed_loads(placement0(), {nnp0, nldcs, tscra, a.conloa, a.disloa}, {surloa, mlotyp},
                               {meltyp0, mskpnp, mskpel, IntArray(work)}, npair, msn2kn, lpu, st);
        if (st != 0) return failed();
        PRSKLD(npair, msn2kn, mnpex0, lpu);
        PRSKLD(npair, msn2kn, mnpex0, 6);
    }
    follow_removal(m, recs, mfirst, mlast, maps, lpu, st);
    if (st != 0) return failed();
    return true;
}

// The node masses of the removed nodes: their line, or nothing.
std::optional<std::string> ModelLimit::dropped_masses(const Removed& removed) const {
    if (a.tnmass.size() < 6 * nnp0) return std::nullopt;
    std::int64_t nodes = 0;
    double sum[3] = {0.0, 0.0, 0.0};
    for (std::int64_t i = 1; i <= nnp0; ++i) {
        if (!removed.node(i) || !row_loaded(a.tnmass, 6 * (i - 1), 6)) continue;
        ++nodes;
        for (int c = 0; c < 3; ++c) sum[c] += a.tnmass[6 * (i - 1) + c + 1];
    }
    if (nodes == 0) return std::nullopt;
    return sum_line(" LIMITMOD node masses dropped        :", nodes,
                    nodes == 1 ? " node, mass (x, y, z)" : " nodes, mass (x, y, z)", sum);
}

// The line loads of the removed beams and the surface loads of the removed
// shells and membranes as nodal forces in MOVED (the first numbering, six
// per node and load case), as KEEPLOAD would move them, on copies of the
// load rows; ITEMS counts the loaded elements per case. False when a
// conversion failed (its lines written).
bool ModelLimit::element_loads_as_forces(const Removed& removed, std::vector<double>& moved,
                                         std::vector<std::int64_t>& items) {
    const RealView movedv{std::span<double>(moved)};
    std::vector<Word> flags(static_cast<std::size_t>(std::max<std::int64_t>(nel0, 1)), 0);
    const std::int64_t rows = 6 * nel0 * nldcs;
    // FLAG(e) for the removed elements TAKE chooses; their loaded rows of
    // LOADS (W values) counted; a copy of LOADS.
    const auto choose = [&](auto&& take, Word flag, ConstRealView loads, int w) {
        std::int64_t chosen = 0;
        for (std::int64_t e = 1; e <= nel0; ++e) {
            const bool on = take(iw_at(meltyp0, e)) && removed.element(e);
            flags[static_cast<std::size_t>(e - 1)] = on ? flag : 0;
            if (!on) continue;
            ++chosen;
            for (std::int64_t k = 1; k <= nldcs; ++k)
                if (row_loaded(loads, 6 * ((k - 1) * nel0 + (e - 1)), w)) ++items[static_cast<std::size_t>(k - 1)];
        }
        std::vector<double> copy(static_cast<std::size_t>(rows));
        for (std::int64_t v = 1; v <= rows; ++v) copy[static_cast<std::size_t>(v - 1)] = loads[v];
        return std::pair{chosen, copy};
    };
    if (a.disloa.size() >= rows) {
        auto [beams, dis] = choose([](Word t) { return t == elt::kBeam; }, 1, a.disloa, 6);
        beam_line_loads_to_end_nodes(placement0(), meltyp0, IntArray(flags), beams,
                                     {nnp0, nldcs, tscra, movedv, RealView(std::span<double>(dis))}, 0, lpu, st);
        if (st != 0) return false;
    }
    if (surloa.size() >= rows && ssize_of(mlotyp) >= nel0 * nldcs) {
        const auto surface = [](Word t) { return t == elt::kMembrane || t == elt::kQuadShell || t == elt::kTriShell; };
        std::vector<double> sur = choose(surface, elt::kMembrane, surloa, 4).second;
        spread_surface_loads_to_nodes(placement0(), {.nnp = nnp0, .nldcs = nldcs, .tcoord = tscra, .conloa = movedv},
                                      {RealView(std::span<double>(sur)), mlotyp}, IntArray(flags), lpu, st);
        if (st != 0) return false;
    }
    return true;
}

// The loads of the removed part per load case, without KEEPLOAD: the
// forces of the removed nodes' loads and of the removed elements' loads,
// a line per case that lost any. False when a conversion failed.
bool ModelLimit::dropped_loads(const Removed& removed, std::vector<std::string>& lines) {
    if (keepload == 1 || nldcs <= 0 || a.conloa.size() < 6 * nnp0 * nldcs) return true;
    const ConstIntArray mexloa = m.booked(arr::MEXLOA) ? m.array(arr::MEXLOA) : IntArray{};
    if (!m.ok()) return false;
    std::vector<double> moved(static_cast<std::size_t>(6 * nnp0 * nldcs), 0.0);
    std::vector<std::int64_t> items(static_cast<std::size_t>(nldcs), 0);
    if (!element_loads_as_forces(removed, moved, items)) return false;
    for (std::int64_t k = 1; k <= nldcs; ++k) {
        double force[3] = {0.0, 0.0, 0.0}, moment[3] = {0.0, 0.0, 0.0};
        std::int64_t& n = items[static_cast<std::size_t>(k - 1)];
        for (std::int64_t i = 1; i <= nnp0; ++i) {
            const std::int64_t b = 6 * ((k - 1) * nnp0 + (i - 1));
            if (removed.node(i) && row_loaded(a.conloa, b, 6)) {
                ++n;
                for (int c = 0; c < 3; ++c) {
                    force[c] += a.conloa[b + c + 1];
                    moment[c] += a.conloa[b + c + 4];
                }
            }
            for (int c = 0; c < 3; ++c) {
                force[c] += moved[static_cast<std::size_t>(b + c)];
                moment[c] += moved[static_cast<std::size_t>(b + c + 3)];
            }
        }
        if (n == 0) continue;
        const std::int64_t id = k <= ssize_of(mexloa) ? iw_at(mexloa, k) : k;
        std::string line = sum_line(" LIMITMOD loads dropped, load case  :", id,
                                    " (" + std::to_string(n) + (n == 1 ? " loaded item" : " loaded items") +
                                        "), force (x, y, z)",
                                    force);
        // The moments dropped, where there are any: a load of moments alone
        // is no load of zero.
        if (moment[0] != 0.0 || moment[1] != 0.0 || moment[2] != 0.0)
            line += ", moment (x, y, z)" + sum_text(moment[0]) + sum_text(moment[1]) + sum_text(moment[2]);
        lines.push_back(line);
    }
    return true;
}

// What leaves the model with the removed part and goes nowhere, told on
// the print file and the terminal: the node masses of the removed nodes,
// and without KEEPLOAD the loads of the removed part per load case.
bool ModelLimit::tell_dropped() {
    Removed removed{mskpnp, mskpel, std::vector<char>(static_cast<std::size_t>(nel0) + 1, 0)};
    for (const Word row : a.merged_rows)
        if (row >= 1 && row <= nel0) removed.merged[static_cast<std::size_t>(row)] = 1;
    std::vector<std::string> lines;
    if (const std::optional<std::string> masses = dropped_masses(removed)) lines.push_back(*masses);
    const std::size_t before = lines.size();
    if (!dropped_loads(removed, lines)) return false;
    const bool loads = lines.size() > before;
    if (lines.empty()) return true;
    const auto both = [&](const std::string& line) {
        unit_write_line(lpu, line);
        unit_write_line(kTerminalOut, line);
    };
    both("");
    for (const std::string& line : lines) both(line);
    if (loads) both(" LIMITMOD (KEEPLOAD moves the loads of the removed part to the nearest kept nodes)");
    return true;
}

}  // namespace

void LIMSTR(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, kLimstr, ierr); };
    if (count_records(ModelLimit::kLimitmod, mfirst, mlast, recs) > 0) {
        ModelLimit limit(m, recs, mfirst, mlast, lpu, ierr, st);
        if (!limit.take_snapshot()) return;
        bool stop = false;
        walk_records(ModelLimit::kLimitmod, mfirst, mlast, recs, [&](const StoredRecord& r) {
            stop = !limit.step(r);
            return !stop;
        });
        if (stop) return;
        if ((limit.nel != limit.nel0 || limit.nnp != limit.nnp0) && !limit.follow_removal_of_parts()) return;
        report_limit(limit.nel, limit.nel0, limit.nnp, limit.nnp0, limit.cut_ids, limit.ishribou == 1, lpu);
        limit.release();
        if (!m.ok()) return failed();
    }

    // 6. The property tables.
    if (count_records(RecordId("SHRIPROP"), mfirst, mlast, recs) >= 1) {
        shrink_property_tables(m, recs, mfirst, mlast, lpu, st);
        if (st != 0) return failed();
    }
}

}  // namespace korvane
