#include "modelin/load_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "modelin/id_lists.h"
#include "modelin/qor_records.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "records/record_values.h"

namespace korvane {
namespace {

constexpr std::string_view kName = "LOAFIELD";
constexpr std::string_view kRoutine = "Pro_LoaField ";
constexpr std::int64_t kBeamPoints = 20;

// ---- the field elements of one case and the test of a point on them ----

// A triangle of a field element in its own frame: T (3×3 by columns, row i
// the unit vector of local axis i), its first corner, and the local corners
// (X2, 0) and (X3, Y3).
struct Triangle {
    std::array<double, 9> t{};
    std::array<double, 3> origin{};
    double x2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct FieldElement {
    std::int64_t elem = 0;
    std::int64_t order = 0;  // place in the field list
    int ntri = 0;
    std::array<Triangle, 2> tri{};
    std::array<double, 3> normal{};
};

std::array<double, 3> node_point(ConstRealView tcoord, std::int64_t node) {
    return {tcoord[3 * (node - 1) + 1], tcoord[3 * (node - 1) + 2], tcoord[3 * (node - 1) + 3]};
}

// The local frame of the triangle A, B, C: x along A→B, z along the normal.
bool make_triangle(const std::array<double, 3>& a, const std::array<double, 3>& b,
                   const std::array<double, 3>& c, Triangle& tri) {
    std::array<double, 3> zero{}, d2{}, d3{}, n{};
    for (int k = 0; k < 3; ++k) {
        d2[static_cast<std::size_t>(k)] = b[static_cast<std::size_t>(k)] - a[static_cast<std::size_t>(k)];
        d3[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)] - a[static_cast<std::size_t>(k)];
    }
    n = cross(d2, d3);
    int st = 0;
    NODTRA(RealView{std::span<double>(zero)}, RealView{std::span<double>(d2)},
           RealView{std::span<double>(n)}, RealView{std::span<double>(tri.t)}, 0, 0, st);
    if (st != 0) return false;
    const auto local = [&](const std::array<double, 3>& v, int i) {
        return tri.t[static_cast<std::size_t>(i)] * v[0] + tri.t[static_cast<std::size_t>(3 + i)] * v[1] +
               tri.t[static_cast<std::size_t>(6 + i)] * v[2];
    };
    tri.origin = a;
    tri.x2 = local(d2, 0);
    tri.x3 = local(d3, 0);
    tri.y3 = local(d3, 1);
    return tri.x2 != 0.0 && tri.y3 != 0.0;
}

bool on_triangle(const Triangle& tri, const std::array<double, 3>& p, double tol) {
    const double v[3] = {p[0] - tri.origin[0], p[1] - tri.origin[1], p[2] - tri.origin[2]};
    double l[3];
    for (int i = 0; i < 3; ++i)
        l[i] = tri.t[static_cast<std::size_t>(i)] * v[0] + tri.t[static_cast<std::size_t>(3 + i)] * v[1] +
               tri.t[static_cast<std::size_t>(6 + i)] * v[2];
    double lambda[3];
    return std::abs(l[2]) <= tol && BARYIN(tri.x2, tri.x3, tri.y3, l[0], l[1], lambda);
}

// The field elements of a case with a grid over their boxes, so that a
// point is tested against the field elements near it only; candidates are
// kept in field order, so the first one that holds a point is the first of
// the field list.
class FieldCover {
public:
    // False (after the failure line) when a field element cannot hold
    // points: fewer than three or more than four nodes, or no frame.
    bool build(ConstIntArray field, std::int64_t nfield, ConstIntArray mnpc, ConstIntArray mpmnpc,
               ConstRealView tcoord, double tol, int lpu) {
        tol_ = tol;
        std::vector<char> seen;
        for (std::int64_t k = 1; k <= nfield; ++k) {
            const std::int64_t e = iw_at(field, k);
            if (static_cast<std::int64_t>(seen.size()) <= e) seen.resize(static_cast<std::size_t>(e) + 1, 0);
            if (seen[static_cast<std::size_t>(e)] != 0) continue;  // a repeat holds nothing new
            seen[static_cast<std::size_t>(e)] = 1;
            const std::int64_t first = iw_at(mpmnpc, e), nn = iw_at(mpmnpc, e + 1) - first;
            FieldElement f;
            f.elem = e;
            f.order = std::ssize(elems_);
            if (nn < 3 || nn > 4) {
                message_line(lpu, "LOA_0403");
                return false;
            }
            std::array<std::array<double, 3>, 4> p{};
            for (std::int64_t i = 0; i < nn; ++i)
                p[static_cast<std::size_t>(i)] = node_point(tcoord, iw_at(mnpc, first + i));
            if (!make_triangle(p[0], p[1], p[2], f.tri[0])) {
                message_line(lpu, "TRITRAN");
                message_line(lpu, "LOA_0403");
                return false;
            }
            f.ntri = 1;
            if (nn == 4) {
                if (!make_triangle(p[0], p[2], p[3], f.tri[1])) {
                    message_line(lpu, "TRITRAN");
                    message_line(lpu, "LOA_0403");
                    return false;
                }
                f.ntri = 2;
            }
            // The normal from the first three nodes.
            for (int k = 0; k < 3; ++k) f.normal[static_cast<std::size_t>(k)] = f.tri[0].t[static_cast<std::size_t>(3 * k + 2)];
            std::array<double, 3> lo = p[0], hi = p[0];
            for (std::int64_t i = 1; i < nn; ++i)
                for (std::size_t k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[static_cast<std::size_t>(i)][k]);
                    hi[k] = std::max(hi[k], p[static_cast<std::size_t>(i)][k]);
                }
            double extent = 0.0;
            for (std::size_t k = 0; k < 3; ++k) extent = std::max(extent, hi[k] - lo[k]);
            const double margin = std::abs(tol) + 1e-6 * (1.0 + extent);
            for (std::size_t k = 0; k < 3; ++k) {
                lo[k] -= margin;
                hi[k] += margin;
            }
            cell_ = std::max(cell_, extent + 2.0 * margin);
            elems_.push_back(f);
            lo_.push_back(lo);
            hi_.push_back(hi);
        }
        if (!(cell_ > 0.0)) cell_ = 1.0;
        for (std::size_t i = 0; i < elems_.size(); ++i) {
            const auto a = cell_of(lo_[i]), b = cell_of(hi_[i]);
            for (std::int64_t x = a[0]; x <= b[0]; ++x)
                for (std::int64_t y = a[1]; y <= b[1]; ++y)
                    for (std::int64_t z = a[2]; z <= b[2]; ++z)
                        grid_[key({x, y, z})].push_back(static_cast<std::int32_t>(i));
        }
        return true;
    }

