/*
 * Builds a ring mesh of eight-node elements for each SUBSTIFF record and writes it to a file of
 * its own. SUBSTF walks the records, picks the model nodes that lie on the record's circle and in
 * its plane, sorts them by angle and passes them to SUBSTG. SUBSTG takes these points as the outer
 * edge, derives the inner and middle nodes by scaling towards the centre, and hands the finished
 * arrays to SESWRT. The first failure ends the walk with the error status at -1; files finished
 * for earlier records stay.
 */
#include "modelin/superelement_stiffness.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "modelin/sesam_finders.h"
#include "modelout/sesam_writer.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

// SUBSTG opens and closes this unit within each call, so the next record can use it again.
constexpr int kUnit = kStiffenerFile;

// Limit on the nodes that SUBSTF may select for one record.
constexpr std::int64_t kMaxNodes = 200;

}  // namespace

// P holds N points, three reals each, and must already run in order round the ring, because
// neighbours in the list become neighbours in the mesh. IERR is set to -1 on failure and left
// alone otherwise.
void SUBSTG(std::int64_t n, std::string_view fname, std::span<const double> p, const double c[3],
            const RingSize& ring, std::span<const double> matrow, std::int64_t mxmapr, int lpu,
            int& ierr) {
    const double thick = ring.thick, width = ring.width, radius = ring.radius;
    // Middle nodes exist only at the odd outer nodes, the element corners. With n = 8 there are 8
    // outer, 8 inner and 4 middle nodes, 20 in all, and 4 elements.
    const std::int64_t m = (n + 1) / 2;
    const std::int64_t nnp = 2 * n + m;
    const std::int64_t nel = n / 2;
    // The ring's nodes: outer, inner, middle.
    std::vector<double> x(static_cast<std::size_t>(3 * nnp));
    // Nodes count from 1 and components from 0, so node 2 starts at x[3].
    const auto at = [&](std::int64_t node, int k) -> double& { return x[static_cast<std::size_t>(3 * (node - 1) + k)]; };
    const auto pp = [&](std::int64_t i, int k) { return p[static_cast<std::size_t>(3 * (i - 1) + k)]; };
    // Factors that shrink a point's distance from the centre: radius 10 and width 2 give 0.8 for
    // the inner edge and 0.9 for the middle. A point slightly off the nominal radius keeps its
    // relative deviation.
    const double u1 = (radius - width) / radius, u2 = (radius - width / 2) / radius;
    for (std::int64_t i = 1; i <= n; ++i) {
        for (int k = 0; k < 3; ++k) {
            at(i, k) = pp(i, k);
            at(n + i, k) = c[k] + u1 * (pp(i, k) - c[k]);
        }
    }
    for (std::int64_t j = 1; j <= m; ++j)
        for (int k = 0; k < 3; ++k) at(2 * n + j, k) = c[k] + u2 * (pp(2 * j - 1, k) - c[k]);

    // The elements round the ring; the last one closes it at node 1.
    std::vector<Word> mnpc, mpmnpc = {1};
    // Each list goes once round the element's edge: out along the outer nodes, across a middle
    // node, back along the inner ones. For n = 8, element 1 is 1, 2, 3, 18, 11, 10, 9, 17, and the
    // last is 7, 8, 1, 17, 9, 16, 15, 20.
    for (std::int64_t j = 1; j <= nel; ++j) {
        const bool last = j == nel;
        const std::int64_t p3 = last ? 1 : 2 * j + 1;
        const std::int64_t m2 = last ? 1 : j + 1;
        const std::int64_t list[8] = {2 * j - 1, 2 * j, p3, 2 * n + m2, n + p3, n + 2 * j, n + 2 * j - 1, 2 * n + j};
        for (std::int64_t v : list) mnpc.push_back(static_cast<Word>(v));
        // Start positions count from 1 and include one past the last element: 1, 9, 17 and so on.
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
    }
    // With fewer than two points there is no element; one zero keeps this array, and MELECC sized
    // from it, from being empty.
    if (mnpc.empty()) mnpc.push_back(0);

    int status = 0;
    OPNSTA(fname, kUnit, 0, status);
    if (status != 0) {
        fail_old_spaced(lpu, "SUBSTG", ierr);
        ierr = -1;
        return;
    }
    // Only the outer nodes, numbered first, get code 4 in all six places; inner and middle nodes
    // keep 0.
    std::vector<Word> nboun(static_cast<std::size_t>(6 * nnp), 0), mnpex(static_cast<std::size_t>(nnp));
    for (std::int64_t i = 1; i <= n; ++i)
        std::fill_n(nboun.begin() + 6 * (i - 1), 6, 4);
    for (std::int64_t i = 1; i <= nnp; ++i) mnpex[static_cast<std::size_t>(i - 1)] = static_cast<Word>(i);
    std::vector<Word> melex(static_cast<std::size_t>(nel)), ones(static_cast<std::size_t>(nel), 1),
        zeros(static_cast<std::size_t>(std::max<std::int64_t>(nel, 1)), 0),
        types(static_cast<std::size_t>(nel), 28), melecc(mnpc.size(), 0);
    for (std::int64_t e = 1; e <= nel; ++e) melex[static_cast<std::size_t>(e - 1)] = static_cast<Word>(e);
    // The material row has room for at least the five values copied below, even when the model's
    // own rows are shorter; the rest stays zero.
    const std::int64_t width_m = std::max<std::int64_t>(mxmapr, 5);
    std::vector<double> tmapa(static_cast<std::size_t>(width_m), 0.0);
    for (std::size_t k = 0; k < 5 && k < matrow.size(); ++k) tmapa[k] = matrow[k];
    // The one geometry row carries the thickness alone, since the width is already in the node
    // coordinates.
    std::vector<double> tcrgeo = {thick}, none = {0.0};
    const std::vector<Word> one = {1}, plate = {10}, empty = {0};
    SESWRT({.nnp = nnp, .nel = nel, .nma = 1, .nge = 1, .necc = 0, .nlc = 0, .mxmapr = width_m, .mxgepr = 1,
            .mnpex = mnpex, .nboun = nboun, .tcoord = std::span<double>(x),
            .melex = melex, .meltyp = types, .mnpc = mnpc, .mpmnpc = mpmnpc, .melmat = ones, .melgeo = ones,
            .melecc = melecc, .melloc = zeros,
            .mexmat = one, .matyp = one, .mexgeo = one, .mgetyp = plate, .mexecc = empty, .mexloc = empty,
            .mextra = empty, .tmapa = std::span<double>(tmapa), .tcrgeo = std::span<double>(tcrgeo),
            .ecc = std::span<double>(none), .zloc = std::span<double>(none), .melfix = {}, .meltrans = {}},
           kUnit, lpu, status);
    // Closed before the status is tested, so a failed write does not leave the unit open.
    unit_close(kUnit);
    if (status != 0) {
        fail_old_spaced(lpu, "SUBSTG", ierr);
        ierr = -1;
    }
}

