/*
 * Turns combination records into lists of terms and rebuilds the load arrays from them in place.
 * read_load_combinations parses and checks the records and leaves the arrays alone;
 * build_scaled_load_cases checks array sizes and case numbers, lets combine_load_cases compute the
 * new cases and then lowers the case count. merge_load_cases_into_first is a separate path that
 * adds listed cases into case 1. combine_load_cases checks nothing itself, so a direct caller must
 * have made those checks. Positions are one-based, and the row helpers give the offset just before
 * a row.
 */
#include "properties/load_cases.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/record_values.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

// Sums of absolute values up to this limit count as no load, so rounding residue does not give an
// element a surface-load kind.
constexpr double kLoaded = 1e-9;

// The sum of |V(from)| .. |V(from + n - 1)|.
double abs_sum(ConstRealView v, std::int64_t from, int n, double f = 1.0) {
    double s = 0.0;
    for (int k = 0; k < n; ++k) s += std::fabs(f * v[from + k]);
    return s;
}

// Position before the six values of element e in case k (DISLOA, SURLOA).
std::int64_t element_row(const LoadCaseArrays& a, std::int64_t k, std::int64_t e) {
    // With 10 elements, case 2 and element 3 give 6 * (10 + 2) = 72, so the six values are words
    // 73 to 78.
    return 6 * ((k - 1) * a.nel + (e - 1));
}
std::int64_t node_row(const LoadCaseArrays& a, std::int64_t k, std::int64_t n) {
    return 6 * ((k - 1) * a.nnp + (n - 1));
}
Word& kind_at(const LoadCaseArrays& a, std::int64_t k, std::int64_t e) {
    return iw_at(a.mlotyp, (k - 1) * a.nel + e);
}

// Whether case k loads element e (line loads and the first four surface
// values).
bool loads_element(const LoadCaseArrays& a, std::int64_t k, std::int64_t e) {
    const std::int64_t b = element_row(a, k, e);
    return abs_sum(a.disloa, b + 1, 6) + abs_sum(a.surloa, b + 1, 4) > kLoaded;
}

// "  Warning !  Loadcase" I10 TEXT on the terminal and the print file.
void warning(std::int64_t id, std::string_view text, int lpu) {
    const std::vector<std::string> lines =
        fmt::LineBuilder().text("  Warning !  Loadcase").i(id, 10).text(text).lines();
    for (const std::string& line : lines) {
        unit_write_line(kTerminalOut, line);
        if (lpu > 0 && lpu != kTerminalOut) unit_write_line(lpu, line);
    }
}

// The failure of the combination count: each combination takes the place
// of a load case, so a command makes at most as many as the model has.
void too_many_combinations(std::string_view routine, std::string_view name, std::int64_t nldcs,
                           const StoredRecord& r, std::int64_t number, int lpu, int& ierr) {
    // The routine line has to come before the record's own lines, hence fail_set first; it also
    // sets the status that the reader tests after its walk.
    fail_set(lpu, routine, ierr);
    std::string keyword(name);
    while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
    if (nldcs == 0) {
        tell_refused(name, r, {"The model has no load cases: " + keyword + " makes its cases from those of the model"},
                     lpu);
        return;
    }
    tell_refused(name, r,
                 {keyword + " record " + std::to_string(number) + " makes combination " + std::to_string(number) +
                      ": at most " + std::to_string(nldcs) + ", one per load case of the model",
                  "(each combination takes the place of a load case)"},
                 lpu);
}

}  // namespace

bool load_arrays_hold(const LoadCaseArrays& a, std::int64_t nldcs) {
    if (nldcs < 0 || a.nnp < 0 || a.nel < 0) return false;
    if (nldcs == 0) return true;
    // An eighth of the largest integer leaves room for the factor 6 below: once rows times cases
    // stay under it, neither product can overflow. The division needs NLDCS above 0, which the
    // line before ensures.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 8;
    if (a.nnp > kMax / nldcs || a.nel > kMax / nldcs) return false;
    const std::int64_t nodes = 6 * a.nnp * nldcs, elements = 6 * a.nel * nldcs;
    // MEXLOA is tested first, which bounds NLDCS by a real array length before 3 * NLDCS is
    // formed. An empty MLOTYP passes, since a model may carry no kinds.
    return ssize_of(a.mexloa) >= nldcs && a.conloa.size() >= nodes && a.disloa.size() >= elements &&
           a.surloa.size() >= elements && a.volmlo.size() >= 3 * nldcs &&
           (a.mlotyp.empty() || ssize_of(a.mlotyp) >= a.nel * nldcs);
}

