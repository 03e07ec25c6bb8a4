/*
 * Builds the batch filter helper settings dialog, which gathers single-line draw results and two
 * coverage settings into a TBatFltSet. Results come either from the history tab, holding draws
 * between two issues loaded by RefreshDraws, or from the own tab, holding lines typed or imported
 * into lstChip. The tab that is current at OK decides the source. accept runs TakeResult, which
 * fills Result and refuses an empty set, and then stores the outlier and coverage settings in the
 * BatFltSet ini section. AskBatFltSet is the entry point, and a set hook takes the place of the
 * dialog.
 */
#include "filter/BatFltSetForm.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "data/DbQuery.h"
#include "filter/FltErrAssistant.h"
#include "filter/AdvHelpers.h"
#include "filter/FltPickers.h"
#include "model/LotteryGlobals.h"
#include "shell/Help.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
const char* kSection = "BatFltSet";
// Each filter is a description|pattern pair.
const char* kResultFilter = "投注结果文件(*.*)|*.txt;*.jsm;*.zsf;|投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf";

// A single line is exactly eight characters, each from '0' to '3'. For example, "01230123" passes,
// while "0123012" and "01240123" fail.
bool IsSingleLineText(const QString& t) {
    if (t.size() != 8) return false;
    for (QChar c : t)
        if (c < '0' || c > '3') return false;
    return true;
}
}  // namespace

TBatFltSetHook& BatFltSetHook() {
    // One hook for the whole process, empty until something assigns it.
    static TBatFltSetHook hook;
    return hook;
}

bool AskBatFltSet(QWidget* parent, bool noHistory, TBatFltSet& set) {
    // When a hook is set, it fills set and its result is returned without showing the dialog.
    if (BatFltSetHook()) return BatFltSetHook()(set);
    TfrmBatFltSet w(noHistory, parent);
    if (w.exec() != QDialog::Accepted) return false;
    // set is written only on accept; a cancel leaves it untouched.
    set = w.Result;
    return true;
}

