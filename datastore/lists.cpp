/*
 * Searches, counts and edits caller-owned integer lists, walks pointer lists, counts points in a
 * box, and turns group ids into element numbers. The pointer-list routines get an item's size from
 * NINLST and its start from the pointer array, then scan that stretch of the member array.
 * IdPositionIndex alone keeps data between calls: a copy of the positions taken when it is built.
 * Failures go two ways: a count beyond an array throws through need, while Pro_Grup2ElmNo and
 * MRG_SHIFTID also report bad input data with printed lines and a lowered ierr.
 */
#include "datastore/lists.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {
// A count beyond its array is a fault of the caller: require_elements
// throws (the run then ends with exit code 1) instead of reading past it.
void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    // A negative count is taken as 0 and passes, so routines that loop from 1 to n simply do
    // nothing for it.
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}
}  // namespace

std::int64_t LOCINT(Word ival, ConstIntArray list, std::int64_t n) {
    need("LOCINT", n, ssize_of(list));
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(list, i) == ival) return i;
    return 0;
}

IdPositionIndex::IdPositionIndex(ConstIntArray list, std::int64_t n) {
    // Both tables stay empty and dense_ stays false, so find answers 0 for any id.
    if (n <= 0) return;
    need("LOCINT", n, ssize_of(list));
    // Held in 64 bits so that hi - lo cannot overflow when the list mixes very low and very high
    // ids.
    std::int64_t lo = iw_at(list, 1), hi = lo;
    for (std::int64_t i = 2; i <= n; ++i) {
        lo = std::min<std::int64_t>(lo, iw_at(list, i));
        hi = std::max<std::int64_t>(hi, iw_at(list, i));
    }
    // Ids in a range not much wider than the list: a direct table.
    if (hi - lo < 4 * n + 1024 && n <= INT32_MAX) {
        // The table costs one entry per id in the range, used or not, hence the limit: a list of 3
        // entries takes this form while hi - lo is below 4 * 3 + 1024 = 1036.
        dense_ = true;
        lo_ = lo;
        first_.assign(static_cast<std::size_t>(hi - lo + 1), 0);
        // Filled from the last position down, so the lowest position of a repeated id is written
        // last and stays. The list 7, 5, 7 gives lo = 5 and the table 2, 0, 1: id 5 at position 2,
        // id 6 absent, id 7 at position 1.
        for (std::int64_t i = n; i >= 1; --i)
            first_[static_cast<std::size_t>(iw_at(list, i) - lo)] = static_cast<std::int32_t>(i);
        return;
    }
    sorted_.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 1; i <= n; ++i) sorted_.emplace_back(iw_at(list, i), i);
    // Pairs sort by id and then by position; find depends on both, since repeated ids are all kept
    // here.
    std::sort(sorted_.begin(), sorted_.end());
}

std::int64_t IdPositionIndex::find(Word ival) const {
    if (dense_) {
        const std::int64_t k = static_cast<std::int64_t>(ival) - lo_;
        if (k < 0 || k >= static_cast<std::int64_t>(first_.size())) return 0;
        // An id inside the range but not in the list still has the 0 it was filled with, which is
        // the answer for none.
        return first_[static_cast<std::size_t>(k)];
    }
    // The first pair with this id holds its lowest position.
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(),
                                     std::pair<Word, std::int64_t>{ival, 0});
    // The search pair has position 0, below any stored position, so it lands on the id's first
    // pair. For an absent id it lands on the next larger id or the end, hence both tests.
    return (it != sorted_.end() && it->first == ival) ? it->second : 0;
}

void SETSEQ(IntArray ia, std::int64_t n) {
    need("SETSEQ", n, ssize_of(ia));
    for (std::int64_t i = 1; i <= n; ++i) iw_at(ia, i) = static_cast<Word>(i);
}

void REPVAL(IntArray list, std::int64_t n, Word iold, Word inew) {
    need("REPVAL", n, ssize_of(list));
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(list, i) == iold) iw_at(list, i) = inew;
}

