// qzd-cli shrink: both kinds of result shrink on files, the counts, the warning and the failures.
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

class ShrinkCli : public qzd::test::CliTest {};

// Writes a cover table file for the matrix kinds. rows is taken by value so each group list can be
// padded in place. resize(8, 1) fills the missing groups with 1, so {2, 2} becomes {2, 2, 1, 1, 1,
// 1, 1, 1}, and CoverRowOfGroups packs each padded row into one word. All words go in as a single
// entry keyed 4. ASSERT_TRUE in a void helper only returns from the helper, so the calling test
// keeps running after a failed write.
void WriteTable(const std::string& path, std::vector<std::vector<int>> rows) {
    std::vector<uint32_t> words;
    for (auto& g : rows) {
        g.resize(8, 1);
        words.push_back(qzd::CoverRowOfGroups(g.data()));
    }
    ASSERT_TRUE(qzd::WriteCoverTable(path, {{4, words}}, "test"));
}

// Without --json the counts come as plain lines on stdout. Of the three CRLF lines the middle one
// is dropped, and the written file keeps the CRLF line ends.
TEST_F(ShrinkCli, GreedyKeepsTheCentres) {
    ASSERT_TRUE(qzd::WriteTextFile(File("in.txt"), "00000000\r\n00000001\r\n00000011\r\n"));
    CliRun r = Run({"shrink", "--in", File("in.txt"), "--kind", "1", "-o", File("out.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "before: 3\nafter: 2\n");
    EXPECT_EQ(ReadBytes(File("out.txt")), "00000000\r\n00000011\r\n");
}

// The one compound record stands for 2 × 2 = 4 single lines, and before counts those four, not the
// one record read. An empty message means no warning was raised, and the .zsf output must be
// exactly 40 bytes.
TEST_F(ShrinkCli, CompoundRecordsAreExpandedFirst) {
    ASSERT_TRUE(qzd::WriteTextFile(File("in.txt"), "(01)(01)000000\r\n"));
    CliRun r = Run({"--json", "shrink", "--in", File("in.txt"), "--kind", "2", "-o", File("out.zsf")});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["before"], 4);
    EXPECT_EQ(j["after"], 1);
    EXPECT_EQ(j["message"], "");
    EXPECT_EQ(ReadBytes(File("out.zsf")).size(), 32u + 8u);
}

// Kind 101 reads Matrix/yxb.dll under the home. QZD_DATA_DIR points at a folder that does not
// exist, so there is no table and nothing to install. The run fails with exit 1 and no output file
// appears.
TEST_F(ShrinkCli, MatrixKindsUseTheTablesOfTheHome) {
    // A home without tables and no shipped data to install from.
    ::setenv("QZD_DATA_DIR", (home_ / "no-shipped-data").c_str(), 1);
    ASSERT_TRUE(qzd::WriteTextFile(File("in.txt"), "00000000\r\n01000000\r\n10000000\r\n11000000\r\n"));
    CliRun r = Run({"--no", "shrink", "--in", File("in.txt"), "--kind", "101", "-o", File("out.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，缩水库文件尚未下载！"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(File("out.txt")));

    // The four input lines differ only in the first two positions. With the two-row table in
    // place, kind 101 keeps 00000000 and 11000000.
    std::filesystem::create_directories(home_ / "Matrix");
    WriteTable(File("Matrix/yxb.dll"), {{1, 1}, {2, 2}});
    r = Run({"--json", "shrink", "--in", File("in.txt"), "--kind", "101", "-o", File("out.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["after"], 2);
    EXPECT_EQ(j["message"], "");
    EXPECT_EQ(ReadBytes(File("out.txt")), "00000000\r\n11000000\r\n");

    // A table that leaves vectors of its shape uncovered is no cover table: refused by name, nothing written.
    WriteTable(File("Matrix/yxb.dll"), {{1, 1}});
    // Rewriting yxb.dll with a single row makes the same command fail and name the file, and
    // out2.txt is not created.
    ASSERT_TRUE(qzd::WriteTextFile(File("in2.txt"), "00000000\r\n11000000\r\n"));
    r = Run({"--json", "shrink", "--in", File("in2.txt"), "--kind", "101", "-o", File("out2.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，缩水库文件“yxb.dll”已损坏："), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(File("out2.txt")));
}

// Kinds 0, 7, 100 and 104 exit with 2 even on the empty input, which on its own exits with 1, so
// the kind is checked before the input's emptiness. None of the failing runs creates out.txt.
TEST_F(ShrinkCli, Failures) {
    ASSERT_TRUE(qzd::WriteTextFile(File("empty.txt"), ""));
    CliRun r = Run({"shrink", "--in", File("empty.txt"), "--kind", "1", "-o", File("out.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("投注结果为空，请先进行投注操作！"), std::string::npos) << r.err;

    r = Run({"shrink", "--in", File("missing.txt"), "--kind", "1", "-o", File("out.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，打开文件失败！"), std::string::npos) << r.err;

    for (const char* kind : {"0", "7", "100", "104"})
        EXPECT_EQ(Run({"shrink", "--in", File("empty.txt"), "--kind", kind, "-o", File("out.txt")}).rc, 2) << kind;
    EXPECT_FALSE(std::filesystem::exists(File("out.txt")));
}

}  // namespace
