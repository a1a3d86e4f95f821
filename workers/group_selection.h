// Selections of elements for groups: elements whose centre lies in boxes,
// two-node elements whose midpoint lies on segments, and elements all of
// whose nodes belong to a node list. (The chain of elements is in
// element_chains.h.)
//
// A selection is a list of internal element numbers, cleared first; the
// caller owns it. The centre of an element is the mean of its node
// positions, each moved by the element's eccentricity at that node
// (COOELM, nine reals per eccentricity, at most nine nodes). Boxes and
// segments are six reals each, given one after another. A failure of the
// coordinate gathering writes the routine's error line through put_message_line to
// LPU and sets IERR to -1.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/work_array.h"
#include "properties/element_placement.h"
#include "workers/node_element_index.h"

namespace korvane {

// LIST := the elements, ascending, whose centre lies in box b, for each
// box b = 1..NBOX in turn within each element (an element in k boxes is
// listed k times). "*** ERROR IN MOD_0038         ***" on failure.
// Reads all of EL (eccentricities rows of nine reals).
void elements_in_boxes(ConstRealView boxes, std::int64_t nbox, const ElementPlacement& el, std::vector<Word>& list, int lpu,
                       int& ierr);

// LIST := the elements with exactly two nodes, ascending, whose midpoint
// lies on segment l (PTONLN within TOL, foot point 0..1), once for each
// segment l = 1..NLINE it lies on. "*** ERROR IN MOD_0047         ***" on
// failure.
// Reads all of EL (eccentricities rows of nine reals).
void two_node_elements_on_lines(std::int64_t nline, ConstRealView lines, double tol, const ElementPlacement& el,
                                std::vector<Word>& list, int lpu, int& ierr);

// LIST := the elements with exactly NNPE nodes, all of them among NODES,
// each once, in the order of the first node of NODES that each holds (the
// elements at one node in ascending order). Never fails.
// GRPELNOD: group elements by nodes.
void GRPELNOD(std::span<const Word> nodes, std::int64_t nnpe, ConstIntArray mnpc,
              ConstIntArray mpmnpc, const NodeElementIndex& index, std::vector<Word>& list);

}  // namespace korvane
