#include "datastore/work_array.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif
// Under AddressSanitizer a kept dense block (keep_dense_blocks) is marked
// unaddressable while it is kept, so that a use after its release is still
// reported.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_ASAN 1
#endif
#endif
#if defined(KORVANE_ASAN)
#include <sanitizer/asan_interface.h>
#define KORVANE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KORVANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KORVANE_POISON(p, n) ((void)(p), (void)(n))
#define KORVANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace korvane {
namespace {

// A registered block: words [begin, end), of which [begin, high) may have
// been written. A run has one or two of them, so a plain list serves.
struct Block {
    const Word* begin;
    const Word* end;
    const Word* high;
    bool keep_pages = false;  // free space is not given back (WorkArray::keep_pages)
    // The stretches declared dense (fresh::dense), sorted, joined where less
    // than a plain page lies between them.
    std::vector<std::pair<const Word*, const Word*>> dense;
};

// Process-wide: the memory of the work arrays that exist in the process, as
// an allocator keeps its own; a block leaves the list with its array.
std::vector<Block>& blocks() {
    static std::vector<Block> list;
    return list;
}

// What the program tells the system about its pages; every such word to the
// system goes through advise() below.
#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE) && defined(MADV_DONTNEED)
constexpr bool kAdviceKnown = true;
enum class Advice : int {
    large = MADV_HUGEPAGE,      // large pages (2 MiB) wanted: written densely
    plain = MADV_NOHUGEPAGE,    // plain pages only
    give_back = MADV_DONTNEED,  // the memory goes back; the pages read as zeros again
};
#else
constexpr bool kAdviceKnown = false;
enum class Advice : int { large, plain, give_back };
#endif

// Gives the system ADVICE on the whole pages of PAGE bytes inside words
// [first, first + n) when they come to MIN_BYTES or more; true when it took
// it. Page sizes are a wish (the system may or may not give large pages;
// the words read the same either way); a give-back leaves the pages
// reading as zeros.
bool advise(const Word* first, std::int64_t n, std::uintptr_t page, Advice advice,
            std::uintptr_t min_bytes = 1) noexcept {
    if (!kAdviceKnown || n <= 0) return false;
    const auto from = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t to = from + static_cast<std::uintptr_t>(n) * sizeof(Word);
    const std::uintptr_t begin = (from + page - 1) / page * page;
    const std::uintptr_t end = to / page * page;
    if (begin >= end || end - begin < min_bytes) return false;
#if defined(__linux__)
    return madvise(reinterpret_cast<void*>(begin), end - begin, static_cast<int>(advice)) == 0;
#else
    (void)advice;
    return false;
#endif
}

using fresh::kLargePage;
using fresh::kPlainPage;

// The block holding P; null for any other pointer, null itself included.
Block* block_of(const Word* p) noexcept {
    for (Block& b : blocks()) {
        if (std::less_equal<const Word*>()(b.begin, p) && std::less<const Word*>()(p, b.end)) return &b;
    }
    return nullptr;
}

}  // namespace

