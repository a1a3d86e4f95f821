#include "commands/beam_joining.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "commands/kept_apart.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// What one end of beam i comes to.
enum class Verdict : std::uint8_t { Join, NextEnd, LeaveElement, Failed };

// The beam Q at node N of beam i, and its far node F.
struct Partner {
    std::int64_t q = 0;
    std::int64_t pqn = 0, pqf = 0;  // Q's entries of N and F in the node lists
    std::int64_t f = 0;
    bool q_first = false;  // N is Q's first node
};

// The state of one pass.
struct Pass {
    std::int64_t nel, nnp;
    IntArray mskpel;
    LimitArrays& a;
    const JoinRule& rule;
    int lpu;
    int& ierr;
    KeptApart kept;
};

std::int64_t node_count(const LimitArrays& a, std::int64_t e) { return iw_at(a.mpmnpc, e + 1) - iw_at(a.mpmnpc, e); }

bool is_two_node_beam(const LimitArrays& a, std::int64_t e) {
    return iw_at(a.meltyp, e) == elt::kBeam && node_count(a, e) == 2;
}

RealView geometry_row(const LimitArrays& a, std::int64_t g) {
    return a.tcrgeo.from(a.mxgepr * (g - 1) + 1).first(a.mxgepr);
}

bool geometry_known(const LimitArrays& a, std::int64_t g) {
    return g >= 1 && g <= ssize_of(a.mgetyp) && a.mxgepr * g <= a.tcrgeo.size();
}

// Whether beams I and Q have one section as RULE compares them.
bool same_section(const LimitArrays& a, const JoinRule& rule, std::int64_t i, std::int64_t q) {
    const std::int64_t gi = iw_at(a.melgeo, i), gq = iw_at(a.melgeo, q);
    if (rule.section == JoinRule::Section::SameNumber) return gi == gq;
    if (!geometry_known(a, gi) || !geometry_known(a, gq) || iw_at(a.mgetyp, gi) != iw_at(a.mgetyp, gq)) return false;
    if (rule.section == JoinRule::Section::Values)
        return VEQTOL(geometry_row(a, gi), geometry_row(a, gq), a.mxgepr, 0.001) == 1;
    if (a.mxgepr < 3) return false;
    const ConstRealView ri = geometry_row(a, gi);
    const ConstRealView rq = geometry_row(a, gq);
    return RELEQ(ri[2], rq[2], rule.tol_d) == 1 && RELEQ(ri[3], rq[3], rule.tol_t) == 1;
}

// Whether rows I and Q of a table of N rows of W reals per case are equal
// in every case (a table not booked, or too short, has nothing to lose).
bool rows_equal(ConstRealView t, std::int64_t w, std::int64_t n, std::int64_t cases, std::int64_t i, std::int64_t q) {
    if (w <= 0 || cases <= 0 || i > n || q > n || t.size() < w * n * cases) return true;
    for (std::int64_t c = 0; c < cases; ++c)
        for (std::int64_t k = 1; k <= w; ++k)
            if (t[(c * n + i - 1) * w + k] != t[(c * n + q - 1) * w + k]) return false;
    return true;
}

// What joining beams I and Q at node N (at positions PI and PQ of the node
// lists) would lose: a boundary code, point mass or nodal load at N, an end
// fixation there other than 111111, line loads or element masses that
// differ; Nothing when the join loses nothing.
KeptFor join_loses(const LimitArrays& a, std::int64_t n, std::int64_t i, std::int64_t q, std::int64_t pi,
                   std::int64_t pq) {
    const std::int64_t row = a.node_row.empty() ? n : a.node_row[static_cast<std::size_t>(n - 1)];
    if (const KeptFor why = node_carries(a.nboun, n, a.tnmass, a.conloa, row, a.node_rows, a.nldcs);
        why != KeptFor::Nothing)
        return why;
    if (!a.melfix.empty() && (iw_at(a.melfix, pi) != fix::kConnected || iw_at(a.melfix, pq) != fix::kConnected))
        return KeptFor::EndFixation;
    const auto erow = [&](std::int64_t e) {
        return a.element_row.empty() ? e : static_cast<std::int64_t>(a.element_row[static_cast<std::size_t>(e - 1)]);
    };
    const std::int64_t ri = erow(i), rq = erow(q), rows = a.element_rows;
    if (!rows_equal(a.disloa, 6, rows, a.nldcs, ri, rq)) return KeptFor::ElementLoad;
    if (!rows_equal(a.x_elmass, 1, rows, 1, ri, rq) || !rows_equal(a.adma, a.mxadpr, rows, 1, ri, rq))
        return KeptFor::ElementMass;
    return KeptFor::Nothing;
}

