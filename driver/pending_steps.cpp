#include "driver/pending_steps.h"

#include "datastore/units.h"
#include "driver/sescon.h"

namespace korvane {
namespace {

// The message, on the print unit and the terminal.
void not_available(std::string_view name, int lpu) {
    std::string line = "   ";
    line += name;
    line += " is not available in this version of Korvane";
    for (int unit : {lpu, static_cast<int>(kTerminalOut)}) {
        if (unit <= 0) continue;
        unit_write_line(unit, "");
        unit_write_line(unit, line);
    }
}

int failed(std::string_view name) {
    not_available(name, kPrintUnit);
    return -1;
}

void failed(std::string_view name, int lpu, int& ierr) {
    not_available(name, lpu);
    --ierr;
}

}  // namespace

int SOILCV() { return failed("SOILCV"); }

int ABQINP(IntArray, RealView, std::int64_t, IntArray, RealView, int) { return failed("ABQINP"); }
int SACINP(IntArray, RealView, std::int64_t, IntArray, RealView, int) { return failed("SACINP"); }
int STDINP(IntArray, RealView, std::int64_t, IntArray, RealView, int) { return failed("STDINP"); }

void TIMBA(IntArray, RealView, const TitleLines&, int lpu, int& ierr) { failed("TIMBA", lpu, ierr); }
void DERAP(IntArray, RealView, const TitleLines&, int lpu, int& ierr) { failed("DERAP", lpu, ierr); }
void HESTOR(IntArray, RealView, const TitleLines&, int lpu, int& ierr) { failed("HESTOR", lpu, ierr); }
void MOVBYU(IntArray, RealView, int lpu, int& ierr) { failed("MOVBYU", lpu, ierr); }
void PATRAN(IntArray, RealView, const TitleLines&, int lpu, int& ierr) { failed("PATRAN", lpu, ierr); }
void ABAQUS(IntArray, RealView, const TitleLines&, int lpu, int& ierr) { failed("ABAQUS", lpu, ierr); }
void PREFRA(IntArray, RealView, const TitleLines&, int lpu, int& ierr) { failed("PREFRA", lpu, ierr); }
void SACS(IntArray, RealView, const TitleLines&, int lpu, int& ierr) { failed("SACS", lpu, ierr); }
void VTF(IntArray, RealView, const TitleLines&, int lpu, int& ierr) { failed("VTF", lpu, ierr); }

}  // namespace korvane
