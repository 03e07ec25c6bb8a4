/*
 * Reads and updates the lottery database through the shared dmLottery connection: issue lookups in
 * FL_Issue (end times, neighbouring issues, drawn results, issue details, team pairings), the
 * statistics rerun, and league match queries over FT_MatchInfo, FT_Teams and FT_MatchType. Lists
 * come back as one text, one item per line joined with CR LF, except the issue-by-date list, which
 * uses a lone CR. Dates are compared as text keys built by DbDate, so a bound "yyyy-mm-dd" orders
 * against stored date-times by string order. ReStat opens one transaction and then runs the media,
 * odds and match-outcome updates in that order; an early return leaves the transaction
 * uncommitted.
 */
#include "data/LotIssue.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "data/EuroBet.h"
#include "data/MediaFunc.h"
#include "shell/Encoding.h"

namespace qzd {

namespace {
const std::string kCrLf = "\r\n";

// The separator goes only between items, so an empty vector gives "" and a single item comes back
// unchanged.
std::string Join(const std::vector<std::string>& v, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += sep;
        out += v[i];
    }
    return out;
}

// Text key of a day number for comparisons with the stored dates: the date alone when there is
// no time of day, else date and time (a stored "yyyy-mm-dd" then orders before that time).
std::string DateKey(double dt) {
    if (dt == std::floor(dt)) return DbDate::FormatDate(dt);
    return DbDate::FormatDateTime(dt);
}

// Collects the first column of every row; the callback returns true so ForEach keeps reading. With
// trimmed, surrounding blanks are removed.
std::vector<std::string> Column0(const std::string& sql, const DbParams& params, bool trimmed) {
    std::vector<std::string> out;
    dmLottery.ForEach(sql, params, [&](const DbRow& r) {
        out.push_back(trimmed ? Trim(r.Str(0)) : r.Str(0));
        return true;
    });
    return out;
}

// The SQL expression that turns EndTime into a day number. It is built once and spliced into every
// query that reads an end time as a double.
const std::string kEndDay = DbDate::SqlDayNumber("EndTime");

// Only non-empty names of ASCII letters, digits and underscores pass. This is the only check
// before a table name is quoted into a statement, because a table name cannot be bound as a
// parameter.
bool IsPlainName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}
}  // namespace

// ---- issues -------------------------------------------------------------------------------

double TLotIssueOne::GetLotIssueEndTime(const std::string& issue, int) {
    // Answers 0 when the issue has no row, because 0 is the default passed to GetFirstValDbl.
    return dmLottery.GetFirstValDbl("SELECT " + kEndDay + " FROM FL_Issue WHERE LotIssue=?", 0, {issue});
}

std::string TLotIssueOne::GetLotIssues(bool all) {
    // all lists every issue, newest first. Otherwise it lists only issues whose EndTime text sorts
    // at or after today's plain date, so an issue that ends later today is still listed.
    if (all) return Join(Column0("SELECT LotIssue FROM FL_Issue ORDER BY LotIssue DESC", {}, true), kCrLf);
    return Join(Column0("SELECT LotIssue FROM FL_Issue WHERE EndTime>=? ORDER BY LotIssue DESC",
                        {DbDate::FormatDate(DbDate::Today())}, true),
                kCrLf);
}

std::string TLotIssueOne::GetLotIssueByDate(double date) {
    // A date of 0 means today. The earliest issue ending at or after that moment wins, with the
    // issue text breaking ties on equal end times.
    if (date == 0) date = DbDate::Today();
    return Trim(dmLottery.GetFirstValStr(
        "SELECT LotIssue FROM FL_Issue WHERE EndTime>=? ORDER BY EndTime, LotIssue LIMIT 1", "", {DateKey(date)}));
}

std::string TLotIssueOne::GetPrevIssue(const std::string& issue) {
    return dmLottery.GetFirstValStr("SELECT MAX(LotIssue) FROM FL_Issue WHERE LotIssue<?", "", {issue});
}

