/*
 * Reads the SOIL cards of a SACS pile-soil file and writes their curves out as scaled curve
 * records. read_sacs_soil sorts the cards by their columns and feeds them to a Reader, whose head,
 * location and data cards fill the layers of three curve families. A finished soil goes through
 * process_soil, which merges the levels of the families and writes one curve per depth interval.
 * After the last card, end() writes the curves of the last soil layer by layer. Failures go
 * through Reader::stop, which sets a flag shared with the caller; the false it returns ends the
 * loop.
 */
#include "soil/sacs_soil.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "datastore/curve_tables.h"
#include "datastore/file_question.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "records/expression.h"
#include "soil/pile_model.h"

namespace korvane {
namespace {

// The limits on the input: head cards in a soil, layers in a family, points in a layer, and merged
// depth levels in a soil.
constexpr std::int64_t kMostHeads = 10;
constexpr std::int64_t kMostLayers = 300;
constexpr std::int64_t kMostPoints = 150;
constexpr std::int64_t kMostLevels = 300;

// Columns A..B (1-based) of a card of 80 columns, blank beyond its end.
std::string cols(const std::string& card, int a, int b) {
    // Columns past the end of the card read as blanks, so short cards need no special case and the
    // result has B - A + 1 characters whatever the card's length.
    std::string s;
    for (int c = a; c <= b; ++c) s += static_cast<std::size_t>(c) <= card.size() ? card[static_cast<std::size_t>(c - 1)] : ' ';
    return s;
}
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A number read from a field that is not blank.
bool field_real(const std::string& field, double& v) { return sacs_number(field, v); }
bool field_int(const std::string& field, std::int64_t& v) {
    double x = 0.0;
    // The field is read as a real number first, so "5." and "1E1" pass as 5 and 10, while 2.5 is
    // refused. The bound of 1e9 keeps the conversion in range.
    if (!field_real(field, x) || x != std::floor(x) || std::fabs(x) > 1e9) return false;
    v = static_cast<std::int64_t>(x);
    return true;
}
// A real field that may be blank: a number goes into V, a blank leaves it;
// false when the field holds anything else.
bool optional_real(const std::string& field, double& v) { return blank(field) || field_real(field, v); }
// A count field: a count of 0 or more goes into N; a blank leaves N and
// says " Missing data " on the terminal; false when the field holds
// anything else.
bool count_field(const std::string& field, std::int64_t& n) {
    // Because N is left alone, a blank count takes over the number the variable had from the
    // previous card of the same kind.
    if (blank(field)) {
        unit_write_line(kTerminalOut, " Missing data ");
        return true;
    }
    std::int64_t v = 0;
    if (!field_int(field, v) || v < 0) return false;
    n = v;
    return true;
}

// One layer of a family. NPOINT is what the location card promises and POINTS is what the data
// cards have delivered; the two are compared when the layer is closed.
struct Layer {
    double top = 0.0, bottom = 0.0;
    std::int64_t npoint = 0;
    std::vector<double> points;  // (force, displacement), scaled
    std::int64_t line = 0;       // of its location card
};

// The layers of one curve family in the soil at hand. LAYERS gets its full size from the head
// card, before any location card is read.
struct Family {
    std::int64_t nlay = 0;
    std::vector<Layer> layers;
    double ffac = 0.0, dfac = 0.0;  // of the last processing
    std::int64_t head_line = 0;     // of its head card
};

// A value of the raw listing as field F(W.D): whether the field holds it.
bool listable(double v, int w, int d) { return fmt::fixed_field(v, w, d).find('*') == std::string::npos; }

// A number for a message.
std::string shown(double v) {
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 6);
    return std::string(b, r.ptr);
}

struct Head {
    int family = 0;
    std::string label;  // 8 characters
};

// Indexed by family number. Entry 0 stands for a head card without curves, which is the TORSION
// one.
const char* const kCodes[] = {"", "P-Y", "T-Z", "Q-Z"};

// The state of the reading.
struct Reader {
    Reader(int card_unit_, int lto_, int lu_, int& ierr_, bool& failed_, SacsSoilResult& r_)
        : card_unit(card_unit_), lto(lto_), lu(lu_), ierr(ierr_), failed(failed_), r(r_) {}
    int card_unit, lto, lu;
    // IERR and FAILED belong to the caller, so a failure deep in the reading is visible there
    // without being passed back step by step.
    int& ierr;
    bool& failed;
    SacsSoilResult& r;
    std::int64_t line = 0;  // of the card at hand

    // The number of the soil processed last. When it equals the count of soils started, no soil is
    // waiting to be processed.
    std::int64_t last_processed = 0;
    // Families 1 to 3 are used; element 0 stays empty, so that the family number can serve as the
    // index.
    std::array<Family, 4> fam{};
    std::string soil_id = std::string(8, ' ');
    // YFAC, ZFAC and DREF come from head cards; PFAC, TFAC and YSHIFT come from location cards.
    double yfac = 1.0, zfac = 1.0, dref = 1.0, pfac = 1.0, tfac = 1.0, yshift = 0.0;
    int mode = 1;
    std::vector<Head> heads;
    std::int64_t head_count = 0;  // layer count of the last head card
    int family = 0;               // of the head card at hand
    std::int64_t ilay = 0, ipoint = 0, npoint_last = 0;
    // The merged levels of the soil at hand, in the file's length unit until process_soil turns
    // them into metres.
    std::vector<double> zall;
    // Three curve ids per interval, one for each family, with 0 where there is no curve.
    std::vector<std::int64_t> idtab;  // 3 per interval
    double dproc = 0.0;
    bool curve_open = false;

    void raw(std::string_view line) const { unit_write_line(kSoilRawUnit, line); }

    // The routine's failure on LU: an empty line, "  *** ERROR IN SAC_SOIL"
    // and the lines AFTER; IERR decremented and the reading stopped. False.
    bool stop(std::initializer_list<std::string_view> after) {
        unit_write_line(lu, "");
        unit_write_line(lu, "  *** ERROR IN SAC_SOIL");
        for (const std::string_view line : after) unit_write_line(lu, line);
        // The count goes down by one instead of being set to -1, so earlier failures of the caller
        // are kept. The result is always false, which lets callers return it directly.
        --ierr;
        failed = true;
        return false;
    }

    // The failure of the card CARD of line AT (the card at hand when 0): on
    // unit 6 and on LU the card, the counts L1 and L2 where given, and the
    // file, the line and WHY; then the routine's lines on LU.
    bool card_failure(const std::string& card, std::string_view why, std::string_view l1 = {}, std::int64_t v1 = 0,
                      std::string_view l2 = {}, std::int64_t v2 = 0, std::int64_t at = 0) {
        std::vector<std::string> said = {"Error during read of following line:", card};
        if (!l1.empty()) said.push_back(fmt::LineBuilder().text(l1).i(v1, 6).lines().front());
        if (!l2.empty()) said.push_back(fmt::LineBuilder().text(l2).i(v2, 6).lines().front());
        said.push_back("   " + unit_file_name(card_unit) + ", line " + std::to_string(at > 0 ? at : line) + ": " +
                       std::string(why));
        for (const int u : {static_cast<int>(kTerminalOut), lu}) {
            // A log unit that is not open for use (0 or less) is passed over, and one that is the
            // terminal itself is not written to twice.
            if (u <= 0 || (u == lu && lu == kTerminalOut)) continue;
            for (const std::string& l : said) unit_write_line(u, l);
        }
        return stop({""});
    }
    // A number of the card that its field of the raw listing does not hold.
    bool too_wide(const std::string& card, std::string_view record, std::string_view field, double v) {
        return card_failure(card, "Number too wide for its field in record: " + std::string(record) +
                                      "  Field: " + std::string(field) + "  Value: " + shown(v));
    }

