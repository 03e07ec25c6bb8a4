// Line helpers, record arithmetic and the line presence set.
#include <gtest/gtest.h>

#include "chip/AChipFunc.h"
#include "model/LotChip.h"

using namespace qzd;

// Big eigen writes 1 for values 2 and 3, and odd eigen writes 1 for values 1 and 3, one character
// per position.
TEST(AChipFuncLine, EigenTexts) {
    const TBinChipD line{0, 1, 2, 3, 3, 2, 1, 0};
    EXPECT_EQ(TAChipFunc::GetChipBigEigen(line), "00111100");
    EXPECT_EQ(TAChipFunc::GetChipOddEigen(line), "01011010");
}

// Bit k of a mask stands for code k. Only position 3 is set and the others stay empty, so each
// case checks one mask alone.
TEST(AChipFuncLine, WidenToClasses) {
    struct Case {
        uint8_t in, oddEven, bigSmall;
    };
    const Case cases[] = {
        {0, 0, 0},      // empty stays empty
        {1, 5, 3},      // 0 -> 0,2 / 0,1
        {2, 10, 3},     // 1 -> 1,3 / 0,1
        {4, 5, 12},     // 2 -> 0,2 / 2,3
        {8, 10, 12},    // 3 -> 1,3 / 2,3
        {3, 7, 3},      // 0,1: both parities, the even rule decides
        {6, 7, 7},      // 1,2: both classes, even / small rule decides
        {12, 13, 12},   // 2,3
        {15, 15, 15},
    };
    for (const auto& c : cases) {
        TBinChipF r{};
        r[3] = c.in;
        EXPECT_EQ(TAChipFunc::ConvertAllOddEven(r)[3], c.oddEven) << int(c.in);
        EXPECT_EQ(TAChipFunc::ConvertAllBigSmall(r)[3], c.bigSmall) << int(c.in);
    }
}

// Outcome code c maps to bit c: home win 3 gives 8, draw 1 gives 2, and away win 0 gives 1. With
// the flag true, 3:3 becomes 11, all three outcomes. GetChip33Count counts matches scored 3:3,
// which in {3,3,3,3,0,0,3,3} are matches 1, 2 and 4.
TEST(AChipFuncLine, MatchOutcomes) {
    // Matches: 2:1 home win, 0:3 away win, 1:1 draw, 3:3 draw or open.
    const TBinChipD line{2, 1, 0, 3, 1, 1, 3, 3};
    EXPECT_EQ(TAChipFunc::ChipBin2Chip310F(line, false), (TBinChip310{8, 1, 2, 2}));
    EXPECT_EQ(TAChipFunc::ChipBin2Chip310F(line, true), (TBinChip310{8, 1, 2, 11}));
    EXPECT_EQ(TAChipFunc::GetChip33Count(line), 1);
    EXPECT_EQ(TAChipFunc::GetChip33Count(TBinChipD{3, 3, 3, 3, 0, 0, 3, 3}), 3);
    // Flags 0..3 select matches 1..4; flags 4..7 play no part.
    EXPECT_EQ(TAChipFunc::GetChip33Count(TBinChipD{3, 3, 3, 3, 0, 0, 3, 3}, {1, 0, 1, 0, 1, 1, 1, 1}), 1);
    // Flags on matches 2 and 4, both 3:3, give 2. The flags on matches 1 and 3 just above give 1,
    // since match 3 is 0:0.
    EXPECT_EQ(TAChipFunc::GetChip33Count(TBinChipD{3, 3, 3, 3, 0, 0, 3, 3}, {0, 1, 0, 1, 0, 0, 0, 0}), 2);
}

// IsBitDs is true only for masks from 0 to 15 with exactly one bit. CodeStr2Bin sets bit k per
// digit and stops at the comma, so "013,2" gives 1 + 2 + 8 = 11 without the 2. CodeStr2Set also
// takes digits above 3 and skips separators, so "0,3 9x" sets bits 0, 3 and 9.
TEST(AChipFuncLine, MasksAndCodeSets) {
    for (int m = 0; m < 16; ++m)
        EXPECT_EQ(TAChipFunc::IsBitDs(static_cast<uint8_t>(m)), m == 1 || m == 2 || m == 4 || m == 8) << m;
    EXPECT_EQ(TAChipFunc::GetChipCode(TBinChipF{1, 1, 2, 0, 0, 0, 0, 0}), 3);
    EXPECT_EQ(TAChipFunc::CodeStr2Bin("013,2"), 11);
    EXPECT_EQ(TAChipFunc::CodeStr2Bin("*"), 15);
    EXPECT_EQ(TAChipFunc::CodeStr2Bin(""), 0);
    EXPECT_EQ(TAChipFunc::CodeStr2Set("0,3 9x"), (1 << 0) | (1 << 3) | (1 << 9));
    EXPECT_EQ(TAChipFunc::CodeStr2Set("中"), 0);
    EXPECT_EQ(TAChipFunc::CodeBin2Str(0), "#");
    EXPECT_EQ(TAChipFunc::CodeBin2Str(9), "03");
}