    // The first field element that holds P, or nothing.
    const FieldElement* find(const std::array<double, 3>& p) const {
        const auto it = grid_.find(key(cell_of(p)));
        if (it == grid_.end()) return nullptr;
        for (const std::int32_t i : it->second) {
            const auto& lo = lo_[static_cast<std::size_t>(i)];
            const auto& hi = hi_[static_cast<std::size_t>(i)];
            if (p[0] < lo[0] || p[0] > hi[0] || p[1] < lo[1] || p[1] > hi[1] || p[2] < lo[2] ||
                p[2] > hi[2])
                continue;
            const FieldElement& f = elems_[static_cast<std::size_t>(i)];
            for (int t = 0; t < f.ntri; ++t)
                if (on_triangle(f.tri[static_cast<std::size_t>(t)], p, tol_)) return &f;
        }
        return nullptr;
    }

    bool empty() const { return elems_.empty(); }

private:
    std::array<std::int64_t, 3> cell_of(const std::array<double, 3>& p) const {
        std::array<std::int64_t, 3> c{};
        for (std::size_t k = 0; k < 3; ++k) {
            const double v = std::floor(p[k] / cell_);
            c[k] = static_cast<std::int64_t>(std::clamp(v, -1.0e15, 1.0e15));
        }
        return c;
    }
    static std::uint64_t key(const std::array<std::int64_t, 3>& c) {
        std::uint64_t h = static_cast<std::uint64_t>(c[0]) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<std::uint64_t>(c[1]) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(c[2]) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
        return h;
    }

