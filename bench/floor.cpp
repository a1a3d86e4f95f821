// The floors of the conversion benchmark: the fastest honest way to do the
// reading or the writing part of a conversion on the same bytes, run as a
// process of its own. Each mode prints one line, "seconds numbers sum": the
// time of the measured work, the count of numbers and their sum (which
// keeps the work from being optimised away).
//
//   korvane_floor sesam FILE         block reads, std::from_chars on every
//                                    16-column field of every card line
//   korvane_floor tokens FILE        block reads, std::from_chars on every
//                                    blank-separated token that starts
//                                    like a number (a structure file)
//   korvane_floor sacs FILE          block reads, std::from_chars on every
//                                    fixed-column number field of the JOINT,
//                                    GRUP, PGRUP and LOAD cards (blank
//                                    fields skipped), blank-separated tokens
//                                    of any other card (a SACS deck)
//   korvane_floor sesam-write FILE OUT
//                                    the cards of the SESAM file FILE
//                                    (read first, not timed) formatted again
//                                    with the program's own E16.8 field
//                                    writer (fmt::put_exp) into one buffer
//                                    and written to OUT
//   korvane_floor tokens-write FILE OUT
//                                    the lines of the free-format file FILE
//                                    (read first, not timed): every token
//                                    that is a plain number formatted again
//                                    in its own field (integers with the
//                                    program's I field writer, reals with its
//                                    F or E field writer, the width from the
//                                    token before), the rest copied, into one
//                                    buffer, written to OUT; a line on the
//                                    error output says when OUT differs from
//                                    FILE (then the floor is no honest one)
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBlock = std::size_t{1} << 20;

struct Tally {
    std::int64_t numbers = 0;
    double sum = 0.0;

    void add(const char* first, const char* last) {
        double v = 0.0;
        if (first < last && *first == '+') ++first;
        const auto r = std::from_chars(first, last, v);
        if (r.ec == std::errc{}) {
            sum += v;
            ++numbers;
        }
    }
};

// Calls line(first, last) for every line of the file, read in blocks of
// kBlock bytes (a line that crosses a block boundary is moved to the front
// of the buffer first). False when the file cannot be read.
template <class Line>
bool each_line(const char* path, Line line) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    std::vector<char> buf(2 * kBlock);
    std::size_t have = 0;
    for (;;) {
        if (buf.size() - have < kBlock) buf.resize(buf.size() * 2);
        const ssize_t n = read(fd, buf.data() + have, kBlock);
        if (n < 0) {
            close(fd);
            return false;
        }
        const bool end = n == 0;
        have += static_cast<std::size_t>(n);
        const char* p = buf.data();
        const char* const stop = buf.data() + have;
        for (;;) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
            if (nl == nullptr) {
                if (end && p < stop) line(p, stop);
                break;
            }
            line(p, nl);
            p = nl + 1;
        }
        if (end) break;
        have = static_cast<std::size_t>(stop - p);
        std::memmove(buf.data(), p, have);
    }
    close(fd);
    return true;
}

// SESAM cards: columns 9-24, 25-40, 41-56 and 57-72 hold the values.
void sesam_line(Tally& t, const char* first, const char* last) {
    for (const char* f = first + 8; f < last; f += 16) {
        const char* e = f + 16 < last ? f + 16 : last;
        const char* p = f;
        while (p < e && *p == ' ') ++p;
        t.add(p, e);
    }
}

// Blank-separated tokens; those that start like a number are converted.
void token_line(Tally& t, const char* first, const char* last) {
    const char* p = first;
    while (p < last) {
        while (p < last && (*p == ' ' || *p == '\r' || *p == '\t')) ++p;
        const char* tok = p;
        while (p < last && *p != ' ' && *p != '\r' && *p != '\t') ++p;
        if (tok == p) continue;
        const char c = *tok == '-' || *tok == '+' ? (tok + 1 < p ? tok[1] : 'x') : *tok;
        if ((c >= '0' && c <= '9') || c == '.') t.add(tok, p);
    }
}

