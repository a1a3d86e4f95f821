#include "export/abaqus_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/geometry.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "export/export_support.h"
#include "export/property_table.h"
#include "modelout/model_motions.h"
#include "modelout/written_losses.h"
#include "properties/l_sections.h"

namespace korvane {
namespace {

using xport::Line;
using xport::ModelView;
using Point = std::array<double, 3>;

constexpr std::string_view kRoutine = "ABAQUS";
constexpr std::string_view kFile = "ABAQUS.inp";
const double kSingle1em10 = static_cast<double>(1.0e-10f);

// The ABAQUS element of an element type with a node count.
struct AbaqusType {
    std::string_view name;
    std::int64_t nodes;
};
const AbaqusType* abaqus_type(Word type, std::int64_t nodes) {
    static constexpr AbaqusType kBeam{"B31", 2}, kQuad{"S4R", 4}, kTri{"S3", 3}, kTri6{"STRI65", 6},
        kQuad8{"S8R", 8};
    switch (type) {
        case elt::kBeam: return nodes == 2 ? &kBeam : nullptr;
        case elt::kQuadShell: return nodes == 4 ? &kQuad : nullptr;
        case elt::kTriShell: return nodes == 3 ? &kTri : (nodes == 6 ? &kTri6 : nullptr);
        case elt::kTri6Shell: return nodes == 6 ? &kTri6 : nullptr;
        case elt::kQuad8Shell: return nodes == 8 ? &kQuad8 : nullptr;
        default: return nullptr;
    }
}
// The types that have an ABAQUS element for some node count.
bool known_type(Word type) {
    return type == elt::kBeam || type == elt::kQuadShell || type == elt::kTriShell || type == elt::kTri6Shell ||
           type == elt::kQuad8Shell;
}

// The loss of the elements of TYPE, a type without an ABAQUS element, in
// words: "Solids, type 21 (no ABAQUS element)".
std::string no_element(Word type) {
    struct Kind {
        Word type;
        std::string_view words;
    };
    static constexpr Kind kKinds[] = {
        {elt::kMembrane, "Membranes"},
        {elt::kNodeMass, "One-node masses"},
        {elt::kOneNodeElement, "One-node elements"},
        {elt::kSolid, "Solids"},
        {elt::kTwoNodeSpring40, "Two-node springs"},
        {elt::kPileAxis, "Pile axes"},
        {elt::kTwoNodeSpring, "Beams with axes given by a node"},
        {elt::kSuperelement, "Superelements"},
        {elt::kBuoyancy1, "Buoyancy elements"},
        {elt::kBuoyancy4, "Buoyancy elements"},
        {elt::kHydroBody2, "Hydrodynamic bodies"},
        {elt::kVessel, "Vessels"},
        {elt::kLoadBeam, "Load elements"},
        {elt::kLoadTriShell, "Load elements"},
        {elt::kLoadQuadShell, "Load elements"},
        {elt::kEquipment4, "Equipment"},
        {elt::kEquipment1, "Equipment"},
        {elt::kEquipment2, "Equipment"},
        {elt::kBlade, "Blades"},
        {elt::kIce, "Ice elements"},
        {elt::kReferenceBeam, "Beams on a reference material"},
        {elt::kDisplayBeam492, "Display beams"},
        {elt::kFrictionBeam, "Beams on a friction material"},
    };
    const std::string code = "type " + std::to_string(type) + " (no ABAQUS element)";
    for (const Kind& k : kKinds)
        if (k.type == type) return std::string(k.words) + ", " + code;
    return "Elements of " + code;
}

std::string elset(std::int64_t p) { return "ELSET" + std::to_string(p); }
std::string link_set(std::size_t k) { return "LINK" + std::to_string(k + 1); }
std::string material_name(const ModelView& v, std::int64_t m) { return "MID" + std::to_string(iw_at(v.mexmat, m)); }
std::string link_material(const ModelView& v, std::int64_t m) { return material_name(v, m) + "LINK"; }

bool has_elastic_values(const ModelView& v, Word m) {
    return m >= 1 && (iw_at(v.matyp, m) == mat::kElasticPlastic || iw_at(v.matyp, m) == mat::kElastic);
}

// The shortest text that reads back as V (0.3 as "0.3").
std::string shortest(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

Point node_point(const ModelView& v, std::int64_t n) {
    return {v.tcoord[3 * (n - 1) + 1], v.tcoord[3 * (n - 1) + 2], v.tcoord[3 * (n - 1) + 3]};
}
// P as the *NODE lines write it (F15.5); P itself when a coordinate does
// not fit (the line is refused then).
Point as_written(const Point& p) {
    Line l;
    for (double c : p) l.f(c, 15, 5, "coordinate");
    Point w = p;
    if (l.ok() && l.fields().size() == 3)
        for (std::size_t k = 0; k < 3; ++k) w[k] = l.fields()[k].written;
    return w;
}
double norm(const Point& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// The local z vector of a beam from A to B: its local axis, or for a beam
// without one global Z (global Y when the beam is vertical: its ends differ
// by less than 1.0E-10 in x and y).
Point local_z(const ModelView& v, Word loc, const Point& a, const Point& b) {
    if (loc > 0) return {v.zloc[3 * (loc - 1) + 1], v.zloc[3 * (loc - 1) + 2], v.zloc[3 * (loc - 1) + 3]};
    if (std::abs(b[0] - a[0]) < 1.0e-10 && std::abs(b[1] - a[1]) < 1.0e-10) return {0.0, 1.0, 0.0};
    return {0.0, 0.0, 1.0};
}

// ABAQUS lays a beam section in its own axes (t, n1, n2): t along the beam
// from its first node to its second, n1 the direction the section line
// gives (projected onto the section plane), n2 = t x n1 (ABAQUS Analysis
// User's Manual, "Beam element cross-section orientation"). The section
// library lays the profiles in those axes: the I-section's height along n2
// with the bottom flange towards -n2 ("Beam cross-section library"), the
// box's width a along n1 and height b along n2, its walls t1 to t4 on the
// +n1 side, the top, the -n1 side and the bottom; a general section's I11
// is the moment of inertia about n1, I22 about n2. The model's sections
// stand in the beam's local axes (x, y, z) with the height along z, so n1
// is the beam's local y = z x x: then n2 = t x n1 is its local z.
//
// The beams' n1 directions, numbered in the order first met; beams whose
// n1 lines read alike share a number (and so a section).
class SectionAxes {
public:
    // The number of the n1 direction of the beam from A to B with the
    // local axis LOC; 0 after a report naming ELEM when its local z runs
    // along it (A and B differ).
    Word number(const ModelView& v, const Point& a, const Point& b, Word loc, const std::string& elem) {
        const Point x = minus(b, a);
        const Point z = local_z(v, loc, a, b);
        Point y = cross(z, x);
        const double ny = norm(y);
        if (!(ny > 1.0e-6 * norm(x) * norm(z))) {
            xport::report("   Local z axis of a beam zero or along the beam, " + elem);
            return 0;
        }
        for (double& c : y) c /= ny;
        return direction(y);
    }
    // The number of the n1 direction Y (a unit vector).
    Word direction(const Point& y) {
        Line key;
        for (double c : y) key.e(c, 12, 5, "section axis").text(",");
        const auto [it, added] = numbers_.try_emplace(key.str(), static_cast<Word>(n1_.size() + 1));
        if (added) n1_.push_back(y);
        return it->second;
    }
    const Point& n1(Word k) const { return n1_[static_cast<std::size_t>(k - 1)]; }

private:
    std::unordered_map<std::string, Word> numbers_;
    std::vector<Point> n1_;
};

// An L-section (geometry type 5, properties/l_sections.h) as ABAQUS's L
// takes it: an angle of two legs, with no lower flange, the web at one edge
// of the flange. Edge: the flange runs from the web towards -y (words 1
// and 2 are B - TY/2 and TY/2), as an L of the ABAQUS reader lies;
// Mirrored: towards +y (the symmetry switch of an LSECTION record).
enum class Angle : std::uint8_t { None, Edge, Mirrored };

Angle angle_of(const ModelView& v, Word g) {
    const double w1 = v.geo(g, 1), w2 = v.geo(g, 2), web = v.geo(g, 7);
    const double h = v.geo(g, 5), flange = v.geo(g, 6), lower = v.geo(g, 8);
    const double b = w1 + w2;
    if (!(h > 0.0) || !(b > 0.0) || !(web > 0.0) || !(flange > 0.0) || lower != 0.0) return Angle::None;
    if (!(web < b) || !(flange < h)) return Angle::None;
    const bool mirrored = lsection_flange_on_second_side(w1, w2, web);
    const double at_web = mirrored ? w1 : w2;
    return std::abs(at_web - 0.5 * web) <= 1.0e-9 * b ? (mirrored ? Angle::Mirrored : Angle::Edge) : Angle::None;
}

// The kind of a solid bar (geometry type 13): 1 round, 2 rectangular, 0 a
// bar of no known kind or of no size.
int bar_kind(const ModelView& v, Word g) {
    const double kind = v.geo(g, 1);
    if (kind == 1.0 && v.geo(g, 2) > 0.0) return 1;
    if (kind == 2.0 && v.geo(g, 2) > 0.0 && v.geo(g, 3) > 0.0) return 2;
    return 0;
}

// True for the sections the file carries: beams on pipe, I, box and general
// sections, on solid bars (RECT, CIRC) and on angles (L), shells on plate
// thicknesses.
bool written_section(const ModelView& v, Word type, Word g) {
    const Word gt = iw_at(v.mgetyp, g);
    if (type != elt::kBeam) return gt == geo::kPlate || gt == geo::kPlate2;
    if (gt >= geo::kPipe && gt <= geo::kGeneralBeam) return true;
    if (gt == geo::kBar) return bar_kind(v, g) != 0;
    if (gt == geo::kLSection) return angle_of(v, g) != Angle::None;
    return false;
}

// The loss of the elements of TYPE on geometry G, which has no ABAQUS
// section.
std::string left_out(const ModelView& v, Word type, Word g) {
    const Word gt = iw_at(v.mgetyp, g);
    if (type == elt::kBeam && gt == geo::kLSection)
        return "Beams on L-sections other than an angle (no ABAQUS L)";
    if (type == elt::kBeam && gt == geo::kBar) return "Beams on solid bars of no known kind or size (not written)";
    return std::string(type == elt::kBeam ? "Beams" : "Shells") + " on " + xport::geometry_kind(gt) +
           ": no ABAQUS section";
}

// The number of the n1 direction of a beam from A to B on geometry G with
// the local axis LOC: its local y, or for a mirrored angle its local z
// (the L is laid turned by a quarter, see beam_section); 0 after a report
// naming ELEM when its local z runs along it.
Word section_axis(const ModelView& v, SectionAxes& axes, Word g, const Point& a, const Point& b, Word loc,
                  const std::string& elem) {
    const Word y = axes.number(v, a, b, loc, elem);
    if (y == 0 || g < 1 || iw_at(v.mgetyp, g) != geo::kLSection || angle_of(v, g) != Angle::Mirrored) return y;
    Point x = minus(b, a);
    const double len = norm(x);
    for (double& c : x) c /= len;
    const Point& n1 = axes.n1(y);
    Point z = cross(x, n1);
    const double nz = norm(z);
    for (double& c : z) c /= nz;
    return axes.direction(z);
}

// A beam with eccentric ends, written between them: end k (0, 1) is the
// beam's own node or, when offset, a new node joined to the beam's node by
// a stiff link. So the beam has the length, the mass and the line loads it
// has in the model, which gives them between its eccentric ends.
struct Relocated {
    std::int64_t element = 0;            // internal number
    std::array<Point, 2> end{};          // the eccentric end points
    std::array<std::int64_t, 2> node{};  // the ABAQUS node of each end
    std::array<std::int64_t, 2> link{};  // the link element of an offset end (0: none)
    std::array<std::size_t, 2> set{};    // the links' sets (index into Relocations::links())
};

// The links that share a section: the beam's geometry and material and the
// link's n1 number; written as the element set LINK<k> (k from 1).
struct LinkSet {
    Word geometry = 0, material = 0, axis = 0;
};

// The beams with eccentric ends, and the ids their new nodes and links take
// (above the model's largest).
class Relocations {
public:
    enum class Plan : std::uint8_t { Kept, Moved, Refused };
    // Plans beam e (two nodes on a written section): Kept when its ends
    // are its nodes (AXIS untouched), Moved with AXIS the n1 number of the
    // beam between its eccentric ends, Refused after a report when it has
    // no length.
    Plan plan(const ModelView& v, std::int64_t e, SectionAxes& axes, Word& axis, int lpu);
    const Relocated* of(std::int64_t e) const {
        const auto it = at_.find(e);
        return it == at_.end() ? nullptr : &beams_[it->second];
    }
    const std::vector<Relocated>& beams() const { return beams_; }
    const std::vector<LinkSet>& links() const { return sets_; }
    std::int64_t link_count() const { return links_; }
    void start(const ModelView& v);
    // The largest element id in use, the links' included.
    std::int64_t& last_element() { return next_element_; }

private:
    // The n1 number of a link along D from a beam whose n1 is Y and local
    // z Z: the beam's own n1, or its local z for a link along that.
    static Word link_axis(SectionAxes& axes, const Point& d, const Point& y, const Point& z);

    std::vector<Relocated> beams_;
    std::unordered_map<std::int64_t, std::size_t> at_;
    std::vector<LinkSet> sets_;
    std::map<std::tuple<Word, Word, Word>, std::size_t> set_of_;
    std::int64_t next_node_ = 0, next_element_ = 0, links_ = 0;
};

void Relocations::start(const ModelView& v) {
    for (std::int64_t n = 1; n <= v.nnp; ++n) next_node_ = std::max<std::int64_t>(next_node_, iw_at(v.mnpex, n));
    for (std::int64_t e = 1; e <= v.nel; ++e) next_element_ = std::max<std::int64_t>(next_element_, iw_at(v.melex, e));
}

Word Relocations::link_axis(SectionAxes& axes, const Point& d, const Point& y, const Point& z) {
    const Point& n1 = norm(cross(y, d)) > 1.0e-6 * norm(d) ? y : z;
    return axes.direction(n1);
}

Relocations::Plan Relocations::plan(const ModelView& v, std::int64_t e, SectionAxes& axes, Word& axis, int lpu) {
    const std::string elem = "element " + std::to_string(iw_at(v.melex, e));
    const std::array<Point, 2> own{node_point(v, v.node(e, 1)), node_point(v, v.node(e, 2))};
    const bool coincide = norm(minus(own[1], own[0])) == 0.0;
    const bool eccentric =
        !v.melecc.empty() && (iw_at(v.melecc, v.first(e)) > 0 || iw_at(v.melecc, v.first(e) + 1) > 0);
    Relocated r;
    r.element = e;
    r.end = own;
    if (eccentric) {
        std::array<double, 6> x{};
        int st = 0;
        COOELM(e, RealView(std::span<double>(x)),
               v.placement(), 9, 2, lpu,
               st);
        if (st != 0) return Plan::Refused;
        r.end = {Point{x[0], x[1], x[2]}, Point{x[3], x[4], x[5]}};
    }
    // An end is offset when the *NODE lines tell it from its node: an offset
    // below their digits would make a link of no length.
    std::array<bool, 2> apart{};
    for (std::size_t k = 0; k < 2; ++k) apart[k] = as_written(r.end[k]) != as_written(own[k]);
    const bool offset = apart[0] || apart[1];
    if (!offset && !coincide) return Plan::Kept;
    if (!offset) {
        xport::report("   Beam of zero length, " + elem);
        return Plan::Refused;
    }
    for (std::size_t k = 0; k < 2; ++k)
        if (!apart[k]) r.end[k] = own[k];
    const Point along = minus(r.end[1], r.end[0]);
    if (as_written(r.end[1]) == as_written(r.end[0])) {
        xport::report(std::string("   Beam of zero length between its eccentric ends") + (coincide ? " too, " : ", ") +
                      elem);
        return Plan::Refused;
    }
    axis = section_axis(v, axes, iw_at(v.melgeo, e), r.end[0], r.end[1], iw_at(v.melloc, e), elem);
    if (axis == 0) return Plan::Refused;
    const Point y = axes.n1(axis);
    Point z = cross(along, y);
    for (double& c : z) c /= norm(along);
    const Word g = iw_at(v.melgeo, e), m = iw_at(v.melmat, e);
    for (std::size_t k = 0; k < 2; ++k) {
        r.node[k] = iw_at(v.mnpex, v.node(e, static_cast<std::int64_t>(k) + 1));
        if (!apart[k]) continue;
        r.node[k] = ++next_node_;
        r.link[k] = ++next_element_;
        ++links_;
        const Word a = link_axis(axes, minus(r.end[k], own[k]), y, z);
        const auto [it, added] = set_of_.try_emplace({g, m, a}, sets_.size());
        if (added) sets_.push_back({g, m, a});
        r.set[k] = it->second;
    }
    at_.emplace(e, beams_.size());
    beams_.push_back(r);
    return Plan::Moved;
}

void lines(int unit, std::initializer_list<std::string_view> ls) {
    for (std::string_view l : ls) unit_write_line(unit, l);
}

// The element transformation T as the structure file names it.
std::string transformation_text(const ModelView& v, Word t) {
    if (t > 0 && t <= v.nnp) return "GlobNode " + std::to_string(iw_at(v.mnpex, t));
    if (t < -1000000 && -static_cast<std::int64_t>(t) - 1000000 <= v.nel)
        return "MainBeam " + std::to_string(iw_at(v.melex, -static_cast<std::int64_t>(t) - 1000000));
    if (t < 0 && t >= -1000000) return "LocNode " + std::to_string(-static_cast<std::int64_t>(t));
    return std::to_string(t);
}

// Springs as ABAQUS springs: per degree of freedom of a stiffness other than
// 0 one spring element, its stiffness given by *SPRING for its element set
// (ABAQUS Analysis User's Manual, "Springs"; CalculiX ccx manual, "*SPRING",
// "One-node 3-dimensional spring (SPRING1)" and "Two-node 3-dimensional
// spring (SPRING2)"):
//
// - a zero-length hinge spring (types 495, 496 and 498, two nodes) as a
//   SPRING2 element acting in that degree of freedom at both nodes, the
//   first line under *SPRING the two degrees of freedom;
// - a spring to ground (one node: types 18, 48, 181, 484 and 486) as a
//   SPRING1 element at its node, the first line under *SPRING the degree of
//   freedom; its node's boundary code 5 marks it.
//
// The next line is the stiffness. Degrees of freedom 4 to 6 are rotations.
// The stiffnesses: of a linear bearing material (type 18, word 1 its kind
// 1, words 2 to 7 those of the six degrees of freedom, force per length and
// moment per radian), or the diagonal of a spring-stiffness matrix (type 5,
// the 6 x 6 matrix by columns: words 1, 8, 15, 22, 29 and 36); the matrix's
// coupling terms have no place on these lines and are counted.
//
// A hinge spring acts in the axes of the beam its element transformation
// names: the beam at its node 1 or 2 (LocNode 1 or 2, the other beam there
// with the lowest id) or its main beam; without a transformation in global
// axes (local x along the beam from its first eccentric end to its second,
// y = z x x with z its local axis or global Z, global Y for a vertical
// beam, as its section). A spring to ground acts in the axes of its node
// transformation (MELLOC, the 3 x 3 matrix of RNTRAN kept by columns whose
// rows are the local axes in global ones: x words 1, 4 and 7, y words 2, 5
// and 8), in global axes without one. Axes other than the global ones go to
// the file as an *ORIENTATION. Where the three translational stiffnesses
// and the three rotational ones are each equal, the axes do not matter and
// none is written.
//
// A spring that cannot be written so (another material, axes that cannot be
// found) is named: a hinge spring with the member end it leaves
// unconnected, the model said to be a mechanism; a spring to ground with the
// node that loses this support, the model said to be perhaps a mechanism.
class Springs {
public:
    // Plans the springs of V: the hinge springs, and the springs to ground
    // on nodes of written elements (USED, by internal number); the ids of
    // their elements follow NEXT_ELEMENT.
    void plan(const ModelView& v, ConstIntArray meltrans, ConstRealView rntran, const std::vector<char>& used,
              std::int64_t& next_element, int lpu);
    // The spring elements, orientations and *SPRING blocks.
    bool write(int lunout) const;
    // Marks the nodes of the written springs in NODE (by internal number).
    void mark(std::vector<char>& node) const {
        for (const std::int64_t n : written_nodes_) node[static_cast<std::size_t>(n)] = 1;
    }
    // Marks the written springs in ELEMENT (by internal number).
    void mark_elements(std::vector<char>& element) const {
        for (const std::int64_t e : written_) element[static_cast<std::size_t>(e)] = 1;
    }
    // Whether the stiffnesses of material M are on *SPRING lines.
    bool carries(Word m) const { return materials_.count(m) != 0; }
    // What the file leaves out of the springs, with its counts.
    void count(WrittenLosses& losses) const;

private:
    struct Set {
        Word material = 0;
        std::int64_t axes = 0;  // orientation number, 0: global axes
        int dof = 0;
        int nodes = 2;  // SPRING2 (2) or SPRING1 (1)
        double stiffness = 0.0;
        std::vector<std::array<std::int64_t, 3>> elements;  // id, node 1, node 2 (external ids; 0 for SPRING1)
    };
    // The six stiffnesses of a spring's material; WHY (not empty) when it
    // gives none.
    struct Stiffness {
        std::array<double, 6> k{};
        bool coupled = false;  // the material has coupling terms
        std::string why;
        // The three translational and the three rotational alike: axes do
        // not matter.
        bool isotropic() const { return k[0] == k[1] && k[1] == k[2] && k[3] == k[4] && k[4] == k[5]; }
    };
    static Stiffness stiffnesses(const ModelView& v, Word m);
    // The number of the axes of beam B (1 on), 0 when it has none.
    std::int64_t axes_of(const ModelView& v, std::int64_t b, int lpu);
    // The number of the axes of node transformation T, 0 when its matrix
    // gives no two axes.
    std::int64_t transformation_axes(ConstRealView rntran, Word t);
    std::int64_t axes_number(const Point& x, const Point& y);
    void plan_hinge(const ModelView& v, std::int64_t e, ConstIntArray meltrans, std::int64_t& next_element, int lpu);
    void plan_ground(const ModelView& v, std::int64_t e, ConstRealView rntran, std::int64_t& next_element);
    // Spring E of material M in the axes AXES with the stiffnesses K.
    void add(const ModelView& v, std::int64_t e, Word m, std::int64_t axes, const std::array<double, 6>& k,
             std::int64_t& next_element);
    void refuse_hinge(const ModelView& v, std::int64_t e, const std::string& why);
    void refuse_ground(const ModelView& v, std::int64_t e, const std::string& why);

    std::vector<Set> sets_;
    std::map<std::tuple<Word, std::int64_t, int, int>, std::size_t> set_of_;
    std::vector<std::array<Point, 2>> axes_;  // x and y of each orientation
    std::map<std::string, std::int64_t> axes_number_;
    std::unordered_map<std::int64_t, std::int64_t> beam_at_;  // node: the beam of lowest id there
    std::vector<std::int64_t> written_, written_nodes_, hinges_lost_, grounds_lost_;
    std::unordered_set<Word> materials_;
    std::int64_t hinges_stiffless_ = 0, grounds_stiffless_ = 0, hinges_coupled_ = 0, grounds_coupled_ = 0, offset_ = 0,
                 idle_ = 0;
};

// The springs by their node count: zero-length hinge springs (two nodes),
// springs to ground (one).
bool hinge_spring(const ModelView& v, std::int64_t e) {
    const Word t = iw_at(v.meltyp, e);
    return (t == elt::kZeroLengthSpring || t == elt::kZeroLengthSpring496 || t == elt::kZeroLengthSpring498) &&
           v.nodes(e) == 2;
}
bool ground_spring(const ModelView& v, std::int64_t e) {
    const TypeFacts& f = type_facts(iw_at(v.meltyp, e));
    return f.spring && f.one_node() && v.nodes(e) == 1;
}

void Springs::plan(const ModelView& v, ConstIntArray meltrans, ConstRealView rntran, const std::vector<char>& used,
                   std::int64_t& next_element, int lpu) {
    // The beams at the hinge springs' nodes, the one of lowest id at each.
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (hinge_spring(v, e)) beam_at_.emplace(v.node(e, 1), 0), beam_at_.emplace(v.node(e, 2), 0);
    for (std::int64_t e = 1; e <= v.nel && !beam_at_.empty(); ++e) {
        if (iw_at(v.meltyp, e) != elt::kBeam || v.nodes(e) != 2) continue;
        for (std::int64_t k = 1; k <= 2; ++k) {
            const auto it = beam_at_.find(v.node(e, k));
            if (it != beam_at_.end() && (it->second == 0 || iw_at(v.melex, e) < iw_at(v.melex, it->second)))
                it->second = e;
        }
    }
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (hinge_spring(v, e)) {
            plan_hinge(v, e, meltrans, next_element, lpu);
        } else if (ground_spring(v, e)) {
            // A spring at a node no written element uses supports nothing.
            if (used[static_cast<std::size_t>(v.node(e, 1))] == 0) {
                ++idle_;
            } else {
                plan_ground(v, e, rntran, next_element);
            }
        }
    }
}

Springs::Stiffness Springs::stiffnesses(const ModelView& v, Word m) {
    Stiffness s;
    const std::string name = m < 1 ? std::string() : "material " + std::to_string(iw_at(v.mexmat, m));
    const Word type = m < 1 ? 0 : iw_at(v.matyp, m);
    if (type == mat::kBearing && v.mxmapr >= 7) {
        // Only the linear bearing (kind 1) gives its stiffnesses so.
        if (v.mat(m, 1) != 1.0)
            s.why = name + ", a bearing of kind " + shortest(v.mat(m, 1)) + ", not the linear one (1)";
        for (int d = 0; d < 6; ++d) s.k[static_cast<std::size_t>(d)] = v.mat(m, d + 2);
        return s;
    }
    if (type == mat::kSpring && v.mxmapr >= 36) {
        double largest = 0.0;
        for (int d = 0; d < 6; ++d) {
            s.k[static_cast<std::size_t>(d)] = v.mat(m, 7 * d + 1);
            largest = std::max(largest, std::abs(s.k[static_cast<std::size_t>(d)]));
        }
        for (int w = 1; w <= 36; ++w)
            if ((w - 1) % 7 != 0 && std::abs(v.mat(m, w)) > 1.0e-9 * largest) s.coupled = true;
        return s;
    }
    s.why = m < 1 ? std::string("no material")
                  : name + " of type " + std::to_string(type) + ", neither a linear bearing nor a spring stiffness";
    return s;
}

void Springs::plan_hinge(const ModelView& v, std::int64_t e, ConstIntArray meltrans, std::int64_t& next_element,
                         int lpu) {
    const Word m = iw_at(v.melmat, e);
    const Stiffness s = stiffnesses(v, m);
    if (!s.why.empty()) return refuse_hinge(v, e, s.why);
    std::int64_t axes = 0;
    const Word t = meltrans.empty() ? 0 : iw_at(meltrans, e);
    if (!s.isotropic() && t != 0) {
        std::int64_t beam = 0;
        if (t == -1 || t == -2) {
            const auto it = beam_at_.find(v.node(e, -t));
            beam = it == beam_at_.end() ? 0 : it->second;
        } else if (t < -1000000 && -static_cast<std::int64_t>(t) - 1000000 <= v.nel) {
            beam = -static_cast<std::int64_t>(t) - 1000000;
        }
        if (beam >= 1 && iw_at(v.meltyp, beam) == elt::kBeam) axes = axes_of(v, beam, lpu);
        if (axes == 0)
            return refuse_hinge(v, e, "it acts in the axes of its ElmTrans " + transformation_text(v, t) +
                                          ", which the file cannot give");
    }
    if (s.coupled) ++hinges_coupled_;
    add(v, e, m, axes, s.k, next_element);
}

void Springs::plan_ground(const ModelView& v, std::int64_t e, ConstRealView rntran, std::int64_t& next_element) {
    const Word m = iw_at(v.melmat, e);
    const Stiffness s = stiffnesses(v, m);
    if (!s.why.empty()) return refuse_ground(v, e, s.why);
    std::int64_t axes = 0;
    const Word t = iw_at(v.melloc, e);
    if (!s.isotropic() && t > 0) {
        axes = transformation_axes(rntran, t);
        if (axes == 0) return refuse_ground(v, e, "its node transformation gives no axes");
    } else if (!s.isotropic() && t < 0) {
        return refuse_ground(v, e, "it acts in axes given by node " + std::to_string(iw_at(v.mnpex, -t)) +
                                       ", which the file cannot give");
    }
    if (s.coupled) ++grounds_coupled_;
    if (!v.melecc.empty() && iw_at(v.melecc, v.first(e)) > 0) ++offset_;
    add(v, e, m, axes, s.k, next_element);
}

void Springs::add(const ModelView& v, std::int64_t e, Word m, std::int64_t axes, const std::array<double, 6>& k,
                  std::int64_t& next_element) {
    const int nodes = static_cast<int>(v.nodes(e));
    const std::int64_t n1 = iw_at(v.mnpex, v.node(e, 1)), n2 = nodes == 2 ? iw_at(v.mnpex, v.node(e, 2)) : 0;
    bool any = false;
    for (int d = 1; d <= 6; ++d) {
        const double kd = k[static_cast<std::size_t>(d - 1)];
        if (kd == 0.0) continue;
        const auto [it, added] = set_of_.try_emplace({m, axes, d, nodes}, sets_.size());
        if (added) sets_.push_back({m, axes, d, nodes, kd, {}});
        // The first element keeps the spring's own id.
        sets_[it->second].elements.push_back({any ? ++next_element : iw_at(v.melex, e), n1, n2});
        any = true;
    }
    if (!any) {
        ++(nodes == 2 ? hinges_stiffless_ : grounds_stiffless_);
        return;
    }
    materials_.insert(m);
    written_.push_back(e);
    for (std::int64_t j = 1; j <= nodes; ++j) written_nodes_.push_back(v.node(e, j));
}

std::int64_t Springs::axes_number(const Point& x, const Point& y) {
    Line key;
    for (const Point& p : {x, y})
        for (double q : p) key.e(q, 12, 5, "spring axis").text(",");
    const auto [it, added] = axes_number_.try_emplace(key.str(), static_cast<std::int64_t>(axes_.size()) + 1);
    if (added) axes_.push_back({x, y});
    return it->second;
}

std::int64_t Springs::axes_of(const ModelView& v, std::int64_t b, int lpu) {
    std::array<double, 6> x{};
    int st = 0;
    COOELM(b, RealView(std::span<double>(x)),
           v.placement(), 9, 2, lpu, st);
    if (st != 0) return 0;
    const Point a{x[0], x[1], x[2]}, c{x[3], x[4], x[5]};
    Point ex = minus(c, a);
    const double len = norm(ex);
    if (!(len > 0.0)) return 0;
    for (double& q : ex) q /= len;
    const Point z = local_z(v, iw_at(v.melloc, b), a, c);
    Point y = cross(z, ex);
    const double ny = norm(y);
    if (!(ny > 1.0e-6 * norm(z))) return 0;
    for (double& q : y) q /= ny;
    return axes_number(ex, y);
}

std::int64_t Springs::transformation_axes(ConstRealView rntran, Word t) {
    if (rntran.size() < 9 * static_cast<std::int64_t>(t)) return 0;
    const auto word = [&](int w) { return rntran[9 * (static_cast<std::int64_t>(t) - 1) + w]; };
    Point x{word(1), word(4), word(7)}, y{word(2), word(5), word(8)};
    const double nx = norm(x);
    if (!(nx > 0.0)) return 0;
    for (double& q : x) q /= nx;
    // y at right angles to x, as the solver takes it.
    const double along = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    for (std::size_t i = 0; i < 3; ++i) y[i] -= along * x[i];
    const double ny = norm(y);
    if (!(ny > 1.0e-6)) return 0;
    for (double& q : y) q /= ny;
    return axes_number(x, y);
}

void Springs::refuse_hinge(const ModelView& v, std::int64_t e, const std::string& why) {
    hinges_lost_.push_back(iw_at(v.melex, e));
    // The member end beyond the spring: a beam at its second node, else at
    // its first.
    std::int64_t at = 2, beam = 0;
    for (const std::int64_t k : {2, 1}) {
        const auto it = beam_at_.find(v.node(e, k));
        if (it != beam_at_.end() && it->second != 0) {
            at = k;
            beam = it->second;
            break;
        }
    }
    const std::string node = std::to_string(iw_at(v.mnpex, v.node(e, at)));
    const std::string other = std::to_string(iw_at(v.mnpex, v.node(e, 3 - at)));
    const std::string end = beam != 0 ? "element " + std::to_string(iw_at(v.melex, beam)) + " at node " + node
                                      : "node " + node;
    xport::report("   Hinge spring " + std::to_string(iw_at(v.melex, e)) + " not written (" + why + "): " + end +
                  " left unconnected from node " + other + "; the model is a mechanism");
}

void Springs::refuse_ground(const ModelView& v, std::int64_t e, const std::string& why) {
    grounds_lost_.push_back(iw_at(v.melex, e));
    xport::report("   Spring to ground " + std::to_string(iw_at(v.melex, e)) + " not written (" + why + "): node " +
                  std::to_string(iw_at(v.mnpex, v.node(e, 1))) + " loses this support; the model may be a mechanism");
}

void Springs::count(WrittenLosses& losses) const {
    losses.add_listed("Hinge springs not written (zero length; ends unconnected)", hinges_lost_);
    losses.add("Hinge springs of no stiffness (zero length; nothing written)", hinges_stiffless_);
    losses.add("Hinge springs with coupling terms (diagonal written)", hinges_coupled_);
    losses.add_listed("Springs to ground not written (supports lost)", grounds_lost_);
    losses.add("Springs to ground of no stiffness (nothing written)", grounds_stiffless_);
    losses.add("Springs to ground on nodes of no written element (left out)", idle_);
    losses.add("Springs to ground with coupling terms (diagonal written)", grounds_coupled_);
    losses.add("Springs to ground with an offset (written at their node)", offset_);
}

bool Springs::write(int lunout) const {
    if (sets_.empty()) return true;
    lines(lunout, {"**", "** Springs: a SPRING2 (zero-length hinge spring) or SPRING1 (spring to ground) element per "
                         "degree of freedom"});
    for (std::size_t k = 0; k < sets_.size(); ++k) {
        const Set& s = sets_[k];
        unit_write_line(lunout, std::string("*ELEMENT, TYPE=") + (s.nodes == 2 ? "SPRING2" : "SPRING1") +
                                    ", ELSET=SPRING" + std::to_string(k + 1));
        for (const auto& [id, n1, n2] : s.elements) {
            Line l;
            l.id(id, 9).text(" , ").id(n1, 9);
            if (s.nodes == 2) l.text(" , ").id(n2, 9);
            unit_write_line(lunout, l.str());
        }
    }
    for (std::size_t k = 0; k < axes_.size(); ++k) {
        unit_write_line(lunout, "*ORIENTATION, NAME=SPRINGAXES" + std::to_string(k + 1) + ", SYSTEM=RECTANGULAR");
        Line l;
        for (const Point& p : axes_[k])
            for (double q : p) l.e(q, 12, 5, "spring axis").text(",");
        if (!xport::put(l, lunout, "*ORIENTATION")) return false;
    }
    for (std::size_t k = 0; k < sets_.size(); ++k) {
        const Set& s = sets_[k];
        std::string head = "*SPRING, ELSET=SPRING" + std::to_string(k + 1);
        if (s.axes != 0) head += ", ORIENTATION=SPRINGAXES" + std::to_string(s.axes);
        unit_write_line(lunout, head);
        Line dofs;
        dofs.id(s.dof, 1);
        if (s.nodes == 2) dofs.text(", ").id(s.dof, 1);
        unit_write_line(lunout, dofs.str());
        Line l;
        l.e(s.stiffness, 13, 5, "spring stiffness", 1);
        if (!xport::put(l, lunout, "*SPRING")) return false;
    }
    return true;
}

// The node masses (TNMASS: six per node, the three translational masses
// then the three rotational ones) as ABAQUS point masses: a MASS element at
// each node of a written element whose three translational masses are
// equal, the mass given by *MASS for its element set (one set per value
// written, MASS<k>), and weighed by the gravity of the steps as the model
// weighs it (ABAQUS Analysis User's Manual, "Point masses"; CalculiX ccx
// manual, "*MASS"). The point mass has one value for all directions, so a
// node whose translational masses differ is left out, and so are the
// rotational masses and the masses at nodes of no written element; each
// kind is counted.
class NodeMasses {
public:
    // Plans the masses of the nodes that USED marks (by internal number);
    // the ids of their elements follow NEXT_ELEMENT. False after a failed
    // look-up.
    bool plan(const ModelReader& model, const ModelView& v, const std::vector<char>& used, std::int64_t& next_element);
    // The mass elements and their *MASS blocks.
    bool write(int lunout) const;
    // The names of the mass element sets, for gravity.
    std::vector<std::string> sets() const;
    void count(WrittenLosses& losses) const;

private:
    struct Set {
        double mass = 0.0;
        std::vector<std::array<std::int64_t, 2>> elements;  // id, node (external ids)
    };
    std::vector<Set> sets_;
    std::map<std::string, std::size_t> set_of_;  // by the mass's written text
    std::int64_t differing_ = 0, rotational_ = 0, idle_ = 0;
};

std::string mass_set(std::size_t k) { return "MASS" + std::to_string(k + 1); }

bool NodeMasses::plan(const ModelReader& model, const ModelView& v, const std::vector<char>& used,
                      std::int64_t& next_element) {
    if (!model.booked(arr::TNMASS)) return true;
    const ConstRealView tnmass = model.array(arr::TNMASS);
    if (!model.ok()) return false;
    for (std::int64_t n = 1; n <= v.nnp && 6 * n <= tnmass.size(); ++n) {
        const auto m = [&](int k) { return tnmass[6 * (n - 1) + k]; };
        const bool moves = m(1) != 0.0 || m(2) != 0.0 || m(3) != 0.0;
        const bool turns = m(4) != 0.0 || m(5) != 0.0 || m(6) != 0.0;
        if (!moves && !turns) continue;
        if (used[static_cast<std::size_t>(n)] == 0) {
            ++idle_;
            continue;
        }
        if (turns) ++rotational_;
        if (!moves) continue;
        const double largest = std::max({std::abs(m(1)), std::abs(m(2)), std::abs(m(3))});
        if (std::abs(m(2) - m(1)) > 1.0e-9 * largest || std::abs(m(3) - m(1)) > 1.0e-9 * largest) {
            ++differing_;
            continue;
        }
        const std::string key = Line().e(m(1), 13, 5, "node mass", 1).str();
        const auto [it, added] = set_of_.try_emplace(key, sets_.size());
        if (added) sets_.push_back({m(1), {}});
        sets_[it->second].elements.push_back({++next_element, iw_at(v.mnpex, n)});
    }
    return true;
}

bool NodeMasses::write(int lunout) const {
    if (sets_.empty()) return true;
    lines(lunout, {"**", "** Node masses: a MASS element at each node"});
    for (std::size_t k = 0; k < sets_.size(); ++k) {
        unit_write_line(lunout, "*ELEMENT, TYPE=MASS, ELSET=" + mass_set(k));
        for (const auto& [id, node] : sets_[k].elements)
            unit_write_line(lunout, Line().id(id, 9).text(" , ").id(node, 9).str());
    }
    for (std::size_t k = 0; k < sets_.size(); ++k) {
        unit_write_line(lunout, "*MASS, ELSET=" + mass_set(k));
        Line l;
        l.e(sets_[k].mass, 13, 5, "node mass", 1);
        if (!xport::put(l, lunout, "*MASS")) return false;
    }
    return true;
}

std::vector<std::string> NodeMasses::sets() const {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < sets_.size(); ++k) names.push_back(mass_set(k));
    return names;
}

void NodeMasses::count(WrittenLosses& losses) const {
    losses.add("Node masses differing by direction (not written)", differing_);
    losses.add("Node masses on nodes of no written element (not written)", idle_);
    losses.add("Nodes with rotational masses (not written)", rotational_);
}

void ABAHEA(const std::string& title, int lunout) {
    const std::string hyphens = "** " + std::string(60, '-');
    unit_write_line(lunout, "*HEADING");
    unit_write_line(lunout, std::string(8, ' ') + title);
    unit_write_line(lunout, "**");
    unit_write_line(lunout, hyphens);
    unit_write_line(lunout, "** -  GENERATED  by  K o r v a n e   :" + std::string(6, ' ') + xport::heading_date() +
                                "   " + xport::heading_time());
    unit_write_line(lunout, hyphens);
    unit_write_line(lunout, "**");
}

// A node line: id and coordinates; WRITTEN, when given, the coordinates
// as the line's text reads back.
bool node_line(int lunout, std::int64_t id, const Point& x, Point* written = nullptr) {
    Line l;
    l.id(id, 10);
    for (double c : x) l.text(" , ").f(c, 15, 5, "coordinate");
    if (written != nullptr && l.fields().size() == 3)
        for (std::size_t k = 0; k < 3; ++k) (*written)[k] = l.fields()[k].written;
    return xport::put(l, lunout, "*NODE");
}

// The beams whose ends the *NODE lines move beyond 0.1 % of their length,
// or write at one point (a beam shorter than their five decimals), counted
// with the writer's losses; WRITTEN holds the coordinates as written.
void beams_moved(const ModelView& v, const std::vector<Point>& written, WrittenLosses& losses) {
    xport::Roundings rounded;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) != elt::kBeam || v.nodes(e) != 2) continue;
        const std::int64_t a = v.node(e, 1), b = v.node(e, 2);
        if (a < 1 || b < 1 || a > v.nnp || b > v.nnp) continue;
        rounded.segment("*NODE", false, node_point(v, a), node_point(v, b),
                        written[static_cast<std::size_t>(a - 1)], written[static_cast<std::size_t>(b - 1)]);
    }
    rounded.add_to(losses);
}

