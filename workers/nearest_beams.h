// The geometric look-ups of the FINDNEAR command: the elements of one type
// nearest to a reference segment (nearest_elements_to_segment), and the kept nodes of a group
// of points with their " GroupNode " record and node labels (write_nearest_node_group).
//
// Distance of an element to the segment P1-P2: with E1 and E2 its first two
// end points (node coordinates plus end eccentricities, as COOELM gathers
// them), the smaller of |P1 - E1| + |P2 - E2| and |P1 - E2| + |P2 - E1|.
// The ranking is that of a comparison of every element: ascending distance,
// the lower element number first among equal distances, the elements of
// another type behind every measured one (as if at the distance 1e30).
//
// The search: the elements of the type are put once on a grid over their
// midpoints; as |P1 - E1| + |P2 - E2| >= 2 |Pm - Em| (Pm and Em the
// midpoints), the rings of cells around Pm are widened until twice the
// distance to the cells not yet looked at passes the tenth-best distance,
// so every element that can rank among the ten has been measured. Queries
// far outside the model look at most of the grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// The model arrays the end points are gathered from: the element node lists,
// the end eccentricities (rows of NECCW reals in ECC, MELECC per element
// node), the node coordinates, and the per-element integer compared with the
// key (the element types).
struct ElementEndsModel {
    std::int64_t nel = 0;
    ConstIntArray keyarr, mnpc, mpmnpc, melecc;
    RealView tcoord, ecc;
    std::int64_t neccw = 9;
};

// The elements whose KEYARR is KEY, their end points and the grid over their
// midpoints, made once for any number of nearest_elements_to_segment queries. A failure of the
// coordinate gathering writes COOELM's lines and "*** ERROR IN MOD_0026   ***"
// after an empty line, and IERR := -1 (the index is then empty).
class NearestSegments {
public:
    NearestSegments(const ElementEndsModel& m, Word key, int lpu, int& ierr);

    // The number of elements of the key.
    std::int64_t count() const noexcept { return static_cast<std::int64_t>(elems_.size()); }
    // The elements looked at, their per-element integers and the key.
    std::int64_t nel() const noexcept { return nel_; }
    ConstIntArray keyarr() const noexcept { return keyarr_; }
    Word key() const noexcept { return key_; }

    // The at most K elements of the key nearest to P (P1 then P2), as
    // (distance, element number), nearest first, ties in element order.
    std::vector<std::pair<double, std::int64_t>> nearest(const std::array<double, 6>& p, std::size_t k) const;

private:
    void scan_cell(std::int64_t cell, const std::array<double, 6>& p, std::size_t k,
                   std::vector<std::pair<double, std::int64_t>>& best) const;
    void consider(std::size_t i, const std::array<double, 6>& p, std::size_t k,
                  std::vector<std::pair<double, std::int64_t>>& best) const;

    std::int64_t nel_ = 0;
    ConstIntArray keyarr_;
    Word key_ = 0;
    std::vector<std::int64_t> elems_;            // the element numbers of the key, ascending
    std::vector<std::array<double, 6>> ends_;    // their end points E1, E2
    std::vector<std::array<double, 3>> mid_;     // their midpoints
    // The grid: cells of edge h_ from lo_, n_ cells along each axis; the
    // elements of cell c are items_[start_[c] .. start_[c+1]) in ascending
    // order. Elements without a finite midpoint are measured on every query.
    std::array<double, 3> lo_{};
    double h_ = 1.0;
    double mag_ = 0.0;  // the largest magnitude of an end coordinate, for rounding room
    std::array<std::int64_t, 3> n_{1, 1, 1};
    std::vector<std::int64_t> start_;
    std::vector<std::size_t> items_;
    std::vector<std::size_t> loose_;
};

// The element numbers of the min(NEL, 10) nearest elements to the segment P
// (P1 then P2), nearest first, into LIST (cleared first); NOUT their number.
// Elements of another type than the index's key rank behind the measured
// ones, in element order.
// Printed as MOD_0026.
void nearest_elements_to_segment(const NearestSegments& s, const std::array<double, 6>& p,
                                 std::vector<std::int64_t>& list, std::int64_t& nout);

// The kept nodes of a group of points: NODES(1..N) the nearest structure
// node (internal number) of each point, DIST its distance, PANEL the
// partner node id the point carried. NMAX := min(NMAX, N) (0 at least);
// when N > NMAX the points are taken by increasing distance (equal
// distances in point order) and the first NMAX distinct nodes kept with the
// panel id of the point that brought each (NMAX then the number held),
// else every point's node is kept in point order. Writes to IU three
// comment lines and the record " GroupNode " I8 (IGROUP) with the external
// ids of the kept nodes in I10 fields, 99 on a line (further lines begin
// with 19 blanks, so the record reads back as one), and to IUL one node
// label per kept node (NDVLAB mode 2): " Group:" I8, ",  StruNode:" I9,
// ",  PanelNode:" I9. On return NODES(1..NMAX) hold the external ids of
// the kept nodes and PANEL(1..NMAX) their panel ids. Never fails.
void write_nearest_node_group(std::int64_t& nmax, std::vector<std::int64_t>& nodes, const std::vector<double>& dist,
                              std::vector<std::int64_t>& panel, std::int64_t igroup, ConstIntArray mnpex, int iu,
                              int iul);

}  // namespace korvane
