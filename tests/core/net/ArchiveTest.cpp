// Unpacking downloaded archives: zip and 7z unpack into the folder; an entry that would land
// outside it or anywhere but the files the archive's rules allow, a link, more data than the caps
// or a file that fails its check refuses the whole archive, names the entry and writes nothing.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chip/CoverTable.h"
#include "net/Archive.h"
#include "net/DataServer.h"
#include "TestUtil.h"

namespace qzd::test {
namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string Name;
    std::string Bytes;
    std::string LinkTo = {};  // a symbolic link when not empty
};

void WriteArchive(const fs::path& file, const std::vector<Entry>& entries, bool sevenZip = false) {
    archive* a = archive_write_new();
    if (sevenZip)
        archive_write_set_format_7zip(a);
    else
        archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
    for (const auto& e : entries) {
        archive_entry* en = archive_entry_new();
        archive_entry_set_pathname(en, e.Name.c_str());
        archive_entry_set_perm(en, 0644);
        if (!e.LinkTo.empty()) {
            archive_entry_set_filetype(en, AE_IFLNK);
            archive_entry_set_symlink(en, e.LinkTo.c_str());
            archive_entry_set_size(en, 0);
            archive_write_header(a, en);
        } else {
            archive_entry_set_filetype(en, AE_IFREG);
            archive_entry_set_size(en, static_cast<la_int64_t>(e.Bytes.size()));
            archive_write_header(a, en);
            archive_write_data(a, e.Bytes.data(), e.Bytes.size());
        }
        archive_entry_free(en);
    }
    archive_write_close(a);
    archive_write_free(a);
}

TExtractRules Allow(std::vector<std::string> files) {
    TExtractRules r;
    r.AllowedFiles = std::move(files);
    return r;
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("qzd-archive-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "app");
    }
    void TearDown() override { fs::remove_all(root_); }
    // Every file below root_ (the archive itself left out), relative to root_.
    std::vector<std::string> FilesWritten() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root_))
            if (e.is_regular_file() && e.path().filename() != "in.zip" && e.path().filename() != "in.7z")
                out.push_back(fs::relative(e.path(), root_).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path root_;
};

TEST_F(ArchiveTest, ZipAnd7zUnpackIntoTheFolder) {
    for (bool sevenZip : {false, true}) {
        SCOPED_TRACE(sevenZip ? "7z" : "zip");
        const fs::path file = root_ / (sevenZip ? "in.7z" : "in.zip");
        WriteArchive(file, {{"Matrix/yxb.dll", "cover rows"}, {"Matrix\\xeq.dll", "more rows"}}, sevenZip);
        const TExtractResult r = Extract7z(file.string(), (root_ / "app").string(), "", Allow({"Matrix/yxb.dll", "Matrix/xeq.dll"}));
        ASSERT_TRUE(r.Ok) << r.Message;
        EXPECT_EQ(r.Files, 2);
        std::ifstream in(root_ / "app" / "Matrix" / "xeq.dll");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "more rows");
        EXPECT_FALSE(fs::exists(root_ / "app" / "~dl.unpack"));
        fs::remove_all(root_ / "app" / "Matrix");
    }
}

TEST_F(ArchiveTest, UnsafeArchivesAreRefusedWhole) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        TExtractRules rules;
    };
    TExtractRules small = Allow({"Matrix/ok.dll", "Matrix/big.dll", "Matrix/link"});
    small.MaxTotalBytes = 1 << 20;
    small.MaxEntries = 100;
    std::vector<Entry> many;
    for (int i = 0; i < 101; ++i) {
        many.push_back({"Matrix/f" + std::to_string(i) + ".dll", "x"});
        small.AllowedFiles.push_back(many.back().Name);
    }
    const std::vector<Case> cases = {
        {"climbs out", {{"Matrix/ok.dll", "x"}, {"../evil.txt", "x"}}, small},
        {"climbs out deeper", {{"Matrix/../../evil.txt", "x"}}, small},
        {"climbs with backslashes", {{"Matrix\\..\\..\\evil.txt", "x"}}, small},
        {"absolute path", {{"Matrix/ok.dll", "x"}, {(fs::temp_directory_path() / "qzd-evil.txt").string(), "x"}}, small},
        {"drive letter", {{"C:/evil.txt", "x"}}, small},
        {"symbolic link", {{"Matrix/link", "", "/etc/passwd"}}, small},
        {"bomb over the cap", {{"Matrix/ok.dll", "x"}, {"Matrix/big.dll", std::string(3 << 20, '\0')}}, small},
        {"too many entries", many, small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteArchive(root_ / "in.zip", c.entries);
        const TExtractResult r = Extract7z((root_ / "in.zip").string(), (root_ / "app").string(), "", c.rules);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Message.rfind("对不起，", 0), 0u) << r.Message;
        EXPECT_EQ(FilesWritten(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "qzd-evil.txt"));
    }
}

