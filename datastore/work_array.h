// The one work array of a run: 4-byte words seen as integers, with 8-byte
// reals overlaying word pairs (real position p covers words 2p-1 and 2p).
// Routines address words 1-based, as the system's own terms do; the helpers
// here hide the 0-based storage of C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <vector>

// Index checks of the typed views below and of the model-access layer's row
// views: on in a build with the standard library's own checks
// (_GLIBCXX_ASSERTIONS, as the sanitizer build has them, where every index
// of an IntArray is checked by std::span as well), off and free in the
// release build. All arrays lie in the one work array, so a memory checker
// sees no fault where an index runs into the next array: these checks do,
// against the length of the array a view was made for. A fault writes what
// was indexed, the index and the length, and stops the process.
#if defined(_GLIBCXX_ASSERTIONS)
#include <cstdio>
#include <cstdlib>
#define KORVANE_INDEX_CHECKS 1
#else
#define KORVANE_INDEX_CHECKS 0
#endif

namespace korvane {

using Word = std::int32_t;
using IntArray = std::span<Word>;
using ConstIntArray = std::span<const Word>;

inline constexpr bool kIndexChecks = KORVANE_INDEX_CHECKS != 0;

#if KORVANE_INDEX_CHECKS
[[noreturn]] inline void index_fault(const char* what, std::int64_t i, std::int64_t lo, std::int64_t hi) noexcept {
    std::fprintf(stderr, "korvane: index %lld of %s outside %lld..%lld\n", static_cast<long long>(i), what,
                 static_cast<long long>(lo), static_cast<long long>(hi));
    std::abort();
}
#endif
// Checks LO <= I <= HI in a build with index checks (WHAT names the view in
// the line written when it fails); nothing elsewhere.
inline void check_index([[maybe_unused]] const char* what, [[maybe_unused]] std::int64_t i,
                        [[maybe_unused]] std::int64_t lo, [[maybe_unused]] std::int64_t hi) noexcept {
#if KORVANE_INDEX_CHECKS
    if (i < lo || i > hi) index_fault(what, i, lo, hi);
#endif
}

// The number of words of A, signed.
inline std::int64_t ssize_of(ConstIntArray a) { return static_cast<std::int64_t>(a.size()); }

// Marks a work array whose words are written only inside the arrays that the
// memory system books there (and in its book-keeping): see fresh below.
struct BookedWritesOnly {};

// An owned block of words, allocated zeroed (every odd word starts an
// aligned real). A large block comes straight from fresh pages of the
// system, which cost nothing until a word on them is first written, so the
// memory a run touches grows with its data and not with the size asked for.
class WorkArray {
public:
    WorkArray() = default;
    // Throws std::bad_alloc when the words cannot be had.
    explicit WorkArray(std::int64_t nwords);
    // The same, registered as fresh memory for as long as it lives: its owner
    // promises to write only into booked arrays, so that clearing can skip
    // the words never written.
    WorkArray(std::int64_t nwords, BookedWritesOnly);
    WorkArray(WorkArray&& other) noexcept;
    WorkArray& operator=(WorkArray&& other) noexcept;
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    ~WorkArray();

    IntArray words() noexcept { return {words_, static_cast<std::size_t>(nwords_)}; }
    std::int64_t size() const noexcept { return nwords_; }

