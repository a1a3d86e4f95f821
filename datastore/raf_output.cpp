#include "datastore/raf_output.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/raf.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// NUMRAF words: the three counters, their backup, the directory size, the
// backup flag.
constexpr int kCounters = 1;
constexpr int kBackup = 4;
constexpr int kSlots = 8;
constexpr int kBackupTaken = 12;

constexpr int kDirectoryClass = 51;
constexpr int kPlaceholderWpe = 10;

// The failures of ARSTOR, in its own lines (not the routine line of fail):
// IERR := -1.
void stor_failure(int lpu, int& ierr) {
    text_line(lpu, "**** ERROR IN ARSTOR *****");
    ierr = -1;
}

void put_failure(int lpu, std::string_view name, int& ierr) {
    text_line(lpu, "**** ERROR IN ARSTOR *****");
    text_line(lpu, " ERROR DURING STORING OF ARRAY: ");
    text_line(lpu, name8(name));
    ierr = -1;
}

void backup_failure(int lpu, int& ierr) {
    text_line(lpu, "**** ERROR IN ARSTOR        ****");
    text_line(lpu, "**** Backup of *NUMRAF* already done!  ****");
    ierr = -1;
}

// The class codes an instruction stores; false for an unknown one.
bool selected_classes(std::string_view instr, std::vector<int>& codes) {
    struct Entry {
        std::string_view text;
        std::array<int, 3> codes;
    };
    static constexpr std::array<Entry, 6> kTable{{
        {kStoreStructure, {1, 4, 5}},
        {kOverwriteControl, {11, -1, -1}},
        {kOverwriteGlobal, {13, -1, -1}},
        {kStoreExclusive, {50, -1, -1}},
        {kStoreResult, {3, 5, -1}},
        {kStoreRestart, {2, 4, -1}},
    }};
    for (const Entry& e : kTable) {
        if (instr != e.text) continue;
        for (int c : e.codes)
            if (c >= 0) codes.push_back(c);
        return true;
    }
    return false;
}

// The instruction padded or cut to 25 characters.
std::string instruction_text(std::string_view instr) {
    std::string s(instr.substr(0, 25));
    s.resize(25, ' ');
    return s;
}

}  // namespace

