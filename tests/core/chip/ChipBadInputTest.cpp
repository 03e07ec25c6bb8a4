// Bet settings and bet texts from outside: values that do not read stop the run with a message
// naming them, and a code typed twice in one position counts once in every mode.
#include <gtest/gtest.h>

#include <string>

#include "ChipTestUtil.h"
#include "chip/AChipFunc.h"

namespace qzd {
namespace {

using chiptest::Texts;

TEST(ChipSettings, ValuesThatDoNotReadStopTheRunNamingValueAndPlace) {
    struct Case {
        const char* mode;
        std::string set;
        const char* where;
        std::string quoted;
    } cases[] = {
        {kModeShrink, "中8保1", "[投注] 投注设置", "中8保1"},
        {kModeShrink, "", "[投注] 投注设置", "“”"},
        {kModeDanShrink, "中8保9:Ynnnnnnn", "[投注] 投注设置", "中8保9"},
        {kModeDanShrink, "中8保7:Yxnnnnnn", "[投注] 投注设置", "Yxnnnnnn"},
        {kModeDanTuo, "1-1000000001", "[投注] 投注设置", "1000000001"},
        // More digits than an int holds: refused like any other long number.
        {kModeDanTuo, "1-99999999999", "[投注] 投注设置", "99999999999"},
        {kModeDanTuo, "进进进进进进进进进进-8", "[投注] 投注设置", "进进进进进进进进进进"},
        {kModeDanTuo, "2", "[投注] 投注设置", "“2”"},
        {kModeImmit, "0-9", "[投注] 投注设置", "“9”"},
        {kModeCoolImmit, "22222222:1-x", "[投注] 投注设置", "“x”"},
        {kModeFzDanTuo, "YYYYnnnn:1-99", "[投注] 投注设置", "99"},
        {kModeDieJia, "YYYY:1-2", "[投注] 投注设置", "YYYY:1-2"},
        {"智能胆拖", "", "[投注] 投注方式", "智能胆拖"},
        {"", "", "[投注] 投注方式", "“”"},
    };
    for (const auto& c : cases) {
        TChipStream stream;
        stream.Add("33333333");
        TChip chip;
        chip.SetResult(&stream);
        chip.Chip = "01,01,0,0,0,0,0,0";
        chip.ChipMode = c.mode;
        chip.ChipSet = c.set;
        EXPECT_FALSE(chip.Validate()) << c.mode << " " << c.set;
        const std::string msg = chip.GetChipMsg();
        EXPECT_TRUE(msg.rfind("对不起，", 0) == 0 || msg.rfind(kMsgChipRunFailed, 0) == 0) << msg;
        EXPECT_NE(msg.find(c.where), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.quoted), std::string::npos) << msg;
        // Execute refuses the same settings before it touches the result set.
        EXPECT_EQ(chip.Execute(), -1) << c.mode << " " << c.set;
        EXPECT_EQ(chip.GetChipMsg(), msg);
        EXPECT_EQ(Texts(stream), std::vector<std::string>{"33333333"});
    }
    // A long value is quoted as far as a message may.
    TChip chip;
    chip.Chip = "0,0,0,0,0,0,0,0";
    chip.ChipMode = kModeShrink;
    chip.ChipSet = std::string(100000, 'x');
    EXPECT_FALSE(chip.Validate());
    EXPECT_LT(chip.GetChipMsg().size(), 400u);
}

TEST(ChipSettings, ValidRangesStillRun) {
    TChipStream stream;
    TChip chip;
    chip.SetResult(&stream);
    chip.Chip = "01,01,0,0,0,0,0,0";
    for (auto [mode, set] : {std::pair{kModeDanTuo, "0-8"}, {kModeDanTuo, " 6 - 8 "}, {kModeImmit, "8-8"},
                             {kModeCoolImmit, "22222222:0-0"}, {kModeFzDanTuo, "YYnnnnnn:0-2"}}) {
        chip.ChipMode = mode;
        chip.ChipSet = set;
        EXPECT_TRUE(chip.Validate()) << mode << " " << set << ": " << chip.GetChipMsg();
        EXPECT_GT(chip.Execute(), 0) << mode << " " << set << ": " << chip.GetChipMsg();
    }
}

TEST(RepeatedCodes, ACodeTypedTwiceInOnePositionCountsOnce) {
    chiptest::ScratchDir dir;
    // Only the shape without choices: the doubled code must not make a two-way position.
    chiptest::WriteTable(dir.Dir(), 1, {{1, {chiptest::Row({})}}});
    const std::string bet = "0,00,1,1,1,1,1,1";
    EXPECT_EQ(TAChipFunc::GetChipCount(TAChipFunc::ChangeFormatDH2KH(bet)), 1);
    struct Case {
        const char* mode;
        std::string set;
    } cases[] = {
        {kModeQuanPL, ""},
        {kModeDanTuo, "0-8"},
        {kModeFzDanTuo, "YYYYYYYY:0-8"},
        {kModeDieJia, std::string(32, 'Y') + ":0-8"},
        {kModeImmit, "8-8"},
        {kModeCoolImmit, "22222222:0-0"},
        {kModeShrink, "中8保7"},
        {kModeDanShrink, "中8保7:nnnnnnnn"},
    };
    for (const auto& c : cases) {
        TChipStream stream;
        TChip chip;
        chip.SetResult(&stream);
        chip.MatrixDir = dir.Dir();
        chip.Chip = bet;
        chip.ChipMode = c.mode;
        chip.ChipSet = c.set;
        EXPECT_EQ(chip.Execute(), 1) << c.mode << ": " << chip.GetChipMsg();
        EXPECT_EQ(stream.LineTotal, 1) << c.mode;
        EXPECT_EQ(Texts(stream), std::vector<std::string>{"00111111"}) << c.mode;
    }
    // Text expansion too.
    std::vector<std::string> lines;
    ASSERT_TRUE(TChipStream::UnCombineOneStr("0(00)111111", lines, false));
    EXPECT_EQ(lines, std::vector<std::string>{"00111111"});
}

TEST(BetTextCheck, NulIsAnIllegalCharacterAndLongTextsAreQuotedShort) {
    const std::string withNul("0(01)2\0" "22222", 12);
    const std::string msg = TAChipFunc::ValidateChip(withNul);
    EXPECT_NE(msg.find(" 包含非法字符：\\x00"), std::string::npos) << msg;
    EXPECT_EQ(msg.find('\0'), std::string::npos);

    const std::string huge(10000000, '0');
    const std::string tooMany = TAChipFunc::ValidateChip(huge);
    EXPECT_NE(tooMany.find(" 场比赛结果！"), std::string::npos);
    EXPECT_LT(tooMany.size(), 300u);
    EXPECT_LT(TAChipFunc::ValidateChip(huge + "x").size(), 300u);
}

}  // namespace
}  // namespace qzd
