// User parts: subdivisions of the model with display data (transparency,
// colour, fringe and smooth flags) and a name; an element belongs to at most
// one part. PARTDATA records define the parts, PARTELEM records fill them,
// NAME PART records name them.
//
//   PARTDATA id transparency red [green [blue [fringe [smooth]]]]
//   PARTELEM id type ids..   (type 1 element ids, 2 material ids,
//                             3 geometry ids, 4 every element)
//
// Part k (1 .. nUsrPart, in the order of the PARTDATA records) has the row
// 1, transparency code, red, green (215), blue (0), fringe (1), smooth (1),
// 0, 0, id in MPARTINF (defaults in brackets; the transparency t is kept as
// 255 - t for 1..254 and as 1 for 255), its name in row k of ICPARTID (40
// characters, one per word; " Part ID :" and the id by default), and
// MELPART(e) = k for its elements.
#pragma once

#include <cstdint>
#include <span>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The part tables: NUSRPART parts, the part of each element MELPART, the
// part names ICPARTID and the part rows MPARTINF.
struct PartTables {
    std::int64_t nusrpart = 0;
    IntArray melpart{}, icpartid{}, mpartinf{};
};

// Where the NAME records that name the parts are read: the input files
// ICFILE and the unit LRUFEM.
struct NameRecordFiles {
    ConstIntArray icfile{};
    int lrufem = 0;
};

// Decodes the PARTDATA and PARTELEM records into the part tables T and
// names the parts. The ids of the records are looked up in the elements
// (NEL, MELEX, MELGEO, MELMAT), geometries and materials of the views.
// MSCRA is a work list of NEL words. Input errors: "*** ERROR IN Pro_Part ***", the
// heading of the record and the detail line, IERR = -1; fewer parts than
// nUsrPart, or a failing id conversion: the routine line after the
// converter's lines.
void Pro_Part(const RecordStoreView& rs, const ConstElementArrays& element_view, const GeometryArrays& geo_view,
              const MaterialArrays& mat_view, const PartTables& t, const NameRecordFiles& names, IntArray mscra,
              int lpu, int& ierr);

// The names of the parts: every NAME record of the input files whose kind
// word begins with PART names the part whose id (PARTIDS, in part order) is
// its third item; its words, 16 characters each, joined and cut to 40
// characters, replace the part's name in ICPARTID.
void Pro_Name_Part(std::int64_t nusrpart, IntArray icpartid, std::span<const Word> partids,
                   ConstIntArray icfile, int lrufem, int lpu, int& ierr);

}  // namespace korvane