std::int64_t LASTNZ(ConstIntArray ia, std::int64_t n) {
    need("LASTNZ", n, ssize_of(ia));
    for (std::int64_t i = n; i >= 1; --i)
        if (iw_at(ia, i) != 0) return i;
    return 0;
}

int ISDIGB(std::string_view ch) {
    if (ch.empty()) return 0;  // no character: as a blank
    const char c = ch.front();
    return (c == ' ' || (c >= '0' && c <= '9')) ? 0 : -1;
}

void PUTR3D(RealView a, std::int64_t n1, std::int64_t n2, std::int64_t i, std::int64_t j,
            std::int64_t k, double val) {
    // The first subscript runs fastest, so the third dimension is not needed. With n1 = 3 and n2 =
    // 4, element (2, 3, 2) is 1 * 12 + 2 * 3 + 2 = 20.
    need("PUTR3D", (k - 1) * n1 * n2 + (j - 1) * n1 + i, a.size());
    a.set((k - 1) * n1 * n2 + (j - 1) * n1 + i, val);
}

std::int64_t NINLST(std::int64_t i, ConstIntArray iptr) {
    if (i < 1) need("NINLST", -1, 0);
    // Entry i + 1 is read as well, so the last item needs the closing pointer behind it.
    need("NINLST", i + 1, ssize_of(iptr));
    return static_cast<std::int64_t>(iw_at(iptr, i + 1)) - iw_at(iptr, i);
}

std::int64_t IPOSRW(std::int64_t i, Word ival, ConstIntArray list, ConstIntArray iptr) {
    if (i <= 0 || ival <= 0) return 0;
    const std::int64_t first = iw_at(iptr, i), n = NINLST(i, iptr);
    need("IPOSRW", first + n - 1, ssize_of(list));
    // k counts within the item: with first = 4, a match in LIST(5) returns 2, not 5.
    for (std::int64_t k = 1; k <= n; ++k)
        if (iw_at(list, first + k - 1) == ival) return k;
    return 0;
}

Word OTHEND(std::int64_t i, Word ival, ConstIntArray list, ConstIntArray iptr) {
    if (i < 1 || ival <= 0 || NINLST(i, iptr) != 2) return 0;
    const std::int64_t first = iw_at(iptr, i);
    need("OTHEND", first + 1, ssize_of(list));
    const Word a = iw_at(list, first), b = iw_at(list, first + 1);
    return a == ival ? b : a;
}

std::int64_t GRPFIN(Word id, ConstIntArray iptr, ConstIntArray iown, std::int64_t n) {
    if (id <= 0) return 0;
    need("GRPFIN", n + 1, ssize_of(iptr));
    for (std::int64_t i = 1; i <= n; ++i) {
        // An empty item's pointer is already the place of the next item's first member, or lies
        // past the end, so reading iown there would credit it with another item's owner.
        if (NINLST(i, iptr) < 1) continue;
        need("GRPFIN", iw_at(iptr, i), ssize_of(iown));
        if (iw_at(iown, iw_at(iptr, i)) == id) return i;
    }
    return 0;
}

std::int64_t NINBOX(ConstRealView box, ConstRealView pts, std::int64_t n) {
    const double kind = std::round(box[1]);
    if (kind != 1.0 && kind != -1.0) return 0;
    need("NINBOX", 7, box.size());
    need("NINBOX", 3 * n, pts.size());
    std::int64_t count = 0;
    for (std::int64_t p = 1; p <= n; ++p) {
        bool inside = true;
        for (int ax = 1; ax <= 3 && inside; ++ax) {
            // Box elements 2 to 4 are one corner and 5 to 7 the opposite one; each point takes
            // three consecutive reals.
            const double a = box[1 + ax], b = box[4 + ax], c = pts[3 * (p - 1) + ax];
            // Comparing the distance from the midpoint with half the extent lets the corners come
            // in either order. For a = 4, b = 0 and c = 4, the test is 2 <= 2, so a point on the
            // face is inside.
            inside = std::fabs(c - (a + b) / 2.0) <= std::fabs(a - b) / 2.0;
        }
        if (inside) ++count;
    }
    return count;
}

