/*
 * Checks the batch list text format: the tolerance line on its own, whole lists mixing both entry
 * forms, and a save and load round trip that compares the exact bytes written. A list carries an
 * optional E|min-max tolerance line followed by one entry per scheme path with its tick.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "shell/Encoding.h"
#include "validate/BatchList.h"

namespace qzd::test {
namespace {

// Only a single E or e followed by digits-dash-digits parses. A bare number, a doubled letter, a
// missing minimum, letters, another letter or an entry line are all refused.
TEST(BatchListTest, ToleranceLine) {
    struct Case {
        const char* Line;
        bool Ok;
        int Min, Max;
    } cases[] = {
        {"E|2-5", true, 2, 5},  {"e|0-10000", true, 0, 10000}, {"E|1-3", true, 1, 3},
        {"E|12", false, 0, 0},  {"EE|1-2", false, 0, 0},       {"E|-5", false, 0, 0},
        {"E|a-2", false, 0, 0}, {"X|1-2", false, 0, 0},        {"@1 1 --- --- E|1-2.zcp", false, 0, 0},
    };
    for (const auto& c : cases) {
        int lo = -1, hi = -1;
        // lo and hi are compared only when parsing succeeds.
        EXPECT_EQ(ParseBatchToleranceLine(c.Line, lo, hi), c.Ok) << c.Line;
        if (c.Ok) {
            EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(c.Min, c.Max)) << c.Line;
        }
    }
}

TEST(BatchListTest, EntriesOfBothFormsAndTheToleranceLine) {
    // Only a leading tolerance line counts, so the trailing E|1-1 is ignored. Blank and
    // unrecognised lines are skipped, a trailing space after a path is dropped, and the older &
    // form is also read.
    const TBatchList l = ParseBatchList({"E|2-5", "@1 1 --- --- /s/a.zcp", "@1 0 --- --- /s/方案 b.zcp ", "&1 1 /s/old.zcp",
                                         "", "not an entry", "E|1-1"});
    EXPECT_TRUE(l.Tol.On);
    EXPECT_EQ(l.Tol.Min, 2);
    EXPECT_EQ(l.Tol.Max, 5);
    ASSERT_EQ(l.Entries.size(), 3u);
    EXPECT_EQ(l.Entries[0].Path, "/s/a.zcp");
    EXPECT_TRUE(l.Entries[0].Ticked);
    EXPECT_EQ(l.Entries[1].Path, "/s/方案 b.zcp");
    EXPECT_FALSE(l.Entries[1].Ticked);
    EXPECT_EQ(l.Entries[2].Path, "/s/old.zcp");

    // A tolerance line after an entry is not taken as the list's tolerance.
    const TBatchList noTol = ParseBatchList({"@1 1 --- --- /s/a.zcp", "E|2-5"});
    EXPECT_FALSE(noTol.Tol.On);
    EXPECT_EQ(noTol.Entries.size(), 1u);
}

TEST(BatchListTest, SavedFileIsGbkCrLfAndReadsBack) {
    ScratchDir dir;
    TBatchList l;
    l.Tol = {true, 1, 3};
    l.Entries = {{"/x/第一方案.zcp", true}, {"/x/b.zcp", false}};
    const std::string path = dir.File("list.zcb");
    ASSERT_TRUE(SaveBatchList(path, l));
    // The file is written in GBK with CRLF line ends, tolerance line first.
    EXPECT_EQ(ReadBytes(path), Utf8ToGbk("E|1-3\r\n@1 1 --- --- /x/第一方案.zcp\r\n@1 0 --- --- /x/b.zcp\r\n"));
    TBatchList back;
    ASSERT_TRUE(LoadBatchList(path, back));
    EXPECT_TRUE(back.Tol.On);
    EXPECT_EQ(back.Tol.Min, 1);
    EXPECT_EQ(back.Tol.Max, 3);
    ASSERT_EQ(back.Entries.size(), 2u);
    EXPECT_EQ(back.Entries[0].Path, "/x/第一方案.zcp");
    EXPECT_FALSE(back.Entries[1].Ticked);

    l.Tol.On = false;
    ASSERT_TRUE(SaveBatchList(path, l));
    // With tolerance off no E line is written, so the file opens with the first entry.
    EXPECT_EQ(ReadBytes(path).substr(0, 2), "@1");
    EXPECT_FALSE(LoadBatchList(dir.File("missing.zcb"), back));
    // A failed load still leaves the list with no entries.
    EXPECT_TRUE(back.Entries.empty());
}

}  // namespace
}  // namespace qzd::test
