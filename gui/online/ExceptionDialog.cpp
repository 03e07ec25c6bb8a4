/*
 * Wraps every event delivery in a try/catch through the application object's notify, so an
 * escaping exception opens a report dialog instead of ending the program. A DbFault gets only a
 * warning box; anything else goes to HandleCurrentException, which collects the exception's info,
 * builds a report with screen and focus details and runs TfrmException modally. gShowing, set in
 * showEvent and cleared in done, makes a second exception during that dialog fall back to a plain
 * message box. ShowLastCrash shows the file the fatal-signal handlers from InitializeHandler leave
 * behind. The report button posts the text in a background job and updates the dialog back on the
 * GUI thread.
 */
#include "online/ExceptionDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "data/Database.h"
#include "data/DbIni.h"
#include "model/LotteryGlobals.h"
#include "net/ExceptionReport.h"
#include "net/OnlineConfig.h"
#include "net/OnlineServices.h"
#include "shell/AppPaths.h"
#include "shell/BackgroundJobs.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// Set by TfrmException::showEvent and cleared by done; Showing reads it so a nested exception
// never stacks a second modal report dialog.
bool gShowing = false;

// Used for the dialog title and the report; a fixed name stands in when no display name has been
// set.
QString AppTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("VantorKetrova") : name;
}

// The screens and the window that had the focus, for the report.
std::string DisplayAndFocus() {
    QString out = QStringLiteral("Display:\n");
    for (QScreen* s : QGuiApplication::screens())
        out += QStringLiteral(" %1: %2x%3, %4 bit\n").arg(s->name()).arg(s->geometry().width()).arg(s->geometry().height()).arg(s->depth());
    out += QStringLiteral("Active controls:\n");
    int depth = 0;
    // Walks from the focused widget up its parent chain; each level is indented one more space, so
    // a focused line edit inside a dialog lists the edit at one space and the dialog at two.
    for (QObject* o = QApplication::focusWidget(); o; o = o->parent())
        out += QString(++depth, ' ') + QString::fromLatin1(o->metaObject()->className()) + " " + o->objectName() + "\n";
    if (depth == 0) out += QStringLiteral(" (none)\n");
    return S(out);
}

// An empty result, when there is no system ini or ServiceBase gives nothing for ApiUrl, disables
// the report button and makes SendReport return early.
std::string ErrorReportBase() {
    if (!SysIni) return {};
    return ServiceBase("error report", ReadOnlineConfig(*SysIni).ApiUrl);
}

}  // namespace

// ------------------------------------------------------------------------------------------------
TExceptionApp::TExceptionApp(int& argc, char** argv) : QApplication(argc, argv) { InitializeHandler(); }

TExceptionApp::~TExceptionApp() { UnInitializeHandler(); }

