#include "datastore/units.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

#include "datastore/dialogue_echo.h"
#include "datastore/file_open.h"
#include "datastore/prefix_lock.h"
#include "datastore/work_array.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadChunk = std::size_t{1} << 20;
constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

int errno_or(int fallback) { return errno != 0 ? errno : fallback; }

std::string reason(int code) { return io_failure_reason(code); }

std::string random_digits() {
    // Process-wide: names of temporary files only; never part of an output.
    static std::mt19937_64 gen{std::random_device{}()};
    std::string s = std::to_string(gen() % 100'000'000);
    s.insert(0, 8 - s.size(), '0');
    return s;
}

// The terminal's line reader: one for standard input, shared by every reader
// of unit 0 and unit 5.
struct Terminal {
    std::FILE* in = nullptr;  // nullptr: stdin
    std::string last;         // the line read last, for a backspace
    std::string ahead;        // characters read past a carriage return, to be read again
    bool have_last = false;
    bool give_again = false;
    bool reported_long = false;
    std::optional<bool> typed_for_tests;

    // The next character of the answers: one read ahead first.
    int next_char(std::FILE* f) {
        if (ahead.empty()) return std::fgetc(f);
        const auto c = static_cast<unsigned char>(ahead.front());
        ahead.erase(0, 1);
        return c;
    }

    int read_line(std::string& line);
    void backspace() {
        if (have_last) give_again = true;
    }
};

// Process-wide: the process has one terminal (standard input and output).
Terminal& terminal() {
    static Terminal t;
    return t;
}

// The first line feed or carriage return in [p, end), or END: eight bytes
// at a time, as lines are short and a library search costs more to start
// than to run over them.
const char* first_line_end_char(const char* p, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - p >= 8; p += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, 8);
            const std::uint64_t lf = w ^ (kOnes * '\n');
            const std::uint64_t cr = w ^ (kOnes * '\r');
            // A high bit at each byte that is either, up to the first one,
            // which the lowest set bit marks exactly in a little-endian load.
            const std::uint64_t hit = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
            if (hit != 0) return p + (std::countr_zero(hit) >> 3);
        }
    }
    for (; p != end; ++p)
        if (*p == '\n' || *p == '\r') return p;
    return end;
}

enum class Kind { Memory, Text, Direct };

// Read blocks (kReadChunk bytes and the NUL behind them) of units that were
// closed, kept for the next unit that reads: a run opens its files one
// after the other, and every new block of a megabyte would be fresh memory
// to be faulted in again (under the address sanitizer, a mapping made and
// unmade each time). A few at most: as many as are open at once.
class ReadBlocks {
public:
    // Never destroyed: units closed while the program's statics go away
    // still give their blocks back.
    static ReadBlocks& get() {
        static ReadBlocks& pool = *new ReadBlocks;
        return pool;
    }
    std::unique_ptr<char[]> take() {
        if (kept_.empty()) return std::make_unique_for_overwrite<char[]>(kReadChunk + 1);
        std::unique_ptr<char[]> b = std::move(kept_.back());
        kept_.pop_back();
        return b;
    }
    void give(std::unique_ptr<char[]> block) noexcept {
        if (!block || kept_.size() >= kKept) return;
        try {
            kept_.push_back(std::move(block));
        } catch (const std::bad_alloc&) {
        }
    }

private:
    static constexpr std::size_t kKept = 4;
    std::vector<std::unique_ptr<char[]>> kept_;
};

// The memory of a unit's read buffer: a block of the pool (new[]), or the
// whole file asked of the system for a table written once
// (fresh::dense_allocate, DENSE bytes).
struct BufferFree {
    std::size_t dense = 0;
    void operator()(char* p) const noexcept {
        if (dense > 0) {
            fresh::dense_release(p, dense);
        } else {
            delete[] p;
        }
    }
};
using ReadBuffer = std::unique_ptr<char[], BufferFree>;

// One open unit. Text files are read through our own buffer (lines found with
// memchr) and written through the stream's buffer; pos is the logical offset
// of the next line.
//
// A failing write, flush or close marks the unit failed: its stream is
// closed, an output's temporary file removed, and the failure kept for the
// caller to report (take_failure); lines written later are dropped.
class Unit {
public:
    Kind kind = Kind::Memory;
    std::string text;  // memory units: what was written

    Unit() = default;
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;
    ~Unit() {
        drop();
        if (!whole_) ReadBlocks::get().give(std::unique_ptr<char[]>(buf_.release()));
    }

    int open(std::string_view path, OpenStatus status, Kind k, int record_bytes);

    // The name the unit was opened with, for messages.
    const std::string& name() const { return name_; }
    std::int64_t line_number() const { return kind == Kind::Text ? line_no_ : 0; }
    // The file the output replaces (empty for anything but an output).
    const fs::path& target() const { return target_; }
    bool is_output() const { return output_; }
    bool writes() const { return output_ || direct_write_; }

    // A failure not reported yet: its error number, then 0.
    int take_failure() {
        const int code = unreported_;
        unreported_ = 0;
        return code;
    }

