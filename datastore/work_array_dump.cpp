#include "datastore/work_array_dump.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr std::int64_t kMstru2Words = 79;
// The coordinates of the second work array: TCOORD in single precision.
constexpr SingleArrayName kSingleCoordinates = single_array("TCOORD");

std::string int_line(std::int64_t index, std::int64_t value) {
    std::string s = "      DATA IWL( ";
    s += fmt::int_field(index, 6);
    s += " )  / ";
    s += fmt::int_field(value, 10);
    s += " / ";
    return s;
}

std::string real_line(std::int64_t index, float value) {
    bool overflow = false;
    std::string s = "      DATA RWL( ";
    s += fmt::int_field(index, 6);
    s += " )  / ";
    s += fmt::exp_field(static_cast<double>(value), 18, 10, 0, 'E', &overflow);
    s += " / ";
    return s;
}

void terminal_number(std::string_view text, std::int64_t v) {
    fmt::LineBuilder().text(text).i(v, 8).write(kTerminalOut);
}

// Builds the second work array; false after a failure (its lines written).
// Its arrays carry the names of the model's (MSTRU, MNPC, MPMNPC, TCOORD),
// its coordinates in single precision.
bool build_second(IntArray iw, IntArray iw2, std::int64_t nw2, int lpu) {
    int st = 0;
    DMSOPN_32(iw2, nw2, -17, 0, lpu, st);
    if (st != 0) return false;
    ARINIT(iw2, {}, 8, 14, 1, lpu, st);
    if (st != 0) return false;
    const Model copy(iw2, lpu, st);
    const IntArray mstru2 = copy.book(arr::MSTRU, kMstru2Words, "CTRL");
    if (st != 0) return false;
    STROPN(mstru2, kMstru2Words, 1, 1, lpu, st);
    if (st != 0) return false;
    const ModelReader model(iw, lpu, st);
    const ConstIntArray mstru = model.array(arr::MSTRU);
    if (st != 0) return false;
    CPSTRU(mstru, mstru2, prm::NEL, lpu, st);
    CPSTRU(mstru, mstru2, prm::NNP, lpu, st);
    if (st != 0) return false;
    const std::int64_t nnp = model.count(prm::NNP);
    if (st != 0) return false;

    ARTRAN(iw, iw2, arr::MNPC, lpu, st);
    if (st != 0) return false;
    ARTRAN(iw, iw2, arr::MPMNPC, lpu, st);
    if (st != 0) return false;

    const IntArray single = copy.book(kSingleCoordinates, 3 * nnp, "STRU");
    if (st != 0) return false;
    const ConstRealView coords = model.array(arr::TCOORD);
    if (st != 0 || coords.size() < 3 * nnp) return false;
    const ConstRealView tcoord = coords.first(3 * nnp);
    DTOSGL(tcoord, single, 3 * nnp);

    std::array<double, 6> box{};
    BBOX3D(nnp, tcoord, box);
    constexpr std::array<Param, 3> kExtent{prm::iLength, prm::iWidth, prm::iHeight};
    for (std::size_t k = 0; k < 3; ++k) {
        const double mm = std::nearbyint(1000.0 * (box[k + 3] - box[k]));
        if (!(std::fabs(mm) <= std::numeric_limits<Word>::max())) {
            unit_write_line(lpu,
                            "   Model extent does not fit its parameter: " + std::string(kExtent[k].name()));
            return false;
        }
        copy.put(kExtent[k], static_cast<std::int64_t>(mm));
    }
    return st == 0;
}

}  // namespace

void CPSTRU(ConstIntArray mstru1, IntArray mstru2, Param p, int lpu, int& ierr) {
    const std::string_view name = p.name();
    int st = 0;
    const char c = name.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'I' && c <= 'N') {
        const Word v = GTSTRU(mstru1, name, lpu, st);
        if (st == 0) PTSTRU(mstru2, name, v, lpu, st);
    } else {
        const double v = GTTSTR(mstru1, name, lpu, st);
        if (st == 0) PTTSTR(mstru2, name, v, lpu, st);
    }
    if (st != 0) fail_message(lpu, "CPSTRU", ierr);
}

void DTOSGL(ConstRealView darray, IntArray sarray, std::int64_t n) {
    for (std::int64_t k = 1; k <= n; ++k)
        iw_at(sarray, k) = std::bit_cast<Word>(static_cast<float>(darray[k]));
}

void BBOX3D(std::int64_t n, ConstRealView xyz, std::span<double, 6> box) {
    for (int k = 0; k < 3; ++k) {
        box[static_cast<std::size_t>(k)] = 1e30;
        box[static_cast<std::size_t>(k + 3)] = -1e30;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const double v = xyz[3 * i + k + 1];
            box[static_cast<std::size_t>(k)] = std::min(box[static_cast<std::size_t>(k)], v);
            box[static_cast<std::size_t>(k + 3)] = std::max(box[static_cast<std::size_t>(k + 3)], v);
        }
    }
}

