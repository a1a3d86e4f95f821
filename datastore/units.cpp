#include "datastore/units.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

#include "datastore/status.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadChunk = std::size_t{1} << 20;
constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

int errno_or(int fallback) { return errno != 0 ? errno : fallback; }

[[noreturn]] void write_failed(int unit) {
    std::string msg = " *** Write error on unit " + std::to_string(unit) + "\n";
    std::fputs(msg.c_str(), stdout);
    std::fflush(stdout);
    throw RunStop{1};
}

// The terminal's line reader: one for standard input, shared by every reader
// of unit 0 and unit 5.
struct Terminal {
    std::FILE* in = nullptr;  // nullptr: stdin
    std::string last;         // the line read last, for a backspace
    bool have_last = false;
    bool give_again = false;

    int read_line(std::string& line) {
        if (give_again) {
            give_again = false;
            line = last;
            return 0;
        }
        std::fflush(stdout);
        std::FILE* f = in != nullptr ? in : stdin;
        std::string text;
        bool any = false;
        for (;;) {
            const int c = std::fgetc(f);
            if (c == EOF) {
                if (std::ferror(f)) return errno_or(kIoFailed);
                if (!any) return kIoEnd;
                break;
            }
            any = true;
            if (c == '\n') break;
            text.push_back(static_cast<char>(c));
        }
        if (!text.empty() && text.back() == '\r') text.pop_back();
        line = text;
        last = std::move(text);
        have_last = true;
        return 0;
    }
    void backspace() {
        if (have_last) give_again = true;
    }
};

Terminal& terminal() {
    static Terminal t;
    return t;
}

enum class Kind { Memory, Text, Direct };

// One open unit. Text files are read through our own buffer (lines found with
// memchr) and written through the stream's buffer; pos is the logical offset
// of the next line.
class Unit {
public:
    Kind kind = Kind::Memory;
    std::string text;  // memory units: what was written

    ~Unit() { close_file(); }

