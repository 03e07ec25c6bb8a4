/*
 * Loads draws and issue lists from the lottery database and turns them into the walks of a
 * statistic item. CreateSeries asks a prepared TStatCalc for each draw's value and keeps every
 * value other than kNoValue in a TStatSeries, which tracks its minimum and maximum as points
 * arrive. CreateHistogram buckets such a series, and CreateSimStatHtml renders it as a table. The
 * filter assistant's walks (feature matching, media comparison, same-hit) query on their own and
 * produce HTML or a series directly. TIssueRange holds two indexes into a newest-first issue list
 * and moves them by one or five entries.
 */
#include "stat/StatWalk.h"

#include <algorithm>
#include <cmath>

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/MediaFunc.h"
#include "shell/Encoding.h"

namespace qzd {

std::vector<TStatDraw> LoadStatDraws(const std::string& a, const std::string& b) {
    // When b sorts before a, the bounds are swapped for the query and DESC is appended, so the
    // list starts at a. Issues are compared as text.
    const bool desc = b < a;
    const std::string& low = desc ? b : a;
    const std::string& high = desc ? a : b;
    std::vector<TStatDraw> out;
    dmLottery.ForEach(std::string("SELECT LotIssue, Result FROM FL_Issue WHERE LotIssue>=? AND LotIssue<=? "
                                  "AND Result <> '' AND Result IS NOT NULL ORDER BY LotIssue") +
                          (desc ? " DESC" : ""),
                      {low, high}, [&](const DbRow& r) {
                          // The result is trimmed first. A malformed result still makes an entry,
                          // with Valid false, so callers check Valid.
                          out.push_back(MakeStatDraw(r.Str(0), Trim(r.Str(1))));
                          return true;
                      });
    return out;
}

std::vector<std::string> DrawnIssueList() { return TDbQuery::GetDrawnIssues(); }

std::vector<std::string> AllIssueList() {
    std::vector<std::string> out;
    dmLottery.ForEach("SELECT LotIssue FROM FL_Issue ORDER BY LotIssue DESC", {}, [&](const DbRow& r) {
        out.push_back(r.Str(0));
        return true;
    });
    return out;
}

// "12345" becomes "345"; an issue of two characters or fewer is returned unchanged.
std::string IssueLabel(const std::string& issue) { return issue.size() > 2 ? issue.substr(2) : issue; }

void TStatSeries::Add(TStatPoint p) {
    // The first point seeds both Min and Max, so their initial 0 never counts as a value.
    if (Points.empty()) Min = Max = p.Value;
    Min = std::min(Min, p.Value);
    Max = std::max(Max, p.Value);
    Points.push_back(std::move(p));
}

std::string TStatSeries::RangeText() const {
    // A statistic's own proposal wins even when points exist.
    if (!RangeOverride.empty()) return RangeOverride;
    if (Points.empty()) return "";
    return FixedToStr(Min) + "~" + FixedToStr(Max);
}

// Integer division truncates toward zero: the values 10000 and 15000 give 12500 ("1.25").
int64_t TStatSeries::Mean() const {
    if (Points.empty()) return 0;
    int64_t sum = 0;
    for (const auto& p : Points) sum += p.Value;
    return sum / static_cast<int64_t>(Points.size());
}

// Points keep the order of draws; a draw whose value is kNoValue leaves no point.
TStatSeries CreateSeries(const TStatCalc& calc, const std::vector<TStatDraw>& draws) {
    TStatSeries s;
    s.Points.reserve(draws.size());
    for (const auto& d : draws) {
        const int64_t v = calc.GetCurItemNumVal(d);
        if (v == kNoValue) continue;
        s.Add({d.Issue, d.Result, v});
    }
    return s;
}

std::vector<TStatHistogram::TBar> TStatHistogram::Bars() const {
    std::vector<TBar> out;
    for (int i = 0; i < kCells; ++i) {
        if (!Cells[static_cast<size_t>(i)]) continue;
        const int v = i + kLow;
        // With Scale 10 a cell value is in tenths: v = 25 gives 25 * 10000 / 10 = 25000, labelled
        // "2.5".
        const std::string label = Scale == 1 ? std::to_string(v) : FixedToStr(static_cast<int64_t>(v) * kFixedOne / Scale);
        out.push_back({label, v, Cells[static_cast<size_t>(i)]});
    }
    return out;
}

TStatHistogram CreateHistogram(const TStatSeries& series, int kind) {
    TStatHistogram h;
    // Kind 632 values are multiplied by 10, so each cell holds one tenth.
    h.Scale = kind == 632 ? 10 : 1;
    for (const auto& p : series.Points) {
        // With Scale 10, a Value of 23500 gives 23.5; lround rounds half away from zero to 24,
        // which lands in cell 24 + 40 = 64.
        const double scaled = static_cast<double>(p.Value) * h.Scale / static_cast<double>(kFixedOne);
        // The range kept is -40.5 up to, but not including, 180.5. A value of exactly -40.5 rounds
        // to -41, giving cell -1; the clamp puts it in cell 0.
        if (scaled < TStatHistogram::kLow - 0.5) {
            ++h.Below;
            continue;
        }
        if (scaled >= TStatHistogram::kHigh + 0.5) {
            ++h.Above;
            continue;
        }
        const int cell = static_cast<int>(std::lround(scaled)) - TStatHistogram::kLow;
        ++h.Cells[static_cast<size_t>(std::clamp(cell, 0, TStatHistogram::kCells - 1))];
    }
    return h;
}

// Only these four characters change; every other byte, multibyte UTF-8 included, passes through
// unchanged.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// The text is used as given, so callers escape any text that is not already HTML.
std::string Cell(const std::string& text, const char* color = nullptr) {
    if (!color) return "<td>" + text + "</td>";
    return std::string("<td><font color=\"") + color + "\">" + text + "</font></td>";
}

std::string HeadRow(const std::vector<std::string>& titles) {
    std::string s = "<tr class=\"head\">";
    for (const auto& t : titles) s += "<th>" + HtmlEscape(t) + "</th>";
    return s + "</tr>\n";
}

}  // namespace

