#include "foreign/staad/staad_deck.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "records/control_records.h"

namespace korvane {
namespace stad {
namespace {

constexpr int kTextWidth = 16;
constexpr std::int64_t kMost = std::numeric_limits<std::uint32_t>::max();

// A character of a line that is split at once: letters, digits, the
// blank, the point and the signs. A line with any other (a tab, a comma,
// ";", "!", a quote...) is split by the reader.
constexpr bool plain_char(char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == ' ' || c == '.' || c == '+' || c == '-';
}

// Each character as the working line of a plain line holds it (letters
// folded), 0 for a character that is not plain.
struct PlainFold {
    std::array<char, 256> to{};
    constexpr PlainFold() {
        for (int c = 0; c < 256; ++c) {
            const auto ch = static_cast<char>(c);
            if (plain_char(ch)) to[static_cast<std::size_t>(c)] = ascii_upper(ch);
        }
    }
};
constexpr PlainFold kPlainFold;

std::string_view trimmed_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// 1e0 .. 1e15: each exactly a double.
constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A short number's kind and value from its COUNT digits read as one
// integer, FRACTION of them after its point (POINT: it has one). False when
// it is not short: no digit, more than fifteen, or more than nine without a
// point.
bool short_value(std::uint64_t digits, std::size_t count, std::size_t fraction, bool point, bool negative, int& kind,
                 double& value) {
    if (count == 0 || count > 15 || (!point && count > 9)) return false;
    if (!point) {
        // An integer of at most nine digits: FIIINT's, as a 32-bit word.
        const auto magnitude = static_cast<std::int32_t>(digits);
        kind = 1;
        value = static_cast<double>(negative ? -magnitude : magnitude);
        return true;
    }
    // At most fifteen digits over a power of ten, both exact: one division,
    // rounded once.
    const double d = static_cast<double>(digits);
    const double v = fraction == 0 ? d * kTens[0] : d / kTens[fraction];
    kind = 2;
    value = negative ? -v : v;
    return true;
}

}  // namespace

bool short_number(std::string_view token, int& kind, double& value) {
    std::size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) ++i;
    std::uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (is_ascii_digit(c)) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return short_value(digits, static_cast<std::size_t>(count), static_cast<std::size_t>(fraction), point, negative,
                       kind, value);
}

namespace {

// TO[0..16) := the LEN characters at T and blanks after them. T may be read
// sixteen characters far (the texts end with sixteen blanks).
void put_text(char* to, const char* t, std::size_t len) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
        // The low N bytes of a word.
        const auto low = [](std::size_t n) { return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1; };
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, t, 8);
        std::memcpy(&b, t + 8, 8);
        const std::uint64_t ka = low(len), kb = low(len > 8 ? len - 8 : 0);
        a = (a & ka) | (kBlanks & ~ka);
        b = (b & kb) | (kBlanks & ~kb);
        std::memcpy(to, &a, 8);
        std::memcpy(to + 8, &b, 8);
    } else {
        std::memcpy(to, t, len);
        std::memset(to + len, ' ', kTextWidth - len);
    }
}

}  // namespace

void Deck::note_line(std::int64_t k, std::string_view raw) {
    if (!raw.empty() && raw[0] == '*') return;  // a comment line: never offered
    const std::size_t at = raw.find_first_not_of(" \t");
    if (at == std::string_view::npos) return;
    const char c = raw[at];
    if (is_ascii_digit(c) || c == '+' || c == '-' || c == '.') return;
    led_.push_back(k);
    led_char_.push_back(c);
}

void Deck::add_item(int kind, double value, std::string_view text) {
    text = trimmed_right(text.substr(0, std::min<std::size_t>(text.size(), kTextWidth)));
    kind_.push_back(static_cast<std::int8_t>(kind));
    value_.push_back(value);
    text_len_.push_back(static_cast<std::uint8_t>(text.size()));
    text_.append(text);
}

std::string_view Deck::line(std::int64_t k) const {
    if (k == 0) return {first_.data(), first_.size() - kTextWidth};
    const auto ks = static_cast<std::size_t>(k);
    const char* const from = k < tail_line_ ? rest_.data() + offset_[ks]
                                            : tail_.data() + (offset_[ks] - offset_[static_cast<std::size_t>(tail_line_)]);
    std::size_t n = static_cast<std::size_t>(offset_[ks + 1] - offset_[ks]);
    if (n > 0 && from[n - 1] == '\n') --n;
    while (n > 0 && from[n - 1] == '\r') --n;  // a line's text never ends in a carriage return
    return {from, n};
}

