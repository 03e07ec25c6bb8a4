#pragma once
// The kinds that count a line's hits against compound bets (the media's or the user's):
//   命中场次过滤  "K|" or "D|", compound ":" low "~" high   (keep lines inside / remove them)
//   平均命中过滤  "low~high" (decimals), then one compound per line: the mean hit count must lie inside
//   命中组合过滤  compounds joined by "|" ":" the hit counts some compound must reach, e.g. "…|…:0,8"
// and the batch range setting of 命中场次过滤 (正确度批量命中范围设置).
#include <cstdint>
#include <string>
#include <vector>

#include "filter/FilterBase.h"
#include "filter/HistData.h"
#include "filter/LotFunc.h"

namespace qzd {

class TShotNumFilter : public TSupFilter {
public:
    static constexpr const char* kName = "命中场次过滤";
    struct TItem {
        std::string Line;
        std::string Head;  // prefix and compound up to and including ':'
        std::string Chip;  // the compound text
        TBinChipF Bin{};
        THitTable Table;
        int Low = 0;
        int High = 0;
        bool Remove = false;
        uint16_t FailMask = 0;  // bit h: a line hitting the compound h times fails the entry
    };

    TShotNumFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;
    int FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) override;

    static bool ParseLine(std::string_view line, TItem& item);
    static std::string MakeLine(bool remove, std::string_view chip, int low, int high);
    // 开奖结果 of the window: every draw padded with "#" to eight characters and cut to eight.
    static std::vector<std::string> DrawLines(const std::vector<std::string>& draws, bool remove, int low, int high);
    const std::vector<TItem>& Items() const { return FItems; }

private:
    bool Fails(const TItem& it, int h) const {
        bool inside = h >= it.Low && h <= it.High;
        return it.Remove ? inside : !inside;
    }
    std::vector<TItem> FItems;
};

// 正确度批量命中范围设置: the range of every line becomes the expected hits of its compound when the
// draw is one of the user's compound's lines, widened by below and above (in 1/10000 hits).
struct TShotRateSetting {
    TBinChipF UserChip{};
    int64_t Below = 20000;
    int64_t Above = 20000;
};
// The bounds of one compound: round((r - below) / 10000) at least 0, round((r + above) / 10000) at most 8.
void ShotRateRange(const TShotRateSetting& s, const TBinChipF& chip, int& low, int& high);
// Rewrites the "low~high" of every 命中场次过滤 line; answers the number of lines changed.
int ApplyShotRateRanges(std::vector<std::string>& lines, const TShotRateSetting& s);
// Reads a margin of the window ("2.0", ".5"): a "0" is put in front; must lie in 0..8. The value
// is in 1/10000.
bool ReadShotMargin(std::string_view text, int64_t& value);
inline constexpr const char* kMsgShotRateDone = "批量设置完成，本次成功更新 ";
inline constexpr const char* kMsgShotRateDoneTail = " 条过滤条件的参数值！";

class TShotAvgFilter : public TSupFilter {
public:
    static constexpr const char* kName = "平均命中过滤";

    TShotAvgFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    // The window's text: low "~" high, then the compounds, one per line.
    static std::string MakeText(std::string_view low, std::string_view high, const std::vector<std::string>& chips);
    // A decimal such as "2.8" in 1/10000, rounded; false when it is not a number.
    static bool ReadDecimal(std::string_view text, int64_t& value);
    // Mean hit count of the current line over the compounds, in 1/10000.
    int64_t MeanHits(int lineId) const;
    int64_t Low() const { return FLow; }
    int64_t High() const { return FHigh; }

private:
    int64_t FLow = 0;
    int64_t FHigh = 0;
    std::vector<THitTable> FChips;
};

class THitCombFilter : public TSupFilter {
public:
    static constexpr const char* kName = "命中组合过滤";

    THitCombFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    // The window's text: the compounds joined by "| ", ":" and the values joined by ",".
    static std::string MakeText(const std::vector<std::string>& chips, const std::vector<int>& values);
    // The chosen hit counts (0..8) that no compound reaches for the line.
    uint16_t Missing(int lineId) const;

private:
    std::vector<THitTable> FChips;
    std::string FValueText;
    uint16_t FValues = 0;  // bit v: hit count v is asked for
};

}  // namespace qzd
