// The part of the SACS load pass the weight pass shares: the load arrays of
// the cases, booked and cleared, and a linear member load spread over the
// elements of its member.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

class SacsInput;
namespace sacs {
struct ReaderData;
}  // namespace sacs

// The model arrays a member load is spread over, and the line loads of its
// case (DISLOA from the case's first element on).
struct MemberLoadTarget {
    ConstIntArray mnpc, mpmnpc, melecc, melloc;
    RealView tcoord, ecc, zloc, case_disloa;
    // The same element arrays with the line loads of another case.
    MemberLoadTarget for_case(RealView disloa) const {
        MemberLoadTarget t = *this;
        t.case_disloa = disloa;
        return t;
    }
};

// Rotates the two 3-vectors F(1..3) (element end 1) and F(4..6) (end 2)
// from the local axes of element IEL of the element arrays of T into
// global axes, in place. A failure prints as SAC_LoaTran1.
void member_load_to_global(std::int64_t iel, std::span<double, 6> f, const MemberLoadTarget& t, SacsInput& in,
                           int lpu, int& ierr);

// Spreads the linear load FV (kN/m at the member's ends A and B; member
// axes when MEMBER_AXES) of member MB over the member's elements: turned
// into global axes through its first element, to N/m, then spread_linear_load_on_members over
// the elements between its ends. False (a failure) for a member without
// elements given in member axes, or a failing rotation or spread.
bool spread_member_load(const sacs::ReaderData& d, std::int32_t mb, bool member_axes, std::array<double, 6> fv,
                        const MemberLoadTarget& t, SacsInput& in, int lpu);

// The load arrays of NCASE cases of the load and weight passes, booked in
// the reader's model M and cleared, and the element arrays a member load is
// spread over (ELEMENTS.case_disloa left empty: each case takes its part of
// DISLOA). A failing booking or look-up is counted in M's status.
struct CaseLoadArrays {
    IntArray mexloa, icloty;
    RealView conloa, disloa, volmlo;
    MemberLoadTarget elements;
};
CaseLoadArrays book_case_loads(const Model& m, std::int64_t ncase);

}  // namespace korvane
