// Element types by the type of an element's material, and the nodes two
// elements share: the workers of the element-transformation command.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// The type of every element 1..NEL with a material (MELMAT between 1 and
// NMA) by its type and the type of its material (MATYP):
//   15 on 3 -> 491;   15 on 15 -> 494, MELMOD 4;   15 on 18 -> 495, MELMOD 5;
//   15 or 49 on 23 -> 496, MELMOD 7;   15 on 26 -> 498, MELMOD 9;
//   18 on 3 -> 48;   18 on 8 or 9 -> 181;   18 on 15 -> 484, MELMOD 4;
//   18 on 28 -> 486, MELMOD 10;   120 on 20: MELMOD 6;   112 on 17: MELMOD 102;
// every other pair stays as it is. MELMOD may be empty (then only the types
// change). Never fails.
// ELTYPC: element type code.
void ELTYPC(IntArray meltyp, ConstIntArray melmat, ConstIntArray matyp, std::int64_t nma, IntArray melmod,
            std::int64_t nel);

// The short-beam tolerance of ELMTRANS until a record gives one: the
// single-precision 0.05, widened (0.05000000074505806).
inline constexpr double kShortBeamTolerance = static_cast<double>(0.05f);

// Whether a beam (type 15) with a transformation on a material of type KIND
// becomes a zero-length spring when it is shorter than the short-beam
// tolerance: on any material but a friction, bearing or plastic-spring one.
bool short_beam_material(Word kind);

// The distance between the first two nodes of element E (MPMNPC, MNPC, the
// coordinates TCOORD, three a node); none when E has fewer than two nodes
// or a node lies outside TCOORD.
std::optional<double> first_two_nodes_apart(std::int64_t e, ConstIntArray mpmnpc, ConstIntArray mnpc,
                                            ConstRealView tcoord);

// ICOM := the distinct nodes that elements IEL1 and IEL2 (internal numbers)
// share, in the order of IEL1's node list; NCOM their number. IEL1 equal to
// IEL2: IERR = -1, no line.
// ELCOMN: elements' common nodes.
void ELCOMN(std::int64_t iel1, std::int64_t iel2, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& ncom,
            std::vector<Word>& icom, int lpu, int& ierr);

}  // namespace korvane
