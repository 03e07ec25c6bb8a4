#pragma once
// The registration of plug-ins in the settings file: section "过滤插件" for filter plug-ins,
// "功能插件" for function plug-ins; one key per plug-in (its name), the value version "&_&"
// developer "&_&" library file. Read by the main window (rows, menu), the manager window and
// `qzd-cli plugins`; written only by the manager window.
#include <string>
#include <vector>

namespace qzd {

class TExtIniFile;

inline constexpr const char* kFuncPluginSection = "功能插件";
inline constexpr const char* kPluginValueSep = "&_&";
inline constexpr const char* kMsgNotFltPlugin = "对不起，您所选择的不是正确的过滤插件文件！";

// Work types of the manager window.
enum TPluginKind { pkFilter = 0, pkFunction = 1 };

struct TPluginEntry {
    std::string Name;
    std::string Version;
    std::string Author;
    std::string Library;  // as stored (relative to the application folder unless absolute)
};

const char* PluginSection(TPluginKind kind);
// The entry point that answers a library's plug-in name.
const char* PluginNameEntry(TPluginKind kind);
// The default folder of the kind under the application folder ("Com\Flt\", "Com\Func\").
const char* PluginDefaultFolder(TPluginKind kind);

// The value split at "&_&".
std::vector<std::string> SplitPluginValue(const std::string& value);
// The entries of the kind in section order, stopping at the first one without a library part
// (the main window builds no row or menu item from it or anything after it).
std::vector<TPluginEntry> ReadPluginEntries(const TExtIniFile& ini, TPluginKind kind);
// Erases the section and writes the entries with a name in order; a library path inside the
// application folder is stored relative to it.
void WritePluginEntries(TExtIniFile& ini, TPluginKind kind, const std::vector<TPluginEntry>& entries);

// Reads name, version and developer of a library file (the manager's 添加). message: "" on
// success, else the text to show (load failure or no name).
TPluginEntry LoadDllFltInfo(const std::string& file, TPluginKind kind, std::string& message);

// A plug-in that comes with the program, by its stored library name (found in the installed
// plug-in folder or the build's, see ResolvePluginPath).
struct TShippedPlugin {
    TPluginKind Kind;
    const char* Library;
};
// The script filter and the match-information library.
const std::vector<TShippedPlugin>& ShippedPlugins();
// Appends the shipped plug-ins to their sections under the names their libraries give, skipping a
// library that does not load and one that is registered already; saves the file when it added one.
// Returns the number added, -1 when the file could not be saved.
int RegisterShippedPlugins(TExtIniFile& ini);
// PrepareAppFolder, and on the first start of the application folder (no settings file there yet)
// the shipped plug-ins registered in its settings file. Later starts leave the sections alone, so a
// plug-in the user removed in the manager stays removed. False when the folder could not be made.
bool PrepareAppFolderWithPlugins();

}  // namespace qzd
