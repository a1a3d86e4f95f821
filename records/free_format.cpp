#include "records/free_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

enum class Variant { Widen, Plain, Spread };

// Report and echo units: 0 is the terminal, a negative unit writes nothing.
int out_unit(int unit) {
    if (unit < 0) return 0;
    return unit == 0 ? kTerminalOut : unit;
}

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Inserts blanks around separators and behind an exponent of three digits
// that runs into the next number (1.0E+0012.0E+001 becomes 1.0E+001 2.0E+001).
// Answers whether a blank was inserted.
bool widen(std::string& raw, char sep) {
    std::string w;
    w.reserve(raw.size() + 16);
    bool inserted = false;
    const std::size_t n = raw.size();
    auto is_sep_or_blank = [&](std::size_t i) { return raw[i] == ' ' || raw[i] == sep; };
    for (std::size_t i = 0; i < n; ++i) {
        const char c = raw[i];
        if (c == sep) {
            if (i > 0 && raw[i - 1] != ' ') {
                w.push_back(' ');
                inserted = true;
            }
            w.push_back(c);
            if (i + 1 < n && raw[i + 1] != ' ' && raw[i + 1] != sep) {
                w.push_back(' ');
                inserted = true;
            }
            continue;
        }
        if ((c == 'E' || c == 'e') && i + 5 < n && (raw[i + 1] == '+' || raw[i + 1] == '-') &&
            is_digit(raw[i + 2]) && is_digit(raw[i + 3]) && is_digit(raw[i + 4]) &&
            !is_sep_or_blank(i + 5)) {
            w.append(raw, i, 5);
            w.push_back(' ');
            inserted = true;
            i += 4;
            continue;
        }
        w.push_back(c);
    }
    if (inserted) raw.swap(w);
    return inserted;
}

void spread(std::string& raw) {
    if (raw.find(';') == std::string::npos) return;
    std::string w;
    w.reserve(raw.size() + 16);
    for (char c : raw) {
        if (c == ';') {
            w += " ; ";
        } else {
            w.push_back(c);
        }
    }
    raw.swap(w);
}

// Next line of the in-memory source: 0 or kIoEnd.
int memory_read(FreeFormatState& st, std::string& out) {
    if (st.memory_pos >= st.memory.size()) {
        st.memory_status = 91;
        return kIoEnd;
    }
    const std::size_t start = st.memory_pos;
    std::size_t end = start;
    while (end < st.memory.size() && st.memory[end] != '\n' && st.memory[end] != '\0') ++end;
    out.assign(st.memory, start, end - start);
    st.memory_pos = std::min(end + 1, st.memory.size());
    return 0;
}

void memory_back(FreeFormatState& st) {
    std::size_t p = st.memory_pos;
    if (p == 0) return;
    const auto is_end = [&](std::size_t i) { return st.memory[i] == '\n' || st.memory[i] == '\0'; };
    std::size_t e = p;
    if (e > 0 && is_end(e - 1)) --e;
    while (e > 0 && !is_end(e - 1)) --e;
    st.memory_pos = e;
    st.memory_status = 0;
}

void report_line_error(const FreeFormatState& st, Variant v) {
    fmt::LineBuilder()
        .slash()
        .text(" *** ERROR DURING READING OF LINE")
        .i(st.line_count, v == Variant::Plain ? 9 : 6)
        .text("  ON UNIT")
        .i(st.lunrd, 4)
        .write(out_unit(st.lunmsg));
}

void end_of_data(FreeFormatState& st, Variant v) {
    ++st.eod_count;
    if (st.eod_allowance > 0 && st.eod_count <= st.eod_allowance) return;
    st.status = kStatusEndOfData;
    const int msg = out_unit(st.lunmsg);
    report_line_error(st, v);
    fmt::LineBuilder().x(5).text("ATTEMPT TO READ THROUGH AN END OF FILE").write(msg);
    if (st.eod_allowance > 0) {
        fmt::LineBuilder().x(5).text("(").i(st.eod_allowance, 5).text(" TIMES )").write(kTerminalOut);
    }
    if (st.eod_allowance != 0) {
        unit_flush_all();
        throw RunStop{1};
    }
}

