/*
 * Builds the condition dialog shared by filter kinds, which has a condition page, a 模拟过滤 page and
 * save and load buttons. The text form is an optional "E|low-high" tolerance line, then an "S|"
 * line, then the condition lines. SetFilter peels the tolerance lines into the check box and spin
 * boxes, and GetFilter puts them back in front of GetMyFilter. Simulation and the tolerance aide
 * each create a fresh filter object by the window's filter name, give it the text, and need
 * Prepare to succeed before use. TfrmSupFltBase hides the plain editor and keeps the condition
 * lines in a list edited through add, replace, delete and range-shift buttons.
 */
#include "filter/FltBaseForm.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTextStream>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "data/LotteryDataForm.h"
#include "filter/FilterBase.h"
#include "filter/FilterFactory.h"
#include "filter/FltErrAssistant.h"
#include "model/LotteryGlobals.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"

namespace qzd::gui {

namespace {
const char* kFltFileFilter = "过滤设置文件(*.flt)|*.flt";
// The last test line is remembered in this section. It is read at construction and written after a
// valid simulation and whenever the dialog closes.
const char* kValidateSection = "frmFltValidate";

// Every spin box starts at 0; 999 is the upper limit unless the caller passes another.
QSpinBox* MakeSpin(const char* name, int max = 999) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(0, max);
    s->setMinimumWidth(64);
    return s;
}

QPushButton* MakeButton(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // With autoDefault off, pressing Enter inside the dialog does not press whichever button last
    // had focus.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

// Removes character 7, then treats ';' and any line ending as a separator. It drops lines that are
// blank after trimming but keeps the rest untrimmed, so "a;;b\r\n c" gives "a", "b" and " c".
QStringList SplitFltLines(const QString& text) {
    QString t = text;
    t.replace(QChar(7), QString());
    t.replace(';', '\n');
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    QStringList out;
    for (const QString& l : t.split('\n'))
        if (!l.trimmed().isEmpty()) out << l;
    return out;
}

// ------------------------------------------------------------------------------------------------
TfrmFltBase::TfrmFltBase(const QString& filterName, QWidget* parent) : TfrmFileBase(parent), FilterName(filterName) {
    setObjectName("frmFltBase");
    HelpContext = 301;  // one help page serves the condition windows of every filter kind
    setWindowTitle(filterName);
    auto* lay = new QVBoxLayout(this);
    pgcMain = new QTabWidget;
    pgcMain->setObjectName("pgcMain");
    pgcMain->setProperty("noState", true);
    lay->addWidget(pgcMain, 1);

    // --- the condition page -----------------------------------------------------------------
    auto* page = new QWidget;
    auto* pl = new QVBoxLayout(page);
    auto* tol = new QHBoxLayout;
    chkCanErr = new QCheckBox;
    chkCanErr->setObjectName("chkCanErr");
    edtCanErr1 = MakeSpin("edtCanErr1");
    edtCanErr2 = MakeSpin("edtCanErr2");
    lblCanErr = new QLabel(QStringLiteral("<a href=\"#\" style=\"text-decoration:none\">≤本级容错≤</a>"));
    lblCanErr->setObjectName("lblCanErr");
    lblCanErr->setToolTip(QStringLiteral("容错助手"));
    chkCanSupErr = new QCheckBox;
    chkCanSupErr->setObjectName("chkCanSupErr");
    edtCanSupErr1 = MakeSpin("edtCanSupErr1");
    edtCanSupErr2 = MakeSpin("edtCanSupErr2");
    auto* lblSup = new QLabel(QStringLiteral("≤ 超容错 ≤"));
    lblSup->setObjectName("lblCanSupErr");
    tol->addWidget(chkCanErr);
    tol->addWidget(edtCanErr1);
    tol->addWidget(lblCanErr);
    tol->addWidget(edtCanErr2);
    tol->addSpacing(16);
    tol->addWidget(chkCanSupErr);
    tol->addWidget(edtCanSupErr1);
    tol->addWidget(lblSup);
    tol->addWidget(edtCanSupErr2);
    tol->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(chkCanSupErr), static_cast<QWidget*>(edtCanSupErr1),
                       static_cast<QWidget*>(edtCanSupErr2), static_cast<QWidget*>(lblSup)})
        w->hide();  // no window of this system writes a super tolerance
    pl->addLayout(tol);
    pnlMain = new QWidget;
    pnlMain->setObjectName("pnlMain");
    auto* ml = new QVBoxLayout(pnlMain);
    ml->setContentsMargins(0, 0, 0, 0);
    memFilter_ = new QPlainTextEdit;
    memFilter_->setObjectName("memFilter");
    memFilter_->setProperty("noState", true);
    memFilter_->setMinimumSize(420, 220);
    ml->addWidget(memFilter_);
    pl->addWidget(pnlMain, 1);
    pgcMain->addTab(page, QStringLiteral("过滤条件"));

