// qzd-cli db maintenance commands: issue, fixture, odds and tip edits with their refusals, the
// history cleared after the question, the back-fill and the league-match look-up, run through
// the real binary.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "CliTestUtil.h"

namespace {

using nlohmann::json;
using qzd::test::CliRun;

// Every call here goes through Db, which puts --json db ahead of the arguments, so a success can
// be read back as JSON and compared field by field.
class DbMaintCli : public qzd::test::CliTest {
protected:
    // Takes the arguments by value and prepends the two words, e.g. {"issue", "2024010"} runs
    // `--json db issue 2024010`.
    CliRun Db(std::vector<std::string> args) {
        args.insert(args.begin(), {"--json", "db"});
        return Run(args);
    }
    // A failed read is logged as a test failure and gives an empty json, so the caller's
    // subscripts compare against null instead of parsing error text.
    json Issue(const std::string& issue) {
        const CliRun r = Db({"issue", issue});
        EXPECT_EQ(r.rc, 0) << r.err;
        return r.rc == 0 ? r.Json() : json();
    }
};

TEST_F(DbMaintCli, IssueAddSaveDelete) {
    CliRun r = Db({"issue-add", "2024010", "--date", "2024-03-09", "--result", "01230123", "--sale", "5000",
                   "--winners1", "2", "--prize1", "90000"});
    ASSERT_EQ(r.rc, 0) << r.err;
    json j = Issue("2024010");
    EXPECT_EQ(j["issue"]["Result"], "01230123");
    EXPECT_EQ(j["issue"]["EndTime"], "2024-03-09");
    EXPECT_EQ(j["issue"]["Bonus1"], 90000);

    // The save writes the whole row from what is given: only the date and sale are passed, so the
    // result set by issue-add reads back empty while the sale becomes 7.
    r = Db({"issue-save", "2024010", "--date", "2024-03-10", "--sale", "7"});
    ASSERT_EQ(r.rc, 0) << r.err;
    j = Issue("2024010");
    EXPECT_EQ(j["issue"]["Result"], "");  // what is not given is stored as the editor's empty cell
    EXPECT_EQ(j["issue"]["Sale"], 7);

    ASSERT_EQ(Db({"fixtures-save", "2024010", "--match", "Inter|Milan|17", "--match", "|Roma"}).rc, 0);
    j = Issue("2024010");
    // Two --match options still read back as four fixtures; an empty host and the rows not given
    // read back with the placeholders 主队 and 客队.
    ASSERT_EQ(j["fixtures"].size(), 4u);
    EXPECT_EQ(j["fixtures"][0]["MatchID"], 17);
    EXPECT_EQ(j["fixtures"][1]["HostTeam"], "主队");
    EXPECT_EQ(j["fixtures"][3]["VisitTeam"], "客队");

    r = Db({"issue-delete", "2024010"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(Db({"issue", "2024010"}).rc, 1);
}

// Bad input: the engine's message on stderr, exit 1, nothing stored changed.
TEST_F(DbMaintCli, BadInputChangesNothing) {
    ASSERT_EQ(Db({"issue-add", "2024010", "--result", "01230123", "--sale", "5"}).rc, 0);
    // The stored issue as JSON before any bad command; each case must leave this text exactly as
    // it was.
    const std::string before = Db({"issue", "2024010"}).out;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"issue-add", "2024011", "--sale", "12a"}, "对不起，销售金额必须为一整数！"},
        {{"issue-save", "2024010", "--sale", "x"}, "对不起，销售金额必须为一整数！"},
        {{"issue-add", "2024010"}, "对不起，彩票期号信息添加失败！"},
        {{"issue-save", "2024010", "--result", "01230124"}, "对不起，本期数据保存失败！"},
        {{"fixtures-save", "2024010", "--match", "A|B|1x"}, "对不起，比赛编号必须为一整数！"},
        {{"odds-save", "2024010", "--kind", "euro", "1.5##5.1#2.0#3.0#3.5#1.8#3.3#4.0#2.6#3.1#2.5#"},
         "对不起，请输入完整的胜负赔率数据！"},
        {{"tip-add", "2024099", "体坛", "01230123"}, "对不起，该期数据不存在！"},
    };
    for (const auto& c : cases) {
        const CliRun r = Db(c.args);
        EXPECT_EQ(r.rc, 1) << c.args[0] << ": " << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[0] << ": " << r.err;
        EXPECT_EQ(Db({"issue", "2024010"}).out, before) << c.args[0];
    }
    // A six-digit issue is a usage error before the database is touched.
    EXPECT_EQ(Db({"issue-delete", "202401"}).rc, 2);
    EXPECT_EQ(Db({"odds-save", "2024010", "--kind", "asian", "1"}).rc, 2);
}

