// Times the copy of a foreign reader's model from its private work space
// into the main work array on its own: the page copy that ARCOPY makes of
// a large array (copy_pages, datastore/page_copy.h), WORDS words from a
// source that holds data on four pages of five (a model's arrays: ids,
// coordinates, a page of zeros now and then) into memory of the main work
// array in three states:
//
//   fresh, plain   words never written, plain pages (a work array as it is made)
//   fresh, large   the same, large pages asked for first (fresh::dense, as
//                  the readers' frame asks before its copy)
//   written        the same words written before (the copy's own cost:
//                  reading and writing the bytes)
//
// Each state in a work array made for the run, RUNS times (default 7) in
// turn after one warm-up round; the medians of the wall time and of the
// page faults (minor faults of the process during the copy) are printed,
// with the load average at the start and the end. What a fresh state costs
// beyond the written one is the first touches of its pages.
//
//   korvane_copy_bench [MILLION-WORDS [RUNS]]      (default 8 million words)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_runs.h"
#include "datastore/page_copy.h"
#include "datastore/work_array.h"

namespace {

using korvane::IntArray;
using korvane::Word;
using korvane::WorkArray;
using namespace korvane::bench;

constexpr std::int64_t kPageWords = 1024;

long minor_faults() {
    rusage u{};
    return getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_minflt : 0;
}

enum class Target { FreshPlain, FreshLarge, Written };

struct Sample {
    double seconds = 0.0;
    double faults = 0.0;
};

// One copy of N words into a work array of its own laid out as a run's:
// the target at its start, the source (the private work space) above it.
Sample copy_once(std::int64_t n, Target target, std::uint64_t& check) {
    WorkArray wa(2 * n + 4 * 512 * kPageWords, korvane::BookedWritesOnly{});
    const IntArray iw = wa.words();
    Word* const dst = iw.data();
    Word* const src = iw.data() + n + 2 * 512 * kPageWords;
    // The source: data on four pages of five.
    for (std::int64_t k = 0; k < n; ++k)
        if ((k / kPageWords) % 5 != 4) src[k] = static_cast<Word>(k % 1000003 + 1);
    if (target == Target::FreshLarge) korvane::fresh::dense(iw.first(static_cast<std::size_t>(n)));
    if (target == Target::Written)
        for (std::int64_t k = 0; k < n; k += kPageWords / 2) dst[k] = 1;
    const long f0 = minor_faults();
    const auto t0 = Clock::now();
    korvane::copy_pages(src, dst, n);
    Sample s{seconds_since(t0), static_cast<double>(minor_faults() - f0)};
    for (std::int64_t k = 0; k < n; k += 997) check += static_cast<std::uint64_t>(dst[k]);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const double millions = argc > 1 ? std::atof(argv[1]) : 8.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (!(millions > 0.0 && millions <= 500.0)) {
        std::fprintf(stderr, "usage: %s [MILLION-WORDS (0-500] [RUNS]]\n", argv[0]);
        return 1;
    }
    const auto n = static_cast<std::int64_t>(millions * 1e6);
    struct State {
        const char* name;
        Target target;
        std::vector<double> seconds, faults;
    };
    State states[] = {{"fresh, plain pages", Target::FreshPlain, {}, {}},
                      {"fresh, large pages asked", Target::FreshLarge, {}, {}},
                      {"written before", Target::Written, {}, {}}};
    std::printf("copy of %lld words (%.1f MB), %d runs of each state in turn after a warm-up round\n",
                static_cast<long long>(n), static_cast<double>(n) * 4e-6, runs);
    std::printf("machine: %ld processors, load average %s at the start\n", sysconf(_SC_NPROCESSORS_ONLN),
                load_average().c_str());
    std::uint64_t check = 0;
    for (int r = -1; r < runs; ++r) {
        for (State& s : states) {
            const Sample x = copy_once(n, s.target, check);
            if (r < 0) continue;
            s.seconds.push_back(x.seconds);
            s.faults.push_back(x.faults);
        }
    }
    std::printf("\n%-26s %12s %14s\n", "target", "copy (ms)", "page faults");
    for (const State& s : states)
        std::printf("%-26s %12.2f %14.0f\n", s.name, 1e3 * median(s.seconds), median(s.faults));
    std::printf("\nload average %s at the end (check %llu)\n", load_average().c_str(),
                static_cast<unsigned long long>(check));
    return 0;
}
