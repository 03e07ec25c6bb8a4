/*
 * Provides the shared statistics window: a toolbar with the issue range and view buttons, a tree
 * of items on the left, and a stacked view holding either a chart pane or an HTML table. Clicking
 * a tree item stores it in cur_ and calls Refresh, which hands its id to the virtual DoStat;
 * ShowSeries then draws a series as a trend, a histogram or a table page according to the checked
 * view button. range_ holds the issue range as combo indexes: the zoom and history steps change
 * it, SyncRangeBoxes mirrors it into the combos under syncing_, and a user change in a combo
 * writes back. TfrmStat's DoStat turns an item id into a kind, loads the draws of the range and
 * passes the series to ShowSeries.
 */
#include "stat/StatBaseForm.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/HtmlPrint.h"
#include "shell/MsgBox.h"
#include "stat/StatConfigForm.h"

namespace qzd::gui {

namespace {
// Tree items carry their id and parameter in these roles; group headers set neither, which is how
// clicks and CreateWebPages tell items from groups.
constexpr int kRoleId = Qt::UserRole;
constexpr int kRoleParam = Qt::UserRole + 1;
}  // namespace

// Each tool is appended to pnlTop's layout, so the order of calls in the constructor is the order
// on screen.
QToolButton* TfrmStatBase::AddTool(const QString& text, const char* name) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pnlTop->layout()->addWidget(b);
    return b;
}

TfrmStatBase::TfrmStatBase(QWidget* parent) : TfrmBase(parent) {
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* root = new QVBoxLayout(this);
    pnlTop = new QWidget;
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("统计范围： 从")));
    cbxIssueMin = new QComboBox;
    cbxIssueMin->setObjectName("cbxIssueMin");
    cbxIssueMax = new QComboBox;
    cbxIssueMax->setObjectName("cbxIssueMax");
    top->addWidget(cbxIssueMin);
    top->addWidget(new QLabel(QStringLiteral("至")));
    top->addWidget(cbxIssueMax);
    top->addWidget(new QLabel(QStringLiteral("期")));
    root->addWidget(pnlTop);

    btnZST = AddTool(QStringLiteral("走势图"), "btnZST");
    btnZFT = AddTool(QStringLiteral("直方图"), "btnZFT");
    btnTable = AddTool(QStringLiteral("统计表"), "btnTable");
    // The three view buttons are auto-exclusive and checkable, so one is checked at a time;
    // clicking any of them redraws the current item in that view.
    for (auto* b : {btnZST, btnZFT, btnTable}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        connect(b, &QToolButton::clicked, this, [this] { Refresh(); });
    }
    btnZST->setChecked(true);
    connect(AddTool(QStringLiteral("刷新"), "btnRefresh"), &QToolButton::clicked, this, [this] { Refresh(); });
    connect(AddTool(QStringLiteral("放大"), "btnZoomIn"), &QToolButton::clicked, this, [this] { ZoomIn(); });
    connect(AddTool(QStringLiteral("缩小"), "btnZoomOut"), &QToolButton::clicked, this, [this] { ZoomOut(); });
    connect(AddTool(QStringLiteral("后退"), "btnBack"), &QToolButton::clicked, this, [this] { Back(); });
    connect(AddTool(QStringLiteral("前进"), "btnForward"), &QToolButton::clicked, this, [this] { Forward(); });
    connect(AddTool(QStringLiteral("参数设置"), "btnConfig"), &QToolButton::clicked, this, [this] { ShowConfig(); });
    btn3D = AddTool(QStringLiteral("三维显示"), "btn3D");
    btn3D->setCheckable(true);
    // Toggling 3D changes only the pane and does not rerun the statistics.
    connect(btn3D, &QToolButton::toggled, this, [this](bool on) { pnlChart->Set3D(on); });
    connect(AddTool(QStringLiteral("保存"), "btnSave"), &QToolButton::clicked, this,
            [this] { pnlChart->SaveWithDialog(Q(cur_.Caption)); });
    connect(AddTool(QStringLiteral("打印"), "btnPrint"), &QToolButton::clicked, this, [this] { Print(); });
    btnFullScreen = AddTool(QString::fromUtf8(kCapFullScreen), "btnFullScreen");
    connect(btnFullScreen, &QToolButton::clicked, this, [this] { ToggleFullScreen(); });
    AddTool(QStringLiteral("帮助"), "btnHelp");
    top->addStretch(1);

    auto* split = new QSplitter;
    pnlLeft = tvItems = new QTreeWidget;
    tvItems->setObjectName("tvItems");
    tvItems->setHeaderHidden(true);
    tvItems->setMinimumWidth(170);
    tvItems->setMaximumWidth(260);
    // A click on a group header has no id and is ignored.
    connect(tvItems, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
        if (!it->data(0, kRoleId).isValid()) return;
        SetCurItem({it->data(0, kRoleId).toInt(), S(it->text(0)), S(it->data(0, kRoleParam).toString())});
    });
    split->addWidget(tvItems);
    pgView = new QStackedWidget;
    chtStat = new TStatChartView;
    chtStat->setObjectName("chtStat");
    pnlChart = new TChartPane(chtStat);
    wbStat = new QTextBrowser;
    wbStat->setObjectName("wbStat");
    pgView->addWidget(pnlChart);
    pgView->addWidget(wbStat);
    split->addWidget(pgView);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);

    // A user change writes the new index into range_; syncing_ blocks this while the code itself
    // clears, fills or sets the combos, so those signals cannot overwrite range_.
    connect(cbxIssueMin, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!syncing_ && i >= 0) range_.Low = i;
    });
    connect(cbxIssueMax, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!syncing_ && i >= 0) range_.High = i;
    });
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { ToggleFullScreen(); });

    // The configuration is loaded before RefreshIssue, which uses DefaultIssues to choose the
    // starting range.
    LoadStatConfig();
    RefreshIssue();
    resize(1100, 680);
}

