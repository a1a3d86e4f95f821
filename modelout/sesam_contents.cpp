#include "modelout/sesam_contents.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/type_facts.h"
#include "modelout/sesam_elements.h"
#include "modelout/sesam_sections.h"

namespace korvane::sesam {
namespace {

constexpr std::string_view kName = "SESAM contents";

// The words of a geometry row that its card carries to the reader, by the
// geometry type (tapered ends, end blocks and the like lie beyond them); 0
// for the types whose card the reader does not take or that have none.
std::int64_t carried_words(std::int32_t type) {
    switch (type) {
        case geo::kPipe: return 5;          // GPIPE
        case geo::kIProfile: return 9;      // GIORH
        case geo::kBox: return 7;           // GBOX
        case geo::kGeneralBeam: return 10;  // GBEAMG
        case geo::kLSection: return 20;     // GLSEC: built again from its dimensions
        case geo::kPlate: return 1;         // GELTH
        default: return 0;
    }
}

bool removed_node(ConstIntArray nboun, std::int64_t i) {
    for (int d = 1; d <= 6; ++d)
        if (iw_at(nboun, 6 * (i - 1) + d) != 9) return false;
    return true;
}

}  // namespace

Numbering Numbering::of(const std::vector<bool>& keep) {
    Numbering n;
    n.items_ = static_cast<std::int64_t>(keep.size());
    n.map_.resize(keep.size(), 0);
    for (std::size_t i = 0; i < keep.size(); ++i)
        if (keep[i]) n.map_[i] = static_cast<std::int32_t>(++n.count_);
    if (n.count_ == static_cast<std::int64_t>(keep.size())) n.map_.clear();
    return n;
}

std::int32_t Contents::end_code(ConstIntArray melfix, std::int64_t pos) const {
    const std::int32_t own = pos >= 1 && pos <= ssize(melfix) ? iw_at(melfix, pos) : fix::kConnected;
    return joins.with_release(own, pos);
}

std::int64_t Contents::fixation(std::int32_t c) const {
    const std::int32_t code = connected_code(c);
    if (code == fix::kConnected) return 0;
    const auto it = fixation_of.find(code);
    return it == fixation_of.end() ? 0 : it->second;
}

std::int64_t sesam_type_nodes(std::int32_t type, std::int64_t nodes) {
    if (type == elt::kSuperelement) return nodes > 0 ? nodes : 0;
    const TypeFacts& f = type_facts(type);
    return f.sesam_written ? f.nodes : 0;
}

std::int32_t sesam_type(std::int32_t type, std::int64_t nodes) {
    return type == elt::kTriShell && nodes == 6 ? elt::kTri6Shell : type;
}

bool has_material_card(std::int32_t type) {
    return type == mat::kElasticPlastic || type == mat::kElastic || type == mat::kSpring || type == mat::kCurve;
}

bool linear_bearing(const SesamModel& m, std::int64_t k) {
    return k >= 1 && k <= m.nma && k <= ssize(m.matyp) && iw_at(m.matyp, k) == mat::kBearing && m.mxmapr >= 7 &&
           m.tmapa.size() >= k * m.mxmapr && m.tmapa[(k - 1) * m.mxmapr + 1] == 1.0;
}

std::int32_t connected_code(std::int32_t c) {
    if (c <= 0) return c;
    std::int32_t out = 0, scale = 1;
    for (std::int32_t rest = c; rest > 0; rest /= 10, scale *= 10) {
        const std::int32_t d = rest % 10;
        out += (d == 2 ? 1 : d) * scale;
        if (scale >= 100000) break;  // six digits
    }
    return out;
}

namespace {

// What the file leaves out or writes otherwise, counted on the way through
// the model, for the losses.
struct Tally {
    std::map<std::int32_t, std::int64_t> unknown_types;
    std::int64_t no_section_card = 0, unread = 0, beyond = 0;
    std::int64_t wrong_count = 0, no_material = 0, material_left = 0, geometry_left = 0;
    std::int64_t no_material_card = 0, bearings = 0;
    std::int64_t removed_used = 0, joined_supports = 0, transformed = 0;
};

// The materials and geometries of M (NMA, NGE of them) that can get a card
// (a bearing gets one when a written spring to ground uses it).
struct PropertyCards {
    std::vector<bool> material, section;
};

// A material whose id the reader refuses (0 or below: the pile generator's
// layer curves) gets no card.
bool material_id_read(const SesamModel& m, std::int64_t k) { return iw_at(m.mexmat, k) > 0; }

PropertyCards property_cards(const SesamModel& m, std::int64_t nma, std::int64_t nge, Tally& t) {
    PropertyCards cards{std::vector<bool>(static_cast<std::size_t>(nma), false),
                        std::vector<bool>(static_cast<std::size_t>(nge), false)};
    require_elements(kName, nma, ssize(m.mexmat));
    for (std::int64_t k = 1; k <= nma; ++k)
        cards.material[static_cast<std::size_t>(k - 1)] =
            (has_material_card(iw_at(m.matyp, k)) || linear_bearing(m, k)) && material_id_read(m, k);
    const std::int64_t width = std::max<std::int64_t>(m.mxgepr, 0);
    if (nge > 0) require_elements(kName, count_product(kName, nge, width), m.tcrgeo.size());
    for (std::int64_t k = 1; k <= nge; ++k) {
        const std::int32_t type = iw_at(m.mgetyp, k);
        const std::int64_t carried = carried_words(type);
        cards.section[static_cast<std::size_t>(k - 1)] = carried > 0;
        if (!has_section_card(type)) {
            ++t.no_section_card;
        } else if (carried == 0) {
            ++t.unread;
        } else {
            for (std::int64_t w = carried + 1; w <= width; ++w) {
                if (m.tcrgeo[(k - 1) * width + w] == 0.0) continue;
                ++t.beyond;
                break;
            }
        }
    }
    return cards;
}

// The elements the file holds (NEL of them, by internal number from 0):
// not removed, not a hinge spring the file leaves out, of a type the file
// has with its number of nodes, on a material and a geometry with a card.
std::vector<bool> kept_elements(const SesamModel& m, const Contents& c, const PropertyCards& cards, std::int64_t nel,
                                std::int64_t nma, std::int64_t nge, Tally& t) {
    std::vector<bool> keep(static_cast<std::size_t>(nel), false);
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(m.meltyp, e) == elt::kRemoved || c.joins.spring(e) || c.joins.apart(e)) continue;
        const NodeRange r = element_nodes(kName, m.mpmnpc, e, ssize(m.mnpc));
        const std::int32_t type = sesam_type(iw_at(m.meltyp, e), r.count);
        const std::int64_t nodes = sesam_type_nodes(type, r.count);
        const std::int64_t mat = iw_at(m.melmat, e);
        const std::int64_t geo = iw_at(m.melgeo, e);
        if (sesam_type_nodes(type, 1) == 0) {
            ++t.unknown_types[type];
        } else if (nodes != r.count || r.count == 0) {
            ++t.wrong_count;
        } else if (mat <= 0) {
            ++t.no_material;
        } else if (mat > nma || !cards.material[static_cast<std::size_t>(mat - 1)] ||
                   (linear_bearing(m, mat) && type != elt::kSpringToGround)) {
            ++t.material_left;
        } else if (geo > nge || (geo > 0 && !cards.section[static_cast<std::size_t>(geo - 1)])) {
            ++t.geometry_left;
        } else {
            keep[static_cast<std::size_t>(e - 1)] = true;
        }
    }
    return keep;
}

