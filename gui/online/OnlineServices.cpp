/*
 * Wires the online services into the main window and runs the update and feedback commands.
 * TOnlineServices keeps the addresses read at Start and a generation counter: each Start raises
 * the counter, and the message-bar and ad answers compare it with the value they captured, so
 * answers of an earlier start are dropped. Network calls go through RunInBackground on background
 * jobs, and their results come back to the user-interface thread by a queued call on qApp. The
 * update command finds an offer in the background, asks the user, and then downloads the package
 * behind a modal progress dialog. A worker thread reports that download through atomics, which a
 * timer polls every 100 ms.
 */
#include "online/OnlineServices.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "data/DbIni.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "net/OnlineServices.h"
#include "online/ExceptionDialog.h"
#include "online/OnlineBars.h"
#include "shell/AppPaths.h"
#include "shell/BackgroundJobs.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// Set by each TOnlineServices constructor. The QPointer turns null once that object is destroyed,
// and Current() then returns null.
QPointer<TOnlineServices> gCurrent;

// Runs work on a short-lived background job and hands its result to done on the
// user-interface thread, unless receiver is gone by then.
template <class T>
void RunInBackground(QObject* receiver, std::function<T()> work, std::function<void(T&)> done) {
    // The receiver is held only as a QPointer because the job may end after it was destroyed. The
    // check on the user-interface thread then skips done.
    QPointer<QObject> target(receiver);
    StartBackgroundJob([target, work = std::move(work), done = std::move(done)] {
        // The result sits in a shared_ptr so the copying lambdas carry a pointer to one value,
        // which done may move out of, as the message bar's handler does.
        auto result = std::make_shared<T>(work());
        // A queued call on qApp runs done on the application object's thread, the user-interface
        // thread, after work has returned.
        QMetaObject::invokeMethod(qApp, [target, done, result] {
            if (target) done(*result);
        }, Qt::QueuedConnection);
    });
}

// Progress of a download on a worker thread, read by the window's timer.
class TAtomicProgress : public IProgress {
public:
    // The downloader writes these on the worker thread while the dialog's timer reads them, so
    // they are atomics rather than plain fields behind a lock.
    void SetMax(int64_t max) override { Max = max; }
    void SetPos(int64_t pos) override { Pos = pos; }
    bool IsCancelled() const override { return Cancel; }
    // Max stays 0 until the download reports a size. The poll skips the bar update while it is 0,
    // so it never divides by zero.
    std::atomic<int64_t> Max{0}, Pos{0};
    std::atomic<bool> Cancel{false};
};

