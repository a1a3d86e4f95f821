// Steps of a run that this version does not have yet: the soil-database
// converter, the foreign readers and the writers. The driver calls each by
// its name; here each one says that it is not available ("   VTF is not
// available in this version of Korvane" on the print unit and the
// terminal) and fails. A later version replaces an entry by the real routine
// (and its header) and removes it from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datastore/work_array.h"
#include "driver/control_keywords.h"

namespace korvane {

// ---- soil-database converter: 0 on success ----
int SOILCV();

// ---- foreign readers: WS/WSR their work space (NW words), mode 2 read the
// file, 4 put the model counts, 5 copy the model; 0 on success ----
int ABQINP(IntArray ws, RealView wsr, std::int64_t nw, IntArray iw, RealView rw, int mode);
int SACINP(IntArray ws, RealView wsr, std::int64_t nw, IntArray iw, RealView rw, int mode);
int STDINP(IntArray ws, RealView wsr, std::int64_t nw, IntArray iw, RealView rw, int mode);

// ---- writers ----
void TIMBA(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr);
void DERAP(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr);
void HESTOR(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr);
void MOVBYU(IntArray iw, RealView rw, int lpu, int& ierr);
void PATRAN(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr);
void ABAQUS(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr);
void PREFRA(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr);
void SACS(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr);
void VTF(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr);

}  // namespace korvane
