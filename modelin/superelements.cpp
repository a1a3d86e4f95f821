/*
 * Flattens an assembly of superelements into one model. PROSUB reads the counts, then runs a
 * collector for materials, geometries, nodes, elements and so on; a collector walks the
 * superelements in turn and appends what it reads to shared arrays. Supers hands out the record
 * window of one superelement, and SuperMerge carries the counts from one collector to the next.
 * The order matters: elements need the node ranges, references need the finished id tables, and
 * loads need the node count left by SUBMRG, which joins coincident nodes. Stiffeners, renumbering
 * and node-to-element lists follow. A failure stops the run with the model partly written.
 */
#include "modelin/superelements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/node_merge.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/element_refs.h"
#include "modelin/id_lists.h"
#include "modelin/model_views.h"
#include "modelin/motion_cases.h"
#include "modelin/refusal_lines.h"
#include "modelin/sesam_nodes_elements.h"
#include "modelin/superelement_records.h"
#include "modelin/superelement_stiffness.h"
#include "records/record_store.h"
#include "records/stored_record.h"
#include "workers/element_lists.h"
#include "workers/node_renumbering.h"

namespace korvane {
namespace {

constexpr double kUnset = 9.990000098173686e20;

// A unit of zero or less means no listing, so nothing is written.
void blank2(int lpu) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
}

// "   Error in routine *NAME*              " after two empty lines.
void collector_line(int lpu, std::string_view name, int& ierr) {
    blank2(lpu);
    text_line(lpu, "   Error in routine *" + std::string(name) + "*              ");
    // Steps the status down rather than setting it, so a status of 0 becomes -1 and later lines
    // keep it non-zero.
    --ierr;
}

// The collector's line followed by the detail line of its count rule.
void count_rule(int lpu, std::string_view name, std::string_view detail, int& ierr) {
    collector_line(lpu, name, ierr);
    blank2(lpu);
    refusal_text(lpu, detail);
}

// N is cut to the size of the array, so a count larger than the booked room clears what there is
// and a count of zero or less does nothing.
void zero(IntArray a, std::int64_t n) {
    n = std::min<std::int64_t>(n, static_cast<std::int64_t>(a.size()));
    if (n > 0) std::fill_n(a.begin(), n, 0);
}
void fill(RealView a, std::int64_t n, double v) {
    n = std::min(n, a.size());
    for (std::int64_t k = 1; k <= n; ++k) a.set(k, v);
}

// A generated id met twice among the first N entries: reported, false.
bool unique_ids(ConstIntArray ids, std::int64_t n, std::string_view what, int lpu) {
    // A set finds duplicates wherever they stand, not just next to each other. Only the first one
    // is reported, and no status is stepped: the collector returns false and PROSUB acts on that.
    std::unordered_set<Word> seen;
    seen.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t k = 1; k <= n; ++k) {
        const Word id = iw_at(ids, k);
        if (seen.insert(id).second) continue;
        blank2(lpu);
        refusal_text(lpu, "   Generated id given twice in the superelements");
        refusal_text(lpu, "   Kind                                       : " + std::string(what));
        refusal_detail(lpu, "   Generated id                               : ", id);
        return false;
    }
    return true;
}

// The superelements of the store and the index copies their decoders see.
struct Supers {
    // Store positions and index entries count from 1, as the views do.
    RealView recs;
    ConstIntArray mfirst, mlast;  // the shared index, left as it is
    // Pairs of superelement number and store position of its first record, closed by one extra
    // pair whose position ends the last window. With 5, 100, 7, 400, 0, 900 superelement number 5
    // occupies 100 to 399 and number 7 occupies 400 to 899.
    ConstIntArray msubst;
    std::int64_t nsubst = 0;
    std::int64_t mulsub = 0;
    int isutra = 0;
    // SuperWindow views these two vectors instead of owning a copy, so just one window is usable
    // at a time: the next call of window() overwrites the index of the previous one.
    std::vector<Word> first, last;  // the narrowed copies
    const RecordLines* lines = nullptr;  // where the records of the superelement files stand

    std::int64_t number(std::int64_t k) const { return iw_at(msubst, 2 * k - 1); }
    std::int64_t start(std::int64_t k) const { return iw_at(msubst, 2 * k); }
    // The end comes from the start of the next pair, so for the last superelement entry 2 * NSUBST
    // + 2 must exist; PROSUB checks that before a window is asked for.
    std::int64_t end(std::int64_t k) const { return iw_at(msubst, 2 * k + 2) - 1; }

