/*
 * Builds the settings page for the online addresses and the dialog listing other software. The
 * page creates one line edit and one explanation row per kKeyTexts entry and keeps the edits by
 * key; Load and Apply then go through OnlineKeys and use member pointers to move each edit's text
 * to and from a TOnlineConfig, and Apply restarts the online services. The software list is
 * downloaded in a background job and handed back to the GUI thread through a QPointer guard. The
 * registrars at the end add the page and the menu entry during static initialization.
 */
#include "online/OnlineForms.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "online/OnlineBars.h"
#include "online/OnlineServices.h"
#include "shell/BackgroundJobs.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// Caption and what the address is used for, in the user's words, per key of section Online.
struct TKeyText {
    // Both the lookup key into edits_ and the object name suffix: "SoftUrl" gives "edtSoftUrl" and
    // "lblSendsSoftUrl".
    const char* Key;
    const char* Caption;
    const char* Sends;
};
// Only keys in this table get an edit; OnlineKeys entries missing here are skipped by Load and
// Apply because Edit returns null for them.
const TKeyText kKeyTexts[] = {
    {"SoftUrl", "软件服务器",
     "启动时取软件信息（发送软件编号和版本号）和客服图片；主窗口工具栏右侧的图片广告；检查软件升级时读取升级信息并下载升级包。"},
    {"ApiUrl", "接口服务器",
     "启动时取状态栏的滚动消息（发送软件名称）；检查软件升级（发送软件名称和版本号）；程序异常时只有您按“反馈错误”才发送错误报告（用户编号和错误详情）。"},
    {"DownUrl", "下载服务器", "接口服务器报告有新版时，经您同意后从这里下载升级包。不发送其他内容。"},
    {"FaqUrl", "意见反馈网址", "您选“意见反馈”时用浏览器打开，地址中带客户编号和当前时间。"},
    {"StatUrl", "使用统计地址", "程序启动和退出时各发送一次：跟踪号、客户编号、用户编号、屏幕分辨率和软件版本。与跟踪号都填写才发送。"},
    {"TrackingId", "统计跟踪号", "使用统计中的跟踪号。"},
    {"HomeUrl", "软件网站", "滚动消息的默认链接，点击时用浏览器打开。不发送任何内容。"},
};

}  // namespace

TOnlineConfigPage::TOnlineConfigPage(QWidget* parent) : TConfigPage(parent) {
    setObjectName("pageOnline");
    // The page is taller than the settings window: it scrolls, so every explanation keeps the
    // height its wrapped lines need instead of running into the next field.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("scrOnline");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    scroll->setWidget(body);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
    auto* outer = new QVBoxLayout(body);
    auto* head = new QLabel(QStringLiteral(
        "以下地址都为空时（默认），本软件不连接任何服务器，也不显示广告和消息。只使用 http:// 和 https:// 地址；"
        "其他地址不被使用。"));
    head->setObjectName("lblOnlineHint");
    head->setWordWrap(true);
    outer->addWidget(head);
    auto* form = new QFormLayout;
    // Rows are never wrapped, so each caption stays beside its edit.
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const TKeyText& k : kKeyTexts) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edt") + k.Key);
        edit->setPlaceholderText(QStringLiteral("（未设置）"));
        auto* sends = new QLabel(QString::fromUtf8(k.Sends));
        sends->setObjectName(QStringLiteral("lblSends") + k.Key);
        sends->setWordWrap(true);
        sends->setStyleSheet(QStringLiteral("color: #555;"));
        // Field and explanation as rows of their own: the form gives a wrapped label the height
        // it needs only when the label is a field itself, not inside a nested layout.
        form->addRow(QString::fromUtf8(k.Caption) + QStringLiteral("："), edit);
        form->addRow(QString(), sends);
        edits_[k.Key] = edit;
    }
    outer->addLayout(form);
    outer->addStretch(1);
    Load();
}

// Null for a key with no edit; Load and Apply test for it.
QLineEdit* TOnlineConfigPage::Edit(const char* key) const {
    auto it = edits_.find(key);
    return it == edits_.end() ? nullptr : it->second;
}

void TOnlineConfigPage::Load() {
    const TOnlineConfig c = CurrentOnlineConfig();
    for (const TOnlineKey& k : OnlineKeys())
        if (QLineEdit* e = Edit(k.Key)) e->setText(Q(c.*k.Field));
}

