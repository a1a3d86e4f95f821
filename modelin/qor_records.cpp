#include "modelin/qor_records.h"

#include <new>
#include <string>

#include "datastore/units.h"
#include "modelin/refusal_lines.h"
#include "records/identifier_table.h"
#include "records/record_store.h"

namespace korvane {

RunningIds::RunningIds(std::int64_t expected) {
    constexpr std::int64_t kMinDense = 1024;
    constexpr std::int64_t kMaxDense = std::int64_t{1} << 26;
    dense_limit_ = std::clamp<std::int64_t>(4 * std::max<std::int64_t>(expected, 0) + kMinDense,
                                            kMinDense, kMaxDense);
    // Room for the expected ids from the start: the table then never moves
    // as it grows (each move wrote a fresh copy of it, page by page), and
    // room never written holds no memory.
    try {
        dense_.reserve(static_cast<std::size_t>(std::min(std::max<std::int64_t>(expected, 0), dense_limit_)));
    } catch (const std::bad_alloc&) {
        // It grows as it goes instead.
    }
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
        if (k >= dense_.size()) {
            // Doubling, but within the room reserved while the id fits there.
            std::size_t want = std::min<std::size_t>(std::max(2 * dense_.size(), k + 1),
                                                     static_cast<std::size_t>(dense_limit_));
            if (k < dense_.capacity()) want = std::min(want, dense_.capacity());
            dense_.resize(want, 0);
        }
        if (dense_[k] == 0) dense_[k] = row;
        return;
    }
    sparse_.emplace(id, row);
}

void table_full(std::string_view routine, std::string_view name, std::int64_t room, int lpu,
                int& ierr) {
    refuse(routine, name, "   Too many records, room for    : ", room, lpu, ierr);
}

void bad_integer(std::string_view routine, std::string_view name, std::int64_t k, int lpu,
                 int& ierr) {
    refuse(routine, name, "   Illegal integer value, position: ", k, lpu, ierr);
}

bool read_by_model_readers(std::string_view keyword) {
    // The record kinds of the element, geometry, material, mass, load and
    // superelement readers that the analysis program reads too.
    static constexpr RecordId kShared[] = {
        "SOLID8",   "TRISH6",   "LINESPRI", "HYDBODY1", "HYDBODY2", "HYDBODY3", "VESSEL",   "BAR",
        "LSGEO",    "LSBEAM",   "SURFPIPE", "SURFBOX",  "SURFIH",   "SURFLSEC", "SURFARBI", "LSMAT",
        "HBODYDAT", "ADDMBEAM", "INI_VELO", "LOAFIELD", "PRESSHIS", "WAVEDATA", "SHELL",    "GELMNT2",
        "BELLO2"};
    const int id = KEYIDX(keyword);
    for (const RecordId r : kShared)
        if (id > 0 && r.id() == id) return true;
    return false;
}

}  // namespace korvane
