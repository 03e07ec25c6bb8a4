#include "data/DataUpdatePrompt.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include "data/DbIni.h"
#include "data/DownLoadForm.h"
#include "filter/ProgressForm.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "net/DataServer.h"
#include "net/DataUpdater.h"
#include "shell/AppPaths.h"
#include "shell/BackgroundJobs.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

bool gBusy = false;

// The server base, and the proxy and deadlines of the settings applied to every download of the
// program.
std::string PrepareServer() {
    if (!SysIni) return {};
    SetDefaultNetOptions(GetNetOptions(*SysIni));
    return DataServerBase(*SysIni);
}

struct TBusyMark {
    TBusyMark() { gBusy = true; }
    ~TBusyMark() { gBusy = false; }
};

void AskForUpdate(QPointer<TfrmMain> main, int64_t serverMark) {
    if (!main || DataUpdateBusy() || TfrmProgress::Running() || QApplication::activeModalWidget()) return;
    if (serverMark <= GetLocalSince(UserStore())) return;
    if (ShowQuestionBox(QString::fromUtf8(kMsgUpdateAsk), QString::fromUtf8(kMsgUpdateAskTitle)))
        RunDataUpdateCommand(*main);
}

const TMenuRegistrar regUpdate("数据更新", [](TfrmMain& m) { RunDataUpdateCommand(m); });
const TMenuRegistrar regDownload("期号开奖数据下载", [](TfrmMain& m) { RunDataUpdateCommand(m); });

}  // namespace

bool DataUpdateBusy() { return gBusy; }

int& DataMarkCheckDelayMs() {
    static int ms = 18000;
    return ms;
}

bool RunDataUpdateCommand(TfrmMain& main) {
    if (gBusy || TfrmProgress::Running()) return false;
    const std::string base = PrepareServer();
    if (base.empty()) {
        ShowWarn(QString::fromUtf8(kMsgNoDataServer), &main);
        return false;
    }
    TUpdateResult r;
    {
        const TBusyMark busy;
        TfrmDownLoad w(&main);
        r = w.RunUpdate(DefaultUpdateRequest(base, AppDir(), UserStore()));
    }
    if (r.Failed)
        ShowWarn(Q(r.Message), &main);
    else
        ShowMsg(Q(r.Message), &main);
    main.RefreshIssues();
    return !r.Failed;
}

void StartDataMarkCheck(TfrmMain* main) {
    const std::string base = PrepareServer();
    if (base.empty()) return;
    QPointer<TfrmMain> target(main);
    QTimer::singleShot(DataMarkCheckDelayMs(), main, [base, target] {
        if (DataUpdateBusy()) return;
        StartBackgroundJob([base, target] {
            const std::optional<int64_t> mark = GetUpdateSince(base);
            if (!mark) return;  // a failed fetch changes nothing and asks nothing
            QMetaObject::invokeMethod(qApp, [target, m = *mark] { AskForUpdate(target, m); }, Qt::QueuedConnection);
        });
    });
}

std::function<bool()> CoverTableDownload(QWidget* owner) {
    return [owner] {
        bool ok = false;
        RunOnUi([&] {
            const std::string base = PrepareServer();
            if (base.empty()) {
                ShowWarn(QString::fromUtf8(kMsgNoDataServer), owner);
                return;
            }
            TfrmDownLoad w(owner);
            const TFileFetch f = w.Fetch(base + kMatrixArchivePath, CoverTableTarget(AppDir()));
            if (!f.Ok && !f.Cancelled) ShowWarn(Q(f.Message), owner);
            ok = f.Ok;
        });
        return ok;
    };
}

}  // namespace qzd::gui
