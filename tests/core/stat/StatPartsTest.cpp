// Parts of the statistics that need no history: fixed-point texts, histogram bounds, the issue
// range navigation, draws that cannot be read, the page template and the bet statistics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/DataTestUtil.h"
#include "stat/CodeStat.h"
#include "stat/StatTables.h"
#include "stat/StatWalk.h"

namespace qzd {
namespace {

TEST(StatParts, FixedPointInShortestDecimalForm) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0"}, {30000, "3"}, {35000, "3.5"}, {12345, "1.2345"}, {-12500, "-1.25"}, {-5, "-0.0005"}, {999999, "99.9999"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(FixedToStr(v), text) << v;
}

TEST(StatParts, HistogramNeverWritesOutsideItsCells) {
    TStatSeries s;
    for (int64_t v : {-40, 180, -41, 181, 50000, 3, 3}) s.Add({"2020001", "", v * kFixedOne});
    const TStatHistogram h = CreateHistogram(s, 501);
    EXPECT_EQ(h.Cells.front(), 1);
    EXPECT_EQ(h.Cells.back(), 1);
    EXPECT_EQ(h.Cells[3 - TStatHistogram::kLow], 2);
    EXPECT_EQ(h.Below, 1);
    EXPECT_EQ(h.Above, 2);
    const auto bars = h.Bars();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars.front().Label, "-40");
    EXPECT_EQ(bars.back().Label, "180");

    // Kind 632 counts tenths and labels them back.
    TStatSeries avg;
    avg.Add({"2020001", "", 35000});
    avg.Add({"2020002", "", 34800});
    const auto tenth = CreateHistogram(avg, 632).Bars();
    ASSERT_EQ(tenth.size(), 1u);
    EXPECT_EQ(tenth[0].Label, "3.5");
    EXPECT_EQ(tenth[0].Count, 2);
}

TEST(StatParts, DrawsThatCannotBeReadHaveNoValue) {
    TStatCalc calc;
    ASSERT_TRUE(calc.PrepareParam(501, "进0球个数"));
    for (const char* r : {"", "0123", "0123012x", "012301230"}) {
        const TStatDraw d = MakeStatDraw("2020001", r);
        EXPECT_FALSE(d.Valid) << r;
        EXPECT_EQ(calc.GetCurItemNumVal(d), kNoValue) << r;
    }
    EXPECT_EQ(calc.GetCurItemNumVal(MakeStatDraw("2020001", "00012333")), 3 * kFixedOne);
}

// Issues newest first: index 0 is the newest.
TIssueRange Range(int n, int low, int high) {
    TIssueRange r;
    for (int i = 0; i < n; ++i) r.Issues.push_back(std::to_string(2020100 - i));
    r.Low = low;
    r.High = high;
    return r;
}

