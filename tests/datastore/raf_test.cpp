#include "datastore/raf.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/units.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::TempDir;

constexpr int kRafLun = 10;

// The words of a file, and the words of one of its records (1-based).
std::vector<Word> file_words(const std::string& path) {
    const std::string bytes = TempDir::read(path);
    std::vector<Word> w(bytes.size() / 4);
    std::memcpy(w.data(), bytes.data(), w.size() * 4);
    return w;
}

std::vector<Word> record(const std::vector<Word>& words, int rec) {
    const auto from = words.begin() + (rec - 1) * 128;
    return {from, from + 128};
}

std::string header_of(const std::string& path) { return TempDir::read(path).substr(0, 1024); }

// Header fields by their 1-based positions.
std::string field(const std::string& header, int from, int to) {
    return header.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

// Fixed clock, captured print unit, library reset and initialised.
class Raf : public ::testing::Test {
protected:
    void SetUp() override {
        set_clock_for_tests(ClockTime{2026, 3, 5, 9, 7, 2});
        unit_capture(kPrint);
        int ierr = 0;
        RAF_RESET(ierr);
        RAFINI(kPrint);
    }
    void TearDown() override {
        for (int u = 1; u <= 40; ++u) {
            int ierr = 0;
            RAFCLS(u, ierr);
        }
        unit_close_all();
        set_clock_for_tests(std::nullopt);
    }

    // Creates a file of NARR keys; returns its path.
    std::string create(int narr, const char* status = "NEW") {
        std::string name = dir.file("model.raf");
        int ierr = 0;
        RAFNEW(kRafLun, name, status, narr, ierr);
        EXPECT_EQ(ierr, 0) << unit_take(kPrint);
        return name;
    }

    TempDir dir;
};

TEST_F(Raf, NewFileOfThousandKeysHasTheHeaderAndAZeroPointerTable) {
    std::string name = "   " + dir.file("run1.raf");
    int ierr = 0;
    RAFNEW(kRafLun, name, "unknown", 1000, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(name, dir.file("run1.raf"));  // leading blanks gone, written back
    RAFCLS(kRafLun, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_FALSE(unit_is_open(kRafLun));

    std::string want =
        "DODODU     2   1"
        "PC x86-64 / Korvane                     "
        "  14"
        "20260305  090702"
        "  000000  000000"
        "  000000  000000"
        "   0   0"
        "       3    1000       0      35       0   0      32"
        "     512";
    want.resize(1024, ' ');
    EXPECT_EQ(header_of(name), want);

    const auto words = file_words(name);
    ASSERT_EQ(words.size(), 34u * 128);
    EXPECT_TRUE(std::all_of(words.begin() + 256, words.end(), [](Word w) { return w == 0; }));
    EXPECT_EQ(unit_take(kPrint), "");  // INFO messages go nowhere
}

TEST_F(Raf, NewFileOfTenKeysHasOnePointerBlock) {
    const std::string name = create(10);
    int ierr = 0;
    RAFCLS(kRafLun, ierr);
    const std::string h = header_of(name);
    EXPECT_EQ(field(h, 117, 176), "       3      10       0       5       0   0       2     512");
    EXPECT_EQ(file_words(name).size(), 4u * 128);
}

TEST_F(Raf, PutsAllocateAtTheEndAndOverwriteInPlace) {
    const std::string name = create(10);
    std::vector<Word> a(100);
    std::iota(a.begin(), a.end(), 1);
    int ierr = 0;
    RAFPIN(a, 100, 5, kRafLun, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<Word> b(80, -7);
    RAFPIN(b, 80, 5, kRafLun, ierr);  // same records, 80 written
    ASSERT_EQ(ierr, 0);

    const std::array<double, 3> d = {1.5, -2.25, 1.0e300};
    std::array<Word, 6> dw{};
    std::memcpy(dw.data(), d.data(), sizeof d);
    RAFPDP(dw, 3, 2, kRafLun, ierr);
    ASSERT_EQ(ierr, 0);

    std::vector<double> reals(200);
    for (std::size_t i = 0; i < reals.size(); ++i) reals[i] = 0.5 * static_cast<double>(i);
    std::vector<Word> work(200);
    RAFPDW(RealView(std::span<double>(reals)), 200, work, 3, kRafLun, ierr);
    ASSERT_EQ(ierr, 0);
    RAFCLS(kRafLun, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(unit_take(kPrint), "");

    const auto words = file_words(name);
    ASSERT_EQ(words.size(), 8u * 128);  // header, one pointer block, records 5..8
    const std::string h = header_of(name);
    EXPECT_EQ(field(h, 77, 92), "20260305  090702");  // write stamp
    EXPECT_EQ(field(h, 93, 108), "  000000  000000");
    EXPECT_EQ(field(h, 117, 168), "       3      10       5       9       0   0       2");

    const auto mfp = record(words, 3);
    EXPECT_EQ((std::vector<Word>(mfp.begin() + 4, mfp.begin() + 12)),
              (std::vector<Word>{6, 3, 3, 3, 7, 2, 200, 200}));       // keys 2, 3
    EXPECT_EQ((std::vector<Word>(mfp.begin() + 16, mfp.begin() + 20)),
              (std::vector<Word>{5, 1, 100, 80}));                    // key 5
    EXPECT_EQ(mfp[0], 0);                                             // key 1 unused

    auto r5 = record(words, 5);
    EXPECT_EQ(std::vector<Word>(r5.begin(), r5.begin() + 80), b);
    EXPECT_TRUE(std::all_of(r5.begin() + 80, r5.end(), [](Word w) { return w == 0; }));
    auto r6 = record(words, 6);
    EXPECT_EQ(std::vector<Word>(r6.begin(), r6.begin() + 6), std::vector<Word>(dw.begin(), dw.end()));
    EXPECT_TRUE(std::all_of(r6.begin() + 6, r6.end(), [](Word w) { return w == 0; }));
    EXPECT_EQ(std::bit_cast<float>(words[6 * 128 + 3]), 1.5f);   // key 3, element 4
    EXPECT_EQ(std::bit_cast<float>(words[7 * 128 + 71]), 99.5f); // element 200, record 8
    EXPECT_EQ(words[7 * 128 + 72], 0);
}

TEST_F(Raf, PutErrorsWriteTheMessageAndChangeNothing) {
    const std::string name = create(10);
    std::vector<Word> a(101, 3);
    int ierr = 0;
    RAFPIN(a, 100, 5, kRafLun, ierr);
    ASSERT_EQ(ierr, 0);

    RAFPIN(a, 101, 5, kRafLun, ierr);
    EXPECT_EQ(ierr, -1027);
    EXPECT_EQ(unit_take(kPrint),
              " *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFPIN:\n"
              " *** File 10 / Array 5 / Address 5 / Elements 101 / Msg_no 1027:\n"
              " *** Array length mismatch (too many elements specified)\n");
    RAFPRE(a, 10, 5, kRafLun, ierr);
    EXPECT_EQ(ierr, -1025);
    EXPECT_NE(unit_take(kPrint).find(" *** Array type mismatch\n"), std::string::npos);

    for (int key : {0, 11}) {
        RAFPIN(a, 1, key, kRafLun, ierr);
        EXPECT_EQ(ierr, -1069) << key;
        EXPECT_NE(unit_take(kPrint).find("Attempt to access an array outside allocated MFP range"),
                  std::string::npos);
    }
    RAFPIN(a, 1, 1, 11, ierr);  // no file on unit 11
    EXPECT_EQ(ierr, -1022);
    EXPECT_EQ(unit_take(kPrint),
              " *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFPIN:\n"
              " *** File 11 / Msg_no 1022:\n"
              " *** No DODODU open/initialize routine called for this file\n");

    // A real beyond the single range: nothing is allocated or written.
    std::array<double, 2> big = {1.0, 1.0e39};
    std::array<Word, 2> work{};
    RAFPDW(RealView(std::span<double>(big)), 2, work, 6, kRafLun, ierr);
    EXPECT_EQ(ierr, -1072);
    EXPECT_EQ(unit_take(kPrint),
              " *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFPDW:\n"
              " *** File 10 / Array 6 / Address 0 / Elements 2 / Msg_no 1072:\n"
              " *** Value outside the single precision range in element 2\n");

    RAFCLS(kRafLun, ierr);
    EXPECT_EQ(ierr, 0);
    const auto mfp = record(file_words(name), 3);
    EXPECT_EQ((std::vector<Word>(mfp.begin() + 16, mfp.begin() + 24)),
              (std::vector<Word>{5, 1, 100, 100, 0, 0, 0, 0}));
    EXPECT_EQ(field(header_of(name), 133, 148), "       5       6");
}

TEST_F(Raf, CreationErrors) {
    struct Case {
        const char* status;
        int narr;
        int ierr;
        const char* text;
    };
    const Case cases[] = {
        {"X", 10, -1040, " *** Illegal file status code (Not NEW, OLD or UNKNOWN)\n"},
        {" ", 10, -1040, " *** Illegal file status code (Not NEW, OLD or UNKNOWN)\n"},
        {"new", 0, -1046, " *** Attempt to define max no of arrays in file as zero or negative\n"},
        {"N", -3, -1046, " *** Attempt to define max no of arrays in file as zero or negative\n"},
    };
    for (const Case& c : cases) {
        std::string name = dir.file("x.raf");
        int ierr = 0;
        RAFNEW(kRafLun, name, c.status, c.narr, ierr);
        EXPECT_EQ(ierr, c.ierr) << c.status << c.narr;
        EXPECT_EQ(unit_take(kPrint),
                  std::string(" *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFNEW:\n") + c.text);
        EXPECT_FALSE(std::filesystem::exists(name));
    }

    // NEW on an existing file: the open fails with the system's number.
    const std::string path = dir.write("old.raf", "x");
    std::string name = path;
    int ierr = 0;
    RAFNEW(kRafLun, name, "N", 10, ierr);
    EXPECT_EQ(ierr, -1034);
    EXPECT_EQ(unit_take(kPrint), " *** " + path + " cannot be opened for writing: File exists\n"
                               " *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFNEW:\n"
                               " *** File 10 / Msg_no 1034:\n"
                               " *** Cannot open file - Computer's error flag = " +
                                   std::to_string(EEXIST) + "\n");
    EXPECT_EQ(TempDir::read(path), "x");
}

TEST_F(Raf, UnknownStatusCutsAnOlderLongerFile) {
    const std::string path = dir.write("model.raf", std::string(100 * 512, '\xff'));
    create(10, "U");
    int ierr = 0;
    RAFCLS(kRafLun, ierr);
    const auto words = file_words(path);
    ASSERT_EQ(words.size(), 4u * 128);
    EXPECT_TRUE(std::all_of(words.begin() + 256, words.end(), [](Word w) { return w == 0; }));
}

TEST_F(Raf, BlankNameOnUnitTenCreatesRaf010) {
    const testing::WorkingDirectory here(dir);
    std::string name = "    ";
    int ierr = 0;
    RAFNEW(kRafLun, name, "N", 5, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(name, "raf010.raf");
    RAFCLS(kRafLun, ierr);
    EXPECT_EQ(file_words("raf010.raf").size(), 4u * 128);
}

TEST_F(Raf, EleventhFileAndBusyUnit) {
    int ierr = 0;
    for (int u = 21; u <= 30; ++u) {
        std::string name = dir.file(std::string("f").append(std::to_string(u)).append(".raf"));
        RAFNEW(u, name, "N", 1, ierr);
        ASSERT_EQ(ierr, 0);
    }
    std::string name = dir.file("f31.raf");
    RAFNEW(31, name, "N", 1, ierr);
    EXPECT_EQ(ierr, -1038);
    EXPECT_EQ(unit_take(kPrint), " *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFNEW:\n"
                               " *** Attempt to open more than 10 DODODU files simultanously\n");
    name = dir.file("again.raf");
    RAFNEW(21, name, "N", 1, ierr);
    EXPECT_EQ(ierr, -1037);
    EXPECT_NE(unit_take(kPrint).find(" *** File no already in use for another DODODU file"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(name));

    RAFCLS(25, ierr);  // frees a slot
    EXPECT_EQ(ierr, 0);
    EXPECT_FALSE(unit_is_open(25));
    name = dir.file("f31.raf");
    RAFNEW(31, name, "N", 1, ierr);
    EXPECT_EQ(ierr, 0);
}

TEST_F(Raf, CloseOfAUnitWithoutRafFileDoesNothing) {
    const std::string path = dir.write("text.txt", "keep\n");
    ASSERT_EQ(unit_open_text(12, path, OpenStatus::Old), 0);
    int ierr = 5;
    RAFCLS(12, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(unit_is_open(12));
    RAFCLS(13, ierr);
    EXPECT_EQ(ierr, 0);
    RAFUPD(13, ierr);
    EXPECT_EQ(ierr, -1022);
    EXPECT_EQ(unit_take(kPrint), " *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFUPD:\n"
                               " *** File 13 / Msg_no 1022:\n"
                               " *** No DODODU open/initialize routine called for this file\n");
}

TEST_F(Raf, PointerBlocksBeyondTheCacheReachTheFile) {
    const std::string name = create(1000);
    int ierr = 0;
    // One key in each of the 16 pointer blocks, twice over: blocks leave the
    // cache of 10 and come back.
    for (int pass = 1; pass <= 2; ++pass) {
        for (int block = 1; block <= 16; ++block) {
            const int key = 64 * (block - 1) + block;
            const std::array<Word, 1> v = {key * pass};
            RAFPIN(v, 1, key, kRafLun, ierr);
            ASSERT_EQ(ierr, 0) << key;
        }
    }
    RAFCLS(kRafLun, ierr);
    ASSERT_EQ(ierr, 0);
    const auto words = file_words(name);
    ASSERT_EQ(words.size(), (34u + 16u) * 128);
    for (int block = 1; block <= 16; ++block) {
        const int key = 64 * (block - 1) + block;
        const auto blk = record(words, 3 + 2 * (block - 1));
        const std::size_t e = 4 * static_cast<std::size_t>(block - 1);
        EXPECT_EQ((std::vector<Word>(blk.begin() + e, blk.begin() + e + 4)),
                  (std::vector<Word>{34 + block, 1, 1, 1}))
            << key;
        EXPECT_EQ(record(words, 34 + block)[0], 2 * key);
    }
    EXPECT_EQ(field(header_of(name), 133, 148), "     976      51");
}

TEST_F(Raf, FfileArguments) {
    std::array<Word, 4> buf{};
    std::int64_t irec = 7;
    int ierr = 1;
    FFILE(kRafLun, 1, irec, buf, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(irec, 7);
    FFILE(100, 1, irec, buf, 4, ierr);
    EXPECT_EQ(ierr, -991);
    FFILE(kRafLun, 3, irec, buf, 4, ierr);
    EXPECT_EQ(ierr, -992);
    irec = 0;
    FFILE(kRafLun, 1, irec, buf, 4, ierr);
    EXPECT_EQ(ierr, -993);
    FFILE(kRafLun, 1, irec, buf, -1, ierr);
    EXPECT_EQ(ierr, -995);
    irec = 3;
    FFILE(kRafLun, 0, irec, buf, 300, ierr);  // reserves 3 records
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(irec, 6);

    const std::string name = create(1);
    std::array<Word, 130> out{};
    std::iota(out.begin(), out.end(), 1);
    irec = 3;
    FFILE(kRafLun, 1, irec, out, 130, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(irec, 5);
    std::array<Word, 130> in{};
    irec = 3;
    FFILE(kRafLun, 2, irec, in, 130, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(in, out);
    irec = 9;
    FFILE(kRafLun, 2, irec, in, 1, ierr);  // beyond the file
    EXPECT_EQ(ierr, -kIoNoRecord);
}

TEST_F(Raf, ReopenedFileTakesFurtherPuts) {
    std::string name = create(100);
    const std::array<Word, 3> a = {1, 2, 3};
    int ierr = 0;
    RAFPIN(a, 3, 7, kRafLun, ierr);
    RAFCLS(kRafLun, ierr);
    ASSERT_EQ(ierr, 0);

    set_clock_for_tests(ClockTime{2027, 1, 2, 3, 4, 5});
    RAF_RESET(ierr);
    RAFINI(kPrint);
    RAFOLD(kRafLun, name, ierr);
    ASSERT_EQ(ierr, 0) << unit_take(kPrint);
    const std::array<Word, 2> b = {9, 8};
    RAFPIN(b, 2, 7, kRafLun, ierr);  // in place
    EXPECT_EQ(ierr, 0);
    RAFPIN(a, 3, 8, kRafLun, ierr);  // new key from the stored MFPNXT on
    EXPECT_EQ(ierr, 0);
    RAFCLS(kRafLun, ierr);
    ASSERT_EQ(ierr, 0);

    const auto words = file_words(name);
    const std::string h = header_of(name);
    EXPECT_EQ(field(h, 61, 92), "20260305  09070220270102  030405");  // opened, last written
    EXPECT_EQ(field(h, 117, 168), "       3     100       8       9       0   0       4");
    const auto mfp = record(words, 3);
    EXPECT_EQ((std::vector<Word>(mfp.begin() + 24, mfp.begin() + 32)),
              (std::vector<Word>{7, 1, 3, 2, 8, 1, 3, 3}));
    EXPECT_EQ(record(words, 7)[0], 9);
    EXPECT_EQ(record(words, 7)[2], 0);  // behind the words written the record is 0
    EXPECT_EQ(record(words, 8)[2], 3);
}

TEST_F(Raf, OpeningExistingFilesChecksTheHeader) {
    std::string name = create(10);
    int ierr = 0;
    RAFCLS(kRafLun, ierr);
    const std::string good = TempDir::read(name);

    struct Case {
        int pos;
        const char* text;
        int ierr;
        const char* message;
    };
    const Case cases[] = {
        {1, "DADADU", -1020, " *** File is not a DODODU file\n"},
        {9, "   3", -1029, " *** Too new DODODU file (version 3) - update program\n"},
        {9, "   1", -1028, " *** Too old DODODU file (version 1)\n"},
        {9, "  x2", -1064, " *** Inconsistent CHKEY: Decode error - Computer's error flag=22\n"},
        {117, "       1", -1060, " *** Inconsistent CHKEY: MFPADR = 1 is illegal\n"},
        {125, "       0", -1061, " *** Inconsistent CHKEY: MFPMAX = 0 is illegal\n"},
        {133, "      11", -1062, " *** Inconsistent CHKEY: MFPCUR = 11 is illegal\n"},
        {141, "       3", -1063, " *** Inconsistent CHKEY: MFPNXT = 3 is illegal\n"},
        {57, "   9", -1070, " *** Cannot read files generated on CRAY / Unicos\n"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes.replace(static_cast<std::size_t>(c.pos - 1), std::strlen(c.text), c.text);
        std::string path = dir.write("bad.raf", bytes);
        RAF_RESET(ierr);
        RAFINI(kPrint);
        RAFOLD(kRafLun, path, ierr);
        EXPECT_EQ(ierr, c.ierr) << c.text;
        const std::string got = unit_take(kPrint);
        EXPECT_EQ(got.substr(got.rfind('\n', got.size() - 2) + 1), c.message) << c.text;
        RAFCLS(kRafLun, ierr);
    }

    // A file of another byte-compatible type opens, but takes no puts; a
    // write-locked file takes none either.
    std::string bytes = good;
    bytes.replace(56, 4, "  15");
    std::string path = dir.write("linux.raf", bytes);
    RAF_RESET(ierr);
    RAFINI(kPrint);
    RAFOLD(kRafLun, path, ierr);
    EXPECT_EQ(ierr, 0);
    const std::array<Word, 1> v = {1};
    RAFPIN(v, 1, 1, kRafLun, ierr);
    EXPECT_EQ(ierr, -1071);
    EXPECT_NE(unit_take(kPrint).find(" *** Cannot generate files for LINUX i386\n"), std::string::npos);
    RAFCLS(kRafLun, ierr);

    bytes = good;
    bytes.replace(112, 4, "   1");
    path = dir.write("locked.raf", bytes);
    RAFOLD(kRafLun, path, ierr);
    EXPECT_EQ(ierr, 0);
    RAFPIN(v, 1, 1, kRafLun, ierr);
    EXPECT_EQ(ierr, -1024);
    EXPECT_NE(unit_take(kPrint).find(" *** File is write locked\n"), std::string::npos);

    std::string missing = dir.file("missing.raf");
    RAFOLD(20, missing, ierr);
    EXPECT_EQ(ierr, -1034);
}

TEST_F(Raf, OpenerOfTheRun) {
    const std::string path = dir.file("run1.raf");
    int ierr = 0;
    open_run_raf_file("NEW", path, 1000, kRafLun, 6, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(unit_is_open(kRafLun));
    RAFCLS(kRafLun, ierr);
    EXPECT_EQ(file_words(path).size(), 34u * 128);
    EXPECT_EQ(field(header_of(path), 1, 16), "DODODU     2   1");

    // Again on the same unit and name: the file is made anew.
    open_run_raf_file("NEW", path, 10, kRafLun, 6, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    open_run_raf_file("NEW", path, 10, kRafLun, 6, kPrint, ierr);  // the unit still holds it
    EXPECT_EQ(ierr, 0);
    RAFCLS(kRafLun, ierr);
    EXPECT_EQ(file_words(path).size(), 4u * 128);
    EXPECT_EQ(unit_take(kPrint), "");

    open_run_raf_file("OLD", path, 0, kRafLun, 6, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    RAFCLS(kRafLun, ierr);

    ierr = 0;
    open_run_raf_file("NEW", "   ", 1000, kRafLun, 6, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), "\n  *** ERROR IN INIRAF_0 ***\n");

    ierr = 0;
    const std::string bad = dir.file("no/such/dir/run1.raf");
    open_run_raf_file("NEW", bad, 1000, kRafLun, 6, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), " *** " + bad + " cannot be opened for writing: No such file or directory\n"
                               " *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFNEW:\n"
                               " *** File 10 / Msg_no 1034:\n"
                               " *** Cannot open file - Computer's error flag = " +
                                   std::to_string(ENOENT) +
                                   "\n"
                                   "\n"
                                   "  *** ERROR IN INIRAF_0 ***\n"
                                   "      Error opening raf_file         :" +
                                   bad + "\n");
}

}  // namespace
}  // namespace korvane
