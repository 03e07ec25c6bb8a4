// Unpacking downloaded archives: zip and 7z unpack into the folder; an entry that would land
// outside it, a link, or more data than the cap refuses the whole archive and writes nothing.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/Archive.h"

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
        return out;
    }
    fs::path root_;
};

TEST_F(ArchiveTest, ZipAnd7zUnpackIntoTheFolder) {
    for (bool sevenZip : {false, true}) {
        SCOPED_TRACE(sevenZip ? "7z" : "zip");
        const fs::path file = root_ / (sevenZip ? "in.7z" : "in.zip");
        WriteArchive(file, {{"Matrix/yxb.dll", "cover rows"}, {"Matrix\\xeq.dll", "more rows"}}, sevenZip);
        const TExtractResult r = Extract7z(file.string(), (root_ / "app").string(), "");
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
        TExtractLimits limits;
    };
    const TExtractLimits small{1 << 20, 100};
    const std::vector<Case> cases = {
        {"climbs out", {{"Matrix/ok.dll", "x"}, {"../evil.txt", "x"}}, {}},
        {"climbs out deeper", {{"Matrix/../../evil.txt", "x"}}, {}},
        {"climbs with backslashes", {{"Matrix\\..\\..\\evil.txt", "x"}}, {}},
        {"absolute path", {{"Matrix/ok.dll", "x"}, {(fs::temp_directory_path() / "qzd-evil.txt").string(), "x"}}, {}},
        {"drive letter", {{"C:/evil.txt", "x"}}, {}},
        {"symbolic link", {{"Matrix/link", "", "/etc/passwd"}}, {}},
        {"bomb over the cap", {{"Matrix/ok.dll", "x"}, {"Matrix/big.dll", std::string(3 << 20, '\0')}}, small},
        {"too many entries", std::vector<Entry>(101, Entry{"Matrix/same.dll", "x"}), small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteArchive(root_ / "in.zip", c.entries);
        const TExtractResult r = Extract7z((root_ / "in.zip").string(), (root_ / "app").string(), "", c.limits);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Message.rfind("对不起，", 0), 0u) << r.Message;
        EXPECT_EQ(FilesWritten(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "qzd-evil.txt"));
    }
}

TEST_F(ArchiveTest, NotAnArchive) {
    std::ofstream(root_ / "in.zip") << "<html>not found</html>";
    const TExtractResult r = Extract7z((root_ / "in.zip").string(), (root_ / "app").string(), "");
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(FilesWritten(), std::vector<std::string>{});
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
