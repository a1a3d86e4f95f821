/*
 * Turns a numeric table of forces over time into load records for one node. INP finds the size of
 * the table file and INP8 reads the values within limits given on entry; both rewind the unit and
 * read through next_data_line. time_history_node_loads then changes the table in place, by signs,
 * rotation and ramp in that order, and writes the records. These gather in a local list that
 * reaches the output at the very end, so a failed call adds no records, though the table may
 * already be changed. LDHIST and RAMPFN supply the ramp factors.
 */
#include "workers/time_history_loads.h"

#include <algorithm>
#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/message_output.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/line_splitters.h"
#include "workers/load_generation.h"
#include "workers/refusal_reasons.h"

namespace korvane {
namespace {

// Sizes the three arrays handed to LINNUM, and so bounds the items of one line.
constexpr int kMaxItems = 80;

// The next data line of unit IU into VALUES: false at the end of the file;
// ST = -1 when a line cannot be split.
bool next_data_line(int iu, std::vector<double>& values, int& st) {
    std::string line;
    std::array<int, kMaxItems> ityp{};
    std::array<double, kMaxItems> rval{};
    std::array<std::string, kMaxItems> text;
    while (unit_read_line(iu, line) == 0) {
        // Only the first character is tested, so a comment mark after a blank does not skip the
        // line here; it goes on to the splitter.
        if (!line.empty() && (line[0] == '\'' || line[0] == '!' || line[0] == '$' || line[0] == '#')) continue;
        int nw = 0;
        int split = 0;
        LINNUM(nw, ityp, rval, text, line, split);
        if (split != 0) {
            // End of file returns false as well, so callers must look at st after their loop to
            // tell the two apart.
            st = -1;
            return false;
        }
        if (nw <= 0) continue;
        bool numbers = true;
        // Item kinds 1 and 2 are accepted as numbers; a single item of another kind makes the
        // whole line pass over, as with a column heading.
        for (int k = 0; k < nw; ++k) numbers = numbers && (ityp[static_cast<std::size_t>(k)] == 1 ||
                                                            ityp[static_cast<std::size_t>(k)] == 2);
        if (!numbers) continue;
        values.assign(rval.begin(), rval.begin() + nw);
        return true;
    }
    return false;
}

void store_line(int lpu, std::string_view text, int& ierr) {
    put_message_line(lpu, -1, text, "Store");
    ierr = -1;
}

// The order follows table columns 2 to 7, so a table of three forces uses the first three names.
constexpr const char* kDofNames[] = {" ! X-Force", " ! Y-Force", " ! Z-Force",
                                     " ! X-Mom  ", " ! Y-Mom  ", " ! Z-Mom  "};

// The axes of the two-node element IEL into TB; false when it has not
// exactly two nodes of the model or the axes fail.
bool element_axes(std::int64_t iel, const HistoryModel& m, double (&tb)[12], int lpu) {
    const std::int64_t nnp = m.nnp, nel = m.nel;
    const ConstIntArray mnpc = m.mnpc;
    const ConstIntArray mpmnpc = m.mpmnpc;
    const ConstIntArray melloc = m.melloc;
    const ConstRealView tcoord = m.tcoord;
    const ConstRealView zloc = m.zloc;
    // The entry after iel is needed because an element's node list ends where the next one begins.
    // The caller makes sure that iel is at least 1.
    if (iel > nel || iel + 1 > static_cast<std::int64_t>(mpmnpc.size())) return false;
    const std::int64_t first = iw_at(mpmnpc, iel);
    if (iw_at(mpmnpc, iel + 1) - first != 2 || first < 1 || first + 1 > static_cast<std::int64_t>(mnpc.size()))
        return false;
    double xend[6];
    for (int k = 0; k < 2; ++k) {
        const std::int64_t n = iw_at(mnpc, first + k);
        if (n < 1 || n > nnp) return false;
        // The first node fills xend[0..2] and the second xend[3..5]. TCOORD counts from 1, so node
        // 5 is read from elements 13 to 15.
        for (int a = 1; a <= 3; ++a) xend[3 * k + a - 1] = tcoord[3 * (n - 1) + a];
    }
    int st = 0;
    beam_axes_from_ends(iel, melloc, zloc, RealView(std::span<double>(xend)), RealView(std::span<double>(tb)), lpu, st);
    return st == 0;
}

// The table of a time series: NLIN rows of NCOL values, the time first.
struct TimeTable {
    const std::vector<double>& tab;
    std::int64_t ncol, nlin;
    // Row and column count from 1: with 4 columns, row 2 column 3 is tab[6].
    double at(std::int64_t r, std::int64_t c) const { return tab[static_cast<std::size_t>((r - 1) * ncol + (c - 1))]; }
};

// The time history ID of degree of freedom K: constant increments DTFST,
// or the points (time from T0, value). False when a line cannot be kept.
bool write_history(const TimeTable& t, std::int64_t k, std::int64_t id, bool constant, double dtfst, double t0,
                   std::vector<std::string>& lines, int lpu) {
    const std::int64_t nlin = t.nlin;
    lines.emplace_back("'");
    if (constant) {
        lines.emplace_back("'            Hist ID   Type        TimeInc  ");
        LoadRecordLine h;
        h.text(" TimeHist ").i(id, 9).text("  ConstInc ").f(dtfst, 12, 5);
        if (!put_load_line(h, lines, "TimeHist", id, lpu)) return false;
        // Five values go on a line: 12 rows give lines of 5, 5 and 2. The times are left out, as
        // the increment in the heading record stands for them.
        for (std::int64_t r0 = 1; r0 <= nlin; r0 += 5) {
            LoadRecordLine v;
            v.x(10);
            for (std::int64_t r = r0; r <= std::min(nlin, r0 + 4); ++r) v.e(t.at(r, k + 1), 12, 4);
            if (!put_load_line(v, lines, "TimeHist", id, lpu)) return false;
        }
    } else {
        lines.emplace_back("'            Hist ID   Type       Time    Val ");
        LoadRecordLine h;
        h.text(" TimeHist ").i(id, 9).text("  Points   ");
        if (!put_load_line(h, lines, "TimeHist", id, lpu)) return false;
        for (std::int64_t r = 1; r <= nlin; ++r) {
            LoadRecordLine v;
            // Times are written relative to the first row, so the history starts at 0 even when
            // the table does not.
            v.x(22).f(t.at(r, 1) - t0, 15, 4).e(t.at(r, k + 1), 12, 4);
            if (!put_load_line(v, lines, "TimeHist", id, lpu)) return false;
        }
    }
    return true;
}

}  // namespace

// The column count is overwritten by each data line, so the last one decides it. After a line that
// cannot be split, the counts cover the lines read before it.
void INP(int iu, std::int64_t& nlin, std::int64_t& ncol, std::vector<double>& first, int lpu, int& ierr) {
    unit_rewind(iu);
    nlin = 0;
    ncol = 0;
    first.clear();
    std::vector<double> values;
    int st = 0;
    while (next_data_line(iu, values, st)) {
        if (++nlin == 1) first = values;
        ncol = static_cast<std::int64_t>(values.size());
    }
    if (st != 0) store_line(lpu, "*** ERROR IN INP", ierr);
}

// NLIN and NCOL are limits on entry and results on return, so they must be set before the call;
// after an error they keep their entry values.
void INP8(int iu, std::int64_t& nlin, std::int64_t& ncol, std::vector<double>& tab, int lpu, int& ierr) {
    unit_rewind(iu);
    const std::int64_t rows = std::max<std::int64_t>(nlin, 0), cols = std::max<std::int64_t>(ncol, 0);
    // Filling with zeros first is what gives a short row its zeros.
    tab.assign(static_cast<std::size_t>(count_product("INP8", rows, cols)), 0.0);
    std::int64_t r = 0, last = 0;
    std::vector<double> values;
    int st = 0;
    while (next_data_line(iu, values, st)) {
        ++r;
        const auto n = static_cast<std::int64_t>(values.size());
        // Checked before the copy, which would otherwise write past the row or past the end of
        // TAB.
        if (n > cols || r > rows) return store_line(lpu, "*** ERROR in INP", ierr);
        std::copy(values.begin(), values.end(), tab.begin() + (r - 1) * cols);
        last = n;
    }
    if (st != 0) return store_line(lpu, "*** ERROR IN INP", ierr);
    nlin = r;
    ncol = last;
}

double RAMPFN(double x, std::int64_t n) {
    if (n <= 0 || x < 0.0) return 0.0;
    if (x > 1.0) return 1.0;
    // This factor makes the two halves meet at 0.5. For n = 2 it is 2: x = 0.25 gives 0.125, x =
    // 0.5 gives 0.5 and x = 0.75 gives 0.875.
    const double c = std::pow(2.0, static_cast<double>(n - 1));
    if (x <= 0.5) return c * std::pow(x, static_cast<double>(n));
    return 1.0 - c * std::pow(1.0 - x, static_cast<double>(n));
}

double LDHIST(double t, const std::array<double, 5>& curve, int& ierr) {
    if (std::round(curve[0]) != 4.0) {
        --ierr;
        return 0.0;
    }
    const double t0 = curve[1], t1 = curve[2];
    const double a = curve[3] < -1e20 ? 1.0 : curve[3];
    const double rounded = std::round(curve[4]);
    // The negated comparison also catches NaN, and the upper bound keeps the conversion to an
    // integer within range; both cases fall back to exponent 2.
    const std::int64_t n = rounded < 1.0 || !(rounded < 1e9) ? 2 : static_cast<std::int64_t>(rounded);
    // Returning here up to and including t0 also means that a curve with t0 = t1 does not divide
    // zero by zero at its start.
    if (t < t0 + 1e-9) return 0.0;
    if (t <= t1 + 1e-9) return a * RAMPFN((t - t0) / (t1 - t0), n);
    return a;
}

void time_history_node_loads(const HistoryModel& m, std::vector<double>& tab, const TimeHistoryLoad& load,
                             std::vector<std::string>& out, int lpu, int& ierr, std::string* why) {
    const std::int64_t nnp = m.nnp, ncol = load.ncol, nlin = load.nlin, lc = load.lc, inp = load.inp, iel = load.iel;
    const ConstIntArray mnpex = m.mnpex;
    const ConstIntArray melex = m.melex;
    const std::array<int, 6>& msign = load.msign;
    // Sets the failure message and IERR; callers return straight after it, before anything is
    // appended to OUT.
    const auto failed = [&] { fail_message(lpu, "LOA_0153", ierr); };
    if (ncol != 4 && ncol != 7) {
        give_reason(why, "The table holds " + std::to_string(ncol) +
                             " values a line: a time history takes 4 (the time and three forces) or 7 (and three "
                             "moments)",
                    lpu);
        return failed();
    }
    if (nlin < 1) {
        give_reason(why, "The table holds no line of values", lpu);
        return failed();
    }
    // The size test protects the indexing below, which relies on nlin * ncol elements being
    // present.
    if (inp < 1 || inp > nnp || static_cast<std::int64_t>(tab.size()) < nlin * ncol) return failed();
    const std::int64_t ndof = ncol - 1;
    // Returns a reference, so the steps below write straight into the caller's table.
    const auto at = [&](std::int64_t r, std::int64_t c) -> double& {
        return tab[static_cast<std::size_t>((r - 1) * ncol + (c - 1))];
    };
    // 1. The times.
    const double t0 = at(1, 1), t1 = at(std::min<std::int64_t>(2, nlin), 1);
    // The clamped row numbers keep a table of one row within bounds; its increments and length are
    // then 0.
    const double tn1 = at(std::max<std::int64_t>(nlin - 1, 1), 1), tn = at(nlin, 1);
    const double dtfst = t1 - t0, dtlst = tn - tn1, simlen = tn - t0;
    const double simlen1 = static_cast<double>(nlin - 1) * dtfst, simlen2 = static_cast<double>(nlin - 1) * dtlst;
    // REQTOL giving -1 is taken as agreement. Times 0, 0.1, 0.3 give lengths 0.2 and 0.4 from the
    // first and last increments, so they are written as points.
    bool constant = REQTOL(simlen1, simlen2, 1e-10) == -1;
    // Needed for uneven steps in the middle: times 0, 1, 3, 4 pass the test above with 3 against
    // 3, but row 3 has 3 where 2 is expected.
    for (std::int64_t r = 2; constant && r <= nlin; ++r)
        constant = REQTOL(at(r, 1) - t0, static_cast<double>(r - 1) * dtfst, 1e-10) == -1;

    // The element's axes, before anything changes.
    double tb[12] = {};
    if (iel >= 1 && !element_axes(iel, m, tb, lpu)) {
        // The element number may lie beyond MELEX, in which case 0 is reported instead of reading
        // past its end.
        give_reason(why, "Element " + std::to_string(iel <= ssize_of(melex) ? iw_at(melex, iel) : 0) +
                             ", whose axes the forces are given in, is no two-node element with a length",
                    lpu);
        return failed();
    }

    // 2. Sign factors.
    for (std::int64_t r = 1; r <= nlin; ++r)
        for (std::int64_t k = 1; k <= ndof; ++k) at(r, k + 1) *= msign[static_cast<std::size_t>(k - 1)];

    // 3. The figures of the series on the terminal.
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, " LOA_0152  ");
    const auto count_line = [](std::string_view label, std::int64_t v) {
        fmt::LineBuilder().text(label).i(v, 10).write(kTerminalOut);
    };
    count_line(" nLin   :", nlin);
    count_line(" nCol   :", ncol);
    count_line(" nTS    :", nlin);
    unit_write_line(kTerminalOut, "");
    const std::pair<const char*, double> figures[] = {
        {" T0     :", t0},       {" T1     :", t1},     {" Tn-1   :", tn1},
        {" Tn     :", tn},       {" dTFst  :", dtfst},  {" dTLst  :", dtlst},
        {" SimLen :", simlen},   {" SimLen1:", simlen1}, {" SimLen2:", simlen2}};
    for (const auto& [label, v] : figures) fmt::LineBuilder().text(label).f(v, 12, 3).write(kTerminalOut);

