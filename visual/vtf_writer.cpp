#include "visual/vtf_writer.h"

#include <map>
#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "visual/display_frame.h"

namespace korvane {
namespace {

constexpr char kQuote = '"';

std::string i(std::int64_t v, int w) { return fmt::int_field(v, w); }

// 1P E13.5 of the value rounded to single precision.
std::string e13(double v) {
    bool overflow = false;
    return fmt::exp_field(static_cast<double>(static_cast<float>(v)), 13, 5, 1, 'E', &overflow);
}

std::string cut_blanks(std::string_view s) { return std::string(s.substr(0, static_cast<std::size_t>(LENCHR(s)))); }

std::string in_quotes(std::string_view s) {
    std::string q;
    q.reserve(s.size() + 2);
    q.push_back(kQuote);
    q.append(s);
    q.push_back(kQuote);
    return q;
}

// Values in 8I10, eight to a line.
class TenColumns {
public:
    explicit TenColumns(int unit) : unit_(unit) {}
    void add(std::int64_t v) {
        line_ += i(v, 10);
        if (++count_ == 8) flush();
    }
    void flush() {
        if (count_ == 0) return;
        unit_write_line(unit_, line_);
        line_.clear();
        count_ = 0;
    }

private:
    int unit_;
    std::string line_;
    int count_ = 0;
};

// The list 1 .. N of face sets or blocks.
void number_list(int unit, std::int64_t n) {
    if (n == 1) {
        unit_write_line(unit, i(1, 8));
        return;
    }
    std::string line;
    int count = 0;
    for (std::int64_t k = 1; k < n; ++k) {
        line += i(k, 8) + ",";
        if (++count == 8) {
            unit_write_line(unit, line);
            line.clear();
            count = 0;
        }
    }
    if (count > 0 || n <= 0) unit_write_line(unit, line);
    unit_write_line(unit, i(n, 8));
}

void geometry_block(int unit, int width, std::string_view description, std::string_view list_keyword,
                    std::int64_t entries) {
    unit_write_line(unit, "*GLVIEWGEOMETRY" + i(1, width));
    unit_write_line(unit, "%NAME " + in_quotes("Korvane Geo"));
    const std::string d = cut_blanks(description);
    unit_write_line(unit, "%DESCRIPTION " + in_quotes(d.empty() ? "GLview Geometry" : d));
    unit_write_line(unit, std::string(list_keyword));
    number_list(unit, entries);
}

constexpr double kStepTimes[2] = {static_cast<double>(0.13f), static_cast<double>(0.26f)};

void definition(int unit, std::string_view keyword, std::string_view name, std::int64_t base) {
    unit_write_line(unit, std::string(keyword) + i(1, 8));
    unit_write_line(unit, "%NAME " + in_quotes(name));
    for (int s = 1; s <= 2; ++s) {
        unit_write_line(unit, "%STEP" + i(s, 8));
        unit_write_line(unit, "%STEPNAME " + in_quotes("Time:" + fmt::fixed_field(kStepTimes[s - 1], 13, 4)));
        unit_write_line(unit, i(base + s, 8));
    }
}

// The two result steps of the display mode and their definitions.
void VTFRES(int unit, ConstRealView expcoo, std::int64_t nnode) {
    for (int s = 1; s <= 2; ++s) {
        const bool zero = s == 2;
        unit_write_line(unit, "*RESULTS " + i(30000 + s, 8));
        unit_write_line(unit, "%DIMENSION 3");
        unit_write_line(unit, "%PER_NODE #1");
        unit_write_line(unit, "%WITH_ID");
        for (std::int64_t n = 1; n <= nnode; ++n) {
            std::string line = i(n, 9);
            for (int k = 1; k <= 3; ++k) line += e13(zero ? 0.0 : expcoo[3 * (n - 1) + k]);
            unit_write_line(unit, line);
        }
        unit_write_line(unit, "*RESULTS " + i(10000 + s, 8));
        unit_write_line(unit, "%DIMENSION 1");
        unit_write_line(unit, "%PER_NODE #1");
        unit_write_line(unit, "%WITH_ID");
        // The scalar of node n: the n-th value of the coordinates in storage order.
        for (std::int64_t n = 1; n <= nnode; ++n) unit_write_line(unit, i(n, 9) + e13(zero ? 0.0 : expcoo[n]));
    }
    definition(unit, "*GLVIEWVECTOR ", "Dummy Vector", 30000);
    definition(unit, "*GLVIEWSCALAR ", "Dummy Scalar", 10000);
}

// Header and node block.
void head_and_nodes(int unit, std::int64_t nnode, ConstRealView x, ConstIntArray ids) {
    unit_write_line(unit, "*VTF-1.00");
    unit_write_line(unit, "*NODES" + i(1, 8));
    unit_write_line(unit, "%WITH_ID");
    for (std::int64_t n = 1; n <= nnode; ++n) {
        std::string line = i(ids.empty() ? n : ids[static_cast<std::size_t>(n - 1)], 9);
        for (int k = 1; k <= 3; ++k) line += e13(x[3 * (n - 1) + k]);
        unit_write_line(unit, line);
    }
}

// How an element type goes into an element block: its keyword line and the
// node positions it is written with (its corners), none for a type the
// blocks do not hold. Six-node triangles and eight-node quadrilaterals are
// written by their corners (positions 1 to 3 and 1, 3, 5, 7), membranes as
// quadrilaterals.
struct BlockShape {
    std::string_view keyword;
    std::vector<int> corners;
};

const BlockShape* block_shape(std::int64_t type) {
    static const BlockShape beam{"%BEAMS    ", {1, 2}}, quad{"%QUADS    ", {1, 2, 3, 4}},
        quad8{"%QUADS    ", {1, 3, 5, 7}}, tri{"%TRISHELL ", {1, 2, 3}};
    switch (type) {
    case elt::kBeam: return &beam;
    case elt::kMembrane:
    case elt::kQuadShell: return &quad;
    case elt::kQuad8Shell: return &quad8;
    case elt::kTriShell:
    case elt::kTri6Shell: return &tri;
    default: return nullptr;
    }
}

// Whether element E of type T has the nodes its block shape writes.
bool written(ConstIntArray mpmnpc, std::int64_t e, std::int64_t t) {
    const BlockShape* shape = block_shape(t);
    if (shape == nullptr) return false;
    const std::int64_t nodes = mpmnpc[static_cast<std::size_t>(e)] - mpmnpc[static_cast<std::size_t>(e - 1)];
    return nodes >= shape->corners.back();
}

// The elements a block does not hold, by type (removed elements passed
// over), told on the print file and the terminal.
void tell_not_written(ConstIntArray meltyp, ConstIntArray mpmnpc, std::int64_t nel, int lpu) {
    std::map<std::int64_t, std::int64_t> by_type;
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t t = meltyp[static_cast<std::size_t>(e - 1)];
        if (t != elt::kRemoved && !written(mpmnpc, e, t)) ++by_type[t];
    }
    LeftOut kinds;
    for (const auto& [t, n] : by_type) kinds.emplace_back(words::capitalised(words::elements(t)), n);
    tell_left_out(lpu, "VTF", "Elements the VTF element blocks leave out:", kinds);
}

// The finite-element mesh: one part (IVTFPART = 1) or one per element, each
// with an element written or a spring to ground (18) an element block.
void element_mode(const ModelReader& m, int unit, bool one_part, std::string_view description, int lpu) {
    const std::int64_t nnp = m.count(prm::NNP), nel = m.count(prm::NEL);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstRealView tcoord = m.array(arr::TCOORD);
    if (!m.ok()) return;
    head_and_nodes(unit, nnp, tcoord, mnpex);
    const auto type = [&](std::int64_t e) { return static_cast<std::int64_t>(meltyp[static_cast<std::size_t>(e - 1)]); };
    std::int64_t block = 0;
    const std::int64_t parts = one_part ? (nel > 0 ? 1 : 0) : nel;
    for (std::int64_t p = 1; p <= parts; ++p) {
        const std::int64_t from = one_part ? 1 : p, to = one_part ? nel : p;
        bool any = false;
        for (std::int64_t e = from; e <= to && !any; ++e)
            any = written(mpmnpc, e, type(e)) || type(e) == elt::kSpringToGround;
        if (!any) continue;
        ++block;
        unit_write_line(unit, "*ELEMENTS      " + i(block, 8));
        unit_write_line(unit, "%NAME " + in_quotes("Part" + i(block, 8)));
        unit_write_line(unit, "%NODES #1");
        unit_write_line(unit, "%WITH_ID");
        std::string_view previous;
        for (std::int64_t e = from; e <= to; ++e) {
            if (!written(mpmnpc, e, type(e))) continue;
            const BlockShape& shape = *block_shape(type(e));
            if (shape.keyword != previous) unit_write_line(unit, std::string(shape.keyword));
            previous = shape.keyword;
            TenColumns out(unit);
            out.add(melex[static_cast<std::size_t>(e - 1)]);
            const std::int64_t first = mpmnpc[static_cast<std::size_t>(e - 1)];
            for (auto k = shape.corners.rbegin(); k != shape.corners.rend(); ++k)
                out.add(mnpex[static_cast<std::size_t>(mnpc[static_cast<std::size_t>(first + *k - 2)] - 1)]);
            out.flush();
        }
    }
    if (block == 0) {
        unit_write_line(unit, "*GLVIEWGEOMETRY" + i(1, 8));
        unit_write_line(unit, "%NAME " + in_quotes("Korvane Geo"));
        const std::string d = cut_blanks(description);
        unit_write_line(unit, "%DESCRIPTION " + in_quotes(d.empty() ? "GLview Geometry" : d));
        unit_write_line(unit, "%ELEMENTS");
        unit_write_line(unit, "");
        unit_write_line(unit, i(0, 8));
    } else {
        geometry_block(unit, 8, description, "%ELEMENTS", block);
    }
    tell_not_written(meltyp, mpmnpc, nel, lpu);
}

void face_set_mode(DisplayFrame& f, int unit, bool one_part, std::string_view description) {
    const std::int64_t nmovnp = f.nmovnp, npoly = f.npoly;
    const IntArray mpart = f.mpart;
    const ConstIntArray mnpcex = f.mnpcex;
    const ConstIntArray mpnpcx = f.mpnpcx;
    const ConstRealView expcoo = f.expcoo;
    if (one_part && mpart.size() >= 2) {
        mpart[0] = 1;
        mpart[1] = static_cast<Word>(npoly);
        f.npart = 1;
    }
    const std::int64_t npart = f.npart;
    head_and_nodes(unit, nmovnp, expcoo, {});
    for (std::int64_t k = 1; k <= npart; ++k) {
        unit_write_line(unit, "*INDEXEDFACESET" + i(k, 8));
        unit_write_line(unit, "%NAME " + in_quotes((k == 1 ? "Part" : "Part ") + i(k, 8)));
        unit_write_line(unit, "%NODES #1");
        unit_write_line(unit, "%WITH_ID");
        for (std::int64_t q = mpart[static_cast<std::size_t>(2 * k - 2)]; q <= mpart[static_cast<std::size_t>(2 * k - 1)]; ++q) {
            TenColumns out(unit);
            out.add(q);
            const std::int64_t from = mpnpcx[static_cast<std::size_t>(q - 1)], to = mpnpcx[static_cast<std::size_t>(q)] - 1;
            for (std::int64_t e = to; e >= from; --e) {
                const std::int64_t v = mnpcex[static_cast<std::size_t>(e - 1)];
                out.add(e == from ? -v : v);
            }
            out.flush();
        }
    }
    geometry_block(unit, 9, description, "%INDEXEDFACESET", npart);
    VTFRES(unit, expcoo, nmovnp);
}

}  // namespace