// Catch order matters: DbFault must come before the catch-all. Returning false marks the event as
// not handled and lets the event loop go on.
bool TExceptionApp::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbFault& e) {  // a damaged or failing database file: the user's words, no trace
        ShowWarn(Q(e.what()), QApplication::activeWindow());
        return false;
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

// Throw tracking is switched on first so any later throw carries its stack; the data folder is
// made before the signal handlers get the crash file path.
void InitializeHandler() {
    EnableThrowTracking(true);
    EnsureMachineDataDir();
    InstallFatalSignalHandlers(S(CrashFileName()));
}

void UnInitializeHandler() { EnableThrowTracking(false); }

QString CrashFileName() { return Q(GetAppPathFile("crash.log")); }

// A period is added unless the message already ends with one: "disk full" becomes "...disk full.".
QString ExceptionUpperText(const QString& message) {
    QString text = QStringLiteral(
        "程序运行过程中出现异常，建议重新启动应用程序,\n如依然出现请检查过滤条件是否有误(可清空勾选过滤条件重新开软件).\n\n");
    text += message;
    if (!text.endsWith('.')) text += '.';
    return text;
}

void HandleCurrentException() {
    const TExceptionInfo info = CurrentExceptionInfo();
    // An exception with an empty message shows its class name instead.
    const QString message = Q(info.Message.empty() ? info.ClassName : info.Message);
    // While a report dialog is open, only a message box is shown and no report is built.
    if (TfrmException::Showing()) {
        QMessageBox::critical(nullptr, AppTitle(), message);
        return;
    }
    const std::string details = BuildExceptionReport(info, S(AppTitle()), S(QCoreApplication::applicationFilePath()),
                                                     LocalNow(), DisplayAndFocus());
    TfrmException dlg(message, Q(details), QApplication::activeWindow());
    dlg.exec();
}

void ShowLastCrash(QWidget* parent) {
    // An empty result means the previous run left no crash file, so nothing is shown.
    const std::string crash = TakeCrashReport(S(CrashFileName()));
    if (crash.empty()) return;
    TfrmException dlg(QStringLiteral("上次运行时程序异常结束"), Q(crash + ReportSeparator() + "\n" + SystemReport()), parent);
    dlg.exec();
}

// A function-local static returned by reference, so tests can assign another function; the button
// calls it only when it is non-empty.
std::function<void()>& RestartHook() {
    static std::function<void()> hook = [] {
        QStringList args = QCoreApplication::arguments();
        // The first argument is the program itself; dropping it passes the remaining arguments to
        // the new process unchanged.
        if (!args.isEmpty()) args.removeFirst();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
        std::_Exit(0);  // at once: the state that threw is not trusted to shut down cleanly
    };
    return hook;
}

// ------------------------------------------------------------------------------------------------
TfrmException::TfrmException(const QString& message, const QString& details, QWidget* parent)
    : QDialog(parent), message_(message) {
    setObjectName("frmException");
    setWindowTitle(AppTitle() + QStringLiteral(" - 程序异常"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblIcon = new QLabel;
    lblIcon->setObjectName("lblIcon");
    lblIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(40, 40));
    lblIcon->setAlignment(Qt::AlignTop);
    lblText = new QLabel(ExceptionUpperText(message));
    lblText->setObjectName("lblText");
    lblText->setWordWrap(true);
    lblText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(lblIcon);
    top->addWidget(lblText, 1);
    lay->addLayout(top);

    auto* buttons = new QHBoxLayout;
    btnDetails = new QPushButton(QStringLiteral("&Details >>"));
    btnDetails->setObjectName("btnDetails");
    btnReport = new QPushButton(QStringLiteral("反馈错误"));
    btnReport->setObjectName("btnReport");
    btnRestart = new QPushButton(QStringLiteral("软件\n重启"));
    btnRestart->setObjectName("btnRestart");
    btnOk = new QPushButton(QStringLiteral("确定"));
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    buttons->addWidget(btnDetails);
    buttons->addStretch(1);
    buttons->addWidget(btnReport);
    buttons->addWidget(btnRestart);
    buttons->addWidget(btnOk);
    lay->addLayout(buttons);

    lblReport = new QLabel;
    lblReport->setObjectName("lblReport");
    lblReport->setWordWrap(true);
    lay->addWidget(lblReport);

    memDetails = new QPlainTextEdit(details);
    memDetails->setObjectName("memDetails");
    memDetails->setReadOnly(true);
    memDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    memDetails->setFont(QFont(QStringLiteral("Monospace"), 9));
    memDetails->setMinimumHeight(320);
    memDetails->setFocusPolicy(Qt::NoFocus);  // Ctrl+C copies the whole report, not a selection
    memDetails->hide();
    lay->addWidget(memDetails, 1);

    // Without an address the button stays disabled for the dialog's whole life, and the label says
    // no report will be sent.
    if (ErrorReportBase().empty()) {
        btnReport->setEnabled(false);
        lblReport->setText(QStringLiteral("没有设置错误报告地址（系统设置的“在线服务”页），报告不会发送。"));
    } else {
        lblReport->setText(QStringLiteral("按“反馈错误”将把用户编号和上面的详细信息发送给软件作者。"));
    }

    connect(btnDetails, &QPushButton::clicked, this, &TfrmException::ToggleDetails);
    connect(btnReport, &QPushButton::clicked, this, &TfrmException::SendReport);
    connect(btnRestart, &QPushButton::clicked, this, [] {
        if (RestartHook()) RestartHook()();
    });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // The shortcut belongs to the dialog and copies ReportText as a whole; the beep is the only
    // confirmation.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, [this] {
        QGuiApplication::clipboard()->setText(ReportText());
        QApplication::beep();
    });
    setMinimumWidth(640);
    adjustSize();
}

bool TfrmException::Showing() { return gShowing; }

QString TfrmException::ReportText() const {
    // Upper text, the separator line, then the details, in the same form that SendReport posts.
    return lblText->text() + "\n" + QString::fromStdString(ReportSeparator()) + "\n" + memDetails->toPlainText();
}

void TfrmException::showEvent(QShowEvent* e) {
    gShowing = true;
    QApplication::beep();
    QDialog::showEvent(e);
}

// done runs for accept, reject and closing alike, so gShowing is cleared however the dialog ends.
void TfrmException::done(int r) {
    gShowing = false;
    QDialog::done(r);
}

void TfrmException::ToggleDetails() {
    // Showing the details widens the dialog to at least 760 by 640; hiding them lets adjustSize
    // shrink it back.
    const bool show = memDetails->isHidden();
    memDetails->setVisible(show);
    btnDetails->setText(show ? QStringLiteral("<< &Details") : QStringLiteral("&Details >>"));
    if (show)
        resize(std::max(width(), 760), 640);
    else
        adjustSize();
}

void TfrmException::SendReport() {
    const std::string base = ErrorReportBase();
    if (base.empty()) return;
    // Disabled before the job starts so a second click cannot post twice; it is enabled again only
    // if sending fails, allowing a retry.
    btnReport->setEnabled(false);
    lblReport->setText(QStringLiteral("正在发送错误报告……"));
    // The dialog may be closed before the post finishes; the QPointer becomes null then and the
    // result is dropped.
    QPointer<TfrmException> self(this);
    const std::string user = ReadUserID();
    // User ID and text are read on the GUI thread and captured by value, so the job never touches
    // widgets.
    const std::string body = S(ReportText());
    StartBackgroundJob([self, base, user, body] {
        const bool ok = PostBugReport(base, user, body);
        // Queued to qApp so the label and button are changed on the GUI thread, not the job's
        // thread.
        QMetaObject::invokeMethod(qApp, [self, ok] {
            if (!self) return;
            self->lblReport->setText(ok ? QStringLiteral("恭喜，错误报告已发送，谢谢！")
                                        : QStringLiteral("对不起，错误报告发送失败，请稍后再试。"));
            self->btnReport->setEnabled(!ok);
        }, Qt::QueuedConnection);
    });
}

}  // namespace qzd::gui
