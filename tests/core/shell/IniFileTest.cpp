/*
 * Checks TExtIniFile, an INI reader and writer kept as a list of lines. Values are read from a
 * section's body, which ends at the first empty line or the next header, and writes place key
 * lines inside that body. Files are made in a temporary folder from ShellTestUtil, written as raw
 * GBK bytes and read back byte for byte, so the tests pin down the stored code page and line
 * breaks as well as the values. Several tests use an empty path and SetText to work in memory
 * only; there Save fails and the readers that need a file on disk return nothing.
 */
#include "shell/IniFile.h"

#include <gtest/gtest.h>

#include <thread>

#include "ShellTestUtil.h"
#include "shell/Encoding.h"

namespace qzd {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// A settings file as stored on disk: GBK, CR LF, a comment, blank lines between sections.
const std::string kStored = Utf8ToGbk(
    "; settings\r\n"
    "[SYSTEM]\r\n"
    "ShowChipInfo=1\r\n"
    "edtRedoTimes=5\r\n"
    "\r\n"
    "[投注]\r\n"
    "复式=1(01)2(013)#*03\r\n"
    "模式=胆拖\r\n"
    "\r\n"
    "late=after the blank line\r\n"
    "[LotStat]\r\n"
    "LineColor1=255\r\n");

TEST(IniFile, ReadsValuesFromTheSectionBody) {
    TTempDir dir;
    WriteBytes(dir / "qzd.ini", kStored);
    // Loading the stored GBK bytes yields UTF-8 text, so the lookups below use UTF-8 section and
    // key names.
    TExtIniFile ini(dir / "qzd.ini");
    EXPECT_EQ(ini.ReadString("SYSTEM", "ShowChipInfo", "x"), "1");
    EXPECT_EQ(ini.ReadString("投注", "复式"), "1(01)2(013)#*03");
    EXPECT_EQ(ini.ReadString("投注", "模式"), "胆拖");
    // ReadInteger parses the text "255"; here the [LotStat] header follows a key line directly,
    // with no blank line before it.
    EXPECT_EQ(ini.ReadInteger("LotStat", "LineColor1", 0), 255);
    // A key that stands after an empty line of its section is not found.
    EXPECT_EQ(ini.ReadString("投注", "late", "default"), "default");
    EXPECT_FALSE(ini.ValueExists("投注", "late"));
    // An unknown section gives the passed default even though the key exists in another section.
    EXPECT_EQ(ini.ReadString("Missing", "ShowChipInfo", "d"), "d");
}

TEST(IniFile, SectionsMatchInAnyCaseKeysOnlyExactly) {
    // An empty path gives an in-memory file whose lines SetText replaces.
    TExtIniFile ini("");
    ini.SetText("[System]\r\nKey=v\r\n");
    EXPECT_EQ(ini.ReadString("SYSTEM", "Key"), "v");
    EXPECT_EQ(ini.ReadString("system", "Key"), "v");
    // Key comparison is case-sensitive, unlike the section names above.
    EXPECT_EQ(ini.ReadString("SYSTEM", "key", "d"), "d");
    EXPECT_EQ(ini.ReadString("SYSTEM", "KEY", "d"), "d");
    // A header must stand alone: no blanks around it or inside the brackets.
    for (const char* text : {" [A]\r\nk=v", "[A] \r\nk=v", "[ A]\r\nk=v", "[A]x\r\nk=v"}) {
        // Each text holds one of the four malformed headers, so k is not found in a section named
        // A.
        ini.SetText(text);
        EXPECT_EQ(ini.ReadString("A", "k", "d"), "d") << text;
    }
    // Only the first matching header counts.
    ini.SetText("[A]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n");
    EXPECT_EQ(ini.ReadString("A", "k"), "1");
    // j=3 sits under the second header [a], which the lookup for A does not reach because the
    // first match [A] wins.
    EXPECT_EQ(ini.ReadString("A", "j", "d"), "d");
}

TEST(IniFile, ValuesAreReturnedUntrimmedAndKeysNeedTheEqualsSign) {
    TExtIniFile ini("");
    // kk has no equals sign and empty= has an empty value; they reach different outcomes below.
    ini.SetText("[S]\r\nk= spaced \r\nk2=a=b\r\nkey =x\r\nkk\r\nempty=\r\n");
    EXPECT_EQ(ini.ReadString("S", "k"), " spaced ");
    EXPECT_EQ(ini.ReadString("S", "k2"), "a=b");
    EXPECT_EQ(ini.ReadString("S", "key", "d"), "d");  // "key " is another key
    EXPECT_EQ(ini.ReadString("S", "kk", "d"), "d");
    // A key that exists with an empty value returns "", not the default.
    EXPECT_EQ(ini.ReadString("S", "empty", "d"), "");
}

TEST(IniFile, IntegersAndBooleansFallBackToTheDefault) {
    TExtIniFile ini("");
    ini.SetText(
        "[S]\r\nn1=42\r\nn2=-7\r\nn3=\r\nn4=12abc\r\nn5= 8 \r\nn6=99999999999\r\nn7=+3\r\nn8=0x10\r\n"
        "b1=1\r\nb2=0\r\nb3= 1 \r\nb4=yes\r\nb5=true\r\nb6=\r\nb7=2\r\n");
    struct IntCase {
        const char* key;
        int expected;
    };
    // Blanks around the digits and a leading plus are accepted, while empty text, trailing
    // letters, a hex prefix and a value beyond 32 bits all fall back to -1.
    const IntCase ints[] = {{"n1", 42}, {"n2", -7}, {"n3", -1}, {"n4", -1}, {"n5", 8},
                            {"n6", -1}, {"n7", 3},  {"n8", -1}, {"none", -1}};
    for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("S", c.key, -1), c.expected) << c.key;
    // The same eleven-digit text that fails ReadInteger fits ReadInt64.
    EXPECT_EQ(ini.ReadInt64("S", "n6", -1), 99999999999LL);

