// The entries of the fuzz targets and of the test that replays their
// inputs (fuzz_entries.h).
#include "fuzz/fuzz_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/raf.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "driver/control_keywords.h"
#include "driver/file_dialogue.h"
#include "driver/format_tests.h"
#include "driver/sescon.h"
#include "records/free_format.h"
#include "records/identifier_table.h"
#include "records/record_lines.h"
#include "records/record_store.h"
#include "soil/sacs_soil.h"
#include "soil/soil_database.h"
#include "tests/support/model_summaries.h"
#include "tests/support/print_losses.h"
#include "tests/support/structure_records.h"

namespace korvane::fuzz {

// ---- The scratch directory ----

ScratchDir& ScratchDir::get() {
    static ScratchDir d;
    return d;
}

std::string ScratchDir::file(std::string_view name) const {
    std::string p;
    p.reserve(path_.size() + 1 + name.size());
    p.append(path_).append(1, '/').append(name);
    return p;
}

void ScratchDir::clear() const {
    if (dir_ == nullptr) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(e.path(), ec);
        return;
    }
    for (int round = 0; round < 8; ++round) {
        ::rewinddir(dir_);
        bool removed = false;
        while (const dirent* e = ::readdir(dir_)) {
            const std::string_view name(e->d_name);
            if (name == "." || name == "..") continue;
            if (::unlinkat(::dirfd(dir_), e->d_name, 0) != 0) {
                std::error_code ec;
                std::filesystem::remove_all(std::filesystem::path(path_) / name, ec);  // a folder a run made
            }
            removed = true;
        }
        if (!removed) return;
    }
}

