/*
 * Builds the text report of a result stream and parses such reports back. ResultReportText writes
 * a header from the stream's line total, the format and a context of lottery name and time, then
 * numbered compound items and numbered single lines, each block laid out in rows;
 * WriteResultReport converts that UTF-8 text to GBK and hands it to WriteFileAtomic.
 * ReadResultReport locates item 1 and splits each following line at its colons. Two helpers build
 * the match-up block and the settings block with the same CRLF line ends.
 */
#include "main/ResultReport.h"

#include <fmt/format.h>

#include <algorithm>

#include "chip/AChipFunc.h"
#include "model/LotteryGlobals.h"
#include "shell/AtomicFile.h"
#include "shell/Encoding.h"

namespace qzd {

namespace {

constexpr const char* kEol = "\r\n";

// Item number as printed: " " + number right-aligned in `width` columns + ": ".
std::string ItemNumber(int64_t n, int width) { return fmt::format(" {:>{}}: ", n, width); }

// Negative n counts as 0; 1234 items give width 4, so item 7 prints as "    7: ".
int DigitCount(int64_t n) { return static_cast<int>(std::to_string(std::max<int64_t>(n, 0)).size()); }

// The 8 codes of a single line in groups of kReportGroupWidth joined by the separator.
std::string GroupedLine(const std::string& text, const std::string& separator) {
    // If the group width were 4, "31013001" with separator "-" would become "3101-3001".
    std::string out;
    for (size_t i = 0; i < text.size(); i += kReportGroupWidth) {
        if (i) out += separator;
        out += text.substr(i, kReportGroupWidth);
    }
    return out;
}

// Items in rows of `perRow`; an empty line after every `emptyRowDis`-th row.
void AppendRows(std::string& out, const std::vector<std::string>& items, int perRow, int emptyRowDis) {
    // perRow below 1 becomes 1 so the loop always advances.
    perRow = std::max(perRow, 1);
    int row = 0;
    for (size_t i = 0; i < items.size(); i += static_cast<size_t>(perRow)) {
        const size_t end = std::min(items.size(), i + static_cast<size_t>(perRow));
        for (size_t k = i; k < end; ++k) out += items[k];
        out += kEol;
        ++row;
        // emptyRowDis of 0 or below adds no blank lines.
        if (emptyRowDis > 0 && row % emptyRowDis == 0) out += kEol;
    }
}

void AppendHeader(std::string& out, const TChipStream& stream, const TResultFormat& format,
                  const TReportContext& ctx) {
    // With no compound text the before count is 0 and the ratio 0 instead of a division by zero.
    const int64_t chipLines = format.CurChip.empty() ? 0 : TAChipFunc::GetChipCount(format.CurChip);
    // Percentage of the original lines kept: 250 of 1000 prints 25.00%.
    const double ratio = chipLines > 0 ? static_cast<double>(stream.LineTotal) * 100.0 / chipLines : 0.0;
    for (const std::string& line : {
             std::string(kFormatReportTitle), std::string(), std::string(kReportContact1),
             std::string(kReportContact2), std::string(), std::string("[投注结果信息]"),
             "彩票名称：" + ctx.LotName + "  第" + format.Issue + "期",
             "投注复式：" + format.CurChip,
             "处 理 前：" + std::to_string(chipLines) + " 注",
             "处理后注数: " + std::to_string(stream.LineTotal) + " 注",
             "处理后资金: " + std::to_string(stream.LineTotal * 2) + " 元",
             "投注时间: " + ReportTimeText(ctx.Time),
             fmt::format("投注优化比: {:2.2f}%", ratio),
             format.ExtraText,
             std::string("[投注处理结果]"),
         }) {
        // ExtraText is written even when empty, as a blank line.
        out += line;
        out += kEol;
    }
}

}  // namespace

TReportContext CurrentReportContext() {
    TReportContext ctx;
    // Without a current lottery the name stays empty.
    if (CurLottery) ctx.LotName = CurLottery->LotName;
    ctx.Time = LocalNow();
    return ctx;
}

std::string ReportTimeText(TDateTime t) {
    // Splits the time into its day and the time of day for the YYYY-MM-DD hh:mm:ss text.
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{t - day};
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                       hms.minutes().count(), static_cast<long long>(hms.seconds().count()));
}