#if defined(KORVANE_ASAN) && defined(__linux__)
namespace {
// Under AddressSanitizer the words are mapped from the system, not taken
// from the sanitizer's heap: a heap block of a gigabyte (the program's
// default) has its shadow poisoned when it is made and again when it is
// freed, and the leak check at exit reads every word of one still held,
// seconds of each run. An unreadable page on either side, and the words of
// the last page past the array marked unaddressable, report an access
// outside the array as the heap's red zones do.
std::size_t mapped_bytes(std::int64_t nwords) {
    const auto bytes = static_cast<std::size_t>(std::max<std::int64_t>(nwords, 1)) * sizeof(Word);
    return (bytes + kPlainPage - 1) / kPlainPage * kPlainPage;
}

Word* map_words(std::int64_t nwords) {
    const std::size_t inner = mapped_bytes(nwords);
    void* base = mmap(nullptr, inner + 2 * kPlainPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    char* first = static_cast<char*>(base) + kPlainPage;
    if (mprotect(first, inner, PROT_READ | PROT_WRITE) != 0) {
        munmap(base, inner + 2 * kPlainPage);
        return nullptr;
    }
    const std::size_t used = static_cast<std::size_t>(nwords) * sizeof(Word);
    KORVANE_POISON(first + used, inner - used);
    return reinterpret_cast<Word*>(first);
}

void unmap_words(Word* words, std::int64_t nwords) {
    const std::size_t inner = mapped_bytes(nwords);
    char* first = reinterpret_cast<char*>(words);
    KORVANE_UNPOISON(first, inner);
    munmap(first - kPlainPage, inner + 2 * kPlainPage);
}
}  // namespace
#endif

WorkArray::WorkArray(std::int64_t nwords) {
    if (nwords < 0) throw std::bad_alloc();
#if defined(KORVANE_ASAN) && defined(__linux__)
    if (static_cast<std::uint64_t>(nwords) > std::numeric_limits<std::size_t>::max() / (2 * sizeof(Word)))
        throw std::bad_alloc();
    words_ = map_words(nwords);
#else
    words_ = static_cast<Word*>(std::calloc(static_cast<std::size_t>(std::max<std::int64_t>(nwords, 1)),
                                            sizeof(Word)));
#endif
    if (words_ == nullptr) throw std::bad_alloc();
    nwords_ = nwords;
}

// (Should the list not grow, the destructor frees the words.)
WorkArray::WorkArray(std::int64_t nwords, BookedWritesOnly) : WorkArray(nwords) {
    blocks().push_back({words_, words_ + nwords_, words_, false, {}});
    // Plain pages until an owner says where writes are dense (fresh::dense):
    // a large page is resident whole as soon as one word of it is written,
    // and arrays written sparsely in places would hold whole ones for a few
    // words. Asked for, not left to the system's default, so that a system
    // that gives large pages to all memory runs as one that gives them on
    // request.
    advise(words_, nwords_, kLargePage, Advice::plain);
}

void WorkArray::keep_pages(bool keep) noexcept {
    if (Block* b = block_of(words_); b != nullptr) b->keep_pages = keep;
}

IntArray WorkArray::written() noexcept {
    const Block* b = block_of(words_);
    if (b == nullptr) return words();
    return {words_, static_cast<std::size_t>(b->high - b->begin)};
}

bool WorkArray::give_back_written() noexcept {
    const Block* b = block_of(words_);
    if (b == nullptr) return false;
    return advise(words_, b->high - b->begin, kPlainPage, Advice::give_back);
}

void WorkArray::restart_written() noexcept {
    if (Block* b = block_of(words_); b != nullptr) b->high = b->begin;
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
#if defined(KORVANE_ASAN) && defined(__linux__)
    unmap_words(words_, nwords_);
#else
    std::free(words_);
#endif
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
    constexpr std::size_t kPageWords = kPlainPage / sizeof(Word);
    Word* p = words.data();
    std::size_t n = words.size();
    // Pages never touched are zero unread.
    const UntouchedPages untouched(p, ssize_of(words));
    // Words up to the next page boundary first, then a page at a time.
    std::size_t len = kPageWords - reinterpret_cast<std::uintptr_t>(p) % kPlainPage / sizeof(Word);
    while (n > 0) {
        len = std::min(len, n);
        Word any = 0;
        if (!untouched.untouched(p, static_cast<std::int64_t>(len))) {
            for (std::size_t k = 0; k < len; ++k) any |= p[k];
        }
        if (any != 0) std::fill_n(p, len, 0);
        p += len;
        n -= len;
        len = kPageWords;
    }
}

void clear(IntArray words) noexcept {
    if (!words.empty()) clear(words, written_end(words.data()));
}

namespace {
// Large pages under words [first, first + n), which lie inside a block.
bool advise_large(const Word* first, std::int64_t n) noexcept {
    return advise(first, n, kLargePage, Advice::large);
}

// Joins [first, last) to the block's dense stretches and gives the stretch
// it now belongs to. Stretches less than a plain page apart are one: every
// plain page between them holds words of both, so a large page across
// their meeting point is written on every plain page, as inside each.
std::pair<const Word*, const Word*> join_dense(Block& b, const Word* first, const Word* last) {
    constexpr std::int64_t kGap = static_cast<std::int64_t>(kPlainPage / sizeof(Word));
    auto& list = b.dense;
    std::pair<const Word*, const Word*> s{first, last};
    auto it = std::lower_bound(list.begin(), list.end(), s);
    // Back to the first stretch that may meet it.
    while (it != list.begin() && std::prev(it)->second + kGap > s.first) --it;
    auto end = it;
    while (end != list.end() && end->first < s.second + kGap) {
        s.first = std::min(s.first, end->first);
        s.second = std::max(s.second, end->second);
        ++end;
    }
    it = list.erase(it, end);
    list.insert(it, s);
    return s;
}
}  // namespace

void dense(IntArray words) noexcept {
    if (words.empty()) return;
    Block* b = block_of(words.data());
    if (b == nullptr || b->end - words.data() < ssize_of(words)) return;
    std::pair<const Word*, const Word*> s{words.data(), words.data() + words.size()};
    try {
        s = join_dense(*b, s.first, s.second);
    } catch (const std::bad_alloc&) {
        // The stretch alone then.
    }
    advise(s.first, s.second - s.first, kLargePage, Advice::large);
}

void sparse(IntArray words) noexcept {
    if (words.empty()) return;
    Block* b = block_of(words.data());
    if (b == nullptr || b->end - words.data() < ssize_of(words)) return;
    // No longer dense: a stretch declared dense later joins only what is
    // left of those before.
    const Word* const first = words.data();
    const Word* const last = first + words.size();
    std::vector<std::pair<const Word*, const Word*>> kept;
    try {
        for (const auto& d : b->dense) {
            if (d.second <= first || d.first >= last) {
                kept.push_back(d);
                continue;
            }
            if (d.first < first) kept.emplace_back(d.first, first);
            if (d.second > last) kept.emplace_back(last, d.second);
        }
        b->dense.swap(kept);
    } catch (const std::bad_alloc&) {
        b->dense.clear();  // nothing joins then
    }
    advise(words.data(), ssize_of(words), kLargePage, Advice::plain);
}

bool give_back(IntArray words, std::uintptr_t min_bytes) noexcept {
    if (words.empty()) return false;
    const Block* b = block_of(words.data());
    if (b == nullptr || b->end - words.data() < ssize_of(words) || b->keep_pages) return false;
    return advise(words.data(), ssize_of(words), kPlainPage, Advice::give_back, min_bytes);
}

namespace {
std::size_t dense_room(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }
bool dense_sized(std::size_t bytes) { return bytes >= kDenseFrom; }

// The released blocks kept for reuse (keep_dense_blocks): their room in
// bytes, whether they are dense (from aligned_alloc) or plain (from
// operator new), and their memory. Plain requests are kept from
// kKeptPlainFrom bytes on: smaller ones cost the allocator little.
constexpr std::size_t kKeptPlainFrom = std::size_t{64} << 10;
struct KeptBlock {
    std::size_t room;
    bool dense;
    void* p;
};
struct KeptDenseBlocks {
    bool keep = false;
    std::vector<KeptBlock> blocks;
};
// Never destroyed: blocks still kept when the process ends stay reachable
// (a leak checker at the exit would report them otherwise).
KeptDenseBlocks& kept_dense_blocks() {
    static KeptDenseBlocks& kept = *new KeptDenseBlocks;
    return kept;
}
std::size_t block_room(std::size_t bytes) { return dense_sized(bytes) ? dense_room(bytes) : bytes; }
void free_block(const KeptBlock& b) noexcept {
    if (b.dense) {
        std::free(b.p);
    } else {
        ::operator delete(b.p);
    }
}
}  // namespace

void keep_dense_blocks(bool keep) noexcept {
    KeptDenseBlocks& kept = kept_dense_blocks();
    kept.keep = keep;
    if (keep) return;
    for (const KeptBlock& b : kept.blocks) {
        KORVANE_UNPOISON(b.p, b.room);
        free_block(b);
    }
    kept.blocks.clear();
}

void* dense_allocate(std::size_t bytes) {
    if (bytes > std::numeric_limits<std::size_t>::max() - kLargePage) throw std::bad_alloc();
    auto& blocks = kept_dense_blocks().blocks;
    for (auto b = blocks.begin(); b != blocks.end(); ++b) {
        if (b->room != block_room(bytes) || b->dense != dense_sized(bytes)) continue;
        void* const p = b->p;
        KORVANE_UNPOISON(p, b->room);
        blocks.erase(b);
        return p;
    }
    if (!dense_sized(bytes)) return ::operator new(bytes);
    void* p = std::aligned_alloc(kLargePage, dense_room(bytes));
    if (p == nullptr) throw std::bad_alloc();
    // Advice only: the memory reads the same either way.
    advise(static_cast<const Word*>(p), static_cast<std::int64_t>(dense_room(bytes) / sizeof(Word)), kLargePage,
           Advice::large);
    return p;
}

void dense_release(void* p, std::size_t bytes) noexcept {
    const KeptBlock block{block_room(bytes), dense_sized(bytes), p};
    KeptDenseBlocks& kept = kept_dense_blocks();
    if (p != nullptr && kept.keep && bytes >= kKeptPlainFrom && kept.blocks.size() < kKeptDenseBlocks) {
        try {
            kept.blocks.push_back(block);
            KORVANE_POISON(p, block.room);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    free_block(block);
}

PagePlan::PagePlan(const Word* first, std::int64_t n) noexcept {
    if (!kAdviceKnown || n <= 0) return;
    const Block* b = block_of(first);
    if (b == nullptr || b->end - first < n) return;
    const auto from = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t to = from + static_cast<std::uintptr_t>(n) * sizeof(Word);
    const std::uintptr_t begin = (from + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t end = to / kLargePage * kLargePage;
    if (begin >= end) return;
    try {
        written_.assign((end - begin) / kLargePage, 0);
        marked_.assign((end - begin) / kPlainPage, 0);
    } catch (const std::bad_alloc&) {
        written_.clear();
        marked_.clear();
        return;
    }
    first_ = first;
    n_ = n;
    first_large_ = begin;
}

void PagePlan::will_write(const Word* p, std::int64_t len) noexcept {
    if (marked_.empty() || len <= 0) return;
    // Inside the stretch only; then the plain pages from the first whole
    // large page on.
    const std::int64_t at = p - first_;
    const std::int64_t lo = std::max<std::int64_t>(at, 0), hi = std::min<std::int64_t>(at + len, n_);
    if (lo >= hi) return;
    const auto from = reinterpret_cast<std::uintptr_t>(first_ + lo);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(first_ + hi) - 1;
    if (last < first_large_) return;
    std::uintptr_t k = from < first_large_ ? 0 : (from - first_large_) / kPlainPage;
    const std::uintptr_t k_last = std::min<std::uintptr_t>((last - first_large_) / kPlainPage, marked_.size() - 1);
    for (; k <= k_last; ++k) {
        if (marked_[k] != 0) continue;
        marked_[k] = 1;
        ++written_[k / (kLargePage / kPlainPage)];
    }
}

std::vector<PagePlan::Run> PagePlan::full_large_pages() const {
    std::vector<Run> runs;
    const auto words_before = static_cast<std::int64_t>(
        (first_large_ - reinterpret_cast<std::uintptr_t>(first_)) / sizeof(Word));
    constexpr auto kLargeWords = static_cast<std::int64_t>(kLargePage / sizeof(Word));
    for (std::size_t g = 0; g < written_.size(); ++g) {
        if (written_[g] != kLargePage / kPlainPage) continue;
        const std::int64_t first = words_before + static_cast<std::int64_t>(g) * kLargeWords;
        if (!runs.empty() && runs.back().first + runs.back().n == first)
            runs.back().n += kLargeWords;
        else
            runs.push_back({first, kLargeWords});
    }
    return runs;
}

std::int64_t PagePlan::advise() const noexcept {
    std::int64_t asked = 0;
    try {
        for (const Run& r : full_large_pages()) {
            if (advise_large(first_ + r.first, r.n))
                asked += r.n / static_cast<std::int64_t>(kLargePage / sizeof(Word));
        }
    } catch (const std::bad_alloc&) {
        // Advice only: without the list nothing is asked.
    }
    return asked;
}

std::int64_t written_extent(const Word* p) noexcept {
    const Block* b = block_of(p);
    return b == nullptr ? -1 : b->high - b->begin;
}

// The system's page table of the process, as the file the system keeps
// of it: one 8-byte entry per page of 4096 bytes, bit 63 set when memory is
// behind the page, bit 62 when its data were moved out to swap space (an
// entry of neither kind has never had data). Only where pages are known to
// be 4096 bytes and the entries to mean this.
#if defined(__linux__) && defined(__x86_64__)
constexpr bool kPageTableKnown = true;
#else
constexpr bool kPageTableKnown = false;
#endif
constexpr std::uint64_t kHasData = (std::uint64_t{1} << 63) | (std::uint64_t{1} << 62);

namespace {
// The page table opened at the entry of page PAGE, unbuffered (its entries
// are read straight into the caller's memory); nullptr when it cannot be.
std::FILE* page_table_at(std::uintptr_t page) noexcept {
    std::FILE* f = std::fopen("/proc/self/pagemap", "rb");
    if (f == nullptr) return nullptr;
    if (std::setvbuf(f, nullptr, _IONBF, 0) != 0 ||
        std::fseek(f, static_cast<long>(page * sizeof(std::uint64_t)), SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

// Whether the page table tells what it should: a page just written must show
// as present. A system that hides the bits (or fakes the file) would make
// every page look untouched; it is then not asked at all. Checked once.
bool page_table_trusted() noexcept {
    static const bool trusted = [] {
        static volatile std::uint64_t probe = 0;
        probe = 1;  // its page now has memory behind it
        std::FILE* f = page_table_at(reinterpret_cast<std::uintptr_t>(&probe) / kPlainPage);
        if (f == nullptr) return false;
        std::uint64_t entry = 0;
        const bool read = std::fread(&entry, sizeof entry, 1, f) == 1;
        std::fclose(f);
        return read && (entry & (std::uint64_t{1} << 63)) != 0;
    }();
    return trusted;
}
}  // namespace

UntouchedPages::UntouchedPages(const Word* first, std::int64_t n) noexcept {
    if (!kPageTableKnown || n < kAskFrom || !page_table_trusted()) return;
    // Only inside a block: its memory is the system's fresh, private memory.
    const Block* b = block_of(first);
    if (b == nullptr || b->end - first < n) return;
    first_page_ = reinterpret_cast<std::uintptr_t>(first) / kPlainPage;
    const std::size_t count = pages_of(first, n).last + 1;

    std::FILE* f = page_table_at(first_page_);
    if (f == nullptr) return;
    std::vector<std::uint8_t> present;
    bool read = true;
    try {
        present.resize(count);
    } catch (const std::bad_alloc&) {
        read = false;
    }
    constexpr std::size_t kChunk = 2048;  // entries read at a time (16 KB)
    std::uint64_t entries[kChunk];
    for (std::size_t done = 0; read && done < count;) {
        const std::size_t m = std::min(kChunk, count - done);
        read = std::fread(entries, sizeof(std::uint64_t), m, f) == m;
        for (std::size_t k = 0; read && k < m; ++k) present[done + k] = (entries[k] & kHasData) != 0 ? 1 : 0;
        done += m;
    }
    std::fclose(f);
    if (read) present_.swap(present);
}

void UntouchedPages::touch(const Word* p, std::int64_t len) noexcept {
    if (present_.empty() || len <= 0) return;
    const Pages k = pages_of(p, len);
    // Pages below the first wrap to large numbers: start at the first then.
    for (std::uintptr_t i = k.first > k.last ? 0 : k.first; i <= k.last && i < present_.size(); ++i)
        present_[i] = 1;
}

}  // namespace fresh
}  // namespace korvane
