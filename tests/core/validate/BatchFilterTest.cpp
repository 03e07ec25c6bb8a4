// The two batch levels on three real scheme files: scheme k rejects the lines with code 0 at
// position k, so the number of schemes that reject a line is its number of zeros at positions 1-3.
#include <gtest/gtest.h>

#include <functional>

#include "ValidateTestUtil.h"
#include "chip/AChipFunc.h"
#include "filter/MediaBatch.h"
#include "filter/MediaFilters.h"
#include "shell/TextFile.h"
#include "validate/BatchFilter.h"

namespace qzd::test {
namespace {

// The 64 lines of positions 1-3 over all codes (the rest 0), held as one compound record.
const char* kCube = "(0123)(0123)(0123)00000";

// Counts how many of positions 1-3 hold code 0, from 0 to 3, which is the number of the three
// schemes that reject the line.
int ZerosAt123(const TBinChipF& r) { return (Digit(r, 1) == 0) + (Digit(r, 2) == 0) + (Digit(r, 3) == 0); }

// SetUp writes scheme p to reject code 0 at position p, so schemes_[0..2] stand for positions
// 1..3. List pairs ticks with schemes by index, so it takes at most three ticks.
class BatchFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int p = 1; p <= 3; ++p) schemes_.push_back(ZeroAtScheme(dir_, p));
    }
    // A ticked scheme goes through the tolerance. An unticked scheme removes any line it rejects,
    // whatever the tolerance says.
    TBatchList List(std::vector<bool> ticks, TBatchTolerance tol) const {
        TBatchList l;
        l.Tol = tol;
        for (size_t i = 0; i < ticks.size(); ++i) l.Entries.push_back({schemes_[i], ticks[i]});
        return l;
    }
    // The scratch directory lives as long as the fixture, so scheme files stay in place for the
    // whole test.
    ScratchDir dir_;
    std::vector<std::string> schemes_;
};

TEST_F(BatchFilterTest, FirstLevelToleranceAndStrictSchemes) {
    // Kept gives the expected verdict for one line. It is used both to count the expected total
    // and to check each record that comes out on either side.
    struct Case {
        const char* Name;
        std::vector<bool> Ticks;
        TBatchTolerance Tol;
        std::function<bool(const TBinChipF&)> Kept;
    } cases[] = {
        {"ticked 0-1: one rejection kept, two removed", {true, true, true}, {true, 0, 1},
         [](const TBinChipF& r) { return ZerosAt123(r) <= 1; }},
        {"unticked scheme 3 removes even with 0-3", {true, true, false}, {true, 0, 3},
         [](const TBinChipF& r) { return Digit(r, 3) != 0; }},
        {"1-2 keeps only lines some scheme rejects", {true, true, true}, {true, 1, 2},
         [](const TBinChipF& r) { return ZerosAt123(r) >= 1 && ZerosAt123(r) <= 2; }},
        {"tolerance off: any rejection removes", {true, true, true}, {false, 5, 9},
         [](const TBinChipF& r) { return ZerosAt123(r) == 0; }},
    };
    // On the 64 lines, 27 have no zero at positions 1-3, 27 have one, 9 have two and 1 has three.
    // So 0-1 keeps 54, 1-2 keeps 36, tolerance off keeps 27, and the unticked case keeps the 48
    // without a zero at position 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChipStream result = StreamOf({kCube}), removed;
        CancelAtProgress pr;
        const TBatchRunResult r = RunBatchFilter(List(c.Ticks, c.Tol), result, removed, pr, {});
        ASSERT_TRUE(r.Done) << r.Message;
        int expectKept = 0;
        TChipStream all = StreamOf({kCube});
        // The compound record is expanded into its 64 single lines so the predicate can be applied
        // to each one.
        all.UnCombineResult();
        for (int i = 0; i < all.RecordCount; ++i) expectKept += c.Kept(all.Records()[i]);
        EXPECT_EQ(r.Before, 64);
        EXPECT_EQ(r.After, expectKept);
        EXPECT_EQ(result.LineTotal, expectKept);
        EXPECT_EQ(removed.LineTotal, 64 - expectKept);
        // Records are checked one by one, not only counted, so a wrong line cannot hide behind a
        // right total.
        for (int i = 0; i < result.RecordCount; ++i) EXPECT_TRUE(c.Kept(result.Records()[i])) << Text(result.Records()[i]);
        for (int i = 0; i < removed.RecordCount; ++i) EXPECT_FALSE(c.Kept(removed.Records()[i]));
        // The message must carry the before and after counts in this exact wording, with CRLF
        // between them.
        EXPECT_NE(r.Message.find("过滤前为：64 注。\r\n过滤后为：" + std::to_string(expectKept) + " 注。"), std::string::npos);
    }
}

