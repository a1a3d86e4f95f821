#include "driver/formats.h"

#include <string>
#include <string_view>
#include <type_traits>

#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/raf_output.h"
#include "datastore/units.h"
#include "datastore/work_array_dump.h"
#include "driver/sescon.h"
#include "export/abaqus_writer.h"
#include "export/beam_writers.h"
#include "export/patran_writer.h"
#include "export/preframe_writer.h"
#include "export/sacs_writer.h"
#include "foreign/foreign_frame.h"
#include "modelout/qor_writer.h"
#include "modelout/sesam_writer.h"
#include "visual/movie_byu.h"
#include "visual/vtf_writer.h"

namespace korvane {
namespace {

// A writer of the table's form from one that takes the title as it likes.
template <auto F>
void writer(IntArray iw, RealView rw, const TitleLines& title, int lpu, int& ierr) {
    F(iw, rw, title, lpu, ierr);
}

// The same for a writer that only reads the model: it is handed the
// read-only face, with the title lines, the first alone, or none, as it
// takes them.
template <auto F>
void reading(IntArray iw, RealView, const TitleLines& title, int lpu, int& ierr) {
    const ModelReader m(iw, lpu, ierr);
    if constexpr (std::is_invocable_v<decltype(F), const ModelReader&, const TitleLines&>)
        F(m, title);
    else if constexpr (std::is_invocable_v<decltype(F), const ModelReader&, std::string_view>)
        F(m, title[0]);
    else
        F(m);
}

// A reader of the table's form from one that takes its own state.
template <auto F, auto State>
int reader(ForeignReaderStates& states, IntArray ws, RealView wsr, std::int64_t nw, IntArray iw, RealView rw,
           int mode) {
    return F(states.*State, ws, wsr, nw, iw, rw, mode);
}

constexpr InputFormat kInputs[] = {
    {"ABAQUS", "ABQINP", prm::LRUABA, prm::IW_ABA, prm::NW_ABA, reader<ABQINP, &ForeignReaderStates::abaqus>},
    {"SACS", "SACINP", prm::LRUSAC, prm::IW_SAC, prm::NW_SAC, reader<SACINP, &ForeignReaderStates::sacs>},
    {"STAAD", "STDINP", prm::LRUSTD, prm::IW_STD, prm::NW_STD, reader<STDINP, &ForeignReaderStates::staad>},
};

// clang-format off
constexpr OutputFormat kOutputs[] = {
    {1,  "TIMBA ", {"TIMBA"},         "TIMBA",  reading<TIMBA>},
    {2,  "DERAP ", {"DERAP"},         "DERAP",  reading<DERAP>},
    {3,  "KOLUN ", {"KOLUN"},         "",       nullptr},
    {4,  "PALMIR", {"PALMIR"},        "",       nullptr},
    {5,  "HESTOR", {"HESTORA"},       "HESTOR", reading<HESTOR>},
    {6,  "MOVBYU", {"MOVBYU"},        "MOVBYU", reading<MOVBYU>},
    {7,  "PATRAN", {"PATRAN"},        "PATRAN", reading<PATRAN>},
    {8,  "SESAM ", {"SESAM"},         "SESAM",  reading<SESAM>},
    {9,  "QOR   ", {"QOR"},           "QORWRI", reading<QORWRI>},
    {10, "ABAQUS", {"ABAQUS"},        "ABAQUS", reading<ABAQUS>},
    {11, "RAF   ", {"RAF", "TIRM"},   "RAFWRI", writer<RAFWRI>},
    {12, "PREFRA", {"PREFRAME"},      "PREFRA", reading<PREFRA>},
    {13, "SACS  ", {"SACS"},          "SACS",   reading<SACS>},
    {14, "VTF   ", {"VTF"},           "VTF",    reading<VTF>},
    {15, "IW_INC", {"IW_INC"},        "IW_INC", writer<IW_INC>},
};
// clang-format on

// The lines of a routine not built yet, on UNIT and the terminal.
void not_available(std::string_view routine, int unit) {
    std::string line = "   ";
    line += routine;
    line += " is not available in this version of Korvane";
    for (const int u : {unit, static_cast<int>(kTerminalOut)}) {
        if (u <= 0) continue;
        unit_write_line(u, "");
        unit_write_line(u, line);
    }
}

}  // namespace

std::span<const InputFormat> input_formats() { return kInputs; }
const InputFormat& abaqus_input() { return kInputs[0]; }
const InputFormat& sacs_input() { return kInputs[1]; }
const InputFormat& staad_input() { return kInputs[2]; }

ReaderSpace reader_space(IntArray scrtch, std::int64_t at, std::int64_t nw) {
    require_elements("reader_space", 2 * (at - 1) + nw, static_cast<std::int64_t>(scrtch.size()));
    return {scrtch.subspan(static_cast<std::size_t>(2 * (at - 1)), static_cast<std::size_t>(nw)),
            RealView(scrtch, at, nw / 2)};
}

int read_foreign(const InputFormat& f, ForeignReaderStates& states, IntArray ws, RealView wsr, std::int64_t nw,
                 IntArray iw, RealView rw, int mode) {
    if (f.read != nullptr) return f.read(states, ws, wsr, nw, iw, rw, mode);
    not_available(f.routine, kPrintFile);
    return -1;
}

std::span<const OutputFormat> output_formats() { return kOutputs; }

const OutputFormat* output_format(int iform) {
    for (const OutputFormat& f : kOutputs)
        if (f.iform == iform) return &f;
    return nullptr;
}

void write_output(const OutputFormat& f, IntArray iw, RealView rw, const TitleLines& title, int lpu,
                  int& ierr) {
    if (f.write != nullptr) return f.write(iw, rw, title, lpu, ierr);
    if (f.routine.empty()) return;
    not_available(f.routine, lpu);
    --ierr;
}

}  // namespace korvane
