#include "modelin/refinement_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/named_arrays.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/qor_records.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "workers/imperfections.h"
#include "workers/member_loads.h"

namespace korvane {
namespace {

// The shortest beam that can be split: 1e-5 in single precision.
constexpr double kShortest = static_cast<double>(1.0e-5f);
constexpr double kVertical = static_cast<double>(1.0e-10f);

// A line of a refusal, on the print file and the terminal.
void write(int lpu, std::string_view line) { refusal_text(lpu, line); }

// The routine line and one detail line after two empty lines.
void rezone_failure(std::string_view detail, int lpu, int& ierr) {
    fail_old_spaced(lpu, "REZONE", ierr);
    write(lpu, "");
    write(lpu, "");
    write(lpu, detail);
}

// True when an id other than 0 occurs twice among IDS(1..N); rows not
// filled (id 0) are not counted.
bool has_repeats(ConstIntArray ids, std::int64_t n) {
    std::vector<Word> v;
    v.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t k = 1; k <= n; ++k)
        if (iw_at(ids, k) != 0) v.push_back(iw_at(ids, k));
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) != v.end();
}

bool repeats_reported(ConstIntArray mnpex, std::int64_t nnp, ConstIntArray melex,
                      std::int64_t nel, int lpu, int& ierr) {
    if (has_repeats(mnpex, nnp)) {
        rezone_failure(" * Multiple occurence of external node number *", lpu, ierr);
        return true;
    }
    if (has_repeats(melex, nel)) {
        rezone_failure(" * Multiple occurence of external element number *", lpu, ierr);
        return true;
    }
    return false;
}

std::string two_numbers(std::string_view text, std::int64_t a, std::int64_t b) {
    std::string line(text);
    line += fmt::int_field(a, 10);
    line += fmt::int_field(b, 10);
    return line;
}

}  // namespace

// ---------------------------------------------------------------- QORZON

void QORZON(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nel,
            IntArray meldiv, ConstIntArray melex, ZoneSettings& zones, int lpu, int& ierr, const RecordLines* lines) {
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("QORZON", nel, ssize_of(meldiv));
    require_elements("QORZON", nel, ssize_of(melex));
    IFILL(meldiv, 1, nel, 1);
    zones.offset = 0;
    std::optional<IdPositionIndex> elements;
    walk_refusing("REFINE", {recs, mfirst, mlast, lines}, lpu, ierr, [&](const StoredRecord& r) {
        if (r.n() < 1) return true;
        const std::int64_t parts = r.i64(1);
        if (parts == -987) {
            zones.offset = r.i64(2);
            return true;
        }
        const std::optional<Word> div = r.i32(1);
        if (!div) {
            bad_integer("QORZON", "REFINE", 1, lpu, ierr);
            return false;
        }
        if (r.n() == 1) {
            IFILL(meldiv, 1, nel, *div);
            return true;
        }
        if (!elements) elements.emplace(melex, nel);
        for (std::int64_t k = 2; k <= r.n(); ++k) {
            const std::int64_t id = r.i64(k);
            if (id < 1) {
                refuse("QORZON", "REFINE", "   Illegal element ID number    : ", id, lpu,
                       ierr);
                return false;
            }
            const std::int64_t e = id <= INT32_MAX ? elements->find(static_cast<Word>(id)) : 0;
            if (e == 0) {
                refuse("QORZON", "REFINE", "   Nonexisting element ID       : ", id, lpu,
                       ierr);
                return false;
            }
            iw_at(meldiv, e) = *div;
        }
        return true;
    });
}

// ---------------------------------------------------------------- REZONE

namespace {

// The state of REZONE: the model arrays, the room for the parts and what
// has been made so far. The steps of one beam return false when REZONE
// stops (after its failure lines).
struct Rezone {
    std::int64_t mxelnp = 0, necw = 0;
    IntArray mparnt, mnpc, mpmnpc, meltyp, melecc, melimp, melex, mnpex, mnelnp, melnp, mimpty,
        meximp;
    ConstIntArray melloc, meldiv;
    RealView zloc, tcoord, ecc, timper;
    const ZoneSettings& zones;
    std::int64_t iaddex = 0;
    int lpu = 0;
    int& ierr;
    std::int64_t nel0 = 0, nnp0 = 0, room_el = 0, room_np = 0, room_g = 0;
    std::int64_t words0 = 0, room_words = 0;
    std::int64_t used_g = 0, made_el = 0, made_np = 0, made_g = 0;
    std::array<double, 6> xend{};
    std::array<double, 9> tv{};
    std::array<double, 3> p3v{};
    RealView x{std::span<double>(xend)}, t{std::span<double>(tv)}, p3{std::span<double>(p3v)};
    std::vector<std::int64_t> nodes{}, elems{};
    std::vector<double> pts{};

