/*
 * Checks the shared helpers: id generation, temporary files and their cleanup, whole-file text
 * reads and writes in GBK, deleting by file mask, bit and character counting, binary search,
 * line-break encoding and date parsing. Temporary folders from ShellTestUtil keep the file tests
 * apart, and child processes isolate tests that change the environment or depend on the process
 * ending normally. Some tests change process-wide settings such as TMPDIR, the machine data folder
 * or the application folder and put them back before asserting.
 */
#include "shell/ShareFunc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

#include "ShellTestUtil.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"

namespace qzd {
namespace {

using test::ListDir;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// Also true for an empty string, since all_of over nothing is true; callers check the length
// separately.
bool IsLowerHex(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Parses base-16 text; stoul throws if the text does not start with a hex digit.
uint32_t Hex(const std::string& s) { return static_cast<uint32_t>(std::stoul(s, nullptr, 16)); }

TEST(GenId, LayoutOfTimeMachineThreadAndCounter) {
    auto before = static_cast<uint32_t>(std::time(nullptr));
    std::string a = GenId(), b = GenId();
    auto after = static_cast<uint32_t>(std::time(nullptr));
    for (const auto& id : {a, b}) {
        // An id is 24 hex digits: 8 for the seconds, 6 for the machine number, 4 for the thread id
        // and 6 for the counter.
        ASSERT_EQ(id.size(), 24u);
        EXPECT_TRUE(IsLowerHex(id)) << id;
        uint32_t secs = Hex(id.substr(0, 8));
        EXPECT_GE(secs, before);
        EXPECT_LE(secs, after);
        EXPECT_EQ(Hex(id.substr(8, 6)), GenIdMachineNumber());
        // Only the low 16 bits of the thread id fit the four digits.
        EXPECT_EQ(Hex(id.substr(14, 4)), static_cast<uint32_t>(::gettid()) & 0xFFFFu);
    }
    // The counter goes up by one per id, so ids of the same second differ in their last digits.
    EXPECT_EQ((Hex(a.substr(18)) + 1) & 0xFFFFFFu, Hex(b.substr(18)));
    // Each field is masked to its width: 0x1abcd gives abcd and 0x1fffffe gives fffffe.
    EXPECT_EQ(FormatObjectId(0x5f000000u, 0x123456u, 0x1abcdu, 0x1fffffeu), "5f000000123456abcdfffffe");
}

TEST(GenId, IdsFromManyThreadsAreUnique) {
    std::mutex lock;
    std::set<std::string> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            std::vector<std::string> mine;
            for (int i = 0; i < 2000; ++i) mine.push_back(GenId());
            std::lock_guard<std::mutex> g(lock);
            ids.insert(mine.begin(), mine.end());
        });
    for (auto& th : threads) th.join();
    // 8000 distinct ids from 4 threads of 2000 each means no duplicates across threads.
    EXPECT_EQ(ids.size(), 8000u);
}

TEST(GenId, MachineNumber) {
    // The first six characters are read as hex, in either case.
    EXPECT_EQ(MachineNumberFromId("3d1219c7c4e34ab0"), 0x3d1219u);
    EXPECT_EQ(MachineNumberFromId("ABCDEF"), 0xabcdefu);
    // Fewer than six characters or a non-hex one among them gives no number.
    EXPECT_EQ(MachineNumberFromId("12345"), std::nullopt);
    EXPECT_EQ(MachineNumberFromId("12x456"), std::nullopt);
    EXPECT_EQ(MachineNumberFromId(""), std::nullopt);
    // The fallback folds the computer name; letters in either case count the same, other
    // characters are skipped.
    struct Case {
        const char* name;
        uint32_t number;
    };
    const Case cases[] = {{"", 0x010101}, {"A1", 0x151679}, {"a1", 0x151679}, {"A-1", 0x151679}, {"WIN-PC7", 0x01c207}};
    // Case and the dash are ignored, so A1, a1 and A-1 all give the same number.
    for (const auto& c : cases) EXPECT_EQ(FoldMachineName(c.name), c.number) << c.name;
    EXPECT_LE(GenIdMachineNumber(), 0xFFFFFFu);
}

TEST(TempFiles, NamesAreUniqueAndRegistered) {
    TTempDir dir;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    std::string a = GetTempFile("qzd.txt"), b = GetTempFile("qzd.txt");
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_NE(a, b);
    // dir.Path() ends in a separator, so each name starts with that folder followed by a tilde.
    ASSERT_EQ(a.rfind(dir.Path() + "~", 0), 0u) << a;
    // The id, six random characters (the id alone could be guessed), the suffix; the file is
    // made on the spot, so nobody can put a file or a link under that name first.
    std::string rest = a.substr(dir.Path().size() + 1);
    // 24 id digits, 6 random characters, one underscore and the 7 characters of "qzd.txt".
    ASSERT_EQ(rest.size(), 24u + 6 + 1 + 7);
    EXPECT_TRUE(IsLowerHex(rest.substr(0, 24)));
    EXPECT_EQ(rest.substr(30), "_qzd.txt");
    struct stat st {};
    ASSERT_EQ(::lstat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The file already exists as a regular file, not a link, with no rights for group or others.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    auto files = TempFileList().Files();
    EXPECT_NE(std::find(files.begin(), files.end(), a), files.end());

    // Machine temp files go under this folder, which is created on demand.
    SetMachineDataDir(dir / "machine/vt/qzd");
    std::string m = GetAppPathTempFile("r.htm");
    SetMachineDataDir("");
    EXPECT_EQ(m.rfind(dir / "machine/vt/qzd/~", 0), 0u) << m;
    EXPECT_TRUE(DirectoryExists(dir / "machine/vt/qzd"));
    // Takes this test's files off the process-wide list.
    TempFileList().Remove(a);
    TempFileList().Remove(b);
    TempFileList().Remove(m);

    // The application folder's kind (undo snapshots) lives there, not in the shared folder.
    SetAppDir(dir / "app");
    ForceDirectories(dir / "app");
    // The application-folder kind also makes the file at once.
    std::string u = GetAppDirTempFile("~undo1.tmp");
    SetAppDir("");
    EXPECT_EQ(u.rfind(dir / "app/~", 0), 0u) << u;
    EXPECT_TRUE(FileExists(u));
    TempFileList().Remove(u);
}

TEST(TempFiles, TheListDeletesItsFiles) {
    TTempDir dir;
    TVtTempFileList list;
    WriteBytes(dir / "x", "1");
    WriteBytes(dir / "y", "2");
    list.Add(dir / "x");
    // A path added twice is kept once, so three entries remain.
    list.Add(dir / "x");  // once only
    list.Add(dir / "y");
    list.Add(dir / "never-made");
    EXPECT_EQ(list.Files().size(), 3u);
    // DeleteAll counts only the files it removed; the never-made path is not counted but still
    // leaves the list.
    EXPECT_EQ(list.DeleteAll(), 2);
    EXPECT_TRUE(ListDir(dir.Path()).empty());
    EXPECT_TRUE(list.Files().empty());
}

TEST(TempFiles, RegisteredFilesAreDeletedWhenTheProcessEnds) {
    TTempDir dir;
    WriteBytes(dir / "unregistered", "stays");
    // The child sets TMPDIR, makes three registered temp files and exits normally, and that exit
    // must delete them while the unregistered file stays.
    int rc = test::RunInChild(
        [&] {
            ::setenv("TMPDIR", dir.Path().c_str(), 1);
            for (int i = 0; i < 3; ++i) WriteBytes(GetTempFile(std::string("part").append(std::to_string(i))), "data");
            return ListDir(dir.Path()).size() == 4 ? 0 : 1;
        },
        /*normalExit=*/true);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"unregistered"});
}

