#include "driver/file_dialogue.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/parameter_store.h"
#include "datastore/raf.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "driver/format_tests.h"
#include "driver/formats.h"
#include "driver/substructure_merge.h"
#include "modelin/identifier_names.h"
#include "modelin/refusal_lines.h"
#include "records/control_records.h"
#include "records/free_format.h"
#include "records/identifier_table.h"
#include "records/record_store.h"

namespace korvane {
namespace {

// The longest file name the dialogue keeps (its name lines).
constexpr std::size_t kMaxName = 255;

std::string pad(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, std::min(s.size(), width)));
    out.resize(width, ' ');
    return out;
}

std::string_view trim_right(std::string_view s) {
    const int n = LENCHR(s);
    return s.substr(0, static_cast<std::size_t>(n));
}

// The fatal-error frame: three empty lines and the step label in quotes.
void frame(int lpu, std::string_view label) {
    if (lpu <= 0) return;
    for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
    std::string line(6, ' ');
    line += "------   F A T A L    E R R O R   I N   \"";
    line += pad(label, 8);
    line += "\"  ------";
    unit_write_line(lpu, line);
}

// The frame for a store that has reached its capacity after reading a file.
void capacity_report(int lpu, std::int64_t nwscra, std::int64_t next, std::int64_t nwiw,
                     std::string_view leaving) {
    frame(lpu, "READIN");
    if (lpu <= 0) return;
    fmt::LineBuilder().x(6).text(" Scratch capacity exceeded during read of input ").write(lpu);
    fmt::LineBuilder().x(6).text(" Available scratch space: ").i(nwscra, 10).write(lpu);
    fmt::LineBuilder().x(6).text(" Used      scratch space: ").i(next, 10).write(lpu);
    fmt::LineBuilder().x(6).text(" Size of work array     : ").i(nwiw, 10).write(lpu);
    fmt::LineBuilder().x(6).text(" Leaving ").text(leaving).write(lpu);
    for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
}

OpenStatus open_status(std::string_view status) {
    std::string s(trimmed(status));
    UPCASE(s);
    if (s == "OLD") return OpenStatus::Old;
    if (s == "NEW") return OpenStatus::New;
    if (s == "SCRATCH") return OpenStatus::Scratch;
    return OpenStatus::Unknown;
}

}  // namespace

void PROMPT(int iu, std::string_view text) {
    std::string out = " ";
    out.append(text.substr(0, std::min<std::size_t>(text.size(), 80)));
    unit_write_text(iu, out);
}

namespace {

// The line that ends a question the answers cannot settle: piped answers
// are meant for the questions in turn, so the next one is never taken as a
// new try at this one.
void no_new_try(int lto) {
    fmt::LineBuilder()
        .x(21)
        .text("The answers are not typed at a terminal: the question is not asked again")
        .write(lto);
}

// Why PATH could not be opened, on LTO under the status line.
void open_failure_lines(std::string_view path, int rc, int lto) {
    fmt::LineBuilder().x(21).text("IOSTAT (file system)    : ").i(rc, 10).write(lto);
    if (rc == ENOENT) {
        // An answer such as "frame.std" is taken as a prefix, which the user
        // may not expect.
        const std::string p(path);
        unit_write_line(lto, std::string(21, ' ') + "No such file: " + p +
                                 " (an answer is a prefix; the file read is <prefix>." +
                                 p.substr(p.rfind('.') + 1) + ")");
    } else {
        fmt::LineBuilder().x(21).text("Reason                  : ").text(open_failure_text(path, rc)).write(lto);
    }
}

}  // namespace

