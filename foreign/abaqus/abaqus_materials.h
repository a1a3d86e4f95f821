// The material pass of the ABAQUS reader: every "*MATERIAL" block becomes a
// material of the private model, numbered 1, 2, ... in file order. The
// material options follow the *MATERIAL line in any order, up to the first
// keyword line that is no material option (abaqus_keywords.h): "*ELASTIC"
// gives Young's modulus and Poisson's ratio, "*PLASTIC" the first yield
// stress (and type 1, elastic-plastic; type 10 without it), "*DENSITY" the
// density and "*EXPANSION" the thermal expansion, each from its first data
// line (its later lines are noted as passed over, for the listing of what
// was not read). The other options (*DAMPING, *CONDUCTIVITY, ...) are left
// for that listing, and never end the material nor change its values. An
// *ELASTIC or *EXPANSION of a type other than isotropic is refused, and so
// is a data line right under the *MATERIAL line. Rows of 158 values in
// TMAPA (MXMAPR = 158): modulus, Poisson's ratio, yield stress, density,
// expansion, the rest 0.
//
// The name store ICHMAT (material name -> number) stays in the private work
// space for the section pass. At most 10,000 materials; a name defined twice
// fails ("Material Doubly Defined").
#pragma once

#include "datastore/work_array.h"

namespace korvane {
class AbaqusScan;  // abaqus_scan.h
namespace aba {
struct FileFacts;  // abaqus_support.h
}  // namespace aba


// The material pass. Nothing is done when LRU < 1. Failures write their
// lines and "*** ERROR IN A_MAT" to LPU and decrement IERR; a name defined
// twice is refused on the line of its second *MATERIAL as well.
void A_MAT(AbaqusScan& scan, IntArray iwx, ConstRealView rwx, aba::FileFacts& facts, int lru, int lto, int lpu, int& ierr);

// After the element pass: every material that elements use whose Young's
// modulus is not above zero (an *ELASTIC missing, or giving 0 or less) or
// whose density is below zero is named, with the line of its *MATERIAL and
// the labels of the elements that use it, on LPU and LTO. The material is read as given (a
// quantity missing is 0); nothing fails but a look-up of the arrays (IERR
// decremented).
void warn_material_values(IntArray iwx, const aba::FileFacts& facts, int lru, int lto, int lpu, int& ierr);

}  // namespace korvane
