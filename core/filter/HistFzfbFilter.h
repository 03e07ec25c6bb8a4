#pragma once
// 批量分组分布过滤 and its part 分组分布文件过滤 (TFzfbFilter).
//   TFzfbFilter: condition text = the path of a filter settings file whose section "过滤" holds,
//     under "媒体命中分组分布过滤", the group-distribution text: its own tolerance lines, then the
//     media compounds joined by "|", then entries "YYNNNNNNN:low~high|low2~high2" (flags for the hit
//     counts 0..8, two ranges of the share of compounds, in percent).
//   TBatFzfbFilter: lines "low-high|file1|file2…": how many of the files' filters fail the line
//     must lie inside low..high.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "filter/FilterBase.h"

namespace qzd {

class TFzfbFilter : public TSupFilter {
public:
    static constexpr const char* kName = "分组分布文件过滤";
    static constexpr const char* kFileKey = "媒体命中分组分布过滤";
    struct TItem {
        std::string Line;
        uint16_t Flags = 0;  // bit v: hit count v counts
        int64_t Low = 0, High = 0, Low2 = 0, High2 = 0;  // percent in 1/10000
    };

    TFzfbFilter();
    // Reads the file's text first, then the tolerance lines and the entries.
    bool FPrepareFltCon() override;
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    // The group-distribution text stored in a settings file ("" when the key is missing or empty).
    static std::string ReadFileText(const std::string& path);
    static bool ParseEntry(std::string_view line, TItem& item);

private:
    // The share (1/10000 percent) of the compounds that the line hits a flagged number of times.
    int64_t Share(const std::array<int, 9>& counts, const TItem& it) const;
    std::array<int, 9> HitCounts(const TBinChipF& line) const;
    std::vector<TBinChipF> FChips;
    std::vector<TItem> FItems;
};

class TBatFzfbFilter : public TSupFilter {
public:
    static constexpr const char* kName = "批量分组分布过滤";
    struct TItem {
        std::string Line;
        int Low = 0, High = 0;
        std::vector<std::unique_ptr<TFzfbFilter>> Files;
    };

    TBatFzfbFilter();
    bool FPrepare() override;
    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;

    static std::string MakeLine(int low, int high, const std::vector<std::string>& files);
    // The files of a list that hold no group-distribution text (the window refuses them).
    static std::vector<std::string> FilesWithoutText(const std::vector<std::string>& files);

private:
    int FailingFiles(const TItem& it, std::string_view line) const;
    std::vector<TItem> FItems;
};

}  // namespace qzd
