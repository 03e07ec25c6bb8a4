/*
 * Reads and writes plug-in registrations in the settings file and registers the plug-ins shipped
 * with the program. Each name maps to "version&_&author&_&library". ReadPluginEntries splits those
 * values, and WritePluginEntries rewrites a whole section at once. LoadDllFltInfo loads a library
 * to ask for its name, version and author. RegisterShippedPlugins chains these three for each
 * shipped library, and PrepareAppFolderWithPlugins calls it only when the settings file did not
 * exist before the folder was prepared.
 */
#include "plugin/PluginRegistry.h"

#include <filesystem>

#include "plugin/PluginLib.h"
#include "qzd_plugin.h"
#include "shell/AppPaths.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"

namespace qzd {

const char* PluginSection(TPluginKind kind) { return kind == pkFunction ? kFuncPluginSection : "过滤插件"; }
const char* PluginNameEntry(TPluginKind kind) { return kind == pkFunction ? "GetFuncName" : "GetFilterName"; }
const char* PluginDefaultFolder(TPluginKind kind) { return kind == pkFunction ? "Com\\Func\\" : "Com\\Flt\\"; }

std::vector<std::string> SplitPluginValue(const std::string& value) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t p = value.find(kPluginValueSep, start);
        parts.push_back(value.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        // The step of three skips the separator. "1.0&_&me&_&Com\Flt\A.dll" gives {"1.0", "me",
        // "Com\Flt\A.dll"}, "" gives {""}, and a trailing separator gives a final empty part.
        start = p + 3;
    }
    return parts;
}

std::vector<TPluginEntry> ReadPluginEntries(const TExtIniFile& ini, TPluginKind kind) {
    std::vector<std::pair<std::string, std::string>> values;
    ini.ReadSectionValues(PluginSection(kind), values);
    std::vector<TPluginEntry> out;
    for (const auto& [key, value] : values) {
        std::vector<std::string> parts = SplitPluginValue(value);
        if (parts.size() < 3) break;
        // Parts beyond the third are ignored, and every field is trimmed.
        out.push_back({Trim(key), Trim(parts[0]), Trim(parts[1]), Trim(parts[2])});
    }
    return out;
}

void WritePluginEntries(TExtIniFile& ini, TPluginKind kind, const std::vector<TPluginEntry>& entries) {
    const bool autoSave = ini.AutoSave();
    // Autosave is off while the section is erased and rewritten, so the file is saved at most
    // once, at the end, and only when autosave was on before.
    ini.SetAutoSave(false);
    ini.EraseSection(PluginSection(kind));
    const std::string app = AppDir();
    for (const auto& e : entries) {
        if (Trim(e.Name).empty()) continue;
        std::string lib = e.Library;
        // The application-folder prefix is cut off. With the app folder "/home/u/qzd/", the
        // library "/home/u/qzd/Com/Flt/A.so" is stored as "Com/Flt/A.so".
        if (!app.empty() && lib.rfind(app, 0) == 0) lib = lib.substr(app.size());
        ini.WriteString(PluginSection(kind), Trim(e.Name), e.Version + kPluginValueSep + e.Author + kPluginValueSep + lib);
    }
    ini.SetAutoSave(autoSave);
    if (autoSave && !ini.FileName().empty()) ini.Save();
}

TPluginEntry LoadDllFltInfo(const std::string& file, TPluginKind kind, std::string& message) {
    message.clear();
    TPluginEntry e;
    e.Library = file;
    // The stored name is resolved for loading, while the message and e.Library keep the name as
    // given.
    TPluginLibrary lib(ResolvePluginPath(file));
    if (!lib.Loaded()) {
        message = PluginLoadMessage(kMsgFltPluginLoadFailed, file, lib);
        return e;
    }
    auto text = [&lib](const char* entry) {
        auto fn = lib.Entry<QzdGetTextFn>(entry);
        // A missing entry point, or a null or over-long answer, yields "".
        return fn ? Trim(FromPluginText(fn())) : std::string();
    };
    e.Name = text(PluginNameEntry(kind));
    e.Version = text("GetVersion");
    e.Author = text("GetAuthor");
    // Only the name is required; version and author may stay empty.
    if (e.Name.empty()) message = kMsgNotFltPlugin;
    return e;
}

const std::vector<TShippedPlugin>& ShippedPlugins() {
    static const std::vector<TShippedPlugin> plugins{{pkFilter, "Com\\Flt\\LuaFilter.dll"}, {pkFunction, "MatchInfo.dll"}};
    return plugins;
}

namespace {

bool IsRegistered(const std::vector<TPluginEntry>& entries, const std::string& library) {
    const std::string wanted = ResolvePluginPath(library);
    for (const auto& e : entries)
        if (AsciiLower(e.Library) == AsciiLower(library) || ResolvePluginPath(e.Library) == wanted) return true;
    return false;
}

}  // namespace

int RegisterShippedPlugins(TExtIniFile& ini) {
    int added = 0;
    const bool autoSave = ini.AutoSave();
    // With autosave off, each WritePluginEntries call below leaves saving to the single Save at
    // the end.
    ini.SetAutoSave(false);
    for (const TShippedPlugin& p : ShippedPlugins()) {
        std::vector<TPluginEntry> entries = ReadPluginEntries(ini, p.Kind);
        if (IsRegistered(entries, p.Library)) continue;
        std::string message;
        TPluginEntry e = LoadDllFltInfo(p.Library, p.Kind, message);
        // Not built (a tree without the desktop has no match-information library): nothing to offer.
        if (!message.empty()) continue;
        entries.push_back(e);
        WritePluginEntries(ini, p.Kind, entries);
        ++added;
    }
    ini.SetAutoSave(autoSave);
    // -1 means the entries were added in memory but the file could not be written.
    if (added > 0 && !ini.FileName().empty() && !ini.Save()) return -1;
    return added;
}

bool PrepareAppFolderWithPlugins() {
    std::error_code ec;
    const std::string settings = GetAbsolutePath("qzd.ini");
    // This is checked before PrepareAppFolder, which may create files in the folder. An error from
    // exists counts as not a first start.
    const bool firstStart = !std::filesystem::exists(settings, ec) && !ec;
    if (!PrepareAppFolder()) return false;
    if (firstStart) {
        // A registration that could not be saved only leaves the plug-ins for the manager to add.
        TExtIniFile ini(settings, false);
        RegisterShippedPlugins(ini);
    }
    return true;
}

}  // namespace qzd