// The nodes, the new end nodes of relocated beams, and the fixed degrees of
// freedom. A prescribed degree of freedom (code 2) is held or moved in each
// step when there are load cases.
bool ABANOD(const ModelView& v, const Relocations& moved, int lunout, WrittenLosses& losses) {
    lines(lunout, {"**                ", "** Node ID    X_Coord     Y_Coord    Z_Coord", "*NODE             "});
    std::vector<Point> written(static_cast<std::size_t>(std::max<std::int64_t>(v.nnp, 0)));
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        if (!node_line(lunout, iw_at(v.mnpex, n), node_point(v, n), &written[static_cast<std::size_t>(n - 1)]))
            return false;
    beams_moved(v, written, losses);
    for (const Relocated& r : moved.beams())
        for (std::size_t k = 0; k < 2; ++k)
            if (r.link[k] != 0 && !node_line(lunout, r.node[k], r.end[k])) return false;
    lines(lunout, {"**                ", "** Node ID    Fixed Dofs", "*BOUNDARY         "});
    // Code 5 marks the node of a spring to ground: the spring is its support.
    std::vector<char> grounded(static_cast<std::size_t>(std::max<std::int64_t>(v.nnp, 0)) + 1, 0);
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (ground_spring(v, e)) grounded[static_cast<std::size_t>(v.node(e, 1))] = 1;
    std::int64_t other = 0;
    for (std::int64_t n = 1; n <= v.nnp; ++n) {
        bool odd = false;
        for (int k = 1; k <= 6; ++k) {
            const Word code = iw_at(v.nboun, 6 * (n - 1) + k);
            if (code == 1) {
                unit_write_line(lunout, Line().id(iw_at(v.mnpex, n), 9).text(",").id(k, 2).str());
            } else if (code != 0 && !(code == 2 && v.nldcs > 0) &&
                       !(code == 5 && grounded[static_cast<std::size_t>(n)] != 0)) {
                odd = true;
            }
        }
        if (odd) ++other;
    }
    losses.add("Nodes with boundary codes other than 0 and 1 (written free)", other);
    return true;
}

