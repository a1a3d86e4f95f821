// Removal of flagged elements: the elements whose skip flag is 1 leave the
// model, and with them every node that no kept element uses; what remains
// keeps its order and is renumbered from 1. Model limiting, shrink and
// extract and element merging remove elements through SKPCHG; the data that
// hang on elements and nodes follow through model_compaction.h.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "modelin/model_views.h"
#include "workers/element_lists.h"

namespace korvane {

// What a removal made of the old numbers: ELEMENT[e-1] and NODE[n-1] the
// new internal number of old element e and old node n, 0 when it is gone.
struct SkipMaps {
    std::vector<Word> element, node;
};

// The arrays a removal compacts: the elements with their node lists, the
// nodes, the elements of every node, and the end fixations MELFIX when a
// model has them.
struct RemovalArrays {
    ElementArrays elements{};     // NEL elements (ELEMENTS.nel): types, properties, ids, node lists
    NodeArrays nodes{};           // NNP nodes (NODES.nnp): ids, coordinates, boundary codes
    NodeElementLists at_nodes{};  // the elements at each node, rebuilt after the removal
    IntArray melfix{};            // the end fixation of each node-list entry (empty: none)
};

// Removes the elements with MSKPEL(e) = 1 and the nodes that no kept
// element uses (also a node that had no element before), keeping the order
// of what remains: the element arrays MELEX, MELTYP, MELMAT, MELLOC, MELGEO,
// the node lists MPMNPC/MNPC with their MELECC entries (and MELFIX when it
// is given, parallel to them), the node arrays MNPEX, NBOUN and TCOORD; the
// node lists then hold the new node numbers, MNELNP/MELNP are rebuilt
// (MKELNP) and the freed tails of the element and node arrays are cleared.
// The counts NEL and NNP of R are read and return the new counts; MAPS,
// when given, the renumbering.
// A node entry of a kept element outside 1..NNP prints "*zero node for
// elem:" and the element's new number on the terminal; that, or a failed
// rebuild, ends with "*** ERROR IN SKPCHG ***" after an empty line and IERR
// decremented.
// SKPCHG: skip change: remove the skipped elements and renumber.
void SKPCHG(ConstIntArray mskpel, RemovalArrays& r, int lpu, int& ierr, SkipMaps* maps = nullptr);

}  // namespace korvane
