/*
 * Runs a backtest of a betting scheme over a range of issues and shows what came of it. Start
 * gathers the scheme file, the issue range and the shrink kind. The scheme is either a chosen file
 * or the main window's current settings written to a temporary scheme. Start then runs RunBacktest
 * under the validation progress runner, and only a finished run replaces result_. ShowResult fills
 * the summary, the per-issue table and the cumulative chart from result_ and enables the report,
 * CSV and print buttons, which read it too. The report embeds the chart picture as a data URL when
 * saved and as a document resource when printed.
 */
#include "validate/BacktestForm.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QChart>
#include <QLineSeries>
#include <QPointer>
#include <QSplitter>
#include <QTextDocument>
#include <QValueAxis>

#include "ValidateForms.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "main/SchemeFile.h"
#include "filter/ProgressForm.h"
#include "model/LotteryGlobals.h"
#include "shell/AtomicFile.h"
#include "shell/HtmlPrint.h"
#include "shell/MsgBox.h"
#include "shell/ShareFunc.h"

namespace qzd::gui {

namespace {

constexpr int kHelpBacktest = 402;  // the validation topic: the backtest is explained there
const char* kSchemeFilter = "投注方案文件(*.zcp)|*.zcp";
const char* kReportFilter = "网页文件(*.htm)|*.htm;*.html";
const char* kCsvFilter = "逗号分隔值文件(*.csv)|*.csv";
// The name the report page gives the chart; the shown and printed document holds it as a resource.
const char* kChartResource = "backtest-chart.png";

QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// A number cell that sorts as a number.
QTableWidgetItem* NumberItem(qlonglong v) {
    // Storing the value as a number under DisplayRole makes sorting numeric, so 9 comes before 10.
    auto* it = new QTableWidgetItem;
    it->setData(Qt::DisplayRole, v);
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

QString Money(TMoney v) { return QString::number(v); }

}  // namespace

TfrmBacktest::TfrmBacktest(TfrmMain* main, QWidget* parent) : TfrmBase(parent), main_(main) {
    setObjectName("frmBacktest");
    setWindowTitle(QStringLiteral("回测"));
    HelpContext = kHelpBacktest;
    auto* root = new QVBoxLayout(this);

    auto* schemeRow = new QHBoxLayout;
    rdbCurrent = new QRadioButton(QStringLiteral("当前设置"));
    rdbCurrent->setObjectName("rdbCurrent");
    rdbFile = new QRadioButton(QStringLiteral("方案文件："));
    rdbFile->setObjectName("rdbFile");
    auto* group = new QButtonGroup(this);
    group->addButton(rdbCurrent);
    group->addButton(rdbFile);
    (main_ ? rdbCurrent : rdbFile)->setChecked(true);
    rdbCurrent->setEnabled(main_ != nullptr);
    edtScheme = new QLineEdit;
    edtScheme->setObjectName("edtScheme");
    edtScheme->setReadOnly(true);
    auto* btnScheme = Button(QStringLiteral("选择..."), "btnScheme");
    schemeRow->addWidget(new QLabel(QStringLiteral("回测方案：")));
    schemeRow->addWidget(rdbCurrent);
    schemeRow->addWidget(rdbFile);
    schemeRow->addWidget(edtScheme, 1);
    schemeRow->addWidget(btnScheme);
    root->addLayout(schemeRow);
    // Choosing a file also switches the source to it.
    connect(btnScheme, &QPushButton::clicked, this, [this] {
        const QString f = ChooseOpenFile(this, kSchemeFilter, Q(DefaultChipDir));
        if (f.isEmpty()) return;
        edtScheme->setText(f);
        rdbFile->setChecked(true);
    });

    auto* rangeRow = new QHBoxLayout;
    cbxIssueMin = new QComboBox;
    cbxIssueMin->setObjectName("cbxIssueMin");
    cbxIssueMax = new QComboBox;
    cbxIssueMax->setObjectName("cbxIssueMax");
    cbxShrink = new QComboBox;
    cbxShrink->setObjectName("cbxShrink");
    cbxShrink->addItem(QStringLiteral("不缩水"), 0);
    // Kinds 1 to 6 are labelled 中8保7 down to 中8保2 (8 - k), kinds 101 to 103 中8保7 down to 中8保5 (108
    // - k), and 0 means no shrinking; the run gets the item data, not the index.
    for (int k = 1; k <= 6; ++k) cbxShrink->addItem(QStringLiteral("中8保%1缩水").arg(8 - k), k);
    for (int k = 101; k <= 103; ++k) cbxShrink->addItem(QStringLiteral("自由缩水 中8保%1").arg(108 - k), k);
    btnStart = Button(QStringLiteral("开始"), "btnStart");
    rangeRow->addWidget(new QLabel(QStringLiteral("回测期号范围： 从")));
    rangeRow->addWidget(cbxIssueMin);
    rangeRow->addWidget(new QLabel(QStringLiteral("至")));
    rangeRow->addWidget(cbxIssueMax);
    rangeRow->addWidget(new QLabel(QStringLiteral("期   过滤后：")));
    rangeRow->addWidget(cbxShrink);
    rangeRow->addStretch(1);
    rangeRow->addWidget(btnStart);
    root->addLayout(rangeRow);
    FillIssueRangeBoxes(cbxIssueMin, cbxIssueMax);
    connect(btnStart, &QPushButton::clicked, this, [this] { Start(); });

    lblSummary = new QLabel(QStringLiteral("选择方案和期号范围后按“开始”。"));
    lblSummary->setObjectName("lblSummary");
    lblSummary->setWordWrap(true);
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(lblSummary);

    auto* split = new QSplitter(Qt::Vertical);
    // The 12 headers are in the order of the column indices FillTable writes.
    tblIssues = new QTableWidget(0, 12);
    tblIssues->setObjectName("tblIssues");
    tblIssues->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖号码"), QStringLiteral("注数"),
                                          QStringLiteral("投注金额"), QStringLiteral("保留"), QStringLiteral("滤除条件"),
                                          QStringLiteral("中8场"), QStringLiteral("中7场"), QStringLiteral("中6场"),
                                          QStringLiteral("奖金"), QStringLiteral("盈亏"), QStringLiteral("说明")});
    tblIssues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblIssues->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblIssues->verticalHeader()->setVisible(false);
    tblIssues->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    tblIssues->horizontalHeader()->setStretchLastSection(true);
    tblIssues->setSortingEnabled(true);
    split->addWidget(tblIssues);
    chtBacktest = new QChartView;
    chtBacktest->setObjectName("chtBacktest");
    chtBacktest->setRenderHint(QPainter::Antialiasing);
    chtBacktest->setMinimumHeight(280);
    split->addWidget(chtBacktest);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({300, 300});
    root->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnSaveReport = Button(QStringLiteral("保存报告"), "btnSaveReport");
    btnSaveCsv = Button(QStringLiteral("保存CSV"), "btnSaveCsv");
    btnPrint = Button(QStringLiteral("打印"), "btnPrint");
    btnClose = Button(QStringLiteral("关闭"), "btnClose");
    btnHelp = Button(QStringLiteral("帮助"), "btnHelp");
    for (auto* b : {btnSaveReport, btnSaveCsv, btnPrint, btnClose, btnHelp}) bottom->addWidget(b);
    root->addLayout(bottom);
    // Report, CSV and print stay disabled until a result exists.
    for (auto* b : {btnSaveReport, btnSaveCsv, btnPrint}) b->setEnabled(false);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSaveReport, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, kReportFilter, Q(DefaultChipDir), QStringLiteral("回测报告"), "htm");
        if (!f.isEmpty() && !SaveReport(f)) ShowWarn(QStringLiteral("对不起，文件保存失败！\n") + f, this);
    });
    connect(btnSaveCsv, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, kCsvFilter, Q(DefaultChipDir), QStringLiteral("回测结果"), "csv");
        if (!f.isEmpty() && !SaveCsv(f)) ShowWarn(QStringLiteral("对不起，文件保存失败！\n") + f, this);
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Print(); });
    resize(1000, 640);
}

