#pragma once
// Loading plug-in libraries: where a stored library name points on this platform, a loaded module
// that is released with its owner, the texts exchanged with plug-ins, and how the engine tells the
// user about a library it could not use.
//
// Stored library paths come from settings written on another platform ("Com\Flt\Demo.dll"): '\' is
// a folder separator and the library suffix ".dll" stands for this platform's ".so". Other suffixes
// (".bit") are used as written.
#include <functional>
#include <string>
#include <string_view>

#include "shell/Progress.h"

namespace qzd {

// Messages (shown in a box titled "系统提示"; path follows after "\r\n").
inline constexpr const char* kMsgFltPluginLoadFailed = "过滤插件没有成功装入!\r\n";
inline constexpr const char* kMsgEntryLookupFailed = "定位应用入口函数失败!\r\n";
inline constexpr const char* kMsgFuncLoadFailed = "对不起，功能文件没有成功装入!\r\n";
inline constexpr const char* kMsgFuncEntryFailed = "对不起，定位应用入口函数失败!\r\n";
inline constexpr const char* kMsgAppLoadFailed = "过滤模块没有成功装入，文件被破坏或丢失!\r\n";

// "x.dll" -> "x.so" (case of the suffix ignored); anything else unchanged. Separators as stored.
std::string MapLibraryName(std::string_view stored);
// The absolute file of a stored library path: a path that is not absolute (and has no drive
// letter) is taken under the application folder. The platform name is preferred; when neither it
// nor the name as written exists there, the folder of the plug-ins built with the program is tried
// (programs run from the build tree), so the shipped plug-ins are found without copying them.
std::string ResolvePluginPath(std::string_view stored);
// The folder holding Com/Flt and Com/Func of the plug-ins built with the program, with a trailing
// '/': that of an installed copy (ShippedPluginDir), else the build folder; empty when unknown.
std::string BuildPluginDir();
// The shipped plug-in of that base name ("DemoFilter") in Com/Flt or Com/Func of the build folder.
std::string BuiltPlugin(std::string_view folder, std::string_view baseName);

// Why a library file may not be loaded; "" when it may. Only a full path is loaded (a bare name
// would send the loader searching the system's folders), and never a file, or a file in a folder,
// that others than its owner may write: whoever can change it could run code in this program.
// A folder with the sticky bit (such as /tmp) is accepted for a file of this user or root, since
// nobody else can replace that file there. A missing file gives "": the loader names that fault.
std::string PluginFileRefusal(const std::string& file);

// A loaded shared library, released when the object goes.
class TPluginLibrary {
public:
    TPluginLibrary() = default;
    explicit TPluginLibrary(const std::string& file) { Load(file); }
    ~TPluginLibrary() { Release(); }
    TPluginLibrary(const TPluginLibrary&) = delete;
    TPluginLibrary& operator=(const TPluginLibrary&) = delete;

    bool Load(const std::string& file);
    void Release();
    bool Loaded() const { return handle_ != nullptr; }
    // The address of an exported symbol, or nullptr.
    void* Symbol(const char* name) const;
    template <class Fn>
    Fn Entry(const char* name) const {
        return reinterpret_cast<Fn>(Symbol(name));
    }
    // Why the last Load failed (the loader's own words, or the refusal).
    const std::string& Error() const { return error_; }
    // The refusal of the last Load (PluginFileRefusal), "" when the file was not refused.
    const std::string& Refusal() const { return refusal_; }

private:
    void* handle_ = nullptr;
    std::string error_;
    std::string refusal_;
};

// The message of a library that did not load: head + the library as shown, and the refusal on a
// line of its own when the file was refused.
std::string PluginLoadMessage(std::string_view head, const std::string& shown, const TPluginLibrary& lib);

// Texts handed back by a plug-in: at most this many bytes are read; a longer text (no terminator
// within reach) is treated as no answer.
inline constexpr size_t kMaxPluginText = 1 << 20;
// A plug-in's GBK text as UTF-8; ok false (and "") for a null pointer or an over-long text.
std::string FromPluginText(const char* text, bool* ok = nullptr);
// UTF-8 to the GBK text a plug-in reads.
std::string ToPluginText(std::string_view utf8);

// How the engine tells the user about a plug-in it could not use. The desktop app shows a box,
// the CLI writes to stderr; without a sink the message is only kept by the object concerned.
MessageFunc& PluginMessageSink();
void ShowPluginMessage(const std::string& text);

}  // namespace qzd