void check_combined_load_kinds(const LoadCombination& c, const LoadCaseArrays& a, int lpu, int& ierr) {
    if (a.mlotyp.empty()) return;
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        std::int64_t first = 0;
        Word kind = 0;
        for (const LoadTerm& t : c.terms) {
            // Skipped terms have K = 0 and must be passed over before loads_element, whose row
            // offset would otherwise fall before the first case. The factors play no part here: a
            // case counts as loading the element even if its factor is 0.
            if (t.k == 0 || !loads_element(a, t.k, e)) continue;
            if (first == 0) {
                first = t.k;
                kind = kind_at(a, t.k, e);
            } else if (kind_at(a, t.k, e) != kind) {
                fail_set(lpu, "CMBLO2", ierr);
                if (lpu <= 0) return;
                unit_write_line(lpu, "");
                unit_write_line(lpu, "");
                unit_write_line(lpu, "   Error during merging loads");
                detail_line(lpu, "   Different load types. Check Load Case : ", iw_at(a.mexloa, t.k));
                detail_line(lpu, "                          and  Load Case : ", iw_at(a.mexloa, first));
                return;
            }
        }
    }
}

void combine_load_cases(std::span<const LoadCombination> combos, std::int64_t nldcs,
                        const LoadCaseArrays& a) {
    const auto m = static_cast<std::int64_t>(combos.size());
    // Scratch for one row in every case. The old values must be copied out first because a new
    // case lands in the slot of an old one that later combinations may still need. With rows 10
    // and 4 in cases 1 and 2, the combination 1.5 and 2.0 gives 15 + 8 = 23 in slot 1, while the
    // next one still reads 10.
    std::vector<double> old(static_cast<std::size_t>(6 * nldcs));
    std::vector<double> out(static_cast<std::size_t>(6 * m));
    const auto at = [](std::vector<double>& v, std::int64_t k, int c) -> double& {
        return v[static_cast<std::size_t>(6 * (k - 1) + c)];
    };
    // One row of every case: gathered, combined, written back. WIDTH values
    // of the row at ROW(k) in case k; FACTOR(t, c) the factor of value c.
    const auto rebuild = [&](RealView v, int width, int used, auto&& row, auto&& factor) {
        for (std::int64_t k = 1; k <= nldcs; ++k)
            for (int c = 0; c < width; ++c) at(old, k, c) = v[row(k) + 1 + c];
        for (std::int64_t j = 1; j <= m; ++j) {
            for (int c = 0; c < width; ++c) at(out, j, c) = 0.0;
            for (const LoadTerm& t : combos[static_cast<std::size_t>(j - 1)].terms) {
                if (t.k == 0) continue;
                // Only the first USED values are summed; the rest of WIDTH keep the 0 set above.
                // This is how surface values 5 and 6 become 0.
                for (int c = 0; c < used; ++c) at(out, j, c) += factor(t, c) * at(old, t.k, c);
            }
        }
        // Runs over the old case count, not M, so that slots beyond the last combination are
        // cleared and no old load stays behind.
        for (std::int64_t k = 1; k <= nldcs; ++k)
            for (int c = 0; c < width; ++c) v.set(row(k) + 1 + c, k <= m ? at(out, k, c) : 0.0);
    };
    const auto all = [](const LoadTerm& t, int c) { return t.f[static_cast<std::size_t>(c)]; };
    // Six line-load values share three factors: value 4 (c = 3) takes factor 1 again, value 6
    // takes factor 3.
    const auto line = [](const LoadTerm& t, int c) { return t.f[static_cast<std::size_t>(c % 3)]; };
    const auto surface = [](const LoadTerm& t, int) { return t.f[0]; };

    for (std::int64_t n = 1; n <= a.nnp; ++n)
        rebuild(a.conloa, 6, 6, [&](std::int64_t k) { return node_row(a, k, n); }, all);
    // New kinds are collected here before they go into MLOTYP, because later combinations still
    // read the old kinds from the slots being replaced.
    std::vector<Word> kinds(static_cast<std::size_t>(m));
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        const auto row = [&](std::int64_t k) { return element_row(a, k, e); };
        rebuild(a.disloa, 6, 6, row, line);
        if (!a.mlotyp.empty()) {
            // The kinds, from the old surface loads (before they change).
            for (std::int64_t j = 1; j <= m; ++j) {
                Word kind = 0;
                for (const LoadTerm& t : combos[static_cast<std::size_t>(j - 1)].terms)
                    if (t.k != 0 && abs_sum(a.surloa, row(t.k) + 1, 4, t.f[0]) > kLoaded) kind = kind_at(a, t.k, e);
                kinds[static_cast<std::size_t>(j - 1)] = kind;
            }
            for (std::int64_t k = 1; k <= nldcs; ++k) kind_at(a, k, e) = k <= m ? kinds[static_cast<std::size_t>(k - 1)] : 0;
        }
        // Must follow the choice of kinds, which looks at the old surface loads to see which terms
        // really contribute.
        rebuild(a.surloa, 6, 4, row, surface);
    }
    rebuild(a.volmlo, 3, 3, [](std::int64_t k) { return 3 * (k - 1); }, all);
    for (std::int64_t k = 1; k <= nldcs; ++k)
        iw_at(a.mexloa, k) = k <= m ? combos[static_cast<std::size_t>(k - 1)].id : 0;
}

