/*
 * Replaces beam line loads by equivalent loads at the end nodes, and moves loads from nodes that
 * are given up to the nearest receiving ones. beam_line_loads_to_end_nodes takes each flagged beam
 * through LDCOMP for its true end points, LDTRAP for the end forces and moments and LDTRAN for the
 * shift from beam end to node, then adds the result to CONLOA and clears the line load.
 * move_loads_to_nearest_kept works on CONLOA alone, through move_loads. GTELNP is a separate
 * lookup of an element's nodes. Both conversions change the arrays as they go, so a late failure
 * leaves part of the work done.
 */
#include "properties/load_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/nearest_points.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/numbered_messages.h"

namespace korvane {
namespace {

// The single-precision factors of the trapezoidal load.
constexpr double kA = static_cast<double>(0.35f);
// The rounding errors of the two single-precision values cancel: together they are exactly 0.5, so
// a uniform load still splits into equal halves. Writing them as doubles would change results from
// about the eighth digit.
constexpr double kB = static_cast<double>(0.15f);

// Adds the loads of node I to node J with the transfer moment and clears
// those of I, in every load case.
void move_loads(std::int64_t i, std::int64_t j, std::int64_t nldcs, std::int64_t nnp, RealView conloa,
                ConstRealView tcoord) {
    // The arm runs from the receiving node J to the giving node I, so that arm × force keeps the
    // resultant unchanged. A force FY = 10 at a node 2 further along x adds 20 to the z moment of
    // J.
    const double dx = tcoord[3 * (i - 1) + 1] - tcoord[3 * (j - 1) + 1];
    const double dy = tcoord[3 * (i - 1) + 2] - tcoord[3 * (j - 1) + 2];
    const double dz = tcoord[3 * (i - 1) + 3] - tcoord[3 * (j - 1) + 3];
    for (std::int64_t k = 1; k <= nldcs; ++k) {
        const std::int64_t bi = 6 * ((k - 1) * nnp + (i - 1));
        const std::int64_t bj = 6 * ((k - 1) * nnp + (j - 1));
        const double fx = conloa[bi + 1], fy = conloa[bi + 2], fz = conloa[bi + 3];
        conloa.set(bj + 1, conloa[bj + 1] + fx);
        conloa.set(bj + 2, conloa[bj + 2] + fy);
        conloa.set(bj + 3, conloa[bj + 3] + fz);
        conloa.set(bj + 4, conloa[bj + 4] + conloa[bi + 4] + dy * fz - dz * fy);
        conloa.set(bj + 5, conloa[bj + 5] + conloa[bi + 5] + dz * fx - dx * fz);
        conloa.set(bj + 6, conloa[bj + 6] + conloa[bi + 6] + dx * fy - dy * fx);
        // Clearing comes last, after force and moment have been taken over; without it the load
        // would act at both nodes.
        for (int w = 1; w <= 6; ++w) conloa.set(bi + w, 0.0);
    }
}

}  // namespace

void GTELNP(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& nnod,
            IntArray nodes, std::int64_t maxnod, int lpu, int& ierr) {
    if (iel < 1 || iel + 1 > ssize_of(mpmnpc)) {
        fail_old_spaced(lpu, "GTELNP", ierr);
        return;
    }
    // MPMNPC holds the start of each element's node list and one closing entry, which is why IEL +
    // 1 must exist. Starts 1, 3, 7 give element 2 the four words 3 to 6 of MNPC.
    const std::int64_t first = iw_at(mpmnpc, iel);
    nnod = iw_at(mpmnpc, iel + 1) - first;
    // NNOD already holds the actual count when this fails, while NODES is not written.
    if (nnod > maxnod) {
        fail_old_spaced(lpu, "GTELNP", ierr);
        static constexpr fmt::Field kCount[] = {
            fmt::Slash(), fmt::Slash(), fmt::Lit("   Number of nodes per element ecceded !"), fmt::Slash(),
            fmt::Lit("   Actual element number, (internal) : "), fmt::I(10), fmt::Slash(),
            fmt::Lit("   Actual number of element nodes    : "), fmt::I(10), fmt::Slash(),
            fmt::Lit("   Max number of element nodes       : "), fmt::I(10)};
        fmt::Record(kCount).item(iel).item(nnod).item(maxnod).write(lpu);
        return;
    }
    if (nnod <= 0) return;
    require_elements("GTELNP", first + nnod - 1, ssize_of(mnpc));
    require_elements("GTELNP", nnod, ssize_of(nodes));
    for (std::int64_t k = 1; k <= nnod; ++k) iw_at(nodes, k) = iw_at(mnpc, first + k - 1);
}

void LDTRAP(double dx, double dy, double dz, ConstRealView q, RealView r) {
    require_elements("LDTRAP", 6, q.size());
    require_elements("LDTRAP", 12, r.size());
    // The load is taken as linear between intensity Q(1..3) at end 1 and Q(4..6) at end 2, per
    // unit length. For a beam 3 long along x with 20 in z at end 1 and 0 at end 2, the forces are
    // about 21 and 9, together the load area 30.
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double q1x = q[1], q1y = q[2], q1z = q[3], q2x = q[4], q2y = q[5], q2z = q[6];
    const double x2 = dx * dx, y2 = dy * dy, z2 = dz * dz;
    r.set(1, l * (kA * q1x + kB * q2x));
    r.set(2, l * (kA * q1y + kB * q2y));
    r.set(3, l * (kA * q1z + kB * q2z));
    // Moments need no separate length, as the squared components carry it. In the example above
    // the y moments are -9 * 20 / 20 = -9 at end 1 and 9 * 20 / 30 = 6 at end 2. A uniform load
    // gives q/20 + q/30 = q/12, the usual fixed-end value.
    r.set(4, y2 * (q1z / 20.0 + q2z / 30.0) - z2 * (q1y / 20.0 + q2y / 30.0));
    r.set(5, z2 * (q1x / 20.0 + q2x / 30.0) - x2 * (q1z / 20.0 + q2z / 30.0));
    r.set(6, x2 * (q1y / 20.0 + q2y / 30.0) - y2 * (q1x / 20.0 + q2x / 30.0));
    r.set(7, l * (kB * q1x + kA * q2x));
    r.set(8, l * (kB * q1y + kA * q2y));
    r.set(9, l * (kB * q1z + kA * q2z));
    r.set(10, z2 * (q1y / 30.0 + q2y / 20.0) - y2 * (q1z / 30.0 + q2z / 20.0));
    r.set(11, x2 * (q1z / 30.0 + q2z / 20.0) - z2 * (q1x / 30.0 + q2x / 20.0));
    r.set(12, y2 * (q1x / 30.0 + q2x / 20.0) - x2 * (q1y / 30.0 + q2y / 20.0));
}

void LDCOMP(ConstRealView e, int kind, double& ex, double& ey, double& ez) {
    require_elements("LDCOMP", 9, e.size());
    // An eccentricity record has two forms. With words 4 to 9 all practically 0 it is a vector in
    // words 1 to 3; otherwise it is the 3 × 3 matrix, row by row, that turns a force into its
    // moment.
    double s = 0.0;
    for (int w = 4; w <= 9; ++w) s += std::fabs(e[w]);
    if (kind == 9 && s >= 1e-10) {
        // In the matrix of e × F, row 1 is (0, -ez, ey), row 2 (ez, 0, -ex) and row 3 (-ey, ex,
        // 0), so the vector can be read back from words 8, 3 and 4.
        ex = e[8];
        ey = e[3];
        ez = e[4];
    } else {
        ex = e[1];
        ey = e[2];
        ez = e[3];
    }
}

void LDTRAN(std::int64_t iecc1, std::int64_t iecc2, ConstRealView t, ConstRealView e1, ConstRealView e2,
            ConstRealView r, RealView out) {
    require_elements("LDTRAN", 9, t.size());
    require_elements("LDTRAN", 12, r.size());
    require_elements("LDTRAN", 12, out.size());
    for (int b = 0; b < 12; b += 3)
        for (int i = 1; i <= 3; ++i) {
            // T(1,i) R(1) + T(2,i) R(2) + T(3,i) R(3) within the block.
            const std::int64_t c = 3 * (i - 1);
            // OUT must not share storage with R: each of the three results of a block needs all
            // three old values.
            out.set(b + i, t[c + 1] * r[b + 1] + t[c + 2] * r[b + 2] + t[c + 3] * r[b + 3]);
        }
    const auto eccentric = [&](ConstRealView e, int f) {
        require_elements("LDTRAN", 9, e.size());
        // Uses the forces already turned by T, so the eccentricity has to be given in the axes of
        // OUT. Only moments change; the forces pass to the node as they are.
        const double fx = out[f + 1], fy = out[f + 2], fz = out[f + 3];
        double s = 0.0;
        for (int w = 4; w <= 9; ++w) s += std::fabs(e[w]);
        if (s < 1e-10) {
            // Vector form: the moment of the force about the node, e × F.
            double ex = 0.0, ey = 0.0, ez = 0.0;
            LDCOMP(e, 9, ex, ey, ez);
            out.set(f + 4, out[f + 4] + ey * fz - ez * fy);
            out.set(f + 5, out[f + 5] + ez * fx - ex * fz);
            out.set(f + 6, out[f + 6] + ex * fy - ey * fx);
            return;
        }
        out.set(f + 4, out[f + 4] + e[1] * fx + e[2] * fy + e[3] * fz);
        out.set(f + 5, out[f + 5] + e[4] * fx + e[5] * fy + e[6] * fz);
        out.set(f + 6, out[f + 6] + e[7] * fx + e[8] * fy + e[9] * fz);
    };
    // Offset 0 is the block of end 1 and 6 that of end 2. A record with its flag at 0 is never
    // read.
    if (iecc1 != 0) eccentric(e1, 0);
    if (iecc2 != 0) eccentric(e2, 6);
}

void beam_line_loads_to_end_nodes(const ElementPlacement& el, ConstIntArray meltyp, ConstIntArray iflag,
                                  std::int64_t nflag, const NodeLoadCases& loads, std::int64_t iskip, int lpu,
                                  int& ierr) {
    std::int64_t nel = el.nel, nnp = loads.nnp, nldcs = loads.nldcs;
    const ConstIntArray melecc = el.melecc;
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstRealView tcoord = el.tcoord;
    const ConstRealView ecc = el.ecc;
    const RealView disloa = loads.disloa;
    const RealView conloa = loads.conloa;
    if (nflag == 0) return;
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("LDTNOD_2", nel, ssize_of(iflag));
    require_elements("LDTNOD_2", nel, ssize_of(meltyp));
    if (nel > 0) require_elements("LDTNOD_2", nel + 1, ssize_of(mpmnpc));
    require_elements("LDTNOD_2", count_product("LDTNOD_2", 6 * (nldcs + iskip), nel), disloa.size());
    require_elements("LDTNOD_2", count_product("LDTNOD_2", 6 * (nldcs + iskip), nnp), conloa.size());
    // The beam's direction and the line load are used in the same axes as CONLOA, so LDTRAN is
    // called only for its eccentricity part and gets a unit matrix for the rotation.
    static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double ident[9];
    std::copy(std::begin(kIdentity), std::end(kIdentity), ident);
    double r[12], out[12];
    const RealView rv{std::span<double>(r)}, ov{std::span<double>(out)};
    const std::int64_t necc = ecc.size() / 9;
    const auto record = [&](std::int64_t i) {
        // A missing record stands for none: its words are not read.
        if (i < 1) return ConstRealView();
        require_index("LDTNOD_2", i, necc);
        return ConstRealView(ecc.from(9 * (i - 1) + 1).first(9));
    };
    // The first ISKIP cases are passed over, but they occupy blocks in both arrays; the size
    // checks above therefore count NLDCS + ISKIP cases.
    for (std::int64_t k = 1 + iskip; k <= nldcs + iskip; ++k) {
        std::int64_t count = 0;
        for (std::int64_t e = 1; e <= nel; ++e) {
            if (iw_at(meltyp, e) != elt::kBeam || iw_at(iflag, e) != 1) continue;
            ++count;
            const std::int64_t p = iw_at(mpmnpc, e);
            require_elements("LDTNOD_2", p + 1, std::min(ssize_of(mnpc), ssize_of(melecc)));
            const std::int64_t na = iw_at(mnpc, p), nb = iw_at(mnpc, p + 1);
            const std::int64_t i1 = iw_at(melecc, p), i2 = iw_at(melecc, p + 1);
            require_index("LDTNOD_2", na, nnp);
            require_index("LDTNOD_2", nb, nnp);
            double d[3];
            for (int a = 1; a <= 3; ++a) d[a - 1] = tcoord[3 * (nb - 1) + a] - tcoord[3 * (na - 1) + a];
            double ex = 0.0, ey = 0.0, ez = 0.0;
            if (i1 > 0) {
                LDCOMP(record(i1), 9, ex, ey, ez);
                // Eccentricities point from node to beam end, so the first is subtracted and the
                // second added. Nodes 10 apart along x with offsets 1 and -1 leave a loaded length
                // of 10 - 1 - 1 = 8.
                d[0] -= ex;
                d[1] -= ey;
                d[2] -= ez;
            }
            if (i2 > 0) {
                LDCOMP(record(i2), 9, ex, ey, ez);
                d[0] += ex;
                d[1] += ey;
                d[2] += ez;
            }
            const std::int64_t q = 6 * ((k - 1) * nel + (e - 1));
            LDTRAP(d[0], d[1], d[2], disloa.from(q + 1), rv);
            // The line load is now held in R, so clearing it keeps the same load from being
            // applied twice.
            for (int w = 1; w <= 6; ++w) disloa.set(q + w, 0.0);
            double none[9] = {};
            const ConstRealView blank(std::span<const double>(none, 9));
            LDTRAN(i1 > 0 ? 1 : 0, i2 > 0 ? 1 : 0, RealView(std::span<double>(ident)),
                   i1 > 0 ? record(i1) : blank, i2 > 0 ? record(i2) : blank, rv, ov);
            const std::int64_t ba = 6 * ((k - 1) * nnp + (na - 1));
            const std::int64_t bb = 6 * ((k - 1) * nnp + (nb - 1));
            for (int w = 1; w <= 6; ++w) {
                // OUT is a plain zero-based array: elements 0 to 5 belong to the first node, 6 to
                // 11 to the second. Adding rather than setting keeps earlier node loads and those
                // of other beams meeting there.
                conloa.set(ba + w, conloa[ba + w] + out[w - 1]);
                conloa.set(bb + w, conloa[bb + w] + out[w + 5]);
            }
        }
        // NFLAG must equal the number of beams flagged with 1. The comparison follows the
        // conversion of the case, so after a mismatch its loads have already moved and the arrays
        // are not in their former state.
        if (count != nflag) {
            ierr = -1;
            PLXERR("LDTNOD_2", -1, static_cast<int>(nflag), static_cast<int>(count), 0.0, 0.0,
                   "ILLEGAL NO. OF NONSTRU ELEMENTS ", 0, lpu);
            return;
        }
    }
}

void move_loads_to_nearest_kept(const NodeLoadCases& loads, ConstIntArray nodflg, std::int64_t& npair, IntArray pairs,
                                int reuse, int lpu, int& ierr) {
    const std::int64_t nldcs = loads.nldcs;
    std::int64_t nnp = loads.nnp;
    const RealView conloa = loads.conloa;
    const RealView tcoord = loads.tcoord;
    nnp = std::max<std::int64_t>(nnp, 0);
    require_elements("LdCon2", nnp, ssize_of(nodflg));
    require_elements("LdCon2", 3 * nnp, tcoord.size());
    require_elements("LdCon2", count_product("LdCon2", 6 * std::max<std::int64_t>(nldcs, 0), nnp),
                     conloa.size());
    // Repeats the moves of an earlier search from its stored pairs, without looking at the flags.
    // NPAIR is input here, whereas the search below starts it at 0 and fills it.
    if (reuse != 0) {
        require_elements("LdCon2", 2 * npair, ssize_of(pairs));
        for (std::int64_t p = 1; p <= npair; ++p) {
            const std::int64_t i = iw_at(pairs, 2 * p - 1), j = iw_at(pairs, 2 * p);
            require_index("LdCon2", i, nnp);
            require_index("LdCon2", j, nnp);
            move_loads(i, j, nldcs, nnp, conloa, tcoord);
        }
        return;
    }
    npair = 0;
    // The receiving nodes in ascending order: the lowest number wins a tie.
    std::vector<std::int64_t> receiving;
    for (std::int64_t j = 1; j <= nnp; ++j)
        if (iw_at(nodflg, j) != 0) receiving.push_back(j);
    const NearestPoints grid(tcoord, receiving, 1e35);
    for (std::int64_t i = 1; i <= nnp; ++i) {
        // With flags of 0 and 1, the giving and receiving nodes are separate sets, so a load that
        // has been moved is not moved on again and the order of the nodes does not affect where it
        // ends.
        if (iw_at(nodflg, i) == 1) continue;
        const std::int64_t b = 3 * (i - 1);
        const std::int64_t q = grid.nearest({tcoord[b + 1], tcoord[b + 2], tcoord[b + 3]});
        // A result of 0 stands for no receiving node. Pairs found before this point have already
        // been moved.
        if (q == 0) return fail_set(lpu, "LdCon2", ierr);
        // The search returns a one-based position in the receiving list, not a node number: with
        // nodes 2, 5, 9 receiving, position 2 means node 5.
        const std::int64_t j = receiving[static_cast<std::size_t>(q - 1)];
        require_elements("LdCon2", 2 * (npair + 1), ssize_of(pairs));
        ++npair;
        iw_at(pairs, 2 * npair - 1) = static_cast<Word>(i);
        iw_at(pairs, 2 * npair) = static_cast<Word>(j);
        move_loads(i, j, nldcs, nnp, conloa, tcoord);
    }
}

}  // namespace korvane
