// Backtest over the sample history: outcomes known from the draws, agreement with the history
// validation and with a filter run prepared for the issue, cancel, and issues that cannot be played.
#include <gtest/gtest.h>

#include <algorithm>

#include "ValidateTestUtil.h"
#include "chip/AChipFunc.h"
#include "chip/Chip.h"
#include "core/filter/HistMediaTestUtil.h"
#include "data/DbQuery.h"
#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "filter/ExecuteFilter.h"
#include "filter/OddsFilter.h"
#include "main/SchemeFile.h"
#include "validate/Backtest.h"
#include "validate/FltValidate.h"

namespace qzd::histtest {
namespace {

// Eight positions, each open to codes 0-3, give 4^8 = 65536 lines, each bet once. This is why the
// full-bet test expects kLineCount lines per issue and a cost of 65536 x 2 per issue.
const char* kFullBet = "0123,0123,0123,0123,0123,0123,0123,0123";

// A scheme file: the full bet (every line once) and the given filters.
std::string Scheme(const std::vector<std::pair<std::string, std::string>>& filters, int totalHigh = -1,
                       const std::string& chipText = kFullBet) {
    // The directory and counter are static, so each call writes a new file (s1.zcp, s2.zcp, ...).
    // Schemes built within one test never overwrite each other.
    static const auto dir = ScratchDir("backtest");
    static int n = 0;
    const std::string path = (dir / ("s" + std::to_string(++n) + ".zcp")).string();
    TChip chip;
    chip.Chip = chipText;
    chip.ChipMode = kModeQuanPL;
    TFilterFactory fac;
    for (const auto& [name, text] : filters) fac.Add(name)->FilterStr = text;
    // A negative totalHigh leaves total tolerance off. Otherwise the range is 0..totalHigh, and
    // every filter added above is marked as counting toward it, so the filters must be added
    // first.
    if (totalHigh >= 0) {
        fac.SetTotalCanErr(true, 0, totalHigh);
        for (int i = 0; i < fac.GetCount(); ++i) fac.Get(i)->CanTotalErr = true;
    }
    // EXPECT rather than ASSERT because the helper returns a value. A failed save records a
    // failure and still hands back the path, which the backtest then cannot load.
    EXPECT_TRUE(SaveSchemeFile(path, &chip, &fac));
    return path;
}

class BacktestSample : public SampleHistoryTest {
protected:
    // Only the scheme and the issue range are set; every other setup field keeps its default.
    // Progress defaults to a reporter that does nothing.
    TBacktestResult Run(const std::string& scheme, const std::string& from, const std::string& to,
                        IProgress& progress = NullProgress()) {
        TBacktestSetup s;
        s.SchemeFile = scheme;
        s.From = from;
        s.To = to;
        return RunBacktest(s, progress);
    }
};

TEST_F(BacktestSample, FullBetWithoutFiltersKeepsEveryDrawAndPaysTheThreeLevels) {
    const auto all = Draws();
    // The count checks below assume the sample history holds more than 500 draws.
    ASSERT_GT(all.size(), 500u);
    // Given upside down: the issues are still played oldest first.
    const TBacktestResult r = Run(Scheme({}), all.back().first, all.front().first);
    ASSERT_TRUE(r.Done) << r.Message;
    // One row for every draw in the history, because the range runs from the newest issue to the
    // oldest.
    ASSERT_EQ(r.Rows.size(), all.size());
    const int64_t n = static_cast<int64_t>(all.size());
    TMoney prize = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const TBacktestRow& row = r.Rows[i];
        EXPECT_EQ(row.Issue, all[i].first);
        EXPECT_TRUE(row.Kept);
        EXPECT_EQ(row.Lines, kLineCount);
        EXPECT_EQ(row.Cost, kLineCount * 2);
        // One line hits all eight, 8 x 3 miss one, C(8,2) x 9 miss two.
        EXPECT_EQ(row.Hits, (std::array<int64_t, 3>{1, 24, 252}));
        TLotIssueInfo info;
        TLotIssueOne::GetLotIssueInfo(row.Issue, info);
        // The prize is read from the issue's own bonus levels, weighted by 1, 24 and 252 winning
        // lines, so each row is checked against that issue's stored payout.
        EXPECT_EQ(row.Prize, info.Bonus1 + 24 * info.Bonus2 + 252 * info.Bonus3) << row.Issue;
        EXPECT_EQ(row.Net, row.Prize - row.Cost);
        prize += row.Prize;
    }
    const TBacktestSummary& s = r.Summary;
    EXPECT_EQ(s.Played, n);
    EXPECT_EQ(s.Kept, n);
    EXPECT_DOUBLE_EQ(s.HitRate(), 1.0);
    // 65536 lines at 2 each for every one of the n issues, which agrees with the per-row Cost
    // checked above.
    EXPECT_EQ(s.Cost, 65536 * 2 * n);
    EXPECT_EQ(s.Prize, prize);
    EXPECT_TRUE(s.RemovedBy.empty());
    const std::string html = BacktestReportHtml(r);
    // A hit rate of 1.0 is rendered as 100.00% in the report.
    EXPECT_NE(html.find("100.00%"), std::string::npos);
    // One CSV header line plus one line per issue.
    EXPECT_EQ(BacktestCsvLines(r).size(), all.size() + 1);
}

TEST_F(BacktestSample, SurvivingDrawsAgreeWithTheHistoryValidation) {
    const auto all = Draws();
    // Issues 100 through 299 inclusive, 200 draws in all.
    const std::string from = all[100].first, to = all[299].first;
    // A line passes when code 0 appears at most twice over all eight positions, which is what the
    // kept lambda below counts.
    const std::string zeros = "K|进0球个数:YYYYYYYY:0~2";
    const TBacktestResult r = Run(Scheme({{"分组场次过滤", zeros}}), from, to);
    ASSERT_TRUE(r.Done) << r.Message;

    TFilterFactory fac;
    // Reference result: the same filter prepared on its own and validated over the same draws.
    Prepared(fac, "分组场次过滤", zeros);
    const THisValidation v = ValidateHistory(fac, TDbQuery::GetDrawsBetween(from, to), NullProgress());
    ASSERT_EQ(r.Rows.size(), v.Rows.size());
    // The condition does not depend on the issue, so every row must keep this same number of
    // lines.
    const int kept = CountWhere([](int id) {
        const auto c = Codes(id);
        return std::count(c.begin(), c.end(), 0) <= 2;
    });
    int removed = 0;
    for (size_t i = 0; i < v.Rows.size(); ++i) {
        EXPECT_EQ(r.Rows[i].Issue, v.Rows[i].Issue);
        EXPECT_EQ(r.Rows[i].Kept, v.Rows[i].Kept) << v.Rows[i].Issue;
        EXPECT_EQ(r.Rows[i].RemovedBy, v.Rows[i].Kept ? "" : "分组场次过滤");
        EXPECT_EQ(r.Rows[i].Lines, kept);
        // The full bet holds each line once, so a top-level hit exists exactly when the drawn line
        // survived.
        EXPECT_EQ(r.Rows[i].Hits[0], v.Rows[i].Kept ? 1 : 0);
        removed += !v.Rows[i].Kept;
    }
    // Without at least one removed draw, the RemovedBy checks below would pass without testing
    // anything.
    ASSERT_GT(removed, 0);
    EXPECT_EQ(r.Summary.Kept, v.KeptCount);
    ASSERT_EQ(r.Summary.RemovedBy.size(), 1u);
    // Each summary entry pairs a filter name with the number of issues whose drawn line it
    // removed.
    EXPECT_EQ(r.Summary.RemovedBy[0], (std::pair<std::string, int64_t>{"分组场次过滤", removed}));
}

TEST_F(BacktestSample, HistoryKindSeesOnlyEarlierDrawsAsAFilterRunForThatIssue) {
    const auto all = Draws();
    // 61 issues, of which rows 0, 15, 30, 45 and 60 are checked, once with total tolerance off and
    // once with it set to 0..0.
    const std::string from = all[200].first, to = all[260].first;
    // Total tolerance on: the filters are run over the whole bet for every issue.
    for (int totalHigh : {-1, 0}) {
        const TBacktestResult r =
            Run(Scheme({{"开奖历史过滤", "D0;"}, {"分组场次过滤", "K|进3球个数:YYYYYYYY:0~3"}}, totalHigh), from, to);
        ASSERT_TRUE(r.Done) << r.Message;
        for (size_t i = 0; i < r.Rows.size(); i += 15) {
            const TBacktestRow& row = r.Rows[i];
            // What `filter --issue` does: that issue current, the set prepared and run over every line.
            CurIssue = row.Issue;
            TFilterFactory fac;
            Prepared(fac, "开奖历史过滤", "D0;");
            Prepared(fac, "分组场次过滤", "K|进3球个数:YYYYYYYY:0~3");
            TArrBinChipF lines(kLineCount), kept, removed;
            // Every line id becomes its masks, so kept.size() is the number of lines the prepared
            // set keeps for that issue.
            for (int id = 0; id < kLineCount; ++id) lines[static_cast<size_t>(id)] = MasksOfId(id);
            ASSERT_TRUE(FilterLines(fac, lines.data(), lines.size(), kept, removed, NullProgress()));
            EXPECT_EQ(row.Lines, static_cast<int64_t>(kept.size())) << row.Issue;
            // The draw itself is not among the draws before it: only a repeat of an earlier one removes it.
            const bool repeat = std::any_of(all.begin(), all.end(), [&](const auto& d) {
                return d.first < row.Issue && d.second == row.Result;
            });
            // The drawn result is mapped to its line id and then to per-position codes. Four or
            // more 3s break the 0~3 condition.
            const auto c = Codes(LineIdOfMasks(TAChipFunc::ChipStr2Bin(row.Result)));
            const bool manyThrees = std::count(c.begin(), c.end(), 3) > 3;
            // The drawn line survives exactly when it is neither a repeat of an earlier draw nor
            // over the 3s limit.
            EXPECT_EQ(row.Kept, !repeat && !manyThrees) << row.Issue;
        }
        // CurIssue is cleared so later tests do not run with this issue still current.
        CurIssue.clear();
    }
}

TEST_F(BacktestSample, IssueWithoutEarlierDrawsIsRecordedAndTheRunGoesOn) {
    const auto all = Draws();
    // Six issues from the very first draw, so the first issue has no earlier draw for the history
    // filter to read.
    const TBacktestResult r = Run(Scheme({{"开奖历史过滤", "D0;"}}), all[0].first, all[5].first);
    ASSERT_TRUE(r.Done) << r.Message;
    ASSERT_EQ(r.Rows.size(), 6u);
    // The failing issue's error names the filter, and that issue keeps no lines.
    EXPECT_NE(r.Rows[0].Error.find("开奖历史过滤"), std::string::npos) << r.Rows[0].Error;
    EXPECT_EQ(r.Rows[0].Lines, 0);
    // Row i has i earlier draws, and D0 removes each of them as one line. For example, row 3 keeps
    // kLineCount - 3 lines.
    for (size_t i = 1; i < r.Rows.size(); ++i) {
        EXPECT_TRUE(r.Rows[i].Error.empty()) << r.Rows[i].Error;
        EXPECT_EQ(r.Rows[i].Lines, kLineCount - static_cast<int64_t>(i));  // earlier draws differ here
    }
    // Six rows, but the issue with an error is not counted: 5 played.
    EXPECT_EQ(r.Summary.Played, 5);
    EXPECT_NE(BacktestReportHtml(r).find("开奖历史过滤"), std::string::npos);
}

TEST_F(BacktestSample, OddsKindReadsTheOddsOfTheIssuePlayed) {
    const auto all = Draws();
    const std::string a = all[300].first, b = all[301].first;
    // Built with the odds of another issue: each issue is played with its own stored odds.
    const std::string other = TEuroBet::GetJqsBetByIssue(all[10].first);
    const std::string entry = "K|赔率和:YYYYYYYY:10.00~40.00";
    // The filter text is an odds line followed by the condition, separated by CRLF. The odds line
    // comes from issue all[10], not from either issue played.
    const std::string text = TOddsMeasureFilter::OddsToLine(other) + "\r\n" + entry;
    const TBacktestResult r = Run(Scheme({{"进球数赔率过滤", text}}), a, b);
    ASSERT_TRUE(r.Done) << r.Message;
    for (const auto& row : r.Rows) {
        TFilterFactory fac;
        // Expected count: the same filter is prepared with the played issue's own stored odds, and
        // the lines it fails are counted.
        Prepared(fac, "进球数赔率过滤", TOddsMeasureFilter::OddsToLine(TEuroBet::GetJqsBetByIssue(row.Issue)) + "\r\n" + entry);
        EXPECT_EQ(row.Lines, kLineCount - CountFailed(*fac.Get(0))) << row.Issue;
    }
    // An issue without stored odds cannot be played; the others can.
    const std::string kept = TEuroBet::GetJqsBetByIssue(a);
    // The odds of a are deleted, then restored before anything is asserted about r2, so a failing
    // check cannot leave the database without them.
    ASSERT_TRUE(TEuroBet::DeleteBet(a, 2));
    ASSERT_TRUE(TEuroBet::GetJqsBetByIssue(a).empty());
    const TBacktestResult r2 = Run(Scheme({{"进球数赔率过滤", text}}), a, b);
    ASSERT_TRUE(TEuroBet::UpdateJqsBetByIssue(a, kept));
    ASSERT_TRUE(r2.Done) << r2.Message;
    // The issue without odds reports an error mentioning 赔率, while the next issue runs cleanly.
    EXPECT_NE(r2.Rows[0].Error.find("赔率"), std::string::npos) << r2.Rows[0].Error;
    EXPECT_TRUE(r2.Rows[1].Error.empty());
}

TEST_F(BacktestSample, CancelStopsTheWalkAndLeavesTheCurrentIssue) {
    const auto all = Draws();
    // A known current issue is set so the check can confirm the cancelled run puts it back.
    CurIssue = all[50].first;
    // The issue count is recorded to show the cancelled run neither added nor removed issues.
    const int64_t issues = TDbQuery::IssueCount();
    test::CancelAtProgress cancel(3);
    const TBacktestResult r = Run(Scheme({{"开奖历史过滤", "D0;"}}), all[100].first, all[200].first, cancel);
    EXPECT_FALSE(r.Done);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.Message, kMsgRunCancelled);
    // Only the few issues reached before the cancel produce rows, and a cancelled run reports
    // nothing as played.
    EXPECT_LE(r.Rows.size(), 4u);
    EXPECT_EQ(r.Summary.Played, 0);
    EXPECT_EQ(CurIssue, all[50].first);
    EXPECT_EQ(TDbQuery::IssueCount(), issues);
}

