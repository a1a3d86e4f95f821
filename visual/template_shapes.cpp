#include "visual/template_shapes.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datastore/message_output.h"

namespace korvane {
namespace {

// A template: local coordinates (3 per node), polygon node lists and their
// pointer list (from 1), and its reference length, width and height in
// thousandths.
struct Template {
    std::vector<double> xyz;
    std::vector<Word> list;
    std::vector<Word> ptr{1};
    std::int64_t length = 0, width = 0, height = 0;

    std::int64_t nodes() const { return static_cast<std::int64_t>(xyz.size() / 3); }
    std::int64_t polygons() const { return static_cast<std::int64_t>(ptr.size()) - 1; }
    void node(double x, double y, double z) { xyz.insert(xyz.end(), {x, y, z}); }
    void polygon(std::initializer_list<Word> nodes) {
        list.insert(list.end(), nodes);
        ptr.push_back(static_cast<Word>(list.size() + 1));
    }
};

Template vessel1() {
    Template t;
    const double n[14][3] = {{-100, -20, -10}, {70, -20, -10}, {95, 0, -10}, {-100, 20, -10}, {70, 20, -10},
                             {-100, -20, 10},  {70, -20, 10},  {105, 0, 10}, {-100, 20, 10},  {70, 20, 10},
                             {70, 0, 0},       {70, -20, 10},  {70, 20, 10}, {70, 0, 120}};
    for (const auto& p : n) t.node(p[0], p[1], p[2]);
    t.polygon({11, 14});
    t.polygon({12, 14});
    t.polygon({13, 14});
    t.polygon({8, 14});
    t.polygon({1, 2, 7, 6});
    t.polygon({2, 3, 8, 7});
    t.polygon({5, 4, 9, 10});
    t.polygon({3, 5, 10, 8});
    t.polygon({4, 1, 6, 9});
    t.polygon({4, 5, 2, 1});
    t.polygon({9, 10, 7, 6});
    t.polygon({2, 5, 3});
    t.polygon({7, 10, 8});
    t.length = 205000;
    t.width = 40000;
    t.height = 130000;
    return t;
}

// A prism between the heights Z0 and Z1 over a plan: PLAN points (x, y),
// the plan's quadrilaterals (plan indices from 1, counter-clockwise seen
// from above) and its outline (plan indices, counter-clockwise).
Template prism(const std::vector<std::array<double, 2>>& plan, const std::vector<std::array<Word, 4>>& quads,
               const std::vector<Word>& outline, double z0, double z1) {
    Template t;
    for (const double z : {z0, z1})
        for (const auto& p : plan) t.node(p[0], p[1], z);
    const auto n = static_cast<Word>(plan.size());
    for (const auto& q : quads) t.polygon({q[3], q[2], q[1], q[0]});  // bottom, facing down
    for (const auto& q : quads) t.polygon({static_cast<Word>(q[0] + n), static_cast<Word>(q[1] + n),
                                           static_cast<Word>(q[2] + n), static_cast<Word>(q[3] + n)});
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const Word a = outline[k], b = outline[(k + 1) % outline.size()];
        t.polygon({a, b, static_cast<Word>(b + n), static_cast<Word>(a + n)});
    }
    return t;
}

Template box(double x0, double x1, double y0, double y1, double z0, double z1) {
    return prism({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {{1, 2, 3, 4}}, {1, 2, 3, 4}, z0, z1);
}

// Vessel form 2: a hull with a pointed bow, x -200 .. 98, y -25.3 .. 25.3,
// z -10 .. 52.4.
Template vessel2() {
    // Plan: stern corners, shoulders, the bow's tip, the shoulder and stern
    // mid-points.
    Template t = prism({{-200, -25.3}, {60, -25.3}, {98, 0}, {60, 25.3}, {-200, 25.3}, {60, 0}, {-200, 0}},
                       {{7, 1, 2, 6}, {7, 6, 4, 5}, {6, 2, 3, 4}}, {1, 2, 3, 4, 5, 7}, -10, 52.4);
    t.length = 298000;
    t.width = 50600;
    t.height = 62400;
    return t;
}

// Vessel form 3: a wide box structure, x -70 .. 70, y -64.5 .. 64.5, z -47 .. 37.
Template vessel3() {
    Template t = box(-70, 70, -64.5, 64.5, -47, 37);
    t.length = 140000;
    t.width = 129000;
    t.height = 84000;
    return t;
}

// Equipment form 1: a block, x -2.5 .. 2.5, y -1.131 .. 1.131, z 0 .. 2.131.
Template equip1() {
    Template t = box(-2.5, 2.5, -1.131, 1.131, 0, 2.131);
    t.length = 5000;
    t.width = 2263;
    t.height = 2131;
    return t;
}

Template equip4() {
    Template t = box(-0.5, 0.5, -0.5, 0.5, 0, 1);
    t.length = t.width = t.height = 1000;
    return t;
}

// A 16-sided cylinder of radius 1 about the z axis from z 0 to 5; LYING
// turns it to lie along x from -2.5 to 2.5.
Template cylinder(bool lying) {
    std::vector<std::array<double, 2>> plan;
    std::vector<Word> outline;
    for (int k = 0; k < 16; ++k) {
        const double a = 2.0 * 3.14159265358979 * k / 16.0;
        plan.push_back({std::cos(a), std::sin(a)});
        outline.push_back(static_cast<Word>(k + 1));
    }
    std::vector<std::array<Word, 4>> caps;
    for (Word k = 2; k + 2 <= 16; k += 2) caps.push_back({1, k, static_cast<Word>(k + 1), static_cast<Word>(k + 2)});
    Template t = prism(plan, caps, outline, 0, 5);
    if (lying) {
        // (x, y, z) -> (z - 2.5, y, -x): the axis along x, still right-handed.
        for (std::size_t k = 0; k < t.xyz.size(); k += 3) {
            const double x = t.xyz[k], z = t.xyz[k + 2];
            t.xyz[k] = z - 2.5;
            t.xyz[k + 2] = -x;
        }
        t.length = 5000;
        t.width = t.height = 2000;
    } else {
        t.length = t.width = 2000;
        t.height = 5000;
    }
    return t;
}

const Template& vessel_template(int form) {
    static const Template t1 = vessel1(), t2 = vessel2(), t3 = vessel3();
    return form == 1 ? t1 : form == 2 ? t2 : t3;
}

const Template& equip_template(int which) {
    static const Template e1 = equip1(), e2 = cylinder(false), e3 = cylinder(true), e4 = equip4();
    return which == 1 ? e1 : which == 2 ? e2 : which == 3 ? e3 : e4;
}

// The template an element draws: nullptr for none.
const Template* chosen(int code, const ShapeCall& call, std::string& name) {
    const int form = static_cast<int>(std::lround(call.c(2)));
    if (code == 16) {
        if (form < 1 || form > 3) return nullptr;
        name = "Vessel_" + std::to_string(form);
        return &vessel_template(form);
    }
    if (code == 150) {
        if (form != 1 && form != 4) return nullptr;
        name = form == 1 ? "Equip_1" : "Equip_4";
        return &equip_template(form);
    }
    if (code == 151) {
        name = "Equip_2";
        return &equip_template(2);
    }
    if (code == 152) {
        name = "Equip_3";
        return &equip_template(3);
    }
    return nullptr;
}

double distance(const ShapeCall& call, int a, int b) {
    double s = 0.0;
    for (int k = 1; k <= 3; ++k) s += (call.x(b, k) - call.x(a, k)) * (call.x(b, k) - call.x(a, k));
    return std::sqrt(s);
}

void message(int lpu, std::string_view routine) {
    std::string text = "*** ERROR IN " + std::string(routine);
    text.resize(31, ' ');
    text += "***\n*** Max Nodes Exceeded      ***";
    text.resize(256, ' ');
    MSC_0118(lpu, -1, text, "Store");
}

// Scales, places and appends the template of the element.
void draw(DisplayMesh& dm, const ShapeCall& call, int code, std::string_view outer, int& ierr) {
    std::string name;
    const Template* t = chosen(code, call, name);
    if (t == nullptr) return;
    const double len = static_cast<double>(t->length) / 1000.0, wid = static_cast<double>(t->width) / 1000.0,
                 hei = static_cast<double>(t->height) / 1000.0;
    const double l12 = distance(call, 1, 2);
    std::array<double, 12> p = call.t;
    double sx = 1, sy = 1, sz = 1;
    auto mean4 = [&] {
        for (int k = 1; k <= 3; ++k)
            p[static_cast<std::size_t>(8 + k)] = (call.x(1, k) + call.x(2, k) + call.x(3, k) + call.x(4, k)) / 4.0;
    };
    if (code == 16) {
        sx = call.c(3) > 1.0E-20 ? call.c(3) / len : 1.0;
        sy = call.c(4) > 1.0E-20 ? call.c(4) / wid : 1.0;
        sz = call.c(5) > 1.0E-20 ? call.c(5) / hei : 1.0;
    } else if (name == "Equip_1") {
        const double l14 = distance(call, 1, 4);
        sx = l12 / (0.75 * len);
        sy = sz = l14 / 2.262;
        mean4();
    } else if (name == "Equip_4") {
        const double l14 = distance(call, 1, 4);
        sx = call.c(3) < 1.0E-20 ? l12 : call.c(3);
        sy = call.c(4) < 1.0E-20 ? l14 : call.c(4);
        sz = call.c(5) < 1.0E-20 ? l14 : call.c(5);
        mean4();
    } else if (name == "Equip_2") {
        const double ht = call.c(3) < 1.0E-20 ? 2.5 : call.c(3);
        const double d = call.c(4) < 1.0E-20 ? 1.0 : call.c(4);
        sx = sy = d;
        sz = ht / 5.0;
        p = {1, 0, 0, 0, 1, 0, 0, 0, 1, call.x(1, 1), call.x(1, 2), call.x(1, 3)};
    } else {  // Equip_3
        const double d = call.c(3) < 1.0E-20 ? 1.0 : call.c(3);
        sx = l12 / len;
        sy = sz = d;
        for (int k = 1; k <= 3; ++k) p[static_cast<std::size_t>(8 + k)] = 0.5 * (call.x(1, k) + call.x(2, k));
        p[11] += call.c(4);
    }
    std::vector<double> xyz = t->xyz;
    for (std::size_t k = 0; k < xyz.size(); k += 3) {
        xyz[k] *= sx;
        xyz[k + 1] *= sy;
        xyz[k + 2] *= sz;
    }
    const std::int64_t first = dm.node;
    int st = 0;
    MOVSH1(dm, call, p, t->polygons(), t->nodes(), t->list, t->ptr, xyz, xyz, st);
    if (st != 0) {
        message(call.lpu, name);
        message(call.lpu, outer);
        --ierr;
        return;
    }
    if (code == 16) {
        // The hull's offset, in the element's axes, turned into global ones.
        const double o[3] = {call.c(6), call.c(7), call.c(8)};
        for (std::int64_t k = first; k < dm.node; ++k)
            for (int c = 0; c < 3; ++c) {
                const double g = call.t[static_cast<std::size_t>(3 * c)] * o[0] +
                                 call.t[static_cast<std::size_t>(3 * c + 1)] * o[1] +
                                 call.t[static_cast<std::size_t>(3 * c + 2)] * o[2];
                dm.expcoo.set(3 * (k - 1) + c + 1, dm.expcoo[3 * (k - 1) + c + 1] + g);
            }
    }
}

}  // namespace

void Vessel(DisplayMesh& dm, const ShapeCall& call, int& ierr) { draw(dm, call, 16, "Vessel", ierr); }

void Equip(DisplayMesh& dm, const ShapeCall& call, int kind, int& ierr) {
    draw(dm, call, kind == 4 ? 150 : kind == 1 ? 151 : 152, "Equip", ierr);
}

ShapeSize template_shape_size(int code, const ShapeCall& call) {
    std::string name;
    const Template* t = chosen(code, call, name);
    if (t == nullptr) return {};
    return {t->nodes(), t->polygons(), t->ptr.back() - 1};
}

}  // namespace korvane
