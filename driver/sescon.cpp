#include "driver/sescon.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "commands/proses.h"
#include "datastore/dialogue_echo.h"
#include "datastore/fortran_format.h"
#include "datastore/main_array_names.h"
#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/raf_output.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "datastore/work_array_dump.h"
#include "driver/file_dialogue.h"
#include "driver/formats.h"
#include "driver/run_notes.h"
#include "driver/substructure_merge.h"
#include "modelin/booking.h"
#include "modelin/section_checks.h"
#include "modelin/qor_reader.h"
#include "modelin/refusal_lines.h"
#include "modelin/sesam_builder.h"
#include "modelin/sizing.h"
#include "modelin/switches.h"
#include "modelout/qor_writer.h"
#include "modelout/sesam_writer.h"
#include "properties/model_summary.h"
#include "properties/refused_records.h"
#include "records/free_format.h"
#include "records/identifier_table.h"
#include "records/record_lines.h"
#include "records/record_store.h"
#include "records/stored_record.h"
#include "soil/soil_database.h"
#include "workers/model_references.h"

namespace korvane {
namespace {

// State shared by the nested runs of the driver in one program run: owned by
// the top-level run (sescon) and handed to the sub-model runs of its merge,
// so that nothing of it outlives the program run.
struct DriverState {
    TitleLines title;
    std::string format_name = std::string(6, ' ');
    int terminal = kTerminalOut;  // LTO of the top-level run
    InheritedKeywords keywords;   // what earlier control files of the run decoded
    RunNotes notes;               // what the end of the run repeats beside its banner
    // Where the summary of the model as read and as written goes (empty:
    // nowhere), for the tests that compare it with the file read back.
    std::string summary_path;
    std::string summary;  // the summaries taken so far
};

// Units a top-level run closes at its end.
constexpr int kUnitsClosedAtEnd[] = {15, 17, 21, 22, 23, 67, 80, 81, 82, 83};

void write_lines(int unit, const std::vector<std::string>& lines) {
    if (unit <= 0) return;
    for (const std::string& l : lines) unit_write_line(unit, l);
}

// A line of the banner box: the text placed at column COL of the
// 57-character box line.
std::string box_line(int col, std::string_view text) {
    std::string line(57, ' ');
    line[1] = '*';
    line[56] = '*';
    if (!text.empty()) line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return std::string(10, ' ') + line;
}

// The foreign structure file of the run: the first format whose reader has
// work space (IW_ABA, IW_SAC, IW_STD >= 1).
struct ForeignInput {
    const InputFormat* format = nullptr;
    std::int64_t at = 0;
    std::int64_t words = 0;
};

// The last record of the control keywords KEYWORDS as a refusal names a
// record, "   Record : SACS (line 2 of control.fem)"; empty when there is
// none or the look-up fails.
std::string last_record_named(const Model& m, const RecordLines& lines, std::span<const std::string_view> keywords) {
    const ConstIntArray mlast = m.array(arr::MLAST);
    const RealView recs = m.writable(arr::SCRTCH);
    if (!m.ok()) return {};
    std::int64_t pos = 0;
    std::string_view name;
    for (const std::string_view k : keywords) {
        const int id = k.empty() ? 0 : KEYIDX(k);
        if (id < 1 || id > ssize_of(mlast)) continue;
        const std::int64_t p = mlast[static_cast<std::size_t>(id - 1)];
        if (p > pos) {
            pos = p;
            name = k;
        }
    }
    if (pos < 1 || pos + 1 > recs.size()) return {};
    const std::string where = lines.where(pos, recs);
    return "   Record : " + record_text(name, StoredRecord(recs, pos)) + (where.empty() ? "" : " (" + where + ")");
}

// The last record of the output keywords of the run's format (the one
// that chose it), as last_record_named names it.
std::string output_record_named(const Model& m, const RecordLines& lines) {
    const OutputFormat* format = output_format(static_cast<int>(m.count(prm::IFORM)));
    if (format == nullptr || !m.ok()) return {};
    return last_record_named(m, lines, format->keywords);
}

ForeignInput foreign_input(const ModelReader& m) {
    for (const InputFormat& f : input_formats()) {
        const std::int64_t at = m.count(f.at);
        const std::int64_t words = m.count(f.words);
        if (at >= 1) return {&f, at, words};
    }
    return {};
}

}  // namespace

std::vector<std::string> startup_banner(int version) {
    static constexpr std::string_view kDescription =
        "Finite-element model conversion and editing";
    std::vector<std::string> b;
    b.emplace_back(54, ' ');
    b.emplace_back(49, ' ');
    const std::string edge = std::string(10, ' ') + " " + std::string(56, '*');
    auto empty = [&] { b.push_back(box_line(1, "")); };
    b.push_back(edge);
    empty();
    b.push_back(box_line(19, "---------------------"));
    b.push_back(box_line(19, "** K o r v  a n e  **"));
    b.push_back(box_line(19, "---------------------"));
    b.push_back(box_line(24, "Version " + fmt::int_field(version, 3)));
    b.push_back(box_line(24, "2022-05-01"));
    empty();
    b.push_back(box_line(3 + static_cast<int>((54 - kDescription.size()) / 2), kDescription));
    empty();
    b.push_back(box_line(23, "Operates on:"));
    empty();
    b.push_back(box_line(5, "SESAM, SESAM Substru, QOR, ABAQUS, STAAD and SACS"));
    empty();
    b.push_back(box_line(18, "Structural File Formats"));
    b.push_back(box_line(27, "and"));
    b.push_back(box_line(18, "TAMLOR Binary Database"));
    empty();
    b.push_back(box_line(24, "Export To:"));
    empty();
    for (std::string_view f : {"- PELIX", "- TIRM", "- SESAM", "- PREFRAME", "- QOR", "- ABAQUS",
                               "- PATRAN", "- HESTORA", "- MOVBYU", "- TIMBA", "- DERAP"})
        b.push_back(box_line(25, f));
    empty();
    empty();
    b.push_back(edge);
    b.emplace_back(54, ' ');
    return b;
}

std::vector<std::string> end_banner(bool completed) {
    std::string line = "  ========  K O R V A N E   O P E R A T I O N S ";
    line += completed ? "    C O M P L E T E D    ========" : "    F A I L E D    ========";
    return {"", "", "", line};
}

void INISES(IntArray mstru, TitleLines& title, int lpu, int& ierr) {
    int status = 0;
    const int nhdlin = GTSTRU(mstru, prm::NHDLIN, lpu, status);
    for (int k = 0; k < nhdlin && k < 3; ++k) title[static_cast<std::size_t>(k)].assign(72, ' ');
    static constexpr std::pair<Param, int> kFixed[] = {
        {prm::LTI, kTerminalIn},
        {prm::LTO, kTerminalOut},
        {prm::LRU1, kControlFile},
        {prm::LRU2, kStructureFile},
        {prm::LRU3, kAdditionalFile},
        {prm::LUNRAF, kRafFile},
        {prm::LUNOUT, kExportFile},
        {prm::LPUS80, kSesamFile},
        {prm::LUNMOV, kMovieFile},
        {prm::LPUQOR, kQorFile},
        {prm::LPUPFR, kPreframeJournal},
        {prm::LPUPLX, kPreframeSecond},
        {prm::LPUFEM, kModelDataFile},
        {prm::MXGEPR, 99},   {prm::MXMAPR, 158},   {prm::MXTPEL, 3},
        {prm::MXADPR, 3},    {prm::MXHYDP, 7},     {prm::MXICEGPR, 40}, {prm::MXBLDPRP, 201},
        {prm::MXBLDGEN, 10}, {prm::NBLDPROP, 30},  {prm::MXWLDLIN, 3},  {prm::MxSoilXD, 20},
        {prm::MxSprDmp, 1},  {prm::MxICNSET, 32}};
    PTSTRU(mstru, prm::LPU, lpu, lpu, status);
    for (const auto& [param, value] : kFixed) PTSTRU(mstru, param, value, lpu, status);
    if (status != 0) fail(lpu, "INISES", ierr);
}

namespace {

// One run of the driver: its work array, the model access over it and the
// status every step shares. A sub-model of the merge keeps its heading to
// itself, so that the merged model is written under the heading of the
// top-level run.
struct DriverRun {
    DriverRun(DriverState& ds_, IntArray iw_, RealView rw_, std::int64_t& nwiw_, IntArray iwparent_,
              int isubmod_, bool& failed_)
        : iw(iw_), rw(rw_), nwiw(nwiw_), iwparent(iwparent_), isubmod(isubmod_), top(isubmod_ == 0),
          failed(failed_), ds(ds_), run_title(top ? ds.title : sub_title),
          m(iw_, kPrintFile, ierr) {}