// The rule's failure lines, IERR decremented.
Verdict failed(Pass& p) {
    fail(p.lpu, p.rule.routine, p.ierr);
    if (p.rule.flagged_line) unit_write_line(p.lpu, " ELEMENT FLAGGED AS SKIPPED");
    return Verdict::Failed;
}

// The partner of beam I at node N: Join when there is one to measure.
Verdict partner_at(Pass& p, std::int64_t i, std::int64_t n, Partner& r) {
    const LimitArrays& a = p.a;
    // N joins exactly two elements.
    if (n < 1 || n > p.nnp || iw_at(a.mnelnp, n) != 2) return Verdict::LeaveElement;
    // The other element Q.
    const std::int64_t s = (n - 1) * a.mxelnp;
    const std::int64_t e1 = iw_at(a.melnp, s + 1), e2 = iw_at(a.melnp, s + 2);
    if (e1 != i && e2 != i) {
        unit_write_line(p.lpu, "");
        fmt::LineBuilder().text("** ELEMENT NOT FOUND").i(i, 5).write(p.lpu);
        --p.ierr;
        return Verdict::Failed;
    }
    r.q = e1 == i ? e2 : e1;
    if (r.q == i || r.q < 1 || r.q > p.nel) return Verdict::LeaveElement;
    if (iw_at(p.mskpel, r.q) != 0) return failed(p);
    // A beam of two nodes, of the same material and section.
    if (!is_two_node_beam(a, r.q) || iw_at(a.melmat, r.q) != iw_at(a.melmat, i) || !same_section(a, p.rule, i, r.q))
        return Verdict::LeaveElement;
    // Its far node F.
    const std::int64_t pq0 = iw_at(a.mpmnpc, r.q);
    r.q_first = iw_at(a.mnpc, pq0) == n;
    r.pqn = r.q_first ? pq0 : pq0 + 1;
    r.pqf = r.q_first ? pq0 + 1 : pq0;
    r.f = iw_at(a.mnpc, r.pqf);
    if (r.f < 1 || r.f > p.nnp) return Verdict::LeaveElement;
    return Verdict::Join;
}

// The two end points of beam E: with their offsets, or the plain nodes.
bool ends_of(const LimitArrays& a, std::int64_t e, bool with_ecc, double (&x)[6], int lpu) {
    if (with_ecc) {
        int st = 0;
        COOELM(e, RealView(std::span<double>(x, 6)),
               {.mnpc = a.mnpc, .mpmnpc = a.mpmnpc, .melecc = a.melecc, .tcoord = a.tcoord, .ecc = a.ecc}, 9, 2, lpu,
               st);
        return st == 0;
    }
    const std::int64_t p = iw_at(a.mpmnpc, e);
    for (int k = 0; k < 2; ++k) {
        const std::int64_t n = iw_at(a.mnpc, p + k);
        if (n < 1 || 3 * n > a.tcoord.size()) return false;
        for (int c = 0; c < 3; ++c) x[3 * k + c] = a.tcoord[3 * (n - 1) + c + 1];
    }
    return true;
}

