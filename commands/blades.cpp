#include "commands/blades.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/stored_record.h"
#include "workers/blade_generator.h"
#include "workers/element_lists.h"
#include "workers/id_lookup.h"
#include "workers/model_growth.h"
#include "workers/table_relayout.h"

namespace korvane {
namespace {

constexpr std::string_view kBladProp = "Pro_BladProp ";
constexpr std::string_view kBladGen = "Pro_BladGen  ";
constexpr std::string_view kTooMany = "   Too many parameters specified         : ";
constexpr std::string_view kTooFew = "   Too few parameters specified          : ";
constexpr std::string_view kIllegalType = "   Illegal Property Type                 : ";
constexpr std::string_view kNoElement = "   Nonexisting  element number           : ";

constexpr std::array<std::string_view, 22> kSlotNames = {
    "Radius  ", "Twist   ", "Width   ", "Mass    ", "Thicknes", "Area    ", "Ix      ", "Iy      ",
    "Iz      ", "Wpx     ", "Wpy     ", "Wpz     ", "ShearY  ", "ShearZ  ", "Yield   ", "E_Mod   ",
    "AeroOffs", "StruOffY", "StruOffZ", "YDisNose", "SetAngle", "T_over_C"};

// Slots of one value: "Radius" and "SetAngle".
bool single_value(std::int64_t slot) { return slot == 1 || slot == 21; }

// The blade number of every element: the count of blade elements (type 202)
// up to and including it.
std::vector<std::int64_t> blade_numbers(ConstIntArray meltyp, std::int64_t nel) {
    std::vector<std::int64_t> b(static_cast<std::size_t>(std::max<std::int64_t>(nel, 0)), 0);
    std::int64_t count = 0;
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(meltyp, e) == elt::kBlade) ++count;
        b[static_cast<std::size_t>(e - 1)] = count;
    }
    return b;
}

void both(int lpu, const std::string& line) {
    unit_write_line(kTerminalOut, line);
    if (lpu > 0) unit_write_line(lpu, line);
}

}  // namespace