    int open(std::string_view path, OpenStatus status, Kind k, int record_bytes) {
        kind = k;
        record_bytes_ = record_bytes;
        std::error_code ec;
        if (status == OpenStatus::Scratch) {
            fs::path dir = fs::temp_directory_path(ec);
            if (ec) return ec.value();
            std::random_device rd;
            for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
                fs::path p = dir / ("korvane_scratch_" + std::to_string(rd()) + ".tmp");
                errno = 0;
                file_ = std::fopen(p.c_str(), "wb+x");
                if (file_ != nullptr) path_ = p;
            }
            if (file_ == nullptr) return errno_or(kIoFailed);
            scratch_ = true;
        } else {
            path_ = fs::path(std::string(path));
            if (fs::is_directory(path_, ec)) return EISDIR;
            const bool exists = fs::exists(path_, ec);
            errno = 0;
            if (status == OpenStatus::Old || (status == OpenStatus::Unknown && exists)) {
                if (!exists) return ENOENT;
                file_ = std::fopen(path_.c_str(), "rb+");
                if (file_ == nullptr) {
                    errno = 0;
                    file_ = std::fopen(path_.c_str(), "rb");
                    read_only_ = file_ != nullptr;
                }
            } else if (status == OpenStatus::New) {
                if (exists) return EEXIST;
                file_ = std::fopen(path_.c_str(), "wb+x");
            } else {
                file_ = std::fopen(path_.c_str(), "wb+");
            }
            if (file_ == nullptr) return errno_or(kIoFailed);
        }
        std::setvbuf(file_, nullptr, _IOFBF, kWriteBuffer);
        return 0;
    }

    void close_file() {
        if (file_ == nullptr) return;
        std::fclose(file_);
        file_ = nullptr;
        if (scratch_) {
            std::error_code ec;
            fs::remove(path_, ec);
        }
    }

    // ---- text files ----

    int read_line(std::string& line) {
        if (kind != Kind::Text) return kIoWrongAccess;
        if (at_end_) return kIoEnd;
        if (writing_) {
            if (std::fflush(file_) != 0) return errno_or(kIoFailed);
            writing_ = false;
        }
        bool any = false;
        for (;;) {
            if (buf_pos_ == buf_.size()) {
                const int rc = fill();
                if (rc > 0) return rc;
                if (rc == kIoEnd) break;
            }
            const char* start = buf_.data() + buf_pos_;
            const std::size_t avail = buf_.size() - buf_pos_;
            const void* nl = std::memchr(start, '\n', avail);
            const std::size_t take =
                nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : avail;
            if (!any) line.clear();
            line.append(start, take);
            any = true;
            buf_pos_ += take;
            pos_ += static_cast<std::int64_t>(take);
            if (nl != nullptr) {
                ++buf_pos_;
                ++pos_;
                break;
            }
        }
        if (!any) {
            at_end_ = true;
            return kIoEnd;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return 0;
    }

    void write_line(int unit, std::string_view line, bool newline) {
        if (kind == Kind::Direct || read_only_) write_failed(unit);
        if (!writing_) {
            // The write makes this line the last one: cut the file here.
            drop_buffer();
            if (std::fflush(file_) != 0) write_failed(unit);
            std::error_code ec;
            const auto size = static_cast<std::int64_t>(fs::file_size(path_, ec));
            if (!ec && size > pos_) {
                fs::resize_file(path_, static_cast<std::uintmax_t>(pos_), ec);
                if (ec) write_failed(unit);
            }
            if (std::fseek(file_, static_cast<long>(pos_), SEEK_SET) != 0) write_failed(unit);
            writing_ = true;
            at_end_ = false;
        }
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) write_failed(unit);
        pos_ += static_cast<std::int64_t>(line.size());
        if (newline) {
            if (std::fputc('\n', file_) == EOF) write_failed(unit);
            ++pos_;
        }
    }

    void rewind() {
        if (kind == Kind::Memory) return;
        leave_writing();
        drop_buffer();
        pos_ = 0;
        at_end_ = false;
    }

    void backspace() {
        if (kind != Kind::Text) return;
        leave_writing();
        if (at_end_) {
            at_end_ = false;
            return;
        }
        if (pos_ == 0) return;
        // The line that ends just before pos_ starts behind the line end
        // before it (or at the start of the file): found in the buffer when
        // the buffer holds it, so that stepping back costs no reading.
        if (buf_pos_ > 0 && buf_pos_ <= buf_.size()) {
            const std::int64_t base = pos_ - static_cast<std::int64_t>(buf_pos_);  // offset of buf_[0]
            std::size_t k = buf_pos_;
            if (buf_[k - 1] == '\n') --k;
            while (k > 0 && buf_[k - 1] != '\n') --k;
            if (k > 0 || base == 0) {
                buf_pos_ = k;
                pos_ = base + static_cast<std::int64_t>(k);
                return;
            }
        }
        drop_buffer();
        std::int64_t end = pos_;
        char c = 0;
        if (read_at(end - 1, &c, 1) && c == '\n') --end;
        std::int64_t start = 0;
        std::array<char, 4096> chunk{};
        std::int64_t hi = end;
        while (hi > 0) {
            const std::int64_t lo = std::max<std::int64_t>(0, hi - static_cast<std::int64_t>(chunk.size()));
            const auto n = static_cast<std::size_t>(hi - lo);
            if (!read_at(lo, chunk.data(), n)) break;
            std::size_t k = n;
            while (k > 0 && chunk[k - 1] != '\n') --k;
            if (k > 0) {
                start = lo + static_cast<std::int64_t>(k);
                break;
            }
            hi = lo;
        }
        pos_ = start;
    }

    // ---- direct files ----

    int read_record(std::int64_t rec, std::span<std::int32_t> words) {
        if (kind != Kind::Direct) return kIoWrongAccess;
        const std::int64_t nbytes = static_cast<std::int64_t>(words.size()) * 4;
        if (nbytes > record_bytes_) return kIoRecordLength;
        if (rec < 1) return kIoNoRecord;
        if (std::fflush(file_) != 0) return errno_or(kIoFailed);
        std::error_code ec;
        const auto size = static_cast<std::int64_t>(fs::file_size(path_, ec));
        if (ec) return ec.value();
        const std::int64_t off = (rec - 1) * record_bytes_;
        if (off + record_bytes_ > size) return kIoNoRecord;
        if (!read_at(off, reinterpret_cast<char*>(words.data()), static_cast<std::size_t>(nbytes)))
            return errno_or(kIoFailed);
        return 0;
    }

    int write_record(std::int64_t rec, std::span<const std::int32_t> words) {
        if (kind != Kind::Direct) return kIoWrongAccess;
        if (read_only_) return EBADF;
        const std::int64_t nbytes = static_cast<std::int64_t>(words.size()) * 4;
        if (nbytes > record_bytes_) return kIoRecordLength;
        if (rec < 1) return kIoNoRecord;
        const std::int64_t off = (rec - 1) * record_bytes_;
        if (std::fseek(file_, static_cast<long>(off), SEEK_SET) != 0) return errno_or(kIoFailed);
        std::vector<char> record(static_cast<std::size_t>(record_bytes_), 0);
        std::memcpy(record.data(), words.data(), static_cast<std::size_t>(nbytes));
        if (std::fwrite(record.data(), 1, record.size(), file_) != record.size())
            return errno_or(kIoFailed);
        return 0;
    }

    int record_bytes() const { return kind == Kind::Direct ? record_bytes_ : 0; }

    void flush() {
        if (file_ != nullptr) std::fflush(file_);
    }