TEST_F(ArchiveTest, NotAnArchive) {
    std::ofstream(root_ / "in.zip") << "<html>not found</html>";
    const TExtractResult r = Extract7z((root_ / "in.zip").string(), (root_ / "app").string(), "", Allow({"x"}));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(FilesWritten(), std::vector<std::string>{});
}

std::string Shipped(const char* name) {
    std::ifstream in(std::string(QZD_SOURCE_DATA_DIR) + "/Matrix/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cover-table archive writes the three tables into Matrix/ and nothing else: a settings file,
// a library where plug-ins are read from, a path escape, an oversize or unknown entry or a damaged
// table refuses it whole, and the message names the entry.
TEST_F(ArchiveTest, CoverTableArchiveRefusesEverythingButSoundTables) {
    const std::string yxb = Shipped("yxb.dll"), xeq = Shipped("xeq.dll");
    ASSERT_GT(yxb.size(), 2000u);
    const std::string flipped = test::FlipCoverBit(yxb, 81);
    ASSERT_FALSE(flipped.empty());
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::string named;  // the entry the message names
    };
    const std::vector<Case> cases = {
        {"settings file", {{"Matrix/xeq.dll", xeq}, {"qzd.ini", "[过滤插件]\r\nEvil=1&_&1&_&Com\\Flt\\Evil.dll\r\n"}}, "qzd.ini"},
        {"filter plug-in", {{"Matrix/xeq.dll", xeq}, {"Com/Flt/Evil.so", "\x7f" "ELF"}}, "Com/Flt/Evil.so"},
        {"function library", {{"MatchInfo.so", "\x7f" "ELF"}}, "MatchInfo.so"},
        {"database", {{"Data/qzd.db", "SQLite format 3"}}, "Data/qzd.db"},
        {"path escape", {{"Matrix/../../qzd.ini", "x"}}, "Matrix/../../qzd.ini"},
        {"unknown table name", {{"Matrix/yxb2.dll", yxb}}, "Matrix/yxb2.dll"},
        {"folder elsewhere", {{"Com/", ""}}, "Com/"},
        {"oversize entry", {{"Matrix/yxb.dll", std::string(kMaxCoverTableBytes + 1, '\0')}}, "Matrix/yxb.dll"},
        {"damaged table", {{"Matrix/xeq.dll", xeq}, {"Matrix/yxb.dll", flipped}}, "Matrix/yxb.dll"},
        {"escape sequence in a name", {{"Matrix/\x1b[2Jyxb.dll", yxb}}, "Matrix/\\x1B[2Jyxb.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteArchive(root_ / "in.zip", c.entries);
        const TExtractResult r =
            Extract7z((root_ / "in.zip").string(), (root_ / "app").string(), "", CoverTableArchiveRules());
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Message.rfind("对不起，数据文件解压失败：", 0), 0u) << r.Message;
        EXPECT_NE(r.Message.find("“" + c.named + "”"), std::string::npos) << r.Message;
        EXPECT_EQ(r.Message.find('\x1b'), std::string::npos);
        EXPECT_EQ(FilesWritten(), std::vector<std::string>{});
    }

    // Sound tables land in Matrix/ under their own names, whatever the case in the archive.
    WriteArchive(root_ / "in.zip", {{"MATRIX/", ""}, {"MATRIX/YXB.DLL", yxb}, {"Matrix\\xeq.dll", xeq}});
    const TExtractResult r =
        Extract7z((root_ / "in.zip").string(), (root_ / "app").string(), "", CoverTableArchiveRules());
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(FilesWritten(), (std::vector<std::string>{"app/Matrix/xeq.dll", "app/Matrix/yxb.dll"}));
}

TEST(SafeEntryPath, Names) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Matrix/yxb.dll", "Matrix/yxb.dll"}, {"Matrix\\yxb.dll", "Matrix/yxb.dll"}, {"./a//b", "a/b"},
        {"../a", ""}, {"a/../../b", ""}, {"/etc/passwd", ""}, {"\\\\server\\x", ""}, {"C:x", ""}, {"", ""},
        {"a/..b", "a/..b"},
    };
    for (const auto& [name, rel] : cases) EXPECT_EQ(SafeEntryPath(name), rel) << name;
}

}  // namespace
}  // namespace qzd::test
