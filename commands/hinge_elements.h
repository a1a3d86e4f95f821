// Hinges to elements (step 54, HING2ELM): the records choose beams and give
// the stiffnesses, the id offset, the spring model and per-element data;
// each hinged end of a chosen beam becomes a new node and a zero-length
// spring (hinge_to_spring); the counts, ids and per-case loads follow the grown
// model, and the element lists are rebuilt.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "commands/step_table.h"
#include "datastore/work_array.h"

namespace korvane {

void hinge_elements_step(StepContext& c, int& st);

// What the HING2ELM records give.
struct HingeRecords {
    std::vector<Word> flags;           // per element: 0, or its spring model
    std::vector<double> table_b;       // 132 per element
    std::vector<double> table_a;       // 60 per element
    std::vector<std::pair<double, double>> curve;  // (id, stiffness)
    double hingestf = 0.0, rlsstf = 0.0;
    std::int64_t idadd = 0;
};

// The records in file order (IADDEX the id offset unless a record sets
// it), the settings then on the print unit. A bad record: "*** ERROR IN
// Pro_Hin2Elm   ***", for the detailed cases the quoted head of HING2ELM
// and the detail lines; IERR = -1.
void Pro_Hin2Elm(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nel, ConstIntArray melex,
                 std::int64_t iaddex, HingeRecords& h, int lpu, int& ierr);

}  // namespace korvane
