// The statistics buttons of the history and media windows on the sample history: each is enabled,
// opens the statistics with the filter's name and setting, and takes back what the statistics
// computed for the range the window showed; the super media window hands its tips to the 310
// statistics and opens the single media statistics window.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "GuiTestHelp.h"
#include "data/Database.h"
#include "data/SampleData.h"
#include "media/HistMoreForms.h"
#include "media/MediaPairForms.h"
#include "media/SupMediaForm.h"
#include "model/LotteryGlobals.h"
#include "stat/CodeStat.h"
#include "stat/FltAssistantForm.h"
#include "stat/FltAssistantStat.h"
#include "stat/MTStatForm.h"
#include "stat/Stat310Form.h"

using namespace qzd::gui;

namespace {

// What the assistant showed before 返回设置 was clicked in it.
struct TSeen {
    // Opened stays false when the button is missing or disabled, so a test can tell a refused
    // click (no assistant) from an assistant that was shown and answered.
    bool Opened = false;
    QString Item, Low, High;
};

// Clicks the button and answers the assistant it opens with 返回设置.
TSeen ClickAndReturn(QWidget& w, const char* button) {
    auto* b = w.findChild<QPushButton*>(button);
    TSeen seen;
    // An absent or disabled button returns the empty TSeen without clicking anything, which
    // pairWithoutNamesIsRefused reads as a refusal.
    if (!b || !b->isEnabled()) return seen;
    // The answer is set up before the click that opens the modal assistant: it records the item
    // label and the issue range the assistant showed, then presses btnReturn (返回设置) so the
    // assistant hands its range back to the window.
    WhenModal<TfrmFltAssistant>([&seen](TfrmFltAssistant& a) {
        seen.Opened = true;
        seen.Item = a.lblItem->text();
        seen.Low = a.cbxIssueMin->currentText();
        seen.High = a.cbxIssueMax->currentText();
        a.findChild<QPushButton*>("btnReturn")->click();
    });
    b->click();
    return seen;
}

// The range the statistics propose for the item over the range the window showed.
QStringList WantedRange(const char* name, const QString& setting, const TSeen& seen) {
    // Recomputes the statistics directly, in the Trend view, with the same item name, setting and
    // issue range the assistant showed, so the window's fields can be checked against an
    // independent result.
    const auto r = qzd::FltAssistantStat(name, S(setting), S(seen.Low), S(seen.High), qzd::TStatView::Trend);
    // The answer is expected as "low~high"; the tests check that the split gives two parts before
    // indexing it.
    return Q(r.Answer).split('~');
}

}  // namespace

class MediaStatButtonsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;
    // The first two distinct media names of FL_MediaCommend in sorted order, used as a real pair
    // for the pair windows.
    QString mediaA, mediaB;

