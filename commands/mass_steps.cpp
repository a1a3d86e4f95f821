/*
 * Connects the mass commands to the routines that do the work. Each step opens the model from its
 * context, books scratch where needed, gathers counts and array views into one structure, tests
 * the model once with m.ok() and only then calls the worker. The order matters: views are taken
 * after the last booking, and nothing is computed on views that were not all found.
 * mass_report_step also picks one of several reports by the type stored in the model, and
 * fire_protection_step picks one of two workers by the sign of its record's first value.
 */
#include "commands/mass_steps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commands/fire_protection.h"
#include "commands/generated_files.h"
#include "datastore/file_open.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/stored_record.h"
#include "properties/added_masses.h"
#include "properties/beam_end_masses.h"
#include "properties/buoyancy_report.h"
#include "properties/element_masses.h"
#include "properties/group_masses.h"
#include "properties/label_files.h"
#include "properties/loads_to_masses.h"
#include "properties/mass_mapping.h"
#include "properties/mass_report.h"
#include "properties/model_units.h"
#include "properties/region_masses.h"
#include "properties/section_factors.h"
#include "workers/equipment_masses.h"
#include "workers/node_element_index.h"

namespace korvane {
namespace {

// Counts size arrays and bound loops, so a negative one is treated as an empty model.
std::int64_t at_least_0(std::int64_t v) { return std::max<std::int64_t>(v, 0); }

// PRINTMAS type 5: the element rows, the heights and the summary rows in
// one real scratch of 21 NEL + 11 NNP values (the heights at least two),
// the order in NEL + NNP integers.
void buoyancy(StepContext& c, const Model& m, int& st) {
    const std::int64_t nel = at_least_0(m.count(prm::NEL)), nnp = at_least_0(m.count(prm::NNP));
    // At least two heights are kept even for an empty model, and this length is used again below
    // to find where the third part starts.
    const std::int64_t heights = std::max<std::int64_t>(nel + nnp, 2);
    Scratch scratch(m);
    scratch.book(arr::MSCRA, std::max<std::int64_t>(nel + nnp, 1));
    // With 3 elements and 2 nodes there are 5 heights and 60 + 20 + 5 = 85 values: 1 to 30 for the
    // element rows, 31 to 35 for the heights and 36 to 85 for the summary rows. A change of this
    // sum must be matched in the three slices passed to report_buoyancy.
    const RealView tscra = scratch.book(arr::TSCRA, 20 * nel + 10 * nnp + heights);
    // Taken after both bookings and not from the result of the first, so that the view is not
    // older than the second booking.
    const IntArray mscra = m.writable(arr::MSCRA);
    const std::string prefix = result_prefix(m);
    BuoyancyArrays a;
    a.nel = nel;
    a.nnp = nnp;
    a.t = mass_tables(m);
    a.meltyp = m.array(arr::MELTYP);
    a.melex = m.array(arr::MELEX);
    a.tnmass = m.array(arr::TNMASS);
    a.u = units::model_system(m);
    // The lookups above are not tested one by one; this single test covers them and must stay
    // ahead of the first use of the arrays.
    if (!m.ok()) return;
    report_buoyancy({c.recs, c.mfirst, c.mlast}, a,
                    {tscra.first(10 * nel), tscra.from(10 * nel + 1).first(heights),
                     tscra.from(10 * nel + heights + 1).first(10 * (nel + nnp)), mscra},
                    prefix + kBuoyancySuffix, c.lpu, st);
    // Tested again because the worker has run since; the explicit release is reached only while
    // the model is still in order.
    if (!m.ok()) return;
    scratch.release();
}

// Needs no scratch and changes no model array: it reads the node ids, coordinates and masses and
// hands them to the report with the records.
void node_region(StepContext& c, const Model& m, int& st) {
    const std::int64_t nnp = at_least_0(m.count(prm::NNP));
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    const ConstRealView tcoord = m.array(arr::TCOORD);
    const ConstRealView tnmass = m.array(arr::TNMASS);
    if (!m.ok()) return;
    report_region_masses(c.recs, c.mfirst, c.mlast, nnp, mnpex, tcoord, tnmass, c.lpu, st);
}

void beam_ends(StepContext& c, const Model& m, int& st) {
    const std::int64_t nnp = at_least_0(m.count(prm::NNP)), nel = at_least_0(m.count(prm::NEL));
    Scratch scratch(m);
    // One word an element, and at least one so that an empty model still books a real array.
    const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(nel, 1));
    const ConstRealView tcoord = m.array(arr::TCOORD);
    // Unlike the region report, this one takes the element and node masses as writable views, so a
    // print command can change the model here.
    const RealView x_elmass = m.writable(arr::X_ELMASS);
    const RealView tnmass = m.writable(arr::TNMASS);
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    if (!m.ok()) return;
    beam_end_masses_to_elements({c.recs, c.mfirst, c.mlast},
                                {nnp, nel, tcoord, melex, meltyp, mnpc, mpmnpc, x_elmass, tnmass}, mscra, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

void equipment(StepContext& c, const Model& m, int& st) {
    const std::int64_t nnp = at_least_0(m.count(prm::NNP)), nel = at_least_0(m.count(prm::NEL));
    Scratch scratch(m);
    // One word a node here, where the beam-end report books one an element.
    const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(nnp, 1));
    const std::string prefix = result_prefix(m);
    EquipmentModel e;
    e.nnp = nnp;
    e.nel = nel;
    e.mnpex = m.array(arr::MNPEX);
    e.melex = m.array(arr::MELEX);
    e.meltyp = m.array(arr::MELTYP);
    e.mnpc = m.array(arr::MNPC);
    e.mpmnpc = m.array(arr::MPMNPC);
    e.melgeo = m.array(arr::MELGEO);
    e.mgetyp = m.array(arr::MGETYP);
    e.tcoord = m.writable(arr::TCOORD);
    e.tnmass = m.writable(arr::TNMASS);
    if (!m.ok()) return;
    // Built after the m.ok() test, since it reads the node lists. It is a local that e only points
    // to, so it has to outlive the call below.
    const NodeElementIndex index(e.mnpc, e.mpmnpc, nel, nnp);
    e.index = &index;
    print_equipment_masses(c.recs, c.mfirst, c.mlast, e, mscra, prefix + kEquipmentSuffix, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

}  // namespace

void boundary_labels_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = at_least_0(m.count(prm::NNP));
    const ConstIntArray nboun = m.array(arr::NBOUN);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    if (!m.ok()) return;
    OPNSTA(kBoundaryLabelFile, kBoundaryLabelUnit, 0, st);
    // The file name is printed before the failure line, so the reader sees which file could not be
    // opened.
    if (st != 0) {
        text_line(c.lpu, std::string("   File: ") + kBoundaryLabelFile);
        return fail(c.lpu, "BCLABW", st);
    }
    BCLABW(nnp, nboun, mnpex, kBoundaryLabelUnit, st);
    // Closed whether or not the writing succeeded; st keeps the status of BCLABW for the caller.
    unit_close(kBoundaryLabelUnit);
}

void added_masses_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    AddedMassArrays a;
    a.nel = at_least_0(m.count(prm::NEL));
    a.mxgepr = m.count(prm::MXGEPR);
    a.mxadpr = m.count(prm::MXADPR);
    a.mxhydp = m.count(prm::MXHYDP);
    a.adma = m.writable(arr::ADMA);
    a.tcrgeo = m.writable(arr::TCRGEO);
    a.twlhyd = m.writable(arr::TWLHYD);
    a.tcoord = m.writable(arr::TCOORD);
    a.ecc = m.writable(arr::ECC);
    a.melgeo = m.array(arr::MELGEO);
    a.mgetyp = m.array(arr::MGETYP);
    a.melex = m.array(arr::MELEX);
    a.mnpc = m.array(arr::MNPC);
    a.mpmnpc = m.array(arr::MPMNPC);
    a.melecc = m.array(arr::MELECC);
    a.meltyp = m.array(arr::MELTYP);
    // Comes from the unit system of the model, so it agrees with the units of the arrays passed
    // beside it.
    a.sea_water = units::model_system(m).sea_water;
    if (!m.ok()) return;
    mk_AddMa(c.recs, c.mfirst, c.mlast, c.mstru, a, c.lpu, st);
}

void mass_report_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t ipri = m.count(prm::iPriMass);
    // Counted before the m.ok() test and used only for the warning about further records, when the
    // report is not one of types 5 to 9.
    const std::int64_t records = c.count("PRINTMAS", st);
    if (!m.ok()) return;
    // One report per run: the first record's. Reports 5 to 9 read the
    // records of their own type (5 to 7 pass over the others, 8 and 9 make
    // nothing beside one); the other reports read no record. What is not
    // used is told.
    std::vector<std::string> told;  // warnings
    std::string fails;              // why the report fails on a record
    if (ipri >= 5 && ipri <= 9) {
        // Reports 5 to 7 read every record and need 3 values in each, of
        // whatever type: a shorter record is not passed over, the report
        // fails on the first. Reports 8 and 9 read the records in turn: a
        // record of another type ends the report, one without values fails
        // it.
        const bool every = ipri <= 7;
        const std::int64_t least = every ? 3 : 1;
        std::int64_t other = 0, at = 0;
        walk_records(RecordId("PRINTMAS"), c.mfirst, c.mlast, c.recs, [&](const StoredRecord& r) {
            ++at;
            if (r.n() < least) {
                // Only the first short record is named. For types 8 and 9 it counts only while no
                // record of another type has been met: with type 8 and the records 8, 7 and an
                // empty one, the report has ended at the second, so the empty third is not blamed.
                // The type is quoted only if the record has a value to read it from.
                if (fails.empty() && (every || other == 0))
                    fails = "PRINTMAS record " + std::to_string(at) +
                            (r.n() >= 1 ? " (type " + std::to_string(r.i64(1)) + ")" : std::string()) + " holds " +
                            std::to_string(r.n()) + " value(s): report type " + std::to_string(ipri) +
                            (every ? " reads every record, of any type, and needs 3 values in each"
                                   : " needs a value in every record it reads") +
                            ", so the report fails on it";
                return true;
            }
            if (r.i64(1) != ipri) ++other;
            return true;
        });
        // For types 5 to 7 both messages can appear, as other records are passed over and a short
        // one still fails the report. For types 8 and 9 the second branch is held back when a
        // failure was found, so just one cause is given.
        if (other > 0 && every)
            told.push_back(std::to_string(other) + " PRINTMAS record(s) of another type passed over: the report is type " +
                           std::to_string(ipri) + " (the first record's), which reads only the records of its type");
        else if (other > 0 && fails.empty())
            told.push_back("PRINTMAS report type " + std::to_string(ipri) + " not made: " + std::to_string(other) +
                           " record(s) of another type given (one report type per run)");
    } else if (records > 1) {
        // The first record is the one in use, so three records give "2 further".
        told.push_back(std::to_string(records - 1) + " further PRINTMAS record(s) passed over: one mass report (type " +
                       std::to_string(ipri) + ", the first record's) per run");
    }
    for (const std::string& t : told) {
        unit_write_line(c.lpu, "   *** Warning: " + t);
        unit_write_line(kTerminalOut, "   *** Warning: " + t);
    }
    // The messages only tell. st is not touched here, and the chosen report is still called below
    // and reads the records itself.
    if (!fails.empty()) {
        unit_write_line(c.lpu, "   *** " + fails);
        unit_write_line(kTerminalOut, "   *** " + fails);
    }
    switch (ipri) {
        case 5: return buoyancy(c, m, st);
        case 6: return report_group_masses(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st);
        case 7: return node_region(c, m, st);
        case 8: return beam_ends(c, m, st);
        case 9: return equipment(c, m, st);
        // Any other type, 0 and negative ones included, goes to the general report, which gets no
        // records.
        default: break;
    }
    const std::string prefix = result_prefix(m);
    if (!m.ok()) return;
    Pri_Mass(c.iw, prefix, c.lpu, st);
}

