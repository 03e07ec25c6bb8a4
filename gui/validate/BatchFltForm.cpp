/*
 * Builds the batch-filter window for either level: a checkable list of files, a tolerance range,
 * and buttons to load or save the list, open the check window or run the filter. The widgets and a
 * TBatchList are converted back and forth by List and SetList, and every load, save, check and run
 * reads the list through List(). On the first show, the list kept in LastListFile is restored, and
 * every done() writes it back. The run calls the engine for the level behind the progress bar,
 * with the engine's questions routed to the UI thread by GuiBatchEnv. The check window receives a
 * copy of the list.
 */
#include "BatchFltForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ValidateForms.h"
#include "filter/ProgressForm.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "shell/AppPaths.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "validate/FltValidate.h"

namespace qzd::gui {

namespace {

// File types offered when the first level adds entries; the second level adds batch lists through
// kZcbFilter instead.
const char* kZcpFilter = "投注方案文件(*.zcp)|*.zcp";

// The object name lets other code find the button by name.
QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// The engine's question, asked on the user-interface thread while a run waits for the answer.
TBatchEnv GuiBatchEnv(QWidget* owner) {
    TBatchEnv env;
    // Ask is called from the running engine; yes is captured by reference, so RunOnUi must run the
    // lambda before it returns, and owner must outlive the run.
    env.Ask = [owner](const std::string& q) {
        bool yes = false;
        RunOnUi([&] { yes = ShowQuestion(Q(q), QMessageBox::Yes | QMessageBox::No, owner) == QMessageBox::Yes; });
        return yes;
    };
    // The engine gets the global settings object as it is; elsewhere in this code SysIni is tested
    // for null before use.
    env.Settings = SysIni;
    return env;
}

}  // namespace

// secondLevel selects the object name, the titles, the labels, the file types and the kept list
// file; both levels share the same layout.
TfrmBaseBatchFlt::TfrmBaseBatchFlt(TfrmMain* main, bool secondLevel, QWidget* parent)
    : TfrmFileBase(parent), main_(main), second_(secondLevel) {
    setObjectName(second_ ? "frmBatBatFlt" : "frmBatchFlt");
    setWindowTitle(second_ ? QStringLiteral("批量批量方案过滤") : QStringLiteral("批量方案过滤"));
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(second_ ? QStringLiteral(" 批量批量过滤设置 ") : QStringLiteral(" 批量过滤设置 "));
    auto* bl = new QVBoxLayout(box);
    bl->addWidget(new QLabel(second_ ? QStringLiteral(" 容错 — 批量过滤方案文件") : QStringLiteral(" 容错 — 过滤方案文件")));
    auto* mid = new QHBoxLayout;
    lstFiles = new QListWidget;
    lstFiles->setObjectName("lstFiles");
    mid->addWidget(lstFiles, 1);
    auto* side = new QVBoxLayout;
    btnAdd = Button(QStringLiteral("添加文件"), "btnAdd");
    btnDelete = Button(QStringLiteral("删除文件"), "btnDelete");
    btnUp = Button(QStringLiteral("文件上移"), "btnUp");
    btnDown = Button(QStringLiteral("文件下移"), "btnDown");
    btnDeleteAll = Button(QStringLiteral("全部删除"), "btnDeleteAll");
    btnSelectAll = Button(QStringLiteral("全选"), "btnSelectAll");
    btnClearAll = Button(QStringLiteral("全清"), "btnClearAll");
    for (auto* b : {btnAdd, btnDelete, btnUp, btnDown, btnDeleteAll, btnSelectAll, btnClearAll}) side->addWidget(b);
    side->addStretch(1);
    lblCounter = new QLabel(QStringLiteral("0/0"));
    lblCounter->setObjectName("lblCounter");
    side->addWidget(lblCounter);
    mid->addLayout(side);
    bl->addLayout(mid);
    bl->addWidget(new QLabel(second_ ? QStringLiteral(" 注意：请在需要批量容错的批量过滤方案前打勾。")
                                     : QStringLiteral("注意：请在需要批量容错的过滤方案前打勾。")));
    auto* tol = new QHBoxLayout;
    chkCanErr = new QCheckBox;
    chkCanErr->setObjectName("chkCanErr");
    edtCanErr1 = new QSpinBox;
    edtCanErr1->setObjectName("edtCanErr1");
    edtCanErr2 = new QSpinBox;
    edtCanErr2->setObjectName("edtCanErr2");
    for (auto* e : {edtCanErr1, edtCanErr2}) {
        // The bounds stay disabled until chkCanErr is ticked; the toggled handler below enables
        // both.
        e->setRange(0, kBatchTolMax);
        e->setEnabled(false);
    }
    tol->addWidget(chkCanErr);
    tol->addWidget(edtCanErr1);
    tol->addWidget(new QLabel(QStringLiteral("≤批量容错≤")));
    tol->addWidget(edtCanErr2);
    tol->addStretch(1);
    bl->addLayout(tol);
    root->addWidget(box, 1);

    auto* bottom = new QHBoxLayout;
    btnLoad = Button(QStringLiteral("调出设置"), "btnLoad");
    btnSaveSet = Button(QStringLiteral("保存设置"), "btnSaveSet");
    btnValidate = Button(QStringLiteral("过滤校验"), "btnValidate");
    btnFilter = Button(QStringLiteral("批量过滤"), "btnFilter");
    btnClose = Button(QStringLiteral("关 闭"), "btnClose");
    btnHelp = Button(QStringLiteral("帮 助"), "btnHelp");
    for (auto* b : {btnLoad, btnSaveSet}) bottom->addWidget(b);
    bottom->addStretch(1);
    for (auto* b : {btnValidate, btnFilter, btnClose, btnHelp}) bottom->addWidget(b);
    root->addLayout(bottom);

    connect(chkCanErr, &QCheckBox::toggled, this, [this](bool on) {
        edtCanErr1->setEnabled(on);
        edtCanErr2->setEnabled(on);
    });
    // The counter shows the current row counted from 1 over the row count, so it must follow
    // selection changes.
    connect(lstFiles, &QListWidget::currentRowChanged, this, [this] { RefreshCounter(); });
    // listFilter is the type of the list file itself (zbb for the second level, zcb for the
    // first); added entries are one level down (zcb or zcp).
    const QString listFilter = second_ ? QString::fromUtf8(kZbbFilter) : QString::fromUtf8(kZcbFilter);
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        const QString picked = ChooseOpenFile(this, second_ ? QString::fromUtf8(kZcbFilter) : QString::fromUtf8(kZcpFilter),
                                              Q(DefaultChipDir), true);
        // The picked paths come back joined by newlines; empty pieces are dropped here, and
        // AddFiles trims each one.
        if (!picked.isEmpty()) AddFiles(picked.split('\n', Qt::SkipEmptyParts));
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        // With no current row, takeItem returns null and deleting null does nothing.
        delete lstFiles->takeItem(lstFiles->currentRow());
        RefreshCounter();
    });
    connect(btnUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { Move(1); });
    connect(btnDeleteAll, &QPushButton::clicked, this, [this] {
        if (ShowQuestion(QStringLiteral("确实要删除列表中的全部文件吗？\n备注：这些文件只是从列表中删除，不会被从硬盘删除！"),
                         QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
            return;
        lstFiles->clear();
        RefreshCounter();
    });
    // One loop wires both buttons; each lambda captures its own check state by value.
    for (auto [b, state] : {std::pair{btnSelectAll, Qt::Checked}, std::pair{btnClearAll, Qt::Unchecked}})
        connect(b, &QPushButton::clicked, this, [this, state] {
            for (int i = 0; i < lstFiles->count(); ++i) lstFiles->item(i)->setCheckState(state);
        });
    connect(btnLoad, &QPushButton::clicked, this, [this, listFilter] {
        const QString f = ChooseOpenFile(this, listFilter, Q(DefaultChipDir));
        // On success the whole list and the tolerance are replaced; on failure the window is left
        // as it was.
        if (!f.isEmpty() && !LoadFilter(f)) ShowWarn(Q(kMsgOpenResultFailed), this);
    });
    connect(btnSaveSet, &QPushButton::clicked, this, [this, listFilter] {
        // The suggested name is the current issue followed by "批量方案", with the extension of the
        // level.
        const QString f = ChooseSaveFile(this, listFilter, Q(DefaultChipDir), Q(CurIssue) + QStringLiteral("批量方案"),
                                         second_ ? "zbb" : "zcb");
        if (!f.isEmpty() && !SaveFilter(f)) ShowWarn(QStringLiteral("对不起，保存文件失败！"), this);
    });
    connect(btnValidate, &QPushButton::clicked, this, [this] { OpenValidate(); });
    connect(btnFilter, &QPushButton::clicked, this, [this] { DoBatchFilter(); });
    // Closing goes through reject and so through done(), which saves the list.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 460);
}

// kLastBBName for the second level and kLastBatName for the first, made absolute.
std::string TfrmBaseBatchFlt::LastListFile() const { return GetAbsolutePath(second_ ? kLastBBName : kLastBatName); }

// Passing lstFiles as parent appends the item at the end; it is made user-checkable so the tick
// can be toggled.
void TfrmBaseBatchFlt::AddEntry(const TBatchEntry& e) {
    auto* item = new QListWidgetItem(Q(e.Path), lstFiles);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(e.Ticked ? Qt::Checked : Qt::Unchecked);
}

TBatchList TfrmBaseBatchFlt::List() const {
    TBatchList l;
    // The bounds are read even when tolerance is off; SetList shows 0 for them in that case.
    l.Tol = {chkCanErr->isChecked(), edtCanErr1->value(), edtCanErr2->value()};
    for (int i = 0; i < lstFiles->count(); ++i)
        l.Entries.push_back({S(lstFiles->item(i)->text().trimmed()), lstFiles->item(i)->checkState() == Qt::Checked});
    return l;
}

void TfrmBaseBatchFlt::SetList(const TBatchList& list) {
    lstFiles->clear();
    for (const auto& e : list.Entries) AddEntry(e);
    chkCanErr->setChecked(list.Tol.On);
    // Stored bounds are shown only when tolerance is on: a stored {off, 2, 5} appears unticked
    // with 0 and 0.
    edtCanErr1->setValue(list.Tol.On ? list.Tol.Min : 0);
    edtCanErr2->setValue(list.Tol.On ? list.Tol.Max : 0);
    RefreshCounter();
}

void TfrmBaseBatchFlt::AddFiles(const QStringList& files) {
    for (const QString& f : files) {
        const QString path = f.trimmed();
        if (path.isEmpty()) continue;
        // An exact match against the trimmed path triggers the question; answering Yes adds a
        // second, ticked copy.
        if (!lstFiles->findItems(path, Qt::MatchExactly).isEmpty() &&
            ShowQuestion(QStringLiteral("该过滤方案文件已经存在，确实需要再次添加吗？\n") + path, QMessageBox::Yes | QMessageBox::No,
                         this) != QMessageBox::Yes)
            continue;
        AddEntry({S(path), true});
    }
    RefreshCounter();
}

// Moves the current row by delta. For example, row 0 with delta -1 gives -1 and returns; row 3 of
// 4 with delta +1 gives 4, which is at or past the count, and returns; with no selection (-1) it
// also returns.
void TfrmBaseBatchFlt::Move(int delta) {
    const int row = lstFiles->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= lstFiles->count()) return;
    QListWidgetItem* item = lstFiles->takeItem(row);  // keeps its tick
    lstFiles->insertItem(to, item);
    // Keeping the moved item current lets repeated clicks keep moving it; the row change also
    // refreshes the counter.
    lstFiles->setCurrentRow(to);
}

