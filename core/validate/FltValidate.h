#pragma once
// Filter validation: how each filter of a set judges given lines (the line reports of 单注校验,
// 过滤前校验 and 被滤除注校验), or how it would have judged the draws of past issues (历史开奖校验).
// Nothing here changes a result set; the outcome is a report page (HTML in UTF-8) and, for the
// command line and the tests, the same findings as data.
//
// The filters must be prepared by the caller (a filter whose preparation failed and was ignored
// takes no part, as in a filter run). Every walk fills the current-line buffers itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/DbQuery.h"
#include "filter/FilterFactory.h"
#include "model/LotteryDef.h"
#include "shell/Progress.h"

namespace qzd {

inline constexpr const char* kMsgValidateFailed = "对不起，过滤校验失败！";
inline constexpr const char* kMsgValidateNoResult = "过滤结果为空，请先进行投注和过滤操作！";
inline constexpr const char* kMsgValidateIncomplete = "请录入完整的单式投注结果后执行单注校验！";
inline constexpr const char* kMsgValidatingLines = "正在进行过滤条件校验，请稍等 ...";
inline constexpr const char* kMsgValidatingHistory = "正在进行历史开奖校验，请稍等 ...";
inline constexpr const char* kFltValidateIgnoreQuestion = " 过滤条件设置错误，忽略并继续吗？";

// "对不起，过滤校验失败！" + line break + why.
std::string ValidateFailureText(const std::string& why);

// ------------------------------------------------------------------------------------------------
// Report pages

// The head of a report page: title, UTF-8, 12-pixel grey 宋体 text; the body is opened.
std::string ReportHead(const std::string& title);
// Attributes of a cell that must not break (issues, draws, lines): the attribute browsers know and
// the style the report view knows.
inline constexpr const char* kNoWrapCell = " nowrap style=\"white-space:nowrap\"";
// Text for a cell: markup characters escaped, line breaks as <br>.
std::string CellText(std::string_view text);

// ------------------------------------------------------------------------------------------------
// Line validation (modes 0 to 2)

// The verdict of one checked condition: "对", "错", or "超错" when its second range failed too.
const char* VerdictWord(const TOneDebugResult& item);

// The check reports of every prepared filter for one line (current-line buffers filled from rec).
std::vector<TDebugResult> DebugLine(TFilterFactoryBase& filters, const TBinChipF& rec, bool showAll);

// The table of one line: "" when no report gives a row (a filter with neither items nor a note
// gives none), so a line every filter is silent about is left out of the report.
std::string LineReportTable(const std::string& lineText, const std::vector<TDebugResult>& reports);

// The whole page of a line report around the given line tables.
std::string LineReportPage(const std::string& tables);

struct TLineValidation {
    std::string Html;       // the whole page
    int64_t Checked = 0;    // lines walked
    int64_t Listed = 0;     // lines with a table in the page
    bool Cancelled = false; // the walk stopped at a checkpoint; the page holds what was done
};

// The report of the lines (single-line records), in order. Progress every 500 lines; a cancel
// ends the walk and closes the page with what was written.
TLineValidation ValidateLines(TFilterFactoryBase& filters, const TBinChipF* recs, size_t count, bool showAll,
                              IProgress& progress);

// The typed line of 单注校验 as its box keeps it: only 0 to 3, '#' and '*', at most 8 of them.
std::string CleanTypedLine(std::string_view typed);
// Whether the trimmed text is a complete single line (8 characters).
bool IsCompleteTypedLine(std::string_view typed);

// ------------------------------------------------------------------------------------------------
// History validation (mode 3)

// A filter's verdict for one draw: its failures after its tolerance ranges (the tolerance
// assistant's measure), with the common filter's "not taking part" mark counted as 1.
int HistoryVerdict(TFilter& filter, std::string_view drawLine);

struct THisValidateRow {
    std::string Issue;
    std::string Result;
    std::vector<int> Verdicts;  // one per listed filter
    int Sum = 0;
    bool Kept = false;          // the set as a whole (total tolerance) keeps the draw
};

struct THisValidation {
    std::vector<std::string> Filters;  // names of the filters taking part
    std::vector<THisValidateRow> Rows; // in the order of the draws given
    std::vector<int> Totals;           // per filter, over all rows
    int GrandTotal = 0;
    int KeptCount = 0;
};

// Every draw against every prepared filter. Progress per draw; no cancel (the walk is short).
THisValidation ValidateHistory(TFilterFactoryBase& filters, const std::vector<TIssueDraw>& draws,
                               IProgress& progress);
// The page: two header rows, one row per draw, the header again and the totals row.
std::string HistoryReportHtml(const THisValidation& v);

}  // namespace qzd
