// A copy of words that leaves pages of zeros alone.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Copies n words from SRC to DST as memmove does, for a target that lies
// below its source or apart from it (the stretches may overlap only so),
// in pieces that each fill one page of the target, in ascending order. A
// piece whose words and whose target's words are all zero is left alone,
// so that zero arrays copied onto memory never written leave its pages
// untouched. Words on pages the system never gave memory to are zero
// without being read (reading them would bring in a page each): the
// source's pages are asked for once, before the first piece is copied, and
// the target's when a piece of zeros first needs them (pages written since
// then only count as touched, and are read).
void copy_pages(const Word* src, Word* dst, std::int64_t n) noexcept;

}  // namespace korvane
