#include "properties/arbitrary_sections.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/slot_pair.h"
#include "datastore/status.h"
#include "properties/l_sections.h"
#include "properties/section_faults.h"
#include "properties/section_properties.h"
#include "properties/section_rows.h"

namespace korvane {
namespace {

using section::nint_in;
using section::nint_or;
using section::word;

// The plain form holds at most this many points and segments; its
// recognition rests on words 1 and 2 lying in 1..kPlainMax.
constexpr std::int64_t kPlainMax = 200;
// Point numbers of the packed form: kb is the remainder of division by 1000.
constexpr std::int64_t kPackBase = 1000;
// Pieces per segment for the section properties.
constexpr std::int64_t kPiecesPerSegment = 10;
// Geometry type codes met in composites.
constexpr int kMaxComponents = 4;
// Work rows and vectors of one component.
constexpr std::size_t kComponentRow = 99;

using Outline = SectionOutline;

bool plain_counts(ConstRealView geo, std::int64_t& np, std::int64_t& ns) {
    return nint_in(word(geo, 1), 1, kPlainMax, np) && nint_in(word(geo, 2), 1, kPlainMax, ns);
}

std::int64_t plain_words(std::int64_t np, std::int64_t ns) { return 2 + 2 * np + 3 * ns; }
std::int64_t packed_words(std::int64_t np, std::int64_t ns) { return 1 + np + ns; }

// The pair of single-precision reals in word k of the row (as R4PAIR reads
// it: the first in the word's first four bytes).
void pair_at(ConstRealView geo, std::int64_t k, double& a, double& b) {
    const double packed = geo[k];
    std::array<float, 2> halves{};
    static_assert(sizeof halves == sizeof packed);
    std::memcpy(halves.data(), &packed, sizeof packed);
    a = halves[0];
    b = halves[1];
}

// Reads a plain-form outline of NP points and NS segments. False when the
// row cannot hold them.
bool read_plain(ConstRealView geo, std::int64_t np, std::int64_t ns, Outline& o) {
    o = Outline{};
    if (plain_words(np, ns) > geo.size()) return false;
    o.y.resize(static_cast<std::size_t>(np));
    o.z.resize(static_cast<std::size_t>(np));
    for (std::int64_t i = 1; i <= np; ++i) {
        o.y[static_cast<std::size_t>(i - 1)] = geo[1 + 2 * i];
        o.z[static_cast<std::size_t>(i - 1)] = geo[2 + 2 * i];
    }
    o.t.resize(static_cast<std::size_t>(ns));
    o.ka.resize(static_cast<std::size_t>(ns));
    o.kb.resize(static_cast<std::size_t>(ns));
    const std::int64_t t0 = 2 + 2 * np, k0 = t0 + ns;
    for (std::int64_t j = 1; j <= ns; ++j) {
        const auto s = static_cast<std::size_t>(j - 1);
        o.t[s] = geo[t0 + j];
        o.ka[s] = nint_or(geo[k0 + 2 * j - 1], 0);
        o.kb[s] = nint_or(geo[k0 + 2 * j], 0);
    }
    return true;
}

// Reads a packed-form outline. False when its counts are no counts or the
// row cannot hold them (a corrupt or foreign row).
bool read_packed(ConstRealView geo, Outline& o) {
    o = Outline{};
    if (geo.size() < 1) return false;
    double fnp = 0.0, fns = 0.0;
    pair_at(geo, 1, fnp, fns);
    const std::int64_t room = geo.size() - 1;
    std::int64_t np = 0, ns = 0;
    if (!nint_in(fnp, 0, room, np) || !nint_in(fns, 0, room, ns)) return false;
    if (packed_words(np, ns) > geo.size()) return false;
    o.y.resize(static_cast<std::size_t>(np));
    o.z.resize(static_cast<std::size_t>(np));
    for (std::int64_t i = 1; i <= np; ++i) {
        pair_at(geo, 1 + i, o.y[static_cast<std::size_t>(i - 1)], o.z[static_cast<std::size_t>(i - 1)]);
    }
    o.t.resize(static_cast<std::size_t>(ns));
    o.ka.resize(static_cast<std::size_t>(ns));
    o.kb.resize(static_cast<std::size_t>(ns));
    for (std::int64_t j = 1; j <= ns; ++j) {
        const auto s = static_cast<std::size_t>(j - 1);
        double code = 0.0;
        pair_at(geo, 1 + np + j, o.t[s], code);
        const std::int64_t c = nint_or(code, 0);
        o.ka[s] = c / kPackBase;
        o.kb[s] = c % kPackBase;
    }
    return true;
}

// Reads the outline of GEO in the form its first two words tell.
bool read_outline(ConstRealView geo, Outline& o) {
    std::int64_t np = 0, ns = 0;
    if (plain_counts(geo, np, ns)) return read_plain(geo, np, ns, o);
    return read_packed(geo, o);
}

// Copies a fetched outline into the caller's arrays.
void deliver(const Outline& o, RealView p, RealView t, IntArray nod, std::int64_t& np,
             std::int64_t& ns, const char* routine) {
    np = o.np();
    ns = o.ns();
    require_elements(routine, 2 * np, p.size());
    require_elements(routine, ns, t.size());
    require_elements(routine, 2 * ns, static_cast<std::int64_t>(nod.size()));
    for (std::int64_t i = 1; i <= np; ++i) {
        p.set(2 * i - 1, o.y[static_cast<std::size_t>(i - 1)]);
        p.set(2 * i, o.z[static_cast<std::size_t>(i - 1)]);
    }
    for (std::int64_t j = 1; j <= ns; ++j) {
        const auto s = static_cast<std::size_t>(j - 1);
        t.set(j, o.t[s]);
        // Point numbers that no int can hold cannot be valid: they come out 0.
        const auto as_word = [](std::int64_t v) -> Word {
            return (v >= INT32_MIN && v <= INT32_MAX) ? static_cast<Word>(v) : 0;
        };
        nod[static_cast<std::size_t>(2 * j - 2)] = as_word(o.ka[s]);
        nod[static_cast<std::size_t>(2 * j - 1)] = as_word(o.kb[s]);
    }
}

// The caller's outline arrays, checked against the counts.
void require_outline_arrays(const char* routine, ConstRealView p, ConstRealView t, ConstIntArray nod,
                            std::int64_t np, std::int64_t ns) {
    require_elements(routine, np, INT32_MAX);
    require_elements(routine, ns, INT32_MAX);
    require_elements(routine, 2 * np, p.size());
    require_elements(routine, ns, t.size());
    require_elements(routine, 2 * ns, static_cast<std::int64_t>(nod.size()));
}

void write_packed(RealView geo, ConstRealView p, ConstRealView t, ConstIntArray nod, std::int64_t np,
                  std::int64_t ns) {
    require_outline_arrays("ARBPAK", p, t, nod, np, ns);
    require_elements("ARBPAK", packed_words(np, ns), geo.size());
    double a = static_cast<double>(np), b = static_cast<double>(ns);
    R4PAIR(geo.from(1), a, b, 1);
    for (std::int64_t i = 1; i <= np; ++i) {
        double y = p[2 * i - 1], z = p[2 * i];
        R4PAIR(geo.from(1 + i), y, z, 1);
    }
    for (std::int64_t j = 1; j <= ns; ++j) {
        const std::int64_t ka = nod[static_cast<std::size_t>(2 * j - 2)];
        const std::int64_t kb = nod[static_cast<std::size_t>(2 * j - 1)];
        // The pair must come back whole: kb below 1000, and the code exact
        // in single precision.
        if (kb < 0 || kb >= kPackBase || ka < 0 || ka * kPackBase + kb > (1 << 24)) {
            throw std::out_of_range("ARBPAK: segment " + std::to_string(j) + " joins points " +
                                    std::to_string(ka) + " and " + std::to_string(kb) +
                                    ", which the packed form cannot hold");
        }
        double thick = t[j], code = static_cast<double>(ka * kPackBase + kb);
        R4PAIR(geo.from(1 + np + j), thick, code, 1);
    }
}

void write_plain(RealView geo, ConstRealView p, ConstRealView t, ConstIntArray nod, std::int64_t np,
                 std::int64_t ns) {
    require_outline_arrays("ARBSTO", p, t, nod, np, ns);
    require_elements("ARBSTO", plain_words(np, ns), geo.size());
    geo.set(1, static_cast<double>(np));
    geo.set(2, static_cast<double>(ns));
    for (std::int64_t k = 1; k <= 2 * np; ++k) geo.set(2 + k, p[k]);
    const std::int64_t t0 = 2 + 2 * np, k0 = t0 + ns;
    for (std::int64_t j = 1; j <= ns; ++j) geo.set(t0 + j, t[j]);
    for (std::int64_t k = 1; k <= 2 * ns; ++k) {
        geo.set(k0 + k, static_cast<double>(nod[static_cast<std::size_t>(k - 1)]));
    }
}

// Calls f(y, z, a) for the N pieces of every segment in order, each at the
// start of its piece, with a = segment length x t / N.
template <class F>
void for_each_piece(const Outline& o, std::int64_t n, F&& f) {
    if (n < 1) return;
    const auto parts = static_cast<double>(n);
    for (std::size_t j = 0; j < o.t.size(); ++j) {
        const auto a = static_cast<std::size_t>(o.ka[j] - 1);
        const auto b = static_cast<std::size_t>(o.kb[j] - 1);
        const double ya = o.y[a], za = o.z[a], yb = o.y[b], zb = o.z[b];
        const double len = std::sqrt((ya - yb) * (ya - yb) + (za - zb) * (za - zb));
        const double area = len * o.t[j] / parts;
        for (std::int64_t k = 1; k <= n; ++k) {
            const auto steps = static_cast<double>(k - 1);
            f(ya + steps * (yb - ya) / parts, za + steps * (zb - za) / parts, area);
        }
    }
}

// ARBPRP's failure: its routine line, then one detail line after an empty
// line.
void arbprp_failure(int lpu, std::string_view detail, std::int64_t value, int& ierr) {
    fail_set(lpu, "ARBPRP", ierr);
    text_line(lpu, "");
    detail_line(lpu, detail, value);
}

}  // namespace

std::int64_t SectionOutline::first_bad_segment() const {
    for (std::size_t j = 0; j < t.size(); ++j) {
        if (ka[j] < 1 || ka[j] > np() || kb[j] < 1 || kb[j] > np()) return static_cast<std::int64_t>(j) + 1;
    }
    return 0;
}

double SectionOutline::length(std::size_t j) const {
    const auto a = static_cast<std::size_t>(ka[j] - 1), b = static_cast<std::size_t>(kb[j] - 1);
    return std::sqrt((y[a] - y[b]) * (y[a] - y[b]) + (z[a] - z[b]) * (z[a] - z[b]));
}

bool read_section_outline(ConstRealView geo, SectionOutline& o) { return read_outline(geo, o); }

void ARBSTO(RealView geo, RealView p, RealView t, IntArray nod, std::int64_t& np,
            std::int64_t& ns, int mode) {
    if (mode == 1) {
        // The plain form is read back only when both counts lie in 1..200;
        // any other outline (one without segments, or a larger one) is kept
        // in the packed form, which reads back as stored.
        if (np >= 1 && np <= kPlainMax && ns >= 1 && ns <= kPlainMax) {
            write_plain(geo, p, t, nod, np, ns);
        } else {
            write_packed(geo, p, t, nod, np, ns);
        }
    } else if (mode == 2) {
        std::int64_t pn = 0, sn = 0;
        if (!plain_counts(geo, pn, sn)) return ARBPAK(geo, p, t, nod, np, ns, 2);
        Outline o;
        if (!read_plain(geo, pn, sn, o)) {
            throw std::out_of_range("ARBSTO: the outline's counts do not fit its row");
        }
        deliver(o, p, t, nod, np, ns, "ARBSTO");
    }
}

void ARBPAK(RealView geo, RealView p, RealView t, IntArray nod, std::int64_t& np,
            std::int64_t& ns, int mode) {
    if (mode == 1) {
        write_packed(geo, p, t, nod, np, ns);
    } else if (mode == 2) {
        Outline o;
        if (!read_packed(geo, o)) {
            throw std::out_of_range("ARBPAK: the outline's counts do not fit its row");
        }
        deliver(o, p, t, nod, np, ns, "ARBPAK");
    }
}

void ARBSEG(RealView geo, std::int64_t& npc, std::int64_t n, RealView pieces) {
    Outline o;
    if (!read_outline(geo, o)) throw std::out_of_range("ARBSEG: the outline's counts do not fit its row");
    if (o.first_bad_segment() != 0) {
        throw std::out_of_range("ARBSEG: a segment names a point the outline lacks");
    }
    npc = n < 1 ? 0 : count_product("ARBSEG", o.ns(), n);
    require_elements("ARBSEG", count_product("ARBSEG", npc, 3), pieces.size());
    std::int64_t k = 0;
    for_each_piece(o, n, [&](double y, double z, double a) {
        pieces.set(3 * k + 1, y);
        pieces.set(3 * k + 2, z);
        pieces.set(3 * k + 3, a);
        ++k;
    });
}

void ARBPRP(RealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("ARBPRP", 9, prop.size());
    if (const auto f = arbitrary_fault(geo)) {
        if (f->rule != SectionRule::Malformed) {
            fail_set(lpu, "ARBPRP", ierr);
            text_line(lpu, "");
            return text_line(lpu, "   " + section_fault_text(*f));
        }
        if (f->dimension == "outline")
            return arbprp_failure(lpu, "   Outline does not fit its row : ", geo.size(), ierr);
        return arbprp_failure(lpu, "   Illegal point in segment     : ", static_cast<std::int64_t>(f->value), ierr);
    }
    Outline o;
    read_outline(geo, o);
    double area = 0.0, szz = 0.0, syy = 0.0, sy = 0.0, sz = 0.0;
    for_each_piece(o, kPiecesPerSegment, [&](double y, double z, double a) {
        area += a;
        szz += a * z * z;
        syy += a * y * y;
        sy += a * std::fabs(y);
        sz += a * std::fabs(z);
    });
    prop.set(1, area);
    prop.set(2, std::min(szz, syy) / 10.0);
    prop.set(3, szz);
    prop.set(4, syy);
    prop.set(5, sy);
    prop.set(6, sz);
    prop.set(7, area * 0.5);
    prop.set(8, area * 0.5);
    prop.set(9, std::min(sy, sz) / 10.0);
}

void ARBBOX(ConstRealView geo, double& w, double& h) {
    Outline o;
    if (!read_outline(geo, o)) throw std::out_of_range("ARBBOX: the outline's counts do not fit its row");
    double ymin = 1.0e20, ymax = -1.0e20, zmin = 1.0e20, zmax = -1.0e20;
    for (std::size_t i = 0; i < o.y.size(); ++i) {
        ymin = std::min(ymin, o.y[i]);
        ymax = std::max(ymax, o.y[i]);
        zmin = std::min(zmin, o.z[i]);
        zmax = std::max(zmax, o.z[i]);
    }
    w = ymax - ymin;
    h = zmax - zmin;
}

bool composite_parts(ConstRealView geo, CompositeParts& parts) {
    parts = CompositeParts{};
    std::int64_t n = 0;
    if (!nint_in(word(geo, 1), 0, kMaxComponents, n)) return false;
    for (std::int64_t k = 1; k <= n; ++k) {
        // The component's block runs from its start word to the next one.
        std::int64_t start = 0, next = 0;
        if (!nint_in(word(geo, 1 + k), 3 + n, geo.size(), start) ||
            !nint_in(word(geo, 2 + k), start + 2, start + 2 + static_cast<std::int64_t>(kComponentRow),
                     next) ||
            next - 1 > geo.size()) {
            return false;
        }
        const auto i = static_cast<std::size_t>(k - 1);
        const std::int64_t type = nint_or(word(geo, start + 1), 0);
        const std::int64_t count = next - start - 2;
        std::array<double, kComponentRow>& row = parts.rows[i];
        for (std::int64_t j = 1; j <= count; ++j) row[static_cast<std::size_t>(j - 1)] = geo[start + 1 + j];
        if (type == geo::kLSection) {
            // A component keeps only the seven dimensions of its L-section;
            // its centroid and shear centre (words 9-12 of a model row) are
            // computed again here.
            const RealView row_view(std::span<double>(row.data(), row.size()));
            int unused = 0;
            LSCPRP(row_view, row_view.from(9), 0, unused);
        }
        parts.type[i] = type;
        parts.n = static_cast<int>(k);
    }
    return true;
}

void Comp_GeoPrp(ConstRealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("Comp_GeoPrp", 20, prop.size());
    for (std::int64_t s = 1; s <= 20; ++s) prop.set(s, 0.0);
    CompositeParts parts;
    if (!composite_parts(geo, parts) || parts.n == 0) return fail_set(lpu, "Comp_StoGeo", ierr);
    for (int k = 0; k < parts.n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (parts.type[i] == geo::kComposite) return fail_set(lpu, "Comp_StoGeo", ierr);
        const RealView row_view(std::span<double>(parts.rows[i].data(), parts.rows[i].size()));
        std::array<double, kComponentRow> vec{};
        const RealView vec_view(std::span<double>(vec.data(), vec.size()));
        int status = 0;
        GEO2CR(row_view, vec_view, static_cast<int>(parts.type[i]), lpu, status);
        // A component of a kind that GEO2CR computes nothing for (a general
        // beam, a plate thickness) is held to its check here, so that the
        // composite refuses what composite_fault refuses.
        if (status != 0 || section_fault(row_view, static_cast<int>(parts.type[i])))
            return fail_set(lpu, "Comp_StoGeo", ierr);
        for (std::int64_t s = 1; s <= 20; ++s) prop.set(s, prop[s] + vec_view[s]);
    }
}

}  // namespace korvane
