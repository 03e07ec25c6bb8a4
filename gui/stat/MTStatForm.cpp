/*
 * Builds the three-page media statistics window and fills its grids and chart from tables that the
 * statistics layer computes. Page one shows the draw result and the media tips of the chosen
 * issue, and the current tip row is decoded into one row per position in the right-hand grid. Page
 * two lists one media over an issue range with a hit-count trend chart. Page three summarises
 * every media under optional filters and keeps that table in advanced_, so SaveAsTemplate writes
 * the summary last shown. FillGrid turns a TStatTable into a read-only, sortable grid for all
 * pages, and ShowSingle keeps at most one window alive.
 */
#include "stat/MTStatForm.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "data/LotIssue.h"
#include "data/MediaFunc.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/Help.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"
#include "stat/StatWalk.h"

namespace qzd::gui {

// Sorting is switched off first because, with it on, Qt may move a row on each setItem while the
// loops are still filling it; it is switched back on only after every cell is in place.
void FillGrid(QTableWidget* grid, const TStatTable& table) {
    grid->setSortingEnabled(false);
    grid->clear();
    grid->setColumnCount(static_cast<int>(table.Columns.size()));
    grid->setRowCount(static_cast<int>(table.Rows.size()));
    QStringList heads;
    for (const auto& c : table.Columns) heads << Q(c);
    grid->setHorizontalHeaderLabels(heads);
    // Each row of table.Rows must hold at least as many cells as table.Columns, since the loop
    // indexes the rows without checking their length.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            const std::string& text = table.Rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            auto* it = new QTableWidgetItem;
            bool numeric = false;
            // A cell at or after FirstValueColumn that parses as a number is stored as a double in
            // DisplayRole, so 10 sorts after 9 rather than before it; cells in earlier columns,
            // and cells that do not parse, keep text order.
            const double v = Q(text).toDouble(&numeric);
            // Numbers sort as numbers.
            if (numeric && static_cast<size_t>(c) >= table.FirstValueColumn) it->setData(Qt::DisplayRole, v);
            else it->setText(Q(text));
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, it);
        }
    grid->resizeColumnsToContents();
    grid->setSortingEnabled(true);
}

namespace {
// Fills a new combo with the shared issue list; with a non-empty list the combo starts on the
// first entry until the caller moves it.
QComboBox* IssueBox(const char* name, const QStringList& issues) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->addItems(issues);
    return c;
}
// The range is set before the value so that a start value above the default maximum of 99, such as
// 5000000 for edtPrizeHigh, is not clamped.
QSpinBox* Spin(const char* name, int lo, int hi, int v) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setValue(v);
    return s;
}
// Grids select whole rows and hide row numbers; ShowTipCodes reads column 1 of the current tips
// row.
QTableWidget* Grid(const char* name) {
    auto* g = new QTableWidget;
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}
}  // namespace

