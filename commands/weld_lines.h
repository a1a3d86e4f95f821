// The weld lines of a shell model (step 51, WELDLINE): the records decoded
// into the weld-line table, then the shells along each line (weld elements)
// and the shells meeting them at the seam (hot elements) marked in MELWELD
// and turned so that the weld nodes come first.
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

void weld_lines_step(StepContext& c, int& st);

// The weld-line table: NWELDLIN rows of MXWLDLIN words in MWELDLIN.
struct WeldLineTable {
    std::int64_t nweldlin = 0, mxwldlin = 0;
    IntArray mweldlin{};
};

// The WELDLINE records in file order: row w of MWELDLIN (MXWLDLIN words)
// := the internal numbers of the two end nodes (NNP nodes, ids MNPEX of
// NODE_VIEW), then 0. A bad record: the
// routine line, the star head of WELDLINE (the quoted head for a list type
// other than 1) and the detail line; IERR = -1.
void Pro_WeldLine(const RecordStoreView& rs, const WeldLineTable& t, const NodeArrays& node_view, int lpu, int& ierr);

// MELWELD := w for the shells (types 24, 25) on weld line w (the first line
// of a shell on several, with a warning on the terminal), -e for the other
// shells that hold both weld nodes of quadrilateral weld element e; every
// marked shell is turned so that the weld nodes are its first two, its
// eccentricities and end codes moving with their nodes. A worker failing:
// "*** ERROR IN MOD_4010 ***" through the message output, IERR = -1.
void mark_weld_shells(IntArray iw, ConstRealView rw, int lpu, int& ierr);

}  // namespace korvane
