// The RAF output: the named arrays of the stored classes written into the
// run's RAF file, each under the key that its place in the array directory
// gives it, with the directory arrays themselves, so that a reader finds the
// names, types, lengths, classes and keys of all arrays in the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane {

// Instruction texts of ARSTOR (25 characters).
inline constexpr std::string_view kStoreStructure = "**Store structure data **";
inline constexpr std::string_view kOverwriteControl = "**Overwrite control data*";
inline constexpr std::string_view kOverwriteGlobal = "**Overwrite global data**";
inline constexpr std::string_view kStoreExclusive = "**Store exclusive data  *";
inline constexpr std::string_view kStoreResult = "**Store result data    **";
inline constexpr std::string_view kStoreRestart = "**Store restart data   **";
inline constexpr std::string_view kOverrideBackup = "**Override NUMRAF backup*";
inline constexpr std::string_view kRestoreBackup = "**Restore NUMRAF backup*";

// Writes the model into the RAF file open on LUNRAF: puts the frame
// parameters MXGLPR, MXELRE, MXSTEP, MXZYB and IPXVER into MSTRU, books the
// result-frame arrays (all cleared, MGLRES 1, 2, 3, 9, 10 := 1) and stores
// the structure data. The title is not used. IERR is decremented on failure.
// RAFWRI: RAF write.
void RAFWRI(IntArray iw, ConstRealView rw, std::span<const std::string, 3> title, int lpu, int& ierr);

// Carries out one instruction on the RAF file on unit LUN: stores every
// booked array of the classes that the instruction selects (and the
// directory arrays) under its key for step ISTEP, then writes the control
// data; or takes or restores the backup of the directory counters. An array
// that was freed is written as zeros of its recorded length. IERR := -1 on
// failure.
// ARSTOR: array store.
void ARSTOR(IntArray iw, ConstRealView rw, std::string_view instr, int istep, int lun, int lpu, int& ierr);

}  // namespace korvane
