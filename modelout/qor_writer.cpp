#include "modelout/qor_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelout/qor_attributes.h"
#include "modelout/qor_elements.h"
#include "modelout/qor_fields.h"
#include "modelout/qor_geometries.h"
#include "modelout/qor_groups.h"
#include "modelout/qor_loads.h"
#include "modelout/qor_materials.h"
#include "modelout/qor_nodes.h"

namespace korvane {
namespace {

// Named arrays and parameters of the work array, found by name right
// before use. A failed lookup leaves the status negative (after the
// manager's own lines) and gives an empty array.
class Store {
public:
    Store(IntArray iw, int lpu) : iw_(iw), lpu_(lpu) {}

    bool ok() const { return st_ == 0; }
    int lpu() const { return lpu_; }
    IntArray iw() const { return iw_; }

    IntArray ints(std::string_view name) {
        std::int64_t pos = 0, len = 0;
        if (!locate(name, pos, len) || len == 0) return {};
        return iw_.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
    }
    // The reals of the array, or its first n when n >= 0 (it must hold them).
    RealView reals(std::string_view name, std::int64_t n = -1) {
        std::int64_t pos = 0, len = 0;
        if (!locate(name, pos, len)) return {};
        if (n >= 0) {
            require_elements(name, n, len);
            len = n;
        }
        if (len == 0) return {};
        return RealView(iw_, pos, len);
    }
    // Whether every named array can be found (a missing one is reported).
    bool have(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) {
            if (!ok()) return false;
            ARGTIP(iw_, name, lpu_, st_);
        }
        return ok();
    }
    // Whether the array has been booked (and has storage).
    bool exists(std::string_view name) const { return DMSINQ(iw_, name, 3) > 0; }

    std::int64_t param(std::string_view name) {
        if (mstru_.empty()) mstru_ = ints("MSTRU");
        if (!ok()) return 0;
        return GTSTRU(mstru_, name, lpu_, st_);
    }

    // The first n elements of an array that must hold at least n.
    static IntArray head(IntArray a, std::int64_t n, std::string_view name) {
        n = std::max<std::int64_t>(n, 0);
        require_elements(name, n, static_cast<std::int64_t>(a.size()));
        return a.first(static_cast<std::size_t>(n));
    }

    // Books the scratch list MSCRA of len words (a view of it) and frees it.
    IntArray book_scratch(std::int64_t len) {
        std::int64_t pos = 0;
        ARBOOK(iw_, "MSCRA", pos, std::max<std::int64_t>(len, 0), "SKIP", "IN", lpu_, st_);
        if (!ok() || len <= 0) return {};
        return iw_.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
    }
    void free_scratch() { ARFREE(iw_, "MSCRA", "NOCLEAN", lpu_, st_); }

    int& status() { return st_; }

private:
    bool locate(std::string_view name, std::int64_t& pos, std::int64_t& len) {
        if (!ok()) return false;
        pos = ARGTIP(iw_, name, lpu_, st_);
        if (!ok()) return false;
        len = ARSIZE(iw_, name, lpu_, st_);
        return ok();
    }

    IntArray iw_;
    int lpu_;
    int st_ = 0;
    IntArray mstru_;
};

// The counts of the model.
struct Counts {
    std::int64_t nnp, nel, nma, nge, necc, nlc, ntrans, nldcs, nwmnpc, mxgepr, mxmapr, mxadpr,
        mxicegpr;
};

Counts read_counts(Store& s) {
    Counts c{};
    c.nnp = s.param("NNP");
    c.nel = s.param("NEL");
    c.nma = s.param("NMA");
    c.nge = s.param("NGE");
    c.necc = s.param("NECC");
    c.nlc = s.param("NLC");
    c.ntrans = s.param("NTRANS");
    c.nldcs = s.param("NLDCS");
    c.nwmnpc = s.param("NWMNPC");
    c.mxgepr = s.param("MXGEPR");
    c.mxmapr = s.param("MXMAPR");
    c.mxadpr = s.param("MXADPR");
    c.mxicegpr = s.param("MXICEGPR");
    for (std::int64_t* v : {&c.nnp, &c.nel, &c.nma, &c.nge, &c.necc, &c.nlc, &c.ntrans, &c.nldcs,
                            &c.nwmnpc, &c.mxgepr, &c.mxmapr, &c.mxadpr, &c.mxicegpr})
        *v = std::max<std::int64_t>(*v, 0);
    return c;
}

// The result prefix: the text of ICRPRE without trailing blanks.
std::string result_prefix(Store& s) {
    const IntArray icrpre = s.ints("ICRPRE");
    if (!s.ok()) return {};
    std::string text(256, ' ');
    INT2CH(text, icrpre, std::min<std::int64_t>(256, static_cast<std::int64_t>(icrpre.size())),
           s.lpu(), s.status());
    text.resize(static_cast<std::size_t>(LENCHR(text)));
    return text;
}

// Opens the output file (status UNKNOWN: an existing file is written from
// its start); a failure adds the file's name to the open report.
bool open_output(const std::string& name, int unit, int lpu) {
    int err = 0;
    OPNFIL(name, unit, 1, 10, 1, 0, 0, 0, lpu, err);
    if (err == 0) return true;
    unit_write_line(lpu, "   File: " + name);
    return false;
}

// A title line cut or padded to 72 characters.
std::string title_line(const std::string& t) {
    std::string s = t.substr(0, std::min<std::size_t>(t.size(), 72));
    s.resize(72, ' ');
    return s;
}

}  // namespace