void FILEOP(const FileQuestion& question, int lti, int lto, int& lun, std::string& fname, int& ierr) {
    const std::string_view prompt = question.prompt, ext = question.ext, status = question.status;
    const int iopt = question.iopt;
    const OpenGate gate = question.gate;
    const bool typed = unit_terminal_typed();
    int failures = 0;
    for (;;) {
        PROMPT(lto, prompt);
        std::string answer;
        const bool ended = unit_read_line(lti, answer) != 0;
        if (ended) answer.clear();  // end of input: a blank answer
        const std::string_view name = trimmed(answer);
        if (name.empty()) {
            if (iopt != 0) {
                lun = 0;
                fname.clear();
                return;
            }
            // Asked again, the end of the input would give the same blank.
            if (!typed || ended) {
                unit_write_line(lto, "");
                fmt::LineBuilder().x(21).text("A file must be named here").write(lto);
                if (!typed) no_new_try(lto);
                ierr = -1;
                return;
            }
            if (++failures >= 5) {
                ierr = -1;
                return;
            }
            continue;
        }
        if (is_stop_word(name)) {
            std::string echo = " ";
            echo += trim_right(answer);
            unit_write_line(lto, echo);
            unit_flush_all();
            throw RunStop{0};
        }
        if (failures >= 5) {
            ierr = -1;
            return;
        }
        std::string path(name);
        path += '.';
        path += trimmed(ext.substr(0, std::min<std::size_t>(ext.size(), 3)));
        if (path.size() <= kMaxName && gate != nullptr && !gate(path, lto)) {
            ierr = -1;
            return;
        }
        int rc = 0;
        if (path.size() <= kMaxName) rc = unit_open_text(lun, path, open_status(status));
        if (path.size() <= kMaxName && rc == 0) {
            fname = path;
            return;
        }
        fmt::LineBuilder().x(21).text("Error  opening  file    : ").text(path).write(lto);
        if (path.size() > kMaxName) {
            fmt::LineBuilder().x(21).text("File name longer than    : ").i(kMaxName, 10).write(lto);
        } else {
            // An output (the print file) that the system refuses: why, and
            // the run stops; asking again would meet the same refusal.
            const OpenStatus st = open_status(status);
            if (st == OpenStatus::New || st == OpenStatus::Unknown) {
                fmt::LineBuilder().x(21).text("IOSTAT (file system)    : ").i(rc, 10).write(lto);
                unit_write_line(lto, output_refused_line(path, rc));
                ierr = -1;
                return;
            }
            open_failure_lines(path, rc, lto);
        }
        if (!typed) {
            no_new_try(lto);
            ierr = -1;
            return;
        }
        ++failures;
    }
}

void ECCO(ConstRealView recs, int lpu, int& ierr, const RecordLines* lines) {
    static constexpr fmt::Field kHead[] = {fmt::X(1), fmt::A(8), fmt::A(4).times(18)};
    static constexpr fmt::Field kHeadMore[] = {fmt::X(9), fmt::A(4).times(18)};
    static constexpr fmt::Field kFirst4[] = {fmt::X(1), fmt::A(8), fmt::E(16, 8).times(4)};
    static constexpr fmt::Field kFirst1[] = {fmt::X(1), fmt::A(8), fmt::E(16, 8)};
    static constexpr fmt::Field kPelixMore[] = {fmt::X(9), fmt::E(13, 5).times(5)};
    static constexpr fmt::Field kNodesMore[] = {fmt::X(9), fmt::E(16, 8).times(3)};
    static constexpr fmt::Field kMore[] = {fmt::X(9), fmt::E(16, 8).times(4)};

    std::int64_t p = 1;
    while (p + 1 <= recs.size()) {
        int id = 0;
        if (!record_int(recs[p], id) || id == 0) return;
        std::string name;
        int status = 0;
        GTCHID(id, name, lpu, status);
        if (status != 0 || id < 0) {
            ierr = -1;
            return;
        }
        const std::int64_t n = record_count(recs, p);
        const std::int64_t v1 = p + 2;  // position of value 1
        const std::int64_t nv = std::min(n, recs.size() - v1 + 1);
        bool ok = true;
        auto out = [&](fmt::Record& r) {
            ok = ok && r.ok();
            r.write(lpu);
        };
        if (name == "HEAD    ") {
            for (std::int64_t line = 0; line * 18 < nv; ++line) {
                fmt::Record r(line == 0 ? std::span<const fmt::Field>(kHead)
                                        : std::span<const fmt::Field>(kHeadMore));
                if (line == 0) r.item(name);
                for (std::int64_t k = 18 * line; k < std::min(nv, 18 * line + 18); ++k)
                    r.item(heading_chars(recs[v1 + k]));
                out(r);
            }
            if (nv == 0) {
                fmt::Record r(kHead);
                r.item(name);
                out(r);
            }
        } else {
            const bool pelix = name == "CPELIX  ";
            const bool nodes = name == "CNODES  ";
            const std::int64_t first = std::min<std::int64_t>(nv, nodes ? 1 : 4);
            fmt::Record r(nodes ? std::span<const fmt::Field>(kFirst1)
                                : std::span<const fmt::Field>(kFirst4));
            r.item(name);
            for (std::int64_t k = 0; k < first; ++k) r.item(recs[v1 + k]);
            out(r);
            if (nv > first) {
                fmt::Record more(pelix   ? std::span<const fmt::Field>(kPelixMore)
                                 : nodes ? std::span<const fmt::Field>(kNodesMore)
                                         : std::span<const fmt::Field>(kMore));
                for (std::int64_t k = first; k < nv; ++k) more.item(recs[v1 + k]);
                out(more);
            }
        }
        if (!ok) {
            if (lpu > 0) {
                std::string line = "   Number too large for its field in record ";
                line += trim_right(name);
                if (const std::string where = record_where(lines, p, recs); !where.empty())
                    line += " (" + where + ")";
                refusal_text(lpu, line);
            }
            fail_set(lpu, "ECCO", ierr);
            return;
        }
        p = v1 + n;
    }
}

