#include "modelin/qor_records.h"

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/record_values.h"

namespace korvane {

std::optional<Word> StoredRecord::i(std::int64_t k) const { return record_int32(v(k)); }

std::int64_t StoredRecord::i64(std::int64_t k) const { return record_int64(v(k)); }

int identifier_number(std::string_view name) {
    int id = 0;
    int istat = 0;
    GTIDEN(name, id, -1, istat);
    return istat == 0 ? id : 0;
}

std::int64_t count_records(std::string_view name, ConstIntArray mfirst, ConstIntArray mlast,
                           RealView recs) {
    std::int64_t count = 0;
    walk_records(name, mfirst, mlast, recs, [&](const StoredRecord&) {
        ++count;
        return true;
    });
    return count;
}

RunningIds::RunningIds(std::int64_t expected) {
    constexpr std::int64_t kMinDense = 1024;
    constexpr std::int64_t kMaxDense = std::int64_t{1} << 26;
    dense_limit_ = std::clamp<std::int64_t>(4 * std::max<std::int64_t>(expected, 0) + kMinDense,
                                            kMinDense, kMaxDense);
}

std::int64_t RunningIds::find(std::int64_t id) const {
    if (id >= 1 && id <= dense_limit_) {
        const auto k = static_cast<std::size_t>(id - 1);
        return k < dense_.size() ? dense_[k] : 0;
    }
    const auto it = sparse_.find(id);
    return it == sparse_.end() ? 0 : it->second;
}

void RunningIds::add(std::int64_t id, std::int64_t row) {
    if (id >= 1 && id <= dense_limit_) {
        const auto k = static_cast<std::size_t>(id - 1);
        if (k >= dense_.size())
            dense_.resize(std::min<std::size_t>(std::max(2 * dense_.size(), k + 1),
                                                static_cast<std::size_t>(dense_limit_)),
                          0);
        if (dense_[k] == 0) dense_[k] = row;
        return;
    }
    sparse_.emplace(id, row);
}

std::string name8(std::string_view name) {
    std::string s(name.substr(0, 8));
    s.resize(8, ' ');
    return s;
}

void star_head(int lpu, std::string_view name) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error during read of *" + name8(name) + "*  input: ");
}

void quote_head(int lpu, std::string_view name) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error during read of \"" + name8(name) + "\" input ");
}

void detail_line(int lpu, std::string_view text, std::int64_t value) {
    if (lpu <= 0) return;
    std::string line(text);
    line += fmt::int_field(value, 10);
    unit_write_line(lpu, line);
}

void text_line(int lpu, std::string_view text) {
    if (lpu > 0) unit_write_line(lpu, text);
}

void read_failure(std::string_view routine, std::string_view name, std::string_view text,
                  std::int64_t value, int lpu, int& ierr) {
    fail(lpu, routine, ierr);
    star_head(lpu, name);
    detail_line(lpu, text, value);
    ierr = -1;
}

void table_full(std::string_view routine, std::string_view name, std::int64_t room, int lpu,
                int& ierr) {
    read_failure(routine, name, "   Too many records, room for    : ", room, lpu, ierr);
}

void bad_integer(std::string_view routine, std::string_view name, std::int64_t k, int lpu,
                 int& ierr) {
    read_failure(routine, name, "   Illegal integer value, position: ", k, lpu, ierr);
}

void not_available(std::string_view name, int lpu, bool records) {
    std::string line = "   ";
    line += name;
    line += records ? " records are" : " is";
    line += " not available in this version of Korvane";
    const auto write = [&](int unit) {
        unit_write_line(unit, "");
        unit_write_line(unit, line);
    };
    if (lpu > 0) write(lpu);
    if (lpu != kTerminalOut) write(kTerminalOut);
}

}  // namespace korvane
