// Label files: per-node and per-element annotations for a model viewer
// (boundary conditions, Hp/A section factors, masses outside equipment
// boxes, group-node information), plain text files of label blocks:
//
//     " BeginLabel"
//     " Heading " and the heading text ("xx" when it is blank)
//     " NodeLabel" or " ElementLabel" and the label text, one per item
//     " EndLabel"
//
// Every line is written without its trailing blanks; the first two go out
// as one text with a line feed between them. Lines are built in buffers of
// 256 characters: a heading text beyond 235 characters, a node-label text
// beyond 246 and an element-label text beyond 243 are cut. Ids are external
// ids. The caller opens and closes the unit; the writers never fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane {

// The label file of the boundary conditions, written on its unit by the
// command processor when iBCLabel is 1.
inline constexpr const char* kBoundaryLabelFile = "boundary_conditions.kvl";
inline constexpr int kBoundaryLabelUnit = 71;

// One block " Heading  Boundary Conditions" with a node label for every node
// 1..NNP whose six codes in NBOUN, 4 and 9 counted as 0, are not all 0:
// I8 id, " Node ", I8 id, " : ", the six codes as stored in 6I2.
// BCLABW: boundary-condition label write.
void BCLABW(std::int64_t nnp, ConstIntArray nboun, ConstIntArray mnpex, int iu, int& ierr);

// One block headed HEAD with an element label for each of IDS(1..N):
// I10 id, two blanks, KEY trimmed ("ElementValue" when blank), two blanks,
// ": ", then the NV values VALUES(NV·(i-1)+1 ..) in F8.1 (IFMT 1), F9.2
// (IFMT 2) or F10.3 (any other IFMT). The line holds at most nine values:
// further values of an item are left out.
// WRLABL: write labels.
void WRLABL(std::string_view head, ConstIntArray ids, std::int64_t n, int ifmt, std::string_view key,
            ConstRealView values, std::int64_t nv, int iu, int& ierr);

// A block of node labels in three stages: MODE 1 the head lines with HEAD,
// MODE 2 one label per item i of 1..N (I10 IDS(i), two blanks, TEXTS(i)
// trimmed, "NodeValue" when blank), MODE 3 " EndLabel"; any other MODE
// writes nothing.
// NDVLAB: node value labels.
void NDVLAB(std::string_view head, ConstIntArray ids, std::int64_t n, std::span<const std::string> texts,
            int mode, int iu, int& ierr);

}  // namespace korvane
