// Equipment masses (PRINTMAS type 9): node masses at the crossing of four
// beams become four-node equipment elements over the beam grid around the
// node, written as structure-file records for a later run: a NODEMASS that
// cancels the node mass, the equipment material, geometry, element and an
// element group, then parts of three classes by mass, "Milk" (up to the
// Milk limit), "Whiskey" (from the Whiskey limit on) and "Beer" between.
// The model is not changed.
//
// PRINTMAS records (every one; later values override): v1 the type 9, v2
// the least node mass converted (0.0), v3 the id offset IdAdd (77000000),
// v4 the Milk limit (10000), v5 the Whiskey limit (50000), v6 and on the
// external numbers of nodes not converted (the list of the last record).
// A record of another type ends the command before anything is written.
// The element, material, geometry and group of the node with external
// number n get the id IdAdd + n; the parts IdAdd ("MainStru") to IdAdd + 3.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"
#include "workers/node_element_index.h"

namespace korvane {

inline constexpr const char* kEquipmentSuffix = "_equipment.fem";
inline constexpr int kEquipmentUnit = 66;

// The model arrays of the conversion, with the elements at each node.
struct EquipmentModel {
    std::int64_t nnp = 0, nel = 0;
    ConstIntArray mnpex, melex, meltyp, mnpc, mpmnpc, melgeo, mgetyp;
    RealView tcoord, tnmass;
    const NodeElementIndex* index = nullptr;
};

// The command; MSCRA holds a class per node (1 Whiskey, 2 Beer, 3 Milk, 0
// not converted). The records go to FILE on unit 66. Input errors: an empty
// line and "  *** ERROR IN Pro_PrintMas  ***", the heading of PRINTMAS and
// the detail line, IERR := -1, nothing written. A failure of convert_equipment_node or
// write_node_equipment: its line in the file, then the routine line; the records
// written so far stay.
void print_equipment_masses(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const EquipmentModel& m,
                            IntArray mscra, std::string_view file, int lpu, int& ierr);

// Converts node NODE when it occurs exactly four times in the element node
// lists and its four elements are two-node elements (write_node_equipment); CONVERTED
// := 1 then, else 0.
// Printed as MOD_0140.
void convert_equipment_node(std::int64_t node, const EquipmentModel& m, int& converted, std::int64_t idadd, int iu,
                            int lpu, int& ierr);

// Writes the records of the equipment of node NODE to unit IU.
// Printed as MOD_0144.
void write_node_equipment(std::int64_t node, const EquipmentModel& m, std::int64_t idadd, int iu, int lpu, int& ierr);

}  // namespace korvane
