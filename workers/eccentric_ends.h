// Eccentricities to elements: the end offsets of a beam replaced by stiff
// beams to new nodes at the eccentric end points, and the node-id list of
// the command that chooses the beams.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "datastore/lists.h"
#include "datastore/work_array.h"
#include "workers/model_growth.h"

namespace korvane {

// The external node ids a record's ids are looked up in.
struct NodeIds {
    ConstIntArray mnpex{};                   // the external id of each node
    std::int64_t nnp = 0;                    // the nodes
    const IdPositionIndex* index = nullptr;  // an index of MNPEX(1..NNP), when there is one
};

// OUT := the internal numbers of the N external node ids VALS(1..N) (reals,
// rounded), in the order given; NOUT their number; N = 0 gives none. INDEX,
// when given, is an index of MNPEX(1..NNP). An id below 1 or not in MNPEX:
// "*** ERROR IN Pro_Nod2NodNo ***", the heading of the record IDNAME and
// "   Nonexistent Node        ID    : " with the id; IERR = -1.
// MNPEX, NNP and INDEX are those of IDS.
void Pro_Nod2NodNo(ConstRealView vals, std::int64_t n, std::string_view idname, const NodeIds& ids, std::int64_t& nout,
                   std::vector<Word>& out, int lpu, int& ierr);

// The row of the stiff beams' geometry: the general-beam words of the beam's
// section (general_beam_row.h) for a pipe, an I/H profile or a box, and the
// row itself for a general beam. False for any other section type, or when
// the section routine fails (its lines on LPU).
bool stiff_beam_section(RealView geo, Word type, std::vector<double>& words, int lpu);

// Beam IEL (type 15): when an eccentricity is referenced at either end,
// both references are cleared; each end whose offset (LDCOMP) is longer
// than TOL gets a new node at the eccentric end point and a new stiff beam
// from the end node to it (end 1) or from it to the end node (end 2), and
// the beam's end moves to the new node. With the first new beam one general
// beam section (stiff_beam_section of the beam's section) and one material
// of type 1 with (E·1000, word 2, word 3·10000, 0, 0, 0) of the beam's
// material are made, shared by the beam's new beams; new beams have end
// fixations 111111, no eccentricities and the beam's local axes. External
// ids: IDADD + the internal number. N holds the counts in use and grows.
// Any other element is left alone. A section that gives no row, a beam
// without a material, or an array without room: the line that says so and
// "*** ERROR IN ECCELM ***", IERR = -1.
// ECCELM: eccentricity of an element.
void ECCELM(std::int64_t iel, std::int64_t idadd, double tol, ModelCounts& n, const GrowthArrays& a, int lpu,
            int& ierr);

}  // namespace korvane
