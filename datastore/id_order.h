// The output order of items by their external ids, the check and repair of
// repeated ids, and the index sort of reals.
//
// Output order by id: positive ids first in ascending order, then negative
// ids by increasing magnitude (-1, -2, ...). The rank of a positive id d is
// 1 + the number of positive ids smaller than d; ids that are equal share
// one rank. Id 0 has no rank. All of these are built on sorting, with
// exactly the results of the item-by-item counting rules.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// IORD(rank) = item number for the N items with ids IDS. A negative id d has
// rank N - NNEG + 1 + the number of negative ids e with d < e < 0 (NNEG, the
// number of negative ids, comes from the caller). Every slot that no item
// reaches is 0; items with equal ids share one rank and the later item takes
// the slot. A rank outside 1..N (NNEG wrong) or an IORD shorter than N: the
// error lines and IERR = -1, with IORD unchanged.
// IDORDR: id order.
void IDORDR(std::int64_t n, std::int64_t nneg, ConstIntArray ids, IntArray iord, int lpu,
            int& ierr);

// The first item whose rank is K, where a negative id's rank is P + 1 + the
// number of negative ids between it and 0, P being the number of positive
// ids; 0 if K > N or no item has that rank. Linear in N; callers that walk
// K = 1..N use IdRankIndex instead.
// IDXRNK: index of rank.
std::int64_t IDXRNK(ConstIntArray ids, std::int64_t n, std::int64_t k);

// IDXRNK for every K of one list, built once in n log n.
class IdRankIndex {
public:
    IdRankIndex(ConstIntArray ids, std::int64_t n);
    // IDXRNK(ids, n, k) for the list as it was when the index was built.
    std::int64_t item(std::int64_t k) const;

private:
    std::int64_t n_ = 0;
    // (id, item) of the positive ids ascending, then of the negative ids
    // descending; equal ids by item.
    std::vector<std::pair<Word, std::int64_t>> pos_, neg_;
};

// Repeated ids of IDS(1..N). NLEGAL = -1 repairs: every entry equal to an
// entry at an earlier position gets a new id (base + 1, base + 2, ... in the
// order of the first occurrences, then of position; base from NXTPOW of the
// largest magnitude), with a " Doubly Def. ID:" line each; new ids that
// would not fit in 32 bits fail before anything is changed (error lines,
// IERR = -1). Any other NLEGAL checks: every position whose id occurs a
// number of times other than NLEGAL is reported with six lines and IERR
// decremented. IERR = 0 first; N < 1 does nothing more.
// NUMOCC: number of occurrences.
void NUMOCC(IntArray ids, std::int64_t n, std::int64_t nlegal, int lpu, int& ierr);

// Index sort of A(1..N): IDX(1..M) = the indices of the smallest values
// first (MODE -1, only values below 1e35) or of the largest first (MODE 1,
// only values above -1e35), the lower index first on ties; entries left
// over are 0. Another MODE leaves IDX zero.
// RSORTX: real sort, index.
void RSORTX(ConstRealView a, IntArray idx, std::int64_t n, std::int64_t m, int mode);

}  // namespace korvane