// The question is the update message plus the version and notes, each added only when not empty.
// When a message hook is set, the hook answers and only Yes means upgrade. Otherwise only a click
// on 升级 counts; 稍候提醒 or closing the box means no.
bool AskForUpgrade(const TUpdateOffer& offer, QWidget* owner) {
    QString text = QString::fromUtf8(kMsgUpdateAskNew);
    if (!offer.Version.empty()) text += QStringLiteral("\n\n新版本：") + Q(offer.Version);
    if (!offer.Notes.empty()) text += "\n" + Q(offer.Notes);
    if (MsgHook()) return MsgHook()(TMsgKind::BoxQuestion, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kMsgUpdateTitle), text, QMessageBox::NoButton, owner);
    QPushButton* yes = box.addButton(QStringLiteral("升级"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("稍候提醒"), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

// Packages are saved in the Update folder of the application folder, and the same path is opened
// after a successful download.
std::string UpdateFolder() { return AppDir() + "Update/"; }

// Each of the three addresses goes through ServiceBase with a label of its use, and
// FindProgramUpdate decides from the three bases.
std::optional<TUpdateOffer> FindUpdate(const TOnlineConfig& c) {
    return FindProgramUpdate(ServiceBase("program update", c.SoftUrl), ServiceBase("upgrade check", c.ApiUrl),
                             ServiceBase("update package", c.DownUrl));
}

// A check is possible when the software or the API address is set; a download address alone is not
// enough.
bool UpdateConfigured(const TOnlineConfig& c) { return !c.SoftUrl.empty() || !c.ApiUrl.empty(); }

}  // namespace

// With no settings file loaded, the default configuration is used.
TOnlineConfig CurrentOnlineConfig() { return SysIni ? ReadOnlineConfig(*SysIni) : TOnlineConfig{}; }

// Returned by reference so a caller can change it before the first Start: 9000 ms between the
// first start and the first ad load.
int& AdStartDelayMs() {
    static int ms = 9000;
    return ms;
}

// 27000 ms between the first start and the silent update check.
int& UpdateCheckDelayMs() {
    static int ms = 27000;
    return ms;
}

// ------------------------------------------------------------------------------------------------
TOnlineServices::TOnlineServices(TfrmMain& main) : QObject(&main), main_(main) {
    // StartOnlineServices looks for this name with findChild and so never attaches a second
    // instance to the same window.
    setObjectName("OnlineServices");
    gCurrent = this;
    // The closing report is sent on aboutToQuit; SendUsageReport(false) then waits up to 1500 ms
    // for it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { SendUsageReport(false); });
}

TOnlineServices::~TOnlineServices() = default;

TOnlineServices* TOnlineServices::Current() { return gCurrent; }

void TOnlineServices::Start() {
    // The first Start makes generation_ 1, and each restart raises it. Only the first start sends
    // the opening report, delays the ads and schedules the update check.
    ++generation_;
    const bool first = generation_ == 1;
    // The addresses are reread on every start, so a restart after the settings changed uses the
    // new values.
    config_ = CurrentOnlineConfig();
    if (first) SendUsageReport(true);
    StartSoftInfo();
    StartMessages();
    const int gen = generation_;
    // On a restart the delay is 0 and the ads reload at once. If Start runs again before the timer
    // fires, the captured gen no longer matches and the old timer does nothing.
    QTimer::singleShot(first ? AdStartDelayMs() : 0, this, [this, gen] {
        if (gen == generation_) StartAds();
    });
    // The autoupdate key defaults to true when it is missing.
    if (first && SysIni && SysIni->ReadBool(kSysSection, "autoupdate", true) && UpdateConfigured(config_)) {
        QPointer<TfrmMain> main(&main_);
        QTimer::singleShot(UpdateCheckDelayMs(), this, [main] {
            // If a modal dialog is open when the timer fires, the silent check is skipped and not
            // retried, so it never stacks on another dialog.
            if (main && !QApplication::activeModalWidget()) RunProgramUpdate(main, true);
        });
    }
}

void TOnlineServices::SendUsageReport(bool start) {
    TUsageReport r;
    r.Endpoint = ServiceBase("usage report", config_.StatUrl);
    r.TrackingId = config_.TrackingId;
    // The report is built only when both the endpoint and the tracking id are set. The lambda runs
    // only then, so ids and screen size are not read otherwise; an empty url means nothing is
    // sent.
    const std::string url = r.Endpoint.empty() || r.TrackingId.empty() ? std::string() : [&] {
        r.ClientId = GetClientID();
        r.UserId = ReadUserID();
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            r.ScreenWidth = s->size().width();
            r.ScreenHeight = s->size().height();
        }
        return GTag(r, start);
    }();
    if (url.empty()) return;
    // The promise is shared with the job so the job can still set it after this method has
    // returned; the opening report does not wait for it.
    auto sent = std::make_shared<std::promise<void>>();
    std::future<void> done = sent->get_future();
    StartBackgroundJob([url, sent] {
        qzd::SendUsageReport(url);
        sent->set_value();
    });
    // The closing report gets a moment to leave before the process ends.
    if (!start) done.wait_for(std::chrono::milliseconds(1500));
}

void TOnlineServices::StartSoftInfo() {
    const std::string base = ServiceBase("software information", config_.SoftUrl);
    if (base.empty()) return;
    // The due flag is read here, and the answer is kept in the user store inside done. In this
    // method both steps touch the store on the user-interface thread.
    const bool due = SupportPicturesDue(UserStore(), LocalNow());
    RunInBackground<TSoftInfo>(this, [base, due] { return DownloadSoftInfo(base, due); },
                               [](TSoftInfo& info) { KeepSoftInfo(UserStore(), info, LocalNow()); });
}