private:
    // Reads the next chunk into the buffer: 0, kIoEnd or an error number.
    int fill() {
        buf_.resize(kReadChunk);
        if (std::fseek(file_, static_cast<long>(pos_), SEEK_SET) != 0) return errno_or(kIoFailed);
        errno = 0;
        const std::size_t n = std::fread(buf_.data(), 1, buf_.size(), file_);
        buf_.resize(n);
        buf_pos_ = 0;
        if (n == 0) {
            if (std::ferror(file_)) {
                std::clearerr(file_);
                return errno_or(kIoFailed);
            }
            std::clearerr(file_);
            return kIoEnd;
        }
        return 0;
    }

    bool read_at(std::int64_t off, char* dst, std::size_t n) {
        if (std::fseek(file_, static_cast<long>(off), SEEK_SET) != 0) return false;
        const bool ok = std::fread(dst, 1, n, file_) == n;
        std::clearerr(file_);
        return ok;
    }

    void drop_buffer() {
        buf_.clear();
        buf_pos_ = 0;
    }

    void leave_writing() {
        if (writing_) {
            std::fflush(file_);
            writing_ = false;
        }
    }

    std::FILE* file_ = nullptr;
    fs::path path_;
    bool scratch_ = false;
    bool read_only_ = false;
    int record_bytes_ = 0;

    std::vector<char> buf_;  // read buffer: file bytes from pos_ - buf_pos_ on
    std::size_t buf_pos_ = 0;
    std::int64_t pos_ = 0;   // offset of the next line
    bool at_end_ = false;    // the last read met the end of the file
    bool writing_ = false;   // the stream stands at pos_ after a write
};

std::array<std::unique_ptr<Unit>, kMaxUnit + 1>& table() {
    static std::array<std::unique_ptr<Unit>, kMaxUnit + 1> units;
    return units;
}

bool valid(int unit) { return unit >= 1 && unit <= kMaxUnit; }

// Lines kept for units that are held until a file is opened on them.
struct Held {
    bool on = false;
    std::string text;
};

std::array<Held, kMaxUnit + 1>& held() {
    static std::array<Held, kMaxUnit + 1> h;
    return h;
}

Unit* find(int unit) {
    if (!valid(unit)) return nullptr;
    return table()[static_cast<std::size_t>(unit)].get();
}

void write_to_stdout(std::string_view text, bool newline) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (newline) std::fputc('\n', stdout);
}

void write(int unit, std::string_view text, bool newline) {
    if (unit <= 0) return;
    Unit* u = find(unit);
    if (u == nullptr && valid(unit) && held()[static_cast<std::size_t>(unit)].on) {
        std::string& kept = held()[static_cast<std::size_t>(unit)].text;
        kept.append(text);
        if (newline) kept.push_back('\n');
    } else if (u == nullptr) {
        write_to_stdout(text, newline);
    } else if (u->kind == Kind::Memory) {
        u->text.append(text);
        if (newline) u->text.push_back('\n');
    } else {
        u->write_line(unit, text, newline);
    }
}

