// Ring stiffeners at the circular connections of an assembled superelement
// model: for each SUBSTIFF control record the nodes on a circle are found
// and a ring of 8-node shells running a given width towards the centre is
// written as a SESAM interface file of its own, "stiff-<k>.fem", with the
// connection nodes as retained nodes. The model itself is not changed.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "datastore/work_array.h"
#include "records/record_lines.h"

namespace korvane {

// Handles every SUBSTIFF record in file order (the k-th writes
// stiff-k.fem). TSCRA (600 reals) receives the coordinates of the nodes
// selected on the circle. Stops at the first failure (files already
// written stay), with " * ERROR   IN ROUTINE SUBSTF *" and IERR = -1; the
// record that failed is named after the reason, with its line from LINES
// when given.
// SUBSTF: superelement stiffness.
void SUBSTF(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, IntArray iw, ConstRealView rw,
            RealView tcoord, RealView tscra, int lpu, int& ierr, const RecordLines* lines = nullptr);

// The size of a ring stiffener, in the model's length unit.
struct RingSize {
    double thick = 0.0;   // plate thickness
    double width = 0.0;   // width towards the centre
    double radius = 0.0;  // radius of the circle of the connection nodes
};

// Generates the ring from the N nodes P (3 reals each, sorted round the
// circle about C) and writes it to FNAME: N outer nodes (retained), N
// inner nodes, (N+1)/2 middle nodes and N/2 elements of type 28, one plate
// thickness geometry (THICK of RING) and one material of type code 1 from
// the first five values of MATROW. IERR = -1 on failure.
// SUBSTG: superelement stiffness generation.
void SUBSTG(std::int64_t n, std::string_view fname, std::span<const double> p, const double c[3],
            const RingSize& ring, std::span<const double> matrow, std::int64_t mxmapr, int lpu,
            int& ierr);

}  // namespace korvane
