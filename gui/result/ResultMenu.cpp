// The result menu's own entries: sorting, random reorder, copy, edit, add, delete, clear and the
// restore of the compound bet; and the helpers the result windows share.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "chip/ChipFrames.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "result/ResultForms.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

// Writes the set through CommitResult and enables Undo only when that call reports the set was
// recorded. With a null main only the set is written; otherwise the list jumps to page 1, so
// callers that want another page call AssignResult again afterwards.
void CommitMainResult(TfrmMain* main, const TArrBinChipF& recs) {
    const bool recorded = CommitResult(*ResultChips, recs, UnDoList);
    if (main) {
        if (recorded) main->actUndo->setEnabled(true);
        main->AssignResult(1, true);
        main->SetModified();
    }
}

// Reads column 0 of each selected row as its serial and skips rows whose text is not a positive
// number. The scope is a span: selecting serials 7, 3 and 12 gives First 3 and Last 12, so
// unselected rows between them fall inside it.
TResultScope SelectedSerials(TfrmMain* main) {
    TResultScope s;
    if (!main) return s;
    for (const auto& idx : main->lstResult->selectionModel()->selectedRows()) {
        auto* it = main->lstResult->item(idx.row(), 0);
        bool ok = false;
        const int64_t serial = it ? it->text().toLongLong(&ok) : 0;
        if (!ok || serial <= 0) continue;
        s.First = s.First == 0 ? serial : std::min(s.First, serial);
        s.Last = std::max(s.Last, serial);
    }
    return s;
}

void MakeCopyableSortable(QTreeWidget* list, bool sortable) {
    if (sortable) {
        // An indicator on column -1 means no column is sorted yet, so rows keep their insertion
        // order until a header is clicked.
        list->header()->setSortIndicator(-1, Qt::AscendingOrder);
        list->setSortingEnabled(true);
    }
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* copy = new QShortcut(QKeySequence::Copy, list);
    // WidgetShortcut makes Ctrl+C act only while this list has focus, so several lists in one
    // window do not clash.
    copy->setContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QShortcut::activated, list, [list] {
        QStringList rows;
        for (auto* it : list->selectedItems()) {
            QStringList cols;
            for (int c = 0; c < list->columnCount(); ++c) cols << it->text(c);
            rows << cols.join('\t');
        }
        // Columns are joined by tabs and rows by CRLF, and the text also ends with CRLF.
        QApplication::clipboard()->setText(rows.join("\r\n") + "\r\n");
    });
}

TfrmChipEdit::TfrmChipEdit(const QString& chip, QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmChipEdit");
    setWindowTitle(QStringLiteral("投注结果编辑"));
    auto* lay = new QVBoxLayout(this);
    fraChip = new TfraLotFsChip;
    lblInfo = new QLabel(QStringLiteral("您选择了 0 个号码，共 0 注"));
    lblInfo->setObjectName("lblInfo");
    fraChip->SetLabelInfo(lblInfo);
    fraChip->SetChip(S(chip));
    lay->addWidget(fraChip);
    lay->addWidget(lblInfo);
    auto* box = new QDialogButtonBox;
    box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
}

std::string TfrmChipEdit::Chip() const { return fraChip->GetChip(); }

