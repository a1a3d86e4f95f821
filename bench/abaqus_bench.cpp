// Times the ABAQUS reader by the real program next to a Python reader of the
// same file: a generated dense jacket (beams along x, along y and up from
// every node, a deck of four-node shells on every sixth level, the bottom
// fixed, node loads, beam line loads and gravity) is written as a SESAM file,
// converted once by the program to ABAQUS input (its own ABAQUS writer),
// and that ABAQUS file is then
//
//   - converted to a structure file by the program, and
//   - read by python3-meshio and written as VTU (/usr/bin/python3 -c ...),
//
// in turn with the conversion's floor, RUNS times each (default 5) after
// one warm-up run of each. The floor is the fastest honest way to read the
// same ABAQUS file and write the same structure file, two processes of
// korvane_floor (see floor.cpp): "tokens" converting every number of the
// ABAQUS file, and "tokens-write" formatting every number of the structure
// file the conversion wrote again in its own field and writing the file
// (as meshio writes its file, without flushing it to the disk). The
// medians, the ratios and the load average of the machine at the start and
// at the end are printed; meshio's median over the floor's is the most any
// reader of the file could gain on meshio here. Without meshio the Python
// runs are left out (and said so).
//
//   korvane_abaqus_bench [--load N] [NODES [WORK-ARRAY-MILLIONS [DIRECTORY [RUNS]]]]
//
// --load N: N processes convert the same ABAQUS file to structure files over
// and over while the runs are timed (a load of about N on the machine), from
// a minute before the first timed run to the end.
//
// KORVANE_EXE in the environment names another build of the program to time;
// KORVANE_BENCH_BEFORE names a second build (an older one) that is timed in
// the same turns (meshio, then the two builds, the older first in every
// other turn), so that both builds meet the same load; its median and the
// ratio of the two are printed as well.
// NODES defaults to 59,319 (about 175,000 beams and shells, an ABAQUS file
// of about 10 MB). The files stay in DIRECTORY when it is given (default: a
// fresh directory under the system's temporary directory, removed at the
// end).
#include <sys/resource.h>
#include <sys/wait.h>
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
#include <vector>

#include "bench_runs.h"

