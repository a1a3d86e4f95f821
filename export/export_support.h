// What the export writers share: lines built field by field that know
// whether every number fits its field, the refusal of a line that does not,
// the heading texts, and the model arrays the writers read.
//
// A fixed-column field that a number does not fit would be filled with
// asterisks, or read back as another number; the writers refuse such a
// line instead: the print file and the terminal get one line naming the
// record, the field and the value, and the writer fails (the run then
// writes none of its outputs). Comma-separated formats write ids at the
// width they need (id()).
//
// A number that fits its field may still come out of it rounded: a wall of
// 0.0125 in F12.3 reads back as 0.013. A line keeps what each of its real
// fields reads back as; the writers tally every value that a written line
// holds only beyond 0.1 % (Roundings), and the beams whose written
// coordinates move their ends beyond 0.1 % of their length, and tell both
// with their other losses.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datastore/element_placement_view.h"
#include "datastore/model_access.h"
#include "modelout/hinge_joins.h"
#include "modelout/written_losses.h"
#include "datastore/work_array.h"

namespace korvane::xport {

class Line {
public:
    Line& text(std::string_view s);
    Line& x(int n);
    // Blanks up to column c (1-based): the next field starts there.
    Line& col(int c);
    // Iw (Iw.m with m > 0): a number wider than w is a fault.
    Line& i(std::int64_t v, int w, std::string_view field, int m = 0);
    // An id right-aligned in at least w columns, wider when it needs.
    Line& id(std::int64_t v, int w);
    // Fw.d.
    Line& f(double v, int w, int d, std::string_view field);
    // Ew.d (scale 0) or 1P Ew.d (scale 1).
    Line& e(double v, int w, int d, std::string_view field, int scale = 0);
    // Fw.d with as many decimals (dmax down to 1) as the field holds with
    // the digit before the point kept; a fault when even one does not fit.
    Line& f_most(double v, int w, int dmax, std::string_view field);

    bool ok() const { return reason_.empty(); }
    const std::string& str() const { return s_; }

    // The real fields of the line in order: the value each was given and
    // the number its text reads back as.
    struct Real {
        double value;
        double written;
    };
    const std::vector<Real>& fields() const { return fields_; }

    // The refusal line of a faulty line in record RECORD.
    std::string refusal(std::string_view record) const;

private:
    void fault(std::string_view reason, std::string_view field, std::string value);
    void keep(double v, const std::string& text);
    std::string s_;
    std::string reason_, field_, value_;
    std::vector<Real> fields_;
};

// The values and beams that written lines change beyond 0.1 %, by record
// kind, each kind with its largest change.
class Roundings {
public:
    // The real fields of L, a line of a record of kind RECORD: a value
    // that its text holds only beyond 0.1 % (a value not 0 written as 0
    // among them) is counted.
    void values(std::string_view record, const Line& l);
    // A beam (or a beam's orientation vector, AXIS) from model point A to
    // B, whose ends the coordinate records RECORD write as WA and WB:
    // counted when the written vector differs from the model's by more than
    // 0.1 % of its length; one of positive length written as one point is
    // counted besides. A vector of length 0 in the model is not looked at.
    using Point = std::array<double, 3>;
    void segment(std::string_view record, bool axis, const Point& a, const Point& b, const Point& wa,
                 const Point& wb);

    // Adds the kinds noted, in the order first noted, to LOSSES:
    // "<RECORD> values rounded beyond 0.1 % (largest +4.0 %)" with the
    // count of values; "<RECORD> coordinates: beams moved beyond 0.1 % of
    // their length (largest 100.0 %)" (or "beam axes ... of their length")
    // with the count of beams; "<RECORD> coordinates: beams with both ends
    // at one point".
    void add_to(WrittenLosses& losses) const;

private:
    enum class Kind : std::uint8_t { Values, Beams, Axes, OnePoint };
    struct Tally {
        std::string record;
        Kind kind;
        std::int64_t count = 0;
        double largest = 0.0;  // the change of the largest magnitude, a fraction (0.04 for +4 %)
    };
    void note(std::string_view record, Kind kind, double change);
    std::vector<Tally> tallies_;
};

// Writes L to UNIT when it is whole and gives true; otherwise writes its
// refusal line to the print file and the terminal and gives false. With
// ROUNDED, the values of a line written are tallied under RECORD.
bool put(const Line& l, int unit, std::string_view record, Roundings* rounded = nullptr);

// A report line of a writer: on the print file and the terminal.
void report(std::string_view line);

// The date and time of a heading, "yy-mm-dd" and "hh:mm:ss".
std::string heading_date();
std::string heading_time();

// Title line K (0-based) of TITLE cut or padded to 72 characters.
template <class Title>
std::string title72(const Title& title, std::size_t k) {
    std::string t = k < title.size() ? std::string(title[k]) : std::string();
    t.resize(72, ' ');
    return t;
}

// The arrays of the model the writers read, found once: counts of 0 or
// less leave their arrays empty (not looked up).
struct ModelView {
    // Its views may point into its own copies: it is not copied.
    ModelView() = default;
    ModelView(const ModelView&) = delete;
    ModelView& operator=(const ModelView&) = delete;

