// Times conversions by the real program next to their floors, on a
// generated jacket-like model: levels of nodes joined by horizontal and
// vertical pipe members, every sixth level a deck of four-node shells, the
// bottom level fixed, node loads, beam line loads and gravity; fewer
// elements than nodes, so that 999,999 nodes stay within the SESAM reader's
// 999,999 elements.
//
//   korvane_conversion_bench [--dense] [--load N] [--program PATH] [--base PATH] [--pause S]
//                            NODES [WORK-ARRAY-MILLIONS [DIRECTORY [RUNS]]]
//
// --dense: about three elements a node instead of fewer elements than nodes
// (328,509 nodes give 987,101 elements, 397 MB).
// --load N: N processes convert the same SESAM file to structure files over
// and over while the paths are timed (a load of about N on the machine);
// stopped at the end.
// --program PATH: times that build of the program instead of this one's (to
// compare two versions with the same floors).
// --base PATH: times that build as well, in turn with this one and the
// floor in every run (a change measured before and after under the same
// load); the load processes run the timed build. The two builds take turns
// in the place right after the floor.
// --pause S: every timed run (floor or conversion) starts S seconds (default
// 3) after the run before it. On a virtual machine that hands memory idle
// for a few seconds back to its host, touching that memory again costs more
// system time than memory a process freed just before: without the pause,
// a conversion right after another one ran up to a third faster than one
// after the floor, and the build in that place won (see bench/README.md).
//
// Three paths: the SESAM file to a structure file, that structure file read
// and written again, and the SESAM file to a SESAM file. A floor is the
// fastest honest way to do the same reading (and, for SESAM out, the same
// writing) as a process of its own (korvane_floor, see floor.cpp); floor and
// conversion run in turn, RUNS times each (default 5) after one warm-up
// run of each, and the medians and their ratio are printed with each
// conversion's peak memory (the resident-set high-water mark of the child,
// in MB of 10^6 bytes, as the limit beside it),
// its page faults and its system time (medians).
// The generated files stay in DIRECTORY (default: a fresh directory under
// the system's temporary directory, removed at the end).
#include <sys/resource.h>
#include <sys/wait.h>
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_runs.h"

namespace {

using namespace korvane::bench;

// One SESAM card: the name in columns 1-8, then four E16.8 fields a line;
// continuation lines begin with eight blanks.
class CardWriter {
public:
    explicit CardWriter(std::string& out) : out_(out) {}

    void card(std::string_view name, std::initializer_list<double> values) { sesam_card(out_, name, values); }

