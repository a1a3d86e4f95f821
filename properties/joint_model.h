// The model as the tubular-joint routines read it: the node, element,
// geometry and eccentricity arrays in one bundle, with the few questions
// every joint routine asks of them (the elements at a node, the pipe section
// of an element, its two end points with their eccentricities, the local
// axes of a chord and a brace). Points are three reals, transformations the
// 3×3 matrices of the geometry routines (stored by columns, row i the unit
// vector of local axis i).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/work_array.h"
#include "properties/joint_selection.h"

namespace korvane {

using Point = std::array<double, 3>;
using Axes = std::array<double, 9>;

struct JointModel {
    std::int64_t nnp = 0;
    std::int64_t nel = 0;
    std::int64_t mxelnp = 0;  // slots a node in MELNP
    std::int64_t mxgepr = 0;  // reals a geometry row in TCRGEO
    ConstIntArray mnpex{}, melex{}, meltyp{}, melgeo{}, mgetyp{}, mexgeo{};
    ConstIntArray mnpc{}, mpmnpc{}, melecc{};
    ConstIntArray mnelnp{}, melnp{};
    ConstRealView tcrgeo{}, tcoord{}, ecc{};

    // The pipe section of element E (nothing for any other section).
    std::optional<PipeSection> pipe(std::int64_t e) const;
    // The elements at NODE in slot order (MNELNP/MELNP); empty outside
    // 1..NNP.
    ConstIntArray elements_at(std::int64_t node) const;
    // The same in ascending element number, each once (the slots are filled
    // in element order, so an element that lists the node twice is in two
    // neighbouring slots).
    std::vector<Word> distinct_elements_at(std::int64_t node) const;
    // The coordinates of NODE (1..NNP).
    Point coords(std::int64_t node) const;
    bool valid_node(std::int64_t node) const { return node >= 1 && node <= nnp; }
    // The first two nodes of element E; false when E is outside 1..NEL or
    // has fewer than two.
    bool end_nodes(std::int64_t e, Word& n1, Word& n2) const;
    // The external id of element E, of node N (0 outside the tables).
    Word element_id(std::int64_t e) const;
    Word node_id(std::int64_t n) const;
};

// The counts and views of the model M (a failed look-up steps M's status;
// the views are empty then). Ask again after any booking or release.
JointModel read_joint_model(const ModelReader& m);

// The end points of the two-node element E with their end eccentricities
// (COOELM, records of 9 reals), the one at node JOINT first, each less
// SHIFT. False when E has not two nodes, neither is JOINT, or COOELM fails
// (its lines written to LPU); A and B are then not set.
bool joint_first_ends(const JointModel& jm, std::int64_t e, Word joint, const Point& shift, Point& a, Point& b,
                      int lpu);

// The local axes of the three points (NODTRA: x along P1 → P2, y normal to
// the plane, z in it toward P3); false (with NODTRA's lines on LPU) when
// they cannot be formed.
bool local_axes(const Point& p1, const Point& p2, const Point& p3, Axes& t, int lpu);
// V in the local axes T, and a local vector back in global axes.
Point to_local(const Axes& t, const Point& v);
Point to_global(const Axes& t, const Point& v);

Point minus(const Point& a, const Point& b);
double distance(const Point& a, const Point& b);

}  // namespace korvane