void read_error(FreeFormatState& st, Variant v, int iostat) {
    st.status = -iostat;
    report_line_error(st, v);
    fmt::LineBuilder().x(5).text("IOSTAT =").i(iostat, 4).write(out_unit(st.lunmsg));
}

void read_line(Variant v) {
    FreeFormatState& st = fii();
    st.status = 0;
    std::string& raw = st.next_raw;
    for (;;) {
        ++st.line_count;
        const int rc = (v == Variant::Plain && st.lunrd < 0) ? memory_read(st, raw)
                                                             : unit_read_line(st.lunrd, raw);
        if (rc == kIoEnd) {
            end_of_data(st, v);
            return;
        }
        if (rc != 0) {
            read_error(st, v, rc);
            return;
        }
        if (st.lunech >= 0) {
            std::string echo = raw;
            if (echo.size() < static_cast<std::size_t>(st.nchlin))
                echo.resize(static_cast<std::size_t>(st.nchlin), ' ');
            FIIECH(echo, static_cast<int>(echo.size()), st.lunech);
        }
        if (!raw.empty() && raw[0] == st.comment1) continue;
        if (v == Variant::Widen) widen(raw, st.separator);
        if (v == Variant::Spread) spread(raw);

        const auto f = std::find_if(raw.begin(), raw.end(), [](char c) { return !is_blank_or_tab(c); });
        if (f == raw.end() || *f == st.comment2) continue;
        const auto first = static_cast<std::size_t>(f - raw.begin());

        // The data end at a later comment character; characters line[0..last)
        // hold them, tabs as blanks, letters folded, then the end mark.
        const char* const r = raw.data();
        const void* const comment = std::memchr(r + first, st.comment2, raw.size() - first);
        std::size_t last = comment != nullptr ? static_cast<std::size_t>(static_cast<const char*>(comment) - r)
                                              : raw.size();
        while (last > first && is_blank_or_tab(r[last - 1])) --last;
        std::string& line = st.line;
        line.resize(last + 1);
        char* const out = line.data();
        std::memset(out, ' ', first);
        if (st.case_flag == 1) {
            for (std::size_t i = first; i < last; ++i) {
                const char c = r[i] == '\t' ? ' ' : r[i];
                out[i] = static_cast<unsigned char>(c - 'a') < 26 ? static_cast<char>(c - 'a' + 'A') : c;
            }
        } else {
            for (std::size_t i = first; i < last; ++i) out[i] = r[i] == '\t' ? ' ' : r[i];
        }
        out[last] = 'S';
        st.raw.swap(raw);
        st.first = static_cast<int>(first) + 1;
        st.last = static_cast<int>(last);
        st.cursor = st.first;
        return;
    }
}

}  // namespace

FreeFormatState& fii() {
    static FreeFormatState state;
    return state;
}

void FIIECH(std::string_view text, int n, int unit) {
    if (unit < 0) return;
    const auto len = std::min(text.size(), static_cast<std::size_t>(std::max(n, 0)));
    std::string out = " ";
    out.append(text.substr(0, len));
    unit_write_line(out_unit(unit), out);
}

void FIIOPN(int nchlin, int ncmtch, int lunrd, int lunmsg, int lunech, int& ierr) {
    FreeFormatState& st = fii();
    if (nchlin < 1 || nchlin > kMaxLineLength || ncmtch < 1 || (lunrd < 0 && lunrd != kMemoryUnit)) {
        ierr = -1;
        fmt::LineBuilder()
            .slash()
            .slash()
            .slash()
            .text(" *** ERROR RETURN FROM  K E X  LIBRARY ROUTINE FIIOPN")
            .slash()
            .x(5)
            .text("ILLEGAL PARAMETER(S) :  NCHLIN =")
            .i(nchlin, 5)
            .slash()
            .x(29)
            .text("NCMTCH =")
            .i(ncmtch, 5)
            .slash()
            .x(29)
            .text("LUNRD  =")
            .i(lunrd, 5)
            .write(out_unit(st.lunmsg));
        return;
    }
    st.nchlin = nchlin;
    st.ncmtch = ncmtch;
    st.lunrd = lunrd;
    st.lunmsg = lunmsg;
    st.lunech = lunech;
    st.comment1 = '*';
    st.comment2 = '!';
    st.blank = ' ';
    st.separator = ',';
    st.case_flag = 1;
    st.word.clear();
    st.current_char = ' ';
    st.status = 0;
    st.line_count = 0;
    st.eod_allowance = 0;
    st.eod_count = 0;
    st.last_int = 0;
    st.last_real = 0.0;
    st.last_digit = 0;
    st.accumulator = 0;
    st.exponent = 0;
    st.extent_start = 0;
    st.extent_end = 0;
    ierr = 0;
}