    // An output file asked for on the terminal and opened on UNIT, BLANK
    // what a blank answer means.
    AskedFile ask_output(std::string_view question, int unit, BlankAnswer blank) const {
        std::string name;
        return ask_file({.prompt = question,
                         .refused = "*** ERROR Opening File:",
                         .again = "      Try once more !",
                         .unit = unit,
                         .status = OpenStatus::Unknown,
                         .blank = blank},
                        lu, name);
    }
    // A file the reading cannot go on without, opened on UNIT; else the
    // failure of the reading.
    bool ask_needed_file(std::string_view question, int unit) {
        // Unlike the layer file, this one cannot be declined: running out of answers and a refused
        // name both end the reading.
        switch (ask_output(question, unit, BlankAnswer::NoName)) {
            case AskedFile::Opened: return true;
            case AskedFile::NotGiven: return stop({"   No more answers: no file could be opened"});
            case AskedFile::Refused: break;
        }
        return stop({});
    }

    // Begins the next soil with empty families and default factors. The soil before it must have
    // been processed by now, since its layers are lost here. The count of soils started goes up,
    // which marks this one as waiting.
    void start_soil() {
        ++r.isoil;
        for (Family& f : fam) {
            f.nlay = 0;
            f.layers.clear();
        }
        soil_id = std::string(8, ' ');
        yfac = zfac = dref = 1.0;
        mode = 1;
        heads.clear();
        idtab.clear();
        family = 0;
        ilay = 0;
    }

    // Whether the head CARD begins a soil: none was started, or the soil at
    // hand has head cards and this one is of another soil id or of a family
    // (1-3) it has already.
    bool begins_soil(const std::string& card) const {
        if (r.isoil == 0) return true;
        if (heads.empty()) return false;
        // Four columns are compared because the stored id is padded to eight characters with
        // blanks.
        if (cols(card, 41, 44) != soil_id.substr(0, 4)) return true;
        const std::string word = cols(card, 6, 12);
        const int f = word == "LATERAL" ? 1 : word == "TZAXIAL" ? 2 : word == "BEARING" ? 3 : 0;
        // A TORSION head card has f = 0 and so does not begin a soil by repetition, only by a
        // different id.
        return f > 0 && std::any_of(heads.begin(), heads.end(), [f](const Head& h) { return h.family == f; });
    }

    bool head_card(const std::string& card) {
        // Tested before the card is added, so ten head cards are accepted and the eleventh is
        // refused.
        if (static_cast<std::int64_t>(heads.size()) >= kMostHeads)
            return card_failure(card, "more than 10 head cards in a soil", "More than 10 head cards in a soil: ",
                                kMostHeads + 1);
        // The layers are counted anew from here, so the caller has to close the former family
        // first; afterwards a shortage of layers could no longer be seen.
        ilay = 0;
        if (!count_field(cols(card, 18, 20), head_count))
            return card_failure(card, "the layer count (columns 18-20) is no whole number");
        if (head_count > kMostLayers)
            return card_failure(card, "more layers than 300", "nLay = ", head_count, "Max  = ", kMostLayers);
        const std::string word = cols(card, 6, 12);
        if (word != "LATERAL" && word != "TZAXIAL" && word != "BEARING" && word != "TORSION")
            return card_failure(card, "the soil family " + std::string(trimmed(word)) +
                                          " (columns 6-12) is none of LATERAL, TZAXIAL, BEARING and TORSION");
        soil_id = cols(card, 41, 44) + "    ";
        Head h;
        if (word == "LATERAL" || word == "TZAXIAL" || word == "BEARING") {
            h.family = word == "LATERAL" ? 1 : word == "TZAXIAL" ? 2 : 3;
            h.label = word + " ";
            Family& fm = fam[static_cast<std::size_t>(h.family)];
            fm.nlay = head_count;
            // The layers are made at once, empty, so that location cards can address them by
            // number.
            fm.layers.assign(static_cast<std::size_t>(head_count), Layer{});
            fm.head_line = line;
            // A blank field leaves its variable unchanged, so the factor is set to 1 first;
            // otherwise the value of an earlier head card would live on.
            double& f = h.family == 1 ? yfac : zfac;
            f = 1.0;
            if (!optional_real(cols(card, 34, 40), f))
                return card_failure(card, "the displacement factor (columns 34-40) is no number");
            if (!listable(f, 10, 4)) return too_wide(card, "SOIL HEAD", "displacement factor (F10.4)", f);
            if (h.family == 1) {
                // The mode changes nothing but the note in the raw listing a few lines further
                // down.
                mode = cols(card, 24, 27) == "YEXP" ? 2 : 1;
                dref = 1.0;
                if (!optional_real(cols(card, 28, 33), dref))
                    return card_failure(card, "the reference diameter (columns 28-33) is no number");
                if (!listable(dref, 10, 3)) return too_wide(card, "SOIL HEAD", "reference diameter (F10.3)", dref);
            }
        }
        // For TORSION this becomes 0, and the location and data cards that follow are then skipped
        // until the next head card.
        family = h.family;
        heads.push_back(h);
        raw("");
        raw(std::string(35, '-'));
        raw("Soil Type: " + word + " " + "   ID: " + soil_id);
        raw(std::string(35, '-'));
        if (family == 1) {
            fmt::LineBuilder().text(" D_Ref : ").f(dref, 10, 3).write(kSoilRawUnit);
            raw(mode == 1 ? " Scale P only" : " Scale both P & Y");
        }
        return true;
    }

    // The layer at hand complete: the points its location card gives all
    // read; else its failure.
    bool close_layer() {
        // Nothing is open before the first location card of a family, nor under a head card
        // without curves.
        if (family == 0 || ilay < 1) return true;
        const Layer& l = fam[static_cast<std::size_t>(family)].layers[static_cast<std::size_t>(ilay - 1)];
        // More points than promised cannot occur here, since data_card already refuses them. A
        // shortage is reported with the line of the location card, not of the card at hand.
        if (ipoint >= l.npoint) return true;
        return card_failure("(location card of line " + std::to_string(l.line) + ")",
                            "the layer gives " + std::to_string(l.npoint) + " points (columns 22-23), " +
                                std::to_string(ipoint) + " follow",
                            {}, 0, {}, 0, l.line);
    }
    // The family at hand complete: its last layer, and as many layers as
    // its head card gives; else the failure.
    bool close_family() {
        if (!close_layer()) return false;
        if (family == 0) return true;
        const Family& f = fam[static_cast<std::size_t>(family)];
        // A family may have fewer location cards than its head card gives only until it is closed;
        // then the shortage is an error reported at the head card's line.
        if (ilay >= f.nlay) return true;
        return card_failure("(head card of line " + std::to_string(f.head_line) + ")",
                            "the head card gives " + std::to_string(f.nlay) + " layers (columns 18-20), " +
                                std::to_string(ilay) + " follow",
                            {}, 0, {}, 0, f.head_line);
    }

