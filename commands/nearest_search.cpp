#include "commands/nearest_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/group_id_index.h"
#include "commands/groups.h"
#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/nearest_points.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/id_lists.h"
#include "properties/label_files.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"
#include "workers/nearest_beams.h"
#include "workers/node_element_index.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_FindNear  ";
constexpr std::string_view kName = "FINDNEAR";
constexpr std::int64_t kEccWidth = 9;
constexpr std::int64_t kMaxNodes = 10;

// What the records of one run share: the headers written, the files opened,
// the searches made on first use.
struct Search {
    Search(const FindNearModel& model, IntArray scratch, int print) : m(model), list(scratch), lpu(print), seen(model.nnp) {}

    const FindNearModel& m;
    IntArray list;
    int lpu;
    bool beam_ends_head_written = false;
    bool nearest_beam_head_written = false;
    bool files_open = false;
    std::optional<NearestSegments> beams;
    std::optional<NearestPoints> nodes;
    std::optional<GroupIdIndex> groups;
    StampMarks seen;
    std::vector<Word> group_nodes;
    std::vector<std::int64_t> near_list;
};

// The end points of element E, eccentricities included (COOELM); false
// after COOELM's lines.
bool end_points(const FindNearModel& m, std::int64_t e, std::array<double, 3 * kMaxNodes>& x, int lpu) {
    x.fill(0.0);
    int st = 0;
    COOELM(e, RealView(std::span<double>(x)),
           {.mnpc = m.mnpc, .mpmnpc = m.mpmnpc, .melecc = m.melecc, .tcoord = m.tcoord, .ecc = m.ecc}, kEccWidth,
           kMaxNodes, lpu, st);
    return st == 0;
}

void processing(std::int64_t id) {
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, " Processing elem: " + fmt::int_field(id, 6));
}

std::string point3(const double* v, int w) {
    std::string s;
    for (int k = 0; k < 3; ++k) s += fmt::fixed_field(v[k], w, 3);
    return s;
}

// Kind 1: the end points of the listed beams.
bool beam_ends(Search& s, const StoredRecord& r, int& ierr) {
    const FindNearModel& m = s.m;
    if (r.i64(2) != 1) {
        fail_set(s.lpu, kRoutine, ierr);
        tell_refused(kName, r,
                     {"Kind 1 takes the list type 1 (element ids) as its second value: " + shortest_number(r.v(2)) +
                      " given"},
                     s.lpu);
        return false;
    }
    std::int64_t nout = 0;
    int st = 0;
    Pro_Elm2ElmNo(r.from(3), std::max<std::int64_t>(r.n() - 2, 0), kName, m.melex, m.nel, nout, s.list, s.lpu, st);
    if (st != 0) {
        fail_set(s.lpu, kRoutine, ierr);
        return false;
    }
    for (std::int64_t k = 1; k <= nout; ++k) {
        const std::int64_t e = iw_at(s.list, k);
        if (iw_at(m.meltyp, e) != elt::kBeam) continue;
        const std::int64_t id = iw_at(m.melex, e);
        processing(id);
        std::array<double, 3 * kMaxNodes> x{};
        if (!end_points(m, e, x, s.lpu)) {
            fail_set(s.lpu, kRoutine, ierr);
            return false;
        }
        if (!s.beam_ends_head_written) {
            s.beam_ends_head_written = true;
            unit_write_line(s.lpu, "'");
            unit_write_line(s.lpu, std::string("'         Key        ElemID       X     ") + "     Y           Z ");
        }
        unit_write_line(s.lpu, "");
        unit_write_line(s.lpu, " FindNear Search " + fmt::int_field(id, 8) + point3(&x[0], 12));
        unit_write_line(s.lpu, std::string(25, ' ') + point3(&x[3], 12));
    }
    return true;
}

