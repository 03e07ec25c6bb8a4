// The history, hit and media kinds on small fixtures: the rules of each kind, the text helpers of
// their windows, and the inputs they refuse.
#include <gtest/gtest.h>

#include <fstream>

#include "HistMediaTestUtil.h"
#include "filter/HistFzfbFilter.h"
#include "filter/HistInheritFilters.h"
#include "filter/HistKjRecFilter.h"
#include "filter/HistShotFilters.h"
#include "filter/MediaBatch.h"
#include "filter/MediaEdit.h"
#include "filter/MediaFilters.h"
#include "filter/MediaTemplate.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

namespace qzd::histtest {
namespace {

template <class Kind>
std::unique_ptr<Kind> PreparedKind(const std::string& text) {
    auto f = std::make_unique<Kind>();
    f->FilterStr = text;
    EXPECT_TRUE(f->Prepare()) << text;
    return f;
}

int FailsOf(TFilter& f, const std::string& codes) {
    SetCurLineText(codes);
    return f.Execute(CurLine().TextView());
}

TEST(HistKinds, ShotNumberWithTheFullCompoundRemovesEveryLine) {
    // Every line hits the full compound 8 times: outside 2~6 (keep) and inside 8~8 (remove).
    for (const char* text : {"K|(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123):2~6",
                             "D|(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123):8~8"}) {
        auto f = PreparedKind<TShotNumFilter>(text);
        EXPECT_EQ(CountFailed(*f), kLineCount) << text;
    }
}

TEST(HistKinds, HitCombinationNeedsEveryChosenCount) {
    auto f = PreparedKind<THitCombFilter>(THitCombFilter::MakeText({"00000000", "11111111"}, {0, 8}));
    EXPECT_EQ(FailsOf(*f, "00000000"), 0);  // 8 on the first, 0 on the second
    // Both compounds hit 8 times: no compound is hit 0 times, one failure.
    auto both = PreparedKind<THitCombFilter>("E|0-0\r\n00000000| 00000000:0,8");
    SetCurLineText("00000000");
    EXPECT_EQ(both->CalcErrTimes(CurLine().TextView(), 1), 1);
    TDebugResult rec;
    both->Debug(CurLine().TextView(), true, rec);
    ASSERT_EQ(rec.Items.size(), 1u);
    EXPECT_EQ(rec.Items[0].Value, "未命中：0");
}

TEST(HistKinds, AverageHitsOfThreeAndFourIsKept) {
    // 00000000 hits the first compound 4 times, the second 3 times (mean 3.5).
    auto f = PreparedKind<TShotAvgFilter>("2.8~4.8\r\n0000(23)(23)(23)(23)\r\n000(23)11(23)(23)");
    SetCurLineText("00000000");
    EXPECT_EQ(f->MeanHits(CurLine().Id), 35000);
    EXPECT_EQ(FailsOf(*f, "00000000"), 0);
    EXPECT_EQ(FailsOf(*f, "00001111"), 0);  // 4 and 5: 4.5
    EXPECT_EQ(FailsOf(*f, "33330000"), 1);  // 0 and 1: 0.5
}

TEST(HistKinds, CodeInheritanceWidensThePattern) {
    struct Case {
        const char* Text;
        std::function<bool(int)> Fails;
    };
    const std::vector<Case> cases{
        {"YC0:01230123:2~8", [](int id) { return Hits(id, Masks("01230123")) < 2; }},
        {"JO1:01230123:0~3", [](int id) { return Hits(id, Masks("(02)(13)(02)(13)(02)(13)(02)(13)")) > 3; }},
        {"DX0:01230123:4~4", [](int id) { return Hits(id, Masks("(01)(01)(23)(23)(01)(01)(23)(23)")) != 4; }},
    };
    for (const auto& c : cases) {
        auto f = PreparedKind<TCodeInheritFilter>(c.Text);
        EXPECT_EQ(CountFailed(*f), CountWhere(c.Fails)) << c.Text;
    }
}

TEST(HistKinds, SuperMediaActionsAndMarks) {
    const std::string tip = "1(01)*012(12)0";
    auto keepAll = PreparedKind<TSupMTFilter>(TSupMTFilter::MakeLine(true, "甲", tip, 0, 8, 0, 8, false));
    EXPECT_EQ(CountFailed(*keepAll), 0);
    auto delAll = PreparedKind<TSupMTFilter>("S|0-0\r\n" + TSupMTFilter::MakeLine(true, "甲", tip, 0, 8, 0, 8, true));
    SetCurLineText("12301230");
    EXPECT_EQ(delAll->CalcErrTimes(CurLine().TextView(), 1), 1);
    EXPECT_EQ(delAll->CalcErrTimes(CurLine().TextView(), 2), 1);
    EXPECT_EQ(CountFailed(*delAll), kLineCount);
    // A line marked n is ignored.
    auto marked = PreparedKind<TSupMTFilter>(TSupMTFilter::MakeLine(false, "乙", tip, 0, 8, 0, 8, true) + "\r\n" +
                                             TSupMTFilter::MakeLine(true, "甲", tip, 0, 8, 0, 8, false));
    EXPECT_EQ(CountFailed(*marked), 0);
}

// A media filter left with nothing to test (every tip line marked "n", or a pair window's tip list
// without a pair) prepares and keeps every line, so switching all tips off does not stop the run.
TEST(HistKinds, MediaKindsWithNothingToTestKeepEveryLine) {
    const std::string tip = "1(01)*012(12)0";
    const struct {
        const char* Kind;
        std::string Text;
    } cases[] = {
        {TSupMTFilter::kName, TSupMTFilter::MakeLine(false, "甲", tip, 0, 8, 0, 8, true) + "\r\n" +
                                  TSupMTFilter::MakeLine(false, "乙", tip, 4, 6, 2, 8, false)},
        {TSupMTFilter::kName, "E|0-0\r\n" + TSupMTFilter::MakeLine(false, "甲", tip, 8, 8, 8, 8, false)},
        {TMtSameHitFlt::kName, "甲|00000000,乙|11111111"},
        {TSupMCompFlt::kName, "甲|00000000,乙|11111111"},
    };
    for (const auto& c : cases) {
        TFilterFactory fac;
        TFilter* f = fac.Add(c.Kind);
        ASSERT_NE(f, nullptr) << c.Kind;
        f->FilterStr = c.Text;
        ASSERT_TRUE(f->Prepare()) << c.Kind << ": " << c.Text;
        EXPECT_EQ(CountFailed(*f), 0) << c.Kind << ": " << c.Text;
    }
}

TEST(HistKinds, SameHitBothOrNeitherEverywhere) {
    const std::string a = "(01)1(23)0(012)3(13)2", b = "0(12)(23)(13)(02)3*1";
    const auto ma = Masks(a), mb = Masks(b);
    auto f = PreparedKind<TMtSameHitFlt>("甲|" + a + ",乙|" + b + "\r\nDC:甲|" + a + "-乙|" + b + ":8~8");
    EXPECT_EQ(CountFailed(*f), CountWhere([&](int id) {
                  const auto c = Codes(id);
                  for (int i = 0; i < 8; ++i)
                      if (((ma[i] >> c[i]) & 1) != ((mb[i] >> c[i]) & 1)) return true;
                  return false;
              }));
}

TEST(HistKinds, CompareZeroKeepsEqualHits) {
    const std::string a = "(01)1(23)0(012)3(13)2", b = "0(12)(23)(13)(02)3*1";
    auto f = PreparedKind<TSupMCompFlt>("甲|" + a + ",乙|" + b + "\r\n甲|" + a + "-乙|" + b + ":0~0|-8~8");
    EXPECT_EQ(CountFailed(*f), CountWhere([&](int id) { return Hits(id, Masks(a)) != Hits(id, Masks(b)); }));
}

// The two kinds with a second range mark a condition that fails it too as over (shown as 超错).
TEST(HistKinds, SecondRangeFailuresAreMarkedOver) {
    auto media = PreparedKind<TSupMTFilter>(TSupMTFilter::MakeLine(true, "甲", "00000000", 8, 8, 6, 8, false));
    auto compare = PreparedKind<TSupMCompFlt>("甲|00000000,乙|11111111\r\n甲|00000000-乙|11111111:0~0|-1~1");
    const struct {
        TFilter* Filter;
        const char* Line;
        bool Failed, Over;
    } cases[] = {
        {media.get(), "00000000", false, false},  {media.get(), "00000011", true, false},
        {media.get(), "11111111", true, true},    {compare.get(), "00001111", false, false},
        {compare.get(), "00001112", true, false}, {compare.get(), "00000000", true, true},
        {compare.get(), "00011111", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        SetCurLineText(c.Line);
        TDebugResult rec;
        c.Filter->Debug(CurLine().TextView(), true, rec);
        ASSERT_EQ(rec.Items.size(), 1u);
        EXPECT_EQ(rec.Items[0].Failed, c.Failed);
        EXPECT_EQ(rec.Items[0].Over, c.Over);
    }
}

TEST(HistKinds, BatchGroupDistributionRemovesWhenEitherFileFails) {
    const auto dir = ScratchDir("fzfb");
    // File a: the share of the two compounds hit 8 times must be 0..49 %; file b: hit 0 times, 0..49 %.
    auto write = [&](const std::string& name, const std::string& flags) {
        const std::string path = (dir / name).string();
        TExtIniFile ini(path, false);
        ini.WriteString("过滤", TFzfbFilter::kFileKey, "00000000| 11111111;" + flags + ":0~49.9|0~100");
        EXPECT_TRUE(ini.Save());
        return path;
    };
    const std::string fa = write("a.flt", "NNNNNNNNY"), fb = write("b.flt", "YNNNNNNNN");
    auto f = PreparedKind<TBatFzfbFilter>(TBatFzfbFilter::MakeLine(0, 0, {fa, fb}));
    EXPECT_EQ(FailsOf(*f, "00000000"), 1);  // hits 8 and 0: both files fail
    EXPECT_EQ(FailsOf(*f, "00001111"), 0);  // hits 4 and 4: neither
    EXPECT_EQ(FailsOf(*f, "00000002"), 1);  // hits 7 and 0: only file b fails, still outside 0-0
    std::filesystem::remove_all(dir);
}

TEST(HistKinds, ShotRateRewritesEveryRange) {
    std::vector<std::string> lines{"K|0(01)(012)(0123)1111:0~8", "D|00000000:1~2", "no range"};
    TShotRateSetting s;
    s.UserChip = TBinChipF{1, 1, 1, 1, 1, 1, 1, 1};  // the single line 00000000
    s.Below = s.Above = 20000;
    EXPECT_EQ(ApplyShotRateRanges(lines, s), 2);
    EXPECT_EQ(lines[0], "K|0(01)(012)(0123)1111:2~6");
    EXPECT_EQ(lines[1], "D|00000000:6~8");
    int64_t v = 0;
    EXPECT_TRUE(ReadShotMargin(".5", v));
    EXPECT_EQ(v, 5000);
    EXPECT_FALSE(ReadShotMargin("9", v));
    EXPECT_FALSE(ReadShotMargin("x", v));
}

TEST(HistKinds, DrawHistoryTextAndDistanceTable) {
    EXPECT_EQ(TKjRecFilter::ParseDistances("D0;D3;x;D9"), 0b1001);
    EXPECT_EQ(TKjRecFilter::DistanceText(0b1001), "D0;D3;");
    // Two draws; the table counts them by distance for every line.
    const std::vector<TBinChipF> draws{TBinChipF{1, 1, 1, 1, 1, 1, 1, 1}, TBinChipF{2, 2, 2, 2, 1, 1, 1, 0}};
    const auto t = TKjRecFilter::DistanceCounts(draws);
    EXPECT_EQ(t[0][0], 1);                  // 00000000 is the first draw
    EXPECT_EQ(t[0][4], 0);
    EXPECT_EQ(t[0][5], 1);                  // 4 differing + the empty position of the second
    EXPECT_EQ(t[0b0101010100000011][1], 1);  // 11110003 against 1111000#
}

TEST(HistKinds, MediaBatchTextAndFile) {
    TMediaBatch b;
    b.Files = {"a.jsm", "b b.jsm"};
    b.TotalOn = true;
    b.Low = 1;
    b.High = 2;
    EXPECT_EQ(MediaBatchText(b), "E|1-2;a.jsm;b b.jsm");
    const TMediaBatch back = ParseMediaBatchText(MediaBatchText(b));
    EXPECT_EQ(back.Files, b.Files);
    EXPECT_TRUE(back.TotalOn);
    EXPECT_EQ(back.High, 2);
    const auto dir = ScratchDir("batch");
    const std::string path = (dir / "x.flt").string();
    ASSERT_TRUE(SaveMediaBatch(path, b));
    TMediaBatch loaded;
    ASSERT_TRUE(LoadMediaBatch(path, loaded));
    EXPECT_EQ(loaded.Files, b.Files);
    std::filesystem::remove_all(dir);
}

TEST(HistKinds, TipListWithCommaTips) {
    const std::vector<TMediaTip> tips{{"甲|x", "1(01)*012(12)0"}, {"乙", "3,01,2,0,1,2,3,0"}};
    const auto back = ParseMediaTipList(MediaTipListText(tips));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Name, "甲_x");
    EXPECT_EQ(back[1].Tip, "3,01,2,0,1,2,3,0");
}

TEST(HistKinds, BadConditionsFailThePreparation) {
    const auto dir = ScratchDir("bad");
    const std::string garbage = (dir / "garbage.jsm").string();
    {
        std::ofstream out(garbage, std::ios::binary);
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) & 255));
    }
    const std::string missing = (dir / "missing.jsm").string();
    struct Case {
        const char* Kind;
        std::string Text;
    };
    const std::vector<Case> cases{
        {"超级媒体过滤", garbage},
        {"超级媒体过滤", missing},
        {"超级媒体过滤", "Y|甲|1(0x)2*0123(12)0|4-6|2-8|保留"},
        {"超级媒体过滤", "Y|甲|1(01)*012(12)0|a-6|2-8|保留"},
        {"超级媒体过滤", "Y|甲|1(01)*012(12)0"},
        {"超级媒体过滤", "甲|1(01)*012(12)0|4-6|2-8|保留"},  // no mark: not a super media line
        {"媒体同对同错过滤", "list\r\nTD甲|00000000-乙|11111111:0~8"},
        {"超级媒体对比过滤", "list\r\n甲|00000000-乙|11111111:0~8"},
        {"号码遗传过滤", "QQ0:01230123:1~4"},
        {"命中组合过滤", "0:1"},
        {"命中组合过滤", "00000000| 1111z111:1"},
        {"平均命中过滤", "a~4\r\n00000000"},
        {"平均命中过滤", "2~4"},
        {"命中场次过滤", "K|00000000:x~4"},
        {"批量分组分布过滤", "0-0|" + missing},
    };
    for (const auto& c : cases) {
        TFilterFactory fac;
        TFilter* f = fac.Add(c.Kind);
        ASSERT_NE(f, nullptr) << c.Kind;
        f->FilterStr = c.Text;
        EXPECT_FALSE(f->Prepare()) << c.Kind << ": " << c.Text;
    }
    std::filesystem::remove_all(dir);
}

