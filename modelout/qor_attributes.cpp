#include "modelout/qor_attributes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "datastore/fortran_format.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelout/qor_elements.h"
#include "modelout/qor_fields.h"
#include "workers/element_types.h"

namespace korvane {
namespace {

// Whether element E with the transformation T gets an ElmTrans record: the
// file holds it and, for a spring, the main beam it follows.
bool transformation_written(ConstIntArray meltyp, std::int64_t nel, std::int64_t e, std::int64_t t) {
    const std::int64_t main = t < -1000000 ? -t - 1000000 : 0;
    return element_record_read(meltyp, e) &&
           !(main >= 1 && main <= nel && !element_record_read(meltyp, main));
}

}  // namespace

void kwrbladelm(std::int64_t nel, ConstIntArray melex, ConstIntArray meltyp, ConstIntArray melgeo,
                const PropertyRows& geo, int lunit, int& ierr) {
    std::int64_t nge = geo.n, mxgepr = geo.width;
    const ConstIntArray mgetyp = geo.types;
    const ConstRealView tcrgeo = geo.rows;
    nel = std::max<std::int64_t>(nel, 0);
    nge = std::max<std::int64_t>(nge, 0);
    mxgepr = std::max<std::int64_t>(mxgepr, 0);
    for (ConstIntArray a : {melex, meltyp, melgeo}) require_elements("kwrbladelm", nel, ssize(a));
    require_elements("kwrbladelm", nge, ssize(mgetyp));
    require_elements("kwrbladelm", count_product("kwrbladelm", nge, mxgepr), tcrgeo.size());
    const auto word = [&](std::int64_t g, int k) {
        return k <= mxgepr ? tcrgeo[(g - 1) * mxgepr + k] : 0.0;
    };
    bool first = true;
    qor::Rec r;
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(meltyp, e) != elt::kBeam) continue;
        const std::int64_t g = iw_at(melgeo, e);
        // Only a row of the blade layout holds blade data (a wing profile
        // as its record gives it holds beam properties in those words).
        if (g < 1 || g > nge || iw_at(mgetyp, g) != geo::kWing || word(g, 1) != 17.0) continue;
        if (first)
            qor::heading(lunit, "'            Elem ID iBlade Radius   R_Elem   XiMean   Twist   "
                                "PA_to_AC  StruOffZ");
        first = false;
        const std::int64_t id = iw_at(melex, e);
        r.clear();
        r.text(" BLADELEM ").i(id, 9).nint(word(g, 13), 6);
        for (int k : {10, 11, 12, 14, 15, 16}) r.f(word(g, k), 9, 3);
        if (!qor::put(r, lunit, "BLADELEM", id, "kwrbladelm", ierr)) return;
    }
}

void KWR_ElmTr(std::int64_t nel, ConstIntArray melex, ConstIntArray meltyp,
               ConstIntArray meltrans, ConstIntArray mnpex, int lunit, int& ierr, WrittenLosses* losses) {
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("KWR_ElmTr", nel, ssize(melex));
    require_elements("KWR_ElmTr", nel, ssize(meltrans));
    if (!meltyp.empty()) require_elements("KWR_ElmTr", nel, ssize(meltyp));
    enum { kNone, kMain, kNode } last = kNone;
    qor::Rec r;
    std::int64_t left_out = 0;
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t t = iw_at(meltrans, e);
        if (t == 0) continue;
        // Neither a transformed element nor the main beam it follows may be
        // one the file does not hold.
        if (!transformation_written(meltyp, nel, e, t)) {
            ++left_out;
            continue;
        }
        const std::int64_t id = iw_at(melex, e);
        r.clear();
        if (t < -1000000) {
            if (last != kMain)
                qor::heading(lunit, "'            Type      MstElm  ListType   SpriElm");
            last = kMain;
            r.text(" ElmTrans   MainBeam").i(r.ref(melex, nel, -t - 1000000), 9);
            r.text("  ZeroSpri").i(id, 9);
        } else {
            if (last != kNode)
                qor::heading(lunit, "'            Type      Node    ListType        ID ");
            last = kNode;
            if (t > 0)
                r.text(" ElmTrans   GlobNode").i(r.ref(mnpex, ssize(mnpex), t), 9);
            else
                r.text(" ElmTrans   LocNode ").i(-t, 9);
            r.text("  Elem    ").i(id, 9);
        }
        if (!qor::put(r, lunit, "ElmTrans", id, "KWR_ElmTr", ierr)) return;
    }
    if (losses != nullptr) losses->add(loss::kUnwrittenAttributes, left_out);
}

