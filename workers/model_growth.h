// Appending to the model: the nodes, two-node elements, geometries and
// materials that the conversion workers (eccentricities and hinges to
// elements) make. Each new item takes the next slot after the count in use,
// gets the external id "offset + its internal number" and has every row that
// belongs to it set: the rows of the other per-node and per-element arrays
// of the model (masses, loads kinds, parts, flooding, ...) are cleared, so a
// new item carries nothing over from what the slot held before.
//
// Nothing is written beyond an array: an item for which an array has no room,
// or whose id does not fit 32 bits, is not made; the line that says so goes
// to the print unit and the append gives 0 (the caller then writes its
// routine line and fails).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/work_array.h"

namespace korvane {

// The counts in use.
struct ModelCounts {
    std::int64_t nnp = 0, nel = 0, nge = 0, nma = 0;
};

// A further array with rows per node or per element, cleared for new items.
struct IntRowsToClear {
    std::string_view name;
    IntArray a;
    std::int64_t width = 1;
};
struct RealRowsToClear {
    std::string_view name;
    RealView a;
    std::int64_t width = 1;
};

// The arrays the appends write. NBOUN, MELLOC, MELTRANS, MSUTYP and TSUGEO
// may be empty (a model without them).
struct GrowthArrays {
    IntArray mnpex, nboun;
    RealView tcoord;
    IntArray melex, meltyp, melmat, melgeo, melloc, melecc, melfix, mpmnpc, mnpc, meltrans;
    IntArray mexgeo, mgetyp, msutyp;
    RealView tcrgeo, tsugeo;
    std::int64_t mxgepr = 0;
    IntArray mexmat, matyp;
    RealView tmapa;
    std::int64_t mxmapr = 0;
    ConstRealView ecc;  // 9 reals per eccentricity
    std::vector<IntRowsToClear> node_ints, element_ints;
    std::vector<RealRowsToClear> node_reals, element_reals;
};

// The arrays of the model in the work array of M (those of the further rows
// only when booked); a failed look-up is counted in M's status.
GrowthArrays growth_arrays(const Model& m);

// The counts in use: the parameters NNP, NEL, NGE and NMA of M (a failed
// look-up is counted in M's status).
ModelCounts model_counts(const ModelReader& m);

// After a generator appended to the model: its counts N into the parameters
// NEL, NNP, NGE and NMA, and the length of the node lists (NWMNPC) from
// MPMNPC. A value that does not fit is counted in M's status.
void put_counts(const Model& m, const GrowthArrays& a, const ModelCounts& n);

// After a generator appended to the model: node, element, material and
// geometry ids that repeat get new ones (NUMOCC over the counts N). IERR
// decremented on failure.
void renumber_repeated_ids(const GrowthArrays& a, const ModelCounts& n, int lpu, int& ierr);

// The line of an array without room on LPU: "   No room in array NAME"
// (padded to 41 characters), ": " and the array's LENGTH.
void no_room_line(int lpu, std::string_view name, std::int64_t length);

// A new node at X: its number (the new NNP), or 0.
std::int64_t append_node(const GrowthArrays& a, ModelCounts& n, const std::array<double, 3>& x,
                         std::int64_t idadd, int lpu);

// What a new two-node element is made of: its nodes, type, material,
// geometry, local axes and element transformation (internal numbers); its
// end fixations are 111111 and it has no eccentricities.
struct NewElement {
    Word type = elt::kBeam;
    Word n1 = 0, n2 = 0;
    Word mat = 0, geo = 0, loc = 0;
    Word trans = 0;
};
// The new element: its number (the new NEL), or 0.
std::int64_t append_element(const GrowthArrays& a, ModelCounts& n, const NewElement& e, std::int64_t idadd, int lpu);
// The same for an element of the nodes NODES (N1 and N2 of E unused), each
// with the end fixation FIX and no eccentricity.
std::int64_t append_element(const GrowthArrays& a, ModelCounts& n, const NewElement& e,
                            std::span<const Word> nodes, Word fix, std::int64_t idadd, int lpu);

// A new geometry of TYPE whose row is WORDS (the rest of the row cleared),
// also as its surface geometry: its number (the new NGE), or 0.
std::int64_t append_geometry(const GrowthArrays& a, ModelCounts& n, Word type, std::span<const double> words,
                             std::int64_t idadd, int lpu);

// A new material of TYPE whose row is WORDS (the rest cleared): its number
// (the new NMA), or 0.
std::int64_t append_material(const GrowthArrays& a, ModelCounts& n, Word type, std::span<const double> words,
                             std::int64_t idadd, int lpu);

// The node list of element E: its first position in MNPC and its number of
// nodes (0 for an element outside the pointer list).
struct NodeSpan {
    std::int64_t first = 0;
    std::int64_t count = 0;
};
NodeSpan element_nodes(const GrowthArrays& a, std::int64_t e);

// The section area of geometry G (rows of MXGEPR reals in TCRGEO, types in
// MGETYP): word 1 of a general beam (type 4), else slot 1 of the section
// property vector (GEO2CR); nothing for a geometry outside the tables, a
// section type the section routines do not give, or a failing section
// routine (its lines on LPU).
std::optional<double> section_area(ConstIntArray mgetyp, RealView tcrgeo, std::int64_t mxgepr, std::int64_t g,
                                   int lpu);

}  // namespace korvane
