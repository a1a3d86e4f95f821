// Group masses (PRINTMAS type 6): the structural mass of chosen element
// groups, its share of the model's element mass and of the model's total
// mass, the node masses at the group's nodes and the group total, then the
// sums over the listed groups and the model totals.
//
// PRINTMAS records: v1 the type (only 6 is read here), v2 the option (only
// 1), v3 and on external group numbers. Every record of type 6 prints one
// report. The element masses are those of the lumping kernels (shells of
// types 9, 24, 25; beams of type 15 with their extra mass per length); the
// model totals are lumped once per command.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "datastore/work_array.h"

namespace korvane {

// The command on the model in the work array IW. Failures: an empty line
// and "  *** ERROR IN Pri_Mass6_0  ***" (its printed name); an input error
// adds the heading of PRINTMAS and its detail line; IERR := -1. A group
// number of no group ends the command after the groups before it.
void report_group_masses(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr);

// The model's element and node mass, summed once per command.
struct ModelTotals {
    double elmass = 0.0, nodmass = 0.0;
    bool done = false;
};

// RESULT := the group element mass, the model element mass, the model node
// mass and the group node mass, for the group elements GROUP_ELEMENTS (each
// once) and its nodes GROUP_NODES (a node listed twice counts twice). The
// model totals are summed into TOTALS unless TOTALS says they are done. A
// failing kernel: "  *** ERROR IN Pri_Mass6_1  ***", IERR := -1.
void group_and_model_masses(std::span<const Word> group_elements, std::span<const Word> group_nodes,
                            std::array<double, 4>& result, ModelTotals& totals, IntArray iw, int lpu, int& ierr);

}  // namespace korvane