TEST_F(BatchFilterTest, NothingKeptGivesTheReminderToCheckTheConditions) {
    // The only line has a zero at position 1, so scheme 1 rejects it under the default tolerance
    // and nothing is left.
    TChipStream result = StreamOf({"00000000"}), removed;
    const TBatchRunResult r = RunBatchFilter(List({true}, {}), result, removed, NullProgress(), {});
    ASSERT_TRUE(r.Done);
    EXPECT_EQ(r.Message, BatchRunMessage(1, 0));
    EXPECT_NE(r.Message.find("特别提醒：请检查您的过滤条件设置是否正确！"), std::string::npos);
}

TEST_F(BatchFilterTest, BadInputStopsWithTheTextAndChangesNothing) {
    // A scheme whose condition cannot be prepared.
    const std::string broken = WriteScheme(dir_, "broken.zcp", {{"分组场次过滤", "K|不存在的指标:YYYYYYYY:0~1"}});
    // A path that is never written, so the list points at a file that does not exist.
    const std::string missing = dir_.File("gone.zcp");
    struct Case {
        const char* Name;
        std::vector<std::string> Texts;
        TBatchList List;
        std::string Expect;
    } cases[] = {
        {"empty result set", {}, List({true}, {}), kMsgResultEmpty},
        {"empty list", {kCube}, {}, kMsgBatchNoList},
        {"tolerance upside down", {kCube}, List({true, true}, {true, 2, 1}), kMsgBatchBadRange},
        {"missing scheme", {kCube}, {{}, {{schemes_[0], true}, {missing, true}}},
         std::string(kMsgBatchMissingFile) + "\r\n" + missing},
        {"broken scheme", {kCube}, {{}, {{schemes_[0], true}, {broken, true}}},
         std::string(kMsgBatchBadScheme) + "\r\n" + broken},
    };
    // Every case fails before any line moves, so both streams must come out exactly as they went
    // in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removed starts with one line so the test can see it stay untouched, while result holds
        // the 64 cube lines unless the case gives no text.
        TChipStream result = StreamOf(c.Texts), removed = StreamOf({"33333333"});
        const TBatchRunResult r = RunBatchFilter(c.List, result, removed, NullProgress(), {});
        EXPECT_FALSE(r.Done);
        EXPECT_EQ(r.Message, c.Expect);
        EXPECT_EQ(removed.LineTotal, 1);
        EXPECT_EQ(result.LineTotal, c.Texts.empty() ? 0 : 64);
    }
}

TEST_F(BatchFilterTest, BrokenSchemeIsIgnoredWhenTheAnswerIsYes) {
    const std::string broken = WriteScheme(dir_, "broken.zcp", {{"分组场次过滤", "garbage"}});
    TChipStream result = StreamOf({kCube}), removed;
    int asked = 0;
    // TBatchEnv takes the question callback first. Answering yes here means the broken scheme is
    // skipped, not fatal.
    TBatchEnv env{[&](const std::string& q) {
                      ++asked;
                      EXPECT_NE(q.find(" 过滤条件设置错误，忽略并继续吗？"), std::string::npos);
                      return true;
                  },
                  nullptr};
    const TBatchRunResult r = RunBatchFilter({{}, {{schemes_[0], true}, {broken, true}}}, result, removed, NullProgress(), env);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(r.Done) << r.Message;
    // Scheme 1 alone removes the 16 lines with code 0 at position 1: 64 - 16 = 48.
    EXPECT_EQ(r.After, 48);  // only scheme 1 judges
}