// Add is a bitwise or, and Sub keeps a's bits not in b, so a[5] 6 minus 9 leaves 6. Intersect is
// an and, and Fill keeps the full bits missing from a, so 1 becomes 14. Bin2ArrBool reverses the
// order: 0x105 has bits 0, 2 and 8, which land at indexes 8, 6 and 0.
TEST(AChipFuncLine, RecordArithmetic) {
    const TBinChipF a{1, 3, 15, 0, 8, 6, 5, 2};
    const TBinChipF b{2, 1, 15, 0, 8, 9, 4, 2};
    EXPECT_EQ(TAChipFunc::InitBinChip(), TBinChipF{});
    EXPECT_EQ(TAChipFunc::GetFullChip(), (TBinChipF{15, 15, 15, 15, 15, 15, 15, 15}));
    EXPECT_EQ(TAChipFunc::GetAllSameChip("02,1"), (TBinChipF{5, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(TAChipFunc::BinChipAdd(a, b), (TBinChipF{3, 3, 15, 0, 8, 15, 5, 2}));
    EXPECT_EQ(TAChipFunc::BinChipSub(a, b), (TBinChipF{1, 2, 0, 0, 0, 6, 1, 0}));
    EXPECT_EQ(TAChipFunc::GetIntersectChip(a, b), (TBinChipF{0, 1, 15, 0, 8, 0, 4, 2}));
    EXPECT_EQ(TAChipFunc::GetFillChip(a, TAChipFunc::GetFullChip()), (TBinChipF{14, 12, 0, 15, 7, 9, 10, 13}));
    EXPECT_EQ(TAChipFunc::Bin2ArrBool(0x105), (std::array<bool, 9>{true, false, false, false, false, false, true, false, true}));
    EXPECT_EQ(TAChipFunc::AdjustChipBySelect("0(12)"), "0(12)");
}

// Ids read the eight positions as base-4 digits, first position highest: {1,0,...} is 4^7 = 16384
// and {...,1,2} is 4 + 2 = 6. A value of 4 gives -1, and AddChip(-1) is ignored, so that line
// stays absent.
TEST(LotChip, PresenceByIdAndValueLine) {
    TLotChip set(kLineCount);
    EXPECT_EQ(set.HighIndex(), 65535);
    struct Case {
        TBinChipD line;
        int id;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{3, 3, 3, 3, 3, 3, 3, 3}, 65535},
        {{1, 0, 0, 0, 0, 0, 0, 0}, 16384},
        {{0, 0, 0, 0, 0, 0, 1, 2}, 6},
        {{0, 0, 0, 0, 0, 0, 0, 4}, -1},  // not a line
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TLotChip::GetIdByBChipD(c.line), c.id);
        EXPECT_FALSE(set.IsChipExists(c.line));
        set.AddChip(c.id);
        EXPECT_EQ(set.IsChipExists(c.line), c.id >= 0);
    }
    set.DeleteChip(65535);
    EXPECT_FALSE(set.FIsChipExists(65535));
    EXPECT_TRUE(set.FIsChipExists(16384));
    // Ids outside the set are ignored, never written.
    set.AddChip(65536);
    set.AddChip(-5);
    EXPECT_FALSE(set.FIsChipExists(65536));
    // Clear empties the set, and InitChip(true) fills every id in range. A set made with size 0
    // holds nothing, even after AddChip(0).
    set.Clear();
    EXPECT_FALSE(set.FIsChipExists(0));
    set.InitChip(true);
    EXPECT_TRUE(set.FIsChipExists(12345));
    EXPECT_FALSE(set.FIsChipExists(65536));
    TLotChip empty(0);
    empty.AddChip(0);
    EXPECT_FALSE(empty.FIsChipExists(0));
}