TfrmMTStat::TfrmMTStat(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmMTStat");
    setWindowTitle(QStringLiteral("媒体数据统计分析"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    TMediaFunc::UpdateNullMTStat();
    QStringList issues;
    // The list is built once and shared by all five issue combos, so every combo holds the same
    // entries in the same order and their indexes match.
    for (const auto& i : AllIssueList()) issues << Q(i);
    auto* lay = new QVBoxLayout(this);
    pgMain = new QTabWidget;
    lay->addWidget(pgMain);
    pgMain->setCornerWidget(MakeHelpButton());

    // Page 1: one issue.
    auto* p1 = new QWidget;
    auto* l1 = new QVBoxLayout(p1);
    auto* r1 = new QHBoxLayout;
    cbxIssue = IssueBox("cbxIssue", issues);
    // Page one opens on the current issue when it is in the list; otherwise the combo stays on the
    // first entry.
    const int cur = issues.indexOf(Q(CurIssue));
    if (cur >= 0) cbxIssue->setCurrentIndex(cur);
    cbxIssueSort = new QComboBox;
    cbxIssueSort->setObjectName("cbxIssueSort");
    cbxIssueSort->addItems({QStringLiteral("媒体名称"), QStringLiteral("命中场次数"), QStringLiteral("复式注数")});
    chkIssueDesc = new QCheckBox(QStringLiteral("降序"));
    chkIssueDesc->setObjectName("chkIssueDesc");
    r1->addWidget(new QLabel(QStringLiteral("期号：")));
    r1->addWidget(cbxIssue);
    r1->addWidget(new QLabel(QStringLiteral("排序：")));
    r1->addWidget(cbxIssueSort);
    r1->addWidget(chkIssueDesc);
    r1->addStretch(1);
    l1->addLayout(r1);
    lblPrize = new QLabel;
    lblPrize->setObjectName("lblPrize");
    l1->addWidget(lblPrize);
    auto* r1b = new QHBoxLayout;
    grdIssueTips = Grid("grdIssueTips");
    grdTipCodes = Grid("grdTipCodes");
    r1b->addWidget(grdIssueTips, 3);
    r1b->addWidget(grdTipCodes, 2);
    l1->addLayout(r1b, 1);
    pgMain->addTab(p1, QStringLiteral(" 单个期号统计 "));
    // Any change of issue or sort order redraws page one in full; the index argument of the signal
    // is not used.
    for (auto* c : {cbxIssue, cbxIssueSort}) connect(c, &QComboBox::currentIndexChanged, this, [this] { ShowIssueTips(); });
    connect(chkIssueDesc, &QCheckBox::toggled, this, [this] { ShowIssueTips(); });
    // Only the new row is passed on; currentCellChanged also fires when moving between columns of
    // one row, which redraws the same codes.
    connect(grdIssueTips, &QTableWidget::currentCellChanged, this, [this](int row) { ShowTipCodes(row); });

    // Page 2: one media.
    auto* p2 = new QWidget;
    auto* l2 = new QVBoxLayout(p2);
    auto* r2 = new QHBoxLayout;
    cbxMedia = new QComboBox;
    cbxMedia->setObjectName("cbxMedia");
    // GetAllMTName yields one name per line; blank lines are skipped so the combo has no empty
    // entry.
    for (const auto& m : SplitLines(TMediaFunc::GetAllMTName()))
        if (!m.empty()) cbxMedia->addItem(Q(m));
    cbxMediaFrom = IssueBox("cbxMediaFrom", issues);
    // The start combo goes to the 30th issue, or to the last one when fewer than 30 exist, while
    // cbxMediaTo stays on the first; SummaryOfMedia swaps the two ends if they come out reversed.
    cbxMediaFrom->setCurrentIndex(std::min(static_cast<int>(issues.size()) - 1, 29));
    cbxMediaTo = IssueBox("cbxMediaTo", issues);
    cbxMediaSort = new QComboBox;
    cbxMediaSort->setObjectName("cbxMediaSort");
    cbxMediaSort->addItems({QStringLiteral("期号"), QStringLiteral("命中场次"), QStringLiteral("复式注数"), QStringLiteral("一等奖金")});
    auto* btnSum = new QPushButton(QStringLiteral("统计汇总"));
    btnSum->setObjectName("btnSummary");
    auto* btnAll = new QPushButton(QStringLiteral("高级"));
    btnAll->setObjectName("btnRecount");
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(QStringLiteral("媒体：")), cbxMedia, new QLabel(QStringLiteral("期号：")),
                                                      cbxMediaFrom, new QLabel(QStringLiteral("至")), cbxMediaTo, cbxMediaSort, btnSum, btnAll})
        r2->addWidget(w);
    r2->addStretch(1);
    l2->addLayout(r2);
    grdMedia = Grid("grdMedia");
    chtHits = new TStatChartView;
    chtHits->setObjectName("chtHits");
    auto* r2b = new QHBoxLayout;
    r2b->addWidget(grdMedia, 1);
    r2b->addWidget(chtHits, 1);
    l2->addLayout(r2b, 1);
    lblHitRange = new QLabel;
    lblHitRange->setObjectName("lblHitRange");
    lblPrizeRange = new QLabel;
    lblPrizeRange->setObjectName("lblPrizeRange");
    auto* r2c = new QHBoxLayout;
    r2c->addWidget(new QLabel(QStringLiteral("命中范围：")));
    r2c->addWidget(lblHitRange);
    r2c->addWidget(new QLabel(QStringLiteral("一等奖金范围：")));
    r2c->addWidget(lblPrizeRange);
    r2c->addStretch(1);
    l2->addLayout(r2c);
    pgMain->addTab(p2, QStringLiteral(" 单个媒体统计 "));
    connect(btnSum, &QPushButton::clicked, this, [this] { SummaryOfMedia(); });
    // 高级 recomputes the statistics of every media under a wait cursor, restores the cursor before
    // summarising, and only then fills the grid, so a warning from the summary is not shown under
    // the wait cursor.
    connect(btnAll, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TMediaFunc::UpdateAllMTStat();
        QApplication::restoreOverrideCursor();
        SummaryOfMedia();
    });

    // Page 3: every media.
    auto* p3 = new QWidget;
    auto* l3 = new QVBoxLayout(p3);
    auto* g3 = new QGridLayout;
    chkIssueRange = new QCheckBox(QStringLiteral("期号范围(&I)"));
    chkIssueRange->setObjectName("chkIssueRange");
    cbxAdvFrom = IssueBox("cbxAdvFrom", issues);
    // Page three starts from the last issue to the first, covering the whole list; with an empty
    // list std::max keeps the index at 0.
    cbxAdvFrom->setCurrentIndex(std::max(0, static_cast<int>(issues.size()) - 1));
    cbxAdvTo = IssueBox("cbxAdvTo", issues);
    chkPrize = new QCheckBox(QStringLiteral("一等奖金范围(&M)"));
    chkPrize->setObjectName("chkPrize");
    edtPrizeLow = Spin("edtPrizeLow", 0, 100000000, 100000);
    edtPrizeHigh = Spin("edtPrizeHigh", 0, 100000000, 5000000);
    chkTimes = new QCheckBox(QStringLiteral("推荐次数范围(&T)"));
    chkTimes->setObjectName("chkTimes");
    edtTimesLow = Spin("edtTimesLow", 0, 100000, 1);
    edtTimesHigh = Spin("edtTimesHigh", 0, 100000, 100);
    chkLines = new QCheckBox(QStringLiteral("推荐注数范围(&C)"));
    chkLines->setObjectName("chkLines");
    edtLinesLow = Spin("edtLinesLow", 0, 65536, 1);
    edtLinesHigh = Spin("edtLinesHigh", 0, 65536, 9999);
    int row = 0;
    // Each filter row is a check box, its low widget, a 至 label and its high widget in columns 0
    // to 3; after four rows row is 4, the next free row used for the sort controls.
    for (auto [chk, a, b] : {std::tuple<QCheckBox*, QWidget*, QWidget*>{chkIssueRange, cbxAdvFrom, cbxAdvTo},
                             {chkPrize, edtPrizeLow, edtPrizeHigh}, {chkTimes, edtTimesLow, edtTimesHigh},
                             {chkLines, edtLinesLow, edtLinesHigh}}) {
        g3->addWidget(chk, row, 0);
        g3->addWidget(a, row, 1);
        g3->addWidget(new QLabel(QStringLiteral("至")), row, 2);
        g3->addWidget(b, row, 3);
        ++row;
    }
    cbxAdvSort = new QComboBox;
    cbxAdvSort->setObjectName("cbxAdvSort");
    cbxAdvSort->addItems({QStringLiteral("媒体名称"), QStringLiteral("推荐次数"), QStringLiteral("平均注数"),
                          QStringLiteral("最少命中"), QStringLiteral("最多命中")});
    auto* btnAdv = new QPushButton(QStringLiteral("统计"));
    btnAdv->setObjectName("btnAdvStat");
    auto* btnTpl = new QPushButton(QStringLiteral("保存为模板"));
    btnTpl->setObjectName("btnSaveTemplate");
    g3->addWidget(new QLabel(QStringLiteral("排序：")), row, 0);
    g3->addWidget(cbxAdvSort, row, 1);
    g3->addWidget(btnAdv, row, 3);
    g3->addWidget(btnTpl, row, 4);
    l3->addLayout(g3);
    grdAdvanced = Grid("grdAdvanced");
    l3->addWidget(grdAdvanced, 1);
    pgMain->addTab(p3, QStringLiteral(" 高级媒体统计 "));
    connect(btnAdv, &QPushButton::clicked, this, [this] { AdvancedStat(); });
    connect(btnTpl, &QPushButton::clicked, this, [this] { SaveAsTemplate(); });

    // Page one is filled once here; pages two and three stay empty until their buttons are
    // pressed.
    ShowIssueTips();
    resize(1000, 640);
}