TEST_F(BacktestSample, RefusesWhatCannotStart) {
    const auto all = Draws();
    TBacktestSetup s;
    s.From = all[0].first;
    s.To = all[1].first;
    TFilterFactory onlyFilters;
    s.SchemeFile = (ScratchDir("backtest-nobet") / "f.zcp").string();
    // A scheme saved without a chip has no bet, and the message only has to start with
    // kMsgBacktestNoBet.
    ASSERT_TRUE(SaveSchemeFile(s.SchemeFile, nullptr, &onlyFilters));
    EXPECT_EQ(RunBacktest(s).Message.rfind(kMsgBacktestNoBet, 0), 0u);
    s.SchemeFile = Scheme({});
    // A ShrinkKind of 7 is refused before the run; resetting it to 0 lets the next check reach the
    // draw lookup.
    s.ShrinkKind = 7;
    EXPECT_FALSE(RunBacktest(s).Done);
    s.ShrinkKind = 0;
    // An issue outside the history leaves no draw to play.
    s.From = s.To = "1999001";
    EXPECT_EQ(RunBacktest(s).Message, kMsgBacktestNoDraw);
    // A condition that does not parse is asked about once; no ends the run.
    s.From = all[0].first;
    s.SchemeFile = Scheme({{"分组场次过滤", "nonsense"}});
    int asked = 0;
    // Ask counts its calls and answers no, which must end the run after exactly one question.
    s.Ask = [&](const std::string&) { return ++asked, false; };
    EXPECT_EQ(RunBacktest(s).Message, kMsgFltPrepareFailed);
    EXPECT_EQ(asked, 1);
}