    // The window of superelement k narrowed to the identifiers NAMES, with
    // its placement when PLACE is set. False after a failure (reported).
    bool window(std::int64_t k, std::initializer_list<std::string_view> names, bool place,
                SuperWindow& w, int lpu) {
        // Clearing both copies first leaves identifiers outside NAMES without records, so a
        // decoder can't pick up entries of the previous window.
        first.assign(mfirst.size(), 0);
        last.assign(mlast.size(), 0);
        // The whole window is reset here, so node_offset and elem_offset must be set by the caller
        // after this call, not before it.
        w = SuperWindow{};
        w.recs = recs;
        w.mfirst = first;
        w.mlast = last;
        w.number = number(k);
        w.start = start(k);
        w.end = end(k);
        // Spreads the ids of the superelements apart: number 3 with a MULSUB of 1000 gives an
        // offset of 3000. Ids that still collide are caught by unique_ids.
        w.id_offset = w.number * mulsub;
        w.isutra = isutra;
        w.lines = lines;
        int status = 0;
        for (std::string_view name : names) {
            // Narrows the entries of one identifier to the records between w.start and w.end; the
            // shared index stays untouched, so the next superelement starts from it again.
            SUBFIR(recs, first, last, name, w.number, w.start, w.end, lpu, status);
            if (status != 0) return false;
        }
        // The placement is looked up in the shared index, because the narrowed copies know just
        // the identifiers in NAMES.
        return !place || find_placement(recs, mfirst, mlast, w.number, w.place, lpu);
    }

    // The number of records of the identifiers NAMES in all windows.
    std::int64_t records(std::initializer_list<std::string_view> names) const {
        // Counts by walking the store itself, independently of the index and the decoders, which
        // makes the result a real cross-check on what the collectors read.
        std::unordered_set<int> ids;
        for (std::string_view name : names) ids.insert(KEYIDX(name));
        std::int64_t n = 0;
        for (std::int64_t k = 1; k <= nsubst; ++k) {
            // A record is its identifier, its value count and then the values, so the next one
            // starts count + 2 further on: a record at 100 with 4 values is followed by one at
            // 106. The test of p + 1 keeps the count itself inside the store.
            for (std::int64_t p = start(k); p >= 1 && p + 1 <= recs.size() && p <= end(k);
                 p += record_count(recs, p) + 2) {
                const double id = recs[p];
                // The range test stands before the cast, so a value that doesn't fit an int is
                // never converted.
                if (id >= 1 && id <= 570 && ids.contains(static_cast<int>(id))) ++n;
            }
        }
        return n;
    }
};

}  // namespace

