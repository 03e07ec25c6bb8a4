// Odds texts, records, files and the fixed-point arithmetic over a line.
#include <gtest/gtest.h>

#include <limits>

#include "DataTestUtil.h"
#include "chip/AChipFunc.h"
#include "data/EuroBet.h"
#include "shell/TextFile.h"

namespace qzd::test {
namespace {

TBinChipD Line(const std::string& s) { return TAChipFunc::ChipStr2BinD(s); }

TEST(OddsValueTest, DecimalTextsToFixedPoint) {
    struct Case {
        const char* text;
        bool ok;
        TOddsVal value;
    };
    const Case cases[] = {
        {"1.85", true, 18500},   {" 2.06 ", true, 20600}, {"0.5", true, 5000},    {".5", true, 5000},
        {"3", true, 30000},      {"1.23456", true, 12346}, {"1.23455", true, 12346}, {"1.23445", true, 12344},
        {"-1.5", true, -15000},  {"", false, 0},           {"abc", false, 0},        {"1.2.3", false, 0},
        {"1,5", false, 0},       {".", false, 0},
    };
    for (const auto& c : cases) {
        TOddsVal v = -99;
        EXPECT_EQ(TEuroBet::StrToOdds(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(TEuroBet::OddsToStr(18500), "1.85");
    EXPECT_EQ(TEuroBet::OddsToStr(5, 2), "0.00");
    EXPECT_EQ(TEuroBet::OddsToStr(-15000, 1), "-1.5");
}

TEST(EuroBetParseTest, EuropeanText) {
    TBet310 r;
    TEuroBet::ConvertBet310Str2Rec("2.06#3.67#3.03#1.50#4.00#6.00#2.10#3.20#3.30#1.01#9.00#15.00#", r);
    EXPECT_EQ(r.V[0], (std::array<TOddsVal, 3>{20600, 36700, 30300}));
    EXPECT_EQ(r.V[3], (std::array<TOddsVal, 3>{10100, 90000, 150000}));

    // Seven values: two matches; the third stays 0.
    TEuroBet::ConvertBet310Str2Rec("1#2#3#4#5#6#7", r);
    EXPECT_EQ(r.V[1], (std::array<TOddsVal, 3>{40000, 50000, 60000}));
    EXPECT_EQ(r.V[2], (std::array<TOddsVal, 3>{0, 0, 0}));

    // A blank first value or a value that is no number leaves that match at 0 only; line breaks
    // separate like "#".
    TEuroBet::ConvertBet310Str2Rec(" #2#3#1.5#x#2\r\n1\n2\n3\n", r);
    EXPECT_EQ(r.V[0], (std::array<TOddsVal, 3>{0, 0, 0}));
    EXPECT_EQ(r.V[1], (std::array<TOddsVal, 3>{0, 0, 0}));
    EXPECT_EQ(r.V[2], (std::array<TOddsVal, 3>{10000, 20000, 30000}));

    // More than twelve values: the rest is ignored and nothing is written beyond four matches.
    std::string many;
    for (int i = 1; i <= 30; ++i) many += std::to_string(i) + "#";
    TEuroBet::ConvertBet310Str2Rec(many, r);
    EXPECT_EQ(r.V[3], (std::array<TOddsVal, 3>{100000, 110000, 120000}));
}

TEST(EuroBetParseTest, ScoreText) {
    TBetScore r;
    ASSERT_TRUE(TEuroBet::ConvertScoreBetStr2Rec("1:0-8.84,3:3-32.88,0:0-;;2:1-.5, 5:0-3.00 ,0:9-1;1:1-7;0:0-1", r));
    EXPECT_EQ(r.V[0][10], 88400);
    EXPECT_EQ(r.V[0][33], 328800);
    EXPECT_EQ(r.V[0][0], 0);  // empty value reads 0
    EXPECT_EQ(r.V[2][21], 5000);
    EXPECT_EQ(r.V[2][9], 0);   // 0:9 and 5:0 are outside the format: not stored
    EXPECT_EQ(r.V[3][11], 70000);
    EXPECT_EQ(r.V[3][0], 0);   // the fifth group is beyond the record
    // A fifth group is beyond the record.
    TBetScore r2;
    ASSERT_TRUE(TEuroBet::ConvertScoreBetStr2Rec(";;;;1:0-2", r2));
    for (const auto& m : r2.V)
        for (auto v : m) EXPECT_EQ(v, 0);
    EXPECT_FALSE(TEuroBet::ConvertScoreBetStr2Rec("x:0-2", r2));
    EXPECT_FALSE(TEuroBet::ConvertScoreBetStr2Rec("1:0-abc", r2));
}

TEST(EuroBetParseTest, GoalCountText) {
    TBetJqs r;
    ASSERT_TRUE(TEuroBet::ConvertJqsBetStr2Rec("4.13,2.67,3.46,4.34;1,2,3;;5,6,7,8,9;1,1,1,1", r));
    EXPECT_EQ(r.V[0], (std::array<TOddsVal, 4>{41300, 26700, 34600, 43400}));
    EXPECT_EQ(r.V[1], (std::array<TOddsVal, 4>{0, 0, 0, 0}));  // three values
    EXPECT_EQ(r.V[3], (std::array<TOddsVal, 4>{0, 0, 0, 0}));  // five values
    EXPECT_EQ(r.V[4], (std::array<TOddsVal, 4>{10000, 10000, 10000, 10000}));
    EXPECT_FALSE(TEuroBet::ConvertJqsBetStr2Rec("1,2,x,4", r));
}

TEST(EuroBetMathTest, SumsProductsAndOpenOutcomes) {
    TBet310 r;
    TEuroBet::ConvertBet310Str2Rec("2#3#4#1.5#3.5#5#2.5#3#2.8#1.2#6#11#", r);
    // 10 home win (2), 11 draw (3.5), 03 away win (2.8), 33 draw (6).
    const TBinChipD line = Line("10110333");
    EXPECT_EQ(TEuroBet::GetBet310Sum(r, line), 20000 + 35000 + 28000 + 60000);
    TOddsVal mx = 0, mn = 0;
    TEuroBet::GetBet310Sum(r, line, mx, mn);
    EXPECT_EQ(mx, 20000 + 35000 + 28000 + 110000);
    EXPECT_EQ(mn, 20000 + 35000 + 28000 + 12000);
    // 2 x 3.5 x 2.8 x 6 = 117.6
    EXPECT_EQ(TEuroBet::GetBet310Mult(r, line), 1176000);
    // Rounded after each factor: 1.0001 x 1.0001 = 1.00020001 -> 1.0002 (1.00005 itself reads 1.0000).
    TBet310 tiny;
    TEuroBet::ConvertBet310Str2Rec("1.0001#1#1#1.0001#1#1#1.00005#1#1#1#1#1#", tiny);
    EXPECT_EQ(TEuroBet::GetBet310Mult(tiny, Line("10101010")), 10002);
    EXPECT_EQ(TEuroBet::MulOdds(10001, 10001), 10002);
    EXPECT_EQ(TEuroBet::MulOdds(15000, 5), 8);  // 7.5 rounds to even 8
    EXPECT_EQ(TEuroBet::MulOdds(5000, 5), 2);   // 2.5 rounds to even 2
    // A product of exactly 1.0 answers 0; so does an empty record.
    TBet310 ones;
    TEuroBet::ConvertBet310Str2Rec("1#1#1#1#1#1#1#1#1#1#1#1#", ones);
    EXPECT_EQ(TEuroBet::GetBet310Mult(ones, line), 0);
    EXPECT_EQ(TEuroBet::GetBet310Mult(TBet310{}, line), 0);
}

TEST(EuroBetMathTest, OrderOfOutcomes) {
    std::string f, s, t;
    TEuroBet::GetChipByBet310("2#3#4#5#3.5#1.5#2#2#2#3#1#2#", f, s, t);
    EXPECT_EQ(f, "3031");
    EXPECT_EQ(s, "1110");  // match 3: all equal keeps 3, 1, 0
    EXPECT_EQ(t, "0303");
    TEuroBet::GetChipByBet310(TBet310{}, f, s, t);
    EXPECT_EQ(f, "3333");
    EXPECT_EQ(s, "1111");
    EXPECT_EQ(t, "0000");
}

TEST(EuroBetMathTest, ScoreAndGoalCountFunctions) {
    TBetScore sc;
    ASSERT_TRUE(TEuroBet::ConvertScoreBetStr2Rec("1:0-8;0:0-10;3:3-20;2:1-5", sc));
    const TBinChipD line = Line("10003321");
    EXPECT_EQ(TEuroBet::GetBetScoreSum(sc, line, {1, 1, 1, 1}), 430000);
    EXPECT_EQ(TEuroBet::GetBetScoreSum(sc, line, {1, 0, 0, 1}), 130000);
    EXPECT_EQ(TEuroBet::GetBetScoreAvg(sc, line, {1, 0, 1, 0}), 140000);
    EXPECT_EQ(TEuroBet::GetBetScoreMult(sc, line, {1, 1, 0, 0}), 800000);
    EXPECT_EQ(TEuroBet::GetBetScoreMult(sc, line, {0, 0, 0, 0}), 0);

    TBetJqs jq;
    ASSERT_TRUE(TEuroBet::ConvertJqsBetStr2Rec("1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1.5,0,3,4", jq));
    EXPECT_EQ(TEuroBet::GetBetJqsSum(jq, std::string("0123x123")), 10000 + 20000 + 30000 + 40000 + 20000 + 30000 + 40000);
    EXPECT_EQ(TEuroBet::GetBetJqsMult(jq, std::string("00000000")), 15000);  // 1 x ... x 1.5
    EXPECT_EQ(TEuroBet::GetBetJqsMult(jq, std::string("00000001")), 0);      // a zero odds value
    EXPECT_EQ(TEuroBet::GetBetJqsMult(jq, std::string("0000000")), 0);       // exactly 1.0
    const TPosSelect sel{1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(TEuroBet::GetBetJqsSum(jq, Line("30000002"), sel), 40000 + 30000);
    EXPECT_EQ(TEuroBet::GetBetJqsMult(jq, Line("30000002"), sel), 120000);
    EXPECT_EQ(TEuroBet::GetBetJqsAvg(jq, Line("30000002"), sel), 35000);
    EXPECT_EQ(TEuroBet::GetBetJqsAvg1st(jq, sel), 5000);  // (1 + 0) / 2
    EXPECT_EQ(TEuroBet::GetBetJqsAvg1st(jq, TPosSelect{}), 0);
}

TEST(EuroBetFileTest, LoadAndSaveKeepTheRestOfTheFile) {
    auto dir = MakeTempDir("pl");
    const std::string file = (dir / "2020001.pl").string();
    ASSERT_TRUE(WriteTextFile(file,
                              "[欧洲赔率]\r\n威廉希尔=1#2#3#\r\n\r\n[半全赔率]\r\nstd=keep me\r\n\r\n[进球数赔率]\r\nstd= 1,2,3,4 \r\n",
                              true));
    EXPECT_EQ(TEuroBet::LoadEuroBetFromFile(file), "1#2#3#");
    EXPECT_EQ(TEuroBet::LoadJqsBetFromFile(file), "1,2,3,4");
    EXPECT_EQ(TEuroBet::LoadScoreBetFromFile(file), "");
    ASSERT_TRUE(TEuroBet::SaveScoreBetToFile(file, "1:0-2"));
    ASSERT_TRUE(TEuroBet::SaveEuroBetToFile(file, "4#5#6#"));
    EXPECT_EQ(TEuroBet::LoadScoreBetFromFile(file), "1:0-2");
    EXPECT_EQ(TEuroBet::LoadEuroBetFromFile(file), "4#5#6#");
    std::string text;
    ASSERT_TRUE(ReadTextFile(file, text));
    EXPECT_NE(text.find("std=keep me"), std::string::npos);

    // An old-style file: one line holding the European text; other kinds find nothing.
    const std::string old = (dir / "old.pl").string();
    ASSERT_TRUE(WriteTextFile(old, "2#3#4#\r\n", true));
    EXPECT_EQ(TEuroBet::LoadEuroBetFromFile(old), "2#3#4#");
    EXPECT_EQ(TEuroBet::LoadJqsBetFromFile(old), "");
    EXPECT_EQ(TEuroBet::LoadEuroBetFromFile((dir / "missing.pl").string()), "");
    std::filesystem::remove_all(dir);
}

// The check the imports and the odds-entry windows share: "" for an odds text that may be
// stored, else the first bad value with where it stands.
TEST(OddsCheckTest, TextsAndCells) {
    struct Case {
        TOddsKind kind;
        const char* text;
        const char* named;  // "" = valid
    };
    const Case cases[] = {
        {TOddsKind::Euro, "2.06#3.67#3.03#1.50#4.00#6.00#", ""},
        {TOddsKind::Euro, "#########", ""},          // no odds at all is not a bad value
        {TOddsKind::Euro, "2#3#4#1#1#1#1", ""},       // the seventh value is not read
        {TOddsKind::Euro, "2#3##", "“2#3#”（欧洲赔率 第1场）"},
        {TOddsKind::Euro, "2#3#4#1#NaN#1#", "“NaN”（欧洲赔率 第2场 平局）不是有效的数值"},
        {TOddsKind::Euro, "1e3#3#4#", "“1e3”"},
        {TOddsKind::Euro, "2#3#0.00#", "赔率必须大于 0"},
        {TOddsKind::Euro, "2#3#100000.001#", "赔率不能超过 100000.00"},
        {TOddsKind::Score, "1:0-8.84,0:0-,3:3-0;2:1-.5", ""},
        {TOddsKind::Score, "1:0-8.84,5:0-abc", ""},   // 5:0 is no score of this pool and never read
        {TOddsKind::Score, "1:0-8;1:1-Infinity", "（入球赔率 第2场 比分 1:1）"},
        {TOddsKind::Score, "1:0-8,", "不是“比分-赔率”的形式"},
        {TOddsKind::Jqs, "1,2,3,4;;0,0,0,0", ""},
        {TOddsKind::Jqs, "1,2,3,4;1,2,3", "（进球数赔率 第1场客队）每组必须是 4 个赔率"},
        {TOddsKind::Jqs, "1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,-3,4", "第4场客队 2球"},
    };
    for (const Case& c : cases) {
        const std::string why = TEuroBet::CheckOddsText(c.kind, c.text);
        if (*c.named == 0) {
            EXPECT_EQ(why, "") << c.text;
        } else {
            EXPECT_EQ(why.rfind("对不起，", 0), 0u) << c.text << " -> " << why;
            EXPECT_NE(why.find(c.named), std::string::npos) << c.text << " -> " << why;
        }
    }
    EXPECT_EQ(TEuroBet::CheckOddsValue(TOddsKind::Euro, "1.85"), "");
    EXPECT_NE(TEuroBet::CheckOddsValue(TOddsKind::Euro, "0", "第 2020001 期 ").find("（第 2020001 期 欧洲赔率）"),
              std::string::npos);
    EXPECT_EQ(TEuroBet::CheckOddsValue(TOddsKind::Jqs, "0"), "");
    EXPECT_NE(TEuroBet::CheckOddsValue(TOddsKind::Score, "-0.5"), "");
}

// Odds beyond the bound never enter a record, so sums stay inside 64 bits whatever the stored
// text holds; products beyond 64 bits are held at the largest value.
TEST(OddsCheckTest, SumsAndProductsCannotOverflow) {
    const std::string big = "922337203685477";  // converts to nearly 2^63 fixed-point units
    TBet310 rec;
    TEuroBet::ConvertBet310Str2Rec(big + "#1#1#" + big + "#1#1#" + big + "#1#1#" + big + "#1#1#", rec);
    EXPECT_EQ(TEuroBet::GetBet310Sum(rec, Line("10101010")), 0);
    TOddsVal max = -1, min = -1;
    TEuroBet::GetBet310Sum(rec, Line("33333333"), max, min);
    EXPECT_EQ(max, 0);
    TBetJqs jqs;
    EXPECT_FALSE(TEuroBet::ConvertJqsBetStr2Rec(big + ",1,1,1", jqs));

    // At the bound everything is exact or capped, never negative.
    const std::string m = "100000";
    TEuroBet::ConvertBet310Str2Rec(m + "#" + m + "#" + m + "#" + m + "#" + m + "#" + m + "#" + m + "#" + m + "#" + m +
                                       "#" + m + "#" + m + "#" + m + "#",
                                   rec);
    EXPECT_EQ(TEuroBet::GetBet310Sum(rec, Line("10101010")), 4 * kOddsMax);
    EXPECT_EQ(TEuroBet::GetBet310Mult(rec, Line("10101010")), std::numeric_limits<TOddsVal>::max());
    std::string all;
    for (int i = 0; i < kPosCount; ++i) all += (i ? ";" : "") + m + "," + m + "," + m + "," + m;
    ASSERT_TRUE(TEuroBet::ConvertJqsBetStr2Rec(all, jqs));
    EXPECT_EQ(TEuroBet::GetBetJqsSum(jqs, "01230123"), 8 * kOddsMax);
    EXPECT_EQ(TEuroBet::GetBetJqsMult(jqs, "01230123"), std::numeric_limits<TOddsVal>::max());
    EXPECT_EQ(TEuroBet::MulOdds(-kOddsMax, std::numeric_limits<TOddsVal>::max()), std::numeric_limits<TOddsVal>::min());
}

using EuroBetDbTest = DataTest;

TEST_F(EuroBetDbTest, StoredTextsAndStatistics) {
    EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2020001"), "");
    ASSERT_TRUE(TEuroBet::UpdateScoreBetByIssue("2020001", "1:0-2"));  // inserts the row
    ASSERT_TRUE(TEuroBet::UpdateEuroBetByIssue("2020001", "2#3#4#1.5#3.5#5#2.5#3#2.8#1.2#6#11#"));
    EXPECT_EQ(Count("FL_Bet310"), 1);
    EXPECT_EQ(TEuroBet::GetScoreBetByIssue("2020001"), "1:0-2");
    ASSERT_TRUE(TEuroBet::DeleteBet("2020001", 1));
    EXPECT_EQ(TEuroBet::GetScoreBetByIssue("2020001"), "");
    EXPECT_EQ(TEuroBet::GetEuroBetByIssue("2020001"), "2#3#4#1.5#3.5#5#2.5#3#2.8#1.2#6#11#");

    // Undrawn issue: no statistics; drawn issue 10 11 03 33 -> outcomes 3 1 0 1.
    AddIssue("2020001", "2020-01-04", "10110333");
    AddIssue("2020002", "2020-01-11", "");
    ASSERT_TRUE(TEuroBet::UpdateEuroBetByIssue("2020002", "2#3#4#"));
    EXPECT_EQ(TEuroBet::UpdateNullStat(), 1);
    EXPECT_DOUBLE_EQ(dmLottery.GetFirstValDbl("SELECT Bet310Sum FROM FL_Bet310 WHERE LotIssue='2020001'", 0), 14.3);
    // favourites 3 3 3 3 -> a hit on match 1; second choices 1 1 0 1 -> hits on matches 2, 3, 4.
    EXPECT_EQ(dmLottery.GetSomeValStr("SELECT Bet310Hit1 || ',' || Bet310Hit2 || ',' || Bet310Hit3 FROM FL_Bet310 "
                                      "WHERE LotIssue='2020001'",
                                      "", false),
              "1,3,0");
    EXPECT_TRUE(dmLottery.IsEmpty("SELECT 1 FROM FL_Bet310 WHERE LotIssue='2020002' AND Bet310Sum IS NOT NULL"));
    EXPECT_EQ(TEuroBet::UpdateNullStat(), 0);  // nothing missing any more
    EXPECT_EQ(TEuroBet::UpdateAllStat(), 1);
}

// Statements may still store any text; the statistics never turn it into a negative sum.
TEST_F(EuroBetDbTest, HugeStoredOddsGiveNoNegativeSum) {
    AddIssue("2020001", "2020-01-04", "10101010");
    const std::string big = "900000000000000#1#1#";
    ASSERT_TRUE(TEuroBet::UpdateEuroBetByIssue("2020001", big + big + big + big));
    EXPECT_EQ(TEuroBet::UpdateNullStat(), 1);
    EXPECT_EQ(dmLottery.GetFirstValDbl("SELECT Bet310Sum FROM FL_Bet310", -1), 0);
}

}  // namespace
}  // namespace qzd::test
