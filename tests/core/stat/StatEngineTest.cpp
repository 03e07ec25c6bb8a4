// The statistics engine on the shipped sample history: item values against values computed here
// independently from the draw texts, histogram cells, proposed ranges, the table statistics and
// the special walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "core/data/DataTestUtil.h"
#include "data/Database.h"
#include "data/SampleData.h"
#include "stat/FltAssistantStat.h"
#include "stat/LeagueStat.h"
#include "stat/MediaStat.h"
#include "stat/StatTables.h"
#include "stat/StatWalk.h"

#include <sqlcipher/sqlite3.h>

namespace qzd {
namespace {

using test::MakeTempDir;
using test::SampleFile;

constexpr const char* kLow = "2015001";
constexpr const char* kHigh = "2016040";

class SampleStatTest : public test::SampleSuiteTest {
protected:
    // issue -> result of the drawn issues in [low, high], read here without the engine.
    static std::map<std::string, std::string> Draws(const std::string& low, const std::string& high) {
        std::map<std::string, std::string> out;
        dmLottery.ForEach("SELECT LotIssue, Result FROM FL_Issue WHERE LotIssue BETWEEN ? AND ? AND length(Result) = 8",
                          {low, high}, [&](const DbRow& r) {
                              out[r.Str(0)] = r.Str(1);
                              return true;
                          });
        return out;
    }
    static TStatSeries Run(int kind, const std::string& param, const std::string& low = kLow,
                           const std::string& high = kHigh) {
        TStatCalc calc;
        EXPECT_TRUE(calc.PrepareParam(kind, param)) << calc.Message();
        return CreateSeries(calc, LoadStatDraws(low, high));
    }
};

int CountOf(const std::string& r, const std::string& codes) {
    return static_cast<int>(std::count_if(r.begin(), r.end(), [&](char c) { return codes.find(c) != std::string::npos; }));
}

struct ItemCase {
    int Kind;
    const char* Param;
    std::function<int(const std::string&)> Expected;  // from the draw text
};

TEST_F(SampleStatTest, ItemValuesMatchTheDrawTexts) {
    const std::vector<ItemCase> cases = {
        {501, "进0球个数", [](const std::string& r) { return CountOf(r, "0"); }},
        {501, "大号个数", [](const std::string& r) { return CountOf(r, "23"); }},
        {501, "进球和值", [](const std::string& r) { int s = 0; for (char c : r) s += c - '0'; return s; }},
        {601, "02", [](const std::string& r) { return CountOf(r, "02"); }},
        {505, "进球和值:YYYYnnnn", [](const std::string& r) { int s = 0; for (int i = 0; i < 4; ++i) s += r[i] - '0'; return s; }},
        {644, "YYYY:10|21|", [](const std::string& r) {
             int n = 0;
             for (int m = 0; m < 4; ++m) n += (r.substr(2 * m, 2) == "10" || r.substr(2 * m, 2) == "21") ? 1 : 0;
             return n;
         }},
    };
    const auto draws = Draws(kLow, kHigh);
    ASSERT_GT(draws.size(), 40u);
    for (const auto& c : cases) {
        const TStatSeries s = Run(c.Kind, c.Param);
        ASSERT_EQ(s.Points.size(), draws.size()) << c.Param;
        int lo = 1000, hi = -1000;
        for (const auto& p : s.Points) {
            const int want = c.Expected(draws.at(p.Issue));
            EXPECT_EQ(p.Value, want * kFixedOne) << c.Param << " " << p.Issue;
            lo = std::min(lo, want);
            hi = std::max(hi, want);
        }
        EXPECT_EQ(s.RangeText(), std::to_string(lo) + "~" + std::to_string(hi)) << c.Param;
    }
}

TEST_F(SampleStatTest, HistogramCellCountsTheDrawsWithThatValue) {
    const auto draws = Draws(kLow, kHigh);
    const int withThree = static_cast<int>(
        std::count_if(draws.begin(), draws.end(), [](const auto& d) { return CountOf(d.second, "0") == 3; }));
    const TStatHistogram h = CreateHistogram(Run(501, "进0球个数"), 501);
    EXPECT_EQ(h.Cells[3 - TStatHistogram::kLow], withThree);
    int total = 0;
    for (const auto& b : h.Bars()) total += b.Count;
    EXPECT_EQ(total, static_cast<int>(draws.size()));
}

TEST_F(SampleStatTest, EarlierDrawItemCountsSharedCodes) {
    // 622 YC0: positions where this draw repeats the code of the draw before.
    const TStatSeries s = Run(622, "YC0");
    ASSERT_FALSE(s.Empty());
    std::vector<std::string> all;
    dmLottery.ForEach("SELECT LotIssue, Result FROM FL_Issue ORDER BY LotIssue", {}, [&](const DbRow& r) {
        all.push_back(r.Str(0) + "|" + r.Str(1));
        return true;
    });
    for (const auto& p : s.Points) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const std::string& e) { return e.rfind(p.Issue, 0) == 0; });
        ASSERT_NE(it, all.begin());
        const std::string prev = std::prev(it)->substr(8), cur = it->substr(8);
        int same = 0;
        for (int i = 0; i < 8; ++i) same += prev[i] == cur[i] ? 1 : 0;
        EXPECT_EQ(p.Value, same * kFixedOne) << p.Issue;
    }
}

