// qzd-cli export: the spreadsheet, the plain and split text files and the formatted report, and a
// report or media list read back by the other commands.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "shell/Encoding.h"

namespace {

using qzd::test::CliRun;
using qzd::test::ReadBytes;
using qzd::test::WriteBytes;

class ExportCli : public qzd::test::CliTest {
protected:
    // Writes 26 CRLF lines: 25 single lines from ids 0, 11, …, 264, then one compound line of 2 ×
    // 2 bets; the singles are 10 bytes each with their CRLF.
    void SetUp() override {
        CliTest::SetUp();
        std::string text;
        for (int i = 0; i < 25; ++i) text += qzd::test::Text(qzd::MasksOfId(i * 11)) + "\r\n";
        text += "(01)(23)000000\r\n";
        WriteBytes(File("in.txt"), text);
    }
    // Prepends --json and parses stdout; a failing run is logged and yields an empty object, so
    // the caller's lookups compare against null.
    nlohmann::json Json(std::vector<std::string> args) {
        args.insert(args.begin(), "--json");
        CliRun r = Run(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        return r.rc == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    }
};

TEST_F(ExportCli, ReportIsReadBackByEveryCommand) {
    auto j = Json({"export", "--in", File("in.txt"), "--report", File("report.txt"), "--issue", "2026150", "--ds-cols",
                   "3", "--separator", ","});
    EXPECT_EQ(j["files"], nlohmann::json::array({File("report.txt")}));
    const std::string report = qzd::GbkToUtf8(ReadBytes(File("report.txt")));
    // rfind at position 0 is a starts-with check: the report opens with the header line.
    EXPECT_EQ(report.rfind("以下投注结果由《VantorKetrova》软件提供\r\n", 0), 0u);
    EXPECT_NE(report.find("彩票名称：足球Ketrova票  第2026150期"), std::string::npos);
    EXPECT_NE(report.find("  1: (01)(23)000000    \r\n"), std::string::npos);
    // --ds-cols 3 places three single lines per row, and --separator splits each line into groups
    // of four digits.
    EXPECT_NE(report.find("  2: 0000,0000      3: 0000,0023      4: 0000,0112    \r\n"), std::string::npos);
    // The compound bet defaults to the smallest one covering the set.
    EXPECT_NE(report.find("投注复式：(01)(023)0(01)"), std::string::npos);

    j = Json({"result", "convert", File("report.txt"), File("back.txt")});
    // The converted file must give back all 26 input records.
    EXPECT_EQ(j["records"], 26);
    EXPECT_EQ(j["lines"], 29);
}

TEST_F(ExportCli, PlainAndSplitText) {
    auto j = Json({"export", "--in", File("in.txt"), "--txt", File("plain.txt")});
    EXPECT_EQ(ReadBytes(File("plain.txt")), ReadBytes(File("in.txt")));
    j = Json({"export", "--in", File("in.txt"), "--txt", File("part.txt"), "--split", "10"});
    // 26 lines at 10 per file give three parts, numbered with five digits after the base name: 10,
    // 10 and 6 lines.
    EXPECT_EQ(j["files"], nlohmann::json::array({File("part_00001.txt"), File("part_00002.txt"), File("part_00003.txt")}));
    EXPECT_EQ(ReadBytes(File("part_00003.txt")), ReadBytes(File("in.txt")).substr(200));  // 10-byte lines
}

// A count per file at the top of the int range gives one file with every line; a count beyond it
// is a usage error. Never a success with nothing written.
TEST_F(ExportCli, HugeSplitCount) {
    // 26 is exactly the line count and the other two sit at the top of the int range; each yields
    // one part holding every line.
    for (const char* n : {"26", "2147483646", "2147483647"}) {
        const std::string base = File(std::string("huge") + n + ".txt");
        auto j = Json({"export", "--in", File("in.txt"), "--txt", base, "--split", n});
        const std::string only = File(std::string("huge") + n + "_00001.txt");
        EXPECT_EQ(j["files"], nlohmann::json::array({only})) << n;
        EXPECT_EQ(ReadBytes(only), ReadBytes(File("in.txt"))) << n;
    }
    // 99999999999 does not fit an int, so it is a usage error naming --split, and no part file is
    // created.
    const CliRun r = Run({"export", "--in", File("in.txt"), "--txt", File("h.txt"), "--split", "99999999999"});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("--split"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(File("h_00001.txt")));
}

TEST_F(ExportCli, Spreadsheet) {
    auto j = Json({"export", "--in", File("in.txt"), "--xlsx", File("r.xlsx")});
    EXPECT_EQ(j["files"], nlohmann::json::array({File("r.xlsx")}));
    // An xlsx file is a zip archive, which starts with the bytes PK.
    EXPECT_EQ(ReadBytes(File("r.xlsx")).substr(0, 2), "PK");  // cells: tests/core/main/ExportTest
}

TEST_F(ExportCli, MediaListAsInput) {
    WriteBytes(File("tips.jsm"), qzd::Utf8ToGbk("1|专家甲|(01)1111111|\r\n2|专家乙|01230123|\r\n"));
    auto j = Json({"export", "--in", File("tips.jsm"), "--txt", File("tips.txt")});
    // Only the tip column of each entry is written, and the second entry comes out first.
    EXPECT_EQ(ReadBytes(File("tips.txt")), "01230123\r\n(01)1111111\r\n");
}

TEST_F(ExportCli, UsageAndFailures) {
    struct Case {
        std::vector<std::string> args;
        int rc;
        const char* err;
    } cases[] = {
        {{"export", "--in", File("in.txt")}, 2, "one of --xlsx, --txt, --report"},
        {{"export", "--in", File("in.txt"), "--xlsx", File("a.xlsx"), "--txt", File("a.txt")}, 2, "excludes"},
        {{"export", "--in", File("in.txt"), "--report", File("a.txt"), "--split", "3"}, 2, "--split"},
        {{"export", "--in", File("in.txt"), "--txt", File("a.txt"), "--split", "0"}, 2, "--split"},
        {{"export", "--in", File("missing.txt"), "--txt", File("a.txt")}, 1, "对不起，打开文件失败！"},
        {{"export", "--in", File("in.txt"), "--report", File("no/such/dir/a.txt")}, 1, "对不起，投注结果输出失败！"},
        {{"export", "--in", File("in.txt"), "--xlsx", "/dev/full"}, 1, "对不起，投注结果输出失败！"},
    };
    // Exit 2 marks a usage error in the options, exit 1 a failure while reading or writing;
    // /dev/full fails every write with no space left.
    for (const auto& c : cases) {
        const CliRun r = Run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

}  // namespace
