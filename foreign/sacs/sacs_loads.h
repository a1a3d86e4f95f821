// The load pass of the SACS reader: LOADCN cases with their LOADLB titles,
// JOIN loads into CONLOA, CONC and UNIF member loads into DISLOA (spread over
// the elements of the member), DEAD cards into VOLMLO. Load values are
// scaled by 1000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/work_array.h"
#include "foreign/sacs/sacs_load_spread.h"

namespace korvane {

class SacsInput;
namespace sacs {
struct ReaderData;
class CaseCardList;
}  // namespace sacs

// The pass; LFLAG -1 decodes loads, 0 books the load arrays empty.
void SAC_LOAD(sacs::ReaderData& d, IntArray iwx, ConstRealView rwx, int lflag, SacsInput& in, int lto, int lpu,
              int& ierr);

// The LCOMB cards among CARDS (the file's lines from its first) listed on
// LPU as CombLoad records: per combination an empty line, its cards as
// comment lines ("'" and the card), " CombLoad" with its number (8 columns)
// and one line per pair: 5 blanks, the load-case number (12 columns) and the
// factor (12 columns, 3 decimals, 6 when 3 do not hold it). The cases are
// the ILC cases decoded, CASE_NAMES[c] (columns 7-10 of its LOADCN card)
// numbered MEXLOA[c]. A combination named by digits has that number, the
// others the numbers after the largest. Their count goes to LTO and LPU.
// The word LCOMB alone on its card heads them. False on a card that cannot
// be read (its lines on LPU, IERR decremented):
// a pair without a case or factor, a name of no case or earlier
// combination, a number taken.
bool sacs_load_combinations(const sacs::CaseCardList& cards, const std::vector<std::string>& case_names,
                            ConstIntArray mexloa, std::int64_t ilc, SacsInput& in, int lto, int lpu, int& ierr);

}  // namespace korvane
