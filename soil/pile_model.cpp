#include "soil/pile_model.h"

#include <cmath>
#include <limits>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// Whether ARRAY holds N elements; the no-room line when it does not.
bool holds(ConstIntArray a, std::int64_t n, std::string_view name, int lpu, int& ierr) {
    if (n <= ssize_of(a)) return true;
    no_room(name, ssize_of(a), lpu, ierr);
    return false;
}
bool holds(ConstRealView a, std::int64_t n, std::string_view name, int lpu, int& ierr) {
    if (n <= a.size()) return true;
    no_room(name, a.size(), lpu, ierr);
    return false;
}

}  // namespace

RealView column(RealView a, std::int64_t m, std::int64_t j) { return a.from((j - 1) * m + 1).first(m); }

bool has_column(ConstRealView a, std::int64_t m, std::int64_t j) { return m >= 1 && j >= 1 && j * m <= a.size(); }

double profile_value(ConstRealView c, std::int64_t k) { return k >= 1 && k <= c.size() ? c[k] : 9.9e36; }

std::int64_t nint64(double v) {
    const double r = std::round(v);
    if (std::isnan(r)) return 0;
    constexpr double kLimit = 9.2e18;
    if (r >= kLimit) return static_cast<std::int64_t>(kLimit);
    if (r <= -kLimit) return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(r);
}

void no_room(std::string_view array, std::int64_t length, int lpu, int& ierr) {
    if (lpu > 0) {
        std::string line = "   No room in array ";
        line += array;
        line.resize(41, ' ');
        line += ": ";
        line += fmt::int_field(length, 10);
        unit_write_line(lpu, "");
        unit_write_line(lpu, line);
    }
    ierr = -1;
}

FirstPositions::FirstPositions(ConstIntArray ids, std::int64_t n) {
    first_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t i = 1; i <= n; ++i) first_.emplace(iw_at(ids, i), i);
}

std::int64_t FirstPositions::find(std::int64_t id) const {
    const auto it = first_.find(id);
    return it == first_.end() ? 0 : it->second;
}

void FirstPositions::add(std::int64_t id, std::int64_t pos) { first_.emplace(id, pos); }

Word PileModel::new_id(std::int64_t i, int& ierr) const {
    const std::int64_t id = i + iaddex;
    if (id >= std::numeric_limits<Word>::min() && id <= std::numeric_limits<Word>::max()) return static_cast<Word>(id);
    if (lpu > 0) {
        unit_write_line(lpu, "");
        fmt::LineBuilder().text("   Generated id beyond the integer range   : ").i(id, 20).write(lpu);
    }
    ierr = -1;
    return 0;
}

std::int64_t PileModel::add_node(double x, double y, double z, int& ierr) {
    const std::int64_t n = nnp + 1;
    if (!holds(mnpex, n, "MNPEX", lpu, ierr) || !holds(nboun, 6 * n, "NBOUN", lpu, ierr) ||
        !holds(msoiln, n, "MSOILN", lpu, ierr) || !holds(tcoord, 3 * n, "TCOORD", lpu, ierr))
        return 0;
    const Word id = new_id(n, ierr);
    if (ierr != 0) return 0;
    iw_at(mnpex, n) = id;
    for (int k = 1; k <= 6; ++k) iw_at(nboun, 6 * (n - 1) + k) = 0;
    iw_at(msoiln, n) = 0;
    tcoord.set(3 * (n - 1) + 1, x);
    tcoord.set(3 * (n - 1) + 2, y);
    tcoord.set(3 * (n - 1) + 3, z);
    nnp = n;
    return n;
}