std::string TfrmBacktest::SchemeFile() {
    if (rdbFile->isChecked()) {
        // With a file source an empty path warns and returns the empty string, which makes Start
        // stop.
        if (edtScheme->text().isEmpty()) ShowWarn(QStringLiteral("对不起，请先选择回测方案文件！"), this);
        return S(edtScheme->text());
    }
    // The main window's settings as a scheme file of their own: the run reads it like any other.
    main_->GetChipSet();
    // No temporary path, a false FillFilterSet or a failed save each give one warning and an empty
    // name, which stops Start.
    const std::string file = GetTempFile("backtest.zcp");
    if (file.empty() || !main_->FillFilterSet() || !SaveSchemeFile(file, &main_->Chip(), &main_->Factory())) {
        ShowWarn(QStringLiteral("对不起，生成过滤对象时发生错误！"), this);
        return {};
    }
    return file;
}

bool TfrmBacktest::Start() {
    TBacktestSetup setup;
    setup.SchemeFile = SchemeFile();
    if (setup.SchemeFile.empty()) return false;
    setup.From = S(cbxIssueMin->currentText());
    setup.To = S(cbxIssueMax->currentText());
    setup.ShrinkKind = cbxShrink->currentData().toInt();
    setup.Settings = SysIni;
    // Questions from the run go through RunOnUi, and the answer returns in the local flag the
    // inner lambda captures by reference.
    setup.Ask = [this](const std::string& q) {
        bool yes = false;
        RunOnUi([&] { yes = ShowQuestion(Q(q), QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes; });
        return yes;
    };
    TBacktestResult r;
    // A false return from the runner ends Start without a message here; a result that is not Done
    // shows the cancel notice or the run's own message.
    if (!RunValidateWork([&](IProgress& p) { r = RunBacktest(setup, p); })) return false;
    if (!r.Done) {
        if (r.Cancelled) ShowWarn(QStringLiteral("回测操作被取消！"), this);
        else ShowWarn(Q(r.Message), this);
        return false;
    }
    // result_ changes only on success, so a failed run leaves the previous table, chart and saves
    // in place.
    result_ = std::move(r);
    ShowResult();
    return true;
}

void TfrmBacktest::ShowResult() {
    const TBacktestSummary& s = result_.Summary;
    QString removed;
    // Each filter that removed draw numbers is listed with its count, joined by full-width commas.
    for (const auto& [name, n] : s.RemovedBy) removed += QStringLiteral("%1%2 %3 次").arg(removed.isEmpty() ? "" : "，", Q(name)).arg(n);
    // Hit rate and return are fractions shown as percentages with two decimals, e.g. 0.125 as
    // 12.50; Best and Worst show a dash when empty.
    lblSummary->setText(
        QStringLiteral("回测 %1 期，保留开奖号码 %2 期（%3%）；投注 %4 元，奖金 %5 元，回报率 %6%；最好 %7，最差 %8；"
                       "最长连续未中奖 %9 期。")
            .arg(s.Played)
            .arg(s.Kept)
            .arg(s.HitRate() * 100, 0, 'f', 2)
            .arg(Money(s.Cost), Money(s.Prize))
            .arg(s.Return * 100, 0, 'f', 2)
            .arg(s.Best.empty() ? QStringLiteral("-") : QStringLiteral("%1（%2 元）").arg(Q(s.Best), Money(s.BestNet)),
                 s.Worst.empty() ? QStringLiteral("-") : QStringLiteral("%1（%2 元）").arg(Q(s.Worst), Money(s.WorstNet)))
            .arg(s.LongestDry) +
        (removed.isEmpty() ? QString() : QStringLiteral("\n滤除开奖号码的条件：") + removed));
    FillTable();
    FillChart();
    for (auto* b : {btnSaveReport, btnSaveCsv, btnPrint}) b->setEnabled(true);
}

void TfrmBacktest::FillTable() {
    // With sorting on, rows would move as cells are set and later setItem calls would land in the
    // wrong rows.
    tblIssues->setSortingEnabled(false);
    tblIssues->setRowCount(static_cast<int>(result_.Rows.size()));
    for (int i = 0; i < static_cast<int>(result_.Rows.size()); ++i) {
        const TBacktestRow& r = result_.Rows[static_cast<size_t>(i)];
        tblIssues->setItem(i, 0, new QTableWidgetItem(Q(r.Issue)));
        tblIssues->setItem(i, 1, new QTableWidgetItem(Q(r.Result)));
        tblIssues->setItem(i, 2, NumberItem(r.Lines));
        tblIssues->setItem(i, 3, NumberItem(r.Cost));
        // Rows with an error get an empty 保留 cell, other rows √ when kept and × when not.
        tblIssues->setItem(i, 4, new QTableWidgetItem(r.Error.empty() ? (r.Kept ? "√" : "×") : ""));
        tblIssues->setItem(i, 5, new QTableWidgetItem(Q(r.RemovedBy)));
        // Hits[0..2] fill the 中8场, 中7场 and 中6场 columns.
        for (int k = 0; k < 3; ++k) tblIssues->setItem(i, 6 + k, NumberItem(r.Hits[static_cast<size_t>(k)]));
        tblIssues->setItem(i, 9, NumberItem(r.Prize));
        tblIssues->setItem(i, 10, NumberItem(r.Net));
        tblIssues->setItem(i, 11, new QTableWidgetItem(Q(r.Error)));
    }
    tblIssues->setSortingEnabled(true);
    tblIssues->resizeColumnsToContents();
}

void TfrmBacktest::FillChart() {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("累计投注与累计奖金（元），每期注数"));
    auto* cost = new QLineSeries;
    cost->setName(QStringLiteral("累计投注"));
    auto* prize = new QLineSeries;
    prize->setName(QStringLiteral("累计奖金"));
    auto* lines = new QLineSeries;
    lines->setName(QStringLiteral("每期注数"));
    // top and topLines start at 1, so an empty or all-zero result still gets positive axis ranges.
    double sumCost = 0, sumPrize = 0, top = 1, topLines = 1;
    for (size_t i = 0; i < result_.Rows.size(); ++i) {
        const TBacktestRow& r = result_.Rows[i];
        sumCost += static_cast<double>(r.Cost);
        sumPrize += static_cast<double>(r.Prize);
        // Issues are plotted at 1..n; cost and prize are running sums, while the line count is per
        // issue.
        cost->append(static_cast<double>(i + 1), sumCost);
        prize->append(static_cast<double>(i + 1), sumPrize);
        lines->append(static_cast<double>(i + 1), static_cast<double>(r.Lines));
        top = std::max({top, sumCost, sumPrize});
        topLines = std::max(topLines, static_cast<double>(r.Lines));
    }
    for (auto* s : {cost, prize, lines}) chart->addSeries(s);
    auto* ax = new QValueAxis;
    ax->setTitleText(QStringLiteral("期"));
    ax->setLabelFormat("%d");
    // The x axis spans at least 1..2, so a single-issue run still has width.
    ax->setRange(1, std::max<double>(2, static_cast<double>(result_.Rows.size())));
    auto* money = new QValueAxis;
    // The money axis gets 5% headroom above the larger running sum.
    money->setRange(0, top * 1.05);
    money->setLabelFormat("%.0f");
    auto* count = new QValueAxis;
    count->setRange(0, topLines * 1.05);
    count->setLabelFormat("%d");
    count->setTitleText(QStringLiteral("注数"));
    chart->addAxis(ax, Qt::AlignBottom);
    chart->addAxis(money, Qt::AlignLeft);
    chart->addAxis(count, Qt::AlignRight);
    for (auto* s : {cost, prize}) {
        s->attachAxis(ax);
        s->attachAxis(money);
    }
    // The line count has its own right-hand axis, since its scale differs from the money sums.
    lines->attachAxis(ax);
    lines->attachAxis(count);
    // setChart releases the old chart without freeing it, so it is deleted once the new one is in
    // place.
    QChart* old = chtBacktest->chart();
    chtBacktest->setChart(chart);
    delete old;
}

