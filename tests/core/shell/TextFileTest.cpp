#include "shell/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ShellTestUtil.h"

namespace qzd {
namespace {

using test::ListDir;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

TEST(TextFile, SplitLinesAcceptsEveryLineBreak) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb\r\rc", {"a", "", "b", "", "c"}},
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {"中\r\n文", {"中", "文"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST(TextFile, JoinAndDetectLineBreaks) {
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinLines({"a"}, "\n"), "a\n");
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(DetectLineBreak("a\r\nb\n"), "\r\n");
    EXPECT_EQ(DetectLineBreak("a\nb\r\n"), "\n");
    EXPECT_EQ(DetectLineBreak("a\rb"), "\r");
    EXPECT_EQ(DetectLineBreak("ab"), "");
}

TEST(TextFile, ReadsGbkAndUtf8FilesWithAndWithoutMark) {
    TTempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        TTextEncoding enc;
    };
    const Case cases[] = {
        {"gbk.txt", "[\xCD\xB6\xD7\xA2]\r\n\xD6\xD0=1\r\n", TTextEncoding::Gbk},
        {"utf8.txt", "[投注]\r\n中=1\r\n", TTextEncoding::Utf8},
        {"bom.txt", "\xEF\xBB\xBF[投注]\r\n中=1\r\n", TTextEncoding::Utf8Bom},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / c.name, c.bytes);
        std::string text;
        TTextEncoding enc;
        ASSERT_TRUE(ReadTextFile(dir / c.name, text, enc)) << c.name;
        EXPECT_EQ(text, "[投注]\r\n中=1\r\n") << c.name;
        EXPECT_EQ(enc, c.enc) << c.name;
    }
    std::string text = "left over";
    EXPECT_FALSE(ReadTextFile(dir / "missing.txt", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(ReadTextFile(dir.Path(), text));  // a folder is not a file
}

TEST(TextFile, WritesGbkByDefaultAndUtf8OnRequest) {
    TTempDir dir;
    ASSERT_TRUE(WriteTextFile(dir / "a.txt", "中文\r\n"));
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "\xD6\xD0\xCE\xC4\r\n");
    ASSERT_TRUE(WriteTextFile(dir / "b.txt", "中文\r\n", false));
    EXPECT_EQ(ReadBytes(dir / "b.txt"), "中文\r\n");
    ASSERT_TRUE(WriteTextFile(dir / "empty.txt", ""));
    EXPECT_TRUE(FileExists(dir / "empty.txt"));
    EXPECT_EQ(ReadBytes(dir / "empty.txt"), "");
}

TEST(TextFile, AtomicWriteReplacesTheFileAndLeavesNothingBehind) {
    TTempDir dir;
    const std::string path = dir / "data.bin";
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    std::string bytes("\0\1\2\xFF", 4);
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    EXPECT_EQ(ReadBytes(path), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // permissions of the replaced file are kept
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"data.bin"});
}

TEST(TextFile, FailedWriteLeavesTheOldFileIntact) {
    TTempDir dir;
    const std::string path = dir / "keep.txt";
    WriteBytes(path, "old content");

    // The disk "fills up" half way: the write fails after some bytes.
    int rc = test::RunInChild([&] {
        test::LimitFileSize(4096);
        return WriteFileAtomic(path, std::string(100000, 'x')) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"keep.txt"});

    // The folder is missing, or the target is a folder.
    EXPECT_FALSE(WriteFileAtomic(dir / "no/such/folder.txt", "x"));
    EXPECT_FALSE(WriteFileAtomic(dir.Path(), "x"));
    EXPECT_FALSE(WriteFileAtomic("", "x"));
}

TEST(TextFile, WriteIntoAReadOnlyFolderFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    TTempDir dir;
    const std::string path = dir / "keep.txt";
    WriteBytes(path, "old content");
    ::chmod(dir.Path().c_str(), 0555);
    EXPECT_FALSE(WriteTextFile(path, "new"));
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), "old content");
}

}  // namespace
}  // namespace qzd