    std::int64_t nnp = 0, nel = 0, nma = 0, nge = 0, nlc = 0, necc = 0, nldcs = 0;
    std::int64_t ntrans = 0;  // node transformations: what a spring to ground's MELLOC points at
    std::int64_t mxgepr = 0, mxmapr = 0;
    int lunout = 0;
    ConstIntArray mnpex, nboun, melex, meltyp, melgeo, melmat, melloc, mpmnpc, mnpc, melecc, melfld;
    ConstIntArray mgetyp, mexgeo, matyp, mexmat, mexloa;
    ConstRealView tcoord, tcrgeo, tmapa, zloc, ecc, conloa, disloa;
    ConstRealView tnmass;  // node masses, when booked

    // What a writer changes for its file it changes in a copy of its own,
    // never in the model: the node ids (own_node_ids: the SACS joints
    // renumbered to four digits), the element-end eccentricity references
    // (own_eccentricities: PREFRAME's zero vectors dropped) and the element
    // property numbers where the model holds a MELPRP of its own. Once a
    // copy is made, MNPEX / MELECC here are the copy, and read_model keeps
    // them so.
    std::vector<Word> node_ids, eccentricities, properties;
    bool own_ids = false, own_eccentricities = false;
    // A node order of the writer's own (HESTORA's, for a small profile): the
    // element node lists and the node rows of the node ids, boundary codes,
    // coordinates, node masses and node loads, in the new order. Once set,
    // read_model gives these in place of the model's.
    struct NodeOrder {
        std::vector<Word> mnpc, mnpex, nboun;
        std::vector<double> tcoord, tnmass, conloa;
    };
    std::optional<NodeOrder> reordered;

    // Where the elements lie, for COOELM.
    ElementPlacement placement() const;

    // Word k of the row of geometry g / material m (0 past the row).
    double geo(std::int64_t g, std::int64_t k) const {
        return k >= 1 && k <= mxgepr ? tcrgeo[(g - 1) * mxgepr + k] : 0.0;
    }
    double mat(std::int64_t m, std::int64_t k) const {
        return k >= 1 && k <= mxmapr ? tmapa[(m - 1) * mxmapr + k] : 0.0;
    }
    // The nodes of element e: positions first..last of MNPC.
    std::int64_t first(std::int64_t e) const { return iw_at(mpmnpc, e); }
    std::int64_t nodes(std::int64_t e) const { return iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e); }
    std::int64_t node(std::int64_t e, std::int64_t k) const { return iw_at(mnpc, iw_at(mpmnpc, e) + k - 1); }
};

// Reads the counts and finds the arrays (MELECC, MELFLD, DISLOA only when
// booked); the writer's own copies stay in place of theirs. False after a
// failed look-up (the manager's lines are written).
bool read_model(const ModelReader& m, ModelView& v);

// The writer's own copy of the node ids (MNPEX) and of the element-end
// eccentricity references (MELECC), made on the first call from what V
// shows, to change for the file: V shows the copy from then on.
IntArray own_node_ids(ModelView& v);
IntArray own_eccentricities(ModelView& v);

// The element property numbers of a writer (MELPRP, a word per element, at
// least one) and, through SCRATCH, the scratch MSCRA of SCRATCH_WORDS words;
// then finds the arrays of V again. MELPRP is booked as the writer's own
// (class "SKIP", left booked when the writer ends, as the space the run
// reports has always counted it); where the model holds a MELPRP of its own
// (the wood springs' property pairs), that stays as it is and the numbers go
// to V's own copy. False after a failed booking or look-up.
bool book_property_arrays(const ModelReader& m, Scratch& scratch, ModelView& v, std::int64_t scratch_words,
                          IntArray& melprp, IntArray& mscra);

