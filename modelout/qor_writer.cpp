#include "modelout/qor_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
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
#include "modelout/model_motions.h"
#include "modelout/written_losses.h"

namespace korvane {
namespace {

// The counts of the model (negative ones as 0).
struct Counts {
    std::int64_t nnp, nel, nma, nge, necc, nlc, ntrans, nldcs, nwmnpc, mxgepr, mxmapr, mxadpr,
        mxicegpr;
};

Counts read_counts(const ModelReader& m) {
    const auto count = [&](Param p) { return std::max<std::int64_t>(m.count(p), 0); };
    Counts c{};
    c.nnp = count(prm::NNP);
    c.nel = count(prm::NEL);
    c.nma = count(prm::NMA);
    c.nge = count(prm::NGE);
    c.necc = count(prm::NECC);
    c.nlc = count(prm::NLC);
    c.ntrans = count(prm::NTRANS);
    c.nldcs = count(prm::NLDCS);
    c.nwmnpc = count(prm::NWMNPC);
    c.mxgepr = count(prm::MXGEPR);
    c.mxmapr = count(prm::MXMAPR);
    c.mxadpr = count(prm::MXADPR);
    c.mxicegpr = count(prm::MXICEGPR);
    return c;
}

// The result prefix: the text of ICRPRE without trailing blanks.
std::string result_prefix(const ModelReader& m) {
    const ConstIntArray icrpre = m.array(arr::ICRPRE);
    if (!m.ok()) return {};
    std::string text(256, ' ');
    INT2CH(text, icrpre, std::min<std::int64_t>(256, static_cast<std::int64_t>(icrpre.size())),
           m.lpu(), m.status());
    text.resize(static_cast<std::size_t>(LENCHR(text)));
    return text;
}

// Opens the output file (status UNKNOWN: an output, which replaces an older
// file of its name only when written whole); a failure adds the file's name
// to the open report.
bool open_output(const std::string& name, int unit, int lpu) {
    int err = 0;
    OPNFIL(name, unit, {1, 10, 1, 0, 0}, 0, lpu, err);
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

void SHRECC(ConstRealView ecc, std::int64_t nstride, std::int64_t necc, IntArray melecc,
            std::int64_t nwmnpc, int /*lpu*/, int& /*ierr*/, WrittenLosses* losses) {
    necc = std::max<std::int64_t>(necc, 0);
    nwmnpc = std::max<std::int64_t>(nwmnpc, 0);
    nstride = std::max<std::int64_t>(nstride, 3);
    if (necc == 0 || nwmnpc == 0) return;
    require_elements("SHRECC", (necc - 1) * nstride + 3, ecc.size());
    require_elements("SHRECC", nwmnpc, static_cast<std::int64_t>(melecc.size()));
    std::vector<char> zero(static_cast<std::size_t>(necc + 1), 0);
    bool any = false;
    std::int64_t unwritable = 0;
    for (std::int64_t n = 1; n <= necc; ++n) {
        const std::int64_t b = (n - 1) * nstride;
        const double s = std::fabs(ecc[b + 1]) + std::fabs(ecc[b + 2]) + std::fabs(ecc[b + 3]);
        const bool none = s <= 1.0e-10;
        const bool lost = !none && losses != nullptr && eccentricity_decimals(ecc[b + 1], ecc[b + 2], ecc[b + 3]) < 0;
        if (none || lost) {
            zero[static_cast<std::size_t>(n)] = 1;
            any = true;
            unwritable += lost;
        }
    }
    if (losses != nullptr) losses->add(loss::kEccentricitiesAsNone, unwritable);
    if (!any) return;
    for (std::int64_t k = 1; k <= nwmnpc; ++k) {
        const Word n = iw_at(melecc, k);
        if (n >= 1 && n <= necc && zero[static_cast<std::size_t>(n)] != 0) iw_at(melecc, k) = 0;
    }
}

void CHK_Doubly_Def(const ModelReader& m, int& ierr) {
    struct List {
        IntArrayName ids;
        Param count;
        std::string_view label;
    };
    static constexpr std::array<List, 7> kLists = {{
        {arr::MNPEX, prm::NNP, "Nodes   "},
        {arr::MELEX, prm::NEL, "Elements"},
        {arr::MEXMAT, prm::NMA, "Material"},
        {arr::MEXGEO, prm::NGE, "Geometry"},
        {arr::MEXECC, prm::NECC, "Eccentr."},
        {arr::MEXLOC, prm::NLC, "Unitvec "},
        {arr::MEXTRA, prm::NTRANS, "NodTrans"},
    }};
    const int lpu = m.lpu();
    std::array<std::int64_t, kLists.size()> counts{};
    for (std::size_t k = 0; k < kLists.size(); ++k) counts[k] = m.count(kLists[k].count);
    if (!m.ok()) return fail(lpu, "CHK_Doubly_Def", ierr);
    for (std::size_t k = 0; k < kLists.size(); ++k) {
        if (counts[k] <= 0) continue;
        const ConstIntArray ids = m.array(kLists[k].ids, counts[k]);
        if (!m.ok()) return fail(lpu, "CHK_Doubly_Def", ierr);
        const auto zero = std::find(ids.begin(), ids.end(), 0);
        const auto n = static_cast<std::int64_t>(zero - ids.begin());
        // The check of NUMOCC reads its list; its repair, not asked for
        // here, would write it: it is given a copy.
        std::vector<Word> listed(ids.begin(), zero);
        int nst = 0;
        NUMOCC(listed, n, 1, lpu, nst);
        if (nst == 0) continue;
        fail(lpu, "CHK_Doubly_Def", ierr);
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
        std::string line = "   Conflict during genreration of IDs for: ";
        line += kLists[k].label;
        unit_write_line(lpu, line);
        return;
    }
}

void KWRELCHK(const ModelReader& m, ConstIntArray melecc, std::vector<Word>& types, int& ierr) {
    const int lpu = m.lpu();
    const Counts c = read_counts(m);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray melmat = m.array(arr::MELMAT);
    const ConstIntArray matyp = m.array(arr::MATYP);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const ConstRealView tcoord = m.array(arr::TCOORD, 3 * c.nnp);
    const ConstRealView ecc = m.array(arr::ECC, 9 * c.necc);
    const ConstIntArray meltrans = m.booked(arr::MELTRANS) ? m.array(arr::MELTRANS) : ConstIntArray{};
    if (!m.ok()) return fail(lpu, "KWRELCHK", ierr);
    types.assign(meltyp.begin(), meltyp.end());
    if (c.nel == 0) return;
    require_elements("KWRELCHK", c.nel, static_cast<std::int64_t>(meltyp.size()));
    require_elements("KWRELCHK", c.nel, static_cast<std::int64_t>(melmat.size()));
    require_elements("KWRELCHK", c.nma, static_cast<std::int64_t>(matyp.size()));
    if (!meltrans.empty())
        require_elements("KWRELCHK", c.nel, static_cast<std::int64_t>(meltrans.size()));
    std::array<double, 6> x{};
    for (std::int64_t e = 1; e <= c.nel; ++e) {
        if (iw_at(meltyp, e) != elt::kBeam) continue;
        if (!meltrans.empty() && iw_at(meltrans, e) != 0) continue;
        const std::int64_t mat = iw_at(melmat, e);
        if (mat >= 1 && mat <= c.nma && iw_at(matyp, mat) == mat::kBearing) continue;
        int est = 0;
        COOELM(e, RealView(x), {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, 2,
               lpu, est);
        if (est != 0) return fail(lpu, "KWRELCHK", ierr);
        // Only a beam from a node to itself: one between two nodes at one
        // point joins them (the file holds it, the reader names it), and
        // left out it would leave what hangs on either node apart.
        const std::int64_t first = iw_at(mpmnpc, e);
        if (iw_at(mnpc, first) != iw_at(mnpc, first + 1)) continue;
        const double dx = x[3] - x[0], dy = x[4] - x[1], dz = x[5] - x[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 1.0e-20) iw_at(IntArray(types), e) = elt::kZeroLengthBeam;
    }
}

namespace {

// One run of the structure-file writer: the model, its counts, the unit
// and options, and the losses announced at the end. Each block writer
// takes its arrays, runs its record writer and returns false on failure.
class QorRun {
public:
    QorRun(const ModelReader& m, const Counts& c, int lunit, int lpu) : m_(m), c_(c), lunit_(lunit), lpu_(lpu) {}

    std::int64_t is82q4 = 0, iaddex = 0, igeoform = 0;
    WrittenLosses losses;  // what the file leaves out or writes in another form
    PrescribedMotions motions;  // the motions the load cases prescribe
    bool motions_written = false;  // whether the file gets the motion records
    // The element-node eccentricity references as the records write them
    // (SHRECC), and the element types (KWRELCHK): all words of MELECC and
    // MELTYP, the model's own left as they are.
    std::vector<Word> melecc_written, meltyp_written;

    bool nodes();
    bool zero_length_beams();
    bool elements();
    bool geometries();
    bool geometries_read_back(const std::vector<bool>& written);
    bool blades();
    bool transformations();
    bool eccentricities();
    bool materials();
    bool masses();
    bool element_transformations();
    bool hinges_and_flooding();
    bool loads();
    bool groups(std::int64_t nelgrp);
    bool node_sets(std::int64_t nnset);
    bool parts(std::int64_t nusrpart);

    // The losses on the print unit and the terminal when the writer is done.
    void done() { losses.tell(lpu_, kTerminalOut, "QORWRI", "Model data the structure file leaves out or changes:"); }

private:
    // Runs one record writer with the scratch list MSCRA of LEN words
    // around it. The writers' arrays are taken before: booking the scratch
    // at the end of the work array moves none of them.
    template <class Writer>
    bool with_scratch(std::int64_t len, Writer&& writer) {
        Scratch own(m_);
        const IntArray scratch = own.book(arr::MSCRA, len);
        if (!m_.ok()) return false;
        int wst = 0;
        writer(scratch, wst);
        own.release();
        return wst == 0 && m_.ok();
    }
    static IntArray part(IntArray a, std::int64_t from, std::int64_t n) {
        return a.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(n));
    }

    // The element types as written: all of them, or the first N.
    ConstIntArray types() const { return meltyp_written; }
    ConstIntArray types(std::int64_t n) const {
        require_elements("QORWRI", n, ssize(meltyp_written));
        return types().first(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    }

    const ModelReader& m_;
    const Counts& c_;
    int lunit_;
    int lpu_;
};

bool QorRun::nodes() {
    const ConstIntArray mnpex = m_.array(arr::MNPEX);
    const ConstRealView tcoord = m_.array(arr::TCOORD);
    const ConstIntArray nboun = m_.array(arr::NBOUN);
    const ConstIntArray mexloa = m_.array(arr::MEXLOA, c_.nldcs);
    // The elements whose nodes the records keep apart.
    ElementNodes elements;
    if (c_.nel > 0) {
        elements.nel = c_.nel;
        elements.meltyp = m_.array(arr::MELTYP, c_.nel);
        elements.melex = m_.array(arr::MELEX, c_.nel);
        elements.mpmnpc = m_.array(arr::MPMNPC, c_.nel + 1);
        elements.mnpc = m_.array(arr::MNPC);
    }
    if (!m_.ok()) return false;
    const std::vector<bool> carried =
        motions_written ? carried_motions(motions, c_.nldcs, mexloa, c_.nnp) : std::vector<bool>{};
    return with_scratch(c_.nnp, [&](IntArray scr, int& wst) {
        KWRNOD({c_.nnp, mnpex, tcoord, nboun}, scr, lunit_, wst,
               {&losses, motions_written ? &carried : nullptr, &elements});
    });
}

bool QorRun::zero_length_beams() {
    const ConstIntArray meltyp = types();
    if (!m_.ok()) return false;
    const std::int64_t n = std::min<std::int64_t>(c_.nel, static_cast<std::int64_t>(meltyp.size()));
    losses.add(loss::kZeroLengthBeams, std::count(meltyp.begin(), meltyp.begin() + n, elt::kZeroLengthBeam));
    return true;
}

bool QorRun::elements() {
    ElementRecordArrays a;
    a.nel = c_.nel;
    a.nnp = c_.nnp;
    a.meltyp = types();
    a.melmat = m_.array(arr::MELMAT);
    a.melgeo = m_.array(arr::MELGEO);
    a.melecc = melecc_written;
    a.melloc = m_.array(arr::MELLOC);
    a.mnpc = m_.array(arr::MNPC);
    a.mpmnpc = m_.array(arr::MPMNPC);
    a.melex = m_.array(arr::MELEX);
    a.mexgeo = m_.array(arr::MEXGEO, c_.nge);
    a.mexmat = m_.array(arr::MEXMAT, c_.nma);
    a.mexecc = m_.array(arr::MEXECC, c_.necc);
    a.mexloc = m_.array(arr::MEXLOC, c_.nlc);
    a.mextra = m_.array(arr::MEXTRA, c_.ntrans);
    a.mnpex = m_.array(arr::MNPEX, c_.nnp);
    a.tcoord = m_.array(arr::TCOORD, 3 * c_.nnp);
    const ConstIntArray nboun = m_.array(arr::NBOUN, 6 * c_.nnp);
    if (!m_.ok()) return false;
    // The nodes no written element names: free nodes, the mid nodes of
    // three-node beams read on their end nodes and of eight-node shells
    // written on their corners. Removed nodes are not written at all.
    const std::vector<bool> used = written_element_nodes(a, is82q4);
    std::vector<std::int64_t> unused;
    for (std::int64_t n = 1; n <= c_.nnp; ++n)
        if (!used[static_cast<std::size_t>(n)] && !written_removed(nboun, n)) unused.push_back(iw_at(a.mnpex, n));
    const bool written = with_scratch(2 * c_.nel, [&](IntArray scr, int& wst) {
        KWRELM(a, part(scr, 0, c_.nel), part(scr, c_.nel, c_.nel), is82q4, iaddex, lunit_, wst, &losses);
    });
    losses.add_listed(loss::kUnusedNodes, std::move(unused));
    return written;
}

// The first scratch word carries the number format.
bool QorRun::geometries() {
    const ConstIntArray mexgeo = m_.array(arr::MEXGEO);
    const ConstIntArray mgetyp = m_.array(arr::MGETYP);
    const ConstRealView tcrgeo = m_.array(arr::TCRGEO);
    if (!m_.ok()) return false;
    std::vector<bool> written;
    return with_scratch(2 * c_.nge,
                        [&](IntArray scr, int& wst) {
                            if (c_.nge > 0) iw_at(scr, 1) = static_cast<Word>(igeoform);
                            KWRGEO({c_.nge, c_.mxgepr, mexgeo, mgetyp, tcrgeo}, part(scr, 0, c_.nge),
                                   part(scr, c_.nge, c_.nge), lunit_, wst, &losses, &written);
                        }) &&
           geometries_read_back(written);
}

// Every geometry a written element names has its record: one without (a
// kind the file has no record for) would leave the file naming a geometry
// it does not hold, which the reader refuses. Such geometries are named,
// each with an element on it, and the writer fails; so it does when it
// wrote no geometry record at all (the reader refuses a file of none).
bool QorRun::geometries_read_back(const std::vector<bool>& written) {
    const ConstIntArray meltyp = types(c_.nel);
    const ConstIntArray melgeo = m_.array(arr::MELGEO, c_.nel);
    const ConstIntArray melex = m_.array(arr::MELEX, c_.nel);
    const ConstIntArray mexgeo = m_.array(arr::MEXGEO, c_.nge);
    const ConstIntArray mgetyp = m_.array(arr::MGETYP, c_.nge);
    if (!m_.ok()) return false;
    std::vector<bool> told(written.size(), false);
    bool whole = true;
    for (std::int64_t e = 1; e <= c_.nel; ++e) {
        const std::int64_t g = iw_at(melgeo, e);
        if (g < 1 || g > static_cast<std::int64_t>(written.size()) || written[static_cast<std::size_t>(g - 1)] ||
            told[static_cast<std::size_t>(g - 1)] || !element_record_names_geometry(iw_at(meltyp, e)))
            continue;
        told[static_cast<std::size_t>(g - 1)] = true;
        whole = false;
        const std::string line = "   Geometry named by an element with no record that reads back:  Id:" +
                                 fmt::int_field(iw_at(mexgeo, g), 12) + "  Type:" + fmt::int_field(iw_at(mgetyp, g), 6) +
                                 "  Element:" + fmt::int_field(iw_at(melex, e), 12);
        unit_write_line(lunit_, line);
        unit_report(line);
    }
    if (whole && std::find(written.begin(), written.end(), true) == written.end()) {
        whole = false;
        const std::string line =
            "   The structure file would hold no geometry record, and its reader refuses such a file";
        unit_write_line(lunit_, line);
        unit_report(line);
    }
    if (!whole) {
        int wst = 0;
        fail_set(lunit_, "KWRGEO", wst);
    }
    return whole;
}

bool QorRun::blades() {
    const ConstIntArray melex = m_.array(arr::MELEX);
    const ConstIntArray meltyp = types();
    const ConstIntArray melgeo = m_.array(arr::MELGEO);
    const ConstIntArray mgetyp = m_.array(arr::MGETYP);
    const ConstRealView tcrgeo = m_.array(arr::TCRGEO);
    if (!m_.ok()) return false;
    int wst = 0;
    kwrbladelm(c_.nel, melex, meltyp, melgeo, {.n = c_.nge, .width = c_.mxgepr, .types = mgetyp, .rows = tcrgeo},
               lunit_, wst);
    return wst == 0;
}

// Unit vectors and node transformations.
bool QorRun::transformations() {
    const ConstIntArray mexloc = m_.array(arr::MEXLOC);
    const ConstRealView zloc = m_.array(arr::ZLOC);
    const ConstIntArray mextra = m_.array(arr::MEXTRA);
    const ConstRealView rntran = m_.array(arr::RNTRAN);
    const ConstIntArray meltyp = types(c_.nel);
    const ConstIntArray melloc = m_.array(arr::MELLOC, c_.nel);
    if (!m_.ok()) return false;
    // The unit vectors the elements name (a spring to ground names a node
    // transformation instead).
    std::vector<bool> named(static_cast<std::size_t>(c_.nlc), false);
    for (std::int64_t e = 1; e <= c_.nel; ++e) {
        const Word type = iw_at(meltyp, e);
        const std::int64_t k = iw_at(melloc, e);
        if (type != elt::kRemoved && type != elt::kSpringToGround && type != elt::kGroundSpring48 && k >= 1 &&
            k <= c_.nlc)
            named[static_cast<std::size_t>(k - 1)] = true;
    }
    return with_scratch(c_.nlc, [&](IntArray scr, int& wst) {
        KWRTRA(c_.nlc, mexloc, zloc, c_.ntrans, mextra, rntran, scr, lunit_, wst, &named);
    });
}

bool QorRun::eccentricities() {
    const ConstIntArray mexecc = m_.array(arr::MEXECC);
    const ConstRealView ecc = m_.array(arr::ECC);
    if (!m_.ok()) return false;
    return with_scratch(c_.necc, [&](IntArray scr, int& wst) { KWRECC(c_.necc, mexecc, ecc, 9, scr, lunit_, wst, &losses); });
}

// Every material an element names is written (the reader refuses an
// element whose material the file does not hold).
bool QorRun::materials() {
    const ConstIntArray mexmat = m_.array(arr::MEXMAT);
    const ConstIntArray matyp = m_.array(arr::MATYP);
    const ConstRealView tmapa = m_.array(arr::TMAPA);
    const ConstIntArray meltyp = types(c_.nel);
    const ConstIntArray melmat = m_.array(arr::MELMAT, c_.nel);
    if (!m_.ok()) return false;
    std::vector<bool> named(static_cast<std::size_t>(c_.nma), false);
    for (std::int64_t e = 1; e <= c_.nel; ++e) {
        const std::int64_t mat = iw_at(melmat, e);
        if (iw_at(meltyp, e) != elt::kRemoved && mat >= 1 && mat <= c_.nma) named[static_cast<std::size_t>(mat - 1)] = true;
    }
    return with_scratch(2 * c_.nma, [&](IntArray scr, int& wst) {
        KWRMAT({c_.nma, c_.mxmapr, mexmat, matyp, tmapa}, part(scr, 0, c_.nma), part(scr, c_.nma, c_.nma), lunit_, wst,
               &losses, &named);
    });
}

bool QorRun::masses() {
    const ConstRealView tnmass = m_.array(arr::TNMASS);
    const ConstRealView adma = m_.array(arr::ADMA);
    const ConstRealView x_elmass = m_.array(arr::X_ELMASS);
    const ConstIntArray mnpex = m_.array(arr::MNPEX);
    const ConstIntArray melex = m_.array(arr::MELEX);
    const ConstIntArray nboun = m_.array(arr::NBOUN);
    const ConstIntArray meltyp = types();
    if (!m_.ok()) return false;
    return with_scratch(c_.nnp + c_.nel, [&](IntArray scr, int& wst) {
        KWRMAS({c_.nnp, c_.nel, mnpex, melex, tnmass, adma, c_.mxadpr, x_elmass, nboun, meltyp}, scr, lunit_, wst,
               &losses);
    });
}

bool QorRun::element_transformations() {
    const ConstIntArray melex = m_.array(arr::MELEX);
    const ConstIntArray meltyp = types();
    const ConstIntArray meltrans = m_.array(arr::MELTRANS);
    const ConstIntArray mnpex = m_.array(arr::MNPEX, c_.nnp);
    const ConstIntArray melloc = m_.array(arr::MELLOC);
    const ConstIntArray melmat = m_.array(arr::MELMAT);
    const ConstIntArray matyp = m_.array(arr::MATYP);
    const ConstIntArray mpmnpc = m_.array(arr::MPMNPC);
    const ConstIntArray mnpc = m_.array(arr::MNPC);
    const ConstRealView tcoord = m_.array(arr::TCOORD);
    if (!m_.ok()) return false;
    int wst = 0;
    write_short_beam_tolerance({.nel = c_.nel, .nma = c_.nma, .meltyp = meltyp, .meltrans = meltrans, .melloc = melloc,
                                .melmat = melmat, .matyp = matyp, .mpmnpc = mpmnpc, .mnpc = mnpc, .tcoord = tcoord,
                                .decimals = node_decimals(c_.nnp, tcoord)},
                               lunit_, wst, &losses);
    if (wst != 0) return false;
    KWR_ElmTr(c_.nel, melex, meltyp, meltrans, mnpex, lunit_, wst, &losses);
    return wst == 0;
}

// Hinges, then flooded members.
bool QorRun::hinges_and_flooding() {
    const ConstIntArray melfix = m_.array(arr::MELFIX);
    const ConstIntArray melfld = m_.array(arr::MELFLD);
    const ConstIntArray meltyp = types();
    const ConstIntArray mpmnpc = m_.array(arr::MPMNPC);
    const ConstIntArray melex = m_.array(arr::MELEX);
    if (!m_.ok()) return false;
    int wst = 0;
    KWRFIX(c_.nel, melfix, meltyp, mpmnpc, melex, lunit_, wst, &losses);
    if (wst != 0) return false;
    return with_scratch(2 * c_.nel, [&](IntArray scr, int& fst) {
        KWRFLD(c_.nel, {.melfld = melfld, .melex = melex, .meltyp = meltyp}, part(scr, 0, c_.nel),
               part(scr, c_.nel, c_.nel), lunit_, fst, &losses);
    });
}

// A model without surface-load kinds takes kind 1 (pressure at the nodes)
// everywhere.
bool QorRun::loads() {
    const ConstIntArray mexloa = m_.array(arr::MEXLOA);
    const ConstRealView conloa = m_.array(arr::CONLOA);
    const ConstRealView disloa = m_.array(arr::DISLOA);
    const ConstRealView surloa = m_.array(arr::SURLOA);
    const ConstRealView volmlo = m_.array(arr::VOLMLO);
    const ConstIntArray mnpex = m_.array(arr::MNPEX);
    const ConstIntArray melex = m_.array(arr::MELEX);
    const ConstIntArray meltyp = types();
    const bool has_mlotyp = m_.booked(arr::MLOTYP);
    const ConstIntArray mlotyp = has_mlotyp ? m_.array(arr::MLOTYP) : ConstIntArray{};
    if (!m_.ok()) return false;
    const std::int64_t nrank = std::max(c_.nel, c_.nnp);
    const std::int64_t nkind = has_mlotyp ? 0 : count_product("QORWRI", c_.nel, c_.nldcs);
    return with_scratch(nrank + nkind, [&](IntArray scr, int& wst) {
        ConstIntArray kinds = mlotyp;
        if (!has_mlotyp) {
            const IntArray own = part(scr, nrank, nkind);
            std::fill(own.begin(), own.end(), 1);
            kinds = own;
        }
        KWRLOA({c_.nnp, c_.nel, c_.nldcs, mnpex, melex, mexloa, meltyp, conloa, disloa, surloa, volmlo, kinds},
               part(scr, 0, nrank), lunit_, wst, QuadSplit{is82q4, iaddex}, &losses);
        if (wst == 0) KWRPRE(motions, c_.nldcs, mnpex, mexloa, lunit_, wst, &losses);
    });
}

bool QorRun::groups(std::int64_t nelgrp) {
    const ConstIntArray mpmgrp = m_.array(arr::MPMGRP);
    const ConstIntArray mmgrup = m_.array(arr::MMGRUP);
    const ConstIntArray mpmegr = m_.array(arr::MPMEGR);
    const ConstIntArray megr = m_.array(arr::MEGR);
    const ConstIntArray icegr = m_.array(arr::ICEGR);
    const ConstIntArray meltyp = types();
    const ConstIntArray melex = m_.array(arr::MELEX);
    if (!m_.ok()) return false;
    // A group may list an element more than once: room for its whole list.
    return with_scratch(std::max<std::int64_t>(c_.nel, ssize(megr)), [&](IntArray scr, int& wst) {
        KWrGrup({nelgrp, mpmgrp, mmgrup, mpmegr, megr, icegr, c_.mxicegpr}, {c_.nel, meltyp, melex}, scr, lunit_, wst);
    });
}

bool QorRun::node_sets(std::int64_t nnset) {
    const ConstIntArray mpmnset = m_.array(arr::MPMNSET);
    const ConstIntArray mnset = m_.array(arr::MNSET);
    const ConstIntArray icnset = m_.array(arr::ICNSET);
    const ConstIntArray mexnset = m_.array(arr::MEXNSET);
    const ConstIntArray mnpex = m_.array(arr::MNPEX, c_.nnp);
    const ConstIntArray nboun = m_.array(arr::NBOUN);
    if (!m_.ok()) return false;
    int wst = 0;
    KWrNSet(nnset, mnpex, nboun, mpmnset, mnset, icnset, mexnset, lunit_, wst);
    return wst == 0;
}

bool QorRun::parts(std::int64_t nusrpart) {
    const ConstIntArray melpart = m_.array(arr::MELPART);
    const ConstIntArray icpartid = m_.array(arr::ICPARTID);
    const ConstIntArray mpartinf = m_.array(arr::MPARTINF);
    const ConstIntArray meltyp = types();
    const ConstIntArray melex = m_.array(arr::MELEX);
    if (!m_.ok()) return false;
    return with_scratch(c_.nel, [&](IntArray scr, int& wst) {
        KWrPart({nusrpart, melpart, icpartid, mpartinf}, {c_.nel, meltyp, melex}, scr, lunit_, wst);
    });
}

}  // namespace

void QORWRI(const ModelReader& m, std::span<const std::string, 3> title) {
    const int lpu = m.lpu();
    // The writer's status steps once on a failure, whatever its look-ups
    // stepped on the way.
    int& ierr = m.status();
    const int entry = ierr;
    const auto failed = [&] {
        ierr = entry;
        fail_old_spaced(lpu, "QORWRI", ierr);
    };
    int st = 0;

    // 1. Ids defined twice end the writer before any file is opened.
    CHK_Doubly_Def(m, st);
    if (st != 0 || !m.ok()) return failed();

    // 2. Unit and options.
    const int lunit = static_cast<int>(m.count(prm::LPUQOR));
    const std::int64_t ixact = m.count(prm::iXact);
    const std::int64_t iopen = m.count(prm::iOpenQOR);
    const std::int64_t iskiploa = m.count(prm::iSkipLOA);
    const std::int64_t ilofil = m.count(prm::ILOFIL);
    const std::int64_t idprog = m.count(prm::IDPROG);
    const std::int64_t iaddex = m.count(prm::IADDEX);
    const std::int64_t is82q4 = m.count(prm::iS82Q4);
    const std::int64_t igeoform = m.count(prm::iGeoForm);
    const std::int64_t nelgrp = m.count(prm::NELGRP);
    const std::int64_t nnset = m.count(prm::nNSet);
    const std::int64_t nusrpart = m.count(prm::nUsrPart);
    const std::int64_t iversion = m.count(prm::iKorvVer);
    const Counts c = read_counts(m);
    QorRun run(m, c, lunit, lpu);
    run.iaddex = iaddex;
    run.is82q4 = is82q4;
    run.igeoform = igeoform;
    // The motion records go with the loads, which a model only file and a
    // model for the program of code 11 leave out.
    run.motions_written = idprog != 11 && iskiploa != 1;
    if (!m.ok() || !read_motions(m, c.nldcs, c.nnp, run.motions)) return failed();

    // 3. The file, unless the caller has opened the unit. A model without
    // a node, element, material or geometry (what a pile-soil input hands
    // over) gets no file: the reader refuses such a file as no model.
    std::string prefix;
    if (ixact != 1 && iopen != -1 && c.nnp == 0 && c.nel == 0 && c.nma == 0 && c.nge == 0) {
        unit_report("");
        unit_report("   No structure file written: the model holds no node, element, material or geometry");
        return;
    }
    if (ixact != 1 && iopen != -1) {
        prefix = result_prefix(m);
        if (!m.ok() || !open_output(prefix + "_qor.fem", lunit, lpu))
            return failed();
    }

    // 4. The heading lines.
    if (ixact == 1 || iopen != -1) {
        unit_write_line(lunit, " HEAD     " + title_line(title[0]));
        unit_write_line(lunit, std::string(10, ' ') + title_line(title[1]));
        unit_write_line(lunit, std::string(10, ' ') + title_line(title[2]));
    }

    // 5. References to zero eccentricities are written as none.
    {
        const ConstRealView ecc = m.array(arr::ECC);
        const ConstIntArray melecc = m.array(arr::MELECC);
        if (!m.ok()) return failed();
        run.melecc_written.assign(melecc.begin(), melecc.end());
        SHRECC(ecc, 9, c.necc, run.melecc_written, c.nwmnpc, lpu, st, &run.losses);
    }

    // 6. Nodes; 7. zero-length beams; 8. elements; 9. geometries; 10. blade
    // elements; 11. unit vectors and node transformations; 12.
    // eccentricities; 13. materials.
    if (!run.nodes()) return failed();
    KWRELCHK(m, run.melecc_written, run.meltyp_written, st);
    if (st != 0 || !run.zero_length_beams() || !run.elements() || !run.geometries() ||
        !run.blades() || !run.transformations() || !run.eccentricities() || !run.materials())
        return failed();

    // 14. A model for the program of code 11 ends here.
    if (idprog == 11) return run.done();

    // 15. Masses; 16. element transformations; 17. hinges and 18. flooded
    // members for the program of code 10.
    if (!run.masses() || (m.booked(arr::MELTRANS) && !run.element_transformations()) ||
        (idprog == 10 && !run.hinges_and_flooding()))
        return failed();

    // 19. Model only.
    if (iskiploa == 1) return run.done();

    // 20. Loads to a file of their own.
    if (ilofil >= 1) {
        unit_close(lunit);
        if (prefix.empty()) prefix = result_prefix(m);
        if (!m.ok() || !open_output(prefix + "_qor_load.fem", lunit, lpu))
            return failed();
    }

    // 21. Loads; 22. groups; 23. node sets; 24. parts.
    if (!run.loads() || (nelgrp >= 1 && !run.groups(nelgrp)) || (nnset >= 1 && !run.node_sets(nnset)) ||
        (nusrpart >= 1 && iversion >= 503 && !run.parts(nusrpart)))
        return failed();
    run.done();
}

}  // namespace korvane
