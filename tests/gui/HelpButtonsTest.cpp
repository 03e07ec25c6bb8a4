// Every window's help button opens that window's own help page: a table of windows and topics,
// each window built, shown and its button pressed.
#include <QAbstractButton>
#include <QFile>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>

#include "GuiTestHelp.h"
#include "filter/BatFltSetForm.h"
#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "plugin/DllFltManageForm.h"
#include "result/ResultForms.h"
#include "shell/Help.h"
#include "shell/HelpForm.h"
#include "stat/ChipAssistantForm.h"
#include "stat/CodeStatForm.h"
#include "stat/FltAssistantForm.h"
#include "stat/HisStatForm.h"
#include "stat/MTStatForm.h"
#include "stat/Stat310Form.h"
#include "stat/StatConfigForm.h"
#include "validate/BatchFltForm.h"
#include "validate/Pick24Form.h"

using namespace qzd;
using namespace qzd::gui;

// The fixture is a private base here (no access word after the comma), so the slots reach its env
// and main members directly; QObject stays first, as moc expects.
class HelpButtonsTest : public QObject, TMainWindowFixture<TfrmMain> {
    Q_OBJECT

private slots:
    // QTest calls this after the application object exists, which the main window needs; the
    // fixture makes env before main, so the window starts in the fresh temporary folder with the
    // message hook in place.
    void initTestCase() {
        MakeMainWindow();
    }
    // The help window goes first, then main before env, the reverse of their making, so the window
    // is gone before its folder is removed and the message hook is cleared.
    void cleanupTestCase() {
        if (HelpWindow()) delete HelpWindow();
        main.reset();
        env.reset();
    }

    // Each entry gives a caption for the failure messages, the expected topic and a factory;
    // windows that take the main window get it through m. Both batch filter windows share
    // kHelpBatchFlt.
    void everyWindowsHelpButtonOpensItsOwnPage() {
        TfrmMain* m = main.get();
        const struct {
            const char* window;
            int topic;
            std::function<TfrmBase*()> make;
        } windows[] = {
            {"过滤插件管理器", kHelpPluginManager, [] { return new TfrmDllFltManage; }},
            {"定位去重复结果", kHelpDelPosRepeat, [m] { return new TfrmDelPosRepeat(m); }},
            {"过滤回收", kHelpFltCallback, [m] { return new TfrmFltCallback(m); }},
            {"历史数据统计", kHelpHisStat, [] { return new TfrmHisStat; }},
            {"投注结果统计", kHelpCodeStat, [] { return new TfrmCodeStat; }},
            {"媒体数据统计分析", kHelpMTStat, [] { return new TfrmMTStat; }},
            {"复式310统计", kHelpStat310, [] { return new TfrmStat310({"(01)(23)000000"}); }},
            {"统计参数设置", kHelpStatConfig, [] { return new TfrmStatConfig; }},
            {"投注助手", kHelpChipAssistant, [] { return new TfrmChipAssistant(CurIssue); }},
            {"过滤助手", kHelpFltAssistant, [] { return new TfrmFltAssistant(QStringLiteral("进球和值"), {}); }},
            {"批量过滤助手设置", kHelpBatFltSet, [] { return new TfrmBatFltSet; }},
            {"批量方案过滤", kHelpBatchFlt, [m] { return new TfrmBatchFlt(m); }},
            {"批量批量方案过滤", kHelpBatchFlt, [m] { return new TfrmBatBatFlt(m); }},
            {"24注校验选注", kHelpPick24, [m] { return new TfrmValidate26(m); }},
        };
        // An empty HelpDir means no help folder was found, so every page check below would fail;
        // this stops the test with one clear failure first.
        const QString dir = HelpDir();
        QVERIFY(!dir.isEmpty());
        for (const auto& w : windows) {
            const QString name = QString::fromUtf8(w.window);
            const QString page = HelpPageName(w.topic);
            QVERIFY2(QFile::exists(dir + page), qPrintable(name + ": no page " + page));
            // The unique_ptr destroys the form on every pass, even when a failed check returns
            // from the slot early.
            std::unique_ptr<TfrmBase> form(w.make());
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            auto* button = form->findChild<QAbstractButton*>("btnHelp");
            QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(name + ": no help button"));
            QCOMPARE(form->HelpContext, w.topic);
            button->click();
            QVERIFY2(HelpWindow() && HelpWindow()->isVisible(), qPrintable(name));
            QVERIFY2(HelpWindow()->CurrentPage() == page, qPrintable(name + ": " + HelpWindow()->CurrentPage()));
            // Deleting the help window makes the next click build a new one, so a page left open
            // from the previous window can never satisfy the next entry's check.
            delete HelpWindow();
            form->close();
        }
    }

    // Opened from a window near the corner of a small screen, the help window stays whole on it.
    void helpWindowFitsOnTheAvailableScreen() {
        // This window stands in for any window that has a help button.
        TfrmDllFltManage w;
        const QRect avail = w.screen()->availableGeometry();
        // The form's top-left is put 120 px left of and 90 px above the bottom-right corner of the
        // usable area, so a help window placed next to it would run off the screen unless it is
        // moved back inside.
        w.move(avail.right() - 120, avail.bottom() - 90);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QAbstractButton*>("btnHelp")->click();
        QVERIFY(HelpWindow() && HelpWindow()->isVisible());
        // frameGeometry includes the title bar and borders, so the whole frame must fit, not just
        // the page area.
        QVERIFY2(avail.contains(HelpWindow()->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                .arg(HelpWindow()->frameGeometry().x())
                                .arg(HelpWindow()->frameGeometry().y())
                                .arg(HelpWindow()->frameGeometry().width())
                                .arg(HelpWindow()->frameGeometry().height())
                                .arg(avail.width())
                                .arg(avail.height())));
        delete HelpWindow();
    }
};

// QTEST_MAIN creates the application object and then runs the private slots in declaration order.
QTEST_MAIN(HelpButtonsTest)
#include "HelpButtonsTest.moc"