// Without a draw to read (no database, an empty one) the kinds that read the draws do not keep
// every line in silence: the preparation fails and names the reason, and the run asks about it.
TEST(HistKinds, WithoutHistoryTheHistoryKindsSayThereIsNone) {
    const auto dir = ScratchDir("empty");
    for (const bool open : {false, true}) {
        dmLottery.Close();
        if (open) ASSERT_TRUE(OpenLotteryDatabase(dir.string()));
        const std::string reason = open ? "没有历史开奖数据" : "没有历史开奖数据（没有打开数据库）";
        for (const auto& [kind, text] : {std::pair<const char*, const char*>{"开奖历史过滤", "D0;D1;"},
                                         std::pair<const char*, const char*>{"历史指标排除过滤", "G0:进球和值"}}) {
            TFilterFactory fac;
            TFilter* f = fac.Add(kind);
            f->FilterStr = text;
            std::string asked;
            EXPECT_FALSE(fac.Prepare([&](const std::string& q) {
                asked = q;
                return false;
            })) << kind;
            EXPECT_EQ(f->PrepareError, reason) << kind;
            EXPECT_EQ(asked, std::string(kind) + " " + reason + "，忽略并继续吗？");
        }
    }
    dmLottery.Close();
    std::filesystem::remove_all(dir);
}