// The label gets the draw result and prize figures of the chosen issue, then IssueTipsTable
// supplies the tips ordered by the sort combo's index and the 降序 box.
void TfrmMTStat::ShowIssueTips() {
    const std::string issue = S(cbxIssue->currentText());
    TLotIssueInfo info;
    TLotIssue::GetLotIssueInfo(issue, info);
    lblPrize->setText(QStringLiteral("开奖结果：%1    一等奖奖金：%2    一等奖个数：%3    二等奖奖金：%4    二等奖个数：%5")
                          .arg(Q(info.Result))
                          .arg(info.Bonus1)
                          .arg(info.Count1)
                          .arg(info.Bonus2)
                          .arg(info.Count2));
    FillGrid(grdIssueTips, IssueTipsTable(issue, cbxIssueSort->currentIndex(), chkIssueDesc->isChecked()));
    // FillGrid turns header sorting on; it is turned off again so a header click cannot reorder
    // rows away from the order cbxIssueSort chose.
    grdIssueTips->setSortingEnabled(false);  // the window's own sort list orders the rows
    // The first tip is shown at once when there are rows; -1 still rebuilds the codes grid, with
    // team names but empty tips.
    ShowTipCodes(grdIssueTips->rowCount() ? 0 : -1);
}

// Builds kPosCount rows, two per match: even positions show the host team and odd ones the
// visiting team of match p / 2; for example p = 5 gives match 2 and a label starting 06[客]
// followed by that visiting team.
void TfrmMTStat::ShowTipCodes(int row) {
    TArrTeamVs teams;
    TLotIssue::GetIssueTeams(S(cbxIssue->currentText()), teams);
    // Column 1 of the tips grid holds the tip text; a negative row or a missing cell gives an
    // empty tip, and then the tip column stays blank.
    const QString tip = row >= 0 && grdIssueTips->item(row, 1) ? grdIssueTips->item(row, 1)->text() : QString();
    const TBinChipF bin = TAChipFunc::ChipStr2Bin(S(tip));
    grdTipCodes->clear();
    grdTipCodes->setColumnCount(2);
    grdTipCodes->setRowCount(kPosCount);
    grdTipCodes->setHorizontalHeaderLabels({QStringLiteral("场次"), QStringLiteral("推荐")});
    for (int p = 0; p < kPosCount; ++p) {
        const size_t m = static_cast<size_t>(p / 2);
        // When the issue has fewer matches than the positions need, the later rows get an empty
        // team name.
        const QString team = m < teams.size() ? Q(p % 2 == 0 ? teams[m].HostTeam : teams[m].VisitTeam) : QString();
        grdTipCodes->setItem(p, 0, new QTableWidgetItem(QStringLiteral("%1%2 %3")
                                                            .arg(p + 1, 2, 10, QChar('0'))
                                                            .arg(p % 2 == 0 ? QStringLiteral("[主]") : QStringLiteral("[客]"))
                                                            .arg(team)));
        // Only the low four bits of each position's entry are kept, so the index into
        // Mask2CommaField stays within 0 to 15.
        grdTipCodes->setItem(p, 1, new QTableWidgetItem(tip.isEmpty() ? QString() : Q(LotTables::Mask2CommaField[bin[static_cast<size_t>(p)] & 15])));
    }
    grdTipCodes->resizeColumnsToContents();
}

