#include "foreign/abaqus/abaqus_reader.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "datastore/model_access.h"
#include "foreign/abaqus/abaqus_check.h"
#include "foreign/abaqus/abaqus_elements.h"
#include "foreign/abaqus/abaqus_loads.h"
#include "foreign/abaqus/abaqus_materials.h"
#include "foreign/abaqus/abaqus_nodes.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_sections.h"
#include "foreign/abaqus/abaqus_support.h"
#include "foreign/abaqus/abaqus_unread.h"

namespace korvane {
namespace {

constexpr ReaderFrame kAbaqus{ForeignFormat::Abaqus, "ABQINP", "A B A Q U S    C O N V E R T I O N ",
                              prm::LRUABA, abaqus_passes};

// The frame's own arrays after the element passes: no eccentricities and no
// transformations, node masses 0.
void book_frame_arrays(IntArray iwx, int lpu, int& ierr) {
    int st = 0;
    const Model m(iwx, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nwmnpc = m.count(prm::NWMNPC);
    m.put(prm::NECC, 0);
    m.put(prm::NTRANS, 0);
    if (st != 0) {
        --ierr;
        return;
    }
    m.book(arr::MELECC, nwmnpc, "STRU");
    m.book(arr::RNTRAN, 0, "STRU");
    m.book(arr::ECC, 0, "STRU");
    m.book(arr::TNMASS, 6 * nnp, "STRU");
    m.book(arr::MEXECC, 0, "STRU");
    // Cleared by the memory system: words never written stay untouched.
    m.clear(arr::MELECC);
    m.clear(arr::TNMASS);
    if (st != 0) --ierr;
}

// The work space lies in the tail of the record store, which asks for
// large pages of 2 MiB (it is written densely from its start). The passes
// book their tables at their largest (200,000 nodes, elements; 50,000
// sections) and write them only as far as the file goes, and book the
// model arrays after them, megabytes further on. For a small file, large
// pages would bring in 2 MiB, cleared by the system first, for each of the
// few places written (about 12 MB for a file of a few nodes, against 42
// pages of 4096 bytes): it gets plain pages. A large file fills its tables
// densely and keeps the large pages (a file of 59,000 nodes and 176,000
// elements converted a third slower on plain ones). A file of fewer lines
// than kPlainPagesBelow holds fewer entries than that in every table.
constexpr std::int64_t kPlainPagesBelow = 10'000;

void plain_pages_for_a_small_file(const AbaqusScan& scan, IntArray iwx) {
    if (aba_held_lines(scan) < kPlainPagesBelow) fresh::sparse(iwx);
}

// A pass that stopped on the file's lines: the keyword line of the block
// it was reading, on the terminal and the print file ("line 12 of
// deck.inp"), so that a refusal whose own lines name no line (a set naming
// a node no *NODE gives, a keyword line without its ELSET=) still leads to
// it. A pass that found no keyword line says nothing.
void tell_stop_line(const AbaqusScan& scan, int lru, int lto, int lpu) {
    const std::int64_t n = keyword_line(scan).line;
    if (n < 1) return;
    aba::warn(lto, lpu, "");
    aba::warn(lto, lpu, " *** The ABAQUS reader stopped in the block of " + aba::where(lru, n) + ": " +
                            aba_source_line(scan, lru, n));
}

// The keyword of keyword line N as the file writes it, upper case and up to
// its first comma: "*BEAM SECTION".
std::string keyword_of_line(const AbaqusScan& scan, int lru, std::int64_t n) {
    std::string text = aba_source_line(scan, lru, n);
    text = text.substr(0, std::min(text.find(','), std::size_t{40}));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Where the private model's geometries (section n is geometry n) and
// materials came from, from the lines the passes kept in FACTS.
PropertyOrigins model_origins(const AbaqusScan& scan, const aba::FileFacts& facts, int lru) {
    PropertyOrigins o;
    for (const aba::FileFacts::Section& s : facts.sections)
        o.geometries.push_back({s.line > 0 ? keyword_of_line(scan, lru, s.line) : std::string(), s.line,
                                s.data_line});
    for (const aba::FileFacts::Material& m : facts.materials)
        o.materials.push_back({m.line > 0 ? keyword_of_line(scan, lru, m.line) : std::string(), m.line, 0});
    return o;
}

}  // namespace

void abaqus_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr, PropertyOrigins* origins) {
    const int lru = c.lru;
    const int lto = c.lto;
    const int lpu = c.lpu;
    // The facts of the file (its part, instance and assembly, the prefix of
    // the listings), handed to each pass: nothing of them outlives the passes.
    aba::FileFacts facts;
    facts.listing_prefix = c.result_prefix;
    // The file is read once; every pass walks its lines. Nor does the
    // reader's place in them outlive the passes.
    AbaqusScan scan(lru);

    // Each pass over the lines: where it stopped when it fails.
    const auto stopped = [&]() {
        if (ierr != 0) tell_stop_line(scan, lru, lto, lpu);
        return ierr != 0;
    };
    check_abaqus_input(scan, facts, lru, lto, lpu, ierr);
    if (stopped()) return;
    ABA_OPEN(scan, lru, lto, ierr);
    if (ierr == 0) plain_pages_for_a_small_file(scan, iwx);
    if (ierr == 0) Tolvek_NODE(scan, iwx, rwx, facts, lru, lto, lpu, ierr);
    if (stopped()) return;
    ABA_OPEN(scan, lru, lto, ierr);
    if (ierr == 0) A_MAT(scan, iwx, rwx, facts, lru, lto, lpu, ierr);
    if (stopped()) return;
    ABA_OPEN(scan, lru, lto, ierr);
    if (ierr == 0) A_PROP(scan, iwx, rwx, facts, lru, c.lti, lto, lpu, ierr);
    if (stopped()) return;
    ABA_OPEN(scan, lru, lto, ierr);
    if (ierr == 0) Tolvek_ELEM(scan, iwx, rwx, facts, lru, c.lti, lto, lpu, ierr);
    if (stopped()) return;
    A_RMNODE(iwx, rwx, lto, lpu, ierr);
    if (ierr != 0) return;
    warn_material_values(iwx, facts, lru, lto, lpu, ierr);
    if (ierr != 0) return;
    book_frame_arrays(iwx, lpu, ierr);
    if (ierr != 0) return;
    const bool loads = ask_decode_loads(c.lti, lto);
    // The group step's failure is reported after the load pass has run.
    ABA_OPEN(scan, lru, lto, ierr);
    if (ierr == 0) A_ELMGRP(scan, iwx, rwx, facts, lru, lto, lpu, ierr);
    if (ierr != 0) tell_stop_line(scan, lru, lto, lpu);
    int st = 0;
    ABA_OPEN(scan, lru, lto, st);
    if (st == 0) Tolvek_LOAD(scan, iwx, rwx, loads ? -1 : 0, facts, lru, lto, lpu, st);
    if (st != 0) tell_stop_line(scan, lru, lto, lpu);
    ierr += st;
    // Nothing passed over without a word: the lines no pass read.
    if (ierr == 0) list_lines_not_read(scan, facts, lru, lto, lpu, ierr);
    if (ierr == 0 && origins != nullptr) *origins = model_origins(scan, facts, lru);
}

int ABQINP(AbaqusReaderState& state, IntArray iwx, ConstRealView rwx, std::int64_t nwx, IntArray iw, ConstRealView rw,
           int mode) {
    return run_foreign_frame(kAbaqus, state.frame, iwx, rwx, nwx, iw, rw, mode);
}

}  // namespace korvane
