#include "commands/prescribed_motions.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/input_errors.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/dof_codes.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"
#include "workers/id_lookup.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "PROPDI";

// The keywords in the order their records enter a case.
enum Keyword : int { NodeDisp, NodeVelo, NodeAcc, SoilDisp, SoilAcc, Bndispl };
constexpr std::array<RecordId, 6> kKeywords = {RecordId("NODEDISP"), RecordId("NODEVELO"), RecordId("NODEACC"),
                                               RecordId("SOILDISP"), RecordId("SOILACC"),  RecordId("BNDISPL")};

constexpr std::int64_t kMostSoilNodes = 9999;

// A record of a case: its keyword and its position in the store.
struct CaseRecord {
    int keyword;
    std::int64_t pos;
};

class MotionReader {
public:
    // The nodes (count, ids, coordinates, boundary codes) are those of NODES.
    MotionReader(RealView recs, const NodeArrays& nodes, IntArray mpprdi, RealView predis, ConstIntArray msoiln,
                 double zref, int lpu, int& ierr)
        : recs_(recs), mnpex_(nodes.mnpex), nnp_(nodes.nnp), nboun_(nodes.nboun), mpprdi_(mpprdi), predis_(predis),
          msoiln_(msoiln), tcoord_(nodes.tcoord), zref_(zref), lpu_(lpu), ierr_(ierr) {}

    std::int64_t entries() const { return entries_; }

    // The records of the case with external number E, in their order; the
    // kind of the case (0: none) or -1 after a failure.
    int read_case(std::int64_t e, std::span<const CaseRecord> records) {
        e_ = e;
        bool disp = false, velo = false, acc = false;
        int kind = 0;
        for (const CaseRecord& cr : records) {
            keyword_ = cr.keyword;
            const StoredRecord r(recs_, cr.pos);
            bool ok = true;
            switch (cr.keyword) {
                case NodeDisp:
                case NodeVelo:
                case NodeAcc:
                    if ((cr.keyword == NodeVelo && disp) || (cr.keyword == NodeAcc && (disp || velo))) {
                        two_kinds();
                        return -1;
                    }
                    ok = node_record(r, cr.keyword + 1);
                    break;
                case SoilDisp:
                case SoilAcc:
                    // Neither soil kind goes with another kind in its case.
                    if ((cr.keyword == SoilDisp && (velo || acc)) || (cr.keyword == SoilAcc && (disp || velo))) {
                        two_kinds();
                        return -1;
                    }
                    ok = soil_record(r, cr.keyword == SoilDisp ? 1 : 3);
                    break;
                default:
                    if (disp || velo || acc) {
                        head();
                        for (const char* line : {"   Prescribed displacement, velocity or acceleration",
                                                 "   defined through NODEDISP, NODEVELO, NODEACC        ",
                                                 "   can NOT be specified through *BNDISPL*             ",
                                                 "   using same Load Case Number                        "})
                            text_line(lpu_, line);
                        detail_line("   Occured for Load Case Number              : ", e_, lpu_);
                        return -1;
                    }
                    ok = bndispl_record(r, kind);
                    break;
            }
            if (!ok) return -1;
            disp = disp || cr.keyword == NodeDisp || cr.keyword == SoilDisp;
            velo = velo || cr.keyword == NodeVelo;
            acc = acc || cr.keyword == NodeAcc || cr.keyword == SoilAcc;
            if (cr.keyword != Bndispl) kind = disp ? 1 : velo ? 2 : 3;
        }
        return kind;
    }

private:
    // The routine line and the heading of the record being read.
    void head() {
        routine_failed(kRoutine, lpu_, ierr_);
        read_heading_old(kKeywords[static_cast<std::size_t>(keyword_)].name(), lpu_);
    }
    bool refuse(std::string_view caption, std::int64_t value) {
        head();
        detail_line(caption, value, lpu_);
        return false;
    }
    void two_kinds() {
        head();
        text_line(lpu_, "   Prescribed displacement, velocity or acceleration");
        text_line(lpu_, "   can NOT be specified with same Load Case Number");
        detail_line("   Occured for Load Case Number              : ", e_, lpu_);
    }
    void case_and_node(std::int64_t node) {
        detail_line("   Load Case Number                : ", e_, lpu_);
        detail_line("   Node      Number                : ", node, lpu_);
    }

    // The degree-of-freedom code of value K with its values from value K+1:
    // MARK and the values in degree-of-freedom order; M = their number, or
    // false after the error (NODE names the node in the lines).
    bool dof_code(const StoredRecord& r, std::int64_t k, std::int64_t node, std::array<Word, 6>& mark,
                  std::array<double, 6>& out, std::int64_t& m) {
        const std::int64_t code = r.i64(k);
        std::array<double, 6> vals{};
        for (std::int64_t j = 0; j < 6; ++j) vals[static_cast<std::size_t>(j)] = r.v(k + 1 + j);
        m = -1;
        if (code >= INT32_MIN && code <= INT32_MAX)
            DOFCOD(static_cast<Word>(code), RealView(std::span<double>(vals)), IntArray(mark), m,
                   RealView(std::span<double>(out)));
        if (m >= 0) return true;
        head();
        detail_line("   Illegal Constraint Dof Code     : ", code, lpu_);
        case_and_node(node);
        return false;
    }
    bool inconsistent(std::int64_t node) {
        head();
        text_line(lpu_, "   Inconsitency betwwen Dof code and data specified");
        case_and_node(node);
        return false;
    }