namespace {

// How far the tolerance keeps clear of every length: a length read back
// lies within sqrt(3) units of the last decimal of the NODE records of the
// model's (each coordinate within half a unit of its own), and this is over
// twice that.
double clearance(int decimals) { return 4.0 * std::pow(10.0, -decimals); }

// V as a 1P E15.6 field writes it and the reader reads it again; NaN when
// the field cannot hold it.
double as_e15_6(double v) {
    constexpr int kWidth = 15;
    char field[kWidth];
    bool over = false;
    fmt::put_exp(field, v, kWidth, 6, 1, 'E', &over);
    const char* first = field;
    const char* const end = field + kWidth;
    while (first < end && *first == ' ') ++first;
    double x = 0.0;
    const auto [at, ec] = std::from_chars(first, end, x);
    return !over && ec == std::errc() && at == end ? x : std::nan("");
}

// The decimal of the fewest significant digits (seven at most: what E15.6
// writes) in [A, B], 0 < A <= B, the smallest of them; none when no such
// decimal lies there.
std::optional<double> shortest_decimal_in(double a, double b) {
    const double top = std::floor(std::log10(b));
    for (int digits = 1; digits <= 7; ++digits) {
        const double unit = std::pow(10.0, top - digits + 1);
        const double v = as_e15_6(std::ceil(a / unit) * unit);
        if (v >= a && v <= b) return v;
    }
    return std::nullopt;
}

// The elements the short-beam pass of a reading run looks at, each with its
// length: SPRING true for a zero-length spring written as a BEAM (which the
// pass must make a spring again), false for a beam (which it must leave).
template <typename Visit>
void short_beam_pass_elements(const ShortBeamModel& m, std::int64_t nel, Visit visit) {
    const std::int64_t nma = std::clamp<std::int64_t>(m.nma, 0, ssize(m.matyp));
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t t = iw_at(m.meltrans, e);
        if (t == 0 || !transformation_written(m.meltyp, nel, e, t)) continue;
        const Word type = iw_at(m.meltyp, e);
        // A spring whose axes a node gives is written with that node and
        // read as a spring whatever its length.
        const bool spring = type == elt::kTwoNodeSpring && iw_at(m.melloc, e) >= 0;
        if (!spring && type != elt::kBeam && type != elt::kReferenceBeam) continue;
        const Word mat = iw_at(m.melmat, e);
        if (!short_beam_material(mat >= 1 && mat <= nma ? iw_at(m.matyp, mat) : 0)) continue;
        if (const std::optional<double> length = first_two_nodes_apart(e, m.mpmnpc, m.mnpc, m.tcoord))
            visit(spring, *length);
    }
}

}  // namespace

void write_short_beam_tolerance(const ShortBeamModel& m, int lunit, int& ierr, WrittenLosses* losses) {
    const std::int64_t nel = std::max<std::int64_t>(m.nel, 0);
    for (ConstIntArray a : {m.meltyp, m.meltrans, m.melloc, m.melmat})
        require_elements("KWR_ElmTr", nel, ssize(a));
    // The longest spring and the shortest beam.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double longest = -kInf, shortest = kInf;
    short_beam_pass_elements(m, nel, [&](bool spring, double length) {
        if (spring) longest = std::max(longest, length);
        else shortest = std::min(shortest, length);
    });
    const double clear = clearance(m.decimals);
    const auto parts = [&](double t) { return longest + clear < t && t <= shortest - clear; };
    if (parts(kShortBeamTolerance)) return;
    std::optional<double> tolerance;
    if (longest == -kInf) {
        tolerance = 0.0;  // no length is below it: every beam stays one
    } else {
        const double a = longest + clear;
        const double b = shortest == kInf ? 2.0 * a : shortest - clear;
        if (a <= b) tolerance = shortest_decimal_in(a, b);
    }
    if (!tolerance) {
        std::int64_t apart = 0;
        short_beam_pass_elements(m, nel, [&](bool spring, double length) {
            apart += spring == (length >= kShortBeamTolerance) ? 1 : 0;
        });
        if (losses != nullptr) losses->add(loss::kSpringsAmongBeams, apart);
        return;
    }
    qor::heading(lunit, "'            Type       Tolerance");
    qor::Rec r;
    r.text(" ElmTrans   Tolerance").e(*tolerance, 15, 6);
    qor::put(r, lunit, "ElmTrans", 0, "KWR_ElmTr", ierr);
}

