/*
 * Shows, for each position, how the lines of the result set split over codes 0–3, as a sortable
 * list and a grouped bar chart. SetRecords counts the records into stat_ with CountResultCodes,
 * and Show rebuilds both views from stat_ and the team names of the current issue. Recount takes
 * its records from ResultChips. Three menu entries share one window, which recounts each time it
 * is opened.
 */
#include "stat/CodeStatForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/Help.h"
#include "shell/MsgBox.h"
#include "shell/ShareFunc.h"

namespace qzd::gui {

namespace {
// Sorts the count columns by their number (an empty or "-" cell reads as 0), the first by its text.
class TCountItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        // An item outside a tree sorts as if on column 0.
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (col == 0) return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
        return Number(text(col)) < Number(other.text(col));
    }

private:
    // Takes the first space-separated word, appends "0" and divides by 10, so "12" → "120" → 12.
    // An empty cell becomes "0", and "-" becomes "-0"; both count as 0.
    static double Number(const QString& t) { return (t.section(' ', 0, 0).trimmed() + "0").toDouble() / 10; }
};
}  // namespace

TfrmCodeStat::TfrmCodeStat(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmCodeStat");
    setWindowTitle(QStringLiteral("投注结果统计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    lvStat = new QTreeWidget;
    lvStat->setObjectName("lvStat");
    lvStat->setRootIsDecorated(false);
    lvStat->setHeaderLabels({QStringLiteral("位置"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    lvStat->setSortingEnabled(true);
    // Column −1 leaves the rows in position order until a header is clicked.
    lvStat->sortByColumn(-1, Qt::AscendingOrder);
    lvStat->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lay->addWidget(lvStat, 2);
    chtCode = new TStatChartView;
    chtCode->setObjectName("chtCode");
    pnlChart = new TChartPane(chtCode);
    lay->addWidget(pnlChart, 3);
    auto* row = new QHBoxLayout;
    auto* btnRefresh = new QPushButton(QStringLiteral("刷新(&R)"));
    btnRefresh->setObjectName("btnRefresh");
    auto* btnSave = new QPushButton(QStringLiteral("保存(&S)"));
    btnSave->setObjectName("btnSave");
    auto* btnSaveChart = new QPushButton(QStringLiteral("保存图表"));
    btnSaveChart->setObjectName("btnSaveChart");
    auto* btnClose = new QPushButton(QStringLiteral("关闭"));
    chk3D = new QCheckBox(QStringLiteral("三维显示"));
    chk3D->setObjectName("chk3D");
    row->addWidget(chk3D);
    row->addStretch(1);
    for (auto* b : {btnRefresh, btnSave, btnSaveChart, btnClose}) row->addWidget(b);
    row->addWidget(MakeHelpButton());
    lay->addLayout(row);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Recount(); });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, QStringLiteral("文本文件(*.txt)|*.txt"), {}, QStringLiteral("号码分布"), "txt");
        // A cancelled dialog gives "" and nothing is written; only a failed write warns.
        if (!f.isEmpty() && !Write2TextFile(S(f), S(ListText())))
            ShowWarn(QStringLiteral("对不起，保存文件失败！"), this);
    });
    connect(btnSaveChart, &QPushButton::clicked, this, [this] { pnlChart->SaveWithDialog(QStringLiteral("号码分布")); });
    connect(chk3D, &QCheckBox::toggled, this, [this](bool on) { pnlChart->Set3D(on); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    resize(760, 640);
}

void TfrmCodeStat::SetRecords(const TBinChipF* recs, size_t count) {
    // An empty set keeps the previous counts and the views as they were.
    if (count == 0) return;
    stat_ = CountResultCodes(recs, count);
    Show();
}

void TfrmCodeStat::Recount() {
    // Nothing happens while there is no result set.
    if (ResultChips) SetRecords(ResultChips->Records(), static_cast<size_t>(ResultChips->RecordCount));
}

void TfrmCodeStat::Show() {
    TArrTeamVs teams;
    TLotIssue::GetIssueTeams(CurIssue, teams);
    // Sorting is off while filling, so each new row is not re-sorted on insert; turning it back on
    // sorts again by the header's current column.
    lvStat->setSortingEnabled(false);
    lvStat->clear();
    QStringList labels;
    std::vector<std::vector<double>> shares(4);
    for (int p = 0; p < kPosCount; ++p) {
        // Two positions belong to each match, first the host and then the visitor: p = 5 is match
        // 2's visiting team, shown as " 06[客] name". A match missing from the issue leaves the
        // name empty.
        const size_t m = static_cast<size_t>(p / 2);
        const QString team = m < teams.size() ? Q(p % 2 == 0 ? teams[m].HostTeam : teams[m].VisitTeam) : QString();
        auto* it = new TCountItem(lvStat);
        it->setText(0, QStringLiteral(" %1%2 %3").arg(p + 1, 2, 10, QChar('0')).arg(p % 2 == 0 ? QStringLiteral("[主]") : QStringLiteral("[客]"), team));
        for (int c = 0; c < 4; ++c) {
            it->setText(c + 1, Q(stat_.CellText(p, c)));
            // shares[c] collects code c's percentage for each position, giving one chart series
            // per code.
            shares[static_cast<size_t>(c)].push_back(stat_.Percent(p, c));
        }
        labels << QString::number(p + 1);
    }
    lvStat->setSortingEnabled(true);
    chtCode->ShowGroupedBars(QStringLiteral("投注结果号码分布（%）"), labels,
                             {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, shares);
}

// Rows come out in their current displayed order, with no header row, and lines end in CRLF.
QString TfrmCodeStat::ListText() const {
    QStringList lines;
    for (int i = 0; i < lvStat->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < lvStat->columnCount(); ++c) cells << lvStat->topLevelItem(i)->text(c);
        lines << cells.join(',');
    }
    return lines.join("\r\n");
}

namespace {
void ShowCodeStat(TfrmMain& main) {
    // The window is created once and reused until it is closed, which deletes it.
    static QPointer<TfrmCodeStat> one;
    if (!one) {
        one = new TfrmCodeStat(&main);
        one->setAttribute(Qt::WA_DeleteOnClose);
    }
    one->Recount();
    one->show();
    one->raise();
}
// All three menu entries open the same window.
const TMenuRegistrar regMenu("号码分布统计", ShowCodeStat);
const TMenuRegistrar regTool("号码分布", ShowCodeStat);
const TMenuRegistrar regResultPopup("投注结果统计", ShowCodeStat);
}  // namespace

}  // namespace qzd::gui