// A line of plain characters, split where it is read as the reader would
// split it: its working line (letters folded, up to its last character
// other than a blank) split into items as next_mixed_item takes them (a
// number by scan_plain_number, its text as written; a word of at most 32
// letters and digits, folded), from item C of the lists on. A short number
// (see short_number) is read as its characters are walked. kReader when an
// item is neither (the reader splits the line), kNoRoom when the lists are
// full; C is then not to be trusted. The line may be read sixteen
// characters past its end (the texts end with sixteen blanks).
Deck::Split Deck::split_plain(std::string_view raw, char separator, std::size_t& c, std::span<int> kinds,
                              std::span<double> values, std::span<std::string> texts) const {
    const char* const line = raw.data();
    std::size_t last = raw.size();
    while (last > 0 && line[last - 1] == ' ') --last;
    const std::size_t room = std::min({kinds.size(), values.size(), texts.size()});
    bool folded = false;  // work_ holds the working line
    std::size_t i = 0;
    while (i < last) {
        while (line[i] == ' ') ++i;  // line[last - 1] is no blank
        const std::size_t b = i;
        const char lead = line[b];
        int kind = 3;
        double value = 0.0;
        const bool number = is_ascii_digit(lead) || lead == '-' || lead == '+' || lead == '.';
        if (number) {
            const std::size_t from = lead == '-' || lead == '+' ? b + 1 : b;
            std::size_t j = from;
            std::size_t at = 0;  // where the point is, 0 for none
            std::uint64_t digits = 0;
            for (; j < last; ++j) {
                const unsigned d = static_cast<unsigned char>(line[j]) - unsigned{'0'};
                if (d < 10) {
                    digits = digits * 10 + d;
                } else if (line[j] == '.' && at == 0) {
                    at = j + 1;
                } else {
                    break;
                }
            }
            const bool point = at != 0;
            const std::size_t count = j - from - (point ? 1 : 0);
            const std::size_t fraction = point ? j - at : 0;
            // The token ends where its digits do: a short number, converted
            // as short_number converts it.
            const bool short_one = (j == last || line[j] == ' ') &&
                                   short_value(digits, count, fraction, point, lead == '-', kind, value);
            while (j < last && line[j] != ' ') ++j;
            i = j;
            if (!short_one) {
                if (!folded) {
                    work_.resize(last + 1);
                    for (std::size_t k = 0; k < last; ++k)
                        work_[k] = kPlainFold.to[static_cast<unsigned char>(line[k])];
                    work_[last] = 'S';  // the reader's end mark
                    folded = true;
                }
                PlainNumber n;
                // Ends at the token's end or fails (the item must end there).
                if (!scan_plain_number(work_.data() + b, work_.data() + last, separator, n)) return Split::kReader;
                kind = n.is_int ? 1 : 2;
                value = n.value;
            }
        } else {
            while (i < last && line[i] != ' ') ++i;
            if (i - b > 32) return Split::kReader;
        }
        if (c == room) return Split::kNoRoom;
        const std::size_t len = i - b;
        std::string& s = texts[c];
        if (s.size() != kTextWidth) s.resize(kTextWidth);
        put_text(s.data(), line + b, std::min<std::size_t>(len, kTextWidth));  // a number as written
        if (!number) {
            // A word: a letter, then letters and digits, folded.
            for (std::size_t k = 0; k < len; ++k) {
                const char x = kPlainFold.to[static_cast<unsigned char>(line[b + k])];
                if (!(is_ascii_upper(x) || (k > 0 && is_ascii_digit(x)))) return Split::kReader;
                if (k < kTextWidth) s[k] = x;
            }
        }
        kinds[c] = kind;
        values[c] = value;
        ++c;
    }
    return Split::kDone;
}

// The reader's working line split as STAD_RDMIX splits it.
void Deck::split_general(std::size_t k, std::string& item) {
    while (!FIIEOL()) {
        int kind = 3;
        double value = 0.0;
        if (!next_mixed_item(kTextWidth, kind, value, item)) {
            flags_[k] |= kCommentEnd;
            return;
        }
        add_item(kind, value, item);
    }
}

