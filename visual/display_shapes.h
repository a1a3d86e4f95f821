// The shape dispatch and the shape generators of the display mesh: every
// element that the expansion draws is turned, by the display code of its
// display-section row, into display nodes and polygons appended to the
// display mesh.
//
// Appending rules, followed by every generator: a new display node takes the
// next free node number (DisplayMesh::node) and gets its coordinates, its
// element (MASTEL), ETA (for member shapes the relative position along the
// member), YZLOC (local y and z in the section plane) and, where the shape
// has one, its vertex id (VRTXPR); a new polygon takes the next free
// polygon number (DisplayMesh::npoly), its nodes go to MNPCEX from
// MPNPCX(q) on and MPNPCX(q+1) = MPNPCX(q) + its node count.
//
// Every append checks the room booked for the display mesh: an element that
// would overrun it fails with "   Display mesh room exceeded by element"
// and its id, and the generator's own line. A generator that fails writes its
// lines to the print unit and returns a negative status; the dispatch adds
// "*** ERROR IN MOVEX1 ***".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "datastore/type_facts.h"
#include "datastore/work_array.h"
#include "visual/quad_mesher.h"

namespace korvane {

// The display mesh being built: views of its arrays (as booked) and the
// next free node and polygon numbers.
struct DisplayMesh {
    RealView expcoo;   // 3 per node
    IntArray mnpcex;   // polygon node lists
    IntArray mpnpcx;   // pointer list, polygons + 1
    IntArray mastel;   // element of each node
    RealView eta;      // 1 per node
    RealView yzloc;    // 2 per node
    RealView vrtxpr;   // MXVXPR per node
    std::int64_t mxvxpr = 1;
    std::int64_t node = 1;   // next free display node
    std::int64_t npoly = 1;  // next free polygon
};

// The display mesh as the quad mesher fills it: the polygons, and per node
// its coordinates, element, ETA, YZLOC and vertex ids.
inline QuadMeshArrays quad_arrays(const DisplayMesh& dm) {
    return {dm.mnpcex, dm.mpnpcx, dm.expcoo, dm.mastel, dm.eta, dm.yzloc, dm.vrtxpr, dm.mxvxpr};
}

// One element as its shape sees it.
struct ShapeCall {
    std::int64_t iel = 0;              // internal element index (MASTEL)
    std::int64_t label = 0;            // its external id, for messages
    std::array<double, 60> xe{};       // node coordinates, 3 x 20, eccentricities applied
    RealView cro;                      // the display-section row (NCROPA values)
    std::array<double, 12> t{};        // placement: 3 x 3 axes (column by column), end 1
    IntArray mesh;                     // the MESHPR row, 5 values; defaults are written here
    int lpu = 0;

    double x(int node, int k) const { return xe[static_cast<std::size_t>(3 * (node - 1) + k - 1)]; }
    // CRO(k), 0 beyond the row.
    double c(std::int64_t k) const { return k >= 1 && k <= cro.size() ? cro[k] : 0.0; }
};

// Whether the display mesh has room for NODES more nodes and POLYS more
// polygons of ENTRIES node entries in all. If not: the line "   Display
// mesh room exceeded by element" with the element's label, the generator's
// line ERROR (an empty line before it, two blanks in front), IERR = -1 and
// false.
bool mesh_room(const DisplayMesh& dm, const ShapeCall& call, std::int64_t nodes, std::int64_t polys,
               std::int64_t entries, std::string_view error, int& ierr);

// The point at F along the member of CALL (0 at end 1, 1 at end 2),
// offset by Y and Z along the section's local axes.
std::array<double, 3> member_point(const ShapeCall& call, double f, double y, double z);

// A new display node of the element of CALL at POINT, with ETA and the
// local YZ (room checked by the caller); its number.
std::int64_t add_display_node(DisplayMesh& dm, const ShapeCall& call, const std::array<double, 3>& point, double eta,
                              double y, double z);

// Display codes this program adds to those of the display-section table: a
// beam whose geometry has no section rule, drawn as a straight line, and
// the eight-node solid.
inline constexpr int kCodeLine = shape::kLine;
inline constexpr int kCodeSolid = shape::kSolid;

// The display nodes, polygons and list entries the shape of CODE appends
// for an element with the mesh row MESH (as stored: the dispatch's defaults
// and each generator's minimums are applied here as they will be) and the
// row CRO (for the ring-position and line shapes). SEGMENTS: the interval
// counts of an arbitrary section's segments, where CODE is 4.
struct ShapeSize {
    std::int64_t nodes = 0, polygons = 0, entries = 0;
};
ShapeSize shape_size(int code, const std::array<std::int64_t, 5>& mesh, const ShapeCall& call);

// The mesh row M after the dispatch's defaults of CODE (each value below 1
// replaced where the shape has a default).
std::array<std::int64_t, 5> mesh_with_defaults(int code, std::array<std::int64_t, 5> m);

// The tube or cone of display code 1: CRO(2), CRO(3) the radii at the ends;
// MESH(1) intervals, MESH(2) nodes per ring, MESH(5) = -99 rings at given
// positions; CRO(17), CRO(18) the pieces of a three-piece tube.
void CONE(DisplayMesh& dm, ShapeCall& call, int& ierr);

// The dispatch: defaults into the mesh row, then the generator of the
// display code NINT(CRO(1)). A code without a shape draws nothing.
// Appends the display shape of one element (prints as MOVEX1).
void append_element_shape(DisplayMesh& dm, ShapeCall& call, int& ierr);

// The straight line of a member from end 1 to end 2 in MESH(1) intervals.
void Line(DisplayMesh& dm, const ShapeCall& call, int& ierr);

// A patch of NP polygons over NN nodes in local axes: polygons as
// PATCH_LIST / PATCH_PTR in local node numbers, node coordinates XYZ and
// per node ETA and YZLOC in DATA (3 reals a node each).
struct DisplayPatch {
    std::int64_t np = 0, nn = 0;
    std::span<const Word> list{}, ptr{};
    std::span<const double> xyz{}, data{};
};

// Places a patch in the display mesh (prints as MOVSH1).
// Places a patch of NP polygons over NN nodes, given in the local axes of
// the placement P (3 x 3 column by column, then the origin), into the display
// mesh: polygons first (PATCH_LIST / PATCH_PTR in local node numbers), then
// the nodes with ETA and YZLOC from PATCH_DATA (3 per node), MASTEL = IEL and
// VRTXPR = 3.0.
void place_display_patch(DisplayMesh& dm, const ShapeCall& call, const std::array<double, 12>& p,
                         const DisplayPatch& patch, int& ierr);

}  // namespace korvane
