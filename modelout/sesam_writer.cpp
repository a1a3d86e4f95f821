#include "modelout/sesam_writer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "datastore/file_open.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelout/sesam_contents.h"
#include "modelout/sesam_id_digits.h"
#include "modelout/model_motions.h"
#include "modelout/sesam_loads.h"
#include "modelout/sesam_sections.h"

namespace korvane {
namespace {

// The writer's name in its failure line, padded as the line has it
// (" * ERROR   IN ROUTINE SESAM  *").
constexpr std::string_view kSesam = "SESAM ";

// The result prefix: the text of ICRPRE up to its last non-blank character.
bool result_prefix(const ModelReader& m, int lpu, std::string& prefix) {
    const ConstIntArray icrpre = m.array(arr::ICRPRE);
    if (!m.ok()) return false;
    prefix.assign(icrpre.size(), ' ');
    if (!icrpre.empty()) {
        int status = 0;
        INT2CH(prefix, icrpre, static_cast<std::int64_t>(icrpre.size()), lpu, status);
        if (status != 0) return false;
    }
    prefix.resize(static_cast<std::size_t>(LENCHR(prefix)));
    return true;
}

constexpr std::string_view kLossesCaption = "Model data the SESAM files leave out or change:";

// What the model holds that no card carries: extra element masses, the
// curves of elastic-plastic materials, flooded members, groups, node sets,
// parts and element transformations (but those of the hinge springs the
// joins of C stand for).
void count_without_cards(const ModelReader& model, const SesamModel& s, const sesam::Contents& c, WrittenLosses& losses) {
    const auto count_if = [&](auto array, auto test) {
        std::int64_t n = 0;
        const std::int64_t k = std::min<std::int64_t>(s.nel, static_cast<std::int64_t>(array.size()));
        for (std::int64_t e = 1; e <= k; ++e)
            if (test(array, e)) ++n;
        return n;
    };
    // Every extra element mass, of whatever sign or size: no card holds one.
    if (model.booked(arr::X_ELMASS))
        losses.add(loss::kExtraMass, count_if(ConstRealView(model.array(arr::X_ELMASS)),
                                              [](ConstRealView a, std::int64_t e) { return a[e] != 0.0; }));
    if (model.booked(arr::MELFLD))
        losses.add(loss::kFlooded, count_if(ConstIntArray(model.array(arr::MELFLD)),
                                            [](ConstIntArray a, std::int64_t e) { return iw_at(a, e) == 1; }));
    if (model.booked(arr::MELTRANS))
        losses.add(loss::kElementTransformations,
                   count_if(ConstIntArray(model.array(arr::MELTRANS)),
                            [&](ConstIntArray a, std::int64_t e) { return iw_at(a, e) != 0 && !c.joins.spring(e); }));
    // An elastic-plastic material's stress-strain curve (word 6 marks it,
    // -4 or -5): its MISOSEL card holds the modulus, the yield and the rest.
    std::int64_t curves = 0;
    for (std::int64_t k = 1; k <= s.nma && s.mxmapr >= 6; ++k) {
        if (k > static_cast<std::int64_t>(c.material_cards.size()) || !c.material_cards[static_cast<std::size_t>(k - 1)] ||
            iw_at(s.matyp, k) != mat::kElasticPlastic)
            continue;
        const double marker = s.tmapa[(k - 1) * s.mxmapr + 6];
        if (marker == -4.0 || marker == -5.0) ++curves;
    }
    losses.add(loss::kMaterialCurves, curves);
    losses.add(loss::kGroups, std::max<std::int64_t>(model.count(prm::NELGRP), 0));
    losses.add(loss::kNodeSets, std::max<std::int64_t>(model.count(prm::nNSet), 0));
    losses.add(loss::kParts, std::max<std::int64_t>(model.count(prm::nUsrPart), 0));
}

// A coordinate as a GCOORD card holds it: eight significant digits.
double as_card_value(double v) {
    char buf[40];
    const auto out = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 7);
    double back = v;
    std::from_chars(buf, out.ptr, back);
    return back;
}

// The beams of positive length whose two ends the GCOORD cards write at
// one point (a beam shorter than the cards' eight digits of its place: it
// reads back as a beam of zero length), counted with the writer's losses.
void count_beams_at_one_point(const SesamModel& s, WrittenLosses& losses) {
    std::int64_t n = 0;
    for (std::int64_t e = 1; e <= s.nel; ++e) {
        if (iw_at(s.meltyp, e) != elt::kBeam || iw_at(s.mpmnpc, e + 1) - iw_at(s.mpmnpc, e) != 2) continue;
        const std::int64_t a = iw_at(s.mnpc, iw_at(s.mpmnpc, e)), b = iw_at(s.mnpc, iw_at(s.mpmnpc, e) + 1);
        if (a < 1 || b < 1 || 3 * std::max(a, b) > s.tcoord.size()) continue;
        bool apart = false, written_apart = false;
        for (std::int64_t k = 1; k <= 3; ++k) {
            const double xa = s.tcoord[3 * (a - 1) + k], xb = s.tcoord[3 * (b - 1) + k];
            apart = apart || xa != xb;
            written_apart = written_apart || as_card_value(xa) != as_card_value(xb);
        }
        if (apart && !written_apart) ++n;
    }
    losses.add("Beams whose ends GCOORD writes at one point (8 digits)", n);
}

// Whether the model file holds what its reader needs of a model: a
// material card and a section card it takes.
bool readable(const sesam::Contents& c) {
    return c.read_section_cards > 0 &&
           std::find(c.material_cards.begin(), c.material_cards.end(), true) != c.material_cards.end();
}

// The run fails rather than write a model file its reader refuses: the
// reason on the print file and the terminal (the losses told before say
// which elements went with their materials or sections).
void refuse_unreadable(const sesam::Contents& c, int lpu, int& ierr) {
    const bool no_material =
        std::find(c.material_cards.begin(), c.material_cards.end(), true) == c.material_cards.end();
    unit_report("");
    if (no_material) unit_report("   The SESAM file would hold no material card (MISOSEL, MGSPRNG, MISOPL)");
    if (c.read_section_cards == 0)
        unit_report("   The SESAM file would hold no section card its reader takes (GPIPE, GIORH, GBOX, GBEAMG, "
                    "GLSEC, GELTH)");
    unit_report("   and its reader refuses such a file: no SESAM file is written");
    fail_old_spaced(lpu, kSesam, ierr);
}

}  // namespace