// What the written elements KEEP name: their materials, unit vectors and
// node transformations, into C; their nodes (after joining), flagged by
// internal number from 0 (NNP of them) in the result.
std::vector<bool> named_by_written_elements(const SesamModel& m, const std::vector<bool>& keep, std::int64_t nnp,
                                            std::int64_t nma, Contents& c) {
    const std::int64_t nel = ssize(keep);
    std::vector<bool> used(static_cast<std::size_t>(nnp), false);
    c.material_cards.assign(static_cast<std::size_t>(nma), false);
    for (std::int64_t k = 1; k <= nma; ++k)
        c.material_cards[static_cast<std::size_t>(k - 1)] = has_material_card(iw_at(m.matyp, k)) && material_id_read(m, k);
    const std::int64_t nlc = std::max<std::int64_t>(m.nlc, 0);
    const std::int64_t ntrans = std::max<std::int64_t>(m.ntrans, 0);
    c.named_axes.assign(static_cast<std::size_t>(nlc), false);
    c.named_transformations.assign(static_cast<std::size_t>(ntrans), false);
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (!keep[static_cast<std::size_t>(e - 1)]) continue;
        if (const std::int64_t mat = iw_at(m.melmat, e); mat >= 1) c.material_cards[static_cast<std::size_t>(mat - 1)] = true;
        if (const std::int64_t loc = e <= ssize(m.melloc) ? iw_at(m.melloc, e) : 0; loc >= 1) {
            const bool node_transformation = refers_to_node_transformation(iw_at(m.meltyp, e));
            if (!node_transformation && loc <= nlc) c.named_axes[static_cast<std::size_t>(loc - 1)] = true;
            if (node_transformation && loc <= ntrans) c.named_transformations[static_cast<std::size_t>(loc - 1)] = true;
        }
        const NodeRange r = element_nodes(kName, m.mpmnpc, e, ssize(m.mnpc));
        for (std::int64_t k = 0; k < r.count; ++k) {
            const std::int64_t i = c.joins.node(iw_at(m.mnpc, r.first + k));
            if (i >= 1 && i <= nnp) used[static_cast<std::size_t>(i - 1)] = true;
        }
    }
    return used;
}