    bool failed_old() {
        fail_old_spaced(lpu, "REZONE", ierr);
        return false;
    }
    bool refused(std::string_view detail) {
        rezone_failure(detail, lpu, ierr);
        return false;
    }
    bool generated(std::int64_t base, std::int64_t k, std::int64_t running, std::int64_t ext,
                   Word& out) const;
    bool frame(std::int64_t j, std::int64_t ext, double& len);
    bool new_nodes(std::int64_t n, std::int64_t ext, std::int64_t g, bool grouped, double len);
    bool new_elements(std::int64_t j, std::int64_t n, std::int64_t ext, std::int64_t first,
                      Word end_node, Word end_ecc);
    bool part_groups(std::int64_t n, std::int64_t ext, std::int64_t g, double len);
    bool split_beam(std::int64_t j);
};

// The id of generated node, element or group K of BASE: from the offset of
// the zone settings (RUNNING) or from BASE and IADDEX.
bool Rezone::generated(std::int64_t base, std::int64_t k, std::int64_t running, std::int64_t ext,
                       Word& out) const {
    const std::int64_t id = zones.offset <= 0 ? 100 * base + iaddex + k : zones.offset + running;
    if (id < std::numeric_limits<Word>::min() || id > std::numeric_limits<Word>::max()) {
        rezone_failure(two_numbers(" * Generated id does not fit for element *", ext, id), lpu,
                       ierr);
        return false;
    }
    out = static_cast<Word>(id);
    return true;
}

// 3.1, 3.2 The end points, the length and the local axes of beam J.
bool Rezone::frame(std::int64_t j, std::int64_t ext, double& len) {
    // 3.1 End points and length.
    int st = 0;
    COOELM(j, x, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, necw, 2, lpu, st);
    if (st != 0) return failed_old();
    len = DIST3D(x, x.from(4));
    if (len < kShortest) {
        fail_old_spaced(lpu, "REZONE", ierr);
        write(lpu, two_numbers("ZERO ELEMENT LENGTH FOR ELEMENT ", j, ext));
        return false;
    }

    // 3.2 The local axes.
    const Word loc = iw_at(melloc, j);
    double ref[3] = {0.0, 0.0, 1.0};
    if (loc > 0) {
        require_index("REZONE", 3 * static_cast<std::int64_t>(loc), zloc.size());
        for (int k = 0; k < 3; ++k) ref[k] = zloc[3 * (loc - 1) + k + 1];
    } else if (std::abs(x[4] - x[1]) < kVertical && std::abs(x[5] - x[2]) < kVertical) {
        ref[1] = 1.0;
        ref[2] = 0.0;
    }
    for (int k = 0; k < 3; ++k) p3.set(k + 1, x[k + 1] + ref[k]);
    NODTRA(x, x.from(4), p3, t, 0, lpu, st);
    if (st != 0) return failed_old();
    return true;
}

// 3.3 The N-1 new nodes of a beam, moved by the imperfection of group G.
bool Rezone::new_nodes(std::int64_t n, std::int64_t ext, std::int64_t g, bool grouped, double len) {
    int st = 0;
    nodes.assign(static_cast<std::size_t>(n + 1), 0);
    elems.assign(static_cast<std::size_t>(n + 1), 0);
    pts.assign(static_cast<std::size_t>(3 * (n + 1)), 0.0);
    for (int k = 0; k < 3; ++k) {
        pts[static_cast<std::size_t>(k)] = x[k + 1];
        pts[static_cast<std::size_t>(3 * n + k)] = x[k + 4];
    }
    for (std::int64_t k = 1; k < n; ++k) {
        const std::int64_t node = nnp0 + made_np + 1;
        const double r = static_cast<double>(k) / static_cast<double>(n);
        RealView p = tcoord.from(3 * (node - 1) + 1);
        for (int c = 1; c <= 3; ++c) p.set(c, x[c] + r * (x[c + 3] - x[c]));
        if (grouped) {
            IMPCOO(iw_at(mimpty, g), timper[5 * (g - 1) + 1], timper[5 * (g - 1) + 2], len, r,
                   p, t, lpu, st);
            if (st != 0) return failed_old();
        }
        for (int c = 0; c < 3; ++c) pts[static_cast<std::size_t>(3 * k + c)] = p[c + 1];
        ++made_np;
        if (!generated(ext, k, made_np, ext, iw_at(mnpex, node))) return false;
        nodes[static_cast<std::size_t>(k)] = node;
    }
    return true;
}

// 3.3, 3.4 The new elements of beam J and their links; the elements of the
// new nodes, and the end node now carries the last part.
bool Rezone::new_elements(std::int64_t j, std::int64_t n, std::int64_t ext, std::int64_t first,
                          Word end_node, Word end_ecc) {
    elems[1] = j;
    for (std::int64_t k = 2; k <= n; ++k) {
        const std::int64_t e = nel0 + made_el + 1;
        const std::int64_t at = iw_at(mpmnpc, e);
        iw_at(mnpc, at) = static_cast<Word>(nodes[static_cast<std::size_t>(k - 1)]);
        iw_at(mnpc, at + 1) =
            k < n ? static_cast<Word>(nodes[static_cast<std::size_t>(k)]) : end_node;
        iw_at(melecc, at) = 0;
        iw_at(melecc, at + 1) = k < n ? 0 : end_ecc;
        iw_at(mpmnpc, e + 1) = static_cast<Word>(at + 2);
        iw_at(meltyp, e) = iw_at(meltyp, j);
        iw_at(mparnt, e) = static_cast<Word>(j);
        iw_at(melimp, e) = 0;
        ++made_el;
        if (!generated(ext, k, made_el, ext, iw_at(melex, e))) return false;
        elems[static_cast<std::size_t>(k)] = e;
    }
    iw_at(mnpc, first + 1) = static_cast<Word>(nodes[1]);
    iw_at(melecc, first + 1) = 0;

    // Elements of the new nodes; the end node now carries the last part.
    for (std::int64_t k = 1; k < n; ++k) {
        const std::int64_t node = nodes[static_cast<std::size_t>(k)];
        const std::int64_t row = (node - 1) * mxelnp;
        iw_at(mnelnp, node) = 2;
        const std::int64_t before = elems[static_cast<std::size_t>(k)];
        const std::int64_t after = elems[static_cast<std::size_t>(k + 1)];
        iw_at(melnp, row + 1) = static_cast<Word>(k == 1 ? before : after);
        iw_at(melnp, row + 2) = static_cast<Word>(k == 1 ? after : before);
        for (std::int64_t s = 3; s <= mxelnp; ++s) iw_at(melnp, row + s) = 0;
    }
    if (end_node >= 1 && end_node <= nnp0) {
        const std::int64_t row = (end_node - 1) * mxelnp;
        std::int64_t slot = 1;
        for (std::int64_t s = 1; s <= mxelnp; ++s)
            if (iw_at(melnp, row + s) == j) {
                slot = s;
                break;
            }
        iw_at(melnp, row + slot) = static_cast<Word>(elems[static_cast<std::size_t>(n)]);
    }
    return true;
}

// 3.6 The imperfection groups of the parts of a beam in group G.
bool Rezone::part_groups(std::int64_t n, std::int64_t ext, std::int64_t g, double len) {
    int st = 0;
    const Word gtype = iw_at(mimpty, g);
    if (gtype > 2) {
        for (std::int64_t k = 1; k <= n; ++k)
            iw_at(melimp, elems[static_cast<std::size_t>(k)]) = 0;
        return true;
    }
    const double angle = timper[5 * (g - 1) + 1], amp = timper[5 * (g - 1) + 2];
    const Word gext = iw_at(meximp, g);
    for (std::int64_t k = 1; k <= n; ++k) {
        if (used_g + 1 > room_g) {
            fail_old_spaced(lpu, "REZONE", ierr);
            write(lpu, "");
            write(lpu, "");
            write(lpu, " * Too many imperfection groups, room for *" + fmt::int_field(room_g, 10));
            return false;
        }
        const std::int64_t slot = used_g + 1;
        const double* a = &pts[static_cast<std::size_t>(3 * (k - 1))];
        const double* b = &pts[static_cast<std::size_t>(3 * k)];
        const double sub = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) +
                                     (b[1] - a[1]) * (b[1] - a[1]) +
                                     (b[2] - a[2]) * (b[2] - a[2]));
        const double dn = static_cast<double>(n);
        const double bow = IMPAMP(gtype, amp, len, static_cast<double>(k - 1) * len / dn,
                                  static_cast<double>(k) * len / dn, sub, lpu, st);
        if (st != 0) return failed_old();
        ++made_g;
        if (!generated(gext, k, made_g, ext, iw_at(meximp, slot))) return false;
        used_g = slot;
        iw_at(mimpty, slot) = 0;
        timper.set(5 * (slot - 1) + 1, -angle);
        timper.set(5 * (slot - 1) + 2, bow);
        for (int w = 3; w <= 5; ++w) timper.set(5 * (slot - 1) + w, 0.001);
        iw_at(melimp, elems[static_cast<std::size_t>(k)]) = static_cast<Word>(slot);
    }
    return true;
}

