// The STAAD file split once: what the passes read from the split lines is
// what the line reader gives them, item for item and line for line, and
// the whole reading (print file, terminal, status, work space) is the same
// with the split lines as without them.
#include "foreign/staad/staad_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "datastore/status.h"
#include "datastore/units.h"
#include "foreign/staad/staad_commands.h"
#include "foreign/staad/staad_support.h"
#include "foreign/staad_work_space.h"
#include "foreign/structure_file.h"
#include "records/free_format.h"
#include "support/data.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using namespace korvane::testing;

// Lines of every kind: plain numbers and words, comments and blank lines,
// tabs, ";" packages, "-" continuations (also over a comment and a blank
// line), numbers the plain scanner leaves to the reader, words too long for
// a word, texts, a comment item, lower case, a comma.
const char* const kOddLines =
    "STAAD SPACE\n"
    "* a comment line\n"
    "UNIT METER KN\n"
    "\n"
    "   \t  \n"
    "! a line of comment\n"
    "JOINT COORDINATES\n"
    "1 0 0 0; 2 5.0 0. -.5 ; 3 1e3 +2.5E-2 12345678901\n"
    "4\t1.0\t2.0 3.0\n"
    "5 1.5e400 2*PI 0 ! the end of the data\n"
    "6 1 2 -\n"
    "* a comment between\n"
    "\n"
    "  3 4 5\n"
    "7 8 9 - ! a comment after the mark\n"
    "10 11 12\n"
    "joint load\n"
    "1 TO 5 FX 1.5 fy -2 MZ 0.5E1\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 SHORT\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ ALPHA12BETA34GAMMA56\n"
    "1 'quoted text' 2\n"
    "1 % 2\n"
    "1,2 3, 4\n"
    "-\n"
    "1.2.3 1E 5- +- . 1-2\n"
    "MEMBER PROPERTY\n"
    "1 TO 9 PRIS YD 0.3 ZD 0.2\n"
    "LOAD COMB 3 a; title\n"
    "1 1.2 2 1.5\n"
    "8 9 -\n"  // plain lines continued on lines the reader splits
    "1.2.3 4\n"
    "8 9 -\n"
    "\t5 6\n"
    "11 12 -\n"
    "13 -\n"
    "14 ABC -\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH 1\n"
    "FINISH\n";

struct Read {
    int nitem = 0;
    std::vector<int> kinds;
    std::vector<std::uint64_t> values;  // bit for bit
    std::vector<std::string> texts;
    std::int64_t lineno = 0, unit_line = 0, count = 0;
    std::string raw;
    bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Read& r) {
    o << "n=" << r.nitem << " line " << r.lineno << " unit " << r.unit_line << " count " << r.count << " raw ["
      << r.raw << "]";
    for (std::size_t k = 0; k < r.texts.size(); ++k) o << " " << r.kinds[k] << ":" << r.values[k] << ":" << r.texts[k];
    return o;
}

