/*
 * Decides the application folder and the per-user machine data folder, joins stored names onto
 * them, creates folders, and copies shipped data into the application folder. Setters can override
 * either folder. Otherwise the application folder comes from QZD_HOME or the executable's
 * location, and is computed once and cached until SetAppDir. One mutex guards the overrides and
 * the cache. PrepareAppFolder creates the folder and its subfolders, then copies shipped files
 * that are missing or cut short there, leaving the sample history where it is.
 */
#include "shell/AppPaths.h"

#include "shell/AtomicFile.h"
#include "shell/RegularFile.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <filesystem>
#include <optional>
#include <vector>
#include <system_error>

namespace qzd {

namespace {

// This lock guards the two override strings and the cached automatic folder.
std::mutex gPathLock;
std::string gAppDirOverride;
// The cache stays empty until the first AppDir call. SetAppDir empties it again, so the next call
// resolves anew.
std::optional<std::string> gAppDirAuto;
std::string gMachineDirOverride;

std::string EnvValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string CurrentDir() {
    char buf[PATH_MAX];
    // When getcwd fails, "." keeps a joined path relative instead of producing garbage.
    if (::getcwd(buf, sizeof buf)) return buf;
    return ".";
}

std::string MakeAbsolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return IncludeTrailingSlash(CurrentDir()) + path;
}

std::string HomeDir() {
    std::string home = EnvValue("HOME");
    if (!home.empty()) return home;
    // With HOME unset or empty, the password entry's home is used, and /tmp as a last resort.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHome() {
    std::string x = EnvValue("XDG_DATA_HOME");
    if (!x.empty() && x[0] == '/') return IncludeTrailingSlash(x);
    return IncludeTrailingSlash(HomeDir()) + ".local/share/";
}

std::string ResolveAppDir() {
    std::string home = EnvValue("QZD_HOME");
    // A relative QZD_HOME is taken against the current folder: "data\qzd" run from /home/u gives
    // "/home/u/data/qzd/".
    if (!home.empty()) return IncludeTrailingSlash(MakeAbsolute(NormalizeSeparators(home)));
    return DefaultAppDirFor(ExeDir());
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool IsInstalledCopy(const std::string& exeDir) {
    return !exeDir.empty() && IsFolder(IncludeTrailingSlash(exeDir) + kInstalledDataFolder);
}

std::string DefaultAppDirFor(const std::string& exeDir) {
    // An installed program shares its folder with every other program (and /usr/bin is writable
    // for root): only a copy of its own, unpacked somewhere, keeps its files beside itself.
    if (!exeDir.empty() && !IsInstalledCopy(exeDir) && ::access(exeDir.c_str(), W_OK) == 0)
        return IncludeTrailingSlash(exeDir);
    return DataHome() + "qzd/";
}

std::string ShippedPluginDir() {
    const std::string exe = ExeDir();
    // The installed plug-in folder is looked up relative to the executable's folder; without it
    // the answer is "".
    if (exe.empty() || !IsFolder(exe + kInstalledPluginFolder)) return {};
    // "/usr/lib/qzd/", not "/usr/bin/../lib/qzd/": the path is shown and stored in settings.
    return IncludeTrailingSlash(std::filesystem::path(exe + kInstalledPluginFolder).lexically_normal().string());
}

std::string NormalizeSeparators(std::string_view path) {
    std::string r(path);
    for (char& c : r)
        if (c == '\\') c = '/';
    return r;
}

std::string IncludeTrailingSlash(std::string_view dir) {
    std::string r(dir);
    if (!r.empty() && r.back() != '/') r += '/';
    return r;
}

std::string ExeDir() {
    char buf[PATH_MAX];
    // readlink does not terminate the buffer, so one byte is kept spare and exactly n bytes are
    // used. A failure returns "", which callers treat as unknown.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    // The folder is returned with its trailing slash.
    return exe.substr(0, slash + 1);
}

std::string AppDir() {
    std::lock_guard<std::mutex> guard(gPathLock);
    if (!gAppDirOverride.empty()) return gAppDirOverride;
    if (!gAppDirAuto) gAppDirAuto = ResolveAppDir();
    return *gAppDirAuto;
}

void SetAppDir(const std::string& dir) {
    std::lock_guard<std::mutex> guard(gPathLock);
    // An empty dir clears the override. The cache is dropped either way, so AppDir re-resolves
    // when no override is left.
    gAppDirOverride = dir.empty() ? std::string() : IncludeTrailingSlash(MakeAbsolute(NormalizeSeparators(dir)));
    gAppDirAuto.reset();
}

// A name written with '\' (the form stored in settings and schemes) is always relative to the
// folder; only a name that begins with '/' is taken as an absolute path.
static std::string JoinName(const std::string& folder, std::string_view name) {
    if (!name.empty() && name[0] == '/') return std::string(name);
    std::string n = NormalizeSeparators(name);
    size_t skip = 0;
    while (skip < n.size() && n[skip] == '/') ++skip;
    // Leading slashes left after converting '\' are dropped: "\Data\x.txt" becomes folder +
    // "Data/x.txt", while "/abs" stays as is.
    return folder + n.substr(skip);
}

std::string GetAbsolutePath(std::string_view name) { return JoinName(AppDir(), name); }

std::string MachineDataDir() {
    {
        std::lock_guard<std::mutex> guard(gPathLock);
        // The lock is held only while the override is read; the default path is built outside it.
        if (!gMachineDirOverride.empty()) return gMachineDirOverride;
    }
    return DataHome() + "vt/qzd/";
}

void SetMachineDataDir(const std::string& dir) {
    std::lock_guard<std::mutex> guard(gPathLock);
    gMachineDirOverride =
        dir.empty() ? std::string() : IncludeTrailingSlash(MakeAbsolute(NormalizeSeparators(dir)));
}

std::string GetAppPathFile(std::string_view name) { return JoinName(MachineDataDir(), name); }

bool ForceDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string path = NormalizeSeparators(dir);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = path.rfind('/');
    // Parents are created first, recursively. The slash > 0 test stops "/x" from recursing into an
    // empty path.
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash))) return false;
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // EEXIST after a failed mkdir covers a folder someone else created meanwhile; it still has to
    // be a folder.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnsureMachineDataDir() { return ForceDirectories(MachineDataDir()); }