    double tol_ = 0.0, cell_ = 0.0;
    std::vector<FieldElement> elems_;
    std::vector<std::array<double, 3>> lo_, hi_;
    // Hash of a cell to the field elements whose boxes reach into it; cells
    // that share a hash only add candidates, which the box test removes.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> grid_;
};

// ---- the arrays of one call ----

struct Fields {
    std::int64_t nldcs, nelloa, nma;
    IntArray mexloa, mlotyp;
    RealView disloa, surloa;
    ConstIntArray mnpc, mpmnpc;
    ConstRealView tcoord;
    ConstIntArray melmat, mexmat, melex, meltyp;
    std::vector<Word> flags;

    std::int64_t at(std::int64_t c, std::int64_t e) const { return ((c - 1) * nelloa + (e - 1)) * 6; }
    Word& kind(std::int64_t c, std::int64_t e) { return iw_at(mlotyp, (c - 1) * nelloa + e); }
};

void header(int lpu) { refusal_text(lpu, "   Error during read of \"LOAFIELD\" input "); }

void star(int lpu) { refusal_text(lpu, "   Error during read of *LOAFIELD*  input: "); }

// The elements whose material is one of the ids VALS(1..N); no ids: every
// element (prints as Pro_Mat2ElmNo2).
bool elements_of_materials(ConstRealView vals, std::int64_t n, Fields& f, std::vector<Word>& out, int lpu,
                           int& ierr) {
    out.clear();
    if (n == 0) {
        for (std::int64_t e = 1; e <= f.nelloa; ++e) out.push_back(static_cast<Word>(e));
        return true;
    }
    IdPositionIndex mats(f.mexmat, f.nma);
    std::vector<std::vector<Word>> of(static_cast<std::size_t>(f.nma) + 1);
    for (std::int64_t e = 1; e <= f.nelloa; ++e) {
        const Word m = iw_at(f.melmat, e);
        if (m >= 1 && m <= f.nma) of[static_cast<std::size_t>(m)].push_back(static_cast<Word>(e));
    }
    for (std::int64_t k = 1; k <= n; ++k) {
        const std::int64_t id = record_int64(vals[k]);
        const std::int64_t m = id >= 1 && id <= INT32_MAX ? mats.find(static_cast<Word>(id)) : 0;
        if (m == 0) {
            fail(lpu, "Pro_Mat2ElmNo2", ierr);
            star(lpu);
            refusal_detail(lpu, "   Nonexistent Material    ID    : ", id);
            ierr = -1;
            return false;
        }
        const auto& list = of[static_cast<std::size_t>(m)];
        out.insert(out.end(), list.begin(), list.end());
    }
    return true;
}

// The elements whose ids are VALS(1..N); no ids: every element.
bool element_list(ConstRealView vals, std::int64_t n, Fields& f, std::vector<Word>& out, int lpu,
                  int& ierr) {
    out.assign(static_cast<std::size_t>(std::max(n, f.nelloa)) + 1, 0);
    std::int64_t nout = 0;
    int st = 0;
    Pro_Elm2ElmNo(vals, n, kName, f.melex, f.nelloa, nout, IntArray(out), lpu, st);
    if (st != 0) {
        ierr = -1;
        return false;
    }
    out.resize(static_cast<std::size_t>(nout));
    return true;
}

// The unit normal of the first three nodes of element E (TRAN3P).
bool element_normal(std::int64_t e, const Fields& f, std::array<double, 3>& n) {
    const std::int64_t first = iw_at(f.mpmnpc, e);
    std::array<double, 9> t{};
    int st = 0;
    TRAN3P(f.tcoord.from(3 * (iw_at(f.mnpc, first) - 1) + 1),
           f.tcoord.from(3 * (iw_at(f.mnpc, first + 1) - 1) + 1),
           f.tcoord.from(3 * (iw_at(f.mnpc, first + 2) - 1) + 1), RealView{std::span<double>(t)},
           0, st);
    n = {t[2], t[5], t[8]};
    return st == 0;
}

// List kind 10: every flagged shell and beam on the field elements.
bool apply_by_geometry(std::int64_t c, double v, double factor, const FieldCover& cover,
                       Fields& f, int lpu, int& ierr) {
    std::vector<std::array<double, 3>> pts;
    for (std::int64_t e = 1; e <= f.nelloa; ++e) {
        if (f.flags[static_cast<std::size_t>(e)] == 0) continue;
        const Word type = iw_at(f.meltyp, e);
        const std::int64_t first = iw_at(f.mpmnpc, e), nn = iw_at(f.mpmnpc, e + 1) - first;
        if (type_facts(type).field_surface) {
            if (nn < 3) continue;
            pts.assign(static_cast<std::size_t>(nn), {});
            std::array<double, 3> mid{};
            for (std::int64_t i = 0; i < nn; ++i) {
                pts[static_cast<std::size_t>(i)] = node_point(f.tcoord, iw_at(f.mnpc, first + i));
                for (std::size_t k = 0; k < 3; ++k) mid[k] += pts[static_cast<std::size_t>(i)][k];
            }
            for (std::size_t k = 0; k < 3; ++k) mid[k] /= static_cast<double>(nn);
            std::int64_t on = 0;
            const FieldElement* firstf = nullptr;
            for (auto& p : pts) {
                for (std::size_t k = 0; k < 3; ++k) p[k] = 0.99 * p[k] + 0.01 * mid[k];
                if (const FieldElement* fe = cover.find(p)) {
                    ++on;
                    if (firstf == nullptr || fe->order < firstf->order) firstf = fe;
                }
            }
            if (on == 0) continue;  // on no field element: kept
            double r = static_cast<double>(on) / static_cast<double>(nn);
            std::array<double, 3> n{};
            if (!element_normal(e, f, n)) {
                refusal_text(lpu, "Occured for   for IEL2    : " + fmt::int_field(e, 8));
                message_line(lpu, "MSC_0070");
                fail_message(lpu, "LOA_0404", ierr);
                return false;
            }
            std::array<double, 3> fn = firstf->normal;
            int st = 0;
            const double angle =
                VECANG(RealView{std::span<double>(fn)}, RealView{std::span<double>(n)}, st) * 57.29578;
            if (st != 0) {
                message_line(lpu, "MSC_0070");
                fail_message(lpu, "LOA_0404", ierr);
                return false;
            }
            if (angle > 90.0001) r = -r;
            for (int k = 1; k <= 4; ++k) f.surloa.set(f.at(c, e) + k, r * v);
            f.kind(c, e) = 2;
        } else if (type == elt::kBeam && nn == 2) {
            const auto a = node_point(f.tcoord, iw_at(f.mnpc, first));
            const auto b = node_point(f.tcoord, iw_at(f.mnpc, first + 1));
            std::array<double, 3 * kBeamPoints> pv{}, vals{};
            for (std::size_t k = 0; k < 3; ++k) {
                const double m = 0.5 * (a[k] + b[k]);
                pv[k] = 0.99 * a[k] + 0.01 * m;
                pv[3 + k] = 0.99 * b[k] + 0.01 * m;
            }
            RealView p{std::span<double>(pv)};
            LFINIT(kBeamPoints, p);
            std::int64_t on = 0;
            for (std::int64_t i = 0; i < kBeamPoints; ++i) {
                const std::array<double, 3> q = {pv[static_cast<std::size_t>(3 * i)],
                                                 pv[static_cast<std::size_t>(3 * i + 1)],
                                                 pv[static_cast<std::size_t>(3 * i + 2)]};
                if (const FieldElement* fe = cover.find(q)) {
                    ++on;
                    for (std::size_t k = 0; k < 3; ++k)
                        vals[static_cast<std::size_t>(3 * i) + k] = fe->normal[k];
                }
            }
            if (on == 0) continue;
            std::array<double, 6> eqv{};
            int st = 0;
            Int2EndVal(p, kBeamPoints, RealView{std::span<double>(vals)},
                       RealView{std::span<double>(eqv)}, lpu, st);
            if (st != 0) {
                fail_message(lpu, "LOA_0406", ierr);
                return false;
            }
            for (std::size_t k = 0; k < 6; ++k)
                f.disloa.set(f.at(c, e) + static_cast<std::int64_t>(k) + 1, factor * v * eqv[k]);
            f.kind(c, e) = 0;
        }
    }
    return true;
}

// Applies (KIND 2) or removes (KIND 3) the field of one definition with the
// record's values from value 3 on (REC, N of them). Prints as
// Pro_LoaField_1.
bool apply_field_definition(std::int64_t c, const std::vector<double>& def, ConstRealView rec, std::int64_t n,
                            int kind, Fields& f, double factor, int lpu, int& ierr) {
    const auto failed = [&](std::string_view detail, std::int64_t value) {
        fail(lpu, "Pro_LoaField_1 ", ierr);
        if (!detail.empty()) refusal_detail(lpu, detail, value);
        ierr = -1;
        return false;
    };
    const double load_type = def.size() >= 1 ? def[0] : 0.0;
    const double field_type = def.size() >= 2 ? def[1] : 0.0;
    if (record_int64(load_type) != -1)
        return failed("   Illegal Load Type                     : ", record_int64(load_type));
    if (record_int64(field_type) != -1)
        return failed("   Illegal Field Type                    : ", record_int64(field_type));
    const double v = def.size() >= 3 ? def[2] : 0.0;
    std::vector<double> ids(def.begin() + std::min<std::ptrdiff_t>(3, std::ssize(def)), def.end());
    std::vector<Word> field;
    if (!element_list(RealView{std::span<double>(ids)}, std::ssize(ids), f, field, lpu, ierr))
        return failed("", 0);
    if (field.empty()) return true;

    // The same targets for every field element (failures print as
    // Pro_LoaField_2).
    const auto targets_failed = [&](std::string_view detail, std::int64_t value) {
        fail(lpu, "Pro_LoaField_2 ", ierr);
        if (!detail.empty()) refusal_detail(lpu, detail, value);
        ierr = -1;
        return failed("", 0);
    };
    const std::int64_t list = record_int64(rec[1]);
    std::vector<Word> targets;
    if (list == 1 || list == 2) {
        const ConstRealView tail = rec.from(2);
        const bool ok = list == 1 ? element_list(tail, n - 1, f, targets, lpu, ierr)
                                  : elements_of_materials(tail, n - 1, f, targets, lpu, ierr);
        if (!ok) return targets_failed("", 0);
        // Each field element sets the same values in turn: once is the same.
        for (const Word e : targets) {
            if (f.flags[static_cast<std::size_t>(e)] == 0) continue;
            const Word type = iw_at(f.meltyp, e);
            if (type_facts(type).field_surface) {
                for (int k = 1; k <= 4; ++k) f.surloa.set(f.at(c, e) + k, kind == 2 ? v : 0.0);
                f.kind(c, e) = kind == 2 ? 2 : 0;
            } else if (type == elt::kBeam && kind == 3) {
                for (int k = 1; k <= 6; ++k) f.disloa.set(f.at(c, e) + k, 0.0);
                f.kind(c, e) = 0;
            }
        }
        return true;
    }
    if (list == 10) {
        if (kind != 2) return true;
        // The field elements are looked at only when a target can lie on
        // them: a flagged shell of three nodes or more, or a flagged beam of
        // two.
        bool targets_any = false;
        for (std::int64_t e = 1; e <= f.nelloa && !targets_any; ++e) {
            if (f.flags[static_cast<std::size_t>(e)] == 0) continue;
            const Word type = iw_at(f.meltyp, e);
            const std::int64_t nn = iw_at(f.mpmnpc, e + 1) - iw_at(f.mpmnpc, e);
            targets_any = (type_facts(type).field_surface && nn >= 3) || (type == elt::kBeam && nn == 2);
        }
        if (!targets_any) return true;
        FieldCover cover;
        if (!cover.build(IntArray(field), std::ssize(field), f.mnpc, f.mpmnpc, f.tcoord,
                         n >= 2 ? rec[2] : 0.0, lpu)) {
            ierr = -1;
            return targets_failed("", 0);
        }
        if (!apply_by_geometry(c, v, factor, cover, f, lpu, ierr)) return targets_failed("", 0);
        return true;
    }
    return targets_failed("   Illegal List Type                     : ", list);
}

// The failure lines of LOAFIELD: the routine's line, the heading (quoted
// or starred) and the detail with its value; IERR := -1.
void field_failure(bool quoted, std::string_view detail, std::int64_t value, int lpu, int& ierr) {
    fail(lpu, kRoutine, ierr);
    if (quoted) header(lpu);
    else star(lpu);
    refusal_detail(lpu, detail, value);
    ierr = -1;
}

// The arrays of A hold the NLDCS cases of NELLOA element rows and the NMA
// materials (a shorter one is a fault of the caller).
void require_field_arrays(const LoadArrays& a, std::int64_t nldcs, std::int64_t nelloa, std::int64_t nma) {
    require_elements(kRoutine, nldcs, ssize_of(a.mexloa));
    for (ConstIntArray v : {a.melex, a.meltyp, a.melmat}) require_elements(kRoutine, nelloa, ssize_of(v));
    require_elements(kRoutine, nelloa + 1, ssize_of(a.mpmnpc));
    require_elements(kRoutine, nma, ssize_of(a.mexmat));
    const std::int64_t words = count_product(kRoutine, 6 * nelloa, nldcs);
    require_elements(kRoutine, words, a.disloa.size());
    require_elements(kRoutine, words, a.surloa.size());
    require_elements(kRoutine, count_product(kRoutine, nelloa, nldcs), ssize_of(a.mlotyp));
}

// One reading of the LOAFIELD records, in four passes over them: the field
// cases defined (kind 1, each in a free load-case column), the beam factors
// (kind 4), the elements selected (kind 5) and the fields applied or
// removed (kinds 2 and 3).
class FieldReading {
public:
    FieldReading(Fields& f, int lpu, int& ierr)
        : f_(f), defs_(static_cast<std::size_t>(f.nldcs) + 1),
          factors_(static_cast<std::size_t>(f.nldcs) + 1, 0.0), lpu_(lpu), ierr_(ierr) {
        // 1. The cases in use: the columns up to the first without a case.
        used_ = f.nldcs;
        for (std::int64_t c = 1; c <= f.nldcs; ++c) {
            if (iw_at(f.mexloa, c) == 0) {
                used_ = c - 1;
                break;
            }
            column_.emplace(iw_at(f.mexloa, c), c);
        }
    }