void SHRECC(RealView ecc, std::int64_t nstride, std::int64_t necc, IntArray melecc,
            std::int64_t nwmnpc, int /*lpu*/, int& /*ierr*/) {
    necc = std::max<std::int64_t>(necc, 0);
    nwmnpc = std::max<std::int64_t>(nwmnpc, 0);
    nstride = std::max<std::int64_t>(nstride, 3);
    if (necc == 0 || nwmnpc == 0) return;
    require_elements("SHRECC", (necc - 1) * nstride + 3, ecc.size());
    require_elements("SHRECC", nwmnpc, static_cast<std::int64_t>(melecc.size()));
    std::vector<char> zero(static_cast<std::size_t>(necc + 1), 0);
    bool any = false;
    for (std::int64_t n = 1; n <= necc; ++n) {
        const std::int64_t b = (n - 1) * nstride;
        const double s = std::fabs(ecc[b + 1]) + std::fabs(ecc[b + 2]) + std::fabs(ecc[b + 3]);
        if (s <= 1.0e-10) {
            zero[static_cast<std::size_t>(n)] = 1;
            any = true;
        }
    }
    if (!any) return;
    for (std::int64_t k = 1; k <= nwmnpc; ++k) {
        const Word n = iw_at(melecc, k);
        if (n >= 1 && n <= necc && zero[static_cast<std::size_t>(n)] != 0) iw_at(melecc, k) = 0;
    }
}

void CHK_Doubly_Def(IntArray iw, RealView /*rw*/, int lpu, int& ierr) {
    struct List {
        std::string_view array, count, label;
    };
    static constexpr std::array<List, 7> kLists = {{
        {"MNPEX", "NNP", "Nodes   "},
        {"MELEX", "NEL", "Elements"},
        {"MEXMAT", "NMA", "Material"},
        {"MEXGEO", "NGE", "Geometry"},
        {"MEXECC", "NECC", "Eccentr."},
        {"MEXLOC", "NLC", "Unitvec "},
        {"MEXTRA", "NTRANS", "NodTrans"},
    }};
    Store s(iw, lpu);
    std::array<std::int64_t, kLists.size()> counts{};
    for (std::size_t k = 0; k < kLists.size(); ++k) counts[k] = s.param(kLists[k].count);
    if (!s.ok()) return fail(lpu, "CHK_Doubly_Def", ierr);
    for (std::size_t k = 0; k < kLists.size(); ++k) {
        if (counts[k] <= 0) continue;
        const IntArray ids = Store::head(s.ints(kLists[k].array), counts[k], kLists[k].array);
        if (!s.ok()) return fail(lpu, "CHK_Doubly_Def", ierr);
        const auto zero = std::find(ids.begin(), ids.end(), 0);
        const auto n = static_cast<std::int64_t>(zero - ids.begin());
        int st = 0;
        NUMOCC(ids, n, 1, lpu, st);
        if (st == 0) continue;
        fail(lpu, "CHK_Doubly_Def", ierr);
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
        std::string line = "   Conflict during genreration of IDs for: ";
        line += kLists[k].label;
        unit_write_line(lpu, line);
        return;
    }
}

