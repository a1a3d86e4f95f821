// The edge tables of the model: the edges of every three- and four-node
// element, the two nodes of each edge and the elements on each edge. The
// element merging walks across shared edges with them; the quad-shell
// refinement reads the same tables.
//
// Tables (scratch arrays of class SKIP, built anew each time), with the
// parameters NLIN (edges) and MXELLI (most elements on one edge) in MSTRU:
//   MPMEDC  NEL + 1   pointers into MEDC, MPMEDC(1) = 1;
//   MEDC    per element its edges in order: edge k joins the element's nodes
//           k and k + 1, the last edge its last and first node; +e when the
//           element runs along edge e in the direction it was first met, -e
//           against it. Only elements of 3 or 4 nodes have edges;
//   MLINP   2 × NLIN  the two nodes of each edge, as first met;
//   MNELED  NLIN      the number of elements on each edge;
//   MELED   MXELLI × NLIN  the elements on each edge, ascending.
// Edges are numbered in the order they are first met (elements ascending,
// the edges of an element in order); two node pairs are one edge when they
// hold the same two nodes in either order.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The nodes A, B of edge K (1-based) of element IEL.
// GETEDG: get edge.
void GETEDG(std::int64_t iel, std::int64_t k, ConstIntArray mnpc, ConstIntArray mpmnpc, Word& a, Word& b);

// +e when (A, B) is edge e of the first N edges of EDGES (node pairs), -e
// when (B, A) is, else 0 (the first such edge).
// EDGDIR: edge direction.
std::int64_t EDGDIR(Word a, Word b, ConstIntArray edges, std::int64_t n);

// MEDC/MPMEDC and the node pairs EDGES of the NEL elements; NLIN returns the
// number of edges. EDGES holds two words per edge: room for fewer edges
// than the elements have: "*** ERROR IN ELLIBL ***" after an empty line,
// IERR = -1. The edges met so far are found by a hash of the node pair.
// ELLIBL: element lines build (edge tables).
void ELLIBL(std::int64_t nel, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& nlin, IntArray medc,
            IntArray mpmedc, IntArray edges, int lpu, int& ierr);

// COUNT(e) := the number of element entries of edge e; the largest count.
// LPU > 0: an edge without elements is reported ("   No elements connected
// to node: " with its number) and the result is 0.
std::int64_t GtMxElLi(ConstIntArray medc, ConstIntArray mpmedc, std::int64_t nel, std::int64_t nlin,
                      IntArray count, int lpu);

// MNELED and MELED (MXELLI slots per edge) from MEDC. More than MXELLI
// elements on an edge: "*** ERROR IN MKELLI ***" after an empty line,
// IERR = -1.
// MKELLI: make element lists of the edges.
void MKELLI(ConstIntArray medc, ConstIntArray mpmedc, std::int64_t nel, std::int64_t nlin, std::int64_t mxelli,
            IntArray mneled, IntArray meled, int lpu, int& ierr);

// The tables of the model of the work array IW, booked anew; NLIN and
// MXELLI stored. A failure: its lines, then two empty lines and
// " * ERROR   IN ROUTINE Edge_MkEdgeTab *", IERR decremented.
void Edge_MkEdgeTab(IntArray iw, ConstRealView rw, int lpu, int& ierr);

}  // namespace korvane
