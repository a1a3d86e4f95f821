// Merging of sub-structures: with MERGSTRU the control file names a set of
// sub-structures (SUB_STRU records); each is run as a sub-model in a share of
// the parent's work array, and the parent appends their model arrays, shifts
// their internal numbers, joins their pointer lists, adds up their loads and
// merges coincident nodes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "datastore/work_array.h"
#include "records/record_store.h"

namespace korvane {

// Adds to every positive MELLOC(e), e = 1..NEL, NTRACC for springs to
// ground (types 18 and 48: a node transformation) and NLCACC otherwise.
// MRG_SHIFTLOC: merge, shift local-axis references.
void MRG_SHIFTLOC(std::int64_t nel, std::int64_t nlcacc, std::int64_t ntracc, IntArray melloc,
                  ConstIntArray meltyp, int lpu, int& ierr);

// Reference materials (type 3): each of the first 6 values of the row that
// rounds to 1 or more becomes that integer plus NMAACC.
void MRG_UpdMref(std::int64_t nma, RealView tmapa, std::int64_t mxmapr, ConstIntArray matyp,
                 std::int64_t nmaacc, int lpu, int& ierr);

// Joins pointer lists appended behind each other in P(1..M+1) into one, in
// place: the seams where a list starts again at 1 and the entries that are
// not positive are passed over.
// JNPLST: join pointer lists.
void JNPLST(IntArray p, std::int64_t m);

// Reads the N SUB_STRU records into MSUBST (the numbers) and TSUBST (12
// reals per record: the matrix by columns, each column scaled to unit
// length, then the translation). IERR := -1 on failure.
void Pro_Sub_Stru(ConstRealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t n,
                  IntArray msubst, RealView tsubst, int lpu, int& ierr);

// One model's loads of one kind in a merge, on nodes or on elements.
struct MergedLoads {
    std::int64_t nitem = 0;  // the number of items (nodes or elements)
    std::int64_t nlc = 0;    // the number of load cases
    RealView loads{};        // 6 values an item and case
    ConstIntArray ids{};     // the external ids of the items, one word an item
    // The kind of each surface load (MLOTYP), one word an item and case;
    // empty for loads of another sort, or a model without kinds.
    IntArray kinds{};
};

// Adds a sub-model's loads SUB into the parent's PARENT, cases matched by
// their external numbers (MEXLOAS of the sub-model, MEXLOAP of the parent:
// a new one takes the next free case), items by their external ids. With
// the kinds of both, each item the sub-model loads takes the kind of its
// load (a pressure stays a pressure, a load vector a load vector). IERR
// := -1 on failure.
void mrg_load(const MergedLoads& parent, IntArray mexloap, const MergedLoads& sub, ConstIntArray mexloas, int lpu,
              int& ierr);
// The volume loads (3 values per case), copied (prints as mrg_load2).
void merge_volume_loads(std::int64_t nlcp, RealView volmlop, IntArray mexloap, std::int64_t nlcs,
                        ConstRealView volmlos, ConstIntArray mexloas, int lpu, int& ierr);

// Per sub-model: MODE 1 adds its counts to the parent's and gives it its
// offsets; MODE 2 prepares the parent's arrays; MODE 3 appends its arrays,
// numbers shifted, and adds its loads. IERR := -1 on failure.
// Printed as mrg200.
void merge_one_sub_model(IntArray subiw, IntArray iw, int mode, int lpu, int& ierr);

// Sub-model set-up from the parent: the file names and the transformation
// (ICFILE and STRTRA copied). Prints as Mrg_Ini1.
void take_parent_names_and_transform(IntArray iw, IntArray iwparent, int lpu, int& ierr);
// The five name lines from ICFILE, then the STRUTRAN record (the 12 values
// of STRTRA) and an empty LOADTRAN record first in the record STORE, from
// NEXT on. Prints as Mrg_Ini2.
void unpack_sub_model_names_and_transform(ConstIntArray icfile, ConstRealView strtra, std::array<std::string, 10>& names,
                                          std::int64_t& next, const RecordStoreFill& store, int lpu, int& ierr);
// The sub-model's id offsets: its own ID_ADD_* values when its control file
// gives them, else the parent's IDaddSub; IDaddGrp and ISUTRA from the parent.
// Prints as Mrg_Ini3.
void set_sub_model_id_offsets(IntArray iw, IntArray iwparent, int lpu, int& ierr);

// A run of the driver on one sub-model, in the program run of the merge:
// SUBIW its work array, NW in its words and out the space it used, PARENT
// the merge run's work array, ISUBMOD the sub-model's number. Gives the
// driver's result (0 on success).
using SubModelRun = std::function<int(IntArray subiw, std::int64_t& nw, IntArray parent, int isubmod)>;

// First reader pass of a merge run: runs every sub-model through RUN and
// sums the counts. Printed as Mrg000.
void count_sub_models(IntArray iw, ConstRealView rw, const SubModelRun& run, int lpu, int& ierr);
// Second reader pass: appends the sub-models, joins the lists, merges nodes.
// Printed as mrg100.
void append_sub_models(IntArray iw, ConstRealView rw, int lpu, int& ierr);

}  // namespace korvane