    bool location_card(const std::string& card) {
        if (family == 0) return true;
        // Must come before the point counter is reset below, as the check compares that counter
        // with the former layer's promise.
        if (!close_layer()) return false;
        pfac = tfac = 1.0;
        ipoint = 0;
        if (!count_field(cols(card, 22, 23), npoint_last))
            return card_failure(card, "the point count (columns 22-23) is no whole number");
        if (npoint_last > kMostPoints)
            return card_failure(card, "more points than 150", "nPoint = ", npoint_last, "Max    = ", kMostPoints);
        // A blank count field on the first location card leaves the counter at 0 and is caught
        // here.
        if (npoint_last < 1) return card_failure(card, "a layer without points (columns 22-23)");
        double top = 0.0, bottom = 0.0;
        if (!optional_real(cols(card, 24, 29), top) || !optional_real(cols(card, 30, 35), bottom))
            return card_failure(card, "a level (columns 24-29 or 30-35) is no number");
        if (!listable(top, 10, 3)) return too_wide(card, "SOIL SLOC", "Z_Top (F10.3)", top);
        if (!listable(bottom, 10, 3)) return too_wide(card, "SOIL SLOC", "Z_Bott (F10.3)", bottom);
        ++ilay;
        Family& f = fam[static_cast<std::size_t>(family)];
        // Checked before the layer is addressed, since the family holds exactly as many layers as
        // the head card gave.
        if (ilay > f.nlay)
            return card_failure(card, "more layers than the head card gives", "nLay = ", f.nlay, "iLay = ", ilay);
        // Tops must increase strictly: 0, 2, 5 passes and 0, 2, 2 does not. SOIPRICRV relies on
        // this when it searches for the layers around a depth.
        if (ilay >= 2 && !(top > f.layers[static_cast<std::size_t>(ilay - 2)].top))
            return card_failure(card, "the layer top " + shown(top) + " does not lie below the top " +
                                          shown(f.layers[static_cast<std::size_t>(ilay - 2)].top) +
                                          " of the layer before it");
        Layer& l = f.layers[static_cast<std::size_t>(ilay - 1)];
        l.top = top;
        l.bottom = bottom;
        l.npoint = npoint_last;
        l.points.clear();
        l.line = line;
        // P-Y cards split columns 37-44 into a factor and a shift, while the other families have
        // one factor in columns 39-44. PFAC and TFAC were set to 1 above, so a blank factor means
        // no scaling.
        const bool read = family == 1
                              ? optional_real(cols(card, 37, 40), pfac) && optional_real(cols(card, 41, 44), yshift)
                              : optional_real(cols(card, 39, 44), tfac);
        if (!read) return card_failure(card, "a force factor or shift (columns 37-44) is no number");
        for (const double v : {pfac, tfac, yshift})
            if (!listable(v, 10, 4)) return too_wide(card, "SOIL SLOC", "factor (F10.4)", v);
        raw("");
        fmt::LineBuilder().text(" Raw Data for Layer no. ").i(ilay, 4).text(":").write(kSoilRawUnit);
        fmt::LineBuilder().text(" nPoint: ").i(npoint_last, 10).write(kSoilRawUnit);
        fmt::LineBuilder().text(" Z_Top : ").f(top, 10, 3).write(kSoilRawUnit);
        fmt::LineBuilder().text(" Z_Bott: ").f(bottom, 10, 3).write(kSoilRawUnit);
        if (family == 1) {
            fmt::LineBuilder().text(" PFac  : ").f(pfac, 10, 4).write(kSoilRawUnit);
            fmt::LineBuilder().text(" YFac  : ").f(yfac, 10, 4).write(kSoilRawUnit);
            fmt::LineBuilder().text(" YShift: ").f(yshift, 10, 4).write(kSoilRawUnit);
        } else {
            fmt::LineBuilder().text(" TFac  : ").f(tfac, 10, 4).write(kSoilRawUnit);
            fmt::LineBuilder().text(" ZFac  : ").f(zfac, 10, 4).write(kSoilRawUnit);
        }
        raw("");
        raw(" Point     Force       Disp");
        return true;
    }

    bool data_card(const std::string& card) {
        if (family == 0) return true;
        const std::string kind = cols(card, 14, 17);
        if (kind != "P-Y " && kind != "T-Z " && kind != "Q-Z ")
            return card_failure(card, "neither SLOC, P-Y, T-Z nor Q-Z in columns 14-17");
        Family& f = fam[static_cast<std::size_t>(family)];
        if (ilay < 1)
            return card_failure(card, "a data card before the layer's location card", "nLay = ", f.nlay, "iLay = ",
                                ilay);
        Layer& l = f.layers[static_cast<std::size_t>(ilay - 1)];
        // A card carries up to five points of 12 columns each, from column 18. The third has its
        // force in columns 42-47 and its displacement in 48-53.
        for (int k = 1; k <= 5; ++k) {
            // A layer of 3 points reads at most the first three places of a card, whatever stands
            // further right.
            if (k > l.npoint) break;
            const int c = 18 + 12 * (k - 1);
            const std::string fs = cols(card, c, c + 5), ds = cols(card, c + 6, c + 11);
            // A blank force ends the card from the second place on. The first place is always
            // taken, with blanks read as zero.
            if (k >= 2 && blank(fs)) break;
            // The counter runs on over the cards of a layer, so a layer of 12 points may be spread
            // over three cards.
            ++ipoint;
            if (ipoint > l.npoint)
                return card_failure(card, "more points than the location card gives", "nPoint = ", l.npoint,
                                    "iPoint = ", ipoint);
            double force = 0.0, disp = 0.0;
            for (const auto& [text, value] : {std::pair{&fs, &force}, std::pair{&ds, &disp}}) {
                if (blank(*text)) {
                    unit_write_line(kTerminalOut, " Blank field, Assuming Zero ");
                } else if (!field_real(*text, *value)) {
                    return card_failure(card, "point " + std::to_string(ipoint) + " holds no number in columns " +
                                                  std::to_string(c) + "-" + std::to_string(c + 11));
                }
            }
            const std::string record = "SOIL " + std::string(trimmed(cols(card, 14, 17)));
            if (!listable(force, 12, 3)) return too_wide(card, record, "force (F12.3)", force);
            if (!listable(disp, 12, 3)) return too_wide(card, record, "displacement (F12.3)", disp);
            fmt::LineBuilder().i(ipoint, 4).f(force, 12, 3).f(disp, 12, 3).text("       (UnScaled)").write(kSoilRawUnit);
            // The raw listing shows the numbers as read, while the stored ones carry the factors:
            // a force of 2.5 with a factor of 2 is kept as 5. The conversion to metres and newtons
            // comes later, with the family factors.
            const double ff = family == 1 ? pfac : tfac, df = family == 1 ? yfac : zfac;
            l.points.resize(static_cast<std::size_t>(2 * ipoint), 0.0);
            l.points[static_cast<std::size_t>(2 * ipoint - 2)] = force * ff;
            l.points[static_cast<std::size_t>(2 * ipoint - 1)] = disp * df;
        }
        return true;
    }

    // The levels printed in the raw listing, ten to a line.
    void raw_levels(std::string_view title, const std::vector<double>& z) const {
        raw("");
        raw(title);
        raw("");
        for (std::size_t k = 0; k < z.size(); k += 10) {
            fmt::LineBuilder b;
            for (std::size_t j = k; j < std::min(z.size(), k + 10); ++j) b.f(z[j], 8, 2);
            b.write(kSoilRawUnit);
        }
    }

