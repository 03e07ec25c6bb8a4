#include "shell/AppPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "ShellTestUtil.h"
#include "shell/TextFile.h"

namespace qzd {
namespace {

using test::TTempDir;

// Puts the folder choices and the environment back after each test.
class AppPathsTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"QZD_HOME", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(name);
            FSaved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : FSaved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
        SetAppDir("");
        SetMachineDataDir("");
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};

TEST_F(AppPathsTest, OverrideAndNamesWithEitherSeparator) {
    SetAppDir("/opt/qzd");
    EXPECT_EQ(AppDir(), "/opt/qzd/");
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"qzd.ini", "/opt/qzd/qzd.ini"},
        {"Data\\qzd.db", "/opt/qzd/Data/qzd.db"},
        {"Com\\Func\\x.so", "/opt/qzd/Com/Func/x.so"},
        {"\\User\\a.zcp", "/opt/qzd/User/a.zcp"},
        {"User/", "/opt/qzd/User/"},
        {"", "/opt/qzd/"},
        {"/elsewhere/a.txt", "/elsewhere/a.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetAbsolutePath(c.name), c.path) << c.name;
}

TEST_F(AppPathsTest, EnvironmentChoosesTheFolderUnlessOverridden) {
    ::setenv("QZD_HOME", "/srv/qzd-home", 1);
    SetAppDir("");  // forget the folder chosen before
    EXPECT_EQ(AppDir(), "/srv/qzd-home/");
    SetAppDir("/other");
    EXPECT_EQ(AppDir(), "/other/");

    // Without QZD_HOME the folder of this (writable) test program is used.
    ::unsetenv("QZD_HOME");
    SetAppDir("");
    EXPECT_EQ(AppDir(), ExeDir());
    EXPECT_FALSE(ExeDir().empty());
}

TEST_F(AppPathsTest, MachineDataFolderFollowsXdgDataHome) {
    ::setenv("XDG_DATA_HOME", "/var/xdg", 1);
    EXPECT_EQ(MachineDataDir(), "/var/xdg/vt/qzd/");
    EXPECT_EQ(GetAppPathFile("user"), "/var/xdg/vt/qzd/user");
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_NE(MachineDataDir().find("/.local/share/vt/qzd/"), std::string::npos);
    SetMachineDataDir("/m");
    EXPECT_EQ(MachineDataDir(), "/m/");
}

TEST_F(AppPathsTest, EnsureFoldersCreatesWhatIsMissing) {
    TTempDir dir;
    SetAppDir(dir / "a/b");
    ASSERT_TRUE(EnsureAppFolder());
    for (const char* sub : {"", "Data", "User", "Matrix"})
        EXPECT_TRUE(DirectoryExists(dir / "a/b/" + sub)) << sub;
    EXPECT_TRUE(EnsureAppFolder());  // again: nothing to do

    SetMachineDataDir(dir / "m/vt/qzd");
    EXPECT_TRUE(EnsureMachineDataDir());
    EXPECT_TRUE(DirectoryExists(dir / "m/vt/qzd"));

    // A file standing where a folder should be.
    test::WriteBytes(dir / "file", "x");
    EXPECT_FALSE(ForceDirectories(dir / "file/sub"));
}

TEST_F(AppPathsTest, ShippedFilesAreCopiedOnlyWhenMissing) {
    TTempDir src, dst;
    ASSERT_TRUE(ForceDirectories(src / "Matrix/sub"));
    test::WriteBytes(src / "Matrix/a.dat", "shipped a");
    test::WriteBytes(src / "Matrix/sub/b.dat", "shipped b");
    test::WriteBytes(src / "schema.sql", "shipped schema");
    ASSERT_TRUE(ForceDirectories(dst / "Matrix"));
    test::WriteBytes(dst / "Matrix/a.dat", "user's own");

    EXPECT_EQ(CopyMissingFiles(src.Path(), dst.Path()), 2);
    EXPECT_EQ(test::ReadBytes(dst / "Matrix/a.dat"), "user's own");
    EXPECT_EQ(test::ReadBytes(dst / "Matrix/sub/b.dat"), "shipped b");
    EXPECT_EQ(test::ReadBytes(dst / "schema.sql"), "shipped schema");
    EXPECT_EQ(CopyMissingFiles(src.Path(), dst.Path()), 0);
    EXPECT_EQ(CopyMissingFiles(src / "missing", dst.Path()), -1);
}

// What a first start on a full disk leaves (an empty file, the first part of one) is copied again;
// a file that is not the beginning of the shipped one is the user's and stays.
TEST_F(AppPathsTest, CutShortShippedFilesAreCopiedAgain) {
    TTempDir src, dst;
    const std::string shipped = "shipped cover table bytes";
    struct Case {
        const char* name;
        std::string there;
        bool repaired;
    };
    const std::vector<Case> cases = {
        {"empty.dll", "", true},
        {"half.dll", shipped.substr(0, 10), true},
        {"same.dll", shipped, false},
        {"own-short.dll", "user's", false},
        {"own-long.dll", shipped + " and more", false},
        {"own-same-size.dll", std::string(shipped.size(), 'u'), false},
    };
    ASSERT_TRUE(ForceDirectories(src / "Matrix"));
    ASSERT_TRUE(ForceDirectories(dst / "Matrix"));
    for (const auto& c : cases) {
        test::WriteBytes(src / (std::string("Matrix/") + c.name), shipped);
        test::WriteBytes(dst / (std::string("Matrix/") + c.name), c.there);
    }
    EXPECT_EQ(CopyMissingFiles(src.Path(), dst.Path()), 2);
    for (const auto& c : cases)
        EXPECT_EQ(test::ReadBytes(dst / (std::string("Matrix/") + c.name)), c.repaired ? shipped : c.there) << c.name;
    // Written through a temporary file and a rename: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dst / "Matrix"), std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(cases.size()));
    EXPECT_EQ(CopyMissingFiles(src.Path(), dst.Path()), 0);
}

// Where the application folder goes for an executable laid out as a package installs it, as an
// unpacked portable copy, or in a folder the user cannot write.
TEST_F(AppPathsTest, InstalledCopyKeepsItsFolderUnderTheUsersDataFolder) {
    TTempDir root;
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    ASSERT_TRUE(ForceDirectories(root / "usr/bin"));
    ASSERT_TRUE(ForceDirectories(root / "usr/share/qzd/Matrix"));
    ASSERT_TRUE(ForceDirectories(root / "portable/data"));
    ASSERT_TRUE(ForceDirectories(root / "readonly"));
    ASSERT_EQ(::chmod((root / "readonly").c_str(), 0555), 0);
    const bool rootUser = ::geteuid() == 0;  // root writes everywhere: the read-only case says nothing
    struct Case {
        std::string exeDir;
        bool installed;
        std::string appDir;
    };
    const Case cases[] = {
        {root / "usr/bin/", true, root / "xdg/qzd/"},
        {root / "usr/bin", true, root / "xdg/qzd/"},
        {root / "portable/", false, root / "portable/"},
        {root / "readonly/", false, rootUser ? root / "readonly/" : root / "xdg/qzd/"},
        {"", false, root / "xdg/qzd/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsInstalledCopy(c.exeDir), c.installed) << c.exeDir;
        EXPECT_EQ(DefaultAppDirFor(c.exeDir), c.appDir) << c.exeDir;
    }
    ::chmod((root / "readonly").c_str(), 0755);
}

// This test program runs from the build folder: no shipped plug-in folder of an installed copy.
TEST_F(AppPathsTest, NoInstalledPluginFolderInTheBuildTree) { EXPECT_EQ(ShippedPluginDir(), ""); }

}  // namespace
}  // namespace qzd
