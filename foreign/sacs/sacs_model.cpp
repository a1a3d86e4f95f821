#include "foreign/sacs/sacs_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "foreign/foreign_frame.h"
#include "foreign/sacs/sacs_cards.h"
#include "foreign/sacs/sacs_support.h"
#include "foreign/section_profiles.h"
#include "properties/l_sections.h"
#include "modelin/read_checks.h"
#include "records/record_values.h"

namespace korvane {
using fmt::int_field;
using fmt::fixed_field;
using fmt::exp_field;

using sacs::CardFields;
using sacs::out;
using sacs::out_both;
using sacs::routine_line;

namespace {

std::string text(std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(s.size(), n)));
    t.resize(n, ' ');
    return t;
}

// The words of JOINT fixity fields that fix nothing, with their joints.
struct FixityWords {
    std::vector<std::string> words;
    std::unordered_map<std::string, std::vector<std::string>> joints;
    void note(const std::string& word, std::string_view joint) {
        auto [it, fresh] = joints.try_emplace(word);
        if (fresh) words.push_back(word);
        it->second.push_back(std::string(trimmed(joint)));
    }
    // One line a word on LTO and LPU: its count and (the first 20 of) its
    // joints, which are read as free.
    void warn(SacsInput& in, int lto, int lpu) const {
        for (const std::string& w : words) {
            const std::vector<std::string>& j = joints.at(w);
            std::string line = "   Fixity " + w + " is no support: " + std::to_string(j.size()) + " joint(s) left free:";
            for (std::size_t k = 0; k < j.size() && k < 20; ++k) line += " " + j[k];
            if (j.size() > 20) line += " ...";
            out(in, lto, line);
            out(in, lpu, line);
        }
    }
};

}  // namespace

// ---- Joints ----

namespace {

// The unit system of the deck: the OPTION card's columns 14-15 (EN, MN, ME)
// or STRUCAD in columns 14-20, else a UNITI card with S in column 7.
void joint_units(SacsInput& in, int& iunit, int& strucad, int lto, int lpu) {
    std::string card;
    sacs_rewind(in);
    if (SACFNDCRD("OPTION", in) == 1 && read_sacs_card(in, card) == 0) {
        sacs_mark_card(in);
        const std::string_view u = card_columns(card, 14, 15);
        if (u == "EN")
            iunit = 1;
        else if (u == "MN")
            iunit = 2;
        else if (u == "ME")
            iunit = 3;
        else if (card_columns(card, 14, 20) == "STRUCAD") {
            iunit = 2;
            strucad = 1;
        } else if (!is_blank(u)) {
            // A unit field that names no unit system: the default is taken,
            // and said.
            const std::string said = "   OPTION card, line " + std::to_string(sacs_line_number(in)) +
                                     ": columns 14-15 \"" + std::string(u) +
                                     "\" name no unit system (EN, MN, ME, STRUCAD): English units taken";
            out_both(in, lto, lpu, said);
        }
    }
    if (strucad == 0) {
        sacs_rewind(in);
        // Only S in column 7 means anything here: any other UNITI card is
        // left unread, so the end of the reading names it with its line.
        if (SACFNDCRD("UNITI", in) == 1 && read_sacs_card(in, card) == 0 && card.size() > 6 && card[6] == 'S') {
            sacs_mark_card(in);
            iunit = 2;
            strucad = 1;
        }
    }
}

// The joints read so far, in the order of their cards. Room for the JOINT
// cards of the deck (at most the joints the reader takes) is reserved at
// once, so that the tables of a large deck do not grow by copies and those
// of a small one take no more memory than its joints need. The three
// tables share one stretch, as the two look-up tables of the read (joint
// names, node ids) share one of the read's: tables that fill less than a
// large page each fill fewer together.
struct JointTables {
    SacsArena room;  // first: it goes last
    SacsTable<std::int32_t> ids{SacsTableAllocator<std::int32_t>(&room)};
    SacsTable<std::int32_t> codes{SacsTableAllocator<std::int32_t>(&room)};  // 6 a joint
    SacsTable<double> xyz{SacsTableAllocator<double>(&room)};                // 3 a joint
    JointTables(sacs::ReaderData& d, std::int64_t cards) {
        const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(cards, 0, sacs::kMaxNodes));
        // Each table's room rounded up to 16 bytes, as the stretch gives it.
        const auto rounded = [](std::size_t bytes) { return (bytes + 15) / 16 * 16; };
        room.open(rounded(n * sizeof(std::int32_t)) + rounded(6 * n * sizeof(std::int32_t)) +
                  rounded(3 * n * sizeof(double)));
        ids.reserve(n);
        codes.reserve(6 * n);
        xyz.reserve(3 * n);
        d.joint_room.open(SacsNameStore::room_for(n) + SacsFlatMap<std::int32_t>::room_for(n));
        d.joints.reserve(n, &d.joint_room);
        d.node_of_id.reserve(n, &d.joint_room);
    }
};

enum class JointId { Take, Skip, Failed };

// The id of the joint named in columns 7-10 of CARD (NAME, as the id
// function leaves it), and whether the card is taken: a joint defined
// before is passed over when its fixity field is ELASTI or PERSET (a card
// of spring data), else refused; a full joint-name store is refused.
JointId joint_id(sacs::ReaderData& d, const std::string& card, char (&name)[4], SacsInput& in, int lpu, int& ierr,
                 std::int32_t& id) {
    constexpr std::string_view kRoutine = "SAC_NODE";
    bool full = false;
    id = SACIDNUM(name, 4, d.joints, full);
    if (full) {
        out(in, lpu, "");
        out(in, lpu, "");
        out(in, lpu, "   Joint-name store full at joint : " + std::string(card.data() + 6, 4));
        routine_line(in, lpu, kRoutine);
        --ierr;
        return JointId::Failed;
    }
    if (id != 0 && d.node_of_id.contains(static_cast<std::uint64_t>(id))) {
        const std::string_view fix = card_columns(card, 55, 60);
        if (fix == "ELASTI" || fix == "PERSET") return JointId::Skip;
        out(in, lpu, "");
        out(in, lpu, "");
        out(in, lpu, "   Error during read of JOINT  input ");
        out(in, lpu, "   Joint  doubly defined : " + int_field(id, 6));
        out(in, lpu, "   Raw Character Item       : " + std::string(name, 4));
        --ierr;
        return JointId::Failed;
    }
    return JointId::Take;
}

// The fixity field of the published JOINT card (columns 55-60): six digits
// (x, y, z, rx, ry, rz), FIXED (all six) or PINNED (translations fixed,
// rotations free); another word there (PILEHD, ...) is no support and is
// noted in FREE_WORDS with the joint's name as read. Of the digits, 1 fixes
// and 0 or a blank frees; 2 marks a retained (master) degree of freedom of
// a dynamic reduction, which is no support either: RETAINED is set. Another
// digit means nothing: BAD_COLUMN is set to its column.
void joint_fixity(const std::string& card, CardFields& f, FixityWords& free_words, std::string_view as_read,
                  std::int32_t (&code)[6], bool& retained, int& bad_column) {
    const std::string_view fix = card_columns(card, 55, 60);
    const bool word = std::any_of(fix.begin(), fix.end(), [](char c) { return c != ' ' && (c < '0' || c > '9'); });
    if (is_blank(fix)) {
    } else if (fix.substr(0, 6) == "FIXED ") {
        std::fill(code, code + 6, 1);
    } else if (fix.substr(0, 6) == "PINNED") {
        std::fill(code, code + 3, 1);
    } else if (!word || fix.find('1') != std::string_view::npos) {
        for (int k = 0; k < 6; ++k) {
            const int d = f.digit(55 + k);
            if (d == 2) retained = true;
            if (d > 2 && bad_column == 0) bad_column = 55 + k;
            code[k] = d == 1 ? 1 : 0;
        }
    } else {
        free_words.note(std::string(trimmed(fix)), as_read);
    }
}

