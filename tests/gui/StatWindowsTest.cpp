// The statistics windows on the sample history: the history window draws charts and tables and
// moves its range; the filter assistant returns the range the engine computed; the tolerance
// assistant draws its counts; the bet statistics windows count what they are given.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "GuiTestHelp.h"
#include "data/Database.h"
#include "data/SampleData.h"
#include "filter/FltErrAssistant.h"
#include "main/FeatureHooks.h"
#include "odds/OddsFltForms.h"
#include "stat/ChipAssistantForm.h"
#include "stat/CodeStatForm.h"
#include "stat/FltAssistantForm.h"
#include "stat/HisStatForm.h"
#include "stat/MTStatForm.h"
#include "stat/Stat310Form.h"

using namespace qzd::gui;

class StatWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        env_ = new TGuiTestEnv;
        const qzd::TSampleLoad load = qzd::LoadSampleData(qzd::AppDir(), nullptr, std::string(QZD_SOURCE_DATA_DIR) + "/sample/");
        QVERIFY2(!load.Failed, load.Message.c_str());
    }
    void cleanupTestCase() {
        qzd::dmLottery.Close();
        delete env_;
    }

    void historyWindowDrawsChartsAndTables() {
        TfrmHisStat w;
        w.show();
        QVERIFY(w.cbxIssueMin->count() > 500);
        QCOMPARE(w.cbxIssueMin->currentIndex() - w.cbxIssueMax->currentIndex(), 29);
        QVERIFY(w.RunItem(QStringLiteral("进0球个数走势图")));
        QVERIFY(w.chtStat->PointCount() > 0);
        QCOMPARE(w.pgView->currentWidget(), static_cast<QWidget*>(w.chtStat));
        w.btnZFT->click();
        QVERIFY(w.chtStat->PointCount() > 0);
        w.btnTable->click();
        QCOMPARE(w.pgView->currentWidget(), static_cast<QWidget*>(w.wbStat));
        QVERIFY(w.wbStat->toPlainText().contains(QStringLiteral("平均值")));
        QVERIFY(w.RunItem(QStringLiteral("号码个数统计")));
        QVERIFY(w.wbStat->toPlainText().contains(QStringLiteral("进0球个数")));
        // 放大 widens by five issues at each free end.
        const int low = w.cbxIssueMin->currentIndex();
        QTest::keyClick(&w, Qt::Key_Equal);
        QCOMPARE(w.cbxIssueMin->currentIndex(), low + 5);
        QTest::keyClick(&w, Qt::Key_Comma);
        QCOMPARE(w.cbxIssueMin->currentIndex(), low + 6);
    }

    void refreshWithoutItemSaysSo() {
        TfrmHisStat w;
        env_->messages.clear();
        w.Refresh();
        QCOMPARE(env_->Last(), QString::fromUtf8(kMsgChooseItem));
    }

    void webPagesAreWritten() {
        TfrmHisStat w;
        QString folder;
        const int n = w.CreateWebPages(&folder);
        QCOMPARE(n, 26);
        QVERIFY(QFile::exists(folder + "vt1.htm"));
        QVERIFY(QFile::exists(folder + "pic/vt26.png"));
    }

    void filterAssistantReturnsTheEngineRange() {
        const TNamedAction* act = FindNamedAction(kActFltAssistant);
        QVERIFY(act);
        QString low, high;
        QTimer::singleShot(0, [&] {
            auto* a = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget());
            QVERIFY(a);
            QVERIFY(a->chtStat->PointCount() > 0);
            low = a->cbxIssueMin->currentText();
            high = a->cbxIssueMax->currentText();
            a->findChild<QPushButton*>("btnReturn")->click();
        });
        TActionArgs args;
        args.Name = QStringLiteral("分组场次过滤");
        args.Text = QStringLiteral("进0球个数:YYYYnnnn");
        QVERIFY((*act)(args));
        const auto want = qzd::FltAssistantStat("分组场次过滤", "进0球个数:YYYYnnnn", S(low), S(high), qzd::TStatView::Trend);
        QCOMPARE(args.Text, Q(want.Answer));
        QVERIFY(args.Text.contains('~'));

        // Cancel returns nothing; a malformed setting says why in the window.
        QTimer::singleShot(0, [] {
            auto* a = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget());
            QVERIFY(a);
            QVERIFY(a->lblResult->text().contains(QStringLiteral("对不起，")));
            a->findChild<QPushButton*>("btnCancel")->click();
        });
        args.Text = QStringLiteral("没有这个指标:YYYY");
        QVERIFY(!(*act)(args));
    }

    // 历史统计 of the goal-count and score odds windows: the assistant walks the stored odds for
    // the chosen measure and places, and the range it returns lands in the bounds.
    void oddsWindowsHistoryButtonFillsTheBounds() {
        TfrmFltJqsBet jqs;
        TfrmFltScoreBet score;
        struct Case {
            TfrmFltOddsMeasure* W;
            int Measure;
            const char* Sel;
        };
        const Case cases[] = {{&jqs, 0, "YYnnnnnn"}, {&jqs, 1, "nnnnYYYY"}, {&jqs, 2, "YnYnYnYn"},
                              {&score, 0, "YYnn"}, {&score, 1, "nYnY"}, {&score, 2, "YYYY"}};
        for (const Case& c : cases) {
            c.W->cbxMeasure->setCurrentIndex(c.Measure);
            for (size_t i = 0; i < c.W->chkSel.size(); ++i) c.W->chkSel[i]->setChecked(c.Sel[i] == 'Y');
            QVERIFY(c.W->btnHisStat->isEnabled());
            QString item, answer;
            int points = 0;
            QTimer::singleShot(0, [&] {
                auto* a = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget());
                QVERIFY(a);
                item = a->lblItem->text();
                points = a->chtStat->PointCount();
                answer = a->Answer();
                a->findChild<QPushButton*>("btnReturn")->click();
            });
            c.W->btnHisStat->click();
            const QString setting = c.W->cbxMeasure->currentText() + ":" + QString::fromLatin1(c.Sel);
            QVERIFY2(item.contains(setting), qPrintable(item));
            QVERIFY2(points > 0, qPrintable(setting));
            QVERIFY2(answer.contains('~'), qPrintable(setting + " " + answer));
            QCOMPARE(c.W->edtMinVal->text() + "~" + c.W->edtMaxVal->text(), answer);
        }
    }

    void featureAssistantAnswersTheRate() {
        QTimer::singleShot(0, [] {
            auto* a = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget());
            QVERIFY(a);
            a->findChild<QPushButton*>("btnReturn")->click();
        });
        const QString r = TfrmFltAssistant::GetFlt(QStringLiteral("数字特征过滤"), QStringLiteral("数字大小特征:********"));
        QVERIFY2(r.endsWith(QStringLiteral("匹配比率为：100%")), qPrintable(r));
    }

    void toleranceAssistantDrawsItsCounts() {
        TfrmFltErrAssistant w(QStringLiteral("测试"), false, [](const std::vector<qzd::TDrawLine>& draws) {
            qzd::TErrStat st;
            for (const auto& d : draws) {
                const int n = static_cast<int>(std::count(d.Result.begin(), d.Result.end(), '0'));
                st.Rows.push_back({d.Issue.substr(2), d.Result, n});
                st.Min = std::min(st.Min, n);
                st.Max = std::max(st.Max, n);
            }
            return st;
        });
        w.Stat();
        QCOMPARE(w.chtErr->PointCount(), 30);
        w.btnZFT->click();
        QVERIFY(w.chtErr->PointCount() > 0);
        QVERIFY(w.lblResult->text().contains('~'));
        // A range the wrong way round is walked newest first, not refused.
        w.cbxIssueMin->setCurrentIndex(w.cbxIssueMin->count() - 1);
        w.cbxIssueMax->setCurrentIndex(w.cbxIssueMax->count() - 3);
        w.Stat();
        QCOMPARE(w.Counts().Rows.size(), size_t(3));
    }

    void leagueWindowShowsTheFixtures() {
        TfrmChipAssistant w("2015010");
        QCOMPARE(w.cbxTeams->count(), 4);
        QVERIFY(w.RunItem(QStringLiteral("主队主场进球走势")));
        QVERIFY(w.chtStat->PointCount() > 0);
        QVERIFY(w.RunItem(QStringLiteral("意甲联赛比分统计")));
        QVERIFY(w.wbStat->toPlainText().contains(QStringLiteral("出现次数")));
    }

    void mediaWindowFillsItsPages() {
        TfrmMTStat w;
        w.show();
        QVERIFY(w.cbxMedia->count() == 12);
        QVERIFY(w.grdIssueTips->rowCount() == 12);
        w.SummaryOfMedia();
        QVERIFY(w.chtHits->PointCount() > 0);
        w.AdvancedStat();
        QCOMPARE(w.grdAdvanced->rowCount(), 12);
    }

    void codeStatCountsTheLines() {
        const std::vector<qzd::TBinChipF> recs = {{2, 1 | 2, 4, 4, 4, 4, 4, 4}, {8, 8, 8, 8, 8, 8, 8, 1}};
        TfrmCodeStat w;
        w.SetRecords(recs.data(), recs.size());
        QCOMPARE(w.lvStat->topLevelItemCount(), 8);
        QCOMPARE(w.lvStat->topLevelItem(0)->text(2), QStringLiteral("2 (66.67%)"));
        QVERIFY(w.chtCode->PointCount() > 0);
        // An empty set leaves the counts as they are.
        w.SetRecords(nullptr, 0);
        QCOMPARE(w.lvStat->topLevelItem(0)->text(2), QStringLiteral("2 (66.67%)"));
    }

    void stat310ReturnsTheFirstChoice() {
        TfrmStat310 w({"(31)(10)3#(0123)*01", "(31)(10)3#(0123)*01", "(31)(10)3#(0123)*01"});
        QCOMPARE(w.lblFirst->text(), QStringLiteral("10300001"));
        QVERIFY(w.chtStat->PointCount() > 0);
        // As a named action for the windows that hold lists of compound bets.
        const TNamedAction* act = FindNamedAction(kActStat310);
        QVERIFY(act);
        QTimer::singleShot(0, [] {
            auto* a = qobject_cast<TfrmStat310*>(QApplication::activeModalWidget());
            QVERIFY(a);
            a->findChild<QPushButton*>("btnReturn")->click();
        });
        TActionArgs args;
        args.Text = QStringLiteral("(31)(10)3#(0123)*01\n(31)(10)3#(0123)*01\n(31)(10)3#(0123)*01");
        QVERIFY((*act)(args));
        QCOMPARE(args.Text, QStringLiteral("10300001\n31011110\n02122222"));

        TfrmStat310 none({});
        env_->messages.clear();
        none.ReturnResult();
        QCOMPARE(env_->Last(), QString::fromUtf8(qzd::kMsgStat310NoBet));
    }

private:
    TGuiTestEnv* env_ = nullptr;
};

QTEST_MAIN(StatWindowsTest)
#include "StatWindowsTest.moc"
