/*
 * Maps a filter or indicator name to a statistic kind, runs the matching walk over the issue range
 * and fills one result with the series, an optional HTML table and the proposed answer. Kind 633
 * returns its feature table and rate line at once. Kinds 623 and 625 build pair series from two
 * names split at '|'. Any other known kind goes through TStatCalc, whose PrepareParam must succeed
 * before CreateSeries walks the draws.
 */
#include "stat/FltAssistantStat.h"

#include "filter/LotFunc.h"
#include "shell/Encoding.h"

namespace qzd {

namespace {

constexpr const char* kMsgNoItem = "对不起，该过滤项目不能进行历史数据统计！";

// Splits at the first '|' and trims both halves; with no bar the whole text goes to a and b is
// left empty.
void SplitBar(const std::string& text, std::string& a, std::string& b) {
    const auto p = text.find('|');
    a = Trim(text.substr(0, p));
    b = p == std::string::npos ? "" : Trim(text.substr(p + 1));
}

}  // namespace

// IDs from 500 up are filter kinds and pass through unchanged; a positive ID below 500 is a bare
// indicator and is charted as kind 501; an ID of 0 or less gives -1.
int StatKindOfName(const std::string& name) {
    const int id = TLotFunc::GetFltIdByName(name);
    if (id >= 500) return id;
    if (id > 0) return 501;
    return -1;
}

TFltAssistResult FltAssistantStat(const std::string& name, const std::string& setting, const std::string& low,
                                  const std::string& high, TStatView view) {
    TFltAssistResult r;
    r.Low = low;
    r.High = high;
    r.Kind = StatKindOfName(name);
    // A bare indicator name charts that indicator.
    const std::string param = (r.Kind == 501 && TLotFunc::GetFltIdByName(name) < 500) ? name : setting;
    switch (r.Kind) {
    case 633: {
        const TEigenStat st = CreateCodeEigenStat(param, LoadStatDraws(low, high));
        r.TableOnly = true;
        r.Html = st.Html;
        r.Answer = st.RateText;
        r.Ok = true;
        return r;
    }
    case 623: {
        std::string a, b;
        SplitBar(param, a, b);
        r.Series = CreateMChipCompZST(a, b, low, high);
        break;
    }
    case 625: {
        const auto drawn = DrawnIssueList();
        // The walk starts at the front of DrawnIssueList rather than at low, and Low reports that
        // start; an empty list keeps low.
        if (!drawn.empty()) r.Low = drawn.front();
        const std::string kindText = param.substr(0, 2);
        // 'TC' gives kind 1, 'DC' gives 2 and any other prefix gives 0, so "TD:A|B" walks kind 0
        // for the pair A and B.
        const int kind = kindText == "TC" ? 1 : kindText == "DC" ? 2 : 0;
        // The pair window writes the kind and the names apart with a ':' ("TD:A|B"); older
        // settings run them together ("TDA|B"). Both name the same pair.
        std::string names = param.size() > 2 ? param.substr(2) : "";
        if (!names.empty() && names.front() == ':') names.erase(0, 1);
        std::string a, b;
        SplitBar(names, a, b);
        r.Series = CreateMtSameHitZST(a, b, kind, r.Low, high);
        break;
    }
    default: {
        if (r.Kind < 0) {
            r.Message = kMsgNoItem;
            return r;
        }
        TStatCalc calc;
        if (!calc.PrepareParam(r.Kind, param)) {
            r.Message = calc.Message();
            return r;
        }
        r.Series = CreateSeries(calc, LoadStatDraws(low, high));
        break;
    }
    }
    // Outside kind 633 the HTML is built only for the table view, while the answer is the series'
    // range text in every view.
    if (view == TStatView::Table) r.Html = CreateSimStatHtml(name, r.Series);
    r.Answer = r.Series.RangeText();
    r.Ok = true;
    return r;
}

}  // namespace qzd
