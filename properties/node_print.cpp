/*
 * Prints a table of the nodes with their coordinates and the external ids of the elements on them.
 * The array lengths are checked before the first heading line goes out; one pass over the nodes
 * then builds each row in a LineBuilder and writes it.
 */
#include "properties/node_print.h"

#include <algorithm>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/units.h"

namespace korvane {

void PrintNod(std::int64_t nnp, ConstRealView tcoord, std::int64_t mxelnp, ConstIntArray mnelnp, ConstIntArray melnp,
              ConstIntArray melex, ConstIntArray mnpex, int lpu) {
    constexpr std::string_view kRoutine = "PrintNod";
    constexpr std::int64_t kPerLine = 99;
    nnp = std::max<std::int64_t>(nnp, 0);
    mxelnp = std::max<std::int64_t>(mxelnp, 0);
    require_elements(kRoutine, nnp, std::ssize(mnpex));
    require_elements(kRoutine, nnp, std::ssize(mnelnp));
    require_elements(kRoutine, 3 * nnp, tcoord.size());
    require_elements(kRoutine, count_product(kRoutine, nnp, mxelnp), std::ssize(melnp));
    const std::string rule = " " + std::string(43, '=');
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, rule);
    unit_write_line(lpu, " = Print of Nodes and connected elements   =");
    unit_write_line(lpu, rule);
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "    NodeID       X         Y         Z       NelNp    Connected Elements ........ ");
    // Turns an element number from a slot into its external id; a number outside the bounds of
    // melex prints as 0 instead of being used as an index.
    const auto element_id = [&](Word e) { return e >= 1 && e <= std::ssize(melex) ? iw_at(melex, e) : 0; };
    for (std::int64_t i = 1; i <= nnp; ++i) {
        // Holds the count to the slots of one node: a count of 12 with mxelnp 8 lists 8 ids and
        // stays out of the next node's slots.
        const std::int64_t k = std::clamp<std::int64_t>(iw_at(mnelnp, i), 0, mxelnp);
        fmt::LineBuilder lb;
        lb.i(iw_at(mnpex, i), 10);
        if (k == 0) {
            for (int c = 1; c <= 3; ++c) lb.f(tcoord[3 * (i - 1) + c], 12, 3);
            lb.text(" No_Elements_Connected.");
            lb.write(lpu);
            continue;
        }
        for (int c = 1; c <= 3; ++c) lb.f(tcoord[3 * (i - 1) + c], 10, 3);
        lb.i(k, 8);
        for (std::int64_t j = 1; j <= k; ++j) {
            // Breaks the row before id 100, 199 and so on; the 48 blanks equal the 10 + 3 * 10 + 8
            // columns before the first id.
            if (j > 1 && (j - 1) % kPerLine == 0) {
                lb.write(lpu);
                lb = fmt::LineBuilder();
                lb.x(48);
            }
            lb.i(element_id(iw_at(melnp, (i - 1) * mxelnp + j)), 10);
        }
        lb.write(lpu);
    }
}

}  // namespace korvane
