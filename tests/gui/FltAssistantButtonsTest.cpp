// Every 过滤助手 entry of the filter windows, against the real assistant on the sample history:
// the button (or the 常规 row label) is live, the assistant is asked with the window's name and
// statistics setting, and the range the engine proposes for the shown issue range ends up in the
// window's bounds. Settings that have no history statistic are refused and leave the window alone.
// With QZD_SCREENSHOT_DIR set, each window is saved there as a PNG after it took its range.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/ChipSetForms.h"
#include "data/Database.h"
#include "data/SampleData.h"
#include "filter/CommFltFrame.h"
#include "filter/FltCommFzForm.h"
#include "filter/FltPatternForms.h"
#include "filter/FltScoreForms.h"
#include "main/FeatureHooks.h"
#include "stat/FltAssistantForm.h"

using namespace qzd::gui;

namespace {
// What the assistant showed and answered when 返回设置 was pressed in it.
struct TAsked {
    bool Opened = false;
    QString Item;    // the 过滤项目 line
    QString Answer;  // the text 统计结果 proposed
    QString Engine;  // what the engine computes for the same name, setting and issue range
};

// Runs `click`; the assistant it opens is answered with 返回设置.
TAsked AskThroughWindow(const std::function<void()>& click, const QString& name, const QString& setting) {
    TAsked r;
    WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant& a) {
        r.Opened = true;
        r.Item = a.lblItem->text();
        r.Answer = a.Answer();
        r.Engine = Q(qzd::FltAssistantStat(S(name), S(setting), S(a.cbxIssueMin->currentText()),
                                           S(a.cbxIssueMax->currentText()), qzd::TStatView::Trend)
                         .Answer);
        a.findChild<QPushButton*>("btnReturn")->click();
    });
    click();
    return r;
}

QString RangeOf(const QComboBox* low, const QComboBox* high) { return low->currentText() + "~" + high->currentText(); }

// Both bounds on their last value: no range of the history looks like that, so a range that
// comes back visibly replaces it.
void PresetTop(QComboBox* low, QComboBox* high) {
    low->setCurrentIndex(low->count() - 1);
    high->setCurrentIndex(high->count() - 1);
}

// The checked values of a value group as low~high (they are one run after a range was taken).
QString RangeOf(const TCheckGroup* g) {
    const QStringList v = g->Checked();
    return v.isEmpty() ? QString() : v.first() + "~" + v.last();
}

struct TCase {
    const char* Label;
    QString Name, Setting;
    // Builds the window, sets it up and returns the click that asks the assistant and what the
    // window's bounds read afterwards.
    std::function<std::unique_ptr<QWidget>(std::function<void()>& click, std::function<QString()>& bounds)> Make;
};

void SaveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("QZD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(dir + "/assistant-" + name + "-" + w.objectName() + ".png"));
}

template <class W>
W* Own(std::unique_ptr<QWidget>& owner, W* w) {
    owner.reset(w);
    return w;
}
}  // namespace

class FltAssistantButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        env_ = new TGuiTestEnv;
        const qzd::TSampleLoad load = LoadSampleHistory();
        QVERIFY2(!load.Failed, load.Message.c_str());
        QVERIFY(FindNamedAction(kActFltAssistant));
    }
    void cleanupTestCase() {
        qzd::dmLottery.Close();
        delete env_;
    }

    void rangeComesBackIntoTheWindow_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(Cases().size()); ++i) QTest::newRow(Cases()[i].Label) << i;
    }
    void rangeComesBackIntoTheWindow() {
        QFETCH(int, index);
        const TCase& c = Cases()[index];
        std::function<void()> click;
        std::function<QString()> bounds;
        const std::unique_ptr<QWidget> w = c.Make(click, bounds);
        const QString before = bounds();
        const TAsked asked = AskThroughWindow(click, c.Name, c.Setting);
        QVERIFY(asked.Opened);
        QCOMPARE(asked.Item, QStringLiteral("过滤项目：") + c.Name + "(" + c.Setting + ")");
        QCOMPARE(asked.Answer, asked.Engine);
        QVERIFY2(asked.Answer.contains('~'), qPrintable(asked.Answer));
        QCOMPARE(bounds(), asked.Answer);
        QVERIFY2(asked.Answer != before, qPrintable(before));
        SaveShot(*w, QString::number(index));
    }

    // The bet modes' group dialogs are live and open the assistant; their settings are no filter
    // kind with a history, so the assistant says why and the dialog keeps its bounds.
    void groupDialogsOpenTheAssistant() {
        TfrmFZDTSet dt;
        TfrmFZDJSet dj;
        for (TfrmFzFltBase* d : {static_cast<TfrmFzFltBase*>(&dt), static_cast<TfrmFzFltBase*>(&dj)}) {
            d->SetSelectStr("YYYYYYnn");
            QVERIFY(d->btnFltAssistant->isEnabled());
            const QString before = RangeOf(d->cbxMin, d->cbxMax);
            QString said;
            WhenModal<TfrmFltAssistant>([&](TfrmFltAssistant& a) {
                said = a.lblResult->text();
                a.findChild<QPushButton*>("btnReturn")->click();
            });
            d->btnFltAssistant->click();
            QCOMPARE(said, QStringLiteral("统计结果：对不起，该过滤项目不能进行历史数据统计！"));
            QCOMPARE(RangeOf(d->cbxMin, d->cbxMax), before);
        }
    }

    // Only a left click on the label asks; the label says so and looks clickable.
    void commonLabelTakesOnlyALeftClick() {
        TfrmCommFlt page;
        QCOMPARE(page.lblCommFlt[0]->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(page.lblCommFlt[0]->toolTip().startsWith(QStringLiteral("进0球个数")));
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* a = QApplication::activeModalWidget()) {
                opened = true;
                a->close();
            }
        });
        QTest::mouseClick(page.lblCommFlt[0], Qt::RightButton);
        QCoreApplication::processEvents();
        QVERIFY(!opened);
    }

    // Cancelling the assistant leaves the row as it was.
    void commonRowKeepsItsBoundsOnCancel() {
        TfrmCommFlt page;
        page.SetFilter("断点数:5~6;");
        QTimer::singleShot(0, [] {
            if (auto* a = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget()))
                a->findChild<QPushButton*>("btnCancel")->click();
        });
        QVERIFY(!page.RowAssistant(4));
        QCOMPARE(QString::fromStdString(page.GetFilter()), QStringLiteral("断点数:5~6;"));
    }

