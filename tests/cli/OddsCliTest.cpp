// qzd-cli and the odds: the odds filters with --issue, `result sort` by odds with the stored odds of
// an issue or an odds file, and `result chance`, over the sample history.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestUtil.h"

namespace {

using qzd::test::CliRun;
using qzd::test::ReadBytes;
using qzd::test::RunCli;
using qzd::test::WriteBytes;

// kPl is the directory of the sample odds files, each named <issue>.pl; kIssue is the sample issue
// the tests read.
const std::string kPl = std::string(QZD_SOURCE_DATA_DIR) + "/sample/history/odds/";
const std::string kIssue = "2018030";

// getline adds no item after a trailing separator, and an empty string gives an empty vector.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, sep)) out.push_back(item);
    return out;
}

// Goal-count odds of the sample issue [position][code], read from its odds file here.
std::vector<std::vector<double>> JqsOdds(const std::string& issue) {
    const std::string text = ReadBytes(kPl + issue + ".pl");
    // Takes the values after the last "std=" up to the end of that line: positions are separated
    // by ';' and codes within a position by ','.
    const size_t p = text.rfind("std=") + 4;
    std::vector<std::vector<double>> t;
    for (const auto& g : Split(text.substr(p, text.find_first_of("\r\n", p) - p), ';')) {
        t.emplace_back();
        for (const auto& v : Split(g, ',')) t.back().push_back(std::stod(v));
    }
    return t;
}

// Sums, for each position, the odds of the line's digit there; for example, 00000000 sums t[0][0]
// through t[7][0].
double JqsSum(const std::vector<std::vector<double>>& t, const std::string& line) {
    double s = 0;
    for (int i = 0; i < 8; ++i) s += t[i][line[i] - '0'];
    return s;
}

const std::vector<std::string> kLines{"00000000", "12121212", "33333333", "01230123", "21102011", "10011001", "32103210"};

class OddsCli : public ::testing::Test {
protected:
    // dir_ is a raw pointer created here and deleted in TearDownTestSuite. in.txt holds kLines,
    // one per CRLF line.
    static void SetUpTestSuite() {
        dir_ = new qzd::test::ScratchDir;
        CliRun r = RunCli({"--home", Home(), "db", "load-sample"});
        ASSERT_EQ(r.rc, 0) << r.err;
        std::string text;
        for (const auto& l : kLines) text += l + "\r\n";
        WriteBytes(In(), text);
    }
    static void TearDownTestSuite() { delete dir_; }
    static std::string Home() { return dir_->Path().string(); }
    static std::string In() { return dir_->File("in.txt"); }
    static std::string Out(const std::string& name) { return dir_->File(name); }
    // Every run gets --home and --json, so each result can be read with Json().
    CliRun Cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--home", Home(), "--json"});
        return RunCli(args);
    }
    static std::vector<std::string> Lines(const std::string& txt) {
        std::vector<std::string> out;
        // Each line is cut to its first 8 characters, which drops the \r of CRLF endings.
        for (auto& l : Split(ReadBytes(txt), '\n'))
            if (!l.empty()) out.push_back(l.substr(0, 8));
        return out;
    }
    static qzd::test::ScratchDir* dir_;
};
qzd::test::ScratchDir* OddsCli::dir_ = nullptr;

// Kind 27 with --issue must give ascending odds sums, with 1e-9 of slack for ties. Kind 28 with
// the odds file must give the same sums in reverse, checked by reversing its output.
TEST_F(OddsCli, SortByGoalOddsSumWithTheIssueOrItsOddsFile) {
    const auto t = JqsOdds(kIssue);
    CliRun r = Cli({"result", "sort", In(), Out("by-issue.txt"), "--kind", "27", "--issue", kIssue});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["lines"], kLines.size());
    const auto sorted = Lines(Out("by-issue.txt"));
    ASSERT_EQ(sorted.size(), kLines.size());
    for (size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(JqsSum(t, sorted[i - 1]), JqsSum(t, sorted[i]) + 1e-9);

    r = Cli({"result", "sort", In(), Out("by-file.txt"), "--kind", "28", "--odds", kPl + kIssue + ".pl"});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto down = Lines(Out("by-file.txt"));
    std::reverse(down.begin(), down.end());
    for (size_t i = 0; i < down.size(); ++i) EXPECT_DOUBLE_EQ(JqsSum(t, down[i]), JqsSum(t, sorted[i]));
}

