/*
 * Answers the PRINTMAS records of kind 7 with the mass of the nodes inside a box. Each such record
 * gives the box either by two nodes (option 71) or by its six coordinates (option 72); both ways
 * fill the same corners, over which the node masses are then summed and printed. A bad record is
 * reported through ierr and makes the callback return false, while records of other kinds are
 * passed over.
 */
#include "properties/region_masses.h"

#include <algorithm>
#include <array>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr const char* kRoutine = "Pro_PrintMas ";
constexpr const char* kRecord = "PRINTMAS";

}  // namespace

void BBXUPD(RealView box, double margin) {
    for (std::int64_t a = 1; a <= 3; ++a) {
        const double c1 = box[a], c2 = box[a + 3];
        box.set(a, std::min(std::min(c1, 1e30), c2) - margin);
        box.set(a + 3, std::max(std::max(c1, -1e30), c2) + margin);
    }
}

void report_region_masses(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp,
                          ConstIntArray mnpex, ConstRealView tcoord, ConstRealView tnmass, int lpu, int& ierr) {
    if (nnp < 0 || static_cast<std::int64_t>(mnpex.size()) < nnp || tcoord.size() < 3 * nnp ||
        tnmass.size() < 6 * nnp)
        return fail_set(lpu, kRoutine, ierr);
    const IdPositionIndex ids(mnpex, nnp);
    const auto node = [&](std::int64_t id) {
        // The range is tested before the cast, so that a large id cannot wrap round to that of
        // another node; 0 stands for not found.
        return id >= INT32_MIN && id <= INT32_MAX ? ids.find(static_cast<Word>(id)) : 0;
    };
    walk_records(RecordId(kRecord), mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 3) {
            read_failure(kRoutine, kRecord, "   Too few parameters given      : ", r.n(), lpu, ierr);
            return false;
        }
        if (r.i64(1) != 7) return true;
        const std::int64_t option = r.i64(2);
        // The box record: the kind word, then the two corners.
        std::array<double, 7> box{1.0};
        // A view into box, not a copy: what is set here or in BBXUPD is what NINBOX sees below.
        const RealView corners = RealView(std::span<double>(box)).from(2);
        std::int64_t n1 = 0, n2 = 0;
        if (option == 71) {
            if (r.n() < 4) {
                read_failure(kRoutine, kRecord, "   Too few parameters given      : ", r.n(), lpu, ierr);
                return false;
            }
            // The second id is looked up only once the first is found, so the message names the
            // first bad one.
            const std::int64_t j1 = node(r.i64(3)), j2 = j1 != 0 ? node(r.i64(4)) : 0;
            if (j1 == 0 || j2 == 0) {
                read_failure(kRoutine, kRecord, "   Illegal Node  t  ID        : ", j1 == 0 ? r.i64(3) : r.i64(4), lpu,
                             ierr);
                return false;
            }
            n1 = r.i64(3);
            n2 = r.i64(4);
            for (std::int64_t a = 1; a <= 3; ++a) {
                corners.set(a, tcoord[3 * (j1 - 1) + a]);
                corners.set(a + 3, tcoord[3 * (j2 - 1) + a]);
            }
            // The nodes may come in any order, hence the sorting; the margin, 0.001 unless the
            // record gives one, keeps both nodes off the faces of the box.
            BBXUPD(corners, r.v(5, 0.001));
        } else if (option == 72) {
            if (r.n() < 8) {
                read_failure(kRoutine, kRecord, "   Too few parameters given      : ", r.n(), lpu, ierr);
                return false;
            }
            for (std::int64_t a = 1; a <= 6; ++a) corners.set(a, r.v(2 + a));
        } else {
            quote_failure(kRoutine, kRecord, "   Illegal Keyword  Type                 : ", option, lpu, ierr);
            return false;
        }
        // Starts anew for each record, so a node in two overlapping boxes counts in both; of its
        // six mass values only the first is added.
        double sum = 0.0;
        for (std::int64_t j = 1; j <= nnp; ++j)
            if (NINBOX(RealView(std::span<double>(box)), tcoord.from(3 * (j - 1) + 1), 1) == 1)
                sum += tnmass[6 * (j - 1) + 1];
        bool overflow = false;
        // Formatted ahead of the table heading, so that a sum too large for the field leaves no
        // heading without a row.
        const std::string mass = fmt::exp_field(sum, 12, 3, 1, 'E', &overflow);
        if (overflow) {
            text_line(lpu, "   A mass of 1.0E+100 or more cannot be written in its field");
            fail_set(lpu, kRoutine, ierr);
            return false;
        }
        text_line(lpu, "");
        text_line(lpu, "");
        if (option == 71) {
            text_line(lpu, "     Node1        Node2          Mass    ");
            text_line(lpu, fmt::int_field(n1, 10) + "   " + fmt::int_field(n2, 10) + "     " + mass);
        } else {
            std::string line;
            for (std::int64_t a = 1; a <= 6; ++a) line += fmt::fixed_field(corners[a], 10, 3);
            text_line(lpu, "        X1        Y1        Z1        X2        Y2        Z2          Mass    ");
            text_line(lpu, line + "     " + mass);
        }
        return true;
    });
}

}  // namespace korvane
