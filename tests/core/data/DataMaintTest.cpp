// Keeping the history by hand: issue, fixture, odds and tip edits with their refusals (a refused
// edit leaves every stored row as it was), clearing the history, and the media back-fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DataTestUtil.h"
#include "TestUtil.h"
#include "chip/AChipFunc.h"
#include "data/DataImport.h"
#include "data/DataMaint.h"
#include "data/DbQuery.h"
#include "data/EuroBet.h"
#include "data/MediaFunc.h"
#include "data/SampleData.h"
#include "shell/TextFile.h"

namespace qzd::test {
namespace {

const std::string kEuro = "1.5#3.2#5.1#2.0#3.0#3.5#1.8#3.3#4.0#2.6#3.1#2.5#";

// Every row of the history tables as one text, to show that a refused edit changed nothing.
std::string Snapshot() {
    std::string s;
    for (const char* t : {"FL_Issue", "FL_Player", "FL_Bet310", "FL_MediaCommend"}) {
        const DbTable tab = dmLottery.Select(std::string("SELECT * FROM ") + t + " ORDER BY 1, 2");
        s += t;
        for (const auto& row : tab.Rows) {
            s += "\n";
            for (const auto& v : row) s += DbValueToStr(v) + "|";
        }
        s += "\n";
    }
    return s;
}

TIssueEdit Edit(const std::string& issue, const std::string& result = "01230123") {
    TIssueEdit e;
    e.Issue = issue;
    e.EndTime = DbDate::EncodeDate(2024, 3, 9);
    e.Result = result;
    e.Sale = "1234567";
    e.Count1 = "3";
    e.Bonus1 = "100000";
    e.Count2 = "40";
    e.Bonus2 = "900";
    return e;
}

class DataMaintTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_TRUE(TDataMaint::AddIssue(Edit("2024010")).Ok);
    }
};

TEST_F(DataMaintTest, IssueAddSaveDelete) {
    TLotIssueInfo info;
    ASSERT_TRUE(TLotIssue::GetLotIssueInfo("2024010", info));
    EXPECT_EQ(info.Result, "01230123");
    EXPECT_EQ(DbDate::FormatDate(info.EndTime), "2024-03-09");
    EXPECT_EQ(info.Sale, 1234567);
    EXPECT_EQ(info.Bonus1, 100000);
    EXPECT_EQ(info.Count2, 40);

    TIssueEdit e = Edit("2024010", "");  // the draw taken back: undrawn again
    e.Sale = "7";
    e.Bonus2 = " 12 ";
    ASSERT_TRUE(TDataMaint::SaveIssue(e).Ok);
    ASSERT_TRUE(TLotIssue::GetLotIssueInfo("2024010", info));
    EXPECT_EQ(info.Result, "");
    EXPECT_EQ(info.Sale, 7);
    EXPECT_EQ(info.Bonus2, 12);

    ASSERT_TRUE(TDataMaint::SaveFixtures("2024010", {}).Ok);
    ASSERT_TRUE(TDataMaint::DeleteIssue("2024010").Ok);
    EXPECT_EQ(Count("FL_Issue"), 0);
    EXPECT_EQ(Count("FL_Player"), 0);  // the fixtures go first
}

// Sales, prizes and counts of up to ten digits go from the draw-record file to the issue record,
// to the editor's rows and back through its save without losing a digit.
TEST_F(DataMaintTest, MoneyBeyond32BitsIsExactFromImportToSave) {
    const std::vector<TMoney> values{0, 2147483647, 2147483648, 5000000000, 9999999999};
    std::string file = "[足彩进球彩]\r\n";
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string v = std::to_string(values[i]);
        // issue, date, result, sale, winners 1, prize 1, winners 2, prize 2
        file += "202402" + std::to_string(i) + "  2024-02-0" + std::to_string(i + 1) + "  01230123  " + v + "  " + v +
                "  " + v + "  " + v + "  " + v + "\r\n";
    }
    const std::string path = (home_ / "draws.txt").string();
    ASSERT_TRUE(WriteTextFile(path, file, true));
    ASSERT_EQ(ImportDrawRecords(path).Count, static_cast<int>(values.size()));

    const std::vector<TLotIssueInfo> rows = TDataMaint::GetIssueRows();
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string issue = "202402" + std::to_string(i);
        const TMoney v = values[i];
        TLotIssueInfo info;
        ASSERT_TRUE(TLotIssue::GetLotIssueInfo(issue, info));
        EXPECT_EQ(info.Sale, v);
        EXPECT_EQ(info.Bonus1, v);
        EXPECT_EQ(info.Bonus2, v);
        EXPECT_EQ(info.Count1, v);
        EXPECT_EQ(info.Count2, v);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const TLotIssueInfo& r) { return r.Issue == issue; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->Bonus1, v);
        EXPECT_EQ(row->Sale, v);
        // The editor saves the row as shown: the stored values stay as they were.
        TIssueEdit e = Edit(issue);
        e.Sale = e.Count1 = e.Bonus1 = e.Count2 = e.Bonus2 = std::to_string(row->Bonus1);
        const TMaintResult saved = TDataMaint::SaveIssue(e);
        ASSERT_TRUE(saved.Ok) << v << ": " << saved.Message;
        const std::string t = std::to_string(v);
        EXPECT_EQ(dmLottery.GetFirstValStr("SELECT Sale || ' ' || Count1 || ' ' || Bonus1 || ' ' || Count2 || ' ' || "
                                           "Bonus2 FROM FL_Issue WHERE LotIssue=?",
                                           "", {issue}),
                  t + " " + t + " " + t + " " + t + " " + t);
    }
}