std::int64_t PileModel::add_element(Word type, std::initializer_list<Word> nodes, std::initializer_list<Word> eccs,
                                    std::int64_t mat, std::int64_t geo, std::int64_t loc, std::int64_t id,
                                    int& ierr) {
    const std::int64_t e = nel + 1;
    const struct {
        ConstIntArray a;
        std::string_view name;
    } rows[] = {{melex, "MELEX"},   {meltyp, "MELTYP"}, {melmat, "MELMAT"},
                {melgeo, "MELGEO"}, {melloc, "MELLOC"}, {melimp, "MELIMP"}};
    for (const auto& r : rows)
        if (!holds(r.a, e, r.name, lpu, ierr)) return 0;
    if (!holds(mel2pi, 2 * e, "MEL2PI", lpu, ierr) || !holds(mpmnpc, e + 1, "MPMNPC", lpu, ierr)) return 0;
    const std::int64_t first = iw_at(mpmnpc, e);
    const auto count = static_cast<std::int64_t>(nodes.size());
    if (!holds(mnpc, first + count - 1, "MNPC", lpu, ierr) || !holds(melecc, first + count - 1, "MELECC", lpu, ierr) ||
        (!melfix.empty() && !holds(melfix, first + count - 1, "MELFIX", lpu, ierr)))
        return 0;
    if (first + count > std::numeric_limits<Word>::max()) {
        no_room("MPMNPC", ssize_of(mpmnpc), lpu, ierr);
        return 0;
    }
    Word ext = 0;
    if (id != 0) {
        ext = static_cast<Word>(id);
    } else {
        ext = new_id(e, ierr);
        if (ierr != 0) return 0;
    }
    iw_at(melex, e) = ext;
    iw_at(meltyp, e) = type;
    iw_at(melmat, e) = static_cast<Word>(mat);
    iw_at(melgeo, e) = static_cast<Word>(geo);
    iw_at(melloc, e) = static_cast<Word>(loc);
    iw_at(melimp, e) = 0;
    iw_at(mel2pi, 2 * e - 1) = 0;
    iw_at(mel2pi, 2 * e) = 0;
    std::int64_t p = first;
    auto ecc_it = eccs.begin();
    for (const Word n : nodes) {
        iw_at(mnpc, p) = n;
        iw_at(melecc, p) = ecc_it != eccs.end() ? *ecc_it++ : 0;
        if (!melfix.empty()) iw_at(melfix, p) = fix::kConnected;
        ++p;
    }
    iw_at(mpmnpc, e + 1) = static_cast<Word>(p);
    nel = e;
    return e;
}

std::int64_t PileModel::add_material(std::int64_t id, Word type, int& ierr) {
    const std::int64_t m = nma + 1;
    if (!holds(mexmat, m, "MEXMAT", lpu, ierr) || !holds(matyp, m, "MATYP", lpu, ierr) ||
        !holds(tmapa, m * mxmapr, "TMAPA", lpu, ierr))
        return 0;
    if (id < std::numeric_limits<Word>::min() || id > std::numeric_limits<Word>::max()) {
        new_id(id - iaddex, ierr);
        return 0;
    }
    iw_at(mexmat, m) = static_cast<Word>(id);
    iw_at(matyp, m) = type;
    const RealView row = material(m);
    for (std::int64_t k = 1; k <= mxmapr; ++k) row.set(k, 0.0);
    material_ids.add(id, m);
    nma = m;
    return m;
}

std::int64_t PileModel::add_pipe(double d, double t, int& ierr) {
    const std::int64_t g = nge + 1;
    if (!holds(mexgeo, g, "MEXGEO", lpu, ierr) || !holds(mgetyp, g, "MGETYP", lpu, ierr) ||
        !holds(tcrgeo, g * mxgepr, "TCRGEO", lpu, ierr))
        return 0;
    if (mxgepr < 5) {
        no_room("TCRGEO", mxgepr, lpu, ierr);
        return 0;
    }
    const Word id = new_id(g, ierr);
    if (ierr != 0) return 0;
    iw_at(mexgeo, g) = id;
    iw_at(mgetyp, g) = geo::kPipe;
    const RealView row = geometry(g);
    for (std::int64_t k = 1; k <= mxgepr; ++k) row.set(k, 0.0);
    row.set(1, d - 2.0 * t);
    row.set(2, d);
    row.set(3, t);
    nge = g;
    return g;
}

