// The bet modes of the generator: output and its order, header rules, checks and bad settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ChipTestUtil.h"
#include "model/LotteryGlobals.h"

namespace qzd {
namespace {

using chiptest::Fill;
using chiptest::Rec;
using chiptest::Texts;

struct Gen {
    TChipStream stream;
    TChip chip;
    Gen() { chip.SetResult(&stream); }
    int Run(const std::string& bet, const std::string& mode, const std::string& set) {
        chip.Chip = bet;
        chip.ChipMode = mode;
        chip.ChipSet = set;
        return chip.Execute();
    }
};

TEST(ChipModes, DanTuoKeepsSingleCodePositionsAsHits) {
    Gen g;
    // Positions 5..8 have one code each and always count as first-choice hits.
    EXPECT_EQ(g.Run("01,01,01,01,0,0,0,0", kModeDanTuo, "0-8"), 16);
    auto all = Texts(g.stream);
    ASSERT_EQ(all.size(), 16u);
    // Subset order: v = 0xF0 first (positions 1..4 take their other choice), position 1 is bit 0.
    EXPECT_EQ(all[0], "11110000");
    EXPECT_EQ(all[1], "01110000");
    EXPECT_EQ(all[2], "10110000");
    EXPECT_EQ(all[15], "00000000");
    EXPECT_EQ(g.stream.CompoundIndicator, 0);

    EXPECT_EQ(g.Run("01,01,01,01,0,0,0,0", kModeDanTuo, "6-8"), 11);
    EXPECT_EQ(g.stream.RecordCount, 11);

    EXPECT_EQ(g.Run("01,01,01,01,0,0,0,0", kModeDanTuo, "0-4"), 1);
    EXPECT_EQ(Texts(g.stream), std::vector<std::string>{"11110000"});
}

TEST(ChipModes, DanTuoWritesCompoundRecordsInSubsetOrder) {
    Gen g;
    // Position 1: first choice 3, others 1 and 0; position 2: first 2, other 0.
    EXPECT_EQ(g.Run("310,20,1,1,1,1,1,1", kModeDanTuo, "7-8"), 1 + 2 + 1);
    EXPECT_EQ(Texts(g.stream), (std::vector<std::string>{"30111111", "(01)2111111", "32111111"}));
    // Three records for four lines: the compound indicator counts the one compound record.
    EXPECT_EQ(g.stream.LineTotal, 4);
    EXPECT_EQ(g.stream.RecordCount, 3);
    EXPECT_EQ(g.stream.CompoundIndicator, 1);
}

TEST(ChipModes, FzDanTuoKeepsSubsetsInsideEveryGroup) {
    Gen g;
    // 1..3 first choices among positions 1..4: C(4,1)+C(4,2)+C(4,3) subsets, one line each.
    EXPECT_EQ(g.Run("01,01,01,01,0,0,0,0", kModeFzDanTuo, "YYYYnnnn: 1 - 3 "), 14);
    // A group holds at most eight flags: the positions after a short run are outside it.
    EXPECT_EQ(g.Run("01,01,01,01,0,0,0,0", kModeFzDanTuo, "YYYY:1-3"), 14);
    // Two groups must both hold: positions 1,2 exactly 2 hits, positions 3,4 none.
    EXPECT_EQ(g.Run("01,01,01,01,0,0,0,0", kModeFzDanTuo, "YYnnnnnn:2-2;nnYYnnnn:0-0"), 1);
    EXPECT_EQ(Texts(g.stream), std::vector<std::string>{"00110000"});
    // Only empty groups: nothing is kept.
    EXPECT_EQ(g.Run("01,01,01,01,0,0,0,0", kModeFzDanTuo, ";"), 0);
    EXPECT_EQ(g.chip.GetChipMsg(), kMsgChipRunFailed);
}

TEST(ChipModes, QuanPLListsEveryLineOnceInSubsetOrder) {
    Gen g;
    EXPECT_EQ(g.Run("10,2,2,2,2,2,2,2", kModeQuanPL, ""), 2);
    EXPECT_EQ(Texts(g.stream), (std::vector<std::string>{"02222222", "12222222"}));

    // Within a subset the lines follow the line expansion: position 1 slowest, codes ascending.
    EXPECT_EQ(g.Run("0,0,0,0,0,0,031,201", kModeQuanPL, ""), 9);
    auto all = Texts(g.stream);
    // First subset: positions 7 and 8 take their other choices 31 and 01.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 4),
              (std::vector<std::string>{"00000010", "00000011", "00000030", "00000031"}));
    EXPECT_EQ(all.back(), "00000002");
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 9u);
    EXPECT_EQ(g.stream.CompoundIndicator, 0);
}

