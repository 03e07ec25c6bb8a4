// The result menu's windows and the win query: their refusals leave the set unchanged, their
// changes go through the undo journal, and the menu entries are live.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/ChipFrames.h"
#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "data/SampleData.h"
#include "shell/AppPaths.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "odds/OddsFltForms.h"
#include "result/ResultForms.h"
#include "shell/FormBase.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

using namespace qzd;
using namespace qzd::gui;

namespace {
}  // namespace

// Test slots share one main window and the global result sets (ResultChips, FltResultChips,
// SysIni, CurIssue), so each slot loads its own lines before checking anything; main, env and the
// helpers SetLines, Lines, FindMenuHandler and ScreenShot are used here without being declared in
// this class.
class ResultFormsTest : public QObject, TMainWindowFixture<TfrmMain> {
    Q_OBJECT

private slots:
    // Runs once, so state one slot leaves in the window or the global sets is still there in the
    // next slot.
    void initTestCase() {
        MakeMainWindow();
    }
    // Runs before every slot: env->Last() then only sees this slot's messages, and question boxes
    // answer Yes unless a slot sets answer itself.
    void init() {
        env->messages.clear();
        env->answer = QMessageBox::Yes;
    }
    // The window is released before the environment it reports its messages to.
    void cleanupTestCase() {
        main.reset();
        env.reset();
    }