void read_load_combinations(const CombinationRecords& records, const RecordStoreView& rs, std::int64_t nldcs,
                            const LoadCaseArrays& a, std::vector<LoadCombination>& out, int lpu, int& ierr) {
    const RecordId keyword = records.keyword;
    const std::string_view routine = records.routine;
    const int item = records.item;
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    out.clear();
    const std::string_view name = keyword.name();
    const std::int64_t capacity = std::max<std::int64_t>(100 * nldcs, 1000);
    const CaseIndex cases(a.mexloa, nldcs);
    // Failures collect in a local status, so an error already in the caller's IERR neither stops
    // this reading nor gets cleared by it.
    int st = 0;
    // A refused record: its lines on the print file, the heading and the
    // detail on the terminal too.
    const auto refused = [&](std::string_view caption, std::int64_t value) {
        read_failure(routine, name, caption, value, lpu, st);
        star_head(kTerminalOut, name);
        detail_line(kTerminalOut, caption, value);
    };
    walk_records(keyword, mfirst, mlast, recs, [&](const StoredRecord& r) {
        // Tested before the record is read further: with NLDCS = 3 the fourth record is refused
        // whatever it contains.
        if (static_cast<std::int64_t>(out.size()) + 1 > nldcs) {
            too_many_combinations(routine, name, nldcs, r, static_cast<std::int64_t>(out.size()) + 1, lpu, st);
            return false;
        }
        const std::int64_t n = r.n();
        if (n < 3) {
            refused("   Too few parameters given      : ", n);
            return false;
        }
        const std::optional<Word> id = r.i32(1);
        if (!id || *id < 1) {
            refused("   Illegal Loadcase ID number : ", r.i64(1));
            return false;
        }
        // The first value is the new id and the rest are items of ITEM values, which the caller
        // must have set since it divides here. With ITEM = 2 and n = 5 there are two terms, whose
        // case ids stand at values 2 and 4; with ITEM = 7 and n = 15 they stand at 2 and 9.
        const std::int64_t d = (n - 1) / item;
        if (d + 2 > capacity) {
            refused("   Too many parameters given      : ", n);
            return false;
        }
        LoadCombination c;
        c.id = *id;
        c.terms.resize(static_cast<std::size_t>(d));
        // The slot of each internal case in this record.
        std::unordered_map<std::int64_t, std::size_t> slot_of;
        for (std::int64_t i = 1; i <= d; ++i) {
            const std::int64_t at = 2 + item * (i - 1);
            const std::int64_t number = r.i64(at);
            if (number < 1) {
                refused("   Illegal Loadcase ID number : ", number);
                return false;
            }
            LoadTerm& t = c.terms[static_cast<std::size_t>(i - 1)];
            std::array<double, 6> f{};
            // For ITEM = 2 the offset stays 0, so the single factor fills all six places;
            // otherwise six successive values are read.
            for (int q = 0; q < 6; ++q) f[static_cast<std::size_t>(q)] = r.v(at + 1 + (item == 2 ? 0 : q));
            const std::int64_t k = cases.find(number);
            if (k == 0) {
                warning(number, " does not exist", lpu);
                // The slot keeps its default K = 0, which the check and the rebuild skip, so an
                // unknown case costs a warning and not the record.
                continue;
            }
            const auto [it, added] = slot_of.emplace(k, static_cast<std::size_t>(i - 1));
            if (!added) {
                warning(number, " specified more than once ", lpu);
                // emplace leaves the first entry in place, so it->second is the slot of the first
                // naming. Case 5 with 1.2 and later with 0.3 ends as one term of factor 1.5, and
                // the later slot stays at K = 0.
                std::array<double, 6>& g = c.terms[it->second].f;
                for (std::size_t q = 0; q < 6; ++q) g[q] += f[q];
                continue;
            }
            t.k = k;
            t.f = f;
        }
        // Compares against the loads as they are in the model, so the arrays must not have been
        // rebuilt yet. On a clash the routine line of the command follows the lines of CMBLO2.
        check_combined_load_kinds(c, a, lpu, st);
        if (st != 0) {
            fail_set(lpu, routine, st);
            return false;
        }
        out.push_back(std::move(c));
        return true;
    });
    if (st != 0) ierr = -1;
}

