#include "records/parameter_words.h"

#include <algorithm>
#include <array>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/name_code.h"
#include "datastore/name_tables.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

using W = ParameterWord;

// ---- word lists ----
// Where a command handler acts on the number, the number is the handler's.
// Words that the program's own writers put into records (generated model
// data, the structure file) are listed with the spelling written; an
// abbreviation written there (Loc, Elem, Mat, Geo, Bear, Equip) is the
// unique leading part of the listed word.

// Material kinds: the material type code the kind becomes (19, 23 and 27
// are turned into other rows by the structure-file reader).
constexpr W kMaterialKind[] = {
    {"PLASTIC", 1},  {"ELASTIC", 10},  {"COMPS", 12},   {"TENSS", 13},    {"FRIC", 15},
    {"BEARING", 18}, {"SSCURVE", 19},  {"RAO", 20},     {"LOADELEM", 21}, {"CURVE", 23},
    {"EQUIPMEN", 24}, {"PLSPRI", 26},  {"PLCURVE", 27}, {"WOOD", 29},
};
// Kind of a bearing (linear) or a friction material.
constexpr W kMaterialOption[] = {{"LIN", 1}, {"TENS", 1}, {"COMP", 2}, {"SYMM", 3}};

constexpr W kGeometryKind[] = {
    {"VESSEL", 16}, {"TANKHORI", 19}, {"TANKVERT", 20}, {"PIPEINPI", 21}};
constexpr W kBuoyGeoKind[] = {{"SPHERE", 1}, {"PONTOON", 4}};
constexpr W kLsGeoKind[] = {{"DEFAULT", 1}};
constexpr W kWingKind[] = {{"STRAIGHT", 1}, {"SHAPED", 2}};

// Element transformation: the mode, then the selection.
constexpr W kElmTransMode[] = {
    {"LOCNODE", 0}, {"GLOBNODE", 1}, {"TOLERANC", 2}, {"MAINBEAM", 3}};
constexpr W kElmTransSelect[] = {
    {"ELEMENT", 1}, {"MATERIAL", 2}, {"GEOMETRY", 3}, {"ALL", 4}, {"ZEROSPRI", 5}};

// Id-list kinds.
constexpr W kListElement[] = {{"ELEMENT", 1}};
constexpr W kListElemMat[] = {{"ELEMENT", 1}, {"MATERIAL", 2}};
constexpr W kListElemMatGeo[] = {{"ELEMENT", 1}, {"MATERIAL", 2}, {"GEOMETRY", 3}};
constexpr W kListPart[] = {{"ELEMENT", 1}, {"MATERIAL", 2}, {"GEOMETRY", 3}, {"ALL", 4}};
constexpr W kListGroup[] = {{"ELEMENT", 1}, {"MATERIAL", 2}, {"GEOMETRY", 3}, {"GROUP", 5}};
constexpr W kListGeometry[] = {{"GEOMETRY", 3}};
constexpr W kListMaterial[] = {{"MATERIAL", 2}};

constexpr W kShelPresKind[] = {{"CONS", 2}, {"HYDRO", 3}};
constexpr W kNodeSetKind[] = {{"DEFINE", 1}};
constexpr W kNodeSetList[] = {{"NODE", 7}};

// Switches: the group, the switch, and the switch's value.
constexpr W kSwitchGroup[] = {{"NODE", 31}, {"KORVANE", 300}};
constexpr W kSwitchCode[] = {
    {"DOUBLY", 1},   {"SHRIBOU", 301}, {"MESHQ4", 302},  {"DOUBELM", 303}, {"DELNONS", 304},
    {"S82Q4", 305},  {"WOODSW", 306},  {"WODSPRI", 307}, {"CONREFN", 308},
};
constexpr W kOnOff[] = {{"ON", 1}, {"OFF", 0}};

