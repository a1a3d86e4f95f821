// The node pass of the ABAQUS reader: the nodes of every "*NODE" block,
// the node sets, and the boundary conditions, into the reader's private work
// space (IWX, its reals RWX).
//
// Nodes: MNPEX (labels, in the order of the node lines), TCOORD (x, y, z)
// and NBOUN (six codes per node, 1 fixed), NNP in the private MSTRU. At most
// 200,000 nodes; a label defined twice is refused.
//
// Node sets, in file order: "*NODE, NSET=name" (the block's nodes; a second
// block of the same name adds to the set) and "*NSET, NSET=name" blocks of
// node labels, names of sets defined before, or, with GENERATE, first, last
// and increment. The name store ICNSET (name -> set number) and the pointer
// list MPMNSET/MNSET (internal node indices) stay in the private work space
// for the load pass; NNSET and NwMNSET go into the private MSTRU. A set
// defined twice by "*NSET" fails; a name that is no set, and an increment of
// 0, are refused.
//
// Boundary conditions: every "*BOUNDARY" block before the first "*STEP",
// and the first block wherever it stands. A data line names a node or a
// node set, then a first and last degree of freedom and a magnitude, or a
// named type (ENCASTRE, PINNED, XSYMM, ...).
//
// Failures write their lines to LPU and the pass's error line ("*** ERROR
// IN Tolvek_NODE") and decrement IERR; warnings go to LTO and LPU.
#pragma once

#include "datastore/work_array.h"

namespace korvane {
class AbaqusScan;  // abaqus_scan.h
namespace aba {
struct FileFacts;  // abaqus_support.h
}  // namespace aba


// The node pass. Nothing is done when LRU < 1.
void Tolvek_NODE(AbaqusScan& scan, IntArray iwx, ConstRealView rwx, aba::FileFacts& facts, int lru, int lto, int lpu,
                 int& ierr);

// The node sets (called by Tolvek_NODE after it restarts the reader).
void A_NSETSTG(AbaqusScan& scan, IntArray iwx, ConstRealView rwx, aba::FileFacts& facts, int lru, int lto, int lpu,
               int& ierr);

}  // namespace korvane
