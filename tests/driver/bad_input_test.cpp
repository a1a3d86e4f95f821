// The real program on bad input: each row is one broken file (or answer),
// the exit code the run must give and the lines it must write. A file the
// program can read after all must give the same model as its sound form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/banners.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;
using testing::run_korvane;
using testing::kCompletedBanner;
using testing::kFailedBanner;

namespace fs = std::filesystem;

// A file of tests/data/e2e.
std::string data(const std::string& name) { return testing::read_data("e2e/" + name); }


// Where the expected lines stand.
enum class Where { PrintFile, Terminal, StdErr };

struct Row {
    const char* name;
    std::string control;  // the control file
    std::string model;    // the structure file
    std::string answers;  // the dialogue
    int code;
    Where where;
    std::string lines;    // the print file's end, or a block of the terminal or standard error
};

struct RunResult {
    int code = -1;
    std::string print_file, terminal, err, model_out;
};

RunResult run_program(const TempDir& dir, const Row& row) {
    dir.write("ctl.fem", row.control);
    dir.write("model.fem", row.model);
    dir.write("answers.txt", row.answers);
    for (const char* f : {"run1.out", "run1_qor.fem"}) fs::remove(dir.file(f));
    RunResult r;
    r.code = run_korvane(dir, "1");
    r.print_file = TempDir::read(dir.file("run1.out"));
    r.terminal = TempDir::read(dir.file("stdout.txt"));
    r.err = TempDir::read(dir.file("stderr.txt"));
    r.model_out = TempDir::read(dir.file("run1_qor.fem"));
    return r;
}