void TOnlineConfigPage::Apply() {
    // Without a system ini nothing is written, and the edits keep what was typed.
    if (!SysIni) return;
    TOnlineConfig c;
    // Fields with no edit keep the values of a default-constructed TOnlineConfig.
    for (const TOnlineKey& k : OnlineKeys())
        if (QLineEdit* e = Edit(k.Key)) c.*k.Field = S(e->text().trimmed());
    // Addresses that will not be used are logged by the services; the page keeps what was typed.
    WriteOnlineConfig(*SysIni, c);
    // Restarted only when a services object exists, so new addresses take effect without a program
    // restart.
    if (TOnlineServices* s = TOnlineServices::Current()) s->Start();
}

// ------------------------------------------------------------------------------------------------
TfrmSoftList::TfrmSoftList(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmSoftList");
    setWindowTitle(QStringLiteral("Vantor其他软件下载"));
    auto* lay = new QVBoxLayout(this);
    lblInfo = new QLabel;
    lblInfo->setObjectName("lblInfo");
    lblInfo->setWordWrap(true);
    lay->addWidget(lblInfo);
    lvSoft = new QTreeWidget;
    lvSoft->setObjectName("lvSoft");
    lvSoft->setHeaderLabels({QStringLiteral("软件名称"), QStringLiteral("版本"), QStringLiteral("说明")});
    lvSoft->setRootIsDecorated(false);
    lvSoft->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    lay->addWidget(lvSoft, 1);
    auto* buttons = new QHBoxLayout;
    btnDownload = new QPushButton(QStringLiteral("下载"));
    btnDownload->setObjectName("btnDownload");
    btnDownload->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("关闭"));
    btnClose->setObjectName("btnClose");
    buttons->addStretch(1);
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnClose);
    lay->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnDownload, &QPushButton::clicked, this, &TfrmSoftList::DownloadSelected);
    connect(lvSoft, &QTreeWidget::itemDoubleClicked, this, &TfrmSoftList::DownloadSelected);
    connect(lvSoft, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Download is enabled only for rows whose stored address is non-empty, which SetItems
        // ensures only for web addresses.
        btnDownload->setEnabled(item && !item->data(0, Qt::UserRole).toString().isEmpty());
    });
    resize(620, 380);

    // With no software server the dialog shows a message and sends no request.
    const std::string base = ServiceBase("other software", CurrentOnlineConfig().SoftUrl);
    if (base.empty()) {
        lblInfo->setText(QString::fromUtf8(kMsgNoSoftServer));
        return;
    }
    lblInfo->setText(QStringLiteral("正在取得软件列表……"));
    QPointer<TfrmSoftList> self(this);
    StartBackgroundJob([self, base] {
        // A nullopt result means the download failed and shows the retry message; an empty list
        // counts as success and reaches SetItems.
        auto list = std::make_shared<std::optional<std::vector<TSoftItem>>>(DownloadSoftList(base));
        QMetaObject::invokeMethod(qApp, [self, list] {
            if (!self) return;
            if (!*list)
                self->lblInfo->setText(QStringLiteral("对不起，暂时无法取得软件列表，请稍后再试。"));
            else
                self->SetItems(**list);
        }, Qt::QueuedConnection);
    });
}

void TfrmSoftList::SetItems(const std::vector<TSoftItem>& items) {
    lvSoft->clear();
    for (const TSoftItem& s : items) {
        auto* item = new QTreeWidgetItem(lvSoft, {Q(s.Name), Q(s.Version), Q(s.Text)});
        // Non-web addresses are stored as empty, which keeps Download disabled for that row.
        item->setData(0, Qt::UserRole, IsWebAddress(s.Url) ? Q(s.Url) : QString());
    }
    lblInfo->setText(items.empty() ? QStringLiteral("暂时没有其他软件。")
                                   : QStringLiteral("选中一个软件后按“下载”，将用浏览器打开它的下载页面。"));
}

void TfrmSoftList::DownloadSelected() {
    if (QTreeWidgetItem* item = lvSoft->currentItem()) OpenWebLink(item->data(0, Qt::UserRole).toString());
}

namespace {
// Registered at static initialization; the menu entry runs the list as a modal dialog parented to
// the main window.
const TConfigPageRegistrar regPage("在线服务", [](QWidget* parent) -> TConfigPage* { return new TOnlineConfigPage(parent); });
const TMenuRegistrar regSoftList("Vantor其他软件下载", [](TfrmMain& m) {
    TfrmSoftList w(&m);
    w.exec();
});
}  // namespace

}  // namespace qzd::gui