    // A layer's points copied as (displacement, force) pairs, the points
    // after the first without displacement given their number, then those
    // whose component K is below 1e-30 dropped.
    static std::vector<double> copy_curve(const Layer& l, bool disp_first, std::int64_t k) {
        std::vector<double> c;
        const auto n = static_cast<std::int64_t>(l.points.size() / 2);
        for (std::int64_t p = 1; p <= n; ++p) {
            double force = l.points[static_cast<std::size_t>(2 * p - 2)];
            double disp = l.points[static_cast<std::size_t>(2 * p - 1)];
            // Any displacement below 1e-9 after the first point is replaced, negative ones
            // included: the fourth point then gets 4.0, in the unit of the card.
            if (p > 1 && disp < 1e-9) disp = static_cast<double>(p);
            if (disp_first) {
                c.push_back(disp);
                c.push_back(force);
            } else {
                c.push_back(force);
                c.push_back(disp);
            }
        }
        // K counts within the pair as it was just built, so the same number means displacement or
        // force depending on DISP_FIRST.
        CURZRO(c, k);
        return c;
    }

    // The curve ID (pairs C times FFAC and DFAC) on UNIT; false, after the
    // failure lines, when a value does not fit its field.
    bool curve_lines(int unit, std::int64_t id, const std::vector<double>& c, double ffac, double dfac) {
        // The points are formatted in full before the record's heading is written, so a value that
        // does not fit leaves no half-written curve on the unit.
        std::vector<fmt::LineBuilder> points;
        for (std::size_t p = 0; p + 1 < c.size(); p += 2) {
            points.emplace_back().x(25).p(1).e(c[p] * ffac, 15, 5).e(c[p + 1] * dfac, 15, 5);
            if (points.back().ok()) continue;
            const std::string why = "Number too wide for its field in record: ELPLCURV " + std::to_string(id) +
                                    "  Value: " + shown(c[p] * ffac) + " " + shown(c[p + 1] * dfac);
            unit_write_line(kTerminalOut, why);
            return stop({why});
        }
        fmt::LineBuilder().text(" ELPLCURV ").i(id, 9).write(unit);
        for (const fmt::LineBuilder& b : points) b.write(unit);
        return true;
    }

    // Writes one curve of family F for each interval between merged levels and notes its id in
    // IDTAB. SOIPRISC must have run for the family before, because the output is multiplied by the
    // factors it sets.
    bool SOIPRICRV(int f, const std::string& label, int unit) {
        Family& fm = fam[static_cast<std::size_t>(f)];
        const std::string_view code = kCodes[f];
        unit_write_line(unit, "'");
        unit_write_line(unit, "' Data For : " + std::string(trimmed(soil_id)) + ".  " + std::string(trimmed(label)));
        unit_write_line(unit, "'");
        const auto nz = static_cast<std::int64_t>(zall.size());
        for (std::int64_t i = 1; i <= nz - 1; ++i) {
            // Held by reference so that each way out of the loop body can leave its own id.
            // Without layers in the family the entry stays 0.
            auto& id = idtab[static_cast<std::size_t>(3 * (i - 1) + f - 1)];
            if (fm.nlay < 1) continue;
            // The curve is taken at the middle of the interval. Depths here are still in the
            // file's unit, as are the layer tops they are compared with.
            const double mid = (zall[static_cast<std::size_t>(i - 1)] + zall[static_cast<std::size_t>(i)]) / 2.0;
            // The first layer whose top exceeds the mid depth.
            std::int64_t below = 0;
            for (std::int64_t k = 1; k <= fm.nlay && below == 0; ++k)
                if (fm.layers[static_cast<std::size_t>(k - 1)].top > mid) below = k;
            std::vector<double> out;
            if (below == 0) {
                // Below the last layer's top: its curve unchanged.
                out = copy_curve(fm.layers.back(), false, 1);
            } else {
                // The layers on either side of the depth. With tops at 0, 4 and 10 and a middle at
                // 6, the first deeper top is the third, so layers 2 and 3 are used with a weight
                // of (6 - 4) / (10 - 4) = 1/3 for the latter. A depth above the first top uses
                // layers 1 and 2 and extends their line upwards.
                const std::int64_t e = std::max<std::int64_t>(below - 1, 1);
                const std::int64_t e2 = std::min(e + 1, fm.nlay);
                const Layer& l1 = fm.layers[static_cast<std::size_t>(e - 1)];
                const Layer& l2 = fm.layers[static_cast<std::size_t>(e2 - 1)];
                CURINT(copy_curve(l1, true, 2), l1.top, copy_curve(l2, true, 2), l2.top, out, mid);
            }
            // Fewer than two points make no curve, so the interval takes the id of the one above
            // it, or 0 at the top.
            if (out.size() < 4) {
                id = i > 1 ? idtab[static_cast<std::size_t>(3 * (i - 2) + f - 1)] : 0;
                continue;
            }
            // The second point's force decides: when it is negative, the interval gets no curve.
            if (out[2] < 0.0) {
                id = 0;
                continue;
            }
            CURCHK(out, code);
            // Family 2 in interval 7 gives 2007. With at most 300 levels there are at most 299
            // intervals, so the ranges of the families cannot meet.
            id = 1000 * f + i;
            if (!curve_lines(unit, id, out, fm.ffac, fm.dfac)) return false;
        }
        return true;
    }

    // Sets the factors that bring a family's forces and displacements to newtons and metres, and
    // notes them in the output. The factors are kept in the family, where SOIPRICRV and later
    // SOIPRILAY read them.
    void SOIPRISC(int f, int unit) {
        Family& fm = fam[static_cast<std::size_t>(f)];
        if (f == 0) return;
        // The reference diameter in metres, from inches in unit system 1 and from centimetres in
        // the others.
        const double dm = r.iunit == 1 ? dref * 0.0254 : dref * 0.01;
        const int u = r.iunit;
        if (f == 1) {
            fm.ffac = u == 1 ? 175344.11 : u == 2 ? 100000.0 : 981.0;
        } else {
            const double k = u == 1 ? 21687374.375285 : u == 2 ? 31415900.0 : 308190.0035;
            // Shaft forces grow with the diameter and tip forces with a quarter of its square. In
            // unit system 2 a diameter of 100 gives 1.0 m, and so factors of 31415900 for T-Z and
            // 7853975 for Q-Z.
            fm.ffac = f == 2 ? k * dm : 0.25 * dm * dm * k;
        }
        fm.dfac = u == 1 ? 0.0254 : 0.01;
        // The factors are already set at this point, so a call without an output unit still serves
        // to compute them.
        if (unit <= 0) return;
        if (f < 3) {
            unit_write_line(unit, "' To Obtain Force per unit length");
            unit_write_line(unit, "' of pile in [ N / m ] ,         ");
            unit_write_line(unit, f == 1 ? "' P-Y Data are scaled as follows:" : "' T-Z Data are scaled as follows:");
        } else {
            unit_write_line(unit, "' To Obtain Pile Tip Force       ");
            unit_write_line(unit, "' in [ N ]             ,         ");
            unit_write_line(unit, "' Q-Z Data are scaled as follows:");
        }
        fmt::LineBuilder().text("' Factor for Force:").p(1).e(fm.ffac, 11, 3).write(unit);
        fmt::LineBuilder().text("' Factor for Disp :").p(1).e(fm.dfac, 11, 3).write(unit);
    }