    struct BoolCase {
        const char* key;
        bool whenDefaultFalse, whenDefaultTrue;
    };
    // Only "1" (padded or not) and "0" are read as booleans; yes, true, 2, empty text and a
    // missing key give whichever default is passed, which the two columns expose.
    const BoolCase bools[] = {{"b1", true, true},   {"b2", false, false}, {"b3", true, true},
                              {"b4", false, true},  {"b5", false, true},  {"b6", false, true},
                              {"b7", false, true},  {"none", false, true}};
    for (const auto& c : bools) {
        EXPECT_EQ(ini.ReadBool("S", c.key, false), c.whenDefaultFalse) << c.key;
        EXPECT_EQ(ini.ReadBool("S", c.key, true), c.whenDefaultTrue) << c.key;
    }
}

TEST(IniFile, WriteStringPlacesTheKeyLine) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        std::string after;
    };
    // Each layout uses '|' for a line break; after the write the lines are joined with '|' again,
    // so an empty field marks a blank line.
    const Case cases[] = {
        {"no lines at all", "", "S", "k", "[S]|k=v"},
        {"section missing", "[A]|a=1", "S", "k", "[A]|a=1|[S]|k=v"},
        {"header is the last line", "[A]|a=1|[S]", "S", "k", "[A]|a=1|[S]|k=v"},
        {"key replaced in place", "[S]|j=1|k=old|m=2", "S", "k", "[S]|j=1|k=v|m=2"},
        {"inserted before the empty line", "[S]|j=1||[T]|t=1", "S", "k", "[S]|j=1|k=v||[T]|t=1"},
        {"inserted before the next header", "[S]|j=1|[T]|t=1", "S", "k", "[S]|j=1|k=v|[T]|t=1"},
        {"body runs to the end", "[A]|[S]|j=1", "S", "k", "[A]|[S]|j=1|k=v"},
        {"key after an empty line is not replaced", "[S]|j=1||k=old", "S", "k", "[S]|j=1|k=v||k=old"},
        {"header in another case keeps its text", "[system]|j=1", "SYSTEM", "k", "[system]|j=1|k=v"},
        {"empty section body", "[S]||x", "S", "k", "[S]|k=v||x"},
    };
    // Turns bars into LF and adds a final LF unless the text is empty, so "[S]|k" becomes
    // "[S]\nk\n"; an empty string stays empty to model a file with no lines.
    auto fromBars = [](const std::string& s) {
        std::string r = s;
        for (char& c : r)
            if (c == '|') c = '\n';
        return r.empty() ? r : r + "\n";
    };
    for (const auto& c : cases) {
        TExtIniFile ini("");
        ini.SetText(fromBars(c.before));
        ini.WriteString(c.section, c.key, "v");
        std::string got;
        // GetLst holds the lines without their breaks, so this join rebuilds the bar notation for
        // comparison.
        for (size_t i = 0; i < ini.GetLst().size(); ++i) got += (i ? "|" : "") + ini.GetLst()[i];
        EXPECT_EQ(got, c.after) << c.name;
    }
}

