#pragma once
// The value engine of the history statistics: a statistic item (an ID, a caption and a parameter
// text) turned into one fixed-point number (x 10000) per past draw, or kNoValue when the draw has
// none. IDs below kChartItemBase name a table statistic; from it up, ID - kChartItemBase is the
// filter kind whose quantity is charted (501 an indicator of the common filter, 505..509 the group
// filters, 601 号码个数, ...).
//
// The calculator reads what it needs from the history once per preparation (odds, tips, earlier
// draws) and then answers each draw from memory, so a walk over the whole history costs a few
// database queries, not one per draw.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/EuroBet.h"
#include "filter/LotFunc.h"
#include "model/LotteryDef.h"

namespace qzd {

inline constexpr int kChartItemBase = 100000;
// The item value of a draw that has none; charts and tables skip it.
inline constexpr int64_t kNoValue = 999999;
// One count as an item value.
inline constexpr int64_t kFixedOne = 10000;

struct TStatItem {
    int Id = -1;  // -1: none chosen
    std::string Caption;
    std::string Param;
    bool IsChart() const { return Id >= kChartItemBase; }
    int Kind() const { return Id - kChartItemBase; }
};

// A fixed-point value (x 10000) in its shortest decimal form: 30000 -> "3", -12500 -> "-1.25".
std::string FixedToStr(int64_t v);

// One past draw: its issue and the draw result as eight codes.
struct TStatDraw {
    std::string Issue;
    std::string Result;
    TBinChipF Bin{};   // masks
    TBinChipD Vals{};  // code values
    bool Valid = false;  // the result holds eight codes 0..3
};
// Reads a draw; Valid is false when the result is not eight codes.
TStatDraw MakeStatDraw(const std::string& issue, const std::string& result);

class TStatCalc {
public:
    // Reads the parameter text of a chart kind. False with Message() set when the text does not
    // fit the kind (an unknown indicator name, a missing ':'), or when the kind has no value engine.
    bool PrepareParam(int kind, const std::string& param);
    const std::string& Message() const { return msg_; }
    int Kind() const { return kind_; }
    int IndicatorId() const { return fltId_; }

    // The item value of one draw (x 10000), or kNoValue.
    int64_t GetCurItemNumVal(const TStatDraw& draw) const;

private:
    bool Fail(const std::string& why);
    int64_t EarlierDrawHits(const TStatDraw& d) const;
    void LoadScoreOdds();
    void LoadGoalOdds();
    void LoadTips();
    int64_t ScoreOddsValue(const TStatDraw& d) const;
    int64_t GoalOddsValue(const TStatDraw& d) const;
    int64_t TipShare(const TStatDraw& d) const;

    int kind_ = 0;
    std::string param_;
    std::string msg_;
    int fltId_ = -1;
    TSelFlags sel_{};
    unsigned codeSet_ = 0;
    int historyMode_ = 0;  // 622: 0 plain, 1 odd/even classes, 2 big/small classes
    int historyBack_ = 1;  // 622: how many draws back
    std::string scores_;   // 644
    uint16_t valueFlags_ = 0;  // 801/802: bit v selects value v
    // History read at preparation.
    std::vector<std::string> allIssues_;   // 622: every issue ascending
    std::vector<std::string> allResults_;  // 622: its result (may be empty)
    std::map<std::string, int64_t> shotAvg_;                  // 632
    std::map<std::string, TBetScore> scoreOdds_;              // 647 (issues with usable odds)
    std::map<std::string, TBetJqs> goalOdds_;                 // 648 (issues with usable odds)
    std::map<std::string, std::vector<TBinChipF>> tips_;      // 801, 802
};

}  // namespace qzd
