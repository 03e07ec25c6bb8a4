// The file outputs of the print window: several text files, the spreadsheet, the ticket program's
// arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "TestUtil.h"
#include "XlsxCells.h"
#include "main/ExcelExport.h"
#include "main/TextExport.h"
#include "shell/TextFile.h"

namespace qzd {
namespace {

// Line i of the stream is the line whose id is i, for i from 0 to n - 1.
TChipStream Lines(int n) {
    TChipStream s;
    for (int i = 0; i < n; ++i) s.AddBin(MasksOfId(i));
    return s;
}

TEST(ExportTest, SplitFileNames) {
    // A five-digit number joins the name before a ".txt" extension; the extension is lower-cased,
    // or added when the name has none.
    EXPECT_EQ(SplitFileName("/d/qzd_20260307.txt", 1), "/d/qzd_20260307_00001.txt");
    EXPECT_EQ(SplitFileName("/d/a.TXT", 12345), "/d/a_12345.txt");
    EXPECT_EQ(SplitFileName("/d/a", 3), "/d/a_00003.txt");
}

TEST(ExportTest, SplitCountFromTheUsersAnswer) {
    const std::pair<const char*, int> cases[] = {{"100", 100}, {" 7 ", 7}, {"abc", 200}, {"", 200}, {"0", 200},
                                                 {"-5", 200}, {"12x", 200}};
    // Only a positive whole number, with spaces around it allowed, is taken; anything else gives
    // 200.
    for (auto [text, n] : cases) EXPECT_EQ(ParseSplitCount(text), n) << text;
}

TEST(ExportTest, SeveralFilesOfNLinesTheLastWithTheRest) {
    test::ScratchDir dir;
    std::vector<std::string> files;
    ASSERT_TRUE(WriteSplitTextFiles(Lines(250), dir.File("qzd.txt"), 100, files));
    ASSERT_EQ(files, (std::vector<std::string>{dir.File("qzd_00001.txt"), dir.File("qzd_00002.txt"),
                                               dir.File("qzd_00003.txt")}));
    const std::vector<size_t> expected = {100, 100, 50};
    for (size_t i = 0; i < 3; ++i) {
        std::string text;
        ASSERT_TRUE(ReadTextFile(files[i], text));
        EXPECT_EQ(SplitLines(text).size(), expected[i]);
    }
    // Line id 200 opens the third file: its eight characters and CRLF make the first 10 bytes.
    EXPECT_EQ(test::ReadBytes(files[2]).substr(0, 10), test::Text(MasksOfId(200)) + "\r\n");
}

TEST(ExportTest, AHugeCountPerFileGivesOneFileWithEveryLine) {
    // Counts from the line total up to the largest int all give a single file numbered 00001.
    for (const int perFile : {250, 251, std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
        test::ScratchDir dir;
        std::vector<std::string> files;
        ASSERT_TRUE(WriteSplitTextFiles(Lines(250), dir.File("qzd.txt"), perFile, files)) << perFile;
        ASSERT_EQ(files, std::vector<std::string>{dir.File("qzd_00001.txt")}) << perFile;
        std::string text;
        ASSERT_TRUE(ReadTextFile(files[0], text));
        EXPECT_EQ(SplitLines(text).size(), 250u) << perFile;
    }
}

TEST(ExportTest, FailedSplitChangesNoFile) {
    test::ScratchDir dir;
    test::WriteBytes(dir.File("r_00001.txt"), "old");
    // The second file's name is taken by a folder: nothing is written, the first file stays old.
    std::filesystem::create_directory(dir.File("r_00002.txt"));
    std::vector<std::string> files;
    std::string err;
    // The error text is filled and the list of written files stays empty.
    EXPECT_FALSE(WriteSplitTextFiles(Lines(20), dir.File("r.txt"), 10, files, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(test::ReadBytes(dir.File("r_00001.txt")), "old");
}

TEST(ExportTest, TicketProgramArguments) {
    EXPECT_EQ(GetPrintLotID(18), 0);
    // The space in the path is written as '|'.
    EXPECT_EQ(TicketProgramArgs(18, "/home/a b/~投注结果.txt"),
              (std::vector<std::string>{"0", "/home/a|b/~投注结果.txt"}));
}

TReportContext Ctx() {
    TReportContext ctx;
    ctx.LotName = "足球Ketrova票";
    // A fixed time makes the text of the time cell known in advance.
    ctx.Time = std::chrono::sys_days{std::chrono::year{2026} / 12 / 1} + std::chrono::hours{20};
    return ctx;
}

TEST(ExportTest, SpreadsheetCells) {
    test::ScratchDir dir;
    TChipStream s;
    s.Add("(01)1111111");
    s.Add("01230123");
    s.Add("33333333");
    const std::string file = dir.File("r.xlsx");
    std::string err;
    ASSERT_TRUE(WriteResultXlsx(s, file, "2026150", "(01)1111111", Ctx(), &err)) << err;
    const test::XlsxSheet sheet = test::ReadXlsx(file);
    ASSERT_TRUE(sheet.Ok);
    auto cell = [&](const char* ref) {
        auto it = sheet.Cells.find(ref);
        return it == sheet.Cells.end() ? test::XlsxCell{"", "<none>"} : it->second;
    };
    // The title, the issue with its compound text and the time take rows 1, 4 and 6. Row 8 is the
    // header of sequence number and the eight positions, A to I.
    EXPECT_EQ(cell("A1").Value, "以下投注结果由《VantorKetrova》软件提供");
    EXPECT_EQ(cell("A4").Value, "彩票期号：足球Ketrova票 第2026150期，投注复式：(01)1111111");
    EXPECT_EQ(cell("A6").Value, "投注时间：2026-12-01 20:00:00");
    EXPECT_EQ(cell("A8").Value, "序号");
    EXPECT_EQ(cell("I8").Value, "第8位");
    // Single lines first; numbers as numbers, a position of several codes as text.
    const std::pair<const char*, test::XlsxCell> rows[] = {
        {"A9", {"n", "1"}},  {"B9", {"n", "0"}},  {"E9", {"n", "3"}},  {"A10", {"n", "2"}}, {"I10", {"n", "3"}},
        {"A11", {"n", "3"}}, {"B11", {"s", "01"}}, {"C11", {"n", "1"}},
    };
    // The compound line, added first, lands last in row 11, after the two single lines in rows 9
    // and 10.
    for (const auto& [ref, want] : rows) {
        EXPECT_EQ(cell(ref).Kind, want.Kind) << ref;
        EXPECT_EQ(cell(ref).Value, want.Value) << ref;
    }
    // Row 12 does not exist, since there are only three lines.
    EXPECT_EQ(cell("A12").Value, "<none>");
    for (const char* range : {"A1:I1", "A4:I4", "A6:I6"})
        EXPECT_NE(std::find(sheet.Merged.begin(), sheet.Merged.end(), range), sheet.Merged.end()) << range;
    // The sheet XML carries a row height of 12.
    EXPECT_NE(sheet.SheetXml.find("ht=\"12\""), std::string::npos);
}

TEST(ExportTest, SpreadsheetFailuresAndAWholeSet) {
    test::ScratchDir dir;
    std::string err;
    // An unwritable folder and a full disk (/dev/full) are reported.
    EXPECT_FALSE(WriteResultXlsx(Lines(3), dir.File("missing/r.xlsx"), "", "", Ctx(), &err));
    EXPECT_FALSE(err.empty());
    err.clear();
    EXPECT_FALSE(WriteResultXlsx(Lines(3), "/dev/full", "", "", Ctx(), &err));
    EXPECT_FALSE(err.empty());
    // An existing file is replaced by the whole sheet: all 65,536 lines, the last in row 65,544.
    const std::string file = dir.File("r.xlsx");
    test::WriteBytes(file, "old");
    ASSERT_TRUE(WriteResultXlsx(Lines(65536), file, "", "", Ctx(), &err)) << err;
    const std::string xml = test::ZipEntries(file)["xl/worksheets/sheet1.xml"];
    const size_t last = xml.find("<c r=\"A65544\"");
    ASSERT_NE(last, std::string::npos);
    // "<v>65536</v>" is 12 characters long, so it must end right where the cell closes, and the
    // sequence cell of that row holds 65536.
    EXPECT_EQ(xml.find("<v>65536</v>", last), xml.find("</c>", last) - 12);
    // No row after the last line is written.
    EXPECT_EQ(xml.find("<c r=\"A65545\""), std::string::npos);
}

}  // namespace
}  // namespace qzd
