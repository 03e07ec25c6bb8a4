// Result operations: free selection, replacement, frequency quotas, position de-duplication,
// recall, merge counting, the covering compound bet, shuffling and the undoable commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "TestUtil.h"
#include "main/ResultOps.h"
#include "model/ChipStream.h"
#include "model/UnDoList.h"

namespace qzd {
namespace {

using test::Rec;
using test::Text;

// Recs and Texts convert between record lists and their text forms in the same order, so
// expectations can be written and compared as plain strings.
TArrBinChipF Recs(const std::vector<std::string>& texts) {
    TArrBinChipF r;
    for (const auto& t : texts) r.push_back(Rec(t));
    return r;
}
std::vector<std::string> Texts(const TArrBinChipF& recs) {
    std::vector<std::string> t;
    for (const auto& r : recs) t.push_back(Text(r));
    return t;
}
// n distinct single lines in id order.
TArrBinChipF FirstLines(int n) {
    TArrBinChipF r;
    // Ids start at 0, so FirstLines(n) is a prefix of id order. The shuffle test relies on
    // std::sort of these records giving back exactly this order.
    for (int i = 0; i < n; ++i) r.push_back(MasksOfId(i));
    return r;
}

TEST(ResultOpsTest, CountBoxesTakeDigitsOnly) {
    struct Case {
        const char* text;
        bool emptyIsZero;
        bool ok;
        int64_t value;
    } cases[] = {{"2000", false, true, 2000}, {" 12 ", false, true, 12}, {"", true, true, 0}, {"", false, false, 0},
                 {"12a", true, false, 0},     {"-3", true, false, 0},   {"1e3", true, false, 0}};
    for (const auto& c : cases) {
        // Starting at -1 means a parse that reports success without writing the value fails the
        // check. On failure the value is not inspected at all.
        int64_t v = -1;
        EXPECT_EQ(ParseCountText(c.text, v, c.emptyIsZero), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Each line costs 2, so an amount keeps amount/2 lines, capped by the lines in scope. Amount 10
// keeps 5 of 20 lines, amount 1 keeps 0, and amount 10 on 3 lines keeps all 3. Amount 2000 is
// large enough that the scope alone decides the count. Spread divides the lines by the target: 20
// lines and target 8/2 = 4 give a step of 5.
TEST(ResultOpsTest, RandomSelectionTargetsAndScopes) {
    const TArrBinChipF five = FirstLines(5);
    struct Case {
        const char* name;
        TRandSelectArgs args;
        size_t lines;
        size_t kept;
    } cases[] = {
        {"amount 10 keeps 5", {true, 10, TSelectScope::All}, 20, 5},
        {"amount 10 on 3 lines keeps all", {true, 10, TSelectScope::All}, 3, 3},
        {"amount 1 keeps none", {true, 1, TSelectScope::All}, 20, 0},
        {"odd scope on 5 lines", {true, 2000, TSelectScope::Odd}, 5, 3},
        {"even scope on 5 lines", {true, 2000, TSelectScope::Even}, 5, 2},
        {"spread 20 lines target 4", {true, 8, TSelectScope::Spread}, 20, 4},
    };
    for (const auto& c : cases) {
        // A fresh generator with the same seed for every case keeps each case reproducible on its
        // own.
        std::mt19937_64 gen(7);
        const TArrBinChipF out = RandSelect(FirstLines(static_cast<int>(c.lines)), c.args, gen);
        EXPECT_EQ(out.size(), c.kept) << c.name;
    }
    // The odd scope keeps serial numbers 1, 3 and 5, the spread every s-th line from the first.
    std::mt19937_64 gen(1);
    EXPECT_EQ(RandSelect(five, {true, 2000, TSelectScope::Odd}, gen), (TArrBinChipF{five[0], five[2], five[4]}));
    const TArrBinChipF twenty = FirstLines(20);
    // Target 4 on 20 lines gives a step of 20/4 = 5: indexes 0, 5, 10 and 15.
    EXPECT_EQ(RandSelect(twenty, {true, 8, TSelectScope::Spread}, gen),
              (TArrBinChipF{twenty[0], twenty[5], twenty[10], twenty[15]}));
    // Without a money limit the target is drawn from 0..N-1: never the whole set.
    for (int seed = 0; seed < 20; ++seed) {
        std::mt19937_64 g(static_cast<uint64_t>(seed));
        const auto out = RandSelect(twenty, {false, 0, TSelectScope::All}, g);
        EXPECT_LT(out.size(), twenty.size());
        // Every kept line must come from the input, so the selection never invents lines.
        for (const auto& l : out) EXPECT_NE(std::find(twenty.begin(), twenty.end(), l), twenty.end());
    }
}

TEST(ResultOpsTest, CustomSelectionBySerialAndLineCount) {
    const TArrBinChipF recs = Recs({"00000000", "(01)0000000", "11111111", "(0123)(01)000000", "22222222"});
    // Serials are 1-based and inclusive: 2..4 are indexes 1..3. A range starting at 0 yields
    // nothing, and 4..99 is cut at the end, leaving serials 4 and 5.
    EXPECT_EQ(Texts(SelectBySerial(recs, 2, 4)), (std::vector<std::string>{"(01)0000000", "11111111", "(0123)(01)000000"}));
    EXPECT_TRUE(SelectBySerial(recs, 0, 0).empty());
    EXPECT_EQ(SelectBySerial(recs, 4, 99).size(), 2u);
    // Line counts here are 1, 2, 1, 4 × 2 = 8 and 1. The inclusive range 2..8 keeps the two
    // compounds, and 1..1 keeps the three singles.
    EXPECT_EQ(Texts(SelectByLineCount(recs, 2, 8)), (std::vector<std::string>{"(01)0000000", "(0123)(01)000000"}));
    EXPECT_EQ(SelectByLineCount(recs, 1, 1).size(), 3u);
}

TEST(ResultOpsTest, PositionReplaceWithConditionAndUncombine) {
    // Code masks use bit i for code i, so 0b0011 is codes 0 and 1 and 0b1000 is code 3. A limit of
    // -1 puts no condition on the lines.
    TArrBinChipF recs = Recs({"00000000", "10000000", "20000000"});
    // Codes 0 and 1 at a position double the lines after uncombining.
    EXPECT_EQ(PositionReplace(recs, {}, 3, 0b0011, -1), "");
    EXPECT_EQ(recs.size(), 6u);
    EXPECT_EQ(Texts(recs)[0], "00000000");
    // Each line splits in place into its code-0 line followed by its code-1 line, so the first
    // original gives items 0 and 1.
    EXPECT_EQ(Texts(recs)[1], "00010000");

    // Only lines whose position holds the limit code, and only rows in scope.
    recs = Recs({"00000000", "10000000", "00000000", "00000000"});
    // Rows one and three hold code 0 at position 0 and become code 3. Row two holds code 1 and
    // fails the condition. Row four lies outside the scope.
    EXPECT_EQ(PositionReplace(recs, {1, 3}, 0, 0b1000, 0), "");
    EXPECT_EQ(Texts(recs), (std::vector<std::string>{"30000000", "10000000", "30000000", "00000000"}));

    TArrBinChipF empty;
    // The empty set is reported before the codes or the scope are looked at. A zero code mask and
    // a scope reaching past the four rows each have their own message.
    EXPECT_EQ(PositionReplace(empty, {}, 0, 1, -1), kMsgResultEmpty);
    EXPECT_EQ(PositionReplace(recs, {}, 0, 0, -1), kMsgReplaceNoCodes);
    EXPECT_EQ(PositionReplace(recs, {3, 9}, 0, 1, -1), kMsgScopeBad);
}

TEST(ResultOpsTest, SubstringReplace) {
    struct Case {
        const char* line;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"01010101", "01", "23", "23232323"},  // alternating codes turn into the other pair
        {"00000000", "00", "11", "11111111"},  // non-overlapping, left to right
        {"00000", "000", "123", "12312300"},   // (padded below) the leftover stays
        {"33333333", "01", "23", "33333333"},  // no occurrence
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        // Short texts are padded with '0' to the eight positions. "00000" becomes "00000000", and
        // replacing "000" left to right without overlap gives 123, 123 and a leftover "00".
        line.resize(8, '0');
        TArrBinChipF recs{Rec(line)};
        EXPECT_EQ(SubstringReplace(recs, {}, c.from, c.to), "") << c.line;
        EXPECT_EQ(Text(recs[0]), c.expected) << c.line;
    }
    TArrBinChipF recs = Recs({"01010101"});
    struct Bad {
        const char* from;
        const char* to;
        const char* message;
    } bad[] = {{"  ", "1", kMsgReplaceEmpty}, {"01", "2", kMsgReplaceLength}, {"0a", "12", kMsgReplaceChars},
               {"01", "45", kMsgReplaceChars}};
    // Each refusal leaves the record untouched. The refusals are a blank pattern, patterns of
    // unequal length, and characters outside the codes 0 to 3.
    for (const auto& b : bad) {
        EXPECT_EQ(SubstringReplace(recs, {}, b.from, b.to), b.message) << b.from;
        EXPECT_EQ(Text(recs[0]), "01010101");
    }
}

TEST(ResultOpsTest, FrequencyStatAndQuotas) {
    TArrBinChipF lines(10, Rec("22222222"));
    const TCodeFrequency f = ResultCountStat(lines, {});
    EXPECT_EQ(f.Lines, 10);
    // Percent takes a position and a code. All ten lines hold code 2 at position 0, so that pair
    // gives 100 and code 0 gives 0.
    EXPECT_EQ(f.Percent(0, 2), 100);
    EXPECT_EQ(f.Percent(0, 0), 0);

    // 50/50/0/0 on ten lines holding code 2: the first five take code 1, the next five code 0.
    EXPECT_EQ(FrequencyAdjust(lines, {}, 4, {50, 50, 0, 0}), "");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Text(lines[i]), i < 5 ? "22221222" : "22220222") << i;

    // A line whose code has quota left keeps it; when no code has quota the line stays.
    lines = Recs({"00000000", "10000000", "30000000", "30000000"});
    // 25% of four lines is one line each for codes 0 and 1. Lines one and two already use those
    // quotas, and code 3 has none.
    EXPECT_EQ(FrequencyAdjust(lines, {}, 0, {25, 25, 0, 0}), "");
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"00000000", "10000000", "30000000", "30000000"}));

