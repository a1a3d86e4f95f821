#include "commands/proses.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "commands/blades.h"
#include "commands/boundary_change_command.h"
#include "commands/connect_command.h"
#include "commands/eccentric_elements.h"
#include "commands/element_checks.h"
#include "commands/element_merging.h"
#include "commands/element_prints.h"
#include "commands/element_type_steps.h"
#include "commands/generation_records.h"
#include "commands/groupdef_print.h"
#include "commands/groups.h"
#include "commands/hinge_elements.h"
#include "commands/id_offsets.h"
#include "commands/joint_classification.h"
#include "commands/joint_lists.h"
#include "commands/joint_output.h"
#include "commands/load_case_commands.h"
#include "commands/load_case_steps.h"
#include "commands/load_transfer.h"
#include "commands/mass_steps.h"
#include "commands/member_imperfection_records.h"
#include "commands/mesh_settings.h"
#include "commands/model_change_command.h"
#include "commands/model_edit_steps.h"
#include "commands/model_limit.h"
#include "commands/nearest_search.h"
#include "commands/node_set_loads.h"
#include "commands/node_sets.h"
#include "commands/non_structural.h"
#include "commands/old_model_ids.h"
#include "commands/parts.h"
#include "commands/pile_steps.h"
#include "commands/property_shrink.h"
#include "commands/shell_removal_command.h"
#include "commands/shrink_extract.h"
#include "commands/skid_command.h"
#include "commands/step_table.h"
#include "commands/structure_transform.h"
#include "commands/weld_lines.h"
#include "commands/zevaver_journal.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "modelin/refinement_zones.h"
#include "properties/joint_selection.h"
#include "properties/lost_loads.h"
#include "properties/node_print.h"
#include "properties/vortex_table.h"
#include "records/identifier_table.h"
#include "workers/element_lists.h"
#include "workers/quad_refinement.h"
#include "workers/wood_springs.h"

namespace korvane {
namespace {

// ---- The handlers built so far, in step order ----

// Step 1: the node sets from the NODESET records, their names and their
// print. ICNSET is opened as a store of 32-character names over its whole
// length; nNSet becomes the number of sets stored.
void node_sets(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));
    const IntArray icnset = m.array(arr::ICNSET);
    if (!m.ok()) return;
    STROPN_32(icnset, static_cast<std::int64_t>(icnset.size()), 1, 1, c.lpu, st);
    const IntArray mnpex = m.array(arr::MNPEX);
    const RealView tcoord = m.array(arr::TCOORD);
    const IntArray mpmnset = m.array(arr::MPMNSET);
    const IntArray mnset = m.array(arr::MNSET);
    const IntArray mexnset = m.array(arr::MEXNSET);
    const IntArray mnpc = m.array(arr::MNPC);
    const IntArray mpmnpc = m.array(arr::MPMNPC);
    const IntArray meltyp = m.array(arr::MELTYP);
    const IntArray melex = m.array(arr::MELEX);
    const IntArray melmat = m.array(arr::MELMAT);
    const IntArray melgeo = m.array(arr::MELGEO);
    const IntArray icfile = m.array(arr::ICFILE);
    if (!m.ok()) return;
    std::int64_t nnset = 0;
    std::int64_t nwmnset = 0;
    Pro_NodeSet(c.recs, c.mfirst, c.mlast, nnp, mnpex, tcoord, nnset, nwmnset, mpmnset, mnset, mexnset,
                mnpc, mpmnpc, meltyp, melex, melmat, melgeo, nel, c.lpu, st);
    if (!m.ok()) return;
    m.put(prm::nNSet, nnset);
    m.put(prm::NwMNSET, nwmnset);
    if (!m.ok()) return;
    Pro_Name_nSet(nnset, mexnset, icnset, icfile, lrufem, c.lpu, st);
    if (!m.ok()) return;
    PRNSET(nnset, mnpex, mpmnset, mnset, icnset, mexnset, c.lpu, st);
}

