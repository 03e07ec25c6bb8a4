#include "data/DownLoadForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>
#include <thread>

#include "shell/MsgBox.h"

namespace qzd::gui {

// Hands label, maximum and position to the window without waiting for it (the worker must not
// stall on a busy interface); the window drops what arrives after it is gone.
class TfrmDownLoad::TWindowProgress : public IProgress {
public:
    explicit TWindowProgress(TfrmDownLoad* w) : w_(w) {}
    void SetLabel(const std::string& text) override {
        Post([text](TfrmDownLoad* w) { w->lblInfo->setText(Q(text)); });
    }
    void SetMax(int64_t max) override {
        Post([max](TfrmDownLoad* w) {
            w->SetWorkMode(max <= 0);
            w->pb->setRange(0, static_cast<int>(std::max<int64_t>(max, 1)));
            w->pb->setValue(0);
        });
    }
    void SetPos(int64_t pos) override {
        Post([pos](TfrmDownLoad* w) { w->pb->setValue(static_cast<int>(pos)); });
    }
    bool IsCancelled() const override { return w_->cancelled_.load(); }

private:
    template <typename F>
    void Post(F fn) {
        QPointer<TfrmDownLoad> w(w_);
        QMetaObject::invokeMethod(w_, [w, fn] { if (w) fn(w.data()); }, Qt::QueuedConnection);
    }
    TfrmDownLoad* w_;
};

TfrmDownLoad::TfrmDownLoad(QWidget* parent) : TfrmBase(parent), progress_(std::make_unique<TWindowProgress>(this)) {
    setObjectName("frmDownLoad");
    setWindowTitle(QStringLiteral("数据更新"));
    setWindowModality(Qt::ApplicationModal);
    auto* v = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("正在更新数据"));
    lblTitle->setObjectName("lblTitle");
    QFont f = lblTitle->font();
    f.setBold(true);
    lblTitle->setFont(f);
    lblHint = new QLabel(QStringLiteral("请确认您的计算机已经接入了互连网。"));
    lblHint->setObjectName("lblHint");
    lblInfo = new QLabel(QStringLiteral("下载数据,请稍候..."));
    lblInfo->setObjectName("lblInfo");
    pb = new QProgressBar;
    pb->setObjectName("pb");
    Animate1 = new QProgressBar;
    Animate1->setObjectName("Animate1");
    Animate1->setRange(0, 0);  // the busy animation
    Animate1->setTextVisible(false);
    lblStep = new QLabel(QStringLiteral("步骤 ") + QString::number(1) + "/" + QString::number(1) + "    ");
    lblStep->setObjectName("lblStep");
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"));
    btnCancel->setObjectName("btnCancel");
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDownLoad::reject);
    v->addWidget(lblTitle);
    v->addWidget(lblHint);
    v->addWidget(lblInfo);
    v->addWidget(pb);
    v->addWidget(Animate1);
    auto* h = new QHBoxLayout;
    h->addWidget(lblStep);
    h->addStretch();
    h->addWidget(btnCancel);
    v->addLayout(h);
    setMinimumWidth(420);
    SetWorkMode(false);
}

TfrmDownLoad::~TfrmDownLoad() = default;

IProgress& TfrmDownLoad::Progress() { return *progress_; }

void TfrmDownLoad::SetWorkMode(bool busy) {
    pb->setVisible(!busy);
    Animate1->setVisible(busy);
}

void TfrmDownLoad::reject() {
    // 取消 stops the running work at its next checkpoint; the window closes when it has.
    cancelled_ = true;
    if (!running_) TfrmBase::reject();
}

void TfrmDownLoad::RunOffUi(const std::function<void()>& work) {
    cancelled_ = false;
    running_ = true;
    QEventLoop loop;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    show();
    loop.exec();
    worker.join();
    running_ = false;
    hide();
}

bool TfrmDownLoad::Get(const QString& address, const QString& fileName) {
    lastErr_.clear();
    bool ok = false;
    RunOffUi([&] {
        std::string error;
        ok = DownFile(S(address), S(fileName), progress_.get(), error);
    });
    if (!ok && !cancelled_) lastErr_ = Q(kMsgNetFailed);
    return ok;
}

TFileFetch TfrmDownLoad::Fetch(const std::string& url, const TDownloadTarget& target) {
    TFileFetch f;
    RunOffUi([&] { f = FetchFile(url, target, progress_.get()); });
    f.Cancelled = f.Cancelled || (!f.Ok && cancelled_);
    return f;
}

TUpdateResult TfrmDownLoad::RunUpdate(const TUpdateRequest& request) {
    TUpdateResult r;
    RunOffUi([&] { r = RunDataUpdate(request, progress_.get()); });
    return r;
}

bool DownLoadFile(const QString& address, const QString& fileName, bool show, bool report, QWidget* owner) {
    TfrmDownLoad w(owner ? owner : QApplication::activeWindow());
    if (show) w.repaint();
    w.Get(address, fileName);
    if (report && !w.GetLastErr().isEmpty()) ShowWarn(w.GetLastErr(), owner);
    return true;
}

}  // namespace qzd::gui
