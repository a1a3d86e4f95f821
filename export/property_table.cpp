#include "export/property_table.h"

#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace korvane {
namespace {

using Key = std::array<Word, 4>;

struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
        std::size_t h = 0;
        for (const Word w : k) h = h * 1000003u ^ std::hash<Word>{}(w);
        return h;
    }
};

// The numbering of both tables: a hash of the compared columns gives each
// element the number of the first row equal to it, exactly as a search over
// the rows found so far would.
void number_rows(const PropertyColumns& c, bool compare_axis, std::int64_t& nrow, IntArray melprp, IntArray table) {
    const std::int64_t nel = c.nel;
    const ConstIntArray meltyp = c.meltyp;
    const ConstIntArray melgeo = c.melgeo;
    const ConstIntArray melmat = c.melmat;
    const ConstIntArray melloc = c.melloc;
    nrow = 0;
    std::unordered_map<Key, Word, KeyHash> seen;
    for (std::int64_t e = 1; e <= nel; ++e) {
        const Word loc = iw_at(melloc, e);
        const Key key{iw_at(meltyp, e), iw_at(melgeo, e), iw_at(melmat, e), compare_axis ? loc : Word{0}};
        const auto [at, added] = seen.try_emplace(key, static_cast<Word>(nrow + 1));
        if (added) {
            ++nrow;
            for (int k = 0; k < 3; ++k) iw_at(table, 4 * (nrow - 1) + k + 1) = key[static_cast<std::size_t>(k)];
            iw_at(table, 4 * nrow) = loc;
        }
        iw_at(melprp, e) = at->second;
    }
}

}  // namespace

void MKPRPTAB(const PropertyColumns& c, std::int64_t& nprop, IntArray melprp, IntArray prptab, int /*lpu*/,
              int& /*ierr*/) {
    number_rows(c, true, nprop, melprp, prptab);
}

void SACGRPTB(const PropertyColumns& c, std::int64_t& ngroup, IntArray melprp, IntArray grptab, int /*lpu*/,
              int& /*ierr*/) {
    number_rows(c, false, ngroup, melprp, grptab);
}

void group_by_property(std::int64_t nel, std::int64_t nprop, ConstIntArray melprp, IntArray list,
                       IntArray ptr) {
    for (std::int64_t p = 1; p <= nprop + 1; ++p) iw_at(ptr, p) = 0;
    for (std::int64_t e = 1; e <= nel; ++e) ++iw_at(ptr, iw_at(melprp, e) + 1);
    iw_at(ptr, 1) = 1;
    for (std::int64_t p = 1; p <= nprop; ++p) iw_at(ptr, p + 1) += iw_at(ptr, p);
    // Filled from the front of each group, the elements in ascending order.
    std::vector<Word> next(ptr.begin(), ptr.begin() + nprop);
    for (std::int64_t e = 1; e <= nel; ++e) {
        Word& at = next[static_cast<std::size_t>(iw_at(melprp, e) - 1)];
        iw_at(list, at) = static_cast<Word>(e);
        ++at;
    }
}

}  // namespace korvane
