// Result files: the binary stream, the plain text file, and what the readers do with bad files.
#include <gtest/gtest.h>

#include <cstring>

#include "ModelTestUtil.h"
#include "model/ChipStream.h"
#include "shell/Encoding.h"

namespace qzd {
namespace {

using test::ReadBytes;
using test::Rec;
using test::Texts;
using test::WriteBytes;

struct FileHooksGuard {
    ~FileHooksGuard() { TChipStream::FileHooks() = TResultFileHooks{}; }
};

TChipStream Sample() {
    TChipStream s;
    for (auto t : {"01230123", "(01)1111111", "3(0123)000000"}) s.Add(t);
    return s;
}

std::string Le32(int32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
}

std::string Header(int32_t lines, int32_t count, int32_t size, int32_t compound) {
    return Le32(lines) + Le32(count) + Le32(size) + Le32(compound) + std::string(16, '\0');
}

TEST(ChipStreamFileTest, BinaryFileIsTheBufferByteForByte) {
    test::ScratchDir dir;
    TChipStream s = Sample();
    const std::string name = dir.File("result.zsf");
    ASSERT_TRUE(s.SaveToFile(name));
    const std::string bytes = ReadBytes(name);
    ASSERT_EQ(bytes.size(), 32u + 3 * 8);
    EXPECT_EQ(std::memcmp(bytes.data(), s.Memory(), bytes.size()), 0);
    EXPECT_EQ(bytes.substr(0, 16), Le32(7) + Le32(3) + Le32(8) + Le32(2));

    TChipStream back;
    EXPECT_EQ(back.LoadFromFile(name), 7);
    EXPECT_EQ(Texts(back), Texts(s));
    EXPECT_EQ(back.CompoundIndicator, 2);
    // Opening a stream on the file loads it too.
    TChipStream opened(name);
    EXPECT_EQ(Texts(opened), Texts(s));
    EXPECT_EQ(opened.FileName(), name);
}

TEST(ChipStreamFileTest, PlainTextFileHasOneBracketRecordPerLine) {
    test::ScratchDir dir;
    TChipStream s = Sample();
    const std::string name = dir.File("result.TXT");
    ASSERT_TRUE(s.SaveToFile(name));
    EXPECT_EQ(ReadBytes(name), "01230123\r\n(01)1111111\r\n3(0123)000000\r\n");

    TChipStream back;
    EXPECT_EQ(back.LoadFromFile(name), 7);
    EXPECT_EQ(Texts(back), Texts(s));
    EXPECT_EQ(back.CompoundIndicator, 2);
}

// Lines that are skipped: ResultFileBadInputTest.
TEST(ChipStreamFileTest, TextReaderTakesSinglesFirst) {
    test::ScratchDir dir;
    struct Case {
        std::string bytes;
        std::vector<std::string> texts;
        int lines;
    };
    const Case cases[] = {
        // Single lines come before compound texts.
        {"(01)1111111\r\n01230123\r\n", {"01230123", "(01)1111111"}, 3},
        // Blank lines and surrounding blanks are passed over; LF-only files read the same.
        {"\n  (01)1111111  \n\n\t11111111\n", {"11111111", "(01)1111111"}, 3},
        // UTF-8 with a byte order mark, a comma-form line.
        {"\xEF\xBB\xBF" "0,1,2,3,0,1,2,3\r\n22222222\r\n", {"01230123", "22222222"}, 2},
        {"", {}, 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = dir.File("case" + std::to_string(i++) + ".zc");
        WriteBytes(name, c.bytes);
        TChipStream s;
        s.Add("33333333");
        EXPECT_EQ(s.LoadFromFile(name), c.lines) << name;
        EXPECT_EQ(Texts(s), c.texts) << name;
        EXPECT_EQ(s.LineTotal, c.lines);
    }
}

TEST(ChipStreamFileTest, BrokenBinaryFilesAreRejectedAndTheStreamKept) {
    test::ScratchDir dir;
    const std::string rec(8, '\x01');
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"half a header", Header(1, 1, 8, 0).substr(0, 20)},
        {"record size 16", Header(1, 1, 16, 0) + rec},
        {"record size 0", Header(0, 0, 0, 0)},
        {"a partial record", Header(1, 1, 8, 0) + rec + "abc"},
        {"count above the records", Header(2, 2, 8, 0) + rec},
        {"count below the records", Header(1, 1, 8, 0) + rec + rec},
        {"negative count", Header(0, -1, 8, 0)},
        {"text file", "01230123\r\n"},
    };
    for (const auto& c : cases) {
        const std::string name = dir.File("bad.zsf");
        WriteBytes(name, c.bytes);
        TChipStream s = Sample();
        const std::vector<uint8_t> before(s.Memory(), s.Memory() + s.Size());
        EXPECT_EQ(s.LoadFromFile(name), -1) << c.what;
        EXPECT_FALSE(s.LastError().empty()) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size()), before) << c.what;
        EXPECT_EQ(s.LineTotal, 7) << c.what;
        // A stream opened on such a file starts empty and says why.
        TChipStream opened(name);
        EXPECT_EQ(opened.RecordCount, 0) << c.what;
        EXPECT_EQ(opened.Size(), 32u) << c.what;
        EXPECT_FALSE(opened.LastError().empty()) << c.what;
    }
    // A sound empty result file is fine.
    WriteBytes(dir.File("empty.zsf"), Header(0, 0, 8, 0));
    TChipStream s = Sample();
    EXPECT_EQ(s.LoadFromFile(dir.File("empty.zsf")), 0);
    EXPECT_EQ(s.RecordCount, 0);
    EXPECT_TRUE(s.LastError().empty());
}

