#pragma once
// The download window "数据更新": single-file downloads (the cover tables) and the data update run
// on a background thread behind it, with its bar, its step label and 取消. The window is modal
// while a run lasts, so nothing else reaches the database meanwhile.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <memory>

#include "net/DataServer.h"
#include "net/DataUpdater.h"
#include "shell/FormBase.h"
#include "shell/Progress.h"

namespace qzd::gui {

class TfrmDownLoad : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmDownLoad(QWidget* parent = nullptr);
    ~TfrmDownLoad() override;

    // Downloads address to fileName; answers whether a file was written. GetLastErr then holds the
    // network-failure text when the download failed.
    bool Get(const QString& address, const QString& fileName);
    QString GetLastErr() const { return lastErr_; }

    // One download into the target it names (see FetchFile).
    TFileFetch Fetch(const std::string& url, const TDownloadTarget& target);
    // The data update.
    TUpdateResult RunUpdate(const TUpdateRequest& request);

    // Busy: the animation instead of the bar.
    void SetWorkMode(bool busy);
    // Progress of the running work, marshalled to this window; its cancel is the 取消 button.
    IProgress& Progress();
    bool Cancelled() const { return cancelled_; }

    QLabel* lblTitle = nullptr;
    QLabel* lblHint = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblStep = nullptr;
    QProgressBar* pb = nullptr;
    QProgressBar* Animate1 = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void reject() override;

private:
    // Runs work on a background thread while the window is shown modally; returns when it ended.
    void RunOffUi(const std::function<void()>& work);

    class TWindowProgress;
    std::unique_ptr<TWindowProgress> progress_;
    std::atomic<bool> cancelled_{false};
    bool running_ = false;
    QString lastErr_;
};

// Shows a download window, downloads address to fileName and, with report, shows the failure.
// Answers true (as the download library's caller always did) unless the download could not start.
bool DownLoadFile(const QString& address, const QString& fileName, bool show, bool report, QWidget* owner = nullptr);

}  // namespace qzd::gui