// 3. The splitting of beam J into its parts.
bool Rezone::split_beam(std::int64_t j) {
    const std::int64_t n = iw_at(meldiv, j);
    if (iw_at(meltyp, j) != elt::kBeam || n <= 1) return true;
    const std::int64_t ext = iw_at(melex, j);
    double len = 0.0;
    if (!frame(j, ext, len)) return false;
    // Room for the parts.
    if (made_el + n - 1 > room_el || words0 + 2 * (made_el + n - 1) > room_words)
        return refused(" * Wrong number of generated elements  *");
    if (made_np + n - 1 > room_np)
        return refused(" * Wrong number of generated nodes     *");
    if (mxelnp < 2)
        return refused(" * Number of elements pr. node exceeds limit *");
    const std::int64_t g = iw_at(melimp, j);
    const bool grouped = g >= 1 && g <= room_g;
    const std::int64_t first = iw_at(mpmnpc, j);
    const Word end_node = iw_at(mnpc, first + 1);
    const Word end_ecc = iw_at(melecc, first + 1);
    if (!new_nodes(n, ext, g, grouped, len)) return false;
    if (!new_elements(j, n, ext, first, end_node, end_ecc)) return false;
    if (!grouped) return true;
    return part_groups(n, ext, g, len);
}

}  // namespace

