// The display-model frame shared by the MOVIE.BYU and VTF writers: it sizes
// and books the display mesh, derives every element's display-section row
// (PXTOMO), walks the elements and lets the shape dispatch append each
// element's display nodes and polygons (MOVEXP), and merges coincident
// display nodes for the MOVIE.BYU writer.
//
// Everything it makes is a named array of the work array, the writer's own
// (class STRU; the merge's scratch arrays SKIP), and stays there until the
// run ends; its counts are the writer's (DisplayFrame): the model is only
// read. The
// sizing estimates each element from its display code and its mesh row as
// the shape will draw it (defaults and minimums applied), plus room for one
// extra line per element; the shapes check every append against that room.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datastore/model_access.h"

namespace korvane {

// The geometry arrays the expansion reads: MGETYP and TCRGEO, or the
// surface-geometry arrays MSUTYP and TSUGEO in their place.
struct GeometrySource {
    bool surface = false;
};

// What a display file leaves out of the model, one count per kind in the
// order given (kinds of at most 60 characters; a count of 0 is passed over).
using LeftOut = std::vector<std::pair<std::string, std::int64_t>>;

// Tells LEFT_OUT, when any count is above 0, on LPU and on the terminal in
// the layout of the export writers' warnings: " *** Warning from routine
// ROUTINE ***", "   " CAPTION, then per kind three blanks, the kind in 60
// columns, " :" and the count in I10.
void tell_left_out(int lpu, std::string_view routine, std::string_view caption, const LeftOut& left_out);

// The display-section row of a beam of geometry type GT with the geometry
// values VALUES (value 1 first) into ROW (NCROPA values, cleared by the
// caller). A failing section computation of a general beam:
// "***  ERROR IN PXTOMO      **", IERR decremented, false.
bool beam_section_row(std::int64_t gt, std::span<const double> values, RealView row, std::int64_t ncropa, int lpu,
                      int& ierr);

// The display mesh of a writer: its arrays, booked for it as its own
// (class STRU, left booked when the writer ends, as the display has always
// left them), and its counts. The model is only read.
struct DisplayFrame {
    std::int64_t ncropa = 0;  // reals per element in CRODAT
    std::int64_t nmovnp = 0;  // display nodes used
    std::int64_t npoly = 0;   // polygons used
    std::int64_t npart = 0;   // parts (MPART rows)
    RealView crodat, eccvec, expcoo, eta, yzloc, vrtxpr;
    IntArray mnpcex, mpnpcx, mastel, mpart, mppoly;
};

// The display-section rows of every element into F.CRODAT (F.NCROPA per
// element) and the eccentricity vectors into F.ECCVEC. A failing section
// computation of a general beam: "***  ERROR IN PXTOMO      **" and the
// status decremented.
// PXTOMO: properties and eccentricities expanded to the display (MOVIE) rows.
void PXTOMO(const ModelReader& m, GeometrySource geo, const DisplayFrame& f, int lpu, int& ierr);

// Sums the display nodes, polygons and list entries of every element
// (F.CRODAT filled), with room for one two-node line per element.
// MOVSIZ: MOVIE sizes.
void MOVSIZ(const ModelReader& m, const DisplayFrame& f, std::int64_t& nodes, std::int64_t& polygons,
            std::int64_t& entries);

// Walks the elements and builds the display mesh in the arrays of F: one
// part per drawn element, with the extra member lines when LINES is set.
// NODE and NPOLY come back as the next free numbers, NPART as the part
// count. Each element's shape gets a copy of its mesh row (MESHPR), into
// which the defaults go: the model's rows stay as they are. The elements
// whose shape drew nothing are told by kind (tell_left_out, routine
// MOVEXP): stiffened panels, soil discs and spud cans without a diameter,
// two-node elements shorter than 0.0001, and the others per element type;
// removed elements are passed over in silence. A failing element: a line
// naming it (on LPU and the terminal), then "*** ERROR IN MOVEXP ***",
// IERR = -1.
// MOVEXP: MOVIE expansion.
void MOVEXP(const ModelReader& m, const DisplayFrame& f, bool lines, std::int64_t& node, std::int64_t& npoly,
            std::int64_t& npart, int lpu, int& ierr);

// The frame for a writer: books CRODAT and ECCVEC, fills them, sizes and
// books the display mesh, expands (with lines for display mode 2, after the
// line " IOPLin=1" on the terminal), checks the part count against NEL and
// gives the arrays and counts in F. The failing step's lines, then the
// status decremented (the writer adds its line). "*** TOO MANY PARTS  ***"
// is written after the writer's own line by the writer; TOO_MANY_PARTS
// tells it.
void build_display_mesh(const ModelReader& m, GeometrySource geo, std::int64_t view, DisplayFrame& f,
                        bool& too_many_parts, int lpu, int& ierr);

// Joins coincident display nodes of F (within TOLMRG, or the smallest
// section dimension of the geometries) and makes all polygons one part;
// F.NMOVNP and F.NPART are updated.
void merge_display_nodes(const ModelReader& m, GeometrySource geo, DisplayFrame& f, int lpu, int& ierr);

}  // namespace korvane