TEST(ShareFunc, TextFilesWholeAtOnce) {
    TTempDir dir;
    // A missing file reads as an empty string.
    EXPECT_EQ(ReadFromTextFile(dir / "missing.txt"), "");
    ASSERT_TRUE(Write2TextFile(dir / "a.txt", "[投注]\r\n"));
    // Text is passed as UTF-8 and stored as GBK.
    EXPECT_EQ(ReadBytes(dir / "a.txt"), Utf8ToGbk("[投注]\r\n"));
    EXPECT_EQ(ReadFromTextFile(dir / "a.txt"), "[投注]\r\n");
    ASSERT_TRUE(TShareFunc::Write2TextFile(dir / "a.txt", "新", false));
    EXPECT_EQ(TShareFunc::ReadFromTextFile(dir / "a.txt"), "新");
}

TEST(ShareFunc, DeleteFilesByMask) {
    TTempDir dir;
    for (const char* name : {"~CurTZ.tmp", "~FltCheck.htm", "~plain", "keep.tmp", "LastProj.tmp"})
        WriteBytes(dir / name, "x");
    ASSERT_EQ(::mkdir((dir / "~folder").c_str(), 0755), 0);

    // The mask also matches ~plain, which has no dot; the ~folder directory is neither counted nor
    // removed.
    EXPECT_EQ(DeleteFiles(dir / "~*.*"), 3);
    auto left = ListDir(dir.Path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"LastProj.tmp", "keep.tmp", "~folder"}));

    // Windows-style separators and letter case do not matter.
    std::string mask = dir.Path() + "*.TMP";
    std::replace(mask.begin(), mask.end(), '/', '\\');
    // Matches keep.tmp and LastProj.tmp despite the upper-case mask and the backslashes.
    EXPECT_EQ(DeleteFiles(mask), 2);
    EXPECT_EQ(DeleteSomeFiles(dir.Path(), "*.*"), 0);  // folders are left alone
    EXPECT_EQ(DeleteSomeFiles(dir / "missing", "*.*"), 0);
}