TEST_F(OddsCli, SortRefusals) {
    struct Case {
        const char* Why;
        std::vector<std::string> Args;
        int Rc;
    };
    const std::string garbage = Out("garbage.pl");
    const char raw[] = "\x01\xff\xfe[进球数赔率]\r\nstd=1,2,x\r\n\x00zz";
    // sizeof raw - 1 drops only the terminator, so the embedded \x00 and the bytes after it are
    // written.
    WriteBytes(garbage, std::string(raw, sizeof raw - 1));
    const std::vector<Case> cases{
        {"odds sort without odds source", {"--kind", "27"}, 1},
        {"both sources", {"--kind", "27", "--issue", kIssue, "--odds", kPl + kIssue + ".pl"}, 2},
        {"not an issue", {"--kind", "27", "--issue", "20x8"}, 2},
        {"unknown issue", {"--kind", "27", "--issue", "1999001"}, 1},
        {"missing odds file", {"--kind", "23", "--odds", Out("none.pl")}, 1},
        {"odds file of garbage", {"--kind", "29", "--odds", garbage}, 1},
    };
    for (const auto& c : cases) {
        // --no answers any prompt. Conflicting sources or a malformed issue are usage errors (2),
        // while a missing source, an unknown issue, or a missing or garbage odds file exit 1.
        std::vector<std::string> args{"--no", "result", "sort", In(), Out("refused.txt")};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        CliRun r = Cli(args);
        EXPECT_EQ(r.rc, c.Rc) << c.Why << ": " << r.err;
    }
    // Without odds the sort asks whether to edit them; --no answers and nothing is written.
    CliRun r = Cli({"--no", "result", "sort", In(), Out("none.txt"), "--kind", "29", "--odds", garbage});
    EXPECT_NE(r.err.find("对不起，投注结果没有排序"), std::string::npos) << r.err;
}

TEST_F(OddsCli, FilterWithOddsFromTheIssue) {
    const auto t = JqsOdds(kIssue);
    // The condition carries the odds; --issue makes the issue current for the run.
    std::string odds;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i) odds += "|";
        // Positions are separated by '|' and their four codes by ','; std::to_string writes six
        // decimals.
        for (size_t c = 0; c < 4; ++c) odds += (c ? "," : "") + std::to_string(t[i][c]);
    }
    CliRun r = Cli({"filter", "--in", In(), "-o", Out("kept.txt"), "--issue", kIssue, "--set",
                    std::string("进球数赔率过滤=") + odds + ";K|赔率和:YYYYYYYY:0~27"});
    ASSERT_EQ(r.rc, 0) << r.err;
    std::vector<std::string> want;
    for (const auto& l : kLines)
        if (JqsSum(t, l) <= 27) want.push_back(l);
    // The kept set must be neither empty nor all lines, so the 0~27 range actually splits the
    // input.
    ASSERT_GT(want.size(), 0u);
    ASSERT_LT(want.size(), kLines.size());
    EXPECT_EQ(Lines(Out("kept.txt")), want);

    // The same condition with an issue not in the history stops at the issue lookup.
    r = Cli({"filter", "--in", In(), "-o", Out("kept2.txt"), "--issue", "1999001", "--set",
             std::string("进球数赔率过滤=") + odds + ";K|赔率和:YYYYYYYY:0~27"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("对不起，该期数据不存在！"), std::string::npos) << r.err;
}

TEST_F(OddsCli, ChanceOfASetFromTheGoalOdds) {
    const auto t = JqsOdds(kIssue);
    double expect = 0;
    for (const auto& l : kLines) {
        double p = 1;
        // Each position's odds become probabilities by taking reciprocals and normalising them to
        // sum 1. For example, odds 2, 4, 8, 8 give 0.5, 0.25, 0.125, 0.125, so code 0 gets 0.5. A
        // line's chance is the product over its eight positions, and the set's chance is the sum
        // over its lines.
        for (int i = 0; i < 8; ++i) {
            double norm = 0;
            for (double v : t[i]) norm += 1 / v;
            p *= (1 / t[i][l[i] - '0']) / norm;
        }
        expect += p;
    }
    CliRun r = Cli({"result", "chance", "--in", In(), "--issue", kIssue});
    ASSERT_EQ(r.rc, 0) << r.err;
    // The odds file holds two decimals; the system reads them exactly, the test in binary.
    EXPECT_NEAR(r.Json()["chance"].get<double>(), expect, expect * 1e-9);
    EXPECT_EQ(r.Json()["lines"], kLines.size());

    // An issue with no stored odds refuses the chance with exit 1.
    r = Cli({"result", "chance", "--in", In(), "--issue", "1999001"});
    EXPECT_EQ(r.rc, 1);
}

}  // namespace
