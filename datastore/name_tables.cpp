#include "datastore/name_tables.h"

#include <algorithm>
#include <array>

#include "datastore/fortran_format.h"
#include "datastore/name_code.h"
#include "datastore/text_utils.h"

namespace korvane {

static_assert(all_characters_round_trip());

namespace {

// What tells the three kinds of table apart.
struct TableKind {
    int width;                      // name width: 8, 16 or 32
    int nw;                         // code words per name
    std::string_view add_heading;   // heading of IDADD's messages on an illegal name
    std::string_view xist_heading;  // heading of IDXIST's message
    std::string_view xist_detail;   // IDXIST's detail text before the name
    std::string_view gtch_heading;  // heading of IDGTCH's message
};

constexpr TableKind kTable8{8, 2, "*** ERROR IN IDADD  ***", "*** ERROR IN IDXIST  ***",
                            "  Identifier length = 0 or > 8: ", "*** ERROR IN IDGTCH ***"};
constexpr TableKind kTable16{16, 4, "*** ERROR IN IDADD_16  ***", "*** ERROR IN IDXIST_16  ***",
                             "  Illegal Identifier : ", ""};
constexpr TableKind kTable32{32, 8, "*** ERROR IN IDADD_32  ***", "*** ERROR IN IDXIST_32  ***",
                             "  Illegal Identifier : ", "*** ERROR IN IDGTCH_32 ***"};

// A table full is reported with the same lines by every kind of table.
constexpr std::string_view kOverflowHeading = "*** ERROR IN IDADD  ***";

constexpr int kMaxCodeWords = 8;
using Codes = std::array<std::int32_t, kMaxCodeWords>;

constexpr fmt::Field kHeadingLine[] = {fmt::Slash(), fmt::X(2), fmt::A()};
constexpr fmt::Field kDetailLine[] = {fmt::Slash(), fmt::X(2), fmt::A(), fmt::A()};
constexpr fmt::Field kOverflowLine[] = {fmt::Slash(), fmt::X(2),
                                        fmt::Lit("  Number of IDS exceeds maximum of : "),
                                        fmt::I(6)};

bool has_header(ConstIntArray t) { return t.size() >= static_cast<std::size_t>(kIdListHeader); }

int message_unit(ConstIntArray t) {
    const int u = t.size() >= 2 ? t[1] : 0;
    return u > 0 ? u : 6;
}

void write_heading(ConstIntArray t, std::string_view heading) {
    fmt::Record(kHeadingLine).item(heading).write(message_unit(t));
}

void write_detail(ConstIntArray t, std::string_view detail, std::string_view name) {
    fmt::Record(kDetailLine).item(detail).item(name).write(message_unit(t));
}

// Positions the codes of the table can hold, whatever its header claims.
std::int64_t slots_in(ConstIntArray t, const TableKind& k) {
    if (!has_header(t)) return 0;
    return static_cast<std::int64_t>(t.size() - kIdListHeader) / k.nw;
}

// Number of names held (word 3), kept within the table's words.
std::int64_t names_in(ConstIntArray t, const TableKind& k) {
    if (!has_header(t)) return 0;
    return std::clamp<std::int64_t>(t[2], 0, slots_in(t, k));
}

// First word (0-based) of the codes of position p.
std::size_t codes_at(const TableKind& k, std::int64_t p) {
    return static_cast<std::size_t>(kIdListHeader + (p - 1) * k.nw);
}

// The name made ready for the table: trimmed, upper-cased when the table
// asks for it, and encoded. False when the name is empty, ends after the
// name width, or a code word is illegal.
bool prepare(ConstIntArray t, const TableKind& k, std::string_view name, Codes& codes) {
    const int f = LENCHR(name);
    const int s = FSTCHR(name);
    if (f == 0 || f > k.width) return false;
    std::array<char, kMaxCodeWords * 4> field;
    field.fill(' ');
    const std::size_t len = static_cast<std::size_t>(f - s + 1);
    std::copy_n(name.begin() + (s - 1), len, field.begin());
    if (t.size() >= 4 && t[3] == 1) {
        for (std::size_t i = 0; i < len; ++i)
            if (field[i] >= 'a' && field[i] <= 'z') field[i] = static_cast<char>(field[i] - 'a' + 'A');
    }
    if (k.nw == 2) {
        const NameCode c = encode_name(std::string_view(field.data(), len));
        codes[0] = c.code1;
        codes[1] = c.code2;
    } else {
        encode_long_name(std::string_view(field.data(), static_cast<std::size_t>(k.width)),
                         codes.data(), k.nw);
    }
    return std::none_of(codes.begin(), codes.begin() + k.nw, [](std::int32_t c) { return c < 0; });
}

// First position whose codes equal these, 0 if none.
int find(ConstIntArray t, const TableKind& k, const Codes& codes) {
    const std::int64_t n = names_in(t, k);
    const std::int32_t* w = t.data() + kIdListHeader;
    if (k.nw == 2) {
        for (std::int64_t p = 1; p <= n; ++p, w += 2)
            if (w[0] == codes[0] && w[1] == codes[1]) return static_cast<int>(p);
        return 0;
    }
    for (std::int64_t p = 1; p <= n; ++p, w += k.nw)
        if (std::equal(w, w + k.nw, codes.begin())) return static_cast<int>(p);
    return 0;
}

// The name text for messages: from its first to its last non-blank character.
std::string_view shown(std::string_view name) {
    const int f = LENCHR(name);
    if (f == 0) return {};
    const int s = FSTCHR(name);
    return name.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(f - s + 1));
}

void add(IntArray t, const TableKind& k, std::string_view name, int& ipos) {
    ipos = 0;
    Codes codes{};
    if (!prepare(t, k, name, codes)) {
        write_heading(t, k.add_heading);
        write_detail(t, "  Illegal Identifier : ", shown(name));
        return;
    }
    if (const int p = find(t, k, codes); p > 0) {
        ipos = p;
        return;
    }
    const std::int64_t held = names_in(t, k);
    const std::int64_t capacity = has_header(t) ? t[0] : 0;
    if (held + 1 > capacity || held + 1 > slots_in(t, k)) {
        write_heading(t, kOverflowHeading);
        fmt::Record(kOverflowLine).item(capacity).write(message_unit(t));
        return;
    }
    const std::int64_t p = held + 1;
    std::copy_n(codes.begin(), k.nw, t.begin() + static_cast<std::ptrdiff_t>(codes_at(k, p)));
    t[2] = static_cast<std::int32_t>(p);
    ipos = static_cast<int>(p);
}

int exists(ConstIntArray t, const TableKind& k, std::string_view name) {
    Codes codes{};
    if (!prepare(t, k, name, codes)) {
        write_heading(t, k.xist_heading);
        // The name as passed, up to its last non-blank character.
        write_detail(t, k.xist_detail, name.substr(0, static_cast<std::size_t>(LENCHR(name))));
        return 0;
    }
    return find(t, k, codes);
}

// The decoded name at ipos, k.width characters; blanks and a message when
// the position is out of range or does not decode to a name.
std::string name_at(ConstIntArray t, const TableKind& k, int ipos) {
    std::string out(static_cast<std::size_t>(k.width), ' ');
    if (ipos >= 1 && ipos <= names_in(t, k)) {
        const std::int32_t* w = t.data() + codes_at(k, ipos);
        const int n = k.nw == 2 ? decode_name(w[0], w[1], out.data())
                                : decode_long_name(w, k.nw, out.data());
        if (n >= 1) return out;
    }
    std::fill(out.begin(), out.end(), ' ');
    write_heading(t, k.gtch_heading);
    return out;
}

}  // namespace