TEST_F(DbMaintCli, OddsAndTips) {
    ASSERT_EQ(Db({"issue-add", "2024010"}).rc, 0);
    const std::string euro = "1.5#3.2#5.1#2.0#3.0#3.5#1.8#3.3#4.0#2.6#3.1#2.5#";
    CliRun r = Db({"odds-save", "2024010", "--kind", "euro", euro});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["message"], "恭喜，本期赔率数据保存成功！");
    EXPECT_EQ(Issue("2024010")["odds"]["Bet310"], euro);
    ASSERT_EQ(Db({"odds-delete", "2024010", "--kind", "euro"}).rc, 0);
    EXPECT_EQ(Issue("2024010")["odds"]["Bet310"], "");

    // --auto-count names the tip by its line count: 1(01)2(013)0123 expands to 2 × 3 = 6 single
    // lines, hence 体坛_6.
    r = Db({"tip-add", "2024010", "体坛", "1(01)2(013)0123", "--auto-count"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["name"], "体坛_6");
    ASSERT_EQ(Db({"tip-add", "2024010", "足报", "01230123"}).rc, 0);
    ASSERT_EQ(Db({"tip-save", "2024010", "足报", "(01)1230123"}).rc, 0);
    json tips = Issue("2024010")["tips"];
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[1]["Commend"], "(01)1230123");
    // FsCount follows the saved text, not the added one: (01)1230123 expands to 2 lines.
    EXPECT_EQ(tips[1]["FsCount"], 2);

    r = Db({"tips-export", "2024010", File("tips.txt")});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["count"], 2);
    EXPECT_EQ(qzd::test::ReadBytes(File("tips.txt")), "1(01)2(013)0123\r\n(01)1230123\r\n");

    // Back-fill over the two tips at 100 %: the codes both hold, else the most frequent.
    r = Db({"backfill", "2024010"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["chip"], "11230123");
    // Shares for codes 0..3 at the first position: the tips hold 1 and (01), so code 0 is in one
    // of the two tips (50) and code 1 in both (100).
    EXPECT_EQ(r.Json()["shares"][0], json({50, 100, 0, 0}));
    r = Db({"backfill", "2024010", "--range", "50"});
    // At 50 % a code held by either tip is kept: (10)(10)2(301)0123 expands to 2 × 2 × 3 = 12
    // lines.
    EXPECT_EQ(r.Json()["chip"], "(10)(10)2(301)0123");
    EXPECT_EQ(r.Json()["count"], 12);

    ASSERT_EQ(Db({"tip-delete", "2024010", "体坛_6"}).Json()["count"], 1);
    EXPECT_EQ(Db({"tips-clear", "2024010"}).rc, 1);  // a question needs --yes
    // --yes answers the question, so the clear goes ahead.
    r = Run({"--json", "--yes", "db", "tips-clear", "2024010"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["count"], 1);
    // With no tips left the export has nothing to write and fails.
    EXPECT_EQ(Db({"tips-export", "2024010", File("tips.txt")}).rc, 1);
}

TEST_F(DbMaintCli, ClearAfterTheQuestionOnTheSample) {
    ASSERT_EQ(Db({"load-sample"}).rc, 0);
    // --no declines the question: the clear is refused with exit 1 and all 597 sample issues
    // remain.
    CliRun r = Run({"--json", "--no", "db", "clear"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(Db({"issues"}).Json()["count"], 597);

    r = Db({"matches", "--league", "英超联赛", "--season", "2010-2011", "--round", "1"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_GT(r.Json()["count"].get<int>(), 0);
    // A date with no league matches is an error, exit 1.
    EXPECT_EQ(Db({"matches", "--date", "1999-01-01"}).rc, 1);

    r = Run({"--json", "--yes", "db", "clear"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.Json()["count"], 597);
    EXPECT_EQ(Db({"issues"}).Json()["count"], 0);
    EXPECT_EQ(Db({"issue", "2010001"}).rc, 1);
    // The league matches stay for the fixture picker.
    EXPECT_EQ(Db({"matches", "--date", "2010-08-14"}).rc, 0);
}

}  // namespace
