#pragma once
// Media statistics (媒体数据统计分析): the tips of one issue, one media over an issue range with
// its hit and prize ranges, and the summary of every media with optional limits.
#include <string>
#include <vector>

#include "shell/Money.h"
#include "stat/StatTables.h"

namespace qzd {

// Sort keys of the tips of one issue: 0 媒体名称, 1 命中场次数, 2 复式注数.
TStatTable IssueTipsTable(const std::string& issue, int sortBy, bool desc);

// Sort keys of one media's tips: 0 期号, 1 命中场次, 2 复式注数, 3 一等奖金.
struct TMediaHistory {
    TStatTable Table;      // 期号, 开奖结果, 一等奖金, 推荐复式, 复式注数, 命中场次
    TStatSeries Hits;      // hit count per row, in table order
    std::string HitRange;    // "%d - %d"
    std::string PrizeRange;  // "%d - %d" of Bonus1, the smallest starting from 5000000
};
TMediaHistory MediaHistory(const std::string& media, const std::string& low, const std::string& high, int sortBy,
                           bool desc);

struct TMediaSummaryOptions {
    bool ByIssue = false;
    std::string Low, High;
    bool ByPrize = false;
    TMoney PrizeLow = 100000, PrizeHigh = 5000000;
    bool ByTimes = false;
    int TimesLow = 1, TimesHigh = 100;
    bool ByLines = false;
    int LinesLow = 1, LinesHigh = 9999;
    int SortBy = 0;  // 0 name, 1 count, 2 average lines, 3 smallest hit, 4 largest hit
    bool Desc = false;
};
// 媒体名称, 推荐次数, 平均注数, 最少命中, 最多命中.
TStatTable MediaSummary(const TMediaSummaryOptions& o);

// The template lines of "保存为模板": name=min-max@_@lo-hi for every row with a name.
std::vector<std::pair<std::string, std::string>> MediaTemplateEntries(const TStatTable& summary);

}  // namespace qzd