void TfrmMTStat::SummaryOfMedia() {
    std::string lo = S(cbxMediaFrom->currentText()), hi = S(cbxMediaTo->currentText());
    // Issue strings compare as text; swapping guarantees MediaHistory gets lo <= hi whichever way
    // the user picked the ends.
    if (hi < lo) std::swap(lo, hi);
    const TMediaHistory h = MediaHistory(S(cbxMedia->currentText()), lo, hi, cbxMediaSort->currentIndex(), false);
    FillGrid(grdMedia, h.Table);
    // An empty hit series clears the chart and both range labels and warns; the grid has already
    // been filled with whatever table came back.
    if (h.Hits.Empty()) {
        chtHits->Clear();
        lblHitRange->clear();
        lblPrizeRange->clear();
        ShowWarn(QStringLiteral("统计汇总是出错，可能数据为空！"), this);
        return;
    }
    QStringList labels;
    std::vector<double> values;
    // Each point becomes one axis label and one value, with the fixed-point Value divided by
    // kFixedOne before plotting.
    for (const auto& p : h.Hits.Points) {
        labels << Q(IssueLabel(p.Issue));
        values.push_back(static_cast<double>(p.Value / kFixedOne));
    }
    chtHits->ShowTrend(QStringLiteral("命中场次走势图"), labels, values, {}, QStringLiteral("命中场次"));
    lblHitRange->setText(Q(h.HitRange));
    lblPrizeRange->setText(Q(h.PrizeRange));
}

