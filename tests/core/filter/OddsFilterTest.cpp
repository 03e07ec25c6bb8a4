// The odds filters over the odds files of the sample history: the kept lines against measures
// computed here from the file text, the European filter's open 3:3 matches, and the condition
// texts preparation refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AdvFilterTestUtil.h"
#include "data/EuroBet.h"
#include "filter/FilterFactory.h"
#include "filter/OddsFilter.h"
#include "shell/Encoding.h"

namespace qzd {
namespace {

using advtest::FirstDisagreement;
using advtest::MakeFilter;

std::string SamplePl(const std::string& issue) {
    return std::string(QZD_SOURCE_DATA_DIR) + "/sample/history/odds/" + issue + ".pl";
}

// The value after "std=" in the section, read here without the system's odds reader.
std::string SectionValue(const std::string& issue, const std::string& section) {
    std::ifstream in(SamplePl(issue), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // The section names are GBK on disk; the values are ASCII, so find the n-th "std=".
    const int nth = section == "score" ? 0 : 1;
    size_t p = 0;
    // Each pass searches on from the value start of the previous hit, so the score section takes
    // the first "std=" and any other section the second.
    for (int i = 0; i <= nth; ++i) p = text.find("std=", p) + 4;
    // The value runs to the first CR or LF after it.
    return text.substr(p, text.find_first_of("\r\n", p) - p);
}

// getline yields nothing for the text after a trailing separator, so "a;b;" gives two items.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, sep)) out.push_back(item);
    return out;
}

// Converts decimal text to four-place fixed point, rounding to nearest: "14.5" becomes 145000 and
// "12.345" becomes 123450.
int64_t Fixed(const std::string& s) { return std::llround(std::stod(s) * 10000); }

// Goal-count odds [position][code] from the file text.
std::vector<std::vector<int64_t>> JqsTable(const std::string& issue) {
    std::vector<std::vector<int64_t>> t;
    for (const auto& g : Split(SectionValue(issue, "jqs"), ';')) {
        t.emplace_back();
        for (const auto& v : Split(g, ',')) t.back().push_back(Fixed(v));
    }
    return t;
}

// Score odds [match][home * 4 + away].
std::vector<std::vector<int64_t>> ScoreTable(const std::string& issue) {
    std::vector<std::vector<int64_t>> t;
    for (const auto& g : Split(SectionValue(issue, "score"), ';')) {
        t.emplace_back(16, 0);
        // In an entry such as "1:0-6.00" the home goals sit at character 0 and the away goals at
        // character 2, with the odds from character 4. Here that stores 60000 at slot 1 * 4 + 0 =
        // 4; scores not listed stay 0.
        for (const auto& e : Split(g, ',')) t.back()[(e[0] - '0') * 4 + (e[2] - '0')] = Fixed(e.substr(4));
    }
    return t;
}

struct SampleCase {
    std::string Issue;
    std::string Select;  // 8 flags
    std::string Low, High;
};

class JqsSumOnSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(JqsSumOnSample, KeepsExactlyTheLinesWhoseSumLiesInTheRange) {
    const SampleCase& c = GetParam();
    const std::string odds = TEuroBet::LoadJqsBetFromFile(SamplePl(c.Issue));
    ASSERT_FALSE(odds.empty());
    const auto t = JqsTable(c.Issue);
    ASSERT_EQ(t.size(), 8u);
    // The bounds use the same fixed point as the table, so they compare with the summed odds
    // without rounding.
    const int64_t low = Fixed(c.Low), high = Fixed(c.High);

