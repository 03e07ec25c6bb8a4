/*
 * Replaces files by writing an unpredictably named, locked temporary beside the target, syncing it
 * to disk and renaming it over the target; character devices and FIFOs are written in place, and
 * other kinds are refused. While a TFileCommitBatch is active on a thread, the synced temporaries
 * are handed to it and their renames wait for Commit. Each folder a temporary is made in is
 * appended once per process to a journal file. CleanStaleTempFilesAtStart reads that journal,
 * deletes unlocked stale temporaries in those folders and the standard ones, rewrites the list,
 * and only then turns recording on. The failure reason is kept per thread.
 */
#include "shell/AtomicFile.h"

#include "shell/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

#include "shell/AppPaths.h"

namespace qzd {

namespace {

// IsAtomicTempName recognises temporaries only by this mark plus kRandomChars trailing characters,
// so both must match what WriteFileAtomic builds.
constexpr std::string_view kTempMark = ".qzd-";
constexpr size_t kRandomChars = 6;
constexpr int kCreateAttempts = 100;
// Cap on how many of the journal's most recent still-existing folders survive each start-up
// rewrite.
constexpr size_t kJournalMaxFolders = 200;
// An unlocked temporary modified within this many seconds is kept; this covers the gap between its
// exclusive create and the flock that follows.
constexpr time_t kStaleSeconds = 10;

// Innermost active batch of this thread; null means WriteFileAtomic renames at once. Nested
// batches chain through outer_.
thread_local TFileCommitBatch* gBatch = nullptr;
// Why the last WriteFileAtomic of this thread failed.
thread_local std::string gLastWriteFailure;

// Loops because write may take fewer bytes than asked; EINTR retries, any other error fails. Empty
// input returns true without writing.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool IsNameChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters from the kernel's random source, so that no other user can guess the next name.
std::string RandomChars(size_t n) {
    // Each random byte maps onto the 62 characters by raw[i] % 62, e.g. byte 200 gives 200 % 62 =
    // 14, which is 'E'. At most 16 characters are made. A short or failed getrandom refills all n
    // bytes from std::random_device.
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    unsigned char raw[16];
    if (n > sizeof raw) n = sizeof raw;
    if (::getrandom(raw, n, 0) != static_cast<ssize_t>(n)) {
        std::random_device rd;
        for (size_t i = 0; i < n; ++i) raw[i] = static_cast<unsigned char>(rd());
    }
    std::string s(n, '0');
    for (size_t i = 0; i < n; ++i) s[i] = kAlphabet[raw[i] % 62];
    return s;
}

// Opens a new file by an unpredictable name; -1 when none could be made.
int OpenUniqueFile(const std::string& folder, std::string_view prefix, std::string_view suffix, mode_t mode,
                   std::string& path) {
    // O_EXCL with O_NOFOLLOW never opens an existing file or link by the candidate name. Only
    // EEXIST tries another name, up to kCreateAttempts times; any other error stops at once. path
    // is set only on success.
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string candidate = folder;
        candidate.append(prefix).append(RandomChars(kRandomChars)).append(suffix);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            path = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// An fsync of the folder makes a create or rename in it durable; errors are ignored. Empty means
// the current folder, matching FolderOf's result for a bare name.
void SyncFolder(const std::string& folder) {
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Keeps the trailing '/', so folder + name rebuilds the path: "a/b.txt" gives "a/", while "b.txt"
// gives "".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A relative folder is resolved against the current folder at call time, so "", "." and "x/" give
// cwd/, cwd/ and cwd/x/. A failed getcwd gives "", which NoteFolder skips.
std::string AbsoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder[0] == '/') return folder;
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return {};
    return IncludeTrailingSlash(buf) + (folder == "." ? std::string() : folder);
}

// ---- The list of folders the writer used ------------------------------------------------------

struct TJournal {
    // Guards Path and Noted, since saves on several threads can call NoteFolder at once.
    std::mutex Lock;
    std::string Path;              // empty: nothing is recorded
    std::set<std::string> Noted;   // folders this process has recorded
};

TJournal& Journal() {
    static TJournal j;
    return j;
}

// Each distinct absolute folder is appended once per process, opening in append mode for every
// write. A name with a newline is skipped because each journal line is one folder.
void NoteFolder(const std::string& folder) {
    TJournal& j = Journal();
    std::lock_guard<std::mutex> guard(j.Lock);
    if (j.Path.empty()) return;
    std::string abs = IncludeTrailingSlash(AbsoluteFolder(folder));
    if (abs.empty() || abs.find('\n') != std::string::npos || !j.Noted.insert(abs).second) return;
    int fd = ::open(j.Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;
    WriteAll(fd, abs + "\n");
    ::close(fd);
}

// Reads at most 1 MiB. Lines not starting with '/' are dropped, so blank or relative lines never
// reach the clean-up. A missing file gives an empty list.
std::vector<std::string> ReadJournal(const std::string& path) {
    std::vector<std::string> folders;
    std::string text, err;
    if (!ReadRegularFile(path, 1u << 20, text, err)) return folders;
    size_t start = 0;
    while (start < text.size()) {
        size_t eol = text.find('\n', start);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(start, eol - start);
        if (!line.empty() && line[0] == '/') folders.push_back(line);
        start = eol + 1;
    }
    return folders;
}

// ---- Writing -------------------------------------------------------------------------------------

enum class TTarget { Replace, InPlace, Refuse };

// lstat sees a link as a link instead of following it. A failed lstat counts as Replace, and the
// exclusive create later reports the real error. mode is filled only for an existing regular file.
TTarget ClassifyTarget(const std::string& path, bool& exists, mode_t& mode, std::string& why) {
    struct stat st {};
    exists = false;
    if (::lstat(path.c_str(), &st) != 0) return TTarget::Replace;  // missing (or unreachable: the create says)
    if (S_ISREG(st.st_mode)) {
        exists = true;
        mode = st.st_mode & 07777;
        return TTarget::Replace;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return TTarget::InPlace;
    if (S_ISLNK(st.st_mode))
        why = "是符号链接";
    else if (S_ISDIR(st.st_mode))
        why = "是文件夹";
    else
        why = "不是普通文件";
    return TTarget::Refuse;
}

// The type is checked again with fstat on the opened descriptor, because the path may have changed
// since ClassifyTarget. Once the file is open, O_NONBLOCK is cleared so a slow reader makes the
// write wait rather than fail.
bool WriteInPlace(const std::string& path, std::string_view bytes, std::string& why) {
    // Non-blocking open: a FIFO without a reader fails at once instead of hanging the save.
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENXIO ? "是没有读取方的管道" : "无法打开";
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    if (!ok) why = "不是普通文件";
    if (ok) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        ok = WriteAll(fd, bytes);
        if (!ok) why = "写入失败";
    }
    ::close(fd);
    return ok;
}

// Stores the reason both for the caller and for LastWriteFailure, and always returns false, which
// allows `return Fail(...)` and `ok || Fail(...)`.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    gLastWriteFailure = why;
    return false;
}

}  // namespace

// The minimum length is 13: the dot, one name character, the five-character mark and six random
// characters. For example, ".a.txt.qzd-Ab3xY9" matches.
bool IsAtomicTempName(std::string_view name) {
    // "." + target name + ".qzd-" + six characters
    if (name.size() < 1 + 1 + kTempMark.size() + kRandomChars || name[0] != '.') return false;
    size_t mark = name.size() - kRandomChars - kTempMark.size();
    if (name.substr(mark, kTempMark.size()) != kTempMark) return false;
    return std::all_of(name.end() - kRandomChars, name.end(), IsNameChar);
}

// The file is closed empty and unlocked; only its path is returned.
std::string CreateUniqueFile(const std::string& folder, std::string_view prefix, std::string_view suffix, mode_t mode) {
    std::string path;
    int fd = OpenUniqueFile(IncludeTrailingSlash(folder), prefix, suffix, mode, path);
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

const std::string& LastWriteFailure() { return gLastWriteFailure; }

// Reads this thread's last reason, so it must run on the failing thread before its next
// WriteFileAtomic, which clears that reason.
std::string WriteFailureText(const std::string& path) {
    const std::string& why = gLastWriteFailure;
    return "对不起，无法写入文件：" + path + (why.empty() ? std::string() : "（" + why + "）");
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    if (error) error->clear();
    gLastWriteFailure.clear();
    if (path.empty()) return Fail(error, "没有文件名");
    // A path ending in '/' leaves name empty ("out/" gives folder "out/" and name ""), which is
    // refused.
    std::string folder = FolderOf(path), name = path.substr(folder.size());
    if (name.empty()) return Fail(error, "没有文件名");

    bool exists = false;
    mode_t existing = 0;
    std::string why;
    switch (ClassifyTarget(path, exists, existing, why)) {
        case TTarget::Refuse:
            return Fail(error, why);
        case TTarget::InPlace:
            return WriteInPlace(path, bytes, why) || Fail(error, why);
        case TTarget::Replace:
            break;
    }

    // A new file gets the usual bits: open applies the umask to 0666 itself, so the process-wide
    // umask is never read or changed. An existing file keeps its bits, set explicitly.
    std::string temp;
    // For an existing target the temporary starts at 0600 and gets the old bits by fchmod. A new
    // target gets 0666 less the umask.
    int fd = OpenUniqueFile(folder, "." + name + std::string(kTempMark), "", exists ? 0600 : 0666, temp);
    if (fd < 0) return Fail(error, "无法创建临时文件");
    ::flock(fd, LOCK_EX);  // tells RemoveStaleTempFiles that this one is in use
    NoteFolder(folder);
    // The data and the permission bits are fsynced before rename makes the new file visible under
    // the target's name.
    bool ok = WriteAll(fd, bytes) && (!exists || ::fchmod(fd, existing) == 0) && ::fsync(fd) == 0;
    // The descriptor goes to the batch still open and locked; rename, close and folder sync are
    // left to Commit.
    if (ok && gBatch) {
        gBatch->Hold({temp, path, fd});
        return true;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // On any failure the temporary is unlinked and the target is left untouched.
    if (!ok) ::unlink(temp.c_str());
    if (::close(fd) != 0) ok = false;
    if (!ok) return Fail(error, "写入失败");
    SyncFolder(folder);  // makes the rename itself durable
    return true;
}

// ---- Batches -------------------------------------------------------------------------------------

TFileCommitBatch::TFileCommitBatch() : outer_(gBatch) { gBatch = this; }

// Drop deletes uncommitted temporaries. gBatch is restored only if this batch is still the
// innermost, since Commit may have restored it already.
TFileCommitBatch::~TFileCommitBatch() {
    Drop();
    if (gBatch == this) gBatch = outer_;
}

void TFileCommitBatch::Drop() {
    for (auto& p : pending_) {
        ::unlink(p.Temp.c_str());
        ::close(p.Fd);
    }
    pending_.clear();
}

// The batch is detached first, so later writes rename at once. On the first failing rename, that
// entry and the ones after it stay pending and Drop unlinks them. For example, with three pending
// and the second failing, done is 1, the first is erased and the other two are dropped.
bool TFileCommitBatch::Commit() {
    if (gBatch == this) gBatch = outer_;
    bool ok = true;
    size_t done = 0;
    for (; done < pending_.size(); ++done) {
        auto& p = pending_[done];
        if (::rename(p.Temp.c_str(), p.Target.c_str()) != 0) {
            ok = false;
            break;
        }
        ::close(p.Fd);
        SyncFolder(FolderOf(p.Target));
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(done));
    Drop();
    return ok;
}

// ---- Leftovers -----------------------------------------------------------------------------------

int RemoveStaleTempFiles(const std::string& folder) {
    // Names are collected and the folder closed before anything is unlinked, so the listing is not
    // changed while it is read.
    const std::string dir = IncludeTrailingSlash(folder);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if (IsAtomicTempName(e->d_name)) names.emplace_back(e->d_name);
    ::closedir(d);

    int removed = 0;
    for (const auto& n : names) {
        const std::string path = dir + n;
        // O_NONBLOCK keeps a FIFO with a matching name from hanging the open, and O_NOFOLLOW skips
        // links. The later lstat compares inode and device so that only the file actually locked
        // is unlinked.
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {}, now {};
        // Only this user's regular files, not touched for a while (a writer takes its lock right
        // after making the file: this covers that moment), and only when no writer holds the lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_mtime + kStaleSeconds < ::time(nullptr) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino &&
            now.st_dev == st.st_dev && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

int CleanStaleTempFilesAtStart(const std::string& journalPath) {
    const std::string app = AppDir();
    const std::string journal = journalPath.empty() ? app + "TempDirs.lst" : journalPath;
    // The standard folders come first and the journal's follow; seen drops duplicates after the
    // trailing '/' is added.
    std::vector<std::string> folders{app, app + "Data/", app + "User/", app + "Matrix/", MachineDataDir()};
    std::vector<std::string> used = ReadJournal(journal);
    folders.insert(folders.end(), used.begin(), used.end());

    int removed = 0;
    std::set<std::string> seen;
    std::vector<std::string> keep;  // the journal's folders that still exist, latest last
    for (const auto& f : folders) {
        std::string dir = IncludeTrailingSlash(f);
        if (!seen.insert(dir).second) continue;
        removed += RemoveStaleTempFiles(dir);
    }
    seen.clear();
    // Walking from the end keeps the newest entries, drops duplicates and folders that are gone,
    // and stops at 200. Reversing restores the oldest-first order. For example, [/a/, /b/, /a/]
    // becomes [/b/, /a/].
    for (auto it = used.rbegin(); it != used.rend() && keep.size() < kJournalMaxFolders; ++it) {
        struct stat st {};
        if (seen.insert(*it).second && ::stat(it->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) keep.push_back(*it);
    }
    std::reverse(keep.begin(), keep.end());

    // The list is rewritten in place of the old one (folders still in use by another running copy
    // stay listed); from now on this process adds each folder it writes in.
    std::string text;
    for (const auto& k : keep) text += k + "\n";
    {
        TJournal& j = Journal();
        std::lock_guard<std::mutex> guard(j.Lock);
        j.Path.clear();  // the list's own save is not recorded
    }
    struct stat st {};
    const std::string journalFolder = FolderOf(journal);
    // The list is rewritten only when pruning changed it and its folder exists.
    if (keep != used && ::stat(journalFolder.empty() ? "." : journalFolder.c_str(), &st) == 0)
        WriteFileAtomic(journal, text);
    TJournal& j = Journal();
    std::lock_guard<std::mutex> guard(j.Lock);
    // Recording starts only now. Noted is seeded with the kept folders so they are not appended
    // again.
    j.Path = journal;
    j.Noted.clear();
    j.Noted.insert(keep.begin(), keep.end());
    return removed;
}

}  // namespace qzd
