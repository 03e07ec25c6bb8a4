/*
 * Builds and drives the 超级媒体过滤 window. Each list row is one super media line whose "Y|"/"n|" mark
 * is kept as the item's check state, not in its text. Lines() rebuilds the marked lines and
 * SetLines() splits them back, so most operations read Lines(), change them through TSupMediaEdit,
 * TMediaTemplateFile or TSupMTFilter, and write them back. The editor holds one line; in 批量修改 mode
 * its change signals rewrite the same field in the selected rows. The batch page turns files and
 * bounds into a TMediaBatch that is run or checked.
 */
#include "media/SupMediaForm.h"

#include <QButtonGroup>
#include <algorithm>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "data/Database.h"
#include "data/MediaFunc.h"
#include "filter/AdvHelpers.h"
#include "filter/ExecuteFilter.h"
#include "filter/FltRowMarks.h"
#include "filter/FltText.h"
#include "filter/MediaEdit.h"
#include "filter/MediaFilters.h"
#include "filter/MediaTemplate.h"
#include "main/FeatureHooks.h"
#include "media/MediaGuiHelp.h"
#include "media/MediaTemplateForms.h"
#include "media/HistForms.h"
#include "media/SupFltShotSet.h"
#include "model/LotteryGlobals.h"
#include "stat/MTStatForm.h"
#include "validate/ValidateForms.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"

namespace qzd::gui {

using media::Button;
using media::ComboValue;
using media::RangeCombo;
using media::SetComboValue;

namespace {
const QString kJsmFilter = QStringLiteral("超级媒体文件(*.jsm)|*.jsm");
const QString kImportFilter =
    QStringLiteral("超级媒体文件(*.jsm)|*.jsm|投注结果文件(*.txt)|*.txt|投注结果文件(*.zc)|*.zc");
const QString kFltFilter = QStringLiteral("过滤设置文件(*.flt)|*.flt");

constexpr const char* kSupMediaSection = "SupMedia";

// The issue of the current history data. It names the default .jsm file and is the issue read from
// and written to the database.
std::string IssueOfWindow() { return THistData::CurrentIssue(); }

QString UserDir() { return Q(DefaultChipDir); }

// Whether a text holds at least one line of a super media file (what a .jsm import takes).
bool HasSupMediaLine(const std::string& text) {
    for (const auto& l : qzd::SplitFltLines(text)) {
        TSupMTFilter::TItem item;
        // Lines of two characters or fewer are skipped before parsing. One line that parses is
        // enough, so a file that also holds other lines still counts.
        if (Utf8Length(l) > 2 && TSupMTFilter::ParseItem(l, item)) return true;
    }
    return false;
}
}  // namespace

TfrmFltSupMedia::TfrmFltSupMedia(QWidget* parent) : TfrmSupFltBase(QStringLiteral("超级媒体过滤"), parent) {
    setObjectName("frmFltSupMedia");
    setWindowTitle(QStringLiteral("超级媒体过滤"));
    BuildEditor();
    BuildButtons();
    BuildBatchPage();
    // Every line of the list carries its check mark ("Y" checked, "n" not).
    connect(lstFilter->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r) {
            QListWidgetItem* it = lstFilter->item(r);
            // Rows that are already checkable are skipped, so only new rows get the flag and a
            // default Checked state. SetLines overrides that state right after each addItem.
            if (!it || (it->flags() & Qt::ItemIsUserCheckable)) continue;
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Checked);
        }
    });
    // A line marked "n" stays in the text but takes no part; it is shown as such.
    connect(lstFilter, &QListWidget::itemChanged, this,
            [](QListWidgetItem* it) { MarkIdleItem(it, it->checkState() != Qt::Checked); });
    resize(900, 560);
}