// What the element writer leaves for the later blocks: the written elements
// and the nodes they use (by internal number).
struct Written {
    std::vector<char> element, node;
};

// Writes the elements the file can carry, the stiff links of relocated
// beams, and marks the elements and their nodes in W.
void ABAELM(const ModelView& v, std::int64_t nprop, ConstIntArray prptab, ConstIntArray list, ConstIntArray ptr,
            const Relocations& moved, int lunout, WrittenLosses& losses, Written& w) {
    lines(lunout, {"**", "** Element Set ", "**"});
    std::int64_t wrong_count = 0;
    for (std::int64_t p = 1; p <= nprop; ++p) {
        unit_write_line(lunout, "**");
        const Word type = iw_at(prptab, 4 * (p - 1) + 1);
        const std::int64_t first = iw_at(list, iw_at(ptr, p));
        const std::int64_t n = iw_at(ptr, p + 1) - iw_at(ptr, p);
        // The elements of a set have one node count (it is a column of the
        // property table).
        const AbaqusType* t = abaqus_type(type, v.nodes(first));
        if (hinge_spring(v, first) || ground_spring(v, first)) continue;  // the springs' own blocks
        if (t == nullptr) {
            if (known_type(type)) {
                wrong_count += n;
            } else if (type != elt::kRemoved) {
                losses.add(no_element(type), n);
            }
            continue;
        }
        const Word g = iw_at(prptab, 4 * (p - 1) + 2);
        if (g > 0 && !written_section(v, type, g)) {
            losses.add(left_out(v, type, g), n);
            continue;
        }
        unit_write_line(lunout, "*ELEMENT, TYPE=" + std::string(t->name) + ", ELSET=" + elset(p));
        for (std::int64_t k = iw_at(ptr, p); k < iw_at(ptr, p + 1); ++k) {
            const std::int64_t e = iw_at(list, k);
            Line l;
            const auto ext = [&](std::int64_t j) { return iw_at(v.mnpex, v.node(e, j)); };
            if (t->nodes == 2) {
                const Relocated* r = moved.of(e);
                l.id(iw_at(v.melex, e), 9).text(" , ").id(r ? r->node[0] : ext(1), 9).text(" , ");
                l.id(r ? r->node[1] : ext(2), 9);
            } else {
                static constexpr std::array<int, 8> kEight{1, 3, 5, 7, 2, 4, 6, 8};
                l.id(iw_at(v.melex, e), 6).text(",");
                for (std::int64_t j = 1; j <= t->nodes; ++j)
                    l.id(ext(t->nodes == 8 ? kEight[static_cast<std::size_t>(j - 1)] : j), 6).text(",");
            }
            unit_write_line(lunout, l.str());
            w.element[static_cast<std::size_t>(e)] = 1;
            for (std::int64_t j = 1; j <= t->nodes; ++j) w.node[static_cast<std::size_t>(v.node(e, j))] = 1;
        }
    }
    losses.add("Elements with a node count their ABAQUS element does not take", wrong_count);
    // The stiff links, from the beam's node to its offset end, set by set.
    std::vector<std::vector<std::string>> links(moved.links().size());
    for (const Relocated& r : moved.beams())
        for (std::size_t k = 0; k < 2; ++k) {
            if (r.link[k] == 0) continue;
            const std::int64_t own = iw_at(v.mnpex, v.node(r.element, static_cast<std::int64_t>(k) + 1));
            links[r.set[k]].push_back(Line().id(r.link[k], 9).text(" , ").id(own, 9).text(" , ").id(r.node[k], 9).str());
        }
    for (std::size_t k = 0; k < links.size(); ++k) {
        unit_write_line(lunout, "*ELEMENT, TYPE=B31, ELSET=" + link_set(k));
        for (const std::string& l : links[k]) unit_write_line(lunout, l);
    }
}