QTreeWidgetItem* TfrmStatBase::AddGroup(const QString& caption) {
    auto* g = new QTreeWidgetItem(tvItems, {caption});
    QFont f = g->font(0);
    f.setBold(true);
    g->setFont(0, f);
    g->setExpanded(true);
    return g;
}

QTreeWidgetItem* TfrmStatBase::AddItem(QTreeWidgetItem* group, int id, const QString& caption, const QString& param) {
    auto* it = new QTreeWidgetItem(group, {caption});
    it->setData(0, kRoleId, id);
    it->setData(0, kRoleParam, param);
    it->setToolTip(0, param.isEmpty() ? caption : param);
    group->setExpanded(true);
    return it;
}

void TfrmStatBase::SetCurItem(const TStatItem& item) {
    cur_ = item;
    // Only the part before the first " - " is kept and the new caption appended, so captions do
    // not pile up: "X - A" becomes "X - B".
    setWindowTitle(windowTitle().section(QStringLiteral(" - "), 0, 0) + QStringLiteral(" - ") + Q(item.Caption));
    Refresh();
}

void TfrmStatBase::Refresh() {
    // An Id below zero means no item has been chosen yet.
    if (cur_.Id < 0) {
        ShowWarn(QString::fromUtf8(kMsgChooseItem), this);
        return;
    }
    DoStat(cur_.Id);
}

bool TfrmStatBase::PrepareParam(int, const std::string&) { return true; }

// Both combos are cleared and refilled under syncing_, then set to range_'s ends by
// SyncRangeBoxes.
void TfrmStatBase::RefreshIssue() {
    range_.Issues = AllIssueList();
    range_.Reset(CurIssue, config_.DefaultIssues);
    syncing_ = true;
    cbxIssueMin->clear();
    cbxIssueMax->clear();
    QStringList list;
    for (const auto& i : range_.Issues) list << Q(i);
    cbxIssueMin->addItems(list);
    cbxIssueMax->addItems(list);
    syncing_ = false;
    SyncRangeBoxes();
}

void TfrmStatBase::SyncRangeBoxes() {
    syncing_ = true;
    cbxIssueMin->setCurrentIndex(range_.Low);
    cbxIssueMax->setCurrentIndex(range_.High);
    syncing_ = false;
}

void TfrmStatBase::SetRange(const std::string& low, const std::string& high) {
    range_.SetEnds(low, high);
    SyncRangeBoxes();
}

// Each navigation step changes range_ first, mirrors it into the combos, and redraws only when an
// item is chosen, without the warning that Refresh gives.
void TfrmStatBase::ZoomIn() {
    range_.ZoomIn();
    SyncRangeBoxes();
    if (cur_.Id >= 0) DoStat(cur_.Id);
}
void TfrmStatBase::ZoomOut() {
    range_.ZoomOut();
    SyncRangeBoxes();
    if (cur_.Id >= 0) DoStat(cur_.Id);
}
void TfrmStatBase::Back() {
    range_.Back();
    SyncRangeBoxes();
    if (cur_.Id >= 0) DoStat(cur_.Id);
}
void TfrmStatBase::Forward() {
    range_.Forward();
    SyncRangeBoxes();
    if (cur_.Id >= 0) DoStat(cur_.Id);
}

