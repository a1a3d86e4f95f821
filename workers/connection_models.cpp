/*
 * Builds two kinds of joint: CONHUB puts a zero-length spring straight into the model arrays, and
 * build_connection_model writes the record lines that pull two free pipe ends together. For the
 * latter, check_connection fills a layout, and the block writers then run in a fixed order, taking
 * ids from shared counters and passing results such as ring nodes and contact springs on to later
 * blocks. Writer collects the lines in a local buffer and stops at the first one that cannot be
 * written. The caller's data receives the buffer at the very end, so a failed connection adds no
 * lines to it.
 */
#include "workers/connection_models.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/record_values.h"

namespace korvane {
namespace {

using Point = std::array<double, 3>;
using Axes = std::array<double, 12>;

// Two pi to five decimals. Ring angles come out slightly short: half a turn is 3.14159, whose sine
// is about 2.65E-6 instead of 0. A finer value would shift the generated ring points by that
// order.
constexpr double kTwoPi = 6.28318;
// Sets the size of the per-spoke arrays and equals the 24 rows of the misalignment table, which
// the ring routine indexes by spoke. The refusal text in check_connection also spells out 24, so
// all three have to change together.
constexpr int kMaxSpokes = 24;

// The headings: a line "'" and a line of "'" and the pieces.
constexpr std::string_view kHNode = "'" "            Node ID            X      " "        Y              Z     (comment) ";
constexpr std::string_view kHElem = "'" "            Elem ID     np1      np2  " " material   geom   (comment)";
constexpr std::string_view kHGeo = "'" "            Geo  ID         D           T  ";
constexpr std::string_view kHMref = "'" "            Mat  ID     X        Y        X       " "rX       rY       rZ";
constexpr std::string_view kHCurve = "'" "            Mat  ID    P      d    .....";
constexpr std::string_view kHElastic = "'" "            Mat  ID  MaTyp    E-mod       Poiss  " " Dummy  Density ThermX  ";
constexpr std::string_view kHTens = "'" "            matno   Type   Typ    K   Gap  Rho" "  Hist Target Inc  Accept ";
constexpr std::string_view kHTrans = "'" "           Typ  End     ListTyp     ID ....";
constexpr std::string_view kHMain = "'" "            Typ         Elm     Key2        Elem";
constexpr std::string_view kHPlastic = "'" "            Mat  ID  MaTyp    E-mod  Poiss " " Yield  Den ThX ";
constexpr std::string_view kHThick = "'" "            Geom ID     Thick";
constexpr std::string_view kHQuad =
    "'" "            Elem ID     np1      np2  " "    np3      np4    mater   geom   " "   ec1    ec2    ec3    ec4 ";
constexpr std::string_view kHPart = "'" "             PartID  Transp  Red  Green  Blue" " Fringe Smooth";
constexpr std::string_view kHProps = "'" " --------------  Generated Properties  ------------";

// The banner lines.
constexpr std::string_view kRule = "' --------------------------------------------------";
constexpr std::string_view kBlank = "'                                                   ";

Point point(ConstRealView tcoord, std::int64_t n) {
    const std::int64_t b = 3 * (n - 1);
    return {tcoord[b + 1], tcoord[b + 2], tcoord[b + 3]};
}

// The global point of LOCAL in the axes T around C.
Point global(const Axes& t, const Point& c, const Point& local) {
    // T stores the axes by component: component a of axis k is T[3a + k], so the local x axis is
    // T[0], T[3], T[6]. A LOCAL of (2, 0, 0) moves the point two units along it from C.
    Point p = c;
    for (int k = 0; k < 3; ++k)      // axis k
        for (int a = 0; a < 3; ++a)  // component a
            p[static_cast<std::size_t>(a)] +=
                local[static_cast<std::size_t>(k)] * t[static_cast<std::size_t>(3 * a + k)];
    return p;
}

double angle_of(std::int64_t i, std::int64_t n) { return static_cast<double>(i - 1) * kTwoPi / static_cast<double>(n); }

// The record lines of one connection, each kept only when it can be
// written, every id they define noted.
class Writer {
public:
    Writer(GeneratedData& out, int lpu, int& ierr) : out_(out), lpu_(lpu), ierr_(ierr) {}
    bool ok() const { return ok_; }
    void line(std::string_view s) {
        if (ok_) out_.line(s);
    }
    void heading(std::string_view caption) {
        line("'");
        line(caption);
    }
    // Adds the comment to L itself, which is why the line is not const. KEYWORD and ID are passed
    // on to keep_line and are not added to the text here.
    void put(GenLine& l, std::string_view keyword, std::int64_t id, std::string_view comment) {
        if (!ok_) return;
        l.text(" ! ").text(comment);
        ok_ = keep_line(l, out_, keyword, id, "MOD_0182", lpu_, ierr_);
    }
    void put_plain(const GenLine& l, std::string_view keyword, std::int64_t id) {
        if (ok_) ok_ = keep_line(l, out_, keyword, id, "MOD_0182", lpu_, ierr_);
    }
    void define(IdKind k, std::int64_t id) { out_.define(k, id); }