// The joints whose fixity digits 2 (retained degrees of freedom) were read
// as free, and the JOINT cards of spring or settlement data (ELASTI,
// PERSET) that are not read: one line each on LTO and LPU.
struct JointNotes {
    std::vector<std::string> retained;
    std::vector<std::int64_t> continuation_lines;
    void tell(SacsInput& in, int lto, int lpu) const {
        if (!retained.empty()) {
            std::string line = "   Fixity digit 2 (a retained degree of freedom of a dynamic reduction, no support) "
                               "read as free: " +
                               std::to_string(retained.size()) + " joint(s):";
            for (std::size_t k = 0; k < retained.size() && k < 20; ++k) line += " " + retained[k];
            if (retained.size() > 20) line += " ...";
            out(in, lto, line);
            out(in, lpu, line);
        }
        if (!continuation_lines.empty()) {
            const std::string line = "   Not read: " + std::to_string(continuation_lines.size()) +
                                     " JOINT card(s) of spring or settlement data (ELASTI, PERSET), " +
                                     sacs::line_numbers(continuation_lines);
            out(in, lto, line);
            out(in, lpu, line);
        }
    }
};

// The largest coordinate a joint may have (feet or metres): beyond it a
// double no longer tells apart the two ends of a member a metre long, and
// the lengths and axes made from such joints are lost.
constexpr double kLargestCoordinate = 1.0e15;

// An input error of a JOINT card: the head, DETAIL and the card on LPU.
void joint_card_error(SacsInput& in, int lpu, const std::string& detail, const std::string& card) {
    out(in, lpu, "");
    out(in, lpu, "");
    out(in, lpu, "   Error during read of JOINT  input ");
    out(in, lpu, detail);
    out(in, lpu, "   Input Line           : " + std::string(sacs_card_text(card.substr(0, 80))));
}

// The print line of a joint: five blanks, the name as read, five blanks,
// the id and the count (10 columns each), ten blanks and the name as
// changed.
void joint_print_line(int lpu, std::string_view as_read, std::int32_t id, std::int64_t count,
                      const char (&name)[4]) {
    if (lpu <= 0) return;
    char line[48];
    std::memset(line, ' ', sizeof line);
    std::memcpy(line + 5, as_read.data(), 4);
    fmt::put_int(line + 14, id, 10);
    fmt::put_int(line + 24, count, 10);
    std::memcpy(line + 44, name, 4);
    unit_write_line(lpu, std::string_view(line, sizeof line));
}

// The joints into MNPEX, NBOUN and TCOORD of the reader's work space, with
// NNP, MXNP, IUNIT, ISTRUCAD and IOPID; false when they cannot be booked.
bool store_joints(IntArray iw, const JointTables& t, int iunit, int strucad, int lpu) {
    const auto nnp = static_cast<std::int64_t>(t.ids.size());
    int st = 0;
    const Model m(iw, lpu, st);
    const IntArray mnpex = m.book(arr::MNPEX, nnp, "STRU");
    const IntArray nboun = m.book(arr::NBOUN, 6 * nnp, "STRU");
    const RealView tcoord = m.book(arr::TCOORD, 3 * nnp, "STRU");
    if (st == 0) {
        std::copy(t.ids.begin(), t.ids.end(), mnpex.begin());
        std::copy(t.codes.begin(), t.codes.end(), nboun.begin());
        for (std::size_t k = 0; k < t.xyz.size(); ++k) tcoord.set(static_cast<std::int64_t>(k) + 1, t.xyz[k]);
    }
    m.put(prm::NNP, nnp);
    m.put(prm::MXNP, sacs::kMaxNodes);
    m.put(prm::IUNIT, iunit);
    m.put(prm::ISTRUCAD, strucad);
    m.put(prm::IOPID, 1);
    return st == 0;
}

// An angle's centroid and shear centre (words 9 to 12 of its section, after
// the type word), which its moments of inertia are taken about, as every
// other reader of an L-section fills them in.
void fill_sacs_angle_centre(sacs::SectionRow& row, int lpu) {
    const RealView words = RealView(std::span<double>(row)).from(2);
    int unused = 0;
    LSCPRP(words, words.from(9), lpu, unused);
}

}  // namespace

void SAC_NODE(sacs::ReaderData& d, IntArray iw, ConstRealView /*rw*/, SacsInput& in, int lto, int lpu, int& ierr) {
    if (in.unit() < 1) return;
    constexpr std::string_view kRoutine = "SAC_NODE";
    int iunit = 1;
    int strucad = 0;
    joint_units(in, iunit, strucad, lto, lpu);
    const std::int64_t joint_cards = SACCRDCNT("JOINT", in);
    sacs_rewind(in);
    if (SACFNDCRD("JOINT", in) != 1) {
        sacs::no_card(in, lpu, "JOINT");
        routine_line(in, lpu, kRoutine);
        --ierr;
        return;
    }
    if (lpu > 0) {
        unit_write_line(lpu, "");
        unit_write_line(lpu, " SACS JointID     NodeID      IntNo     Modified-JntID");
    }
    JointTables t(d, joint_cards);
    FixityWords free_words;
    JointNotes notes;
    std::string card;
    while (read_sacs_card(in, card) == 0) {
        if (card[0] == '*') continue;
        if (!card_key_is(card, "JOINT")) {
            // A card of a kind the reader does not know is passed over (and
            // named at the end); another card ends the block.
            if (!sacs::known_card(card)) continue;
            sacs::warn_cards_after(in, "JOINT", "", lto, lpu);
            break;
        }
        if (is_blank(card_columns(card, 6, 72))) {
            sacs_mark_card(in);
            continue;
        }
        // The name as read (columns 7-10, the card being blank padded) and
        // as the id function leaves it.
        const std::string_view as_read(card.data() + 6, 4);
        char name[4] = {card[6], card[7], card[8], card[9]};
        std::int32_t id = 0;
        const JointId taken = joint_id(d, card, name, in, lpu, ierr, id);
        if (taken == JointId::Failed) return;
        if (taken == JointId::Skip) {
            sacs_mark_card(in);
            notes.continuation_lines.push_back(sacs_line_number(in));
            continue;
        }
        CardFields f(card);
        double v[6];
        const int starts[6] = {12, 19, 26, 33, 40, 47};
        for (int k = 0; k < 6; ++k) v[k] = f.real(starts[k], starts[k] + 6);
        std::int32_t code[6] = {0, 0, 0, 0, 0, 0};
        bool retained = false;
        int bad_digit = 0;
        joint_fixity(card, f, free_words, as_read, code, retained, bad_digit);
        if (f.bad()) {
            f.report(in, lpu, "JOINT ");
            routine_line(in, lpu, kRoutine);
            --ierr;
            return;
        }
        if (bad_digit > 0) {
            joint_card_error(in, lpu,
                             "   Fixity digit " + std::string(card_columns(card, bad_digit, bad_digit)) +
                                 " in column " + std::to_string(bad_digit) +
                                 " means nothing (0 free, 1 fixed, 2 retained)",
                             card);
            routine_line(in, lpu, kRoutine);
            --ierr;
            return;
        }
        if (id == 0) continue;
        const double div = iunit == 1 ? 12.0 : 100.0;
        double xyz[3];
        for (int k = 0; k < 3; ++k) {
            xyz[k] = v[k] + v[k + 3] / div;
            if (std::abs(xyz[k]) < kLargestCoordinate) continue;
            char value[32];
            std::snprintf(value, sizeof value, "%.4E", xyz[k]);
            joint_card_error(in, lpu,
                             "   Coordinate " + std::string(1, static_cast<char>('X' + k)) + " " + value +
                                 " beyond 1.0E+15, the largest a joint may have (in its length unit)",
                             card);
            routine_line(in, lpu, kRoutine);
            --ierr;
            return;
        }
        sacs_mark_card(in);
        if (retained) notes.retained.emplace_back(trimmed(as_read));
        const auto count = static_cast<std::int64_t>(t.ids.size()) + 1;
        joint_print_line(lpu, as_read, id, count, name);
        if (count > sacs::kMaxNodes) {
            routine_line(in, lpu, kRoutine);
            --ierr;
            return;
        }
        t.ids.push_back(id);
        d.node_of_id.try_emplace(static_cast<std::uint64_t>(id), static_cast<std::int32_t>(count));
        for (int k = 0; k < 3; ++k) t.xyz.push_back(xyz[k]);
        t.codes.insert(t.codes.end(), code, code + 6);
    }
    const auto nnp = static_cast<std::int64_t>(t.ids.size());
    free_words.warn(in, lto, lpu);
    notes.tell(in, lto, lpu);
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(nnp, 5) + " lines with JOINT data read ");
        unit_write_line(lto, "");
    }
    if (!store_joints(iw, t, iunit, strucad, lpu)) {
        routine_line(in, lpu, kRoutine);
        --ierr;
        return;
    }
    d.iunit = iunit;
    d.strucad = strucad;
}

