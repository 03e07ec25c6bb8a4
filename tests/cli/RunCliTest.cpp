// qzd-cli run: a scheme's bet followed by its filter set, the kept lines saved; the question for a
// filter whose conditions do not parse; schemes without filters; the current issue; failures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CliTestUtil.h"
#include "shell/TextFile.h"

namespace {

using qzd::test::CliRun;

// Lines of a plain result file.
std::vector<std::string> ResultLines(const std::string& path) {
    std::string text;
    if (!qzd::ReadTextFile(path, text)) return {};
    return qzd::SplitLines(text);
}

class RunCommand : public qzd::test::CliTest {
protected:
    // A scheme: the bet section, then the filter sections (name=stored condition text).
    std::string Scheme(const std::string& chip, const std::vector<std::pair<std::string, std::string>>& filters,
                       const std::string& issue = "2026001", const std::string& file = "s.zcp") {
        std::string s = "[投注]\r\n彩票期号=" + issue + "\r\n选号方式=0\r\n投注复式=" + chip +
                        "\r\n投注方式=全排列\r\n投注设置=\r\n软件=VantorKetrova\r\n\r\n";
        if (!filters.empty()) {
            s += "[过滤]\r\n";
            for (auto& [name, text] : filters) s += name + "=" + text + "\r\n";
            s += "\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n";
        }
        std::string path = (home_ / file).string();
        EXPECT_TRUE(qzd::WriteTextFile(path, s, true));
        return path;
    }
};

// 16 lines (positions 2 and 3 free); 比分过滤 removes a 0:0 second match, 定位过滤 a 3 in position 2.
const char* kChip = "1,0123,0123,0,0,0,0,0";

TEST_F(RunCommand, BetThenFiltersKeepsWhatEveryFilterPasses) {
    std::string scheme = Scheme(kChip, {{"比分过滤", "nYnn:0-0|"}, {"定位过滤", "D|*3******"}});
    CliRun r = Run({"--json", "run", "--scheme", scheme, "-o", File("out.txt"), "--removed", File("gone.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["bet"], 16);
    EXPECT_EQ(j["after"], 9);
    EXPECT_EQ(j["removed"], 7);
    EXPECT_EQ(j["message"].get<std::string>().rfind("过滤前为：16 注。\r\n过滤后为：9 注。", 0), 0u);
    auto kept = ResultLines(File("out.txt"));
    ASSERT_EQ(kept.size(), 9u);
    for (auto& l : kept) {
        ASSERT_EQ(l.size(), 8u);
        EXPECT_FALSE(l[2] == '0') << l;
        EXPECT_FALSE(l[1] == '3') << l;
    }
    EXPECT_EQ(ResultLines(File("gone.txt")).size(), 7u);
}

TEST_F(RunCommand, MultiLineConditionsInStoredForm) {
    // Stored form: CR as ';', LF as character 7. Level tolerance 1-1 on two keep patterns.
    std::string scheme = Scheme(kChip, {{"定位过滤", "E|1-1;\x07K|10******;\x07K|1*0*****"}});
    CliRun r = Run({"--json", "run", "--scheme", scheme, "-o", File("out.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["after"], 6);  // exactly one of "second code 0" / "third code 0": 3 + 3 lines
}

TEST_F(RunCommand, FilterThatDoesNotParseAsksTheQuestion) {
    std::string scheme = Scheme(kChip, {{"比分过滤", "Ynn:1-0|"}, {"定位过滤", "D|*3******"}});
    CliRun yes = Run({"--json", "--yes", "run", "--scheme", scheme, "-o", File("out.txt")});
    ASSERT_EQ(yes.rc, 0) << yes.err;
    EXPECT_EQ(nlohmann::json::parse(yes.out)["after"], 12);  // the broken filter is left out
    EXPECT_EQ(nlohmann::json::parse(yes.out)["skipped"], nlohmann::json::array({"比分过滤"}));

    CliRun no = Run({"--no", "run", "--scheme", scheme, "-o", File("out2.txt")});
    EXPECT_EQ(no.rc, 1);
    EXPECT_NE(no.err.find("过滤条件设置错误，过滤操作被取消！"), std::string::npos) << no.err;
    EXPECT_FALSE(std::filesystem::exists(File("out2.txt")));

    CliRun ask = Run({"run", "--scheme", scheme, "-o", File("out3.txt")});
    EXPECT_EQ(ask.rc, 1);
    EXPECT_NE(ask.err.find("比分过滤 过滤条件设置错误，忽略并继续吗？"), std::string::npos) << ask.err;
}

TEST_F(RunCommand, SchemeWithoutFiltersGivesTheBet) {
    std::string scheme = Scheme(kChip, {});
    CliRun r = Run({"--json", "run", "--scheme", scheme, "-o", File("out.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["bet"], 16);
    EXPECT_EQ(j["after"], 16);
    EXPECT_EQ(j["message"], "");
    EXPECT_EQ(ResultLines(File("out.txt")).size(), 16u);
}

// The kinds that read the history see --issue, else the scheme's issue when it is stored, else
// the newest stored issue; without a database there is none.
TEST_F(RunCommand, CurrentIssueOfTheRun) {
    const std::string plain = Scheme(kChip, {}, "2026002");
    EXPECT_EQ(nlohmann::json::parse(Run({"--json", "run", "--scheme", plain, "-o", File("o.txt")}).out)["issue"], "");

    for (const char* issue : {"2026001", "2026002", "2026003"})
        ASSERT_EQ(Run({"db", "issue-add", issue, "--result", "01230123"}).rc, 0) << issue;
    const std::string unstored = Scheme(kChip, {}, "2025100", "unstored.zcp");
    struct Case {
        std::string Scheme, Given, Want;
    } cases[] = {{plain, "", "2026002"}, {unstored, "", "2026003"}, {plain, "2026001", "2026001"}};
    for (const auto& c : cases) {
        std::vector<std::string> args{"--json", "run", "--scheme", c.Scheme, "-o", File("o.txt")};
        if (!c.Given.empty()) args.insert(args.end(), {"--issue", c.Given});
        const CliRun r = Run(args);
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["issue"], c.Want) << c.Given;
    }
    const CliRun missing = Run({"run", "--scheme", plain, "-o", File("o.txt"), "--issue", "2025100"});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("2025100"), std::string::npos) << missing.err;
}

TEST_F(RunCommand, Failures) {
    CliRun missing = Run({"run", "--scheme", File("none.zcp"), "-o", File("out.txt")});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("投注方案调出失败"), std::string::npos) << missing.err;

    CliRun usage = Run({"run", "-o", File("out.txt")});
    EXPECT_EQ(usage.rc, 2);

    std::string badBet = Scheme("1,0123,0123", {{"定位过滤", "1*******"}});
    CliRun bet = Run({"run", "--scheme", badBet, "-o", File("out.txt")});
    EXPECT_EQ(bet.rc, 1);
    EXPECT_FALSE(bet.err.empty());
    EXPECT_FALSE(std::filesystem::exists(File("out.txt")));
}

// The pattern kinds are in the kind table of every command, so the filter command runs and debugs
// them like the other kinds.
TEST_F(RunCommand, FilterCommandRunsAndDebugsThePatternKinds) {
    CliRun d = Run({"--json", "filter", "--set", "交集滤除=0123****", "--set", "比分过滤=nYnn:2-3|",
                    "--debug", "01230123"});
    ASSERT_EQ(d.rc, 0) << d.err;
    auto j = nlohmann::json::parse(d.out);
    ASSERT_EQ(j["filters"].size(), 2u);
    EXPECT_EQ(j["filters"][0]["name"], "交集滤除");
    EXPECT_EQ(j["filters"][0]["items"][0]["value"], "存在");
    EXPECT_EQ(j["filters"][0]["items"][0]["failed"], true);
    EXPECT_EQ(j["filters"][1]["items"][0]["condition"], "nYnn:2-3|");
    EXPECT_EQ(j["filters"][1]["items"][0]["value"], "2-3");

    ASSERT_TRUE(qzd::WriteTextFile(File("in.txt"), "10000000\r\n20000000\r\n(13)1111111\r\n"));
    CliRun f = Run({"--json", "filter", "--in", File("in.txt"), "-o", File("kept.txt"), "--set",
                    "定位过滤=1*******"});
    ASSERT_EQ(f.rc, 0) << f.err;
    auto k = nlohmann::json::parse(f.out);
    EXPECT_EQ(k["before"], 4);
    EXPECT_EQ(k["after"], 2);
    const std::vector<std::string> want{"20000000", "31111111"};
    EXPECT_EQ(ResultLines(File("kept.txt")), want);
}

}  // namespace
