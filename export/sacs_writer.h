// The SACS input writer (output format 13): the model as "SACS.inp": a
// comment heading, the option card, the section table, the member groups,
// the beam members with their offsets, the joints with their fixities, and
// per load case its gravity (DEAD) and its joint and member loads.
//
// The units of the file are those of the model (IUNIT, properties/
// model_units.h), declared on the option card: a model in feet and
// pounds-force (SACS English input) is written with "OPTION EN" (sections
// and offsets in inches, E and G in 1000 ksi, the yield stress in ksi, the
// density as a weight in lb/ft3, loads in kips); any other with "OPTION MN"
// (sections and offsets in centimetres, E and G in 1000 kN/cm2, the yield
// stress in kN/cm2, the density in t/m3, loads in kN), or "OPTION ME" for a
// model of SACS "ME" input, whose stresses and densities stay as that
// input gives them. A model whose numbers are not in newtons and metres
// (kN and m, MN and m) cannot be written so: its E, G, yield stress or
// density would come out of the card as another number.
//
// Numbers of the SACS cards are written with the decimals their columns
// allow: the fewest that hold the value exactly, else the most that fit;
// the GENBEAM, PLTHICK and LSECTION records keep their fixed fields (1P
// E15.5, F10.3, F9.2 and F8.3). A material value (E, G, yield stress,
// density) that its column cannot hold to 0.1 % (a 0 for a value that is
// not 0 among them) fails the run, naming the material and the value
// (CONVUNIT converts the model first); every other value that its field
// holds only beyond 0.1 % is counted by record kind (SECT, GENBEAM,
// PLTHICK, LSECTION, MEMBER OFFSETS, LOAD) with the largest change, and a
// joint coordinate moved by more than 0.0001 of the length unit is counted.
// A material without a yield stress (elastic, or of yield 0) is written with
// Fy' 0, which a SACS reader takes for its default: such materials are
// named.
//
// Only beams become members, with their end releases in the MEMBER card's
// release fields, and the zero-length springs between two joints (SACS
// wishbones) members of no length (export/sacs_member_ends.h). Group labels
// are the deck's group names where the model holds them, else numbers; a
// load case's title goes on a LOADLB card (export/sacs_labels.h). Every
// group gets the effective-length factors 0.8 and 0.8, which the model does
// not hold: said. Joint names have four columns: joints with ids above 9999
// are renumbered first, in the writer's own copy of the ids (the model keeps
// its own), to the lowest free number from their internal index on. A
// number that its card's columns do not hold (more than 9999 joints, group
// labels over 999, section labels over seven digits, a material value over
// 999, offsets or loads too large) is refused: the run fails with the
// reason on the print file.
//
// What the file leaves out is counted by kind on the print file and the
// terminal: elements other than beams, local axes, section details the SECT
// cards do not hold (unlike flanges and walls; general beams, L-sections and
// other geometries without a SECT card), beam groups whose material has no
// elastic values, hinges the release fields cannot hold (in local axes the
// file does not give, of partial stiffness), group labels made of numbers,
// the length factors, members left on a node that only an element left out
// held (mechanisms), line loads of other elements, surface loads, gravity
// that no DEAD card gives, node masses, and the values of prescribed
// motions: a prescribed degree of freedom (boundary code 2) is written
// fixed, and a JOINT card holds no value for it. A load case of which no
// card holds a load (pressures alone, a prescribed motion alone) gets no
// LOADCN card and is named, and so is a case written without some of its
// loads. A load case without a number (0) and without loads is left out and
// counted; one with loads is refused.
#pragma once

#include <array>
#include <string>

#include "datastore/model_access.h"

namespace korvane {

// Writes "SACS.inp" on unit LUNOUT from MODEL, which it leaves as it was;
// TITLE gives the three heading lines. MELPRP (each element's group number,
// the writer's own) stays booked. On any failure " * ERROR   IN ROUTINE
// SACS   *" after two empty lines on the print unit and the model's status
// decremented.
void SACS(const ModelReader& model, const std::array<std::string, 3>& title);

}  // namespace korvane
