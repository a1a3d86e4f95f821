// What the passes of the ABAQUS reader share: the handles of the arrays of
// its private work space (booked through the Model), the message lines
// they all write, the refusal of input the reader does not take, the look-up
// of set names, and the few facts about the file that the passes learn
// before they start (the one instance of an assembly, the prefix of the
// listing files).
//
// Message kinds. Progress lines go to the terminal unit LTO only (when it
// is above 0). Warnings (input passed over or changed) go to LTO and to the
// print unit LPU. Failures write their detail lines to LPU, then the pass's
// error line ("  *** ERROR IN <pass>" between empty lines), and decrement
// the status. A refusal ("   Not read: <the line as written> (line n)" and a
// line saying why) goes to LPU and LTO and decrements the status.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {
namespace aba {

// ---- The private work space ----

// Arrays of the reader's private work space that the fixed list does not
// name: the material, section and element-set name stores, the material of
// each section, the skipped middle nodes of three-node beams and the marks
// of the first halves of split three-node beams.
inline constexpr std::string_view kOwnArrayNames[] = {"ICHMAT", "ICHSET", "MSETMA", "MELMID",
                                                      "ICESET", "MELSPL"};

namespace detail {
consteval bool own_name(std::string_view name) {
    for (std::string_view n : kOwnArrayNames)
        if (n == name) return true;
    return false;
}
}  // namespace detail

// A handle of one of the reader's own integer arrays: made only from a name
// of kOwnArrayNames, at compile time.
consteval IntArrayName own_int_array(std::string_view name) {
    if (!detail::own_name(name)) throw "not an array name of the ABAQUS reader";
    return IntArrayName{name, 0, {}};
}

inline constexpr IntArrayName ICHMAT = own_int_array("ICHMAT");
inline constexpr IntArrayName ICHSET = own_int_array("ICHSET");
inline constexpr IntArrayName MSETMA = own_int_array("MSETMA");
inline constexpr IntArrayName MELMID = own_int_array("MELMID");
inline constexpr IntArrayName ICESET = own_int_array("ICESET");
inline constexpr IntArrayName MELSPL = own_int_array("MELSPL");

// Words of the 32-character name stores (material names, section set names,
// node-set and element-set names).
inline constexpr std::int64_t kNameStoreWords = 90'010;
inline constexpr std::int64_t kSectionStoreWords = 450'010;

// ---- Lines ----

// An empty line, "  *** ERROR IN <routine>" and an empty line on LPU; the
// status is not touched.
void error_line(int lpu, std::string_view routine);
// Two empty lines and "   Error during read of *<keyword in 32>*  input: "
// (the keyword without its leading "*").
void read_head(int lpu, std::string_view keyword);
// The same head without the stars: "   Error during read of <keyword in
// 32>  input: " (the keyword with its "*").
void plain_head(int lpu, std::string_view keyword);
// The line TEXT on UNIT (when above 0).
void line(int unit, std::string_view text);
// TEXT followed by VALUE in ten columns.
void value_line(int lpu, std::string_view text, std::int64_t value);
// A line on LTO (when above 0).
void progress(int lto, std::string_view line);
// A warning line on LTO and LPU.
void warn(int lto, int lpu, std::string_view line);

// The refusal of line N of the file on LRU: "   Not read: <line> (line n)"
// and "   <why>" on LPU and LTO; IERR decremented.
void refuse(int lru, std::int64_t n, std::string_view why, int lto, int lpu, int& ierr);

// ---- Names ----

// The units of the listings of the node-set names and of the section-set
// names (the files "<result prefix>_abq_nsets.txt" and "_abq_elsets.txt").
inline constexpr int kNodeSetListUnit = 33;
inline constexpr int kSectionListUnit = 34;

// What the reader knows of the file before its passes: the name of the one
// instance of an assembly (blank without one) and the prefix of the files
// that list the names of node sets and section sets (blank: no files).
struct FileFacts {
    std::string instance;
    std::string listing_prefix;
};
FileFacts& file_facts();

// Lists the names of the 32-character name store STORE with their numbers
// (DMPKEY_32_INT) on UNIT, opened on the file "<listing prefix><SUFFIX>",
// and closes it; nothing without a listing prefix. A file that cannot be
// opened: a line on LPU and IERR decremented.
void list_names(ConstIntArray store, int unit, std::string_view suffix, int lpu, int& ierr);

// The set name a text stands for: upper case, the prefix "<instance>." of
// the one instance removed, cut to 32 characters.
std::string set_name(std::string_view text);

// The names of a 32-character name store with their values, for look-ups
// inside loops. Built from the store's names in the order they were added;
// the store's own entries are left out.
class NameIndex {
public:
    NameIndex() = default;
    explicit NameIndex(ConstIntArray store);
    // The value of NAME (upper case, at most 32 characters); 0 when absent.
    std::int32_t find(std::string_view name) const;
    void add(std::string_view name, std::int32_t value) { index_.emplace(std::string(name), value); }

private:
    std::unordered_map<std::string, std::int32_t> index_;
};

// The names of a 32-character name store by their values 1..N (a name whose
// value lies outside 1..N is left out; item 0 is unused).
std::vector<std::string> names_by_value(ConstIntArray store, std::int64_t n);

// ---- Labels ----

// Internal numbers by label: the first position of each label in a list of
// labels (1-based; 0 when absent).
class LabelIndex {
public:
    LabelIndex() = default;
    LabelIndex(ConstIntArray labels, std::int64_t n);
    std::int64_t find(std::int64_t label) const;
    // Adds LABEL at position POS unless it is there already; false then.
    bool add(std::int64_t label, std::int64_t pos) { return index_.emplace(label, pos).second; }

private:
    std::unordered_map<std::int64_t, std::int64_t> index_;
};

// ---- Set data lines ----

// What a "*NSET" or "*ELSET" block's data lines may name: the sets of its
// kind ("node" or "element") by name, the members all sets hold already
// (USED) and may hold (ROOM), the most members one label may add
// (PER_LABEL), and the refusal when they would not fit (NO_ROOM).
struct SetLineRules {
    std::string_view kind, no_room;
    const std::vector<std::vector<Word>>& members;  // by set number - 1
    const NameIndex& index;                         // name -> set number
    std::int64_t used = 0, room = 0, per_label = 1;
};

// Reads the data lines of a set block into SET: each label (one per item,
// or FIRST, LAST, INCREMENT on a GENERATED line) goes to ADD, each set name
// brings that set's members. False after a refusal or a read failure (ST
// stepped); AT_END at the end of the file.
bool read_set_lines(std::vector<Word>& set, bool generated, const SetLineRules& r,
                    const std::function<void(std::int64_t)>& add, bool& at_end, int lru, int lto, int lpu,
                    int& st);

}  // namespace aba
}  // namespace korvane