    // Finishes the soil at hand: checks that it is complete, repairs its levels, merges them over
    // the families, writes the curves and finally turns the depths into metres. The order matters,
    // since the curves are interpolated while levels and layer tops are both in the file's unit.
    bool process_soil() {
        if (!close_family()) return false;
        for (int f = 1; f <= 3; ++f) {
            Family& fm = fam[static_cast<std::size_t>(f)];
            std::vector<double> pairs;
            // Levels go to SOICRVFIX as one flat list of (top, bottom) and are copied back after
            // the repair.
            for (const Layer& l : fm.layers) pairs.insert(pairs.end(), {l.top, l.bottom});
            SOICRVFIX(pairs, fm.nlay);
            for (std::int64_t k = 0; k < fm.nlay; ++k) {
                fm.layers[static_cast<std::size_t>(k)].top = pairs[static_cast<std::size_t>(2 * k)];
                fm.layers[static_cast<std::size_t>(k)].bottom = pairs[static_cast<std::size_t>(2 * k + 1)];
            }
        }
        std::vector<double> merged(static_cast<std::size_t>(kMostLevels), 0.0);
        std::int64_t nz = 0;
        for (int f = 1; f <= 3; ++f) {
            const Family& fm = fam[static_cast<std::size_t>(f)];
            std::vector<double> z;
            // The levels of a family are its layer tops and the bottom of its last layer. The
            // bottoms in between are not used, so the intervals follow the tops alone.
            for (const Layer& l : fm.layers) z.push_back(l.top);
            if (fm.nlay > 0) z.push_back(fm.layers.back().bottom);
            raw_levels(std::string("  Z Values ") + kCodes[f] + ":", z);
            int st = 0;
            MRGVAL(RealView(merged), nz, 1, RealView(z), static_cast<std::int64_t>(z.size()), 0.01, lu, st);
            // The merged list has a fixed room of 300 levels, and the merge fails when the three
            // families together need more.
            if (st != 0) {
                unit_write_line(kTerminalOut, "Error: more than 300 depth levels in soil " + soil_id);
                return stop({});
            }
        }
        zall.assign(merged.begin(), merged.begin() + nz);
        raw_levels("  Z Values Total:", zall);
        // Starts with 0, no curve, throughout. At least one interval is kept so that the table is
        // never empty, even for a soil without levels.
        idtab.assign(static_cast<std::size_t>(3 * std::max<std::int64_t>(nz, 1)), 0);

        // Asked again for each soil, after its levels have been merged, so a soil with faulty
        // levels fails before a file name is needed.
        if (!ask_needed_file("Give output file for Pelix Data   :  ", kSoilCurveUnit)) return false;
        curve_open = true;
        const int u = kSoilCurveUnit;
        unit_write_line(u, "");
        unit_write_line(u, "");
        unit_write_line(u, "'===============================================");
        unit_write_line(u, "'---  B e g i n    P e l i x    I n p u t    ---");
        unit_write_line(u, "'-----------------------------------------------");
        unit_write_line(u, "");
        const std::string count_line = fmt::LineBuilder()
                                           .text(" Number Properties for Soil " + soil_id + " : ")
                                           .i(static_cast<std::int64_t>(heads.size()), 3)
                                           .lines()
                                           .front();
        unit_write_line(lto, "");
        unit_write_line(lto, "");
        unit_write_line(lto, count_line);
        unit_write_line(u, "");
        unit_write_line(u, "");
        unit_write_line(u, "'" + count_line);
        const char* const names[] = {"", "English ", "m/Newton", "m/kg    "};
        unit_write_line(lto, std::string(" Data are specified in ") + names[r.iunit] + " units.");
        // The families follow in the order of their head cards. A TORSION head card is counted and
        // announced too, but yields neither factors nor curves.
        for (const Head& h : heads) {
            unit_write_line(lto, "");
            unit_write_line(lto, " Now Processing " + h.label + " Data.");
            unit_write_line(u, "");
            for (const char* t : {" NOTE!", " Scaling factors below do NOT", " include Force scaling for the",
                                  " individual layers.", " (Handled layer by layer)."}) {
                std::string s = t;
                s.resize(34, ' ');
                unit_write_line(u, "'" + s);
            }
            unit_write_line(u, "");
            // Has to precede the writing of the curves, which use the force and displacement
            // factors set here.
            SOIPRISC(h.family, u);
            if (h.family >= 1 && !SOIPRICRV(h.family, h.label, u)) return false;
        }
        dproc = r.iunit == 1 ? dref * 0.0254 : dref * 0.01;
        // Depths are in feet in unit system 1 and already in metres otherwise: a level of 100
        // becomes 30.48 or stays 100.
        const double fac = r.iunit == 1 ? 0.3048 : 1.0;
        unit_write_line(kTerminalOut, "");
        fmt::LineBuilder().text(" Reference Diameter unprocesed: ").f(dref, 12, 3).write(kTerminalOut);
        unit_write_line(kTerminalOut, "");
        fmt::LineBuilder().text(" Reference Diameter   procesed: ").f(dproc, 12, 3).write(kTerminalOut);
        unit_write_line(kTerminalOut, "");
        fmt::LineBuilder().text(" nZall    : ").i(nz, 6).write(kTerminalOut);
        fmt::LineBuilder().text(" Fac      : ").f(fac, 12, 3).write(kTerminalOut);
        for (double& z : zall) z *= fac;
        unit_write_line(u, "# Converting depths to meter");
        fmt::LineBuilder().text("# Scaling factor to meter   :").f(fac, 12, 3).write(u);
        unit_write_line(u, "# ");
        fmt::LineBuilder().text("# Number of Zs total:").i(nz, 6).write(u);
        unit_write_line(u, "# z values in meter:");
        unit_write_line(u, "# ");
        for (std::size_t k = 0; k < zall.size(); k += 10) {
            fmt::LineBuilder b;
            b.text("#");
            for (std::size_t j = k; j < std::min(zall.size(), k + 10); ++j) b.f(zall[j], 8, 2);
            b.write(u);
        }
        // The layers are converted along with the merged levels, so the layer file and the depth
        // sketch written by end() are in metres too. The next soil starts with fresh layers, so
        // none is converted twice.
        for (Family& fm : fam)
            for (Layer& l : fm.layers) {
                l.top *= fac;
                l.bottom *= fac;
            }
        // A single level encloses no interval, so there is nothing to link. Otherwise the first
        // level is left out and each remaining one is the lower end of its interval: levels 0, 3,
        // 8 give 3 and 8 for two intervals.
        if (nz >= 2) {
            std::vector<double> zl(zall.begin() + 1, zall.end());
            std::vector<Word> ids(idtab.size());
            for (std::size_t k = 0; k < ids.size(); ++k) ids[k] = static_cast<Word>(idtab[k]);
            int st = 0;
            WRSOIL({1, dproc, 0.0, 1.0, 1.0}, RealView(zl), ids, nz - 1, -1.0, u, st);
            if (st != 0) return stop({""});
        }
        return true;
    }

