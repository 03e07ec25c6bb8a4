/*
 * Implements the kinds that compare a line with single earlier draws. TCodeInheritFilter widens
 * each line's pattern into a code mask and checks the line's hits against it within a range.
 * THisItemFilter reads the issues before the current one, newest first, through
 * IssuesBeforeNearestFirst. It takes each item's draw by generation and stores that draw's
 * indicator value with a whole-line table, so the run is one lookup per item.
 */
#include "filter/HistInheritFilters.h"

#include "data/Database.h"
#include "filter/AdvHelpers.h"
#include "filter/FltText.h"
#include "filter/LotFunc.h"
#include "shell/Encoding.h"

namespace qzd {

std::vector<THistDraw> IssuesBeforeNearestFirst(const std::string& issue) {
    std::vector<THistDraw> out;
    // Without an open database the list is empty, which THisItemFilter reports as having no
    // history.
    if (!dmLottery.Connected()) return out;
    dmLottery.ForEach("SELECT LotIssue, Result FROM FL_Issue WHERE LotIssue < ? ORDER BY LotIssue DESC", {issue},
                      [&](const DbRow& r) {
                          out.push_back({Trim(r.Str(0)), r.Str(1)});
                          return true;
                      });
    return out;
}

// ------------------------------------------------------------------------------------------------
// 号码遗传过滤

TCodeInheritFilter::TCodeInheritFilter() { Name = kName; }

const std::vector<TCodeInheritFilter::TKind>& TCodeInheritFilter::Kinds() {
    static const std::vector<TKind> kinds{{"YC", "往期留号个数"}, {"JO", "同位奇偶遗传"}, {"DX", "同位大小遗传"}};
    return kinds;
}

bool TCodeInheritFilter::WidenPattern(std::string_view letters, std::string_view pattern, TBinChipF& mask) {
    const std::string k = AsciiUpper(letters);
    // The letters are compared in upper case, so "jo" reads as "JO"; any other kind is refused.
    if (k != "YC" && k != "JO" && k != "DX") return false;
    if (pattern.size() != static_cast<size_t>(kPosCount)) return false;
    for (int i = 0; i < kPosCount; ++i) {
        const char c = pattern[i];
        const int v = CharToValue(c);
        uint8_t m = 0;
        // '*' allows every code and a code character allows its own bit. Any other character
        // leaves the mask at 0, so that position never hits.
        if (c == '*') m = kFullMask;
        else if (v >= 0) m = static_cast<uint8_t>(1u << v);
        // The widening replaces the single bit only for code characters, so '*' stays full.
        // Example: "JO" with '3' gives the odd codes 1 and 3 (mask 10); "DX" with '1' gives the
        // small codes 0 and 1 (mask 3).
        if (v >= 0 && k == "JO") m = (v % 2) ? (2 | 8) : (1 | 4);   // {1,3} or {0,2}
        if (v >= 0 && k == "DX") m = (v >= 2) ? (4 | 8) : (1 | 2);  // {2,3} or {0,1}
        mask[i] = m;
    }
    return true;
}

bool TCodeInheritFilter::ParseLine(std::string_view raw, TItem& item) {
    std::string_view line = TrimView(raw);
    const size_t c1 = line.find(':');
    // The kind letters take the first two characters and the generation sits between them and the
    // first colon, so that colon must be at index 3 or later. The generation is only checked here
    // to be a non-negative integer.
    if (c1 == std::string_view::npos || c1 < 3) return false;
    int generation = 0;
    if (!TryStrToInt(line.substr(2, c1 - 2), generation) || generation < 0) return false;
    const size_t c2 = line.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return false;
    if (!WidenPattern(line.substr(0, 2), line.substr(c1 + 1, c2 - c1 - 1), item.Mask)) return false;
    if (!ParseRange(line.substr(c2 + 1), item.Low, item.High)) return false;
    item.Line = std::string(line);
    item.Head = std::string(line.substr(0, c2 + 1));
    return true;
}

std::string TCodeInheritFilter::MakeLine(std::string_view letters, int generation, std::string_view pattern, int low,
                                         int high) {
    // Example: letters "JO", generation 0 and pattern "01230123" give "JO0:01230123:" followed by
    // RangeText of the bounds.
    return std::string(letters) + std::to_string(generation) + ":" + std::string(pattern) + ":" + RangeText(low, high);
}

bool TCodeInheritFilter::FPrepare() {
    FItems.clear();
    if (!TSupFilter::FPrepare()) return false;
    return PrepareItems(FltLines, FItems, ParseLine) && !FItems.empty();
}

void TCodeInheritFilter::FExecute(std::string_view, int& err, int& supErr) {
    err = supErr = 0;
    const TBinChipF& bin = CurLine().Bin;
    for (const auto& it : FItems) {
        int h = TLotFunc::GetChipBinShot(bin, it.Mask);
        if (h < it.Low || h > it.High) {
            ++err;
            if (CanExitFlt(err)) return;
        }
    }
}

void TCodeInheritFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const TBinChipF& bin = CurLine().Bin;
    DebugItems(FItems, showAll, rec, [&bin](const TItem& it, std::string& value) {
        int h = TLotFunc::GetChipBinShot(bin, it.Mask);
        value = std::to_string(h);
        return h < it.Low || h > it.High;
    });
}