// Step 2: the groups (groups read with the model, SESAM element sets,
// GROUPDEF and GROUPNOD records, names).
void groups(StepContext& c, int& st) {
    const Model m = c.model(st);
    std::int64_t nelgrp = m.count(prm::NELGRP);
    const std::int64_t nsesset = m.count(prm::nSesSet);
    const std::int64_t nrecords = c.count("GROUPDEF", st) + c.count("GROUPNOD", st);
    if (!m.ok()) return;
    if (nsesset <= 0 && nrecords == 0) {
        // No group to add: the groups read with the model stay as they are,
        // and the NAME records of the input files name them (a NAME record
        // of a group that does not exist is refused).
        if (!m.booked(arr::ICFILE)) return;
        const IntArray icfile = m.array(arr::ICFILE);
        const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));
        const std::int64_t mxicegpr = m.count(prm::MXICEGPR);
        IntArray icegr, mpmgrp, mmgrup;
        if (nelgrp > 0) {
            icegr = m.array(arr::ICEGR);
            mpmgrp = m.array(arr::MPMGRP);
            mmgrup = m.array(arr::MMGRUP);
        }
        if (!m.ok()) return;
        Pro_Name_Grup(std::max<std::int64_t>(nelgrp, 0), icegr, mxicegpr, mpmgrp, mmgrup, icfile, lrufem, c.lpu,
                      st);
        if (st != 0) fail(c.lpu, "Pro_Grup", st);
        return;
    }
    std::int64_t ngrup = 0;
    Pro_Grup(c.iw, c.recs, c.mfirst, c.mlast, nsesset, ngrup, nelgrp, c.lpu, st);
    if (!m.ok()) return;
    m.put(prm::NGRUP, ngrup);
    m.put(prm::NELGRP, nelgrp);
}

// Step 3: the loads on node sets.
void node_set_loads(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nldcs = m.count(prm::NLDCS);
    // With SACS input or in a merge the node sets are not made (step 1 does
    // not run): there are no sets to load, whatever the sizing counted.
    const bool made = m.count(prm::LRUSAC) == 0 && m.count(prm::MergStru) == 0;
    const std::int64_t nnset = made ? m.count(prm::nNSet) : 0;
    const IntArray mexloa = m.array(arr::MEXLOA);
    const IntArray mnpex = m.array(arr::MNPEX);
    const RealView conloa = m.array(arr::CONLOA);
    const IntArray mpmnset = m.array(arr::MPMNSET);
    const IntArray mnset = m.array(arr::MNSET);
    const IntArray mexnset = m.array(arr::MEXNSET);
    if (!m.ok()) return;
    QorLoa_nSet(c.recs, c.mfirst, c.mlast, nldcs, mexloa, mnpex, conloa, nnset, mpmnset, mnset, mexnset, nnp, 0,
                c.lpu, st);
}

// Step 4: the user parts, in scratch space of one integer per element
// (freed cleared).
void parts(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nge = m.count(prm::NGE);
    const std::int64_t nma = m.count(prm::NMA);
    const std::int64_t nusrpart = m.count(prm::nUsrPart);
    const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));
    const std::int64_t nrecords = c.count("PARTDATA", st) + c.count("PARTELEM", st);
    const IntArray icfile = m.booked(arr::ICFILE) ? m.array(arr::ICFILE) : IntArray();
    if (!m.ok()) return;
    if (nusrpart <= 0 && nrecords == 0) {
        // No part: only NAME records that name a part are refused.
        Pro_Part(c.recs, c.mfirst, c.mlast, 0, {}, 0, 0, {}, {}, 0, {}, {}, {}, {}, {}, icfile, lrufem, {}, c.lpu,
                 st);
        return;
    }
    const IntArray mscra = m.book_scratch(arr::MSCRA, std::max<std::int64_t>(nel, 1));
    const IntArray melex = m.array(arr::MELEX);
    const IntArray mexgeo = m.array(arr::MEXGEO);
    const IntArray melgeo = m.array(arr::MELGEO);
    const IntArray mexmat = m.array(arr::MEXMAT);
    const IntArray melmat = m.array(arr::MELMAT);
    const IntArray melpart = m.array(arr::MELPART);
    const IntArray icpartid = m.array(arr::ICPARTID);
    const IntArray mpartinf = m.array(arr::MPARTINF);
    const IntArray icfile2 = m.booked(arr::ICFILE) ? m.array(arr::ICFILE) : IntArray();
    if (!m.ok()) return;
    Pro_Part(c.recs, c.mfirst, c.mlast, nel, melex, nusrpart, nge, mexgeo, melgeo, nma, mexmat, melmat, melpart,
             icpartid, mpartinf, icfile2, lrufem, mscra, c.lpu, st);
    if (!m.ok()) return;
    m.clear(arr::MSCRA);
    m.release(arr::MSCRA);
}

