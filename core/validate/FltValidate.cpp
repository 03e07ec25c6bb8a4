/*
 * Builds the pages of the two filter validations. For line validation, DebugLine fills the
 * current-line buffer and runs each prepared filter's Debug on it. LineReportTable turns the
 * reports into one table per record, and ValidateLines joins the tables under one header. For
 * history validation, each prepared filter gives its total error on each draw; the code keeps
 * per-row sums, per-filter totals and the whole set's keep verdict, and HistoryReportHtml renders
 * the grid.
 */
#include "validate/FltValidate.h"

#include <fmt/format.h>

#include "chip/AChipFunc.h"
#include "filter/CommFilter.h"
#include "shell/Encoding.h"
#include "shell/ShareFunc.h"
#include "stat/StatWalk.h"

namespace qzd {

std::string ValidateFailureText(const std::string& why) { return std::string(kMsgValidateFailed) + "\r\n" + why; }

std::string ReportHead(const std::string& title) {
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
           "<title>" + HtmlEscape(title) +
           "</title><style>body,td,th{font-size:12px;color:#333333;font-family:宋体,SimSun,serif}</style></head>"
           "<body>\n";
}

// Escapes HTML characters and turns each line break into <br>. A CR LF pair gives one <br>,
// because the LF is skipped together with the CR.
std::string CellText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "<br>";
            break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

// ------------------------------------------------------------------------------------------------
// Line validation

namespace {

constexpr const char* kLineTableAttrs =
    "<table width=\"590\" align=\"center\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
    "bordercolor=\"#669999\" style=\"border-collapse:collapse\">";

// The header is a table of its own, with the same attributes and widths as each record's table, so
// the columns line up down the page.
std::string LineReportHeader() {
    std::string s = std::string(kLineTableAttrs) + "<tr bgcolor=\"#C0C0C0\">";
    const std::pair<const char*, int> cols[] = {{"被校验投注", 100}, {"过滤名称", 80}, {"过滤条件", 210}, {"校验结果", 60},
                                                {"判定", 40},       {"本容", 30},     {"超容", 30},     {"总容错", 40}};
    for (const auto& [title, w] : cols) s += fmt::format("<td width=\"{}\">{}</td>", w, title);
    return s + "</tr></table>\n";
}

std::string VerdictCell(const TOneDebugResult& item) {
    return fmt::format("<font color=\"{}\">{}</font>", item.Failed ? "red" : "blue", VerdictWord(item));
}

// A rowspan is written only for two or more rows.
std::string SpanAttr(size_t rows) { return rows > 1 ? fmt::format(" rowspan=\"{}\"", rows) : std::string(); }

// The rows one report gives (none for a report without items and note).
void AppendReportRows(const TDebugResult& r, std::vector<std::string>& rows) {
    // Each item gives one row. The filter name and the three error counts appear only in the first
    // row and span all of the report's rows; for example, 3 items give rowspan="3" on those four
    // cells.
    if (!r.Items.empty()) {
        const std::string span = SpanAttr(r.Items.size());
        for (size_t i = 0; i < r.Items.size(); ++i) {
            const auto& it = r.Items[i];
            std::string row;
            if (i == 0) row += "<td width=\"80\"" + span + ">" + CellText(r.FilterName) + "</td>";
            row += "<td width=\"210\">" + CellText(it.Condition) + "</td><td width=\"60\">" + CellText(it.Value) +
                   "</td><td width=\"40\">" + VerdictCell(it) + "</td>";
            if (i == 0)
                row += fmt::format("<td width=\"30\"{0}>{1}</td><td width=\"30\"{0}>{2}</td><td width=\"40\"{0}>{3}</td>",
                                   span, r.LevelErr, r.SupErr, r.TotalErr);
            rows.push_back(std::move(row));
        }
    } else if (!r.Message.empty()) {
        // A report with no items but a message gives one row, with the message across the six
        // remaining columns.
        rows.push_back("<td width=\"80\">" + CellText(r.FilterName) + "</td><td colspan=\"6\" align=\"left\">" +
                       CellText(r.Message) + "</td>");
    }
}

}  // namespace

std::vector<TDebugResult> DebugLine(TFilterFactoryBase& filters, const TBinChipF& rec, bool showAll) {
    std::vector<TDebugResult> out;
    SetCurLineBin(rec);
    const auto line = CurLine().TextView();
    for (int i = 0; i < filters.GetCount(); ++i) {
        TFilter* f = filters.Get(i);
        // An unprepared filter gives no report at all.
        if (!f->Prepared) continue;
        TDebugResult r;
        f->Debug(line, showAll, r);
        if (r.FilterName.empty()) r.FilterName = f->Name;
        out.push_back(std::move(r));
    }
    return out;
}

const char* VerdictWord(const TOneDebugResult& item) {
    if (!item.Failed) return "对";
    return item.Over ? "超错" : "错";
}

std::string LineReportTable(const std::string& lineText, const std::vector<TDebugResult>& reports) {
    std::vector<std::string> rows;
    for (const auto& r : reports) AppendReportRows(r, rows);
    // A record whose reports give no rows produces no table, so ValidateLines does not count it as
    // listed.
    if (rows.empty()) return {};
    std::string s = kLineTableAttrs;
    for (size_t i = 0; i < rows.size(); ++i) {
        s += "<tr>";
        // The record cell spans the rows of every filter: two filters with 3 and 1 items give
        // rowspan="4".
        if (i == 0) s += "<td width=\"100\"" + SpanAttr(rows.size()) + ">" + CellText(lineText) + "</td>";
        s += rows[i] + "</tr>";
    }
    return s + "</table>\n";
}

std::string LineReportPage(const std::string& tables) {
    return ReportHead("VantorKetrova过滤校验结果") + LineReportHeader() + tables + "</body></html>";
}

TLineValidation ValidateLines(TFilterFactoryBase& filters, const TBinChipF* recs, size_t count, bool showAll,
                              IProgress& progress) {
    TLineValidation v;
    std::string tables;
    progress.SetLabel(kMsgValidatingLines);
    progress.SetMax(static_cast<int64_t>(count));
    for (size_t i = 0; i < count; ++i) {
        // Progress, message pumping and the cancel check run only at records 0, 500, 1000 and so
        // on. A cancel stops before the record at that index, so Checked counts only the records
        // handled.
        if (i % 500 == 0) {
            progress.SetPos(static_cast<int64_t>(i));
            progress.ProcessMessages();
            if (progress.IsCancelled()) {
                v.Cancelled = true;
                break;
            }
        }
        const std::string table = LineReportTable(TAChipFunc::ChipBin2Str(recs[i]), DebugLine(filters, recs[i], showAll));
        ++v.Checked;
        if (table.empty()) continue;
        tables += table;
        ++v.Listed;
    }
    // The position is set to Checked rather than count, so a cancelled run shows where it stopped,
    // and the page holds only the tables made so far.
    progress.SetPos(v.Checked);
    v.Html = LineReportPage(tables);
    return v;
}

std::string CleanTypedLine(std::string_view typed) {
    std::string out;
    for (char c : typed) {
        // Keeps at most kPosCount characters from '0' to '3', '#' and '*'; any other character is
        // dropped, not replaced.
        if (out.size() >= static_cast<size_t>(kPosCount)) break;
        if ((c >= '0' && c <= '3') || c == '#' || c == '*') out += c;
    }
    return out;
}

// Only the trimmed length is checked here, not the characters.
bool IsCompleteTypedLine(std::string_view typed) { return Trim(typed).size() == static_cast<size_t>(kPosCount); }

// ------------------------------------------------------------------------------------------------
// History validation

int HistoryVerdict(TFilter& filter, std::string_view drawLine) {
    const int v = filter.CalcTotalErr(drawLine);
    // kCommErrAll counts as a single miss, so a filter that fails the draw as a whole adds 1 to
    // the sums.
    return v == kCommErrAll ? 1 : v;
}

THisValidation ValidateHistory(TFilterFactoryBase& filters, const std::vector<TIssueDraw>& draws, IProgress& progress) {
    THisValidation v;
    // Only prepared filters get a column. used and v.Filters share one order, so Verdicts, Totals
    // and the header cells match by index.
    std::vector<TFilter*> used;
    for (int i = 0; i < filters.GetCount(); ++i)
        if (filters.Get(i)->Prepared) {
            used.push_back(filters.Get(i));
            v.Filters.push_back(filters.Get(i)->Name);
        }
    v.Totals.assign(used.size(), 0);
    progress.SetLabel(kMsgValidatingHistory);
    progress.SetMax(static_cast<int64_t>(draws.size()));
    for (size_t d = 0; d < draws.size(); ++d) {
        THisValidateRow row;
        row.Issue = Trim(draws[d].Issue);
        row.Result = Trim(draws[d].Result);
        // The draw's result goes into the current-line buffer, so the filters read it as the
        // current line.
        SetCurLineText(row.Result);
        const auto line = CurLine().TextView();
        for (size_t f = 0; f < used.size(); ++f) {
            const int x = HistoryVerdict(*used[f], line);
            row.Verdicts.push_back(x);
            row.Sum += x;
            v.Totals[f] += x;
        }
        row.Kept = !filters.IsDelete(line);
        v.KeptCount += row.Kept;
        v.GrandTotal += row.Sum;
        v.Rows.push_back(std::move(row));
        // Progress moves after every draw, and there is no cancel check in this loop.
        progress.SetPos(static_cast<int64_t>(d + 1));
        progress.ProcessMessages();
    }
    return v;
}

namespace {

std::string VerdictCellOf(int v) {
    // Zero or less shows a tick, exactly 1 a cross, and a larger count its number in red.
    if (v <= 0) return "<td><font color=blue>√</font></td>";
    if (v == 1) return "<td><font color=red>×</font></td>";
    return fmt::format("<td><font color=red>{}</font></td>", v);
}

std::string HistoryHeaderRows(const THisValidation& v) {
    std::string s = std::string("<tr bgcolor=\"#F3F3F3\" align=\"center\"><td rowspan=\"2\"") + kNoWrapCell +
                    ">期号</td><td rowspan=\"2\"" + kNoWrapCell + ">开奖号码</td>";
    // With no prepared filters, the group still spans one column, which the empty cells in each
    // row and in the totals row fill.
    s += fmt::format("<td colspan=\"{}\">过滤项目</td>", std::max<size_t>(v.Filters.size(), 1));
    s += "<td rowspan=\"2\">总容错</td></tr>\n<tr bgcolor=\"#F3F3F3\" align=\"center\">";
    for (const auto& name : v.Filters) s += "<td>" + CellText(name) + "</td>";
    if (v.Filters.empty()) s += "<td></td>";
    return s + "</tr>\n";
}

}  // namespace

std::string HistoryReportHtml(const THisValidation& v) {
    std::string s = ReportHead("VantorKetrova历史校验结果");
    s += "<table width=\"96%\" align=\"center\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
         "bordercolorlight=\"#6699ff\" bordercolordark=\"#ffffff\" style=\"border-collapse:collapse;border-color:#6699ff\">\n";
    s += HistoryHeaderRows(v);
    for (const auto& r : v.Rows) {
        // Issues and draws never break: with many filters the other columns give way instead.
        s += std::string("<tr align=\"center\"><td") + kNoWrapCell + ">" + CellText(r.Issue) + "</td><td" + kNoWrapCell + ">" +
             CellText(r.Result) + "</td>";
        for (int x : r.Verdicts) s += VerdictCellOf(x);
        if (r.Verdicts.empty()) s += "<td></td>";
        s += fmt::format("<td><font color=#880000>{}</font></td></tr>\n", r.Sum);
    }
    // The header is repeated above the totals row, so the filter names sit over their sums at the
    // foot of a long page.
    s += HistoryHeaderRows(v);
    s += fmt::format("<tr align=\"center\"><td>合计</td><td>{} 期</td>", v.Rows.size());
    for (int t : v.Totals) s += fmt::format("<td><font color=red>{}</font></td>", t);
    if (v.Totals.empty()) s += "<td></td>";
    s += fmt::format("<td><font color=#880000>{}</font></td></tr>\n", v.GrandTotal);
    return s + "</table></body></html>";
}

}  // namespace qzd