    // --- the 模拟过滤 page -------------------------------------------------------------------
    auto* sim = new QWidget;
    auto* sl = new QVBoxLayout(sim);
    auto* srow = new QHBoxLayout;
    srow->addWidget(new QLabel(QStringLiteral("投注结果：")));
    edtAChip = new QLineEdit;
    edtAChip->setObjectName("edtAChip");
    edtAChip->setProperty("noState", true);
    // Eight characters is exactly the length SimulateFilter requires.
    edtAChip->setMaxLength(8);
    edtAChip->setFixedWidth(110);
    srow->addWidget(edtAChip);
    btnHistory = MakeButton(QStringLiteral("历史"), "btnHistory");
    btnSimulate = MakeButton(QStringLiteral("模拟过滤"), "btnSimulate");
    srow->addWidget(btnHistory);
    srow->addWidget(btnSimulate);
    srow->addStretch(1);
    sl->addLayout(srow);
    lstValidate = new QTableWidget(0, 2);
    lstValidate->setObjectName("lstValidate");
    lstValidate->setHorizontalHeaderLabels({QStringLiteral("过滤条件"), QStringLiteral("值")});
    lstValidate->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstValidate->verticalHeader()->hide();
    lstValidate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstValidate->setSelectionBehavior(QAbstractItemView::SelectRows);
    sl->addWidget(lstValidate, 1);
    auto* res = new QHBoxLayout;
    lblErrTimes = new QLabel(QStringLiteral("被滤除次数：0"));
    lblErrTimes->setObjectName("lblErrTimes");
    lblLevelErr = new QLabel(QStringLiteral("本级容错：无容错"));
    lblLevelErr->setObjectName("lblLevelErr");
    lblVerdict = new QLabel;
    lblVerdict->setObjectName("lblVerdict");
    QFont bf = lblVerdict->font();
    bf.setBold(true);
    lblVerdict->setFont(bf);
    res->addWidget(lblErrTimes);
    res->addSpacing(16);
    res->addWidget(lblLevelErr);
    res->addSpacing(16);
    res->addWidget(lblVerdict);
    res->addStretch(1);
    sl->addLayout(res);
    auto* vb = new QHBoxLayout;
    auto* btnDelSel = MakeButton(QStringLiteral("删除选定过滤条件"), "btnDelSel");
    auto* btnCopy = MakeButton(QStringLiteral("复制校验结果"), "btnCopyValidate");
    auto* btnSaveV = MakeButton(QStringLiteral("保存校验结果"), "btnSaveValidate");
    auto* btnClearV = MakeButton(QStringLiteral("清除校验结果"), "btnClearValidate");
    vb->addWidget(btnDelSel);
    vb->addStretch(1);
    vb->addWidget(btnCopy);
    vb->addWidget(btnSaveV);
    vb->addWidget(btnClearV);
    sl->addLayout(vb);
    pgcMain->addTab(sim, QStringLiteral("模拟过滤"));

    // --- buttons ----------------------------------------------------------------------------
    auto* row = new QHBoxLayout;
    btnSave = MakeButton(QStringLiteral("保存"), "btnSave");
    btnLoad = MakeButton(QStringLiteral("调出"), "btnLoad");
    btnErrAssistant = MakeButton(QStringLiteral("容错助手"), "btnErrAssistant");
    // The hidden button and the ≤本级容错≤ link on the tolerance row both run ErrAssistant.
    btnErrAssistant->hide();
    btnOk = MakeButton(QStringLiteral("确 定"), "btnOk");
    btnCancel = MakeButton(QStringLiteral("取 消"), "btnCancel");
    btnHelp = MakeButton(QStringLiteral("帮 助"), "btnHelp");
    row->addWidget(btnSave);
    row->addWidget(btnLoad);
    row->addWidget(btnErrAssistant);
    row->addStretch(1);
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    row->addWidget(btnHelp);
    lay->addLayout(row);

