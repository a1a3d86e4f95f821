#include "commands/boundary_change_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "commands/generated_files.h"
#include "commands/input_errors.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "records/stored_record.h"
#include "workers/boundary_codes_by_position.h"
#include "workers/id_lookup.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_ChgBou";
constexpr RecordId kChgBoun("CHG_BOUN");

constexpr double kDefaultTolerance = 1.0e-6;
constexpr double kDefaultIdStart = 1'000'000.0;

void error(std::string_view caption, std::int64_t value, int lpu, int& ierr) {
    input_error_old(kRoutine, kChgBoun.name(), caption, value, lpu, ierr);
}

// The least value count of a list type; 0 for a type not in the table.
std::int64_t least_count(std::int64_t type) {
    switch (type) {
        case 0: return 7;
        case 1:
        case 11:
        case 12:
        case 13:
        case 41: return 8;
        case 21: return 14;
        case 24: return 10;
        case 22: return 13;
        case 31: return 9;
        default: return 0;
    }
}

// A code value truncated toward zero, kept in 64 bits for the message.
std::int64_t truncated(double v) {
    const double t = std::trunc(v);
    if (std::isnan(t)) return -1;
    return static_cast<std::int64_t>(std::clamp(t, -9.0e18, 9.0e18));
}

// The node sets, found by their external ids.
struct NodeSets {
    std::int64_t n = 0;
    ConstIntArray ptr, members, ids;

    // The position of set ID, 0 when there is none.
    std::int64_t find(std::int64_t id) const {
        if (id < INT32_MIN || id > INT32_MAX) return 0;
        return LOCINT(static_cast<Word>(id), ids, n);
    }
    // Its members (internal node numbers); empty for a pointer list that
    // does not hold them.
    std::span<const Word> of(std::int64_t s) const {
        const std::int64_t first = iw_at(ptr, s), next = iw_at(ptr, s + 1);
        if (first < 1 || next < first || next - 1 > ssize_of(members)) return {};
        return members.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(next - first));
    }
};

class BoundaryChanger {
public:
    BoundaryChanger(IntArray nboun, std::int64_t nnp, ConstIntArray mnpex, RealView tcoord, const NodeSets& sets,
                    std::vector<std::string>& hub_data, int lpu, int& ierr)
        : nboun_(nboun), nnp_(nnp), mnpex_(mnpex), tcoord_(tcoord), sets_(sets), hub_data_(hub_data), lpu_(lpu),
          ierr_(ierr), nodes_(mnpex, nnp) {}

    // Carries out one record; false after a failure.
    bool apply(const StoredRecord& r) {
        const std::int64_t n = r.n();
        if (n < 7) return refuse("   Too few parameters given      : ", n);
        BoundaryCodes codes{};
        std::array<std::int64_t, 6> given{};
        bool legal = true;
        for (std::size_t k = 0; k < 6; ++k) {
            given[k] = truncated(r.v(static_cast<std::int64_t>(k) + 1));
            legal = legal && (given[k] == 0 || given[k] == 1);
            codes[k] = static_cast<Word>(given[k] == 1 ? 1 : 0);
        }
        if (!legal) {
            routine_failed(kRoutine, lpu_, ierr_);
            read_heading_old(kChgBoun.name(), lpu_);
            fmt::LineBuilder b;
            b.text("   Illegal Boundary Code(s)    : ");
            for (const std::int64_t c : given) b.i(c, 10);
            b.write(lpu_);
            return false;
        }
        const std::int64_t type = n >= 8 ? r.i64(7) : 0;
        const std::int64_t least = least_count(type);
        if (least == 0) return refuse("   Illegal List Type            : ", type);
        if (n < least) return refuse("   Too few parameters given      : ", n);

        switch (type) {
            case 0:
                for (std::int64_t i = 1; i <= nnp_; ++i) set(i, codes);
                if (n == 7)
                    fmt::LineBuilder()
                        .text("  Warning !  CHG_BOUN with seven values, codes set on every node :")
                        .i(nnp_, 10)
                        .write(lpu_);
                return true;
            case 1:
                for (std::int64_t k = 8; k <= n; ++k) {
                    const std::int64_t id = r.i64(k);
                    if (id < 1) return refuse("   Illegal Node  ID number : ", id);
                    const std::int64_t node = find_node(id);
                    if (node == 0) return refuse("   Nonexisiting  Node ID number : ", id);
                    set(node, codes);
                }
                return true;
            case 11:
            case 12:
            case 13:
                return worker([&](int& st) {
                    set_boundary_codes_in_band(static_cast<int>(type - 10), r.v(8), r.v(9, kDefaultTolerance), nnp_,
                                               tcoord_, nboun_, codes, lpu_, st);
                });
            case 21:
                CHBNLN(r.from(9), r.v(8), nnp_, tcoord_, nboun_, codes);
                return true;
            case 24: {
                std::array<double, 6> line{};
                for (std::int64_t k = 0; k < 2; ++k) {
                    const std::int64_t id = r.i64(9 + k);
                    const std::int64_t node = id >= 1 ? find_node(id) : 0;
                    if (node == 0) return refuse("   Illegal Node  ID number : ", id);
                    for (std::int64_t j = 1; j <= 3; ++j)
                        line[static_cast<std::size_t>(3 * k + j - 1)] = tcoord_[3 * (node - 1) + j];
                }
                CHBNLN(RealView(std::span<double>(line)), r.v(8), nnp_, tcoord_, nboun_, codes);
                return true;
            }
            case 22:
                CHBNBX(r.from(8), nnp_, tcoord_, nboun_, codes);
                return true;
            case 31: return hub(r, codes);
            default:  // 41
                for (std::int64_t k = 8; k <= n; ++k) {
                    const std::int64_t s = set_of(r.i64(k));
                    if (s == 0) return false;
                    for (const Word node : sets_.of(s))
                        if (node >= 1 && node <= nnp_) set(node, codes);
                }
                return true;
        }
    }

private:
    bool refuse(std::string_view caption, std::int64_t value) {
        error(caption, value, lpu_, ierr_);
        return false;
    }

