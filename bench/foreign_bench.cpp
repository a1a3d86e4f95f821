// Times the SACS and STAAD readers against the SESAM reader on one
// generated frame written in the three formats: a plane grid of joints
// (250 a row, 5 m apart) with beams along the rows and posts between the
// rows up to as many members as joints, the first row fixed, a load case of
// node loads on every eleventh joint and line loads on every seventh beam.
// The default size is the largest the SACS reader takes: 50,000 joints and
// 50,000 members (the STAAD reader takes as many).
//
//   korvane_foreign_bench [--load N] [--program PATH] [--base PATH] [JOINTS [RUNS [DIRECTORY]]]
//
// --load N starts N processes that convert the frame's SESAM file to a
// structure file over and over from a minute before the first timed run to
// the end (a load of about N above the machine's own).
// --program PATH times that build of the program instead of this one's;
// --base PATH (or KORVANE_BENCH_BEFORE) names another build (an older one),
// timed in turn with it under the same load.
// Each format is read by the real program with a control file that writes
// nothing, so the time is the reading (and the print file the reader
// writes). Two floors go with it: the start-up, the same run on a deck of
// the same format with two joints and one member (the start of the program
// and its work array); and the floor of the format, the fastest honest
// reading of the same deck, korvane_floor reading the file once and
// converting every number of it (floor.cpp: "sesam" for the SESAM file,
// "sacs" for the SACS deck, "tokens" for the free-format STAAD file), the
// time of its measured work. Start-up, format floor and reading run in
// turn, RUNS times each (default 5) after one warm-up run of each; the
// medians are printed with the reading over its format's floor, and a
// reader's bytes per second are the deck's bytes over (reading - start-up).
// The load average is printed at the start and at the end: the machine may
// be shared.
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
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

constexpr std::int64_t kRow = 250;

struct Frame {
    std::int64_t joints = 0;
    // The beams along the rows, then posts between full rows (up the first
    // column, then the second, ...) until there are as many members as
    // joints: the SACS reader takes as many elements as joints, 50,000.
    std::int64_t row_members() const {
        return (joints / kRow) * (kRow - 1) + std::max<std::int64_t>(joints % kRow - 1, 0);
    }
    std::int64_t posts() const {
        const std::int64_t full_rows = joints / kRow;
        const std::int64_t room = full_rows >= 2 ? (full_rows - 1) * kRow : 0;
        return std::clamp<std::int64_t>(joints - row_members(), 0, room);
    }
    std::int64_t members() const { return row_members() + posts(); }
    double x(std::int64_t j) const { return 5.0 * static_cast<double>((j - 1) % kRow); }
    double z(std::int64_t j) const { return 10.0 * static_cast<double>((j - 1) / kRow); }
    // Member m (1-based) joins joints a and b of one row, or of one column.
    void ends(std::int64_t m, std::int64_t& a, std::int64_t& b) const {
        if (m > row_members()) {
            const std::int64_t k = m - row_members() - 1, gaps = joints / kRow - 1;
            a = (k % gaps) * kRow + k / gaps + 1;
            b = a + kRow;
            return;
        }
        const std::int64_t row = (m - 1) / (kRow - 1);
        a = row * kRow + (m - 1) % (kRow - 1) + 1;
        b = a + 1;
    }
    bool fixed(std::int64_t j) const { return j <= kRow; }
    bool node_load(std::int64_t j) const { return j > kRow && j % 11 == 0; }
    bool line_load(std::int64_t m) const { return m % 7 == 0; }
};

// Text placed at 1-based columns of a card.
class Card {
public:
    Card& at(std::size_t column, std::string_view text) {
        if (s_.size() < column - 1) s_.resize(column - 1, ' ');
        s_.replace(column - 1, std::min(text.size(), s_.size() - (column - 1)), text);
        return *this;
    }
    std::string line() const { return s_ + "\n"; }

private:
    std::string s_;
};

std::string right(std::string_view s, std::size_t width) {
    return std::string(width > s.size() ? width - s.size() : 0, ' ').append(s);
}
std::string fixed1(double v, std::size_t width) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return right(b, width);
}

// A SACS joint name of four characters: numbers up to 9999, then names of
// a letter and three letters or digits.
std::string sacs_name(std::int64_t j) {
    if (j <= 9999) return right(std::to_string(j), 4);
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::int64_t k = j;
    std::string n(4, 'A');
    for (int p = 3; p >= 1; --p) {
        n[static_cast<std::size_t>(p)] = kDigits[k % 36];
        k /= 36;
    }
    n[0] = kDigits[k % 26];
    return n;
}

