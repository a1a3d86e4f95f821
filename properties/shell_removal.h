// The removal of the membranes and shells (the worker of RM_2D_EL, whose
// handler is in commands/shell_removal_command.h), so that a beam model
// remains. Removed elements and nodes stay in the model arrays with their
// marks (type 9999, boundary code 9 on all six degrees of freedom) and the
// writers leave them out; the nodal loads of removed nodes are then
// reported and dropped by LDLOSS (properties/lost_loads.h).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The model arrays of the removal.
struct ShellRemovalArrays {
    std::int64_t nel = 0, nnp = 0;   // the elements and the nodes
    std::int64_t mxelnp = 0;         // the slots of each node in MELNP
    ConstIntArray mnelnp{};          // the elements at each node
    ConstIntArray melnp{};           // the elements of each node, MXELNP slots a node
    ConstIntArray melex{}, mnpex{};  // the external ids of the elements and of the nodes
    IntArray nboun{};                // six boundary codes a node
    IntArray meltyp{};               // the type of each element
};

// Every element of type 9 (membrane), 24 or 25 (shells) becomes type 9999,
// each with the print line "   Element " I10 " of type " I5 " is removed  ";
// then every node whose elements (the MNELNP(n) first of its MXELNP slots in
// MELNP) are all of type 9999 gets the code 9 on its six degrees of freedom,
// with "   Node    " I10 " is removed  ". A node without elements stops the
// routine: "  *** ERROR IN RM2DEL ***", "", "   No elements connected to
// node: " I10 (its id), IERR = -1 (the types already changed stay changed).
// RM2DEL: remove 2D elements.
void RM2DEL(const ShellRemovalArrays& a, int lpu, int& ierr);

}  // namespace korvane
