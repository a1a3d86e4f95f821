#include "modelout/prescribed_values.h"

#include "modelout/model_motions.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "datastore/units.h"

namespace korvane {
namespace {

// A stored number as the integer it holds; -1 when it holds none.
std::int64_t whole(double v) {
    if (!std::isfinite(v) || v < 0.0 || v > 9.0e15 || v != std::floor(v)) return -1;
    return static_cast<std::int64_t>(v);
}

}  // namespace

bool PrescribedMotions::read(ConstIntArray mpmppd, ConstIntArray mpprdi, ConstRealView predis, std::int64_t nldcs,
                             std::int64_t nnp) {
    nodes_.clear();
    first_.assign(1, 0);
    if (nldcs <= 0 || (mpmppd.empty() && mpprdi.empty() && predis.size() == 0)) {
        first_.assign(static_cast<std::size_t>(std::max<std::int64_t>(nldcs, 0)) + 1, 0);
        return true;
    }
    const auto outside = [&] {
        unit_report("   Prescribed motions outside their arrays");
        nodes_.clear();
        return false;
    };
    const auto entries = static_cast<std::int64_t>(mpprdi.size());
    // Pointers that are all alike (a model no motion record gave motions,
    // whose pointers a reader may have left as booked) hold no entry.
    const auto last = std::min(static_cast<std::int64_t>(mpmppd.size()), nldcs + 1);
    bool none = true;
    for (std::int64_t k = 2; k <= last; ++k) none = none && iw_at(mpmppd, k) == iw_at(mpmppd, 1);
    if (none) {
        first_.assign(static_cast<std::size_t>(nldcs) + 1, 0);
        return true;
    }
    if (static_cast<std::int64_t>(mpmppd.size()) < nldcs + 1) return outside();
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        const std::int64_t from = iw_at(mpmppd, c), to = iw_at(mpmppd, c + 1);
        if (from < 1 || to < from || to > entries) return outside();
        std::unordered_map<std::int64_t, std::size_t> at;  // node * 10 + kind -> its place
        for (std::int64_t k = from; k < to; ++k) {
            const std::int64_t p = iw_at(mpprdi, k);
            if (p < 1 || p + 1 > predis.size()) return outside();
            const std::int64_t node = whole(predis[p]), code = whole(predis[p + 1]);
            if (node < 1 || node > nnp || code < 0 || code > 999'999'999) return outside();
            PrescribedNode e;
            e.node = node;
            e.kind = static_cast<int>(code / 100 % 10);
            std::int64_t next = p + 2;
            // The digits d1..d6 stand before the kind and two zeros.
            static constexpr std::int64_t kDigit[6] = {100'000'000, 10'000'000, 1'000'000, 100'000, 10'000, 1'000};
            for (std::size_t d = 0; d < 6; ++d) {
                if (code / kDigit[d] % 10 != 1) continue;
                if (next > predis.size()) return outside();
                e.dof[d] = true;
                e.value[d] = predis[next++];
            }
            const auto [it, added] = at.try_emplace(node * 10 + e.kind, nodes_.size());
            if (added) {
                nodes_.push_back(e);
                continue;
            }
            PrescribedNode& was = nodes_[it->second];
            for (std::size_t d = 0; d < 6; ++d) {
                if (!e.dof[d]) continue;
                was.dof[d] = true;
                was.value[d] = e.value[d];
            }
        }
        first_.push_back(nodes_.size());
    }
    return true;
}

std::span<const PrescribedNode> PrescribedMotions::of_case(std::int64_t c) const {
    if (c < 1 || static_cast<std::size_t>(c) >= first_.size()) return {};
    const std::size_t a = first_[static_cast<std::size_t>(c - 1)], b = first_[static_cast<std::size_t>(c)];
    return std::span<const PrescribedNode>(nodes_).subspan(a, b - a);
}

std::int64_t PrescribedMotions::not_displacements() const {
    std::int64_t n = 0;
    for (const PrescribedNode& e : nodes_)
        if (e.kind != 1) ++n;
    return n;
}

bool read_motions(const ModelReader& m, std::int64_t nldcs, std::int64_t nnp, PrescribedMotions& motions) {
    const bool booked = m.booked(arr::MPMPPD) && m.booked(arr::MPPRDI) && m.booked(arr::PREDIS);
    const ConstIntArray mpmppd = booked ? m.array(arr::MPMPPD) : ConstIntArray{};
    const ConstIntArray mpprdi = booked ? m.array(arr::MPPRDI) : ConstIntArray{};
    const ConstRealView predis = booked ? m.array(arr::PREDIS) : RealView{};
    return m.ok() && motions.read(mpmppd, mpprdi, predis, nldcs, nnp);
}

}  // namespace korvane
