/*
 * Checks the 24-line pick over line ids. The spectrum-based counts of shared positions, one-away
 * neighbours and group neighbours are compared with the pair-by-pair reference counts on random,
 * repeated, clustered, star-shaped and single-line sets, and with the closed-form counts over the
 * whole space. The fast, standard and group forms are then checked to agree where they must and to
 * apply tolerance as tabled. Condition texts must parse, print back and fail with exact messages.
 * RunPick24 must expand compound records of a result stream, while refusals, cancels and an empty
 * stream leave the stream as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "TestUtil.h"
#include "core/validate/PlainPick24.h"
#include "data/DbQuery.h"
#include "model/ChipStream.h"
#include "validate/Pick24.h"

namespace qzd {
namespace {

using test::PlainGroupCounts;
using test::PlainShotCounts;

// Precondition: codes holds at least kPosCount characters, each '0' to '3'; each becomes one
// position's code before LineIdOf packs them.
int Id(const std::string& codes) {
    TBinChipD v{};
    for (int i = 0; i < kPosCount; ++i) v[i] = static_cast<uint8_t>(codes[i] - '0');
    return LineIdOf(v);
}

// n line ids drawn at random; with duplicates allowed the set may hold a line more than once.
std::vector<int> RandomIds(size_t n, unsigned seed, bool duplicates) {
    // A fixed seed gives the same set on every run, so a failing case repeats.
    std::mt19937 rng(seed);
    if (duplicates) {
        // Each id is drawn independently over the whole space, so repeats come only by chance.
        std::uniform_int_distribution<int> any(0, kLineCount - 1);
        std::vector<int> ids(n);
        for (int& id : ids) id = any(rng);
        return ids;
    }
    // Shuffling every id and keeping the first n gives n distinct ids; n must not exceed
    // kLineCount.
    std::vector<int> all(kLineCount);
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(n);
    return all;
}

// Clustered sets (all lines inside a few codes per position) have many close neighbours, which
// uniform sets of a few thousand lines lack.
std::vector<int> ClusteredIds(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> code(0, 1);
    std::vector<int> ids(n);
    for (int& id : ids) {
        TBinChipD v{};
        // Two codes per position (0 or 1, but 2 or 3 on positions 0, 3 and 6) allow only 2^8 = 256
        // distinct lines, so 2000 ids repeat many of them.
        for (int i = 0; i < kPosCount; ++i) v[i] = static_cast<uint8_t>(code(rng) + (i % 3 == 0 ? 2 : 0));
        id = LineIdOf(v);
    }
    return ids;
}

// A line and its 24 one-away neighbours.
std::vector<int> StarIds(const std::string& centre) {
    // The centre sits at index 0, followed by 8 positions × 3 other codes = 24 neighbours, 25 ids
    // in all. Two neighbours differ in one position when they change the same position, else in
    // two.
    std::vector<int> ids{Id(centre)};
    for (int pos = 0; pos < kPosCount; ++pos)
        for (char c = '0'; c <= '3'; ++c)
            if (c != centre[pos]) {
                std::string s = centre;
                s[pos] = c;
                ids.push_back(Id(s));
            }
    return ids;
}

// --- counting against the pairwise definition ---------------------------------------------------

struct SetCase {
    const char* Name;
    std::vector<int> Ids;
};

std::vector<SetCase> ComparisonSets() {
    return {
        {"10 distinct", RandomIds(10, 1, false)},
        {"100 with repeats", RandomIds(100, 2, true)},
        {"1000 distinct", RandomIds(1000, 3, false)},
        {"2000 clustered", ClusteredIds(2000, 4)},
        {"5000 distinct", RandomIds(5000, 5, false)},
        {"5000 with repeats", RandomIds(5000, 6, true)},
        {"star", StarIds("01230123")},
        {"one line", {Id("33333333")}},
    };
}

TEST(Pick24Counting, ShotCountsEqualThePairwiseCountsAtEveryK) {
    for (const SetCase& c : ComparisonSets()) {
        std::vector<TShotCounts> fast;
        ASSERT_TRUE(ShotCountsOf(c.Ids, fast));
        // Whole vectors are compared, so every line's count at every k from 0 to 8 must match.
        EXPECT_EQ(fast, PlainShotCounts(c.Ids)) << c.Name;
    }
}

TEST(Pick24Counting, ShotCountsOverAllLinesAreTheBinomialCounts) {
    // Over the whole space every line has C(8,k)·3^(8-k) lines sharing exactly k positions with
    // it, which is what the two billion pairs would count.
    std::vector<int> all(kLineCount);
    std::iota(all.begin(), all.end(), 0);
    std::vector<TShotCounts> counts;
    ASSERT_TRUE(ShotCountsOf(all, counts));
    // The entries add to 65535, every other line exactly once; k = 8 stays 0 because a line is not
    // paired with itself.
    const uint32_t expected[9] = {6561, 17496, 20412, 13608, 5670, 1512, 252, 24, 0};
    for (size_t i = 0; i < counts.size(); ++i)
        for (int k = 0; k <= kPosCount; ++k) ASSERT_EQ(counts[i][k], expected[k]) << "line " << i << " k " << k;
}

TEST(Pick24Counting, GroupCountsEqualThePairwiseCounts) {
    // Bit pos of a mask selects position pos, as PlainDistance reads it; 0x00 selects nothing, so
    // every distance is 0 and every count 0.
    const uint8_t masks[] = {0xFF, 0x01, 0x81, 0x55, 0xAA, 0x0F, 0x7E, 0x00};
    for (const SetCase& c : ComparisonSets()) {
        if (c.Ids.size() > 2000) continue;  // the pairwise side is slow; the standard test covers 5000
        for (uint8_t mask : masks) {
            std::vector<uint32_t> fast;
            ASSERT_TRUE(GroupCountsOf(c.Ids, mask, fast));
            EXPECT_EQ(fast, PlainGroupCounts(c.Ids, mask)) << c.Name << " mask " << SelectOfMask(mask);
        }
    }
}

TEST(Pick24Counting, OneAwayCountsIgnoreRepeatsOfANeighbour) {
    // "00000000" twice next to "00000001": the pairwise count at k = 7 sees both copies, the
    // one-away count sees the neighbour line once.
    const std::vector<int> ids{Id("00000000"), Id("00000000"), Id("00000001")};
    EXPECT_EQ(OneAwayCountsOf(ids), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(PlainShotCounts(ids)[2][7], 2u);
}

// --- the three forms ----------------------------------------------------------------------------

TEST(Pick24Forms, StarKeepsOnlyTheCentreAtTwentyFour) {
    const std::vector<int> star = StarIds("12301230");
    // In the star the centre is one away from all 24 neighbours. Each neighbour is one away from
    // the centre and from the two other codes at its changed position, 3 in all. Only index 0
    // falls in 24..24.
    const TPickOutcome fast = FastValidate26(star, {24, 24});
    EXPECT_EQ(fast.Kept, std::vector<int>{0});
    const TOneAwayStat stat = OneAwayStat(star, {24, 24});
    EXPECT_EQ(stat.Lines[24], 1);
    EXPECT_EQ(stat.Lines[3], 24);
    EXPECT_EQ(stat.Total, 25);
    EXPECT_EQ(stat.Inside, 1);
}

TEST(Pick24Forms, StandardAtSevenIsTheFastPickOnSetsWithoutRepeats) {
    for (const SetCase& c : {SetCase{"clustered", RandomIds(3000, 7, false)}, SetCase{"star", StarIds("00112233")}}) {
        for (TPickRange r : {TPickRange{16, 24}, TPickRange{0, 0}, TPickRange{1, 3}}) {
            // One condition at k = 7 counts lines sharing seven positions, that is lines one away,
            // so on sets without repeats it must keep what the fast pick keeps.
            const TPickOutcome standard = DoBit26Validate(c.Ids, {{7, r}}, {});
            EXPECT_EQ(standard.Kept, FastValidate26(c.Ids, r).Kept) << c.Name << " " << r.Min << "-" << r.Max;
        }
    }
    // A dense set where ranges 16..24 actually keep something.
    std::vector<int> dense(kLineCount);
    std::iota(dense.begin(), dense.end(), 0);
    // By the encoding PlainDistance reads, the lower half of the ids fixes the first position to
    // code 0 or 1. Each line then has 21 + 1 = 22 one-away neighbours inside, within 16..24.
    dense.resize(kLineCount / 2);
    const TPickOutcome standard = DoBit26Validate(dense, {{7, {16, 24}}}, {});
    EXPECT_FALSE(standard.Kept.empty());
    EXPECT_EQ(standard.Kept, FastValidate26(dense, {16, 24}).Kept);
}

TEST(Pick24Forms, StandardPickEqualsThePairwisePickWithTolerance) {
    const std::vector<int> ids = ClusteredIds(1500, 8);
    // Four conditions let a line break several at once, so the violation counts the tolerance
    // judges range from 0 to 4.
    const std::vector<TShotCond> conds{{7, {2, 5}}, {6, {10, 40}}, {5, {0, 120}}, {3, {100, 10000}}};
    // Cases: tolerance off, 0 to 1 violations allowed, and 1 to 2 allowed.
    for (TPickTolerance tol : {TPickTolerance{}, TPickTolerance{true, 0, 1}, TPickTolerance{true, 1, 2}}) {
        const TPickOutcome fast = DoBit26Validate(ids, conds, tol);
        EXPECT_EQ(fast.Kept, test::PlainStandardPick(ids, conds, tol)) << tol.On << tol.Min << tol.Max;
    }
}

TEST(Pick24Forms, GroupOfAllPositionsAtZeroKeepsTheLonelyLines) {
    // Two neighbours, and a line four positions away from both.
    const std::vector<int> ids{Id("00000000"), Id("33330000"), Id("00000001")};
    // Range 0..0 over all positions keeps lines with no one-away neighbour. 00000000 and 00000001
    // have one each, and 33330000 has none, so only index 1 stays.
    const TPickOutcome r = DoBitFilter(ids, {{0xFF, {0, 0}}}, {});
    EXPECT_EQ(r.Kept, std::vector<int>{1});
}

TEST(Pick24Forms, GroupCountsOnlyTheSelectedPositions) {
    // Mask YYnnnnnn: "01…" and "00…" differ in one selected position whatever the rest holds;
    // "11…" differs in both selected positions; "00333333" matches all selected positions.
    const std::vector<int> ids{Id("00000000"), Id("01123123"), Id("11000000"), Id("00333333")};
    std::vector<uint32_t> counts;
    ASSERT_TRUE(GroupCountsOf(ids, MaskOfSelect("YYnnnnnn"), counts));
    // Over positions 0 and 1: 01 is one away from 00, 11 and the second 00, giving 3. 00 against
    // 00 differs nowhere, and 11 against 00 differs twice, so the others get 1.
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 3, 1, 1}));
}

TEST(Pick24Forms, ToleranceDecisionsOfTheTwoForms) {
    struct Case {
        TPickTolerance Tol;
        int Violations;
        bool Standard, Group;
    } cases[] = {
        {{false, 0, 0}, 0, true, true},
        {{false, 0, 0}, 1, false, false},
        {{true, 0, 1}, 1, true, true},
        {{true, 0, 1}, 2, false, false},
        // A tolerance minimum above 0 removes the lines that violate too little in the standard
        // form; the group form always keeps a line without violation.
        {{true, 1, 2}, 0, false, true},
        {{true, 1, 2}, 2, true, true},
        {{true, 1, 2}, 3, false, false},
    };
    // Both forms are checked with the same case, so the table states where they agree and the
    // single place they differ.
    for (const Case& c : cases) {
        EXPECT_EQ(StandardKeeps(c.Violations, c.Tol), c.Standard) << c.Tol.Min << "-" << c.Tol.Max << " v" << c.Violations;
        EXPECT_EQ(GroupKeeps(c.Violations, c.Tol), c.Group) << c.Tol.Min << "-" << c.Tol.Max << " v" << c.Violations;
    }
}

// --- texts --------------------------------------------------------------------------------------

TEST(Pick24Texts, StandardConditions) {
    std::vector<TShotCond> conds;
    // Items may be split by ';' or a newline, with spaces after ';'. The text comes back joined by
    // ';' without spaces.
    EXPECT_EQ(ParseShotConds("7:16-24; 6:0-10000\n1:3-3", conds), "");
    EXPECT_EQ(ShotCondsText(conds), "7:16-24;6:0-10000;1:3-3");
    struct Bad {
        const char* Text;
        const char* Message;
    } bad[] = {
        {"7:20-16", kMsgPick24MinAboveMax},
        {"8:1-2", "对不起，校验条件格式错误：8:1-2"},
        {"0:1-2", "对不起，校验条件格式错误：0:1-2"},
        {"7:0-25", "对不起，校验条件格式错误：7:0-25"},
        {"6:0-10001", "对不起，校验条件格式错误：6:0-10001"},
        {"7:16-24;7:0-3", "对不起，校验条件格式错误：7:0-3"},
        {"7:a-3", "对不起，校验条件格式错误：7:a-3"},
        {"7 16-24", "对不起，校验条件格式错误：7 16-24"},
        {"7:-1-3", "对不起，校验条件格式错误：7:-1-3"},
    };
    // Per the table, k must be 1 to 7, the maximum 24 at k = 7 but up to 10000 at k = 6, and a
    // repeated k is refused. Each failure empties conds even after an earlier success.
    for (const Bad& b : bad) {
        EXPECT_EQ(ParseShotConds(b.Text, conds), b.Message) << b.Text;
        EXPECT_TRUE(conds.empty()) << b.Text;
    }
}

TEST(Pick24Texts, GroupConditions) {
    TGroupCond c;
    // Mask letters are read in either case and printed back as Y and n.
    EXPECT_EQ(ParseGroupCond("yNynYNYN:8~24", c), "");
    EXPECT_EQ(GroupCondText(c), "YnYnYnYn:8~24");
    // The maximum is read from ten characters at most: what follows them is not read.
    EXPECT_EQ(ParseGroupCond("YYYYYYYY:0~0000000024xyz", c), "");
    EXPECT_EQ(c.Range.Max, 24);
    std::vector<TGroupCond> list;
    // Empty pieces left by a trailing ';' or CRLF are skipped.
    EXPECT_EQ(ParseGroupConds("YYnnnnnn:1~2;\r\nnnnnnnYY:0~24\r\n", list), "");
    ASSERT_EQ(list.size(), 2u);
    // nnnnnnYY selects positions 6 and 7: 0x40 | 0x80.
    EXPECT_EQ(list[1].Mask, 0xC0);
    const std::string longMask(200, 'Y');
    struct Bad {
        std::string Text, Message;
    } bad[] = {
        {"YYYYYYYY:9~8", kMsgPick24MinAboveMax},
        {"YYYYYYY:0~8", "对不起，校验条件格式错误：YYYYYYY:0~8"},
        {"YYYYYYYX:0~8", "对不起，校验条件格式错误：YYYYYYYX:0~8"},
        {"YYYYYYYY:0-8", "对不起，校验条件格式错误：YYYYYYYY:0-8"},
        {"YYYYYYYY:0~25", "对不起，校验条件格式错误：YYYYYYYY:0~25"},
        {"YYYYYYYY~0:8", "对不起，校验条件格式错误：YYYYYYYY~0:8"},
        {longMask + ":0~1", "对不起，校验条件格式错误：" + std::string(80, 'Y') + "…"},
    };
    for (const Bad& b : bad) EXPECT_EQ(ParseGroupConds(b.Text, list), b.Message) << b.Text;
    // The list is left empty after a failed parse.
    EXPECT_TRUE(list.empty());
}

TEST(Pick24Texts, Ranges) {
    TPickRange r;
    EXPECT_EQ(ParsePickRange("3-24", kOneAwayMax, r), "");
    EXPECT_EQ(r.Min, 3);
    EXPECT_EQ(ParsePickRange("5-4", kOneAwayMax, r), kMsgPick24MinAboveMax);
    // 3-24 passes and 0-25 fails, so kOneAwayMax caps the maximum at 24; a lone number without '-'
    // is refused.
    EXPECT_EQ(ParsePickRange("0-25", kOneAwayMax, r), "对不起，校验条件格式错误：0-25");
    EXPECT_EQ(ParsePickRange("12", kOneAwayMax, r), "对不起，校验条件格式错误：12");
}

TEST(Pick24Texts, StatisticsPageMarksTheRangeInRed) {
    // The star at 24..24 gives 24 lines with three neighbours, 24/25 = 96.00%, and the centre,
    // 1/25 = 4.00%. Only the centre's row and the count inside the range are printed in red.
    const TOneAwayStat stat = OneAwayStat(StarIds("00000000"), {24, 24});
    const std::string html = OneAwayStatHtml(stat);
    EXPECT_NE(html.find("<tr align=\"center\"><td><b>3</b></td><td>24</td><td>96.00%</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<tr align=\"center\"><td><b>24</b></td><td><font color=red>1</font></td>"
                        "<td><font color=red>4.00%</font></td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<td><b>合计</b></td><td>25</td><td>100.00%</td>"), std::string::npos);
    EXPECT_NE(html.find("<td><b>符合条件注</b></td><td><font color=red>1</font></td>"), std::string::npos);
}

// --- on a result set ----------------------------------------------------------------------------

class CancelAfter : public IProgress {
public:
    // Reports cancelled on every query.
    bool IsCancelled() const override { return true; }
};

TEST(Pick24Run, ExpandsCompoundRecordsAndKeepsTheOrder) {
    TChipStream s;
    s.Add("33333333");
    s.Add("0000000(01)");  // expands to 00000000, 00000001: neighbours
    s.Add("00000002");
    s.UpdateHead();
    TPickRequest req;
    req.Kind = TPickKind::Fast;
    // Keeping lines with 1 to 24 one-away neighbours drops 33333333, which has none. 00000000,
    // 00000001 and 00000002 are pairwise one away, so all three stay.
    req.Fast = {1, 24};
    const TPickRun run = RunPick24(s, req);
    ASSERT_TRUE(run.Ok()) << run.Message;
    // Before counts expanded lines: three records give 4.
    EXPECT_EQ(run.Before, 4);
    EXPECT_EQ(run.After, 3);
    // Survivors keep their entry order and come back as plain records, so LineTotal equals their
    // count.
    EXPECT_EQ(test::Texts(s), (std::vector<std::string>{"00000000", "00000001", "00000002"}));
    EXPECT_EQ(s.LineTotal, 3);
    EXPECT_EQ(Pick24DoneText(run.After), "处理后总投注数为：3注");
}

TEST(Pick24Run, RefusalsAndCancelLeaveTheSetAsItWas) {
    TChipStream s;
    s.Add("00000000");
    s.Add("00000001");
    s.UpdateHead();
    // The first and last texts together snapshot the stream, compared after each refused or
    // cancelled run.
    const std::string before = test::Texts(s).front() + test::Texts(s).back();

    // A group pick without group conditions is refused before anything runs.
    TPickRequest group;
    group.Kind = TPickKind::Group;
    TPickRequest badTol;
    badTol.Kind = TPickKind::Standard;
    badTol.Shots = {{7, {0, 24}}};
    // A tolerance minimum 2 above maximum 1 is refused with the min-above-max message.
    badTol.Tol = {true, 2, 1};
    TPickRequest fast;
    TPickRequest standard = badTol;
    // The same conditions with default tolerance are valid, so only the cancel can stop this run.
    standard.Tol = {};
    struct Case {
        TPickRequest Request;
        bool Cancel;
        std::string Message;
    } cases[] = {
        {group, false, kMsgPick24NoCondition},
        {badTol, false, kMsgPick24MinAboveMax},
        {fast, true, kMsgRunCancelled},
        {standard, true, kMsgRunCancelled},
    };
    for (const Case& c : cases) {
        CancelAfter cancel;
        // Only the cancel cases get the sink, and Cancelled must be set exactly for them.
        const TPickRun run = c.Cancel ? RunPick24(s, c.Request, cancel) : RunPick24(s, c.Request);
        EXPECT_EQ(run.Message, c.Message);
        EXPECT_EQ(run.Cancelled, c.Cancel);
        EXPECT_EQ(test::Texts(s).front() + test::Texts(s).back(), before);
        EXPECT_EQ(s.RecordCount, 2);
    }

    TChipStream empty;
    // An empty stream is refused with its own message.
    const TPickRun run = RunPick24(empty, fast);
    EXPECT_EQ(run.Message, kMsgResultEmpty);
}

}  // namespace
}  // namespace qzd