void SESWRT(const SesamModel& m, int lunit, int lpu, int& ierr) {
    SESWRT(m, sesam::sesam_contents(m, nullptr), nullptr, lunit, lpu, ierr);
}

void SESWRT(const SesamModel& m, const sesam::Contents& c, WrittenLosses* losses, int lunit,
            int lpu, int& ierr) {
    int status = 0;
    // A failure adds the writer's status to IERR before SESWRT's own line.
    auto failed = [&] {
        ierr += status;
        fail(lpu, "SESWRT", ierr);
    };
    SWIDEN(lunit);
    if (m.nnp > 0) {
        SWGNOD(m.nnp, m.mnpex, lunit, lpu, status, &c.nodes);
        if (status < 0) return failed();
        SWGCOO(m.nnp, m.tcoord, lunit, lpu, status, &c.nodes);
        if (status < 0) return failed();
    }
    if (m.nel > 0) {
        SWGELM(m.nel, m.mnpc, m.mpmnpc, m.melex, m.meltyp, lunit, lpu, status, &c);
        if (status < 0) return failed();
        SWGELR(m, lunit, lpu, status, &c, losses);
        if (status < 0) return failed();
        SWBELF(c, lunit, lpu, status);
        if (status < 0) return failed();
    }
    if (m.nge > 0) {
        SWGSEC(m.mexgeo, m.tcrgeo, m.nge, m.mxgepr, m.mgetyp, lunit, lpu, status);
        if (status < 0) return failed();
    }
    if (m.nlc > 0) {
        SWGUNV(m.nlc, m.mexloc, m.zloc, lunit, lpu, status, &c.named_axes);
        if (status < 0) return failed();
    }
    if (m.necc > 0) {
        SWGECC(m.mexecc, m.ecc, m.necc, lunit, lpu, status);
        if (status < 0) return failed();
    }
    if (m.nma > 0) {
        SWMSEL(m.mexmat, m.tmapa, m.nma, m.mxmapr, m.matyp, lunit, lpu, status, &c.material_cards);
        if (status < 0) return failed();
        SWMSPR(m.mexmat, m.tmapa, m.nma, m.mxmapr, m.matyp, lunit, lpu, status, losses, &c.material_cards);
        if (status < 0) return failed();
    }
    SWMISO(m.mexmat, m.tmapa, m.nma, m.mxmapr, m.matyp, lunit, lpu, status, &c.material_cards);
    if (status < 0) return failed();
    SWBNBC(m.nnp, m.nboun, lunit, lpu, status, &c.nodes);
    if (status < 0) return failed();
    SWIEND(lunit);
}