void KWRFIX(std::int64_t nel, ConstIntArray melfix, ConstIntArray meltyp, ConstIntArray mpmnpc,
            ConstIntArray melex, int lunit, int& ierr, WrittenLosses* losses) {
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("KWRFIX", nel, ssize(melex));
    if (nel > 0) require_elements("KWRFIX", nel + 1, ssize(mpmnpc));
    if (!meltyp.empty()) require_elements("KWRFIX", nel, ssize(meltyp));
    std::int64_t left_out = 0;
    bool first = true;
    qor::Rec r;
    std::array<Word, 6> d1{}, d2{};
    std::int64_t transformed = 0;
    // Digit 2 (through a transformation) as 1: true when there was one.
    const auto connected = [](std::array<Word, 6>& digits) {
        bool any = false;
        for (Word& d : digits) {
            if (d != 2) continue;
            d = 1;
            any = true;
        }
        return any;
    };
    const auto all_connected = [](const std::array<Word, 6>& digits) {
        return std::all_of(digits.begin(), digits.end(), [](Word d) { return d == 1; });
    };
    for (std::int64_t e = 1; e <= nel; ++e) {
        const auto s = qor::members(mpmnpc, e, ssize(melfix));
        if (!s) {
            r.clear();
            r.bad_reference();
            qor::put(r, lunit, "BEAMHING", iw_at(melex, e), "KWRFIX", ierr);
            return;
        }
        if (s->count() != 2) continue;
        Word c1 = iw_at(melfix, s->first), c2 = iw_at(melfix, s->first + 1);
        if (c1 == fix::kConnected && c2 == fix::kConnected) continue;
        int nd = 6;
        IDIGIT(d1, c1, 2, nd);
        IDIGIT(d2, c2, 2, nd);
        const bool through1 = connected(d1);
        if (connected(d2) || through1) ++transformed;
        if (all_connected(d1) && all_connected(d2)) continue;
        if (!element_record_read(meltyp, e)) {
            ++left_out;
            continue;
        }
        if (first) qor::heading(lunit, "'               End 1            End 2        Elem ID");
        first = false;
        const std::int64_t id = iw_at(melex, e);
        r.clear();
        r.text(" BEAMHING   ");
        for (Word d : d1) r.i(d, 2);
        r.x(5);
        for (Word d : d2) r.i(d, 2);
        r.x(2).i(id, 10);
        if (!qor::put(r, lunit, "BEAMHING", id, "KWRFIX", ierr)) return;
    }
    if (losses != nullptr) {
        losses->add(loss::kFixationTransformed, transformed);
        losses->add(loss::kUnwrittenAttributes, left_out);
    }
}

void KWRFLD(std::int64_t nel, const FloodedElements& flooded, IntArray ranks, IntArray ids, int lunit,
            int& ierr, WrittenLosses* losses) {
    nel = std::max<std::int64_t>(nel, 0);
    const ConstIntArray melfld = flooded.melfld;
    const ConstIntArray melex = flooded.melex;
    const ConstIntArray meltyp = flooded.meltyp;
    for (ConstIntArray a : {melfld, melex, ConstIntArray(ranks), ConstIntArray(ids)})
        require_elements("KWRFLD", nel, ssize(a));
    if (!meltyp.empty()) require_elements("KWRFLD", nel, ssize(meltyp));
    const auto flagged = std::any_of(melfld.begin(), melfld.begin() + nel, [](Word f) { return f > 0; });
    if (!flagged) return;
    int st = 0;
    IDORDR(nel, 0, melex, ranks, lunit, st);
    if (st != 0) return fail_set(lunit, "KWRFLD", ierr);
    std::int64_t n = 0;
    std::int64_t left_out = 0;
    for (std::int64_t rank = 1; rank <= nel; ++rank) {
        const std::int64_t e = iw_at(ranks, rank);
        if (e < 1 || e > nel || iw_at(melfld, e) != 1) continue;
        if (element_record_read(meltyp, e))
            iw_at(ids, ++n) = iw_at(melex, e);
        else
            ++left_out;
    }
    if (losses != nullptr) losses->add(loss::kUnwrittenAttributes, left_out);
    qor::heading(lunit, "'             Elem ID_1 Elem ID_2 Elem_ID_3 ...... ");
    qor::Rec r;
    for (std::int64_t k = 1; k <= n; k += 6) {
        r.clear();
        r.text(" FLOODED    ");
        for (std::int64_t j = k; j <= std::min(n, k + 5); ++j) r.i(iw_at(ids, j), 10);
        if (!qor::put(r, lunit, "FLOODED", iw_at(ids, k), "KWRFLD", ierr)) return;
    }
}

}  // namespace korvane
