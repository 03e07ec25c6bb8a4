// qzd-cli result select|replace|dedup|merge|shuffle|restore and query, through the real binary.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "shell/TextFile.h"

namespace {

using qzd::test::CliRun;
using qzd::test::ReadBytes;
using qzd::test::WriteBytes;

// Ends every line with CRLF, the last one too. An empty list gives an empty file body.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\r\n";
    return s;
}

class ResultOpsCli : public qzd::test::CliTest {
protected:
    nlohmann::json Json(std::vector<std::string> args) {
        args.insert(args.begin(), "--json");
        CliRun r = Run(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        // Returns an empty object on failure so that error output is never parsed. The EXPECT
        // above has already recorded the failure.
        return r.rc == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    }
    std::vector<std::string> Lines(const std::string& name) {
        std::string text;  // files are written in GBK
        EXPECT_TRUE(qzd::ReadTextFile(File(name), text)) << name;
        return qzd::SplitLines(text);
    }
    // Each call overwrites in.txt. An empty list writes an empty file, which the empty-set
    // refusals rely on.
    void Input(const std::vector<std::string>& lines) { WriteBytes(File("in.txt"), Crlf(lines)); }
};

TEST_F(ResultOpsCli, SelectByMoneyScopeAndCustomRanges) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.push_back(std::string("0000") + "0123"[i % 4] + "0" + "0123"[i / 4 % 4] + "0");
    Input(lines);
    auto j = Json({"result", "select", File("in.txt"), File("out.txt"), "--money", "10", "--seed", "3"});
    EXPECT_EQ(j["lines"], 5);
    EXPECT_NE(j["message"].get<std::string>().find("处理后注数：5 注"), std::string::npos);
    j = Json({"result", "select", File("in.txt"), File("out.txt"), "--money", "2000", "--scope", "odd"});
    EXPECT_EQ(j["lines"], 10);
    EXPECT_EQ(Lines("out.txt")[1], lines[2]);
    j = Json({"result", "select", File("in.txt"), File("out.txt"), "--from", "3", "--to", "4"});
    EXPECT_EQ(Lines("out.txt"), (std::vector<std::string>{lines[2], lines[3]}));

    Input({"(01)0000000", "11111111"});
    // The count range applies to each record's line count. (01)0000000 spreads to 2 lines and
    // stays; 11111111 has 1 line and goes.
    j = Json({"result", "select", File("in.txt"), File("out.txt"), "--count-min", "2", "--count-max", "9"});
    EXPECT_EQ(Lines("out.txt"), (std::vector<std::string>{"(01)0000000"}));
}

