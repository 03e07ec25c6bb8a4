/*
 * Connects the plug-in layer to the main window. ConnectHost fills the global hooks that plug-ins
 * call for messages, the window handle, the current teams, the statistics assistant and the script
 * editor. It clears them all again when the window is destroyed. CreateDllAppMenu connects these
 * hooks and builds the function plug-in menu from the settings. RunApp hands the result set to a
 * function plug-in through the result file and reloads the file when the plug-in changed it.
 */
#include "plugin/PluginHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QThread>

#include "data/LotIssue.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "plugin/DllFilter.h"
#include "plugin/DllFltManageForm.h"
#include "plugin/DllFunc.h"
#include "plugin/LuaScriptEditForm.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// The teams of the current issue, one match a line: "home VS away".
std::string CurrentTeamsText() {
    TArrTeamVs teams;
    // With no current issue the list stays empty and the text is "".
    if (!CurIssue.empty()) TLotIssue::GetIssueTeams(CurIssue, teams);
    std::string text;
    // Every line, the last one included, ends with "\r\n".
    for (const auto& t : teams) text += t.HostTeam + " VS " + t.VisitTeam + "\r\n";
    return text;
}

// Messages of the plug-in host may come from the filter worker thread (a plug-in failing while a
// run starts): they are shown on the user-interface thread.
void ShowHostMessage(QPointer<TfrmMain> main, const std::string& text) {
    auto show = [main, text] { ShowMsg(Q(text), main.data()); };
    // From another thread, the blocking queued call holds the worker until the message box has
    // been closed on the user-interface thread.
    if (QThread::currentThread() == qApp->thread())
        show();
    else
        QMetaObject::invokeMethod(qApp, show, Qt::BlockingQueuedConnection);
}

void ConnectHost(TfrmMain& main) {
    QPointer<TfrmMain> w(&main);
    PluginMessageSink() = [w](const std::string& text) { ShowHostMessage(w, text); };
    TDllFilterBase::AppWindow() = static_cast<QWidget*>(&main);  // plug-ins read the handle as a QWidget*
    TDllFilter::TeamsHook() = [] { return CurrentTeamsText(); };
    TDllFilterBase::StatHook() = [w](TFilter&, const std::string& name, const std::string& setting, int helpId) {
        // The assistant is looked up by name on every call, and a missing one gives an empty
        // string. The setting is returned only when the action returns true, in the form the
        // action left it in args.Text.
        const TNamedAction* assistant = FindNamedAction(QString::fromUtf8(kActFltAssistant));
        if (!assistant) return std::string();
        TActionArgs args;
        args.Main = w.data();
        args.Parent = w.data();
        args.Kind = helpId;
        args.Name = Q(name);
        args.Text = Q(setting);
        return (*assistant)(args) ? S(args.Text) : std::string();
    };
    TDllFilterBase::EditHook() = [w](TDllFilterBase& f, const std::string& caption, const std::string& script) {
        return TfrmLuaScriptEdit::Edit(f, caption, script, w.data());
    };
    // Clearing on destroy keeps AppWindow from pointing at the closed window and drops the hooks
    // that capture it.
    QObject::connect(&main, &QObject::destroyed, [] {
        PluginMessageSink() = nullptr;
        TDllFilterBase::AppWindow() = nullptr;
        TDllFilter::TeamsHook() = nullptr;
        TDllFilterBase::StatHook() = nullptr;
        TDllFilterBase::EditHook() = nullptr;
    });
}

// The connection text handed to data-maintenance libraries, in the data module's own form.
std::string ConnectionText() { return "Data Source=" + DbConInfo.FileName + ";Password=" + DbConInfo.Password; }

const TMenuRegistrar kFltManager("过滤插件管理", [](TfrmMain& main) { ShowDllManager(&main, 0); });

const TMenuRegistrar kMatchInfo("比赛信息维护", [](TfrmMain& main) {
    // Without an open database the command does nothing more.
    if (!main.RequireDatabase()) return;
    RunMatchInfo(kMatchInfoLibrary, ConnectionText(), static_cast<QWidget*>(&main));
});

}  // namespace

void ShowDllManager(QWidget* parent, int workType) {
    TfrmDllFltManage dlg(parent);
    // SetWorkType loads the table, and the show before exec loads it again.
    dlg.SetWorkType(workType);
    dlg.exec();
}

int CreateDllAppMenu(TfrmMain& main, QMenu* menu) {
    ConnectHost(main);
    // The management entry is always added; the returned count covers only the plug-in entries
    // after the separator and is 0 without a settings file.
    auto* manage = menu->addAction(QStringLiteral("功能插件管理"));
    manage->setObjectName("mnuDllFuncManage");
    // The capture by reference follows main's lifetime, since main is the connection's context and
    // the connection ends with it.
    QObject::connect(manage, &QAction::triggered, &main, [&main] { ShowDllManager(&main, 1); });
    menu->addSeparator();
    if (!SysIni) return 0;
    int count = 0;
    for (const TDllAppItem& item : DllAppMenuItems(*SysIni)) {
        auto* a = menu->addAction(Q(item.Caption));
        const QString lib = Q(item.Library);
        a->setToolTip(lib);
        a->setStatusTip(lib);
        QObject::connect(a, &QAction::triggered, &main, [&main, lib] { RunApp(main, lib); });
        ++count;
    }
    return count;
}

void RunApp(TfrmMain& main, const QString& library) {
    // DoRecord's result sets the undo action, taken before the plug-in can change the set.
    main.actUndo->setEnabled(UnDoList->DoRecord());
    ResultChips->UnCombineResult(NullProgress());
    // The plug-in reads the set from the main result file, and what it writes there comes back.
    ResultChips->SaveToBinFile(ResultFileName);
    // Time and size are taken after the save so the plug-in's own write can be told apart
    // afterwards.
    const QFileInfo before(Q(ResultFileName));
    const QDateTime stamp = before.lastModified();
    const qint64 size = before.size();
    RunDllApp(S(library), ResultFileName, static_cast<QWidget*>(&main));
    const QFileInfo after(Q(ResultFileName));
    // The file is reloaded only when it still exists and its time or size changed; otherwise the
    // set in memory is kept.
    if (after.exists() && (after.lastModified() != stamp || after.size() != size)) ResultChips->LoadFromFile(ResultFileName);
    main.AssignResult(1, true);
}

}  // namespace qzd::gui
