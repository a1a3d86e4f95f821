#include "foreign/staad/staad_reader.h"

#include <string>

#include "datastore/model_access.h"
#include "datastore/units.h"
#include "foreign/staad/staad_census.h"
#include "foreign/staad/staad_commands.h"
#include "foreign/staad/staad_deck.h"
#include "foreign/staad/staad_passes.h"
#include "foreign/staad/staad_support.h"

namespace korvane {
namespace {

// The frame's arrays after the element pass: no eccentricities and no
// transformations, node masses 0, one local-system slot per element, no
// element transformations.
void book_frame_arrays(IntArray iwx, int lpu, int& ierr) {
    int st = 0;
    const Model m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nwmnpc = m.count(prm::NWMNPC);
    const std::int64_t necc = m.count(prm::NECC);
    const std::int64_t nlc = m.count(prm::NLC);
    const std::int64_t ntrans = m.count(prm::NTRANS);
    m.put(prm::NLC, nlc);
    m.put(prm::NTRANS, ntrans);
    // Every one of them starts cleared: the private work space does not clear
    // what it books.
    const auto book_cleared = [&](auto a, std::int64_t len) {
        m.book(a, len, "STRU");
        m.clear(a);
    };
    book_cleared(arr::MELECC, nwmnpc);
    book_cleared(arr::MELLOC, nel);
    book_cleared(arr::ZLOC, 3 * nlc);
    book_cleared(arr::RNTRAN, 9 * ntrans);
    book_cleared(arr::ECC, 9 * necc);
    book_cleared(arr::TNMASS, 6 * nnp);
    book_cleared(arr::MEXECC, necc);
    book_cleared(arr::MEXLOC, nlc);
    book_cleared(arr::MELFLD, nel);
    book_cleared(arr::MELTRANS, nel);
    ierr += st;
}

// Step 12: Y and Z exchanged in every vector of the private model.
void swap_axes(IntArray iwx, int lpu, int& ierr) {
    int st = 0;
    const Model m(iwx, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nldcs = m.count(prm::NLDCS);
    const std::int64_t necc = m.count(prm::NECC);
    const std::int64_t nlc = m.count(prm::NLC);
    const IntArray nboun = m.writable(arr::NBOUN, 6 * nnp);
    const RealView tcoord = m.writable(arr::TCOORD, 3 * nnp);
    const RealView ecc = m.writable(arr::ECC, 9 * necc);
    const RealView zloc = m.writable(arr::ZLOC, 3 * nlc);
    const RealView conloa = m.writable(arr::CONLOA, 6 * nnp * nldcs);
    const RealView disloa = m.writable(arr::DISLOA, 6 * nel * nldcs);
    const RealView surloa = m.writable(arr::SURLOA, 6 * nel * nldcs);
    const RealView volmlo = m.writable(arr::VOLMLO, 3 * nldcs);
    const ConstIntArray mlotyp = m.array(arr::MLOTYP, nel * nldcs);
    if (st != 0) {
        ierr += st;
        return;
    }
    SWAPIC(nboun, 6, nnp, 1, 2, 3);
    SWAPRC(tcoord, 3, nnp, 1, -2, 3);
    SWAPRC(ecc, 9, necc, 1, -2, 3);
    SWAPRC(zloc, 3, nlc, 1, -2, 3);
    SWAPRC(conloa, 6, nnp, nldcs, -2, 3);
    SWAPRC(disloa, 6, nel, nldcs, -2, 3);
    // A normal pressure (kind 1) holds no vector: its row is left alone, as
    // is a row on pages never written (zeros, no load).
    const UntouchedReals fresh_surloa(surloa);
    for (std::int64_t k = 1; k <= nel * nldcs; ++k)
        if (!fresh_surloa.untouched(6 * (k - 1) + 1, 6) && iw_at(mlotyp, k) != 1)
            SWAPRC(surloa.from(6 * (k - 1) + 1), 6, 1, 1, -2, 3);
    SWAPRC(volmlo, 3, nldcs, 1, -2, 3);
}


// An @INCLUDE line stands for the lines of another file, named on it. The
// passes read this file alone,
// so a deck that includes another is refused, naming the line, rather
// than read without the lines it includes. False after the refusal.
bool no_includes(stad::Reading& rd, int lpu, int& ierr) {
    stad::Units u = stad::units("METER", "KN");
    int st = 0;
    STAD_OPEN(rd, lpu, st);
    stad::Line l(rd);
    const bool found = st == 0 && stad::find("@INC", 4, "", 0, u, rd, lpu, st);
    if (st != 0) {
        ierr += st;
        return false;
    }
    if (!found) return true;
    STAD_BACK(rd);
    stad::read_all(l, rd, lpu, st);
    stad::line(rd, lpu, "");
    stad::line(rd, lpu, stad::on_line(l, "@INCLUDE") +
                        " not read: the reader takes one file; put the included lines into it");
    --ierr;
    return false;
}

// The passes over the reading RD. NAME: the file's name, for the census.
void read_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, stad::Reading& rd, const std::string& name,
                 int& ierr) {
    const int lto = c.lto;
    const int lpu = c.lpu;
    if (!no_includes(rd, lpu, ierr)) return;
    {
        int st = 0;
        if (stad::z_up(rd, lpu, st)) {
            rd.up = 2;
            stad::take_found(rd);
        }
        if (st == 0) rd.structure = stad::structure_type(rd, lpu, st);
        if (st != 0) {
            ierr += st;
            return;
        }
    }
    stad::forget_print_lines(rd);
    STAD_OPEN(rd, lpu, ierr);
    if (ierr == 0) STAD_NODE(iwx, rwx, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    {
        const Model m(iwx, lpu, ierr);
        m.put(prm::MXGEPR, stad::kGeoValues);
        if (ierr != 0) return;
    }
    stad::forget_print_lines(rd);
    STAD_OPEN(rd, lpu, ierr);
    if (ierr == 0) STAD_UPTABLE(iwx, rwx, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    stad::forget_print_lines(rd);
    STAD_OPEN(rd, lpu, ierr);
    if (ierr == 0) Stad_Elem(iwx, rwx, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    book_frame_arrays(iwx, lpu, ierr);
    if (ierr != 0) return;
    stad::forget_print_lines(rd);
    STAD_OPEN(rd, lpu, ierr);
    if (ierr == 0) STAD_HING(iwx, rwx, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    stad::forget_print_lines(rd);
    stad_offsets(iwx, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    stad::forget_print_lines(rd);
    STAD_OPEN(rd, lpu, ierr);
    if (ierr == 0) STAD_MAT(iwx, rwx, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    stad::forget_print_lines(rd);
    STAD_OPEN(rd, lpu, ierr);
    if (ierr == 0) STAD_LOCO(iwx, rwx, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    const int lflag = ask_decode_loads(c.lti, lto) ? -1 : 0;
    stad::forget_print_lines(rd);
    STAD_OPEN(rd, lpu, ierr);
    if (ierr == 0) Stad_Load(iwx, rwx, lflag, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    stad::forget_print_lines(rd);
    STAD_OPEN(rd, lpu, ierr);
    if (ierr == 0) Stad_LComb(iwx, rwx, lflag, rd, lto, lpu, ierr);
    if (ierr != 0) return;
    stad::forget_print_lines(rd);
    stad::census(rd, name, lto, lpu, ierr);
    if (ierr != 0) return;
    const bool swap = reader_question("Do you want to Swap Y-and Z axes  ?  ", true, c.lti, lto);
    if (rd.up == 2) {
        stad::warn(lto, lpu, " SET Z UP in the file: the Y and Z axes are not swapped");
    } else if (swap) {
        swap_axes(iwx, lpu, ierr);
    } else {
        stad_axes_unswapped(iwx, lpu, ierr);
    }
    stad::forget_print_lines(rd);
    if (ierr == 0) stad_springs(iwx, rd, rd.up == 1 && swap, lto, lpu, ierr);
}

}  // namespace

void staad_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr) {
    staad_passes(iwx, rwx, c, true, ierr);
}

void staad_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr, PropertyOrigins* origins) {
    staad_passes(iwx, rwx, c, true, ierr, origins);
}

// A pass that refuses the file says why on the print file; the terminal
// gets the file's name and those lines at the end. (A carriage return alone
// ends a line: the unit splits the lines so.)
void staad_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, bool index_lines, int& ierr,
                  PropertyOrigins* origins) {
    const int lu = c.lru;
    // Every pass starts at the top of the file: it is read once and its
    // lines indexed, and the passes walk the lines from memory. A file that
    // cannot be held so is read pass by pass.
    stad::Deck deck;
    stad::Reading rd(lu);
    if (index_lines && lu > 0 && unit_hold_whole(lu) == 0 && deck.build(lu)) rd.deck = &deck;
    // A flag for every line, booked once rather than grown as the passes go.
    if (rd.deck != nullptr) rd.taken.reserve(static_cast<std::size_t>(deck.lines()) + 1);
    read_passes(iwx, rwx, c, rd, unit_file_name(lu), ierr);
    if (ierr != 0) stad::refusal_report(rd, c.lto, c.lpu);
    if (origins != nullptr) *origins = rd.origins;
}

int STDINP(StaadReaderState& state, IntArray iwx, ConstRealView rwx, std::int64_t nwx, IntArray iw, ConstRealView rw,
           int mode) {
    static constexpr ReaderFrame kStaad{ForeignFormat::Staad, "STDINP",
                                        "S T A A D     C O N V E R T I O N ", prm::LRUSTD, staad_passes};
    return run_foreign_frame(kStaad, state.frame, iwx, rwx, nwx, iw, rw, mode);
}

}  // namespace korvane