TEST_F(ResultOpsCli, RefusalsLeaveNoOutput) {
    Input({"01010101", "(01)1111111"});
    struct Case {
        std::vector<std::string> args;
        int rc;
        const char* message;
    } cases[] = {
        {{"select", "--money", "12a"}, 1, "对不起，请正确设置投注金额！"},
        {{"select", "--from", "x", "--to", "3"}, 1, "对不起，请正确设置选注参数！"},
        {{"replace", "--yes", "--replace", "01", "--with", "2"}, 1, "对不起，替换结果串与被替换串必须等长！"},
        {{"replace", "--yes", "--freq", "1", "--quotas", "60,50,0,0"}, 1, "对不起，各号码频率之和不能超过 100%！"},
        {{"replace", "--team", "1", "--codes", "01"}, 1, "执行该操作前需要执行分解复式操作，继续吗？"},
        {{"replace", "--yes", "--team", "1", "--codes", "01", "--rows", "2-9"}, 1, "超出了投注结果的范围"},
        {{"dedup", "--fixed", "Ynnnnnnn"}, 1, "对不起，定位场次数必须为 2～7 场！"},
        {{"dedup", "--fixed", "YYnnnnnn", "--keep", "0"}, 1, "对不起，定位重复结果保留注数不能小于1注！"},
        {{"select"}, 2, "choose one way"},
    };
    for (const auto& c : cases) {
        // Builds "result OP in.txt out.txt" followed by the case's remaining options.
        std::vector<std::string> args{"result", c.args[0], File("in.txt"), File("out.txt")};
        std::vector<std::string> rest(c.args.begin() + 1, c.args.end());
        // --yes is a global option: it goes before the command.
        if (std::find(rest.begin(), rest.end(), "--yes") != rest.end()) {
            rest.erase(std::find(rest.begin(), rest.end(), "--yes"));
            args.insert(args.begin(), "--yes");
        }
        args.insert(args.end(), rest.begin(), rest.end());
        CliRun r = Run(args);
        // Code 1 marks a refusal after parsing, and code 2 the missing way of selecting.
        EXPECT_EQ(r.rc, c.rc) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Every case shares out.txt, so a case that wrote it would also fail this check for every
        // later case.
        EXPECT_FALSE(std::filesystem::exists(File("out.txt"))) << c.args[0];
    }
    // An empty set is refused by every operation.
    Input({});
    // restore is given only the input path and reports the rebuilt chip in its output.
    CliRun r = Run({"result", "restore", File("in.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，当前投注结果为空，无法执行还原操作！"), std::string::npos) << r.err;
}

TEST_F(ResultOpsCli, ReplaceByPositionSubstringAndQuotas) {
    Input({"00000000", "10000000"});
    // Opening position 4 to codes 0 and 1 doubles each of the two lines, giving 4 lines.
    auto j = Json({"result", "replace", File("in.txt"), File("out.txt"), "--team", "4", "--codes", "01"});
    EXPECT_EQ(j["lines"], 4);
    // With --only 1, the expected output changes only the line whose first code is 1, turning it
    // into 30000000.
    Json({"result", "replace", File("in.txt"), File("out.txt"), "--team", "1", "--codes", "3", "--only", "1"});
    EXPECT_EQ(Lines("out.txt"), (std::vector<std::string>{"00000000", "30000000"}));
    Input({"01010101"});
    Json({"result", "replace", File("in.txt"), File("out.txt"), "--replace", "01", "--with", "23"});
    EXPECT_EQ(Lines("out.txt"), (std::vector<std::string>{"23232323"}));
    Input(std::vector<std::string>(10, "22222222"));
    // Position 5 of ten equal lines is shared out by the quotas 50,50,0,0. Five lines get code 1,
    // and the last line gets 0.
    Json({"result", "replace", File("in.txt"), File("out.txt"), "--freq", "5", "--quotas", "50,50,0,0"});
    const auto out = Lines("out.txt");
    EXPECT_EQ(std::count(out.begin(), out.end(), "22221222"), 5);
    EXPECT_EQ(out[9], "22220222");
}

TEST_F(ResultOpsCli, DedupMergeShuffleRestore) {
    Input({"01222222", "01111111", "10333333", "10000000"});
    // Lines that agree on the first two positions form a group, and one line per group is kept.
    // For the 01 and 10 groups, the expected survivors are 01111111 and 10000000.
    auto j = Json({"result", "dedup", File("in.txt"), File("out.txt"), "--fixed", "YYnnnnnn", "--keep", "1"});
    EXPECT_EQ(Lines("out.txt"), (std::vector<std::string>{"01111111", "10000000"}));
    EXPECT_EQ(j["message"], "执行完毕，原注数为：4 注，处理后为：2 注。");

    WriteBytes(File("b.txt"), Crlf({"01222222", "(01)0000000"}));
    // The output path comes first, then the inputs. in.txt and b.txt hold five distinct lines
    // together, matching merged. Only 01222222 and 10000000 appear in both files, which fits the
    // range 2 to 9.
    j = Json({"result", "merge", File("m.txt"), File("in.txt"), File("b.txt"), "--min", "2", "--max", "9"});
    EXPECT_EQ(Lines("m.txt"), (std::vector<std::string>{"01222222", "10000000"}));
    EXPECT_EQ(j["merged"].size(), 5u);
    // A count range that holds none of the merged lines: an empty result is written, no refusal.
    WriteBytes(File("a.txt"), Crlf({"01222222", "10000000"}));
    // m.txt is filled beforehand so the test can see the empty result replace its old content.
    WriteBytes(File("m.txt"), Crlf({"33333333"}));
    // Passing a.txt twice puts each of its lines in two inputs, which is short of the minimum of
    // 3.
    j = Json({"result", "merge", File("m.txt"), File("a.txt"), File("a.txt"), "--min", "3", "--max", "9"});
    EXPECT_EQ(Lines("m.txt"), std::vector<std::string>{});
    EXPECT_EQ(j["merged"].size(), 2u);
    WriteBytes(File("one.txt"), Crlf({"01222222"}));
    CliRun r = Run({"result", "merge", File("m.txt"), File("one.txt")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("当前投注结果小于2注，无法进行合并处理！"), std::string::npos);

    std::vector<std::string> many;
    // Positions 5 to 7 hold the base-4 digits of i, low digit first, so all 50 lines differ.
    for (int i = 0; i < 50; ++i) many.push_back(std::string("0000") + "0123"[i % 4] + "0123"[i / 4 % 4] + "0123"[i / 16 % 4] + "0");
    Input(many);
    // The same seed must give the same bytes twice. The order must differ from the input, and the
    // lines must match once both lists are sorted.
    Json({"result", "shuffle", File("in.txt"), File("s1.txt"), "--seed", "9"});
    Json({"result", "shuffle", File("in.txt"), File("s2.txt"), "--seed", "9"});
    EXPECT_EQ(ReadBytes(File("s1.txt")), ReadBytes(File("s2.txt")));
    auto shuffled = Lines("s1.txt");
    EXPECT_NE(shuffled, many);
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(many.begin(), many.end());
    EXPECT_EQ(shuffled, many);

    // Restore joins, position by position, the codes used across lines: 0, 1 or 2 at position 1,
    // then 1 or 0 at position 2, and so on. This gives 3 × 2 × 2 × 2 × 1 × 2 × 2 × 2 = 192.
    Input({"01230123", "(12)0000000"});
    j = Json({"result", "restore", File("in.txt")});
    EXPECT_EQ(j["chip"], "(012)(01)(02)(03)0(01)(02)(03)");
    EXPECT_EQ(j["count"], 192);
}

TEST_F(ResultOpsCli, QueryFindsLevelsAndSaves) {
    Input({"33333333", "01230123", "0123012(0123)"});
    // Prizes of 500000 and 3000 per level give 2 × 500000 + 3 × 3000 = 1009000.
    auto j = Json({"query", "--in", File("in.txt"), "--draw", "01230123", "--prizes", "500000,3000,100", "--csv",
                   File("q.CSV"), "--lines", File("q.txt")});
    ASSERT_EQ(j["found"].size(), 5u);
    EXPECT_EQ(j["found"][0], (nlohmann::json{{"serial", 2}, {"line", "01230123"}, {"record", "01230123"},
                                            {"level", "一等奖"}, {"prize", 500000}}));
    EXPECT_EQ(j["found"][1]["serial"], 3);
    EXPECT_EQ(j["found"][2]["level"], "中 7 场");
    EXPECT_EQ(j["counts"]["一等奖"], 2);
    EXPECT_EQ(j["counts"]["中 7 场"], 3);
    EXPECT_EQ(j["counts"]["中 6 场"], 0);
    EXPECT_NE(j["text"].get<std::string>().find("奖金合计：1009000 元 "), std::string::npos);
    // The CSV holds a header plus five rows, while the lines file holds only the five found lines.
    EXPECT_EQ(Lines("q.CSV")[0], "注号,投注结果,中奖等级,中奖金额");
    EXPECT_EQ(Lines("q.CSV").size(), 6u);
    EXPECT_EQ(Lines("q.txt").size(), 5u);

    // --levels 2-2 keeps only 33333333, the line that matches two positions.
    j = Json({"query", "--in", File("in.txt"), "--draw", "01230123", "--levels", "2-2"});
    EXPECT_EQ(j["found"].size(), 1u);
    EXPECT_EQ(j["found"][0]["level"], "中 2 场");

    for (const char* bad : {"0123012", "0123a123"}) {
        CliRun r = Run({"query", "--in", File("in.txt"), "--draw", bad});
        EXPECT_EQ(r.rc, 1) << bad;
        EXPECT_NE(r.err.find("对不起，查询号码必须是 8 位"), std::string::npos) << r.err;
    }
    Input({});
    CliRun r = Run({"query", "--in", File("in.txt"), "--draw", "01230123"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，请先进行投注操作！"), std::string::npos);
}

TEST_F(ResultOpsCli, QueryTakesTheDrawAndPrizesOfAnIssue) {
    // load-sample fills the database, and the issue's stored draw and prizes take the place of
    // --draw and --prizes.
    ASSERT_EQ(Run({"db", "load-sample"}).rc, 0);
    Input({"33333333", "03112313", "03112310"});
    auto j = Json({"query", "--in", File("in.txt"), "--issue", "2025001"});
    ASSERT_EQ(j["found"].size(), 2u);
    EXPECT_EQ(j["found"][0]["prize"], 797059);  // the issue's first prize
    EXPECT_EQ(j["found"][1]["prize"], 2218);
    EXPECT_EQ(j["total"], 797059 + 2218);
    // A malformed issue number is a usage error, code 2, not a refusal.
    CliRun r = Run({"query", "--in", File("in.txt"), "--issue", "20x5001"});
    EXPECT_EQ(r.rc, 2);
}

// Prizes of up to ten digits go from the draw-record file through the issue record to the win
// query and its text exactly (the refusal of money that would overflow: tests/core/main).
TEST_F(ResultOpsCli, QueryMoneyBeyond32BitsIsExact) {
    // The amounts sit at and past the signed 32-bit limit, and past the unsigned one.
    const std::vector<std::string> prizes{"0", "2147483647", "2147483648", "5000000000", "9999999999"};
    std::string draws = "[足彩进球彩]\r\n";
    for (size_t i = 0; i < prizes.size(); ++i)
        draws += "202400" + std::to_string(i + 1) + "  2024-01-0" + std::to_string(i + 1) + "  01230123  " + prizes[i] +
                 "  2  " + prizes[i] + "  3  " + prizes[i] + "\r\n";
    WriteBytes(File("draws.txt"), draws);
    ASSERT_EQ(Run({"db", "import-draws", File("draws.txt")}).rc, 0);
    // One line matches the draw fully and two differ in the last position. With all three amounts
    // equal, the total is 3 × the prize.
    Input({"01230123", "01230122", "01230121"});
    for (size_t i = 0; i < prizes.size(); ++i) {
        const std::string issue = "202400" + std::to_string(i + 1);
        auto j = Json({"db", "issue", issue});
        // Comparing dump() text requires the value to be stored as an integer with exactly these
        // digits, since a floating-point value would print differently.
        EXPECT_EQ(j["issue"]["Bonus1"].dump(), prizes[i]);
        j = Json({"query", "--in", File("in.txt"), "--issue", issue});
        ASSERT_EQ(j["found"].size(), 3u) << issue;
        EXPECT_EQ(j["found"][0]["prize"].dump(), prizes[i]);
        // stoll keeps the amount in 64 bits, and 3 × 9999999999 still fits.
        const int64_t p = std::stoll(prizes[i]);
        EXPECT_EQ(j["total"], 3 * p);  // one first prize, two second prizes
        EXPECT_NE(j["text"].get<std::string>().find("一等奖  1 个，共 " + prizes[i] + " 元"), std::string::npos);
        EXPECT_NE(j["text"].get<std::string>().find("奖金合计：" + std::to_string(3 * p) + " 元"), std::string::npos);
    }
}

}  // namespace
