#include <gtest/gtest.h>

#include "filter/CommFilter.h"
#include "filter/FilterFactory.h"
#include "filter/GroupFilter.h"

namespace qzd {
namespace {

// Lines of all 65,536 that a prepared filter lets pass.
std::vector<int> Passing(TFilter& f) {
    std::vector<int> ids;
    for (int id = 0; id < kLineCount; ++id) {
        SetCurLineId(id);
        if (f.Execute(CurLine().TextView()) == 0) ids.push_back(id);
    }
    return ids;
}

TEST(CommFilterTest, ItemsCountFailuresAndTheUntoleratedItemStopsAtOnce) {
    TCommFilter f;
    f.FilterStr = "进0球个数:1~4;断点数:4~7;进球和值:6~18;";
    f.CanErrStr = "断点数|进球和值|";
    ASSERT_TRUE(f.Prepare());
    EXPECT_FALSE(f.ErrAsOne);
    ASSERT_EQ(f.Items.size(), 3u);
    EXPECT_EQ(f.Items[1].Id, 51);
    EXPECT_TRUE(f.Items[1].CanErr);
    EXPECT_FALSE(f.Items[0].CanErr);

    struct {
        const char* Line;
        int Execute;
        int TotalErr;
    } cases[] = {
        {"00000000", kCommErrAll, 3},  // 8 zeros: 999999 at once
        {"00111111", 1, 1},            // 1 break: only 断点数 fails
        {"01230123", 0, 0},
        {"00000111", kCommErrAll, 3},
        {"33333301", 2, 2},            // 2 breaks and sum 19 fail, both tolerated
    };
    for (auto& c : cases) {
        SetCurLineText(c.Line);
        EXPECT_EQ(f.Execute(c.Line), c.Execute) << c.Line;
        EXPECT_EQ(f.CalcTotalErr(c.Line), c.TotalErr) << c.Line;
    }
    SetCurLineText("00000000");
    EXPECT_EQ(f.Execute("00000000"), kCommErrAll);
    SetCurLineText("01230123");
    EXPECT_EQ(f.Execute("01230123"), 0);
}

TEST(CommFilterTest, AnUnknownOrMalformedItemFailsThePreparation) {
    const char* bad[] = {
        "断线数:4~7;",                 // no such indicator
        "进0球个数:1~4;未知指标:1~2;",  // one bad item among good ones
        "进0球个数:x~4;",
        "断点数;",                     // no range
        "进球和值:3;",                 // no "~"
        "进球和值:3~;",
        "进球和值:6~1;",               // a range no value lies in
    };
    for (const char* text : bad) {
        TCommFilter f;
        f.FilterStr = text;
        EXPECT_FALSE(f.Prepare()) << text;
    }
    TCommFilter ok;
    ok.FilterStr = "进0球个数:1~4;\r\n号码位积和:20~60";
    ASSERT_TRUE(ok.Prepare());
    EXPECT_EQ(ok.Items[1].Max, 60);

    // The run asks about it like any other kind; "no" stops the run.
    TFilterFactory fac;
    fac.Add("常用过滤")->FilterStr = "断线数:4~7;";
    std::string asked;
    EXPECT_FALSE(fac.Prepare([&](const std::string& q) {
        asked = q;
        return false;
    }));
    EXPECT_EQ(asked, "常用过滤 过滤条件设置错误，忽略并继续吗？");
}

TEST(CommFilterTest, DebugListsFailedItemsOrAll) {
    TCommFilter f;
    f.FilterStr = "进0球个数:1~4;断点数:4~7;";
    f.CanErrStr = "断点数|";
    ASSERT_TRUE(f.Prepare());
    SetCurLineText("00111111");
    TDebugResult rec;
    f.Debug("00111111", false, rec);
    ASSERT_EQ(rec.Items.size(), 1u);
    EXPECT_EQ(rec.Items[0].Condition, "断点数:4~7");
    EXPECT_EQ(rec.Items[0].Value, "1");
    EXPECT_TRUE(rec.Items[0].Failed);
    EXPECT_EQ(rec.TotalErr, 1);
    f.Debug("00111111", true, rec);
    ASSERT_EQ(rec.Items.size(), 2u);
    EXPECT_EQ(rec.Items[0].Value, "2");
    EXPECT_FALSE(rec.Items[0].Failed);
}

TEST(CommFilterTest, PageTextsRoundTrip) {
    TCommFltPage page;
    EXPECT_EQ(page.Rows[13].Min, 20);
    EXPECT_EQ(page.Rows[11].Min, 3);
    EXPECT_EQ(GetCommFilter(page), "");
    page.Rows[0].Checked = true;
    page.Rows[4].Checked = true;
    page.Rows[4].CanErr = true;
    page.Rows[5].CanErr = true;  // not checked: its box is disabled
    EXPECT_EQ(GetCommFilter(page), "进0球个数:1~4;断点数:4~7;");
    EXPECT_EQ(GetCommCanError(page, true), "断点数|");
    EXPECT_EQ(GetCommCanError(page, false), "");

    TCommFltPage back;
    back.Rows[2].Checked = true;
    SetCommFilter(back, "进0球个数:2~3;断点数:4~7;");
    SetCommCanError(back, "断点数|");
    EXPECT_TRUE(back.Rows[0].Checked);
    EXPECT_EQ(back.Rows[0].Min, 2);
    EXPECT_EQ(back.Rows[0].Max, 3);
    EXPECT_TRUE(back.Rows[4].Checked);
    EXPECT_FALSE(back.Rows[2].Checked);  // rows without an item are cleared
    EXPECT_TRUE(back.Rows[4].CanErr);
    EXPECT_FALSE(back.Rows[0].CanErr);
    for (int i = 0; i < kCommRowCount; ++i)
        if (i != 0 && i != 4) {
            EXPECT_FALSE(back.Rows[i].Checked) << i;
        }

    back.ToggleAllChecked();  // row 1 checked -> all unchecked
    for (auto& r : back.Rows) EXPECT_FALSE(r.Checked);
}

TEST(GroupFilterTest, KeepAndRemoveAreExactComplements) {
    TCommGroupFilter keep, del;
    keep.FilterStr = "K|进球和值:YYnnnnnn:0~2";
    del.FilterStr = "d|进球和值:YYnnnnnn:0~2";
    ASSERT_TRUE(keep.Prepare());
    ASSERT_TRUE(del.Prepare());
    auto kept = Passing(keep);
    auto left = Passing(del);
    // first two codes sum to at most 2: 6 of the 16 pairs
    EXPECT_EQ(kept.size(), 6u * 4096);
    EXPECT_EQ(kept.size() + left.size(), static_cast<size_t>(kLineCount));
    for (int id : kept) {
        auto d = ValueLineOfId(id);
        ASSERT_LE(d[0] + d[1], 2);
    }
    TCommGroupFilter noPrefix;
    noPrefix.FilterStr = "进球和值:YYnnnnnn:0~2";
    ASSERT_TRUE(noPrefix.Prepare());
    EXPECT_EQ(Passing(noPrefix), kept);
}

TEST(GroupFilterTest, ToleranceOverSeveralConditions) {
    TCommGroupFilter f;
    f.FilterStr = "E|1-1\r\nK|进0球个数:YYYYnnnn:4~4\r\nK|进0球个数:nnnnYYYY:4~4";
    ASSERT_TRUE(f.Prepare());
    // exactly one of the two halves is all zeros
    for (const char* line : {"00001111", "11110000"}) {
        SetCurLineText(line);
        EXPECT_EQ(f.Execute(line), 0) << line;
    }
    for (const char* line : {"00000000", "11111111"}) {
        SetCurLineText(line);
        EXPECT_EQ(f.Execute(line), 1) << line;
    }
    SetCurLineText("11111111");
    EXPECT_EQ(f.CalcErrTimes("11111111", 1), 2);
}

TEST(GroupFilterTest, PreparationFailsOnLinesThatDoNotParse) {
    const char* bad[] = {
        "K|未知指标:YYYYYYYY:1~2",    // unknown indicator
        "K|进球和值YYYYYYYY1~2",      // no ":"
        "K|进球和值:YYYYYYYY",        // no second ":"
        "K|进球和值:YYYYYYYY:12",     // no "~"
        "K|进球和值:YYYYYYYY:a~2",    // not a number
        "K|进球和值:YYYYYYYY:1~b",
        "K|进球和值:YYYYYYYY:6~1",    // minimum above maximum
        "",
        "E|0-1",
        "K|进球和值:YYYYYYYY:1~2\r\nK|进球和值:YYYYYYYY:1~",  // one bad line is enough
    };
    for (const char* text : bad) {
        TCommGroupFilter f;
        f.FilterStr = text;
        EXPECT_FALSE(f.Prepare()) << text;
    }
    TCommGroupFilter ok;
    ok.FilterStr = "E|0-1;K|进球和值:YYYYYYYY:1~2;D|断点数:YnYnYnYn:0~1;";
    EXPECT_TRUE(ok.Prepare());
    EXPECT_EQ(ok.Conds.size(), 2u);
    EXPECT_TRUE(ok.Conds[1].DelIn);
}

TEST(GroupFilterTest, DebugListsConditionsWithValues) {
    TCodeSumFilter f;
    f.FilterStr = "K|进球和值:YYnnnnnn:0~2\r\nD|号码位积和:nnnnnnnY:0~8";
    ASSERT_TRUE(f.Prepare());
    SetCurLineText("21000001");
    TDebugResult rec;
    f.Debug("21000001", true, rec);
    EXPECT_EQ(rec.FilterName, "号码和值过滤");
    ASSERT_EQ(rec.Items.size(), 2u);
    EXPECT_EQ(rec.Items[0].Value, "3");
    EXPECT_TRUE(rec.Items[0].Failed);
    EXPECT_EQ(rec.Items[1].Value, "8");
    EXPECT_TRUE(rec.Items[1].Failed);
    EXPECT_EQ(rec.LevelErr, 2);
    EXPECT_EQ(rec.TotalErr, 1);
}

TEST(GroupFilterTest, AutomaticRangeUsesTheHistogramOffset) {
    TCodeDiffFilter f;
    TAutoRangeSetting st;
    st.Rate = 10000;
    // 0-1 differences over the first two positions of three draws: -2, 0, 2
    for (const char* s : {"11000000", "01000000", "00000000"}) {
        TBinChipD d{};
        for (int i = 0; i < 8; ++i) d[i] = static_cast<uint8_t>(s[i] - '0');
        st.Lines.push_back(d);
    }
    std::vector<std::string> lines{"D|0-1场数差:YYnnnnnn:-8~8", "bad line"};
    EXPECT_EQ(f.AutoFltRange(lines, st), 1);
    EXPECT_EQ(lines[0], "D|0-1场数差:YYnnnnnn:-2~2");
    EXPECT_EQ(lines[1], "bad line");
    TAutoRangeSetting none;
    EXPECT_EQ(f.AutoFltRange(lines, none), 0);

    TCommFilter comm;
    std::vector<std::string> items{"进球和值:0~24"};
    st.Rate = 6000;
    EXPECT_EQ(comm.AutoFltRange(items, st), 1);
    EXPECT_EQ(items[0], "进球和值:1~2");  // the low end goes first, then neither end can go
}

TEST(GroupFilterTest, WindowLines) {
    std::string msg;
    EXPECT_EQ(GroupCondLine(true, "进球和值", "YYYYnnnn", 3, 8, msg), "K|进球和值:YYYYnnnn:3~8");
    EXPECT_EQ(GroupCondLine(false, "进球和值", "nnnnnnnn", 3, 8, msg), "");
    EXPECT_EQ(msg, "对不起，请至少选择一场以上比赛！");

    auto all = GroupAllLines(5, "YYnnnnnn", true, msg);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], "K|0-1场数差:YYnnnnnn:-8~8");

