// 过滤回收: the lines the last filter run removed, ticked and called back into the result set.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryGlobals.h"
#include "result/ResultForms.h"
#include "shell/Help.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"

namespace qzd::gui {

TfrmFltCallback::TfrmFltCallback(TfrmMain* main, QWidget* parent) : TfrmBase(parent), main_(main) {
    setObjectName("frmFltCallback");
    setWindowTitle(QStringLiteral("过滤回收"));
    resize(460, 520);
    auto* lay = new QVBoxLayout(this);
    lblCount = new QLabel;
    lblCount->setObjectName("lblCount");
    lay->addWidget(lblCount);
    lstChips = new QListWidget;
    lstChips->setObjectName("lstChips");
    // Two columns of ticked lines: the list is long and each entry is short.
    lstChips->setFlow(QListView::LeftToRight);
    lstChips->setWrapping(true);
    lstChips->setResizeMode(QListView::Adjust);
    lstChips->setUniformItemSizes(true);
    lstChips->setGridSize(QSize(200, 22));
    lay->addWidget(lstChips, 1);
    auto* pat = new QHBoxLayout;
    edtPattern = new QLineEdit;
    edtPattern->setObjectName("edtPattern");
    edtPattern->setPlaceholderText(QStringLiteral("1(01)2*****"));
    auto* btnQuery = new QPushButton(QStringLiteral("查询选择"));
    auto* btnClear = new QPushButton(QStringLiteral("清除选择"));
    pat->addWidget(edtPattern, 1);
    pat->addWidget(btnQuery);
    pat->addWidget(btnClear);
    lay->addLayout(pat);
    auto* bar = new QHBoxLayout;
    auto* btnDelete = new QPushButton(QStringLiteral("删 除"));
    auto* btnSort = new QPushButton(QStringLiteral("排 序"));
    auto* btnSave = new QPushButton(QStringLiteral("保 存"));
    auto* btnRecall = new QPushButton(QStringLiteral("回 收"));
    btnRecall->setObjectName("btnRecall");
    auto* btnClose = new QPushButton(QStringLiteral("关 闭"));
    for (auto* b : {btnDelete, btnSort, btnSave, btnRecall, btnClose}) bar->addWidget(b);
    bar->addWidget(MakeHelpButton());
    lay->addLayout(bar);

    // Every toggle of a tick fires itemChanged and updates the count. RefreshData and QuerySelect
    // block this signal and recount once themselves.
    connect(lstChips, &QListWidget::itemChanged, this, [this] { SetCountInfo(); });
    // The current row's text is copied into the pattern box as a starting point for a query.
    connect(lstChips, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) edtPattern->setText(lstChips->item(row)->text());
    });
    connect(btnQuery, &QPushButton::clicked, this, [this] { QuerySelect(); });
    // Signals are not blocked here, so the count is updated once per item.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lstChips->count(); ++i) lstChips->item(i)->setCheckState(Qt::Unchecked);
    });
    // Row i stands for removed_[i] because RefreshData adds one item per entry in order. Only the
    // ticked rows are dropped, and only from this window's list; FltResultChips is rewritten only
    // by Recall.
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        TArrBinChipF keep;
        for (int i = 0; i < lstChips->count(); ++i)
            if (lstChips->item(i)->checkState() != Qt::Checked) keep.push_back(removed_[static_cast<size_t>(i)]);
        removed_ = keep;
        RefreshData();
    });
    // Rebuilding the list clears every tick.
    connect(btnSort, &QPushButton::clicked, this, [this] {
        std::sort(removed_.begin(), removed_.end());
        RefreshData();
    });
    // Saves every removed line, ticked or not.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, QStringLiteral("文本文件(*.txt)|*.txt"), Q(DefaultChipDir),
                                         QStringLiteral("过滤结果"), "txt");
        if (f.isEmpty()) return;
        std::vector<std::string> lines;
        for (const auto& r : removed_) lines.push_back(ChipText::Bracket(r));
        if (!WriteTextFile(S(f), JoinLines(lines))) ShowWarn(QStringLiteral("对不起，文件保存失败！\r\n") + f, this);
    });
    connect(btnRecall, &QPushButton::clicked, this, [this] { Recall(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // Without FltResultChips the list starts empty.
    if (FltResultChips) removed_ = FltResultChips->GetAllChipBin();
    RefreshData();
}

void TfrmFltCallback::RefreshData() {
    // Keeps itemChanged quiet while the rows are rebuilt, so SetCountInfo runs once at the end.
    const QSignalBlocker block(lstChips);
    lstChips->clear();
    for (const auto& r : removed_) {
        auto* it = new QListWidgetItem(Q(ChipText::Bracket(r)), lstChips);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    SetCountInfo();
}

void TfrmFltCallback::SetCountInfo() {
    int ticked = 0;
    for (int i = 0; i < lstChips->count(); ++i) ticked += lstChips->item(i)->checkState() == Qt::Checked;
    lblCount->setText(QStringLiteral("下面的注在本次过滤中被滤除（总计 %1 注， 你选择了 %2 注）").arg(lstChips->count()).arg(ticked));
}

// Ticks every row whose line matches the pattern read from the box. Ticks already set are kept, so
// queries add to the selection.
void TfrmFltCallback::QuerySelect() {
    const TBinChipF pattern = ChipText::Read(S(edtPattern->text()));
    const QSignalBlocker block(lstChips);
    for (size_t i : MatchingIndexes(removed_, pattern)) lstChips->item(static_cast<int>(i))->setCheckState(Qt::Checked);
    SetCountInfo();
}

// ticked runs parallel to removed_. RecallLines is given the current result, removed_ and ticked,
// and returns how many lines it recalled.
bool TfrmFltCallback::Recall() {
    std::vector<bool> ticked;
    for (int i = 0; i < lstChips->count(); ++i) ticked.push_back(lstChips->item(i)->checkState() == Qt::Checked);
    TArrBinChipF result = ResultChips ? ResultChips->GetAllChipBin() : TArrBinChipF{};
    const size_t n = RecallLines(result, removed_, ticked);
    // With nothing recalled, the main result and the stored filter lines stay as they were.
    if (n == 0) {
        ShowMsg(QString::fromUtf8(kMsgRecallNone), this);
        return false;
    }
    CommitMainResult(main_, result);
    // The stored filter lines are replaced with removed_ and its line count, so the next time the
    // window opens it shows the same list as now.
    if (FltResultChips) FltResultChips->SetAllChipBin(removed_.data(), removed_.size(), CountRecords(removed_.data(), removed_.size()).Lines);
    RefreshData();
    ShowMsg(Q(RecallReport(n)), this);
    return true;
}

namespace {
const TMenuRegistrar reg("过滤回收", [](TfrmMain& w) {
    TfrmFltCallback dlg(&w, &w);
    dlg.exec();
});
}  // namespace

}  // namespace qzd::gui