std::string sacs_deck(const Frame& f) {
    std::string d;
    d += Card().at(1, "OPTION").at(14, "MN").line();
    d += Card().at(1, "GRUP T01").at(18, fixed1(100.0, 6)).at(24, fixed1(2.5, 6)).line();
    for (std::int64_t j = 1; j <= f.joints; ++j) {
        Card c;
        c.at(1, "JOINT").at(7, sacs_name(j)).at(12, fixed1(f.x(j), 7)).at(19, fixed1(0.0, 7)).at(26, fixed1(f.z(j), 7));
        if (f.fixed(j)) c.at(55, "111111");
        d += c.line();
    }
    for (std::int64_t m = 1; m <= f.members(); ++m) {
        std::int64_t a = 0, b = 0;
        f.ends(m, a, b);
        d += Card().at(1, "MEMBER").at(8, sacs_name(a)).at(12, sacs_name(b)).at(17, "T01").line();
    }
    d += Card().at(1, "LOADCN").at(7, "   1").line();
    d += Card().at(1, "LOADLB").at(11, "Deck loads").line();
    for (std::int64_t j = 1; j <= f.joints; ++j)
        if (f.node_load(j))
            d += Card().at(1, "LOAD").at(8, sacs_name(j)).at(17, fixed1(1.5, 7)).at(31, fixed1(-5.0, 7))
                     .at(61, "GLOB JOIN").line();
    for (std::int64_t m = 1; m <= f.members(); ++m) {
        if (!f.line_load(m)) continue;
        std::int64_t a = 0, b = 0;
        f.ends(m, a, b);
        d += Card().at(1, "LOAD Z").at(8, sacs_name(a)).at(12, sacs_name(b)).at(17, fixed1(0.0, 7))
                 .at(24, fixed1(-2.0, 7)).at(61, "GLOB UNIF").line();
    }
    d += "END\n";
    return d;
}

std::string staad_deck(const Frame& f) {
    std::string d = "STAAD SPACE\nUNIT METER KN\nJOINT COORDINATES\n";
    for (std::int64_t j = 1; j <= f.joints; ++j)
        d += std::to_string(j) + " " + fixed1(f.x(j), 0) + " " + fixed1(f.z(j), 0) + " 0\n";
    d += "MEMBER INCIDENCES\n";
    for (std::int64_t m = 1; m <= f.members(); ++m) {
        std::int64_t a = 0, b = 0;
        f.ends(m, a, b);
        d += std::to_string(m) + " " + std::to_string(a) + " " + std::to_string(b) + "\n";
    }
    d += "MEMBER PROPERTY\n1 TO " + std::to_string(f.members()) + " PRIS YD 0.3 ZD 0.2\n";
    d += "DEFINE MATERIAL START\nISOTROPIC STEEL\nE 2.1E8\nPOISSON 0.3\nDENSITY 76.8195\nEND DEFINE MATERIAL\n";
    d += "CONSTANTS\nMATERIAL STEEL ALL\nSUPPORTS\n1 TO " + std::to_string(std::min(kRow, f.joints)) + " FIXED\n";
    d += "LOADING 1 DECK\nJOINT LOAD\n";
    for (std::int64_t j = 1; j <= f.joints; ++j)
        if (f.node_load(j)) d += std::to_string(j) + " FX 1.5 FY -5\n";
    d += "MEMBER LOAD\n";
    for (std::int64_t m = 1; m <= f.members(); ++m)
        if (f.line_load(m)) d += std::to_string(m) + " UNI GY -2\n";
    d += "PERFORM ANALYSIS\nFINISH\n";
    return d;
}

std::string sesam_file(const Frame& f) {
    std::string d;
    const auto D = [](std::int64_t v) { return static_cast<double>(v); };
    sesam_card(d, "IDENT", {1, 1, 3, 0});
    sesam_card(d, "MISOSEL", {1, 2.1e11, 0.3, 7850, 0.02, 1.2e-5, 1, 3.55e8});
    sesam_card(d, "GPIPE", {10, 0.95, 1.0, 0.025, 1, 1});
    sesam_card(d, "GUNIVEC", {1, 0, 1, 0});
    for (std::int64_t j = 1; j <= f.joints; ++j) sesam_card(d, "GNODE", {D(j), D(j), 6, 123456});
    for (std::int64_t j = 1; j <= f.joints; ++j) sesam_card(d, "GCOORD", {D(j), f.x(j), 0.0, f.z(j)});
    for (std::int64_t m = 1; m <= f.members(); ++m) {
        std::int64_t a = 0, b = 0;
        f.ends(m, a, b);
        sesam_card(d, "GELMNT1", {D(m), D(m), 15, 0, D(a), D(b)});
    }
    for (std::int64_t m = 1; m <= f.members(); ++m)
        sesam_card(d, "GELREF1", {D(m), 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, 1});
    for (std::int64_t j = 1; j <= f.joints; ++j)
        if (f.fixed(j)) sesam_card(d, "BNBCD", {D(j), 6, 1, 1, 1, 1, 1, 1});
    for (std::int64_t j = 1; j <= f.joints; ++j)
        if (f.node_load(j)) sesam_card(d, "BNLOAD", {1, 0, 0, 0, D(j), 6, 1500, 0, -5000, 0, 0, 0});
    for (std::int64_t m = 1; m <= f.members(); ++m)
        if (f.line_load(m)) sesam_card(d, "BELOAD1", {1, 0, 0, 0, D(m), 0, 0, 0, 0, 0, 0, -2000, 0, 0, -2000});
    sesam_card(d, "IEND", {0, 0, 0, 0});
    return d;
}