std::string ScratchDir::write(std::string_view name, std::string_view bytes) const {
    std::string p = file(name);
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return p;
    for (std::size_t done = 0; done < bytes.size();) {
        const ::ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return p;
}

ScratchDir::~ScratchDir() {
    if (dir_ != nullptr) ::closedir(dir_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScratchDir::ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvane_fuzz_XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
    dir_ = ::opendir(tmpl.c_str());
}

namespace {

// The bytes of the file at PATH; empty when there is none.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the last run of an entry wrote on the terminal and on the report
// unit (the print file of the entries that run a reader without the
// driver), and the print file of a refused run of the driver: taken before
// the next reset drops them, for the oracle of the refusals.
struct RunTexts {
    std::string terminal, report, print;
};

RunTexts& last_run() {
    static RunTexts texts;
    return texts;
}

// Takes what the run wrote on the terminal and the report unit into
// last_run() (the print file is read by the caller, when it needs it), and
// shows it with KORVANE_FUZZ_VERBOSE.
void show_run(std::string_view what, int code) {
    RunTexts& t = last_run();
    t.terminal = unit_take(kTerminalOut);
    t.report = unit_take(kReportUnit);
    t.print.clear();
    if (std::getenv("KORVANE_FUZZ_VERBOSE") == nullptr) return;
    std::fprintf(stderr, "==== %.*s: exit code %d\n", static_cast<int>(what.size()), what.data(), code);
    std::fprintf(stderr, "---- unit %d\n%s", kTerminalOut, t.terminal.c_str());
    std::fprintf(stderr, "---- unit %d\n%s", kReportUnit, t.report.c_str());
}

void show_file(const std::string& path) {
    if (std::getenv("KORVANE_FUZZ_VERBOSE") == nullptr) return;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "---- %s\n%s", path.c_str(), text.c_str());
}

// The process-wide state back to its start: the units and the terminal, the
// free-format reader and the array catalogue (for the entries that run the
// readers without the driver), the RAF file and the open-file state. What a
// run of the driver decodes and counts (the driver state, the inherited
// keywords, the sizing's running values) is owned by that run and needs no
// reset.
void reset_process_state() {
    unit_reset_all();
    fii() = FreeFormatState{};
    int ierr = 0;
    RAF_RESET(ierr);
    file_open_reset();
    ArCatReset();
    // The scratch files of a run are thrown away: flushing them to the disk
    // would only slow the runs down.
    set_disk_sync_for_tests([](const std::string&) { return 0; });
}

// The terminal for one entry: answers read from memory, output kept in a
// memory unit (dropped by the next reset).
class Terminal {
public:
    explicit Terminal(std::string_view answers) : answers_(answers) {
        in_ = ::fmemopen(answers_.data(), answers_.size(), "r");
        if (in_ == nullptr) std::abort();
        unit_set_terminal_input(in_);
        unit_capture(kTerminalOut);
        unit_capture(kReportUnit);
    }
    ~Terminal() {
        unit_set_terminal_input(nullptr);
        std::fclose(in_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

private:
    std::string answers_;
    std::FILE* in_ = nullptr;
};

// The scratch directory as the working directory for the time of a scope:
// some writers write files of fixed names where the program runs.
class InScratchDir {
public:
    InScratchDir() {
        std::error_code ec;
        old_ = std::filesystem::current_path(ec);
        std::filesystem::current_path(ScratchDir::get().file(""), ec);
    }
    ~InScratchDir() {
        std::error_code ec;
        if (!old_.empty()) std::filesystem::current_path(old_, ec);
    }
    InScratchDir(const InScratchDir&) = delete;
    InScratchDir& operator=(const InScratchDir&) = delete;

private:
    std::filesystem::path old_;
};

}  // namespace

// Code of the harness itself, not of the program: left out of the fuzzer's
// coverage and of AddressSanitizer's checks (clang), so that its loops over
// millions of words cost what they cost in a plain build.
#if defined(__clang__)
#define KORVANE_FUZZ_HARNESS_CODE __attribute__((no_sanitize("coverage", "address")))
#else
#define KORVANE_FUZZ_HARNESS_CODE
#endif

KORVANE_FUZZ_HARNESS_CODE void clear_for_next_run(WorkArray& work) {
    const IntArray words = work.written();
    const std::int64_t n = ssize_of(words);
    constexpr std::int64_t kPageWords = 4096 / sizeof(Word);
    Word* p = words.data();
    const fresh::UntouchedPages untouched(p, n);
    std::int64_t in = 0;
    std::int64_t left = n;
    // Words up to the next page boundary first, then a page at a time.
    std::int64_t len =
        kPageWords - static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p) % 4096 / sizeof(Word));
    while (left > 0) {
        len = std::min(len, left);
        if (!untouched.untouched(p, len)) {
            ++in;
            Word any = 0;
            for (std::int64_t k = 0; k < len; ++k) any |= p[k];
            if (any != 0) std::memset(p, 0, static_cast<std::size_t>(len) * sizeof(Word));
        }
        p += len;
        left -= len;
        len = kPageWords;
    }
    if (in > kKeptPages) work.give_back_written();
    work.restart_written();
}

namespace {

// A whole run of the program in the scratch directory: the control file of
// CONTROL, MODEL as the structure file, and the answers the dialogue reads,
// built by ANSWERS from the scratch paths of the control file, the model
// and the result prefix; on a work array of WORDS words, made for the run,
// or ON when given (cleared first, so that the run starts on zeros as on a
// fresh array, and its pages kept through the run: the memory system's
// releases would give them back to the system, and the run would fault
// them in again). Returns the program's exit code.
template <typename Answers>
int run_dialogue(std::string_view model, std::string_view control, Answers answers,
                 std::int64_t words, WorkArray* on) {
    if (on != nullptr) {
        on->keep_pages(true);
        clear_for_next_run(*on);
    }
    reset_process_state();
    const ScratchDir& dir = ScratchDir::get();
    dir.clear();
    dir.write("control.fem", control);
    dir.write("model.fem", model);
    int code = 1;
    {
        const InScratchDir here;
        Terminal terminal(answers(dir.file("control"), dir.file("model"), dir.file("run")));
        try {
            // Made as the program makes it: words never written stay fresh
            // pages that clearing skips, so a large array costs what is used.
            std::optional<WorkArray> made;
            if (on == nullptr) made.emplace(words, BookedWritesOnly{});
            WorkArray& work = on != nullptr ? *on : *made;
            WorkArray parent(10);
            std::int64_t nwiw = words;
            const IntArray iw = work.words();
            code = sescon(iw, RealView(iw), nwiw, parent.words(), 0, dir.file("summary.txt")) == 0 ? 0 : 1;
        } catch (const RunStop& stop) {
            code = stop.exit_code;
        }
        show_run("model file", code);
    }
    unit_close(kPrintFile);
    show_file(dir.file("run.out"));
    if (code != 0) last_run().print = file_bytes(dir.file("run.out"));
    reset_process_state();
    return code;
}

}  // namespace

int run_model_file(std::string_view bytes, std::string_view control, std::int64_t words, WorkArray* on) {
    return run_dialogue(
        bytes, control,
        [](const std::string& ctl, const std::string& model, const std::string& run) {
            return ctl + "\n" + model + "\n\n" + run + "\n";
        },
        words, on);
}

namespace {

// What an oracle found lost, on standard error; kLostOnTheWay.
int lost(const std::string& what) {
    std::fprintf(stderr, "LOST ON THE WAY: %s\n", what.c_str());
    return kLostOnTheWay;
}

// The number of lines of BYTES, split as the program's units split them (a
// last line without a line end counts).
std::int64_t line_count(std::string_view bytes) {
    std::int64_t n = 0;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const std::optional<LineEnd> e = find_line_end(p, end);
        if (!e) {
            // The last bytes, of no line feed: at the end of the file each
            // carriage return of them ends a line of its own, and text
            // behind the last one is a line too.
            const std::string_view rest(p, static_cast<std::size_t>(end - p));
            n += std::count(rest.begin(), rest.end(), '\r');
            if (rest.back() != '\r') ++n;
            break;
        }
        ++n;
        p = e->next;
    }
    return n;
}

// The number written in TEXT at AT (blanks before it skipped), and where it
// ends; nothing when no digit stands there.
std::optional<std::int64_t> number_at(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::int64_t v = 0;
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < 18) v = v * 10 + (text[at++] - '0');
    if (at == from) return std::nullopt;
    return v;
}

}  // namespace