TEST_F(BatchFilterTest, CancelKeepsEveryLine) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "second level" : "first level");
        TBatchList list = List({true, true, true}, {true, 0, 1});
        std::string zcb = dir_.File("all.zcb");
        if (second) {
            // At the second level the same three-scheme list is saved as a list file, and the
            // outer list holds only that file.
            ASSERT_TRUE(SaveBatchList(zcb, list));
            list = {{}, {{zcb, true}}};
        }
        TChipStream result;
        TArrBinChipF recs;
        // 3000 single lines, so that the cancel point falls partway through the walk.
        for (int id = 0; id < 3000; ++id) recs.push_back(MasksOfId(id));
        result.SetAllChipBin(recs, 3000);
        TChipStream removed = StreamOf({"33333333"});
        // The second level is cancelled at an earlier progress point than the first.
        CancelAtProgress pr(second ? 400 : 1000);
        const TBatchRunResult r = second ? RunBatBatFilter(list, result, removed, pr, {})
                                         : RunBatchFilter(list, result, removed, pr, {});
        EXPECT_TRUE(r.Cancelled);
        EXPECT_EQ(r.Message, kMsgBatchCancelled);
        EXPECT_EQ(result.LineTotal, 3000);
        // After a cancel, every line is back in result in its original order, and removed has
        // gained nothing.
        EXPECT_EQ(result.GetAllChipBin(), recs);
        EXPECT_EQ(removed.LineTotal, 1);
    }
}

TEST_F(BatchFilterTest, SecondLevelCountsRejectingLists) {
    // List 1 holds schemes 1 and 2 strictly (no inner tolerance); list 2 holds scheme 3.
    const std::string zcb1 = dir_.File("l1.zcb"), zcb2 = dir_.File("l2.zcb");
    // An empty tolerance leaves list 1 strict, so it rejects a line when either scheme 1 or scheme
    // 2 rejects it.
    ASSERT_TRUE(SaveBatchList(zcb1, List({true, true}, {})));
    TBatchList l2;
    l2.Entries.push_back({schemes_[2], true});
    ASSERT_TRUE(SaveBatchList(zcb2, l2));
    auto rejects1 = [](const TBinChipF& r) { return Digit(r, 1) == 0 || Digit(r, 2) == 0; };
    auto rejects2 = [](const TBinChipF& r) { return Digit(r, 3) == 0; };
    struct Case {
        const char* Name;
        TBatchList Outer;
        std::function<bool(const TBinChipF&)> Kept;
    } cases[] = {
        {"outer 0-1", {{true, 0, 1}, {{zcb1, true}, {zcb2, true}}},
         [&](const TBinChipF& r) { return !(rejects1(r) && rejects2(r)); }},
        {"outer 1-1", {{true, 1, 1}, {{zcb1, true}, {zcb2, true}}},
         [&](const TBinChipF& r) { return rejects1(r) != rejects2(r); }},
        {"list 2 strict", {{true, 0, 2}, {{zcb1, true}, {zcb2, false}}}, [&](const TBinChipF& r) { return !rejects2(r); }},
    };
    // Worked: list 1 rejects 28 lines, list 2 rejects 16, and both reject 7. Outer 0-1 keeps 57,
    // 1-1 keeps 28 + 16 - 14 = 30, and unticking list 2 makes it strict so 48 are kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChipStream result = StreamOf({kCube}), removed;
        const TBatchRunResult r = RunBatBatFilter(c.Outer, result, removed, NullProgress(), {});
        ASSERT_TRUE(r.Done) << r.Message;
        TChipStream all = StreamOf({kCube});
        all.UnCombineResult();
        int expect = 0;
        for (int i = 0; i < all.RecordCount; ++i) expect += c.Kept(all.Records()[i]);
        EXPECT_EQ(r.After, expect);
        // Every cube line is counted on exactly one side.
        EXPECT_EQ(r.After + r.Removed, 64);
        for (int i = 0; i < result.RecordCount; ++i) EXPECT_TRUE(c.Kept(result.Records()[i]));
    }
}

TEST_F(BatchFilterTest, SecondLevelBrokenSchemeNamesTheListAndTheScheme) {
    const std::string broken = WriteScheme(dir_, "broken.zcp", {{"分组场次过滤", "garbage"}});
    const std::string zcb = dir_.File("bad.zcb");
    ASSERT_TRUE(SaveBatchList(zcb, {{}, {{schemes_[0], true}, {broken, true}}}));
    TChipStream result = StreamOf({kCube}), removed;
    const TBatchRunResult r = RunBatBatFilter({{}, {{zcb, true}}}, result, removed, NullProgress(), {});
    EXPECT_FALSE(r.Done);
    // The message names the bad list file first, then the second-level text and the broken scheme
    // inside it.
    EXPECT_EQ(r.Message, std::string(kMsgBatchBadScheme) + "\r\n" + zcb + "\r\n" + kMsgBatBatBadScheme + "\r\n" + broken);
}