std::string TLotIssueOne::GetNextIssue(const std::string& issue) {
    return dmLottery.GetFirstValStr("SELECT MIN(LotIssue) FROM FL_Issue WHERE LotIssue>?", "", {issue});
}

std::string TLotIssueOne::GetAllKJResult(const std::string& before, bool withResult2, int) {
    // Only rows whose trimmed Result has at least 7 characters count as drawn. before, when given,
    // keeps issues strictly earlier, and the lines run oldest first.
    std::string sql = "SELECT Result, Result2 FROM FL_Issue WHERE length(trim(Result))>=7";
    DbParams params;
    if (!before.empty()) {
        sql += " AND LotIssue<?";
        params.push_back(before);
    }
    sql += " ORDER BY LotIssue";
    std::vector<std::string> lines;
    dmLottery.ForEach(sql, params, [&](const DbRow& r) {
        std::string s = r.Str(0);
        if (withResult2) s += " + " + r.Str(1);
        lines.push_back(std::move(s));
        return true;
    });
    return Join(lines, kCrLf);
}

std::string TLotIssueOne::GetLastKJResult() {
    // Takes the latest drawn result by end time, with the issue breaking ties on equal end times.
    // Here the trimmed Result needs at least 8 characters.
    return dmLottery.GetFirstValStr(
        "SELECT Result FROM FL_Issue WHERE length(trim(Result))>=8 ORDER BY EndTime DESC, LotIssue DESC LIMIT 1", "");
}

std::string TLotIssueOne::GetKjResultByIssue(const std::string& issue, int back, int) {
    // A negative back is treated as 0. With issues 001 to 005, issue 004 and back 1 skip one row
    // of the descending list at or below 004 and answer 003.
    if (back < 0) back = 0;
    return dmLottery.GetFirstValStr(
        "SELECT Result FROM FL_Issue WHERE LotIssue<=? ORDER BY LotIssue DESC LIMIT 1 OFFSET ?", "",
        {issue, static_cast<int64_t>(back)});
}

bool TLotIssueOne::GetLotIssueInfo(const std::string& issue, TLotIssueInfo& info, bool withResult2) {
    bool found = false;
    dmLottery.ForEach("SELECT LotIssue, " + kEndDay +
                          ", Result, Result2, Sale, Bonus1, Bonus2, Bonus3, Count1, Count2, Count3, Memo "
                          "FROM FL_Issue WHERE LotIssue=?",
                      {issue}, [&](const DbRow& r) {
                          // The callback returns false after the first row, so at most one row is
                          // read into info.
                          found = true;
                          info.Issue = r.Str(0);
                          info.EndTime = r.Dbl(1, 0);
                          info.Result = r.Str(2);
                          info.Result2 = withResult2 ? r.Str(3) : std::string();
                          info.Sale = r.Int(4);
                          info.Bonus1 = r.Int(5);
                          info.Bonus2 = r.Int(6);
                          info.Bonus3 = r.Int(7);
                          info.Count1 = r.Int(8);
                          info.Count2 = r.Int(9);
                          info.Count3 = r.Int(10);
                          info.Memo = r.Str(11);
                          return false;
                      });
    // When the issue is missing, only Issue, Result, Bonus1 and Bonus2 are reset; every other
    // field keeps the value the caller passed in.
    if (!found) {
        info.Issue = issue;
        info.Result.clear();
        info.Bonus1 = 0;
        info.Bonus2 = 0;
    }
    return found;
}

std::string TLotIssueOne::GetAllHisResultByIssue(const std::string& issue) {
    std::vector<std::string> lines;
    // Lists strictly earlier issues, newest first. Empty results are not filtered out here, unlike
    // GetAllKJResult.
    dmLottery.ForEach("SELECT Result FROM FL_Issue WHERE LotIssue<? ORDER BY LotIssue DESC", {issue},
                      [&](const DbRow& r) {
                          lines.push_back(r.Str(0));
                          return true;
                      });
    return Join(lines, kCrLf);
}

