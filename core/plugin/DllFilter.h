#pragma once
// The plug-in filter: a filter kind whose tests live in a shared library (plugins/qzd_plugin.h).
//
// TDllFilterBase drives the entry points of both interfaces: the newer one (FltExecute, selected
// by its presence) and the older one (ZcExecute). TDllFilter adds the teams text handed to the
// plug-in before its settings window opens. The factory creates them for plug-in rows and for
// plug-in names found in the settings file; each object loads its own module (a copy of the file
// when the set already holds that library), so two rows naming one library keep separate state.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "filter/FilterBase.h"
#include "plugin/PluginLib.h"
#include "qzd_plugin.h"

namespace qzd {

class TDllFilterBase : public TFilter {
public:
    // libPath: the library as registered (absolute); loadFile: the file to load (libPath itself or
    // a private copy, removed again when the filter goes).
    TDllFilterBase(std::string libPath, std::string loadFile);
    ~TDllFilterBase() override;

    const std::string& LibPath() const { return libPath_; }
    // The message shown when loading or the entry look-up failed ("" when the plug-in is usable).
    const std::string& LoadMessage() const { return loadMessage_; }
    // Why the last preparation failed ("" when it succeeded or the plug-in itself said no).
    const std::string& PrepareMessage() const { return prepareMessage_; }
    bool NewInterface() const { return fltExecute_ != nullptr; }
    bool HasExecute() const { return fltExecute_ || zcExecute_; }
    // Script plug-ins export a syntax check and a trial run for the host's script editor.
    bool IsScript() const { return checkScript_ && trialScript_; }
    // "" when the script is fine, else the plug-in's message.
    std::string CheckScript(const std::string& script) const;
    std::string TrialScript(const std::string& script, std::string_view line, int& failures) const;

    void FExecute(std::string_view line, int& err, int& supErr) override;
    void FDebug(std::string_view line, bool showAll, TDebugResult& rec) override;
    bool FOpen() override;
    bool FValidate() override { return true; }
    bool FPrepare() override;
    // Loads the library and looks up the entry points; false (with the message shown) on failure.
    virtual bool LoadDllFunction();

    // --- what the desktop app provides ------------------------------------------------------
    // The filter assistant: (filter, indicator or filter name, statistics setting, help id) ->
    // the range taken back, "" when cancelled.
    using TStatHook = std::function<std::string(TFilter&, const std::string&, const std::string&, int)>;
    static TStatHook& StatHook();
    // The script editor: (filter, caption, script) -> the edited script, nothing when cancelled.
    using TEditHook = std::function<std::optional<std::string>(TDllFilterBase&, const std::string&, const std::string&)>;
    static TEditHook& EditHook();
    // The handle handed to FltOpen as the application window (opaque to plug-ins).
    static void*& AppWindow();

    // A plug-in call that needs longer than this for one line during preparation's trial is
    // refused (a run over every line would take hours).
    static constexpr double kMaxProbeMsPerLine = 20.0;

protected:
    void SetDllFuncNil();
    // The line passed by address before FltExecute / FltDebug (newer interface).
    void PassCurrentLine() const;
    // The plug-in's raw answer for the current line (either interface).
    int32_t CallExecute(std::string_view line) const;

private:
    friend const char* DllFltStat(void*, const char*, const char*, int32_t);
    friend const char* DllFltEdit(void*, const char*, const char*);
    // The plug-in's own word on its last failure, else fallback.
    std::string PluginFailure(const std::string& fallback) const;
    // Runs the plug-in on a few lines: a negative answer or a very slow one refuses the filter.
    bool ProbeAnswers();

    std::string libPath_;
    std::string loadFile_;
    std::string loadMessage_;
    std::string prepareMessage_;
    std::string callbackText_;  // the last text handed back to the plug-in by a host callback

protected:
    TPluginLibrary lib_;
    QzdFltExecuteFn fltExecute_ = nullptr, zcExecute_ = nullptr;
    QzdFltDebugFn fltDebug_ = nullptr;
    QzdZcDebugFn zcDebug_ = nullptr;
    QzdFltOpenFn open_ = nullptr;
    QzdFltPrepareFn prepare_ = nullptr;
    QzdGetTextFn getFilterStr_ = nullptr;
    QzdSetTextFn setFilterStr_ = nullptr;
    QzdSetBChipFFn setBChipF_ = nullptr;
    QzdSetBChipDFn setBChipD_ = nullptr;
    QzdSetStatFuncFn setStatFunc_ = nullptr;
    QzdSetEditFuncFn setEditFunc_ = nullptr;
    QzdCheckScriptFn checkScript_ = nullptr;
    QzdTrialScriptFn trialScript_ = nullptr;
    QzdGetTextFn lastMessage_ = nullptr;
    QzdSetCancelFuncFn setCancelFunc_ = nullptr;
};

class TDllFilter : public TDllFilterBase {
public:
    using TDllFilterBase::TDllFilterBase;
    bool FOpen() override;
    bool LoadDllFunction() override;

    // The teams text of the current issue as the main window holds it.
    using TTeamsHook = std::function<std::string()>;
    static TTeamsHook& TeamsHook();

private:
    QzdSetTextFn setTeamVs_ = nullptr;
};

// Creates the plug-in filter object the factory asks for: ownCopy loads a private copy of the
// library ("~dll<n>.tmp" in the application folder).
std::unique_ptr<TFilter> CreateDllFilter(const std::string& name, const std::string& libPath, bool ownCopy);

}  // namespace qzd