TEST_F(BatchFilterTest, FirstLevelCheckMarksEachSchemeAndListsRemovedLines) {
    // 00000000 is rejected by all three schemes, 11111111 by none, and 01111111 by scheme 1 only.
    TChipStream lines = StreamOf({"00000000", "11111111", "01111111"});
    const TBatchList list = List({true, true, false}, {true, 0, 1});
    const TBatchCheck c = CheckBatch(list, lines.Records(), 3, NullProgress(), {});
    ASSERT_TRUE(c.Message.empty());
    EXPECT_EQ(c.EntriesDone, 3u);
    // Rejects is indexed by line, with one flag per scheme. Scheme 3 is counted even though it is
    // unticked.
    EXPECT_EQ(c.Rejects[0], (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(c.Rejects[2], (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(c.Counts, (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(c.Removed, (std::vector<uint8_t>{1, 0, 0}));

    const std::string removedOnly = BatchCheckHtml(c, list, false);
    EXPECT_NE(removedOnly.find("VantorKetrova批量方案过滤校验结果"), std::string::npos);
    EXPECT_NE(removedOnly.find("width=\"314\""), std::string::npos);  // 64 + 3 x 50 + 100
    EXPECT_NE(removedOnly.find("00000000"), std::string::npos);
    // Without the show-all flag only removed lines are listed; with it, kept lines appear too.
    EXPECT_EQ(removedOnly.find("11111111"), std::string::npos);
    EXPECT_NE(BatchCheckHtml(c, list, true).find("11111111"), std::string::npos);
}

// Media file k rejects the lines with code 0 at position k (it keeps only full hits of a tip that
// leaves 0 out there), so a line's count is again its number of zeros at positions 1-3.
class MediaBatchCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int p = 1; p <= 3; ++p) {
            std::string tip;
            for (int i = 1; i <= 8; ++i) tip += i == p ? "(123)" : "(0123)";
            const std::string file = dir_.File("m" + std::to_string(p) + ".jsm");
            ASSERT_TRUE(WriteTextFile(file, TSupMTFilter::MakeLine(true, "m", tip, 8, 8, 0, 8, false), true));
            files_.push_back(file);
        }
    }
    // Each call rebuilds the media batch into filters_ with the given tolerance and prepares it
    // before checking the lines.
    TBatchCheck Check(bool on, int low, int high, const TArrBinChipF& lines, IProgress& progress) {
        BuildMediaBatch(filters_, {files_, on, low, high});
        EXPECT_TRUE(filters_.Prepare(QuestionFunc{}));
        return CheckMediaBatch(filters_, lines.data(), lines.size(), progress);
    }
    ScratchDir dir_;
    std::vector<std::string> files_;
    TFilterFactory filters_;
};

TEST_F(MediaBatchCheckTest, EachFileMarksTheLineAndTheTotalToleranceJudges) {
    TChipStream stream = StreamOf({"00000000", "11111111", "01111111"});
    const TArrBinChipF lines = stream.GetAllChipBin();
    const struct {
        bool On;
        int Low, High;
        std::vector<uint8_t> Removed;
    } cases[] = {
        {false, 0, 0, {1, 0, 1}},  // off: any rejecting file removes the line
        {true, 0, 1, {1, 0, 0}},
        {true, 1, 3, {0, 1, 0}},   // a line no file rejects falls below the minimum
    };
    for (const auto& c : cases) {
        CancelAtProgress pr;
        const TBatchCheck check = Check(c.On, c.Low, c.High, lines, pr);
        EXPECT_FALSE(check.Cancelled);
        EXPECT_EQ(check.Entries, 3u);
        EXPECT_EQ(check.Rejects[0], (std::vector<uint8_t>{1, 1, 1}));
        EXPECT_EQ(check.Rejects[2], (std::vector<uint8_t>{1, 0, 0}));
        EXPECT_EQ(check.Counts, (std::vector<int>{3, 0, 1}));
        EXPECT_EQ(check.Removed, c.Removed) << c.On << " " << c.Low << "-" << c.High;
        // The first progress label is the media batch checking text.
        EXPECT_EQ(pr.Labels.front(), kMsgMediaBatchChecking);
    }

    CancelAtProgress pr;
    const TBatchCheck check = Check(true, 0, 1, lines, pr);
    const std::string removedOnly = MediaBatchCheckHtml(check, files_, false);
    EXPECT_NE(removedOnly.find("VantorKetrova批量媒体过滤校验结果"), std::string::npos);
    // The header ends with the last file's column, then the verdict and tolerance columns.
    EXPECT_NE(removedOnly.find("<td width=\"50\">媒体3</td><td width=\"50\">判定</td><td width=\"50\">容错</td>"),
              std::string::npos);
    EXPECT_NE(removedOnly.find("媒体2：" + files_[1]), std::string::npos);
    EXPECT_NE(removedOnly.find("00000000"), std::string::npos);
    EXPECT_EQ(removedOnly.find("01111111"), std::string::npos);
    EXPECT_NE(MediaBatchCheckHtml(check, files_, true).find("01111111"), std::string::npos);
}

TEST_F(MediaBatchCheckTest, CancelKeepsTheLinesWalkedSoFar) {
    // Five open positions give 4^5 = 1024 lines.
    TChipStream stream = StreamOf({"(0123)(0123)(0123)(0123)(0123)000"});
    ASSERT_TRUE(stream.UnCombineResult());
    const TArrBinChipF lines = stream.GetAllChipBin();
    ASSERT_EQ(lines.size(), 1024u);
    CancelAtProgress pr(500);
    const TBatchCheck check = Check(false, 0, 0, lines, pr);
    EXPECT_TRUE(check.Cancelled);
    // After a cancel, the check keeps the lines walked so far, and the last of them (index 499)
    // still appears in the report.
    EXPECT_EQ(check.Lines.size(), 500u);
    EXPECT_EQ(check.Removed.size(), 500u);
    EXPECT_NE(MediaBatchCheckHtml(check, files_, true).find(TAChipFunc::ChipBin2Str(lines[499])), std::string::npos);
}

TEST_F(BatchFilterTest, SecondLevelCheckFooterAddsUpPerList) {
    const std::string zcb1 = dir_.File("l1.zcb"), zcb2 = dir_.File("l2.zcb");
    // List 1 tolerates 0-1 of its two schemes, so it rejects only lines with code 0 at both
    // positions 1 and 2. List 2 is strict over all three schemes.
    ASSERT_TRUE(SaveBatchList(zcb1, List({true, true}, {true, 0, 1})));
    ASSERT_TRUE(SaveBatchList(zcb2, List({true, true, true}, {})));
    const TBatchList outer{{true, 0, 1}, {{zcb1, true}, {zcb2, true}}};
    TChipStream lines = StreamOf({kCube});
    lines.UnCombineResult();
    const TBatchCheck c = CheckBatBat(outer, lines.Records(), 64, NullProgress(), {});
    ASSERT_TRUE(c.Message.empty()) << c.Message;
    int rejected1 = 0, rejected2 = 0;
    for (int i = 0; i < 64; ++i) {
        const TBinChipF& r = lines.Records()[i];
        rejected1 += Digit(r, 1) == 0 && Digit(r, 2) == 0;  // list 1 tolerates one of its two
        rejected2 += ZerosAt123(r) > 0;
        // Here Counts counts rejecting lists, and outer 0-1 removes a line only when both lists
        // reject it.
        EXPECT_EQ(c.Removed[i], c.Counts[i] > 1);
    }
    const std::string html = BatBatCheckHtml(c, outer);
    // Worked: list 1 rejects 4 lines (zeros at positions 1 and 2, position 3 free) and list 2
    // rejects 64 - 27 = 37, so the keep row reads 60 and 27.
    EXPECT_NE(html.find("<tr><td>过滤注数</td><td>" + std::to_string(rejected1) + "</td><td>" + std::to_string(rejected2) + "</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td>保留注数</td><td>" + std::to_string(64 - rejected1) + "</td><td>" +
                        std::to_string(64 - rejected2) + "</td>"),
              std::string::npos);
}

}  // namespace
}  // namespace qzd::test
