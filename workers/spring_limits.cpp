/*
 * Edits springs and tapered pipes directly in the 1-based model arrays, through three routines
 * that do not call one another. CRZRIG limits the stiffnesses of bearing materials, SACWSB gives
 * one beam a bearing material of its own, and CONSPL replaces a tapered pipe by one geometry for
 * each segment. CRZRIG and SACWSB share the row layout of a bearing material, stiffnesses in reals
 * 2 to 7, so a call of CRZRIG after SACWSB covers the new rows as well.
 */
#include "workers/spring_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "workers/model_growth.h"

namespace korvane {

void CRZRIG(std::int64_t nma, double crazyrig, double crazysft, std::int64_t mxmapr, ConstIntArray matyp,
            RealView tmapa, int /*lpu*/, int& /*ierr*/) {
    // Written as a negated comparison so that a limit that is no number also switches the check
    // off.
    if (!(crazyrig > 0.0)) return;
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, "");
    fmt::LineBuilder().text(" Checks for Crazy Rig").p(1).e(crazyrig, 12, 3).write(kTerminalOut);
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, "");
    // Guards the division by MXMAPR in the next statement, and a row of one real has no stiffness
    // to limit.
    if (mxmapr < 2) return;
    // The count is cut down to the rows that both arrays really hold, so the loop needs no further
    // range test.
    nma = std::min({std::max<std::int64_t>(nma, 0), ssize_of(matyp), tmapa.size() / mxmapr});
    const std::int64_t last = std::min<std::int64_t>(7, mxmapr);
    for (std::int64_t m = 1; m <= nma; ++m) {
        if (iw_at(matyp, m) != mat::kBearing) continue;
        const std::int64_t base = (m - 1) * mxmapr;
        // The first real of the row is left alone. With limits 1 and 1E12, a value of 5E15 becomes
        // 1E12 and a zero becomes 1.
        for (std::int64_t k = 2; k <= last; ++k) {
            const double v = tmapa[base + k];
            if (v > crazyrig)
                tmapa.set(base + k, crazyrig);
            else if (v < crazysft)
                tmapa.set(base + k, crazysft);
        }
    }
}

