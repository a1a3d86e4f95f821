// The look through a file for the identifier of the records read again: it
// may answer yes for a file without such a record, never no for a file with
// one.
#include <gtest/gtest.h>

#include <string>

#include "commands/name_records.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;

TEST(NameRecords, FileMayHoldTheIdentifier) {
    struct Case {
        std::string text;
        bool expected;
    };
    const std::string block(std::size_t{1} << 20, 'x');  // the filter's block size
    const Case cases[] = {
        {"NODE 1 0 0 0\nNAME NODESET 1 Legs\n", true},
        {"node 1 0 0 0\nname nodeset 1 legs\n", true},  // letters in either case
        {"  nAmE\r\n", true},
        {"GNAME 1\n", true},                          // anywhere in a line
        {"NODE 1\nNAM\nE 2\n", false},                // not across a line end
        {"NAM", false},
        {"", false},
        {block.substr(2) + "NAME", true},             // across two blocks
        {block.substr(3) + "name\n", true},
        {block + "NAM", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.write("f.fem", c.text);
        EXPECT_EQ(file_may_hold(path, "NAME"), c.expected) << c.text.substr(0, 40) << " size " << c.text.size();
    }
    EXPECT_TRUE(file_may_hold(dir.file("missing.fem"), "NAME"));

    // A large file, whose answer is remembered: the answer follows the file.
    const std::string large(std::size_t{17} << 20, 'x');
    const std::string path = dir.write("large.fem", large);
    EXPECT_FALSE(file_may_hold(path, "NAME"));
    EXPECT_FALSE(file_may_hold(path, "NAME"));
    dir.write("large.fem", large + "\nname 1\n");
    EXPECT_TRUE(file_may_hold(path, "NAME"));
    EXPECT_FALSE(file_may_hold(path, "NODESET"));
}

}  // namespace
}  // namespace korvane
