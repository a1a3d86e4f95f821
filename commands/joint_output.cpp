#include "commands/joint_output.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/joint_groups.h"
#include "commands/joint_lists.h"
#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/joint_cans.h"
#include "properties/joint_selection.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "SESJNT";
constexpr std::int64_t kFirstNewId = 880001;

// Entry (k, j) of the joint table of NJ rows, stored by columns.
Word table_at(ConstIntArray mjntda, std::int64_t nj, std::int64_t k, std::int64_t j) {
    return iw_at(mjntda, k + (j - 1) * nj);
}

// The most brace ends the eccentricity step can move: the elements at each
// joint node less its two chords.
std::int64_t most_moves(std::int64_t njoint, ConstIntArray mjntda, const JointModel& jm) {
    std::int64_t n = 0;
    for (std::int64_t k = 1; k <= njoint; ++k)
        n += std::max<std::int64_t>(static_cast<std::int64_t>(jm.elements_at(table_at(mjntda, njoint, k, 1)).size()) - 2, 0);
    return n;
}

// Rows for eccentricity records: the smaller of what MEXECC and ECC hold.
std::int64_t eccentricity_rows(const ModelReader& m) {
    return std::min(m.length(arr::MEXECC), m.length(arr::ECC) / 9);
}

// Books MEXECC and ECC again with ROWS records, the records they held kept
// and the new ones cleared.
void grow_eccentricities(const Model& m, std::int64_t rows) {
    const ConstIntArray ids = m.array(arr::MEXECC);
    const ConstRealView values = m.array(arr::ECC);
    if (!m.ok()) return;
    const std::vector<Word> old_ids(ids.begin(), ids.end());
    std::vector<double> old_values(static_cast<std::size_t>(values.size()));
    for (std::int64_t k = 1; k <= values.size(); ++k) old_values[static_cast<std::size_t>(k - 1)] = values[k];
    m.release(arr::ECC);
    m.release(arr::MEXECC);
    const IntArray new_ids = m.book(arr::MEXECC, rows, "STRU");
    const RealView new_values = m.book(arr::ECC, 9 * rows, "STRU");
    if (!m.ok()) return;
    std::fill(std::copy(old_ids.begin(), old_ids.end(), new_ids.begin()), new_ids.end(), Word{0});
    for (std::int64_t k = 1; k <= new_values.size(); ++k)
        new_values.set(k, k <= static_cast<std::int64_t>(old_values.size()) ? old_values[static_cast<std::size_t>(k - 1)]
                                                                             : 0.0);
}

void count_line(std::string_view text, std::int64_t necc) {
    fmt::LineBuilder().text(text).i(necc, 3).write(kTerminalOut);
}

}  // namespace

