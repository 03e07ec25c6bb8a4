/*
 * Maps stored plug-in library names to files on this platform, vets a file before the dynamic
 * loader sees it, and wraps the loaded module. A stored name goes through ResolvePluginPath to an
 * absolute candidate. TPluginLibrary::Load runs PluginFileRefusal on it before dlopen and keeps
 * the refusal apart from the loader's error, so PluginLoadMessage can append it to the shown
 * message. The text helpers convert between a plug-in's GBK and UTF-8, and one message sink serves
 * the whole process.
 */
#include "plugin/PluginLib.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "shell/AppPaths.h"
#include "shell/Encoding.h"

namespace qzd {

namespace fs = std::filesystem;

std::string MapLibraryName(std::string_view stored) {
    std::string s(stored);
    // Only the last four characters are compared, ignoring case: "Demo.DLL" becomes "Demo.so",
    // while "x.bit" and names shorter than four characters come back unchanged.
    if (s.size() >= 4 && AsciiLower(s.substr(s.size() - 4)) == ".dll") s = s.substr(0, s.size() - 4) + ".so";
    return s;
}

std::string BuildPluginDir() {
    // An installed copy carries its plug-ins with it; the build folder is for programs run from it.
    if (std::string installed = ShippedPluginDir(); !installed.empty()) return installed;
#ifdef QZD_BUILD_PLUGIN_DIR
    return IncludeTrailingSlash(QZD_BUILD_PLUGIN_DIR);
#else
    return {};
#endif
}

std::string BuiltPlugin(std::string_view folder, std::string_view baseName) {
    return BuildPluginDir() + "Com/" + std::string(folder) + "/" + std::string(baseName) + ".so";
}

namespace {

// "C:\x" counts as absolute because of the colon at index 1, and "/usr/lib/x" because of its
// leading slash.
bool IsAbsoluteStored(std::string_view p) { return (p.size() > 1 && p[1] == ':') || (!p.empty() && p[0] == '/'); }

bool IsFile(const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

// Three places are tried in order: the platform name under the application folder, the name as
// written there, and the platform name under the built plug-in folder. When none exists, the first
// is returned so the loader reports the missing file.
std::string ResolvePluginPath(std::string_view stored) {
    const std::string trimmed = Trim(stored);
    const std::string mapped = MapLibraryName(trimmed);
    if (IsAbsoluteStored(trimmed)) {
        // A drive letter means nothing here; the name is used as written (and fails to load).
        if (trimmed[0] != '/') return trimmed;
        // For a slash path, the ".so" form wins when that file exists; otherwise the name as
        // written goes to the loader.
        return IsFile(mapped) ? mapped : trimmed;
    }
    const std::string inApp = GetAbsolutePath(mapped);
    if (IsFile(inApp)) return inApp;
    const std::string asWritten = GetAbsolutePath(trimmed);
    if (IsFile(asWritten)) return asWritten;
    const std::string built = BuildPluginDir();
    if (!built.empty()) {
        // Stored names use '\', so "Com\Flt\Demo.dll" becomes built + "Com/Flt/Demo.so".
        const std::string inBuild = built + NormalizeSeparators(mapped);
        if (IsFile(inBuild)) return inBuild;
    }
    return inApp;
}

std::string PluginFileRefusal(const std::string& file) {
    if (file.find('/') == std::string::npos)
        return "对不起，插件文件“" + QuoteForMessage(file) + "”不是完整的文件路径，没有装入！";
    struct stat st {};
    // A file that cannot be stat'ed is not refused here, so dlopen's own message names the fault.
    if (::stat(file.c_str(), &st) != 0) return {};
    auto others = [](const struct stat& s) { return (s.st_mode & (S_IWGRP | S_IWOTH)) != 0; };
    auto mode = [](const struct stat& s) {
        char m[8];
        std::snprintf(m, sizeof m, "%04o", static_cast<unsigned>(s.st_mode & 07777));
        return std::string(m);
    };
    if (others(st))
        return "对不起，插件文件“" + QuoteForMessage(file) + "”可被其他用户改写（权限 " + mode(st) +
               "），为安全起见没有装入！";
    // This only matters for the sticky-folder exception below: the file belongs to this user or to
    // root.
    const bool ownFile = st.st_uid == ::getuid() || st.st_uid == 0;
    // The folder as named and, for a link, the folder the file really is in.
    std::vector<std::string> folders{fs::path(file).parent_path().string()};
    std::error_code ec;
    const fs::path real = fs::canonical(file, ec);
    // canonical follows links, so a file reached through a link is also judged by the folder it
    // really lives in.
    if (!ec && real.parent_path() != fs::path(folders[0])) folders.push_back(real.parent_path().string());
    for (const std::string& dir : folders) {
        struct stat ds {};
        // An empty parent is read as the root folder. A folder that cannot be stat'ed, or that
        // group and others cannot write, passes.
        if (::stat(dir.empty() ? "/" : dir.c_str(), &ds) != 0 || !others(ds)) continue;
        if ((ds.st_mode & S_ISVTX) && ownFile) continue;
        return "对不起，插件文件“" + QuoteForMessage(file) + "”所在的文件夹“" + QuoteForMessage(dir) +
               "”可被其他用户改写（权限 " + mode(ds) + "），为安全起见没有装入！";
    }
    return {};
}

bool TPluginLibrary::Load(const std::string& file) {
    // Releasing first means that a refused or failed Load leaves no earlier module open.
    Release();
    error_.clear();
    refusal_ = PluginFileRefusal(file);
    if (!refusal_.empty()) {
        error_ = refusal_;
        return false;
    }
    // RTLD_LOCAL keeps each module's symbols to itself: two plug-ins (or two copies of one) may
    // export the same names.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        // dlerror may answer null, hence the fixed fallback text.
        error_ = e ? e : "dlopen failed";
    }
    return handle_ != nullptr;
}

void TPluginLibrary::Release() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* TPluginLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

std::string PluginLoadMessage(std::string_view head, const std::string& shown, const TPluginLibrary& lib) {
    std::string msg = std::string(head) + shown;
    if (!lib.Refusal().empty()) msg += "\r\n" + lib.Refusal();
    return msg;
}

std::string FromPluginText(const char* text, bool* ok) {
    if (ok) *ok = false;
    if (!text) return {};
    // The scan is bounded at one byte past the limit, so a text with no terminator within reach is
    // never read further; n above the limit means exactly that case.
    const size_t n = strnlen(text, kMaxPluginText + 1);
    if (n > kMaxPluginText) return {};
    if (ok) *ok = true;
    return GbkToUtf8(std::string_view(text, n));
}

std::string ToPluginText(std::string_view utf8) { return Utf8ToGbk(utf8); }

MessageFunc& PluginMessageSink() {
    // This is a function-local static that stays empty until the application sets it. While it is
    // empty, ShowPluginMessage does nothing.
    static MessageFunc sink;
    return sink;
}

void ShowPluginMessage(const std::string& text) {
    if (auto& sink = PluginMessageSink()) sink(text);
}

}  // namespace qzd
