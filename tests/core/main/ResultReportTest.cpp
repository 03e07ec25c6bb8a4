// The formatted result report: its layout, and a report read back as the same result set.
#include "main/ResultReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TestUtil.h"
#include "main/ResultFileHooks.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {
namespace {

using test::Rec;

TReportContext FixedContext() {
    // The lot name and time are fixed so that the name and time lines of every report compare as
    // exact text.
    TReportContext ctx;
    ctx.LotName = "足球Ketrova票";
    ctx.Time = std::chrono::sys_days{std::chrono::year{2026} / 3 / 7} + std::chrono::hours{9} + std::chrono::minutes{5} +
               std::chrono::seconds{2};
    return ctx;
}

TChipStream StreamOf(const std::vector<std::string>& texts) {
    TChipStream s;
    for (const auto& t : texts) s.Add(t);
    return s;
}

// The lines between "[投注处理结果]" and "<打印结束>".
std::vector<std::string> ItemLines(const std::string& text) {
    // Both markers must be present; b + 1 skips the start marker, and the end marker is excluded.
    const auto lines = SplitLines(text);
    auto b = std::find(lines.begin(), lines.end(), "[投注处理结果]");
    auto e = std::find(lines.begin(), lines.end(), "<打印结束>");
    return {b + 1, e};
}

TEST(ResultReportTest, HeaderCarriesTheBetFigures) {
    TChipStream s = StreamOf({"01230123", "(01)1111111"});
    TResultFormat f;
    f.Issue = "2026030";
    f.CurChip = "(01)(01)111111";  // 4 lines
    f.ExtraText = "附加说明";
    // The stream holds 1 + 2 = 3 lines against 4 before processing. At 2 per line that is 6, and
    // 3/4 gives 75.00%. The compound record is printed first as item 1.
    const auto lines = SplitLines(ResultReportText(s, f, FixedContext()));
    const std::vector<std::string> head(lines.begin(), lines.begin() + 16);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "以下投注结果由《VantorKetrova》软件提供", "", kReportContact1, kReportContact2, "",
                        "[投注结果信息]", "彩票名称：足球Ketrova票  第2026030期", "投注复式：(01)(01)111111",
                        "处 理 前：4 注", "处理后注数: 3 注", "处理后资金: 6 元", "投注时间: 2026-03-07 09:05:02",
                        "投注优化比: 75.00%", "附加说明", "[投注处理结果]", " 1: (01)1111111    "}));
    EXPECT_EQ(lines.back(), "<打印结束>");
}

TEST(ResultReportTest, RowsColumnsAndEmptyLines) {
    // 7 single lines in 3 columns: 3 rows; an empty line after every 2nd row. One compound record
    // first, numbered 1; the numbers are one digit wide (8 items).
    TChipStream s = StreamOf({"00000000", "11111111", "22222222", "33333333", "01230123", "32103210", "00001111",
                              "(01)(23)000000"});
    TResultFormat f;
    f.DsCols = 3;
    f.FsCols = 2;
    f.Separator = "-";
    f.EmptyRowDis = 2;
    EXPECT_EQ(ItemLines(ResultReportText(s, f, FixedContext())),
              (std::vector<std::string>{
                  " 1: (01)(23)000000    ",
                  "",
                  " 2: 0000-0000     3: 1111-1111     4: 2222-2222    ",
                  " 5: 3333-3333     6: 0123-0123     7: 3210-3210    ",
                  "",
                  " 8: 0000-1111    ",
                  "",
              }));
}

TEST(ResultReportTest, NumberWidthFollowsTheItemCount) {
    std::vector<std::string> texts;
    for (int i = 0; i < 10; ++i) texts.push_back(test::Text(MasksOfId(i)));
    TResultFormat f;
    f.DsCols = 10;
    f.Separator = "";
    // Ten items need two-digit numbers, so item 1 gets an extra leading space. The empty separator
    // prints the eight codes unbroken.
    const auto items = ItemLines(ResultReportText(StreamOf(texts), f, FixedContext()));
    ASSERT_EQ(items.size(), 3u);  // no compound: the empty line, one row, the empty line
    EXPECT_EQ(items[1].rfind("  1: 00000000      2: 00000001    ", 0), 0u);
    EXPECT_NE(items[1].find(" 10: 00000021    "), std::string::npos);
}

// Records of a stream as a sorted list: a report groups compounds before singles, so the order
// changes, the set does not.
std::vector<std::string> SortedTexts(const TChipStream& s) {
    // The sorted comparison checks that the records are the same as a multiset, whatever order the
    // report gives them.
    auto t = test::Texts(s);
    std::sort(t.begin(), t.end());
    return t;
}

TChipStream RandomSet(std::mt19937& gen, int singles, int compounds) {
    // Singles are drawn by id, so duplicates can occur. Each compound position takes a nonempty
    // code set from masks 1..15.
    TChipStream s;
    std::uniform_int_distribution<int> id(0, kLineCount - 1), mask(1, 15);
    for (int i = 0; i < singles; ++i) s.AddBin(MasksOfId(id(gen)));
    for (int i = 0; i < compounds; ++i) {
        TBinChipF r;
        for (auto& m : r) m = static_cast<uint8_t>(mask(gen));
        r[0] = 3;  // at least one position with two codes: a compound record
        s.AddBin(r);
    }
    return s;
}

