#include "workers/group_selection.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "datastore/geometry.h"
#include "datastore/status.h"
#include "workers/node_selection.h"

namespace korvane {
namespace {

constexpr std::int64_t kMaxNodes = 9;  // nodes gathered per element
constexpr std::int64_t kEccWords = 9;  // reals per eccentricity

// The positions of element E's nodes (eccentricities included) into XEL;
// their number in N. False when the gathering fails.
bool gather(std::int64_t e, std::array<double, 3 * kMaxNodes>& xel, std::int64_t& n,
            ConstIntArray mnpc, ConstIntArray mpmnpc, ConstIntArray melecc, ConstRealView tcoord,
            ConstRealView ecc, int lpu) {
    int st = 0;
    COOELM(e, RealView(std::span<double>(xel)),
           {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, kEccWords, kMaxNodes, lpu,
           st);
    n = std::min(element_node_count(e, mpmnpc), kMaxNodes);
    return st == 0;
}

}  // namespace

void elements_in_boxes(ConstRealView boxes, std::int64_t nbox, const ElementPlacement& el, std::vector<Word>& list, int lpu,
                       int& ierr) {
    const std::int64_t nel = el.nel;
    const ConstIntArray melecc = el.melecc;
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstRealView tcoord = el.tcoord;
    const ConstRealView ecc = el.ecc;
    list.clear();
    nbox = std::clamp<std::int64_t>(nbox, 0, boxes.size() / 6);
    std::array<double, 3 * kMaxNodes> xel{};
    for (std::int64_t e = 1; e <= nel; ++e) {
        std::int64_t n = 0;
        if (!gather(e, xel, n, mnpc, mpmnpc, melecc, tcoord, ecc, lpu))
            return fail_message(lpu, "MOD_0038        ", ierr);
        if (n == 0) continue;
        std::array<double, 3> centre{};
        for (std::int64_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < 3; ++k) centre[k] += xel[static_cast<std::size_t>(3 * j) + k];
        for (double& c : centre) c /= static_cast<double>(n);
        const ConstRealView x(std::span<double>(centre.data(), 3));
        for (std::int64_t b = 1; b <= nbox; ++b)
            if (PTINBX(boxes.from(6 * b - 5), x) == 1) list.push_back(static_cast<Word>(e));
    }
}

void two_node_elements_on_lines(std::int64_t nline, ConstRealView lines, double tol, const ElementPlacement& el,
                                std::vector<Word>& list, int lpu, int& ierr) {
    const std::int64_t nel = el.nel;
    const ConstIntArray melecc = el.melecc;
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstRealView tcoord = el.tcoord;
    const ConstRealView ecc = el.ecc;
    list.clear();
    nline = std::clamp<std::int64_t>(nline, 0, lines.size() / 6);
    std::array<double, 3 * kMaxNodes> xel{};
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (element_node_count(e, mpmnpc) != 2) continue;
        std::int64_t n = 0;
        if (!gather(e, xel, n, mnpc, mpmnpc, melecc, tcoord, ecc, lpu))
            return fail_message(lpu, "MOD_0047        ", ierr);
        std::array<double, 3> mid{};
        for (std::size_t k = 0; k < 3; ++k) mid[k] = 0.5 * (xel[k] + xel[3 + k]);
        const ConstRealView x(std::span<double>(mid.data(), 3));
        for (std::int64_t l = 1; l <= nline; ++l) {
            const ConstRealView seg = lines.from(6 * l - 5);
            const double t = PTONLN(seg, seg.from(4), x, tol);
            if (t >= 0.0 && t <= 1.0) list.push_back(static_cast<Word>(e));
        }
    }
}

void GRPELNOD(std::span<const Word> nodes, std::int64_t nnpe, ConstIntArray mnpc,
              ConstIntArray mpmnpc, const NodeElementIndex& index, std::vector<Word>& list) {
    list.clear();
    StampMarks in_list(index.nnp());
    for (const Word v : nodes) in_list.mark(v);
    std::unordered_set<Word> taken;
    for (const Word v : nodes) {
        for (const Word e : index.at(v)) {
            if (element_node_count(e, mpmnpc) != nnpe || taken.count(e) > 0) continue;
            const std::int64_t first = iw_at(mpmnpc, e);
            bool all = true;
            for (std::int64_t p = first; p < first + nnpe && all; ++p)
                all = p >= 1 && p <= static_cast<std::int64_t>(mnpc.size()) && in_list.marked(iw_at(mnpc, p));
            if (!all) continue;
            taken.insert(e);
            list.push_back(e);
        }
    }
}

}  // namespace korvane
