#include "workers/node_element_index.h"

#include <algorithm>
#include <limits>

namespace korvane {
namespace {

// The positions first..last of element E's nodes in MNPC, kept within MNPC;
// an empty range (first > last) outside the pointer list.
void node_range(std::int64_t e, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& first,
                std::int64_t& last) {
    first = 1;
    last = 0;
    if (e < 1 || e + 1 > ssize_of(mpmnpc)) return;
    first = std::max<std::int64_t>(iw_at(mpmnpc, e), 1);
    last = std::min<std::int64_t>(iw_at(mpmnpc, e + 1) - 1, ssize_of(mnpc));
}

}  // namespace

NodeElementIndex::NodeElementIndex(ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel,
                                   std::int64_t nnp)
    : nnp_(std::max<std::int64_t>(nnp, 0)), first_(static_cast<std::size_t>(nnp_ + 1), 0) {
    nel = std::clamp<std::int64_t>(nel, 0, std::max<std::int64_t>(ssize_of(mpmnpc) - 1, 0));
    // Count, then place in element order: a counting sort by node.
    for (std::int64_t e = 1; e <= nel; ++e) {
        std::int64_t first = 0, last = 0;
        node_range(e, mnpc, mpmnpc, first, last);
        for (std::int64_t p = first; p <= last; ++p) {
            const std::int64_t n = iw_at(mnpc, p);
            if (n >= 1 && n <= nnp_) ++first_[static_cast<std::size_t>(n)];
        }
    }
    for (std::size_t n = 1; n < first_.size(); ++n) first_[n] += first_[n - 1];
    elems_.resize(static_cast<std::size_t>(first_.back()));
    std::vector<std::int64_t> next(first_.begin(), first_.end() - 1);
    for (std::int64_t e = 1; e <= nel; ++e) {
        std::int64_t first = 0, last = 0;
        node_range(e, mnpc, mpmnpc, first, last);
        for (std::int64_t p = first; p <= last; ++p) {
            const std::int64_t n = iw_at(mnpc, p);
            if (n >= 1 && n <= nnp_)
                elems_[static_cast<std::size_t>(next[static_cast<std::size_t>(n - 1)]++)] = static_cast<Word>(e);
        }
    }
}

std::span<const Word> NodeElementIndex::at(std::int64_t node) const {
    if (node < 1 || node > nnp_) return {};
    const auto b = static_cast<std::size_t>(first_[static_cast<std::size_t>(node - 1)]);
    const auto e = static_cast<std::size_t>(first_[static_cast<std::size_t>(node)]);
    return std::span<const Word>(elems_).subspan(b, e - b);
}

void StampMarks::next_round() {
    outside_.clear();
    if (round_ == std::numeric_limits<std::uint32_t>::max()) {
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        round_ = 0;
    }
    ++round_;
}

bool StampMarks::mark(std::int64_t i) {
    if (i < 1 || i > size()) return outside_.insert(i).second;
    std::uint32_t& s = stamp_[static_cast<std::size_t>(i - 1)];
    if (s == round_) return false;
    s = round_;
    return true;
}

bool StampMarks::marked(std::int64_t i) const {
    if (i < 1 || i > size()) return outside_.count(i) > 0;
    return stamp_[static_cast<std::size_t>(i - 1)] == round_;
}

void NODELS(std::int64_t inode, const NodeElementIndex& index, std::int64_t& nfound,
            std::vector<Word>& elist) {
    const std::span<const Word> at = index.at(inode);
    elist.assign(at.begin(), at.end());
    nfound = static_cast<std::int64_t>(elist.size());
}

std::int64_t CNTOCC(Word ival, std::int64_t n, ConstIntArray list, ConstIntArray iptr) {
    if (n < 1 || n + 1 > ssize_of(iptr)) return 0;
    const std::int64_t last = std::min<std::int64_t>(iw_at(iptr, n + 1) - 1, ssize_of(list));
    std::int64_t count = 0;
    for (std::int64_t k = 1; k <= last; ++k) count += iw_at(list, k) == ival ? 1 : 0;
    return count;
}

std::int64_t CNTOCC(std::int64_t node, const NodeElementIndex& index) {
    return static_cast<std::int64_t>(index.at(node).size());
}

std::int64_t element_node_count(std::int64_t e, ConstIntArray mpmnpc) {
    if (e < 1 || e + 1 > ssize_of(mpmnpc)) return 0;
    return std::max<std::int64_t>(iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e), 0);
}

void LSTFLT(std::vector<Word>& elist, ConstIntArray /*mnpc*/, ConstIntArray mpmnpc) {
    std::erase_if(elist, [&](Word e) { return element_node_count(e, mpmnpc) != 2; });
}

}  // namespace korvane