    // For an array made with BookedWritesOnly and used run after run (a
    // process that runs the program many times on one array): while KEEP is
    // set, the memory of free space stays with the process instead of going
    // back to the system (fresh::give_back does nothing), so that the next
    // run does not fault the same pages in again. A run on an array of its
    // own gives them back as it always did.
    void keep_pages(bool keep) noexcept;
    // The words the runs since the last call of restart_written() may have
    // written (the high-water mark of fresh below): the stretch a reuse must
    // clear. The whole array when it was not made with BookedWritesOnly.
    IntArray written() noexcept;
    // Gives the memory of the whole pages (4096 bytes) inside written() back
    // to the system in one call, whether or not the pages are kept: they read
    // as zeros from then on, and only the pages the next run touches come
    // back. For the owner clearing the array between runs (the words at the
    // two ends, on pages shared with other data, are the caller's to clear).
    // True when the system took it; only for an array made with
    // BookedWritesOnly, and only on systems that give pages back.
    bool give_back_written() noexcept;
    // Tells that every word is 0 again (the caller cleared written()): the
    // mark goes back to the start, so that the next clearing covers only
    // what the next run writes.
    void restart_written() noexcept;

private:
    void free_words() noexcept;
    Word* words_ = nullptr;
    std::int64_t nwords_ = 0;
};

// Fresh memory: the words of a WorkArray made with BookedWritesOnly that
// were never written since it was allocated are still zero. The memory
// system records, per such block, the highest word that may have been
// written (everything it ever gave to an array, and its book-keeping);
// clearing a stretch then sets only the part below that mark, and the pages
// above it stay untouched. Stretches outside such a block are always
// cleared in full.
namespace fresh {
// The system's page sizes: a plain page, and a large page (2 MiB) where the
// system takes a wish for them.
inline constexpr std::uintptr_t kPlainPage = 4096;
inline constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// Words [first, first + n) may hold data from now on.
void note_written(const Word* first, std::int64_t n) noexcept;
// The end of the words of the block holding p that may have been written;
// nullptr when p lies in no such block (every word there counts as written).
const Word* written_end(const Word* p) noexcept;
// Sets the words to 0, skipping those at or above written_end (as
// written_end gave it, possibly before the words were given to an array).
void clear(IntArray words, const Word* written_end) noexcept;
// The same with the block's mark as it is now.
void clear(IntArray words) noexcept;
// Sets the words to 0, writing only the page-sized stretches (aligned to
// pages) that hold a word other than 0: a stretch already zero is only
// read, so memory never written stays free of pages of its own.
void zero(IntArray words) noexcept;
// Stores VALUE in WORD, except a 0 over a word already 0: into an array
// booked cleared, a 0 then leaves the word's page as it was.
inline void put(Word& word, Word value) noexcept {
    if (value != 0 || word != 0) word = value;
}
// Words that will be written densely from their start (a store filled
// record after record): the system is asked for large pages (2 MiB) under
// them, where it gives them, so that a first write brings in 512 pages'
// worth of memory with one page fault instead of one for each 4096 bytes.
// Page faults are most of what a busy machine stretches in a run. Only for
// a stretch inside such a block; elsewhere, and on other systems, nothing.
// The words read the same either way.
void dense(IntArray words) noexcept;
// The opposite for words written only in places (tables booked at their
// largest and filled as far as the input goes): plain pages under the whole
// large pages inside them, whatever was asked before, so that a word written
// holds a page of 4096 bytes instead of a large page of 2 MiB, which the
// system clears whole before the write. Only for a stretch inside such a
// block; elsewhere, and on other systems, nothing. The words read the same.
void sparse(IntArray words) noexcept;
// Gives the memory of the whole pages (4096 bytes) inside WORDS back to the
// system when they come to MIN_BYTES or more: they read as zeros from then
// on and hold no memory until written again. For free space only (whatever
// the words held is lost); only for a stretch inside such a block whose
// owner does not keep its pages (WorkArray::keep_pages); elsewhere, and on
// other systems, nothing. True when the pages were given
// back.
bool give_back(IntArray words, std::uintptr_t min_bytes = 0) noexcept;
// The pages a reader is about to write in places it can find beforehand
// (the rows of a table, looked up before any is written). Those large pages
// (2 MiB) inside the stretch whose every plain page (4096 bytes) will be
// written are asked for large pages; the others keep what they had. Memory
// then stays what the writes alone make resident, and a table written
// densely costs a page fault per 2 MiB instead of one per 4096 bytes. Only
// for a stretch inside a block of BookedWritesOnly; elsewhere, on other
// systems, or when the plan's own table cannot be had, nothing is asked.
// The words read the same either way.
class PagePlan {
public:
    PagePlan(const Word* first, std::int64_t n) noexcept;
    // Words [p, p + len) of the stretch will be written (words outside it
    // are not counted).
    void will_write(const Word* p, std::int64_t len) noexcept;
    // The large pages every plain page of which will be written, as runs of
    // words [first, first + n) counted from the stretch's start, in order,
    // adjacent runs joined.
    struct Run {
        std::int64_t first, n;
    };
    std::vector<Run> full_large_pages() const;
    // Asks for large pages under full_large_pages(); the count of large
    // pages asked for (0 where nothing is asked).
    std::int64_t advise() const noexcept;

private:
    const Word* first_ = nullptr;
    std::int64_t n_ = 0;
    std::uintptr_t first_large_ = 0;  // address of the first whole large page inside
    std::vector<std::uint16_t> written_;  // per whole large page: plain pages marked
    std::vector<std::uint8_t> marked_;    // per plain page from first_large_: 1 when marked
};
// Memory outside the work array for a table written densely from its start,
// once (a file read whole, say): from kDenseFrom on it is asked of the
// system in large pages (2 MiB), so that filling it costs a page fault per
// 2 MiB instead of one per 4096 bytes; smaller requests are plain ones.
// Throws std::bad_alloc when there is none. dense_release takes back what
// dense_allocate gave, with the same size.
inline constexpr std::size_t kDenseFrom = std::size_t{4} << 20;
void* dense_allocate(std::size_t bytes);
void dense_release(void* p, std::size_t bytes) noexcept;
// For a process that runs the program many times (as WorkArray::keep_pages):
// while KEEP is set, dense_release keeps up to kKeptDenseBlocks blocks of
// 64 KiB or more for the next dense_allocate of the same size instead of
// giving them back, so that a reader that books the same large tables for
// every run does not map, fault in and unmap them each time. A kept block
// holds what its last owner wrote (as any allocation may). Setting it off
// gives the kept blocks back. A run of the program never sets it.
inline constexpr std::size_t kKeptDenseBlocks = 64;
void keep_dense_blocks(bool keep) noexcept;
// An allocator for standard containers over dense_allocate. With PAD_FROM
// other than 0, a request of PAD_FROM bytes or more is asked for as
// kDenseFrom bytes at the least, so that a table of a few hundred
// kilobytes gets large pages too (the room never written holds no memory).
template <class T, std::size_t PadFrom = 0>
struct DenseAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = DenseAllocator<U, PadFrom>;
    };
    DenseAllocator() = default;
    template <class U>
    explicit DenseAllocator(const DenseAllocator<U, PadFrom>&) noexcept {}
    static std::size_t room(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        return PadFrom != 0 && bytes >= PadFrom && bytes < kDenseFrom ? kDenseFrom : bytes;
    }
    T* allocate(std::size_t n) { return static_cast<T*>(dense_allocate(room(n))); }
    void deallocate(T* p, std::size_t n) noexcept { dense_release(p, room(n)); }
    template <class U>
    bool operator==(const DenseAllocator<U, PadFrom>&) const noexcept { return true; }
};
// The number of words of the block holding p that may have been written,
// counted from the block's start; -1 when p lies in no such block.
std::int64_t written_extent(const Word* p) noexcept;