// ---- Sections ----

namespace {

// The refusal of the SACS section NAME for DETAIL: the routine's line, the
// section's head and the detail, IERR decremented.
void section_refused(SacsInput& in, int lpu, std::string_view name, std::string_view detail, int& ierr) {
    routine_line(in, lpu, "SAC_SECT");
    out(in, lpu, "");
    out(in, lpu, "");
    out(in, lpu, "   Error during read of SECTION " + std::string(name) + " : ");
    out(in, lpu, detail);
    --ierr;
}

}  // namespace

void SAC_SECT(sacs::ReaderData& d, ConstIntArray /*iw*/, ConstRealView /*rw*/, SacsInput& in, int lto, int lpu, int& ierr) {
    if (in.unit() < 1) return;
    constexpr std::string_view kRoutine = "SAC_SECT";
    const double f = sacs::length_factor(d.iunit, d.strucad);
    d.sections.clear();
    d.section_lines.clear();
    d.section_names = SacsNameStore(3'000);
    sacs_rewind(in);
    if (SACFNDCRD("SECT", in) != 1) return;
    if (lpu > 0) {
        unit_write_line(lpu, "");
        unit_write_line(lpu, "     SectID     Type   GeTyp      <- Input Line ");
    }
    std::string card;
    while (read_sacs_card(in, card) == 0) {
        if (card[0] == '*') continue;
        if (card_columns(card, 1, 4) != "SECT") {
            if (!sacs::known_card(card)) continue;
            sacs::warn_cards_after(in, "SECT", "", lto, lpu);
            break;
        }
        const std::string name(card_columns(card, 6, 12));
        const std::string kind(card_columns(card, 16, 18));
        if (is_blank(name) || is_blank(kind)) continue;
        sacs_mark_card(in);
        if (d.section_names.find(name) != 0) {
            routine_line(in, lpu, kRoutine);
            out(in, lpu, "");
            out(in, lpu, "");
            out(in, lpu, "   Section Doubly Defined : " + name);
            --ierr;
            return;
        }
        if (!d.section_names.put(name, static_cast<std::int32_t>(d.sections.size() + 1))) {
            out(in, lpu, "");
            out(in, lpu, "   Section-name store full at section : " + name);
            routine_line(in, lpu, kRoutine);
            --ierr;
            return;
        }
        CardFields c(card);
        const double c50 = c.real(50, 55), c56 = c.real(56, 60), c61 = c.real(61, 66), c67 = c.real(67, 71),
                     c72 = c.real(72, 76), c77 = c.real(77, 80);
        sacs::SectionRow row{};
        int type = 0;
        const std::string k3 = kind.substr(0, 3);
        auto set = [&row](std::initializer_list<double> vals) {
            int k = 1;
            for (double v : vals) row[static_cast<std::size_t>(k++)] = v;
        };
        constexpr double k04 = static_cast<double>(0.4f);
        bool tube = false;
        bool chl_bad = false;
        if (k3 == "TUB" || k3 == "DTB" || k3 == "CON") {
            type = geo::kPipe;
            tube = true;
            set({c50 - 2 * c56, c50, c56, 0, 0, k3 == "CON" ? c61 : 0.0});
        } else if (kind.substr(0, 2) == "WF" || k3 == "PLG" || k3 == "PGB" || k3 == "PGD") {
            type = geo::kIProfile;
            set({c61, c67, c50, c56, c50, c56});
        } else if (k3 == "PGU") {
            type = geo::kIProfile;
            set({c61, c67, c50, c56, c72, c77});
        } else if (k3 == "TEE") {
            type = geo::kIProfile;
            set({c50, c61, c56, c67, c56 / 5, c67});
        } else if (k3 == "CHL") {
            // A channel of flat plates (depth c50, web c61, flange width c56,
            // flange c67) is held as the general beam its plates make: as a
            // symmetric I-profile its weak-axis inertia would be taken about
            // mid-web. Plates that make no channel fail the pass below.
            type = geo::kGeneralBeam;
            ChannelValues v;
            const ChannelShape shape{c50 * f, c61 * f, c56 * f, c67 * f};
            chl_bad = !channel_of_plates(shape, v);
            std::array<double, 20> words{};
            if (!chl_bad) channel_general_beam(shape, v, 1.0, words);
            std::copy(words.begin(), words.end() - 1, row.begin() + 1);
        } else if (k3 == "ANG") {
            type = geo::kLSection;
            set({c56 - c61 / 2, c61 / 2, c61 / 2, c61 / 2, c50, c61, c61});
        } else if (k3 == "BOX") {
            type = geo::kBox;
            set({c50, c67, c56, c56, c61});
        } else if (k3 == "RTB") {
            type = geo::kBox;
            set({c50, c56, c56, c56, c61});
        } else if (k3 == "PRI") {
            const double w = is_blank(card_columns(card, 61, 66)) ? c50 : c61;
            const double ax = c.real(19, 24), ix = c.real(25, 32), iy = c.real(33, 40), iz = c.real(41, 48);
            double sy = c67, sz = c72;
            if (sy < 1e-12) sy = ax;
            if (sz < 1e-12) sz = ax;
            if (ax + ix + iy + iz >= 1e-12) {
                if (std::abs(c50) < 1e-30 || std::abs(w) < 1e-30)
                    return section_refused(in, lpu, name, "   PRI section with properties needs its depth (columns 50-55)",
                                           ierr);
                type = geo::kGeneralBeam;
                set({ax * f * f, ix * f * f * f * f, iy * f * f * f * f, iz * f * f * f * f, 0,
                     ix / (c50 / 2) * f * f * f, iy / (c50 / 2) * f * f * f, iz / (w / 2) * f * f * f, sy * f * f,
                     sz * f * f});
            } else {
                type = geo::kBox;
                set({c50, k04 * w, k04 * c50, k04 * c50, w});
            }
        }
        // A kind this reader does not know: its members would have a section
        // of no kind, which no routine computes.
        if (type == 0) return section_refused(in, lpu, name, "   Section kind not read (columns 16-18) : " + kind, ierr);
        if (c.bad()) {
            c.report(in, lpu, "SECT ");
            routine_line(in, lpu, kRoutine);
            --ierr;
            return;
        }
        if ((tube && !(c50 > 1e-30 && c56 > 1e-30 && c50 - 2 * c56 > 0)) || chl_bad)
            return section_refused(in, lpu, name, "   Illegal geometry parameter(s) for   Geometry Type  : " + kind,
                                   ierr);
        if (type != geo::kGeneralBeam)
            for (std::size_t k = 1; k < row.size(); ++k) row[k] *= f;
        if (type == geo::kLSection) fill_sacs_angle_centre(row, lpu);
        row[0] = type;
        d.sections.push_back(row);
        d.section_lines.push_back(in.note().line);
        if (k3 == "CHL") {
            unit_write_line(kTerminalOut, "");
            unit_write_line(kTerminalOut, "  Height   : " + fixed_field(c50, 12, 5));
            unit_write_line(kTerminalOut, "  Width    : " + fixed_field(c56, 12, 5));
            unit_write_line(kTerminalOut, "  Tw       : " + fixed_field(c61, 12, 5));
            unit_write_line(kTerminalOut, "  Tf       : " + fixed_field(c67, 12, 5));
        }
        if (lpu > 0)
            unit_write_line(lpu, "     " + name + "     " + text(kind, 3) + int_field(type, 6) + "        " +
                                     card.substr(0, 80));
    }
    const auto n = static_cast<std::int64_t>(d.sections.size());
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(n, 5) + " lines with SECT data read ");
        unit_write_line(lto, "");
    }
}

// ---- Groups ----