TfrmBatFltSet::TfrmBatFltSet(bool noHistory, QWidget* parent) : TfrmFileBase(parent) {
    setObjectName("frmBatFltSet");
    setWindowTitle(QStringLiteral("批量过滤助手设置"));
    auto* lay = new QVBoxLayout(this);
    auto* sub = new QLabel(QStringLiteral("根据历史开奖号码设置当前全部过滤条件的过滤参数值。"));
    sub->setObjectName("lblSubTitle");
    QFont f = sub->font();
    f.setBold(true);
    sub->setFont(f);
    lay->addWidget(sub);

    pgcMain = new QTabWidget;
    pgcMain->setObjectName("pgcMain");
    // --- 历史开奖号码 ----------------------------------------------------------------------
    auto* his = new QWidget;
    auto* hl = new QVBoxLayout(his);
    auto* ir = new QHBoxLayout;
    cbxIssue1 = new QComboBox;
    cbxIssue1->setObjectName("cbxIssue1");
    cbxIssue1->setProperty("noState", true);
    cbxIssue2 = new QComboBox;
    cbxIssue2->setObjectName("cbxIssue2");
    cbxIssue2->setProperty("noState", true);
    btnRefresh = FltButton(QStringLiteral("刷新"), "btnRefresh");
    ir->addWidget(new QLabel(QStringLiteral("期号：")));
    ir->addWidget(cbxIssue1);
    ir->addWidget(new QLabel(QStringLiteral("～")));
    ir->addWidget(cbxIssue2);
    ir->addWidget(btnRefresh);
    ir->addStretch(1);
    hl->addLayout(ir);
    grdDraw = new QTableWidget(0, 2);
    grdDraw->setObjectName("grdDraw");
    grdDraw->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖结果")});
    grdDraw->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdDraw->verticalHeader()->hide();
    grdDraw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDraw->setSelectionBehavior(QAbstractItemView::SelectRows);
    hl->addWidget(grdDraw, 1);
    pgcMain->addTab(his, QStringLiteral("历史开奖号码"));
    // --- 指定开奖号码 ----------------------------------------------------------------------
    auto* own = new QWidget;
    auto* ol = new QHBoxLayout(own);
    lstChip = new QListWidget;
    lstChip->setObjectName("lstChip");
    lstChip->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ol->addWidget(lstChip, 1);
    auto* ob = new QVBoxLayout;
    btnInput = FltButton(QStringLiteral("录入"), "btnInput");
    btnImport = FltButton(QStringLiteral("导入"), "btnImport");
    btnDelete = FltButton(QStringLiteral("删除"), "btnDeleteChip");
    btnClear = FltButton(QStringLiteral("清空"), "btnClearChip");
    lblCount = new QLabel("0/0");
    lblCount->setObjectName("lblCount");
    for (auto* b : {btnInput, btnImport, btnDelete, btnClear}) ob->addWidget(b);
    ob->addStretch(1);
    ob->addWidget(lblCount);
    ol->addLayout(ob);
    pgcMain->addTab(own, QStringLiteral("指定开奖号码"));
    lay->addWidget(pgcMain, 1);

    // --- the coverage settings -------------------------------------------------------------
    chkDeleteSup = new QCheckBox(QStringLiteral("自动排除离群值(&L)"));
    chkDeleteSup->setObjectName("chkDeleteSup");
    chkDeleteSup->setProperty("noState", true);
    auto* lblSup = new QLabel(QStringLiteral("说明：统计时忽略远离多数开奖号码的个别取值。"));
    lblSup->setStyleSheet("color:#505050");
    auto* rr = new QHBoxLayout;
    auto* lblRate = new QLabel(QStringLiteral("有效覆盖范围(V)："));
    edtOverlayRate = new QSpinBox;
    edtOverlayRate->setObjectName("edtOverlayRate");
    edtOverlayRate->setProperty("noState", true);
    edtOverlayRate->setRange(1, 100);
    edtOverlayRate->setValue(100);
    edtOverlayRate->setSuffix(" %");
    lblRate->setBuddy(edtOverlayRate);
    rr->addWidget(lblRate);
    rr->addWidget(edtOverlayRate);
    rr->addStretch(1);
    auto* lblRateHelp =
        new QLabel(QStringLiteral("说明：过滤参数值的范围覆盖所选开奖号码中的这一比例（100% 为全部覆盖）。"));
    lblRateHelp->setStyleSheet("color:#505050");
    lay->addWidget(chkDeleteSup);
    lay->addWidget(lblSup);
    lay->addLayout(rr);
    lay->addWidget(lblRateHelp);
    auto* br = new QHBoxLayout;
    btnOk = FltButton(QStringLiteral("确定(&O)"), "btnOk");
    btnCancel = FltButton(QStringLiteral("取消"), "btnCancel");
    br->addStretch(1);
    br->addWidget(btnOk);
    br->addWidget(btnCancel);
    br->addWidget(MakeHelpButton());
    lay->addLayout(br);

    if (SysIni) {
        chkDeleteSup->setChecked(SysIni->ReadBool(kSection, "DeleteSup", false));
        // A stored value outside 1 to 100 is clamped to the spin box range.
        edtOverlayRate->setValue(std::clamp(SysIni->ReadInteger(kSection, "OverlayRate", 100), 1, 100));
    }
    const QStringList issues = DrawnIssues();
    cbxIssue1->addItems(issues);
    cbxIssue2->addItems(issues);
    // The upper end is the current issue if it is listed, else the last issue; with no issues it
    // is -1.
    int upper = issues.indexOf(Q(CurIssue));
    if (upper < 0) upper = static_cast<int>(issues.size()) - 1;
    const int recent = SysIni ? SysIni->ReadInteger("LotStat", "DefaultIssues", 30) : 30;
    cbxIssue2->setCurrentIndex(upper);
    // The lower end keeps "recent" issues inclusive and stops at index 0. For example, upper 50
    // with recent 30 gives index 21.
    cbxIssue1->setCurrentIndex(std::max(0, upper - (recent - 1)));
    // Without history, the history page is disabled and greyed, and the own tab is opened.
    if (noHistory) {
        his->setEnabled(false);
        grdDraw->setStyleSheet("background:#e8e8e8");
        pgcMain->setCurrentIndex(1);
    }

    connect(btnRefresh, &QPushButton::clicked, this, [this] { RefreshDraws(); });
    connect(btnInput, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString t = QInputDialog::getText(
            this, QStringLiteral("输入投注"), QStringLiteral("请按数字格式输入一个单式投注结果，例如：\n● 01230123"),
            QLineEdit::Normal, QString(), &ok);
        if (ok) AddTypedLine(t);
    });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        const QString file = ChooseOpenFile(this, Q(kResultFilter), Q(DefaultChipDir));
        if (!file.isEmpty()) ImportFile(file);
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        // Deleting a list item also removes it from the list.
        for (auto* it : lstChip->selectedItems()) delete it;
        RefreshCount();
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        lstChip->clear();
        RefreshCount();
    });
    // The label shows the 1-based current row over the total, so it reads "0/N" with no current
    // row.
    connect(lstChip, &QListWidget::currentRowChanged, this, [this] { RefreshCount(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The issue combos have no change handler, so this first fill and the 刷新 button are the only
    // ways the grid is loaded.
    RefreshDraws();
    resize(560, 560);
}

void TfrmBatFltSet::RefreshCount() {
    lblCount->setText(QString("%1/%2").arg(lstChip->currentRow() + 1).arg(lstChip->count()));
}

void TfrmBatFltSet::RefreshDraws() {
    grdDraw->setRowCount(0);
    // If either issue combo is empty, the grid stays empty.
    if (cbxIssue1->currentText().isEmpty() || cbxIssue2->currentText().isEmpty()) return;
    for (const TIssueDraw& d : TDbQuery::GetDrawsBetween(S(cbxIssue1->currentText()), S(cbxIssue2->currentText()))) {
        const int row = grdDraw->rowCount();
        grdDraw->insertRow(row);
        grdDraw->setItem(row, 0, new QTableWidgetItem(Q(d.Issue)));
        grdDraw->setItem(row, 1, new QTableWidgetItem(Q(d.Result).trimmed()));
    }
}

bool TfrmBatFltSet::AddTypedLine(const QString& text) {
    // The typed text goes through ChangeFormat first; only its output is checked and stored.
    const QString t = Q(TAChipFunc::ChangeFormat(S(text.trimmed())));
    if (!IsSingleLineText(t)) {
        ShowWarn(QStringLiteral("对不起，所设置的投注结果错误，请重新设置！\r\n\r\n请按数字格式输入一个单式投注结果，例如：\r\n● 01230123"),
                 this);
        return false;
    }
    lstChip->addItem(t);
    // The new line becomes current, so the count label points at it.
    lstChip->setCurrentRow(lstChip->count() - 1);
    RefreshCount();
    return true;
}

void TfrmBatFltSet::ImportFile(const QString& path) {
    std::vector<std::string> lines;
    std::string notice;
    // A failed read or a file with no lines shows a warning and leaves the list unchanged.
    if (!TAdvFilterFunc::FreeFilterLinesFromFile(S(path), "", lines, notice) || lines.empty()) {
        ShowWarn(QStringLiteral("对不起，要导入的文件中没有任何合法的单式结果！"), this);
        return;
    }
    // The clear question is asked only when lines already exist; otherwise new lines are appended.
    if (lstChip->count() > 0 && ClearBeforeImport(this)) lstChip->clear();
    for (const auto& l : lines) lstChip->addItem(Q(l));
    // The summary appears only when the reader returned a notice.
    if (!notice.empty())
        ShowMsg(QStringLiteral("文件导入完毕，本次共导入合法单式结果 %1 条！").arg(lines.size()), this);
    RefreshCount();
}

bool TfrmBatFltSet::TakeResult() {
    Result = TBatFltSet();
    if (pgcMain->currentIndex() == 0) {
        for (int r = 0; r < grdDraw->rowCount(); ++r) {
            // Only the first eight characters of each draw are checked; draws that do not form a
            // single line are skipped without a message.
            const QString line = grdDraw->item(r, 1)->text().left(8);
            if (IsSingleLineText(line)) Result.Lines.push_back(S(line));
        }
        QString a = cbxIssue1->currentText(), b = cbxIssue2->currentText();
        // The bounds are ordered by string comparison, so FirstIssue never compares greater than
        // LastIssue.
        if (b < a) std::swap(a, b);
        Result.FirstIssue = S(a);
        Result.LastIssue = S(b);
    } else {
        // Own-tab lines are taken as listed, with no new check here.
        for (int i = 0; i < lstChip->count(); ++i) Result.Lines.push_back(S(lstChip->item(i)->text()));
    }
    if (Result.Lines.empty()) {
        ShowWarn(QStringLiteral("对不起，开奖号码不能为空！"), this);
        return false;
    }
    Result.DeleteSup = chkDeleteSup->isChecked();
    // The percent is converted by OverlayRateOfPercent before it goes into Result.
    Result.Rate = OverlayRateOfPercent(edtOverlayRate->value());
    return true;
}

void TfrmBatFltSet::accept() {
    if (!TakeResult()) return;
    // Settings are saved only after TakeResult succeeds, so a refused or cancelled dialog keeps
    // the earlier values.
    if (SysIni) {
        SysIni->WriteBool(kSection, "DeleteSup", chkDeleteSup->isChecked());
        SysIni->WriteInteger(kSection, "OverlayRate", edtOverlayRate->value());
    }
    TfrmFileBase::accept();
}

}  // namespace qzd::gui