TEST(BacktestSummaryTest, BestWorstDryRunAndCostliestConditions) {
    // A row given a remover name is not kept. Net is always prize minus cost, matching what a real
    // run fills in.
    auto row = [](const char* issue, TMoney cost, TMoney prize, const char* by = "", const char* err = "") {
        TBacktestRow r;
        r.Issue = issue;
        r.Cost = cost;
        r.Prize = prize;
        r.Net = prize - cost;
        r.RemovedBy = by;
        r.Kept = !*by;
        r.Error = err;
        return r;
    };
    const TBacktestSummary s = SummarizeBacktest({row("1", 10, 0, "甲"), row("2", 10, 0, "乙"), row("3", 10, 50),
                                                  row("4", 10, 0, "", "坏"), row("5", 10, 0, "乙"), row("6", 10, 0),
                                                  row("7", 10, 0, "乙"), row("8", 20, 0)});
    // Eight rows, but issue 4 has an error and is not played: 7 played. Of those, issues 3, 6 and
    // 8 were kept.
    EXPECT_EQ(s.Played, 7);
    EXPECT_EQ(s.Kept, 3);
    // Issue 4 is left out of the totals: six issues at 10 plus issue 8 at 20 give 80.
    EXPECT_EQ(s.Cost, 80);
    EXPECT_EQ(s.Prize, 50);
    EXPECT_DOUBLE_EQ(s.Return, 50.0 / 80.0);
    EXPECT_EQ(s.Best, "3");
    // Issue 3 nets 50 - 10 = 40, the best. Issue 8 nets -20, the worst.
    EXPECT_EQ(s.BestNet, 40);
    EXPECT_EQ(s.Worst, "8");
    EXPECT_EQ(s.LongestDry, 4);  // 5, 6, 7, 8: the issue with an error is not played and breaks nothing
    ASSERT_EQ(s.RemovedBy.size(), 2u);
    // Removers are ordered by count, largest first: 乙 removed 3 issues and 甲 removed 1.
    EXPECT_EQ(s.RemovedBy[0], (std::pair<std::string, int64_t>{"乙", 3}));
    EXPECT_EQ(s.RemovedBy[1], (std::pair<std::string, int64_t>{"甲", 1}));
}

}  // namespace
}  // namespace qzd::histtest