// The program in DIR with ANSWERS on its standard input; its wall time, or
// -1 when it failed.
double run_program(const std::string& exe, const fs::path& dir, const fs::path& answers) {
    const Child c = run_child({exe}, dir, answers, dir / "stdout.txt");
    return c.exit_code == 0 ? c.seconds : -1.0;
}

struct Format {
    std::string title;
    std::string (*deck)(const Frame&);
    std::string additional;  // the answer to the additional-file question (SESAM), with its line end
    std::string answers;     // after the result prefix
    std::string floor_mode;  // korvane_floor's mode for the format
};

struct Timing {
    double floor = 0, parse = 0, read = 0, bytes = 0;  // floor: the start-up; parse: the format's floor
    bool ok = true;
    double mb_per_s() const { return read > floor ? bytes / 1e6 / (read - floor) : 0.0; }
    double over_parse() const { return parse > 0 ? read / parse : 0.0; }
};

// One format read by each program of EXES in turn (floor, then reading,
// for each), RUNS times after a warm-up round: the programs see the same
// load, so that a before and an after compare on a busy machine.
std::vector<Timing> measure(const Format& f, const Frame& big, const std::vector<std::string>& exes,
                            const fs::path& dir, int runs) {
    std::vector<Timing> t(exes.size());
    const std::string text = f.deck(big);
    const std::string big_name = "big_" + f.title, tiny_name = "tiny_" + f.title;
    std::ofstream(dir / (big_name + ".fem"), std::ios::binary) << text;
    Frame tiny;
    tiny.joints = 2;
    std::ofstream(dir / (tiny_name + ".fem"), std::ios::binary) << f.deck(tiny);
    std::ofstream(dir / (big_name + ".txt")) << "ctl_none\n" << big_name << "\n" << f.additional << "run\n" << f.answers;
    std::ofstream(dir / (tiny_name + ".txt")) << "ctl_none\n" << tiny_name << "\n" << f.additional << "run\n"
                                               << f.answers;
    std::vector<std::vector<double>> floors(exes.size()), parses(exes.size()), reads(exes.size());
    const std::vector<std::vector<std::string>> parse_floor = {{KORVANE_FLOOR_EXE, f.floor_mode, big_name + ".fem"}};
    bool ok = true;
    for (int k = -1; k < runs && ok; ++k) {
        for (std::size_t e = 0; e < exes.size(); ++e) {
            const double fl = run_program(exes[e], dir, dir / (tiny_name + ".txt"));
            const double pa = floor_seconds(parse_floor, dir, ok);
            const double rd = run_program(exes[e], dir, dir / (big_name + ".txt"));
            if (fl < 0 || rd < 0) {
                std::fprintf(stderr, "%s: %s failed (see %s)\n", f.title.c_str(), exes[e].c_str(),
                             (dir / "stdout.txt").c_str());
                ok = false;
            }
            if (k < 0) continue;  // warm-up
            floors[e].push_back(fl);
            parses[e].push_back(pa);
            reads[e].push_back(rd);
        }
    }
    for (std::size_t e = 0; e < exes.size(); ++e) {
        t[e].bytes = static_cast<double>(text.size());
        t[e].floor = median(floors[e]);
        t[e].parse = median(parses[e]);
        t[e].read = median(reads[e]);
        t[e].ok = ok;
    }
    return t;
}

}  // namespace