    std::vector<std::string> lines;
    EXPECT_EQ(AddCond4DelLastIssueAll(3, "YYYYYYYY", "01120333", lines, msg), 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"D|断点数:YYYYYYYY:4~4", "D|奇偶断点:YYYYYYYY:3~3",
                                                "D|大小断点:YYYYYYYY:3~3"}));
    EXPECT_EQ(AddCond4DelLastIssueAll(3, "YYYYYYYY", "011", lines, msg), 0);
    EXPECT_EQ(msg, "上期开奖号码为空，请录入上期开奖号码后再试！");
    EXPECT_EQ(AddCond4DelLastIssueAll(3, "nnnnnnnn", "01120333", lines, msg), 0);
    EXPECT_EQ(msg, "对不起，请至少选择一场以上比赛！");

    // Every line produced for a mode prepares in that mode's kind.
    for (int mode = 0; mode < kGroupModeCount; ++mode) {
        auto f = CreateGroupFilter(mode);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Name, GroupKindName(mode));
        EXPECT_EQ(f->WorkMode, mode);
        std::vector<std::string> l = GroupAllLines(mode, "YnYnYnYn", false, msg);
        AddCond4DelLastIssueAll(mode, "YnYnYnYn", "01230123", l, msg);
        std::string text;
        for (auto& s : l) text += s + "\r\n";
        f->FilterStr = text;
        EXPECT_TRUE(f->Prepare()) << mode;
    }
    EXPECT_EQ(CreateGroupFilter(6), nullptr);
}

}  // namespace
}  // namespace qzd
