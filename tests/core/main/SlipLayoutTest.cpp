// Where the marks of a bet go on the betting slip.
#include "main/SlipLayout.h"

#include <gtest/gtest.h>

#include "TestUtil.h"

namespace qzd {
namespace {

TEST(SlipLayoutTest, SlipsHoldFiveBets) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {1000, 200}, {1001, 201}};
    for (auto [records, slips] : cases) EXPECT_EQ(SlipCount(records), slips) << records;
}

TEST(SlipLayoutTest, OneMarkPerCodeInTheRightBox) {
    const TSlipGeometry g;
    const TArrBinChipF recs = {test::Rec("01230123"), test::Rec("(01)1111111"), test::Rec("33333333"),
                               test::Rec("00000000"), test::Rec("11111111"),    test::Rec("(0123)2222222")};
    const auto first = SlipMarks(recs.data(), 6, 0, g, {});
    EXPECT_EQ(first.size(), 41u);  // 8 + 9 + 8 + 8 + 8
    const auto second = SlipMarks(recs.data(), 6, 1, g, {});
    ASSERT_EQ(second.size(), 11u);  // the sixth record alone, in area 1
    EXPECT_EQ(second[0].Area, 0);
    // Record 2 position 1 holds codes 0 and 1: two boxes side by side in area 2, row 1.
    const TSlipMark a = first[8], b = first[9];
    EXPECT_EQ(std::make_tuple(a.Area, a.Pos, a.Code), std::make_tuple(1, 0, 0));
    EXPECT_EQ(std::make_tuple(b.Area, b.Pos, b.Code), std::make_tuple(1, 0, 1));
    EXPECT_DOUBLE_EQ(a.X, g.AreaLeft + g.AreaPitch);
    EXPECT_DOUBLE_EQ(b.X - a.X, g.CodePitch);
    EXPECT_DOUBLE_EQ(a.Y, g.AreaTop);
    // Record 1 position 4 is code 3: row 4, fourth box.
    EXPECT_DOUBLE_EQ(first[3].Y, g.AreaTop + 3 * g.RowPitch);
    EXPECT_DOUBLE_EQ(first[3].X, g.AreaLeft + 3 * g.CodePitch);
}

TEST(SlipLayoutTest, OffsetMovesEveryMark) {
    const TSlipGeometry g;
    const TSlipMark plain = SlipBox(2, 5, 1, g, {});
    const TSlipMark moved = SlipBox(2, 5, 1, g, {1.5, -2});
    EXPECT_DOUBLE_EQ(moved.X - plain.X, 1.5);
    EXPECT_DOUBLE_EQ(moved.Y - plain.Y, -2);
    EXPECT_DOUBLE_EQ(moved.W, plain.W);
}

}  // namespace
}  // namespace qzd
