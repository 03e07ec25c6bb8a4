/*
 * Builds the league tables and the per-match trend series of the betting assistant from SQL over
 * FT_MatchInfo, counting only rows with Winning >= 0 as played matches. Each table helper takes a
 * WHERE fragment and its parameters, then appends the range condition through RangeCond, so the
 * order of placeholders must follow the order of the SQL text. LeagueTable handles the fixed tags
 * first and then splits a league tag into a base and a league number. LeagueSeries turns a chart
 * tag into one value per match, and LeagueValueCounts tallies those values.
 */
#include "stat/LeagueStat.h"

#include <cstdio>
#include <map>

#include "data/Database.h"

namespace qzd {

namespace {

// The 3/1/0 outcome is the stored Result310 when it is not null, otherwise it comes from the
// goals: 2:1 gives 3, 1:1 gives 1, 0:2 gives 0.
constexpr const char* kOutcome = "COALESCE(m.Result310, CASE WHEN m.Winning>m.Losing THEN 3 WHEN m.Winning=m.Losing THEN 1 ELSE 0 END)";

// " AND ..." for the range, its parameters appended to params.
std::string RangeCond(const TLeagueRange& r, DbParams& params) {
    // The range parameters go after the caller's, so the returned fragment must come after the
    // caller's conditions in the SQL. Dates compare on the first ten characters of MatchDate,
    // inclusive at both ends. Season 0 without ByDate adds nothing and matches every season.
    if (r.ByDate) {
        params.push_back(r.From);
        params.push_back(r.To);
        return " AND substr(m.MatchDate,1,10) >= ? AND substr(m.MatchDate,1,10) <= ?";
    }
    if (r.Season > 0) {
        params.push_back(static_cast<int64_t>(r.Season));
        return " AND m.LeagueSeason = ?";
    }
    return "";
}

// Percent with two decimals, and 0.00% when total is 0; for example 3 of 8 gives 37.50%.
std::string Share(int64_t n, int64_t total) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", total ? n * 100.0 / static_cast<double>(total) : 0.0);
    return buf;
}

// The played matches of a side or a pairing, newest first.
void MatchTable(TStatTable& t, const std::string& cond, DbParams params, const TLeagueRange& range) {
    // params is a by-value parameter, so what RangeCond appends stays local. n numbers the rows
    // from 1 in newest-first order.
    t.Columns = {"序号", "赛季", "比赛日期", "轮次", "主队", "客队", "主队进球", "客队进球", "310结果"};
    t.FirstValueColumn = 6;
    const std::string rc = RangeCond(range, params);
    int n = 0;
    dmLottery.ForEach(std::string("SELECT m.LeagueSeason, substr(m.MatchDate,1,10), m.LeagueRound, "
                                  "COALESCE(h.TeamName, m.HostTeam), COALESCE(v.TeamName, m.VisitTeam), m.Winning, m.Losing, ") +
                          kOutcome +
                          " FROM FT_MatchInfo AS m LEFT JOIN FT_Teams AS h ON h.TeamID=m.HostTeam "
                          "LEFT JOIN FT_Teams AS v ON v.TeamID=m.VisitTeam WHERE m.Winning >= 0 AND " +
                          cond + rc + " ORDER BY m.MatchDate DESC, m.MatchID DESC",
                      params, [&](const DbRow& r) {
                          t.Rows.push_back({std::to_string(++n), r.Str(0), r.Str(1), r.Str(2), r.Str(3), r.Str(4),
                                            r.Str(5), r.Str(6), r.Str(7)});
                          return true;
                      });
}

// Value, count and share of one expression over the matches of cond.
void Distribution(TStatTable& t, const std::string& title, const std::string& expr, const std::string& cond,
                  DbParams params, const TLeagueRange& range, bool byCount) {
    // With byCount the most frequent values come first and ties go by value; without it the rows
    // are ordered by value alone.
    t.Columns = {title, "出现次数", "百分比"};
    t.FirstValueColumn = 1;
    const std::string rc = RangeCond(range, params);
    std::vector<std::pair<std::string, int64_t>> rows;
    int64_t total = 0;
    dmLottery.ForEach("SELECT " + expr + " AS v, COUNT(*) FROM FT_MatchInfo AS m WHERE m.Winning >= 0 AND " + cond + rc +
                          " GROUP BY v ORDER BY " + (byCount ? "COUNT(*) DESC, v" : "v"),
                      params, [&](const DbRow& r) {
                          rows.emplace_back(r.Str(0), r.Int(1));
                          total += r.Int(1);
                          return true;
                      });
    // The shares need the final total, so rows are buffered and formatted only after the query
    // ends. The footer reads 100.00%, or 0.00% when no match was found.
    for (const auto& [v, n] : rows) t.Rows.push_back({v, std::to_string(n), Share(n, total)});
    t.Footer.push_back({"合计", std::to_string(total), Share(total, total)});
}

// Goals scored (or conceded) per club of the league, most first.
void TeamGoals(TStatTable& t, int league, bool scored, const TLeagueRange& range) {
    t.Columns = {"球队", "场次", scored ? "进球" : "失球", "场均"};
    t.FirstValueColumn = 1;
    // The UNION has two halves, and each needs its own league and range placeholders. Two lists
    // are built and joined in SQL order: league and range of the host half, then league and range
    // of the visitor half.
    DbParams p1{static_cast<int64_t>(league)};
    const std::string rc1 = RangeCond(range, p1);
    DbParams p2{static_cast<int64_t>(league)};
    const std::string rc2 = RangeCond(range, p2);
    DbParams params = p1;
    params.insert(params.end(), p2.begin(), p2.end());
    // A host's scored goals are Winning and a visitor's are Losing; conceded goals take the
    // reverse.
    const std::string hostGoals = scored ? "m.Winning" : "m.Losing";
    const std::string visitGoals = scored ? "m.Losing" : "m.Winning";
    dmLottery.ForEach(
        "SELECT COALESCE(t.TeamName, x.team), COUNT(*), SUM(x.g) FROM (SELECT m.HostTeam AS team, " + hostGoals +
            " AS g FROM FT_MatchInfo AS m WHERE m.Winning >= 0 AND m.MatchType = ?" + rc1 +
            " UNION ALL SELECT m.VisitTeam, " + visitGoals +
            " FROM FT_MatchInfo AS m WHERE m.Winning >= 0 AND m.MatchType = ?" + rc2 +
            ") AS x LEFT JOIN FT_Teams AS t ON t.TeamID = x.team GROUP BY x.team ORDER BY SUM(x.g) DESC, 1",
        params, [&](const DbRow& r) {
            const int64_t games = r.Int(1), goals = r.Int(2);
            char avg[32];
            // Average goals per game to two decimals, and 0.00 with no game; 7 goals in 4 games
            // gives 1.75. Rows run from most goals down, with ties by team name.
            std::snprintf(avg, sizeof avg, "%.2f", games ? static_cast<double>(goals) / static_cast<double>(games) : 0.0);
            t.Rows.push_back({r.Str(0), std::to_string(games), std::to_string(goals), avg});
            return true;
        });
}

}  // namespace

