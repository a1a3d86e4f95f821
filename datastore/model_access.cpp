#include "datastore/model_access.h"

#include <algorithm>
#include <limits>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"

namespace korvane {

static_assert(detail::parameter_names_unique(), "the store does not tell these names apart");

bool ModelReader::locate(std::string_view name, std::int64_t& pos, std::int64_t& len) const {
    if (!ok()) return false;
    pos = ARGTIP(iw_, name, lpu_, st_);
    if (!ok()) return false;
    len = ARSIZE(iw_, name, lpu_, st_);
    return ok();
}

IntArray ModelReader::find(IntArrayName a) const {
    std::int64_t pos = 0, len = 0;
    if (!locate(a.name, pos, len) || len <= 0) return {};
    return iw_.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

RealView ModelReader::find(RealArrayName a) const {
    std::int64_t pos = 0, len = 0;
    if (!locate(a.name, pos, len) || len <= 0) return {};
    return RealView(iw_, pos, len);
}

IntArray ModelReader::find(IntArrayName a, std::int64_t n) const {
    const IntArray all = find(a);
    if (!ok()) return {};
    n = std::max<std::int64_t>(n, 0);
    require_elements(a.name, n, static_cast<std::int64_t>(all.size()));
    return all.first(static_cast<std::size_t>(n));
}

RealView ModelReader::find(RealArrayName a, std::int64_t n) const {
    const RealView all = find(a);
    if (!ok()) return {};
    n = std::max<std::int64_t>(n, 0);
    require_elements(a.name, n, all.size());
    return all.first(n);
}

std::int64_t ModelReader::width(const RowWidth& w) const {
    if (w.param.empty()) return w.fixed;
    return std::max<std::int64_t>(count(w.param), 0);
}

IntRows ModelReader::find_rows(IntArrayName a) const {
    const std::int64_t w = width(a.width);
    const IntArray all = find(a);
    return ok() ? IntRows(all, w) : IntRows{};
}

RealRows ModelReader::find_rows(RealArrayName a) const {
    const std::int64_t w = width(a.width);
    const RealView all = find(a);
    return ok() ? RealRows(all, w) : RealRows{};
}

IntArray Model::words(RealArrayName a) const {
    std::int64_t pos = 0, len = 0;
    if (!locate(a.name, pos, len) || len <= 0) return {};
    return iw_.subspan(static_cast<std::size_t>(2 * pos - 2), static_cast<std::size_t>(2 * len));
}

std::int64_t ModelReader::length(ArrayName a) const { return ok() ? ARSIZE(iw_, a.name, lpu_, st_) : 0; }

bool ModelReader::booked(ArrayName a) const { return DMSINQ(iw_, a.name, 3) > 0; }

IntArray Model::book_words(std::string_view name, std::int64_t len, StoreClass cls,
                           std::string_view type) const {
    if (!ok()) return {};
    std::int64_t pos = 0;
    ARBOOK(iw_, name, pos, len, cls.text(), type, lpu_, st_);
    if (!ok() || len <= 0) return {};
    return iw_.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

IntArray Model::book(IntArrayName a, std::int64_t len, StoreClass cls) const {
    return book_words(a.name, len, cls, "IN");
}

RealView Model::book(RealArrayName a, std::int64_t len, StoreClass cls) const {
    if (!ok()) return {};
    std::int64_t pos = 0;
    ARBOOK(iw_, a.name, pos, len, cls.text(), a.type, lpu_, st_);
    if (!ok() || len <= 0) return {};
    return RealView(iw_, pos, len);
}

IntArray Model::book(SingleArrayName a, std::int64_t len, StoreClass cls) const {
    return book_words(a.name, len, cls, "SP");
}

void Model::release(ArrayName a, Release how) const {
    if (ok()) ARFREE(iw_, a.name, how == Release::Clean ? "CLEAN" : "NOCLEAN", lpu_, st_);
}

void Model::clear(ArrayName a) const {
    if (ok()) ARZERO(iw_, a.name, lpu_, st_);
}

Scratch::~Scratch() {
    // Freed on a status of its own: the caller's may already be negative.
    int st = 0;
    const Model own(m_.iw(), m_.lpu(), st);
    for (auto a = booked_.rbegin(); a != booked_.rend(); ++a) own.release(*a, how_);
}

IntArray Scratch::book(IntArrayName a, std::int64_t len) {
    return book(a, std::max<std::int64_t>(len, 0), StoreClass(StoreClass::ScratchTag{}));
}

RealView Scratch::book(RealArrayName a, std::int64_t len) {
    return book(a, std::max<std::int64_t>(len, 0), StoreClass(StoreClass::ScratchTag{}));
}

bool Scratch::may_book(ArrayName a) const {
    if (!m_.ok()) return false;
    if (!own_only_ || !m_.booked(a)) return true;
    fmt::LineBuilder().text("   Scratch of a routine that only reads: ").text(a.name).text(" is booked already").write(m_.lpu());
    fail(m_.lpu(), "SCRATCH", m_.status());
    return false;
}

IntArray Scratch::book(IntArrayName a, std::int64_t len, StoreClass cls) {
    if (!may_book(a)) return {};
    const IntArray v = m_.book(a, len, cls);
    if (m_.ok()) booked_.push_back(a);
    return v;
}

RealView Scratch::book(RealArrayName a, std::int64_t len, StoreClass cls) {
    if (!may_book(a)) return {};
    const RealView v = m_.book(a, len, cls);
    if (m_.ok()) booked_.push_back(a);
    return v;
}

void Scratch::release() {
    // A Model whose status is negative frees nothing: what is left stays
    // kept, for the destructor.
    while (!booked_.empty() && m_.ok()) {
        const ArrayName a = booked_.back();
        booked_.pop_back();
        m_.release(a, how_);
    }
}

void Scratch::release(ArrayName a) {
    if (!m_.ok()) return;
    const auto kept = std::find_if(booked_.begin(), booked_.end(),
                                   [&](const ArrayName& b) { return b.name == a.name; });
    if (kept == booked_.end()) return;
    booked_.erase(kept);
    m_.release(a, how_);
}

IntArray ModelReader::mstru() const {
    if (mstru_.empty()) mstru_ = find(arr::MSTRU);
    return mstru_;
}

std::int64_t ModelReader::count(Param p) const { return count(p.name()); }

std::int64_t ModelReader::count(std::string_view name) const {
    const IntArray store = mstru();
    if (!ok()) return 0;
    return GTSTRU(store, name, lpu_, st_);
}

void Model::put(Param p, std::int64_t value) const {
    const IntArray store = mstru();
    if (!ok()) return;
    if (value > std::numeric_limits<Word>::max() || value < std::numeric_limits<Word>::min()) {
        fmt::LineBuilder().text("   Value too large for the parameter ").text(p.name()).text(": ").i(value, 20).write(lpu_);
        fail(lpu_, "PTSTRU", st_);
        return;
    }
    PTSTRU(store, p.name(), static_cast<Word>(value), lpu_, st_);
}

double ModelReader::real_param(Param p) const {
    const IntArray store = mstru();
    if (!ok()) return 0.0;
    return GTTSTR(store, p.name(), lpu_, st_);
}

void Model::put_real(Param p, double value) const {
    const IntArray store = mstru();
    if (!ok()) return;
    PTTSTR(store, p.name(), value, lpu_, st_);
}

std::int32_t GTSTRU(ConstIntArray mstru, Param p, int lpu, int& ierr) {
    return GTSTRU(mstru, p.name(), lpu, ierr);
}

void PTSTRU(IntArray mstru, Param p, std::int32_t value, int lpu, int& ierr) {
    PTSTRU(mstru, p.name(), value, lpu, ierr);
}

void ARCOPY(IntArray iwsrc, IntArray iwdst, ArrayName a, std::string_view opt, int lpu, int& ierr) {
    ARCOPY(iwsrc, iwdst, a.name, opt, lpu, ierr);
}

void ARTRAN(IntArray iwsrc, IntArray iwdst, ArrayName a, int lpu, int& ierr) {
    ARTRAN(iwsrc, iwdst, a.name, lpu, ierr);
}

void copy_array_within(IntArray iw, ArrayName src, ArrayName dst, int lpu, int& ierr) {
    copy_array_within(iw, src.name, dst.name, lpu, ierr);
}

void ArCatIni(IntArray iw, ArrayName a, int lpu, int& ierr) { ArCatIni(iw, a.name, lpu, ierr); }

void ArCat(IntArray iwsub, IntArray iwmain, ArrayName a, std::int64_t ncut, int lpu, int& ierr) {
    ArCat(iwsub, iwmain, a.name, ncut, lpu, ierr);
}

}  // namespace korvane
