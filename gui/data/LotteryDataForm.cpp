#include "data/LotteryDataForm.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "data/DataImport.h"
#include "data/DataMaint.h"
#include "data/Database.h"
#include "data/LotIssue.h"
#include "data/MatchQueryForm.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "media/MtChipEdit.h"
#include "model/LotteryGlobals.h"
#include "odds/OddsFrames.h"
#include "shell/AppPaths.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"

namespace qzd::gui {

namespace {

QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

QLineEdit* Edit(const char* name, int width = 0) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    if (width) e->setMaximumWidth(width);
    return e;
}

QTableWidget* Grid(const char* name, const QStringList& heads) {
    auto* g = new QTableWidget(0, heads.size());
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(heads);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    return g;
}

void SetRow(QTableWidget* g, int r, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) g->setItem(r, c, new QTableWidgetItem(cells[c]));
}

// Rows measured when the draw-record columns are fitted: the cells of a column all have the same
// form, so a few rows tell its width.
constexpr int kFitRows = 64;

QStringList IssueCells(const TLotIssueInfo& i) {
    return {Q(i.Issue),                 Q(DbDate::FormatDate(i.EndTime)), Q(i.Result),
            QString::number(i.Sale),    QString::number(i.Count1),       QString::number(i.Bonus1),
            QString::number(i.Count2),  QString::number(i.Bonus2)};
}

// The row of the issue in a grid ordered by issue, newest first; with insertAt, where it belongs
// when it is not there (then -1 is answered).
int IssueRow(const QTableWidget* g, const QString& issue, int* insertAt = nullptr) {
    for (int r = 0; r < g->rowCount(); ++r) {
        const QString at = g->item(r, 0) ? g->item(r, 0)->text() : QString();
        if (at == issue) return r;
        if (at < issue) {
            if (insertAt) *insertAt = r;
            return -1;
        }
    }
    if (insertAt) *insertAt = g->rowCount();
    return -1;
}

QString LotName() {
    LotInit();
    return CurLottery ? Q(CurLottery->LotName) : QString();
}

QDate ToQDate(double day) {
    int y = 0, m = 0, d = 0;
    if (day <= 0) return QDate::currentDate();
    DbDate::DecodeDate(day, y, m, d);
    return QDate(y, m, d);
}

QString EndText(const std::string& issue) {
    const double t = TLotIssue::GetLotIssueEndTime(issue);
    return t > 0 ? Q(DbDate::FormatDate(t)) + QStringLiteral(" 截止") : QString();
}

// Tells the outcome of a step: its failure, or its success text when it has one.
bool Tell(const TMaintResult& r, QWidget* owner) {
    if (!r.Ok)
        ShowWarn(Q(r.Message), owner);
    else if (!r.Message.empty())
        ShowMsg(Q(r.Message), owner);
    return r.Ok;
}

void TellImport(const TImportResult& r, QWidget* owner) {
    if (r.Failed)
        ShowWarn(Q(r.Message), owner);
    else
        ShowMsg(Q(r.Message), owner);
}

