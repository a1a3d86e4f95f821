// The member offsets of the STAAD reader: the MEMBER OFFSET blocks into
// eccentricities of the member ends (MELECC, ECC, MEXECC), after the
// release pass (which knows the ends on springs) and before the local-axis
// and load passes (which take the members between their offset ends).
//
// The command as published (STAAD.Pro Help, TR.25.1 Member Offset
// Specification): "MEMBER OFFSETS", then lines member-list START|END (LOCAL)
// dx dy dz, "the distance, measured in localized or global coordinate
// system, from the joint (START or END as specified) to the centroid of the
// starting or ending point of the members listed"; global unless LOCAL,
// LOCAL being "the same member coordinate system that would result if the
// member were not offset and BETA = 0.0"; values not given are 0 ("2 END
// -6 -9"). A member load on an offset member is measured from the offset
// end (its note 1): the load pass takes the member between its offset ends.
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/named_arrays.h"
#include "foreign/staad/staad_axes.h"
#include "foreign/staad/staad_commands.h"
#include "foreign/staad/staad_passes.h"
#include "foreign/staad/staad_support.h"

namespace korvane {
namespace {

using stad::Vec;

// One offset line's reading: the end word's place, whether LOCAL, the
// three distances (metres), or why the line is refused.
struct OffsetLine {
    int end_at = 0;      // item of START or END
    bool start = false;  // START (else END)
    bool local = false;  // LOCAL: in the member's axes at a BETA of 0
    Vec d{};
};

std::string offset_values(const stad::Line& l, double length, OffsetLine& o) {
    for (int i = stad::after_group(l); i <= l.n && o.end_at == 0; ++i)
        if (l.is_text(i) && (l.starts(i, "STA") || l.starts(i, "END"))) o.end_at = i;
    if (o.end_at == 0) return "no START or END on the line";
    o.start = l.starts(o.end_at, "STA");
    int i = o.end_at + 1;
    if (i <= l.n && l.is_text(i) && l.starts(i, "LOC")) {
        o.local = true;
        ++i;
    }
    std::size_t k = 0;
    for (; i <= l.n; ++i, ++k) {
        if (!l.is_number(i)) return "a word where an offset distance belongs (dx dy dz)";
        if (k == 3) return "more than three offset distances (dx dy dz)";
        const double v = l.value(i);
        if (!std::isfinite(v)) return "an offset distance that is no number";
        o.d[k] = v * length;
    }
    if (k == 0) return "no offset distance after " + std::string(o.start ? "START" : "END");
    return {};
}

// The offsets read, per member end: key 2e - 1 (start) and 2e (end) of
// element e, the vector in the file's global axes.
using EndOffsets = std::map<std::int64_t, Vec>;

// Reads every MEMBER OFFSET line into OFFSETS, or refuses the file naming
// the line. False after a refusal (ST decremented).
bool read_offset_blocks(const ModelReader& m, EndOffsets& offsets, stad::Reading& rd, int lto, int lpu, int& st) {
    const std::int64_t nel = m.count(prm::NEL), nnp = m.count(prm::NNP);
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    const ConstIntArray meltyp = m.array(arr::MELTYP, nel);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstRealView tcoord = m.array(arr::TCOORD, 3 * nnp);
    if (st != 0) return false;
    const stad::IdIndex elements(melex, nel);
    stad::MemberBlocks b("OFFSET", "MEMBER OFFSET", "stad_offsets", rd, lto, lpu, st);
    const stad::Line& l = b.l;
    std::vector<std::int64_t> members;
    while (b.next()) {
        stad::take(l);
        OffsetLine o;
        const std::string why = offset_values(l, stad::length_factor(b.u), o);
        if (!why.empty()) return b.refuse(why);
        if (!b.members(1, o.end_at - 1, elements, meltyp, "offset", members)) return false;
        for (const std::int64_t e : members) {
            const std::int64_t id = iw_at(melex, e);
            const std::int64_t key = 2 * e - (o.start ? 1 : 0);
            // A spring between the joint and an offset end: STAAD's spring
            // and rigid offset need not stand in this program's order.
            if (rd.end_springs.contains(key))
                return b.refuse("the " + std::string(o.start ? "start" : "end") + " of member " + std::to_string(id) +
                              " is released on a spring, which is not read together with an offset");
            Vec g = o.d;
            if (o.local) {
                const std::int64_t p = iw_at(mpmnpc, e);
                stad::MemberAxes a;
                if (!stad::member_axes(tcoord.from(3 * (iw_at(mnpc, p) - 1) + 1),
                                       tcoord.from(3 * (iw_at(mnpc, p + 1) - 1) + 1), rd.up, a))
                    return b.refuse("member " + std::to_string(id) + " has no length to give LOCAL axes");
                for (std::size_t c = 0; c < 3; ++c) g[c] = o.d[0] * a.x[c] + o.d[1] * a.y[c] + o.d[2] * a.z[c];
            }
            offsets[key] = g;  // a later line for the same end takes its place
        }
    }
    return st == 0;
}

// The offsets as eccentricities: equal vectors share one, numbered in the
// order of their first member end; an offset of no length is none.
bool store_offsets(const Model& m, const EndOffsets& offsets, std::int64_t& ends, int& st) {
    const std::int64_t nel = m.count(prm::NEL);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    const IntArray melecc = m.writable(arr::MELECC);
    if (st != 0) return false;
    std::map<Vec, std::int64_t> number;
    std::vector<Vec> rows;
    for (const auto& [key, v] : offsets) {
        if (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0) continue;
        auto [it, added] = number.try_emplace(v, static_cast<std::int64_t>(rows.size()) + 1);
        if (added) rows.push_back(v);
        const std::int64_t e = (key + 1) / 2;
        iw_at(melecc, iw_at(mpmnpc, e) + (key % 2 == 1 ? 0 : 1)) = static_cast<Word>(it->second);
        ++ends;
    }
    const auto necc = static_cast<std::int64_t>(rows.size());
    m.release(arr::ECC);
    m.release(arr::MEXECC);
    const RealView ecc = m.book(arr::ECC, 9 * necc, "STRU");
    const IntArray mexecc = m.book(arr::MEXECC, necc, "STRU");
    if (st != 0) return false;
    m.clear(arr::ECC);
    for (std::int64_t k = 1; k <= necc; ++k) {
        for (std::int64_t c = 1; c <= 3; ++c) ecc.set(9 * (k - 1) + c, rows[static_cast<std::size_t>(k - 1)][c - 1]);
        iw_at(mexecc, k) = static_cast<Word>(k);
    }
    m.put(prm::NECC, necc);
    return st == 0;
}

}  // namespace

void stad_offsets(IntArray iwx, stad::Reading& rd, int lto, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    const Model m(iwx, lpu, st);
    EndOffsets offsets;
    std::int64_t ends = 0;
    if (read_offset_blocks(m, offsets, rd, lto, lpu, st) && !offsets.empty() && store_offsets(m, offsets, ends, st) &&
        ends > 0)
        stad::warn(lto, lpu, " *** " + std::to_string(ends) + " member end offset(s) read as eccentricities");
    ierr += st;
}

}  // namespace korvane