TEST(ChipModes, ImmitStandardAndCool) {
    Gen g;
    // Seven or eight positions inside 00000000: the line itself and its 24 neighbours.
    EXPECT_EQ(g.Run("0,0,0,0,0,0,0,0", kModeImmit, "7-8"), 25);
    auto all = Texts(g.stream);
    EXPECT_EQ(all.front(), "00000001");  // subset 127: position 8 outside
    EXPECT_EQ(all.back(), "00000000");   // subset 255
    for (const auto& t : all) EXPECT_LE(8 - std::count(t.begin(), t.end(), '0'), 1) << t;

    // Cool codes in 0..1 positions, compound codes elsewhere.
    EXPECT_EQ(g.Run("0,0,0,0,0,0,0,0", kModeCoolImmit, "11111111:0-1"), 9);
    all = Texts(g.stream);
    EXPECT_EQ(all.front(), "00000001");  // subset 127: position 8 takes the cool code
    EXPECT_EQ(all[1], "00000010");       // subset 191: position 7
    EXPECT_EQ(all.back(), "00000000");
}

TEST(ChipModes, DieJiaFollowsTypedOrder) {
    Gen g;
    // Typed order: position 1 "1" then "0", position 2 "3" then "2". The group takes the first
    // choice of positions 1 and 2 and wants at least one of them.
    std::string flags(32, 'n');
    flags[0] = 'Y';  // position 1, rank 1
    flags[4] = 'Y';  // position 2, rank 1
    EXPECT_EQ(g.Run("10,32,2,2,2,2,2,2", kModeDieJia, flags + ":1-2"), 3);
    EXPECT_EQ(Texts(g.stream), (std::vector<std::string>{"13222222", "12222222", "03222222"}));

    // A second group (second choice of position 2, exactly once) narrows it down.
    std::string second(32, 'n');
    second[5] = 'Y';
    EXPECT_EQ(g.Run("10,32,2,2,2,2,2,2", kModeDieJia, flags + ":1-2;" + second + ":1-1"), 1);
    EXPECT_EQ(Texts(g.stream), std::vector<std::string>{"12222222"});
}

TEST(ChipModes, ValidateMessages) {
    TChip c;
    c.Chip = "0,1,#,3,0,1,2,3";
    c.ChipMode = kModeQuanPL;
    EXPECT_FALSE(c.Validate());
    EXPECT_EQ(c.GetChipMsg(), kMsgChipIncomplete);

    c.Chip = "0,1,2,3,0,1,2,3";
    for (const char* mode : {kModeDieJia, kModeFzDanTuo, kModeCoolImmit, kModeImmit, kModeDanShrink}) {
        c.ChipMode = mode;
        c.ChipSet = "";
        EXPECT_FALSE(c.Validate()) << mode;
        EXPECT_EQ(c.GetChipMsg(), kMsgChipSetIncomplete) << mode;
    }
    c.ChipMode = kModeDanTuo;
    c.ChipSet = "2-6";
    EXPECT_TRUE(c.Validate());
    // Settings that do not read are caught here already, for every mode.
    c.ChipSet = "";
    EXPECT_FALSE(c.Validate());
    EXPECT_EQ(c.GetChipMsg().rfind(kMsgChipRunFailed, 0), 0u) << c.GetChipMsg();

    c.Chip = "0,1,2,3,0,1,2,30";
    c.ChipMode = kModeCoolImmit;
    c.ChipSet = "11111111:0-2";
    EXPECT_FALSE(c.Validate());
    EXPECT_EQ(c.GetChipMsg(),
              "对不起，所选冷号不能包含投注复式中的投注结果！\r\n\r\n投注复式: 0,1,2,3,0,1,2,30\r\n"
              "冷号复式: 11111111");
}

