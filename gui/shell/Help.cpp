#include "shell/Help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "shell/AppPaths.h"
#include "shell/FormBase.h"
#include "shell/HelpForm.h"

namespace qzd::gui {

namespace {

const char* const kContentsPage = "index.html";

QString HelpFolderIn(const std::string& dataDir) {
    if (dataDir.empty()) return {};
    const QString dir = QString::fromStdString(IncludeTrailingSlash(dataDir)) + "help/";
    return QFileInfo::exists(dir + kContentsPage) ? dir : QString();
}

QPointer<TfrmHelp>& HelpWindowPtr() {
    static QPointer<TfrmHelp> window;
    return window;
}

// The window the help stays with: the caller's window, else the modal dialog in front, else the
// active window. While a modal dialog runs, only windows that belong to it take input, so the help
// window is made one of its children.
QWidget* HelpHost(QWidget* owner) {
    if (owner) return owner->window();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

// Keeps a window whole on the available part of the screen it is on (a small screen, a task bar):
// no larger than that part, and moved inside it.
void FitOnScreen(QWidget& w) {
    QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    const QRect frame = w.frameGeometry();
    const QSize margins = frame.size() - w.geometry().size();  // title bar and borders
    const QSize size = w.size().boundedTo(avail.size() - margins);
    if (size != w.size()) w.resize(size);
    QRect outer(frame.topLeft(), size + margins);
    if (outer.right() > avail.right()) outer.moveRight(avail.right());
    if (outer.bottom() > avail.bottom()) outer.moveBottom(avail.bottom());
    if (outer.left() < avail.left()) outer.moveLeft(avail.left());
    if (outer.top() < avail.top()) outer.moveTop(avail.top());
    if (outer.topLeft() != frame.topLeft()) w.move(outer.topLeft());
}

QPushButton* ToolButton(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QString HelpDir() {
    // The shipped copy first: it is the one that matches this program; the application folder's
    // copy (made on first start) serves when the shipped data is not at hand.
    QString dir = HelpFolderIn(ShippedDataDir());
    if (dir.isEmpty()) dir = HelpFolderIn(AppDir());
    return dir;
}

QString HelpPageName(int context) {
    return context == 0 ? QString::fromLatin1(kContentsPage) : QString("%1.html").arg(context);
}

// ---- help window --------------------------------------------------------------------------

TfrmHelp::TfrmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("frmHelp");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("帮助"));
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* btnContents = ToolButton(QStringLiteral("目录"), "btnContents");
    btnBack_ = ToolButton(QStringLiteral("后退"), "btnBack");
    btnForward_ = ToolButton(QStringLiteral("前进"), "btnForward");
    auto* btnClose = ToolButton(QStringLiteral("关闭"), "btnClose");
    bar->addWidget(btnContents);
    bar->addWidget(btnBack_);
    bar->addWidget(btnForward_);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    lay->addLayout(bar);
    txtHelp = new QTextBrowser;
    txtHelp->setObjectName("txtHelp");
    txtHelp->setOpenExternalLinks(true);  // the site and mail links go to the desktop's programs
    lay->addWidget(txtHelp, 1);
    btnBack_->setEnabled(false);
    btnForward_->setEnabled(false);

    connect(btnContents, &QPushButton::clicked, this, [this] { ShowTopic(0); });
    connect(btnBack_, &QPushButton::clicked, txtHelp, &QTextBrowser::backward);
    connect(btnForward_, &QPushButton::clicked, txtHelp, &QTextBrowser::forward);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(txtHelp, &QTextBrowser::backwardAvailable, btnBack_, &QWidget::setEnabled);
    connect(txtHelp, &QTextBrowser::forwardAvailable, btnForward_, &QWidget::setEnabled);
    connect(txtHelp, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = txtHelp->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : QStringLiteral("帮助 - ") + title);
    });
    resize(780, 580);
}