    static constexpr int lpu = kPrintFile;
    IntArray iw;
    RealView rw;
    std::int64_t& nwiw;
    IntArray iwparent;
    int isubmod;
    bool top;
    bool& failed;
    DriverState& ds;
    TitleLines sub_title;
    TitleLines& run_title;
    int ierr = 0;
    const Model m;
    // The foreign reader's state: filled by its read in the dialogue, used
    // by its count and copy.
    ForeignReaderStates readers;
    // Where each record of the record store begins: noted by the dialogue's
    // reads, named by the model readers' messages.
    RecordLines record_lines;

    int run();
    int failure();
    bool open_store();
    bool read_model(IntArray mstru, ConstIntArray mnumb, ConstIntArray mfirst, ConstIntArray mlast, RealView recs);
    bool sections_checked();
    bool write_model();
    bool summary_written(std::string_view stage);
    bool model_pages_dense();
    bool structure_pages_dense();
    int read_foreign_model(const ForeignInput& foreign, int mode);
};

// A failure of the run. A sub-model run writes its failure banner here; the
// end of a top-level run is the caller's.
int DriverRun::failure() {
    failed = true;
    if (!top) {
        const std::vector<std::string> banner = end_banner(false);
        write_lines(lpu, banner);
        write_lines(ds.terminal, banner);
    }
    return -1;
}

// Steps 1 to 9: the data store over the work array, the arrays and
// parameters every later step needs, and the start-up banner.
bool DriverRun::open_store() {
    // 1. The record store takes a third of the work array.
    if (nwiw < 1 || nwiw > std::numeric_limits<Word>::max() ||
        nwiw > static_cast<std::int64_t>(iw.size())) {
        fail(lpu, "sescon", ierr);
        return false;
    }
    const std::int64_t nwscra = (nwiw / 2) / 3;

    // 2. The memory system and the array directory.
    DMSOPN(iw, nwiw, -kMainArrayNumbers, 0, lpu, ierr);
    if (ierr != 0) return false;
    ARINIT(iw, kMainArrayNames, 8, kMainArraySlots, 0, lpu, ierr);
    if (ierr != 0) return false;

    // 3. The parameter store and the text arrays.
    m.book(arr::MSTRU, kMstruWords, "STRU");
    if (ierr != 0) return false;
    for (auto [a, len] : {std::pair<IntArrayName, std::int64_t>{arr::ICRPRE, 256},
                          {arr::ICTEXT, 2560},
                          {arr::ICFILE, 1280}}) {
        m.book(a, len, "STRU");
        if (ierr != 0) return false;
        m.clear(a);
        if (ierr != 0) return false;
    }
    const IntArray ictext = m.writable(arr::ICTEXT);
    if (ierr != 0) return false;
    ictext[0] = 256;
    ictext[1] = 10;

    // 4. Open the parameter store.
    const IntArray mstru = m.writable(arr::MSTRU);
    if (ierr != 0) return false;
    STROPN(mstru, kMstruWords, 1, 1, lpu, ierr);
    if (ierr != 0) return false;
    m.put(prm::MXSUBS, 1000);
    if (ierr != 0) return false;

    // 5. The superelement table and the index of the record store.
    struct Table {
        IntArrayName array;
        std::int64_t len;
        StoreClass cls;
    };
    // The index lives as long as the record store (freed at step 18).
    static constexpr Table kTables[] = {{arr::MSUBST, 2000, "STRU"},
                                        {arr::MNUMB, kIdentifierSlots, kLastingScratch},
                                        {arr::MFIRST, kIdentifierSlots, kLastingScratch},
                                        {arr::MLAST, kIdentifierSlots, kLastingScratch}};
    for (const Table& t : kTables) {
        const IntArray words = m.book(t.array, t.len, t.cls);
        if (ierr != 0) return false;
        std::fill(words.begin(), words.end(), 0);
    }

    // 6. The record store, filled densely from its start by the readers;
    // it lives until the writer (step 18).
    m.book(arr::SCRTCH, nwscra, kLastingScratch);
    if (ierr != 0) return false;
    fresh::dense(m.words(arr::SCRTCH));
    if (ierr != 0) return false;
    m.put(prm::NWIW, nwiw);
    m.put(prm::NWSCRA, nwscra);
    m.put(prm::NHDLIN, 3);
    if (ierr != 0) return false;

    // 7. A sub-model takes the file names and its transformation from the parent.
    if (!top) {
        m.put(prm::iSubMod, isubmod);
        if (ierr != 0) return false;
        take_parent_names_and_transform(iw, iwparent, lpu, ierr);
        if (ierr != 0) return false;
    }

    // 8. Unit numbers and size limits.
    INISES(mstru, run_title, lpu, ierr);
    if (ierr != 0) return false;

    // 9. The start-up banner on the terminal.
    if (top) {
        ds.terminal = static_cast<int>(m.count(prm::LTO));
        m.put(prm::iKorvVer, kKorvaneVersion);
        if (ierr != 0) return false;
        write_lines(ds.terminal, startup_banner(kKorvaneVersion));
    }
    return true;
}

// A pass of the foreign reader over its work space in the store's tail.
int DriverRun::read_foreign_model(const ForeignInput& foreign, int mode) {
    const IntArray scrtch = m.words(arr::SCRTCH);
    if (ierr != 0) return -1;
    const ReaderSpace s = reader_space(scrtch, foreign.at, foreign.words);
    return read_foreign(*foreign.format, readers, s.ws, s.wsr, foreign.words, iw, rw, mode);
}

// The model arrays just booked above the record store, written by the
// SESAM reader, are asked for large pages as the store is: their first
// writes then cost a page fault per 2 MiB instead of one per 4096 bytes
// (55,000 faults to 19,000 on a model of 330,000 nodes). A large page is
// resident whole for a few words of an array written sparsely (35 MB more
// at the peak there), which the memory allowed beside a SESAM file (three
// times its size) holds; beside a structure file, a third of the size of
// the same model's SESAM file, it does not, so that path keeps plain pages.
bool DriverRun::model_pages_dense() {
    const ConstIntArray store = m.words(arr::SCRTCH);
    if (ierr != 0) return false;
    const std::int64_t from = store.data() + store.size() - iw.data();
    const std::int64_t to = DMSPAR(iw, 4) - 1;  // the last word booked
    if (from < to && to <= ssize_of(iw))
        fresh::dense(iw.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
    return true;
}

// The structure-file reader writes the node and element tables in full,
// a row for every node and element (and the elements of every node after
// them): those arrays alone are asked for large pages, the whole large
// pages inside each (fresh::dense), so that no page of them is resident for
// more than it holds. The tables it writes in places (loads, boundary
// codes, eccentricity references, masses) keep plain pages: the peak stays
// what it was beside the structure file, a third of the size of the same
// model's SESAM file. The fixations, filled when booked, have their pages
// already.
bool DriverRun::structure_pages_dense() {
    static constexpr IntArrayName kTables[] = {arr::MNPEX, arr::MELEX, arr::MELTYP, arr::MELMAT,
                                               arr::MELGEO, arr::MNPC, arr::MPMNPC, arr::MNELNP,
                                               arr::MELNP};
    for (const IntArrayName a : kTables) {
        if (m.booked(a)) fresh::dense(m.writable(a));
    }
    if (m.booked(arr::TCOORD)) fresh::dense(m.words(arr::TCOORD));
    return ierr == 0;
}

// The sections as the structure file's reader checks them, for a model
// read from any other file (that reader checks its own): a dimension or a
// property the file cannot hold (a profile of no height, a box of no wall)
// is refused here, naming the geometry, rather than written to a file that
// does not read back. A model of no sections has nothing to check.
bool DriverRun::sections_checked() {
    const std::int64_t nge = m.count(prm::NGE);
    if (ierr != 0) return false;
    if (nge > 0) CHKGEOID(iw, rw, lpu, ierr);
    return ierr == 0;
}

// Steps 13 to 16: the model counts, every model array booked and filled by
// exactly one reader.
bool DriverRun::read_model(IntArray mstru, ConstIntArray mnumb, ConstIntArray mfirst, ConstIntArray mlast,
                           RealView recs) {
    const ForeignInput foreign = foreign_input(m);
    const bool merge = m.count(prm::MergStru) == 1 && top;
    if (ierr != 0) return false;

    // 13. First reader pass: the model counts. A model of a foreign format
    // takes the switches of the control file as one read from a structure
    // file does (the sizing pass puts them there), the defaults where it
    // sets none: the commands run by one rule whatever the model was read
    // from (nodes on a LIMITMOD cut fixed unless a switch says otherwise).
    if (foreign.format != nullptr) {
        if (read_foreign_model(foreign, 4) != 0) return false;
        Pro_Switches(recs, mfirst, mlast, mstru, mnumb, lpu, ierr, &record_lines);
    } else if (merge) {
        count_sub_models(iw, rw, [this](IntArray subiw, std::int64_t& nw, IntArray parent, int sub) {
            bool sub_failed = false;
            const int result = DriverRun(ds, subiw, RealView(subiw), nw, parent, sub, sub_failed).run();
            return sub_failed ? -1 : result;
        }, lpu, ierr);
        // A merge that fails names the record that asked for it.
        static constexpr std::string_view kMerge[] = {"MERGSTRU"};
        if (ierr != 0) {
            int own = 0;
            const std::string asked_by = last_record_named(Model(iw, lpu, own), record_lines, kMerge);
            if (!asked_by.empty()) refusal_text(lpu, asked_by);
        }
    } else {
        SESKEY(mstru, mnumb, recs, mfirst, mlast, lpu, ierr, &record_lines);
    }
    if (ierr != 0) return false;

    // 14. Book every model array.
    SESMAN(iw, rw, mstru, lpu, ierr);
    if (ierr != 0) return false;

    // 15. Second reader pass: fill the model arrays.
    const std::int64_t inpqor = m.count(prm::INPQOR);
    if (ierr != 0) return false;
    if (inpqor != 1 && foreign.format == nullptr && !merge && !model_pages_dense()) return false;
    if (inpqor == 1 && !structure_pages_dense()) return false;
    if (inpqor == 1) {
        QORSTR(iw, rw, mfirst, mlast, recs, mstru, 1, lpu, ierr, &record_lines);
    } else if (foreign.format != nullptr) {
        if (read_foreign_model(foreign, 5) != 0) return false;
    } else if (merge) {
        append_sub_models(iw, rw, lpu, ierr);
    } else {
        PROSTR(iw, rw, mfirst, mlast, recs, mstru, lpu, ierr, &record_lines);
    }
    if (ierr != 0) return false;
    if (inpqor != 1 && !sections_checked()) return false;

    // 16. The merge's work space, when it booked one.
    if (m.booked(arr::RWL)) {
        m.release(arr::RWL);
        if (ierr != 0) return false;
    }
    return true;
}

// The summary of the model at STAGE added to the file the run was asked to
// write it to (a top-level run only; nothing when none was asked for). The
// file holds every summary taken so far, so that it is whole after each.
bool DriverRun::summary_written(std::string_view stage) {
    if (!top || ds.summary_path.empty()) return true;
    const SummaryStage at = stage == "read" ? SummaryStage::Read : SummaryStage::Written;
    ds.summary += summary_text(summarize_model(m, at), stage);
    if (ierr != 0) return false;
    std::FILE* f = std::fopen(ds.summary_path.c_str(), "w");
    const bool ok = f != nullptr && std::fwrite(ds.summary.data(), 1, ds.summary.size(), f) == ds.summary.size();
    const int error = errno;
    const bool closed = f != nullptr && std::fclose(f) == 0;
    if (ok && closed) return true;
    write_lines(ds.terminal, {" *** The model summary cannot be written to " + ds.summary_path + ": " +
                              std::strerror(error)});
    fail(lpu, "sescon", ierr);
    return false;
}

// Why a run whose output format is FORMAT (nullptr: none) writes no model
// file.
std::string no_model_reason(const OutputFormat* format, const RunNotes& notes) {
    if (format != nullptr)
        return std::string(format->keywords[0]) + " has no writer in this program, and no other output is chosen";
    if (notes.output.empty())
        return "the control file names no output keyword (QOR, SESAM, ABAQUS, SACS, PATRAN, PREFRAME, TIMBA, DERAP, "
               "HESTORA, RAF, IW_INC, MOVBYU or VTF)";
    return "a command ended the run before its output (" + notes.output + "): the lines above say which";
}

// Steps 18 to 21: the record store freed, then the writer of the output
// format.
bool DriverRun::write_model() {
    if (!summary_written("written")) return false;
    // The record of the output keyword with its line, named when the writer
    // fails: the record store is gone by then.
    const std::string chosen_by = output_record_named(m, record_lines);
    if (ierr != 0) return false;
    // 18. The record store is gone from here on (one compaction).
    constexpr std::string_view kStore[] = {arr::SCRTCH.name, arr::MLAST.name, arr::MFIRST.name,
                                           arr::MNUMB.name};
    ARFREE(iw, kStore, "NOCLEAN", lpu, ierr);
    if (ierr != 0) return false;
    m.put(prm::NWSCRA, 0);

    // 19.-21. The writer of the output format.
    const std::int64_t iform = m.count(prm::IFORM);
    if (ierr != 0) return false;
    const OutputFormat* format = output_format(static_cast<int>(iform));
    ds.format_name = format != nullptr ? std::string(format->name) : std::string(6, ' ');
    if (ds.format_name != "      ") {
        std::string dashes(40, '-');  // a blank and 39 dashes
        dashes[0] = ' ';
        unit_write_line(kTerminalOut, "");
        unit_write_line(kTerminalOut, dashes);
        unit_write_line(kTerminalOut, "  Writing " + ds.format_name + "input ");
        unit_write_line(kTerminalOut, dashes);
        unit_write_line(kTerminalOut, "");
    }
    if (top && (format == nullptr || format->routine.empty())) ds.notes.no_model = no_model_reason(format, ds.notes);
    if (format == nullptr) return ierr == 0;
    check_model_references(m);
    if (ierr != 0) return false;
    write_output(*format, iw, rw, run_title, lpu, ierr);
    if (ierr != 0 && !chosen_by.empty()) {
        refusal_text(lpu, "   The output that failed is chosen by:");
        refusal_text(lpu, chosen_by);
    }
    return ierr == 0;
}

// Steps 1 to 24 of a run. FAILED tells a failure from the status of the
// optional prints in the result.
int DriverRun::run() {
    if (!open_store()) return failure();

    // The arrays of the record store (nothing is booked or freed in between).
    const IntArray mstru = m.writable(arr::MSTRU);
    const IntArray mnumb = m.writable(arr::MNUMB);
    const IntArray mfirst = m.writable(arr::MFIRST);
    const IntArray mlast = m.writable(arr::MLAST);
    const IntArray msubst = m.writable(arr::MSUBST);
    const IntArray icrpre = m.writable(arr::ICRPRE);
    const RealView recs = m.writable(arr::SCRTCH);
    if (ierr != 0) return failure();

    // 10. The file dialogue.
    SESINP({mstru, {recs, mnumb, mfirst, mlast}, msubst, icrpre, iw, &record_lines}, run_title, ds.keywords, ds.notes,
           readers, lpu, ierr);
    if (ierr != 0) return failure();

    // 11. The banner on the print file.
    if (!top) {
        set_sub_model_id_offsets(iw, iwparent, lpu, ierr);
        if (ierr != 0) return failure();
    } else {
        m.put(prm::iKorvVer, kKorvaneVersion);
        if (ierr != 0) return failure();
        write_lines(lpu, startup_banner(kKorvaneVersion));
    }

    // 12. A soil-database conversion is the whole run.
    if (m.count(prm::IT2PLX) == 1) {
        if (ierr != 0) return failure();
        int st = 0;
        SOILCV(st);
        if (st != 0) return failure();
        return 0;
    }
    if (ierr != 0) return failure();
    if (!read_model(mstru, mnumb, mfirst, mlast, recs)) return failure();
    if (!summary_written("read")) return failure();

    // 17. Command processing; the store arrays may have moved.
    {
        const ConstIntArray first = m.array(arr::MFIRST);
        const ConstIntArray last = m.array(arr::MLAST);
        const RealView store = m.writable(arr::SCRTCH);
        if (ierr != 0) return failure();
        PROSES(iw, rw, first, last, store, mstru, lpu, ierr, &record_lines);
        if (ierr != 0) return failure();
    }

    if (!write_model()) return failure();

    // 22. Optional prints of the parameter store and the array table.
    int result = 0;
    const std::int64_t iprint = m.count(prm::IPRINT);
    if (ierr != 0) return failure();
    if (iprint > 5) {
        int status = 0;
        DMPKEY(mstru, lpu, status);
        DMSUSE(iw, lpu, status);
        result = status;
    }

    // 23. The space used.
    nwiw = static_cast<std::int64_t>(DMSPAR(iw, 4)) / 1000 * 1000 + 2000;
    DMSUPD(iw, nwiw);
    if (DMSERR(iw) != 0) return failure();

    // 24. A sub-model reports its size and returns.
    if (!top) fmt::LineBuilder().text(" Used WorkSpace: ").i(nwiw, 7).write(ds.terminal);
    return result;
}

// 25. The end of a top-level run. Its outputs are written together, when the
// run succeeded, or none of them; the print file, the report of the run, is
// written either way, and the completion banner reaches the terminal only
// after every file of the run is written whole. A print file that cannot be
// written fails the run, and nothing of the run is written.
int end_run(const DriverState& ds, bool failed, int result) {
    constexpr int lpu = kPrintFile;
    // The print file's name while it is open: a failure points the terminal to it.
    const std::string print_file = unit_file_name(lpu);
    bool print_ok = true;
    // What the run did not do, in its last lines before the banner: a
    // failed run also names the records it did not run.
    const auto notes = [&ds](bool completed) {
        std::vector<std::string> lines = end_note_lines(ds.notes, completed);
        if (!lines.empty()) lines.insert(lines.begin(), "");
        return lines;
    };
    try {
        if (failed) {
            unit_discard_outputs(lpu);
            write_lines(lpu, notes(false));
            write_lines(lpu, end_banner(false));
        } else if (result == 0) {
            write_lines(lpu, notes(true));
            write_lines(lpu, end_banner(true));
        }
        unit_close(lpu);
    } catch (const OutputFailed&) {
        print_ok = false;
    }
    if (!print_ok) {
        if (!failed) unit_discard_outputs(lpu);
        unit_run_end(false);
        failed = true;
    } else if (!unit_run_end(true)) {
        failed = true;
    }
    if (failed && print_ok && !print_file.empty())
        write_lines(ds.terminal, {"", " The reasons are in the print file " + print_file});
    if (failed || result == 0) {
        write_lines(ds.terminal, notes(!failed));
        write_lines(ds.terminal, end_banner(!failed));
    }
    for (int u : kUnitsClosedAtEnd) unit_discard(u);  // after a failure: what is still open
    return failed ? -1 : result;
}

}  // namespace

int sescon(IntArray iw, RealView rw, std::int64_t& nwiw, IntArray iwparent, int isubmod,
           std::string_view model_summary) {
    bool failed = false;
    DriverState ds;
    ds.summary_path = model_summary;
    if (isubmod != 0) {
        const int result = DriverRun(ds, iw, rw, nwiw, iwparent, isubmod, failed).run();
        return failed ? -1 : result;
    }
    constexpr int lpu = kPrintFile;
    // What the free-format reader and the array catalogue kept from an
    // earlier run in this process is not this run's.
    fii() = FreeFormatState{};
    ArCatReset();
    unit_hold(lpu);  // lines before the print file opens go to its head
    dialogue_echo_reset();
    // Nor is the echo's print file a later run's, or a later reader's
    // called on its own: the echo ends with the run, however it ends.
    struct EchoEnds {
        EchoEnds() = default;
        EchoEnds(const EchoEnds&) = delete;
        EchoEnds& operator=(const EchoEnds&) = delete;
        ~EchoEnds() { dialogue_echo_reset(); }
    } echo_ends;
    unit_run_begin();
    int result = 0;
    try {
        result = DriverRun(ds, iw, rw, nwiw, iwparent, isubmod, failed).run();
        if (!failed) {
            unit_close_outputs(lpu);
            for (int u : kUnitsClosedAtEnd) {
                if (u != lpu) unit_close(u);
            }
        }
    } catch (const OutputFailed&) {
        failed = true;  // reported where it happened
    } catch (...) {
        // A stop of the run: the print file keeps what it holds, no other
        // output of the run is written.
        unit_discard_outputs(lpu);
        try {
            unit_close(lpu);
        } catch (const OutputFailed&) {
        }
        unit_run_end(true);
        throw;
    }
    return end_run(ds, failed, result);
}

}  // namespace korvane