TEST(IniFile, RewritingTheSameValueKeepsTheFileByteForByte) {
    TTempDir dir;
    const std::string path = dir / "qzd.ini";
    // LF line ends, Chinese text, comment, blank lines and no break after the last line.
    const std::string stored = Utf8ToGbk("#c\n[SYSTEM]\nShowChipInfo=1\n\n[投注]\n模式=胆拖\n\n; 注释\n[x]\nk=v");
    WriteBytes(path, stored);
    TExtIniFile ini(path);
    // Writing the value already stored must leave the bytes unchanged, including LF ends,
    // comments, blank lines and the missing final break.
    ini.WriteString("投注", "模式", "胆拖");
    EXPECT_EQ(ReadBytes(path), stored);
    // WriteBool true must match the stored "1", so again nothing on disk changes.
    ini.WriteBool("SYSTEM", "ShowChipInfo", true);
    EXPECT_EQ(ReadBytes(path), stored);

    // A real change alters exactly its line, in the file's own line break and code page.
    ini.WriteString("投注", "模式", "组合");
    std::string expected = stored;
    const std::string from = Utf8ToGbk("模式=胆拖"), to = Utf8ToGbk("模式=组合");
    // The expected bytes differ only in that one GBK line, swapped in place.
    expected.replace(expected.find(from), from.size(), to);
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(IniFile, ChangesAreSavedAtOnceInGbkWithCrLfForANewFile) {
    TTempDir dir;
    const std::string path = dir / "new.ini";
    TExtIniFile ini(path);
    // The file does not exist yet; each write saves at once and returns true.
    EXPECT_TRUE(ini.WriteString("投注", "模式", "胆拖"));
    EXPECT_TRUE(ini.WriteInteger("SYSTEM", "edtRedoTimes", 5));
    // A new file gets CR LF breaks and a final break, and the second section is appended after the
    // first.
    EXPECT_EQ(ReadBytes(path), Utf8ToGbk("[投注]\r\n模式=胆拖\r\n[SYSTEM]\r\nedtRedoTimes=5\r\n"));

    TExtIniFile again(path);
    EXPECT_EQ(again.ReadString("投注", "模式"), "胆拖");
    EXPECT_EQ(again.ReadInteger("SYSTEM", "edtRedoTimes", 0), 5);
}

TEST(IniFile, HandEditedUtf8FileIsReadAndSavedInGbk) {
    TTempDir dir;
    const std::string path = dir / "hand.ini";
    // Written as raw UTF-8 with three leading bytes; the reader must still find the section.
    WriteBytes(path, "\xEF\xBB\xBF[投注]\r\n模式=胆拖\r\n");
    TExtIniFile ini(path);
    EXPECT_EQ(ini.ReadString("投注", "模式"), "胆拖");
    ini.WriteString("投注", "k", "1");
    // The save drops those leading bytes and converts to GBK while keeping CR LF.
    EXPECT_EQ(ReadBytes(path), Utf8ToGbk("[投注]\r\n模式=胆拖\r\nk=1\r\n"));
}

TEST(IniFile, WithoutAutoSaveNothingIsWrittenUntilSave) {
    TTempDir dir;
    const std::string path = dir / "scheme.zcp";
    WriteBytes(path, "[S]\r\nk=1\r\n");
    // Passing false turns off saving after each change.
    TExtIniFile ini(path, false);
    ini.WriteString("S", "k", "2");
    ini.EraseSection("T");
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=1\r\n");
    // Save writes the pending change; erasing the missing section left no trace.
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=2\r\n");

    TExtIniFile memory("");
    memory.WriteString("S", "k", "v");
    // With an empty path there is no file, so Save fails, yet the text is kept in memory.
    EXPECT_FALSE(memory.Save());
    EXPECT_EQ(memory.GetText(), "[S]\r\nk=v\r\n");
}

TEST(IniFile, EraseSectionRemovesUpToTheNextHeader) {
    TTempDir dir;
    const std::string path = dir / "e.ini";
    // Section B holds a blank line, a comment and a late key; all of these go with B because
    // erasing runs to the next header, unlike reads, which stop at the first blank line.
    WriteBytes(path, "[A]\r\na=1\r\n[B]\r\nb=1\r\n\r\n; kept? no\r\nlate=2\r\n\r\n[C]\r\nc=1\r\n");
    TExtIniFile ini(path);
    // Lowercase b matches [B], as section names match in any case.
    EXPECT_TRUE(ini.EraseSection("b"));
    EXPECT_EQ(ReadBytes(path), "[A]\r\na=1\r\n[C]\r\nc=1\r\n");
    EXPECT_FALSE(ini.SectionExists("B"));
    // Erasing a section that is not there still reports success.
    EXPECT_TRUE(ini.EraseSection("missing"));
    EXPECT_TRUE(ini.EraseSection("C"));  // the last section runs to the end of the file
    EXPECT_EQ(ReadBytes(path), "[A]\r\na=1\r\n");
}

TEST(IniFile, ReadIdentsListsTheBodyKeysOfAFileOnDisk) {
    TTempDir dir;
    const std::string path = dir / "plugins.ini";
    WriteBytes(path, Utf8ToGbk("[过滤插件]\r\n插件一=a.so\r\nplug=b=c\r\nno equals\r\n\r\nlate=x\r\n"));
    TExtIniFile ini(path);
    // ReadIdents appends, so the entry already in the vector stays in front.
    std::vector<std::string> idents{"kept"};
    ini.ReadIdents("过滤插件", idents);
    // The line without an equals sign and the key after the blank line are left out; "plug=b=c" is
    // split at its first equals sign.
    EXPECT_EQ(idents, (std::vector<std::string>{"kept", "插件一", "plug"}));

    // A text that lives only in memory has no file on disk.
    TExtIniFile memory("");
    memory.SetText("[S]\r\nk=1\r\n");
    std::vector<std::string> none;
    // ReadIdents reads the file on disk, not the lines in memory, so the text set here is not
    // seen.
    memory.ReadIdents("S", none);
    EXPECT_TRUE(none.empty());
}

TEST(IniFile, ReadSectionValuesGivesEveryBodyLineInOnePass) {
    TTempDir dir;
    const std::string path = dir / "a.flt";
    WriteBytes(path, Utf8ToGbk("[其他]\r\nx=0\r\n[过滤]\r\n定位过滤=K|1*******\r\nplug=b=c\r\nno equals\r\n"
                               "定位过滤=second\r\n\r\nlate=x\r\n"));
    TExtIniFile ini(path);
    std::vector<std::pair<std::string, std::string>> entries;
    ini.ReadSectionValues("过滤", entries);
    using P = std::pair<std::string, std::string>;
    // Duplicate keys each appear, in file order; the line without an equals sign and the key after
    // the blank line are skipped.
    EXPECT_EQ(entries, (std::vector<P>{{"定位过滤", "K|1*******"}, {"plug", "b=c"}, {"定位过滤", "second"}}));
    // The same answers as asking key by key.
    EXPECT_EQ(ini.ReadString("过滤", "plug"), "b=c");

    std::vector<P> none;
    ini.ReadSectionValues("missing", none);
    EXPECT_TRUE(none.empty());
    TExtIniFile memory("");
    memory.SetText("[S]\r\nk=1\r\n");
    memory.ReadSectionValues("S", none);
    EXPECT_TRUE(none.empty());  // as ReadIdents: only a file on disk
}

TEST(IniFile, AValueCannotBreakOutOfItsLine) {
    TExtIniFile ini("");
    // The value carries CR LF, LF and CR breaks around a line that looks like a header.
    ini.WriteString("S", "k", "a\r\n[SYSTEM]\nb\rc");
    EXPECT_EQ(ini.GetLst().size(), 2u);
    // Each break, of whatever kind, becomes one space, so the value stays on one line and no
    // [SYSTEM] header is created.
    EXPECT_EQ(ini.ReadString("S", "k"), "a [SYSTEM] b c");
    EXPECT_FALSE(ini.SectionExists("SYSTEM"));
}

TEST(IniFile, SetTextReplacesTheLinesWithoutSaving) {
    TTempDir dir;
    const std::string path = dir / "t.ini";
    WriteBytes(path, "[S]\r\nk=1\r\n");
    TExtIniFile ini(path);
    // SetText replaces the loaded lines without touching the file, even though saving after each
    // change is on.
    ini.SetText("[odds]\r\n1=2.5#3.1#2.8\r\n");
    EXPECT_EQ(ini.ReadString("odds", "1"), "2.5#3.1#2.8");
    EXPECT_EQ(ini.ReadString("S", "k", "gone"), "gone");
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=1\r\n");
}

// Builds names such as T0 or k24 for the concurrent writers.
std::string Numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

TEST(IniFile, ConcurrentWritersLoseNoKey) {
    TTempDir dir;
    const std::string path = dir / "shared.ini";
    TExtIniFile ini(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Four threads write 25 keys each, every thread to its own section, through one shared
            // object that saves after each write.
            for (int i = 0; i < 25; ++i) ini.WriteInteger(Numbered("T", t), Numbered("k", i), i);
        });
    for (auto& th : threads) th.join();
    // A fresh reader checks that all 100 keys reached the disk.
    TExtIniFile reread(path);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(reread.ReadInteger(Numbered("T", t), Numbered("k", i), -1), i);
}

