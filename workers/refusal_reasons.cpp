/*
 * Routes a reason to the caller's string or, without one, to a positive LPU; otherwise it is
 * dropped.
 */
#include "workers/refusal_reasons.h"

#include "datastore/units.h"

namespace korvane {

void give_reason(std::string* why, std::string_view reason, int lpu) {
    if (why != nullptr) {
        *why = reason;
        return;
    }
    if (lpu > 0) unit_write_line(lpu, "   " + std::string(reason));
}

}  // namespace korvane
