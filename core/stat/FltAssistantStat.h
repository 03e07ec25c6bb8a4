#pragma once
// The statistics behind the filter assistant (过滤助手): a filter name and its statistics setting
// mapped to the walk that fits the kind, over an issue range, with the answer the assistant
// proposes (a range "low~high", or the match-rate line of the feature table).
#include <string>

#include "stat/StatWalk.h"

namespace qzd {

enum class TStatView { Trend, Histogram, Table };

struct TFltAssistResult {
    bool Ok = false;
    std::string Message;  // why nothing could be computed
    int Kind = 0;
    bool TableOnly = false;  // 633: the table is the statistic
    TStatSeries Series;
    std::string Html;     // the table view (always filled for TableOnly, for Table otherwise)
    std::string Answer;   // the proposed range or the rate line; "" when no draw had a value
    std::string Low, High;  // the range actually walked (625 starts at the oldest issue)
};

// name: the indicator or filter name (常用过滤 with an indicator name as setting, 号码个数过滤 with
// codes, ...); low/high: the issue range (low <= high).
TFltAssistResult FltAssistantStat(const std::string& name, const std::string& setting, const std::string& low,
                                  const std::string& high, TStatView view);

// The kind a name stands for: a filter kind ID (501 and up), or 501 for a bare indicator name;
// -1 when the name is neither.
int StatKindOfName(const std::string& name);

}  // namespace qzd