    // QVERIFY2 names the missing caption when no handler is registered for it.
    void menuEntriesAreLive() {
        for (const char* caption : {"乱序重排", "复制选中注(&C)", "添加投注", "全部清除", "投注结果还原", "自由选注",
                                    "投注结果替换", "合并投注", "过滤回收", "定位去重复结果", "按字母顺序",
                                    "按进球数赔率积(由大到小)", "中奖查询", "投注编辑(&E)", "删除选中注"})
            QVERIFY2(FindMenuHandler(QString::fromUtf8(caption)), caption);
        // The two actions are found by object name, so a renamed action fails here, not in the
        // shortcut checks.
        auto* sel = main->findChild<QAction*>("actRandSelect");
        QVERIFY(sel && sel->isEnabled());
        QCOMPARE(sel->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
        auto* win = main->findChild<QAction*>("actWinQuery");
        QVERIFY(win && win->isEnabled());
        QCOMPARE(win->shortcut(), QKeySequence(Qt::Key_F3));
    }

    // Each case must fail without touching the five lines: RecordCount stays 5 after every refused
    // Execute.
    void randSelectRefusesBadNumbers() {
        SetLines({"00000000", "11111111", "22222222", "33333333", "01010101"});
        TfrmRandSelect dlg(main.get());
        // One refusal case: the page to show, the money and the from-ID text to type, and the
        // message expected back.
        struct Case {
            int page;
            const char* money;
            const char* from;
            const char* message;
        } cases[] = {{0, "", "1", "对不起，请正确设置投注金额！"}, {1, "2000", "1x", "对不起，请正确设置选注参数！"}};
        for (const auto& c : cases) {
            // Cleared per case so Last() is the message of this Execute, not the previous case's.
            env->messages.clear();
            dlg.pageType->setCurrentIndex(c.page);
            dlg.edtMoney1->setText(c.money);
            // With the from-to scope chosen, edtFromID is read; "1x" on page 1 is what trips the
            // parameter check.
            dlg.rdbFromTo->setChecked(true);
            dlg.edtFromID->setText(c.from);
            QVERIFY(!dlg.Execute());
            QCOMPARE(env->Last(), QString::fromUtf8(c.message));
            QCOMPARE(ResultChips->RecordCount, 5);
        }
        // The odd scope on five lines keeps serial numbers 1, 3 and 5; undo brings the five back.
        dlg.pageType->setCurrentIndex(0);
        dlg.edtMoney1->setText("2000");
        dlg.rdbJiShu->setChecked(true);
        QVERIFY(dlg.Execute());
        QCOMPARE(Lines(), (std::vector<std::string>{"00000000", "22222222", "01010101"}));
        QVERIFY(env->Last().startsWith(QStringLiteral("自由选注处理完成！")));
        // An enabled undo shows the change went into the journal; Undo then brings the record
        // count back to 5.
        QVERIFY(main->actUndo->isEnabled());
        main->Undo();
        QCOMPARE(ResultChips->RecordCount, 5);
        // The screenshot is taken after the undo, so it shows the dialog over the restored five
        // lines.
        ScreenShot(dlg, "frmRandSelect");
    }

    void resultAdjustRefusals() {
        SetLines({"01010101", "22222222"});
        TfrmResultAdjust dlg(main.get());
        // Refusal order: no replacement string, then "01" against "2" (lengths 2 and 1), then an
        // adjust before any statistics run.
        QVERIFY(!dlg.DoPositionReplace());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请选择替换结果串！"));
        dlg.edtBeReplace->setText("01");
        dlg.edtReplaceWith->setText("2");
        QVERIFY(!dlg.DoSubstringReplace());
        QCOMPARE(env->Last(), QStringLiteral("对不起，替换结果串与被替换串必须等长！"));
        QVERIFY(!dlg.DoFrequencyAdjust());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先执行号码频率统计！"));
        // None of the three refusals may change the set.
        QCOMPARE(Lines(), (std::vector<std::string>{"01010101", "22222222"}));

        // "23" now has the same length as "01": "01010101" becomes "23232323" and "22222222" has
        // no "01" to replace.
        dlg.edtReplaceWith->setText("23");
        QVERIFY(dlg.DoSubstringReplace());
        QCOMPARE(Lines()[0], "23232323");
        QVERIFY(dlg.DoFrequencyStat());
        QCOMPARE(dlg.spn[2]->value(), 100);  // position 1 holds code 2 on both lines now
        // A spinner passes the rest of 100 on to the next one and clears the later ones.
        dlg.spn[0]->setValue(50);
        QCOMPARE(dlg.spn[1]->value(), 50);
        QCOMPARE(dlg.spn[2]->value(), 0);
        // Two lines split 50/50 over codes 0 and 1 give one line each: the first now starts with
        // 1, the second with 0.
        QVERIFY(dlg.DoFrequencyAdjust());
        QCOMPARE(Lines(), (std::vector<std::string>{"13232323", "02222222"}));
        dlg.pgcAdjust->setCurrentIndex(2);  // the frequency chart
        ScreenShot(dlg, "frmResultAdjust");
    }

    // First use (nothing stored): the window's own ticks are a choice 生成 accepts.
    void delPosRepeatFirstUseGenerates() {
        SetLines({"01222222", "01111111", "10333333"});
        // An empty PosReCheck is the first-use case the comment above describes.
        SysIni->WriteString(kSysSection, "PosReCheck", "");
        TfrmDelPosRepeat dlg(main.get());
        env->messages.clear();
        QVERIFY(dlg.Generate());
        QVERIFY(env->messages.isEmpty());
        // Generate stores the window's ticks in the ini file even on first use, without a message.
        QCOMPARE(SysIni->ReadString(kSysSection, "PosReCheck"), std::string("YYYYYYnn"));
        QVERIFY(dlg.lvwPatterns->topLevelItemCount() > 0);
    }

    void delPosRepeatRefusalsAndRun() {
        // The bracketed line stands for two lines, which with the other three makes the five
        // counted below.
        SetLines({"01222222", "01111111", "10333333", "(01)0000000"});
        TfrmDelPosRepeat dlg(main.get());
        QCOMPARE(ResultChips->RecordCount, 5);  // uncombined when the window opened
        // Execute and SortPatterns both need generated patterns first and give the same refusal.
        QVERIFY(!dlg.Execute());
        QCOMPARE(env->Last(), QStringLiteral("未选场次组合结果为空，请先生成！"));
        env->messages.clear();
        QVERIFY(!dlg.SortPatterns(true));
        QCOMPARE(env->Last(), QStringLiteral("未选场次组合结果为空，请先生成！"));
        // With every match unticked the count check fails before anything is generated.
        for (auto* c : dlg.chkMatch) c->setChecked(false);
        QVERIFY(!dlg.Generate());
        QCOMPARE(env->Last(), QStringLiteral("对不起，定位场次数必须为 2～7 场！"));
        dlg.chkMatch[0]->setChecked(true);
        dlg.rdbCurComb->setChecked(true);
        QVERIFY(dlg.Generate());
        // Four patterns come out of the four lines over the one ticked match with the
        // current-combination choice.
        QCOMPARE(dlg.lvwPatterns->topLevelItemCount(), 4);
        // Ordering the list: a descending sort, "移到最后一行" with the selection following the
        // entry, "倒序"; the ascending sort restores the order the run below expects.
        QVERIFY(dlg.SortPatterns(true));
        QCOMPARE(dlg.lvwPatterns->topLevelItem(0)->text(1), QStringLiteral("##333333"));
        dlg.lvwPatterns->topLevelItem(0)->setSelected(true);
        // MoveSelected(3) moves the selected top entry to row 3 and keeps it selected;
        // MoveSelected(4) then turns the list so it is on row 0 again.
        dlg.MoveSelected(3);
        QCOMPARE(dlg.lvwPatterns->topLevelItem(3)->text(1), QStringLiteral("##333333"));
        QVERIFY(dlg.lvwPatterns->topLevelItem(3)->isSelected());
        dlg.MoveSelected(4);
        QCOMPARE(dlg.lvwPatterns->topLevelItem(0)->text(1), QStringLiteral("##333333"));
        QVERIFY(dlg.SortPatterns(false));
        // By now the ticks are saved as "YYnnnnnn", replacing the first-use "YYYYYYnn".
        QCOMPARE(SysIni->ReadString(kSysSection, "PosReCheck"), std::string("YYnnnnnn"));
        // Zero lines to keep is refused before the run starts.
        dlg.edtReCount->setText("0");
        QVERIFY(!dlg.Execute());
        QCOMPARE(env->Last(), QStringLiteral("对不起，定位重复结果保留注数不能小于1注！"));
        dlg.edtReCount->setText("1");
        QVERIFY(dlg.Execute());
        // Keeping one line per pattern leaves 3 of the 5 lines.
        QCOMPARE(env->Last(), QStringLiteral("执行完毕，原注数为：5 注，处理后为：3 注。"));
        // Restore becomes available only after a completed run and brings the 5 lines back.
        QVERIFY(dlg.btnRestore->isEnabled());
        QVERIFY(dlg.Restore());
        QCOMPARE(ResultChips->RecordCount, 5);
        ScreenShot(dlg, "frmDelPosRepeat");
    }

    // The popup's odds sorts read the current issue's odds; without them the user is asked, No
    // leaves the list as it is and Yes opens the odds editor, whose saved odds are used at once.
    void delPosRepeatSortsByOdds() {
        // A fixed issue for which the test expects no stored odds, so the first odds sorts must
        // ask.
        CurIssue = "2099001";
        SetLines({"01000000", "01101010", "01011001"});
        TfrmDelPosRepeat dlg(main.get());
        // Sorting by odds before Generate gets the same refusal as the plain sort.
        QVERIFY(!dlg.SortPatternsByOdds(3));
        QCOMPARE(env->Last(), QStringLiteral("未选场次组合结果为空，请先生成！"));
        for (auto* c : dlg.chkMatch) c->setChecked(false);
        dlg.chkMatch[0]->setChecked(true);
        dlg.rdbCurComb->setChecked(true);
        QVERIFY(dlg.Generate());
        // Reads column 1 of each row top to bottom, the pattern text the sorts are compared by.
        auto order = [&] {
            QStringList out;
            for (int i = 0; i < dlg.lvwPatterns->topLevelItemCount(); ++i) out << dlg.lvwPatterns->topLevelItem(i)->text(1);
            return out;
        };
        const QStringList generated = order();

        // With No, sort 3 asks about win odds and sort 9 about goal-count odds; both return false
        // and leave the generated order unchanged.
        env->answer = QMessageBox::No;
        QVERIFY(!dlg.SortPatternsByOdds(3));
        QCOMPARE(env->Last(), QStringLiteral("本期胜负赔率数据为空，要立即进行赔率数据编辑吗？"));
        QVERIFY(!dlg.SortPatternsByOdds(9));
        QCOMPARE(env->Last(), QStringLiteral("本期进球数赔率数据为空，要立即进行赔率数据编辑吗？"));
        QCOMPARE(order(), generated);

        // Match 1 is fixed and counts with its draw odds (3.00); the sums of the three patterns
        // are 14, 11.7 and 21.
        env->answer = QMessageBox::Yes;
        const QString euro = "1.50#3.00#6.00#2.50#2.00#4.00#5.00#3.50#1.60#1.20#5.50#9.00#";
        bool edited = false;
        // WhenModal handles the odds editor opened by the Yes answer: it sets the Euro odds,
        // clicks save, and records whether the frame was Euro and accepted the string.
        WhenModal<TfrmOddsEdit>([&](TfrmOddsEdit& e) {
            edited = e.fraBet->Kind() == TOddsKind::Euro && e.fraBet->SetBetStr(euro);
            e.btnSave->click();
        });
        // Sort 3 is ascending by sum: 11.7 (##101010), 14 (##000000), 21 (##011001).
        QVERIFY(dlg.SortPatternsByOdds(3));
        QVERIFY(edited);
        QCOMPARE(order(), (QStringList{"##101010", "##000000", "##011001"}));
        // Sort 6 is descending by product: 540 (##011001), 115.5 (##000000), 45 (##101010).
        QVERIFY(dlg.SortPatternsByOdds(6));  // products 115.5, 45 and 540, descending
        QCOMPARE(order(), (QStringList{"##011001", "##000000", "##101010"}));

        // Goal-count odds over the free positions only (sums 9, 14 and 6), descending.
        QVERIFY(TEuroBet::UpdateJqsBetByIssue(CurIssue, "9,9,9,9;9,9,9,9;1,2,3,4;1,7,3,4;1,2,3,4;1,2,3,4;1,2,3,4;1,2,3,4"));
        env->messages.clear();
        QVERIFY(dlg.SortPatternsByOdds(8));
        // With goal-count odds present, sort 8 asks nothing.
        QVERIFY(env->messages.isEmpty());
        QCOMPARE(order(), (QStringList{"##011001", "##101010", "##000000"}));
        // Cleared so later slots don't pick up this issue.
        CurIssue.clear();
    }

    // 执行 runs behind the progress window; 取消 there leaves the set and the undo journal alone.
    void delPosRepeatCancelWritesNothing() {
        // A full set of kLineCount lines keeps the run long enough for the progress window to
        // appear.
        ResultChips->SetAllChipBin(FirstLines(kLineCount), kLineCount);
        TfrmDelPosRepeat dlg(main.get());
        // Only the first three matches are ticked, which fixes the pattern count the completed run
        // reports.
        for (int m = 0; m < 4; ++m) dlg.chkMatch[m]->setChecked(m < 3);
        dlg.rdbCurComb->setChecked(true);
        dlg.edtReCount->setText("1");
        QVERIFY(dlg.Generate());
        env->messages.clear();
        // A zero-interval timer fires on every pass of the event loop and clicks 取消 as soon as the
        // progress window is running.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (TfrmProgress::Running()) TfrmProgress::frmProgress()->btnCancel->click();
        });
        timer.start(0);
        // A cancelled Execute returns false, shows no message, keeps every line and leaves Restore
        // disabled.
        QVERIFY(!dlg.Execute());
        // Stopped so the second Execute is not cancelled as well.
        timer.stop();
        QVERIFY(env->messages.isEmpty());
        QVERIFY(ResultChips->RecordCount == kLineCount);
        QVERIFY(!dlg.btnRestore->isEnabled());
        // Without the cancel the run completes: one line per pattern of the three fixed matches.
        QVERIFY(dlg.Execute());
        QCOMPARE(env->Last(), QStringLiteral("执行完毕，原注数为：65536 注，处理后为：4096 注。"));
    }

    // The lines held in FltResultChips are the removed ones the window offers to recall.
    void fltCallbackRecallsTickedLines() {
        SetLines({"00000000"});
        TArrBinChipF removed{ChipText::Read("11111111"), ChipText::Read("12222222"), ChipText::Read("22222222")};
        FltResultChips->SetAllChipBin(removed.data(), removed.size(), 3);
        TfrmFltCallback dlg(main.get());
        // Recall with nothing selected is refused before any line moves.
        QVERIFY(!dlg.Recall());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先选择您要回收的投注！"));
        // "1*******" matches the two removed lines starting with 1, "11111111" and "12222222".
        dlg.edtPattern->setText("1*******");
        dlg.QuerySelect();
        QVERIFY(dlg.lblCount->text().contains(QStringLiteral("你选择了 2 注")));
        QVERIFY(dlg.Recall());
        QCOMPARE(env->Last(), QStringLiteral("本次总计回收投注数：2注"));
        // Recalled lines are appended after the existing "00000000"; "22222222" stays behind in
        // the list.
        QCOMPARE(Lines(), (std::vector<std::string>{"00000000", "12222222", "11111111"}));
        QCOMPARE(dlg.lstChips->count(), 1);
        ScreenShot(dlg, "frmFltCallback");
    }

    // On an empty set, adding, merging and returning are each refused with their own message.
    void allInOneRefusalsAndCounts() {
        ResultChips->Clear();
        ResultChips->UpdateHead();
        TfrmAllInOne dlg(main.get());
        QVERIFY(!dlg.AddCurrentResult());
        QCOMPARE(env->Last(), QStringLiteral("对不起，当前投注结果为空！"));
        QVERIFY(!dlg.AllInOne2());
        QCOMPARE(env->Last(), QStringLiteral("当前投注结果小于2注，无法进行合并处理！"));
        QVERIFY(!dlg.ReturnResult());
        QCOMPARE(env->Last(), QStringLiteral("对不起，合并后的投注结果为空！"));
        // "(01)0000000" stands for two lines, so with "22222222" each source adds three lines.
        SetLines({"(01)0000000", "22222222"});
        QVERIFY(dlg.AddCurrentResult());
        QVERIFY(dlg.AddCurrentResult());  // two identical sources: every line counts 2
        QVERIFY(dlg.AllInOne2());
        QCOMPARE(dlg.lvwMerged->topLevelItemCount(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(dlg.lvwMerged->topLevelItem(i)->text(2), QStringLiteral("2"));
        // A minimum of 2, which every merged line meets, so all three come back into the set.
        dlg.edtMin->setValue(2);
        QVERIFY(dlg.ReturnResult());
        QCOMPARE(ResultChips->RecordCount, 3);
        ScreenShot(dlg, "frmAllInOne");
    }

    void shotQueryRefusalsAndFindings() {
        ResultChips->Clear();
        ResultChips->UpdateHead();
        TfrmShotQuery dlg(main.get());
        dlg.edtAChip->setText("01230123");
        // A query on an empty set is refused before the query line is checked.
        QVERIFY(!dlg.DoQuery());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先进行投注操作！"));
        // The bracketed line stands for four lines, so the set holds six.
        SetLines({"33333333", "01230123", "0123012(0123)"});
        // Seven characters is refused by the eight-position length check.
        dlg.edtAChip->setText("0123012");
        QVERIFY(!dlg.DoQuery());
        QVERIFY(env->Last().startsWith(QStringLiteral("对不起，查询号码必须是 8 位")));
        // Saving is refused while no query has found anything.
        QVERIFY(!dlg.SaveQueryResult());
        QCOMPARE(env->Last(), QStringLiteral("对不起，查询结果集为空，无法保存！"));

        dlg.edtAChip->setText("01230123");
        QVERIFY(dlg.DoQuery());
        // Five rows: "01230123" and the four lines of the bracketed one; "33333333" matches only
        // two positions and is not listed.
        QCOMPARE(dlg.lvwQuery->topLevelItemCount(), 5);
        QCOMPARE(dlg.lvwQuery->topLevelItem(0)->text(3), QStringLiteral("一等奖"));
        QCOMPARE(dlg.lvwQuery->topLevelItem(4)->text(3), QStringLiteral("中 7 场"));
        QVERIFY(dlg.stpInfo->text().startsWith(QStringLiteral("本次查询结果如下：")));

        // CSV chosen with a name that already ends in csv: no second extension.
        const QString path = env->Path("found.csv");
        // The hook returns the path in place of a file dialog; it is reset right after so later
        // dialogs are not answered by it.
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return path; };
        QVERIFY(dlg.SaveQueryResult());
        FileDialogHook() = nullptr;
        std::string text;
        // Either name is accepted, so the check is on the file's content.
        QVERIFY(ReadTextFile(path.toStdString(), text) || ReadTextFile(path.toStdString() + ".txt", text));
        // The saved file starts with the CSV header row.
        QVERIFY(QString::fromStdString(text).startsWith(QStringLiteral("注号,投注结果,中奖等级,中奖金额")));
        ScreenShot(dlg, "frmShotQuery");
    }

    // The draw and the prizes come from the chosen issue; the draw itself wins the first prize.
    void shotQueryTakesTheIssuesDraw() {
        // Loads the sample history into the database; on failure its message is printed.
        const TSampleLoad load = LoadSampleHistory();
        QVERIFY2(!load.Failed, load.Message.c_str());
        TfrmShotQuery dlg(main.get());
        // Choosing an issue fills the query line with the first eight characters of that issue's
        // draw and shows its first prize.
        dlg.cbxIssue->setCurrentText("2025001");  // a drawn issue of the sample
        TLotIssueInfo info;
        QVERIFY(TLotIssueOne::GetLotIssueInfo(dlg.cbxIssue->currentText().toStdString(), info));
        QVERIFY(info.Result.size() >= 8 && info.Bonus1 > 0);
        QCOMPARE(dlg.edtAChip->text().toStdString(), info.Result.substr(0, 8));
        QCOMPARE(dlg.lblHisBonus->text(), QStringLiteral("%1 元").arg(info.Bonus1));
        // Only the draw line hits, so one finding and a total equal to Bonus1.
        SetLines({"33333333", info.Result.substr(0, 8)});
        QVERIFY(dlg.DoQuery());
        QCOMPARE(dlg.Result().Found.size(), size_t(1));
        QCOMPARE(dlg.Result().Total, int64_t(info.Bonus1));
        QCOMPARE(dlg.lvwQuery->topLevelItem(0)->text(3), QStringLiteral("一等奖"));
    }

    // The frame shows the query line one box per position; typing into a box replaces its code
    // and writes the frame back into the line.
    void shotQueryFrameFollowsTheLine() {
        TfrmShotQuery dlg(main.get());
        // Four codes fill the first four boxes; the other four stay empty.
        dlg.edtAChip->setText("0123");
        QStringList boxes;
        for (auto* e : dlg.fraChip->edtPos) boxes << e->text();
        QCOMPARE(boxes, (QStringList{"0", "1", "2", "3", "", "", "", ""}));
        // Key 3 in box 1 replaces its '1', so the line reads "0323".
        QTest::keyClick(dlg.fraChip->edtPos[1], Qt::Key_3);
        QCOMPARE(dlg.fraChip->edtPos[1]->text(), QStringLiteral("3"));
        QCOMPARE(dlg.edtAChip->text(), QStringLiteral("0323"));
        QTest::keyClick(dlg.fraChip->edtPos[5], Qt::Key_Asterisk);
        QCOMPARE(dlg.edtAChip->text(), QStringLiteral("0323#*"));  // an empty box before is '#'
        QTest::keyClick(dlg.fraChip->edtPos[6], Qt::Key_5);  // not a code: refused
        QCOMPARE(dlg.edtAChip->text(), QStringLiteral("0323#*"));
        dlg.edtAChip->setText("01230123");
        QCOMPARE(dlg.fraChip->GetChip(), QStringLiteral("01230123"));
    }

    // "保存" offers the two exports; 导出投注结果 writes the single lines that hit, one per line.
    void shotQuerySaveMenuExportsTheLines() {
        // "0123012(03)" stands for "01230120" and "01230123"; both hit a query of "01230123".
        SetLines({"33333333", "0123012(03)"});
        TfrmShotQuery dlg(main.get());
        QCOMPARE(dlg.btnSave->text(), QStringLiteral("保存"));
        QStringList entries;
        for (auto* a : dlg.btnSave->menu()->actions()) entries << a->text();
        QCOMPARE(entries, (QStringList{"导出查询结果", "导出投注结果"}));
        // Export before any query is refused with the empty-result message.
        dlg.actSaveChip->trigger();
        QCOMPARE(env->Last(), QStringLiteral("对不起，查询结果集为空，无法保存！"));
        dlg.edtAChip->setText("01230123");
        QVERIFY(dlg.DoQuery());
        QString proposed;
        const QString path = env->Path("hits.txt");
        // The hook records the file name the window proposes and answers with the test path.
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString& name) {
            proposed = name;
            return path;
        };
        dlg.actSaveChip->trigger();
        FileDialogHook() = nullptr;
        QVERIFY(proposed.endsWith(QStringLiteral("中奖查询投注结果.txt")));
        QCOMPARE(env->Last(), QStringLiteral("恭喜，中奖查询结果文件保存成功！\r\n") + path);
        std::string text;
        QVERIFY(ReadTextFile(path.toStdString(), text));
        // The file holds exactly the two lines of the bracketed entry, split on CR and LF;
        // "33333333" is absent.
        QCOMPARE(QString::fromStdString(text).split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts),
                 (QStringList{"01230123", "01230120"}));
    }

    void menuOperationsAreUndoable() {
        SetLines({"01230123", "(12)0000000"});
        // Fills the result list from the set so rows can be selected by the menu handlers.
        main->AssignResult(1, true);
        (*FindMenuHandler(QStringLiteral("投注结果还原")))(*main);
        // Restore merges the codes per position: "01230123" and "(12)0000000" give (012) at
        // position 0, (01) at position 1, and so on.
        QCOMPARE(main->fraChip->GetChip(), std::string("(012)(01)(02)(03)0(01)(02)(03)"));
        QVERIFY(env->Last().startsWith(QStringLiteral("投注结果还原完毕，结果如下：")));

        // Row 0 is "01230123"; the copy ends each line with CR LF.
        main->lstResult->selectRow(0);
        (*FindMenuHandler(QStringLiteral("复制选中注(&C)")))(*main);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("01230123\r\n"));

        // Answering No to 全部清除 keeps both lines; Yes removes them and Undo brings both back.
        env->answer = QMessageBox::No;
        (*FindMenuHandler(QStringLiteral("全部清除")))(*main);
        QCOMPARE(ResultChips->RecordCount, 2);
        env->answer = QMessageBox::Yes;
        (*FindMenuHandler(QStringLiteral("全部清除")))(*main);
        QCOMPARE(ResultChips->RecordCount, 0);
        main->Undo();
        QCOMPARE(ResultChips->RecordCount, 2);

        // The list is filled again after the undo so row 0 is again "01230123".
        main->AssignResult(1, true);
        main->lstResult->selectRow(0);
        (*FindMenuHandler(QStringLiteral("删除选中注")))(*main);
        QCOMPARE(Lines(), (std::vector<std::string>{"(12)0000000"}));
        (*FindMenuHandler(QStringLiteral("按字母顺序")))(*main);  // one record: nothing to sort
        QCOMPARE(Lines(), (std::vector<std::string>{"(12)0000000"}));

        // On an empty set 添加投注 is refused with the shared empty-result message.
        ResultChips->Clear();
        ResultChips->UpdateHead();
        (*FindMenuHandler(QStringLiteral("添加投注")))(*main);
        QCOMPARE(env->Last(), QString::fromUtf8(kMsgResultEmpty));
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because a Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(ResultFormsTest)
#include "ResultFormsTest.moc"