std::string CreateSimStatHtml(const std::string& caption, const TStatSeries& series) {
    const std::string head = HeadRow({"期号", "开奖结果", caption});
    std::string s = "<table class=\"stat\">\n" + head;
    for (const auto& p : series.Points)
        s += "<tr>" + Cell(HtmlEscape(p.Issue)) + Cell(HtmlEscape(p.Result)) + Cell(FixedToStr(p.Value), "red") + "</tr>\n";
    s += head;
    // An empty series shows 0 as its minimum, maximum and mean.
    const int64_t mean = series.Empty() ? 0 : series.Mean();
    s += "<tr><td>合计</td><td colspan=\"2\">最小值：" + FixedToStr(series.Empty() ? 0 : series.Min) +
         ", 最大值：" + FixedToStr(series.Empty() ? 0 : series.Max) + ", 平均值：" + FixedToStr(mean) +
         "</td></tr>\n</table>\n";
    return s;
}

TEigenStat CreateCodeEigenStat(const std::string& param, const std::vector<TStatDraw>& draws) {
    TEigenStat st;
    // The parameter is split at its first ':'; without one, the whole text is the name and the
    // pattern is empty.
    const auto colon = param.find(':');
    const std::string name = colon == std::string::npos ? param : param.substr(0, colon);
    const std::string pattern = colon == std::string::npos ? "" : Trim(param.substr(colon + 1));
    const int id = TLotFunc::GetFltIdByName(name);
    const std::string head = HeadRow({"期号", "开奖结果", name, param});
    std::string s = "<table class=\"stat\">\n" + head;
    for (const auto& d : draws) {
        if (!d.Valid) continue;
        ++st.Draws;
        const std::string feature = id == fidOddEigen ? TAChipFunc::GetChipOddEigen(d.Vals)
                                    : id == fidBigEigen ? TAChipFunc::GetChipBigEigen(d.Vals)
                                                        : std::string();
        const bool match = !feature.empty() && TLotFunc::IsStrMatch(feature, pattern);
        st.Matches += match ? 1 : 0;
        s += "<tr>" + Cell(HtmlEscape(d.Issue)) + Cell(HtmlEscape(d.Result)) + Cell(feature) +
             (match ? Cell("匹配", "red") : Cell("不匹配", "blue")) + "</tr>\n";
    }
    // With no valid draw the divisor is 1, so the rate is 0 rather than a division by zero.
    const int n = st.Draws ? st.Draws : 1;
    // The rate is a percentage in fixed-point: 3 matches of 8 give 3 * 100 * 10000 / 8 = 375000,
    // printed "37.5%".
    const int64_t rate = static_cast<int64_t>(std::llround(static_cast<double>(st.Matches) * 100.0 * kFixedOne / n));
    st.RateText = "共计：" + std::to_string(st.Draws) + " 个开奖结果, 其中有：" + std::to_string(st.Matches) +
                  " 个匹配, 匹配比率为：" + FixedToStr(rate) + "%";
    s += head + "<tr><td>合计</td><td colspan=\"3\">" + st.RateText + "</td></tr>\n</table>\n";
    st.Html = std::move(s);
    return st;
}

