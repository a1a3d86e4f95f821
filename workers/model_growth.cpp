/*
 * Appends nodes, elements, geometries and materials to the arrays of a model and keeps the counts
 * in step. growth_arrays gathers the views and model_counts the counts; the append functions work
 * on these two, and put_counts writes the counts back to the model's parameters afterwards. Each
 * append tests room and id first, writes its rows next and raises its count last, so a refused
 * item leaves arrays and counts as they were. Elements also extend the pointer list MPMNPC, whose
 * entry after the last element is the start of the next node list.
 */
#include "workers/model_growth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "datastore/id_order.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "properties/section_properties.h"

namespace korvane {

void no_room_line(int lpu, std::string_view name, std::int64_t length) {
    std::string caption = "   No room in array " + std::string(name);
    if (caption.size() < 41) caption.resize(41, ' ');
    caption += ": ";
    detail_line(lpu, caption, length);
}

namespace {

// Whether array NAME of LENGTH elements holds NEED; the line when not.
bool room(std::string_view name, std::int64_t length, std::int64_t need, int lpu) {
    if (need <= length) return true;
    no_room_line(lpu, name, length);
    return false;
}

// IDADD + K as a 32-bit id; the line and false when it does not fit.
bool new_id(std::int64_t idadd, std::int64_t k, Word& id, int lpu) {
    // The sum is formed in 64 bits and tested before it is narrowed: an offset of 2147483647 with
    // K = 1 is refused instead of wrapping to a negative id.
    const std::int64_t v = idadd + k;
    if (v < 1 || v > std::numeric_limits<Word>::max()) {
        detail_line(lpu, "   Generated ID outside the integer range: ", v);
        return false;
    }
    id = static_cast<Word>(v);
    return true;
}

void clear_int_rows(const std::vector<IntRowsToClear>& rows, std::int64_t k) {
    for (const IntRowsToClear& r : rows) {
        // An array too short for row K is passed over without a line or a failure, unlike the
        // arrays tested with room. With WIDTH 5 and K = 3 the words 11 to 15 are cleared.
        if (ssize_of(r.a) < k * r.width) continue;
        std::fill_n(r.a.begin() + (k - 1) * r.width, r.width, Word{0});
    }
}

void clear_real_rows(const std::vector<RealRowsToClear>& rows, std::int64_t k) {
    for (const RealRowsToClear& r : rows) {
        if (r.a.size() < k * r.width) continue;
        for (std::int64_t j = (k - 1) * r.width + 1; j <= k * r.width; ++j) r.a.set(j, 0.0);
    }
}

// Row K of WIDTH reals of A := WORDS, the rest of the row 0.
void set_row(RealView a, std::int64_t width, std::int64_t k, std::span<const double> words) {
    // Positions past the end of WORDS are written as 0, so values left in the slot do not survive:
    // 3 words in a row of 5 set the last two to 0.
    const std::int64_t base = (k - 1) * width;
    for (std::int64_t j = 1; j <= width; ++j)
        a.set(base + j, j <= static_cast<std::int64_t>(words.size()) ? words[static_cast<std::size_t>(j - 1)] : 0.0);
}

}  // namespace

std::optional<double> section_area(ConstIntArray mgetyp, RealView tcrgeo, std::int64_t mxgepr, std::int64_t g,
                                   int lpu) {
    if (g < 1 || g > ssize_of(mgetyp) || mxgepr < 1 || tcrgeo.size() < g * mxgepr) return std::nullopt;
    const RealView row = tcrgeo.from((g - 1) * mxgepr + 1).first(mxgepr);
    const Word type = iw_at(mgetyp, g);
    if (type == geo::kGeneralBeam) return row[1];
    // The section routines leave the vector as it is for a type they do not give.
    std::array<double, 60> prop;
    // NaN marks the slots as not given. After a fill with 0, an untouched slot could not be told
    // from an area of 0.
    prop.fill(std::numeric_limits<double>::quiet_NaN());
    int st = 0;
    GEO2CR(row, RealView(std::span<double>(prop)), type, lpu, st);
    if (st != 0 || std::isnan(prop[0])) return std::nullopt;
    return prop[0];
}

ModelCounts model_counts(const ModelReader& m) {
    // A braced list is evaluated in order: NNP, NEL, NGE, then NMA.
    return {m.count(prm::NNP), m.count(prm::NEL), m.count(prm::NGE), m.count(prm::NMA)};
}

void put_counts(const Model& m, const GrowthArrays& a, const ModelCounts& n) {
    m.put(prm::NEL, n.nel);
    m.put(prm::NNP, n.nnp);
    m.put(prm::NGE, n.nge);
    m.put(prm::NMA, n.nma);
    // The entry after the last element is the next free position, so one less is the length in
    // use: three two-node elements give the pointers 1, 3, 5, 7 and a length of 6.
    m.put(prm::NWMNPC, iw_at(a.mpmnpc, n.nel + 1) - 1);
}

GrowthArrays growth_arrays(const Model& m) {
    GrowthArrays a;
    // An array that is not booked becomes an empty view, which the appends take as absent.
    const auto optional_int = [&](IntArrayName n) { return m.booked(n) ? m.writable(n) : IntArray(); };
    const auto optional_real = [&](RealArrayName n) { return m.booked(n) ? m.writable(n) : RealView(); };
    a.mnpex = m.writable(arr::MNPEX);
    a.tcoord = m.writable(arr::TCOORD);
    a.nboun = optional_int(arr::NBOUN);
    a.melex = m.writable(arr::MELEX);
    a.meltyp = m.writable(arr::MELTYP);
    a.melmat = m.writable(arr::MELMAT);
    a.melgeo = m.writable(arr::MELGEO);
    a.melloc = optional_int(arr::MELLOC);
    a.melecc = m.writable(arr::MELECC);
    a.melfix = m.writable(arr::MELFIX);
    a.mpmnpc = m.writable(arr::MPMNPC);
    a.mnpc = m.writable(arr::MNPC);
    a.meltrans = optional_int(arr::MELTRANS);
    a.mexgeo = m.writable(arr::MEXGEO);
    a.mgetyp = m.writable(arr::MGETYP);
    a.msutyp = optional_int(arr::MSUTYP);
    a.tcrgeo = m.writable(arr::TCRGEO);
    a.tsugeo = optional_real(arr::TSUGEO);
    a.mxgepr = m.count(prm::MXGEPR);
    a.mexmat = m.writable(arr::MEXMAT);
    a.matyp = m.writable(arr::MATYP);
    a.tmapa = m.writable(arr::TMAPA);
    a.mxmapr = m.count(prm::MXMAPR);
    a.ecc = m.booked(arr::ECC) ? m.array(arr::ECC) : ConstRealView();
    for (const IntArrayName n : {arr::MSOILN, arr::NDTRAN, arr::MNPMRG})
        if (m.booked(n)) a.node_ints.push_back({n.name, m.writable(n), 1});
    if (m.booked(arr::TNMASS)) a.node_reals.push_back({"TNMASS", m.writable(arr::TNMASS), 6});
    for (const IntArrayName n : {arr::MELMOD, arr::MPARNT, arr::MELDIV, arr::MELIMP, arr::MELFLD, arr::MELPART,
                                 arr::MELWELD, arr::MELPAS})
        if (m.booked(n)) a.element_ints.push_back({n.name, m.writable(n), 1});
    if (m.booked(arr::MEL2PI)) a.element_ints.push_back({"MEL2PI", m.writable(arr::MEL2PI), 2});
    if (m.booked(arr::MESHPR)) a.element_ints.push_back({"MESHPR", m.writable(arr::MESHPR), 5});
    if (m.booked(arr::X_ELMASS)) a.element_reals.push_back({"X_ELMASS", m.writable(arr::X_ELMASS), 1});
    const struct {
        RealArrayName name;
        Param width;
    } widths[] = {{arr::ADMA, prm::MXADPR}, {arr::TWLHYD, prm::MXHYDP}, {arr::SPRDMP, prm::MxSprDmp}};
    for (const auto& w : widths) {
        if (!m.booked(w.name)) continue;
        const std::int64_t width = m.count(w.width);
        if (width > 0) a.element_reals.push_back({w.name.name, m.writable(w.name), width});
    }
    return a;
}

NodeSpan element_nodes(const GrowthArrays& a, std::int64_t e) {
    if (e < 1 || e + 1 > ssize_of(a.mpmnpc)) return {};
    const std::int64_t first = iw_at(a.mpmnpc, e), next = iw_at(a.mpmnpc, e + 1);
    // The list must fit in MNPC and also in MELECC and MELFIX, which run parallel to it, so one
    // span can index all three. An inconsistent pointer gives the same count 0 as an empty list.
    if (first < 1 || next < first || next - 1 > ssize_of(a.mnpc) || next - 1 > ssize_of(a.melecc) ||
        next - 1 > ssize_of(a.melfix))
        return {};
    return {first, next - first};
}

std::int64_t append_node(const GrowthArrays& a, ModelCounts& n, const std::array<double, 3>& x,
                         std::int64_t idadd, int lpu) {
    const std::int64_t k = n.nnp + 1;
    Word id = 0;
    // TCOORD has 3 reals and NBOUN 6 integers per node, so their sizes are divided to compare
    // whole rows with K.
    if (!room("MNPEX", ssize_of(a.mnpex), k, lpu) || !room("TCOORD", a.tcoord.size() / 3, k, lpu) ||
        (!a.nboun.empty() && !room("NBOUN", ssize_of(a.nboun) / 6, k, lpu)) || !new_id(idadd, k, id, lpu))
        return 0;
    iw_at(a.mnpex, k) = id;
    for (int j = 1; j <= 3; ++j) a.tcoord.set(3 * (k - 1) + j, x[static_cast<std::size_t>(j - 1)]);
    if (!a.nboun.empty()) std::fill_n(a.nboun.begin() + 6 * (k - 1), 6, Word{0});
    clear_int_rows(a.node_ints, k);
    clear_real_rows(a.node_reals, k);
    n.nnp = k;
    return k;
}

std::int64_t append_element(const GrowthArrays& a, ModelCounts& n, const NewElement& e, std::int64_t idadd,
                            int lpu) {
    const std::array<Word, 2> nodes{e.n1, e.n2};
    return append_element(a, n, e, nodes, fix::kConnected, idadd, lpu);
}

std::int64_t append_element(const GrowthArrays& a, ModelCounts& n, const NewElement& e,
                            std::span<const Word> nodes, Word fix, std::int64_t idadd, int lpu) {
    const std::int64_t k = n.nel + 1;
    // Element K needs pointer K + 1 for the end of its list. This is tested on its own first,
    // because pointer K is read right after it.
    if (!room("MPMNPC", ssize_of(a.mpmnpc), k + 1, lpu)) return 0;
    // Precondition: MPMNPC(NEL + 1) is already set, also for a model without elements. After two
    // two-node elements it is 5; a new two-node element takes positions 5 and 6 and stores 7 as
    // pointer 4.
    const std::int64_t first = iw_at(a.mpmnpc, k);
    const auto count = static_cast<std::int64_t>(nodes.size());
    const std::int64_t next = first + count;
    Word id = 0;
    // The last test of MPMNPC, against the largest Word, is about the value NEXT and not the
    // array's length: NEXT is stored as a 32-bit pointer below.
    if (!room("MELEX", ssize_of(a.melex), k, lpu) || !room("MELTYP", ssize_of(a.meltyp), k, lpu) ||
        !room("MELMAT", ssize_of(a.melmat), k, lpu) || !room("MELGEO", ssize_of(a.melgeo), k, lpu) ||
        (!a.melloc.empty() && !room("MELLOC", ssize_of(a.melloc), k, lpu)) ||
        (!a.meltrans.empty() && !room("MELTRANS", ssize_of(a.meltrans), k, lpu)) ||
        !room("MNPC", ssize_of(a.mnpc), next - 1, lpu) || !room("MELECC", ssize_of(a.melecc), next - 1, lpu) ||
        !room("MELFIX", ssize_of(a.melfix), next - 1, lpu) ||
        !room("MPMNPC", std::numeric_limits<Word>::max(), next, lpu) || !new_id(idadd, k, id, lpu))
        return 0;
    // A start below 1 can pass the tests above, which look only at the end of the list, and would
    // write before the start of MNPC.
    if (first < 1) {
        no_room_line(lpu, "MPMNPC", ssize_of(a.mpmnpc));
        return 0;
    }
    iw_at(a.melex, k) = id;
    iw_at(a.meltyp, k) = e.type;
    iw_at(a.melmat, k) = e.mat;
    iw_at(a.melgeo, k) = e.geo;
    if (!a.melloc.empty()) iw_at(a.melloc, k) = e.loc;
    if (!a.meltrans.empty()) iw_at(a.meltrans, k) = e.trans;
    for (std::int64_t j = 0; j < count; ++j) {
        iw_at(a.mnpc, first + j) = nodes[static_cast<std::size_t>(j)];
        iw_at(a.melecc, first + j) = 0;
        iw_at(a.melfix, first + j) = fix;
    }
    iw_at(a.mpmnpc, k + 1) = static_cast<Word>(next);
    clear_int_rows(a.element_ints, k);
    clear_real_rows(a.element_reals, k);
    n.nel = k;
    return k;
}

std::int64_t append_geometry(const GrowthArrays& a, ModelCounts& n, Word type, std::span<const double> words,
                             std::int64_t idadd, int lpu) {
    const std::int64_t k = n.nge + 1;
    const std::int64_t w = a.mxgepr;
    Word id = 0;
    // A row width of 0 counts as no room, which also avoids dividing by it.
    if (!room("MEXGEO", ssize_of(a.mexgeo), k, lpu) || !room("MGETYP", ssize_of(a.mgetyp), k, lpu) ||
        !room("TCRGEO", w > 0 ? a.tcrgeo.size() / w : 0, k, lpu) ||
        !room("MXGEPR", w, static_cast<std::int64_t>(words.size()), lpu) || !new_id(idadd, k, id, lpu))
        return 0;
    iw_at(a.mexgeo, k) = id;
    iw_at(a.mgetyp, k) = type;
    set_row(a.tcrgeo, w, k, words);
    // The surface tables are optional copies: where they are absent or too short for row K they
    // are skipped and the geometry is still made.
    if (ssize_of(a.msutyp) >= k) iw_at(a.msutyp, k) = type;
    if (a.tsugeo.size() >= k * w) set_row(a.tsugeo, w, k, words);
    n.nge = k;
    return k;
}

std::int64_t append_material(const GrowthArrays& a, ModelCounts& n, Word type, std::span<const double> words,
                             std::int64_t idadd, int lpu) {
    const std::int64_t k = n.nma + 1;
    const std::int64_t w = a.mxmapr;
    Word id = 0;
    // TMAPA is measured in rows: 100 reals with MXMAPR 20 hold 5 materials, and a sixth is
    // refused.
    if (!room("MEXMAT", ssize_of(a.mexmat), k, lpu) || !room("MATYP", ssize_of(a.matyp), k, lpu) ||
        !room("TMAPA", w > 0 ? a.tmapa.size() / w : 0, k, lpu) ||
        !room("MXMAPR", w, static_cast<std::int64_t>(words.size()), lpu) || !new_id(idadd, k, id, lpu))
        return 0;
    iw_at(a.mexmat, k) = id;
    iw_at(a.matyp, k) = type;
    set_row(a.tmapa, w, k, words);
    n.nma = k;
    return k;
}

void renumber_repeated_ids(const GrowthArrays& a, const ModelCounts& n, int lpu, int& ierr) {
    // A status of its own keeps an earlier value of IERR from stopping the chain. The first
    // failing table ends it, what was done in the tables before is not undone, and IERR drops by
    // one only once.
    int s = 0;
    NUMOCC(a.mnpex, n.nnp, -1, lpu, s);
    if (s == 0) NUMOCC(a.melex, n.nel, -1, lpu, s);
    if (s == 0) NUMOCC(a.mexmat, n.nma, -1, lpu, s);
    if (s == 0) NUMOCC(a.mexgeo, n.nge, -1, lpu, s);
    if (s != 0) --ierr;
}

}  // namespace korvane
