/*
 * Drives the main window through its own slots and widgets: building it, the issue box, bet and
 * filter runs, paging, result popups, scheme files, result files, tolerance rules, cancelling and
 * a database that fails to open. Every test builds its own TfrmMain, but the result set
 * (qzd::ResultChips, FltResultChips), the change flag ProjModified, CurIssue, SysIni and dmLottery
 * are globals that outlive each window, so tests set the state they need themselves. TGuiTestEnv
 * records each message the window shows and answers its questions with env->answer. FileDialogHook
 * stands in for the file dialog and is reset to nullptr after use.
 */
#include <QLabel>
#include <QRegularExpression>
#include <filesystem>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/ChipFrames.h"
#include "chip/ModePanel.h"
#include "filter/CommFltFrame.h"
#include "filter/FltBaseForm.h"
#include "filter/ProgressForm.h"
#include "main/MainWindow.h"
#include "data/Database.h"
#include "model/ChipStream.h"
#include "shell/IniFile.h"
#include "model/LotteryGlobals.h"
#include "shell/FormBase.h"
#include "shell/TextFile.h"
#include "stat/CodeStatForm.h"

using qzd::gui::TfrmMain;

namespace {
// A result set of n single lines (line ids 0..n-1).
void FillLines(int n) {
    // Replaces the global result set directly, without going through the window; the window shows
    // it only after AssignResult.
    qzd::ResultChips->SetAllChipBin(FirstLines(n), n);
}

// Whether the progress window is on screen.
bool ProgressVisible() {
    // The progress window is its own top-level widget, so it is found among them by object name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmProgress") && w->isVisible()) return true;
    return false;
}

// Sets the bet and selects the banker mode on page 0, with min and max limiting the range. With
// "(01)(01)(01)(01)0000" positions 1 to 4 each take 0 or 1, and positions 5 to 8 take 0 only.
void SetDanTuo(TfrmMain& w, const char* chip, int lo, int hi) {
    w.fraChip->SetChip(chip);
    w.pgcChipMode->setCurrentIndex(0);
    w.pgcChipMode->rdbDanTuo->setChecked(true);
    w.pgcChipMode->cbxDtMin->setCurrentText(QString::number(lo));
    w.pgcChipMode->cbxDtMax->setCurrentText(QString::number(hi));
}
}  // namespace

