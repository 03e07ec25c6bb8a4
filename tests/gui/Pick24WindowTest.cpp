// 24注校验选注: the menu entry, the three pages on the main result set, the refusals that leave the
// set alone, the statistics table and chart, and the state the window keeps.
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/ShareFunc.h"
#include "shell/TextFile.h"
#include "stat/StatChart.h"
#include "validate/Pick24Form.h"

using namespace qzd;
using namespace qzd::gui;

namespace {
// 00000000 and its 24 one-away neighbours.
std::vector<std::string> Star() {
    // The centre string comes first, then for each of the 8 positions the three strings with '1',
    // '2' or '3' there, so the set holds 1 + 8 × 3 = 25 lines. The centre differs from all 24
    // others in one place. Each neighbour differs in one place from the centre and from the two
    // others at its position (3 in all), and in two places from the remaining 21.
    std::vector<std::string> out{"00000000"};
    for (int pos = 0; pos < 8; ++pos)
        for (char c = '1'; c <= '3'; ++c) {
            std::string s(8, '0');
            s[pos] = c;
            out.push_back(s);
        }
    return out;
}
}  // namespace

class Pick24WindowTest : public QObject, TMainWindowFixture<TfrmMain> {
    Q_OBJECT

private slots:
    // One main window serves every slot, so each slot sets the result lines it needs itself.
    void initTestCase() {
        MakeMainWindow();
    }
    // Cleared before each slot so that env->Last() can only show a message from the current slot.
    void init() { env->messages.clear(); }
    // The main window is released before the environment.
    void cleanupTestCase() {
        main.reset();
        env.reset();
    }

    void menuEntryExpandsTheSetAndKeepsItForUndo() {
        QVERIFY(FindMenuHandler(QStringLiteral("24注校验选注")));
        // "0000000(01)" is one compound record whose last position takes 0 or 1. Opening the
        // window expands it to two lines, even though the dialog is then rejected.
        SetLines({"0000000(01)", "33333333"});
        int page = -1;
        // Registered before the menu handler runs: the handler blocks in the modal dialog, which
        // this callback reads and then rejects.
        WhenModal<TfrmValidate26>([&](TfrmValidate26& dlg) {
            page = dlg.pageFlt->currentIndex();
            dlg.reject();
        });
        (*FindMenuHandler(QStringLiteral("24注校验选注")))(*main);
        QCOMPARE(page, int(TfrmValidate26::kPageFast));  // the fast page comes first time
        QCOMPARE(Lines(), (std::vector<std::string>{"00000000", "00000001", "33333333"}));
        QVERIFY(main->actUndo->isEnabled());
        // Undo brings back the compound record as it was before the expansion.
        main->Undo();
        QCOMPARE(Lines(), (std::vector<std::string>{"0000000(01)", "33333333"}));

        // With an empty set the handler stops at its message, so no modal callback is needed.
        SetLines({});
        (*FindMenuHandler(QStringLiteral("24注校验选注")))(*main);
        QCOMPARE(env->Last(), QStringLiteral("对不起，投注结果为空，请先进行投注操作！"));
    }

    void eachPageRunsItsPick() {
        struct Case {
            int Page;
            std::function<void(TfrmValidate26&)> Set;
            int After;
        } cases[] = {
            {TfrmValidate26::kPageFast,
             [](TfrmValidate26& d) {
                 d.edtFastMin->setValue(24);
                 d.edtFastMax->setValue(24);
             },
             1},
            {TfrmValidate26::kPageStandard, [](TfrmValidate26&) {}, 1},  // k = 7 at 16..24 at start
            {TfrmValidate26::kPageStandard,
             [](TfrmValidate26& d) {
                 d.chkShot[6]->setChecked(false);
                 d.chkShot[5]->setChecked(true);  // 6 shared positions: the neighbours have 21 each
                 d.edtShotA[5]->setValue(21);
                 d.edtShotB[5]->setValue(21);
             },
             24},
            {TfrmValidate26::kPageGroup,
             [](TfrmValidate26& d) {
                 d.SetSelectStr("YYYYYYYY");
                 d.cbxMin->setCurrentText("3");
                 d.cbxMax->setCurrentText("3");
                 d.AddLine();
             },
             24},
        };
        for (const Case& c : cases) {
            SetLines(Star());
            TfrmValidate26 dlg(main.get());
            dlg.pageFlt->setCurrentIndex(c.Page);
            c.Set(dlg);
            QVERIFY(dlg.Execute());
            // The total and the closing message are both checked, so the kept count must agree
            // with what the user is told.
            QCOMPARE(ResultChips->LineTotal, int64_t(c.After));
            QCOMPARE(env->Last(), QStringLiteral("处理后总投注数为：%1注").arg(c.After));
        }
        // The last case leaves the 24 neighbours in their generated order, which is the star
        // without its centre.
        const std::vector<std::string> star = Star();
        QCOMPARE(Lines(), std::vector<std::string>(star.begin() + 1, star.end()));
    }