void TfrmFltSupMedia::BuildEditor() {
    auto* g = new QGridLayout(pnlEdit);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("媒体名称：")), 0, 0);
    cbxMediaName = new QComboBox;
    cbxMediaName->setObjectName("cbxMediaName");
    cbxMediaName->setEditable(true);
    // Names are loaded only when the database is connected. Otherwise the list stays empty, though
    // a name can still be typed.
    if (dmLottery.Connected())
        for (const auto& n : Q(TMediaFunc::GetAllMTName()).split("\r\n", Qt::SkipEmptyParts)) cbxMediaName->addItem(n);
    // Clears the edit text so the editor starts with no name, even though items were added.
    cbxMediaName->setCurrentText({});
    g->addWidget(cbxMediaName, 0, 1, 1, 4);
    fraChip = new TfraLotFsChip;
    g->addWidget(fraChip, 1, 0, 1, 5);
    // The editor defaults are hits 4 to 6 and tolerance 2 to 8, each picked from 0 to 8.
    // EditorRanges hands these values to every imported line until the user changes them.
    cbxMin = RangeCombo("cbxMin", 0, 8, 4);
    cbxMax = RangeCombo("cbxMax", 0, 8, 6);
    cbxMin2 = RangeCombo("cbxMin2", 0, 8, 2);
    cbxMax2 = RangeCombo("cbxMax2", 0, 8, 8);
    g->addWidget(cbxMin, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("≤命中场数≤")), 2, 1);
    g->addWidget(cbxMax, 2, 2);
    g->addWidget(cbxMin2, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("≤容错场数≤")), 3, 1);
    g->addWidget(cbxMax2, 3, 2);
    rdbKeep = new QRadioButton(QStringLiteral("保留"));
    rdbKeep->setObjectName("rdbKeep");
    rdbKeep->setChecked(true);
    rdbDelete = new QRadioButton(QStringLiteral("滤除"));
    rdbDelete->setObjectName("rdbDelete");
    g->addWidget(rdbKeep, 2, 3);
    g->addWidget(rdbDelete, 3, 3);
    // All four radio buttons share pnlEdit as parent, so the mode buttons get their own group.
    // Left ungrouped, Qt's auto-exclusivity would merge 普通模式/批量修改 with 保留/滤除 into one exclusive
    // set.
    auto* modes = new QButtonGroup(this);
    rdbEditMod = new QRadioButton(QStringLiteral("普通模式"));
    rdbEditMod->setObjectName("rdbEditMod");
    rdbModifyMod = new QRadioButton(QStringLiteral("批量修改"));
    rdbModifyMod->setObjectName("rdbModifyMod");
    modes->addButton(rdbEditMod);
    modes->addButton(rdbModifyMod);
    // SysIni may be null. In that case 普通模式 is used and the toggle handler below writes nothing.
    const bool modify = SysIni && SysIni->ReadBool(kSupMediaSection, "rdbModifyMod", false);
    (modify ? rdbModifyMod : rdbEditMod)->setChecked(true);
    g->addWidget(rdbEditMod, 2, 4);
    g->addWidget(rdbModifyMod, 3, 4);
    connect(rdbModifyMod, &QRadioButton::toggled, this, [this](bool on) {
        if (!SysIni) return;
        // Both keys are written, so the file always holds one true and one false; only
        // rdbModifyMod is read back.
        SysIni->WriteBool(kSupMediaSection, "rdbEditMod", !on);
        SysIni->WriteBool(kSupMediaSection, "rdbModifyMod", on);
    });
    // This runs last, after every editor widget exists and has its starting value, so building the
    // editor sends no field changes.
    ConnectBatchModify();
}

void TfrmFltSupMedia::ConnectBatchModify() {
    connect(cbxMediaName, &QComboBox::editTextChanged, this, [this](const QString& t) {
        QString name = t.trimmed();
        // '|' separates the fields of a line, so a typed '|' is stored as '_'. GetOneFilter
        // applies the same rule.
        name.replace('|', '_');
        ModifySelected(TSupField::Name, S(name));
    });
    fraChip->SetChipChangedFunc([this] { ModifySelected(TSupField::Tip, fraChip->GetChip()); });
    const std::pair<QComboBox*, TSupField> bounds[] = {
        {cbxMin, TSupField::Low}, {cbxMax, TSupField::High}, {cbxMin2, TSupField::Low2}, {cbxMax2, TSupField::High2}};
    for (const auto& [box, field] : bounds)
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box, field] { ModifySelected(field, std::to_string(ComboValue(box))); });
    // toggled fires both when 滤除 is checked and when it is unchecked, so this single connection
    // also covers switching to 保留.
    connect(rdbDelete, &QRadioButton::toggled, this, [this](bool del) {
        ModifySelected(TSupField::Action, del ? TSupMTFilter::kDelete : TSupMTFilter::kKeep);
    });
}

int TfrmFltSupMedia::ModifySelected(TSupField field, const std::string& value) {
    // Showing a line in the editor changes its fields too; that must not spread to the others.
    if (showingLine_ || !rdbModifyMod->isChecked()) return 0;
    const std::vector<size_t> rows = SelectedRows();
    auto lines = Lines();
    const int changed = TSupMediaEdit::SetField(lines, rows, field, value);
    // Only the selected rows are rewritten. Utf8CopyFrom(…, 3) drops the two-character mark that
    // Lines() put in front, and each row's check state is left as it was.
    for (size_t r : rows) lstFilter->item(static_cast<int>(r))->setText(Q(Utf8CopyFrom(lines[r], 3)));
    return changed;
}