namespace {

// Geometries and materials of the group pass, with their external ids.
struct Properties {
    std::vector<sacs::SectionRow> geo;  // row value 1 the type, 2.. the values
    std::vector<std::int32_t> mexgeo;
    std::vector<std::array<double, 5>> mat;
    std::vector<std::int32_t> mexmat;
    std::unordered_set<std::int32_t> geo_ids, mat_ids;
    std::unordered_map<std::string, std::vector<std::int32_t>> geo_by_name, mat_by_name;

    std::int32_t add_geo(const sacs::SectionRow& row, std::int32_t id) {
        geo.push_back(row);
        mexgeo.push_back(id);
        geo_ids.insert(id);
        return static_cast<std::int32_t>(geo.size());
    }
    std::int32_t add_mat(const std::array<double, 5>& m, std::int32_t id) {
        mat.push_back(m);
        mexmat.push_back(id);
        mat_ids.insert(id);
        return static_cast<std::int32_t>(mat.size());
    }
};

bool same(double a, double b) { return REQTOL(a, b, 1e-6) != 0 || a == b; }

template <std::size_t N>
bool same_values(const std::array<double, N>& a, const std::array<double, N>& b, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k)
        if (!same(a[k], b[k])) return false;
    return true;
}

// The segment fractions of one group: blank ones 0; all given must add up
// to 1 within 1 % (a failure prints as SAC_GRUP4).
void check_segment_fractions(std::int64_t nseg, double* len, SacsInput& in, int lpu, int& ierr) {
    if (nseg == 1) {
        len[0] = 0;
        return;
    }
    bool missing = false;
    double sum = 0;
    for (std::int64_t k = 0; k < nseg; ++k) {
        if (len[k] < -100000.0 || len[k] <= 1e-6) {
            len[k] = 0;
            missing = true;
        }
        sum += len[k];
    }
    if (missing) return;
    if (sum >= static_cast<double>(0.99f) && sum <= static_cast<double>(1.01f)) return;
    fail_old_spaced(lpu, "SAC_GRUP4", ierr);
    out(in, lpu, "");
    out(in, lpu, "");
    out(in, lpu, "   Illegal Segment specification ");
    out(in, lpu, "   Number of segments : " + int_field(nseg, 12));
    out(in, lpu, "   Sum of Fractions   : " + fixed_field(sum, 12, 3));
}

// The taper geometry from GA towards GB (internal numbers, 1-based) as the
// candidate row N; false when no taper is needed.
bool taper_geometry(const sacs::SectionRow& a, const sacs::SectionRow& b, sacs::SectionRow& n) {
    n = a;
    // Row value k + 1 is geometry value k.
    auto v = [](const sacs::SectionRow& r, int k) { return r[static_cast<std::size_t>(k)]; };
    switch (static_cast<int>(a[0])) {
        case geo::kPipe:
            if (same(v(a, 2), v(b, 2))) return false;
            n[6] = v(b, 2);
            return true;
        case geo::kIProfile:
            if (same(v(a, 1), v(b, 1)) && same(v(a, 3), v(b, 3))) return false;
            n[12] = v(b, 1);
            n[13] = v(b, 3);
            n[14] = v(b, 5);
            return true;
        case geo::kBox:
            if (same(v(a, 1), v(b, 1)) && same(v(a, 5), v(b, 5))) return false;
            n[10] = v(b, 1);
            n[11] = v(b, 5);
            return true;
        default: return true;
    }
}

}  // namespace

namespace {

// The state of one group pass: the reader's tables, the geometries and
// materials made so far, the defaults of the unit system and the units.
struct GroupPass {
    sacs::ReaderData& d;
    Properties p;
    int imatflag = 0;
    double f = 0;               // input length unit to metres
    std::string_view unit_word;
    double e_def = 0, g_def = 0, fy_def = 0, rho_def = 0, mfac = 0;
    SacsInput& in;  // the cards of the read and its failure note
    int lto = 0, lpu = 0;
    int& ierr;
    std::string last_card, last_group;  // the last GRUP card with a group name
    // The line and the first card of each member group, for a report; the
    // line of the card of each segment.
    std::vector<std::pair<std::int64_t, std::string>> group_card;
    std::vector<std::int64_t> seg_lines;
    // The section names in no table (a dummy pipe stands for them), in the
    // order met, and the groups that use one.
    std::vector<std::string> dummy_names;
    std::unordered_set<std::string> dummy_seen;
    std::unordered_set<std::size_t> dummy_groups;
    // The same for the channels of a table held as symmetric I-profiles.
    std::vector<std::string> channel_i_names;
    std::unordered_set<std::string> channel_i_seen;
    std::unordered_set<std::size_t> channel_i_groups;
    UserProfiles user_profiles;  // the user's profile table, read for this run
    // The cards that give a steel value as 0, which takes the default as a
    // blank field does, by card and field; and those that give a density of
    // 0, which is kept (a dummy member has no mass), counted.
    sacs::SetAside zero_values;

    // Of the field FIRST-LAST of CARD (a KEY card) read as V: when it is
    // written, not blank, and 0, the card is noted, WHAT and the default
    // DEF named.
    void note_zero(const std::string& card, std::string_view key, int first, int last, double v,
                   std::string_view what, double def) {
        if (std::abs(v) >= 1e-30 || is_blank(card_columns(card, first, last))) return;
        zero_values.add(std::string(key) + " card(s) give " + std::string(what) + " of 0 (columns " +
                            std::to_string(first) + "-" + std::to_string(last) + "): the default " +
                            std::string(trimmed(fixed_field(def, 12, 1))) + " is taken",
                        in.note().line);
    }

    void note_dummy(const std::string& name) {
        if (dummy_seen.insert(name).second) dummy_names.push_back(name);
        dummy_groups.insert(d.group_names.size());
    }
    void note_channel_as_i(const std::string& name) {
        if (channel_i_seen.insert(name).second) channel_i_names.push_back(name);
        channel_i_groups.insert(d.group_names.size());
    }
    // The groups of channels whose published properties no table holds, once
    // on the terminal and the print unit: held as symmetric I-profiles, their
    // weak-axis moment of inertia is taken about mid-web.
    void warn_channels_as_i() const {
        if (channel_i_names.empty()) return;
        std::string names;
        for (std::size_t k = 0; k < channel_i_names.size() && k < 20; ++k) names += " " + channel_i_names[k];
        if (channel_i_names.size() > 20) names += " ...";
        warn("   Channels held as symmetric I-profiles (no published properties; the weak-axis moment of inertia "
             "is taken about mid-web), " + std::to_string(channel_i_names.size()) + " section(s) of " +
             std::to_string(channel_i_groups.size()) + " group(s):" + names);
    }
    // The groups of sections in no table, once on the terminal and the print
    // unit: the dummy pipe stands in for them.
    void warn_dummies() const {
        if (dummy_names.empty()) return;
        std::string names;
        for (std::size_t k = 0; k < dummy_names.size() && k < 20; ++k) names += " " + dummy_names[k];
        if (dummy_names.size() > 20) names += " ...";
        warn("   Sections in no table, a dummy pipe (outside diameter 100 mm, wall 10 mm) used for " +
             std::to_string(dummy_groups.size()) + " group(s), " + std::to_string(dummy_names.size()) +
             " name(s):" + names);
    }

    GroupPass(sacs::ReaderData& data, int imat, SacsInput& input, int term_out, int print_unit, int& status)
        : d(data), imatflag(imat), in(input), lto(term_out), lpu(print_unit), ierr(status) {
        const bool english = d.iunit == 1;
        f = sacs::length_factor(d.iunit, d.strucad);
        unit_word = english ? "FEET " : "METER";
        e_def = english ? 29.0 : 20.0;
        g_def = english ? static_cast<double>(11.6f) : 8.0;
        fy_def = english ? 36.0 : static_cast<double>(24.8f);
        rho_def = english ? 490.0 : static_cast<double>(7.85f);
        mfac = english ? static_cast<double>(6.9f) : 10.0;
    }