void TfrmBaseBatchFlt::RefreshCounter() {
    // For example, five rows with none selected show "0/5".
    lblCounter->setText(QStringLiteral("%1/%2").arg(lstFiles->currentRow() + 1).arg(lstFiles->count()));
}

bool TfrmBaseBatchFlt::LoadFilter(const QString& path) {
    TBatchList l;
    if (!LoadBatchList(S(path), l)) return false;
    SetList(l);
    return true;
}

bool TfrmBaseBatchFlt::SaveFilter(const QString& path) { return SaveBatchList(S(path), List()); }

std::string TfrmBaseBatchFlt::PrepareFilter() const {
    // With no result set the engine is given 0 lines; a non-empty answer is the reason the run is
    // refused.
    return BatchPrepare(ResultChips ? ResultChips->LineTotal : 0, List());
}

std::string TfrmBaseBatchFlt::DoBatchFilter() {
    // The same gate as OpenValidate; a refusal is shown and returned without touching the result
    // set.
    std::string msg = PrepareFilter();
    if (!msg.empty()) {
        ShowMsg(Q(msg), this);
        return msg;
    }
    // The undo record is taken before the run, and the main window's undo action is enabled
    // according to its outcome.
    if (UnDoList && main_) main_->actUndo->setEnabled(UnDoList->DoRecord());
    const TBatchList list = List();
    const TBatchEnv env = GuiBatchEnv(this);
    TChipStream removed;
    TBatchRunResult r;
    // removed collects the lines the run takes out; the level chooses which engine runs.
    RunValidateWork([&](IProgress& p) {
        r = second_ ? RunBatBatFilter(list, *ResultChips, removed, p, env) : RunBatchFilter(list, *ResultChips, removed, p, env);
    });
    // Only after a completed run do the removed lines replace the set that the 被滤除注校验 page checks.
    if (r.Done && FltResultChips) *FltResultChips = removed;
    // The main window's result is refreshed whether or not the run completed.
    if (main_) main_->AssignResult(1, true);
    if (!r.Message.empty()) ShowMsg(Q(r.Message), this);
    return r.Message;
}