void EXPLST(std::int64_t i, ConstIntArray list, ConstIntArray iptr, std::int64_t maxn, int ndig,
            IntArray idig, std::int64_t& nzero, std::int64_t& nnz) {
    const std::int64_t n = NINLST(i, iptr);
    nzero = 0;
    nnz = n * ndig;
    // A digit count outside 1..10 ends the same way as too many members: idig is not written and
    // nnz keeps n * ndig.
    if (n > maxn || ndig < 1 || ndig > 10) return;
    const std::int64_t first = iw_at(iptr, i);
    need("EXPLST", first + n - 1, ssize_of(list));
    need("EXPLST", n * ndig, ssize_of(idig));
    // Until here nnz held the total for the early return; now it starts again as a true count.
    nnz = 0;
    for (std::int64_t k = 1; k <= n; ++k) {
        Word code = iw_at(list, first + k - 1);
        int nd = ndig;
        // Member k owns its own block of digits: with ndig = 4, the third one fills IDIG(9..12).
        const IntArray digits = idig.subspan(static_cast<std::size_t>((k - 1) * ndig),
                                             static_cast<std::size_t>(ndig));
        IDIGIT(digits, code, 2, nd);
        for (const Word d : digits) {
            if (d == 0)
                ++nzero;
            else
                ++nnz;
        }
    }
}

void Pro_Grup2ElmNo(ConstRealView v, std::int64_t nv, std::string_view ident, const GroupMembers& g,
                    std::int64_t maxout, std::int64_t& nout, IntArray list, int lpu, int& ierr) {
    const ConstIntArray gids = g.gids;
    const ConstIntArray gord = g.gord;
    const ConstIntArray iptr = g.iptr;
    const ConstIntArray memb = g.memb;
    const std::int64_t ngrp = g.ngrp;
    nout = 0;
    if (ngrp <= 0) return;
    need("Pro_Grup2ElmNo", ngrp + 1, ssize_of(iptr));
    // The closing pointer bounds the member array for all groups at once, provided the pointers
    // never decrease.
    need("Pro_Grup2ElmNo", static_cast<std::int64_t>(iw_at(iptr, ngrp + 1)) - 1, ssize_of(memb));
    need("Pro_Grup2ElmNo", nv, v.size());
    const std::int64_t room = std::min(maxout, ssize_of(list));
    // Each element once: the elements already collected.
    std::unordered_set<Word> seen;
    bool full = false;
    const auto collect = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t k = from; k <= to; ++k) {
            const Word e = iw_at(memb, k);
            // Repeats are dropped before the room is tested, so they take no space: members 7, 8,
            // 7 fit in a list of 2.
            if (!seen.insert(e).second) continue;
            if (nout >= room) {
                // The elements collected so far stay in list and nout; the caller learns of the
                // overflow from ierr.
                full = true;
                return;
            }
            iw_at(list, ++nout) = e;
        }
    };
    const auto too_many = [&] {
        fail(lpu, "Pro_Grup2ElmNo", ierr);
        static constexpr fmt::Field kFull[] = {fmt::Slash(), fmt::Slash(),
                                               fmt::Lit("   Error during read of *"), fmt::A(),
                                               fmt::Lit("*  input: "), fmt::Slash(),
                                               fmt::Lit("   Too many elements, room for     : "),
                                               fmt::I(10)};
        fmt::Record(kFull).item(ident).item(maxout).write(lpu);
    };

    if (nv == 0) {
        collect(1, static_cast<std::int64_t>(iw_at(iptr, ngrp + 1)) - 1);
        if (full) too_many();
        return;
    }
    // The last group k with each id, found once.
    std::unordered_map<Word, std::int64_t> group_of;
    group_of.reserve(static_cast<std::size_t>(ngrp));
    need("Pro_Grup2ElmNo", ngrp, ssize_of(gord));
    for (std::int64_t k = 1; k <= ngrp; ++k) {
        const Word at = iw_at(gord, k);
        if (at < 1) need("Pro_Grup2ElmNo", -1, 0);
        need("Pro_Grup2ElmNo", at, ssize_of(gids));
        // A later k overwrites an earlier one with the same id, which is what makes the last group
        // win.
        group_of[iw_at(gids, at)] = k;
    }
    for (std::int64_t i = 1; i <= nv; ++i) {
        const double r = std::round(v[i]);
        // Converting a NaN, an infinity or a value beyond 64 bits to an integer is undefined, so
        // these become 0, which is no group id and is then reported as such.
        const std::int64_t g =
            std::isfinite(r) && std::fabs(r) < 9e18 ? static_cast<std::int64_t>(r) : 0;
        // The range is tested before narrowing to Word; otherwise an id such as 4294967297 could
        // wrap round to 1 and find the wrong group.
        const auto it = (g >= 1 && g <= std::numeric_limits<Word>::max())
                            ? group_of.find(static_cast<Word>(g))
                            : group_of.end();
        if (it == group_of.end()) {
            fail(lpu, "Pro_Grup2ElmNo", ierr);
            static constexpr fmt::Field kNone[] = {
                fmt::Slash(), fmt::Slash(), fmt::Lit("   Error during read of *"), fmt::A(),
                fmt::Lit("*  input: "), fmt::Slash(),
                fmt::Lit("   Nonexistent Grup ID             : "), fmt::I(10)};
            fmt::Record(kNone).item(ident).item(g).write(lpu);
            return;
        }
        const std::int64_t k = it->second;
        collect(iw_at(iptr, k), static_cast<std::int64_t>(iw_at(iptr, k + 1)) - 1);
        if (full) return too_many();
    }
}