void KWRELCHK(IntArray iw, RealView /*rw*/, int lpu, int& ierr) {
    Store s(iw, lpu);
    const Counts c = read_counts(s);
    const IntArray meltyp = s.ints("MELTYP");
    const IntArray melmat = s.ints("MELMAT");
    const IntArray matyp = s.ints("MATYP");
    const IntArray mnpc = s.ints("MNPC");
    const IntArray mpmnpc = s.ints("MPMNPC");
    const IntArray melecc = s.ints("MELECC");
    RealView tcoord = s.reals("TCOORD", 3 * c.nnp);
    RealView ecc = s.reals("ECC", 9 * c.necc);
    const IntArray meltrans = s.exists("MELTRANS") ? s.ints("MELTRANS") : IntArray{};
    if (!s.ok()) return fail(lpu, "KWRELCHK", ierr);
    if (c.nel == 0) return;
    require_elements("KWRELCHK", c.nel, static_cast<std::int64_t>(meltyp.size()));
    require_elements("KWRELCHK", c.nel, static_cast<std::int64_t>(melmat.size()));
    require_elements("KWRELCHK", c.nma, static_cast<std::int64_t>(matyp.size()));
    if (!meltrans.empty())
        require_elements("KWRELCHK", c.nel, static_cast<std::int64_t>(meltrans.size()));
    std::array<double, 6> x{};
    for (std::int64_t e = 1; e <= c.nel; ++e) {
        if (iw_at(meltyp, e) != 15) continue;
        if (!meltrans.empty() && iw_at(meltrans, e) != 0) continue;
        const std::int64_t m = iw_at(melmat, e);
        if (m >= 1 && m <= c.nma && iw_at(matyp, m) == 18) continue;
        int st = 0;
        COOELM(e, RealView(x), mnpc, mpmnpc, melecc, tcoord, ecc, 9, 2, lpu, st);
        if (st != 0) return fail(lpu, "KWRELCHK", ierr);
        const double dx = x[3] - x[0], dy = x[4] - x[1], dz = x[5] - x[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 1.0e-20) iw_at(meltyp, e) = -15;
    }
}