void TfrmBaseBatchFlt::OpenValidate() {
    const std::string msg = PrepareFilter();
    if (!msg.empty()) {
        ShowWarn(Q(ValidateFailureText(msg)), this);
        return;
    }
    // The modal check window gets a copy of the list, so later edits here do not reach it.
    TfrmBatchFltValidate w(main_, List(), second_, this);
    w.exec();
}

void TfrmBaseBatchFlt::showEvent(QShowEvent* e) {
    TfrmFileBase::showEvent(e);
    // loaded_ restores the kept list only on the first show, so edits survive hiding and showing
    // the window.
    if (loaded_) return;
    loaded_ = true;
    TBatchList l;
    // If the file is missing or unreadable, the list stays as it is.
    if (LoadBatchList(LastListFile(), l)) SetList(l);
}

void TfrmBaseBatchFlt::done(int r) {
    // The list is saved on every close, whatever the result of the dialog; a failed save is not
    // reported.
    SaveBatchList(LastListFile(), List());
    TfrmFileBase::done(r);
}

// ------------------------------------------------------------------------------------------------
// The check windows of the two levels

TfrmBatchFltValidate::TfrmBatchFltValidate(TfrmMain* main, TBatchList list, bool secondLevel, QWidget* parent)
    : TfrmFltValidateBase(main, secondLevel ? QStringLiteral("批量批量方案过滤校验") : QStringLiteral("批量方案过滤校验"), parent),
      list_(std::move(list)),
      second_(secondLevel) {
    // Only the second level adds the two-character special code, kept in SysIni under
    // frmBatBatFltValidate whenever editing ends.
    setObjectName(second_ ? "frmBatBatFltValidate" : "frmBatchFltValidate");
    if (second_) {
        edtSpecCode = new QLineEdit;
        edtSpecCode->setObjectName("edtSpecCode");
        edtSpecCode->setMaxLength(2);
        edtSpecCode->setMaximumWidth(40);
        if (SysIni) edtSpecCode->setText(Q(SysIni->ReadString("frmBatBatFltValidate", "edtSpecCode", "")));
        // The base builds this row as the label (0), the line (1) and the history button (2), so
        // "+" and the code go right after the line.
        auto* row = static_cast<QHBoxLayout*>(singleRow_->layout());
        row->insertWidget(2, new QLabel(QStringLiteral("+")));
        row->insertWidget(3, edtSpecCode);
        connect(edtSpecCode, &QLineEdit::editingFinished, this, [this] {
            if (SysIni) SysIni->WriteString("frmBatBatFltValidate", "edtSpecCode", S(edtSpecCode->text()));
        });
    }
}