bool EnsureAppFolder() {
    std::string dir = AppDir();
    bool ok = ForceDirectories(dir);
    // Writing "&& ok" last means every subfolder is still tried after an earlier failure.
    for (const char* sub : {"Data", "User", "Matrix"}) ok = ForceDirectories(dir + sub) && ok;
    return ok;
}

namespace {

// The largest shipped file read into memory for its copy (the biggest, the sample history, is never copied).
constexpr std::size_t kMaxShippedFileBytes = 64u << 20;

// Whether the file at target is missing, or a regular file holding only the beginning of shipped.
bool IsMissingOrCutShort(const std::filesystem::path& target, const std::string& shipped) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow a link. A link at the target is neither missing nor regular,
    // so it is left alone.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (st.type() == fs::file_type::not_found) return true;
    if (ec || st.type() != fs::file_type::regular) return false;
    const uintmax_t size = fs::file_size(target, ec);
    // Only a file strictly shorter than the shipped one can be cut short; anything equal or longer
    // stays.
    if (ec || size >= shipped.size()) return false;
    std::string there, err;
    // The file must equal a prefix of the shipped content. With shipped "abcdef", a target "abc"
    // is replaced but "abx" is not.
    return ReadRegularFile(target.string(), shipped.size(), there, err) && shipped.compare(0, there.size(), there) == 0 &&
           there.size() < shipped.size();
}

}  // namespace

int CopyMissingFiles(const std::string& fromDir, const std::string& toDir, const std::vector<std::string>& skipFolders) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path from(NormalizeSeparators(fromDir)), to(NormalizeSeparators(toDir));
    if (!fs::is_directory(from, ec)) return -1;
    int copied = 0;
    bool failed = false;
    fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) return -1;
    for (; it != end; it.increment(ec)) {
        if (ec) return -1;
        // Only first-level folders whose names are in skipFolders are skipped, and they are not
        // descended into.
        if (it.depth() == 0 && it->is_directory(ec) &&
            std::find(skipFolders.begin(), skipFolders.end(), it->path().filename().string()) != skipFolders.end()) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        fs::path target = to / fs::relative(it->path(), from, ec);
        if (ec) return -1;
        std::string shipped, err;
        // A source that cannot be read marks the run as failed, and the walk goes on with the next
        // file.
        if (!ReadRegularFile(it->path().string(), kMaxShippedFileBytes, shipped, err)) {
            failed = true;
            continue;
        }
        if (!IsMissingOrCutShort(target, shipped)) continue;
        fs::create_directories(target.parent_path(), ec);
        // Parent folders are created first. The write goes through WriteFileAtomic, so a reader
        // sees either the old file or the complete copy.
        if (ec || !WriteFileAtomic(target.string(), shipped)) {
            failed = true;
            continue;
        }
        ++copied;
    }
    // -1 reports that some file failed, even when others were copied.
    return failed ? -1 : copied;
}

std::string ShippedDataDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("QZD_DATA_DIR"); env && *env) {
        // An explicit setting wins, even when it names no folder (no shipped data then).
        candidates.emplace_back(env);
    } else {
        candidates.push_back(ExeDir() + "data");
        candidates.push_back(ExeDir() + kInstalledDataFolder);
#ifdef QZD_BUILD_DATA_DIR
        candidates.emplace_back(QZD_BUILD_DATA_DIR);
#endif
    }
    for (const auto& dir : candidates) {
        // The first candidate that is a folder wins, in this order: "data" beside the executable,
        // the installed data folder, then the build folder.
        if (fs::is_directory(NormalizeSeparators(dir), ec)) return IncludeTrailingSlash(NormalizeSeparators(dir));
    }
    return {};
}

bool PrepareAppFolder() {
    if (!EnsureAppFolder()) return false;
    const std::string shipped = ShippedDataDir();
    // The sample history is read where it was installed; a copy in every application folder
    // would only take space.
    if (!shipped.empty() && IncludeTrailingSlash(shipped) != AppDir())
        CopyMissingFiles(shipped, AppDir(), {kSampleDataFolder});
    return true;
}

}  // namespace qzd
