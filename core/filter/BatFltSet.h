#pragma once
// The batch filter aide (批量过滤助手): the sample lines and coverage the user picked, and the run
// that rewrites the ranges of a filter's condition lines from them.
#include <cstdint>
#include <string>
#include <vector>

#include "filter/FilterBase.h"

namespace qzd {

struct TBatFltSet {
    std::vector<std::string> Lines;  // single lines, eight code characters each
    bool DeleteSup = false;          // exclude outliers
    int64_t Rate = 10000;            // coverage in 1/10000
    std::string FirstIssue;          // issue range the lines came from (ascending), when from history
    std::string LastIssue;
};

// Coverage percent (1..100) as the fixed-point rate; values outside are clamped.
int64_t OverlayRateOfPercent(int percent);

// The automatic-range settings of the aide's lines; lines that are not eight codes 0..3 are left out.
TAutoRangeSetting AutoRangeSettingOf(const TBatFltSet& set);

// Rewrites, in place, the ranges of the condition lines of the named kind (tolerance lines are not
// passed in). Answers the number of lines changed; 0 for a kind without an automatic range or an
// unknown name.
int AutoFltRangeLines(const std::string& filterName, std::vector<std::string>& lines, const TBatFltSet& set);

inline constexpr const char* kMsgBatAidEmpty = "对不起，当前过滤条件为空！";
// "批量过滤助手完成，本次成功更新 N 条过滤条件的参数值！"
std::string BatAidDoneText(int changed);

}  // namespace qzd