// SACS cards: the number fields of the cards that hold numbers in fixed
// columns (1-based first column, width), the others as tokens.
struct SacsField {
    int column = 0, width = 0;  // 0: no more fields
};
struct SacsLayout {
    std::string_view key;
    SacsField fields[7];
};
constexpr SacsLayout kSacsLayouts[] = {
    {"JOINT", {{12, 7}, {19, 7}, {26, 7}, {33, 7}, {40, 7}, {47, 7}}},
    {"GRUP", {{18, 6}, {24, 6}, {31, 5}, {36, 5}, {41, 5}, {71, 6}, {77, 4}}},
    {"PGRU", {{11, 6}, {18, 6}, {24, 6}, {30, 6}, {73, 8}}},
    {"LOAD", {{17, 7}, {24, 7}, {31, 7}, {38, 7}, {46, 7}, {53, 7}}},
};
void sacs_line(Tally& t, const char* first, const char* last) {
    const std::string_view line(first, static_cast<std::size_t>(last - first));
    for (const SacsLayout& l : kSacsLayouts) {
        if (!line.starts_with(l.key) || line.starts_with("LOADCN") || line.starts_with("LOADLB")) continue;
        for (const auto& [column, width] : l.fields) {
            if (width == 0 || static_cast<std::size_t>(column) > line.size()) break;
            std::string_view field = line.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width));
            while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
            while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
            if (!field.empty()) t.add(field.data(), field.data() + field.size());
        }
        return;
    }
    token_line(t, first, last);
}

struct Card {
    std::string name;  // 8 characters
    std::vector<double> values;
};

// The cards of a SESAM file: a line with a name in columns 1-8 starts a
// card, a line with blank columns 1-8 continues it.
std::vector<Card> read_cards(const char* path, bool& ok) {
    std::vector<Card> cards;
    ok = each_line(path, [&](const char* first, const char* last) {
        const std::string_view line(first, static_cast<std::size_t>(last - first));
        const std::string_view head = line.substr(0, std::min<std::size_t>(line.size(), 8));
        if (head.find_first_not_of(' ') != std::string_view::npos || cards.empty()) {
            cards.push_back({std::string(head), {}});
            cards.back().name.resize(8, ' ');
        }
        for (std::size_t f = 8; f < line.size(); f += 16) {
            std::string_view field = line.substr(f, 16);
            while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
            double v = 0.0;
            if (std::from_chars(field.data(), field.data() + field.size(), v).ec == std::errc{})
                cards.back().values.push_back(v);
        }
    });
    return cards;
}

// A piece of a free-format line: text copied as it stands, or a number
// formatted again in a field as wide as its text and the blanks before it.
struct Piece {
    enum Kind { Text, Int, Fixed, Exp } kind = Text;
    std::string_view text;  // Text: the characters; else the field as written
    int w = 0, d = 0, scale = 0;
    std::int64_t i = 0;
    double v = 0.0;
};

// The field of the number TOKEN (its leading blanks included in FIELD), or
// a Text piece when it is no plain number: digits with an optional sign, or
// digits, a point and digits, with an optional exponent E+dd.
Piece number_piece(std::string_view field, std::string_view token) {
    Piece p{Piece::Text, field};
    const std::size_t sign = token[0] == '-' || token[0] == '+' ? 1 : 0;
    const std::size_t point = token.find('.');
    const std::size_t e = token.find('E');
    const std::string_view mant = token.substr(sign, std::min(e, token.size()) - sign);
    if (mant.empty() || mant.find_first_not_of("0123456789.") != std::string_view::npos) return p;
    p.w = static_cast<int>(field.size());
    if (point == std::string_view::npos) {
        if (e != std::string_view::npos || std::from_chars(token.data() + sign, token.data() + token.size(), p.i).ec != std::errc{})
            return p;
        if (token[0] == '-') p.i = -p.i;
        p.kind = Piece::Int;
        return p;
    }
    if (std::from_chars(token.data() + sign, token.data() + token.size(), p.v).ec != std::errc{}) return p;
    if (token[0] == '-') p.v = -p.v;
    p.d = static_cast<int>(std::min(e, token.size()) - point - 1);
    p.kind = e == std::string_view::npos ? Piece::Fixed : Piece::Exp;
    // A digit other than 0 before the point: the one-digit scale.
    p.scale = p.kind == Piece::Exp && point > sign && token[point - 1] != '0' ? 1 : 0;
    return p;
}

// The pieces of every line of TEXT, a line end after each line.
std::vector<Piece> pieces_of(std::string_view text) {
    std::vector<Piece> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        std::size_t p = 0;
        while (p < line.size()) {
            const std::size_t tok = line.find_first_not_of(' ', p);
            if (tok == std::string_view::npos) {
                pieces.push_back({Piece::Text, line.substr(p)});
                break;
            }
            const std::size_t stop = std::min(line.find(' ', tok), line.size());
            pieces.push_back(number_piece(line.substr(p, stop - p), line.substr(tok, stop - tok)));
            p = stop;
        }
        pieces.push_back({Piece::Text, "\n"});
        at = end + 1;
    }
    return pieces;
}