// Whether TEXT names a line 1..NLINES of the file NAME (read on UNIT), in
// one of the forms the program's messages give it: "line N" and the file
// (its name, or a path that ends in it) on one line of the text,
//   "   Record : PRESSURE 1 99 5 (line 12 of model.fem)"
//   "   Unknown identifier FOO, model.fem line 12"
//   "  *** SACS input /tmp/x/model.fem refused, line 28: PLATE ..."
// or the free-format reader's line on the file's unit,
//   " *** ERROR DURING READING OF LINE     12  ON UNIT   8"
bool names_line(std::string_view text, std::string_view name, int unit, std::int64_t nlines) {
    const auto fits = [nlines](std::optional<std::int64_t> n) { return n && *n >= 1 && *n <= nlines; };
    // Whether LINE holds the file as a word of its own (between blanks,
    // brackets or punctuation), or as the end of a path.
    const auto holds_file = [name](std::string_view line) {
        constexpr std::string_view kEnds = " \t():;,'\"";
        for (std::size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
            const std::size_t end = at + name.size();
            const bool ends = end == line.size() || kEnds.find(line[end]) != std::string_view::npos;
            const bool starts = at == 0 || line[at - 1] == '/' || kEnds.find(line[at - 1]) != std::string_view::npos;
            if (starts && ends) return true;
        }
        return false;
    };
    for (std::size_t k = text.find("line "); k != std::string_view::npos; k = text.find("line ", k + 1)) {
        std::size_t at = k + 5;
        if (!fits(number_at(text, at))) continue;
        const std::size_t from = text.rfind('\n', k);
        const std::size_t to = text.find('\n', k);
        const std::size_t first = from == std::string_view::npos ? 0 : from + 1;
        if (holds_file(text.substr(first, to == std::string_view::npos ? std::string_view::npos : to - first)))
            return true;
    }
    constexpr std::string_view kReading = "ERROR DURING READING OF LINE";
    constexpr std::string_view kOnUnit = "ON UNIT";
    for (std::size_t k = text.find(kReading); k != std::string_view::npos; k = text.find(kReading, k + 1)) {
        std::size_t at = k + kReading.size();
        const std::optional<std::int64_t> n = number_at(text, at);
        while (at < text.size() && text[at] == ' ') ++at;
        if (!fits(n) || !text.substr(at).starts_with(kOnUnit)) continue;
        at += kOnUnit.size();
        if (number_at(text, at) == unit) return true;
    }
    return false;
}