void TfrmStatBase::keyPressEvent(QKeyEvent* e) {
    // With navigation_ off the switch sees key 0, so =, -, comma and period fall through to the
    // normal handling.
    switch (navigation_ ? e->key() : 0) {
    case Qt::Key_Equal: ZoomIn(); return;
    case Qt::Key_Minus: ZoomOut(); return;
    case Qt::Key_Comma: Back(); return;
    case Qt::Key_Period: Forward(); return;
    default: break;
    }
    if (e->key() == Qt::Key_Escape && isFullScreen()) {
        ToggleFullScreen();
        return;
    }
    TfrmBase::keyPressEvent(e);
}

void TfrmStatBase::LoadStatConfig() { config_ = TStatConfig::Load(); }

// ShowConfig calls this only after the config dialog returns true and the settings have been
// reloaded.
void TfrmStatBase::RealizeConfig() {
    range_.ApplyDefault(config_.DefaultIssues);
    SyncRangeBoxes();
    chtStat->ApplyConfig(config_);
}

void TfrmStatBase::ShowConfig() {
    if (!TfrmStatConfig::StatConfig(this)) return;
    LoadStatConfig();
    RealizeConfig();
    if (cur_.Id >= 0) DoStat(cur_.Id);
}

// Trend is the fallback when neither of the other two buttons is checked.
TStatView TfrmStatBase::View() const {
    if (btnZFT->isChecked()) return TStatView::Histogram;
    if (btnTable->isChecked()) return TStatView::Table;
    return TStatView::Trend;
}

void TfrmStatBase::SetView(TStatView v) {
    (v == TStatView::Histogram ? btnZFT : v == TStatView::Table ? btnTable : btnZST)->setChecked(true);
}

void TfrmStatBase::ClearAllChart() { chtStat->Clear(); }

// A trailing 走势图 or 走势 is swapped for 直方图, so "命中走势图" becomes "命中直方图"; a caption with neither
// ending gets " 直方图" appended.
QString HistogramTitle(const QString& caption) {
    for (const QString& trend : {QStringLiteral("走势图"), QStringLiteral("走势")})
        if (caption.endsWith(trend)) return caption.chopped(trend.size()) + QStringLiteral("直方图");
    return caption + QStringLiteral(" 直方图");
}

void TfrmStatBase::ShowSeries(const QString& caption, int kind, const TStatSeries& series) {
    // answer_ takes the series' range text on every call, whichever view is shown.
    answer_ = Q(series.RangeText());
    const TStatView view = View();
    if (view == TStatView::Table) {
        ShowTablePage(caption, CreateSimStatHtml(S(caption), series));
        return;
    }
    pgView->setCurrentWidget(pnlChart);
    if (view == TStatView::Trend) {
        QStringList labels, tips;
        std::vector<double> values;
        for (const auto& p : series.Points) {
            labels << Q(IssueLabel(p.Issue));
            // Values are fixed-point and divided by kFixedOne as doubles for plotting, while each
            // tip shows issue, result and the exact value from FixedToStr.
            values.push_back(static_cast<double>(p.Value) / static_cast<double>(kFixedOne));
            tips << QStringLiteral("%1 期 %2\n%3").arg(Q(p.Issue), Q(p.Result), Q(FixedToStr(p.Value)));
        }
        chtStat->ShowTrend(caption, labels, values, tips);
        return;
    }
    const TStatHistogram h = CreateHistogram(series, kind);
    QStringList labels;
    std::vector<double> counts;
    for (const auto& b : h.Bars()) {
        labels << Q(b.Label);
        counts.push_back(b.Count);
    }
    // Counts below kLow and above kHigh get their own end bars, labelled <kLow and >kHigh, and
    // only when they are not zero.
    if (h.Below) {
        labels.prepend(QStringLiteral("<%1").arg(TStatHistogram::kLow));
        counts.insert(counts.begin(), h.Below);
    }
    if (h.Above) {
        labels << QStringLiteral(">%1").arg(TStatHistogram::kHigh);
        counts.push_back(h.Above);
    }
    chtStat->ShowBars(HistogramTitle(caption), labels, counts);
}

