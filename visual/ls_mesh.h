// The LS mesh of a tube: rings graded towards a central patch of the member
// and nodes graded towards an angular sector, for members whose display row
// asks for it (CRO(17), the sector angle, above 1.1 degrees).
//
// The node angles of each call are traced to "<result prefix>_lsmesh.txt"
// (opened on the first trace of the run by the writer's file name).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "visual/display_shapes.h"

namespace korvane {

// Graded division of the length L from X0 into NL intervals: the first
// FSH L / NL, the next NS - 2 growing by a common ratio, the rest equal to
// the last of those. X receives X(0..NL). STATUS -1 on failure (with its
// lines on LPU, ending " *** error return from lenpla "); refused at once
// when STATUS is negative on entry.
void lenpla(std::span<double> x, double x0, double length, std::int64_t nl, std::int64_t ns, double fsh, int lpu,
            int& status);

// Ring positions (relative, along the member), ring flags, node angles
// (radians, rotation included) and node flags of the LS mesh. NR and N may
// change (N to NC plus an even count, NR to an even count). STATUS -1 on
// failure.
struct LsLayout {
    std::vector<double> positions, angles;
    std::vector<int> ring_flags, node_flags;
};
// Lays out the rings and nodes of the LS mesh (prints as LSMesh_A1).
void ls_mesh_layout(std::int64_t& nr, std::int64_t& n, std::int64_t nc, double w, double phi, double psi,
                    LsLayout& layout, int lpu, int& status);

// The LS mesh of the member of CALL: NR rings of N nodes asked for. Prints
// as LSMesh1.
void ls_tube_mesh(DisplayMesh& dm, const ShapeCall& call, std::int64_t nr, std::int64_t n, int& ierr);

// The file of the LS trace of this run, and its close at the writer's end.
void set_ls_trace_file(std::string path);
void close_ls_trace();

}  // namespace korvane
