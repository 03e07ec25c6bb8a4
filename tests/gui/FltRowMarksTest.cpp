// A row that holds a condition but is not ticked takes no part in a run: it is marked as such in
// the main window, the run's summary names it, and the super media list marks its unticked lines.
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "filter/FltRowMarks.h"
#include "main/MainWindow.h"
#include "media/SupMediaForm.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"

using namespace qzd::gui;

namespace {
// A result set of n single lines (line ids 0..n-1), shown in the window's list.
void FillLines(TfrmMain& w, int n) {
    qzd::ResultChips->SetAllChipBin(FirstLines(n), n);
    w.AssignResult(1, true);
}
}  // namespace

class FltRowMarksTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    void initTestCase() { env = std::make_unique<TGuiTestEnv>(); }
    void init() {
        env->messages.clear();
        env->answer = QMessageBox::Yes;
    }
    void cleanupTestCase() { env.reset(); }

    void untickedRowWithAConditionIsMarkedAndNamedByTheRun() {
        TfrmMain w;
        InstallFltRowMarks(w);
        QVERIFY(w.chkTotalErr->toolTip().contains(QStringLiteral("各行的“容错”框决定哪些条件参与总容错")));
        TFltRow& group = w.supRows[1];   // 分组场次过滤
        TFltRow& media = w.supRows[13];  // 超级媒体过滤
        // An empty unticked row is just unused.
        QVERIFY(!IsIdleRow(media));
        QVERIFY(!media.edt->font().italic());
        QVERIFY(w.Factory().IdleConditions().empty());

        // As after 确定 in the row's window: the text is there, the tick is not.
        media.edt->setText(QStringLiteral("Y|甲|00000000|0-8|0-8|删除"));
        QVERIFY(IsIdleRow(media));
        QVERIFY(media.edt->font().italic());
        QVERIFY(media.chk->font().italic());
        QCOMPARE(media.edt->toolTip(), QStringLiteral("未勾选，不参与过滤"));
        QCOMPARE(media.chk->toolTip(), QStringLiteral("超级媒体过滤"));  // the box keeps its filter name
        QCOMPARE(w.Factory().IdleConditions(), (std::vector<std::string>{"超级媒体过滤"}));

        // A run with another ticked row keeps every line the media row would remove, and says why.
        FillLines(w, 16);
        group.edt->setText(QStringLiteral("K|进0球个数:YYYYYYYY:0~8"));
        group.chk->setChecked(true);
        QVERIFY(!IsIdleRow(group));
        w.FilterExecute();
        QCOMPARE(qzd::ResultChips->LineTotal, 16);
        QVERIFY(env->Last().startsWith(QStringLiteral("过滤前为：16 注。")));
        QVERIFY(env->Last().endsWith(QStringLiteral("未勾选，不参与过滤：超级媒体过滤")));

        // Ticked, the row takes part and loses its mark.
        media.chk->setChecked(true);
        QVERIFY(!media.edt->font().italic());
        QVERIFY(media.edt->toolTip().isEmpty());
        QVERIFY(w.Factory().IdleConditions().empty());
        w.FilterExecute();
        QCOMPARE(qzd::ResultChips->LineTotal, 0);
        QVERIFY(!env->Last().contains(QStringLiteral("未勾选")));

        // Nothing ticked: the refusal names what was left unticked.
        FillLines(w, 16);
        media.chk->setChecked(false);
        group.chk->setChecked(false);
        w.FilterExecute();
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先设置过滤条件！\r\n\r\n未勾选，不参与过滤：分组场次过滤、超级媒体过滤"));
    }

    void superMediaListMarksUntickedLines() {
        TfrmFltSupMedia w;
        w.SetFilter("Y|甲|00000000|4-6|2-8|保留\r\nn|乙|11111111|3-5|1-7|保留");
        QVERIFY(!w.lstFilter->item(0)->font().italic());
        QVERIFY(w.lstFilter->item(1)->font().italic());
        QCOMPARE(w.lstFilter->item(1)->toolTip(), QStringLiteral("未勾选，不参与过滤"));
        w.lstFilter->item(1)->setCheckState(Qt::Checked);
        QVERIFY(!w.lstFilter->item(1)->font().italic());
        QVERIFY(w.lstFilter->item(1)->toolTip().isEmpty());
    }
};

QTEST_MAIN(FltRowMarksTest)
#include "FltRowMarksTest.moc"
