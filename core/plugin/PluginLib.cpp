#include "plugin/PluginLib.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "shell/AppPaths.h"
#include "shell/Encoding.h"

namespace qzd {

namespace fs = std::filesystem;

std::string MapLibraryName(std::string_view stored) {
    std::string s(stored);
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

bool IsAbsoluteStored(std::string_view p) { return (p.size() > 1 && p[1] == ':') || (!p.empty() && p[0] == '/'); }

bool IsFile(const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::string ResolvePluginPath(std::string_view stored) {
    const std::string trimmed = Trim(stored);
    const std::string mapped = MapLibraryName(trimmed);
    if (IsAbsoluteStored(trimmed)) {
        // A drive letter means nothing here; the name is used as written (and fails to load).
        if (trimmed[0] != '/') return trimmed;
        return IsFile(mapped) ? mapped : trimmed;
    }
    const std::string inApp = GetAbsolutePath(mapped);
    if (IsFile(inApp)) return inApp;
    const std::string asWritten = GetAbsolutePath(trimmed);
    if (IsFile(asWritten)) return asWritten;
    const std::string built = BuildPluginDir();
    if (!built.empty()) {
        const std::string inBuild = built + NormalizeSeparators(mapped);
        if (IsFile(inBuild)) return inBuild;
    }
    return inApp;
}

bool TPluginLibrary::Load(const std::string& file) {
    Release();
    error_.clear();
    // RTLD_LOCAL keeps each module's symbols to itself: two plug-ins (or two copies of one) may
    // export the same names.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e ? e : "dlopen failed";
    }
    return handle_ != nullptr;
}

void TPluginLibrary::Release() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* TPluginLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

std::string FromPluginText(const char* text, bool* ok) {
    if (ok) *ok = false;
    if (!text) return {};
    const size_t n = strnlen(text, kMaxPluginText + 1);
    if (n > kMaxPluginText) return {};
    if (ok) *ok = true;
    return GbkToUtf8(std::string_view(text, n));
}

std::string ToPluginText(std::string_view utf8) { return Utf8ToGbk(utf8); }

MessageFunc& PluginMessageSink() {
    static MessageFunc sink;
    return sink;
}

void ShowPluginMessage(const std::string& text) {
    if (auto& sink = PluginMessageSink()) sink(text);
}

}  // namespace qzd
