#include "commands/model_edit_steps.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/beam_refinement.h"
#include "commands/generated_files.h"
#include "commands/prescribed_motions.h"
#include "commands/property_changes.h"
#include "modelin/property_checks.h"
#include "commands/structure_transform.h"
#include "commands/unit_conversion.h"
#include "datastore/model_access.h"
#include "properties/refused_records.h"
#include "workers/element_lists.h"

namespace korvane {
namespace {

// Whether the store holds records of any of KEYWORDS (ST counts a failed
// count).
bool any_records(const StepContext& c, std::initializer_list<RecordId> keywords, int& st) {
    std::int64_t n = 0;
    for (const RecordId k : keywords) n += c.count(k, st);
    return st == 0 && n > 0;
}

// A worker that edits the geometries by the records of its step.
using GeometryWorker = void (*)(const RecordStoreView& rs, const GeometryArrays& geo_view, int lpu, int& ierr);

// Runs WORKER on the geometries of the model (NGE, TCRGEO, MXGEPR, MEXGEO,
// MGETYP) and the step's records.
void run_on_geometries(StepContext& c, int& st, GeometryWorker worker) {
    const Model m = c.model(st);
    const std::int64_t nge = m.count(prm::NGE), mxgepr = m.count(prm::MXGEPR);
    const RealView tcrgeo = m.writable(arr::TCRGEO);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    const IntArray mgetyp = m.writable(arr::MGETYP);
    if (!m.ok()) return;
    worker({c.recs, c.mfirst, c.mlast},
           {.nge = nge, .mxgepr = mxgepr, .mexgeo = mexgeo, .mgetyp = mgetyp, .tcrgeo = tcrgeo}, c.lpu, st);
}

// The warning of every record of KEYWORD after its first (COUNT of them in
// all): only the first is used.
void later_records_ignored(std::string_view keyword, std::int64_t count, int lpu) {
    for (std::int64_t k = 2; k <= count; ++k) tell_only_first_used(keyword, k, lpu);
}

}  // namespace

void refine_beams_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t mxgepr = m.count(prm::MXGEPR);
    Scratch scratch(m);
    const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(2 * nel, 1));
    const RealView tscra = scratch.book(arr::TSCRA, std::max<std::int64_t>(nel, 1));
    const IdListTables t = id_list_tables(m, nel);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const IntArray mnpc = m.writable(arr::MNPC);
    const IntArray mpmnpc = m.writable(arr::MPMNPC);
    const IntArray mgetyp = m.writable(arr::MGETYP);
    const RealView tcoord = m.writable(arr::TCOORD);
    const RealView tcrgeo = m.writable(arr::TCRGEO);
    if (!m.ok()) return;
    const RefineScratch work{mscra.first(static_cast<std::size_t>(nel)), mscra.subspan(static_cast<std::size_t>(nel)),
                             tscra};
    Pro_MkMisc({c.recs, c.mfirst, c.mlast}, t, {.meltyp = meltyp, .mnpc = mnpc, .mpmnpc = mpmnpc}, {.tcoord = tcoord},
               {.mxgepr = mxgepr, .mgetyp = mgetyp, .tcrgeo = tcrgeo}, work, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

void property_changes_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL), nge = m.count(prm::NGE), nma = m.count(prm::NMA);
    const GroupLists groups = group_lists(m);
    const IntArray melex = m.writable(arr::MELEX);
    const IntArray melgeo = m.writable(arr::MELGEO);
    const IntArray melmat = m.writable(arr::MELMAT);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    const ConstIntArray mexmat = m.array(arr::MEXMAT);
    if (!m.ok()) return;
    const PropertyTables checked = property_tables(m);
    if (!m.ok()) return;
    Pro_ChgProp({c.recs, c.mfirst, c.mlast}, {.melmat = melmat, .melgeo = melgeo, .melex = melex, .nel = nel},
                {.nge = nge, .mexgeo = mexgeo}, {.nma = nma, .mexmat = mexmat}, groups, checked, c.lpu, st);
}

