#include "commands/set_steps.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/groups.h"
#include "commands/input_errors.h"
#include "commands/name_records.h"
#include "commands/node_set_loads.h"
#include "commands/node_sets.h"
#include "commands/parts.h"
#include "datastore/model_access.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {

// Step 1: the node sets from the NODESET records, their names and their
// print. ICNSET is opened as a store of 32-character names over its whole
// length; nNSet becomes the number of sets stored.
void node_sets(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));
    const IntArray icnset = m.writable(arr::ICNSET);
    if (!m.ok()) return;
    STROPN_32(icnset, static_cast<std::int64_t>(icnset.size()), 1, 1, c.lpu, st);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const RealView tcoord = m.writable(arr::TCOORD);
    const IntArray mpmnset = m.writable(arr::MPMNSET);
    const IntArray mnset = m.writable(arr::MNSET);
    const IntArray mexnset = m.writable(arr::MEXNSET);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstIntArray melmat = m.array(arr::MELMAT);
    const ConstIntArray melgeo = m.array(arr::MELGEO);
    const ConstIntArray icfile = m.array(arr::ICFILE);
    if (!m.ok()) return;
    NodeSetTables sets{.mpmnset = mpmnset, .mnset = mnset, .mexnset = mexnset};
    const ConstElementArrays elements{.meltyp = meltyp, .melmat = melmat, .melgeo = melgeo, .melex = melex, .mnpc = mnpc,
                                 .mpmnpc = mpmnpc, .nel = nel};
    Pro_NodeSet({c.recs, c.mfirst, c.mlast}, {.nnp = nnp, .mnpex = mnpex, .tcoord = tcoord}, sets, elements, c.lpu, st);
    if (!m.ok()) return;
    const std::int64_t nnset = sets.nnset, nwmnset = sets.nwmnset;
    m.put(prm::nNSet, nnset);
    m.put(prm::NwMNSET, nwmnset);
    if (!m.ok()) return;
    Pro_Name_nSet(nnset, mexnset, icnset, icfile, lrufem, c.lpu, st);
    if (!m.ok()) return;
    PRNSET(nnset, mnpex, mpmnset, mnset, icnset, mexnset, c.lpu, st);
}

// Step 1 of a model without node sets: a NAME record of a node set names
// none, and is refused as the node-set step refuses a set that is not
// there.
void node_set_names_without_sets(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));
    if (!m.ok() || !m.booked(arr::ICFILE)) return;
    const ConstIntArray icfile = m.array(arr::ICFILE);
    if (!m.ok()) return;
    Pro_Name_nSet(0, {}, {}, icfile, lrufem, c.lpu, st);
}

// Step 2 with SACS input: the groups of a SACS model are those of its GRUP
// cards, and the group step does not run. GROUPDEF, GROUPNOD and NAME
// GROUP records are refused, each kind with its count, rather than passed
// over.
void sacs_group_records_refused(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));
    const std::int64_t ngroupdef = c.count("GROUPDEF", st), ngroupnod = c.count("GROUPNOD", st);
    if (!m.ok()) return;
    std::int64_t nname = 0;
    if (m.booked(arr::ICFILE)) {
        const ConstIntArray icfile = m.array(arr::ICFILE);
        if (!m.ok()) return;
        nname = group_name_records(icfile, lrufem, c.lpu, st);
        if (st != 0) return;
    }
    if (ngroupdef + ngroupnod + nname == 0) return;
    const auto count = [](std::string_view kind, std::int64_t n) {
        return " ***   " + std::string(kind) + " (" + std::to_string(n) + (n == 1 ? " record)" : " records)");
    };
    std::vector<std::string> lines = {"", " *** The control file holds group records; a SACS model takes none of them:"};
    if (ngroupdef > 0) lines.push_back(count("GROUPDEF", ngroupdef));
    if (ngroupnod > 0) lines.push_back(count("GROUPNOD", ngroupnod));
    if (nname > 0) lines.push_back(count("NAME GROUP", nname));
    lines.emplace_back(" *** The groups of a SACS model are its GRUP cards; write the model as a structure file (QOR) "
                       "first, then give these records with it");
    for (const std::string& l : lines) {
        unit_write_line(c.lpu, l);
        unit_write_line(kTerminalOut, l);
    }
    routine_failed("Pro_Grup", c.lpu, st);
}

