#pragma once
// Function plug-ins and data-maintenance libraries: libraries that do work other than filtering.
//
// TDllFuncBase wraps a data-maintenance library (the match information window): it hands the
// library the database and asks it to show its window. RunDllApp runs a function plug-in's RunApp
// on the current result file. DllAppMenuItems lists the function plug-in menu.
#include <string>
#include <vector>

#include "plugin/PluginLib.h"
#include "qzd_plugin.h"

namespace qzd {

class TExtIniFile;

class TDllFuncBase {
public:
    explicit TDllFuncBase(std::string libPath);
    ~TDllFuncBase();
    TDllFuncBase(const TDllFuncBase&) = delete;
    TDllFuncBase& operator=(const TDllFuncBase&) = delete;

    // Loads the library and locates its entry points; false (message shown) when it cannot be loaded.
    bool LoadDllFunction();
    bool Loaded() const { return lib_.Loaded(); }
    const std::string& LoadMessage() const { return loadMessage_; }
    int SetADOConnStr(const std::string& connection);
    int ShowMain(void* appWindow);
    void SetDllFuncNil();

private:
    std::string libPath_;
    std::string loadMessage_;
    TPluginLibrary lib_;
    QzdSetADOConnStrFn setADOConnStr_ = nullptr;
    QzdSetADOConnFn setADOConn_ = nullptr;
    QzdShowMainFn showMain_ = nullptr;
};

// One item of the function plug-in menu: caption = the key, the library made absolute.
struct TDllAppItem {
    std::string Caption;
    std::string Library;
};
// The items in section order; building stops at the first value without a library part.
std::vector<TDllAppItem> DllAppMenuItems(const TExtIniFile& ini);

// Runs RunApp(resultFile, appWindow) of the library; "" on success, else the message shown
// ("过滤模块没有成功装入，文件被破坏或丢失!" + path). The library is released afterwards.
std::string RunDllApp(const std::string& libPath, const std::string& resultFile, void* appWindow, int* status = nullptr);

// Runs the match information maintenance library on the database: SetADOConnStr(database),
// then ShowMain(appWindow). "" on success, else the message shown.
std::string RunMatchInfo(const std::string& libPath, const std::string& database, void* appWindow);
inline constexpr const char* kMatchInfoLibrary = "MatchInfo.dll";

}  // namespace qzd