// The elements left on a node that an element left out held, and nothing
// else holds: named as mechanisms. The springs the file cannot write are
// named by the springs themselves, as mechanisms where they are.
void tell_hanging(const ModelView& v, const Written& w, const Springs& springs, int lpu, WrittenLosses& losses) {
    std::vector<char> written = w.element, holder(w.element.size(), 0);
    springs.mark_elements(written);
    for (std::int64_t e = 1; e <= v.nel; ++e)
        holder[static_cast<std::size_t>(e)] =
            !hinge_spring(v, e) && !ground_spring(v, e) && xport::holds_nodes(v, e) ? 1 : 0;
    xport::tell_hanging(v, written, holder, nullptr, lpu, losses);
}

// The sets the file cannot carry: a set without a geometry or a material.
// Empty when every set of a written element type can be written.
std::string unwritable_set(const ModelView& v, std::int64_t nprop, ConstIntArray prptab, ConstIntArray list,
                           ConstIntArray ptr) {
    for (std::int64_t p = 1; p <= nprop; ++p) {
        const Word type = iw_at(prptab, 4 * (p - 1) + 1);
        const std::int64_t first = iw_at(list, iw_at(ptr, p));
        if (abaqus_type(type, v.nodes(first)) == nullptr) continue;
        const Word g = iw_at(prptab, 4 * (p - 1) + 2);
        const Word m = iw_at(prptab, 4 * (p - 1) + 3);
        const std::string elem = "element " + std::to_string(iw_at(v.melex, first));
        if (g == 0) return "   No geometry for the ABAQUS section of " + elem;
        const Word gt = iw_at(v.mgetyp, g);
        if (!written_section(v, type, g)) continue;  // left out, counted
        if (m == 0) return "   No material for the ABAQUS section of " + elem;
        if (type == elt::kBeam && gt == geo::kGeneralBeam && !has_elastic_values(v, m))
            return "   General beam section without an elastic material, " + elem + ", material " +
                   std::to_string(iw_at(v.mexmat, m));
    }
    return {};
}