// Soil materials: soil type, then load type.
constexpr W kApiSoilType[] = {{"SOFTCLAY", 1}, {"STIFCLAY", 2}, {"SAND", 3}, {"SILT", 4}};
constexpr W kDiscSoilType[] = {{"CLAY", 1}, {"SAND", 2}};
constexpr W kLoadType[] = {{"STATIC", 1}, {"CYCLIC", 2}};

// Pile options: the keyword, then the sub-option.
constexpr W kPileOptKeyword[] = {{"SCALE", 1}, {"SOILCYC", 3}, {"DAMPING", 4}, {"SOILRATE", 5}};
constexpr W kPileOptSub[] = {{"PY", 1}, {"TZ", 2}, {"QZ", 3}, {"PILES", 4}};

// Records of the analysis program that the generators write; this program
// stores them and reads no value of them.
constexpr W kBeamTypeKind[] = {{"RISER", 1}, {"LENCONTR", 2}};
constexpr W kDamageKind[] = {{"LENGTHCO", 1}};
constexpr W kDynresKind[] = {{"MULTFORC", 1}};
constexpr W kActiveKind[] = {{"TIME", 1}};
constexpr W kTimeHistKind[] = {{"CONSTINC", 1}, {"POINTS", 2}};

// The numbering-offset marker of the refinement record.
constexpr W kRefineMarker[] = {{"IDREFINE", -987}};

constexpr WordSlot kTable[] = {
    {60, "REFINE", 1, kRefineMarker},
    {76, "ACTIVELM", 1, kActiveKind},
    {120, "TIMEHIST", 2, kTimeHistKind},
    {311, "API_SOIL", 2, kApiSoilType},
    {311, "API_SOIL", 3, kLoadType},
    {329, "DYNRES_E", 1, kDynresKind},
    {354, "DISCSOIL", 2, kDiscSoilType},
    {354, "DISCSOIL", 3, kLoadType},
    {365, "SHELLOAD", 5, kListElemMat},
    {378, "BUOYGEO", 2, kBuoyGeoKind},
    {380, "GROUPDEF", 2, kListGroup},
    {391, "BEAMTYPE", 1, kBeamTypeKind},
    {391, "BEAMTYPE", 2, kListElemMat},
    {409, "LSGEO", 2, kLsGeoKind},
    {422, "SHELPRES", 2, kShelPresKind},
    {422, "SHELPRES", 4, kListElemMatGeo},
    {422, "SHELPRES", 6, kListElemMatGeo},
    {438, "MATERIAL", 2, kMaterialKind},
    {438, "MATERIAL", 3, kMaterialOption},
    {463, "WINGPROF", 2, kWingKind},
    {476, "ELMTRANS", 1, kElmTransMode},
    {476, "ELMTRANS", 3, kElmTransSelect},
    {482, "NONHYDRO", 1, kListGeometry},
    {489, "PARTELEM", 2, kListPart},
    {492, "SWITCHES", 1, kSwitchGroup},
    {492, "SWITCHES", 2, kSwitchCode},
    {492, "SWITCHES", 3, kOnOff},
    {510, "PILEOPT", 1, kPileOptKeyword},
    {510, "PILEOPT", 3, kPileOptSub},
    {513, "X_ELMASS", 2, kListElement},
    {520, "GEOMETRY", 2, kGeometryKind},
    {528, "DAMAGE", 1, kDamageKind},
    {528, "DAMAGE", 4, kListMaterial},
    {553, "NODESET", 1, kNodeSetKind},
    {553, "NODESET", 3, kNodeSetList},
};

// Every word must be a legal name of at most 8 upper-case characters, and
// the table ordered by identifier and position.
constexpr bool legal_word(std::string_view w) {
    if (w.size() > 8) return false;
    for (char c : w)
        if (c >= 'a' && c <= 'z') return false;
    return encode_word(w.substr(0, w.size() < 4 ? w.size() : 4)) >= 0 &&
           encode_word(w.size() > 4 ? w.substr(4) : std::string_view{}) >= 0;
}

