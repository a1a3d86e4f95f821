// Recognition of the input format from the content of the structure file:
// one test per format, each on the open file of a unit, each leaving the
// file rewound for the next. The native formats are tested first (SESAM
// interface file, then Pelix structure file); the foreign ones (ABAQUS,
// SACS, STAAD) by the card tests of their readers.
#pragma once

namespace korvane {

// SESAM interface file: a line whose first item is GNODE or GELMNT1.
bool SNFSES(int lun);
// Pelix structure file: a line whose first item is NODE and one whose first
// item is BEAM, QUADSHEL, TRISHELL, SPRNG2GR or MEMBRANE.
bool SNFQOR(int lun);
// ABAQUS input: a line that begins with "*ELSET", "*BEAM SECTION" or
// "*SHELL SECTION" (LTO receives the counter's messages).
bool SNFABA(int lun, int lto);
// SACS input: an 80-column card (not a "*" line) that begins with "SECT",
// "GRUP" or "LOADCN".
bool SNFSAC(int lun);
// STAAD input: the command "JOINT COORDINATES" or "MEMBER INCIDENCES".
bool SNFSTD(int lun);

}  // namespace korvane
