// External ids to internal numbers: the conversion of an id list in place
// through an external-id array (EXTINT), and the expansion of the id lists
// of records (element, material, geometry or group ids) into lists of
// internal element numbers.
//
// An external-id array holds for n items the external id of item i in word
// i; a search takes the first word equal to the id. Record values are
// 8-byte reals, rounded to the nearest integer.
#pragma once

#include <cstdint>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane {

// LIST(1..N): every entry above 0 is searched among EXTID(1..NEXT) and
// replaced by its position; entries of 0 or less stay. An id not found: the
// two error lines, IPOS := its position in LIST, WORK := the id, IERR
// decremented; the entries after it stay external ids.
// EXTINT: external to internal numbers.
void EXTINT(std::int64_t n, std::int64_t next, IntArray list, ConstIntArray extid, Word& work,
            std::int64_t& ipos, int lpu, int& ierr);

// LIST(1..NOUT) := the internal numbers of the elements whose ids are
// VALS(1..NIDS), in the order given, repetitions kept; NIDS = 0 gives every
// element 1..NEL. An id below 1 or of no element: the error lines and
// IERR := -1. NAME is the record identifier for the error lines. LIST must
// have room for what is appended: a list that is full is a failure too.
void Pro_Elm2ElmNo(ConstRealView vals, std::int64_t nids, std::string_view name, ConstIntArray melex,
                   std::int64_t nel, std::int64_t& nout, IntArray list, int lpu, int& ierr);

// A property that every element refers to: N items (NMA materials or NGE
// geometries) with external ids IDS (MEXMAT, MEXGEO), and the internal
// item of each of NEL elements in OF_ELEMENT (MELMAT, MELGEO).
struct ElementProperty {
    ConstIntArray ids{};         // external id of each item
    ConstIntArray of_element{};  // the item of each element (internal number)
    std::int64_t n = 0;          // the items
    std::int64_t nel = 0;        // the elements
};

// For each material id of VALS(1..NIDS) in order, every element of that
// material (P: MEXMAT, MELMAT, NMA, NEL) in ascending order (an id given
// twice appends its elements twice); NIDS = 0 gives every element. Errors
// as Pro_Elm2ElmNo.
void Pro_Mat2ElmNo(ConstRealView vals, std::int64_t nids, std::string_view name, const ElementProperty& p,
                   std::int64_t& nout, IntArray list, int lpu, int& ierr);

// The same for geometry ids (P: MEXGEO, MELGEO, NGE, NEL).
void Pro_Geo2ElmNo(ConstRealView vals, std::int64_t nids, std::string_view name, const ElementProperty& p,
                   std::int64_t& nout, IntArray list, int lpu, int& ierr);

// What an id list can name, with the counts: NEL elements (MELEX), NMA
// materials (MEXMAT, and MELMAT per element), NGE geometries (MEXGEO, and
// MELGEO per element) and NGRP groups: MPMEGR (pointers of the group
// members), MEGR (the members), MPMGRP (pointers of the group definitions)
// and MMGRUP (the definitions, whose word MMGRUP(MPMGRP(k)) is the id of
// group k).
// The groups as the id lists see them: NELGRP groups, members (internal
// element numbers) in MPMEGR/MEGR, defining values in MPMGRP/MMGRUP (the
// first is the group id).
struct GroupLists {
    std::int64_t nelgrp = 0;
    ConstIntArray mpmegr, megr, mpmgrp, mmgrup;
};

struct IdListTables {
    std::int64_t nel = 0, nge = 0, nma = 0;
    ConstIntArray melex, mexmat, melmat, mexgeo, melgeo;
    GroupLists groups;
};

class Model;
class ModelReader;
// The groups of the model M (NELGRP at least 0; the arrays when there are
// groups).
GroupLists group_lists(const ModelReader& m);
// The tables of the model M for NEL elements: the counts NGE, NMA and
// NELGRP (at least 0), the id arrays, and the group arrays when there are
// groups (with none, no list names a group). Take them right before their
// use: a failed look-up steps M's status as every look-up of a Model does.
IdListTables id_list_tables(const Model& m, std::int64_t nel);

// An id list held in the record store: NIDS values from position IPOS of
// RECS.
struct StoredIds {
    RealView recs{};        // the record store's values
    std::int64_t ipos = 0;  // position of the first id
    std::int64_t nids = 0;  // the ids
};

// The ids IDS (RECS(IPOS .. IPOS+NIDS-1)) of kind ITYPE into element
// numbers: 1 element ids, 2 material ids, 3 geometry ids, 4 every element
// (the ids are not looked at), 5 group ids, looked up in the tables T.
// Another kind, or a failure of the routine of the kind: the error lines
// and IERR := -1.
// Pro_IDs2Elm: process ids to element numbers.
void Pro_IDs2Elm(const StoredIds& ids, int itype, std::string_view name, const IdListTables& t,
                 IntArray list, std::int64_t& nout, int lpu, int& ierr);

}  // namespace korvane