void prescribed_motions_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const bool any = any_records(c, {"NODEDISP", "NODEVELO", "NODEACC", "BNDISPL", "SOILDISP", "SOILACC"}, st);
    if (st != 0) return;
    const std::int64_t nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    if (!any) {
        // No motion: the pointers say so (the unit conversion reads them).
        if (!m.booked(arr::MPMPPD) || !m.booked(arr::MPPRDI)) return;
        const IntArray mpmppd = m.writable(arr::MPMPPD);
        const IntArray mpprdi = m.writable(arr::MPPRDI);
        if (!m.ok()) return;
        std::fill_n(mpmppd.begin(), std::min<std::int64_t>(nldcs + 1, static_cast<std::int64_t>(mpmppd.size())), 1);
        if (!mpprdi.empty()) mpprdi[0] = 1;
        return;
    }
    const std::int64_t nnp = m.count(prm::NNP);
    Scratch scratch(m);
    const IntArray kind = scratch.book(arr::MSCRA, std::max<std::int64_t>(nldcs, 1));
    const ConstIntArray mexloa = m.array(arr::MEXLOA);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const IntArray nboun = m.writable(arr::NBOUN);
    const IntArray mpmppd = m.writable(arr::MPMPPD);
    const IntArray mpprdi = m.writable(arr::MPPRDI);
    const ConstIntArray msoiln = m.array(arr::MSOILN);
    const RealView predis = m.writable(arr::PREDIS);
    const RealView tcoord = m.writable(arr::TCOORD);
    if (!m.ok()) return;
    const MotionTables t{nldcs, mexloa, mpmppd, mpprdi, predis, kind};
    PROPDI({c.recs, c.mfirst, c.mlast}, {nnp, mnpex, tcoord, nboun}, msoiln, t, 0.0, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

void general_beams_step(StepContext& c, int& st) { run_on_geometries(c, st, Pro_Chg2Gen); }

void general_beams_to_pipes_step(StepContext& c, int& st) { run_on_geometries(c, st, Pro_GeBe2Pip); }

void coordinates_moved_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const RealView tcoord = m.writable(arr::TCOORD);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    if (!m.ok()) return;
    Pro_CooTrans(c.recs, c.mfirst, c.mlast, nnp, tcoord, mnpex, c.lpu, st);
}

// Step 34, before the moves: the STRUTRAN and COOTRANS records that the
// moves do not carry out. The structure is moved only by a single STRUTRAN
// record, and COOTRANS only without one; of the COOTRANS records only the
// first counts.
void transforms_passed_over(StepContext& c, int& st) {
    const std::int64_t strutran = c.count("STRUTRAN", st), cootrans = c.count("COOTRANS", st);
    if (st != 0) return;
    if (strutran > 1)
        tell_warning("STRUTRAN records passed over: " + std::to_string(strutran) +
                         " given, and the structure is moved only by a single one",
                     c.lpu);
    if (cootrans >= 1 && strutran == 1)
        tell_warning("COOTRANS records passed over: " + std::to_string(cootrans) +
                         " given, and COOTRANS is not carried out beside a STRUTRAN record",
                     c.lpu);
    else
        later_records_ignored("COOTRANS", cootrans, c.lpu);
}

// Step 34, LOADTRAN without a single STRUTRAN record: the loads turn only
// with the structure, so the records are passed over, and told.
void load_turns_passed_over(StepContext& c, int& st) {
    const std::int64_t loadtran = c.count("LOADTRAN", st), strutran = c.count("STRUTRAN", st);
    if (st != 0) return;
    tell_warning("LOADTRAN records passed over: " + std::to_string(loadtran) +
                     " given, and the loads are turned only with the structure, by a single STRUTRAN record (" +
                     std::to_string(strutran) + " given)",
                 c.lpu);
}

// Step 34, one STRUTRAN record: the whole structure moved.
void structure_moved(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nldcs = m.count(prm::NLDCS);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t necc = m.count(prm::NECC);
    const std::int64_t nlc = m.count(prm::NLC);
    const auto isutra = static_cast<int>(m.count(prm::ISUTRA));
    const auto nloadtran = static_cast<int>(c.count("LOADTRAN", st));
    const RealView tcoord = m.writable(arr::TCOORD);
    const RealView conloa = m.writable(arr::CONLOA);
    const RealView disloa = m.writable(arr::DISLOA);
    const RealView ecc = m.writable(arr::ECC);
    const RealView zloc = m.writable(arr::ZLOC);
    if (!m.ok()) return;
    const MovedArrays moved{nnp, nel, nldcs, necc, nlc, tcoord, conloa, disloa, ecc, zloc};
    PRSTRA({c.recs, c.mfirst, c.mlast}, moved, {isutra, nloadtran}, c.lpu, st);
}

void units_converted_step(StepContext& c, int& st) {
    const std::int64_t records = c.count("CONVUNIT", st);
    if (st != 0) return;
    later_records_ignored("CONVUNIT", records, c.lpu);
    PROUNI(c.iw, c.rw, c.mfirst, c.mlast, c.recs, c.mstru, c.lpu, st);
}

void element_nodes_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL), nnp = m.count(prm::NNP);
    const IntArray melex = m.writable(arr::MELEX);
    const IntArray mnpc = m.writable(arr::MNPC);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const IntArray mpmnpc = m.writable(arr::MPMNPC);
    if (!m.ok()) return;
    bool changed = false;
    Pro_ChgElem({c.recs, c.mfirst, c.mlast}, {.melex = melex, .mnpc = mnpc, .mpmnpc = mpmnpc, .nel = nel},
                {.nnp = nnp, .mnpex = mnpex}, changed, c.lpu, st);
    if (st != 0 || !changed) return;
    rebuild_element_lists(c.iw, c.lpu, st);
}

}  // namespace korvane