std::string ResultReportText(const TChipStream& stream, const TResultFormat& format, const TReportContext& ctx) {
    std::vector<std::string> singles, compounds;
    stream.GetAllChipStr(singles, compounds, kPosCount);

    std::string out;
    out.reserve(256 + (singles.size() + compounds.size()) * (24 + format.Separator.size()));
    AppendHeader(out, stream, format, ctx);

    // Numbering runs through compounds and then singles, so the width fits the total.
    const int width = DigitCount(static_cast<int64_t>(singles.size() + compounds.size()));
    size_t longest = 8;
    for (const auto& c : compounds) longest = std::max(longest, c.size());
    const size_t cell = longest + 4;  // every compound cell as wide as the longest text and four blanks
    int64_t n = 0;
    std::vector<std::string> items;
    items.reserve(compounds.size());
    // Each compound is padded with blanks and cut to the cell width.
    for (const auto& c : compounds) items.push_back(ItemNumber(++n, width) + (c + std::string(41, ' ')).substr(0, cell));
    AppendRows(out, items, format.FsCols, format.EmptyRowDis);
    // A blank line closes each block.
    out += kEol;

    items.clear();
    items.reserve(singles.size());
    for (const auto& s : singles) items.push_back(ItemNumber(++n, width) + GroupedLine(s, format.Separator) + "    ");
    AppendRows(out, items, format.DsCols, format.EmptyRowDis);
    out += kEol;
    out += "<打印结束>";
    out += kEol;
    return out;
}

bool WriteResultReport(const TChipStream& stream, const std::string& fileName, const TResultFormat& format,
                       const TReportContext& ctx, std::string* error) {
    return WriteFileAtomic(fileName, Utf8ToGbk(ResultReportText(stream, format, ctx)), error);
}

namespace {
// One item of a row: the text after a ':' up to the first double blank (when it stands after the
// fourth character), trimmed.
std::string ItemAfterColon(const std::string& line, size_t colon) {
    // The gap must start at index 4 or later: in "  1: 31013001      2: 30113001" the first colon
    // yields "31013001".
    std::string piece = Trim(std::string_view(line).substr(colon + 1));
    const size_t gap = piece.find("  ");
    if (gap != std::string::npos && gap >= 4) piece = Trim(std::string_view(piece).substr(0, gap));
    return piece;
}

// The characters the print window may put between the groups of a single line.
bool IsGroupSeparator(char c) { return c == '-' || c == ',' || c == ';' || c == ' '; }
}  // namespace

bool ReadResultReport(const std::vector<std::string>& lines, TStrArrayChip& singles, TStrArrayChip& compounds) {
    // Items start at the first line holding item 1, looked for below the result heading when the
    // report has one (the caller's extra text above it is free text).
    size_t start = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (TrimView(lines[i]) == "[投注处理结果]") {
            start = i + 1;
            break;
        }
    size_t first = lines.size();
    for (size_t i = start; i < lines.size(); ++i)
        if (lines[i].find(" 1:") != std::string::npos) {
            first = i;
            break;
        }
    // No item 1 means the text is not read; singles and compounds stay untouched.
    if (first == lines.size()) return false;

    for (size_t i = first; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        for (size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
            std::string piece = ItemAfterColon(line, colon);
            // Pieces of at most seven UTF-8 characters are skipped, dropping numbering debris and
            // short text.
            if (Utf8Length(piece) <= 7) continue;
            // A parenthesis marks a compound, which loses only '-'; a single line loses every
            // group separator, blanks included.
            if (piece.find('(') != std::string::npos) {
                std::erase(piece, '-');
                compounds.push_back(std::move(piece));
            } else {
                std::erase_if(piece, IsGroupSeparator);
                singles.push_back(std::move(piece));
            }
        }
    }
    return true;
}

std::string ResultHeaderText(const TArrTeamVs& teams, const std::string& chipText) {
    const TStrArrayChip codes = TAChipFunc::StrChip2StrArr(chipText);
    std::string out = std::string(kEol) + "[本期对阵及用户投注情况]" + kEol;
    for (int p = 0; p < kPosCount; ++p) {
        // Positions pair up as host and visitor of item p / 2 + 1: positions 0 and 1 belong to
        // item 1.
        const int match = p / 2;
        std::string team;
        for (const auto& t : teams)
            if (t.ItemID == match + 1) team = p % 2 == 0 ? t.HostTeam : t.VisitTeam;
        std::string head = fmt::format("{:02d}", p + 1) + (p % 2 == 0 ? "[主] " : "[客] ") + team;
        const size_t len = Utf8Length(head);
        // Padded or cut to 22 UTF-8 characters so the codes start in one column.
        head = len >= 22 ? Utf8Left(head, 22) : head + std::string(22 - len, ' ');
        // A missing code leaves the line with its head only.
        out += head + (p < static_cast<int>(codes.size()) ? codes[p] : std::string()) + kEol;
    }
    return out;
}

std::string SettingsInfoBlock(const std::string& issue, const std::string& chipText, const TReportContext& ctx) {
    std::string out;
    for (const std::string& line : {std::string("[投注结果信息]"), "彩票名称：" + ctx.LotName, "彩票期号：" + issue + "期",
                                    "投注复式：" + chipText, "投注时间: " + ReportTimeText(ctx.Time), std::string()}) {
        out += line;
        out += kEol;
    }
    return out;
}

}  // namespace qzd
