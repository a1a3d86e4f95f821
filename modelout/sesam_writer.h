// The SESAM interface-file writer (output format 8).
//
// SESAM writes two files on unit LPUS80: the model file, the result prefix
// (the text of ICRPRE) followed by "_sesam.fem", with IDENT, the model
// cards, the node transformations, node masses, element masses and one IEND
// as its last card; and the load file, the prefix followed by
// "_sesam_load.fem", with the node loads, beam line loads, surface loads,
// gravity and prescribed motions (BNDISPL) of every load case (no IDENT, no
// IEND). Both are written from their start, an existing file being
// overwritten. Nothing in the model is changed.
//
// SESWRT writes a complete model file, IDENT to IEND, on a unit that its
// caller has opened and will close; the superelement stiffener files use it
// for their small connection models.
//
// The files hold what their reader reads back (sesam_contents.h): what the
// model holds beyond that, or holds in a form the cards cannot carry, is
// left out or written in the nearest form the cards have, and counted; when
// the files are written, one warning on the print unit and the terminal
// lists every such kind with its count, and names on the print unit the
// nodes that no written element uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "datastore/work_array.h"
#include "modelout/sesam_cards.h"

namespace korvane {

class ModelReader;

// Writes the model M as a SESAM interface file and its load file. Every
// count is read from MSTRU and every array found by name. On any failure (a
// look-up, an open, a card that cannot be written) writes two empty lines
// and " * ERROR   IN ROUTINE SESAM  *" to M's print unit and decrements M's
// status; what was written stays.
void SESAM(const ModelReader& m);

// Writes IDENT, the nodes (GNODE, GCOORD), the elements (GELMNT1, GELREF1),
// the end fixations (BELFIX), the sections, the unit vectors, the
// eccentricities, the materials (MISOSEL, MGSPRNG, MISOPL), the boundary
// conditions (BNBCD) and IEND of the contents C of the model M to the open
// unit LUNIT, counting in LOSSES (when given) what the cards leave out.
// M.MEXTRA gives the node-transformation ids of the one-node elements that
// refer to one (it may be empty when there are none). Stops at the first
// card writer that fails, writes its own failure line, decrements IERR and
// writes no IEND; IERR is unchanged on success.
// SESWRT: SESAM write: the cards of the model.
void SESWRT(const SesamModel& m, const sesam::Contents& c, WrittenLosses* losses, int lunit,
            int lpu, int& ierr);
// The same for what the file holds of M, without counting.
void SESWRT(const SesamModel& m, int lunit, int lpu, int& ierr);

}  // namespace korvane