    TArrBinChipF before = lines;
    // 60 + 50 exceeds 100, so the quotas are refused and the lines are left exactly as they were.
    EXPECT_EQ(FrequencyAdjust(lines, {}, 0, {60, 50, 0, 0}), kMsgQuotaOver);
    EXPECT_EQ(lines, before);
    TArrBinChipF empty;
    // An empty set is refused even though its quotas are valid.
    EXPECT_EQ(FrequencyAdjust(empty, {}, 0, {100, 0, 0, 0}), kMsgResultEmpty);
}

TEST(ResultOpsTest, DedupPositionsMustFixTwoToSeven) {
    struct Case {
        const char* mask;
        bool ok;
    } cases[] = {{"YYnnnnnn", true}, {"YYYYYYnn", true}, {"Ynnnnnnn", false}, {"nnnnnnnn", false}, {"YYYYYYYY", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckDedupPositions(PosMaskFromText(c.mask)).empty(), c.ok) << c.mask;
    EXPECT_EQ(PosMaskText(PosMaskFromText("YYnnYYnn")), "YYnnYYnn");
}

TEST(ResultOpsTest, DedupKeepsFirstPatternsPerProjection) {
    const TPosMask fixed = PosMaskFromText("YYnnnnnn");
    const TArrBinChipF lines = Recs({"01222222", "01111111", "01000000", "10333333", "10000000", "01000000"});
    // The free parts found in the set come back sorted ascending, with '#' at the fixed positions.
    // Duplicate lines count once. With the second argument true, all 4^6 = 4096 free patterns come
    // back instead.
    const TArrBinChipF present = DedupPatterns(lines, fixed, false);
    EXPECT_EQ(Texts(present), (std::vector<std::string>{"##000000", "##111111", "##222222", "##333333"}));
    EXPECT_EQ(DedupPatterns({}, fixed, true).size(), 4096u);

    // K = 1: one line per projection, the one whose free part comes first in the user's order.
    TArrBinChipF out;
    ASSERT_TRUE(DedupByPositions(lines, fixed, present, 1, false, out));
    // The projections on the two fixed positions are "01" and "10". In the ascending order, 000000
    // is the first free part that each of them holds.
    EXPECT_EQ(Texts(out), (std::vector<std::string>{"01000000", "10000000"}));

    TArrBinChipF reversed(present.rbegin(), present.rend());
    // Reversed, the order starts 333333, 222222, 111111. "01" takes its first two, 222222 and
    // 111111, and "10" takes 333333 and 000000. The groups come out in projection order.
    ASSERT_TRUE(DedupByPositions(lines, fixed, reversed, 2, false, out));
    EXPECT_EQ(Texts(out), (std::vector<std::string>{"01222222", "01111111", "10333333", "10000000"}));

    // "全部组合": completed lines count whether or not the set holds them.
    ASSERT_TRUE(DedupByPositions(lines, fixed, reversed, 1, true, out));
    // With every pattern allowed, 333333 is first for both projections, so "01333333" appears
    // although the input does not hold it.
    EXPECT_EQ(Texts(out), (std::vector<std::string>{"01333333", "10333333"}));

    // The progress window is told the four phases in order; a cancel at the first check of the
    // last phase is reported and leaves nothing to use.
    struct Record : IProgress {
        std::vector<std::string> labels;
        bool cancel = false;
        void SetLabel(const std::string& t) override { labels.push_back(t); }
        bool IsCancelled() const override { return cancel; }
    } rec;
    ASSERT_TRUE(DedupByPositions(lines, fixed, present, 1, false, out, rec));
    EXPECT_EQ(rec.labels, (std::vector<std::string>{"正在提取投注结果，请稍等 ...", "正在对投注结果进行排序，请稍等 ...",
                                                    "正在重组投注结果，请稍等 ...", "正在处理重复结果，请稍等 ..."}));
    rec.cancel = true;
    // The labels already recorded are not cleared before this call.
    EXPECT_FALSE(DedupByPositions(lines, fixed, present, 1, false, out, rec));
}

TEST(ResultOpsTest, RecallMovesTickedLinesFromTheEnd) {
    TArrBinChipF result = Recs({"00000000"});
    TArrBinChipF removed = Recs({"11111111", "12222222", "13333333", "22222222"});
    // '*' matches any code at its position. "(12)2" plus six stars matches lines starting 12 or
    // 22.
    EXPECT_EQ(MatchingIndexes(removed, Rec("1*******")), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(MatchingIndexes(removed, Rec("(12)2******")), (std::vector<size_t>{1, 3}));
    // Ticked lines are moved from the end backwards, so index 2 is appended before index 0. The
    // unticked lines keep their order in removed. The count moved is returned.
    EXPECT_EQ(RecallLines(result, removed, {true, false, true, false}), 2u);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"00000000", "13333333", "11111111"}));
    EXPECT_EQ(Texts(removed), (std::vector<std::string>{"12222222", "22222222"}));
    EXPECT_EQ(RecallLines(result, removed, {false, false}), 0u);
    EXPECT_EQ(RecallReport(2), "本次总计回收投注数：2注");
}