// ------------------------------------------------------------------------------------------------
// 历史指标排除过滤

THisItemFilter::THisItemFilter() { Name = kName; }

const std::vector<std::string>& THisItemFilter::IndicatorNames() {
    static const std::vector<std::string> names{
        "进0球个数", "进1球个数", "进2球个数", "进3球个数", "大号个数",   "奇号个数",   "进球和值",    "邻号间距和",
        "号码位积和", "最大连0个数", "最大连1个数", "最大连2个数", "最大连3个数", "连号个数",  "重号个数",    "号码0间隔",
        "号码1间隔", "号码2间隔", "号码3间隔", "断点数",     "奇偶断点",   "大小断点",   "进球差绝对和", "数字AC值"};
    return names;
}

std::string THisItemFilter::MakeLine(int generation, std::string_view indicator) {
    return "G" + std::to_string(generation) + ":" + std::string(indicator);
}

bool THisItemFilter::FPrepare() {
    FItems.clear();
    if (!TSupFilter::FPrepare()) return false;
    std::vector<TItem> items;
    for (const auto& raw : FltLines) {
        std::string_view l = TrimView(raw);
        const size_t colon = l.find(':');
        TItem it;
        // Every line is parsed before the database is read, so a malformed line fails without a
        // query.
        if (l.size() < 3 || (l[0] != 'G' && l[0] != 'g') || colon == std::string_view::npos) return false;
        if (!TryStrToInt(l.substr(1, colon - 1), it.Generation) || it.Generation < 0) return false;
        it.Id = TLotFunc::GetFltIdByName(Trim(l.substr(colon + 1)));
        // Only indicator ids above 0 and below fidOddsSum are accepted, and of these fidBigEigen
        // and fidOddEigen are refused.
        if (it.Id <= 0 || it.Id >= fidOddsSum || it.Id == fidBigEigen || it.Id == fidOddEigen) return false;
        it.Line = std::string(l);
        items.push_back(std::move(it));
    }
    if (items.empty()) return false;
    const std::string current = THistData::CurrentIssue();
    const auto issues = IssuesBeforeNearestFirst(current);
    if (issues.empty()) {
        PrepareError = THistData::NoHistoryText(current);
        return false;
    }
    // Generation 0 takes issues[0], the issue just before the current one. A generation beyond the
    // list, or a result whose first kPosCount characters are not all codes, fails the whole
    // preparation with kIncompleteReason.
    for (auto& it : items) {
        const bool known = it.Generation < static_cast<int>(issues.size());
        const std::string result = known ? Trim(issues[it.Generation].Result) : std::string();
        bool whole = result.size() >= static_cast<size_t>(kPosCount);
        for (int i = 0; whole && i < kPosCount; ++i) whole = CharToValue(result[i]) >= 0;
        if (!whole) {
            PrepareError = kIncompleteReason;
            return false;
        }
        TBinChipD d{};
        for (int i = 0; i < kPosCount; ++i) d[i] = static_cast<uint8_t>(CharToValue(result[i]));
        it.Value = TLotFunc::GetCommFltItemVal(it.Id, d);
        // Table gives the indicator's whole-line value by line id, so FExecute compares it with
        // Value without recomputing.
        it.Table = WholeLineTable(it.Id);
    }
    // FItems was cleared at the start and is filled only here, so any failed preparation leaves it
    // empty.
    FItems = std::move(items);
    return true;
}

void THisItemFilter::FExecute(std::string_view, int& err, int& supErr) {
    err = supErr = 0;
    const int id = CurLine().Id;
    for (const auto& it : FItems)
        if (it.Table[id] == it.Value) {
            ++err;
            if (CanExitFlt(err)) return;
        }
}

void THisItemFilter::FDebug(std::string_view line, bool showAll, TDebugResult& rec) {
    TSupFilter::FDebug(line, showAll, rec);
    const int id = CurLine().Id;
    DebugItems(FItems, showAll, rec, [id](const TItem& it, std::string& value) {
        value = std::to_string(it.Table[id]);
        return it.Table[id] == it.Value;
    });
}

}  // namespace qzd
