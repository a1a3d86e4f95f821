// The passes of the STAAD reader, in the order the frame runs them: joints
// and supports, user tables, members, elements, groups and properties,
// releases, materials, local axes, loads and load combinations. Each pass
// gets the private work space (IWX, RWX), the reading RD (the file's unit
// and what the passes share), the terminal output unit LTO (the unit of its
// count lines), the print unit LPU and the status; the load passes also the
// load flag (true -1).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

namespace stad {
struct Reading;
}

// STAD_NODE: the joint pass (joint coordinates and supports).
void STAD_NODE(IntArray iwx, ConstRealView rwx, stad::Reading& rd, int lto, int lpu, int& ierr);
// STAD_UPTABLE: the user table pass (the profiles of USER TABLE blocks).
void STAD_UPTABLE(ConstIntArray iwx, ConstRealView rwx, stad::Reading& rd, int lto, int lpu, int& ierr);
// Stad_Elem: the member and element pass (incidences, groups, properties).
void Stad_Elem(IntArray iwx, ConstRealView rwx, stad::Reading& rd, int lto, int lpu, int& ierr);
// STAD_HING: the hinge pass (member releases).
void STAD_HING(IntArray iwx, ConstRealView rwx, stad::Reading& rd, int lto, int lpu, int& ierr);
// After STAD_HING: the member offsets (MEMBER OFFSET) as eccentricities of
// the member ends (staad_offsets.cpp).
void stad_offsets(IntArray iwx, stad::Reading& rd, int lto, int lpu, int& ierr);
// STAD_MAT: the material pass (constants and materials of the members).
void STAD_MAT(IntArray iwx, ConstRealView rwx, stad::Reading& rd, int lto, int lpu, int& ierr);
// STAD_LOCO: the local-coordinate pass (the local axes of the members).
void STAD_LOCO(IntArray iwx, ConstRealView rwx, stad::Reading& rd, int lto, int lpu, int& ierr);
// After STAD_LOCO, for a file with Y up whose axes are not swapped.
void stad_axes_unswapped(IntArray iwx, int lpu, int& ierr);
// Stad_Load: the load pass (load cases and their loads).
void Stad_Load(IntArray iwx, ConstRealView rwx, int lflag, stad::Reading& rd, int lto, int lpu, int& ierr);
// Stad_LComb: the load combination pass (LOAD COMBINATION blocks).
void Stad_LComb(ConstIntArray iwx, ConstRealView rwx, int lflag, stad::Reading& rd, int lto, int lpu, int& ierr);
// Once the model is read (and its axes swapped, SWAPPED): the member ends on
// springs joined to their joints by spring elements, the joints on springs
// to ground given them (staad_springs.cpp).
void stad_springs(IntArray iwx, stad::Reading& rd, bool swapped, int lto, int lpu, int& ierr);

// A large table of a read (joints, elements, their records): from 256 KiB
// on its room is dense memory of at least 4 MiB, which the system backs
// with large pages where it has them, so that filling the table costs a
// page fault per 2 MiB instead of one per 4 KiB. Only the pages written
// hold memory.
template <class T>
using StadTable = std::vector<T, fresh::DenseAllocator<T, std::size_t{256} << 10>>;

// The joint rows of one joint record: ID1 at P1 to ID2 at P2 in steps of
// INC, appended to IDS and XYZ (three values per joint). A joint id that
// exists already (SEEN), or more joints than CAPACITY: the error lines and
// IERR decremented.
// A joint and its place, in one row, so that the table fills one room of
// large pages rather than one for the ids and one for the places.
struct JointRow {
    std::int64_t id = 0;
    std::array<double, 3> xyz{};
};
struct JointList {
    StadTable<JointRow> rows;
    std::size_t size() const { return rows.size(); }
};

}  // namespace korvane
