/*
 * Appends named parts to the model's part arrays and moves chosen elements into them.
 * add_internal_part reads the counters and arrays through Model, checks the room, has set_part_row
 * fill the row, and then raises the counters and renumbers the elements. set_part_row works on
 * bare arrays, so it can fill a row that is not counted yet. Both report a failure through LPU and
 * IERR under their own routine names.
 */
#include "workers/part_bookkeeping.h"

#include <string>
#include <unordered_set>

#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"

namespace korvane {
namespace {

constexpr std::int64_t kInfoWords = 10;
constexpr std::int64_t kNameWords = 40;

}  // namespace

void set_part_row(std::int64_t ipart, std::string_view name, const std::array<Word, 7>& d,
                  IntArray icpartid, IntArray mpartinf, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "PART_001";
    // The product is the last word of the row, so testing it covers the whole row: row 6 needs 60
    // words of MPARTINF and 240 of ICPARTID.
    if (ipart < 1 || ipart * kInfoWords > static_cast<std::int64_t>(mpartinf.size()) ||
        ipart * kNameWords > static_cast<std::int64_t>(icpartid.size()))
        return fail_message(lpu, kRoutine, ierr);
    std::string text(name.substr(0, static_cast<std::size_t>(LENCHR(name))));
    text.resize(static_cast<std::size_t>(kNameWords), ' ');
    int st = 0;
    CH2INT(std::span<const std::string>(&text, 1),
           icpartid.subspan(static_cast<std::size_t>((ipart - 1) * kNameWords), kNameWords), kNameWords,
           1, -1, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    const Word row[kInfoWords] = {d[0], d[1], d[4], d[5], d[6], d[2], d[3], 0, 0, 0};
    for (std::int64_t k = 0; k < kInfoWords; ++k)
        iw_at(mpartinf, (ipart - 1) * kInfoWords + k + 1) = row[k];
}

void add_internal_part(IntArray iw, std::string_view name, const std::array<Word, 7>& d,
                       ConstIntArray keyarr, std::int64_t n, std::span<const Word> keys, int lpu,
                       int& ierr) {
    constexpr std::string_view kRoutine = "Part_010";
    int st = 0;
    const Model m(iw, -1, st);
    const std::int64_t ipart = m.count(prm::iPart);
    const std::int64_t nintpart = m.count(prm::nIntPart);
    const std::int64_t nusrpart = m.count(prm::nUsrPart);
    const IntArray melpart = m.writable(arr::MELPART);
    const IntArray mpartinf = m.writable(arr::MPARTINF);
    const IntArray icpartid = m.writable(arr::ICPARTID);
    const std::int64_t row = nusrpart + ipart + 1;
    if (!m.ok() || ipart + 1 > nintpart || n > static_cast<std::int64_t>(keyarr.size()) ||
        n > static_cast<std::int64_t>(melpart.size()) ||
        row * kInfoWords > static_cast<std::int64_t>(mpartinf.size()) ||
        row * kNameWords > static_cast<std::int64_t>(icpartid.size()))
        return fail_message(lpu, kRoutine, ierr);
    // The row is filled before iPart and nPart go up, so a failure here leaves the counters as
    // they were. It is caught in the local st and then reported again under this routine's name.
    set_part_row(row, name, d, icpartid, mpartinf, lpu, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    m.put(prm::iPart, ipart + 1);
    m.put(prm::nPart, row);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    // With no keys the part is still made and no element moves.
    const std::unordered_set<Word> wanted(keys.begin(), keys.end());
    for (std::int64_t i = 1; i <= n; ++i)
        if (wanted.count(iw_at(keyarr, i)) > 0) iw_at(melpart, i) = static_cast<Word>(row);
}

}  // namespace korvane