// Tests run in declaration order; closeSavesTheLastSchemeForTheNextStart and
// databaseFailureIsReportedAtStart change the application's files and set them back.
class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    void initTestCase() { env = std::make_unique<TGuiTestEnv>(); }
    // Clears the recorded messages and makes Yes the answer to every question.
    void init() { env->messages.clear(); env->answer = QMessageBox::Yes; }
    void cleanupTestCase() { env.reset(); }

    void showsCaptionAndColumnHeaders() {
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // [*] is the placeholder Qt replaces with the change mark when the window is modified.
        QCOMPARE(window.windowTitle(), QStringLiteral("未命名[*] – qzd"));
        QVERIFY(!window.isWindowModified());
        QStringList headers;
        for (auto* label : window.findChildren<QLabel*>()) headers << label->text();
        QVERIFY(headers.contains(QStringLiteral("① 设置投注复式并投注")));
        QVERIFY(headers.contains(QStringLiteral("② 设置过滤条件并过滤")));
        QVERIFY(headers.contains(QStringLiteral("③ 投注结果")));
        QCOMPARE(window.stpInfo->text(), QStringLiteral("就绪"));
        QCOMPARE(window.stpChip->text(), QStringLiteral("原式：选号个数 8，共 1 注"));
        QVERIFY(!window.actUndo->isEnabled());
        QVERIFY(!window.actRedo->isEnabled());
        // The first total-tolerance box offers 48 entries, and the second starts at 4.
        QCOMPARE(window.cbxTotalErr1->count(), 48);
        QCOMPARE(window.cbxTotalErr2->currentText(), QStringLiteral("4"));
    }

    void issueBoxShowsIssuesDeadlineAndTeams() {
        TfrmMain w;
        const std::vector<std::string> rows = {
            "INSERT INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2, Count3, Bonus3, "
            "Memo) VALUES ('2010001', '2010-08-14', '00100030', 0, 0, 0, 0, 0, 0, 0, '');",
            "INSERT INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2, Count3, Bonus3, "
            "Memo) VALUES ('2010002', '2010-08-21', '', 0, 0, 0, 0, 0, 0, 0, '');",
            "INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) VALUES ('2010002', 1, 'Man "
            "United', 'Newcastle', 10);",
        };
        // Inserts two issues and one fixture row (item 1 of 2010002); the count 3 is the number of
        // statements run.
        QCOMPARE(qzd::dmLottery.ExecuteUpdate(rows), 3);
        w.RefreshIssues();
        QCOMPARE(w.cbxIssue->count(), 2);
        QCOMPARE(w.cbxIssue->currentText(), QStringLiteral("2010002"));  // no issue open: the first
        QCOMPARE(w.lblDeadline->text(), QStringLiteral("2010-08-21 截止"));
        QCOMPARE(w.fraChip->TeamName(0), QStringLiteral("Man United"));
        QCOMPARE(w.fraChip->TeamName(1), QStringLiteral("Newcastle"));
        // Items without a stored fixture show the default host name.
        QCOMPARE(w.fraChip->TeamName(2), QStringLiteral("主队"));
        w.cbxIssue->setCurrentIndex(1);
        // Choosing an issue in the box sets the global CurIssue; 2010001 has no fixtures here.
        QCOMPARE(QString::fromStdString(qzd::CurIssue), QStringLiteral("2010001"));
        QCOMPARE(w.fraChip->TeamName(0), QStringLiteral("主队"));
        // Issues whose sale has closed are left out when the setting says so.
        qzd::SysIni->WriteBool("SYSTEM", "chkShowExceed", false);
        // Both inserted issues have end dates in the past, so the box is empty.
        w.RefreshIssues();
        QCOMPARE(w.cbxIssue->count(), 0);
        // Restores the setting and empties both tables for the tests that follow.
        qzd::SysIni->WriteBool("SYSTEM", "chkShowExceed", true);
        qzd::dmLottery.ExecuteUpdate(std::vector<std::string>{"DELETE FROM FL_Player;", "DELETE FROM FL_Issue;"});
    }

    void betWithHashIsRefusedAndKeepsTheResultSet() {
        TfrmMain w;
        FillLines(5);
        w.AssignResult(1, true);
        // A # in the bet makes it incomplete; the run is refused and the five lines stay.
        w.fraChip->SetChip("#(01)000000");
        QTest::mouseClick(w.btnChip, Qt::LeftButton);
        QCOMPARE(env->Last(), QStringLiteral("对不起，投注复式不完整，请重新设置！"));
        QCOMPARE(qzd::ResultChips->LineTotal, 5);
        QCOMPARE(w.lblTotal->text(), QStringLiteral("5"));
    }

    void pagingThroughFifteenHundredRecords() {
        TfrmMain w;
        // 1500 lines at 1000 a page make two pages; page 2 holds 500 rows and numbers its first
        // row 1001.
        FillLines(1500);
        w.AssignResult(1, true);
        QCOMPARE(w.edtPage->text(), QStringLiteral("1"));
        QCOMPARE(w.lblPageCount->text(), QStringLiteral("/ 2"));
        QCOMPARE(w.lstResult->rowCount(), 1000);
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        // The second Next on the last page stays on page 2.
        QTest::mouseClick(w.btnNext, Qt::LeftButton);
        QCOMPARE(w.edtPage->text(), QStringLiteral("2"));
        QCOMPARE(w.lstResult->rowCount(), 500);
        QCOMPARE(w.lstResult->item(0, 0)->text(), QStringLiteral("1001"));
        w.edtPage->setText("0");
        // Page 0 is raised to 1, and 9 is lowered to the last page, 2.
        QTest::mouseClick(w.btnGo, Qt::LeftButton);
        QCOMPARE(w.edtPage->text(), QStringLiteral("1"));
        w.edtPage->clear();
        QTest::keyClicks(w.edtPage, "9x");  // the field takes digits only
        QCOMPARE(w.edtPage->text(), QStringLiteral("9"));
        QTest::keyClick(w.edtPage, Qt::Key_Return);
        QCOMPARE(w.edtPage->text(), QStringLiteral("2"));
        w.edtPage->setText("");
        QTest::mouseClick(w.btnGo, Qt::LeftButton);
        QCOMPARE(env->Last(), QStringLiteral("对不起，请输入正确的页码！"));
    }

    void rightClickOnTheEmptyListOpensNoMenu() {
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // An empty set still shows one row, but HasResult is false, so the menu refuses both row 0
        // and row -1.
        qzd::ResultChips->Clear();
        qzd::ResultChips->UpdateHead();
        w.AssignResult(1, true);
        QCOMPARE(w.lstResult->rowCount(), 1);
        QVERIFY(!w.HasResult());
        QVERIFY(!w.ResultPopup(0, w.mapToGlobal(QPoint(10, 10))));
        QVERIFY(!w.ResultPopup(-1, w.mapToGlobal(QPoint(10, 10))));
        QVERIFY(!w.mnuResult->isVisible());
        FillLines(3);
        w.AssignResult(1, true);
        // With lines present the menu opens and selects the row that was clicked.
        QVERIFY(w.ResultPopup(1, w.mapToGlobal(QPoint(10, 10))));
        QVERIFY(w.mnuResult->isVisible());
        QCOMPARE(w.lstResult->currentRow(), 1);
        w.mnuResult->hide();
    }

    // 投注结果统计 from the result list's popup counts the current result set in its own window.
    void resultPopupOpensTheResultStatistics() {
        TfrmMain w;
        w.show();
        FillLines(3);
        w.AssignResult(1, true);
        QVERIFY(w.ResultPopup(0, w.mapToGlobal(QPoint(10, 10))));
        // The entry is found by object name, must belong to the menu, and must be enabled.
        auto* entry = w.findChild<QAction*>("actResultCodeStat");
        QVERIFY(entry);
        QVERIFY(w.mnuResult->actions().contains(entry));
        QCOMPARE(entry->text(), QStringLiteral("投注结果统计"));
        QVERIFY(entry->isEnabled());
        // The menu is hidden before the entry is triggered.
        w.mnuResult->hide();
        entry->trigger();
        auto* stat = w.findChild<qzd::gui::TfrmCodeStat*>("frmCodeStat");
        QVERIFY(stat);
        QVERIFY(stat->isVisible());
        // Three lines that differ in one place only: that place splits them, the others hold all three.
        const QString list = stat->ListText();
        // A code held by all three lines shows 3 (100.00%), and one held by a single line shows 1
        // (33.33%), rounded to two decimals.
        QVERIFY2(list.contains(QStringLiteral("3 (100.00%)")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("1 (33.33%)")), qPrintable(list));
        stat->close();
    }

    void selectButtonTogglesThePageFromItsFirstBox() {
        TfrmMain w;
        // The select button of page 高级A; a row belongs to the page when its box has the same
        // parent as the button.
        auto* select = w.findChild<QPushButton*>("btnSupSelect0");
        QVERIFY(select);
        w.supRows[1].chk->setChecked(true);  // 分组场次, first row of 高级A
        // Because the page's first box is checked, the first click clears the whole page and the
        // second checks it all.
        QTest::mouseClick(select, Qt::LeftButton);
        int checkedA = 0, rowsA = 0;
        for (int n = 1; n <= 33; ++n) {
            if (w.supRows[n].chk->parentWidget() != select->parentWidget()) continue;
            ++rowsA;
            checkedA += w.supRows[n].chk->isChecked();
        }
        // 高级A holds 15 of the 33 rows.
        QCOMPARE(rowsA, 15);
        QCOMPARE(checkedA, 0);
        QTest::mouseClick(select, Qt::LeftButton);
        for (int n = 1; n <= 33; ++n)
            if (w.supRows[n].chk->parentWidget() == select->parentWidget()) QVERIFY(w.supRows[n].chk->isChecked());
        QVERIFY(!w.supRows[13].chk->isChecked());  // 超级媒体 stands on 高级B
    }

    void toleranceBoxesNeedTheTotalToleranceBox() {
        TfrmMain w;
        // Rows 3 and 20 and common filter 0 are checked; row 4 and common filter 1 are not.
        w.supRows[3].chk->setChecked(true);
        w.supRows[20].chk->setChecked(true);
        w.frmCommFlt->chkComm[0]->setChecked(true);
        w.chkTotalErr->setChecked(false);
        // While the total-tolerance box is off, every tolerance box is disabled.
        for (int n = 1; n <= 33; ++n) QVERIFY(!w.supRows[n].chkErr->isEnabled());
        for (auto* c : w.frmCommFlt->chkCanErr) QVERIFY(!c->isEnabled());
        QVERIFY(!w.cbxTotalErr1->isEnabled());
        w.chkTotalErr->setChecked(true);
        // Once the total-tolerance box is on, only checked rows and checked common filters get
        // their tolerance box.
        QVERIFY(w.supRows[3].chkErr->isEnabled());
        QVERIFY(w.supRows[20].chkErr->isEnabled());
        QVERIFY(!w.supRows[4].chkErr->isEnabled());
        QVERIFY(w.frmCommFlt->chkCanErr[0]->isEnabled());
        QVERIFY(!w.frmCommFlt->chkCanErr[1]->isEnabled());
        QVERIFY(w.cbxTotalErr2->isEnabled());
    }

    void schemeLoadedAtStartIsNotAChange() {
        const QString file = env->Path("start.zcp");
        {
            // The first window only writes the scheme file; ProjModified is a global and is
            // cleared so the next window starts clean.
            TfrmMain w;
            SetDanTuo(w, "(01)(01)(01)(01)0000", 6, 8);
            w.frmCommFlt->chkComm[4]->setChecked(true);
            QVERIFY(w.SaveChipProjFile(file.toStdString()));
            qzd::ProjModified = false;
        }
        TfrmMain w;
        // Loading a scheme at start does not count as a change, but the next click on the bet grid
        // does.
        w.StartUp({file});
        QVERIFY(!qzd::ProjModified);
        QCOMPARE(QString::fromStdString(w.fraChip->GetChip()), QStringLiteral("(01)(01)(01)(01)0000"));
        QCOMPARE(w.pgcChipMode->cbxDtMin->currentText(), QStringLiteral("6"));
        QVERIFY(w.frmCommFlt->chkComm[4]->isChecked());
        w.fraChip->ClickCell(0, 0);
        QVERIFY(qzd::ProjModified);
    }

    void newSchemeAsksAndCancelKeepsEverything() {
        TfrmMain w;
        w.fraChip->SetChip("(01)1111111");
        QVERIFY(qzd::ProjModified);
        // Cancel on the save question keeps the bet.
        env->answer = QMessageBox::Cancel;
        w.NewProj();
        QVERIFY(env->Last().startsWith(QStringLiteral("当前投注方案被修改，是否需要将当前投注方案保存？")));
        QCOMPARE(QString::fromStdString(w.fraChip->GetChip()), QStringLiteral("(01)1111111"));
        env->answer = QMessageBox::No;
        w.frmCommFlt->chkComm[0]->setChecked(true);
        // No discards the scheme: the bet reads 01111111, the filter is unchecked, the total is 0
        // and the flag is cleared.
        w.NewProj();
        QCOMPARE(QString::fromStdString(w.fraChip->GetChip()), QStringLiteral("01111111"));
        QVERIFY(!w.frmCommFlt->chkComm[0]->isChecked());
        QCOMPARE(w.lblTotal->text(), QStringLiteral("0"));
        QVERIFY(!qzd::ProjModified);
    }

    void betFilterUndoSaveLoadRoundTrip() {
        TfrmMain w;
        const QString file = env->Path("round.zcp");
        qzd::gui::FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return file; };
        // Bet: positions 5..8 hold one code each; range 0-8 gives the 16 lines.
        SetDanTuo(w, "(01)(01)(01)(01)0000", 0, 8);
        // The four two-code positions give 2×2×2×2 = 16 lines.
        w.ChipExecute();
        QCOMPARE(qzd::ResultChips->LineTotal, 16);
        QCOMPARE(w.lblTotal->text(), QStringLiteral("16"));
        QVERIFY(env->Last().startsWith(QStringLiteral("投注原式：选号个数 12，共 16 注\r\n处理后为：16 注\r耗时：")));
        QVERIFY(env->Last().endsWith(QStringLiteral("您可以使用条件过滤对投注结果进行进一步优化。")));
        QVERIFY(w.actUndo->isEnabled());
        // Filter: at least six 0s keeps the lines with two or more 0s among positions 1..4.
        w.frmCommFlt->chkComm[0]->setChecked(true);
        w.frmCommFlt->cbxMin[0]->setCurrentText("6");
        w.frmCommFlt->cbxMax[0]->setCurrentText("8");
        w.FilterExecute();
        // Positions 5 to 8 are all 0, so at least six 0s need two or more among positions 1 to 4:
        // 6 + 4 + 1 = 11 lines kept, and the 5 removed go to FltResultChips.
        QCOMPARE(qzd::ResultChips->LineTotal, 11);
        QCOMPARE(qzd::FltResultChips->LineTotal, 5);
        QCOMPARE(w.lblTotal->text(), QStringLiteral("11"));
        QVERIFY(env->Last().startsWith(QStringLiteral("过滤前为：16 注。\r\n过滤后为：11 注。")));
        // Undo and redo.
        w.Undo();
        QCOMPARE(w.lblTotal->text(), QStringLiteral("16"));
        QVERIFY(w.actRedo->isEnabled());
        w.Redo();
        QCOMPARE(w.lblTotal->text(), QStringLiteral("11"));
        // Save the scheme, start afresh, load it, and the same runs give the same set.
        QVERIFY(w.SaveProjCommand());
        QCOMPARE(env->Last(), QStringLiteral("保存投注方案成功！"));
        QVERIFY(!qzd::ProjModified);
        w.NewProj();
        QVERIFY(!w.frmCommFlt->chkComm[0]->isChecked());
        w.OpenProjCommand();
        QVERIFY(w.frmCommFlt->chkComm[0]->isChecked());
        QCOMPARE(w.frmCommFlt->cbxMin[0]->currentText(), QStringLiteral("6"));
        QCOMPARE(QString::fromStdString(w.fraChip->GetChip()), QStringLiteral("(01)(01)(01)(01)0000"));
        QVERIFY(!qzd::ProjModified);
        w.ChipExecute();
        w.FilterExecute();
        QCOMPARE(qzd::ResultChips->LineTotal, 11);
        // Results to a text file and back.
        const QString txt = env->Path("result.txt");
        qzd::gui::FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return txt; };
        w.SaveResultCommand();
        QCOMPARE(env->Last(), QStringLiteral("投注结果保存成功！"));
        // Undo brings the set back to 16 first, so the loaded file's 11 shows that the load
        // replaced the set.
        w.Undo();
        w.LoadResultCommand();
        QCOMPARE(w.lblTotal->text(), QStringLiteral("11"));
        qzd::gui::FileDialogHook() = nullptr;
    }

    void rowButtonEditsTheConditionAndTheRowFilters() {
        TfrmMain w;
        SetDanTuo(w, "(01)(01)(01)(01)0000", 0, 8);
        w.ChipExecute();
        // The single-shot timer fires once the row window's modal loop is running, and then fills
        // and confirms the window that the click opened.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<qzd::gui::TfrmFltBase*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("分组场次过滤"));
            dlg->SetFilter("E|0-0\r\n进0球个数:YYYYnnnn:2~4");
            dlg->btnOk->click();
        });
        QTest::mouseClick(w.supRows[1].btn, Qt::LeftButton);
        // The window's \r\n lines are joined with ; in the row's field, and the edit marks the
        // scheme.
        QCOMPARE(w.supRows[1].edt->text(), QStringLiteral("E|0-0;进0球个数:YYYYnnnn:2~4"));
        QVERIFY(qzd::ProjModified);
        // A cancelled window leaves the field alone.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QTest::mouseClick(w.supRows[1].btn, Qt::LeftButton);
        QCOMPARE(w.supRows[1].edt->text(), QStringLiteral("E|0-0;进0球个数:YYYYnnnn:2~4"));
        w.supRows[1].chk->setChecked(true);
        w.FilterExecute();
        // Two to four 0s among positions 1 to 4 keeps the same 11 lines as the common filter
        // above.
        QCOMPARE(qzd::ResultChips->LineTotal, 11);
    }

    void totalToleranceKeepsLinesFailingFewFilters() {
        TfrmMain w;
        SetDanTuo(w, "(01)(01)(01)(01)0000", 0, 8);
        w.ChipExecute();
        // Filter 1 fails the 4 lines with 1 in positions 1 and 2, filter 3 the 4 lines with 1 in
        // positions 3 and 4; line 11110000 fails both.
        w.supRows[1].chk->setChecked(true);
        w.supRows[1].edt->setText("进0球个数:YYnnnnnn:1~2");
        w.supRows[3].chk->setChecked(true);
        w.supRows[3].edt->setText("进球和值:nnYYnnnn:0~1");
        w.chkTotalErr->setChecked(true);
        w.supRows[1].chkErr->setChecked(true);
        w.supRows[3].chkErr->setChecked(true);
        w.cbxTotalErr1->setCurrentText("0");
        w.cbxTotalErr2->setCurrentText("1");
        // Seven lines fail at least one filter (4 + 4, less 11110000 counted twice); only 11110000
        // fails two, more than the tolerance range allows, so 15 lines stay.
        w.FilterExecute();  // total tolerance 0..1: only the line failing both goes
        QCOMPARE(qzd::ResultChips->LineTotal, 15);
        w.Undo();
        w.supRows[3].chkErr->setChecked(false);  // a failing filter that does not take part removes
        w.FilterExecute();
        // Without tolerance, filter 3 removes its 4 lines outright, while the 3 lines that fail
        // only filter 1 stay within 0..1: 16 − 4 = 12.
        QCOMPARE(qzd::ResultChips->LineTotal, 12);
    }

    void closeSavesTheLastSchemeForTheNextStart() {
        {
            TfrmMain w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.fraChip->SetChip("(01)1111111");
            env->answer = QMessageBox::No;
            // Declining to save still writes the last-scheme file that the next start reads.
            QVERIFY(w.close());
            QVERIFY(QFile::exists(QString::fromStdString(qzd::LastProjFileName)));
        }
        TfrmMain w;
        w.StartUp({});
        QCOMPARE(QString::fromStdString(w.fraChip->GetChip()), QStringLiteral("(01)1111111"));
        QVERIFY(!qzd::ProjModified);
        // Cancel keeps the window open.
        w.show();
        w.fraChip->ClickCell(0, 0);
        env->answer = QMessageBox::Cancel;
        // Cancel on the save question makes close() return false and keeps the window shown.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        // Set back to No so that destroying the window does not stop on the question.
        env->answer = QMessageBox::No;
    }

    void filterPreparationFailuresEndTheRun() {
        TfrmMain w;
        qzd::ResultChips->Clear();
        qzd::ResultChips->UpdateHead();
        w.AssignResult(1, true);
        // An empty set is refused before anything is filtered.
        w.FilterExecute();
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先进行投注操作！"));
        FillLines(20);
        w.AssignResult(1, true);
        // With 20 lines and no filter checked, the run is refused and the set stays.
        w.FilterExecute();
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先设置过滤条件！"));
        QCOMPARE(qzd::ResultChips->LineTotal, 20);
    }

    void cancelStopsTheFilterRun() {
        TfrmMain w;
        FillLines(65536);
        w.AssignResult(1, true);
        w.frmCommFlt->chkComm[5]->setChecked(true);
        auto* timer = new QTimer(&w);
        // The timer can only fire while FilterExecute handles events; it clicks Cancel once
        // progress has begun and the button can be used, then stops itself.
        QObject::connect(timer, &QTimer::timeout, [&] {
            auto* p = qzd::gui::TfrmProgress::Running() ? qzd::gui::TfrmProgress::frmProgress() : nullptr;
            if (p && p->pb->value() > 0 && p->btnCancel->isVisible() && p->btnCancel->isEnabled()) {
                QTest::mouseClick(p->btnCancel, Qt::LeftButton);
                timer->stop();
            }
        });
        timer->start(0);
        w.FilterExecute();
        timer->stop();
        QCOMPARE(env->Last(), QStringLiteral("过滤操作被取消！"));
        // A cancelled run leaves an empty set, and Undo brings back all 65536 lines.
        QCOMPARE(qzd::ResultChips->LineTotal, 0);
        QCOMPARE(w.lblTotal->text(), QStringLiteral("0"));
        w.Undo();
        QCOMPARE(qzd::ResultChips->LineTotal, 65536);
    }

    void combineAndExpand() {
        TfrmMain w;
        SetDanTuo(w, "(01)(01)(01)(01)0000", 0, 8);
        w.ChipExecute();
        w.CombineResult();
        QCOMPARE(qzd::ResultChips->LineTotal, 16);
        // Combining keeps 16 lines but packs them into fewer records; expanding gives one record
        // and one row per line.
        QVERIFY(qzd::ResultChips->RecordCount < 16);
        w.UnCombineResult();
        QCOMPARE(qzd::ResultChips->RecordCount, 16);
        QCOMPARE(w.lstResult->rowCount(), 16);
    }

    void shrinkOnAnEmptyListSaysSo() {
        TfrmMain w;
        qzd::ResultChips->Clear();
        qzd::ResultChips->UpdateHead();
        w.AssignResult(1, true);
        // On an empty set the shrink only shows a message.
        w.ResultShrink(1);
        QCOMPARE(env->Last(), QStringLiteral("投注结果为空，请先进行投注操作！"));
        FillLines(256);
        w.AssignResult(1, true);
        w.ResultShrink(1);
        // 256 lines shrink to fewer, and the shrink can be undone.
        QVERIFY(env->Last().startsWith(QStringLiteral("缩水处理前：256 注\r\n缩水处理后：")));
        QVERIFY(qzd::ResultChips->LineTotal < 256);
        QVERIFY(w.actUndo->isEnabled());
    }

    // A result file that yields no bet (junk, empty, a broken stream) is refused and the current
    // set stays, with nothing recorded for undo.
    void unreadableResultFilesLeaveTheSetAlone() {
        TfrmMain w;
        FillLines(20);
        w.AssignResult(1, true);
        // The undo state is compared after each case, so a refused load must not record an undo
        // step.
        const bool undoBefore = w.actUndo->isEnabled();
        struct Case {
            const char* name;
            const char* bytes;
        } cases[] = {{"junk.txt", "hello\r\nworld, not a bet\r\n"}, {"empty.txt", ""}, {"short.txt", "12\r\n"},
                     {"broken.zsf", "not a result stream"}};
        // Each case writes its file, points the dialog at it, and must leave 20 lines, the label
        // and the undo state as they were.
        for (const auto& c : cases) {
            const QString file = env->Path(c.name);
            QVERIFY(qzd::WriteFileAtomic(file.toStdString(), c.bytes));
            qzd::gui::FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return file; };
            env->messages.clear();
            w.LoadResultCommand();
            QVERIFY2(env->Last().startsWith(QStringLiteral("对不起，打开文件失败！")), c.name);
            QCOMPARE(qzd::ResultChips->LineTotal, 20);
            QCOMPARE(w.lblTotal->text(), QStringLiteral("20"));
            QCOMPARE(w.actUndo->isEnabled(), undoBefore);
        }
        qzd::gui::FileDialogHook() = nullptr;
    }

    // The save dialog offers only forms the loader reads back.
    void resultSaveOffersOnlyReadableForms() {
        TfrmMain w;
        FillLines(3);
        w.AssignResult(1, true);
        QString offered;
        qzd::gui::FileDialogHook() = [&](bool, const QString& filter, const QString&, const QString&) {
            offered = filter;
            return QString();
        };
        w.SaveResultCommand();
        qzd::gui::FileDialogHook() = nullptr;
        // Both readable forms are offered; jsm is not.
        QVERIFY(offered.contains("*.txt") && offered.contains("*.zsf"));
        QVERIFY(!offered.contains("jsm"));
    }

    // Only a real change marks the scheme: a row window closed with 取 消 or confirmed unchanged
    // does not; a plug-in row's tolerance box does.
    void onlyRealChangesMarkTheScheme() {
        // A plug-in row whose library path does not exist still gives one row; the section is
        // erased once the window is built, so later windows get no such row.
        qzd::SysIni->WriteString("过滤插件", "测试插件", "a&_&b&_&/nonexistent/libtest.so");
        TfrmMain w;
        qzd::SysIni->EraseSection("过滤插件");
        QCOMPARE(w.dllRows.size(), size_t(1));
        w.supRows[1].edt->setText("E|0-0;进0球个数:YYYYnnnn:2~4");
        w.SetProjModified(false);
        // Closing the row window and confirming it unchanged both leave the flag clear.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QTest::mouseClick(w.supRows[1].btn, Qt::LeftButton);
        QVERIFY(!qzd::ProjModified);
        QTimer::singleShot(0, [] {
            qobject_cast<qzd::gui::TfrmFltBase*>(QApplication::activeModalWidget())->btnOk->click();
        });
        QTest::mouseClick(w.supRows[1].btn, Qt::LeftButton);
        QVERIFY(!qzd::ProjModified);
        QVERIFY(!w.isWindowModified());

        w.chkTotalErr->setChecked(true);
        w.dllRows[0].chk->setChecked(true);
        w.SetProjModified(false);
        // Turning on the plug-in row's tolerance box marks the scheme and the title.
        w.dllRows[0].chkErr->setChecked(true);
        QVERIFY(qzd::ProjModified);
        QVERIFY(w.isWindowModified());
        w.SetProjModified(false);
        // Checking a box that is already checked changes nothing, so the flag stays clear.
        w.dllRows[0].chkErr->setChecked(true);  // no change
        QVERIFY(!qzd::ProjModified);
        // Toggling a row group marks the scheme.
        w.ToggleRows(3, true);
        QVERIFY(qzd::ProjModified);
    }

    // The title names the open scheme; a change shows the mark.
    void titleNamesTheScheme() {
        TfrmMain w;
        const QString file = env->Path("我的方案.zcp");
        qzd::gui::FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return file; };
        QVERIFY(w.SaveProjCommand());
        // The title uses the file's base name without .zcp.
        QCOMPARE(w.windowTitle(), QStringLiteral("我的方案[*] – qzd"));
        QVERIFY(!w.isWindowModified());
        w.fraChip->SetChip("(01)1111111");
        QVERIFY(w.isWindowModified());
        w.NewProj();
        QCOMPARE(w.windowTitle(), QStringLiteral("未命名[*] – qzd"));
        w.OpenProjCommand();
        QCOMPARE(w.windowTitle(), QStringLiteral("我的方案[*] – qzd"));
        qzd::gui::FileDialogHook() = nullptr;
    }

    // A scheme that does not read leaves the current one as it was: bet, issue, filters and the
    // change mark (新建 must still ask before dropping them).
    void badSchemeKeepsTheCurrentOne() {
        TfrmMain w;
        w.fraChip->SetChip("(01)1111111");
        w.frmCommFlt->chkComm[0]->setChecked(true);
        w.supRows[1].chk->setChecked(true);
        QVERIFY(qzd::ProjModified);
        const QString issue = w.cbxIssue->currentText();
        const QString bad = env->Path("bad.zcp");
        qzd::gui::FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return bad; };
        // Three files that must not load: an issue of letters, a full bet with no 投注方式 line, and
        // no [投注] section at all.
        const char* const damaged[] = {
            "[投注]\r\n彩票期号=abc\r\n投注复式=9,1,0\r\n投注方式=全排列\r\n\r\n[过滤]\r\n号码和值过滤=E|0-1\r\n",
            "[投注]\r\n彩票期号=2010001\r\n投注复式=9,1,0,3,1,0,3,1\r\n\r\n[过滤]\r\n号码和值过滤=E|0-1\r\n",
            "[过滤]\r\n号码和值过滤=E|0-1\r\n",
        };
        for (const char* text : damaged) {
            QVERIFY(qzd::WriteTextFile(bad.toStdString(), text));
            // No answers the question about saving the current scheme first, so the open goes on
            // to the damaged file.
            env->answer = QMessageBox::No;  // the current scheme is not saved first
            w.OpenProjCommand();
            QVERIFY2(env->Last().startsWith(QStringLiteral("投注方案调出失败，请检查文件是否正确！")), qPrintable(env->Last()));
            QVERIFY(qzd::ProjModified);
            QVERIFY(w.isWindowModified());
            QCOMPARE(QString::fromStdString(w.fraChip->GetChip()), QStringLiteral("(01)1111111"));
            QCOMPARE(w.cbxIssue->currentText(), issue);
            QVERIFY(w.frmCommFlt->chkComm[0]->isChecked());
            QVERIFY(w.supRows[1].chk->isChecked());
            QVERIFY(!w.supRows[3].chk->isChecked());
        }
        // No damaged file gave its name to the title.
        QCOMPARE(w.windowTitle(), QStringLiteral("未命名[*] – qzd"));
        qzd::gui::FileDialogHook() = nullptr;
    }

    // 分组胆拖 groups hold at most eight flags; settings that do not read give the run's message.
    void groupBankerSettings() {
        TfrmMain w;
        w.fraChip->SetChip("(01)(01)(01)(01)0000");
        w.pgcChipMode->SetChipSet(QStringLiteral("分组胆拖"), "YYYY:1-3");
        w.ChipExecute();
        // 14 is 16 less the two lines whose four grouped positions all hold the same code.
        QCOMPARE(qzd::ResultChips->LineTotal, 14);
        // A missing range, nine flags, and a range that is not a number are each refused with the
        // bet settings named, and the set of 14 stays.
        for (const char* bad : {"YYYY", "YYYYnnnnY:1-3", "YYYY:a-3"}) {
            w.pgcChipMode->SetChipSet(QStringLiteral("分组胆拖"), bad);
            w.ChipExecute();
            QVERIFY(env->Last().startsWith(QStringLiteral("执行投注操作时出错或投注结果为0注！\r\n")));
            QVERIFY(env->Last().contains(QStringLiteral("[投注] 投注设置")));
            QCOMPARE(qzd::ResultChips->LineTotal, 14);
        }
    }

    // The bet summary shows after the progress window has gone.
    void summaryShowsAfterTheProgressWindow() {
        TfrmMain w;
        bool visibleAtMessage = true;
        int count = 0;
        qzd::gui::MsgHook() = [&](qzd::gui::TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            env->messages << text;
            visibleAtMessage = ProgressVisible();
            ++count;
            return QMessageBox::Ok;
        };
        SetDanTuo(w, "(01)(01)(01)(01)0000", 0, 8);
        w.ChipExecute();
        QCOMPARE(count, 1);
        QVERIFY(env->Last().startsWith(QStringLiteral("投注原式：")));
        // The run time shows three decimals.
        QVERIFY(env->Last().contains(QRegularExpression("耗时：\\d+\\.\\d{3} 秒")));
        QVERIFY(!visibleAtMessage);
        env->InstallHook();
    }

    // A database that does not open is reported at start; a dialog that needs it says so and
    // does not throw.
    void databaseFailureIsReportedAtStart() {
        const std::string db = qzd::AppDir() + "Data/qzd.db";
        qzd::dmLottery.Close();
        std::filesystem::rename(db, db + ".keep");
        // The database file is moved aside and replaced by 4096 bytes of x.
        QVERIFY(qzd::WriteFileAtomic(db, std::string(4096, 'x')));
        {
            TfrmMain w;
            w.StartUp({});
            QVERIFY(env->messages.size() >= 1);
            QVERIFY(env->messages.first().startsWith(QStringLiteral("对不起，打开数据库失败")));
            env->messages.clear();
            // A dialog that needs the database reports the same failure.
            w.TotalErrAssistant();
            QVERIFY(env->Last().startsWith(QStringLiteral("对不起，打开数据库失败")));
        }
        qzd::dmLottery.Close();
        std::filesystem::remove(db);
        // The database is closed before its file is moved back, and a new main window leaves it
        // connected again.
        std::filesystem::rename(db + ".keep", db);
        TfrmMain again;
        QVERIFY(qzd::dmLottery.Connected());
    }
};

// Builds the application object and runs the slots in order.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
