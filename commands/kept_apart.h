// What a joining or merging step says when it leaves elements apart to keep
// what a node or an element carries (MERGELEM strips, the beam joining of
// LIMITMOD and SHRINK): the step would otherwise drop it, and the user sees
// elements where one was expected. One line per place on the print file,
// the count at the end on the print file and the terminal.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <tuple>

#include "datastore/work_array.h"

namespace korvane {

// What is kept: the reason a join or a merge stopped.
enum class KeptFor : std::uint8_t {
    Nothing,
    BoundaryCode,  // the node has a boundary code
    PointMass,     // the node carries a point mass
    NodeLoad,      // the node carries a nodal load
    EndFixation,   // an end fixation at the node is not 111111
    ElementLoad,   // the elements' line or surface loads differ
    ElementMass,   // the elements' masses differ
};

// The words of the line for each reason ("point mass", ...).
std::string_view kept_for_text(KeptFor why);

// What one node of a model carries that leaving the model would lose, in
// the order tested: a boundary code (NBOUN, 6 per node), a point mass
// (TNMASS, 6 per node), a nodal load (CONLOA, 6 per node row and load
// case, NROWS node rows per case). ROW is the node's row of TNMASS and
// CONLOA, N its row of NBOUN. Arrays too short for the node hold nothing.
KeptFor node_carries(ConstIntArray nboun, std::int64_t n, ConstRealView tnmass, ConstRealView conloa, std::int64_t row,
                     std::int64_t nrows, std::int64_t nldcs);

// The lines of one command. Each place is written once.
class KeptApart {
public:
    // "   Beams" I10 " and" I10 " not joined at node" I10 ": <why>" (external
    // ids), once for a pair at a node.
    void beams(std::int64_t e1, std::int64_t e2, std::int64_t node, KeptFor why, int lpu);
    // "   MERGELEM strip of element" I10 " stopped at node" I10 ": <why>", or
    // " stopped at element" I10 when no node is to blame (external ids).
    void strip(std::int64_t e, std::int64_t node, std::int64_t c, KeptFor why, int lpu);
    // The count, when there is one:
    // "   Beams not joined to keep what they carry     :" I10 or
    // "   MERGELEM strips stopped to keep what they carry:" I10.
    void summary(int lpu) const;

    std::int64_t count() const { return count_; }

private:
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> seen_;
    std::int64_t count_ = 0;
    bool strips_ = false;
};

}  // namespace korvane
