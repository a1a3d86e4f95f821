// Loads generated for the structure file (MAKELOAD): the end forces of an
// element stretched or shortened by an axial force, the triangles that the
// two-node elements of a model form, and the node loads of a pressure
// acting normal to those triangles. The hydrostatic pressure on a shell is
// HYDPRS (workers/hydrostatic.h).
//
// Generated records are gathered as lines and written by the caller once
// the whole command has succeeded. A record whose number does not fit its
// field (wider than the field, or filling it to its first column where the
// column before holds a character, so that it would run into its
// neighbour; a real of magnitude 1.0E+100 or more, or not a number) is not
// made: the line naming the record goes to the print unit and the routine
// fails.
//
// Workers report their failure line "*** ERROR IN <routine> ***" through the
// message output and set IERR = -1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// One line of a generated record, built field by field.
class LoadRecordLine {
public:
    LoadRecordLine& text(std::string_view s);
    LoadRecordLine& x(int n);
    // Iw.
    LoadRecordLine& i(std::int64_t v, int w);
    // Fw.d (unscaled).
    LoadRecordLine& f(double v, int w, int d);
    // 1P Ew.d.
    LoadRecordLine& e(double v, int w, int d);

    const std::string& line() const { return line_; }
    // 0 fits, 1 a number too wide, 2 a real too large or not a number.
    int fault() const { return fault_; }

private:
    void put(const std::string& field);
    std::string line_;
    int fault_ = 0;
};

// Appends the line to OUT and returns true; a line with a fault is not
// appended: "   Number too wide for its field in record: " (or "   Real of
// magnitude 1.0E+100 or more in record: "), KEYWORD, "  Id:" and ID in 12
// columns go to LPU, and false.
bool put_load_line(const LoadRecordLine& r, std::vector<std::string>& out, std::string_view keyword,
                   std::int64_t id, int lpu);

// FEND(1..12) := the end forces of element IEL (its first two nodes) under
// the axial force F: F times the unit axis from end 1 to end 2 at end 1
// (FEND 1..3), the opposite at end 2 (FEND 7..9), the rest 0. An element of
// fewer than two nodes, or whose axes cannot be formed: "*** ERROR IN
// LOA_0123 ***", IERR = -1.
void axial_force_end_forces(double f, std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, ConstRealView tcoord,
                            RealView fend, int lpu, int& ierr);

// A triangle: three internal node numbers.
using Triangle = std::array<std::int64_t, 3>;

// The elements and nodes the triangle search reads.
struct TriangleFrame {
    std::int64_t nnp = 0;            // the nodes
    std::int64_t nel = 0;            // the elements
    ConstIntArray mnpc{}, mpmnpc{};  // the element node lists (MNPC from MPMNPC(e))
    RealView tcoord{};               // the node coordinates, three reals a node
    std::int64_t mxelnp = 0;         // the slots of a node in MELNP
    ConstIntArray mnelnp{};          // the elements at each node
    ConstIntArray melnp{};           // their numbers, MXELNP slots a node
};

// TRI := the triangles that the two-node elements form: for each two-node
// element (i, j) in order, the first two nodes k that are the far node of a
// two-node element at i and at j as well (elements at a node from the
// MNELNP(n) first of its MXELNP slots in MELNP) make the triangles
// (i, k1, j) and (j, k2, i), each kept unless a triangle of the same three
// nodes is kept already; then every triangle turned so that its normal
// points upwards (or lies horizontal). A third such k is reported on the
// terminal (" nFound > 2 for elem" I8) and passed over; a triangle whose
// plane cannot be formed keeps its order (the axes routine writes its
// lines). Never fails.
// ELMNOD: element nodes (triangles of two-node elements).
void ELMNOD(const TriangleFrame& frame, std::vector<Triangle>& tri, int lpu, int& ierr);

// The node loads of the pressure Q on the triangles TRI: each triangle of
// area A gives each of its nodes A·Q/3 along its normal. OUT gets "'", the
// heading, one " NODELOAD " 2I10 (LC, node id) 1P3E15.5 line per node with
// a force component beyond 1e-9, in node order, and "'". A triangle whose
// plane cannot be formed: "*** ERROR IN LOA_0140 ***", IERR = -1, nothing
// appended.
void triangle_pressure_node_loads(std::span<const Triangle> tri, std::int64_t nnp, RealView tcoord, double q,
                                  std::int64_t lc, ConstIntArray mnpex, std::vector<std::string>& out, int lpu,
                                  int& ierr);

}  // namespace korvane
