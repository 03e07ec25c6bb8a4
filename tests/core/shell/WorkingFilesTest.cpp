#include "shell/WorkingFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ShellTestUtil.h"

namespace qzd {
namespace {

using test::TTempDir;

void Touch(const std::string& path, mode_t mode = 0644) {
    test::WriteBytes(path, "x");
    ::chmod(path.c_str(), mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(WorkingFilesTest, OnlyTildeFilesOfTheFolderGo) {
    TTempDir app, elsewhere;
    Touch(app / "~CurTZ.tmp");
    Touch(app / "~FltCheck.htm");
    Touch(app / "~投注结果.txt", 0444);  // read-only files go too
    Touch(app / "qzd.ini");
    Touch(app / "LastProj.tmp");
    Touch(app / "a~b.txt");  // "~" inside the name is not a working file
    ::mkdir((app / "~folder").c_str(), 0755);
    Touch(app / "~folder/~inner.tmp");
    ::mkdir((app / "User").c_str(), 0755);
    Touch(app / "User/~mine.tmp");  // only the folder itself is cleaned
    Touch(elsewhere / "target.txt");
    ASSERT_EQ(::symlink((elsewhere / "target.txt").c_str(), (app / "~link").c_str()), 0);

    EXPECT_EQ(DeleteWorkingFiles(app.Path()), 4);

    for (const char* gone : {"~CurTZ.tmp", "~FltCheck.htm", "~投注结果.txt", "~link"})
        EXPECT_FALSE(Exists(app / gone)) << gone;
    for (const char* kept : {"qzd.ini", "LastProj.tmp", "a~b.txt", "~folder", "~folder/~inner.tmp", "User/~mine.tmp"})
        EXPECT_TRUE(Exists(app / kept)) << kept;
    EXPECT_TRUE(Exists(elsewhere / "target.txt"));
}

TEST(WorkingFilesTest, MissingOrEmptyFolderDeletesNothing) {
    EXPECT_EQ(DeleteWorkingFiles(""), 0);
    EXPECT_EQ(DeleteWorkingFiles("/nonexistent/qzd-folder/"), 0);
}

}  // namespace
}  // namespace qzd
