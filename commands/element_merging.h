// Element merging (MERGELEM v1 v2): strips of four-node elements of type v1
// become single long elements. From each element of that type the walk
// goes from element to element across shared edges in the axis direction
// v2 (±1, ±2, ±3 for ±x, ±y, ±z), then in the opposite direction, as long
// as the strip runs straight; the start element is stretched over the
// strip and the elements it absorbed leave the model, with the nodes no
// element uses any more. What hangs on them follows (model_compaction.h);
// nodes on the seam that other elements still use are fixed when the
// switch iShriBou is 1 (the default).
//
// Merging loses nothing: the walk ends before an element whose absorption
// would lose data, one whose type, material, section, element loads (line
// and surface loads, surface-load kinds) or element masses differ from the
// start element's, or one whose shared edge holds a node that would leave
// the model carrying a nodal load, a point mass or a boundary code (a node
// leaves when no element stays on it: the elements absorbed by this strip
// or an earlier one are gone, and so is a start element stretched off it).
// An element belongs to one strip at most. Every strip that stopped to keep
// a load, a mass or a boundary code says so on the print file, naming the
// node (or the element) and what it carries, and the command ends with the
// number of such strips on the print file and the terminal (kept_apart.h).
#pragma once

#include <cstdint>
#include <vector>

#include "commands/kept_apart.h"
#include "datastore/work_array.h"

namespace korvane {

// The edge of four-edge element IEL that faces the axis direction DIR (its
// absolute edge number), from the mid-points M1..M4 of its edges and their
// length P: h = (M3 - M1)c / P, g = (M4 - M2)c / P on the axis c = |DIR|;
// 0 when |h| < 0.001 and |g| <= 0.001 (the element does not extend along
// the axis) or the element has not four edges. |h| > |g|: edge 3 if h > 0,
// else edge 1; otherwise edge 4 if g > 0, else edge 2; the opposite edge
// for a negative DIR.
// QDCENT: quadrilateral: the edge toward the centre along an axis.
std::int64_t QDCENT(std::int64_t iel, int dir, ConstIntArray medc, ConstIntArray mpmedc, ConstIntArray mlinp,
                    ConstRealView tcoord);

// -1 when the sides of elements I and J that meet at node A (the side of
// each not along A-B) do not continue straight: with P and Q their far
// nodes, |P - Q| < 0.999 (|P - A| + |Q - A|); else 0. A node not found
// where it should be counts as a bend.
// COLINR: colinear (the two neighbours continue straight).
int COLINR(std::int64_t i, std::int64_t j, ConstIntArray mnpc, ConstIntArray mpmnpc, Word a, Word b,
           ConstRealView tcoord);

// Stretches element I over element J across their edge A-B: in I's node
// list A becomes J's neighbour of A other than B, and B J's neighbour of B
// other than A.
// SWPNBR: swap neighbours (stretch one element over the next).
void SWPNBR(std::int64_t i, std::int64_t j, IntArray mnpc, ConstIntArray mpmnpc, Word a, Word b);

// A strip that stopped to keep what a node or an element carries: its
// start element, the node (0 when element C itself is to blame), the
// element not absorbed and why (internal numbers).
struct MergeStop {
    std::int64_t element = 0;
    std::int64_t node = 0;
    std::int64_t other = 0;
    KeptFor why = KeptFor::Nothing;
};

// The model the walk reads: the node lists, the edge tables and what
// decides whether an absorption loses data; STOPS, when given, receives
// the strips that stopped to keep something.
struct MergeArrays {
    std::int64_t nel = 0, nnp = 0, nlin = 0, mxelli = 0, mxelnp = 0, nldcs = 0, mxadpr = 0;
    IntArray mnpc;
    ConstIntArray mpmnpc, melmat, melgeo, nboun, mnelnp, melnp, mlotyp;
    IntArray meltyp;
    ConstIntArray medc, mpmedc, mlinp, mneled, meled;
    ConstRealView tcoord, conloa, tnmass, disloa, surloa, x_elmass, adma;
    std::vector<MergeStop>* stops = nullptr;
};

// The walk for the elements of type TYPE in direction DIR: every start
// element is stretched over its strip, every element it absorbed gets its
// type negated; DONE (one integer per element, cleared by the caller)
// marks the elements that belong to a strip or face no edge along DIR.
// MRGELM_CHAIN: merge elements along a chain (strip).
void MRGELM_CHAIN(int type, int dir, MergeArrays& a, IntArray done, int lpu, int& ierr);

// The elements of type 0 or below leave the model with the nodes no other
// element uses; the counts are stored, seam nodes fixed (iShriBou = 1) and
// what hangs on removed elements and nodes follows. No element left:
// " * ERROR   IN ROUTINE Merge_Elm04 *" after two empty lines and
// "   No elements left after limitation of the model", IERR decremented.
void drop_merged_elements(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr);

// The MERGELEM records in store order, each on the model the one before
// left. Fewer than two values: " * ERROR   IN ROUTINE Merge_Elm *" after
// two empty lines, two empty lines, "   Error during processing of
// *MERGELEM* input " and "   Too few parameters specified !" (padded); a
// direction other than ±1, ±2, ±3 the same with "   Illegal direction
// specified  : " and the value; a failure of a routine called: its lines and
// the routine line; IERR decremented, the later records not carried out.
void Merge_Elm(IntArray iw, ConstRealView rw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu,
               int& ierr);

}  // namespace korvane
