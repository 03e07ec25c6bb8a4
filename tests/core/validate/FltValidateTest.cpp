/*
 * Tests the filter validation output: the per-line table built from DebugLine, the full line
 * validation page including cancel, the cleanup of a typed line, and the per-issue history table
 * with its totals. A fixed filter supplies chosen debug items, a note and a failure count, so the
 * table layout can be checked cell by cell, while the 分组场次过滤 filter shows real conditions. Every
 * factory is prepared before DebugLine, ValidateLines or ValidateHistory is given it.
 */
#include <gtest/gtest.h>

#include "ValidateTestUtil.h"
#include "validate/FltValidate.h"

namespace qzd::test {
namespace {

// A filter with a fixed debug record and a fixed failure count, to shape the report rows.
class TFixedFilter : public TFilter {
public:
    TFixedFilter(std::string name, std::vector<TOneDebugResult> items, std::string note = {}, int fails = 0)
        : items_(std::move(items)), note_(std::move(note)), fails_(fails) {
        Name = std::move(name);
        ErrAsOne = false;
    }
    // The line is ignored and fails_ is always reported as the error count, so each issue in the
    // history test gets the same verdict.
    void FExecute(std::string_view, int& err, int& supErr) override {
        err = fails_;
        supErr = 0;
    }
    // The base record is filled first, then the items and the message are replaced. LevelErr grows
    // by one for each failed item.
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override {
        TFilter::FDebug(line, showAll, rec);
        rec.Items = items_;
        rec.Message = note_;
        for (auto& i : items_) rec.LevelErr += i.Failed;
    }
    bool FPrepare() override { return true; }

private:
    std::vector<TOneDebugResult> items_;
    std::string note_;
    int fails_;
};

// A failed prepare is recorded as a test failure, but the factory is still returned so the test
// can go on.
TFilterFactory& Prepared(TFilterFactory& fac) {
    EXPECT_TRUE(fac.Prepare({}));
    return fac;
}

// Each search starts one character past the last match, so overlapping matches are counted too.
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST(FltValidateTest, ItemsShareOneNameCellAndOneSetOfCounts) {
    TFilterFactory fac;
    fac.Add(std::make_unique<TFixedFilter>(
        "四项过滤", std::vector<TOneDebugResult>{
                        {"A<1", "0", false}, {"B", "2", true}, {"C", "3", false}, {"D", "8", true, true}}));
    const auto reports = DebugLine(Prepared(fac), Rec("01230123"), true);
    const std::string t = LineReportTable("01230123", reports);
    // The line and filter name cells each span all four item rows.
    EXPECT_NE(t.find("<td width=\"100\" rowspan=\"4\">01230123</td><td width=\"80\" rowspan=\"4\">四项过滤</td>"),
              std::string::npos);
    EXPECT_EQ(Count(t, "<tr>"), 4u);
    EXPECT_EQ(Count(t, "<td width=\"30\" rowspan=\"4\">"), 2u);  // 本容 and 超容 once
    EXPECT_NE(t.find("A&lt;1"), std::string::npos);              // the condition is text, not markup
    EXPECT_EQ(Count(t, "<font color=\"red\">错</font>"), 1u);
    EXPECT_EQ(Count(t, "<font color=\"red\">超错</font>"), 1u);  // failed its second range too
    EXPECT_EQ(Count(t, "<font color=\"blue\">对</font>"), 2u);
}

TEST(FltValidateTest, SilentFiltersLeaveNoRowAndNotesSpanSixColumns) {
    TFilterFactory fac;
    fac.Add(std::make_unique<TFixedFilter>("静默", std::vector<TOneDebugResult>{}));
    fac.Add(std::make_unique<TFixedFilter>("说明", std::vector<TOneDebugResult>{}, "第一行\r\n第二行"));
    Prepared(fac);
    // Without the show-all flag, a filter with no items and no message adds no row. A message's
    // CRLF becomes <br> in one cell spanning six columns.
    const auto reports = DebugLine(fac, Rec("00000000"), false);
    const std::string t = LineReportTable("00000000", reports);
    EXPECT_EQ(t.find("静默"), std::string::npos);
    EXPECT_NE(t.find("<td width=\"80\">说明</td><td colspan=\"6\" align=\"left\">第一行<br>第二行</td>"), std::string::npos);

    TFilterFactory quiet;
    quiet.Add(std::make_unique<TFixedFilter>("静默", std::vector<TOneDebugResult>{}));
    TChipStream lines = StreamOf({"00000000", "11111111"});
    const TLineValidation v = ValidateLines(Prepared(quiet), lines.Records(), 2, true, NullProgress());
    EXPECT_EQ(v.Checked, 2);
    // Both lines are checked, but neither is listed because the only filter leaves no row.
    EXPECT_EQ(v.Listed, 0);
    EXPECT_EQ(v.Html.find("00000000"), std::string::npos);
    EXPECT_NE(v.Html.find("<title>VantorKetrova过滤校验结果</title>"), std::string::npos);
    EXPECT_NE(v.Html.find("charset=utf-8"), std::string::npos);
    // The page is closed even when nothing is listed.
    EXPECT_EQ(v.Html.substr(v.Html.size() - 14), "</body></html>");
}

TEST(FltValidateTest, RealFilterListsOnlyFailedConditionsUnlessShowAll) {
    TFilterFactory fac;
    fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~2\r\nK|进3球个数:YYYYYYYY:0~8";
    Prepared(fac);
    const TBinChipF line = Rec("00001233");  // four zeros: the first condition fails
    const std::string failed = LineReportTable("00001233", DebugLine(fac, line, false));
    EXPECT_NE(failed.find("进0球个数"), std::string::npos);
    EXPECT_EQ(failed.find("进3球个数"), std::string::npos);
    // The failing value 4, the number of zeros, is shown in its own cell.
    EXPECT_NE(failed.find("<td width=\"60\">4</td>"), std::string::npos);
    const std::string all = LineReportTable("00001233", DebugLine(fac, line, true));
    EXPECT_NE(all.find("进3球个数"), std::string::npos);
    // A line that passes every condition gives an empty table.
    EXPECT_TRUE(LineReportTable("11111111", DebugLine(fac, Rec("11111111"), false)).empty());
}

TEST(FltValidateTest, CancelClosesThePageWithTheLinesDone) {
    TFilterFactory fac;
    fac.Add(std::make_unique<TFixedFilter>("说明", std::vector<TOneDebugResult>{}, "x"));
    Prepared(fac);
    TArrBinChipF recs;
    for (int id = 0; id < 1200; ++id) recs.push_back(MasksOfId(id));
    CancelAtProgress pr(500);
    // The note filter always adds a row, so each of the 500 lines checked before the cancel is
    // also listed, and the page is still closed.
    const TLineValidation v = ValidateLines(fac, recs.data(), recs.size(), true, pr);
    EXPECT_TRUE(v.Cancelled);
    EXPECT_EQ(v.Checked, 500);
    EXPECT_EQ(v.Listed, 500);
    EXPECT_EQ(v.Html.substr(v.Html.size() - 14), "</body></html>");
    EXPECT_EQ(pr.Labels.front(), kMsgValidatingLines);
}

TEST(FltValidateTest, TypedLine) {
    struct Case {
        const char* Typed;
        const char* Clean;
        bool Complete;
    } cases[] = {
        {"01230123", "01230123", true}, {"0123", "0123", false},         {"0a1b2c3d0123", "01230123", true},
        {"45", "", false},              {"##**0123999", "##**0123", true}, {"012301234", "01230123", true},
    };
    // Only codes 0-3 and the # and * marks are kept, cut to the first eight. A line is complete at
    // exactly eight characters, so "45" cleans to nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(CleanTypedLine(c.Typed), c.Clean) << c.Typed;
        EXPECT_EQ(IsCompleteTypedLine(CleanTypedLine(c.Typed)), c.Complete) << c.Typed;
    }
    EXPECT_EQ(ValidateFailureText(kMsgValidateNoResult), "对不起，过滤校验失败！\r\n过滤结果为空，请先进行投注和过滤操作！");
}

TEST(FltValidateTest, HistoryVerdictsSumPerRowAndColumn) {
    TFilterFactory fac;
    fac.Add(std::make_unique<TFixedFilter>("两次", std::vector<TOneDebugResult>{}, "", 2));
    fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~2";
    Prepared(fac);
    // The second result carries a trailing space, which the row must drop.
    const std::vector<TIssueDraw> draws{{"2010001", "00001111"}, {"2010002", "11111111 "}};
    const THisValidation v = ValidateHistory(fac, draws, NullProgress());
    ASSERT_EQ(v.Rows.size(), 2u);
    // The fixed filter gives 2 for every issue. The real condition gives 1 for four zeros and 0
    // for none, so the row sums are 3 and 2, the column totals 4 and 1, and the grand total 5.
    EXPECT_EQ(v.Rows[0].Verdicts, (std::vector<int>{2, 1}));
    EXPECT_EQ(v.Rows[1].Verdicts, (std::vector<int>{2, 0}));
    EXPECT_EQ(v.Rows[0].Sum, 3);
    EXPECT_EQ(v.Totals, (std::vector<int>{4, 1}));
    EXPECT_EQ(v.GrandTotal, 5);
    // No issue keeps its draw, because both have a nonzero sum.
    EXPECT_EQ(v.KeptCount, 0);
    EXPECT_EQ(v.Rows[1].Result, "11111111");
    const std::string html = HistoryReportHtml(v);
    EXPECT_NE(html.find("<td><font color=red>2</font></td><td><font color=red>×</font></td><td><font color=#880000>3</font></td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<td><font color=blue>√</font></td>"), std::string::npos);
    EXPECT_NE(html.find("<td>合计</td><td>2 期</td><td><font color=red>4</font></td><td><font color=red>1</font></td>"
                        "<td><font color=#880000>5</font></td>"),
              std::string::npos);
    EXPECT_EQ(Count(html, "<td colspan=\"2\">过滤项目</td>"), 2u);  // header repeated above the totals
}

}  // namespace
}  // namespace qzd::test
