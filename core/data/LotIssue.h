#pragma once
// Typed access to the history: issues and draw results, the fixtures of an issue, league matches
// and clubs. Stateless function sets called on the class; every function asks dmLottery and
// answers its empty value (empty text, 0, -1, an empty list) when the database cannot help.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Database.h"
#include "shell/Money.h"
#include "shell/Progress.h"

namespace qzd {

// One issue (a row of FL_Issue).
struct TLotIssueInfo {
    std::string Issue;
    double EndTime = 0;  // day number, see DbDate
    std::string Result;
    std::string Result2;
    TMoney Sale = 0;
    TMoney Bonus1 = 0, Bonus2 = 0, Bonus3 = 0;  // prize per winning line
    int64_t Count1 = 0, Count2 = 0, Count3 = 0;  // winning lines
    std::string Memo;
};

// One fixture of an issue (a row of FL_Player with its league match, when linked).
struct TTeamVs {
    int32_t ItemID = 0;       // match number 1..4
    int32_t MatchID = 0;      // league match (0 when not linked)
    int32_t MatchType = 0;    // league of that match (0 when not linked)
    std::string HostTeam;     // names as printed on the ticket
    std::string VisitTeam;
    int32_t HostTeamID = 0;   // club keys of the league match (0 when not linked)
    int32_t VisitTeamID = 0;
};
using TArrTeamVs = std::vector<TTeamVs>;

class TLotIssueBase {
public:
    virtual ~TLotIssueBase() = default;
};

class TLotIssueOne : public TLotIssueBase {
public:
    // End time of the issue; 0 when missing.
    static double GetLotIssueEndTime(const std::string& issue, int lotteryId = 18);
    // Issue numbers, newest first, one per line (CR LF); without all only issues whose end time
    // is today or later.
    static std::string GetLotIssues(bool all);
    // First issue (by end time) whose end time is at or after date (0 = today); "" when none.
    static std::string GetLotIssueByDate(double date);
    // Greatest issue below issue; "" when none.
    static std::string GetPrevIssue(const std::string& issue);
    // Draw results of every drawn issue (when before is not empty, only issues below it), oldest
    // first, one per line (CR LF); withResult2 appends " + " and the second result.
    static std::string GetAllKJResult(const std::string& before, bool withResult2, int lotteryId = 18);
    // Result of the issue with the latest end time among those with a full result.
    static std::string GetLastKJResult();
    // Walks the issues at or below issue, newest first, skips back rows and answers that row's
    // result; "" when fewer rows exist.
    static std::string GetKjResultByIssue(const std::string& issue, int back, int lotteryId = 18);
    // Fills info; when the issue has no row, info.Issue keeps the number, the result becomes
    // empty and prizes 1 and 2 become 0 (the rest is left as the caller set it). False then.
    static bool GetLotIssueInfo(const std::string& issue, TLotIssueInfo& info, bool withResult2 = false);

    // Smallest issue above issue; "" when none.
    static std::string GetNextIssue(const std::string& issue);
    // Results of all issues below issue, newest first, one per line, untrimmed ("" for undrawn).
    static std::string GetAllHisResultByIssue(const std::string& issue);
    // The drawn issues between two issues as a statement with two bound parameters (filled into
    // params). When issue1 is not below issue2 the range is the same and the order descending.
    static std::string CreateIssueSql(const std::string& issue1, const std::string& issue2, DbParams& params);
    // Issues whose end time lies between from and to (inclusive), by end time, separated by CR.
    static std::string GetIssueByDateAsc(double from, double to);
    // End time of the earliest undrawn issue that ends after today - 30 days; today when none.
    static double GetLastUpdateIssueDate();
    static std::string GetMaxMediaIssue();
    static std::string GetMaxPlayerIssue(int lotteryId = 18);
    // Greatest issue of the named table (a plain table name; anything else answers "").
    static std::string GetMaxOddsIssue(const std::string& table, int lotteryId = 18);
    static double GetIssueDate(const std::string& issue);
    // The fixtures of the issue in match order (empty when none).
    static void GetIssueTeams(const std::string& issue, TArrTeamVs& teams);
};

class TLotIssue : public TLotIssueOne {
public:
    // Recomputes every derived history value: media hit counts, odds sums and hits, league
    // outcomes. Answers the number of rows written, -1 when cancelled, kRunNotSaved when the
    // database could not keep the run (dmLottery.LastSqlError() says why; nothing is kept).
    static int ReStatAll(IProgress* progress = nullptr);
    // The same for the values that are still missing.
    static int ReStatNull(IProgress* progress = nullptr);
};

// League matches and clubs.
class TMatch {
public:
    // Derives Result310 of played matches from their goals (all: every match afresh; else only
    // those still without an outcome). Answers the number of rows written, kRunNotSaved when
    // the database could not keep them.
    static int CalcResult310(bool all);
    static int UpdateMatchVal(bool all) { return CalcResult310(all); }
    // One line per season, ascending, "2004-2005 赛季"; league <= 0 means every league.
    static std::string CreateAllSeason(int league);
    // Rounds of that league and season, ascending, one per line.
    static std::string CreateAllRound(int league, int season);
    // Matches of one round, by date: MatchID, HostTeam, VisitTeam (short names), MatchDate,
    // Winning, Losing, Result310.
    static DbTable GetMatchInfoRecord(int league, int season, int round);
    // The same columns for every match on one day, of one league or (league <= 0) of all.
    static DbTable GetMatchInfoRecord(int league, double day);
    // TypeID whose full or short name equals name; -1 when none.
    static int GetMatchTypeByName(const std::string& name);
    // League names by TypeID, one per line (short names when shortName).
    static std::string GetMatchTypes(bool shortName, bool selectedOnly);
    static std::string GetRoundNameByID(int round) { return std::to_string(round); }
    // The number in characters 6 to 9 of a season text ("2004-2005" gives 2005); the current
    // year when that is not a number.
    static int GetSeasonVal(const std::string& text);
    static std::string GetTeamNameById(int id);
    static std::string GetTeamSimpNameByID(int id);
};

}  // namespace qzd
