#include "modelout/qor_materials.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/units.h"
#include "modelout/qor_fields.h"

namespace korvane {
namespace {

using qor::Rows;

// A count read from a real word: truncated (or rounded), and kept only when
// it lies in 0..limit; -1 otherwise.
std::int64_t count_of(double v, bool round, std::int64_t limit) {
    if (!std::isfinite(v)) return -1;
    const double c = round ? std::round(v) : std::trunc(v);
    if (c < 0.0) return 0;
    return c <= static_cast<double>(limit) ? static_cast<std::int64_t>(c) : -1;
}

struct MatBlock {
    Word type;
    std::string_view caption;  // plastic springs: written per record
};
constexpr std::array<MatBlock, 12> kBlocks = {{
    {mat::kElastic, "'            Mat  ID  MaTyp    E-mod       Poiss     Dummy      Density   ThermX  "},
    {mat::kElasticPlastic, "'            Mat  ID     E-mod       Poiss     Yield      Density     ThermX  "},
    {mat::kSpring, "'            Mat  ID          S P R I N G    C H A R."},
    {mat::kCurve, "'            Mat  ID               P           Delta "},
    {mat::kReference, "'            Mat  ID          S P R I N G    R E F S."},
    {mat::kCompS, "'            Mat  ID  MaTyp    { Data ............ }"},
    {mat::kBearing, "'            Mat  ID  MaTyp  Opt     S11/S44    S22/S55    S33/S66"},
    {mat::kLoadElement, "'            Mat  ID  MaTyp                     "},
    {mat::kEquipment, "'            Mat  ID  MaTyp       Mass "},
    {mat::kFriction, "'            Mat  ID  MaTyp Type     Fric    Stif      FricDof  ForcDof"},
    {mat::kRao, "'            Mat  ID  MaTyp      nRAO_Per  nRAO_Dir   RAOTyp"},
    {mat::kPlasticSpring, "'            Mat  ID  MaTyp      nNLDof   StfLin "},
}};

struct Writer {
    Rows w;
    ConstIntArray mexmat;
    std::int64_t nma;

    // Returns the keyword of the record for the failure report; an empty
    // record is not written.
    std::string_view record(qor::Rec& r, Word type, std::int64_t m, std::int64_t id) const {
        switch (type) {
            case mat::kElastic:
                r.text(" MATERIAL ").i(id, 9).text("  Elastic");
                for (int k = 1; k <= 5; ++k) r.e(w(m, k), 11, 3);
                return "MATERIAL";
            case mat::kElasticPlastic:
                r.text(" MISOIEP  ").i(id, 9);
                for (int k = 1; k <= 5; ++k) r.e(w(m, k), 12, 3);
                return "MISOIEP";
            case mat::kSpring: {
                double coupling = 0.0;
                for (int k : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17})
                    coupling += std::fabs(w(m, k));
                if (coupling >= qor::kSingle1em6) {
                    r.text(" SPRIFULL ").i(id, 9);
                    for (int col = 0; col < 6; ++col) {
                        r.next().x(8);
                        for (int k = 1; k <= 6; ++k) r.e(w(m, 6 * col + k), 13, 5);
                    }
                    return "SPRIFULL";
                }
                r.text(" SPRIDIAG ").i(id, 9);
                for (int k : {1, 8, 15}) r.e(w(m, k), 15, 5);
                r.next().x(19);
                for (int k : {22, 29, 36}) r.e(w(m, k), 15, 5);
                return "SPRIDIAG";
            }
            case mat::kCurve: {
                const bool elpl = std::isfinite(w(m, 1)) && std::trunc(w(m, 1)) == 4.0;
                const std::string_view kw = elpl ? "ELPLCURV" : "HYPELAST";
                r.text(elpl ? " ELPLCURV " : " HYPELAST ").i(id, 9);
                const std::int64_t n = count_of(w(m, 8), false, (w.width - 8) / 2);
                if (n < 0) r.bad_reference();
                for (std::int64_t i = 1; i <= n; ++i)
                    r.next().x(25).e(w(m, 9 + 2 * (i - 1)), 15, 5).e(w(m, 10 + 2 * (i - 1)), 15, 5);
                return kw;
            }
            case mat::kReference:
                r.text(" MREF     ").i(id, 9);
                for (int k = 1; k <= 6; ++k) {
                    const double v = w(m, k);
                    if (!std::isfinite(v) || std::fabs(v) >= 9.0e18) {
                        r.nint(v, 9);
                        continue;
                    }
                    const std::int64_t ref = std::llround(v);
                    r.i(ref > 0 ? r.ref(mexmat, nma, ref) : ref, 9);
                }
                return "MREF";
            case mat::kCompS:
                r.text(" MATERIAL ").i(id, 9).text("  CompS  ");
                for (int k = 1; k <= 7; ++k) r.e(w(m, k), 11, 3);
                return "MATERIAL";
            case mat::kBearing:
                if (std::round(w(m, 1)) != 1.0) return {};
                r.text(" MATERIAL ").i(id, 9).text("  Bearing").text(" Lin  ");
                for (int k = 2; k <= 4; ++k) r.e(w(m, k), 11, 3);
                r.next().x(34);
                for (int k = 5; k <= 7; ++k) r.e(w(m, k), 11, 3);
                return "MATERIAL";
            case mat::kLoadElement:
                r.text(" MATERIAL ").i(id, 9).text("  LoadElem ");
                return "MATERIAL";
            case mat::kEquipment:
                r.text(" MATERIAL ").i(id, 9).text("  Equipment").e(w(m, 1), 12, 3);
                return "MATERIAL";
            case mat::kFriction: {
                const double kind = std::round(w(m, 1));
                const std::string_view text = kind == 1.0   ? " Tens "
                                              : kind == 2.0 ? " Comp "
                                              : kind == 3.0 ? " Symm "
                                                            : " ???? ";
                r.text(" MATERIAL ").i(id, 9).text("   Fric ").text(text);
                r.f(w(m, 2), 8, 3).e(w(m, 3), 11, 3).nint(w(m, 4), 8).nint(w(m, 5), 8);
                return "MATERIAL";
            }
            case mat::kRao:
                r.text(" MATERIAL ").i(id, 9).text("   RAO  ");
                for (int k = 1; k <= 3; ++k) r.nint(w(m, k), 10);
                return "MATERIAL";
            default: {  // 26, plastic springs
                const std::int64_t n = count_of(w(m, 1), true, (w.width - 2) / 6);
                r.text(" MATERIAL ").i(id, 9).text("   PlSpri").nint(w(m, 1), 8).x(2);
                r.e(w(m, 2), 11, 3);
                r.next().text("'");
                r.next().text("'    NLDof   dy(ty)     Py(My)       du         Pu          df");
                if (n < 0) r.bad_reference();
                for (std::int64_t i = 1; i <= n; ++i) {
                    const std::int64_t b = 3 + 6 * (i - 1);
                    r.next().nint(w(m, b), 8);
                    for (std::int64_t k = b + 1; k <= b + 5; ++k) r.e(w(m, k), 12, 3);
                }
                return "MATERIAL";
            }
        }
    }
};

}  // namespace

