// Weight cases of SACS input written in the StruCAD style: WGHTCN cases with
// their WGHTLB titles and WGHT weights on joints and members become the load
// cases of the model (SAC_WGHT); the LOADCN cases list their weight cases on
// WGHTIN cards and LDCOMB cards combine them: Sac_WghtCase lists the cases
// and writes one chosen combination as a "CombLoad" record to the terminal
// and to the combination list "<result prefix>_sacs_comb.txt".
#pragma once

#include "datastore/work_array.h"

namespace korvane {

class SacsInput;
namespace sacs {
struct ReaderData;
}  // namespace sacs

// SAC_WGHT: the weight pass (WGHTCN cases into the load cases of the model).
void SAC_WGHT(sacs::ReaderData& d, IntArray iwx, ConstRealView rwx, int lflag, SacsInput& in, int lto, int lpu,
              int& ierr);
// Sac_WghtCase: the weight-case list and the chosen combination (LOADCN, LDCOMB).
void Sac_WghtCase(const sacs::ReaderData& d, IntArray iwx, ConstRealView rwx, int lflag, SacsInput& in, int lto, int lpu,
                  int& ierr);

}  // namespace korvane