// For example, line "01230123" with code "05" gives "01230123 + 05"; a code shorter than two
// characters is left off.
QString TfrmBatchFltValidate::TypedLine() const {
    const QString line = TfrmFltValidateBase::TypedLine();
    // The special code is shown with the line; the check reads the eight codes only.
    if (edtSpecCode && edtSpecCode->text().trimmed().size() == 2) return line + " + " + edtSpecCode->text().trimmed();
    return line;
}

// Runs the check for the level behind the progress bar. When the work fails or is cancelled, false
// is returned with msg empty, because the wrapper has already warned; an engine message is passed
// back through msg.
bool TfrmBatchFltValidate::FilterValidate(const TArrBinChipF& lines, bool showAll, std::string& html, std::string& msg) {
    const TBatchEnv env = GuiBatchEnv(this);
    TBatchCheck c;
    const bool ok = RunValidateWork([&](IProgress& p) {
        c = second_ ? CheckBatBat(list_, lines.data(), lines.size(), p, env) : CheckBatch(list_, lines.data(), lines.size(), p, env);
    });
    if (!ok) return false;
    if (!c.Message.empty()) {
        msg = c.Message;
        return false;
    }
    // The second-level report ignores showAll.
    html = second_ ? BatBatCheckHtml(c, list_) : BatchCheckHtml(c, list_, showAll);
    return true;
}

namespace {
// Each menu entry builds a fresh modal window on the stack; its list comes back from the kept file
// when it is first shown.
const TMenuRegistrar regBatch("批量方案过滤", [](TfrmMain& m) {
    TfrmBatchFlt w(&m, &m);
    w.exec();
});
const TMenuRegistrar regBatBat("批量批量方案过滤", [](TfrmMain& m) {
    TfrmBatBatFlt w(&m, &m);
    w.exec();
});
}  // namespace

}  // namespace qzd::gui
