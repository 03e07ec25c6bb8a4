// Merging lines into compound records and expanding them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "ModelTestUtil.h"
#include "PlainCombine.h"
#include "model/ChipStream.h"

namespace qzd {
namespace {

using test::ReferenceCombine;
using test::Rec;
using test::Texts;

TArrBinChipF Combined(const TArrBinChipF& recs, int64_t lineTotal = -1) {
    TChipStream s;
    s.SetAllChipBin(recs, lineTotal);
    EXPECT_TRUE(s.CombineResult());
    return s.GetAllChipBin();
}

TEST(ChipStreamCombineTest, SmallKnownMerges) {
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    std::vector<std::string> sixteen;
    TArrBinChipF lines;
    TChipStream::UncombineOneBinChip(Rec("(01)(01)(01)(01)0000"), lines);
    for (auto& r : lines) sixteen.push_back(test::Text(r));
    const Case cases[] = {
        {sixteen, {"(01)(01)(01)(01)0000"}},
        {{"10000000", "20000000"}, {"(12)0000000"}},
        {{"10000000", "11000000", "20000000"}, {"(12)0000000", "11000000"}},
        {{"00000000", "00000000"}, {"00000000"}},  // a duplicate folds into the first
        {{"01230123"}, {"01230123"}},             // fewer than 2 records: nothing
    };
    for (const auto& c : cases) {
        TChipStream s;
        for (auto& t : c.in) s.Add(t);
        int64_t total = s.LineTotal;
        ASSERT_TRUE(s.CombineResult());
        EXPECT_EQ(Texts(s), c.out) << c.in.front();
        EXPECT_EQ(s.LineTotal, total);  // kept as it was
        // The compound indicator counts the compound records.
        EXPECT_EQ(s.CompoundIndicator, CountRecords(s.Records(), s.RecordCount).Compounds);
    }
}

TEST(ChipStreamCombineTest, AllLinesShuffledBecomeOneRecord) {
    TChipStream s;
    s.SetAllChipBin(test::ShuffledAllLines(7), kLineCount);
    test::RecordingProgress progress;
    ASSERT_TRUE(s.CombineResult(progress));
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)"}));
    EXPECT_EQ(s.LineTotal, kLineCount);
    EXPECT_EQ(progress.Labels, (std::vector<std::string>{"正在将投注结果合成复式，请稍等 ..."}));
    EXPECT_EQ(progress.Max, int64_t{kLineCount} * 8);
    ASSERT_FALSE(progress.Positions.empty());
    EXPECT_LE(progress.Positions.back(), progress.Max);
}

// Random record sets of every kind the stream can hold: lines with and without duplicates,
// compound records, records with empty positions, sets narrow enough to merge a lot.
TEST(ChipStreamCombineTest, SameRecordsInTheSameOrderAsTheDefinedMerge) {
    std::mt19937 gen(20240601);
    struct Shape {
        int count;
        int codesPerPos;     // lines drawn from this many codes per position (1..4)
        int compoundPct;     // share of compound records
        bool allowEmpty;
        bool wideBytes = false;  // bytes above 15, as a damaged or foreign file may hold
    };
    const Shape shapes[] = {
        {2, 2, 0, false},    {3, 2, 0, false},    {10, 2, 0, false},   {50, 2, 0, false},
        {200, 2, 0, false},  {700, 3, 0, false},  {1500, 2, 0, false}, {3000, 3, 0, false},
        {120, 2, 30, false}, {800, 2, 20, false}, {300, 4, 50, true},  {2500, 4, 0, false},
        {1200, 2, 10, true}, {600, 2, 10, false, true},
    };
    for (int round = 0; round < 6; ++round) {
        for (const auto& sh : shapes) {
            std::uniform_int_distribution<int> code(0, sh.codesPerPos - 1), pct(0, 99), mask(0, 15);
            TArrBinChipF recs;
            for (int i = 0; i < sh.count; ++i) {
                TBinChipF r;
                bool compound = pct(gen) < sh.compoundPct;
                for (int p = 0; p < kPosCount; ++p) {
                    if (compound) {
                        int m = mask(gen);
                        if (m == 0 && !sh.allowEmpty) m = 1;
                        r[p] = static_cast<uint8_t>(m);
                    } else {
                        r[p] = static_cast<uint8_t>(1u << code(gen));
                    }
                }
                if (sh.wideBytes && pct(gen) < 20) r[static_cast<size_t>(mask(gen) & 7)] |= 0x30;
                recs.push_back(r);
                // Some exact duplicates, some near the end.
                if (pct(gen) < 5) recs.push_back(r);
            }
            std::shuffle(recs.begin(), recs.end(), gen);
            auto expected = ReferenceCombine(recs);
            auto got = Combined(recs);
            ASSERT_EQ(got.size(), expected.size()) << "round " << round << " count " << sh.count;
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], expected[i]) << "round " << round << " record " << i << " " << test::Text(expected[i]);
        }
    }
}

TEST(ChipStreamCombineTest, CancelLeavesTheStreamUnchanged) {
    TChipStream s;
    s.SetAllChipBin(test::ShuffledAllLines(3), kLineCount);
    const std::vector<uint8_t> before(s.Memory(), s.Memory() + s.Size());
    test::RecordingProgress progress(/*cancelAfter=*/40);
    EXPECT_FALSE(s.CombineResult(progress));
    EXPECT_EQ(progress.Checks, 41);
    EXPECT_EQ(std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size()), before);
}

