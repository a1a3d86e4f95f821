#include "driver/formats.h"

#include <gtest/gtest.h>

#include <string>

#include "datastore/units.h"
#include "driver/sescon.h"
#include "records/record_store.h"
#include "support/lines.h"

namespace korvane {
namespace {

constexpr int kFormatsLpu = testing::kPrintStandIn;

TEST(Formats, OneRowPerOutputNumberWithItsKeywords) {
    int iform = 0;
    for (const OutputFormat& f : output_formats()) {
        EXPECT_EQ(f.iform, ++iform);
        EXPECT_EQ(f.name.size(), 6U) << f.iform;
        EXPECT_EQ(output_format(f.iform), &f);
        for (const std::string_view k : f.keywords) {
            if (!k.empty()) {
                EXPECT_GT(KEYIDX(k), 0) << k;
            }
        }
    }
    EXPECT_EQ(iform, 15);
    EXPECT_EQ(output_format(0), nullptr);
    EXPECT_EQ(output_format(16), nullptr);
    EXPECT_EQ(output_format(11)->keywords[1], "TIRM");
}

// KOLUN and PALMIR write nothing and succeed.
TEST(Formats, KolunAndPalmirWriteNothing) {
    unit_capture(kFormatsLpu);
    const TitleLines title;
    for (const int iform : {3, 4}) {
        int ierr = 0;
        write_output(*output_format(iform), {}, {}, title, kFormatsLpu, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(unit_take(kFormatsLpu), "");
    }
    unit_close(kFormatsLpu);
}

}  // namespace
}  // namespace korvane
