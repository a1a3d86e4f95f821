// Times the coincident-node search MKSKIP, the output order IDORDR and the
// repeated-id repair NUMOCC on a million items, next to their plain pairwise
// forms on a size those can finish, and shows that the two agree there.
//
//   korvane_bench [million-size] [pairwise-size]
//
// Exit code 1 when a fast kernel and its pairwise form disagree.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "datastore/id_order.h"
#include "datastore/node_merge.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "tests/datastore/pairwise_reference.h"

namespace {

using korvane::IntArray;
using korvane::RealView;
using korvane::Word;
using Clock = std::chrono::steady_clock;

// Read from the steady clock, so a change of the system time during a run can't bend the result.
double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Nodes of a model-like cloud: a lattice of members 1.0 apart, with about
// 3 % of the nodes repeated exactly and 2 % placed within a millimetre of
// an earlier node (the seams of joined sub-structures).
std::vector<double> model_nodes(std::int64_t n, std::uint64_t seed) {
    // A fixed seed repeats the same draws on each run, so timings of two builds compare on the
    // same nodes.
    std::mt19937_64 rng(seed);
    std::vector<double> x;
    x.reserve(static_cast<std::size_t>(3 * n));
    // The lattice has side steps in x and y and twice as many half steps in z, so it has 2 *
    // side^3 places and stays sparse. For n = 20000 the cube root is 27.1, times 1.2 is 32.6, cut
    // to 32, plus 1 gives 33: 71874 places.
    const auto side = static_cast<std::int64_t>(std::cbrt(static_cast<double>(n)) * 1.2) + 1;
    // The shift is at most 4e-4 on each axis, about 6.9e-4 in a straight line, which stays below
    // the 1e-3 tolerance bench_mkskip passes. A shifted node can itself be copied later, so a
    // chain of copies may drift further from its first node.
    std::uniform_real_distribution<double> near(-4e-4, 4e-4);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint64_t r = rng() % 100;
        // The test i > 0 keeps the modulo below from dividing by zero, as the first node has no
        // earlier one to copy.
        if (i > 0 && r < 5) {
            const std::size_t j = 3 * static_cast<std::size_t>(rng() % static_cast<std::uint64_t>(i));
            // r of 0 to 2 gives an exact copy, 3 and 4 a shifted one.
            const double d = r < 3 ? 0.0 : 1.0;
            x.push_back(x[j] + d * near(rng));
            x.push_back(x[j + 1] + d * near(rng));
            x.push_back(x[j + 2] + d * near(rng));
            continue;
        }
        x.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(side))));
        x.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(side))));
        x.push_back(0.5 * static_cast<double>(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(2 * side))));
    }
    return x;
}

// Ids as a model has them: mostly positive and distinct, some negative,
// some repeated, a few zeros.
std::vector<Word> model_ids(std::int64_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Word> ids(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint64_t r = rng() % 1000;
        // n values drawn from 1 to 4n also collide by chance, so repeats are more frequent than
        // the 1 % copied on purpose below.
        Word d = static_cast<Word>(1 + rng() % static_cast<std::uint64_t>(4 * n));
        if (r < 50) d = -d;
        // The copied id may be negative or zero, so repeats occur among those too.
        if (r >= 50 && r < 60 && i > 0) d = ids[rng() % static_cast<std::size_t>(i)];
        if (r == 999) d = 0;
        ids[static_cast<std::size_t>(i)] = d;
    }
    return ids;
}

std::int64_t negatives(const std::vector<Word>& ids) {
    std::int64_t k = 0;
    for (Word d : ids) k += d < 0 ? 1 : 0;
    return k;
}

std::int64_t largest_magnitude(const std::vector<Word>& ids) {
    std::int64_t m = 0;
    // Widened before the sign is turned, so the lowest value of a narrower Word doesn't overflow.
    for (Word d : ids) m = std::max<std::int64_t>(m, d < 0 ? -std::int64_t{d} : d);
    return m;
}

// Times are in seconds. The benches start agree at false, so one that returns early on an error
// counts as a disagreement.
struct Row {
    const char* kernel;
    std::int64_t n_big;
    double fast_big;
    std::int64_t n_small;
    double fast_small;
    double pairwise_small;
    bool agree;
};

