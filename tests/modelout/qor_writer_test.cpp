#include "modelout/qor_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "support/golden.h"
#include "support/lines.h"
#include "support/temp_dir.h"
#include "tests/modelout/qor_support.h"

namespace korvane {
namespace {

using testing::blanks;
using testing::kPrint;
using testing::text;

constexpr int kQor = testing::kOut;

// The counts of a small model; the arrays are booked with these lengths as
// the model-array booking books them.
struct Counts {
    std::int64_t nnp = 0, nel = 0, nwmnpc = 0, nge = 0, mxgepr = 20, nma = 0, mxmapr = 10,
                 necc = 0, nlc = 0, ntrans = 0, nldcs = 0, mxadpr = 3, mxgrup = 0,
                 mxicegpr = 20, nwmegr = 0, nwmmgrup = 0, nnset = 0, nwmnset = 0, nusrpart = 0;
    bool mlotyp = true;
};

// A main work array holding MSTRU, the result prefix and the model arrays.
class Work {
public:
    explicit Work(const Counts& c, const std::string& prefix) : wa_(400000), iw_(wa_.words()) {
        int ierr = 0;
        open_main_work_array(iw_, wa_.size(), kPrint, ierr);
        DMSFLG(iw_, 0);  // new arrays start cleared, as the model booking has them
        STROPN(ints("MSTRU", kMstruWords), kMstruWords, 1, 1, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        const IntArray icrpre = ints("ICRPRE", 256);
        for (std::size_t k = 0; k < prefix.size(); ++k)
            icrpre[k] = static_cast<unsigned char>(prefix[k]);
        put("NNP", c.nnp);
        put("NEL", c.nel);
        put("NWMNPC", c.nwmnpc);
        put("NGE", c.nge);
        put("MXGEPR", c.mxgepr);
        put("NMA", c.nma);
        put("MXMAPR", c.mxmapr);
        put("NECC", c.necc);
        put("NLC", c.nlc);
        put("NTRANS", c.ntrans);
        put("NLDCS", c.nldcs);
        put("MXADPR", c.mxadpr);
        put("MXICEGPR", c.mxicegpr);
        put("LPUQOR", kQor);
        put("IDPROG", 10);
        put("iKorvVer", 510);
        ints("MNPEX", c.nnp);
        ints("MELEX", c.nel);
        ints("MELTYP", c.nel + 1);
        ints("MELMAT", c.nel);
        ints("MELLOC", c.nel);
        ints("MELGEO", c.nel);
        ints("MELTRANS", c.nel);
        ints("MNPC", c.nwmnpc);
        ints("MELECC", c.nwmnpc);
        for (Word& w : ints("MELFIX", c.nwmnpc)) w = 111111;
        ints("MPMNPC", c.nel + 1);
        ints("MELFLD", c.nel);
        ints("MGETYP", c.nge);
        ints("MEXGEO", c.nge);
        ints("MATYP", c.nma);
        ints("MEXMAT", c.nma);
        ints("NBOUN", 6 * c.nnp);
        ints("MEXECC", c.necc);
        ints("MEXLOA", c.nldcs);
        if (c.mlotyp) ints("MLOTYP", c.nldcs * c.nel);
        ints("MEXLOC", c.nlc);
        ints("MEXTRA", c.ntrans);
        ints("ICEGR", c.mxgrup * c.mxicegpr);
        ints("MEGR", c.nwmegr);
        ints("MMGRUP", c.nwmmgrup);
        ints("MPMEGR", c.mxgrup + 1)[0] = 1;
        ints("MPMGRP", c.mxgrup + 1)[0] = 1;
        STROPN_32(ints("ICNSET", 9 * c.nnset + 73), 9 * c.nnset + 73, 1, 1, kPrint, ierr);
        ints("MNSET", c.nwmnset);
        ints("MEXNSET", c.nnset);
        ints("MPMNSET", c.nnset + 1);
        ints("MELPART", c.nel + 1);
        ints("MPARTINF", 10 * c.nusrpart);
        ints("ICPARTID", 40 * c.nusrpart);
        reals("TCOORD", 3 * c.nnp);
        reals("TCRGEO", c.mxgepr * c.nge, "DP");
        reals("TMAPA", c.mxmapr * c.nma);
        reals("ECC", 9 * c.necc);
        reals("ZLOC", 3 * c.nlc);
        reals("RNTRAN", 9 * c.ntrans);
        reals("CONLOA", 6 * c.nnp * c.nldcs, "RE", "SCRA");
        reals("DISLOA", 6 * c.nldcs * c.nel, "RE", "SCRA");
        reals("SURLOA", 6 * c.nldcs * c.nel, "RE", "SCRA");
        reals("VOLMLO", 3 * c.nldcs, "RE", "SCRA");
        reals("TNMASS", 6 * c.nnp);
        reals("ADMA", c.mxadpr * c.nel);
        reals("X_ELMASS", c.nel);
        DMSFLG(iw_, 1);
        EXPECT_EQ(ierr, 0);
    }

    IntArray iw() { return iw_; }
    void put(std::string_view name, std::int64_t v) {
        int ierr = 0;
        PTSTRU(ints("MSTRU", kMstruWords), name, static_cast<Word>(v), kPrint, ierr);
        EXPECT_EQ(ierr, 0);
    }
    // Books (or finds) an integer array.
    IntArray ints(std::string_view name, std::int64_t len) {
        std::int64_t pos = 0;
        int ierr = 0;
        ARBOOK(iw_, name, pos, len, "STRU", "IN", kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
        return len > 0 ? iw_.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len))
                       : IntArray{};
    }
    RealView reals(std::string_view name, std::int64_t len, std::string_view type = "RE",
                   std::string_view cls = "STRU") {
        std::int64_t pos = 0;
        int ierr = 0;
        ARBOOK(iw_, name, pos, len, cls, type, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
        return RealView(iw_, pos, len);
    }
    // An array booked before, by name.
    IntArray in(std::string_view name) {
        int ierr = 0;
        const std::int64_t pos = ARGTIP(iw_, name, kPrint, ierr);
        const std::int64_t len = ARSIZE(iw_, name, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
        return iw_.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
    }
    RealView re(std::string_view name) {
        int ierr = 0;
        const std::int64_t pos = ARGTIP(iw_, name, kPrint, ierr);
        const std::int64_t len = ARSIZE(iw_, name, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
        return RealView(iw_, pos, len);
    }
    void set(std::string_view name, std::initializer_list<Word> v) {
        std::copy(v.begin(), v.end(), in(name).begin());
    }
    void set_reals(std::string_view name, std::int64_t from, std::initializer_list<double> v) {
        RealView r = re(name);
        for (double x : v) r.set(from++, x);
    }

private:
    WorkArray wa_;
    IntArray iw_;
};

const std::array<std::string, 3> kTitle = {"Test model", "line two", ""};

class QorWriter : public testing::PrintCaptured {
protected:
    void TearDown() override {
        unit_close(kQor);
        PrintCaptured::TearDown();
    }
    std::string print() { return unit_take(kPrint); }
    // Runs the writer and closes its unit; the status.
    int write(Work& w) {
        int ierr = 0;
        QORWRI(ModelReader(w.iw(), kPrint, ierr), kTitle);
        unit_close(kQor);
        return ierr;
    }
    korvane::testing::TempDir dir;
};

// Five nodes, two beams, a beam of zero length and a shell, a pipe and a
// plate, one material, two eccentricities (one of them zero), one unit
// vector, a node mass, one load case and one group.
Counts small_counts() {
    Counts c;
    c.nnp = 5;
    c.nel = 4;
    c.nwmnpc = 10;
    c.nge = 2;
    c.nma = 1;
    c.necc = 2;
    c.nlc = 1;
    c.nldcs = 1;
    c.mxgrup = 1;
    c.nwmegr = 2;
    c.nwmmgrup = 1;
    return c;
}

void fill_small(Work& w) {
    w.set("MNPEX", {1, 2, 3, 4, 5});
    w.set_reals("TCOORD", 1, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0});
    w.set("NBOUN", {1, 1, 1, 1, 1, 1});
    w.set("MELEX", {1, 2, 3, 10});
    w.set("MELTYP", {15, 15, 15, 24});
    w.set("MELMAT", {1, 1, 1, 1});
    w.set("MELGEO", {1, 1, 1, 2});
    w.set("MELLOC", {0, 1, 0, 0});
    w.set("MNPC", {1, 2, 2, 3, 5, 5, 1, 2, 3, 4});  // beam 3 from node 5 to itself
    w.set("MELECC", {0, 1, 2, 0, 0, 0, 0, 0, 0, 0});
    w.set("MPMNPC", {1, 3, 5, 7, 11});
    w.set("MGETYP", {1, 10});
    w.set("MEXGEO", {100, 200});
    w.set_reals("TCRGEO", 2, {0.5, 0.02});
    w.set_reals("TCRGEO", 21, {0.015});
    w.set("MATYP", {10});
    w.set("MEXMAT", {7});
    w.set_reals("TMAPA", 1, {2.1e11, 0.3, 0, 7850, 1.2e-5});
    w.set("MEXECC", {501, 502});
    w.set_reals("ECC", 10, {0, 0, 0.5});
    w.set("MEXLOC", {41});
    w.set_reals("ZLOC", 1, {0, 0, 1});
    w.set_reals("TNMASS", 7, {10, 10, 10});
    w.set("MEXLOA", {1});
    w.set_reals("CONLOA", 13, {0, 0, -100});
    w.set_reals("VOLMLO", 1, {0, 0, -9.81});
    w.put("NELGRP", 1);
    w.set("MMGRUP", {1});
    w.set("MPMGRP", {1, 2});
    w.set("MEGR", {1, 2});
    w.set("MPMEGR", {1, 3});
    w.set("ICEGR", {'B', 'e', 'a', 'm', 's'});
}

const std::string kWriterBeamCaption =
    "'            Elem ID     np1      np2   material   geom    lcoor    ecc1    ecc2";

std::vector<std::string> model_lines() {
    return {
        " HEAD     Test model" + blanks(62),
        blanks(10) + "line two" + blanks(64),
        blanks(82),
        "'", "'            Node ID            X              Y              Z    Boundary code",
        " NODE              1        0.00000        0.00000        0.00000   1 1 1 1 1 1",
        " NODE              2       10.00000        0.00000        0.00000",
        " NODE              3       10.00000       10.00000        0.00000",
        " NODE              4        0.00000       10.00000        0.00000",
        " NODE              5        0.00000        0.00000        0.00000",
        "'", kWriterBeamCaption,
        " BEAM             1        1        2        7      100",
        " BEAM             2        2        3        7      100      41     502       0",
        "'", "' *** Warning ! Beams with Zero Length ****", kWriterBeamCaption,
        "#BEAM             3        5        5        7      100",
        "'", "'            Elem ID     np1      np2      np3      np4    mater   geom      ec1    ec2    ec3    ec4 ",
        " QUADSHEL        10        1        2        3        4        7      200",
        "'", "'            Geom ID       Do         Thick   (Shear_y   Shear_z      Diam2 )",
        " PIPE           100       0.500       0.020",
        "'", "'            Geom ID     Thick",
        " PLTHICK        200     0.015",
        "'", "'            Loc-Coo           dx             dy             dz ",
        " UNITVEC          41        0.00000        0.00000        1.00000",
        "'", "'            Ecc-ID             Ex             Ey             Ez",
        " ECCENT          502          0.000          0.000          0.500",
        "'", "'            Mat  ID  MaTyp    E-mod       Poiss     Dummy      Density   ThermX  ",
        " MATERIAL         7  Elastic  2.100E+11  3.000E-01  0.000E+00  7.850E+03  1.200E-05",
        "'", "'            Node ID                             M A S S                ",
        " NODEMASS          2              1.00000E+01",
    };
}

std::vector<std::string> load_lines() {
    return {
        "'", "'            Load Case  Node ID        L O A D   I N T E N S I T Y ",
        " NODELOAD          1         3    0.00000E+00    0.00000E+00   -1.00000E+02",
        "'", "'            Load Case  Elem ID        L O A D   I N T E N S I T Y ",
        "'", "'            Load Case  Elem ID    Press1      Press2      Press3      Press4",
        "'", "'            Load Case   Acc_X       Acc_Y       Acc_Z          ",
        " GRAVITY           1  0.0000E+00  0.0000E+00 -9.8100E+00",
        "", "", " Name  Group         1  Beams",
        " GroupDef            1  Elem ",
        blanks(12) + "         1         2",
    };
}

std::string joined(const std::vector<std::string>& a) {
    std::string t;
    for (const std::string& l : a) t += l + "\n";
    return t;
}

TEST_F(QorWriter, WholeStructureFile) {
    Work w(small_counts(), dir.file("model"));
    fill_small(w);
    EXPECT_EQ(write(w), 0);
    // The beam from node 5 to itself goes to the file as a comment, and the
    // print file says so; its node 5 is then named as used by no written
    // element.
    EXPECT_EQ(print(), text({" *** Warning from routine QORWRI ***",
                             "   Model data the structure file leaves out or changes:",
                             "   Zero-length beams on one node (written as comments)          :         1",
                             "   Nodes used by no written element (listed below)              :         1",
                             "   Nodes used by no written element:",
                             "         5"}));
    EXPECT_TRUE(testing::same_text(korvane::testing::TempDir::read(dir.file("model_qor.fem")),
                                   joined(model_lines()) + joined(load_lines())));
    // The file writes the reference to the zero eccentricity as none and
    // the short beam as a comment; the model keeps both as they were.
    EXPECT_EQ(w.in("MELECC")[1], 1);
    EXPECT_EQ(w.in("MELECC")[2], 2);
    EXPECT_EQ(w.in("MELTYP")[2], 15);
    // No scratch list is left booked.
    EXPECT_EQ(DMSINQ(w.iw(), "MSCRA", 3), 0);
}

TEST_F(QorWriter, LoadsToAFileOfTheirOwn) {
    Work w(small_counts(), dir.file("model"));
    fill_small(w);
    w.put("ILOFIL", 1);
    EXPECT_EQ(write(w), 0);
    EXPECT_TRUE(testing::same_text(korvane::testing::TempDir::read(dir.file("model_qor.fem")),
                                   joined(model_lines())));
    EXPECT_TRUE(testing::same_text(korvane::testing::TempDir::read(dir.file("model_qor_load.fem")),
                                   joined(load_lines())));
}

TEST_F(QorWriter, ModelOnlyAndTargetProgramEleven) {
    Work w(small_counts(), dir.file("model"));
    fill_small(w);
    w.put("iSkipLOA", 1);
    EXPECT_EQ(write(w), 0);
    EXPECT_TRUE(testing::same_text(korvane::testing::TempDir::read(dir.file("model_qor.fem")),
                                   joined(model_lines())));
    w.put("IDPROG", 11);
    EXPECT_EQ(write(w), 0);
    std::vector<std::string> no_mass = model_lines();
    no_mass.resize(no_mass.size() - 3);
    EXPECT_TRUE(testing::same_text(korvane::testing::TempDir::read(dir.file("model_qor.fem")),
                                   joined(no_mass)));
}

TEST_F(QorWriter, IdsDefinedTwiceStopBeforeAnyFile) {
    Work w(small_counts(), dir.file("model"));
    fill_small(w);
    w.set("MEXECC", {502, 502});
    EXPECT_EQ(write(w), -1);
    EXPECT_EQ(print(), text({
        "     ERROR IN *NUMOCC* ", " ID is defined more than once ",
        " ID                     :       502", " First location of ID   :         1",
        " Number of identical IDs:         2", " Legal number of same ID:         1",
        "     ERROR IN *NUMOCC* ", " ID is defined more than once ",
        " ID                     :       502", " First location of ID   :         2",
        " Number of identical IDs:         2", " Legal number of same ID:         1",
        "", "  *** ERROR IN CHK_Doubly_Def ***", "", "",
        "   Conflict during genreration of IDs for: Eccentr.",
        "", "", " * ERROR   IN ROUTINE QORWRI *",
    }));
    EXPECT_FALSE(std::filesystem::exists(dir.file("model_qor.fem")));
    // A list is checked only up to its first 0.
    w.set("MNPEX", {1, 2, 0, 4, 4});
    w.set("MEXECC", {501, 502});
    int ierr = 0;
    CHK_Doubly_Def(ModelReader(w.iw(), kPrint, ierr), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(print(), "");
}

// An id list that cannot be found is a failure of the check, not a fault
// of the run: the manager's lines, the check's and the writer's, no file.
TEST_F(QorWriter, MissingIdListStopsBeforeAnyFile) {
    Work w(small_counts(), dir.file("model"));
    fill_small(w);
    int st = 0;
    ARFREE(w.iw(), "MEXMAT", "NOCLEAN", kPrint, st);
    ASSERT_EQ(st, 0);
    print();
    EXPECT_EQ(write(w), -1);
    const std::string got = print();
    EXPECT_NE(got.find("*** ERROR IN ARGTIP ***"), std::string::npos) << got;
    EXPECT_TRUE(got.ends_with("\n  *** ERROR IN CHK_Doubly_Def ***\n\n\n * ERROR   IN ROUTINE QORWRI *\n"))
        << got;
    EXPECT_FALSE(std::filesystem::exists(dir.file("model_qor.fem")));
}

TEST_F(QorWriter, ModelWithoutSurfaceLoadKindsTakesPressuresAtTheNodes) {
    Counts c = small_counts();
    c.mlotyp = false;
    Work w(c, dir.file("model"));
    fill_small(w);
    w.set_reals("SURLOA", 19, {1, 2, 3, 4});  // the shell, case 1
    EXPECT_EQ(write(w), 0);
    const std::string got = korvane::testing::TempDir::read(dir.file("model_qor.fem"));
    EXPECT_NE(got.find("'            Load Case  Elem ID    Press1      Press2      Press3      Press4\n"
                       " PRESSURE          1        10  1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00\n"),
              std::string::npos)
        << got;
}

TEST_F(QorWriter, ShortBeamsWithTransformationOrBearingStay) {
    Counts c = small_counts();
    c.nma = 2;
    Work w(c, dir.file("model"));
    fill_small(w);
    w.set("MATYP", {10, 18});
    w.set("MEXMAT", {7, 8});
    w.set("MNPC", {5, 5, 5, 5, 5, 5, 1, 2, 3, 4});  // all three beams from node 5 to itself
    w.set("MELECC", {0, 0, 0, 0, 0, 0});
    w.set("MELMAT", {1, 2, 1, 1});
    w.set("MELTRANS", {0, 0, 3, 0});
    w.put("iSkipLOA", 1);
    int ierr = 0;
    const ModelReader m(w.iw(), kPrint, ierr);
    const std::vector<Word> model_types(w.in("MELTYP").begin(), w.in("MELTYP").end());
    std::vector<Word> types;
    KWRELCHK(m, m.array(arr::MELECC), types, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(types.size(), model_types.size());
    EXPECT_EQ(types[0], -15);
    EXPECT_EQ(types[1], 15);  // bearing
    EXPECT_EQ(types[2], 15);  // element transformation
    EXPECT_EQ(std::vector<Word>(types.begin() + 3, types.end()),
              std::vector<Word>(model_types.begin() + 3, model_types.end()));
    // The model keeps its types: the file writes the zero-length beam.
    EXPECT_EQ(std::vector<Word>(w.in("MELTYP").begin(), w.in("MELTYP").end()), model_types);
    // An eccentricity that separates the ends keeps a beam.
    w.set("MELECC", {0, 2});
    KWRELCHK(m, m.array(arr::MELECC), types, ierr);
    EXPECT_EQ(types[0], 15);
    // The references as written count, not the model's: with the second
    // end's eccentricity written as none, the beam is of zero length.
    std::vector<Word> written(m.array(arr::MELECC).begin(), m.array(arr::MELECC).end());
    written[1] = 0;
    KWRELCHK(m, written, types, ierr);
    EXPECT_EQ(types[0], -15);
    // So does a beam of no length between two nodes at one point (1 and 5,
    // both at the origin): left out, it would leave them apart.
    w.set("MNPC", {1, 5});
    w.set("MELECC", {0, 0});
    KWRELCHK(m, m.array(arr::MELECC), types, ierr);
    EXPECT_EQ(types[0], 15);
    EXPECT_EQ(ierr, 0);
}

TEST_F(QorWriter, FailingRecordWriterEndsTheWriter) {
    Work w(small_counts(), dir.file("model"));
    fill_small(w);
    w.set_reals("TMAPA", 1, {2.1e100});
    EXPECT_EQ(write(w), -1);
    // The reason stands on the print file too: the output file of a failed
    // run is dropped.
    EXPECT_EQ(print(), text({"   Real of magnitude 1.0E+100 or more in record: MATERIAL  Id:           7", "", "",
                             " * ERROR   IN ROUTINE QORWRI *"}));
    const std::string got = korvane::testing::TempDir::read(dir.file("model_qor.fem"));
    EXPECT_TRUE(got.ends_with(
        "'            Mat  ID  MaTyp    E-mod       Poiss     Dummy      Density   ThermX  \n"
        "   Real of magnitude 1.0E+100 or more in record: MATERIAL  Id:           7\n"
        "\n  *** ERROR IN KWRMAT ***\n"))
        << got;
}

TEST_F(QorWriter, CallerOpenedUnit) {
    // iXact = 1: no file, but the heading lines; iOpenQOR = -1: neither.
    for (const std::string_view option : {"iXact", "iOpenQOR"}) {
        Work w(small_counts(), dir.file("model"));
        fill_small(w);
        w.put(option, option == "iXact" ? 1 : -1);
        w.put("iSkipLOA", 1);
        unit_capture(kQor);
        int ierr = 0;
        QORWRI(ModelReader(w.iw(), kPrint, ierr), kTitle);
        EXPECT_EQ(ierr, 0);
        std::vector<std::string> lines = model_lines();
        if (option == "iOpenQOR") lines.erase(lines.begin(), lines.begin() + 3);
        EXPECT_TRUE(testing::same_text(unit_take(kQor), joined(lines))) << option;
        unit_close(kQor);
        EXPECT_FALSE(std::filesystem::exists(dir.file("model_qor.fem")));
    }
}

TEST_F(QorWriter, FileThatCannotBeOpened) {
    Work w(small_counts(), dir.file("no/such/dir/model"));
    fill_small(w);
    EXPECT_EQ(write(w), -1);
    const std::string got = print();
    EXPECT_TRUE(got.ends_with("\n\n * ERROR   IN ROUTINE QORWRI *\n")) << got;
    EXPECT_NE(got.find("no/such/dir/model_qor.fem"), std::string::npos) << got;
}

TEST(QorShrecc, ReferencesToVectorsOfAtMostTheLimitAreCleared) {
    std::vector<double> ecc(27, 0.0);
    ecc[0] = 1.0e-10;  // exactly the limit: cleared, as the writer leaves it out
    ecc[9] = 2.0e-10;
    ecc[18] = 0.0;
    ecc[21] = 5.0;     // words 4-9 do not count
    std::vector<Word> melecc{1, 2, 3, 0, 1, 4, 2};
    int ierr = 0;
    SHRECC(RealView(std::span<double>(ecc)), 9, 3, melecc, 7, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(melecc, (std::vector<Word>{0, 2, 0, 0, 0, 4, 2}));
}

// For the structure file (the losses given), the references to a vector
// its ECCENT record cannot write as an offset (1.0000001E-10 m: 1.0E-10 in
// twelve decimals) are cleared too, and the vector counted; one of 1E-06 m,
// which more decimals hold, and a zero vector are as before.
TEST(QorShrecc, ReferencesToVectorsTheRecordWritesAsNoneAreClearedAndCounted) {
    std::vector<double> ecc(27, 0.0);
    ecc[0] = 1.0000001e-10;
    ecc[9] = 1.0e-6;
    std::vector<Word> melecc{1, 2, 3, 0, 1, 2};
    int ierr = 0;
    WrittenLosses losses;
    SHRECC(RealView(std::span<double>(ecc)), 9, 3, melecc, 6, kPrint, ierr, &losses);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(melecc, (std::vector<Word>{0, 2, 0, 0, 0, 2}));
    EXPECT_EQ(losses.count(loss::kEccentricitiesAsNone), 1);
    // Without the losses (the other writers' fields are not the ECCENT
    // record's) only the zero vector's references go.
    melecc = {1, 2, 3};
    SHRECC(RealView(std::span<double>(ecc)), 9, 3, melecc, 3, kPrint, ierr);
    EXPECT_EQ(melecc, (std::vector<Word>{1, 2, 0}));
}

}  // namespace
}  // namespace korvane
