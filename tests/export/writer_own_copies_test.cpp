// What a writer changes for its file it changes in copies of its own: the
// node ids SACS renumbers, the eccentricity references PREFRAME drops, the
// property numbers where the model holds a MELPRP of its own. The model's
// words stay as they were, and the writer's view keeps showing its copies
// when it finds the model's arrays again after a booking.
#include "export/export_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "datastore/model_access.h"
#include "support/lines.h"
#include "support/main_array.h"

namespace korvane {
namespace {

using testing::kPrint;

// Two nodes (ids 10001 and 2) and one beam between them, its end 1 on
// eccentricity 1 of 1.
struct OwnCopiesModel {
    testing::MainArray a{20000};

    OwnCopiesModel() {
        a.put({{"NNP", 2}, {"NEL", 1}, {"NECC", 1}});
        a.book("MNPEX", 2);
        a.book("NBOUN", 12);
        a.book("TCOORD", 6, "RE");
        for (const char* name : {"MELEX", "MELTYP", "MELGEO", "MELMAT", "MELLOC"}) a.book(name, 1);
        a.book("MPMNPC", 2);
        a.book("MNPC", 2);
        a.book("MELECC", 2);
        a.book("ECC", 9, "RE");
        const std::vector<Word> ids{10001, 2};
        std::copy(ids.begin(), ids.end(), a.ints("MNPEX").begin());
        a.ints("MPMNPC")[0] = 1;
        a.ints("MPMNPC")[1] = 3;
        a.ints("MNPC")[0] = 1;
        a.ints("MNPC")[1] = 2;
        a.ints("MELECC")[0] = 1;
        a.ints("MELECC")[1] = 0;
    }
    std::vector<Word> words(const char* name) {
        const auto w = a.ints(name);
        return {w.begin(), w.end()};
    }
};

TEST(WriterOwnCopies, RenumberedIdsAndDroppedOffsetsStayTheWritersAcrossLookUps) {
    OwnCopiesModel model;
    int st = 0;
    const ModelReader m(model.a.iw, kPrint, st);
    xport::ModelView v;
    ASSERT_TRUE(xport::read_model(m, v));
    const IntArray ids = xport::own_node_ids(v);
    iw_at(ids, 1) = 1;
    const IntArray ecc = xport::own_eccentricities(v);
    iw_at(ecc, 1) = 0;
    // A booking of the writer's own, then the arrays found again.
    Scratch scratch(m);
    scratch.book(arr::MSCRA, 100);
    ASSERT_TRUE(xport::read_model(m, v));
    EXPECT_EQ(std::vector<Word>(v.mnpex.begin(), v.mnpex.end()), (std::vector<Word>{1, 2}));
    EXPECT_EQ(std::vector<Word>(v.melecc.begin(), v.melecc.end()), (std::vector<Word>{0, 0}));
    // A second call gives the same copy, not a fresh one from the model.
    EXPECT_EQ(iw_at(xport::own_node_ids(v), 1), 1);
    EXPECT_EQ(model.words("MNPEX"), (std::vector<Word>{10001, 2}));
    EXPECT_EQ(model.words("MELECC"), (std::vector<Word>{1, 0}));
    EXPECT_EQ(st, 0);
}

TEST(WriterOwnCopies, PropertyNumbersBesideAModelsOwnMelprp) {
    struct Case {
        bool models_own;
        std::int64_t booked_after;  // MELPRP's length once the writer booked its arrays
    };
    for (const Case c : {Case{false, 1}, Case{true, 5}}) {
        OwnCopiesModel model;
        if (c.models_own) {
            model.a.book("MELPRP", 5);
            for (Word& w : model.a.ints("MELPRP")) w = 7;
        }
        int st = 0;
        const ModelReader m(model.a.iw, kPrint, st);
        xport::ModelView v;
        ASSERT_TRUE(xport::read_model(m, v));
        Scratch scratch(m);
        IntArray melprp, mscra;
        ASSERT_TRUE(xport::book_property_arrays(m, scratch, v, 10, melprp, mscra)) << c.models_own;
        ASSERT_EQ(melprp.size(), 1U);
        iw_at(melprp, 1) = 3;
        EXPECT_EQ(model.a.length("MELPRP"), c.booked_after) << c.models_own;
        if (c.models_own)
            EXPECT_EQ(model.words("MELPRP"), (std::vector<Word>(5, 7)));
        else
            EXPECT_EQ(model.words("MELPRP"), (std::vector<Word>{3}));
        EXPECT_EQ(st, 0);
    }
}

}  // namespace
}  // namespace korvane