TEST(StatParts, NavigationStopsAtTheEndsOfTheHistory) {
    struct Case {
        const char* Op;
        int N, Low, High, WantLow, WantHigh;
    };
    const std::vector<Case> cases = {
        {"zoomin", 40, 20, 10, 25, 5},   {"zoomin", 40, 37, 2, 39, 0},   {"zoomin", 40, 39, 3, 39, 0},
        {"zoomout", 40, 20, 10, 15, 15}, {"zoomout", 40, 30, 10, 25, 15}, {"zoomout", 40, 12, 10, 10, 10},
        {"back", 40, 20, 10, 21, 11},    {"back", 40, 39, 30, 39, 30},    {"forward", 40, 20, 10, 19, 9},
        {"forward", 40, 20, 0, 20, 0},   {"back", 1, 0, 0, 0, 0},         {"zoomin", 1, 0, 0, 0, 0},
        {"zoomout", 3, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TIssueRange r = Range(c.N, c.Low, c.High);
        const std::string op = c.Op;
        if (op == "zoomin") r.ZoomIn();
        if (op == "zoomout") r.ZoomOut();
        if (op == "back") r.Back();
        if (op == "forward") r.Forward();
        EXPECT_EQ(r.Low, c.WantLow) << op << " " << c.N << " " << c.Low << "/" << c.High;
        EXPECT_EQ(r.High, c.WantHigh) << op << " " << c.N << " " << c.Low << "/" << c.High;
    }
}

TEST(StatParts, DefaultRangeEndsAtTheCurrentIssue) {
    TIssueRange r = Range(40, 0, 0);
    r.Reset("2020090", 30);  // index 10
    EXPECT_EQ(r.High, 10);
    EXPECT_EQ(r.Low, 39);
    r.Reset("1999001", 5);  // missing: the newest
    EXPECT_EQ(r.High, 0);
    EXPECT_EQ(r.Low, 4);
    TIssueRange empty;
    empty.Reset("2020001", 30);
    empty.ZoomIn();
    empty.Back();
    EXPECT_EQ(empty.LowIssue(), "");
}

TEST(StatParts, TemplateReplacesEachPlaceholderOnce) {
    const std::string page =
        FillStatTemplate("<h1>#caption#</h1>#content#<i>#updatetime#</i>#caption#", "A<B", "<p>#caption#</p>", "2026-01-02 03:04:05");
    EXPECT_EQ(page, "<h1>A&lt;B</h1><p>#caption#</p><i>2026-01-02 03:04:05</i>#caption#");

    const auto dir = test::MakeTempDir("page");
    const std::string file = (dir / "Soft" / "~temp.htm").string();
    ASSERT_TRUE(CreateHtmlFile(file, "号码个数统计", "<table></table>"));
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(ss.str().find("<h3>号码个数统计</h3>"), std::string::npos);
    EXPECT_EQ(ss.str().find("#content#"), std::string::npos);
    EXPECT_EQ(ss.str().find("<script"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(StatParts, ResultCodesCountEveryLineOfACompoundRecord) {
    // 1(01)2222222: two lines; the second position holds 0 in one and 1 in the other.
    const std::vector<TBinChipF> recs = {{2, 1 | 2, 4, 4, 4, 4, 4, 4}, {8, 8, 8, 8, 8, 8, 8, 1}};
    const TCodeStat st = CountResultCodes(recs.data(), recs.size());
    EXPECT_EQ(st.Lines, 3);
    EXPECT_EQ(st.Count[0][1], 2);
    EXPECT_EQ(st.Count[0][3], 1);
    EXPECT_EQ(st.Count[1][0], 1);
    EXPECT_EQ(st.Count[1][1], 1);
    EXPECT_EQ(st.CellText(0, 1), "2 (66.67%)");
    EXPECT_EQ(st.CellText(0, 0), "-");
    EXPECT_EQ(st.Percent(0, 1), 66);
    const TCodeStat none = CountResultCodes(nullptr, 0);
    EXPECT_EQ(none.Lines, 0);
    EXPECT_EQ(none.Percent(0, 0), 0);
}

TEST(StatParts, Stat310ChoicesFollowTheMostHeldCodes) {
    // Three identical bets: the first choice is the lowest code of each position.
    const TStat310 same = CalcStat310({"(31)(10)3#(0123)*01", "(31)(10)3#(0123)*01", "(31)(10)3#(0123)*01"});
    EXPECT_EQ(same.Failed, 0);
    EXPECT_EQ(same.Choice[0], "10300001");
    EXPECT_EQ(same.Total[3], 0);
    EXPECT_EQ(same.Percent(0, 3), 100);
    EXPECT_EQ(same.Percent(3, 0), 0);

    const TStat310 mixed = CalcStat310({"3,3,3,3,3,3,3,3", "1,3,3,3,3,3,3,3", "1,1,3,3,3,3,3,3", "乱码", "1,2"});
    EXPECT_EQ(mixed.Failed, 2);
    EXPECT_EQ(mixed.Choice[0], "13333333");
    EXPECT_EQ(mixed.Choice[1], "31000000");
    EXPECT_EQ(CalcStat310({}).Choice[0], "");
}

}  // namespace
}  // namespace qzd
