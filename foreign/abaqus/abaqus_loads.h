// The load pass of the ABAQUS reader: every "*CLOAD" and every "*DLOAD"
// keyword line starts a load case of its own, the "*CLOAD" cases first, in
// file order, then the "*DLOAD" cases (loads are not tied to steps, and the
// parameters of the load keywords are not read).
//
// "*CLOAD" lines: a node label or a node-set name, a degree of freedom 1 to
// 6 and a magnitude, set (not summed) in CONLOA. A load on the skipped middle
// node of a three-node beam goes half to each end of the beam. A load on a
// node that no element uses (removed as idle, MNPIDL) acts on nothing the
// model holds: it is left out and counted, " *** Loads on idle nodes left
// out: N load component(s)" on LTO and LPU. A label that is no node of the
// file refuses its line. "*DLOAD"
// lines: gravity (a set name or an empty first field, GRAV..., g and the
// direction) into VOLMLO, or a uniform line load on an element or an
// element set (PX, PY, PZ or 1 to 3 and a magnitude) into DISLOA at both
// ends; a load on a split beam's label goes on both halves. SURLOA stays 0.
//
// The names of the node sets with their numbers are listed on unit 33, the
// file "<result prefix>_abq_nsets.txt".
#pragma once

#include "datastore/work_array.h"

namespace korvane {
class AbaqusScan;  // abaqus_scan.h
namespace aba {
struct FileFacts;  // abaqus_support.h
}  // namespace aba


// The load pass. DECODE: the load flag (true -1, false 0); without it the
// load arrays are booked empty, NLDCS stays 0, and the data lines of the
// load blocks left unread are counted: " *** Loads not decoded: N load lines
// left unread (answer Y to read them)" on LTO and LPU when there are any. Nothing is done when
// LRU < 1. Failures write their lines to LPU and decrement IERR; warnings go
// to LTO and LPU.
void Tolvek_LOAD(AbaqusScan& scan, IntArray iwx, ConstRealView rwx, int decode, aba::FileFacts& facts, int lru, int lto,
                 int lpu, int& ierr);

}  // namespace korvane
