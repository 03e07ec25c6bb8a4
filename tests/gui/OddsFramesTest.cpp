// The odds grids (cell rules, "同上" cells, text round trips and format messages), the three odds
// filter windows (condition texts and refusals) and the question before a sort by odds.
// With QZD_SCREENSHOT_DIR set, the three windows are also saved there as PNG files.
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "data/Database.h"
#include "data/EuroBet.h"
#include "data/LotteryDataForm.h"
#include "filter/OddsFilter.h"
#include "model/LotteryGlobals.h"
#include "odds/OddsFltForms.h"
#include "odds/OddsFrames.h"
#include "shell/FormBase.h"

using namespace qzd::gui;

namespace {
// Eight groups split by ';', each of four comma-separated odds, one group per row of the 4-column
// goal-count grid; the odds carry two decimals because the round trip compares GetBetStr with this
// text character for character.
const QString kJqs =
    "1.92,2.46,6.29,19.64;4.59,2.78,3.37,3.83;2.97,2.44,4.01,7.07;3.99,2.64,3.49,4.53;"
    "3.59,2.55,3.63,5.24;3.97,2.64,3.50,4.56;4.32,2.72,3.41,4.10;4.24,2.70,3.43,4.20";
// Twelve values, each followed by '#', trailing '#' included, since GetEuroBet and GetFilter are
// compared with this exact text.
const QString kEuro = "2.80#3.74#2.16#6.47#5.14#1.35#7.22#4.67#1.36#1.99#3.81#3.12#";

// Builds four ';'-separated groups of sixteen "score-odds" items, where match m and score i get 5
// + m + i * 0.5 at two decimals; for example m = 1, i = 3 gives "3:0-7.50". The values are all
// distinct, so a round trip that moved or lost a cell would show in the text.
QString ScoreText() {
    QStringList groups;
    // Index 9 is "3:3", the grid's column 9 header, and indices 6 to 9 are the four draws that
    // hold "同上" on the odd rows.
    const char* scores[16] = {"1:0", "2:0", "2:1", "3:0", "3:1", "3:2", "0:0", "1:1",
                              "2:2", "3:3", "0:1", "0:2", "1:2", "0:3", "1:3", "2:3"};
    for (int m = 0; m < 4; ++m) {
        QStringList items;
        for (int i = 0; i < 16; ++i) items << QString("%1-%2").arg(scores[i]).arg(5 + m + i * 0.5, 0, 'f', 2);
        groups << items.join(',');
    }
    return groups.join(';');
}

// Grabs every time, so a window that fails to render fails the test; the PNG is written only when
// the variable is set. A failing QVERIFY here returns from Shot, not from the calling test.
void Shot(QWidget& w, const char* name) {
    const QByteArray dir = qgetenv("QZD_SCREENSHOT_DIR");
    w.show();
    // Lets the show and its layout take effect before the grab.
    QCoreApplication::processEvents();
    const QPixmap p = w.grab();
    QVERIFY(!p.isNull());
    if (!dir.isEmpty()) QVERIFY(p.save(QString::fromUtf8(dir) + "/" + name + ".png"));
}
}  // namespace

class OddsFramesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    // Order matters: the test environment exists before the globals are initialised and the
    // database is opened under AppDir; the current issue matches the issue the later tests pass to
    // Init and store odds under.
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();
        QVERIFY(qzd::OpenLotteryDatabase(qzd::AppDir()));
        qzd::CurIssue = "2018030";
    }
    // Tears down in reverse: the database is closed before the environment goes away.
    void cleanupTestCase() {
        qzd::dmLottery.Close();
        env.reset();
    }

    void cellsTakeDigitsAndOneDot_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits") << "12" << true;
        QTest::newRow("one dot") << "1.85" << true;
        // A lone "." is accepted while typing, which is why the grid must read "." as 0 (see the
        // goal-count test).
        QTest::newRow("dot only") << "." << true;
        QTest::newRow("two dots") << "1.8.5" << false;
        QTest::newRow("letter") << "1a" << false;
        QTest::newRow("minus") << "-2" << false;
        QTest::newRow("blank") << "1 2" << false;
    }
    void cellsTakeDigitsAndOneDot() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        TfraBetJqsEdit f;
        const QModelIndex idx = f.sgPL->model()->index(0, 0);
        // The editor comes straight from the delegate, without starting an edit. The unique_ptr
        // deletes it at the end of each row, and deleting a QObject removes it from the viewport's
        // children, so it is not deleted twice.
        std::unique_ptr<QWidget> editor(f.sgPL->itemDelegate()->createEditor(f.sgPL->viewport(), {}, idx));
        auto* e = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(e && e->validator());
        // validate takes the text and position by non-const reference, hence the local pos.
        int pos = 0;
        QCOMPARE(e->validator()->validate(text, pos) == QValidator::Acceptable, accepted);
    }

    void goalCountGridRoundTripAndFormat() {
        TfraBetJqsEdit f;
        QCOMPARE(f.sgPL->columnCount(), 4);
        QCOMPARE(f.sgPL->horizontalHeaderItem(0)->text(), QStringLiteral("进0球"));
        // Init fills the row headers for the issue; rows 0 and 7 must start "01[主] " and "08[客] ".
        f.Init("2018030");
        QVERIFY(f.sgPL->verticalHeaderItem(0)->text().startsWith(QStringLiteral("01[主] ")));
        QVERIFY(f.sgPL->verticalHeaderItem(7)->text().startsWith(QStringLiteral("08[客] ")));
        QVERIFY(f.SetBetStr(kJqs));
        QCOMPARE(f.GetBetStr(), kJqs);
        // A 0 shows empty, and an empty cell or "." reads as 0.
        QVERIFY(f.SetBetStr(QString(kJqs).replace("1.92", "0")));
        QCOMPARE(f.sgPL->item(0, 0)->text(), QString());
        f.sgPL->item(0, 1)->setText(".");
        QVERIFY(f.GetBetStr().startsWith("0,0,6.29,"));

        env->messages.clear();
        // Two groups instead of eight are refused with the format message, and the grid keeps the
        // odds set before: cell (0, 2) still shows 6.29.
        QVERIFY(!f.SetBetStr("1,2,3,4;1,2,3,4"));
        QCOMPARE(env->Last(), QStringLiteral("对不起，球队进球数赔率格式不正确，请检查！"));
        QCOMPARE(f.sgPL->item(0, 2)->text(), QStringLiteral("6.29"));  // unchanged
        // An empty text is accepted and clears the grid, which then reads back as eight groups of
        // zeros.
        QVERIFY(f.SetBetStr(""));
        QCOMPARE(f.GetBetStr(), QStringLiteral("0,0,0,0;0,0,0,0;0,0,0,0;0,0,0,0;0,0,0,0;0,0,0,0;0,0,0,0;0,0,0,0"));
    }

    void scoreGridSameAsAboveCells() {
        TfraBetScoreEdit f;
        f.show();
        QCOMPARE(f.sgPL->rowCount(), 8);
        QCOMPARE(f.sgPL->horizontalHeaderItem(9)->text(), QStringLiteral("3:3"));
        QVERIFY(f.SetBetStr(ScoreText()));
        QCOMPARE(f.GetBetStr(), ScoreText());
        // On every odd row, columns 6 to 9 (the draws) show "同上" and lack the editable flag.
        for (int r = 1; r < 8; r += 2)
            for (int c = 6; c < 10; ++c) {
                QCOMPARE(f.sgPL->item(r, c)->text(), QStringLiteral("同上"));
                QVERIFY(!(f.sgPL->item(r, c)->flags() & Qt::ItemIsEditable));
            }
        f.sgPL->setCurrentCell(1, 7);
        env->messages.clear();
        // Typing into such a cell brings the refusal message; Delete and Clear both leave "同上" in
        // place.
        QTest::keyClick(f.sgPL, Qt::Key_5);
        QCOMPARE(env->Last(), QStringLiteral("平场次客队波胆赔率与主队相同，不能编辑！"));
        QTest::keyClick(f.sgPL, Qt::Key_Delete);
        QCOMPARE(f.sgPL->item(1, 7)->text(), QStringLiteral("同上"));
        f.Clear();
        QCOMPARE(f.sgPL->item(1, 7)->text(), QStringLiteral("同上"));
        // Delete clears an ordinary cell.
        QVERIFY(f.SetBetStr(ScoreText()));
        f.sgPL->setCurrentCell(1, 0);
        // The cleared ordinary cell reads back as 0 and appears in the text as the item "0:1-0".
        QTest::keyClick(f.sgPL, Qt::Key_Delete);
        QVERIFY(f.GetBetStr().contains(",0:1-0,"));

        env->messages.clear();
        // Two groups of one item each are refused with the score format message.
        QVERIFY(!f.SetBetStr("1:0-2;1:0-3"));
        QCOMPARE(env->Last(), QStringLiteral("对不起，波胆赔率格式不正确，请检查！"));
    }

    void hugeOddsAreRefusedOnSave() {
        TfraBetJqsEdit f;
        QVERIFY(f.SetBetStr(kJqs));
        QVERIFY(f.CheckBet().isEmpty());
        // setText writes the item directly, past the editor's validator, so only CheckBet can
        // catch the oversized value; CheckBet returns an empty text when the odds pass.
        f.sgPL->item(3, 3)->setText("999999999999");
        QVERIFY(!f.CheckBet().isEmpty());
    }

    void oddsFilesOfAnotherIssueOrGarbageChangeNothing() {
        TfraBetJqsEdit f;
        QVERIFY(f.SetBetStr(kJqs));
        const QString garbage = env->Path("2018030.pl"), other = env->Path("2017001赔率.pl");
        QFile g(garbage);
        QVERIFY(g.open(QIODevice::WriteOnly));
        // The length is given explicitly so the embedded zero bytes are written too.
        g.write(QByteArray("\x01\xff[\xbd\xf8]\r\nstd=1,x\r\n\0\0zz", 24));
        g.close();
        // A valid file for another issue, whose first value 9.99 shows whether a load replaced the
        // grid.
        QVERIFY(qzd::TEuroBet::SaveJqsBetToFile(other.toStdString(), QString(kJqs).replace("1.92", "9.99").toStdString()));
        QString chosen;
        // The hook captures chosen by reference, so each later assignment changes what the file
        // dialog returns.
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return chosen; };

        chosen = garbage;
        env->messages.clear();
        QVERIFY(!LoadOddsFile(&f, nullptr));
        QVERIFY(env->Last().startsWith(QStringLiteral("对不起，该文件中没有可用的赔率数据！")));
        QCOMPARE(f.GetBetStr(), kJqs);

        chosen = other;  // another issue's odds: taken only when the user says so
        env->answer = QMessageBox::No;
        // Answering No refuses the load; the question names the file's issue and the grid keeps
        // kJqs.
        QVERIFY(!LoadOddsFile(&f, nullptr));
        QVERIFY(env->Last().contains("2017001"));
        QCOMPARE(f.GetBetStr(), kJqs);
        env->answer = QMessageBox::Yes;
        QVERIFY(LoadOddsFile(&f, nullptr));
        QVERIFY(f.GetBetStr().startsWith("9.99,"));
        // Cleared because the lambda refers to chosen, a local that ends with this function.
        FileDialogHook() = nullptr;
    }

    void goalCountWindowBuildsItsCondition() {
        TfrmFltJqsBet w;
        // Lines split by "\r\n": the "E" line, the odds with '|' in place of ';', and one "K"
        // condition that becomes the single list entry. Selecting it shows 8.50 as maximum and
        // leaves match 3 unchecked, the third flag being 'n'.
        w.SetFilter("E|0-1\r\n" + QString(kJqs).replace(';', '|') + "\r\nK|赔率和:YYnnnnnn:4.00~8.50");
        QCOMPARE(w.fraBet->GetBetStr(), kJqs);
        QCOMPARE(w.lstFilter->count(), 1);
        w.lstFilter->setCurrentRow(0);
        QCOMPARE(w.edtMaxVal->text(), QStringLiteral("8.50"));
        QVERIFY(!w.chkSel[2]->isChecked());

        struct Case {
            const char* Low;
            const char* High;
            bool AnySelected;
            const char* Message;
        };
        const Case cases[] = {
            {"1", "2", false, "对不起，请至少选择一个以上场次！"},
            {"", "2", true, "对不起，请正确设置赔率和范围！"},
            {"3", "2", true, "对不起，最小值不能大于最大值！"},
        };
        for (const auto& c : cases) {
            // When a case needs a selection, only the first match box is checked; each case must
            // give an empty condition and its own message.
            for (auto* b : w.chkSel) b->setChecked(c.AnySelected && b == w.chkSel[0]);
            w.edtMinVal->setText(c.Low);
            w.edtMaxVal->setText(c.High);
            env->messages.clear();
            QCOMPARE(w.GetOneFilter(), QString());
            QCOMPARE(env->Last(), QString::fromUtf8(c.Message));
        }
        w.edtMinVal->setText("1.5");
        w.edtMaxVal->setText("2");
        w.rdbDel->setChecked(true);
        w.cbxMeasure->setCurrentIndex(1);
        // rdbDel gives "D" instead of "K", measure index 1 gives "赔率积", both bounds are written
        // with two decimals, and only the first match is 'Y', left checked by the last case.
        QCOMPARE(w.GetOneFilter(), QStringLiteral("D|赔率积:Ynnnnnnn:1.50~2.00"));

        // The condition prepares as the engine reads it.
        qzd::TJqsBetFilter f;
        // The whole window text, not just one condition, must pass the engine's Prepare.
        f.FilterStr = w.GetFilter().toStdString();
        QVERIFY(f.Prepare());
        QVERIFY(w.CheckInput());
        // One blank cell in the goal-count grid makes CheckInput refuse with its own message.
        w.fraBet->sgPL->item(2, 0)->setText("");
        env->messages.clear();
        QVERIFY(!w.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请输入完整的球队进球数赔率数据！"));
        Shot(w, "frmFltJqsBet");
    }

    void scoreWindowRefusesMissingScores() {
        TfrmFltScoreBet w;
        // The condition's "YYnn" matches the four match boxes of the score window.
        w.SetFilter(QString(ScoreText()).replace(';', '|') + "\r\nK|赔率均值:YYnn:5~30");
        QCOMPARE(w.chkSel.size(), size_t(4));
        QVERIFY(w.CheckInput());
        w.fraBet->sgPL->item(7, 5)->setText("");  // the last score of the last match
        env->messages.clear();
        QVERIFY(!w.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请输入完整的波胆赔率数据！"));
        Shot(w, "frmFltScoreBet");
    }

    void euroWindowBuildsItsConditionAndRefuses() {
        TfrmFltEuroBet w;
        QCOMPARE(w.edtMinVal->text(), QStringLiteral("8.0"));
        QCOMPARE(w.edtMaxVal->text(), QStringLiteral("18.0"));
        // After the twelve odds: PLH sets the sum range and ticks chkBetSum; PL2 ticks chkBet[1]
        // and maps "nnYYn" onto chkCount[1][0..4], so index 2 is checked and index 4 is not.
        w.SetFilter(kEuro + ",PLH:9.00~17.00,PL2:nnYYn");
        QCOMPARE(w.fraBet->GetEuroBet(), kEuro);
        QVERIFY(w.chkBetSum->isChecked());
        QVERIFY(w.chkBet[1]->isChecked() && !w.chkBet[0]->isChecked());
        QVERIFY(w.chkCount[1][2]->isChecked() && !w.chkCount[1][4]->isChecked());
        QCOMPARE(w.GetFilter(), kEuro + ",PLH:9.00~17.00,PL2:nnYYn");
        QVERIFY(w.CheckInput());

        w.edtMaxVal->setText("");
        env->messages.clear();
        QVERIFY(!w.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请正确设置赔率和范围！"));
        // With neither the sum nor any bet option ticked, the refusal is about conditions in
        // general.
        w.chkBetSum->setChecked(false);
        w.chkBet[1]->setChecked(false);
        QVERIFY(!w.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请至少选择一个过滤条件！"));
        w.chkBet[0]->setChecked(true);
        w.fraBet->sgPL->item(1, 1)->setText("");
        QVERIFY(!w.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请输入完整的胜负赔率数据！"));
        // Restores the odds so the saved picture shows a full grid.
        w.fraBet->SetEuroBet(kEuro);
        Shot(w, "frmFltEuroBet");
    }

    // 导入数据 opens the data window's odds page as a picker on the window's kind; the odds of the
    // issue chosen there fill the grid, and closing it without 确 定 changes nothing.
    void importDataPicksTheIssueInTheDataWindow() {
        // Both issues are entered in FL_Issue before odds are stored by issue.
        for (const char* issue : {"2018029", "2018030"})
            QVERIFY(qzd::dmLottery.ExecuteUpdate("INSERT INTO FL_Issue(LotIssue) VALUES(?)", {std::string(issue)}));
        const QString older = QString(kJqs).replace("1.92", "8.88");
        QVERIFY(qzd::TEuroBet::UpdateJqsBetByIssue("2018029", older.toStdString()));
        TfrmFltJqsBet w;
        const QString before = w.fraBet->GetBetStr();
        int page = -1, tab = -1;
        // WhenModal runs the handler once the data window opens modally; this first one records
        // the shown page and tab, then closes without 确 定.
        WhenModal<TfrmLotteryData>([&](TfrmLotteryData& d) {
            page = d.pgcData->currentIndex();
            tab = d.pgcOdds->currentIndex();
            d.btnClose->click();
        });
        w.Buttons.btnImportData->click();
        QCOMPARE(page, int(kPageOdds));
        QCOMPARE(tab, 2);  // the goal-count editor
        QCOMPARE(w.fraBet->GetBetStr(), before);

        // Picking 2018029 and confirming loads that issue's odds, recognisable by 8.88 as the
        // first value.
        WhenModal<TfrmLotteryData>([](TfrmLotteryData& d) {
            d.cbxOddsIssue->setCurrentText("2018029");
            d.btnOK->click();
        });
        w.Buttons.btnImportData->click();
        QCOMPARE(w.fraBet->GetBetStr(), older);
    }

    void sortAsksForMissingOdds() {
        // The scratch database has no odds: the question comes, No abandons the sort.
        env->answer = QMessageBox::No;
        env->messages.clear();
        // 27 asks about goal-count odds and 23 about score odds; with No each returns false.
        QVERIFY(!PrepareOddsSort(27, nullptr));
        QCOMPARE(env->Last(), QStringLiteral("本期进球数赔率数据为空，要立即进行赔率数据编辑吗？"));
        QVERIFY(!PrepareOddsSort(23, nullptr));
        QCOMPARE(env->Last(), QStringLiteral("本期波胆赔率数据为空，要立即进行赔率数据编辑吗？"));
        QVERIFY(PrepareOddsSort(21, nullptr));  // not an odds sort: nothing to ask
        // With stored odds no question is asked.
        QVERIFY(qzd::TEuroBet::UpdateJqsBetByIssue("2018030", kJqs.toStdString()));
        env->messages.clear();
        // After goal-count odds are stored for the current issue, 29 returns true with no message.
        QVERIFY(PrepareOddsSort(29, nullptr));
        QVERIFY(env->messages.isEmpty());
        env->answer = QMessageBox::Yes;
    }
};

QTEST_MAIN(OddsFramesTest)
#include "OddsFramesTest.moc"
