#include "modelin/hinge_reading.h"

#include <algorithm>
#include <vector>

#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "modelin/element_refs.h"
#include "modelin/model_views.h"
#include "modelin/refusal_lines.h"
#include "workers/hinge_springs.h"
#include "workers/model_growth.h"

namespace korvane {
namespace {

constexpr std::int64_t kDefaultIdAdd = 77000000;

// The external ids of the internal references of LIST(1..N) (entries of 0
// or less stay).
void to_external(std::vector<Word>& list, std::int64_t n, ConstIntArray ext) {
    const auto size = static_cast<std::int64_t>(ext.size());
    for (std::int64_t k = 0; k < n; ++k) {
        Word& v = list[static_cast<std::size_t>(k)];
        if (v >= 1 && v <= size) v = iw_at(ext, v);
    }
}

}  // namespace

void convert_read_hinges(IntArray iw, ConstRealView /*rw*/, RealView recs, ConstIntArray mfirst, ConstIntArray mlast,
                         int internal, HingeGrowth& grown, int lpu, int& ierr) {
    const auto failed = [&] { fail_message(lpu, "MOD_0114", ierr); };
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP), nel = m.count(prm::NEL), nge = m.count(prm::NGE);
    const std::int64_t nma = m.count(prm::NMA), necc = m.count(prm::NECC);
    const std::int64_t idaddh2e = m.count(prm::IdAddH2E), iaddex = m.count(prm::IADDEX);
    const std::int64_t nnph = m.count(prm::NNP_H2E), nelh = m.count(prm::NEL_H2E), nmah = m.count(prm::NMA_H2E);
    const double hingstif = m.real_param(prm::HingStif), rlsstiff = m.real_param(prm::RlsStiff);
    GrowthArrays a = growth_arrays(m);
    const IntArray melmat = m.writable(arr::MELMAT);
    const IntArray melgeo = m.writable(arr::MELGEO);
    const IntArray melecc = m.writable(arr::MELECC);
    const ConstIntArray mexecc = m.array(arr::MEXECC);
    if (!m.ok()) return failed();
    grown = {nnp, nel, nma};
    if (nel <= 0) return;
    if (nel + 1 > static_cast<std::int64_t>(a.mpmnpc.size())) return failed();
    const std::int64_t words = iw_at(a.mpmnpc, nel + 1) - 1;

    // The references in copies, as internal numbers.
    std::vector<Word> mat(melmat.begin(), melmat.end()), geo(melgeo.begin(), melgeo.end()),
        ecc(melecc.begin(), melecc.end());
    if (internal == 0) {
        const ElementReferences copies{mat, geo, ecc, m.array(arr::MELEX), a.mpmnpc};
        if (!m.ok()) return failed();
        int s = 0;
        ELMREF(copies, {nma, nge, necc, a.mexmat, a.mexgeo, mexecc}, words, nel, lpu, s);
        if (s != 0) return failed();
    }
    a.melmat = mat;
    a.melgeo = geo;
    a.melecc = ecc;

    // The ends left alone: at joint, shell and fatigue nodes.
    std::vector<Word> flags(static_cast<std::size_t>(2 * nel), 0);
    int s = 0;
    H2E_EXCL({recs, mfirst, mlast}, nel, a.mnpc, a.mpmnpc, a.mnpex, a.melfix, flags, lpu, s);
    if (s != 0) return failed();

    HingeSettings settings;
    settings.idadd = idaddh2e != 0 ? idaddh2e : (iaddex >= 1 ? iaddex : kDefaultIdAdd);
    settings.hingstif = hingstif;
    settings.rlsstiff = rlsstiff;
    settings.spring_type = elt::kZeroLengthSpring;
    BearingIndex bearings(a, nma);
    const StiffnessPairs pairs;
    ModelCounts n{nnp, nel, nge, nma};
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(a.meltyp, e) != elt::kBeam) continue;
        HingeBeam beam;
        beam.kind = 10;
        beam.keep1 = flags[static_cast<std::size_t>(2 * e - 2)] != 0;
        beam.keep2 = flags[static_cast<std::size_t>(2 * e - 1)] != 0;
        hinge_to_spring(e, settings, beam, n, a, bearings, pairs, lpu, s);
        if (s != 0) return failed();
    }
    // The growth the sizing predicted.
    if (n.nel - nel != nelh || n.nnp - nnp != nnph || n.nma - nma > nmah) {
        refusal_detail(lpu, "   Springs made other than predicted     : ", n.nel - nel);
        return failed();
    }
    renumber_repeated_ids(a, n, lpu, s);
    if (s != 0) return failed();

    // The references back, as the reader holds them.
    const std::int64_t grown_words = iw_at(a.mpmnpc, n.nel + 1) - 1;
    if (internal == 0) {
        to_external(mat, n.nel, a.mexmat);
        to_external(geo, n.nel, a.mexgeo);
        to_external(ecc, grown_words, mexecc);
    }
    std::copy_n(mat.begin(), n.nel, melmat.begin());
    std::copy_n(geo.begin(), n.nel, melgeo.begin());
    std::copy_n(ecc.begin(), grown_words, melecc.begin());
    grown = {n.nnp, n.nel, n.nma};
}

}  // namespace korvane
