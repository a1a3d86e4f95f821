// STRUTRAN: the whole structure moved by one 3 x 3 transformation and an
// origin: node coordinates, local-axis vectors, eccentricities and, with
// LOADTRAN, the node and element loads. COOTRANS: the node coordinates
// alone moved, in one of four ways.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// What a move of the structure turns: the coordinates TCOORD of NNP nodes,
// the NLC local-axis vectors ZLOC, the NECC rows of ECC, and the loads of
// the NLDCS load cases: CONLOA (NNP x NLDCS rows of six) and DISLOA (NEL x
// NLDCS rows of six).
struct MovedArrays {
    std::int64_t nnp = 0, nel = 0, nldcs = 0, necc = 0, nlc = 0;
    RealView tcoord{}, conloa{}, disloa{}, ecc{}, zloc{};
};

// How it is moved: ISUTRA the order of shift and rotation, NLOADTRAN the
// number of LOADTRAN records (the loads are turned when it is above 0).
struct StructureMoveOptions {
    int isutra = 0;
    int nloadtran = 0;
};

// Carries out the first STRUTRAN record of the record store RS: values
// 1..9 are the matrix R by columns, each row then scaled to unit length;
// with exactly 12 values, values 10..12 are the origin O (else 0). Nodes:
// x' = R x + O when ISUTRA != 0, else x' = R (x - O). ZLOC (NLC vectors) and
// the three vectors of each ECC row (NECC rows) are rotated; with NLOADTRAN
// > 0 the force and moment vectors of CONLOA (NNP x NLDCS) and the two
// vectors of DISLOA (NEL x NLDCS) too. Fewer than 9 values, a zero row or
// scaled rows that span no volume (a singular matrix, which would fold the
// structure flat): the error lines, IERR := -1, nothing changed.
// PRSTRA: process the structure transformation (STRUTRAN).
void PRSTRA(const RecordStoreView& rs, const MovedArrays& a, const StructureMoveOptions& options, int lpu, int& ierr);

// Carries out the first COOTRANS record of the record store SCRTCH on the
// NNP nodes (external ids MNPEX, coordinates TCOORD); v1 rounded is the kind:
//   1 onto a line by two nodes: v2 node 1, v3..v5 P1, v6 node 2, v7..v9 P2.
//     The model, drawn along its x axis, is turned onto the line P1->P2 and
//     shifted so that node 1 lands on P1 (and node 2 on P2).
//   2 into the axes of three points: v2..v4 P1, v5..v7 P2, v8..v10 P3,
//     [v11 a node then shifted to the origin].
//   3 stretched with height: v2 z0, [v3 a, v4 b, v5 c, v6 p (default 1)];
//     every node moves by g (a x, b y, c z) with g = (z - z0)^p; the print
//     file gets the table of the moves.
//   4 onto a line by a node at one end: v2..v4 P1, v5..v7 P2, [v8 the end
//     (1 or 2), v9 the node] (both with nine or more values).
//   any other kind: nothing.
// A record with fewer values than its kind reads (9, 10, 2, 7), an id of no
// node, distances that disagree (kind 1) or points that coincide (kind 4):
// "*** ERROR IN Pro_CooTrans ***", the heading and the detail lines; IERR :=
// -1. So is a node of kind 3 with no real power of (z - z0) (below z0 with a
// non-integer exponent, or at z0 with a negative one), before any node moves.
void Pro_CooTrans(RealView scrtch, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp,
                  RealView tcoord, ConstIntArray mnpex, int lpu, int& ierr);

}  // namespace korvane