    bool node_record(const StoredRecord& r, int kind) {
        const std::int64_t n = r.n();
        if (n < 4) return refuse("   Too few parameters given      : ", n);
        const std::int64_t id = r.i64(2);
        if (id < 1) return refuse("   Illegal Node  ID number : ", id);
        const std::int64_t node = find_node(id);
        if (node == 0) return refuse("   Nonexisiting  Node ID number : ", id);
        std::array<Word, 6> mark{};
        std::array<double, 6> out{};
        std::int64_t m = 0;
        if (!dof_code(r, 3, id, mark, out, m)) return false;
        if (n != 3 + m) return inconsistent(id);
        return append(node, mark, kind, std::span<const double>(out.data(), static_cast<std::size_t>(m)));
    }

    bool soil_record(const StoredRecord& r, int kind) {
        const std::int64_t n = r.n();
        const std::int64_t type = r.i64(2);
        if (type < 1 || type > 3) {
            head();
            detail_line("   Load Case Number                : ", e_, lpu_);
            detail_line("   Illegal Type                    : ", type, lpu_);
            return false;
        }
        const std::int64_t g = type == 1 ? 6 : type == 2 ? 5 : 7;
        if (n < g) return refuse("   Too few parameters given      : ", n);
        std::array<Word, 6> mark{};
        std::array<double, 6> out{};
        std::int64_t m = 0;
        if (!dof_code(r, g - 1, 0, mark, out, m)) return false;
        if (n != g - 1 + m) return inconsistent(0);
        if (selected_.size() < static_cast<std::size_t>(nnp_)) selected_.resize(static_cast<std::size_t>(nnp_));
        std::array<double, 3> vals{r.v(3), r.v(4), r.v(5)};
        std::int64_t nout = 0;
        ZRNGSL(nnp_, msoiln_, tcoord_, zref_, static_cast<int>(type), RealView(std::span<double>(vals)), nout,
               IntArray(selected_));
        if (nout > kMostSoilNodes) {
            routine_failed(kRoutine, lpu_, ierr_);
            return false;
        }
        for (std::int64_t k = 0; k < nout; ++k)
            if (!append(selected_[static_cast<std::size_t>(k)], mark, kind,
                        std::span<const double>(out.data(), static_cast<std::size_t>(m))))
                return false;
        return true;
    }

    bool bndispl_record(const StoredRecord& r, int& kind) {
        const std::int64_t n = r.n();
        if (n < 12) return refuse("   Too few parameters given      : ", n);
        const std::int64_t node = r.i64(5);
        if (node < 1 || node > nnp_) return refuse("   Nonexisiting  Node ID number : ", node);
        const std::int64_t t = r.i64(2);
        if (t < 0 || t > 9) {
            // The kind is one digit of the stored code.
            head();
            detail_line("   Load Case Number                : ", e_, lpu_);
            detail_line("   Illegal Type                    : ", t, lpu_);
            return false;
        }
        std::array<Word, 6> mark{};
        std::array<double, 6> vals{}, out{};
        for (std::int64_t j = 0; j < 6; ++j) vals[static_cast<std::size_t>(j)] = r.v(7 + j);
        std::int64_t m = 0;
        DOFPRE(ConstIntArray(nboun_.subspan(static_cast<std::size_t>(6 * (node - 1)), 6)),
               RealView(std::span<double>(vals)), IntArray(mark), m, RealView(std::span<double>(out)));
        if (m == 0) {
            head();
            text_line(lpu_, "   Illegal Constraint Dof Code  !!   ");
            detail_line("   Load Case Number                : ", e_, lpu_);
            detail_line("   Node      Number  (internal)    : ", node, lpu_);
            return false;
        }
        kind = static_cast<int>(t);
        return append(node, mark, static_cast<int>(t), std::span<const double>(out.data(), static_cast<std::size_t>(m)));
    }

    std::int64_t find_node(std::int64_t id) { return nodes_.find(id); }

    // Appends the entry [node, code, values]; false after a table ran full.
    bool append(std::int64_t node, const std::array<Word, 6>& mark, int kind, std::span<const double> values) {
        if (entries_ + 2 > ssize_of(mpprdi_)) {
            no_room(kRoutine, "MPPRDI", ssize_of(mpprdi_), lpu_, ierr_);
            return false;
        }
        const std::int64_t start = iw_at(mpprdi_, entries_ + 1);
        const auto words = static_cast<std::int64_t>(values.size()) + 2;
        if (start < 1 || start - 1 + words > predis_.size()) {
            no_room(kRoutine, "PREDIS", predis_.size(), lpu_, ierr_);
            return false;
        }
        std::int64_t code = 0;
        for (const Word d : mark) code = code * 10 + (d != 0 ? 1 : 0);
        code = code * 1000 + 100 * kind;
        predis_.set(start, static_cast<double>(node));
        predis_.set(start + 1, static_cast<double>(code));
        for (std::size_t k = 0; k < values.size(); ++k) predis_.set(start + 2 + static_cast<std::int64_t>(k), values[k]);
        ++entries_;
        iw_at(mpprdi_, entries_ + 1) = static_cast<Word>(start + words);
        return true;
    }

