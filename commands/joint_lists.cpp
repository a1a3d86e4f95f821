#include "commands/joint_lists.h"

#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "workers/joint_orientation.h"

namespace korvane {
namespace {

constexpr fmt::Field kJointLine[] = {fmt::Lit(" CHJOINT  "), fmt::I(9).times(3)};
constexpr fmt::Field kDetail[] = {fmt::A(), fmt::I(10)};

// Value i (1-based) of the record at p rounded; 0 when the record has fewer
// values or the value is no 32-bit integer.
Word value_at(ConstRealView recs, std::int64_t p, std::int64_t i) {
    if (i > record_count(recs, p)) return 0;
    int out = 0;
    record_int(recs[p + 1 + i], out);
    return out;
}

void heading(std::string_view ident, int lpu) {
    std::string line = "   Error during read of \"";
    line += ident;
    line += "\" input ";
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, line);
}

void detail(std::string_view caption, std::int64_t v, int lpu) {
    fmt::Record(kDetail).item(caption).item(v).write(lpu);
}

}  // namespace

void PRO_INTJNT(ConstRealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp,
                ConstIntArray mnpex, std::int64_t nel, ConstIntArray melex, int lpu, int& ierr) {
    constexpr std::string_view kName = "PRO_INTJNT";
    auto error = [&] {
        ierr = 0;
        fail(lpu, kName, ierr);
    };
    int id = 0;
    int istat = 0;
    GTIDEN(RecordId("CHJOINT").name(), id, 0, istat);
    if (istat != 0 || id <= 0) return error();
    if (!unit_is_open(kJointListUnit)) {
        int oerr = 0;
        OPNSTA(kJointListFile, kJointListUnit, 0, oerr);
        if (oerr != 0) return error();
    }
    unit_write_line(kJointListUnit, "'");
    unit_write_line(kJointListUnit, "'            Node ID     Chord1   Chord");
    const IdPositionIndex nodes(mnpex, nnp);
    const IdPositionIndex elements(melex, nel);
    std::int64_t p = 0;
    std::int64_t k = 0;
    for (;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p <= 0) break;
        ++k;
        const Word vn = value_at(recs, p, 1);
        const Word v1 = value_at(recs, p, 2);
        const Word v2 = value_at(recs, p, 3);
        const std::int64_t in = nodes.find(vn);
        if (in == 0) {
            error();
            heading("CHJOINT", lpu);
            detail("   Incorrect node for joint specification: ", k, lpu);
            detail("   Input node number (external no)       : ", vn, lpu);
            return;
        }
        const std::int64_t ie1 = elements.find(v1);
        if (ie1 == 0) {
            error();
            heading("CHJOINT", lpu);
            detail("   Incorrect chord-1 for joint specification: ", k, lpu);
            detail("   Input element number (external no)       : ", v1, lpu);
            return;
        }
        const std::int64_t ie2 = elements.find(v2);
        if (ie2 == 0) {
            error();
            heading("CHJOINT", lpu);
            detail("   Incorrect chord-2 for joint specification: ", k, lpu);
            detail("   Input element number (external no)       : ", v2, lpu);
            return;
        }
        fmt::Record(kJointLine).item(in).item(ie1).item(ie2).write(kJointListUnit);
    }
    unit_close(kJointListUnit);
}

void Pro_FatNp(const RecordStoreView& rs, const NodeArrays& node_view, const ElementArrays& element_view, IntArray list,
               int lpu, int& ierr) {
    const ConstRealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nnp = node_view.nnp, nel = element_view.nel;
    const ConstIntArray mnpex = node_view.mnpex;
    const ConstIntArray mpmnpc = element_view.mpmnpc;
    const IntArray mnpc = element_view.mnpc;
    constexpr std::string_view kName = "Pro_FatNp ";
    auto error = [&](std::string_view caption, std::int64_t v) {
        ierr = 0;
        fail(lpu, kName, ierr);
        heading("FATIGUE ", lpu);
        detail(caption, v, lpu);
    };
    int id = 0;
    int istat = 0;
    GTIDEN(RecordId("FATIGUE").name(), id, 0, istat);
    if (istat != 0 || id <= 0) {
        ierr = 0;
        return fail(lpu, kName, ierr);
    }
    const IdPositionIndex nodes(mnpex, nnp);
    std::vector<char> listed(static_cast<std::size_t>(nnp > 0 ? nnp : 0) + 1, 0);
    std::int64_t njoint = 0;
    std::int64_t p = 0;
    for (;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const std::int64_t n = record_count(recs, p);
        if (n < 1) return error("   Too few parameters specified          : ", n - 1);
        if (n <= 2) continue;
        const Word kind = value_at(recs, p, 2);
        if (kind == 4) continue;
        if (kind != 1) return error("   Illegal Input Format Type             : ", kind);
        for (std::int64_t i = 3; i <= n; ++i) {
            const Word ext = value_at(recs, p, i);
            const std::int64_t in = ext < 1 ? 0 : nodes.find(ext);
            if (in == 0) return error("   Illegal external node    number       : ", ext);
            if (listed[static_cast<std::size_t>(in)] != 0)
                return error("   Doubly defined Joint                  : ", ext);
            listed[static_cast<std::size_t>(in)] = 1;
            iw_at(list, ++njoint) = static_cast<Word>(in);
        }
    }
    if (njoint == 0) return;
    start_two_node_elements_at(list, njoint, mnpc, mpmnpc, nel, lpu, ierr);
    if (ierr < 0) {
        int line_only = 0;  // the status stays as the worker left it
        fail(lpu, kName, line_only);
    }
}

}  // namespace korvane
