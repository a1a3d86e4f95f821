#include "datastore/parameter_store.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "datastore/fortran_format.h"
#include "datastore/name_tables.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"

namespace korvane {
namespace {

// The name width of a store: 8, 16 or 32 characters. Each name takes one
// value word and width/4 code words.
int words_per_name(int width) { return 1 + width / 4; }

void table_add(int width, IntArray t, std::string_view name, int& ipos) {
    switch (width) {
        case 8: IDADD(t, name, ipos); break;
        case 16: IDADD_16(t, name, ipos); break;
        default: IDADD_32(t, name, ipos); break;
    }
}

int table_find(int width, ConstIntArray t, std::string_view name) {
    switch (width) {
        case 8: return IDXIST(t, name);
        case 16: return IDXIST_16(t, name);
        default: return IDXIST_32(t, name);
    }
}

// A store's value slots and name table, found through word 2 (NID).
struct Store {
    std::int64_t nid = 0;
    std::size_t table = 0;  // 0-based word where the table header starts

    // Number of names held, kept within the value slots.
    std::int64_t names(ConstIntArray ist) const {
        return std::clamp<std::int64_t>(ist[table + 2], 0, nid);
    }
    int add_option(ConstIntArray ist) const { return ist[table + 4]; }
};

// The store in ist, or nothing when word 2 does not point at a table that
// fits (a store that was never opened, or was overwritten).
std::optional<Store> store_of(ConstIntArray ist) {
    if (ist.size() < 2) return std::nullopt;
    const std::int64_t nid = ist[1];
    if (nid < 2 || static_cast<std::size_t>(nid) + kIdListHeader > ist.size()) return std::nullopt;
    return Store{nid, static_cast<std::size_t>(nid)};
}

IntArray table_span(IntArray ist, const Store& s) { return ist.subspan(s.table); }
ConstIntArray table_span(ConstIntArray ist, const Store& s) { return ist.subspan(s.table); }

// The lines of a write or read that found no entry.
constexpr fmt::Field kNotFound[] = {fmt::X(6),        fmt::Lit("PARAMETER NOT FOUND:"),
                                    fmt::A(),         fmt::Slash(),
                                    fmt::X(6),        fmt::Lit("LEAVING "),
                                    fmt::A(),         fmt::Slash(),
                                    fmt::Slash(),     fmt::Slash()};

void not_found(int lpu, std::string_view routine, std::string_view name, int& ierr) {
    fail(lpu, routine, ierr);
    fmt::Record(kNotFound).item(name).item(routine).write(lpu);
}

void open_store(int width, std::string_view routine, IntArray ist, std::int64_t len, int iupc,
                int iadd, int lpu, int& ierr) {
    const std::int64_t nid = (len - 10) / words_per_name(width);
    if (nid <= 1 || len > static_cast<std::int64_t>(ist.size()) ||
        nid > std::numeric_limits<std::int32_t>::max()) {
        fail(lpu, routine, ierr);
        return;
    }
    // Pages already zero are only read (never written ones not even that).
    fresh::zero(ist.first(static_cast<std::size_t>(len)));
    ist[0] = -1;
    ist[1] = static_cast<std::int32_t>(nid);
    const Store s{nid, static_cast<std::size_t>(nid)};
    IntArray t = table_span(ist, s);
    t[0] = static_cast<std::int32_t>(nid);
    t[1] = lpu;
    t[2] = 0;
    t[3] = iupc;
    t[4] = iadd;
    int ipos = 0;
    table_add(width, t, "ISTTYP", ipos);
    table_add(width, t, "MXSTRU", ipos);
}

void put_word(int width, std::string_view routine, IntArray ist, std::string_view name,
              std::int32_t value, int lpu, int& ierr) {
    const auto s = store_of(ist);
    if (!s) {
        fail(lpu, routine, ierr);
        return;
    }
    IntArray t = table_span(ist, *s);
    int p = table_find(width, t, name);
    if (p == 0 && s->add_option(ist) != 0) {
        // The name cut to the store's width; a blank field is never added.
        std::string field(name.substr(0, static_cast<std::size_t>(width)));
        field.resize(static_cast<std::size_t>(width), ' ');
        if (LENCHR(field) > 0) table_add(width, t, field, p);
    }
    if (p > 0 && p <= s->nid) {
        ist[static_cast<std::size_t>(p - 1)] = value;
        return;
    }
    not_found(lpu, routine, name, ierr);
}

std::int32_t get_word(int width, std::string_view routine, ConstIntArray ist,
                      std::string_view name, int lpu, int& ierr) {
    const auto s = store_of(ist);
    if (!s) {
        fail(lpu, routine, ierr);
        return 0;
    }
    const int p = table_find(width, table_span(ist, *s), name);
    if (p > 0 && p <= s->nid) return ist[static_cast<std::size_t>(p - 1)];
    if (s->add_option(ist) == 0) not_found(lpu, routine, name, ierr);
    return 0;
}

// ---- single-precision words ----

std::int32_t single_word(double v) {
    if (v > 1e38)
        v = 1e38;
    else if (v < -1e38)
        v = -1e38;
    return std::bit_cast<std::int32_t>(static_cast<float>(v));
}

double widened(std::int32_t w) { return static_cast<double>(std::bit_cast<float>(w)); }

// Powers of ten that are exact doubles.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPow10 = 22;

// m * 10^p, correctly rounded: one exact operation while 10^|p| is exact,
// otherwise the decimal text read back. Nothing when it does not fit.
std::optional<double> times_pow10(std::int64_t m, std::int64_t p) {
    if (p >= 0 && p <= kMaxExactPow10) return static_cast<double>(m) * kExactPow10[p];
    if (p < 0 && -p <= kMaxExactPow10) return static_cast<double>(m) / kExactPow10[-p];
    char digits[24];
    char expo[24];
    const auto rm = std::to_chars(digits, digits + sizeof digits, m);
    const auto rp = std::to_chars(expo, expo + sizeof expo, p);
    if (rm.ec != std::errc() || rp.ec != std::errc()) return std::nullopt;
    std::string text(digits, rm.ptr);
    text += 'e';
    text.append(expo, rp.ptr);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// a * 10^p for a real a, with one rounding while 10^|p| is exact.
double scale_pow10(double a, std::int64_t p) {
    if (p >= 0 && p <= kMaxExactPow10) return a * kExactPow10[p];
    if (p < 0 && -p <= kMaxExactPow10) return a / kExactPow10[-p];
    return a * std::pow(10.0, static_cast<double>(p));
}

// ---- printing ----

constexpr std::string_view kDashLine = " ---------------------------------------------";
constexpr fmt::Field kTextLine[] = {fmt::A()};
constexpr fmt::Field kCountLine[] = {fmt::A(), fmt::I(5)};
constexpr fmt::Field kIntEntry[] = {fmt::X(10), fmt::A(), fmt::A(), fmt::I(15)};
constexpr fmt::Field kFixedEntry[] = {fmt::X(10), fmt::A(), fmt::A(), fmt::F(15, 5)};
constexpr fmt::Field kExpEntry[] = {fmt::X(10), fmt::A(), fmt::A(), fmt::P(1), fmt::E(15, 5)};

enum class ValueForm { ByFirstLetter, Integer };

void dump_store(int width, std::string_view routine, ValueForm form, ConstIntArray ist, int lpu,
                int& ierr) {
    const auto s = store_of(ist);
    if (!s) {
        fail(lpu, routine, ierr);
        return;
    }
    const ConstIntArray t = table_span(ist, *s);
    const std::int64_t n = s->names(ist);
    fmt::Record(kTextLine).item(kDashLine).write(lpu);
    fmt::Record(kTextLine).item("  Print of variables stored in array *MSTRU* ").write(lpu);
    fmt::Record(kTextLine).item(kDashLine).write(lpu);
    fmt::Record(kTextLine).item("  ").write(lpu);
    fmt::Record(kCountLine).item("  Total number of stored param:").item(n).write(lpu);
    fmt::Record(kCountLine).item("  Total available             :").item(s->nid).write(lpu);
    fmt::Record(kTextLine).item("  ").write(lpu);
    for (std::int64_t p = 1; p <= n; ++p) {
        const int ip = static_cast<int>(p);
        const std::string name = width == 8 ? IDGTCH(t, ip) : IDGTCH_32(t, ip);
        if (LENCHR(name) == 0) {
            fail(lpu, routine, ierr);
            return;
        }
        const std::int32_t word = ist[static_cast<std::size_t>(p - 1)];
        const char first = name[0];
        if (form == ValueForm::Integer || (first >= 'I' && first <= 'N')) {
            fmt::Record(kIntEntry).item(name).item(" = ").item(word).write(lpu);
            continue;
        }
        // A word that is no finite real shows as asterisks: the print goes on.
        const double v = widened(word);
        const double a = std::fabs(v);
        const bool fixed = (a > 1e-4 && a < 9.99e7) || a < 1e-20;
        fmt::Record(fixed ? std::span<const fmt::Field>(kFixedEntry)
                          : std::span<const fmt::Field>(kExpEntry))
            .item(name)
            .item(" = ")
            .item(v)
            .write(lpu);
    }
}

}  // namespace

// ---- opening ----

void STROPN(IntArray ist, std::int64_t len, int iupc, int iadd, int lpu, int& ierr) {
    open_store(8, "STROPN", ist, len, iupc, iadd, lpu, ierr);
}
void STROPN_16(IntArray ist, std::int64_t len, int iupc, int iadd, int lpu, int& ierr) {
    open_store(16, "STROPN_16", ist, len, iupc, iadd, lpu, ierr);
}
void STROPN_32(IntArray ist, std::int64_t len, int iupc, int iadd, int lpu, int& ierr) {
    open_store(32, "STROPN_32", ist, len, iupc, iadd, lpu, ierr);
}

// ---- integers ----

void PTSTRU(IntArray ist, std::string_view name, std::int32_t ival, int lpu, int& ierr) {
    put_word(8, "PTSTRU", ist, name, ival, lpu, ierr);
}
void PTSTRU_16(IntArray ist, std::string_view name, std::int32_t ival, int lpu, int& ierr) {
    put_word(16, "PTSTRU_16", ist, name, ival, lpu, ierr);
}
void PTSTRU_32(IntArray ist, std::string_view name, std::int32_t ival, int lpu, int& ierr) {
    put_word(32, "PTSTRU_32", ist, name, ival, lpu, ierr);
}

std::int32_t GTSTRU(ConstIntArray ist, std::string_view name, int lpu, int& ierr) {
    return get_word(8, "GTSTRU", ist, name, lpu, ierr);
}
std::int32_t GTSTRU_16(ConstIntArray ist, std::string_view name, int lpu, int& ierr) {
    return get_word(16, "GTSTRU_16", ist, name, lpu, ierr);
}
std::int32_t GTSTRU_32(ConstIntArray ist, std::string_view name, int lpu, int& ierr) {
    return get_word(32, "GTSTRU_32", ist, name, lpu, ierr);
}

// ---- reals ----

void PTTSTR(IntArray ist, std::string_view name, double val, int lpu, int& ierr) {
    put_word(8, "PTTSTR", ist, name, single_word(val), lpu, ierr);
}

double GTTSTR(ConstIntArray ist, std::string_view name, int lpu, int& ierr) {
    // An absent name reads as the word 0, which is the real 0.0.
    double v = widened(get_word(8, "GTTSTR", ist, name, lpu, ierr));
    RNDSIG(v);
    return v;
}

void SGLDBL(IntArray ia, RealView da, std::int64_t n, int mode) {
    n = std::min({n, static_cast<std::int64_t>(ia.size()), da.size()});
    for (std::int64_t i = 1; i <= n; ++i) {
        if (mode == 1)
            da.set(i, widened(iw_at(ia, i)));
        else
            iw_at(ia, i) = single_word(da[i]);
    }
}

void RNDSIG(double& x) {
    if (!std::isfinite(x)) return;
    const double a = std::fabs(x);
    if (a <= 1e-30) {
        x = 0.0;
        return;
    }
    // k = NINT(log10 a), m = NINT(a * 10^(6-k)); the result m * 10^(k-6) is
    // the double nearest that decimal, so 0.1 comes back as 0.1 exactly.
    const std::int64_t k = std::llround(std::log10(a));
    const std::int64_t m = std::llround(scale_pow10(a, 6 - k));
    if (const auto r = times_pow10(m, k - 6)) x = std::copysign(*r, x);
}

// ---- printing and reverse lookups ----

void DMPKEY(ConstIntArray ist, int lpu, int& ierr) {
    dump_store(8, "DMPKEY", ValueForm::ByFirstLetter, ist, lpu, ierr);
}
void DMPKEY_32(ConstIntArray ist, int lpu, int& ierr) {
    dump_store(32, "DMPKEY_32", ValueForm::ByFirstLetter, ist, lpu, ierr);
}
void DMPKEY_32_INT(ConstIntArray ist, int lpu, int& ierr) {
    dump_store(32, "DMPKEY_32_INT", ValueForm::Integer, ist, lpu, ierr);
}

std::string IDGTID(ConstIntArray ist, int k, int lpu, int& ierr) {
    const std::string blank(8, ' ');
    const auto s = store_of(ist);
    if (!s) {
        fail(lpu, "IDGTID", ierr);
        return blank;
    }
    const std::int64_t pos = static_cast<std::int64_t>(k) + 2;
    if (pos > s->names(ist)) {
        fail(lpu, "IDGTID", ierr);
        return blank;
    }
    std::string name = IDGTCH(table_span(ist, *s), static_cast<int>(std::max<std::int64_t>(pos, 0)));
    if (LENCHR(name) == 0) {
        fail(lpu, "IDGTID", ierr);
        return blank;
    }
    return name;
}

std::string Id2Nam_32(std::int32_t id, ConstIntArray ist, int lpu, int& ierr) {
    const auto s = store_of(ist);
    if (!s) {
        fail(lpu, "Id2Nam_32", ierr);
        return std::string(32, ' ');
    }
    const std::int64_t n = s->names(ist);
    for (std::int64_t p = 3; p <= n; ++p)
        if (ist[static_cast<std::size_t>(p - 1)] == id)
            return IDGTCH_32(table_span(ist, *s), static_cast<int>(p));
    return std::string(32, ' ');
}

}  // namespace korvane
