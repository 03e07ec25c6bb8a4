// qzd-cli bet: every way of giving the bet, the result file, the counts and the failures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "chip/CoverTable.h"
#include "CliTestUtil.h"
#include "shell/TextFile.h"

namespace {

using qzd::test::CliRun;
using qzd::test::ReadBytes;

class BetCli : public qzd::test::CliTest {};

TEST_F(BetCli, BracketBetToTextFile) {
    CliRun r = Run({"bet", "--chip", "(01)(01)(01)(01)0000", "--mode", "普通胆拖", "--set", "0-4", "-o", File("r.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "lines: 1\nrecords: 1\n");
    EXPECT_EQ(ReadBytes(File("r.txt")), "11110000\r\n");
}

TEST_F(BetCli, CommaBetKeepsTypedOrderAndWritesBinary) {
    // Typed order decides the first choices: "10" has first choice 1.
    CliRun r = Run({"--json", "bet", "--chip", "10,2,2,2,2,2,2,2", "--mode", "全排列", "-o", File("r.zsf")});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["lines"], 2);
    EXPECT_EQ(j["records"], 2);
    EXPECT_EQ(j["message"], "");
    std::string bytes = ReadBytes(File("r.zsf"));
    ASSERT_EQ(bytes.size(), 32u + 16u);
    EXPECT_EQ(bytes.substr(32, 8), std::string("\x01\x04\x04\x04\x04\x04\x04\x04", 8));  // 02222222 first
}

TEST_F(BetCli, SchemeBetSection) {
    ASSERT_TRUE(qzd::WriteTextFile(File("s.zcp"), "[投注]\r\n彩票期号=2024001\r\n选号方式=0\r\n"
                                                  "投注复式=0,0,0,0,0,0,0,0\r\n投注方式=冷号注水\r\n"
                                                  "投注设置=11111111:0-1\r\n"));
    CliRun r = Run({"--json", "bet", "--scheme", File("s.zcp"), "-o", File("r.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["lines"], 9);

    r = Run({"bet", "--scheme", File("missing.zcp"), "-o", File("r.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("投注方案调出失败"), std::string::npos) << r.err;
}

TEST_F(BetCli, FailuresWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--chip", "0,1,#,3,0,1,2,3", "--mode", "全排列"}, "对不起，投注复式不完整，请重新设置！"},
        {{"--chip", "0,1,2,3,0,1,2,3", "--mode", "标准注水"}, "对不起，投注条件设置错误或不完整！"},
        {{"--chip", "0,1,2,3,0,1,2,3", "--mode", "普通胆拖", "--set", "2-x"}, "执行投注操作时出错或投注结果为0注！"},
        {{"--chip", "0,1,2,3,0,1,2,3", "--mode", "冷号注水", "--set", "0(12)222222:0-2"},
         "对不起，所选冷号不能包含投注复式中的投注结果！"},
        {{"--chip", "0,1,2,3,0,1,2,x", "--mode", "全排列"}, "包含非法字符：x"},
        {{"--chip", "0,1,2,3,0,1,2,3", "--mode", "智能胆拖"}, "对不起，[投注] 投注方式 的值“智能胆拖”不是可用的投注方式！"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"bet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", File("r.txt")});
        CliRun r = Run(args);
        EXPECT_EQ(r.rc, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(File("r.txt"))) << c.message;
    }
}

TEST_F(BetCli, UsageErrors) {
    EXPECT_EQ(Run({"bet", "--chip", "0,1,2,3,0,1,2,3", "--mode", "全排列"}).rc, 2);   // no -o
    EXPECT_EQ(Run({"bet", "--chip", "0,1,2,3,0,1,2,3", "-o", File("r.txt")}).rc, 2);  // no mode
    EXPECT_EQ(Run({"bet", "-o", File("r.txt")}).rc, 2);
}

TEST_F(BetCli, StandardShrinkUsesTheTablesOfTheHome) {
    // A home without tables and no shipped data to install from.
    ::setenv("QZD_DATA_DIR", (home_ / "no-shipped-data").c_str(), 1);
    // Without a table the engine asks; --no declines, no answer is a failure too.
    CliRun r = Run({"--no", "bet", "--chip", "01,01,0,0,0,0,0,0", "--mode", "标准缩水", "--set", "中8保7", "-o",
                    File("r.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，缩水库文件尚未下载！"), std::string::npos) << r.err;
    r = Run({"bet", "--chip", "01,01,0,0,0,0,0,0", "--mode", "标准缩水", "--set", "中8保7", "-o", File("r.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("缩水库文件尚未下载，是否更新？"), std::string::npos) << r.err;

    std::filesystem::create_directories(home_ / "Matrix");
    int g1[8] = {1, 1, 1, 1, 1, 1, 1, 1}, g2[8] = {2, 2, 1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(qzd::WriteCoverTable(File("Matrix/yxb.dll"), {{4, {qzd::CoverRowOfGroups(g1), qzd::CoverRowOfGroups(g2)}}},
                                     "test"));
    r = Run({"bet", "--chip", "01,01,0,0,0,0,0,0", "--mode", "标准缩水", "--set", "中8保7", "-o", File("r.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(ReadBytes(File("r.txt")), "00000000\r\n11000000\r\n");
    r = Run({"bet", "--chip", "01,01,0,0,0,0,0,0", "--mode", "加胆缩水", "--set", "中8保7:Ynnnnnnn", "-o",
             File("r.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，暂时无法对该组合类型的投注复式进行缩水！"), std::string::npos) << r.err;
}

TEST_F(BetCli, FreshHomeGetsTheShippedTables) {
    // First use of an application folder installs the shipped cover tables; a full bet of three
    // codes everywhere then shrinks to the best known football-pool cover.
    ::setenv("QZD_DATA_DIR", QZD_SOURCE_DATA_DIR, 1);
    CliRun r = Run({"--json", "bet", "--chip", "(012)(012)(012)(012)(012)(012)(012)(012)", "--mode", "标准缩水",
                    "--set", "中8保7", "-o", File("r.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(home_ / "Matrix" / "yxb.dll"));
    auto j = nlohmann::json::parse(r.out);
    EXPECT_LE(j["lines"].get<int>(), 486);
    EXPECT_GT(j["lines"].get<int>(), 0);
}

// A damaged table (one flipped bit) is refused by name instead of giving a "cover" that is none.
TEST_F(BetCli, DamagedCoverTableIsRefusedByName) {
    std::filesystem::create_directories(home_ / "Matrix");
    const std::string shipped = ReadBytes(std::string(QZD_SOURCE_DATA_DIR) + "/Matrix/yxb.dll");
    const std::vector<std::string> bet = {"bet", "--chip", "012,012,012,012,0,0,0,0", "--mode", "标准缩水",
                                          "--set", "中8保7", "-o", File("r.txt")};
    qzd::test::WriteBytes(File("Matrix/yxb.dll"), shipped);
    CliRun r = Run(bet);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(ReadBytes(File("r.txt")).size(), 9u * 10);  // nine lines of "01230123\r\n"

    qzd::test::WriteBytes(File("Matrix/yxb.dll"), qzd::test::FlipCoverBit(shipped, 81));
    std::filesystem::remove(File("r.txt"));
    r = Run(bet);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，缩水库文件“yxb.dll”已损坏："), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(File("r.txt")));
}

// Tables left empty or cut short by a first start on a full disk are copied again at the next
// start; a table that differs otherwise (the user's, a download) is kept.
TEST_F(BetCli, CutShortShippedTablesAreRepairedAtStart) {
    ::setenv("QZD_DATA_DIR", QZD_SOURCE_DATA_DIR, 1);
    std::filesystem::create_directories(home_ / "Matrix");
    const std::string data = std::string(QZD_SOURCE_DATA_DIR) + "/Matrix/";
    const std::string yxb = ReadBytes(data + "yxb.dll"), xeq = ReadBytes(data + "xeq.dll");
    qzd::test::WriteBytes(File("Matrix/yxb.dll"), "");
    qzd::test::WriteBytes(File("Matrix/xeq.dll"), xeq.substr(0, xeq.size() / 2));
    std::string own = ReadBytes(data + "zizi.dll");
    own[0] = 'u';  // the header is free text
    qzd::test::WriteBytes(File("Matrix/zizi.dll"), own);
    CliRun r = Run({"bet", "--chip", "012,012,012,012,0,0,0,0", "--mode", "标准缩水", "--set", "中8保7", "-o",
                    File("r.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(ReadBytes(File("Matrix/yxb.dll")), yxb);
    EXPECT_EQ(ReadBytes(File("Matrix/xeq.dll")), xeq);
    EXPECT_EQ(ReadBytes(File("Matrix/zizi.dll")), own);
}

}  // namespace
