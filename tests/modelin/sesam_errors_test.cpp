// Input errors of the SESAM reader: each case is a small valid model with
// one fault, read through PROSTR; the print file must hold exactly the lines
// of the failing routine and the builder's line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modelin/sesam_builder.h"
#include "sesam_support.h"

namespace korvane {
namespace {

using testing::card;
using testing::kPrint;
using testing::Lines;
using testing::SesamModel;
using testing::SesamStore;
using testing::take_lines;

struct Parts {
    std::string mat = card("MISOSEL", {1, 2.1e11, 0.3, 7850, 0, 1.2e-5, 0, 0});
    std::string geo = card("GPIPE", {10, 0.5, 0.6, 0.05});
    std::string nodes = card("GNODE", {101, 1, 6, 0}) + card("GNODE", {102, 2, 6, 0});
    std::string coords = card("GCOORD", {1, 0, 0, 0}) + card("GCOORD", {2, 1, 0, 0});
    std::string elems = card("GELMNT1", {11, 1, 15, 0, 1, 2});
    std::string refs = card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0});
    std::string extra;
    std::string text() const { return mat + geo + nodes + coords + elems + refs + extra; }
};

const Lines kBuilder = {"", "", " * ERROR   IN ROUTINE PROSTR *"};

Lines with_builder(Lines l) {
    l.insert(l.end(), kBuilder.begin(), kBuilder.end());
    return l;
}

struct Case {
    const char* name;
    Parts parts;
    std::vector<std::pair<std::string_view, std::int32_t>> counts;
    Lines expected;
    int status;
};

