// The backtest window: the menu entry opens it, a run over a range shows core's rows in a sortable
// table with the summary and the chart, the current settings play as the same scheme saved to a
// file does, the report (with the chart) and the CSV are written, refusals are named.
#include <QChart>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/Chip.h"
#include "data/DbQuery.h"
#include "data/SampleData.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "main/SchemeFile.h"
#include "shell/AppPaths.h"
#include "shell/TextFile.h"
#include "validate/BacktestForm.h"

using namespace qzd;
using namespace qzd::gui;

namespace {
// The full bet and one filter that removes the draws with more than two 0s.
std::string WriteScheme(const QString& path) {
    // Every position takes all four codes 0–3 in full-permutation mode, so every draw is in the
    // bet before the filter runs.
    TChip chip;
    chip.Chip = "0123,0123,0123,0123,0123,0123,0123,0123";
    chip.ChipMode = kModeQuanPL;
    TFilterFactory fac;
    fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYYYYY:0~2";
    SaveSchemeFile(path.toStdString(), &chip, &fac);
    return path.toStdString();
}
// findText gives -1 for an issue that is not listed, and setCurrentIndex(-1) leaves the box with
// no selection instead of failing.
void Pick(QComboBox* box, const std::string& issue) { box->setCurrentIndex(box->findText(QString::fromStdString(issue))); }
}  // namespace

// One main window and one sample history are shared by every slot; init clears the message log so
// each slot's Last() sees only its own messages.
class BacktestWindowTest : public QObject, TMainWindowFixture<TfrmMain> {
    Q_OBJECT
    std::string scheme;

private slots:
    void initTestCase() {
        MakeMainWindow();
        // The history has to load before RefreshIssues so that the issue boxes have drawn issues
        // to list.
        QVERIFY(!LoadSampleHistory().Failed);
        main->RefreshIssues();
        scheme = WriteScheme(env->Path("zeros.zcp"));
    }
    // main is reset before env, so the window is gone before the environment it was built in.
    void cleanupTestCase() {
        main.reset();
        env.reset();
    }
    void init() { env->messages.clear(); }

    void menuEntryOpensTheWindow() {
        const TMenuHandler* h = FindMenuHandler(QStringLiteral("回测"));
        QVERIFY(h);
        (*h)(*main);
        auto* w = main->findChild<TfrmBacktest*>("frmBacktest");
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("回测"));
        // More than 500 entries shows that the issue list was filled from the sample history.
        QVERIFY(w->cbxIssueMin->count() > 500);
        w->close();
    }

    void fileSchemeRunShowsCoreRowsSortableWithChartAndFiles() {
        TfrmBacktest w(main.get());
        const auto drawn = TDbQuery::GetDrawnIssues();
        // Drawn issues 100 through 139 are 40 draws, which match the 40 table rows and the 回测 40 期
        // summary checked below.
        const std::string from = drawn[100], to = drawn[139];
        w.rdbFile->setChecked(true);
        w.edtScheme->setText(QString::fromStdString(scheme));
        Pick(w.cbxIssueMin, from);
        Pick(w.cbxIssueMax, to);
        QVERIFY(w.Start());

        // The same range run straight through core is the reference the window's result has to
        // match.
        TBacktestSetup s;
        s.SchemeFile = scheme;
        s.From = from;
        s.To = to;
        const TBacktestResult core = RunBacktest(s);
        QCOMPARE(w.Result().Rows.size(), core.Rows.size());
        QCOMPARE(w.tblIssues->rowCount(), 40);
        QCOMPARE(w.Result().Summary.Kept, core.Summary.Kept);
        QVERIFY(w.lblSummary->text().contains(QStringLiteral("回测 40 期")));
        QCOMPARE(w.chtBacktest->chart()->series().size(), 3);

        // Sorting by 盈亏 orders the rows by the number, not by its text.
        w.tblIssues->sortItems(10, Qt::AscendingOrder);
        for (int i = 1; i < w.tblIssues->rowCount(); ++i)
            QVERIFY(w.tblIssues->item(i - 1, 10)->data(Qt::DisplayRole).toLongLong() <=
                    w.tblIssues->item(i, 10)->data(Qt::DisplayRole).toLongLong());

        QVERIFY(w.SaveReport(env->Path("bt.htm")));
        std::string html;
        QVERIFY(ReadTextFile(env->Path("bt.htm").toStdString(), html));
        // The chart is embedded as an inline base64 PNG, so the report file needs no image beside
        // it.
        QVERIFY(html.find("data:image/png;base64,") != std::string::npos);
        QVERIFY(w.SaveCsv(env->Path("bt.csv")));
        QVERIFY(QFileInfo(env->Path("bt.csv")).size() > 0);

        // The window is shown and grabbed only when QZD_SCREENSHOT_DIR is set; otherwise it stays
        // hidden.
        const QByteArray dir = qgetenv("QZD_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            w.resize(1366, 720);
            w.show();
            QTest::qWait(100);
            w.grab().save(QString::fromUtf8(dir) + "/backtest.png");
        }
    }

    void currentSettingsPlayAsTheSavedScheme() {
        // Loading the scheme into the main window makes the current settings equal to the file,
        // and the window starts on the current-settings source, so its totals should equal a run
        // of the file.
        QVERIFY(main->LoadChipProjFile(scheme));
        TfrmBacktest w(main.get());
        QVERIFY(w.rdbCurrent->isChecked());
        const auto drawn = TDbQuery::GetDrawnIssues();
        Pick(w.cbxIssueMin, drawn[200]);
        Pick(w.cbxIssueMax, drawn[219]);
        QVERIFY(w.Start());
        TBacktestSetup s;
        s.SchemeFile = scheme;
        s.From = drawn[200];
        s.To = drawn[219];
        const TBacktestResult core = RunBacktest(s);
        QCOMPARE(w.Result().Summary.Cost, core.Summary.Cost);
        QCOMPARE(w.Result().Summary.Prize, core.Summary.Prize);
        QCOMPARE(w.Result().Summary.Kept, core.Summary.Kept);
    }

    void refusalsAreNamedAndKeepTheLastOutcome() {
        TfrmBacktest w(main.get());
        w.rdbFile->setChecked(true);
        w.edtScheme->clear();
        // An empty scheme path is refused with a message naming 方案文件; a path with no file behind
        // it fails when the scheme is loaded.
        QVERIFY(!w.Start());
        QVERIFY(env->Last().contains(QStringLiteral("方案文件")));
        w.edtScheme->setText(env->Path("missing.zcp"));
        QVERIFY(!w.Start());
        QVERIFY(env->Last().contains(QStringLiteral("投注方案调出失败")));
        // No run has succeeded in this window, so the report button is still disabled after both
        // refusals.
        QVERIFY(!w.btnSaveReport->isEnabled());
    }
};

QTEST_MAIN(BacktestWindowTest)
#include "BacktestWindowTest.moc"