// TSCRA is scratch space and is overwritten for each record. Without a SUBSTIFF record the routine
// returns with IERR untouched.
void SUBSTF(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, IntArray iw,
            ConstRealView /*rw*/, RealView tcoord, RealView tscra, int lpu, int& ierr,
            const RecordLines* lines) {
    int status = 0;
    const auto failed = [&] {
        fail_old_spaced(lpu, "SUBSTF", ierr);
        ierr = -1;
    };
    // The reader reports through status, so one test after the three counts covers them all.
    const ModelReader m(iw, lpu, status);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t mxmapr = m.count(prm::MXMAPR);
    const std::int64_t nma = m.count(prm::NMA);
    constexpr int id = RecordId("SUBSTIFF").id();
    if (status != 0) return failed();

    // The first material row of the model.
    std::vector<double> matrow(5, 0.0);
    // A model without materials leaves the row at zero.
    if (nma >= 1) {
        const ConstRealView tmapa = m.array(arr::TMAPA);
        if (status != 0) return failed();
        for (std::int64_t k = 1; k <= std::min<std::int64_t>(5, tmapa.size()); ++k)
            matrow[static_cast<std::size_t>(k - 1)] = tmapa[k];
    }

    // NXTREC moves p from record to record; it starts from 0 and comes back as 0 when none is
    // left, which is the normal way out.
    std::int64_t p = 0;
    for (std::int64_t k = 1;; ++k) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p == 0) return;
        const StoredRecord r(recs, p);
        const auto record_failed = [&] {
            failed();
            refusal_record(lpu, r, lines);
        };
        // The values read below run up to number 16, the last coordinate of the third plane point.
        if (r.n() < 16) {
            fail_old_spaced(lpu, "SUBSTF", ierr);
            refusal_head(lpu, "SUBSTIFF");
            refusal_detail(lpu, "   Too few parameters given      : ", r.n());
            refusal_record(lpu, r, lines);
            ierr = -1;
            return;
        }
        const double c[3] = {r.v(1), r.v(2), r.v(3)};
        const double radius = r.v(4), thick = r.v(5), width = r.v(6), tol = std::abs(r.v(7));
        double pts[9];
        for (int j = 0; j < 9; ++j) pts[j] = r.v(8 + j);
        const ConstRealView p1(std::span<double>(pts, 3)), p2(std::span<double>(pts + 3, 3)),
            p3(std::span<double>(pts + 6, 3));

        // 3. The nodes on the circle, in model order.
        std::int64_t nsel = 0;
        for (std::int64_t i = 1; i <= nnp; ++i) {
            const ConstRealView x = tcoord.from(3 * (i - 1) + 1);
            const double d = std::hypot(x[1] - c[0], x[2] - c[1], x[3] - c[2]);
            // Both bounds are strict: with radius 10 and tolerance 0.1, a distance of 9.95 passes
            // and 10.2 does not, and a zero tolerance selects nothing. The plane test runs only
            // for nodes that pass here.
            if (!(d + tol > radius && d - tol < radius)) continue;
            const int in = INPLAN(p1, p2, p3, x, tol, lpu, status);
            if (status != 0) return record_failed();
            if (in != 1) continue;
            // Tested before the store, so node 201 is refused, as is a node whose three reals
            // would not fit in TSCRA. Both cases end in this refusal.
            if (nsel >= kMaxNodes || 3 * (nsel + 1) > tscra.size()) {
                fail_old_spaced(lpu, "SUBSTF", ierr);
                refusal_text(lpu, "   More nodes on the circle of a SUBSTIFF record than 200");
                refusal_detail(lpu, "   SUBSTIFF record number        : ", k);
                refusal_record(lpu, r, lines);
                ierr = -1;
                return;
            }
            for (int j = 1; j <= 3; ++j) tscra.set(3 * nsel + j, x[j]);
            ++nsel;
        }

        // 4. Sorted by the polar angle about the centre.
        std::vector<double> angle(static_cast<std::size_t>(std::max<std::int64_t>(nsel, 1)));
        for (std::int64_t i = 1; i <= nsel; ++i)
            angle[static_cast<std::size_t>(i - 1)] = POLANG(tscra[3 * (i - 1) + 1] - c[0], tscra[3 * (i - 1) + 2] - c[1]);
        std::vector<Word> order(static_cast<std::size_t>(std::max<std::int64_t>(nsel, 1)), 0);
        if (nsel >= 1) RSORTX(std::span<double>(angle), order, nsel, nsel, -1);

        // 5. The order, the angles and the sorted nodes.
        std::vector<double> sorted(static_cast<std::size_t>(3 * nsel));
        if (nsel >= 1) {
            static constexpr fmt::Field kOrder[] = {fmt::I(12).times(5)};
            static constexpr fmt::Field kAngles[] = {fmt::F(12, 3).times(5)};
            static constexpr fmt::Field kNode[] = {fmt::F(12, 3).times(3)};
            fmt::Record ord(kOrder);
            for (std::int64_t i = 0; i < nsel; ++i) ord.item(static_cast<std::int64_t>(order[static_cast<std::size_t>(i)]));
            ord.write(lpu);
            fmt::Record ang(kAngles);
            for (std::int64_t i = 0; i < nsel; ++i) ang.item(angle[static_cast<std::size_t>(i)]);
            ang.write(lpu);
            for (std::int64_t i = 0; i < nsel; ++i) {
                // The order holds row numbers of TSCRA counted from 1: an entry of 3 takes reals 7
                // to 9. The points go to SUBSTG in this order, which makes consecutive ones
                // neighbours on the ring.
                const std::int64_t s = order[static_cast<std::size_t>(i)];
                fmt::Record node(kNode);
                for (int j = 1; j <= 3; ++j) {
                    const double v = tscra[3 * (s - 1) + j];
                    sorted[static_cast<std::size_t>(3 * i + j - 1)] = v;
                    node.item(v);
                }
                node.write(lpu);
            }
        }

        // 6. The file of this record.
        std::string name;
        // The record's number k is part of the name, so records do not overwrite one another's
        // files within a run.
        SESTXT(name, "stiff-", k, ".fem");
        // SUBSTG reports into the local status; its failure is then repeated here together with
        // the record it came from.
        SUBSTG(nsel, trimmed(name), sorted, c, {thick, width, radius}, matrow, mxmapr, lpu, status);
        if (status != 0) return record_failed();
    }
}

}  // namespace korvane