void merge_load_cases_into_first(std::int64_t& nldcs, Word id, std::span<const std::int64_t> list,
                                 const LoadCaseArrays& a, int lpu, int& ierr) {
    // Both argument checks come before the first write, so a refusal leaves the arrays, the
    // numbers and NLDCS untouched.
    if (nldcs < 1 || !load_arrays_hold(a, nldcs)) return fail_set(lpu, "MRGLO1", ierr);
    for (const std::int64_t c : list)
        if (c < 1 || c > nldcs) return fail_set(lpu, "MRGLO1", ierr);
    const bool first_listed = std::find(list.begin(), list.end(), 1) != list.end();
    // The kinds of the merged case, from the surface loads before they add.
    if (!a.mlotyp.empty())
        for (std::int64_t e = 1; e <= a.nel; ++e) {
            // The last listed case with a surface load on the element decides the kind. Case 1 is
            // looked at first wherever it stands in the list, so any other contributing case
            // overrides it.
            Word kind = 0;
            if (first_listed && abs_sum(a.surloa, element_row(a, 1, e) + 1, 4) > kLoaded) kind = kind_at(a, 1, e);
            for (const std::int64_t c : list)
                if (c != 1 && abs_sum(a.surloa, element_row(a, c, e) + 1, 4) > kLoaded) kind = kind_at(a, c, e);
            kind_at(a, 1, e) = kind;
        }
    const auto clear = [](RealView v, std::int64_t from, std::int64_t n) {
        for (std::int64_t k = from + 1; k <= from + n; ++k) v.set(k, 0.0);
    };
    if (!first_listed) {
        clear(a.conloa, 0, 6 * a.nnp);
        clear(a.disloa, 0, 6 * a.nel);
        clear(a.surloa, 0, 6 * a.nel);
        clear(a.volmlo, 0, 3);
    }
    const auto add = [](RealView v, std::int64_t from, std::int64_t n) {
        for (std::int64_t k = 1; k <= n; ++k) v.set(k, v[k] + v[from + k]);
    };
    for (const std::int64_t c : list) {
        // Case 1 already holds its own loads; adding it to itself would double them. Other cases
        // are added once per naming, so a list of 2, 2 gives twice case 2.
        if (c == 1) continue;
        add(a.conloa, node_row(a, c, 1), 6 * a.nnp);
        add(a.disloa, element_row(a, c, 1), 6 * a.nel);
        for (std::int64_t e = 1; e <= a.nel; ++e) {
            const std::int64_t to = element_row(a, 1, e), from = element_row(a, c, e);
            // Values 5 and 6 are not added: they stay as case 1 had them when it is listed, and
            // are 0 when it was cleared above.
            for (int w = 1; w <= 4; ++w) a.surloa.set(to + w, a.surloa[to + w] + a.surloa[from + w]);
        }
        add(a.volmlo, 3 * (c - 1), 3);
    }
    // Clearing waits until the adding is done, since these blocks are its sources. With 4 nodes
    // and 3 cases, words 1 to 24 stay and 25 to 72 become 0.
    clear(a.conloa, 6 * a.nnp, 6 * a.nnp * (nldcs - 1));
    clear(a.disloa, 6 * a.nel, 6 * a.nel * (nldcs - 1));
    clear(a.surloa, 6 * a.nel, 6 * a.nel * (nldcs - 1));
    clear(a.volmlo, 3, 3 * (nldcs - 1));
    if (!a.mlotyp.empty())
        std::fill(a.mlotyp.begin() + a.nel, a.mlotyp.begin() + a.nel * nldcs, Word{0});
    std::fill(a.mexloa.begin(), a.mexloa.begin() + nldcs, Word{0});
    iw_at(a.mexloa, 1) = id;
    // Set last, because the clearing above still needs the old count for its lengths.
    nldcs = 1;
}

void build_scaled_load_cases(std::span<const LoadCombination> combos, std::int64_t& nldcs, const LoadCaseArrays& a,
                             int lpu, int& ierr) {
    if (static_cast<std::int64_t>(combos.size()) > nldcs || !load_arrays_hold(a, nldcs))
        return fail_set(lpu, "SCALO1", ierr);
    for (const LoadCombination& c : combos)
        for (const LoadTerm& t : c.terms)
            if (t.k < 0 || t.k > nldcs) return fail_set(lpu, "SCALO1", ierr);
    combine_load_cases(combos, nldcs, a);
    // The rebuild needs the old count to clear the unused slots, so the count changes only
    // afterwards. An empty list of combinations clears every case and leaves NLDCS at 0.
    nldcs = static_cast<std::int64_t>(combos.size());
}

}  // namespace korvane