    // Flushes and closes the file, each step checked. Returns 0, or the
    // error number of the first step that failed (the unit is then failed).
    // An output's temporary file is left for the caller (temp()).
    int close_checked() {
        if (file_ == nullptr) return failed_ ? -1 : 0;
        int rc = 0;
        errno = 0;
        if (std::fflush(file_) != 0) rc = errno_or(kIoFailed);
        if (rc == 0 && std::ferror(file_) != 0) rc = kIoFailed;
        // An output reaches the disk before it is renamed over its name.
        if (rc == 0 && output_) rc = sync_file_to_disk(file_, path_.string());
        errno = 0;
        if (std::fclose(file_) != 0 && rc == 0) rc = errno_or(kIoFailed);
        file_ = nullptr;
        if (scratch_) remove_path(path_);
        if (rc != 0) mark_failed(rc);
        return rc;
    }
    const fs::path& temp() const { return path_; }
    // Closes without checking; an output's temporary file is removed.
    void drop() {
        if (file_ != nullptr) std::fclose(file_);
        file_ = nullptr;
        if (scratch_ || output_) remove_path(path_);
        output_ = false;
    }
    // The output's temporary file now belongs to the run: closing the unit
    // must no longer remove it.
    void hand_over() { output_ = false; }

    // ---- text files ----

    // The next line as a view: into the block buffer when the line lies
    // whole in it, else into join_ (a line that crosses the end of a block,
    // or is longer than a block). Valid until the next read of the unit; the
    // character behind the view can be read and is a line end, a carriage
    // return or a NUL.
    int read_view(std::string_view& line) {
        if (kind != Kind::Text) return kIoWrongAccess;
        if (file_ == nullptr) return kIoFailed;
        if (at_end_) return kIoEnd;
        if (writing_) {
            errno = 0;
            if (std::fflush(file_) != 0) return mark_failed(errno_or(kIoFailed));
            writing_ = false;
        }
        const bool first = pos_ == 0;
        if (buf_pos_ == buf_len_) {
            const int rc = fill();
            if (rc > 0) return rc;
            if (rc == kIoEnd) {
                at_end_ = true;
                return kIoEnd;
            }
        }
        const char* start = buf_.get() + buf_pos_;
        if (const std::optional<LineEnd> e = find_line_end(start, buf_.get() + buf_len_)) {
            // The common case: the whole line in the block.
            const auto take = static_cast<std::size_t>(e->text_end - start);
            if (take > kMaxReadLine) return line_too_long();
            const auto used = static_cast<std::size_t>(e->next - start);
            buf_pos_ += used;
            pos_ += static_cast<std::int64_t>(used);
            line = std::string_view(start, take);
        } else {
            const int rc = join_line(line);
            if (rc != 0) return rc;
        }
        if (first && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        ++line_no_;
        return 0;
    }

    // The unread part of the block from the next line on, for a reader that
    // takes several lines at once (unit_view_block); empty when the next
    // line is the file's first (its byte-order mark) or needs a read.
    std::string_view view_block() const {
        if (kind != Kind::Text || file_ == nullptr || at_end_ || writing_ || pos_ == 0 || buf_pos_ >= buf_len_)
            return {};
        return {buf_.get() + buf_pos_, buf_len_ - buf_pos_};
    }
    // BYTES of the view, LINES whole lines, taken as read_view takes them.
    void take_viewed(std::size_t bytes, std::int64_t lines) {
        bytes = std::min(bytes, buf_len_ - std::min(buf_pos_, buf_len_));  // never past the block
        buf_pos_ += bytes;
        pos_ += static_cast<std::int64_t>(bytes);
        line_no_ += lines;
    }

    int read_line(std::string& line) {
        std::string_view view;
        const int rc = read_view(view);
        if (rc == 0) line.assign(view);
        return rc;
    }

    void write_line(std::string_view line, bool newline) {
        if (failed_) return;
        if (kind == Kind::Direct || read_only_ || file_ == nullptr) {
            mark_failed(EBADF);
            return;
        }
        if (!writing_) {
            // The write makes this line the last one: cut the file here.
            drop_buffer();
            errno = 0;
            if (std::fflush(file_) != 0) {
                mark_failed(errno_or(kIoFailed));
                return;
            }
            std::error_code ec;
            const auto size = static_cast<std::int64_t>(fs::file_size(path_, ec));
            if (!ec && size > pos_) {
                fs::resize_file(path_, static_cast<std::uintmax_t>(pos_), ec);
                if (ec) {
                    mark_failed(ec.value());
                    return;
                }
            }
            errno = 0;
            if (std::fseek(file_, static_cast<long>(pos_), SEEK_SET) != 0) {
                mark_failed(errno_or(kIoFailed));
                return;
            }
            writing_ = true;
            at_end_ = false;
        }
        errno = 0;
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
            (newline && std::fputc('\n', file_) == EOF)) {
            mark_failed(errno_or(kIoFailed));
            return;
        }
        pos_ += static_cast<std::int64_t>(line.size()) + (newline ? 1 : 0);
    }

    void rewind() {
        if (kind == Kind::Memory) return;
        if (whole_) {
            // The buffer holds the file from its first byte: nothing to read.
            buf_pos_ = 0;
            pos_ = 0;
            line_no_ = 0;
            at_end_ = false;
            return;
        }
        leave_writing();
        drop_buffer();
        pos_ = 0;
        line_no_ = 0;
        at_end_ = false;
    }