    TFilterFactory fac;
    // The condition line is K, the measure name, the eight flags and low~high joined by colons,
    // after the odds line that OddsToLine makes.
    TFilter* f = MakeFilter(fac, TJqsBetFilter::kName,
                            TOddsMeasureFilter::OddsToLine(odds) + "\r\nK|赔率和:" + c.Select + ":" + c.Low + "~" + c.High);
    ASSERT_TRUE(f && f->Prepare());
    int kept = 0;
    // The lambda says for each line whether it should be removed, here when its sum lies outside
    // the range; -1 is expected when the filter agrees on every line.
    EXPECT_EQ(FirstDisagreement(*f, [&](const TBinChipD& d) {
                  int64_t sum = 0;
                  for (int i = 0; i < 8; ++i)
                      if (c.Select[i] == 'Y') sum += t[i][d[i]];
                  const bool inside = low <= sum && sum <= high;
                  kept += inside;
                  return !inside;
              }),
              -1);
    EXPECT_GT(kept, 0);          // the ranges are chosen to cut the set, not to keep or drop all
    EXPECT_LT(kept, kLineCount);
}

INSTANTIATE_TEST_SUITE_P(SampleIssues, JqsSumOnSample,
                         ::testing::Values(SampleCase{"2010001", "YYYYYYYY", "20", "30"},
                                           SampleCase{"2015020", "YYnnnnYY", "10", "14.5"},
                                           SampleCase{"2020001", "nnnnYYYY", "11.27", "16"},
                                           SampleCase{"2026019", "YnYnYnYn", "0", "12.345"}));

TEST(ScoreBetFilterTest, RemoveEntryOnProductDropsTheLinesInsideOverSampleOdds) {
    const std::string issue = "2020001";
    const auto t = ScoreTable(issue);
    ASSERT_EQ(t.size(), 4u);
    TFilterFactory fac;
    TFilter* f = MakeFilter(fac, TScoreBetFilter::kName,
                            TOddsMeasureFilter::OddsToLine(TEuroBet::LoadScoreBetFromFile(SamplePl(issue))) +
                                "\r\nD|赔率积:YnYn:0~150");
    ASSERT_TRUE(f && f->Prepare());
    // A D entry removes the lines inside its range. Lines whose product over matches 1 and 3 is at
    // most 150, or 1500000 in fixed point, are expected to go.
    EXPECT_EQ(FirstDisagreement(*f, [&](const TBinChipD& d) {
                  // Rounded after each factor, as the system does.
                  int64_t p = 10000;
                  for (int m : {0, 2}) {
                      // Match m's home and away goals are positions 2m and 2m+1. The product of
                      // two fixed-point values is held in 128 bits before it is scaled back.
                      const __int128 q = static_cast<__int128>(p) * t[m][d[2 * m] * 4 + d[2 * m + 1]];
                      // Adding 5000 before dividing rounds half up. For 6.00 and 9.00, 60000 ×
                      // 90000 = 5400000000 becomes 540000, that is 54.00.
                      p = static_cast<int64_t>((q + 5000) / 10000);
                  }
                  return p <= 1500000;
              }),
              -1);
}

TEST(ScoreBetFilterTest, MeanOfSelectedMatches) {
    // Two matches; 1:0 in match 1 has 6.00, 0:0 in match 2 has 9.00: the mean is 7.50.
    TFilterFactory fac;
    // Matches are separated by '|' and hold score-odds pairs. Matches 3 and 4 are empty, and YYnn
    // selects only the first two.
    TFilter* f = MakeFilter(fac, TScoreBetFilter::kName, "1:0-6,0:0-8|0:0-9||\r\nK|赔率均值:YYnn:7.5~7.5");
    ASSERT_TRUE(f && f->Prepare());
    // 10000000 reads as 1:0 and 0:0 with odds 6 and 9, whose mean 7.50 sits exactly in the
    // one-point range.
    EXPECT_EQ(f->Execute("10000000"), 0);
    EXPECT_NE(f->Execute("00000000"), 0);  // (8 + 9) / 2
    TDebugResult rec;
    f->Debug("00000000", true, rec);
    ASSERT_EQ(rec.Items.size(), 1u);
    // Debug reports the measured value with two decimals and marks the entry as failed.
    EXPECT_EQ(rec.Items[0].Value, "8.50");
    EXPECT_TRUE(rec.Items[0].Failed);
}

TEST(JqsBetFilterTest, ProductOverNoPositionIsZeroSoAKeepEntryAboveZeroFailsEveryLine) {
    TFilterFactory fac;
    TFilter* f = MakeFilter(fac, TJqsBetFilter::kName,
                            "1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4\r\nK|赔率积:nnnnnnnn:0.5~100");
    ASSERT_TRUE(f && f->Prepare());
    EXPECT_EQ(FirstDisagreement(*f, [](const TBinChipD&) { return true; }), -1);
}

TEST(JqsBetFilterTest, EveryEntryCountsAndToleranceAppliesToThem) {
    // Two entries that both fail for 33333333 (sum 32, product 4^8); level tolerance 0-1 lets
    // a line with one failure through, not one with two.
    const std::string odds = "1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4";
    TFilterFactory fac;
    TFilter* f = MakeFilter(fac, TJqsBetFilter::kName,
                            "E|0-1\r\n" + odds + "\r\nK|赔率和:YYYYYYYY:8~20\r\nD|赔率积:YYYYYYYY:2~70000");
    ASSERT_TRUE(f && f->Prepare());
    EXPECT_EQ(f->Execute("00000000"), 0);  // sum 8 inside, product exactly 1.0 counts as 0
    EXPECT_NE(f->Execute("33333333"), 0);  // sum 32 fails, product 65536 inside the removal: 2 > 1
    EXPECT_EQ(f->Execute("11111111"), 0);  // sum 16 inside, product 256 removed: 1 failure, tolerated
}

TEST(JqsBetFilterTest, PreparationRefusesBrokenConditionTexts) {
    const std::string odds = "1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4|1,2,3,4";
    struct Case {
        const char* Why;
        std::string Text;
        bool Prepares;
    };
    // Each case gets a fresh factory; only the first two texts are expected to prepare.
    const std::vector<Case> cases{
        {"valid", odds + "\r\nK|赔率和:YYYYYYYY:1.5~9", true},
        {"incomplete odds read as 0", "1,2,3,4|1,2\r\nK|赔率和:YYYYYYYY:1.5~9", true},
        {"odds only", odds, false},
        {"unknown measure", odds + "\r\nK|进球和:YYYYYYYY:1~9", false},
        {"no colon", odds + "\r\nK|赔率和 YYYYYYYY 1~9", false},
        {"colon first", odds + "\r\n:赔率和:YYYYYYYY:1~9", false},
        {"letters in a bound", odds + "\r\nK|赔率和:YYYYYYYY:1~x9", false},
        {"empty bound", odds + "\r\nK|赔率和:YYYYYYYY:~9", false},
        {"no range", odds + "\r\nK|赔率和:YYYYYYYY:", false},
        {"short selection", odds + "\r\nK|赔率和:YYYY:1~9", false},
        {"letters in the odds", "1,2,x,4|1,2,3,4\r\nK|赔率和:YYYYYYYY:1~9", false},
        {"NaN in the odds", "nan,2,3,4\r\nK|赔率和:YYYYYYYY:1~9", false},
        {"inf in the odds", "1,2,3,inf\r\nK|赔率和:YYYYYYYY:1~9", false},
        {"negative odds", "1,2,-3,4\r\nK|赔率和:YYYYYYYY:1~9", false},
        {"odds beyond the largest value", "1,2,3,99999999999\r\nK|赔率和:YYYYYYYY:1~9", false},
    };
    for (const auto& c : cases) {
        TFilterFactory fac;
        TFilter* f = MakeFilter(fac, TJqsBetFilter::kName, c.Text);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Prepare(), c.Prepares) << c.Why;
    }
}

// ---- 胜负赔率过滤 ---------------------------------------------------------------------------

// Match 1: home 1.50, draw 3.00, away 6.00 (favourite 3); match 2: draw the favourite
// (2.50 / 2.00 / 4.00); match 3: away the favourite; match 4: home the favourite.
const std::string kEuro = "1.50#3.00#6.00#2.50#2.00#4.00#5.00#3.50#1.60#1.20#5.50#9.00#";

// The odds text comes before the first comma and the items after it. A filter that fails to
// prepare comes back as nullptr, and the callers assert on that.
TFilter* EuroFilter(TFilterFactory& fac, const std::string& items) {
    TFilter* f = MakeFilter(fac, TEuroBetFilter::kName, kEuro + "," + items);
    return f && f->Prepare() ? f : nullptr;
}

TEST(EuroBetFilterTest, OddsLinesOrderEachMatchByItsOdds) {
    TFilterFactory fac;
    auto* f = dynamic_cast<TEuroBetFilter*>(EuroFilter(fac, "PL1:nnnnY"));
    ASSERT_TRUE(f);
    // Each odds line gives one outcome code per match, ranked by its odds, lowest first. Match 1
    // has home 1.50, draw 3.00 and away 6.00, giving 3, 1 and 0 across the three lines. Match 2's
    // draw at 2.00 puts 1 first.
    EXPECT_EQ(f->OddsLines()[0], "3103");
    EXPECT_EQ(f->OddsLines()[1], "1311");
    EXPECT_EQ(f->OddsLines()[2], "0030");
}

TEST(EuroBetFilterTest, OpenThreeThreeMatchesWidenTheCountsAndTheSum) {
    struct Case {
        const char* Why;
        std::string Items, Line;
        bool Passes;
    };
    // Pairs of digits are matches: 10110130 reads 1:0, 1:1, 0:1 and 3:0, outcomes 3, 1, 0, 3, the
    // same as the first odds line, so all four favourites hit. A PL flag text allows hit counts 0
    // to 4 from left to right.
    const std::vector<Case> cases{
        {"four favourites, only 4 allowed", "PL1:nnnnY", "10110130", true},
        {"three favourites, only 4 allowed", "PL1:nnnnY", "01110130", false},
        // Match 2 is 3:3 and its favourite is a draw: 3..4 are possible.
        {"3:3 where the favourite is a draw", "PL1:nnnnY", "10330130", true},
        {"3:3 may also miss: only 3 allowed", "PL1:nnnYn", "10330130", true},
        {"3:3 cannot reach 2 with three sure hits", "PL1:nnYnn", "10330130", false},
        {"second odds line, none hit", "PL2:Ynnnn", "10110130", true},
        {"sum inside", "PLH:8.0~18.0", "01001111", true},  // 6 + 2 + 3.5 + 5.5 = 17
        {"sum above", "PLH:8.0~16.9", "01001111", false},
        // Match 1 3:3: 1.5..6.0 with 2.0+3.5+5.5 = 11 gives 12.5..17.
        {"3:3 interval overlaps the range", "PLH:16.0~18.0", "33001111", true},
        {"3:3 interval misses the range", "PLH:17.01~18.0", "33001111", false},
        {"unknown items are ignored", "XYZ:1,PL1:nnnnY", "10110130", true},
    };
    for (const auto& c : cases) {
        TFilterFactory fac;
        TFilter* f = EuroFilter(fac, c.Items);
        ASSERT_TRUE(f) << c.Why;
        // A line passes when Execute returns 0.
        EXPECT_EQ(f->Execute(c.Line) == 0, c.Passes) << c.Why;
    }
}

TEST(EuroBetFilterTest, EveryOnItemCanFailOnce) {
    TFilterFactory fac;
    TFilter* f = EuroFilter(fac, "PLH:1~2,PL1:Ynnnn,PL2:nnnnY,PL3:nnnnY");
    ASSERT_TRUE(f);
    TDebugResult rec;
    f->Debug("10110130", true, rec);
    EXPECT_EQ(rec.LevelErr, 4);
    ASSERT_EQ(rec.Items.size(), 4u);
    EXPECT_EQ(rec.Items[1].Value, "4");
}

TEST(EuroBetFilterTest, PreparationNeedsTheOddsTextBeforeTheFirstComma) {
    TFilterFactory fac;
    // Too few odds, no odds text before the comma, and a bound that is not a number are each
    // refused.
    for (const std::string& text : std::vector<std::string>{"1#2#3#,PL1:Ynnnn", "PL1:Ynnnn", kEuro + ",PLH:a~2"}) {
        TFilter* f = MakeFilter(fac, TEuroBetFilter::kName, text);
        EXPECT_FALSE(f->Prepare()) << text;
    }
}

TEST(EuroBetFilterTest, SettingsRoundTripThroughTheConditionLine) {
    TEuroBetFilter::TSettings s;
    s.Odds = kEuro;
    s.SumOn = true;
    // Bounds are four-place fixed point, so 80000 is written as 8.00.
    s.Low = 80000;
    s.High = 180000;
    // A line switched off is left out of the text, so no PL2 item appears; the five flags of a
    // line stand for hit counts 0 to 4.
    s.LineOn = {true, false, true};
    s.Allowed[0] = {false, false, true, true, true};
    s.Allowed[2] = {true, true, false, false, false};
    const std::string line = TEuroBetFilter::BuildLine(s);
    EXPECT_EQ(line, kEuro + ",PLH:8.00~18.00,PL1:nnYYY,PL3:YYnnn");
    TEuroBetFilter::TSettings back;
    ASSERT_TRUE(TEuroBetFilter::ParseLine(line, back));
    EXPECT_EQ(TEuroBetFilter::BuildLine(back), line);
}

TEST(OddsFilterKindsTest, TheThreeKindsAreInTheFactory) {
    TFilterFactory fac;
    for (const char* name : {TJqsBetFilter::kName, TScoreBetFilter::kName, TEuroBetFilter::kName}) {
        // Each name is created by the factory and kept as the filter's Name.
        TFilter* f = fac.Add(name);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(f->Name, name);
    }
}

}  // namespace
}  // namespace qzd