// Step 4, after the parts: the NAME records whose kind is none.
void names_of_no_kind(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));
    if (!m.ok() || !m.booked(arr::ICFILE)) return;
    const ConstIntArray icfile = m.array(arr::ICFILE);
    if (!m.ok()) return;
    tell_names_of_no_kind(icfile, lrufem, c.lpu, st);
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
        const ConstIntArray icfile = m.array(arr::ICFILE);
        const auto lrufem = static_cast<int>(m.count(prm::LRUFEM));
        const std::int64_t mxicegpr = m.count(prm::MXICEGPR);
        IntArray icegr, mpmgrp, mmgrup;
        if (nelgrp > 0) {
            icegr = m.writable(arr::ICEGR);
            mpmgrp = m.writable(arr::MPMGRP);
            mmgrup = m.writable(arr::MMGRUP);
        }
        if (!m.ok()) return;
        Pro_Name_Grup(std::max<std::int64_t>(nelgrp, 0), icegr, mxicegpr, mpmgrp, mmgrup, icfile, lrufem, c.lpu,
                      st);
        if (st != 0) fail(c.lpu, "Pro_Grup", st);
        return;
    }
    std::int64_t ngrup = 0;
    Pro_Grup(c.iw, c.recs, c.mfirst, c.mlast, nsesset, ngrup, nelgrp, c.lpu, st, c.lines);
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
    const IntArray mexloa = m.writable(arr::MEXLOA);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const RealView conloa = m.writable(arr::CONLOA);
    const ConstIntArray mpmnset = m.array(arr::MPMNSET);
    const ConstIntArray mnset = m.array(arr::MNSET);
    const ConstIntArray mexnset = m.array(arr::MEXNSET);
    if (!m.ok()) return;
    QorLoa_nSet({c.recs, c.mfirst, c.mlast}, {nldcs, mexloa, conloa}, {.nnp = nnp, .mnpex = mnpex},
                {nnset, mpmnset, mnset, mexnset}, 0, c.lpu, st);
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
    const ConstIntArray icfile = m.booked(arr::ICFILE) ? m.array(arr::ICFILE) : IntArray();
    if (!m.ok()) return;
    if (nusrpart <= 0 && nrecords == 0) {
        // No part: only NAME records that name a part are refused.
        Pro_Part({c.recs, c.mfirst, c.mlast}, {}, {}, {}, {}, {icfile, lrufem}, {}, c.lpu, st);
        return;
    }
    Scratch scratch(m);
    const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(nel, 1));
    const IntArray melex = m.writable(arr::MELEX);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    const IntArray melgeo = m.writable(arr::MELGEO);
    const ConstIntArray mexmat = m.array(arr::MEXMAT);
    const IntArray melmat = m.writable(arr::MELMAT);
    const IntArray melpart = m.writable(arr::MELPART);
    const IntArray icpartid = m.writable(arr::ICPARTID);
    const IntArray mpartinf = m.writable(arr::MPARTINF);
    const ConstIntArray icfile2 = m.booked(arr::ICFILE) ? m.array(arr::ICFILE) : IntArray();
    if (!m.ok()) return;
    Pro_Part({c.recs, c.mfirst, c.mlast}, {.melmat = melmat, .melgeo = melgeo, .melex = melex, .nel = nel},
             {.nge = nge, .mexgeo = mexgeo}, {.nma = nma, .mexmat = mexmat}, {nusrpart, melpart, icpartid, mpartinf},
             {icfile2, lrufem}, mscra, c.lpu, st);
    if (!m.ok()) return;
    m.clear(arr::MSCRA);
    scratch.release();
}

}  // namespace korvane
