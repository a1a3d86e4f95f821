// The first look of the ABAQUS reader at its file, before any pass: the
// keyword lines whose data it cannot take are refused here, so that no pass
// converts a model that would come out incomplete or wrong.
//
// Refused: *INCLUDE; INPUT= on a keyword whose data the reader reads;
// *NGEN, *NFILL, *NCOPY, *ELGEN, *ELCOPY; *NODE with SYSTEM= other than R;
// *SHELL SECTION with COMPOSITE; a second *PART or *INSTANCE; an *INSTANCE
// followed by a translation or rotation line; *NODE or *ELEMENT inside
// *ASSEMBLY but outside its *INSTANCE. One part with one unpositioned
// instance is a flat model: the instance's name is kept (FileFacts), so
// that names written "<instance>.<set>" refer to its sets.
//
// Refused as well, naming the data line: a data line that belongs to no
// keyword, being before the first keyword line, under a keyword line whose
// name is no keyword of the format (a misspelt *CLAOD, *FOOBAR, a lone "*":
// abaqus_keywords.h) or under one that takes no data lines (*END PART,
// *END STEP, ...). The lines of the part, instance and assembly are marked
// as read (abaqus_support.h).
#pragma once

namespace korvane {
class AbaqusScan;  // abaqus_scan.h
namespace aba {
struct FileFacts;  // abaqus_support.h
}  // namespace aba


// Reads the whole file on LRU once (restarting the reader first) and
// refuses the first keyword line that the reader does not take ("   Not
// read: " with the line and its number, and why, on LPU and LTO; IERR
// decremented). Nothing is done when LRU < 1.
void check_abaqus_input(AbaqusScan& scan, aba::FileFacts& facts, int lru, int lto, int lpu, int& ierr);

}  // namespace korvane
