/*
 * Replaces the eccentricities of a beam's ends by explicit geometry: each end offset longer than
 * the tolerance becomes a new node joined to the old one by a short stiff beam, and the original
 * beam is moved to the new node. ECCELM does this for one element, taking the stiff beams' section
 * from stiff_beam_section and their material from scaled values of the beam's own. Pro_Nod2NodNo
 * stands apart and turns a list of node ids into internal node numbers. Numbers and array
 * positions count from 1.
 */
#include "workers/eccentric_ends.h"

#include <array>
#include <cmath>
#include <optional>

#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "properties/general_beam_row.h"
#include "properties/load_conversion.h"
#include "records/record_values.h"

namespace korvane {
namespace {

// "   No section properties for element     : " and the element's id.
void no_section(int lpu, const GrowthArrays& a, std::int64_t iel) {
    detail_line(lpu, "   No section properties for element     : ", iw_at(a.melex, iel));
}

}  // namespace

void Pro_Nod2NodNo(ConstRealView vals, std::int64_t n, std::string_view idname, const NodeIds& ids, std::int64_t& nout,
                   std::vector<Word>& out, int lpu, int& ierr) {
    const ConstIntArray mnpex = ids.mnpex;
    std::int64_t nnp = ids.nnp;
    const IdPositionIndex* index = ids.index;
    nout = 0;
    out.clear();
    if (n <= 0) return;
    nnp = std::min(std::max<std::int64_t>(nnp, 0), ssize_of(mnpex));
    std::optional<IdPositionIndex> own;
    // The caller's index is used when there is one; otherwise one is built here and kept in own,
    // so that the pointer stays valid for the whole loop.
    if (index == nullptr) index = &own.emplace(mnpex, nnp);
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::optional<Word> id = record_int32(vals[i]);
        // An id outside 32 bits or below 1 is never looked up and counts as nonexistent. The first
        // such id ends the conversion with nout still 0, though out may already hold earlier
        // nodes.
        const std::int64_t k = id && *id >= 1 ? index->find(*id) : 0;
        if (k == 0)
            return read_failure("Pro_Nod2NodNo", idname, "   Nonexistent Node        ID    : ", record_int64(vals[i]),
                                lpu, ierr);
        out.push_back(static_cast<Word>(k));
    }
    nout = static_cast<std::int64_t>(out.size());
}

// A general beam's row is copied whole, other convertible types go through general_beam_row, and
// false leaves words empty.
bool stiff_beam_section(RealView geo, Word type, std::vector<double>& words, int lpu) {
    words.clear();
    if (type == geo::kGeneralBeam) {
        for (std::int64_t k = 1; k <= geo.size(); ++k) words.push_back(geo[k]);
        return true;
    }
    if (!general_beam_convertible(type)) return false;
    GeneralBeamRow row{};
    int st = 0;
    general_beam_row(geo, type, row, lpu, st);
    if (st != 0) return false;
    words.assign(row.begin(), row.end());
    return true;
}