TEST_F(SampleStatTest, AverageHitsAndTipSharesUseTheStoredTips) {
    const TStatSeries avg = Run(632, "");
    ASSERT_FALSE(avg.Empty());
    const auto& p = avg.Points.front();
    const double want = dmLottery.GetFirstValDbl("SELECT AVG(MatchNum) FROM FL_MediaCommend WHERE LotIssue=?", -1, {p.Issue});
    EXPECT_EQ(p.Value, static_cast<int64_t>(std::llround(want * 10000)));
    // A count lost since the load is computed again before the averages are taken.
    ASSERT_TRUE(dmLottery.ExecuteUpdate("UPDATE FL_MediaCommend SET MatchNum=NULL WHERE LotIssue=?", {p.Issue}));
    const TStatSeries again = Run(632, "");
    ASSERT_FALSE(again.Empty());
    EXPECT_EQ(again.Points.front().Value, p.Value);
    // Once every count is known, the item reads the history without writing to it.
    const int changes = sqlite3_total_changes(dmLottery.Handle());
    EXPECT_EQ(Run(632, "").Points.size(), again.Points.size());
    EXPECT_EQ(sqlite3_total_changes(dmLottery.Handle()), changes);
    // Every hit count selected: every tip counts, 100 %.
    for (const auto& q : Run(802, "YYYYYYYYY").Points) EXPECT_EQ(q.Value, 100 * kFixedOne) << q.Issue;
    for (const auto& q : Run(801, "YYYYYYYYY").Points) EXPECT_EQ(q.Value, 100 * kFixedOne) << q.Issue;
}

TEST_F(SampleStatTest, OddsItemsGiveValuesAboveZero) {
    for (const char* param : {"赔率积:YYYY", "赔率和:YYYY", "赔率均值:YYYY"}) {
        const TStatSeries s = Run(647, param);
        EXPECT_FALSE(s.Empty()) << param;
        EXPECT_GT(s.Min, 0) << param;
        const TStatSeries g = Run(648, std::string(param).replace(std::string(param).find("YYYY"), 4, "YYYYYYYY"));
        EXPECT_FALSE(g.Empty()) << param;
    }
}

// The odds of the drawn codes at the selected places of one issue, read here from the stored texts:
// goal-count odds "a,b,c,d" per position (the drawn code picks one), correct-score odds
// "h:a-odds,..." per match (the two drawn codes of the match pick one).
std::vector<double> DrawnOdds(bool score, const std::string& stored, const std::string& result, const std::string& sel) {
    std::vector<std::string> groups;
    std::stringstream in(stored);
    for (std::string g; std::getline(in, g, ';');) groups.push_back(g);
    std::vector<double> out;
    for (size_t i = 0; i < sel.size(); ++i) {
        if (sel[i] != 'Y') continue;
        std::stringstream vals(groups.at(i));
        std::vector<std::string> v;
        for (std::string e; std::getline(vals, e, ',');) v.push_back(e);
        if (!score) {
            out.push_back(std::stod(v.at(static_cast<size_t>(result[i] - '0'))));
            continue;
        }
        const std::string key = std::string(1, result[2 * i]) + ":" + result[2 * i + 1] + "-";
        const auto it = std::find_if(v.begin(), v.end(), [&](const std::string& e) { return e.rfind(key, 0) == 0; });
        out.push_back(it == v.end() ? 0.0 : std::stod(it->substr(4)));
    }
    return out;
}

