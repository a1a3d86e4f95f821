#include "commands/id_offsets.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr std::string_view kName = "mrg_AddID";

constexpr fmt::Field kTooLarge[] = {fmt::Slash(), fmt::Slash(),
                                    fmt::Lit("   Id out of range after its offset : "), fmt::I(11),
                                    fmt::Lit(" + "), fmt::I(11)};

struct Shift {
    IntArrayName ids;  // the id list
    Param count;       // its count
    Param offset;      // the offset
};

// In the order the ids are shifted.
constexpr std::array<Shift, 7> kShifts = {{
    {arr::MNPEX, prm::NNP, prm::IDADDN},
    {arr::MELEX, prm::NEL, prm::IDADDE},
    {arr::MEXMAT, prm::NMA, prm::IDADDM},
    {arr::MEXGEO, prm::NGE, prm::IDADDG},
    {arr::MEXECC, prm::NECC, prm::IDADDX},
    {arr::MEXLOC, prm::NLC, prm::IDADDL},
    {arr::MEXTRA, prm::NTRANS, prm::IDADDL},
}};

struct Ready {
    IntArray list;
    std::int64_t n = 0;
    std::int64_t offset = 0;
};

bool fits(std::int64_t v) {
    return v >= std::numeric_limits<Word>::min() && v <= std::numeric_limits<Word>::max();
}

// The array A with at least N words; empty with the status decremented when
// it is not there or too short.
IntArray array_of(const Model& m, IntArrayName a, std::int64_t n) {
    const IntArray all = m.writable(a);
    if (!m.ok()) return {};
    if (n > static_cast<std::int64_t>(all.size()) || n < 0) {
        --m.status();
        return {};
    }
    return all;
}

}  // namespace

void mrg_AddID(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    int status = 0;
    const Model m(iw, lpu, status);

    std::array<Ready, kShifts.size()> ready{};
    for (std::size_t k = 0; k < kShifts.size(); ++k) {
        const Shift& s = kShifts[k];
        const std::int64_t offset = m.count(s.offset);
        const std::int64_t n = m.count(s.count);
        if (!m.ok()) return fail_old_spaced(lpu, kName, ierr);
        if (offset == 0 || n <= 0) continue;
        ready[k] = {array_of(m, s.ids, n), n, offset};
        if (!m.ok()) return fail_old_spaced(lpu, kName, ierr);
    }
    const std::int64_t add_grp = m.count(prm::IDaddGrp);
    const std::int64_t ngrp = m.count(prm::NELGRP);
    if (!m.ok()) return fail_old_spaced(lpu, kName, ierr);
    ConstIntArray mpmgrp;
    IntArray mmgrup;
    if (add_grp != 0 && ngrp > 0) {
        mpmgrp = array_of(m, arr::MPMGRP, ngrp + 1);
        if (!m.ok()) return fail_old_spaced(lpu, kName, ierr);
        const std::int64_t nwords = iw_at(mpmgrp, ngrp + 1) - 1;
        mmgrup = array_of(m, arr::MMGRUP, nwords);
        if (!m.ok()) return fail_old_spaced(lpu, kName, ierr);
    }

    // Every shifted id must still fit before anything changes.
    for (const Ready& r : ready) {
        for (std::int64_t i = 1; i <= r.n; ++i) {
            const std::int64_t id = iw_at(r.list, i);
            const std::int64_t to = id > 0 ? id + r.offset : id < 0 ? id - r.offset : 0;
            if (!fits(to)) {
                fmt::Record(kTooLarge).item(id).item(r.offset).write(lpu);
                return fail_old_spaced(lpu, kName, ierr);
            }
        }
    }
    auto group_first = [&](std::int64_t g) -> std::int64_t {
        const std::int64_t from = iw_at(mpmgrp, g);
        return from >= 1 && from < iw_at(mpmgrp, g + 1) ? from : 0;
    };
    for (std::int64_t g = 1; add_grp != 0 && g <= ngrp; ++g) {
        const std::int64_t at = group_first(g);
        if (at == 0) continue;
        const std::int64_t id = iw_at(mmgrup, at);
        if (!fits(id + add_grp)) {
            fmt::Record(kTooLarge).item(id).item(add_grp).write(lpu);
            return fail_old_spaced(lpu, kName, ierr);
        }
    }

    for (const Ready& r : ready) {
        if (r.n <= 0) continue;
        MRG_SHIFTID(r.list, r.n, r.offset, lpu, status);
        if (status != 0) return fail_old_spaced(lpu, kName, ierr);
    }
    for (std::int64_t g = 1; add_grp != 0 && g <= ngrp; ++g) {
        const std::int64_t at = group_first(g);
        if (at != 0) iw_at(mmgrup, at) = static_cast<Word>(iw_at(mmgrup, at) + add_grp);
    }
}

}  // namespace korvane
