// The prescribed motions of the model in the work array (a header of its
// own: it brings the model access, which the record writers' headers do not).
#pragma once

#include <cstdint>

#include "datastore/model_access.h"
#include "modelout/prescribed_values.h"

namespace korvane {

// Reads MOTIONS from MPMPPD, MPPRDI and PREDIS of the model M (a model
// without them has none). False after a failed look-up (the manager's
// lines) or on arrays that do not hold together (PrescribedMotions::read).
bool read_motions(const ModelReader& m, std::int64_t nldcs, std::int64_t nnp, PrescribedMotions& motions);

}  // namespace korvane