void loads_to_masses_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    LoadMassArrays a;
    a.nnp = at_least_0(m.count(prm::NNP));
    a.nel = at_least_0(m.count(prm::NEL));
    a.nldcs = at_least_0(m.count(prm::NLDCS));
    a.tnmass = m.writable(arr::TNMASS);
    a.conloa = m.writable(arr::CONLOA);
    a.disloa = m.writable(arr::DISLOA);
    a.surloa = m.writable(arr::SURLOA);
    a.x_elmass = m.writable(arr::X_ELMASS);
    a.tcoord = m.writable(arr::TCOORD);
    a.ecc = m.writable(arr::ECC);
    a.mnpc = m.array(arr::MNPC);
    a.mpmnpc = m.array(arr::MPMNPC);
    a.melecc = m.array(arr::MELECC);
    a.meltyp = m.array(arr::MELTYP);
    a.mexloa = m.array(arr::MEXLOA);
    if (!m.ok()) return;
    Lo2Mass(c.recs, c.mfirst, c.mlast, a, c.lpu, st);
    // dmass2nod gets the same TNMASS view as Lo2Mass, so it must run second and only after a
    // success; otherwise it would work on masses that were left half done.
    if (st != 0) return;
    const MassTables t = mass_tables(m);
    const ConstIntArray melex = m.array(arr::MELEX);
    if (!m.ok()) return;
    dmass2nod(a.tnmass, a.nel, a.meltyp, melex, t, c.lpu, st);
}

