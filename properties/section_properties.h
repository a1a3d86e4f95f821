// Cross-section properties of beam geometries: GEO2CR turns one geometry row
// of TCRGEO into the section property vector, by geometry type, through the
// routines of each section kind.
//
// A geometry row is handed over as a RealView of its reals, word 1 first
// (a row of TCRGEO is MXGEPR reals wide; words a routine reads beyond the end
// of a shorter row count as 0.0). The property vector is a RealView of 20
// reals, or of 60 for a pipe, I/H profile or box that asks for end blocks
// (word 20 = -123): slots 21-40 then hold the section at end 1 and slots
// 41-60 the section at end 2 of the tapered member. Slots a routine does not
// write keep what the caller had in them.
//
// Slots of a block:
//   slot  pipe                I/H profile          box
//    1    area A              A                    A
//    2    torsion const. Ix   Ix                   Ix
//    3,4  Iy, Iz              Iy, Iz               Iy, Iz
//    5,6  plastic moduli Zpy, Zpz (all three)
//    7,8  shear areas Asy, Asz (all three)
//    9    torsional modulus   web area Aw          torsional modulus
//   10    mean diameter Dm    outer perimeter      B - TY
//   11    T                   web height hw        H - tf
//   12    coefficient g       Aw                   TY
//   13    coefficient g       top flange area At   tf
//   14    coefficient h       flange balance       outer perimeter
//   15    coefficient h       -1.0 if unsymmetric  -
//   16    coefficient c1      BFY                  -
//   17    coefficient c2      BFZ                  -
//   18    outer perimeter     -                    -
//   19    0.0                 -                    -
//   20    end-block flag (1.0 when computed from mean end dimensions)
// L-sections: l_sections.h; arbitrary open and composite sections:
// arbitrary_sections.h.
//
// Each section routine refuses exactly the rows that the check of its kind
// refuses (section_faults.h), so that a geometry the readers take computes.
// Failing routines write their lines to the print unit LPU; the section
// routines set IERR to -1, GEO2CR decrements the caller's status. A vector
// shorter than the slots a routine writes is a fault of the caller and
// throws std::out_of_range (the run then ends with exit code 1).
#pragma once

#include "datastore/work_array.h"

namespace korvane {

// Section property vector PROP of the geometry row GEO of geometry type
// ITYPE (1 pipe, 2 I/H profile, 3 box, 5 L-section, 6 wing profile,
// 9 arbitrary open section, 13 bar, 14 composite, 21 pipe in pipe; any other
// type, the general beam 4 included, leaves PROP as it is). A failing
// section routine: "*** ERROR IN GEO2CR ***" after an empty line, IERR
// decremented; PROP is then partly written. An L-section's row gets the
// negated principal-axis angle (slot 12) in word 13; no other word of GEO
// is written.
// GEO2CR: geometry to cross-section properties.
void GEO2CR(RealView geo, RealView prop, int itype, int lpu, int& ierr);

// Pipe: words 1 Di, 2 D, 3 T, 4 SFY, 5 SFZ, 6 D2 (end 2, 0 if prismatic).
// A missing Di, D or T is completed from the other two. IERR = -1 on
// inconsistent dimensions.
// TUBCRO: tube cross-section properties.
void TUBCRO(RealView geo, RealView prop, int lpu, int& ierr);
// I/H profile: words 1 H, 2 TY, 3 BT, 4 TT, 5 BB, 6 TB, 7 SFY, 8 SFZ,
// 10 BFY, 11 BFZ, 12 H2, 13 BT2, 14 BB2. IERR = -1 on bad dimensions.
// ICROSS: I-profile cross-section properties.
void ICROSS(RealView geo, RealView prop, int lpu, int& ierr);
// Box: words 1 H, 2 TY, 3 TB, 4 TT, 5 B, 6 SFY, 7 SFZ, 10 H2, 11 B2.
// IERR = -1 on bad dimensions.
// BOXCRO: box cross-section properties.
void BOXCRO(RealView geo, RealView prop, int lpu, int& ierr);
// Pipe in pipe: words 2, 3 outer diameter and wall of the outer pipe, 4, 5
// those of the inner pipe; slots 1-9 the sums of the two pipes' slots.
void PipnPip(ConstRealView geo, RealView prop, int lpu, int& ierr);
// Wing profile: slots 1-20 cleared, then the nine stored properties from the
// position k = word 1 of the row. Never fails.
// GEOCPY: geometry copy.
void GEOCPY(ConstRealView geo, RealView prop, int lpu, int& ierr);
// Bar: word 1 the kind (1 round with diameter word 2; 2 rectangular with
// height word 2 and width word 3). A bar of another kind, of a dimension of
// 0 or below or of no finite number (bar_fault): " * ERROR   IN ROUTINE
// SECPRP - INCORRECT GEOMETRY DATA" and the words as TUBCRO writes them,
// IERR = -1.
// SECPRP: section properties (bar).
void SECPRP(ConstRealView geo, RealView prop, int lpu, int& ierr);

// Web shear factor of a web of height HW and thickness TW with Young's
// modulus E and yield stress FY (at most 1.0).
// WEBSHR: web shear.
double WEBSHR(double hw, double tw, double e, double fy);
// Equivalent inner diameter of a tapered pipe (its plain Di when prismatic);
// 0.0 for other geometry types.
// DINEQV: inner diameter equivalent.
double DINEQV(ConstRealView geo, int itype);
// Equivalent outer diameter of a tapered pipe or of a box (the diameter of
// the circle of the box's mean outer area); 0.0 for other geometry types.
// DOUEQV: outer diameter equivalent.
double DOUEQV(ConstRealView geo, int itype);

}  // namespace korvane
