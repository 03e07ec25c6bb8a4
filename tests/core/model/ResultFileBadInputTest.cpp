// Result files from outside: which format a name means, what the binary and text readers refuse
// or skip, inputs that are not plain files, line totals beyond 32 bits and expansion that would
// outgrow the game.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "ModelTestUtil.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "shell/Progress.h"
#include "shell/RegularFile.h"

namespace qzd {
namespace {

using test::ReadBytes;
using test::Rec;
using test::Texts;
using test::WriteBytes;

std::string Le32(int32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
}

std::string Header(int32_t lines, int32_t count, int32_t compound) {
    return Le32(lines) + Le32(count) + Le32(8) + Le32(compound) + std::string(16, '\0');
}

std::string Bytes(const TBinChipF& r) { return std::string(reinterpret_cast<const char*>(r.data()), 8); }

// A binary result file of n copies of one record (header as the old writer made it).
std::string RepeatedRecordFile(const std::string& text, int n) {
    const TBinChipF r = Rec(text);
    const int64_t lines = RecordLineCount(r) * n;
    std::string b = Header(static_cast<int32_t>(static_cast<uint32_t>(lines)), n, RecordLineCount(r) > 1 ? n : 0);
    for (int i = 0; i < n; ++i) b += Bytes(r);
    return b;
}

TEST(ResultFileFormat, OneRuleForReadingAndWriting) {
    struct Case {
        const char* name;
        TResultFileFormat format;
    } cases[] = {
        {"a.txt", TResultFileFormat::Text},  {"a.TXT", TResultFileFormat::Text},
        {"a.zc", TResultFileFormat::Text},   {"dir.zc/a.Zc", TResultFileFormat::Text},
        {"a.jsm", TResultFileFormat::Media}, {"a.zsf", TResultFileFormat::Binary},
        {"a", TResultFileFormat::Binary},    {"dir.txt/a", TResultFileFormat::Binary},
    };
    for (const auto& c : cases) EXPECT_EQ(ResultFileFormatForPath(c.name), c.format) << c.name;
    // Save dialogs offer only what can be read back.
    for (const auto& t : WritableResultFileTypes()) EXPECT_TRUE(IsWritableResultFormat(t.Format)) << t.Caption;
    EXPECT_FALSE(IsWritableResultFormat(TResultFileFormat::Media));
}

TEST(ResultFileFormat, ZcIsWrittenAsTextAndReadBackAndJsmIsRefused) {
    test::ScratchDir dir;
    TChipStream s;
    for (auto t : {"01230123", "(01)1111111"}) s.Add(t);
    ASSERT_TRUE(s.SaveToFile(dir.File("out.zc")));
    EXPECT_EQ(ReadBytes(dir.File("out.zc")), "01230123\r\n(01)1111111\r\n");
    TChipStream back;
    EXPECT_EQ(back.LoadFromFile(dir.File("out.zc")), 3);
    EXPECT_EQ(Texts(back), Texts(s));

    EXPECT_FALSE(s.SaveToFile(dir.File("out.jsm")));
    EXPECT_EQ(s.LastError(), kMsgMediaNotWritable);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.jsm")));
}

TEST(BinaryResultReader, RefusesRecordsTheHeaderOrTheCodesDoNotAllow) {
    test::ScratchDir dir;
    const std::string line = Bytes(Rec("01230123"));
    const std::string compound = Bytes(Rec("(01)1230123"));
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"compound record under a header without compounds", Header(3, 2, 0) + line + compound, "复式"},
        {"a mask with bits above code 3", Header(1, 1, 0) + std::string("\x01\x02\x04\x18\x01\x02\x04\x08", 8), "0～3"},
        {"a mask of high bits only", Header(1, 1, 0) + std::string("\x01\x02\x04\x10\x01\x02\x04\x08", 8), "0～3"},
        {"an empty position", Header(0, 1, 0) + std::string("\x01\x02\x04\x00\x01\x02\x04\x08", 8), "空"},
    };
    for (const auto& c : cases) {
        const std::string name = dir.File("bad.zsf");
        WriteBytes(name, c.bytes);
        TChipStream s;
        s.Add("33333333");
        EXPECT_EQ(s.LoadFromFile(name), -1) << c.what;
        EXPECT_NE(s.LastError().find(c.says), std::string::npos) << c.what << ": " << s.LastError();
        EXPECT_EQ(Texts(s), std::vector<std::string>{"33333333"}) << c.what;
    }
}