    void backspace() {
        if (kind != Kind::Text || file_ == nullptr) return;
        leave_writing();
        if (file_ == nullptr) return;  // the flush failed
        if (at_end_) {
            at_end_ = false;
            return;
        }
        if (pos_ == 0) return;
        if (line_no_ > 0) --line_no_;
        // The line that ends just before pos_ starts behind the line end
        // before it (or at the start of the file): found in the buffer when
        // the buffer holds it, so that stepping back costs no reading.
        // A line end is a line feed with the carriage returns before it, or
        // a carriage return alone; no line's text holds either.
        const auto is_end = [](char c) { return c == '\n' || c == '\r'; };
        if (buf_pos_ > 0 && buf_pos_ <= buf_len_) {
            const std::int64_t base = pos_ - static_cast<std::int64_t>(buf_pos_);  // offset of buf_[0]
            std::size_t k = buf_pos_;
            if (buf_[k - 1] == '\n') {
                --k;
                while (k > 0 && buf_[k - 1] == '\r') --k;
            } else if (buf_[k - 1] == '\r') {
                --k;
            }
            while (k > 0 && !is_end(buf_[k - 1])) --k;
            if (k > 0 || base == 0) {
                buf_pos_ = k;
                pos_ = base + static_cast<std::int64_t>(k);
                return;
            }
        }
        drop_buffer();
        std::int64_t end = pos_;
        char c = 0;
        if (read_at(end - 1, &c, 1) && c == '\n') {
            --end;
            while (end > 0 && read_at(end - 1, &c, 1) && c == '\r') --end;
        } else if (end > 0 && c == '\r') {
            --end;
        }
        std::int64_t start = 0;
        std::array<char, 4096> chunk{};
        std::int64_t hi = end;
        while (hi > 0) {
            const std::int64_t lo = std::max<std::int64_t>(0, hi - static_cast<std::int64_t>(chunk.size()));
            const auto n = static_cast<std::size_t>(hi - lo);
            if (!read_at(lo, chunk.data(), n)) break;
            std::size_t k = n;
            while (k > 0 && !is_end(chunk[k - 1])) --k;
            if (k > 0) {
                start = lo + static_cast<std::int64_t>(k);
                break;
            }
            hi = lo;
        }
        pos_ = start;
    }

    // Reads the whole text file into the buffer and goes back to its first
    // line; from then on reads, rewinds and backspaces read no more from the
    // file (until a write or a failure). 0, or the error of the read (the
    // unit is then back at its first line, read block by block as before).
    int hold_whole() {
        if (kind != Kind::Text || file_ == nullptr) return kIoWrongAccess;
        if (whole_) {
            rewind();
            return 0;
        }
        leave_writing();
        if (file_ == nullptr) return kIoFailed;  // the flush failed
        std::error_code ec;
        const auto size = fs::file_size(path_, ec);
        if (ec) return ec.value();
        if (size >= (std::uintmax_t{1} << 40)) return kIoFailed;
        // One byte more than asked for shows whether the file grew since.
        const auto want = static_cast<std::size_t>(size) + 1;
        // Written once from its start: large pages where the system has them
        // (a file of 256 KiB or more gets room of 4 MiB at least, so that a
        // deck of a few MB is read into a few large pages, not a page fault
        // per 4 KiB).
        const std::size_t room = fresh::DenseAllocator<char, std::size_t{256} << 10>::room(want + 1);
        ReadBuffer held(static_cast<char*>(fresh::dense_allocate(room)), BufferFree{room});
        errno = 0;
        if (std::fseek(file_, 0, SEEK_SET) != 0) return errno_or(kIoFailed);
        const std::size_t n = std::fread(held.get(), 1, want, file_);
        const bool error = std::ferror(file_) != 0;
        std::clearerr(file_);
        drop_buffer();
        pos_ = 0;
        line_no_ = 0;
        at_end_ = false;
        if (error) return errno_or(kIoFailed);
        if (n == want) return kIoFailed;  // it grows while it is read: read block by block
        held[n] = '\0';
        // The block buffer (no whole file is held here) goes back to the
        // pool for the next file that reads block by block.
        ReadBlocks::get().give(std::unique_ptr<char[]>(buf_.release()));
        buf_ = std::move(held);
        buf_len_ = n;
        whole_ = true;
        return 0;
    }

    // The whole file as hold_whole read it, or empty when the unit holds
    // none.
    std::string_view held_text() const {
        return whole_ && kind == Kind::Text && file_ != nullptr ? std::string_view(buf_.get(), buf_len_)
                                                                : std::string_view();
    }
    // Frees the whole file held; reading goes on block by block from where
    // the unit stands.
    void release_whole() {
        if (whole_) drop_buffer();
    }

    // ---- direct files ----

    int read_record(std::int64_t rec, std::span<std::int32_t> words) {
        if (kind != Kind::Direct) return kIoWrongAccess;
        if (file_ == nullptr) return kIoFailed;
        const std::int64_t nbytes = static_cast<std::int64_t>(words.size()) * 4;
        if (nbytes > record_bytes_) return kIoRecordLength;
        if (rec < 1) return kIoNoRecord;
        errno = 0;
        if (std::fflush(file_) != 0) return mark_failed(errno_or(kIoFailed));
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
        if (failed_ || file_ == nullptr) return kIoFailed;
        if (read_only_) return EBADF;
        const std::int64_t nbytes = static_cast<std::int64_t>(words.size()) * 4;
        if (nbytes > record_bytes_) return kIoRecordLength;
        if (rec < 1) return kIoNoRecord;
        const std::int64_t off = (rec - 1) * record_bytes_;
        errno = 0;
        if (std::fseek(file_, static_cast<long>(off), SEEK_SET) != 0) return mark_failed(errno_or(kIoFailed));
        std::vector<char> record(static_cast<std::size_t>(record_bytes_), 0);
        std::memcpy(record.data(), words.data(), static_cast<std::size_t>(nbytes));
        errno = 0;
        if (std::fwrite(record.data(), 1, record.size(), file_) != record.size())
            return mark_failed(errno_or(kIoFailed));
        return 0;
    }

