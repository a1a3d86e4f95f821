// The prescribed motions of the load cases as the writers read them. The
// prescribed-motion decoder leaves them in three arrays: MPMPPD (NLDCS + 1
// pointers over the load cases into the entries), MPPRDI (where each entry
// starts in PREDIS) and PREDIS (per entry the internal node, a nine-digit
// code d1..d6 t 0 0 with dj = 1 for a prescribed degree of freedom and t
// the kind, then one value per prescribed degree of freedom). Each degree
// of freedom an entry names carries the boundary code 2.
//
// The writers want them per case and per node: the values of a node's
// degrees of freedom in a case, whatever the records that gave them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// What a case prescribes at one node.
struct PrescribedNode {
    std::int64_t node = 0;          // internal node number
    int kind = 0;                   // 1 displacement, 2 velocity, 3 acceleration
    std::array<bool, 6> dof{};      // the degrees of freedom it prescribes
    std::array<double, 6> value{};  // their values (0 for the others)
};

class PrescribedMotions {
public:
    // Reads the entries of the NLDCS cases over NNP nodes from the arrays
    // (all empty: none). False, after the line "   Prescribed motions
    // outside their arrays" on the print file and the terminal, when a
    // pointer, node or value lies outside its array. (model_motions.h reads
    // them from the model.)
    bool read(ConstIntArray mpmppd, ConstIntArray mpprdi, ConstRealView predis, std::int64_t nldcs, std::int64_t nnp);

    bool empty() const { return nodes_.empty(); }
    // The nodes case c (1-based) prescribes, in the order first given, one
    // entry per node and kind (a later value of a degree of freedom given
    // twice wins).
    std::span<const PrescribedNode> of_case(std::int64_t c) const;
    // The number of the cases' node entries of a kind other than
    // displacement.
    std::int64_t not_displacements() const;

private:
    std::vector<PrescribedNode> nodes_;
    std::vector<std::size_t> first_;  // case c: nodes_[first_[c-1] .. first_[c])
};

}  // namespace korvane
