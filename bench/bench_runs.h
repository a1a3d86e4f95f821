// What the benchmarks share: SESAM cards for the files they generate, a
// child process timed with its peak memory, medians and the load average.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One SESAM card: the name in columns 1-8, then four E16.8 fields a line;
// continuation lines begin with eight blanks.
inline void sesam_card(std::string& out, std::string_view name, std::initializer_list<double> values) {
    std::size_t k = 0;
    for (double v : values) {
        if (k % 4 == 0) {
            if (k > 0) out += '\n';
            std::string head(name.substr(0, k == 0 ? name.size() : 0));
            head.resize(8, ' ');
            out += head;
        }
        char buf[32];
        const int n = std::snprintf(buf, sizeof buf, "%16.8E", v);
        out.append(buf, static_cast<std::size_t>(n));
        ++k;
    }
    out += '\n';
}

// The generated jackets' lattice of N nodes: nx by ny nodes a level, as
// many levels as the count needs (the last one partly filled); node ids
// run along x, then y, then up, from 1.
struct Lattice {
    explicit Lattice(std::int64_t nodes)
        : n(nodes),
          nx(static_cast<std::int64_t>(std::max(2.0, std::floor(std::cbrt(static_cast<double>(nodes) / 4.0) * 2.0)))),
          ny(nx),
          per_level(nx * ny),
          levels((nodes + per_level - 1) / per_level) {}
    std::int64_t id(std::int64_t i, std::int64_t j, std::int64_t k) const { return k * per_level + j * nx + i + 1; }
    bool exists(std::int64_t i, std::int64_t j, std::int64_t k) const { return i < nx && j < ny && id(i, j, k) <= n; }

    std::int64_t n, nx, ny, per_level, levels;
};

struct Child {
    int exit_code = -1;
    double seconds = 0.0;  // wall time from start to end
    double cpu = 0.0;      // user and system time
    double peak_mb = 0.0;  // its resident-set high-water mark, in MB of 10^6 bytes (as file sizes here)
    double sys = 0.0;      // system time alone
    double faults = 0.0;   // page faults served without reading a file (minor faults)
    std::string out;       // the first line of its output (floors print their figures there)
};

// A child process: ARGS run in DIR with INPUT (or nothing) on its standard
// input and its standard output and error in OUTPUT.
inline Child run_child(const std::vector<std::string>& args, const fs::path& dir, const fs::path& input,
                       const fs::path& output) {
    Child c;
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return c;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int in = input.empty() ? open("/dev/null", O_RDONLY) : open(input.c_str(), O_RDONLY);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return c;
    c.seconds = seconds_since(t0);
    c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // ru_maxrss counts KiB; in MB of 10^6 bytes, the unit of the file
    // sizes the limits are made of.
    c.peak_mb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
    const auto secs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    c.cpu = secs(usage.ru_utime) + secs(usage.ru_stime);
    c.sys = secs(usage.ru_stime);
    c.faults = static_cast<double>(usage.ru_minflt);
    std::ifstream in(output);
    std::getline(in, c.out);
    return c;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

inline std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a.empty() ? std::string("unknown") : a + " " + b + " " + c;
}

// The floor of one turn: each floor command run in DIR as a process of its
// own, the times of the measured work they print (the first number of their
// first line) added. A command that fails or prints no time is reported and
// clears OK.
inline double floor_seconds(const std::vector<std::vector<std::string>>& floors, const fs::path& dir, bool& ok) {
    double total = 0.0;
    for (const auto& args : floors) {
        const Child f = run_child(args, dir, {}, dir / "floor.txt");
        double seconds = -1.0;
        std::sscanf(f.out.c_str(), "%lf", &seconds);
        if (f.exit_code != 0 || seconds < 0) {
            std::fprintf(stderr, "floor %s failed: %s\n", args[1].c_str(), f.out.c_str());
            ok = false;
        }
        total += seconds;
    }
    return total;
}

// N processes, each in a process group of its own, that run EXE with the
// answers ANSWERS and the control file CONTROL (ctl_qor.fem) over and over
// in a directory of their own under DIR until stopped (a load of about N on
// the machine); their process ids.
inline std::vector<pid_t> start_load(int n, const std::string& exe, const std::string& work_array,
                                     const fs::path& dir, const std::string& control, const std::string& answers) {
    std::vector<pid_t> workers;
    for (int k = 0; k < n; ++k) {
        const fs::path wdir = dir / ("load_" + std::to_string(k));
        fs::create_directories(wdir);
        std::ofstream(wdir / "ctl_qor.fem") << control;
        std::ofstream(wdir / "answers.txt") << answers;
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            setpgid(0, 0);
            for (;;) {
                if (run_child({exe, work_array}, wdir, wdir / "answers.txt", wdir / "stdout.txt").exit_code != 0)
                    _exit(1);
            }
        }
        setpgid(pid, pid);
        workers.push_back(pid);
    }
    return workers;
}

inline void stop_load(const std::vector<pid_t>& workers) {
    for (const pid_t pid : workers) kill(-pid, SIGKILL);
    for (const pid_t pid : workers) waitpid(pid, nullptr, 0);
}

}  // namespace korvane::bench