    int record_bytes() const { return kind == Kind::Direct ? record_bytes_ : 0; }

    void flush() {
        if (file_ == nullptr) return;
        errno = 0;
        if (std::fflush(file_) != 0) mark_failed(errno_or(kIoFailed));
    }

private:
    int open_output(OpenStatus status);

    // The line from buf_pos_ on goes on in the next block (or ends the
    // file, or ends in carriage returns at the block's end that a line feed
    // may follow): the blocks joined in join_ until its end is known. The
    // unit then stands behind the line: in the block read last when the
    // next line starts there, else read again from its start.
    int join_line(std::string_view& line) {
        const std::int64_t line_start = pos_;
        join_.assign(buf_.get() + buf_pos_, buf_len_ - buf_pos_);
        for (;;) {
            // Carriage returns at the end of what is joined may belong to a
            // line end the next block finishes: looked at again with it.
            std::size_t from = join_.size();
            while (from > 0 && join_[from - 1] == '\r') --from;
            if (from > kMaxReadLine) return line_too_long();
            pos_ = line_start + static_cast<std::int64_t>(join_.size());
            buf_pos_ = buf_len_;
            const int rc = fill();
            if (rc > 0) return rc;
            const bool at_end = rc == kIoEnd;
            const std::size_t base = join_.size();  // where the block read last starts in join_
            if (!at_end) {
                // The block up to its first line feed, which decides every
                // line end before it: the rest stays where it is.
                const auto* const nl = static_cast<const char*>(std::memchr(buf_.get(), '\n', buf_len_));
                join_.append(buf_.get(), nl != nullptr ? static_cast<std::size_t>(nl - buf_.get()) + 1 : buf_len_);
            }
            const char* const data = join_.data();
            const char* const stop = data + join_.size();
            std::optional<LineEnd> e = find_line_end(data + from, stop);
            if (!e && at_end) {
                // The file ends the line: at its first carriage return, if any.
                const char* const cr = data + from;
                e = cr != stop ? LineEnd{cr, cr + 1} : LineEnd{stop, stop};
            }
            if (!e) continue;
            const auto take = static_cast<std::size_t>(e->text_end - data);
            if (take > kMaxReadLine) return line_too_long();
            const auto used = static_cast<std::size_t>(e->next - data);
            pos_ = line_start + static_cast<std::int64_t>(used);
            if (!at_end && used >= base) {
                buf_pos_ = used - base;
            } else if (whole_) {
                buf_pos_ = static_cast<std::size_t>(pos_);  // the held file starts at offset 0
            } else {
                buf_len_ = 0;  // the next read fills from pos_
                buf_pos_ = 0;
            }
            line = std::string_view(data, take);
            return 0;
        }
    }

    // Reads the next chunk into the buffer: 0, kIoEnd or an error number.
    int fill() {
        if (whole_) {
            buf_pos_ = buf_len_;
            return kIoEnd;  // the buffer holds the whole file
        }
        // One byte more than a block: the NUL behind the bytes read. Not
        // cleared: only the bytes read and the NUL behind them are looked at,
        // and a small file touches only the pages it fills.
        if (!buf_) buf_ = ReadBuffer(ReadBlocks::get().take().release());
        buf_len_ = 0;
        buf_pos_ = 0;
        buf_[0] = '\0';
        if (std::fseek(file_, static_cast<long>(pos_), SEEK_SET) != 0) return errno_or(kIoFailed);
        errno = 0;
        const std::size_t n = std::fread(buf_.get(), 1, kReadChunk, file_);
        buf_len_ = n;
        buf_[n] = '\0';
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
        if (whole_) {
            // Its size is the file's: block reads get a buffer of their own.
            whole_ = false;
            buf_.reset();
        }
        buf_len_ = 0;
        buf_pos_ = 0;
    }

    void leave_writing() {
        if (writing_) {
            errno = 0;
            if (std::fflush(file_) != 0) mark_failed(errno_or(kIoFailed));
            writing_ = false;
        }
    }

    // The line being read is longer than kMaxReadLine: reported once per
    // opening of the file (the line and the file named), a read error.
    int line_too_long();

    int mark_failed(int code) {
        if (!failed_) unreported_ = code;
        failed_ = true;
        writing_ = false;
        drop_buffer();
        drop();
        return code;
    }

    static void remove_path(const fs::path& p) {
        std::error_code ec;
        if (!p.empty()) fs::remove(p, ec);
    }

    std::FILE* file_ = nullptr;
    std::string name_;      // as opened, for messages
    fs::path path_;         // the file on disk: an output's temporary file
    fs::path target_;       // an output's file, replaced when it is written
    bool scratch_ = false;
    bool output_ = false;        // path_ is an output's temporary file
    bool direct_write_ = false;  // an output written directly (a device)
    bool read_only_ = false;
    bool failed_ = false;
    int unreported_ = 0;
    bool reported_long_ = false;
    int record_bytes_ = 0;

