/*
 * Drives the chip-entry widgets directly, without the main window: the four-code grid and its
 * click rules, the on/off code grid, the typed-entry dialog, the mode panel and the group setting
 * dialogs. Each slot builds fresh widgets and checks the chip strings they give back; a position
 * with several codes reads as a bracketed group such as (102), and a single code as the digit
 * alone. One TGuiTestEnv lives for the whole run and records the message boxes, so slots clear its
 * messages before they check Last().
 */
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/ChipFrames.h"
#include "chip/ChipSetForms.h"
#include "chip/InputForm.h"
#include "chip/ModePanel.h"
#include "model/LotteryGlobals.h"

using namespace qzd::gui;

class ChipEntryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    void initTestCase() { env = std::make_unique<TGuiTestEnv>(); }
    void cleanupTestCase() { env.reset(); }

    // Cell 1 of position 0 cycles 1, 2, 3 and then empty, and it skips 0 because cell 0 holds it.
    // Cell 0 of position 1 never empties, so it wraps from 3 back to 0.
    void cellClicksFollowTheChoiceRules() {
        TfraLotFsChip grid;
        grid.SetChip("00000000");
        QStringList seen;
        for (int i = 0; i < 5; ++i) {
            grid.ClickCell(0, 1);
            seen << grid.CellText(0, 1);
        }
        QCOMPARE(seen, QStringList({"1", "2", "3", "", "1"}));
        seen.clear();
        for (int i = 0; i < 4; ++i) {
            grid.ClickCell(1, 0);
            seen << grid.CellText(1, 0);
        }
        QCOMPARE(seen, QStringList({"1", "2", "3", "0"}));
        // Cell 3 skips the codes already chosen; a right click on it empties it; a click on an
        // earlier cell empties the cells after it.
        grid.SetOneChip(2, "31");
        // With 3 and 1 taken, the third cell's first free code is 0, which gives 310.
        grid.ClickCell(2, 2);
        QCOMPARE(grid.PosText(2), QStringLiteral("310"));
        grid.ClickCell(2, 2, Qt::RightButton);
        QCOMPARE(grid.PosText(2), QStringLiteral("31"));
        grid.ClickCell(2, 2);
        // Clicking cell 0 wraps its 3 to 0 and empties the cells after it, which leaves just 0.
        grid.ClickCell(2, 0);
        QCOMPARE(grid.PosText(2), QStringLiteral("0"));
        // A cell after an empty one does not change.
        grid.SetOneChip(3, "2");
        grid.ClickCell(3, 2);
        QCOMPARE(grid.PosText(3), QStringLiteral("2"));
    }

    void gridTextsAndCommands() {
        TfraLotFsChip grid;
        QLabel info;
        grid.SetLabelInfo(&info);
        int changes = 0;
        grid.SetChipChangedFunc([&] { ++changes; });
        QVERIFY(!grid.SetChip("#"));
        QVERIFY(!grid.SetChip(""));
        QVERIFY(grid.SetChip("0(102)2(01)32(23)(02)"));
        QCOMPARE(QString::fromStdString(grid.GetChip()), QStringLiteral("0(102)2(01)32(23)(02)"));
        // Codes per position are 1,3,1,2,1,1,2,2: they add up to 13 and multiply to 24 bets.
        QCOMPARE(info.text(), QStringLiteral("选号个数 13，共 24 注"));
        QVERIFY(changes > 0);
        QVERIFY(!grid.SetChip("0(01)2"));  // not eight positions
        QCOMPARE(QString::fromStdString(grid.GetFirstChip()).left(3), QStringLiteral("002"));
        grid.SetChip("(31)(02)0000(123)0");
        QCOMPARE(QString::fromStdString(grid.GetFirstChip()), QStringLiteral("30000010"));
        grid.ClearAll();
        QCOMPARE(QString::fromStdString(grid.GetChip()), QStringLiteral("30000010"));
        grid.SetChip("(31)0000000");
        grid.SelectAll();
        // SelectAll keeps the codes already chosen in their order and appends the missing ones:
        // (31) becomes (3102).
        QCOMPARE(QString::fromStdString(grid.GetChip()).left(6), QStringLiteral("(3102)"));
        // Twenty random fills each give every position one to four distinct codes.
        for (int i = 0; i < 20; ++i) {
            grid.RandChipAll();
            for (int p = 0; p < 8; ++p) {
                const QString t = grid.PosText(p);
                QVERIFY(!t.isEmpty() && t.size() <= 4);
                QCOMPARE(QSet<QChar>(t.begin(), t.end()).size(), t.size());
            }
        }
    }

    void inputDialogKeyRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("grid");
        QTest::newRow("blanks") << "310 32 0 31 01 12 3 03" << "(310)(32)0(31)(01)(12)3(03)";
        QTest::newRow("dashes and underscores") << "0-1_2,3-0-1-2-3" << "01230123";
        QTest::newRow("brackets") << "0(102)2(01)32(23)(02)" << "0(102)2(01)32(23)(02)";
        QTest::newRow("other keys dropped") << "0a1b2c3d0123" << "01230123";
    }

    void inputDialogKeyRules() {
        QFETCH(QString, typed);
        QFETCH(QString, grid);
        TfraLotFsChip fra;
        TfrmInput dlg;
        dlg.edtChip->clear();
        QTest::keyClicks(dlg.edtChip, typed);
        // However the keys arrive, the text never holds more than seven commas, which is eight
        // positions.
        QVERIFY(dlg.edtChip->text().count(',') <= 7);
        fra.SetChip(dlg.ResultChip());
        QCOMPARE(QString::fromStdString(fra.GetChip()), grid);
    }

    void eighthSeparatorConfirms() {
        TfrmInput dlg;
        bool confirmed = false;
        connect(dlg.edtChip, &TInputEdit::confirmRequested, [&] { confirmed = true; });
        // The typed line holds seven separators and no confirmation is raised; only Return emits
        // confirmRequested, and it leaves the text as typed.
        QTest::keyClicks(dlg.edtChip, "0,1,2,3,0,1,2,3");
        QVERIFY(!confirmed);
        QTest::keyClick(dlg.edtChip, Qt::Key_Return);
        QVERIFY(confirmed);
        QCOMPARE(dlg.edtChip->text(), QStringLiteral("0,1,2,3,0,1,2,3"));
    }

    void toggleGridColumnsAndEnabling() {
        // Each cell here is one code that is either on or off, so (01) means cells 0 and 1 are on
        // in position 0.
        TfraLotCodeChip grid;
        grid.SetChip("(01)1111111");
        QVERIFY(grid.CellOn(0, 0) && grid.CellOn(0, 1));
        grid.ToggleCell(0, 0);
        QCOMPARE(QString::fromStdString(grid.GetChip()), QStringLiteral("11111111"));
        grid.SelectColumn(2);  // first cell off: all on
        QCOMPARE(QString::fromStdString(grid.GetChip()), QStringLiteral("(12)(12)(12)(12)(12)(12)(12)(12)"));
        // Position 0's column 2 now starts on, so the same call turns the column off everywhere
        // and leaves 11111111.
        grid.SelectColumn(2);
        QCOMPARE(QString::fromStdString(grid.GetChip()), QStringLiteral("11111111"));
        grid.SetChip("########");
        // Passing false disables the cells the chip names, here codes 0 and 1 of position 0.
        grid.EnableChip("(01)1111111", false);
        QVERIFY(!grid.CellEnabled(0, 0) && !grid.CellEnabled(0, 1) && grid.CellEnabled(0, 2));
        grid.SetOneChip(0, "0123");  // codes of disabled cells are dropped
        // Setting 0123 into position 0 keeps only 2 and 3, the enabled cells.
        QCOMPARE(QString::fromStdString(grid.GetChip()).left(4), QStringLiteral("(23)"));
    }

    void chipEditRefusesAnIncompleteBet() {
        TfrmChipEditBase dlg;
        // The # in position 0 makes the bet incomplete. The dialog is opened non-modally so that
        // the test can call accept and then check whether it is still visible.
        dlg.SetChip("#1111111");
        env->messages.clear();
        dlg.open();
        QMetaObject::invokeMethod(&dlg, "accept");
        QCOMPARE(env->Last(), QStringLiteral("对不起，请输入一个完整的单式或复式投注！"));
        QVERIFY(dlg.isVisible());
        dlg.SetChip("01111111");
        QMetaObject::invokeMethod(&dlg, "accept");
        QVERIFY(!dlg.isVisible());
    }

    void modePanelSettingsTexts_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("label");
        // The label adds 中8保8 to the mode name, except in the two shrink rows, which show the keep
        // level their settings give.
        QTest::newRow("dantuo") << "普通胆拖" << "3-7" << "普通胆拖(中8保8)";
        QTest::newRow("fz") << "分组胆拖" << "YYYYnnnn:1-3;nnnnYYYY:2-4" << "分组胆拖(中8保8)";
        QTest::newRow("diejia") << "分组叠加" << QString(32, 'Y') + ":2-6" << "分组叠加(中8保8)";
        QTest::newRow("shrink") << "标准缩水" << "中8保6" << "标准缩水(中8保6)";
        QTest::newRow("banker shrink") << "加胆缩水" << "中8保7:YnnnnnnY" << "加胆缩水(中8保7)";
        QTest::newRow("immit") << "标准注水" << "7-8" << "标准注水(中8保8)";
        QTest::newRow("cool") << "冷号注水" << "11111111:0-1" << "冷号注水(中8保8)";
        QTest::newRow("full") << "全排列" << "" << "全排列(中8保8)";
    }

    void modePanelSettingsTexts() {
        QFETCH(QString, mode);
        QFETCH(QString, settings);
        QFETCH(QString, label);
        TfraChipMode panel;
        panel.SetChipSet(mode, settings);
        QCOMPARE(panel.GetChipMod(), mode);
        QCOMPARE(panel.GetChipSetText(), settings);
        QCOMPARE(panel.ModeLabel(), label);
    }

    void modePanelDefaultsAndUnknownMode() {
        TfraChipMode panel;
        QCOMPARE(panel.GetChipMod(), QStringLiteral("普通胆拖"));
        QCOMPARE(panel.GetChipSetText(), QStringLiteral("2-6"));
        // Index 2 of the panel defaults to the range 6-8.
        panel.setCurrentIndex(2);
        QCOMPARE(panel.GetChipSetText(), QStringLiteral("6-8"));
        // A mode name the panel does not list falls back to 全排列.
        panel.SetChipSet("智能胆拖", "x");
        QCOMPARE(panel.GetChipMod(), QStringLiteral("全排列"));
    }

    void groupDialogsBuildTheirLines() {
        TfrmFZDTSet dt;
        // The host button checks every other position, giving four checked positions, so the max
        // box offers 0 to 4 and starts at 4.
        dt.btnHost->click();
        QCOMPARE(dt.SelectStr(), QStringLiteral("YnYnYnYn"));
        QCOMPARE(dt.cbxMax->count(), 5);  // 0 .. checked positions
        QCOMPARE(dt.cbxMax->currentText(), QStringLiteral("4"));
        dt.SetOneFilter("YnYnYnYn:1-4");
        dt.AddLine();
        dt.SetSelectStr("nnnnYYYY");
        // The second line takes the range already in the boxes, 1-4, from the filter set before
        // it.
        dt.AddLine();
        QCOMPARE(dt.Settings(), QStringLiteral("YnYnYnYn:1-4;nnnnYYYY:1-4"));
        dt.SetSelectStr("nnnnnnnn");
        env->messages.clear();
        // All positions unchecked is refused with a message instead of adding a line.
        dt.AddLine();
        QCOMPARE(env->Last(), QStringLiteral("对不起，请至少选择一场以上比赛！"));

        TfrmFZDJSet dj;
        // Rank 0 is turned on, and rank 1 is toggled on and then off again, so only the first code
        // of each group of four is Y, with the default range 2-6.
        dj.ToggleRank(0);
        dj.ToggleRank(1);
        dj.ToggleRank(1);
        QCOMPARE(dj.GetOneFilter(), QString("YnnnYnnnYnnnYnnnYnnnYnnnYnnnYnnn:2-6"));
        // Index 5 is the second code of the second group of four, so chkRank[1][1] is the only
        // rank checked.
        dj.SetOneFilter(QString(32, 'n').replace(5, 1, "Y") + ":1-3");
        QVERIFY(dj.chkRank[1][1]->isChecked() && !dj.chkRank[0][0]->isChecked());

        TfrmFsKeepSet keep;
        keep.SetMask("YnnnnnnY");
        QCOMPARE(keep.Mask(), QStringLiteral("YnnnnnnY"));

        TfrmCoolImmit cool("00000000");
        cool.SetSettings("111:0-1");  // ":" not after the 7th character: ignored
        QCOMPARE(cool.Settings(), QStringLiteral("########:0-2"));
        cool.SetSettings("11111111:0-1");
        QCOMPARE(cool.Settings(), QStringLiteral("11111111:0-1"));
        QVERIFY(!cool.fraChip->CellEnabled(0, 0));
    }

    // Both group dialogs hide only 保留 / 滤除; 分组叠加设置 shows the position list with its quick
    // buttons disabled.
    void groupDialogsHideOnlyKeepAndDelete() {
        TfrmFZDTSet dt;
        TfrmFZDJSet dj;
        for (TfrmFzFltBase* d : std::initializer_list<TfrmFzFltBase*>{&dt, &dj}) {
            QVERIFY(!d->rdbKeep->isVisibleTo(d));
            QVERIFY(!d->rdbDelete->isVisibleTo(d));
            // Each widget's object name is printed when its check fails, so the failing widget can
            // be told apart.
            for (QWidget* w : std::initializer_list<QWidget*>{d->chkCanErr, d->btnSave, d->btnLoad, d->chkPos[0],
                                                              d->chkPos[7], d->btnHost, d->btnGuest})
                QVERIFY2(w->isVisibleTo(d), qPrintable(w->objectName()));
            QVERIFY(d->pgcMain->isTabVisible(1));
            // The plus and minus buttons are checked only when a dialog has them.
            for (auto* n : {"btnMinAdd", "btnMinSub", "btnMaxAdd", "btnMaxSub"})
                if (auto* b = d->findChild<QPushButton*>(n)) QVERIFY2(b->isVisibleTo(d), n);
        }
        QVERIFY(dt.btnHost->isEnabled());
        QVERIFY(!dj.btnHost->isEnabled());
        QVERIFY(!dj.btnGuest->isEnabled());
    }

    // A group of fewer than eight flags reads as those positions (the rest are outside it).
    void groupBankerDialogReadsShortFlagRuns() {
        TfrmFZDTSet dt;
        dt.SetOneFilter("YYY:1-2");
        QCOMPARE(dt.SelectStr(), QStringLiteral("YYYnnnnn"));
        QCOMPARE(dt.GetOneFilter(), QStringLiteral("YYYnnnnn:1-2"));
    }

    void singleLineEditFilter() {
        QLineEdit e;
        e.setText("0a1#2*3x0123");
        // Characters other than 0–3, # and * are dropped and the text is cut to eight:
        // 0a1#2*3x0123 becomes 01#2*30123, then 01#2*301, with the cursor at its end.
        edtChipChange_SzcDs(&e);
        QCOMPARE(e.text(), QStringLiteral("01#2*301"));
        QCOMPARE(e.cursorPosition(), 8);
    }
};

QTEST_MAIN(ChipEntryTest)
#include "ChipEntryTest.moc"