std::string TLotIssueOne::CreateIssueSql(const std::string& issue1, const std::string& issue2, DbParams& params) {
    // The argument order picks the sort direction, and equal issues count as descending. For
    // example, ("005", "002") binds lo 002 and hi 005 and sorts DESC; both ends are inclusive.
    const bool desc = !(issue1 < issue2);
    const std::string& lo = desc ? issue2 : issue1;
    const std::string& hi = desc ? issue1 : issue2;
    params = {lo, hi};
    std::string sql =
        "SELECT * FROM FL_Issue WHERE LotIssue>=? AND LotIssue<=? AND (Result <> '') AND (Result is not null) "
        "ORDER BY LotIssue";
    if (desc) sql += " DESC";
    return sql;
}

std::string TLotIssueOne::GetIssueByDateAsc(double from, double to) {
    // Items are left untrimmed and joined with a lone CR, not CR LF.
    return Join(Column0("SELECT LotIssue FROM FL_Issue WHERE EndTime>=? AND EndTime<=? ORDER BY EndTime, LotIssue",
                        {DateKey(from), DateKey(to)}, false),
                "\r");
}

double TLotIssueOne::GetLastUpdateIssueDate() {
    const double today = DbDate::Today();
    // Finds the earliest issue that ended within the last 30 days and still has no result.
    double d = dmLottery.GetFirstValDbl("SELECT " + kEndDay +
                                            " FROM FL_Issue WHERE (Result IS NULL OR trim(Result)='') AND EndTime>? "
                                            "ORDER BY EndTime LIMIT 1",
                                        0, {DbDate::FormatDate(today - 30)});
    // A missing row reads as 0, which is turned into today.
    return d == 0 ? today : d;
}

std::string TLotIssueOne::GetMaxMediaIssue() {
    return dmLottery.GetFirstValStr("SELECT MAX(LotIssue) FROM FL_MediaCommend WHERE FsCount>0", "");
}

std::string TLotIssueOne::GetMaxPlayerIssue(int) {
    return dmLottery.GetFirstValStr("SELECT MAX(LotIssue) FROM FL_Player", "");
}

std::string TLotIssueOne::GetMaxOddsIssue(const std::string& table, int) {
    // An unacceptable name answers "" without running any query.
    if (!IsPlainName(table)) return "";
    return dmLottery.GetFirstValStr("SELECT MAX(LotIssue) FROM \"" + table + "\"", "");
}

double TLotIssueOne::GetIssueDate(const std::string& issue) { return GetLotIssueEndTime(issue); }

void TLotIssueOne::GetIssueTeams(const std::string& issue, TArrTeamVs& teams) {
    teams.clear();
    // The LEFT JOIN keeps player rows that have no match info. The team ids come from
    // FT_MatchInfo, while the team names are the ones stored on the FL_Player row.
    dmLottery.ForEach(
        "SELECT a.ItemID, a.MatchID, b.MatchType, b.HostTeam, b.VisitTeam, a.HostTeam AS sHostTeam, "
        "a.VisitTeam AS sVisitTeam FROM FL_Player AS a LEFT JOIN FT_MatchInfo AS b ON a.MatchID=b.MatchID "
        "WHERE a.LotIssue=? ORDER BY a.ItemID",
        {issue}, [&](const DbRow& r) {
            TTeamVs t;
            t.ItemID = static_cast<int32_t>(r.Int(0));
            t.MatchID = static_cast<int32_t>(r.Int(1));
            t.MatchType = static_cast<int32_t>(r.Int(2));
            t.HostTeamID = static_cast<int32_t>(r.Int(3));
            t.VisitTeamID = static_cast<int32_t>(r.Int(4));
            t.HostTeam = r.Str(5);
            t.VisitTeam = r.Str(6);
            teams.push_back(std::move(t));
            return true;
        });
}