void FIISET(int value, int code) {
    FreeFormatState& st = fii();
    switch (code) {
        case 1: st.lunrd = value; break;
        case 2: st.lunmsg = value; break;
        case 3: st.lunech = value; break;
        case 11: st.case_flag = value; break;
        case 12: st.eod_allowance = value; break;
        case 13: st.eod_count = value; break;
        case 21: st.nchlin = std::clamp(value, 1, kMaxLineLength); break;
        case 22: st.ncmtch = std::max(value, 1); break;
        default: break;
    }
}

void FIISC1(char c) { fii().comment1 = c; }

void FIISCH(char c, int code) {
    FreeFormatState& st = fii();
    if (code == 1) st.comment1 = c;
    if (code == 2) st.comment2 = c;
    if (code == 3) st.separator = c;
}

void FIIREW() {
    FreeFormatState& st = fii();
    if (st.lunrd < 0) {
        st.memory_pos = 0;
        st.memory_status = 0;
    } else {
        unit_rewind(st.lunrd);
    }
}

bool FIIMEM(std::string_view text) {
    if (text.size() > kMaxMemorySource) return false;
    FreeFormatState& st = fii();
    st.memory.assign(text);
    st.memory_pos = 0;
    st.memory_status = 0;
    return true;
}

void FIIRLN() { read_line(Variant::Widen); }
void FIIRL2() { read_line(Variant::Plain); }
void FIIRL3() { read_line(Variant::Spread); }

void FIIBCK() {
    FreeFormatState& st = fii();
    if (st.lunrd < 0) {
        memory_back(st);
    } else {
        unit_backspace(st.lunrd);
    }
}

bool FIIEOD() { return fii().eod_count > 0; }

int FIISTA() { return fii().status; }

void FIISKB() {
    FreeFormatState& st = fii();
    if (st.cursor < 1) st.cursor = 1;
    while (st.cursor <= st.last && st.at(st.cursor) == ' ') ++st.cursor;
}

bool FIIEOL() {
    FIISKB();
    const FreeFormatState& st = fii();
    return st.cursor > st.last;
}

bool FIILET() {
    FreeFormatState& st = fii();
    if (st.cursor < 1 || st.cursor > st.last) return false;
    const char c = st.at(st.cursor);
    if (c < 'A' || c > 'Z') return false;
    st.current_char = c;
    ++st.cursor;
    return true;
}

bool FIIDIG() {
    FreeFormatState& st = fii();
    if (st.cursor < 1 || st.cursor > st.last) return false;
    const char c = st.at(st.cursor);
    if (!is_digit(c)) return false;
    st.last_digit = c - '0';
    ++st.cursor;
    return true;
}

bool FIIEND() {
    FreeFormatState& st = fii();
    if (st.cursor < 1) st.cursor = 1;
    const char c = st.at(st.cursor);
    if (c == ' ') {
        FIISKB();
        if (st.cursor <= st.last && st.at(st.cursor) == st.separator) {
            ++st.cursor;
            FIISKB();
        }
        return true;
    }
    if (st.cursor <= st.last && c == st.separator) {
        ++st.cursor;
        FIISKB();
        return true;
    }
    return FIIEOL();
}

bool FIILIT(std::string_view str) {
    FreeFormatState& st = fii();
    if (st.cursor < 1 || st.cursor > st.last) return false;
    std::size_t k = 0;
    while (k < str.size()) {
        const int pos = st.cursor + static_cast<int>(k);
        if (pos > st.last || st.at(pos) != str[k]) break;
        ++k;
    }
    if (k == str.size()) {
        st.cursor += static_cast<int>(k);
        return true;
    }
    if (static_cast<int>(k) >= st.ncmtch) {
        st.cursor += static_cast<int>(k);
        FIIMOV(0);
        return true;
    }
    return false;
}

bool FIIMAT(std::string_view str) {
    FIISKB();
    return FIILIT(str);
}

