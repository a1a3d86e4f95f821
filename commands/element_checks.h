// The element checks: CHECKELM reports every beam, triangle or
// quadrilateral two of whose nodes coincide (and makes the run fail);
// MT1_ELEM reports every pair of nodes joined by more than one two-node
// element, with a table line per element, and changes nothing.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// CHECKELM on the model of the work array IW: for each element the node
// positions with their eccentricity offsets, then the pairs tested in
// order, the first closer than 1.0E-6 reported: a beam (type 15) nodes 1-2;
// another element of 3 nodes 1-2, 1-3, 2-3; of 4 nodes 1-2, 1-3, 1-4, 2-3,
// 2-4, 3-4; other elements are not tested. A report: two empty lines,
// "   Illegal Element Topology for Element: " with the element id (10
// columns) and "   Distance between node" with the two node places (2
// columns each, joined by " and") and " is too small"; IERR decremented
// once per element reported. A failed gathering of the positions (its own
// lines) makes IERR -1 and ends the check.
// CHKELM: check elements (coincident nodes of an element).
void CHKELM(IntArray iw, ConstRealView rw, int lpu, int& ierr);

// One table line of element IEL on LPU (its id, its two end positions with
// their offsets, its section label, the outer diameter of a pipe (0 for any
// other section) and the density of its material, word 4 of an
// elastic-plastic or elastic material, else 0), after the two heading
// lines when HEADER is 1. The element arrays (MNPC, MPMNPC, MELEX, MELGEO,
// MELMAT, MELECC and ECC) and TCOORD come from the model views, the section
// and material rows from GEO_VIEW and MAT_VIEW. A failed gathering of the positions: its lines
// and " * ERROR   IN ROUTINE MT1_WELM * ", IERR decremented.
// MT1_WELM: more than one element: write the table line of one element.
void MT1_WELM(std::int64_t iel, const ConstElementArrays& element_view, const NodeArrays& node_view,
              const GeometryArrays& geo_view, const MaterialArrays& mat_view, int header, int lpu, int& ierr);

// Every pair of two-node elements at a node of NNP whose other ends are one
// node: the first time a pair is met, " More than one element between "
// with the two node ids (8 columns each, joined by " and ") after three
// empty lines and before one, then the table line of each element of the
// pair not reported yet (FLAGS, one integer per element, cleared first),
// the first with the heading. NEL and NNP from the views, the elements of
// every node from NODE_ELEMENTS. IERR is not changed.
// MT1_ELEM: more than one element between two nodes.
void MT1_ELEM(const ConstElementArrays& element_view, const NodeArrays& node_view, const NodeElements& node_elements,
              const GeometryArrays& geo_view, const MaterialArrays& mat_view, IntArray flags, int lpu, int& ierr);

}  // namespace korvane