TEST(ResultOpsTest, MergeCountsAndRange) {
    TArrBinChipF a = Recs({"(01)0000000", "22222222"});
    TArrBinChipF both = a;
    both.insert(both.end(), a.begin(), a.end());  // two identical sources
    // The compound expands to 00000000 and 10000000, so the two identical copies give three lines,
    // each counted twice.
    auto merged = MergeCount(both);
    ASSERT_EQ(merged.size(), 3u);
    for (const auto& m : merged) EXPECT_EQ(m.Count, 2);
    EXPECT_EQ(Text(merged[0].Line), "00000000");

    both.push_back(Rec("22222222"));
    merged = MergeCount(both);
    SortMerged(merged, TMergeOrder::CountDesc);
    EXPECT_EQ(Text(merged[0].Line), "22222222");
    EXPECT_EQ(merged[0].Count, 3);
    // Count bounds are inclusive: 3..9 keeps only the line counted three times, and 1..2 keeps the
    // other two.
    EXPECT_EQ(Texts(MergedInRange(merged, 3, 9)), (std::vector<std::string>{"22222222"}));
    EXPECT_EQ(MergedInRange(merged, 1, 2).size(), 2u);
    SortMerged(merged, TMergeOrder::TextDesc);
    EXPECT_EQ(Text(merged[0].Line), "22222222");
    EXPECT_EQ(Text(merged[2].Line), "00000000");
}