TStatSeries CreateMChipCompZST(const std::string& a, const std::string& b, const std::string& low,
                               const std::string& high) {
    TMediaFunc::UpdateNullMTStat();
    TStatSeries s;
    std::string prevIssue, prevName;
    int prevHits = 0;
    // Rows are ordered by issue and then media name, so the two media of one issue arrive next to
    // each other.
    dmLottery.ForEach(
        "SELECT LotIssue, MediaName, MatchNum FROM FL_MediaCommend WHERE (MediaName=? OR MediaName=?) "
        "AND (LotIssue>=? AND LotIssue<=?) AND (MatchNum >= 0 AND MatchNum IS NOT NULL) ORDER BY LotIssue, MediaName",
        {a, b, low, high}, [&](const DbRow& r) {
            const std::string issue = r.Str(0), name = r.Str(1);
            const int hits = static_cast<int>(r.Int(2));
            // Take the rows (issue, a, 5) then (issue, b, 3): the second row repeats the issue
            // with another name, so ha = 5 and hb = 3, and the point is 2 * 10000. An issue with
            // only one of the two media gives no point, and so does a == b.
            if (issue == prevIssue && name != prevName) {
                const int ha = name == a ? hits : prevHits;
                const int hb = name == a ? prevHits : hits;
                s.Add({issue, "", static_cast<int64_t>(ha - hb) * kFixedOne});
            }
            prevIssue = issue;
            prevName = name;
            prevHits = hits;
            return true;
        });
    // With no point, "-6~6" is proposed as the range.
    if (s.Empty()) s.RangeOverride = "-6~6";
    return s;
}

TStatSeries CreateMtSameHitZST(const std::string& a, const std::string& b, int kind, const std::string& low,
                               const std::string& high) {
    TStatSeries s;
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> rows;
    dmLottery.ForEach(
        "SELECT a.LotIssue, a.Commend, b.Commend, i.Result FROM FL_MediaCommend AS a, FL_MediaCommend AS b, "
        "FL_Issue AS i WHERE a.LotIssue = b.LotIssue AND i.LotIssue = a.LotIssue AND a.MediaName=? AND b.MediaName=? "
        "AND (a.LotIssue>=? AND a.LotIssue<=?) ORDER BY a.LotIssue",
        {a, b, low, high}, [&](const DbRow& r) {
            const std::string result = Trim(r.Str(3));
            // A result of two characters or fewer counts as not drawn, and the row is skipped.
            if (result.size() <= 2) return true;
            const TBinChipF draw = TAChipFunc::ChipStr2Bin(result);
            const TBinChipF x = TAChipFunc::ChipStr2Bin(Trim(r.Str(1)));
            const TBinChipF y = TAChipFunc::ChipStr2Bin(Trim(r.Str(2)));
            s.Add({r.Str(0), result, static_cast<int64_t>(TLotFunc::GetChipBinSameHitErr(draw, x, y, kind)) * kFixedOne});
            return true;
        });
    // With no point, "0~8" is proposed as the range.
    if (s.Empty()) s.RangeOverride = "0~8";
    return s;
}

// --- issue range ---------------------------------------------------------------------------------

void TIssueRange::Reset(const std::string& current, int count) {
    // With no issues both ends are -1.
    if (Issues.empty()) {
        Low = High = -1;
        return;
    }
    const auto it = std::find(Issues.begin(), Issues.end(), current);
    // A current issue not in the list puts the upper end at index 0, the newest.
    High = it == Issues.end() ? 0 : static_cast<int>(it - Issues.begin());
    ApplyDefault(count);
}

void TIssueRange::ApplyDefault(int count) {
    if (Issues.empty()) return;
    const int last = static_cast<int>(Issues.size()) - 1;
    // With High 3, count 10 and last 50, Low becomes 12. A count of 0 or less acts as 1, giving
    // Low = High; Low never passes the oldest entry.
    Low = std::min(High + std::max(count, 1) - 1, last);
}

void TIssueRange::ZoomIn() {
    if (Issues.empty()) return;
    const int last = static_cast<int>(Issues.size()) - 1;
    // Moves each end five entries outward within the list: Low 12 and High 3 with last 50 become
    // Low 17 and High 0.
    if (Low < last) Low = std::min(Low + 5, last);
    High = std::max(High - 5, 0);
}

void TIssueRange::ZoomOut() {
    if (Issues.empty()) return;
    // Moves each end up to five entries inward without crossing: Low 17 and High 0 become Low 12
    // and High 5, while Low 7 and High 5 both end at 5.
    Low = std::max(Low - 5, High);
    if (High < Low) High = std::min(High + 5, Low);
}

void TIssueRange::Back() {
    // Shifts both ends one entry older and keeps the width; this stops once Low reaches the oldest
    // entry.
    if (Issues.empty() || Low >= static_cast<int>(Issues.size()) - 1) return;
    ++Low;
    ++High;
}

void TIssueRange::Forward() {
    // Shifts both ends one entry newer; this stops once High reaches index 0.
    if (Issues.empty() || High <= 0) return;
    --Low;
    --High;
}

void TIssueRange::SetEnds(const std::string& low, const std::string& high) {
    const auto lo = std::find(Issues.begin(), Issues.end(), low);
    const auto hi = std::find(Issues.begin(), Issues.end(), high);
    // Each end is found by its own search, and nothing keeps High at or below Low afterwards.
    if (lo != Issues.end()) Low = static_cast<int>(lo - Issues.begin());
    if (hi != Issues.end()) High = static_cast<int>(hi - Issues.begin());
}

}  // namespace qzd
