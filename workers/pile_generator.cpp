/*
 * Turns pile generation records into input lines for the pile, its tip node and its geometry. For
 * each record Pro_PileGen checks the value counts and ids, finds the head and guide nodes through
 * an id index, builds the direction and the segment levels, and writes the lines to the output.
 * The sets of pile ids and tip ids live across the records, so each record is checked against
 * those before it. The input checks come before the record's first line, so a record refused by
 * them adds nothing to the output.
 */
#include "workers/pile_generator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/id_lookup.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_PileGen";
constexpr RecordId kPileGen("PILEGEN");
constexpr std::int64_t kMaxSegments = 100;

constexpr std::string_view kTooFew = "   Too few parameters specified          : ";
constexpr std::string_view kNoNode = "   Nonexistent Node ID                   : ";
constexpr std::string_view kTooMany = "   Too many segments (max 100)           : ";
constexpr std::string_view kTwice = "   Pile ID given twice                   : ";
static_assert(kTwice.size() == kTooFew.size());

}  // namespace

void Pro_PileGen(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp, ConstIntArray mnpex,
                 ConstRealView tcoord, GeneratedData& out, int lpu, int& ierr) {
    const std::int64_t n_nodes = std::min<std::int64_t>(nnp, static_cast<std::int64_t>(mnpex.size()));
    const IdPositionIndex nodes(mnpex, n_nodes);
    std::unordered_set<std::int64_t> tips, piles;
    std::int64_t pile = 0;
    const auto no = [&](std::string_view caption, std::int64_t value) {
        quote_failure(kRoutine, kPileGen.name(), caption, value, lpu, ierr);
        return false;
    };
    const auto keep = [&](const GenLine& g, std::string_view keyword, std::int64_t id) {
        return keep_line(g, out, keyword, id, kRoutine, lpu, ierr);
    };
    // Gives 0, taken below as no node, also for a position whose three coordinates do not fit in
    // tcoord; position 4 needs 12 reals.
    const auto node_at = [&](std::int64_t id) -> std::int64_t {
        const std::int64_t p = find_id(nodes, id);
        return 3 * p <= tcoord.size() ? p : 0;
    };
    walk_records(kPileGen, mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t nv = r.n();
        // Eleven is 8 + 3 x 1, the count for a single segment, and the test comes before value 7
        // is read. Two segments need 14.
        if (nv < 11) return no(kTooFew, nv - 1);
        const std::int64_t m = r.i64(7);
        if (m > kMaxSegments) return no(kTooMany, m);
        if (nv < 8 + 3 * m) return no(kTooFew, nv - 1);
        // A negative m passes the count test above, since 8 + 3m only gets smaller. It must stop
        // here, because m sizes the vectors, and dia[0] and s.back() need an element.
        if (m < 1) {
            fail_set(lpu, kRoutine, ierr);
            tell_refused(kPileGen.name(), r,
                         {"The number of segments (value 7) is " + std::to_string(m) + ": a pile takes one at least"},
                         lpu);
            return false;
        }
        // Both factors of the tip id must fit 32 bits, so their product, at most 2^62 in size,
        // cannot overflow 64 bits.
        for (std::int64_t k : {1, 8})
            if (!r.i32(k)) {
                fail_set(lpu, kRoutine, ierr);
                quote_head(lpu, kPileGen.name());
                fmt::LineBuilder().text("   Value outside the integer range       : ").i(r.i64(k), 20).write(lpu);
                return false;
            }
        const std::int64_t p = r.i64(1), head = r.i64(2), guide = r.i64(3);
        // A second PILE and PILEGEO of one id would make the file unreadable.
        if (!piles.insert(p).second) return no(kTwice, p);
        std::vector<double> s(static_cast<std::size_t>(m)), dia(s.size()), thick(s.size()), z(s.size());
        double sum = 0.0;
        for (std::int64_t k = 0; k < m; ++k) {
            // s holds running lengths from the head: segments of 10, 15 and 5 give 10, 25 and 30,
            // and the last is the pile length.
            sum += r.v(9 + 3 * k);
            s[static_cast<std::size_t>(k)] = sum;
            dia[static_cast<std::size_t>(k)] = r.v(10 + 3 * k);
            thick[static_cast<std::size_t>(k)] = r.v(11 + 3 * k);
        }
        const std::int64_t h = node_at(head);
        if (h == 0) return no(kNoNode, head);
        const std::int64_t g = node_at(guide);
        if (g == 0) return no(kNoNode, guide);
        std::array<double, 3> xh{}, e{};
        double d = 0.0;
        for (int k = 0; k < 3; ++k) {
            xh[static_cast<std::size_t>(k)] = tcoord[3 * (h - 1) + 1 + k];
            e[static_cast<std::size_t>(k)] = xh[static_cast<std::size_t>(k)] - tcoord[3 * (g - 1) + 1 + k];
            d += e[static_cast<std::size_t>(k)] * e[static_cast<std::size_t>(k)];
        }
        d = std::sqrt(d);
        // The distance divides e below, so a near-zero one would give no usable direction.
        if (d < 0.01) {
            fail_set(lpu, kRoutine, ierr);
            quote_head(lpu, kPileGen.name());
            fmt::LineBuilder().text("   Too short dist between head and guide : ").f(d, 12, 4).write(lpu);
            detail_line(lpu, "   Occurs for pile                       : ", p);
            return false;
        }
        for (double& c : e) c /= d;
        // The tip: the first free id from P x K on.
        std::int64_t tip = p * r.i64(8);
        while (tips.count(tip) != 0 || node_at(tip) != 0) ++tip;
        tips.insert(tip);
        const double zmud = r.v(6);
        // Level of each segment's lower end relative to the mudline: with the head at 5, the
        // mudline at -30, a vertical pile and s = 50, it is -50 + 5 + 30 = -15.
        for (std::size_t k = 0; k < z.size(); ++k) z[k] = e[2] * s[k] + xh[2] - zmud;
        ++pile;
        out.line("'");
        out.line("'==========================================");
        if (!keep(GenLine().text("'     Data  for  Pile number : ").i(pile, 3), "PILEGEN", p)) return false;
        out.line("'==========================================");
        out.line("'");
        out.line("'          PileID   HeadN  TipNod  SoilID  MatID     Geo     Lcoor  Imp");
        // The id p stands twice, as the pile and as its geometry, which the PILEGEO line below
        // defines. Value 5 goes before value 4 to match the soil and material columns.
        if (!keep(GenLine().text(" PILE    ").i(p, 8).i(head, 8).i(tip, 8).i(r.i64(5), 8).i(r.i64(4), 8).i(p, 8).i(0, 8),
                  "PILE", p))
            return false;
        out.line("'");
        out.line("'           NodID          X           Y           Z ");
        GenLine node;
        node.text(" NODE    ").i(tip, 8);
        for (std::size_t k = 0; k < 3; ++k) node.f(xh[k] + s.back() * e[k], 12, 3);
        if (!keep(node, "NODE", tip)) return false;
        out.define(IdKind::Node, tip);
        out.line("'");
        out.line("'            GeoID   Type        Diam     Thick");
        if (!keep(GenLine().text(" PILEGEO ").i(p, 8).text("   Single ").f(dia[0], 10, 3).f(thick[0], 10, 3), "PILEGEO",
                  p))
            return false;
        if (m > 1) {
            out.line("'");
            out.line("'            GeoID    Z_Mud");
            if (!keep(GenLine().text(" PILE_D-T").i(p, 8).f(zmud, 10, 3), "PILE_D-T", p)) return false;
            out.line("'");
            out.line("'              Z_Top      Z_Bot     Diam      Thick");
            // The first row starts at the mudline, 0, and each later one at the bottom of the row
            // before: levels -15 and -25 give 0 to -15 and -15 to -25.
            for (std::size_t k = 0; k < z.size(); ++k)
                if (!keep(GenLine().x(10).f(k == 0 ? 0.0 : z[k - 1], 10, 3).f(z[k], 10, 3).f(dia[k], 10, 3).f(thick[k], 10, 3),
                          "PILE_D-T", p))
                    return false;
        }
        return true;
    });
}

}  // namespace korvane