// Follows the same read, change, write-back pattern as ModifySelected, but runs in either mode. It
// moves the hit range of the selected rows, or the tolerance range when second is set.
void TfrmFltSupMedia::ShiftSelected(TRangeShift shift, bool second) {
    auto lines = Lines();
    const std::vector<size_t> rows = SelectedRows();
    TSupMediaEdit::ShiftRange(lines, rows, shift, second);
    for (size_t r : rows) lstFilter->item(static_cast<int>(r))->setText(Q(Utf8CopyFrom(lines[r], 3)));
}

void TfrmFltSupMedia::BuildButtons() {
    auto* grid = new QGridLayout;
    // Each entry gives a caption, an object name and the action its click runs. The object name is
    // how a button is found later, as btnMtCodeStat is below.
    struct Def {
        const char* Text;
        const char* Name;
        std::function<void()> Run;
    };
    const std::vector<Def> defs{
        {"选择全部", "btnSelAll", [this] { SetAllMarks(0); }},
        {"全部取消选择", "btnSelNone", [this] { SetAllMarks(1); }},
        {"反向选择", "btnSelInvert", [this] { SetAllMarks(2); }},
        {"按投注大小排序", "btnSortSize", [this] { SortLines(true); }},
        {"按媒体名称排序", "btnSortName", [this] { SortLines(false); }},
        {"过滤条件验证", "btnValidate", [this] { ValidateLines(); }},
        {"批量条件设置", "btnShotSet",
         [this] {
             TfrmSupFltShotSet dlg(this);
             // Rows() and 全部媒体 are read only after 确定, so 取消 changes no line.
             if (dlg.exec() == QDialog::Accepted) ApplyShotSet(dlg.Rows(), dlg.chkAllMedia->isChecked());
         }},
        {"正确度批量条件设置", "btnShotRate",
         [this] {
             // This is checked before the dialog opens, so an empty list never asks for a
             // reference tip.
             if (lstFilter->count() == 0) {
                 ShowWarn(Q(kMsgFltNoFilter), this);
                 return;
             }
             TfrmUserShotSet dlg(this);
             int64_t below = 0, above = 0;
             // Lines change only when the dialog is accepted and ReadMargins succeeds.
             if (dlg.exec() == QDialog::Accepted && dlg.ReadMargins(below, above)) ApplyShotRate(dlg.UserChip(), below, above);
         }},
        {"从文件导入", "btnImportFile",
         [this] {
             const QString f = ChooseOpenFile(this, kImportFilter, UserDir());
             if (!f.isEmpty()) ImportFile(f);
         }},
        {"从数据库导入", "btnImportDb", [this] { ImportDatabase(); }},
        {"导入历史开奖记录", "btnImportHis", [this] { ImportHistory(); }},
        {"保存文件", "btnSaveJsm",
         [this] {
             const QString f = ChooseSaveFile(this, kJsmFilter, UserDir(), Q(IssueOfWindow()), "jsm");
             if (!f.isEmpty()) SaveJsm(f);
         }},
        {"保存到数据库", "btnSaveDb", [this] { SaveToDatabase(); }},
        {"导出过滤模板", "btnExportMod",
         [this] {
             bool ok = false;
             const QString n = QInputDialog::getText(this, QStringLiteral("新建模板"),
                                                     QStringLiteral("请输入新模板的名称：          "), QLineEdit::Normal,
                                                     {}, &ok);
             // Only an OK result is passed on. ExportTemplate itself rejects a name that is empty
             // after trimming.
             if (ok) ExportTemplate(n);
         }},
        {"应用过滤模板", "btnApplyMod",
         [this] {
             const QString n = SelectMod(Q(MtSetFileName), this);
             if (!n.isEmpty()) ApplyTemplate(n);
         }},
        {"导入过滤模板", "btnImportMod",
         [this] {
             const QString n = SelectMod(Q(MtSetFileName), this);
             if (!n.isEmpty()) ImportTemplate(n);
         }},
        {"媒体号码统计", "btnMtCodeStat", [this] { MediaCodeStat(); }},
        {"媒体数据统计分析", "btnMtStat", [this] { ShowMediaStat(); }},
    };
    // Buttons are placed eight per grid row: index i goes to row i/8, column i%8. The 18 buttons
    // therefore fill rows of 8, 8 and 2; btnImportDb, at index 9, lands at row 1, column 1.
    for (size_t i = 0; i < defs.size(); ++i) {
        auto* b = Button(QString::fromUtf8(defs[i].Text), defs[i].Name);
        connect(b, &QPushButton::clicked, this, defs[i].Run);
        grid->addWidget(b, static_cast<int>(i / 8), static_cast<int>(i % 8));
    }
    // pnlMain's layout must be a QVBoxLayout, because the static_cast does not check the type.
    static_cast<QVBoxLayout*>(pnlMain->layout())->addLayout(grid);
    // 媒体号码统计 is enabled only when the kActStat310 action is found. MediaCodeStat looks it up again
    // and does nothing without it.
    findChild<QPushButton*>("btnMtCodeStat")->setEnabled(FindNamedAction(QString::fromUtf8(kActStat310)) != nullptr);
}