TEST(BinaryResultReader, LineTotalComesFromTheRecords) {
    test::ScratchDir dir;
    const std::string compound = Bytes(Rec("(01)1230123"));
    struct Case {
        const char* what;
        std::string bytes;
        int64_t lines;
        int32_t compounds;
    } cases[] = {
        {"header claims 2,147,483,647 lines", Header(2147483647, 1, 1) + compound, 2, 1},
        {"header claims a negative total", Header(-5, 1, 1) + compound, 2, 1},
        // Older files kept the record count as the indicator: any non-zero value means compounds.
        {"indicator of another meaning", Header(4, 2, 7) + compound + Bytes(Rec("(23)1230123")), 4, 2},
    };
    for (const auto& c : cases) {
        const std::string name = dir.File("r.zsf");
        WriteBytes(name, c.bytes);
        TChipStream s;
        EXPECT_EQ(s.LoadFromFile(name), c.lines) << c.what;
        EXPECT_EQ(s.LineTotal, c.lines) << c.what;
        EXPECT_EQ(s.CompoundIndicator, c.compounds) << c.what;
        EXPECT_EQ(test::HeadInt(s, 0), c.lines) << c.what;
    }
}

TEST(BinaryResultReader, TotalsBeyond32BitsAreCountedNotWrapped) {
    test::ScratchDir dir;
    const std::string full = "(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)";
    // 32,768 full compound records stand for 2^31 lines.
    const std::string name = dir.File("big.zsf");
    WriteBytes(name, RepeatedRecordFile(full, 32768));
    TChipStream s;
    EXPECT_EQ(s.LoadFromFile(name), int64_t{1} << 31) << s.LastError();
    EXPECT_EQ(s.LineTotal, int64_t{1} << 31);
    // Saved again, the header holds the low 32 bits, as the stored files do.
    ASSERT_TRUE(s.SaveToFile(dir.File("again.zsf")));
    EXPECT_EQ(ReadBytes(dir.File("again.zsf")), ReadBytes(name));
}

TEST(ResultExpansion, MoreLinesThanTheGameHasIsRefusedQuickly) {
    test::ScratchDir dir;
    const std::string full = "(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)";
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        int64_t lines;
    } cases[] = {
        // 512 KiB of full records: 4.3e9 lines.
        {"65,536 full records", std::vector<std::string>(65536, full), int64_t{1} << 32},
        {"the full bet and one line more", {full, "00000000"}, 65537},
    };
    for (const auto& c : cases) {
        TChipStream s;
        TArrBinChipF recs;
        for (const auto& t : c.texts) recs.push_back(Rec(t));
        s.SetAllChipBin(recs, CountRecords(recs.data(), recs.size()).Lines);
        const std::vector<uint8_t> before(s.Memory(), s.Memory() + s.Size());
        EXPECT_FALSE(s.UnCombineResult()) << c.what;
        EXPECT_NE(s.LastError().find("重复"), std::string::npos) << c.what << ": " << s.LastError();
        EXPECT_NE(s.LastError().find(std::to_string(c.lines)), std::string::npos) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size()), before) << c.what;
    }
    // The other expanding paths keep the same cap.
    TArrBinChipF out(65535, MasksOfId(0));
    EXPECT_FALSE(TChipStream::UncombineOneBinChip(Rec("(01)0000000"), out));
    EXPECT_EQ(out.size(), 65535u);
    EXPECT_TRUE(TChipStream::UncombineOneBinChip(Rec("00000000"), out));
    TChipStream s;
    s.SetAllChipBin(out, 65536);
    EXPECT_FALSE(s.UnCombineBinChip(Rec("00000000")));
    EXPECT_EQ(s.RecordCount, 65536);
    // The whole space expands.
    TChipStream all;
    all.Add(full);
    EXPECT_TRUE(all.UnCombineResult());
    EXPECT_EQ(all.LineTotal, 65536);
}

TEST(ResultExpansion, CancelLeavesTheStreamUnchanged) {
    TChipStream s;
    for (int i = 0; i < 1000; ++i) s.Add("(01)(01)" + std::string(6, static_cast<char>('0' + i % 4)));
    const std::vector<uint8_t> before(s.Memory(), s.Memory() + s.Size());
    test::RecordingProgress cancel(1);
    EXPECT_FALSE(s.UnCombineResult(cancel));
    EXPECT_TRUE(s.LastError().empty());
    EXPECT_EQ(std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size()), before);
    test::RecordingProgress go;
    EXPECT_TRUE(s.UnCombineResult(go));
    EXPECT_EQ(s.RecordCount, 4000);
    EXPECT_EQ(go.Max, 1000);
}

