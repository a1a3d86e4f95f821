// The frame that the ABAQUS, SACS and STAAD readers share. A reader works
// in two stages, because the model arrays of the main work array can only be
// booked once the model's counts are known:
//
//   mode 2 (read): during the file dialogue the reader converts the whole
//     file into a complete model in a private work space: a memory system of
//     its own (203 array numbers, arrays not cleared on booking) opened in
//     the free tail of the record store, with its own parameter store MSTRU
//     (610 words); the format's passes fill it;
//   mode 4 (count): the model counts go from the private MSTRU into the
//     main one, so that the driver can book the model arrays;
//   mode 5 (copy): the model arrays are copied by name from the private work
//     space into the main work array, each with the option of its format
//     (Equal, Partly, Diff); then the sections and materials that the
//     model's elements use are checked as every reader checks them
//     (modelin/property_checks.h), each named by its id, the file and the
//     line of the card that made it (the origins the read mode kept).
//
// The private work space must stay untouched from mode 2 until mode 5 has
// returned. A failing step writes its own lines; the frame then writes three
// empty lines and its banner ("  ======    A B A Q U S    C O N V E R T I O N
//     F A I L E D    ======") to the print unit and returns -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

enum class ForeignFormat { Abaqus = 0, Sacs = 1, Staad = 2 };

// Where a geometry or a material of a reader's private model came from:
// the card or command that made it as the file writes it ("SECT WF60",
// "GRUP T01", "MEMBER PROPERTY", "*BEAM SECTION") and the file line of that
// card (0: made by the reader, from no line of its own), and the line that
// holds its values where that is another (an ABAQUS section's first data
// line; 0: the card's own). A check of the model after the passes names it
// in a refusal.
struct PropertyOrigin {
    std::string what;
    std::int64_t line = 0;
    std::int64_t values_line = 0;
};
// The origins of the geometries and materials of a private model, by
// internal number - 1; a number beyond a list has no line of its own.
struct PropertyOrigins {
    std::vector<PropertyOrigin> geometries, materials;
};

// What the passes of a reader are given besides the private work space.
// The read mode fills it from the main work array; the count and copy
// modes of the same run use it again. Each reader's state for a run (its
// header's ...ReaderState, owned by the driver's run) holds one.
struct FrameContext {
    int lti = 0;  // terminal input
    int lto = 0;  // terminal output
    int lpu = 0;  // print unit
    int lru = 0;  // the unit on which the foreign file is open
    std::int64_t mxgepr = 0, mxmapr = 0;  // row widths of geometries and materials
    std::string result_prefix;
    std::string model_file;  // the file open on LRU when the read mode began (for messages)
    PropertyOrigins origins;  // where the private model's geometries and materials came from (read mode)
};

// The read mode of a format: runs its passes over the file into the private
// work space (IWX, RWX) whose memory system and MSTRU the frame has opened,
// and puts into ORIGINS where each geometry and material came from (for the
// copy mode's check).
using ReadPasses = void (*)(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr,
                            PropertyOrigins* origins);

struct ReaderFrame {
    ForeignFormat format;
    std::string_view routine;  // "ABQINP"
    std::string_view banner;   // "A B A Q U S    C O N V E R T I O N " and the like
    Param unit;                // the main parameter of the file's unit (LRUABA)
    ReadPasses passes;         // the format's passes, never null
};

// One call of a reader: MODE 2, 4 or 5. RUN is the frame's state of the
// reader's run (filled by mode 2, read by modes 4 and 5). WS/WSR is the
// private work space (NW words), IW/RW the main work array. Returns 0 on
// success, -1 on failure.
int run_foreign_frame(const ReaderFrame& f, FrameContext& run, IntArray ws, ConstRealView wsr, std::int64_t nw,
                      IntArray iw, ConstRealView rw, int mode);

// The place of a property of file PATH for a refusal after reading:
// "GRUP T01, line 7 of deck.sac", with ", values on line 8" where they are
// on a line of their own; "in deck.sac" for a property of no line.
std::string property_origin_text(const PropertyOrigins& origins, bool geometry, std::int64_t index,
                                 std::string_view path);

// A question of a reader: asked only when LTI·LTO >= 1, TEXT written on LTO
// (one blank before it, the line left open) and one answer line read from
// LTI; yes when its first character, upper-cased, is "Y" (an empty line and
// the end of input are no). Without a terminal the answer is DEFAULT_YES.
bool reader_question(std::string_view text, bool default_yes, int lti, int lto);

// The question of the three readers whether to decode loads (default yes).
bool ask_decode_loads(int lti, int lto);
// The line that tells, when the loads were not decoded, how many load lines
// (cards) of the file were left unread; each reader writes it on the
// terminal and the print file as it writes its other lines, and only when
// LEFT is above 0.
std::string loads_not_decoded(std::int64_t left);

// The largest magnitude of a load or mass value a reader takes (N, N/m,
// Pa, N m, kg): the written files' E fields hold less than 1.0E+100 with
// the digits of their mantissas rounded, and no structure comes near it.
// A card or line that makes a value beyond it, or one that is no number,
// is refused where it is read, naming its line.
inline constexpr double kLargestLoadValue = 1e99;
inline bool load_value_held(double v) { return v > -kLargestLoadValue && v < kLargestLoadValue; }
// Why a value V is not held, for the reader's line: "<v> (the reader takes
// values below 1.0E+99 in magnitude, which the written files hold)".
std::string load_value_not_held(double v);

// The print lines a reader wrote during the pass at hand, kept for the
// terminal's report when its input is refused: the last MOST of them, blank
// lines and the "*** ERROR IN" chain of routine names left out.
class KeptPrintLines {
public:
    explicit KeptPrintLines(std::size_t most) : most_(most) {}
    void keep(std::string_view text);
    void clear() { lines_.clear(); }
    // An empty line, HEAD, then the kept lines, on LTO (nothing when LTO < 1).
    void report(int lto, std::string_view head) const;
    // The file line the kept lines named last ("On line : 18", "MEMBER
    // PROPERTY on line 8 not read"): the line a refusal is about; 0 when
    // they name none.
    std::int64_t last_line_named() const;

private:
    std::vector<std::string> lines_;
    std::size_t most_;
};

}  // namespace korvane