void KWRMAT(const PropertyRows& table, IntArray ids, IntArray ranks, int lunit, int& ierr, WrittenLosses* losses) {
    std::int64_t nma = table.n, mxmapr = table.width;
    const ConstIntArray mexmat = table.ex;
    const ConstIntArray matyp = table.types;
    const ConstRealView tmapa = table.rows;
    nma = std::max<std::int64_t>(nma, 0);
    mxmapr = std::max<std::int64_t>(mxmapr, 0);
    for (ConstIntArray a : {mexmat, matyp, ConstIntArray(ids), ConstIntArray(ranks)})
        require_elements("KWRMAT", nma, ssize(a));
    require_elements("KWRMAT", count_product("KWRMAT", nma, mxmapr), tmapa.size());

    std::array<std::vector<std::int64_t>, kBlocks.size()> members;
    std::int64_t known = 0;
    for (std::int64_t m = 1; m <= nma; ++m) {
        const Word type = iw_at(matyp, m);
        if (type == mat::kWood) ++known;
        for (std::size_t b = 0; b < kBlocks.size(); ++b) {
            if (type == kBlocks[b].type) {
                members[b].push_back(m);
                ++known;
                break;
            }
        }
    }
    if (known < nma) unit_write_line(lunit, "# WARNING from KWRMAT: Materials missing ! ");
    if (losses != nullptr) {
        std::int64_t written = 0;
        for (const auto& b : members) written += static_cast<std::int64_t>(b.size());
        losses->add(loss::kMaterialsNoRecord, nma - written);
    }

    const Writer writer{Rows{tmapa, mxmapr}, mexmat, nma};
    const IdPositionIndex by_id(mexmat, nma);
    qor::Rec r;
    for (std::size_t b = 0; b < kBlocks.size(); ++b) {
        if (members[b].empty()) continue;
        const Word type = kBlocks[b].type;
        if (type != mat::kPlasticSpring) qor::heading(lunit, kBlocks[b].caption);
        const auto write = [&](std::int64_t m) {
            const std::int64_t id = iw_at(mexmat, m);
            r.clear();
            const std::string_view kw = writer.record(r, type, m, id);
            if (kw.empty()) return true;
            if (type == mat::kPlasticSpring && r.fault() == qor::Fault::None) qor::heading(lunit, kBlocks[b].caption);
            return qor::put(r, lunit, kw, id, "KWRMAT", ierr);
        };
        const qor::RankMode mode = type == mat::kBearing ? qor::RankMode::List : qor::RankMode::OneAtATime;
        if (!qor::ordered_walk(members[b], {mexmat, ids, ranks, mode}, by_id, {lunit, "KWRMAT", ierr},
                               write))
            return;
    }
}

}  // namespace korvane
