// Group, node-set and part records of the structure file.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The elements a group or part list names, by internal number.
struct ListedElements {
    std::int64_t nel = 0;   // the number of elements
    ConstIntArray meltyp{};  // the element types, one word an element
    ConstIntArray melex{};   // the external element ids, one word an element
};

// The element groups of the model.
struct ElementGroups {
    std::int64_t nelgrp = 0;     // the number of groups
    ConstIntArray mpmgrp{};      // where each group's definition list starts in MMGRUP (NELGRP + 1)
    ConstIntArray mmgrup{};      // the definition lists, the group's number first
    ConstIntArray mpmegr{};      // where each group's member list starts in MEGR (NELGRP + 1)
    ConstIntArray megr{};        // the member lists, internal element numbers
    ConstIntArray icegr{};       // the names, MXICEGPR one-character words a group
    std::int64_t mxicegpr = 0;   // the words of one name
};

// The element groups: a name line and a GroupDef list per group whose
// definition list is not empty. Removed elements (type 9999), one-node
// masses (type 11) and elements without a positive id are left out of the
// lists; a group left with no member is written as a commented-out name
// line only. IDS is scratch of NEL words. Leaves the model unchanged.
// KWrGrup: keyword write of the groups.
void KWrGrup(const ElementGroups& groups, const ListedElements& elements, IntArray ids, int lunit, int& ierr);

// Collapses each run of blanks among the N one-character words of NAME to
// one blank, filling the freed tail with blanks.
// SQZBLK: squeeze blanks.
void SQZBLK(IntArray name, std::int64_t n);

// The node sets that have members: a name line (commented out without a
// name) and a NodeSet Define list of node ids. Removed nodes (NBOUN all 9,
// left out of the NODE records) are left out of the lists too. ICNSET is
// the store of the sets' 32-character names.
// KWrNSet: keyword write of the node sets.
void KWrNSet(std::int64_t nnset, ConstIntArray mnpex, ConstIntArray nboun, ConstIntArray mpmnset,
             ConstIntArray mnset, ConstIntArray icnset, ConstIntArray mexnset, int lunit, int& ierr);

// The user parts of the model.
struct UserParts {
    std::int64_t nusrpart = 0;  // the number of parts
    ConstIntArray melpart{};    // the part of each element (outside 1..NUSRPART: none)
    ConstIntArray icpartid{};   // the names, 40 one-character words a part
    ConstIntArray mpartinf{};   // 10 words a part: 2 transparency, 3..7 colours and shading, 10 the id
};

// The user parts: PartData colour lines, Name Part lines and, for each part
// with elements, a PartElem list in storage order (removed elements and
// one-node masses left out). IDS is scratch of NEL words.
// KWrPart: keyword write of the parts.
void KWrPart(const UserParts& parts, const ListedElements& elements, IntArray ids, int lunit, int& ierr);

}  // namespace korvane