// What the odds windows' 历史统计 asks of the filter assistant: the filter's own name and
// "measure:selection", for the sum, product and mean of the drawn codes' stored odds.
TEST_F(SampleStatTest, OddsWindowsAssistantWalksTheStoredOdds) {
    struct Case {
        const char* Name;
        bool Score;
        const char* Column;
        const char* Sel;
    };
    const Case cases[] = {{"进球数赔率过滤", false, "BetJqs", "YYnnnnnn"},
                          {"进球数赔率过滤", false, "BetJqs", "nYnYnYnY"},
                          {"波胆赔率过滤", true, "BetScore", "YnYn"},
                          {"波胆赔率过滤", true, "BetScore", "YYYY"}};
    const auto draws = Draws(kLow, kHigh);
    for (const Case& c : cases) {
        std::map<std::string, std::string> odds;
        dmLottery.ForEach(std::string("SELECT LotIssue, ") + c.Column + " FROM FL_Bet310 WHERE LotIssue BETWEEN ? AND ?",
                          {kLow, kHigh}, [&](const DbRow& r) {
                              odds[r.Str(0)] = r.Str(1);
                              return true;
                          });
        for (const std::string measure : {"赔率和", "赔率积", "赔率均值"}) {
            const std::string setting = measure + ":" + c.Sel;
            const TFltAssistResult r = FltAssistantStat(c.Name, setting, kLow, kHigh, TStatView::Trend);
            ASSERT_TRUE(r.Ok) << c.Name << " " << setting << " " << r.Message;
            EXPECT_EQ(r.Kind, c.Score ? 647 : 648);
            // Every draw of the sample has its odds.
            ASSERT_EQ(r.Series.Points.size(), draws.size()) << c.Name << " " << setting;
            for (const auto& p : r.Series.Points) {
                const std::vector<double> v = DrawnOdds(c.Score, odds.at(p.Issue), draws.at(p.Issue), c.Sel);
                double want = measure == "赔率积" ? 1 : 0;
                for (double x : v) want = measure == "赔率积" ? want * x : want + x;
                if (measure == "赔率均值") want /= static_cast<double>(v.size());
                // Products are rounded at every step in fixed point: allow for that.
                EXPECT_NEAR(static_cast<double>(p.Value) / kFixedOne, want, 1e-4 + want * 1e-5)
                    << c.Name << " " << setting << " " << p.Issue;
            }
            EXPECT_NE(r.Answer.find('~'), std::string::npos);
        }
    }
}

TEST_F(SampleStatTest, MalformedParametersAreRefusedWithAMessage) {
    const std::vector<std::pair<int, std::string>> bad = {
        {501, "不存在的指标"}, {501, ""}, {505, "进球和值"}, {505, "乱码:YYYY"}, {601, "45"}, {601, ""},
        {622, "XX1"}, {622, "YC"}, {622, "YCabc"}, {644, "YYYY"}, {801, "YYYYYYYYYY"}, {634, ""}, {999, "x"},
    };
    for (const auto& [kind, param] : bad) {
        TStatCalc calc;
        EXPECT_FALSE(calc.PrepareParam(kind, param)) << kind << " " << param;
        EXPECT_EQ(calc.Message().rfind("对不起，", 0), 0u) << calc.Message();
    }
}

TEST_F(SampleStatTest, RangeWithoutDrawsGivesAnEmptySeries) {
    const TStatSeries s = Run(501, "奇号个数", "2030001", "2030050");
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ(s.RangeText(), "");
    EXPECT_TRUE(CreateHistogram(s, 501).Bars().empty());
    EXPECT_NE(CreateSimStatHtml("奇号个数", s).find("最小值：0"), std::string::npos);
}

