// Records that add attributes to elements already written: blade data,
// element transformations, beam hinges and flooded members.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelout/property_rows.h"
#include "modelout/written_losses.h"

namespace korvane {

// BLADELEM records of the beams whose geometry is a wing profile holding
// blade data (the blade generator's row layout, word 1 = 17), in storage
// order. The geometries are those of GEO (NGE rows of MXGEPR reals, MGETYP).
void kwrbladelm(std::int64_t nel, ConstIntArray melex, ConstIntArray meltyp, ConstIntArray melgeo,
                const PropertyRows& geo, int lunit, int& ierr);

// ElmTrans records of the elements with an element transformation, in
// storage order, a heading at every change between main-beam and node
// lines.
// An element the file does not hold (element_record_read of its MELTYP
// word false), or one whose main beam it does not hold, gets no record;
// such elements are counted in LOSSES, when given. An empty MELTYP holds
// every element.
// KWR_ElmTr: keyword write of the element transformations.
void KWR_ElmTr(std::int64_t nel, ConstIntArray melex, ConstIntArray meltyp,
               ConstIntArray meltrans, ConstIntArray mnpex, int lunit, int& ierr,
               WrittenLosses* losses = nullptr);

// What the reading of a structure file sees of the elements that the
// short-beam pass of its ELMTRANS step looks at (MELTYP, MELTRANS, MELLOC,
// MELMAT of NEL elements, MATYP of NMA materials, the node lists and the
// coordinates).
struct ShortBeamModel {
    std::int64_t nel = 0;
    std::int64_t nma = 0;
    ConstIntArray meltyp{}, meltrans{}, melloc{}, melmat{}, matyp{}, mpmnpc{}, mnpc{};
    ConstRealView tcoord{};
    int decimals = 5;  // of the coordinates of the NODE records (node_decimals)
};

// The record " ElmTrans   Tolerance" with the short-beam tolerance, 1P
// E15.6, under a heading of its own, when the default tolerance would not
// give back the model's element types. A file's ElmTrans records make
// every beam they give a transformation a zero-length spring when it is
// shorter than that tolerance, and a spring with no local-axis node of its
// own is written as a BEAM record: the tolerance must lie above each such
// spring and not above any beam with a transformation, each 4 units of
// the last decimal of the node records clear (a length read back lies
// within sqrt(3) units of the model's). The tolerance written is the
// shortest decimal between them (0 when no spring needs one). When no
// tolerance lies between them, none is written and the springs at or above
// the default and the beams below it are counted in LOSSES, when given.
// Elements without an ElmTrans record (as KWR_ElmTr) are not looked at.
void write_short_beam_tolerance(const ShortBeamModel& m, int lunit, int& ierr, WrittenLosses* losses = nullptr);

// BEAMHING records of the two-node elements whose end fixations are not
// both 111111, in storage order. The record takes the digits 0 (released)
// and 1 (connected) only: a 2, a connection given through a
// transformation, is written as 1, and the elements so written are counted
// in LOSSES, when given. Elements the file does not hold (by MELTYP, as
// for KWR_ElmTr) get no record and are counted in LOSSES.
// KWRFIX: keyword write of the end fixations.
void KWRFIX(std::int64_t nel, ConstIntArray melfix, ConstIntArray meltyp, ConstIntArray mpmnpc,
            ConstIntArray melex, int lunit, int& ierr, WrittenLosses* losses = nullptr);

// The flood flags of the elements (1: flooded), their ids and types (an
// empty MELTYP: every element is written).
struct FloodedElements {
    ConstIntArray melfld{};
    ConstIntArray melex{};
    ConstIntArray meltyp{};
};

// FLOODED records: the ids of the elements flagged 1 in MELFLD, ascending,
// six per line. Nothing at all when no element has a positive flag. RANKS
// and IDS are scratch of NEL words. Elements the file does not hold (by
// MELTYP, as for KWR_ElmTr) are left out and counted in LOSSES.
// KWRFLD: keyword write of the flooded elements.
void KWRFLD(std::int64_t nel, const FloodedElements& flooded, IntArray ranks, IntArray ids, int lunit,
            int& ierr, WrittenLosses* losses = nullptr);

}  // namespace korvane