    ReadBuffer buf_;  // read buffer: file bytes from pos_ - buf_pos_ on, NUL behind them
    std::size_t buf_len_ = 0;  // bytes of the file in buf_
    std::size_t buf_pos_ = 0;
    std::string join_;       // a line read across blocks
    std::int64_t pos_ = 0;   // offset of the next line
    std::int64_t line_no_ = 0;  // lines read before pos_
    bool at_end_ = false;    // the last read met the end of the file
    bool whole_ = false;     // buf_ holds the whole file (hold_whole)
    bool writing_ = false;   // the stream stands at pos_ after a write
};

// Process-wide: unit numbers name the process's open files, as in the
// system's own descriptor table; each top-level run closes its units.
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

// Process-wide, as the unit table it belongs to.
std::array<Held, kMaxUnit + 1>& held() {
    static std::array<Held, kMaxUnit + 1> h;
    return h;
}

// The inputs and the closed outputs of the run.
struct Closed {
    fs::path temp;
    fs::path target;
    std::string name;
};
struct Run {
    bool open = false;
    std::vector<std::pair<fs::path, std::string>> inputs;  // the path opened, the name given
    std::vector<Closed> closed;
    PrefixLock lock;  // the result prefix, held to the end of the run
};

// Process-wide, as the unit table: opened by unit_run_begin and emptied by
// unit_run_end of each top-level run.
Run& run() {
    static Run r;
    return r;
}

Unit* find(int unit) {
    if (!valid(unit)) return nullptr;
    return table()[static_cast<std::size_t>(unit)].get();
}

void write_to_stdout(std::string_view text, bool newline) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (newline) std::fputc('\n', stdout);
}

// Writes to the unit without reporting a failure (the caller reports).
void write_plain(int unit, std::string_view text, bool newline) {
    if (unit <= 0) return;
    Unit* u = find(unit);
    if (u == nullptr && valid(unit) && held()[static_cast<std::size_t>(unit)].on) {
        std::string& kept = held()[static_cast<std::size_t>(unit)].text;
        kept.append(text);
        if (newline) kept.push_back('\n');
    } else if (u == nullptr) {
        write_to_stdout(text, newline);
        dialogue_terminal_written(text, newline);
    } else if (u->kind == Kind::Memory) {
        u->text.append(text);
        if (newline) u->text.push_back('\n');
    } else {
        u->write_line(text, newline);
    }
}

// Lines of a failure, to the print file (unless the failure is its own) and
// to the terminal. A print file that fails while they are written is
// reported on the terminal.
void report(const std::vector<std::string>& lines, int failing_unit) {
    const bool print_file = find(kPrintFile) != nullptr || held()[static_cast<std::size_t>(kPrintFile)].on;
    if (failing_unit != kPrintFile && print_file) {
        for (const std::string& l : lines) write_plain(kPrintFile, l, true);
        if (Unit* p = find(kPrintFile); p != nullptr && p->kind != Kind::Memory) {
            if (const int code = p->take_failure(); code != 0) {
                write_plain(kTerminalOut, " *** Write error on unit " + std::to_string(kPrintFile) +
                                              ", file " + p->name() + ": " + reason(code),
                            true);
            }
        }
    }
    if (failing_unit != kTerminalOut) {
        for (const std::string& l : lines) write_plain(kTerminalOut, l, true);
    }
    std::fflush(stdout);
}

// The line that tells that an output is not written.
std::string not_written(const std::string& name, const fs::path& target) {
    std::error_code ec;
    return " *** " + name + " is not written" +
           (fs::exists(target, ec) ? "; the older file of that name is left as it was" : "");
}

// Reports a failure that the unit has kept, and ends the run.
void check(int unit, Unit* u) {
    if (u == nullptr) return;
    const int code = u->take_failure();
    if (code == 0) return;
    std::vector<std::string> lines = {"", " *** Write error on unit " + std::to_string(unit) + ", file " +
                                              u->name() + ": " + reason(code)};
    if (!u->target().empty()) lines.push_back(not_written(u->name(), u->target()));
    report(lines, unit);
    throw OutputFailed{};
}

void write(int unit, std::string_view text, bool newline) {
    write_plain(unit, text, newline);
    check(unit, find(unit));
}

// The input of the run that FILE is, or nullptr.
const std::string* input_clash(const fs::path& file) {
    for (const auto& [path, name] : run().inputs) {
        std::error_code ec;
        if (fs::equivalent(file, path, ec)) return &name;
    }
    return nullptr;
}

void report_clash(std::string_view output, std::string_view input) {
    report({"", " *** Output file " + std::string(output) + " is the same file as the input " + std::string(input),
            " *** An input of the run is never written over: give another result prefix"},
           0);
}

int Unit::open(std::string_view path, OpenStatus status, Kind k, int record_bytes) {
    kind = k;
    record_bytes_ = record_bytes;
    name_ = std::string(path);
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
    } else if (status == OpenStatus::Old) {
        path_ = fs::path(name_);
        const fs::file_status st = fs::status(path_, ec);
        if (fs::is_directory(st)) return EISDIR;
        if (!fs::exists(st)) return ec && ec != std::errc::no_such_file_or_directory ? ec.value() : ENOENT;
        // A device, a pipe or a socket: lines without end, or lines that
        // cannot be read twice (the format tests read the model again).
        if (!fs::is_regular_file(st)) return kIoNotRegular;
        errno = 0;
        file_ = std::fopen(path_.c_str(), "rb+");
        if (file_ == nullptr) {
            errno = 0;
            file_ = std::fopen(path_.c_str(), "rb");
            read_only_ = file_ != nullptr;
        }
        if (file_ == nullptr) return errno_or(kIoFailed);
    } else {
        const int rc = open_output(status);
        if (rc != 0) return rc;
    }
    std::setvbuf(file_, nullptr, _IOFBF, kWriteBuffer);
    return 0;
}