namespace {

// The refusals that concern a whole file and no line of it, as the program
// words them: the only refusals of an input with lines that may name none.
// Each is a fact of the whole file, of the run's room or of the dialogue,
// never of one record.
constexpr std::string_view kWholeFileRefusals[] = {
    // No format test found what it looks for in any line.
    "is not recognised: no format test found what it looks for",
    "it is empty or not a model in a format this program reads",
    // The dialogue asked a question the entry's answers do not fit (a
    // format that asks other questions than the entry answers): a fault of
    // the answers, before any line of the file is read as a model.
    "The answers are not typed at a terminal: the question is not asked again",
    // A file of comments and blank lines alone, or of no model record.
    "holds no record",
    "The structure file holds no node, element, material or geometry record",
    "NO  MATERIALS SPECIFIED",
    "NO  GEOMETRIES SPECIFIED",
    // A writer refuses what its format cannot hold in the model as read
    // and changed (an element, a record kind, a value too wide): it names
    // the element or record with its id, and the control file's output
    // keyword with its line. The model file's lines went with the record
    // store, which is freed before any writer runs.
    "The output that failed is chosen by:",
    // A sub-structure of a merge whose files do not exist: the files are
    // named.
    "No control file and no structure file of the sub-structure:",
    // The room of the run: the record store or the work array full.
    "Scratch capacity exceeded during read of input",
    "storage space in work array by",
    // The booking of the model's arrays past the work array's end (counts
    // a run of the fuzz entries' small work array cannot hold).
    "Insufficient space for array",
};

bool refuses_whole_file(std::string_view text) {
    for (const std::string_view r : kWholeFileRefusals)
        if (text.find(r) != std::string_view::npos) return true;
    return false;
}

}  // namespace

int lines_checked(int code, std::string_view input, std::string_view name, int unit) {
    if (code == 0) return code;
    const std::int64_t nlines = line_count(input);
    if (nlines == 0) return code;  // an empty file has no line to name
    const RunTexts& t = last_run();
    // The print file of a run of the driver, or the report unit of an entry
    // that runs a reader alone. A run that failed before its print file was
    // opened (in the dialogue) has only the terminal to name the line on.
    const std::string& print = t.print.empty() ? t.report : t.print;
    const bool no_print = print.empty();
    if (refuses_whole_file(t.terminal) || refuses_whole_file(print)) return code;
    const bool on_terminal = names_line(t.terminal, name, unit, nlines);
    const bool on_print = no_print || names_line(print, name, unit, nlines);
    if (on_terminal && on_print) return code;
    return lost("the run refused " + std::string(name) + " (" + std::to_string(nlines) +
                " lines) naming none of its lines on " +
                (on_terminal ? "the print file" : on_print ? "the terminal" : "the terminal or the print file"));
}

namespace {

// The oracle of the soil entries, which write files of soil records (no
// whole model, nothing to read back): when CODE is 0, no file *.fem of the
// scratch directory holds a field of asterisks. Gives CODE, or
// kLostOnTheWay.
int asterisks_checked(int code) {
    if (code != 0) return code;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ScratchDir::get().file(""), ec)) {
        if (e.path().extension() != ".fem") continue;
        if (const std::int64_t line = testing::asterisk_line(file_bytes(e.path().string()), 0); line != 0)
            return lost("line " + std::to_string(line) + " of " + e.path().filename().string() +
                        " holds a field of asterisks");
    }
    return code;
}

}  // namespace

