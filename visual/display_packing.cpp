#include "visual/display_packing.h"

#include <bit>
#include <cmath>
#include <string>

#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {

void PACK4I(std::int64_t& a, std::int64_t& b, std::int64_t& c, std::int64_t& d, std::int64_t& word,
            int mode) {
    if (mode == 1) {
        word = a * 1000000 + b * 10000 + c * 100 + d;
    } else if (mode == 2) {
        a = word / 1000000;
        b = (word - a * 1000000) / 10000;
        c = (word - a * 1000000 - b * 10000) / 100;
        d = word - a * 1000000 - b * 10000 - c * 100;
    }
}

void ARBOPN_STO(int mode, std::int64_t m1in, std::int64_t& m1out, std::int64_t& count, IntArray values,
                IntArray packed, int lpu, int& ierr) {
    auto value = [&](std::int64_t i) -> std::int64_t {
        return i <= static_cast<std::int64_t>(values.size()) ? values[static_cast<std::size_t>(i - 1)] : 0;
    };
    auto refuse = [&] {
        if (lpu > 0) {
            unit_write_line(lpu, "");
            unit_write_line(lpu, "  *** ERROR IN ARBOPN_STO ***");
        }
        ierr = -1;
    };
    if (packed.size() < 4) return refuse();
    if (mode == 1) {
        if (count <= 16) {
            auto counted = [&](std::int64_t i) { return i <= count ? value(i) : 0; };
            for (std::int64_t w = 0; w < 4; ++w) {
                std::int64_t a = counted(4 * w + 1), b = counted(4 * w + 2), c = counted(4 * w + 3),
                             d = counted(4 * w + 4), word = 0;
                PACK4I(a, b, c, d, word, 1);
                packed[static_cast<std::size_t>(w)] = static_cast<Word>(word);
            }
        } else {
            packed[0] = static_cast<Word>(-count);
            packed[1] = static_cast<Word>(value(1));
            packed[2] = 0;
            packed[3] = 0;
        }
        return;
    }
    if (mode != 2) return refuse();
    const auto room = static_cast<std::int64_t>(values.size());
    for (std::int64_t i = 0; i < std::min<std::int64_t>(99, room); ++i) values[static_cast<std::size_t>(i)] = 0;
    m1out = m1in > 0 ? m1in : 2;
    if (packed[0] < 0) {
        count = -static_cast<std::int64_t>(packed[0]);
        if (count > room) return refuse();
        for (std::int64_t i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = packed[1];
        return;
    }
    if (room < 16) return refuse();
    for (std::int64_t w = 0; w < 4; ++w) {
        std::int64_t a = 0, b = 0, c = 0, d = 0, word = packed[static_cast<std::size_t>(w)];
        PACK4I(a, b, c, d, word, 2);
        values[static_cast<std::size_t>(4 * w)] = static_cast<Word>(a);
        values[static_cast<std::size_t>(4 * w + 1)] = static_cast<Word>(b);
        values[static_cast<std::size_t>(4 * w + 2)] = static_cast<Word>(c);
        values[static_cast<std::size_t>(4 * w + 3)] = static_cast<Word>(d);
    }
    count = 16;
    if (values[0] == 0) return;  // a first value of 0 reads as 16
    for (std::int64_t i = 1; i < 16; ++i)
        if (values[static_cast<std::size_t>(i)] == 0) {
            count = i;
            break;
        }
}

void IDPACK(double& r, std::int64_t& id, std::int64_t& a, std::int64_t& b, int mode) {
    if (mode == 1) {
        r = static_cast<double>(id) + static_cast<double>(1000 * a + b) / 1000000.0;
    } else if (mode == 2) {
        id = static_cast<std::int64_t>(std::trunc(r));
        const auto x = static_cast<std::int64_t>(std::round((r - static_cast<double>(id)) * 1000000.0));
        a = x / 1000;
        b = x - 1000 * a;
    }
}

void fill_sequence(IntArray list, std::int64_t n) {
    for (std::int64_t i = 1; i <= n; ++i) list[static_cast<std::size_t>(i - 1)] = static_cast<Word>(i);
}

void SGLTOD(ConstIntArray s, RealView d, std::int64_t n) {
    for (std::int64_t i = 1; i <= n; ++i)
        d.set(i, static_cast<double>(std::bit_cast<float>(s[static_cast<std::size_t>(i - 1)])));
}

}  // namespace korvane