// ---- name codes ----

void IDENC(std::string_view name, std::int32_t& code1, std::int32_t& code2) {
    if (name.size() > 8) return;
    const NameCode c = encode_name(name);
    code1 = c.code1;
    code2 = c.code2;
}

void IDDEC(std::int32_t code1, std::int32_t code2, std::string& name, int& nchar) {
    name.assign(8, ' ');
    nchar = decode_name(code1, code2, name.data());
    if (nchar < 0) name.assign(8, ' ');
}

void IDENC4(std::string_view text, std::int32_t& code) { code = encode_word(text); }

void IDDEC4(std::int32_t code, std::string& text, int& nchar) {
    text.assign(4, ' ');
    nchar = decode_code_word(code, text.data());
    if (nchar < 0) text.assign(4, ' ');
}

void IDENCN(std::string_view name, std::span<std::int32_t> codes, int nw) {
    nw = std::clamp(nw, 0, static_cast<int>(codes.size()));
    encode_long_name(name, codes.data(), nw);
}

void IDDECN(std::span<const std::int32_t> codes, int nw, std::string& name, int& nchar) {
    nw = std::clamp(nw, 0, static_cast<int>(codes.size()));
    name.assign(static_cast<std::size_t>(4 * nw), ' ');
    nchar = decode_long_name(codes.data(), nw, name.data());
    if (nchar < 0) name.assign(static_cast<std::size_t>(4 * nw), ' ');
}

// ---- tables ----

void IDADD(IntArray table, std::string_view name, int& ipos) { add(table, kTable8, name, ipos); }
void IDADD_16(IntArray table, std::string_view name, int& ipos) {
    add(table, kTable16, name, ipos);
}
void IDADD_32(IntArray table, std::string_view name, int& ipos) {
    add(table, kTable32, name, ipos);
}

int IDXIST(ConstIntArray table, std::string_view name) { return exists(table, kTable8, name); }
int IDXIST_16(ConstIntArray table, std::string_view name) {
    return exists(table, kTable16, name);
}
int IDXIST_32(ConstIntArray table, std::string_view name) {
    return exists(table, kTable32, name);
}

std::string IDGTCH(ConstIntArray table, int ipos) { return name_at(table, kTable8, ipos); }
std::string IDGTCH_32(ConstIntArray table, int ipos) { return name_at(table, kTable32, ipos); }

int NIDENT() { return 570; }

}  // namespace korvane