// Every logical line from the top, then each command of a list searched
// from the top and the line after it read: with the deck in use or not.
std::vector<Read> walk(bool with_deck, std::size_t room) {
    stad::Deck deck;
    stad::Reading rd(kStructureUnit);
    if (with_deck) {
        EXPECT_EQ(unit_hold_whole(kStructureUnit), 0);
        EXPECT_TRUE(deck.build(kStructureUnit));
        rd.deck = &deck;
    }
    std::vector<Read> out;
    std::vector<int> kinds(room, 0);
    std::vector<double> values(room, 0.0);
    std::vector<std::string> texts(room, std::string(16, ' '));
    std::string first, item;
    const auto read = [&](int& ierr) {
        Read r;
        r.nitem = kStadAllItems;
        STAD_RDMIX(r.nitem, {kinds, values, texts, first, item}, rd, kPrint, ierr);
        for (int k = 0; k < std::max(r.nitem, 0); ++k) {
            r.kinds.push_back(kinds[static_cast<std::size_t>(k)]);
            r.values.push_back(std::bit_cast<std::uint64_t>(values[static_cast<std::size_t>(k)]));
            r.texts.push_back(texts[static_cast<std::size_t>(k)]);
        }
        r.lineno = STAD_LINENO(rd);
        r.unit_line = unit_line_number(kStructureUnit);
        r.count = fii().line_count;
        if (r.nitem >= 0) r.raw = STAD_RAW(rd, 1, 200, 200);
        out.push_back(r);
        return r.nitem;
    };
    int ierr = 0;
    STAD_OPEN(rd, kPrint, ierr);
    while (ierr == 0 && read(ierr) >= 0) {
    }
    const std::array<std::array<const char*, 2>, 8> commands = {{{"JOINT", "COORD"},
                                                                 {"JOINT", "LOAD"},
                                                                 {"MEMBER", "PROP"},
                                                                 {"LOAD", "COMB"},
                                                                 {"ABCDEFGHIJKLMNOP", ""},
                                                                 {"FINISH", ""},
                                                                 {"@INC", ""},
                                                                 {"NOWHERE", ""}}};
    for (const auto& c : commands) {
        STAD_OPEN(rd, kPrint, ierr);
        std::array<std::string, 2> units = {"METER   ", "KN      "};
        int len = static_cast<int>(std::string_view(c[0]).size());
        STAD_FNDCMD(c[0], len, c[1], static_cast<int>(std::string_view(c[1]).size()), units, "Forward",
                    rd, kPrint, ierr);
        Read found;
        found.nitem = len;
        found.raw = units[0] + units[1];
        found.unit_line = unit_line_number(kStructureUnit);
        found.count = fii().line_count;
        out.push_back(found);
        if (len == 0 || ierr != 0) continue;
        STAD_BACK(rd);
        read(ierr);
        read(ierr);
    }
    // After the end was met, the reader answers with the end even where
    // the unit has lines again.
    STAD_OPEN(rd, kPrint, ierr);
    std::array<std::string, 2> units = {"METER   ", "KN      "};
    int len = 7;
    STAD_FNDCMD("NOWHERE", len, "", 0, units, "Forward", rd, kPrint, ierr);
    FIIREW();
    try {
        read(ierr);
    } catch (const RunStop&) {
        out.push_back(Read{});  // a second end met: the run stops
    }
    Read status;
    status.nitem = ierr;
    out.push_back(status);
    return out;
}