int open_unit(int unit, std::string_view path, OpenStatus status, Kind kind, int record_bytes) {
    if (!valid(unit)) return kIoFailed;
    unit_close(unit);
    auto u = std::make_unique<Unit>();
    const int rc = u->open(path, status, kind, record_bytes);
    if (rc != 0) return rc;
    table()[static_cast<std::size_t>(unit)] = std::move(u);
    Held& h = held()[static_cast<std::size_t>(unit)];
    if (h.on && kind == Kind::Text) {
        h.on = false;
        std::string kept;
        kept.swap(h.text);
        if (!kept.empty()) write(unit, kept, false);
    }
    return 0;
}

}  // namespace

void unit_write_line(int unit, std::string_view line) { write(unit, line, true); }

void unit_write_text(int unit, std::string_view text) { write(unit, text, false); }

void unit_capture(int unit) {
    if (!valid(unit)) return;
    auto u = std::make_unique<Unit>();
    u->kind = Kind::Memory;
    table()[static_cast<std::size_t>(unit)] = std::move(u);
}

std::string unit_take(int unit) {
    Unit* u = find(unit);
    if (u == nullptr || u->kind != Kind::Memory) return {};
    std::string out;
    out.swap(u->text);
    return out;
}

int unit_open_text(int unit, std::string_view path, OpenStatus status) {
    return open_unit(unit, path, status, Kind::Text, 0);
}

int unit_open_direct(int unit, std::string_view path, OpenStatus status, int record_bytes) {
    if (record_bytes < 1) return kIoRecordLength;
    return open_unit(unit, path, status, Kind::Direct, record_bytes);
}

bool unit_is_open(int unit) { return find(unit) != nullptr; }

int unit_read_line(int unit, std::string& line) {
    Unit* u = find(unit);
    if (u == nullptr) {
        if (unit == 0 || unit == kTerminalIn) return terminal().read_line(line);
        return kIoNotConnected;
    }
    if (u->kind == Kind::Memory) return kIoNotConnected;
    return u->read_line(line);
}

void unit_rewind(int unit) {
    if (Unit* u = find(unit)) u->rewind();
}

void unit_backspace(int unit) {
    Unit* u = find(unit);
    if (u == nullptr) {
        if (unit == 0 || unit == kTerminalIn) terminal().backspace();
        return;
    }
    u->backspace();
}

int unit_read_record(int unit, std::int64_t rec, std::span<std::int32_t> words) {
    Unit* u = find(unit);
    return u == nullptr ? kIoNotConnected : u->read_record(rec, words);
}

int unit_write_record(int unit, std::int64_t rec, std::span<const std::int32_t> words) {
    Unit* u = find(unit);
    return u == nullptr ? kIoNotConnected : u->write_record(rec, words);
}

int unit_record_bytes(int unit) {
    Unit* u = find(unit);
    return u == nullptr ? 0 : u->record_bytes();
}

void unit_close(int unit) {
    if (!valid(unit)) return;
    table()[static_cast<std::size_t>(unit)].reset();
}

void unit_flush_all() {
    for (auto& u : table()) {
        if (u) u->flush();
    }
    std::fflush(stdout);
}

void unit_close_all() {
    for (auto& u : table()) u.reset();
    std::fflush(stdout);
}

void unit_hold(int unit) {
    if (valid(unit)) held()[static_cast<std::size_t>(unit)].on = true;
}

void unit_release_held(int unit) {
    if (!valid(unit)) return;
    Held& h = held()[static_cast<std::size_t>(unit)];
    h.on = false;
    if (!h.text.empty()) {
        std::fflush(stdout);
        std::fwrite(h.text.data(), 1, h.text.size(), stderr);
        std::fflush(stderr);
    }
    h.text.clear();
}

void unit_set_terminal_input(std::FILE* in) {
    Terminal& t = terminal();
    t = Terminal{};
    t.in = in;
}

void unit_reset_all() {
    for (auto& u : table()) u.reset();
    for (Held& h : held()) h = Held{};
    terminal() = Terminal{};
    std::fflush(stdout);
}

}  // namespace korvane