    connect(chkCanErr, &QCheckBox::toggled, this, [this] { RefreshCanErr(); });
    connect(chkCanSupErr, &QCheckBox::toggled, this, [this] { RefreshCanErr(); });
    // OK goes through the accept override, so invalid tolerance bounds or a failed CheckInput keep
    // the dialog open.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveToFltFile(); });
    connect(btnLoad, &QPushButton::clicked, this, [this] { LoadFromFltFile(); });
    connect(btnSimulate, &QPushButton::clicked, this, [this] { SimulateFilter(); });
    connect(btnErrAssistant, &QPushButton::clicked, this, [this] { ErrAssistant(); });
    connect(lblCanErr, &QLabel::linkActivated, this, [this] { ErrAssistant(); });
    connect(btnHistory, &QPushButton::clicked, this, [this] {
        const QString result = TfrmLotteryData::SelectKjResult(this);
        // An empty answer means nothing was chosen; a longer result is cut to the eight characters
        // the test field takes.
        if (!result.isEmpty()) edtAChip->setText(result.left(8));
    });
    connect(btnClearV, &QPushButton::clicked, this, [this] { lstValidate->setRowCount(0); });
    connect(btnCopy, &QPushButton::clicked, this, [this] {
        QStringList lines;
        for (int r = 0; r < lstValidate->rowCount(); ++r)
            lines << lstValidate->item(r, 0)->text() + "\t" + lstValidate->item(r, 1)->text();
        QApplication::clipboard()->setText(lines.join("\r\n"));
    });
    connect(btnSaveV, &QPushButton::clicked, this, [this] {
        QString file = ChooseSaveFile(this, QStringLiteral("文本文件(*.txt)|*.txt"), Q(DefaultChipDir),
                                      windowTitle() + QStringLiteral("校验结果"), "txt");
        if (file.isEmpty()) return;
        QStringList lines;
        for (int r = 0; r < lstValidate->rowCount(); ++r)
            lines << lstValidate->item(r, 0)->text() + "\t" + lstValidate->item(r, 1)->text();
        WriteTextFile(S(file), S(lines.join("\r\n")), true);
    });
    connect(btnDelSel, &QPushButton::clicked, this, [this] {
        QStringList drop;
        for (auto* it : lstValidate->selectedItems())
            if (it->column() == 0) drop << it->text();
        QStringList lines = SplitFltLines(GetMyFilter());
        // removeAll drops every line that equals a reported condition exactly, duplicates
        // included. A line differing from the Debug text, even in spacing, stays.
        for (const QString& d : drop) lines.removeAll(d);
        SetMyFilter(lines.join("\r\n"));
        // The simulation is run again so the table shows the reduced condition set.
        SimulateFilter();
    });

    // "01230123" is used when no ini is open or the key is missing.
    if (SysIni) edtAChip->setText(Q(SysIni->ReadString(kValidateSection, "edtAChip", "01230123")));
    else edtAChip->setText("01230123");
    RefreshCanErr();
    resize(640, 460);
}

void TfrmFltBase::RefreshCanErr() {
    edtCanErr1->setEnabled(chkCanErr->isChecked());
    edtCanErr2->setEnabled(chkCanErr->isChecked());
    // The super tolerance can be set only when the level tolerance is on and supShown_ is set; its
    // spin boxes also need their own box checked.
    chkCanSupErr->setEnabled(chkCanErr->isChecked() && supShown_);
    edtCanSupErr1->setEnabled(chkCanSupErr->isEnabled() && chkCanSupErr->isChecked());
    edtCanSupErr2->setEnabled(chkCanSupErr->isEnabled() && chkCanSupErr->isChecked());
}

