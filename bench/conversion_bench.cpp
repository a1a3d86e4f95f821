// Times the conversion of a SESAM interface file into a Pelix structure file
// by the real program, next to the floor: reading the same bytes and parsing
// their numbers with std::from_chars. The model is a jacket-like lattice of
// the given node count: levels of nodes joined by horizontal and vertical
// pipe members, every sixth level a deck of four-node shells, the bottom
// level fixed, node loads, beam line loads and gravity; fewer elements than
// nodes, so that 999,999 nodes stay within the reader's 999,999 elements.
//
//   korvane_conversion_bench NODES [WORK-ARRAY-MILLIONS [DIRECTORY]]
//
// The program is run as a child process with its answers piped in; its peak
// memory is the resident-set high-water mark of the child (getrusage,
// RUSAGE_CHILDREN, so run one size per invocation). The generated files stay
// in DIRECTORY (default: a fresh directory under the system's temporary
// directory, removed at the end).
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

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One SESAM card: the name in columns 1-8, then four E16.8 fields a line;
// continuation lines begin with eight blanks.
class CardWriter {
public:
    explicit CardWriter(std::string& out) : out_(out) {}

    void card(std::string_view name, std::initializer_list<double> values) {
        std::size_t k = 0;
        for (double v : values) {
            if (k % 4 == 0) {
                if (k > 0) out_ += '\n';
                std::string head(name.substr(0, k == 0 ? name.size() : 0));
                head.resize(8, ' ');
                out_ += head;
            }
            field(v);
            ++k;
        }
        out_ += '\n';
    }

    void text(std::string_view line) {
        out_ += line;
        out_ += '\n';
    }

private:
    void field(double v) {
        char buf[32];
        const int n = std::snprintf(buf, sizeof buf, "%16.8E", v);
        out_.append(buf, static_cast<std::size_t>(n));
    }
    std::string& out_;
};

struct Model {
    std::string text;
    std::int64_t nodes = 0, beams = 0, shells = 0, node_loads = 0, beam_loads = 0;
};

// The lattice: nx by ny nodes a level, as many levels as the count needs
// (the last one partly filled), 5 m between nodes and 10 m between levels.
Model jacket(std::int64_t n) {
    Model m;
    m.nodes = n;
    const auto nx = static_cast<std::int64_t>(std::max(2.0, std::floor(std::cbrt(static_cast<double>(n) / 4.0) * 2.0)));
    const std::int64_t ny = nx;
    const std::int64_t per_level = nx * ny;
    const auto id = [&](std::int64_t i, std::int64_t j, std::int64_t k) { return k * per_level + j * nx + i + 1; };
    const auto exists = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
        return i < nx && j < ny && id(i, j, k) <= n;
    };
    const std::int64_t levels = (n + per_level - 1) / per_level;

    m.text.reserve(static_cast<std::size_t>(n) * 700);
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
        const std::int64_t k = q / per_level, j = (q % per_level) / nx, i = q % nx;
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
    // At most 999,999 elements (the SESAM reader's limit) for as many nodes:
    // rows of beams along x (every third row left to the shells), columns
    // every fourth node, a deck of shells on every sixth level.
    std::vector<std::int64_t> loaded_beams;
    for (std::int64_t k = 0; k < levels; ++k) {
        for (std::int64_t j = 0; j < ny; ++j) {
            for (std::int64_t i = 0; i < nx; ++i) {
                if (!exists(i, j, k)) continue;
                if (j % 3 != 2 && exists(i + 1, j, k)) {
                    beam(id(i, j, k), id(i + 1, j, k));
                    if (el % 7 == 0) loaded_beams.push_back(el);
                }
                if (i % 4 == 0 && exists(i, j, k + 1)) beam(id(i, j, k), id(i, j, k + 1));
                if (k % 6 == 5 && j % 3 == 1 && exists(i + 1, j + 1, k))
                    shell(id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k));
            }
        }
    }
    m.text += refs;

    for (std::int64_t node = 1; node <= std::min(n, per_level); ++node)
        w.card("BNBCD", {static_cast<double>(node), 6, 1, 1, 1, 1, 1, 1});

    w.card("BGRAV", {1, 0, 0, 0, 0, 0, -9.81});
    for (std::int64_t node = per_level + 1; node <= n; node += 11) {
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

// The floor: the bytes read back and every number parsed.
double floor_read(const fs::path& file, std::int64_t& numbers) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(file)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    double sum = 0.0;
    numbers = 0;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r')) ++p;
        const char* tok = p;
        while (p < end && *p != ' ' && *p != '\n' && *p != '\r') ++p;
        if (tok == p) continue;
        const char c = *tok == '-' || *tok == '+' ? (tok + 1 < p ? tok[1] : 'x') : *tok;
        if ((c < '0' || c > '9') && c != '.') continue;
        double v = 0.0;
        const auto res = std::from_chars(tok + (*tok == '+' ? 1 : 0), p, v);
        if (res.ec == std::errc{}) {
            sum += v;
            ++numbers;
        }
    }
    return sum;
}

// Runs the program in DIR with ANSWERS on its standard input; the exit code.
int run_program(const std::string& exe, const std::string& work_array, const fs::path& dir,
                const std::string& answers) {
    const fs::path answers_file = dir / "answers.txt";
    std::ofstream(answers_file) << answers;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int in = open(answers_file.c_str(), O_RDONLY);
        const int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execl(exe.c_str(), exe.c_str(), work_array.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NODES [WORK-ARRAY-MILLIONS [DIRECTORY]]\n", argv[0]);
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
    const fs::path dir = keep ? fs::path(argv[3])
                              : fs::temp_directory_path() / ("korvane_conversion_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string exe = KORVANE_EXE;

    auto t0 = Clock::now();
    const Model model = jacket(nodes);
    const fs::path input = dir / "jacket.fem";
    {
        std::ofstream out(input, std::ios::binary);
        out.write(model.text.data(), static_cast<std::streamsize>(model.text.size()));
    }
    const double generate = seconds_since(t0);
    std::ofstream(dir / "ctl.fem") << "' Conversion benchmark: structure file out\nQOR\n";

    std::printf("nodes %lld, beams %lld, shells %lld, node loads %lld, beam loads %lld\n",
                static_cast<long long>(model.nodes), static_cast<long long>(model.beams),
                static_cast<long long>(model.shells), static_cast<long long>(model.node_loads),
                static_cast<long long>(model.beam_loads));
    std::printf("SESAM file %.1f MB, generated in %.2f s\n", static_cast<double>(model.text.size()) / 1e6, generate);

    t0 = Clock::now();
    std::int64_t numbers = 0;
    const double sum = floor_read(input, numbers);
    const double floor = seconds_since(t0);
    std::printf("floor (read + from_chars): %.2f s, %lld numbers (sum %.6g)\n", floor,
                static_cast<long long>(numbers), sum);

    t0 = Clock::now();
    const int rc = run_program(exe, work_array, dir, "ctl\njacket\n\nrun\n");
    const double convert = seconds_since(t0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const fs::path output = dir / "run_qor.fem";
    const double out_mb = fs::exists(output) ? static_cast<double>(fs::file_size(output)) / 1e6 : 0.0;
    std::printf("conversion (korvane %s): %.2f s, exit code %d, peak memory %.0f MB, structure file %.1f MB\n",
                work_array.c_str(), convert, rc, static_cast<double>(usage.ru_maxrss) / 1024.0, out_mb);
    std::printf("conversion / floor: %.1f\n", floor > 0 ? convert / floor : 0.0);
    if (!keep) fs::remove_all(dir);
    return rc == 0 ? 0 : 1;
}
