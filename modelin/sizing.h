// Sizing of the model: before any model array exists, the records of the
// record store (control file, structure file, additional file) are counted
// and every count the booking needs is put into MSTRU. The counts are upper
// bounds; the readers put the true counts back when they have filled the
// arrays.
//
// SESKEY is the entry point: it sizes a SESAM interface file (SesamKey) or a
// Pelix structure file (QORKEY), then counts the control records that add to
// the model in either case. PILSIZ (piles and soil), PDISIZ (prescribed
// motions) and ZONSIZ (zone refinement) serve both formats.
//
// Every count is kept in 64 bits; a count that does not fit its 32-bit
// parameter fails the sizing with the routine line and the value.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "datastore/work_array.h"
#include "modelin/sizing_support.h"

namespace korvane {

// The whole sizing pass over the record store RECS with its index arrays.
// SESKEY: SESAM keywords: the sizing pass.
void SESKEY(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray mfirst,
            ConstIntArray mlast, int lpu, int& ierr, const RecordLines* lines = nullptr);

// Sizing of a SESAM interface file, walking the store from ISTART. Element
// types 10, 60, 3 and 59 of GELMNT1 records are rewritten in the store to
// 15, 24, 25 and 25.
// PILES carries the pile sizing's running values from one PILSIZ to the
// next.
void SesamKey(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray mfirst,
              ConstIntArray mlast, std::int64_t istart, sizing::PileRunning& piles, int lpu,
              int& ierr, const RecordLines* lines = nullptr);

// One superelement (type 70) element record: NODES views its first node
// value, N is the record's value count. Adds the node count to NWORDS and
// one to COUNT of each node (COUNT(i-1) is node i; nodes beyond it are not
// counted); NMAT gathers 36·k² (not used). IERR := -1 on failure.
// Counts the nodes of a superelement's element record (prints as GEKEY1).
void count_superelement_element_nodes(ConstRealView nodes, std::int64_t n, std::span<std::int32_t> count,
                                      std::int64_t& nwords, std::int64_t& nmat, int lpu, int& ierr);

// Member-imperfection entries of the MEMBER records from ISTART: n - 3 for
// every record whose value 1 is 1 and value 3 is 5. IERR := -1 on failure.
// SESMEM: SESAM members: imperfection entries.
std::int64_t SESMEM(RealView recs, std::int64_t istart, int lpu, int& ierr);

// Sizing of piles and soil from ISTART: puts the pile counts and row widths
// and raises NWMNPC, MXELNP, NELLOA, NNPLOA and MXMAPR. RUNNING holds the
// values a record that sets neither takes from the one before it, carried
// from the call before in the same sizing pass.
// PILSIZ: pile sizing.
// A refused record is named with its line when LINES knows it.
void PILSIZ(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray mfirst,
            ConstIntArray mlast, std::int64_t istart, sizing::PileRunning& running, int lpu,
            int& ierr, const RecordLines* lines = nullptr);

// Sizing of the prescribed motions from ISTART; LIST is the caller's list of
// distinct load-case numbers (its capacity is MAXLIST). Puts NLDCS (the
// numbers added to LIST), MXLDCX, NWPRDI, NWMPPD, NTHINT and NPDOF.
// PDISIZ: prescribed displacement sizing.
// A refused record is named with its line when LINES knows it.
void PDISIZ(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray mfirst,
            ConstIntArray mlast, std::int64_t istart, sizing::LoadCaseList& list, int lpu,
            int& ierr, const RecordLines* lines = nullptr);

// Sizing of the zone refinement (REFINE records) for NBEAMS beams.
// ZONSIZ: zone sizing.
void ZONSIZ(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nbeams,
            std::int64_t& nelzon, std::int64_t& nnpzon, std::int64_t& ngezon, int lpu, int& ierr);

// The four lines of a value error: routine NAME (its first six characters),
// the text MSG and the value.
// ERRVAL: error value lines.
void ERRVAL(std::string_view name, std::string_view msg, std::int64_t ival, int lpu);

}  // namespace korvane
