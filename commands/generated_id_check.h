// The ids of generated model data checked before its file is written: a
// file that the user includes in a later run together with the model must
// define each of its ids once, and none equal to an id of the model of the
// same kind (nodes, elements, materials, geometries, local axes).
#pragma once

#include <string_view>

#include "datastore/model_access.h"
#include "workers/generated_records.h"

namespace korvane {

// True when every id of DATA lies in 1..2^31-1, is defined once among the
// ids of its kind in DATA and is no id of the model of its kind (MNPEX,
// MELEX, MEXMAT, MEXGEO, MEXLOC up to NNP, NEL, NMA, NGE, NLC of MSTRU).
// Otherwise the first id in the order of definition that is not is named:
// the routine line of ROUTINE, the heading of the record IDENT and one of
//   "   Generated Node ID out of range        : " (Elem, Mat , Geo , Vec )
//   "   Generated Node ID defined twice       : "
//   "   Generated Node ID used by the model   : "
// with the id; IERR = -1.
bool generated_ids_fit(const GeneratedData& data, const Model& m, std::string_view routine, std::string_view ident,
                       int lpu, int& ierr);

}  // namespace korvane
