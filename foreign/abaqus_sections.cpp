#include "foreign/abaqus_sections.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/parameter_store.h"
#include "foreign/abaqus_scan.h"
#include "foreign/abaqus_support.h"
#include "foreign/foreign_frame.h"

namespace korvane {
namespace {

constexpr std::string_view kPass = "A_PROP";
constexpr std::int64_t kMaxSections = 50'000;
constexpr std::int64_t kRow = 99;  // MXGEPR

using Row = std::array<double, kRow>;

// The numbers of the data lines after a section's keyword line, line by
// line, up to the next keyword line (stepped back over) or the first line
// without numbers. AT_END at the end of the data.
bool section_values(std::vector<std::vector<double>>& lines, bool& at_end, int lru, int lto,
                    int& st) {
    lines.clear();
    std::vector<double> vals;
    std::string text;
    for (;;) {
        int nval = 0;
        Tolvek_RDLINE(nval, vals, text, lru, lto, st);
        if (st != 0) return false;
        if (nval < 0) {
            at_end = true;
            return true;
        }
        if (nval == 0) {
            if (text[0] == '*') aba_step_back();
            return true;
        }
        lines.push_back(vals);
    }
}

// d_k of a section: value k (1-based) of all its lines in order; 0 past them.
double d(const std::vector<double>& all, std::size_t k) { return k <= all.size() ? all[k - 1] : 0.0; }

enum class Conversion { Done, TooFew, Illegal, NotConverted };

// The geometry type and row of a beam section of KIND from its lines.
Conversion convert_beam(std::string_view kind, const std::vector<std::vector<double>>& lines,
                        int& type, Row& row) {
    std::vector<double> all;
    for (const std::vector<double>& l : lines) all.insert(all.end(), l.begin(), l.end());
    row.fill(0.0);
    if (kind.starts_with("PIPE")) {
        if (all.size() < 2) return Conversion::TooFew;
        const double outer = 2.0 * d(all, 1);
        const double t = d(all, 2);
        if (!(outer > 1.0e-30) || !(t > 1.0e-30) || !(outer - 2.0 * t > 0.0)) return Conversion::Illegal;
        type = 1;
        row[0] = outer - 2.0 * t;
        row[1] = outer;
        row[2] = t;
        return Conversion::Done;
    }
    if (kind.starts_with("I")) {
        if (all.size() < 7) return Conversion::TooFew;
        const double h = d(all, 2), t3 = d(all, 7);
        auto width = [&](double b) { return b < t3 ? 1.1 * t3 : b; };
        auto flange = [&](double t) { return t < 1.0e-9 ? t3 / 10.0 : t; };
        type = 2;
        row[0] = h;
        row[1] = t3;
        row[2] = width(d(all, 4));
        row[3] = flange(d(all, 6));
        row[4] = width(d(all, 3));
        row[5] = flange(d(all, 5));
        return Conversion::Done;
    }
    if (kind.starts_with("BOX")) {
        type = 3;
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
        type = 4;
        const std::array<double, 15> r = {v(first, 1),  v(first, 5), v(first, 2), v(first, 4), 0.0,
                                          v(first, 5),  v(first, 2), v(first, 4), v(first, 6), v(first, 7),
                                          0.0,          0.0,         v(second, 1), v(second, 2), v(second, 3)};
        std::copy(r.begin(), r.end(), row.begin());
        return Conversion::Done;
    }
    if (kind.starts_with("L")) {
        if (all.size() < 4) return Conversion::TooFew;
        const double a = d(all, 1), b = d(all, 2), t1 = d(all, 3), t2 = d(all, 4);
        type = 5;
        const std::array<double, 8> r = {b - t2 / 2.0, t2 / 2.0, t2 / 2.0, t2 / 2.0, a, t1, t2, 0.0};
        std::copy(r.begin(), r.end(), row.begin());
        return Conversion::Done;
    }
    type = 0;
    return Conversion::NotConverted;
}

std::string trimmed_value(const std::string& value, int nv) {
    return nv > 0 ? value.substr(0, static_cast<std::size_t>(nv)) : std::string();
}

// Whether a "*BEAM" keyword line is a section: it holds the word SECTION (or
// a SECTION= parameter).
bool beam_section_line() {
    for (const std::string& item : keyword_line().items)
        if (item == "SECTION" || item.starts_with("SECTION=")) return true;
    return false;
}

}  // namespace

void A_PROP(IntArray iwx, RealView /*rwx*/, int lru, int lti, int lto, int lpu, int& ierr) {
    if (lru < 1) return;
    int st = 0;
    auto failed = [&] {
        aba::error_line(lpu, kPass);
        --ierr;
    };
    // A failure with its detail lines after the error line.
    auto failed_with = [&](auto&& details) {
        aba::error_line(lpu, kPass);
        details();
        --ierr;
    };

    const Model m(iwx, lpu, st);
    const aba::NameIndex materials(m.array(aba::ICHMAT));
    const IntArray store = aba::book(iwx, aba::ICHSET, aba::kSectionStoreWords, "SCRA", lpu, st);
    if (st == 0) STROPN_32(store, aba::kSectionStoreWords, 1, 1, lpu, st);
    const IntArray codes = aba::book(iwx, arr::MSCRA, 3 * kMaxSections, "SCRA", lpu, st);
    const RealView rows = aba::book(iwx, arr::TSCRA, kRow * kMaxSections, "SCRA", lpu, st);
    if (st != 0) return failed();
    std::fill(codes.begin(), codes.end(), Word{0});
    for (std::int64_t k = 1; k <= rows.size(); ++k) rows.set(k, 0.0);

    std::int64_t n = 0;
    std::int64_t beams = 0;
    std::int64_t shells = 0;
    std::vector<std::vector<double>> lines;
    for (const bool shell : {false, true}) {
        const std::string_view what = shell ? "*SHELL SECTION" : "*BEAM SECTION";
        ABA_OPEN(lru, lto, st);
        if (st != 0) return failed();
        bool at_end = false;
        while (!at_end) {
            int found = shell ? 6 : 5;
            ABAGETID(shell ? "*SHELL" : "*BEAM", found, "Forward", lru, lto, st);
            if (st != 0) return failed();
            if (found == 0) break;
            if (!shell && !beam_section_line()) continue;
            const std::string keyword = keyword_line().items.front();
            std::string value;
            int nv = -1;
            ABAGTPAR("ELSET=", value, nv, lru, lto, st);
            if (st != 0) return failed();
            if (nv <= 0) {
                aba::warn(lto, lpu, " No ELSET Name found under " + std::string(what));
                continue;
            }
            const std::string set = aba::set_name(trimmed_value(value, nv));
            aba::progress(lto, "  Decoding ELSET : " + set);
            if (++n > kMaxSections) {
                aba::line(lpu, "");
                aba::line(lpu, "  *** Number of *BEAM SECTION exceeds max of:" + fmt::int_field(kMaxSections, 6));
                aba::line(lpu, "");
                --ierr;
                return;
            }
            if (GTSTRU_32(store, set, lpu, st) != 0) {
                return failed_with([&] {
                    aba::plain_head(lpu, keyword);
                    aba::line(lpu, "   Property Doubly Defined : " + set);
                });
            }
            PTSTRU_32(store, set, static_cast<std::int32_t>(n), lpu, st);
            if (st != 0) return failed();

            // The material.
            std::int64_t material = 0;
            ABAGTPAR("MATERIAL=", value, nv, lru, lto, st);
            if (st != 0) return failed();
            if (nv <= 0) {
                aba::progress(lto, "   No Material Found under " + std::string(what));
            } else {
                const std::string name = trimmed_value(value, nv);
                aba::progress(lto, "    Material Detected : " + name);
                material = materials.find(name);
                if (material <= 0) {
                    return failed_with([&] {
                        aba::read_head(lpu, keyword);
                        aba::line(lpu, "   Illegal material ID         : " + name);
                    });
                }
            }

            // The kind of a beam section.
            std::string kind;
            if (!shell) {
                ABAGTPAR("SECTION=", value, nv, lru, lto, st);
                if (st != 0) return failed();
                if (nv > 0) {
                    kind = trimmed_value(value, nv).substr(0, 8);
                    aba::progress(lto, "    Cross Section     : " + kind);
                } else {
                    aba::progress(lto, "   No Cross Section found ");
                }
            }

            // The values and the geometry.
            if (!section_values(lines, at_end, lru, lto, st)) return failed();
            int type = 0;
            Row row{};
            if (lines.empty() || (!shell && kind.empty())) {
                aba::warn(lto, lpu,
                          " Section of ELSET " + set +
                              (lines.empty() ? " without section values" : " without SECTION= kind") +
                              ": geometry of type 0");
            } else if (shell) {
                type = 10;
                row[0] = lines[0][0];
            } else {
                const Conversion c = convert_beam(kind, lines, type, row);
                if (c == Conversion::TooFew || c == Conversion::Illegal) {
                    return failed_with([&] {
                        aba::read_head(lpu, keyword);
                        aba::line(lpu, std::string(c == Conversion::TooFew
                                                       ? "   Too Few geometry parameter(s) for"
                                                       : "   Illegal geometry parameter(s) for") +
                                           "   geometry Typw  : " + kind);
                    });
                }
                if (c == Conversion::NotConverted)
                    aba::warn(lto, lpu,
                              " Section " + kind + " of ELSET " + set + " not converted: geometry of type 0");
            }
            iw_at(codes, 3 * n - 2) = static_cast<Word>(n);
            iw_at(codes, 3 * n - 1) = type;
            iw_at(codes, 3 * n) = static_cast<Word>(material);
            for (std::int64_t k = 1; k <= kRow; ++k)
                rows.set((n - 1) * kRow + k, row[static_cast<std::size_t>(k - 1)]);
            ++(shell ? shells : beams);
        }
    }

    // The geometry arrays.
    const std::int64_t nge = n;
    m.put(prm::NGE, nge);
    m.put(prm::MXGEPR, kRow);
    m.put(prm::NSEt, n);
    const IntArray mexgeo = aba::book(iwx, arr::MEXGEO, nge, "STRU", lpu, st);
    const IntArray mgetyp = aba::book(iwx, arr::MGETYP, nge, "STRU", lpu, st);
    const IntArray msetma = aba::book(iwx, aba::MSETMA, nge, "STRU", lpu, st);
    const RealView tcrgeo = aba::book(iwx, arr::TCRGEO, nge * kRow, "STRU", lpu, st);
    if (st != 0) return failed();
    for (std::int64_t k = 1; k <= nge; ++k) {
        iw_at(mexgeo, k) = iw_at(codes, 3 * k - 2);
        iw_at(mgetyp, k) = iw_at(codes, 3 * k - 1);
        iw_at(msetma, k) = iw_at(codes, 3 * k);
    }
    for (std::int64_t k = 1; k <= nge * kRow; ++k) tcrgeo.set(k, rows[k]);

    // Pipe ids from the dimensions, each unique.
    if (reader_question("Change Geo ID for Pipes           ?  ", true, lti, lto)) {
        if (!ABAGEOID(nge, kRow, mgetyp, tcrgeo, mexgeo)) {
            return failed_with([&] { aba::line(lpu, "   A pipe id made of the pipe dimensions does not fit"); });
        }
        std::unordered_set<std::int64_t> taken;
        for (std::int64_t k = 1; k <= nge; ++k)
            if (iw_at(mgetyp, k) != 1) taken.insert(iw_at(mexgeo, k));
        for (std::int64_t k = 1; k <= nge; ++k) {
            if (iw_at(mgetyp, k) != 1) continue;
            std::int64_t id = iw_at(mexgeo, k);
            while (taken.contains(id)) ++id;
            if (id > std::numeric_limits<Word>::max()) {
                return failed_with([&] { aba::line(lpu, "   A pipe id made of the pipe dimensions does not fit"); });
            }
            taken.insert(id);
            iw_at(mexgeo, k) = static_cast<Word>(id);
        }
    }

    aba::release(iwx, arr::TSCRA.name, "NOCLEAN", lpu, st);
    aba::release(iwx, arr::MSCRA.name, "NOCLEAN", lpu, st);
    if (st != 0) return failed();
    aba::progress(lto, fmt::int_field(beams, 6) + " *BEAM  SECTION found");
    aba::progress(lto, fmt::int_field(shells, 6) + " *SHELL SECTION found");

    const IntArray sections = m.array(aba::ICHSET);
    if (st == 0) aba::list_names(sections, aba::kSectionListUnit, "_abq_elsets.txt", lpu, st);
    if (st != 0) return failed();
}

}  // namespace korvane
