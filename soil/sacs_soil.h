// The soil part of a SACS pile-soil input read from a SACS file: the
// options card and, per soil, its lateral (P-Y), axial (T-Z) and
// end-bearing (Q-Z) curves layer by layer, turned into files for the user:
// a raw listing of the cards as read (one file for the run, on a unit of
// its own, open until the reading ends), per soil a soil-curve file of
// interval curves (ELPLCURV, interpolated between the layers, scaled to N
// and m) with its SOILCHAR record, and on request a file of the curves
// layer by layer with a depth sketch and a table of the curve ids. IUNIT and
// ISOIL go into the MSTRU of the work space; nothing else of the model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// A number of a fixed-column field of a SACS card, read as Fortran reads a
// real: blanks around it, an optional sign, digits with an optional point,
// and an optional exponent written with E or D ("1.5E-2", "1.5D-2") or as a
// signed integer after the digits without a letter ("1.50-2" is 1.50E-2,
// "2.5+3" is 2.5E+3). Correctly rounded. False for a blank field, a blank
// inside the number, and anything else (NaN, Inf, a value too large for a
// double). The SACS reader and the soil reader both read their fields so.
bool sacs_number(std::string_view field, double& v);

// The units of the soil files.
inline constexpr int kSoilLayerUnit = 18;
inline constexpr int kSoilRawUnit = 41;
inline constexpr int kSoilCurveUnit = 42;

// What the reading found: the unit system (1 English, 2 m/N, 3 m/kg) and
// the number of soil start cards (0 without soil cards).
struct SacsSoilResult {
    int iunit = 1;
    std::int64_t isoil = 0;
    bool soil_cards = false;
};

// The lines of the card file as the soil reader walks them: the unit
// itself unless the caller holds the file's lines (the SACS reader reads
// its file once and hands them over).
class SoilCardLines {
public:
    virtual ~SoilCardLines() = default;
    // As unit_read_line, unit_read_view and unit_rewind of the card unit
    // (a view is valid until the next read or rewind).
    virtual int read(std::string& line) = 0;
    virtual int read_view(std::string_view& line) = 0;
    virtual void rewind() = 0;
    // The number (from 1) of the line last read or found.
    virtual std::int64_t line_number() const = 0;
    // The line last read or found taken by the reader (the lines of a deck
    // that no reader takes are named when the read ends).
    virtual void mark_read() {}
    // From the top, the first line that begins with KEY (a line beginning
    // with "*" is a comment; KEY begins with a letter), copied into CARD,
    // the lines left after it; false, the lines read to their end, when
    // none does.
    virtual bool find(std::string_view key, std::string& card);
};

// Reads the soil cards of the SACS file on CARD_UNIT (the terminal on LTO,
// answers from unit 5, failures on the print unit LU). The files it writes
// are asked for on the terminal (ask_file: a piped name that does not open
// is not asked for again). IERR is decremented and READ_FAILED set after
// the error lines when a card cannot be taken, or a file is not opened (the
// answers end before the raw or the curve file opens, or a piped name does
// not open): the card and, naming the file and the line, what is wrong, on
// the terminal and on LU. Refused:
// a card that is no number where one belongs, a family word other than
// LATERAL, TZAXIAL, BEARING and TORSION, fewer layers than the head card
// gives or more, layer tops that do not go down, a layer without points or
// with fewer than its location card gives, a tab character, and a number
// that a field of the raw listing or the curve file does not hold. A depth sketch that
// does not fit its line is left out with a line on LU: no failure.
// LINES, when given, stand for the unit's lines.
void read_sacs_soil(int card_unit, int lto, int lu, SacsSoilResult& r, int& ierr, bool& read_failed,
                    SoilCardLines* lines = nullptr);

// The routine of the SACS reader: the reading above, then IUNIT and ISOIL
// put into the MSTRU of IWX when the file had soil cards and the reading
// did not fail.
// SAC_SOIL: SACS soil.
void SAC_SOIL(IntArray iwx, int card_unit, int lto, int lu, int& ierr, SoilCardLines* lines = nullptr);

// Closes the layer list of one family: N (top, bottom) pairs.
// SOICRVFIX: soil curve fix (layer list).
void SOICRVFIX(std::vector<double>& layers, std::int64_t n);

// Keeps, in order, the pairs whose component K (1 or 2) is at least 1e-30.
// CURZRO: curve zeros dropped.
void CURZRO(std::vector<double>& c, std::int64_t k);

// The curve at depth Z between C1 at Z1 and C2 at Z2 (pairs (displacement,
// force)); OUT receives pairs (force, displacement).
// CURINT: curve interpolation.
void CURINT(const std::vector<double>& c1, double z1, const std::vector<double>& c2, double z2, std::vector<double>& out,
            double z);

// Completes a curve of pairs (force, displacement) for output; CODE "P-Y",
// "T-Z" or "Q-Z".
// CURCHK: curve check.
void CURCHK(std::vector<double>& c, std::string_view code);

// The three-line sketch of N depths Z with their ids; IERR = -1 and nothing
// written when it does not fit.
// SOILTX: soil text (depth sketch).
void SOILTX(std::string_view text, const std::vector<double>& z, const std::vector<std::int64_t>& ids, double scale,
            std::int64_t maxlen, int unit, int& ierr);

}  // namespace korvane