int sections_checked(int code) {
    if (code != 0) return code;
    const std::map<std::string, testing::Summary> summaries =
        testing::parse_summaries(file_bytes(ScratchDir::get().file("summary.txt")));
    for (const auto& [stage, summary] : summaries) {
        const auto it = summary.totals.find("sections-failing");
        if (it != summary.totals.end() && it->second.sum > 0)
            return lost("the model as " + stage + " holds " + std::to_string(static_cast<std::int64_t>(it->second.sum)) +
                        " element(s) whose section or mass does not compute");
    }
    return code;
}

int read_back_checked(int code, std::int64_t words, WorkArray* on, const ReadBackOf& of) {
    if (code != 0) return code;
    if (sections_checked(code) != 0) return kLostOnTheWay;
    const ScratchDir& dir = ScratchDir::get();
    const std::string written = file_bytes(dir.file("run_qor.fem"));
    // A model of nothing (a pile-soil input is read for its soil alone) gets
    // no structure file, and the run says so.
    if (written.empty() &&
        file_bytes(ScratchDir::get().file("run.out")).find("   No structure file written: the model holds no node") !=
            std::string::npos)
        return code;
    if (written.empty()) return lost("the run exited 0 and wrote no structure file");
    if (const std::int64_t line = testing::asterisk_line(written); line != 0)
        return lost("line " + std::to_string(line) + " of the structure file holds a field of asterisks");
    // A model without a node or without an element of the kinds the format
    // recognition looks for is not recognised as a structure file when read
    // again: known, and not checked further here (a model of geometries
    // and materials alone, read from a SESAM file, is written so).
    if (!testing::recognised_as_structure_file(written)) return code;
    // What the run read and told, before the read-back run clears them.
    const std::map<std::string, testing::Summary> read = testing::parse_summaries(file_bytes(dir.file("summary.txt")));
    const std::map<std::string, std::int64_t> announced = testing::announced_losses(file_bytes(dir.file("run.out")));
    if (run_model_file(written, "QOR\n", words, on) != 0)
        return lost("the structure file written does not read back (KORVANE_FUZZ_VERBOSE=1 shows the run)");
    const std::string first = testing::structure_records(written);
    const std::string again = testing::structure_records(file_bytes(ScratchDir::get().file("run_qor.fem")));
    if (first != again) {
        // The first record that differs, of each.
        std::size_t at = 0;
        while (at < first.size() && at < again.size() && first[at] == again[at]) ++at;
        const std::size_t line = first.rfind('\n', at) == std::string::npos ? 0 : first.rfind('\n', at) + 1;
        const auto record = [line](const std::string& t) { return t.substr(line, t.find('\n', line) - line); };
        return lost("the structure file reads back into another model: \"" + record(first) + "\" read back as \"" +
                    record(again) + "\"");
    }
    // The model read back against the model as the run wrote it, and as it
    // read it when its control file changes nothing of it.
    const std::map<std::string, testing::Summary> back = testing::parse_summaries(file_bytes(dir.file("summary.txt")));
    if (!read.contains("read") || !back.contains("read")) return lost("the run wrote no summary of its model");
    for (const char* stage : {"written", "read"}) {
        if (std::string_view(stage) == "read" && !of.unchanged) continue;
        const auto was = read.find(stage), now = back.find(stage);
        if (was == read.end() || now == back.end()) continue;
        if (const std::string difference = testing::summary_difference(was->second, now->second, announced, of.loads);
            !difference.empty())
            return lost(std::string("the structure file does not hold the model as ") + stage + ": " + difference);
    }
    return 0;
}

int run_model_file(std::string_view bytes, WorkArray* on) {
    const int code = run_model_file(bytes, "QOR\n", kModelWords, on);
    if (code != 0) return lines_checked(code, bytes, kModelName, kStructureFile);
    return read_back_checked(code, kModelWords, on);
}

