// The exception dialog: an exception thrown in an event handler is caught by the application
// object and shown with its message, the stack of the throw and the system report; Ctrl+C copies
// it, "软件\n重启" restarts, and "反馈错误" posts the report only when an address is set.
#include <httplib.h>

#include <QClipboard>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <stdexcept>
#include <thread>

#include "GuiTestHelp.h"
#include "data/DbIni.h"
#include "model/LotteryGlobals.h"
#include "net/OnlineConfig.h"
#include "net/WebGet.h"
#include "online/ExceptionDialog.h"
#include "shell/IniFile.h"

using namespace qzd;
using namespace qzd::gui;

namespace {

struct TFilterRunFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A window whose handler of a user event fails deep down.
class TFaultyWidget : public QWidget {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) RunFilters();
        return QWidget::event(e);
    }

private:
    [[gnu::noinline]] void RunFilters() { throw TFilterRunFault("过滤条件有误"); }
};

TfrmException* OpenDialog() { return qobject_cast<TfrmException*>(QApplication::activeModalWidget()); }

// Sends the faulty event; inspect runs while the dialog is open and must close it.
void ThrowAndInspect(const std::function<void(TfrmException&)>& inspect) {
    TFaultyWidget w;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        TfrmException* d = OpenDialog();
        QVERIFY(d);
        seen = true;
        inspect(*d);
        if (d->isVisible()) d->accept();
    });
    QEvent e(QEvent::User);
    QApplication::sendEvent(&w, &e);  // returns once the dialog is closed
    QVERIFY(seen);
}

}  // namespace

class ExceptionDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;
    std::unique_ptr<TExtIniFile> ini;

private slots:
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        ini = std::make_unique<TExtIniFile>(env->Path("qzd.ini").toStdString());
        SysIni = ini.get();
        SetClientIdDir(env->Path("common").toStdString());
        TNetOptions o;
        o.Proxy.Mode = TProxyMode::None;
        SetDefaultNetOptions(o);
    }
    void cleanupTestCase() {
        SysIni = nullptr;
        env.reset();
    }

    void aThrownExceptionShowsTheDialog() {
        bool restarted = false;
        RestartHook() = [&] { restarted = true; };
        ThrowAndInspect([&](TfrmException& d) {
            QVERIFY(d.windowTitle().endsWith(QStringLiteral(" - 程序异常")));
            QVERIFY(d.lblText->text().startsWith(QStringLiteral("程序运行过程中出现异常，建议重新启动应用程序,")));
            QVERIFY(d.lblText->text().endsWith(QStringLiteral("\n\n过滤条件有误.")));
            const QString details = d.memDetails->toPlainText();
            QVERIFY(details.contains(QStringLiteral("Exception class: TFilterRunFault")) ||
                    details.contains(QStringLiteral("TFilterRunFault")));
            QVERIFY(details.contains(QStringLiteral("Exception message: 过滤条件有误")));
            // The stack of the throw, with readable names, not the handler's.
            QVERIFY2(details.contains(QStringLiteral("TFaultyWidget::RunFilters")), qPrintable(details.left(3000)));
            QVERIFY(details.contains(QStringLiteral("Modules:")));
            QVERIFY(d.memDetails->isHidden());
            d.btnDetails->click();
            QVERIFY(!d.memDetails->isHidden());
            QCOMPARE(d.btnDetails->text(), QStringLiteral("<< &Details"));
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QTest::keyClick(&d, Qt::Key_C, Qt::ControlModifier);
            const QString copied = QGuiApplication::clipboard()->text();
            QVERIFY(copied.contains(QStringLiteral("过滤条件有误")));
            QVERIFY(copied.contains(QStringLiteral("Exception message: 过滤条件有误")));
            // No address: the report cannot be sent, and the dialog says so.
            QVERIFY(!d.btnReport->isEnabled());
            d.btnRestart->click();
        });
        QVERIFY(restarted);
        RestartHook() = nullptr;
    }

    void theReportGoesToTheConfiguredAddress() {
        httplib::Server server;
        std::mutex mu;
        std::map<std::string, std::string> fields;
        server.Post("/bug/qzd", [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> g(mu);
            for (const auto& [name, file] : req.files) fields[name] = file.content;
            res.set_content("ok", "text/plain");
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread t([&] { server.listen_after_bind(); });
        SysIni->WriteString(kOnlineSection, "ApiUrl", "http://127.0.0.1:" + std::to_string(port) + "/");
        ThrowAndInspect([&](TfrmException& d) {
            QVERIFY(d.btnReport->isEnabled());
            d.btnReport->click();
            QTRY_VERIFY(d.lblReport->text().startsWith(QStringLiteral("恭喜，")));
        });
        server.stop();
        t.join();
        std::lock_guard<std::mutex> g(mu);
        QCOMPARE(QString::fromStdString(fields["vt"]), QString::fromStdString(ReadUserID()));
        QVERIFY(QString::fromStdString(fields["body"]).contains(QStringLiteral("Exception message: 过滤条件有误")));
        SysIni->EraseSection(kOnlineSection);
    }

    void theProgramGoesOnAfterTheDialog() {
        ThrowAndInspect([](TfrmException&) {});
        // The event loop still delivers events.
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        QTRY_VERIFY(ran);
    }
};

int main(int argc, char** argv) {
    // The handler keeps its crash file in the machine data folder: a scratch one here.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    TExceptionApp app(argc, argv);
    ExceptionDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ExceptionDialogTest.moc"
