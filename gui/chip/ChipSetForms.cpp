#include "chip/ChipSetForms.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "data/LotIssue.h"
#include "filter/FltPickers.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

void FillNumbers(QComboBox* box, int lo, int hi) {
    const QString cur = box->currentText();
    QSignalBlocker block(box);
    box->clear();
    for (int v = lo; v <= hi; ++v) box->addItem(QString::number(v));
    int i = box->findText(cur);
    if (i >= 0) box->setCurrentIndex(i);
}

void SelectNumber(QComboBox* box, int v) {
    int i = box->findText(QString::number(v));
    if (i < 0) i = box->count() - 1;
    box->setCurrentIndex(i);
}

namespace {
QPushButton* Btn(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void ReadRange(const QString& text, int& lo, int& hi) {
    int dash = text.indexOf('-');
    lo = text.left(dash).trimmed().toInt();
    hi = text.mid(dash + 1, 10).trimmed().toInt();
}

void AddOkCancel(QDialog* d, QVBoxLayout* lay) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = Btn(QStringLiteral("确 定"), "btnOk");
    auto* cancel = Btn(QStringLiteral("取 消"), "btnCancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    lay->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}
}  // namespace

// ------------------------------------------------------------------------------------------------
TfrmFzFltBase::TfrmFzFltBase(const QString& caption, QWidget* parent) : TfrmSupFltBase(caption, parent) {
    setObjectName("frmFzFltBase");
    editLayout_ = new QVBoxLayout(pnlEdit);
    editLayout_->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(QStringLiteral("场次选择"));
    auto* g = new QGridLayout(box);
    for (int p = 0; p < 8; ++p) {
        chkPos[p] = new QCheckBox(QString("%1 %2").arg(p + 1, 2, 10, QChar('0')).arg(p % 2 == 0 ? "主队" : "客队"));
        chkPos[p]->setObjectName(QString("chkPos%1").arg(p + 1));
        chkPos[p]->setProperty("noState", true);
        g->addWidget(chkPos[p], p / 2, p % 2);
    }
    btnHost = Btn(QStringLiteral("主队"), "btnHost");
    btnGuest = Btn(QStringLiteral("客队"), "btnGuest");
    g->addWidget(btnHost, 4, 0);
    g->addWidget(btnGuest, 4, 1);
    editLayout_->addWidget(box);
    auto* rr = new QHBoxLayout;
    cbxMin = new QComboBox;
    cbxMin->setObjectName("cbxMin");
    cbxMax = new QComboBox;
    cbxMax->setObjectName("cbxMax");
    lblRange = new QLabel;
    lblRange->setObjectName("lblRange");
    rr->addWidget(cbxMin);
    rr->addWidget(lblRange);
    rr->addWidget(cbxMax);
    rr->addStretch(1);
    editLayout_->addLayout(rr);
    auto* kr = new QHBoxLayout;
    rdbKeep = new QRadioButton(QStringLiteral("保留"));
    rdbKeep->setObjectName("rdbKeep");
    rdbKeep->setChecked(true);
    rdbDelete = new QRadioButton(QStringLiteral("滤除"));
    rdbDelete->setObjectName("rdbDelete");
    btnFltAssistant = Btn(QStringLiteral("过滤助手"), "btnFltAssistant");
    btnFltAssistant->setEnabled(FltAssistantAvailable());  // the statistics window may be left out of a build
    kr->addWidget(rdbKeep);
    kr->addWidget(rdbDelete);
    kr->addStretch(1);
    kr->addWidget(btnFltAssistant);
    editLayout_->addLayout(kr);
    connect(btnFltAssistant, &QPushButton::clicked, this, [this] { FltAssistant(); });
    connect(btnHost, &QPushButton::clicked, this, [this] { SetSelectStr("YnYnYnYnYnYn"); });
    connect(btnGuest, &QPushButton::clicked, this, [this] { SetSelectStr("nYnYnYnYnYnY"); });
    for (auto* c : chkPos) c->setProperty("noState", true);
    FillNumbers(cbxMin, 0, 8);
    FillNumbers(cbxMax, 0, 8);
}

void TfrmFzFltBase::FltAssistant() {
    int low = 0, high = 0;
    if (AskFltAssistant(this, windowTitle(), GetHisStatStr(), low, high)) TakeRange(low, high);
}

void TfrmFzFltBase::TakeRange(int low, int high) {
    SelectNumber(cbxMin, low);
    SelectNumber(cbxMax, high);
}

QString TfrmFzFltBase::SelectStr() const {
    QString s;
    for (auto* c : chkPos) s += c->isChecked() ? 'Y' : 'n';
    return s;
}

void TfrmFzFltBase::SetSelectStr(const QString& flags) {
    for (int p = 0; p < 8; ++p) chkPos[p]->setChecked(p < flags.size() && flags[p] == 'Y');
}

void TfrmFzFltBase::SetTeams(const std::string& issue) {
    TArrTeamVs teams;
    if (!issue.empty()) TLotIssueOne::GetIssueTeams(issue, teams);
    for (const auto& t : teams) {
        int k = t.ItemID;
        if (k < 1 || k > 4) continue;
        chkPos[2 * k - 2]->setText(QString("%1 %2").arg(2 * k - 1, 2, 10, QChar('0')).arg(Q(t.HostTeam)));
        chkPos[2 * k - 1]->setText(QString("%1 %2").arg(2 * k, 2, 10, QChar('0')).arg(Q(t.VisitTeam)));
    }
}

void TfrmFzFltBase::AsSettingsDialog() {
    // A bet setting keeps or removes nothing: only that choice goes.
    rdbKeep->hide();
    rdbDelete->hide();
}

// ------------------------------------------------------------------------------------------------
TfrmFZDTSet::TfrmFZDTSet(QWidget* parent) : TfrmFzFltBase(QStringLiteral("分组胆拖设置"), parent) {
    setObjectName("frmFZDTSet");
    lblRange->setText(QStringLiteral("≤首选任中≤"));
    AsSettingsDialog();
    for (auto* c : chkPos) connect(c, &QCheckBox::toggled, this, [this] { RefreshBounds(); });
    connect(cbxMin, &QComboBox::activated, this, [this] { wantMin_ = cbxMin->currentText().toInt(); });
    connect(cbxMax, &QComboBox::activated, this, [this] { wantMax_ = cbxMax->currentText().toInt(); });
    RefreshBounds();
    resize(720, 420);
}

void TfrmFZDTSet::TakeRange(int low, int high) {
    wantMin_ = low;
    wantMax_ = high;
    RefreshBounds();
}

void TfrmFZDTSet::RefreshBounds() {
    // The lists offer 0 .. number of checked positions; a wanted value beyond them is lowered.
    int n = static_cast<int>(SelectStr().count('Y'));
    FillNumbers(cbxMin, 0, n);
    FillNumbers(cbxMax, 0, n);
    SelectNumber(cbxMin, std::min(wantMin_, n));
    SelectNumber(cbxMax, std::min(wantMax_, n));
}

QString TfrmFZDTSet::GetOneFilter() {
    if (!SelectStr().contains('Y')) {
        ShowWarn(QStringLiteral("对不起，请至少选择一场以上比赛！"), this);
        return {};
    }
    if (!ValidateBound(cbxMin->currentText().toInt(), cbxMax->currentText().toInt(), true)) return {};
    return SelectStr() + ":" + cbxMin->currentText() + "-" + cbxMax->currentText();
}

void TfrmFZDTSet::SetOneFilter(const QString& line) {
    int colon = line.indexOf(':');
    if (colon < 0) return;
    SetSelectStr(line.left(colon));
    int lo = 0, hi = 0;
    ReadRange(line.mid(colon + 1), lo, hi);
    wantMin_ = lo;
    wantMax_ = hi;
    RefreshBounds();
}

// ------------------------------------------------------------------------------------------------
TfrmFZDJSet::TfrmFZDJSet(QWidget* parent) : TfrmFzFltBase(QStringLiteral("分组叠加设置"), parent) {
    setObjectName("frmFZDJSet");
    lblRange->setText(QStringLiteral("≤分组猜中≤"));
    btnHost->setEnabled(false);
    btnGuest->setEnabled(false);
    AsSettingsDialog();
    // The position list stays in view (the groups are set in the grid below it).
    auto* box = new QGroupBox(QStringLiteral("场次 × 选择"));
    auto* g = new QGridLayout(box);
    const char* ranks[4] = {"首", "次", "三", "末"};
    for (int r = 0; r < 4; ++r) {
        auto* b = Btn(QString::fromUtf8(ranks[r]), "");
        b->setObjectName(QString("btnRank%1").arg(r + 1));
        b->setFixedWidth(40);
        g->addWidget(b, 0, r + 1);
        connect(b, &QPushButton::clicked, this, [this, r] { ToggleRank(r); });
    }
    for (int p = 0; p < 8; ++p) {
        g->addWidget(new QLabel(QString("%1[%2]").arg(p + 1, 2, 10, QChar('0')).arg(p % 2 == 0 ? "主" : "客")), p + 1, 0);
        for (int r = 0; r < 4; ++r) {
            chkRank[p][r] = new QCheckBox;
            chkRank[p][r]->setObjectName(QString("chkRank%1_%2").arg(p + 1).arg(r + 1));
            chkRank[p][r]->setProperty("noState", true);
            g->addWidget(chkRank[p][r], p + 1, r + 1, Qt::AlignCenter);
        }
    }
    auto* all = Btn(QStringLiteral("全选"), "btnSelectAll");
    auto* none = Btn(QStringLiteral("全清"), "btnClearAll");
    g->addWidget(all, 9, 1, 1, 2);
    g->addWidget(none, 9, 3, 1, 2);
    connect(all, &QPushButton::clicked, this, [this] {
        for (auto& row : chkRank)
            for (auto* c : row) c->setChecked(true);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        for (auto& row : chkRank)
            for (auto* c : row) c->setChecked(false);
    });
    editLayout_->insertWidget(0, box);
    SelectNumber(cbxMin, 2);
    SelectNumber(cbxMax, 6);
    resize(720, 520);
}

void TfrmFZDJSet::ToggleRank(int rank) {
    const bool on = !chkRank[0][rank]->isChecked();
    for (int p = 0; p < 8; ++p) chkRank[p][rank]->setChecked(on);
}

QString TfrmFZDJSet::GetOneFilter() {
    QString flags;
    for (int p = 0; p < 8; ++p)
        for (int r = 0; r < 4; ++r) flags += chkRank[p][r]->isChecked() ? 'Y' : 'n';
    if (!flags.contains('Y')) {
        ShowWarn(QStringLiteral("对不起，请至少选择一场以上比赛！"), this);
        return {};
    }
    if (!ValidateBound(cbxMin->currentText().toInt(), cbxMax->currentText().toInt(), true)) return {};
    return flags + ":" + cbxMin->currentText() + "-" + cbxMax->currentText();
}

void TfrmFZDJSet::SetOneFilter(const QString& line) {
    int colon = line.indexOf(':');
    if (colon < 0) return;
    const QString flags = line.left(colon);
    for (int p = 0; p < 8; ++p)
        for (int r = 0; r < 4; ++r) {
            int i = p * 4 + r;
            chkRank[p][r]->setChecked(i < flags.size() && flags[i] == 'Y');
        }
    int lo = 0, hi = 0;
    ReadRange(line.mid(colon + 1), lo, hi);
    SelectNumber(cbxMin, lo);
    SelectNumber(cbxMax, hi);
}

// ------------------------------------------------------------------------------------------------
TfrmFsKeepSet::TfrmFsKeepSet(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmFsKeepSet");
    setWindowTitle(QStringLiteral("复式胆注选择"));
    auto* lay = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("[胆注选择]"));
    auto* g = new QGridLayout(box);
    for (int p = 0; p < 8; ++p) {
        chkPos[p] = new QCheckBox(QString("%1[%2]").arg(p + 1, 2, 10, QChar('0')).arg(p % 2 == 0 ? "主" : "客"));
        chkPos[p]->setObjectName(QString("chkPos%1").arg(p + 1));
        g->addWidget(chkPos[p], p / 2, p % 2);
    }
    lay->addWidget(box);
    AddOkCancel(this, lay);
}

void TfrmFsKeepSet::SetMask(const QString& mask) {
    for (int p = 0; p < 8; ++p) chkPos[p]->setChecked(p < mask.size() && mask[p] == 'Y');
}

QString TfrmFsKeepSet::Mask() const {
    QString m;
    for (auto* c : chkPos) m += c->isChecked() ? 'Y' : 'n';
    return m;
}

// ------------------------------------------------------------------------------------------------
TfrmCoolImmit::TfrmCoolImmit(const std::string& compound, QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmCoolImmit");
    setWindowTitle(QStringLiteral("冷号注水"));
    auto* lay = new QVBoxLayout(this);
    fraChip = new TfraLotCodeChip;
    fraChip->RefreshTeam(CurIssue);
    fraChip->EnableChip(compound, false);
    lay->addWidget(fraChip);
    auto* row = new QHBoxLayout;
    auto* all = Btn(QStringLiteral("号码全选"), "btnSelectAll");
    auto* none = Btn(QStringLiteral("号码全清"), "btnClearAll");
    cbxMin = new QComboBox;
    cbxMin->setObjectName("cbxMin");
    cbxMax = new QComboBox;
    cbxMax->setObjectName("cbxMax");
    FillNumbers(cbxMin, 0, 8);
    FillNumbers(cbxMax, 0, 8);
    SelectNumber(cbxMin, 0);
    SelectNumber(cbxMax, 2);
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch(1);
    row->addWidget(cbxMin);
    row->addWidget(new QLabel(QStringLiteral("≤冷号个数≤")));
    row->addWidget(cbxMax);
    lay->addLayout(row);
    AddOkCancel(this, lay);
    connect(all, &QPushButton::clicked, this, [this] { fraChip->SetAllCells(true); });
    connect(none, &QPushButton::clicked, this, [this] { fraChip->SetAllCells(false); });
}

void TfrmCoolImmit::SetSettings(const QString& text) {
    int colon = text.indexOf(':');
    if (colon < 7) return;
    fraChip->SetChip(S(text.left(colon)));
    int lo = 0, hi = 0;
    ReadRange(text.mid(colon + 1), lo, hi);
    SelectNumber(cbxMin, lo);
    SelectNumber(cbxMax, hi);
}

QString TfrmCoolImmit::Settings() const {
    return Q(fraChip->GetChip()) + ":" + cbxMin->currentText() + "-" + cbxMax->currentText();
}

}  // namespace qzd::gui
