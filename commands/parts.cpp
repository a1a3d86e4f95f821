#include "commands/parts.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "commands/input_errors.h"
#include "commands/name_records.h"
#include "datastore/fortran_format.h"
#include "datastore/text_utils.h"
#include "modelin/id_lists.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/record_values.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_Part";
constexpr std::int64_t kInfoWords = 10;
constexpr std::int64_t kNameWords = 40;
constexpr std::string_view kTooFew = "   Too few parameters specified          : ";

IntArray name_row(IntArray icpartid, std::int64_t k) {
    return icpartid.subspan(static_cast<std::size_t>((k - 1) * kNameWords), kNameWords);
}

bool store_name(const std::string& name, IntArray row) {
    int st = 0;
    CH2INT(std::span<const std::string>(&name, 1), row, kNameWords, 1, -1, st);
    return st == 0;
}

// The transparency as a part row keeps it.
Word transparency_code(Word t) {
    if (t >= 1 && t <= 254) return static_cast<Word>(255 - t);
    if (t == 255) return 1;
    return t;
}

}  // namespace

void Pro_Part(const RecordStoreView& rs, const ConstElementArrays& element_view, const GeometryArrays& geo_view,
              const MaterialArrays& mat_view, const PartTables& t, const NameRecordFiles& names, IntArray mscra,
              int lpu, int& ierr) {
    const ConstRealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nel = element_view.nel, nusrpart = t.nusrpart, nge = geo_view.nge, nma = mat_view.nma;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray melgeo = element_view.melgeo;
    const ConstIntArray melmat = element_view.melmat;
    const ConstIntArray mexgeo = geo_view.mexgeo;
    const ConstIntArray mexmat = mat_view.mexmat;
    const ConstIntArray icfile = names.icfile;
    const IntArray melpart = t.melpart;
    const IntArray icpartid = t.icpartid;
    const IntArray mpartinf = t.mpartinf;
    const int lrufem = names.lrufem;
    int pdata = 0, pelem = 0;
    int istat = 0;
    GTIDEN(RecordId("PARTDATA").name(), pdata, 0, istat);
    GTIDEN(RecordId("PARTELEM").name(), pelem, 0, istat);
    if (istat != 0 || pdata <= 0 || pelem <= 0) return routine_failed(kRoutine, lpu, ierr);

    // 1. The parts.
    std::vector<Word> partids;
    std::unordered_map<Word, std::int64_t> part_of;  // part id -> its index
    for (std::int64_t p = 0;;) {
        NXTREC(pdata, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const std::int64_t n = record_count(recs, p);
        if (n < 3) return input_error(kRoutine, "PARTDATA", 8, kTooFew, n - 1, lpu, ierr);
        Word v[7] = {0, 0, 0, 215, 0, 1, 1};
        for (std::int64_t i = 1; i <= std::min<std::int64_t>(n, 7); ++i) {
            const std::optional<Word> w = record_int32(recs[p + 1 + i]);
            if (!w) return value_too_large(kRoutine, "PARTDATA", 8, recs[p + 1 + i], lpu, ierr);
            v[i - 1] = *w;
        }
        if (part_of.count(v[0]) > 0)
            return input_error(kRoutine, "PARTDATA", 8, "   Doubly Defined Part ID                : ", v[0], lpu,
                               ierr);
        const auto k = static_cast<std::int64_t>(partids.size()) + 1;
        if (k * kInfoWords > ssize_of(mpartinf)) return no_room(kRoutine, "MPARTINF", ssize_of(mpartinf), lpu, ierr);
        if (k * kNameWords > ssize_of(icpartid)) return no_room(kRoutine, "ICPARTID", ssize_of(icpartid), lpu, ierr);
        partids.push_back(v[0]);
        part_of.emplace(v[0], k);
        const auto lines = fmt::LineBuilder().text(" Part ID :").i(v[0], 10).lines();
        if (!store_name(lines.front(), name_row(icpartid, k))) return routine_failed(kRoutine, lpu, ierr);
        const Word row[kInfoWords] = {1, transparency_code(v[1]), v[2], v[3], v[4], v[5], v[6], 0, 0, v[0]};
        for (std::int64_t w = 0; w < kInfoWords; ++w) iw_at(mpartinf, (k - 1) * kInfoWords + w + 1) = row[w];
    }

    // 2.
    if (static_cast<std::int64_t>(partids.size()) != nusrpart) return routine_failed(kRoutine, lpu, ierr);

    // 3. The elements of the parts; a later record overrides an earlier one.
    std::vector<double> ids;
    std::unordered_set<std::int64_t> seen;
    for (std::int64_t p = 0;;) {
        NXTREC(pelem, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const std::int64_t n = record_count(recs, p);
        if (n < 2) return input_error(kRoutine, "PARTELEM", 8, kTooFew, n - 1, lpu, ierr);
        const std::int64_t pid = record_int64(recs[p + 2]);
        const auto it = record_int32(recs[p + 2]) ? part_of.find(static_cast<Word>(pid)) : part_of.end();
        if (it == part_of.end())
            return input_error(kRoutine, "PARTELEM", 8, "   Nonexsisting Part ID                  : ", pid, lpu,
                               ierr);
        const std::int64_t type = record_int64(recs[p + 3]);
        if (type < 1 || type > 4)
            return input_error(kRoutine, "PARTELEM", 8, "   Illegal ID List Type                  : ", type, lpu,
                               ierr);
        // Each id once (an element named again changes nothing), so that
        // the list holds at most NEL elements.
        ids.clear();
        seen.clear();
        for (std::int64_t i = 3; i <= n; ++i)
            if (seen.insert(record_int64(recs[p + 1 + i])).second) ids.push_back(recs[p + 1 + i]);
        const ConstRealView vals(std::span<double>(ids.data(), ids.size()));
        const auto nids = static_cast<std::int64_t>(ids.size());
        std::int64_t nout = 0;
        int st = 0;
        switch (type) {
            case 1: Pro_Elm2ElmNo(vals, nids, "PARTELEM", melex, nel, nout, mscra, lpu, st); break;
            case 2: Pro_Mat2ElmNo(vals, nids, "PARTELEM", {mexmat, melmat, nma, nel}, nout, mscra, lpu, st); break;
            case 3: Pro_Geo2ElmNo(vals, nids, "PARTELEM", {mexgeo, melgeo, nge, nel}, nout, mscra, lpu, st); break;
            default: Pro_Elm2ElmNo(vals, 0, "PARTELEM", melex, nel, nout, mscra, lpu, st); break;
        }
        if (st != 0) return routine_failed(kRoutine, lpu, ierr);
        for (std::int64_t j = 1; j <= nout; ++j) {
            const std::int64_t e = iw_at(mscra, j);
            if (e < 1 || e > ssize_of(melpart)) return routine_failed(kRoutine, lpu, ierr);
            iw_at(melpart, e) = static_cast<Word>(it->second);
        }
    }

    // 4. The names.
    int st = 0;
    Pro_Name_Part(nusrpart, icpartid, partids, icfile, lrufem, lpu, st);
    if (st != 0) return routine_failed(kRoutine, lpu, ierr);
}

void Pro_Name_Part(std::int64_t nusrpart, IntArray icpartid, std::span<const Word> partids,
                   ConstIntArray icfile, int lrufem, int lpu, int& ierr) {
    constexpr std::string_view kName = "Pro_Name_Part";
    std::unordered_map<Word, std::int64_t> part_of;
    const std::int64_t n = std::min<std::int64_t>(nusrpart, static_cast<std::int64_t>(partids.size()));
    for (std::int64_t k = n; k >= 1; --k) part_of[partids[static_cast<std::size_t>(k - 1)]] = k;
    const auto each = [&](const MixedRecord& r) {
        if (r.n - 1 < 3) {
            input_error(kName, "NAME", 16, kTooFew, r.n - 2, lpu, ierr);
            return false;
        }
        if (!names_part(r.word(2))) return true;
        const std::optional<Word> id = record_int32(r.value(3));
        const auto it = id ? part_of.find(*id) : part_of.end();
        if (it == part_of.end()) {
            input_error(kName, "NAME", 16, "   Nonexisting Part  ID                  : ", record_int64(r.value(3)),
                        lpu, ierr);
            return false;
        }
        if (it->second * kNameWords > ssize_of(icpartid) ||
            !store_name(record_name(r, kNameWords, lpu), name_row(icpartid, it->second))) {
            routine_failed(kName, lpu, ierr);
            return false;
        }
        return true;
    };
    reread_records(icfile, lrufem, "NAME", kNameRecordItems, kGroupNameWords, kName, each, lpu, ierr);
}

}  // namespace korvane
