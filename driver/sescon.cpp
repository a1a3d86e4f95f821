#include "driver/sescon.h"

#include <array>
#include <limits>
#include <tuple>
#include <utility>

#include "commands/proses.h"
#include "datastore/fortran_format.h"
#include "datastore/main_array_names.h"
#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/raf_output.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "datastore/work_array_dump.h"
#include "driver/file_dialogue.h"
#include "driver/pending_steps.h"
#include "driver/substructure_merge.h"
#include "modelin/booking.h"
#include "modelin/qor_reader.h"
#include "modelin/sesam_builder.h"
#include "modelin/sizing.h"
#include "modelout/qor_writer.h"
#include "modelout/sesam_writer.h"
#include "records/identifier_table.h"

namespace korvane {
namespace {

// State shared by the nested runs of the driver.
struct DriverState {
    TitleLines title;
    std::string format_name = std::string(6, ' ');
    int terminal = kTerminalOut;  // LTO of the top-level run
};

DriverState& driver_state() {
    static DriverState s;
    return s;
}

// Output format number -> format name (blank: no writer).
constexpr std::array<std::string_view, 16> kFormatNames = {
    "      ", "TIMBA ", "DERAP ", "KOLUN ", "PALMIR", "HESTOR", "MOVBYU", "PATRAN",
    "SESAM ", "QOR   ", "ABAQUS", "RAF   ", "PREFRA", "SACS  ", "VTF   ", "IW_INC"};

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

// The work space of a foreign reader: element AT of the record store on,
// NW words.
struct ReaderSpace {
    IntArray ws;
    RealView wsr;
};

ReaderSpace reader_space(IntArray iw, std::int64_t scrtch, std::int64_t at, std::int64_t nw) {
    const std::int64_t real_pos = scrtch + at - 1;
    return {iw.subspan(static_cast<std::size_t>(2 * real_pos - 2), static_cast<std::size_t>(nw)),
            RealView(iw, real_pos, nw / 2)};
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

void sescon_reset() { driver_state() = DriverState{}; }

void INISES(IntArray mstru, TitleLines& title, int lpu, int& ierr) {
    int status = 0;
    const int nhdlin = GTSTRU(mstru, "NHDLIN", lpu, status);
    for (int k = 0; k < nhdlin && k < 3; ++k) title[static_cast<std::size_t>(k)].assign(72, ' ');
    static constexpr std::pair<std::string_view, int> kFixed[] = {
        {"LTI", 5},       {"LTO", 6},       {"LRU1", 7},      {"LRU2", 8},       {"LRU3", 9},
        {"LUNRAF", 10},   {"LUNOUT", 15},   {"LPUS80", 21},   {"LUNMOV", 22},    {"LPUQOR", 23},
        {"LPUPFR", 24},   {"LPUPLX", 25},   {"LPUFEM", 27},   {"MXGEPR", 99},    {"MXMAPR", 158},
        {"MXTPEL", 3},    {"MXADPR", 3},    {"MXHYDP", 7},    {"MXICEGPR", 40},  {"MXBLDPRP", 201},
        {"MXBLDGEN", 10}, {"NBLDPROP", 30}, {"MXWLDLIN", 3},  {"MxSoilXD", 20},  {"MxSprDmp", 1},
        {"MxICNSET", 32}};
    PTSTRU(mstru, "LPU", lpu, lpu, status);
    for (const auto& [name, value] : kFixed) PTSTRU(mstru, name, value, lpu, status);
    if (status != 0) fail(lpu, "INISES", ierr);
}

int sescon(IntArray iw, RealView rw, std::int64_t& nwiw, IntArray iwparent, int isubmod) {
    constexpr int lpu = kPrintUnit;
    const bool top = isubmod == 0;
    DriverState& ds = driver_state();
    // A sub-model of the merge keeps its heading to itself, so that the
    // merged model is written under the heading of the top-level run.
    TitleLines sub_title;
    TitleLines& run_title = top ? ds.title : sub_title;
    if (top) {
        ds.terminal = kTerminalOut;
        unit_hold(lpu);  // lines before the print file opens go to its head
    }

    auto close_units = [&] {
        if (!top) return;
        for (int u : kUnitsClosedAtEnd) unit_close(u);
    };
    auto failure = [&] {
        const std::vector<std::string> banner = end_banner(false);
        write_lines(lpu, banner);
        write_lines(ds.terminal, banner);
        close_units();
        return -1;
    };

    int ierr = 0;
    // 1. The record store takes a third of the work array.
    if (nwiw < 1 || nwiw > std::numeric_limits<Word>::max() ||
        nwiw > static_cast<std::int64_t>(iw.size())) {
        fail(lpu, "sescon", ierr);
        return failure();
    }
    const std::int64_t nwscra = (nwiw / 2) / 3;

    // 2. The memory system and the array directory.
    DMSOPN(iw, nwiw, -kMainArrayNumbers, 0, lpu, ierr);
    if (ierr != 0) return failure();
    ARINIT(iw, kMainArrayNames, 8, kMainArraySlots, 0, lpu, ierr);
    if (ierr != 0) return failure();

    // 3. The parameter store and the text arrays.
    std::int64_t pos = 0;
    std::int64_t pmstru = 0;
    ARBOOK(iw, "MSTRU", pmstru, kMstruWords, "STRU", "IN", lpu, ierr);
    if (ierr != 0) return failure();
    for (auto [name, len] : {std::pair<std::string_view, std::int64_t>{"ICRPRE", 256},
                             {"ICTEXT", 2560},
                             {"ICFILE", 1280}}) {
        ARBOOK(iw, name, pos, len, "STRU", "IN", lpu, ierr);
        if (ierr != 0) return failure();
        ARZERO(iw, name, lpu, ierr);
        if (ierr != 0) return failure();
    }
    const std::int64_t pictext = ARGTIP(iw, "ICTEXT", lpu, ierr);
    if (ierr != 0) return failure();
    iw_at(iw, pictext) = 256;
    iw_at(iw, pictext + 1) = 10;

    // 4. Open the parameter store.
    IntArray mstru = iw.subspan(static_cast<std::size_t>(pmstru - 1), kMstruWords);
    STROPN(mstru, kMstruWords, 1, 1, lpu, ierr);
    if (ierr != 0) return failure();
    PTSTRU(mstru, "MXSUBS", 1000, lpu, ierr);
    if (ierr != 0) return failure();

    // 5. The superelement table and the index of the record store.
    for (auto [name, len, cls] : {std::tuple<std::string_view, std::int64_t, std::string_view>{
                                      "MSUBST", 2000, "STRU"},
                                  {"MNUMB", kIdentifierSlots, "SKIP"},
                                  {"MFIRST", kIdentifierSlots, "SKIP"},
                                  {"MLAST", kIdentifierSlots, "SKIP"}}) {
        ARBOOK(iw, name, pos, len, cls, "IN", lpu, ierr);
        if (ierr != 0) return failure();
        for (std::int64_t k = 0; k < len; ++k) iw_at(iw, pos + k) = 0;
    }

    // 6. The record store.
    std::int64_t pscrtch = 0;
    ARBOOK(iw, "SCRTCH", pscrtch, nwscra, "SKIP", "RE", lpu, ierr);
    if (ierr != 0) return failure();
    PTSTRU(mstru, "NWIW", static_cast<Word>(nwiw), lpu, ierr);
    PTSTRU(mstru, "NWSCRA", static_cast<Word>(nwscra), lpu, ierr);
    PTSTRU(mstru, "NHDLIN", 3, lpu, ierr);
    if (ierr != 0) return failure();

    // 7. A sub-model takes the file names and its transformation from the parent.
    if (!top) {
        PTSTRU(mstru, "iSubMod", isubmod, lpu, ierr);
        if (ierr != 0) return failure();
        Mrg_Ini1(iw, iwparent, lpu, ierr);
        if (ierr != 0) return failure();
    }

    // 8. Unit numbers and size limits.
    INISES(mstru, run_title, lpu, ierr);
    if (ierr != 0) return failure();

    // 9. The start-up banner on the terminal.
    if (top) {
        ds.terminal = GTSTRU(mstru, "LTO", lpu, ierr);
        PTSTRU(mstru, "iKorvVer", kKorvaneVersion, lpu, ierr);
        if (ierr != 0) return failure();
        write_lines(ds.terminal, startup_banner(kKorvaneVersion));
    }

    // The arrays of the record store (nothing is booked or freed in between).
    auto array_at = [&](std::string_view name, std::int64_t len) {
        const std::int64_t p = ARGTIP(iw, name, lpu, ierr);
        return iw.subspan(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(len));
    };
    IntArray mnumb = array_at("MNUMB", kIdentifierSlots);
    IntArray mfirst = array_at("MFIRST", kIdentifierSlots);
    IntArray mlast = array_at("MLAST", kIdentifierSlots);
    IntArray msubst = array_at("MSUBST", 2000);
    IntArray icrpre = array_at("ICRPRE", 256);
    if (ierr != 0) return failure();
    const RealView recs(iw, pscrtch, nwscra);

    // 10. The file dialogue.
    SESINP(mstru, mnumb, mfirst, mlast, recs, run_title, msubst, icrpre, iw, rw, lpu, ierr);
    if (ierr != 0) return failure();

    // 11. The banner on the print file.
    if (!top) {
        Mrg_Ini3(iw, iwparent, lpu, ierr);
        if (ierr != 0) return failure();
    } else {
        PTSTRU(mstru, "iKorvVer", kKorvaneVersion, lpu, ierr);
        if (ierr != 0) return failure();
        write_lines(lpu, startup_banner(kKorvaneVersion));
    }

    int result = 0;
    // 12. A soil-database conversion is the whole run.
    if (GTSTRU(mstru, "IT2PLX", lpu, ierr) == 1) {
        if (ierr != 0) return failure();
        if (SOILCV() != 0) return failure();
    } else {
        if (ierr != 0) return failure();
        const int iw_aba = GTSTRU(mstru, "IW_ABA", lpu, ierr);
        const int nw_aba = GTSTRU(mstru, "NW_ABA", lpu, ierr);
        const int iw_sac = GTSTRU(mstru, "IW_SAC", lpu, ierr);
        const int nw_sac = GTSTRU(mstru, "NW_SAC", lpu, ierr);
        const int iw_std = GTSTRU(mstru, "IW_STD", lpu, ierr);
        const int nw_std = GTSTRU(mstru, "NW_STD", lpu, ierr);
        const bool merge = GTSTRU(mstru, "MergStru", lpu, ierr) == 1 && top;
        if (ierr != 0) return failure();

        // 13. First reader pass: the model counts.
        if (iw_aba >= 1) {
            const ReaderSpace s = reader_space(iw, pscrtch, iw_aba, nw_aba);
            if (ABQINP(s.ws, s.wsr, nw_aba, iw, rw, 4) != 0) return failure();
        } else if (iw_sac >= 1) {
            const ReaderSpace s = reader_space(iw, pscrtch, iw_sac, nw_sac);
            if (SACINP(s.ws, s.wsr, nw_sac, iw, rw, 4) != 0) return failure();
        } else if (iw_std >= 1) {
            const ReaderSpace s = reader_space(iw, pscrtch, iw_std, nw_std);
            if (STDINP(s.ws, s.wsr, nw_std, iw, rw, 4) != 0) return failure();
        } else if (merge) {
            Mrg000(iw, rw, lpu, ierr);
        } else {
            SESKEY(mstru, mnumb, recs, mfirst, mlast, lpu, ierr);
        }
        if (ierr != 0) return failure();

        // 14. Book every model array.
        SESMAN(iw, rw, mstru, lpu, ierr);
        if (ierr != 0) return failure();

        // 15. Second reader pass: fill the model arrays.
        const int inpqor = GTSTRU(mstru, "INPQOR", lpu, ierr);
        if (ierr != 0) return failure();
        if (inpqor == 1) {
            QORSTR(iw, rw, mfirst, mlast, recs, mstru, 1, lpu, ierr);
        } else if (iw_aba >= 1) {
            const ReaderSpace s = reader_space(iw, pscrtch, iw_aba, nw_aba);
            if (ABQINP(s.ws, s.wsr, nw_aba, iw, rw, 5) != 0) return failure();
        } else if (iw_sac >= 1) {
            const ReaderSpace s = reader_space(iw, pscrtch, iw_sac, nw_sac);
            if (SACINP(s.ws, s.wsr, nw_sac, iw, rw, 5) != 0) return failure();
        } else if (iw_std >= 1) {
            const ReaderSpace s = reader_space(iw, pscrtch, iw_std, nw_std);
            if (STDINP(s.ws, s.wsr, nw_std, iw, rw, 5) != 0) return failure();
        } else if (merge) {
            mrg100(iw, rw, lpu, ierr);
        } else {
            PROSTR(iw, rw, mfirst, mlast, recs, mstru, lpu, ierr);
        }
        if (ierr != 0) return failure();

        // 16. The merge's work space, when it booked one.
        if (DMSINQ(iw, "RWL", 3) > 0) {
            ARFREE(iw, "RWL", "NOCLEAN", lpu, ierr);
            if (ierr != 0) return failure();
        }

        // 17. Command processing; the store arrays may have moved.
        {
            const std::int64_t pf = ARGTIP(iw, "MFIRST", lpu, ierr);
            const std::int64_t pl = ARGTIP(iw, "MLAST", lpu, ierr);
            const std::int64_t ps = ARGTIP(iw, "SCRTCH", lpu, ierr);
            if (ierr != 0) return failure();
            PROSES(iw, rw, iw.subspan(static_cast<std::size_t>(pf - 1), kIdentifierSlots),
                   iw.subspan(static_cast<std::size_t>(pl - 1), kIdentifierSlots),
                   RealView(iw, ps, nwscra), mstru, lpu, ierr);
            if (ierr != 0) return failure();
        }

        // 18. The record store is gone from here on (one compaction).
        constexpr std::string_view kStore[] = {"SCRTCH", "MLAST", "MFIRST", "MNUMB"};
        ARFREE(iw, kStore, "NOCLEAN", lpu, ierr);
        if (ierr != 0) return failure();
        PTSTRU(mstru, "NWSCRA", 0, lpu, ierr);

        // 19.-21. The writer of the output format.
        const int iform = GTSTRU(mstru, "IFORM", lpu, ierr);
        if (ierr != 0) return failure();
        ds.format_name = iform >= 1 && iform <= 15 ? std::string(kFormatNames[static_cast<std::size_t>(iform)])
                                                   : std::string(6, ' ');
        if (ds.format_name != "      ") {
            const std::string dashes = " " + std::string(39, '-');
            unit_write_line(kTerminalOut, "");
            unit_write_line(kTerminalOut, dashes);
            unit_write_line(kTerminalOut, "  Writing " + ds.format_name + "input ");
            unit_write_line(kTerminalOut, dashes);
            unit_write_line(kTerminalOut, "");
        }
        const TitleLines& title = run_title;
        switch (iform) {
            case 1: TIMBA(iw, rw, title, lpu, ierr); break;
            case 2: DERAP(iw, rw, title, lpu, ierr); break;
            case 5: HESTOR(iw, rw, title, lpu, ierr); break;
            case 6: MOVBYU(iw, rw, lpu, ierr); break;
            case 7: PATRAN(iw, rw, title, lpu, ierr); break;
            case 8: SESAM(iw, rw, title, lpu, ierr); break;
            case 9: QORWRI(iw, rw, title, lpu, ierr); break;
            case 10: ABAQUS(iw, rw, title, lpu, ierr); break;
            case 11: RAFWRI(iw, rw, title, lpu, ierr); break;
            case 12: PREFRA(iw, rw, title, lpu, ierr); break;
            case 13: SACS(iw, rw, title, lpu, ierr); break;
            case 14: VTF(iw, rw, title, lpu, ierr); break;
            case 15: IW_INC(iw, rw, title, lpu, ierr); break;
            default: break;  // none, KOLUN and PALMIR write nothing
        }
        if (ierr != 0) return failure();

        // 22. Optional prints of the parameter store and the array table.
        const int iprint = GTSTRU(mstru, "IPRINT", lpu, ierr);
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
        if (!top) {
            fmt::LineBuilder().text(" Used WorkSpace: ").i(nwiw, 7).write(ds.terminal);
            return result;
        }
    }

    // 25. The end of a top-level run.
    if (top) {
        if (result == 0) {
            const std::vector<std::string> banner = end_banner(true);
            write_lines(lpu, banner);
            write_lines(ds.terminal, banner);
        }
        close_units();
    }
    return result;
}

}  // namespace korvane