namespace {
// Both statistics runs and the match outcomes as one unit: a cancel or a failure keeps nothing
// of the run. A fault met while reading is a failure of the run too (the data update calls this
// inside its own transaction and counts on an answer).
int ReStat(bool all, IProgress* progress) {
    // Without a connection nothing runs, and the answer is 0 rows rather than a failure.
    if (!dmLottery.Connected()) return 0;
    // A NullProgress object is used when the caller gives none, so every stage always receives a
    // progress object to report to and to poll for cancellation.
    IProgress& pr = progress ? *progress : NullProgress();
    try {
        TTransaction trans(dmLottery);
        if (!trans.Began()) return kRunNotSaved;
        const int a = all ? TMediaFunc::UpdateAllMTStat(&pr) : TMediaFunc::UpdateNullMTStat(&pr);
        if (a < 0) return a;
        const int b = all ? TEuroBet::UpdateAllStat(&pr) : TEuroBet::UpdateNullStat(&pr);
        if (b < 0) return b;
        // The earlier stages report their own cancels as -1. This check catches a cancel that
        // arrives after the odds stage, before the match outcomes are written.
        if (pr.IsCancelled()) return -1;
        const int c = TMatch::UpdateMatchVal(all);
        if (c < 0) return c;
        // The answer is the total number of rows written by all three stages, counted only when
        // the commit succeeds.
        return trans.Commit() ? a + b + c : kRunNotSaved;
    } catch (const DbFault&) {
        return kRunNotSaved;  // LastSqlError() names the fault
    }
}
}  // namespace

int TLotIssue::ReStatAll(IProgress* progress) { return ReStat(true, progress); }

int TLotIssue::ReStatNull(IProgress* progress) { return ReStat(false, progress); }

// ---- league matches -----------------------------------------------------------------------

int TMatch::CalcResult310(bool all) {
    if (!dmLottery.Connected()) return 0;
    TTransaction trans(dmLottery);
    if (!trans.Began()) return kRunNotSaved;
    // With all, every row is reset to -1 first, so the three updates below recompute every match.
    // Without it, only rows whose Result310 is negative or NULL are filled.
    if (all && !dmLottery.ExecuteUpdate("UPDATE FT_MatchInfo SET Result310=-1")) return kRunNotSaved;
    int n = 0;
    // The sign of the goal difference picks the code: 2-1 gives 3, 1-1 gives 1 and 0-2 gives 0.
    // Rows with a negative Winning are left untouched.
    const char* steps[] = {
        "UPDATE FT_MatchInfo SET Result310=3 WHERE Winning-Losing>0 AND Winning>=0 AND (Result310<0 OR Result310 IS NULL)",
        "UPDATE FT_MatchInfo SET Result310=1 WHERE Winning-Losing=0 AND Winning>=0 AND (Result310<0 OR Result310 IS NULL)",
        "UPDATE FT_MatchInfo SET Result310=0 WHERE Winning-Losing<0 AND Winning>=0 AND (Result310<0 OR Result310 IS NULL)"};
    for (const char* s : steps) {
        if (!dmLottery.ExecuteUpdate(s)) return kRunNotSaved;
        // Changes() is read after each statement, so n sums the rows set by all three steps.
        n += static_cast<int>(dmLottery.Changes());
    }
    return trans.Commit() ? n : kRunNotSaved;
}

std::string TMatch::CreateAllSeason(int league) {
    std::string sql = "SELECT DISTINCT LeagueSeason FROM FT_MatchInfo";
    DbParams params;
    // A league of 0 or below lists the seasons of every league.
    if (league > 0) {
        sql += " WHERE MatchType=?";
        params.push_back(static_cast<int64_t>(league));
    }
    sql += " ORDER BY LeagueSeason";
    std::vector<std::string> lines;
    dmLottery.ForEach(sql, params, [&](const DbRow& r) {
        int64_t s = r.Int(0);
        // A stored season s is shown as the span that ends in s; for example, 2024 gives
        // "2023-2024 赛季".
        lines.push_back(std::to_string(s - 1) + "-" + std::to_string(s) + " 赛季");
        return true;
    });
    return Join(lines, kCrLf);
}

