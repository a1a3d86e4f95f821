// Small routines on integer lists and pointer lists: searching, numbering,
// counting and locating members, points in a box, digit expansion of member
// codes, and the expansion of group ids into element numbers.
//
// A pointer list is a pointer array IPTR of n + 1 entries (IPTR(1) = 1) and
// a member array LIST; the members of item i are LIST(IPTR(i)) ..
// LIST(IPTR(i+1) - 1). Positions are 1-based and computed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// The place (from 0) of the first entry of V that repeats an earlier one,
// -1 when all differ: a shell's corner nodes, which must be distinct.
template <class T>
std::ptrdiff_t first_repeated(std::span<const T> v) {
    for (std::size_t k = 1; k < v.size(); ++k)
        for (std::size_t i = 0; i < k; ++i)
            if (v[k] == v[i]) return static_cast<std::ptrdiff_t>(k);
    return -1;
}

// Position of the first entry of LIST(1..N) equal to IVAL; 0 if none or N <= 0.
// LOCINT: locate integer.
std::int64_t LOCINT(Word ival, ConstIntArray list, std::int64_t n);

// LOCINT for many look-ups in one list: built once (n log n), each look-up
// then costs log n (or 1 for ids in a compact range) and gives exactly what
// LOCINT gives for the list as it was when the index was built.
class IdPositionIndex {
public:
    IdPositionIndex(ConstIntArray list, std::int64_t n);
    // The position of the first entry equal to ival; 0 if none.
    std::int64_t find(Word ival) const;

private:
    // Dense form: first_[id - lo_] for ids lo_ .. lo_ + size - 1 (lists
    // of at most INT32_MAX entries; longer ones take the sparse form).
    std::int64_t lo_ = 0;
    std::vector<std::int32_t> first_;
    // Sparse form: (id, first position), sorted by id.
    std::vector<std::pair<Word, std::int64_t>> sorted_;
    bool dense_ = false;
};

// IA(i) = i, i = 1..N.
// SETSEQ: set sequence.
void SETSEQ(IntArray ia, std::int64_t n);
// Every entry IOLD of LIST(1..N) becomes INEW.
// REPVAL: replace value.
void REPVAL(IntArray list, std::int64_t n, Word iold, Word inew);
// Index of the last non-zero entry of IA(1..N); 0 if none or N <= 0.
// LASTNZ: last non-zero.
std::int64_t LASTNZ(ConstIntArray ia, std::int64_t n);
// -1 when the first character of CH is neither a digit nor a blank, else 0.
// ISDIGB: is digit or blank.
int ISDIGB(std::string_view ch);
// A(I, J, K) = VAL for a real array dimensioned (N1, N2, ·).
// PUTR3D: put real, 3-D array.
void PUTR3D(RealView a, std::int64_t n1, std::int64_t n2, std::int64_t i, std::int64_t j,
            std::int64_t k, double val);

// IPTR(I+1) - IPTR(I), the member count of item I.
// NINLST: number in list.
std::int64_t NINLST(std::int64_t i, ConstIntArray iptr);
// Position (1-based within the item) of IVAL among the members of item I; 0
// if I <= 0, IVAL <= 0, the item is empty or IVAL is absent.
// IPOSRW: position in row.
std::int64_t IPOSRW(std::int64_t i, Word ival, ConstIntArray list, ConstIntArray iptr);
// For an item with exactly two members, the member that is not IVAL (the
// second when IVAL is the first, else the first); 0 if I < 1, IVAL <= 0 or
// the item has not two members.
// OTHEND: other end.
Word OTHEND(std::int64_t i, Word ival, ConstIntArray list, ConstIntArray iptr);
// The first item i of 1..N that has members and whose IOWN(IPTR(i)) equals
// ID; 0 if none or ID <= 0.
// GRPFIN: group find.
std::int64_t GRPFIN(Word id, ConstIntArray iptr, ConstIntArray iown, std::int64_t n);
// How many of the N points PTS(3, N) lie in the box BOX (a kind of 1 or -1,
// then two opposite corners; faces count as inside); 0 for another kind.
// NINBOX: number in box.
std::int64_t NINBOX(ConstRealView box, ConstRealView pts, std::int64_t n);
// Splits each member code of item I into NDIG decimal digits IDIG(1..NDIG, k)
// (most significant first) and counts the zero and non-zero digits. NZERO =
// 0 and NNZ = n·NDIG, and nothing more, when the item has more than MAXN
// members.
// EXPLST: expand list.
void EXPLST(std::int64_t i, ConstIntArray list, ConstIntArray iptr, std::int64_t maxn, int ndig,
            IntArray idig, std::int64_t& nzero, std::int64_t& nnz);

// The element groups as the id lists read them: NGRP groups, the id of
// group GORD(k) in GIDS, the members of group k (element numbers) in
// MEMB(IPTR(k) .. IPTR(k+1)-1).
struct GroupMembers {
    ConstIntArray gids{};  // group ids
    ConstIntArray gord{};  // the group whose id each k reads
    ConstIntArray iptr{};  // pointers of the member lists (NGRP + 1)
    ConstIntArray memb{};  // the members
    std::int64_t ngrp = 0; // the groups
};

// LIST(1..NOUT) = the element numbers of the groups G whose ids are the
// values V(1..NV) (rounded; NV = 0 takes every member of all NGRP groups),
// each element once, in the order met. The group of an id g is the last k
// of 1..NGRP with GIDS(GORD(k)) = g. An id below 1 or of no group, or more
// elements than MAXOUT (or LIST) holds: the error lines, IERR decremented.
// IDENT is the identifier of the record being read.
void Pro_Grup2ElmNo(ConstRealView v, std::int64_t nv, std::string_view ident, const GroupMembers& g,
                    std::int64_t maxout, std::int64_t& nout, IntArray list, int lpu, int& ierr);

// Adds OFFSET to every positive entry of LIST(1..N) and subtracts it from
// every negative entry; 0 stays 0. A result that changes an id's sign, is
// 0 or lies beyond ids::kLargestId, or N beyond the list, is an error: the
// list is left unchanged, the lines naming the offset, the id and the range
// go to LPU and the terminal, and IERR is decremented.
// MRG_SHIFTID: merge, shift ids.
void MRG_SHIFTID(IntArray list, std::int64_t n, std::int64_t offset, int lpu, int& ierr);

}  // namespace korvane
