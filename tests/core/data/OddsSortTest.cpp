// Odds arithmetic, the result sorts by odds (kinds 23..30), the de-duplication's pattern keys
// and the chance estimate, over the odds files of the sample history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DataTestUtil.h"
#include "data/EuroBet.h"
#include "data/OddsChance.h"
#include "data/OddsSort.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"

namespace qzd {
namespace {

using test::SampleFile;

TBinChipD Line(const std::string& s) {
    TBinChipD d;
    for (int i = 0; i < kPosCount; ++i) d[i] = static_cast<uint8_t>(s[i] - '0');
    return d;
}

// a * b / 10000 rounded to the nearest, ties to the even neighbour.
int64_t MulRound(int64_t a, int64_t b) {
    const __int128 n = static_cast<__int128>(a) * b;
    __int128 q = n / 10000, r = n % 10000;
    if (2 * r > 10000 || (2 * r == 10000 && q % 2 != 0)) ++q;
    return static_cast<int64_t>(q);
}

TEST(OddsMathTest, SumsProductsRoundingAndTheOpenScore) {
    TBetJqs jqs;
    // Position 1: 1.00 / 1.25 / 0 (missing) / 1.5; the others 1.00 for every code.
    ASSERT_TRUE(TEuroBet::ConvertJqsBetStr2Rec("1,1.25,0,1.5;1,1,1,1;1,1,1,1;1,1,1,1;1,1,1,1;1,1,1,1;1,1,1,1;1,1,1,1", jqs));
    TBetScore score;
    ASSERT_TRUE(TEuroBet::ConvertScoreBetStr2Rec("1:0-2.5,0:0-0;3:3-1.25;2:1-1.0001;0:0-3", score));
    TBet310 euro;
    TEuroBet::ConvertBet310Str2Rec("1.50#3.00#6.00#2.50#2.00#4.00#5.00#3.50#1.60#1.20#5.50#9.00#", euro);
    const TPosSelect all8{1, 1, 1, 1, 1, 1, 1, 1};
    const TMatchSelect all4{1, 1, 1, 1};
    struct Case {
        const char* Why;
        int64_t Got, Want;
    };
    const std::vector<Case> cases{
        {"goal-count sum", TEuroBet::GetBetJqsSum(jqs, Line("10000000"), all8), 82500},
        {"product of ones is exactly 1.0: 0", TEuroBet::GetBetJqsMult(jqs, Line("00000000"), all8), 0},
        {"goal-count product", TEuroBet::GetBetJqsMult(jqs, Line("30000000"), all8), 15000},
        {"a missing goal-count odds value makes the product 0", TEuroBet::GetBetJqsMult(jqs, Line("20000000"), all8), 0},
        {"score sum, missing odds add 0", TEuroBet::GetBetScoreSum(score, Line("00332100"), all4), 0 + 12500 + 10001 + 30000},
        // 2.5 x 1.25 = 3.125 x 1.0001 = 3.1253125 -> 3.1253 (rounded after each factor)
        {"score product rounds after each factor", TEuroBet::GetBetScoreMult(score, Line("10332100"), {1, 1, 1, 0}), 31253},
        {"score product skips a missing score", TEuroBet::GetBetScoreMult(score, Line("00330000"), all4), 12500 * 3},
        {"score product of nothing but missing odds", TEuroBet::GetBetScoreMult(score, Line("00000000"), {1, 0, 0, 0}), 0},
        {"score mean", TEuroBet::GetBetScoreAvg(score, Line("10330000"), {1, 1, 0, 0}), (25000 + 12500) / 2},
        {"1:1 is a draw", TEuroBet::GetBet310Sum(euro, Line("11111111")), 30000 + 20000 + 35000 + 55000},
        {"3:3 counts as a draw in the plain sum", TEuroBet::GetBet310Sum(euro, Line("33000000")), 30000 + 20000 + 35000 + 55000},
        {"European product", TEuroBet::GetBet310Mult(euro, Line("10000110")), MulRound(MulRound(MulRound(15000, 20000), 16000), 12000)},
        {"a value rounds half to even at the fifth decimal", [] { TOddsVal v = 0; TEuroBet::StrToOdds("1.00005", v); return v; }(), 10000},
        {"and up above the half", [] { TOddsVal v = 0; TEuroBet::StrToOdds("1.000051", v); return v; }(), 10001},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Got, c.Want) << c.Why;

    TOddsVal mx = 0, mn = 0;
    TEuroBet::GetBet310Sum(euro, Line("33003300"), mx, mn);
    EXPECT_EQ(mn, 15000 + 20000 + 16000 + 55000);
    EXPECT_EQ(mx, 60000 + 20000 + 50000 + 55000);
}

// ---- the result sort --------------------------------------------------------------------

std::string Pl(const std::string& issue) { return SampleFile("history/odds/" + issue + ".pl"); }

// Every line once, in id order.
TChipStream AllLines() {
    TArrBinChipF recs;
    for (int id = 0; id < kLineCount; ++id) recs.push_back(MasksOfId(id));
    TChipStream s;
    s.SetAllChipBin(recs, kLineCount);
    return s;
}

class OddsSortKinds : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { TChipStream::SortHooks() = TSortHooks{}; }
};

TEST_P(OddsSortKinds, OrdersEveryLineByItsOddsKey) {
    const int kind = GetParam(), k = kind - 20;
    const std::string issue = "2018030";
    const std::string scoreText = TEuroBet::LoadScoreBetFromFile(Pl(issue));
    const std::string jqsText = TEuroBet::LoadJqsBetFromFile(Pl(issue));
    InstallOddsSortHooks(scoreText, jqsText);
    TBetScore sc;
    TBetJqs jq;
    ASSERT_TRUE(TEuroBet::ConvertScoreBetStr2Rec(scoreText, sc));
    ASSERT_TRUE(TEuroBet::ConvertJqsBetStr2Rec(jqsText, jq));
    // The key as the test computes it: score odds per match, goal-count odds per position.
    auto key = [&](const TBinChipD& d) -> int64_t {
        int64_t sum = 0, prod = 10000;
        if (k <= 6) {
            for (int m = 0; m < 4; ++m) {
                const int64_t v = sc.V[m][10 * d[2 * m] + d[2 * m + 1]];
                sum += v;
                if (v > 0) prod = MulRound(prod, v);
            }
        } else {
            for (int i = 0; i < 8; ++i) {
                sum += jq.V[i][d[i]];
                prod = MulRound(prod, jq.V[i][d[i]]);
            }
        }
        if (prod == 10000) prod = 0;
        return (k == 3 || k == 4 || k == 7 || k == 8) ? sum : prod;
    };
    TChipStream s = AllLines();
    ASSERT_TRUE(s.Sort(kind));
    const TArrBinChipF recs = s.GetAllChipBin();
    ASSERT_EQ(recs.size(), static_cast<size_t>(kLineCount));
    std::vector<bool> seen(kLineCount, false);
    int64_t prev = key(ChipText::ValueLine(recs[0]));
    for (const auto& r : recs) {
        seen[LineIdOfMasks(r)] = true;
        const int64_t v = key(ChipText::ValueLine(r));
        if (k % 2 == 1)
            ASSERT_LE(prev, v);
        else
            ASSERT_GE(prev, v);
        prev = v;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kLineCount);
    EXPECT_EQ(s.LineTotal, kLineCount);
}

INSTANTIATE_TEST_SUITE_P(Kinds23To30, OddsSortKinds, ::testing::Range(23, 31));

TEST(OddsSortTest, MissingOddsAskAndAnEditorMaySupplyThem) {
    const std::string jqsText = TEuroBet::LoadJqsBetFromFile(Pl("2018030"));
    InstallOddsSortHooks("", "");
    TChipStream s = AllLines();
    std::vector<std::string> asked;
    auto no = [&](const std::string& q) { asked.push_back(q); return false; };
    EXPECT_FALSE(s.Sort(23, NullProgress(), no));
    EXPECT_FALSE(s.Sort(27, NullProgress(), no));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "本期波胆赔率数据为空，要立即进行赔率数据编辑吗？");
    EXPECT_EQ(asked[1], "本期进球数赔率数据为空，要立即进行赔率数据编辑吗？");
    EXPECT_EQ(LineIdOfMasks(s.GetAllChipBin().front()), 0);  // nothing moved