double gap(const double* p, const double* q) {
    const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool in_tolerance(double ratio) { return ratio > 0.99 && ratio < 1.01; }

// Whether beam I (joined at its end END, node N; E0 its other end when the
// pass came to it) and its partner R lie in one line, as the rule measures.
Verdict in_line(Pass& p, std::int64_t i, int end, std::int64_t n, std::int64_t e0, const Partner& r) {
    const LimitArrays& a = p.a;
    if (p.rule.line == JoinRule::Line::NodesAtPassStart) {
        if (e0 < 1 || e0 > p.nnp) return Verdict::LeaveElement;
        double xe[3], xn[3], xf[3];
        for (int c = 0; c < 3; ++c) {
            xe[c] = a.tcoord[3 * (e0 - 1) + c + 1];
            xn[c] = a.tcoord[3 * (n - 1) + c + 1];
            xf[c] = a.tcoord[3 * (r.f - 1) + c + 1];
        }
        const double span = gap(xe, xf);
        if (!(span > 0.0)) return Verdict::NextEnd;
        return in_tolerance((gap(xe, xn) + gap(xf, xn)) / span) ? Verdict::Join : Verdict::NextEnd;
    }
    const bool offsets = p.rule.line == JoinRule::Line::EndsWithOffsets;
    double xi[6], xq[6];
    if (!ends_of(a, i, offsets, xi, p.lpu) || !ends_of(a, r.q, offsets, xq, p.lpu)) return failed(p);
    const double span = gap(xi + 3 * (1 - end), xq + 3 * (r.q_first ? 1 : 0));
    if (span < 1.0e-20) return Verdict::LeaveElement;
    return in_tolerance((gap(xi, xi + 3) + gap(xq, xq + 3)) / span) ? Verdict::Join : Verdict::NextEnd;
}

// Q's far end becomes i's end at position PI, with Q's offset and end
// fixation there; Q is flagged.
void join(Pass& p, std::int64_t i, std::int64_t pi, const Partner& r) {
    LimitArrays& a = p.a;
    iw_at(p.mskpel, r.q) = 1;
    iw_at(a.mnpc, pi) = static_cast<Word>(r.f);
    iw_at(a.melecc, pi) = iw_at(a.melecc, r.pqf);
    if (!a.melfix.empty()) iw_at(a.melfix, pi) = iw_at(a.melfix, r.pqf);
    const std::int64_t sf = (r.f - 1) * a.mxelnp;
    for (std::int64_t k = 1; k <= std::min<std::int64_t>(iw_at(a.mnelnp, r.f), a.mxelnp); ++k)
        if (iw_at(a.melnp, sf + k) == r.q) iw_at(a.melnp, sf + k) = static_cast<Word>(i);
    const std::int64_t gi = iw_at(a.melgeo, i), gq = iw_at(a.melgeo, r.q);
    if (p.rule.section == JoinRule::Section::PipeSize && iw_at(a.mgetyp, gi) == geo::kPipe) {
        const ConstRealView ri = geometry_row(a, gi);
        const ConstRealView rq = geometry_row(a, gq);
        const bool larger = ri[2] / rq[2] > 1.0 || ri[3] / rq[3] > 1.0;
        if (p.rule.keep_larger ? !larger : larger) iw_at(a.melgeo, i) = static_cast<Word>(gq);
    }
    if (p.rule.report == JoinRule::Report::EachJoin)
        fmt::LineBuilder()
            .text(" Removed Element:")
            .i(iw_at(a.melex, r.q), 8)
            .text(" was a part of member   :")
            .i(iw_at(a.melex, i), 10)
            .write(p.lpu);
}

// Beam I's two ends in turn; false when the pass failed.
bool join_ends(Pass& p, std::int64_t i) {
    LimitArrays& a = p.a;
    const std::int64_t pi0 = iw_at(a.mpmnpc, i);
    const std::int64_t at_start[2] = {iw_at(a.mnpc, pi0), iw_at(a.mnpc, pi0 + 1)};
    for (int end = 0; end < 2; ++end) {
        const std::int64_t pi = pi0 + end;
        const std::int64_t n = iw_at(a.mnpc, pi), e = iw_at(a.mnpc, pi0 + (1 - end));
        Partner r;
        Verdict v = partner_at(p, i, n, r);
        // Q running back to i's other end would close a loop.
        if (v == Verdict::Join && r.f == e) v = Verdict::LeaveElement;
        if (v == Verdict::Join) v = in_line(p, i, end, n, at_start[1 - end], r);
        if (v == Verdict::Failed) return false;
        if (v == Verdict::LeaveElement) return true;
        if (v == Verdict::NextEnd) continue;
        if (const KeptFor why = join_loses(a, n, i, r.q, pi, r.pqn); why != KeptFor::Nothing) {
            p.kept.beams(iw_at(a.melex, i), iw_at(a.melex, r.q), iw_at(a.mnpex, n), why, p.lpu);
            continue;
        }
        join(p, i, pi, r);
    }
    return true;
}

}  // namespace

void join_collinear_beams(std::int64_t nel, std::int64_t nnp, IntArray mskpel, LimitArrays& a, const JoinRule& rule,
                          int lpu, int& ierr) {
    std::fill_n(mskpel.begin(), nel, Word{0});
    Pass p{nel, nnp, mskpel, a, rule, lpu, ierr, {}};
    for (std::int64_t i = 1; i <= nel; ++i) {
        if (!is_two_node_beam(a, i) || iw_at(mskpel, i) != 0) continue;
        if (!join_ends(p, i)) return;
    }
    p.kept.summary(lpu);
    if (rule.report == JoinRule::Report::ListAtEnd)
        for (std::int64_t q = 1; q <= nel; ++q)
            if (iw_at(mskpel, q) == 1)
                fmt::LineBuilder()
                    .text(" Removed Element:")
                    .i(iw_at(a.melex, q), 8)
                    .text(" was a part of a refined member")
                    .write(lpu);
}

}  // namespace korvane
