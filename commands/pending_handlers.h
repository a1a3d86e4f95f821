// The command steps whose handlers this version does not have yet, in one
// table. A step with a gate fails the run when its gate holds, naming the
// gate; a step that runs in every run fails only when the record store holds
// a record that its handler would read, naming that identifier. A handler
// that is built removes its rows.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane {

struct PendingHandler {
    int step;                   // the command step that calls it
    std::string_view handler;   // the routine that is not there yet
    std::string_view gate;      // the gate as the user sees it; empty for a step run always
    std::array<std::string_view, 8> identifiers;  // step run always: the records it reads
};

// The table, in step order.
std::span<const PendingHandler> pending_handlers();

// The row of HANDLER in step STEP; nullptr when the handler is built.
const PendingHandler* pending_handler(int step, std::string_view handler);

// A step whose gate holds: when one of its handlers is pending, writes
// "   <gate>: <handler> is not available in this version of Korvane" after
// an empty line to LPU and the terminal, decrements IERR and returns true.
bool pending_gate_fails(int step, int lpu, int& ierr);

// A step run always: when one of its handlers is pending and the record
// store (counts MNUMB) holds a record of an identifier that handler reads,
// writes the same lines with that identifier, decrements IERR and returns
// true.
bool pending_records_fail(int step, ConstIntArray mnumb, int lpu, int& ierr);

}  // namespace korvane
