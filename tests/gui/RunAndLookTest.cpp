// The progress window's runs, the message boxes' buttons and Qt's own texts.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "GuiTestHelp.h"
#include "filter/ProgressForm.h"
#include "shell/AppLook.h"
#include "shell/MsgBox.h"
#include "shell/Progress.h"

using namespace qzd::gui;

class RunAndLookTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    void initTestCase() { env = std::make_unique<TGuiTestEnv>(); }
    void cleanup() {
        TfrmProgress::ShowDelayMs() = 0;
        TfrmProgress::frmProgressFree();
    }
    void cleanupTestCase() { env.reset(); }

    // An exception in the work fails the run with its message; every run starts with an empty
    // message, so an old one never shows.
    void workerExceptionFailsTheRun() {
        TfrmProgress* p = TfrmProgress::frmProgress();
        bool endRan = false;
        const bool ok = p->Work(
            nullptr, [&] { endRan = true; }, nullptr,
            []() -> bool { throw std::runtime_error("磁盘已满"); });
        QVERIFY(!ok);
        QVERIFY(endRan);
        QCOMPARE(QString::fromStdString(TfrmProgress::RunMsg()), QStringLiteral("对不起，运行时出错：磁盘已满！"));
        QVERIFY(p->Work(nullptr, nullptr, nullptr, [] { return true; }));
        QVERIFY(TfrmProgress::RunMsg().empty());

        TfrmProgress::RunMsg() = "旧的消息";
        QVERIFY(!p->FilterExecute(nullptr, nullptr, [] { throw std::runtime_error("坏"); }));
        QCOMPARE(QString::fromStdString(TfrmProgress::RunMsg()), QStringLiteral("对不起，运行时出错：坏！"));
        TfrmProgress::RunMsg() = "旧的消息";
        QVERIFY(p->FilterExecute(nullptr, nullptr, [] {}));
        QVERIFY(TfrmProgress::RunMsg().empty());
    }

    // A run that ends at once never shows the window; a longer one does, and closes it before
    // its end step.
    void windowShowsOnlyForLongerRuns() {
        TfrmProgress* p = TfrmProgress::frmProgress();
        TfrmProgress::ShowDelayMs() = 5000;
        QVERIFY(p->Work(nullptr, nullptr, nullptr, [] { return true; }));
        QVERIFY(!p->ShownInLastRun());

        TfrmProgress::ShowDelayMs() = 20;
        bool visibleAtEnd = true;
        QVERIFY(p->Work(nullptr, [&] { visibleAtEnd = p->isVisible(); }, nullptr, [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        }));
        QVERIFY(p->ShownInLastRun());
        QVERIFY(!visibleAtEnd);
    }

    // A run on the user-interface thread (shrinking) shows the window only when it lasts.
    void uiThreadRunShowsOnlyWhenItLasts() {
        TfrmProgress* p = TfrmProgress::frmProgress();
        TfrmProgress::ShowDelayMs() = 5000;
        p->ProgressShow();
        QCoreApplication::processEvents();
        QVERIFY(!p->isVisible());
        p->close();
        TfrmProgress::ShowDelayMs() = 10;
        p->ProgressShow();
        QTRY_VERIFY(p->isVisible());
        p->close();
        QVERIFY(!p->isVisible());
    }

    // 取消 is offered in a busy run too, and stops a run that polls the flag.
    void busyRunsCanBeCancelled() {
        TfrmProgress* p = TfrmProgress::frmProgress();
        bool cancelSeen = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (p->isVisible() && p->btnCancel->isVisible() && p->btnCancel->isEnabled()) {
                cancelSeen = true;
                QTest::mouseClick(p->btnCancel, Qt::LeftButton);
                timer.stop();
            }
        });
        timer.start(5);
        const auto started = std::chrono::steady_clock::now();
        const bool ok = p->Work(nullptr, nullptr, [p] { p->SetWorkMode(true); }, [&] {
            while (!qzd::UserCancelFlag().load() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return !qzd::UserCancelFlag().load();
        });
        QVERIFY(cancelSeen);
        QVERIFY(!ok);
    }

    // Question boxes name their buttons "是" and "否".
    void questionButtonsReadYesNo() {
        MsgHook() = nullptr;
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (auto* b : box->buttons()) texts << b->text();
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(ShowQuestion(QStringLiteral("继续吗？")), QMessageBox::No);
        env->InstallHook();
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
    }

    // Qt's own texts (file dialogs, text-box menus) come in Chinese.
    void qtTextsAreChinese() {
        QVERIFY(InstallQtChinese(*qApp));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (auto* a : menu->actions()) texts << a->text();
        QVERIFY2(texts.join('|').contains(QStringLiteral("复制")), qPrintable(texts.join('|')));
    }

    void iconHasTheUsualSizes() {
        const QIcon icon = AppIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        const QImage img = AppIconImage(64);
        QCOMPARE(img.pixelColor(20, 34), QColor(Qt::white));  // the ball
        QCOMPARE(img.pixelColor(32, 32).red(), 0x20);        // its centre
        QCOMPARE(img.pixelColor(6, 32), QColor(0x1f, 0x5f, 0xbf));  // the tile
    }
};

QTEST_MAIN(RunAndLookTest)
#include "RunAndLookTest.moc"