void SACWSB(std::int64_t iel, const WishboneSpring& spring, std::int64_t& nma, const WishboneArrays& a, int lpu,
            int& ierr) {
    const std::int64_t idadd = spring.idadd;
    const double kgiven = spring.kgiven, kmin = spring.kmin;
    Word idof = spring.idof;
    const Word imark = spring.imark;
    const int iwish = spring.iwish;
    const auto failed = [&] {
        message_line(lpu, "SACWSB");
        ierr = -1;
    };
    // An element that is out of range or not a beam is passed over without a message or status.
    // The tests that follow do report failure, and they all come before the first write to the
    // model arrays.
    if (iel < 1 || iel > ssize_of(a.meltyp) || iw_at(a.meltyp, iel) != elt::kBeam) return;
    if (iel + 1 > ssize_of(a.mpmnpc)) return failed();
    const std::int64_t p = iw_at(a.mpmnpc, iel);
    // MELFIX and MELECC are indexed by the same position as the node list, so the entries of both
    // ends must exist in each.
    if (p < 1 || iw_at(a.mpmnpc, iel + 1) - p < 2 || p + 1 > ssize_of(a.mnpc) || p + 1 > ssize_of(a.melfix) ||
        p + 1 > ssize_of(a.melecc))
        return failed();
    const Word n1 = iw_at(a.mnpc, p), n2 = iw_at(a.mnpc, p + 1);
    if (n1 < 1 || n2 < 1 || 3 * std::max(n1, n2) > a.tcoord.size()) return failed();
    double l2 = 0.0;
    for (int k = 1; k <= 3; ++k) {
        const double d = a.tcoord[3 * (n2 - 1) + k] - a.tcoord[3 * (n1 - 1) + k];
        l2 += d * d;
    }
    const double length = std::sqrt(l2);
    std::array<Word, 6> digits{};
    int nd = 6;
    IDIGIT(IntArray(digits), idof, 2, nd);

    double k = kgiven;
    // A given stiffness wins; otherwise one is derived from the beam itself. This must happen
    // before MELMAT is changed below, since it reads the old material.
    if (!(kgiven > 1.0e-6)) {
        if (length <= 1.0e-12) {
            // A beam without length would divide by zero, so it gets a fixed stiffness.
            k = 1.0e10;
        } else {
            const std::optional<double> area = section_area(a.mgetyp, a.tcrgeo, a.mxgepr, iw_at(a.melgeo, iel), lpu);
            const std::int64_t m = iw_at(a.melmat, iel);
            if (!area || m < 1 || a.mxmapr < 1 || a.tmapa.size() < m * a.mxmapr) {
                detail_line(lpu, "   No section properties for element     : ", iel);
                return failed();
            }
            // First material real times area over length, times 1000, capped at 1E15: 2.1E11 ·
            // 0.01 / 5 · 1000 = 4.2E11.
            k = std::min(a.tmapa[(m - 1) * a.mxmapr + 1] * *area / length * 1000.0, 1.0e15);
        }
    }
    std::array<double, 7> row{1.0};
    for (std::size_t j = 0; j < 6; ++j) {
        // Each digit scales the stiffness of its direction, so a digit of 0 gives 0. KMIN replaces
        // such a value when it is itself above 1E-12, and a zero remains otherwise.
        double v = k * digits[j];
        if (kmin > 1.0e-12 && v < 1.0e-6) v = kmin;
        row[j + 1] = v;
    }
    const std::int64_t j = nma + 1;
    if (j > ssize_of(a.mexmat) || j > ssize_of(a.matyp) || a.mxmapr < 7 || a.tmapa.size() < j * a.mxmapr) {
        no_room_line(lpu, "TMAPA", a.mxmapr > 0 ? a.tmapa.size() / a.mxmapr : 0);
        return failed();
    }
    // The id is the offset plus the row number, 9000 + 13 = 9013 for the thirteenth row, and must
    // fit a Word before it is narrowed.
    if (idadd + j > std::numeric_limits<Word>::max()) {
        detail_line(lpu, "   Generated ID outside the integer range: ", idadd + j);
        return failed();
    }
    iw_at(a.mexmat, j) = static_cast<Word>(idadd + j);
    iw_at(a.matyp, j) = mat::kBearing;
    // Reals beyond the seventh are cleared, so nothing old remains in the new row.
    for (std::int64_t w = 1; w <= a.mxmapr; ++w)
        a.tmapa.set((j - 1) * a.mxmapr + w, w <= 7 ? row[static_cast<std::size_t>(w - 1)] : 0.0);
    nma = j;
    // The type changes only when IWISH is set, whereas both ends lose their eccentricity and
    // become connected in either case.
    iw_at(a.meltyp, iel) = iwish != 0 ? elt::kZeroLengthSpring : elt::kBeam;
    iw_at(a.melmat, iel) = static_cast<Word>(j);
    iw_at(a.melecc, p) = 0;
    iw_at(a.melecc, p + 1) = 0;
    iw_at(a.melfix, p) = fix::kConnected;
    iw_at(a.melfix, p + 1) = fix::kConnected;
    if (iel <= ssize_of(a.markarr)) iw_at(a.markarr, iel) = -imark;
}