void QORWRI(IntArray iw, RealView rw, std::span<const std::string, 3> title, int lpu, int& ierr) {
    const auto failed = [&] {
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
        fail_old(lpu, "QORWRI", ierr);
    };
    int st = 0;

    // 1. Ids defined twice end the writer before any file is opened.
    CHK_Doubly_Def(iw, rw, lpu, st);
    if (st != 0) return failed();

    // 2. Unit and options.
    Store s(iw, lpu);
    const int lunit = static_cast<int>(s.param("LPUQOR"));
    const std::int64_t ixact = s.param("iXact");
    const std::int64_t iopen = s.param("iOpenQOR");
    const std::int64_t iskiploa = s.param("iSkipLOA");
    const std::int64_t ilofil = s.param("ILOFIL");
    const std::int64_t idprog = s.param("IDPROG");
    const std::int64_t iaddex = s.param("IAddEx");
    const std::int64_t is82q4 = s.param("iS82Q4");
    const std::int64_t igeoform = s.param("iGeoForm");
    const std::int64_t nblade = s.param("nBlade");
    const std::int64_t nelgrp = s.param("NELGRP");
    const std::int64_t nnset = s.param("nNSet");
    const std::int64_t nusrpart = s.param("nUsrPart");
    const std::int64_t iversion = s.param("iKorvVer");
    const Counts c = read_counts(s);
    if (!s.ok()) return failed();

    // 3. The file, unless the caller has opened the unit.
    std::string prefix;
    if (ixact != 1 && iopen != -1) {
        prefix = result_prefix(s);
        if (!s.ok() || !open_output(prefix + "_qor.fem", lunit, lpu)) return failed();
    }

    // 4. The heading lines.
    if (ixact == 1 || iopen != -1) {
        unit_write_line(lunit, " HEAD     " + title_line(title[0]));
        unit_write_line(lunit, std::string(10, ' ') + title_line(title[1]));
        unit_write_line(lunit, std::string(10, ' ') + title_line(title[2]));
    }

    // 5. References to zero eccentricities are cleared.
    {
        RealView ecc = s.reals("ECC");
        const IntArray melecc = s.ints("MELECC");
        if (!s.ok()) return failed();
        SHRECC(ecc, 9, c.necc, melecc, c.nwmnpc, lpu, st);
    }

    // Runs one record writer with a scratch list of len words around it.
    const auto with_scratch = [&](std::int64_t len, auto&& writer) {
        const IntArray scratch = s.book_scratch(len);
        if (!s.ok()) return false;
        int wst = 0;
        writer(scratch, wst);
        s.free_scratch();
        return wst == 0 && s.ok();
    };
    const auto part = [](IntArray a, std::int64_t from, std::int64_t n) {
        return a.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(n));
    };

    // 6. Nodes.
    if (!s.have({"MNPEX", "TCOORD", "NBOUN"})) return failed();
    if (!with_scratch(c.nnp, [&](IntArray scr, int& wst) {
            KWRNOD(c.nnp, s.ints("MNPEX"), s.reals("TCOORD"), s.ints("NBOUN"), scr, lunit, wst);
        }))
        return failed();

    // 7. Zero-length beams.
    KWRELCHK(iw, rw, lpu, st);
    if (st != 0) return failed();

    // 8. Elements.
    if (!s.have({"MELTYP", "MELMAT", "MELGEO", "MELECC", "MELLOC", "MNPC", "MPMNPC", "MELEX",
                 "MEXGEO", "MEXMAT", "MEXECC", "MEXLOC", "MEXTRA"}))
        return failed();
    if (!with_scratch(2 * c.nel, [&](IntArray scr, int& wst) {
            const IntArray mnpex = s.ints("MNPEX"), mexgeo = s.ints("MEXGEO"),
                           mexmat = s.ints("MEXMAT"), mexecc = s.ints("MEXECC"),
                           mexloc = s.ints("MEXLOC"), mextra = s.ints("MEXTRA");
            if (!s.ok()) return;
            KWRELM(c.nel, s.ints("MELTYP"), s.ints("MELMAT"), s.ints("MELGEO"), s.ints("MELECC"),
                   s.ints("MELLOC"), s.ints("MNPC"), s.ints("MPMNPC"), s.ints("MELEX"),
                   Store::head(mnpex, c.nnp, "MNPEX"), Store::head(mexgeo, c.nge, "MEXGEO"),
                   Store::head(mexmat, c.nma, "MEXMAT"), Store::head(mexecc, c.necc, "MEXECC"),
                   Store::head(mexloc, c.nlc, "MEXLOC"), part(scr, 0, c.nel),
                   part(scr, c.nel, c.nel), c.nnp, s.reals("TCOORD", 3 * c.nnp), is82q4, iaddex,
                   Store::head(mextra, c.ntrans, "MEXTRA"), lunit, wst);
        }))
        return failed();

    // 9. Geometries; the first scratch word carries the number format.
    if (!s.have({"MGETYP", "TCRGEO"})) return failed();
    if (!with_scratch(2 * c.nge, [&](IntArray scr, int& wst) {
            if (c.nge > 0) iw_at(scr, 1) = static_cast<Word>(igeoform);
            KWRGEO(c.nge, c.mxgepr, s.ints("MEXGEO"), s.ints("MGETYP"), s.reals("TCRGEO"),
                   part(scr, 0, c.nge), part(scr, c.nge, c.nge), lunit, wst);
        }))
        return failed();

    // 10. Blade elements.
    if (nblade > 0) {
        int wst = 0;
        kwrbladelm(c.nel, s.ints("MELEX"), s.ints("MELTYP"), s.ints("MELGEO"), c.nge, c.mxgepr,
                   s.ints("MGETYP"), s.reals("TCRGEO"), lunit, wst);
        if (wst != 0 || !s.ok()) return failed();
    }

    // 11. Unit vectors and node transformations.
    if (!s.have({"ZLOC", "RNTRAN"})) return failed();
    if (!with_scratch(c.nlc, [&](IntArray scr, int& wst) {
            KWRTRA(c.nlc, s.ints("MEXLOC"), s.reals("ZLOC"), c.ntrans, s.ints("MEXTRA"),
                   s.reals("RNTRAN"), scr, lunit, wst);
        }))
        return failed();

    // 12. Eccentricities.
    if (!with_scratch(c.necc, [&](IntArray scr, int& wst) {
            KWRECC(c.necc, s.ints("MEXECC"), s.reals("ECC"), 9, scr, lunit, wst);
        }))
        return failed();

    // 13. Materials.
    if (!s.have({"MATYP", "TMAPA"})) return failed();
    if (!with_scratch(2 * c.nma, [&](IntArray scr, int& wst) {
            KWRMAT(c.nma, c.mxmapr, s.ints("MEXMAT"), s.ints("MATYP"), s.reals("TMAPA"),
                   part(scr, 0, c.nma), part(scr, c.nma, c.nma), lunit, wst);
        }))
        return failed();

    // 14. A model for the program of code 11 ends here.
    if (idprog == 11) return;

    // 15. Masses.
    if (!s.have({"TNMASS", "ADMA", "X_ELMASS"})) return failed();
    if (!with_scratch(c.nnp + c.nel, [&](IntArray scr, int& wst) {
            KWRMAS(c.nnp, c.nel, s.ints("MNPEX"), s.ints("MELEX"), s.reals("TNMASS"),
                   s.reals("ADMA"), c.mxadpr, scr, s.reals("X_ELMASS"), lunit, wst);
        }))
        return failed();

    // 16. Element transformations.
    if (s.exists("MELTRANS")) {
        int wst = 0;
        const IntArray mnpex = s.ints("MNPEX");
        KWR_ElmTr(c.nel, s.ints("MELEX"), s.ints("MELTYP"), s.ints("MELTRANS"),
                  Store::head(mnpex, c.nnp, "MNPEX"), lunit, wst);
        if (wst != 0 || !s.ok()) return failed();
    }

    if (idprog == 10) {
        // 17. Hinges.
        if (!s.have({"MELFIX", "MELFLD"})) return failed();
        int wst = 0;
        KWRFIX(c.nel, s.ints("MELFIX"), s.ints("MNPC"), s.ints("MPMNPC"), s.ints("MELEX"), lunit,
               wst);
        if (wst != 0 || !s.ok()) return failed();
        // 18. Flooded members.
        if (!with_scratch(2 * c.nel, [&](IntArray scr, int& fst) {
                KWRFLD(c.nel, s.ints("MELFLD"), s.ints("MELEX"), part(scr, 0, c.nel),
                       part(scr, c.nel, c.nel), lunit, fst);
            }))
            return failed();
    }

    // 19. Model only.
    if (iskiploa == 1) return;

    // 20. Loads to a file of their own.
    if (ilofil >= 1) {
        unit_close(lunit);
        if (prefix.empty()) prefix = result_prefix(s);
        if (!s.ok() || !open_output(prefix + "_qor_load.fem", lunit, lpu)) return failed();
    }

    // 21. Loads; a model without surface-load kinds takes kind 1 (pressure
    // at the nodes) everywhere.
    if (!s.have({"MEXLOA", "CONLOA", "DISLOA", "SURLOA", "VOLMLO"})) return failed();
    const bool has_mlotyp = s.exists("MLOTYP");
    const std::int64_t nrank = std::max(c.nel, c.nnp);
    const std::int64_t nkind = has_mlotyp ? 0 : count_product("QORWRI", c.nel, c.nldcs);
    if (!with_scratch(nrank + nkind, [&](IntArray scr, int& wst) {
            IntArray kinds;
            if (has_mlotyp) {
                kinds = s.ints("MLOTYP");
            } else {
                kinds = part(scr, nrank, nkind);
                std::fill(kinds.begin(), kinds.end(), 1);
            }
            KWRLOA(c.nnp, c.nel, c.nldcs, s.ints("MNPEX"), s.ints("MELEX"), s.ints("MEXLOA"),
                   s.ints("MELTYP"), s.reals("CONLOA"), s.reals("DISLOA"), s.reals("SURLOA"),
                   s.reals("VOLMLO"), kinds, part(scr, 0, nrank), lunit, wst,
                   QuadSplit{is82q4, iaddex});
        }))
        return failed();

    // 22. Groups.
    if (nelgrp >= 1 && !s.have({"MPMGRP", "MMGRUP", "MPMEGR", "MEGR", "ICEGR"})) return failed();
    if (nelgrp >= 1 &&
        !with_scratch(c.nel, [&](IntArray scr, int& wst) {
            KWrGrup(nelgrp, s.ints("MPMGRP"), s.ints("MMGRUP"), s.ints("MPMEGR"), s.ints("MEGR"),
                    s.ints("ICEGR"), c.mxicegpr, s.ints("MELTYP"), c.nel, s.ints("MELEX"), scr,
                    lunit, wst);
        }))
        return failed();

    // 23. Node sets.
    if (nnset >= 1) {
        if (!s.have({"MPMNSET", "MNSET", "ICNSET", "MEXNSET"})) return failed();
        int wst = 0;
        const IntArray mnpex = s.ints("MNPEX");
        KWrNSet(nnset, Store::head(mnpex, c.nnp, "MNPEX"), s.ints("MPMNSET"), s.ints("MNSET"),
                s.ints("ICNSET"), s.ints("MEXNSET"), lunit, wst);
        if (wst != 0 || !s.ok()) return failed();
    }

    // 24. Parts.
    const bool parts = nusrpart >= 1 && iversion >= 503;
    if (parts && !s.have({"MELPART", "ICPARTID", "MPARTINF"})) return failed();
    if (nusrpart >= 1 && iversion >= 503 &&
        !with_scratch(c.nel, [&](IntArray scr, int& wst) {
            KWrPart(nusrpart, s.ints("MELPART"), s.ints("ICPARTID"), s.ints("MPARTINF"),
                    s.ints("MELTYP"), c.nel, s.ints("MELEX"), scr, lunit, wst);
        }))
        return failed();
}

}  // namespace korvane