void Pro_BladProp(const RecordStoreView& rs, const ConstElementArrays& element_view, const NodeArrays& node_view,
                  const BladeTables& t, std::int64_t& inphub, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nel = element_view.nel;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray meltyp = element_view.meltyp;
    const std::int64_t nnp = node_view.nnp;
    const ConstIntArray mnpex = node_view.mnpex;
    const RealView bladprop = t.bladprop;
    const std::int64_t mxbldprp = t.mxbldprp, nbldprop = t.nbldprop;
    std::int64_t nblade = t.nblade;
    nel = std::max<std::int64_t>(nel, 0);
    nblade = std::max<std::int64_t>(nblade, 0);
    const std::int64_t block = mxbldprp * nbldprop;
    require_elements("Pro_BladProp", block * nblade, bladprop.size());
    for (std::int64_t k = 1; k <= block * nblade; ++k) bladprop.set(k, 0.0);
    const std::vector<std::int64_t> numbers = blade_numbers(meltyp, nel);
    const IdPositionIndex elements(melex, nel);
    bool failed = false;
    walk_records(RecordId("BLADPROP"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t n = r.n();
        if (n > mxbldprp) {
            quote_failure(kBladProp, "BLADPROP", kTooMany, n - 2, lpu, ierr);
            return !(failed = true);
        }
        const std::int64_t slot = r.i64(2);
        if (slot > nbldprop || slot < 1) {
            quote_failure(kBladProp, "BLADPROP", kIllegalType, slot, lpu, ierr);
            return !(failed = true);
        }
        const bool single = single_value(slot);
        if (n < (single ? 3 : 6)) {
            quote_failure(kBladProp, "BLADPROP", kTooFew, n - 2, lpu, ierr);
            return !(failed = true);
        }
        std::vector<double> values;
        if (single) {
            values.push_back(r.v(3));
        } else {
            const std::int64_t k = (n - 2) / 2;
            values.push_back(static_cast<double>(k));
            for (std::int64_t i = 3; i <= 2 * k + 2; ++i) values.push_back(r.v(i));
        }
        const auto store = [&](std::int64_t b) {
            const std::int64_t at = (b - 1) * block + (slot - 1) * mxbldprp;
            for (std::size_t i = 0; i < values.size(); ++i)
                bladprop.set(at + static_cast<std::int64_t>(i) + 1, values[i]);
        };
        const std::int64_t v1 = r.i64(1);
        if (v1 == -1) {
            for (std::int64_t b = 1; b <= nblade; ++b) store(b);
        } else if (v1 >= 1) {
            const std::int64_t e = find_id(elements, v1);
            if (e == 0) {
                quote_failure(kBladProp, "BLADPROP", kNoElement, v1, lpu, ierr);
                return !(failed = true);
            }
            // A blade property belongs to a blade element.
            const std::int64_t b = numbers[static_cast<std::size_t>(e - 1)];
            if (b == 0 || iw_at(meltyp, e) != elt::kBlade || b > nblade) {
                fail_set(lpu, kBladProp, ierr);
                return !(failed = true);
            }
            store(b);
        }
        return true;
    });
    if (failed) return;

    inphub = 0;
    const IdPositionIndex nodes(mnpex, std::max<std::int64_t>(nnp, 0));
    walk_records(RecordId("TOWERPAR"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t n = r.n();
        if (n < 2) {
            quote_failure(kBladProp, "TOWERPAR", kTooFew, n - 2, lpu, ierr);
            return !(failed = true);
        }
        if (r.i64(2) != 7) return true;
        const std::int64_t id = r.i64(3);
        if (id <= 0) {
            read_failure(kBladProp, "TOWERPAR", "   Illegal Node    ID            : ", id, lpu, ierr);
            return !(failed = true);
        }
        const std::int64_t k = find_id(nodes, id);
        if (k == 0) {
            read_failure(kBladProp, "TOWERPAR", "   Nonexising Node               : ", id, lpu, ierr);
            return !(failed = true);
        }
        inphub = k;
        return true;
    });
    if (failed) return;
    if (inphub == 0) {
        both(lpu, "");
        both(lpu, "HUB node undefined!");
        both(lpu, "");
        --ierr;
    }
    for (std::int64_t b = 1; b <= nblade; ++b) {
        for (std::int64_t slot = 1; slot <= 22; ++slot) {
            if (std::fabs(bladprop[(b - 1) * block + (slot - 1) * mxbldprp + 1]) >= 1.0e-12) continue;
            fmt::LineBuilder line;
            line.text("Missing Data for property:").text(kSlotNames[static_cast<std::size_t>(slot - 1)]);
            line.text(" For Blade :").i(b, 3);
            line.write(kTerminalOut);
            if (lpu > 0) line.write(lpu);
            --ierr;
        }
    }
}

void Pro_BladGen(const RecordStoreView& rs, const ConstElementArrays& element_view, const BladeTables& t, int lpu,
                 int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nel = element_view.nel;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray meltyp = element_view.meltyp;
    const RealView bladgen = t.bladgen;
    const std::int64_t mxbldgen = t.mxbldgen;
    std::int64_t nblade = t.nblade;
    nel = std::max<std::int64_t>(nel, 0);
    nblade = std::max<std::int64_t>(nblade, 0);
    require_elements("Pro_BladGen", mxbldgen * nblade, bladgen.size());
    for (std::int64_t k = 1; k <= mxbldgen * nblade; ++k) bladgen.set(k, 0.0);
    const std::vector<std::int64_t> numbers = blade_numbers(meltyp, nel);
    const IdPositionIndex elements(melex, nel);
    walk_records(RecordId("BLADEGEN"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t n = r.n();
        if (n < 3) {
            quote_failure(kBladGen, "BLADEGEN", kTooFew, n - 2, lpu, ierr);
            return false;
        }
        if (n > mxbldgen) {
            quote_failure(kBladGen, "BLADEGEN", kTooMany, n - 2, lpu, ierr);
            return false;
        }
        const std::int64_t id = r.i64(1);
        const std::int64_t e = find_id(elements, id);
        const std::int64_t b = e == 0 ? 0 : numbers[static_cast<std::size_t>(e - 1)];
        // Only a blade element is divided.
        if (b == 0 || b > nblade || iw_at(meltyp, e) != elt::kBlade) {
            quote_failure(kBladGen, "BLADEGEN", kNoElement, id, lpu, ierr);
            return false;
        }
        const std::int64_t at = (b - 1) * mxbldgen;
        bladgen.set(at + 1, static_cast<double>(e));
        bladgen.set(at + 2, r.v(2));
        bladgen.set(at + 3, r.v(3));
        bladgen.set(at + 4, r.v(4));
        return true;
    });
}

