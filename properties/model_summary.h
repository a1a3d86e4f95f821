// A summary of the model in the work array, for checking that a file
// written from it holds the same structure: the nodes and the elements of
// each type, each load case's totals and their first moments, the masses
// with their first moments, the total length of the two-node members, the
// members' bending inertia in global axes and the member ends that hang.
// Two models that read into the same summary hold the same amount of
// structure, mass and load, distributed alike; a writer or a reader that
// loses, moves, turns or disconnects some of it changes the summary.
//
// The run writes the summary of its model right after the reading and right
// before the writer when asked to (KORVANE_MODEL_SUMMARY in the environment
// names the file; the fuzz targets name one of their own): the tests and the
// fuzz targets compare it with the summary of the written file read back.
// Nothing of the model changes.
//
// The text: one quantity a line, a name and its values, numbers written so
// that they read back to the same double:
//   stage read|written           which summary follows
//   nodes N                      nodes not removed
//   elements KIND N              elements per kind (beams and two-node springs,
//                                shells and membranes, springs to ground, or
//                                the type code), removed ones left out
//   case ID NAME SUM ABS ...     per load case (external number): node forces
//                                and moments (fx fy fz mx my mz) and the
//                                moments of the node forces about the origin
//                                (fmx fmy fmz); line-load resultants (lx ly
//                                lz) and their moments about the origin (lmx
//                                lmy lmz), the load linear between the
//                                member's eccentric ends; the surface loads'
//                                resultants (sx sy sz: a pressure along the
//                                shell's normal by its corner values, a load
//                                vector as given, over the corners' area) and
//                                their moments (smx smy smz); gravity (gx gy
//                                gz); each with the sum of its terms'
//                                magnitudes
//   mass SUM ABS                 beams and shells by density and section
//                                (a six- or eight-node shell on its corners),
//                                node masses (x), added masses of members (x)
//   total NAME SUM ABS           further totals, each a single word:
//     mass-elements, mass-nodes, mass-added: the three parts of the mass;
//     mass-elements-x .. -z (likewise -nodes, -added): their first moments
//       about the origin (mass times position: each node's share at the node)
//     inertia-xx, -yy, -zz, -xy, -xz, -yz: the sum over the beams of
//       Iy ey ey' + Iz ez ez' (ey, ez the beam's local axes, Iy and Iz the
//       section's moments of inertia about them), so that a section turned
//       about its member is seen
//     ends-hanging: element ends on a node that no other element end uses
//       and that has no support (every boundary code 0) nor a prescribed
//       motion (as read, the motion's record not yet decoded into code 2)
//     sections-failing: the beams and shells whose section or mass does not
//       compute (the section routine or the mass kernel fails, or the mass
//       is no number or below 0); written only when there are any
//   length SUM ABS               two-node members between their eccentric ends
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

struct ModelSummary {
    // One total with the sum of the magnitudes of its terms (the scale a
    // rounding of each term is measured against).
    struct Total {
        double sum = 0.0;
        double abs = 0.0;
        void add(double v) { add(v, v); }
        // V measured against SCALE (a moment against the size of its force
        // times the distance from the origin, so that a term whose lever
        // arm is a rounding of 0 is measured against the whole of it).
        void add(double v, double scale) {
            sum += v;
            abs += scale < 0 ? -scale : scale;
        }
    };
    static constexpr std::array<std::string_view, 24> kLoadNames = {
        "fx",  "fy",  "fz", "mx", "my", "mz",  "fmx", "fmy", "fmz", "lx", "ly", "lz",
        "lmx", "lmy", "lmz", "sx", "sy", "sz", "smx", "smy", "smz", "gx", "gy", "gz"};
    struct Case {
        std::int64_t id = 0;
        std::array<Total, kLoadNames.size()> loads{};
    };
    std::int64_t nodes = 0;
    std::map<std::string, std::int64_t> elements;  // per kind: "two-node", "shell", "ground-spring", "type-<code>"
    std::vector<Case> cases;                        // in the model's order
    Total mass;
    Total length;
    std::map<std::string, Total> totals;  // the further totals, by name
};

// Where the summary is taken: right after the reading, when a load case's
// rows in the load arrays are NNPLOA and NELLOA (with room for the nodes
// and elements that refinement and piles add), or right before a writer,
// when they are NNP and NEL, as every command and writer lays them.
enum class SummaryStage { Read, Written };

// The summary of the model M at STAGE, read only; failures of the look-ups
// on M's print unit and in its status, as the model-access layer reports
// them.
ModelSummary summarize_model(const ModelReader& m, SummaryStage stage);

// The text of SUMMARY under the heading "stage STAGE".
std::string summary_text(const ModelSummary& summary, std::string_view stage);

}  // namespace korvane
