// Generated model data: the structure-file records that the generating
// workers of the model changes and connections write for the user to
// include in a later run, kept in memory until the command that makes them
// has succeeded (the command then writes them to its file in one go, or
// drops them when it fails).
//
// A record line is built field by field (GenLine). A field that cannot hold
// its number (an integer too wide, a real that is not finite, a real whose
// exponent would need three digits) marks the line as faulty; the line is
// then not kept, and the worker fails naming the record:
//   "   Number too wide for its field in record: <keyword>  Id:<I12>" (or
//   "   Real of magnitude 1.0E+100 or more in record: ...", "   Real that
//   is not a number in record: ...") on the print unit, then the worker's
//   routine line through the message output, status -1.
//
// Every id that a generated record defines is noted with its kind, in the
// order of definition, so that the command can check the ids of its file
// (each defined once, none equal to an id of the model) before it writes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The kinds of ids a generated record defines.
enum class IdKind { Node, Element, Material, Geometry, LocalAxis };

struct GeneratedId {
    IdKind kind;
    std::int64_t id;
};

// The lines of one generated file and the ids its records define.
struct GeneratedData {
    std::vector<std::string> lines;
    std::vector<GeneratedId> ids;

    void define(IdKind kind, std::int64_t id) { ids.push_back({kind, id}); }
    // A line as it stands (comments, banners, fixed texts).
    void line(std::string_view text) { lines.emplace_back(text); }
    // A comment heading: a line "'" and the caption line.
    void heading(std::string_view caption) {
        line("'");
        line(caption);
    }
};

// One record line in Fortran fields, with its faults noted.
class GenLine {
public:
    enum class Fault { None, Wide, Exponent, NotFinite };

    GenLine& text(std::string_view s);
    GenLine& x(int n);
    // Iw.
    GenLine& i(std::int64_t v, int w);
    // Fw.d (unscaled).
    GenLine& f(double v, int w, int d);
    // Ew.d with the scale factor set by p().
    GenLine& e(double v, int w, int d);
    // kP: the scale of the later E fields.
    GenLine& p(int k);
    // The fields of OTHER after these, with its fault.
    GenLine& append(const GenLine& other);

    Fault fault() const noexcept { return fault_; }
    const std::string& str() const noexcept { return s_; }

private:
    void note(Fault f) {
        if (fault_ == Fault::None) fault_ = f;
    }
    std::string s_;
    int scale_ = 0;
    Fault fault_ = Fault::None;
};

// Keeps the line in OUT, or, when it is faulty, gives the fault naming
// KEYWORD and ID (into WHY, or as a line on LPU: workers/refusal_reasons.h)
// and writes the routine line of ROUTINE (message output), IERR = -1. True
// when the line was kept.
bool keep_line(const GenLine& l, GeneratedData& out, std::string_view keyword, std::int64_t id,
               std::string_view routine, int lpu, int& ierr, std::string* why = nullptr);

// The records of one worker's output, each kept (keep_line) under the
// worker's ROUTINE; beam() writes a BEAM record and notes its element id.
struct RecordWriter {
    GeneratedData& out;
    std::string_view routine;
    int lpu;
    int& ierr;
    std::string* why = nullptr;  // where a fault goes, when the caller asks (workers/refusal_reasons.h)
    bool keep(const GenLine& g, std::string_view keyword, std::int64_t id) {
        return keep_line(g, out, keyword, id, routine, lpu, ierr, why);
    }
    bool beam(std::int64_t id, std::int64_t n1, std::int64_t n2, std::int64_t mat, std::int64_t geo);
};

}  // namespace korvane