TEST_F(DataMaintTest, BadIssueEditsChangeNothing) {
    struct Case {
        const char* what;
        bool add;
        TIssueEdit edit;
        std::string message;
    };
    auto with = [](TIssueEdit e, std::string TIssueEdit::*field, const std::string& v) {
        e.*field = v;
        return e;
    };
    const std::vector<Case> cases{
        {"letters in the sale", true, with(Edit("2024011"), &TIssueEdit::Sale, "12a4"), kMsgSaleNotInt},
        {"letters in the sale on save", false, with(Edit("2024010"), &TIssueEdit::Sale, "abc"), kMsgSaleNotInt},
        {"a sale beyond the ten digits of a draw record", true, with(Edit("2024011"), &TIssueEdit::Sale, "99999999999"),
         kMsgSaleNotInt},
        {"a prize beyond ten digits", false, with(Edit("2024010"), &TIssueEdit::Bonus1, "10000000000"),
         "对不起，一等奖奖金必须为一整数！"},
        {"letters in the winners", true, with(Edit("2024011"), &TIssueEdit::Count1, "x"),
         "对不起，一等奖注数必须为一整数！"},
        {"a decimal prize", false, with(Edit("2024010"), &TIssueEdit::Bonus2, "1.5"),
         "对不起，二等奖奖金必须为一整数！"},
        {"a duplicate issue", true, Edit("2024010"), kMsgIssueAddFailed},
        {"a six-digit issue", true, Edit("202401"), kMsgIssueAddFailed},
        {"a six-digit issue on save", false, Edit("202401"), kMsgIssueSaveFailed},
        {"a code 4 in the result", true, Edit("2024011", "01234012"), kMsgIssueAddFailed},
        {"a code 4 on save", false, Edit("2024010", "01230124"), kMsgIssueSaveFailed},
        {"a short result", false, Edit("2024010", "0123"), kMsgIssueSaveFailed},
        {"saving an issue that is not stored", false, Edit("2024099"), kMsgIssueSaveFailed},
    };
    for (const auto& c : cases) {
        const std::string before = Snapshot();
        const TMaintResult r = c.add ? TDataMaint::AddIssue(c.edit) : TDataMaint::SaveIssue(c.edit);
        EXPECT_FALSE(r.Ok) << c.what;
        EXPECT_EQ(r.Message, c.message) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
}

TEST_F(DataMaintTest, FixturesWithEmptyNamesAndBadMatchNumbers) {
    TFixtureEdits rows;
    rows[0] = {"Inter", "Milan", "17"};
    rows[2] = {"  ", "Roma", ""};
    const TMaintResult r = TDataMaint::SaveFixtures("2024010", rows);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(r.Message, "2024010 期足球Ketrova对阵表更新成功！");
    TArrTeamVs teams;
    TLotIssue::GetIssueTeams("2024010", teams);
    ASSERT_EQ(teams.size(), 4u);
    EXPECT_EQ(teams[0].HostTeam, "Inter");
    EXPECT_EQ(teams[0].MatchID, 17);
    EXPECT_EQ(teams[1].HostTeam, kDefaultHostTeam);
    EXPECT_EQ(teams[1].VisitTeam, kDefaultVisitTeam);
    EXPECT_EQ(teams[2].HostTeam, kDefaultHostTeam);
    EXPECT_EQ(teams[2].VisitTeam, "Roma");

    const std::string before = Snapshot();
    rows[1].MatchID = "12a";
    EXPECT_EQ(TDataMaint::SaveFixtures("2024010", rows).Message, "对不起，比赛编号必须为一整数！");
    rows[1].MatchID = "1); DELETE FROM FL_Issue; --";
    EXPECT_FALSE(TDataMaint::SaveFixtures("2024010", rows).Ok);
    EXPECT_EQ(TDataMaint::SaveFixtures("2024099", {}).Message, kMsgIssueMissing);
    EXPECT_EQ(Snapshot(), before);

    EXPECT_EQ(TDataMaint::DeleteFixtures("").Message, kMsgNoIssueToDelete);
    EXPECT_EQ(TDataMaint::DeleteFixtures("2024010").Count, 4);
    EXPECT_EQ(Count("FL_Player"), 0);
}

TEST_F(DataMaintTest, OddsSavedAndRefused) {
    const TMaintResult ok = TDataMaint::SaveOdds("2024010", TOddsKind::Euro, kEuro);
    ASSERT_TRUE(ok.Ok) << ok.Message;
    EXPECT_EQ(ok.Message, kMsgOddsSaved);
    EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2024010"), kEuro);

    struct Case {
        TOddsKind kind;
        std::string text;
        std::string message;  // "" = the odds check names the value
    };
    const std::vector<Case> cases{
        {TOddsKind::Euro, "1.5##5.1#2.0#3.0#3.5#1.8#3.3#4.0#2.6#3.1#2.5#", kMsgEuroIncomplete},  // an empty cell
        {TOddsKind::Euro, "#3.2#5.1#2.0#3.0#3.5#1.8#3.3#4.0#2.6#3.1#2.5#", kMsgEuroIncomplete},
        {TOddsKind::Euro, "", kMsgEuroIncomplete},
        {TOddsKind::Euro, "1.5#3.x#5.1#2.0#3.0#3.5#1.8#3.3#4.0#2.6#3.1#2.5#", ""},
        {TOddsKind::Jqs, "1,2,3,a;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4", ""},
    };
    const std::string before = Snapshot();
    for (const auto& c : cases) {
        const TMaintResult r = TDataMaint::SaveOdds("2024010", c.kind, c.text);
        EXPECT_FALSE(r.Ok) << c.text;
        if (c.message.empty())
            EXPECT_EQ(r.Message.rfind("对不起，", 0), 0u) << r.Message;
        else
            EXPECT_EQ(r.Message, c.message) << c.text;
    }
    EXPECT_EQ(TDataMaint::SaveOdds("2024099", TOddsKind::Euro, kEuro).Message, kMsgIssueMissing);
    EXPECT_EQ(Snapshot(), before);

    const std::string jqs = "1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4";
    ASSERT_TRUE(TDataMaint::SaveOdds("2024010", TOddsKind::Jqs, jqs).Ok);
    ASSERT_TRUE(TDataMaint::DeleteOdds("2024010", TOddsKind::Euro).Ok);
    EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2024010"), "");
    EXPECT_EQ(TEuroBet::GetJqsBetByIssue("2024010"), jqs);  // only the kind deleted goes
}

TEST_F(DataMaintTest, TipsAddSaveDeleteExport) {
    TMaintResult r = TDataMaint::AddTip("2024010", "体坛", "1(01)2(013)0123", true);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(r.Message, "体坛_6");  // the stored name carries the line count
    ASSERT_TRUE(TDataMaint::AddTip("2024010", "足报", "01230123", false).Ok);
    const std::string before = Snapshot();
    EXPECT_EQ(TDataMaint::AddTip("2024010", "足报", "11111111", false).Message, kMsgTipAddFailed);
    EXPECT_FALSE(TDataMaint::AddTip("2024010", "新", "abc", false).Ok);
    EXPECT_FALSE(TDataMaint::AddTip("2024010", " ", "01230123", false).Ok);
    EXPECT_EQ(TDataMaint::AddTip("2024099", "新", "01230123", false).Message, kMsgIssueMissing);
    EXPECT_EQ(Snapshot(), before);

    Exec("UPDATE FL_MediaCommend SET MatchNum=5");
    ASSERT_TRUE(TDataMaint::SaveTip("2024010", "足报", "(01)1230123").Ok);
    auto tips = TDataMaint::GetTips("2024010");
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[1].MediaName, "足报");
    EXPECT_EQ(tips[1].Commend, "(01)1230123");
    EXPECT_EQ(tips[1].FsCount, 2);
    EXPECT_EQ(tips[1].MatchNum, 0);  // counted again by the next statistics run
    EXPECT_EQ(tips[0].MatchNum, 5);

    ScratchDir dir;
    const std::string file = dir.File("2024010媒体.txt");
    r = TDataMaint::ExportTips("2024010", file);
    ASSERT_TRUE(r.Ok) << r.Message;
    std::string text;
    ASSERT_TRUE(ReadTextFile(file, text));
    EXPECT_EQ(SplitLines(text), (std::vector<std::string>{"1(01)2(013)0123", "(01)1230123"}));

    EXPECT_EQ(TDataMaint::DeleteTip("2024010", "体坛_6").Count, 1);
    EXPECT_EQ(TDataMaint::ClearTips("2024010").Count, 1);
    EXPECT_EQ(TDataMaint::ExportTips("2024010", file).Message, kMsgTipsEmpty);
}