void FIIMOV(int n) {
    FreeFormatState& st = fii();
    if (n != 0) {
        st.cursor = std::clamp(st.cursor + n, 1, st.last + 1);
        return;
    }
    if (st.cursor < 1) st.cursor = 1;
    while (st.cursor <= st.last && st.at(st.cursor) != ' ') ++st.cursor;
    if (st.cursor > st.last + 1) st.cursor = st.last + 1;
}

bool FIIWRD() {
    FreeFormatState& st = fii();
    if (st.cursor > st.last) return false;
    FIISKB();
    const int keep_cursor = st.cursor;
    const char keep_char = st.current_char;
    const int keep_digit = st.last_digit;
    if (!FIILET()) return false;
    std::string w(1, st.current_char);
    while (w.size() < 32) {
        if (FIILET()) {
            w.push_back(st.current_char);
        } else if (FIIDIG()) {
            w.push_back(static_cast<char>('0' + st.last_digit));
        } else {
            break;
        }
    }
    if (!FIIEND()) {
        st.cursor = keep_cursor;
        st.current_char = keep_char;
        st.last_digit = keep_digit;
        return false;
    }
    st.word = std::move(w);
    return true;
}

std::string FIITXT(int width) {
    std::string out = fii().word;
    out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return out;
}

bool FIIINT() {
    FreeFormatState& st = fii();
    if (st.cursor > st.last) return false;
    const int keep_cursor = st.cursor;
    const std::int64_t keep_acc = st.accumulator;
    int sign = 1;
    if (FIIMAT("+")) {
        sign = 1;
    } else if (FIIMAT("-")) {
        sign = -1;
    }
    std::int64_t value = 0;
    int ndig = 0;
    bool too_big = false;
    while (FIIDIG()) {
        ++ndig;
        if (value > (INT64_MAX - st.last_digit) / 10) {
            too_big = true;
        } else {
            value = value * 10 + st.last_digit;
        }
    }
    const std::int64_t signed_value = sign * value;
    if (ndig > 0 && !too_big && signed_value >= INT32_MIN && signed_value <= INT32_MAX && FIIEND()) {
        st.accumulator = value;
        st.last_int = static_cast<std::int32_t>(signed_value);
        return true;
    }
    st.accumulator = keep_acc;
    st.cursor = keep_cursor;
    return false;
}

std::int32_t FIIIVL() { return fii().last_int; }

double FIIRVL() { return fii().last_real; }

bool plain_number(double& value) {
    FreeFormatState& st = fii();
    const int last = st.last;
    const char sep = st.separator;
    // A separator that can stand inside a number is left to the grammar.
    if (is_digit(sep) || sep == '+' || sep == '-' || sep == '.' || sep == 'E') return false;
    int p = st.cursor;
    if (p < 1 || p > last) return false;
    // The line ends with the mark 'S' at position last + 1: no digit, point,
    // sign or exponent letter, so the scans below stop there by themselves.
    const char* const text = st.line.data();
    const auto at = [text](int q) { return text[q - 1]; };
    while (at(p) == ' ') ++p;
    if (p > last) return false;

    bool negative = false;
    if (at(p) == '+' || at(p) == '-') {
        negative = at(p) == '-';
        ++p;
    }
    const int body = p;
    // The integer part as FIIINT accumulates it.
    std::int64_t magnitude = 0;
    bool too_big = false;
    while (is_digit(at(p))) {
        const int d = at(p) - '0';
        if (magnitude > (INT64_MAX - d) / 10) {
            too_big = true;
        } else {
            magnitude = magnitude * 10 + d;
        }
        ++p;
    }
    const int int_digits = p - body;
    bool integer = true;
    int frac_digits = 0;
    if (at(p) == '.') {
        integer = false;
        ++p;
        while (is_digit(at(p))) {
            ++p;
            ++frac_digits;
        }
    }
    if (int_digits == 0 && frac_digits == 0) return false;
    if (at(p) == 'E') {
        integer = false;
        int q = p + 1;
        if (at(q) == '+' || at(q) == '-') ++q;
        const int exp_start = q;
        while (is_digit(at(q))) ++q;
        if (q == exp_start || q - exp_start > 4) return false;
        p = q;
    }
    // The item must end here, as FIIEND takes it.
    if (p <= last && at(p) != ' ' && at(p) != sep) return false;

    const std::int64_t signed_magnitude = negative ? -magnitude : magnitude;
    const bool fits_int =
        integer && !too_big && signed_magnitude >= INT32_MIN && signed_magnitude <= INT32_MAX;
    double v = 0.0;
    if (!fits_int) {
        // Converted as FIIUNR converts it: the text behind the sign.
        const char* const first = text + (body - 1);
        const char* const end = text + (p - 1);
        const auto r = std::from_chars(first, end, v, std::chars_format::general);
        if (r.ec != std::errc{} || r.ptr != end || !std::isfinite(v)) return false;
        if (negative) v = -v;
    }

    // FIIEND: blanks, one separator, blanks.
    if (p <= last && at(p) == ' ') {
        while (p <= last && at(p) == ' ') ++p;
        if (p <= last && at(p) == sep) ++p;
    } else if (p <= last) {
        ++p;  // the separator
    }
    while (p <= last && at(p) == ' ') ++p;

    // The scratch as FIIINT (and FIIREA after a failed FIIINT) leaves it.
    if (int_digits > 0) st.last_digit = at(body + int_digits - 1) - '0';
    st.cursor = p;
    if (fits_int) {
        st.accumulator = magnitude;
        st.last_int = static_cast<std::int32_t>(signed_magnitude);
        value = static_cast<double>(st.last_int);
    } else {
        st.last_real = v;
        value = v;
    }
    return true;
}

