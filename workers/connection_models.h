// Connections between two members (the CONNECT command): a hub spring added
// to the model between two nodes at a beam (CONHUB), or a connection model
// between a fixed and a pulled pipe that end a small gap apart (build_connection_model:
// centre spring, pull and offset elements, two rings of spokes with contact
// springs and pins, and for kind 3 a sliding half-pipe), written as
// generated model data (workers/generated_records.h) for a later run.
//
// The counters of the elements, nodes, materials and geometries in use are
// shared by all records of one command and by both workers: a new item
// takes the id IDADD + counter + 1 and advances its counter.
//
// Points given in element axes (x along the element, y and z across) go to
// global coordinates as Tᵀ·local + centre; the ring angle of spoke i of n is
// (i - 1)·6.28318/n and its local point (x, R·sin a, R·cos a), so spoke 1
// lies on the local z axis.
//
// Failures write the routine line through the message output
// ("*** ERROR IN MOD_0182 ***", after the line of a failing routine it
// calls) and set IERR to -1; build_connection_model checks everything it can before it
// writes, and writes nothing when a check fails.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "datastore/work_array.h"
#include "workers/generated_records.h"
#include "workers/node_element_index.h"

namespace korvane {

// The counts in use of one CONNECT command: the counters of the ids, and
// the elements and materials of the model (the hub springs take the
// positions after those; their ids come from the id counters, so that they
// never equal an id of a connection model written before them).
struct ConnectCounters {
    std::int64_t nel = 0, nnp = 0, nma = 0, nge = 0;
    std::int64_t model_nel = 0, model_nma = 0;
};

// The model arrays of the connections.
struct ConnectModel {
    IntArray melex, meltrans, meltyp, mnpc, mpmnpc, melgeo, melmat, melloc, melecc, melfix;
    IntArray mexmat, matyp;
    RealView tmapa;
    std::int64_t mxmapr = 0;
    ConstIntArray mgetyp, mnpex;
    ConstRealView tcrgeo;
    std::int64_t mxgepr = 0;
    std::int64_t nge = 0, nnp = 0;
    ConstRealView tcoord;
    const NodeElementIndex* at = nullptr;  // the elements at each node
};

// The bearing-spring materials (type 18) of the model, found by their first
// stiffness: the lowest number whose first seven values all agree within
// 1.0E-6 with a row.
class BearingMaterials {
public:
    BearingMaterials(const ConnectModel& m, std::int64_t nma);
    std::int64_t find(const std::array<double, 7>& row) const;
    void add(std::int64_t k, const std::array<double, 7>& row);

private:
    ConstRealView tmapa_;
    std::int64_t mxmapr_;
    std::multimap<double, std::int64_t> by_first_;
};

// The hub spring a record asks for.
struct HubSpring {
    std::int64_t n1 = 0, n2 = 0;  // the nodes it joins (internal)
    std::int64_t iel = 0;         // the beam whose axes it takes (internal)
    std::int64_t igeo = 0;        // its geometry (internal)
    std::int64_t icode = 0;       // the six stiffness digits, most significant first
    std::int64_t idadd = 0;       // the id offset of what is made
    double fact = 0.0;            // the stiffness of a digit 1 (used when above 1e-6)
    double soft = 0.0;            // the stiffness of a digit 0 (used when above 1e-6)
};

// The hub spring: when element IEL is a beam (type 15), a zero-length spring
// element (type 495) from node N1 to node N2 is appended after the model's
// elements (id IDADD + the next element count, the geometry IGEO, no local axis or eccentricities, end fixations
// 111111, tied to the axes of IEL through MELTRANS = -(1,000,000 + IEL)),
// with a bearing material (type 18) of the values 1.0 and the six
// stiffnesses F·d (d the digits of ICODE, F = FACT when above 1.0E-6, else
// 1.0E10; a stiffness below 1.0E-6 becomes SOFT when above 1.0E-6, else 0);
// an equal bearing material already there is used instead of a new one.
// Another element type: nothing. No room for the element or the material,
// or an id beyond 32 bits: the line saying so and "*** ERROR IN CONHUB ***".
// CONHUB: connection hub.
void CONHUB(ConnectCounters& n, const HubSpring& spring, ConnectModel& m, BearingMaterials& bearings, int lpu,
            int& ierr);

// Axes of an element running from A to B (beam_axes_from_ends with no
// local-axis vector).
void axes_between_points(const std::array<double, 3>& a, const std::array<double, 3>& b, std::array<double, 12>& t,
                         int lpu, int& ierr);

// The values of a connection-model record.
struct ConnectionModel {
    int iopt = 2;           // 2, or 3 with the half-pipe
    std::int64_t icon = 0;  // the number of the connection
    std::int64_t n1 = 0, n2 = 0;  // the fixed and the pulled node (internal)
    std::int64_t nmis = -1;       // misalignment rows (none when below 1)
    std::array<std::array<double, 3>, 24> tmis{};  // (angle, fixed offset, pulled offset) [deg, mm, mm]
    double k = 1.0e7, kp = 1.0e8, kc = 1.0e9;
    std::int64_t idadd = 33000000;
};

// One connection model. The checks first, in this order: more than 24
// spokes (kind 3: fewer than 6); a node that is not on exactly one beam
// (type 15); a geometry that is not a pipe; a radius of 0.001 or less;
// diameters that differ by more than the relative tolerance 0.001. The axes of the two elements go to the
// terminal.
// Printed as MOD_0182.
void build_connection_model(const ConnectionModel& c, ConnectCounters& n, const ConnectModel& m, GeneratedData& out,
                            int lpu, int& ierr);

// What makes build_connection_model refuse the connection C, one line naming the node or
// beam at fault and what is wrong; empty when its checks pass.
std::string connection_refusal(const ConnectionModel& c, const ConnectModel& m, int lpu);

// A ring of N spoke nodes of radius R around XC in the axes T; the local x
// of spoke i is TMIS(i)(ICOL + 1) / 1000. Ids IDADD + NNPU + 1, ... N < 1 or
// R <= 0.001: "*** ERROR IN MOD_0183 ***".
// The ring of spokes around one end of a connection.
struct SpokeRing {
    std::int64_t n = 0;               // the spokes
    std::array<double, 3> xc{};       // the centre
    std::array<double, 12> t{};       // the axes, rows stored by columns
    double r = 0.0;                   // the radius
    int icol = 0;                     // the column of TMIS giving the local x of each spoke [mm]
};
void make_spoke_ring(const SpokeRing& ring, const std::array<std::array<double, 3>, 24>& tmis, std::int64_t& nnpu,
                     std::int64_t* ids, std::array<double, 3>* xyz, std::int64_t idadd, int lpu, int& ierr);

// Per spoke: the gap 0.99·|XYZ1(i) - XYZ2(i)| and two new material ids
// (reference, curve). N <= 0: IERR = -1.
// CONSPK: connection spokes.
// Where CONSPK puts what it gives per spoke (N values each).
struct SpokeGaps {
    double* gap = nullptr;          // the gap of each spoke
    std::int64_t* imref = nullptr;  // its reference material id
    std::int64_t* ihyp = nullptr;   // its curve material id
};
void CONSPK(std::int64_t n, const std::array<double, 3>* xyz1, const std::array<double, 3>* xyz2, std::int64_t& nmau,
            std::int64_t idadd, const SpokeGaps& out, int lpu, int& ierr);

}  // namespace korvane