TEST(StaadDeckTest, ReadsWhatTheLineReaderReads) {
    TempDir dir;
    unit_capture(kPrint);
    const std::string odd = kOddLines;
    const std::string texts[] = {
        odd,
        crlf(odd),
        "\xEF\xBB\xBF" + odd,                     // a byte-order mark
        odd.substr(0, odd.size() - 1),            // no line end at the end
        odd + "1 2 3 -\n",                        // a continuation at the end
        odd + "1 2 -\n* only a comment after\n",  // ... with comment lines after it
        "JOINT COORD\n1 0 0 0",                   // the last line without its end
        "1 2\n",
        "\n",
        "",
        std::string("JOINT COORD\n") + std::string(3000, '7').insert(1500, " ") + "\n1 2\n",
        // The last lines end less than sixteen characters from the end of
        // the file: their items are read from a copy with room after them.
        "JOINT COORD\n1 2.5 3 4\n7 0.123456789012345\n",
        "JOINT COORD\n1 2.5 3 4\n7 1234567890123.5",
        "A\nB\n1\n2 3\n-4.5\n",
        "JOINT COORD\n1 2 -\n3 4",
    };
    for (const std::string& text : texts) {
        for (const std::size_t room : {std::size_t{10'001}, std::size_t{5}}) {
            open_structure_text(dir, text);
            const std::vector<Read> by_reader = walk(false, room);
            const std::string print_reader = unit_take(kPrint);
            open_structure_text(dir, text);
            const std::vector<Read> by_deck = walk(true, room);
            const std::string print_deck = unit_take(kPrint);
            ASSERT_EQ(by_deck.size(), by_reader.size()) << text;
            for (std::size_t k = 0; k < by_deck.size(); ++k)
                EXPECT_EQ(by_deck[k], by_reader[k]) << "read " << k << " of\n" << text;
            EXPECT_EQ(print_deck, print_reader) << text;
        }
    }
    unit_close_all();
}

// The set of ids of the joint and element passes holds what a sorted set
// holds: ids of both signs, the extremes, ids that share a slot, growth
// past its first room.
TEST(StaadDeckTest, IdSetHoldsItsIds) {
    stad::IdSet ids;
    std::set<std::int64_t> want;
    EXPECT_FALSE(ids.contains(0));
    std::uint64_t x = 12345;
    for (int k = 0; k < 20'000; ++k) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::int64_t id = k % 3 == 0 ? static_cast<std::int32_t>(x >> 32) : (k % 3 == 1 ? k * 1024 : -k);
        EXPECT_EQ(ids.contains(id), want.count(id) != 0) << id;
        ids.insert(id);
        want.insert(id);
    }
    for (const std::int64_t id : {std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}, std::int64_t{0}, std::int64_t{-1}}) {
        EXPECT_EQ(ids.contains(id), want.count(id) != 0) << id;
        ids.insert(id);
        EXPECT_TRUE(ids.contains(id)) << id;
    }
    for (std::int64_t id = -3000; id <= 3000; ++id) EXPECT_EQ(ids.contains(id * 7), want.count(id * 7) != 0 || id == 0);
    stad::IdSet reserved;
    reserved.reserve(10);
    for (std::int64_t id = 1; id <= 100; ++id) reserved.insert(id * 65536);
    for (std::int64_t id = 0; id <= 101; ++id) EXPECT_EQ(reserved.contains(id * 65536), id >= 1 && id <= 100);
    // Emptied for the next pass: none of the ids of the last one is left,
    // and the set fills again as a new one does.
    reserved.clear();
    for (std::int64_t id = 0; id <= 101; ++id) EXPECT_FALSE(reserved.contains(id * 65536)) << id;
    for (std::int64_t id = 1; id <= 300; ++id) reserved.insert(id * 3);
    for (std::int64_t id = 0; id <= 1000; ++id) EXPECT_EQ(reserved.contains(id), id >= 3 && id <= 900 && id % 3 == 0);
}

// The short numbers converted at once: kind and value bit for bit as the
// reader's plain-number scanner gives them.
TEST(StaadDeckTest, ShortNumbersAsTheScannerReadsThem) {
    std::vector<std::string> tokens = {"0",          "-0",          "+0",         "7",          "-7",
                                       "007",        "999999999",   "-999999999", "1234567890", "0.0",
                                       "-0.0",       "5.",          "-5.",        ".5",         "-.5",
                                       "+.5",        "0.1",         "0.3",        "2.675",      "123456789012345",
                                       "1234567.89012345", "12345678.901234", "999999999999999.", ".000000000000001",
                                       "-", "+", ".", "-.", "1.2.3", "1-2", "1E5", "1e5", "--1", "+-1", "1..2"};
    // Every digit count and point place up to sixteen digits.
    for (int n = 1; n <= 16; ++n) {
        std::string digits;
        for (int k = 0; k < n; ++k) digits += static_cast<char>('1' + (k * 7 + n) % 9);
        for (int at = 0; at <= n; ++at) {
            std::string t = digits;
            t.insert(static_cast<std::size_t>(at), ".");
            tokens.push_back(t);
            tokens.push_back("-" + t);
        }
        tokens.push_back(digits);
        tokens.push_back("-" + digits);
    }
    int taken = 0;
    for (const std::string& token : tokens) {
        int kind = 0;
        double value = 0.0;
        const std::string line = token + "S";  // the working line's end mark
        PlainNumber n;
        const bool plain = scan_plain_number(line.data(), line.data() + token.size(), ' ', n);
        if (!stad::short_number(token, kind, value)) continue;
        ++taken;
        ASSERT_TRUE(plain) << token;
        EXPECT_EQ(kind, n.is_int ? 1 : 2) << token;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(n.value)) << token;
    }
    EXPECT_GT(taken, 200);
    int kind = 0;
    double value = 0.0;
    for (const char* other : {"-", ".", "1.2.3", "1E5", "1234567890", "1234567890123456.", "1-2"})
        EXPECT_FALSE(stad::short_number(other, kind, value)) << other;
}

