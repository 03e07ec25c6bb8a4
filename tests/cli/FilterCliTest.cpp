// qzd-cli filter and line: runs, filter sets from options and files, questions, debug records.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "model/ChipStream.h"
#include "shell/TextFile.h"

namespace {

namespace fs = std::filesystem;

using qzd::test::CliRun;
using qzd::test::RunCli;

class FilterCli : public qzd::test::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // 256 lines: the first four positions free, the rest 0.
        qzd::WriteTextFile(File("in.txt"), "(0123)(0123)(0123)(0123)0000\r\n", true);
    }
    // Loads an output file as a chip stream and returns its distinct lines; because a set
    // collapses duplicates, the size checks below also show there are none.
    static std::set<std::string> Lines(const std::string& path) {
        qzd::TChipStream s;
        s.LoadFromFile(path);
        std::set<std::string> out;
        for (int i = 0; i < s.RecordCount; ++i) out.insert(s.GetChipStr(i));
        return out;
    }
};

// Counts the 0 codes among the first n characters of a single line; the line must have at least n
// characters. For 00120000, Zeros gives 2.
int Zeros(const std::string& line, size_t n = 4) {
    int z = 0;
    for (size_t i = 0; i < n; ++i) z += line[i] == '0';
    return z;
}

TEST_F(FilterCli, RunWithFiltersFromOptions) {
    // YYYYnnnn limits 进0球个数 to the first four positions and 2~4 is its range, so lines with two or
    // more 0s there are kept.
    CliRun r = RunCli({"--json", "filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--removed", File("gone.bin"),
                       "--set", "分组场次过滤=K|进0球个数:YYYYnnnn:2~4"});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["before"], 256);
    EXPECT_EQ(j["after"], 67);  // 256 less 81 lines without a 0 and 108 with one 0 in the first four
    EXPECT_EQ(j["removed"], 189);
    ASSERT_EQ(j["filters"].size(), 1u);
    EXPECT_EQ(j["filters"][0]["name"], "分组场次过滤");
    EXPECT_EQ(j["filters"][0]["failed"], 189);
    // The JSON message keeps the engine's own breaks, including a lone carriage return before the
    // time taken.
    EXPECT_EQ(j["message"].get<std::string>().rfind("过滤前为：256 注。\r\n过滤后为：67 注。\r过滤耗时：", 0), 0u);
    auto kept = Lines(File("kept.bin")), gone = Lines(File("gone.bin"));
    EXPECT_EQ(kept.size(), 67u);
    EXPECT_EQ(gone.size(), 189u);
    // Every kept line has at least two 0s in the first four positions and every removed one has
    // fewer, so the split is exact.
    for (auto& l : kept) EXPECT_GE(Zeros(l), 2) << l;
    for (auto& l : gone) EXPECT_LT(Zeros(l), 2) << l;

    // Text mode prints the run message with plain line breaks.
    CliRun t = RunCli({"filter", "--in", File("in.txt"), "-o", File("kept.txt"), "--set",
                       "分组场次过滤=K|进0球个数:YYYYnnnn:2~4"});
    ASSERT_EQ(t.rc, 0) << t.err;
    EXPECT_EQ(t.out.rfind("过滤前为：256 注。\n过滤后为：67 注。\n过滤耗时：", 0), 0u);
    EXPECT_NE(t.out.find("\n\n特别提醒：\n使用过滤功能后将不能保证您中奖,\n投注结果是否中奖将取决于你的过滤条件！"),
              std::string::npos);
}

