// The validation and batch windows: the menu entries open them, the line and history pages give
// their reports, refusals come with their texts, and the batch window runs and keeps its list.
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "GuiTestHelp.h"
#include "data/DbQuery.h"
#include "data/LotteryDataForm.h"
#include "data/SampleData.h"
#include "shell/AppPaths.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "main/SchemeFile.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryGlobals.h"
#include "shell/TextFile.h"
#include "filter/MediaBatch.h"
#include "filter/MediaFilters.h"
#include "validate/BatchFilter.h"
#include "validate/BatchFltForm.h"
#include "validate/FltValidate.h"
#include "validate/ValidateForms.h"

using namespace qzd;
using namespace qzd::gui;

namespace {
// Writes a scheme file holding one 分组场次过滤 filter with the given setting and returns its path as
// std::string, ready for the loaders.
std::string Scheme(const QString& path, const std::string& text) {
    TFilterFactory fac;
    fac.Add("分组场次过滤")->FilterStr = text;
    SaveSchemeFile(path.toStdString(), nullptr, &fac);
    return path.toStdString();
}
}  // namespace

// The fixture supplies main and env. The main window is built once and shared by every slot, so
// slots set the result lines they need with SetLines.
class ValidateWindowsTest : public QObject, TMainWindowFixture<TfrmMain> {
    Q_OBJECT

private slots:
    void initTestCase() {
        MakeMainWindow();
        QVERIFY(!LoadSampleHistory().Failed);
        main->RefreshIssues();
        // The loaded set holds a single 进0球个数 filter with bounds 0~2, which the line pages below
        // check against.
        QVERIFY(main->LoadFilterSet(Scheme(env->Path("zeros.zcp"), "K|进0球个数:YYYYYYYY:0~2")));
    }
    // Runs before each slot. The log is cleared and answers are reset to Yes, so a slot that
    // answers No does not affect the next one.
    void init() {
        env->messages.clear();
        env->answer = QMessageBox::Yes;
    }
    void cleanupTestCase() {
        main.reset();
        env.reset();
    }

    void menuEntriesAreLive() {
        for (const char* c : {"过滤前校验", "被滤除注校验", "单注校验", "历史开奖校验", "批量方案过滤", "批量批量方案过滤"})
            QVERIFY2(FindMenuHandler(QString::fromUtf8(c)), c);
    }

    void emptyResultSetStopsEveryLineMode() {
        // With no result lines, every line mode refuses with the same text, and DoValidate returns
        // false.
        ResultChips->Clear();
        TfrmFltValidateBase* w = OpenFltValidate(*main, vmSingle);
        QVERIFY(w);
        QCOMPARE(w->HelpContext, 402);
        QCOMPARE(w->objectName(), QString("frmFltValidate"));
        const QString expect = Q(ValidateFailureText(kMsgValidateNoResult));
        for (int mode : {vmSingle, vmResult, vmRemoved}) {
            env->messages.clear();
            QVERIFY(!w->DoValidate(mode));
            QCOMPARE(env->Last(), expect);
        }
        w->close();
    }

    void incompleteTypedLineIsRefusedAndNothingWritten() {
        SetLines({"00001233"});
        TfrmFltValidateBase* w = OpenFltValidate(*main, vmSingle);
        // The temporary result file is removed so that its absence after the refusal shows nothing
        // was written.
        std::remove(TempResultFileName.c_str());
        QTest::keyClicks(w->edtAChip, "");
        // Four codes are typed where a line needs eight.
        w->edtAChip->setText("0123");
        QVERIFY(!w->DoValidate(vmSingle));
        QCOMPARE(env->Last(), QString::fromUtf8(kMsgValidateIncomplete));
        QVERIFY(!FileExists(TempResultFileName));
        // Typing keeps only the codes, '#' and '*'.
        w->edtAChip->clear();
        // Letters are dropped as they are typed: "0a1b2c3d0123" becomes "01230123".
        QTest::keyClicks(w->edtAChip, "0a1b2c3d0123");
        QCOMPARE(w->edtAChip->text(), QString("01230123"));
        w->close();
    }