std::vector<Case> cases() {
    std::vector<Case> cs;
    const auto add = [&](const char* name, auto change, Lines expected, int status = -1,
                         std::vector<std::pair<std::string_view, std::int32_t>> counts = {}) {
        Parts p;
        change(p);
        cs.push_back({name, p, counts, std::move(expected), status});
    };
    add("internal node number outside the model",
        [](Parts& p) { p.nodes = card("GNODE", {101, 1, 6, 0}) + card("GNODE", {102, 3, 6, 0}); },
        {"", "  *** ERROR IN PRONOD ***", "", "", "   Error during read of \"GNODE\" input ",
         "   Incorrect internal node number:          3",
         "   for node with external number :        102", "   Record : GNODE 102 3 6 0"});
    add("external node number zero",
        [](Parts& p) { p.nodes = card("GNODE", {101, 1, 6, 0}) + card("GNODE", {0, 2, 6, 0}); },
        {"", "  *** ERROR IN PRONOD ***", "", "", "   Error during read of \"GNODE\" input ",
         "   Incorrect external node number:          0",
         "   for node with internal number :          2", "   Record : GNODE 0 2 6 0"});
    add("internal node number twice",
        [](Parts& p) { p.nodes = card("GNODE", {101, 1, 6, 0}) + card("GNODE", {102, 1, 6, 0}); },
        {"", "  *** ERROR IN PRONOD ***", "", "", "   Error during read of \"GNODE\" input ",
         "   Internal node number defined twice    :          1",
         "   External number, (second time occur.) :        102", "   Record : GNODE 102 1 6 0"});
    add("coordinates twice",
        [](Parts& p) { p.coords = card("GCOORD", {1, 0, 0, 0}) + card("GCOORD", {1, 1, 0, 0}); },
        {"", "  *** ERROR IN PRONOD ***", "", "", "   Error during read of \"GCOORD\" input ",
         "   Doubly defined coordinate for node :        101",
         "   Internal node number               :          1", "   Record : GCOORD 1 1 0 0"});
    add("coordinates missing", [](Parts& p) { p.coords = card("GCOORD", {1, 0, 0, 0}); },
        {"", "  *** ERROR IN PRONOD ***", "", "", "   Line(s) \"GCOORD  \"  missing"}, -1,
        {{"NNP", 2}});
    add("element missing",
        [](Parts& p) {
            p.elems = card("GELMNT1", {11, 1, 15, 0, 1, 2}) + card("GELMNT1", {12, 3, 15, 0, 1, 2});
        },
        with_builder({"", "", " * ERROR   in routine PROELM -  \"GELMNT1 \" missing",
                      "   Expected element number (internal) :         2"}));
    add("element type", [](Parts& p) { p.elems = card("GELMNT1", {11, 1, 99, 0, 1, 2}); },
        with_builder({"", "", " * ERROR   in routine PROELM - Incorrect el. type no.",
                      "   Element no. (internal)  :        1", "   Element type no.        :       99", "   Record : GELMNT1 11 1 99 0 1 2"}));
    add("element node outside the model",
        [](Parts& p) { p.elems = card("GELMNT1", {11, 1, 15, 0, 1, 9}); },
        with_builder({"", "  *** ERROR IN PROELM ***", "", "", "   Illegal element node number",
                      "   Element number              :         11",
                      "   Node number                 :          9", "   Record : GELMNT1 11 1 15 0 1 9"}));
    add("external element number zero",
        [](Parts& p) { p.elems = card("GELMNT1", {0, 1, 15, 0, 1, 2}); },
        with_builder({"", "  *** ERROR IN PROELM ***", "", "", "   Illegal external element number",
                      "   Element number              :          0",
                      "   Element number (internal)   :          1", "   Record : GELMNT1 0 1 15 0 1 2"}));
    add("element without references",
        [](Parts& p) {
            p.elems = card("GELMNT1", {11, 1, 15, 0, 1, 2}) + card("GELMNT1", {12, 2, 15, 0, 2, 1});
            p.refs = card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0}) +
                     card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0});
        },
        with_builder({"", "  *** ERROR IN PROELM ***", "       GELREF1 packet missing     ",
                      "       Expected element number (internal) :         2", "       Leaving PROELM",
                      "", "", ""}));
    add("references of an element outside the model",
        [](Parts& p) { p.refs = card("GELREF1", {2, 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0}); },
        with_builder({"", "  *** ERROR IN PROELM ***", "       Error during read of GELREF1  ",
                      "       Illegal element number (internal) :         2",
                      "       Leaving PROELM", "", "", "", "   Record : GELREF1 2 1 0 0 0 0 0 0 10 0 0 0"}));
    add("material zero", [](Parts& p) { p.refs = card("GELREF1", {1, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0}); },
        with_builder({"", "", " * ERROR   in routine PROELM - Incorrect material no.       0",
                      "   Element no. =        1", "   Record : GELREF1 1 0 0 0 0 0 0 0 10 0 0 0"}));
    add("local-axis list too short",
        [](Parts& p) { p.refs = card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, -1, 1}); },
        with_builder({"", "  *** ERROR IN PROELM ***", "", "", "   Error during read of *GELREF1 *  input: ",
                      "   Too few parameters given      :         13", "   Record : GELREF1 1 1 0 0 0 0 0 0 10 0 0 -1 ... (13 values)"}));
    add("material not defined",
        [](Parts& p) { p.refs = card("GELREF1", {1, 5, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0}); },
        with_builder({" ***     Error in EXTINT       ***", " External number not found :          5", "",
                      "", "   Error return from  *EXTINT*         ",
                      "   Incorrect material number for element       :         11",
                      "   Material number                             :          5", "   Record : GELREF1 1 5 0 0 0 0 0 0 10 0 0 0"}));
    add("local axes twice",
        [](Parts& p) { p.extra = card("GUNIVEC", {1, 0, 0, 1}) + card("GUNIVEC", {1, 0, 1, 0}); },
        with_builder({"", "  *** ERROR IN PROTRA ***", "", "", "   Error during read of *GUNIVEC *  input: ",
                      "   Unit-Vector is doubly defined    :          1", "   Record : GUNIVEC 1 0 1 0"}));
    add("local axes not defined",
        [](Parts& p) {
            p.refs = card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 10, 0, 0, 4});
            p.extra = card("GUNIVEC", {1, 0, 0, 1});
        },
        with_builder({" ***     Error in TRAX2I       ***", " External Local Coor not found :          4",
                      " Element Type                  :         15", "   Record : GELREF1 1 1 0 0 0 0 0 0 10 0 0 4"}));
    add("spring matrix too short",
        [](Parts& p) {
            std::vector<double> v(22, 1.0);
            v[0] = 2;
            p.extra = card("MGSPRNG", v);
        },
        with_builder({"", "", "  ******** Error in *SESMAT*   ********", "", "",
                      "   Error during read of *MGSPRNG *  input: ",
                      "   Too few parameters given      :         22", "   Record : MGSPRNG 2 1 1 1 1 1 1 1 1 1 1 1 ... (22 values)"}));
    add("material twice",
        [](Parts& p) { p.extra = card("MISOSEL", {1, 2.1e11, 0.3, 7850, 0, 1.2e-5, 0, 0}); },
        with_builder({"", "", "  ******** Error in *SESMAT*   ********", "", "",
                      "   Error during read of MISOSEL  - input: ",
                      "   Material number doubly defined       :          1", "   Record : MISOSEL 1 210000000000 0.3 7850 0 1.2e-05 0 0"}));
    // A pipe the structure file cannot hold (a wall of 0, one beyond the
    // radius, none at all) is refused at reading, naming the record.
    const auto gpipe = [&](const char* name, std::vector<double> values, Lines detail) {
        Lines lines = {"", "", " * ERROR   IN ROUTINE PROGE1 * ", "", "",
                       " * Illegal geometry parameter(s) in GPIPE for geo-no:         10"};
        lines.insert(lines.end(), detail.begin(), detail.end());
        add(name, [values](Parts& p) { p.geo = card("GPIPE", values); }, with_builder(lines));
    };
    const std::string needs = "   A pipe needs DY above 0, T above 0 and T below DY/2";
    gpipe("pipe wall zero", {10, 0.5, 0.6, 0.0},
          {"   Outer diameter DY:        0.6   Wall thickness T:          0", needs});
    gpipe("pipe wall beyond the radius", {10, 0.5, 0.6, 0.35},
          {"   Outer diameter DY:        0.6   Wall thickness T:       0.35", needs});
    gpipe("pipe wall as thick as the radius", {10, 0.0, 0.6, 0.3},
          {"   Outer diameter DY:        0.6   Wall thickness T:        0.3", needs});
    gpipe("pipe diameter zero", {10, 0.0, 0.0, 0.01},
          {"   Outer diameter DY:          0   Wall thickness T:       0.01", needs});
    gpipe("pipe without wall", {10, 0.5, 0.6}, {"   The record gives no wall thickness T"});
    // An inner diameter that is not DY - 2T: the pipe of every other case,
    // 0.5 = 0.6 - 2 x 0.05, is read; 0.56 would make the wall 0.02 (the
    // record's 0.05 is 150 % off).
    gpipe("pipe inner diameter off its wall", {10, 0.56, 0.6, 0.05},
          {"   Inner diameter DI:       0.56   Outer diameter DY:        0.6   Wall thickness T:       0.05",
           "   DI must be DY - 2T (T within one per cent of (DY - DI)/2)"});
    // Ids the written files cannot hold (nine digits at most).
    add("external node number beyond the largest id",
        [](Parts& p) { p.nodes = card("GNODE", {101, 1, 6, 0}) + card("GNODE", {1000000000, 2, 6, 0}); },
        {"", "  *** ERROR IN PRONOD ***", "", "", "   Error during read of \"GNODE\" input ",
         "   Incorrect external node number: 1000000000", "   for node with internal number :          2",
         "   Largest id the written files hold:  999999999", "   Record : GNODE 1000000000 2 6 0"});
    add("external element number beyond the largest id",
        [](Parts& p) { p.elems = card("GELMNT1", {1000000000, 1, 15, 0, 1, 2}); },
        with_builder({"", "  *** ERROR IN PROELM ***", "", "", "   Illegal external element number",
                      "   Element number              : 1000000000", "   Element number (internal)   :          1",
                      "   Largest id the written files hold:  999999999", "   Record : GELMNT1 1000000000 1 15 0 1 2"}));
    add("geometry number zero", [](Parts& p) { p.geo += card("GBOX", {0, 1, 1, 1, 1, 1}); },
        with_builder({"", "", " * ERROR   IN ROUTINE PROGE1 - INCORRECT GEOMETRY NO."}));
    add("eccentricity missing", [](Parts& p) { p.extra = card("GECCEN", {1, 0, 0, 1}); },
        with_builder({"", "", " * ERROR   IN ROUTINE PROECC - LINE(S) \"GECCEN  \" MISSING"}), -1,
        {{"NECC", 2}});
    add("boundary code", [](Parts& p) { p.extra = card("BNBCD", {1, 6, 1, 7, 0, 0, 0, 0}); },
        with_builder({"", "  *** ERROR IN PROBO1 ***", "", "",
                      " * ERROR   IN ROUTINE PROBO1 - INCORRECT BOUNDARY CONDITION IDENTIFIER",
                      " Occured for node (internal) :          1", "   Record : BNBCD 1 6 1 7 0 0 0 0"}));
    add("node mass outside the model", [](Parts& p) { p.extra = card("BNMASS", {3, 1, 5}); },
        with_builder({"", "  *** ERROR IN PROBO1 ***", "", "",
                      " * ERROR   in routine PROBO1 - incorrect np no:         3", "   Record : BNMASS 3 1 5"}));
    add("fixation not defined",
        [](Parts& p) {
            p.refs = card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 10, 3, 0, 0});
            p.extra = card("BELFIX", {5, 1, 0, 0, 1, 1, 1, 0, 0, 0});
        },
        with_builder({"", "  *** ERROR IN SESFIX ***", "", "", "   Error during read of *GELREF1 *  input: ",
                      "   Illegal *BELFIX* Reference     :          3",
                      "   Specified For Element (ext.no) :         11", "   Record : GELREF1 1 1 0 0 0 0 0 0 10 3 0 0"}));
    add("fixation without any BELFIX record",
        [](Parts& p) { p.refs = card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 10, 3, 0, 0}); },
        with_builder({"", "  *** ERROR IN SESFIX ***", "", "", "   Error during read of *GELREF1 *  input: ",
                      "   Illegal *BELFIX* Reference     :          3",
                      "   Specified For Element (ext.no) :         11", "   Record : GELREF1 1 1 0 0 0 0 0 0 10 3 0 0"}));
    add("fixation digit",
        [](Parts& p) { p.extra = card("BELFIX", {5, 1, 0, 0, 1, 1, 3, 0, 0, 0}); },
        with_builder({"", "  *** ERROR IN SESFIX ***", "", "", "   Error during read of *BELFIX  *  input: ",
                      "   Illegal Fixation Code number   :          3",
                      "   Given for ID                   :          5", "   Record : BELFIX 5 1 0 0 1 1 3 0 0 0"}));
    add("surface load type",
        [](Parts& p) { p.extra = card("BEUSLO", {1, 4, 0, 0, 1, 4, 0, 0, 1, 1, 1, 1}); },
        with_builder({"", "  *** ERROR IN SESLOA ***", "", "", "   Error during read of *BEUSLO  *  input: ",
                      "    Illegal Load Type specified:       4", "    Load Case no               :       1",
                      "    Element ID                 :      11", "    Element no  (internal)     :       1",
                      "    Only lotyp=-1, non-conservative     ",
                      "      normal pressure available         ", "   Record : BEUSLO 1 4 0 0 1 4 0 0 1 1 1 1"}));
    add("node load outside the model",
        [](Parts& p) { p.extra = card("BNLOAD", {1, 0, 0, 0, 3, 6, 1, 1, 1, 1, 1, 1}); },
        with_builder({"", "  *** ERROR IN SESLOA ***", "", "", "   Error during read of *BNLOAD  *  input: ",
                      "   Illegal Node  ID number :          3", "   Record : BNLOAD 1 0 0 0 3 6 1 1 1 1 1 1"}));
    add("beam load outside the model",
        [](Parts& p) { p.extra = card("BEISTE", {1, 0, 0, 1, 2, 1, 0, 10}); },
        with_builder({"", "  *** ERROR IN SESLOA ***", "", "", "   Error during read of *BEISTE  *  input: ",
                      "   Nonexisiting  Element ID number :          2", "   Record : BEISTE 1 0 0 1 2 1 0 10"}));
    add("load case zero", [](Parts& p) { p.extra = card("BGRAV", {0, 0, 0, 0, 0, 0, -9.81}); },
        with_builder({"", "  *** ERROR IN SESLOA ***", "", "", "   Error during read of *BGRAV   *  input: ",
                      "   Illegal Loadcase ID number :          0", "   Record : BGRAV 0 0 0 0 0 0 -9.81"}));
    add("node load too short", [](Parts& p) { p.extra = card("BNLOAD", {1, 0, 0, 0, 2, 6, 1}); },
        with_builder({"", "  *** ERROR IN SESLOA ***", "", "", "   Error during read of *BNLOAD  *  input: ",
                      "   Too few parameters given      :          7", "", "",
                      "   Error during read of *BNLOAD  *  input: ",
                      "   Load Case Number                   :          1",
                      "   Node    Number (internal)          :          2", "   Record : BNLOAD 1 0 0 0 2 6 1"}));
    add("short imperfection group", [](Parts& p) { p.extra = card("GIMPER", {1, 1, 0.001}); },
        with_builder({"", "  *** ERROR IN QORIMP ***", "", "",
                      "   Error during read of *GIMPER  *  input: ",
                      "   Too few parameters given      :          3", "   Record : GIMPER 1 1 0.001"}),
        -1, {{"NIMPG", 1}});
    // Refinement beyond the room the sizing gave fails before it writes,
    // naming the REFINE record.
    add("refinement without room", [](Parts& p) { p.extra = card("REFINE", {3}); },
        with_builder({"", "", " * ERROR   IN ROUTINE REZONE *", "", "",
                      " * Wrong number of generated elements  *", "   Record : REFINE 3"}));
    return cs;
}

using SesamErrorsTest = testing::PrintAndTerminalCaptured;

TEST_F(SesamErrorsTest, EachFaultGivesItsLines) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        SesamStore s;
        ASSERT_EQ(s.read(c.parts.text()), 0);
        SesamModel sm(1'000'000);
        sm.book(s, c.counts);
        take_lines(kPrint);
        int ierr = 0;
        PROSTR(sm.m.iw, RealView(sm.m.iw), s.mfirst(), s.mlast(), s.recs(), sm.m.mstru(), kPrint,
               ierr);
        EXPECT_EQ(take_lines(kPrint), c.expected);
        EXPECT_EQ(ierr, c.status);
        take_lines(kTerminalOut);
    }
}

}  // namespace
}  // namespace korvane