// Values each as Ew.d followed by a comma, one line.
bool value_line(int lunout, std::initializer_list<double> vals, std::string_view record) {
    Line l;
    for (double x : vals) l.e(x, 12, 5, "section value").text(",");
    return xport::put(l, lunout, record);
}

// A real as 1P E12.5 without its leading blanks, for a keyword parameter;
// empty after the refusal line when it has no such text.
std::string parameter_value(double x, std::string_view record) {
    Line l;
    l.e(x, 12, 5, "parameter", 1);
    if (!l.ok()) {
        xport::report(l.refusal(record));
        return {};
    }
    std::string s = l.str();
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// A general section with the section values A, I11 (about n1), I22 and J,
// its n1 line and the modulus E with the shear modulus of Poisson's ratio
// NU.
bool general_section(int lunout, const std::string& set, double density, const std::array<double, 4>& s,
                     const Point& n1, double e, double nu) {
    const std::string rho = parameter_value(density, "*BEAM GENERAL SECTION");
    if (rho.empty()) return false;
    unit_write_line(lunout, "*BEAM GENERAL SECTION, SECTION=GENERAL, ELSET=" + set + ", DENSITY=" + rho);
    return value_line(lunout, {s[0], s[1], 0.0, s[2], s[3]}, "*BEAM GENERAL SECTION") &&
           value_line(lunout, {n1[0], n1[1], n1[2]}, "*BEAM GENERAL SECTION") &&
           value_line(lunout, {e, e / (2.0 * (1.0 + nu))}, "*BEAM GENERAL SECTION");
}

// What a beam section's lines name besides its geometry: its element set,
// the material and Poisson's ratio of a *BEAM SECTION (empty: none), and the
// density, modulus and Poisson's ratio a general section carries itself.
struct SectionLines {
    std::string set, material, poisson;
    double density = 0.0, modulus = 0.0, ratio = 0.0;
};

// The section lines of the beams of L on geometry G, n1 DIR.
bool beam_section(int lunout, const ModelView& v, Word g, const SectionLines& l, const Point& dir) {
    const auto geo = [&](int k) { return v.geo(g, k); };
    const std::string head = "*BEAM SECTION, MATERIAL=" + l.material + ",";
    std::string tail = ",ELSET=" + l.set;
    if (!l.poisson.empty()) tail += ", POISSON=" + l.poisson;
    bool ok = true;
    switch (iw_at(v.mgetyp, g)) {
        case geo::kPipe:
            lines(lunout, {"**   Ro    Thick   ", head + "SECTION=PIPE" + tail});
            ok = value_line(lunout, {geo(2) * 0.5, geo(3)}, "*BEAM SECTION");
            break;
        case geo::kIProfile:
            lines(lunout, {"**  I_profile  ", head + "SECTION=I" + tail});
            ok = value_line(lunout, {geo(1) * 0.5, geo(1), geo(5), geo(3), geo(6), geo(4), geo(2)}, "*BEAM SECTION");
            break;
        case geo::kBox:
            lines(lunout, {"**  Box        ", head + "SECTION=BOX" + tail});
            ok = value_line(lunout, {geo(5), geo(1), geo(2), geo(4), geo(2), geo(3)}, "*BEAM SECTION");
            break;
        case geo::kBar:
            // Abaqus Keywords Reference, *BEAM SECTION: RECT a solid
            // rectangle, its width a along n1 and its height b along n2;
            // CIRC a solid circle of radius r ("Beam cross-section
            // library"). The bar's height stands along the beam's local z
            // (n2), its width along local y (n1). CalculiX takes RECT so, but
            // reads the one value of CIRC as a diameter.
            if (bar_kind(v, g) == 2) {
                lines(lunout, {"**  Rectangular bar", head + "SECTION=RECT" + tail});
                ok = value_line(lunout, {geo(3), geo(2)}, "*BEAM SECTION");
            } else {
                lines(lunout, {"**  Round bar", head + "SECTION=CIRC" + tail});
                ok = value_line(lunout, {geo(2) * 0.5}, "*BEAM SECTION");
            }
            break;
        case geo::kLSection:
            // SECTION=L: the legs a and b, t1 the thickness of leg a and t2
            // that of leg b (Abaqus Keywords Reference, *BEAM SECTION;
            // "Beam cross-section library"), laid as the ABAQUS reader takes
            // them (foreign/abaqus/abaqus_sections.cpp): leg a along n2, the
            // section's height, leg b along n1, its flange, so that an L
            // read comes back as it was. A mirrored angle (its flange on
            // the other side of the web) is the same L turned by a quarter
            // about the beam: its n1 is the beam's local z (section_axis),
            // its flange leg a and its web leg b.
            lines(lunout, {"**  Angle (L)", head + "SECTION=L" + tail});
            if (angle_of(v, g) == Angle::Edge) {
                ok = value_line(lunout, {geo(5), geo(1) + geo(2), geo(7), geo(6)}, "*BEAM SECTION");
            } else {
                ok = value_line(lunout, {geo(1) + geo(2), geo(5), geo(6), geo(7)}, "*BEAM SECTION");
            }
            break;
        default:
            unit_write_line(lunout, "**  General beam");
            return general_section(lunout, l.set, l.density, {geo(1), geo(3), geo(4), geo(2)}, dir, l.modulus,
                                   l.ratio);
    }
    return ok && value_line(lunout, {dir[0], dir[1], dir[2]}, "*BEAM SECTION");
}

// The property table of the elements (NPROP rows of four words in PRPTAB)
// and the elements of each property (LIST from PTR(p) to PTR(p+1)-1).
struct PropertySets {
    std::int64_t nprop = 0;
    ConstIntArray prptab{}, list{}, ptr{};
};

// ABAPRP: ABAQUS properties, the section of each property set, on the
// output unit of V.
bool ABAPRP(const ModelView& v, const PropertySets& sets, const SectionAxes& axes, const Relocations& moved,
            const Springs& springs, WrittenLosses& losses) {
    const std::int64_t nprop = sets.nprop;
    const ConstIntArray prptab = sets.prptab;
    const ConstIntArray list = sets.list;
    const ConstIntArray ptr = sets.ptr;
    const int lunout = v.lunout;
    const std::string_view rule = "** ---------------------------------------";
    for (std::int64_t p = 1; p <= nprop; ++p) {
        const Word type = iw_at(prptab, 4 * (p - 1) + 1);
        if (abaqus_type(type, v.nodes(iw_at(list, iw_at(ptr, p)))) == nullptr) continue;
        const Word g = iw_at(prptab, 4 * (p - 1) + 2);
        const Word m = iw_at(prptab, 4 * (p - 1) + 3);
        const Word axis = iw_at(prptab, 4 * (p - 1) + 4);
        if (!written_section(v, type, g)) continue;
        lines(lunout, {"**", rule, "**"});
        if (type != elt::kBeam) {
            unit_write_line(lunout, "*SHELL SECTION, MATERIAL=" + material_name(v, m) + ", ELSET=" + elset(p));
            if (!value_line(lunout, {v.geo(g, 1)}, "*SHELL SECTION")) return false;
            continue;
        }
        const Point& dir = axes.n1(axis);
        // Poisson's ratio of the material: the shear modulus of the section.
        SectionLines l{elset(p), material_name(v, m), "", v.mat(m, 4), v.mat(m, 1), v.mat(m, 2)};
        if (has_elastic_values(v, m)) l.poisson = shortest(v.mat(m, 2));
        if (!beam_section(lunout, v, g, l, dir)) return false;
    }

    // The stiff links of the eccentric ends: the beam's section on its
    // material with a thousand times its modulus and no mass (a material of
    // its own, MID<id>LINK; a general section holds these itself).
    for (std::size_t k = 0; k < moved.links().size(); ++k) {
        const LinkSet& ls = moved.links()[k];
        lines(lunout, {"**", rule, "**  Stiff links of eccentric ends"});
        const bool elastic = has_elastic_values(v, ls.material);
        SectionLines l{link_set(k), link_material(v, ls.material), "", 0.0,
                       elastic ? 1000.0 * v.mat(ls.material, 1) : 0.0, elastic ? v.mat(ls.material, 2) : 0.0};
        if (elastic) l.poisson = shortest(v.mat(ls.material, 2));
        if (!beam_section(lunout, v, ls.geometry, l, axes.n1(ls.axis))) return false;
    }

    const std::string stars(42, '*');
    lines(lunout, {"**", "**", stars, "**   M A T E R I A L    D A T A         **", stars, "**", "**"});
    for (std::int64_t m = 1; m <= v.nma; ++m) {
        lines(lunout, {"**", rule, "**"});
        unit_write_line(lunout, "*MATERIAL, NAME=" + material_name(v, m));
        const Word type = iw_at(v.matyp, m);
        if (type == mat::kBearing && springs.carries(static_cast<Word>(m))) {
            unit_write_line(lunout, "** A bearing: its stiffnesses are on the *SPRING lines of its springs");
            continue;
        }
        if (type == mat::kSpring && springs.carries(static_cast<Word>(m))) {
            unit_write_line(lunout, "** A spring stiffness: its values are on the *SPRING lines of its springs");
            continue;
        }
        if (type != mat::kElasticPlastic && type != mat::kElastic) {
            losses.add("Materials without elastic values (written empty)", 1);
            continue;
        }
        const auto mat = [&](int k) { return v.mat(m, k); };
        unit_write_line(lunout, "*ELASTIC");
        if (!value_line(lunout, {mat(1), mat(2)}, "*ELASTIC")) return false;
        unit_write_line(lunout, "*DENSITY");
        if (!value_line(lunout, {mat(4)}, "*DENSITY")) return false;
        unit_write_line(lunout, "*EXPANSION,TYPE=ISO");
        if (!value_line(lunout, {mat(5)}, "*EXPANSION")) return false;
        if (type != mat::kElasticPlastic) continue;
        const double fy = mat(3);
        unit_write_line(lunout, "*PLASTIC");
        if (!value_line(lunout, {fy, 0.0}, "*PLASTIC") ||
            !value_line(lunout, {fy + 0.15 * 0.002 * mat(1), 0.15}, "*PLASTIC") ||
            !value_line(lunout, {0.1 * fy, 0.25}, "*PLASTIC"))
            return false;
    }
    // The materials of the links of sections other than general ones.
    std::vector<char> linked(static_cast<std::size_t>(v.nma) + 1, 0);
    for (const LinkSet& ls : moved.links())
        if (iw_at(v.mgetyp, ls.geometry) != geo::kGeneralBeam) linked[static_cast<std::size_t>(ls.material)] = 1;
    for (std::int64_t m = 1; m <= v.nma; ++m) {
        if (linked[static_cast<std::size_t>(m)] == 0) continue;
        lines(lunout, {"**", rule, "**  Stiff links of eccentric ends: a thousand times the modulus, no mass"});
        unit_write_line(lunout, "*MATERIAL, NAME=" + link_material(v, m));
        if (!has_elastic_values(v, static_cast<Word>(m))) continue;
        unit_write_line(lunout, "*ELASTIC");
        if (!value_line(lunout, {1000.0 * v.mat(m, 1), v.mat(m, 2)}, "*ELASTIC")) return false;
        unit_write_line(lunout, "*DENSITY");
        if (!value_line(lunout, {0.0}, "*DENSITY")) return false;
    }
    return true;
}

// The steps: one per load case, each with every load of the case the file
// can hold. A node load on a node that no written element uses, and a line
// load on an element left out, are left out: the solver gives such a node
// no degrees of freedom and drops its load without a word.
class Steps {
public:
    Steps(const ModelReader& model, const ModelView& v, const Written& w, const PrescribedMotions& motions,
          std::vector<std::string> sets, int lunout)
        : model_(model), v_(v), w_(w), motions_(motions), sets_(std::move(sets)), lu_(lunout) {}

    bool write(WrittenLosses& losses);

private:
    bool boundaries(std::int64_t c);
    bool node_loads(std::int64_t c, bool& lost, std::vector<std::string>& out);
    bool distributed_loads(std::int64_t c, bool& lost, std::vector<std::string>& out);
    // Writes a load block of KEYWORD with its lines: when it has any, or
    // when a step before had loads of its kind, which OP=NEW removes.
    void block(std::string_view keyword, const std::vector<std::string>& out, bool& before);

    const ModelReader& model_;
    const ModelView& v_;
    const Written& w_;
    const PrescribedMotions& motions_;
    std::vector<std::string> sets_;  // the written element sets, by name
    int lu_;
    ConstRealView volmlo_, surloa_;
    std::int64_t small_ = 0, idle_ = 0, lines_lost_ = 0, varying_ = 0, velocities_ = 0;
};

bool Steps::write(WrittenLosses& losses) {
    if (model_.booked(arr::VOLMLO)) volmlo_ = model_.array(arr::VOLMLO);
    if (model_.booked(arr::SURLOA)) surloa_ = model_.array(arr::SURLOA);
    if (!model_.ok()) return false;
    const std::string stars(29, '*');
    std::vector<std::int64_t> incomplete;
    bool cloads_before = false, dloads_before = false;
    for (std::int64_t c = 1; c <= v_.nldcs; ++c) {
        lines(lu_, {"**", stars});
        unit_write_line(lu_, Line().text("**LOAD_CASE").id(iw_at(v_.mexloa, c), 10).str());
        lines(lu_, {stars, "*STEP", "*STATIC"});
        bool lost = false;
        std::vector<std::string> cload, dload;
        if (!boundaries(c) || !node_loads(c, lost, cload) || !distributed_loads(c, lost, dload)) return false;
        block("*CLOAD, OP=NEW", cload, cloads_before);
        block("*DLOAD, OP=NEW", dload, dloads_before);
        // Surface loads have no place here.
        if (surloa_.size() >= 6 * v_.nel * c)
            for (std::int64_t e = 1; e <= v_.nel && !lost; ++e)
                for (int k = 1; k <= 4; ++k)
                    if (std::abs(surloa_[6 * (v_.nel * (c - 1) + e - 1) + k]) > 1.0e-20) lost = true;
        unit_write_line(lu_, "*END STEP");
        if (lost) incomplete.push_back(iw_at(v_.mexloa, c));
    }
    losses.add("Node load components of 1.0E-10 or less", small_);
    losses.add("Load components on nodes of no written element (not written)", idle_);
    losses.add("Line loads of elements left out", lines_lost_);
    losses.add("Line loads varying along the beam (written as their mean)", varying_);
    losses.add("Prescribed velocities and accelerations (held at 0)", velocities_);
    xport::LoadKinds kinds;
    kinds.surface = true;
    xport::count_loads_left_out(model_, v_, kinds, losses);
    losses.add_listed("Load cases with loads left out (listed below)", std::move(incomplete));
    return true;
}

// The prescribed degrees of freedom (code 2) of the written nodes: the
// displacement the case gives, 0 where it gives none. Written in every
// step, so that no value of a step before stays.
bool Steps::boundaries(std::int64_t c) {
    std::unordered_map<std::int64_t, const PrescribedNode*> given;
    for (const PrescribedNode& p : motions_.of_case(c)) given.emplace(p.node * 10 + p.kind, &p);
    bool opened = false;
    for (std::int64_t n = 1; n <= v_.nnp; ++n) {
        if (w_.node[static_cast<std::size_t>(n)] == 0) continue;
        for (int k = 1; k <= 6; ++k) {
            if (iw_at(v_.nboun, 6 * (n - 1) + k) != 2) continue;
            double value = 0.0;
            const auto d = static_cast<std::size_t>(k - 1);
            if (const auto it = given.find(n * 10 + 1); it != given.end() && it->second->dof[d]) {
                value = it->second->value[d];
            } else {
                for (int kind = 2; kind <= 9; ++kind)
                    if (const auto other = given.find(n * 10 + kind); other != given.end() && other->second->dof[d])
                        ++velocities_;
            }
            if (!opened) unit_write_line(lu_, "*BOUNDARY");
            opened = true;
            Line l;
            l.id(iw_at(v_.mnpex, n), 10).text(",").id(k, 2).text(",").id(k, 2).text(",").e(value, 13, 5, "displacement", 1);
            if (!xport::put(l, lu_, "*BOUNDARY")) return false;
        }
    }
    return true;
}

void Steps::block(std::string_view keyword, const std::vector<std::string>& out, bool& before) {
    if (out.empty() && !before) return;
    unit_write_line(lu_, keyword);
    for (const std::string& l : out) unit_write_line(lu_, l);
    before = before || !out.empty();
}

bool Steps::node_loads(std::int64_t c, bool& lost, std::vector<std::string>& out) {
    const std::int64_t base = 6 * v_.nnp * (c - 1);
    for (std::int64_t n = 1; n <= v_.nnp; ++n)
        for (int k = 1; k <= 6; ++k) {
            const double f = v_.conloa[base + 6 * (n - 1) + k];
            if (!(std::abs(f) > kSingle1em10)) {
                if (f != 0.0) {
                    ++small_;
                    lost = true;
                }
                continue;
            }
            if (w_.node[static_cast<std::size_t>(n)] == 0) {
                ++idle_;
                lost = true;
                continue;
            }
            Line l;
            l.id(iw_at(v_.mnpex, n), 10).text(",").id(k, 4).text(",").x(3).e(f, 12, 5, "load", 1);
            if (!l.ok()) {
                xport::report(l.refusal("*CLOAD"));
                return false;
            }
            out.push_back(l.str());
        }
    return true;
}

// Line loads of the written beams (global components per unit length at
// either end; ABAQUS takes one value along the beam) and gravity on every
// written set.
bool Steps::distributed_loads(std::int64_t c, bool& lost, std::vector<std::string>& out) {
    const auto keep = [&](const Line& l) {
        if (!l.ok()) {
            xport::report(l.refusal("*DLOAD"));
            return false;
        }
        out.push_back(l.str());
        return true;
    };
    static constexpr std::string_view kAlong[] = {"PX", "PY", "PZ"};
    if (v_.disloa.size() >= 6 * v_.nel * c) {
        for (std::int64_t e = 1; e <= v_.nel; ++e) {
            const std::int64_t b = 6 * (v_.nel * (c - 1) + e - 1);
            bool any = false;
            for (int k = 1; k <= 6; ++k) any = any || std::abs(v_.disloa[b + k]) > 1.0e-20;
            if (!any) continue;
            if (w_.element[static_cast<std::size_t>(e)] == 0 || iw_at(v_.meltyp, e) != elt::kBeam) {
                ++lines_lost_;
                lost = true;
                continue;
            }
            // A load changed by its mean: one whose ends differ beyond a
            // millionth of its largest component.
            double largest = 0.0;
            for (int k = 1; k <= 6; ++k) largest = std::max(largest, std::abs(v_.disloa[b + k]));
            bool varies = false;
            for (int k = 1; k <= 3; ++k) {
                const double q1 = v_.disloa[b + k], q2 = v_.disloa[b + k + 3];
                varies = varies || std::abs(q1 - q2) > 1.0e-6 * largest;
                const double q = (q1 + q2) / 2.0;
                if (q == 0.0) continue;
                Line l;
                l.id(iw_at(v_.melex, e), 10).text(", ").text(kAlong[k - 1]).text(",").e(q, 13, 5, "line load", 1);
                if (!keep(l)) return false;
            }
            if (varies) ++varying_;
        }
    }
    if (volmlo_.size() >= 3 * c) {
        const Point g{volmlo_[3 * c - 2], volmlo_[3 * c - 1], volmlo_[3 * c]};
        const double size = norm(g);
        if (size > 1.0e-20) {
            for (const std::string& set : sets_) {
                Line l;
                l.text(set).text(", GRAV,").e(size, 13, 5, "gravity", 1);
                for (double x : g) l.text(",").e(x / size, 13, 5, "gravity", 1);
                if (!keep(l)) return false;
            }
        }
    }
    return true;
}

// What the file leaves out besides elements and loads: eccentric element
// ends (but those of relocated beams), end hinges of beams, flooding, node
// masses, the product of inertia, shear areas and shear centre of general
// sections.
// Rows of A (WIDTH values each, the first COLUMNS looked at) with a value
// other than 0.
std::int64_t rows_holding(ConstRealView a, std::int64_t rows, std::int64_t width, std::int64_t columns) {
    std::int64_t n = 0;
    for (std::int64_t r = 1; r <= rows && width * r <= a.size(); ++r)
        for (std::int64_t k = 1; k <= std::min(width, columns); ++k)
            if (a[width * (r - 1) + k] != 0.0) {
                ++n;
                break;
            }
    return n;
}

// The masses the file leaves out besides the node masses: the added masses
// of beams (ADMA, words 1 to 3 of MXADPR) and the extra element masses
// (X_ELMASS), which the model weighs.
void count_element_masses(const ModelReader& model, const ModelView& v, WrittenLosses& losses) {
    if (model.booked(arr::ADMA))
        losses.add("Added masses of beams (not written)",
                   rows_holding(model.array(arr::ADMA), v.nel, model.count(prm::MXADPR), 3));
    if (model.booked(arr::X_ELMASS))
        losses.add("Extra element masses (not written)", rows_holding(model.array(arr::X_ELMASS), v.nel, 1, 1));
}

// A beam's end hinge (a released digit of its MELFIX code) has no place
// in the file, and is written fixed; HING2ELM makes it a zero-length spring,
// which the file holds. The command is refused beside ABAQUS, SACS and
// STAAD input, whose reader books the model's room: there the model is
// written as a structure file first, and HING2ELM given with that file.
bool foreign_input(const ModelReader& model) {
    return model.count(prm::IW_ABA) >= 1 || model.count(prm::IW_SAC) >= 1 || model.count(prm::IW_STD) >= 1;
}
std::string_view hinged_ends_kind(const ModelReader& model) {
    return foreign_input(model) ? "Beam ends with a hinge (written fixed; QOR, then HING2ELM)"
                                : "Beam ends with a hinge (written fixed; give HING2ELM)";
}
// The remedy of hinged ends, told after the counts.
void tell_hinge_remedy(const ModelReader& model, const WrittenLosses& losses) {
    if (losses.count(hinged_ends_kind(model)) == 0) return;
    xport::report(foreign_input(model)
                      ? "   To keep the hinges: write the model as a structure file (QOR), then run again on that "
                        "file with HING2ELM 1 1 4: its hinge springs are written as SPRING2 elements"
                      : "   To keep the hinges: give HING2ELM 1 1 4: its hinge springs are written as SPRING2 elements");
}

// Whether end K (a position of MELECC) has an offset.
bool offset_end(const ModelView& v, std::int64_t k) {
    const Word id = iw_at(v.melecc, k);
    return id > 0 && (v.ecc[9 * (id - 1) + 1] != 0.0 || v.ecc[9 * (id - 1) + 2] != 0.0 || v.ecc[9 * (id - 1) + 3] != 0.0);
}

// What the file leaves out besides elements, springs and loads: the offsets
// of written elements other than beams (those of beams are stiff links, and
// those of springs to ground the springs' count), end hinges of beams,
// flooding, masses other than node masses, the product of inertia, shear
// areas and shear centre of general sections.
void count_losses(const ModelReader& model, const ModelView& v, const Relocations& moved, const Written& w,
                  WrittenLosses& losses) {
    std::int64_t shells = 0, other = 0;
    for (std::int64_t e = 1; e <= v.nel && !v.melecc.empty(); ++e) {
        if (w.element[static_cast<std::size_t>(e)] == 0 || moved.of(e) != nullptr) continue;
        for (std::int64_t k = v.first(e); k < v.first(e) + v.nodes(e); ++k)
            if (offset_end(v, k)) ++(type_facts(iw_at(v.meltyp, e)).shell ? shells : other);
    }
    losses.add("Shell corners with an offset (written at their nodes)", shells);
    losses.add("Element ends with an offset (written at their nodes)", other);
    losses.add("Beam ends with an offset (written as stiff links)", moved.link_count());
    losses.add(hinged_ends_kind(model), xport::hinged_beam_ends(model, v));
    std::int64_t flooded = 0;
    for (const Word f : v.melfld)
        if (f != 0) ++flooded;
    losses.add("Flooded members", flooded);
    // A general section's data line holds area, inertias and torsion only:
    // its shear areas (words 9 and 10) and shear centre (11 and 12) have no
    // place there, so the solver takes its own shear stiffness and puts the
    // shear centre on the centroid.
    std::int64_t product = 0, shear = 0, centre = 0;
    for (std::int64_t g = 1; g <= v.nge; ++g) {
        if (iw_at(v.mgetyp, g) != geo::kGeneralBeam) continue;
        if (v.geo(g, 5) != 0.0) ++product;
        if (v.geo(g, 9) != 0.0 || v.geo(g, 10) != 0.0) ++shear;
        if (v.geo(g, 11) != 0.0 || v.geo(g, 12) != 0.0) ++centre;
    }
    losses.add("General sections with a product of inertia (written 0)", product);
    losses.add("General sections with shear areas (not written)", shear);
    losses.add("General sections with a shear centre (not written)", centre);
    count_element_masses(model, v, losses);
}

}  // namespace