    // Writes the curves of a family just as its layers give them, without interpolation. Ids are
    // BASE plus the layer number, so layer 3 of the T-Z curves is 2003; the same number in the
    // other curve file means an interval instead.
    bool SOIPRILAY(int f, std::string_view label, std::int64_t base, int unit) {
        const Family& fm = fam[static_cast<std::size_t>(f)];
        const std::string_view code = kCodes[f];
        for (const char* s : {"'", "'------------------------------------------", "'"}) unit_write_line(unit, s);
        unit_write_line(unit, "' Data For : " + std::string(trimmed(soil_id)) + ".  " + std::string(trimmed(label)));
        unit_write_line(unit, "'");
        unit_write_line(unit, "' Curves for Soil Type       : " + std::string(code));
        fmt::LineBuilder().text("' Total number of Layers     : ").i(fm.nlay, 7).write(unit);
        // A family without layers still gets its heading, with zero levels.
        const double top = fm.nlay > 0 ? fm.layers.front().top : 0.0;
        const double bottom = fm.nlay > 0 ? fm.layers.back().bottom : 0.0;
        fmt::LineBuilder().text("' Upper  Z-coordinate        : ").f(top, 12, 3).write(unit);
        fmt::LineBuilder().text("' Lowest Z-coordinate        : ").f(bottom, 12, 4).write(unit);
        fmt::LineBuilder().text("' " + std::string(code) + " ScaleFac Force         : ").p(1).e(fm.ffac, 12, 4).write(unit);
        fmt::LineBuilder().text("' " + std::string(code) + " ScaleFac Disp          : ").p(1).e(fm.dfac, 12, 4).write(unit);
        fmt::LineBuilder().text("' Reference Diameter         : ").f(dproc, 12, 4).write(unit);
        unit_write_line(unit, "' Force  unit is    [N/m]  ");
        unit_write_line(unit, "' Length unit is    [ m ]  ");
        unit_write_line(unit, "'");
        for (std::int64_t k = 1; k <= fm.nlay; ++k) {
            const Layer& l = fm.layers[static_cast<std::size_t>(k - 1)];
            // Here the points are dropped by displacement, while SOIPRICRV drops them by force.
            // CURCHK then adds the negative side where the family has one.
            std::vector<double> c = copy_curve(l, false, 2);
            CURCHK(c, code);
            unit_write_line(unit, "'");
            fmt::LineBuilder().text("' Curve ID             :").i(base + k, 12).write(unit);
            fmt::LineBuilder().text("' Z_coord top  of layer:").f(l.top, 12, 3).write(unit);
            fmt::LineBuilder().text("' Z_coord bott of layer:").f(l.bottom, 12, 3).write(unit);
            fmt::LineBuilder().text("' Thickness            :").f(l.bottom - l.top, 12, 3).write(unit);
            if (!curve_lines(unit, base + k, c, fm.ffac, fm.dfac)) return false;
        }
        return true;
    }

    // Lists the layers of a family as a comment table with elevations counted upwards: a layer
    // from 2 m to 5 m depth appears as -2.00 and -5.00 with thickness 3.00.
    void SOIPRIMAT(int f, std::int64_t base, int unit) const {
        const Family& fm = fam[static_cast<std::size_t>(f)];
        unit_write_line(unit, "'");
        unit_write_line(unit, std::string("'") + "            Mat  ID      Ztop        Zbott" + "       Thickness");
        for (std::int64_t k = 1; k <= fm.nlay; ++k) {
            const Layer& l = fm.layers[static_cast<std::size_t>(k - 1)];
            fmt::LineBuilder()
                .text("'")
                .x(9)
                .i(base + k, 9)
                .f(-l.top, 12, 2)
                .f(-l.bottom, 12, 2)
                .x(3)
                .text("!")
                .f(l.bottom - l.top, 12, 2)
                .write(unit);
        }
    }

    // Writes the optional layer file after the last card. It works on whatever the Reader still
    // holds, which is the last soil, already processed and in metres; earlier soils were cleared
    // by start_soil.
    void end() {
        if (!ask_layer_file()) return;
        unit_write_line(lto, "");
        unit_write_line(lto, " Continue processig of separate curves ");
        unit_write_line(lto, "");
        const int u = kSoilLayerUnit;
        // The chain stops at the first family that fails, and the unit is closed before leaving.
        if (!SOIPRILAY(1, "LATERAL ", 1000, u) || !SOIPRILAY(2, "TZAXIAL ", 2000, u) ||
            !SOIPRILAY(3, "BEARING ", 3000, u)) {
            unit_close(u);
            return;
        }
        // The depth sketch.
        const double zlast = zall.empty() ? 0.0 : zall.back();
        double scale = 1.0;
        std::int64_t maxlen = 100;
        // Characters per metre. Shallow soils are stretched to 100 characters, so 40 m gives 2.5;
        // from 50 m on it is one character per metre, and beyond 100 m the line grows with the
        // depth.
        if (zlast > 0.0 && zlast < 50.0) scale = 100.0 / zlast;
        if (zlast > 100.0) maxlen = nint64(zlast);
        // The last tick may lie below the deepest level: 47 m gives nint(4.7) + 1 = 6 ticks, from
        // 0 to 50.
        const std::int64_t nticks = nint64(zlast / 10.0) + 1;
        std::vector<double> ticks;
        std::vector<std::int64_t> tick_ids;
        for (std::int64_t k = 0; k < nticks; ++k) {
            ticks.push_back(10.0 * static_cast<double>(k));
            tick_ids.push_back(-10 * k);
        }
        // Makes room for such a tick. At 47 m the scale is 2.128 and the tick at 50 falls on
        // 106.4, past 100, so the limit becomes 117.
        if (!ticks.empty() && scale * ticks.back() > static_cast<double>(maxlen))
            maxlen = nint64(1.1 * scale * ticks.back());
        // A sketch that does not fit its line is left out (no failure).
        const auto sketch = [&](std::string_view text, const std::vector<double>& z,
                                const std::vector<std::int64_t>& ids) {
            int st = 0;
            SOILTX(text, z, ids, scale, maxlen, u, st);
            if (st != 0) text_line(lu, "   Depth sketch" + std::string(text) + " left out: longer than its line");
        };
        sketch(" Depths [m]", ticks, tick_ids);
        for (int f = 1; f <= 2; ++f) {
            const Family& fm = fam[static_cast<std::size_t>(f)];
            std::vector<double> z;
            std::vector<std::int64_t> ids;
            for (std::int64_t k = 1; k <= fm.nlay; ++k) {
                const Layer& l = fm.layers[static_cast<std::size_t>(k - 1)];
                // The first top and then the bottoms give one level more than there are layers;
                // the closing id 0 added after the loop fills the place of the last level.
                if (k == 1) z.push_back(l.top);
                z.push_back(l.bottom);
                ids.push_back(1000 * f + k);
            }
            ids.push_back(0);
            if (fm.nlay == 0) continue;
            sketch(f == 1 ? " P-Y layers" : " T-Z layers", z, ids);
        }
        SOIPRIMAT(1, 1000, u);
        SOIPRIMAT(2, 2000, u);
        SOIPRIMAT(3, 3000, u);
        unit_write_line(u, "'");
        unit_write_line(u, "' --------------- e o f -------------------");
        unit_close(u);
    }