// Kind 2: the beam nearest to two points.
bool nearest_beam(Search& s, const StoredRecord& r, int& ierr) {
    const FindNearModel& m = s.m;
    if (r.n() < 8) {
        quote_failure(kRoutine, kName, "   Too few parameters specified          : ", r.n() - 1, s.lpu, ierr);
        return false;
    }
    const std::int64_t key = r.i64(2);
    processing(key);
    const std::array<double, 6> p{r.v(3), r.v(4), r.v(5), r.v(6), r.v(7), r.v(8)};
    if (!s.beams) {
        int st = 0;
        s.beams.emplace(ElementEndsModel{m.nel, m.meltyp, m.mnpc, m.mpmnpc, m.melecc, m.tcoord, m.ecc, kEccWidth},
                        elt::kBeam, s.lpu, st);
        if (st != 0) {
            s.beams.reset();
            fail_set(s.lpu, kRoutine, ierr);
            return false;
        }
    }
    std::int64_t nout = 0;
    nearest_elements_to_segment(*s.beams, p, s.near_list, nout);
    // Without a beam the nearest element would be of another type.
    if (nout == 0 || iw_at(m.meltyp, s.near_list.front()) != elt::kBeam) {
        quote_failure(kRoutine, kName, "   Beam elements in the model            : ", 0, s.lpu, ierr);
        return false;
    }
    const std::int64_t e = s.near_list.front();
    const std::int64_t id = iw_at(m.melex, e);
    unit_write_line(kTerminalOut, " Nearest Elem   : " + fmt::int_field(id, 6));
    std::array<double, 3 * kMaxNodes> x{};
    if (!end_points(m, e, x, s.lpu)) {
        fail_set(s.lpu, kRoutine, ierr);
        return false;
    }
    if (!s.nearest_beam_head_written) {
        s.nearest_beam_head_written = true;
        unit_write_line(s.lpu, "'");
        unit_write_line(s.lpu, std::string("'  NewElem     OldElem    dX1      dY1      dZ1") + "      dX2      dY2      dZ2 ");
    }
    std::string line = fmt::int_field(id, 9) + " ! " + fmt::int_field(key, 9);
    for (int k = 0; k < 6; ++k) line += fmt::fixed_field(p[static_cast<std::size_t>(k)] - x[static_cast<std::size_t>(k)], 9, 3);
    unit_write_line(s.lpu, line);
    return true;
}

// The group of id GID (GRPFIN), 0 when there is none.
std::int64_t group_of(Search& s, std::int64_t gid) {
    if (!s.groups) s.groups.emplace(s.m.mpmgrp, s.m.mmgrup, s.m.nelgrp);
    return s.groups->find(gid);
}

// Kind 11: the nodes of groups.
bool group_nodes(Search& s, const StoredRecord& r, int& ierr) {
    const FindNearModel& m = s.m;
    const std::int64_t key = r.i64(2);
    for (std::int64_t k = 3; k <= r.n(); ++k) {
        const std::int64_t gid = r.i64(k);
        const std::int64_t g = group_of(s, gid);
        if (g == 0) {
            quote_failure(kRoutine, kName, "   Illegal Group ID                      : ", gid, s.lpu, ierr);
            return false;
        }
        // The group's elements, each node once in order of first appearance.
        std::span<const Word> members;
        if (g + 1 <= ssize_of(m.mpmegr)) {
            const std::int64_t first = iw_at(m.mpmegr, g), last = iw_at(m.mpmegr, g + 1) - 1;
            if (first >= 1 && last >= first && last <= ssize_of(m.megr))
                members = m.megr.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
        }
        std::vector<Word> elements;
        for (const Word e : members)
            if (e >= 1 && e <= m.nel) elements.push_back(e);
        gather_group_members(elements, s.group_nodes, m.mnpc, m.mpmnpc, s.seen);
        unit_write_line(s.lpu, "'");
        unit_write_line(s.lpu,
                        std::string("'         Key        GroupID   nNear      X     ") + "     Y          Z   (NodeID) ");
        bool first = true;
        for (const Word n : s.group_nodes) {
            if (n < 1 || n > m.nnp) continue;
            const ConstRealView c = m.tcoord.from(3 * static_cast<std::int64_t>(n) - 2);
            const double xyz[3] = {c[1], c[2], c[3]};
            const std::string lead =
                first ? " FindNear GroupSRC" + fmt::int_field(gid, 8) + fmt::int_field(key, 8) : std::string(34, ' ');
            unit_write_line(s.lpu, lead + point3(xyz, 11) + fmt::int_field(iw_at(m.mnpex, n), 8));
            first = false;
        }
    }
    return true;
}