    // Runs a worker; its failure adds the routine line.
    template <class Call>
    bool worker(Call&& call) {
        int st = 0;
        call(st);
        if (st == 0) return true;
        routine_failed(kRoutine, lpu_, ierr_);
        return false;
    }

    void set(std::int64_t node, const BoundaryCodes& codes) {
        std::copy(codes.begin(), codes.end(), nboun_.begin() + 6 * (node - 1));
    }

    // The internal number of node ID, 0 when there is none.
    std::int64_t find_node(std::int64_t id) { return nodes_.find(id); }

    // The position of node set ID; 0 after its error.
    std::int64_t set_of(std::int64_t id) {
        const std::int64_t s = id >= 1 ? sets_.find(id) : 0;
        if (s == 0) refuse(id < 1 ? "   Illegal nSet  ID number : " : "   Nonexisiting  nSet ID number : ", id);
        return s;
    }

    // A hub record: a band of kind 1, 2 or 3, or a node set (kind -41);
    // any other kind is passed over.
    bool hub(const StoredRecord& r, const BoundaryCodes& codes) {
        const std::int64_t kind = r.i64(8);
        const auto id_or = [&](std::int64_t k, double dflt) { return record_int64(r.v(k, dflt)); };
        if (kind >= 1 && kind <= 3) {
            HubRequest request{codes, id_or(11, kDefaultIdStart), id_or(14, 0.0), {r.v(12), r.v(13)}};
            return worker([&](int& st) {
                hub_for_band_ring({static_cast<int>(kind), r.v(9), r.v(10, kDefaultTolerance)},
                                  {nnp_, mnpex_, tcoord_, nboun_}, request, hub_data_, lpu_, st);
            });
        }
        if (kind == -41) {
            const std::int64_t s = set_of(r.i64(9));
            if (s == 0) return false;
            HubRequest request{codes, id_or(10, kDefaultIdStart), id_or(13, 0.0), {r.v(11), r.v(12)}};
            return worker([&](int& st) {
                hub_for_ring_list(sets_.of(s), {nnp_, mnpex_, tcoord_, nboun_}, request, hub_data_, lpu_, st);
            });
        }
        return true;
    }

    IntArray nboun_;
    std::int64_t nnp_;
    ConstIntArray mnpex_;
    RealView tcoord_;
    const NodeSets& sets_;
    std::vector<std::string>& hub_data_;
    int lpu_;
    int& ierr_;
    LazyIdIndex nodes_;
};

}  // namespace

void Pro_ChgBou(const RecordStoreView& rs, const NodeArrays& nodes, const NodeSetArrays& node_sets,
                std::vector<std::string>& hub_data, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nnp = nodes.nnp;
    const IntArray nboun = nodes.nboun;
    const ConstIntArray mnpex = nodes.mnpex;
    const RealView tcoord = nodes.tcoord;
    std::int64_t nnset = node_sets.nnset;
    const ConstIntArray mpmnset = node_sets.mpmnset;
    const ConstIntArray mnset = node_sets.mnset;
    const ConstIntArray mexnset = node_sets.mexnset;
    nnp = std::max<std::int64_t>(nnp, 0);
    nnset = std::max<std::int64_t>(nnset, 0);
    if (nnp > ssize_of(mnpex) || 6 * nnp > ssize_of(nboun) || 3 * nnp > tcoord.size() ||
        nnset > ssize_of(mexnset) || (nnset > 0 && nnset + 1 > ssize_of(mpmnset)))
        return routine_failed(kRoutine, lpu, ierr);
    const NodeSets sets{nnset, mpmnset, mnset, mexnset};
    BoundaryChanger changer(nboun, nnp, mnpex, tcoord, sets, hub_data, lpu, ierr);
    walk_records(kChgBoun, mfirst, mlast, recs, [&](const StoredRecord& r) { return changer.apply(r); });
}

void boundary_codes_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    // With SACS input or in a merge the node sets are not made.
    const bool made = m.count(prm::LRUSAC) == 0 && m.count(prm::MergStru) == 0;
    const std::int64_t nnset = made ? std::max<std::int64_t>(m.count(prm::nNSet), 0) : 0;
    const IntArray nboun = m.writable(arr::NBOUN);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const RealView tcoord = m.writable(arr::TCOORD);
    ConstIntArray mpmnset, mnset, mexnset;
    if (nnset > 0) {
        mpmnset = m.array(arr::MPMNSET);
        mnset = m.array(arr::MNSET);
        mexnset = m.array(arr::MEXNSET);
    }
    if (!m.ok()) return;
    std::vector<std::string> hubs;
    Pro_ChgBou({c.recs, c.mfirst, c.mlast}, {nnp, mnpex, tcoord, nboun}, {nnset, mpmnset, mnset, mexnset}, hubs,
               c.lpu, st);
    if (!m.ok() || hubs.empty()) return;
    const std::string prefix = result_prefix(m);
    if (!m.ok()) return;
    write_generated_file(prefix + kHubFileSuffix, kHubUnit, hubs, "Pro_ChgBou", c.lpu, st);
}

}  // namespace korvane
