// The blocks of dense_allocate kept for reuse while a process runs the
// program many times (fresh::keep_dense_blocks): a block comes back only
// for a request of its own size (its own room of large pages for a dense
// one), whole.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "datastore/work_array.h"

namespace korvane {
namespace {

TEST(KeptBlocks, ABlockComesBackOnlyForItsOwnSize) {
    constexpr std::size_t kPlain = std::size_t{200} << 10;  // below fresh::kDenseFrom
    constexpr std::size_t kDense = std::size_t{5} << 20;
    fresh::keep_dense_blocks(true);
    for (const std::size_t bytes : {kPlain, kDense}) {
        SCOPED_TRACE(bytes);
        void* const a = fresh::dense_allocate(bytes);
        std::memset(a, 7, bytes);
        fresh::dense_release(a, bytes);
        // Another size (the same large-page room for the dense one), then
        // the same size again.
        const std::size_t other = bytes == kDense ? bytes - 1000 : bytes + 8;
        void* const b = fresh::dense_allocate(other);
        void* const c = fresh::dense_allocate(bytes);
        EXPECT_EQ(b == a, bytes == kDense);  // the same room of 6 MiB
        if (b == a) {
            EXPECT_NE(c, a);
        } else {
            EXPECT_EQ(c, a);
        }
        std::memset(b, 1, other);  // the whole of each is there
        std::memset(c, 2, bytes);
        fresh::dense_release(b, other);
        fresh::dense_release(c, bytes);
    }
    fresh::keep_dense_blocks(false);  // the kept blocks go back
}

}  // namespace
}  // namespace korvane