void ARSTOR(IntArray iw, ConstRealView rw, std::string_view instr, int istep, int lun, int lpu, int& ierr) {
    (void)rw;
    int status = 0;
    std::int64_t pnum = 0;
    std::int64_t pkey = 0;
    ARPOIN(iw, "NUMRAF", pnum, lpu, status);
    ARPOIN(iw, "KEYRAF", pkey, lpu, status);
    if (status != 0) return stor_failure(lpu, ierr);
    // The directory arrays never move while nothing is freed below them: the
    // walk books only the scratch, at the end.
    auto numraf = [&]() { return iw.subspan(static_cast<std::size_t>(pnum - 1), 20); };
    auto keyraf = [&]() {
        const std::int64_t n = static_cast<std::int64_t>(iw_at(iw, pnum + kSlots - 1)) * 10;
        return iw.subspan(static_cast<std::size_t>(pkey - 1), static_cast<std::size_t>(n));
    };
    auto nw = [&](int k) -> Word& { return iw_at(iw, pnum + k - 1); };

    const std::string text = instruction_text(instr);
    const bool override_backup = text == kOverrideBackup;
    const bool restore_backup = text.compare(0, 24, kRestoreBackup) == 0;
    if (override_backup || restore_backup) {
        if (nw(kBackupTaken) != 0) return backup_failure(lpu, ierr);
        for (int k = 0; k < 3; ++k) {
            if (override_backup) {
                nw(kBackup + k) = nw(kCounters + k);
            } else {
                nw(kCounters + k) = nw(kBackup + k);
            }
        }
        nw(kBackupTaken) = 1;
        return;
    }

    if (nw(kBackup) == 0 && nw(kBackup + 1) == 0 && nw(kBackup + 2) == 0) {
        if (nw(kBackupTaken) != 0) return backup_failure(lpu, ierr);
        for (int k = 0; k < 3; ++k) nw(kBackup + k) = nw(kCounters + k);
        nw(kBackupTaken) = 1;
    }
    for (int k = 0; k < 3; ++k) {
        if (nw(kCounters + k) != nw(kBackup + k)) {
            text_line(lpu, "**** ERROR IN ARSTOR        ****");
            text_line(lpu, "**** ERROR IN *NUMRAF* data ****");
            ierr = -1;
            return;
        }
    }

    std::vector<int> codes;
    if (!selected_classes(text, codes)) {
        text_line(lpu, "**** UNKNOWN INSTRUCTON **");
        text_line(lpu, instr);
        ierr = -1;
        return;
    }

    // The scratch list for widening single-precision reals, booked at the
    // first such array.
    int sst = 0;
    const Model space(iw, lpu, sst);
    Scratch held(space);
    bool scratch = false;
    IntArray scr;
    std::int64_t lscr = 0;
    const int nt = nw(kSlots);
    std::vector<Word> zeros;
    for (int j = 11; j <= nt; ++j) {
        int itype = 0, nwpe = 0, len = 0, iclass = 0, irefl = 0;
        ARKGET(j, numraf(), keyraf(), itype, nwpe, len, iclass, irefl);
        if (nwpe <= 0 || nwpe == kPlaceholderWpe) continue;
        if (DMSINN(iw, j, 2) == kPlaceholderWpe) continue;
        if (iclass != kDirectoryClass && std::find(codes.begin(), codes.end(), iclass) == codes.end())
            continue;
        std::string name;
        int nchar = 0;
        DMSNAM(iw, j, 0, name, nchar);
        const std::int64_t key = ARRKEY(j, istep, numraf(), keyraf());
        if (key < 1 || key > std::numeric_limits<int>::max()) return put_failure(lpu, name, ierr);
        const int ikey = static_cast<int>(key);
        const std::int64_t n = len;
        int rc = 0;

        if (DMSINN(iw, j, 3) <= 0) {
            // Freed: its recorded length of zeros, taking no storage.
            zeros.assign(static_cast<std::size_t>(n * nwpe), 0);
            const ConstIntArray z(zeros);
            if (itype == 1) {
                RAFPIN(z, n, ikey, lun, rc);
            } else if (itype == 2 || (itype == 3 && irefl == 1)) {
                RAFPRE(z, n, ikey, lun, rc);
            } else if (itype == 3) {
                RAFPDP(z, n, ikey, lun, rc);
            } else if (itype == 4) {
                RAFPIN(z, 2 * n, ikey, lun, rc);
            } else {
                rc = -1;
            }
            if (rc < 0) return put_failure(lpu, name, ierr);
            continue;
        }

        const std::int64_t p = DMSPTN(iw, j);
        if (itype == 1) {
            RAFPIN(iw.subspan(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(n)), n, ikey,
                   lun, rc);
        } else if (itype == 2) {
            RAFPRE(iw.subspan(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(n)), n, ikey,
                   lun, rc);
        } else if (itype == 3 && irefl == 1) {
            if (!scratch) {
                lscr = std::min<std::int64_t>(ARSPAC(iw), 2'000'000'000) - 1;
                if (lscr >= 1) scr = held.book(arr::MSCRA, lscr);
                if (lscr < 1 || !space.ok()) return put_failure(lpu, name, ierr);
                scratch = true;
            }
            if (n > lscr) return put_failure(lpu, name, ierr);
            RAFPDW(RealView(iw, p, n), n, scr, ikey, lun, rc);
        } else if (itype == 3) {
            RAFPDP(iw.subspan(static_cast<std::size_t>(2 * p - 2), static_cast<std::size_t>(2 * n)), n,
                   ikey, lun, rc);
        } else if (itype == 4) {
            RAFPIN(iw.subspan(static_cast<std::size_t>(2 * p - 2), static_cast<std::size_t>(2 * n)),
                   2 * n, ikey, lun, rc);
        } else {
            rc = -1;
        }
        if (rc < 0) return put_failure(lpu, name, ierr);
    }

    if (scratch) {
        held.release();
        if (!space.ok()) return stor_failure(lpu, ierr);
    }
    int rc = 0;
    RAFUPD(lun, rc);
    if (rc < 0) return stor_failure(lpu, ierr);
}

void RAFWRI(IntArray iw, ConstRealView rw, std::span<const std::string, 3> title, int lpu, int& ierr) {
    (void)title;
    int status = 0;
    const Model m(iw, lpu, status);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nma = m.count(prm::NMA);
    const int lunraf = static_cast<int>(m.count(prm::LUNRAF));
    if (status != 0) return fail_old_spaced(lpu, "RAFWRI", ierr);

    constexpr int kMxglpr = 15, kMxelre = 16, kMxstep = 10, kMxzyb = 6;
    m.put(prm::MXGLPR, kMxglpr);
    m.put(prm::MXELRE, kMxelre);
    m.put(prm::MXSTEP, kMxstep);
    m.put(prm::MXZYB, kMxzyb);
    m.put(prm::IPXVER, 727);
    if (status != 0) return fail_old_spaced(lpu, "RAFWRI", ierr);

    const std::int64_t ltzyb = std::max<std::int64_t>(nma, 0) * kMxzyb;
    const std::int64_t lrelpa = std::max<std::int64_t>(nel, 0) * kMxelre;
    if (lrelpa > std::numeric_limits<Word>::max() / 2) {
        if (lpu > 0) unit_write_line(lpu, " RELPA does not fit the work array's lengths");
        return fail_old_spaced(lpu, "RAFWRI", ierr);
    }
    // The result frames, booked with the structure and stored with it, and
    // cleared, so that the file depends on the model alone.
    const auto frame = [&](auto array, std::int64_t len) {
        m.book(array, len, "STRU");
        m.clear(array);
    };
    frame(arr::MGLRES, kMxglpr * kMxstep);
    frame(arr::MPEVEC, 1);
    frame(arr::WALOPR, 1);
    frame(arr::TGLRES, 1);
    frame(arr::NPSO, 1);
    frame(arr::MELSO, 1);
    frame(arr::TGEPA, 1);
    frame(arr::TZYB, ltzyb);
    frame(arr::RELPA, lrelpa);
    if (status != 0) return fail_old_spaced(lpu, "RAFWRI", ierr);
    const IntArray mglres = m.writable(arr::MGLRES);
    if (status != 0) return fail_old_spaced(lpu, "RAFWRI", ierr);
    for (int k : {1, 2, 3, 9, 10}) iw_at(mglres, k) = 1;

    ARSTOR(iw, rw, kStoreStructure, 0, lunraf, lpu, status);
    if (status != 0) return fail_old_spaced(lpu, "RAFWRI", ierr);
}

}  // namespace korvane