void TfrmHelp::ShowTopic(int context) {
    const QString dir = HelpDir();
    if (dir.isEmpty()) {
        txtHelp->setHtml(QStringLiteral("<p>对不起，没有找到帮助文件！</p>"));
        return;
    }
    txtHelp->setSearchPaths({dir});
    QString page = dir + HelpPageName(context);
    if (!QFileInfo::exists(page)) page = dir + kContentsPage;
    txtHelp->setSource(QUrl::fromLocalFile(page));
}

QString TfrmHelp::CurrentPage() const {
    return QFileInfo(txtHelp->source().path()).fileName();
}

TfrmHelp* HelpWindow() { return HelpWindowPtr().data(); }

void ShowHelpTopic(int context, QWidget* owner) {
    QPointer<TfrmHelp>& window = HelpWindowPtr();
    QWidget* host = HelpHost(owner);
    if (window && host == window.data()) host = window->parentWidget();
    if (!window) {
        window = new TfrmHelp(host);
    } else if (window->parentWidget() != host) {
        window->setParent(host, window->windowFlags());  // follow the window asking now
    }
    window->ShowTopic(context);
    window->show();
    FitOnScreen(*window);
    window->raise();
    window->activateWindow();
}

// ---- windows ------------------------------------------------------------------------------

QPushButton* MakeHelpButton(QWidget* parent, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName("btnHelp");
    b->setAutoDefault(false);
    return b;
}

int HelpTopicOf(const QObject& window) {
    static const std::map<QString, int> topics{
        {"qzd::gui::TfrmBatFltSet", kHelpBatFltSet},
        {"qzd::gui::TfrmBaseBatchFlt", kHelpBatchFlt},
        {"qzd::gui::TfrmValidate26", kHelpPick24},
        {"qzd::gui::TfrmDelPosRepeat", kHelpDelPosRepeat},
        {"qzd::gui::TfrmFltCallback", kHelpFltCallback},
        {"qzd::gui::TfrmDllFltManage", kHelpPluginManager},
        {"qzd::gui::TfrmHisStat", kHelpHisStat},
        {"qzd::gui::TfrmCodeStat", kHelpCodeStat},
        {"qzd::gui::TfrmMTStat", kHelpMTStat},
        {"qzd::gui::TfrmStat310", kHelpStat310},
        {"qzd::gui::TfrmStatConfig", kHelpStatConfig},
        {"qzd::gui::TfrmChipAssistant", kHelpChipAssistant},
        {"qzd::gui::TfrmFltAssistant", kHelpFltAssistant},
    };
    for (const QMetaObject* m = window.metaObject(); m; m = m->superClass()) {
        const auto it = topics.find(QString::fromLatin1(m->className()));
        if (it != topics.end()) return it->second;
    }
    return 0;
}

void AttachHelp(TfrmBase& form) {
    TfrmBase* f = &form;
    if (const int topic = HelpTopicOf(form)) f->HelpContext = topic;
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), f);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, f, [f] { ShowHelpTopic(f->HelpContext, f); });
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>("btnHelp")) {
        // Buttons of the window itself, not of a window it holds.
        if (b->window() != f || b->property("helpWired").toBool()) continue;
        b->setProperty("helpWired", true);
        b->setEnabled(f->HelpContext != 0);
        QObject::connect(b, &QAbstractButton::clicked, f, [f] { ShowHelpTopic(f->HelpContext, f); });
    }
}

namespace {

const TNamedActionRegistrar regShowHelp(kActShowHelp, [](TActionArgs& a) {
    QWidget* owner = a.Parent ? a.Parent : static_cast<QWidget*>(a.Main);
    ShowHelpTopic(a.Kind, owner);
    return true;
});

// The main window's help command: the contents, which also introduce the main window.
const TMenuRegistrar regHelpMenu("帮助", [](TfrmMain& main) { ShowHelpTopic(0, &main); });

}  // namespace

}  // namespace qzd::gui
