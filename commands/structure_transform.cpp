#include "commands/structure_transform.h"

#include <array>
#include <cmath>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/record_store.h"

namespace korvane {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;  // [row][column]

// PRSTRA's failure while it reads STRUTRAN: its routine line, then the
// record's head with no empty lines before it; IERR := -1.
void read_error(int lpu, int& ierr) {
    fail_set(lpu, "PRSTRA", ierr);
    text_line(lpu, "   Error during read of *STRUTRAN*  input: ");
}

// Rotates the n vectors of 3 reals at v(1), v(4), ...
void rotate(const Matrix& r, RealView v, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t b = 3 * i + 1;
        const double x = v[b], y = v[b + 1], z = v[b + 2];
        for (int k = 0; k < 3; ++k) {
            const auto& row = r[static_cast<std::size_t>(k)];
            v.set(b + k, row[0] * x + row[1] * y + row[2] * z);
        }
    }
}

}  // namespace

void PRSTRA(RealView scrtch, ConstIntArray mfirst, ConstIntArray mlast, int nloadtran,
            RealView tcoord, RealView conloa, RealView disloa, std::int64_t nldcs, RealView ecc,
            RealView zloc, std::int64_t nnp, std::int64_t nel, std::int64_t necc, std::int64_t nlc,
            int isutra, int lpu, int& ierr) {
    int id = 0;
    int st = 0;
    GTIDEN("STRUTRAN", id, lpu, st);
    std::int64_t ipos = 0;
    if (st == 0 && id > 0) NXTREC(id, mfirst, mlast, scrtch, ipos);
    if (ipos <= 0) return;
    const std::int64_t nv = record_count(scrtch, ipos);
    if (nv < 9) {
        read_error(lpu, ierr);
        detail_line(lpu, "   Too few parameters given      : ", nv);
        return;
    }
    std::array<double, 9> v{};
    for (std::size_t k = 0; k < 9; ++k) v[k] = scrtch[ipos + 2 + static_cast<std::int64_t>(k)];
    Matrix r{};
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t col = 0; col < 3; ++col) r[row][col] = v[3 * col + row];
    bool zero = false;
    for (auto& row : r) {
        const double len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        if (len == 0.0) {
            zero = true;
            continue;
        }
        for (double& x : row) x /= len;
    }
    if (zero) {
        read_error(lpu, ierr);
        unit_write_line(lpu, "   Zero row(s) in trans_matix           ");
        for (std::size_t line = 0; line < 3; ++line) {
            fmt::LineBuilder b;
            b.x(10);
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t idx = 3 * line + k;  // record order: by columns
                b.f(r[idx % 3][idx / 3], 15, 3);
            }
            b.write(lpu);
        }
        return;
    }
    std::array<double, 3> o{};
    if (nv == 12)
        for (std::size_t k = 0; k < 3; ++k) o[k] = scrtch[ipos + 11 + static_cast<std::int64_t>(k)];

    const std::int64_t nloa = nloadtran > 0 && nldcs > 0 ? nldcs : 0;
    if (tcoord.size() < 3 * nnp || zloc.size() < 3 * nlc || ecc.size() < 9 * necc ||
        conloa.size() < 6 * nnp * nloa || disloa.size() < 6 * nel * nloa) {
        fail_set(lpu, "PRSTRA", ierr);
        text_line(lpu, "   Model arrays shorter than their counts");
        return;
    }

    for (std::int64_t i = 0; i < nnp; ++i) {
        const std::int64_t b = 3 * i + 1;
        std::array<double, 3> x{tcoord[b], tcoord[b + 1], tcoord[b + 2]};
        if (isutra == 0)
            for (std::size_t k = 0; k < 3; ++k) x[k] -= o[k];
        for (std::size_t k = 0; k < 3; ++k) {
            double y = r[k][0] * x[0] + r[k][1] * x[1] + r[k][2] * x[2];
            if (isutra != 0) y += o[k];
            tcoord.set(b + static_cast<std::int64_t>(k), y);
        }
    }
    rotate(r, zloc, nlc);
    rotate(r, ecc, 3 * necc);
    if (nloa > 0) {
        rotate(r, conloa, 2 * nnp * nloa);
        rotate(r, disloa, 2 * nel * nloa);
    }
}

}  // namespace korvane
