#pragma once
// The result set as a spreadsheet (.xlsx): a title block over a table with one row per line, its
// serial number and one cell per position. Single lines come first, then compound records.
//
//   row 1      title (merged across the table)
//   rows 2, 3  program name and help line
//   row 4      "彩票期号：" lottery, issue, "投注复式：" compound bet (merged)
//   row 6      "投注时间：" time (merged)
//   row 8      "序号", "第1位" ... "第8位"
//   row 9 ...  serial number (a number), the positions: one code as a number, several as text
// Column A is 6 wide, the positions 5; font size 9; data rows 12 high, every second one shaded.
#include <string>

#include "main/ResultReport.h"

namespace qzd {

inline constexpr const char* kXlsxSheetName = "投注结果";

// Writes the workbook, replacing the file atomically. False with error set when it could not.
bool WriteResultXlsx(const TChipStream& stream, const std::string& fileName, const std::string& issue,
                     const std::string& chipText, const TReportContext& ctx, std::string* error = nullptr);

}  // namespace qzd
