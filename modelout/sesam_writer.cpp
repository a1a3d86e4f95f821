#include "modelout/sesam_writer.h"

#include <string_view>

#include "datastore/file_open.h"
#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelout/sesam_cards.h"
#include "modelout/sesam_loads.h"
#include "modelout/sesam_sections.h"

namespace korvane {
namespace {

// Finds named arrays of the work array as spans and views of their whole
// booked length. A failed look-up (or an array of the other element size)
// leaves ok() false; the manager has written its own lines.
class ArrayFinder {
public:
    ArrayFinder(IntArray iw, int lpu) : iw_(iw), lpu_(lpu) {}

    ConstIntArray ints(std::string_view name) {
        const std::int64_t pos = find(name, 1);
        if (pos == 0) return {};
        return iw_.subspan(static_cast<std::size_t>(pos - 1),
                           static_cast<std::size_t>(DMSINQ(iw_, name, 1)));
    }
    RealView reals(std::string_view name) {
        const std::int64_t pos = find(name, 2);
        if (pos == 0) return {};
        return RealView(iw_, pos, DMSINQ(iw_, name, 1));
    }
    bool ok() const { return ok_; }

private:
    // Position of the array, 0 after a failure.
    std::int64_t find(std::string_view name, int words_per_element) {
        int status = 0;
        std::int64_t pos = 0;
        ARPOIN(iw_, name, pos, lpu_, status);
        if (status != 0 || pos < 1 || DMSINQ(iw_, name, 2) != words_per_element) {
            ok_ = false;
            return 0;
        }
        return pos;
    }