int Unit::open_output(OpenStatus status) {
    std::error_code ec;
    fs::path target(name_);
    // A link is written through: the file it points to is the one replaced.
    if (fs::is_symlink(target, ec)) {
        target = fs::weakly_canonical(target, ec);
        if (ec) return ec.value();
    }
    const fs::file_status st = fs::status(target, ec);
    const bool exists = fs::exists(st);
    if (exists && fs::is_directory(st)) return EISDIR;
    if (exists && status == OpenStatus::New) return EEXIST;
    if (exists) {
        if (const std::string* input = input_clash(target)) {
            report_clash(name_, *input);
            return kIoInputClash;
        }
    }
    if (exists && !fs::is_regular_file(st)) {
        // A device or a pipe has no whole-or-nothing: written directly.
        errno = 0;
        file_ = std::fopen(target.c_str(), "wb+");
        if (file_ == nullptr) return errno_or(kIoFailed);
        path_ = target;
        direct_write_ = true;
        return 0;
    }
    if (exists) {
        // A file its user may not write is not replaced.
        errno = 0;
        std::FILE* probe = std::fopen(target.c_str(), "rb+");
        if (probe == nullptr) return errno_or(EACCES);
        std::fclose(probe);
    }
    std::string base = target.filename().string();
    if (base.size() > 200) base.resize(200);
    const fs::path dir = target.parent_path();
    for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
        fs::path p = dir / (base + ".korvane-" + random_digits() + ".tmp");
        errno = 0;
        file_ = std::fopen(p.c_str(), "wb+x");
        if (file_ != nullptr) path_ = p;
        if (file_ == nullptr && errno != EEXIST) break;
    }
    if (file_ == nullptr) return errno_or(kIoFailed);
    run().lock.note_temp(path_.string());
    if (exists) fs::permissions(path_, st.permissions(), ec);  // as the file it replaces
    target_ = target;
    output_ = true;
    return 0;
}

int Unit::line_too_long() {
    if (!reported_long_) {
        reported_long_ = true;
        report({"", " *** Line " + std::to_string(line_no_ + 1) + " of " + name_ + " is longer than " +
                        std::to_string(kMaxReadLine) + " characters: the file is not read further"},
               0);
    }
    return kIoLineTooLong;
}

int Terminal::read_line(std::string& line) {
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
        const int c = next_char(f);
        if (c == EOF) {
            if (std::ferror(f)) return errno_or(kIoFailed);
            if (!any) {
                dialogue_answer_read(nullptr);  // echoed as a blank answer
                return kIoEnd;
            }
            break;
        }
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            // As in a file: the carriage returns before a line feed end the
            // answer with it, any other ends it alone.
            std::string crs;
            int d = 0;
            while ((d = next_char(f)) == '\r') crs.push_back('\r');
            if (d != '\n') {
                ahead.insert(0, crs);
                if (d != EOF) ahead.insert(crs.size(), 1, static_cast<char>(d));
            }
            break;
        }
        if (text.size() == kMaxReadLine) {
            if (!reported_long) {
                reported_long = true;
                report({"", " *** An answer on the terminal is longer than " + std::to_string(kMaxReadLine) +
                                " characters"},
                       0);
            }
            return kIoLineTooLong;
        }
        text.push_back(static_cast<char>(c));
    }
    if (!have_last && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    line = text;
    last = std::move(text);
    have_last = true;
    dialogue_answer_read(&line);
    return 0;
}

// Closes the unit's file, checked. An output's file waits for the end of the
// run, or is renamed over its name at once when no run is open.
void close_unit(int unit) {
    auto& slot = table()[static_cast<std::size_t>(unit)];
    Unit* u = slot.get();
    if (u == nullptr) return;
    if (u->kind != Kind::Memory) {
        const int rc = u->close_checked();
        if (rc == 0 && u->is_output()) {
            Closed c{u->temp(), u->target(), u->name()};
            u->hand_over();
            if (run().open) {
                run().closed.push_back(std::move(c));
            } else {
                std::error_code ec;
                fs::rename(c.temp, c.target, ec);
                if (ec) fs::remove(c.temp, ec);
                const int code = ec ? ec.value() : sync_folder_to_disk(c.target.parent_path().string());
                if (code != 0) {
                    slot.reset();
                    report({"", " *** Write error on unit " + std::to_string(unit) + ", file " + c.name +
                                    ": " + reason(code)},
                           unit);
                    throw OutputFailed{};
                }
            }
        }
        if (rc != 0) {
            // Reported as a write failure; the unit is freed first.
            std::unique_ptr<Unit> gone = std::move(slot);
            check(unit, gone.get());
        }
    }
    slot.reset();
}