namespace {

using namespace korvane::bench;

struct Model {
    std::string text;
    std::int64_t nodes = 0, beams = 0, shells = 0;
};

// The lattice: nx by ny nodes a level, as many levels as the count needs
// (the last one partly filled), 5 m between nodes and 10 m between levels;
// every node joined to its neighbours along x, along y and up, at most
// 199,999 elements (the ABAQUS reader takes 200,000).
Model dense_jacket(std::int64_t n) {
    Model m;
    m.nodes = n;
    const Lattice lat(n);
    auto d = [](std::int64_t v) { return static_cast<double>(v); };

    std::string& t = m.text;
    sesam_card(t, "IDENT", {1, 1, 3, 0});
    sesam_card(t, "MISOSEL", {1, 2.1e11, 0.3, 7850, 0.02, 1.2e-5, 1, 3.55e8});
    sesam_card(t, "GPIPE", {10, 0.96, 1.0, 0.02, 1, 1});
    sesam_card(t, "GELTH", {20, 0.015, 0});
    sesam_card(t, "GUNIVEC", {1, 0, 1, 0});
    sesam_card(t, "GUNIVEC", {2, 0, 0, 1});  // for the beams along y
    for (std::int64_t node = 1; node <= n; ++node) sesam_card(t, "GNODE", {d(node), d(node), 6, 123456});
    for (std::int64_t node = 1; node <= n; ++node) {
        const std::int64_t q = node - 1;
        const std::int64_t k = q / lat.per_level, j = (q % lat.per_level) / lat.nx, i = q % lat.nx;
        sesam_card(t, "GCOORD", {d(node), 5.0 * d(i) + 0.125, 5.0 * d(j) - 0.25, 10.0 * d(k) - 60.0});
    }
    std::int64_t el = 0;
    std::string refs;
    std::vector<std::int64_t> loaded_beams;
    constexpr std::int64_t kMaxElements = 199'999;
    const auto beam = [&](std::int64_t a, std::int64_t b, int axis) {
        ++el;
        ++m.beams;
        sesam_card(t, "GELMNT1", {d(el), d(el), 15, 0, d(a), d(b)});
        sesam_card(refs, "GELREF1", {d(el), 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, d(axis)});
        if (el % 7 == 0) loaded_beams.push_back(el);
    };
    const auto shell = [&](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t e) {
        ++el;
        ++m.shells;
        sesam_card(t, "GELMNT1", {d(el), d(el), 24, 0, d(a), d(b), d(c), d(e)});
        sesam_card(refs, "GELREF1", {d(el), 1, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0});
    };
    for (std::int64_t k = 0; k < lat.levels; ++k)
        for (std::int64_t j = 0; j < lat.ny; ++j)
            for (std::int64_t i = 0; i < lat.nx; ++i) {
                if (!lat.exists(i, j, k)) continue;
                if (lat.exists(i + 1, j, k) && el < kMaxElements) beam(lat.id(i, j, k), lat.id(i + 1, j, k), 1);
                if (lat.exists(i, j + 1, k) && el < kMaxElements) beam(lat.id(i, j, k), lat.id(i, j + 1, k), 2);
                if (lat.exists(i, j, k + 1) && el < kMaxElements) beam(lat.id(i, j, k), lat.id(i, j, k + 1), 1);
                if (k % 6 == 5 && j % 3 == 1 && lat.exists(i + 1, j + 1, k) && el < kMaxElements)
                    shell(lat.id(i, j, k), lat.id(i + 1, j, k), lat.id(i + 1, j + 1, k), lat.id(i, j + 1, k));
            }
    t += refs;
    for (std::int64_t node = 1; node <= std::min(n, lat.per_level); ++node) sesam_card(t, "BNBCD", {d(node), 6, 1, 1, 1, 1, 1, 1});
    sesam_card(t, "BGRAV", {1, 0, 0, 0, 0, 0, -9.81});
    for (std::int64_t node = lat.per_level + 1; node <= n; node += 11)
        sesam_card(t, "BNLOAD", {2, 0, 0, 0, d(node), 6, 1000.0 + d(node % 97), -250.5, 0, 0, 0, 12.5});
    for (std::int64_t e : loaded_beams) sesam_card(t, "BELOAD1", {3, 0, 0, 0, d(e), 0, 0, 0, 0, 0, 0, -50, 0, 0, -75});
    sesam_card(t, "IEND", {0, 0, 0, 0});
    return m;
}

constexpr const char* kPython = "/usr/bin/python3";

// The times of the turns: meshio's, the conversion's, the older build's and
// the floor's (wall and user + system), and the conversion's peaks.
struct Samples {
    std::vector<double> py, convert, peak, py_cpu, convert_cpu, old, old_cpu, bare;
};

// The table of medians and ratios.
void report(const Samples& t, bool have_meshio, bool with_before) {
    const double fl = median(t.py);
    const double cv = median(t.convert);
    const double bf = median(t.bare);
    std::printf("%-34s %9s %11s %6s %12s\n", "path", "meshio", "conversion", "ratio", "peak memory");
    std::printf("%-34s %7.2f s %9.3f s %6.1f %9.0f MB\n", "ABAQUS -> structure file", fl, cv,
                cv > 0 && have_meshio ? fl / cv : 0.0, t.peak.empty() ? 0.0 : *std::max_element(t.peak.begin(), t.peak.end()));
    std::printf("%-34s %7.2f s %9.3f s %6.1f   (conversion over floor %.1f)\n", "  its floor (read + write)", fl, bf,
                bf > 0 && have_meshio ? fl / bf : 0.0, bf > 0 ? cv / bf : 0.0);
    const double fc = median(t.py_cpu);
    const double cc = median(t.convert_cpu);
    std::printf("%-34s %7.2f s %9.3f s %6.1f\n", "  the same, user + system time", fc, cc,
                cc > 0 && have_meshio ? fc / cc : 0.0);
    if (with_before) {
        const double ob = median(t.old);
        const double oc = median(t.old_cpu);
        std::printf("%-34s %7.2f s %9.3f s %6.1f\n", "ABAQUS -> structure file, before", fl, ob,
                    ob > 0 && have_meshio ? fl / ob : 0.0);
        std::printf("%-34s %7.2f s %9.3f s %6.1f\n", "  the same, user + system time", fc, oc,
                    oc > 0 && have_meshio ? fc / oc : 0.0);
        std::printf("before over after: %.2f (wall), %.2f (user + system)\n", cv > 0 ? ob / cv : 0.0,
                    cc > 0 ? oc / cc : 0.0);
    }
    std::printf("(ratio: meshio's median over the conversion's, or over the floor's)\n");
}

// The SESAM file of the jacket of NODES nodes in DIR, and the ABAQUS file
// abq.fem that the program EXE writes of it; false, said so, when the
// program does not write it.
bool write_abaqus_file(std::int64_t nodes, const std::string& exe, const std::string& work_array,
                       const fs::path& dir) {
    {
        Model model = dense_jacket(nodes);
        std::printf("model: %lld nodes, %lld elements (%lld beams, %lld shells)\n",
                    static_cast<long long>(model.nodes), static_cast<long long>(model.beams + model.shells),
                    static_cast<long long>(model.beams), static_cast<long long>(model.shells));
        std::ofstream(dir / "jacket.fem", std::ios::binary) << model.text;
    }
    std::ofstream(dir / "ctl_abq.fem") << "' ABAQUS benchmark: the ABAQUS file\nABAQUS\n";
    std::ofstream(dir / "ctl_qor.fem") << "' ABAQUS benchmark: structure file out\nQOR\n";
    std::ofstream(dir / "answers_abq.txt") << "ctl_abq\njacket\n\nwrite\n";
    const Child w = run_child({exe, work_array}, dir, dir / "answers_abq.txt", dir / "write.txt");
    std::error_code ec;
    fs::rename(dir / "ABAQUS.inp", dir / "abq.fem", ec);
    if (w.exit_code != 0 || ec) {
        std::fprintf(stderr, "the ABAQUS file was not written (exit code %d, see %s)\n", w.exit_code,
                     (dir / "write.txt").c_str());
        return false;
    }
    const double abq_mb = static_cast<double>(fs::file_size(dir / "abq.fem")) / 1e6;
    std::printf("ABAQUS file %.1f MB (written by the program's ABAQUS writer); work array %s million words\n",
                abq_mb, work_array.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int load = 0;
    std::vector<char*> args;
    for (int k = 0; k < argc; ++k) {
        if (std::string_view(argv[k]) == "--load" && k + 1 < argc)
            load = std::max(0, std::atoi(argv[++k]));
        else
            args.push_back(argv[k]);
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    std::int64_t nodes = 59'319;
    if (argc > 1) {
        const std::string_view arg(argv[1]);
        if (std::from_chars(arg.data(), arg.data() + arg.size(), nodes).ec != std::errc{} || nodes < 8) {
            std::fprintf(stderr, "usage: %s [--load N] [NODES [WORK-ARRAY-MILLIONS [DIRECTORY [RUNS]]]] (NODES >= 8)\n",
                         argv[0]);
            return 1;
        }
    }
    const std::string work_array = argc > 2 ? argv[2] : "250";
    const bool keep = argc > 3;
    int runs = 5;
    if (argc > 4) runs = std::max(1, std::atoi(argv[4]));
    const fs::path dir = fs::absolute(keep ? fs::path(argv[3])
                                           : fs::temp_directory_path() /
                                                 ("korvane_abaqus_bench_" + std::to_string(getpid())));
    fs::create_directories(dir);
    // KORVANE_EXE in the environment: another build of the program (a
    // version before a change, for a comparison on the same files).
    const char* other = std::getenv("KORVANE_EXE");
    const std::string exe = other != nullptr && *other != '\0' ? other : KORVANE_EXE;
    const std::string floor_exe = KORVANE_FLOOR_EXE;
    const char* before_env = std::getenv("KORVANE_BENCH_BEFORE");
    const std::string before = before_env != nullptr ? before_env : "";

    if (!write_abaqus_file(nodes, exe, work_array, dir)) return 1;

    // Answers: control file, model, result prefix; pipe ids, middle nodes
    // skipped, loads read.
    std::ofstream(dir / "answers.txt") << "ctl_qor\nabq\nrun\ny\ny\ny\n";
    const std::vector<std::string> meshio = {
        kPython, "-c",
        "import meshio; m = meshio.read('abq.fem', file_format='abaqus'); meshio.write('abq.vtu', m)"};
    const bool have_meshio = run_child({kPython, "-c", "import meshio"}, dir, {}, dir / "meshio.txt").exit_code == 0;
    if (!have_meshio) std::printf("python3-meshio is not installed: the meshio runs are left out\n");

    const std::vector<pid_t> workers = start_load(load, exe, work_array, dir, "' ABAQUS benchmark: load\nQOR\n",
                                                  "ctl_qor\n" + (dir / "abq").string() + "\nload\ny\ny\ny\n");
    if (load > 0) {
        std::printf("%d load processes converting the same file; 60 s to let the load average rise\n", load);
        std::fflush(stdout);
        sleep(60);
    }
    std::printf("machine: %ld processors, load average %s at the start\n", sysconf(_SC_NPROCESSORS_ONLN),
                load_average().c_str());
    std::printf("meshio and conversion in turn, %d times each after one warm-up run of each; medians\n\n", runs);
    Samples t;
    bool ok = true;
    auto convert_once = [&](const std::string& program = {}) {
        const Child c = run_child({program.empty() ? exe : program, work_array}, dir, dir / "answers.txt",
                                  dir / "stdout.txt");
        if (c.exit_code != 0) {
            std::fprintf(stderr, "conversion: exit code %d (see %s)\n", c.exit_code, (dir / "stdout.txt").c_str());
            ok = false;
        }
        return c;
    };
    auto meshio_once = [&]() {
        const Child c = run_child(meshio, dir, {}, dir / "meshio.txt");
        if (c.exit_code != 0) {
            std::fprintf(stderr, "meshio: exit code %d (see %s)\n", c.exit_code, (dir / "meshio.txt").c_str());
            ok = false;
        }
        return c;
    };
    // The floor: reading the ABAQUS file, writing the structure file.
    const std::vector<std::vector<std::string>> floors = {
        {floor_exe, "tokens", "abq.fem"}, {floor_exe, "tokens-write", "run_qor.fem", "floor_qor.fem"}};
    auto floor_once = [&]() { return floor_seconds(floors, dir, ok); };
    convert_once();
    if (!before.empty()) convert_once(before);
    if (have_meshio) meshio_once();
    floor_once();
    for (int k = 0; k < runs && ok; ++k) {
        t.bare.push_back(floor_once());
        if (have_meshio) {
            const Child m = meshio_once();
            t.py.push_back(m.seconds);
            t.py_cpu.push_back(m.cpu);
        }
        // The run right after meshio's is the slower one (its memory and
        // caches just churned by Python): the two builds take that place
        // in turn.
        auto run_before = [&]() {
            const Child b = convert_once(before);
            t.old.push_back(b.seconds);
            t.old_cpu.push_back(b.cpu);
        };
        if (!before.empty() && k % 2 == 0) run_before();
        const Child c = convert_once();
        t.convert.push_back(c.seconds);
        t.convert_cpu.push_back(c.cpu);
        t.peak.push_back(c.peak_mb);
        if (!before.empty() && k % 2 == 1) run_before();
    }
    report(t, have_meshio, !before.empty());
    std::printf("\nload average %s at the end\n", load_average().c_str());
    stop_load(workers);
    if (!keep) fs::remove_all(dir);
    return ok ? 0 : 1;
}