void TfrmFltSupMedia::BuildBatchPage() {
    auto* page = new QWidget;
    page->setObjectName("pageBatch");
    auto* root = new QHBoxLayout(page);
    lstFiles = new QListWidget;
    lstFiles->setObjectName("lstFiles");
    // Extended selection lets 删除文件 remove several files at once.
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    root->addWidget(lstFiles, 1);
    auto* col = new QVBoxLayout;
    auto* btnAdd = Button(QStringLiteral("添加文件"), "btnAddFile");
    auto* btnDel = Button(QStringLiteral("删除文件"), "btnDelFile");
    auto* btnClr = Button(QStringLiteral("清空文件"), "btnClearFile");
    for (auto* b : {btnAdd, btnDel, btnClr}) col->addWidget(b);
    auto* tol = new QHBoxLayout;
    chkTotalErr = new QCheckBox;
    chkTotalErr->setObjectName("chkTotalErr");
    edtTotalMin = new QSpinBox;
    edtTotalMin->setObjectName("edtTotalMin");
    edtTotalMax = new QSpinBox;
    edtTotalMax->setObjectName("edtTotalMax");
    // Both total tolerance bounds range from 0 to 9999.
    for (auto* s : {edtTotalMin, edtTotalMax}) s->setRange(0, 9999);
    tol->addWidget(chkTotalErr);
    tol->addWidget(edtTotalMin);
    tol->addWidget(new QLabel(QStringLiteral("≤本级容错≤")));
    tol->addWidget(edtTotalMax);
    col->addLayout(tol);
    auto* btnRun = Button(QStringLiteral("过 滤"), "btnBatFilter");
    auto* btnCheck = Button(QStringLiteral("批量校验"), "btnBatCheck");
    auto* btnSave = Button(QStringLiteral("保存条件"), "btnSaveBat");
    auto* btnLoad = Button(QStringLiteral("导入条件"), "btnLoadBat");
    for (auto* b : {btnRun, btnCheck, btnSave, btnLoad}) col->addWidget(b);
    col->addStretch(1);
    root->addLayout(col);
    pgcMain->addTab(page, QStringLiteral(" 批量媒体过滤 "));

    connect(btnAdd, &QPushButton::clicked, this, [this] {
        const QString files = ChooseOpenFile(this, kJsmFilter, UserDir(), true);
        // The answer is split at '\n', so several chosen files arrive as separate names. Trimming
        // removes any '\r' left by a "\r\n" separator.
        for (const auto& f : files.split('\n', Qt::SkipEmptyParts)) lstFiles->addItem(f.trimmed());
    });
    // Deleting a QListWidgetItem removes it from its list, so this drops exactly the selected
    // files.
    connect(btnDel, &QPushButton::clicked, this, [this] { qDeleteAll(lstFiles->selectedItems()); });
    connect(btnClr, &QPushButton::clicked, this, [this] { lstFiles->clear(); });
    connect(btnRun, &QPushButton::clicked, this, [this] { BatchFilter(); });
    connect(btnCheck, &QPushButton::clicked, this, [this] { BatchCheck(); });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, kFltFilter, UserDir(), {}, "flt");
        if (!f.isEmpty()) SaveBatch(f);
    });
    connect(btnLoad, &QPushButton::clicked, this, [this] {
        const QString f = ChooseOpenFile(this, kFltFilter, UserDir());
        if (!f.isEmpty()) LoadBatch(f);
    });
}

// ------------------------------------------------------------------------------------------------
// Lines

