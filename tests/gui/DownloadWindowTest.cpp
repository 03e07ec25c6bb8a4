// The download window and the data update in the desktop app, against the sample site on
// loopback: the window's texts, the whole update from the menu, 取消 in the middle, the start-up
// reminder, and the cover-table download of the shrink modes. Screenshots go to screenshots/.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include "../core/net/LoopbackSite.h"
#include "GuiTestHelp.h"
#include "data/DataImport.h"
#include "data/DataUpdatePrompt.h"
#include "data/DbIni.h"
#include "data/DownLoadForm.h"
#include "main/MainWindow.h"
#include "net/DataServer.h"
#include "shell/IniFile.h"

using qzd::gui::TfrmDownLoad;
using qzd::gui::TfrmMain;
using qzd::test::LoopbackServer;

namespace {

// Next to the test program (the main window moves the working folder to the application folder).
void Shot(QWidget* w, const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name + ".png");
}

// qzd.ini of the test's application folder: the server, and no sample-data offer; the user store
// (data mark, update times) of the test's own folder.
void WriteIni(const TGuiTestEnv& env, const std::string& base) {
    QDir().mkpath(env.Path("store"));
    qzd::SetUserStoreDir(env.Path("store").toStdString());
    qzd::TExtIniFile ini(env.Path("app/qzd.ini").toStdString(), false);
    ini.WriteString("SYSTEM", "daturl", base);
    ini.WriteBool("SYSTEM", "OfferSampleData", false);
    ini.WriteBool("SYSTEM", "rdbNotUseProxy", true);
    ini.WriteBool("SYSTEM", "rdbUseSysProxy", false);
    ini.Save();
}

TfrmDownLoad* OpenDownloadWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TfrmDownLoad*>(w); d && d->isVisible()) return d;
    return nullptr;
}

void TriggerMenu(TfrmMain& w, const QString& caption) {
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == caption && a->isEnabled()) {
            a->trigger();
            return;
        }
    QFAIL(qPrintable("no live entry " + caption));
}

}  // namespace

class DownloadWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowTexts() {
        TGuiTestEnv env;
        TfrmDownLoad w;
        QCOMPARE(w.windowTitle(), QStringLiteral("数据更新"));
        QCOMPARE(w.lblTitle->text(), QStringLiteral("正在更新数据"));
        QCOMPARE(w.lblHint->text(), QStringLiteral("请确认您的计算机已经接入了互连网。"));
        QCOMPARE(w.lblInfo->text(), QStringLiteral("下载数据,请稍候..."));
        QCOMPARE(w.lblStep->text(), QStringLiteral("步骤 1/1    "));
        QCOMPARE(w.btnCancel->text(), QStringLiteral("取消(&C)"));
        w.show();
        QVERIFY(!w.pb->isHidden());
        QVERIFY(w.Animate1->isHidden());
        Shot(&w, "DownloadWindow");
    }

    void menuRunsTheWholeUpdate() {
        TGuiTestEnv env;
        LoopbackServer server;
        WriteIni(env, server.Base());
        TfrmMain w;
        w.StartUp({});
        bool sawWindow = false, shot = false;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] {
            TfrmDownLoad* d = OpenDownloadWindow();
            if (!d) return;
            sawWindow = true;
            if (!shot && d->pb->value() > 100) {
                shot = true;
                Shot(d, "DownloadWindowRunning");
            }
        });
        probe.start(20);
        TriggerMenu(w, QStringLiteral("数据更新"));
        probe.stop();
        QVERIFY(sawWindow);
        QVERIFY2(env.Last().startsWith(QStringLiteral("恭喜，数据更新完成")), qPrintable(env.Last()));
        QCOMPARE(w.cbxIssue->count(), 597);
        QCOMPARE(qzd::GetLocalSince(qzd::UserStore()), int64_t(20260304));
        // The other caption runs the same command: nothing new now.
        TriggerMenu(w, QStringLiteral("期号开奖数据下载"));
        QVERIFY2(env.Last().startsWith(QStringLiteral("恭喜，")), qPrintable(env.Last()));
        QCOMPARE(w.cbxIssue->count(), 597);
    }

    void cancelKeepsTheDatabaseAsItWas() {
        TGuiTestEnv env;
        LoopbackServer server;
        WriteIni(env, server.Base());
        TfrmMain w;
        w.StartUp({});
        QTimer press;
        connect(&press, &QTimer::timeout, [&] {
            if (TfrmDownLoad* d = OpenDownloadWindow(); d && d->pb->value() > 5) QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        });
        press.start(5);
        TriggerMenu(w, QStringLiteral("数据更新"));
        press.stop();
        QCOMPARE(env.Last(), QString::fromUtf8(qzd::kMsgImportCancelled));
        QCOMPARE(w.cbxIssue->count(), 0);
        QCOMPARE(qzd::GetLocalSince(qzd::UserStore()), int64_t(0));
    }

    void startUpReminderAsksOnlyWhenTheServerIsNewer() {
        TGuiTestEnv env;
        qzd::gui::DataMarkCheckDelayMs() = 0;
        {
            // No server set: nothing is contacted, nothing asked.
            LoopbackServer server;
            WriteIni(env, "");
            TfrmMain w;
            w.StartUp({});
            QTest::qWait(300);
            QCOMPARE(server.Requests(), 0);
            QVERIFY(!env.messages.contains(QString::fromUtf8(qzd::kMsgUpdateAsk)));
        }
        LoopbackServer server;
        WriteIni(env, server.Base());
        env.answer = QMessageBox::No;
        {
            TfrmMain w;
            w.StartUp({});
            QTRY_COMPARE(env.messages.count(QString::fromUtf8(qzd::kMsgUpdateAsk)), 1);
            QCOMPARE(w.cbxIssue->count(), 0);  // "否": nothing fetched
        }
        qzd::SaveUpdateSince(qzd::UserStore(), 20260304);
        TfrmMain w;
        w.StartUp({});
        QTest::qWait(500);
        QCOMPARE(env.messages.count(QString::fromUtf8(qzd::kMsgUpdateAsk)), 1);  // not newer: not asked
    }

    // The reminder's look-up runs on a background thread: it is owned and ends with the window,
    // even while the server keeps it waiting (here one line every 100 ms for up to 20 s).
    void reminderLookUpEndsWithTheWindow() {
        TGuiTestEnv env;
        qzd::gui::DataMarkCheckDelayMs() = 0;
        LoopbackServer server;
        server.SetFault("/since", qzd::test::TFault::Drip);
        WriteIni(env, server.Base());
        {
            TfrmMain w;
            w.StartUp({});
            QTRY_COMPARE(server.Dripping(), 1);
        }
        QElapsedTimer gone;
        gone.start();
        QTRY_COMPARE_WITH_TIMEOUT(server.Dripping(), 0, 3000);
        qInfo("the look-up ended %lld ms after the window", static_cast<long long>(gone.elapsed()));
        QVERIFY(!env.messages.contains(QString::fromUtf8(qzd::kMsgUpdateAsk)));
    }

    // A failed update names the file and what was wrong, and keeps the database and the data mark.
    void failedUpdateSaysWhyAndKeepsEverything() {
        TGuiTestEnv env;
        LoopbackServer server;
        server.SetFault("/data/xml/issue_2011.sql", qzd::test::TFault::Error);
        WriteIni(env, server.Base());
        TfrmMain w;
        w.StartUp({});
        TriggerMenu(w, QStringLiteral("数据更新"));
        QVERIFY2(env.Last().startsWith(QStringLiteral("对不起，数据更新失败：data/xml/issue_2011.sql 下载失败：服务器返回 HTTP 500")),
                 qPrintable(env.Last()));
        QCOMPARE(w.cbxIssue->count(), 0);
        QCOMPARE(qzd::GetLocalSince(qzd::UserStore()), int64_t(0));
    }

    void coverTablesAreDownloadedAndUnpacked() {
        TGuiTestEnv env;
        LoopbackServer server;
        WriteIni(env, server.Base());
        TfrmMain w;
        QDir(env.Path("app/Matrix")).removeRecursively();
        QVERIFY(qzd::gui::CoverTableDownload(&w)());
        QVERIFY(QFile::exists(env.Path("app/Matrix/yxb.dll")));
        QVERIFY(!QFile::exists(env.Path("app/~dl.unpack")));
    }
};

QTEST_MAIN(DownloadWindowTest)
#include "DownloadWindowTest.moc"