QImage TfrmBacktest::ChartImage() const { return chtBacktest->grab().toImage(); }

bool TfrmBacktest::SaveReport(const QString& path) {
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    // The chart picture is encoded as PNG into memory, then as base64 into a data URL, so the
    // saved page needs no separate picture file.
    ChartImage().save(&buf, "PNG");
    const std::string src = "data:image/png;base64," + png.toBase64().toStdString();
    return WriteFileAtomic(S(path), BacktestReportHtml(result_, src));
}

bool TfrmBacktest::SaveCsv(const QString& path) { return SaveBacktestCsv(S(path), result_); }

void TfrmBacktest::Print() {
    QTextDocument doc;
    // The picture is registered under the name the report HTML uses, before setHtml, so the
    // document finds it in memory.
    doc.addResource(QTextDocument::ImageResource, QUrl(QString::fromUtf8(kChartResource)), ChartImage());
    doc.setHtml(Q(BacktestReportHtml(result_, kChartResource)));
    PrintHtmlReport(this, doc, false);
}

TfrmBacktest* OpenBacktest(TfrmMain& main) {
    // One window at a time: the QPointer turns null once the window is destroyed, so the next call
    // makes a new one; otherwise the open window is brought to the front.
    static QPointer<TfrmBacktest> window;
    if (!window) window = new TfrmBacktest(&main, &main);
    window->setModal(false);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

namespace {
// The menu entry opens or raises the backtest window.
const TMenuRegistrar regBacktest("回测", [](TfrmMain& m) { OpenBacktest(m); });
}  // namespace

}  // namespace qzd::gui