// Kind 12: the nearest structure nodes of points, as a group-node record
// and node labels.
bool nearest_nodes(Search& s, const StoredRecord& r, int& ierr) {
    const FindNearModel& m = s.m;
    const std::int64_t gid = r.i64(2);
    if (gid < 1) {
        quote_failure(kRoutine, kName, "   Illegal Group ID                      : ", gid, s.lpu, ierr);
        return false;
    }
    if (!s.files_open) {
        int st = 0;
        OPNSTA(kGroupNodeLabelFile, kGroupNodeLabelUnit, 0, st);
        if (st == 0) OPNSTA(kGroupNodeTextFile, kGroupNodeTextUnit, 0, st);
        if (st != 0) {
            fail_set(s.lpu, kRoutine, ierr);
            return false;
        }
        s.files_open = true;
    }
    int st = 0;
    NDVLAB("Nodes for Group :" + fmt::int_field(gid, 10), {}, 0, {}, 1, kGroupNodeLabelUnit, st);
    if (!s.nodes) {
        std::vector<std::int64_t> all(static_cast<std::size_t>(std::max<std::int64_t>(m.nnp, 0)));
        for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::int64_t>(k) + 1;
        s.nodes.emplace(m.tcoord, std::move(all), 1e35);
    }
    const std::int64_t npoints = r.n() >= 3 ? (r.n() - 3) / 4 : 0;
    std::vector<std::int64_t> nodes, panel;
    std::vector<double> dist;
    nodes.reserve(static_cast<std::size_t>(npoints));
    panel.reserve(static_cast<std::size_t>(npoints));
    dist.reserve(static_cast<std::size_t>(npoints));
    for (std::int64_t k = 1; k <= npoints; ++k) {
        const std::array<double, 3> p{r.v(4 * k), r.v(4 * k + 1), r.v(4 * k + 2)};
        const std::int64_t n = s.nodes->nearest(p);
        if (n == 0) {
            quote_failure(kRoutine, kName, "   No structure node near point          : ", k, s.lpu, ierr);
            return false;
        }
        const ConstRealView c = m.tcoord.from(3 * n - 2);
        const double dx = c[1] - p[0], dy = c[2] - p[1], dz = c[3] - p[2];
        nodes.push_back(n);
        dist.push_back(std::sqrt(dx * dx + dy * dy + dz * dz));
        panel.push_back(r.i64(4 * k + 3));
    }
    std::int64_t nkeep = r.i64(3);
    write_nearest_node_group(nkeep, nodes, dist, panel, gid, m.mnpex, kGroupNodeTextUnit, kGroupNodeLabelUnit);
    NDVLAB("", {}, 0, {}, 3, kGroupNodeLabelUnit, st);
    return true;
}

}  // namespace

void Pro_FindNear(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const FindNearModel& m, IntArray list,
                  int lpu, int& ierr) {
    constexpr RecordId kId("FINDNEAR");
    Search s(m, list, lpu);
    bool ok = true;
    walk_records(kId, mfirst, mlast, recs, [&](const StoredRecord& r) {
        switch (r.i64(1)) {
            case 1: ok = beam_ends(s, r, ierr); break;
            case 2: ok = nearest_beam(s, r, ierr); break;
            case 11: ok = group_nodes(s, r, ierr); break;
            case 12: ok = nearest_nodes(s, r, ierr); break;
            default:
                fail_set(lpu, kRoutine, ierr);
                tell_refused(kName, r,
                             {"Kind " + shortest_number(r.v(1)) +
                              " is none: 1 beam ends, 2 the nearest beam, 11 group nodes, 12 the nearest nodes"},
                             lpu);
                ok = false;
                break;
        }
        return ok;
    });
    if (!ok) {
        // A failed command leaves no label files behind.
        unit_discard(kGroupNodeTextUnit);
        unit_discard(kGroupNodeLabelUnit);
        ierr = -1;
        return;
    }
    unit_close(kGroupNodeTextUnit);
    unit_close(kGroupNodeLabelUnit);
}

void find_near_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    FindNearModel f;
    f.nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    f.nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    f.nelgrp = std::max<std::int64_t>(m.count(prm::NELGRP), 0);
    Scratch scratch(m);
    const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(2 * f.nel + f.nnp, 1));
    f.melex = m.array(arr::MELEX);
    f.meltyp = m.array(arr::MELTYP);
    f.mnpc = m.array(arr::MNPC);
    f.mpmnpc = m.array(arr::MPMNPC);
    f.melecc = m.array(arr::MELECC);
    f.mnpex = m.array(arr::MNPEX);
    f.ecc = m.writable(arr::ECC);
    f.tcoord = m.writable(arr::TCOORD);
    if (f.nelgrp > 0) {
        f.mpmegr = m.array(arr::MPMEGR);
        f.megr = m.array(arr::MEGR);
        f.mpmgrp = m.array(arr::MPMGRP);
        f.mmgrup = m.array(arr::MMGRUP);
    }
    if (!m.ok()) return;
    // A model whose arrays do not hold its counts is not searched.
    if (ssize_of(f.melex) < f.nel || ssize_of(f.meltyp) < f.nel || ssize_of(f.mpmnpc) < f.nel + 1 ||
        ssize_of(f.mnpex) < f.nnp || f.tcoord.size() < 3 * f.nnp) {
        --st;
        return;
    }
    Pro_FindNear(c.recs, c.mfirst, c.mlast, f, mscra, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

}  // namespace korvane