    // Record R in pass PASS (1 to 4); false after the failure lines.
    bool take(int pass, const StoredRecord& r) {
        const std::int64_t kind = r.i64(2);
        if (pass == 1 && r.n() < 3) return failed(false, "   Too few parameters given      : ", r.n());
        if (pass == 1 && kind == 1) return define(r);
        if (pass == 2 && kind == 4) return set_factor(r);
        if (pass == 3 && kind == 5) return select(r);
        if (pass == 4 && (kind == 2 || kind == 3)) return apply(r, static_cast<int>(kind));
        return true;
    }

private:
    bool failed(bool quoted, std::string_view detail, std::int64_t value) {
        field_failure(quoted, detail, value, lpu_, ierr_);
        return false;
    }

    // The column of an existing case; 0 after the failure lines.
    std::int64_t existing(const StoredRecord& r) {
        const std::int64_t id = r.i64(1);
        if (id < 1) {
            failed(true, "   Illegal Load Case ID                  : ", id);
            return 0;
        }
        const auto it = id <= INT32_MAX ? column_.find(static_cast<Word>(id)) : column_.end();
        if (it == column_.end()) {
            failed(true, "   Nonexistent LoaField Case             : ", id);
            return 0;
        }
        return it->second;
    }

    // A new field case in the next free column, with its definition.
    bool define(const StoredRecord& r) {
        if (r.n() < 4) return failed(false, "   Too few parameters given      : ", r.n());
        const std::int64_t id = r.i64(1);
        if (id < 1) return failed(true, "   Illegal Load Case ID                  : ", id);
        if (id > INT32_MAX || column_.count(static_cast<Word>(id)) != 0)
            return failed(true, "   LoaField already defined for loadcase : ", id);
        if (used_ >= f_.nldcs) return failed(true, "   No free load case column, room for    : ", f_.nldcs);
        if (stored_ + r.n() - 2 > kFieldValues)
            return failed(true, "   Too many field values, room for       : ", kFieldValues);
        ++used_;
        iw_at(f_.mexloa, used_) = static_cast<Word>(id);
        column_.emplace(static_cast<Word>(id), used_);
        auto& def = defs_[static_cast<std::size_t>(used_)];
        for (std::int64_t k = 3; k <= r.n(); ++k) def.push_back(r.v(k));
        stored_ += r.n() - 2;
        return true;
    }