void TOnlineServices::StartMessages() {
    const std::string base = ServiceBase("message bar", config_.ApiUrl);
    if (base.empty()) {
        // With no address, a bar that already exists is emptied rather than removed, so clearing
        // the address blanks its text on the next start.
        if (bar_) bar_->SetEntries({});
        return;
    }
    // The bar is created once and added to the status bar with stretch factor 2; later starts
    // reuse it.
    if (!bar_) {
        bar_ = new TAdTextLink;
        main_.statusBar()->addWidget(bar_, 2);
    }
    bar_->SetDefaultLink(Q(config_.HomeUrl));
    const int gen = generation_;
    RunInBackground<std::vector<TMsgEntry>>(this, [base] { return DownloadMessages(base); },
                                            [this, gen](std::vector<TMsgEntry>& list) {
                                                // Answers of an older start are dropped, and the
                                                // list is moved into the bar.
                                                if (gen == generation_ && bar_) bar_->SetEntries(std::move(list));
                                            });
}

void TOnlineServices::StartAds() {
    const std::string base = ServiceBase("picture ads", config_.SoftUrl);
    if (base.empty()) {
        // As with the bar, an existing image is emptied rather than removed when the address is
        // cleared.
        if (ad_) ad_->SetEntries({}, nullptr);
        return;
    }
    if (!ad_) {
        ad_ = new TAdImage;
        // With a toolbar named tbMain, an expanding spacer pushes the image to the toolbar's far
        // end. Both actions stay hidden until the image shows itself through ShowHook. Without
        // that toolbar, the image becomes a permanent status-bar widget and ShowHook is left
        // unset.
        if (auto* tb = main_.findChild<QToolBar*>("tbMain")) {
            auto* spacer = new QWidget;
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            QAction* spacerAction = tb->addWidget(spacer);
            QAction* adAction = tb->addWidget(ad_);
            ad_->ShowHook = [spacerAction, adAction](bool on) {
                spacerAction->setVisible(on);
                adAction->setVisible(on);
            };
            ad_->ShowHook(false);
        } else {
            main_.statusBar()->addPermanentWidget(ad_);
        }
    }
    const int gen = generation_;
    RunInBackground<TAdDownload>(this, [base] { return DownloadAds(base); }, [this, gen](TAdDownload& d) {
        if (gen != generation_ || !ad_) return;
        // KeepAds merges the download into the user store, and its result becomes the shown
        // entries; Tick is then called once at once.
        ad_->SetEntries(KeepAds(UserStore(), d), UserStore());
        ad_->Tick();
    });
}

void StartOnlineServices(TfrmMain& main) {
    // A second call for the same window returns at once, so no second opening report or timers are
    // started.
    if (main.findChild<TOnlineServices*>("OnlineServices")) return;
    auto* services = new TOnlineServices(main);
    services->Start();
    QPointer<TfrmMain> target(&main);
    // The crash report of the last run is shown from the event loop, not inside this call, and
    // only while the window still exists.
    QTimer::singleShot(0, &main, [target] {
        if (target) ShowLastCrash(target);
    });
    // A way to see the exception dialog on purpose (tests, screenshots).
    if (!qEnvironmentVariableIsEmpty("QZD_TEST_THROW"))
        QTimer::singleShot(qEnvironmentVariableIntValue("QZD_TEST_THROW"), &main,
                           [] { throw std::runtime_error("按要求抛出的测试异常"); });
}

