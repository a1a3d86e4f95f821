#include "modelout/sesam_sections.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelout/sesam_card.h"

namespace korvane {
namespace {

using sesam::Card;


// Row i of a table of rows of width w: word k, 0.0 beyond the width.
class Row {
public:
    Row(ConstRealView table, std::int64_t width, std::int64_t i)
        : table_(table), width_(width), base_(width * (i - 1)) {}
    double operator()(std::int64_t k) const { return k <= width_ ? table_[base_ + k] : 0.0; }
    std::int64_t width() const { return width_; }

private:
    ConstRealView table_;
    std::int64_t width_;
    std::int64_t base_;
};

// The rows of a table of n rows of width w must lie inside it.
void require_rows(std::string_view routine, std::int64_t n, std::int64_t w, ConstRealView table) {
    if (n <= 0 || w <= 0) return;
    require_elements(routine, count_product(routine, n, w), table.size());
}

void require_items(std::string_view routine, std::int64_t n, ConstIntArray ids, ConstIntArray types) {
    if (n <= 0) return;
    require_elements(routine, n, ssize(ids));
    require_elements(routine, n, ssize(types));
}

std::string_view section_card(Word type) {
    switch (type) {
        case geo::kPipe: return "GPIPE";
        case geo::kIProfile: return "GIORH";
        case geo::kBox: return "GBOX";
        case geo::kGeneralBeam: return "GBEAMG";
        case geo::kLSection: return "GLSEC";
        case geo::kUnsymmetricI7:
        case geo::kUnsymmetricI8: return "GUSYI";
        case geo::kPlate: return "GELTH";
        default: return {};
    }
}

void warn_no_section_card(Word type, Word id, int lpu) {
    unit_write_line(lpu, " *** Warning from routine SWGSEC ***");
    // The kind in words after its code, where the words name it.
    const std::string kind = words::names_geometry(type) ? " (" + words::geometries(type) + ")" : std::string();
    fmt::LineBuilder()
        .text("   No SESAM section card for geometry type")
        .i(type, 5)
        .text(kind)
        .text(", geometry left out :")
        .i(id, 10)
        .write(lpu);
}

}  // namespace

bool sesam::has_section_card(std::int32_t type) { return !section_card(type).empty(); }

void SWGSEC(ConstIntArray mexgeo, ConstRealView tcrgeo, std::int64_t nge, std::int64_t mxgepr,
            ConstIntArray mgetyp, int lunit, int lpu, int& ierr) {
    if (nge <= 0) return;
    require_items("SWGSEC", nge, mexgeo, mgetyp);
    require_rows("SWGSEC", nge, mxgepr, tcrgeo);
    Card card;
    for (std::int64_t g = 1; g <= nge; ++g) {
        const Word type = iw_at(mgetyp, g);
        const Word id = iw_at(mexgeo, g);
        const std::string_view ident = section_card(type);
        if (ident.empty()) {
            warn_no_section_card(type, id, lpu);
            continue;
        }
        const Row w(tcrgeo, mxgepr, g);
        card.start(ident);
        card.id(id);
        switch (type) {
            case geo::kPipe:
            case geo::kIProfile:
            case geo::kBox:
                for (int k = 1; k <= 9; ++k) card.value(w(k));
                card.zeros(2);
                break;
            case geo::kGeneralBeam:
                card.zeros(1);
                for (int k = 1; k <= 10; ++k) card.value(w(k));
                card.zeros(4);
                break;
            case geo::kLSection:
                card.value(w(5));
                card.value(w(7));
                card.value(w(1) + w(2));
                card.value(w(6));
                card.zeros(2);
                card.value(0.5 * (w(1) + w(2)) > w(11) ? 1.0 : 0.0);
                card.zeros(4);
                break;
            case geo::kPlate:
                card.value(w(1));
                card.zeros(2);
                break;
            default:  // 7, 8: the general layout
                card.zeros(1);
                for (int k = 1; k <= 8; ++k) {
                    card.value(w(k));
                    if (k == 4) card.zeros(2);
                }
                card.zeros(4);
                break;
        }
        if (!card.write(lunit, lpu)) return fail(lpu, "SWGSEC", ierr);
    }
}

namespace {

// Whether material M gets a card: every one without CARDS.
bool carded(const std::vector<bool>* cards, std::int64_t m) {
    return cards == nullptr ||
           (m >= 1 && m <= static_cast<std::int64_t>(cards->size()) && (*cards)[static_cast<std::size_t>(m - 1)]);
}

}  // namespace

void SWMSEL(ConstIntArray mexmat, ConstRealView tmapa, std::int64_t nma, std::int64_t mxmapr,
            ConstIntArray matyp, int lunit, int lpu, int& ierr, const std::vector<bool>* cards) {
    if (nma <= 0) return;
    require_items("SWMSEL", nma, mexmat, matyp);
    require_rows("SWMSEL", nma, mxmapr, tmapa);
    Card card;
    for (std::int64_t m = 1; m <= nma; ++m) {
        const Word type = iw_at(matyp, m);
        if ((type != mat::kElasticPlastic && type != mat::kElastic) || !carded(cards, m)) continue;
        const Row w(tmapa, mxmapr, m);
        card.start("MISOSEL");
        card.id(iw_at(mexmat, m));
        card.value(w(1));  // Young's modulus
        card.value(w(2));  // Poisson's ratio
        card.value(w(4));  // density
        card.zeros(1);
        card.value(w(5));  // thermal expansion
        if (type == mat::kElasticPlastic) {
            card.value(1.0);
            card.value(w(3));  // yield stress
        } else {
            card.zeros(2);
        }
        if (!card.write(lunit, lpu)) return fail(lpu, "SWMSEL", ierr);
    }
}

void SWMSPR(ConstIntArray mexmat, ConstRealView tmapa, std::int64_t nma, std::int64_t mxmapr,
            ConstIntArray matyp, int lunit, int lpu, int& ierr, WrittenLosses* losses,
            const std::vector<bool>* cards) {
    if (nma <= 0) return;
    require_items("SWMSPR", nma, mexmat, matyp);
    require_rows("SWMSPR", nma, mxmapr, tmapa);
    Card card;
    std::int64_t unsymmetric = 0;
    for (std::int64_t m = 1; m <= nma; ++m) {
        if (iw_at(matyp, m) == mat::kBearing && cards != nullptr && m <= static_cast<std::int64_t>(cards->size()) &&
            (*cards)[static_cast<std::size_t>(m - 1)]) {
            // A linear bearing: its six stiffnesses (words 2 to 7) on the
            // diagonal.
            const Row w(tmapa, mxmapr, m);
            card.start("MGSPRNG", false);
            card.id(iw_at(mexmat, m));
            card.id(6);
            for (int col = 1; col <= 6; ++col)
                for (int row = col; row <= 6; ++row) card.value(row == col ? w(col + 1) : 0.0);
            if (!card.write(lunit, lpu)) return fail(lpu, "SWMSPR", ierr);
            continue;
        }
        if (iw_at(matyp, m) != mat::kSpring || !carded(cards, m)) continue;
        const Row w(tmapa, mxmapr, m);
        bool symmetric = true;
        for (int col = 1; col <= 6; ++col)
            for (int row = col + 1; row <= 6; ++row)
                if (w(6 * (col - 1) + row) != w(6 * (row - 1) + col)) symmetric = false;
        if (!symmetric) ++unsymmetric;
        card.start("MGSPRNG", false);
        card.id(iw_at(mexmat, m));
        card.id(6);
        // Lower triangle, column by column: rows j..6 of column j.
        for (int col = 1; col <= 6; ++col) {
            for (int row = col; row <= 6; ++row) card.value(w(6 * (col - 1) + row));
        }
        if (!card.write(lunit, lpu)) return fail(lpu, "SWMSPR", ierr);
    }
    if (losses != nullptr) losses->add(loss::kSprings, unsymmetric);
}

void SWMISO(ConstIntArray mexmat, ConstRealView tmapa, std::int64_t nma, std::int64_t mxmapr,
            ConstIntArray matyp, int lunit, int lpu, int& ierr, const std::vector<bool>* cards) {
    if (nma <= 0) return;
    constexpr std::string_view kIdent = "MISOPL  ";
    constexpr std::string_view kBlank = "        ";
    require_items("SWMISO", nma, mexmat, matyp);
    require_rows("SWMISO", nma, mxmapr, tmapa);
    std::vector<std::string> lines;
    for (std::int64_t m = 1; m <= nma; ++m) {
        if (iw_at(matyp, m) != mat::kCurve || !carded(cards, m)) continue;
        const Row w(tmapa, mxmapr, m);
        const Word id = iw_at(mexmat, m);
        if (!sesam::exact_in_e16_8(id)) {
            sesam::report_inexact_id(kIdent, id, lpu);
            return fail(lpu, "SWMISO", ierr);
        }
        // The point count: word 8 rounded; its points must lie in the row.
        const double word8 = w(8);
        // (I8 holds at most 99,999,999.)
        const std::int64_t room = std::min<std::int64_t>(mxmapr > 8 ? (mxmapr - 8) / 2 : 0, 99'999'999);
        if (!std::isfinite(word8) || word8 < -0.5 || word8 >= static_cast<double>(room) + 0.5) {
            fmt::LineBuilder()
                .text("   Point count of card ")
                .text(kIdent)
                .text(" outside the material row :")
                .text(fmt::exp_field(word8, 16, 8, 0, 'E', nullptr))
                .write(lpu);
            fmt::LineBuilder().text("   Material id :").i(id, 12).write(lpu);
            return fail(lpu, "SWMISO", ierr);
        }
        const std::int64_t n = std::llround(word8);

        lines.clear();
        bool overflow = false;
        std::int64_t position = 0;  // value number of the card, for the report
        auto put = [&](std::string& line, double v) {
            ++position;
            bool over = false;
            line += fmt::exp_field(v, 16, 8, 0, 'E', &over);
            if (over && !overflow) {
                overflow = true;
                sesam::report_exponent(kIdent, position, id, lpu);
            }
        };
        std::string line(kIdent);
        put(line, id);
        put(line, w(1));
        put(line, 0.0);
        put(line, 0.0);
        lines.push_back(line);
        line.assign(kBlank);
        for (int k = 0; k < 4; ++k) put(line, 0.0);
        lines.push_back(line);
        line.assign(kBlank);
        line += fmt::int_field(n, 8);
        ++position;
        lines.push_back(line);
        for (std::int64_t p = 1; p <= n; ++p) {
            line.assign(kBlank);
            put(line, w(7 + 2 * p));
            put(line, w(8 + 2 * p));
            lines.push_back(line);
        }
        if (overflow) return fail(lpu, "SWMISO", ierr);
        for (const std::string& l : lines) unit_write_line(lunit, l);
    }
}

}  // namespace korvane