// Which pages of a stretch of such a block the system never gave memory to:
// a page of a block that no word was ever read from or written to has no
// memory behind it and reads as zero, so whether it is zero needs no
// reading (which would bring a page in). Asked of the system once for the
// whole stretch, and only for a stretch of kAskFrom words or more (asking
// costs a call to the system); where it cannot tell (another system, no
// access, a short stretch, one outside a block), every page counts as
// touched and is read.
class UntouchedPages {
public:
    static constexpr std::int64_t kAskFrom = 64 * 1024;  // words: 64 pages
    UntouchedPages(const Word* first, std::int64_t n) noexcept;
    // True when every word of [p, p + len), inside the stretch, lies on
    // pages never touched when the system was asked.
    bool untouched(const Word* p, std::int64_t len) const noexcept {
        if (present_.empty() || len <= 0) return false;
        const Pages k = pages_of(p, len);
        if (k.first > k.last || k.last >= present_.size()) return false;
        for (std::uintptr_t i = k.first; i <= k.last; ++i) {
            if (present_[i] != 0) return false;
        }
        return true;
    }
    // Whether the system told anything.
    bool known() const noexcept { return !present_.empty(); }
    // Records that [p, p + len) was written since the system was asked.
    void touch(const Word* p, std::int64_t len) noexcept;

private:
    // The pages holding [p, p + len), counted from first_page_ (below it
    // the differences wrap to large numbers).
    struct Pages {
        std::uintptr_t first, last;
    };
    Pages pages_of(const Word* p, std::int64_t len) const noexcept {
        const auto from = reinterpret_cast<std::uintptr_t>(p);
        return {from / kPlainPage - first_page_,
                (from + static_cast<std::uintptr_t>(len) * sizeof(Word) - 1) / kPlainPage - first_page_};
    }
    std::uintptr_t first_page_ = 0;
    std::vector<std::uint8_t> present_;  // per page from first_page_: 1 when memory is behind it
};
}  // namespace fresh

// Integer word k (1-based).
inline Word& iw_at(IntArray iw, std::int64_t k) { return iw[static_cast<std::size_t>(k - 1)]; }
inline Word iw_at(ConstIntArray iw, std::int64_t k) { return iw[static_cast<std::size_t>(k - 1)]; }

// Real element p (1-based) of the real view: words 2p-1 and 2p.
inline double rw_get(ConstIntArray iw, std::int64_t p) {
    check_index("a real of the work array", p, 1, ssize_of(iw) / 2);
    double v;
    std::memcpy(&v, iw.data() + 2 * (p - 1), sizeof v);
    return v;
}
inline void rw_set(IntArray iw, std::int64_t p, double v) {
    check_index("a real of the work array", p, 1, ssize_of(iw) / 2);
    std::memcpy(iw.data() + 2 * (p - 1), &v, sizeof v);
}