    // LINE on the terminal and the print unit.
    void warn(const std::string& line) const {
        out(in, lto, line);
        out(in, lpu, line);
    }
    // The material of a card (CARD, "GRUP G01", the card at hand): shared
    // under its number when the values agree, else a new one; -1 when the
    // table is full, -2 (after its lines) when its id lies beyond the ids
    // the written files hold.
    std::int32_t material(double e, double nu, double fy, double rho, const std::string& card);
    // A new group NAME; false when the table is full.
    bool new_group(const std::string& name) {
        if (static_cast<std::int64_t>(d.group_names.size()) >= sacs::kMaxGroups) return false;
        d.group_names.push_back(name);
        d.group_of_name[sacs::group_key(name)] = static_cast<std::int32_t>(d.group_names.size());
        d.group_flooded.push_back(0);
        d.mpgrup.push_back(d.mpgrup.back());
        return true;
    }
    // A segment of the last group, from the card at hand.
    void add_segment(std::int32_t geo, std::int32_t mat, double len) {
        seg_lines.push_back(in.note().line);
        d.seg_geo.push_back(geo);
        d.seg_mat.push_back(mat);
        d.seg_len.push_back(len);
        ++d.mpgrup.back();
    }
    // An id of WHAT beyond the ids the written files hold.
    void id_beyond_limit(const std::string& what, double id) const {
        out(in, lpu, "");
        const std::string value = std::abs(id) < 1e18 ? std::to_string(static_cast<long long>(id)) : "beyond 1E+18";
        out(in, lpu, "   " + what + " is " + value + ": ids run from 1 to " + std::to_string(ids::kLargestId) +
                     ", the largest the written files hold");
    }
    // A full table of WHAT: the lines and the pass's routine line.
    void too_many(std::string_view what) {
        out(in, lpu, "");
        out(in, lpu, "   More than 10000 " + std::string(what));
        failure();
    }
    // The pass's routine line and the status decremented.
    void failure() {
        routine_line(in, lpu, "SAC_GRUP");
        --ierr;
    }
    // The head of an input error of KIND (" : " after it) between the
    // routine line and DETAIL.
    void input_error(const std::string& kind, const std::string& detail) {
        routine_line(in, lpu, "SAC_GRUP");
        out(in, lpu, "");
        out(in, lpu, "");
        out(in, lpu, "   Error during read of " + kind + " : ");
        out(in, lpu, detail);
        --ierr;
    }
};

std::int32_t GroupPass::material(double e, double nu, double fy, double rho, const std::string& card) {
    std::array<double, 5> v{1000.0 * e, nu, fy, rho, 0.0};
    if (d.iunit == 1) {
        v[0] *= 144000.0;
        v[2] *= 144000.0;
    } else if (d.iunit == 2) {
        v[0] *= 1e7;
        v[2] *= 1e7;
        v[3] *= 1000.0;
    }
    std::int32_t code = 0;
    std::string name;
    if (imatflag == 0) {
        // The id: 1000 x E in GPa + the yield stress in MPa, both rounded.
        const double id = 1000.0 * std::round(static_cast<double>(0.001f) * 1000.0 * e * mfac) + std::round(fy * mfac);
        if (!(id >= 1.0 && id <= static_cast<double>(ids::kLargestId))) {
            id_beyond_limit("Material id of E " + std::string(trimmed(fixed_field(e, 12, 3))) + " and yield " +
                                std::string(trimmed(fixed_field(fy, 12, 3))),
                            id);
            return -2;
        }
        SACR2CH(1000.0 * e * mfac, fy * mfac, code, name);
    } else {
        code = static_cast<std::int32_t>(p.mat.size() + 1);
        SACI2CH(code, name, code);
    }
    auto& list = p.mat_by_name[name];
    for (const std::int32_t k : list)
        if (same_values(p.mat[static_cast<std::size_t>(k - 1)], v, 0, 4)) return k;
    if (static_cast<std::int64_t>(p.mat.size()) >= sacs::kMaxMaterials) return -1;
    std::int32_t id = code;
    if (!list.empty() || p.mat_ids.contains(id)) {
        while (p.mat_ids.contains(id)) ++id;
        if (id > ids::kLargestId) {
            id_beyond_limit("Material id", id);
            return -2;
        }
        warn("   Material " + std::string(trimmed(name)) + " differs from the one of that number: numbered " +
             std::to_string(id));
    }
    const std::int32_t k = p.add_mat(v, id);
    list.push_back(k);
    d.origins.materials.push_back({card, in.note().line});
    return k;
}

// The section row of a GRUP card: a tube of outside diameter DD and wall
// TT when the section name SECT is blank, a section of the SECT cards, or
// a standard profile. TUBE_CODE and GEO_NAME name it, ORIGIN the card that
// gives its values (the SECT card of a section, else the GRUP card at
// hand). False on a failure.
bool group_section(GroupPass& gp, const std::string& gname, const std::string& sect, double dd, double tt,
                   sacs::SectionRow& row, std::int32_t& tube_code, std::string& geo_name, PropertyOrigin& origin,
                   bool& dummy, bool& channel_as_i) {
    origin = {"GRUP " + std::string(trimmed(gname)), gp.in.note().line};
    if (is_blank(sect)) {
        if (!(dd > 1e-30 && tt > 1e-30 && dd - 2 * tt > 0)) {
            gp.input_error("GRUP " + gname, "   Illegal geometry parameter(s).   Do and T       : " +
                                                fixed_field(dd, 12, 3) + fixed_field(tt, 12, 3));
            return false;
        }
        row[0] = geo::kPipe;
        row[1] = (dd - 2 * tt) * gp.f;
        row[2] = dd * gp.f;
        row[3] = tt * gp.f;
        // The id: 1000 x the outside diameter + the wall, in millimetres.
        const double mm = gp.unit_word.starts_with("FEET") ? 1000.0 * static_cast<double>(0.3048f) : 1000.0;
        const double id = 1000.0 * std::round(mm * dd * gp.f) + std::round(mm * tt * gp.f);
        if (!(id >= 1.0 && id <= static_cast<double>(ids::kLargestId))) {
            gp.id_beyond_limit("Tube id of the outside diameter " + std::string(trimmed(fixed_field(dd, 12, 3))) +
                                   " and the wall " + std::string(trimmed(fixed_field(tt, 12, 3))),
                               id);
            gp.failure();
            return false;
        }
        SACUNIT(dd * gp.f, tt * gp.f, gp.unit_word, tube_code, geo_name);
    } else if (const std::int32_t s = gp.d.section_names.find(sect); s > 0) {
        row = gp.d.sections[static_cast<std::size_t>(s - 1)];
        geo_name = sect;
        origin = {"SECT " + std::string(trimmed(sect)), gp.d.section_lines[static_cast<std::size_t>(s - 1)]};
    } else {
        std::array<double, 21> prof{};
        int pst = 0;
        SACPROF(sect, prof, gp.unit_word, gp.user_profiles, gp.lpu, pst, &dummy, &channel_as_i);
        if (pst != 0) {
            gp.failure();
            return false;
        }
        std::copy(prof.begin(), prof.begin() + 20, row.begin());
        geo_name = sect;
        origin.what += " (section " + std::string(trimmed(sect)) + ")";
    }
    return true;
}

// The geometry of ROW: shared under its name (a tube only when its values
// agree), else a new one made by the card ORIGIN; 0 when the table is full.
std::int32_t group_geometry(GroupPass& gp, const sacs::SectionRow& row, bool tube, std::int32_t tube_code,
                            const std::string& geo_name, const PropertyOrigin& origin) {
    Properties& p = gp.p;
    auto& list = p.geo_by_name[sacs::group_key(geo_name) + (tube ? "#T" : "")];
    for (const std::int32_t k : list)
        if (!tube || same_values(p.geo[static_cast<std::size_t>(k - 1)], row, 0, 20)) return k;
    if (static_cast<std::int64_t>(p.geo.size()) >= sacs::kMaxGeometries) {
        gp.too_many("geometries");
        return 0;
    }
    std::int32_t id = tube ? tube_code : static_cast<std::int32_t>(p.geo.size() + 1);
    if (tube && (!list.empty() || p.geo_ids.contains(id))) {
        while (p.geo_ids.contains(id)) ++id;
        gp.warn("   Tube " + std::string(trimmed(geo_name)) + " differs from the tube of that number: numbered " +
                std::to_string(id));
    }
    const std::int32_t geo = p.add_geo(row, id);
    gp.d.origins.geometries.push_back(origin);
    list.push_back(geo);
    return geo;
}

// One GRUP card of group GNAME: its geometry, material and segment; a new
// group unless the card before was of the same group. False on a failure.
bool read_group_card(GroupPass& gp, const std::string& card, const std::string& gname, bool same_as_before) {
    CardFields c(card);
    const std::string sect(card_columns(card, 10, 16));
    sacs::SectionRow row{};
    std::string geo_name;
    std::int32_t tube_code = 0;
    const double dd = c.real(18, 23), tt = c.real(24, 29);
    double e = c.real(31, 35), g = c.real(36, 40), fy = c.real(41, 45);
    const double rho_in = c.real(71, 76);
    const bool seg_given = !is_blank(card_columns(card, 77, 80));
    const double seg = seg_given ? c.real(77, 80) : -1'000'000.0;
    if (c.bad()) {
        c.report(gp.in, gp.lpu, "GRUP ");
        gp.failure();
        return false;
    }
    bool dummy = false;
    bool channel_as_i = false;
    PropertyOrigin origin;
    if (!group_section(gp, gname, sect, dd, tt, row, tube_code, geo_name, origin, dummy, channel_as_i))
        return false;
    const std::int32_t geo = group_geometry(gp, row, is_blank(sect), tube_code, geo_name, origin);
    if (geo == 0) return false;
    if (gp.lpu > 0)
        unit_write_line(gp.lpu, "     " + gname + "        " + text(geo_name, 7) +
                                    int_field(gp.p.mexgeo[static_cast<std::size_t>(geo - 1)], 12) +
                                    int_field(static_cast<std::int64_t>(gp.d.group_names.size()), 12));
    gp.note_zero(card, "GRUP", 31, 35, e, "an elastic modulus", gp.e_def);
    gp.note_zero(card, "GRUP", 36, 40, g, "a shear modulus", gp.g_def);
    gp.note_zero(card, "GRUP", 41, 45, fy, "a yield stress", gp.fy_def);
    if (std::abs(e) < 1e-30) e = gp.e_def;
    if (std::abs(g) < 1e-30) g = gp.g_def;
    if (std::abs(fy) < 1e-30) fy = gp.fy_def;
    const double rho = is_blank(card_columns(card, 71, 76)) ? gp.rho_def : rho_in;
    if (rho == 0.0)
        gp.zero_values.count("GRUP card(s) give a density of 0 (columns 71-76), members without mass (dummy members)",
                             gp.in.note().line);
    double nu = std::round(100.0 * (e / (2.0 * g) - 1.0)) / 100.0;
    if (nu <= 0.0 || nu >= 1.0) nu = 0.3;
    const std::int32_t mat = gp.material(e, nu, fy, rho, "GRUP " + std::string(trimmed(gname)));
    if (mat == -2) {
        gp.failure();
        return false;
    }
    if (mat < 0) {
        gp.too_many("materials");
        return false;
    }
    if (!same_as_before && !gp.new_group(gname)) {
        gp.too_many("groups");
        return false;
    }
    if (!same_as_before) gp.group_card.emplace_back(gp.in.note().line, card);
    if (dummy) gp.note_dummy(std::string(trimmed(sect)));
    if (channel_as_i) gp.note_channel_as_i(std::string(trimmed(sect)));
    gp.add_segment(geo, mat, seg);
    gp.d.group_flooded.back() = card[69] == 'F' ? 1 : 0;
    return true;
}

// The GRUP cards, from the first on to the end of their block.
bool read_member_groups(GroupPass& gp) {
    SacsInput& in = gp.in;
    sacs_rewind(in);
    if (SACFNDCRD("GRUP", in) != 1) {
        sacs::no_card(in, gp.lpu, "GRUP");
        gp.failure();
        return false;
    }
    if (gp.lpu > 0) {
        unit_write_line(gp.lpu, "");
        unit_write_line(gp.lpu, "     GrupID     SectID         GeoID         No.");
    }
    std::string card;
    std::string prev_name;
    bool have_prev = false;
    // The lines of the first cards of the groups, by name: a name that comes
    // back after other groups opens a group that the members of that name
    // take, and the earlier one is used by none, which is told.
    std::unordered_map<std::string, std::vector<std::int64_t>> opened;
    std::vector<std::string> again;
    // The cards that give a diameter and a wall beside a section name: the
    // section's values are taken, which is told with their lines.
    std::vector<std::int64_t> tube_beside_section;
    while (read_sacs_card(in, card) == 0) {
        if (card[0] == '*') continue;
        if (card_columns(card, 1, 4) != "GRUP") {
            if (!sacs::known_card(card)) continue;
            sacs::warn_cards_after(in, "GRUP", "", gp.lto, gp.lpu);
            break;
        }
        const std::string gname(card_columns(card, 6, 8));
        if (is_blank(gname)) continue;
        sacs_mark_card(in);
        gp.last_card = card;
        gp.last_group = gname;
        const bool same_as_before = have_prev && gname == prev_name;
        if (!read_group_card(gp, card, gname, same_as_before)) return false;
        if (!is_blank(card_columns(card, 10, 16)) && !is_blank(card_columns(card, 18, 29)))
            tube_beside_section.push_back(sacs_line_number(in));
        if (!same_as_before) {
            std::vector<std::int64_t>& at = opened[sacs::group_key(gname)];
            if (at.size() == 1) again.push_back(gname);
            at.push_back(sacs_line_number(in));
        }
        prev_name = gname;
        have_prev = true;
    }
    if (!again.empty()) {
        std::string line = "   GRUP names given again after other groups, their members take the last cards (the "
                           "earlier ones serve no member): " +
                           std::to_string(again.size()) + " name(s):";
        for (std::size_t k = 0; k < again.size() && k < 20; ++k)
            line += " " + std::string(trimmed(again[k])) + " (" +
                    sacs::line_numbers(opened.at(sacs::group_key(again[k]))) + ")";
        if (again.size() > 20) line += " ...";
        gp.warn(line);
    }
    if (!tube_beside_section.empty())
        gp.warn("   " + std::to_string(tube_beside_section.size()) +
                " GRUP card(s) give a diameter and wall (columns 18-29) beside a section name: the section's values "
                "are taken, " +
                sacs::line_numbers(tube_beside_section));
    return true;
}

// The taper geometries of group G: between consecutive segments of
// different geometries of one type, the first segment gets a geometry
// tapering towards the next.
bool add_taper_geometries(GroupPass& gp, std::int64_t g) {
    sacs::ReaderData& d = gp.d;
    Properties& p = gp.p;
    const std::int32_t first = d.mpgrup[static_cast<std::size_t>(g - 1)];
    const std::int32_t last = d.mpgrup[static_cast<std::size_t>(g)] - 1;
    for (std::int32_t k = first; k < last; ++k) {
        const std::int32_t a = d.seg_geo[static_cast<std::size_t>(k - 1)];
        const std::int32_t b = d.seg_geo[static_cast<std::size_t>(k)];
        const sacs::SectionRow& ra = p.geo[static_cast<std::size_t>(a - 1)];
        const sacs::SectionRow& rb = p.geo[static_cast<std::size_t>(b - 1)];
        if (a == b || ra[0] != rb[0]) continue;
        sacs::SectionRow n{};
        if (!taper_geometry(ra, rb, n)) continue;
        if (static_cast<std::int64_t>(p.geo.size()) >= sacs::kMaxGeometries) {
            gp.too_many("geometries");
            return false;
        }
        std::int64_t id = std::int64_t{b} + 10000 * std::int64_t{a};
        while (p.geo_ids.contains(static_cast<std::int32_t>(id))) ++id;
        d.seg_geo[static_cast<std::size_t>(k - 1)] = p.add_geo(n, static_cast<std::int32_t>(id));
        d.origins.geometries.push_back({"GRUP " + std::string(trimmed(d.group_names[static_cast<std::size_t>(g - 1)])) +
                                            " (the taper of its segment " + std::to_string(k - first + 1) + ")",
                                        gp.seg_lines[static_cast<std::size_t>(k - 1)]});
    }
    return true;
}

// The segment checks of every member group, then their taper geometries
// (a failing check prints as SAC_GRUP2).
bool check_segments_and_add_tapers(GroupPass& gp) {
    sacs::ReaderData& d = gp.d;
    const int lpu = gp.lpu;
    const auto ngrup = static_cast<std::int64_t>(d.group_names.size());
    for (std::int64_t g = 1; g <= ngrup; ++g) {
        const std::int32_t first = d.mpgrup[static_cast<std::size_t>(g - 1)];
        const std::int32_t nseg = d.mpgrup[static_cast<std::size_t>(g)] - first;
        int sst = 0;
        check_segment_fractions(nseg, &d.seg_len[static_cast<std::size_t>(first - 1)], gp.in, lpu, sst);
        if (sst == 0) continue;
        if (static_cast<std::size_t>(g) <= gp.group_card.size()) {
            const auto& [line, card] = gp.group_card[static_cast<std::size_t>(g - 1)];
            gp.in.note().at(line, card);
        }
        fail_old_spaced(lpu, "SAC_GRUP2", sst);
        out(gp.in, lpu, "");
        out(gp.in, lpu, "  *** Error during procesing GRUP number:" + int_field(g, 6));
        routine_line(gp.in, lpu, "SAC_GRUP");
        out(gp.in, lpu, "");
        out(gp.in, lpu, "");
        out(gp.in, lpu, "   Error during processing GRUP data");
        out(gp.in, lpu, "   Group ID    " + gp.last_group);
        out(gp.in, lpu, "   Input Line: " + gp.last_card.substr(0, 80));
        std::vector<std::int64_t> lines(gp.seg_lines.begin() + (first - 1), gp.seg_lines.begin() + (first - 1 + nseg));
        out(gp.in, lpu, "   The cards of GRUP " + std::string(trimmed(d.group_names[static_cast<std::size_t>(g - 1)])) +
                            ": " + sacs::line_numbers(lines));
        --gp.ierr;
        return false;
    }
    for (std::int64_t g = 1; g <= ngrup; ++g)
        if (!add_taper_geometries(gp, g)) return false;
    return true;
}

// One PGRUP card of plate group GNAME: its thickness geometry, material
// and group "<name>_P". False on a failure.
bool read_plate_group(GroupPass& gp, const std::string& card, const std::string& gname) {
    Properties& p = gp.p;
    CardFields c(card);
    const double t = c.real(11, 16);
    double e = c.real(18, 23);
    const bool nu_given = !is_blank(card_columns(card, 24, 29));
    double nu = c.real(24, 29);
    double fy = c.real(30, 35);
    const double rho_in = c.real(73, 80);
    if (c.bad()) {
        c.report(gp.in, gp.lpu, "PGRUP ");
        gp.failure();
        return false;
    }
    if (!(t > 1e-30)) {
        gp.input_error("PGRUP" + gname, "   Illegal Thickness.           .   T              : " + fixed_field(t, 12, 3));
        return false;
    }
    if (static_cast<std::int64_t>(p.geo.size()) >= sacs::kMaxGeometries) {
        gp.too_many("geometries");
        return false;
    }
    sacs::SectionRow row{};
    row[0] = geo::kPlate;
    row[1] = t * gp.f;
    const double nid = static_cast<double>(p.geo.size() + 1) + std::round(1e9 * t * gp.f);
    if (nid > static_cast<double>(ids::kLargestId)) {
        gp.id_beyond_limit("Plate geometry id of the thickness " + std::string(trimmed(fixed_field(t, 12, 3))), nid);
        gp.failure();
        return false;
    }
    const std::int32_t geo = p.add_geo(row, static_cast<std::int32_t>(nid));
    gp.d.origins.geometries.push_back({"PGRUP " + std::string(trimmed(gname)), gp.in.note().line});
    gp.note_zero(card, "PGRUP", 18, 23, e, "an elastic modulus", gp.e_def);
    gp.note_zero(card, "PGRUP", 30, 35, fy, "a yield stress", gp.fy_def);
    if (std::abs(e) < 1e-30) e = gp.e_def;
    if (std::abs(fy) < 1e-30) fy = gp.fy_def;
    if (!nu_given) nu = 0.3;
    const double rho = is_blank(card_columns(card, 73, 80)) ? gp.rho_def : rho_in;
    if (rho == 0.0)
        gp.zero_values.count("PGRUP card(s) give a density of 0 (columns 73-80), plates without mass",
                             gp.in.note().line);
    const std::int32_t mat = gp.material(e, nu, fy, rho, "PGRUP " + std::string(trimmed(gname)));
    if (mat == -2) {
        gp.failure();
        return false;
    }
    if (mat < 0) {
        gp.too_many("materials");
        return false;
    }
    std::string pname(trimmed(gname));
    pname += "_P";
    if (!gp.new_group(pname)) {
        gp.too_many("groups");
        return false;
    }
    gp.add_segment(geo, mat, 0.0);
    return true;
}

// The PGRUP cards, from the first on to the end of their block (none is
// no failure).
bool read_plate_groups(GroupPass& gp) {
    SacsInput& in = gp.in;
    sacs_rewind(in);
    if (SACFNDCRD("PGRU", in) != 1) return true;
    std::string card;
    while (read_sacs_card(in, card) == 0) {
        if (card[0] == '*') continue;
        if (card_columns(card, 1, 4) != "PGRU") {
            if (!sacs::known_card(card)) continue;
            sacs::warn_cards_after(in, "PGRU", "", gp.lto, gp.lpu);
            break;
        }
        const std::string gname(card_columns(card, 7, 9));
        if (is_blank(gname)) continue;
        sacs_mark_card(in);
        if (!read_plate_group(gp, card, gname)) return false;
    }
    return true;
}

// The geometries and materials into the private model, and its counts.
void store_properties(const Model& m, const Properties& p, std::int64_t ngrup, std::int64_t mxgepr,
                      std::int64_t mxmapr) {
    const auto nge = static_cast<std::int64_t>(p.geo.size());
    const auto nma = static_cast<std::int64_t>(p.mat.size());
    const IntArray mexgeo = m.book(arr::MEXGEO, nge, "STRU");
    const IntArray mgetyp = m.book(arr::MGETYP, nge, "STRU");
    const RealView tcrgeo = m.book(arr::TCRGEO, mxgepr * nge, "STRU");
    const IntArray mexmat = m.book(arr::MEXMAT, nma, "STRU");
    const IntArray matyp = m.book(arr::MATYP, nma, "STRU");
    const RealView tmapa = m.book(arr::TMAPA, mxmapr * nma, "STRU");
    if (m.status() == 0) {
        for (std::int64_t k = 0; k < nge; ++k) {
            const auto i = static_cast<std::size_t>(k);
            mexgeo[i] = p.mexgeo[i];
            mgetyp[i] = static_cast<Word>(std::lround(p.geo[i][0]));
            for (std::int64_t v = 1; v <= mxgepr; ++v)
                tcrgeo.set(k * mxgepr + v, v <= 19 ? p.geo[i][static_cast<std::size_t>(v)] : 0.0);
        }
        for (std::int64_t k = 0; k < nma; ++k) {
            const auto i = static_cast<std::size_t>(k);
            mexmat[i] = p.mexmat[i];
            matyp[i] = mat::kElasticPlastic;
            for (std::int64_t v = 1; v <= mxmapr; ++v)
                tmapa.set(k * mxmapr + v, v <= 5 ? p.mat[i][static_cast<std::size_t>(v - 1)] : 0.0);
        }
    }
    m.put(prm::NGRUP, ngrup);
    m.put(prm::NGE, nge);
    m.put(prm::NMA, nma);
    m.put(prm::MXMAT, sacs::kMaxMaterials);
    m.put(prm::MXGEO, sacs::kMaxGeometries);
}

}  // namespace