bool IsLeagueTableTag(int tag) {
    using namespace LeagueTag;
    if (tag == kAllMeetings || tag == kHomeMeetings || tag == kAwayMeetings || tag == kHomeRecord ||
        tag == kAwayRecord || tag == kHomeScores || tag == kAwayScores)
        return true;
    // Besides the fixed tags, this accepts 201 to 273 when the last digit is 1 to 3. For example
    // 212 is k310 of league 2, while 200, 204 and 274 are refused.
    return tag > kScores && tag <= kTeamConceded + 3 && (tag % 10) >= 1 && (tag % 10) <= 3;
}

TStatTable LeagueTable(int tag, const TLeaguePair& pair, const TLeagueRange& range) {
    using namespace LeagueTag;
    TStatTable t;
    const int64_t h = pair.Home, a = pair.Away;
    switch (tag) {
    case kAllMeetings:
        MatchTable(t, "((m.HostTeam=? AND m.VisitTeam=?) OR (m.HostTeam=? AND m.VisitTeam=?))", {h, a, a, h}, range);
        return t;
    case kHomeMeetings: MatchTable(t, "m.HostTeam=? AND m.VisitTeam=?", {h, a}, range); return t;
    case kAwayMeetings: MatchTable(t, "m.HostTeam=? AND m.VisitTeam=?", {a, h}, range); return t;
    case kHomeRecord: MatchTable(t, "m.HostTeam=?", {h}, range); return t;
    case kAwayRecord: MatchTable(t, "m.VisitTeam=?", {a}, range); return t;
    case kHomeScores:
        Distribution(t, "比分", "CAST(m.Winning AS TEXT) || ':' || CAST(m.Losing AS TEXT)", "m.HostTeam=?", {h}, range, true);
        return t;
    case kAwayScores:
        Distribution(t, "比分", "CAST(m.Winning AS TEXT) || ':' || CAST(m.Losing AS TEXT)", "m.VisitTeam=?", {a}, range, true);
        return t;
    default: break;
    }
    if (!IsLeagueTableTag(tag)) return t;
    // The last digit is the league and the rest is the base, so 243 means kHomeGoals (240) of
    // league 3; pair is not read on this path.
    const int64_t league = tag % 10;
    switch (tag - static_cast<int>(league)) {
    case kScores:
        Distribution(t, "比分", "CAST(m.Winning AS TEXT) || ':' || CAST(m.Losing AS TEXT)", "m.MatchType=?", {league},
                     range, true);
        break;
    case k310: Distribution(t, "310结果", kOutcome, "m.MatchType=?", {league}, range, false); break;
    case kGoalSum: Distribution(t, "进球和", "m.Winning + m.Losing", "m.MatchType=?", {league}, range, false); break;
    case kGoalDiff: Distribution(t, "进球差", "m.Winning - m.Losing", "m.MatchType=?", {league}, range, false); break;
    case kHomeGoals: Distribution(t, "主队得分", "m.Winning", "m.MatchType=?", {league}, range, false); break;
    case kAwayGoals: Distribution(t, "客队得分", "m.Losing", "m.MatchType=?", {league}, range, false); break;
    case kTeamScored: TeamGoals(t, static_cast<int>(league), true, range); break;
    case kTeamConceded: TeamGoals(t, static_cast<int>(league), false, range); break;
    default: break;
    }
    return t;
}