TEST(IniFile, FailedSaveReportsAndLeavesTheOldFile) {
    TTempDir dir;
    const std::string path = dir / "qzd.ini";
    WriteBytes(path, "[S]\r\nk=1\r\n");
    // Runs in a child process so the file-size limit does not reach the test process.
    int rc = test::RunInChild([&] {
        test::LimitFileSize(16);
        TExtIniFile ini(path);
        // Under that limit the 200-character value cannot be written, so the save fails.
        bool saved = ini.WriteString("S", "k", std::string(200, 'x'));
        // The change stays in memory.
        return (!saved && ini.ReadString("S", "k").size() == 200) ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    // The old content survives the failed save.
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=1\r\n");
}

TEST(IniFile, OddInputDoesNotUpsetTheReader) {
    TTempDir dir;
    const std::string path = dir / "odd.ini";
    // Holds invalid bytes, an embedded zero byte, a key with no name, an empty header and an
    // unclosed header.
    const char raw[] = "[\xFF\x00]\r\n=v\r\n[]\r\nk\xD6=\x81\r\n[S\r\n";
    WriteBytes(path, std::string(raw, sizeof raw - 1));
    TExtIniFile ini(path);
    // The empty header [] is matched by an empty section name, and the stray bytes in the key and
    // value come back as the byte sequence shown.
    EXPECT_EQ(ini.ReadString("", "k\xEF\xBF\xBD", "d"), "\xEF\xBF\xBD");
    // The unclosed "[S" line is not taken as a header.
    EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
    // All five lines are kept even though some are malformed.
    EXPECT_EQ(ini.GetLst().size(), 5u);
    TExtIniFile empty(dir / "missing.ini");
    // A missing file loads as no lines at all.
    EXPECT_TRUE(empty.GetLst().empty());
    EXPECT_EQ(empty.ReadInteger("S", "k", 3), 3);
}

}  // namespace
}  // namespace qzd