bool TfrmFltBase::ValidateBound(int low, int high, bool show) {
    // Equal bounds pass, so 2 and 2 is valid while 3 and 2 is refused.
    if (high >= low) return true;
    if (show) ShowWarn(QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！"), this);
    return false;
}

// The editor text is normalised through SplitFltLines and joined with CRLF here, while SetMyFilter
// puts LF into the editor.
QString TfrmFltBase::GetMyFilter() { return SplitFltLines(memFilter_->toPlainText()).join("\r\n"); }

void TfrmFltBase::SetMyFilter(const QString& lines) { memFilter_->setPlainText(SplitFltLines(lines).join("\n")); }

// Yields nullptr when no creator is registered under the window's filter name. Each call makes a
// new object, so state from Prepare is never shared between calls.
std::unique_ptr<TFilter> TfrmFltBase::GetFltObj() {
    const TFilterCreator* c = FilterKinds().Find(S(FilterName));
    if (!c) return nullptr;
    return (*c)();
}

void TfrmFltBase::SetFilter(const QString& text) {
    // An empty text changes nothing, not even the tolerance box.
    if (text.isEmpty()) return;
    QString rest = text;
    auto takeLine = [&](char letter, QCheckBox* box, QSpinBox* a, QSpinBox* b) {
        // The first line ends at the first '\r', else at the first '\n', else at the first ';'.
        // The rest of the text begins after it, and a '\n' following a '\r' is skipped.
        int end = rest.indexOf('\r');
        if (end < 0) end = rest.indexOf('\n');
        if (end < 0) end = rest.indexOf(';');
        const QString first = end < 0 ? rest : rest.left(end);
        int low = 0, high = 0;
        // A first line that is not a tolerance line of this letter is left in rest and later
        // becomes a condition line.
        if (!TFilter::GetCanErrStatus(S(first.trimmed()), letter, low, high)) return;
        box->setChecked(true);
        a->setValue(low);
        b->setValue(high);
        rest = end < 0 ? QString() : rest.mid(end + 1);
        if (rest.startsWith('\n')) rest.remove(0, 1);
    };
    // Only the level tolerance is reset before parsing. For example, "E|1-3\r\nA:1~2" checks it
    // with bounds 1 and 3 and leaves "A:1~2" for the editor.
    chkCanErr->setChecked(false);
    takeLine('E', chkCanErr, edtCanErr1, edtCanErr2);
    takeLine('S', chkCanSupErr, edtCanSupErr1, edtCanSupErr2);
    SetMyFilter(rest);
    RefreshCanErr();
}

QString TfrmFltBase::GetFilter() {
    QString out;
    // With the box checked at 1 and 3 the text begins "E|1-3\r\n", followed by the condition
    // lines.
    if (chkCanErr->isChecked())
        out += QString("E|%1-%2\r\n").arg(edtCanErr1->value()).arg(edtCanErr2->value());
    // The S line is written only while the super box is enabled, which RefreshCanErr ties to
    // supShown_.
    if (chkCanSupErr->isEnabled() && chkCanSupErr->isChecked())
        out += QString("S|%1-%2\r\n").arg(edtCanSupErr1->value()).arg(edtCanSupErr2->value());
    return out + GetMyFilter();
}

void TfrmFltBase::accept() {
    if (chkCanErr->isChecked() && !ValidateBound(edtCanErr1->value(), edtCanErr2->value(), true)) return;
    if (!CheckInput()) return;
    TfrmFileBase::accept();
}

// done runs on OK, cancel and close alike, so the test line is kept whatever way the dialog ends.
void TfrmFltBase::done(int r) {
    if (SysIni) SysIni->WriteString(kValidateSection, "edtAChip", S(edtAChip->text()));
    TfrmFileBase::done(r);
}

void TfrmFltBase::SaveToFltFile() {
    QString file = ChooseSaveFile(this, Q(kFltFileFilter), Q(DefaultChipDir), windowTitle(), "flt");
    if (file.isEmpty()) return;
    TExtIniFile ini(S(file), false);
    QString text = GetFilter();
    // Line breaks become ';' so the whole text is stored as one ini value. The key is the window
    // title, so a file loads only into a window with the same title.
    text.replace("\r\n", ";");
    ini.WriteString("过滤", S(windowTitle()), S(text));
    // The success message appears only when Save reports success; a failed save shows nothing.
    if (ini.Save())
        ShowMsg(QStringLiteral("用户定义过滤条件保存成功!"), this);
}

void TfrmFltBase::LoadFromFltFile() {
    QString file = ChooseOpenFile(this, Q(kFltFileFilter), Q(DefaultChipDir));
    if (file.isEmpty()) return;
    TExtIniFile ini(S(file), false);
    // A missing file and a file without this window's key get the same warning.
    if (!QFile::exists(file) || !ini.ValueExists("过滤", S(windowTitle()))) {
        ShowWarn(QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"), this);
        return;
    }
    QString text = Q(ini.ReadString("过滤", S(windowTitle())));
    // SplitFltLines turns the stored ';' separators back into lines before SetFilter parses the
    // tolerance lines off the front.
    SetFilter(SplitFltLines(text).join("\r\n"));
}

void TfrmFltBase::ErrAssistant() {
    std::unique_ptr<TFilter> f = GetFltObj();
    // Only the condition lines are given, without the tolerance lines, so the statistics reflect
    // the conditions alone.
    if (f) f->FilterStr = S(GetMyFilter());
    if (!f || !f->Prepare()) {
        ShowWarn(QStringLiteral("过滤条件为空或设置错误，请检查后重试！"), this);
        return;
    }
    TFilter* filter = f.get();
    // GetRange calls the callback on the draws it chooses, and f stays alive until this method
    // returns. The answer is "low~high", and a text without '~' means nothing was taken.
    const QString range = TfrmFltErrAssistant::GetRange(
        FilterName, false, [filter](const std::vector<TDrawLine>& d) { return CalcFilterErrStat(*filter, d); }, this);
    const int tilde = range.indexOf('~');
    if (tilde < 0) return;
    chkCanErr->setChecked(true);
    edtCanErr1->setValue(range.left(tilde).toInt());
    // For example, an answer of "2~5" checks the tolerance box and sets the bounds to 2 and 5.
    edtCanErr2->setValue(range.mid(tilde + 1).toInt());
}

bool TfrmFltBase::SimulateFilter() {
    const QString line = edtAChip->text().trimmed();
    // Surrounding spaces are trimmed first, so only the eight-character line itself is checked.
    if (line.size() != 8) {
        ShowWarn(QStringLiteral("对不起，所设置的投注结果错误，请重新设置！\r\n\r\n请按数字格式输入一个单式投注结果，例如：\r\n● 01230123"),
                 this);
        return false;
    }
    std::unique_ptr<TFilter> f = GetFltObj();
    // Unlike ErrAssistant, the full text, tolerance lines included, goes to the filter, so the
    // verdict uses the level tolerance.
    if (f) f->FilterStr = S(GetFilter());
    if (!f || !f->Prepare()) {
        ShowWarn(QStringLiteral("对不起，过滤条件未设置或设置错误!"), this);
        return false;
    }
    // The line is stored only after both checks pass.
    if (SysIni) SysIni->WriteString(kValidateSection, "edtAChip", S(line));
    SetCurLineText(S(line));
    TDebugResult rec;
    f->Debug(S(line), true, rec);
    lstValidate->setRowCount(0);
    for (const auto& item : rec.Items) {
        int r = lstValidate->rowCount();
        lstValidate->insertRow(r);
        auto* c = new QTableWidgetItem(Q(item.Condition));
        auto* v = new QTableWidgetItem(Q(item.Value));
        if (item.Failed) {
            c->setForeground(Qt::red);
            v->setForeground(Qt::red);
        }
        lstValidate->setItem(r, 0, c);
        lstValidate->setItem(r, 1, v);
    }
    lblErrTimes->setText(QStringLiteral("被滤除次数：%1").arg(rec.TotalErr));
    lblLevelErr->setText(QStringLiteral("本级容错：") +
                         (f->CanErr ? QString("%1 - %2").arg(f->CanErrMin).arg(f->CanErrMax) : QStringLiteral("无容错")));
    // The count Debug leaves has the level tolerance applied already.
    lblVerdict->setText(rec.TotalErr > 0 ? QStringLiteral("滤除") : QStringLiteral("保留"));
    lblVerdict->setStyleSheet(rec.TotalErr > 0 ? "color:#c00000" : "color:#007000");
    return true;
}

// ------------------------------------------------------------------------------------------------
TfrmSupFltBase::TfrmSupFltBase(const QString& filterName, QWidget* parent) : TfrmFltBase(filterName, parent) {
    // The plain editor is hidden and replaced in pnlMain's layout by three columns: pnlEdit with
    // the range buttons, the move buttons, and the condition list. pnlEdit is left empty here.
    setObjectName("frmSupFltBase");
    memFilter_->hide();
    // The cast holds because the base constructor gave pnlMain a QVBoxLayout.
    auto* ml = static_cast<QVBoxLayout*>(pnlMain->layout());
    auto* body = new QHBoxLayout;
    pnlEdit = new QWidget;
    pnlEdit->setObjectName("pnlEdit");
    auto* editCol = new QVBoxLayout;
    editCol->addWidget(pnlEdit, 1);
    auto* range = new QGridLayout;
    const char* rn[4] = {"下限加1", "下限减1", "上限加1", "上限减1"};
    const char* ro[4] = {"btnMinAdd", "btnMinSub", "btnMaxAdd", "btnMaxSub"};
    // The index i follows the order of the names above and is passed on as a TRangeShift, with i /
    // 2 and i % 2 laying the buttons out as a 2×2 grid.
    for (int i = 0; i < 4; ++i) {
        auto* b = MakeButton(QString::fromUtf8(rn[i]), ro[i]);
        range->addWidget(b, i / 2, i % 2);
        connect(b, &QPushButton::clicked, this, [this, i] { ChangeRange(i); });
    }
    // 容错范围 points the range buttons at the second range; no window of this program shows it.
    btnErrRange = MakeButton(QStringLiteral("容错范围"), "btnErrRange");
    btnErrRange->setCheckable(true);
    btnErrRange->hide();
    range->addWidget(btnErrRange, 2, 0, 1, 2);
    editCol->addLayout(range);
    body->addLayout(editCol, 1);

    auto* mid = new QVBoxLayout;
    btnAdd = MakeButton(QStringLiteral("添加 =>"), "btnAdd");
    btnReplace = MakeButton(QStringLiteral("替换 >= "), "btnReplace");
    btnDelete = MakeButton(QStringLiteral("删除 <="), "btnDelete");
    btnClear = MakeButton(QStringLiteral("全删 <<"), "btnClear");
    btnLastIssue = MakeButton(QStringLiteral("上期 =>"), "btnLastIssue");
    btnLastIssue->setToolTip(QStringLiteral("排除上次开奖号码全部项目值"));
    btnLastIssue->hide();
    btnBatAssistant = MakeButton(QStringLiteral("▲批量过滤助手"), "btnBatAssistant");
    btnBatAssistant->hide();
    mid->addStretch(1);
    for (auto* b : {btnAdd, btnReplace, btnDelete, btnClear, btnLastIssue}) mid->addWidget(b);
    mid->addStretch(1);
    body->addLayout(mid);

    auto* right = new QVBoxLayout;
    lstFilter = new QListWidget;
    lstFilter->setObjectName("lstFilter");
    lstFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFilter->setMinimumWidth(260);
    lblIndex = new QLabel;
    lblIndex->setObjectName("lblIndex");
    right->addWidget(lstFilter, 1);
    auto* ir = new QHBoxLayout;
    ir->addWidget(lblIndex);
    ir->addStretch(1);
    ir->addWidget(btnBatAssistant);
    right->addLayout(ir);
    body->addLayout(right, 1);
    ml->addLayout(body, 1);

    connect(btnAdd, &QPushButton::clicked, this, [this] { AddLine(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { ReplaceLine(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteLines(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearLines(); });
    // A double click also selects the clicked item, so that item is deleted along with any others
    // already selected.
    connect(lstFilter, &QListWidget::itemDoubleClicked, this, [this] { DeleteLines(); });
    connect(lstFilter, &QListWidget::currentRowChanged, this, [this](int row) {
        // Moving to a row loads that line into the edit panel; row -1, as on an empty list, only
        // refreshes the index label.
        if (row >= 0) SetOneFilter(lstFilter->item(row)->text());
        RefreshIndex();
    });
    connect(btnLastIssue, &QPushButton::clicked, this, [this] {
        const std::string prev = TLotIssueOne::GetPrevIssue(CurIssue);
        const std::string r = prev.empty() ? std::string() : TLotIssueOne::GetKjResultByIssue(prev, 0);
        // A result shorter than seven characters, or no previous issue at all, counts as no
        // result.
        if (r.size() < 7) {
            ShowWarn(QStringLiteral("上期开奖号码为空，请录入上期开奖号码后再试！"), this);
            return;
        }
        AddCond4DelLastIssueAll(Q(r));
        RefreshIndex();
    });
    RefreshIndex();
    resize(760, 480);
}

QString TfrmSupFltBase::GetMyFilter() {
    QStringList lines;
    // The list is the condition set itself; each item is one line, joined with CRLF.
    for (int i = 0; i < lstFilter->count(); ++i) lines << lstFilter->item(i)->text();
    return lines.join("\r\n");
}

void TfrmSupFltBase::SetMyFilter(const QString& lines) {
    lstFilter->clear();
    lstFilter->addItems(SplitFltLines(lines));
    RefreshIndex();
}

void TfrmSupFltBase::RefreshIndex() {
    // With no current row this shows 0 over the count.
    lblIndex->setText(QStringLiteral("当前序号/总数：%1/%2").arg(lstFilter->currentRow() + 1).arg(lstFilter->count()));
}

void TfrmSupFltBase::AddLine() {
    const QString line = GetOneFilter();
    if (line.isEmpty()) return;
    // When AskDuplicate is set, an exact duplicate is added only after a Yes; otherwise duplicates
    // are added silently.
    if (AskDuplicate && !lstFilter->findItems(line, Qt::MatchExactly).isEmpty() &&
        ShowQuestion(QStringLiteral("当前过滤条件已经存在，确实需要再次添加吗？"), QMessageBox::Yes | QMessageBox::No, this) !=
            QMessageBox::Yes)
        return;
    lstFilter->addItem(line);
    // Making the new line current fires currentRowChanged, which loads it back into the edit
    // panel.
    lstFilter->setCurrentRow(lstFilter->count() - 1);
    RefreshIndex();
}

void TfrmSupFltBase::ReplaceLine() {
    const QString line = GetOneFilter();
    if (line.isEmpty()) return;
    int row = lstFilter->currentRow();
    // The current row is replaced only while it is also selected; otherwise the line is appended.
    if (row < 0 || !lstFilter->item(row)->isSelected()) {
        lstFilter->addItem(line);
    } else {
        lstFilter->item(row)->setText(line);
    }
    RefreshIndex();
}

void TfrmSupFltBase::DeleteLines() {
    // Deleting a QListWidgetItem removes it from its list.
    for (auto* it : lstFilter->selectedItems()) delete it;
    RefreshIndex();
}

void TfrmSupFltBase::ClearLines() {
    lstFilter->clear();
    RefreshIndex();
}

void TfrmSupFltBase::ChangeRange(int which) {
    if (lstFilter->selectedItems().isEmpty()) {
        ShowWarn(QStringLiteral("对不起，请选择要修改的过滤条件！"), this);
        return;
    }
    // The second range is used only while btnErrRange is checked, and that button is hidden.
    ShiftSelected(static_cast<TRangeShift>(which), btnErrRange->isChecked());
}

void TfrmSupFltBase::ShiftSelected(TRangeShift shift, bool second) {
    for (auto* it : lstFilter->selectedItems()) {
        const QString line = it->text();
        // The ranges follow the last ":": the value range, then "|" and the second range.
        const int colon = line.lastIndexOf(':');
        const QString head = line.left(colon + 1);
        const QString tail = line.mid(colon + 1);
        const int bar = tail.indexOf('|');
        if (second && bar < 0) continue;
        // For example, "X:2~5|1~3" gives head "X:" and tail "2~5|1~3". The first range is "2~5"
        // and the second is "1~3".
        const QString range = second ? tail.mid(bar + 1) : bar < 0 ? tail : tail.left(bar);
        const int tilde = range.indexOf('~');
        // Lines without a '~' range, or with a non-numeric end, are skipped and keep their text.
        if (tilde < 0) continue;
        bool ok1 = false, ok2 = false;
        int low = range.left(tilde).trimmed().toInt(&ok1);
        int high = range.mid(tilde + 1).trimmed().toInt(&ok2);
        if (!ok1 || !ok2) continue;
        // The move is limited by the bounds GetSysBoundByFlt gives for the line, with 0 to 8
        // assumed before the call.
        int bLow = 0, bHigh = 8;
        GetSysBoundByFlt(line, bLow, bHigh);
        ShiftRangeEnd(low, high, shift, bLow, bHigh);
        const QString moved = QString("%1~%2").arg(low).arg(high);
        // Only the chosen range is replaced; the head and the other range keep their text.
        it->setText(head + (second ? tail.left(bar + 1) + moved : moved + (bar < 0 ? QString() : tail.mid(bar))));
    }
}

// ------------------------------------------------------------------------------------------------
bool OpenGenericFilterWindow(TFilter& filter, QWidget* parent) {
    // Without a parent the dialog is placed over the active window.
    TfrmFltBase w(Q(filter.Name), parent ? parent : QApplication::activeWindow());
    w.SetFilter(Q(filter.FilterStr));
    if (w.exec() != QDialog::Accepted) return false;
    // FilterStr is written only when the dialog was accepted.
    filter.FilterStr = S(w.GetFilter());
    return true;
}

}  // namespace qzd::gui