void SAC_GRUP(sacs::ReaderData& d, IntArray iw, ConstRealView /*rw*/, SacsInput& in, int lto, int lpu, int& ierr) {
    if (in.unit() < 1) return;
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t mxgepr = m.count(prm::MXGEPR);
    const std::int64_t mxmapr = m.count(prm::MXMAPR);
    const int imatflag = static_cast<int>(m.count(prm::iMatFlag));
    if (st != 0) {
        routine_line(in, lpu, "SAC_GRUP");
        --ierr;
        return;
    }
    d.group_of_name.clear();
    d.group_names.clear();
    d.mpgrup.assign(1, 1);
    d.seg_geo.clear();
    d.seg_mat.clear();
    d.seg_len.clear();
    d.group_flooded.clear();
    d.origins = {};
    GroupPass gp(d, imatflag, in, lto, lpu, ierr);
    if (!read_member_groups(gp) || !check_segments_and_add_tapers(gp)) return;
    gp.warn_dummies();
    gp.warn_channels_as_i();
    const auto ngrup_members = static_cast<std::int64_t>(d.group_names.size());
    const auto nge_members = static_cast<std::int64_t>(gp.p.geo.size());
    const auto nma_members = static_cast<std::int64_t>(gp.p.mat.size());
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(ngrup_members, 5) + " Member GRUP data read    ");
        unit_write_line(lto, "   " + int_field(nge_members, 5) + " Different Cross sect created ");
        unit_write_line(lto, "   " + int_field(nma_members, 5) + " Different Materials  created ");
    }
    if (!read_plate_groups(gp)) return;
    gp.zero_values.tell(in, lto, lpu);
    const auto ngrup = static_cast<std::int64_t>(d.group_names.size());
    const auto nge = static_cast<std::int64_t>(gp.p.geo.size());
    const auto nma = static_cast<std::int64_t>(gp.p.mat.size());
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(ngrup - ngrup_members, 5) + " Plate GRUP data read    ");
        unit_write_line(lto, "   " + int_field(nge - nge_members, 5) + " Different Plates Thickness   ");
        unit_write_line(lto, "   " + int_field(nma - nma_members, 5) + " Extra     Materials  created ");
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(ngrup, 5) + " Total GRUP data read    ");
        unit_write_line(lto, "   " + int_field(nge, 5) + " Total Geometries created     ");
        unit_write_line(lto, "   " + int_field(nma, 5) + " Total Materials  created     ");
        unit_write_line(lto, "");
        unit_write_line(lto, "");
    }
    store_properties(m, gp.p, ngrup, mxgepr, mxmapr);
    if (st != 0) {
        routine_line(in, lpu, "SAC_GRUP");
        --ierr;
    }
}

