// The history, hit and media kinds on the sample history: each kind's kept lines against a count
// made here without the kind's own tables.
#include <gtest/gtest.h>

#include <set>

#include "HistMediaTestUtil.h"
#include "filter/HistInheritFilters.h"
#include "filter/HistKjRecFilter.h"
#include "filter/HistShotFilters.h"
#include "filter/LotFunc.h"
#include "filter/MediaBatch.h"
#include "filter/MediaFilters.h"

namespace qzd::histtest {
namespace {

// Reads the first eight characters as base-4 digits with position 1 most significant, the inverse
// of Codes; for example "10000000" gives 1·4^7 = 16384. The text needs at least eight characters,
// each '0' to '3'.
int LineIdOfText(const std::string& codes) {
    int id = 0;
    for (int i = 0; i < 8; ++i) id = id * 4 + (codes[i] - '0');
    return id;
}

// Counts the positions whose codes differ, so the result lies in 0..8 and is 0 only for the same
// line.
int Distance(int a, int b) {
    const auto x = Codes(a), y = Codes(b);
    int d = 0;
    for (int i = 0; i < 8; ++i) d += x[i] != y[i];
    return d;
}

class HistSample : public SampleHistoryTest {
protected:
    // An issue in the middle of the history, with a draw and tips.
    static std::string MidIssue() {
        // Draws is ordered by issue, so this picks the middle drawn issue; with 300 draws it is
        // index 150. It is then used both as the current issue and as the issue whose tips are
        // read.
        auto d = Draws();
        return d[d.size() / 2].first;
    }
};

TEST_F(HistSample, DrawHistoryDistanceZeroRemovesExactlyThePastDraws) {
    const std::string issue = MidIssue();
    CurIssue = issue;
    // A set, because a result drawn twice is still one line, and each line can fail only once.
    std::set<int> past;
    for (const auto& [i, r] : Draws())
        if (i < issue && r.size() >= 8) past.insert(LineIdOfText(r));
    // Guards against a short history, where the count comparison below would prove little.
    ASSERT_GT(past.size(), 200u);

    TFilterFactory fac;
    TFilter* f = Prepared(fac, "开奖历史过滤", "D0;");
    // With distance 0 the only lines that fail should be the past draws themselves.
    EXPECT_EQ(CountFailed(*f), static_cast<int>(past.size()));
    for (int id : past) {
        SetCurLineId(id);
        // Each past draw must fail with exactly 1, not just with a positive value.
        EXPECT_EQ(f->Execute(CurLine().TextView()), 1);
    }
}

TEST_F(HistSample, DrawHistoryDistancesZeroAndOne) {
    CurIssue = MidIssue();
    std::vector<int> past;
    for (const auto& [i, r] : Draws())
        if (i < CurIssue) past.push_back(LineIdOfText(r));
    TFilterFactory fac;
    TFilter* f = Prepared(fac, "开奖历史过滤", "D0;D1;");
    // Lines within one position of any earlier draw, which is the union that D0 and D1 together
    // should remove.
    const int expected = CountWhere([&](int id) {
        for (int p : past)
            if (Distance(id, p) <= 1) return true;
        return false;
    });
    EXPECT_EQ(CountFailed(*f), expected);
}

TEST_F(HistSample, DrawHistoryToleranceCountsTheDrawsAtTheDistance) {
    CurIssue = MidIssue();
    std::vector<int> past;
    for (const auto& [i, r] : Draws())
        if (i < CurIssue) past.push_back(LineIdOfText(r));
    // Keep only lines that lie exactly two positions away from between 3 and 5 past draws.
    TFilterFactory fac;
    // A line two positions away from exactly 4 past draws is kept. One that is two positions away
    // from only 2 of them fails.
    TFilter* f = Prepared(fac, "开奖历史过滤", "E|3-5\r\nD2;");
    const int expectedFails = CountWhere([&](int id) {
        int n = 0;
        for (int p : past) n += Distance(id, p) == 2;
        // This is the failing side of the tolerance, counted outside 3..5.
        return n < 3 || n > 5;
    });
    EXPECT_EQ(CountFailed(*f), expectedFails);
}

TEST_F(HistSample, ShotNumberAgainstTheTipsOfTheIssue) {
    const std::string issue = MidIssue();
    const auto tips = Tips(issue);
    ASSERT_EQ(tips.size(), 12u);
    std::string text;
    std::vector<std::array<unsigned, 8>> masks;
    for (size_t i = 0; i < tips.size(); ++i) {
        // Half the tips keep lines hitting 3..6, the other half remove lines hitting 7..8.
        const bool remove = i % 2;
        // Lines are marked as removal lines by index parity. For i = 0 this keeps lines hitting
        // tip 0 three to six times, and for i = 1 it removes lines hitting tip 1 seven or eight
        // times.
        text += TShotNumFilter::MakeLine(remove, tips[i].second, remove ? 7 : 3, remove ? 8 : 6) + "\r\n";
        masks.push_back(Masks(tips[i].second));
    }
    TFilterFactory fac;
    // The "E|0-1" header lets a line break at most one of the twelve conditions, matching the
    // fails <= 1 check below.
    TFilter* f = Prepared(fac, "命中场次过滤", "E|0-1\r\n" + text);
    const int kept = kLineCount - CountFailed(*f);
    const int expected = CountWhere([&](int id) {
        int fails = 0;
        for (size_t i = 0; i < masks.size(); ++i) {
            const int h = Hits(id, masks[i]);
            // Hits never exceed 8, so h >= 7 covers both 7 and 8.
            fails += (i % 2) ? (h >= 7) : (h < 3 || h > 6);
        }
        return fails <= 1;
    });
    EXPECT_EQ(kept, expected);
    // Together with the next check, this makes sure the comparison is not satisfied trivially by
    // keeping all lines or none.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, kLineCount);
}

TEST_F(HistSample, AverageHitsAgainstTheTipsOfTheIssue) {
    const auto tips = Tips(MidIssue());
    std::vector<std::string> chips;
    std::vector<std::array<unsigned, 8>> masks;
    for (const auto& t : tips) {
        chips.push_back(t.second);
        masks.push_back(Masks(t.second));
    }
    TFilterFactory fac;
    TFilter* f = Prepared(fac, "平均命中过滤", TShotAvgFilter::MakeText("2.8", "4.8", chips));
    const int kept = kLineCount - CountFailed(*f);
    const int expected = CountWhere([&](int id) {
        int sum = 0;
        for (const auto& m : masks) sum += Hits(id, m);
        // mean in [2.8, 4.8] <=> 28 n <= 10 sum <= 48 n
        const int n = static_cast<int>(masks.size());
        // Integers avoid rounding at the bounds. With 12 tips and sum 40 the checks are 400 >= 336
        // and 400 <= 576, so the line is kept.
        return 10 * sum >= 28 * n && 10 * sum <= 48 * n;
    });
    EXPECT_EQ(kept, expected);
    EXPECT_GT(kept, 1000);
}

TEST_F(HistSample, HistoryIndicatorOfThePreviousDraw) {
    const std::string issue = MidIssue();
    CurIssue = issue;
    std::string prev;
    // Draws is ascending, so after the loop prev holds the last draw before the issue.
    for (const auto& [i, r] : Draws())
        if (i < issue) prev = r;
    int prevSum = 0;
    // This is the code sum of that draw. G0 should fail exactly the lines whose code sum equals
    // it.
    for (char c : prev) prevSum += c - '0';
    TFilterFactory fac;
    TFilter* f = Prepared(fac, "历史指标排除过滤", "G0:进球和值");
    const int expected = CountWhere([&](int id) {
        int s = 0;
        for (int c : Codes(id)) s += c;
        return s == prevSum;
    });
    EXPECT_EQ(CountFailed(*f), expected);
}

TEST_F(HistSample, HistoryKindsBeyondTheHistoryFailAndSayWhy) {
    const std::string first = Draws().front().first;
    const std::string second = Draws()[1].first;
    struct Case {
        std::string issue, kind, text, reason;
    };
    // The exact reason expected when no draw exists before the issue.
    const std::string none = "没有历史开奖数据（第 " + first + " 期之前没有开奖结果）";
    const Case cases[] = {
        {first, "历史指标排除过滤", "G0:进球和值", none},
        {first, "开奖历史过滤", "D0;", none},
        {second, "历史指标排除过滤", "G1:进球和值", THisItemFilter::kIncompleteReason},  // one draw before it
    };
    for (const auto& c : cases) {
        CurIssue = c.issue;
        TFilterFactory fac;
        TFilter* f = fac.Add(c.kind);
        f->FilterStr = c.text;
        EXPECT_FALSE(f->Prepare()) << c.kind;
        EXPECT_EQ(f->PrepareError, c.reason) << c.kind;
    }
    CurIssue = second;
    TFilterFactory fac;
    // D0 prepares on the second issue, where one earlier draw exists, even though G1 cannot
    // prepare there.
    EXPECT_TRUE(Prepared(fac, "开奖历史过滤", "D0;")->Prepared);
}

// The .jsm files of the sample are the super media files of their issues.
std::vector<std::string> JsmFiles(const std::vector<std::string>& issues) {
    std::vector<std::string> v;
    // One file per issue, looked up under the sample's history/media folder.
    for (const auto& i : issues) v.push_back(SampleFile("history/media/" + i + ".jsm"));
    return v;
}

// Whether the line fails a sample .jsm file: every tip there keeps lines hitting it 4..6 times.
bool FailsSampleFile(int id, const std::vector<std::array<unsigned, 8>>& tips) {
    for (const auto& m : tips) {
        // A single tip hit outside 4..6 is enough for the line to fail the file.
        const int h = Hits(id, m);
        if (h < 4 || h > 6) return true;
    }
    return false;
}

std::vector<std::array<unsigned, 8>> SampleFileTips(const std::string& issue) {
    std::vector<std::array<unsigned, 8>> v;
    // There is no ORDER BY here, because FailsSampleFile checks every tip and does not depend on
    // their order.
    dmLottery.ForEach("SELECT Commend FROM FL_MediaCommend WHERE LotIssue = ?", {issue}, [&](const DbRow& r) {
        v.push_back(Masks(r.Str(0)));
        return true;
    });
    return v;
}

TEST_F(HistSample, SuperMediaFileAsConditionText) {
    const std::string issue = MidIssue();
    TFilterFactory fac;
    // The file path itself serves as the condition text of the kind.
    TFilter* f = Prepared(fac, "超级媒体过滤", JsmFiles({issue})[0]);
    const auto tips = SampleFileTips(issue);
    EXPECT_EQ(CountFailed(*f), CountWhere([&](int id) { return FailsSampleFile(id, tips); }));
}

TEST_F(HistSample, BatchOfThreeFilesWithTotalOneKeepsLinesFailingExactlyOne) {
    const auto draws = Draws();
    const std::vector<std::string> issues{draws[100].first, draws[101].first, draws[102].first};
    TFilterFactory fac;
    TMediaBatch batch;
    batch.Files = JsmFiles(issues);
    batch.TotalOn = true;
    // With the total range 1..1, a line survives only if it fails exactly one of the three files.
    batch.Low = batch.High = 1;
    BuildMediaBatch(fac, batch);
    // The factory must prepare before IsDelete is asked about any line.
    ASSERT_TRUE(fac.Prepare({}));

    std::vector<std::vector<std::array<unsigned, 8>>> tips;
    for (const auto& i : issues) tips.push_back(SampleFileTips(i));
    int kept = 0;
    for (int id = 0; id < kLineCount; ++id) {
        SetCurLineId(id);
        kept += !fac.IsDelete(CurLine().TextView());
    }
    const int expected = CountWhere([&](int id) {
        int failing = 0;
        for (const auto& t : tips) failing += FailsSampleFile(id, t);
        return failing == 1;
    });
    EXPECT_EQ(kept, expected);
    EXPECT_GT(kept, 0);
}

TEST_F(HistSample, PairRangesFromTheStoredHitCounts) {
    const auto tips = Tips(MidIssue());
    const std::string a = tips[0].first, b = tips[1].first;
    // Independent histogram of the stored differences over the last 50 common issues.
    std::vector<int> hist(17, 0);
    dmLottery.ForEach(
        "SELECT x.MatchNum, y.MatchNum FROM FL_MediaCommend x, FL_MediaCommend y WHERE x.LotIssue = y.LotIssue "
        "AND x.MediaName = ? AND y.MediaName = ? AND x.MatchNum > 0 AND y.MatchNum > 0 ORDER BY x.LotIssue DESC LIMIT 50",
        {a, b}, [&](const DbRow& r) {
            ++hist[r.Int(0) - r.Int(1) + 8];
            return true;
        });
    // The stored-count histogram of the pair must match the one counted here straight from the
    // table.
    EXPECT_EQ(TSupMCompFlt::ShotDiffCount(a, b), hist);

    std::vector<std::string> lines{a + "|" + tips[0].second + "-" + b + "|" + tips[1].second + ":0~0|0~0"};
    TSupMCompFlt comp;
    TAutoRangeSetting s;
    s.Rate = 10000;
    ASSERT_EQ(comp.FAutoFltRange(lines, s), 1);
    // lo and hi move to the first and last non-empty bins, then get shifted back by 8. Bins 5 and
    // 12 give "-3~4".
    int lo = 0, hi = 16;
    while (hist[lo] == 0) ++lo;
    while (hist[hi] == 0) --hi;
    const std::string full = std::to_string(lo - 8) + "~" + std::to_string(hi - 8);
    // With this Rate, the test expects both ranges after the last ':' to become the full observed
    // span.
    EXPECT_EQ(lines[0].substr(lines[0].rfind(':') + 1), full + "|" + full);

    // The same-hit line carries a "DC:" prefix and a single range, unlike the pair line above.
    std::vector<std::string> same{"DC:" + a + "|" + tips[0].second + "-" + b + "|" + tips[1].second + ":0~0"};
    TMtSameHitFlt sh;
    ASSERT_EQ(sh.FAutoFltRange(same, s), 1);
    // The same-hit histogram counts the last 50 common issues that have a draw.
    const auto sameHist = TMtSameHitFlt::SameHitErrCount(a, b, 2);
    int total = 0;
    for (int v : sameHist) total += v;
    // Takes the last 50 common issues and counts those whose trimmed result has more than two
    // characters. A result of -1 would mean the query gave no value.
    const int64_t drawn = dmLottery.GetFirstValInt(
        "SELECT COUNT(*) FROM (SELECT x.LotIssue FROM FL_MediaCommend x, FL_MediaCommend y LEFT JOIN FL_Issue i ON "
        "i.LotIssue = x.LotIssue WHERE x.LotIssue = y.LotIssue AND x.MediaName = ? AND y.MediaName = ? ORDER BY "
        "x.LotIssue DESC LIMIT 50) t JOIN FL_Issue j ON j.LotIssue = t.LotIssue WHERE LENGTH(TRIM(j.Result)) > 2",
        -1, {a, b});
    // Each such issue must land in exactly one bin of the same-hit histogram.
    EXPECT_EQ(total, drawn);
}

}  // namespace
}  // namespace qzd::histtest