private slots:
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();
        const auto load = LoadSampleHistory();
        QVERIFY2(!load.Failed, load.Message.c_str());
        // The two names come back joined by '|' and are split here; a sample with fewer than two
        // names fails the size check below.
        const QStringList names = Q(qzd::dmLottery.GetSomeValStr(
                                        "SELECT DISTINCT MediaName FROM FL_MediaCommend ORDER BY 1 LIMIT 2", "|", true))
                                      .split('|');
        QCOMPARE(names.size(), 2);
        mediaA = names[0];
        mediaB = names[1];
    }
    void cleanupTestCase() {
        qzd::dmLottery.Close();
        env.reset();
    }
    void init() {
        // Cleared so that env->Last() and messages.isEmpty() see only what the current test
        // produced.
        env->messages.clear();
        // Cleared so one test's current issue does not leak into the range the next window shows.
        qzd::CurIssue.clear();
    }

    void averageHitsTakeTheDecimalRange() {
        TfrmFltShotAvg w;
        const TSeen seen = ClickAndReturn(w, "btnFltAssistant");
        QVERIFY(seen.Opened);
        // With no setting the item label ends in empty parentheses.
        QCOMPARE(seen.Item, QStringLiteral("过滤项目：平均命中过滤()"));
        const QStringList want = WantedRange("平均命中过滤", {}, seen);
        QCOMPARE(want.size(), 2);
        QCOMPARE(w.edtMinVal->text(), want[0]);
        QCOMPARE(w.edtMaxVal->text(), want[1]);
        QVERIFY(w.edtMinVal->text() != QStringLiteral("2.8"));  // the preset was replaced
    }

    void codeInheritanceSendsKindAndGeneration() {
        TfrmFltCodeInherit w;
        // Kind index 2 with issue index 3 gives the setting DX3, which shows in the label and is
        // passed to the statistics.
        w.cbxKind->setCurrentIndex(2);
        w.cbxIssue->setCurrentIndex(3);
        const TSeen seen = ClickAndReturn(w, "btnFltAssistant");
        QVERIFY(seen.Opened);
        QCOMPARE(seen.Item, QStringLiteral("过滤项目：号码遗传过滤(DX3)"));
        const QStringList want = WantedRange("号码遗传过滤", "DX3", seen);
        QCOMPARE(want.size(), 2);
        QCOMPARE(w.cbxMin->currentText(), want[0]);
        QCOMPARE(w.cbxMax->currentText(), want[1]);
    }

    void historyItemShowsTheTrendOnly() {
        TfrmFltHisItem w;
        w.cbxItem->setCurrentText(QStringLiteral("大号个数"));
        const TSeen seen = ClickAndReturn(w, "btnHisStat");
        QVERIFY(seen.Opened);
        QCOMPARE(seen.Item, QStringLiteral("过滤项目：历史指标排除过滤(大号个数)"));
        // Returning from the history-indicator assistant adds no filter line and shows no message:
        // the window only displays the trend.
        QCOMPARE(w.lstFilter->count(), 0);
        QVERIFY(env->messages.isEmpty());
    }

    void pairWindowsSendThePairAndTakeTheRange() {
        TfrmFltMtSameHit same;
        same.AddTip(mediaA, "00000000");
        same.AddTip(mediaB, "11111111");
        same.cbxKind->setCurrentIndex(1);
        // Kind index 1 gives the same-hit setting "TC:" followed by the two names joined by '|'.
        const QString sameSetting = QStringLiteral("TC:%1|%2").arg(mediaA, mediaB);
        TSeen seen = ClickAndReturn(same, "btnHisStat");
        QVERIFY(seen.Opened);
        QCOMPARE(seen.Item, QStringLiteral("过滤项目：媒体同对同错过滤(%1)").arg(sameSetting));
        QStringList want = WantedRange("媒体同对同错过滤", sameSetting, seen);
        QCOMPARE(want.size(), 2);
        QCOMPARE(same.cbxMin->currentText(), want[0]);
        QCOMPARE(same.cbxMax->currentText(), want[1]);

        TfrmFltSupMComp comp;
        comp.AddTip(mediaA, "00000000");
        comp.AddTip(mediaB, "11111111");
        seen = ClickAndReturn(comp, "btnHisStat");
        QVERIFY(seen.Opened);
        // The super comparison window sends just the two names joined by '|', with no kind prefix.
        want = WantedRange("超级媒体对比过滤", mediaA + "|" + mediaB, seen);
        QCOMPARE(want.size(), 2);
        // For example, a proposed range of -3~1 gives a tolerance range of -5~3, while a low of -7
        // is clamped to -8.
        const int low = want[0].toInt(), high = want[1].toInt();
        QCOMPARE(comp.cbxMin->currentText().toInt(), low);
        QCOMPARE(comp.cbxMax->currentText().toInt(), high);
        // The tolerance range is two steps wider each way, held inside -8..8.
        QCOMPARE(comp.cbxMin2->currentText().toInt(), std::max(-8, low - 2));
        QCOMPARE(comp.cbxMax2->currentText().toInt(), std::min(8, high + 2));
    }

    void pairWithoutNamesIsRefused() {
        TfrmFltSupMComp comp;
        // A tip with an empty name leaves no usable pair, so the assistant never opens and a
        // message asks for the media.
        comp.AddTip("", "00000000");
        comp.AddTip(mediaB, "11111111");
        const TSeen seen = ClickAndReturn(comp, "btnHisStat");
        QVERIFY(!seen.Opened);
        QCOMPARE(env->Last(), QStringLiteral("对不起，请选择需要分析的媒体！"));
    }

    void mediaCodeStatAppendsTheThreeChoices() {
        TfrmFltSupMedia w;
        // With no super media lines there are no tips to count, so the button refuses.
        w.findChild<QPushButton*>("btnMtCodeStat")->click();
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先设置媒体推荐复式！"));

        // Two identical tips plus a third; all three, the repeat included, go to the statistics.
        const std::vector<std::string> tips{"(31)(10)3#(0123)*01", "(31)(10)3#(0123)*01", "3(01)3(12)(0123)*01"};
        QString text;
        // Each tip becomes a ticked line named 甲 with ranges 4-6 and 2-8 and the action 保留.
        for (const auto& t : tips) text += "Y|甲|" + Q(t) + "|4-6|2-8|保留\r\n";
        w.SetFilter(text);
        QString caption;
        // Set up before the click; it records the statistics window's title and returns from it so
        // the choices come back.
        WhenModal<TfrmStat310>([&caption](TfrmStat310& s) {
            caption = s.windowTitle();
            s.findChild<QPushButton*>("btnReturn")->click();
        });
        QVERIFY(w.findChild<QPushButton*>("btnMtCodeStat")->isEnabled());
        w.findChild<QPushButton*>("btnMtCodeStat")->click();
        QCOMPARE(caption, QStringLiteral("媒体推荐复式号码统计"));
        // The expected three choices are computed directly from the same tips.
        const auto choice = qzd::CalcStat310(tips).Choice;
        const QStringList lines = w.GetFilter().split("\r\n");
        // Three input lines plus the three appended choice lines; the new lines keep the ranges
        // and action of the input lines.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[3], QStringLiteral("Y|媒体首选|%1|4-6|2-8|保留").arg(Q(choice[0])));
        QCOMPARE(lines[4], QStringLiteral("Y|媒体次选|%1|4-6|2-8|保留").arg(Q(choice[1])));
        QCOMPARE(lines[5], QStringLiteral("Y|媒体三选|%1|4-6|2-8|保留").arg(Q(choice[2])));
    }

    void mediaStatWindowIsOpenedOnce() {
        TfrmFltSupMedia w;
        w.show();
        // The second click must reuse the one statistics window instead of creating another child.
        w.findChild<QPushButton*>("btnMtStat")->click();
        w.findChild<QPushButton*>("btnMtStat")->click();
        const auto windows = w.findChildren<TfrmMTStat*>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows[0]->isVisible());
        // The window is filled with the sample's issue tips as soon as it opens.
        QVERIFY(windows[0]->grdIssueTips->rowCount() > 0);
        windows[0]->close();
    }
};

QTEST_MAIN(MediaStatButtonsTest)
#include "MediaStatButtonsTest.moc"
