#include "records/numbered_messages.h"

#include <cstdint>

#include "datastore/fortran_format.h"

namespace korvane {
namespace {

using fmt::LineBuilder;

// First line of a message and the caller's text on the second line.
LineBuilder& titled(LineBuilder& b, std::string_view title, std::string_view text) {
    return b.x(1).text(title).slash().x(1).text("   ").a(text);
}

constexpr std::string_view kIllegalProps = "    Illegal element properties for element ";
constexpr std::string_view kElementData = "    Element data error";
constexpr std::string_view kShipImpact = "    Error in SHIP IMPACT definition";
constexpr std::string_view kIndentation = "    Error in SHIP's load-indentation definition";
constexpr std::string_view kIteration = "    Error in iteration procedure";

// Lays out message n; false when n is not in the table.
bool message(LineBuilder& b, int n, int i1, int i2, double r1, double r2, std::string_view text) {
    switch (n) {
        case 50:
            b.x(1).text("    Error in restart specification").slash();
            b.x(1).text("    Cannot find load step : ").i(i1, 3).text(" /").i(i2, 3);
            return true;
        case 51: b.x(1).text("    Illegal restart spesification"); return true;
        case 60: titled(b, "    Illegal element properties", text); return true;
        case 61:
        case 62:
        case 63:
            b.x(1).text(kIllegalProps).i(i1, 8).slash().x(1).text("   ").a(text);
            if (n == 62) b.i(i2, 8);
            if (n == 63) b.p(1).e(r1, 12, 3);
            return true;
        case 80: titled(b, "    Error in material model", text); return true;
        case 100:
        case 101:
        case 102:
        case 103:
        case 104:
            titled(b, kElementData, text);
            if (n == 101) b.p(1).e(r1, 12, 3);
            if (n == 102) b.p(1).e(r1, 12, 3).text(" / ").e(r2, 12, 3);
            if (n == 103)
                b.slash().x(1).text("    Element number =").i(i1, 8).text("   Failure mode =").i(i2, 4);
            if (n == 104) b.slash().x(1).text("   ").p(1).e(r1, 15, 3);
            return true;
        case 110:
        case 111:
        case 112:
        case 113:
            titled(b, kShipImpact, text);
            if (n == 111) b.i(i1, 4);
            if (n == 112) b.p(1).e(r1, 12, 3);
            if (n == 113) b.p(1).e(r1, 12, 3).text(" / ").e(r2, 12, 3);
            return true;
        case 115: titled(b, "    Error in SHIP IMPACT calculation", text).i(i1, 4); return true;
        case 117: titled(b, kIndentation, text).i(i1, 4); return true;
        case 118: titled(b, kIndentation, text).p(1).e(r1, 11, 3); return true;
        case 119:
            titled(b, kIndentation, text).slash().x(1).text("   ").p(1).e(r1, 13, 3);
            return true;
        case 200:
            b.x(1).text("    Error return from routine  -").a(text).text("-").slash();
            b.x(1).text("    Analysis aborted ");
            return true;
        case 201:
            b.x(1).text("    Internal error situation").text(" inside routine -").a(text).text("-");
            return true;
        case 202: titled(b, kIteration, text).p(1).e(r1, 12, 3); return true;
        case 203: titled(b, kIteration, text); return true;
        default: return false;
    }
}

}  // namespace

void PLXERR(std::string_view routine, int icode, int i1, int i2, double r1, double r2,
            std::string_view text, int label, int lpu) {
    if (lpu <= 0 || icode == 0) return;
    LineBuilder b;
    b.slash().x(1);
    if (icode > 0) {
        b.text(" ** WARNING FROM THE   P E L I X - A M **");
    } else {
        b.text("*** ERROR FROM THE   P E L I X - A M ***");
    }
    b.slash();
    const std::int64_t n = icode < 0 ? -static_cast<std::int64_t>(icode) : icode;
    if (n > 1000 || !message(b, static_cast<int>(n), i1, i2, r1, r2, text)) {
        b.slash()
            .x(1)
            .text("*** ERROR return from  PELIX  error handling")
            .text(" routine -PLXERR- ***")
            .slash()
            .x(1)
            .text("    Illegal warning/error number ... ")
            .i(n, 6);
        b.write(lpu);
        return;
    }
    b.slash().x(1).text("    Detected by routine -").a(routine).text("-");
    if (label != 0) b.text(" called at or near label ").i(label, 6);
    b.write(lpu);
}

}  // namespace korvane
