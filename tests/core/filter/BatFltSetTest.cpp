// The batch filter aide: the sample lines it counts and the ranges it writes back.
#include <gtest/gtest.h>

#include "filter/BatFltSet.h"

namespace qzd {
namespace {

TEST(BatFltSet, CoverageAndSampleLines) {
    EXPECT_EQ(OverlayRateOfPercent(100), 10000);
    EXPECT_EQ(OverlayRateOfPercent(95), 9500);
    EXPECT_EQ(OverlayRateOfPercent(0), 100);  // clamped to 1 %
    EXPECT_EQ(OverlayRateOfPercent(250), 10000);
    TBatFltSet set;
    set.Lines = {"01230123", "0123012", "0123012x", "33333333", "012301234"};
    set.Rate = 9000;
    const TAutoRangeSetting s = AutoRangeSettingOf(set);
    ASSERT_EQ(s.Lines.size(), 2u);
    EXPECT_EQ(s.Lines[0], (TBinChipD{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(s.Rate, 9000);
}

TEST(BatFltSet, RangesOfTheKindsThatFitThem) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Lines;
        std::vector<std::string> Samples;
        std::vector<std::string> Expected;
        int Changed;
    };
    const TCase cases[] = {
        // Differences -8..8 fit through the histogram offset; the prefix stays.
        {"号码场数差过滤", {"K|0-1场数差:YYYYYYYY:-8~8"}, {"11111111", "11111110"}, {"K|0-1场数差:YYYYYYYY:-8~-6"}, 1},
        {"特征串过滤", {"D|00:0~8", "bad line"}, {"00000000", "00110000"}, {"D|00:3~4", "bad line"}, 1},
        {"冷门过滤", {"0#######:0~8"}, {"00000000", "10000000"}, {"0#######:0~1"}, 1},
        // A kind without an automatic range and an unknown name change nothing.
        {"定位过滤", {"1*******"}, {"00000000"}, {"1*******"}, 0},
        {"没有这个过滤", {"x:0~1"}, {"00000000"}, {"x:0~1"}, 0},
    };
    for (const auto& c : cases) {
        TBatFltSet set;
        set.Lines = c.Samples;
        auto lines = c.Lines;
        EXPECT_EQ(AutoFltRangeLines(c.Name, lines, set), c.Changed) << c.Name;
        EXPECT_EQ(lines, c.Expected) << c.Name;
    }
}

TEST(BatFltSet, LineUnderTestIsKeptAndNoSamplesChangeNothing) {
    SetCurLineText("32103210");
    TBatFltSet set;
    set.Lines = {"00000000"};
    std::vector<std::string> lines = {"0#######:0~8"};
    AutoFltRangeLines("冷门过滤", lines, set);
    EXPECT_EQ(std::string(CurLine().TextView()), "32103210");
    set.Lines = {"bad"};
    lines = {"0#######:0~8"};
    EXPECT_EQ(AutoFltRangeLines("冷门过滤", lines, set), 0);
    EXPECT_EQ(BatAidDoneText(3), "批量过滤助手完成，本次成功更新 3 条过滤条件的参数值！");
}

}  // namespace
}  // namespace qzd
