#include "foreign/foreign_frame.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelin/property_checks.h"
#include "records/identifier_table.h"

namespace korvane {
namespace {

// Words of the private parameter store and array numbers of the private
// memory system (its named-array manager takes 200 of them).
constexpr std::int64_t kPrivateMstruWords = 610;
constexpr int kPrivateArrayNumbers = 203;
constexpr int kPrivateArrays = 200;

// ---- Count mode ----

// A main parameter and, per format, the private parameter it takes its
// value from (nullptr: the format does not put it).
struct CountRow {
    Param main;
    std::array<const Param*, 3> from;
};

constexpr CountRow kCounts[] = {
    {prm::NNP, {&prm::NNP, &prm::NNP, &prm::NNP}},
    {prm::NEL, {&prm::NEL, &prm::NEL, &prm::NEL}},
    {prm::NBEAM, {&prm::NBEAM, &prm::NEL, &prm::NBEAM}},
    {prm::NMA, {&prm::NMA, &prm::NMA, &prm::NMA}},
    {prm::NGE, {&prm::NGE, &prm::NGE, &prm::NGE}},
    {prm::NLC, {&prm::NLC, &prm::NLC, &prm::NLC}},
    {prm::NTRANS, {&prm::NTRANS, &prm::NTRANS, &prm::NTRANS}},
    {prm::NECC, {&prm::NECC, &prm::NECC, &prm::NECC}},
    {prm::MXELNP, {&prm::MXELNP, &prm::MXELNP, &prm::MXELNP}},
    {prm::NWMNPC, {&prm::NWMNPC, &prm::NWMNPC, &prm::NWMNPC}},
    {prm::NLDCS, {&prm::NLDCS, &prm::NLDCS, &prm::NLDCS}},
    {prm::MXLDCX, {&prm::NLDCS, &prm::NLDCS, &prm::NLDCS}},
    {prm::NELLOA, {&prm::NEL, &prm::NEL, &prm::NEL}},
    {prm::NNPLOA, {&prm::NNP, &prm::NNP, &prm::NNP}},
    {prm::MXGEPR, {nullptr, nullptr, &prm::MXGEPR}},
    {prm::MXMAPR, {nullptr, nullptr, &prm::MXMAPR}},
    {prm::NELGRP, {&prm::NELGRP, &prm::NELGRP, &prm::NELGRP}},
    {prm::MXGRUP, {&prm::NELGRP, &prm::NELGRP, &prm::NELGRP}},
    {prm::MXICEGPR, {nullptr, nullptr, &prm::MXICEGPR}},
    {prm::NwMMGRUP, {&prm::NwMMGRUP, &prm::NwMMGRUP, &prm::NwMMGRUP}},
    {prm::NwMEGR, {&prm::NwMEGR, &prm::NwMEGR, &prm::NwMEGR}},
    {prm::NwMMGNOD, {&prm::NwMMGNOD, &prm::NwMMGNOD, nullptr}},
    {prm::IUNIT, {nullptr, &prm::IUNIT, nullptr}},  // the model's units (properties/model_units.h)
};

// ---- Copy mode ----

// The copy option of an array per format: E "Equal", P "Partly", D "Diff",
// '-' not copied.
struct CopyRow {
    std::string_view name;
    std::array<char, 3> option;
};

constexpr CopyRow kCopies[] = {
    {arr::MNPEX.name, {'P', 'P', 'E'}},
    {arr::MELEX.name, {'E', 'P', 'E'}},
    {arr::MNELNP.name, {'P', 'P', 'E'}},
    {arr::MELNP.name, {'P', 'P', 'E'}},
    {arr::MELTYP.name, {'E', 'P', 'E'}},
    {arr::MELMAT.name, {'E', 'P', 'E'}},
    {arr::MELLOC.name, {'E', 'P', 'E'}},
    {arr::MELGEO.name, {'E', 'P', 'E'}},
    {arr::MNPC.name, {'E', 'P', 'E'}},
    {arr::MELECC.name, {'E', 'P', 'E'}},
    {arr::MELFIX.name, {'-', 'P', 'P'}},
    {arr::MELFLD.name, {'-', 'P', '-'}},
    {arr::MELTRANS.name, {'-', 'P', 'E'}},
    {arr::MPMNPC.name, {'E', 'P', 'E'}},
    {arr::MEGR.name, {'P', 'P', 'E'}},
    {arr::MPMEGR.name, {'P', 'P', 'E'}},
    {arr::ICEGR.name, {'P', 'P', 'E'}},
    {arr::MMGRUP.name, {'P', 'P', 'E'}},
    {arr::MPMGRP.name, {'P', 'P', 'E'}},
    {arr::ICGRUP.name, {'-', '-', 'E'}},
    {arr::NBOUN.name, {'P', 'P', 'E'}},
    {arr::MEXECC.name, {'E', 'P', 'E'}},
    {arr::MEXGEO.name, {'E', 'P', 'P'}},
    {arr::MGETYP.name, {'E', 'P', 'P'}},
    {arr::MEXMAT.name, {'E', 'P', 'P'}},
    {arr::MATYP.name, {'E', 'P', 'P'}},
    {arr::MEXLOC.name, {'E', 'P', 'D'}},
    {arr::MEXLOA.name, {'E', 'P', 'E'}},
    {arr::TCOORD.name, {'P', 'P', 'E'}},
    {arr::TCRGEO.name, {'E', 'P', 'P'}},
    {arr::ZLOC.name, {'E', 'P', 'D'}},
    {arr::ECC.name, {'E', 'P', 'E'}},
    {arr::TMAPA.name, {'E', 'P', 'P'}},
    {arr::TNMASS.name, {'P', 'P', 'E'}},
    {arr::CONLOA.name, {'P', 'P', 'E'}},
    {arr::DISLOA.name, {'E', 'P', 'E'}},
    {arr::VOLMLO.name, {'E', 'P', 'E'}},
    {arr::SURLOA.name, {'E', 'P', 'E'}},
    {arr::RNTRAN.name, {'E', 'P', 'E'}},
    {arr::ICLOTY.name, {'-', 'D', 'D'}},
    {arr::MLOTYP.name, {'-', '-', 'D'}},
};

std::string_view copy_option(char c) {
    switch (c) {
        case 'E': return "Equal";
        case 'P': return "Partly";
        default: return "Diff";
    }
}

constexpr std::string_view kFormatNames[] = {"ABAQUS", "SACS", "STAAD"};

// ---- Model records of the control file ----

// The records that the structure-file reader makes model data of (nodes,
// elements, materials, sections, axes, eccentricities, hinges,
// imperfections, loads, masses), and the commands whose room the model
// readers book (node sets, and with them the loads on node sets; member
// imperfections, eccentricities and hinges made elements, removals, parts,
// set names; prescribed motions, whose tables the model's sizing books). A
// model read from a SESAM or structure file takes them from
// the control file; a model of a foreign format is built by its reader
// alone, so a control file that holds them is refused, naming them, rather
// than run without them.
constexpr RecordId kModelRecords[] = {
    // nodes and elements
    "NODE", "BEAM", "SPRNG2GR", "MEMBRANE", "TRISHELL", "QUADSHEL", "SOLID8", "TRISH6", "SUPERELM", "SHELL",
    "BUOYELEM", "BUOYELM4", "LINESPRI", "BLADE", "HYDBODY1", "HYDBODY2", "HYDBODY3", "VESSEL", "EQUIP_1N",
    "EQUIP_2N", "EQUIP_4N",
    // materials
    "ELASTIC", "HYPELAST", "ELPLCURV", "AMATRIX", "MATERIAL", "SPRIDIAG", "SPRIFULL", "LSMAT", "MGDAMP",
    "HBODYDAT", "MISOIEP", "MREF",
    // sections
    "PIPE", "BOX", "IHPROFIL", "PLTHICK", "GBEAMG", "LSECTION", "GENBEAM", "ARBITOPN", "BUOYGEO", "LSGEO", "BAR",
    "COMPOSIT", "LSBEAM", "WINGPROF", "GEOMETRY", "SURFPIPE", "SURFBOX", "SURFIH", "SURFLSEC", "SURFARBI",
    // local axes, eccentricities, transformations, hinges, imperfections
    "UNITVEC", "ECCENT", "NODTRANS", "BEAMHING", "BANANA", "GIMPER", "GELIMP",
    // loads and masses
    "NODELOAD", "BEAMLOAD", "GRAVITY", "PRESSURE", "SHELLOAD", "SHELPRES", "PRESSHIS", "LOAFIELD", "INI_VELO",
    "NODEMASS", "ADDMBEAM", "X_ELMASS",
    // commands whose room the model readers book
    "NODESET", "ECC2ELM", "HING2ELM", "MEMBER", "REMOVE", "PARTDATA", "TDSETNAM",
    // prescribed motions
    "NODEDISP", "NODEVELO", "NODEACC", "BNDISPL", "SOILDISP", "SOILACC"};

// The records of kModelRecords in the main record store (the control
// file's, as the only file read into it with a foreign model): when there
// are any, the lines that refuse them (each kind with its count) on the
// print file and the terminal, and true.
bool control_model_records_refused(const ModelReader& main, std::string_view format, int& st) {
    if (!main.booked(arr::MNUMB)) return false;  // no record store
    const ConstIntArray mnumb = main.array(arr::MNUMB);
    if (st != 0) return true;
    std::vector<std::string> found;
    for (const RecordId r : kModelRecords) {
        const std::int64_t n = iw_at(mnumb, r.id());
        if (n > 0)
            found.push_back(" ***   " + std::string(r.name()) + " (" + std::to_string(n) +
                            (n == 1 ? " record)" : " records)"));
    }
    if (found.empty()) return false;
    unit_report("");
    unit_report(" *** The control file holds records for a model read from a SESAM or structure file;");
    const bool vowel = !format.empty() && std::string_view("AEIOU").find(format.front()) != std::string_view::npos;
    unit_report(std::string(" *** ") + (vowel ? "an " : "a ") + std::string(format) + " model takes none of them:");
    for (const std::string& line : found) unit_report(line);
    unit_report(" *** Write the model as a structure file (QOR) first, then give these records with it");
    return true;
}

void banner(int lpu, std::string_view text) {
    if (lpu <= 0) return;
    for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
    unit_write_line(lpu, "  ======    " + std::string(text) + "    F A I L E D    ======");
}

int read_mode(const ReaderFrame& f, FrameContext& c, IntArray ws, ConstRealView wsr, std::int64_t nw, IntArray iw) {
    int st = 0;
    {
        const ModelReader main(iw, 0, st);
        c.lpu = static_cast<int>(main.count(prm::LPU));
    }
    const ModelReader main(iw, c.lpu, st);
    c.lti = static_cast<int>(main.count(prm::LTI));
    c.lto = static_cast<int>(main.count(prm::LTO));
    c.lru = static_cast<int>(main.count(f.unit));
    c.mxgepr = main.count(prm::MXGEPR);
    c.mxmapr = main.count(prm::MXMAPR);
    c.model_file = unit_file_name(c.lru);
    c.result_prefix.clear();
    if (main.booked(arr::ICRPRE)) {
        const ConstIntArray icrpre = main.array(arr::ICRPRE);
        std::string prefix(icrpre.size(), ' ');
        if (st == 0) INT2CH(prefix, icrpre, static_cast<std::int64_t>(icrpre.size()), c.lpu, st);
        c.result_prefix = std::string(trimmed(prefix));
    }
    if (st != 0) return -1;
    if (control_model_records_refused(main, kFormatNames[static_cast<std::size_t>(f.format)], st)) return -1;

    // The private memory system, its named arrays and its MSTRU.
    DMSOPN_32(ws, nw, -kPrivateArrayNumbers, 0, c.lpu, st);
    if (st != 0) return -1;
    ARINIT(ws, {}, 8, kPrivateArrays, 1, c.lpu, st);
    if (st != 0) return -1;
    std::int64_t pos = 0;
    ARBOOK(ws, arr::MSTRU.name, pos, kPrivateMstruWords, "STRU", "IN", c.lpu, st);
    if (st != 0) return -1;
    STROPN(ws.subspan(static_cast<std::size_t>(pos - 1), kPrivateMstruWords), kPrivateMstruWords, 1, 1,
           c.lpu, st);
    if (st != 0) return -1;

    c.origins = {};
    f.passes(ws, wsr, c, st, &c.origins);
    return st == 0 ? 0 : -1;
}

int count_mode(const ReaderFrame& f, const FrameContext& c, IntArray ws, IntArray iw) {
    int st = 0;
    const ModelReader priv(ws, c.lpu, st);
    const Model main(iw, c.lpu, st);
    const auto column = static_cast<std::size_t>(f.format);
    for (const CountRow& r : kCounts) {
        if (r.from[column] == nullptr) continue;
        const std::int64_t v = priv.count(*r.from[column]);
        main.put(r.main, v);
        if (st != 0) return -1;
    }
    return 0;
}

// The model arrays the copy fills were booked together, from their starts
// on, and the copy writes every page of them that holds a word other than 0
// (most of them): large pages are asked for under the stretch from the
// first to the end of the last, so that the copy's first writes cost a page
// fault per 2 MiB instead of one per 4096 bytes. The words read the same
// either way; pages of zeros stay untouched as before.
void dense_targets(IntArray iw, std::size_t column) {
    const Word* first = nullptr;
    const Word* end = nullptr;
    for (const CopyRow& r : kCopies) {
        if (r.option[column] == '-') continue;
        const ConstIntArray w = stored_words(iw, r.name);
        if (w.empty()) continue;
        if (first == nullptr || w.data() < first) first = w.data();
        if (end == nullptr || w.data() + w.size() > end) end = w.data() + w.size();
    }
    if (first == nullptr) return;
    fresh::dense(
        iw.subspan(static_cast<std::size_t>(first - iw.data()), static_cast<std::size_t>(end - first)));
}

int copy_mode(const ReaderFrame& f, const FrameContext& c, IntArray ws, IntArray iw) {
    const auto column = static_cast<std::size_t>(f.format);
    int st = 0;
    {
        // A pile-soil file (ISOIL >= 1) read no structure: the model is empty.
        const ModelReader priv(ws, c.lpu, st);
        if (priv.count(prm::ISOIL) >= 1) return st == 0 ? 0 : -1;
    }
    dense_targets(iw, column);
    for (const CopyRow& r : kCopies) {
        const char o = r.option[column];
        if (o == '-') continue;
        ARCOPY(ws, iw, r.name, copy_option(o), c.lpu, st);
    }
    if (st != 0) return -1;
    // The sections and materials its elements use, as every reader checks
    // them: named by their ids, the file and the lines of their cards (the
    // copy keeps the private model's rows, which the origins follow).
    const ModelReader main(iw, c.lpu, st);
    const PropertyTables tables = property_tables(main);
    if (st != 0) return -1;
    // (The origins are those of the sections and materials: an element's
    // place is not kept.)
    const PropertyPlace place = [&c](PropertyKind kind, std::int64_t index, std::int64_t /*id*/) {
        if (kind == PropertyKind::Element) return std::string();
        return property_origin_text(c.origins, kind == PropertyKind::Geometry, index, c.model_file);
    };
    check_read_properties(tables, place, f.routine, c.lpu, st);
    return st == 0 ? 0 : -1;
}

}  // namespace

int run_foreign_frame(const ReaderFrame& f, FrameContext& run, IntArray ws, ConstRealView wsr, std::int64_t nw,
                      IntArray iw, ConstRealView /*rw*/, int mode) {
    int result = -1;
    switch (mode) {
        case 2: result = read_mode(f, run, ws, wsr, nw, iw); break;
        case 4: result = count_mode(f, run, ws, iw); break;
        case 5: result = copy_mode(f, run, ws, iw); break;
        default: break;
    }
    if (result != 0) banner(run.lpu, f.banner);
    return result;
}

std::string property_origin_text(const PropertyOrigins& origins, bool geometry, std::int64_t index,
                                 std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    const std::vector<PropertyOrigin>& list = geometry ? origins.geometries : origins.materials;
    const PropertyOrigin* o =
        index >= 1 && index <= static_cast<std::int64_t>(list.size()) ? &list[static_cast<std::size_t>(index - 1)]
                                                                       : nullptr;
    std::string text = o != nullptr ? o->what : std::string();
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (o == nullptr || o->line <= 0) {
        if (!name.empty()) add("in " + name);
        return text;
    }
    add("line " + std::to_string(o->line) + (name.empty() ? "" : " of " + name));
    if (o->values_line > 0 && o->values_line != o->line) add("values on line " + std::to_string(o->values_line));
    return text;
}

bool reader_question(std::string_view text, bool default_yes, int lti, int lto) {
    if (static_cast<std::int64_t>(lti) * lto < 1) return default_yes;
    std::string out = " ";
    out.append(text.substr(0, std::min<std::size_t>(text.size(), 80)));
    unit_write_text(lto, out);
    std::string answer;
    if (unit_read_line(lti, answer) != 0) answer.clear();
    return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y');
}

bool ask_decode_loads(int lti, int lto) {
    return reader_question("Do you want to decode Loads       ?  ", true, lti, lto);
}

std::string loads_not_decoded(std::int64_t left) {
    return " *** Loads not decoded: " + std::to_string(left) + " load lines left unread (answer Y to read them)";
}

void KeptPrintLines::keep(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || text.substr(first).starts_with("*** ERROR IN")) return;
    // Trimmed to the last MOST only now and then: a line costs no move of the rest.
    if (lines_.size() >= 2 * most_) lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(most_));
    lines_.emplace_back(text);
}