void mass_mapping_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    MassMapArrays a;
    a.nnp = at_least_0(m.count(prm::NNP));
    a.mxelnp = at_least_0(m.count(prm::MXELNP));
    Scratch scratch(m);
    // Six reals and one integer for each node. As in the other steps the views are fetched after
    // both bookings, and the lower limit of 1 covers a model without nodes.
    scratch.book(arr::TSCRA, std::max<std::int64_t>(6 * a.nnp, 1));
    scratch.book(arr::MSCRA, std::max<std::int64_t>(a.nnp, 1));
    a.tscra = m.writable(arr::TSCRA);
    a.mscra = m.writable(arr::MSCRA);
    a.tnmass = m.writable(arr::TNMASS);
    a.tcoord = m.writable(arr::TCOORD);
    a.meltyp = m.array(arr::MELTYP);
    a.mnelnp = m.array(arr::MNELNP);
    a.melnp = m.array(arr::MELNP);
    a.mnpex = m.array(arr::MNPEX);
    if (!m.ok()) return;
    MapMass(c.recs, c.mfirst, c.mlast, a, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

void fire_protection_step(StepContext& c, int& st) {
    std::int64_t ipos = 0;
    HPARAT(RecordId("HPARATIO").name(), c.mfirst, c.mlast, c.recs, ipos, c.lpu);
    // A negative position is a failure of the search, while 0 means there is no such record and
    // the step ends quietly with nothing changed.
    if (ipos < 0) return fail_old_spaced(c.lpu, "HPARAT", st);
    if (ipos == 0) return;
    const std::int64_t n = record_count(c.recs, ipos);
    // The values of a record start two places after its position. A record without values counts
    // as 0 and so takes the second way below.
    const double first = n >= 1 ? c.recs[ipos + 2] : 0.0;
    const Model m = c.model(st);
    // Rounded before the test, so -0.4 counts as 0 and takes the second way, while -0.5 rounds to
    // -1 and takes this one.
    if (std::round(first) < 0.0) {
        const std::int64_t nel = at_least_0(m.count(prm::NEL));
        Scratch scratch(m);
        scratch.book(arr::MSCRA, std::max<std::int64_t>(nel, 1));
        scratch.book(arr::TSCRA, std::max<std::int64_t>(2 * nel, 1));
        const IntArray mscra = m.writable(arr::MSCRA);
        HpaModel h;
        h.mxgepr = m.count(prm::MXGEPR);
        h.ids = id_list_tables(m, nel);
        h.meltyp = m.array(arr::MELTYP);
        h.mgetyp = m.array(arr::MGETYP);
        h.tcrgeo = m.writable(arr::TCRGEO);
        if (!m.ok()) return;
        // Gets the whole record store and reads the records itself, whereas the other way passes
        // the values of the one record found above.
        Pro_HpA(c.recs, c.mfirst, c.mlast, h, mscra, c.lpu, st);
        if (!m.ok()) return;
        scratch.release();
        return;
    }
    FireProtectionModel f;
    f.nge = at_least_0(m.count(prm::NGE));
    f.mxgepr = m.count(prm::MXGEPR);
    f.nel = at_least_0(m.count(prm::NEL));
    f.nelgrp = at_least_0(m.count(prm::NELGRP));
    f.mxicegpr = at_least_0(m.count(prm::MXICEGPR));
    f.geo_form = static_cast<int>(m.count(prm::iGeoForm));
    f.mexgeo = m.array(arr::MEXGEO);
    f.mgetyp = m.array(arr::MGETYP);
    f.melgeo = m.array(arr::MELGEO);
    f.mnpc = m.array(arr::MNPC);
    f.mpmnpc = m.array(arr::MPMNPC);
    f.tcrgeo = m.writable(arr::TCRGEO);
    f.tcoord = m.writable(arr::TCOORD);
    // Without element groups these five views stay empty, so whatever reads them has to look at
    // nelgrp first.
    if (f.nelgrp > 0) {
        f.icegr = m.array(arr::ICEGR);
        f.mpmegr = m.array(arr::MPMEGR);
        f.megr = m.array(arr::MEGR);
        f.mmgrup = m.array(arr::MMGRUP);
        f.mpmgrp = m.array(arr::MPMGRP);
    }
    if (!m.ok()) return;
    // The count is halved and rounded down, so five values are passed on as 2 together with a view
    // of all five. A negative count would give an empty view, not a wrong length.
    PRIPFP(f, n / 2, c.recs.from(ipos + 2).first(std::max<std::int64_t>(n, 0)), c.lpu, st);
}

}  // namespace korvane