TEST(HistKinds, AllTenKindsAreRegistered) {
    for (const char* name : {"开奖历史过滤", "命中场次过滤", "平均命中过滤", "号码遗传过滤", "历史指标排除过滤",
                             "命中组合过滤", "批量分组分布过滤", "超级媒体过滤", "媒体同对同错过滤", "超级媒体对比过滤"}) {
        TFilterFactory fac;
        TFilter* f = fac.Add(name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Name, name);
        EXPECT_EQ(dynamic_cast<TBareFilter*>(f), nullptr) << name;
    }
}

}  // namespace
}  // namespace qzd::histtest

namespace qzd::histtest {
namespace {

TEST(MediaTemplates, PairTemplatesOfBothKinds) {
    const std::vector<std::string> same{"TD:甲|00000000-乙|11111111:2~5", "DC:甲|00000000-丙|22222222:0~8"};
    const auto e = TMediaTemplateFile::PairEntries(same, false);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], (std::pair<std::string, std::string>{"甲|乙", "2~5@_@0~8"}));
    // Apply to other lines: the range after the second ':' comes from the template.
    std::vector<std::string> lines{"TC:甲|0(01)000000-乙|11111111:0~0", "TD:丁|00000000-乙|11111111:0~0"};
    const auto missing = TMediaTemplateFile::ApplyPairs(lines, e, false);
    EXPECT_EQ(lines[0], "TC:甲|0(01)000000-乙|11111111:2~5");
    EXPECT_EQ(missing, std::vector<size_t>{1});
    RemoveLinesAt(lines, missing);
    EXPECT_EQ(lines.size(), 1u);