void ABAQUS(const ModelReader& model, const std::array<std::string, 3>& title) {
    const int lpu = model.lpu();
    int& st = model.status();
    const auto failed = [&] { fail_old_spaced(lpu, kRoutine, st); };
    ModelView v;
    if (!xport::read_model(model, v)) return failed();
    if (!xport::references_inside(v)) return failed();

    // The property table, the elements grouped by property.
    const std::int64_t nel = v.nel;
    IntArray melprp, mscra;
    Scratch scratch(model, Release::Clean);
    if (!xport::book_property_arrays(model, scratch, v, 6 * nel + 1, melprp, mscra)) return failed();
    const IntArray prptab = mscra.first(static_cast<std::size_t>(4 * nel));
    const IntArray list = mscra.subspan(static_cast<std::size_t>(4 * nel), static_cast<std::size_t>(nel));
    const IntArray ptr = mscra.subspan(static_cast<std::size_t>(5 * nel));
    // The fourth column of the table: a beam on a section the file carries
    // by the number of its n1 direction, every other element its node count
    // (so that the elements of a set take one ABAQUS element).
    SectionAxes axes;
    Relocations moved;
    moved.start(v);
    for (std::int64_t e = 1; e <= nel; ++e) {
        Word column = static_cast<Word>(v.nodes(e));
        const Word g = iw_at(v.melgeo, e);
        if (iw_at(v.meltyp, e) == elt::kBeam && v.nodes(e) == 2 && g > 0 &&
            written_section(v, elt::kBeam, g)) {
            const Relocations::Plan plan = moved.plan(v, e, axes, column, lpu);
            if (plan == Relocations::Plan::Refused) return failed();
            if (plan == Relocations::Plan::Kept) {
                const Point a = node_point(v, v.node(e, 1)), b = node_point(v, v.node(e, 2));
                column = section_axis(v, axes, g, a, b, iw_at(v.melloc, e),
                                      "element " + std::to_string(iw_at(v.melex, e)));
                if (column == 0) return failed();
            }
        }
        iw_at(list, e) = column;
    }
    std::int64_t nprop = 0;
    MKPRPTAB({nel, v.meltyp, v.melgeo, v.melmat, list}, nprop, melprp, prptab, lpu, st);
    group_by_property(nel, nprop, melprp, list, ptr);
    if (const std::string why = unwritable_set(v, nprop, prptab, list, ptr); !why.empty()) {
        xport::report(why);
        return failed();
    }

    if (!open_output(kFile, v.lunout, lpu)) return failed();
    WrittenLosses losses;
    Written w;
    w.element.assign(static_cast<std::size_t>(v.nel) + 1, 0);
    w.node.assign(static_cast<std::size_t>(v.nnp) + 1, 0);
    ABAHEA(xport::title72(title, 0), v.lunout);
    if (!ABANOD(v, moved, v.lunout, losses)) return failed();
    ABAELM(v, nprop, prptab, list, ptr, moved, v.lunout, losses, w);
    // The springs and the node masses, their elements numbered after the
    // links.
    const ConstIntArray meltrans = model.booked(arr::MELTRANS) ? model.array(arr::MELTRANS) : IntArray{};
    const ConstRealView rntran = v.ntrans > 0 && model.booked(arr::RNTRAN) ? model.array(arr::RNTRAN) : RealView{};
    if (!model.ok()) return failed();
    Springs springs;
    springs.plan(v, meltrans, rntran, w.node, moved.last_element(), lpu);
    if (!springs.write(v.lunout)) return failed();
    springs.mark(w.node);
    springs.count(losses);
    NodeMasses masses;
    if (!masses.plan(model, v, w.node, moved.last_element()) || !masses.write(v.lunout)) return failed();
    masses.count(losses);
    tell_hanging(v, w, springs, lpu, losses);
    if (!ABAPRP(v, {nprop, prptab, list, ptr}, axes, moved, springs, losses)) return failed();
    // The written sets, for gravity: the element sets, then the masses.
    std::vector<std::string> sets;
    for (std::int64_t p = 1; p <= nprop; ++p)
        if (w.element[static_cast<std::size_t>(iw_at(list, iw_at(ptr, p)))] != 0) sets.push_back(elset(p));
    for (std::string& m : masses.sets()) sets.push_back(std::move(m));
    scratch.release();
    PrescribedMotions motions;
    if (!model.ok() || !xport::read_model(model, v) || !read_motions(model, v.nldcs, v.nnp, motions) ||
        !xport::read_model(model, v))
        return failed();
    Steps steps(model, v, w, motions, std::move(sets), v.lunout);
    if (!steps.write(losses)) return failed();
    count_losses(model, v, moved, w, losses);
    if (!model.ok()) return failed();
    // On the print file and the terminal alike.
    const int lto = static_cast<int>(model.count(prm::LTO));
    if (!model.ok()) return failed();
    losses.tell(lpu, lto, kRoutine, "Model data the ABAQUS file leaves out:");
    tell_hinge_remedy(model, losses);
}

}  // namespace korvane