void SUBRED(ConstIntArray mstru, const RecordStoreFill& store, std::int64_t& next, IntArray msubst, int nsubst, int lpu,
            int& ierr, RecordLines* lines) {
    const ConstRealView recs = store.recs;
    auto failed = [&](std::string_view label) {
        frame(lpu, label);
        ierr = -1;
    };
    int status = 0;
    const int lto = GTSTRU(mstru, prm::LTO, lpu, status);
    const int lti = GTSTRU(mstru, prm::LTI, lpu, status);
    const int lru2 = GTSTRU(mstru, prm::LRU2, lpu, status);
    const int iprint = GTSTRU(mstru, prm::IPRINT, lpu, status);
    const std::int64_t nwscra = GTSTRU(mstru, prm::NWSCRA, lpu, status);
    const std::int64_t nwiw = GTSTRU(mstru, prm::NWIW, lpu, status);
    if (status != 0) return failed("GTSTRU");

    PROMPT(lto, "                    Substru.  file  prefix  : ");
    std::string answer;
    if (unit_read_line(lti, answer) != 0) answer.clear();
    std::string prefix(trimmed(answer));
    prefix += 't';

    int id = 0;
    GTIDEN(RecordId("GELMNT2").name(), id, lpu, status);
    if (status != 0 || id == 0) return failed("GTIDEN");

    if (nsubst < 0 || 2 * static_cast<std::int64_t>(nsubst) + 2 > static_cast<std::int64_t>(msubst.size()))
        return failed("SUBRED");

    std::int64_t ipos = 0;
    for (int k = 1; k <= nsubst; ++k) {
        NXTREC(id, store.mfirst, store.mlast, recs, ipos);
        if (ipos == 0) {
            failed("SUBRED");
            if (lpu > 0) {
                unit_write_line(lpu, "   Error during read of  GELMNT2 - input: ");
                fmt::LineBuilder().text("   Substructure data missing for internal no  : ").i(k, 10).write(lpu);
                fmt::LineBuilder().text("   Total number of substructures              : ").i(nsubst, 10).write(lpu);
            }
            return;
        }
        int s = 0;
        const bool has_third = record_count(recs, ipos) >= 3;
        const bool in_range = has_third && record_int(recs[ipos + 4], s);
        if (!in_range || s < 1) {
            failed("SUBRED");
            if (lpu > 0) {
                std::int64_t shown = s;
                if (has_third && !in_range)
                    shown = recs[ipos + 4] > 0 ? std::numeric_limits<std::int64_t>::max()
                                               : std::numeric_limits<std::int64_t>::min();
                unit_write_line(lpu, "   Error during read of  GELMNT2 - input: ");
                fmt::LineBuilder().text("   Illegal substructure number                : ").i(shown, 10).write(lpu);
                fmt::LineBuilder().text("   Internal number of the substructure        : ").i(k, 10).write(lpu);
            }
            return;
        }
        const std::string fname = prefix + std::to_string(s) + ".fem";
        int open = 0;
        OPNSTA(fname, lru2, 1, open);
        if (open != 0) return failed("FIOPEN");
        iw_at(msubst, 2 * k - 1) = s;
        iw_at(msubst, 2 * k) = static_cast<Word>(next);
        int nlines = 0;
        int read = 0;
        const Word placed = iw_at(store.mnumb, id);
        READIN(fname, store, next, {lru2, lto, iprint == 0 ? 0 : 1, lines}, nlines, lpu, read, true);
        unit_close(lru2);
        if (next >= nwscra) {
            capacity_report(lpu, nwscra, next, nwiw, "SUBRED");
            ierr = -1;
            return;
        }
        if (read != 0) return failed("READIN");
        // Superelements are assembled on two levels: the top file places
        // them, and each superelement file holds its own model. A file that
        // places superelements itself is a third level.
        if (iw_at(store.mnumb, id) != placed) {
            failed("SUBRED");
            for (const int u : {lpu, lto}) {
                if (u <= 0 || (u == lto && lto == lpu)) continue;
                unit_write_line(u, "");
                unit_write_line(u, "   Superelement file " + fname + " (superelement " + std::to_string(s) +
                                       ") places superelements of its own (GELMNT2 records)");
                unit_write_line(u, "   Superelements are assembled on two levels only: a top file placing them and "
                                   "one file for each, holding its model");
            }
            return;
        }
    }
    iw_at(msubst, 2 * nsubst + 1) = 0;
    iw_at(msubst, 2 * nsubst + 2) = static_cast<Word>(next);
}

