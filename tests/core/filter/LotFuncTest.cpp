/*
 * Checks the TLotFunc helpers that score a code line of eight positions. It covers indicator
 * values over the whole line and over selected positions, and the precomputed per-line tables
 * against those direct values. It also covers name lookup, value bounds, comparisons of mask
 * lines, counting and text helpers, and sorting. Inputs are built with three helpers: D turns
 * digit text into a code line, F turns it into per-position code masks through the line's id, and
 * Sel turns Y/n text into selection flags.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "filter/LotFunc.h"

namespace qzd {
namespace {

// Code line from its text; positions the text does not reach are 0 (never read past its end).
TBinChipD D(std::string_view s) {
    TBinChipD d{};
    // Each character is taken as its digit value, so "0123" gives codes 0, 1, 2, 3; text past the
    // eighth character is ignored.
    for (size_t i = 0; i < 8 && i < s.size(); ++i) d[i] = static_cast<uint8_t>(s[i] - '0');
    return d;
}
TBinChipF F(const char* s) { return MasksOfId(LineIdOf(D(s))); }
TSelFlags Sel(const char* s) {
    TSelFlags f{};
    TLotFunc::SelectStr2Arr(s, f);
    return f;
}

struct IndicatorCase {
    const char* Name;
    const char* Line;
    int Whole;         // GetCommFltItemVal
    const char* Sel;   // selection for GetSupFltItemVal
    int Selected;
};

class IndicatorTest : public ::testing::TestWithParam<IndicatorCase> {};

TEST_P(IndicatorTest, WholeLineAndSelection) {
    const auto& c = GetParam();
    int id = TLotFunc::GetFltIdByName(c.Name);
    // GetFltIdByName gives -1 for a name it does not know, so this stops such a row before the two
    // value checks run.
    ASSERT_GT(id, 0) << c.Name;
    EXPECT_EQ(TLotFunc::GetCommFltItemVal(id, D(c.Line)), c.Whole) << c.Name << " " << c.Line;
    EXPECT_EQ(TLotFunc::GetSupFltItemVal(id, D(c.Line), Sel(c.Sel)), c.Selected) << c.Name << " " << c.Sel;
}

// Rows are traced by hand. For "进0球个数" on 01200300 the 0s sit at positions 0, 3, 4, 6 and 7, so
// the whole line gives 5, and YYYYnnnn keeps positions 0 and 3, giving 2. For "0-1场数差" on 00000111
// there are five 0s and three 1s, giving 5 - 3 = 2. nnnnnYYY keeps only the three 1s, giving 0 - 3
// = -3.
INSTANTIATE_TEST_SUITE_P(
    Table, IndicatorTest,
    ::testing::Values(
        IndicatorCase{"进0球个数", "01200300", 5, "YYYYnnnn", 2},
        IndicatorCase{"进3球个数", "33333333", 8, "nnnnnnnY", 1},
        IndicatorCase{"大号个数", "01230123", 4, "nnYYnnnn", 2},
        IndicatorCase{"奇号个数", "01230123", 4, "YYnnnnnn", 1},
        IndicatorCase{"0-1场数差", "00000111", 2, "nnnnnYYY", -3},
        IndicatorCase{"2-3场数差", "22300000", 1, "YYYYYYYY", 1},
        // match outcomes: whole line 0; a 3:3 match counts for every outcome
        IndicatorCase{"胜场数", "33333333", 0, "YYYYnnnn", 4},
        IndicatorCase{"平场数", "33333333", 0, "YYYYnnnn", 4},
        IndicatorCase{"负场数", "33333333", 0, "YYYYnnnn", 4},
        IndicatorCase{"胜场数", "10200312", 0, "YYYYnnnn", 2},
        IndicatorCase{"负场数", "10200312", 0, "nnYYYYYY", 2},  // flags 4..7 ignored
        IndicatorCase{"进球和值", "01230123", 12, "YnYnYnYn", 4},
        IndicatorCase{"进球差绝对和", "30031203", 10, "YnnYnnnn", 6},
        IndicatorCase{"邻号间距和", "03030303", 21, "YnYnYnYn", 0},
        IndicatorCase{"号码位积和", "11111111", 36, "nnnnnnnY", 8},
        IndicatorCase{"最大连0个数", "00100000", 5, "YYnYYYYY", 7},  // the unselected 1 does not break the run
        IndicatorCase{"连号个数", "00112233", 4, "YnYnYnYn", 0},
        IndicatorCase{"重号个数", "01230123", 4, "YYYYnnnn", 0},
        IndicatorCase{"断点数", "01230123", 7, "YnnnYnnn", 0},
        IndicatorCase{"奇偶断点", "00110022", 2, "YYYYYYYY", 2},
        IndicatorCase{"大小断点", "01230123", 3, "YYYYYYYY", 3},
        IndicatorCase{"极号间距", "11211111", 1, "YYYYYYYY", 0},  // whole line only
        IndicatorCase{"号码散度", "00000003", 3, "nnnnnnnY", 1000},
        IndicatorCase{"号码散度", "00000003", 3, "nnnnnnnn", 0},
        IndicatorCase{"数字AC值", "01230000", 4, "YYYYYYYY", 0},  // whole line only
        IndicatorCase{"号码0间隔", "01102033", 2, "YYYYYYYY", 2},
        IndicatorCase{"号码0间隔", "01112333", 0, "YYYYYYYY", 0},
        IndicatorCase{"号码1间隔", "10000001", 6, "YnnnnnnY", 0},  // gaps count selected positions between
        IndicatorCase{"数字大小特征", "01230123", 0, "YYYYYYYY", 0},
        IndicatorCase{"赔率和", "01230123", 0, "YYYYYYYY", 0}));

TEST(LotFuncTest, AcValueIsAtLeastOneForEveryLine) {
    const int16_t* ac = WholeLineTable(fidAC);
    for (int id = 0; id < kLineCount; ++id) ASSERT_GE(ac[id], 1) << id;
}

TEST(LotFuncTest, TablesAgreeWithTheDirectValues) {
    // Every indicator, whole line and a few selections, over every line.
    // The tables are built from the two halves of a line; selections on one side only, across the
    // middle and with gaps show where the halves join.
    const TSelFlags sels[] = {Sel("YYYYYYYY"), Sel("YnYnnYYn"), Sel("nnnnnnnY"), Sel("YYYYnnnn"),
                              Sel("nnnYYnnn"), Sel("nnnnnnnn"), Sel("YnnnnnnY"), Sel("nYYnYnnY")};
    // Ids above 100, such as the 803 found by name below, are left out. Each remaining entry must
    // match GetCommFltItemVal on every line, and GetSupFltItemVal for each of the eight selections
    // on every third line.
    for (auto& e : FltNameTable()) {
        if (e.Id > 100) continue;
        const int16_t* whole = WholeLineTable(e.Id);
        for (int id = 0; id < kLineCount; ++id)
            ASSERT_EQ(whole[id], TLotFunc::GetCommFltItemVal(e.Id, ValueLineOfId(id))) << e.Name << " " << id;
        for (auto& s : sels) {
            const int16_t* t = SelectionTable(e.Id, SelMaskOf(s));
            for (int id = 0; id < kLineCount; id += 3)
                ASSERT_EQ(t[id], TLotFunc::GetSupFltItemVal(e.Id, ValueLineOfId(id), s)) << e.Name << " " << id;
        }
    }
}

TEST(LotFuncTest, UnknownIdsGiveZero) {
    EXPECT_EQ(TLotFunc::GetCommFltItemVal(999, D("12312312")), 0);
    EXPECT_EQ(TLotFunc::GetSupFltItemVal(-1, D("12312312"), kSelectAll), 0);
    // WholeLineTable of an unknown id still returns a table that can be indexed, with 0 at line id
    // 12345.
    EXPECT_EQ(WholeLineTable(-1)[12345], 0);
    EXPECT_EQ(TLotFunc::GetSupFltItemVal(fidMaxDis, D("03000000"), kSelectAll), 0);
}

TEST(LotFuncTest, NamesAndBounds) {
    EXPECT_EQ(TLotFunc::GetFltIdByName("进0球个数"), 1);
    EXPECT_EQ(TLotFunc::GetFltIdByName("批量分组分布过滤"), 803);
    EXPECT_EQ(TLotFunc::GetFltIdByName("进0球个数 "), -1);
    EXPECT_EQ(TLotFunc::GetFltIdByName(""), -1);

    // Flag is the second argument of GetFltValBound; for id 63 setting it raises the low bound
    // from 0 to 1.
    struct {
        int Id;
        bool Flag;
        int Low, High;
    } cases[] = {{1, false, 0, 8}, {8, false, -8, 8}, {21, false, 0, 24}, {25, false, 0, 21}, {26, false, 0, 108},
                 {47, false, 0, 7}, {54, false, 0, 7}, {62, false, 0, 3}, {63, false, 0, 4}, {63, true, 1, 4},
                 {999, false, 0, 8}};
    for (auto& c : cases) {
        int lo = 99, hi = 99;
        // Even the unknown id 999 gets true with the range 0~8; only id 0 below returns false.
        ASSERT_TRUE(TLotFunc::GetFltValBound(c.Id, c.Flag, lo, hi));
        EXPECT_EQ(lo, c.Low) << c.Id;
        EXPECT_EQ(hi, c.High) << c.Id;
    }
    int lo = 5, hi = 5;
    EXPECT_FALSE(TLotFunc::GetFltValBound(0, false, lo, hi));
}

TEST(LotFuncTest, Comparisons) {
    TBinChipF a = F("01230123"), b = F("01231230");
    EXPECT_EQ(TLotFunc::GetChipBinShot(a, b), 4);
    EXPECT_EQ(TLotFunc::GetChipBinDis(a, b), 4);
    // Counting differences stops once it passes the limit 2, so five differing positions report 3.
    EXPECT_EQ(TLotFunc::GetChipBinDis(F("00000000"), F("11111000"), 2), 3);  // stops past the limit
    EXPECT_EQ(TLotFunc::GetChipBinShot(a, b, Sel("nnnnYYYY")), 0);
    EXPECT_TRUE(TLotFunc::IsBitOverlay(F("00000000"), F("00000001")));
    EXPECT_FALSE(TLotFunc::IsBitOverlay(F("00000000"), F("00000011")));
    // Masks carry one bit per code: 3 allows codes 0 and 1, 1 allows only 0, and 15 allows all
    // four. That is why code 1 at position 0 matches and code 2 does not.
    TBinChipF compound{3, 1, 1, 1, 1, 1, 1, 15};
    EXPECT_TRUE(TLotFunc::IsBinChipMatch(F("10000003"), compound));
    EXPECT_FALSE(TLotFunc::IsBinChipMatch(F("20000003"), compound));
    EXPECT_EQ(TLotFunc::GetChipBinSameHit(compound, F("00000000"), F("00000003")), 7);
    EXPECT_EQ(TLotFunc::GetChipBinSameErr(F("00000000"), F("11111111"), F("22222220")), 7);
    TBinChipF x = F("00000000"), y = F("00000011"), z = F("00000001");
    EXPECT_EQ(TLotFunc::GetChipBinSameHitErr(x, y, z, 0), 6);
    EXPECT_EQ(TLotFunc::GetChipBinSameHitErr(x, y, z, 1), 1);
    EXPECT_EQ(TLotFunc::GetChipBinSameHitErr(x, y, z, 2), 7);
    // A position counts when its two masks share a bit: 8&8, 1&1 and 11&2 do, 2&1 does not, giving
    // 3.
    EXPECT_EQ(TLotFunc::GetChip310BinShot({8, 2, 1, 11}, {8, 1, 1, 2}), 3);
    // 1/3 of position 1 plus 7 full positions
    EXPECT_EQ(TLotFunc::GetChipBinShotRate(TBinChipF{7, 1, 1, 1, 1, 1, 1, 1}, F("00000000")), 73333);
    EXPECT_EQ(TLotFunc::GetChipBinShotRate(TBinChipF{3, 3, 1, 1, 1, 1, 1, 1}, F("00000000")), 70000);
}

TEST(LotFuncTest, CountsOfCodesAndScores) {
    EXPECT_EQ(TLotFunc::GetSpecCodeCount(D("01230123"), 0b1001), 4);
    EXPECT_EQ(TLotFunc::GetScoreCountD(D("10213300"), "1033", Sel("YYYY")), 2);
    EXPECT_EQ(TLotFunc::GetScoreCountD(D("10213300"), "1033", Sel("nYnY")), 0);
    EXPECT_EQ(TLotFunc::Get310Count(D("33100000"), 3, Sel("YYYY")), 2);
    // The line is read in pairs 3:0, 0:3, 1:2 and 0:3, whose absolute differences add up to 3 + 3
    // + 1 + 3 = 10, the same value as the whole-line row in the table.
    EXPECT_EQ(TLotFunc::GetDecSumD(D("30031203")), 10);
}

TEST(LotFuncTest, CalcCharacterCountsWithoutOverlap) {
    // After a hit the search goes on behind it, so the third 0 of a "000" cannot start a second
    // hit.
    EXPECT_EQ(TLotFunc::CalcCharacter("00012000", "00"), 2);  // each "000" counts once
    EXPECT_EQ(TLotFunc::CalcCharacter("000", "00"), 1);
    EXPECT_EQ(TLotFunc::CalcCharacter("1234", ""), 0);
    EXPECT_EQ(TLotFunc::CalcCharacter("甲乙甲乙甲", "甲乙"), 2);
    std::string longText = "12" + std::string(600, '0') + "12";
    EXPECT_EQ(TLotFunc::CalcCharacter(longText, "12"), 1);  // only 500 characters after a hit are searched
}

TEST(LotFuncTest, OverlayRangeChoosesTheNarrowestCoveringRange) {
    std::string s;
    // The entries are counts per index: 9000 asks for 90% of the total 100, and index 2 alone
    // holds 90, so the range is "2~2". For 9500 two neighbours are needed, and 90 + 5 at indexes 2
    // and 3 reaches 95.
    TLotFunc::GetOverlayIDs({0, 5, 90, 5}, 0, 0, s, 9000);
    EXPECT_EQ(s, "2~2");
    TLotFunc::GetOverlayIDs({0, 5, 90, 5}, 0, 0, s, 9500);
    EXPECT_EQ(s, "2~3");
    TLotFunc::GetOverlayIDs({0, 10, 85, 5}, 0, 0, s, 9200);
    EXPECT_EQ(s, "1~2");
    TLotFunc::GetOverlayIDs({3, 0, 4, 0, 5}, 1, 2, s, 10000);
    EXPECT_EQ(s, "-2,0,2");
    TLotFunc::GetOverlayIDs({0, 0, 0}, 0, 0, s, 9000);
    EXPECT_EQ(s, "");
    TLotFunc::GetOverlayIDs({}, 0, 0, s, 9000);
    EXPECT_EQ(s, "");
    TLotFunc::GetOverlayIDs({1, 2, 3}, 0, 0, s, -5);  // a rate below zero ends without a range
    EXPECT_EQ(s, "");
}

TEST(LotFuncTest, ValueSets) {
    TByteSet set;
    TLotFunc::ByteStr2Set("1,3, 5", 0, set);
    EXPECT_EQ(TLotFunc::ByteSet2Str(set), "1,3,5");
    TLotFunc::ByteStr2Set("1,x,3", 0, set);
    EXPECT_TRUE(set.none());
    // The second argument is added to each value, so -3, 0 and 3 become 15, 18 and 21, while 300
    // is not kept.
    TLotFunc::ByteStr2Set("-3,0,3,300", 18, set);
    EXPECT_EQ(TLotFunc::ByteSet2Str(set), "15,18,21");
    EXPECT_EQ(TLotFunc::GetSetItemCount(set, 16, 30), 2);
    EXPECT_EQ(TLotFunc::GetSetItemCount(set, 30, 16), 0);
    TLotFunc::ByteStr2Set("", 0, set);
    EXPECT_EQ(TLotFunc::ByteSet2Str(set), "");
}

TEST(LotFuncTest, SelectionAndPatternTexts) {
    TSelFlags f;
    EXPECT_EQ(TLotFunc::SelectStr2Arr("YnYyYYYYYY", f), 6);  // lower-case y is not a selection; 8 at most
    EXPECT_EQ(f, (TSelFlags{1, 0, 1, 0, 1, 1, 1, 1}));
    // '*' covers the 2 in "123" and the multi-byte 乙 in "甲乙"; a shorter pattern or a different
    // digit does not match.
    EXPECT_TRUE(TLotFunc::IsStrMatch("1*3", "123"));
    EXPECT_FALSE(TLotFunc::IsStrMatch("12", "123"));
    EXPECT_FALSE(TLotFunc::IsStrMatch("124", "123"));
    EXPECT_TRUE(TLotFunc::IsStrMatch("甲*", "甲乙"));
    // Brackets hold several codes for one position. Only position 0 of 00000000 is covered, since
    // every other position allows only 1.
    EXPECT_EQ(TLotFunc::GetChipStrShot("(01)1111111", "00000000"), 1);
}

TEST(LotFuncTest, SortByCharactersKeepsKeysWithTheirLines) {
    TArrBinChipF lines{F("20000000"), F("01000000"), F("10000000"), F("00000001"), F("01000000")};
    TIntArrayChip keys{1, 2, 3, 4, 5};
    TLotFunc::SortChipByChar(lines, keys, false);
    EXPECT_EQ(lines[0], F("00000001"));
    EXPECT_EQ(lines[4], F("20000000"));
    EXPECT_EQ(keys[0], 4);
    EXPECT_EQ(keys[4], 1);
    EXPECT_EQ(keys[3], 3);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_LE(TLotFunc::CompareBinChip(lines[i - 1], lines[i], false), 0);
    TLotFunc::SortChipByChar(lines, true);
    EXPECT_EQ(lines[0], F("20000000"));
    EXPECT_EQ(TLotFunc::CompareBinChip(F("1"), F("1"), true), 0);
}

}  // namespace
}  // namespace qzd
