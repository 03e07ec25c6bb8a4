// Standard shrink: groups, shape keys, slots, the table files and every message of the run.
#include <gtest/gtest.h>

#include <fstream>

#include "ChipTestUtil.h"

namespace qzd {
namespace {

using chiptest::Fill;
using chiptest::Row;
using chiptest::ScratchDir;
using chiptest::Texts;
using chiptest::WriteTable;

TEST(MatrixShrink, GroupsAndShapeKeys) {
    struct Case {
        std::string chip, keep;
        uint32_t key;
        std::vector<int> counts;
    } cases[] = {
        {"01,01,0,0,0,0,0,0", "", 4, {2, 2, 1, 1, 1, 1, 1, 1}},
        {"012,0,0,0,0,0,0,0", "", 3, {3, 1, 1, 1, 1, 1, 1, 1}},
        {"0123,0,0,0,0,0,0,0", "", 3, {3, 1, 1, 1, 1, 1, 1, 1}},
        {"01,01,0,0,0,0,0,0", "Ynnnnnnn", 2, {1, 2, 1, 1, 1, 1, 1, 1}},
        {"0123,012,01,0,0123,3210,1,2", "nnnnYnnnnnnnnn", 3 * 3 * 2 * 3, {3, 3, 2, 1, 1, 3, 1, 1}},
    };
    for (const auto& c : cases) {
        TChipGroups g = BuildChipGroups(TAChipFunc::StrChip2StrArr(c.chip), SelectStr2Banker(c.keep));
        EXPECT_EQ(ChipGroupsShapeKey(g), c.key) << c.chip;
        for (int p = 0; p < kPosCount; ++p) EXPECT_EQ(g[p].Count, c.counts[p]) << c.chip << " position " << p + 1;
    }
    // Four codes: first, second, then the last two together, in typed order.
    TChipGroups g = BuildChipGroups(TAChipFunc::StrChip2StrArr("3102,0,0,0,0,0,0,0"), TBankerFlags{});
    EXPECT_EQ(g[0].Codes[0], "3");
    EXPECT_EQ(g[0].Codes[1], "1");
    EXPECT_EQ(g[0].Codes[2], "02");
}

TEST(MatrixShrink, SlotsGoToThreeWayThenTwoWayThenTheRest) {
    // Positions 2 and 4 three-way, 1 and 7 two-way, the rest one-way.
    TChipGroups g = BuildChipGroups(TAChipFunc::StrChip2StrArr("01,012,0,0123,0,0,23,1"), TBankerFlags{});
    auto slots = SetChipPos(g);
    EXPECT_EQ(slots, (std::array<int, kPosCount>{3, 1, 5, 2, 6, 7, 4, 8}));
}

TEST(MatrixShrink, BrokenRowIsRejected) {
    TStrArrayChip pos = TAChipFunc::StrChip2StrArr("01,01,0,0,0,0,0,0");
    TChipGroups g = BuildChipGroups(pos, TBankerFlags{});
    auto slots = SetChipPos(g);
    std::vector<std::string> out;
    EXPECT_EQ(MatrixShrink({Row({1, 2})}, pos, g, slots, TBankerFlags{}, out), "");
    EXPECT_EQ(out, std::vector<std::string>{"0,1,0,0,0,0,0,0"});
    // Group 3 on a two-way slot, group 0 on a one-way slot.
    for (uint32_t bad : {Row({3, 1}), Row({1, 1, 0})}) {
        std::string msg = MatrixShrink({Row({1, 1}), bad}, pos, g, slots, TBankerFlags{}, out);
        EXPECT_EQ(msg.rfind("对不起，缩水库文件已损坏", 0), 0u) << msg;
        EXPECT_NE(msg.find("第 2 行"), std::string::npos) << msg;
        EXPECT_TRUE(out.empty());
    }
}

class StandardShrink : public ::testing::Test {
protected:
    void SetUp() override {
        chip.SetResult(&stream);
        chip.MatrixDir = dir.Dir();
        chip.Ask = [this](const std::string& q) {
            questions.push_back(q);
            return answer;
        };
    }
    int Run(const std::string& bet, const std::string& mode, const std::string& set) {
        chip.Chip = bet;
        chip.ChipMode = mode;
        chip.ChipSet = set;
        return chip.Execute();
    }
    ScratchDir dir;
    TChipStream stream;
    TChip chip;
    std::vector<std::string> questions;
    bool answer = false;
};

TEST_F(StandardShrink, AppliesTheRowsOfTheShape) {
    // Key 4: two two-way positions in slots 1 and 2. Key 3: one three-way position in slot 1.
    WriteTable(dir.Dir(), 1,
               {{4, {Row({1, 1}), Row({2, 2})}}, {3, {Row({1}), Row({3})}}, {6, {Row({3, 2}), Row({1, 1})}}});
    // Typed order decides the groups: position 1 "10" has group 1 = "1".
    EXPECT_EQ(Run("10,01,2,2,2,2,2,2", kModeShrink, "中8保7"), 2);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"10222222", "01222222"}));
    EXPECT_EQ(stream.CompoundIndicator, 0);

    // Four codes: group 3 is the last two codes together, a compound record.
    EXPECT_EQ(Run("3,3,3,3,3,3,3,0123", kModeShrink, "中8保7"), 3);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"33333330", "3333333(23)"}));
    EXPECT_EQ(stream.RecordCount, 2);
    EXPECT_EQ(stream.CompoundIndicator, 1);  // one compound record

    // The three-way position takes slot 1 even after the two-way one.
    EXPECT_EQ(Run("01,1,1,1,1,1,1,012", kModeShrink, "中8保7"), 2);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"11111112", "01111110"}));
}