int open_unit(int unit, std::string_view path, OpenStatus status, Kind kind, int record_bytes) {
    if (!valid(unit)) return kIoFailed;
    unit_close(unit);
    auto u = std::make_unique<Unit>();
    const int rc = u->open(path, status, kind, record_bytes);
    if (rc != 0) return rc;
    if (status == OpenStatus::Old && run().open) {
        // An input of the run: never an output of it too.
        const fs::path p{std::string(path)};
        const auto clash = [&](const fs::path& target, std::string_view output) {
            std::error_code ec;
            if (!fs::equivalent(p, target, ec)) return false;
            report_clash(output, path);
            return true;
        };
        for (const auto& other : table()) {
            if (other && other->is_output() && clash(other->target(), other->name())) return kIoInputClash;
        }
        for (const Closed& c : run().closed) {
            if (clash(c.target, c.name)) return kIoInputClash;
        }
        run().inputs.emplace_back(p, std::string(path));
    }
    table()[static_cast<std::size_t>(unit)] = std::move(u);
    if (unit == kPrintFile && kind == Kind::Text) dialogue_echo_begin(unit);  // the dialogue so far, first
    Held& h = held()[static_cast<std::size_t>(unit)];
    if (h.on && kind == Kind::Text) {
        h.on = false;
        std::string kept;
        kept.swap(h.text);
        if (!kept.empty()) write(unit, kept, false);
    }
    return 0;
}

void remove_closed() {
    for (const Closed& c : run().closed) {
        std::error_code ec;
        fs::remove(c.temp, ec);
    }
    run().closed.clear();
}

}  // namespace

std::string io_failure_reason(int code) {
    switch (code) {
        case kIoFailed: return "the system gave no reason";
        case kIoNotConnected: return "no file is open on the unit";
        case kIoInputClash: return "the file is an input of this run";
        case kIoLineTooLong: return "a line is too long";
        case kIoNotRegular: return "not a regular file";
        case kIoPrefixHeld: return "another run is writing with this result prefix";
        default: break;
    }
    if (code > 0 && code < kIoFailed) return std::error_code(code, std::generic_category()).message();
    return "input/output status " + std::to_string(code);
}

std::string file_kind(std::string_view path) {
    std::error_code ec;
    const fs::file_status st = fs::status(fs::path(std::string(path)), ec);
    switch (st.type()) {
        case fs::file_type::regular: return "a regular file";
        case fs::file_type::directory: return "a folder";
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        case fs::file_type::fifo: return "a pipe";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::not_found: return "missing";
        default: return "no file of a kind this program reads";
    }
}

std::string open_failure_text(std::string_view path, int code) {
    if (code == kIoNotRegular || code == EISDIR) return "not a regular file: " + file_kind(path);
    return io_failure_reason(code);
}

std::optional<LineEnd> find_line_end(const char* p, const char* end) {
    const char* const c = first_line_end_char(p, end);
    if (c == end) return std::nullopt;
    if (*c == '\n') return LineEnd{c, c + 1};
    const char* q = c;
    while (q != end && *q == '\r') ++q;
    if (q == end) return std::nullopt;  // a line feed may follow behind END
    return *q == '\n' ? LineEnd{c, q + 1} : LineEnd{c, c + 1};
}

void unit_write_line(int unit, std::string_view line) { write(unit, line, true); }

void unit_write_text(int unit, std::string_view text) { write(unit, text, false); }

void unit_report(std::string_view line) { report({std::string(line)}, 0); }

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

std::string unit_file_name(int unit) {
    const Unit* u = find(unit);
    return u == nullptr ? std::string() : u->name();
}

int unit_read_line(int unit, std::string& line) {
    Unit* u = find(unit);
    if (u == nullptr) {
        if (unit == 0 || unit == kTerminalIn) return terminal().read_line(line);
        return kIoNotConnected;
    }
    if (u->kind == Kind::Memory) return kIoNotConnected;
    const int rc = u->read_line(line);
    check(unit, u);
    return rc;
}

int unit_read_view(int unit, std::string_view& line) {
    Unit* u = find(unit);
    if (u == nullptr) {
        if (unit == 0 || unit == kTerminalIn) {
            static std::string answer;  // the terminal's line, viewed: process-wide as the terminal
            const int rc = terminal().read_line(answer);
            if (rc == 0) line = answer;
            return rc;
        }
        return kIoNotConnected;
    }
    if (u->kind == Kind::Memory) return kIoNotConnected;
    const int rc = u->read_view(line);
    check(unit, u);
    return rc;
}

std::string_view unit_view_block(int unit) {
    const Unit* u = find(unit);
    return u == nullptr ? std::string_view() : u->view_block();
}

void unit_take_viewed(int unit, std::size_t bytes, std::int64_t lines) {
    if (Unit* u = find(unit)) u->take_viewed(bytes, lines);
}

int unit_hold_whole(int unit) {
    Unit* u = find(unit);
    if (u == nullptr) return kIoNotConnected;
    const int rc = u->hold_whole();
    check(unit, u);
    return rc;
}

std::string_view unit_held_text(int unit) {
    const Unit* u = find(unit);
    return u == nullptr ? std::string_view() : u->held_text();
}

void unit_release_whole(int unit) {
    if (Unit* u = find(unit)) u->release_whole();
}

void unit_rewind(int unit) {
    if (Unit* u = find(unit)) {
        u->rewind();
        check(unit, u);
    }
}

void unit_backspace(int unit) {
    Unit* u = find(unit);
    if (u == nullptr) {
        if (unit == 0 || unit == kTerminalIn) terminal().backspace();
        return;
    }
    u->backspace();
    check(unit, u);
}