// The big run is only timed; the results are compared on the small one, where the pairwise form
// also runs.
Row bench_mkskip(std::int64_t big, std::int64_t small) {
    Row row{"MKSKIP", big, 0, small, 0, 0, false};
    const double tol = 1e-3;
    {
        std::vector<double> x = model_nodes(big, 1);
        std::vector<Word> skip(static_cast<std::size_t>(big));
        int ierr = 0;
        const auto t0 = Clock::now();
        korvane::MKSKIP(RealView(std::span<double>(x)), 1, big, tol, IntArray(skip), 6, ierr);
        row.fast_big = seconds_since(t0);
        if (ierr != 0) return row;
    }
    std::vector<double> x = model_nodes(small, 2);
    // slow starts as a copy of the zeroed fast, so an entry neither form writes still compares
    // equal.
    std::vector<Word> fast(static_cast<std::size_t>(small)), slow(fast);
    int ierr = 0;
    auto t0 = Clock::now();
    korvane::MKSKIP(RealView(std::span<double>(x)), 1, small, tol, IntArray(fast), 6, ierr);
    row.fast_small = seconds_since(t0);
    t0 = Clock::now();
    korvane::reference::mkskip(RealView(std::span<double>(x)), 1, small, tol, IntArray(slow));
    row.pairwise_small = seconds_since(t0);
    row.agree = ierr == 0 && fast == slow;
    return row;
}

Row bench_idordr(std::int64_t big, std::int64_t small) {
    Row row{"IDORDR", big, 0, small, 0, 0, false};
    {
        std::vector<Word> ids = model_ids(big, 3), iord(static_cast<std::size_t>(big));
        int ierr = 0;
        const auto t0 = Clock::now();
        // The negatives are counted inside the timed span, here and in both small runs below.
        korvane::IDORDR(big, negatives(ids), ids, iord, 6, ierr);
        row.fast_big = seconds_since(t0);
        if (ierr != 0) return row;
    }
    std::vector<Word> ids = model_ids(small, 4), fast(static_cast<std::size_t>(small)), slow(fast);
    int ierr = 0;
    auto t0 = Clock::now();
    korvane::IDORDR(small, negatives(ids), ids, fast, 6, ierr);
    row.fast_small = seconds_since(t0);
    t0 = Clock::now();
    korvane::reference::idordr(small, negatives(ids), ids, slow);
    row.pairwise_small = seconds_since(t0);
    // The orders must match entry by entry, so the two forms have to place equal ids alike.
    row.agree = ierr == 0 && fast == slow;
    return row;
}

Row bench_numocc(std::int64_t big, std::int64_t small) {
    Row row{"NUMOCC", big, 0, small, 0, 0, false};
    // The repair writes a line per new id: to a memory unit, taken and
    // dropped, so the terminal does not time the kernel.
    constexpr int kSink = 99;
    korvane::unit_capture(kSink);
    {
        std::vector<Word> ids = model_ids(big, 5);
        int ierr = 0;
        const auto t0 = Clock::now();
        korvane::NUMOCC(ids, big, -1, kSink, ierr);
        row.fast_big = seconds_since(t0);
        // Emptied after the time is taken and before the error test, so the captured lines cost no
        // measured time.
        korvane::unit_take(kSink);
        if (ierr != 0) return row;
    }
    // NUMOCC works on the ids in place, so the pairwise form needs its own copy taken before the
    // first repair.
    std::vector<Word> fast = model_ids(small, 6), slow = fast;
    int ierr = 0;
    auto t0 = Clock::now();
    korvane::NUMOCC(fast, small, -1, kSink, ierr);
    row.fast_small = seconds_since(t0);
    korvane::unit_take(kSink);
    t0 = Clock::now();
    korvane::reference::numocc_repair(slow, small, korvane::NXTPOW(largest_magnitude(slow), 9, 4));
    row.pairwise_small = seconds_since(t0);
    korvane::unit_close(kSink);
    row.agree = ierr == 0 && fast == slow;
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    // atoll gives 0 for text that isn't a number, which the range test below turns into the usage
    // message.
    const std::int64_t big = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const std::int64_t small = argc > 2 ? std::atoll(argv[2]) : 20000;
    if (big < 1 || small < 1) {
        std::fprintf(stderr, "usage: korvane_bench [million-size] [pairwise-size]\n");
        return 1;
    }
    // The braces fix the order of the three benches, and all finish before the table is printed.
    const Row rows[] = {bench_mkskip(big, small), bench_idordr(big, small), bench_numocc(big, small)};
    std::printf("%-8s %10s %10s   %8s %10s %10s   %s\n", "kernel", "n", "fast s", "n", "fast s",
                "pairwise s", "same result");
    bool all = true;
    for (const Row& r : rows) {
        std::printf("%-8s %10lld %10.3f   %8lld %10.4f %10.3f   %s\n", r.kernel,
                    static_cast<long long>(r.n_big), r.fast_big, static_cast<long long>(r.n_small),
                    r.fast_small, r.pairwise_small, r.agree ? "yes" : "NO");
        all = all && r.agree;
    }
    return all ? 0 : 1;
}
