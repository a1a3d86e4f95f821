#include "visual/template_shapes.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datastore/message_output.h"
#include "datastore/type_facts.h"
#include "visual/template_meshes.h"

namespace korvane {
namespace {

using Template = TemplateMesh;

const Template& vessel_template(int form) {
    static const Template t1 = vessel_template_mesh(1), t2 = vessel_template_mesh(2), t3 = vessel_template_mesh(3);
    return form == 1 ? t1 : form == 2 ? t2 : t3;
}

const Template& equip_template(int which) {
    static const Template e1 = equipment_template_mesh(1), e2 = equipment_template_mesh(2),
                          e3 = equipment_template_mesh(3), e4 = equipment_template_mesh(4);
    return which == 1 ? e1 : which == 2 ? e2 : which == 3 ? e3 : e4;
}

// The template an element draws: nullptr for none.
const Template* chosen(int code, const ShapeCall& call, std::string& name) {
    const int form = static_cast<int>(std::lround(call.c(2)));
    if (code == shape::kVessel) {
        if (form < 1 || form > 3) return nullptr;
        name = "Vessel_" + std::to_string(form);
        return &vessel_template(form);
    }
    if (code == shape::kEquipment4) {
        if (form != 1 && form != 4) return nullptr;
        name = form == 1 ? "Equip_1" : "Equip_4";
        return &equip_template(form);
    }
    if (code == shape::kEquipment1) {
        name = "Equip_2";
        return &equip_template(2);
    }
    if (code == shape::kEquipment2) {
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
    put_message_line(lpu, -1, text, "Store");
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
    if (code == shape::kVessel) {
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
    place_display_patch(dm, call, p, {t->polygons(), t->nodes(), t->list, t->ptr, xyz, xyz}, st);
    if (st != 0) {
        message(call.lpu, name);
        message(call.lpu, outer);
        --ierr;
        return;
    }
    if (code == shape::kVessel) {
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

void Vessel(DisplayMesh& dm, const ShapeCall& call, int& ierr) { draw(dm, call, shape::kVessel, "Vessel", ierr); }

void Equip(DisplayMesh& dm, const ShapeCall& call, int kind, int& ierr) {
    const int code = kind == 4 ? shape::kEquipment4 : kind == 1 ? shape::kEquipment1 : shape::kEquipment2;
    draw(dm, call, code, "Equip", ierr);
}

ShapeSize template_shape_size(int code, const ShapeCall& call) {
    std::string name;
    const Template* t = chosen(code, call, name);
    if (t == nullptr) return {};
    return {t->nodes(), t->polygons(), t->ptr.back() - 1};
}

}  // namespace korvane