bool Deck::build(int lu) {
    *this = Deck();
    const auto fail = [&] {
        *this = Deck();
        unit_rewind(lu);
        return false;
    };
    // The lines as the unit gives them (the first one copied, as the view of
    // a read lasts only to the next one): where each begins, and those that
    // the command search may stop at.
    unit_rewind(lu);
    std::string_view view;
    const int rc = unit_read_view(lu, view);
    if (rc != 0 && rc != kIoEnd) return fail();
    if (rc == 0) {
        first_.assign(view);
        note_line(0, first_);
        first_.append(kTextWidth, ' ');  // room for reading sixteen characters from any line
        lines_ = 1;
        terminated_ = 1;
        // The rest of the file where the unit holds it (read-only, kept
        // while the unit is open and not written, as during the reading).
        rest_ = unit_view_block(lu);
        const std::string_view held = unit_held_text(lu);
        if (!rest_.empty() && held.data() + held.size() != rest_.data() + rest_.size()) return fail();
        offset_.reserve(static_cast<std::size_t>(std::count(rest_.begin(), rest_.end(), '\n')) + 3);
        offset_.assign(2, 0);
        std::size_t p = 0;
        // Split as the unit splits (find_line_end): a line feed with the
        // carriage returns before it, or a carriage return alone, ends a line.
        const char* const stop = rest_.data() + rest_.size();
        while (p < rest_.size()) {
            const char* const at = rest_.data() + p;
            const std::optional<LineEnd> e = find_line_end(at, stop);
            const char* text_end = e ? e->text_end : stop;
            if (!e)
                while (text_end > at && text_end[-1] == '\r') --text_end;  // returns that end the file end its last line
            note_line(lines_, std::string_view(at, static_cast<std::size_t>(text_end - at)));
            ++lines_;
            if (e || text_end != stop) ++terminated_;
            p = e ? static_cast<std::size_t>(e->next - rest_.data()) : rest_.size();
            offset_.push_back(static_cast<std::int64_t>(p));
        }
        // The last lines, those that end less than sixteen characters from
        // the end of the file, in a copy of their own with room after them.
        tail_line_ = lines_;
        while (tail_line_ > 1 &&
               offset_[static_cast<std::size_t>(tail_line_)] + kTextWidth > static_cast<std::int64_t>(rest_.size()))
            --tail_line_;
        tail_.assign(rest_.substr(static_cast<std::size_t>(offset_[static_cast<std::size_t>(tail_line_)])));
        tail_.append(kTextWidth, ' ');
    }

    // The lines that are not plain split as STAD_RDMIX has the line reader
    // split them, by the reader, moved to the line (messages to no unit: a
    // failure here leaves the reading to the passes, which report it).
    int ier = 0;
    unit_rewind(lu);
    FIIOPN(132, 8, lu, -1, -1, ier);
    if (ier != 0) return fail();
    FIISET(1, 12);
    FIISC1('*');
    FIISCH(' ', 3);
    FIISET(lu, 1);
    FIIREW();
    const auto n = static_cast<std::size_t>(lines_);
    general_item_.assign(1, 0);
    general_text_.assign(1, 0);
    flags_.assign(n, 0);
    std::string item;
    FreeFormatState& st = fii();
    std::int64_t at = 0;  // the reader's line
    for (std::int64_t k = 0; k < lines_; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        const std::string_view raw = line(k);
        // The lines the reader passes over: comment lines, empty lines and
        // those led by the comment character.
        const std::size_t lead = raw.find_first_not_of(" \t");
        if ((raw.empty() || raw[0] != '*') && lead != std::string_view::npos && raw[lead] != '!') {
            flags_[ks] = kData;
            const auto plain = [](char c) { return kPlainFold.to[static_cast<unsigned char>(c)] != 0; };
            if (std::all_of(raw.begin(), raw.end(), plain)) {
                flags_[ks] |= kPlain;
            } else {
                st.line_count += k - at;
                advance(lu, at, k);
                FIIRL3();
                at = k + 1;
                if (FIIEOD() || FIISTA() != 0 || st.line_count != at) return fail();
                split_general(ks, item);
                if (kind_.size() >= static_cast<std::size_t>(kMost) || text_.size() >= static_cast<std::size_t>(kMost))
                    return fail();
                general_.push_back(k);
                general_item_.push_back(static_cast<std::uint32_t>(kind_.size()));
                general_text_.push_back(static_cast<std::uint32_t>(text_.size()));
            }
        }
    }
    text_.append(kTextWidth, ' ');  // room for reading sixteen characters from any text
    unit_rewind(lu);
    return true;
}