    // The file of the curves layer by layer, which a blank answer (or the
    // end of the answers) declines; a name that does not open, with piped
    // answers, is the failure of the reading.
    bool ask_layer_file() {
        switch (ask_output("File for soil curves, layer by layer:", kSoilLayerUnit, BlankAnswer::EndsQuietly)) {
            case AskedFile::Opened: return true;
            case AskedFile::NotGiven: return false;
            case AskedFile::Refused: break;
        }
        return stop({});
    }
};

// The card unit's own lines; a carriage return inside a line ends a line
// too (the old line end of some editors), as one before the line feed does.
class UnitCardLines final : public SoilCardLines {
public:
    explicit UnitCardLines(int unit) : unit_(unit) {}
    int read(std::string& line) override {
        std::string_view v;
        const int rc = read_view(v);
        if (rc == 0) line.assign(v);
        return rc;
    }
    int read_view(std::string_view& line) override {
        if (!pending_) {
            // A line without a carriage return is handed on as the unit's own view, without a
            // copy.
            std::string_view v;
            const int rc = unit_read_view(unit_, v);
            if (rc != 0) return rc;
            if (v.find('\r') == std::string_view::npos) {
                ++line_;
                line = v;
                return 0;
            }
            // A copy is needed here because the pieces are given out over several calls. "A" and
            // "B" parted by a carriage return come as two lines and are counted as two.
            held_.assign(v);
            at_ = 0;
            pending_ = true;
        }
        const std::size_t cr = held_.find('\r', at_);
        // The view points into the held copy and should be used or copied before the next read.
        // The piece after the last carriage return ends the holding, even when it is empty.
        line = std::string_view(held_).substr(at_, cr == std::string::npos ? std::string::npos : cr - at_);
        if (cr == std::string::npos)
            pending_ = false;
        else
            at_ = cr + 1;
        ++line_;
        return 0;
    }
    void rewind() override {
        unit_rewind(unit_);
        pending_ = false;
        line_ = 0;
    }
    std::int64_t line_number() const override { return line_; }

private:
    int unit_;
    std::string held_;  // a line with carriage returns, from AT_ on still to give
    std::size_t at_ = 0;
    bool pending_ = false;
    std::int64_t line_ = 0;
};

}  // namespace

// The lines are looked at where they lie, and only the card found is copied.
bool SoilCardLines::find(std::string_view key, std::string& card) {
    // The search begins at the top each time, so the order of the keywords in the file does not
    // matter. Afterwards the lines stand just behind the card found, and the next read gives the
    // one following it.
    rewind();
    std::string_view line;
    while (read_view(line) == 0) {
        // KEY must not be empty, as its first character is used as a quick test. Lines starting
        // with an asterisk are comments and are skipped.
        if (line.empty() || line[0] == '*' || line[0] != key[0]) continue;
        if (line.starts_with(key)) {
            card.assign(line);
            return true;
        }
    }
    return false;
}

// Reads a number in the loose forms of Fortran input: "1.5-3" becomes 1.5E-3 and "2D4" becomes
// 2E4. Blanks are cut off at the ends, but one inside the number makes it invalid. V is changed
// only on success, which the optional fields rely on to keep their defaults.
bool sacs_number(std::string_view field, double& v) {
    const std::size_t a = field.find_first_not_of(' ');
    if (a == std::string_view::npos) return false;
    const std::size_t b = field.find_last_not_of(' ');
    const std::string_view t = field.substr(a, b - a + 1);
    // The text with its exponent letter made E: a sign after the first
    // digit or point of the mantissa begins an exponent without a letter.
    std::string e;
    e.reserve(t.size() + 1);
    bool mantissa = false, exponent = false;
    for (const char c : t) {
        if (c == 'D' || c == 'd' || c == 'E' || c == 'e') {
            // An exponent letter needs a digit or point before it and may occur once, so "E5" and
            // "1E2E3" are refused.
            if (!mantissa || exponent) return false;
            exponent = true;
            e += 'E';
        } else if (c == '+' || c == '-') {
            // A sign before the mantissa is the number's own and is just copied; one after an
            // exponent letter belongs to that exponent.
            if (mantissa && !exponent) {
                exponent = true;
                e += 'E';
            }
            e += c;
        } else {
            if ((c < '0' || c > '9') && c != '.') return false;
            if (!exponent) mantissa = true;
            e += c;
        }
    }
    double x = 0.0;
    // An infinite result counts as no number, so an overflowing field cannot enter the curves.
    if (!decimal_value(e, x) || !std::isfinite(x)) return false;
    v = x;
    return true;
}

// Closes gaps between layers given as (top, bottom) pairs. A bottom above its own top or above the
// next top is moved to the next top: tops 0 and 3 with a first bottom of 2 give 3. A bottom deeper
// than the next top is left.
void SOICRVFIX(std::vector<double>& layers, std::int64_t n) {
    const auto top = [&](std::int64_t j) -> double& { return layers[static_cast<std::size_t>(2 * j - 2)]; };
    const auto bottom = [&](std::int64_t j) -> double& { return layers[static_cast<std::size_t>(2 * j - 1)]; };
    for (std::int64_t j = 1; j < n; ++j)
        if (bottom(j) < top(j) || bottom(j) < top(j + 1)) bottom(j) = top(j + 1);
    // The last layer has no next top to lean on. A bottom left blank is read as 0, so with a top
    // of 12 it becomes 22, in the file's length unit.
    if (n >= 1 && top(n) > bottom(n)) bottom(n) = top(n) + 10.0;
}

void CURZRO(std::vector<double>& c, std::int64_t k) {
    std::vector<double> kept;
    // K is 1 or 2, the first or second number of a pair. Negative values fall under the bound too,
    // so this removes the negative side of a curve as well as its zero points.
    for (std::size_t p = 0; p + 1 < c.size(); p += 2)
        if (c[p + static_cast<std::size_t>(k - 1)] >= 1e-30) kept.insert(kept.end(), {c[p], c[p + 1]});
    c = std::move(kept);
}

// Interpolates linearly between two curves by depth. The inputs are pairs of (displacement,
// force), while the result is turned to (force, displacement), the order CURCHK and curve_lines
// expect.
void CURINT(const std::vector<double>& c1, double z1, const std::vector<double>& c2, double z2, std::vector<double>& out,
            double z) {
    out.clear();
    const auto n1 = static_cast<std::int64_t>(c1.size() / 2), n2 = static_cast<std::int64_t>(c2.size() / 2);
    // Equal depths would divide by zero below. This is also the path of a family with a single
    // layer, where both curves are the same.
    if (REQTOL(z1, z2, 1e-6) != 0) {
        // C1 as it stands, turned to (force, displacement).
        for (std::size_t p = 0; p + 1 < c1.size(); p += 2) out.insert(out.end(), {c1[p + 1], c1[p]});
        return;
    }
    // The curve with more points sets the displacements, the first one when they are equal; the
    // other is read off at these places.
    const std::vector<double>& base = n2 > n1 ? c2 : c1;
    std::vector<double> t1 = c1, t2 = c2;
    for (std::size_t p = 0; p + 1 < base.size(); p += 2) {
        const double x = base[p];
        const double y1 = TABINT(x, RealView(t1), n1), y2 = TABINT(x, RealView(t2), n2);
        // With forces of 30 at depth 4 and 60 at depth 10, depth 6 gives 30 + 30 * 2 / 6 = 40.
        // Outside the two depths the same line is extended.
        out.push_back(y1 + (y2 - y1) * (z - z1) / (z2 - z1));
        out.push_back(x);
    }
}

