#include "foreign/sacs/sacs_reader.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/units.h"
#include "foreign/sacs/sacs_cards.h"
#include "foreign/sacs/sacs_loads.h"
#include "foreign/sacs/sacs_members.h"
#include "foreign/sacs/sacs_model.h"
#include "foreign/sacs/sacs_support.h"
#include "properties/model_units.h"
#include "soil/sacs_soil.h"

namespace korvane {
namespace {

// The deck's lines for the soil reader (the unit's when it has no deck).
class DeckLines final : public SoilCardLines {
public:
    explicit DeckLines(SacsInput& in) : in_(in), deck_(in.deck()) {}
    int read(std::string& line) override { return sacs_read_line(in_, line); }
    void mark_read() override { sacs_mark_card(in_); }
    std::int64_t line_number() const override { return sacs_line_number(in_); }
    int read_view(std::string_view& line) override {
        return deck_ != nullptr ? deck_->read_view(line) : unit_read_view(in_.unit(), line);
    }
    void rewind() override { sacs_rewind(in_); }
    bool find(std::string_view key, std::string& card) override {
        if (deck_ == nullptr || key.empty() || key[0] == '*') return SoilCardLines::find(key, card);
        // Only the lines that begin with the key's first character.
        deck_->rewind();
        const std::size_t i =
            deck_->first_beginning(key[0], 0, [&](std::size_t j) { return deck_->line(j).starts_with(key); });
        if (i < deck_->size()) {
            deck_->skip_to(i + 1);
            card.assign(deck_->line(i));
            return true;
        }
        // As a read to the end leaves the deck.
        deck_->skip_to(deck_->size());
        std::string_view end;
        deck_->read_view(end);
        return false;
    }

private:
    SacsInput& in_;
    SacsDeck* deck_;
};

// After the members: no transformations, node masses 0.
void book_frame_arrays(IntArray iwx, int lpu, int& ierr) {
    int st = 0;
    const Model m(iwx, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    m.put(prm::NTRANS, 0);
    m.book(arr::RNTRAN, 0, "STRU");
    m.book(arr::TNMASS, 6 * nnp, "STRU");
    m.clear(arr::TNMASS);
    if (st != 0) --ierr;
}

// A file of soil cards (a pile-soil input) is read for its soil alone:
// the structure passes do not run. A file that also holds the cards of a
// structure would lose them with exit 0, so it is refused before anything
// is written, naming a card of each kind: the two go in files of their own.
bool soil_apart_from_structure(SacsInput& in, int lpu) {
    const SacsDeck* deck = in.deck();
    if (deck == nullptr) return true;
    const auto first = [deck](std::string_view key) {
        return deck->first_beginning(key[0], 0, [&](std::size_t j) { return deck->line(j).starts_with(key); });
    };
    const std::size_t soil = first("SOIL");
    if (soil >= deck->size()) return true;
    std::size_t structure = deck->size();
    for (const std::string_view key : {"JOINT", "MEMBER", "PLATE"})
        structure = std::min(structure, first(key));
    if (structure >= deck->size()) return true;
    const std::string said = "   Soil cards (line " + std::to_string(soil + 1) + " of " + unit_file_name(in.unit()) +
                             ") and structure cards (line " +
                             std::to_string(structure + 1) +
                             ") in one SACS file: a pile-soil input is read for its soil alone and would leave "
                             "the structure out; give them in files of their own";
    sacs::out(in, lpu, "");
    sacs::out(in, lpu, said);
    return false;
}

// The passes of one read over its tables DATA.
void read_sacs(sacs::ReaderData& data, IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr) {
    const int lto = c.lto;
    const int lpu = c.lpu;
    data.listing_prefix = c.result_prefix;
    {
        int st = 0;
        const Model main_like(iwx, lpu, st);
        main_like.put(prm::IDPROG, 10);
        main_like.put(prm::MXGEPR, c.mxgepr);
        main_like.put(prm::MXMAPR, c.mxmapr);
        if (st != 0) {
            --ierr;
            return;
        }
    }
    // The passes walk the file's lines in memory: it is read once. The read
    // owns them with its failure note, handed to every pass.
    SacsInput in(c.lru, SacsLines::InDeck);
    // A pile-soil file: its soil cards are read into the soil files, and
    // no structure is read (the model handed over is empty).
    if (lpu >= 1) {
        if (!soil_apart_from_structure(in, lpu)) {
            --ierr;
            return sacs::report_failure(in, lto, lpu);
        }
        DeckLines lines(in);
        SAC_OPEN(in, lto, ierr);
        if (ierr == 0) SAC_SOIL(iwx, in.unit(), lto, lpu, ierr, &lines);
        if (ierr != 0) return;
        int st = 0;
        const ModelReader m(iwx, lpu, st);
        const std::int64_t isoil = m.count(prm::ISOIL);
        if (st != 0) {
            --ierr;
            return;
        }
        if (isoil >= 1) {
            sacs::report_unread(in, lto, lpu);
            return;
        }
    }
    // Each pass reads the file from its top, its failure note cleared.
    const auto open_pass = [&in, lto, &ierr] {
        SAC_OPEN(in, lto, ierr);
        in.note().clear();
        return ierr == 0;
    };
    if (open_pass()) SAC_NODE(data, iwx, rwx, in, lto, lpu, ierr);
    if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    if (open_pass()) SAC_SECT(data, iwx, rwx, in, lto, lpu, ierr);
    if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    if (reader_question("Use one material per Grup         ?  ", false, c.lti, lto)) {
        int st = 0;
        const Model m(iwx, lpu, st);
        m.put(prm::iMatFlag, 1);
        ierr += st;
        if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    }
    if (open_pass()) SAC_GRUP(data, iwx, rwx, in, lto, lpu, ierr);
    if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    if (open_pass()) SAC_ELEM(data, iwx, rwx, in, c.lti, lto, lpu, ierr);
    if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    warn_unsound_materials(data, iwx, in, lto, lpu, ierr);
    if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    book_frame_arrays(iwx, lpu, ierr);
    if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    if (open_pass()) SAC_MASS(data, iwx, rwx, in, c.lti, lto, lpu, ierr);
    if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    const bool loads = ask_decode_loads(c.lti, lto);
    if (open_pass()) SAC_LOAD(data, iwx, rwx, loads ? -1 : 0, in, lto, lpu, ierr);
    if (ierr != 0) return sacs::report_failure(in, lto, lpu);
    // The units the model is in, and the cards no pass read.
    const std::string_view units = units::system_of(data.iunit).said;
    sacs::out(in, lto, units);
    sacs::out(in, lpu, units);
    sacs::report_unread(in, lto, lpu);
    if (reader_question("Switch IDs to internal nos (1,2,3.) ? ", false, c.lti, lto)) {
        int st = 0;
        ARCHKX(iwx, rwx, lpu, st);
        if (st != 0) {
            --ierr;
            return;
        }
    }
    reader_question("Special wide format for geo print   ? ", false, c.lti, lto);
}

}  // namespace

void sacs_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr) {
    sacs_passes(iwx, rwx, c, ierr, nullptr);
}

void sacs_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr, PropertyOrigins* origins) {
    // The tables of this read, handed from pass to pass.
    sacs::ReaderData data;
    read_sacs(data, iwx, rwx, c, ierr);
    if (origins != nullptr) *origins = data.origins;
}

int SACINP(SacsReaderState& state, IntArray iwx, ConstRealView rwx, std::int64_t nwx, IntArray iw, ConstRealView rw,
           int mode) {
    static constexpr ReaderFrame kSacs{ForeignFormat::Sacs, "SACINP", "S A C S   C O N V E R T I O N ",
                                       prm::LRUSAC, sacs_passes};
    return run_foreign_frame(kSacs, state.frame, iwx, rwx, nwx, iw, rw, mode);
}

}  // namespace korvane