int main(int argc_in, char** argv_in) {
    // The options first; the numbers and the directory after them.
    std::string program = KORVANE_EXE, base;
    int load = 0;
    if (const char* before = std::getenv("KORVANE_BENCH_BEFORE"); before != nullptr && *before != '\0') base = before;
    std::vector<char*> args{argv_in[0]};
    for (int k = 1; k < argc_in; ++k) {
        const std::string_view a(argv_in[k]);
        if ((a == "--program" || a == "--base") && k + 1 < argc_in) {
            (a == "--program" ? program : base) = argv_in[++k];
        } else if (a == "--load" && k + 1 < argc_in) {
            load = std::max(0, std::atoi(argv_in[++k]));
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "usage: %s [--load N] [--program PATH] [--base PATH] [JOINTS [RUNS [DIRECTORY]]]\n",
                         argv_in[0]);
            return 1;
        } else {
            args.push_back(argv_in[k]);
        }
    }
    const int argc = static_cast<int>(args.size());
    char** const argv = args.data();
    Frame frame;
    frame.joints = 50'000;
    if (argc > 1) {
        const std::string_view a(argv[1]);
        if (std::from_chars(a.data(), a.data() + a.size(), frame.joints).ec != std::errc{} || frame.joints < 2 ||
            frame.joints > 50'000) {
            std::fprintf(stderr, "JOINTS must be an integer from 2 to 50000\n");
            return 1;
        }
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool keep = argc > 3;
    const fs::path dir = fs::absolute(keep ? fs::path(argv[3])
                                           : fs::temp_directory_path() /
                                                 ("korvane_foreign_bench_" + std::to_string(getpid())));
    fs::create_directories(dir);
    std::ofstream(dir / "ctl_none.fem") << "' Reader benchmark: the model read, nothing written\n";
    // The base build (an older one) timed in turn with the program.
    std::vector<std::string> exes;
    if (!base.empty()) exes.push_back(base);
    exes.push_back(program);
    // The answers: SESAM: no additional file (before the result prefix). SACS: one material per group
    // no, wishbones, hinges and their default, loads yes, ids and the wide
    // print no. STAAD: loads yes, Y and Z swapped.
    const Format formats[] = {
        {"SESAM", sesam_file, "\n", "", "sesam"},
        {"SACS", sacs_deck, "", "n\ny\ny\n\ny\nn\nn\n", "sacs"},
        {"STAAD", staad_deck, "", "y\ny\n", "tokens"},
    };
    std::vector<pid_t> workers;
    if (load > 0) {
        std::ofstream(dir / "load_in.fem", std::ios::binary) << sesam_file(frame);
        workers = start_load(load, program, "250", dir, "' Reader benchmark: load\nQOR\n",
                             "ctl_qor\n" + (dir / "load_in").string() + "\n\nload\n");
        std::printf("%d load processes converting the frame's SESAM file; 60 s to let the load average rise\n", load);
        std::fflush(stdout);
        sleep(60);
    }
    std::printf("frame: %lld joints, %lld members\n", static_cast<long long>(frame.joints),
                static_cast<long long>(frame.members()));
    for (std::size_t e = 0; e < exes.size(); ++e)
        std::printf("program %s: %s\n", exes.size() > 1 ? (e == 0 ? "before" : "after") : "", exes[e].c_str());
    std::printf("machine: %ld processors, load average %s at the start\n", sysconf(_SC_NPROCESSORS_ONLN),
                load_average().c_str());
    std::printf("start-up (a two-joint deck), the format's floor and reading in turn%s, %d times each after one "
                "warm-up run; medians\n\n",
                exes.size() > 1 ? " for each program" : "", runs);
    std::printf("%-7s %-7s %10s %9s %9s %9s %10s %12s %8s\n", "format", "program", "bytes", "start-up", "floor",
                "reading", "less s-u", "reader MB/s", "/floor");
    std::vector<std::vector<Timing>> t;
    bool ok = true;
    for (const Format& f : formats) {
        t.push_back(measure(f, frame, exes, dir, runs));
        for (std::size_t e = 0; e < exes.size(); ++e) {
            const Timing& r = t.back()[e];
            ok = ok && r.ok;
            std::printf("%-7s %-7s %10.0f %7.3f s %7.3f s %7.3f s %8.3f s %12.1f %8.1f\n", f.title.c_str(),
                        exes.size() > 1 ? (e == 0 ? "before" : "after") : "", r.bytes, r.floor, r.parse, r.read,
                        r.read - r.floor, r.mb_per_s(), r.over_parse());
        }
        std::fflush(stdout);
    }
    for (std::size_t e = 0; ok && e < exes.size(); ++e)
        if (t[1][e].mb_per_s() > 0 && t[2][e].mb_per_s() > 0)
            std::printf("\n%sSESAM reader's bytes per second over SACS's %.2f, over STAAD's %.2f (goal: at most 3)",
                        exes.size() > 1 ? (e == 0 ? "before: " : "after: ") : "", t[0][e].mb_per_s() / t[1][e].mb_per_s(),
                        t[0][e].mb_per_s() / t[2][e].mb_per_s());
    std::printf("\n");
    std::printf("load average %s at the end\n", load_average().c_str());
    stop_load(workers);
    if (!keep) fs::remove_all(dir);
    return ok ? 0 : 1;
}
