// History validation over the sample history, against counts made here from the draws.
#include <gtest/gtest.h>

#include "core/filter/HistMediaTestUtil.h"
#include "data/DbQuery.h"
#include "validate/FltValidate.h"

namespace qzd::histtest {
namespace {

class HisValidateSample : public SampleHistoryTest {};

int CountOf(const std::string& draw, char code) {
    int n = 0;
    for (size_t i = 0; i < 8 && i < draw.size(); ++i) n += draw[i] == code;
    return n;
}

TEST_F(HisValidateSample, VerdictsAndKeptDrawsMatchCountsOverTheWholeHistory) {
    const auto all = Draws();
    ASSERT_GT(all.size(), 500u);
    const auto draws = TDbQuery::GetDrawsBetween(all.front().first, all.back().first);
    ASSERT_EQ(draws.size(), all.size());

    TFilterFactory fac;
    TFilter* zeros = Prepared(fac, "分组场次过滤", "K|进0球个数:YYYYYYYY:0~2");
    fac.Add("数字特征过滤");  // no conditions: it does not prepare and is left out as the user allows
    fac.SetTotalCanErr(true, 0, 0);
    zeros->CanTotalErr = true;
    int asked = 0;
    ASSERT_TRUE(fac.Prepare([&](const std::string&) { return ++asked, true; }));
    EXPECT_EQ(asked, 1);

    const THisValidation v = ValidateHistory(fac, draws, NullProgress());
    ASSERT_EQ(v.Filters, std::vector<std::string>{"分组场次过滤"});
    ASSERT_EQ(v.Rows.size(), all.size());
    int fails = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const bool fail = CountOf(all[i].second, '0') > 2;
        fails += fail;
        EXPECT_EQ(v.Rows[i].Issue, all[i].first);
        EXPECT_EQ(v.Rows[i].Sum, fail ? 1 : 0) << all[i].second;
        EXPECT_EQ(v.Rows[i].Kept, !fail);
    }
    ASSERT_GT(fails, 0);
    EXPECT_EQ(v.Totals, std::vector<int>{fails});
    EXPECT_EQ(v.GrandTotal, fails);
    EXPECT_EQ(v.KeptCount, static_cast<int>(all.size()) - fails);
    EXPECT_NE(HistoryReportHtml(v).find("<td>" + std::to_string(all.size()) + " 期</td>"), std::string::npos);
}

TEST_F(HisValidateSample, RangeGivenUpsideDownListsNewestFirst) {
    const auto all = Draws();
    const std::string a = all[10].first, b = all[20].first;
    const auto up = TDbQuery::GetDrawsBetween(a, b), down = TDbQuery::GetDrawsBetween(b, a);
    ASSERT_EQ(up.size(), 11u);
    ASSERT_EQ(down.size(), 11u);
    EXPECT_EQ(up.front().Issue, a);
    EXPECT_EQ(down.front().Issue, b);
    TFilterFactory fac;
    Prepared(fac, "分组场次过滤", "K|进0球个数:YYYYYYYY:0~2");
    const THisValidation v = ValidateHistory(fac, down, NullProgress());
    EXPECT_EQ(v.Rows.front().Issue, b);
    EXPECT_EQ(v.Rows.back().Issue, a);
}

}  // namespace
}  // namespace qzd::histtest