namespace {

// The model as the SESAM cards read it: its counts and its arrays (MELFIX
// and MELTRANS when booked). A failed look-up steps MODEL's status.
SesamModel sesam_model(const ModelReader& model) {
    SesamModel s;
    s.nnp = model.count(prm::NNP);
    s.nel = model.count(prm::NEL);
    s.nma = model.count(prm::NMA);
    s.nge = model.count(prm::NGE);
    s.nlc = model.count(prm::NLC);
    s.ntrans = model.count(prm::NTRANS);
    s.necc = model.count(prm::NECC);
    s.mxgepr = model.count(prm::MXGEPR);
    s.mxmapr = model.count(prm::MXMAPR);
    if (!model.ok()) return s;
    s.mnpex = model.array(arr::MNPEX);
    s.tcoord = model.array(arr::TCOORD);
    s.nboun = model.array(arr::NBOUN);
    s.melex = model.array(arr::MELEX);
    s.meltyp = model.array(arr::MELTYP);
    s.melmat = model.array(arr::MELMAT);
    s.melgeo = model.array(arr::MELGEO);
    s.melecc = model.array(arr::MELECC);
    s.melloc = model.array(arr::MELLOC);
    s.mpmnpc = model.array(arr::MPMNPC);
    s.mnpc = model.array(arr::MNPC);
    s.mgetyp = model.array(arr::MGETYP);
    s.mexgeo = model.array(arr::MEXGEO);
    s.tcrgeo = model.array(arr::TCRGEO);
    s.matyp = model.array(arr::MATYP);
    s.mexmat = model.array(arr::MEXMAT);
    s.tmapa = model.array(arr::TMAPA);
    s.mexecc = model.array(arr::MEXECC);
    s.ecc = model.array(arr::ECC);
    s.mexloc = model.array(arr::MEXLOC);
    s.zloc = model.array(arr::ZLOC);
    s.mextra = model.array(arr::MEXTRA);
    if (model.booked(arr::MELFIX)) s.melfix = model.array(arr::MELFIX);
    if (model.booked(arr::MELTRANS)) s.meltrans = model.array(arr::MELTRANS);
    return s;
}

}  // namespace