    TChipStream::SortHooks().EditOdds = [&](bool score) { return score ? std::string() : jqsText; };
    auto yes = [](const std::string&) { return true; };
    EXPECT_FALSE(s.Sort(24, NullProgress(), yes));  // the editor left the score odds empty
    EXPECT_TRUE(s.Sort(28, NullProgress(), yes));
    EXPECT_NE(LineIdOfMasks(s.GetAllChipBin().front()), 0);
    TChipStream::SortHooks() = TSortHooks{};
}

TEST(OddsSortTest, OddsTextsWithoutAValueAreNoOdds) {
    EXPECT_FALSE(MakeOddsSortKey(7, ""));
    EXPECT_FALSE(MakeOddsSortKey(7, "0,0,0,0;0,0,0,0"));
    EXPECT_FALSE(MakeOddsSortKey(7, "1,2,x,4"));
    EXPECT_FALSE(MakeOddsSortKey(2, "1,2,3,4"));
    EXPECT_TRUE(MakeOddsSortKey(7, "1,2,3,4"));
}

TEST(OddsSortTest, DeduplicationPatternsByOddsOfTheFreePositions) {
    const std::string euro = "1.50#3.00#6.00#2.50#2.00#4.00#5.00#3.50#1.60#1.20#5.50#9.00#";
    // Match 1 fixed (draw 3.00 counts); match 2..4 free.
    std::vector<std::string> p{"##000000", "##101010", "##011001"};
    // Sums: 3 + 2 + 3.5 + 5.5 = 14; 3 + 2.5 + 5 + 1.2 = 11.7; 3 + 4 + 5 + 9 = 21.
    ASSERT_TRUE(SortByBet(p, 3, euro));
    EXPECT_EQ(p, (std::vector<std::string>{"##101010", "##000000", "##011001"}));
    ASSERT_TRUE(SortByBet(p, 4, euro));
    EXPECT_EQ(p, (std::vector<std::string>{"##011001", "##000000", "##101010"}));

    const std::string jqs = "1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4";
    std::vector<std::string> q{"3#######", "#2######", "00######"};
    ASSERT_TRUE(SortByBet(q, 7, jqs));  // fixed positions are left out: 4, 3, 2
    EXPECT_EQ(q, (std::vector<std::string>{"00######", "#2######", "3#######"}));
    EXPECT_FALSE(SortByBet(q, 7, ""));
    EXPECT_FALSE(SortByBet(q, 3, "###"));
}

