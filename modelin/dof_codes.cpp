/*
 * Small independent routines that turn record values into pointer lists, degree-of-freedom marks
 * and node selections. Integers stored as reals pass through rounded, and packed codes are split
 * by digits before use. Code 2 links two of the routines: ELMDOF writes it into rows of six per
 * node, and DOFPRE takes it as prescribed in such a row. Mk_MpWalo builds its pointers case by
 * case, each case starting where the one before ended.
 */
#include "modelin/dof_codes.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "modelin/refusal_lines.h"
#include "records/identifier_table.h"
#include "records/record_store.h"

namespace korvane {
namespace {

constexpr fmt::Field kTooFew[] = {fmt::Slash(), fmt::Slash(), fmt::Lit("   Error during read of *"),
                                  fmt::A(), fmt::Lit("*  input: "), fmt::Slash(),
                                  fmt::Lit("   Too few parameters given      : "), fmt::I(10)};

// The value rounded as the records hold their integers; 0 when it does not fit.
Word rounded(double v) {
    int out = 0;
    record_int(v, out);
    return out;
}

// The digits of a non-negative code, the most significant first (the first
// takes the excess of a longer number); a negative code gives zeros.
template <int N>
std::array<Word, N> digits(Word code) {
    std::array<Word, N> d{};
    Word v = code;
    int nd = N;
    IDIGIT(IntArray(d), v, 2, nd);
    return d;
}

}  // namespace

void Mk_MpWalo(const RecordStoreView& rs, std::int64_t nlc, ConstIntArray lcids, IntArray mp, IntArray lp, int iflag,
               int lpu, int& ierr) {
    const ConstRealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    if (nlc <= 0) return;
    const auto room_mp = static_cast<std::int64_t>(mp.size());
    const auto room_lp = static_cast<std::int64_t>(lp.size());
    if (room_mp < nlc + 1 || room_lp < 1) {
        // Cleared first so that the failure leaves -1 whatever status the caller brought in.
        ierr = 0;
        return fail(lpu, "Mk_MpWalo", ierr);
    }
    // All pointers start equal, which makes every case empty until a record is found for it.
    for (std::int64_t k = 1; k <= nlc + 1; ++k) iw_at(mp, k) = 1;
    iw_at(lp, 1) = 1;
    std::int64_t j = 1;
    for (std::int64_t k = 1; k <= nlc; ++k) {
        const Word c = iflag == 0 ? iw_at(lcids, k) : static_cast<Word>(k);
        constexpr int id = RecordId("WAVEDATA").id();
        // The position carries the search from one record to the next, so it has to restart at 0
        // for each case.
        std::int64_t ipos = 0;
        for (;;) {
            RECWLK(id, c, mfirst, mlast, recs, ipos);
            if (ipos <= 0) break;
            const std::int64_t n = record_count(recs, ipos);
            if (n < 8) {
                ierr = 0;
                fail(lpu, "Mk_MpWalo", ierr);
                refusal_lines(lpu, fmt::Record(kTooFew).item("WAVEDATA").item(n).lines());
                return;
            }
            // LP gets the start of the following slot too, so it needs one word more than there
            // are records.
            if (j + 1 > room_lp || iw_at(mp, k + 1) == std::numeric_limits<Word>::max()) {
                ierr = 0;
                return fail(lpu, "Mk_MpWalo", ierr);
            }
            ++iw_at(mp, k + 1);
            iw_at(lp, j + 1) = iw_at(lp, j) + 3;
            ++j;
        }
        // Later pointers must move along, or the next case would count from an old start. Two
        // records for case 1, none for case 2 and one for case 3 give MP = 1, 3, 3, 4 and LP = 1,
        // 4, 7, 10.
        for (std::int64_t i = k + 2; i <= nlc + 1; ++i) iw_at(mp, i) = iw_at(mp, k + 1);
    }
}

// Code 31 with values 5 and 7 gives degree of freedom 3 the value 5 and degree of freedom 1 the
// value 7, so OUT is 7, 5 and NOUT is 2. Zero digits use up no value.
void DOFCOD(Word icode, ConstRealView vals, IntArray mark, std::int64_t& nout, RealView out) {
    std::array<double, 6> t{};
    for (std::int64_t d = 1; d <= 6; ++d) iw_at(mark, d) = 0;
    nout = 0;
    for (const Word d : digits<6>(icode)) {
        if (d == 0) continue;
        // On this exit OUT is untouched, but MARK keeps the digits accepted so far, so callers
        // must test NOUT first.
        if (d > 6 || d < 0 || iw_at(mark, d) != 0) {
            nout = -1;
            return;
        }
        ++nout;
        t[static_cast<std::size_t>(d - 1)] = vals[nout];
        iw_at(mark, d) = 1;
    }
    std::int64_t k = 0;
    for (std::int64_t d = 1; d <= 6; ++d) {
        if (iw_at(mark, d) != 0) out.set(++k, t[static_cast<std::size_t>(d - 1)]);
    }
}

// Unlike in DOFCOD, VALS is indexed by degree of freedom: codes 0, 2, 0, 0, 2, 0 pack VALS(2) and
// VALS(5) into OUT(1) and OUT(2).
void DOFPRE(ConstIntArray icode, ConstRealView vals, IntArray mark, std::int64_t& nout, RealView out) {
    for (std::int64_t d = 1; d <= 6; ++d) {
        iw_at(mark, d) = 0;
        out.set(d, 0.0);
    }
    nout = 0;
    for (std::int64_t d = 1; d <= 6; ++d) {
        if (iw_at(icode, d) != 2) continue;
        ++nout;
        iw_at(mark, d) = 1;
        out.set(nout, vals[d]);
    }
}

void ELMDOF(ConstIntArray mp, ConstIntArray memb, ConstRealView recs, std::int64_t n, IntArray icodes) {
    const auto room = static_cast<std::int64_t>(icodes.size());
    for (std::int64_t k = 1; k <= n; ++k) {
        for (std::int64_t m = iw_at(mp, k); m < iw_at(mp, k + 1); ++m) {
            const std::int64_t p = iw_at(memb, m);
            const std::int64_t node = rounded(recs[p]);
            const auto dig = digits<9>(rounded(recs[p + 1]));
            // Node 3 owns words 13 to 18, so the whole row must fit. A node number that does not
            // fit an integer was rounded to 0 and is skipped here as well.
            if (node < 1 || 6 * node > room) continue;
            for (std::int64_t d = 1; d <= 6; ++d) {
                // Code 110000000 marks x and y. The last three digits are ignored, and entries not
                // named keep their value, so marks from several elements add up.
                if (dig[static_cast<std::size_t>(d - 1)] == 1) iw_at(icodes, 6 * (node - 1) + d) = 2;
            }
        }
    }
}

void ZRNGSL(std::int64_t nnp, ConstIntArray iflg, ConstRealView tcoord, double zref, int iopt,
            ConstRealView vals, std::int64_t& nout, IntArray list) {
    nout = 0;
    if (iopt < 1 || iopt > 3) return;
    // With IOPT 1 the first value is a depth limit, not a marker.
    const Word marker = iopt == 1 ? 0 : rounded(vals[1]);
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const Word flag = iw_at(iflg, i);
        if (flag <= 0) continue;
        // Signed, negative below ZREF, with the upper limit given first: limits 0 and -10 take a
        // depth of -4, and both limits are included.
        const double depth = tcoord[3 * (i - 1) + 3] - zref;
        bool take = false;
        switch (iopt) {
            case 1: take = vals[2] <= depth && depth <= vals[1]; break;
            case 2: take = flag == marker; break;
            case 3: take = flag == marker && vals[3] <= depth && depth <= vals[2]; break;
            default: break;
        }
        if (take) iw_at(list, ++nout) = static_cast<Word>(i);
    }
}

}  // namespace korvane
