// Issues, fixtures, league matches and media tips over a small hand-made history.
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "data/LotIssue.h"
#include "data/MediaFunc.h"

#include <sqlcipher/sqlite3.h>

namespace qzd::test {
namespace {

// Issues are added out of order. 2020002 has an empty result, 2020003 has seven codes and a
// trailing blank, and 2019050 belongs to the previous year.
class LotIssueTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        AddIssue("2020001", "2020-01-04", "01230123");
        AddIssue("2020002", "2020-01-11", "");  // no draw yet
        AddIssue("2020003", "2020-01-18", "3333000 ");
        AddIssue("2019050", "2019-12-28", "11111111");
        AddIssue("2020004", "2020-01-25", "22222222");
    }
};

TEST_F(LotIssueTest, NeighboursAndLists) {
    // Neighbours go by issue order across years, so the issue before 2020001 is 2019050. The first
    // and last issues have no neighbour on one side and give "".
    EXPECT_EQ(TLotIssue::GetPrevIssue("2020001"), "2019050");
    EXPECT_EQ(TLotIssue::GetPrevIssue("2019050"), "");
    EXPECT_EQ(TLotIssue::GetNextIssue("2020003"), "2020004");
    EXPECT_EQ(TLotIssue::GetNextIssue("2020004"), "");
    EXPECT_EQ(TLotIssue::GetLotIssues(true), "2020004\r\n2020003\r\n2020002\r\n2020001\r\n2019050");
    // GetLotIssues(false) lists only issues still to come; all five here lie in the past.
    EXPECT_EQ(TLotIssue::GetLotIssues(false), "");  // all in the past
    EXPECT_EQ(TLotIssue::GetMaxPlayerIssue(), "");
    EXPECT_EQ(TLotIssue::GetMaxOddsIssue("FL_Issue"), "2020004");
    // A table name with extra SQL gives "", and the count check below shows FL_Issue is still
    // intact.
    EXPECT_EQ(TLotIssue::GetMaxOddsIssue("FL_Issue; DROP TABLE FL_Issue"), "");
    EXPECT_EQ(Count("FL_Issue"), 5);
}

TEST_F(LotIssueTest, ResultsByIssue) {
    // An issue without a row gives the result of the latest issue below it; Back skips rows.
    EXPECT_EQ(TLotIssue::GetKjResultByIssue("2020001", 0), "01230123");
    // 2020001x has no row but sorts just above 2020001, so it takes that issue's result. A Back of
    // 1 then steps to 2019050.
    EXPECT_EQ(TLotIssue::GetKjResultByIssue("2020001x", 0), "01230123");
    EXPECT_EQ(TLotIssue::GetKjResultByIssue("2020001x", 1), "11111111");
    // One row back from 2020003 is 2020002, whose result is empty.
    EXPECT_EQ(TLotIssue::GetKjResultByIssue("2020003", 1), "");  // undrawn issue
    EXPECT_EQ(TLotIssue::GetKjResultByIssue("2020001", 2), "");  // fewer rows
    // Results are listed in ascending issue order with the empty 2020002 left out; naming an issue
    // keeps only those below it.
    EXPECT_EQ(TLotIssue::GetAllKJResult("", false), "11111111\r\n01230123\r\n3333000 \r\n22222222");
    EXPECT_EQ(TLotIssue::GetAllKJResult("2020003", false), "11111111\r\n01230123");
    EXPECT_EQ(TLotIssue::GetLastKJResult(), "22222222");
    // Issues below 2020004 are listed in descending order, and here the empty 2020002 stays as a
    // blank line.
    EXPECT_EQ(TLotIssue::GetAllHisResultByIssue("2020004"), "3333000 \r\n\r\n01230123\r\n11111111");
}

TEST_F(LotIssueTest, IssueRecord) {
    Exec("UPDATE FL_Issue SET Sale=100, Count1=2, Bonus1=300, Count2=4, Bonus2=5, Memo='m' WHERE LotIssue='2020001'");
    TLotIssueInfo info;
    ASSERT_TRUE(TLotIssue::GetLotIssueInfo("2020001", info));
    EXPECT_EQ(info.Result, "01230123");
    EXPECT_EQ(DbDate::FormatDate(info.EndTime), "2020-01-04");
    EXPECT_EQ(info.Sale, 100);
    EXPECT_EQ(info.Count1, 2);
    EXPECT_EQ(info.Bonus1, 300);
    EXPECT_EQ(info.Bonus2, 5);
    EXPECT_EQ(info.Memo, "m");

    TLotIssueInfo missing;
    missing.Sale = 77;
    missing.Result = "x";
    missing.Bonus1 = 9;
    // For a missing issue the lookup returns false, sets Issue, and clears Result and Bonus1. Sale
    // keeps the caller's 77.
    EXPECT_FALSE(TLotIssue::GetLotIssueInfo("2030001", missing));
    EXPECT_EQ(missing.Issue, "2030001");
    EXPECT_EQ(missing.Result, "");
    EXPECT_EQ(missing.Bonus1, 0);
    EXPECT_EQ(missing.Sale, 77);  // left as the caller set it
    EXPECT_EQ(TLotIssue::GetLotIssueEndTime("2030001"), 0);
    EXPECT_EQ(TLotIssue::GetIssueDate("2020004"), DbDate::EncodeDate(2020, 1, 25));
}