std::vector<size_t> TfrmFltSupMedia::SelectedRows() const {
    std::vector<size_t> rows;
    // selectedItems() comes in selection order, so the rows are sorted into the ascending order
    // that callers rely on.
    for (const QListWidgetItem* it : lstFilter->selectedItems()) rows.push_back(static_cast<size_t>(lstFilter->row(it)));
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> TfrmFltSupMedia::Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < lstFilter->count(); ++i) {
        const QListWidgetItem* it = lstFilter->item(i);
        // The item text never holds the mark; it is rebuilt here from the check state, "Y|" for
        // checked and "n|" otherwise.
        lines.push_back((it->checkState() == Qt::Checked ? "Y|" : "n|") + S(it->text()));
    }
    return lines;
}

void TfrmFltSupMedia::SetLines(const std::vector<std::string>& lines) {
    lstFilter->clear();
    for (const auto& l : lines) {
        // Only 'Y' or 'y' as the first character counts as checked. "n", any other mark and an
        // empty line all end up unchecked.
        const bool use = !l.empty() && (l[0] == 'Y' || l[0] == 'y');
        lstFilter->addItem(Q(Utf8CopyFrom(l, 3)));
        // The rowsInserted handler already ran inside addItem and marked the row Checked; this
        // call replaces that with the state read from the mark.
        lstFilter->item(lstFilter->count() - 1)->setCheckState(use ? Qt::Checked : Qt::Unchecked);
    }
    RefreshIndex();
}

QString TfrmFltSupMedia::GetMyFilter() {
    QStringList out;
    for (const auto& l : Lines()) out << Q(l);
    // Lines keep their marks and are joined with "\r\n".
    return out.join("\r\n");
}

void TfrmFltSupMedia::SetMyFilter(const QString& lines) {
    std::vector<std::string> v;
    // Surrounding whitespace is trimmed and the text passes through TSupMTFilter::ResolveText
    // before it is split. SetLines then replaces every row.
    for (const auto& l : SplitFltLines(Q(TSupMTFilter::ResolveText(S(lines.trimmed()))))) v.push_back(S(l));
    SetLines(v);
}

void TfrmFltSupMedia::SetOneFilter(const QString& line) {
    // showingLine_ stays true until this method returns, so the change signals fired while filling
    // the editor do not reach ModifySelected. The rollback restores the old value on any exit.
    const QScopedValueRollback<bool> showing(showingLine_, true);
    // The line arrives without its mark, so "Y|" is put back to give Fields the layout it expects:
    // [1] name, [2] tip, [3] hit range, [4] tolerance range, [5] action.
    const auto f = TSupMediaEdit::Fields("Y|" + S(line));
    cbxMediaName->setCurrentText(Q(f[1]));
    fraChip->SetChip(Trim(f[2]));
    fraChip->RefreshChipInfo();
    int lo = 0, hi = 0;
    auto range = [](const std::string& t, int& a, int& b) {
        // The search starts at index 1 so that a '-' in the first character is not taken as the
        // separator; "4-6" splits at 1 into 4 and 6. If either bound fails to parse, the pair of
        // combos keeps its previous values.
        const size_t d = t.find('-', 1);
        return d != std::string::npos && TryStrToInt(t.substr(0, d), a) && TryStrToInt(t.substr(d + 1), b);
    };
    if (range(f[3], lo, hi)) {
        SetComboValue(cbxMin, lo);
        SetComboValue(cbxMax, hi);
    }
    if (range(f[4], lo, hi)) {
        SetComboValue(cbxMin2, lo);
        SetComboValue(cbxMax2, hi);
    }
    (Trim(f[5]) == TSupMTFilter::kDelete ? rdbDelete : rdbKeep)->setChecked(true);
}

QString TfrmFltSupMedia::GetOneFilter() {
    const std::string tip = fraChip->GetChip();
    // An empty tip gets its own message. Otherwise ValidateChip's message decides, and it is empty
    // when the tip is valid.
    const std::string msg = media::ChipEmpty(tip) ? std::string("对不起，请先设置媒体推荐复式！") : TAChipFunc::ValidateChip(tip);
    if (!msg.empty()) {
        ShowWarn(Q(msg), this);
        return {};
    }
    // Each range is checked separately, and a refusal returns an empty string instead of a line.
    if (!ValidateBound(ComboValue(cbxMin), ComboValue(cbxMax), true) ||
        !ValidateBound(ComboValue(cbxMin2), ComboValue(cbxMax2), true))
        return {};
    QString name = cbxMediaName->currentText().trimmed();
    name.replace('|', '_');
    const std::string line = TSupMTFilter::MakeLine(true, S(name), tip, ComboValue(cbxMin), ComboValue(cbxMax),
                                                    ComboValue(cbxMin2), ComboValue(cbxMax2), rdbDelete->isChecked());
    // MakeLine builds a marked line. The mark is dropped here because the list keeps it as the
    // check state.
    return Q(Utf8CopyFrom(line, 3));
}