void run_blade_generator(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_message(lpu, "MOD_3010", ierr); };
    ModelCounts n = model_counts(m);
    std::int64_t nlc = m.count(prm::NLC);
    BladeArrays b;
    b.mxbldprp = m.count(prm::MXBLDPRP);
    b.nbldprop = m.count(prm::NBLDPROP);
    b.mxbldgen = m.count(prm::MXBLDGEN);
    b.nblade = m.count(prm::NBLADE);
    b.inphub = m.count(prm::INPHUB);
    if (!m.ok()) return failed();
    const ModelCounts before = n;
    {
        const GrowthArrays a = growth_arrays(m);
        b.zloc = m.writable(arr::ZLOC);
        b.mexloc = m.writable(arr::MEXLOC);
        b.bladprop = m.writable(arr::BLADPROP);
        b.bladgen = m.array(arr::BLADGEN);
        if (!m.ok()) return failed();
        if (b.bladprop.size() < b.mxbldprp * b.nbldprop * b.nblade || b.bladgen.size() < b.mxbldgen * b.nblade ||
            b.nbldprop < 24 || b.mxbldgen < 4)
            return failed();
        generate_blades(n, nlc, a, b, lpu, st);
        if (st != 0) return failed();
        put_counts(m, a, n);
        m.put(prm::NLC, nlc);
        if (!m.ok()) return failed();
        // Ids of new items that collide with ids of the model get new ones.
        renumber_repeated_ids(a, n, lpu, st);
        if (st == 0) NUMOCC(b.mexloc, nlc, -1, lpu, st);
        if (st != 0) return failed();
    }
    relayout_loads(m, before.nnp, before.nel, n.nnp, n.nel);
    relayout_temperatures(m, before.nel, n.nel);
    if (!m.ok()) return failed();
}

void blades_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t mxbldprp = m.count(prm::MXBLDPRP);
    const std::int64_t nbldprop = m.count(prm::NBLDPROP);
    const std::int64_t mxbldgen = m.count(prm::MXBLDGEN);
    const std::int64_t nblade = m.count(prm::NBLADE);
    {
        const IntArray melex = m.writable(arr::MELEX);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const IntArray mnpex = m.writable(arr::MNPEX);
        const RealView bladprop = m.writable(arr::BLADPROP);
        if (!m.ok()) return;
        std::int64_t inphub = 0;
        const BladeTables t{.nblade = nblade, .bladprop = bladprop, .mxbldprp = mxbldprp, .nbldprop = nbldprop};
        Pro_BladProp({c.recs, c.mfirst, c.mlast}, {.meltyp = meltyp, .melex = melex, .nel = nel},
                     {.nnp = nnp, .mnpex = mnpex}, t, inphub, c.lpu, st);
        if (st != 0) return;
        m.put(prm::INPHUB, inphub);
        if (!m.ok()) return;
    }
    if (c.count("BLADEGEN", st) < 1 || st != 0) return;
    {
        const IntArray melex = m.writable(arr::MELEX);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const RealView bladgen = m.writable(arr::BLADGEN);
        if (!m.ok()) return;
        const BladeTables t{.nblade = nblade, .bladgen = bladgen, .mxbldgen = mxbldgen};
        Pro_BladGen({c.recs, c.mfirst, c.mlast}, {.meltyp = meltyp, .melex = melex, .nel = nel}, t, c.lpu, st);
        if (st != 0) return;
    }
    run_blade_generator(c.iw, c.rw, c.lpu, st);
    if (st != 0) return;
    rebuild_element_lists(c.iw, c.lpu, st);
}

}  // namespace korvane
