// Joint selection: the records that say which tubular joints to look for
// (SELECT chord sizes, SCANNING a diameter range, CHJOINT the joint nodes),
// the search that picks the two chords at every node, the test that decides
// whether two members meeting at a node run straight through it, and the
// id-list test of the region selection.
#pragma once

#include <cstdint>
#include <optional>

#include "datastore/work_array.h"
#include "records/record_store.h"

namespace korvane {

struct JointModel;  // properties/joint_model.h

// 1 when elements IEL1 and IEL2 are both beams (type 15) and form a straight
// chord through their common node: the distance between their far end
// nodes (plain node coordinates) divided by the sum of their lengths (end
// points with eccentricities, NWECC words per eccentricity record) is above
// LIMIT; else 0. Also 0 when an element number or a length cannot be used,
// and when both far ends are the same node. Note the value: 1, not the -1 of
// the yes/no functions, so callers test it against 0. Writes nothing; LPU
// and IERR are kept for the callers' argument lists.
// CHKCHB: check chord beams. Reads JM's MNPC, MPMNPC, MELTYP, MELECC,
// TCOORD and ECC.
int CHKCHB(std::int64_t iel1, std::int64_t iel2, const JointModel& jm, std::int64_t nwecc, double limit, int lpu,
           int& ierr);

// 1 when ID equals one of the N ids of LIST (LIST(1) holds N, LIST(2..N+1)
// the ids; all rounded to the nearest integer), else 0; 0 for N = 0. A
// negative N: "*** ERROR IN ELMDEF ***" after an empty line, IERR = -1, 0.
// ELMDEF: element defined (in a list).
int ELMDEF(ConstRealView list, std::int64_t id, int lpu, int& ierr);

// The number of values the joint-size table SELECT holds.
inline constexpr std::int64_t kSelectValues = 200;

// Reads the first record of SELECT, else of SCANNING, else of CHJOINT into
// SELECT (the values in record order, kSelectValues reals, zero when neither
// of the first two is given) and MJNSEL (1 for a node named by CHJOINT, all
// nodes for the value -999, which ends the reading; NNP integers). NSEL :=
// the number of (D, T) pairs of SELECT, 0 otherwise. Refused, with the
// routine line, the record's star head and one detail line, IERR = -1: fewer
// than 2 values of SELECT or SCANNING or none of CHJOINT ("   Too few
// parameters given      : "), more than kSelectValues values ("   Too many
// parameters given      : "), a CHJOINT node below 1 or not in MNPEX
// ("   Illegal node number         : ").
// PROSEL: process selection (the joint-size table and the nodes named).
void PROSEL(const RecordStoreView& store, std::int64_t nnp, std::int64_t& nsel, RealView select, IntArray mjnsel,
            ConstIntArray mnpex, int lpu, int& ierr);

// The joint search: JOINTS(2i-1), JOINTS(2i) := the chords of node i
// (internal element numbers), (0, 0) for a node that is no joint; NJOINT
// the number of joints. With any MJNSEL entry set only the marked nodes are
// looked at (chords: the two largest pipes, which must run straight through
// the node, with a thinner member beside them); else the sizes of SELECT
// choose the chords (NSEL pairs, or the diameter range SELECT(1..2) when
// NSEL is 0). A joint has 3 to 12 elements, all of pipe geometry, and
// chords within a diameter ratio of 0.7 to 1.4. The elements at a node come
// from MNELNP and MELNP (MXELNP slots a node), in slot order. Writes nothing;
// LPU and IERR are kept for the callers' argument lists.
// JNTSELECT: joint selection. Reads of JM the counts NNP, MXELNP and
// MXGEPR and the arrays MELNP, MNELNP, MELGEO, MGETYP, TCRGEO, MELECC, ECC,
// TCOORD, MNPC, MPMNPC and MELTYP.
void JNTSELECT(const JointModel& jm, std::int64_t nsel, ConstRealView select, ConstIntArray mjnsel, IntArray joints,
               std::int64_t& njoint, int lpu, int& ierr);

// Pipe sections of the geometry table (section type 1: word 2 the outer
// diameter, word 3 the wall thickness), as the joint routines read them.
struct PipeSection {
    double d = 0.0;
    double t = 0.0;
};
// The pipe section of element IEL (geometry MELGEO(IEL), rows of MXGEPR
// reals in TCRGEO); nothing when the element has no geometry, a geometry
// outside the tables or one of another section type.
std::optional<PipeSection> element_pipe(std::int64_t iel, ConstIntArray melgeo, ConstIntArray mgetyp,
                                        ConstRealView tcrgeo, std::int64_t mxgepr);

}  // namespace korvane