namespace {

TArrBinChipF MainRecords() { return ResultChips ? ResultChips->GetAllChipBin() : TArrBinChipF{}; }

// The serial number and text of the current row of the main list (0 when it is no data row).
int64_t CurrentSerial(TfrmMain& w, QString* text = nullptr) {
    // A row whose chip text has three characters or fewer is not treated as a data row.
    // Non-numeric serial text converts to 0, which callers reject like "no row".
    const int row = w.lstResult->currentRow();
    auto* num = row >= 0 ? w.lstResult->item(row, 0) : nullptr;
    auto* chip = row >= 0 ? w.lstResult->item(row, 1) : nullptr;
    if (!num || !chip || chip->text().size() <= 3) return 0;
    if (text) *text = chip->text();
    return num->text().toLongLong();
}

void SortResult(TfrmMain& w, int kind) {
    // With fewer than two records there is nothing to order, so nothing is recorded either.
    if (!ResultChips || ResultChips->RecordCount < 2) return;
    // Kinds 23..30 are the odds sorts of kSorts. When the prepare action is registered and returns
    // false, the sort stops before anything is recorded. When it is not registered, the sort runs
    // without it.
    if (kind >= 23 && kind <= 30) {
        if (const TNamedAction* prepare = FindNamedAction(kActOddsSortPrepare)) {
            TActionArgs args;
            args.Main = &w;
            args.Parent = &w;
            args.Kind = kind;
            if (!(*prepare)(args)) return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Recorded first: an odds sort uncombines the set even when it then finds no odds.
    if (UnDoList->DoRecord()) w.actUndo->setEnabled(true);
    // The callback lets Sort put a yes/no question to the user while it works.
    ResultChips->Sort(kind, NullProgress(), [&w](const std::string& q) {
        return ShowQuestion(Q(q), QMessageBox::Yes | QMessageBox::No, &w) == QMessageBox::Yes;
    });
    QApplication::restoreOverrideCursor();
    w.AssignResult(1, true);
}

struct SortEntry {
    const char* caption;
    int kind;
};
// Each caption becomes a menu entry, and its kind is passed unchanged to ResultChips->Sort.
constexpr SortEntry kSorts[] = {
    {"按字母顺序", 1},           {"按投注注数(由小到大)", 21},   {"按投注注数(由大到小)", 22},
    {"按波胆赔率和(由小到大)", 23}, {"按波胆赔率和(由大到小)", 24}, {"按波胆赔率积(由小到大)", 25},
    {"按波胆赔率积(由大到小)", 26}, {"按进球数赔率和(由小到大)", 27}, {"按进球数赔率和(由大到小)", 28},
    {"按进球数赔率积(由小到大)", 29}, {"按进球数赔率积(由大到小)", 30},
};

// Runs at static initialisation and registers one handler per kSorts entry. Each lambda captures
// its own kind by value.
const bool sortsRegistered = [] {
    for (const auto& s : kSorts) {
        const int kind = s.kind;
        RegisterMenuHandler(QString::fromUtf8(s.caption), [kind](TfrmMain& w) { SortResult(w, kind); });
    }
    return true;
}();

const TMenuRegistrar randSort("乱序重排", [](TfrmMain& w) {
    TArrBinChipF recs = MainRecords();
    if (recs.size() < 2) return;
    // The clock seed gives a different order on each run.
    ShuffleRecords(recs, ClockSeed());
    CommitMainResult(&w, recs);
});

const TMenuRegistrar copySel("复制选中注(&C)", [](TfrmMain& w) {
    if (!w.HasResult()) return;
    QStringList lines;
    auto rows = w.lstResult->selectionModel()->selectedRows();
    // Rows are ordered by descending row index, so the clipboard holds the selected lines from the
    // bottom of the page upward, each ending in CRLF.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.row() > b.row(); });
    for (const auto& idx : rows)
        if (auto* it = w.lstResult->item(idx.row(), 1)) lines << it->text() + "\r\n";
    QApplication::clipboard()->setText(lines.join(QString()));
});

const TMenuRegistrar editChip("投注编辑(&E)", [](TfrmMain& w) {
    QString text;
    const int64_t serial = CurrentSerial(w, &text);
    // Serials run from 1 to RecordCount and index recs as serial-1, so anything outside that range
    // is refused.
    if (serial <= 0 || serial > ResultChips->RecordCount) return;
    TfrmChipEdit dlg(text, &w);
    if (dlg.exec() != QDialog::Accepted) return;
    TArrBinChipF recs = MainRecords();
    recs[static_cast<size_t>(serial - 1)] = ChipText::Read(dlg.Chip());
    // This is the page that holds the edited record. For example, serial kPageSize+1 gives
    // (kPageSize)/kPageSize+1 = page 2.
    const int page = static_cast<int>((serial - 1) / kPageSize) + 1;
    // Read before the commit, because the commit redraws the list at page 1.
    const int row = w.lstResult->currentRow();
    CommitMainResult(&w, recs);
    w.AssignResult(page, true);
    w.lstResult->selectRow(row);
});

const TMenuRegistrar addChip("添加投注", [](TfrmMain& w) {
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowWarn(Q(kMsgResultEmpty), &w);
        return;
    }
    QString text;
    // The current row's text, or an empty text when there is none, is the starting chip in the
    // editor.
    CurrentSerial(w, &text);
    TfrmChipEdit dlg(text, &w);
    if (dlg.exec() != QDialog::Accepted) return;
    TArrBinChipF recs = MainRecords();
    recs.push_back(ChipText::Read(dlg.Chip()));
    CommitMainResult(&w, recs);
    // The new record is last, so the last page is shown and its last row selected.
    w.AssignResult(ResultChips->PageCount(), true);
    w.lstResult->selectRow(w.lstResult->rowCount() - 1);
});

const TMenuRegistrar deleteSel("删除选中注", [](TfrmMain& w) {
    if (!w.HasResult()) return;
    const TResultScope s = SelectedSerials(&w);
    if (s.First <= 0) return;
    TArrBinChipF recs = MainRecords();
    // Last is clamped to the set size before erasing. First 3 and Last 5 remove indices 2..4,
    // which are serials 3, 4 and 5.
    const int64_t last = std::min<int64_t>(s.Last, static_cast<int64_t>(recs.size()));
    recs.erase(recs.begin() + (s.First - 1), recs.begin() + last);
    // Read before the commit resets the list to page 1. It is then clamped to 1..PageCount,
    // because the set may have lost whole pages.
    const int page = w.edtPage->text().toInt();
    CommitMainResult(&w, recs);
    w.AssignResult(std::max(1, std::min(page, ResultChips->PageCount())), true);
});

const TMenuRegistrar clearAll("全部清除", [](TfrmMain& w) {
    if (ShowQuestion(QString::fromUtf8(kMsgClearAsk), QMessageBox::Yes | QMessageBox::No, &w) != QMessageBox::Yes)
        return;
    // Clearing goes through the commit as well, so the empty set is journaled and can be undone.
    CommitMainResult(&w, {});
});

const TMenuRegistrar restoreChip("投注结果还原", [](TfrmMain& w) {
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowWarn(QString::fromUtf8(kMsgRestoreEmpty), &w);
        return;
    }
    // The union of every record goes into the main window's chip frame as bracket text. The set
    // itself is not changed.
    const TBinChipF chip = UnionOfRecords(MainRecords());
    w.fraChip->SetChip(ChipText::Bracket(chip));
    ShowMsg(Q(RestoreReport(chip)), &w);
});

}  // namespace
}  // namespace qzd::gui
