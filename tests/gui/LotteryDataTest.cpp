// The data maintenance windows on the sample history: each page of 彩票数据维护 lists, edits and
// refuses as the engine says and shows the stored state after every change; the pickers answer
// what their page shows; the match picker fills a fixture row; 媒体回填 builds the bet from the
// tips. Each window's picture goes to $QZD_SCREENSHOT_DIR when that is set.
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "../DbDamage.h"
#include "GuiTestHelp.h"
#include "data/DataMaint.h"
#include "data/Database.h"
#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "data/LotteryDataForm.h"
#include "data/MTTZForm.h"
#include "data/MatchQueryForm.h"
#include "data/MediaFunc.h"
#include "data/SampleData.h"
#include "main/FeatureHooks.h"
#include "model/LotteryGlobals.h"
#include "odds/OddsFrames.h"
#include "shell/AppPaths.h"
#include "shell/FormBase.h"
#include "shell/TextFile.h"

using namespace qzd::gui;

namespace {

// Gives a grid cell's text, or an empty string where the cell has no item, so a check on a blank
// cell fails as a mismatch instead of dereferencing null.
QString Cell(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
}  // namespace

// QtTest runs the private slots in the order they are declared, and all of them share one loaded
// sample database, so each test that changes the sample puts it back (kjRecordMoneyBeyond32Bits
// deletes its issue) and clearAll must stay last.
class LotteryDataTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;
    // Issue rows in the loaded sample, checked to be 597; the record page's row-count checks are
    // measured against it.
    int issueCount = 0;

private slots:
    // Builds the environment first, then the program's start-up state, then loads the sample
    // history; a failed load stops the run with the loader's own message.
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();
        const auto load = LoadSampleHistory();
        QVERIFY2(!load.Failed, load.Message.c_str());
        issueCount = static_cast<int>(qzd::TDataMaint::GetIssueRows().size());
        QCOMPARE(issueCount, 597);
    }
    void cleanupTestCase() {
        FileDialogHook() = nullptr;
        qzd::dmLottery.Close();
        env.reset();
    }
    // Each test starts with no recorded messages and with Yes as the answer to every question, so
    // env->Last() reads only this test's messages and confirmations go ahead unless a test sets No
    // or Cancel.
    void init() {
        env->messages.clear();
        env->answer = QMessageBox::Yes;
    }

    // Each of these menu captions must have a registered handler; the caption is the failure text.
    void menuEntriesAreClaimed() {
        for (const char* c : {"开奖记录维护", "对阵表维护", "赔率数据维护", "媒体数据维护", "数据维护", "媒体回填"})
            QVERIFY2(FindMenuHandler(QString::fromUtf8(c)) != nullptr, c);
    }

    // With false the page opens without its OK button; it is the pickers that show it.
    void kjRecordPage() {
        TfrmLotteryData w;
        w.ShowPage(kPageKjRecord, false);
        QVERIFY(!w.btnOK->isVisible());
        QCOMPARE(w.HelpContext, kHelpLotteryData);
        QCOMPARE(w.grdKjRecord->rowCount(), issueCount);
        // Rows run newest first, so the oldest issue, 2010001, is the last row.
        QCOMPARE(Cell(w.grdKjRecord, 0, 0), QStringLiteral("2026019"));  // newest first
        const int last = w.grdKjRecord->rowCount() - 1;
        // Moving the current row loads that row's stored record into the editor boxes.
        w.grdKjRecord->setCurrentCell(last, 0);
        QCOMPARE(w.EditorIssue(), QStringLiteral("2010001"));
        QCOMPARE(w.edtResult->text(), QStringLiteral("00100030"));
        QCOMPARE(w.edtSale->text(), QStringLiteral("3091038"));
        QCOMPARE(w.dtpEndTime->date(), QDate(2010, 8, 14));
        QCOMPARE(w.GetCurKjResult(), QStringLiteral("00100030"));
        CheckedShot(w, "LotteryData-kj");

        // Added: the grid shows it at once, in its place.
        w.cbxYear->setCurrentText("2026");
        // Year 2026 and number 020 make issue 2026020, one past the newest stored; an empty result
        // is accepted, and the new row goes to the top and becomes current.
        w.cbxNo->setCurrentText("020");
        w.edtResult->setText("");
        w.edtSale->setText("123");
        QVERIFY(w.AddKjRecord());
        QCOMPARE(w.grdKjRecord->rowCount(), issueCount + 1);
        QCOMPARE(Cell(w.grdKjRecord, 0, 0), QStringLiteral("2026020"));
        QCOMPARE(w.grdKjRecord->currentRow(), 0);
        QVERIFY2(env->Last().startsWith(QStringLiteral("恭喜，第 2026020 期开奖数据添加成功！")), qPrintable(env->Last()));

        // Refused edits: the message, and the grid as stored.
        struct Bad {
            // The editor box that receives the bad text.
            QLineEdit* box;
            QString text;
            // The message the refusal must show, compared in full.
            const char* message;
            // True runs AddKjRecord, false SaveKjRecord.
            bool add;
        };
        // Each case changes one box of the stored row 2026020 and must be refused; the last
        // re-adds an issue that already exists. After every refusal the row count and row 0's
        // stored sale of 123 show that nothing was written.
        for (const Bad& b : {Bad{w.edtSale, "12a", qzd::kMsgSaleNotInt, false},
                             Bad{w.edtResult, "01234012", qzd::kMsgIssueSaveFailed, false},
                             Bad{w.edtCount1, "x", "对不起，一等奖注数必须为一整数！", false},
                             Bad{w.edtSale, "5", qzd::kMsgIssueAddFailed, true}}) {  // a duplicate
            w.grdKjRecord->setCurrentCell(0, 0);
            // Selecting the row that is already current does not change it, so the editor is
            // reloaded by hand to drop the previous case's bad text.
            w.KjRecordRowChanged();  // the editor shows the stored row again
            b.box->setText(b.text);
            env->messages.clear();
            QVERIFY(!(b.add ? w.AddKjRecord() : w.SaveKjRecord()));
            QCOMPARE(env->Last(), QString::fromUtf8(b.message));
            QCOMPARE(w.grdKjRecord->rowCount(), issueCount + 1);
            QCOMPARE(Cell(w.grdKjRecord, 0, 3), QStringLiteral("123"));
        }

        // Saved: the grid and the editor show the stored values, and the message says what was stored.
        w.grdKjRecord->setCurrentCell(0, 0);
        w.KjRecordRowChanged();  // the editor shows the stored row again
        w.edtResult->setText("33221100");
        env->messages.clear();
        QVERIFY(w.SaveKjRecord());
        QCOMPARE(Cell(w.grdKjRecord, 0, 2), QStringLiteral("33221100"));
        QCOMPARE(w.grdKjRecord->currentRow(), 0);
        QCOMPARE(w.edtResult->text(), QStringLiteral("33221100"));
        // The success message lists the stored fields on \r\n lines: end date, result, sale,
        // first-prize count and bonus, all read back from the editor.
        QVERIFY2(env->Last().startsWith(QStringLiteral("恭喜，第 2026020 期开奖数据保存成功！\r\n\r\n截止日期：") +
                                        w.dtpEndTime->date().toString("yyyy-MM-dd") +
                                        QStringLiteral("\r\n开奖号码：33221100\r\n销售金额：123 元\r\n一等奖：") +
                                        w.edtCount1->text() + QStringLiteral(" 注，每注 ") + w.edtBonus1->text()),
                 qPrintable(env->Last()));
        // An issue far down the list: its own row changes, and it stays the current one.
        w.grdKjRecord->setCurrentCell(last + 1, 0);
        // After the add the grid holds 598 rows, so 2010001 moves from index 596 to 597, which is
        // last + 1.
        w.edtSale->setText("3091039");
        QVERIFY(w.SaveKjRecord());
        QCOMPARE(w.grdKjRecord->currentRow(), last + 1);
        QCOMPARE(Cell(w.grdKjRecord, last + 1, 0), QStringLiteral("2010001"));
        QCOMPARE(Cell(w.grdKjRecord, last + 1, 3), QStringLiteral("3091039"));
        QVERIFY(env->Last().contains(QStringLiteral("销售金额：3091039 元")));
        // Puts the sample sale back so later tests see the sample values.
        w.edtSale->setText("3091038");
        QVERIFY(w.SaveKjRecord());
        // Selects 2026020 again so the delete removes the test's own issue.
        w.grdKjRecord->setCurrentCell(0, 0);

        // Deleted after the question; "否" keeps it.
        env->answer = QMessageBox::No;
        // Answering No to the question leaves the record in place and returns false.
        QVERIFY(!w.DeleteKjRecord());
        env->answer = QMessageBox::Yes;
        QVERIFY(w.DeleteKjRecord());
        // Before deleting, the page asks about removing the issue's fixture list.
        QVERIFY(env->messages.contains(QStringLiteral("删除开奖记录前，需要先删除该期足彩对阵表，确实需要继续吗？")));
        QCOMPARE(env->Last(), QStringLiteral("恭喜，第 2026020 期开奖记录已删除！"));
        QCOMPARE(w.grdKjRecord->rowCount(), issueCount);
        QCOMPARE(Cell(w.grdKjRecord, 0, 0), QStringLiteral("2026019"));
        QCOMPARE(w.EditorIssue(), QStringLiteral("2026019"));

        // The draw-record file of the stored issues adds nothing.
        const QString draws = QString::fromUtf8(QZD_SOURCE_DATA_DIR) + "/sample/history/draws.txt";
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return draws; };
        w.ImportKjRecords();
        // Every issue in the sample's draw file is already stored, so none is added.
        QCOMPARE(env->Last(), QStringLiteral("开奖记录导入完毕，本次共成功导入 0 条记录！"));
        const QString out = env->Path("codes.txt");
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return out; };
        w.ExportKjRecords(true);
        // The export reports 586 records against the 597 stored issues.
        QCOMPARE(env->Last(), QStringLiteral("开奖号码导出完毕，本次共成功保存 586 条记录！"));
        FileDialogHook() = nullptr;
    }

    // Sales and prizes of ten digits, as a draw-record file brings them: the grid and the editor
    // show them as stored, and 保存 writes them back unchanged.
    void kjRecordMoneyBeyond32Bits() {
        // One record holding issue, end date, result, sale, first-prize count and bonus, then
        // second-prize count and bonus. The sale and the first bonus exceed 2147483647, and the
        // second bonus is 2147483648, one past that limit.
        const QString file = env->Path("big.txt");
        QVERIFY(qzd::WriteTextFile(file.toStdString(),
                                   "[足彩进球彩]\r\n2026030  2026-06-01  01230123  9999999999  2  5000000000  3  "
                                   "2147483648\r\n",
                                   true));
        TfrmLotteryData w;
        w.ShowPage(kPageKjRecord, false);
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return file; };
        w.ImportKjRecords();
        FileDialogHook() = nullptr;
        QCOMPARE(env->Last(), QStringLiteral("开奖记录导入完毕，本次共成功导入 1 条记录！"));
        QCOMPARE(Cell(w.grdKjRecord, 0, 0), QStringLiteral("2026030"));
        w.grdKjRecord->setCurrentCell(0, 0);
        w.KjRecordRowChanged();
        // Grid columns 3, 5 and 7 are the sale, first bonus and second bonus.
        QCOMPARE(Cell(w.grdKjRecord, 0, 3), QStringLiteral("9999999999"));
        QCOMPARE(Cell(w.grdKjRecord, 0, 5), QStringLiteral("5000000000"));
        QCOMPARE(Cell(w.grdKjRecord, 0, 7), QStringLiteral("2147483648"));
        QCOMPARE(w.edtSale->text(), QStringLiteral("9999999999"));
        QCOMPARE(w.edtBonus1->text(), QStringLiteral("5000000000"));
        QCOMPARE(w.edtBonus2->text(), QStringLiteral("2147483648"));

        // Saving rewrites the record from the editor text; reading it back through TLotIssue shows
        // all three amounts kept whole as TMoney.
        QVERIFY(w.SaveKjRecord());
        qzd::TLotIssueInfo info;
        QVERIFY(qzd::TLotIssue::GetLotIssueInfo("2026030", info));
        QCOMPARE(info.Sale, qzd::TMoney{9999999999});
        QCOMPARE(info.Bonus1, qzd::TMoney{5000000000});
        QCOMPARE(info.Bonus2, qzd::TMoney{2147483648});
        QCOMPARE(Cell(w.grdKjRecord, 0, 5), QStringLiteral("5000000000"));

        // Removes the imported issue so the row count is back to 597.
        QVERIFY(w.DeleteKjRecord());  // the sample as it was for the other pages
        QCOMPARE(w.grdKjRecord->rowCount(), issueCount);
    }

    void playerPageWithMatchPicker() {
        TfrmLotteryData w;
        w.ShowPage(kPagePlayer, false);
        QVERIFY(w.cbxPlayerIssue->count() == issueCount);
        // Choosing an issue fills the rows from its stored fixture list; 2010001 has four.
        w.cbxPlayerIssue->setCurrentText("2010001");
        qzd::TArrTeamVs stored;
        qzd::TLotIssue::GetIssueTeams("2010001", stored);
        QCOMPARE(stored.size(), size_t(4));
        QCOMPARE(w.edtHost[0]->text(), QString::fromStdString(stored[0].HostTeam));
        QCOMPARE(w.edtVisit[3]->text(), QString::fromStdString(stored[3].VisitTeam));
        QCOMPARE(w.edtMatchID[0]->text(), QStringLiteral("1"));
        QCOMPARE(w.lblPlayerEnd->text(), QStringLiteral("2010-08-14 截止"));
        CheckedShot(w, "LotteryData-player");

        // The picker fills the row with the match's number and short names.
        WhenModal<TfrmMatchQuery>([](TfrmMatchQuery& q) {
            q.cbxLeague->setCurrentText(QStringLiteral("英超联赛"));
            q.cbxSeason->setCurrentText(QStringLiteral("2010-2011 赛季"));
            q.cbxRound->setCurrentIndex(0);
            q.QueryByRound();
            q.grdMatch->setCurrentCell(1, 0);
            q.btnOK->click();
        });
        // Fills row 3, the fourth, from the match picked in the query window. Only a positive
        // number and a non-empty host are checked, because which match sits in grid row 1 depends
        // on the sample.
        w.PickMatch(3);
        QVERIFY(w.edtMatchID[3]->text().toInt() > 0);
        QVERIFY(!w.edtHost[3]->text().isEmpty());
        const QString pickedHost = w.edtHost[3]->text();

        // Empty names are stored as 主队 / 客队; the page shows what is stored.
        w.edtHost[1]->clear();
        w.edtVisit[1]->clear();
        // Saving writes every row and then shows the stored list again, so the cleared row comes
        // back with the default names and the picked host stays.
        QVERIFY(w.SavePlayers());
        QCOMPARE(env->Last(), QStringLiteral("2010001 期足球Ketrova对阵表更新成功！"));
        QCOMPARE(w.edtHost[1]->text(), QStringLiteral("主队"));
        QCOMPARE(w.edtVisit[1]->text(), QStringLiteral("客队"));
        QCOMPARE(w.edtHost[3]->text(), pickedHost);

        // A letter in a match number: the message, nothing stored changed.
        w.edtMatchID[0]->setText("1a");
        // After the refusal the box shows the stored number 1 again, not the text that was typed.
        QVERIFY(!w.SavePlayers());
        QCOMPARE(env->Last(), QStringLiteral("对不起，比赛编号必须为一整数！"));
        QCOMPARE(w.edtMatchID[0]->text(), QStringLiteral("1"));

        // Removes the issue's whole fixture list; the editor empties and no teams remain stored.
        QVERIFY(w.DeletePlayers());
        QCOMPARE(w.edtHost[0]->text(), QString());
        qzd::TArrTeamVs teams;
        qzd::TLotIssue::GetIssueTeams("2010001", teams);
        QVERIFY(teams.empty());
    }

    void matchPickerByDateAndEmpty() {
        TfrmMatchQuery q;
        QCOMPARE(q.HelpContext, kHelpMatchQuery);
        // The sample holds three leagues.
        QVERIFY(q.cbxLeague->count() == 3);
        // Page 1 holds the query by date.
        q.pgcQuery->setCurrentIndex(1);
        q.dtpDate->setDate(QDate(2010, 8, 14));
        q.QueryByDate();
        QVERIFY(q.grdMatch->rowCount() > 0);
        CheckedShot(q, "MatchQuery");
        q.dtpDate->setDate(QDate(1999, 1, 1));
        q.QueryByDate();
        QCOMPARE(q.grdMatch->rowCount(), 0);
        // Accepting with an empty grid is refused with a message.
        q.accept();
        QCOMPARE(env->Last(), QStringLiteral("对不起，比赛信息为空！"));
    }

    void oddsPage() {
        TfrmLotteryData w;
        w.ShowPage(kPageOdds, false);
        w.cbxOddsIssue->setCurrentText("2010002");
        const QString stored = QString::fromStdString(qzd::TEuroBet::GetEuroBetByIssue("2010002"));
        QVERIFY(!stored.isEmpty());
        // Each frame shows the bet string stored for the issue, one for the European odds and one
        // for the 进球数 odds.
        QCOMPARE(w.fraEuro->GetBetStr(), stored);
        QCOMPARE(w.fraJqs->GetBetStr(), QString::fromStdString(qzd::TEuroBet::GetJqsBetByIssue("2010002")));
        CheckedShot(w, "LotteryData-odds");

        // An empty cell of the European odds is refused; the stored text stays.
        w.pgcOdds->setCurrentIndex(0);
        // Row 1, column 1 of the European odds grid.
        w.fraEuro->sgPL->item(1, 1)->setText("");
        QVERIFY(!w.SaveOdds());
        QCOMPARE(env->Last(), QString::fromUtf8(qzd::kMsgEuroIncomplete));
        QCOMPARE(QString::fromStdString(qzd::TEuroBet::GetEuroBetByIssue("2010002")), stored);

        w.fraEuro->sgPL->item(1, 1)->setText("2.95");
        QVERIFY(w.SaveOdds());
        QCOMPARE(env->Last(), QString::fromUtf8(qzd::kMsgOddsSaved));
        // The stored string keeps the new value between # separators.
        QVERIFY(QString::fromStdString(qzd::TEuroBet::GetEuroBetByIssue("2010002")).contains("#2.95#"));

        // The odds file of the active kind, out and back in.
        const QString file = env->Path("2010002赔率.pl");
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return file; };
        // Writes the odds of the active page, set to 0 (European) above.
        w.SaveOddsFile();
        // Page 0 is selected again so that the delete and the load act on the European frame;
        // after the delete only the # separators are left.
        w.pgcOdds->setCurrentIndex(0);
        QVERIFY(w.DeleteOdds());
        QCOMPARE(w.fraEuro->GetBetStr().remove('#'), QString());
        w.LoadOddsFile();
        QVERIFY(w.fraEuro->GetBetStr().contains("#2.95#"));
        FileDialogHook() = nullptr;

        // The pickers answer the text of their editor.
        qzd::CurIssue = "2010003";
        // The picker opens for CurIssue; OK answers the 进球数 odds of 2010003, and Close answers an
        // empty string.
        WhenModal<TfrmLotteryData>([](TfrmLotteryData& p) { p.btnOK->click(); });
        QCOMPARE(TfrmLotteryData::SelectJqsBet(), QString::fromStdString(qzd::TEuroBet::GetJqsBetByIssue("2010003")));
        WhenModal<TfrmLotteryData>([](TfrmLotteryData& p) { p.btnClose->click(); });
        QCOMPARE(TfrmLotteryData::SelectBet310(), QString());
        // Clears the global issue so that later windows start without one.
        qzd::CurIssue.clear();
    }

    void mediaPage() {
        TfrmLotteryData w;
        w.ShowPage(kPageMedia, false);
        const auto found = w.lstMediaIssue->findItems("2010001", Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        w.lstMediaIssue->setCurrentItem(found.first());
        // The sample holds 12 tips for 2010001.
        QCOMPARE(w.grdMedia->rowCount(), 12);
        CheckedShot(w, "LotteryData-media");

        QVERIFY(w.AddTip(QStringLiteral("自选"), QStringLiteral("1(01)2(013)0123"), true));
        QCOMPARE(w.grdMedia->rowCount(), 13);
        // A second add under the name 自选_6 is refused and the row count stays at 13.
        QVERIFY(!w.AddTip(QStringLiteral("自选_6"), QStringLiteral("01230123"), false));
        QCOMPARE(env->Last(), QString::fromUtf8(qzd::kMsgTipAddFailed));
        QCOMPARE(w.grdMedia->rowCount(), 13);

        // Picks the row named 自选_6 by scanning the name column; if the name appeared twice, the
        // last match would be chosen.
        for (int r = 0; r < w.grdMedia->rowCount(); ++r)
            if (Cell(w.grdMedia, r, 0) == QStringLiteral("自选_6")) w.grdMedia->setCurrentCell(r, 0);
        QVERIFY(w.EditTip(QStringLiteral("11111111")));
        // MediaChips lists the issue's bets one per \r\n line.
        QVERIFY(w.MediaChips().split("\r\n").contains("11111111"));
        QVERIFY(w.DeleteTip());
        QCOMPARE(w.grdMedia->rowCount(), 12);

        // The tip picker answers the tips of the issue, one a line.
        WhenModal<TfrmLotteryData>([](TfrmLotteryData& p) { p.btnOK->click(); });
        const QString chips = TfrmLotteryData::SelectMtChipByIssue("2010001");
        // Only the stored list drops empty parts, so the picker's answer must end without an empty
        // line. Both lists are sorted so that order does not matter.
        QStringList got = chips.split("\r\n"), stored = QString::fromStdString(qzd::TMediaFunc::GetMtChips("2010001"))
                                                        .split("\r\n", Qt::SkipEmptyParts);
        got.sort();
        stored.sort();
        QCOMPARE(got, stored);

        const QString file = env->Path("tips.txt");
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return file; };
        w.ExportTips();
        // Only the tip count 12 in the message is checked.
        QVERIFY(env->Last().contains("12"));
        FileDialogHook() = nullptr;

        // 2010002 also holds 12 tips; No keeps them, Yes clears them.
        w.lstMediaIssue->setCurrentItem(w.lstMediaIssue->findItems("2010002", Qt::MatchExactly).first());
        env->answer = QMessageBox::No;
        QVERIFY(!w.ClearTips());
        QCOMPARE(w.grdMedia->rowCount(), 12);
        env->answer = QMessageBox::Yes;
        QVERIFY(w.ClearTips());
        QCOMPARE(w.grdMedia->rowCount(), 0);
        // Cleared so that Last() gives the export's message and not the clearing message.
        env->messages.clear();
        w.ExportTips();
        QCOMPARE(env->Last(), QString::fromUtf8(qzd::kMsgTipsEmpty));
    }

    void mediaBackfill() {
        TfrmMTTZ w;
        QCOMPARE(w.HelpContext, kHelpMtTz);
        // The range is set before the issue, so the first bet is built at 100.
        w.tbRange->setValue(100);
        w.SetIssue("2010003");
        QCOMPARE(w.lstTips->count(), 12);
        const QString at100 = w.Chip();
        QVERIFY(!at100.isEmpty());
        QVERIFY(w.lblChip->text().endsWith(QStringLiteral(" 注")));
        // Each bar is the share of its code at the position; at 100 % a code in the bet is held by
        // every tip unless it stands alone as the most frequent.
        int full = 0;
        // Counts the bars that show 100 across eight positions and four codes.
        for (int p = 0; p < 8; ++p)
            for (int c = 0; c < 4; ++c) full += w.barCode[p][c]->value() == 100;
        QVERIFY(full > 0);
        CheckedShot(w, "MTTZ");
        w.tbRange->setValue(0);
        // At range 0 more codes join the bet and it gets longer; going back to 100 gives exactly
        // the first bet, so the bet follows only the range and the tips.
        QVERIFY(w.Chip().size() > at100.size());  // every tipped code joins
        w.tbRange->setValue(100);
        QCOMPARE(w.Chip(), at100);

        // 导入数据 adds the tips the picker answers; 删除 and 清空 edit the list.
        WhenModal<TfrmLotteryData>([](TfrmLotteryData& p) { p.btnOK->click(); });
        // The picker's OK answer adds 12 tips to the 12 already listed.
        w.ImportData();
        QCOMPARE(w.lstTips->count(), 24);
        w.lstTips->setCurrentRow(0);
        w.DeleteTip();
        QCOMPARE(w.lstTips->count(), 23);
        w.ClearTips();
        // With no tips left the bet is empty and OK is disabled.
        QCOMPARE(w.Chip(), QString());
        QVERIFY(!w.btnOK->isEnabled());
    }

    // 完整性检查 on the sound file, then on a copy with one flipped byte.
    void integrityCheck() {
        TfrmLotteryData w;
        QVERIFY(w.btnCheck != nullptr);
        // The sample database passes the check.
        QVERIFY(w.CheckIntegrity());
        QVERIFY(env->Last().startsWith(QStringLiteral("恭喜，数据库文件完好")));
        const std::string sound = qzd::dmLottery.FileName();
        const std::string copy = sound + ".damaged";
        std::filesystem::copy_file(sound, copy, std::filesystem::copy_options::overwrite_existing);
        // Damages the copy through the test helper, which must report a result above 1.
        QVERIFY(qzd::test::DamageRootPage(copy, "FT_MatchInfo") > 1);
        QVERIFY(qzd::dmLottery.Open(copy, qzd::DefaultDbPassword()));
        QVERIFY(!w.CheckIntegrity());
        // The failure message names the damaged file that is open.
        QVERIFY(env->Last().startsWith(QStringLiteral("对不起，数据库文件已损坏：") + Q(copy)));
        // The sample database is reopened before the copy is deleted, so clearAll works on the
        // sample.
        QVERIFY(qzd::dmLottery.Open(sound, qzd::DefaultDbPassword()));
        std::filesystem::remove(copy);
    }

    // Last: 清 空 after the question empties every page.
    void clearAll() {
        TfrmLotteryData w;
        env->answer = QMessageBox::No;
        // With No the question is still shown, but nothing is removed and the call returns false.
        QVERIFY(!w.ClearAll());
        QVERIFY(w.grdKjRecord->rowCount() > 0);
        QVERIFY(env->Last().startsWith(QStringLiteral("确实要删除 [")));
        env->answer = QMessageBox::Yes;
        QVERIFY(w.ClearAll());
        QCOMPARE(w.grdKjRecord->rowCount(), 0);
        QCOMPARE(w.cbxPlayerIssue->count(), 0);
        QCOMPARE(w.lstMediaIssue->count(), 0);
        // -1 is the value given when the query fails, so a failed query cannot pass as an empty
        // table.
        QCOMPARE(qzd::dmLottery.GetFirstValInt("SELECT COUNT(*) FROM FL_MediaCommend", -1), 0);
    }
};

// Builds the application object and runs the slots in order.
QTEST_MAIN(LotteryDataTest)
#include "LotteryDataTest.moc"
