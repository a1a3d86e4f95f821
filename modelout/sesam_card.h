// The card layout of the SESAM interface file, shared by every card writer:
// the card identifier left-justified in columns 1-8 (blank on continuation
// lines), then four values per line in E16.8, every value written as a real,
// ids, counts and codes included.
//
// A card is collected value by value and written whole. Before anything
// reaches the file every value is checked: an id, count or code must be
// held exactly by E16.8 (at most eight significant digits), and a real must
// not need a three-digit exponent (our own reader would misread it). A card
// that fails writes nothing to the file; its detail lines, naming the card,
// go to the print unit, and the card writer then fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::sesam {

// True when the integer v is written exactly by E16.8: its digits, less
// trailing zeros, number at most eight.
bool exact_in_e16_8(std::int64_t v);

class Card {
public:
    // Starts a new card. pad_last_line: fill the last line up to four values
    // with 0.0 (the rule of nearly every card).
    void start(std::string_view ident, bool pad_last_line = true);

    // An id, count or code.
    void id(std::int64_t v);
    // A real value.
    void value(double v);
    // n values 0.0.
    void zeros(int n);

    std::size_t size() const { return values_.size(); }

    // Writes the card's lines to lunit. Returns false, writing nothing to
    // lunit and the detail lines to lpu, when an id is not exact in E16.8 or
    // a value would need a three-digit exponent.
    bool write(int lunit, int lpu);

    // The identifier, blank-padded to eight characters.
    std::string_view ident() const { return {ident_, 8}; }

private:
    char ident_[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    bool pad_ = true;
    std::vector<double> values_;
    bool bad_id_ = false;
    std::int64_t bad_id_value_ = 0;
    std::string text_;  // the lines laid out, reused between cards
};

// The detail lines of a card that cannot be written, naming the card (also
// for cards whose lines are not built by Card): an id that E16.8 cannot hold
// exactly; value number position (1-based, across the card) that would need
// a three-digit exponent, with the card's first value.
void report_inexact_id(std::string_view ident, std::int64_t v, int lpu);
void report_exponent(std::string_view ident, std::int64_t position, double first, int lpu);

}  // namespace korvane::sesam