TEST_F(StandardShrink, BankerPositionsKeepTheirWholeText) {
    WriteTable(dir.Dir(), 1, {{2, {Row({1}), Row({2})}}});
    EXPECT_EQ(Run("01,01,0,0,0,0,0,0", kModeDanShrink, "中8保7:Ynnnnnnn"), 4);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"(01)0000000", "(01)1000000"}));
    // The standard mode takes its bankers from the banker mask of the settings record.
    chip.KeepSet = "nYnnnnnn";
    EXPECT_EQ(Run("01,01,0,0,0,0,0,0", kModeShrink, "中8保7"), 4);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"0(01)000000", "1(01)000000"}));
}

TEST_F(StandardShrink, CoverTextChoosesTheFile) {
    WriteTable(dir.Dir(), 2, {{4, {Row({1, 2})}}});
    WriteTable(dir.Dir(), 3, {{4, {Row({2, 1})}}});
    EXPECT_EQ(Run("01,01,0,0,0,0,0,0", kModeShrink, "中8保6"), 1);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"01000000"}));
    EXPECT_EQ(Run("01,01,0,0,0,0,0,0", kModeShrink, "中8保5"), 1);
    EXPECT_EQ(Texts(stream), (std::vector<std::string>{"10000000"}));
    EXPECT_TRUE(questions.empty());
}

TEST_F(StandardShrink, MissingTableAsksAndFails) {
    Fill(stream, {"12301230"});
    answer = false;
    EXPECT_EQ(Run("01,01,0,0,0,0,0,0", kModeShrink, "中8保7"), -1);
    EXPECT_EQ(questions, std::vector<std::string>{kMsgMatrixAskUpdate});
    EXPECT_EQ(chip.GetChipMsg(), kMsgMatrixNotDownloaded);

    answer = true;
    EXPECT_EQ(Run("01,01,0,0,0,0,0,0", kModeShrink, "中8保7"), -1);
    EXPECT_EQ(chip.GetChipMsg(), kMsgMatrixMissing);
    EXPECT_EQ(Texts(stream), std::vector<std::string>{"12301230"});

    // "Yes" runs the download and looks again.
    chip.DownloadMatrix = [this] {
        WriteTable(dir.Dir(), 1, {{4, {Row({1, 1}), Row({2, 2})}}});
        return true;
    };
    EXPECT_EQ(Run("01,01,0,0,0,0,0,0", kModeShrink, "中8保7"), 2);
    EXPECT_EQ(questions.size(), 3u);
}

TEST_F(StandardShrink, FailuresKeepTheResultSet) {
    WriteTable(dir.Dir(), 1, {{4, {Row({1, 1}), Row({2, 2})}}});
    Fill(stream, {"12301230"});
    // Shape 2 is not in the table.
    EXPECT_EQ(Run("01,0,0,0,0,0,0,0", kModeShrink, "中8保7"), -1);
    EXPECT_EQ(chip.GetChipMsg(), kMsgMatrixNoShape);
    // A bet without lines.
    chip.SplitFs();
    std::vector<std::string> out;
    EXPECT_EQ(chip.Shrink("01,#,0,0,0,0,0,0", out, "中8保7", ""), -1);
    EXPECT_EQ(chip.GetChipMsg(), kMsgShrinkBadChip);
    EXPECT_EQ(chip.Shrink("01,0,0,0,0,0,0", out, "中8保7", ""), -1);
    EXPECT_EQ(chip.GetChipMsg(), kMsgShrinkBadChip);
    // A truncated table is rejected as a whole.
    std::filesystem::resize_file(dir.Dir() + "yxb.dll", 1000);
    EXPECT_EQ(Run("01,01,0,0,0,0,0,0", kModeShrink, "中8保7"), -1);
    EXPECT_EQ(chip.GetChipMsg().rfind("对不起，缩水库文件", 0), 0u) << chip.GetChipMsg();
    EXPECT_NE(chip.GetChipMsg().find("已损坏"), std::string::npos) << chip.GetChipMsg();
    EXPECT_EQ(Texts(stream), std::vector<std::string>{"12301230"});
}

}  // namespace
}  // namespace qzd