TEST(ChipModes, FailuresLeaveTheResultSetAsItWas) {
    const std::string flags32(32, 'Y');
    struct Case {
        std::string bet, mode, set, msgStart;
    } cases[] = {
        {"01,01,0,0,0,0,0,0", kModeDanTuo, "", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeDanTuo, "6", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeDanTuo, "x-6", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeDanTuo, "2-6x", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeImmit, "7-", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeCoolImmit, "22222222", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeCoolImmit, "2222222:0-1", "2222222 包含 7 场比赛结果！"},
        {"01,01,0,0,0,0,0,0", kModeFzDanTuo, "YYYYnnnnY:1-3", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeFzDanTuo, "YYYYnnnn", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeDieJia, flags32.substr(1) + ":1-3", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeDieJia, flags32 + ":a-3", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", kModeDanShrink, "中8保7", kMsgChipRunFailed},
        {"01,01,0,0,0,0,0,0", "智能胆拖", "", "对不起，[投注] 投注方式 的值“智能胆拖”"},
        {"", kModeQuanPL, "", kMsgChipWrong},
        {"01,01,0,0,0,0,0,x", kModeQuanPL, "", "(01)(01)00000x 包含非法字符：x"},
        {"01,01,0,0,0,0,0", kModeQuanPL, "", "(01)(01)00000 包含 7 场比赛结果！"},
    };
    for (const auto& c : cases) {
        Gen g;
        Fill(g.stream, {"12301230", "(01)1111111"});
        EXPECT_EQ(g.Run(c.bet, c.mode, c.set), -1) << c.mode << " " << c.set;
        EXPECT_EQ(g.chip.GetChipMsg().rfind(c.msgStart, 0), 0u)
            << c.mode << " " << c.set << ": " << g.chip.GetChipMsg();
        EXPECT_EQ(Texts(g.stream), (std::vector<std::string>{"12301230", "(01)1111111"}));
        EXPECT_EQ(g.stream.LineTotal, 3);
    }
}

TEST(ChipModes, ReversedRangeGivesNoLines) {
    Gen g;
    Fill(g.stream, {"12301230"});
    EXPECT_EQ(g.Run("01,01,0,0,0,0,0,0", kModeDanTuo, "6-2"), 0);
    EXPECT_EQ(g.chip.GetChipMsg(), kMsgChipRunFailed);
    EXPECT_EQ(g.stream.RecordCount, 0);
}

TEST(ChipModes, BracketFormCompoundBetIsAccepted) {
    Gen g;
    EXPECT_EQ(g.Run("(10)2222222", kModeQuanPL, ""), 2);
    EXPECT_EQ(Texts(g.stream), (std::vector<std::string>{"02222222", "12222222"}));
}

TEST(ChipModes, ClearKeepsBetAndIssue) {
    TChip c;
    c.Issue = "2024001";
    c.Chip = "0,1,2,3,0,1,2,3";
    c.ChipMode = kModeQuanPL;
    c.ChipSet = "x";
    c.KeepSet = "YYYYYYYY";
    c.SelectKind = 3;
    c.Clear();
    EXPECT_EQ(c.Issue, "2024001");
    EXPECT_EQ(c.Chip, "0,1,2,3,0,1,2,3");
    EXPECT_EQ(c.SelectKind, 3);
    EXPECT_EQ(c.ChipMode, "");
    EXPECT_EQ(c.ChipSet, "");
    EXPECT_EQ(c.KeepSet, "nnnnnnnnnnnnnn");
}

}  // namespace
}  // namespace qzd

namespace qzd {
namespace {

TEST(ChipModes, WritesTheMainResultSetByDefault) {
    CreateResultSets();
    TChip c;
    c.Chip = "10,2,2,2,2,2,2,2";
    c.ChipMode = kModeQuanPL;
    EXPECT_EQ(c.Execute(), 2);
    ASSERT_NE(ResultChips, nullptr);
    EXPECT_EQ(chiptest::Texts(*ResultChips), (std::vector<std::string>{"02222222", "12222222"}));
    FreeLotteryGlobals();
}

}  // namespace
}  // namespace qzd
