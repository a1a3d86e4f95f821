#include "commands/groupdef_print.h"

#include <algorithm>
#include <unordered_map>

#include "commands/input_errors.h"
#include "datastore/fortran_format.h"
#include "datastore/units.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/record_values.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_MkGrup";
constexpr std::int64_t kMaxIds = 10000;

void error(std::string_view caption, std::int64_t value, int lpu, int& ierr) {
    input_error(kRoutine, "MKGROUP", 8, caption, value, lpu, ierr);
}

}  // namespace

void SELIDDIV(std::span<const Word> ids, std::int64_t idiv, std::int64_t iq, std::vector<Word>& out,
              std::int64_t maxout, int& ierr) {
    out.clear();
    if (idiv == 0) {
        ierr = -1;
        return;
    }
    for (const Word id : ids) {
        if (static_cast<std::int64_t>(id) / idiv != iq) continue;
        if (static_cast<std::int64_t>(out.size()) >= maxout) {
            ierr = -1;
            return;
        }
        out.push_back(id);
    }
}

void Pro_MkGrup(const RecordStoreView& rs, const ConstElementArrays& element_view, const GeometryArrays& geo_view,
                const MaterialArrays& mat_view, int lpu, int& ierr) {
    const ConstRealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    const std::int64_t nel = element_view.nel, nge = geo_view.nge, nma = mat_view.nma;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray mexgeo = geo_view.mexgeo;
    const ConstIntArray mexmat = mat_view.mexmat;
    int id = 0;
    int istat = 0;
    GTIDEN(RecordId("MKGROUP").name(), id, 0, istat);
    if (istat != 0 || id <= 0) return routine_failed(kRoutine, lpu, ierr);
    std::unordered_map<std::int64_t, std::vector<Word>> ids_of;  // index -> its ids
    for (std::int64_t p = 0;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const std::int64_t n = record_count(recs, p);
        if (n < 3) return error("   Too few parameters given      : ", n, lpu, ierr);
        const auto v = [&](std::int64_t i) { return record_int64(recs[p + 1 + i]); };
        const std::int64_t kind = v(1), div = v(2);
        if (div == 0) return error("   Divisor of the ids is 0               : ", div, lpu, ierr);
        for (std::int64_t i = 3; i <= n; ++i)
            if (v(i) < 1) return error("   Illegal Indx                          : ", v(i), lpu, ierr);
        // The first N ids of an id array (no more than it holds).
        const auto first = [](ConstIntArray a, std::int64_t n) {
            return a.first(static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, std::ssize(a))));
        };
        std::span<const Word> ids;
        std::string_view label;
        switch (kind) {
            case 1: ids = first(melex, nel), label = " Elem "; break;
            case 2: ids = first(mexmat, nma), label = " Mat  "; break;
            case 3: ids = first(mexgeo, nge), label = " Geo  "; break;
            default: continue;
        }
        // The ids of every index of the record, gathered in one pass (the
        // same lists as SELIDDIV gives index by index; one id more than the
        // room marks a list that is too long).
        ids_of.clear();
        for (std::int64_t i = 3; i <= n; ++i) ids_of.emplace(v(i), std::vector<Word>());
        for (const Word x : ids) {
            const auto it = ids_of.find(static_cast<std::int64_t>(x) / div);
            if (it == ids_of.end()) continue;
            if (static_cast<std::int64_t>(it->second.size()) <= kMaxIds) it->second.push_back(x);
        }
        for (std::int64_t i = 3; i <= n; ++i) {
            const std::vector<Word>& list = ids_of[v(i)];
            if (list.empty()) continue;
            if (static_cast<std::int64_t>(list.size()) > kMaxIds) return routine_failed(kRoutine, lpu, ierr);
            unit_write_line(lpu, "");
            unit_write_line(lpu, "");
            fmt::LineBuilder().text(" GroupDef ").i(v(i), 6).text(label).write(lpu);
            for (const Word x : list) fmt::LineBuilder().x(22).i(x, 10).write(lpu);
        }
    }
}

}  // namespace korvane