void SESJNT(IntArray iw, std::int64_t nsel, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t ijntwrit = m.count(prm::iJntWrit);
    const std::int64_t necc = m.count(prm::NECC);
    const std::int64_t nchgmod = std::max<std::int64_t>(m.count(prm::nChgMod), 0);
    Scratch scratch(m);
    scratch.book(arr::JOINTS, std::max<std::int64_t>(2 * nnp, 1));
    JointModel jm = read_joint_model(m);
    const ConstRealView select = m.array(arr::SELECT);
    const ConstIntArray mjnsel = m.array(arr::MJNSEL);
    IntArray joints = m.writable(arr::JOINTS);
    if (!m.ok() || static_cast<std::int64_t>(mjnsel.size()) < jm.nnp || select.size() < kSelectValues)
        return fail_old_spaced(lpu, kRoutine, ierr);

    std::int64_t njoint = 0;
    JNTSELECT(jm, nsel, select, mjnsel, joints, njoint, lpu, st);
    scratch.book(arr::MJNTDA, std::max<std::int64_t>(5 * njoint, 1));
    jm = read_joint_model(m);
    joints = m.writable(arr::JOINTS);
    IntArray mjntda = m.writable(arr::MJNTDA);
    if (!m.ok()) return fail_old_spaced(lpu, kRoutine, ierr);
    JNTWRICH(njoint, joints, jm.nnp, mjntda, jm.mnpex, jm.melex, lpu, st);
    if (st != 0) return fail_old_spaced(lpu, kRoutine, ierr);
    Jnt_WriGeo(njoint, mjntda, jm, lpu, st);
    if (st != 0) return fail_old_spaced(lpu, kRoutine, ierr);

    if (necc >= 1 && ijntwrit == 1) {
        unit_write_line(kTerminalOut, "");
        unit_write_line(kTerminalOut, " Checking Brace Eccentricites ");
        count_line(" Number of Eccs before checking: ", necc);
        // Room for every brace end that may move, and for what the sizing
        // keeps for the model changes after this step.
        const std::int64_t need = necc + most_moves(njoint, mjntda, jm) + 2 * nchgmod;
        if (need > eccentricity_rows(m)) grow_eccentricities(m, need);
        jm = read_joint_model(m);
        mjntda = m.writable(arr::MJNTDA);
        EccentricityTable table;
        table.melecc = m.writable(arr::MELECC);
        table.mexecc = m.writable(arr::MEXECC);
        table.ecc = m.writable(arr::ECC);
        table.necc = necc;
        table.capacity = eccentricity_rows(m);
        if (!m.ok()) return fail_old_spaced(lpu, kRoutine, ierr);
        for (std::int64_t k = 1; k <= std::min(necc, static_cast<std::int64_t>(table.mexecc.size())); ++k)
            table.ids.insert(iw_at(table.mexecc, k));
        Jnt_UpdEcc(njoint, mjntda, jm, table, lpu, ierr);
        count_line(" Number of Eccs after  checking: ", table.necc);
        m.put(prm::NECC, table.necc);
    }
    scratch.release();
    if (!m.ok()) fail_old_spaced(lpu, kRoutine, ierr);
}

void JNTWRICH(std::int64_t njoint, ConstIntArray joints, std::int64_t nnp, IntArray mjntda, ConstIntArray mnpex,
              ConstIntArray melex, int lpu, int& ierr) {
    constexpr std::string_view kName = "JNTWRICH";
    const auto id = [](ConstIntArray ids, Word k) { return k >= 1 && k <= std::ssize(ids) ? iw_at(ids, k) : 0; };
    std::int64_t k = 0;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const Word c1 = iw_at(joints, 2 * i - 1);
        const Word c2 = iw_at(joints, 2 * i);
        if (c1 <= 0 || c2 <= 0) continue;
        if (++k == 1 && !unit_is_open(kJointListUnit)) {
            int oerr = 0;
            OPNSTA(kJointListFile, kJointListUnit, 0, oerr);
            if (oerr != 0) return fail_set(lpu, kName, ierr);
        }
        int st = 0;
        store_joint_row(k, njoint, {static_cast<Word>(i), c1, c2, -1, -1}, mjntda, lpu, st);
        if (st != 0) {
            unit_close(kJointListUnit);
            return fail_set(lpu, kName, ierr);
        }
        fmt::LineBuilder()
            .text(" CHJOINT    ")
            .i(id(mnpex, static_cast<Word>(i)), 10)
            .i(id(melex, c1), 10)
            .i(id(melex, c2), 10)
            .write(kJointListUnit);
    }
    if (k > 0) unit_close(kJointListUnit);
}