constexpr bool table_is_sound() {
    int last_id = 0;
    int last_pos = 0;
    for (const WordSlot& s : kTable) {
        if (s.identifier < 1 || s.identifier > 570 || s.position < 1) return false;
        if (s.identifier < last_id || (s.identifier == last_id && s.position <= last_pos))
            return false;
        last_id = s.identifier;
        last_pos = s.position;
        for (const ParameterWord& w : s.words)
            if (!legal_word(w.word)) return false;
    }
    return true;
}
static_assert(table_is_sound());

std::string padded8(std::string_view s) {
    std::string out(s.substr(0, s.size() < 8 ? s.size() : 8));
    out.resize(8, ' ');
    return out;
}

// The routine name as the failure line writes it.
constexpr std::string_view kRoutine = "CPar2N ";

}  // namespace

std::span<const WordSlot> parameter_word_table() { return kTable; }

bool ABBRMT(std::string_view word, std::string_view name) {
    const std::string_view w = trimmed(word);
    const std::string_view n = trimmed(name);
    return !w.empty() && w.size() <= n.size() && n.substr(0, w.size()) == w;
}

int PARFND(std::span<const ParameterWord> table, std::string_view word, int lpu, int& status) {
    int matches = 0;
    int value = 0;
    for (const ParameterWord& e : table) {
        if (e.word.empty()) {  // the wildcard
            status = 0;
            return 0;
        }
        if (ABBRMT(word, e.word)) {
            ++matches;
            value = e.value;
        }
    }
    if (matches == 1) {
        status = 0;
        return value;
    }
    if (matches == 0) {
        status = -1;
        return 0;
    }
    status = 1;
    fmt::LineBuilder b;
    b.slash()
        .x(2)
        .text(" Ambiguous Parameter : ")
        .a(padded8(trimmed(word)))
        .text(" . Add more characters.")
        .slash()
        .x(2)
        .text(" Select among the following parameters:             ");
    for (const ParameterWord& e : table)
        if (ABBRMT(word, e.word)) b.slash().x(20).a(padded8(e.word));
    b.write(lpu);
    return 0;
}

void PARLST(std::span<const ParameterWord> table, int lpu) {
    for (const ParameterWord& e : table) {
        if (e.word.empty()) continue;
        fmt::LineBuilder()
            .x(3)
            .a(padded8(e.word))
            .text(", with corresponding value: ")
            .i(e.value, 3)
            .write(lpu);
    }
}

int CPar2N(int icmd, std::string_view word, int ipar, int& ierr) {
    auto failed = [&] {
        fail(kTerminalOut, kRoutine, ierr);
        return 0;
    };
    std::string key(trimmed(word).substr(0, 8));
    if (key.empty()) return failed();
    UPCASE(key);
    std::int32_t code1 = 0;
    std::int32_t code2 = 0;
    IDENC(key, code1, code2);
    if (code1 < 0 || code2 < 0) return failed();

    int slots = 0;
    std::span<const ParameterWord> words;
    for (const WordSlot& s : kTable) {
        if (s.identifier != icmd) continue;
        slots = std::max(slots, s.position);
        if (s.position == ipar) words = s.words;
    }
    if (slots == 0) return failed();

    if (!words.empty()) {
        int status = 0;
        const int value = PARFND(words, key, kTerminalOut, status);
        if (status == 0) return value;
        if (status == 1) return failed();
    }
    // Not found: what the position would accept.
    fail(kTerminalOut, kRoutine, ierr);
    fmt::LineBuilder()
        .slash()
        .x(2)
        .text(" Parameter not found : ")
        .a(key)
        .slash()
        .x(2)
        .text(" Available parameters for item number ")
        .i(ipar, 3)
        .text(" :")
        .slash()
        .write(kTerminalOut);
    PARLST(words, kTerminalOut);
    return 0;
}

}  // namespace korvane