namespace {

// Whether the result prefix PREFIX names a folder rather than the start of
// file names: it ends in a path separator, or its last part is "." or "..".
// Its files would be hidden files in that folder (".out", "_qor.fem").
bool prefix_is_folder(std::string_view prefix) {
    const std::size_t slash = prefix.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? prefix : prefix.substr(slash + 1);
    return last.empty() || last == "." || last == "..";
}

// The gate of the print file PATH ("<prefix>.out"): a prefix that names a
// folder is refused; the run holds its result prefix from here to its end
// (unit_run_lock), and clears what a stopped run on the prefix left. False,
// with the line on LTO, when the prefix is a folder or another run holds it.
// A lock file that cannot be made leaves the print file to meet the same
// refusal and report it.
bool result_prefix_locked(const std::string& path, int lto) {
    const std::string prefix = path.substr(0, path.size() - 4);
    if (prefix_is_folder(prefix)) {
        unit_write_line(lto, "");
        unit_write_line(lto, " *** The result prefix " + prefix +
                                 " is a folder: its files would be hidden files there (" + prefix + ".out); give "
                                 "the folder and a name, such as " + (prefix.ends_with('/') ? prefix : prefix + "/") +
                                 "run1");
        return false;
    }
    std::vector<std::string> cleared;
    if (unit_run_lock(prefix, cleared) == kIoPrefixHeld) {
        unit_write_line(lto, "");
        unit_write_line(lto, " *** Another run is writing with the result prefix " + prefix + " (it holds " +
                                 run_lock_name(prefix) + "): wait for it to end, or give another prefix");
        return false;
    }
    if (!cleared.empty()) {
        unit_report("");
        unit_report(" *** A run with the result prefix " + prefix +
                    " was stopped before it ended; the unfinished files it left are removed:");
        for (const std::string& f : cleared) unit_report("     " + f);
    }
    return true;
}

// One run of the file dialogue: the units and limits it reads from MSTRU,
// the record store it fills, the name lines (1 control, 2 structure, 3
// additional, 4 print file) and the label of the step in progress, which
// the fatal-error frame shows. Every step shares one status.
struct Dialogue {
    Dialogue(const DialogueArrays& a, RunNotes& notes_, ForeignReaderStates& readers_, int lpu_, int& ierr_)
        : mstru(a.mstru), mnumb(a.store.mnumb), mfirst(a.store.mfirst), mlast(a.store.mlast), recs(a.store.recs),
          msubst(a.msubst), icrpre(a.icrpre), iw(a.iw), lines(a.lines), notes(notes_), readers(readers_), lpu(lpu_),
          ierr(ierr_),
          m(a.iw, lpu_, status) {}

