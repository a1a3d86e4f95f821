// The loads of a SESAM interface file: node loads (BNLOAD), beam line loads
// (BELOAD1, partial and projected lengths turned into loads over the whole
// beam), gravity (BGRAV), surface pressures (BEUSLO), wave loads on nodes
// and beams (BNWALO, BEWALO1) and beam temperatures (BEISTE).
//
// The per-case arrays hold the rows of load case 1 for NNPT nodes (CONLOA, 6
// reals each) or NELT elements (DISLOA, SURLOA 6 reals, MLOTYP 1 integer,
// TEMPLO MXTPEL reals), then those of case 2, and so on; VOLMLO holds 3
// reals per case.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Clears the load arrays and adds every load record into them. Cases take
// slots in the order their numbers first appear (kinds read in the order
// BNLOAD, BELOAD1, BGRAV, BEUSLO, BNWALO, BEWALO1, BEISTE), or, with ISLOT
// 1, the case number is the slot. Node numbers must lie in 1..NNP and
// element numbers in 1..NEL (internal numbers of the model read). MNPEX is
// not used; MELEX serves the messages; NECW is the row width of ECC. BELLO2
// records are not read: one warning line gives their count. Errors: the
// lines and IERR := -1.
void SESLOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nldcs,
            IntArray mexloa, ConstIntArray mnpex, ConstIntArray melex, int islot,
            RealView conloa, RealView disloa, RealView surloa, RealView volmlo, std::int64_t nnpt,
            std::int64_t nelt, std::int64_t nnp, std::int64_t nel, ConstIntArray mnpc,
            ConstIntArray mpmnpc, RealView tcoord, RealView templo, std::int64_t mxtpel,
            IntArray mlotyp, ConstIntArray meltyp, ConstIntArray melecc, RealView ecc,
            std::int64_t necw, int lpu, int& ierr);

// The length of beam IEL along its eccentric axis between the feet of its
// two nodes on that axis.
double SESLLEN(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, ConstIntArray melecc,
               RealView ecc, RealView tcoord, int lpu, int& ierr);

}  // namespace korvane