namespace {

// A whole run on a foreign model file, as the dialogue goes for one: the
// control file, the model, the result prefix (no additional file), then
// READER_ANSWERS to the reader's own questions.
int run_foreign_file(std::string_view bytes, std::string_view reader_answers, std::int64_t words,
                     WorkArray* on) {
    const std::string more(reader_answers);
    return run_dialogue(bytes, "QOR\n",
                        [&more](const std::string& ctl, const std::string& model, const std::string& run) {
                            return ctl + "\n" + model + "\n" + run + "\n" + more;
                        },
                        words, on);
}

}  // namespace

int run_abaqus_file(std::string_view bytes, WorkArray* on) {
    const int code = run_foreign_file(bytes, "y\ny\ny\n", kAbaqusWords, on);
    if (code != 0) return lines_checked(code, bytes, kModelName, kStructureFile);
    return read_back_checked(code, kAbaqusWords, on);
}

int run_sacs_file(std::string_view bytes, WorkArray* on) {
    const int code = run_foreign_file(bytes, "n\ny\ny\n\ny\nn\nn\n", kModelWords, on);
    if (code != 0) return lines_checked(code, bytes, kModelName, kStructureFile);
    return read_back_checked(code, kModelWords, on);
}

int run_staad_file(std::string_view bytes, WorkArray* on) {
    const int code = run_foreign_file(bytes, "y\ny\n", kModelWords, on);
    if (code != 0) return lines_checked(code, bytes, kModelName, kStructureFile);
    return read_back_checked(code, kModelWords, on);
}

int run_sacs_soil(std::string_view bytes) {
    reset_process_state();
    const ScratchDir& dir = ScratchDir::get();
    dir.clear();
    const std::string cards = dir.write("soil.inp", bytes);
    int ierr = 0;
    bool failed = false;
    {
        const InScratchDir here;
        Terminal terminal(dir.file("raw.txt") + "\n" + dir.file("curves.fem") + "\n" + dir.file("layers.txt") +
                          "\n");
        try {
            constexpr int lun = kStructureFile;
            if (unit_open_text(lun, cards, OpenStatus::Old) != 0) std::abort();
            SacsSoilResult r;
            read_sacs_soil(lun, kTerminalOut, kReportUnit, r, ierr, failed);
            unit_close(lun);
        } catch (const RunStop& stop) {
            ierr = stop.exit_code == 0 ? 0 : -1;
        }
        show_run("SACS soil", ierr == 0 && !failed ? 0 : 1);
    }
    reset_process_state();
    return asterisks_checked(ierr == 0 && !failed ? 0 : 1);
}

int run_soil_database(std::string_view bytes) {
    reset_process_state();
    const ScratchDir& dir = ScratchDir::get();
    dir.clear();
    const std::string db = dir.write("soil.tdb", bytes);
    int ierr = 0;
    {
        const InScratchDir here;
        Terminal terminal("N\n" + db + "\nNEG\n0.0\n1.0\n1.0\n0\n2\n" + dir.file("soil.fem") + "\nY\n");
        try {
            SOILCV(ierr);
        } catch (const RunStop& stop) {  // a stop word, or an output that failed
            ierr = stop.exit_code == 0 ? 0 : -1;
        }
        show_run("soil database", ierr == 0 ? 0 : 1);
    }
    reset_process_state();
    return asterisks_checked(ierr == 0 ? 0 : 1);
}

int run_writers(std::string_view bytes, WorkArray* on) {
    int failed = 0;
    for (std::size_t k = 0; k < std::size(kWriterKeywords); ++k) {
        const std::string control = "HEAD    fuzz run\n        of a writer\n        \n" +
                                    std::string(kWriterKeywords[k]) + "\n";
        if (run_model_file(bytes, control, kModelWords, on) != 0) failed |= 1 << k;
    }
    return failed;
}

