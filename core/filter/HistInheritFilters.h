#pragma once
// The kinds that look back at single earlier draws:
//   号码遗传过滤      kind generation ":" pattern ":" low "~" high, e.g. "JO0:01230123:1~4": the hits of
//                    the line against the pattern (widened by the kind) must lie inside
//   历史指标排除过滤  "G" generation ":" indicator, e.g. "G0:进球和值": the line's value of the indicator
//                    must differ from that draw's value
// The generation is the index among the issues before the current one, nearest first (0 = previous).
#include <cstdint>
#include <string>
#include <vector>

#include "filter/FilterBase.h"
#include "filter/HistData.h"

namespace qzd {

class TCodeInheritFilter : public TSupFilter {
public:
    static constexpr const char* kName = "号码遗传过滤";
    struct TItem {
        std::string Line;
        std::string Head;  // up to and including the second ':'
        TBinChipF Mask{};
        int Low = 0;
        int High = 0;
    };
    // The kinds of the window in order: letters and caption.
    struct TKind {
        const char* Letters;
        const char* Caption;
    };
    static const std::vector<TKind>& Kinds();

    TCodeInheritFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    static bool ParseLine(std::string_view line, TItem& item);
    static std::string MakeLine(std::string_view letters, int generation, std::string_view pattern, int low, int high);
    // The pattern's codes widened by the kind: "YC" as they are, "JO" to the parity class, "DX" to
    // the size class; "*" allows every code, any other character none.
    static bool WidenPattern(std::string_view letters, std::string_view pattern, TBinChipF& mask);

private:
    std::vector<TItem> FItems;
};

class THisItemFilter : public TSupFilter {
public:
    static constexpr const char* kName = "历史指标排除过滤";
    static constexpr const char* kMsgIncomplete = "对不起，历史开奖结果不完整，请检查！";
    // The same as the reason a failed preparation gives.
    static constexpr const char* kIncompleteReason = "历史开奖结果不完整";
    struct TItem {
        std::string Line;
        int Generation = 0;
        int Id = 0;          // indicator
        int Value = 0;       // its whole-line value for that draw
        const int16_t* Table = nullptr;
    };
    // The indicators the window offers, in order.
    static const std::vector<std::string>& IndicatorNames();

    THisItemFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    static std::string MakeLine(int generation, std::string_view indicator);

private:
    std::vector<TItem> FItems;
};

// The issues before issue with their results (untrimmed; "" for undrawn), nearest first: the
// issue list of both windows and the generations of both kinds.
std::vector<THistDraw> IssuesBeforeNearestFirst(const std::string& issue);

}  // namespace qzd
