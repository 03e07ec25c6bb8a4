// The statistics windows on the sample history: the history window draws charts and tables and
// moves its range; the filter assistant returns the range the engine computed; the tolerance
// assistant draws its counts; the bet statistics windows count what they are given.
#include <QApplication>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "GuiTestHelp.h"
#include "chart/Chart3D.h"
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

// Each slot builds its own windows on the sample history, which initTestCase loads once. The slots
// share only env_ and the open database.
class StatWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        env_ = new TGuiTestEnv;
        // If the load fails, QVERIFY2 reports the load's message, and a failure in initTestCase
        // stops the remaining slots.
        const qzd::TSampleLoad load = LoadSampleHistory();
        QVERIFY2(!load.Failed, load.Message.c_str());
    }
    void cleanupTestCase() {
        // The database is closed before the environment that hosts it is deleted.
        qzd::dmLottery.Close();
        delete env_;
    }

    void historyWindowDrawsChartsAndTables() {
        TfrmHisStat w;
        w.show();
        // The sample holds more than 500 issues. The default range covers 30 of them, with newer
        // issues at lower indices, so the low end's index minus the high end's index is 29.
        QVERIFY(w.cbxIssueMin->count() > 500);
        QCOMPARE(w.cbxIssueMin->currentIndex() - w.cbxIssueMax->currentIndex(), 29);
        // RunItem returns whether the caption named a known item. A chart item switches the view
        // to pnlChart.
        QVERIFY(w.RunItem(QStringLiteral("进0球个数走势图")));
        QVERIFY(w.chtStat->PointCount() > 0);
        QCOMPARE(w.pgView->currentWidget(), static_cast<QWidget*>(w.pnlChart));
        // btnZFT redraws the same item as a histogram, which must also have points.
        w.btnZFT->click();
        QVERIFY(w.chtStat->PointCount() > 0);
        // The table button switches the page to the text view. For this item the table includes an
        // average row.
        w.btnTable->click();
        QCOMPARE(w.pgView->currentWidget(), static_cast<QWidget*>(w.wbStat));
        QVERIFY(w.wbStat->toPlainText().contains(QStringLiteral("平均值")));
        QVERIFY(w.RunItem(QStringLiteral("号码个数统计")));
        QVERIFY(w.wbStat->toPlainText().contains(QStringLiteral("进0球个数")));
        // 放大 widens by five issues at each free end.
        const int low = w.cbxIssueMin->currentIndex();
        // Key_Equal widens the range by five, moving the low end's index from low to low+5.
        // Key_Comma then moves it one more, to low+6.
        QTest::keyClick(&w, Qt::Key_Equal);
        QCOMPARE(w.cbxIssueMin->currentIndex(), low + 5);
        QTest::keyClick(&w, Qt::Key_Comma);
        QCOMPARE(w.cbxIssueMin->currentIndex(), low + 6);
    }

    // The text a table page shows once the browser has laid it out.
    static QString PageText(const std::string& content) {
        // The HTML is laid out and whitespace collapsed, so the comparison is on the shown text
        // and ignores markup and line breaks.
        QTextDocument d;
        d.setHtml(Q(content));
        return d.toPlainText().simplified();
    }

    // Each table item shows its own table, also after another one was shown from the same page file.
    void everyTableItemShowsItsOwnTable() {
        TfrmHisStat w;
        // The first caption repeats at the end to show that its table is rebuilt after the other
        // tables came from the same page file.
        const struct {
            const char* Caption;
            int Id;
        } items[] = {{"号码个数统计", qzd::kTblCodeCount}, {"连号个数统计", qzd::kTblRuns},
                     {"号码和值统计", qzd::kTblSumValues}, {"号码个数统计", qzd::kTblCodeCount}};
        for (const auto& it : items) {
            QVERIFY(w.RunItem(QString::fromUtf8(it.Caption)));
            // The expected text is built by the same table function over the window's current
            // range, so the check follows whatever range RunItem used.
            const QString want = PageText(qzd::StatTableHtml(
                qzd::CreateHisStatTable(it.Id, it.Caption, w.LowIssue(), w.HighIssue())));
            QVERIFY2(w.wbStat->toPlainText().simplified().contains(want), it.Caption);
        }
        // A chart item's table, then a wider range: 刷新 shows the rows of the new range.
        QVERIFY(w.RunItem(QStringLiteral("进0球个数走势图")));
        w.btnTable->click();
        // The table covers the range down to the low issue. The issue ten positions older is not
        // in it until the range is widened.
        QVERIFY(w.wbStat->toPlainText().contains(w.cbxIssueMin->currentText()));
        const QString older = w.cbxIssueMin->itemText(w.cbxIssueMin->currentIndex() + 10);
        QVERIFY(!w.wbStat->toPlainText().contains(older));
        // A higher index reaches older issues. btnRefresh is found by its object name because the
        // test has no member for it.
        w.cbxIssueMin->setCurrentIndex(w.cbxIssueMin->currentIndex() + 10);
        w.findChild<QToolButton*>("btnRefresh")->click();
        QVERIFY(w.wbStat->toPlainText().contains(older));
    }

    void leagueTablesShowTheirOwnTable() {
        TfrmChipAssistant w("2015010");
        const QString captions[] = {QStringLiteral("主队主场战绩"), QStringLiteral("主队主场比分统计"),
                                    QStringLiteral("意甲联赛310结果统计"), QStringLiteral("主队主场战绩")};
        QString last;
        for (const QString& c : captions) {
            QVERIFY(w.RunItem(c));
            const QString shown = w.wbStat->toPlainText();
            // Every caption must change the shown text, including the first caption run again
            // after the others.
            QVERIFY2(shown != last, qPrintable(c));
            last = shown;
        }
        // The record table has a match-date column and the score table does not, so its absence
        // afterwards shows the page was replaced.
        QVERIFY(last.contains(QStringLiteral("比赛日期")));
        QVERIFY(w.RunItem(QStringLiteral("主队主场比分统计")));
        QVERIFY(!w.wbStat->toPlainText().contains(QStringLiteral("比赛日期")));
    }

    // Long trends keep their issue labels: every k-th one, as many as fit the plot, never none.
    void trendLabelsAreThinnedNotDropped() {
        // The view is shown at 900×500 so that its layout has a real width before labels are
        // thinned.
        TStatChartView v;
        v.resize(900, 500);
        v.show();
        int lastStep = 0;
        for (int n : {8, 30, 60, 200, 800}) {
            QStringList labels;
            std::vector<double> values;
            for (int i = 0; i < n; ++i) {
                // Labels run "10001", "10002", … and values cycle through 0 to 6.
                labels << QStringLiteral("%1").arg(10001 + i);
                values.push_back(i % 7);
            }
            v.ShowTrend(QStringLiteral("走势"), labels, values);
            // Pending events are processed so the new data and size take effect before the step is
            // read.
            QApplication::processEvents();
            const int step = v.LabelStep();
            const QStringList shown = v.VisibleLabels();
            QVERIFY2(!shown.isEmpty(), qPrintable(QString::number(n)));
            // Every step-th label from the first is shown, so the count is n/step rounded up. For
            // example, 200 points with step 3 show (200+2)/3 = 67 labels.
            QCOMPARE(shown.size(), (n + step - 1) / step);
            // The shown labels must be exactly labels 0, step, 2·step, and so on, in order.
            for (int i = 0; i < shown.size(); ++i) QCOMPARE(shown[i], labels[i * step]);
            // Upright 8-point labels: a 900-pixel chart names well over 20 points, and more points
            // never mean fewer names shown or a smaller step.
            QVERIFY2(shown.size() >= std::min(n, 20), qPrintable(QString("%1: %2").arg(n).arg(shown.size())));
            // Across 8 to 800 points the step may never shrink, and by the last case it must be
            // above 1.
            QVERIFY(step >= lastStep);
            lastStep = step;
        }
        QVERIFY(lastStep > 1);
        // A wider window names more of them.
        v.resize(1800, 500);
        QApplication::processEvents();
        // At 1800 pixels the step for 800 points must fall below its 900-pixel value.
        QVERIFY(v.LabelStep() < lastStep);
    }

    // The 25 bars of the one-away counts: labels thinned like the trend's, and the values above
    // the bars only while they fit.
    void barLabelsFitTheirBars() {
        TStatChartView v;
        v.resize(1200, 500);
        v.show();
        QStringList labels;
        std::vector<double> small, large;
        // 25 categories, 0 to 24. The large values are seven-digit numbers, too wide to print over
        // bars this narrow.
        for (int c = 0; c <= 24; ++c) {
            labels << QString::number(c);
            small.push_back(c);
            large.push_back(1234567 + c);
        }
        v.ShowBars(QStringLiteral("错一场注数分布"), labels, small);
        QApplication::processEvents();
        // At 1200 pixels all 25 labels fit unthinned, and the small values are printed above the
        // bars.
        QCOMPARE(v.VisibleLabels(), labels);
        QVERIFY(v.BarValuesShown());
        v.ShowBars(QStringLiteral("错一场注数分布"), labels, large);
        QApplication::processEvents();
        QVERIFY(!v.BarValuesShown());
        // At 260 pixels the labels are thinned, but the first one, "0", is still shown.
        v.resize(260, 300);
        QApplication::processEvents();
        QVERIFY(v.LabelStep() > 1);
        QCOMPARE(v.VisibleLabels().first(), QStringLiteral("0"));
    }

    void histogramHasItsOwnTitle() {
        TfrmHisStat w;
        QVERIFY(w.RunItem(QStringLiteral("奇号个数走势图")));
        // A trend item's chart title is its caption. In the histogram, 走势图 becomes 直方图, and
        // HistogramTitle also turns a caption ending in 走势 into …直方图.
        QCOMPARE(w.chtStat->chart()->title(), QStringLiteral("奇号个数走势图"));
        w.btnZFT->click();
        QCOMPARE(w.chtStat->chart()->title(), QStringLiteral("奇号个数直方图"));
        QCOMPARE(HistogramTitle(QStringLiteral("主队主场进球走势")), QStringLiteral("主队主场进球直方图"));
    }

    // 三维显示 carries the bars of the flat chart into the 3-D series, and follows the next chart;
    // where the scene cannot start the view says so.
    void threeDimensionalViewHoldsTheChartsBars() {
        TfrmHisStat w;
        QVERIFY(w.RunItem(QStringLiteral("奇号个数走势图")));
        // btn3D toggles. The first click puts the 3-D chart in front in pnlChart, and the second
        // click brings chtStat back.
        w.btn3D->click();
        TChart3D* d = w.pnlChart->Chart3D();
        QVERIFY(d);
        QCOMPARE(w.pnlChart->currentWidget(), static_cast<QWidget*>(d));
        QCOMPARE(d->SeriesCount(), 1);
        // Labels and series are copied from the flat chart. The histogram switch updates the 3-D
        // title and values in the same way.
        QCOMPARE(d->Labels(), w.chtStat->Data().Labels);
        QCOMPARE(d->SeriesValues(0), w.chtStat->Data().Values[0]);
        w.btnZFT->click();
        QCOMPARE(d->Title(), QStringLiteral("奇号个数直方图"));
        QCOMPARE(d->SeriesValues(0), w.chtStat->Data().Values[0]);
        // Where the 3-D scene cannot start, the chart stays in place and its message begins with
        // the apology text.
        if (!d->Available()) QVERIFY(d->Message().startsWith(QStringLiteral("对不起，三维显示无法启动")));
        w.btn3D->click();
        QCOMPARE(w.pnlChart->currentWidget(), static_cast<QWidget*>(w.chtStat));

        const std::vector<qzd::TBinChipF> recs = {{2, 1 | 2, 4, 4, 4, 4, 4, 4}, {8, 8, 8, 8, 8, 8, 8, 1}};
        TfrmCodeStat c;
        c.SetRecords(recs.data(), recs.size());
        // Ticking chk3D builds four series, the second named "1", over eight labels. Each series
        // equals the matching series of the flat code chart.
        c.chk3D->setChecked(true);
        TChart3D* cd = c.pnlChart->Chart3D();
        QVERIFY(cd);
        QCOMPARE(cd->SeriesCount(), 4);
        QCOMPARE(cd->SeriesName(1), QStringLiteral("1"));
        QCOMPARE(cd->Labels().size(), 8);
        for (int k = 0; k < 4; ++k) QCOMPARE(cd->SeriesValues(k), c.chtCode->Data().Values[static_cast<size_t>(k)]);
        QCOMPARE(cd->SeriesValues(1)[1], 33.0);
    }

    void chartSavesAsSvg() {
        TfrmHisStat w;
        w.show();
        QVERIFY(w.RunItem(QStringLiteral("奇号个数走势图")));
        const QString file = env_->Path("chart.svg");
        // SaveTo writes SVG that contains the chart title, and returns false when the target
        // folder does not exist.
        QVERIFY(w.chtStat->SaveTo(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray svg = f.readAll();
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains(QStringLiteral("奇号个数走势图").toUtf8()));
        QVERIFY(!w.chtStat->SaveTo(env_->Path("no/such/folder/chart.svg")));
    }

    void fullScreenButtonNamesItsWayBack() {
        TfrmHisStat w;
        w.show();
        QCOMPARE(w.btnFullScreen->text(), QStringLiteral("全屏显示"));
        // The button text names what the next click does. Full screen hides the item tree, and
        // restoring shows it again.
        w.btnFullScreen->click();
        QCOMPARE(w.btnFullScreen->text(), QStringLiteral("恢复视窗"));
        QVERIFY(w.tvItems->isHidden());
        w.btnFullScreen->click();
        QCOMPARE(w.btnFullScreen->text(), QStringLiteral("全屏显示"));
        QVERIFY(!w.tvItems->isHidden());
    }

    // 生成网页 of 投注助手: one page per item, "match" + number, charts as pictures.
    void leagueWebPagesAreWritten() {
        // btnWeb writes the league pages and reports the page count and folder in a single
        // message.
        TfrmChipAssistant w("2015010");
        env_->messages.clear();
        w.findChild<QToolButton*>("btnWeb")->click();
        const QString folder = Q(qzd::IncludeTrailingSlash(qzd::AppDir())) + QStringLiteral("soft/www/");
        // The expected page count is 3 + 2×6 + 3×8 = 39.
        const int items = 3 + 2 * 6 + 3 * 8;
        // The folder is soft/www/ under the application directory with a trailing slash, and the
        // message lines are separated by CRLF.
        QCOMPARE(env_->Last(), QStringLiteral("恭喜，历史数据统计网页生成成功！\r\n\r\n网页数量：%1\r\n保存路径：%2").arg(items).arg(folder));
        QFile first(folder + "match1.htm");
        QVERIFY(first.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(first.readAll()).contains(QStringLiteral("比赛日期")));
        QFile chart(folder + "match6.htm");  // 主队主场310走势
        QVERIFY(chart.open(QIODevice::ReadOnly));
        // A chart page refers to its picture as pic/match6.png, relative to the page, and that
        // picture file exists.
        QVERIFY(chart.readAll().contains("pic/match6.png"));
        QVERIFY(QFile::exists(folder + "pic/match6.png"));
        QVERIFY(QFile::exists(folder + QStringLiteral("match%1.htm").arg(items)));
    }

    void refreshWithoutItemSaysSo() {
        TfrmHisStat w;
        env_->messages.clear();
        // Refresh before any item is chosen only shows the choose-an-item message.
        w.Refresh();
        QCOMPARE(env_->Last(), QString::fromUtf8(kMsgChooseItem));
    }

    void webPagesAreWritten() {
        TfrmHisStat w;
        QString folder;
        // CreateWebPages returns the page count and fills folder. The pages run from vt1.htm and
        // the last picture is pic/vt26.png.
        const int n = w.CreateWebPages(&folder);
        QCOMPARE(n, 26);
        QVERIFY(QFile::exists(folder + "vt1.htm"));
        QVERIFY(QFile::exists(folder + "pic/vt26.png"));
    }

    void filterAssistantReturnsTheEngineRange() {
        const TNamedAction* act = FindNamedAction(kActFltAssistant);
        QVERIFY(act);
        QString low, high;
        // The action opens the assistant modally. A zero-delay timer fires inside the dialog's
        // event loop, records the range it shows and presses return.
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
        // The action returns true and replaces args.Text with the assistant's answer.
        QVERIFY((*act)(args));
        // The engine is run directly over the range the dialog showed. The returned text must
        // equal its answer, a "low~high" range.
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
        // Both windows derive from TfrmFltOddsMeasure. Each case picks a measure index and ticks
        // the place boxes from a Y/n mask whose length matches the window's boxes.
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
            // The label, point count and answer are read before return is pressed, because the
            // dialog is gone once the click returns.
            QTimer::singleShot(0, [&] {
                auto* a = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget());
                QVERIFY(a);
                item = a->lblItem->text();
                points = a->chtStat->PointCount();
                answer = a->Answer();
                a->findChild<QPushButton*>("btnReturn")->click();
            });
            c.W->btnHisStat->click();
            // The assistant's item label must contain "measure:mask", for example the goal
            // window's first measure followed by ":YYnnnnnn".
            const QString setting = c.W->cbxMeasure->currentText() + ":" + QString::fromLatin1(c.Sel);
            QVERIFY2(item.contains(setting), qPrintable(item));
            QVERIFY2(points > 0, qPrintable(setting));
            QVERIFY2(answer.contains('~'), qPrintable(setting + " " + answer));
            // The returned "low~high" is split into the minimum and maximum boxes.
            QCOMPARE(c.W->edtMinVal->text() + "~" + c.W->edtMaxVal->text(), answer);
        }
    }

    void featureAssistantAnswersTheRate() {
        QTimer::singleShot(0, [] {
            auto* a = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget());
            QVERIFY(a);
            a->findChild<QPushButton*>("btnReturn")->click();
        });
        // GetFlt opens the assistant modally and returns its text. With '*' in all eight places
        // the text ends in a 100% match rate.
        const QString r = TfrmFltAssistant::GetFlt(QStringLiteral("数字特征过滤"), QStringLiteral("数字大小特征:********"));
        QVERIFY2(r.endsWith(QStringLiteral("匹配比率为：100%")), qPrintable(r));
    }

    void toleranceAssistantDrawsItsCounts() {
        // The test supplies the counting function. Each draw gives a row with the issue minus its
        // first two characters, the result, and the number of '0' characters, and Min and Max
        // track the spread of those counts.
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
        // The default range yields 30 points, one per draw.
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
        // Issue 2015010 offers four teams to choose from.
        QCOMPARE(w.cbxTeams->count(), 4);
        QVERIFY(w.RunItem(QStringLiteral("主队主场进球走势")));
        QVERIFY(w.chtStat->PointCount() > 0);
        QVERIFY(w.RunItem(QStringLiteral("意甲联赛比分统计")));
        QVERIFY(w.wbStat->toPlainText().contains(QStringLiteral("出现次数")));
    }

    void mediaWindowFillsItsPages() {
        TfrmMTStat w;
        w.show();
        // The sample has twelve media, one row each in the tips grid and in the advanced grid.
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
        // Column 2 of the first row shows the count with its share, here 2 and 66.67%.
        QCOMPARE(w.lvStat->topLevelItem(0)->text(2), QStringLiteral("2 (66.67%)"));
        QVERIFY(w.chtCode->PointCount() > 0);
        // An empty set leaves the counts as they are.
        w.SetRecords(nullptr, 0);
        QCOMPARE(w.lvStat->topLevelItem(0)->text(2), QStringLiteral("2 (66.67%)"));
    }

    void stat310ReturnsTheFirstChoice() {
        // Three identical compound bets. lblFirst shows the first-choice line for the eight
        // places.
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
        // The action returns three lines, and the first equals the window's first-choice line,
        // 10300001.
        QCOMPARE(args.Text, QStringLiteral("10300001\n31011110\n02122222"));

        TfrmStat310 none({});
        env_->messages.clear();
        // With no bets, ReturnResult only shows the no-bet message.
        none.ReturnResult();
        QCOMPARE(env_->Last(), QString::fromUtf8(qzd::kMsgStat310NoBet));
    }

private:
    // env_ is created in initTestCase and deleted in cleanupTestCase after the database is closed.
    TGuiTestEnv* env_ = nullptr;
};

QTEST_MAIN(StatWindowsTest)
#include "StatWindowsTest.moc"
