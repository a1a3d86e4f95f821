// Ids the SESAM interface file cannot hold. Every value of a card is an
// E16.8 real, so an id of more than eight significant digits (a nine-digit
// node id made from a SACS joint name) would be rounded in the file: the
// card writer refuses it. What the user can do about it is told here, by
// the kinds of id the model holds too wide: with SACS input the answer that
// numbers every id 1, 2, 3, ..., and for any input the commands that
// number the ids of one kind so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

class ModelReader;

// The ids of one kind of the model, the command that numbers them anew
// (empty: none) and the name the message gives them.
struct WrittenIds {
    std::string_view what;
    std::string_view command;
    ConstIntArray ids;
    std::int64_t count = 0;
};

// The lines that say which ids of KINDS have more than eight significant
// digits (the first of each kind) and how to write the model all the same;
// none when every id fits. SACS tells whether the model was read from SACS
// input (the reader's question then renumbers every id).
std::vector<std::string> wide_id_lines(const std::vector<WrittenIds>& kinds, bool sacs);

// The lines of wide_id_lines for the model M (its nodes, elements,
// materials, geometries, eccentricities, local axes, node transformations
// and load cases), on M's print file and the terminal. True when there were
// any. A model whose look-ups have failed gives none.
bool tell_wide_ids(const ModelReader& m);

}  // namespace korvane