// Selects the item with the text in a combo box; false when it is not there.
bool ChooseText(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    if (i >= 0) c->setCurrentIndex(i);
    return i >= 0;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
TfrmBaseLotteryData::TfrmBaseLotteryData(QWidget* parent) : TfrmFileBase(parent) {
    auto* root = new QVBoxLayout(this);
    lblLottery = new QLabel(QStringLiteral("中国足球Ketrova票"));
    lblLottery->setObjectName("lblLottery");
    QFont f = lblLottery->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lblLottery->setFont(f);
    root->addWidget(lblLottery);
    pgcData = new QTabWidget;
    pgcData->setObjectName("pgcData");
    root->addWidget(pgcData, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = Button(QStringLiteral("确 定"), "btnOK");
    btnClose = Button(QStringLiteral("关 闭"), "btnClose");
    btnHelp = Button(QStringLiteral("帮 助"), "btnHelp");
    btnOK->hide();
    row->addWidget(btnOK);
    row->addWidget(btnClose);
    row->addWidget(btnHelp);
    root->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBaseLotteryData::ShowPage(int page, bool picker) {
    pgcData->setCurrentIndex(page);
    btnOK->setVisible(picker);
}

// ------------------------------------------------------------------------------------------------
TfrmLotteryData::TfrmLotteryData(QWidget* parent) : TfrmBaseLotteryData(parent) {
    setObjectName("frmLotteryData");
    setWindowTitle(QStringLiteral("彩票数据维护"));
    HelpContext = kHelpLotteryData;
    resize(980, 620);
    pgcData->addTab(BuildKjRecordPage(), QStringLiteral(" 彩票期号与开奖 "));
    pgcData->addTab(BuildPlayerPage(), QStringLiteral(" Ketrova对阵 "));
    pgcData->addTab(BuildOddsPage(), QStringLiteral(" 足球赔率数据 "));
    pgcData->addTab(BuildMediaPage(), QStringLiteral(" 媒体推荐投注 "));
    RefreshKjRecords();
    RefreshIssueLists();
}

QWidget* TfrmLotteryData::BuildKjRecordPage() {
    auto* page = new QWidget;
    auto* lay = new QHBoxLayout(page);
    grdKjRecord = Grid("grdKjRecord", {QStringLiteral("期号"), QStringLiteral("截止日期"), QStringLiteral("开奖号码"),
                                       QStringLiteral("销售金额"), QStringLiteral("一等奖注数"),
                                       QStringLiteral("一等奖奖金"), QStringLiteral("二等奖注数"),
                                       QStringLiteral("二等奖奖金")});
    // Sized once after each fill (FitKjColumns), not by the header: a header that sizes its
    // sections to their contents measures every row again whenever a cell changes.
    grdKjRecord->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grdKjRecord->horizontalHeader()->setResizeContentsPrecision(kFitRows);
    grdKjRecord->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(grdKjRecord, 1);

    auto* ed = new QGridLayout;
    int r = 0;
    auto addRow = [&](const QString& label, QWidget* w) {
        ed->addWidget(new QLabel(label), r, 0);
        ed->addWidget(w, r++, 1);
    };
    auto* issueRow = new QWidget;
    auto* il = new QHBoxLayout(issueRow);
    il->setContentsMargins(0, 0, 0, 0);
    cbxYear = new QComboBox;
    cbxYear->setObjectName("cbxYear");
    for (int y = 1990; y <= QDate::currentDate().year(); ++y) cbxYear->addItem(QString::number(y));
    cbxNo = new QComboBox;
    cbxNo->setObjectName("cbxNo");
    for (int n = 1; n <= 999; ++n) cbxNo->addItem(QString::number(n).rightJustified(3, '0'));
    il->addWidget(cbxYear);
    il->addWidget(cbxNo);
    addRow(QStringLiteral("彩票期号："), issueRow);
    dtpEndTime = new QDateEdit(QDate::currentDate());
    dtpEndTime->setObjectName("dtpEndTime");
    dtpEndTime->setDisplayFormat("yyyy-MM-dd");
    dtpEndTime->setCalendarPopup(true);
    addRow(QStringLiteral("截止日期："), dtpEndTime);
    addRow(QStringLiteral("开奖号码："), edtResult = Edit("edtResult"));
    edtResult->setMaxLength(kPosCount);
    addRow(QStringLiteral("销售金额："), edtSale = Edit("edtSale"));
    addRow(QStringLiteral("一等奖奖金："), edtBonus1 = Edit("edtBonus1"));
    addRow(QStringLiteral("一等奖注数："), edtCount1 = Edit("edtCount1"));
    addRow(QStringLiteral("二等奖奖金："), edtBonus2 = Edit("edtBonus2"));
    addRow(QStringLiteral("二等奖注数："), edtCount2 = Edit("edtCount2"));
    auto* buttons = new QGridLayout;
    btnAdd = Button(QStringLiteral("添 加"), "btnAdd");
    btnSave = Button(QStringLiteral("保 存"), "btnSave");
    btnDelete = Button(QStringLiteral("删 除"), "btnDelete");
    btnImport = Button(QStringLiteral("导 入"), "btnImport");
    btnExport = Button(QStringLiteral("导出"), "btnExport");
    btnClear = Button(QStringLiteral("清 空"), "btnClear");
    btnCheck = Button(QStringLiteral("完整性检查"), "btnCheck");
    btnCheck->setToolTip(QStringLiteral("逐页读出并检查数据库文件，查出损坏的页面"));
    buttons->addWidget(btnAdd, 0, 0);
    buttons->addWidget(btnSave, 0, 1);
    buttons->addWidget(btnDelete, 1, 0);
    buttons->addWidget(btnClear, 1, 1);
    buttons->addWidget(btnImport, 2, 0);
    buttons->addWidget(btnExport, 2, 1);
    buttons->addWidget(btnCheck, 3, 0, 1, 2);
    ed->addLayout(buttons, r++, 0, 1, 2);
    ed->setRowStretch(r, 1);
    auto* side = new QWidget;
    side->setLayout(ed);
    side->setFixedWidth(260);
    lay->addWidget(side);

    auto* exportMenu = new QMenu(btnExport);
    exportMenu->addAction(QStringLiteral("导出开奖记录"), this, [this] { ExportKjRecords(false); });
    exportMenu->addAction(QStringLiteral("导出开奖号码"), this, [this] { ExportKjRecords(true); });
    btnExport->setMenu(exportMenu);
    connect(grdKjRecord, &QTableWidget::currentCellChanged, this, [this] { KjRecordRowChanged(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddKjRecord(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveKjRecord(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteKjRecord(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { ImportKjRecords(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearAll(); });
    connect(btnCheck, &QPushButton::clicked, this, [this] { CheckIntegrity(); });
    connect(grdKjRecord, &QTableWidget::cellDoubleClicked, this, [this] {
        if (btnOK->isVisible()) accept();
    });
    return page;
}

QWidget* TfrmLotteryData::BuildPlayerPage() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("彩票期号：")));
    cbxPlayerIssue = new QComboBox;
    cbxPlayerIssue->setObjectName("cbxPlayerIssue");
    cbxPlayerIssue->setMinimumWidth(120);
    top->addWidget(cbxPlayerIssue);
    lblPlayerEnd = new QLabel;
    lblPlayerEnd->setObjectName("lblPlayerEnd");
    top->addWidget(lblPlayerEnd);
    top->addStretch(1);
    lay->addLayout(top);
    auto* g = new QGridLayout;
    const QStringList heads{QStringLiteral("场次"), QStringLiteral("主队"), QStringLiteral("客队"),
                            QStringLiteral("比赛编号")};
    for (int c = 0; c < heads.size(); ++c) g->addWidget(new QLabel(heads[c]), 0, c);
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        g->addWidget(new QLabel(QStringLiteral("0%1").arg(i + 1)), i + 1, 0);
        g->addWidget(edtHost[i] = Edit(("edtHost" + n).constData()), i + 1, 1);
        g->addWidget(edtVisit[i] = Edit(("edtVisit" + n).constData()), i + 1, 2);
        g->addWidget(edtMatchID[i] = Edit(("edtMatchID" + n).constData(), 100), i + 1, 3);
        edtMatchID[i]->setText("0");
        g->addWidget(btnPick[i] = Button(QStringLiteral("选择"), ("btnPick" + n).constData()), i + 1, 4);
        connect(btnPick[i], &QPushButton::clicked, this, [this, i] { PickMatch(i); });
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    lay->addLayout(g);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnPlayerSave = Button(QStringLiteral("保 存"), "btnPlayerSave"));
    row->addWidget(btnPlayerDelete = Button(QStringLiteral("删 除"), "btnPlayerDelete"));
    lay->addLayout(row);
    lay->addStretch(1);
    connect(cbxPlayerIssue, &QComboBox::currentIndexChanged, this, [this] { PlayerIssueChanged(); });
    connect(btnPlayerSave, &QPushButton::clicked, this, [this] { SavePlayers(); });
    connect(btnPlayerDelete, &QPushButton::clicked, this, [this] { DeletePlayers(); });
    return page;
}

QWidget* TfrmLotteryData::BuildOddsPage() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("彩票期号：")));
    cbxOddsIssue = new QComboBox;
    cbxOddsIssue->setObjectName("cbxOddsIssue");
    cbxOddsIssue->setMinimumWidth(120);
    top->addWidget(cbxOddsIssue);
    lblOddsEnd = new QLabel;
    lblOddsEnd->setObjectName("lblOddsEnd");
    top->addWidget(lblOddsEnd);
    top->addStretch(1);
    lay->addLayout(top);
    pgcOdds = new QTabWidget;
    pgcOdds->setObjectName("pgcOdds");
    fraEuro = NewBetGrid(TOddsKind::Euro);
    fraScore = NewBetGrid(TOddsKind::Score);
    fraJqs = NewBetGrid(TOddsKind::Jqs);
    pgcOdds->addTab(fraEuro, QStringLiteral("标准胜负赔率"));
    pgcOdds->addTab(fraScore, QStringLiteral("波胆赔率"));
    pgcOdds->addTab(fraJqs, QStringLiteral("球队进球数赔率"));
    lay->addWidget(pgcOdds, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(btnOddsLoad = Button(QStringLiteral("导入文件"), "btnOddsLoad"));
    row->addWidget(btnOddsFile = Button(QStringLiteral("保存文件"), "btnOddsFile"));
    row->addStretch(1);
    row->addWidget(btnOddsSave = Button(QStringLiteral("保 存"), "btnOddsSave"));
    row->addWidget(btnOddsDelete = Button(QStringLiteral("删 除"), "btnOddsDelete"));
    lay->addLayout(row);
    connect(cbxOddsIssue, &QComboBox::currentIndexChanged, this, [this] { OddsIssueChanged(); });
    connect(btnOddsSave, &QPushButton::clicked, this, [this] { SaveOdds(); });
    connect(btnOddsDelete, &QPushButton::clicked, this, [this] { DeleteOdds(); });
    connect(btnOddsLoad, &QPushButton::clicked, this, [this] { LoadOddsFile(); });
    connect(btnOddsFile, &QPushButton::clicked, this, [this] { SaveOddsFile(); });
    return page;
}

QWidget* TfrmLotteryData::BuildMediaPage() {
    auto* page = new QWidget;
    auto* lay = new QHBoxLayout(page);
    lstMediaIssue = new QListWidget;
    lstMediaIssue->setObjectName("lstMediaIssue");
    lstMediaIssue->setFixedWidth(110);
    lay->addWidget(lstMediaIssue);
    auto* right = new QVBoxLayout;
    grdMedia = Grid("grdMedia", {QStringLiteral("媒体名称"), QStringLiteral("推荐投注"), QStringLiteral("注数"),
                                 QStringLiteral("命中")});
    grdMedia->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdMedia->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    right->addWidget(grdMedia, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(btnMtAdd = Button(QStringLiteral("添加"), "btnMtAdd"));
    row->addWidget(btnMtEdit = Button(QStringLiteral("修改"), "btnMtEdit"));
    row->addWidget(btnMtDelete = Button(QStringLiteral("删除"), "btnMtDelete"));
    row->addWidget(btnMtClear = Button(QStringLiteral("清空"), "btnMtClear"));
    row->addStretch(1);
    row->addWidget(btnMtExport = Button(QStringLiteral("导出"), "btnMtExport"));
    right->addLayout(row);
    lay->addLayout(right, 1);
    connect(lstMediaIssue, &QListWidget::currentRowChanged, this, [this] { MediaIssueChanged(); });
    connect(btnMtAdd, &QPushButton::clicked, this, [this] { AddTip(); });
    connect(btnMtEdit, &QPushButton::clicked, this, [this] { EditTip(); });
    connect(grdMedia, &QTableWidget::cellDoubleClicked, this, [this] { EditTip(); });
    connect(btnMtDelete, &QPushButton::clicked, this, [this] { DeleteTip(); });
    connect(btnMtClear, &QPushButton::clicked, this, [this] { ClearTips(); });
    connect(btnMtExport, &QPushButton::clicked, this, [this] { ExportTips(); });
    return page;
}

// ------------------------------------------------------------------------------------------------
QString TfrmLotteryData::PickerAnswer() const {
    switch (pgcData->currentIndex()) {
        case kPageKjRecord: return GetCurKjResult();
        case kPageOdds: return ActiveOddsGrid()->GetBetStr();
        case kPageMedia: return MediaChips();
        default: return {};
    }
}

namespace {
QString PickOdds(int tab, QWidget* parent) {
    TfrmLotteryData w(parent);
    w.ShowPage(kPageOdds, true);
    w.pgcOdds->setCurrentIndex(tab);
    if (!CurIssue.empty()) ChooseText(w.cbxOddsIssue, Q(CurIssue));
    return w.exec() == QDialog::Accepted ? w.PickerAnswer() : QString();
}
}  // namespace

QString TfrmLotteryData::SelectBet310(QWidget* parent) { return PickOdds(0, parent); }
QString TfrmLotteryData::SelectScoreBet(QWidget* parent) { return PickOdds(1, parent); }
QString TfrmLotteryData::SelectJqsBet(QWidget* parent) { return PickOdds(2, parent); }

QString TfrmLotteryData::SelectKjResult(QWidget* parent) {
    TfrmLotteryData w(parent);
    w.ShowPage(kPageKjRecord, true);
    return w.exec() == QDialog::Accepted ? w.GetCurKjResult() : QString();
}

QString TfrmLotteryData::SelectMtChipByIssue(const QString& issue, QWidget* parent) {
    TfrmLotteryData w(parent);
    w.ShowPage(kPageMedia, true);
    const auto found = w.lstMediaIssue->findItems(issue, Qt::MatchExactly);
    if (!found.isEmpty()) w.lstMediaIssue->setCurrentItem(found.first());
    return w.exec() == QDialog::Accepted ? w.MediaChips() : QString();
}

QString TfrmLotteryData::GetCurKjResult() const {
    const int r = grdKjRecord->currentRow();
    const QTableWidgetItem* it = r >= 0 ? grdKjRecord->item(r, 2) : nullptr;
    return it ? it->text().trimmed() : QString();
}

// ------------------------------------------------------------------------------------------------
void TfrmLotteryData::RefreshKjRecords() {
    const QString keep = EditorIssue();
    const std::vector<TLotIssueInfo> rows = TDataMaint::GetIssueRows();
    int current = rows.empty() ? -1 : 0;
    {
        const QSignalBlocker block(grdKjRecord);
        grdKjRecord->setUpdatesEnabled(false);
        grdKjRecord->setRowCount(0);
        grdKjRecord->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            SetRow(grdKjRecord, r, IssueCells(rows[r]));
            if (Q(rows[r].Issue) == keep) current = r;
        }
        grdKjRecord->setUpdatesEnabled(true);
    }
    FitKjColumns();
    if (current >= 0) grdKjRecord->setCurrentCell(current, 0);
    KjRecordRowChanged();
}

void TfrmLotteryData::FitKjColumns() { grdKjRecord->resizeColumnsToContents(); }

void TfrmLotteryData::PutKjRecord(const TLotIssueInfo& info) {
    int at = 0;
    int r = IssueRow(grdKjRecord, Q(info.Issue), &at);
    {
        const QSignalBlocker block(grdKjRecord);
        if (r < 0) grdKjRecord->insertRow(r = at);
        SetRow(grdKjRecord, r, IssueCells(info));
    }
    grdKjRecord->setCurrentCell(r, 0);
    KjRecordRowChanged();
    grdKjRecord->scrollToItem(grdKjRecord->item(r, 0));
}

bool TfrmLotteryData::ShowStoredKjRecord(const std::string& issue, bool added) {
    const std::optional<TLotIssueInfo> info = TDataMaint::GetIssueRow(issue);
    if (!info) {  // stored, yet not read back: the whole list shows what there is
        RefreshKjRecords();
        return false;
    }
    PutKjRecord(*info);
    ShowMsg(Q(TDataMaint::IssueStoredText(*info, added)), this);
    return true;
}

void TfrmLotteryData::KjRecordRowChanged() {
    const int r = grdKjRecord->currentRow();
    if (r < 0) return;
    auto cell = [&](int c) { return grdKjRecord->item(r, c) ? grdKjRecord->item(r, c)->text() : QString(); };
    const QString issue = cell(0);
    ChooseText(cbxYear, issue.left(4));
    ChooseText(cbxNo, issue.mid(4, 3));
    dtpEndTime->setDate(ToQDate(DbDate::ParseDate(S(cell(1)))));
    edtResult->setText(cell(2));
    edtSale->setText(cell(3));
    edtCount1->setText(cell(4));
    edtBonus1->setText(cell(5));
    edtCount2->setText(cell(6));
    edtBonus2->setText(cell(7));
}

QString TfrmLotteryData::EditorIssue() const { return cbxYear->currentText() + cbxNo->currentText(); }

namespace {
TIssueEdit IssueFromEditor(const TfrmLotteryData& w) {
    TIssueEdit e;
    e.Issue = S(w.EditorIssue());
    const QDate d = w.dtpEndTime->date();
    e.EndTime = DbDate::EncodeDate(d.year(), d.month(), d.day());
    e.Result = S(w.edtResult->text().trimmed());
    e.Sale = S(w.edtSale->text());
    e.Count1 = S(w.edtCount1->text());
    e.Bonus1 = S(w.edtBonus1->text());
    e.Count2 = S(w.edtCount2->text());
    e.Bonus2 = S(w.edtBonus2->text());
    return e;
}
}  // namespace

bool TfrmLotteryData::AddKjRecord() {
    const TIssueEdit e = IssueFromEditor(*this);
    const TMaintResult r = TDataMaint::AddIssue(e);
    if (!Tell(r, this)) {
        if (r.Message == kMsgSaleNotInt) edtSale->setFocus();
        return false;
    }
    ShowStoredKjRecord(e.Issue, true);
    RefreshIssueLists();
    return true;
}

bool TfrmLotteryData::SaveKjRecord() {
    const TIssueEdit e = IssueFromEditor(*this);
    const TMaintResult r = TDataMaint::SaveIssue(e);
    if (!Tell(r, this)) {
        if (r.Message == kMsgSaleNotInt) edtSale->setFocus();
        return false;
    }
    ShowStoredKjRecord(e.Issue, false);
    return true;
}

bool TfrmLotteryData::DeleteKjRecord() {
    const int r = grdKjRecord->currentRow();
    if (r < 0 || !grdKjRecord->item(r, 0)) return false;
    if (ShowQuestion(QStringLiteral("删除开奖记录前，需要先删除该期足彩对阵表，确实需要继续吗？"),
                     QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return false;
    const QString issue = grdKjRecord->item(r, 0)->text();
    if (!Tell(TDataMaint::DeleteIssue(S(issue)), this)) return false;
    {
        const QSignalBlocker block(grdKjRecord);
        grdKjRecord->removeRow(r);
    }
    if (grdKjRecord->rowCount() > 0) grdKjRecord->setCurrentCell(std::min(r, grdKjRecord->rowCount() - 1), 0);
    KjRecordRowChanged();
    RefreshIssueLists();
    ShowMsg(QStringLiteral("恭喜，第 ") + issue + QStringLiteral(" 期开奖记录已删除！"), this);
    return true;
}

void TfrmLotteryData::ImportKjRecords() {
    const QString file =
        ChooseOpenFile(this, QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"), Q(AppDir()));
    if (file.isEmpty()) return;
    TellImport(ImportDrawRecords(S(file)), this);
    RefreshKjRecords();
    RefreshIssueLists();
}

void TfrmLotteryData::ExportKjRecords(bool codesOnly) {
    const QString name = codesOnly ? QStringLiteral("开奖号码.txt") : QStringLiteral("开奖记录.txt");
    const QString filter =
        codesOnly ? QStringLiteral("投注结果文件(*.txt)|*.txt") : QStringLiteral("文本文件(*.txt)|*.txt");
    const QString file = ChooseSaveFile(this, filter, Q(AppDir()), name, "txt");
    if (file.isEmpty()) return;
    TellImport(codesOnly ? ExportDrawCodes(S(file)) : ExportDrawRecords(S(file), S(LotName())), this);
}

bool TfrmLotteryData::ClearAll() {
    if (ShowQuestion(QStringLiteral("确实要删除 [") + LotName() + QStringLiteral("] 全部彩票期号和开奖数据吗？\r\n") +
                         QStringLiteral("注意：彩票期号及相关数据删除后将无法恢复，请谨慎使用！"),
                     QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No) != QMessageBox::Yes)
        return false;
    const bool ok = Tell(TDataMaint::ClearHistory(), this);
    RefreshKjRecords();
    RefreshIssueLists();
    return ok;
}

bool TfrmLotteryData::CheckIntegrity() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TdmAdoBase::TIntegrity r = dmLottery.CheckIntegrity();
    QApplication::restoreOverrideCursor();
    if (r.Ok)
        ShowMsg(Q(r.Message), this);
    else
        ShowWarn(Q(r.Message), this);
    return r.Ok;
}

// ------------------------------------------------------------------------------------------------
void TfrmLotteryData::RefreshIssueLists() {
    const QStringList issues = Q(TLotIssue::GetLotIssues(true)).split("\r\n", Qt::SkipEmptyParts);
    for (QComboBox* c : {cbxPlayerIssue, cbxOddsIssue}) {
        const QString keep = c->currentText();
        {
            const QSignalBlocker block(c);
            c->clear();
            c->addItems(issues);
            if (!ChooseText(c, keep) && c->count()) c->setCurrentIndex(0);
        }
    }
    const QString keep = MediaIssue();
    {
        const QSignalBlocker block(lstMediaIssue);
        lstMediaIssue->clear();
        lstMediaIssue->addItems(issues);
        const auto found = lstMediaIssue->findItems(keep, Qt::MatchExactly);
        if (!found.isEmpty())
            lstMediaIssue->setCurrentItem(found.first());
        else if (lstMediaIssue->count())
            lstMediaIssue->setCurrentRow(0);
    }
    PlayerIssueChanged();
    OddsIssueChanged();
    MediaIssueChanged();
}

void TfrmLotteryData::PlayerIssueChanged() {
    const std::string issue = S(cbxPlayerIssue->currentText());
    lblPlayerEnd->setText(EndText(issue));
    TArrTeamVs teams;
    if (!issue.empty()) TLotIssue::GetIssueTeams(issue, teams);
    for (int i = 0; i < 4; ++i) SetPlayerRow(i, "0", {}, {});
    for (const TTeamVs& t : teams)
        if (t.ItemID >= 1 && t.ItemID <= 4)
            SetPlayerRow(t.ItemID - 1, QString::number(t.MatchID), Q(t.HostTeam), Q(t.VisitTeam));
}

void TfrmLotteryData::SetPlayerRow(int r, const QString& matchId, const QString& host, const QString& visit) {
    edtMatchID[r]->setText(matchId);
    edtHost[r]->setText(host);
    edtVisit[r]->setText(visit);
}

bool TfrmLotteryData::SavePlayers() {
    TFixtureEdits rows;
    for (int i = 0; i < 4; ++i) rows[i] = {S(edtHost[i]->text()), S(edtVisit[i]->text()), S(edtMatchID[i]->text())};
    const bool ok = Tell(TDataMaint::SaveFixtures(S(cbxPlayerIssue->currentText()), rows), this);
    PlayerIssueChanged();
    return ok;
}

bool TfrmLotteryData::DeletePlayers() {
    const std::string issue = S(cbxPlayerIssue->currentText());
    if (issue.empty()) {
        ShowWarn(QString::fromUtf8(kMsgNoIssueToDelete), this);
        return false;
    }
    if (ShowQuestion(QStringLiteral("确认要删除本期对阵吗？"), QMessageBox::Yes | QMessageBox::No, this) !=
        QMessageBox::Yes)
        return false;
    const bool ok = Tell(TDataMaint::DeleteFixtures(issue), this);
    PlayerIssueChanged();
    return ok;
}

void TfrmLotteryData::PickMatch(int r) {
    TfrmMatchQuery w(this);
    if (w.exec() != QDialog::Accepted) return;
    SetPlayerRow(r, QString::number(w.MatchID()), w.HostTeam(), w.VisitTeam());
}

// ------------------------------------------------------------------------------------------------
void TfrmLotteryData::OddsIssueChanged() {
    const std::string issue = S(cbxOddsIssue->currentText());
    lblOddsEnd->setText(EndText(issue));
    fraEuro->Init(issue);
    fraScore->Init(issue);
    fraJqs->Init(issue);
    fraEuro->SetBetStr(Q(TEuroBet::GetEuroBetByIssue(issue)));
    fraScore->SetBetStr(Q(TEuroBet::GetScoreBetByIssue(issue)));
    fraJqs->SetBetStr(Q(TEuroBet::GetJqsBetByIssue(issue)));
}

TfraBetGrid* TfrmLotteryData::ActiveOddsGrid() const {
    switch (pgcOdds->currentIndex()) {
        case 1: return fraScore;
        case 2: return fraJqs;
        default: return fraEuro;
    }
}

TOddsKind TfrmLotteryData::ActiveOddsKind() const { return ActiveOddsGrid()->Kind(); }

bool TfrmLotteryData::SaveOdds() {
    const bool ok =
        Tell(TDataMaint::SaveOdds(S(cbxOddsIssue->currentText()), ActiveOddsKind(), S(ActiveOddsGrid()->GetBetStr())),
             this);
    if (ok) OddsIssueChanged();
    return ok;
}

bool TfrmLotteryData::DeleteOdds() {
    if (ShowQuestion(QStringLiteral("确认要删除本期赔率数据吗？"), QMessageBox::Yes | QMessageBox::No, this) !=
        QMessageBox::Yes)
        return false;
    const bool ok = Tell(TDataMaint::DeleteOdds(S(cbxOddsIssue->currentText()), ActiveOddsKind()), this);
    OddsIssueChanged();
    return ok;
}

namespace {
const QString kOddsFilter = QStringLiteral("赔率文件(*.pl)|*.pl");
QString OddsDir() { return Q(AppDir()) + "Data/PL/"; }
}  // namespace

void TfrmLotteryData::LoadOddsFile() {
    const QString file = ChooseOpenFile(this, kOddsFilter, OddsDir());
    if (file.isEmpty()) return;
    const std::string f = S(file);
    switch (ActiveOddsKind()) {
        case TOddsKind::Score: fraScore->SetBetStr(Q(TEuroBet::LoadScoreBetFromFile(f))); break;
        case TOddsKind::Jqs: fraJqs->SetBetStr(Q(TEuroBet::LoadJqsBetFromFile(f))); break;
        default: fraEuro->SetBetStr(Q(TEuroBet::LoadEuroBetFromFile(f))); break;
    }
}

void TfrmLotteryData::SaveOddsFile() {
    const QString file =
        ChooseSaveFile(this, kOddsFilter, OddsDir(), cbxOddsIssue->currentText() + QStringLiteral("赔率.pl"), "pl");
    if (file.isEmpty()) return;
    const std::string f = S(file), text = S(ActiveOddsGrid()->GetBetStr());
    bool ok = false;
    switch (ActiveOddsKind()) {
        case TOddsKind::Score: ok = TEuroBet::SaveScoreBetToFile(f, text); break;
        case TOddsKind::Jqs: ok = TEuroBet::SaveJqsBetToFile(f, text); break;
        default: ok = TEuroBet::SaveEuroBetToFile(f, text); break;
    }
    if (!ok) ShowWarn(QStringLiteral("对不起，赔率文件保存失败！"), this);
}

// ------------------------------------------------------------------------------------------------
QString TfrmLotteryData::MediaIssue() const {
    const QListWidgetItem* it = lstMediaIssue->currentItem();
    return it ? it->text() : QString();
}

void TfrmLotteryData::MediaIssueChanged() {
    const std::vector<TTipRow> tips = TDataMaint::GetTips(S(MediaIssue()));
    grdMedia->setRowCount(static_cast<int>(tips.size()));
    for (int r = 0; r < static_cast<int>(tips.size()); ++r)
        SetRow(grdMedia, r,
               {Q(tips[r].MediaName), Q(tips[r].Commend), QString::number(tips[r].FsCount),
                tips[r].MatchNum > 0 ? QString::number(tips[r].MatchNum) : QString()});
    if (!tips.empty()) grdMedia->setCurrentCell(0, 0);
}

std::string TfrmLotteryData::CurrentTipName() const {
    const int r = grdMedia->currentRow();
    return r >= 0 && grdMedia->item(r, 0) ? S(grdMedia->item(r, 0)->text()) : std::string();
}

QString TfrmLotteryData::MediaChips() const {
    QStringList out;
    for (int r = 0; r < grdMedia->rowCount(); ++r)
        if (grdMedia->item(r, 1)) out << grdMedia->item(r, 1)->text().trimmed();
    return out.join("\r\n");
}

bool TfrmLotteryData::AddTip() {
    if (MediaIssue().isEmpty()) return false;
    TfrmMtChipEdit ed(this);
    ed.SetIssue(S(MediaIssue()));
    if (ed.exec() != QDialog::Accepted) return false;
    return AddTip(ed.MediaName(), ed.GetChip(), ed.AutoCount());
}

bool TfrmLotteryData::AddTip(const QString& name, const QString& chip, bool autoCount) {
    const bool ok = Tell(TDataMaint::AddTip(S(MediaIssue()), S(name), S(chip), autoCount), this);
    MediaIssueChanged();
    return ok;
}

bool TfrmLotteryData::EditTip() {
    const int r = grdMedia->currentRow();
    if (r < 0 || !grdMedia->item(r, 1)) return false;
    TfrmMtChipEdit ed(this);
    ed.SetIssue(S(MediaIssue()));
    ed.cbxMediaName->setCurrentText(grdMedia->item(r, 0)->text());
    ed.cbxMediaName->setEnabled(false);
    ed.SetChip(grdMedia->item(r, 1)->text());
    if (ed.exec() != QDialog::Accepted) return false;
    return EditTip(ed.GetChip());
}

bool TfrmLotteryData::EditTip(const QString& chip) {
    const std::string name = CurrentTipName();
    if (name.empty()) return false;
    const bool ok = Tell(TDataMaint::SaveTip(S(MediaIssue()), name, S(chip)), this);
    MediaIssueChanged();
    return ok;
}

bool TfrmLotteryData::DeleteTip() {
    const std::string name = CurrentTipName();
    if (name.empty()) return false;
    const bool ok = Tell(TDataMaint::DeleteTip(S(MediaIssue()), name), this);
    MediaIssueChanged();
    return ok;
}

bool TfrmLotteryData::ClearTips() {
    if (MediaIssue().isEmpty()) return false;
    if (ShowQuestion(QStringLiteral("确实要删除本期所有媒体数据吗？"), QMessageBox::Yes | QMessageBox::No, this) !=
        QMessageBox::Yes)
        return false;
    const bool ok = Tell(TDataMaint::ClearTips(S(MediaIssue())), this);
    MediaIssueChanged();
    return ok;
}

void TfrmLotteryData::ExportTips() {
    if (grdMedia->rowCount() == 0) {
        ShowWarn(QString::fromUtf8(kMsgTipsEmpty), this);
        return;
    }
    const QString file = ChooseSaveFile(this, QStringLiteral("文本文件(*.txt)|*.txt"), Q(AppDir()) + "User/",
                                        MediaIssue() + QStringLiteral("媒体.txt"), "txt");
    if (file.isEmpty()) return;
    Tell(TDataMaint::ExportTips(S(MediaIssue()), S(file)), this);
}

// ------------------------------------------------------------------------------------------------
namespace {
void OpenDataPage(TfrmMain& m, int page) {
    if (!m.RequireDatabase()) return;
    TfrmLotteryData w(&m);
    w.ShowPage(page, false);
    w.exec();
    m.RefreshIssues();
}

const TMenuRegistrar kjRec("开奖记录维护", [](TfrmMain& m) { OpenDataPage(m, kPageKjRecord); });
const TMenuRegistrar player("对阵表维护", [](TfrmMain& m) { OpenDataPage(m, kPagePlayer); });
const TMenuRegistrar odds("赔率数据维护", [](TfrmMain& m) { OpenDataPage(m, kPageOdds); });
const TMenuRegistrar media("媒体数据维护", [](TfrmMain& m) { OpenDataPage(m, kPageMedia); });
const TMenuRegistrar toolbar("数据维护", [](TfrmMain& m) { OpenDataPage(m, kPageKjRecord); });
}  // namespace

}  // namespace qzd::gui
