#include "records/record_lines.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "records/record_store.h"

namespace korvane {

void RecordLines::begin_file(std::string_view name) {
    std::string shown = std::filesystem::path(std::string(name)).filename().string();
    if (shown.empty()) shown = std::string(name);
    files_.push_back(std::move(shown));
    file_first_ = size();
}

void RecordLines::note(std::int64_t pos, std::int64_t line) {
    if (files_.empty() || pos <= last_pos_) return;
    const std::int64_t index = size();
    // Every file's first record, and every 64th after it, is a landmark.
    if ((index - file_first_) % kStep == 0) landmarks_.push_back({pos, index, files_.size() - 1});
    const bool fits = line >= 1 && line <= std::numeric_limits<std::uint32_t>::max();
    lines_.push_back(fits ? static_cast<std::uint32_t>(line) : 0);
    last_pos_ = pos;
}

std::optional<RecordLines::Place> RecordLines::find(std::int64_t pos, ConstRealView recs) const {
    // The last landmark at or before POS.
    const auto after = std::upper_bound(landmarks_.begin(), landmarks_.end(), pos,
                                        [](std::int64_t p, const Landmark& l) { return p < l.pos; });
    if (after == landmarks_.begin()) return std::nullopt;
    const Landmark& from = *std::prev(after);
    // The records behind it up to the next landmark (or the last noted).
    const std::int64_t end = after != landmarks_.end() ? after->index : size();
    std::int64_t p = from.pos;
    std::int64_t k = from.index;
    while (p < pos && k + 1 < end) {
        if (p + 1 > recs.size()) return std::nullopt;
        p += record_count(recs, p) + 2;
        ++k;
    }
    if (p != pos) return std::nullopt;
    const std::uint32_t line = lines_[static_cast<std::size_t>(k)];
    if (line == 0) return std::nullopt;
    return Place{files_[from.file], line};
}

std::string RecordLines::where(std::int64_t pos, ConstRealView recs) const {
    const std::optional<Place> p = find(pos, recs);
    if (!p) return {};
    return "line " + std::to_string(p->line) + " of " + std::string(p->file);
}

std::string record_where(const RecordLines* lines, std::int64_t pos, ConstRealView recs) {
    return lines != nullptr ? lines->where(pos, recs) : std::string();
}

}  // namespace korvane
