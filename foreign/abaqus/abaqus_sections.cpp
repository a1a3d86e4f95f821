#include "foreign/abaqus/abaqus_sections.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/parameter_store.h"
#include "foreign/abaqus/abaqus_keywords.h"
#include "foreign/abaqus/abaqus_principal_axes.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_support.h"
#include "foreign/foreign_frame.h"
#include "properties/l_sections.h"

namespace korvane {
namespace {

constexpr std::string_view kPass = "A_PROP";
constexpr std::int64_t kMaxSections = 50'000;
constexpr std::int64_t kRow = 99;  // MXGEPR

using Row = std::array<double, kRow>;

// The numbers of the data lines after a section's keyword line, line by
// line, up to the next keyword line (stepped back over), and the line number
// of each in WHERE. AT_END at the end of the data.
// Every line up to the next keyword line is a data line of the section (its
// dimensions or thickness, its n1 direction, its moduli): one that holds a
// value that is no number (NAN, INF, a word) is refused, never read with that
// value passed over nor taken as the end of the section's lines (a thickness
// of NAN would leave the shell without one, an n1 line of words would give
// the beams the default direction). False after a failure (ST stepped).
bool section_values(AbaqusScan& scan, std::vector<std::vector<double>>& lines, std::vector<std::int64_t>& where,
                    bool& at_end, int lru, int lto, int lpu, int& st) {
    lines.clear();
    where.clear();
    std::vector<DataField> fields;
    std::vector<double> vals;
    std::string text;
    for (;;) {
        int nval = 0;
        read_fields(scan, nval, fields, text, lru, lto, st);
        if (st != 0) return false;
        if (nval < 0) {
            at_end = true;
            return true;
        }
        if (nval == 0) {
            if (text[0] == '*') {
                aba_step_back(scan);
                return true;
            }
            continue;  // a line without fields
        }
        const std::int64_t line = aba_line_number(scan);
        if (!aba::number_values(scan, fields, vals, line, lru, lto, lpu, st)) return false;
        if (vals.empty()) {
            aba::refuse(scan, lru, line, "A data line of a section without a value", lto, lpu, st);
            return false;
        }
        lines.push_back(vals);
        where.push_back(line);
    }
}

// d_k of a section: value k (1-based) of all its lines in order; 0 past them.
double d(const std::vector<double>& all, std::size_t k) { return k <= all.size() ? all[k - 1] : 0.0; }

enum class Conversion { Done, TooFew, Illegal, NotConverted };

// Whether convert_beam converts beam sections of KIND (the SECTION= value,
// upper case, at most eight characters).
bool converted_kind(std::string_view kind) {
    return kind == "CIRC" || kind == "RECT" || kind == "GENERAL" || kind.starts_with("PIPE") ||
           kind.starts_with("I") || kind.starts_with("BOX") || kind.starts_with("L");
}

using aba::shown;

// The geometry type and row of a beam section of KIND from its lines; WHY
// says what is wrong when the values are too few or illegal. The
// dimensions are the values of the first data line: the second gives the
// n1 direction (Abaqus Keywords Reference, *BEAM SECTION: "First line:
// cross-section dimensions", "Second line: ... direction cosines of the
// first beam section axis"), never a dimension the first line lacks.
Conversion convert_beam(std::string_view kind, const std::vector<std::vector<double>>& lines,
                        int& type, Row& row, std::string& why) {
    static const std::vector<double> none;
    const std::vector<double>& all = lines.empty() ? none : lines.front();
    row.fill(0.0);
    const auto too_few = [&](std::size_t needed) {
        why = "(SECTION=" + std::string(kind) + ") needs " + std::to_string(needed) + " dimension" +
              (needed == 1 ? "" : "s") + " and the line gives " + std::to_string(all.size());
        return Conversion::TooFew;
    };
    // The solid sections of the ABAQUS beam cross-section library (Abaqus
    // Analysis User's Guide, "Beam cross-section library"): CIRC a round bar
    // of radius r, RECT a rectangle of width a along the section's
    // 1-direction and height b along its 2-direction. Both are this
    // program's solid bar: kind 1 with the diameter, kind 2 with the height
    // (along local z, the 2-direction) and the width (along local y).
    if (kind == "CIRC" || kind == "RECT") {
        const bool round = kind == "CIRC";
        if (all.size() < (round ? 1U : 2U)) return too_few(round ? 1 : 2);
        const double a = d(all, 1), b = round ? a : d(all, 2);
        if (!(a > 1.0e-30) || !(b > 1.0e-30) || !std::isfinite(a) || !std::isfinite(b)) {
            why = "a dimension that is not above 0: " + shown(!(a > 1.0e-30) || !std::isfinite(a) ? a : b);
            return Conversion::Illegal;
        }
        type = geo::kBar;
        row[0] = round ? 1.0 : 2.0;
        row[1] = round ? 2.0 * a : b;
        row[2] = round ? 0.0 : a;
        return Conversion::Done;
    }
    if (kind.starts_with("PIPE")) {
        if (all.size() < 2) return too_few(2);
        const double r = d(all, 1);
        const double outer = 2.0 * r;
        const double t = d(all, 2);
        // The wall of a pipe (radius r, wall t) lies inside its radius.
        if (!(outer > 1.0e-30) || !std::isfinite(outer)) {
            why = "a pipe radius that is not above 0: " + shown(r);
            return Conversion::Illegal;
        }
        if (!(t > 1.0e-30) || !std::isfinite(t)) {
            why = "a pipe wall thickness that is not above 0: " + shown(t);
            return Conversion::Illegal;
        }
        if (!(outer - 2.0 * t > 0.0)) {
            why = "a pipe wall thickness " + shown(t) + " not below the radius " + shown(r);
            return Conversion::Illegal;
        }
        type = geo::kPipe;
        row[0] = outer - 2.0 * t;
        row[1] = outer;
        row[2] = t;
        return Conversion::Done;
    }
    if (kind.starts_with("I")) {
        if (all.size() < 7) return too_few(7);
        const double h = d(all, 2), t3 = d(all, 7);
        auto width = [&](double b) { return b < t3 ? 1.1 * t3 : b; };
        auto flange = [&](double t) { return t < 1.0e-9 ? t3 / 10.0 : t; };
        type = geo::kIProfile;
        row[0] = h;
        row[1] = t3;
        row[2] = width(d(all, 4));
        row[3] = flange(d(all, 6));
        row[4] = width(d(all, 3));
        row[5] = flange(d(all, 5));
        return Conversion::Done;
    }
    if (kind.starts_with("BOX")) {
        // a, b and the four walls t1 to t4, each above 0: the side walls are
        // held by their mean, which would hide a wall of 0 or below.
        if (all.size() < 6) return too_few(6);
        for (std::size_t k = 1; k <= 6; ++k) {
            const double v = d(all, k);
            if (!(v > 1.0e-30) || !std::isfinite(v)) {
                why = "a dimension that is not above 0: " + shown(v);
                return Conversion::Illegal;
            }
        }
        type = geo::kBox;
        row[0] = d(all, 2);
        row[1] = (d(all, 3) + d(all, 5)) / 2.0;
        row[2] = d(all, 6);
        row[3] = d(all, 4);
        row[4] = d(all, 1);
        return Conversion::Done;
    }
    if (kind == "GENERAL") {
        // Seven values on the first line, the direction on the second.
        const std::vector<double> none;
        const std::vector<double>& first = lines.empty() ? none : lines[0];
        const std::vector<double>& second = lines.size() < 2 ? none : lines[1];
        auto v = [](const std::vector<double>& l, std::size_t k) { return d(l, k); };
        // Its area first: the checks of the general beam compare the other
        // values with it, and would name them for an area of 0 or below.
        if (!first.empty() && (!(v(first, 1) > 1.0e-30) || !std::isfinite(v(first, 1)))) {
            why = "a section area A that is not above 0: " + shown(v(first, 1));
            return Conversion::Illegal;
        }
        type = geo::kGeneralBeam;
        const std::array<double, 15> r = {v(first, 1),  v(first, 5), v(first, 2), v(first, 4), 0.0,
                                          v(first, 5),  v(first, 2), v(first, 4), v(first, 6), v(first, 7),
                                          0.0,          0.0,         v(second, 1), v(second, 2), v(second, 3)};
        std::copy(r.begin(), r.end(), row.begin());
        return Conversion::Done;
    }
    if (kind.starts_with("L")) {
        if (all.size() < 4) return too_few(4);
        const double a = d(all, 1), b = d(all, 2), t1 = d(all, 3), t2 = d(all, 4);
        // The legs a and b, t1 the thickness of leg a, measured along leg b,
        // and t2 that of leg b, along leg a: the Abaqus Scripting Reference
        // bounds them so (LProfile: "t1 < b", "t2 < a"), as it bounds a
        // T profile's flange thickness by its height and its web thickness
        // by its flange width. Which leg lies along n1, and where the
        // section's origin lies, the Beam cross-section library shows in its
        // figure alone: leg a is laid along n2 (the beam's local z, the
        // height H of the model's L-section), leg b along n1 (the flange).
        for (const double v : {a, b, t1, t2}) {
            if (!(v > 1.0e-30) || !std::isfinite(v)) {
                why = "a dimension that is not above 0: " + shown(v);
                return Conversion::Illegal;
            }
        }
        if (!(t1 < b) || !(t2 < a)) {
            why = "a leg thickness not below the length of the other leg: t1 " + shown(t1) + " (b " + shown(b) +
                  "), t2 " + shown(t2) + " (a " + shown(a) + ")";
            return Conversion::Illegal;
        }
        type = geo::kLSection;
        const std::array<double, 8> r = {b - t1 / 2.0, t1 / 2.0, t1 / 2.0, t1 / 2.0, a, t2, t1, 0.0};
        std::copy(r.begin(), r.end(), row.begin());
        // The centroid and shear centre (words 9 to 12), about which the
        // section's moments are taken, as a structure file's L-section has
        // them once read.
        int unused = 0;
        const RealView whole{std::span<double>(row)};
        LSCPRP(whole, whole.from(9), 0, unused);
        return Conversion::Done;
    }
    type = 0;
    return Conversion::NotConverted;
}

// Whether the beams of a section of geometry TYPE (row ROW) take local axes
// from its n1 direction, and which, into S. ABAQUS lays a section in the
// axes (t, n1, n2) of each beam: t along the beam, n1 the direction the
// section gives, made square to t, and n2 = t x n1 (Abaqus Analysis User's
// Manual, "Beam element cross-section orientation"); the I profile's web
// and height, the box's height b and a general section's I22 lie along n2,
// as the model's lie along the beam's local z, and an L-section is laid
// the same way. So every profile, the general section and a rectangle that
// is no square take axes; a pipe, a round bar and a square are alike about
// every axis.
// n1 is the first three values of the section's second data line (a value
// it lacks 0), or ABAQUS's default (0, 0, -1) when it has none.
void beam_axes(int type, const Row& row, const std::vector<std::vector<double>>& lines,
               aba::FileFacts::Section& s) {
    const bool rectangle = type == geo::kBar && row[0] == 2.0 && row[1] != row[2];
    s.axes = rectangle || type == geo::kIProfile || type == geo::kBox || type == geo::kLSection ||
             type == geo::kGeneralBeam;
    if (!s.axes) return;
    s.n1_given = lines.size() >= 2;
    s.n1 = s.n1_given ? std::array<double, 3>{d(lines[1], 1), d(lines[1], 2), d(lines[1], 3)}
                      : std::array<double, 3>{0.0, 0.0, -1.0};
}

// The length of the direction N, without overflow or underflow on the way.
double direction_length(const std::array<double, 3>& n) {
    const double most = std::max({std::abs(n[0]), std::abs(n[1]), std::abs(n[2])});
    if (!(most > 0.0)) return 0.0;
    double sum = 0.0;
    for (const double c : n) sum += (c / most) * (c / most);
    return most * std::sqrt(sum);
}

// An n1 direction shorter than this has no length: it names no direction
// (0, 0, 0 or 0, 1E-300, 0), and is not ABAQUS's default either.
constexpr double kShortestN1 = 1.0e-30;

std::string trimmed_value(const std::string& value, int nv) {
    return nv > 0 ? value.substr(0, static_cast<std::size_t>(nv)) : std::string();
}

// ---- The materials of the general sections ----

// A "*BEAM GENERAL SECTION" carries its own material: its third data line
// gives Young's modulus E, the torsional shear modulus G and the thermal
// expansion coefficient, its DENSITY= the mass density (Abaqus Keywords
// Reference, *BEAM GENERAL SECTION; Getting Started with Abaqus, "Element
// cross-section geometry": "<Young's modulus>,<torsional shear modulus>" on
// the third line). Each becomes an isotropic elastic material (type 10):
// E, Poisson's ratio E / 2G - 1, yield 0, the density (0 without
// DENSITY=) and the expansion. A material here holds a Poisson's ratio
// above -1 and at most 0.5: a G below E / 3 (or not above 0) is held as
// E / 3 (ratio 0.5) and said, with the section's line, on the print file
// and the terminal. A general section that names a *MATERIAL (MATERIAL=)
// takes that material; with DENSITY= as well it takes a copy of it with
// that density (the section's density counts, not the material's), and a
// third data line beside MATERIAL= is listed as passed over. Sections of
// the same values share one material. The materials made are numbered
// after those of the *MATERIAL blocks.
//
// Refused, naming the line: a general section without MATERIAL= that has
// no third data line (its beams would have no stiffness) or whose modulus
// E there is not above 0; a DENSITY= that is no number, or below 0.

constexpr std::int64_t kMaterialRow = 158;  // MXMAPR
constexpr double kMostPoisson = 0.5;        // the largest Poisson's ratio a material here holds

// TEXT as a number (a Fortran D exponent read as E), correctly rounded;
// false when it is none or not finite.
bool parameter_number(std::string text, double& value) {
    std::replace(text.begin(), text.end(), 'D', 'E');
    std::replace(text.begin(), text.end(), 'd', 'e');
    const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double v = 0.0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || first == last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// The DENSITY= of the keyword line found last into DENSITY (GIVEN false and
// DENSITY 0 without one). False after a refusal (ST stepped).
bool section_density(const AbaqusScan& scan, double& density, bool& given, int lru, int lto, int lpu, int& st) {
    std::string text;
    int nv = -1;
    ABAGTPAR(scan, "DENSITY=", text, nv, lru, lto, st);
    if (st != 0) return false;
    density = 0.0;
    given = nv >= 0;
    if (!given) return true;
    text.resize(static_cast<std::size_t>(std::max(nv, 0)));
    const std::int64_t at = keyword_line(scan).line;
    if (!parameter_number(text, density)) {
        aba::refuse(scan, lru, at, "DENSITY=" + text + " is no number", lto, lpu, st);
        return false;
    }
    if (density < 0.0) {
        aba::refuse(scan, lru, at, "DENSITY=" + text + " is below 0: a mass density is not negative", lto, lpu, st);
        return false;
    }
    return true;
}

// Poisson's ratio E / 2G - 1 of the moduli of the section on line AT, held
// at 0.5 (G = E / 3) when G gives none a material here holds (said).
double held_poisson(double e, double g, std::int64_t at, int lru, int lto, int lpu) {
    const double ratio = e / (2.0 * g) - 1.0;
    if (g > 0.0 && ratio <= kMostPoisson) return ratio;
    const std::string gives = g > 0.0 ? "Poisson's ratio E / 2G - 1 = " + aba::shown(ratio)
                                      : std::string("no Poisson's ratio (E / 2G - 1)");
    aba::warn(lto, lpu,
              " *** Warning: *BEAM GENERAL SECTION (" + aba::where(lru, at) + "): its shear modulus G = " +
                  aba::shown(g) + " gives " + gives + "; a material here holds -1 to 0.5: held as 0.5, G = E / 3 = " +
                  aba::shown(e / 3.0));
    return kMostPoisson;
}

class SectionMaterials {
public:
    // The NMA materials of the *MATERIAL blocks, with their rows TMAPA (158
    // reals a material).
    SectionMaterials(std::int64_t nma, ConstRealView tmapa) : nma_(nma), tmapa_(tmapa) {}

    // The material of the general section whose keyword line was found
    // last: its data lines LINES (lines NUMBERS of the file) and the
    // *MATERIAL it names, MATERIAL (0 without MATERIAL=), become the
    // material its beams take, MATERIAL. False after a refusal (ST stepped).
    bool take(const AbaqusScan& scan, const std::vector<std::vector<double>>& lines,
              const std::vector<std::int64_t>& numbers, aba::FileFacts& facts, std::int64_t& material, int lru, int lto,
              int lpu, int& st);

    // Grows MEXMAT, MATYP and TMAPA (and NMA) by the materials made, and
    // FACTS.materials by their facts. False after a failed booking (ST
    // stepped).
    bool append(const Model& m, aba::FileFacts& facts, int& st) const;

private:
    struct Made {
        std::int64_t source = 0;          // the *MATERIAL copied; 0: the section's own moduli
        std::array<double, 5> row{};      // E, Poisson's ratio, yield, density, expansion
        bool density = false;             // a DENSITY= gave the density
        std::vector<std::int64_t> lines;  // the keyword lines of the sections on it
    };
    // The number of the material of KEY (made when new) for the section on
    // line LINE.
    std::int64_t number(const std::array<double, 5>& key, Made made, std::int64_t line);

    std::int64_t nma_ = 0;
    ConstRealView tmapa_;
    std::vector<Made> made_;
    std::map<std::array<double, 5>, std::size_t> index_;  // (source, E, ratio, density, expansion) -> made_
};

std::int64_t SectionMaterials::number(const std::array<double, 5>& key, Made made, std::int64_t line) {
    const auto [it, added] = index_.try_emplace(key, made_.size());
    if (added) made_.push_back(std::move(made));
    made_[it->second].lines.push_back(line);
    return nma_ + static_cast<std::int64_t>(it->second) + 1;
}

bool SectionMaterials::take(const AbaqusScan& scan, const std::vector<std::vector<double>>& lines,
                            const std::vector<std::int64_t>& numbers, aba::FileFacts& facts, std::int64_t& material,
                            int lru, int lto, int lpu, int& st) {
    const std::int64_t at = keyword_line(scan).line;
    double density = 0.0;
    bool given = false;
    if (!section_density(scan, density, given, lru, lto, lpu, st)) return false;
    if (material > 0) {
        // The named material's moduli; a moduli line beside it is not read.
        for (std::size_t k = 2; k < lines.size(); ++k)
            aba::note_passed_over(facts, "*BEAM GENERAL SECTION moduli beside MATERIAL=", numbers[k]);
        if (!given || density == tmapa_[(material - 1) * kMaterialRow + 4]) return true;
        const std::array<double, 5> row = {0.0, 0.0, 0.0, density, 0.0};
        material = number({static_cast<double>(material), 0.0, 0.0, density, 0.0},
                          {.source = material, .row = row, .density = true, .lines = {}}, at);
        return true;
    }
    if (lines.size() < 3) {
        aba::refuse(scan, lru, at,
                    "A *BEAM GENERAL SECTION without MATERIAL= gives Young's modulus and the torsional shear modulus"
                    " on its third data line, which it lacks: its beams would have no stiffness",
                    lto, lpu, st);
        return false;
    }
    const std::vector<double>& moduli = lines[2];
    const double e = moduli[0];
    if (!(e > 0.0)) {
        aba::refuse(scan, lru, numbers[2],
                    "Young's modulus " + aba::shown(e) + " of a *BEAM GENERAL SECTION is not above 0", lto, lpu, st);
        return false;
    }
    // Moduli at further temperatures: the first line's are taken.
    for (std::size_t k = 3; k < lines.size(); ++k)
        aba::note_passed_over(facts, "*BEAM GENERAL SECTION moduli after its third data line", numbers[k]);
    const double g = moduli.size() > 1 ? moduli[1] : 0.0;
    const double expansion = moduli.size() > 2 ? moduli[2] : 0.0;
    const double poisson = held_poisson(e, g, at, lru, lto, lpu);
    material = number({0.0, e, poisson, density, expansion},
                      {.source = 0, .row = {e, poisson, 0.0, density, expansion}, .density = given, .lines = {}}, at);
    return true;
}

bool SectionMaterials::append(const Model& m, aba::FileFacts& facts, int& st) const {
    if (made_.empty()) return true;
    const std::int64_t n = nma_ + static_cast<std::int64_t>(made_.size());
    std::vector<Word> mexmat(static_cast<std::size_t>(n)), matyp(static_cast<std::size_t>(n));
    std::vector<double> rows(static_cast<std::size_t>(n * kMaterialRow), 0.0);
    {
        const ConstIntArray numbers = m.array(arr::MEXMAT, nma_);
        const ConstIntArray types = m.array(arr::MATYP, nma_);
        if (st != 0) return false;
        std::copy(numbers.begin(), numbers.end(), mexmat.begin());
        std::copy(types.begin(), types.end(), matyp.begin());
        for (std::int64_t k = 1; k <= nma_ * kMaterialRow; ++k) rows[static_cast<std::size_t>(k - 1)] = tmapa_[k];
    }
    for (std::size_t j = 0; j < made_.size(); ++j) {
        const Made& d = made_[j];
        const std::int64_t k = nma_ + static_cast<std::int64_t>(j) + 1;
        const auto at = static_cast<std::size_t>(k - 1);
        double* row = rows.data() + at * kMaterialRow;
        mexmat[at] = static_cast<Word>(k);
        if (d.source > 0) {
            const auto from = static_cast<std::size_t>(d.source - 1);
            std::copy_n(rows.data() + from * kMaterialRow, kMaterialRow, row);
            row[3] = d.row[3];
            matyp[at] = matyp[from];
        } else {
            std::copy(d.row.begin(), d.row.end(), row);
            matyp[at] = 10;
        }
        aba::FileFacts::Material f{
            .line = d.lines.front(), .elastic = true, .density = d.density, .sections = d.lines, .source = d.source};
        if (d.source > 0 && static_cast<std::size_t>(d.source) <= facts.materials.size())
            f.elastic = facts.materials[static_cast<std::size_t>(d.source - 1)].elastic;
        facts.materials.push_back(std::move(f));
    }
    m.release(arr::TMAPA);
    m.release(arr::MATYP);
    m.release(arr::MEXMAT);
    const IntArray b1 = m.book(arr::MEXMAT, n, "STRU");
    const IntArray b2 = m.book(arr::MATYP, n, "STRU");
    const RealView b3 = m.book(arr::TMAPA, n * kMaterialRow, "STRU");
    if (st != 0) return false;
    std::copy(mexmat.begin(), mexmat.end(), b1.begin());
    std::copy(matyp.begin(), matyp.end(), b2.begin());
    for (std::size_t k = 0; k < rows.size(); ++k) b3.set(static_cast<std::int64_t>(k) + 1, rows[k]);
    m.put(prm::NMA, n);
    return st == 0;
}

// ---- The section pass ----

// Sections the model holds otherwise than the file gives them: how many,
// and the line of the first.
struct HeldOtherwise {
    std::int64_t count = 0, first = 0;
    void note(std::int64_t line) {
        if (count++ == 0) first = line;
    }
};

// The state of the pass: the section-set store, the sections found so far
// (codes: number, geometry type, material; rows: the section values) and
// their counts, the materials the general sections make, and the data
// lines of the section being read with their line numbers.
struct SectionPass {
    SectionPass(IntArray name_store, IntArray code_rows, RealView value_rows, const aba::NameIndex& material_index,
                SectionMaterials& general_materials, AbaqusScan& file_scan, aba::FileFacts& file_facts)
        : store(name_store),
          codes(code_rows),
          rows(value_rows),
          materials(material_index),
          general(general_materials),
          scan(file_scan),
          facts(file_facts) {}
    IntArray store, codes;
    RealView rows;
    const aba::NameIndex& materials;
    SectionMaterials& general;
    AbaqusScan& scan;
    aba::FileFacts& facts;
    std::int64_t n = 0, beams = 0, shells = 0;
    std::vector<std::vector<double>> lines;
    std::vector<std::int64_t> numbers;
    int lru = 0, lto = 0, lpu = 0;
    // What the model holds otherwise than the file gives it: boxes of two
    // side-wall thicknesses, I sections whose origin lies off the centroid.
    HeldOtherwise box_walls, i_origins;
};

// The sections whose dimensions the model holds otherwise, said once each
// kind after the pass: how many, the first line, and how they are held.
void say_held_otherwise(const SectionPass& p) {
    const auto say = [&](const HeldOtherwise& h, std::string_view what) {
        if (h.count == 0) return;
        aba::warn(p.lto, p.lpu,
                  " *** " + std::string(what) + ": " + std::to_string(h.count) + " (the first on " +
                      aba::where(p.lru, h.first) + ")");
    };
    say(p.box_walls,
        "BOX sections whose side walls t1 and t3 differ, held with their mean (the model's box has one side-wall"
        " thickness)");
    say(p.i_origins,
        "I sections whose origin l lies off the centroid, held with their beams on the centroid (the offset is not"
        " held)");
}

// Notes the beam section of geometry TYPE (its first data line p.lines[0],
// row ROW) when the model holds it otherwise than the file gives it: a box whose
// side walls t1 and t3 differ (the model's box has one side-wall thickness:
// their mean, which keeps the area and the moment about n1), an I section
// whose origin, l above its bottom face, lies off its centroid (the model's
// I profile lies with its centroid on the beam: the offset would be an
// eccentricity of every beam of the section).
void note_held_otherwise(SectionPass& p, int type, const Row& row) {
    const std::vector<double>& first = p.lines.front();
    const std::int64_t at = p.numbers.front();
    if (type == geo::kBox && d(first, 3) != d(first, 5)) p.box_walls.note(at);
    if (type == geo::kIProfile) {
        const double h = row[0], web = row[1], top_b = row[2], top_t = row[3], bottom_b = row[4],
                     bottom_t = row[5];
        const double hw = h - top_t - bottom_t;
        const double area = bottom_b * bottom_t + hw * web + top_b * top_t;
        const double centroid =
            (bottom_b * bottom_t * bottom_t / 2.0 + hw * web * (bottom_t + hw / 2.0) + top_b * top_t * (h - top_t / 2.0)) /
            area;
        if (!(std::abs(d(first, 1) - centroid) <= 1.0e-6 * std::abs(h))) p.i_origins.note(at);
    }
}

// The failure of the pass: its error line, the status decremented.
void pass_failed(int lpu, int& ierr) {
    aba::error_line(lpu, kPass);
    --ierr;
}

// The material of the section (MATERIAL=) in MATERIAL (0 without one).
// False after the pass has failed (its lines written, IERR decremented).
bool section_material(SectionPass& p, std::string_view what, std::string_view keyword, std::int64_t& material,
                      int& st, int& ierr) {
    std::string value;
    int nv = -1;
    ABAGTPAR(p.scan, "MATERIAL=", value, nv, p.lru, p.lto, st);
    if (st != 0) {
        pass_failed(p.lpu, ierr);
        return false;
    }
    material = 0;
    if (nv <= 0) {
        aba::progress(p.lto, "   No Material Found under " + std::string(what));
        // A *BEAM SECTION or *SHELL SECTION must name its material (Abaqus
        // Keywords Reference): without one its elements would have neither
        // stiffness nor mass. The general sections carry their own moduli
        // (SectionMaterials above).
        const std::string_view name = keyword_line(p.scan).keyword;
        if (name != "*BEAM SECTION" && name != "*SHELL SECTION") return true;
        pass_failed(p.lpu, ierr);
        int where = 0;
        aba::refuse(p.scan, p.lru, keyword_line(p.scan).line,
                    "A " + std::string(name) + " without MATERIAL=, which ABAQUS requires: its elements would have no"
                        " stiffness and no mass",
                    p.lto, p.lpu, where);
        return false;
    }
    const std::string name = trimmed_value(value, nv);
    aba::progress(p.lto, "    Material Detected : " + name);
    material = p.materials.find(name);
    if (material > 0) return true;
    pass_failed(p.lpu, ierr);
    aba::read_head(p.lpu, keyword);
    aba::line(p.lpu, "   Illegal material ID         : " + name);
    int where = 0;
    aba::refuse(p.scan, p.lru, keyword_line(p.scan).line, "MATERIAL=" + name + " names no *MATERIAL of the file",
                p.lto, p.lpu, where);
    return false;
}

// The refusal of the section on line AT, for WHY; the pass fails.
bool section_refused(SectionPass& p, std::int64_t at, const std::string& why, int& ierr) {
    int refused = 0;
    aba::refuse(p.scan, p.lru, at, why, p.lto, p.lpu, refused);
    pass_failed(p.lpu, ierr);
    return false;
}

// The n1 line of the beam section of set SET (its second data line, when
// it has one): a direction of no length is refused, naming the line, for
// every kind (the beams of those that take no axes from it have no use for
// it, but ABAQUS has). False after the pass has failed.
bool section_n1(SectionPass& p, std::string_view set, int& ierr) {
    if (p.lines.size() < 2) return true;
    p.facts.sections.back().n1_line = p.numbers[1];
    const std::vector<double>& l = p.lines[1];
    const std::array<double, 3> n = {d(l, 1), d(l, 2), d(l, 3)};
    if (direction_length(n) > kShortestN1) return true;
    std::string shown = "(";
    for (std::size_t k = 0; k < 3; ++k) shown += aba::shown(n[k]) + (k < 2 ? ", " : ")");
    return section_refused(p, p.numbers[1],
                           "The n1 direction " + shown + " of the section of ELSET " + std::string(set) +
                               " has no length: give a direction across its beams",
                           ierr);
}

// The geometry of the section of set SET from its data lines (p.lines): a
// plate thickness or a converted beam section of KIND. Refused, naming the
// line: a kind that is not converted, a beam section without a kind, a
// section without a data line (its beams or shells would stand on a
// geometry of no type, refused later without a line), dimensions too few
// or impossible. False after the pass has failed.
bool section_geometry(SectionPass& p, bool shell, std::string_view kind, std::string_view set,
                      std::string_view keyword, int& type, Row& row, int& ierr) {
    type = 0;
    row.fill(0.0);
    const std::int64_t at = keyword_line(p.scan).line;
    const std::string of_set = " (ELSET " + std::string(set) + ")";
    if (!shell && kind.empty())
        return section_refused(p, at,
                               "A " + std::string(keyword_line(p.scan).keyword) + " without SECTION=" + of_set +
                                   ": the kind of its section is not known",
                               ierr);
    if (!shell && !converted_kind(kind))
        return section_refused(p, at, "Beam sections of SECTION=" + std::string(kind) + of_set + " are not converted",
                               ierr);
    if (p.lines.empty())
        return section_refused(p, at,
                               shell ? "A *SHELL SECTION without a data line" + of_set + ": its thickness is missing"
                                     : "A " + std::string(keyword_line(p.scan).keyword) + " of SECTION=" +
                                           std::string(kind) + " without a data line" + of_set +
                                           ": its dimensions are missing",
                               ierr);
    if (shell) {
        type = geo::kPlate;
        row[0] = p.lines[0][0];
        return true;
    }
    std::string why;
    const Conversion c = convert_beam(kind, p.lines, type, row, why);
    if (c == Conversion::Done) return true;
    pass_failed(p.lpu, ierr);
    aba::read_head(p.lpu, keyword);
    aba::line(p.lpu, std::string(c == Conversion::TooFew ? "   Too Few geometry parameter(s) for"
                                                         : "   Illegal geometry parameter(s) for") +
                         "   geometry Type  : " + std::string(kind));
    // Which line and what is wrong, on the terminal as well: the line of
    // the dimensions.
    int refused = 0;
    aba::refuse(p.scan, p.lru, p.numbers.front(),
                "The section of ELSET " + std::string(set) + (c == Conversion::TooFew ? " " : " has ") + why, p.lto,
                p.lpu, refused);
    return false;
}

// The section of the keyword line found last ("*BEAM SECTION" or, SHELL,
// "*SHELL SECTION"): its set name, material, kind and values, stored as
// section n + 1. A section without ELSET= is passed over with a warning.
// False after the pass has failed.
bool read_section(SectionPass& p, bool shell, bool& at_end, int& st, int& ierr) {
    const std::string_view what = shell ? "*SHELL SECTION" : "*BEAM SECTION";
    const std::string keyword = keyword_line(p.scan).items.front();
    std::string value;
    int nv = -1;
    ABAGTPAR(p.scan, "ELSET=", value, nv, p.lru, p.lto, st);
    if (st != 0) {
        pass_failed(p.lpu, ierr);
        return false;
    }
    if (nv <= 0) {
        aba::warn(p.lto, p.lpu, " No ELSET Name found under " + std::string(what));
        return true;
    }
    // The set of the section as its own level names it (sections stand in
    // the part, or in a file without parts).
    const std::string set = aba::set_references(p.facts, trimmed_value(value, nv), keyword_line(p.scan).line).front();
    aba::mark_keyword_read(p.scan, p.facts);
    aba::progress(p.lto, "  Decoding ELSET : " + set);
    const std::int64_t n = ++p.n;
    if (n > kMaxSections) {
        aba::line(p.lpu, "");
        aba::line(p.lpu, "  *** Number of *BEAM SECTION exceeds max of:" + fmt::int_field(kMaxSections, 6));
        aba::line(p.lpu, "");
        --ierr;
        return false;
    }
    p.facts.sections.push_back({.line = keyword_line(p.scan).line});
    if (GTSTRU_32(p.store, set, p.lpu, st) != 0) {
        pass_failed(p.lpu, ierr);
        aba::plain_head(p.lpu, keyword);
        aba::line(p.lpu, "   Property Doubly Defined : " + set);
        return false;
    }
    PTSTRU_32(p.store, set, static_cast<std::int32_t>(n), p.lpu, st);
    if (st != 0) {
        pass_failed(p.lpu, ierr);
        return false;
    }
    std::int64_t material = 0;
    if (!section_material(p, what, keyword, material, st, ierr)) return false;

    // The kind of a beam section.
    std::string kind;
    if (!shell) {
        ABAGTPAR(p.scan, "SECTION=", value, nv, p.lru, p.lto, st);
        if (st != 0) {
            pass_failed(p.lpu, ierr);
            return false;
        }
        if (nv > 0) {
            kind = trimmed_value(value, nv).substr(0, 8);
            aba::progress(p.lto, "    Cross Section     : " + kind);
        } else {
            aba::progress(p.lto, "   No Cross Section found ");
        }
    }

    if (!section_values(p.scan, p.lines, p.numbers, at_end, p.lru, p.lto, p.lpu, st)) {
        pass_failed(p.lpu, ierr);
        return false;
    }
    int type = 0;
    Row row{};
    if (!section_geometry(p, shell, kind, set, keyword, type, row, ierr)) return false;
    if (keyword_line(p.scan).keyword == "*BEAM GENERAL SECTION" &&
        !p.general.take(p.scan, p.lines, p.numbers, p.facts, material, p.lru, p.lto, p.lpu, st)) {
        pass_failed(p.lpu, ierr);
        return false;
    }
    aba::FileFacts::Section& facts = p.facts.sections.back();
    facts.data_line = p.numbers.front();
    if (!shell && !section_n1(p, set, ierr)) return false;
    if (!shell) beam_axes(type, row, p.lines, facts);
    if (type == geo::kGeneralBeam) {
        const std::vector<double>& first = p.lines.front();
        facts.cross_bending = d(first, 3);
        facts.turn = aba::principal_section(d(first, 2), d(first, 3), d(first, 4)).turn;
    }
    if (!shell) note_held_otherwise(p, type, row);
    iw_at(p.codes, 3 * n - 2) = static_cast<Word>(n);
    iw_at(p.codes, 3 * n - 1) = type;
    iw_at(p.codes, 3 * n) = static_cast<Word>(material);
    for (std::int64_t k = 1; k <= kRow; ++k) p.rows.set((n - 1) * kRow + k, row[static_cast<std::size_t>(k - 1)]);
    ++(shell ? p.shells : p.beams);
    return true;
}

// Gives the pipes ids made of their dimensions, each unique (a taken id
// steps up to the next free one). False when an id does not fit a word.
bool unique_pipe_ids(std::int64_t nge, ConstIntArray mgetyp, ConstRealView tcrgeo, IntArray mexgeo) {
    if (!ABAGEOID(nge, kRow, mgetyp, tcrgeo, mexgeo)) return false;
    std::unordered_set<std::int64_t> taken;
    for (std::int64_t k = 1; k <= nge; ++k)
        if (iw_at(mgetyp, k) != geo::kPipe) taken.insert(iw_at(mexgeo, k));
    for (std::int64_t k = 1; k <= nge; ++k) {
        if (iw_at(mgetyp, k) != geo::kPipe) continue;
        std::int64_t id = iw_at(mexgeo, k);
        while (taken.contains(id)) ++id;
        if (id > std::numeric_limits<Word>::max()) return false;
        taken.insert(id);
        iw_at(mexgeo, k) = static_cast<Word>(id);
    }
    return true;
}

}  // namespace

void A_PROP(AbaqusScan& scan, IntArray iwx, ConstRealView /*rwx*/, aba::FileFacts& facts, int lru, int lti, int lto, int lpu,
            int& ierr) {
    if (lru < 1) return;
    int st = 0;
    auto failed = [&] { pass_failed(lpu, ierr); };

    const Model m(iwx, lpu, st);
    const aba::NameIndex materials(m.array(aba::ICHMAT));
    const std::int64_t nma = m.count(prm::NMA);
    SectionMaterials general(nma, m.writable(arr::TMAPA, nma * m.count(prm::MXMAPR)));
    const IntArray store = m.book(aba::ICHSET, aba::kSectionStoreWords, "SCRA");
    if (st == 0) STROPN_32(store, aba::kSectionStoreWords, 1, 1, lpu, st);
    Scratch held(m);
    const IntArray codes = held.book(arr::MSCRA, 3 * kMaxSections, "SCRA");
    const RealView rows = held.book(arr::TSCRA, kRow * kMaxSections, "SCRA");
    if (st != 0) return failed();
    // Not cleared: every section read writes its codes and its whole row,
    // and only those of the sections read are taken below.

    SectionPass p(store, codes, rows, materials, general, scan, facts);
    p.lru = lru;
    p.lto = lto;
    p.lpu = lpu;
    for (const bool shell : {false, true}) {
        ABA_OPEN(scan, lru, lto, st);
        if (st != 0) return failed();
        bool at_end = false;
        while (!at_end) {
            const bool found = next_keyword(scan, shell ? aba::kShellSections : aba::kBeamSections, lru, lto, st);
            if (st != 0) return failed();
            if (!found) break;
            if (!read_section(p, shell, at_end, st, ierr)) return;
        }
    }

    say_held_otherwise(p);

    // The geometry arrays.
    const std::int64_t nge = p.n;
    m.put(prm::NGE, nge);
    m.put(prm::MXGEPR, kRow);
    m.put(prm::NSEt, nge);
    const IntArray mexgeo = m.book(arr::MEXGEO, nge, "STRU");
    const IntArray mgetyp = m.book(arr::MGETYP, nge, "STRU");
    const IntArray msetma = m.book(aba::MSETMA, nge, "STRU");
    const RealView tcrgeo = m.book(arr::TCRGEO, nge * kRow, "STRU");
    if (st != 0) return failed();
    for (std::int64_t k = 1; k <= nge; ++k) {
        iw_at(mexgeo, k) = iw_at(codes, 3 * k - 2);
        iw_at(mgetyp, k) = iw_at(codes, 3 * k - 1);
        iw_at(msetma, k) = iw_at(codes, 3 * k);
    }
    for (std::int64_t k = 1; k <= nge * kRow; ++k) tcrgeo.set(k, rows[k]);

    // Pipe ids from the dimensions, each unique.
    if (reader_question("Change Geo ID for Pipes           ?  ", true, lti, lto) &&
        !unique_pipe_ids(nge, mgetyp, tcrgeo, mexgeo)) {
        failed();
        aba::line(lpu, "   A pipe id made of the pipe dimensions does not fit");
        return;
    }

    held.release();
    if (st != 0) return failed();
    // The materials of the general sections, after those of the file's
    // *MATERIAL blocks.
    if (!general.append(m, facts, st)) return failed();
    aba::progress(lto, fmt::int_field(p.beams, 6) + " *BEAM  SECTION found");
    aba::progress(lto, fmt::int_field(p.shells, 6) + " *SHELL SECTION found");

    const ConstIntArray sections = m.array(aba::ICHSET);
    if (st == 0) aba::list_names(facts, sections, aba::kSectionListUnit, "_abq_elsets.txt", lpu, st);
    if (st != 0) return failed();
}

}  // namespace korvane
