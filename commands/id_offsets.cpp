#include "commands/id_offsets.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr std::string_view kName = "mrg_AddID";

constexpr fmt::Field kTooLarge[] = {fmt::Slash(), fmt::Slash(),
                                    fmt::Lit("   Id out of range after its offset : "), fmt::I(11),
                                    fmt::Lit(" + "), fmt::I(11)};

struct Shift {
    std::string_view array;  // the id list
    std::string_view count;  // its count in MSTRU
    std::string_view offset; // the offset in MSTRU
};

// In the order the ids are shifted.
constexpr std::array<Shift, 7> kShifts = {{
    {"MNPEX", "NNP", "IDaddN"},
    {"MELEX", "NEL", "IDaddE"},
    {"MEXMAT", "NMA", "IDaddM"},
    {"MEXGEO", "NGE", "IDaddG"},
    {"MEXECC", "NECC", "IDaddX"},
    {"MEXLOC", "NLC", "IDaddL"},
    {"MEXTRA", "NTRANS", "IDaddL"},
}};

struct Ready {
    IntArray list;
    std::int64_t n = 0;
    std::int64_t offset = 0;
};

bool fits(std::int64_t v) {
    return v >= std::numeric_limits<Word>::min() && v <= std::numeric_limits<Word>::max();
}

// The array of NAME with at least N words; empty with IERR decremented when
// it is not there or too short.
IntArray array_of(IntArray iw, std::string_view name, std::int64_t n, int lpu, int& ierr) {
    const std::int64_t pos = ARGTIP(iw, name, lpu, ierr);
    if (ierr != 0) return {};
    const std::int64_t len = ARSIZE(iw, name, lpu, ierr);
    if (ierr != 0) return {};
    if (n > len || n < 0) {
        --ierr;
        return {};
    }
    return iw.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

}  // namespace

void mrg_AddID(IntArray iw, RealView /*rw*/, int lpu, int& ierr) {
    int status = 0;
    auto failed = [&] {
        if (lpu > 0) {
            unit_write_line(lpu, "");
            unit_write_line(lpu, "");
        }
        fail_old(lpu, kName, ierr);
    };
    const std::int64_t pm = ARGTIP(iw, "MSTRU", lpu, status);
    if (status != 0) return failed();
    const auto mstru = ConstIntArray(iw).subspan(static_cast<std::size_t>(pm - 1),
                                                 static_cast<std::size_t>(kMstruWords));

    std::array<Ready, kShifts.size()> ready{};
    for (std::size_t k = 0; k < kShifts.size(); ++k) {
        const Shift& s = kShifts[k];
        const std::int64_t offset = GTSTRU(mstru, s.offset, lpu, status);
        const std::int64_t n = GTSTRU(mstru, s.count, lpu, status);
        if (status != 0) return failed();
        if (offset == 0 || n <= 0) continue;
        ready[k] = {array_of(iw, s.array, n, lpu, status), n, offset};
        if (status != 0) return failed();
    }
    const std::int64_t add_grp = GTSTRU(mstru, "IDaddGrp", lpu, status);
    const std::int64_t ngrp = GTSTRU(mstru, "NELGRP", lpu, status);
    if (status != 0) return failed();
    IntArray mpmgrp;
    IntArray mmgrup;
    if (add_grp != 0 && ngrp > 0) {
        mpmgrp = array_of(iw, "MPMGRP", ngrp + 1, lpu, status);
        if (status != 0) return failed();
        const std::int64_t nwords = iw_at(mpmgrp, ngrp + 1) - 1;
        mmgrup = array_of(iw, "MMGRUP", nwords, lpu, status);
        if (status != 0) return failed();
    }

    // Every shifted id must still fit before anything changes.
    for (const Ready& r : ready) {
        for (std::int64_t i = 1; i <= r.n; ++i) {
            const std::int64_t id = iw_at(r.list, i);
            const std::int64_t to = id > 0 ? id + r.offset : id < 0 ? id - r.offset : 0;
            if (!fits(to)) {
                fmt::Record(kTooLarge).item(id).item(r.offset).write(lpu);
                return failed();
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
            return failed();
        }
    }

    for (const Ready& r : ready) {
        if (r.n <= 0) continue;
        MRG_SHIFTID(r.list, r.n, r.offset, lpu, status);
        if (status != 0) return failed();
    }
    for (std::int64_t g = 1; add_grp != 0 && g <= ngrp; ++g) {
        const std::int64_t at = group_first(g);
        if (at != 0) iw_at(mmgrup, at) = static_cast<Word>(iw_at(mmgrup, at) + add_grp);
    }
}

}  // namespace korvane