// A non-owning view of a stretch of 8-byte reals, 1-based like the system's
// arrays: either reals of the work array (word pairs) or a caller's own
// doubles. Reads and writes go through memcpy, so the work array's words are
// never accessed through a double lvalue. Never keep one across a call that
// can book or free arrays: a release slides arrays down.
class RealView {
public:
    RealView() = default;
    // The reals of the work array starting at real position pos (1-based), n of them.
    RealView(IntArray iw, std::int64_t pos, std::int64_t n)
        : base_(reinterpret_cast<unsigned char*>(iw.data() + 2 * (pos - 1))), n_(n) {
        check_index("the first real of a real view", pos, 1, ssize_of(iw) / 2 + 1);
        check_index("the length of a real view", n, 0, ssize_of(iw) / 2 - (pos - 1));
    }
    // The whole work array as reals.
    explicit RealView(IntArray iw)
        : base_(reinterpret_cast<unsigned char*>(iw.data())),
          n_(static_cast<std::int64_t>(iw.size() / 2)) {}
    // A caller's own reals.
    RealView(std::span<double> v)
        : base_(reinterpret_cast<unsigned char*>(v.data())),
          n_(static_cast<std::int64_t>(v.size())) {}

    double operator[](std::int64_t i) const {  // 1-based
        check_index("a real view", i, 1, n_);
        double v;
        std::memcpy(&v, base_ + 8 * (i - 1), sizeof v);
        return v;
    }
    void set(std::int64_t i, double v) const {
        check_index("a real view", i, 1, n_);
        std::memcpy(base_ + 8 * (i - 1), &v, sizeof v);
    }
    std::int64_t size() const noexcept { return n_; }
    // Its first n elements (n within its size).
    RealView first(std::int64_t n) const {
        check_index("the length of the start of a real view", n, 0, n_);
        RealView r;
        r.base_ = base_;
        r.n_ = n;
        return r;
    }
    // Where element i lies, as words: for asking which pages were never
    // touched (fresh::UntouchedPages), never for reading through.
    const Word* place(std::int64_t i) const {
        check_index("a place in a real view", i, 1, n_ + 1);
        return reinterpret_cast<const Word*>(base_ + 8 * (i - 1));
    }
    // The view from element i on (1-based), as a Fortran routine is handed A(i).
    RealView from(std::int64_t i) const {
        check_index("the start of the rest of a real view", i, 1, n_ + 1);
        RealView r;
        r.base_ = base_ + 8 * (i - 1);
        r.n_ = n_ - (i - 1);
        return r;
    }

private:
    unsigned char* base_ = nullptr;
    std::int64_t n_ = 0;
};

// A view of reals that reads and never writes: what a routine that only
// reads an array takes, so that the compiler refuses a write from it. Made
// from any RealView (or a caller's own reals); 1-based like it.
class ConstRealView {
public:
    ConstRealView() = default;
    ConstRealView(const RealView& v) noexcept : v_(v) {}  // NOLINT: a read-only view of any view
    // A caller's own reals.
    ConstRealView(std::span<const double> v)
        : v_(std::span<double>(const_cast<double*>(v.data()), v.size())) {}  // never written through
    ConstRealView(std::span<double> v) : ConstRealView(std::span<const double>(v)) {}

    double operator[](std::int64_t i) const { return v_[i]; }
    std::int64_t size() const noexcept { return v_.size(); }
    ConstRealView first(std::int64_t n) const { return v_.first(n); }
    ConstRealView from(std::int64_t i) const { return v_.from(i); }
    const Word* place(std::int64_t i) const { return v_.place(i); }

private:
    RealView v_;
};

// The pages of the reals of v that were never touched (see fresh::UntouchedPages).
class UntouchedReals {
public:
    explicit UntouchedReals(ConstRealView v) noexcept : v_(v), pages_(v.place(1), 2 * v.size()) {}
    // True when reals [i, i + n) of v (1-based) are on pages never touched:
    // they are zeros, known without reading them.
    bool untouched(std::int64_t i, std::int64_t n) const noexcept { return pages_.untouched(v_.place(i), 2 * n); }
    // Records that reals [i, i + n) were written since.
    void touch(std::int64_t i, std::int64_t n) noexcept { pages_.touch(v_.place(i), 2 * n); }

private:
    ConstRealView v_;
    fresh::UntouchedPages pages_;
};

// An array of reals, all zeros at first, filled by additions: a real on a
// page never touched is 0, so the first addition there stores its value
// without reading the word (the read would bring in the system's shared
// page of zeros and the store then a page of its own: two page faults for
// one). Every write into the array while this lives goes through add().
class SummedReals {
public:
    SummedReals(RealView v) noexcept : v_(v), fresh_(v) {}
    // Real i += x.
    void add(std::int64_t i, double x) noexcept {
        if (fresh_.untouched(i, 1)) {
            v_.set(i, 0.0 + x);  // as 0.0 + x: the sum a read of the zero gives
            fresh_.touch(i, 1);
        } else {
            v_.set(i, v_[i] + x);
        }
    }

private:
    RealView v_;
    UntouchedReals fresh_;
};

}  // namespace korvane
