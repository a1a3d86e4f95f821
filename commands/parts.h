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

namespace korvane {

// Decodes the PARTDATA and PARTELEM records and names the parts. MSCRA is
// a work list of NEL words. Input errors: "*** ERROR IN Pro_Part ***", the
// heading of the record and the detail line, IERR = -1; fewer parts than
// nUsrPart, or a failing id conversion: the routine line after the
// converter's lines.
void Pro_Part(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nel,
              ConstIntArray melex, std::int64_t nusrpart, std::int64_t nge, ConstIntArray mexgeo,
              ConstIntArray melgeo, std::int64_t nma, ConstIntArray mexmat, ConstIntArray melmat,
              IntArray melpart, IntArray icpartid, IntArray mpartinf, ConstIntArray icfile,
              int lrufem, IntArray mscra, int lpu, int& ierr);

// The names of the parts: every NAME record of the input files whose kind
// word begins with PART names the part whose id (PARTIDS, in part order) is
// its third item; its words, 16 characters each, joined and cut to 40
// characters, replace the part's name in ICPARTID.
void Pro_Name_Part(std::int64_t nusrpart, IntArray icpartid, std::span<const Word> partids,
                   ConstIntArray icfile, int lrufem, int lpu, int& ierr);

}  // namespace korvane