TEST_F(LotIssueTest, IssueRangeSqlInBothDirections) {
    DbParams up, down;
    const std::string a = TLotIssue::CreateIssueSql("2019050", "2020003", up);
    const std::string b = TLotIssue::CreateIssueSql("2020003", "2019050", down);
    auto issues = [](const std::string& sql, const DbParams& p) {
        return dmLottery.GetSomeValStr("SELECT LotIssue FROM (" + sql + ")", ",", false, p);
    };
    // Either order of bounds gives an inclusive range, listed in the direction the bounds are
    // given. 2020002, with its empty result, is absent from both.
    EXPECT_EQ(issues(a, up), "2019050,2020001,2020003");
    EXPECT_EQ(issues(b, down), "2020003,2020001,2019050");
}

TEST_F(LotIssueTest, IssuesByDate) {
    using DbDate::EncodeDate;
    // The lookup gives the first issue whose end date is on or after the given date; half a day
    // past 2020-01-11 already moves on to 2020003.
    EXPECT_EQ(TLotIssue::GetLotIssueByDate(EncodeDate(2020, 1, 5)), "2020002");
    EXPECT_EQ(TLotIssue::GetLotIssueByDate(EncodeDate(2020, 1, 11)), "2020002");
    EXPECT_EQ(TLotIssue::GetLotIssueByDate(EncodeDate(2020, 1, 11) + 0.5), "2020003");
    EXPECT_EQ(TLotIssue::GetLotIssueByDate(EncodeDate(2021, 1, 1)), "");
    // Both ends of the range are inclusive, and the issues are joined by a bare CR.
    EXPECT_EQ(TLotIssue::GetIssueByDateAsc(EncodeDate(2020, 1, 4), EncodeDate(2020, 1, 18)), "2020001\r2020002\r2020003");
    EXPECT_EQ(TLotIssue::GetIssueByDateAsc(EncodeDate(2020, 1, 5), EncodeDate(2020, 1, 17)), "2020002");
    // Nothing undrawn in the last 30 days: today.
    EXPECT_EQ(TLotIssue::GetLastUpdateIssueDate(), DbDate::Today());
    AddIssue("2099001", DbDate::FormatDate(DbDate::Today() + 3), "");
    AddIssue("2099002", DbDate::FormatDate(DbDate::Today() + 10), "");
    EXPECT_EQ(TLotIssue::GetLastUpdateIssueDate(), DbDate::Today() + 3);
    EXPECT_EQ(TLotIssue::GetLotIssues(false), "2099002\r\n2099001");
    // A date of 0 gives 2099001, the first issue after today, rather than the earliest issue
    // 2019050.
    EXPECT_EQ(TLotIssue::GetLotIssueByDate(0), "2099001");
}

// Fixtures are inserted out of ItemID order and come back sorted by ItemID. MatchType and the team
// IDs come from FT_MatchInfo when MatchID is set; a NULL MatchID gives zeros.
TEST_F(LotIssueTest, FixturesWithAndWithoutLeagueMatch) {
    Exec("INSERT INTO FT_MatchInfo (MatchID, MatchType, HostTeam, VisitTeam) VALUES (7, 2, 11, 12)");
    Exec("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) VALUES ('2020001', 2, 'C', 'D', NULL)");
    Exec("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) VALUES ('2020001', 1, 'A', 'B', 7)");
    TArrTeamVs teams;
    TLotIssue::GetIssueTeams("2020001", teams);
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].ItemID, 1);
    EXPECT_EQ(teams[0].MatchID, 7);
    EXPECT_EQ(teams[0].MatchType, 2);
    EXPECT_EQ(teams[0].HostTeam, "A");
    EXPECT_EQ(teams[0].HostTeamID, 11);
    EXPECT_EQ(teams[0].VisitTeamID, 12);
    EXPECT_EQ(teams[1].MatchID, 0);
    EXPECT_EQ(teams[1].MatchType, 0);
    EXPECT_EQ(teams[1].VisitTeam, "D");
    // The same vector is reused, and an issue without fixtures leaves it empty.
    TLotIssue::GetIssueTeams("2020002", teams);
    EXPECT_TRUE(teams.empty());
    EXPECT_EQ(TLotIssue::GetMaxPlayerIssue(), "2020001");
}

class MatchTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The fourth column is a flag: only the Serie A league has it set, and
        // GetMatchTypes(false, true) below returns just that league.
        Exec("INSERT INTO FT_MatchType VALUES (1, '意大利甲级联赛', '意甲联赛', 1), (2, '英国超级联赛', '英超联赛', 0)");
        Exec("INSERT INTO FT_Teams VALUES (1, 'Team One FC', 'One'), (2, 'Team Two FC', 'Two')");
        const char* rows[] = {
            "(1, 1, 2005, 1, '2004-09-01', 1, 2, 2, 1, NULL)", "(2, 1, 2005, 1, '2004-09-02', 2, 1, 0, 0, NULL)",
            "(3, 1, 2005, 2, '2004-09-08', 1, 2, 0, 3, NULL)", "(4, 1, 2006, 1, '2005-09-01', 1, 2, -1, -1, NULL)",
            "(5, 2, 2005, 3, '2004-09-01 15:00', 2, 1, 1, 0, 0)"};
        for (const char* r : rows)
            Exec(std::string("INSERT INTO FT_MatchInfo (MatchID, MatchType, LeagueSeason, LeagueRound, MatchDate, "
                             "HostTeam, VisitTeam, Winning, Losing, Result310) VALUES ") +
                 r);
    }
    std::string Outcomes() {
        return dmLottery.GetSomeValStr("SELECT ifnull(Result310, 'n') FROM FT_MatchInfo ORDER BY MatchID", ",", false);
    }
};

// CalcResult310(false) fills only the NULL outcomes from goals: 2–1 gives 3, 0–0 gives 1 and 0–3
// gives 0. The unplayed match 4 stays NULL. UpdateMatchVal(true) recomputes the stored outcomes as
// well, giving -1 for unplayed.
TEST_F(MatchTest, OutcomesFromGoals) {
    EXPECT_EQ(TMatch::CalcResult310(false), 3);
    EXPECT_EQ(Outcomes(), "3,1,0,n,0");  // match 5 keeps its (wrong) stored outcome
    EXPECT_EQ(TMatch::UpdateMatchVal(true), 4);
    EXPECT_EQ(Outcomes(), "3,1,0,-1,3");
}

TEST_F(MatchTest, SeasonsRoundsAndRecords) {
    // Season 2005 is shown as 2004-2005 赛季, and league 0 means every league.
    EXPECT_EQ(TMatch::CreateAllSeason(1), "2004-2005 赛季\r\n2005-2006 赛季");
    EXPECT_EQ(TMatch::CreateAllSeason(0), "2004-2005 赛季\r\n2005-2006 赛季");
    EXPECT_EQ(TMatch::CreateAllSeason(2), "2004-2005 赛季");
    EXPECT_EQ(TMatch::CreateAllRound(1, 2005), "1\r\n2");
    EXPECT_EQ(TMatch::GetSeasonVal("2004-2005 赛季"), 2005);
    EXPECT_GT(TMatch::GetSeasonVal("全部"), 2000);  // not a number: the current year
    DbTable t = TMatch::GetMatchInfoRecord(1, 2005, 1);
    ASSERT_EQ(t.Rows.size(), 2u);
    EXPECT_EQ(t.Columns[1], "HostTeam");
    EXPECT_EQ(DbValueToStr(t.Rows[0][1]), "One");
    // Records carry the teams' short names. In match 2 team 1 is the visitor, so One appears in
    // column 2.
    EXPECT_EQ(DbValueToStr(t.Rows[1][2]), "One");
    // With a date instead of season and round, matches on that day are returned. Match 5 at 15:00
    // counts for 2004-09-01, and league 0 covers both leagues.
    EXPECT_EQ(TMatch::GetMatchInfoRecord(0, DbDate::EncodeDate(2004, 9, 1)).Rows.size(), 2u);
    EXPECT_EQ(TMatch::GetMatchInfoRecord(2, DbDate::EncodeDate(2004, 9, 1)).Rows.size(), 1u);
    EXPECT_EQ(TMatch::GetMatchInfoRecord(1, DbDate::EncodeDate(2004, 9, 3)).Rows.size(), 0u);
}

TEST_F(MatchTest, LeaguesAndClubs) {
    // A league can be found by its short name or its full name; an unknown name gives -1.
    EXPECT_EQ(TMatch::GetMatchTypeByName("英超联赛"), 2);
    EXPECT_EQ(TMatch::GetMatchTypeByName("意大利甲级联赛"), 1);
    EXPECT_EQ(TMatch::GetMatchTypeByName("none"), -1);
    EXPECT_EQ(TMatch::GetMatchTypes(true, false), "意甲联赛\r\n英超联赛");
    EXPECT_EQ(TMatch::GetMatchTypes(false, true), "意大利甲级联赛");
    EXPECT_EQ(TMatch::GetTeamNameById(2), "Team Two FC");
    EXPECT_EQ(TMatch::GetTeamSimpNameByID(1), "One");
    EXPECT_EQ(TMatch::GetTeamNameById(99), "");
    EXPECT_EQ(TMatch::GetRoundNameByID(12), "12");
}