int run_sesam_writer(std::string_view bytes, WorkArray* on) {
    const int code = run_model_file(bytes, "SESAM\n", kModelWords, on);
    if (code != 0) return code;
    const ScratchDir& dir = ScratchDir::get();
    std::string model = file_bytes(dir.file("run_sesam.fem"));
    const std::string print = file_bytes(dir.file("run.out"));
    if (model.empty()) {
        if (print.find("   No SESAM file written: the model holds no node") != std::string::npos) return code;
        return lost("the run exited 0 and wrote no SESAM file");
    }
    const std::size_t iend = model.rfind("IEND");
    if (iend == std::string::npos) return lost("the SESAM file written has no IEND");
    model.insert(iend, file_bytes(dir.file("run_sesam_load.fem")));
    const std::map<std::string, testing::Summary> written = testing::parse_summaries(file_bytes(dir.file("summary.txt")));
    const std::map<std::string, std::int64_t> announced = testing::announced_losses(print);
    if (run_model_file(model, "QOR\n", kModelWords, on) != 0)
        return lost("the SESAM file written does not read back (KORVANE_FUZZ_VERBOSE=1 shows the run)");
    const std::map<std::string, testing::Summary> back = testing::parse_summaries(file_bytes(dir.file("summary.txt")));
    const auto was = written.find("written"), now = back.find("read");
    if (was == written.end() || now == back.end()) return lost("the run wrote no summary of its model");
    if (const std::string difference = testing::summary_difference(was->second, now->second, announced);
        !difference.empty())
        return lost("the SESAM file does not hold the model written: " + difference);
    return 0;
}

namespace {

// The fixed model of the control-file runs: a Pelix structure file with
// every kind of element, geometry, material, mass and load the writers
// handle, two load cases, a hinge and a node that no element uses.
inline constexpr std::string_view kFixedModel = R"(HEAD    Fixed model of the control-file runs
        a jacket leg, a deck plate, springs and equipment
        units N and m
NODE 1 0. 0. -20. 1 1 1 1 1 1
NODE 2 0. 0. 0.
NODE 3 0. 0. 10.
NODE 4 5. 0. 10.
NODE 5 5. 5. 10.
NODE 6 0. 5. 10.
NODE 7 9. 9. 9.
NODE 8 20. 20. 20.
ELASTIC 3 2.1E11 0.3 7850. 1.2E-5
SPRIDIAG 4 1E6 2E6 3E6 4E6 5E6 6E6
ELPLCURV 5 0 0 1 10 2 20 3 25
MATERIAL 8 EQUIPMEN 1000.
MISOIEP 6 2.1E11 0.3 355E6 7850.
MREF 9 3 0 3
PIPE 11 1.2 0.04
IHPROFIL 13 0.5 0.01 0.2 0.02 0.3 0.03
LSECTION 14 0.3 0.02
PLTHICK 12 0.01
BEAM 100 1 2 3 11 5 1 2
BEAM 101 2 3 3 11
BEAM 102 3 4 3 13
BEAM 103 4 5 6 14
BEAM 104 5 6 3 11
BEAM 105 3 5 3 11
SPRNG2GR 200 7 4 6
QUADSHEL 300 3 4 5 6 3 12
EQUIP_1N 400 6 8 11
ECCENT 1 0. 0.2 0.
ECCENT 2 0.1
UNITVEC 5 0. 1. 0.
NODTRANS 6 1 0 0 0 1 0 0 0 1
BEAMHING 1 1 1 1 1 1 1 1 1 0 0 0 102
FLOODED 100 101
NODEMASS 7 5 1 2 3
X_ELMASS 7.5 1
NODELOAD 3 7 0 0 -1000
NODELOAD 1 4 5.0 0.0 -2.5
BEAMLOAD 1 100 0 0 -5 0 0 -5 2 3
GRAVITY 1 0 0 -9.81
PRESSURE 2 300 100
SHELLOAD 4 0 0 -50 2 3
)";

}  // namespace