    // The factor of the beams of a case.
    bool set_factor(const StoredRecord& r) {
        const std::int64_t c = existing(r);
        if (c == 0) return false;
        factors_[static_cast<std::size_t>(c)] = r.v(3);
        return true;
    }

    // The elements the fields act on: the first selection clears every
    // flag, each selection by ids (value 3 is 1) flags its elements.
    bool select(const StoredRecord& r) {
        if (existing(r) == 0) return false;
        if (!selected_) std::fill(f_.flags.begin(), f_.flags.end(), 0);
        selected_ = true;
        if (r.i64(3) != 1) return true;
        std::vector<Word> list;
        std::vector<double> ids;
        for (std::int64_t k = 4; k <= r.n(); ++k) ids.push_back(r.v(k));
        if (!element_list(RealView{std::span<double>(ids)}, std::ssize(ids), f_, list, lpu_, ierr_)) {
            fail_set(lpu_, kRoutine, ierr_);
            return false;
        }
        for (const Word e : list) f_.flags[static_cast<std::size_t>(e)] = 1;
        return true;
    }

    // The field of a case applied (KIND 2) or removed (KIND 3).
    bool apply(const StoredRecord& r, int kind) {
        if (r.n() < 4) return failed(false, "   Too few parameters given      : ", r.n());
        const std::int64_t c = existing(r);
        if (c == 0) return false;
        std::vector<double> rest;
        for (std::int64_t k = 3; k <= r.n(); ++k) rest.push_back(r.v(k));
        if (!apply_field_definition(c, defs_[static_cast<std::size_t>(c)], RealView{std::span<double>(rest)},
                                    std::ssize(rest), kind, f_, factors_[static_cast<std::size_t>(c)], lpu_,
                                    ierr_)) {
            fail_set(lpu_, kRoutine, ierr_);
            return false;
        }
        return true;
    }

