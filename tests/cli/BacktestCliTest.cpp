// qzd-cli backtest over the sample history: the keys, agreement with `validate --issues` and with
// `run --issue`, the written files and the refusals.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "chip/Chip.h"
#include "filter/FilterFactory.h"
#include "main/SchemeFile.h"
#include "shell/TextFile.h"

namespace qzd::test {
namespace {

class BacktestCli : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        ASSERT_EQ(Run({"db", "load-sample"}).rc, 0);
    }
    // The full bet and the given filters.
    std::string Scheme(const std::string& name, const std::vector<std::pair<std::string, std::string>>& filters) {
        TChip chip;
        chip.Chip = "0123,0123,0123,0123,0123,0123,0123,0123";
        chip.ChipMode = kModeQuanPL;
        TFilterFactory fac;
        for (const auto& [n, text] : filters) fac.Add(n)->FilterStr = text;
        const std::string path = File(name);
        EXPECT_TRUE(SaveSchemeFile(path, &chip, &fac));
        return path;
    }
};

TEST_F(BacktestCli, RowsAndSummaryAgreeWithTheHistoryValidation) {
    const std::string scheme = Scheme("zeros.zcp", {{"分组场次过滤", "K|进0球个数:YYYYYYYY:0~2"}});
    const CliRun r = Run({"--json", "backtest", "--scheme", scheme, "--issues", "2012001-2012030", "--csv",
                          File("bt.csv"), "--report", File("bt.html")});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto j = r.Json();
    const CliRun v = Run({"--json", "validate", "--scheme", scheme, "--issues", "2012001-2012030"});
    ASSERT_EQ(v.rc, 0) << v.err;
    const auto rows = v.Json()["rows"];
    ASSERT_EQ(j["issues"].size(), rows.size());
    int64_t cost = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& x = j["issues"][i];
        EXPECT_EQ(x["issue"], rows[i]["issue"]);
        EXPECT_EQ(x["kept"], rows[i]["kept"]);
        EXPECT_EQ(x["removed_by"], rows[i]["kept"].get<bool>() ? nlohmann::json(nullptr) : nlohmann::json("分组场次过滤"));
        EXPECT_EQ(x["cost"], x["lines"].get<int64_t>() * 2);
        EXPECT_EQ(x["net"], x["prize"].get<int64_t>() - x["cost"].get<int64_t>());
        EXPECT_EQ(x["hits"]["8"], rows[i]["kept"].get<bool>() ? 1 : 0);
        EXPECT_TRUE(x["error"].is_null());
        cost += x["cost"].get<int64_t>();
    }
    const auto& s = j["summary"];
    EXPECT_EQ(s["played"], rows.size());
    EXPECT_EQ(s["kept"], v.Json()["kept"]);
    EXPECT_EQ(s["cost"], cost);
    for (const char* key : {"prize", "return", "best", "worst", "longest_dry", "removed_by"}) EXPECT_TRUE(s.contains(key)) << key;
    std::string csv, html;
    ASSERT_TRUE(ReadTextFile(File("bt.csv"), csv));
    ASSERT_TRUE(ReadTextFile(File("bt.html"), html));
    const auto lines = SplitLines(csv);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); }),
              static_cast<long>(rows.size() + 1));
    EXPECT_NE(csv.find("期号,开奖结果,注数"), std::string::npos);
    EXPECT_NE(html.find("方案回测结果"), std::string::npos);
}

TEST_F(BacktestCli, HistoryKindPlaysEachIssueAsARunWithThatIssue) {
    const std::string scheme = Scheme("hist.zcp", {{"开奖历史过滤", "D0;D1;"}});
    const CliRun r = Run({"--json", "backtest", "--scheme", scheme, "--issues", "2014010-2014012"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const auto json = r.Json();  // the loop below ranges over it: it must outlive the loop
    for (const auto& x : json["issues"]) {
        const CliRun run = Run({"--json", "run", "--scheme", scheme, "-o", File("out.zsf"), "--issue", x["issue"]});
        ASSERT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(x["lines"], run.Json()["after"]) << x["issue"];
    }
}

TEST_F(BacktestCli, Refusals) {
    const std::string scheme = Scheme("none.zcp", {});
    struct Case {
        std::vector<std::string> args;
        int rc;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"backtest", "--scheme", scheme, "--issues", "2012x-1"}, 2, "--issues"},
        {{"backtest", "--scheme", scheme, "--issues", "2012001-2012002", "--shrink", "7"}, 2, "--shrink"},
        {{"backtest", "--scheme", File("missing.zcp"), "--issues", "2012001-2012002"}, 1, "投注方案调出失败"},
        {{"backtest", "--scheme", scheme, "--issues", "1999001-1999002"}, 1, "没有开奖结果"},
    };
    for (const auto& c : cases) {
        const CliRun r = Run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args[4];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace qzd::test