void Jnt_UpdEcc(std::int64_t njoint, ConstIntArray mjntda, const JointModel& jm, EccentricityTable& ecc, int lpu,
                int& ierr) {
    for (std::int64_t k = 1; k <= njoint; ++k) {
        const Word joint = table_at(mjntda, njoint, k, 1);
        const Word chord1 = table_at(mjntda, njoint, k, 2);
        const Word chord2 = table_at(mjntda, njoint, k, 3);
        if (!jm.valid_node(joint)) return fail_set(lpu, "Jnt_UpdEcc", ierr);
        for (const Word e : jm.distinct_elements_at(joint)) {
            if (e == chord1 || e == chord2) continue;
            Word n1 = 0, n2 = 0;
            if (!jm.end_nodes(e, n1, n2) || !jm.valid_node(n1) || !jm.valid_node(n2)) continue;
            if (distance(jm.coords(n1), jm.coords(n2)) <= 0.001) continue;
            const std::int64_t end = IPOSRW(e, joint, jm.mnpc, jm.mpmnpc);
            const std::int64_t at = iw_at(jm.mpmnpc, e) + end - 1;
            if (end < 1 || at > std::ssize(ecc.melecc) || iw_at(ecc.melecc, at) <= 0) continue;
            int st = 0;
            move_brace_end_to_chord(joint, chord1, chord2, e, jm, ecc, lpu, st);
            if (st != 0) return fail_set(lpu, "Jnt_UpdEcc", ierr);
        }
    }
}

void move_brace_end_to_chord(Word joint, Word chord1, Word chord2, Word brace, const JointModel& jm,
                             EccentricityTable& ecc, int lpu, int& ierr) {
    const auto failed = [&] { fail_set(lpu, "MOD_0130 ", ierr); };
    const Point origin = jm.coords(joint);
    Point c1a{}, c1b{}, c2a{}, c2b{}, ba{}, bb{};
    if (!joint_first_ends(jm, chord1, joint, origin, c1a, c1b, lpu) ||
        !joint_first_ends(jm, chord2, joint, origin, c2a, c2b, lpu) ||
        !joint_first_ends(jm, brace, joint, origin, ba, bb, lpu))
        return failed();
    Axes t1{}, t2{};
    if (!local_axes(c1a, c1b, bb, t1, lpu) || !local_axes(c2a, c2b, bb, t2, lpu)) return failed();
    const Point a1 = to_local(t1, ba), b1 = to_local(t1, bb);
    const Point a2 = to_local(t2, ba), b2 = to_local(t2, bb);
    if (std::fabs(a1[2]) < 1e-6 && std::fabs(a2[2]) < 1e-6) {
        unit_write_line(kTerminalOut, " ... no Local Z-offset. Just Skip.. ");
        return;
    }
    // Where the brace axis crosses the chord axis (z = 0), when it does.
    const auto crossing = [](const Point& a, const Point& b, double& x) {
        if (b[2] == a[2]) return false;
        x = a[0] - (b[0] - a[0]) * a[2] / (b[2] - a[2]);
        return x > 1e-6;
    };
    const std::int64_t at = iw_at(jm.mpmnpc, brace) + IPOSRW(brace, joint, jm.mnpc, jm.mpmnpc) - 1;
    double x = 0.0;
    Point offset{};
    if (crossing(a1, b1, x)) {
        offset = to_global(t1, Point{x, 0.0, 0.0});
    } else if (crossing(a2, b2, x)) {
        offset = to_global(t2, Point{x, 0.0, 0.0});
    } else {
        iw_at(ecc.melecc, at) = 0;
        return;
    }
    const std::int64_t id = kFirstNewId + ecc.necc;
    if (ecc.necc + 1 > ecc.capacity || id > INT32_MAX) {
        failed();
        detail_line(lpu, "   No room for eccentricity number   : ", ecc.necc + 1);
        return;
    }
    if (!ecc.ids.insert(id).second) {
        failed();
        detail_line(lpu, "   Eccentricity id already in use    : ", id);
        return;
    }
    const std::int64_t row = ++ecc.necc;
    iw_at(ecc.mexecc, row) = static_cast<Word>(id);
    for (int w = 1; w <= 9; ++w) ecc.ecc.set(9 * (row - 1) + w, w <= 3 ? offset[static_cast<std::size_t>(w - 1)] : 0.0);
    iw_at(ecc.melecc, at) = static_cast<Word>(row);
}

}  // namespace korvane