TEST(TextResultReader, ListsTheLinesItSkipsAndReadsOn) {
    test::ScratchDir dir;
    struct Case {
        std::string bytes;
        std::vector<std::string> texts;
        int64_t lines;
        std::vector<int> skipped;  // line numbers
    } cases[] = {
        // A short line no longer ends the reading; single lines come before compound texts.
        {"01230123\r\n(01)1111111\r\n12\r\n33333333\r\n", {"01230123", "33333333", "(01)1111111"}, 4, {3}},
        // '*' or brackets make a compound record, whatever the length of the line.
        {"0123012*\r\n(0)1230123\r\n", {"01230123", "0123012(0123)"}, 5, {}},
        // Seven or nine positions, a foreign character, an open bracket: not a bet.
        {"0123012\r\n012301230\r\n0123x123\r\n(01111111\r\n22222222\r\n", {"22222222"}, 1, {1, 2, 3, 4}},
        {"\xB2\xE2\xCA\xD4(01)1111111\r\n", {}, 0, {1}},
        // Blank lines are no content and are passed over silently.
        {"\n  (01)1111111  \n\n\t11111111\n", {"11111111", "(01)1111111"}, 3, {}},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = dir.File("case" + std::to_string(i++) + ".txt");
        WriteBytes(name, c.bytes);
        TChipStream s;
        EXPECT_EQ(s.LoadFromFile(name), c.lines) << name;
        EXPECT_EQ(Texts(s), c.texts) << name;
        std::vector<int> skipped;
        for (const auto& k : s.SkippedLines()) skipped.push_back(k.Line);
        EXPECT_EQ(skipped, c.skipped) << name;
        EXPECT_EQ(SkippedLinesText(s.SkippedLines()).empty(), c.skipped.empty()) << name;
    }
    // The summary quotes each line at most 80 characters.
    const std::string text = SkippedLinesText({{7, std::string(500, 'x')}});
    EXPECT_NE(text.find("第 7 行"), std::string::npos);
    EXPECT_EQ(text.find(std::string(81, 'x')), std::string::npos);
}

TEST(ResultFileInputs, OnlyRegularFilesOfBoundedSizeAreRead) {
    test::ScratchDir dir;
    const std::string fifo = dir.File("pipe.zsf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoText = dir.File("pipe.txt");
    ASSERT_EQ(::mkfifo(fifoText.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.zsf"));
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.txt"));
    std::filesystem::create_directory(dir.File("folder.zsf"));
    WriteBytes(dir.File("huge.zsf"), Header(0, 0, 0) + std::string(kMaxBinaryResultBytes, '\x01'));
    WriteBytes(dir.File("huge.txt"), std::string(kMaxTextResultBytes + 1, '\n'));
    for (auto name : {"pipe.zsf", "pipe.txt", "zero.zsf", "zero.txt", "folder.zsf", "huge.zsf", "huge.txt"}) {
        TChipStream s;
        s.Add("33333333");
        EXPECT_EQ(s.LoadFromFile(dir.File(name)), -1) << name;  // returns at once: no blocking read
        EXPECT_EQ(s.LastError().rfind("对不起，", 0), 0u) << name << ": " << s.LastError();
        EXPECT_EQ(s.RecordCount, 1) << name;
    }
    // A link to a regular result file is read like the file.
    TChipStream good;
    good.Add("01230123");
    ASSERT_TRUE(good.SaveToFile(dir.File("good.zsf")));
    std::filesystem::create_symlink(dir.File("good.zsf"), dir.File("link.zsf"));
    TChipStream s;
    EXPECT_EQ(s.LoadFromFile(dir.File("link.zsf")), 1);

    std::string data, err;
    EXPECT_FALSE(ReadRegularFile(dir.File("good.zsf"), 39, data, err));
    EXPECT_EQ(err.rfind("对不起，", 0), 0u);
    EXPECT_TRUE(ReadRegularFile(dir.File("good.zsf"), 40, data, err));
    EXPECT_EQ(data.size(), 40u);
}

TEST(MessageQuote, AtMostEightyCharactersAndNoRawControlCharacters) {
    EXPECT_EQ(QuoteForMessage("0(01)2"), "0(01)2");
    EXPECT_EQ(QuoteForMessage(std::string(80, 'a')), std::string(80, 'a'));
    EXPECT_EQ(QuoteForMessage(std::string(10000000, 'a')), std::string(80, 'a') + "…");
    EXPECT_EQ(QuoteForMessage(std::string("01\0" "23", 5)), "01\\x0023");
    // Characters, not bytes: a Chinese text is cut between characters.
    std::string chinese;
    for (int i = 0; i < 100; ++i) chinese += "中";
    EXPECT_EQ(QuoteForMessage(chinese, 3), "中中中…");
}

// Progress that counts what reaches it.
struct CountingProgress : IProgress {
    int Positions = 0, Messages = 0;
    int64_t Last = -1;
    void SetPos(int64_t pos) override {
        ++Positions;
        Last = pos;
    }
    void ProcessMessages() override { ++Messages; }
};

TEST(ThrottledProgress, PassesOnAtMostOneUpdatePerInterval) {
    CountingProgress inner;
    TThrottledProgress p(inner, 60000);
    p.SetMax(1000000);
    for (int i = 0; i < 100000; ++i) {
        p.SetPos(i);
        p.ProcessMessages();
    }
    EXPECT_EQ(inner.Positions, 1);  // the first one goes through
    EXPECT_EQ(inner.Messages, 1);
    p.Flush();
    EXPECT_EQ(inner.Last, 99999);
    p.SetPos(1000000);  // the end always shows
    EXPECT_EQ(inner.Last, 1000000);

    CountingProgress every;
    TThrottledProgress q(every, 0);
    for (int i = 0; i < 10; ++i) q.SetPos(i);
    EXPECT_EQ(every.Positions, 10);
}

}  // namespace
}  // namespace qzd