    Fields& f_;
    std::int64_t used_ = 0;                         // the columns holding a case
    std::unordered_map<Word, std::int64_t> column_;  // the column of each case id
    std::vector<std::vector<double>> defs_;         // the definition of each field case, by column
    std::vector<double> factors_;                   // the beam factor of each case, by column
    std::int64_t stored_ = 0;                       // the definition values kept
    bool selected_ = false;                         // a selection has cleared the flags
    int lpu_;
    int& ierr_;
};

}  // namespace

bool BARYIN(double x2, double x3, double y3, double x, double y, double lambda[3]) {
    lambda[0] = lambda[1] = lambda[2] = 0.0;
    if (y < -1e-6) return false;
    lambda[2] = y / y3;
    lambda[1] = x / x2 - y * x3 / (x2 * y3);
    lambda[0] = 1.0 - lambda[1] - lambda[2];
    return lambda[0] > -1e-12 && lambda[1] > -1e-12 && lambda[2] > -1e-12;
}

void LFINIT(std::int64_t n, RealView p) {
    if (n < 2) return;
    const double a[3] = {p[1], p[2], p[3]}, b[3] = {p[4], p[5], p[6]};
    for (std::int64_t k = n; k >= 1; --k) {
        const double r = static_cast<double>(k - 1) / static_cast<double>(n - 1);
        for (int i = 0; i < 3; ++i) p.set(3 * (k - 1) + i + 1, a[i] + r * (b[i] - a[i]));
    }
}

