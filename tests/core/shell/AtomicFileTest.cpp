#include "shell/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <thread>

#include "ShellTestUtil.h"
#include "shell/AppPaths.h"

namespace qzd {
namespace {

using test::ListDir;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// A leftover: a file last written a minute ago.
void WriteOld(const std::string& path, const std::string& bytes) {
    WriteBytes(path, bytes);
    timespec times[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// What the writer does with each kind of target: replace it, write into it, or refuse it.
TEST(AtomicFile, TheTargetDecidesBetweenReplaceWriteInPlaceAndRefuse) {
    TTempDir dir;
    WriteBytes(dir / "elsewhere.txt", "theirs");
    ASSERT_EQ(::symlink((dir / "elsewhere.txt").c_str(), (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "missing.txt").c_str(), (dir / "dangling.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ::mkdir((dir / "folder").c_str(), 0755);

    // A link is refused, whatever it points at: the file it names stays as it was, and so does the link.
    std::string why;
    EXPECT_FALSE(WriteFileAtomic(dir / "link.txt", "mine", &why));
    EXPECT_EQ(why, "是符号链接");
    EXPECT_EQ(ReadBytes(dir / "elsewhere.txt"), "theirs");
    EXPECT_TRUE(IsLink(dir / "link.txt"));
    EXPECT_FALSE(WriteFileAtomic(dir / "dangling.txt", "mine"));
    EXPECT_FALSE(test::ReadBytes(dir / "missing.txt").size());
    EXPECT_TRUE(IsLink(dir / "dangling.txt"));

    // A FIFO nobody reads is refused at once (not waited on) and stays a FIFO.
    EXPECT_FALSE(WriteFileAtomic(dir / "fifo", "x", &why));
    EXPECT_EQ(why, "是没有读取方的管道");
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    EXPECT_FALSE(WriteFileAtomic(dir / "folder", "x", &why));
    EXPECT_EQ(why, "是文件夹");

    // A character device is written in place: /dev/null stays the device it is.
    struct stat before {}, after {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    EXPECT_TRUE(WriteFileAtomic("/dev/null", "discarded"));
    ASSERT_EQ(::lstat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);

    // Nothing was left behind by any of these.
    auto names = ListDir(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling.txt", "elsewhere.txt", "fifo", "folder", "link.txt"}));
}

TEST(AtomicFile, AFifoWithAReaderGetsTheBytes) {
    TTempDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int rfd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rfd, 0);
    ASSERT_TRUE(WriteFileAtomic(fifo, "through"));
    char buf[16] = {};
    EXPECT_EQ(::read(rfd, buf, sizeof buf), 7);
    EXPECT_EQ(std::string(buf), "through");
    ::close(rfd);
}

// A new file's bits come from the umask, applied by the create itself; the umask is left alone.
TEST(AtomicFile, NewFilesFollowTheUmaskWhichStaysUnchanged) {
    TTempDir dir;
    int rc = test::RunInChild([&] {
        ::umask(027);
        if (!WriteFileAtomic(dir / "new.txt", "x")) return 1;
        struct stat st {};
        if (::stat((dir / "new.txt").c_str(), &st) != 0 || (st.st_mode & 0777) != 0640) return 2;
        mode_t now = ::umask(0);
        return now == 027 ? 0 : 3;
    });
    EXPECT_EQ(rc, 0);
}

// The writer never reads or sets the umask, so a worker's files are not made with a passing value.
TEST(AtomicFile, WritersOnTwoThreadsDoNotDisturbTheUmask) {
    TTempDir dir;
    int rc = test::RunInChild([&] {
        ::umask(077);
        std::thread writer([&] {
            for (int i = 0; i < 100; ++i) WriteFileAtomic(dir / "w.txt", "x");
        });
        int bad = 0;
        for (int i = 0; i < 300; ++i) {
            const std::string p = dir / ("f" + std::to_string(i));
            int fd = ::open(p.c_str(), O_CREAT | O_WRONLY, 0666);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0 || (st.st_mode & 0777) != 0600) ++bad;
            if (fd >= 0) ::close(fd);
        }
        writer.join();
        return bad == 0 ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
}

TEST(AtomicFile, UniqueFilesAreNewAndUnguessable) {
    TTempDir dir;
    std::string a = CreateUniqueFile(dir.Path(), "~x", "_s.tmp");
    std::string b = CreateUniqueFile(dir.Path(), "~x", "_s.tmp");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.size(), (dir / "~x").size() + 6 + 6);
    struct stat st {};
    ASSERT_EQ(::lstat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);  // private by default
    EXPECT_EQ(CreateUniqueFile(dir / "no-such-folder", "~x", ""), "");
}

TEST(AtomicFile, TemporaryNames) {
    struct {
        const char* Name;
        bool Temp;
    } cases[] = {
        {".out.zc.qzd-aB3xY9", true}, {".a.qzd-000000", true}, {"out.zc.qzd-aB3xY9", false},
        {".out.zc.qzd-aB3xY", false}, {".out.zc.qzd-aB3x.9", false}, {".out.zc.XXXXXX", false},
        {".qzd-aB3xY9", false},
    };
    for (auto& c : cases) EXPECT_EQ(IsAtomicTempName(c.Name), c.Temp) << c.Name;
}

// Leftovers of a killed writer go; a temporary file a live writer holds, and files that only
// look alike, stay.
TEST(AtomicFile, StaleTemporaryFilesAreRemovedButNotLiveOnes) {
    TTempDir dir;
    WriteOld(dir / ".out.zc.qzd-Stale1", "left by a kill");
    WriteOld(dir / ".out.zc.qzd-Live01", "being written");
    WriteOld(dir / ".out.zc.ABCDEF", "someone else's");
    WriteBytes(dir / ".out.zc.qzd-Fresh1", "just made, not locked yet");
    WriteBytes(dir / "out.zc", "kept");
    ASSERT_EQ(::symlink((dir / "out.zc").c_str(), (dir / ".ln.qzd-Link01").c_str()), 0);
    int live = ::open((dir / ".out.zc.qzd-Live01").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    // The lock is held by another process, as a running copy of the program would.
    int rc = test::RunInChild([&] { return RemoveStaleTempFiles(dir.Path()); });
    ::close(live);
    EXPECT_EQ(rc, 1);
    auto names = ListDir(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".ln.qzd-Link01", ".out.zc.ABCDEF", ".out.zc.qzd-Fresh1",
                                               ".out.zc.qzd-Live01", "out.zc"}));
}

// The folders the writer used are listed, and the next start clears the leftovers in them.
TEST(AtomicFile, TheNextStartClearsLeftoversInEveryFolderWrittenBefore) {
    TTempDir app, out;
    SetAppDir(app.Path());
    const std::string journal = app / "TempDirs.lst";
    EXPECT_EQ(CleanStaleTempFilesAtStart(journal), 0);
    ASSERT_TRUE(WriteFileAtomic(out / "result.zc", "x"));
    EXPECT_NE(ReadBytes(journal).find(out.Path()), std::string::npos);

    // A killed run left a temporary file beside its output, and one in the application folder.
    WriteOld(out / ".result.zc.qzd-k1ll3d", "half");
    WriteOld(app / ".qzd.ini.qzd-k1ll3d", "half");
    EXPECT_EQ(CleanStaleTempFilesAtStart(journal), 2);
    EXPECT_EQ(ListDir(out.Path()), std::vector<std::string>{"result.zc"});
    EXPECT_NE(ReadBytes(journal).find(out.Path()), std::string::npos);  // still listed
    SetAppDir("");
}

TEST(AtomicFile, ABatchRenamesOnlyOnCommitInTheOrderWritten) {
    TTempDir dir;
    WriteBytes(dir / "kept.zc", "old kept");
    WriteBytes(dir / "removed.zc", "old removed");
    {
        TFileCommitBatch batch;
        ASSERT_TRUE(WriteFileAtomic(dir / "kept.zc", "new kept"));
        ASSERT_TRUE(WriteFileAtomic(dir / "removed.zc", "new removed"));
        EXPECT_EQ(ReadBytes(dir / "kept.zc"), "old kept");  // nothing is in place before the commit
        EXPECT_EQ(ReadBytes(dir / "removed.zc"), "old removed");
        EXPECT_EQ(ListDir(dir.Path()).size(), 4u);
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(ReadBytes(dir / "kept.zc"), "new kept");
    EXPECT_EQ(ReadBytes(dir / "removed.zc"), "new removed");
    EXPECT_EQ(ListDir(dir.Path()).size(), 2u);

    // A batch that ends without a commit (the second output failed) leaves both old files.
    {
        TFileCommitBatch batch;
        ASSERT_TRUE(WriteFileAtomic(dir / "kept.zc", "newer kept"));
        EXPECT_FALSE(WriteFileAtomic(dir / "no/such/removed.zc", "x"));
    }
    EXPECT_EQ(ReadBytes(dir / "kept.zc"), "new kept");
    EXPECT_EQ(ListDir(dir.Path()).size(), 2u);

    // After the batch the writer renames at once again.
    ASSERT_TRUE(WriteFileAtomic(dir / "kept.zc", "plain"));
    EXPECT_EQ(ReadBytes(dir / "kept.zc"), "plain");
}

// A kill between the writes leaves both outputs old; the temporary files it leaves are unlocked,
// so the next start removes them.
TEST(AtomicFile, AKillDuringABatchLeavesTheOldFilesAndStaleTemporaries) {
    TTempDir dir;
    WriteBytes(dir / "kept.zc", "old kept");
    WriteBytes(dir / "removed.zc", "old removed");
    test::RunInChild([&] {
        TFileCommitBatch batch;
        WriteFileAtomic(dir / "kept.zc", "new kept");
        WriteFileAtomic(dir / "removed.zc", "new removed");
        ::_exit(9);  // killed before the commit
        return 0;
    });
    EXPECT_EQ(ReadBytes(dir / "kept.zc"), "old kept");
    EXPECT_EQ(ReadBytes(dir / "removed.zc"), "old removed");
    auto names = ListDir(dir.Path());
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 0);  // too fresh to tell from a save just begun
    for (const auto& n : names)
        if (IsAtomicTempName(n)) WriteOld(dir / n, "half");
    EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 2);
    EXPECT_EQ(ListDir(dir.Path()).size(), 2u);
}

}  // namespace
}  // namespace qzd