TEST(ShareFunc, FileMasks) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    // Here "*.*" also matches a name without a dot, "?" needs exactly one character and an empty
    // mask matches nothing.
    const Case cases[] = {
        {"a.txt", "*.*", true},      {"noext", "*.*", true},     {"~a.tmp", "~*", true},
        {"a~.tmp", "~*", false},     {"A.TXT", "*.txt", true},   {"a.txt.bak", "*.txt", false},
        {"ab.c", "a?.c", true},      {"a.c", "a?.c", false},     {"~x", "~*.*", true},
        {"x", "", false},            {"abcabc", "*bc", true},    {"中文.zcp", "*.zcp", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(ShareFunc, BitsAndCharacters) {
    EXPECT_EQ(Bits1InBin(0), 0);
    EXPECT_EQ(Bits1InBin(static_cast<uint8_t>(0x81)), 2);
    EXPECT_EQ(Bits1InBin(0xFF), 8);
    // -1 as an int has all 32 bits set.
    EXPECT_EQ(Bits1InBin(-1), 32);
    EXPECT_EQ(Bits1InBin(~uint64_t{0}), 64);
    EXPECT_EQ(TShareFunc::Bits1InBin(uint16_t{0x0F0F}), 8);

    EXPECT_EQ(GetCharCount("1,01,2,,#", ','), 4);
    EXPECT_EQ(GetCharCount("", ','), 0);
    // Counts whole multibyte characters, not bytes.
    EXPECT_EQ(GetCharCount("中文中", "中"), 2);
    EXPECT_EQ(CharReplace("a;b;c", ';', '\n'), "a\nb\nc");
    EXPECT_EQ(CharReplace("中a中", "中", "文"), "文a文");
    // An empty search string leaves the text unchanged.
    EXPECT_EQ(CharReplace("abc", "", "x"), "abc");

    // Positions are character positions: Chinese text before the character counts per character.
    struct Case {
        const char* text;
        char ch;
        size_t start, first, last;
    };
    // Positions are 1-based and 0 means not found; in "中文:a:b" the colons are characters 3 and 5,
    // a start past the last one finds nothing, and start 0 acts like 1.
    const Case cases[] = {
        {"中文:a:b", ':', 1, 3, 5},
        {"中文:a:b", ':', 4, 5, 5},
        {"中文:a:b", ':', 6, 0, 5},
        {"中文:a:b", ':', 0, 3, 5},
        {"abc", 'x', 1, 0, 0},
        {"", 'x', 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PosChar(c.ch, c.text, c.start), c.first) << c.text << " from " << c.start;
        EXPECT_EQ(LastPosChar(c.ch, c.text), c.last) << c.text;
    }
    // 文 first appears as character 2 of 中文文 and last as character 3.
    EXPECT_EQ(PosChar("文", "中文文"), 2u);
    EXPECT_EQ(LastPosChar("文", "中文文"), 3u);
}

TEST(ShareFunc, HalfSearchIsExact) {
    // Sorted by byte value, so "Abc" comes before "abc" and the search is case-sensitive.
    const std::vector<std::string> sorted{"2003001", "2003002", "2003010", "Abc", "abc", "中"};
    struct Case {
        const char* text;
        int index;
    };
    const Case cases[] = {{"2003001", 0}, {"2003010", 2}, {"abc", 4}, {"Abc", 3}, {"ABC", -1},
                          {"中", 5},      {"2003003", -1}, {"", -1},   {"zzz", -1}};
    for (const auto& c : cases) EXPECT_EQ(HalfSearch(sorted, c.text), c.index) << c.text;
    EXPECT_EQ(HalfSearch({}, "x"), -1);
}

TEST(ShareFunc, LineBreakEncodingOfOneLineValues) {
    // CR LF and a lone LF both become ";" followed by byte 0x07, and a lone CR becomes just ";".
    EXPECT_EQ(EncodeLineBreaks("a\r\nb\r\n"), "a;\x07" "b;\x07");
    EXPECT_EQ(EncodeLineBreaks("a\nb\rc"), "a;\x07" "b;c");
    // Decoding gives CR LF for that pair, so a lone LF comes back as CR LF; text that uses only CR
    // LF round-trips exactly, as below.
    EXPECT_EQ(DecodeLineBreaks("a;\x07" "b;c"), "a\r\nb\rc");
    const std::string text = "第一行\r\n第二行\r\n\r\nend";
    EXPECT_EQ(DecodeLineBreaks(EncodeLineBreaks(text)), text);
}

TEST(ShareFunc, GoDateTime) {
    using namespace std::chrono;
    auto at = [](int y, unsigned mo, unsigned d, int h, int mi, int s) {
        return TDateTime{sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s}};
    };
    struct Case {
        const char* text;
        std::optional<TDateTime> value;
    };
    // Accepts a space or T between date and time, and a date alone as midnight, and drops
    // fractions and the zone offset; an impossible date such as 29 February 2023, hour 24, other
    // separators, missing seconds and unpadded fields are refused.
    const Case cases[] = {
        {"2024-02-29 13:05:09", at(2024, 2, 29, 13, 5, 9)},
        {"2024-02-29T13:05:09", at(2024, 2, 29, 13, 5, 9)},
        {"2024-02-29T13:05:09.123+08:00", at(2024, 2, 29, 13, 5, 9)},
        {"2009-12-31", at(2009, 12, 31, 0, 0, 0)},
        {"2023-02-29 00:00:00", std::nullopt},
        {"2024-13-01 00:00:00", std::nullopt},
        {"2024-01-01 24:00:00", std::nullopt},
        {"2024/01/01 10:00:00", std::nullopt},
        {"2024-01-01 10:00", std::nullopt},
        {"2024-1-1 10:00:00", std::nullopt},
        {"", std::nullopt},
        {"abcdefghijklmnopqrs", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GetGoDateTime(c.text), c.value) << c.text;

    EXPECT_EQ(FormatDate(at(2024, 3, 7, 9, 5, 1)), "2024-03-07");
    // The hour is not zero-padded, unlike the minutes and seconds.
    EXPECT_EQ(FormatTime(at(2024, 3, 7, 9, 5, 1)), "9:05:01");
    EXPECT_EQ(FormatDateTime(at(2024, 3, 7, 23, 59, 59)), "2024-03-07 23:59:59");
    // The date-only text that FormatDate produces parses back.
    EXPECT_EQ(GetGoDateTime(FormatDate(LocalNow())).has_value(), true);
}

}  // namespace
}  // namespace qzd
