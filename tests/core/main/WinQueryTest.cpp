// The win query: levels, found lines and their order, the result text and the exports.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>

#include "TestUtil.h"
#include "main/WinQuery.h"
#include "shell/TextFile.h"

namespace qzd {
namespace {

using test::Rec;
using test::Text;

// Levels between the hits texts high and low, with prizes 1..3.
TArrWinMod Levels(const char* high, const char* low, std::array<TMoney, 3> prizes = {500000, 3000, 100}) {
    // Prizes are assigned by level, not by selected position: selecting only 中 7 场 still pays its
    // 3000.
    TArrWinMod mods = LoadCurQueryMod();
    SetWinLevelStr(mods, WinModIndexOfHits(mods, high), WinModIndexOfHits(mods, low), prizes);
    return mods;
}

TWinQueryResult Query(const TArrBinChipF& recs, const char* draw, TArrWinMod& mods) {
    TBinChipF q{};
    EXPECT_EQ(ParseQueryLine(draw, q), "");
    // mods is taken by reference because DoQuery writes the per-level counts read later.
    return DoQuery(recs.data(), recs.size(), q, mods);
}

TEST(WinQueryTest, LevelTable) {
    const TArrWinMod mods = LoadCurQueryMod();
    // Index i holds the level with 8 - i hits, so 中 0 场 is index 8 and level 9.
    ASSERT_EQ(mods.size(), 9u);
    EXPECT_EQ(mods[0].Name, "一等奖");
    EXPECT_EQ(mods[1].Name, "中 7 场");
    EXPECT_EQ(mods[8].Name, "中 0 场");
    EXPECT_EQ(mods[8].Level, 9);
    EXPECT_EQ(mods[8].Hits, 0);
    EXPECT_EQ(WinModIndexOfHits(mods, "6"), 2);
}

TEST(WinQueryTest, QueryLineRefusesOtherTexts) {
    TBinChipF q{};
    EXPECT_EQ(ParseQueryLine("0123#*01", q), "");
    // '#' parses to an empty mask and '*' to the full mask.
    EXPECT_EQ(q[4], 0);
    EXPECT_EQ(q[5], kFullMask);
    for (const char* bad : {"0123012", "012301230", "0123a123", "", "0123 012"})
        EXPECT_EQ(ParseQueryLine(bad, q).rfind(kMsgQueryLineBad, 0), 0u) << bad;
}

TEST(WinQueryTest, DrawItselfWinsTheFirstPrize) {
    TArrWinMod mods = Levels("8", "6");
    // 33333333 has only 2 hits against the draw, outside the 8..6 range. Serials are 1-based, so
    // the draw itself is serial 2.
    const auto r = Query({Rec("33333333"), Rec("01230123")}, "01230123", mods);
    ASSERT_EQ(r.Found.size(), 1u);
    EXPECT_EQ(r.Found[0].Serial, 2);
    EXPECT_EQ(mods[r.Found[0].ModIndex].Name, "一等奖");
    EXPECT_EQ(r.Total, 500000);
    EXPECT_EQ(r.Text,
              "本次查询结果如下：\r\n\r\n一等奖  1 个，共 500000 元 \r\n中 7 场  0 个，共 0 元 \r\n中 6 场  0 个，共 0 "
              "元 \r\n\r\n奖金合计：500000 元 ");
}

TEST(WinQueryTest, CompoundLinesCountEachSingleLineUnderItsSerial) {
    TArrWinMod mods = Levels("8", "6");
    // Expands to 01230123 (8 hits), 01230122 and 01230121 (7 hits), 01230120 (7 hits).
    const auto r = Query({Rec("0000000#"), Rec("0123012(0123)")}, "01230123", mods);
    ASSERT_EQ(r.Found.size(), 4u);
    EXPECT_EQ(mods[0].Count, 1);
    EXPECT_EQ(mods[1].Count, 3);
    for (const auto& b : r.Found) {
        EXPECT_EQ(b.Serial, 2);
        EXPECT_EQ(Text(b.Record), "0123012(0123)");
    }
    // Found is ordered by level first, so the 8-hit line leads, and all four lines keep the serial
    // of their record.
    EXPECT_EQ(Text(r.Found[0].Line), "01230123");  // the level order comes first
    EXPECT_EQ(r.Total, 500000 + 3 * 3000);
}

TEST(WinQueryTest, PrizesBeyond32BitsAreExact) {
    for (const TMoney prize : {TMoney{0}, TMoney{2147483647}, TMoney{2147483648}, TMoney{5000000000}, kMoneyMax}) {
        TArrWinMod mods = Levels("8", "7", {prize, 7, 0});
        // The total must be prize + 3 × 7 exactly, including values just past the 32-bit signed
        // range.
        const auto r = Query({Rec("01230123"), Rec("0123012(012)")}, "01230123", mods);
        EXPECT_FALSE(r.Overflow);
        EXPECT_EQ(r.Total, prize + 3 * 7) << prize;
        EXPECT_NE(r.Text.find("一等奖  1 个，共 " + std::to_string(prize) + " 元"), std::string::npos) << r.Text;
    }
}

TEST(WinQueryTest, MoneyThatWouldOverflowIsRefused) {
    const TMoney big = std::numeric_limits<TMoney>::max() / 2;
    struct Case {
        const char* what;
        std::array<TMoney, 3> prizes;
    };
    // The set below gives one line of 8 hits and three of 7.
    for (const Case& c : {Case{"count x prize", {0, big, 0}}, Case{"the sum of the levels", {big, big / 3 + 1, 0}}}) {
        TArrWinMod mods = Levels("8", "7", c.prizes);
        const auto r = Query({Rec("01230123"), Rec("0123012(012)")}, "01230123", mods);
        EXPECT_TRUE(r.Overflow) << c.what;
        // On overflow only the message remains, and the total is 0.
        EXPECT_EQ(r.Text, kMsgMoneyOverflow) << c.what;
        EXPECT_EQ(r.Total, 0) << c.what;
    }
}

TEST(WinQueryTest, RangeChoices) {
    const TArrBinChipF recs = {Rec("01230123"), Rec("32103210"), Rec("01230122")};
    struct Case {
        const char* high;
        const char* low;
        size_t found;
        const char* text;  // prefix
    } cases[] = {
        {"0", "0", 1, "本次查询结果如下：\r\n\r\n中 0 场  1 个"},  // only the last level
        {"7", "7", 1, "本次查询结果如下：\r\n\r\n中 7 场  1 个，共 3000 元"},
        {"8", "0", 3, "本次查询结果如下："},
        {"6", "8", 0, kMsgQueryNothing},  // boxes crossed: no level selected
    };
    for (const auto& c : cases) {
        TArrWinMod mods = Levels(c.high, c.low);
        const auto r = Query(recs, "01230123", mods);
        EXPECT_EQ(r.Found.size(), c.found) << c.high << c.low;
        EXPECT_EQ(r.Text.rfind(c.text, 0), 0u) << r.Text;
    }
}

TEST(WinQueryTest, EmptySetIsRefused) {
    TArrWinMod mods = Levels("8", "6");
    const auto r = Query({}, "01230123", mods);
    EXPECT_TRUE(r.Found.empty());
    // An empty set gives its own message rather than a zero report.
    EXPECT_EQ(r.Text, kMsgQueryNoResult);
}

// Against a plain count on a random set of a few thousand records, some compound.
TEST(WinQueryTest, MatchesAnIndependentCount) {
    std::mt19937 gen(2026);
    std::uniform_int_distribution<int> code(0, 3), pick(0, 9), mask(1, 15);
    TArrBinChipF recs;
    for (int i = 0; i < 4000; ++i) {
        TBinChipF r{};
        for (int p = 0; p < 8; ++p) r[p] = static_cast<uint8_t>(1u << code(gen));
        // One record in ten gets a random nonempty mask at one position. A mask with a single bit
        // still leaves the record single.
        if (pick(gen) == 0) r[static_cast<size_t>(pick(gen) % 8)] = static_cast<uint8_t>(mask(gen));
        recs.push_back(r);
    }
    const std::string draw = "21031203";
    std::map<int, int64_t> expected;  // hits -> single lines
    std::vector<std::pair<int, int64_t>> order;  // (hits desc, serial) of every hit 5..8
    for (size_t i = 0; i < recs.size(); ++i) {
        // Walk every line the record stands for by its id (a single record stands for itself).
        const bool single = IsSingleLine(recs[i]);
        // A compound is checked against every id, keeping only the lines inside it; a single
        // record counts just its own id.
        for (int id = single ? LineIdOfMasks(recs[i]) : 0; id < (single ? LineIdOfMasks(recs[i]) + 1 : kLineCount); ++id) {
            const TBinChipF l = MasksOfId(id);
            bool inside = true;
            for (int p = 0; p < 8 && inside; ++p) inside = (l[p] & recs[i][p]) != 0;
            if (!inside) continue;
            int hits = 0;
            for (int p = 0; p < 8; ++p) hits += draw[p] - '0' == LotTables::Mask2Value[l[p]];
            ++expected[hits];
            // Keys are (-hits, serial), so the stable sort gives hits descending and then serial
            // ascending. This is the order Found must have.
            if (hits >= 5) order.emplace_back(-hits, static_cast<int64_t>(i + 1));
        }
    }
    std::stable_sort(order.begin(), order.end());
    TArrWinMod mods = Levels("8", "5");
    const auto r = Query(recs, draw.c_str(), mods);
    // Level index 8 - hits holds each count, so 8 hits is index 0.
    for (int hits = 5; hits <= 8; ++hits) EXPECT_EQ(mods[static_cast<size_t>(8 - hits)].Count, expected[hits]) << hits;
    ASSERT_EQ(r.Found.size(), order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(mods[r.Found[k].ModIndex].Hits, -order[k].first);
        EXPECT_EQ(r.Found[k].Serial, order[k].second);
    }
}

TEST(WinQueryTest, ExportsAndExtensions) {
    TArrWinMod mods = Levels("8", "7");
    const auto r = Query({Rec("01230123"), Rec("01230120")}, "01230123", mods);
    const auto csv = QueryResultLines(r.Found, mods);
    // Each CSV row is serial, line, level name and prize, below the fixed header.
    EXPECT_EQ(csv, (std::vector<std::string>{kQueryCsvHeader, "1,01230123,一等奖,500000", "2,01230120,中 7 场,3000"}));
    EXPECT_EQ(QueryChipLines(r.Found), (std::vector<std::string>{"01230123", "01230120"}));

    struct Case {
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {{"a.csv", "csv", "a.csv"}, {"a.CSV", "csv", "a.CSV"}, {"a", "csv", "a.csv"},
                 {"a.txt", "csv", "a.txt.csv"}, {"x", "txt", "x.txt"}};
    for (const auto& c : cases) EXPECT_EQ(WithQueryExtension(c.name, c.ext), c.expected);

    test::ScratchDir dir;
    const std::string path = dir.File("q.csv");
    // Success is the empty message. The saved file reads back as the same lines.
    EXPECT_EQ(SaveQueryLines(path, csv), "");
    std::string back;
    ASSERT_TRUE(ReadTextFile(path, back));
    EXPECT_EQ(SplitLines(back), csv);
    // A folder that does not exist gives kMsgQuerySaveFailed.
    EXPECT_EQ(SaveQueryLines(dir.File("no/such/dir/q.csv"), csv), kMsgQuerySaveFailed);
}

}  // namespace
}  // namespace qzd
