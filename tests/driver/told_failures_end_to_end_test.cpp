// Failures of command records that once ended with routine names alone: each
// now names the record as read and what is wrong with it, after the
// routine lines on the print file and on the terminal, and the run ends
// with exit code 1 and no structure file. The models: e2e/refusals (beam
// 102 between two nodes at one point), e2e/chgmodel and e2e/masses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace korvane {
namespace {

// One failing run: the model, the control records after the heading and
// QOR, and the lines from the first routine line to the last line of the
// reason (the print file then has the command processor's line).
struct ToldFailure {
    const char* model;
    const char* records;
    std::vector<std::string> lines;
};

// The lines of a refused record: ROUTINES as they stand, then the heading
// of KEYWORD, the record and WHY.
std::vector<std::string> refused(std::vector<std::string> routines, const std::string& keyword,
                                 const std::string& record, const std::string& why) {
    std::string name = keyword;
    name.resize(8, ' ');
    for (const std::string& line : {std::string(), std::string(), "   Error during read of \"" + name + "\" input ",
                                    "   Record : " + record, "   " + why})
        routines.push_back(line);
    return routines;
}

// The routine lines: the message-output form, the spaced form and the
// older form.
std::string message(const std::string& r) { return "*** ERROR IN " + r + " ***"; }
std::vector<std::string> spaced(const std::string& r) { return {"", "  *** ERROR IN " + r + " ***"}; }
std::vector<std::string> old_form(const std::string& r) { return {"", "", " * ERROR   IN ROUTINE " + r + " *"}; }
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ToldFailures : public testing::ProgramRun {
protected:
    int run(const std::string& model, const std::string& records) {
        std::remove(dir_.file("run1_qor.fem").c_str());
        dir_.write("ctl.fem", "HEAD    told failures\n        second\n        third\nQOR\n" + records + "\n");
        copy(std::string("e2e/") + model, "model.fem");
        return run_program("1", "ctl\nmodel\n\nrun1\n").code;
    }
};

TEST_F(ToldFailures, TheRecordAndTheReasonOnThePrintFileAndTheTerminal) {
    const std::vector<std::string> chg = spaced("Pro_ChgModel");
    const ToldFailure cases[] = {
        // CHGMODEL 10 and 11: a spring takes its direction from the first
        // element at its node.
        {"refusals/model.fem", "CHGMODEL 10 1 1000\nCHGMODEL 10 10 4 3 110000",
         refused(join({message("MOD_0164")}, chg), "CHGMODEL", "CHGMODEL 10 10 4 3 110000",
                 "Node 3 and node 2, the other end of element 102 (the first at it), lie at one point: the spring "
                 "has no direction")},
        {"chgmodel/model.fem", "CHGMODEL 10 1 1000\nCHGMODEL 10 11 55 110000",
         refused(join({message("MOD_0164")}, chg), "CHGMODEL", "CHGMODEL 10 11 55 110000",
                 "Node 55 has no element: the spring takes its direction from an element at it")},
        {"chgmodel/model.fem", "CHGMODEL 10 1 3000000000\nCHGMODEL 10 10 5 6 110000",
         refused(join({message("MOD_0164")}, chg), "CHGMODEL", "CHGMODEL 10 10 5 6 110000",
                 "Number too wide for its field in record: BEAM  Id:  3000000001")},
        // CHGMODEL 8: local axes.
        {"refusals/model.fem", "CHGMODEL 8 81 30.0 102",
         refused(join({message("MOD_0162")}, chg), "CHGMODEL", "CHGMODEL 8 81 30 102",
                 "The element has no length (its ends lie at one point): it has no axis to turn")},
        {"chgmodel/model.fem", "CHGMODEL 8 81 30.0 103 3000000000",
         refused(join({message("MOD_0162")}, chg), "CHGMODEL", "CHGMODEL 8 81 30 103 3000000000",
                 "The new local axis would get the id 3000000002 (offset 3000000000 + 2), beyond 1 .. 2147483647")},
        // Beam 104 runs from node 1 to node 5, and beam 103 goes on from
        // node 5 in the same direction.
        {"chgmodel/model.fem", "CHGMODEL 8 82 3 104",
         refused(join({message("MSC_0110        "), message("MOD_0163")}, chg), "CHGMODEL", "CHGMODEL 8 82 3 104",
                 "The element and its nearest neighbouring member span no plane (they lie on one line, or the "
                 "element has no length): there is no normal for its axis")},
        // CHGMODEL 2 and 3.
        {"chgmodel/model.fem", "CHGMODEL 2 101 5 1 1 3000000000",
         refused(join({message("MOD_0123")}, chg), "CHGMODEL", "CHGMODEL 2 101 5 1 1 3000000000",
                 "The new eccentricity would get the id 3000000002 (offset 3000000000 + 2), beyond 1 .. 2147483647")},
        {"chgmodel/model.fem", "CHGMODEL 3 11 11 3",
         refused(join({message("MOD_0125"), message("MOD_0124")}, chg), "CHGMODEL", "CHGMODEL 3 11 11 3",
                 "Node 3 of each element of the first material is asked for, and one of them has only 2 nodes")},
        // CHGMODEL 5: pontoon records their fields cannot hold, named with
        // the record of the box geometries.
        {"chgmodel/model.fem", "CHGMODEL 5 1 3000000000\nCHGMODEL 5 3 7",
         refused(join({message("MOD_0127")}, chg), "CHGMODEL", "CHGMODEL 5 3 7",
                 "Number too wide for its field in record: BUOYGEO  Id:  3000000007")},
        {"chgmodel/model.fem", "CHGMODEL 5 1 1000\nCHGMODEL 5 2 1e12 0.02 1.3 1\nCHGMODEL 5 3 7",
         refused(join({message("MOD_0127")}, chg), "CHGMODEL", "CHGMODEL 5 3 7",
                 "Number too wide for its field in record: dPipe  Id:           0")},
        // Other commands.
        {"masses/model.fem", "PRINTMAS 6 1 77",
         refused(spaced("Pri_Mass6_0 "), "PRINTMAS", "PRINTMAS 6 1 77",
                 "Group 77 (value 3) is none of the model's element groups (GROUPDEF)")},
        {"masses/model.fem", "MAP_MASS -4 1.",
         refused(old_form("MapMass"), "MAP_MASS", "MAP_MASS -4 1",
                 "Kind -4 is none: -3 a box, -1 nodes that take no point mass, -2 passed over, 0 or more a point "
                 "mass on that many nearest nodes")},
        {"masses/model.fem", "HPARATIO -1 1 1003 60 550 50 50. 10. 150. 20.\nHPARATIO -2 1 1 101",
         refused(spaced("Pro_HpA"), "HPARATIO", "HPARATIO -2 1 1 101",
                 "Profile 1 has the kind 1003: 1001 closed (pipes and boxes) or 1002 open (I and L sections)")},
        {"masses/model.fem", "MAKELOAD 4 1 40 100.",
         refused(spaced("Pro_MakeLoad"), "MAKELOAD", "MAKELOAD 4 1 40 100",
                 "Type 4 takes 41 as its third value (a pressure on the triangles of the two-node elements): 40 "
                 "given")},
        // The answers end before the table file is named.
        {"masses/model.fem", "MAKELOAD 5 1 1",
         refused(spaced("Pro_MakeLoad"), "MAKELOAD", "MAKELOAD 5 1 1",
                 "No file of time-history forces was given at the terminal")},
        {"masses/model.fem", "FINDNEAR 1 2 101",
         refused(spaced("Pro_FindNear  "), "FINDNEAR", "FINDNEAR 1 2 101",
                 "Kind 1 takes the list type 1 (element ids) as its second value: 2 given")},
        {"masses/model.fem", "FINDNEAR 13 1",
         refused(spaced("Pro_FindNear  "), "FINDNEAR", "FINDNEAR 13 1",
                 "Kind 13 is none: 1 beam ends, 2 the nearest beam, 11 group nodes, 12 the nearest nodes")},
        {"masses/model.fem", "ECC2ELM 2 1",
         refused(spaced("Pro_Ecc2Elm  "), "ECC2ELM", "ECC2ELM 2 1",
                 "Type 2 is none: 1 beams chosen, 3 the tolerance, 4 the id offset")},
        {"masses/model.fem", "ECC2ELM 1 1 2",
         refused(spaced("Pro_Ecc2Elm  "), "ECC2ELM", "ECC2ELM 1 1 2",
                 "List kind 2 is none: 1 element ids, -1 node ids (their elements), 4 every beam")},
        {"masses/model.fem", "HING2ELM 2",
         refused(spaced("Pro_Hin2Elm  "), "HING2ELM", "HING2ELM 2",
                 "Type 2 is none: 1 beams chosen, 3 to 6 settings, 7 to 10 per-element data")},
        {"masses/model.fem", "HING2ELM 1 1 3",
         refused(spaced("Pro_Hin2Elm  "), "HING2ELM", "HING2ELM 1 1 3",
                 "List kind 3 is none: 1 element ids, 4 every beam")},
        {"refusals/model.fem", "ELMTRANS 3 101 5 101",
         refused(spaced("Pro_ElmTrans"), "ELMTRANS", "ELMTRANS 3 101 5 101",
                 "Element 101 is both the main beam and the spring: the spring takes its axes from another element")},
        {"masses/model.fem", "MKSKID 4 10000",
         refused({message("Pro_MkSkid  ")}, "MKSKID", "MKSKID 4 10000",
                 "Kind 4 is none: 1 friction between two main beams, 2 between two node lines, 3 contact elements")},
        {"masses/model.fem", "PILEGEN 1 1 2 0 0 0 0 0 0 0 0",
         refused(spaced("Pro_PileGen"), "PILEGEN", "PILEGEN 1 1 2 0 0 0 0 0 0 0 0",
                 "The number of segments (value 7) is 0: a pile takes one at least")},
        {"masses/model.fem", "MKPRETUB",
         refused(old_form("PROMKP"), "MKPRETUB", "MKPRETUB", "No node given: the record lists the joint nodes")},
        {"masses/model.fem", "PRINTELM 9",
         refused(old_form("PROPRI"), "PRINTELM", "PRINTELM 9",
                 "Option 9 is none: 1, 2, 4, 5 regions (-1, -2, -4, -5, -6 outside them), 3 and -3 element "
                 "numbers, 6 beams of a section type, 7 and -7 a section table, 8 member ends at a node set")},
        {"masses/model.fem", "PRINTELM 8 1",
         join(old_form("PROPRI"), {"", "", "   Error during processing of *PRINTELM* input ",
                                   "   Too few parameters given      :          2"})},
    };
    std::vector<ToldFailure> all(std::begin(cases), std::end(cases));
    // An eleventh fire-protection profile.
    std::string eleven;
    for (int k = 1; k <= 11; ++k) eleven += "HPARATIO -1 " + std::to_string(k) + " 1001 60 550 50 50. 10. 150. 20.\n";
    all.push_back({"masses/model.fem", eleven.c_str(),
                   refused(spaced("Pro_HpA"), "HPARATIO", "HPARATIO -1 11 1001 60 550 50 50 10 150 20",
                           "An 11th profile: at most 10 profiles (HPARATIO -1 records) are held")});
    for (const ToldFailure& c : all) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(run(c.model, c.records), 1);
        EXPECT_FALSE(exists("run1_qor.fem"));
        std::string lines;
        for (const std::string& line : c.lines) lines += line + "\n";
        const std::string out = file("run1.out");
        EXPECT_NE(out.find("\n" + lines + "\n\n * ERROR   IN ROUTINE PROSES *\n"), std::string::npos) << out;
        // The terminal: from the heading of the record on.
        const std::size_t head = lines.find("   Error during ");
        ASSERT_NE(head, std::string::npos);
        EXPECT_NE(file("stdout.txt").find(lines.substr(head)), std::string::npos) << file("stdout.txt");
    }
}

}  // namespace
}  // namespace korvane
