// 定位去重复结果: at most K lines per pattern of the fixed matches, the free parts taken in the
// user's order.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "data/OddsSort.h"
#include "filter/ProgressForm.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "odds/OddsFltForms.h"
#include "result/ResultForms.h"
#include "shell/Help.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

// With nothing stored the window ticks the first three matches: the most it accepts (six fixed
// positions), so 生成 works on first use instead of refusing all four.
constexpr int kDefaultFixedMatches = 3;

TfrmDelPosRepeat::TfrmDelPosRepeat(TfrmMain* main, QWidget* parent) : TfrmBase(parent), main_(main) {
    setObjectName("frmDelPosRepeat");
    setWindowTitle(QStringLiteral("定位去重复结果"));
    resize(520, 520);
    auto* lay = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("定位场次选择"));
    auto* bl = new QHBoxLayout(box);
    // The stored mask holds two characters per match, and match m is ticked when the character at
    // index m*2 is 'Y'. With no SysIni or no stored value the mask is empty and the default
    // applies.
    const QString mask = SysIni ? Q(SysIni->ReadString(kSysSection, "PosReCheck")) : QString();
    for (int m = 0; m < 4; ++m) {
        chkMatch[m] = new QCheckBox(QStringLiteral("第%1场").arg(m + 1));
        chkMatch[m]->setObjectName(QString("chkMatch%1").arg(m + 1));
        // Example: the mask "YYNNYYNN" has 'Y' at indexes 0 and 4, so matches 1 and 3 are ticked.
        chkMatch[m]->setChecked(mask.isEmpty() ? m < kDefaultFixedMatches : mask.mid(m * 2, 1) == "Y");
        bl->addWidget(chkMatch[m]);
    }
    lay->addWidget(box);
    auto* kind = new QHBoxLayout;
    rdbAllComb = new QRadioButton(QStringLiteral("全部组合"));
    rdbAllComb->setObjectName("rdbAllComb");
    rdbCurComb = new QRadioButton(QStringLiteral("仅当前结果已有组合"));
    rdbCurComb->setObjectName("rdbCurComb");
    // PosReAll "1" selects all combinations; a missing value reads as "0", which selects only the
    // combinations already in the result.
    const bool all = SysIni && SysIni->ReadString(kSysSection, "PosReAll", "0") == "1";
    (all ? rdbAllComb : rdbCurComb)->setChecked(true);
    btnGenerate = new QPushButton(QStringLiteral("生成"));
    btnGenerate->setObjectName("btnGenerate");
    kind->addWidget(rdbAllComb);
    kind->addWidget(rdbCurComb);
    kind->addStretch(1);
    kind->addWidget(btnGenerate);
    lay->addLayout(kind);

    lay->addWidget(new QLabel(QStringLiteral("未选场次组合结果")));
    lvwPatterns = new QTreeWidget;
    lvwPatterns->setObjectName("lvwPatterns");
    lvwPatterns->setRootIsDecorated(false);
    lvwPatterns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwPatterns->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("组合")});
    MakeCopyableSortable(lvwPatterns, false);  // the user's order is the one that counts
    lvwPatterns->setContextMenuPolicy(Qt::CustomContextMenu);
    // The two number-sort actions are matched by pointer, and the odds actions by the kind stored
    // in their data. A dismissed menu returns null and does nothing.
    connect(lvwPatterns, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QMenu* sort = menu.addMenu(QStringLiteral("排序"));
        QAction* up = sort->addAction(QStringLiteral("按数字由小到大排序"));
        QAction* down = sort->addAction(QStringLiteral("按数字由大到小排序"));
        sort->addSeparator();
        AddOddsSortEntries(sort);
        QAction* chosen = menu.exec(lvwPatterns->viewport()->mapToGlobal(pos));
        if (chosen == up || chosen == down) SortPatterns(chosen == down);
        else if (chosen && chosen->data().isValid()) SortPatternsByOdds(chosen->data().toInt());
    });
    lay->addWidget(lvwPatterns, 1);
    auto* moves = new QHBoxLayout;
    // The button index i becomes MoveSelected's how: 0 moves to the top, 1 up, 2 down, 3 to the
    // bottom, 4 reverses.
    const char* captions[] = {"移到第一行", "上移", "下移", "移到最后一行", "倒序"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { MoveSelected(i); });
        moves->addWidget(b);
    }
    lay->addLayout(moves);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("每组保留注数：")));
    edtReCount = new QLineEdit("3");
    edtReCount->setObjectName("edtReCount");
    edtReCount->setMaxLength(4);
    // Digits only, at most four, so the keep count is 0..9999 as text; Execute still rejects empty
    // text and 0.
    edtReCount->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtReCount));
    bar->addWidget(edtReCount);
    bar->addStretch(1);
    btnExecute = new QPushButton(QStringLiteral("执行(&O)"));
    btnExecute->setObjectName("btnExecute");
    btnRestore = new QPushButton(QStringLiteral("恢复结果"));
    btnRestore->setObjectName("btnRestore");
    // Stays disabled until Execute commits a result.
    btnRestore->setEnabled(false);
    auto* btnClose = new QPushButton(QStringLiteral("关 闭"));
    bar->addWidget(btnExecute);
    bar->addWidget(btnRestore);
    bar->addWidget(btnClose);
    bar->addWidget(MakeHelpButton());
    lay->addLayout(bar);
    connect(btnGenerate, &QPushButton::clicked, this, [this] { Generate(); });
    connect(btnExecute, &QPushButton::clicked, this, [this] { Execute(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { Restore(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // The set is recorded and uncombined when the window opens.
    if (ResultChips && ResultChips->IsResultExists()) {
        // The undo action is enabled only when the record succeeded and a main window is present.
        // AssignResult makes the main window show the uncombined set.
        if (UnDoList->DoRecord() && main_) main_->actUndo->setEnabled(true);
        ResultChips->UnCombineResult();
        if (main_) main_->AssignResult(1, true);
    }
}

// Each match covers two adjacent mask slots: ticking match 2 sets slots 2 and 3.
TPosMask TfrmDelPosRepeat::Fixed() const {
    TPosMask m{};
    for (int i = 0; i < 4; ++i) m[i * 2] = m[i * 2 + 1] = chkMatch[i]->isChecked();
    return m;
}

// Positions are checked before anything is stored, so a rejected choice leaves both the ini values
// and the current patterns unchanged.
bool TfrmDelPosRepeat::Generate() {
    const TPosMask fixed = Fixed();
    if (const std::string m = CheckDedupPositions(fixed); !m.empty()) {
        ShowWarn(Q(m), this);
        return false;
    }
    if (SysIni) {
        SysIni->WriteString(kSysSection, "PosReCheck", PosMaskText(fixed));
        SysIni->WriteString(kSysSection, "PosReAll", rdbAllComb->isChecked() ? "1" : "0");
    }
    // Execute uses fixed_ and allComb_, not the check boxes, so changes to the boxes take effect
    // only after the next Generate.
    fixed_ = fixed;
    allComb_ = rdbAllComb->isChecked();
    patterns_ = DedupPatterns(ResultChips ? ResultChips->GetAllChipBin() : TArrBinChipF{}, fixed_, allComb_);
    ShowPatterns();
    return true;
}

void TfrmDelPosRepeat::ShowPatterns() {
    lvwPatterns->clear();
    QList<QTreeWidgetItem*> items;
    for (size_t i = 0; i < patterns_.size(); ++i)
        items << new QTreeWidgetItem(QStringList{QString::number(i + 1), Q(ChipText::Bracket(patterns_[i]))});
    lvwPatterns->addTopLevelItems(items);
}

// Reorders patterns_ according to the list selection and then selects the moved entries again.
void TfrmDelPosRepeat::MoveSelected(int how) {
    const int n = static_cast<int>(patterns_.size());
    // Reverse ignores the selection, and because it returns before the reselect, no row stays
    // selected.
    if (how == 4) {
        std::reverse(patterns_.begin(), patterns_.end());
        ShowPatterns();
        return;
    }
    std::vector<bool> sel(static_cast<size_t>(n), false);
    for (auto* it : lvwPatterns->selectedItems()) sel[static_cast<size_t>(lvwPatterns->indexOfTopLevelItem(it))] = true;
    TArrBinChipF chosen, rest;
    for (int i = 0; i < n; ++i) (sel[static_cast<size_t>(i)] ? chosen : rest).push_back(patterns_[static_cast<size_t>(i)]);
    // With nothing selected the order and the list are left as they are.
    if (chosen.empty()) return;
    std::vector<bool> now(static_cast<size_t>(n), false);
    // Chosen entries keep their relative order. Moving 2 of 5 to the bottom marks rows 3 and 4 as
    // selected.
    if (how == 0 || how == 3) {
        patterns_ = how == 0 ? chosen : rest;
        patterns_.insert(patterns_.end(), (how == 0 ? rest : chosen).begin(), (how == 0 ? rest : chosen).end());
        for (size_t i = 0; i < chosen.size(); ++i) now[how == 0 ? i : static_cast<size_t>(n) - chosen.size() + i] = true;
    } else {
        now = sel;
        // One step up (or down) for every selected entry whose neighbour is not selected.
        const int step = how == 1 ? -1 : 1;
        // The scan runs in the direction of the move, so an entry that was just swapped is never
        // moved twice. Example, moving up with rows 1 and 3 selected out of 5: row 1 swaps with 0
        // and row 3 swaps with 2, leaving 0 and 2 selected. A selected block already at the top
        // stays where it is.
        for (int k = 0; k < n; ++k) {
            const int i = how == 1 ? k : n - 1 - k;
            const int j = i + step;
            if (now[static_cast<size_t>(i)] && j >= 0 && j < n && !now[static_cast<size_t>(j)]) {
                std::swap(patterns_[static_cast<size_t>(i)], patterns_[static_cast<size_t>(j)]);
                now[static_cast<size_t>(i)] = false;
                now[static_cast<size_t>(j)] = true;
            }
        }
    }
    ShowPatterns();
    // ShowPatterns rebuilds the rows without any selection, so the moved entries are selected
    // again from now.
    for (int i = 0; i < n; ++i)
        if (now[static_cast<size_t>(i)]) lvwPatterns->topLevelItem(i)->setSelected(true);
}

// Ascending order comes from TBinChipF's operator<, and descending is that order reversed.
bool TfrmDelPosRepeat::SortPatterns(bool descending) {
    if (patterns_.empty()) {
        ShowWarn(QString::fromUtf8(kMsgDedupNoPatterns), this);
        return false;
    }
    std::sort(patterns_.begin(), patterns_.end());
    if (descending) std::reverse(patterns_.begin(), patterns_.end());
    ShowPatterns();
    return true;
}

void TfrmDelPosRepeat::AddOddsSortEntries(QMenu* menu) {
    // Working kinds 3..6 rank by the win/draw/loss odds, 7..10 by the goal-count odds; odd kinds
    // ascend, even kinds descend.
    for (int kind = 3; kind <= 10; ++kind) {
        if (kind == 7) menu->addSeparator();
        const QString odds = kind <= 6 ? QStringLiteral("胜平负") : QStringLiteral("进球数");
        // Kinds 3, 4, 7 and 8 are labelled by sum, and 5, 6, 9 and 10 by product.
        const QString measure = kind == 3 || kind == 4 || kind == 7 || kind == 8 ? QStringLiteral("和") : QStringLiteral("积");
        const QString order = kind % 2 ? QStringLiteral("(由小到大)") : QStringLiteral("(由大到小)");
        // The kind stored in the action's data is what the context-menu handler passes to
        // SortPatternsByOdds.
        menu->addAction(QStringLiteral("按%1赔率%2%3").arg(odds, measure, order))->setData(kind);
    }
}

// The patterns are turned into bracketed text, sorted by SortByBet and parsed back. An empty odds
// string or a false from SortByBet leaves patterns_ unchanged.
bool TfrmDelPosRepeat::SortPatternsByOdds(int kind) {
    if (patterns_.empty()) {
        ShowWarn(QString::fromUtf8(kMsgDedupNoPatterns), this);
        return false;
    }
    const std::string odds = CurrentOddsOrEdit(PatternOddsKind(kind), this);
    if (odds.empty()) return false;
    std::vector<std::string> texts;
    texts.reserve(patterns_.size());
    for (const auto& p : patterns_) texts.push_back(ChipText::Bracket(p));
    if (!SortByBet(texts, kind, odds)) return false;
    // Written back by index over texts.size() entries, so SortByBet has to return the same number
    // of texts it was given.
    for (size_t i = 0; i < texts.size(); ++i) patterns_[i] = ChipText::Read(texts[i]);
    ShowPatterns();
    return true;
}

// Runs work behind the progress bar and shows a warning on failure, using RunFailureText({}) when
// no failure text was given. It returns what RunBehindProgressBar returns.
bool RunResultWork(const std::function<void(IProgress&)>& work, QWidget* owner) {
    return RunBehindProgressBar(work, [owner](const std::string& failure) {
        ShowWarn(Q(failure.empty() ? RunFailureText({}) : failure), owner);
    });
}

// Checks that patterns exist, that the keep count is at least 1 and that a result exists, in that
// order, before any work starts.
bool TfrmDelPosRepeat::Execute() {
    if (patterns_.empty()) {
        ShowWarn(QString::fromUtf8(kMsgDedupNoPatterns), this);
        btnGenerate->setFocus();
        return false;
    }
    int64_t keep = 0;
    if (!ParseCountText(S(edtReCount->text()), keep, true) || keep < 1) {
        ShowWarn(QString::fromUtf8(kMsgDedupKeep), this);
        return false;
    }
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowWarn(Q(kMsgResultEmpty), this);
        return false;
    }
    // Snapshots of the result and the saved settings, captured by reference by the work lambda;
    // they live until RunResultWork returns.
    const TArrBinChipF recs = ResultChips->GetAllChipBin();
    const TPosMask fixed = fixed_;
    const TArrBinChipF patterns = patterns_;
    const bool allComb = allComb_;
    TArrBinChipF kept;
    bool done = false;
    const bool ran = RunResultWork(
        [&](IProgress& progress) {
            done = DedupByPositions(Uncombined(recs), fixed, patterns, keep, allComb, kept, progress);
        },
        this);
    // Cancelled (or failed): the set stays as it was and nothing is recorded.
    if (!ran || !done) return false;
    // The count is taken before the commit so that DedupReport can compare it with the new
    // LineTotal.
    const int64_t before = ResultChips->LineTotal;
    CommitMainResult(main_, kept);
    btnRestore->setEnabled(true);
    ShowMsg(Q(DedupReport(before, ResultChips->LineTotal)), this);
    return true;
}

// Steps the undo list back once. The button is disabled whether or not the step works, and
// LastError decides between the warning and the refresh of the main window.
bool TfrmDelPosRepeat::Restore() {
    UnDoList->Back();
    btnRestore->setEnabled(false);
    if (!UnDoList->LastError().empty()) {
        ShowWarn(QString::fromUtf8(kMsgDedupRestoreFailed), this);
        return false;
    }
    if (main_) {
        main_->actRedo->setEnabled(true);
        main_->AssignResult(1, true);
    }
    return true;
}

namespace {
const TMenuRegistrar reg("定位去重复结果", [](TfrmMain& w) {
    TfrmDelPosRepeat dlg(&w, &w);
    dlg.exec();
});
}  // namespace

}  // namespace qzd::gui