    // 4. Forces (and moments) in the element's axes turned to global axes.
    if (iel >= 1)
        for (std::int64_t r = 1; r <= nlin; ++r)
            for (std::int64_t c = 2; c + 2 <= ncol; c += 3) {
                // Forces start at column 2 and moments at column 5, and each triple is turned as a
                // vector of its own; 4 columns give one pass, 7 give two. The signs were applied
                // before this, so they act in the element's axes.
                double v[3] = {at(r, c), at(r, c + 1), at(r, c + 2)}, work[3] = {};
                int st = 0;
                VECTRA(RealView(std::span<double>(tb, 9)), RealView(std::span<double>(v)),
                       RealView(std::span<double>(work)), 3, 3, 1, 2, lpu, st);
                if (st != 0) return failed();
                // VECTRA leaves its result in v, which is copied back over the same three columns.
                for (int a = 0; a < 3; ++a) at(r, c + a) = v[a];
            }

    // 5. The heading comments, the unit node loads and the load histories.
    std::vector<std::string> lines;
    const auto comment = [&](fmt::LineBuilder b) {
        for (const std::string& l : b.lines()) lines.push_back(l);
    };
    // The records carry the external node id, whereas the tests and indexing above use the
    // internal number.
    const std::int64_t node_id = iw_at(mnpex, inp);
    lines.emplace_back("'");
    comment(fmt::LineBuilder().text("'  Force Time Series for node           :").i(node_id, 10));
    if (iel < 1) {
        lines.emplace_back("'  No transformation ");
    } else {
        comment(fmt::LineBuilder().text("'  Transformed from local Element ref   :").i(iw_at(melex, iel), 10));
        lines.emplace_back("");
        lines.emplace_back("'  Transformation Matrix :");
        for (int c = 0; c < 3; ++c)
            comment(fmt::LineBuilder().text("'").x(10).f(tb[3 * c], 12, 3).f(tb[3 * c + 1], 12, 3).f(tb[3 * c + 2], 12, 3));
        lines.emplace_back("");
    }
    comment(fmt::LineBuilder().text("'  Time Series Length                   :").f(simlen, 12, 3));
    comment(fmt::LineBuilder().text("'  Time Series Increment                :").f(dtfst, 12, 3));
    comment(fmt::LineBuilder().text("'  First Generated Load Case ID         :").i(lc, 10));
    comment(fmt::LineBuilder().text("'  Number of DOFs                       :").i(ndof, 10));
    comment(fmt::LineBuilder().text("'  Nomber of Time Series Points         :").i(nlin, 10));
    lines.emplace_back("'");
    lines.emplace_back("'");
    lines.emplace_back("'         LoadCase NodeID   Fx   Fy   Fz   Mx   My   Mz");
    // One load case per degree of freedom: with lc = 10 and three forces these are 10, 11 and 12.
    // The unit load carries no magnitude; that comes from the time history.
    for (std::int64_t k = 1; k <= ndof; ++k) {
        LoadRecordLine r;
        r.text(" NodeLoad").i(lc + k - 1, 8).i(node_id, 8);
        // Six components are written even for a table of three forces; for k = 2 they are 0 1 0 0
        // 0 0.
        for (std::int64_t d = 1; d <= 6; ++d) r.i(d == k ? 1 : 0, 5);
        if (!put_load_line(r, lines, "NodeLoad", node_id, lpu)) return failed();
    }
    lines.emplace_back("'");
    lines.emplace_back("'");
    lines.emplace_back("'            LoadCase   TimeHist ");
    for (std::int64_t k = 1; k <= ndof; ++k) {
        LoadRecordLine r;
        // The history gets the same number as its load case. The ids passed to write_history below
        // must follow the same rule, or the records would refer to other histories.
        r.text(" LoadHist").i(lc + k - 1, 8).i(lc + k - 1, 11).x(10).text(kDofNames[k - 1]);
        if (!put_load_line(r, lines, "LoadHist", lc + k - 1, lpu)) return failed();
    }