void REZONE(ZoneCounts& c, const ZoneArrays& a, std::int64_t iaddex, const ZoneSettings& zones,
            int lpu, int& ierr) {
    std::int64_t &nnp = c.nnp, &nel = c.nel, &nelzon = c.nelzon, &nnpzon = c.nnpzon, &nimpg = c.nimpg;
    const std::int64_t mxelnp = a.nodes.mxelnp, necw = a.necw;
    const IntArray mparnt = a.mparnt;
    const IntArray mnpc = a.elements.mnpc;
    const IntArray mpmnpc = a.elements.mpmnpc;
    const IntArray meltyp = a.elements.meltyp;
    const IntArray melecc = a.elements.melecc;
    const IntArray melimp = a.melimp;
    const IntArray melex = a.elements.melex;
    const IntArray mnpex = a.mnpex;
    const IntArray mnelnp = a.nodes.mnelnp;
    const IntArray melnp = a.nodes.melnp;
    const IntArray mimpty = a.mimpty;
    const IntArray meximp = a.meximp;
    const ConstIntArray melloc = a.elements.melloc;
    const ConstIntArray meldiv = a.meldiv;
    const RealView zloc = a.zloc;
    const RealView tcoord = a.tcoord;
    const RealView ecc = a.ecc;
    const RealView timper = a.timper;
    constexpr std::string_view kRoutine = "REZONE";
    const std::int64_t nel0 = std::max<std::int64_t>(nel, 0);
    const std::int64_t nnp0 = std::max<std::int64_t>(nnp, 0);
    const std::int64_t room_el = std::max<std::int64_t>(nelzon, 0);
    const std::int64_t room_np = std::max<std::int64_t>(nnpzon, 0);
    const std::int64_t room_g = std::max<std::int64_t>(nimpg, 0);
    const std::int64_t nelt = nel0 + room_el, nnpt = nnp0 + room_np;
    for (ConstIntArray a : {ConstIntArray(mparnt), ConstIntArray(meltyp), ConstIntArray(melimp),
                            ConstIntArray(melex), meldiv})
        require_elements(kRoutine, nelt, ssize_of(a));
    require_elements(kRoutine, nel0, ssize_of(melloc));
    require_elements(kRoutine, nelt + 1, ssize_of(mpmnpc));
    for (ConstIntArray a : {ConstIntArray(mnpex), ConstIntArray(mnelnp)})
        require_elements(kRoutine, nnpt, ssize_of(a));
    require_elements(kRoutine, count_product(kRoutine, nnpt, std::max<std::int64_t>(mxelnp, 0)),
                     ssize_of(melnp));
    require_elements(kRoutine, count_product(kRoutine, 3, nnpt), tcoord.size());
    for (ConstIntArray a : {ConstIntArray(meximp), ConstIntArray(mimpty)})
        require_elements(kRoutine, room_g, ssize_of(a));
    require_elements(kRoutine, count_product(kRoutine, 5, room_g), timper.size());
    // The node words of the parts follow the last element's.
    const std::int64_t words0 = nel0 >= 1 ? iw_at(mpmnpc, nel0 + 1) - 1 : 0;
    const std::int64_t room_words = std::min(ssize_of(mnpc), ssize_of(melecc));

    // 1. No parents yet; the groups in use.
    IFILL(mparnt, 1, nelt, 0);
    Rezone z{mxelnp, necw, mparnt, mnpc, mpmnpc, meltyp, melecc, melimp, melex, mnpex, mnelnp,
             melnp, mimpty, meximp, melloc, meldiv, zloc, tcoord, ecc, timper, zones, iaddex,
             lpu, ierr, nel0, nnp0, room_el, room_np, room_g, words0, room_words};
    z.used_g = room_g;
    for (std::int64_t g = 1; g <= room_g; ++g)
        if (iw_at(meximp, g) == 0) {
            z.used_g = g - 1;
            break;
        }

    // 2. Repeated ids.
    if (repeats_reported(mnpex, nnp0, melex, nel0, lpu, ierr)) return;

    // 3. The splitting.
    for (std::int64_t j = 1; j <= nel0; ++j)
        if (!z.split_beam(j)) return;

    // 4. The new counts.
    nel = nel0 + z.made_el;
    nnp = nnp0 + z.made_np;
    nelzon = z.made_el;
    nnpzon = z.made_np;
    if (room_g > 0) nimpg = z.used_g;

    // 5. A beam of no length ends the checks with a warning.
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(meltyp, e) != elt::kBeam) continue;
        double len = 0.0;
        int st = 0;
        BEMLEN(e, len, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc},
               meltyp, necw, lpu, st);
        if (st == 0 && len < kShortest) {
            write(lpu, two_numbers("Zero element length for element ", e, iw_at(melex, e)));
            return;
        }
    }

    // 6. Repeated ids again.
    repeats_reported(mnpex, nnp, melex, nel, lpu, ierr);
}