// ------------------------------------------------------------------------------------------------
void RunProgramUpdate(QWidget* owner, bool silent) {
    // The settings are read fresh on every call, so a command given after the settings changed
    // uses the new addresses.
    const TOnlineConfig config = CurrentOnlineConfig();
    if (!UpdateConfigured(config)) {
        if (!silent) ShowWarn(QString::fromUtf8(kMsgNoSoftServer), owner);
        return;
    }
    QPointer<QWidget> target(owner);
    // The busy cursor is set only for a command the user started, and it is restored first thing
    // in the answer, before any box. Since the receiver is qApp, done always runs; target may then
    // be null and the boxes have no parent.
    if (!silent) QApplication::setOverrideCursor(Qt::BusyCursor);
    RunInBackground<std::optional<TUpdateOffer>>(qApp, [config] { return FindUpdate(config); },
                                                 [target, silent](std::optional<TUpdateOffer>& offer) {
        if (!silent) QApplication::restoreOverrideCursor();
        // No answer and an answer without an available update both count as no update.
        if (!offer || !offer->Available) {
            if (!silent) ShowMsg(QString::fromUtf8(kMsgNoUpdate), target);
            return;
        }
        if (!AskForUpgrade(*offer, target)) return;
        // An empty name means the download failed (its message was already shown) or was
        // cancelled.
        const QString file = DownloadPackageWithProgress(*offer, target);
        if (file.isEmpty()) return;
        if (ShowQuestionBox(QStringLiteral("文件保存完毕！是否打开保存目录？"), QStringLiteral("提示")))
            QDesktopServices::openUrl(QUrl::fromLocalFile(Q(UpdateFolder())));
    });
}

QString DownloadPackageWithProgress(const TUpdateOffer& offer, QWidget* owner) {
    // The worker and this function share the progress, result and finished flag.
    auto progress = std::make_shared<TAtomicProgress>();
    auto result = std::make_shared<TPackageFetch>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The bar runs from 0 to 1000, so progress moves in tenths of a percent.
    QProgressDialog dlg(QStringLiteral("正在下载升级包 ") + Q(offer.FileName), QStringLiteral("取消"), 0, 1000, owner);
    dlg.setWindowTitle(QStringLiteral("软件在线升级"));
    dlg.setObjectName("frmUpdateDownload");
    dlg.setMinimumDuration(0);
    dlg.setWindowModality(Qt::ApplicationModal);
    // With auto close and auto reset off, the dialog neither closes nor resets itself at 1000; it
    // closes only after the worker has ended.
    dlg.setAutoClose(false);
    dlg.setAutoReset(false);
    // 取消 only sets the flag, which the downloader reads through IsCancelled; the loop still waits
    // for the worker to finish.
    QObject::connect(&dlg, &QProgressDialog::canceled, &dlg, [progress] { progress->Cancel = true; });
    std::thread worker([offer, progress, result, finished] {
        *result = DownloadPackage(offer, UpdateFolder(), progress.get());
        *finished = true;
    });
    // A local event loop keeps the dialog painted and 取消 clickable while the worker runs. The
    // timer quits the loop once the worker has set finished.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Worked example: 3 MB received of 12 MB gives 3 * 1000 / 12 = 250, a quarter of the bar.
        if (const int64_t max = progress->Max; max > 0) dlg.setValue(static_cast<int>(progress->Pos * 1000 / max));
        if (*finished) loop.quit();
    });
    poll.start(100);
    dlg.show();
    loop.exec();
    // finished is the worker's last step, so join returns right after the loop quits.
    worker.join();
    dlg.close();
    if (result->Ok) return Q(result->File);
    // A cancelled download returns "" with no message; any other failure shows the downloader's
    // message.
    if (!result->Cancelled) ShowWarn(Q(result->Message), owner);
    return {};
}

void OpenFeedbackPage(QWidget* owner) {
    const std::string base = ServiceBase("feedback", CurrentOnlineConfig().FaqUrl);
    if (base.empty()) {
        ShowWarn(QString::fromUtf8(kMsgNoFaqSite), owner);
        return;
    }
    // The link is built from the feedback base, the client id and the local time.
    OpenWebLink(Q(FeedbackUrl(base, GetClientID(), LocalNow())));
}

namespace {
// File-scope registrars are constructed before main runs and register the two commands under their
// captions.
const TMenuRegistrar regFeedback("意见反馈", [](TfrmMain& m) { OpenFeedbackPage(&m); });
const TMenuRegistrar regUpdate("软件在线升级", [](TfrmMain& m) { RunProgramUpdate(&m, false); });
}  // namespace

}  // namespace qzd::gui
