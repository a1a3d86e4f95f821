#include "commands/shrink_steps.h"


#include "commands/model_limit.h"
#include "commands/property_shrink.h"
#include "commands/shrink_extract.h"

namespace korvane {

// Step 10: the LIMITMOD records, then the property compaction of SHRIPROP.
void model_limited(StepContext& c, int& st) { LIMSTR(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

// Step 13: the duplicate rows of the property tables are merged only for a
// SHRIPROP record that asks for it (ISHRPR 2 to 5 or 10).
void duplicate_properties(StepContext& c, int& st) {
    run_property_shrink(c.iw, c.rw, c.recs, c.mfirst, c.mlast, c.lpu, st);
}

// Step 45, SHRINK or EXTRACT: tubular beams of given sizes removed and the
// beams on either side joined, or the elements of a region kept.
void shrunk_or_extracted(StepContext& c, int& st) { PROSHR(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

}  // namespace korvane