TEST(ChipStreamCombineTest, ExpandingARecordListsItsLinesPositionOneSlowest) {
    TArrBinChipF out;
    TChipStream::UncombineOneBinChip(Rec("(02)1(13)00000"), out);
    std::vector<std::string> texts;
    for (auto& r : out) texts.push_back(test::Text(r));
    EXPECT_EQ(texts, (std::vector<std::string>{"01100000", "01300000", "21100000", "21300000"}));

    out.clear();
    TChipStream::UncombineOneBinChip(Rec("(02)1(13)(01)#000"), out);
    EXPECT_TRUE(out.empty());  // an empty position gives nothing

    // Only the first positions when a depth is given.
    out.assign(1, Rec("33333333"));
    TChipStream::UncombineOneBinChip(Rec("(01)(12)(01)#0000"), out, 2);
    texts.clear();
    for (auto& r : out) texts.push_back(test::Text(r));
    EXPECT_EQ(texts, (std::vector<std::string>{"33333333", "01(01)#0000", "02(01)#0000", "11(01)#0000",
                                               "12(01)#0000"}));
}

TEST(ChipStreamCombineTest, UnCombineResultExpandsEveryRecordInOrder) {
    TChipStream s;
    s.Add("(0123)(0123)(0123)(0123)(0123)(0123)(0123)0");
    s.Add("01230123");
    ASSERT_TRUE(s.UnCombineResult());
    const int n = kLineCount / 4;
    ASSERT_EQ(s.RecordCount, n + 1);
    EXPECT_EQ(s.LineTotal, n + 1);
    EXPECT_EQ(s.CompoundIndicator, 0);
    const TBinChipF* recs = s.Records();
    for (int i = 0; i < n; ++i) ASSERT_EQ(recs[i], MasksOfId(4 * i)) << i;
    EXPECT_EQ(test::Text(recs[n]), "01230123");

    // With the compound indicator at 0 nothing happens, whatever the records hold.
    TChipStream t;
    t.SetAllChipBin({Rec("(01)1111111")}, -1);
    ASSERT_EQ(t.CompoundIndicator, 0);
    t.UnCombineResult();
    EXPECT_EQ(Texts(t), (std::vector<std::string>{"(01)1111111"}));

    TChipStream u;
    u.UnCombineBinChip(Rec("0(12)000000"));
    EXPECT_EQ(Texts(u), (std::vector<std::string>{"01000000", "02000000"}));
    EXPECT_EQ(u.LineTotal, 2);
}

TEST(ChipStreamCombineTest, CombineThenExpandGivesBackTheLines) {
    auto lines = test::ShuffledAllLines(11);
    lines.resize(5000);
    TChipStream s;
    s.SetAllChipBin(lines, static_cast<int64_t>(lines.size()));
    ASSERT_TRUE(s.CombineResult());
    EXPECT_LT(s.RecordCount, 5000);
    ASSERT_NE(s.CompoundIndicator, 0);
    ASSERT_TRUE(s.UnCombineResult());
    std::set<int> want, got;
    for (auto& r : lines) want.insert(LineIdOfMasks(r));
    for (int i = 0; i < s.RecordCount; ++i) got.insert(LineIdOfMasks(s.Records()[i]));
    EXPECT_EQ(got, want);
    EXPECT_EQ(s.RecordCount, 5000);
}

TEST(ChipStreamCombineTest, TextExpansion) {
    struct Case {
        std::string in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"01230123", {"01230123"}},
        {"0(12)(03)", {"010", "013", "020", "023"}},
        {"( 1 2)0", {"10", "20"}},        // blanks inside a group are skipped
        {"(10)", {"1", "0"}},             // typed order kept
        {"(01", {}},                      // no closing bracket: nothing
        {")0(1", {}},
        {"()1", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> target;
        EXPECT_TRUE(TChipStream::UnCombineStrs({c.in}, target, false));
        EXPECT_EQ(target, c.out) << c.in;
    }
    std::vector<std::string> target;
    EXPECT_TRUE(TChipStream::UnCombineOneStr("1,02,3", target, false));
    EXPECT_EQ(target, (std::vector<std::string>{"103", "123"}));

    // A text whose expansion no bet of this game could have is passed over.
    target.clear();
    std::string huge;
    for (int i = 0; i < 12; ++i) huge += "(0123)";
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "(1)";
    EXPECT_TRUE(TChipStream::UnCombineStrs({huge, deep, "1(01)"}, target, false));
    EXPECT_EQ(target, (std::vector<std::string>{"10", "11"}));
}

TEST(ChipStreamCombineTest, TextExpansionReportsProgressAndStopsOnCancel) {
    std::vector<std::string> texts{"(01)", "(23)", "3"};
    std::vector<std::string> target;
    test::RecordingProgress progress;
    EXPECT_TRUE(TChipStream::UnCombineStrs(texts, target, true, progress));
    EXPECT_EQ(target, (std::vector<std::string>{"0", "1", "2", "3", "3"}));
    EXPECT_EQ(progress.Labels, (std::vector<std::string>{"正在进行复式分解，请稍等 ..."}));
    EXPECT_EQ(progress.Max, 3);

    target.clear();
    test::RecordingProgress cancel(/*cancelAfter=*/1);
    EXPECT_FALSE(TChipStream::UnCombineStrs(texts, target, true, cancel));
    EXPECT_EQ(target, (std::vector<std::string>{"0", "1"}));
}

}  // namespace
}  // namespace qzd