// Copies every filter into one options struct; the bounds are copied even for unchecked filters,
// and the By flags carry the state of the check boxes.
void TfrmMTStat::AdvancedStat() {
    TMediaSummaryOptions o;
    o.ByIssue = chkIssueRange->isChecked();
    o.Low = S(cbxAdvFrom->currentText());
    o.High = S(cbxAdvTo->currentText());
    // Same text comparison and swap as in SummaryOfMedia, so Low <= High.
    if (o.High < o.Low) std::swap(o.Low, o.High);
    o.ByPrize = chkPrize->isChecked();
    o.PrizeLow = edtPrizeLow->value();
    o.PrizeHigh = edtPrizeHigh->value();
    o.ByTimes = chkTimes->isChecked();
    o.TimesLow = edtTimesLow->value();
    o.TimesHigh = edtTimesHigh->value();
    o.ByLines = chkLines->isChecked();
    o.LinesLow = edtLinesLow->value();
    o.LinesHigh = edtLinesHigh->value();
    o.SortBy = cbxAdvSort->currentIndex();
    // The table is kept in advanced_ so that 保存为模板 writes exactly the rows on screen rather than a
    // new summary.
    advanced_ = MediaSummary(o);
    FillGrid(grdAdvanced, advanced_);
}

// Without a name the user is asked for one; cancelling, or a name that is blank after trimming,
// returns false with nothing written.
bool TfrmMTStat::SaveAsTemplate(QString name) {
    if (name.isEmpty()) {
        bool ok = false;
        name = QInputDialog::getText(this, QStringLiteral("新建模板"), QStringLiteral("请输入新模板的名称：          "),
                                     QLineEdit::Normal, {}, &ok)
                   .trimmed();
        if (!ok || name.isEmpty()) return false;
    }
    TExtIniFile ini(GetAbsolutePath(MtSetFileName));
    // An existing section is replaced only after the user answers Yes; any other answer returns
    // false and leaves the file untouched.
    if (ini.SectionExists(S(name)) &&
        ShowQuestion(QStringLiteral("该模板已经存在，要替换它吗？"), QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return false;
    // The section is erased before writing so media that are missing from the new summary do not
    // keep entries from the old template.
    ini.EraseSection(S(name));
    // Each pair from MediaTemplateEntries becomes one key under the template's section; true is
    // returned once the section has been rewritten.
    for (const auto& [media, text] : MediaTemplateEntries(advanced_)) ini.WriteString(S(name), media, text);
    return true;
}

TfrmMTStat* TfrmMTStat::ShowSingle(QWidget* parent) {
    // The QPointer goes null when the window closes, because WA_DeleteOnClose deletes it, so the
    // next call builds a fresh window.
    static QPointer<TfrmMTStat> one;
    if (!one) {
        one = new TfrmMTStat(parent);
        one->setAttribute(Qt::WA_DeleteOnClose);
    } else if (one->parentWidget() != parent) {
        // The current window flags are passed on because setParent without them would reset the
        // flags and turn the window into a child widget.
        one->setParent(parent, one->windowFlags());
    }
    one->show();
    one->raise();
    one->activateWindow();
    return one;
}

namespace {
// Registers the menu command under its caption; the window opens only when RequireDatabase returns
// true.
const TMenuRegistrar regMTStat("历史媒体统计", [](TfrmMain& main) {
    if (main.RequireDatabase()) TfrmMTStat::ShowSingle(&main);
});
}  // namespace

}  // namespace qzd::gui