TEST_F(DataMaintTest, ClearHistoryTakesEverythingOfTheIssues) {
    ASSERT_TRUE(TDataMaint::AddIssue(Edit("2024011")).Ok);
    ASSERT_TRUE(TDataMaint::SaveFixtures("2024011", {}).Ok);
    ASSERT_TRUE(TDataMaint::SaveOdds("2024011", TOddsKind::Euro, kEuro).Ok);
    ASSERT_TRUE(TDataMaint::AddTip("2024011", "体坛", "01230123", false).Ok);
    Exec("INSERT INTO FT_Teams(TeamID, TeamName, TeamSimpName) VALUES(1, 'Inter', 'Inter')");
    const TMaintResult r = TDataMaint::ClearHistory();
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Count, 2);
    for (const char* t : {"FL_Issue", "FL_Player", "FL_Bet310", "FL_MediaCommend"}) EXPECT_EQ(Count(t), 0) << t;
    EXPECT_EQ(Count("FT_Teams"), 1);  // the league data is no part of the pool's history
}

// ------------------------------------------------------------------------------------------------
TEST(MtBackfillTest, CountsAndThresholds) {
    // Three tips; the third has only seven positions and is not counted.
    const std::vector<std::string> tips{"0(01)2*####", "0,1,2,3,#,#,#,#", "0123012"};
    // "*" at position 4 holds every code; positions 5..8 are empty in both tips counted.
    const TCodeCount c = TMtBackfill::GetCodeCount(tips);
    EXPECT_EQ(c.Tips[0], 2);
    EXPECT_EQ(c.Count[0][0], 2);
    EXPECT_EQ(c.Count[1][0], 1);
    EXPECT_EQ(c.Count[1][1], 2);
    EXPECT_EQ(c.Share(1, 0), 50);
    EXPECT_EQ(c.Count[3][0], 1);  // "*" holds every code
    EXPECT_EQ(c.Count[3][3], 2);
    EXPECT_EQ(c.Tips[4], 0);

    struct Case {
        int threshold;
        std::string chip;
    };
    // Codes nobody tipped never qualify, so 0 % and 50 % agree; a position without any tip falls
    // back to the lowest code.
    for (const Case& k : std::vector<Case>{{100, "01230000"}, {51, "01230000"}, {50, "0(10)2(3012)0000"},
                                           {0, "0(10)2(3012)0000"}})
        EXPECT_EQ(TMtBackfill::GetChip1234(c, k.threshold), k.chip) << k.threshold;
}