// ---------------------------------------------------------------- copies

void ZONPRP(std::int64_t nel, ConstIntArray mparnt, IntArray x, int, int&) {
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("ZONPRP", nel, ssize_of(mparnt));
    require_elements("ZONPRP", nel, ssize_of(x));
    for (std::int64_t i = nel; i >= 1; --i) {
        const Word p = iw_at(mparnt, i);
        if (p != 0) {
            require_index("ZONPRP", p, nel);
            iw_at(x, i) = iw_at(x, p);
        }
    }
}

void copy_parent_real_rows(std::int64_t nel, ConstIntArray mparnt, RealView rows, std::int64_t width, int,
                           int&) {
    nel = std::max<std::int64_t>(nel, 0);
    if (width < 1) return;
    require_elements("ZONPR3", nel, ssize_of(mparnt));
    require_elements("ZONPR3", count_product("ZONPR3", nel, width), rows.size());
    for (std::int64_t i = nel; i >= 1; --i) {
        const Word p = iw_at(mparnt, i);
        if (p == 0) continue;
        require_index("ZONPR3", p, nel);
        for (std::int64_t k = 1; k <= width; ++k)
            rows.set((i - 1) * width + k, rows[(p - 1) * width + k]);
    }
}

void zone_end_fixations(std::int64_t nel, ConstIntArray mparnt, ConstIntArray mpmnpc,
                        IntArray melfix) {
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("REZONE", nel, ssize_of(mparnt));
    require_elements("REZONE", nel + 1, ssize_of(mpmnpc));
    if (nel >= 1) require_elements("REZONE", iw_at(mpmnpc, nel + 1) - 1, ssize_of(melfix));
    std::vector<char> seen(static_cast<std::size_t>(nel) + 1, 0);
    // From the last element down, the first part met of a parent is its last.
    for (std::int64_t i = nel; i >= 1; --i) {
        const Word p = iw_at(mparnt, i);
        if (p == 0) continue;
        require_index("REZONE", p, nel);
        const std::int64_t at = iw_at(mpmnpc, i), pend = iw_at(mpmnpc, p) + 1;
        iw_at(melfix, at) = fix::kConnected;
        if (seen[static_cast<std::size_t>(p)] == 0) {
            seen[static_cast<std::size_t>(p)] = 1;
            iw_at(melfix, at + 1) = iw_at(melfix, pend);
            iw_at(melfix, pend) = fix::kConnected;
        } else {
            iw_at(melfix, at + 1) = fix::kConnected;
        }
    }
}

