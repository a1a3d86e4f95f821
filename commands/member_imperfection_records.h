// MEMBER: which elements belong to which imperfection group, which groups
// of I-profiles get the lateral-torsional-buckling treatment, and which
// element groups form members. Every record needs at least 4 values; only
// records with v1 = 1 are used:
//   v2 > 0     the external number of an imperfection group (MEXIMP)
//   v2 = -2    an LTB group: the ids must be group ids (kind 5) and every
//              element selected an I/H profile (geometry type 2)
//   other v2   the assignment is cleared
//   v3         the kind of the ids (1 elements, 2 materials, 3 geometries,
//              4 every element, 5 groups), v4.. the ids
// Each record sets MELIMP of the elements it selects (the definition index,
// -2, or 0); the group ids of every record of kind 5 fill MEMBIMP in turn
// with the groups' internal numbers. The member imperfections then move the
// nodes of those groups (workers/member_imperfections.h).
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "modelin/id_lists.h"

namespace korvane {

// The arrays of the records: the id lists' tables, the NIMPG imperfection
// groups' external numbers, the geometry types, MELIMP and the NMEMBIMP
// entries of MEMBIMP (both changed).
struct MemberRecordModel {
    IdListTables ids;
    std::int64_t nimpg = 0, nmembimp = 0;
    ConstIntArray meximp, mgetyp;
    IntArray melimp, membimp;
};

// Carries out the MEMBER records of the store RECS; LIST is the caller's
// scratch for the selected elements. Failures: an empty line and
// "  *** ERROR IN Pro_MembImp ***" first (after the lines of a failing id
// list), then for an input error the heading of MEMBER and the detail line
// ("   Too few parameters given      : ", "   Nonexisiting  IMP  ID number : ",
// "   Illegal ID List Type for LTB          : ",
// "   Non-IProfiles in LTB group."); IERR := -1, assignments already made stay.
void Pro_MembImp(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const MemberRecordModel& m, IntArray list,
                 int lpu, int& ierr);

// Step 63, before the imperfections: MEMBER records of a run in which none
// lists element groups make nothing (the step runs for groups only): told.
void member_records_passed_over(StepContext& c, int& st);

// Step 63 of the command processor: Pro_MembImp, then the member
// imperfections (apply_member_imperfections), in scratch of NNP + NEL integers.
void member_imperfections_step(StepContext& c, int& st);

}  // namespace korvane
