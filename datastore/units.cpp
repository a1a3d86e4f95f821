#include "datastore/units.h"

#include <array>
#include <cstdio>
#include <memory>

namespace korvane {
namespace {

struct Unit {
    std::FILE* file = nullptr;  // owned unless it is stdout
    bool memory = false;
    std::string text;

    ~Unit() {
        if (file != nullptr && file != stdout) std::fclose(file);
    }
};

std::array<std::unique_ptr<Unit>, kMaxUnit + 1>& table() {
    static std::array<std::unique_ptr<Unit>, kMaxUnit + 1> units;
    return units;
}

Unit* find(int unit) {
    if (unit < 1 || unit > kMaxUnit) return nullptr;
    return table()[static_cast<std::size_t>(unit)].get();
}

void write_to(std::FILE* f, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
}

}  // namespace

void unit_write_line(int unit, std::string_view line) {
    if (unit <= 0) return;
    Unit* u = find(unit);
    if (u == nullptr) {
        write_to(stdout, line);
    } else if (u->memory) {
        u->text.append(line);
        u->text.push_back('\n');
    } else {
        write_to(u->file, line);
    }
}

void unit_capture(int unit) {
    if (unit < 1 || unit > kMaxUnit) return;
    auto u = std::make_unique<Unit>();
    u->memory = true;
    table()[static_cast<std::size_t>(unit)] = std::move(u);
}

std::string unit_take(int unit) {
    Unit* u = find(unit);
    if (u == nullptr || !u->memory) return {};
    std::string out;
    out.swap(u->text);
    return out;
}

void unit_close(int unit) {
    if (unit < 1 || unit > kMaxUnit) return;
    table()[static_cast<std::size_t>(unit)].reset();
}

void unit_flush_all() {
    for (auto& u : table()) {
        if (u && u->file != nullptr) std::fflush(u->file);
    }
    std::fflush(stdout);
}

void unit_close_all() {
    for (auto& u : table()) u.reset();
    std::fflush(stdout);
}

}  // namespace korvane
