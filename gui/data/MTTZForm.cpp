/*
 * Builds the 媒体回填 dialog. The left side holds a tip list. The right side holds a grid of kPosCount
 * rows by four code bars, a probability slider and the resulting bet. Every change to the list or
 * the slider goes through Recount. Recount passes the tips to TMtBackfill::GetCodeCount, sets each
 * bar from the share for that position and code, and asks TMtBackfill::GetChip1234 for the bet at
 * the slider's threshold. The slider value is read from the ini file on construction and written
 * back in done. The menu registrar at the end opens the dialog for the main window's issue and
 * gives an accepted bet to its bet entry.
 */
#include "data/MTTZForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "data/DataMaint.h"
#include "data/LotteryDataForm.h"
#include "data/MediaFunc.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"

namespace qzd::gui {

namespace {
// Ini section and key for the slider value; the constructor reads them and done writes them.
constexpr const char* kSection = "frmMTTZ";
constexpr const char* kRangeKey = "Range";

QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// The tip of a line of a tip or result file; media lines "mark|name|tip|..." give their tip.
QString TipOfLine(const QString& line) {
    // A line with at least three '|' fields gives its third field, and any other line is used
    // whole. For example, "x|y|01230123|z" gives "01230123", while "01230123" gives itself.
    const QStringList f = line.split('|');
    return (f.size() >= 3 ? f[2] : line).trimmed();
}
}  // namespace

TfrmMTTZ::TfrmMTTZ(QWidget* parent) : TfrmFileBase(parent) {
    setObjectName("frmMTTZ");
    setWindowTitle(QStringLiteral("媒体回填"));
    HelpContext = kHelpMtTz;
    resize(820, 520);
    auto* root = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    lstTips = new QListWidget;
    lstTips->setObjectName("lstTips");
    left->addWidget(lstTips, 1);
    auto* lb = new QGridLayout;
    lb->addWidget(btnImportFile = Button(QStringLiteral("导入文件"), "btnImportFile"), 0, 0);
    lb->addWidget(btnImportData = Button(QStringLiteral("导入数据"), "btnImportData"), 0, 1);
    lb->addWidget(btnDelete = Button(QStringLiteral("删除"), "btnDelete"), 1, 0);
    lb->addWidget(btnClear = Button(QStringLiteral("清空"), "btnClear"), 1, 1);
    left->addLayout(lb);
    root->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* bars = new QGridLayout;
    // Row 0 carries the code headers from column 1 on, because column 0 holds the position labels
    // of the rows below.
    for (int code = 0; code < 4; ++code)
        bars->addWidget(new QLabel(QString::number(code), nullptr), 0, code + 1, Qt::AlignCenter);
    for (int p = 0; p < kPosCount; ++p) {
        bars->addWidget(new QLabel(QStringLiteral("第%1位").arg(p + 1)), p + 1, 0);
        for (int code = 0; code < 4; ++code) {
            auto* b = new QProgressBar;
            // Object names join the 1-based position and the code, e.g. position 0 with code 3
            // gives "barCode13".
            b->setObjectName(QStringLiteral("barCode%1%2").arg(p + 1).arg(code));
            b->setRange(0, 100);
            b->setValue(0);
            b->setFormat("%p%");
            b->setMinimumWidth(90);
            // barCode holds 8 rows of 4, so this loop relies on kPosCount being at most 8.
            barCode[p][code] = b;
            bars->addWidget(b, p + 1, code + 1);
        }
    }
    right->addLayout(bars);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("概率选择：")));
    tbRange = new QSlider(Qt::Horizontal);
    tbRange->setObjectName("tbRange");
    tbRange->setRange(0, 100);
    // Without an ini file, or with no stored value, the slider starts at 100.
    tbRange->setValue(SysIni ? SysIni->ReadInteger(kSection, kRangeKey, 100) : 100);
    range->addWidget(tbRange, 1);
    lblRange = new QLabel;
    lblRange->setObjectName("lblRange");
    lblRange->setMinimumWidth(40);
    range->addWidget(lblRange);
    right->addLayout(range);
    lblChip = new QLabel;
    lblChip->setObjectName("lblChip");
    QFont f = lblChip->font();
    f.setPointSize(f.pointSize() + 2);
    f.setBold(true);
    lblChip->setFont(f);
    // The bet text can be selected and copied with the mouse.
    lblChip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(lblChip);
    right->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOK = Button(QStringLiteral("确 定"), "btnOK"));
    row->addWidget(btnClose = Button(QStringLiteral("关 闭"), "btnClose"));
    row->addWidget(btnHelp = Button(QStringLiteral("帮 助"), "btnHelp"));
    right->addLayout(row);
    root->addLayout(right, 3);

    connect(btnImportFile, &QPushButton::clicked, this, [this] { ImportFile(); });
    connect(btnImportData, &QPushButton::clicked, this, [this] { ImportData(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteTip(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearTips(); });
    // Every slider move recounts the whole list, not just the threshold.
    connect(tbRange, &QSlider::valueChanged, this, [this] { Recount(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // This first Recount makes the bars, the labels and the OK state match the empty list before
    // the dialog is shown.
    Recount();
}

void TfrmMTTZ::SetIssue(const QString& issue) {
    issue_ = issue;
    // SetIssue replaces the list rather than adding to it.
    lstTips->clear();
    // The issue's tips arrive as CRLF-separated text; split drops empty lines and AddTips drops
    // blank ones.
    AddTips(Q(TMediaFunc::GetMtChips(S(issue))).split("\r\n", Qt::SkipEmptyParts));
}

void TfrmMTTZ::AddTips(const QStringList& tips) {
    // Items are stored trimmed and whitespace-only entries are skipped. Duplicates are not
    // removed, so each copy is passed to the count.
    for (const QString& t : tips)
        if (!t.trimmed().isEmpty()) lstTips->addItem(t.trimmed());
    // There is one recount per batch, not one per tip.
    Recount();
}

QStringList TfrmMTTZ::Tips() const {
    QStringList out;
    for (int i = 0; i < lstTips->count(); ++i) out << lstTips->item(i)->text();
    return out;
}

void TfrmMTTZ::ImportFile() {
    const QString file = ChooseOpenFile(
        this, QStringLiteral("媒体推荐文件(*.txt;*.jsm)|*.txt;*.jsm|所有文件(*.*)|*.*"), Q(AppDir()) + "Data/MT/");
    if (file.isEmpty()) return;
    std::string text;
    // An unreadable file only shows a warning and leaves the list as it was.
    if (!ReadTextFile(S(file), text)) {
        ShowWarn(QStringLiteral("对不起，无法读取文件：") + file, this);
        return;
    }
    QStringList tips;
    // Each line is reduced to its tip; lines that end up blank are dropped by AddTips.
    for (const auto& line : SplitLines(text)) tips << TipOfLine(Q(line));
    AddTips(tips);
}

void TfrmMTTZ::ImportData() {
    const QString chips = TfrmLotteryData::SelectMtChipByIssue(issue_, this);
    // An empty return means nothing was chosen, and then the list is left alone.
    if (!chips.isEmpty()) AddTips(chips.split("\r\n", Qt::SkipEmptyParts));
}

void TfrmMTTZ::DeleteTip() {
    // With no current row, takeItem gets -1 and returns null, so nothing is deleted but the
    // recount still runs.
    delete lstTips->takeItem(lstTips->currentRow());
    Recount();
}

void TfrmMTTZ::ClearTips() {
    lstTips->clear();
    Recount();
}

void TfrmMTTZ::Recount() {
    std::vector<std::string> tips;
    for (const QString& t : Tips()) tips.push_back(S(t));
    const TCodeCount c = TMtBackfill::GetCodeCount(tips);
    for (int p = 0; p < kPosCount; ++p)
        for (int code = 0; code < 4; ++code) barCode[p][code]->setValue(c.Share(p, code));
    lblRange->setText(QStringLiteral("%1%").arg(tbRange->value()));
    // An empty list gives an empty bet without calling GetChip1234.
    chip_ = tips.empty() ? QString() : Q(TMtBackfill::GetChip1234(c, tbRange->value()));
    // The bet count is 0 for an empty bet, so the label then reads "   0 注".
    const int lines = chip_.isEmpty() ? 0 : TAChipFunc::GetChipCount(S(chip_));
    lblChip->setText(chip_ + QStringLiteral("   %1 注").arg(lines));
    // OK is enabled only while there is a bet.
    btnOK->setEnabled(!chip_.isEmpty());
}

void TfrmMTTZ::done(int r) {
    // Accept and reject both end in done, so the slider value is saved either way.
    if (SysIni) SysIni->WriteInteger(kSection, kRangeKey, tbRange->value());
    TfrmFileBase::done(r);
}

namespace {
// The dialog opens only with a database. The issue comes from the main window's combo, or CurIssue
// when that combo is absent. Only an accepted, non-empty bet is set, and ChipChanged follows
// SetChip.
const TMenuRegistrar backfill("媒体回填", [](TfrmMain& m) {
    if (!m.RequireDatabase()) return;
    TfrmMTTZ w(&m);
    w.SetIssue(m.cbxIssue ? m.cbxIssue->currentText().trimmed() : Q(CurIssue));
    if (w.exec() != QDialog::Accepted || w.Chip().isEmpty()) return;
    m.fraChip->SetChip(S(w.Chip()));
    m.ChipChanged();
});
}  // namespace

}  // namespace qzd::gui