    // DEFINED is false for the two pipe-end nodes of the model, whose records are repeated but
    // whose ids are not new.
    void node(std::int64_t id, const Point& x, std::string_view comment, bool defined = true) {
        GenLine l;
        l.text(" NODE     ").i(id, 10);
        for (double v : x) l.f(v, 15, 5);
        put(l, "NODE", id, comment);
        if (defined) define(IdKind::Node, id);
    }
    void beam(std::int64_t id, std::int64_t n1, std::int64_t n2, std::int64_t mat, std::int64_t geo,
              std::string_view comment) {
        GenLine l;
        l.text(" BEAM     ");
        for (std::int64_t v : {id, n1, n2, mat, geo}) l.i(v, 9);
        put(l, "BEAM", id, comment);
        define(IdKind::Element, id);
    }
    // No id is noted here, because a PIPE and a SURFPIPE record share one geometry id. The caller
    // notes it once after both.
    void pipe(std::string_view keyword, std::int64_t id, double d, double t, std::string_view comment) {
        GenLine l;
        l.text(keyword).i(id, 10).f(d, 12, 3).f(t, 12, 3).x(3);
        put(l, keyword, id, comment);
    }
    void mref(std::int64_t id, const std::array<std::int64_t, 6>& dofs, std::string_view comment) {
        GenLine l;
        l.text(" MREF     ").i(id, 9);
        for (std::int64_t v : dofs) l.i(v, 9);
        l.x(3);
        put(l, "MREF", id, comment);
        define(IdKind::Material, id);
    }
    // Two points make a straight line through the origin: force -P at displacement -1 and P at 1,
    // so P is the stiffness per unit of displacement. A P of 1.0E6 gives a force of 1.0E4 at 0.01.
    void linear_curve(std::int64_t id, double p, std::string_view comment) {
        GenLine l;
        l.text(" HypElast ").i(id, 9).p(1).e(-p, 10, 1).text(" -1 ").e(p, 10, 1).text("  1 ").x(3).text("! ").text(comment);
        put_plain(l, "HypElast", id);
        define(IdKind::Material, id);
    }
    // Three points, force before displacement: -KC at -1, 0 at -GAP, 0 at 1. The spring carries
    // nothing until its ends have closed in by GAP and pushes back beyond that; with GAP 0.0495
    // the flat part runs from -0.0495 to 1. The scale factor goes back to 0 before the gap is
    // written, since in Fortran a factor of 1 multiplies an F field by ten.
    void contact_curve(std::int64_t id, double kc, double gap, std::string_view comment) {
        GenLine l;
        l.text(" HypElast ").i(id, 9).p(1).e(-kc, 10, 1).text(" -1  0 ").p(0).f(-gap, 8, 4).text(" 0  1");
        put(l, "HypElast", id, comment);
        define(IdKind::Material, id);
    }
    void elastic(std::int64_t id, std::string_view comment) {
        GenLine l;
        l.text(" MATERIAL ").i(id, 9).text("  Elastic").p(1).e(2.1e11, 11, 3);
        for (double v : {0.3, 0.0, 0.0, 0.0}) l.f(v, 8, 1);
        put(l, "MATERIAL", id, comment);
        define(IdKind::Material, id);
    }

private:
    GeneratedData& out_;
    int lpu_;
    int& ierr_;
    bool ok_ = true;
};

// The terminal lines of the two axis systems.
void print_axes(const Axes& t, std::string_view title) {
    unit_write_line(kTerminalOut, title);
    for (int k = 0; k < 3; ++k) {
        fmt::LineBuilder l;
        for (int a = 0; a < 3; ++a) l.f(t[static_cast<std::size_t>(3 * a + k)], 10, 3);
        l.write(kTerminalOut);
    }
    unit_write_line(kTerminalOut, "");
}

}  // namespace

// ---- Hub springs ----

BearingMaterials::BearingMaterials(const ConnectModel& m, std::int64_t nma) : tmapa_(m.tmapa), mxmapr_(m.mxmapr) {
    if (mxmapr_ < 7) return;
    nma = std::min({std::max<std::int64_t>(nma, 0), ssize_of(m.matyp), std::int64_t{m.tmapa.size() / mxmapr_}});
    // Word 2 of the row is the key. Word 1 would not tell the materials apart, because CONHUB
    // writes 1.0 there for its bearings.
    for (std::int64_t k = 1; k <= nma; ++k)
        if (iw_at(m.matyp, k) == mat::kBearing) by_first_.emplace(tmapa_[(k - 1) * mxmapr_ + 2], k);
}

std::int64_t BearingMaterials::find(const std::array<double, 7>& row) const {
    // The window is a little wider than the 1.0E-6 given to COOEQL, so rounding at its edges does
    // not drop a candidate before the full comparison. For a stiffness of 1.0E10 the last term
    // adds 1.0E-5.
    const double reach = 1.0e-6 * (1.0 + 1.0e-6) + std::fabs(row[1]) * 1.0e-15;
    std::int64_t best = 0;
    for (auto it = by_first_.lower_bound(row[1] - reach); it != by_first_.end() && it->first <= row[1] + reach;
         ++it) {
        const std::int64_t k = it->second;
        std::array<double, 7> have{};
        for (int w = 0; w < 7; ++w) have[static_cast<std::size_t>(w)] = tmapa_[(k - 1) * mxmapr_ + w + 1];
        std::array<double, 7> want = row;
        // Candidates come in order of stiffness, not of material number. Keeping the smallest
        // number makes the answer independent of that order.
        if (COOEQL(RealView(std::span<double>(have)), RealView(std::span<double>(want)), 7, 1.0e-6) != 0 &&
            (best == 0 || k < best))
            best = k;
    }
    return best;
}

void BearingMaterials::add(std::int64_t k, const std::array<double, 7>& row) { by_first_.emplace(row[1], k); }

// Adds one spring element between N1 and N2, and a bearing material unless an equal one exists.
// The size and id checks all come before the first write, so a refusal leaves the arrays and the
// counters unchanged. New entries go right after the model counts in N, which must therefore match
// the tables.
void CONHUB(ConnectCounters& n, const HubSpring& spring, ConnectModel& m, BearingMaterials& bearings, int lpu,
            int& ierr) {
    const std::int64_t n1 = spring.n1, n2 = spring.n2, iel = spring.iel, igeo = spring.igeo, icode = spring.icode,
                       idadd = spring.idadd;
    const double fact = spring.fact, soft = spring.soft;
    constexpr std::string_view kRoutine = "CONHUB";
    // An IEL that is no beam of the model is passed over without a message and with IERR
    // untouched.
    if (iel < 1 || iel > ssize_of(m.meltyp) || iw_at(m.meltyp, iel) != elt::kBeam) return;
    // 2.-4. The stiffnesses.
    std::array<double, 7> row{};
    row[0] = 1.0;
    // A factor or soft value at or below 1.0E-6 counts as not given: the factor then becomes
    // 1.0E10 and the soft value 0.
    const double f = fact > 1.0e-6 ? fact : 1.0e10;
    const double s = soft > 1.0e-6 ? soft : 0.0;
    std::int64_t code = icode;
    // The decimal digits of ICODE are taken from the right, the last one for word 7 of the row and
    // the sixth from the right for word 2. Each digit multiplies the factor, and a zero digit
    // gives the soft value: 111000 with factor 1.0E10 and no soft value gives 1.0E10 three times,
    // then 0 three times. Missing leading digits count as zero.
    for (int k = 6; k >= 1; --k) {
        const double v = static_cast<double>(code % 10) * f;
        code /= 10;
        row[static_cast<std::size_t>(k)] = v < 1.0e-6 ? s : v;
    }
    // Room and ids of the element and the material.
    const std::int64_t e = n.model_nel + 1, mat = n.model_nma + 1;
    // Array positions and external ids count separately: positions follow the model totals, ids
    // follow IDADD and the number generated so far. With MODEL_NEL 200, NEL 3 and IDADD 9000 the
    // element goes to position 201 with id 9004.
    const std::int64_t eid = idadd + n.nel + 1, mid = idadd + n.nma + 1;
    const auto no_room = [&](std::string_view array, std::int64_t length) {
        std::string caption = "   No room in array " + std::string(array);
        caption.resize(41, ' ');
        fmt::LineBuilder().text(caption).text(": ").i(length, 10).write(lpu);
        fail_message(lpu, kRoutine, ierr);
    };
    for (const auto& [name, a] : {std::pair<std::string_view, IntArray>{"MELEX", m.melex}, {"MELTYP", m.meltyp},
                                  {"MELGEO", m.melgeo}, {"MELMAT", m.melmat}, {"MELLOC", m.melloc},
                                  {"MELTRANS", m.meltrans}})
        if (e > ssize_of(a)) return no_room(name, ssize_of(a));
    // One entry more than the element count is needed, because entry E + 1 of MPMNPC marks where
    // the next element's nodes begin.
    if (e + 1 > ssize_of(m.mpmnpc)) return no_room("MPMNPC", ssize_of(m.mpmnpc));
    const std::int64_t first = iw_at(m.mpmnpc, e);
    for (const auto& [name, a] : {std::pair<std::string_view, IntArray>{"MNPC", m.mnpc}, {"MELECC", m.melecc},
                                  {"MELFIX", m.melfix}})
        if (first < 1 || first + 1 > ssize_of(a)) return no_room(name, ssize_of(a));
    if (mat > ssize_of(m.mexmat)) return no_room("MEXMAT", ssize_of(m.mexmat));
    if (mat > ssize_of(m.matyp)) return no_room("MATYP", ssize_of(m.matyp));
    if (m.mxmapr < 7 || mat * m.mxmapr > m.tmapa.size()) return no_room("TMAPA", m.tmapa.size());
    // The ids are computed in 64 bits and stored as Word, so one above the Word limit has to be
    // refused before the cast changes it.
    for (std::int64_t id : {eid, mid})
        if (id < 1 || id > std::numeric_limits<Word>::max()) {
            fmt::LineBuilder().text("   Generated ID out of range             : ").i(id, 20).write(lpu);
            return fail_message(lpu, kRoutine, ierr);
        }
    // 5. The element.
    n.model_nel = e;
    n.nel += 1;
    iw_at(m.melex, e) = static_cast<Word>(eid);
    iw_at(m.mnpc, first) = static_cast<Word>(n1);
    iw_at(m.mnpc, first + 1) = static_cast<Word>(n2);
    // Keeps the chain of start positions going: nodes at 401 and 402 set the next start to 403.
    // Without it the next call would read a wrong FIRST.
    iw_at(m.mpmnpc, e + 1) = static_cast<Word>(first + 2);
    iw_at(m.meltyp, e) = elt::kZeroLengthSpring;
    iw_at(m.melecc, first) = 0;
    iw_at(m.melecc, first + 1) = 0;
    iw_at(m.melfix, first) = fix::kConnected;
    iw_at(m.melfix, first + 1) = fix::kConnected;
    iw_at(m.melgeo, e) = static_cast<Word>(igeo);
    iw_at(m.melloc, e) = 0;
    // Holds the internal number of the beam, not its external id: beam 25 gives -1000025.
    iw_at(m.meltrans, e) = static_cast<Word>(-(1000000 + iel));
    // 6.-7. The material, or an equal one there already.
    const std::int64_t same = bearings.find(row);
    if (same != 0) {
        iw_at(m.melmat, e) = static_cast<Word>(same);
        return;
    }
    n.model_nma = mat;
    n.nma += 1;
    iw_at(m.mexmat, mat) = static_cast<Word>(mid);
    iw_at(m.matyp, mat) = mat::kBearing;
    const std::int64_t b = (mat - 1) * m.mxmapr;
    // Rows may be wider than the seven values; the words beyond them are set to 0 so that nothing
    // old remains there.
    for (std::int64_t w = 1; w <= m.mxmapr; ++w) m.tmapa.set(b + w, w <= 7 ? row[static_cast<std::size_t>(w - 1)] : 0.0);
    bearings.add(mat, row);
    iw_at(m.melmat, e) = static_cast<Word>(mat);
}

// ---- Connection models ----

void axes_between_points(const Point& a, const Point& b, Axes& t, int lpu, int& ierr) {
    // The pair is laid out as the six end coordinates of one beam. The status goes to a local
    // first, so IERR changes only on failure and an earlier value survives a success.
    std::array<double, 6> x{a[0], a[1], a[2], b[0], b[1], b[2]};
    const Word no_axis[1] = {0};
    int st = 0;
    beam_axes_from_ends(1, ConstIntArray(no_axis), RealView(), RealView(std::span<double>(x)),
                        RealView(std::span<double>(t)), lpu, st);
    if (st != 0) ierr = st;
}

// Places N points evenly around XC and gives each an id. Spoke 1 lies on the local z axis and the
// turn goes towards local y. IDS and XYZ must have room for N entries; NNPU moves on by N, so a
// second ring continues the numbering of the first.
void make_spoke_ring(const SpokeRing& ring, const std::array<std::array<double, 3>, 24>& tmis, std::int64_t& nnpu,
                     std::int64_t* ids, Point* xyz, std::int64_t idadd, int lpu, int& ierr) {
    const std::int64_t n = ring.n;
    const Point& xc = ring.xc;
    const Axes& t = ring.t;
    const double r = ring.r;
    const int icol = ring.icol;
    if (n < 1 || n > kMaxSpokes || !(r > 0.001)) return fail_message(lpu, "MOD_0183", ierr);
    for (std::int64_t i = 1; i <= n; ++i) {
        const double a = angle_of(i, n);
        const auto k = static_cast<std::size_t>(i - 1);
        // Column ICOL of the table, 1 for the fixed and 2 for the pulled pipe, shifts the point
        // along the pipe axis. Its millimetres become metres: 5 gives 0.005.
        xyz[k] = global(t, xc, {tmis[k][static_cast<std::size_t>(icol)] / 1000.0, r * std::sin(a), r * std::cos(a)});
        ids[k] = idadd + ++nnpu;
    }
}

// Gives each pair of facing ring nodes a contact gap of 99 % of their distance and two material
// ids, the reference material first and its curve next. With IDADD 9000 and NMAU 9 the first pair
// gets 9010 and 9011, the second 9012 and 9013. The records themselves are written by make_spokes.
void CONSPK(std::int64_t n, const Point* xyz1, const Point* xyz2, std::int64_t& nmau, std::int64_t idadd,
            const SpokeGaps& out, int /*lpu*/, int& ierr) {
    double* const gap = out.gap;
    std::int64_t* const imref = out.imref;
    std::int64_t* const ihyp = out.ihyp;
    if (n <= 0) {
        ierr = -1;
        return;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        Point p = xyz1[i], q = xyz2[i];
        gap[i] = 0.99 * DIST3D(RealView(std::span<double>(p)), RealView(std::span<double>(q)));
        imref[i] = idadd + nmau + 1;
        ihyp[i] = idadd + nmau + 2;
        nmau += 2;
    }
}

namespace {

// What the checks of one connection model find: the spokes, the two beams,
// the gap, the diameter and the axes of the two elements.
struct ConnectionLayout {
    std::int64_t ns = 0;          // the number of spokes
    std::int64_t e1 = 0, e2 = 0;  // the fixed and the pulled beam
    std::int64_t far2 = 0;        // the far end of the pulled beam
    Point p1{}, p2{};             // the fixed and the pulled node
    double g = 0.0, gs = 0.0, xp = 0.0;  // the gap, the spring gap, the local x of the pins
    double d = 0.0;               // the pipe diameter
    Axes t1{}, t2{};              // the axes of the fixed and the pulled element
};

// The ids every block of one connection model refers to.
struct ConnectionIds {
    std::int64_t ida = 0;         // IDADD
    // Kept because the running counters move on before the connection data is written, while that
    // block has to show the first generated ids.
    ConnectCounters at_entry;     // the counters at entry
    std::int64_t x1 = 0, x2 = 0;  // the external ids of the two nodes
    std::int64_t g1 = 0, g2 = 0;  // the centre and the spoke geometry
    // Slot 0 stays unused. 1 is the centre reference material, with its axial, shear and bending
    // curves in 2, 3 and 4; 5 is the shared contact reference with its curve in 6; 7 is for the
    // spokes, 8 for the offset beam and 9 for the pull.
    std::array<std::int64_t, 10> mm{};  // M1..M9 at 1..9
};

// The spokes of one connection model: the two rings, the contact materials
// and gaps, and the contact springs.
struct Spokes {
    std::array<std::int64_t, kMaxSpokes> ring1{}, ring2{};
    std::array<Point, kMaxSpokes> xyz1{}, xyz2{};
    std::array<double, kMaxSpokes> gap{};
    std::array<std::int64_t, kMaxSpokes> mr{}, mc{};
    std::array<std::int64_t, kMaxSpokes> contact{};
};

// The half-pipe of a kind-3 connection: its nodes, shells, fixing and
// sliding beams.
struct HalfPipe {
    std::array<std::int64_t, 6> idh{};
    std::array<Point, 6> xyzh{};
    std::array<std::array<std::int64_t, 5>, 2> iquad{};  // element, 4 nodes
    std::array<std::array<std::int64_t, 3>, 3> ifix{};   // element, 2 nodes
    std::array<std::array<std::int64_t, 3>, 3> isld{};   // element, 2 nodes
};

// The number of beams (type 15) at NODE, and the last of them in ONE.
std::int64_t beams_at(const ConnectModel& m, std::int64_t node, std::int64_t& one) {
    one = 0;
    if (node < 1 || node > m.at->nnp()) return 0;
    std::int64_t count = 0;
    // ONE is overwritten by each beam found, so it names the beam without doubt just when the
    // count is 1, which check_connection insists on.
    for (Word e : m.at->at(node))
        if (e <= ssize_of(m.meltyp) && iw_at(m.meltyp, e) == elt::kBeam) {
            one = e;
            ++count;
        }
    return count;
}

// The diameter of element E's geometry into D when it is a pipe.
bool pipe_diameter(const ConnectModel& m, std::int64_t e, double& d) {
    const std::int64_t geo = iw_at(m.melgeo, e);
    // The bounds are tested before the row is read, and D keeps its old value on a refusal. The
    // diameter is the second word of the row: geometry 3 with 10 words a row is read at word 22.
    if (geo < 1 || geo > m.nge || geo > ssize_of(m.mgetyp) || iw_at(m.mgetyp, geo) != geo::kPipe ||
        m.mxgepr < 2 || geo * m.mxgepr > m.tcrgeo.size())
        return false;
    d = m.tcrgeo[(geo - 1) * m.mxgepr + 2];
    return true;
}

// The other node of the two-node element E.
std::int64_t far_end(const ConnectModel& m, std::int64_t e, std::int64_t node) {
    const std::int64_t b = iw_at(m.mpmnpc, e);
    // Expects NODE to be one of the two ends; for a node that is neither, the second end comes
    // back.
    return iw_at(m.mnpc, b + 1) == node ? iw_at(m.mnpc, b) : iw_at(m.mnpc, b + 1);
}

std::string node_id(const ConnectModel& m, std::int64_t n) {
    return std::to_string(n >= 1 && n <= ssize_of(m.mnpex) ? iw_at(m.mnpex, n) : 0);
}
std::string element_id(const ConnectModel& m, std::int64_t e) {
    return std::to_string(e >= 1 && e <= ssize_of(m.melex) ? iw_at(m.melex, e) : 0);
}

// The checks of a connection model, in their order, filling L; what is
// wrong when one fails (the lines of a failing axis routine are written),
// empty when all pass.
std::string check_connection(const ConnectionModel& c, const ConnectModel& m, ConnectionLayout& L, int lpu) {
    // 1. Spokes.
    L.ns = c.nmis >= 1 ? c.nmis : 8;
    if (L.ns > kMaxSpokes) return std::to_string(L.ns) + " spokes: a connection model takes at most 24";
    // The half-pipe is built on spokes 4, 5 and 6, so fewer than six would leave it without its
    // ring nodes.
    if (c.iopt == 3 && L.ns < 6) return std::to_string(L.ns) + " spokes: kind 3 (the half-pipe) needs at least 6";
    // 2. Each node on exactly one beam.
    for (const auto& [node, e, role] : {std::tuple{c.n1, &L.e1, "fixed"}, std::tuple{c.n2, &L.e2, "pulled"}}) {
        const std::int64_t count = beams_at(m, node, *e);
        if (count != 1)
            return "The " + std::string(role) + " node " + node_id(m, node) + " is on " + std::to_string(count) +
                   (count == 1 ? " beam" : " beams") + ": each node must end exactly one beam (a free pipe end)";
    }
    // 3. The gap.
    L.p1 = point(m.tcoord, c.n1);
    L.p2 = point(m.tcoord, c.n2);
    Point pa = L.p1, pb = L.p2;
    L.g = DIST3D(RealView(std::span<double>(pa)), RealView(std::span<double>(pb)));
    // For a gap of 0.05 the shared contact curve closes at 0.0495, and the pins reach to 0.0335
    // from the fixed node.
    L.gs = 0.99 * L.g;
    L.xp = 0.67 * L.g;
    // 4. Two pipes of one diameter.
    double d2 = 0.0;
    if (!pipe_diameter(m, L.e1, L.d)) return "Beam " + element_id(m, L.e1) + " at the fixed node is no pipe";
    if (!pipe_diameter(m, L.e2, d2)) return "Beam " + element_id(m, L.e2) + " at the pulled node is no pipe";
    if (!(L.d / 2.0 > 0.001))
        return "The pipes " + element_id(m, L.e1) + " and " + element_id(m, L.e2) + " have the radius " +
               shortest_number(L.d / 2.0) + ": a connection model takes a radius above 0.001";
    if (REQTOL(L.d, d2, 0.001) == 0)
        return "The pipes " + element_id(m, L.e1) + " and " + element_id(m, L.e2) +
               " differ in diameter by more than 0.1 %";
    // 5. The axes: element 1 towards the gap, element 2 from it.
    const std::int64_t far1 = far_end(m, L.e1, c.n1);
    L.far2 = far_end(m, L.e2, c.n2);
    if (far1 < 1 || far1 > m.nnp || L.far2 < 1 || L.far2 > m.nnp) return "A pipe of the connection has no far node";
    int st = 0;
    // With this order of the points both local x axes lead from the fixed to the pulled side. The
    // pins, the offset node and the half-pipe take their signs from this; turning one axis round
    // would put them on the wrong side of the pipe end.
    axes_between_points(point(m.tcoord, far1), L.p1, L.t1, lpu, st);
    if (st == 0) axes_between_points(L.p2, point(m.tcoord, L.far2), L.t2, lpu, st);
    return st == 0 ? std::string() : "The axes of a pipe of the connection cannot be formed";
}

void comment_line(Writer& w, std::string_view text) {
    std::string l(1, '\'');
    l.append(text);
    w.line(l);
}

// A commented line of the connection data: CAPTION and the values of L.
void number_line(Writer& w, std::int64_t icon, std::string_view caption, const GenLine& l) {
    GenLine full;
    full.text("'").text(caption).append(l);
    w.put_plain(full, "Connection", icon);
}

// A record of TEXT and one id, after an empty line when EMPTY_FIRST.
void ref_line(Writer& w, bool empty_first, std::string_view text, std::int64_t id, std::string_view keyword,
              std::string_view comment) {
    if (empty_first) w.line("");
    GenLine l;
    l.text(text).i(id, 9);
    w.put(l, keyword, id, comment);
}

// Blocks 1 and 2: the connection data and the sections.
void write_connection_data(Writer& w, const ConnectionModel& c, const ConnectModel& m, const ConnectionLayout& L,
                           const ConnectionIds& id) {
    const std::int64_t icon = c.icon;
    const ConnectCounters& at = id.at_entry;
    // 1. The connection data.
    w.line("'");
    comment_line(w, " ==================================================");
    comment_line(w, "           C o n n e c t i o n   D a t a           ");
    w.line(kBlank);
    number_line(w, icon, "  Connection no        :", GenLine().i(icon, 10));
    number_line(w, icon, "  Node-1 and Elem-1    :", GenLine().i(id.x1, 10).i(iw_at(m.melex, L.e1), 10));
    number_line(w, icon, "  Node-2 and Elem-2    :", GenLine().i(id.x2, 10).i(iw_at(m.melex, L.e2), 10));
    number_line(w, icon, "  Gap between elements :", GenLine().f(L.g, 12, 3));
    number_line(w, icon, "  Gap in Spring        :", GenLine().f(L.gs, 12, 3));
    number_line(w, icon, "  Pipe Diameter        :", GenLine().f(L.d, 12, 3));
    number_line(w, icon, "  Spring  Stiff        :", GenLine().p(1).e(c.k, 12, 3));
    number_line(w, icon, "  Pull    Stiff        :", GenLine().p(1).e(c.kp, 12, 3));
    number_line(w, icon, "  Contact Stiff        :", GenLine().p(1).e(c.kc, 12, 3));
    number_line(w, icon, "  IdAdd                :", GenLine().i(id.ida, 10));
    number_line(w, icon, "  First generated Elem :", GenLine().i(id.ida + at.nel + 1, 10));
    number_line(w, icon, "          \"       Node :", GenLine().i(id.ida + at.nnp + 1, 10));
    number_line(w, icon, "          \"       Mat  :", GenLine().i(id.ida + at.nma + 1, 10));
    number_line(w, icon, "          \"       Geo  :", GenLine().i(id.ida + at.nge + 1, 10));
    w.line(kBlank);
    number_line(w, icon, "  Pull-element nodes   :", GenLine().i(id.x2, 10).i(iw_at(m.mnpex, L.far2), 10));
    w.line(kBlank);

    // 2. The sections.
    w.line("'");
    w.line(kRule);
    if (c.nmis >= 1) {
        comment_line(w, "           M i s A l i g n m e n t (sections)      ");
        w.line(kBlank);
        number_line(w, icon, "  Number of spokes     :", GenLine().i(L.ns, 10));
        w.line(kBlank);
        comment_line(w, "      Offsets from perfect sections:        ");
        comment_line(w, "      Angle   Fixed Pipe  Pulled Pipe              ");
        comment_line(w, "      [deg]      [mm]        [mm]             ");
        for (std::int64_t i = 0; i < L.ns; ++i) {
            const auto& row = c.tmis[static_cast<std::size_t>(i)];
            GenLine l;
            // The angle in column 0 is shown as a whole number and not used for the rings, which
            // space the spokes evenly through angle_of.
            l.text("'").i(record_int64(row[0]), 10).f(row[1], 12, 3).f(row[2], 12, 3);
            w.put_plain(l, "Misalignment", icon);
        }
    } else {
        comment_line(w, "           P e r f e c t   S e c t i o n s         ");
        w.line(kBlank);
        number_line(w, icon, "  Number of spokes     :", GenLine().i(L.ns, 10));
        w.line(kBlank);
        w.line(kRule);
    }
}

// Blocks 3 to 11: the main model nodes, the properties, and the offset,
// centre-spring and pull elements.
void write_centre(Writer& w, const ConnectionModel& c, ConnectCounters& n, const ConnectionLayout& L,
                  const ConnectionIds& id) {
    const auto& mm = id.mm;
    const double d = L.d;
    // 3. The main model nodes, defined again.
    w.line("'");
    comment_line(w, " --------------  Main model nodes      ------------");
    w.line("'");
    // The two pipe ends are already nodes of the model and are written again below, so repeated
    // node records have to be allowed first.
    w.line(" Switches  Node  Doubly  ON ");
    w.heading(kHNode);
    w.node(id.x1, L.p1, " Fixed node ", false);
    w.node(id.x2, L.p2, " Pulled node", false);

    // 4. The properties.
    w.heading(kHProps);
    w.heading(kHGeo);
    // The sizes follow from the pipe diameter: for D = 0.4 the centre gets 0.2 by 0.02 and the
    // spokes 0.1 by 0.01. SURFPIPE repeats the spokes' id with a tenth of both.
    w.pipe(" PIPE     ", id.g1, 0.5 * d, d / 20.0, "Centre ");
    w.pipe(" PIPE     ", id.g2, 0.25 * d, d / 40.0, "Spokes ");
    w.pipe(" SURFPIPE ", id.g2, d / 40.0, d / 400.0, "   \"   ");
    w.define(IdKind::Geometry, id.g1);
    w.define(IdKind::Geometry, id.g2);
    // 5. The reference materials.
    w.heading(kHMref);
    // The six places take the axial curve once, the shear curve twice and the bending curve three
    // times. The contact reference fills just the first, so it acts in one direction.
    w.mref(mm[1], {mm[2], mm[3], mm[3], mm[4], mm[4], mm[4]}, "Centre");
    w.mref(mm[5], {mm[6], 0, 0, 0, 0, 0}, "Contact ");
    // 6. The curves.
    w.heading(kHCurve);
    // Kind 3 keeps the axial stiffness but makes shear and bending very weak; the half-pipe
    // written later adds its own sliding contact. With K = 1.0E8, shear and bending get 1.0E9 and
    // 1.0E7 for other kinds, but 100 and 1 for kind 3.
    const bool slide = c.iopt == 3;
    w.linear_curve(mm[2], c.k, " Axial ");
    w.linear_curve(mm[3], slide ? c.k / 1.0e6 : 10.0 * c.k, " Shear ");
    w.linear_curve(mm[4], slide ? c.k / 1.0e8 : c.k / 10.0, " Bend  ");
    w.contact_curve(mm[6], c.kc, L.gs, " Contact ");
    // 7. The spokes and the offset element.
    w.heading(kHElastic);
    w.elastic(mm[7], "Spok");
    w.elastic(mm[8], "Offset");
    // 8. The pull.
    w.heading(kHTens);
    {
        GenLine l;
        l.text(" Material ").i(mm[9], 9).text("  TensS   3").p(1).e(c.kp, 9, 1).text(" 0    0    0").e(3.0 * c.k, 9, 1);
        l.text(" 0.01  0.01   ! ").text("Pull");
        w.put_plain(l, "Material", mm[9]);
        w.define(IdKind::Material, mm[9]);
    }
    // 9. The offset node.
    const std::int64_t n0 = id.ida + ++n.nnp;
    Point off = L.p2;
    // The local x axis of the pulled pipe is in T2[0], T2[3], T2[6], and the node is placed one
    // gap further along it. With pipes in line and a gap of 0.05, the pull element is 0.10 long at
    // first and still 0.05 when the pulled node has reached the fixed one.
    for (int a = 0; a < 3; ++a) off[static_cast<std::size_t>(a)] += L.g * L.t2[static_cast<std::size_t>(3 * a)];
    w.heading(kHNode);
    w.node(n0, off, " Offset ");
    // 10. The offset, spring and pull elements.
    const std::int64_t el1 = id.ida + ++n.nel, el2 = id.ida + ++n.nel, el3 = id.ida + ++n.nel;
    w.heading(kHElem);
    w.beam(el1, id.x2, n0, mm[8], id.g1, " Offset");
    w.beam(el2, id.x1, id.x2, mm[1], id.g1, " Spring");
    w.beam(el3, id.x1, n0, mm[9], id.g2, " Pull Force ");
    // 11. Their kinds.
    ref_line(w, true, " BeamType   Riser       Element  ", el1, "BeamType", " OffSet Element");
    ref_line(w, false, " BeamType   Riser       Mat      ", mm[7], "BeamType", " Spokes        ");
    ref_line(w, true, " BeamType   LenControl  Element  ", el3, "BeamType", " Pull   Element");
    w.heading(kHTrans);
    ref_line(w, false, " ElmTrans   Loc   1     Material", mm[1], "ElmTrans", " Centre Spring ");
}

// Blocks 12 and 13: the spoke rings and the contact materials (written for
// misaligned sections). False when a routine fails.
bool make_spokes(Writer& w, const ConnectionModel& c, ConnectCounters& n, const ConnectionLayout& L,
                 const ConnectionIds& id, Spokes& s, int lpu) {
    const double rad = L.d / 2.0;
    int st = 0;
    // The first ring takes its ids before the second: with eight spokes and one node used so far,
    // they are numbers 2 to 9 and 10 to 17 after IDADD.
    make_spoke_ring({L.ns, L.p1, L.t1, rad, 1}, c.tmis, n.nnp, s.ring1.data(), s.xyz1.data(), id.ida, lpu, st);
    if (st == 0)
        make_spoke_ring({L.ns, L.p2, L.t2, rad, 2}, c.tmis, n.nnp, s.ring2.data(), s.xyz2.data(), id.ida, lpu, st);
    if (st != 0) return false;
    const auto k = [](std::int64_t i) { return static_cast<std::size_t>(i); };
    // Misaligned sections can give each spoke a distance of its own, hence its own pair of
    // materials. Perfect sections share the pair made in write_centre, and GAP then holds the full
    // gap G rather than 99 % of it.
    if (c.nmis >= 1) {
        CONSPK(L.ns, s.xyz1.data(), s.xyz2.data(), n.nma, id.ida, {s.gap.data(), s.mr.data(), s.mc.data()}, lpu, st);
        if (st != 0) return false;
        w.heading(kHMref);
        for (std::int64_t i = 0; i < L.ns; ++i) w.mref(s.mr[k(i)], {s.mc[k(i)], 0, 0, 0, 0, 0}, "Contact ");
        w.heading(kHCurve);
        for (std::int64_t i = 0; i < L.ns; ++i) w.contact_curve(s.mc[k(i)], c.kc, s.gap[k(i)], " Contact ");
    } else {
        for (std::int64_t i = 0; i < L.ns; ++i) {
            s.gap[k(i)] = L.g;
            s.mr[k(i)] = id.mm[5];
            s.mc[k(i)] = id.mm[6];
        }
    }
    return true;
}

// Blocks 14 to 16: the ring nodes, the spokes, the contact springs and the
// tolerance of the zero-length springs.
void write_spokes(Writer& w, const ConnectionModel& c, ConnectCounters& n, const ConnectionLayout& L,
                  const ConnectionIds& id, Spokes& s) {
    const auto k = [](std::int64_t i) { return static_cast<std::size_t>(i); };
    const std::int64_t ida = id.ida;
    // 14. The ring nodes.
    w.heading(kHNode);
    for (std::int64_t i = 0; i < L.ns; ++i) w.node(s.ring1[k(i)], s.xyz1[k(i)], "");
    for (std::int64_t i = 0; i < L.ns; ++i) w.node(s.ring2[k(i)], s.xyz2[k(i)], "");
    // 15. The spokes and the contact springs.
    w.heading(kHElem);
    for (std::int64_t i = 0; i < L.ns; ++i) w.beam(ida + ++n.nel, id.x1, s.ring1[k(i)], id.mm[7], id.g2, "Hub-Fix");
    for (std::int64_t i = 0; i < L.ns; ++i) w.beam(ida + ++n.nel, id.x2, s.ring2[k(i)], id.mm[7], id.g2, "Hub-Pull");
    for (std::int64_t i = 0; i < L.ns; ++i) {
        // The id is kept because write_pins later names this spring when it ties it to its pin.
        s.contact[k(i)] = ida + ++n.nel;
        w.beam(s.contact[k(i)], s.ring1[k(i)], s.ring2[k(i)], s.mr[k(i)], id.g2, "");
    }
    // 16. The tolerance of the zero-length springs.
    double most = 0.0;
    // Dividing by 0.99 undoes the factor of CONSPK and gives back the longest distance between
    // facing ring nodes. A distance of 0.06 has GAP 0.0594 and leads to a tolerance of 1.1 x 0.06
    // = 0.066, which covers the longest contact spring. For perfect sections GAP is already the
    // full gap, so the result is about 1 % higher: 0.0556 for a gap of 0.05.
    for (std::int64_t i = 0; i < L.ns; ++i) most = std::max(most, s.gap[k(i)] / 0.99);
    w.line("'");
    w.line(kRule);
    comment_line(w, "           U s i n g   Z L  S p r i n g s          ");
    comment_line(w, "                     w i t h                       ");
    comment_line(w, "           C o o r d S y s t o \"Spoke Pins\"        ");
    w.line(kRule);
    w.line(kBlank);
    GenLine l;
    l.text(" ElmTrans   Tolerance").p(1).e(1.1 * most, 12, 3);
    w.put(l, "ElmTrans", c.icon, " Defines ZL_spri");
}

// The pins of a connection: per spoke a pin node, and a pin element from
// the spoke's ring-1 node to it.
struct PinRing {
    std::array<std::int64_t, kMaxSpokes> idp{};                   // the pin node ids
    std::array<Point, kMaxSpokes> xyzp{};                         // the pin nodes
    std::array<std::int64_t, kMaxSpokes> iep{};                   // the pin element ids
    std::array<std::array<std::int64_t, 2>, kMaxSpokes> ipair{};  // the two nodes of each pin element
};

// The ring of L.NS pin nodes of radius L.D / 2 around the fixed node at the
// local x L.XP (in the fixed element's axes), and the pin elements from the
// ring-1 nodes of S to them; ids after ID.IDA and the counters of N.
// Printed as MOD_0185.
void make_pin_ring(ConnectCounters& n, const ConnectionLayout& L, const ConnectionIds& id, const Spokes& s,
                   PinRing& pins, int lpu, int& ierr) {
    const std::int64_t count = L.ns, idadd = id.ida;
    const double r = L.d / 2.0;
    if (count < 1 || !(r > 0.001)) return fail_message(lpu, "MOD_0185", ierr);
    for (std::int64_t i = 1; i <= count; ++i) {
        const double a = angle_of(i, count);
        const auto k = static_cast<std::size_t>(i - 1);
        // A pin node shares angle and radius with its ring-1 node and differs in local x alone, so
        // the pin element runs along the fixed pipe's axis. With a gap of 0.05 and no offset it is
        // 0.0335 long.
        pins.xyzp[k] = global(L.t1, L.p1, {L.xp, r * std::sin(a), r * std::cos(a)});
        pins.idp[k] = idadd + ++n.nnp;
        pins.iep[k] = idadd + ++n.nel;
        pins.ipair[k] = {s.ring1[k], pins.idp[k]};
    }
}

// Blocks 17 and 18: the pin material, the pins and the axes of the contact
// springs. False when the pin ring fails.
bool write_pins(Writer& w, ConnectCounters& n, const ConnectionLayout& L, const ConnectionIds& id,
                const Spokes& s, int lpu) {
    const auto k = [](std::int64_t i) { return static_cast<std::size_t>(i); };
    // 17. The pin material.
    const std::int64_t mq = id.ida + ++n.nma;
    w.heading(kHElastic);
    w.elastic(mq, " Pin");
    // 18. The pins.
    PinRing pins;
    int st = 0;
    make_pin_ring(n, L, id, s, pins, lpu, st);
    if (st != 0) return false;
    const auto& pin = pins.idp;
    const auto& qe = pins.iep;
    const auto& pairs = pins.ipair;
    w.heading(kHNode);
    for (std::int64_t i = 0; i < L.ns; ++i) w.node(pin[k(i)], pins.xyzp[k(i)], "Pin");
    w.heading(kHElem);
    for (std::int64_t i = 0; i < L.ns; ++i) w.beam(qe[k(i)], pairs[k(i)][0], pairs[k(i)][1], mq, id.g2, "Pin");
    ref_line(w, false, " BeamType   Riser       Mat      ", mq, "BeamType", " Pin       ");
    w.heading(kHMain);
    for (std::int64_t i = 0; i < L.ns; ++i) {
        GenLine l;
        // A contact spring is treated as having no length and so has no direction of its own; this
        // record gives it the pin of the same spoke as its main beam.
        l.text(" ElmTrans   MainBeam ").i(qe[k(i)], 9).text("  ZeroSpri ").i(s.contact[k(i)], 9);
        w.put(l, "ElmTrans", qe[k(i)], " Cont Spr");
    }
    return true;
}

// The half-pipe nodes and elements on spokes 4, 5 and 6 of the L.NS: three
// nodes 0.2 back into the fixed pipe around the fixed node, three around
// the pulled node, radius 1.1 · L.D / 2 (local x from the misalignments
// C.TMIS); the two shells between them, the beams fixing the first three to
// the ring-1 nodes of SPOKES and the beams sliding its ring-2 nodes to the
// last three. Ids after ID.IDA and the counters of N.
// Printed as MOD_0186.
void make_half_pipe(const ConnectionModel& c, ConnectCounters& n, const ConnectionLayout& L,
                    const ConnectionIds& id, const Spokes& spokes, HalfPipe& h, int lpu, int& ierr) {
    std::int64_t& nnpu = n.nnp;
    std::int64_t& nelu = n.nel;
    const std::int64_t count = L.ns, idadd = id.ida;
    const Point &x1 = L.p1, &x2 = L.p2;
    const Axes &t1 = L.t1, &t2 = L.t2;
    const double r = 1.1 * L.d / 2.0;
    const auto& tmis = c.tmis;
    const auto& ir1 = spokes.ring1;
    const auto& ir2 = spokes.ring2;
    if (count < 1 || !(r > 0.001)) return fail_message(lpu, "MOD_0186", ierr);
    for (int s = 0; s < 3; ++s) {
        // S counts from 0 and spokes from 1. With eight spokes, numbers 4, 5 and 6 lie at about
        // 135, 180 and 225 degrees from local z, so the half-pipe is centred on the negative local
        // z side.
        const std::int64_t i = 4 + s;
        const double a = angle_of(i, count);
        const auto& row = tmis[static_cast<std::size_t>(i - 1)];
        h.xyzh[static_cast<std::size_t>(s)] = global(t1, x1, {row[1] / 1000.0 - 0.2, r * std::sin(a), r * std::cos(a)});
    }
    for (int s = 0; s < 3; ++s) {
        const std::int64_t i = 4 + s;
        const double a = angle_of(i, count);
        const auto& row = tmis[static_cast<std::size_t>(i - 1)];
        h.xyzh[static_cast<std::size_t>(3 + s)] = global(t2, x2, {row[2] / 1000.0, r * std::sin(a), r * std::cos(a)});
    }
    // Ids are drawn in the order nodes, shells, fixing beams, sliding beams; reordering these
    // steps would renumber the generated elements.
    for (auto& node : h.idh) node = idadd + ++nnpu;
    const auto& d = h.idh;
    // Both shells go from the fixed side to the pulled side and back, and they share the edge
    // between node slots 1 and 4, which joins them into one strip.
    h.iquad[0] = {idadd + ++nelu, d[0], d[3], d[4], d[1]};
    h.iquad[1] = {idadd + ++nelu, d[1], d[4], d[5], d[2]};
    for (int s = 0; s < 3; ++s)
        h.ifix[static_cast<std::size_t>(s)] = {idadd + ++nelu, d[static_cast<std::size_t>(s)],
                                                 ir1[static_cast<std::size_t>(3 + s)]};
    for (int s = 0; s < 3; ++s)
        h.isld[static_cast<std::size_t>(s)] = {idadd + ++nelu, ir2[static_cast<std::size_t>(3 + s)],
                                                 d[static_cast<std::size_t>(3 + s)]};
}

// Block 19: the half-pipe of kind 3. False when make_half_pipe fails.
bool write_half_pipe(Writer& w, const ConnectionModel& c, ConnectCounters& n, const ConnectionLayout& L,
                     const ConnectionIds& id, const Spokes& s, int lpu) {
    const double d = L.d;
    const std::int64_t ida = id.ida;
    HalfPipe h;
    int st = 0;
    make_half_pipe(c, n, L, id, s, h, lpu, st);
    if (st != 0) return false;
    // MH serves the shells and the fixing beams, and its number doubles as the part number. MS is
    // the sliding reference material and MK its curve.
    const std::int64_t mh = ida + ++n.nma, ms = ida + ++n.nma, mk = ida + ++n.nma;
    const std::int64_t g3 = ida + ++n.nge, g4 = ida + ++n.nge;
    w.line("'");
    w.line(kRule);
    comment_line(w, "           H a l f   P i p e   M o d e l           ");
    w.line(kRule);
    w.line(kBlank);
    w.heading(kHNode);
    for (int k = 0; k < 6; ++k) w.node(h.idh[static_cast<std::size_t>(k)], h.xyzh[static_cast<std::size_t>(k)], "");
    w.heading(kHPlastic);
    {
        GenLine l;
        l.text(" MATERIAL ").i(mh, 9).text("  Plastic").p(1).e(2.1e11, 10, 2).p(0).f(0.3, 4, 1).p(1).e(1.0e9, 9, 1)
            .p(0).i(0, 3).i(0, 3);
        w.put(l, "MATERIAL", mh, "HalfPipe");
        w.define(IdKind::Material, mh);
    }
    w.heading(kHThick);
    {
        GenLine l;
        l.text(" PLTHICK  ").i(g3, 9).f(0.1, 10, 3);
        w.put_plain(l, "PLTHICK", g3);
        w.define(IdKind::Geometry, g3);
    }
    w.heading(kHQuad);
    for (const auto& q : h.iquad) {
        GenLine l;
        l.text(" QUADSHEL ");
        for (std::int64_t v : q) l.i(v, 9);
        l.i(mh, 9).i(g3, 9);
        w.put_plain(l, "QUADSHEL", q[0]);
        w.define(IdKind::Element, q[0]);
    }
    w.heading(kHPart);
    {
        GenLine data_line, name_line, elem_line;
        data_line.text(" PartData ").i(mh, 9).text("       0    0     0     0     1     1");
        name_line.text(" Name    Part").i(mh, 9).text("     HalfPipe  ");
        elem_line.text(" PartElem ").i(mh, 9).text("      Mat   ").i(mh, 9);
        w.put_plain(data_line, "PartData", mh);
        w.put_plain(name_line, "Name", mh);
        w.put_plain(elem_line, "PartElem", mh);
    }
    w.heading(kHGeo);
    w.pipe(" PIPE     ", g4, d / 10.0, d / 50.0, "ShlFix ");
    w.pipe(" SURFPIPE ", g4, d / 100.0, d / 500.0, "  \"    ");
    w.define(IdKind::Geometry, g4);
    w.heading(kHElem);
    constexpr std::string_view kFix[3] = {" ShlFix1", " ShlFix2", " ShlFix3"};
    for (int k = 0; k < 3; ++k) {
        const auto& f = h.ifix[static_cast<std::size_t>(k)];
        w.beam(f[0], f[1], f[2], mh, g4, kFix[k]);
    }
    w.heading(kHMref);
    w.mref(ms, {mk, 0, 0, 0, 0, 0}, " Slide ");
    w.heading(kHElem);
    constexpr std::string_view kSlide[3] = {" Slide_1", " Slide_2", " Slide_3"};
    for (int k = 0; k < 3; ++k) {
        const auto& l = h.isld[static_cast<std::size_t>(k)];
        w.beam(l[0], l[1], l[2], ms, g4, kSlide[k]);
    }
    w.heading(kHCurve);
    {
        GenLine l;
        // Force before displacement again: -1E11 at -1.002, 0 at -0.002, 0 at 1. The contact is
        // free until the nodes have closed in by 0.002, and from there the force grows by 1E11 per
        // unit.
        l.text(" HypElast ").i(mk, 9).text("   -1E11 -1.002  0 -0.002 0 1").x(3).text("! ").text(" Sliding Contact ");
        w.put_plain(l, "HypElast", mk);
        w.define(IdKind::Material, mk);
    }
    w.heading(kHTrans);
    ref_line(w, false, " ElmTrans   Loc   1     Material", ms, "ElmTrans", " Sliding Contact ");
    return true;
}

}  // namespace

// Runs the checks, reserves the fixed ids and then writes the blocks in the order in which they
// use each other's results. The generated ids depend on that order, because the blocks advance N
// as they go. A failure after the checks leaves N advanced, though OUT receives nothing.
void build_connection_model(const ConnectionModel& c, ConnectCounters& n, const ConnectModel& m, GeneratedData& out,
                            int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "MOD_0182";
    ConnectionLayout L;
    if (!check_connection(c, m, L, lpu).empty()) return fail_message(lpu, kRoutine, ierr);
    unit_write_line(kTerminalOut, "");
    print_axes(L.t1, " Trans matrix, Fixed  elem:");
    print_axes(L.t2, " Trans matrix, Pulled elem:");

    // The ids at entry and the fixed ones.
    ConnectionIds id;
    id.ida = c.idadd;
    id.at_entry = n;
    id.x1 = iw_at(m.mnpex, c.n1);
    id.x2 = iw_at(m.mnpex, c.n2);
    id.g1 = id.ida + n.nge + 1;
    id.g2 = id.ida + n.nge + 2;
    n.nge += 2;
    // Nine consecutive ids: with IDADD 9000 and NMA 0 they are 9001 to 9009, and the next material
    // drawn by a later block is 9010.
    for (int k = 1; k <= 9; ++k) id.mm[static_cast<std::size_t>(k)] = id.ida + n.nma + k;
    n.nma += 9;

    // Lines and ids are collected here first, so that a failure halfway leaves no part of a
    // connection in OUT.
    GeneratedData data;
    Writer w(data, lpu, ierr);
    write_connection_data(w, c, m, L, id);
    write_centre(w, c, n, L, id);
    Spokes s;
    if (!make_spokes(w, c, n, L, id, s, lpu)) return fail_message(lpu, kRoutine, ierr);
    write_spokes(w, c, n, L, id, s);
    if (!write_pins(w, n, L, id, s, lpu)) return fail_message(lpu, kRoutine, ierr);
    if (c.iopt == 3 && !write_half_pipe(w, c, n, L, id, s, lpu)) return fail_message(lpu, kRoutine, ierr);

    // 20. The end.
    w.line("'");
    {
        GenLine l;
        l.text("' ---  End  of  Connection: ").i(c.icon, 3).text(" ---");
        w.put_plain(l, "Connection", c.icon);
    }
    if (!w.ok()) return;
    out.lines.insert(out.lines.end(), data.lines.begin(), data.lines.end());
    out.ids.insert(out.ids.end(), data.ids.begin(), data.ids.end());
}

// Lets a caller test a connection without building it: the layout is thrown away, and the text is
// empty when the checks pass. LPU is still needed, as a failing axis routine writes its lines
// there.
std::string connection_refusal(const ConnectionModel& c, const ConnectModel& m, int lpu) {
    ConnectionLayout L;
    return check_connection(c, m, L, lpu);
}

}  // namespace korvane