void ZONLOA(std::int64_t nel, std::int64_t stride, std::int64_t nldcs, ConstIntArray mparnt,
            RealView disloa, int, int&) {
    nel = std::max<std::int64_t>(nel, 0);
    if (nldcs < 1 || nel < 1) return;
    require_elements("ZONLOA", nel, stride);
    require_elements("ZONLOA", nel, ssize_of(mparnt));
    require_elements("ZONLOA", count_product("ZONLOA", 6 * stride, nldcs), disloa.size());
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        const std::int64_t base = (c - 1) * stride * 6;
        for (std::int64_t i = 1; i <= nel; ++i) {
            const Word p = iw_at(mparnt, i);
            if (p == 0) continue;
            require_index("ZONLOA", p, nel);
            for (int k = 1; k <= 6; ++k)
                disloa.set(base + (i - 1) * 6 + k, disloa[base + (p - 1) * 6 + k]);
        }
    }
}

void spread_parent_line_loads(std::int64_t nel, std::int64_t stride, std::int64_t nldcs, const ZoneBeams& b,
                              RealView disloa, ConstRealView ends, IntArray flags, int lpu, int& ierr) {
    const ConstIntArray mparnt = b.mparnt;
    const ConstIntArray mnpc = b.mnpc;
    const ConstIntArray mpmnpc = b.mpmnpc;
    const ConstIntArray melecc = b.melecc;
    const RealView tcoord = b.tcoord;
    const RealView ecc = b.ecc;
    const std::int64_t necw = b.necw;
    nel = std::max<std::int64_t>(nel, 0);
    if (nldcs < 1 || nel < 1) return;
    require_elements("ZonLoa2", nel, stride);
    require_elements("ZonLoa2", nel, ssize_of(mparnt));
    require_elements("ZonLoa2", nel, ssize_of(flags));
    require_elements("ZonLoa2", count_product("ZonLoa2", 6 * stride, nldcs), disloa.size());
    // The saved end points reach to the last parent.
    Word last_parent = 0;
    for (std::int64_t i = 1; i <= nel; ++i) last_parent = std::max(last_parent, iw_at(mparnt, i));
    require_elements("ZonLoa2", 6 * static_cast<std::int64_t>(last_parent), ends.size());
    std::array<double, 6> qv{};
    RealView q{std::span<double>(qv)};
    const auto spread = [&](RealView rows, std::int64_t p, std::int64_t target) {
        for (int k = 1; k <= 6; ++k) q.set(k, rows[(p - 1) * 6 + k]);
        // A parent without load gives its parts none: nothing to evaluate.
        if (std::all_of(qv.begin(), qv.end(), [](double v) { return v == 0.0; })) {
            for (int k = 1; k <= 6; ++k) rows.set((target - 1) * 6 + k, 0.0);
            return true;
        }
        const Word one[1] = {static_cast<Word>(target)};
        int st = 0;
        spread_linear_load_on_members({ends.from((p - 1) * 6 + 1), q, 0}, 1, ConstIntArray(one),
                                      {nel, mnpc, mpmnpc, melecc, tcoord, ecc}, necw, rows, lpu, st);
        return st == 0;
    };
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        RealView rows = disloa.from((c - 1) * stride * 6 + 1);
        IFILL(flags, 1, nel, 0);
        for (std::int64_t i = 1; i <= nel; ++i) {
            const Word p = iw_at(mparnt, i);
            if (p == 0) continue;
            require_index("ZonLoa2", p, nel);
            if (!spread(rows, p, i)) {
                fail_set(lpu, "ZonLoa2", ierr);
                return;
            }
        }
        for (std::int64_t i = 1; i <= nel; ++i) {
            const Word p = iw_at(mparnt, i);
            if (p == 0 || iw_at(flags, p) != 0) continue;
            iw_at(flags, p) = 1;
            if (!spread(rows, p, p)) {
                fail_set(lpu, "ZonLoa2", ierr);
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- whole model

namespace {

// The REFINE records after a failed splitting, with their lines: the parts
// and the ids they asked for (the numbering record's offset among them)
// are what failed. The first few, then their count.
void name_refine_records(const RecordStoreView& rs, int lpu) {
    constexpr std::int64_t kNamed = 5;
    std::int64_t seen = 0;
    walk_records("REFINE", rs.mfirst, rs.mlast, rs.recs, [&](const StoredRecord& r) {
        if (seen++ < kNamed) refusal_record(lpu, r, rs.lines);
        return true;
    });
    if (seen > kNamed) refusal_text(lpu, "   and " + std::to_string(seen - kNamed) + " more REFINE record(s)");
}

// 24. The end points of the beams before the splitting, into TSCRA when
// there is room for them (SAVED then true). False after a failure.
bool save_beam_ends(const Model& m, IntArray iw, std::int64_t nel, bool& saved, int lpu, int& st) {
    saved = false;
    if (ARSPAC(iw) / 2 > 6 * nel && nel > 0) {
        int booking = 0;  // booked silently, with a status of its own
        const Model quiet(iw, 0, booking);
        quiet.book(arr::TSCRA, 6 * nel, "SCRA");
        saved = booking == 0;
    }
    if (saved) {
        const ConstIntArray mnpc = m.array(arr::MNPC);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const ConstIntArray melecc = m.array(arr::MELECC);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const RealView tcoord = m.writable(arr::TCOORD);
        const RealView ecc = m.writable(arr::ECC);
        const RealView tscra = m.writable(arr::TSCRA);
        if (!m.ok()) return false;
        RFILL(tscra, 6, nel, 0.0);
        for (std::int64_t e = 1; e <= nel; ++e) {
            if (iw_at(meltyp, e) != elt::kBeam) continue;
            COOELM(e, tscra.from(6 * (e - 1) + 1),
                   {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, 2, lpu, st);
            if (st != 0) return false;
        }
    }
    return true;
}

// 25. The splitting of the beams (REZONE), and the new counts into the
// parameter store. False after a failure.
bool split_beams(const Model& m, std::int64_t& nnp, std::int64_t& nel, std::int64_t& nelzon,
                 std::int64_t& nnpzon, std::int64_t iaddex, const ZoneSettings& zones, int lpu,
                 int& st) {
    std::int64_t nimpg = m.count(prm::NIMPG);
    ZoneArrays a;
    a.nodes.mxelnp = m.count(prm::MXELNP);
    a.mparnt = m.writable(arr::MPARNT);
    a.elements.mnpc = m.writable(arr::MNPC);
    a.elements.mpmnpc = m.writable(arr::MPMNPC);
    a.elements.meltyp = m.writable(arr::MELTYP);
    a.elements.melloc = m.writable(arr::MELLOC);
    a.elements.melecc = m.writable(arr::MELECC);
    a.melimp = m.writable(arr::MELIMP);
    a.elements.melex = m.writable(arr::MELEX);
    a.mnpex = m.writable(arr::MNPEX);
    a.nodes.mnelnp = m.writable(arr::MNELNP);
    a.nodes.melnp = m.writable(arr::MELNP);
    a.meldiv = m.array(arr::MELDIV);
    a.mimpty = m.writable(arr::MIMPTY);
    a.meximp = m.writable(arr::MEXIMP);
    a.zloc = m.writable(arr::ZLOC);
    a.tcoord = m.writable(arr::TCOORD);
    a.ecc = m.writable(arr::ECC);
    a.timper = m.writable(arr::TIMPER);
    if (!m.ok()) return false;
    if (std::ssize(a.mparnt) < nel + nelzon) {
        refusal_text(lpu, "   Too few parent entries (MPARNT), room: " + fmt::int_field(std::ssize(a.mparnt), 10));
        st = -1;
        return false;
    }
    ZoneCounts counts{nnp, nel, nelzon, nnpzon, nimpg};
    REZONE(counts, a, iaddex, zones, lpu, st);
    if (st != 0) return false;
    nnp = counts.nnp;
    nel = counts.nel;
    nelzon = counts.nelzon;
    nnpzon = counts.nnpzon;
    m.put(prm::NNP, nnp);
    m.put(prm::NEL, nel);
    m.put(prm::NNPZON, nnpzon);
    m.put(prm::NELZON, nelzon);
    if (!m.ok()) return false;
    return true;
}

// 26. Element data of the parents to their parts. False after a failure.
bool parents_to_parts(const Model& m, std::int64_t nel, std::int64_t nldcs, std::int64_t nelloa,
                      bool sesam, int lpu, int& st) {
    const ConstIntArray mparnt = m.array(arr::MPARNT);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const IntArray melfix = m.writable(arr::MELFIX);
    if (!m.ok()) return false;
    for (const IntArrayName name : {arr::MELTYP, arr::MELLOC, arr::MELMAT, arr::MELGEO,
                                    arr::MELFLD}) {
        const IntArray x = m.writable(name);
        if (!m.ok()) return false;
        ZONPRP(nel, mparnt, x, lpu, st);
    }
    zone_end_fixations(nel, mparnt, mpmnpc, melfix);
    // Added masses: 3 reals per element from the structure file, MXADPR
    // from a SESAM file.
    const std::int64_t width = sesam ? m.count(prm::MXADPR) : 3;
    const RealView adma = m.writable(arr::ADMA);
    const RealView xel = m.writable(arr::X_ELMASS);
    if (!m.ok()) return false;
    if (width >= 1 && adma.size() >= width * nel) copy_parent_real_rows(nel, mparnt, adma, width, lpu, st);
    if (xel.size() >= nel) copy_parent_real_rows(nel, mparnt, xel, 1, lpu, st);
    // Temperatures of a SESAM file: MXTPEL reals per element row, NELLOA
    // rows per case.
    const std::int64_t mxtpel = sesam ? m.count(prm::MXTPEL) : 0;
    if (mxtpel >= 1 && nldcs >= 1) {
        const RealView templo = m.writable(arr::TEMPLO);
        if (!m.ok()) return false;
        if (templo.size() >= count_product("REZONE", mxtpel * nelloa, nldcs))
            for (std::int64_t c = 1; c <= nldcs; ++c)
                copy_parent_real_rows(nel, mparnt, templo.from((c - 1) * nelloa * mxtpel + 1), mxtpel, lpu,
                                      st);
    }
    return true;
}

}  // namespace

bool split_zones(IntArray iw, const RecordStoreView& rs, std::int64_t& nnp, std::int64_t& nel, std::int64_t nldcs,
                 std::int64_t stride, bool sesam, int lpu, int& st) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    const std::int64_t nelloa = stride;
    const Model m(iw, lpu, st);
    // 22. The parts asked for.
    std::int64_t nelzon = m.count(prm::NELZON), nnpzon = m.count(prm::NNPZON);
    const std::int64_t iaddex = m.count(prm::IADDEX);
    ZoneSettings zones;
    bool asked = false;
    {
        const IntArray meldiv = m.writable(arr::MELDIV);
        const ConstIntArray melex = m.array(arr::MELEX);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        if (!m.ok()) return false;
        QORZON(recs, mfirst, mlast, nel, meldiv, melex, zones, lpu, st, rs.lines);
        if (st != 0) return false;
        for (std::int64_t e = 1; e <= nel && !asked; ++e)
            asked = iw_at(meltyp, e) == elt::kBeam && iw_at(meldiv, e) > 1;
    }
    // Without room the model stays as it is, unless a beam is to be split
    // (REZONE then refuses it).
    if (nelzon < 1 && !asked) return true;
    nelzon = std::max<std::int64_t>(nelzon, 0);
    nnpzon = std::max<std::int64_t>(nnpzon, 0);

    // 23. The parent map: the booked one when it has room.
    if (!m.booked(arr::MPARNT)) {
        m.book(arr::MPARNT, nel + nelzon, "STRU");
        if (st != 0) return false;
    }

    // 24. The end points of the beams before the splitting.
    bool saved = false;
    if (!save_beam_ends(m, iw, nel, saved, lpu, st)) return false;

    // 25. The splitting.
    if (!split_beams(m, nnp, nel, nelzon, nnpzon, iaddex, zones, lpu, st)) {
        name_refine_records(rs, lpu);
        return false;
    }

    // 26. Element data of the parents to their parts.
    if (!parents_to_parts(m, nel, nldcs, nelloa, sesam, lpu, st)) return false;

    // 27. The line loads over the parts: re-evaluated from the saved end
    // points, or copied.
    Scratch scratch(m);  // MSCRA: the flags of the re-evaluated loads
    if (nldcs >= 1) {
        if (saved) {
            scratch.book(arr::MSCRA, nel);
            if (!m.ok()) return false;
        }
        const ZoneBeams b{m.array(arr::MPARNT), m.array(arr::MNPC), m.array(arr::MPMNPC),
                          m.array(arr::MELECC), m.writable(arr::TCOORD), m.writable(arr::ECC), 9};
        const RealView disloa = m.writable(arr::DISLOA);
        if (!m.ok()) return false;
        if (saved) {
            const IntArray flags = m.writable(arr::MSCRA);
            const RealView tscra = m.writable(arr::TSCRA);
            if (!m.ok()) return false;
            spread_parent_line_loads(nel, nelloa, nldcs, b, disloa, tscra, flags, lpu, st);
        } else {
            ZONLOA(nel, nelloa, nldcs, b.mparnt, disloa, lpu, st);
        }
        if (st != 0) return false;
    }

    // 28. The work arrays go.
    if (m.booked(arr::TSCRA)) m.release(arr::TSCRA);
    scratch.release();
    return m.ok();
}

}  // namespace korvane