// Works in stages: choose a tolerance, let MKSKIP pair nodes closer than it, list the pairs,
// redirect the element connectivity, then drop the merged rows from the node arrays. NNP is both
// the argument and the stored count, and both hold the new size on return.
void SUBMRG(IntArray iw, ConstRealView /*rw*/, std::int64_t& nnp, int /*iopt*/, int lpu, int& ierr) {
    int status = 0;
    // The look-ups and bookings keep their own status.
    int look = 0;
    // The model reports failed look-ups through LOOK, so several calls can follow one another and
    // be checked once before their results are used.
    const Model m(iw, lpu, look);
    nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nge = m.count(prm::NGE);
    const std::int64_t mxgepr = m.count(prm::MXGEPR);
    const std::int64_t itmerg = m.count(prm::ITMERG);
    if (look != 0) return fail_set(lpu, "SUBMRG", ierr);
    // A model without nodes has nothing to merge and is no failure; IERR is left as it came.
    if (nnp < 1) return;

    // The tolerance.
    double tol = 0.0;
    if (itmerg > 0) {
        // ITMERG is an integer in millionths of the length unit: 500 gives a tolerance of 0.0005.
        // Zero or less means the tolerance is derived from the sections.
        tol = static_cast<double>(itmerg) / 1000000.0;
    } else {
        const ConstIntArray mgetyp = m.array(arr::MGETYP);
        const ConstRealView tcrgeo = m.array(arr::TCRGEO);
        if (look != 0) return fail_set(lpu, "SUBMRG", ierr);
        const double mindim = MINDIM(mgetyp, tcrgeo, nge, mxgepr);
        // A negative result is a failure, while 1e20 or more means no dimension was found and is
        // handled below.
        if (mindim < 0) return fail_set(lpu, "SUBMRG", ierr);
        if (mindim < 1e20) {
            // A hundredth of the smallest dimension: 0.02 gives a tolerance of 0.0002.
            tol = mindim / 100.0;
        } else {
            // No section gives a dimension: a millionth of the largest extent
            // of the model (a hundredth of 1e20 would merge every node).
            const ConstRealView x = m.array(arr::TCOORD);
            if (look != 0) return fail_set(lpu, "SUBMRG", ierr);
            // The largest of the three coordinate ranges counts. A model spanning 120 by 40 by 15
            // has an extent of 120 and gets a tolerance of 0.00012; with no extent at all the
            // tolerance is 1E-6 itself.
            double extent = 0.0;
            // (a node without coordinates still holds the unset mark)
            for (int c = 1; c <= 3; ++c) {
                double lo = 0.0, hi = 0.0;
                // Tells whether LO and HI hold a real coordinate yet. Starting from 0 without it
                // would stretch the range to the origin for a model that lies far from it.
                bool any = false;
                for (std::int64_t i = 1; i <= nnp; ++i) {
                    const double v = x[3 * (i - 1) + c];
                    if (v >= 9.8901e20) continue;
                    lo = any ? std::min(lo, v) : v;
                    hi = any ? std::max(hi, v) : v;
                    any = true;
                }
                extent = std::max(extent, hi - lo);
            }
            tol = extent > 0.0 ? 1e-6 * extent : 1e-6;
            if (lpu > 0) {
                unit_write_line(lpu, " No section dimension gives the merge tolerance:");
                fmt::LineBuilder().text(" 1E-6 of the largest model extent is used : ").e(tol, 12, 5).write(lpu);
            }
        }
    }

    // Freed (and cleared) on every way out, the failures' included.
    Scratch scratch(m, Release::Clean);
    const IntArray mnskip = scratch.book(arr::MNSKIP, nnp);
    const RealView tcoord = m.writable(arr::TCOORD);
    if (look != 0) return fail_set(lpu, "SUBMRG", ierr);
    MKSKIP(tcoord, 1, nnp, tol, mnskip, lpu, status);
    if (status != 0) return fail_set(lpu, "SUBMRG", ierr);
    // MNSKIP holds 0 for a node that stays and otherwise the node it is merged with, so the zeros
    // are the new node count: 0, 0, 1, 0, 2 leaves three of five nodes.
    const std::int64_t nnew = NZEROS(mnskip, nnp);

    const IntArray mnpex = m.writable(arr::MNPEX);
    const IntArray mnpc = m.writable(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const IntArray mnpmrg = m.writable(arr::MNPMRG);
    const IntArray nboun = m.writable(arr::NBOUN);
    if (look != 0) return fail_set(lpu, "SUBMRG", ierr);
    if (lpu > 0) {
        const std::string dashes = " ---------------------------------------";
        unit_write_line(lpu, dashes);
        detail_line(lpu, " Size before merge       : ", nnp);
        detail_line(lpu, " New size whole model    : ", nnew);
        unit_write_line(lpu, " ");
        unit_write_line(lpu, "      Node       is merged with ");
        // Both external numbers are looked up by the positions from before the merge, so the table
        // must be written before UPNOIN changes MNPEX.
        for (std::int64_t i = 1; i <= nnp; ++i) {
            const std::int64_t j = iw_at(mnskip, i);
            if (j == 0) continue;
            fmt::LineBuilder().i(iw_at(mnpex, i), 10).x(6).i(iw_at(mnpex, j), 10).write(lpu);
        }
        unit_write_line(lpu, dashes);
    }

    // Runs with the old node count and the same MNSKIP as the row updates below, so that
    // connectivity and node rows end up in one numbering.
    UPDNPC(mnpc, mpmnpc, nel, nnp, mnskip, mnpmrg, lpu, status);
    if (status != 0) return fail_set(lpu, "SUBMRG", ierr);
    std::int64_t kept = 0;
    // Coordinates, external numbers and boundary codes have 3, 1 and 6 entries a node and must all
    // be reduced with the same MNSKIP, or the rows of a node would no longer belong together. The
    // old NNP is still needed here, so it is replaced only afterwards.
    UPNORE(tcoord, 3, nnp, mnskip, kept, lpu, status);
    UPNOIN(mnpex, 1, nnp, mnskip, kept, lpu, status);
    UPNOIN(nboun, 6, nnp, mnskip, kept, lpu, status);
    if (status != 0) return fail_set(lpu, "SUBMRG", ierr);
    nnp = nnew;
    m.put(prm::NNP, nnp);
    // Released by hand before the last check, so that a failure of the release is still reported
    // through LOOK.
    scratch.release();
    if (look != 0) return fail_set(lpu, "SUBMRG", ierr);
}

namespace {

// What the collectors of PROSUB share: the model, its superelements, the
// room the sizing gave and the counts read so far. A collector returns
// false after a failure, its lines written and STATUS stepped where its
// rule says so; PROSUB then adds its own line.
struct SuperMerge {
    const Model& m;
    Supers& s;
    int lpu;
    int& status;
    int& look;
    // Room booked by the sizing, which bounds what the collectors may write. The counts actually
    // read are kept apart in nnp, nel, necc and nlc, which start at zero.
    std::int64_t nnp_all = 0, nel_room = 0, necc_room = 0, nlc_room = 0, nldcs = 0;
    std::int64_t mxgepr = 0, mxmapr = 0, nwmnpc = 0, nsubst = 0;
    // nma and nge play two parts: they are the room until SUBMAT and SUBGEO have run and the
    // number read from then on.
    std::int64_t nma = 0, nge = 0, necc = 0, nnp = 0, nel = 0, nlc = 0;

    // STATUS is stepped by the collectors and routines, LOOK by the model's look-ups; a step has
    // succeeded only if both are still zero.
    bool failed() const { return status != 0 || look != 0; }
    bool placed_once() const;
    bool SUBMAT();
    bool SUBGEO();
    bool SUBECC();
    bool SUBNOD();
    bool SUBELM();
    bool element_refs();
    bool SUBTRA();
    bool SUBBOU();
    bool SUBLOA();
    bool motion_cases(const LoadArrays& a);
    std::int64_t window_of(std::int64_t pos) const;
};

// A superelement placed twice would be read once: refused.
bool SuperMerge::placed_once() const {
    // The placement is found by superelement number, so a number listed twice in MSUBST would get
    // one placement for both entries.
    std::unordered_set<std::int64_t> numbers;
    for (std::int64_t k = 1; k <= nsubst; ++k) {
        if (numbers.insert(s.number(k)).second) continue;
        blank2(lpu);
        refusal_text(lpu, "   Superelement placed by more than one GELMNT2 record");
        refusal_detail(lpu, "   Superelement number                        : ", s.number(k));
        return false;
    }
    return true;
}

// Materials; their count must be NMA.
bool SuperMerge::SUBMAT() {
    const IntArray mexmat = m.writable(arr::MEXMAT);
    const IntArray matyp = m.writable(arr::MATYP);
    const RealView tmapa = m.writable(arr::TMAPA);
    if (failed()) return false;
    zero(mexmat, nma);
    zero(matyp, nma);
    fill(tmapa, nma * mxmapr, 0.0);
    std::int64_t total = 0;
    for (std::int64_t k = 1; k <= nsubst; ++k) {
        SuperWindow w;
        std::int64_t count = 0;
        int st = 0;
        if (!s.window(k, {"MISOSEL", "MGSPRNG", "MISOPL"}, false, w, lpu)) st = -1;
        // TOTAL is the number of rows already filled and COUNT what this superelement adds. With 2
        // and 3 materials the calls see a total of 0 and then 2, and the sum ends at 5.
        if (st == 0) read_superelement_materials(w, {nma, mxmapr, mexmat, matyp, tmapa}, total, count, lpu, st);
        if (st != 0) {
            collector_line(lpu, "SUBMAT", status);
            return false;
        }
        total += count;
    }
    // Compares the rows read with the records found by walking the store, so a record that the
    // decoder passed over is not lost silently.
    if (total != s.records({"MISOSEL", "MGSPRNG", "MISOPL"})) {
        count_rule(lpu, "SUBMAT", " *NMA* and counted materials different   ", status);
        return false;
    }
    if (!unique_ids(mexmat, total, "material", lpu)) return false;
    nma = total;
    m.put(prm::NMA, nma);
    return true;
}

// Geometries; a smaller total becomes NGE.
bool SuperMerge::SUBGEO() {
    const IntArray mexgeo = m.writable(arr::MEXGEO);
    const IntArray mgetyp = m.writable(arr::MGETYP);
    const RealView tcrgeo = m.writable(arr::TCRGEO);
    if (failed()) return false;
    zero(mexgeo, nge);
    zero(mgetyp, nge);
    // Cleared with the full room, before nge shrinks to the number read.
    fill(tcrgeo, nge * mxgepr, 0.0);
    std::int64_t total = 0;
    for (std::int64_t k = 1; k <= nsubst; ++k) {
        SuperWindow w;
        std::int64_t count = 0;
        int st = 0;
        if (!s.window(k, {"GPIPE", "GIORH", "GBOX", "GBEAMG", "GELTH"}, false, w, lpu)) st = -1;
        if (st == 0) read_superelement_geometries(w, {nge, mxgepr, mexgeo, mgetyp, tcrgeo}, total, count, lpu, st);
        if (st != 0) {
            collector_line(lpu, "SUBGEO", status);
            return false;
        }
        total += count;
    }
    if (!unique_ids(mexgeo, total, "geometry", lpu)) return false;
    nge = total;
    m.put(prm::NGE, nge);
    return true;
}

// Eccentricities, turned with their superelement.
bool SuperMerge::SUBECC() {
    const IntArray mexecc = m.writable(arr::MEXECC);
    const RealView ecc = m.writable(arr::ECC);
    if (failed()) return false;
    zero(mexecc, necc_room);
    fill(ecc, 9 * necc_room, 0.0);
    // Without room the loop is skipped and NECC is stored as 0, so a model without eccentricities
    // passes.
    for (std::int64_t k = 1; k <= nsubst && necc_room >= 1; ++k) {
        SuperWindow w;
        std::int64_t count = 0;
        int st = 0;
        // The placement is asked for here, unlike for materials and geometries, because an
        // eccentricity is a vector in the axes of its superelement.
        if (!s.window(k, {"GECCEN"}, true, w, lpu)) st = -1;
        if (st == 0) read_superelement_eccentricities(w, necc_room, mexecc, ecc, necc, count, lpu, st);
        if (st != 0) {
            // Chooses the message only: a failure with the room used up is reported as a count
            // problem, another one as a plain collector failure.
            if (necc + count >= necc_room) {
                count_rule(lpu, "SUBECC", " Counted eccentricities greater than *NECC*   ", status);
            } else {
                collector_line(lpu, "SUBECC", status);
            }
            return false;
        }
        necc += count;
    }
    if (!unique_ids(mexecc, necc, "eccentricity", lpu)) return false;
    m.put(prm::NECC, necc);
    return true;
}

// Nodes and MSUBNO; their count must be the NNP of the sizing.
bool SuperMerge::SUBNOD() {
    const IntArray mnpex = m.writable(arr::MNPEX);
    const IntArray msubno = m.writable(arr::MSUBNO);
    const RealView tcoord = m.writable(arr::TCOORD);
    if (failed() || static_cast<std::int64_t>(msubno.size()) < nsubst + 1) return false;
    zero(mnpex, nnp_all);
    zero(msubno, nsubst + 1);
    fill(tcoord, 3 * nnp_all, kUnset);
    // MSUBNO holds the first node of each superelement and one closing entry, hence the size of
    // nsubst + 1. Superelements of 10 and 15 nodes give 1, 11, 26, so the second owns nodes 11 to
    // 25 and its offset is 10.
    iw_at(msubno, 1) = 1;
    for (std::int64_t k = 1; k <= nsubst; ++k) {
        SuperWindow w;
        std::int64_t count = 0;
        int st = 0;
        if (!s.window(k, {"GNODE", "GCOORD"}, true, w, lpu)) st = -1;
        // The nodes of the earlier superelements; set after window(), which resets W.
        w.node_offset = nnp;
        if (st == 0) read_superelement_nodes(w, nnp_all, mnpex, tcoord, count, lpu, st);
        if (st != 0) {
            collector_line(lpu, "SUBNOD", status);
            return false;
        }
        nnp += count;
        iw_at(msubno, k + 1) = static_cast<Word>(nnp + 1);
    }
    if (nnp != s.records({"GNODE"})) {
        count_rule(lpu, "SUBNOD", " *NNP* and counted number of nodes different   ", status);
        return false;
    }
    if (!unique_ids(mnpex, nnp, "node", lpu)) return false;
    m.put(prm::NNP, nnp);
    return true;
}

// Elements and MSUBEL; their count must be NEL.
bool SuperMerge::SUBELM() {
    const ElementArrays elements = writable_element_arrays(m);
    const IntArray melex = elements.melex;
    const IntArray meltyp = elements.meltyp;
    const IntArray melmat = elements.melmat;
    const IntArray melgeo = elements.melgeo;
    const IntArray melloc = elements.melloc;
    const IntArray melecc = elements.melecc;
    const IntArray mnpc = elements.mnpc;
    const IntArray mpmnpc = elements.mpmnpc;
    const IntArray nboun = m.writable(arr::NBOUN);
    const IntArray msubel = m.writable(arr::MSUBEL);
    const ConstIntArray msubno = m.array(arr::MSUBNO);
    if (failed() || static_cast<std::int64_t>(msubel.size()) < nsubst + 1 || mpmnpc.empty())
        return false;
    for (IntArray a : {melex, meltyp, melmat, melgeo, melloc}) zero(a, nel_room);
    zero(melecc, nwmnpc);
    zero(mnpc, nwmnpc);
    zero(mpmnpc, nel_room + 1);
    // NBOUN is cleared here, before the element reader receives it, so SUBBOU must run later and
    // must not clear it again.
    zero(nboun, 6 * nnp);
    zero(msubel, nsubst + 1);
    // MPMNPC points to the first connectivity word of an element and, like MSUBEL, starts at 1 and
    // has one closing entry.
    iw_at(mpmnpc, 1) = 1;
    iw_at(msubel, 1) = 1;
    std::int64_t three_node_beams = 0;
    for (std::int64_t k = 1; k <= nsubst; ++k) {
        SuperWindow w;
        ElementsRead read;
        int st = 0;
        if (!s.window(k, {"GELMNT1", "GELREF1"}, false, w, lpu)) st = -1;
        // Turns node numbers within the file into positions in the joined model. It relies on
        // MSUBNO from SUBNOD, so the nodes must have been read first.
        w.node_offset = iw_at(msubno, k) - 1;
        w.elem_offset = nel;
        if (st == 0)
            read_superelement_elements(w, nel_room, elements, nboun, iw_at(msubno, k + 1) - iw_at(msubno, k),
                                       nwmnpc, read, lpu, st);
        three_node_beams += read.three_node_beams;
        if (st != 0) {
            collector_line(lpu, "SUBELM", status);
            return false;
        }
        nel += read.count;
        iw_at(msubel, k + 1) = static_cast<Word>(nel + 1);
    }
    if (nel != s.records({"GELMNT1"})) {
        count_rule(lpu, "SUBELM", " *NEL* and counted number of nodes different   ", status);
        return false;
    }
    if (!unique_ids(melex, nel, "element", lpu)) return false;
    tell_three_node_beams(three_node_beams, lpu);
    m.put(prm::NEL, nel);
    return true;
}

// Element references to internal numbers.
bool SuperMerge::element_refs() {
    const ElementReferences refs{m.writable(arr::MELMAT), m.writable(arr::MELGEO), m.writable(arr::MELECC),
                                 m.array(arr::MELEX), m.array(arr::MPMNPC)};
    const ConstIntArray mexmat = m.array(arr::MEXMAT);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    const ConstIntArray mexecc = m.array(arr::MEXECC);
    if (failed()) return false;
    // The closing pointer less one is the number of connectivity words in use: elements of 8 and 6
    // nodes give pointers 1, 9, 15 and so 14 words. Without elements it is 0.
    const std::int64_t nwords = iw_at(refs.mpmnpc, nel + 1) - 1;
    // Needs the complete id tables of materials, geometries and eccentricities, so it runs after
    // their collectors. The local axes are not among them; SUBTRA converts those references
    // itself.
    ELMREF(refs, {nma, nge, necc, mexmat, mexgeo, mexecc}, nwords, nel, lpu, status);
    return !failed();
}

// Local axes, turned with their superelement; then the element references
// to them become internal numbers.
bool SuperMerge::SUBTRA() {
    const IntArray mexloc = m.writable(arr::MEXLOC);
    const IntArray melloc = m.writable(arr::MELLOC);
    const RealView zloc = m.writable(arr::ZLOC);
    if (failed()) return false;
    zero(mexloc, nlc_room);
    fill(zloc, 3 * nlc_room, 0.0);
    for (std::int64_t k = 1; k <= nsubst && nlc_room >= 1; ++k) {
        SuperWindow w;
        std::int64_t count = 0;
        int st = 0;
        if (!s.window(k, {"GUNIVEC"}, true, w, lpu)) st = -1;
        if (st == 0) read_superelement_local_axes(w, nlc_room, zloc, mexloc, nlc, count, lpu, st);
        if (st != 0) {
            if (nlc + count >= nlc_room) {
                count_rule(lpu, "SUBTRA", " Counted local coords greater than *NLC*   ", status);
            } else {
                collector_line(lpu, "SUBTRA", status);
            }
            return false;
        }
        nlc += count;
    }
    if (!unique_ids(mexloc, nlc, "local axis", lpu)) return false;
    m.put(prm::NLC, nlc);
    Word work = 0;
    std::int64_t at = 0;
    // MELLOC holds the external axis ids until this call, which needs the complete MEXLOC and
    // therefore stands after the loop.
    EXTINT(nel, nlc, melloc, mexloc, work, at, lpu, status);
    return !failed();
}

// Boundary codes; a retained node (code 4) is free in the flat model.
bool SuperMerge::SUBBOU() {
    const IntArray nboun = m.writable(arr::NBOUN);
    const ConstIntArray msubno = m.array(arr::MSUBNO);
    const ConstRealView tcoord = m.array(arr::TCOORD);
    if (failed()) return false;
    for (std::int64_t k = 1; k <= nsubst; ++k) {
        SuperWindow w;
        int st = 0;
        if (!s.window(k, {"BNBCD"}, false, w, lpu)) st = -1;
        w.node_offset = iw_at(msubno, k) - 1;
        if (st == 0) read_superelement_boundary_codes(w, iw_at(msubno, k + 1) - iw_at(msubno, k), nboun, lpu, st);
        if (st != 0) {
            collector_line(lpu, "SUBBOU", status);
            return false;
        }
    }
    int st = 0;
    // Works on the joined model with the shared index, after all superelements have been placed,
    // so the coordinates it tests are those of the whole model.
    apply_subbound_planes(s.recs, s.mfirst, s.mlast, s.lines, nnp, nboun, tcoord, lpu, st);
    if (st != 0) {
        collector_line(lpu, "SUBBOU", status);
        return false;
    }
    // Must come last, after both sources of codes, so that no code 4 is left in NBOUN when the
    // nodes are merged.
    REPVAL(nboun, 6 * nnp, 4, 0);
    return !failed();
}

// Loads, with the node rows of the merged model; NLDCS becomes the number
// of cases met.
bool SuperMerge::SUBLOA() {
    LoadArrays a = load_arrays(m);
    a.nldcs = std::max<std::int64_t>(nldcs, 0);
    // The row counts set the stride of the load arrays: nodes as left by SUBMRG, elements as read
    // by SUBELM.
    a.nnp = a.node_rows = nnp;
    a.nel = a.element_rows = nel;
    const ConstIntArray msubno = m.array(arr::MSUBNO);
    const ConstIntArray msubel = m.array(arr::MSUBEL);
    if (failed()) return false;
    // A zero in MEXLOA marks a free case column; the search for the number of cases below and
    // motion_cases both depend on it.
    zero(a.mexloa, a.nldcs);
    fill(a.conloa, 6 * nnp * a.nldcs, 0.0);
    fill(a.disloa, 6 * nel * a.nldcs, 0.0);
    fill(a.surloa, 6 * nel * a.nldcs, 0.0);
    fill(a.volmlo, 3 * a.nldcs, 0.0);
    zero(a.mlotyp, nel * a.nldcs);
    for (std::int64_t k = 1; k <= nsubst && a.nldcs >= 1; ++k) {
        SuperWindow w;
        int st = 0;
        if (!s.window(k, {"BNLOAD", "BELLO2", "BELOAD1", "BEUSLO", "BGRAV", "BNWALO", "BEWALO1"}, true,
                      w, lpu))
            st = -1;
        // SUBMRG doesn't rewrite MSUBNO, so this offset counts nodes as SUBNOD laid them out,
        // before the merge, while the load rows count merged nodes.
        w.node_offset = iw_at(msubno, k) - 1;
        w.elem_offset = iw_at(msubel, k) - 1;
        if (st == 0) read_superelement_loads(w, a, lpu, st);
        if (st != 0) {
            collector_line(lpu, "SUBLOA", status);
            return false;
        }
    }
    // Runs after the load records of all superelements, so that cases without loads take columns
    // behind those with loads.
    if (!motion_cases(a)) {
        collector_line(lpu, "SUBLOA", status);
        return false;
    }
    // Columns are filled from the front, so the first zero ends the list: 10, 20, 30, 0, 0 gives 3
    // cases. If no zero is met, the whole room is in use.
    std::int64_t used = a.nldcs;
    for (std::int64_t c = 1; c <= a.nldcs; ++c) {
        if (iw_at(a.mexloa, c) == 0) {
            used = c - 1;
            break;
        }
    }
    // The load rows keep the stride of the cases they were laid out in.
    nldcs = used;
    m.put(prm::NLDCS, nldcs);
    return !failed();
}

// The superelement (1..NSUBST) whose file holds the record at store
// position POS, 0 for the top level and the control file. The files lie in
// the store one after the other, in the order of their windows.
std::int64_t SuperMerge::window_of(std::int64_t pos) const {
    // Binary search for the last window starting at or before POS. With windows 100 to 399 and 400
    // to 899, position 450 gives 2, and position 50 gives 0. It needs the starts in rising order.
    std::int64_t lo = 1, hi = nsubst, found = 0;
    while (lo <= hi) {
        const std::int64_t k = lo + (hi - lo) / 2;
        if (s.start(k) <= pos) {
            found = k;
            lo = k + 1;
        } else {
            hi = k - 1;
        }
    }
    // The last start before POS is not enough: position 950 also finds window 2, but lies behind
    // its end at 899 and belongs to no superelement.
    return found != 0 && pos <= s.end(found) ? found : 0;
}

// The cases that only prescribed motions name (the control file's
// NODEDISP, NODEVELO, NODEACC, SOILDISP and SOILACC records, the top
// level's BNDISPL cards) take the next free columns. A BNDISPL card of a
// superelement file gives its node by that file's own number, which the
// assembly changes, and its values in that file's axes: it is refused,
// naming the superelement.
bool SuperMerge::motion_cases(const LoadArrays& a) {
    // Maps a case id to its column, filled first with the cases that the load records have already
    // claimed.
    std::unordered_map<std::int64_t, std::int64_t> column;
    std::int64_t used = 0;
    for (std::int64_t c = 1; c <= a.nldcs && iw_at(a.mexloa, c) != 0; ++c) {
        column.emplace(iw_at(a.mexloa, c), c);
        used = c;
    }
    int st = 0;
    for_each_motion_record(s.recs, s.mfirst, s.mlast, [&](std::string_view name, const StoredRecord& r) {
        if (name == "BNDISPL") {
            if (const std::int64_t k = window_of(r.pos()); k != 0) {
                refuse("SUBLOA", name, "   Card of the file of superelement : ", s.number(k), lpu, st);
                refusal_text(lpu, "   (its node is numbered within that file: prescribe the motion");
                refusal_text(lpu, "    in the control file with NODEDISP, NODEVELO or NODEACC)");
                return false;
            }
        }
        const std::int64_t c = motion_case(r);
        // Zero can't be a case id, since it marks a free column, and larger ids would not fit the
        // Word stored in MEXLOA.
        if (c < 1 || c > std::numeric_limits<Word>::max()) {
            refuse("SUBLOA", name, "   Illegal Loadcase ID number : ", c, lpu, st);
            return false;
        }
        // With cases 1 and 2 present and room for 3, motions naming 2, 7 and 7 add just one
        // column, the third, for 7. A further case 8 would be refused.
        if (column.contains(c)) return true;
        if (used >= a.nldcs) {
            refuse("SUBLOA", name, "   Too many load cases, room for : ", a.nldcs, lpu, st);
            return false;
        }
        iw_at(a.mexloa, ++used) = static_cast<Word>(c);
        column.emplace(c, used);
        return true;
    });
    return st == 0;
}

}  // namespace

void PROSUB(IntArray iw, ConstRealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
            int lpu, int& ierr, const RecordLines* lines) {
    int status = 0;
    // The look-ups and bookings keep their own status.
    int look = 0;
    const Model m(iw, lpu, look);
    Supers s;
    s.lines = lines;
    // Holds references to S, STATUS and LOOK, so the fields of S set below are seen by the
    // collectors; the counts not named here start at zero.
    SuperMerge g{m, s, lpu, status, look};

    // 1. The counts and switches.
    g.nnp_all = m.count(prm::NNP) - m.count(prm::LEV2NP);
    // The sizing's NNP includes LEV2NP nodes that are not taken from the superelements: 250 with
    // 20 of them leaves room for 230. SUBNOD and SUBMRG replace the stored value later.
    m.put(prm::NNP, g.nnp_all);
    g.nel_room = m.count(prm::NEL);
    g.nma = m.count(prm::NMA);
    g.nge = m.count(prm::NGE);
    g.necc_room = m.count(prm::NECC);
    g.nlc_room = m.count(prm::NLC);
    g.nldcs = m.count(prm::NLDCS);
    const std::int64_t mxelnp = m.count(prm::MXELNP);
    g.mxgepr = m.count(prm::MXGEPR);
    g.mxmapr = m.count(prm::MXMAPR);
    g.nwmnpc = m.count(prm::NWMNPC);
    g.nsubst = m.count(prm::NSUBST);
    const std::int64_t nstiff = m.count(prm::NSTIFF);
    s.recs = recs;
    s.mfirst = mfirst;
    s.mlast = mlast;
    s.nsubst = g.nsubst;
    s.mulsub = m.count(prm::MULSUB);
    s.isutra = std::max(0, static_cast<int>(m.count(prm::ISUTRA)));
    if (g.failed()) return fail_old_spaced(lpu, "PROSUB", ierr);
    s.msubst = m.array(arr::MSUBST);
    // The last window reads entry 2 * NSUBST + 2, so a shorter MSUBST is refused before a window
    // is built.
    if (g.failed() || static_cast<std::int64_t>(s.msubst.size()) < 2 * g.nsubst + 2)
        return fail_old_spaced(lpu, "PROSUB", ierr);

    // 2-9. Materials, geometries, eccentricities, nodes, elements, their
    // references, local axes and boundary codes.
    if (!g.placed_once() || !g.SUBMAT() || !g.SUBGEO() || !g.SUBECC() || !g.SUBNOD() ||
        !g.SUBELM() || !g.element_refs() || !g.SUBTRA() || !g.SUBBOU())
        return fail_old_spaced(lpu, "PROSUB", ierr);

    // 10. Coincident nodes.
    SUBMRG(iw, rw, g.nnp, 0, lpu, status);
    // SUBMRG returns nothing, so its failure shows only in STATUS. From here on g.nnp is the
    // merged count.
    if (g.failed()) return fail_old_spaced(lpu, "PROSUB", ierr);

    // 11. Loads.
    if (!g.SUBLOA()) return fail_old_spaced(lpu, "PROSUB", ierr);

    // 12. Ring stiffeners.
    if (nstiff >= 1) {
        // Scoped to this block, so the work array is also given back when SUBSTF fails.
        Scratch scratch(m, Release::Clean);
        // Room for 200 circle nodes of three coordinates each.
        const RealView tscra = scratch.book(arr::TSCRA, 600);
        const RealView tcoord = m.writable(arr::TCOORD);
        if (g.failed()) return fail_old_spaced(lpu, "PROSUB", ierr);
        SUBSTF(recs, mfirst, mlast, iw, rw, tcoord, tscra, lpu, status, lines);
        if (g.failed()) return fail_old_spaced(lpu, "PROSUB", ierr);
        scratch.release();
        if (g.failed()) return fail_old_spaced(lpu, "PROSUB", ierr);
    }

    // 13. Node order for a small profile.
    SUBOPT(iw, rw, lpu, status);
    if (g.failed()) return fail_old_spaced(lpu, "PROSUB", ierr);

    // 14. The elements of every node (a node of no element is no error:
    // the middle node of a three-node beam is not kept).
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const IntArray mnelnp = m.writable(arr::MNELNP);
    const IntArray melnp = m.writable(arr::MELNP);
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    if (g.failed()) return fail_old_spaced(lpu, "PROSUB", ierr);
    // Both 6 and -6 reach MKELNP as -6, so the unit it gets is never positive.
    MKELNP(mnpc, mpmnpc, g.nel, g.nnp, {mxelnp, mnelnp, melnp}, melex, mnpex, -std::abs(lpu), status);
    if (g.failed()) return fail_old_spaced(lpu, "PROSUB", ierr);
}

}  // namespace korvane