// 2020002 has an empty result and 2020005 no draw row, so their counts stay NULL. A * in the tip
// counts as a hit, so 2*2*2*2* scores 8 against 22222222.
TEST_F(LotIssueTest, MediaTipsAndHitCounts) {
    const char* ins = "INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, FsCount) VALUES (?, ?, ?, 1)";
    Exec(ins, {"2020001", "B", "0(12)(23)3 0123"});
    Exec(ins, {"2020001", "A", "10001000"});  // hits nothing
    Exec(ins, {"2020002", "A", "01230123"});  // undrawn
    Exec(ins, {"2020004", "A", "2*2*2*2*"});
    Exec(ins, {"2020005", "A", "22222222"});  // no draw row: never scored against an older draw
    EXPECT_EQ(TMediaFunc::CalcShot("0(12)(23)30123", "01230123"), 8);
    // Comma-separated groups score 01, 2, 013, 0123 and 3. Neither the # position nor the first
    // and seventh groups hit, which gives 5.
    EXPECT_EQ(TMediaFunc::CalcShot("1,01,2,013,#,0123,0,3", "01230123"), 5);
    EXPECT_EQ(TMediaFunc::UpdateNullMTStat(), 3);
    auto hits = [] {
        return dmLottery.GetSomeValStr(
            "SELECT ifnull(MatchNum, 'n') FROM FL_MediaCommend ORDER BY LotIssue, MediaName", ",", false);
    };
    EXPECT_EQ(hits(), "0,8,n,8,n");
    // A tip with no hit is looked at again by every run, but its 0 stands: nothing is written.
    const int before = sqlite3_total_changes(dmLottery.Handle());
    EXPECT_EQ(TMediaFunc::UpdateNullMTStat(), 0);
    EXPECT_EQ(sqlite3_total_changes(dmLottery.Handle()), before);
    EXPECT_EQ(hits(), "0,8,n,8,n");
    // A stored 0 or negative count that is wrong is written again.
    Exec("UPDATE FL_MediaCommend SET MatchNum=0 WHERE LotIssue='2020001' AND MediaName='B'");
    Exec("UPDATE FL_MediaCommend SET MatchNum=-3 WHERE LotIssue='2020001' AND MediaName='A'");
    // B's 0 should be 8 and A's -3 should be 0, so both are rewritten.
    EXPECT_EQ(TMediaFunc::UpdateNullMTStat(), 2);
    EXPECT_EQ(hits(), "0,8,n,8,n");
    EXPECT_EQ(TMediaFunc::UpdateAllMTStat(), 3);
    EXPECT_EQ(hits(), "0,8,n,8,n");
    EXPECT_EQ(TMediaFunc::GetAllMTName(), "A\r\nB");
    EXPECT_EQ(TMediaFunc::GetTopMtName(1), "A");
    EXPECT_EQ(TMediaFunc::GetTopMtName(5), "A\r\nB");
    // The stored text is returned as it is, space included, in media-name order.
    EXPECT_EQ(TMediaFunc::GetMtChips("2020001"), "0(12)(23)3 0123\r\n10001000");
    // The two tips of 2020001 hit 8 and 0, and their average comes back as 40000.
    EXPECT_EQ(TMediaFunc::GetShotAvg("2020001"), 40000);
    // The highest tip issue counts even though it has no draw row.
    EXPECT_EQ(TLotIssue::GetMaxMediaIssue(), "2020005");
}

TEST_F(LotIssueTest, CancelledStatisticsKeepNothing) {
    Exec("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, FsCount) VALUES ('2020001', 'A', '01230123', 1)");
    ASSERT_EQ(TMediaFunc::UpdateNullMTStat(), 1);
    struct Cancel : IProgress {
        bool IsCancelled() const override { return true; }
    } cancel;
    // The cancelled rerun returns -1 and the 8 already stored stays.
    EXPECT_EQ(TMediaFunc::UpdateAllMTStat(&cancel), -1);
    EXPECT_EQ(dmLottery.GetFirstValInt("SELECT MatchNum FROM FL_MediaCommend", -1), 8);
    EXPECT_EQ(TLotIssue::ReStatAll(&cancel), -1);
    EXPECT_FALSE(dmLottery.InTransaction());
}

}  // namespace
}  // namespace qzd::test