// ---- Materials said after the members ----

void warn_unsound_materials(const sacs::ReaderData& d, IntArray iw, SacsInput& in, int lto, int lpu, int& ierr) {
    int st = 0;
    const ModelReader m(iw, lpu, st);
    const std::int64_t nma = m.count(prm::NMA), nel = m.count(prm::NEL), mxmapr = m.count(prm::MXMAPR);
    const ConstIntArray matyp = m.array(arr::MATYP, nma);
    const ConstIntArray mexmat = m.array(arr::MEXMAT, nma);
    const ConstRealView tmapa = m.array(arr::TMAPA, mxmapr * nma);
    const ConstIntArray melmat = m.array(arr::MELMAT, nel);
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    if (st != 0 || mxmapr < 4) {
        routine_line(in, lpu, "SAC_ELEM");
        --ierr;
        return;
    }
    // The materials of the group cards (the springs of the hinges and
    // wishbones come after them).
    const auto ngroup = std::min(nma, static_cast<std::int64_t>(d.origins.materials.size()));
    std::vector<char> unsound(static_cast<std::size_t>(ngroup) + 1, 0);
    bool any = false;
    for (std::int64_t k = 1; k <= ngroup; ++k) {
        const std::int64_t row = (k - 1) * mxmapr;
        if (iw_at(matyp, k) != mat::kElasticPlastic) continue;
        if (tmapa[row + 1] > 0.0 && !(tmapa[row + 4] < 0.0)) continue;
        unsound[static_cast<std::size_t>(k)] = 1;
        any = true;
    }
    if (!any) return;
    // The elements of each: one walk over the elements.
    std::vector<std::vector<std::int64_t>> users(unsound.size());
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t k = iw_at(melmat, e);
        if (k >= 1 && k <= ngroup && unsound[static_cast<std::size_t>(k)] != 0)
            users[static_cast<std::size_t>(k)].push_back(iw_at(melex, e));
    }
    const std::string file = std::filesystem::path(unit_file_name(in.unit())).filename().string();
    for (std::int64_t k = 1; k <= ngroup; ++k) {
        const std::vector<std::int64_t>& u = users[static_cast<std::size_t>(k)];
        // A material no element uses gives the model nothing to stand on.
        if (u.empty()) continue;
        const std::int64_t row = (k - 1) * mxmapr;
        const double modulus = tmapa[row + 1], density = tmapa[row + 4];
        std::string what;
        if (!(modulus > 0.0)) what = "elastic modulus " + record_value_text(modulus, 0) + " not above zero";
        if (density < 0.0) {
            if (!what.empty()) what += ", ";
            what += "density " + record_value_text(density, 0) + " below zero";
        }
        const PropertyOrigin& from = d.origins.materials[static_cast<std::size_t>(k - 1)];
        std::string at = from.what;
        if (from.line > 0) at += " on line " + std::to_string(from.line) + (file.empty() ? "" : " of " + file);
        out_both(in, lto, lpu, "");
        out_both(in, lto, lpu,
                 " *** Warning: material " + std::to_string(iw_at(mexmat, k)) + " (" + at + "): " + what +
                     "; read as given");
        list_ids(lto, lpu, "     used by element(s):", u);
    }
}

