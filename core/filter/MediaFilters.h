#pragma once
// The media filters: a line's hits against the tips that media publish for an issue.
//   超级媒体过滤       lines "Y|name|tip|low-high|low2-high2|保留" (or 删除); the text may also be
//                     the name of a .jsm file holding such lines
//   媒体同对同错过滤   after the tip-list line: "TD:nameA|tipA-nameB|tipB:low~high" (TD 同对, TC 同错, DC both)
//   超级媒体对比过滤   after the tip-list line: "nameA|tipA-nameB|tipB:low~high|low2~high2" on hits(A) - hits(B)
// The pair kinds' automatic ranges come from the history of the two media (their last 50 common
// issues), read once per call.
#include <cstdint>
#include <string>
#include <vector>

#include "filter/FilterBase.h"
#include "filter/HistData.h"

namespace qzd {

// ------------------------------------------------------------------------------------------------
class TSupMTFilter : public TSupFilter {
public:
    static constexpr const char* kName = "超级媒体过滤";
    static constexpr const char* kKeep = "保留";
    static constexpr const char* kDelete = "删除";
    struct TItem {
        std::string Line;
        std::string Name;
        std::string Tip;
        THitTable Table;
        int Low = 0, High = 0, Low2 = 0, High2 = 0;
        bool Delete = false;
    };

    TSupMTFilter();
    // A text naming a .jsm file is read from that file first (a missing file leaves no text).
    bool FPrepareFltCon() override;
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    // Whether a condition text is the name of a super media file rather than condition lines.
    static bool IsFileText(std::string_view text);
    // The condition text itself: the file's content for a file name ("" when it cannot be read).
    static std::string ResolveText(const std::string& text);
    // One line in use, after the mark: fields name, tip, ranges and action.
    static bool ParseItem(std::string_view line, TItem& item);
    static std::string MakeLine(bool use, std::string_view name, std::string_view tip, int low, int high, int low2,
                                int high2, bool remove);
    const std::vector<TItem>& Items() const { return FItems; }

private:
    static bool Fails(const TItem& it, int h, int low, int high) {
        const bool in = h >= low && h <= high;
        return it.Delete ? in : !in;
    }
    // What the run reads per item, kept apart from the texts so that a batch of many files stays
    // in the cache: the item fails (level) when hits h has Fail bit h set, and its second range
    // fails when Fail2 bit h is set.
    struct THot {
        uint16_t Fail = 0;
        uint16_t Fail2 = 0;
    };
    std::vector<TItem> FItems;
    std::vector<THitTable> FTables;
    std::vector<THot> FHot;
};

// ------------------------------------------------------------------------------------------------
// Pair lines: two named tips.
struct TMediaPair {
    std::string NameA, TipA, NameB, TipB;
    TBinChipF BinA{}, BinB{};
    // nameA "|" tipA "-" nameB "|" tipB
    std::string Text() const { return NameA + "|" + TipA + "-" + NameB + "|" + TipB; }
    static bool Parse(std::string_view text, TMediaPair& pair);
};

// The tip-list line of the pair windows: entries name "|" tip joined by ",".
std::string MediaTipListText(const std::vector<TMediaTip>& tips);
std::vector<TMediaTip> ParseMediaTipList(std::string_view text);

class TMtSameHitFlt : public TSupFilter {
public:
    static constexpr const char* kName = "媒体同对同错过滤";
    struct TItem {
        std::string Line;
        std::string Kind;  // "TD", "TC" or "DC"
        int KindCode = 0;  // 0, 1, 2
        TMediaPair Pair;
        THitTable Table;   // hits against the positions' codes that count for the kind
        int Low = 0, High = 0;
    };

    TMtSameHitFlt();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;
    int FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) override;

    static bool ParseLine(std::string_view line, TItem& item);
    static std::string MakeLine(std::string_view kind, const TMediaPair& pair, int low, int high);
    // Histogram of the kind's value (0..8) over the last 50 drawn issues where both media tipped.
    static std::vector<int> SameHitErrCount(const std::string& nameA, const std::string& nameB, int kindCode);
    // The codes of each position that count for the kind: in both tips (0), in neither (1), either (2).
    static TBinChipF KindMask(const TBinChipF& a, const TBinChipF& b, int kindCode);

private:
    std::vector<TItem> FItems;
};

class TSupMCompFlt : public TSupFilter {
public:
    static constexpr const char* kName = "超级媒体对比过滤";
    struct TItem {
        std::string Line;
        TMediaPair Pair;
        THitTable TableA, TableB;
        int Low = 0, High = 0, Low2 = 0, High2 = 0;
    };

    TSupMCompFlt();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;
    int FAutoFltRange(std::vector<std::string>& lines, const TAutoRangeSetting& setting) override;

    static bool ParseLine(std::string_view line, TItem& item);
    static std::string MakeLine(const TMediaPair& pair, int low, int high, int low2, int high2);
    // Histogram of hits(A) - hits(B) (index d + 8) from the stored hit counts of the last 50
    // issues where both media tipped and both counts are known.
    static std::vector<int> ShotDiffCount(const std::string& nameA, const std::string& nameB);

private:
    std::vector<TItem> FItems;
};

}  // namespace qzd
