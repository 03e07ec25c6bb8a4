// `stat`: items, tables and the recompute through the real binary, on the sample history and on
// an empty database.
#include <gtest/gtest.h>

#include "cli/CliTestUtil.h"

namespace {

using qzd::test::CliRun;
using qzd::test::RunCli;

// All tests in this suite share one home. SetUpTestSuite creates the scratch folder and loads the
// sample history once, and TearDownTestSuite deletes it, so tests must leave the database as they
// found it. If the sample load fails, ASSERT_EQ ends the suite setup early.
class StatCli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new qzd::test::ScratchDir;
        const CliRun r = RunCli({"--home", Home(), "db", "load-sample"});
        ASSERT_EQ(r.rc, 0) << r.err;
    }
    static void TearDownTestSuite() { delete dir_; }
    // Prepends the home, --json and the stat command, so callers pass only the item and its
    // options. args is taken by value so it can be edited.
    static CliRun Stat(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", Home(), "--json", "stat"});
        return RunCli(args);
    }
    static std::string Home() { return dir_->Path().string(); }
    // Null until SetUpTestSuite runs. Home() dereferences it, so it is only usable inside this
    // suite's tests.
    static inline qzd::test::ScratchDir* dir_ = nullptr;
};

// Ten issues, 2015001 to 2015010, give ten series points, oldest first. The cell counts add up to
// ten, one per issue.
TEST_F(StatCli, ChartItemGivesSeriesCellsAndRange) {
    const CliRun r = Stat({"100601", "--param", "02", "--from", "2015001", "--to", "2015010"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    ASSERT_EQ(j["series"].size(), 10u);
    EXPECT_EQ(j["series"][0]["issue"], "2015001");
    int counted = 0;
    for (const auto& c : j["cells"]) counted += c["count"].get<int>();
    EXPECT_EQ(counted, 10);
    EXPECT_EQ(j["range"].get<std::string>().find('~') != std::string::npos, true);
    // An indicator name is charted as it is; the default range ends at the newest issue.
    const CliRun byName = Stat({"奇号个数"});
    ASSERT_EQ(byName.rc, 0) << byName.err;
    EXPECT_FALSE(byName.Json()["series"].empty());
}

// Five issues give five table rows, and the footer's first cell holds the total label.
TEST_F(StatCli, TableItemAndFailures) {
    const CliRun t = Stat({"2005", "--from", "2015001", "--to", "2015005"});
    ASSERT_EQ(t.rc, 0) << t.err;
    EXPECT_EQ(t.Json()["table"]["rows"].size(), 5u);
    EXPECT_EQ(t.Json()["table"]["footer"][0][0], "合计");

    // Item 100505 with this parameter fails with exit 1 and the parameter message, and unknown
    // item 4242 also exits 1. A malformed --from value is a usage error with exit 2.
    const CliRun bad = Stat({"100505", "--param", "进球和值"});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_NE(bad.err.find("对不起，统计项目的参数设置错误"), std::string::npos) << bad.err;
    EXPECT_EQ(Stat({"4242"}).rc, 1);
    EXPECT_EQ(Stat({"进0球个数", "--from", "20x"}).rc, 2);
}

TEST_F(StatCli, RecomputeReportsItsCount) {
    const CliRun r = Stat({"recompute", "--null"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.Json().contains("count"));
}

// An item number beyond the ID range is a usage error that names it, never a conversion failure.
TEST(StatCliEmpty, HugeItemNumberIsAUsageError) {
    qzd::test::ScratchDir dir;
    for (const char* item : {"99999999999999999999", "2147483648"}) {
        const CliRun r = RunCli({"--home", dir.Path().string(), "stat", item});
        EXPECT_EQ(r.rc, 2) << item << ": " << r.err;
        EXPECT_NE(r.err.find("ITEM"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::string("\"") + item + "\""), std::string::npos) << r.err;
    }
}

// A freshly initialised database has no issues, so the series is empty and the range is the empty
// string rather than a from~to pair.
TEST(StatCliEmpty, EmptyDatabaseGivesAnEmptySeries) {
    qzd::test::ScratchDir dir;
    ASSERT_EQ(RunCli({"--home", dir.Path().string(), "db", "init"}).rc, 0);
    const CliRun r = RunCli({"--home", dir.Path().string(), "--json", "stat", "进0球个数"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.Json()["series"].empty());
    EXPECT_EQ(r.Json()["range"], "");
}

}  // namespace
