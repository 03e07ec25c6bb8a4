#pragma once
// The formatted result report: the result set laid out for reading and printing (numbered items
// in columns, a header with the bet's figures), and the reader that takes such a report back as a
// result set. Also the small text pieces the print window puts around it.
//
// Layout of a report (CR LF line ends, GBK on disk):
//   title, empty line, two contact lines, empty line,
//   "[投注结果信息]" block, the caller's extra text, "[投注处理结果]",
//   the compound records in rows, empty line, the single lines in rows, empty line, "<打印结束>".
// Items are numbered from 1 over compounds and singles together (" %wd: ", w = digits of the
// item count); a single line is printed in groups of four codes joined by the separator.
#include <string>
#include <vector>

#include "data/LotIssue.h"  // TArrTeamVs
#include "model/ChipStream.h"
#include "shell/ShareFunc.h"  // TDateTime

namespace qzd {

inline constexpr const char* kReportContact1 = "软件名称：VantorKetrova 足彩进球数分析软件";
inline constexpr const char* kReportContact2 = "使用帮助：请见软件“帮助”菜单";
inline constexpr int kReportGroupWidth = 4;

// What the report header shows besides the result set.
struct TReportContext {
    std::string LotName;  // lottery name
    TDateTime Time{};     // the time printed as the bet time
};
// The context of the running program: the current lottery's name and the time now.
TReportContext CurrentReportContext();

// "yyyy-mm-dd hh:nn:ss", every field zero-padded.
std::string ReportTimeText(TDateTime t);

// The whole report as UTF-8 text with CR LF line ends.
std::string ResultReportText(const TChipStream& stream, const TResultFormat& format, const TReportContext& ctx);
// Writes the report in GBK, replacing the file atomically. False when it could not (error, when
// given, then says why).
bool WriteResultReport(const TChipStream& stream, const std::string& fileName, const TResultFormat& format,
                       const TReportContext& ctx, std::string* error = nullptr);

// Reads the items of a report: single lines and compound texts, in file order. False when the
// text holds no numbered item at all.
bool ReadResultReport(const std::vector<std::string>& lines, TStrArrayChip& singles, TStrArrayChip& compounds);

// The match block put in front of a report by the print window: a line break,
// "[本期对阵及用户投注情况]", then for each position its number, "[主] "/"[客] " and the team
// name padded to 22 columns, followed by that position's codes in the order they were typed.
std::string ResultHeaderText(const TArrTeamVs& teams, const std::string& chipText);

// The block put in front of the settings text: "[投注结果信息]", lottery, issue, compound bet,
// time, then an empty line.
std::string SettingsInfoBlock(const std::string& issue, const std::string& chipText, const TReportContext& ctx);

}  // namespace qzd