// The pieces formatted into one buffer.
std::string write_pieces(const std::vector<Piece>& pieces, Tally& t) {
    std::size_t room = 0;
    for (const Piece& p : pieces) room += p.kind == Piece::Text ? p.text.size() : static_cast<std::size_t>(p.w);
    std::string out(room, ' ');
    char* o = out.data();
    namespace fmt = korvane::fmt;
    for (const Piece& p : pieces) {
        switch (p.kind) {
            case Piece::Text:
                std::memcpy(o, p.text.data(), p.text.size());
                o += p.text.size();
                continue;
            case Piece::Int:
                o += fmt::put_int(o, p.i, p.w);
                t.sum += static_cast<double>(p.i);
                break;
            case Piece::Fixed:
                o += fmt::put_fixed(o, p.v, p.w, p.d);
                t.sum += p.v;
                break;
            case Piece::Exp: {
                bool overflow = false;
                o += fmt::put_exp(o, p.v, p.w, p.d, p.scale, 'E', &overflow);
                t.sum += p.v;
                break;
            }
        }
        ++t.numbers;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

bool read_file(const char* path, std::string& text) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    char buf[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool write_file(const char* path, const std::string& text) {
    std::FILE* out = std::fopen(path, "wb");
    return out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fclose(out) == 0;
}

int usage(const char* self) {
    std::fprintf(stderr, "usage: %s sesam FILE | tokens FILE | sacs FILE | sesam-write FILE OUT | tokens-write FILE OUT\n", self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage(argv[0]);
    const std::string_view mode = argv[1];
    Tally t;
    double seconds = 0.0;
    if (mode == "sesam" || mode == "tokens" || mode == "sacs") {
        const auto t0 = Clock::now();
        const bool ok = mode == "sesam"  ? each_line(argv[2], [&](const char* f, const char* l) { sesam_line(t, f, l); })
                        : mode == "sacs" ? each_line(argv[2], [&](const char* f, const char* l) { sacs_line(t, f, l); })
                                         : each_line(argv[2], [&](const char* f, const char* l) { token_line(t, f, l); });
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!ok) {
            std::perror(argv[2]);
            return 1;
        }
    } else if (mode == "sesam-write" && argc >= 4) {
        bool ok = false;
        const std::vector<Card> cards = read_cards(argv[2], ok);
        if (!ok) {
            std::perror(argv[2]);
            return 1;
        }
        const auto t0 = Clock::now();
        std::size_t room = 0;
        for (const Card& c : cards) room += 9 + c.values.size() * 16 + (c.values.size() / 4 + 1) * 9;
        std::string text(room, ' ');
        char* p = text.data();
        for (const Card& c : cards) {
            std::memcpy(p, c.name.data(), 8);
            p += 8;
            for (std::size_t k = 0; k < c.values.size(); ++k) {
                if (k > 0 && k % 4 == 0) {
                    std::memcpy(p, "\n        ", 9);
                    p += 9;
                }
                bool overflow = false;
                p += korvane::fmt::put_exp(p, c.values[k], 16, 8, 0, 'E', &overflow);
                t.sum += c.values[k];
                ++t.numbers;
            }
            *p++ = '\n';
        }
        text.resize(static_cast<std::size_t>(p - text.data()));
        if (!write_file(argv[3], text)) {
            std::perror(argv[3]);
            return 1;
        }
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    } else if (mode == "tokens-write" && argc >= 4) {
        std::string in;
        if (!read_file(argv[2], in)) {
            std::perror(argv[2]);
            return 1;
        }
        const std::vector<Piece> pieces = pieces_of(in);
        const auto t0 = Clock::now();
        const std::string text = write_pieces(pieces, t);
        if (!write_file(argv[3], text)) {
            std::perror(argv[3]);
            return 1;
        }
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (text != in) std::fprintf(stderr, "tokens-write: %s differs from %s\n", argv[3], argv[2]);
    } else {
        return usage(argv[0]);
    }
    std::printf("%.6f %lld %.17g\n", seconds, static_cast<long long>(t.numbers), t.sum);
    return 0;
}