TEST(ChipStreamFileTest, MissingFileLoadsNothing) {
    test::ScratchDir dir;
    TChipStream s = Sample();
    EXPECT_EQ(s.LoadFromFile(dir.File("none.zsf")), 0);
    EXPECT_EQ(s.LoadFromFile(dir.File("none.txt")), 0);
    EXPECT_EQ(s.RecordCount, 3);
}

TEST(ChipStreamFileTest, SaveReplacesTheFileWhole) {
    test::ScratchDir dir;
    const std::string name = dir.File("r.zsf");
    WriteBytes(name, std::string(1000, 'x'));
    TChipStream s;
    s.Add("00000000");
    ASSERT_TRUE(s.SaveToFile(name));
    EXPECT_EQ(ReadBytes(name).size(), 40u);
    EXPECT_FALSE(s.SaveToFile(dir.File("no/such/folder/r.zsf")));
}

TEST(ChipStreamFileTest, ReportAndMediaFilesGoThroughTheirReaders) {
    FileHooksGuard guard;
    test::ScratchDir dir;
    const std::string report = dir.File("report.txt");
    WriteBytes(report, "以下投注结果由《Quelmar》软件提供\r\n 1: 01230123  2: (01)1111111\r\n");
    const std::string media = dir.File("tips.jsm");
    WriteBytes(media, "a|b|(01)1111111|\r\n");

    // Without the readers installed the files cannot be read, and nothing changes.
    TChipStream s = Sample();
    EXPECT_EQ(s.LoadFromFile(report), -1);
    EXPECT_EQ(s.LoadFromFile(media), -1);
    EXPECT_EQ(s.RecordCount, 3);
    EXPECT_TRUE(TChipStream::LoadMChipFromFile(media).empty());
    EXPECT_FALSE(s.SaveToTxtFileWithFormat(dir.File("out.txt"), TResultFormat{}));

    std::vector<std::string> seen;
    auto& hooks = TChipStream::FileHooks();
    hooks.FormatReader = [&](const std::vector<std::string>& lines, TStrArrayChip& singles,
                             TStrArrayChip& compounds) {
        seen = lines;
        singles.push_back("01230123");
        compounds.push_back("(01)1111111");
        return true;
    };
    hooks.MediaReader = [](const std::vector<std::string>& lines, TStrArrayChip& texts) {
        texts.push_back("(23)2222222");
        return lines.size() == 1;
    };
    EXPECT_EQ(s.LoadFromFile(report), 3);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"01230123", "(01)1111111"}));
    EXPECT_EQ(s.LoadFromFile(media), 2);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"(23)2222222"}));
    EXPECT_EQ(s.CompoundIndicator, 1);
}

}  // namespace
}  // namespace qzd
