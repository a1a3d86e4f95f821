// Checks of a model as a native reader (the structure file, the SESAM
// interface file) has just read it, once its elements, eccentricities and
// materials are in place with internal references. Each finding names the
// element or material by its id and the record that gave it, with the file
// and the line of that record (RecordLines), on the print file and on the
// terminal:
//
//  - a shell or membrane whose corner nodes are not all distinct is
//    refused: a quadrilateral with a repeated corner is a degenerate
//    triangle, which neither format gives as a quadrilateral (a triangle is
//    an element of a three-node type), and written as it stands it would
//    mean an element of no area to every program that reads it;
//  - a beam whose end points (eccentricities added) lie at one point is
//    read, and named: it has no length, and the structure-file writer
//    writes it as a comment, leaving its loads out;
//  - an elastic material (type 1 or 10) that elements use, whose modulus is
//    not above zero, is read as given, and named with the elements that use
//    it: a missing quantity reads as 0, but no structure is meant to be made
//    of it (a density below zero is refused before, with the sections:
//    property_checks.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/work_array.h"
#include "records/record_lines.h"
#include "records/record_store.h"
#include "records/stored_record.h"

namespace korvane {

class ModelReader;

// Two end points closer than this are one point: a beam between them has
// no length (the structure-file writer's test).
inline constexpr double kZeroBeamLength = 1.0e-20;

// The identifiers of the records that give a native file's elements and
// materials, each list in the order the reader reads them; value 1 of each
// is the element's or material's id.
struct ReadRecordKinds {
    std::span<const std::string_view> elements;
    std::span<const std::string_view> materials;
};

// The checks above on the model M (NNP, NEL, NMA and the model arrays),
// whose records are RS (LINES, when given, knows their lines). A refusal:
// the lines, "*** ERROR IN READCHK ***" and IERR decremented.
// READCHK: read checks.
void read_model_checks(const ModelReader& m, const RecordStoreView& rs, const RecordLines* lines,
                       const ReadRecordKinds& kinds, int lpu, int& ierr);

// The first record among NAMES (in the order given) whose value 1 is ID;
// nothing when none is. One walk over those records: for the message of a
// refusal that comes after the reading, to name the record it refuses.
std::optional<StoredRecord> record_of(const RecordStoreView& rs, std::span<const std::string_view> names,
                                      std::int64_t id);

// The record of a native file that gave an element, a material or a
// geometry: its identifier and where it begins.
struct RecordSource {
    std::string_view name;
    std::int64_t pos = 0;
};

// Which record of an id gave it: the first (an element or a geometry: a
// repeated one is refused, or skipped after the first), or the last (a
// material: the reference and elastic-plastic records, read after the
// others, may take the slot of a material read before).
enum class RecordGiving : std::uint8_t { First, Last };

// The records among the identifiers NAMES (in the order they are read)
// whose value 1 is one of IDS, by that id; one walk over those records.
std::unordered_map<std::int64_t, RecordSource> record_sources(const RecordStoreView& rs,
                                                             std::span<const std::string_view> names,
                                                             const std::vector<std::int64_t>& ids, RecordGiving giving);

// "QUADSHEL, line 23 of model.fem": the record SOURCE of RECS (LINES, when
// given, knows its line).
std::string record_source_text(const RecordSource& source, const RecordLines* lines, ConstRealView recs);

// "element 300 (QUADSHEL, line 23 of model.fem)": what names the id ID of
// the kind WHAT ("element") in a message; the id alone when SOURCES does
// not hold it.
std::string record_named(std::string_view what, std::int64_t id,
                         const std::unordered_map<std::int64_t, RecordSource>& sources, const RecordLines* lines,
                         ConstRealView recs);

// The lines that name a list of ids on the print file LPU (all, ten to a
// line) and on the terminal LTO (the first ten, and how many more): LEAD
// begins the first line ("     used by element(s):"); no ids: LEAD and
// "none".
void list_ids(int lto, int lpu, std::string_view lead, std::span<const std::int64_t> ids);

}  // namespace korvane
