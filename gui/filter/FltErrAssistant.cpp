/*
 * Counts a filter's failures on each past draw and shows them. The constructor fills two issue
 * boxes with the drawn issues and defaults to the latest DefaultIssues of them. Stat loads the
 * draws between the chosen issues and passes them to the caller's compute function. ShowChart
 * draws the result as a trend, a histogram or the HTML table, following the checked tool button.
 * 返回设置 stores the range text and accepts; GetRange runs the window and returns that text or an
 * empty string.
 */
#include "filter/FltErrAssistant.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/MsgBox.h"
#include "stat/StatChart.h"
#include "stat/StatWalk.h"

namespace qzd::gui {

namespace {
constexpr const char* kMsgNoDraw = "所选期号范围内没有开奖号码，无法统计。";

// The counts as the numeric table shows them (one count is the fixed-point 1).
TStatSeries AsSeries(const TErrStat& st) {
    TStatSeries s;
    // Count is widened to int64_t before the multiply, so a large count times kFixedOne cannot
    // overflow int.
    for (const auto& r : st.Rows) s.Add({r.Issue, r.Result, static_cast<int64_t>(r.Count) * kFixedOne});
    return s;
}
}  // namespace

QStringList DrawnIssues() {
    QStringList out;
    for (const auto& issue : DrawnIssueList()) out << Q(issue);
    return out;
}

std::vector<TDrawLine> DrawsBetween(const QString& a, const QString& b) {
    std::vector<TDrawLine> out;
    // The loaded draws are a temporary, so their strings are moved into the result instead of
    // copied.
    for (auto& d : LoadStatDraws(S(a), S(b))) out.push_back({std::move(d.Issue), std::move(d.Result)});
    return out;
}

TfrmFltErrAssistant::TfrmFltErrAssistant(const QString& itemName, bool total, TCompute compute, QWidget* parent)
    : TfrmBase(parent), name_(itemName), compute_(std::move(compute)) {
    setObjectName("frmFltErrAssistant");
    setWindowTitle(QStringLiteral("容错助手"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    lblItem = new QLabel(QStringLiteral("过滤项目：") + itemName +
                         (total ? QStringLiteral(" 历史总容错统计") : QStringLiteral(" 历史容错统计")));
    lblItem->setObjectName("lblItem");
    lay->addWidget(lblItem);
    auto* row = new QHBoxLayout;
    cbxIssueMin = new QComboBox;
    cbxIssueMin->setObjectName("cbxIssueMin");
    cbxIssueMax = new QComboBox;
    cbxIssueMax->setObjectName("cbxIssueMax");
    const QStringList issues = DrawnIssues();
    cbxIssueMin->addItems(issues);
    cbxIssueMax->addItems(issues);
    const int recent = TStatConfig::Load().DefaultIssues;
    // With 100 issues and DefaultIssues 30, the range runs from index 70 to 99; when DefaultIssues
    // exceeds the count it starts at 0. With no issues the max index is -1 and both boxes stay
    // empty.
    cbxIssueMin->setCurrentIndex(std::max(0, static_cast<int>(issues.size()) - recent));
    cbxIssueMax->setCurrentIndex(static_cast<int>(issues.size()) - 1);
    auto* btnStat = new QPushButton(QStringLiteral("统计"));
    btnStat->setObjectName("btnStat");
    row->addWidget(new QLabel(QStringLiteral("期号：")));
    row->addWidget(cbxIssueMin);
    row->addWidget(new QLabel(QStringLiteral("～")));
    row->addWidget(cbxIssueMax);
    row->addWidget(btnStat);
    auto tool = [&](const QString& text, const char* name) {
        auto* b = new QToolButton;
        b->setText(text);
        b->setObjectName(name);
        b->setCheckable(true);
        // Checkable and auto-exclusive, so only one view is checked at a time; each click redraws
        // through ShowChart, which reads the checked button.
        b->setAutoExclusive(true);
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this] { ShowChart(); });
        return b;
    };
    btnZST = tool(QStringLiteral("走势图"), "btnZST");
    btnZFT = tool(QStringLiteral("直方图"), "btnZFT");
    btnTable = tool(QStringLiteral("统计表"), "btnTable");
    btnZST->setChecked(true);
    row->addStretch(1);
    lay->addLayout(row);
    pgView = new QStackedWidget;
    chtErr = new TStatChartView;
    chtErr->setObjectName("chtErr");
    txtView = new QTextBrowser;
    txtView->setObjectName("txtView");
    pgView->addWidget(chtErr);
    pgView->addWidget(txtView);
    lay->addWidget(pgView, 1);
    auto* foot = new QHBoxLayout;
    lblResult = new QLabel(QStringLiteral("统计结果："));
    lblResult->setObjectName("lblResult");
    auto* btnReturn = new QPushButton(QStringLiteral("返回设置"));
    btnReturn->setObjectName("btnReturn");
    auto* btnCancel = new QPushButton(QStringLiteral("取消"));
    btnCancel->setObjectName("btnCancel");
    foot->addWidget(lblResult, 1);
    foot->addWidget(btnReturn);
    foot->addWidget(btnCancel);
    lay->addLayout(foot);
    connect(btnStat, &QPushButton::clicked, this, [this] { Stat(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] {
        // Takes the range of the most recent Stat; 取消 leaves result_ empty, so GetRange then
        // returns "".
        result_ = Q(stat_.RangeText());
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 600);
}

void TfrmFltErrAssistant::Stat() {
    const auto draws = DrawsBetween(cbxIssueMin->currentText(), cbxIssueMax->currentText());
    // Without a compute function the counts stay empty and the no-draw message is shown.
    stat_ = compute_ ? compute_(draws) : TErrStat();
    if (stat_.Empty()) {
        // Empty counts also clear the chart and the range label, so nothing from an earlier Stat
        // remains on screen.
        txtView->setHtml(QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(kMsgNoDraw)));
        lblResult->setText(QStringLiteral("统计结果："));
        chtErr->Clear();
        return;
    }
    txtView->setHtml(Q(CreateSimStatHtml(S(name_), AsSeries(stat_))));
    lblResult->setText(QStringLiteral("统计结果：") + Q(stat_.RangeText()));
    ShowChart();
}

void TfrmFltErrAssistant::ShowChart() {
    // Stat has already filled the table page, so choosing it only switches pages.
    if (btnTable->isChecked()) {
        pgView->setCurrentWidget(txtView);
        return;
    }
    pgView->setCurrentWidget(chtErr);
    QStringList labels;
    std::vector<double> values;
    if (btnZST->isChecked()) {
        QStringList tips;
        for (const auto& r : stat_.Rows) {
            labels << Q(r.Issue);
            values.push_back(r.Count);
            tips << QStringLiteral("%1 期 %2\n%3").arg(Q(r.Issue), Q(r.Result)).arg(r.Count);
        }
        chtErr->ShowTrend(name_ + QStringLiteral(" 容错走势"), labels, values, tips);
        return;
    }
    // A histogram index is a failure count and its value is the number of draws with that count;
    // empty bins are skipped. For example, {0,5,0,2} gives bar "1" with 5 and bar "3" with 2.
    const std::vector<int> hist = stat_.Histogram();
    for (size_t c = 0; c < hist.size(); ++c)
        if (hist[c]) {
            labels << QString::number(c);
            values.push_back(hist[c]);
        }
    chtErr->ShowBars(name_ + QStringLiteral(" 容错分布"), labels, values);
}

QString TfrmFltErrAssistant::GetRange(const QString& itemName, bool total, TCompute compute, QWidget* parent) {
    TfrmFltErrAssistant w(itemName, total, std::move(compute), parent);
    // Stat runs before exec, so the window opens showing the counts for the default issue range.
    w.Stat();
    if (w.exec() != QDialog::Accepted) return {};
    return w.Result();
}

}  // namespace qzd::gui
