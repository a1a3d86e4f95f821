// The mass report of PRINTMAS (iPriMass 1 to 4, and 10 and above): the mass
// of every element lumped to its nodes per material, the mass, centre of
// gravity and rotational masses of the structure, and one of four reports:
//   1 or less  mass, volume and net buoyancy per material (print file)
//   2          structural mass per material of type 1 or 10, centre of
//              gravity and rotational masses (print file)
//   3          the read-in node masses (node-mass file)
//   4          the read-in node masses and the element masses per node
//              (node-mass file)
//   10 and on  nothing; the node-mass file is made and left empty
// The node-mass file, "<result prefix>_nodemass.fem" on the unit one above
// the print unit, is made for iPriMass 3 and above.
//
// The element masses are summed in one pass over the elements, per material
// and (for report 4) per node, in scratch of a few reals per node and per
// material; the report changes no model array.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "datastore/work_array.h"
#include "properties/element_masses.h"

namespace korvane {

inline constexpr const char* kNodeMassSuffix = "_nodemass.fem";

// The report of iPriMass (read from MSTRU) for the model in the work array
// IW; PREFIX is the result prefix. Failures (a kernel, the centre of
// gravity, the array manager, the node-mass file, a number too large for
// its field): an empty line and "  *** ERROR IN Pri_Mass  ***", IERR := -1.
void Pri_Mass(IntArray iw, std::string_view prefix, int lpu, int& ierr);

// The masses of the model whose centre of gravity is taken.
struct ModelMasses {
    std::int64_t nnp = 0, nel = 0;  // the nodes and the elements
    ConstIntArray meltyp{};         // the type of each element
    ConstRealView x_elmass{};            // the extra mass per unit length of each element
    ConstRealView tnmass{};              // six masses a node
    MassTables t{};                 // what the element kernels read
};

// The centre of gravity COG and the mass vector MVEC (the total mass three
// times, then the rotational masses about x, y and z through COG) of the
// element masses (ShellMass for types 9, 24, 25, beam_mass_and_cog with
// X_ELMASS for type 15, shared equally by the entries of each element's node list)
// and the read-in node masses (term 1, and terms 4-6 added to the
// rotational masses). WORK holds NNP reals. A total below 1e-30 gives COG 0
// and the summed node rotational masses only. A failing kernel:
// "*** ERROR IN Get_COG_Main ***" through the message output, IERR := -1.
void Get_COG_Main(const ModelMasses& m, RealView work, std::array<double, 3>& cog, std::array<double, 6>& mvec,
                  int lpu, int& ierr);

}  // namespace korvane