    // 6. The ramp over the first rows, by row index.
    const std::int64_t nr = std::min<std::int64_t>(nlin / 2, 10);
    const std::array<double, 5> curve = {4.0, 0.0, static_cast<double>(nr), 1.0, 2.0};
    for (std::int64_t r = 1; r <= nlin; ++r) {
        int st = 0;
        // The row index serves as the time, so uneven time steps do not alter the ramp. With 40
        // rows, row 1 gets 0, row 4 gets 2 * 0.3^2 = 0.18, row 6 gets 0.5 and row 11 onwards gets
        // 1.
        const double factor = LDHIST(static_cast<double>(r - 1), curve, st);
        // Starts at column 2 because the times must stay as read for the point records.
        for (std::int64_t c = 2; c <= ncol; ++c) at(r, c) *= factor;
    }

    // 7. One time history per degree of freedom.
    const TimeTable table{tab, ncol, nlin};
    for (std::int64_t k = 1; k <= ndof; ++k)
        if (!write_history(table, k, lc + k - 1, constant, dtfst, t0, lines, lpu)) return failed();
    // 8. The end.
    lines.emplace_back("'");
    lines.emplace_back("'     -----------  e o f  ------------      ");
    // The one place where OUT changes; each failure return lies before it.
    out.insert(out.end(), lines.begin(), lines.end());
}

}  // namespace korvane