void CONSPL(std::int64_t nel, std::int64_t& nge, const TaperArrays& a, std::int64_t iaddex, int lpu, int& ierr) {
    const auto failed = [&](std::string_view array, std::int64_t length) {
        no_room_line(lpu, array, length);
        fail_message(lpu, "CONSPL", ierr);
    };
    nel = std::min({std::max<std::int64_t>(nel, 0), ssize_of(a.mparnt), ssize_of(a.melgeo)});
    nge = std::max<std::int64_t>(nge, 0);
    const std::int64_t w = a.mxgepr;
    // The first geometry number free.
    std::int64_t g = nge;
    // The first zero id ends the used rows, even below NGE: with NGE = 10 and a zero at 8, new
    // rows start at 8. Later rows count as free and may be overwritten.
    for (std::int64_t k = 1; k <= std::min(nge, ssize_of(a.mexgeo)); ++k)
        if (iw_at(a.mexgeo, k) == 0) {
            g = k - 1;
            break;
        }
    // The elements of every parent, in element order (the parent itself first).
    std::vector<std::int64_t> start(static_cast<std::size_t>(nel) + 2, 0);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const Word p = iw_at(a.mparnt, e);
        if (p >= 1 && p <= nel && p != e) ++start[static_cast<std::size_t>(p) + 1];
    }
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<Word> children(static_cast<std::size_t>(start.back()));
    {
        std::vector<std::int64_t> at(start.begin(), start.end() - 1);
        for (std::int64_t e = 1; e <= nel; ++e) {
            const Word p = iw_at(a.mparnt, e);
            if (p >= 1 && p <= nel && p != e) children[static_cast<std::size_t>(at[static_cast<std::size_t>(p)]++)] =
                static_cast<Word>(e);
        }
    }
    std::vector<bool> treated(static_cast<std::size_t>(nel) + 1, false);
    std::vector<Word> segments;
    for (std::int64_t e = 1; e <= nel; ++e) {
        const Word p = iw_at(a.mparnt, e);
        if (p < 1 || p > nel || treated[static_cast<std::size_t>(p)]) continue;
        // Set before the geometry is examined, so that a parent turned down below is not looked at
        // again for its other segments.
        treated[static_cast<std::size_t>(p)] = true;
        segments.assign(1, p);
        segments.insert(segments.end(), children.begin() + start[static_cast<std::size_t>(p)],
                        children.begin() + start[static_cast<std::size_t>(p) + 1]);
        const std::int64_t pg = iw_at(a.melgeo, p);
        if (pg < 1 || pg > ssize_of(a.mgetyp) || iw_at(a.mgetyp, pg) != geo::kPipe || w < 6 || a.tcrgeo.size() < pg * w)
            continue;
        const std::int64_t base = (pg - 1) * w;
        const double d1 = a.tcrgeo[base + 2], t = a.tcrgeo[base + 3], d2 = a.tcrgeo[base + 6];
        const double sfy = a.tcrgeo[base + 4], sfz = a.tcrgeo[base + 5];
        // No second diameter, or one equal to the first, means a straight pipe, whose segments
        // keep their geometry.
        if (!(d2 > 1.0e-6) || RELEQ(d2, d1, 1.0e-9) == 1) continue;
        const auto j = static_cast<std::int64_t>(segments.size());
        // The taper is shared equally by number of segments, not by their lengths. From 1.0 to 0.6
        // over 4 segments the step is -0.1, and the third runs from 0.8 to 0.7.
        const double s = (d2 - d1) / static_cast<double>(j);
        for (std::int64_t k = 1; k <= j; ++k) {
            const std::int64_t ng = g + 1;
            // These tests precede the writes for each segment. A failure returns before NGE is
            // updated, while segments done earlier keep their new geometry.
            if (ng > ssize_of(a.mexgeo)) return failed("MEXGEO", ssize_of(a.mexgeo));
            if (ng > ssize_of(a.mgetyp)) return failed("MGETYP", ssize_of(a.mgetyp));
            if (a.tcrgeo.size() < ng * w) return failed("TCRGEO", a.tcrgeo.size() / w);
            if (iaddex + ng > std::numeric_limits<Word>::max() || iaddex + ng < 1) {
                detail_line(lpu, "   Generated ID outside the integer range: ", iaddex + ng);
                return fail_message(lpu, "CONSPL", ierr);
            }
            g = ng;
            const double dk = d1 + static_cast<double>(k - 1) * s;
            // The first real is the inner diameter at the first end, 0.8 - 2 · 0.02 = 0.76, and
            // the sixth the diameter at the far end.
            const double row[6] = {dk - 2.0 * t, dk, t, sfy, sfz, dk + s};
            iw_at(a.mexgeo, g) = static_cast<Word>(iaddex + g);
            iw_at(a.mgetyp, g) = geo::kPipe;
            for (std::int64_t q = 1; q <= w; ++q) a.tcrgeo.set((g - 1) * w + q, q <= 6 ? row[q - 1] : 0.0);
            // The second pair of geometry tables is optional: it gets the same row where it has
            // room, and is skipped silently where it has not.
            if (g <= ssize_of(a.msutyp)) iw_at(a.msutyp, g) = geo::kPipe;
            if (a.tsugeo.size() >= g * w)
                for (std::int64_t q = 1; q <= w; ++q) a.tsugeo.set((g - 1) * w + q, q <= 6 ? row[q - 1] : 0.0);
            iw_at(a.melgeo, segments[static_cast<std::size_t>(k - 1)]) = static_cast<Word>(g);
        }
    }
    nge = g;
}

}  // namespace korvane
