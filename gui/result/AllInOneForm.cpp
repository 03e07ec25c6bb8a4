// 合并投注: several result sets merged, each distinct line counted; the lines of a count range
// go back as the result set.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryGlobals.h"
#include "result/ResultForms.h"
#include "shell/AppPaths.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"
#include "shell/Help.h"

namespace qzd::gui {

namespace {
QTreeWidget* List(const char* name, const QStringList& headers) {
    auto* l = new QTreeWidget;
    l->setObjectName(name);
    l->setRootIsDecorated(false);
    l->setHeaderLabels(headers);
    // The merged list sorts itself on a column click (text or count, alternating).
    MakeCopyableSortable(l, false);
    return l;
}
}  // namespace

// Builds three columns: the source list with its file buttons on the left, the merge button in the
// middle, and on the right the merged list with the count range and the return button.
TfrmAllInOne::TfrmAllInOne(TfrmMain* main, QWidget* parent) : TfrmFileBase(parent), main_(main) {
    setObjectName("frmAllInOne");
    setWindowTitle(QStringLiteral("合并投注"));
    HelpContext = 603;
    resize(760, 520);
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("投注结果：")));
    lvwSource = List("lvwSource", {QStringLiteral("注号"), QStringLiteral("投注号码")});
    left->addWidget(lvwSource, 1);
    auto* lb = new QHBoxLayout;
    auto* btnAdd = new QPushButton(QStringLiteral("添加"));
    auto* btnCurrent = new QPushButton(QStringLiteral("投注结果"));
    auto* btnClear = new QPushButton(QStringLiteral("清除"));
    auto* btnSave = new QPushButton(QStringLiteral("保存"));
    for (auto* b : {btnAdd, btnCurrent, btnClear, btnSave}) lb->addWidget(b);
    left->addLayout(lb);
    lay->addLayout(left, 1);

    auto* mid = new QVBoxLayout;
    mid->addStretch(1);
    auto* btnMerge = new QPushButton(QStringLiteral("合并投注 >>"));
    btnMerge->setObjectName("btnMerge");
    mid->addWidget(btnMerge);
    mid->addStretch(1);
    lay->addLayout(mid);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("合并结果：")));
    lvwMerged = List("lvwMerged", {QStringLiteral("注号"), QStringLiteral("投注号码"), QStringLiteral("计数")});
    lvwMerged->header()->setSectionsClickable(true);
    lvwMerged->header()->setSortIndicatorShown(true);
    right->addWidget(lvwMerged, 1);
    auto* rb = new QHBoxLayout;
    edtMin = new QSpinBox;
    edtMin->setObjectName("edtMin");
    edtMax = new QSpinBox;
    edtMax->setObjectName("edtMax");
    // Both spin boxes share the range 1..10000 and open at 1 and 9; the pair goes to ReturnMerged
    // as it stands, and ReturnMerged reports any problem through why.
    for (auto* s : {edtMin, edtMax}) s->setRange(1, 10000);
    edtMin->setValue(1);
    edtMax->setValue(9);
    rb->addWidget(edtMin);
    rb->addWidget(new QLabel(QStringLiteral("≤计数≤")));
    rb->addWidget(edtMax);
    auto* btnReturn = new QPushButton(QStringLiteral("返回投注 >>"));
    btnReturn->setObjectName("btnReturn");
    rb->addWidget(btnReturn);
    rb->addWidget(MakeHelpButton());
    right->addLayout(rb);
    lay->addLayout(right, 1);

    connect(btnAdd, &QPushButton::clicked, this, [this] {
        // With the multi-select flag, the chosen paths come back joined by '\n'. Each non-empty
        // piece is trimmed and loaded in order, and a file that fails to load does not stop the
        // ones after it.
        const QString files = ChooseOpenFile(
            this,
            QStringLiteral("投注结果文件(*.*)|*.txt;*.jsm;*.zsf;|投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.jsm)|*.jsm"),
            Q(DefaultChipDir), true);
        for (const QString& f : files.split('\n', Qt::SkipEmptyParts)) AddFileResult(f.trimmed());
    });
    connect(btnCurrent, &QPushButton::clicked, this, [this] { AddCurrentResult(); });
    // sources_ and lvwSource are cleared together so the list keeps one row per record, and the
    // serials given by AddFileResult start again at 1.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        sources_.clear();
        lvwSource->clear();
    });
    // Saves the source records, not the merged ones, one bracketed line each; a cancelled dialog
    // gives an empty path and nothing is written.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"), Q(DefaultChipDir),
                                         QString(), "txt");
        if (f.isEmpty()) return;
        std::vector<std::string> lines;
        for (const auto& r : sources_) lines.push_back(ChipText::Bracket(r));
        if (!WriteTextFile(S(f), JoinLines(lines))) ShowWarn(QStringLiteral("对不起，文件保存失败！\r\n") + f, this);
    });
    connect(btnMerge, &QPushButton::clicked, this, [this] { AllInOne2(); });
    connect(lvwMerged->header(), &QHeaderView::sectionClicked, this, [this](int col) {
        // The serial column is ignored because ShowMerged renumbers rows by position after every
        // sort.
        if (col == 0) return;
        // Repeated clicks on a column alternate the direction.
        const bool byText = col == 1;
        // Example: with order_ at TextAsc, a click on column 1 gives TextDesc. A click on column 2
        // then gives CountAsc, since order_ was not CountAsc, and a second click on column 2 gives
        // CountDesc.
        if (byText)
            order_ = order_ == TMergeOrder::TextAsc ? TMergeOrder::TextDesc : TMergeOrder::TextAsc;
        else
            order_ = order_ == TMergeOrder::CountAsc ? TMergeOrder::CountDesc : TMergeOrder::CountAsc;
        // The vector itself is reordered and the list rebuilt, so the serials and ReturnMerged see
        // the new order.
        SortMerged(merged_, order_);
        ShowMerged();
        const bool asc = order_ == TMergeOrder::TextAsc || order_ == TMergeOrder::CountAsc;
        lvwMerged->header()->setSortIndicator(col, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(btnReturn, &QPushButton::clicked, this, [this] {
        // The dialog closes only when the lines were handed back; after a warning it stays open.
        if (ReturnResult()) accept();
    });
}

// Loads every record of a result file and appends it to sources_ and to the list. A negative
// LoadFromFile result counts as failure: a warning is shown and nothing is added.
bool TfrmAllInOne::AddFileResult(const QString& file) {
    TChipStream s;
    if (s.LoadFromFile(S(file)) < 0) {
        ShowWarn(Q(kMsgOpenResultFailed), this);
        return false;
    }
    const TArrBinChipF recs = s.GetAllChipBin();
    QList<QTreeWidgetItem*> items;
    for (const auto& r : recs) {
        sources_.push_back(r);
        // The serial is sources_.size() after the push, so serials continue across files; with 5
        // records already present, 3 new ones get 6, 7 and 8.
        items << new QTreeWidgetItem(QStringList{QString::number(sources_.size()), Q(ChipText::Bracket(r))});
    }
    lvwSource->addTopLevelItems(items);
    return true;
}

// The current main result is written to "~Result.txt" in the application folder and then read back
// like any other file. That file is overwritten on every call.
bool TfrmAllInOne::AddCurrentResult() {
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowWarn(QString::fromUtf8(kMsgCurrentEmpty), this);
        return false;
    }
    // Through a file, as any other source is read.
    const std::string file = AppDir() + "~Result.txt";
    if (!ResultChips->SaveToTxtFile(file)) {
        ShowWarn(QStringLiteral("对不起，文件保存失败！\r\n") + Q(file), this);
        return false;
    }
    return AddFileResult(Q(file));
}

// MergeSources reports a problem by filling why. In that case merged_ and order_ are left as they
// were.
bool TfrmAllInOne::AllInOne2() {
    std::string why;
    std::vector<TMergedLine> merged = MergeSources(sources_, why);
    if (!why.empty()) {
        ShowMsg(Q(why), this);
        return false;
    }
    merged_ = std::move(merged);
    // After a fresh merge the order is reset, so the next click on the text column switches to
    // descending.
    order_ = TMergeOrder::TextAsc;
    ShowMerged();
    return true;
}

void TfrmAllInOne::ShowMerged() {
    lvwMerged->clear();
    QList<QTreeWidgetItem*> items;
    for (size_t i = 0; i < merged_.size(); ++i)
        items << new QTreeWidgetItem(QStringList{QString::number(i + 1), Q(ChipText::Bracket(merged_[i].Line)),
                                                 QString::number(merged_[i].Count)});
    lvwMerged->addTopLevelItems(items);
}

// The lines whose count lies in edtMin..edtMax are picked by ReturnMerged. On a non-empty why the
// main result stays unchanged; otherwise kept is moved into the main window's result.
bool TfrmAllInOne::ReturnResult() {
    std::string why;
    TArrBinChipF kept = ReturnMerged(merged_, edtMin->value(), edtMax->value(), why);
    if (!why.empty()) {
        ShowWarn(Q(why), this);
        return false;
    }
    CommitMainResult(main_, std::move(kept));
    return true;
}

namespace {
// The menu entry opens the dialog modally, with the main window as both owner and parent.
const TMenuRegistrar reg("合并投注", [](TfrmMain& w) {
    TfrmAllInOne dlg(&w, &w);
    dlg.exec();
});
}  // namespace

}  // namespace qzd::gui
