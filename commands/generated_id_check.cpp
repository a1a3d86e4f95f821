#include "commands/generated_id_check.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "commands/input_errors.h"
#include "datastore/lists.h"

namespace korvane {
namespace {

constexpr std::size_t kKinds = 5;

std::size_t index_of(IdKind k) { return static_cast<std::size_t>(k); }

std::string caption(IdKind k, std::string_view what) {
    constexpr std::string_view kNames[kKinds] = {"Node", "Elem", "Mat ", "Geo ", "Vec "};
    std::string s = "   Generated ";
    s += kNames[index_of(k)];
    s += " ID ";
    s += what;
    s.resize(41, ' ');
    return s + ": ";
}

}  // namespace

bool generated_ids_fit(const GeneratedData& data, const Model& m, std::string_view routine, std::string_view ident,
                       int lpu, int& ierr) {
    const struct {
        IntArrayName ids;
        Param count;
    } kModel[kKinds] = {{arr::MNPEX, prm::NNP},
                        {arr::MELEX, prm::NEL},
                        {arr::MEXMAT, prm::NMA},
                        {arr::MEXGEO, prm::NGE},
                        {arr::MEXLOC, prm::NLC}};
    std::array<std::optional<IdPositionIndex>, kKinds> model;
    std::array<std::unordered_set<std::int64_t>, kKinds> seen;
    const auto refuse = [&](IdKind k, std::string_view what, std::int64_t id) {
        input_error(routine, ident, 8, caption(k, what), id, lpu, ierr);
        return false;
    };
    for (const GeneratedId& g : data.ids) {
        const std::size_t k = index_of(g.kind);
        if (g.id < 1 || g.id > std::numeric_limits<Word>::max()) return refuse(g.kind, "out of range", g.id);
        if (!seen[k].insert(g.id).second) return refuse(g.kind, "defined twice", g.id);
        if (!model[k]) {
            int st = 0;
            const ModelReader look(m.iw(), m.lpu(), st);
            const std::int64_t n = std::max<std::int64_t>(look.count(kModel[k].count), 0);
            const ConstIntArray ids = look.booked(kModel[k].ids) ? look.array(kModel[k].ids) : IntArray();
            if (st != 0) {
                routine_failed(routine, lpu, ierr);
                return false;
            }
            model[k].emplace(ids, std::min<std::int64_t>(n, static_cast<std::int64_t>(ids.size())));
        }
        if (model[k]->find(static_cast<Word>(g.id)) != 0) return refuse(g.kind, "used by the model", g.id);
    }
    return true;
}

}  // namespace korvane
