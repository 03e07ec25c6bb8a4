#pragma once
// Walks of an item over the draws of an issue range: the trend series, the histogram, the numeric
// table with its footer and the proposed range; the special walks of the filter assistant (feature
// table, media comparison, same-hit); and the issue range with its navigation.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "stat/StatItem.h"

namespace qzd {

// The drawn issues between a and b with their results: ascending, or descending when a is the
// later issue (the tolerance assistant's order). Issues without a result are left out. The plain
// walk of a statistics window asks with a <= b.
std::vector<TStatDraw> LoadStatDraws(const std::string& a, const std::string& b);
// Every drawn issue, ascending.
std::vector<std::string> DrawnIssueList();
// Every issue number, newest first (the lists of the issue range).
std::vector<std::string> AllIssueList();

// The issue as charts label it: without its first two characters.
std::string IssueLabel(const std::string& issue);

struct TStatPoint {
    std::string Issue;
    std::string Result;
    int64_t Value = 0;  // fixed-point
};

// What a walk showed: its points and the smallest and largest of them.
struct TStatSeries {
    std::vector<TStatPoint> Points;
    int64_t Min = 0;
    int64_t Max = 0;
    std::string RangeOverride;  // a statistic's own proposal (media walks with no point)
    bool Empty() const { return Points.empty(); }
    void Add(TStatPoint p);
    // "min~max" in shortest decimal form, the statistic's own text, or "" when nothing was shown.
    std::string RangeText() const;
    // Sum of the values / their number (fixed-point); 0 when empty.
    int64_t Mean() const;
};

// The item value of every draw of the list, the draws without a value skipped.
TStatSeries CreateSeries(const TStatCalc& calc, const std::vector<TStatDraw>& draws);

// Histogram cells of the values -40..180 (after the x10 of kind 632). Values beyond the cells are
// counted apart, never in a cell.
struct TStatHistogram {
    static constexpr int kLow = -40;
    static constexpr int kHigh = 180;
    static constexpr int kCells = kHigh - kLow + 1;
    std::array<int, kCells> Cells{};
    int Below = 0;
    int Above = 0;
    int Scale = 1;  // 10 for kind 632: cells hold tenths
    struct TBar {
        std::string Label;
        int Value = 0;  // cell value (scaled)
        int Count = 0;
    };
    // One bar per non-empty cell, ascending.
    std::vector<TBar> Bars() const;
};
TStatHistogram CreateHistogram(const TStatSeries& series, int kind);

// The numeric table of a chart item: one row per shown draw and the footer.
std::string CreateSimStatHtml(const std::string& caption, const TStatSeries& series);

// --- special walks of the filter assistant -----------------------------------------------------

// Kind 633: the feature string of each draw against the pattern; the rate line is the answer.
struct TEigenStat {
    std::string Html;
    std::string RateText;  // "共计：N 个开奖结果, 其中有：M 个匹配, 匹配比率为：r%"
    int Draws = 0;
    int Matches = 0;
};
// param: "数字大小特征:pattern" or "数字奇偶特征:pattern".
TEigenStat CreateCodeEigenStat(const std::string& param, const std::vector<TStatDraw>& draws);

// Kind 623: per issue in the range the hit count of media a minus that of media b.
TStatSeries CreateMChipCompZST(const std::string& a, const std::string& b, const std::string& low,
                               const std::string& high);
// Kind 625: per drawn issue the same-hit count of the two media's tips (kind 0 同对, 1 同错, 2 both).
TStatSeries CreateMtSameHitZST(const std::string& a, const std::string& b, int kind, const std::string& low,
                               const std::string& high);

// --- HTML ----------------------------------------------------------------------------------------

std::string HtmlEscape(const std::string& text);

// --- issue range -----------------------------------------------------------------------------

// The two ends of the range as indexes into the issue list (newest first): High is the newer end
// (smaller index), Low the older one.
struct TIssueRange {
    std::vector<std::string> Issues;
    int Low = -1;
    int High = -1;

    bool Empty() const { return Issues.empty(); }
    std::string LowIssue() const { return Empty() ? "" : Issues[static_cast<size_t>(Low)]; }
    std::string HighIssue() const { return Empty() ? "" : Issues[static_cast<size_t>(High)]; }
    // Upper end at current (the newest when missing), lower end count - 1 entries older.
    void Reset(const std::string& current, int count);
    // Keeps the upper end and sets the lower end count - 1 entries older (the oldest at most).
    void ApplyDefault(int count);
    void ZoomIn();   // 放大
    void ZoomOut();  // 缩小
    void Back();     // 后退
    void Forward();  // 前进
    // Sets the ends by issue number (unknown numbers leave that end).
    void SetEnds(const std::string& low, const std::string& high);
};

}  // namespace qzd
