#pragma once
// Batch scheme filtering: many saved filter settings applied to one result set in one run.
//
// First level (a *.zcb list of scheme files): a line is rejected by a scheme when the scheme's
// filter set removes it (its own total tolerance). The batch counts the rejecting schemes of each
// line; the line goes when the count passes the batch maximum, when an unticked (strict) scheme
// rejects it, or, at the end, when the count stays below the batch minimum.
//
// Second level (a *.zbb list of *.zcb lists): each list rejects a line by the same rule with its own
// (inner) tolerance; the outer tolerance counts the rejecting lists in the same way.
//
// Runs replace the result set and the removed set only when they finish: a failure or a cancel
// leaves both as they were (the result set expanded into single lines). The validations change
// nothing and give a report page.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterFactory.h"
#include "model/LotteryDef.h"
#include "shell/Progress.h"
#include "validate/BatchList.h"

namespace qzd {

class TChipStream;
class TExtIniFile;

inline constexpr const char* kMsgBatchNoList = "对不起，请选择添加方案文件后再进行批量过滤！";
inline constexpr const char* kMsgBatchMissingFile = "方案文件不存在，请检查或删除后重试！";
inline constexpr const char* kMsgBatchBadScheme = "过滤条件设置错误，过滤操作被取消！";
inline constexpr const char* kMsgBatBatBadScheme = "过滤条件设置错误，批量过滤操作被取消！";
inline constexpr const char* kMsgBatchCancelled = "批量过滤操作被取消！";
inline constexpr const char* kMsgBatchBadRange = "对不起，最小值不能大于最大值！";
inline constexpr const char* kMsgBatchPreparing = "正在进行批量过滤准备，请稍等 ...";
inline constexpr const char* kMsgBatchRunning = "正在进行批量过滤处理，请稍等 ...";
inline constexpr const char* kMsgBatBatPreparing = "正在进行批量批量过滤准备，请稍等 ...";
inline constexpr const char* kMsgMediaBatchChecking = "正在进行批量媒体校验处理，请稍等 ...";
inline constexpr const char* kMsgMediaBatchCheckCancelled = "批量过滤校验被取消！";

// What loading a scheme's filter set needs from the caller: the answer to " 过滤条件设置错误，
// 忽略并继续吗？" (none: a filter that does not parse fails the scheme) and the settings file that
// lists the plug-in filters.
struct TBatchEnv {
    QuestionFunc Ask;
    TExtIniFile* Settings = nullptr;
};

// Common preparation of a run or a validation: the result set is not empty, the list is not empty,
// the tolerance range is in order, every entry's file exists. "" or the first failure's text.
std::string BatchPrepare(int64_t resultLines, const TBatchList& list);

// Loads the filter sections of a scheme file into filters and prepares them; false when the file
// does not load or a filter does not prepare (and the answer was not to ignore it).
bool LoadSchemeFilters(const std::string& path, TFilterFactoryBase& filters, const TBatchEnv& env);

// "过滤前为：N 注。" ... the summary of a finished batch run.
std::string BatchRunMessage(int64_t before, int64_t after);

// One *.zcb list loaded for a second-level run: its tolerance, its entries and one prepared filter
// set per entry.
class TBatchFltFactory {
public:
    // "" or the failure text ("过滤条件设置错误，批量过滤操作被取消！" and the scheme's path).
    std::string LoadFromFile(const std::string& path, const TBatchEnv& env);
    // Whether this list rejects the current line (current-line buffers filled; line its text).
    bool IsDelete(std::string_view line);
    void FreeAllFltFac();
    const TBatchList& List() const { return list_; }

private:
    TBatchList list_;
    std::vector<std::unique_ptr<TFilterFactory>> facs_;
};

struct TBatchRunResult {
    std::string Message;   // the summary, the cancel text or the failure text
    bool Done = false;     // the result set was replaced
    bool Cancelled = false;
    int64_t Before = 0;
    int64_t After = 0;
    int64_t Removed = 0;
};

// The runs. removed receives the removed lines (the removed-lines set behind ~FltTZ.tmp).
TBatchRunResult RunBatchFilter(const TBatchList& list, TChipStream& result, TChipStream& removed, IProgress& progress,
                               const TBatchEnv& env);
TBatchRunResult RunBatBatFilter(const TBatchList& list, TChipStream& result, TChipStream& removed, IProgress& progress,
                                const TBatchEnv& env);

// ------------------------------------------------------------------------------------------------
// Validation: which entries reject which lines.

struct TBatchCheck {
    std::vector<TBinChipF> Lines;
    size_t Entries = 0;                       // columns
    size_t EntriesDone = 0;                   // columns filled (fewer after a cancel)
    std::vector<std::vector<uint8_t>> Rejects;  // [line][entry]
    std::vector<int> Counts;                  // rejecting entries per line
    std::vector<uint8_t> Removed;             // the batch's verdict per line
    bool Cancelled = false;
    std::string Message;                      // failure text ("" when the check ran)
};

// First level: every scheme against every line (lines are single-line records).
TBatchCheck CheckBatch(const TBatchList& list, const TBinChipF* recs, size_t count, IProgress& progress,
                       const TBatchEnv& env);
// Second level: every batch list (by its own inner rule) against every line.
TBatchCheck CheckBatBat(const TBatchList& list, const TBinChipF* recs, size_t count, IProgress& progress,
                        const TBatchEnv& env);

// 批量超媒过滤校验: every super media filter of the set (one per .jsm file, built by BuildMediaBatch
// and prepared) against every line. A file rejects a line when its misses after its own tolerances
// are above 0; the verdict is the set's total tolerance (off: any rejecting file removes the line).
// Progress and cancel every 500 lines; a cancel leaves the lines walked so far.
TBatchCheck CheckMediaBatch(TFilterFactoryBase& filters, const TBinChipF* recs, size_t count, IProgress& progress);

// Report pages. First level: one table per line, only removed lines unless showAll.
std::string BatchCheckHtml(const TBatchCheck& check, const TBatchList& list, bool showAll);
// Media batch: as the first level, one column per media file ("媒体" and its number).
std::string MediaBatchCheckHtml(const TBatchCheck& check, const std::vector<std::string>& files, bool showAll);
// Second level: one table, every line, and the per-list rejected and kept counts.
std::string BatBatCheckHtml(const TBatchCheck& check, const TBatchList& list);

}  // namespace qzd