// The whole reading with and without the split lines: print file,
// terminal, status and every word of the work space.
class StaadDeckReading : public StaadWorkSpace {
protected:
    struct Run {
        int ierr = 0;
        Lines print, terminal;
        std::vector<Word> words;
    };
    Run run(const std::string& text, bool with_deck, const std::string& answers) {
        std::fill(ws_.begin(), ws_.end(), 0);
        Run r;
        r.ierr = read(text, answers, with_deck);
        r.print = print();
        r.terminal = terminal();
        r.words.assign(ws_.begin(), ws_.end());
        return r;
    }
    void same(const std::string& text, const std::string& what) {
        for (const char* answers : {"y\ny\n", "n\nn\n"}) {
            const Run a = run(text, false, answers);
            const Run b = run(text, true, answers);
            EXPECT_EQ(a.ierr, b.ierr) << what;
            EXPECT_EQ(a.print, b.print) << what;
            EXPECT_EQ(a.terminal, b.terminal) << what;
            EXPECT_TRUE(a.words == b.words) << what;
        }
    }
};

TEST_F(StaadDeckReading, TheSameWithAndWithoutTheSplitLines) {
    const char* const files[] = {"bentley_Tutorial2_RC_Frame.std", "sim_Parking.std",       "sim_Structure1.std",
                                 "staad/assumed.std",              "staad/us_portal.std",   "staad/material_defaults.std"};
    for (const char* f : files) {
        const std::string text = read_data(f);
        same(text, f);
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        same(lower, std::string(f) + " in lower case");
        same(text.substr(0, text.size() / 2), std::string(f) + " cut in half");
    }
    // A user table whose section names keep their case, combinations whose
    // card is printed as written, continuations, comments and a failure at
    // the end of the file.
    const std::string deck =
        "STAAD SPACE\nUNIT METER KN\nJOINT COORDINATES\n1 0 0 0; 2 5 0 0 ; 3 10 0 0\n4 15 -\n* between\n 0 0\n"
        "MEMBER INCIDENCES\n1 1 2; 2 2 3\n3 3 4\n"
        "START USER TABLE\nTABLE 1\nUNIT METER KN\nPRISMATIC\nMySec\n0.01 0.001 0.001 0.002 0.3 0.2\nEND\n"
        "MEMBER PROPERTY\n1 2 PRIS YD 0.3 ZD 0.2\n3 UPT 1 MySec\n"
        "CONSTANTS\nE 2.1E8 ALL\nPOISSON 0.3 ALL\nDENSITY 76.8 ALL\n"
        "SUPPORTS\n1 FIXED\n"
        "LOADING 1 DEAD\nJOINT LOAD\n2 FY -10\nMEMBER LOAD\n1 UNI GY -5\n"
        "LOADING 2 LIVE\nJOINT LOAD\n3 FX 1.5\n"
        "LOAD COMB 3 Dead and Live; ultimate\n1 1.2 2 1.5\n"
        "PERFORM ANALYSIS\nFINISH\n";
    same(deck, "the handmade deck");
    same(crlf(deck), "the handmade deck with CR LF");
    same(deck + "LOADING 4\nJOINT LOAD\n2 FY -\n", "a continuation at the end");
}

}  // namespace
}  // namespace korvane