void Int2EndVal(ConstRealView p, std::int64_t n, ConstRealView vals, RealView eqv, int lpu, int& ierr) {
    const double len = n >= 1 ? DIST3D(p, p.from(3 * (n - 1) + 1)) : 0.0;
    if (!(len >= 1e-30)) {
        refusal_text(lpu, "");
        refusal_text(lpu, "  Zero Length              ");
        fail_set(lpu, "Int2EndVal", ierr);
        return;
    }
    std::vector<double> xpos(static_cast<std::size_t>(n));
    for (std::int64_t k = 1; k <= n; ++k)
        xpos[static_cast<std::size_t>(k - 1)] = DIST3D(p, p.from(3 * (k - 1) + 1));
    std::array<double, 12> fint{};
    int st = 0;
    LDCONV(len, n, RealView{std::span<double>(xpos)}, vals, 1, RealView{std::span<double>(fint)},
           eqv, lpu, st);
    if (st != 0) {
        fail_set(lpu, "Int2EndVal", ierr);
    }
}

void Pro_LoaField(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const LoadArrays& a,
                  int lpu, int& ierr) {
    if (count_records(RecordId(kName), mfirst, mlast, recs) == 0) return;
    const std::int64_t nldcs = std::max<std::int64_t>(a.nldcs, 0);
    const std::int64_t nelloa = std::max<std::int64_t>(a.element_rows, 0);
    const std::int64_t nma = std::max<std::int64_t>(a.nma, 0);
    // 2. The load cases the working tables can hold.
    if (nldcs > kFieldCases) {
        field_failure(false, "   Too many load cases           : ", nldcs, lpu, ierr);
        refusal_detail(lpu, "   Max available                 : ", kFieldCases);
        return;
    }
    require_field_arrays(a, nldcs, nelloa, nma);

    Fields f{nldcs, nelloa, nma, a.mexloa, a.mlotyp, a.disloa, a.surloa, a.mnpc, a.mpmnpc, a.tcoord,
             a.melmat, a.mexmat, a.melex, a.meltyp, std::vector<Word>(static_cast<std::size_t>(nelloa) + 1, 1)};
    FieldReading reading(f, lpu, ierr);

    // 3. Definitions; 4. beam factors; 5. selections; 6. applications.
    bool ok = true;
    const RecordStoreView rs{recs, mfirst, mlast, a.lines};
    for (int pass = 1; pass <= 4 && ok; ++pass)
        walk_refusing(RecordId(kName), rs, lpu, ierr,
                      [&](const StoredRecord& r) { return ok = reading.take(pass, r); });
}

}  // namespace korvane
