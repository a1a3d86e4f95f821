/*
 * Finds the nodes where two pipes form the chord of a joint and notes both chord elements for each
 * node. PROSEL turns the input records into either a table of sizes or a set of marked nodes, and
 * JNTSELECT takes both results and walks the nodes. At marked nodes the two widest pipes are the
 * candidates and CHKCHB must find them nearly straight; otherwise pipes are matched by size, with
 * no test of straightness. A last pass drops pairs of unlike diameter and does the counting.
 * ELMDEF is a separate list look-up that the other routines here do not call.
 */
#include "properties/joint_selection.h"

#include <algorithm>
#include <cmath>

#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "properties/joint_model.h"
#include "records/record_store.h"
#include "records/record_values.h"

namespace korvane {
namespace {

// The nodes of element iel from the pointer list; false when its entries
// lie outside the arrays.
bool element_nodes(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& first,
                   std::int64_t& count) {
    // The node count is the difference of two neighbouring pointers, so entry iel + 1 must exist
    // too, even for the last element.
    if (iel < 1 || iel + 1 > static_cast<std::int64_t>(mpmnpc.size())) return false;
    first = iw_at(mpmnpc, iel);
    count = iw_at(mpmnpc, iel + 1) - first;
    // At least two nodes are demanded because CHKCHB reads the entries first and first + 1 without
    // a further check.
    return first >= 1 && count >= 2 && first + count - 1 <= static_cast<std::int64_t>(mnpc.size());
}

bool has_node(ConstIntArray mnpc, std::int64_t first, std::int64_t count, Word node) {
    for (std::int64_t k = first; k < first + count; ++k) {
        if (iw_at(mnpc, k) == node) return true;
    }
    return false;
}

// A constant as the selection has always held it: a single-precision number
// compared with 8-byte values.
constexpr double sp(float v) { return static_cast<double>(v); }

constexpr std::int64_t kMinElements = 3;
// Also the size of the diameter array in JNTSELECT, so the test against it must come before that
// array is filled.
constexpr std::int64_t kMaxElements = 12;

// The elements at node i, in slot order.
ConstIntArray elements_at(std::int64_t i, ConstIntArray melnp, ConstIntArray mnelnp, std::int64_t mxelnp) {
    // The stored count is held to 0..mxelnp, so the span never runs on into the slots of the next
    // node.
    const std::int64_t n = std::clamp<std::int64_t>(iw_at(mnelnp, i), 0, mxelnp);
    return melnp.subspan(static_cast<std::size_t>((i - 1) * mxelnp), static_cast<std::size_t>(n));
}

}  // namespace

std::optional<PipeSection> element_pipe(std::int64_t iel, ConstIntArray melgeo, ConstIntArray mgetyp,
                                        ConstRealView tcrgeo, std::int64_t mxgepr) {
    // A row needs at least three reals, since words 2 and 3 are read below.
    if (iel < 1 || iel > static_cast<std::int64_t>(melgeo.size()) || mxgepr < 3) return std::nullopt;
    const std::int64_t g = iw_at(melgeo, iel);
    if (g < 1 || g > static_cast<std::int64_t>(mgetyp.size()) || iw_at(mgetyp, g) != geo::kPipe) return std::nullopt;
    // The reals before row g. With g = 3 and mxgepr = 10 this is 20, so the diameter is real 22
    // and the thickness real 23, counted from 1.
    const std::int64_t row = (g - 1) * mxgepr;
    if (row + 3 > tcrgeo.size()) return std::nullopt;
    return PipeSection{tcrgeo[row + 2], tcrgeo[row + 3]};
}

int CHKCHB(std::int64_t iel1, std::int64_t iel2, const JointModel& jm, std::int64_t nwecc, double limit, int /*lpu*/,
           int& /*ierr*/) {
    const ConstIntArray mnpc = jm.mnpc;
    const ConstIntArray mpmnpc = jm.mpmnpc;
    const ConstIntArray meltyp = jm.meltyp;
    const ConstIntArray melecc = jm.melecc;
    const ConstRealView tcoord = jm.tcoord;
    const ConstRealView ecc = jm.ecc;
    const auto ntyp = static_cast<std::int64_t>(meltyp.size());
    if (iel1 < 1 || iel1 > ntyp || iel2 < 1 || iel2 > ntyp) return 0;
    if (iw_at(meltyp, iel1) != elt::kBeam || iw_at(meltyp, iel2) != elt::kBeam) return 0;

    // Lengths between the eccentric end points; a failure here reports
    // nothing and gives 0.
    double len1 = 0.0, len2 = 0.0;
    // A local status keeps a failed length away from the caller's ierr; the second length is only
    // tried when the first succeeded.
    int status = 0;
    const ElementPlacement placement{.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc};
    BEMLEN(iel1, len1, placement, meltyp, nwecc, 0, status);
    if (status == 0) BEMLEN(iel2, len2, placement, meltyp, nwecc, 0, status);
    // Written as a negated comparison so that a sum that is not a number is refused along with
    // zero, before it becomes the divisor.
    if (status != 0 || !(len1 + len2 > 0.0)) return 0;

    std::int64_t first1 = 0, n1 = 0, first2 = 0, n2 = 0;
    if (!element_nodes(iel1, mnpc, mpmnpc, first1, n1) || !element_nodes(iel2, mnpc, mpmnpc, first2, n2)) {
        return 0;
    }
    // If the first node of iel1 also belongs to iel2 it is the common one, and the far end is the
    // second node; otherwise the first node is taken as far. This relies on the two elements
    // sharing a node, as the pairs from JNTSELECT do.
    const Word far1 = has_node(mnpc, first2, n2, iw_at(mnpc, first1)) ? iw_at(mnpc, first1 + 1)
                                                                       : iw_at(mnpc, first1);
    const Word far2 = has_node(mnpc, first1, n1, iw_at(mnpc, first2)) ? iw_at(mnpc, first2 + 1)
                                                                       : iw_at(mnpc, first2);
    // Two elements side by side between the same two nodes have no span to measure.
    if (far1 == far2) return 0;
    const std::int64_t nnode = tcoord.size() / 3;
    if (far1 < 1 || far1 > nnode || far2 < 1 || far2 > nnode) return 0;

    const double dist = DIST3D(tcoord.from(3 * (far1 - 1) + 1), tcoord.from(3 * (far2 - 1) + 1));
    // Two members of length 5 in one line span 10, giving 10 / 10 = 1; at a right angle they span
    // about 7.07, giving 0.707, which fails a limit of 0.999.
    return dist / (len1 + len2) > limit ? 1 : 0;
}

int ELMDEF(ConstRealView list, std::int64_t id, int lpu, int& ierr) {
    require_elements("ELMDEF", 1, list.size());
    const double n = std::round(list[1]);
    if (n < 0.0) {
        ierr = 0;
        fail(lpu, "ELMDEF", ierr);
        ierr = -1;
        return 0;
    }
    if (!(n > 0.0)) return 0;  // none, or a count that is no number
    // The limit is applied while the count is still a double, so a huge value is cut to the list's
    // length before the conversion to an integer.
    const auto count = static_cast<std::int64_t>(std::min(n, static_cast<double>(list.size() - 1)));
    for (std::int64_t k = 1; k <= count; ++k)
        if (std::round(list[k + 1]) == static_cast<double>(id)) return 1;
    return 0;
}

void PROSEL(const RecordStoreView& store, std::int64_t nnp, std::int64_t& nsel, RealView select, IntArray mjnsel,
            ConstIntArray mnpex, int lpu, int& ierr) {
    const ConstRealView recs = store.recs;
    const ConstIntArray mfirst = store.mfirst;
    const ConstIntArray mlast = store.mlast;
    constexpr std::string_view kRoutine = "PROSEL";
    nnp = std::max<std::int64_t>(nnp, 0);
    require_elements(kRoutine, nnp, static_cast<std::int64_t>(mjnsel.size()));
    require_elements(kRoutine, nnp, static_cast<std::int64_t>(mnpex.size()));
    require_elements(kRoutine, kSelectValues, select.size());
    // All results are cleared before any record is read, so a return without records leaves no
    // marks, a zero table and nsel = 0.
    std::fill_n(mjnsel.begin(), nnp, Word{0});
    for (std::int64_t k = 1; k <= kSelectValues; ++k) select.set(k, 0.0);
    nsel = 0;

    // The first record of an identifier: its position, 0 when there is none.
    const auto first_record = [&](std::string_view name, std::int64_t& p) {
        int id = 0;
        int istat = 0;
        GTIDEN(name, id, 0, istat);
        if (istat != 0 || id <= 0) {
            fail_set(lpu, kRoutine, ierr);
            return false;
        }
        p = 0;
        NXTREC(id, mfirst, mlast, recs, p);
        return true;
    };
    // The sizes of SELECT or SCANNING into the table.
    const auto sizes = [&](std::string_view name, std::int64_t p) {
        const std::int64_t n = record_count(recs, p);
        if (n < 2) return read_failure(kRoutine, name, "   Too few parameters given      : ", n, lpu, ierr);
        if (n > kSelectValues)
            return read_failure(kRoutine, name, "   Too many parameters given      : ", n, lpu, ierr);
        for (std::int64_t k = 1; k <= n; ++k) select.set(k, recs[p + 1 + k]);
        // Five values give two pairs, the odd one being left out. SCANNING leaves nsel at 0, which
        // is how JNTSELECT knows to read the first two values as a diameter range.
        if (name == "SELECT") nsel = n / 2;
    };

    std::int64_t p = 0;
    // The first of the two found ends the routine, even when its values are refused, so CHJOINT is
    // looked up only when neither is present.
    for (const std::string_view name : {"SELECT", "SCANNING"}) {
        if (!first_record(name, p)) return;
        if (p > 0) return sizes(name, p);
    }
    if (!first_record("CHJOINT", p)) return;
    if (p <= 0) return;
    const std::int64_t n = record_count(recs, p);
    if (n < 1) return read_failure(kRoutine, "CHJOINT", "   Too few parameters given      : ", n, lpu, ierr);
    const IdPositionIndex nodes(mnpex, nnp);
    for (std::int64_t k = 1; k <= n; ++k) {
        const std::int64_t v = record_int64(recs[p + 1 + k]);
        // Tested before the look-up, as -999 would otherwise be refused as an illegal node. Ids
        // that stand before it have already been checked.
        if (v == -999) {
            std::fill_n(mjnsel.begin(), nnp, Word{1});
            return;
        }
        // The range is tested before the value is narrowed to a Word, so a large number cannot
        // turn into some other node's id.
        const std::int64_t i = v >= 1 && v <= INT32_MAX ? nodes.find(static_cast<Word>(v)) : 0;
        if (i == 0) return read_failure(kRoutine, "CHJOINT", "   Illegal node number         : ", v, lpu, ierr);
        iw_at(mjnsel, i) = 1;
    }
}

void JNTSELECT(const JointModel& jm, std::int64_t nsel, ConstRealView select, ConstIntArray mjnsel, IntArray joints,
               std::int64_t& njoint, int lpu, int& ierr) {
    std::int64_t mxelnp = jm.mxelnp, nnp = jm.nnp;
    const std::int64_t mxgepr = jm.mxgepr;
    const ConstIntArray melnp = jm.melnp;
    const ConstIntArray mnelnp = jm.mnelnp;
    const ConstIntArray melgeo = jm.melgeo;
    const ConstIntArray mgetyp = jm.mgetyp;
    const ConstRealView tcrgeo = jm.tcrgeo;
    constexpr std::string_view kRoutine = "JNTSELECT";
    nnp = std::max<std::int64_t>(nnp, 0);
    mxelnp = std::max<std::int64_t>(mxelnp, 0);
    nsel = std::clamp<std::int64_t>(nsel, 0, kSelectValues / 2);
    require_elements(kRoutine, 2 * nnp, static_cast<std::int64_t>(joints.size()));
    require_elements(kRoutine, nnp, static_cast<std::int64_t>(mjnsel.size()));
    require_elements(kRoutine, nnp, static_cast<std::int64_t>(mnelnp.size()));
    require_elements(kRoutine, count_product(kRoutine, nnp, mxelnp), static_cast<std::int64_t>(melnp.size()));
    require_elements(kRoutine, 2, select.size());
    std::fill_n(joints.begin(), 2 * nnp, Word{0});
    njoint = 0;
    const auto pipe = [&](Word e) { return element_pipe(e, melgeo, mgetyp, tcrgeo, mxgepr); };
    const auto set = [&](std::int64_t i, Word c1, Word c2) {
        iw_at(joints, 2 * i - 1) = c1;
        iw_at(joints, 2 * i) = c2;
    };
    // A single mark anywhere switches the whole search to marked nodes, and the size table is then
    // not used.
    const bool node_mode = std::any_of(mjnsel.begin(), mjnsel.begin() + nnp, [](Word w) { return w != 0; });

    for (std::int64_t i = 1; i <= nnp; ++i) {
        const ConstIntArray at = elements_at(i, melnp, mnelnp, mxelnp);
        const auto n = static_cast<std::int64_t>(at.size());
        if (n < kMinElements || n > kMaxElements) continue;
        if (node_mode) {
            if (iw_at(mjnsel, i) == 0) continue;
            // The diameters in slot order; every member a pipe.
            double dia[kMaxElements];
            bool pipes = true;
            for (std::int64_t k = 0; k < n && pipes; ++k) {
                const auto s = pipe(at[static_cast<std::size_t>(k)]);
                pipes = s.has_value();
                if (pipes) dia[k] = s->d;
            }
            if (!pipes) continue;
            // The largest diameter, the first of equal ones.
            const auto largest = [&] {
                // Stays -1 when no diameter is above zero, which makes the caller skip the node.
                std::int64_t best = -1;
                double dmax = 0.0;
                for (std::int64_t k = 0; k < n; ++k)
                    if (dia[k] > dmax) dmax = dia[k], best = k;
                return best;
            };
            // Must be taken before the largest entry is zeroed below, or the minimum would be 0
            // and the thinner-member test would always pass.
            const double dmin = *std::min_element(dia, dia + n);
            const std::int64_t k1 = largest();
            if (k1 < 0) continue;
            // Takes the first chord out of the running so that the second call finds the next
            // largest.
            dia[k1] = 0.0;
            const std::int64_t k2 = largest();
            if (k2 < 0) continue;
            // The thinnest member may have at most about 0.8 of the second chord's diameter. Pipes
            // of 1.0, 1.0 and 0.5 give 0.5 and go on; 1.0, 1.0 and 0.9 give 0.9 and are skipped.
            if (dmin / dia[k2] > sp(0.8f)) continue;
            const Word c1 = at[static_cast<std::size_t>(k1)];
            const Word c2 = at[static_cast<std::size_t>(k2)];
            if (CHKCHB(c1, c2, jm, 9, sp(0.999f), lpu, ierr) == 0) continue;
            set(i, c1, c2);
        } else {
            Word found[2] = {0, 0};
            int matches = 0;
            for (const Word e : at) {
                const auto s = pipe(e);
                if (!s) {
                    // One element that is no pipe rules out the node, so matches already found are
                    // thrown away.
                    matches = 0;
                    break;
                }
                int times = 0;
                if (nsel > 0) {
                    for (std::int64_t j = 1; j <= nsel; ++j) {
                        const double dj = select[2 * j - 1];
                        const double tj = select[2 * j];
                        // Both sizes must agree within about one per cent: a pair of 0.5 and 0.02
                        // accepts diameters from 0.495 to 0.505 and thicknesses from 0.0198 to
                        // 0.0202.
                        if (sp(0.99f) * dj <= s->d && s->d <= sp(1.01f) * dj && sp(0.99f) * tj <= s->t &&
                            s->t <= sp(1.01f) * tj)
                            ++times;
                    }
                } else if (select[1] <= s->d && s->d <= select[2]) {
                    times = 1;
                }
                for (int k = 0; k < times && matches <= 2; ++k) {
                    if (matches < 2) found[matches] = e;
                    ++matches;
                }
                // A third match leaves the chord undecided; the count of 3 fails the test below
                // and the node keeps (0, 0).
                if (matches > 2) break;
            }
            // A lone match is stored with 0 as its second chord, and the last pass clears it
            // again.
            if (matches >= 1 && matches <= 2) set(i, found[0], found[1]);
        }
    }

    // Chords of about one size, at nodes of at least three elements; every
    // other node (0, 0).
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const Word c1 = iw_at(joints, 2 * i - 1);
        const Word c2 = iw_at(joints, 2 * i);
        const auto s1 = pipe(c1);
        const auto s2 = pipe(c2);
        // A missing chord or section gives 0, which falls below the lower bound. Diameters 0.5 and
        // 0.4 give 1.25 and stay; 0.6 and 0.4 give 1.5 and are cleared.
        const double ratio = c1 > 0 && c2 > 0 && s1 && s2 ? s1->d / s2->d : 0.0;
        if (ratio >= sp(0.7f) && ratio <= sp(1.4f) && iw_at(mnelnp, i) >= kMinElements) {
            // The only place where joints are counted, so njoint agrees with the pairs left in the
            // table.
            ++njoint;
        } else {
            set(i, 0, 0);
        }
    }
}

}  // namespace korvane