std::int64_t PileModel::add_transformation(ConstRealView t, int& ierr) {
    const std::int64_t i = ntrans + 1;
    if (!holds(mextra, i, "MEXTRA", lpu, ierr) || !holds(rntran, 9 * i, "RNTRAN", lpu, ierr)) return 0;
    const Word id = new_id(i, ierr);
    if (ierr != 0) return 0;
    iw_at(mextra, i) = id;
    for (int k = 1; k <= 9; ++k) rntran.set(9 * (i - 1) + k, t[k]);
    ntrans = i;
    return i;
}

std::int64_t PileModel::add_eccentricity(ConstRealView v, int& ierr) {
    const std::int64_t i = necc + 1;
    if (!holds(mexecc, i, "MEXECC", lpu, ierr) || !holds(ecc, 9 * i, "ECC", lpu, ierr)) return 0;
    const Word id = new_id(i, ierr);
    if (ierr != 0) return 0;
    iw_at(mexecc, i) = id;
    for (int k = 1; k <= 9; ++k) ecc.set(9 * (i - 1) + k, k <= 3 ? v[k] : 0.0);
    necc = i;
    return i;
}

std::int64_t PileModel::add_local_axis(double x, double y, double z, int& ierr) {
    const std::int64_t i = nlc + 1;
    if (!holds(mexloc, i, "MEXLOC", lpu, ierr) || !holds(zloc, 3 * i, "ZLOC", lpu, ierr)) return 0;
    const Word id = new_id(i, ierr);
    if (ierr != 0) return 0;
    iw_at(mexloc, i) = id;
    zloc.set(3 * (i - 1) + 1, x);
    zloc.set(3 * (i - 1) + 2, y);
    zloc.set(3 * (i - 1) + 3, z);
    nlc = i;
    return i;
}

std::int64_t PileModel::add_group(const std::vector<Word>& list, std::string_view name, Word id, int& ierr) {
    const std::int64_t g = ngrp + 1;
    if (!holds(mpmegr, g + 1, "MPMEGR", lpu, ierr) || !holds(mpmgrp, g + 1, "MPMGRP", lpu, ierr) ||
        !holds(mpgnod, g + 1, "MPGNOD", lpu, ierr) || !holds(icegr, g * mxicegpr, "ICEGR", lpu, ierr))
        return 0;
    const std::int64_t first = iw_at(mpmegr, g);
    const auto count = static_cast<std::int64_t>(list.size());
    const std::int64_t idpos = iw_at(mpmgrp, g);
    if (!holds(megr, first + count - 1, "MEGR", lpu, ierr) || !holds(mmgrup, idpos, "MMGRUP", lpu, ierr)) return 0;
    if (first + count > std::numeric_limits<Word>::max()) {
        no_room("MEGR", ssize_of(megr), lpu, ierr);
        return 0;
    }
    std::string text(name);
    text.resize(static_cast<std::size_t>(std::max<std::int64_t>(mxicegpr, 0)), ' ');
    int st = 0;
    CH2INT(std::span<const std::string>(&text, 1),
           icegr.subspan(static_cast<std::size_t>((g - 1) * mxicegpr), static_cast<std::size_t>(mxicegpr)), mxicegpr,
           1, lpu, st);
    if (st != 0) {
        ierr = -1;
        return 0;
    }
    std::int64_t p = first;
    for (const Word e : list) iw_at(megr, p++) = e;
    iw_at(mpmegr, g + 1) = static_cast<Word>(p);
    iw_at(mmgrup, idpos) = id;
    iw_at(mpmgrp, g + 1) = static_cast<Word>(idpos + 1);
    iw_at(mpgnod, g + 1) = iw_at(mpgnod, g);
    ngrp = g;
    return g;
}

void PileTables::reset(std::int64_t npile) {
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(npile, 0));
    PILIDS.assign(n, 0);
    PILTIP.assign(3 * n, 0.0);
    PILMATZ.assign(3 * static_cast<std::size_t>(kDepthRows) * n, 0.0);
    PILGEOZ.assign(3 * static_cast<std::size_t>(kDepthRows) * n, 0.0);
}

}  // namespace korvane
