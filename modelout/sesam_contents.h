// What of the model a SESAM interface file holds, and under which numbers.
//
// The file numbers its nodes and elements 1..n in every card, and its own
// reader takes only what it can read back: elements of its element types
// with their node counts, a material card for every element, a section card
// for every geometry an element refers to, and boundary codes 0 to 4. So the
// file leaves out what would make it unreadable, and numbers what it holds
// from 1 again:
// - a removed node (all six boundary codes 9) that no written element uses;
// - a removed element (type 9999);
// - an element of a type the file has no element for, or with another node
//   count than its type has there;
// - an element without a material, or whose material or geometry gets no
//   card.
// Everything else keeps its place and number. Every element left out but
// the removed ones is counted as a loss of its kind, and so are the
// materials and geometries without a card.
//
// End fixations go to BELFIX cards: each distinct end code other than
// 111111 (all connected) of the written elements is one fixation, numbered
// in the order the elements and their nodes first use it. A digit 2 (a
// connection given through a transformation, which the file cannot name)
// is written as 1, connected, and counted.
//
// The file has no spring between two nodes: a hinge spring of zero length
// is left out and its two nodes are joined (modelout/hinge_joins.h); the
// member it released takes the release as its end fixation, so the file
// holds the hinge as a BELFIX where the spring releases whole degrees of
// freedom. The node the spring made is not written (the loads, masses and
// supports on it are counted).
//
// A linear bearing (material type 18) has its stiffnesses on a diagonal
// MGSPRNG card when a spring to ground the file holds uses it, as a spring
// material of type 5 does (read back, it is one), and is counted; another
// element on a bearing has no card for its material.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "datastore/work_array.h"
#include "modelout/hinge_joins.h"
#include "modelout/written_losses.h"

namespace korvane {

// The model as the model cards are written from it: the counts and the
// arrays in the layout of the model arrays. The model writer fills it from
// the work array; the superelement stiffener files from arrays of their own.
struct SesamModel {
    std::int64_t nnp = 0, nel = 0, nma = 0, nge = 0, necc = 0, nlc = 0, ntrans = 0;
    std::int64_t mxmapr = 0;  // reals per material row of TMAPA
    std::int64_t mxgepr = 0;  // reals per geometry row of TCRGEO
    // Nodes: external numbers, boundary codes (6 per node), coordinates.
    ConstIntArray mnpex, nboun;
    ConstRealView tcoord;
    // Elements: external numbers, types, node lists and references.
    ConstIntArray melex, meltyp, mnpc, mpmnpc, melmat, melgeo, melecc, melloc;
    // Materials, geometries, eccentricities, unit vectors and node
    // transformations: external ids, types and values.
    ConstIntArray mexmat, matyp, mexgeo, mgetyp, mexecc, mexloc, mextra;
    ConstRealView tmapa, tcrgeo, ecc, zloc;
    // End-fixation codes per element node, parallel to MNPC; empty: every
    // end connected.
    ConstIntArray melfix;
    // Element transformations (the axes of a hinge spring); empty: none.
    ConstIntArray meltrans;
};

namespace sesam {

// The number each item of the model has in the file: 1..count() for the
// items the file holds, in the model's order; 0 for the items it leaves out.
class Numbering {
public:
    // All n items under their own numbers.
    explicit Numbering(std::int64_t n = 0) : items_(n), count_(n) {}
    // The items whose KEEP entry is true, numbered in order.
    static Numbering of(const std::vector<bool>& keep);

    // The file's number of item i (1-based), 0 when left out or not an item.
    std::int64_t operator()(std::int64_t i) const {
        if (i < 1 || i > items_) return 0;
        return map_.empty() ? i : map_[static_cast<std::size_t>(i - 1)];
    }
    // The number of items of the model, and of those the file holds.
    std::int64_t items() const { return items_; }
    std::int64_t count() const { return count_; }

private:
    std::vector<std::int32_t> map_;  // empty: every item under its own number
    std::int64_t items_ = 0;
    std::int64_t count_ = 0;
};

struct Contents {
    Numbering nodes, elements;
    // The hinge springs left out and the nodes they join.
    HingeJoins joins;
    // Per material, whether it gets a card (a bearing only when a written
    // element uses it).
    std::vector<bool> material_cards;
    // Per local system (unit vector), whether a written element names it;
    // per node transformation likewise (the springs to ground and the node
    // masses name one).
    std::vector<bool> named_axes, named_transformations;
    // The section cards the reader takes back (GPIPE, GIORH, GBOX, GBEAMG,
    // GLSEC, GELTH): the reader refuses a file without one, and one
    // without a material card.
    std::int64_t read_section_cards = 0;
    // The nodes the file holds that no element it holds uses (internal
    // numbers, ascending): free nodes, and the mid nodes of three-node
    // beams read on their end nodes.
    std::vector<std::int64_t> unused_nodes;
    // The distinct end-fixation codes, fixation k (1-based) at k-1, with
    // their numbers.
    std::vector<std::int32_t> fixations;
    std::unordered_map<std::int32_t, std::int64_t> fixation_of;

    // The fixation number of end code C (as it is in MELFIX): 0 for an end
    // connected in all six directions.
    std::int64_t fixation(std::int32_t c) const;
    // The end code of node-list position POS of an element the file holds:
    // MELFIX's (111111 without one) with the release of a hinge spring there.
    std::int32_t end_code(ConstIntArray melfix, std::int64_t pos) const;
    // The file's number of node I of a written element's node list: that of
    // the node it is joined to.
    std::int64_t element_node(std::int64_t i) const { return nodes(joins.node(i)); }
};

// What the file holds of M (above). LOSSES, when given, gets the counts of
// the elements, materials and geometries left out, of the fixations
// through a transformation, and the external ids of the unused nodes.
Contents sesam_contents(const SesamModel& m, WrittenLosses* losses);

// Element types the file has, with the number of nodes each takes (any
// number above 0 for a superelement, type 70); 0 for any other type.
std::int64_t sesam_type_nodes(std::int32_t type, std::int64_t nodes);
// The file's element type of an element of the model's TYPE with NODES
// nodes: a triangle of six nodes (the structure file's TRISH6, read as a
// type 25 of six nodes) is the file's six-node triangle, type 26; every
// other element keeps its type.
std::int32_t sesam_type(std::int32_t type, std::int64_t nodes);
// Material types with a card: 1 and 10 (MISOSEL), 5 (MGSPRNG), 2 (MISOPL).
bool has_material_card(std::int32_t type);
// Whether material M of M's arrays is a linear bearing (type 18, word 1
// equal to 1), whose six stiffnesses (words 2 to 7) a diagonal MGSPRNG holds.
bool linear_bearing(const SesamModel& m, std::int64_t k);
// The end code C with every digit 2 written as 1.
std::int32_t connected_code(std::int32_t c);

}  // namespace sesam
}  // namespace korvane