std::int64_t unit_line_number(int unit) {
    const Unit* u = find(unit);
    return u == nullptr ? 0 : u->line_number();
}

int unit_read_record(int unit, std::int64_t rec, std::span<std::int32_t> words) {
    Unit* u = find(unit);
    if (u == nullptr) return kIoNotConnected;
    const int rc = u->read_record(rec, words);
    check(unit, u);
    return rc;
}

int unit_write_record(int unit, std::int64_t rec, std::span<const std::int32_t> words) {
    Unit* u = find(unit);
    if (u == nullptr) return kIoNotConnected;
    const int rc = u->write_record(rec, words);
    check(unit, u);
    return rc;
}

int unit_record_bytes(int unit) {
    Unit* u = find(unit);
    return u == nullptr ? 0 : u->record_bytes();
}

void unit_close(int unit) {
    if (!valid(unit)) return;
    close_unit(unit);
}

void unit_discard(int unit) {
    if (!valid(unit)) return;
    table()[static_cast<std::size_t>(unit)].reset();
}

void unit_flush_all() {
    for (std::size_t k = 0; k < table().size(); ++k) {
        Unit* u = table()[k].get();
        if (u == nullptr) continue;
        u->flush();
        check(static_cast<int>(k), u);
    }
    std::fflush(stdout);
}

bool unit_close_all(bool commit) {
    bool ok = true;
    if (!commit && run().open) unit_discard_outputs(kPrintFile);
    for (int unit = 1; unit <= kMaxUnit; ++unit) {
        if (!commit && unit != kPrintFile) {
            unit_discard(unit);
            continue;
        }
        try {
            unit_close(unit);
        } catch (const OutputFailed&) {
            ok = false;
        }
    }
    if (run().open) ok = unit_run_end(true) && ok;
    std::fflush(stdout);
    return ok;
}

void unit_run_begin() {
    remove_closed();
    run() = Run{};
    run().open = true;
}

void unit_close_outputs(int keep) {
    for (int unit = 1; unit <= kMaxUnit; ++unit) {
        if (unit == keep) continue;
        if (Unit* u = find(unit); u != nullptr && u->writes()) unit_close(unit);
    }
}

void unit_discard_outputs(int keep) {
    std::vector<std::string> lines;
    for (int unit = 1; unit <= kMaxUnit; ++unit) {
        if (unit == keep) continue;
        Unit* u = find(unit);
        if (u == nullptr || !u->is_output()) continue;
        lines.push_back(not_written(u->name(), u->target()));
        unit_discard(unit);
    }
    for (const Closed& c : run().closed) lines.push_back(not_written(c.name, c.target));
    remove_closed();
    if (!lines.empty()) {
        lines.insert(lines.begin(), "");
        report(lines, 0);
    }
}

bool unit_run_end(bool commit) {
    bool ok = true;
    if (commit) {
        std::vector<Closed> closed;
        closed.swap(run().closed);
        std::size_t renamed = 0;
        for (std::size_t k = 0; k < closed.size(); ++k) {
            std::error_code ec;
            fs::rename(closed[k].temp, closed[k].target, ec);
            if (!ec) {
                ++renamed;
                continue;
            }
            ok = false;
            write_plain(kTerminalOut, "", true);
            write_plain(kTerminalOut, " *** " + closed[k].name + " could not be written: " + reason(ec.value()), true);
            for (std::size_t j = k; j < closed.size(); ++j) {
                fs::remove(closed[j].temp, ec);
                if (j > k) write_plain(kTerminalOut, " *** " + closed[j].name + " is not written", true);
            }
            break;
        }
        // The renames reach the disk: each folder once.
        std::vector<std::string> folders;
        for (std::size_t k = 0; k < renamed; ++k) folders.push_back(closed[k].target.parent_path().string());
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        for (std::size_t k = 0; k < folders.size(); ++k) {
            const int code = sync_folder_to_disk(folders[k]);
            if (code == 0) continue;
            ok = false;
            write_plain(kTerminalOut, "", true);
            write_plain(kTerminalOut, " *** The folder " + (folders[k].empty() ? std::string(".") : folders[k]) +
                                          " could not be flushed to the disk: " + reason(code), true);
        }
    }
    remove_closed();
    run() = Run{};
    std::fflush(stdout);
    return ok;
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
    const std::optional<bool> typed = t.typed_for_tests;
    t = Terminal{};
    t.in = in;
    t.typed_for_tests = typed;
}

bool unit_terminal_typed() {
    const Terminal& t = terminal();
    if (t.typed_for_tests) return *t.typed_for_tests;
    return ::isatty(::fileno(t.in != nullptr ? t.in : stdin)) == 1;
}

void unit_set_terminal_typed_for_tests(std::optional<bool> typed) { terminal().typed_for_tests = typed; }

int unit_run_lock(std::string_view prefix, std::vector<std::string>& cleared) {
    return run().lock.acquire(prefix, cleared);
}

std::string run_lock_name(std::string_view prefix) { return prefix_lock_name(prefix); }

void unit_reset_all() {
    for (auto& u : table()) u.reset();
    for (Held& h : held()) h = Held{};
    remove_closed();
    run() = Run{};
    terminal() = Terminal{};
    std::fflush(stdout);
}

}  // namespace korvane