// The materials without a card, but those of the springs joined (told
// with the springs), and the bearings with one (written as springs).
void count_material_cards(const SesamModel& m, const Contents& c, std::int64_t nel, std::int64_t nma, Tally& t) {
    std::vector<bool> told(static_cast<std::size_t>(nma), false);
    for (std::int64_t e = 1; e <= nel; ++e)
        if (const std::int64_t mat = iw_at(m.melmat, e); c.joins.spring(e) && mat >= 1 && mat <= nma)
            told[static_cast<std::size_t>(mat - 1)] = true;
    for (std::int64_t k = 1; k <= nma; ++k) {
        if (!c.material_cards[static_cast<std::size_t>(k - 1)] && !told[static_cast<std::size_t>(k - 1)])
            ++t.no_material_card;
        if (c.material_cards[static_cast<std::size_t>(k - 1)] && iw_at(m.matyp, k) == mat::kBearing) ++t.bearings;
    }
}

// The nodes the file holds, by internal number from 0: all but the removed
// ones that no written element uses (USED) and those joined to another.
std::vector<bool> kept_nodes(const SesamModel& m, const Contents& c, const std::vector<bool>& used, Tally& t) {
    const std::int64_t nnp = ssize(used);
    std::vector<bool> node_kept(static_cast<std::size_t>(nnp), true);
    for (std::int64_t i = 1; i <= nnp; ++i) {
        if (c.joins.joined_away(i)) {
            node_kept[static_cast<std::size_t>(i - 1)] = false;
            for (int d = 1; d <= 6; ++d) {
                const Word code = iw_at(m.nboun, 6 * (i - 1) + d);
                if (code == 0 || code == 5 || code == 9) continue;
                ++t.joined_supports;
                break;
            }
            continue;
        }
        if (!removed_node(m.nboun, i)) continue;
        if (used[static_cast<std::size_t>(i - 1)]) {
            ++t.removed_used;
        } else {
            node_kept[static_cast<std::size_t>(i - 1)] = false;
        }
    }
    return node_kept;
}

// The distinct end-fixation codes of the written elements KEEP, into C;
// the elements with an end fixed through a transformation counted.
void written_fixations(const SesamModel& m, const std::vector<bool>& keep, Contents& c, Tally& t) {
    if (m.melfix.empty() && c.joins.released_springs() == 0) return;
    const std::int64_t members = std::min(ssize(m.mnpc), m.melfix.empty() ? ssize(m.mnpc) : ssize(m.melfix));
    for (std::int64_t e = 1; e <= ssize(keep); ++e) {
        if (!keep[static_cast<std::size_t>(e - 1)]) continue;
        const NodeRange r = element_nodes(kName, m.mpmnpc, e, members);
        bool through = false;
        for (std::int64_t k = 0; k < r.count; ++k) {
            const std::int32_t code = c.end_code(m.melfix, r.first + k);
            const std::int32_t connected = connected_code(code);
            if (connected != code) through = true;
            if (connected == fix::kConnected || c.fixation_of.contains(connected)) continue;
            c.fixations.push_back(connected);
            c.fixation_of.emplace(connected, static_cast<std::int64_t>(c.fixations.size()));
        }
        if (through) ++t.transformed;
    }
}

