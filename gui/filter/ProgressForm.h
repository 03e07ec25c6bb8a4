#pragma once
// The one progress window of the program and the two workers that run long operations behind it.
//
// A run: the window is shown modally while one background thread does the work; every step that
// touches a window or the undo journal runs on the user-interface thread while the background
// thread waits (RunOnUi). The cancel button sets the process-wide cancel flag; the work stops at
// its next checkpoint and the window closes when the worker ends. Only one run exists at a time.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <functional>

#include "shell/FormBase.h"
#include "shell/Progress.h"

namespace qzd::gui {

// Runs fn on the user-interface thread and waits for it (directly when already there).
void RunOnUi(const std::function<void()>& fn);

// Runs a core operation on the worker thread behind the progress window, as a bar from 0 whose
// positions reach the window a few times a second. Answers whether it ran to its end; when it did
// not (failed or cancelled), failed gets the run's message, empty for a plain cancel. A run refused
// because another one holds the window answers false without calling failed.
bool RunBehindProgressBar(const std::function<void(IProgress&)>& work,
                          const std::function<void(const std::string&)>& failed);

class TfrmProgress : public TfrmBase {
    Q_OBJECT
public:
    using TStep = std::function<void()>;

    // The instance, made on first use; frmProgressFree releases it and restores the cursor.
    static TfrmProgress* frmProgress();
    static void frmProgressFree();
    // Whether a run is under way (a second one is refused).
    static bool Running();

    // Shows the window for a run on the user-interface thread (after the show delay).
    void ProgressShow();
    // "正在" + text + "，请稍等..."
    void SetInfo(const QString& text);
    void SetLabel(const QString& text);
    void SetMax(int64_t n);
    // Value 0 clears the cancel flag; reaching the maximum with hideAtEnd hides the window.
    void SetPosition(int64_t value, bool hideAtEnd = false);
    int64_t GetPosition() const;
    // Busy: the animation instead of the bar. 取消 shows whenever the work can be stopped: in
    // every worker run and in a run with a bar.
    void SetWorkMode(bool busy);
    void ChangeWorkMode() { SetWorkMode(!busy_); }
    bool Busy() const { return busy_; }

    // The general worker: clear the run message, start (UI thread), work (background; false runs
    // the error handler), then the window closes and end runs (UI thread), so a message shown by
    // end or by the caller never stands behind the progress window. An exception inside work
    // fails the run: the run message says what went wrong. Returns whether the work succeeded.
    bool Work(const TStep& errorHandler, const TStep& end, const TStep& start, const std::function<bool()>& work);
    // The filter worker: clear the run message, work on the background thread (it calls back to
    // the UI thread itself), cancel handler on 取消, end on the UI thread once the window is
    // closed. An exception fails the run as in Work.
    bool FilterExecute(const TStep& cancel, const TStep& end, const TStep& work);

    // How long a worker run may take before the window shows: a run that ends at once (a refused
    // setting, a small job) never flashes it. Tests set it to 0.
    static int& ShowDelayMs();
    // Whether the window was shown during the last worker run.
    bool ShownInLastRun() const { return shownInRun_; }

    // Progress sink for core runs: label, maximum and position marshalled to this window.
    IProgress& Progress();

    // The outcome text of the last run.
    static std::string& RunMsg();

    QLabel* lblInfo = nullptr;
    QProgressBar* pb = nullptr;
    QProgressBar* Animate1 = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    explicit TfrmProgress(QWidget* parent = nullptr);
    // Runs body on a background thread; false when it threw (the run message then says why).
    bool RunThread(const std::function<void()>& body);
    void Cancel();

    bool busy_ = false;
    bool running_ = false;
    bool workEnded_ = false;
    bool shownInRun_ = false;
    bool pendingShow_ = false;
    TStep cancel_;
    class Adapter;
    Adapter* adapter_ = nullptr;
};

// Shows "正在" + text + "，请稍等..." in the progress window while it exists (also before a
// delayed window shows).
void ProgressInfo(const QString& text);

// The run message for an exception that ended a run.
std::string RunFailureText(const std::string& what);

}  // namespace qzd::gui