void VTF(const ModelReader& m, std::string_view title1) {
    const int lpu = m.lpu();
    int& st = m.status();
    const std::int64_t view = m.count(prm::iViewFem);
    const bool one_part = m.count(prm::IVTFPART) == 1;
    const int unit = static_cast<int>(m.count(prm::LUNMOV));
    const ConstIntArray icrpre = m.array(arr::ICRPRE);
    auto fails = [&](bool parts = false) {
        if (lpu > 0) {
            unit_write_line(lpu, "");
            unit_write_line(lpu, "  *** ERROR IN VTF    ***");
            if (parts) {
                unit_write_line(lpu, "");
                unit_write_line(lpu, "  *** TOO MANY PARTS  ***");
            }
        }
        st = -1;
        if (unit > 0) unit_close(unit);
    };
    if (!m.ok() || unit <= 0) return fails();
    std::string prefix(icrpre.size(), ' ');
    if (!icrpre.empty()) {
        INT2CH(prefix, icrpre, static_cast<std::int64_t>(icrpre.size()), lpu, st);
        if (st != 0) return fails();
    }
    int open = 0;
    OPNSTA(cut_blanks(prefix) + ".vtf", unit, 0, open);
    if (open != 0) return fails();
    if (view == 1) {
        element_mode(m, unit, one_part, title1, lpu);
        if (!m.ok()) return fails();
        unit_close(unit);
        return;
    }
    bool too_many = false;
    DisplayFrame f;
    build_display_mesh(m, GeometrySource{false}, view, f, too_many, lpu, st);
    if (st != 0) return fails(too_many);
    face_set_mode(f, unit, one_part, title1);
    if (!m.ok()) return fails();
    unit_close(unit);
}

}  // namespace korvane