void MRG_SHIFTID(IntArray list, std::int64_t n, std::int64_t offset, int lpu, int& ierr) {
    if (offset == 0 || n <= 0) return;
    // Unlike the routines that use need, this one reports a short list through ierr and does not
    // throw.
    if (n > static_cast<std::int64_t>(list.size())) {
        fmt::LineBuilder().text("   Id list shorter than its count: ").i(n, 12).write(lpu);
        fail(lpu, "MRG_SHIFTID", ierr);
        return;
    }
    // An id keeps its sign (the sign is part of its meaning) and stays
    // within the ids the written files hold.
    for (std::int64_t k = 1; k <= n; ++k) {
        const std::int64_t v = iw_at(list, k);
        if (v == 0) continue;
        // The offset moves an id away from zero on its own side: with offset 100, 5 becomes 105
        // and -5 becomes -105.
        const std::int64_t s = v > 0 ? v + offset : v - offset;
        const std::int64_t size = s < 0 ? -s : s;
        // The sign test alone misses a negative id that lands on 0: v = -5 with offset -5 gives s
        // = 0, and both comparisons with 0 are false. The size < 1 test catches it.
        if ((v > 0) != (s > 0) || size < 1 || size > ids::kLargestId) {
            const std::string line = " *** An id offset of " + std::to_string(offset) + " takes id " +
                                     std::to_string(v) + " to " + std::to_string(s) + ": ids run from 1 to " +
                                     std::to_string(ids::kLargestId);
            const std::string which =
                " *** (the id offsets are given by ID_ADD_N, ID_ADD_E, ID_ADD_M, ID_ADD_G, ID_ADD_X, ID_ADD_L "
                "and ID_ADD_A)";
            // On the print file and the terminal: the reason of a failed run.
            for (const int unit : {lpu, lpu == kTerminalOut ? 0 : kTerminalOut}) {
                // When lpu is itself the terminal, the second unit is 0 and is skipped here, so
                // the lines are not printed twice.
                if (unit <= 0) continue;
                unit_write_line(unit, "");
                unit_write_line(unit, line);
                unit_write_line(unit, which);
            }
            fail(lpu, "MRG_SHIFTID", ierr);
            return;
        }
    }
    // Writing starts only after the whole list has passed the checks above. Merging the two loops
    // would leave the list half shifted when a later id fails.
    for (std::int64_t k = 1; k <= n; ++k) {
        Word& v = iw_at(list, k);
        if (v > 0) {
            v = static_cast<Word>(v + offset);
        } else if (v < 0) {
            v = static_cast<Word>(v - offset);
        }
    }
}

}  // namespace korvane
