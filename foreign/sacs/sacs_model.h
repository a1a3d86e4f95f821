// The model passes of the SACS reader before the members: joints, sections,
// member and plate groups; and the joint weights after them. Each pass reads
// the card file from its top (the frame calls SAC_OPEN first), decodes only
// its own cards and leaves its results in the reader's private work space
// (IW/RW) and in the reader's tables (sacs_support.h).
#pragma once

#include "datastore/work_array.h"

namespace korvane {

class SacsInput;
namespace sacs {
struct ReaderData;
}  // namespace sacs

// Joints: the unit system (OPTION, UNITI), JOINT cards into MNPEX, NBOUN,
// TCOORD; puts NNP, MXNP, IUNIT, ISTRUCAD, IOPID.
void SAC_NODE(sacs::ReaderData& d, IntArray iw, ConstRealView rw, SacsInput& in, int lto, int lpu, int& ierr);
// Sections: SECT cards into section rows; puts NSECT.
void SAC_SECT(sacs::ReaderData& d, ConstIntArray iw, ConstRealView rw, SacsInput& in, int lto, int lpu, int& ierr);
// Member and plate groups: GRUP and PGRUP cards into geometries (MEXGEO,
// MGETYP, TCRGEO), materials (MATYP, MEXMAT, TMAPA) and the segments of each
// group; puts NGRUP, NGE, NMA, MXMAT, MXGEO.
void SAC_GRUP(sacs::ReaderData& d, IntArray iw, ConstRealView rw, SacsInput& in, int lto, int lpu, int& ierr);
// After the members: each material of the group cards that elements use
// whose elastic modulus is not above zero or whose density is below zero
// is read as given and said on LTO and LPU, with the card that made it
// (its line) and the elements that use it.
void warn_unsound_materials(const sacs::ReaderData& d, IntArray iw, SacsInput& in, int lto, int lpu, int& ierr);
// Joint weights: JTWGT cards into words 1..3 of TNMASS (times 1000).
void SAC_MASS(sacs::ReaderData& d, IntArray iw, ConstRealView rw, SacsInput& in, int lti, int lto, int lpu,
              int& ierr);

}  // namespace korvane