void count_losses(const SesamModel& m, const Contents& c, const Tally& t, std::int64_t nnp, WrittenLosses& losses) {
    for (const auto& [type, n] : t.unknown_types) losses.add(loss::element_type(type), n);
    losses.add(words::capitalised(loss::kBearingSpringsApart) + " (no SESAM element)", c.joins.springs_apart());
    c.joins.count(losses, true);
    losses.add(loss::kJoinedNodeSupports, t.joined_supports);
    losses.add(loss::kBearingsAsSprings, t.bearings);
    losses.add(loss::kElementCount, t.wrong_count);
    losses.add(loss::kNoMaterial, t.no_material);
    losses.add(loss::kMaterialNoCard, t.material_left);
    losses.add(loss::kGeometryNoCard, t.geometry_left);
    losses.add(loss::kMaterials, t.no_material_card);
    losses.add(loss::kGeometries, t.no_section_card);
    losses.add(loss::kGeometriesUnread, t.unread);
    losses.add(loss::kGeometryValues, t.beyond);
    losses.add(loss::kRemovedUsed, t.removed_used);
    losses.add(loss::kFixationTransformed, t.transformed);
    if (!c.unused_nodes.empty()) {
        require_elements(kName, nnp, ssize(m.mnpex));
        std::vector<std::int64_t> ids;
        ids.reserve(c.unused_nodes.size());
        for (const std::int64_t i : c.unused_nodes) ids.push_back(iw_at(m.mnpex, i));
        losses.add_listed(loss::kUnusedNodes, std::move(ids));
    }
}

}  // namespace

Contents sesam_contents(const SesamModel& m, WrittenLosses* losses) {
    const std::int64_t nnp = std::max<std::int64_t>(m.nnp, 0);
    const std::int64_t nel = std::max<std::int64_t>(m.nel, 0);
    const std::int64_t nma = std::max<std::int64_t>(m.nma, 0);
    const std::int64_t nge = std::max<std::int64_t>(m.nge, 0);
    require_elements(kName, count_product(kName, 6, nnp), ssize(m.nboun));
    if (nel > 0) {
        require_elements(kName, nel, ssize(m.meltyp));
        require_elements(kName, nel, ssize(m.melmat));
        require_elements(kName, nel, ssize(m.melgeo));
        require_elements(kName, nel + 1, ssize(m.mpmnpc));
    }
    require_elements(kName, nma, ssize(m.matyp));
    require_elements(kName, nge, ssize(m.mgetyp));

    Tally t;
    const PropertyCards cards = property_cards(m, nma, nge, t);

    // The hinge springs the file leaves out, their nodes joined.
    Contents c;
    c.read_section_cards = std::count(cards.section.begin(), cards.section.end(), true);
    c.joins = HingeJoins({.nnp = nnp, .nel = nel, .nma = nma, .mxmapr = m.mxmapr, .meltyp = m.meltyp,
                          .mnpc = m.mnpc, .mpmnpc = m.mpmnpc, .melmat = m.melmat, .matyp = m.matyp,
                          .meltrans = m.meltrans, .tcoord = m.tcoord, .tmapa = m.tmapa});

    const std::vector<bool> keep = kept_elements(m, c, cards, nel, nma, nge, t);
    const std::vector<bool> used = named_by_written_elements(m, keep, nnp, nma, c);
    count_material_cards(m, c, nel, nma, t);
    const std::vector<bool> node_kept = kept_nodes(m, c, used, t);
    c.nodes = Numbering::of(node_kept);
    c.elements = Numbering::of(keep);
    for (std::int64_t i = 1; i <= nnp; ++i)
        if (node_kept[static_cast<std::size_t>(i - 1)] && !used[static_cast<std::size_t>(i - 1)])
            c.unused_nodes.push_back(i);
    written_fixations(m, keep, c, t);
    if (losses != nullptr) count_losses(m, c, t, nnp, *losses);
    return c;
}

}  // namespace korvane::sesam