    const std::vector<std::string> comp{"甲|00000000-乙|11111111:-2~2|-4~4"};
    const auto ce = TMediaTemplateFile::PairEntries(comp, true);
    ASSERT_EQ(ce.size(), 1u);
    EXPECT_EQ(ce[0].second, "-2~2@_@-4~4");
    std::vector<std::string> cl{"甲|0(01)000000-乙|11111111:0~0|0~0"};
    EXPECT_TRUE(TMediaTemplateFile::ApplyPairs(cl, ce, true).empty());
    EXPECT_EQ(cl[0], "甲|0(01)000000-乙|11111111:-2~2|-4~4");
}

TEST(MediaTemplates, SuperMediaTemplatesAndTheFile) {
    std::vector<std::string> lines{"Y|甲|00000000|4-6|2-8|保留", "n||11111111|3-5|1-7|删除", "Y|乙|22222222|1-2|0-8|保留"};
    const auto e = TMediaTemplateFile::SupMediaEntries(lines);
    ASSERT_EQ(e.size(), 2u);  // the line without a name is left out
    EXPECT_EQ(e[1], (std::pair<std::string, std::string>{"乙", "1-2@_@0-8"}));
    const auto dir = ScratchDir("mtm");
    const TMediaTemplateFile file((dir / "data" / "ZCMTSet.mtm").string());  // the data folder is made
    ASSERT_TRUE(file.Save("模板一", e));
    ASSERT_TRUE(file.Save("空模板", {}));
    EXPECT_EQ(file.Names(), (std::vector<std::string>{"模板一", "空模板"}));
    EXPECT_EQ(file.Entries("模板一"), e);
    EXPECT_FALSE(file.Rename("模板一", "空模板"));
    EXPECT_TRUE(file.Rename("模板一", "模板二"));
    std::vector<std::string> other{"Y|乙|33333333|4-6|2-8|删除", "Y|丙|33333333|4-6|2-8|保留"};
    const auto missing = TMediaTemplateFile::ApplySupMedia(other, file.Entries("模板二"));
    EXPECT_EQ(other[0], "Y|乙|33333333|1-2|0-8|删除");
    EXPECT_EQ(missing, std::vector<size_t>{1});
    EXPECT_EQ(TMediaTemplateFile::SupMediaLinesOf(file.Entries("模板二"))[0], "Y|甲||4-6|2-8|保留");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qzd::histtest

namespace qzd::histtest {
namespace {

TEST(SupMediaEdit, BatchRangeRowsByLineCount) {
    auto rows = TSupMediaEdit::DefaultShotSetRows();
    ASSERT_EQ(rows.size(), 12u);
    struct Start {
        size_t Row;
        int Low, High, Low2, High2;
    };
    for (const auto& s : std::vector<Start>{{0, 1, 2, 0, 3}, {1, 2, 3, 1, 4}, {2, 2, 3, 1, 4}, {11, 7, 8, 6, 8}}) {
        EXPECT_EQ(rows[s.Row].Low, s.Low) << s.Row;
        EXPECT_EQ(rows[s.Row].High, s.High) << s.Row;
        EXPECT_EQ(rows[s.Row].Low2, s.Low2) << s.Row;
        EXPECT_EQ(rows[s.Row].High2, s.High2) << s.Row;
    }
    rows[1].On = true;   // 2-16
    rows[11].On = true;  // 50000-99999999
    const std::string text = TSupMediaEdit::ShotSetText(rows);
    EXPECT_EQ(text, "2-16|2-3:1-4\r\n50000-99999999|7-8:6-8");
    auto back = TSupMediaEdit::DefaultShotSetRows();
    TSupMediaEdit::ReadShotSetText("2-16|4-5:3-6;1-1|0-8:0-8", back);
    EXPECT_TRUE(back[1].On && back[0].On && !back[2].On);
    EXPECT_EQ(back[1].Low, 4);

    std::vector<std::string> lines{"Y|甲|1(01)*012(12)0|4-6|2-8|保留", "Y|乙|00000000|4-6|2-8|保留",
                                   "n|丙|(01)(01)(01)00000|4-6|2-8|保留"};
    EXPECT_EQ(TSupMediaEdit::ApplyShotSet(lines, {0, 1, 2}, back), 3);
    EXPECT_EQ(lines[0], "Y|甲|1(01)*012(12)0|4-5|3-6|保留");  // 16 lines
    EXPECT_EQ(lines[1], "Y|乙|00000000|0-8|0-8|保留");        // a single line
    EXPECT_EQ(lines[2], "n|丙|(01)(01)(01)00000|4-5|3-6|保留");
}

TEST(SupMediaEdit, BatchModifyRewritesOneFieldOfTheChosenLines) {
    const std::vector<std::string> start{"Y|甲|00000000|4-6|2-8|保留", "n|乙|11111111|3-5|1-7|删除",
                                         "Y|丙|22222222|4-6|2-8|保留"};
    const struct {
        TSupField Field;
        const char* Value;
        const char* First;
        const char* Second;
    } cases[] = {
        {TSupField::Name, "丁", "Y|丁|00000000|4-6|2-8|保留", "n|丁|11111111|3-5|1-7|删除"},
        {TSupField::Tip, "3(01)333333", "Y|甲|3(01)333333|4-6|2-8|保留", "n|乙|3(01)333333|3-5|1-7|删除"},
        {TSupField::Low, "2", "Y|甲|00000000|2-6|2-8|保留", "n|乙|11111111|2-5|1-7|删除"},  // highs kept
        {TSupField::High, "7", "Y|甲|00000000|4-7|2-8|保留", "n|乙|11111111|3-7|1-7|删除"},  // lows kept
        {TSupField::Low2, "0", "Y|甲|00000000|4-6|0-8|保留", "n|乙|11111111|3-5|0-7|删除"},
        {TSupField::High2, "6", "Y|甲|00000000|4-6|2-6|保留", "n|乙|11111111|3-5|1-6|删除"},
        {TSupField::Action, "删除", "Y|甲|00000000|4-6|2-8|删除", "n|乙|11111111|3-5|1-7|删除"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        auto lines = start;
        const int changed = TSupMediaEdit::SetField(lines, {0, 1}, c.Field, c.Value);
        EXPECT_EQ(lines[0], c.First);
        EXPECT_EQ(lines[1], c.Second);
        EXPECT_EQ(lines[2], start[2]);  // not chosen
        EXPECT_EQ(changed, (lines[0] != start[0]) + (lines[1] != start[1]));
    }
}

// The range buttons on super media lines: one end of the hit range (or the second range) moves by
// one within 0..8 and never past the other end; a range that is not two numbers stays.
TEST(SupMediaEdit, RangeButtonsShiftTheChosenRange) {
    const std::vector<std::string> start{"Y|甲|00000000|4-6|2-8|保留", "n|乙|11111111|0-8|8-8|删除",
                                         "Y|丙|22222222|x-6|2-y|保留"};
    const struct {
        TRangeShift Shift;
        bool Second;
        int Changed;
        const char* First;
        const char* Middle;
    } cases[] = {
        {TRangeShift::LowUp, false, 2, "Y|甲|00000000|5-6|2-8|保留", "n|乙|11111111|1-8|8-8|删除"},
        {TRangeShift::LowDown, false, 1, "Y|甲|00000000|3-6|2-8|保留", "n|乙|11111111|0-8|8-8|删除"},
        {TRangeShift::HighUp, false, 1, "Y|甲|00000000|4-7|2-8|保留", "n|乙|11111111|0-8|8-8|删除"},
        {TRangeShift::HighDown, false, 2, "Y|甲|00000000|4-5|2-8|保留", "n|乙|11111111|0-7|8-8|删除"},
        {TRangeShift::LowUp, true, 1, "Y|甲|00000000|4-6|3-8|保留", "n|乙|11111111|0-8|8-8|删除"},
        {TRangeShift::HighDown, true, 1, "Y|甲|00000000|4-6|2-7|保留", "n|乙|11111111|0-8|8-8|删除"},
    };
    for (const auto& c : cases) {
        auto lines = start;
        EXPECT_EQ(TSupMediaEdit::ShiftRange(lines, {0, 1, 2, 9}, c.Shift, c.Second), c.Changed);
        EXPECT_EQ(lines[0], c.First);
        EXPECT_EQ(lines[1], c.Middle);
        EXPECT_EQ(lines[2], start[2]);
    }
    // Only the chosen lines move.
    auto lines = start;
    EXPECT_EQ(TSupMediaEdit::ShiftRange(lines, {1}, TRangeShift::HighDown, false), 1);
    EXPECT_EQ(lines[0], start[0]);
}

TEST(SupMediaEdit, ShotRateRangesOfTheTips) {
    std::vector<std::string> lines{"Y|甲|0(01)(012)(0123)1111|4-6|2-8|保留"};
    EXPECT_EQ(TSupMediaEdit::ApplyShotRate(lines, TBinChipF{1, 1, 1, 1, 1, 1, 1, 1}, 20000, 20000), 1);
    EXPECT_EQ(lines[0], "Y|甲|0(01)(012)(0123)1111|2-6|0-8|保留");
}

TEST(SupMediaEdit, ValidationAndSorts) {
    std::vector<std::string> lines{"Y|乙|(01)(01)11111111|4-6|2-8|保留", "Y|甲|00000000|4-6|2-8|保留"};
    int bad = -1;
    EXPECT_NE(TSupMediaEdit::Validate(lines, bad), "");  // ten positions
    EXPECT_EQ(bad, 0);
    lines[0] = "Y|乙|(01)(01)111111|4-6|2-8|保留";
    EXPECT_EQ(TSupMediaEdit::Validate(lines, bad), "");
    TSupMediaEdit::SortBySize(lines);
    EXPECT_EQ(TSupMediaEdit::Fields(lines[0])[1], "甲");  // 1 line before 4
}

}  // namespace
}  // namespace qzd::histtest
