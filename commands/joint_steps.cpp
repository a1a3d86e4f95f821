#include "commands/joint_steps.h"

#include <algorithm>
#include <cstdint>

#include "commands/joint_classification.h"
#include "commands/joint_lists.h"
#include "commands/joint_output.h"
#include "datastore/model_access.h"
#include "properties/joint_selection.h"

namespace korvane {

// Step 14, FATIGUE: the fatigue joints, listed in scratch space of one
// integer per node.
void fatigue_joints(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    Scratch scratch(m);
    const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(nnp, 1));
    const IntArray mnpex = m.writable(arr::MNPEX);
    const IntArray mnpc = m.writable(arr::MNPC);
    const IntArray mpmnpc = m.writable(arr::MPMNPC);
    if (!m.ok()) return;
    Pro_FatNp({c.recs, c.mfirst, c.mlast}, {.nnp = nnp, .mnpex = mnpex}, {.mnpc = mnpc, .mpmnpc = mpmnpc, .nel = nel},
              mscra, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

// Step 18: the CHJOINT list in internal numbers.
void chord_joints(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    const ConstIntArray melex = m.array(arr::MELEX);
    if (!m.ok()) return;
    PRO_INTJNT(c.recs, c.mfirst, c.mlast, nnp, mnpex, nel, melex, c.lpu, st);
}

// Step 43, JNTCLASS: the joints classified.
void joint_classes_step(StepContext& c, int& st) { Pro_Jnt_class(c.iw, c.lpu, st); }

// Step 47: the joint selection, booked in every run (class "SKIP") and kept
// to the end of the run, so not through a Scratch; empty until the
// selection fills it.
void joint_selection(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    m.book(arr::SELECT, 200, kLastingScratch);
    m.book(arr::MJNSEL, std::max<std::int64_t>(nnp, 1), kLastingScratch);
    m.clear(arr::SELECT);
    m.clear(arr::MJNSEL);
}

// Step 47, unless both INT_ELNO and INT_NPNO are given: the joints to look
// for, from the SELECT, SCANNING or CHJOINT record; the number of size pairs
// is kept for the joint output.
void joints_selected(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const RealView select = m.writable(arr::SELECT);
    const IntArray mjnsel = m.writable(arr::MJNSEL);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    if (!m.ok()) return;
    if (static_cast<std::int64_t>(mjnsel.size()) < nnp || static_cast<std::int64_t>(mnpex.size()) < nnp) {
        --st;
        return;
    }
    PROSEL({c.recs, c.mfirst, c.mlast}, nnp, c.nsel, select, mjnsel, mnpex, c.lpu, st);
}

// Step 48, WRIJOINT: the joints written. SESJNT fails in PROSES's own
// status: the sequence goes on.
void joints_written(StepContext& c, int& /*st*/) { SESJNT(c.iw, c.nsel, c.lpu, c.caller_status); }

}  // namespace korvane