    IntArray mstru, mnumb, mfirst, mlast;
    RealView recs;
    IntArray msubst, icrpre;
    IntArray iw;
    RecordLines* lines;            // the run's: where each record read begins
    RunNotes& notes;               // what the run tells beside its end banner
    ForeignReaderStates& readers;  // the run's, for the read of a foreign file
    int lpu;
    int& ierr;
    int status = 0;
    const Model m;
    std::string label = "GTSTRU";
    std::array<std::string, 10> names;
    int lti = 0, lto = 0, lru1 = 0, lru2 = 0, lru3 = 0, lunraf = 0;
    std::int64_t nwscra = 0, nwiw = 0, mxsubs = 0;
    bool top = true;
    std::int64_t next = 1;  // next free position of the record store
    int iquiet = 0;
    int nlines = 0;
    // SESAM input: its number fields are read as a Fortran E edit writes them.
    bool sesam = false;
    // A foreign structure file: its reader and the words of its work space.
    const InputFormat* foreign = nullptr;
    std::int64_t nw = 0;

    // The fatal-error frame with the label of the step in progress.
    bool failed() {
        frame(lpu, label);
        ierr = -1;
        return false;
    }
    bool run(TitleLines& title, InheritedKeywords& keep);
    bool read_file(const std::string& fname, int& lun, bool control = false);
    void control_file_told(const std::string& fname, const std::vector<UnknownRecord>& unknown, std::int64_t from);
    void output_keywords_told();
    bool control_name_kept();
    bool ask_control_file();
    bool recognise_structure_file();
    bool ask_result_files();
    bool read_foreign_file();
    bool read_superelements();
};

// READIN of one file into the store, the unit closed afterwards, and the
// capacity check. A CONTROL file's records that are not run are told.
bool Dialogue::read_file(const std::string& fname, int& lun, bool control) {
    label = "READIN";
    const std::int64_t from = next;
    std::vector<UnknownRecord> unknown;
    READIN(fname, {recs, mnumb, mfirst, mlast}, next, {lun, lto, iquiet, lines, &unknown}, nlines, lpu, status,
           sesam);
    if (control && lun > 0 && status == 0 && next < nwscra) control_file_told(fname, unknown, from);
    if (lun > 0) unit_close(lun);
    if (next >= nwscra) {
        capacity_report(lpu, nwscra, next, nwiw, "SESINP");
        ierr = -1;
        return false;
    }
    if (status != 0) {
        failed();
        return false;
    }
    return true;
}

// The records of the control file FNAME (read into the store from FROM on)
// that the run does not carry out, kept for the end of the run: each record
// of an unknown keyword (UNKNOWN, as the reader named them with their lines
// on the print file and the terminal); a top level control file that holds
// no record at all (not even one of an unknown keyword), told at once.
void Dialogue::control_file_told(const std::string& fname, const std::vector<UnknownRecord>& unknown,
                                 std::int64_t from) {
    for (const UnknownRecord& r : unknown)
        notes.unknown_records.push_back(r.keyword + ", " + fname + " line " + std::to_string(r.line));
    if (top && next == from && unknown.empty()) {
        notes.empty_control = fname;
        unit_report("");
        unit_report("   The control file " + fname + " holds no record");
    }
}

// The output keywords of a top-level control file: the one whose file is
// written, and those passed over beside it, told at once.
void Dialogue::output_keywords_told() {
    const std::vector<OutputKeyword> given = output_keywords_given(mnumb);
    if (given.empty()) return;
    const OutputKeyword& chosen = given.back();
    notes.output = chosen.keyword;
    std::string passed;
    for (const OutputKeyword& k : given) {
        if (k.iform == chosen.iform) continue;
        notes.outputs_passed_over.emplace_back(k.keyword);
        if (!passed.empty()) passed += ", ";
        passed += k.keyword;
    }
    if (passed.empty()) return;
    std::string order;
    for (const OutputFormat& f : output_formats())
        for (const std::string_view k : f.keywords)
            if (!k.empty()) order += (order.empty() ? "" : ", ") + std::string(k);
    unit_report("");
    unit_report("  Warning !  Output keywords passed over: " + passed + "; one output is written per run, " +
                std::string(chosen.keyword) + ": the last of those given in the order " + order);
}

// A foreign model's run keeps the control file's name alone (name line 1 of
// ICFILE): the commands that read records again (NAME) find them there, and
// not in the foreign structure file.
bool Dialogue::control_name_kept() {
    if (!top) return true;
    const IntArray icfile = m.writable(arr::ICFILE);
    if (status != 0) return failed();
    const std::string lines[5] = {names[0], "", "", "", ""};
    CH2INT(lines, icfile, 256, 5, lpu, status);
    if (status != 0) return failed();
    return true;
}

// The control file's name: from the parent in a sub-model run (with the
// other names and the sub-structure's transformation), else asked for.
bool Dialogue::ask_control_file() {
    if (!top) {
        label = "MRG_INI2";
        const ConstIntArray icfile = m.array(arr::ICFILE);
        const ConstRealView strtra = m.array(arr::STRTRA);
        if (status != 0) return failed();
        unpack_sub_model_names_and_transform(icfile, strtra, names, next, {recs, mnumb, mfirst, mlast}, lpu,
                                             status);
        if (status != 0) return failed();
        if (trimmed(names[0]).empty()) lru1 = 0;
        if (trimmed(names[1]).empty()) lru2 = 0;
        if (trimmed(names[2]).empty()) lru3 = 0;
        return true;
    }
    label = "FILEOP";
    FILEOP({"                    Control   file  prefix  : ", "fem", "OLD", 0}, lti, lto, lru1, names[0], status);
    if (status != 0) return failed();
    return true;
}

namespace {

// Where a file that the format tests found both ABAQUS and SACS shows each:
// its first ABAQUS keyword line (a set, a section, nodes or typed elements)
// and its first SACS card of SECT, GRUP or LOADCN, as "line 3 and line 9 of
// deck.inp"; "" when the lines are not found again.
std::string mixed_format_lines(int lun) {
    std::int64_t line = 0, abaqus = 0, sacs = 0;
    unit_rewind(lun);
    unit_walk_lines(lun, [&](std::string_view raw) {
        ++line;
        const AbaqusLine a = abaqus_keyword_line(raw);
        if (abaqus == 0 && (a.set_or_section || a.node || a.typed_element)) abaqus = line;
        if (sacs == 0 && (raw.starts_with("SECT") || raw.starts_with("GRUP") || raw.starts_with("LOADCN")))
            sacs = line;
        return abaqus == 0 || sacs == 0;
    });
    unit_rewind(lun);
    if (abaqus == 0 || sacs == 0) return "";
    return " ABAQUS keyword on line " + std::to_string(abaqus) + ", SACS card on line " + std::to_string(sacs) +
           " of " + unit_file_name(lun);
}

}  // namespace

// Recognises the structure file: native (SESAM or Pelix structure file)
// first, then the foreign formats. A foreign file's reader gets the free
// tail of the store: the unit of the file, where its work space starts and
// how many words it has.
bool Dialogue::recognise_structure_file() {
    std::int64_t nw_aba = 0;
    std::int64_t nw_sac = 0;
    std::int64_t nw_std = 0;
    auto leave_to = [&](const InputFormat& f, int unit, std::int64_t at, std::int64_t words) {
        m.put(f.unit, unit);
        m.put(f.at, at);
        m.put(f.words, words);
    };
    // The tests answer from one pass over the file.
    FormatScan scan(lru2);
    const bool given = !trimmed(names[1]).empty() && lru2 > 0;
    if (given) sesam = SNFSES(scan);
    const bool structure = given && !sesam && SNFQOR(scan);
    if (given && !sesam && !structure) {
        const std::int64_t space = 2 * (nwscra - next);
        if (SNFABA(scan, lto)) {
            nw_aba = space;
            leave_to(abaqus_input(), lru2, next, nw_aba);
        }
        if (SNFSAC(scan)) {
            if (nw_aba > 0) {
                unit_write_line(lto, "");
                unit_write_line(lto, " ABAQUS and SACS input Mixed !! ");
                if (const std::string where = mixed_format_lines(lru2); !where.empty()) unit_write_line(lto, where);
                unit_write_line(lto, "");
                return failed();
            }
            nw_sac = space;
            leave_to(sacs_input(), lru2, next, nw_sac);
        }
        if (SNFSTD(scan)) {
            // SACS cards in STAAD input: it is read as STAAD input.
            nw_std = space;
            leave_to(staad_input(), lru2, next, nw_std);
            nw_sac = 0;
            leave_to(sacs_input(), 0, 0, 0);
        }
        if (status != 0) return failed();
    }
    foreign = nw_aba > 0   ? &abaqus_input()
              : nw_sac > 0 ? &sacs_input()
              : nw_std > 0 ? &staad_input()
                           : nullptr;
    nw = nw_aba > 0 ? nw_aba : nw_sac > 0 ? nw_sac : nw_std;
    // A file that no test recognises is refused here, before it is read as
    // anything; one with a line that cannot be read is read as native
    // input, whose reader names that line.
    if (given && !sesam && !structure && foreign == nullptr && !scan.unreadable()) {
        label = "SESINP";
        unit_write_line(lto, "");
        unit_write_line(lto, " *** The format of " + std::string(trimmed(names[1])) +
                                 " is not recognised: no format test found what it looks for");
        for (const std::string& d : format_test_descriptions()) unit_write_line(lto, "     " + d);
        return failed();
    }
    return true;
}

// The additional file (native input only) and the print file of a
// top-level run; the result prefix, and the RAF file when the control file
// asks for one.
bool Dialogue::ask_result_files() {
    if (top && foreign == nullptr) {
        label = "FILEOP";
        FILEOP({"                    Additional fil (Opt)    : ", "fem", "OLD", 1}, lti, lto, lru3, names[2],
               status);
        if (status != 0) return failed();
    }

    if (top) {
        label = "FILEOP";
        int unit = lpu;
        FILEOP({"                    Result    file  prefix  : ", "out", "UNKNOWN", 0, result_prefix_locked}, lti,
               lto, unit, names[3], status);
        if (status != 0) return failed();
    }
    const std::string& current = names[3];

    // The result prefix: the print-file name without ".out".
    const std::string prefix = current.substr(0, current.size() >= 4 ? current.size() - 4 : 0);
    const std::string prefix_line[1] = {prefix};
    CH2INT(prefix_line, icrpre, 256, 1, lpu, status);
    if (status != 0) return failed();

    const int nraf = GTNOCC(RecordId("RAF").name(), mnumb, lpu, status);
    const int ntirm = GTNOCC(RecordId("TIRM").name(), mnumb, lpu, status);
    if (status != 0) return failed();
    if (nraf > 0 || ntirm > 0) {
        unit_close(lunraf);
        open_run_raf_file("NEW", prefix + ".raf", 1000, lunraf, lto, lpu, status);
        if (status != 0) return failed();
    }
    return true;
}

// Foreign input: its reader reads the file into the free tail of the store.
bool Dialogue::read_foreign_file() {
    const std::int64_t at = m.count(foreign->at);
    const IntArray scrtch = m.words(arr::SCRTCH);
    if (status != 0) return failed();
    const ReaderSpace s = reader_space(scrtch, at, nw);
    const RealView rw(iw);
    const int result = read_foreign(*foreign, readers, s.ws, s.wsr, nw, iw, rw, 2);
    unit_close(static_cast<int>(m.count(foreign->unit)));
    if (result != 0) return failed();
    return true;
}

// Superelements: with one CSUBSTRU record, the superelement files named by
// the GELMNT2 records.
bool Dialogue::read_superelements() {
    label = "GTNOCC";
    if (GTNOCC(RecordId("CSUBSTRU").name(), mnumb, lpu, status) == 1 && status == 0) {
        const int n = GTNOCC(RecordId("GELMNT2").name(), mnumb, lpu, status);
        const int ngnode = GTNOCC(RecordId("GNODE").name(), mnumb, lpu, status);
        if (status != 0) return failed();
        if (n >= mxsubs) {
            frame(lpu, "  SESINP");
            if (lpu > 0) {
                unit_write_line(lpu, "");
                unit_write_line(lpu, "");
                unit_write_line(lpu, "   Number of substructs exceeds limit  ");
                fmt::LineBuilder().text("   Number of substructs read                  : ").i(n, 10).write(lpu);
                fmt::LineBuilder().text("   Max  number of substructures               : ").i(mxsubs, 10).write(lpu);
            }
            ierr = -1;
            return false;
        }
        label = "PTSTRU";
        m.put(prm::NSUBST, n);
        m.put(prm::LEV2NP, ngnode);
        if (status != 0) return failed();
        label = "SUBRED";
        SUBRED(mstru, {recs, mnumb, mfirst, mlast}, next, msubst, n, lpu, status, lines);
        if (status != 0) return failed();
    }
    if (status != 0) return failed();
    return true;
}

// The whole dialogue, in its fixed order of steps. False after a failure.
bool Dialogue::run(TitleLines& title, InheritedKeywords& keep) {
    lti = static_cast<int>(m.count(prm::LTI));
    lto = static_cast<int>(m.count(prm::LTO));
    lru1 = static_cast<int>(m.count(prm::LRU1));
    lru2 = static_cast<int>(m.count(prm::LRU2));
    lru3 = static_cast<int>(m.count(prm::LRU3));
    lunraf = static_cast<int>(m.count(prm::LUNRAF));
    m.put(prm::LRUFEM, lru1);
    nwscra = m.count(prm::NWSCRA);
    nwiw = m.count(prm::NWIW);
    mxsubs = m.count(prm::MXSUBS);
    const std::int64_t isubmod = m.count(prm::iSubMod);
    if (status != 0) return failed();
    top = isubmod == 0;
    iquiet = top ? 1 : 0;

    if (!ask_control_file()) return false;
    if (lru1 > 0 && !read_file(names[0], lru1, true)) return false;
    // Where the control file's records end: a tolerance it gives rules over
    // one the structure file gives (the ELMTRANS step).
    m.put(prm::ICTLEND, next);
    if (status != 0) return failed();

    label = "CTRSES";
    int iprint = 0;
    CTRSES(mnumb, mfirst, recs, mstru, title, keep, iprint, lpu, status, lines);
    if (status != 0) return failed();
    if (top) output_keywords_told();

    if (top && m.count(prm::IT2PLX) == 1) return true;  // soil-database conversion only

    if (top) {
        label = "FILEOP";
        FILEOP({"                    Structure file  prefix  : ", "fem", "OLD", 1}, lti, lto, lru2, names[1],
               status);
        if (status != 0) return failed();
    }
    if (!recognise_structure_file()) return false;
    if (!ask_result_files()) return false;
    if (foreign != nullptr) return read_foreign_file() && control_name_kept();

    // Native input: the structure file and the additional file (in the
    // structure file's form), then the superelement files.
    if (!read_file(names[1], lru2)) return false;
    if (!read_file(names[2], lru3)) return false;
    if (!read_superelements()) return false;

    if (iprint > 5) {
        label = "ECCO";
        ECCO(recs, lpu, status, lines);
        if (status != 0) return failed();
    }

    if (top) {
        const IntArray icfile = m.writable(arr::ICFILE);
        if (status != 0) return failed();
        CH2INT(std::span<const std::string>(names.data(), 5), icfile, 256, 5, lpu, status);
        if (status != 0) return failed();
    }

    CHKNDECOD(mnumb, lto, lpu, status);
    return true;
}

}  // namespace

void SESINP(const DialogueArrays& arrays, TitleLines& title, InheritedKeywords& keep, RunNotes& notes,
            ForeignReaderStates& readers, int lpu, int& ierr) {
    Dialogue d(arrays, notes, readers, lpu, ierr);
    d.run(title, keep);
}

}  // namespace korvane
