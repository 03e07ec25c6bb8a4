#pragma once
// The table statistics of the history window (IDs below 100000) as rows of texts, their HTML form,
// and the page written from the shipped template.
#include <string>
#include <vector>

#include "stat/StatWalk.h"

namespace qzd {

struct TStatTable {
    std::string Caption;
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
    // Rows after the body (totals, means, notes); the header is repeated before them.
    std::vector<std::vector<std::string>> Footer;
    // Cells of the body printed in red (value columns from this index on).
    size_t FirstValueColumn = 2;
};

// Table items of the history window.
inline constexpr int kTblCodeDist = 2001;
inline constexpr int kTblCodeCount = 2005;
inline constexpr int kTblSumValues = 2006;
inline constexpr int kTblRuns = 2007;
inline constexpr int kTblOther = 2008;
inline constexpr int kTblOdds = 2604;
inline constexpr int kTblEigen = 2633;

// True for an ID that names one of the tables above.
bool IsHisStatTable(int id);
// The table of the item over the draws between low and high (oldest first). An unknown ID gives
// an empty table.
TStatTable CreateHisStatTable(int id, const std::string& caption, const std::string& low, const std::string& high);

std::string StatTableHtml(const TStatTable& t);

// The page template: the application folder's Soft/StatMod.htm when present, else the shipped one.
std::string LoadStatTemplate();
// The template with "#caption#", "#content#" and "#updatetime#" replaced (first occurrence each).
std::string FillStatTemplate(const std::string& tmpl, const std::string& caption, const std::string& content,
                             const std::string& updateTime);
// Writes the filled page to file (atomically); false when it could not.
bool CreateHtmlFile(const std::string& file, const std::string& caption, const std::string& content);

}  // namespace qzd
