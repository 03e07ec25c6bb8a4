// Sorting the result set by the result-menu kinds, and shuffling it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "ModelTestUtil.h"
#include "model/ChipStream.h"

namespace qzd {
namespace {

using test::Rec;
using test::Texts;

// Restores the sort hooks after a test that installs some.
struct HooksGuard {
    ~HooksGuard() { TChipStream::SortHooks() = TSortHooks{}; }
};

std::multiset<std::string> Bag(const TChipStream& s) {
    auto t = Texts(s);
    return {t.begin(), t.end()};
}

TChipStream MixedStream(uint32_t seed, int count) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> mask(1, 15);
    TChipStream s;
    for (int i = 0; i < count; ++i) {
        TBinChipF r;
        for (int p = 0; p < kPosCount; ++p) r[p] = static_cast<uint8_t>(mask(gen) & (p < 3 ? 15 : 1 | (i & 2)));
        if (r[7] == 0) r[7] = 1;
        s.AddBin(r);
    }
    return s;
}

TEST(ChipStreamSortTest, ByCharactersSortsTheMaskBytes) {
    TChipStream s;
    for (auto t : {"3(01)000000", "10000000", "(01)1111111", "00000000", "10000000"}) s.Add(t);
    const int32_t total = s.LineTotal;
    ASSERT_TRUE(s.Sort(1));
    // Mask bytes compared from position 1 on: 1 (code 0) < 2 (code 1) < 3 (codes 0, 1) < 8 (code 3).
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"00000000", "10000000", "10000000", "(01)1111111",
                                                  "3(01)000000"}));
    EXPECT_EQ(s.LineTotal, total);
}

TEST(ChipStreamSortTest, ByLineCountAscendingAndDescending) {
    struct Case {
        int kind;
        bool descending;
    };
    for (Case c : {Case{21, false}, Case{22, true}, Case{2, true}, Case{41, false}}) {
        TChipStream s = MixedStream(static_cast<uint32_t>(c.kind), 3000);
        auto before = Bag(s);
        const int32_t total = s.LineTotal;
        test::RecordingProgress progress;
        ASSERT_TRUE(s.Sort(c.kind, progress)) << c.kind;
        EXPECT_EQ(Bag(s), before);
        EXPECT_EQ(s.LineTotal, total);
        for (int i = 1; i < s.RecordCount; ++i) {
            int64_t a = RecordLineCount(s.Records()[i - 1]), b = RecordLineCount(s.Records()[i]);
            ASSERT_TRUE(c.descending ? a >= b : a <= b) << "kind " << c.kind << " at " << i;
        }
        EXPECT_EQ(progress.Labels, (std::vector<std::string>{"正在进行投注结果排序，请稍等 ..."}));
        EXPECT_EQ(progress.Max, 3000);
    }
}

TEST(ChipStreamSortTest, SortIgnoresAndClearsAnEarlierCancel) {
    TChipStream s;
    for (auto t : {"(01)(01)000000", "00000000", "(012)1111111"}) s.Add(t);
    UserCancelFlag().store(true);
    ASSERT_TRUE(s.Sort(21));
    EXPECT_FALSE(UserCancelFlag().load());
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"00000000", "(012)1111111", "(01)(01)000000"}));
}

TEST(ChipStreamSortTest, AllEqualKeysOnAFullSetStayFast) {
    TChipStream s;
    s.SetAllChipBin(test::ShuffledAllLines(5), kLineCount);
    auto before = Bag(s);
    ASSERT_TRUE(s.Sort(22));
    EXPECT_EQ(Bag(s), before);
}

TEST(ChipStreamSortTest, OddsKindsWithoutOddsAskAndGiveUp) {
    HooksGuard guard;
    struct Case {
        int kind;
        const char* question;
    };
    for (Case c : {Case{23, "本期波胆赔率数据为空，要立即进行赔率数据编辑吗？"},
                   Case{26, "本期波胆赔率数据为空，要立即进行赔率数据编辑吗？"},
                   Case{27, "本期进球数赔率数据为空，要立即进行赔率数据编辑吗？"},
                   Case{30, "本期进球数赔率数据为空，要立即进行赔率数据编辑吗？"}}) {
        for (bool answer : {false, true}) {
            TChipStream s;
            s.Add("(01)0000000");
            s.Add("11111111");
            std::vector<std::string> asked;
            QuestionFunc ask = [&](const std::string& q) {
                asked.push_back(q);
                return answer;
            };
            EXPECT_FALSE(s.Sort(c.kind, NullProgress(), ask)) << c.kind;
            EXPECT_EQ(asked, (std::vector<std::string>{c.question})) << c.kind;
            // The compound records were expanded before the odds were looked up.
            EXPECT_EQ(Texts(s), (std::vector<std::string>{"00000000", "10000000", "11111111"}));
        }
    }
}

TEST(ChipStreamSortTest, OddsKindsUseTheInstalledOddsKey) {
    HooksGuard guard;
    std::map<std::string, int> textRequests;
    auto& hooks = TChipStream::SortHooks();
    hooks.OddsText = [&](bool score) -> std::string {
        ++textRequests[score ? "score" : "goals"];
        return score ? "" : "goal odds";  // score odds missing until edited
    };
    hooks.EditOdds = [](bool score) { return std::string(score ? "edited score odds" : ""); };
    std::vector<std::pair<int, std::string>> keyed;
    hooks.OddsKey = [&](int k, const std::string& odds) -> TOddsKeyFunc {
        keyed.emplace_back(k, odds);
        // Key: the code of position 1 as a fixed-point value.
        return [](const TBinChipD& line) { return int64_t{line[0]} * 10000; };
    };
    TChipStream s;
    for (auto t : {"20000000", "(13)1111111", "00000000"}) s.Add(t);

    ASSERT_TRUE(s.Sort(27));  // goal-count odds sum, ascending
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"00000000", "11111111", "20000000", "31111111"}));
    EXPECT_EQ(keyed.back(), (std::pair<int, std::string>{7, "goal odds"}));

    std::vector<std::string> asked;
    ASSERT_TRUE(s.Sort(24, NullProgress(), [&](const std::string& q) {
        asked.push_back(q);
        return true;
    }));  // score odds sum, descending, after editing the odds
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(keyed.back(), (std::pair<int, std::string>{4, "edited score odds"}));
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"31111111", "20000000", "11111111", "00000000"}));
    EXPECT_EQ(textRequests["goals"], 1);
    EXPECT_EQ(textRequests["score"], 1);
}

TEST(ChipStreamSortTest, RandSortShufflesAndKeepsTheTotals) {
    TChipStream s;
    s.SetAllChipBin(test::ShuffledAllLines(1), kLineCount);
    s.SetAllChipBin(s.GetAllChipBin(), 1234);  // totals that do not follow from the records
    auto before = Texts(s);
    ASSERT_TRUE(s.RandSort());
    auto after = Texts(s);
    EXPECT_NE(after, before);
    EXPECT_EQ(std::multiset<std::string>(after.begin(), after.end()),
              std::multiset<std::string>(before.begin(), before.end()));
    EXPECT_EQ(s.LineTotal, 1234);
    EXPECT_EQ(s.CompoundIndicator, 0);  // no compound records
    TChipStream empty;
    EXPECT_TRUE(empty.RandSort());
}

}  // namespace
}  // namespace qzd
