// Where the records of the record store came from: the file and the line
// on which each record begins. The record reader (READIN) notes every
// record it stores; a model reader that refuses or warns about a record
// names its line from here ("line 23 of model.fem"). One object for the
// record store of one run of the driver, owned by that run and handed to
// the reader and to the model readers; it holds nothing beyond the run.
//
// A model of a million nodes has some four million records, so the table
// keeps four bytes a record: the line of each, in the order noted. The
// records of one file lie one behind the other in the store (each begins
// where the one before it ends), so a record's position is found from a
// landmark, the position of every 64th record of a file, by stepping over
// the records between: at most 63 value counts read from the store.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

class RecordLines {
public:
    // The file whose records are noted from now on (named in messages by
    // the last part of NAME).
    void begin_file(std::string_view name);
    // The record at store position POS begins on line LINE of the current
    // file; the records of a file are noted in store order, each right
    // behind the one before (a record noted out of that order is not
    // kept).
    void note(std::int64_t pos, std::int64_t line);

    struct Place {
        std::string_view file;
        std::int64_t line = 0;
    };
    // Where the record at POS of the store RECS begins; nothing for a
    // position no record was noted at.
    std::optional<Place> find(std::int64_t pos, ConstRealView recs) const;
    // "line 23 of model.fem" for the record at POS of RECS; "" when not
    // known.
    std::string where(std::int64_t pos, ConstRealView recs) const;

    // The records noted.
    std::int64_t size() const { return static_cast<std::int64_t>(lines_.size()); }

private:
    static constexpr std::int64_t kStep = 64;  // records from one landmark to the next
    struct Landmark {
        std::int64_t pos;    // the record's position in the store
        std::int64_t index;  // its number among the records noted (0-based)
        std::size_t file;    // the file it is of
    };
    std::deque<std::uint32_t> lines_;  // per record noted; 0: beyond 32 bits (not named)
    std::vector<Landmark> landmarks_;
    std::vector<std::string> files_;
    std::int64_t file_first_ = 0;  // the first record of the current file
    std::int64_t last_pos_ = 0;    // the position noted last
};

// "line N of FILE" of the record at POS of RECS when LINES knows it, ""
// otherwise (LINES may be null: a store read without notes).
std::string record_where(const RecordLines* lines, std::int64_t pos, ConstRealView recs);

}  // namespace korvane