bool FIINUM(double& value) {
    if (plain_number(value)) return true;
    if (FIIINT()) {
        value = FIIIVL();
        return true;
    }
    if (FIIREA()) {
        value = FIIRVL();
        return true;
    }
    return false;
}

namespace {

bool text_item(bool single_star) {
    FreeFormatState& st = fii();
    const int start = st.cursor;
    st.extent_start = start;
    double number = 0.0;
    if (FIIEOD() || FIIEOL() || FIINUM(number) || FIIWRD()) {
        st.extent_start = 0;
        st.extent_end = 0;
        st.cursor = start;
        return false;
    }
    if (st.status != 0) {
        st.extent_start = 0;
        st.extent_end = 0;
        return false;
    }
    st.extent_start = st.cursor;
    const char c = st.at(st.cursor);
    const bool star = single_star ? c == '*' : (c == '*' && st.at(st.cursor + 1) == '*');
    if (c == '%' || c == '!' || c == '#' || c == '\'' || star) {
        st.extent_start = 0;
        st.extent_end = 0;
        return false;
    }
    FIIMOV(0);
    st.extent_end = st.cursor;
    return true;
}

}  // namespace

bool FIINXT() { return text_item(false); }
bool FIINX2() { return text_item(true); }

std::string FIIRST(int width) {
    const FreeFormatState& st = fii();
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    std::string out;
    if (st.extent_start > 0 && st.extent_end > st.extent_start) {
        const auto from = static_cast<std::size_t>(st.extent_start - 1);
        if (from < st.raw.size()) {
            std::size_t len = static_cast<std::size_t>(st.extent_end - st.extent_start);
            len = std::min({len, std::size_t{132}, w});
            out = st.raw.substr(from, len);
            if (st.case_flag == 1) {
                for (char& c : out)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
        }
    }
    out.resize(w, ' ');
    return out;
}

std::string FIIRAW(int i1, int i2, int width) {
    const FreeFormatState& st = fii();
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    std::string out;
    if (i1 >= 1 && i2 >= i1) {
        const auto from = static_cast<std::size_t>(i1 - 1);
        if (from < st.raw.size()) out = st.raw.substr(from, static_cast<std::size_t>(i2 - i1 + 1));
    }
    if (out.size() > w) out.resize(w);
    out.resize(w, ' ');
    return out;
}

int FIIQRY(int code) {
    const FreeFormatState& st = fii();
    switch (code) {
        case 1: return st.cursor;
        case 2: return st.nchlin;
        case 3: return st.ncmtch;
        case 4: return st.case_flag;
        case 5: return st.lunrd;
        case 6: return st.lunmsg;
        case 7: return st.lunech;
        case 8: return st.eod_allowance;
        case 9: return static_cast<int>(std::min<std::int64_t>(st.line_count, INT32_MAX));
        case 10: return st.last;
        default: return 0;
    }
}

}  // namespace korvane