private:
    static const std::vector<TCase>& Cases() {
        static const std::vector<TCase> cases = {
            {"常规 row 进0球个数", QStringLiteral("常用过滤"), QStringLiteral("进0球个数"),
             [](auto& click, auto& bounds) {
                 std::unique_ptr<QWidget> o;
                 auto* p = Own(o, new TfrmCommFlt);
                 PresetTop(p->cbxMin[0], p->cbxMax[0]);
                 click = [p] { QTest::mouseClick(p->lblCommFlt[0], Qt::LeftButton); };
                 bounds = [p] { return RangeOf(p->cbxMin[0], p->cbxMax[0]); };
                 return o;
             }},
            {"常规 row 号码位积和", QStringLiteral("常用过滤"), QStringLiteral("号码位积和"),
             [](auto& click, auto& bounds) {
                 std::unique_ptr<QWidget> o;
                 auto* p = Own(o, new TfrmCommFlt);
                 PresetTop(p->cbxMin[13], p->cbxMax[13]);
                 click = [p] { QTest::mouseClick(p->lblCommFlt[13], Qt::LeftButton); };
                 bounds = [p] { return RangeOf(p->cbxMin[13], p->cbxMax[13]); };
                 return o;
             }},
            {"分组场次过滤", QStringLiteral("分组场次过滤"), QStringLiteral("进0球个数:YYYYnnnn"),
             [](auto& click, auto& bounds) {
                 std::unique_ptr<QWidget> o;
                 auto* w = Own(o, new TfrmFltCommFz(QStringLiteral("分组场次过滤")));
                 w->cbxFZType->setCurrentText(QStringLiteral("进0球个数"));
                 w->SetSelectStr("YYYYnnnn");
                 PresetTop(w->cbxMin, w->cbxMax);
                 click = [w] { w->btnFltAssistant->click(); };
                 bounds = [w] { return RangeOf(w->cbxMin, w->cbxMax); };
                 return o;
             }},
            {"号码场数差过滤 (negative values)", QStringLiteral("号码场数差过滤"),
             QStringLiteral("0-1场数差:YYYYYYYY"),
             [](auto& click, auto& bounds) {
                 std::unique_ptr<QWidget> o;
                 auto* w = Own(o, new TfrmFltCommFz(QStringLiteral("号码场数差过滤")));
                 w->cbxFZType->setCurrentText(QStringLiteral("0-1场数差"));
                 w->SetSelectStr("YYYYYYYY");
                 PresetTop(w->cbxMin, w->cbxMax);
                 click = [w] { w->btnFltAssistant->click(); };
                 bounds = [w] { return RangeOf(w->cbxMin, w->cbxMax); };
                 return o;
             }},
            {"号码个数过滤", QStringLiteral("号码个数过滤"), QStringLiteral("01"),
             [](auto& click, auto& bounds) {
                 std::unique_ptr<QWidget> o;
                 auto* w = Own(o, new TfrmFltCodeCount(QStringLiteral("号码个数过滤")));
                 w->grpCode->SetChecked({"0", "1"});
                 PresetTop(w->bounds.cbxMin, w->bounds.cbxMax);
                 click = [w] { w->btnFltAssistant->click(); };
                 bounds = [w] { return RangeOf(w->bounds.cbxMin, w->bounds.cbxMax); };
                 return o;
             }},
            {"特征串过滤", QStringLiteral("特征串过滤"), QStringLiteral("01"),
             [](auto& click, auto& bounds) {
                 std::unique_ptr<QWidget> o;
                 auto* w = Own(o, new TfrmFltCharacter(QStringLiteral("特征串过滤")));
                 w->cbxPattern->setCurrentText("01");
                 PresetTop(w->bounds.cbxMin, w->bounds.cbxMax);
                 click = [w] { w->btnFltAssistant->click(); };
                 bounds = [w] { return RangeOf(w->bounds.cbxMin, w->bounds.cbxMax); };
                 return o;
             }},
            {"310个数过滤", QStringLiteral("310个数过滤"), QStringLiteral("胜场数:YYYY"),
             [](auto& click, auto& bounds) {
                 std::unique_ptr<QWidget> o;
                 auto* w = Own(o, new TfrmFlt310Count(QStringLiteral("310个数过滤")));
                 w->grpMatch->SetFlags("YYYY");
                 click = [w] { w->btnFltAssistant->click(); };
                 bounds = [w] { return RangeOf(w->grpValue); };
                 return o;
             }},
            {"比分个数过滤", QStringLiteral("比分个数过滤"), QStringLiteral("YYYY:1-0|0-0|1-1|"),
             [](auto& click, auto& bounds) {
                 std::unique_ptr<QWidget> o;
                 auto* w = Own(o, new TfrmFltScoreCount(QStringLiteral("比分个数过滤")));
                 w->grpMatch->SetFlags("YYYY");
                 w->grpScore->SetSet((1u << 4) | (1u << 0) | (1u << 5));  // 1-0, 0-0, 1-1
                 click = [w] { w->btnFltAssistant->click(); };
                 bounds = [w] { return RangeOf(w->grpValue); };
                 return o;
             }},
        };
        return cases;
    }

    TGuiTestEnv* env_ = nullptr;
};

QTEST_MAIN(FltAssistantButtonsTest)
#include "FltAssistantButtonsTest.moc"