TEST_F(SampleStatTest, UndrawnIssuesAreLeftOut) {
    // The sample's newest issues have no draw yet.
    const auto issues = AllIssueList();
    ASSERT_FALSE(issues.empty());
    const auto draws = LoadStatDraws(issues.back(), issues.front());
    EXPECT_EQ(draws.size(), DrawnIssueList().size());
    EXPECT_LT(draws.size(), issues.size());
}

TEST_F(SampleStatTest, IndicatorTablesTotalTheirColumns) {
    const TStatTable t = CreateHisStatTable(kTblCodeCount, "号码个数统计", kLow, kHigh);
    const auto draws = Draws(kLow, kHigh);
    ASSERT_EQ(t.Rows.size(), draws.size());
    ASSERT_EQ(t.Footer.size(), 2u);
    int zeros = 0;
    for (const auto& [issue, r] : draws) zeros += CountOf(r, "0");
    EXPECT_EQ(t.Footer[0][0], "合计");
    EXPECT_EQ(t.Footer[0][2], std::to_string(zeros));
    // 大号数 + 小号数 = 8 per draw.
    EXPECT_EQ(std::stoi(t.Footer[0][6]) + std::stoi(t.Footer[0][7]), 8 * static_cast<int>(draws.size()));

    const TStatTable dist = CreateHisStatTable(kTblCodeDist, "号码分布图", kLow, kHigh);
    EXPECT_EQ(dist.Footer[0][1], "共 " + std::to_string(draws.size()) + " 条记录");
    EXPECT_EQ(dist.Footer[0][2], std::to_string(zeros));

    const TStatTable odds = CreateHisStatTable(kTblOdds, "胜负赔率统计", kLow, kHigh);
    EXPECT_FALSE(odds.Rows.empty());
    EXPECT_TRUE(CreateHisStatTable(12345, "x", kLow, kHigh).Rows.empty());
    const std::string html = StatTableHtml(t);
    EXPECT_NE(html.find("<th>进0球个数</th>"), std::string::npos);
    EXPECT_NE(html.find("平均值"), std::string::npos);
}

TEST_F(SampleStatTest, FeatureTableReportsTheMatchRate) {
    const auto draws = LoadStatDraws(kLow, kHigh);
    const TEigenStat any = CreateCodeEigenStat("数字大小特征:********", draws);
    EXPECT_EQ(any.Matches, any.Draws);
    EXPECT_EQ(any.RateText, "共计：" + std::to_string(any.Draws) + " 个开奖结果, 其中有：" +
                                std::to_string(any.Draws) + " 个匹配, 匹配比率为：100%");
    const TEigenStat none = CreateCodeEigenStat("数字奇偶特征:1", draws);
    EXPECT_EQ(none.Matches, 0);
    EXPECT_EQ(CreateCodeEigenStat("数字奇偶特征:********", {}).RateText,
              "共计：0 个开奖结果, 其中有：0 个匹配, 匹配比率为：0%");
}

TEST_F(SampleStatTest, MediaWalksFallBackToTheirOwnRanges) {
    EXPECT_EQ(CreateMChipCompZST("无此媒体", "另一个", kLow, kHigh).RangeText(), "-6~6");
    EXPECT_EQ(CreateMtSameHitZST("无此媒体", "另一个", 0, kLow, kHigh).RangeText(), "0~8");
    const std::string names = dmLottery.GetSomeValStr("SELECT DISTINCT MediaName FROM FL_MediaCommend ORDER BY 1 LIMIT 2", "|", true);
    const std::string a = names.substr(0, names.find('|')), b = names.substr(names.find('|') + 1);
    const TStatSeries comp = CreateMChipCompZST(a, b, kLow, kHigh);
    ASSERT_FALSE(comp.Empty());
    EXPECT_GE(comp.Min, -8 * kFixedOne);
    EXPECT_LE(comp.Max, 8 * kFixedOne);
    EXPECT_FALSE(CreateMtSameHitZST(a, b, 2, kLow, kHigh).Empty());
}