TEST(ResultOpsTest, UnionAndRestoreReport) {
    // Each position takes the union of its codes: position 0 joins 0 with (12) into (012), and
    // position 4 stays 0.
    const TBinChipF u = UnionOfRecords(Recs({"01230123", "(12)0000000"}));
    EXPECT_EQ(Text(u), "(012)(01)(02)(03)0(01)(02)(03)");
    // 选号个数 counts the chosen codes, 2 + 7 = 9. The compound stands for 2 lines.
    EXPECT_EQ(RestoreReport(Rec("(01)1111111")),
              "投注结果还原完毕，结果如下：\r\n\r\n投注复式：(01)1111111\r\n投注信息：选号个数 9，共 2 注");
}

TEST(ResultOpsTest, ShuffleIsAPermutationFixedBySeed) {
    TArrBinChipF a = FirstLines(1000), b = a;
    ShuffleRecords(a, 42);
    ShuffleRecords(b, 42);
    // The same seed gives the same order, so the shuffle is reproducible. Sorting then restores
    // the input, so no line is lost or added.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, FirstLines(1000));
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, FirstLines(1000));
}

TEST(ResultOpsTest, CommitIsUndoable) {
    TChipStream stream;
    stream.Add("(01)1111111");
    stream.Add("22222222");
    TUnDoList undo(true, 5, &stream);
    // Committing replaces the two records with one single line. Back restores the old figures: 2
    // records, 2 + 1 = 3 lines, and one compound.
    EXPECT_TRUE(CommitResult(stream, Recs({"33333333"}), &undo));
    EXPECT_EQ(stream.RecordCount, 1);
    EXPECT_EQ(stream.LineTotal, 1);
    undo.Back();
    EXPECT_EQ(stream.RecordCount, 2);
    EXPECT_EQ(stream.LineTotal, 3);
    EXPECT_EQ(stream.CompoundIndicator, 1);
}

}  // namespace
}  // namespace qzd
