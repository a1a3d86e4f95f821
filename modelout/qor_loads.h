// Mass and load records of the structure file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "modelout/prescribed_values.h"
#include "modelout/written_losses.h"

namespace korvane {

// The masses of the model and the ids they are written under (the
// structure file's mass records).
struct WrittenMasses {
    std::int64_t nnp = 0;     // the number of nodes
    std::int64_t nel = 0;     // the number of elements
    ConstIntArray mnpex{};    // the external node ids, one word a node
    ConstIntArray melex{};    // the external element ids, one word an element
    ConstRealView tnmass{};   // the node masses, 6 a node
    ConstRealView adma{};     // the added masses of the elements, MXADPR an element
    std::int64_t mxadpr = 0;  // the values of one ADMA row
    ConstRealView x_elmass{}; // the extra mass of each element
    ConstIntArray nboun{};    // the boundary codes, 6 a node (empty: no node removed)
    ConstIntArray meltyp{};   // the element types (empty: every element written)
};

// NODEMASS records by node id, then AddmBeam and X_ElMass records by
// element id, each block's heading before its first record. RANKS is
// scratch of NNP + NEL words. ierr = -1 after the failure lines. Given the
// boundary codes NBOUN, the masses of removed nodes (all six codes 9), which
// the node records leave out, are left out too and counted in LOSSES, when
// given. Given the element types MELTYP, the masses of elements the file
// does not hold (element_record_read false) are left out and counted so.
// A node's masses, an element's added masses and its extra mass are
// written whenever one of their values is one the E15.5 field holds (a
// magnitude of 1.0E-99 or more), however small beside the model's other
// masses; a node's rotational masses are left out (the one-value form)
// only when they are all below that.
// KWRMAS: keyword write of the masses.
void KWRMAS(const WrittenMasses& masses, IntArray ranks, int lunit, int& ierr, WrittenLosses* losses = nullptr);

// The record a surface load is written as: a load vector (ShelLoad), the
// pressures at the corners (PRESSURE) or one pressure over the element
// (ShelPres ... Cons); None for a kind without a record.
enum class SurfaceRecord { None, ShellLoad, CornerPressures, ConstantPressure };

// The corners of an element of TYPE that a pressure is given at: 3 on a
// triangle (of three or six nodes), 4 on any other element. The fourth
// value of a triangle's row means nothing and is never written.
std::size_t pressure_corners(Word type);

// The record of a surface load of kind KIND (MLOTYP: 0 a load vector, 1 and
// 2 pressures) with the values V on an element of TYPE: a pressure takes
// the constant form when its corner values (pressure_corners) print alike (E12.4) and
// SHELPRES gives it back to an element of that type (a three- or four-node
// shell, or a six- or eight-node shell, which the file holds as one),
// whichever its kind; otherwise its corners, so that a pressure varying
// over a shell keeps its distribution and a membrane keeps its pressure.
SurfaceRecord surface_record_of(Word kind, Word type, const std::array<double, 4>& v);

// The split of eight-node shells into four four-node shells by the element
// writer (iS82Q4 = 1): the k-th such shell in storage order is written as
// the sub-elements IAddEx + 4(k - 1) + 1 .. 4.
struct QuadSplit {
    std::int64_t is82q4 = 0;
    std::int64_t iaddex = 0;
};

// The loads of the model, load case by load case, and the ids they are
// written under. The per-case arrays hold NNP node rows or NEL element rows
// per case.
struct ModelLoads {
    std::int64_t nnp = 0;    // the number of nodes
    std::int64_t nel = 0;    // the number of elements
    std::int64_t nldcs = 0;  // the number of load cases
    ConstIntArray mnpex{};   // the external node ids, one word a node
    ConstIntArray melex{};   // the external element ids, one word an element
    ConstIntArray mexloa{};  // the load case numbers, one word a case
    ConstIntArray meltyp{};  // the element types, one word an element
    ConstRealView conloa{};  // the node loads, 6 a node and case
    ConstRealView disloa{};  // the beam loads, 6 an element and case
    ConstRealView surloa{};  // the surface loads, 6 an element and case (the first 4 used)
    ConstRealView volmlo{};  // the gravity, 3 a case
    ConstIntArray mlotyp{};  // the kind of each surface load, one word an element and case
};

// The load blocks, load case by load case in ascending order of the case
// numbers: node loads, beam loads, surface loads and gravity, each with its
// heading also when no record follows. RANKS is scratch of max(NNP, NEL)
// words. Surface loads of split eight-node shells are written for their
// four sub-elements. A load case whose column has no number of its own (0,
// or a number an earlier column holds) is skipped in every block with two
// comment lines, and the skipped cases are counted in LOSSES, when given.
// ierr = -1 after the failure lines.
// KWRLOA: keyword write of the loads.
void KWRLOA(const ModelLoads& loads, IntArray ranks, int lunit, int& ierr, QuadSplit split = {},
            WrittenLosses* losses = nullptr);

// The prescribed motions, load case by load case in storage order: one
// NODEDISP, NODEVELO or NODEACC record per case, node and kind, with the
// case, the node id, the digit code of its prescribed degrees of freedom
// (ascending) and their values, under its heading when any is written. A
// case without a number and motions of another kind are left out and
// counted in LOSSES, when given. ierr = -1 after the failure lines.
// KWRPRE: keyword write of the prescribed motions.
void KWRPRE(const PrescribedMotions& motions, std::int64_t nldcs, ConstIntArray mnpex, ConstIntArray mexloa,
            int lunit, int& ierr, WrittenLosses* losses = nullptr);

// The degrees of freedom (entry 6 (node - 1) + d - 1 of NNP nodes) whose
// motion KWRPRE writes.
std::vector<bool> carried_motions(const PrescribedMotions& motions, std::int64_t nldcs, ConstIntArray mexloa,
                                  std::int64_t nnp);

// The node-load block.
// KWRNLO: keyword write of the node loads.
void KWRNLO(std::int64_t nnp, std::int64_t nldcs, ConstIntArray mnpex, ConstIntArray mexloa,
            ConstRealView conloa, IntArray ranks, int lunit, int& ierr);

// The beam-load block; leaves the element ranking (of the elements before
// the first one with id 0) in RANKS.
// KWRBLO: keyword write of the beam loads.
void KWRBLO(std::int64_t nel, std::int64_t nldcs, ConstIntArray melex, ConstIntArray mexloa,
            ConstIntArray meltyp, ConstRealView disloa, IntArray ranks, int lunit, int& ierr);

}  // namespace korvane