// True when every reference of the model leads inside it (the node,
// geometry, material and local axis indexes of the elements in range, the
// element node lists inside MNPC); else false after the line
// "   Reference outside the model: " with the first one (report()). The
// writers check before they write.
bool references_inside(const ModelView& v);

// The hinge springs of the model that a file without a spring between two
// nodes leaves out, their nodes joined (modelout/hinge_joins.h).
HingeJoins hinge_joins(const ModelReader& m, const ModelView& v);
// The same, with MELTYP read from TYPES (NEL words): a file that writes some
// springs otherwise gives them another type there, so that they join
// nothing.
HingeJoins hinge_joins(const ModelReader& m, const ModelView& v, ConstIntArray types);

// Counts of what a file leaves out, added to LOSSES: the elements of the
// types not in KEPT, per kind in words ("Four-node shells (no <format>
// element)"), but the hinge springs JOINS joins (their own lines); node
// loads, line loads, surface loads and gravity of the load cases (rows with
// a value); node masses.
void count_elements_left_out(const ModelView& v, std::initializer_list<Word> kept, std::string_view format,
                             const HingeJoins& joins, WrittenLosses& losses);
// What the nodes that JOINS joins to others hold and the file (which does
// not write them) leaves out: their supports (and prescribed degrees of
// freedom), and of the node loads and node masses those the file writes of
// other nodes (WRITTEN), counted; and how the springs are written
// (HingeJoins::count, RELEASES as there).
struct NodeData {
    bool loads = false, masses = false;
};
void count_joins(const ModelReader& m, const ModelView& v, const HingeJoins& joins, bool releases, NodeData written,
                 WrittenLosses& losses);
// The part of count_joins that counts what the joined nodes hold, for a
// file that counts its springs itself.
void count_joined_nodes(const ModelReader& m, const ModelView& v, const HingeJoins& joins, NodeData written,
                        WrittenLosses& losses);
struct LoadKinds {
    bool node = false, line = false, surface = false, gravity = false;
};
void count_loads_left_out(const ModelReader& m, const ModelView& v, LoadKinds kinds, WrittenLosses& losses);
void count_masses_left_out(const ModelReader& m, const ModelView& v, WrittenLosses& losses);
// The masses of elements no export file holds: added masses (per length,
// ADDMBEAM), and extra element masses (X_ELMASS), counted by element.
void count_element_masses_left_out(const ModelReader& m, const ModelView& v, WrittenLosses& losses);

// The members and springs a file leaves hanging where it leaves out an
// element that held them: a node of an element left out (HOLDER, by
// internal number from 1; an element of two nodes or more, or a spring to
// ground) on which one written element (WRITTEN) alone remains, and which no
// support holds (a boundary code 1 or 2 on any node written as it: JOINS,
// when given, joins nodes). Each such element is named with its node and
// the element left out on the print file LPU (the first ten on the terminal
// too), and listed under "Elements left on a node nothing else holds
// (mechanism)" in LOSSES. A free end the model has as well (a cantilever's
// tip) is no loss and is not named.
// Whether element E holds nodes a file may leave hanging when it leaves E
// out: an element of stiffness (a beam, spring, shell, solid or
// superelement) on two nodes or more, or a spring to ground.
bool holds_nodes(const ModelView& v, std::int64_t e);
void tell_hanging(const ModelView& v, const std::vector<char>& written, const std::vector<char>& holder,
                  const HingeJoins* joins, int lpu, WrittenLosses& losses);
inline constexpr std::string_view kHanging = "Elements left on a node nothing else holds (mechanism)";

// The kind of a geometry of type TYPE (MGETYP) in words, with its code:
// "an L-section (type 5)", "a geometry of type 42".
std::string geometry_kind(Word type);

// The ends of two-node beams whose end-fixation code (MELFIX) releases a
// degree of freedom: a digit 0 among its six (1 and 2 connect).
std::int64_t hinged_beam_ends(const ModelReader& m, const ModelView& v);

// The section property vector of geometry g (1-based) by the section
// library (properties/section_properties.h): slot 1 area, 2 torsion
// constant, 3 and 4 the moments of inertia about the local y and z axes, 7
// and 8 the shear areas along y and z. Pipes, I/H profiles and boxes only
// (other types leave it cleared). False after the library's failure lines
// and " * ERROR   IN ROUTINE <ROUTINE> *" on the print file when the
// dimensions are not a section.
bool section_properties(const ModelView& v, std::int64_t g, std::array<double, 60>& cro, int lpu,
                        std::string_view routine);

}  // namespace korvane::xport