bool TfrmStatBase::ShowTablePage(const QString& caption, const std::string& content) {
    // Every table goes to the same ~temp.htm under Soft, which CreateWebPages later copies for
    // table items.
    const std::string file = IncludeTrailingSlash(AppDir()) + "Soft/~temp.htm";
    if (!CreateHtmlFile(file, S(caption), content)) {
        // The page still shows when the folder cannot be written.
        wbStat->setHtml(Q(FillStatTemplate(LoadStatTemplate(), S(caption), content, "")));
    } else {
        // Every table is written to the same file: a browser already showing it must read it again.
        const QUrl page = QUrl::fromLocalFile(Q(file));
        if (wbStat->source() == page) wbStat->reload();
        else wbStat->setSource(page);
        wbStat->clearHistory();
    }
    pgView->setCurrentWidget(wbStat);
    // Returns true on both paths, since the page is shown either from the file or inline.
    return true;
}

void TfrmStatBase::Print() {
    if (pgView->currentWidget() == wbStat) PrintHtmlReport(this, *wbStat->document(), false);
    else chtStat->PrintWithDialog();
}

void TfrmStatBase::HideIssueRange() {
    auto* lay = pnlTop->layout();
    // The first five layout items are the range label, the two combos and the 至 and 期 labels,
    // added before any tool; hiding them and the four navigation tools, with navigation_ off, also
    // disables the matching keys.
    for (int i = 0; i < 5; ++i) lay->itemAt(i)->widget()->hide();
    for (const char* name : {"btnZoomIn", "btnZoomOut", "btnBack", "btnForward"}) pnlTop->findChild<QWidget*>(name)->hide();
    navigation_ = false;
}

void TfrmStatBase::ToggleFullScreen() {
    // The tree is hidden in full screen and shown again on restore, and the button caption follows
    // the new state.
    const bool full = !isFullScreen();
    pnlLeft->setVisible(!full);
    btnFullScreen->setText(QString::fromUtf8(full ? kCapRestore : kCapFullScreen));
    if (full) showFullScreen();
    else showNormal();
}

// Runs every item of the tree in order, writing prefixN.htm with N counted from 1, then restores
// the previous item and view and redraws it.
int TfrmStatBase::CreateWebPages(const QString& prefix, QString* folderOut) {
    const QString folder = Q(IncludeTrailingSlash(AppDir())) + QStringLiteral("soft/www/");
    QDir().mkpath(folder + QStringLiteral("pic"));
    const TStatItem keep = cur_;
    const TStatView keepView = View();
    const QString lastPage = Q(IncludeTrailingSlash(AppDir()) + "Soft/~temp.htm");
    int pages = 0;
    for (QTreeWidgetItemIterator it(tvItems); *it; ++it) {
        if (!(*it)->data(0, kRoleId).isValid()) continue;
        cur_ = {(*it)->data(0, kRoleId).toInt(), S((*it)->text(0)), S((*it)->data(0, kRoleParam).toString())};
        const QString page = folder + QStringLiteral("%1%2.htm").arg(prefix).arg(++pages);
        // Any old page is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(page);
        if (cur_.IsChart()) {
            // A chart becomes a picture on a page of its own.
            SetView(TStatView::Trend);
            DoStat(cur_.Id);
            const QString pic = QStringLiteral("pic/%1%2.png").arg(prefix).arg(pages);
            chtStat->SaveTo(folder + pic);
            CreateHtmlFile(S(page), cur_.Caption,
                           "<table class=\"stat\"><tr><td><img src=\"" + S(pic) + "\" alt=\"" + HtmlEscape(cur_.Caption) +
                               "\"></td></tr></table>");
        } else {
            // A table is the page the window has just shown.
            DoStat(cur_.Id);
            QFile::copy(lastPage, page);
        }
    }
    SetView(keepView);
    cur_ = keep;
    if (cur_.Id >= 0) DoStat(cur_.Id);
    if (folderOut) *folderOut = folder;
    return pages;
}

// ------------------------------------------------------------------------------------------------

bool TfrmStat::PrepareParam(int kind, const std::string& param) {
    // calc_ checks the parameter for the kind; on failure its message is shown and the item is not
    // drawn.
    if (calc_.PrepareParam(kind, param)) return true;
    ShowWarn(Q(calc_.Message()), this);
    return false;
}

void TfrmStat::DoStat(int id) {
    // Ids below kChartItemBase draw nothing here; the kind is the offset, so id kChartItemBase + 3
    // gives kind 3.
    if (id < kChartItemBase) return;
    const int kind = id - kChartItemBase;
    if (!PrepareParam(kind, cur_.Param)) return;
    ClearAllChart();
    // A reversed range loads no draws instead of calling LoadStatDraws with low above high.
    const auto draws = LowIssue() <= HighIssue() ? LoadStatDraws(LowIssue(), HighIssue()) : std::vector<TStatDraw>{};
    ShowSeries(Q(cur_.Caption), kind, CreateSeries(calc_, draws));
}

}  // namespace qzd::gui