void SESAM(const ModelReader& model) {
    const int lpu = model.lpu();
    // The writer's status steps once on a failure, whatever its look-ups
    // stepped on the way.
    int& ierr = model.status();
    const int entry = ierr;
    // 1. Counts and arrays.
    // A card refused for an id too wide for its field: what to do about it.
    const auto failed = [&] {
        ierr = entry;
        tell_wide_ids(model);
        ierr = entry;
        fail_old_spaced(lpu, kSesam, ierr);
    };
    const SesamModel s = sesam_model(model);
    const std::int64_t mxadpr = model.count(prm::MXADPR);
    const std::int64_t noload = model.count(prm::NOLOAD);
    const int lunit = static_cast<int>(model.count(prm::LPUS80));
    if (!model.ok()) return failed();

    const ConstRealView tnmass = model.array(arr::TNMASS);
    const ConstRealView adma = model.array(arr::ADMA);
    const ConstRealView rntran = model.array(arr::RNTRAN);
    std::string prefix;
    if (!model.ok() || !result_prefix(model, lpu, prefix)) return failed();

    // 2. What the file holds. A model of nothing (what a pile-soil input
    // hands over) gets no file, as the structure file does not: the reader
    // refuses such a file as no model; nor does a model the file would
    // hold without a material or a section card, which fails the run.
    if (std::max<std::int64_t>(s.nnp, 0) + std::max<std::int64_t>(s.nel, 0) + std::max<std::int64_t>(s.nma, 0) +
            std::max<std::int64_t>(s.nge, 0) ==
        0) {
        unit_report("");
        unit_report("   No SESAM file written: the model holds no node, element, material or geometry");
        return;
    }
    WrittenLosses losses;
    const sesam::Contents contents = sesam::sesam_contents(s, &losses);
    count_without_cards(model, s, contents, losses);
    count_beams_at_one_point(s, losses);
    if (!model.ok()) return failed();
    if (!readable(contents)) {
        losses.tell(lpu, kTerminalOut, "SESAM", kLossesCaption);
        return refuse_unreadable(contents, lpu, ierr);
    }

    // 3. The model file: the model cards, IDENT to IEND, of what it holds.
    if (!open_output(prefix + "_sesam.fem", lunit, lpu)) return failed();
    int status = 0;
    SESWRT(s, contents, &losses, lunit, lpu, status);
    if (status != 0) return failed();

    // 4. Back over the IEND just written: the next card takes its place and
    // the file ends behind the last card written.
    unit_backspace(lunit);

    // 5. Transformations and masses, and the one IEND of the file.
    SWBNTR(s.ntrans, rntran, s.mextra, lunit, lpu, status, &losses, &contents.named_transformations);
    if (status != 0) return failed();
    SWBNMA(s.nnp, tnmass, lunit, lpu, status, &contents.nodes, &losses);
    if (status != 0) return failed();
    SWBEMA(s.nel, adma, mxadpr, lunit, lpu, status, &contents.elements, &losses, &s);
    if (status != 0) return failed();
    SWIEND(lunit);

    // 6. No load file when asked so.
    if (noload == 1) return losses.tell(lpu, kTerminalOut, "SESAM", kLossesCaption);

    // 7. The load file.
    unit_close(lunit);
    if (!open_output(prefix + "_sesam_load.fem", lunit, lpu)) return failed();

    // 8. Each load family over all load cases; the count and the arrays are
    // taken again for each.
    auto load_family = [&](auto write) {
        const std::int64_t nldcs = model.count(prm::NLDCS);
        if (!model.ok()) return false;
        write(nldcs, model);
        return model.ok() && status == 0;
    };
    const bool written =
        load_family([&](std::int64_t nldcs, const ModelReader& a) {
            const ConstIntArray mexloa = a.array(arr::MEXLOA);
            const ConstRealView conloa = a.array(arr::CONLOA);
            if (a.ok()) SWBNLO(conloa, mexloa, s.nnp, nldcs, lunit, lpu, status, &contents.nodes, &losses);
        }) &&
        load_family([&](std::int64_t nldcs, const ModelReader& a) {
            const ConstIntArray mexloa = a.array(arr::MEXLOA);
            const ConstRealView disloa = a.array(arr::DISLOA);
            if (a.ok()) SWBELO(disloa, mexloa, s.nel, nldcs, lunit, lpu, status, &contents.elements, &losses);
        }) &&
        load_family([&](std::int64_t nldcs, const ModelReader& a) {
            const ConstIntArray mexloa = a.array(arr::MEXLOA);
            const ConstRealView surloa = a.array(arr::SURLOA);
            const ConstIntArray mlotyp = a.array(arr::MLOTYP);
            if (a.ok())
                SWBEUS({surloa, mlotyp, mexloa, s.nel, nldcs, s.meltyp, s.mpmnpc}, lunit, lpu, status,
                       &contents.elements, &losses);
        }) &&
        load_family([&](std::int64_t nldcs, const ModelReader& a) {
            const ConstIntArray mexloa = a.array(arr::MEXLOA);
            const ConstRealView volmlo = a.array(arr::VOLMLO);
            if (a.ok()) SWBGRA(volmlo, mexloa, nldcs, lunit, lpu, status, &losses);
        }) &&
        load_family([&](std::int64_t nldcs, const ModelReader& a) {
            PrescribedMotions motions;
            if (!read_motions(a, nldcs, s.nnp, motions)) {
                status = -1;
                return;
            }
            const ConstIntArray mexloa = a.array(arr::MEXLOA);
            if (a.ok()) SWBNDI(motions, mexloa, nldcs, lunit, lpu, status, &contents.nodes, &losses);
        });
    if (!written) return failed();
    // 9. The load file stays open; the driver closes its units. What the
    // files leave out, kind by kind, on the print file and the terminal.
    losses.tell(lpu, kTerminalOut, "SESAM", kLossesCaption);
}

}  // namespace korvane
