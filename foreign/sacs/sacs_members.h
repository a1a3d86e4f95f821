// The member pass of the SACS reader: MEMBER cards into beam elements (split
// by the segments of their groups, with end releases, offsets and local
// axes), PLATE cards into shell elements, then the node-to-element lists,
// the id checks and the element groups of the SACS groups. The steps share
// one MemberPass (sacs_member_pass.h); the plates and the wishbones and
// hinges have files of their own.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

class SacsInput;
namespace sacs {
struct ReaderData;
}  // namespace sacs

// The pass. Reads IUNIT, NNP, MXNP, ISTRUCAD from MSTRU and the groups and
// joints of the earlier passes; books the element arrays of the private
// model and puts NEL, NNP, NLC, NECC, NMEMB, NWMNPC, MXELNP, NELGRP, ...
void SAC_ELEM(sacs::ReaderData& d, IntArray iw, ConstRealView rw, SacsInput& in, int lti, int lto, int lpu, int& ierr);

// Makes repeated ids among IDS(1..N) unique: of each id the first occurrence
// keeps it, the others get the largest id (at least 0) + 1, + 2, ... in
// the order met. Never fails.
void RENDUP(IntArray ids, std::int64_t n, int lpu, int& ierr);

}  // namespace korvane