    RealView recs_;
    ConstIntArray mnpex_;
    std::int64_t nnp_;
    IntArray nboun_, mpprdi_;
    RealView predis_;
    ConstIntArray msoiln_;
    ConstRealView tcoord_;
    double zref_;
    int lpu_;
    int& ierr_;
    std::int64_t e_ = 0;
    int keyword_ = 0;
    std::int64_t entries_ = 0;
    LazyIdIndex nodes_{mnpex_, nnp_};
    std::vector<Word> selected_;
};

}  // namespace

void PROPDI(const RecordStoreView& rs, const NodeArrays& node_view, ConstIntArray msoiln, const MotionTables& t,
            double zref, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nldcs = t.nldcs, nnp = node_view.nnp;
    const ConstIntArray mexloa = t.mexloa;
    const ConstIntArray mnpex = node_view.mnpex;
    const IntArray nboun = node_view.nboun;
    const IntArray mpmppd = t.mpmppd;
    const IntArray mpprdi = t.mpprdi;
    const IntArray kind = t.kind;
    const RealView predis = t.predis;
    const RealView tcoord = node_view.tcoord;
    nldcs = std::max<std::int64_t>(nldcs, 0);
    nnp = std::max<std::int64_t>(nnp, 0);
    if (nldcs + 1 > ssize_of(mpmppd) || ssize_of(mpprdi) < 1 || nldcs > ssize_of(mexloa) || nldcs > ssize_of(kind) ||
        nnp > ssize_of(mnpex) || 6 * nnp > ssize_of(nboun) || nnp > ssize_of(msoiln) || 3 * nnp > tcoord.size())
        return routine_failed(kRoutine, lpu, ierr);
    std::fill_n(mpmppd.begin(), nldcs + 1, Word{1});
    iw_at(mpprdi, 1) = 1;

    // The cases by external number (a number held twice takes the records
    // in both cases).
    std::vector<std::pair<Word, std::int64_t>> cases;
    cases.reserve(static_cast<std::size_t>(nldcs));
    for (std::int64_t i = 1; i <= nldcs; ++i) cases.emplace_back(iw_at(mexloa, i), i);
    std::sort(cases.begin(), cases.end());

    // Every record into its cases, keyword by keyword in file order; then
    // counted into the cases in one stable pass.
    std::vector<std::pair<std::int64_t, CaseRecord>> found;
    for (std::size_t k = 0; k < kKeywords.size(); ++k) {
        walk_records(kKeywords[k], mfirst, mlast, recs, [&](const StoredRecord& r) {
            const std::int64_t e = r.n() >= 1 ? r.i64(1) : 0;
            auto it = r.n() >= 1 && e >= INT32_MIN && e <= INT32_MAX
                          ? std::lower_bound(cases.begin(), cases.end(), std::pair<Word, std::int64_t>(static_cast<Word>(e), 0))
                          : cases.end();
            if (it == cases.end() || it->first != e) {
                tell_warning(name8(kKeywords[k].name()) + " record not used, no Load Case :" + fmt::int_field(e, 10),
                             lpu);
                return true;
            }
            for (; it != cases.end() && it->first == e; ++it)
                found.emplace_back(it->second, CaseRecord{static_cast<int>(k), r.pos()});
            return true;
        });
    }
    std::vector<std::int64_t> first(static_cast<std::size_t>(nldcs + 2), 0);
    for (const auto& f : found) ++first[static_cast<std::size_t>(f.first + 1)];
    for (std::size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    std::vector<CaseRecord> by_case(found.size());
    {
        std::vector<std::int64_t> next(first.begin(), first.end() - 1);
        for (const auto& f : found) by_case[static_cast<std::size_t>(next[static_cast<std::size_t>(f.first)]++)] = f.second;
    }

    MotionReader reader(recs, {.nnp = nnp, .mnpex = node_view.mnpex, .tcoord = tcoord, .nboun = nboun}, mpprdi, predis,
                        msoiln, zref, lpu, ierr);
    for (std::int64_t i = 1; i <= nldcs; ++i) {
        const auto from = static_cast<std::size_t>(first[static_cast<std::size_t>(i)]);
        const auto to = static_cast<std::size_t>(first[static_cast<std::size_t>(i + 1)]);
        const int k = reader.read_case(iw_at(mexloa, i), std::span<const CaseRecord>(by_case).subspan(from, to - from));
        if (k < 0) return;
        iw_at(kind, i) = k;
        iw_at(mpmppd, i + 1) = static_cast<Word>(reader.entries() + 1);
    }
    ELMDOF(mpmppd, mpprdi, predis, nldcs, nboun);
}

}  // namespace korvane