// Completes a curve of (force, displacement) pairs for its negative side. It expects the positive
// side alone, and curves of fewer than two points are left as they are.
void CURCHK(std::vector<double>& c, std::string_view code) {
    if (c.size() < 4) return;
    // A first point at zero displacement is taken out, since the mirrored curve gets its own
    // origin.
    if (c[1] < 1e-9) c.erase(c.begin(), c.begin() + 2);
    const auto n = static_cast<std::int64_t>(c.size() / 2);
    if (code == "P-Y" || code == "T-Z") {
        std::vector<double> full;
        // The points are mirrored from the far end inwards, so displacements ascend: (5, 0.1), (8,
        // 0.3) becomes (-8, -0.3), (-5, -0.1), (0, 0), (5, 0.1), (8, 0.3).
        for (std::int64_t p = n; p >= 1; --p)
            full.insert(full.end(), {-c[static_cast<std::size_t>(2 * p - 2)], -c[static_cast<std::size_t>(2 * p - 1)]});
        full.insert(full.end(), {0.0, 0.0});
        full.insert(full.end(), c.begin(), c.end());
        c = std::move(full);
        // More than 200 points lead to a message on the terminal; the curve itself is kept.
        if (2 * n + 1 > 200) fmt::LineBuilder().text("Illegal points:").i(2 * n + 1, 3).write(kTerminalOut);
    } else if (code == "Q-Z" && n >= 2) {
        const double f2 = c[2], d2 = c[3];
        // Tip resistance acts in compression, so the negative side is nearly flat at a millionth
        // of the second point's force. A second point of (2000000, 0.05) puts (-2, -50) and (-2,
        // -0.00000005) in front.
        c.insert(c.begin(), {-f2 / 1e6, -1000.0 * d2, -f2 / 1e6, -d2 / 1e6});
    }
}

// Draws a depth scale as two comment lines, bars at the levels above and ids below. Nothing is
// written when the last level falls beyond MAXLEN or the 256 characters of a line; IERR is then
// -1, and the caller decides what that means.
void SOILTX(std::string_view text, const std::vector<double>& z, const std::vector<std::int64_t>& ids, double scale,
            std::int64_t maxlen, int unit, int& ierr) {
    if (z.empty()) return;
    const std::int64_t l = nint64(z.back() * scale);
    if (l > maxlen || l > 256) {
        ierr = -1;
        return;
    }
    std::string upper(256, ' '), lower(256, ' ');
    for (std::int64_t k = 0; k < l; ++k) upper[static_cast<std::size_t>(k)] = '-';
    for (std::size_t i = 0; i < z.size(); ++i) {
        // A level at depth 0 would fall on column 0, so it is moved to column 1.
        const std::int64_t c = std::max<std::int64_t>(nint64(z[i] * scale), 1);
        if (c > 256) continue;
        upper[static_cast<std::size_t>(c - 1)] = '|';
        // The id takes the four columns to the right of its bar, cut at the end of the line. Where
        // levels lie close together, the later id overwrites the earlier one.
        const std::string id = fmt::int_field(i < ids.size() ? ids[i] : 0, 4);
        for (std::size_t k = 0; k < 4 && static_cast<std::size_t>(c) + k < 256; ++k)
            lower[static_cast<std::size_t>(c) + k] = id[k];
    }
    const auto cut = [](std::string s) {
        s.resize(static_cast<std::size_t>(LENCHR(s)));
        return s;
    };
    unit_write_line(unit, "");
    // The number in brackets counts the intervals, one less than the levels.
    unit_write_line(unit, "'" + std::string(trimmed(text)) + "(" +
                              fmt::int_field(static_cast<std::int64_t>(z.size()) - 1, 2) + ")");
    unit_write_line(unit, "'" + cut(upper));
    unit_write_line(unit, "'" + cut(lower));
}

void read_sacs_soil(int card_unit, int lto, int lu, SacsSoilResult& r, int& ierr, bool& read_failed,
                    SoilCardLines* given) {
    read_failed = false;
    if (card_unit <= 0) {
        unit_close(kSoilLayerUnit);
        return;
    }
    UnitCardLines own(card_unit);
    // Lines supplied by the caller take the place of the unit's own; the card unit then still
    // serves to name the file in failure messages.
    SoilCardLines& lines = given != nullptr ? *given : own;
    std::string card;
    r.iunit = 1;
    if (lines.find("PSIOPT", card)) {
        lines.mark_read();
        const std::string u = cols(card, 10, 11);
        // Unit system 2 is MN and 3 is ME. Any other text, or no PSIOPT card, leaves system 1,
        // whose inches and feet the later conversions assume.
        r.iunit = u == "MN" ? 2 : u == "ME" ? 3 : 1;
    }
    // The card found stays in CARD and is the first one the loop handles, so nothing is read
    // before the loop begins.
    if (!lines.find("SOIL", card)) return;
    r.soil_cards = true;
    Reader rd(card_unit, lto, lu, ierr, read_failed, r);
    if (!rd.ask_needed_file("Give output file for Raw SOIL Data:  ", kSoilRawUnit)) return;
    bool have = true;
    bool ended = false;
    // The soil at hand processed when it was not.
    const auto process = [&] {
        // Lets the different places that end a soil all call this without processing it twice.
        if (r.isoil == rd.last_processed) return true;
        if (!rd.process_soil()) return false;
        rd.last_processed = r.isoil;
        return true;
    };
    while (have && !ended) {
        rd.line = lines.line_number();
        if (!(card.empty() || card[0] == '*')) {
            if (!card.starts_with("SOIL")) {
                // A card of another kind completes a waiting soil, and the reading goes on in case
                // more SOIL cards follow. With no soil waiting, such a card ends the reading.
                if (r.isoil == rd.last_processed) {
                    ended = true;
                    break;
                }
                if (!process()) break;
            } else if (const std::size_t tab = card.find('\t'); tab != std::string::npos) {
                rd.card_failure(card, "a tab character in column " + std::to_string(tab + 1) +
                                          ": the card's columns cannot be told");
                // No further message is needed: card_failure has already set the failure flag that
                // is tested after the loop.
                break;
            } else if (blank(cols(card, 6, 72))) {
                // A soil start: the soil before it is complete.
                if (r.isoil > 0 && !process()) break;
                rd.start_soil();
                lines.mark_read();
            } else if (!blank(cols(card, 9, 12))) {
                // A head card of another soil id, or of a family the soil at
                // hand has already, begins the next soil (the layout of one
                // SOIL card over all soils): the soil at hand is processed.
                if (!rd.close_family()) break;
                if (rd.begins_soil(card)) {
                    if (!process()) break;
                    rd.start_soil();
                }
                if (!rd.head_card(card)) break;
                if (rd.family > 0) lines.mark_read();
            } else if (cols(card, 14, 17) == "SLOC") {
                if (!rd.location_card(card)) break;
                if (rd.family > 0) lines.mark_read();
            } else {
                if (!rd.data_card(card)) break;
                if (rd.family > 0) lines.mark_read();
            }
        }
        have = lines.read(card) == 0;
    }
    // A soil whose cards end the file is processed as one followed by
    // another card.
    if (!read_failed && !ended && !have) process();
    // The raw listing and the curve file are finished before end() asks for the layer file.
    unit_close(kSoilRawUnit);
    unit_close(kSoilCurveUnit);
    if (read_failed) {
        unit_close(kSoilLayerUnit);
        return;
    }
    // This can still fail, and then sets the failure flag too, as it shares it with the Reader.
    rd.end();
}

// Reads the soil cards and, on success, records the unit system and the number of soils in the
// model. Without SOIL cards or after a failure the model's values stay as they were.
void SAC_SOIL(IntArray iwx, int card_unit, int lto, int lu, int& ierr, SoilCardLines* lines) {
    SacsSoilResult r;
    bool failed = false;
    read_sacs_soil(card_unit, lto, lu, r, ierr, failed, lines);
    if (!r.soil_cards || failed) return;
    int st = 0;
    const Model m(iwx, lu, st);
    m.put(prm::IUNIT, r.iunit);
    m.put(prm::ISOIL, r.isoil);
    if (st != 0) --ierr;
}

}  // namespace korvane