bool TfrmFltSupMedia::CheckInput() {
    if (lstFilter->count() == 0) {
        ShowWarn(Q(kMsgFltNoFilter), this);
        return false;
    }
    return true;
}

void TfrmFltSupMedia::SetAllMarks(int how) {
    for (int i = 0; i < lstFilter->count(); ++i) {
        QListWidgetItem* it = lstFilter->item(i);
        // how 0 checks every row, 1 unchecks every row, and any other value inverts each row.
        const bool on = how == 0 ? true : how == 1 ? false : it->checkState() != Qt::Checked;
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmFltSupMedia::SortLines(bool bySize) {
    auto lines = Lines();
    if (bySize)
        TSupMediaEdit::SortBySize(lines);
    else
        TSupMediaEdit::SortByName(lines);
    SetLines(lines);
}

bool TfrmFltSupMedia::ValidateLines() {
    int bad = -1;
    const std::string msg = TSupMediaEdit::Validate(Lines(), bad);
    if (!msg.empty()) {
        // bad stays -1 when the message concerns no single line. Otherwise that row is made
        // current so the user sees it.
        if (bad >= 0) lstFilter->setCurrentRow(bad);
        ShowWarn(Q(msg), this);
        return false;
    }
    ShowMsg(Q(kMsgSupMediaValid), this);
    return true;
}

int TfrmFltSupMedia::MediaCodeStat() {
    if (lstFilter->count() == 0) {
        ShowWarn(QStringLiteral("对不起，请先设置媒体推荐复式！"), this);
        return 0;
    }
    const TNamedAction* act = FindNamedAction(QString::fromUtf8(kActStat310));
    if (!act) return 0;
    auto lines = Lines();
    QStringList tips;
    // Field 2 of each line is its tip. Only the tips go to the action, one per line.
    for (const auto& l : lines) tips << Q(Trim(TSupMediaEdit::Fields(l)[2]));
    TActionArgs args;
    args.Parent = this;
    args.Name = QStringLiteral("媒体推荐复式号码统计");
    args.Text = tips.join('\n');
    // The action writes its result back into args.Text. A false return means refused or cancelled,
    // and nothing is added.
    if (!(*act)(args)) return 0;
    const QStringList choices = args.Text.split('\n');
    static const char* kNames[3] = {"媒体首选", "媒体次选", "媒体三选"};
    // The first three answer lines become 媒体首选, 媒体次选 and 媒体三选: checked, set to keep, with the
    // editor's current ranges. A missing choice gives an empty tip, and 3 is returned either way.
    for (int i = 0; i < 3; ++i)
        lines.push_back(TSupMTFilter::MakeLine(true, kNames[i], S(choices.value(i)), ComboValue(cbxMin), ComboValue(cbxMax),
                                               ComboValue(cbxMin2), ComboValue(cbxMax2), false));
    SetLines(lines);
    return 3;
}

void TfrmFltSupMedia::ShowMediaStat() {
    // With a main window, RequireDatabase decides whether to continue. Without one, only the
    // connection check below applies.
    if (TfrmMain* main = media::MainWindow(); main && !main->RequireDatabase()) return;
    if (!dmLottery.Connected()) return;
    TfrmMTStat::ShowSingle(this);
}

// Collects the hit range, tolerance range and keep/delete choice now in the editor. Every import
// applies them to the lines it adds.
TSupMediaRanges EditorRanges(const TfrmFltSupMedia& w) {
    TSupMediaRanges r;
    r.Low = ComboValue(w.cbxMin);
    r.High = ComboValue(w.cbxMax);
    r.Low2 = ComboValue(w.cbxMin2);
    r.High2 = ComboValue(w.cbxMax2);
    r.Delete = w.rdbDelete->isChecked();
    return r;
}

bool TfrmFltSupMedia::ImportFile(const QString& path) {
    // A .jsm file, in any letter case, is taken whole as filter text. Any other file is read as
    // bet records; each record becomes a tip named 投注结果 and is appended to the present lines.
    if (path.endsWith(".jsm", Qt::CaseInsensitive)) {
        std::string text;
        if (!ReadTextFile(S(path), text) || !HasSupMediaLine(text)) {
            ShowWarn(Q(TAdvFilterFunc::kOpenFileFailed), this);
            return false;
        }
        // Unlike the other branch, this hands the whole file text to SetFilter instead of
        // appending lines here.
        SetFilter(Q(text));
    } else {
        std::vector<std::string> recs;
        std::string message;
        if (!TAdvFilterFunc::IntersectLinesFromFile(S(path), recs, message)) {
            ShowWarn(Q(TAdvFilterFunc::kOpenFileFailed), this);
            return false;
        }
        std::vector<TMediaTip> tips;
        for (const auto& r : recs) tips.push_back({"投注结果", r});
        auto lines = Lines();
        for (const auto& l : TSupMediaEdit::LinesOfTips(tips, EditorRanges(*this))) lines.push_back(l);
        SetLines(lines);
    }
    // Both branches put the file name in the title, as SaveJsm does.
    setWindowTitle(QStringLiteral("超级媒体过滤 [%1]").arg(QFileInfo(path).fileName()));
    return true;
}

bool TfrmFltSupMedia::ImportDatabase() {
    // Reads the tips saved for the current issue. An empty result ends the import with a warning
    // and leaves the list as it was.
    const auto tips = THistData::TipsOf(IssueOfWindow());
    if (tips.empty()) {
        ShowWarn(Q(kMsgNoIssueTips), this);
        return false;
    }
    auto lines = Lines();
    for (const auto& l : TSupMediaEdit::LinesOfTips(tips, EditorRanges(*this))) lines.push_back(l);
    SetLines(lines);
    return true;
}

bool TfrmFltSupMedia::ImportHistory() {
    auto lines = Lines();
    // Lines built from past draws are appended after the existing ones, using the editor's ranges.
    for (const auto& l : TSupMediaEdit::LinesOfDraws(THistData::DrawsBefore(""), EditorRanges(*this))) lines.push_back(l);
    SetLines(lines);
    return true;
}

bool TfrmFltSupMedia::SaveJsm(const QString& path) {
    // The base class's GetFilter text is written. The title and message change only after a
    // successful write.
    if (!WriteTextFile(S(path), S(GetFilter()), true)) {
        ShowWarn(QStringLiteral("对不起，保存文件失败！"), this);
        return false;
    }
    setWindowTitle(QStringLiteral("超级媒体过滤 [%1]").arg(QFileInfo(path).fileName()));
    ShowMsg(QStringLiteral("用户定义过滤条件已经保存!"), this);
    return true;
}

int TfrmFltSupMedia::SaveToDatabase() {
    // The count is whatever SaveTipsToDatabase returns for the current issue. The message is shown
    // even when the count is 0.
    const int n = TSupMediaEdit::SaveTipsToDatabase(IssueOfWindow(), Lines());
    ShowMsg(QStringLiteral("媒体推荐数据保存完毕，本次共计保存成功：%1 个媒体推荐数据！").arg(n), this);
    return n;
}

bool TfrmFltSupMedia::ExportTemplate(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) return false;
    TMediaTemplateFile file(MtSetFileName);
    // An existing template is overwritten only on 是; 否 returns false without writing.
    if (file.Exists(S(n)) && ShowQuestion(Q(kMsgTemplateExists), QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return false;
    return file.Save(S(n), TMediaTemplateFile::SupMediaEntries(Lines()));
}

bool TfrmFltSupMedia::ApplyTemplate(const QString& name) {
    auto lines = Lines();
    // ApplySupMedia edits the lines from the template's entries and returns the indexes of lines
    // that no entry covered.
    const auto missing = TMediaTemplateFile::ApplySupMedia(lines, TMediaTemplateFile(MtSetFileName).Entries(S(name)));
    // On 是, the first character of each of those lines, its mark, becomes 'n', so SetLines shows
    // them unchecked. On 否 they keep their marks.
    if (!missing.empty() &&
        ShowQuestion(QStringLiteral("有 %1 个媒体推荐未包含在模板中！\r\n要取消对该部分媒体的选择吗？").arg(missing.size()),
                     QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes)
        for (size_t i : missing) lines[i][0] = 'n';
    SetLines(lines);
    return true;
}

bool TfrmFltSupMedia::ImportTemplate(const QString& name) {
    // Unlike ApplyTemplate, this replaces every line with the template's own lines.
    SetLines(TMediaTemplateFile::SupMediaLinesOf(TMediaTemplateFile(MtSetFileName).Entries(S(name))));
    return true;
}

int TfrmFltSupMedia::ApplyShotSet(const std::vector<TShotSetRow>& rows, bool allLines) {
    auto lines = Lines();
    std::vector<size_t> indexes;
    // Indexes are collected in row order: every row when 全部媒体 was checked, otherwise only the
    // selected ones.
    for (int i = 0; i < lstFilter->count(); ++i)
        if (allLines || lstFilter->item(i)->isSelected()) indexes.push_back(static_cast<size_t>(i));
    const int n = TSupMediaEdit::ApplyShotSet(lines, indexes, rows);
    SetLines(lines);
    ShowMsg(QStringLiteral("本次共应用设置了 %1 个媒体！").arg(n), this);
    return n;
}

int TfrmFltSupMedia::ApplyShotRate(const std::string& reference, int64_t below, int64_t above) {
    auto lines = Lines();
    // The reference tip is converted with ChipStr2Bin before the lines are compared with it; below
    // and above are the margins read from the dialog.
    const int n = TSupMediaEdit::ApplyShotRate(lines, TAChipFunc::ChipStr2Bin(reference), below, above);
    SetLines(lines);
    ShowMsg(QStringLiteral("批量设置完成，本次成功更新 %1 条过滤条件的参数值！").arg(n), this);
    return n;
}

// ------------------------------------------------------------------------------------------------
// Batch page

TMediaBatch TfrmFltSupMedia::Batch() const {
    TMediaBatch b;
    // Takes a snapshot of the page: file paths in list order, whether the total tolerance check is
    // on, and its two bounds.
    for (int i = 0; i < lstFiles->count(); ++i) b.Files.push_back(S(lstFiles->item(i)->text()));
    b.TotalOn = chkTotalErr->isChecked();
    b.Low = edtTotalMin->value();
    b.High = edtTotalMax->value();
    return b;
}

void TfrmFltSupMedia::SetBatch(const TMediaBatch& b) {
    lstFiles->clear();
    for (const auto& f : b.Files) lstFiles->addItem(Q(f));
    chkTotalErr->setChecked(b.TotalOn);
    edtTotalMin->setValue(b.Low);
    edtTotalMax->setValue(b.High);
}

bool TfrmFltSupMedia::BatchFilter() {
    const TMediaBatch batch = Batch();
    if (batch.Files.empty()) {
        ShowWarn(Q(kMsgFltNoFilter), this);
        return false;
    }
    TfrmMain* main = media::MainWindow();
    if (!main) {
        ShowWarn(Q(kMsgFltNoResult), this);
        return false;
    }
    // The batch is captured by value, so later edits to the page do not reach the run. The filters
    // are built into the main window's factory when FilterExecute calls this.
    main->FilterExecute([main, batch] {
        BuildMediaBatch(main->Factory(), batch);
        return true;
    });
    return true;
}

bool TfrmFltSupMedia::BatchCheck() {
    const TMediaBatch batch = Batch();
    if (batch.Files.empty()) {
        ShowWarn(Q(kMsgFltNoFilter), this);
        return false;
    }
    // A local factory keeps checking apart from the main window's filters. Prepare may ask
    // questions, which are answered through 是/否 boxes.
    TFilterFactory filters;
    BuildMediaBatch(filters, batch);
    const bool ok = filters.Prepare([this](const std::string& q) {
        return ShowQuestion(Q(q), QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes;
    });
    if (!ok) {
        ShowWarn(Q(kMsgMediaBatchCheckFailed), this);
        return false;
    }
    // The dialog is modal, so the local factory and file list outlive it.
    TfrmBatZsmFltValidate w(media::MainWindow(), filters, batch.Files, this);
    w.exec();
    return true;
}

bool TfrmFltSupMedia::SaveBatch(const QString& path) {
    const TMediaBatch batch = Batch();
    // An empty file list is refused before anything is written.
    if (batch.Files.empty()) {
        ShowWarn(Q(kMsgFltNoFilter), this);
        return false;
    }
    if (!SaveMediaBatch(S(path), batch)) {
        ShowWarn(QStringLiteral("对不起，保存文件失败！"), this);
        return false;
    }
    return true;
}

bool TfrmFltSupMedia::LoadBatch(const QString& path) {
    TMediaBatch batch;
    // The page changes only after the file loads, so a failed load leaves it as it was.
    if (!LoadMediaBatch(S(path), batch)) {
        ShowWarn(Q(TAdvFilterFunc::kOpenFileFailed), this);
        return false;
    }
    SetBatch(batch);
    return true;
}

namespace {
// A static registrar ties TSupMTFilter::kName to opening this window. The link is made when the
// program's statics are initialized.
const TFilterWindowRegistrar reg(TSupMTFilter::kName, media::OpenKindWindow<TfrmFltSupMedia>);
}  // namespace

}  // namespace qzd::gui