// The two outputs are replaced together: when the second cannot be written, the first keeps
// its old content too; a device named as an output is written to, never replaced.
TEST_F(FilterCli, BothOutputsOrNeither) {
    qzd::WriteFileAtomic(File("kept.bin"), "old");
    // kept.bin already holds old, and the removed file's folder does not exist, so the second
    // output cannot be written.
    CliRun r = RunCli({"filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--removed", File("no/such/gone.bin"),
                       "--set", "分组场次过滤=K|进0球个数:YYYYnnnn:2~4"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(qzd::test::ReadBytes(File("kept.bin")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(Home()), fs::directory_iterator()), 2);  // in.txt, kept.bin

    // /dev/null as the first output: it must be written to, while gone.bin still receives all 189
    // removed lines.
    r = RunCli({"filter", "--in", File("in.txt"), "-o", "/dev/null", "--removed", File("gone.bin"), "--set",
                "分组场次过滤=K|进0球个数:YYYYnnnn:2~4"});
    ASSERT_EQ(r.rc, 0) << r.err;
    // Still a character device, so it was not swapped for a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Lines(File("gone.bin")).size(), 189u);
}

TEST_F(FilterCli, TotalToleranceAndCommonToleranceText) {
    // Two group filters each demanding something of the first match; total 0-1 keeps lines failing one.
    std::vector<std::string> base{"--json", "filter", "--in", File("in.txt"), "-o", File("kept.bin"),
                                  "--set", "分组场次过滤=K|进0球个数:YYnnnnnn:2~2",
                                  "--set", "号码和值过滤=K|进球和值:nnYYnnnn:0~0"};
    CliRun strict = RunCli(base);
    ASSERT_EQ(strict.rc, 0) << strict.err;
    // Both filters pass only when the first two positions are 0 and the sum of positions 3 and 4
    // is 0.
    EXPECT_EQ(nlohmann::json::parse(strict.out)["after"], 1);  // 0000 only
    auto withTotal = base;
    withTotal.insert(withTotal.end(), {"--total", "0-1"});
    CliRun loose = RunCli(withTotal);
    ASSERT_EQ(loose.rc, 0) << loose.err;
    // Worked: the first pair 00 with the second pair not 00 gives 16 − 1 = 15, the reverse gives
    // another 15, plus 0000.
    EXPECT_EQ(nlohmann::json::parse(loose.out)["after"], 1 + 15 + 15);  // at most one of the two fails

    // --comm-err lists the 断点数 item as one that may fail, within the total 0-1.
    CliRun comm = RunCli({"--json", "filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--set",
                          "常用过滤=进0球个数:5~8;断点数:1~1;", "--comm-err", "断点数|", "--total", "0-1"});
    ASSERT_EQ(comm.rc, 0) << comm.err;
    // five or more 0s: a 0 in at least one of the first four; the break item is tolerated
    EXPECT_EQ(nlohmann::json::parse(comm.out)["after"], 256 - 81);
    // This combination ends as a usage error, exit 2, not a runtime failure.
    CliRun bad = RunCli({"filter", "--in", File("in.txt"), "-o", File("k.bin"), "--set", "断点过滤=x", "--total", "2"});
    EXPECT_EQ(bad.rc, 2);
}

TEST_F(FilterCli, SchemeAndFltFiles) {
    qzd::WriteTextFile(File("s.zcp"),
                       "[投注]\r\n投注号码=1\r\n\r\n[过滤]\r\n分组场次过滤=K|进0球个数:YYnnnnnn:2~2\r\n"
                       "号码和值过滤=K|进球和值:nnYYnnnn:0~0\r\n\r\n[容错]\r\n高级过滤=分组场次过滤|号码和值过滤|\r\n"
                       "总容错=Y|0-1\r\n",
                       true);
    // The scheme file carries the same two filters and the total tolerance 0-1 in its [容错]
    // section, so the count is the 1 + 15 + 15 above.
    CliRun r = RunCli({"--json", "filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--scheme", File("s.zcp")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["after"], 31);

    // E|1-1 is the level tolerance: exactly one of its two K conditions must fail. Removed are the
    // line with both pairs 00 (none fails) and the 225 with neither (both fail): 256 − 1 − 225 =
    // 30.
    qzd::WriteTextFile(File("a.flt"), "[过滤]\r\n分组场次过滤=E|1-1;K|进0球个数:YYnnnnnn:2~2;K|进0球个数:nnYYnnnn:2~2\r\n", true);
    CliRun f = RunCli({"--json", "filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--flt", File("a.flt")});
    ASSERT_EQ(f.rc, 0) << f.err;
    EXPECT_EQ(nlohmann::json::parse(f.out)["after"], 30);  // exactly one of the two matches is 0:0

    // A missing scheme file fails at run time (1); --scheme together with --flt is a usage error
    // (2).
    CliRun missing = RunCli({"filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--scheme", File("none.zcp")});
    EXPECT_EQ(missing.rc, 1);
    CliRun two = RunCli({"filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--scheme", File("s.zcp"), "--flt",
                         File("a.flt")});
    EXPECT_EQ(two.rc, 2);
}

TEST_F(FilterCli, ConditionsThatDoNotParseAskTheQuestion) {
    std::vector<std::string> args{"filter", "--in", File("in.txt"), "-o", File("kept.bin"),
                                  "--set", "分组场次过滤=K|进0球个数:YYYYnnnn",
                                  "--set", "号码和值过滤=K|进球和值:YYnnnnnn:0~0"};
    // The first filter has no range; with neither --yes nor --no the question goes unanswered, and
    // the run stops with exit 1 and the question on stderr.
    CliRun ask = RunCli(args);
    EXPECT_EQ(ask.rc, 1);
    EXPECT_NE(ask.err.find("分组场次过滤 过滤条件设置错误，忽略并继续吗？"), std::string::npos) << ask.err;

    auto no = args;
    no.insert(no.begin(), "--no");
    CliRun n = RunCli(no);
    EXPECT_EQ(n.rc, 1);
    EXPECT_NE(n.err.find("过滤条件设置错误，过滤操作被取消！"), std::string::npos) << n.err;
    // A declined question writes no output.
    EXPECT_FALSE(fs::exists(File("kept.bin")));

    auto yes = args;
    yes.insert(yes.begin(), {"--yes", "--json"});
    // Skipping the broken filter leaves 进球和值 0~0 on the first two positions: both must be 0, so 4
    // × 4 = 16 lines.
    CliRun y = RunCli(yes);
    ASSERT_EQ(y.rc, 0) << y.err;
    EXPECT_EQ(nlohmann::json::parse(y.out)["after"], 16);  // only the second filter counts
    EXPECT_EQ(nlohmann::json::parse(y.out)["skipped"], nlohmann::json::array({"分组场次过滤"}));
    yes.erase(yes.begin() + 1);  // text mode names the skipped filter too
    CliRun text = RunCli(yes);
    ASSERT_EQ(text.rc, 0) << text.err;
    EXPECT_NE(text.out.find("\nskipped: 分组场次过滤\n"), std::string::npos) << text.out;

    // A run without broken filters reports an empty list.
    CliRun clean = RunCli({"--json", "filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--set",
                           "号码和值过滤=K|进球和值:YYnnnnnn:0~0"});
    ASSERT_EQ(clean.rc, 0) << clean.err;
    EXPECT_EQ(nlohmann::json::parse(clean.out)["skipped"], nlohmann::json::array());

    // With --no, an unknown filter name also ends with exit 1.
    CliRun unknown = RunCli({"--no", "filter", "--in", File("in.txt"), "-o", File("kept.bin"), "--set", "无此过滤=1"});
    EXPECT_EQ(unknown.rc, 1);
}

// A range no value lies in is a condition that does not parse: the run asks instead of removing
// every line.
TEST_F(FilterCli, RangeWithMinimumAboveMaximumAsksTheQuestion) {
    const std::vector<std::string> args{"filter", "--in", File("in.txt"), "-o", File("kept.bin"),
                                        "--set", "常用过滤=进球和值:6~1"};
    // 6~1 has a minimum above its maximum; without an answer the run stops at the question.
    CliRun ask = Run(args);
    EXPECT_EQ(ask.rc, 1);
    EXPECT_NE(ask.err.find("常用过滤 过滤条件设置错误，忽略并继续吗？"), std::string::npos) << ask.err;
    auto no = args;
    no.insert(no.begin(), "--no");
    // Declined, nothing is written.
    EXPECT_EQ(Run(no).rc, 1);
    EXPECT_FALSE(fs::exists(File("kept.bin")));
    auto yes = args;
    yes.insert(yes.begin(), {"--yes", "--json"});
    CliRun y = Run(yes);
    ASSERT_EQ(y.rc, 0) << y.err;
    EXPECT_EQ(y.Json()["after"], 256);  // the condition is left out
    EXPECT_EQ(y.Json()["skipped"], nlohmann::json::array({"常用过滤"}));
}

// The history kinds on a home without a database and on an empty one say there is no history.
TEST_F(FilterCli, HistoryFilterWithoutHistorySaysSo) {
    // First a home with no database, then one just created by db init and holding no history; the
    // reason named differs between the two.
    for (const bool init : {false, true}) {
        if (init) ASSERT_EQ(Run({"db", "init"}).rc, 0);
        const std::string reason = init ? "没有历史开奖数据" : "没有历史开奖数据（没有打开数据库）";
        const std::vector<std::string> args{"filter", "--in", File("in.txt"), "-o", File("kept.bin"),
                                            "--set", "开奖历史过滤=D0;D1;"};
        CliRun ask = Run(args);
        EXPECT_EQ(ask.rc, 1);
        EXPECT_NE(ask.err.find("开奖历史过滤 " + reason + "，忽略并继续吗？"), std::string::npos) << ask.err;
        auto yes = args;
        yes.insert(yes.begin(), "--yes");
        CliRun y = Run(yes);
        ASSERT_EQ(y.rc, 0) << y.err;
        // Answered with --yes, the filter is skipped and the text output names it with its reason.
        EXPECT_NE(y.out.find("skipped: 开奖历史过滤 (" + reason + ")\n"), std::string::npos) << y.out;
    }
}

TEST_F(FilterCli, EmptyOrMissingInput) {
    qzd::WriteTextFile(File("empty.txt"), "", true);
    CliRun e = RunCli({"filter", "--in", File("empty.txt"), "-o", File("k.bin"), "--set", "断点过滤=K|断点数:YYYYYYYY:0~7"});
    // An empty input is refused with the message asking for bets first, exit 1.
    EXPECT_EQ(e.rc, 1);
    EXPECT_NE(e.err.find("对不起，请先进行投注操作！"), std::string::npos);
    // A missing input fails at run time (1); leaving out --in and -o is a usage error (2).
    CliRun m = RunCli({"filter", "--in", File("nope.txt"), "-o", File("k.bin"), "--set", "断点过滤=K|断点数:YYYYYYYY:0~7"});
    EXPECT_EQ(m.rc, 1);
    CliRun u = RunCli({"filter", "--set", "断点过滤=K|断点数:YYYYYYYY:0~7"});
    EXPECT_EQ(u.rc, 2);
}

TEST_F(FilterCli, DebugRecordsOfOneLine) {
    CliRun r = RunCli({"--json", "filter", "--debug", "00111111", "--set", "常用过滤=进0球个数:1~4;断点数:4~7;",
                       "--set", "分组场次过滤=E|1-2\r\nK|进1球个数:YYYYYYYY:0~8", "--set", "断点过滤=K|断点数:YYYY"});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["filters"].size(), 3u);
    auto& comm = j["filters"][0];
    EXPECT_EQ(comm["name"], "常用过滤");
    ASSERT_EQ(comm["items"].size(), 2u);
    EXPECT_EQ(comm["items"][1]["condition"], "断点数:4~7");
    // On 00111111 断点数 is 1, outside 4~7, so this item fails, matching the filter's total of 1.
    EXPECT_EQ(comm["items"][1]["value"], "1");
    EXPECT_EQ(comm["items"][1]["failed"], true);
    EXPECT_EQ(comm["total"], 1);
    auto& group = j["filters"][1];
    EXPECT_EQ(group["level"], 1);  // no condition failed: below the level tolerance 1..2
    EXPECT_EQ(group["items"].back()["condition"], "本级容错：1-2");
    EXPECT_EQ(j["filters"][2]["message"], "对不起，过滤条件未设置或设置错误!");
    EXPECT_EQ(j["verdict"], "滤除");

    // A four-code line fails at run time with the engine's message, exit 1, unlike the line
    // command below, where it is a usage error (2).
    CliRun bad = RunCli({"filter", "--debug", "0123", "--set", "断点过滤=K|断点数:YYYYYYYY:0~7"});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_NE(bad.err.find("对不起，所设置的投注结果错误，请重新设置！"), std::string::npos);
}

TEST(LineCli, IndicatorsOfALine) {
    // YYYYnnnn limits the counts to the first four positions.
    CliRun r = RunCli({"--json", "line", "33333333", "--select", "YYYYnnnn"});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["line"], "33333333");
    std::map<std::string, int> v;
    for (auto& e : j["indicators"]) v[e["name"]] = e["value"];
    EXPECT_EQ(v["胜场数"], 4);
    EXPECT_EQ(v["平场数"], 4);
    EXPECT_EQ(v["进3球个数"], 4);
    EXPECT_EQ(v["数字AC值"], 0);  // whole line only
    CliRun whole = RunCli({"--json", "line", "01230000"});
    ASSERT_EQ(whole.rc, 0);
    const auto wholeJson = nlohmann::json::parse(whole.out);  // kept alive for the loop
    for (auto& e : wholeJson["indicators"])
        if (e["id"] == 63) {
            EXPECT_EQ(e["value"], 4);
        }
    // A line that is too short, or one with codes such as 4 to 7, is a usage error, exit 2.
    EXPECT_EQ(RunCli({"line", "0123"}).rc, 2);
    EXPECT_EQ(RunCli({"line", "01234567"}).rc, 2);
}

}  // namespace