TEST_F(SampleStatTest, AssistantReadsThePairOfTheMediaWindows) {
    const std::string names = dmLottery.GetSomeValStr("SELECT DISTINCT MediaName FROM FL_MediaCommend ORDER BY 1 LIMIT 2", "|", true);
    const std::string a = names.substr(0, names.find('|')), b = names.substr(names.find('|') + 1);
    const std::string first = DrawnIssueList().front();
    // The same-hit window sends kind ':' A '|' B; the compare window A '|' B.
    const struct {
        const char* Name;
        std::string Setting;
        TStatSeries Want;
    } cases[] = {
        {"媒体同对同错过滤", "TC:" + a + "|" + b, CreateMtSameHitZST(a, b, 1, first, kHigh)},
        {"媒体同对同错过滤", "DC" + a + "|" + b, CreateMtSameHitZST(a, b, 2, first, kHigh)},
        {"超级媒体对比过滤", a + "|" + b, CreateMChipCompZST(a, b, kLow, kHigh)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Setting);
        const TFltAssistResult r = FltAssistantStat(c.Name, c.Setting, kLow, kHigh, TStatView::Trend);
        ASSERT_TRUE(r.Ok) << r.Message;
        ASSERT_FALSE(c.Want.Empty());
        EXPECT_EQ(r.Series.Points.size(), c.Want.Points.size());
        EXPECT_EQ(r.Answer, c.Want.RangeText());
    }
}

TEST_F(SampleStatTest, LeagueTablesCountThePlayedMatches) {
    // A club with many home matches in league 1.
    const int64_t club = dmLottery.GetFirstValInt(
        "SELECT HostTeam FROM FT_MatchInfo WHERE MatchType=1 AND Winning>=0 GROUP BY HostTeam ORDER BY COUNT(*) DESC", 0);
    const int64_t played = dmLottery.GetFirstValInt(
        "SELECT COUNT(*) FROM FT_MatchInfo WHERE HostTeam=? AND Winning>=0", 0, {club});
    const TLeaguePair pair{1, static_cast<int>(club), 0};
    const TStatTable record = LeagueTable(LeagueTag::kHomeRecord, pair, {});
    EXPECT_EQ(static_cast<int64_t>(record.Rows.size()), played);
    const TStatTable scores = LeagueTable(LeagueTag::kHomeScores, pair, {});
    EXPECT_EQ(scores.Footer[0][1], std::to_string(played));
    const TStatSeries goals = LeagueSeries(100021, pair, {});
    EXPECT_EQ(static_cast<int64_t>(goals.Points.size()), played);
    int counted = 0;
    for (const auto& [v, n] : LeagueValueCounts(goals)) counted += n;
    EXPECT_EQ(counted, played);
    // One season only.
    const auto seasons = LeagueSeasons(1);
    ASSERT_FALSE(seasons.empty());
    TLeagueRange one;
    one.Season = seasons.back();
    EXPECT_LT(LeagueTable(LeagueTag::kHomeRecord, pair, one).Rows.size(), record.Rows.size());
    const TStatTable outcomes = LeagueTable(LeagueTag::k310 + 2, pair, {});
    EXPECT_EQ(outcomes.Rows.size(), 3u);
    EXPECT_FALSE(LeagueTable(LeagueTag::kTeamScored + 3, pair, {}).Rows.empty());
}

TEST_F(SampleStatTest, MediaTablesReadTheTips) {
    const auto issues = DrawnIssueList();
    const TStatTable tips = IssueTipsTable(issues.back(), 1, true);
    EXPECT_EQ(tips.Rows.size(), 12u);
    EXPECT_GE(std::stoi(tips.Rows.front()[3]), std::stoi(tips.Rows.back()[3]));
    const TMediaHistory h = MediaHistory(tips.Rows.front()[0], kLow, kHigh, 0, false);
    EXPECT_FALSE(h.Hits.Empty());
    EXPECT_FALSE(h.HitRange.empty());
    TMediaSummaryOptions o;
    o.ByIssue = true;
    o.Low = kLow;
    o.High = kHigh;
    const TStatTable sum = MediaSummary(o);
    EXPECT_EQ(sum.Rows.size(), 12u);
    const auto entries = MediaTemplateEntries(sum);
    EXPECT_EQ(entries.size(), 12u);
    EXPECT_NE(entries.front().second.find("@_@"), std::string::npos);
    EXPECT_TRUE(MediaTemplateEntries(TStatTable{}).empty());
}

}  // namespace
}  // namespace qzd
