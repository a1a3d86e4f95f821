// Mass mapping (MAP_MASS): equipment and point masses placed on the
// structure. A mass in an equipment box is shared equally by the nodes in
// the box; a point mass is shared by its nearest nodes in inverse
// proportion to their distance. The masses are added to the node masses,
// written as a script of point masses for the Genie modeller, and box
// masses that found no node in their box are listed in a label file.
//
// Records (all read; integers rounded):
//   -1 node ...                 nodes that receive no point mass
//   -2 ...                      ignored here
//   -3 xmin ymin zmin xmax ymax zmax mass      an equipment box
//   n x y z mass [method]       a point mass on the n nearest nodes (n >= 0):
//                               method 1 (default) nodes that carry a beam,
//                               any other value nodes of any kind
// At most 10,000 nodes receive one point mass. The nearest nodes come
// nearest first, of equally distant ones the lower internal number first.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

inline constexpr const char* kGenieScriptFile = "Korvane_Masses_for_Genie.js";
inline constexpr int kGenieScriptUnit = 21;
inline constexpr const char* kOutsideBoxFile = "Mass_Ouside_Box.kvl";
inline constexpr int kOutsideBoxUnit = 81;
// The most nodes that share one point mass.
inline constexpr std::int64_t kMaxMassNodes = 10000;

// The arrays of the mass mapping: the model's node masses, coordinates,
// external node numbers, element types and elements per node (MNELNP
// counts, MELNP rows of MXELNP), and the scratch TSCRA (6 NNP reals) and
// MSCRA (NNP integers).
struct MassMapArrays {
    std::int64_t nnp = 0, mxelnp = 0;
    RealView tnmass, tcoord, tscra;
    ConstIntArray meltyp, mnelnp, melnp, mnpex;
    IntArray mscra;
};

// The command. Failures: two empty lines and " * ERROR   IN ROUTINE MapMass *";
// an input error adds the quoted heading of MAP_MASS and its detail line;
// IERR decremented. TNMASS changes only when every record was mapped; the
// script is written after that, the label file last.
void MapMass(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const MassMapArrays& a, int lpu,
             int& ierr);

// COUNT and LIST(1..COUNT): the nodes 1..NNP with xmin <= x <= xmax,
// ymin <= y <= ymax and zmin <= z <= zmax (BOX = xmin ymin zmin xmax ymax
// zmax), in node order. A list too short for them: IERR = -1 and COUNT the
// number that would have been listed.
// MAPMSS: map masses (nodes in a box).
void MAPMSS(ConstRealView box, ConstRealView tcoord, std::int64_t nnp, std::int64_t& count, IntArray list, int lpu,
            int& ierr);

}  // namespace korvane
