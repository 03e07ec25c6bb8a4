#include "filter/BatFltSet.h"

#include <algorithm>

#include "filter/FilterFactory.h"

namespace qzd {

int64_t OverlayRateOfPercent(int percent) {
    percent = std::clamp(percent, 1, 100);
    return static_cast<int64_t>(percent) * 100;
}

TAutoRangeSetting AutoRangeSettingOf(const TBatFltSet& set) {
    TAutoRangeSetting s;
    s.Rate = set.Rate;
    for (const auto& l : set.Lines) {
        if (l.size() != kPosCount) continue;
        TBinChipD d{};
        bool ok = true;
        for (size_t i = 0; i < kPosCount && ok; ++i) {
            ok = l[i] >= '0' && l[i] <= '3';
            d[i] = static_cast<uint8_t>(l[i] - '0');
        }
        if (ok) s.Lines.push_back(d);
    }
    return s;
}

int AutoFltRangeLines(const std::string& filterName, std::vector<std::string>& lines, const TBatFltSet& set) {
    const TFilterCreator* create = FilterKinds().Find(filterName);
    if (!create) return 0;
    std::unique_ptr<TFilter> f = (*create)();
    if (!f) return 0;
    // The kinds read the sample lines through the current-line buffer; the line under test
    // before the run is put back afterwards.
    const TCurLineBuf saved = CurLine();
    const int n = f->AutoFltRange(lines, AutoRangeSettingOf(set));
    CurLine() = saved;
    return n;
}

std::string BatAidDoneText(int changed) {
    return "批量过滤助手完成，本次成功更新 " + std::to_string(changed) + " 条过滤条件的参数值！";
}

}  // namespace qzd