// The sound structure file with its lines ended by CR LF.
std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The sound structure file with node 3 on one line of 100,000 characters,
// its items spread over the whole line.
std::string with_long_line(const std::string& text) {
    const std::string node = "NODE 3 5. 0. 10.\n";
    const std::size_t at = text.find(node);
    EXPECT_NE(at, std::string::npos);
    std::string line = "NODE 3" + std::string(30'000, ' ') + "5." + std::string(30'000, ' ') + "0.";
    line += std::string(100'000 - line.size() - 3, ' ') + "10.";
    EXPECT_EQ(line.size(), 100'000u);
    return text.substr(0, at) + line + "\n" + text.substr(at + node.size());
}

TEST(BadInput, EveryRowGivesItsExitCodeAndLines) {
    const std::string control = data("control_qor.fem");
    const std::string sound = data("platform.fem");
    const std::string answers = "ctl\nmodel\n\nrun1\n";
    const auto bad = [](const char* name) { return data(std::string("bad/") + name); };
    const std::string qorelm_head = "\n  *** ERROR IN QORELM ***\n\n\n   Error during read of *BEAM    *  input: \n";
    const std::string qornpx_head = "\n  *** ERROR IN QORNPX ***\n\n\n   Error during read of \"NODE\" input \n";
    const std::string qorkey_end = "\n  *** ERROR IN QORKEY ***\n\n  *** ERROR IN SESKEY ***\n" + kFailedBanner;
    const std::string readin_frame =
        "\n\n\n      ------   F A T A L    E R R O R   I N   \"READIN  \"  ------\n" + kFailedBanner;
    const std::string not_recognised =
        "\n *** The format of model.fem is not recognised: no format test found what it looks for\n"
        "     SESAM interface file: a line whose first item is GNODE or GELMNT1\n"
        "     Pelix structure file: a line whose first item is NODE, and one whose first item is an element record "
        "(BEAM, QUADSHEL, TRISHELL, ..., VESSEL, EQUIP_1N)\n"
        "     ABAQUS input: a keyword line *ELSET, *BEAM SECTION or *SHELL SECTION, or *NODE and *ELEMENT with TYPE=\n"
        "     SACS input: a line beginning with SECT, GRUP or LOADCN in column 1\n"
        "     STAAD input: the command JOINT COORDINATES or MEMBER INCIDENCES\n";

    const std::vector<Row> rows = {
        // A piped answer naming no file ends the dialogue at once: the next
        // answers belong to the next questions (the print file is never
        // opened: its lines go to standard error).
        {"missing file", control, sound, "ctl\nnosuch\n\nrun1\n", 1, Where::Terminal,
         "                     Error  opening  file    : nosuch.fem\n"
         "                     IOSTAT (file system)    :          2\n"},
        {"missing file, the frame", control, sound, "ctl\nnosuch\n\nrun1\n", 1,
         Where::StdErr,
         "\n\n\n      ------   F A T A L    E R R O R   I N   \"FILEOP  \"  ------\n" + kFailedBanner},
        // An empty or a binary file is no model: no format test recognises
        // it, and it is refused right after its name is answered, saying
        // what each test looked for.
        {"empty file", control, bad("empty.fem"), answers, 1, Where::Terminal, not_recognised},
        {"binary file", control, bad("binary.fem"), answers, 1, Where::Terminal, not_recognised},
        {"truncated record", control, bad("truncated_record.fem"), answers, 1, Where::PrintFile,
         qorelm_head + "   Too few parameters given      :          2\n"
                       "   Record : BEAM 2 2 (line 8 of model.fem)\n*** ERROR IN QORSTR ***\n" + kFailedBanner},
        // A line without an identifier before the first record continues no
        // record: it is dropped and the model is read as without it.
        {"continuation line without a record", control, bad("continuation_first.fem"), answers, 0,
         Where::PrintFile, kCompletedBanner},
        {"id beyond the integer range", control, bad("id_out_of_range.fem"), answers, 1, Where::PrintFile,
         qornpx_head + "   Illegal external node number: 3000000000\n" +
             "   Largest id the written files hold:  999999999\n"
             "   Record : NODE 3000000000 5 0 10 (line 6 of model.fem)\n" + qorkey_end},
        {"real beyond the range of reals", control, bad("real_out_of_range.fem"), answers, 1, Where::PrintFile,
         readin_frame},
        {"real beyond the range of reals, the report", control, bad("real_out_of_range.fem"), answers, 1,
         Where::Terminal,
         "\n  *** ERROR IN CPar2N  ***\n\n  *** Unknown parameter no 2      : 5.E400  \n"
         "      given under identificator   : NODE    \n"
         "      a number beyond the range of 8-byte reals (about 1.8E+308)\n"},
        {"non-number where a number belongs", control, bad("non_number.fem"), answers, 1, Where::PrintFile,
         readin_frame},
        {"non-number where a number belongs, the report", control, bad("non_number.fem"), answers, 1,
         Where::Terminal,
         "\n  *** ERROR IN CPar2N  ***\n\n  *** Unknown parameter no 2      : five    \n"
         "      given under identificator   : NODE    \n"
         "      on line 6 of model.fem\n"},
        {"id that does not exist", control, bad("no_such_node.fem"), answers, 1, Where::PrintFile,
         qorelm_head + "   Illegal element node number\n   Element number              :          2\n"
                       "   Node number                 :         99\n"
                       "   Record : BEAM 2 2 99 1 1 (line 8 of model.fem)\n*** ERROR IN QORSTR ***\n" + kFailedBanner},
        {"doubled node id", control, bad("doubled_node.fem"), answers, 1, Where::PrintFile,
         qornpx_head + "   Doubly defined node                :          2\n"
                       "   Record : NODE 2 1 1 1 (line 11 of model.fem)\n" + qorkey_end},
        {"doubled element id", control, bad("doubled_beam.fem"), answers, 1, Where::PrintFile,
         qorelm_head + "   Element is doubly defined    :          1\n"
                       "   Record : BEAM 1 2 3 1 1 (line 8 of model.fem)\n*** ERROR IN QORSTR ***\n" + kFailedBanner},
        {"line of 100,000 characters", control, with_long_line(sound), answers, 0, Where::PrintFile, kCompletedBanner},
        {"CRLF line ends", with_crlf(control), with_crlf(sound), answers, 0, Where::PrintFile, kCompletedBanner},
        // A SESAM file cut after the first line of an element record: the
        // record holds no element's internal number 1, and is named.
        {"SESAM file that ends inside a record", control, bad("sesam_ends_in_record.fem"), answers, 1,
         Where::PrintFile,
         "\n\n * ERROR   in routine PROELM -  \"GELMNT1 \" missing\n"
         "   Expected element number (internal) :         1\n"
         "   Record : GELMNT1 12 2 24 0 (line 31 of model.fem)\n\n\n * ERROR   IN ROUTINE PROSTR *\n" +
             kFailedBanner},
        // The echo of the records (print level 6) cannot hold a value of
        // 1E+300 in its fields: the record is named with its line.
        {"value beyond the echo's fields", "CPRINT 6\nQOR\nGRAVITY 9 0 0 1E+300\n", sound, answers, 1,
         Where::Terminal, "   Number too large for its field in record GRAVITY (line 3 of ctl.fem)\n"},
        // An id offset of ID_ADD_A that takes ids beyond nine digits: the
        // failing step names the record with its line.
        {"id offset beyond the ids", "QOR\nID_ADD_A 999999999\n", sound, answers, 1, Where::Terminal,
         "   Records of the failing step (mrg_AddID):\n   Record : ID_ADD_A 999999999 (line 2 of ctl.fem)\n"},
        // A pile geometry of kind 2 without its segment count is refused
        // by the sizing, named with its line.
        {"pile geometry without its segments", "QOR\nGEN_PILE\nPILEGEO 1 2 1.0 0.025\nPILE 901 1 2 1 1 1\n", sound,
         answers, 1, Where::Terminal,
         "   Too few parameters given      :          4\n   Record : PILEGEO 1 2 1 0.025 (line 3 of ctl.fem)\n"},
        // A control file that ends inside the heading: the missing heading
        // lines are blank.
        {"control file that ends inside the heading", bad("control_head_at_end.fem"), sound, answers, 0,
         Where::PrintFile, kCompletedBanner},
    };

    // The model written from the sound file.
    TempDir dir;
    const RunResult reference = run_program(dir, {"sound", control, sound, answers, 0, Where::PrintFile, ""});
    ASSERT_EQ(reference.code, 0) << reference.print_file;
    ASSERT_FALSE(reference.model_out.empty());

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult r = run_program(dir, row);
        EXPECT_EQ(r.code, row.code);
        switch (row.where) {
            case Where::PrintFile:
                EXPECT_TRUE(r.print_file.ends_with(row.lines)) << r.print_file;
                break;
            case Where::Terminal:
                EXPECT_NE(r.terminal.find(row.lines), std::string::npos) << r.terminal;
                break;
            case Where::StdErr:
                EXPECT_TRUE(r.err.ends_with(row.lines)) << r.err;
                break;
        }
        if (row.code != 0) {
            EXPECT_TRUE(r.model_out.empty()) << "a failed run writes no model";
        } else if (row.control == control || row.control == with_crlf(control)) {
            EXPECT_EQ(r.model_out, reference.model_out) << "the model differs from the sound file's";
        }
    }
}

// The heading of a control file that ends inside it: its first line as
// given, the two missing lines blank.
TEST(BadInput, HeadingCutByTheEndOfTheFile) {
    TempDir dir;
    const RunResult r = run_program(dir, {"heading", data("bad/control_head_at_end.fem"), data("platform.fem"),
                                    "ctl\nmodel\n\nrun1\n", 0, Where::PrintFile, ""});
    ASSERT_EQ(r.code, 0) << r.print_file;
    const std::string blank(82, ' ');
    EXPECT_TRUE(r.model_out.starts_with(" HEAD     Jacket frame" + std::string(60, ' ') + "\n" + blank + "\n" +
                                        blank + "\n"))
        << r.model_out;
}

}  // namespace
}  // namespace korvane