    // Each of these inputs makes Execute return false with a message, and the 25 lines stay as
    // they were.
    void refusalsLeaveTheSetAlone() {
        struct Case {
            int Page;
            std::function<void(TfrmValidate26&)> Set;
            const char* Message;
        } cases[] = {
            {TfrmValidate26::kPageGroup, [](TfrmValidate26&) {}, "校验条件为空，请先设置校验条件！"},
            {TfrmValidate26::kPageFast,
             [](TfrmValidate26& d) {
                 d.edtFastMin->setValue(5);
                 d.edtFastMax->setValue(4);
             },
             "对不起，最小范围值不能最大范围值，请重新设置！"},
            {TfrmValidate26::kPageStandard,
             [](TfrmValidate26& d) {
                 d.chkCanErr->setChecked(true);
                 d.edtCanErr1->setValue(2);
                 d.edtCanErr2->setValue(1);
             },
             "对不起，最小范围值不能最大范围值，请重新设置！"},
        };
        for (const Case& c : cases) {
            // init runs once per slot, so messages are cleared per case here for env->Last() to
            // belong to this case.
            env->messages.clear();
            SetLines(Star());
            TfrmValidate26 dlg(main.get());
            dlg.pageFlt->setCurrentIndex(c.Page);
            c.Set(dlg);
            QVERIFY(!dlg.Execute());
            QCOMPARE(env->Last(), QString::fromUtf8(c.Message));
            QCOMPARE(ResultChips->LineTotal, int64_t(25));
        }
    }

    void toleranceAndFileButtonsFollowThePage() {
        TfrmValidate26 dlg(main.get());
        // The box is ticked first, so whether its range field is enabled depends only on the page.
        dlg.chkCanErr->setChecked(true);
        const struct {
            int Page;
            bool Tol, Files;
        } cases[] = {{TfrmValidate26::kPageStandard, true, false},
                     {TfrmValidate26::kPageGroup, true, true},
                     {TfrmValidate26::kPageFast, false, false}};
        for (const auto& c : cases) {
            dlg.pageFlt->setCurrentIndex(c.Page);
            QCOMPARE(dlg.chkCanErr->isEnabled(), c.Tol);
            QCOMPARE(dlg.edtCanErr1->isEnabled(), c.Tol);
            QCOMPARE(dlg.btnSave->isEnabled(), c.Files);
            QCOMPARE(dlg.btnLoad->isEnabled(), c.Files);
        }
        // Only k = 7 is ticked at start; the ranges of the others wait for their box.
        QVERIFY(dlg.chkShot[6]->isChecked() && dlg.edtShotA[6]->isEnabled());
        QCOMPARE(dlg.edtShotA[6]->value(), 16);
        QCOMPARE(dlg.edtShotB[6]->maximum(), 24);
        QVERIFY(!dlg.chkShot[0]->isChecked() && !dlg.edtShotA[0]->isEnabled());
        QCOMPARE(dlg.edtShotB[0]->maximum(), 10000);
        QCOMPARE(dlg.cbxMin->currentText(), QStringLiteral("8"));
        QCOMPARE(dlg.cbxMax->currentText(), QStringLiteral("24"));
        // Show loads the kept state, so it must come before the page is set, or it would override
        // that page.
        if (!qgetenv("QZD_SCREENSHOT_DIR").isEmpty()) dlg.show();  // reads the kept state: before the page is set
        dlg.pageFlt->setCurrentIndex(TfrmValidate26::kPageStandard);
        ScreenShot(dlg, "frmValidate26Standard");
        dlg.pageFlt->setCurrentIndex(TfrmValidate26::kPageGroup);
        dlg.SetSelectStr("YYYYnnnn");
        dlg.AddLine();
        ScreenShot(dlg, "frmValidate26Group");
    }

    // The fast range 24..24 matches only the centre. The table counts 1 line with 24 partners and
    // 24 lines with 3. The chart has one point for each count from 0 to 24.
    void statisticsShowTableAndChart() {
        SetLines(Star());
        TfrmValidate26 dlg(main.get());
        dlg.show();  // the kept state is read now; the range below is set after it
        dlg.pageFlt->setCurrentIndex(TfrmValidate26::kPageFast);
        dlg.edtFastMin->setValue(24);
        dlg.edtFastMax->setValue(24);
        QVERIFY(dlg.ShowStat());
        QCOMPARE(dlg.LastStat().Lines[24], int64_t(1));
        QCOMPARE(dlg.LastStat().Lines[3], int64_t(24));
        QCOMPARE(dlg.chtStat->PointCount(), 25);
        const QString page = dlg.webStat->toPlainText();
        QVERIFY(page.contains(QStringLiteral("符合条件注")));
        // 96.00% is 24 of the 25 lines.
        QVERIFY(page.contains(QStringLiteral("96.00%")));
        QVERIFY(Q(ReadFromTextFile(GetAppPathFile("~temp.htm"))).contains(QStringLiteral("错一场注数")));
        // ShowStat only computes and displays; the result set keeps all 25 lines.
        QCOMPARE(ResultChips->LineTotal, int64_t(25));  // statistics change nothing
        ScreenShot(dlg, "frmValidate26");
    }

    // The first window is rejected and destroyed in its own scope. Its page, fast minimum and the
    // third shot box with its range must still be read back by the next window on show.
    void windowKeepsItsState() {
        {
            TfrmValidate26 dlg(main.get());
            dlg.show();
            dlg.pageFlt->setCurrentIndex(TfrmValidate26::kPageStandard);
            dlg.edtFastMin->setValue(3);
            dlg.chkShot[2]->setChecked(true);
            dlg.edtShotB[2]->setValue(500);
            dlg.reject();
        }
        TfrmValidate26 dlg(main.get());
        dlg.show();
        QCOMPARE(dlg.pageFlt->currentIndex(), int(TfrmValidate26::kPageStandard));
        QCOMPARE(dlg.edtFastMin->value(), 3);
        QVERIFY(dlg.chkShot[2]->isChecked() && dlg.edtShotA[2]->isEnabled());
        QCOMPARE(dlg.edtShotB[2]->value(), 500);
        dlg.reject();
    }
};

QTEST_MAIN(Pick24WindowTest)
#include "Pick24WindowTest.moc"