    // 历史 opens the draw records as a picker; the chosen row's result goes into the box, a
    // closed picker leaves the box alone.
    void historyButtonTakesThePickedDraw() {
        TfrmFltValidateBase* w = OpenFltValidate(*main, vmSingle);
        auto* btn = w->findChild<QPushButton*>("btnHistory");
        QVERIFY(btn);
        QString picked;
        // The picker is modal. The timer runs inside its loop, skips rows whose result column is
        // empty, selects the first drawn row and confirms with OK.
        QTimer::singleShot(0, [&picked] {
            auto* p = qobject_cast<TfrmLotteryData*>(QApplication::activeModalWidget());
            QVERIFY(p && p->btnOK->isVisible());
            // The newest issues of the sample are not drawn yet: take the first drawn one.
            int row = 0;
            while (row < p->grdKjRecord->rowCount() &&
                   (!p->grdKjRecord->item(row, 2) || p->grdKjRecord->item(row, 2)->text().trimmed().isEmpty()))
                ++row;
            p->grdKjRecord->setCurrentCell(row, 0);
            picked = p->GetCurKjResult();
            p->btnOK->click();
        });
        btn->click();
        QCOMPARE(picked.size(), 8);
        QCOMPARE(w->edtAChip->text(), picked);
        // Closing the picker without OK leaves the earlier pick in the box.
        QTimer::singleShot(0, [] { qobject_cast<TfrmLotteryData*>(QApplication::activeModalWidget())->btnClose->click(); });
        btn->click();
        QCOMPARE(w->edtAChip->text(), picked);
        w->close();
    }

    void linePagesReportTheirLines() {
        // Two result lines and one removed line give each page something to report.
        SetLines({"00001233", "11111111"});
        FltResultChips->Clear();
        FltResultChips->Add("00000000");
        TfrmFltValidateBase* w = OpenFltValidate(*main, vmResult);
        // Opening in result mode selects page 1.
        QCOMPARE(w->pgcValidate->currentIndex(), 1);
        w->edtAChip->setText("00001233");
        QVERIFY(w->DoValidate(vmSingle));
        QVERIFY(w->ReportHtml().find("00001233") != std::string::npos);
        std::string page;
        // Each check also writes its report to FltCheckFileName, with exactly the same HTML as
        // ReportHtml.
        QVERIFY(ReadTextFile(FltCheckFileName, page));
        QCOMPARE(page, w->ReportHtml());
        QVERIFY(w->wbReport->toPlainText().contains("进0球个数"));

        QVERIFY(w->DoValidate(vmResult));  // show-all off: only the line a condition fails
        QVERIFY(w->ReportHtml().find("00001233") != std::string::npos);
        QVERIFY(w->ReportHtml().find("11111111") == std::string::npos);
        // The removed page reports the lines held in FltResultChips.
        QVERIFY(w->DoValidate(vmRemoved));
        QVERIFY(w->ReportHtml().find("00000000") != std::string::npos);
        ScreenShot(*w, "FltValidate");

        // SaveReport writes the same HTML bytes to the chosen file.
        QVERIFY(w->SaveReport(env->Path("saved.htm")));
        std::string saved;
        QVERIFY(ReadFileBytes(env->Path("saved.htm").toStdString(), saved));
        QCOMPARE(saved, w->ReportHtml());
        QCOMPARE(ResultChips->LineTotal, 2);  // nothing changed
        w->close();
    }

    void historyPageCountsTheRange() {
        TfrmFltValidateBase* w = OpenFltValidate(*main, vmHistory);
        auto* h = qobject_cast<TfrmHisValidate*>(w);
        QVERIFY(h);
        QCOMPARE(h->objectName(), QString("frmHisValidate"));
        QCOMPARE(h->pgcValidate->tabText(h->pgcValidate->currentIndex()), QStringLiteral(" 历史开奖校验 "));
        QVERIFY(h->cbxIssueMin->count() > 100);
        // The default history range covers 30 issues, as in the statistics window.
        QCOMPARE(h->cbxIssueMin->currentIndex() - h->cbxIssueMax->currentIndex(), 29);
        QVERIFY(h->btnValidateHisClick());
        const auto draws = TDbQuery::GetDrawsBetween(S(h->cbxIssueMin->currentText()), S(h->cbxIssueMax->currentText()));
        // The count cell must equal the number of draws the database returns for the chosen range,
        // written as "<td>N 期</td>".
        QVERIFY(h->ReportHtml().find("<td>" + std::to_string(draws.size()) + " 期</td>") != std::string::npos);
        ScreenShot(*h, "HisValidate");
        h->close();
    }