void ECCELM(std::int64_t iel, std::int64_t idadd, double tol, ModelCounts& n, const GrowthArrays& a, int lpu,
            int& ierr) {
    const auto failed = [&] {
        message_line(lpu, "ECCELM");
        ierr = -1;
    };
    // Anything but a beam is passed over silently, with ierr untouched; ierr is written only on
    // failure, so the caller must set it beforehand.
    if (iel < 1 || iel > ssize_of(a.meltyp) || iw_at(a.meltyp, iel) != elt::kBeam) return;
    const NodeSpan s = element_nodes(a, iel);
    if (s.count < 2) return;
    const std::int64_t p1 = s.first, p2 = s.first + 1;
    const Word i1 = iw_at(a.melecc, p1), i2 = iw_at(a.melecc, p2);
    if (i1 == 0 && i2 == 0) return;
    // The offsets of the two ends (0 without an eccentricity).
    std::array<std::array<double, 3>, 2> off{};
    for (int end = 0; end < 2; ++end) {
        const Word i = end == 0 ? i1 : i2;
        if (i <= 0) continue;
        // Eccentricity i takes nine values ending at 9·i: number 3 is read from 19 to 27.
        if (a.ecc.size() < 9 * static_cast<std::int64_t>(i)) {
            detail_line(lpu, "   Nonexistent eccentricity of element   : ", iw_at(a.melex, iel));
            return failed();
        }
        auto& o = off[static_cast<std::size_t>(end)];
        LDCOMP(a.ecc.from(9 * (static_cast<std::int64_t>(i) - 1) + 1), 9, o[0], o[1], o[2]);
    }
    // Cleared only once both offsets are read, so a nonexistent eccentricity leaves the element
    // unchanged. An offset no longer than tol is dropped here and gets no stiff beam.
    iw_at(a.melecc, p1) = 0;
    iw_at(a.melecc, p2) = 0;
    const auto length = [](const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    const bool end1 = i1 > 0 && length(off[0]) > tol;
    const bool end2 = i2 > 0 && length(off[1]) > tol;
    if (!end1 && !end2) return;

    // The stiff beams' section and material, shared by both.
    const std::int64_t g = iw_at(a.melgeo, iel), m = iw_at(a.melmat, iel);
    const std::int64_t w = a.mxgepr, wm = a.mxmapr;
    std::vector<double> section;
    // The range of g must be tested first, since the later terms use it as a position.
    if (g < 1 || g > ssize_of(a.mgetyp) || w < 1 || a.tcrgeo.size() < g * w ||
        !stiff_beam_section(a.tcrgeo.from((g - 1) * w + 1).first(w), iw_at(a.mgetyp, g), section, lpu)) {
        no_section(lpu, a, iel);
        return failed();
    }
    if (m < 1 || m > ssize_of(a.matyp) || wm < 3 || a.tmapa.size() < m * wm) {
        detail_line(lpu, "   No material for element               : ", iw_at(a.melex, iel));
        return failed();
    }
    const ConstRealView mat = a.tmapa.from((m - 1) * wm + 1);
    // The first value is scaled by 1000 and the third by 10000, the second kept: 200000 as first
    // value becomes 2.0E8.
    const std::array<double, 6> material = {mat[1] * 1000.0, mat[2], mat[3] * 10000.0, 0.0, 0.0, 0.0};
    const std::int64_t newgeo = append_geometry(a, n, geo::kGeneralBeam, section, idadd, lpu);
    if (newgeo == 0) return failed();
    const std::int64_t newmat = append_material(a, n, mat::kElasticPlastic, material, idadd, lpu);
    if (newmat == 0) return failed();

    const Word loc = a.melloc.empty() ? 0 : iw_at(a.melloc, iel);
    for (int end = 0; end < 2; ++end) {
        if (!(end == 0 ? end1 : end2)) continue;
        const std::int64_t pos = end == 0 ? p1 : p2;
        const Word node = iw_at(a.mnpc, pos);
        const auto& o = off[static_cast<std::size_t>(end)];
        const std::array<double, 3> x = {a.tcoord[3 * (node - 1) + 1] + o[0], a.tcoord[3 * (node - 1) + 2] + o[1],
                                         a.tcoord[3 * (node - 1) + 3] + o[2]};
        const std::int64_t k = append_node(a, n, x, idadd, lpu);
        if (k == 0) return failed();
        NewElement e;
        // The node order keeps the chain running in the beam's direction: a beam 5-8 with new
        // nodes 21 and 22 gives stiff beams 5-21 and 22-8, and itself becomes 21-22.
        e.n1 = end == 0 ? node : static_cast<Word>(k);
        e.n2 = end == 0 ? static_cast<Word>(k) : node;
        e.mat = static_cast<Word>(newmat);
        e.geo = static_cast<Word>(newgeo);
        e.loc = loc;
        if (append_element(a, n, e, idadd, lpu) == 0) return failed();
        // Moved last, so a failed append leaves this end on its old node.
        iw_at(a.mnpc, pos) = static_cast<Word>(k);
    }
}

}  // namespace korvane