std::string TMatch::CreateAllRound(int league, int season) {
    std::vector<std::string> lines;
    dmLottery.ForEach(
        "SELECT DISTINCT LeagueRound FROM FT_MatchInfo WHERE MatchType=? AND LeagueSeason=? ORDER BY LeagueRound",
        {static_cast<int64_t>(league), static_cast<int64_t>(season)}, [&](const DbRow& r) {
            lines.push_back(std::to_string(r.Int(0)));
            return true;
        });
    return Join(lines, kCrLf);
}

namespace {
// Team short names are looked up per row by subqueries. The trailing space lets a WHERE clause be
// appended directly.
const char* kMatchCols =
    "SELECT MatchID, (SELECT TeamSimpName FROM FT_Teams WHERE TeamID=a.HostTeam) AS HostTeam, "
    "(SELECT TeamSimpName FROM FT_Teams WHERE TeamID=a.VisitTeam) AS VisitTeam, MatchDate, Winning, Losing, "
    "Result310 FROM FT_MatchInfo AS a ";
}

DbTable TMatch::GetMatchInfoRecord(int league, int season, int round) {
    try {
        return dmLottery.Select(std::string(kMatchCols) +
                                    "WHERE MatchType=? AND LeagueSeason=? AND LeagueRound=? ORDER BY MatchDate, MatchID",
                                {static_cast<int64_t>(league), static_cast<int64_t>(season),
                                 static_cast<int64_t>(round)});
    } catch (const DbFault&) {
        // Database faults reach the caller; any other std::exception gives an empty table.
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

DbTable TMatch::GetMatchInfoRecord(int league, double day) {
    // The day is floored and matched as the half-open text range [day, day + 1). A league of 0 or
    // below takes every MatchType of 0 or more.
    const double d = std::floor(day);
    const std::string from = DbDate::FormatDate(d), to = DbDate::FormatDate(d + 1);
    try {
        if (league <= 0)
            return dmLottery.Select(std::string(kMatchCols) +
                                        "WHERE MatchType>=0 AND MatchDate>=? AND MatchDate<? ORDER BY MatchDate, MatchID",
                                    {from, to});
        return dmLottery.Select(std::string(kMatchCols) +
                                    "WHERE MatchType=? AND MatchDate>=? AND MatchDate<? ORDER BY MatchDate, MatchID",
                                {static_cast<int64_t>(league), from, to});
    } catch (const DbFault&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

int TMatch::GetMatchTypeByName(const std::string& name) {
    // Matches either the full name or the short name, and the lowest TypeID wins. The answer is -1
    // when nothing matches.
    return static_cast<int>(dmLottery.GetFirstValInt(
        "SELECT TypeID FROM FT_MatchType WHERE TypeName=? OR ShortName=? ORDER BY TypeID LIMIT 1", -1, {name, name}));
}

std::string TMatch::GetMatchTypes(bool shortName, bool selectedOnly) {
    std::string sql = std::string("SELECT ") + (shortName ? "ShortName" : "TypeName") + " FROM FT_MatchType";
    if (selectedOnly) sql += " WHERE Selected=1";
    sql += " ORDER BY TypeID";
    return Join(Column0(sql, {}, false), kCrLf);
}

int TMatch::GetSeasonVal(const std::string& text) {
    // Uses the four characters Utf8Copy takes from position 6. When they are empty or contain a
    // non-digit, the answer falls back to the current local year.
    const std::string part = Trim(Utf8Copy(text, 6, 4));
    bool ok = !part.empty();
    for (char c : part)
        if (c < '0' || c > '9') ok = false;
    if (ok) return std::stoi(part);
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_year + 1900;
}

std::string TMatch::GetTeamNameById(int id) {
    return dmLottery.GetFirstValStr("SELECT TeamName FROM FT_Teams WHERE TeamID=?", "", {static_cast<int64_t>(id)});
}

std::string TMatch::GetTeamSimpNameByID(int id) {
    return dmLottery.GetFirstValStr("SELECT TeamSimpName FROM FT_Teams WHERE TeamID=?", "",
                                    {static_cast<int64_t>(id)});
}

}  // namespace qzd