TEST(ResultReportTest, WrittenAndReadBackGivesTheSameSet) {
    InstallResultFileHooks();
    test::ScratchDir dir;
    std::mt19937 gen(20);
    struct Layout {
        int fs, ds, emptyRows;
        const char* sep;
    };
    // Five layouts times four size mixes give twenty files, covering no singles, no compounds, and
    // rows that end partly filled.
    const Layout layouts[] = {{1, 4, 0, " "}, {2, 4, 5, "-"}, {3, 9, 1, ""}, {9, 1, 3, ","}, {1, 5, 100, ";"}};
    int n = 0;
    for (const Layout& l : layouts) {
        for (auto [singles, compounds] : {std::pair{0, 5}, {37, 0}, {250, 40}, {1200, 3}}) {
            SCOPED_TRACE(testing::Message() << "layout " << n << " singles " << singles << " compounds " << compounds);
            const TChipStream s = RandomSet(gen, singles, compounds);
            TResultFormat f;
            f.FsCols = l.fs;
            f.DsCols = l.ds;
            f.EmptyRowDis = l.emptyRows;
            f.Separator = l.sep;
            f.CurChip = "(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)";
            // Header text above the items must not be read back as records.
            f.ExtraText = ResultHeaderText({}, f.CurChip);  // free text above the items
            const std::string file = dir.File("r" + std::to_string(n++) + ".txt");
            ASSERT_TRUE(s.SaveToTxtFileWithFormat(file, f));
            TChipStream back;
            // The load returns the total line count. The record count, compound count, absence of
            // skipped lines and record texts must all match the original.
            ASSERT_EQ(back.LoadFromFile(file), s.LineTotal);
            EXPECT_EQ(back.RecordCount, s.RecordCount);
            EXPECT_EQ(back.CompoundIndicator, compounds);
            EXPECT_TRUE(back.SkippedLines().empty());
            EXPECT_EQ(SortedTexts(back), SortedTexts(s));
        }
    }
}

TEST(ResultReportTest, ReaderTakesItemsAfterTheFirstNumberOne) {
    // A hand-made report with the older marker: lines above item 1 are ignored, short pieces are
    // dropped, '-' goes out of both kinds, a piece with '(' is compound.
    const std::vector<std::string> lines = {
        "以下投注结果由《Quelmar》软件提供", "投注时间: 2026-03-07 09:05:02", "",
        " 1: (01)-1111111      2: 0123-0123    ", " 3: 12     ", " 4: 3333-3333    ", "<打印结束>"};
    TStrArrayChip singles, compounds;
    // Item 3 is too short and is dropped. The '-' is removed from both kinds, and "(01)1111111"
    // goes to compounds for its '('.
    ASSERT_TRUE(ReadResultReport(lines, singles, compounds));
    EXPECT_EQ(singles, (TStrArrayChip{"01230123", "33333333"}));
    EXPECT_EQ(compounds, (TStrArrayChip{"(01)1111111"}));
    // Without an item numbered 1, nothing is read and false is returned.
    EXPECT_FALSE(ReadResultReport({"以下投注结果由《Quelmar》软件提供", "nothing here"}, singles, compounds));
}

TEST(ResultReportTest, MatchBlockPadsTeamNamesToColumn23) {
    TArrTeamVs teams(1);
    teams[0].ItemID = 1;
    teams[0].HostTeam = "曼彻斯特联";
    teams[0].VisitTeam = "AVeryLongClubNameThatIsCut";
    // Each fixture covers two positions: host on the odd one, visitor on the even one. The eight
    // positions therefore give four matches and ten lines with the blank line and the title.
    const auto lines = SplitLines(ResultHeaderText(teams, "(310)(32)0(31)(01)(12)3(03)"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "[本期对阵及用户投注情况]");
    // Widths are counted in characters: 6 for the prefix plus 5 for the name plus 11 spaces is 22,
    // so the codes start at column 23.
    EXPECT_EQ(lines[2], "01[主] 曼彻斯特联" + std::string(11, ' ') + "310");
    // Names are cut to 16 characters, so the codes again follow at column 23.
    EXPECT_EQ(lines[3], "02[客] AVeryLongClubNam32");
    EXPECT_EQ(lines[4], "03[主] " + std::string(16, ' ') + "0");  // no fixture for match 2
    for (size_t i = 2; i < lines.size(); ++i) EXPECT_GE(Utf8Length(lines[i]), 23u) << i;
}

TEST(ResultReportTest, SettingsBlock) {
    // Lines end in CRLF, and the block ends with an empty line.
    EXPECT_EQ(SettingsInfoBlock("2026030", "(01)1111111", FixedContext()),
              "[投注结果信息]\r\n彩票名称：足球Ketrova票\r\n彩票期号：2026030期\r\n投注复式：(01)1111111\r\n"
              "投注时间: 2026-03-07 09:05:02\r\n\r\n");
}

TEST(ResultReportTest, FailedWriteKeepsTheOldFile) {
    test::ScratchDir dir;
    const std::string file = dir.File("r.txt");
    test::WriteBytes(file, "old");
    std::string err;
    EXPECT_FALSE(WriteResultReport(StreamOf({"01230123"}), dir.File("missing/r.txt"), {}, FixedContext(), &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(test::ReadBytes(file), "old");
    err.clear();
    // Writing to the Linux /dev/full device fails for lack of space, so the error text must be
    // filled.
    EXPECT_FALSE(WriteResultReport(StreamOf({"01230123"}), "/dev/full", {}, FixedContext(), &err));  // a full disk
    EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace qzd
