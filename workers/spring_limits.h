// Spring and member conversions on behalf of a command or a reader: the
// limits of the bearing stiffnesses (CRZRIG), a member turned into a spring
// with its own bearing material (SACWSB), and the stepped pipe sections of
// a refined tapered pipe (CONSPL).
//
// A bearing material (type 18) has the bearing kind in word 1 and the six
// stiffnesses in words 2 to 7 of its TMAPA row (MXMAPR reals). A pipe
// geometry (type 1) has the inner and outer diameter, the wall, the two
// shear factors and the outer diameter at end 2 (0 for a straight pipe) in
// words 1 to 6 of its TCRGEO row (MXGEPR reals).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// With CRAZYRIG > 0: the terminal gets two empty lines, " Checks for Crazy
// Rig" with CRAZYRIG (1P E12.3) and two empty lines; then in every bearing
// material of 1..NMA each stiffness above CRAZYRIG becomes CRAZYRIG and each
// below CRAZYSFT becomes CRAZYSFT. Nothing when CRAZYRIG <= 0.
// CRZRIG: crazy rig (spring stiffness limits).
void CRZRIG(std::int64_t nma, double crazyrig, double crazysft, std::int64_t mxmapr, ConstIntArray matyp,
            RealView tmapa, int lpu, int& ierr);

// What SACWSB works on.
struct WishboneArrays {
    ConstRealView tcoord;
    IntArray meltyp, mnpc, mpmnpc, melgeo, melmat, melfix, melecc;
    ConstIntArray mgetyp;
    RealView tcrgeo;
    std::int64_t mxgepr = 0;
    IntArray mexmat, matyp;
    RealView tmapa;
    std::int64_t mxmapr = 0;
    IntArray markarr;
};

// The spring a member becomes.
struct WishboneSpring {
    std::int64_t idadd = 0;  // the id offset of the new material
    double kgiven = 0.0;     // the stiffness given (used when above 1e-6)
    Word idof = 0;           // the six stiffness digits, most significant first
    Word imark = 0;          // the member's mark: MARKARR(IEL) := -IMARK
    double kmin = 0.0;       // the least stiffness (used when above 1e-12)
    int iwish = 0;           // not 0: the member becomes a spring element (type 495)
};

// Member IEL (type 15; any other element is left alone) becomes a spring:
// K = KGIVEN when above 1e-6, else E·A/L·1000 (E word 1 of its material, A
// its section area, L the distance of its two nodes; 1e10 for L <= 1e-12;
// at most 1e15); the six stiffnesses K times the digits of IDOF (most
// significant first), those below 1e-6 raised to KMIN when KMIN > 1e-12. A
// new bearing material NMA + 1 (kind 1.0, id IDADD + its number) takes
// them; the member gets it, type 495 when IWISH is not 0, no
// eccentricities, end fixations 111111, and MARKARR(IEL) := -IMARK. A
// section without an area or a table without room: the line that says so
// and "*** ERROR IN SACWSB ***", IERR = -1, nothing changed.
// SACWSB: SACS wishbone (member to spring).
// IDADD, KGIVEN, IDOF, IMARK, KMIN and IWISH are those of SPRING.
void SACWSB(std::int64_t iel, const WishboneSpring& spring, std::int64_t& nma, const WishboneArrays& a, int lpu,
            int& ierr);

// What CONSPL works on: the elements' parents and geometries, the
// geometry tables and their surface twins (MSUTYP, TSUGEO).
struct TaperArrays {
    ConstIntArray mparnt;
    IntArray melgeo, mgetyp, mexgeo, msutyp;
    RealView tcrgeo, tsugeo;
    std::int64_t mxgepr = 0;
};

// Every refined tapered pipe (a parent p = MPARNT(e) > 0 whose geometry is
// a pipe with an end-2 diameter D2 above 1e-6 that differs from D1 by more
// than 1e-9 relatively): its j segments (p, then the elements whose parent
// it is, in element order) get new pipe geometries, segment k the outer
// diameters D1 + (k-1)s and D1 + ks (s = (D2 - D1)/j), the wall and shear
// factors of p's pipe, also as surface geometry; ids IADDEX + the number.
// New geometries follow the first free slot of MEXGEO(1..NGE) (NGE when
// none); NGE becomes the last one. A table without room: the line that
// says so and "*** ERROR IN CONSPL ***", IERR = -1; what was made stays.
// CONSPL: cone splits (refined tapered pipes).
void CONSPL(std::int64_t nel, std::int64_t& nge, const TaperArrays& a, std::int64_t iaddex, int lpu, int& ierr);

}  // namespace korvane
