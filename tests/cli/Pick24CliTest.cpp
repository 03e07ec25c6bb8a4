// qzd-cli pick24: the three forms on files, the statistics, and the refusals that write nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "shell/TextFile.h"

namespace {

using qzd::test::CliRun;
using qzd::test::ReadBytes;

class Pick24Cli : public qzd::test::CliTest {
protected:
    // 00000000 with three of its neighbours (one of them written as part of a compound record),
    // and a line far from all of them. A text file is read single lines first, so the set's order
    // is 33333333, 00000000, 10000000, 00000001, 00000002.
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_TRUE(qzd::WriteTextFile(File("in.txt"), "33333333\r\n00000000\r\n0000000(12)\r\n10000000\r\n"));
    }
};

TEST_F(Pick24Cli, EachFormKeepsItsLinesInOrder) {
    struct Case {
        std::vector<std::string> Form;
        int After;
        std::string Kept;
    } cases[] = {
        {{"--fast", "3-24"}, 1, "00000000\r\n"},
        {{"--fast", "0-0"}, 1, "33333333\r\n"},
        {{"--standard", "7:1-24"}, 4, "00000000\r\n10000000\r\n00000001\r\n00000002\r\n"},
        // Only 10000000 has exactly one line one away; it shares 6 positions with 00000001 and
        // 00000002, which violate only their count at 7 (2 each) and pass with one violation allowed.
        {{"--standard", "7:1-1;6:1-24"}, 1, "10000000\r\n"},
        {{"--standard", "7:1-1;6:1-24", "--tol", "0-1"}, 3, "10000000\r\n00000001\r\n00000002\r\n"},
        // Only position 8 counts: the lines ending in 0 have three lines ending otherwise, the others four.
        {{"--group", "nnnnnnnY:0~3"}, 2, "00000000\r\n10000000\r\n"},
        // One violation allowed (and no violation is always fine): 00000001 and 00000002 fail both.
        {{"--group", "nnnnnnnY:0~3;YYYYYYYY:0~0", "--tol", "1-1"}, 3, "33333333\r\n00000000\r\n10000000\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--json", "pick24", "--in", File("in.txt"), "-o", File("out.txt")};
        args.insert(args.end(), c.Form.begin(), c.Form.end());
        CliRun r = Run(args);
        ASSERT_EQ(r.rc, 0) << c.Form[1] << ": " << r.err;
        EXPECT_EQ(r.Json()["before"], 5);
        EXPECT_EQ(r.Json()["after"], c.After) << c.Form[1];
        EXPECT_EQ(ReadBytes(File("out.txt")), c.Kept) << c.Form[1];
    }
}

TEST_F(Pick24Cli, StatisticsCountOneAwayNeighbours) {
    CliRun r = Run({"--json", "pick24", "--stats", "--in", File("in.txt"), "--range", "2-3"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    ASSERT_EQ(j["rows"].size(), 25u);
    EXPECT_EQ(j["rows"][0], (nlohmann::json{{"count", 0}, {"lines", 1}, {"share", 0.2}}));
    const int lines[] = {1, 1, 2, 1, 0};  // 33333333; 10000000; 00000001 and 00000002; 00000000
    for (int c = 0; c < 5; ++c) EXPECT_EQ(j["rows"][c]["lines"], lines[c]) << c;
    EXPECT_EQ(j["lines"], 5);
    EXPECT_EQ(j["inside"], 3);
    EXPECT_DOUBLE_EQ(j["share"].get<double>(), 0.6);
}

TEST_F(Pick24Cli, RefusalsWriteNothing) {
    ASSERT_TRUE(qzd::WriteTextFile(File("empty.txt"), ""));
    struct Case {
        std::vector<std::string> Args;
        int Rc;
        std::string Err;
    } cases[] = {
        {{"--fast", "5-4"}, 1, "对不起，最小范围值不能最大范围值，请重新设置！"},
        {{"--standard", "7:0-24", "--tol", "2-1"}, 1, "对不起，最小范围值不能最大范围值，请重新设置！"},
        {{"--group", ""}, 1, "校验条件为空，请先设置校验条件！"},
        {{"--standard", "9:0-1"}, 1, "对不起，校验条件格式错误：9:0-1"},
        {{"--group", "YYYY:0~1"}, 1, "对不起，校验条件格式错误：YYYY:0~1"},
        {{"--fast", "0-24", "--tol", "0-1"}, 2, "--tol"},
        {{"--fast", "0-24", "--standard", "7:0-1"}, 2, "--standard"},
        {{}, 2, "one of --standard, --group, --fast"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"pick24", "--in", File("in.txt"), "-o", File("out.txt")};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        CliRun r = Run(args);
        EXPECT_EQ(r.rc, c.Rc) << r.err;
        EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(File("out.txt")));
    }
    CliRun r = Run({"pick24", "--in", File("empty.txt"), "-o", File("out.txt"), "--fast", "0-24"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，投注结果为空，请先进行投注操作！"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(File("out.txt")));
    r = Run({"pick24", "--stats", "--in", File("empty.txt")});
    EXPECT_EQ(r.rc, 1);
}

TEST_F(Pick24Cli, AFailedPickLeavesAnExistingOutputAsItWas) {
    ASSERT_TRUE(qzd::WriteTextFile(File("out.txt"), "12121212\r\n"));
    CliRun r = Run({"pick24", "--in", File("in.txt"), "-o", File("out.txt"), "--group", "YYYYYYYY:9~8"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(ReadBytes(File("out.txt")), "12121212\r\n");
}

}  // namespace
