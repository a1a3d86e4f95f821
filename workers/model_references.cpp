#include "workers/model_references.h"

#include <cstdint>
#include <string>

#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr std::int64_t kNamed = 10;  // elements named before only their count

// A geometry has a type: a reader that meets a section it cannot convert
// must refuse it, not leave a geometry of type 0. Any positive type is one:
// a GEOMETRY record of the structure file gives its type by number.
bool has_type(Word type) { return type > 0; }

// What is wrong with the references of element E, or nothing.
std::string fault_of(std::int64_t e, ConstIntArray melgeo, ConstIntArray melmat,
                     ConstIntArray mgetyp, ConstIntArray mexgeo, std::int64_t nge, std::int64_t nma) {
    const Word g = melgeo.empty() ? 0 : iw_at(melgeo, e);
    if (g < 0 || g > nge) return "geometry number " + std::to_string(g) + ", which the model does not hold";
    if (g > 0 && !has_type(iw_at(mgetyp, g)))
        return "geometry " + std::to_string(iw_at(mexgeo, g)) + " of type " + std::to_string(iw_at(mgetyp, g)) +
               ", which is no geometry type";
    const Word mat = melmat.empty() ? 0 : iw_at(melmat, e);
    if (mat < 0 || mat > nma) return "material number " + std::to_string(mat) + ", which the model does not hold";
    return {};
}

void both(std::string_view line, int lpu) {
    unit_write_line(lpu, line);
    unit_write_line(kTerminalOut, line);
}

}  // namespace

void check_model_references(const ModelReader& m) {
    const std::int64_t nel = m.count(prm::NEL), nge = m.count(prm::NGE), nma = m.count(prm::NMA);
    if (!m.ok() || nel <= 0) return;
    const ConstIntArray meltyp = m.array(arr::MELTYP, nel);
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    const ConstIntArray melgeo = m.booked(arr::MELGEO) ? m.array(arr::MELGEO, nel) : IntArray{};
    const ConstIntArray melmat = m.booked(arr::MELMAT) ? m.array(arr::MELMAT, nel) : IntArray{};
    const ConstIntArray mgetyp = nge > 0 ? m.array(arr::MGETYP, nge) : IntArray{};
    const ConstIntArray mexgeo = nge > 0 ? m.array(arr::MEXGEO, nge) : IntArray{};
    if (!m.ok()) return;
    std::int64_t bad = 0;
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(meltyp, e) == elt::kRemoved) continue;
        const std::string fault = fault_of(e, melgeo, melmat, mgetyp, mexgeo, nge, nma);
        if (fault.empty()) continue;
        if (++bad == 1) {
            both("", m.lpu());
            both("  *** ERROR IN check_model_references ***", m.lpu());
        }
        if (bad <= kNamed) both("   Element " + std::to_string(iw_at(melex, e)) + " refers to " + fault, m.lpu());
    }
    if (bad == 0) return;
    both("   Elements with a reference to nothing: " + std::to_string(bad) +
             " (no file is written that could not be read back)",
         m.lpu());
    --m.status();
}

}  // namespace korvane
