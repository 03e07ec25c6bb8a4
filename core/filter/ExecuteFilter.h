#pragma once
// The filter run: every line of the result set is tested by the filter set; kept lines become the
// new result set, removed lines go to the removed result set (kept for recycling). The run reports
// through IProgress (about 100 checkpoints, cancel honoured at each) and ends with the run message.
//
// The desktop app supplies the hooks (preparation with its rows, the undo record, showing the new
// set) and runs RunFilter on its worker thread; the CLI and the tests call it directly.
//
// Also here: the computations of the tolerance assistant over a list of draws.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filter/FilterFactory.h"
#include "model/LotteryDef.h"
#include "shell/Progress.h"

namespace qzd {

class TChipStream;

inline constexpr const char* kMsgFltNoResult = "对不起，请先进行投注操作！";
inline constexpr const char* kMsgFltCreateFailed = "对不起，生成过滤对象时发生错误！";
inline constexpr const char* kMsgFltNoFilter = "对不起，请先设置过滤条件！";
inline constexpr const char* kMsgFltPrepareFailed = "过滤条件设置错误，过滤操作被取消！";
inline constexpr const char* kMsgFltCancelled = "过滤操作被取消！";
inline constexpr const char* kMsgFltPreparing = "正在准备过滤，请稍等...";
inline constexpr const char* kMsgFltFiltering = "正在进行过滤处理，请稍等...";
inline constexpr const char* kMsgFltLoadingResult = "加载过滤结果，请稍等 ...";
inline constexpr const char* kFltNoAnswerQuestion = "忽略并继续吗？";
inline constexpr const char* kMsgFltNoAnswerStopped = "对不起，有的注过滤插件无法判断，过滤操作被取消！";

// Tests count single-line records; appends each to kept or removed. Progress position is set at the
// lines 1, 1 + step, 1 + 2 step, ... (step = count / 100 + 1); false when cancelled at one of them.
bool FilterLines(TFilterFactoryBase& filters, const TBinChipF* recs, size_t count, TArrBinChipF& kept,
                 TArrBinChipF& removed, IProgress& progress);

// Expands the result set into lines, tests them, replaces the result set by the kept lines and the
// removed set by the removed ones. Answers "" or the cancel text; after a cancel the result set
// is empty (the set from before the run is in the undo journal).
// Lines a filter could not answer passed it; when there are any, ask is asked NoAnswerText +
// "\r\n忽略并继续吗？": yes goes on, no (or no ask) stops the run with kMsgFltNoAnswerStopped and
// the notes, the result set holding the lines from before the run and the removed set empty.
std::string FilterResult(TFilterFactoryBase& filters, TChipStream& result, TChipStream& removed, IProgress& progress,
                         const QuestionFunc& ask = {});

// One note per filter that could not answer some lines of the last run: its name, the count and
// the reason given for the first one; "" when every filter answered every line.
std::string NoAnswerText(const TFilterFactoryBase& filters);

// The checks of the preparation that need no window: a result set, at least one filter, and the
// preparation of the set (questions through ask). False with the run message set.
bool FilterExecutePrepare(const TChipStream& result, TFilterFactoryBase& filters, const QuestionFunc& ask,
                          std::string& runMsg);

struct TFilterRunHooks {
    // Prepares the run (the main window builds the filter set from its rows first); false with
    // the run message set ends the run. Default: FilterExecutePrepare with Ask.
    std::function<bool(std::string& runMsg)> Prepare;
    QuestionFunc Ask;  // the preparation's questions and the one about lines a filter could not answer
    std::function<void()> UndoRecord;          // records the result set in the undo journal
    std::function<void()> Display;             // shows the new result set
    std::function<std::string()> LineCountText;  // line count before the run, as shown (default: the number)
};

struct TFilterRunResult {
    std::string Message;     // the run message
    bool Prepared = false;   // false: the run ended at the preparation
    bool Cancelled = false;
    int64_t Before = 0;      // lines before the run
    int64_t After = 0;       // lines kept
    int64_t Removed = 0;     // lines removed
    int64_t ElapsedMs = 0;
};

// Cancel: whoever takes the user's request for the run clears the shared cancel flag then (the
// progress window when it starts the worker; the CLI starts with it clear). The run itself never
// clears it, so a cancel pressed at any moment after the request counts: during the preparation
// it ends the run before anything is touched; later at the next checkpoint of the filtering.
TFilterRunResult RunFilter(TFilterFactoryBase& filters, TChipStream& result, TChipStream& removed, IProgress& progress,
                           const TFilterRunHooks& hooks = {});

inline constexpr const char* kMsgFltIdleConditions = "未勾选，不参与过滤：";

// The note naming the set's idle conditions (kMsgFltIdleConditions and the names joined by "、"),
// or "" when there are none. A run appends it to its summary, and to "请先设置过滤条件" when no
// ticked condition was left to run.
std::string IdleConditionsText(const TFilterFactoryBase& filters);

// The summary of a finished run: before/after counts, time taken and the reminder.
std::string FilterRunMessage(const std::string& beforeText, int64_t kept, int64_t elapsedMs);

// ------------------------------------------------------------------------------------------------
// Tolerance assistant (容错助手)

struct TDrawLine {
    std::string Issue;   // issue number ("2003001")
    std::string Result;  // draw result in code text; draws without one are skipped
};

struct TErrStatRow {
    std::string Issue;  // issue without its first two characters
    std::string Result;
    int Count = 0;
};

struct TErrStat {
    std::vector<TErrStatRow> Rows;
    int Min = 99999;
    int Max = -99999;
    bool Empty() const { return Rows.empty(); }
    // "min~max", or "" when no draw was counted.
    std::string RangeText() const;
    // Mean count rounded to 1/10000.
    double Mean() const;
    // Number of draws per count, counts 0..500.
    std::vector<int> Histogram() const;
};

// Per filter: the raw level failure count of each draw (CalcErrTimes with which = 1). The filter
// must be prepared.
TErrStat CalcFilterErrStat(TFilter& filter, const std::vector<TDrawLine>& draws);
// Whole set: per draw the sum over the prepared filters of CalcTotalErr, 999999 counted as 1.
TErrStat CalcTotalErrStat(TFilterFactoryBase& filters, const std::vector<TDrawLine>& draws);

}  // namespace qzd