int run_control_on_model(std::string_view bytes, WorkArray* on) {
    const int code = run_model_file(kFixedModel, bytes, kModelWords, on);
    // A run that wrote a structure file wrote its model, whatever its
    // commands did: the file must hold it (its loads, when the run wrote
    // them to a file of their own, apart).
    if (code != 0) return lines_checked(code, bytes, kControlName, kControlFile);
    const ScratchDir& dir = ScratchDir::get();
    if (file_bytes(dir.file("run_qor.fem")).empty()) return sections_checked(code);
    ReadBackOf of;
    of.unchanged = testing::model_unchanged_by(bytes);
    of.loads = file_bytes(dir.file("run_qor_load.fem")).empty();
    return read_back_checked(code, kModelWords, on, of);
}

int run_control_file(std::string_view bytes) {
    reset_process_state();
    const ScratchDir& dir = ScratchDir::get();
    const std::string path = dir.write("control.fem", bytes);
    int code = 1;
    {
        Terminal terminal("");
        try {
            constexpr int lpu = kReportUnit;
            constexpr int lto = kTerminalOut;
            std::vector<double> recs(static_cast<std::size_t>(kControlValues), 0.0);
            std::vector<Word> mnumb(kIdentifierSlots, 0), mfirst(kIdentifierSlots, 0),
                mlast(kIdentifierSlots, 0);
            std::vector<Word> mstru(static_cast<std::size_t>(kMstruWords), 0);
            TitleLines title;
            int ierr = 0;
            STROPN(mstru, kMstruWords, 1, 1, lpu, ierr);
            if (ierr == 0) PTSTRU(mstru, "NHDLIN", 3, lpu, ierr);
            if (ierr == 0) INISES(mstru, title, lpu, ierr);
            if (ierr != 0) std::abort();  // the fixed set-up itself failed

            constexpr int lun = kControlFile;
            if (unit_open_text(lun, path, OpenStatus::Old) != 0) std::abort();
            std::int64_t next = 1;
            int nlines = 0;
            const RealView store{std::span<double>(recs)};
            RecordLines lines;
            READIN("control.fem", {store, mnumb, mfirst, mlast}, next, {lun, lto, 1, &lines}, nlines, lpu, ierr);
            unit_close(lun);
            if (ierr == 0 && next < kControlValues) {
                int iprint = 0;
                InheritedKeywords keep;
                CTRSES(mnumb, mfirst, store, mstru, title, keep, iprint, lpu, ierr, &lines);
                if (ierr == 0) ECCO(store, lpu, ierr, &lines);
                if (ierr == 0) CHKNDECOD(mnumb, lto, lpu, ierr);
                code = ierr == 0 ? 0 : 1;
            }
        } catch (const RunStop& stop) {
            code = stop.exit_code;
        }
        show_run("control file", code);
    }
    reset_process_state();
    return lines_checked(code, bytes, kControlName, kControlFile);
}

int run_format_tests(std::string_view bytes) {
    reset_process_state();
    const ScratchDir& dir = ScratchDir::get();
    const std::string path = dir.write("model.fem", bytes);
    int found = 0;
    {
        Terminal terminal("");
        try {
            constexpr int lun = kStructureFile;
            if (unit_open_text(lun, path, OpenStatus::Old) != 0) std::abort();
            {
                FormatScan scan(lun);
                if (SNFSES(scan)) found |= 1;
                if (SNFQOR(scan)) found |= 2;
                if (SNFABA(scan, kTerminalOut)) found |= 4;
                if (SNFSAC(scan)) found |= 8;
                if (SNFSTD(scan)) found |= 16;
            }
            unit_rewind(lun);
            int own = 0;
            if (format_pass::SNFSES(lun)) own |= 1;
            if (format_pass::SNFQOR(lun)) own |= 2;
            if (format_pass::SNFABA(lun, kTerminalOut)) own |= 4;
            if (format_pass::SNFSAC(lun)) own |= 8;
            if (format_pass::SNFSTD(lun)) own |= 16;
            if (own != found) {
                std::fprintf(stderr, "format tests: gathered answers %d, own passes %d\n", found, own);
                std::abort();
            }
            unit_close(lun);
        } catch (const RunStop&) {
            found = -1;
        }
        show_run("format tests", found);
    }
    reset_process_state();
    return found;
}

}  // namespace korvane::fuzz
