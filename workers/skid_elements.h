// Skidding: generated model data that lets a structure (the skid) slide on
// a barge. SKIDFR makes new barge and skid beam lines between the end
// points of two main beams with friction elements between all their nodes;
// skid_friction_on_model_nodes puts friction elements between the model's
// own nodes on a barge line and a skid line; SKIDCT makes contact elements
// from the nodes of a list of skid elements to every model node in a search
// box around each.
// Ids from the record's id offset A (see each routine). Records that do not
// fit their fields fail naming the record.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "workers/generated_records.h"
#include "workers/node_element_index.h"

namespace korvane {

using Point3 = std::array<double, 3>;

// Barge nodes and elements from A + 1001, skid ones from A + 2001, the
// friction geometry, material and elements from A + 3001. The main beams'
// lengths over H, rounded, give the element counts; a count below 1:
// "   Element count of a main beam below 1  : " and the count, IERR = -1.
struct SkidBeams {
    std::int64_t barge_geo = 0, skid_geo = 0, barge_mat = 0, skid_mat = 0;
    Point3 b1{}, b2{}, s1{}, s2{};
};
// SKIDFR: skid friction.
void SKIDFR(const SkidBeams& beams, std::int64_t a, double h, double k, double mu, GeneratedData& out, int lpu,
            int& ierr);

// The model arrays the skid generators read.
struct SkidModel {
    ConstIntArray mnpex;         // the external node ids
    std::int64_t nnp = 0;        // the nodes
    ConstIntArray mnpc, mpmnpc;  // the element node lists (MNPC from MPMNPC(e))
    ConstRealView tcoord;             // the node coordinates, three reals a node
};

// The lines of a form-2 skid record: the barge line B1-B2, the skid line
// S1-S2 and the distance T of a node taken from its line.
struct SkidLines {
    Point3 b1{}, b2{};  // the ends of the barge line
    Point3 s1{}, s2{};  // the ends of the skid line
    double t = 0.0;     // the largest distance of a node from its line
};

// The model nodes within T of the barge line B1-B2 (their feet on it) and
// of the skid line S1-S2, friction elements between every pair; friction
// geometry and material A + 3001. Reads MNPEX, NNP and TCOORD of M.
// Friction elements between the model's nodes along a barge line and a skid
// line, from a form-2 record (prints as SKIDFR2).
void skid_friction_on_model_nodes(std::int64_t a, const SkidModel& m, const SkidLines& lines, double k, double mu,
                                  GeneratedData& out, int lpu, int& ierr);

// The contact a kind-3 record asks for.
struct SkidContact {
    std::array<double, 4> box{};  // the box (a1, a2, b1, b2) in the plane
    std::int64_t plane = 0;       // the plane: 12, 13 or 23
    double r = 0.0;               // the contact force
    double s = 0.0;               // the search distance
};

// The contact elements of one kind-3 record: BOX (a1, a2, b1, b2) in the
// plane PLANE (12, 13, 23; another code: IERR = -1 without a line), contact
// force R, search distance S, the skid elements ELEMS (internal numbers).
// HANDLED holds the skid nodes of the run handled so far (in/out).
// SKIDCT: skid contact.
void SKIDCT(std::int64_t a, const SkidModel& m, const SkidContact& contact, const std::vector<std::int64_t>& elems,
            std::vector<std::int64_t>& handled, StampMarks& marks, GeneratedData& out, int lpu, int& ierr);

}  // namespace korvane