    // With many filters the history table is wider than the window; issues and draws still read on
    // one line each (the filter columns give way).
    void historyReportKeepsIssuesAndDrawsOnOneLine() {
        THisValidation v;
        // 36 filter columns make the table wider than 1366 pixels. Both rows share issue 2009123,
        // so four blocks match: the issue twice and each draw once.
        for (int i = 0; i < 36; ++i) v.Filters.push_back("过滤" + std::to_string(i + 1));
        for (const char* draw : {"01230123", "33210011"}) {
            THisValidateRow r;
            r.Issue = "2009123";
            r.Result = draw;
            r.Verdicts.assign(v.Filters.size(), 1);
            r.Sum = 36;
            v.Rows.push_back(r);
        }
        v.Totals.assign(v.Filters.size(), 2);
        TfrmHisValidate h(main.get());
        h.resize(1366, 720);
        h.show();
        // The test waits until the window is exposed so that the layout uses its real width.
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        QVERIFY(h.ShowReport(HistoryReportHtml(v)));
        QTextDocument* doc = h.wbReport->document();
        doc->documentLayout()->documentSize();  // lays the whole page out
        int seen = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QString t = b.text();
            if (t == "01230123" || t == "33210011" || t == "2009123") {
                ++seen;
                // A line count of 1 means the cell's text did not wrap.
                QVERIFY2(b.layout()->lineCount() == 1, qPrintable(t));
            }
        }
        QCOMPARE(seen, 4);
        ScreenShot(h, "HisValidateWide");
        h.close();
    }

    // 批量超媒过滤校验 is the validation window with its three line pages, over the media files.
    void mediaBatchCheckWindowReportsPerFile() {
        std::vector<std::string> files;
        for (int p = 1; p <= 2; ++p) {
            std::string tip;
            // File p has "(123)" at place p and "(0123)" everywhere else. "00000000" has a 0 at
            // places 1 and 2, while "01111111" has a 0 only at place 1.
            for (int i = 1; i <= 8; ++i) tip += i == p ? "(123)" : "(0123)";
            files.push_back(S(env->Path(QString("m%1.jsm").arg(p))));
            QVERIFY(WriteTextFile(files.back(), TSupMTFilter::MakeLine(true, "m", tip, 8, 8, 0, 8, false), true));
        }
        TFilterFactory filters;
        BuildMediaBatch(filters, {files, true, 0, 1});
        QVERIFY(filters.Prepare(QuestionFunc{}));
        TfrmBatZsmFltValidate w(main.get(), filters, files);
        QCOMPARE(w.windowTitle(), QStringLiteral("批量超媒过滤校验"));
        QCOMPARE(w.objectName(), QStringLiteral("frmBatZsmFltValidate"));
        QCOMPARE(w.pgcValidate->count(), 3);
        QCOMPARE(w.pgcValidate->tabText(0), QStringLiteral(" 单注校验 "));
        QCOMPARE(w.pgcValidate->tabText(1), QStringLiteral(" 过滤前校验 "));
        QCOMPARE(w.pgcValidate->tabText(2), QStringLiteral(" 被滤除注校验 "));
        // Save, print and preview stay visible in this window.
        for (auto* b : {w.btnSave, w.btnPrint, w.btnPreview}) QVERIFY(b->isVisibleTo(&w));

        SetLines({"00000000", "01111111", "11111111"});
        QVERIFY(w.DoValidate(vmResult));  // removed lines only: the one both files reject
        QVERIFY(w.ReportHtml().find("VantorKetrova批量媒体过滤校验结果") != std::string::npos);
        QVERIFY(w.ReportHtml().find("<td width=\"50\">媒体2</td><td width=\"50\">判定</td>") != std::string::npos);
        QVERIFY(w.ReportHtml().find("00000000") != std::string::npos);
        QVERIFY(w.ReportHtml().find("01111111") == std::string::npos);
        // With validate-all ticked, lines that only some files reject are listed as well, so
        // 01111111 now appears.
        w.chkValidateAll2->setChecked(true);
        QVERIFY(w.DoValidate(vmResult));
        QVERIFY(w.ReportHtml().find("01111111") != std::string::npos);
        std::string shown;
        QVERIFY(ReadFileBytes(FltCheckFileName, shown));
        QCOMPARE(shown, w.ReportHtml());

        w.SetChip("10000000");
        QVERIFY(w.DoValidate(vmSingle));
        QVERIFY(w.ReportHtml().find("10000000") != std::string::npos);
        QVERIFY(w.SaveReport(env->Path("media.htm")));
        QCOMPARE(ResultChips->LineTotal, 3);  // nothing changed
        w.resize(1366 * 3 / 5, 560);
        ScreenShot(w, "BatZsmFltValidate");
    }

    void batchWindowKeepsItsListAndRuns() {
        std::vector<std::string> schemes;
        for (int p = 1; p <= 3; ++p) {
            std::string mask(8, 'n');
            // Scheme p has Y only at place p and bounds 0~0.
            mask[static_cast<size_t>(p - 1)] = 'Y';
            schemes.push_back(Scheme(env->Path(QString("z%1.zcp").arg(p)), "K|进0球个数:" + mask + ":0~0"));
        }
        // The kept list is removed so the first window starts empty.
        std::remove(GetAbsolutePath(kLastBatName).c_str());
        {
            TfrmBatchFlt w(main.get());
            QCOMPARE(w.windowTitle(), QStringLiteral("批量方案过滤"));
            w.show();
            // The counter reads current/total: 0/0 with an empty list, and 3/3 once the third row
            // is selected.
            QCOMPARE(w.lblCounter->text(), QString("0/0"));
            QCOMPARE(w.DoBatchFilter(), std::string(kMsgBatchNoList));
            w.AddFiles({Q(schemes[0]), Q(schemes[1]), Q(schemes[2])});
            env->answer = QMessageBox::No;
            w.AddFiles({Q(schemes[0])});  // already listed: not added again
            QCOMPARE(w.lstFiles->count(), 3);
            w.lstFiles->setCurrentRow(2);
            QCOMPARE(w.lblCounter->text(), QString("3/3"));
            // btnUp moves the selected third scheme up to row 1.
            w.btnUp->click();
            QCOMPARE(w.lstFiles->item(1)->text(), Q(schemes[2]));
            w.chkCanErr->setChecked(true);
            w.edtCanErr1->setValue(0);
            w.edtCanErr2->setValue(1);
            ScreenShot(w, "BatchFlt");
            // The window is closed and then destroyed at the end of this block, which leaves its
            // list and tolerance in kLastBatName for LoadBatchList below.
            w.close();
        }
        TBatchList kept;
        QVERIFY(LoadBatchList(GetAbsolutePath(kLastBatName), kept));
        QCOMPARE(kept.Entries.size(), size_t(3));
        QVERIFY(kept.Tol.On);

        TfrmBatchFlt w(main.get());
        w.show();  // loads LastBat.tmp
        QCOMPARE(w.lstFiles->count(), 3);
        QVERIFY(w.chkCanErr->isChecked());
        ResultChips->Clear();
        // The compound line expands to 4×4×4 = 64 lines. Lines with at most one 0 in the first
        // three places number 27 + 3×9 = 54.
        ResultChips->Add("(0123)(0123)(0123)00000");
        env->messages.clear();
        const std::string msg = w.DoBatchFilter();
        QVERIFY2(msg.find("过滤后为：54 注。") != std::string::npos, msg.c_str());  // at most one 0 in the first three
        QCOMPARE(ResultChips->LineTotal, 54);
        // The other 10 lines, 9 with two zeros and 1 with three, are moved to the removed set.
        QCOMPARE(FltResultChips->LineTotal, 10);
        w.close();
    }

    void batchListLoadsTheToleranceLine() {
        const QString path = env->Path("t.zcb");
        // The list file has a tolerance line "E|2-5" followed by one entry line whose path is
        // /x/a.zcp.
        QVERIFY(WriteTextFile(path.toStdString(), "E|2-5\r\n@1 1 --- --- /x/a.zcp\r\n", true));
        TfrmBatBatFlt w(main.get());
        QVERIFY(w.LoadFilter(path));
        QVERIFY(w.chkCanErr->isChecked());
        QCOMPARE(w.edtCanErr1->value(), 2);
        QCOMPARE(w.edtCanErr2->value(), 5);
        QCOMPARE(w.lstFiles->count(), 1);
        QCOMPARE(w.lstFiles->item(0)->text(), QString("/x/a.zcp"));
        SetLines({"01230123"});
        env->messages.clear();
        w.OpenValidate();  // the listed file is missing: refused with the path
        QVERIFY(env->Last().contains(QString::fromUtf8(kMsgBatchMissingFile)));
        QVERIFY(env->Last().contains("/x/a.zcp"));
    }

    void batchCheckWindowReportsPerScheme() {
        const std::string s1 = Scheme(env->Path("c1.zcp"), "K|进0球个数:Ynnnnnnn:0~0");
        TBatchList list;
        list.Entries = {{s1, true}};
        SetLines({"01230123", "11111111"});
        // The third argument selects the batch-of-batches variant, which has a different title and
        // an edtSpecCode field.
        TfrmBatchFltValidate w(main.get(), list, false);
        QCOMPARE(w.windowTitle(), QStringLiteral("批量方案过滤校验"));
        QVERIFY(w.DoValidate(vmResult));
        QVERIFY(w.ReportHtml().find("VantorKetrova批量方案过滤校验结果") != std::string::npos);
        QVERIFY(w.ReportHtml().find("01230123") != std::string::npos);
        // Only 01230123, with a 0 at place 1, is listed against the Ynnnnnnn 0~0 scheme. 11111111
        // is not listed.
        QVERIFY(w.ReportHtml().find("11111111") == std::string::npos);
        ScreenShot(w, "BatchFltValidate");

        TfrmBatchFltValidate w2(main.get(), list, true);
        QVERIFY(w2.edtSpecCode);
        QCOMPARE(w2.windowTitle(), QStringLiteral("批量批量方案过滤校验"));
    }
};

QTEST_MAIN(ValidateWindowsTest)
#include "ValidateWindowsTest.moc"