// Step 7: the materials and geometries of refined beams back to their parts.
void refined_properties(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const IntArray mparnt = m.array(arr::MPARNT);
    for (const IntArrayName& a : {arr::MELMAT, arr::MELGEO}) {
        const IntArray x = m.array(a);
        if (!m.ok()) return;
        ZONPRP(nel, mparnt, x, c.lpu, st);
    }
}

// Step 10: the LIMITMOD records, then the property compaction of SHRIPROP.
void model_limited(StepContext& c, int& st) { LIMSTR(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

// Step 11, CHECKELM: elements with coincident nodes make the run fail.
void element_topology_checked(StepContext& c, int& st) { CHKELM(c.iw, c.rw, c.lpu, st); }

// Step 12, MERGELEM: strips of four-node elements become single elements.
void elements_merged(StepContext& c, int& st) { Merge_Elm(c.iw, c.rw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

// Step 13: the duplicate rows of the property tables are merged only for a
// SHRIPROP record that asks for it (ISHRPR 2 to 5 or 10).
void duplicate_properties(StepContext& c, int& st) {
    ShriPrp00(c.iw, c.rw, c.recs, c.mfirst, c.mlast, c.lpu, st);
}

// Step 23, SURF2CON or RM_2D_EL: the surface loads of the shells and
// membranes become nodal loads (a model without surface-load kinds has
// pressures at the nodes).
void surface_loads_to_nodes(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nldcs = m.count(prm::NLDCS);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const RealView conloa = m.array(arr::CONLOA);
    const RealView surloa = m.array(arr::SURLOA);
    const IntArray mnpc = m.array(arr::MNPC);
    const IntArray mpmnpc = m.array(arr::MPMNPC);
    const IntArray melecc = m.array(arr::MELECC);
    const IntArray meltyp = m.array(arr::MELTYP);
    const RealView tcoord = m.array(arr::TCOORD);
    const RealView ecc = m.array(arr::ECC);
    std::vector<Word> pressures;
    IntArray mlotyp;
    if (m.booked(arr::MLOTYP)) {
        mlotyp = m.array(arr::MLOTYP);
    } else {
        pressures.assign(static_cast<std::size_t>(std::max<std::int64_t>(nldcs * nel, 0)), 1);
        mlotyp = IntArray(pressures);
    }
    if (!m.ok()) return;
    LDCON1(nldcs, conloa, surloa, mnpc, mpmnpc, melecc, meltyp, tcoord, ecc, nnp, nel, mlotyp, c.lpu, st);
}

// Step 14, FATIGUE: the fatigue joints, listed in scratch space of one
// integer per node.
void fatigue_joints(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const IntArray mscra = m.book_scratch(arr::MSCRA, std::max<std::int64_t>(nnp, 1));
    const IntArray mnpex = m.array(arr::MNPEX);
    const IntArray mnpc = m.array(arr::MNPC);
    const IntArray mpmnpc = m.array(arr::MPMNPC);
    if (!m.ok()) return;
    Pro_FatNp(c.recs, c.mfirst, c.mlast, nnp, mnpex, mnpc, mpmnpc, nel, mscra, c.lpu, st);
    if (!m.ok()) return;
    m.release(arr::MSCRA);
}

// Step 18: the CHJOINT list in internal numbers.
void chord_joints(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const IntArray mnpex = m.array(arr::MNPEX);
    const IntArray melex = m.array(arr::MELEX);
    if (!m.ok()) return;
    PRO_INTJNT(c.recs, c.mfirst, c.mlast, nnp, mnpex, nel, melex, c.lpu, st);
}

// Step 19: the ids of one kind become the internal numbers 1..n.
void renumber(StepContext& c, IntArrayName ids_of, Param count_of, int& st) {
    const Model m = c.model(st);
    const std::int64_t n = m.count(count_of);
    const IntArray ids = m.array(ids_of);
    if (!m.ok()) return;
    if (n > static_cast<std::int64_t>(ids.size())) {
        --st;
        return;
    }
    SETSEQ(ids, n);
}

void elements_renumbered(StepContext& c, int& st) { renumber(c, arr::MELEX, prm::NEL, st); }
void nodes_renumbered(StepContext& c, int& st) { renumber(c, arr::MNPEX, prm::NNP, st); }
void geometries_renumbered(StepContext& c, int& st) { renumber(c, arr::MEXGEO, prm::NGE, st); }
void materials_renumbered(StepContext& c, int& st) { renumber(c, arr::MEXMAT, prm::NMA, st); }
void eccentricities_renumbered(StepContext& c, int& st) { renumber(c, arr::MEXECC, prm::NECC, st); }
void load_cases_renumbered(StepContext& c, int& st) { renumber(c, arr::MEXLOC, prm::NLC, st); }

// Step 25, RMFREENP: every node that no element uses is removed (code 9 on
// its six degrees of freedom), and the loads it carried are reported as lost
// and dropped. The pattern of every handler: counts and arrays from the
// Model right before their use, the status checked once after the look-ups
// and after every call, a failure returned with the status negative (the
// failing routine has written its lines; the runner adds the PROSES line).
void free_nodes_removed(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nldcs = m.count(prm::NLDCS);
    const IntArray mnelnp = m.array(arr::MNELNP);
    const IntArray nboun = m.array(arr::NBOUN);
    const IntArray mnpc = m.array(arr::MNPC);
    const IntArray mpmnpc = m.array(arr::MPMNPC);
    const RealView conloa = m.array(arr::CONLOA);
    if (!m.ok()) return;
    if (static_cast<std::int64_t>(mnelnp.size()) < nnp || static_cast<std::int64_t>(nboun.size()) < 6 * nnp ||
        static_cast<std::int64_t>(mpmnpc.size()) < nel + 1 || conloa.size() < 6 * nnp * nldcs) {
        --st;  // a model whose arrays do not hold its counts
        return;
    }
    // The counts as the element node lists stand now.
    GTMXNP(mnpc, mpmnpc, nel, nnp, mnelnp, -c.lpu);
    FIXFR2(nnp, mnelnp, nboun);
    LDLOSS(nldcs, conloa, nboun, nnp, c.lpu, st);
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
    const RealView tcoord = m.array(arr::TCOORD);
    const RealView conloa = m.array(arr::CONLOA);
    const RealView disloa = m.array(arr::DISLOA);
    const RealView ecc = m.array(arr::ECC);
    const RealView zloc = m.array(arr::ZLOC);
    if (!m.ok()) return;
    PRSTRA(c.recs, c.mfirst, c.mlast, nloadtran, tcoord, conloa, disloa, nldcs, ecc, zloc, nnp, nel, necc,
           nlc, isutra, c.lpu, st);
}

// Steps 36 and 37: the vortex and hot-spot switches. Their writes count in
// PROSES's own status: a failure there does not stop the sequence.
void switch_from_keyword(StepContext& c, RecordId keyword, Param flag, int& st) {
    const std::int64_t n = c.count(keyword, st);
    if (st != 0) return;
    PTSTRU(c.mstru, flag, n >= 1 ? 1 : 0, c.lpu, c.caller_status);
}

// Step 36: IVORTX is 1 when there is a VORTEX record, else 0.
void vortex_switch(StepContext& c, int& st) { switch_from_keyword(c, "VORTEX", prm::IVORTX, st); }

// Step 37: IHOTSP is 1 when there is a HOTSPOT record, else 0.
void hot_spot_switch(StepContext& c, int& st) { switch_from_keyword(c, "HOTSPOT", prm::IHOTSP, st); }

// Step 36, VORTEX: the vortex-shedding table of the tubular beams.
void vortex_table(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t mxgepr = m.count(prm::MXGEPR);
    const std::int64_t mxmapr = m.count(prm::MXMAPR);
    const IntArray melmat = m.array(arr::MELMAT);
    const IntArray melgeo = m.array(arr::MELGEO);
    const IntArray mgetyp = m.array(arr::MGETYP);
    const RealView tcrgeo = m.array(arr::TCRGEO);
    const RealView tmapa = m.array(arr::TMAPA);
    const IntArray meltyp = m.array(arr::MELTYP);
    const IntArray mnpc = m.array(arr::MNPC);
    const IntArray mpmnpc = m.array(arr::MPMNPC);
    const RealView tcoord = m.array(arr::TCOORD);
    const IntArray melex = m.array(arr::MELEX);
    if (!m.ok()) return;
    WORTEX(nel, mxgepr, melmat, melgeo, mgetyp, tcrgeo, tmapa, meltyp, mnpc, mpmnpc, tcoord, melex, mxmapr, c.lpu);
}

// Step 38, PRINTELM: the element prints.
void element_prints(StepContext& c, int& st) { PROPRI(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

// Step 39, PRINTNOD: every node with its elements, in the print file.
void node_print(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t mxelnp = m.count(prm::MXELNP);
    const RealView tcoord = m.array(arr::TCOORD);
    const IntArray mnelnp = m.array(arr::MNELNP);
    const IntArray melnp = m.array(arr::MELNP);
    const IntArray melex = m.array(arr::MELEX);
    const IntArray mnpex = m.array(arr::MNPEX);
    if (!m.ok()) return;
    PrintNod(nnp, tcoord, mxelnp, mnelnp, melnp, melex, mnpex, c.lpu);
}

// Step 40, MKGROUP: ready-made GroupDef records on the print file.
void groupdef_print(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nge = m.count(prm::NGE);
    const std::int64_t nma = m.count(prm::NMA);
    const IntArray melex = m.array(arr::MELEX);
    const IntArray mexgeo = m.array(arr::MEXGEO);
    const IntArray mexmat = m.array(arr::MEXMAT);
    if (!m.ok()) return;
    Pro_MkGrup(c.recs, c.mfirst, c.mlast, nel, melex, nge, mexgeo, nma, mexmat, c.lpu, st);
}

// Step 42, MKPRETUB: the journal of the tubular members (PROMKP).
void pretubes_step(StepContext& c, int& st) { PROMKP(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

// Step 43, JNTCLASS: the joints classified.
void joint_classes_step(StepContext& c, int& st) { Pro_Jnt_class(c.iw, c.lpu, st); }

// Step 44: VIEWTUBE is counted (by its gate) and has no effect.
void counted_only(StepContext& /*c*/, int& /*st*/) {}

// Step 45, SHRINK or EXTRACT: tubular beams of given sizes removed and the
// beams on either side joined, or the elements of a region kept.
void shrunk_or_extracted(StepContext& c, int& st) { PROSHR(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

// Step 46, MT1_ELEM: node pairs joined by more than one two-node element
// are reported, the elements flagged in scratch space of one integer per
// element.
void doubled_elements_reported(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t mxelnp = m.count(prm::MXELNP);
    const std::int64_t mxgepr = m.count(prm::MXGEPR);
    const std::int64_t mxmapr = m.count(prm::MXMAPR);
    const IntArray mscra = m.book_scratch(arr::MSCRA, std::max<std::int64_t>(nel, 1));
    const IntArray mnpc = m.array(arr::MNPC);
    const IntArray mpmnpc = m.array(arr::MPMNPC);
    const IntArray meltyp = m.array(arr::MELTYP);
    const IntArray melecc = m.array(arr::MELECC);
    const IntArray melmat = m.array(arr::MELMAT);
    const IntArray melgeo = m.array(arr::MELGEO);
    const IntArray melex = m.array(arr::MELEX);
    const IntArray mnpex = m.array(arr::MNPEX);
    const RealView tcoord = m.array(arr::TCOORD);
    const RealView ecc = m.array(arr::ECC);
    const IntArray mnelnp = m.array(arr::MNELNP);
    const IntArray melnp = m.array(arr::MELNP);
    const IntArray matyp = m.array(arr::MATYP);
    const RealView tmapa = m.array(arr::TMAPA);
    const IntArray mgetyp = m.array(arr::MGETYP);
    const RealView tcrgeo = m.array(arr::TCRGEO);
    if (!m.ok()) return;
    MT1_ELEM(nel, nnp, mnpc, mpmnpc, meltyp, melecc, melmat, melgeo, melex, mnpex, tcoord, ecc, mxelnp, mnelnp, melnp,
             mxmapr, matyp, tmapa, mxgepr, mgetyp, tcrgeo, mscra, c.lpu, st);
    if (!m.ok()) return;
    m.release(arr::MSCRA);
}

// Step 47: the joint selection, booked in every run and kept to the end of
// the run; empty until the selection fills it.
void joint_selection(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    m.book_scratch(arr::SELECT, 200);
    m.book_scratch(arr::MJNSEL, std::max<std::int64_t>(nnp, 1));
    m.clear(arr::SELECT);
    m.clear(arr::MJNSEL);
}

// Step 47, unless both INT_ELNO and INT_NPNO are given: the joints to look
// for, from the SELECT, SCANNING or CHJOINT record; the number of size pairs
// is kept for the joint output.
void joints_selected(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const RealView select = m.array(arr::SELECT);
    const IntArray mjnsel = m.array(arr::MJNSEL);
    const IntArray mnpex = m.array(arr::MNPEX);
    if (!m.ok()) return;
    if (static_cast<std::int64_t>(mjnsel.size()) < nnp || static_cast<std::int64_t>(mnpex.size()) < nnp) {
        --st;
        return;
    }
    PROSEL(c.recs, c.mfirst, c.mlast, nnp, c.nsel, select, mjnsel, mnpex, c.lpu, st);
}

// Step 48, WRIJOINT: the joints written. SESJNT fails in PROSES's own
// status: the sequence goes on.
void joints_written(StepContext& c, int& /*st*/) { SESJNT(c.iw, c.nsel, c.lpu, c.caller_status); }

// Step 62: the id offsets.
void id_offsets(StepContext& c, int& st) { mrg_AddID(c.iw, c.rw, c.lpu, st); }

// Step 66: no eccentricities.
void eccentricities_removed(StepContext& c, int& st) {
    const Model m = c.model(st);
    m.clear(arr::MELECC);
    m.clear(arr::ECC);
    m.put(prm::NECC, 0);
}

// Step 67: no groups.
void groups_removed(StepContext& c, int& st) {
    const Model m = c.model(st);
    m.clear(arr::MEGR);
    m.clear(arr::MPMEGR);
    m.put(prm::NGRUP, 0);
    m.put(prm::NELGRP, 0);
}

// Step 68: no hinges, every element end connected.
void hinges_removed(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nwmnpc = m.count(prm::NWMNPC);
    const IntArray melfix = m.array(arr::MELFIX);
    if (!m.ok()) return;
    if (nwmnpc > static_cast<std::int64_t>(melfix.size())) {
        --st;
        return;
    }
    std::fill_n(melfix.begin(), std::max<std::int64_t>(nwmnpc, 0), Word{fix::kConnected});
}

// Step 52: the four-node shells refined by their mesh settings; the element
// lists follow the new model.
void quad_shells_refined(StepContext& c, int& st) {
    MeshQ4_00(c.iw, c.rw, c.lpu, st);
    if (st != 0) return;
    rebuild_element_lists(c.iw, c.lpu, st);
}

// Step 58: the wood beams cut into elastic halves joined by springs; the
// element lists follow the new model.
void wood_springs_made(StepContext& c, int& st) {
    Wood00(c.iw, c.rw, c.lpu, st);
    if (st != 0) return;
    rebuild_element_lists(c.iw, c.lpu, st);
}

// ---- The table ----

// clang-format off
constexpr Step kSteps[] = {
    {1,  when(above_0(prm::nNSet), kNoSacsInput, kNoMerge), node_sets, "Pro_NodeSet"},
    {2,  when({}, kNoSacsInput, kNoMerge), groups, "Pro_Grup"},
    {3,  when(above_0(prm::nNSet)), node_set_loads, "QorLoa_nSet"},
    {4,  kAlways, parts, "Pro_Part"},
    {5,  when(keyword("MKMISC")), refine_beams_step, "Pro_MkMisc"},
    {6,  when(keyword("CHG_BOUN")), boundary_codes_step, "Pro_ChgBou"},
    {6,  when(any_keyword("CHG_MAT", "CHG_GEO")), property_changes_step, "Pro_ChgProp"},
    {7,  when(above_0(prm::NELZON)), refined_properties, "ZONPRP"},
    {7,  when(above_0(prm::iConRefn), above_0(prm::NELZON)), tapered_segments_step, "BCLABL"},
    {8,  when(is_1(prm::iBCLabel)), boundary_labels_step, "BCLABW"},
    {9,  when(above_0(prm::NBLADE, "nBlade")), blades_step, "Pro_BladProp"},
    {10, kAlways, model_limited, "LIMSTR"},
    {11, when(keyword("CHECKELM")), element_topology_checked, "CHKELM"},
    {12, when(keyword("MERGELEM")), elements_merged, "Merge_Elm"},
    {13, kAlways, duplicate_properties, "ShriPrp00", {RecordId("SHRIPROP").name()}},
    {14, when(keyword("FATIGUE")), fatigue_joints, "Pro_FatNp"},
    {15, when(above_0(prm::NPILE), kNoMerge), piles_step, "PROPIL"},
    {15, when(above_0(prm::NPILE), kNoMerge), sacs_pile_soil_step, "SACPSI"},
    {16, kAlways, mesh_settings_step, "PRMESH"},
    {17, kAlways, prescribed_motions_step, "PROPDI"},
    {18, when(keyword("CHJOINT"), all_keywords("INT_ELNO", "INT_NPNO")), chord_joints, "PRO_INTJNT"},
    {19, when(keyword("INT_ELNO")), elements_renumbered, "SETSEQ"},
    {19, when(keyword("INT_NPNO")), nodes_renumbered, "SETSEQ"},
    {19, when(keyword("INT_GENO")), geometries_renumbered, "SETSEQ"},
    {19, when(keyword("INT_MANO")), materials_renumbered, "SETSEQ"},
    {19, when(keyword("INT_ECNO")), eccentricities_renumbered, "SETSEQ"},
    {19, when(keyword("INT_LCNO")), load_cases_renumbered, "SETSEQ"},
    {20, when(keyword("MERGLOAD")), merge_loads_step, "MRGLOA"},
    {21, when(keyword("COMBLOAD")), combine_loads_step, "Pro_CombLoad"},
    {22, when(keyword("SCALELOA")), scale_loads_step, "SCALOA"},
    {23, when(any_keyword("SURF2CON", "RM_2D_EL")), surface_loads_to_nodes, "LDCON1"},
    {24, when(keyword("RM_2D_EL")), shells_removed_step, "RM2DEL"},
    {25, when(keyword("RMFREENP")), free_nodes_removed, "FIXFR2"},
    {26, when(keyword("MK_ADDMA")), added_masses_step, "mk_AddMa"},
    {27, when(keyword("CHG2GENB")), general_beams_step, "Pro_Chg2Gen"},
    {28, when(keyword("GEBE2PIP")), general_beams_to_pipes_step, "Pro_GeBe2Pip"},
    {29, when(keyword("PRINTMAS")), mass_report_step, "Pri_Mass"},
    {30, when(keyword("MOVELOAD")), move_loads_step, "Pro_MovLoa"},
    {31, when(keyword("LOA2MASS")), loads_to_masses_step, "Lo2Mass"},
    {32, when(keyword("MAP_MASS")), mass_mapping_step, "MapMass"},
    {33, kAlways, fire_protection_step, "HPARAT"},
    {34, when(keyword_once("STRUTRAN")), structure_moved, "PRSTRA"},
    {35, when(keyword("COOTRANS"), keyword_not_once("STRUTRAN")), coordinates_moved_step, "Pro_CooTrans"},
    {36, kAlways, vortex_switch, "IVORTX"},
    {36, when(keyword("VORTEX")), vortex_table, "WORTEX"},
    {37, kAlways, hot_spot_switch, "IHOTSP"},
    {38, when(keyword("PRINTELM")), element_prints, "PROPRI"},
    {39, when(keyword("PRINTNOD")), node_print, "PrintNod"},
    {40, when(keyword("MKGROUP")), groupdef_print, "Pro_MkGrup"},
    {41, when(keyword("CONVUNIT")), units_converted_step, "PROUNI"},
    {42, when(keyword("MKPRETUB")), pretubes_step, "PROMKP"},
    {43, when(keyword("JNTCLASS")), joint_classes_step, "Pro_Jnt_class"},
    {44, when(keyword("VIEWTUBE")), counted_only, ""},
    {45, when(any_keyword("SHRINK", "EXTRACT")), shrunk_or_extracted, "PROSHR"},
    {46, when(keyword("MT1_ELEM")), doubled_elements_reported, "MT1_ELEM"},
    {47, kAlways, joint_selection, "SELECT"},
    {47, when({}, not_all_keywords("INT_ELNO", "INT_NPNO")), joints_selected, "PROSEL"},
    {48, when(keyword("WRIJOINT")), joints_written, "SESJNT"},
    {49, when(keyword("MAKELOAD")), make_loads_step, "Pro_MakeLoad"},
    {50, when(keyword("ELMTRANS")), element_transformation_step, "Pro_ElmTrans"},
    {51, when(keyword("WELDLINE")), weld_lines_step, "Pro_WeldLine"},
    {52, when(is_1(prm::iMeshQ4)), quad_shells_refined, "MeshQ4_00"},
    {53, when(above_0(prm::nEcc2Elm)), eccentric_elements_step, "Pro_Ecc2Elm"},
    {54, when(above_0(prm::nHin2Elm)), hinge_elements_step, "Pro_Hin2Elm"},
    {55, when(keyword("MOORING")), moorings_step, "Pro_MkMoor"},
    {56, when(keyword("MKINPILE")), inner_piles_step, "Pro_MkInPile"},
    {57, when(keyword("MKSKID")), skids_step, "Pro_MkSkid"},
    {58, when(above_0(prm::iWoodSW)), wood_springs_made, "Wood00"},
    {59, when(keyword("FINDNEAR")), find_near_step, "Pro_FindNear"},
    {60, when(keyword("PILEGEN")), pile_data_step, "Pro_PileGen"},
    {61, kAlways, old_model_ids_step, "MAPOLD"},
    {62, kAlways, id_offsets, "mrg_AddID"},
    {63, when(above_0(prm::nMembImp)), member_imperfections_step, "Pro_MembImp"},
    {64, when(keyword("CHGMODEL")), model_changes_step, "Pro_ChgModel"},
    {65, when(keyword("CHG_ELEM")), element_nodes_step, "Pro_ChgElem"},
    {66, when(is_1(prm::iRemEcc)), eccentricities_removed, "MELECC"},
    {67, when(is_1(prm::iRemGrup)), groups_removed, "MEGR"},
    {68, when(is_1(prm::iRemHing)), hinges_removed, "MELFIX"},
    {69, when(is_1(prm::iDelNons)), non_structural_step, "Pro_NonStru"},
    {70, when(above_0(prm::NELConn)), connections_step, "Pro_ChgModel_2"},
    {71, when(above_0(prm::iCrazyRg)), spring_limits_step, "CRZRIG"},
};
// clang-format on

}  // namespace

std::span<const Step> command_steps() { return kSteps; }

void PROSES(IntArray iw, RealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
            IntArray mstru, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const IntArray mnumb = m.array(arr::MNUMB);
    if (!m.ok() || static_cast<std::int64_t>(mnumb.size()) < kIdentifierSlots)
        return fail_old_spaced(lpu, "PROSES", ierr);
    StepContext c{iw, rw, mfirst, mlast, recs, mnumb.first(kIdentifierSlots), mstru, lpu, ierr};
    run_steps(command_steps(), c, ierr);
}

}  // namespace korvane