void Deck::advance(int lu, std::int64_t from, std::int64_t to) const {
    if (to <= from) return;
    std::string_view v;
    if (from == 0) {
        unit_read_view(lu, v);  // the first line, past its byte-order mark
        from = 1;
    }
    const std::int64_t whole = std::min(to, terminated_);
    if (whole > from) {
        unit_take_viewed(lu, static_cast<std::size_t>(offset_[static_cast<std::size_t>(whole)] -
                                                      offset_[static_cast<std::size_t>(from)]),
                         whole - from);
        from = whole;
    }
    for (; from < to; ++from) unit_read_view(lu, v);  // the last line, without a line feed
}

bool Deck::read(int lu, int& nitem, std::span<int> kinds, std::span<double> values, std::span<std::string> texts,
                std::int64_t& line_start) const {
    // Once the end of the file has been met in this opening, the reader
    // answers every read with the end: left to it.
    if (fii().eod_count > 0) return false;
    const std::int64_t p = unit_line_number(lu);
    if (p < 0 || p >= lines_) return false;
    const std::size_t room = std::min({kinds.size(), values.size(), texts.size()});
    std::size_t c = 0;
    std::int64_t k = p;
    std::int64_t first = -1;
    // A last item "-" continues the line on the next one: it is taken off.
    const auto continued = [&] {
        if (c < 1 || texts[c - 1][0] != '-' || texts[c - 1][1] != ' ') return false;
        texts[c - 1].assign(kTextWidth, ' ');
        kinds[c - 1] = 0;
        --c;
        return true;
    };
    for (;;) {
        while (k < lines_ && flags_[static_cast<std::size_t>(k)] == 0) ++k;
        if (k == lines_) return false;
        if (first < 0) first = k;
        const auto ks = static_cast<std::size_t>(k);
        if ((flags_[ks] & kPlain) != 0) {
            if (split_plain(line(k), fii().separator, c, kinds, values, texts) != Split::kDone) return false;
            ++k;
            if (continued()) continue;
            break;
        }
        const auto at = std::lower_bound(general_.begin(), general_.end(), k);
        const auto g = static_cast<std::size_t>(at - general_.begin());
        const std::size_t from = general_item_[g], to = general_item_[g + 1];
        if (c + (to - from) > room) return false;
        const char* t = text_.data() + general_text_[g];
        for (std::size_t i = from; i < to; ++i, ++c) {
            kinds[c] = kind_[i];
            values[c] = value_[i];
            const std::size_t len = text_len_[i];
            std::string& s = texts[c];
            if (s.size() == kTextWidth) {
                put_text(s.data(), t, len);
            } else {
                s.assign(t, len);
                s.append(kTextWidth - len, ' ');
            }
            t += len;
        }
        ++k;
        if ((flags_[ks] & kCommentEnd) != 0) break;
        if (continued()) continue;
        break;
    }
    FreeFormatState& st = fii();
    line_start = st.line_count + (first - p) + 1;
    st.line_count += k - p;
    st.status = 0;
    advance(lu, p, k);
    nitem = static_cast<int>(c);
    return true;
}

bool Deck::pass_over(int lu, LineTaker take, void* context, char also) const {
    if (also != '\0' && also != '@') return false;
    const std::int64_t p = std::min(unit_line_number(lu), lines_);
    std::int64_t target = lines_;
    for (auto it = std::lower_bound(led_.begin(), led_.end(), p); it != led_.end(); ++it) {
        const auto j = static_cast<std::size_t>(it - led_.begin());
        const char c = led_char_[j];
        if (!is_ascii_letter(c) && !(also != '\0' && c == also)) continue;
        if (!take(context, line(*it))) {
            target = *it;
            break;
        }
    }
    fii().line_count += target - p;
    advance(lu, p, target);
    return true;
}

std::size_t Deck::bytes() const {
    return first_.size() + tail_.size() + offset_.size() * 8 + flags_.size() + general_.size() * 8 +
           general_item_.size() * 4 + general_text_.size() * 4 + kind_.size() + value_.size() * 8 +
           text_len_.size() + text_.size() + led_.size() * 8 + led_char_.size();
}

}  // namespace stad
}  // namespace korvane
