/*
 * Builds the history window's table statistics as rows of text and renders them as HTML pages.
 * CreateHisStatTable picks a builder by ID. The odds table queries the bet and issue tables
 * itself; every other table loads its draws through LoadStatDraws and fills Columns, Rows and
 * Footer from each valid draw. StatTableHtml turns a TStatTable into an HTML table and repeats the
 * header before the footer. CreateHtmlFile stamps the local time, loads the page template, fills
 * its placeholders and writes the page atomically.
 */
#include "stat/StatTables.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "data/EuroBet.h"
#include "shell/AppPaths.h"
#include "shell/AtomicFile.h"
#include "shell/Encoding.h"
#include "shell/ShareFunc.h"

namespace qzd {

namespace {

// One integer column of an indicator table: its header text and how its cell is computed from a
// draw's code values.
struct TIntColumn {
    const char* Title;
    std::function<int(const TBinChipD&)> Value;
};

// Every indicator column goes through this: the common filter's value of indicator id for the
// draw.
int Ind(int id, const TBinChipD& d) { return TLotFunc::GetCommFltItemVal(id, d); }

// The columns of one indicator table ID. Any other ID gives no columns, so the table then holds
// only the issue and result columns.
std::vector<TIntColumn> IntColumns(int id) {
    switch (id) {
    case kTblCodeCount:
        // The small and even counts are kPosCount minus the large and odd counts, so each pair
        // always adds up to kPosCount.
        return {{"进0球个数", [](auto& d) { return Ind(fidCode0Count, d); }},
                {"进1球个数", [](auto& d) { return Ind(fidCode1Count, d); }},
                {"进2球个数", [](auto& d) { return Ind(fidCode2Count, d); }},
                {"进3球个数", [](auto& d) { return Ind(fidCode3Count, d); }},
                {"大号数", [](auto& d) { return Ind(fidLargeCount, d); }},
                {"小号数", [](auto& d) { return kPosCount - Ind(fidLargeCount, d); }},
                {"奇号数", [](auto& d) { return Ind(fidOddCount, d); }},
                {"偶号数", [](auto& d) { return kPosCount - Ind(fidOddCount, d); }}};
    case kTblRuns:
        return {{"最大连0个数", [](auto& d) { return Ind(fidSeq0, d); }},
                {"最大连1个数", [](auto& d) { return Ind(fidSeq1, d); }},
                {"最大连2个数", [](auto& d) { return Ind(fidSeq2, d); }},
                {"最大连3个数", [](auto& d) { return Ind(fidSeq3, d); }},
                {"连号个数", [](auto& d) { return Ind(fidSeqCount, d); }},
                {"重号个数", [](auto& d) { return Ind(fidReCount, d); }}};
    case kTblSumValues:
        return {{"号码和值", [](auto& d) { return Ind(fidSum, d); }},
                {"进球差绝对和", [](auto& d) { return Ind(fidDecSum, d); }},
                {"邻号间距和", [](auto& d) { return Ind(fidDisSum, d); }},
                {"绝对位积和", [](auto& d) { return Ind(fidPosSum, d); }}};
    case kTblOther:
        return {{"极号间距", [](auto& d) { return Ind(fidMaxDis, d); }},
                {"号码散度", [](auto& d) { return Ind(fidDesperse, d); }},
                {"数字AC值", [](auto& d) { return Ind(fidAC, d); }},
                {"断点数", [](auto& d) { return Ind(fidBreak, d); }}};
    default: return {};
    }
}

// Prepends the issue and result titles, matching the two cells every row starts with and the
// default FirstValueColumn of 2.
std::vector<std::string> Head(std::vector<std::string> rest) {
    rest.insert(rest.begin(), {"期号", "开奖结果"});
    return rest;
}

// 合计 and 平均值 rows of integer columns.
void SumAndMean(TStatTable& t, const std::vector<int64_t>& sums, int rows) {
    // Each footer row starts with its label and an empty result cell, so every sum sits under its
    // own column.
    std::vector<std::string> total{"合计", ""}, mean{"平均值", ""};
    for (int64_t s : sums) {
        total.push_back(std::to_string(s));
        // The mean is fixed-point and truncated: a sum of 7 over 2 rows gives 7 * 10000 / 2 =
        // 35000, printed "3.5". With no rows the mean is 0 instead of a division by zero.
        mean.push_back(FixedToStr(rows ? s * kFixedOne / rows : 0));
    }
    t.Footer.push_back(std::move(total));
    t.Footer.push_back(std::move(mean));
}

void IndicatorTable(TStatTable& t, int id, const std::vector<TStatDraw>& draws) {
    const auto cols = IntColumns(id);
    std::vector<std::string> titles;
    for (const auto& c : cols) titles.push_back(c.Title);
    t.Columns = Head(titles);
    std::vector<int64_t> sums(cols.size(), 0);
    int rows = 0;
    for (const auto& d : draws) {
        // A skipped draw counts neither in the rows nor in the sums, so the mean divides only by
        // the rows shown.
        if (!d.Valid) continue;
        std::vector<std::string> row{d.Issue, d.Result};
        for (size_t i = 0; i < cols.size(); ++i) {
            const int v = cols[i].Value(d.Vals);
            sums[i] += v;
            row.push_back(std::to_string(v));
        }
        t.Rows.push_back(std::move(row));
        ++rows;
    }
    SumAndMean(t, sums, rows);
}

// For each valid draw, counts how many of its codes equal 0, 1, 2 and 3, with per-code totals and
// the record count in the footer.
void CodeDistTable(TStatTable& t, const std::vector<TStatDraw>& draws) {
    t.Columns = Head({"0", "1", "2", "3"});
    std::array<int64_t, 4> total{};
    int rows = 0;
    for (const auto& d : draws) {
        if (!d.Valid) continue;
        std::vector<std::string> row{d.Issue, d.Result};
        for (int c = 0; c < 4; ++c) {
            const int n = TLotFunc::GetCodeCountD(d.Vals, c);
            total[static_cast<size_t>(c)] += n;
            // A zero count shows as an empty cell; it still adds nothing to the total.
            row.push_back(n ? std::to_string(n) : "");
        }
        t.Rows.push_back(std::move(row));
        ++rows;
    }
    // The record count goes in the second cell, under the result column.
    std::vector<std::string> sum{"出号次数", "共 " + std::to_string(rows) + " 条记录"};
    for (int64_t n : total) sum.push_back(std::to_string(n));
    t.Footer.push_back(std::move(sum));
    // A two-cell row; StatTableHtml spans its last cell over all the remaining columns.
    t.Footer.push_back({"说明", "每期开奖结果中各号码出现的位置个数（0 表示进 0 球，3 表示进 3 球及以上）"});
}

// One row of both feature strings per valid draw; this table has no footer.
void EigenTable(TStatTable& t, const std::vector<TStatDraw>& draws) {
    t.Columns = Head({"数字大小特征", "数字奇偶特征"});
    for (const auto& d : draws)
        if (d.Valid)
            t.Rows.push_back({d.Issue, d.Result, TAChipFunc::GetChipBigEigen(d.Vals), TAChipFunc::GetChipOddEigen(d.Vals)});
}

// Reads straight from the database rather than through LoadStatDraws, so low > high simply yields
// no rows. Only issues with Bet310Sum > 0 appear.
void OddsTable(TStatTable& t, const std::string& low, const std::string& high) {
    TEuroBet::UpdateNullStat();
    t.Columns = Head({"赔率和", "一赔命中", "二赔命中", "三赔命中", "一等奖金", "二等奖金"});
    std::array<double, 6> sums{};
    int rows = 0;
    dmLottery.ForEach(
        "SELECT a.LotIssue, b.Result, a.Bet310Sum, a.Bet310Hit1, a.Bet310Hit2, a.Bet310Hit3, b.Bonus1, b.Bonus2 "
        "FROM FL_Bet310 AS a, FL_Issue AS b WHERE a.LotIssue=b.LotIssue AND a.Bet310Sum>0 "
        "AND a.LotIssue>=? AND a.LotIssue<=? ORDER BY a.LotIssue",
        {low, high}, [&](const DbRow& r) {
            std::vector<std::string> row{r.Str(0), Trim(r.Str(1))};
            // The odds sum is a real number. Rounding it to fixed-point lets FixedToStr print its
            // shortest form: 12.345 -> 123450 -> "12.345".
            const int64_t sum = std::llround(r.Dbl(2) * kFixedOne);
            row.push_back(FixedToStr(sum));
            // The sums are kept as doubles: sums[0] holds the odds sum, and sums[1..5] hold query
            // columns 3..7 (index c - 2).
            sums[0] += r.Dbl(2);
            for (int c = 3; c <= 7; ++c) {
                row.push_back(std::to_string(r.Int(c)));
                sums[static_cast<size_t>(c - 2)] += static_cast<double>(r.Int(c));
            }
            t.Rows.push_back(std::move(row));
            ++rows;
            return true;
        });
    std::vector<std::string> mean{"平均值", ""};
    // Each mean is rounded to the nearest fixed-point value. Unlike SumAndMean, this table has no
    // 合计 row.
    for (double s : sums) mean.push_back(FixedToStr(rows ? std::llround(s * kFixedOne / rows) : 0));
    t.Footer.push_back(std::move(mean));
}

}  // namespace

bool IsHisStatTable(int id) {
    return id == kTblCodeDist || id == kTblCodeCount || id == kTblSumValues || id == kTblRuns || id == kTblOther ||
           id == kTblOdds || id == kTblEigen;
}

TStatTable CreateHisStatTable(int id, const std::string& caption, const std::string& low, const std::string& high) {
    TStatTable t;
    t.Caption = caption;
    // An unknown ID gives a table that holds only its caption.
    if (!IsHisStatTable(id)) return t;
    if (id == kTblOdds) {
        OddsTable(t, low, high);
        return t;
    }
    // A reversed range loads nothing; LoadStatDraws would otherwise return those draws newest
    // first.
    const auto draws = low <= high ? LoadStatDraws(low, high) : std::vector<TStatDraw>{};
    if (id == kTblCodeDist) CodeDistTable(t, draws);
    else if (id == kTblEigen) EigenTable(t, draws);
    else IndicatorTable(t, id, draws);
    return t;
}

// Every cell is escaped. Body cells from FirstValueColumn on are printed in red; footer cells
// never are.
std::string StatTableHtml(const TStatTable& t) {
    std::string head = "<tr class=\"head\">";
    for (const auto& c : t.Columns) head += "<th>" + HtmlEscape(c) + "</th>";
    head += "</tr>\n";
    std::string s = "<table class=\"stat\">\n" + head;
    for (const auto& row : t.Rows) {
        s += "<tr>";
        for (size_t i = 0; i < row.size(); ++i)
            s += i >= t.FirstValueColumn ? "<td><font color=\"red\">" + HtmlEscape(row[i]) + "</font></td>"
                                         : "<td>" + HtmlEscape(row[i]) + "</td>";
        s += "</tr>\n";
    }
    // The header is repeated only when a footer follows.
    if (!t.Footer.empty()) s += head;
    for (const auto& row : t.Footer) {
        s += "<tr>";
        for (size_t i = 0; i < row.size(); ++i) {
            // A footer row shorter than the header spans its last cell over the rest.
            const size_t span = (i + 1 == row.size() && row.size() < t.Columns.size()) ? t.Columns.size() - i : 1;
            s += span > 1 ? "<td colspan=\"" + std::to_string(span) + "\">" : "<td>";
            s += HtmlEscape(row[i]) + "</td>";
        }
        s += "</tr>\n";
    }
    return s + "</table>\n";
}

namespace {
// Appended to each candidate folder in LoadStatTemplate.
constexpr const char* kTemplateRel = "Soft/StatMod.htm";
// Used when neither the application folder nor the shipped data hold the template.
constexpr const char* kFallbackTemplate =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>历史数据统计</title></head>\n"
    "<body><h3>#caption#</h3>\n#content#\n<p>#updatetime#</p></body></html>\n";

// Only the first occurrence is replaced; any later copy of the placeholder stays in the text.
void ReplaceFirst(std::string& s, const std::string& what, const std::string& with) {
    const auto p = s.find(what);
    if (p != std::string::npos) s.replace(p, what.size(), with);
}
}  // namespace

std::string LoadStatTemplate() {
    // The application folder is tried first, so a template there wins over the shipped one.
    for (const std::string& dir : {IncludeTrailingSlash(AppDir()), ShippedDataDir()}) {
        if (dir.empty()) continue;
        const std::string text = ReadFromTextFile(dir + kTemplateRel);
        // Text without "#content#", an empty read included, is passed over in favour of the next
        // folder or the built-in page.
        if (text.find("#content#") != std::string::npos) return text;
    }
    return kFallbackTemplate;
}

std::string FillStatTemplate(const std::string& tmpl, const std::string& caption, const std::string& content,
                             const std::string& updateTime) {
    std::string s = tmpl;
    // The caption and time are escaped. The content is inserted as given, as HTML.
    ReplaceFirst(s, "#caption#", HtmlEscape(caption));
    ReplaceFirst(s, "#updatetime#", HtmlEscape(updateTime));
    // Last: the content may itself hold text that looks like a placeholder.
    ReplaceFirst(s, "#content#", content);
    return s;
}

bool CreateHtmlFile(const std::string& file, const std::string& caption, const std::string& content) {
    // 32 bytes hold "YYYY-MM-DD HH:MM:SS" (19 characters) plus the terminator.
    char buf[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r is the POSIX form that fills the caller's tm rather than a shared one.
    localtime_r(&now, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    std::error_code ec;
    const auto parent = std::filesystem::path(file).parent_path();
    // A failure to create the folder stays in ec and is not reported here; the caller sees only
    // the result of the write.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return WriteFileAtomic(file, FillStatTemplate(LoadStatTemplate(), caption, content, buf));
}

}  // namespace qzd
