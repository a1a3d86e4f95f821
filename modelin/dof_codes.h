// Building blocks of the prescribed-motion decoder: the layout of the wave
// data per load case, degree-of-freedom digit codes and code rows, the
// marking of element-node degrees of freedom, and the selection of soil
// nodes by marker and depth. Degrees of freedom 1..6 are the translations
// x, y, z and the rotations about x, y, z.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// Lays out the WAVEDATA records of NLC load cases: the load-case number of
// case k is LCIDS(k) (IFLAG 0) or k (any other IFLAG); its WAVEDATA records
// (value 1 = that number, at least 8 values) become the slots MP(k) ..
// MP(k+1)-1, and slot j owns the words LP(j) .. LP(j)+2 of the caller's wave
// table. NLC <= 0 does nothing. Failures write their lines to LPU and set
// IERR to -1 (MP and LP keep what was laid out); so does a slot beyond the
// room of MP or LP.
void Mk_MpWalo(const RecordStoreView& rs, std::int64_t nlc, ConstIntArray lcids, IntArray mp, IntArray lp, int iflag,
               int lpu, int& ierr);

// Decodes the digit code ICODE (six digits, the most significant first; each
// non-zero digit d names degree of freedom d) with its values VALS, given in
// the order of the digits: MARK(1..6) flags the named degrees of freedom and
// OUT(1..NOUT) holds their values in degree-of-freedom order. A digit above
// 6, or one named twice, gives NOUT = -1.
// DOFCOD: degree-of-freedom code: the digits of a code.
void DOFCOD(Word icode, ConstRealView vals, IntArray mark, std::int64_t& nout, RealView out);

// From the code row ICODE(1..6) (2 = prescribed) and VALS(1..6): MARK(1..6)
// and the values of the prescribed degrees of freedom packed in OUT, which
// is cleared (6 values) first.
// DOFPRE: degree-of-freedom prescribed values.
void DOFPRE(ConstIntArray icode, ConstRealView vals, IntArray mark, std::int64_t& nout, RealView out);

// For items 1..N of the pointer list (MP, MEMB) the members are record
// positions p: node RECS(p) and code RECS(p+1), both rounded. The code is
// split into nine digits; digit d = 1..6 equal to 1 sets ICODES(6(node-1)+d)
// to 2. A node outside the room of ICODES marks nothing.
// ELMDOF: element degrees of freedom (node codes).
void ELMDOF(ConstIntArray mp, ConstIntArray memb, ConstRealView recs, std::int64_t n, IntArray icodes);

// Selects nodes 1..NNP with a positive marker IFLG(i) by the depth
// z_i - ZREF (TCOORD: 3 reals per node): IOPT 1, VALS(2) <= depth <=
// VALS(1); IOPT 2, IFLG(i) = VALS(1) rounded; IOPT 3, both, with the depth
// range VALS(3)..VALS(2); any other IOPT, none. LIST(1..NOUT), ascending.
// ZRNGSL: z-range selection of nodes.
void ZRNGSL(std::int64_t nnp, ConstIntArray iflg, ConstRealView tcoord, double zref, int iopt,
            ConstRealView vals, std::int64_t& nout, IntArray list);

}  // namespace korvane