TStatSeries LeagueSeries(int tag, const TLeaguePair& pair, const TLeagueRange& range) {
    TStatSeries s;
    // The tag is decoded by its digits only. Any tens digit other than 1 to 3 falls to goal
    // difference. A units digit of 1 selects the home club's home matches, and any other digit
    // selects the away club's away matches.
    const int what = (tag / 10) % 10;  // 1 outcome, 2 scored, 3 conceded, 4 difference
    const bool home = tag % 10 == 1;
    DbParams params{static_cast<int64_t>(home ? pair.Home : pair.Away)};
    const std::string rc = RangeCond(range, params);
    dmLottery.ForEach(std::string("SELECT substr(m.MatchDate,1,10), m.Winning, m.Losing, ") + kOutcome +
                          " FROM FT_MatchInfo AS m WHERE m.Winning >= 0 AND " + (home ? "m.HostTeam=?" : "m.VisitTeam=?") +
                          rc + " ORDER BY m.MatchDate, m.MatchID",
                      params, [&](const DbRow& r) {
                          const int w = static_cast<int>(r.Int(1)), l = static_cast<int>(r.Int(2));
                          const int outcome = static_cast<int>(r.Int(3));
                          int v = 0;
                          switch (what) {
                          // Seen from the visitor, 3 becomes 0 and 0 becomes 3. For 1, 3 - outcome
                          // gives 2, which is turned back into 1.
                          case 1: v = home ? outcome : (3 - outcome == 2 ? 1 : 3 - outcome); break;
                          case 2: v = home ? w : l; break;
                          case 3: v = home ? l : w; break;
                          default: v = home ? w - l : l - w; break;
                          }
                          // Points carry the date as issue, an empty label and the value times
                          // kFixedOne; a 2:0 home win charted as difference stores 2 * kFixedOne.
                          s.Add({r.Str(0), "", static_cast<int64_t>(v) * kFixedOne});
                          return true;
                      });
    return s;
}

std::vector<std::pair<int, int>> LeagueValueCounts(const TStatSeries& s) {
    std::map<int, int> counts;
    // Values are divided back to whole numbers and counted in a map, so the pairs come out
    // ascending; the values 1, 3, 1 give (1,2) and (3,1).
    for (const auto& p : s.Points) ++counts[static_cast<int>(p.Value / kFixedOne)];
    return {counts.begin(), counts.end()};
}

std::vector<int> LeagueSeasons(int league) {
    std::vector<int> out;
    DbParams params;
    std::string cond;
    if (league > 0) {
        cond = " WHERE MatchType = ?";
        params.push_back(static_cast<int64_t>(league));
    }
    // This query has no Winning >= 0 condition, so seasons holding only unplayed matches are
    // listed too.
    dmLottery.ForEach("SELECT DISTINCT LeagueSeason FROM FT_MatchInfo" + cond + " ORDER BY LeagueSeason", params,
                      [&](const DbRow& r) {
                          out.push_back(static_cast<int>(r.Int(0)));
                          return true;
                      });
    return out;
}

}  // namespace qzd
