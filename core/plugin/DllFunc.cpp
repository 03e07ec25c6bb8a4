/*
 * Loads and calls libraries that do work other than filtering. TDllFuncBase loads its library in
 * the constructor, looks up three entries by name, and forwards calls to them; a missing entry
 * turns the call into one that returns 0. RunDllApp loads a library only for a single RunApp call.
 * RunMatchInfo builds a TDllFuncBase, passes it the database, then opens its window. Load failures
 * are shown and also returned as text.
 */
#include "plugin/DllFunc.h"

#include "plugin/PluginRegistry.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"

namespace qzd {

TDllFuncBase::TDllFuncBase(std::string libPath) : libPath_(std::move(libPath)) {
    // The entries are nulled before loading, so a failed load leaves every forwarded call inert.
    SetDllFuncNil();
    LoadDllFunction();
}

TDllFuncBase::~TDllFuncBase() {
    // The pointers are cleared first so none points into the module after Release unloads it.
    SetDllFuncNil();
    lib_.Release();
}

void TDllFuncBase::SetDllFuncNil() {
    setADOConnStr_ = nullptr;
    setADOConn_ = nullptr;
    showMain_ = nullptr;
}

bool TDllFuncBase::LoadDllFunction() {
    loadMessage_.clear();
    if (!lib_.Load(ResolvePluginPath(libPath_))) {
        loadMessage_ = PluginLoadMessage(kMsgFuncLoadFailed, libPath_, lib_);
        ShowPluginMessage(loadMessage_);
        return false;
    }
    // A missing entry point stays empty: the call that needs it does nothing.
    setADOConnStr_ = lib_.Entry<QzdSetADOConnStrFn>("SetADOConnStr");
    setADOConn_ = lib_.Entry<QzdSetADOConnFn>("SetADOConn");
    showMain_ = lib_.Entry<QzdShowMainFn>("ShowMain");
    return true;
}

// Returns 0 when the library has no SetADOConnStr, the same value as a missing entry in ShowMain.
int TDllFuncBase::SetADOConnStr(const std::string& connection) {
    // The connection is a file path: passed in the file system's own encoding, not converted.
    return setADOConnStr_ ? setADOConnStr_(connection.c_str()) : 0;
}

int TDllFuncBase::ShowMain(void* appWindow) { return showMain_ ? showMain_(appWindow) : 0; }

std::vector<TDllAppItem> DllAppMenuItems(const TExtIniFile& ini) {
    std::vector<TDllAppItem> items;
    for (const auto& e : ReadPluginEntries(ini, pkFunction)) items.push_back({e.Name, ResolvePluginPath(e.Library)});
    return items;
}

std::string RunDllApp(const std::string& libPath, const std::string& resultFile, void* appWindow, int* status) {
    // The library object is local, so it lives only for this one call.
    TPluginLibrary lib(ResolvePluginPath(libPath));
    auto run = lib.Entry<QzdRunAppFn>("RunApp");
    // A missing RunApp entry is reported with the same message used for a load failure.
    if (!run) {
        std::string msg = PluginLoadMessage(kMsgAppLoadFailed, libPath, lib);
        ShowPluginMessage(msg);
        return msg;
    }
    // A file name stays in the file system's own encoding.
    const int32_t rc = run(resultFile.c_str(), appWindow);
    // status is optional: a null pointer drops the plug-in's return code.
    if (status) *status = rc;
    return {};
}

std::string RunMatchInfo(const std::string& libPath, const std::string& database, void* appWindow) {
    TDllFuncBase dll(libPath);
    // The constructor has already shown the message, so here it is only returned.
    if (!dll.Loaded()) return dll.LoadMessage();
    dll.SetADOConnStr(database);
    dll.ShowMain(appWindow);
    return {};
}

}  // namespace qzd
