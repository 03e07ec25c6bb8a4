/*
 * Computes one value per draw for each statistic kind that can be charted. Values are fixed-point
 * integers scaled by kFixedOne, and kNoValue marks a draw that has none. TStatCalc::PrepareParam
 * must run first: it parses the setting for the kind, clears the lookups of an earlier call and
 * preloads what the kind reads per issue (odds, tips, media averages or the whole draw history).
 * GetCurItemNumVal then reads only that state and the draw that MakeStatDraw built from a result
 * string.
 */
#include "stat/StatItem.h"

#include <algorithm>
#include <cmath>

#include "chip/AChipFunc.h"
#include "data/Database.h"
#include "data/MediaFunc.h"
#include "shell/Encoding.h"

namespace qzd {

std::string FixedToStr(int64_t v) {
    const bool neg = v < 0;
    // The integer part is written first, then the fraction, left-padded to four digits with its
    // trailing zeros dropped. A fraction of 2500 gives ".25" and a fraction of 5 gives ".0005".
    // The magnitude is taken as -(v+1)+1 so the most negative int64 does not overflow.
    const uint64_t a = neg ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
    std::string s = std::to_string(a / kFixedOne);
    uint64_t frac = a % kFixedOne;
    if (frac) {
        std::string f = std::to_string(frac);
        f.insert(0, 4 - f.size(), '0');
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return neg ? "-" + s : s;
}

TStatDraw MakeStatDraw(const std::string& issue, const std::string& result) {
    TStatDraw d;
    d.Issue = issue;
    d.Result = result;
    // The draw stays invalid but keeps its issue and result when the result is not kPosCount long
    // or holds a character CharToValue rejects. Vals and Bin may then be only partly filled.
    if (result.size() != kPosCount) return d;
    for (int i = 0; i < kPosCount; ++i) {
        const int c = CharToValue(result[i]);
        if (c < 0) return d;
        d.Vals[i] = static_cast<uint8_t>(c);
        d.Bin[i] = LotTables::Value2Mask[c];
    }
    d.Valid = true;
    return d;
}

namespace {

constexpr const char* kMsgBadParam = "对不起，统计项目的参数设置错误：";

// "name:rest" split at the first ':'; false when there is none.
bool SplitAtColon(const std::string& text, std::string& head, std::string& rest) {
    const auto p = text.find(':');
    if (p == std::string::npos) return false;
    head = text.substr(0, p);
    rest = text.substr(p + 1);
    return true;
}

// An indicator of a line (not a filter kind).
bool IsLineIndicator(int id) { return id > 0 && id < 500; }

int64_t Percent(int64_t part, int64_t whole) {
    // Percent in fixed point, rounded to the nearest unit: 1 of 3 gives 33.33 percent times
    // kFixedOne. whole must not be 0, and the callers check their counts before calling.
    return static_cast<int64_t>(std::llround(static_cast<double>(part) * 100.0 * kFixedOne / static_cast<double>(whole)));
}

}  // namespace

bool TStatCalc::Fail(const std::string& why) {
    // The message carries the parameter-error prefix, and false lets callers return Fail(...)
    // directly.
    msg_ = kMsgBadParam + why;
    return false;
}

bool TStatCalc::PrepareParam(int kind, const std::string& rawParam) {
    kind_ = kind;
    param_ = rawParam;
    msg_.clear();
    fltId_ = -1;
    // The selection goes back to every position, and the odds, tips, averages and history are
    // emptied, so a reused calculator carries no lookups from its previous kind.
    sel_ = kSelectAll;
    shotAvg_.clear();
    scoreOdds_.clear();
    goalOdds_.clear();
    tips_.clear();
    allIssues_.clear();
    allResults_.clear();
    const std::string param = Trim(rawParam);
    std::string head, rest;
    switch (kind) {
    case 501:
    case 624:
        // These kinds need the whole setting to name a line indicator, meaning an ID from 1 to
        // 499.
        fltId_ = TLotFunc::GetFltIdByName(param);
        if (!IsLineIndicator(fltId_)) return Fail(QuoteForMessage(param));
        return true;
    case 505: case 506: case 507: case 508: case 509:
    case 603: case 642: case 647: case 648:
        // The setting is "indicator:selection". The selection is parsed into sel_, and kinds 647
        // and 648 also preload the odds per issue.
        if (!SplitAtColon(param, head, rest)) return Fail(QuoteForMessage(param));
        fltId_ = TLotFunc::GetFltIdByName(head);
        if (!IsLineIndicator(fltId_)) return Fail(QuoteForMessage(param));
        TLotFunc::SelectStr2Arr(rest, sel_);
        if (kind == 647) LoadScoreOdds();
        if (kind == 648) LoadGoalOdds();
        return true;
    case 601:
        codeSet_ = TAChipFunc::CodeStr2Set(param);
        // The code set is parsed before the check; an empty setting, or one with any character
        // outside 0 to 3, fails.
        if (param.empty() || param.find_first_not_of("0123") != std::string::npos) return Fail(QuoteForMessage(param));
        return true;
    case 622: {
        const std::string mode = param.substr(0, 2);
        if (mode == "YC") historyMode_ = 0;
        else if (mode == "JO") historyMode_ = 1;
        else if (mode == "DX") historyMode_ = 2;
        else return Fail(QuoteForMessage(param));
        const std::string n = param.substr(2);
        if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos)
            return Fail(QuoteForMessage(param));
        // The setting is a two-letter mode followed by up to four digits. With "JO3", historyBack_
        // is 4, and each draw is compared, after the odd/even conversion, with the result four
        // rows earlier.
        historyBack_ = std::stoi(n) + 1;
        // All issues are loaded in ascending order, which EarlierDrawHits needs for its
        // upper_bound search.
        dmLottery.ForEach("SELECT LotIssue, Result FROM FL_Issue ORDER BY LotIssue", {}, [&](const DbRow& r) {
            allIssues_.push_back(r.Str(0));
            allResults_.push_back(Trim(r.Str(1)));
            return true;
        });
        return true;
    }
    case 632:
        TMediaFunc::UpdateNullMTStat();
        dmLottery.ForEach("SELECT LotIssue, AVG(MatchNum) FROM FL_MediaCommend GROUP BY LotIssue", {},
                          [&](const DbRow& r) {
                              // The average hits per issue are stored rounded and times 10000, and
                              // GetCurItemNumVal returns them as they are.
                              shotAvg_[r.Str(0)] = std::llround(r.Dbl(1, 0) * 10000.0);
                              return true;
                          });
        return true;
    case 634:
        if (param.empty()) return Fail(QuoteForMessage(param));
        return true;
    case 644: {
        if (!SplitAtColon(param, head, rest)) return Fail(QuoteForMessage(param));
        TLotFunc::SelectStr2Arr(head, sel_);
        scores_.clear();
        // Dashes and bars are dropped, so "1-0|2-1" becomes "1021".
        for (char c : rest)
            if (c != '-' && c != '|') scores_ += c;
        return true;
    }
    case 801:
    case 802:
        // A 'Y' at index i sets bit i. The bit marks a hit count for 802 and a hit difference
        // between two tips for 801; "NNYY" sets bits 2 and 3.
        if (param.size() > 9) return Fail(QuoteForMessage(param));
        valueFlags_ = 0;
        for (size_t i = 0; i < param.size(); ++i)
            if (param[i] == 'Y') valueFlags_ |= static_cast<uint16_t>(1u << i);
        LoadTips();
        return true;
    default:
        msg_ = "对不起，该统计项目不能绘制图表！";
        return false;
    }
}

void TStatCalc::LoadScoreOdds() {
    dmLottery.ForEach("SELECT LotIssue, BetScore FROM FL_Bet310 WHERE BetScore IS NOT NULL AND BetScore <> ''", {},
                      [&](const DbRow& r) {
                          const std::string t = Trim(r.Str(1));
                          // A missing odds value anywhere makes the issue's odds unusable.
                          if ((t + ",").find("-0,") != std::string::npos || (t + ";").find("-0;") != std::string::npos)
                              return true;
                          TBetScore rec;
                          if (TEuroBet::ConvertScoreBetStr2Rec(t, rec)) scoreOdds_[r.Str(0)] = rec;
                          return true;
                      });
}

void TStatCalc::LoadGoalOdds() {
    dmLottery.ForEach("SELECT LotIssue, BetJqs FROM FL_Bet310 WHERE BetJqs IS NOT NULL AND BetJqs <> ''", {},
                      [&](const DbRow& r) {
                          const std::string t = Trim(r.Str(1)) + ",";
                          // The appended ',' lets the tests catch a 0 field at the start, between
                          // commas, or next to a ';'; issues with such a field are left out.
                          if (t.rfind("0,", 0) == 0 || t.find(",0,") != std::string::npos ||
                              t.find(",0;") != std::string::npos || t.find(";0,") != std::string::npos)
                              return true;
                          TBetJqs rec;
                          if (TEuroBet::ConvertJqsBetStr2Rec(Trim(r.Str(1)), rec)) goalOdds_[r.Str(0)] = rec;
                          return true;
                      });
}

void TStatCalc::LoadTips() {
    dmLottery.ForEach("SELECT LotIssue, Commend FROM FL_MediaCommend ORDER BY LotIssue, rowid", {},
                      [&](const DbRow& r) {
                          // The tips of an issue are kept in rowid order, and each is parsed into
                          // masks.
                          tips_[r.Str(0)].push_back(TAChipFunc::ChipStr2Bin(Trim(r.Str(1))));
                          return true;
                      });
}

int64_t TStatCalc::EarlierDrawHits(const TStatDraw& d) const {
    // The row historyBack_ rows before the draw's own row (or the greatest issue below it).
    const auto it = std::upper_bound(allIssues_.begin(), allIssues_.end(), d.Issue);
    // upper_bound finds the first issue above the draw. One row back is the draw's own row, or the
    // greatest earlier one, and historyBack_ rows further back is the compared row: own row 10
    // with historyBack_ 4 compares row 6. A row before the start, or a result that is too short,
    // gives kNoValue.
    const auto idx = static_cast<int64_t>(it - allIssues_.begin()) - 1 - historyBack_;
    if (idx < 0) return kNoValue;
    const std::string& earlier = allResults_[static_cast<size_t>(idx)];
    if (earlier.size() < kPosCount) return kNoValue;
    TBinChipF set = TAChipFunc::ChipStr2Bin(earlier);
    // Mode 1 turns the earlier result into odd/even and mode 2 into big/small; mode 0 compares its
    // codes directly with this draw's masks.
    if (historyMode_ == 1) set = TAChipFunc::ConvertAllOddEven(set);
    if (historyMode_ == 2) set = TAChipFunc::ConvertAllBigSmall(set);
    return TLotFunc::GetChipBinShot(set, d.Bin) * kFixedOne;
}

int64_t TStatCalc::ScoreOddsValue(const TStatDraw& d) const {
    const auto it = scoreOdds_.find(d.Issue);
    if (it == scoreOdds_.end()) return kNoValue;
    const TMatchSelect m{sel_[0], sel_[1], sel_[2], sel_[3]};
    TOddsVal v = 0;
    if (fltId_ == fidOddsMult) v = TEuroBet::GetBetScoreMult(it->second, d.Vals, m);
    else if (fltId_ == fidOddsAvg) v = TEuroBet::GetBetScoreAvg(it->second, d.Vals, m);
    else v = TEuroBet::GetBetScoreSum(it->second, d.Vals, m);
    // fltId_ picks the product, the average or, for any other indicator, the sum; only a positive
    // value counts.
    return v > 0 ? v : kNoValue;
}

int64_t TStatCalc::GoalOddsValue(const TStatDraw& d) const {
    const auto it = goalOdds_.find(d.Issue);
    if (it == goalOdds_.end()) return kNoValue;
    const TPosSelect p = sel_;
    TOddsVal v = 0;
    if (fltId_ == fidOddsMult) v = TEuroBet::GetBetJqsMult(it->second, d.Vals, p);
    else if (fltId_ == fidOddsAvg) v = TEuroBet::GetBetJqsAvg(it->second, d.Vals, p);
    else v = TEuroBet::GetBetJqsSum(it->second, d.Vals, p);
    return v > 0 ? v : kNoValue;
}

int64_t TStatCalc::TipShare(const TStatDraw& d) const {
    const auto it = tips_.find(d.Issue);
    if (it == tips_.end()) return kNoValue;
    std::vector<int> hits;
    hits.reserve(it->second.size());
    for (const auto& tip : it->second) hits.push_back(TLotFunc::GetChipBinShot(tip, d.Bin));
    const int64_t n = static_cast<int64_t>(hits.size());
    // For 802 the value is the share of tips whose hit count is flagged. Tips hitting 5, 6, 6 and
    // 7 with only 6 flagged give 2 of 4, which is 50%.
    if (kind_ == 802) {
        if (n == 0) return kNoValue;
        int64_t chosen = 0;
        for (int h : hits) chosen += (valueFlags_ >> h) & 1u;
        return Percent(chosen, n);
    }
    // For 801 the value is the share of tip pairs whose hit difference is flagged, and at least
    // two tips are needed. Hits 5, 6 and 7 give the differences 1, 2 and 1, so with 1 flagged the
    // share is 2 of 3.
    if (n < 2) return kNoValue;
    int64_t chosen = 0;
    for (size_t i = 0; i < hits.size(); ++i)
        for (size_t j = i + 1; j < hits.size(); ++j) chosen += (valueFlags_ >> std::abs(hits[i] - hits[j])) & 1u;
    return Percent(chosen, n * (n - 1) / 2);
}

int64_t TStatCalc::GetCurItemNumVal(const TStatDraw& d) const {
    // A draw that MakeStatDraw could not read has no value for any kind.
    if (!d.Valid) return kNoValue;
    switch (kind_) {
    case 501:
    case 624: return TLotFunc::GetCommFltItemVal(fltId_, d.Vals) * kFixedOne;
    case 505: case 506: case 507: case 508: case 509: case 603: case 642:
        return TLotFunc::GetSupFltItemVal(fltId_, d.Vals, sel_) * kFixedOne;
    case 601: return TLotFunc::GetSpecCodeCount(d.Vals, codeSet_) * kFixedOne;
    case 622: return EarlierDrawHits(d);
    case 632: {
        const auto it = shotAvg_.find(d.Issue);
        // An issue without media tips gives 0 rather than kNoValue, so it still shows in the
        // series.
        return it == shotAvg_.end() ? 0 : it->second;
    }
    // 634 works on the raw result string rather than the code values, with the trimmed setting.
    case 634: return TLotFunc::CalcCharacter(d.Result, Trim(param_)) * kFixedOne;
    case 644: return TLotFunc::GetScoreCountD(d.Vals, scores_, sel_) * kFixedOne;
    case 647: return ScoreOddsValue(d);
    case 648: return GoalOddsValue(d);
    case 801:
    case 802: return TipShare(d);
    default: return kNoValue;
    }
}

}  // namespace qzd
