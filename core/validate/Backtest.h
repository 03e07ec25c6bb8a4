#pragma once
// Backtest: a scheme played on every stored drawn issue of a range, in issue order, as it would
// have run before that draw, and scored in money.
//
// Per issue: the scheme's bet; its filters, with the kinds that read the database (history, hit,
// media and odds kinds, plug-ins) prepared for that issue, so they see its data and only the
// draws before it (as a filter run with that issue current does); an optional result shrink; then
// the kept lines against the draw with the win query's levels (8, 7 and 6 hits) and the issue's
// stored prizes. An issue whose filters cannot prepare for its data (no odds stored, no earlier
// draw) is recorded with the reason and the walk goes on.
//
// What does not depend on the issue is done once: the bet, the preparation of the other kinds,
// and, when no filter reads the database, the filtering and the shrink too. Nothing outside the
// run is changed (the current issue is restored; the caller's filter set is not used).
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/Money.h"
#include "shell/Progress.h"

namespace qzd {

class TExtIniFile;

inline constexpr TMoney kLinePrice = 2;  // yuan a line
inline constexpr const char* kMsgBacktesting = "正在进行方案回测，请稍等 ...";
inline constexpr const char* kMsgBacktestNoDraw = "对不起，所选期号范围内没有开奖结果！";
inline constexpr const char* kMsgBacktestNoBet = "投注方案调出失败，请检查文件是否正确！";
inline constexpr const char* kMsgBacktestBadDraw = "开奖结果不完整";
// What removed the draw when no filter did: the bet did not hold it, or it passed too many
// filters (below the low bound of the total tolerance).
inline constexpr const char* kBacktestByBet = "投注复式";
inline constexpr const char* kBacktestByTotal = "总容错";

struct TBacktestSetup {
    std::string SchemeFile;    // scheme file (.zcp): the bet and the filter set
    std::string From, To;      // issue range (either order)
    int ShrinkKind = 0;        // 0 none; result-menu kinds 1..6 greedy, 101..103 cover tables
    std::string MatrixDir;     // cover tables of the shrink modes and the matrix shrink
    TExtIniFile* Settings = nullptr;  // where plug-in filters are listed (nullptr: the shared qzd.ini)
    // Asked for a filter whose conditions do not parse (not one that fails for an issue's data):
    // yes leaves it out, no (or none) ends the run.
    QuestionFunc Ask;
};

struct TBacktestRow {
    std::string Issue;
    std::string Result;          // the draw
    int64_t Lines = 0;           // lines played
    TMoney Cost = 0;
    bool Kept = false;           // the draw survived the bet and the filters
    std::string RemovedBy;       // what removed it ("" when kept)
    std::array<int64_t, 3> Hits{};  // lines with 8, 7 and 6 hits
    TMoney Prize = 0;
    TMoney Net = 0;
    std::string Error;           // why the issue was not played ("" when it was)
};

struct TBacktestSummary {
    int64_t Played = 0;          // issues without an error
    int64_t Kept = 0;
    TMoney Cost = 0;
    TMoney Prize = 0;
    double Return = 0;           // prize / cost (0 without cost)
    std::string Best, Worst;     // issues of the highest and lowest net ("" when none was played)
    TMoney BestNet = 0, WorstNet = 0;
    int64_t LongestDry = 0;      // longest run of played issues without a prize
    // Filter (or kBacktestByBet / kBacktestByTotal) and how often it removed the draw, most first.
    std::vector<std::pair<std::string, int64_t>> RemovedBy;
    double HitRate() const { return Played ? static_cast<double>(Kept) / static_cast<double>(Played) : 0; }
};

// Processor time spent per stage over the whole run (the running thread), in nanoseconds.
struct TBacktestTimes {
    int64_t Bet = 0, Prepare = 0, Filter = 0, Shrink = 0, Score = 0;
};

struct TBacktestResult {
    bool Done = false;           // the walk ran to the end
    bool Cancelled = false;
    std::string Message;         // why the run did not start or ended early ("" when done)
    std::vector<TBacktestRow> Rows;  // in issue order
    TBacktestSummary Summary;
    TBacktestTimes Times;
};

// The run. Progress per issue; cancel at each issue and at the checkpoints of the filtering.
TBacktestResult RunBacktest(const TBacktestSetup& setup, IProgress& progress = NullProgress());

TBacktestSummary SummarizeBacktest(const std::vector<TBacktestRow>& rows);

// The rows as CSV lines (header first) and the whole report page (HTML, UTF-8). chartSrc, when
// not empty, is the image source of the chart shown above the table.
std::vector<std::string> BacktestCsvLines(const TBacktestResult& r);
std::string BacktestReportHtml(const TBacktestResult& r, const std::string& chartSrc = {});
// Writes the CSV (GBK, CR LF); false when it was not written.
bool SaveBacktestCsv(const std::string& path, const TBacktestResult& r);

}  // namespace qzd