std::string load_value_not_held(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return std::string(b) + " (the reader takes values below 1.0E+99 in magnitude, which the written files hold)";
}

namespace {

// The last file line that TEXT names: the number after its last "line N",
// "On line   :   N" or "Line:   N" (0: none).
std::int64_t last_line_in(std::string_view text) {
    std::int64_t found = 0;
    const auto next = [text](std::size_t from) {
        const std::size_t a = text.find("line", from), b = text.find("Line", from);
        return std::min(a, b);
    };
    for (std::size_t k = next(0); k != std::string_view::npos; k = next(k + 4)) {
        std::size_t at = k + 4;
        while (at < text.size() && text[at] == ' ') ++at;
        if (at < text.size() && text[at] == ':') ++at;
        while (at < text.size() && text[at] == ' ') ++at;
        std::int64_t n = 0;
        std::size_t digits = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 15; ++at, ++digits)
            n = 10 * n + (text[at] - '0');
        if (digits > 0 && n > 0) found = n;
    }
    return found;
}

}  // namespace

std::int64_t KeptPrintLines::last_line_named() const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (const std::int64_t n = last_line_in(*it); n > 0) return n;
    return 0;
}

void KeptPrintLines::report(int lto, std::string_view head) const {
    if (lto < 1) return;
    unit_write_line(lto, "");
    unit_write_line(lto, head);
    const std::size_t from = lines_.size() > most_ ? lines_.size() - most_ : 0;
    for (std::size_t k = from; k < lines_.size(); ++k) unit_write_line(lto, lines_[k]);
}

}  // namespace korvane