// The sample history: every issue's real tips at 100 % give, per position, only codes that every
// tip counted there holds, or else the most frequent code alone.
class MtBackfillSampleTest : public SampleSuiteTest {};

TEST_F(MtBackfillSampleTest, FullThresholdOnRealTips) {
    int checked = 0;
    for (const std::string& issue : SplitLines(TLotIssue::GetLotIssues(true))) {
        const std::vector<std::string> tips = SplitLines(TMediaFunc::GetMtChips(issue));
        if (tips.empty()) continue;
        const TCodeCount c = TMtBackfill::GetCodeCount(tips);
        const std::string chip = TMtBackfill::GetChip1234(c, 100);
        const auto fields = TAChipFunc::StrChip2StrArr(chip);
        ASSERT_EQ(fields.size(), 8u) << issue << ": " << chip;
        for (int p = 0; p < 8; ++p) {
            ASSERT_GT(c.Tips[p], 0) << issue;
            const int most = *std::max_element(c.Count[p].begin(), c.Count[p].end());
            for (char code : fields[p]) {
                const int n = c.Count[p][code - '0'];
                EXPECT_TRUE(n == c.Tips[p] || (fields[p].size() == 1 && n == most)) << issue << " pos " << p;
            }
        }
        EXPECT_GT(TAChipFunc::GetChipCount(chip), 0);
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

TEST_F(MtBackfillSampleTest, DrawRecordFileOfStoredIssuesAddsNothing) {
    const int64_t before = TDbQuery::IssueCount();
    const TImportResult r = ImportDrawRecords(SampleFile("history/draws.txt"));
    EXPECT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Message, "开奖记录导入完毕，本次共成功导入 0 条记录！");
    EXPECT_EQ(TDbQuery::IssueCount(), before);
}

}  // namespace
}  // namespace qzd::test