// ---- the chance estimate ----------------------------------------------------------------

TEST(OddsChanceTest, ImpliedChancesAreNormalisedPerPosition) {
    const auto p = JqsCodeChances(TEuroBet::LoadJqsBetFromFile(Pl("2018030")));
    ASSERT_TRUE(p);
    TChipStream all = AllLines();
    EXPECT_NEAR(SetChance(*p, all), 1.0, 1e-9);

    // Odds 2, 4, 8, 8 give 1/2, 1/4, 1/8, 1/8 after normalisation (the sum of 1/odds is 1).
    const auto q = JqsCodeChances(std::string("2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8"));
    ASSERT_TRUE(q);
    EXPECT_DOUBLE_EQ(LineChance(*q, Line("01000000")), std::pow(0.5, 7) * 0.25);

    // A compound record counts each of its lines; a line held twice counts once.
    TChipStream s;
    TBinChipF first = MasksOfId(0);
    first[0] = 0x3;  // codes 0 and 1 at position 1
    s.SetAllChipBin(TArrBinChipF{first, MasksOfId(0)}, 2);
    EXPECT_DOUBLE_EQ(SetChance(*q, s), std::pow(0.5, 8) + std::pow(0.5, 7) * 0.25);
}

TEST(OddsChanceTest, IncompleteOddsGiveNoEstimate) {
    EXPECT_FALSE(JqsCodeChances(std::string("")));
    EXPECT_FALSE(JqsCodeChances(std::string("2,4,8,0;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8")));
    EXPECT_FALSE(JqsCodeChances(std::string("2,4,8,8")));
}

}  // namespace
}  // namespace qzd

namespace qzd {
namespace {

class OddsChanceSummaryTest : public test::DataTest {};

TEST_F(OddsChanceSummaryTest, ShownOnlyWhenTheIssueHasCompleteGoalCountOdds) {
    TChipStream s;
    s.SetAllChipBin(TArrBinChipF{MasksOfId(0)}, 1);
    EXPECT_EQ(ChanceSummary("2018030", s), "");
    ASSERT_TRUE(TEuroBet::UpdateJqsBetByIssue("2018030", "1,2,3,4;1,2,3,4"));  // six teams missing
    EXPECT_EQ(ChanceSummary("2018030", s), "");
    ASSERT_TRUE(TEuroBet::UpdateJqsBetByIssue("2018030", "2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8;2,4,8,8"));
    EXPECT_EQ(ChanceSummary("2018030", s), "按进球数赔率估算命中概率：0.39%（估算）");  // 0.5^8
}

}  // namespace
}  // namespace qzd
