// Time-history loads from a table of forces over time (MAKELOAD type 5):
// one unit node load per degree of freedom of one node, each tied to a
// time history whose values are the table's column, multiplied by a sign
// factor and smoothed in by a ramp over the first rows.
//
// The table file: data lines hold numbers only; blank lines, lines whose
// first character is "'", "!", "$" or "#", and lines with any word are
// passed over. Column 1 is the time, the other columns the forces (4
// columns: Fx, Fy, Fz; 7 columns: Fx, Fy, Fz, Mx, My, Mz).
//
// Failures go through the message output with IERR = -1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// Reads the table file on unit IU from its start: NLIN := its data lines,
// NCOL := the values on the last one, FIRST := the values of the first. A
// line the splitter cannot take (more than 80 items): "*** ERROR IN INP".
// INP: input (the size of a table file).
void INP(int iu, std::int64_t& nlin, std::int64_t& ncol, std::vector<double>& first, int lpu, int& ierr);

// Reads the table file on unit IU from its start into TAB, row r at
// (r-1)·NCOL .. r·NCOL - 1, with NLIN rows and NCOL columns at most (the
// limits on entry); a short row is filled with zeros. On return NLIN := the
// rows read and NCOL := the values on the last one. A line of more than NCOL
// values or more than NLIN data lines: "*** ERROR in INP"; a line the
// splitter cannot take: "*** ERROR IN INP".
// INP8: input (table file values, 8-byte reals).
void INP8(int iu, std::int64_t& nlin, std::int64_t& ncol, std::vector<double>& tab, int lpu, int& ierr);

// The power ramp at X: 0 for N <= 0 or X < 0, 1 for X > 1, 2^(N-1)·X^N up
// to X = 0.5, 1 - 2^(N-1)·(1 - X)^N above.
// RAMPFN: ramp function.
double RAMPFN(double x, std::int64_t n);

// The value at T of the curve (type, t0, t1, amplitude, exponent); only
// type 4, the power ramp from t0 to t1, exists: 0 before t0, the amplitude
// times RAMPFN((T - t0)/(t1 - t0), exponent) up to t1, the amplitude after
// (an amplitude below -1e20 is 1, an exponent below 1 is 2). Another type
// decrements IERR and gives 0.
// LDHIST: load history.
double LDHIST(double t, const std::array<double, 5>& curve, int& ierr);

// The model arrays a time history reads.
struct HistoryModel {
    std::int64_t nnp = 0;            // the nodes
    std::int64_t nel = 0;            // the elements
    ConstIntArray mnpex{};           // the external node ids
    ConstIntArray melex{};           // the external element ids
    ConstIntArray mnpc{}, mpmnpc{};  // the element node lists (MNPC from MPMNPC(e))
    ConstRealView tcoord{};               // the node coordinates, three reals a node
    ConstIntArray melloc{};          // the local-axis reference of each element
    ConstRealView zloc{};                 // the local-axis vectors, three reals each
};

// What a time-history record asks for besides its table.
struct TimeHistoryLoad {
    std::int64_t ncol = 0;        // the values of a table row: 4 or 7
    std::int64_t nlin = 0;        // the rows of the table
    std::array<int, 6> msign{};   // the sign factor of each degree of freedom
    std::int64_t lc = 0;          // the first load case
    std::int64_t inp = 0;         // the node loaded (internal)
    std::int64_t iel = 0;         // the element whose axes the forces are in (0: global axes)
};

// The records of the time-history loads of node INP (internal number) in
// the load cases LC, LC + 1, ... (one per degree of freedom) appended to
// OUT, from the table TAB of NLIN rows and NCOL columns (4 or 7), changed
// in place (sign factors MSIGN, the element's axes, the ramp). IEL >= 1:
// the forces are given in the axes of that two-node element (its local-axis
// reference MELLOC, ZLOC) and are turned to global axes. The increments are
// constant (a TimeHist of ConstInc) when every row's time from the first
// agrees with its multiple of the first increment, and the first and last
// increments agree, within the relative tolerance 1e-10; else a TimeHist of
// Points. The series' figures go to the terminal. Failures (NCOL not 4 or
// 7, no row, IEL not a two-node element or without axes, a number that does
// not fit its field): "*** ERROR IN LOA_0153 ***", nothing appended; the
// first three after their reason (into WHY or on LPU,
// workers/refusal_reasons.h), the last after its line.
void time_history_node_loads(const HistoryModel& m, std::vector<double>& tab, const TimeHistoryLoad& load,
                             std::vector<std::string>& out, int lpu, int& ierr, std::string* why = nullptr);

}  // namespace korvane
