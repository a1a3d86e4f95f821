#include "datastore/work_array.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace korvane {
namespace {

// A registered block: words [begin, end), of which [begin, high) may have
// been written. A run has one or two of them, so a plain list serves.
struct Block {
    const Word* begin;
    const Word* end;
    const Word* high;
};

std::vector<Block>& blocks() {
    static std::vector<Block> list;
    return list;
}

Block* block_of(const Word* p) noexcept {
    for (Block& b : blocks()) {
        if (std::less_equal<const Word*>()(b.begin, p) && std::less<const Word*>()(p, b.end)) return &b;
    }
    return nullptr;
}

}  // namespace

WorkArray::WorkArray(std::int64_t nwords) {
    if (nwords < 0) throw std::bad_alloc();
    words_ = static_cast<Word*>(std::calloc(static_cast<std::size_t>(std::max<std::int64_t>(nwords, 1)),
                                            sizeof(Word)));
    if (words_ == nullptr) throw std::bad_alloc();
    nwords_ = nwords;
}

// (Should the list not grow, the destructor frees the words.)
WorkArray::WorkArray(std::int64_t nwords, BookedWritesOnly) : WorkArray(nwords) {
    blocks().push_back({words_, words_ + nwords_, words_});
}

WorkArray::WorkArray(WorkArray&& other) noexcept : words_(other.words_), nwords_(other.nwords_) {
    other.words_ = nullptr;
    other.nwords_ = 0;
}

WorkArray& WorkArray::operator=(WorkArray&& other) noexcept {
    if (this != &other) {
        free_words();
        words_ = other.words_;
        nwords_ = other.nwords_;
        other.words_ = nullptr;
        other.nwords_ = 0;
    }
    return *this;
}

WorkArray::~WorkArray() { free_words(); }

void WorkArray::free_words() noexcept {
    if (words_ == nullptr) return;
    auto& list = blocks();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Block& b) { return b.begin == words_; }),
               list.end());
    std::free(words_);
    words_ = nullptr;
    nwords_ = 0;
}

namespace fresh {

void note_written(const Word* first, std::int64_t n) noexcept {
    if (n <= 0) return;
    Block* b = block_of(first);
    if (b == nullptr) return;
    const Word* end = first + std::min<std::int64_t>(n, b->end - first);
    if (std::less<const Word*>()(b->high, end)) b->high = end;
}

const Word* written_end(const Word* p) noexcept {
    const Block* b = block_of(p);
    return b == nullptr ? nullptr : b->high;
}

void clear(IntArray words, const Word* written_end) noexcept {
    if (words.empty()) return;
    std::size_t n = words.size();
    if (written_end != nullptr) {
        const std::int64_t dirty = written_end - words.data();
        n = static_cast<std::size_t>(std::clamp<std::int64_t>(dirty, 0, static_cast<std::int64_t>(n)));
    }
    zero(words.first(n));
}

void zero(IntArray words) noexcept {
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kPageWords = kPage / sizeof(Word);
    Word* p = words.data();
    std::size_t n = words.size();
    // Words up to the next page boundary first, then a page at a time.
    std::size_t len = kPageWords - reinterpret_cast<std::uintptr_t>(p) % kPage / sizeof(Word);
    while (n > 0) {
        len = std::min(len, n);
        Word any = 0;
        for (std::size_t k = 0; k < len; ++k) any |= p[k];
        if (any != 0) std::fill_n(p, len, 0);
        p += len;
        n -= len;
        len = kPageWords;
    }
}

void clear(IntArray words) noexcept {
    if (!words.empty()) clear(words, written_end(words.data()));
}

std::int64_t written_extent(const Word* p) noexcept {
    const Block* b = block_of(p);
    return b == nullptr ? -1 : b->high - b->begin;
}

}  // namespace fresh
}  // namespace korvane