// ---- Joint weights ----

void SAC_MASS(sacs::ReaderData& d, IntArray iw, ConstRealView /*rw*/, SacsInput& in, int /*lti*/, int lto, int lpu,
              int& ierr) {
    if (in.unit() < 1) return;
    int st = 0;
    const Model m(iw, lpu, st);
    const RealView tnmass = m.writable(arr::TNMASS);
    if (st != 0) {
        routine_line(in, lpu, "SAC_MASS");
        --ierr;
        return;
    }
    sacs_rewind(in);
    if (SACFNDCRD("JTWGT", in) != 1) return;
    std::string card;
    std::int64_t n = 0;
    // The joints weighed so far, and the lines of the cards that replaced
    // the weights of an earlier card.
    std::unordered_set<std::int32_t> weighed;
    std::vector<std::int64_t> replaced;
    while (read_sacs_card(in, card) == 0) {
        if (card[0] == '*') continue;
        if (card_columns(card, 1, 6) != "JTWGT ") {
            if (!sacs::known_card(card)) continue;
            sacs::warn_cards_after(in, "JTWGT ", "", lto, lpu);
            break;
        }
        if (is_blank(card_columns(card, 7, 10))) continue;
        sacs_mark_card(in);
        std::string name(card_columns(card, 7, 10));
        bool full = false;
        const std::int32_t id = SACIDNUM(name, d.joints, full);
        const std::int32_t* node = id <= 0 ? nullptr : d.node_of_id.find(static_cast<std::uint64_t>(id));
        if (node == nullptr) {
            out(in, lpu, "");
            out(in, lpu, "");
            out(in, lpu, "   Illegal joint Number : " + int_field(id, 5));
            --ierr;
            return;
        }
        CardFields c(card);
        const double v[3] = {c.real(11, 20), c.real(21, 30), c.real(31, 40)};
        if (c.bad()) {
            c.report(in, lpu, "JTWGT ");
            routine_line(in, lpu, "SAC_MASS");
            --ierr;
            return;
        }
        for (int k = 0; k < 3; ++k) {
            if (load_value_held(1000.0 * v[k])) continue;
            out(in, lpu, "");
            out(in, lpu, "   Joint weight not held : " + load_value_not_held(1000.0 * v[k]));
            routine_line(in, lpu, "SAC_MASS");
            --ierr;
            return;
        }
        for (int k = 0; k < 3; ++k) tnmass.set(6 * (*node - 1) + k + 1, 1000.0 * v[k]);
        if (!weighed.insert(*node).second) replaced.push_back(sacs_line_number(in));
        ++n;
    }
    if (!replaced.empty()) {
        const std::string said = "   " + std::to_string(replaced.size()) +
                                 " JTWGT card(s) for a joint weighed before, the later values stand, " +
                                 sacs::line_numbers(replaced);
        out_both(in, lto, lpu, said);
    }
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(n, 5) + " lines with JTWGT  data read    ");
    }
}

}  // namespace korvane
