// The STAAD file indexed once: every line of the file that a unit holds
// whole (unit_hold_whole) found when the reading starts, so that the passes,
// which read the file from the top again and again, walk the lines from
// memory, and each line is split where a pass reads it.
//
// A line is split as the free-format reader splits it for STAD_RDMIX (the
// ";" spread, letters folded, items by next_mixed_item): a line of plain
// characters (letters, digits, blanks, points and signs) where a pass reads
// it, straight into the pass's item lists; any other line (tabs, ";",
// commas, quotes, comments, expressions) by the reader itself when the file
// is indexed, its items kept. The unit is kept where the reader would
// stand, line for line, so that the command search, a step back and the
// reader's line count go on as before; what the deck cannot give as the
// reader would (the end of the file met, a line with more items than the
// lists hold, a plain line whose items are not plain numbers and words) is
// left to the reader.
//
// What it holds: a view of the file's text where the unit holds it (the
// unit is neither written nor closed while the passes read), a copy of its
// last lines; per line 9 bytes (its place in
// the file, a flag); per line split by the reader 16 bytes and its items,
// 10 bytes each and their texts; per line led by neither a digit, a sign
// nor a point 9 bytes, for the command search.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foreign/staad/staad_passes.h"
#include "records/free_format.h"

namespace korvane {
namespace stad {

class Deck {
public:
    // Indexes every line of the file on LU, which holds the file whole,
    // splits those that are not plain, and leaves the unit rewound. False,
    // with nothing kept, when a line cannot be read or the line counts do
    // not agree: the passes then read through the line reader alone.
    bool build(int lu);

    // The next logical line from the unit's place, as STAD_RDMIX reads it
    // with every item (kinds, values, texts of 16 characters; the "-" of a
    // continued line removed): NITEM and LINE_START (the file line where it
    // began) set, the unit and the reader's line count moved past it. False,
    // with the unit and the reader's count untouched, when the reader must
    // read it: the end of the file comes first or was met already since the
    // reader was opened, it holds more items than the lists have room
    // for, or a plain line of it holds an item that is neither a plain
    // number nor a plain word.
    bool read(int lu, int& nitem, std::span<int> kinds, std::span<double> values, std::span<std::string> texts,
              std::int64_t& line_start) const;

    // For the command search: the unit and the reader's line count moved
    // past the lines that the line reader would pass over from the unit's
    // place with FIIRL2_TAKING_LETTERED (TAKE, ALSO), up to the line that
    // TAKE leaves, or to the end of the file. False, with nothing moved,
    // when ALSO is a character for which this walk is not made (only '\0'
    // and '@' are).
    bool pass_over(int lu, LineTaker take, void* context, char also) const;

    // Bytes held.
    std::size_t bytes() const;
    // The lines of the file.
    std::int64_t lines() const { return lines_; }

private:
    // What split_plain made of a line.
    enum class Split { kDone, kReader, kNoRoom };

    std::string_view line(std::int64_t k) const;
    void advance(int lu, std::int64_t from, std::int64_t to) const;
    Split split_plain(std::string_view raw, char separator, std::size_t& c, std::span<int> kinds,
                      std::span<double> values, std::span<std::string> texts) const;
    void split_general(std::size_t k, std::string& item);
    void add_item(int kind, double value, std::string_view text);
    void note_line(std::int64_t k, std::string_view raw);

    static constexpr std::uint8_t kData = 1;        // a line with data (not skipped by the reader)
    static constexpr std::uint8_t kCommentEnd = 2;  // a comment item ended its items
    static constexpr std::uint8_t kPlain = 4;       // a data line of plain characters, split where read

    std::int64_t lines_ = 0;
    std::int64_t terminated_ = 0;          // lines ending with a line feed (all but perhaps the last)
    std::string first_;                    // line 0 as the unit gives it (past a byte-order mark)
    std::string_view rest_;                // the file from line 1 on, where the unit holds it
    std::int64_t tail_line_ = 0;           // the first line read from tail_
    std::string tail_;                     // the file from that line on, and sixteen blanks
    StadTable<std::int64_t> offset_;         // lines_ + 1: where line k begins in rest_, from line 1 on
    std::vector<std::uint8_t> flags_;        // lines_
    // The items of the lines split by the reader: their numbers, and where
    // their items and texts begin (one more).
    std::vector<std::int64_t> general_;
    std::vector<std::uint32_t> general_item_;
    std::vector<std::uint32_t> general_text_;
    std::vector<std::int8_t> kind_;
    std::vector<double> value_;
    std::vector<std::uint8_t> text_len_;
    std::string text_;
    // The lines led by a character that is no digit, sign or point (not a
    // comment line), for the command search: their numbers and first
    // characters.
    std::vector<std::int64_t> led_;
    std::vector<char> led_char_;
    mutable std::string work_;  // the working line of a plain line, folded where a number needs it
};

// A token of the working line that is a sign, digits and at most one point
// (at most fifteen digits, nine without a point), converted as
// scan_plain_number converts it: KIND 1 (an integer) or 2 and VALUE. False
// for any other token.
bool short_number(std::string_view token, int& kind, double& value);

}  // namespace stad
}  // namespace korvane
