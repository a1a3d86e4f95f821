// The joint can table of the joint output: for every selected joint and
// every brace at it, how far the brace toe is from the end of the can (the
// thicker piece of chord round the joint), how long the can is, its
// diameter and thickness, and the thickness of the chord beyond it. The can
// section is that of chord 1 (or the joint's own can geometry). On each side
// of the joint the chord line is followed outward until the section
// changes; the side where the can is least effective is reported.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "properties/joint_model.h"

namespace korvane {

// Can_Lc of a row without a can end, or whose chord beyond has the can's
// thickness.
inline constexpr double kNoCanLength = -19876.0;

// One row of the table.
struct CanRow {
    double dist_toe = 0.0;   // brace toe to can end, along the chord; 0 without a can end
    double can_lc = 0.0;     // can length
    double can_diam = 0.0;   // can section
    double can_thick = 0.0;
    double thick_nom = 0.0;  // chord thickness beyond the can
};

// The chord and brace of one side of a joint in the local axes of that
// chord with the brace (joint points first, relative to the joint node).
struct CanSide {
    double x = 0.0;          // brace-axis crossing of the can wall to the can end, along the chord
    int chord = 0;           // 1 or 2; 0 when no can end was found on either side
    Word end_element = 0;    // the element where the can ends (0: none)
    Point chord_a{}, chord_b{}, brace_a{}, brace_b{};
};

// The table of the NJOINT joints of MJNTDA (NJOINT × 5 integers by columns:
// joint node, chord 1, chord 2, can geometry or -1 for chord 1's) on LPU:
// per joint its heading, then one row per element at the joint node
// (ascending element number) other than the two chords. A joint node
// outside the model: "*** ERROR IN Jnt_WriGeo ***" after an empty line,
// IERR = -1, the table stops. End points of a chord or the brace that
// cannot be gathered give the lines of measure_can_side and choose_can_side and a row
// without a can end.
void Jnt_WriGeo(std::int64_t njoint, ConstIntArray mjntda, const JointModel& jm, int lpu, int& ierr);

// The row of BRACE at JOINT between CHORD1 and CHORD2 under the can section
// CAN.
// JNTGEO: joint geometry.
void JNTGEO(Word joint, Word chord1, Word chord2, Word brace, const JointModel& jm, const PipeSection& can,
            CanRow& row, int lpu, int& ierr);

// The side choice: both sides measured (measure_can_side, JNTCAN), the side where
// the can is least effective (JNTRAT) kept; SIDE.chord 0 when neither side
// has a can end. False after the lines of measure_can_side and choose_can_side.
// Printed as MSC_0092.
bool choose_can_side(Word joint, Word chord1, Word chord2, Word brace, const JointModel& jm, const PipeSection& can,
                     CanSide& side, int lpu, int& ierr);

// A brace at its joint, between the joint's two chords.
struct BraceAtJoint {
    Word joint = 0;               // the joint node
    Word chord1 = 0, chord2 = 0;  // the two chord elements
    Word brace = 0;               // the brace element
};

// Chord K (1 or 2) of AT with its brace: R := the distance along the chord
// from the brace axis' crossing of the can wall (radius RADIUS) to the
// chord's far end, FAR := that end's node, SIDE's points in the chord's
// local axes. False (with "*** ERROR IN MSC_0091  ***") when the points
// cannot be gathered or the brace runs parallel to the chord.
bool measure_can_side(const BraceAtJoint& at, int k, const JointModel& jm, double radius, double& r, Word& far,
                      CanSide& side, int lpu, int& ierr);

// The walk along the chord line from the far node FAR of CHORD through nodes
// of exactly two elements while the section stays that of the can: END :=
// the element where the can ends (0 when none is found: no step, or more
// than ten can diameters walked), S := the distance from FAR to where it
// ends.
// JNTCAN: joint can.
void JNTCAN(Word far, Word chord, const JointModel& jm, const PipeSection& can, Word& end, double& s);

// The outer diameter of pipe element E at its node NODE: at its second node
// the end-2 diameter (word 6) when that is at least 1e-6, else word 2.
// PIPDIA: pipe diameter.
double PIPDIA(Word e, Word node, const JointModel& jm);

}  // namespace korvane
