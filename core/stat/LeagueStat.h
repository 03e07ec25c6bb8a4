#pragma once
// League statistics of the betting assistant (投注助手) over the played matches of FT_MatchInfo:
// head-to-head and home/away records, score tables, value distributions per league, goals per
// team, and the per-match trend series of one side.
#include <string>
#include <vector>

#include "stat/StatTables.h"

namespace qzd {

// The matches a statistic looks at: one season (0 = every season) or a span of match dates.
struct TLeagueRange {
    int Season = 0;
    bool ByDate = false;
    std::string From;  // "yyyy-mm-dd"
    std::string To;
};

// The two clubs of a fixture (club keys of FT_Teams) and their league.
struct TLeaguePair {
    int League = 0;
    int Home = 0;
    int Away = 0;
};

// Item tags of the assistant.
namespace LeagueTag {
inline constexpr int kAllMeetings = 1, kHomeMeetings = 2, kAwayMeetings = 3;
inline constexpr int kHomeRecord = 11, kAwayRecord = 12;
inline constexpr int kHomeScores = 51, kAwayScores = 52;
inline constexpr int kScores = 200, k310 = 210, kGoalSum = 220, kGoalDiff = 230, kHomeGoals = 240,
                     kAwayGoals = 250, kTeamScored = 260, kTeamConceded = 270;
}  // namespace LeagueTag

// True for a tag this module answers with a table.
bool IsLeagueTableTag(int tag);
// The table of a tag (pair.League is used for the league tags 2xx; for those, tag - base is the
// league number 1..3 and pair.League is ignored).
TStatTable LeagueTable(int tag, const TLeaguePair& pair, const TLeagueRange& range);

// Chart tags 1000xy: x = 1 outcome, 2 goals scored, 3 goals conceded, 4 goal difference; y = 1
// the home club at home, 2 the away club away (seen from its own side). One point per match by
// date, labelled mmdd; Issue holds the match date.
TStatSeries LeagueSeries(int tag, const TLeaguePair& pair, const TLeagueRange& range);
// The same values counted per value (one bar each, ascending).
std::vector<std::pair<int, int>> LeagueValueCounts(const TStatSeries& s);

// Seasons of a league (every league when league <= 0), ascending, as FT_MatchInfo holds them.
std::vector<int> LeagueSeasons(int league);

}  // namespace qzd