    void text(std::string_view line) {
        out_ += line;
        out_ += '\n';
    }

private:
    std::string& out_;
};

struct Model {
    std::string text;
    std::int64_t nodes = 0, beams = 0, shells = 0, node_loads = 0, beam_loads = 0;
};

// The lattice: nx by ny nodes a level, as many levels as the count needs
// (the last one partly filled), 5 m between nodes and 10 m between levels.
// The jacket has fewer elements than nodes; a dense model joins every node
// to its neighbours along x, along y and up (about three elements a node,
// up to the reader's 999,999).
Model jacket(std::int64_t n, bool dense) {
    Model m;
    m.nodes = n;
    const Lattice lat(n);

    m.text.reserve(static_cast<std::size_t>(n) * (dense ? 1300 : 700));
    CardWriter w(m.text);
    w.card("IDENT", {1, 1, 3, 0});
    w.card("DATE", {1, 0, 4, 72});
    w.text("        DATE:     14-Dec-2026         TIME:          12:00:00");
    w.text("        PROGRAM:  Benchmark           VERSION:       1");
    w.text("        COMPUTER: none                INSTALLATION:");
    w.text("        USER:     bench               ACCOUNT:");
    w.card("MISOSEL", {1, 2.1e11, 0.3, 7850, 0.02, 1.2e-5, 1, 3.55e8});
    w.card("GPIPE", {10, 0.96, 1.0, 0.02, 1, 1});
    w.card("GELTH", {20, 0.015, 0});
    w.card("GUNIVEC", {1, 0, 1, 0});

    for (std::int64_t node = 1; node <= n; ++node) w.card("GNODE", {static_cast<double>(node), static_cast<double>(node), 6, 123456});
    for (std::int64_t node = 1; node <= n; ++node) {
        const std::int64_t q = node - 1;
        const std::int64_t k = q / lat.per_level, j = (q % lat.per_level) / lat.nx, i = q % lat.nx;
        w.card("GCOORD", {static_cast<double>(node), 5.0 * static_cast<double>(i) + 0.125,
                          5.0 * static_cast<double>(j) - 0.25, 10.0 * static_cast<double>(k) - 60.0});
    }

    // Elements: beams along x and up, shells on the decks.
    std::int64_t el = 0;
    std::string refs;
    CardWriter r(refs);
    const auto beam = [&](std::int64_t a, std::int64_t b) {
        ++el;
        ++m.beams;
        w.card("GELMNT1", {static_cast<double>(el), static_cast<double>(el), 15, 0, static_cast<double>(a), static_cast<double>(b)});
        r.card("GELREF1", {static_cast<double>(el), 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, 1});
    };
    const auto shell = [&](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
        ++el;
        ++m.shells;
        w.card("GELMNT1", {static_cast<double>(el), static_cast<double>(el), 24, 0, static_cast<double>(a),
                           static_cast<double>(b), static_cast<double>(c), static_cast<double>(d)});
        r.card("GELREF1", {static_cast<double>(el), 1, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0});
    };
    // At most 999,999 elements (the SESAM reader's limit). The jacket: rows
    // of beams along x (every third row left to the shells), columns every
    // fourth node, a deck of shells on every sixth level, fewer elements
    // than nodes. The dense model: beams along x, along y and up from every
    // node, the same decks.
    constexpr std::int64_t kMaxElements = 999999;
    std::vector<std::int64_t> loaded_beams;
    for (std::int64_t k = 0; k < lat.levels; ++k) {
        for (std::int64_t j = 0; j < lat.ny; ++j) {
            for (std::int64_t i = 0; i < lat.nx; ++i) {
                if (!lat.exists(i, j, k)) continue;
                if ((dense || j % 3 != 2) && lat.exists(i + 1, j, k) && el < kMaxElements) {
                    beam(lat.id(i, j, k), lat.id(i + 1, j, k));
                    if (el % 7 == 0) loaded_beams.push_back(el);
                }
                if (dense && lat.exists(i, j + 1, k) && el < kMaxElements) beam(lat.id(i, j, k), lat.id(i, j + 1, k));
                if ((dense || i % 4 == 0) && lat.exists(i, j, k + 1) && el < kMaxElements)
                    beam(lat.id(i, j, k), lat.id(i, j, k + 1));
                if (k % 6 == 5 && j % 3 == 1 && lat.exists(i + 1, j + 1, k) && el < kMaxElements)
                    shell(lat.id(i, j, k), lat.id(i + 1, j, k), lat.id(i + 1, j + 1, k), lat.id(i, j + 1, k));
            }
        }
    }
    m.text += refs;

    for (std::int64_t node = 1; node <= std::min(n, lat.per_level); ++node)
        w.card("BNBCD", {static_cast<double>(node), 6, 1, 1, 1, 1, 1, 1});

    w.card("BGRAV", {1, 0, 0, 0, 0, 0, -9.81});
    for (std::int64_t node = lat.per_level + 1; node <= n; node += 11) {
        ++m.node_loads;
        w.card("BNLOAD", {2, 0, 0, 0, static_cast<double>(node), 6, 1000.0 + static_cast<double>(node % 97),
                          -250.5, 0, 0, 0, 12.5});
    }
    for (std::int64_t e : loaded_beams) {
        ++m.beam_loads;
        w.card("BELOAD1", {3, 0, 0, 0, static_cast<double>(e), 0, 0, 0, 0, 0, 0, -50, 0, 0, -75});
    }
    w.card("IEND", {0, 0, 0, 0});
    return m;
}

// One path: the conversion's answers and output, and the floor commands
// whose times add up to its floor.
struct Path {
    std::string title;
    std::string answers;
    fs::path output;
    std::vector<std::vector<std::string>> floors;
    double input_mb = 0.0;
};

// The figures of one program on one path.
struct Series {
    std::vector<double> convert, peak, sys, faults;
};

struct Result {
    std::vector<double> floor;
    std::vector<Series> programs;  // in the order of the programs given
    bool ok = true;
};

// Floor and each program in turn, RUNS times after one warm-up run of each.
// Every timed run starts PAUSE seconds after the one before, and the
// programs take turns in the place after the floor (see the header).
Result measure(const Path& p, const std::vector<std::string>& exes, const std::string& work_array,
               const fs::path& dir, int runs, double pause) {
    Result r;
    r.programs.resize(exes.size());
    const fs::path answers = dir / "answers.txt";
    std::ofstream(answers) << p.answers;
    auto floor_once = [&]() { return floor_seconds(p.floors, dir, r.ok); };
    auto convert_once = [&](const std::string& exe) {
        const Child c = run_child({exe, work_array}, dir, answers, dir / "stdout.txt");
        if (c.exit_code != 0) {
            std::fprintf(stderr, "%s: %s: exit code %d (see %s)\n", p.title.c_str(), exe.c_str(), c.exit_code,
                         (dir / "stdout.txt").c_str());
            r.ok = false;
        }
        return c;
    };
    // Warm-up: the files in the page cache, the programs loaded once.
    for (const std::string& exe : exes) convert_once(exe);
    floor_once();
    const auto rest = [pause]() { std::this_thread::sleep_for(std::chrono::duration<double>(pause)); };
    for (int k = 0; k < runs && r.ok; ++k) {
        rest();
        r.floor.push_back(floor_once());
        for (std::size_t i = 0; i < exes.size(); ++i) {
            const std::size_t j = k % 2 == 0 ? i : exes.size() - 1 - i;
            rest();
            const Child c = convert_once(exes[j]);
            Series& s = r.programs[j];
            s.convert.push_back(c.seconds);
            s.peak.push_back(c.peak_mb);
            s.sys.push_back(c.sys);
            s.faults.push_back(c.faults);
        }
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    // --dense anywhere: the dense model; the other arguments in order.
    bool dense = false;
    int load = 0;
    std::string exe = KORVANE_EXE;
    std::string base;  // --base: another build timed in turn with this one
    double pause = 3.0;  // --pause: seconds before each timed run
    std::vector<char*> args;
    for (int k = 0; k < argc; ++k) {
        const std::string_view a(argv[k]);
        if (a == "--dense") {
            dense = true;
        } else if ((a == "--load" || a == "--program" || a == "--base" || a == "--pause") && k + 1 < argc) {
            if (a == "--load")
                load = std::max(0, std::atoi(argv[++k]));
            else if (a == "--pause")
                pause = std::clamp(std::atof(argv[++k]), 0.0, 60.0);
            else if (a == "--program")
                exe = argv[++k];
            else
                base = argv[++k];
        } else {
            args.push_back(argv[k]);
        }
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s [--dense] [--load N] [--program PATH] [--base PATH] [--pause S] NODES [WORK-ARRAY-MILLIONS "
                     "[DIRECTORY "
                     "[RUNS]]]\n",
                     argv[0]);
        return 1;
    }
    std::int64_t nodes = 0;
    const std::string_view arg(argv[1]);
    if (std::from_chars(arg.data(), arg.data() + arg.size(), nodes).ec != std::errc{} || nodes < 8) {
        std::fprintf(stderr, "NODES must be an integer of at least 8\n");
        return 1;
    }
    const std::string work_array = argc > 2 ? argv[2] : "250";
    const bool keep = argc > 3;
    int runs = 5;
    if (argc > 4) runs = std::max(0, std::atoi(argv[4]));  // 0: write the files only
    const fs::path dir = fs::absolute(keep ? fs::path(argv[3])
                                           : fs::temp_directory_path() /
                                                 ("korvane_conversion_bench_" + std::to_string(getpid())));
    fs::create_directories(dir);
    const std::string floor_exe = KORVANE_FLOOR_EXE;

    auto t0 = Clock::now();
    const fs::path input = dir / "jacket.fem";
    Model model = jacket(nodes, dense);
    {
        std::ofstream out(input, std::ios::binary);
        out.write(model.text.data(), static_cast<std::streamsize>(model.text.size()));
    }
    const double generate = seconds_since(t0);
    const double sesam_mb = static_cast<double>(model.text.size()) / 1e6;
    // Give the text's memory back: a child starts with the pages of this
    // process, and its peak memory (from wait4) would count them.
    std::string().swap(model.text);
    std::ofstream(dir / "ctl_qor.fem") << "' Conversion benchmark: structure file out\nQOR\n";
    std::ofstream(dir / "ctl_sesam.fem") << "' Conversion benchmark: SESAM file out\nSESAM\n";

    std::printf("model: %lld nodes, %lld elements (%lld beams, %lld shells), %lld node loads, %lld beam loads\n",
                static_cast<long long>(model.nodes), static_cast<long long>(model.beams + model.shells),
                static_cast<long long>(model.beams),
                static_cast<long long>(model.shells), static_cast<long long>(model.node_loads),
                static_cast<long long>(model.beam_loads));
    std::printf("SESAM file %.1f MB, generated in %.1f s; work array %s million words\n", sesam_mb, generate,
                work_array.c_str());
    if (runs == 0) return 0;
    const std::string in_prefix = (dir / "jacket").string();
    const std::vector<pid_t> workers =
        start_load(load, exe, work_array, dir, "' Conversion benchmark: load\nQOR\n", "ctl_qor\n" + in_prefix + "\n\nload\n");
    if (load > 0) {
        std::printf("%d load processes converting the same file; 60 s to let the load average rise\n", load);
        std::fflush(stdout);
        sleep(60);
    }
    std::printf("machine: %ld processors, load average %s at the start\n", sysconf(_SC_NPROCESSORS_ONLN),
                load_average().c_str());
    std::vector<std::string> exes = {exe};
    if (!base.empty()) exes.insert(exes.begin(), base);
    std::printf("floor and %s in turn, %d times each after one warm-up run of each; medians\n",
                base.empty() ? "conversion" : "the conversions of both builds", runs);
    if (!base.empty()) std::printf("base build %s, timed build %s\n", base.c_str(), exe.c_str());
    std::printf("\n%-34s %-6s %9s %11s %6s %9s %8s %12s %10s\n", "path", "build", "floor", "conversion", "ratio",
                "faults", "system", "peak memory", "limit");

    const fs::path qor_out = dir / "run_qor.fem";
    const fs::path struct_in = dir / "struct.fem";
    std::vector<Path> paths = {
        {"SESAM -> structure file", "ctl_qor\n" + in_prefix + "\n\nrun\n", qor_out,
         {{floor_exe, "sesam", input.string()}}, sesam_mb},
        {"structure file -> structure file", "ctl_qor\n" + (dir / "struct").string() + "\n\nrun2\n",
         dir / "run2_qor.fem", {{floor_exe, "tokens", struct_in.string()}}, 0.0},
        {"SESAM -> SESAM (read + write floor)", "ctl_sesam\n" + in_prefix + "\n\nrun3\n",
         dir / "run3_sesam.fem",
         {{floor_exe, "sesam", input.string()},
          {floor_exe, "sesam-write", (dir / "run3_sesam.fem").string(), (dir / "floor_sesam.fem").string()}},
         sesam_mb},
    };
    bool all_ok = true;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        Path& p = paths[k];
        if (k == 1) {
            // The structure file of the first path is the input of the second.
            std::error_code ec;
            fs::copy_file(qor_out, struct_in, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                std::fprintf(stderr, "no structure file from the first path\n");
                all_ok = false;
                break;
            }
            p.input_mb = static_cast<double>(fs::file_size(struct_in)) / 1e6;
        }
        if (k == 2) {
            // The writer floor formats the numbers of the conversion's own
            // output: make it once before the timed runs.
            std::ofstream(dir / "answers.txt") << p.answers;
            run_child({exe, work_array}, dir, dir / "answers.txt", dir / "stdout.txt");
        }
        const Result r = measure(p, exes, work_array, dir, runs, pause);
        all_ok = all_ok && r.ok;
        const double fl = median(r.floor);
        // Three times the input and 50 MB, in MB of 10^6 bytes like the
        // peak beside it.
        const double limit = 3.0 * p.input_mb + 50.0;
        for (std::size_t j = 0; j < exes.size(); ++j) {
            const Series& s = r.programs[j];
            const double cv = median(s.convert);
            const double peak = s.peak.empty() ? 0.0 : *std::max_element(s.peak.begin(), s.peak.end());
            const char* build = base.empty() ? "" : (j == 0 ? "base" : "timed");
            std::printf("%-34s %-6s %7.2f s %9.2f s %6.2f %9.0f %6.2f s %9.0f MB %7.0f MB%s\n", p.title.c_str(),
                        build, fl, cv, fl > 0 ? cv / fl : 0.0, median(s.faults), median(s.sys), peak, limit,
                        peak > limit ? "  over" : "");
        }
        std::fflush(stdout);
    }
    const double out_mb = fs::exists(qor_out) ? static_cast<double>(fs::file_size(qor_out)) / 1e6 : 0.0;
    std::printf("\nstructure file %.1f MB; load average %s at the end\n", out_mb, load_average().c_str());
    stop_load(workers);
    if (!keep) fs::remove_all(dir);
    return all_ok ? 0 : 1;
}