void write_work_array_dump(IntArray iw2, int lun, int lpu, int& ierr) {
    int st = 0;
    bool failed = false;
    std::int64_t pnum = 0;
    std::int64_t pkey = 0;
    ARPOIN(iw2, "NUMRAF", pnum, lpu, st);
    ARPOIN(iw2, "KEYRAF", pkey, lpu, st);
    const std::int64_t maxtab = static_cast<std::int64_t>(DMSPAR(iw2, 4)) - 1;
    if (st != 0 || maxtab > kDumpMaxTab) {
        failed = true;
    } else {
        unit_write_line(lun, "      INTEGER     MAXTAB                  ");
        unit_write_line(lun, "      PARAMETER ( MAXTAB  = " + fmt::int_field(maxtab, 6) + " )  ");
        unit_write_line(lun, "      INTEGER     IWL( MAXTAB )           ");
        unit_write_line(lun, "      REAL        RWL( MAXTAB )           ");
        unit_write_line(lun, "C     EQUIVALENCE( IWL(1),RWL(1) )        ");
        unit_write_line(kTerminalOut, "");
        unit_write_line(kTerminalOut, " Storing DMS       : ");
        terminal_number(" First IWA address : ", 1);
        terminal_number(" Last  IWA address : ", pnum - 1);
        for (std::int64_t w = 1; w < pnum; ++w) unit_write_line(lun, int_line(w, iw_at(iw2, w)));

        const ConstIntArray numraf = iw2.subspan(static_cast<std::size_t>(pnum - 1), 20);
        const int nt = iw_at(numraf, 8);
        const ConstIntArray keyraf =
            iw2.subspan(static_cast<std::size_t>(pkey - 1), static_cast<std::size_t>(10 * nt));
        for (int j = 11; j <= nt && !failed; ++j) {
            if (DMSINN(iw2, j, 2) <= 0) continue;
            int itype = 0, nwpe = 0, len = 0, iclass = 0, irefl = 0;
            ARKGET(j, numraf, keyraf, itype, nwpe, len, iclass, irefl);
            if (itype != 1 && itype != 2) {
                failed = true;
                break;
            }
            const std::int64_t p = DMSPTN(iw2, j);
            std::string name;
            int nchar = 0;
            DMSNAM(iw2, j, 0, name, nchar);
            unit_write_line(kTerminalOut, "");
            terminal_number(" Storing Kex No    : ", j);
            unit_write_line(kTerminalOut, " Name              : " + name);
            terminal_number(" First IWA address : ", p);
            terminal_number(" Last  IWA address : ", p + len - 1);
            for (std::int64_t k = p; k < p + len; ++k) {
                if (k > maxtab) break;
                const Word v = iw_at(iw2, k);
                unit_write_line(lun, itype == 1 ? int_line(k, v) : real_line(k, std::bit_cast<float>(v)));
            }
        }
    }
    if (failed) fail_message(lpu, "MOD_2101", ierr);
    unit_write_line(lun, "C     -------------   e o f   ----------- ");
    unit_close(lun);
}

void dump_work_array(IntArray iw, ConstRealView rw, IntArray iw2, std::int64_t nw2, int lun, int lpu, int& ierr) {
    (void)rw;
    if (!build_second(iw, iw2, nw2, lpu)) return fail_message(lpu, "MOD_2100", ierr);
    int st = 0;
    write_work_array_dump(iw2, lun, lpu, st);
    if (st != 0) fail_message(lpu, "MOD_2100", ierr);
}

void IW_INC(IntArray iw, ConstRealView rw, std::span<const std::string, 3> title, int lpu, int& ierr) {
    (void)rw;
    (void)title;
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const int lunmov = static_cast<int>(m.count(prm::LUNMOV));
    const ConstIntArray icrpre = m.array(arr::ICRPRE);
    if (st != 0) return fail_set(lpu, "IW_INC", ierr);
    if (nnp < 1) {
        unit_write_line(lpu, "   The model has no nodes: nothing to dump");
        return fail_set(lpu, "IW_INC", ierr);
    }
    const std::int64_t npre = std::min<std::int64_t>(static_cast<std::int64_t>(icrpre.size()), 256);
    std::string prefix(256, ' ');
    INT2CH(prefix, icrpre.first(static_cast<std::size_t>(npre)), npre, lpu, st);
    if (st != 0) return fail_set(lpu, "IW_INC", ierr);
    prefix.resize(static_cast<std::size_t>(LENCHR(prefix)));
    const std::string fname = prefix + "_iw.inc";

    // The copy: book-keeping, directory and store of the second work array,
    // the element-node lists and the coordinates; it must fit the I6 field.
    const std::int64_t nscra = 3 * nnp + 5 * std::max<std::int64_t>(nel, 0) + 2201;
    // Booked as part of the structure, and freed again whatever happens.
    Scratch copy(m);
    copy.book(arr::TSCRA, nscra, "STRU");
    const IntArray iw2 = m.words(arr::TSCRA);
    if (st != 0) return fail_set(lpu, "IW_INC", ierr);
    // Every word up to MAXTAB is written out: none may carry old data.
    std::fill(iw2.begin(), iw2.end(), 0);
    if (!build_second(iw, iw2, 2 * nscra, lpu)) {
        fail_message(lpu, "MOD_2100", st);
        return fail_set(lpu, "IW_INC", ierr);
    }
    const std::int64_t maxtab = static_cast<std::int64_t>(DMSPAR(iw2, 4)) - 1;
    if (maxtab > kDumpMaxTab) {
        fmt::LineBuilder().text("   Model too large for the dump: MAXTAB = ").i(maxtab, 10).write(lpu);
        return fail_set(lpu, "IW_INC", ierr);
    }
    int err = 0;
    OPNFIL(fname, lunmov, {1, 10, 1, 0, 0}, 0, lpu, err);
    if (err != 0) {
        unit_write_line(lpu, "   File: " + fname);
        return fail_set(lpu, "IW_INC", ierr);
    }
    write_work_array_dump(iw2, lunmov, lpu, st);
    if (st != 0) fail_message(lpu, "MOD_2100", st);
    unit_close(lunmov);
    if (st != 0) return fail_set(lpu, "IW_INC", ierr);
    copy.release();
    if (st != 0) return fail_set(lpu, "IW_INC", ierr);
}

}  // namespace korvane
