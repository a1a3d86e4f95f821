// The check of a read model's sections and materials: nothing enters the
// model that no structure can have. Every reader calls it once its
// elements, geometries and materials are in place with internal references
// (the structure-file and SESAM readers with the lines of their records;
// the ABAQUS, SACS and STAAD readers through their common frame, and with
// the lines of their own cards where they tell them).
//
//  - A geometry that its section kind's check refuses (section_faults.h:
//    a dimension that is no finite number or beyond the written fields, a
//    size of 0 or below, walls or flanges that fill the section, ...) is
//    refused when an element uses it: named with where it came from, its
//    kind, the dimension, its value and the rule, and the elements that use
//    it, on the print file and the terminal; the run fails.
//  - A material that elements use whose values are no finite number or
//    beyond the written fields (1.0E+99 or more), or, of a kind that gives
//    mass (elastic, elastic-plastic, CompS, shell material), whose density
//    is below 0, is refused alike: its elements would get a mass of the
//    wrong sign, or none.
//  - A shell or membrane whose geometry is no plate thickness (or that has
//    none) is refused: it has no thickness, and no mass.
//  - Such a geometry or material that no element uses is read as given and
//    counted: one line per kind with its count and the first of them.
//  - A used material of a kind that gives mass with a density of 0 is
//    normal (a dummy member: no mass of its own) and counted: one line with
//    their count and the first of them.
//
// The lines go to the print file LPU and the terminal (refusal_lines.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "datastore/work_array.h"
#include "properties/section_faults.h"
#include "records/record_lines.h"
#include "records/record_store.h"

namespace korvane {

class ModelReader;

// What a place is asked for: a geometry, a material, or an element (the one
// a refusal of elements names first).
enum class PropertyKind : std::uint8_t { Geometry, Material, Element };

// Where the geometry or material of internal number INDEX (1-based row of
// its table) and external id ID came from, as a message names it: "BOX,
// line 7 of model.fem", "line 40 of deck.inp (*BEAM SECTION)"; "" when the
// reader does not know (the id alone is named then). Asked only for the
// items a line names.
using PropertyPlace = std::function<std::string(PropertyKind kind, std::int64_t index, std::int64_t id)>;

// The tables of a read model that the check walks: NEL elements (MELTYP,
// MELEX, and MELGEO, MELMAT as internal numbers), NGE geometries (MEXGEO,
// MGETYP, TCRGEO of MXGEPR reals a row), NMA materials (MEXMAT, MATYP,
// TMAPA of MXMAPR reals a row).
struct PropertyTables {
    std::int64_t nel = 0, nge = 0, mxgepr = 0, nma = 0, mxmapr = 0;
    bool geometry_types = false;  // MGETYP is there to tell a plate thickness (a shell's checks need it)
    ConstIntArray meltyp{}, melex{}, melgeo{}, melmat{};
    ConstIntArray mexgeo{}, mgetyp{}, mexmat{}, matyp{};
    ConstRealView tcrgeo{}, tmapa{};
};

// The tables of the model M, the counts and row widths from its parameter
// store (NEL, NGE, NMA, MXGEPR, MXMAPR); failures of the look-ups counted
// in the model's status. The geometries (or materials) of a model that has
// not booked their tables are none.
PropertyTables property_tables(const ModelReader& m);

// The check above on T. PLACE names where an item came from (may be empty:
// the ids alone are named). A refusal: its lines, then "*** ERROR IN
// ROUTINE ***" on the print file and IERR decremented.
void check_read_properties(const PropertyTables& t, const PropertyPlace& place, std::string_view routine, int lpu,
                           int& ierr);

// The checks of single items of T, as check_read_properties makes them:
// the fault of geometry G, of material M (internal numbers), and whether
// element E, were it on geometry G (0: none), would be a shell or membrane
// on no plate thickness. For the commands that give elements a geometry or
// a material (CHG_GEO, CHG_MAT), so that they give none a model cannot use.
std::optional<SectionFault> geometry_fault(const PropertyTables& t, std::int64_t g);
std::optional<SectionFault> material_fault(const PropertyTables& t, std::int64_t m);
bool shell_off_plate(const PropertyTables& t, std::int64_t e, std::int64_t g);

// The place of a native reader's items: the record among GEOMETRY_RECORDS
// (value 1 the geometry's id, the first such record), MATERIAL_RECORDS (the
// last) or ELEMENT_RECORDS (the first) of the store RS, and its line from
// LINES (may be null). The records are walked once, when the first place is
// asked for.
PropertyPlace record_places(const RecordStoreView& rs, const RecordLines* lines,
                            std::span<const std::string_view> geometry_records,
                            std::span<const std::string_view> material_records,
                            std::span<const std::string_view> element_records = {});

// The place of every item of a file read by a reader that tells no lines:
// "in deck.inp" (the last part of PATH).
PropertyPlace file_place(std::string_view path);

}  // namespace korvane