    IntArray iw_;
    int lpu_;
    bool ok_ = true;
};

// The counts of the parameter store.
class Counts {
public:
    Counts(ConstIntArray mstru, int lpu) : mstru_(mstru), lpu_(lpu) {}
    std::int64_t operator()(std::string_view name) {
        int status = 0;
        const std::int32_t v = GTSTRU(mstru_, name, lpu_, status);
        if (status != 0) ok_ = false;
        return v;
    }
    bool ok() const { return ok_; }

private:
    ConstIntArray mstru_;
    int lpu_;
    bool ok_ = true;
};

void sesam_failed(int lpu, int& ierr) {
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    fail_old(lpu, "SESAM ", ierr);
}

// The result prefix: the text of ICRPRE up to its last non-blank character.
bool result_prefix(ArrayFinder& arrays, int lpu, std::string& prefix) {
    const ConstIntArray icrpre = arrays.ints("ICRPRE");
    if (!arrays.ok()) return false;
    prefix.assign(icrpre.size(), ' ');
    if (!icrpre.empty()) {
        int status = 0;
        INT2CH(prefix, icrpre, static_cast<std::int64_t>(icrpre.size()), lpu, status);
        if (status != 0) return false;
    }
    prefix.resize(static_cast<std::size_t>(LENCHR(prefix)));
    return true;
}

bool open_file(const std::string& name, int unit, int lpu) {
    int status = 0;
    OPNSTA(name, unit, 0, status);
    if (status == 0) return true;
    unit_write_line(lpu, "   Cannot open the file : " + name);
    return false;
}

}  // namespace

void SESWRT(std::int64_t nnp, std::int64_t nel, std::int64_t nma, std::int64_t nge,
            std::int64_t mxmapr, std::int64_t mxgepr, ConstIntArray mnpc, ConstIntArray mpmnpc,
            ConstIntArray mnpex, ConstIntArray melex, ConstIntArray mgetyp, ConstIntArray nboun,
            ConstIntArray melgeo, ConstIntArray melmat, ConstIntArray melecc,
            ConstIntArray melloc, ConstIntArray mexmat, ConstIntArray mexgeo,
            ConstIntArray mexecc, std::int64_t necc, RealView tcoord, RealView tcrgeo,
            RealView tmapa, RealView ecc, RealView zloc, std::int64_t nlc, ConstIntArray meltyp,
            ConstIntArray matyp, ConstIntArray mexloc, ConstIntArray mextra, int lunit, int lpu,
            int& ierr) {
    int status = 0;
    auto failed = [&] {
        ierr += status;
        fail(lpu, "SESWRT", ierr);
    };
    SWIDEN(lunit);
    if (nnp > 0) {
        SWGNOD(nnp, mnpex, lunit, lpu, status);
        if (status < 0) return failed();
        SWGCOO(nnp, tcoord, lunit, lpu, status);
        if (status < 0) return failed();
    }
    if (nel > 0) {
        SWGELM(nel, mnpc, mpmnpc, melex, meltyp, lunit, lpu, status);
        if (status < 0) return failed();
        SWGELR(nel, melgeo, melmat, melloc, melecc, mexecc, mexmat, mexgeo, mpmnpc, mexloc,
               meltyp, mextra, lunit, lpu, status);
        if (status < 0) return failed();
    }
    if (nge > 0) {
        SWGSEC(mexgeo, tcrgeo, nge, mxgepr, mgetyp, lunit, lpu, status);
        if (status < 0) return failed();
    }
    if (nlc > 0) {
        SWGUNV(nlc, mexloc, zloc, lunit, lpu, status);
        if (status < 0) return failed();
    }
    if (necc > 0) {
        SWGECC(mexecc, ecc, necc, lunit, lpu, status);
        if (status < 0) return failed();
    }
    if (nma > 0) {
        SWMSEL(mexmat, tmapa, nma, mxmapr, matyp, lunit, lpu, status);
        if (status < 0) return failed();
        SWMSPR(mexmat, tmapa, nma, mxmapr, matyp, lunit, lpu, status);
        if (status < 0) return failed();
    }
    SWMISO(mexmat, tmapa, nma, mxmapr, matyp, lunit, lpu, status);
    if (status < 0) return failed();
    SWBNBC(nnp, nboun, lunit, lpu, status);
    if (status < 0) return failed();
    SWIEND(lunit);
}

void SESAM(IntArray iw, RealView /*rw*/, const std::array<std::string, 3>& /*title*/, int lpu,
           int& ierr) {
    // 1. Counts and arrays.
    int status = 0;
    const std::int64_t pmstru = ARGTIP(iw, "MSTRU", lpu, status);
    if (status != 0 || pmstru < 1) return sesam_failed(lpu, ierr);
    const ConstIntArray mstru = iw.subspan(static_cast<std::size_t>(pmstru - 1),
                                           static_cast<std::size_t>(DMSINQ(iw, "MSTRU", 1)));
    Counts count(mstru, lpu);
    const std::int64_t nnp = count("NNP");
    const std::int64_t nel = count("NEL");
    const std::int64_t nma = count("NMA");
    const std::int64_t nge = count("NGE");
    const std::int64_t nlc = count("NLC");
    const std::int64_t ntrans = count("NTRANS");
    const std::int64_t necc = count("NECC");
    const std::int64_t mxgepr = count("MXGEPR");
    const std::int64_t mxmapr = count("MXMAPR");
    const std::int64_t mxadpr = count("MXADPR");
    const std::int64_t noload = count("NOLOAD");
    const int lunit = static_cast<int>(count("LPUS80"));
    if (!count.ok()) return sesam_failed(lpu, ierr);

    ArrayFinder arrays(iw, lpu);
    const ConstIntArray mnpex = arrays.ints("MNPEX");
    const RealView tcoord = arrays.reals("TCOORD");
    const ConstIntArray nboun = arrays.ints("NBOUN");
    const RealView tnmass = arrays.reals("TNMASS");
    const ConstIntArray melex = arrays.ints("MELEX");
    const ConstIntArray meltyp = arrays.ints("MELTYP");
    const ConstIntArray melmat = arrays.ints("MELMAT");
    const ConstIntArray melgeo = arrays.ints("MELGEO");
    const ConstIntArray melecc = arrays.ints("MELECC");
    const ConstIntArray melloc = arrays.ints("MELLOC");
    const ConstIntArray mpmnpc = arrays.ints("MPMNPC");
    const ConstIntArray mnpc = arrays.ints("MNPC");
    const RealView adma = arrays.reals("ADMA");
    const ConstIntArray mgetyp = arrays.ints("MGETYP");
    const ConstIntArray mexgeo = arrays.ints("MEXGEO");
    const RealView tcrgeo = arrays.reals("TCRGEO");
    const ConstIntArray matyp = arrays.ints("MATYP");
    const ConstIntArray mexmat = arrays.ints("MEXMAT");
    const RealView tmapa = arrays.reals("TMAPA");
    const ConstIntArray mexecc = arrays.ints("MEXECC");
    const RealView ecc = arrays.reals("ECC");
    const ConstIntArray mexloc = arrays.ints("MEXLOC");
    const RealView zloc = arrays.reals("ZLOC");
    const ConstIntArray mextra = arrays.ints("MEXTRA");
    const RealView rntran = arrays.reals("RNTRAN");
    std::string prefix;
    if (!arrays.ok() || !result_prefix(arrays, lpu, prefix)) return sesam_failed(lpu, ierr);

    // 2. The model file.
    if (!open_file(prefix + "_sesam.fem", lunit, lpu)) return sesam_failed(lpu, ierr);

    // 3. The model cards, IDENT to IEND.
    SESWRT(nnp, nel, nma, nge, mxmapr, mxgepr, mnpc, mpmnpc, mnpex, melex, mgetyp, nboun, melgeo,
           melmat, melecc, melloc, mexmat, mexgeo, mexecc, necc, tcoord, tcrgeo, tmapa, ecc, zloc,
           nlc, meltyp, matyp, mexloc, mextra, lunit, lpu, status);
    if (status != 0) return sesam_failed(lpu, ierr);

    // 4. Back over the IEND just written: the next card takes its place and
    // the file ends behind the last card written.
    unit_backspace(lunit);

    // 5. Transformations and masses, and the one IEND of the file.
    SWBNTR(ntrans, rntran, mextra, lunit, lpu, status);
    if (status != 0) return sesam_failed(lpu, ierr);
    SWBNMA(nnp, tnmass, lunit, lpu, status);
    if (status != 0) return sesam_failed(lpu, ierr);
    SWBEMA(nel, adma, mxadpr, lunit, lpu, status);
    if (status != 0) return sesam_failed(lpu, ierr);
    SWIEND(lunit);

    // 6. No load file when asked so.
    if (noload == 1) return;

    // 7. The load file.
    unit_close(lunit);
    if (!open_file(prefix + "_sesam_load.fem", lunit, lpu)) return sesam_failed(lpu, ierr);

    // 8. Each load family over all load cases; the count and the arrays are
    // taken again for each.
    auto load_family = [&](auto write) {
        Counts again(mstru, lpu);
        const std::int64_t nldcs = again("NLDCS");
        ArrayFinder loads(iw, lpu);
        if (!again.ok()) return false;
        write(nldcs, loads);
        return loads.ok() && status == 0;
    };
    const bool written =
        load_family([&](std::int64_t nldcs, ArrayFinder& a) {
            const ConstIntArray mexloa = a.ints("MEXLOA");
            const RealView conloa = a.reals("CONLOA");
            if (a.ok()) SWBNLO(conloa, mexloa, nnp, nldcs, lunit, lpu, status);
        }) &&
        load_family([&](std::int64_t nldcs, ArrayFinder& a) {
            const ConstIntArray mexloa = a.ints("MEXLOA");
            const RealView disloa = a.reals("DISLOA");
            if (a.ok()) SWBELO(disloa, mexloa, nel, nldcs, lunit, lpu, status);
        }) &&
        load_family([&](std::int64_t nldcs, ArrayFinder& a) {
            const ConstIntArray mexloa = a.ints("MEXLOA");
            const RealView surloa = a.reals("SURLOA");
            const ConstIntArray mlotyp = a.ints("MLOTYP");
            if (a.ok()) SWBEUS(surloa, mlotyp, mexloa, nel, nldcs, lunit, lpu, status);
        }) &&
        load_family([&](std::int64_t nldcs, ArrayFinder& a) {
            const ConstIntArray mexloa = a.ints("MEXLOA");
            const RealView volmlo = a.reals("VOLMLO");
            if (a.ok()) SWBGRA(volmlo, mexloa, nldcs, lunit, lpu, status);
        });
    if (!written) return sesam_failed(lpu, ierr);
    // 9. The load file stays open; the driver closes its units.
}

}  // namespace korvane
