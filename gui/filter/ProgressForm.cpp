/*
 * Runs long operations on a background thread behind one shared modal progress window and forwards
 * progress calls from that thread to the window. RunOnUi sends any step that touches a window to
 * the user-interface thread and blocks the caller until it returns. RunThread is shared by Work
 * and FilterExecute: it waits briefly without showing anything, then runs the modal loop until the
 * worker posts its end. The running_ flag refuses a second run, keeps the window open and decides
 * whether Cancel closes at once. The static RunMsg carries the failure text out of the worker.
 */
#include "filter/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/MsgBox.h"

namespace qzd::gui {

void RunOnUi(const std::function<void()>& fn) {
    if (!fn) return;
    if (QThread::currentThread() == qApp->thread()) {
        fn();
        return;
    }
    // The blocking connection lets the callers' lambdas capture locals by reference, because the
    // worker stays on this call until fn has returned.
    QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection);
}

class TfrmProgress::Adapter : public IProgress {
public:
    explicit Adapter(TfrmProgress* w) : w_(w) {}
    void SetLabel(const std::string& text) override {
        // The text is converted on the calling thread, so the user-interface thread only receives
        // the finished QString.
        QString t = Q(text);
        RunOnUi([&] { w_->SetLabel(t); });
    }
    void SetMax(int64_t max) override {
        RunOnUi([&] { w_->SetMax(max); });
    }
    void SetPos(int64_t pos) override {
        RunOnUi([&] { w_->SetPosition(pos); });
    }
    // A run on the user-interface thread lets events through at its checkpoints; user input only
    // once the window shows (it then blocks the other windows).
    void ProcessMessages() override {
        if (QThread::currentThread() != qApp->thread()) return;
        // Before the delayed show, user input stays queued so the user cannot act on other windows
        // while the run cannot yet be seen.
        QApplication::processEvents(w_->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }

private:
    TfrmProgress* w_;
};

namespace {
TfrmProgress* theProgress = nullptr;
}

std::string& TfrmProgress::RunMsg() {
    static std::string msg;
    return msg;
}

TfrmProgress* TfrmProgress::frmProgress() {
    // The parent is whichever window is active at first use; frmProgressFree drops the instance so
    // the next run picks a new parent.
    if (!theProgress) theProgress = new TfrmProgress(QApplication::activeWindow());
    return theProgress;
}

void TfrmProgress::frmProgressFree() {
    // A window in the middle of a run is kept, but the cursor is restored either way.
    if (theProgress && !theProgress->running_) {
        delete theProgress;
        theProgress = nullptr;
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool TfrmProgress::Running() { return theProgress && theProgress->running_; }

TfrmProgress::TfrmProgress(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmProgress");
    setWindowTitle(QStringLiteral("进度条"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lblInfo = new QLabel(QStringLiteral("准备"));
    lblInfo->setObjectName("lblInfo");
    lblInfo->setMinimumWidth(360);
    pb = new QProgressBar;
    pb->setObjectName("pb");
    Animate1 = new QProgressBar;
    Animate1->setObjectName("Animate1");
    // A range of 0..0 makes the bar an indeterminate busy animation.
    Animate1->setRange(0, 0);
    Animate1->setTextVisible(false);
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnCancel->setObjectName("btnCancel");
    lay->addWidget(lblInfo);
    lay->addWidget(pb);
    lay->addWidget(Animate1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnCancel);
    lay->addLayout(row);
    connect(btnCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    adapter_ = new Adapter(this);
    SetWorkMode(false);
}

IProgress& TfrmProgress::Progress() { return *adapter_; }

void TfrmProgress::ProgressShow() {
    UserCancelFlag().store(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetInfo(QStringLiteral("准备"));
    // Shown only when the run lasts: the timer fires at one of the run's checkpoints.
    pendingShow_ = true;
    // A hide before the delay clears pendingShow_ through hideEvent, so a run shorter than the
    // delay never shows the window.
    QTimer::singleShot(ShowDelayMs(), this, [this] {
        if (pendingShow_) show();
    });
}

void TfrmProgress::hideEvent(QHideEvent* e) {
    pendingShow_ = false;
    TfrmBase::hideEvent(e);
}

void TfrmProgress::SetInfo(const QString& text) { lblInfo->setText(QStringLiteral("正在") + text + QStringLiteral("，请稍等...")); }
void TfrmProgress::SetLabel(const QString& text) { lblInfo->setText(text); }

void TfrmProgress::SetMax(int64_t n) {
    // The maximum is clamped to INT32_MAX because QProgressBar holds an int; for example
    // 5,000,000,000 becomes 2147483647.
    pb->setMaximum(static_cast<int>(std::min<int64_t>(n, INT32_MAX)));
    // Outside a worker run this shows the window at once; during a worker run exec shows it.
    if (!isVisible() && !running_) show();
}

void TfrmProgress::SetPosition(int64_t value, bool hideAtEnd) {
    // The cancel flag is cleared when a run is requested (RunThread, ProgressShow), never here: a run
    // that reports position 0 after the user pressed 取消 would otherwise forget the press.
    pb->setValue(static_cast<int>(std::min<int64_t>(value, pb->maximum())));
    // The value is clamped first, so any value at or above the maximum hides the window, but only
    // outside a worker run.
    if (hideAtEnd && value >= pb->maximum() && !running_) {
        hide();
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
}

int64_t TfrmProgress::GetPosition() const { return pb->value(); }

void TfrmProgress::SetWorkMode(bool busy) {
    busy_ = busy;
    Animate1->setVisible(busy);
    pb->setVisible(!busy);
    // In a worker run 取消 stays visible even in busy mode, because the worker can still stop at a
    // checkpoint.
    btnCancel->setVisible(!busy || running_);
    btnCancel->setEnabled(true);
    if (QThread::currentThread() == qApp->thread()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmProgress::Cancel() {
    UserCancelFlag().store(true);
    btnCancel->setEnabled(false);
    if (cancel_) cancel_();
    // The window closes when the worker has stopped at its next checkpoint.
    if (!running_) close();
}

// Esc during a run acts as 取消 only when the button can be seen; otherwise it is ignored.
void TfrmProgress::reject() {
    if (running_) {
        if (btnCancel->isVisible()) Cancel();
        return;
    }
    TfrmBase::reject();
}

void TfrmProgress::closeEvent(QCloseEvent* e) {
    // The window cannot be closed while a worker runs; the worker's posted accept ends the modal
    // loop instead.
    if (running_) {
        e->ignore();
        return;
    }
    pendingShow_ = false;
    Animate1->hide();
    pb->show();
    btnCancel->show();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    TfrmBase::closeEvent(e);
}

void TfrmProgress::showEvent(QShowEvent* e) {
    if (running_) shownInRun_ = true;
    TfrmBase::showEvent(e);
}

int& TfrmProgress::ShowDelayMs() {
    static int ms = 400;
    return ms;
}

std::string RunFailureText(const std::string& what) {
    std::string text = "对不起，运行时出错";
    // Only the first 80 characters of the message are kept; an empty what gives "对不起，运行时出错！".
    if (!what.empty()) text += "：" + S(Q(what).left(80));
    return text + "！";
}

bool TfrmProgress::RunThread(const std::function<void()>& body) {
    running_ = true;
    workEnded_ = false;
    shownInRun_ = false;
    UserCancelFlag().store(false);
    btnCancel->setVisible(true);
    btnCancel->setEnabled(true);
    bool ok = true;
    QEventLoop delay;
    // ok and delay are captured by reference; they stay alive because thread->wait below comes
    // before they go out of scope.
    QThread* thread = QThread::create([this, body, &ok, &delay] {
        try {
            body();
        } catch (const std::exception& e) {
            ok = false;
            RunMsg() = RunFailureText(e.what());
        } catch (...) {
            ok = false;
            RunMsg() = RunFailureText({});
        }
        // The end is posted to the user-interface thread, where it stops either the delay loop or
        // the modal exec.
        QMetaObject::invokeMethod(this, [this, &delay] {
            workEnded_ = true;
            delay.quit();
            if (isVisible()) accept();
        }, Qt::QueuedConnection);
    });
    thread->start();
    // First wait without the window; user input waits too, as it would behind a modal window.
    QTimer::singleShot(ShowDelayMs(), &delay, &QEventLoop::quit);
    // This returns early when the worker finishes within the delay, so exec is skipped. If it
    // finishes just after, its posted call runs inside exec, where the window is already visible,
    // and accept ends it.
    delay.exec(QEventLoop::ExcludeUserInputEvents);
    if (!workEnded_) exec();
    thread->wait();
    delete thread;
    running_ = false;
    // The cancel handler belongs to one run and is dropped so a later run's 取消 cannot call it.
    cancel_ = nullptr;
    hide();
    Animate1->hide();
    pb->show();
    btnCancel->show();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    return ok;
}

bool TfrmProgress::Work(const TStep& errorHandler, const TStep& end, const TStep& start,
                        const std::function<bool()>& work) {
    if (running_) return false;
    RunMsg().clear();
    bool ok = false;
    const bool ran = RunThread([&] {
        RunOnUi(start);
        // Missing work counts as success; an exception thrown here makes RunThread return false.
        ok = work ? work() : true;
        if (!ok && errorHandler) RunOnUi(errorHandler);
    });
    // end runs after RunThread has hidden the window, on the user-interface thread.
    if (end) end();
    return ran && ok;
}

bool TfrmProgress::FilterExecute(const TStep& cancel, const TStep& end, const TStep& work) {
    if (running_) return false;
    RunMsg().clear();
    cancel_ = cancel;
    const bool ok = RunThread([&] {
        if (work) work();
    });
    if (end) end();
    return ok;
}

void ProgressInfo(const QString& text) {
    // Text is shown only when the window exists and is visible or a run is under way; otherwise it
    // is dropped.
    if (theProgress && (theProgress->isVisible() || TfrmProgress::Running())) {
        RunOnUi([&] { theProgress->SetInfo(text); });
    }
}

bool RunBehindProgressBar(const std::function<void(IProgress&)>& work,
                          const std::function<void(const std::string&)>& failed) {
    if (TfrmProgress::Running()) return false;
    TfrmProgress* p = TfrmProgress::frmProgress();
    const bool ok = p->Work(
        nullptr, nullptr,
        [p] {
            p->SetWorkMode(false);
            p->SetPosition(0);
        },
        [&work, p] {
            // The throttled sink passes positions on a few times a second; Flush delivers the last
            // one before the run ends.
            TThrottledProgress throttled(p->Progress());
            work(throttled);
            throttled.Flush();
            return true;
        });
    // The message is copied before frmProgressFree releases the window.
    const std::string msg = TfrmProgress::RunMsg();
    TfrmProgress::frmProgressFree();
    if (!ok) failed(msg);
    return ok;
}

}  // namespace qzd::gui
