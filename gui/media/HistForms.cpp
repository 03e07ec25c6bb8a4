/*
 * Provides the setting windows for two history-based filters and a margin dialog used by one of
 * them. The history-draw window turns nine check boxes into a bit set, one bit per count of
 * differing numbers, and converts it to and from filter text through TKjRecFilter. The hit-count
 * window builds one filter line per bet from its bet frame, its bound combos and its keep/remove
 * choice, and can fill its list from a file or from the draw history. Its batch setting rewrites
 * the list's ranges through TfrmUserShotSet and ApplyShotRateRanges. Both windows are registered
 * by filter name during static initialization.
 */
#include "media/HistForms.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "filter/AdvHelpers.h"
#include "filter/ExecuteFilter.h"
#include "filter/HistData.h"
#include "filter/HistKjRecFilter.h"
#include "filter/HistShotFilters.h"
#include "main/FeatureHooks.h"
#include "media/MediaGuiHelp.h"
#include "model/LotteryGlobals.h"
#include "shell/Encoding.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

using media::Button;
using media::ComboValue;
using media::RangeCombo;
using media::SetComboValue;

// ------------------------------------------------------------------------------------------------
// 开奖历史过滤

TfrmFltKjRecord::TfrmFltKjRecord(QWidget* parent) : TfrmFltBase(QStringLiteral("开奖历史过滤"), parent) {
    setObjectName("frmFltKjRecord");
    setWindowTitle(QStringLiteral("开奖记录过滤"));
    // The free-text filter box is hidden; the filter text comes from the check boxes.
    memFilter_->hide();
    auto* body = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    static const char* kDigits[9] = {"完全一致的投注结果(一等奖注)", "仅相差一个号码的投注结果", "仅相差两个号码的投注结果",
                                     "仅相差三个号码的投注结果",     "仅相差四个号码的投注结果", "仅相差五个号码的投注结果",
                                     "仅相差六个号码的投注结果",     "仅相差七个号码的投注结果", "仅相差八个号码的投注结果"};
    // Box k stands for bit k of the filter set, from k = 0 (identical to a draw) up to 8 differing
    // numbers.
    for (int k = 0; k < 9; ++k) {
        chkDis[k] = new QCheckBox(QStringLiteral("滤除与历史开奖结果") + QString::fromUtf8(kDigits[k]));
        chkDis[k]->setObjectName(QStringLiteral("chkDis%1").arg(k));
        boxes->addWidget(chkDis[k]);
    }
    boxes->addStretch(1);
    body->addLayout(boxes, 1);
    grdHistory = new QTableWidget(0, 2);
    grdHistory->setObjectName("grdHistory");
    grdHistory->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖结果")});
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistory->horizontalHeader()->setStretchLastSection(true);
    // The history, newest first, read once when the window opens.
    const auto draws = THistData::DrawsBefore("");
    grdHistory->setRowCount(static_cast<int>(draws.size()));
    for (int i = 0; i < static_cast<int>(draws.size()); ++i) {
        // Rows are filled from the end of the returned list, so the last draw returned lands in
        // row 0.
        const auto& d = draws[draws.size() - 1 - i];
        grdHistory->setItem(i, 0, new QTableWidgetItem(Q(d.Issue)));
        grdHistory->setItem(i, 1, new QTableWidgetItem(Q(d.Result)));
    }
    body->addWidget(grdHistory, 1);
    static_cast<QVBoxLayout*>(pnlMain->layout())->addLayout(body, 1);
}

QString TfrmFltKjRecord::GetMyFilter() {
    uint16_t set = 0;
    // Checking boxes 0 and 2 sets the values 1 and 4, so set is 5 before it is turned into text.
    for (int k = 0; k < 9; ++k)
        if (chkDis[k]->isChecked()) set |= static_cast<uint16_t>(1u << k);
    return Q(TKjRecFilter::DistanceText(set));
}

void TfrmFltKjRecord::SetMyFilter(const QString& lines) {
    const uint16_t set = TKjRecFilter::ParseDistances(S(lines));
    // Bits above bit 8 of the parsed set have no box and are dropped.
    for (int k = 0; k < 9; ++k) chkDis[k]->setChecked((set >> k) & 1u);
}

bool TfrmFltKjRecord::CheckInput() {
    // Empty text from DistanceText is refused as no filter.
    if (GetMyFilter().isEmpty()) {
        ShowWarn(Q(kMsgFltNoFilter), this);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// 正确度批量命中范围设置

namespace {
constexpr const char* kFltSetSection = "FltSet";
}

TfrmUserShotSet::TfrmUserShotSet(QWidget* parent) : TfrmBase(parent) {
    setObjectName("frmUserShotSet");
    setWindowTitle(QStringLiteral("正确度批量命中范围设置"));
    auto* root = new QVBoxLayout(this);
    fraChip = new TfraLotFsChip;
    fraChip->SetChip(CurChip);
    root->addWidget(fraChip, 1);
    auto* row = new QHBoxLayout;
    // Both margins come from zqd_min and zqd_max of section FltSet in the system ini, with 2.0
    // when there is no ini.
    edtMinVal = new QLineEdit(SysIni ? Q(SysIni->ReadString(kFltSetSection, "zqd_min", "2.0")) : QStringLiteral("2.0"));
    edtMinVal->setObjectName("edtMinVal");
    edtMaxVal = new QLineEdit(SysIni ? Q(SysIni->ReadString(kFltSetSection, "zqd_max", "2.0")) : QStringLiteral("2.0"));
    edtMaxVal->setObjectName("edtMaxVal");
    row->addWidget(new QLabel(QStringLiteral("命中下限：正确度 -")));
    row->addWidget(edtMinVal);
    row->addWidget(new QLabel(QStringLiteral("命中上限：正确度 +")));
    row->addWidget(edtMaxVal);
    root->addLayout(row);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName("btnOk");
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmUserShotSet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmUserShotSet::reject);
    root->addWidget(buttons);
}

std::string TfrmUserShotSet::UserChip() const { return fraChip->GetChip(); }

// Each field goes through ReadShotMargin. The lower margin is checked first, so its warning alone
// shows when both are wrong.
bool TfrmUserShotSet::ReadMargins(int64_t& below, int64_t& above) {
    if (!ReadShotMargin(S(edtMinVal->text()), below)) {
        ShowWarn(QStringLiteral("对不起，命中下限必须为 0～8 ！"), this);
        return false;
    }
    if (!ReadShotMargin(S(edtMaxVal->text()), above)) {
        ShowWarn(QStringLiteral("对不起，命中上限必须为 0～8 ！"), this);
        return false;
    }
    return true;
}

void TfrmUserShotSet::accept() {
    int64_t a = 0, b = 0;
    // A bad margin keeps the dialog open and writes nothing; only accepted values, trimmed, go
    // back to the ini.
    if (!ReadMargins(a, b)) return;
    if (SysIni) {
        SysIni->WriteString(kFltSetSection, "zqd_min", S(edtMinVal->text().trimmed()));
        SysIni->WriteString(kFltSetSection, "zqd_max", S(edtMaxVal->text().trimmed()));
    }
    TfrmBase::accept();
}

// ------------------------------------------------------------------------------------------------
// 命中场次过滤

TfrmFltShotNum::TfrmFltShotNum(QWidget* parent) : TfrmSupFltBase(QStringLiteral("命中场次过滤"), parent) {
    setObjectName("frmFltShotNum");
    setWindowTitle(QStringLiteral("命中场次过滤"));
    auto* g = new QGridLayout(pnlEdit);
    g->setContentsMargins(0, 0, 0, 0);
    fraChip = new TfraLotFsChip;
    // Row 0 holds the bet frame across all four columns, row 1 the bounds 0..8 (2 and 6 at start)
    // with keep or remove, and row 2 the buttons.
    g->addWidget(fraChip, 0, 0, 1, 4);
    cbxMin = RangeCombo("cbxMin", 0, 8, 2);
    cbxMax = RangeCombo("cbxMax", 0, 8, 6);
    g->addWidget(cbxMin, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("≤命中场数≤")), 1, 1);
    g->addWidget(cbxMax, 1, 2);
    rdbKeep = new QRadioButton(QStringLiteral("保留"));
    rdbKeep->setObjectName("rdbKeep");
    rdbKeep->setChecked(true);
    rdbDelete = new QRadioButton(QStringLiteral("滤除"));
    rdbDelete->setObjectName("rdbDelete");
    auto* radios = new QHBoxLayout;
    radios->addWidget(rdbKeep);
    radios->addWidget(rdbDelete);
    g->addLayout(radios, 1, 3);
    auto* row = new QHBoxLayout;
    auto* btnImportFile = Button(QStringLiteral("导入文件"), "btnImportFile");
    auto* btnDraws = Button(QStringLiteral("开奖结果"), "btnDraws");
    auto* btnBatSet = Button(QStringLiteral("批量设置"), "btnBatSet");
    for (auto* b : {btnImportFile, btnDraws, btnBatSet}) row->addWidget(b);
    g->addLayout(row, 2, 0, 1, 4);

    connect(btnImportFile, &QPushButton::clicked, this, [this] {
        const QString f = ChooseOpenFile(this, QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zc)|*.zc"), Q(DefaultChipDir));
        if (f.isEmpty()) return;
        std::vector<std::string> recs;
        std::string message;
        // Each line read from the file becomes one filter line with the current keep/remove choice
        // and bounds; a file that does not read adds nothing.
        if (!TAdvFilterFunc::IntersectLinesFromFile(S(f), recs, message)) {
            ShowWarn(Q(TAdvFilterFunc::kOpenFileFailed), this);
            return;
        }
        for (const auto& r : recs)
            lstFilter->addItem(Q(TShotNumFilter::MakeLine(rdbDelete->isChecked(), r, ComboValue(cbxMin), ComboValue(cbxMax))));
        RefreshIndex();
    });
    connect(btnDraws, &QPushButton::clicked, this, [this] {
        if (ShowQuestion(QStringLiteral("确实要导入全部历史开奖结果吗？"), QMessageBox::Yes | QMessageBox::No, this) ==
            QMessageBox::Yes)
            ImportDraws();
    });
    connect(btnBatSet, &QPushButton::clicked, this, [this] {
        // Batch setting needs at least one filter line to rewrite.
        if (lstFilter->count() == 0) {
            ShowWarn(Q(kMsgFltNoFilter), this);
            return;
        }
        TfrmUserShotSet w(this);
        if (w.exec() != QDialog::Accepted) return;
        int64_t below = 0, above = 0;
        // The margins are read again from the accepted dialog, whose accept has already checked
        // them.
        if (!w.ReadMargins(below, above)) return;
        const int n = ApplyShotRate(w.UserChip(), below, above);
        ShowMsg(QString::fromUtf8(kMsgShotRateDone) + QString::number(n) + QString::fromUtf8(kMsgShotRateDoneTail), this);
    });
}

void TfrmFltShotNum::SetOneFilter(const QString& line) {
    TShotNumFilter::TItem it;
    // A line that does not parse leaves every control as it was.
    if (!TShotNumFilter::ParseLine(S(line), it)) return;
    fraChip->SetChip(it.Chip);
    fraChip->RefreshChipInfo();
    SetComboValue(cbxMin, it.Low);
    SetComboValue(cbxMax, it.High);
    (it.Remove ? rdbDelete : rdbKeep)->setChecked(true);
}

QString TfrmFltShotNum::GetOneFilter() {
    const std::string chip = fraChip->GetChip();
    // An empty bet gets its own message; otherwise ValidateChip's message decides, and it is empty
    // when the bet is valid.
    const std::string msg = media::ChipEmpty(chip) ? std::string("对不起，请先设置投注复式！") : TAChipFunc::ValidateChip(chip);
    if (!msg.empty()) {
        ShowWarn(Q(msg), this);
        // Empty text tells the caller that no line was made.
        return {};
    }
    if (!ValidateBound(ComboValue(cbxMin), ComboValue(cbxMax), true)) return {};
    return Q(TShotNumFilter::MakeLine(rdbDelete->isChecked(), chip, ComboValue(cbxMin), ComboValue(cbxMax)));
}

int TfrmFltShotNum::ImportDraws() {
    std::vector<std::string> draws;
    for (const auto& d : THistData::DrawsBefore("")) draws.push_back(d.Result);
    // Every draw gets the same keep/remove choice and bounds; the return value is the number of
    // lines added.
    const auto lines = TShotNumFilter::DrawLines(draws, rdbDelete->isChecked(), ComboValue(cbxMin), ComboValue(cbxMax));
    for (const auto& l : lines) lstFilter->addItem(Q(l));
    RefreshIndex();
    return static_cast<int>(lines.size());
}

int TfrmFltShotNum::ApplyShotRate(const std::string& userChip, int64_t below, int64_t above) {
    std::vector<std::string> lines;
    // The list texts are copied, rewritten in place by ApplyShotRateRanges and put back index by
    // index, so the copy has to keep one entry per list item.
    for (int i = 0; i < lstFilter->count(); ++i) lines.push_back(S(lstFilter->item(i)->text()));
    TShotRateSetting s;
    // The bet chosen in the dialog goes in as binary, with the two margins below and above.
    s.UserChip = TAChipFunc::ChipStr2Bin(userChip);
    s.Below = below;
    s.Above = above;
    const int n = ApplyShotRateRanges(lines, s);
    for (int i = 0; i < lstFilter->count(); ++i) lstFilter->item(i)->setText(Q(lines[i]));
    return n;
}

namespace {
// Static registrars map each filter name to the window that opens it, during static
// initialization.
const TFilterWindowRegistrar regKj(TKjRecFilter::kName, media::OpenKindWindow<TfrmFltKjRecord>);
const TFilterWindowRegistrar regShot(TShotNumFilter::kName, media::OpenKindWindow<TfrmFltShotNum>);
}  // namespace

}  // namespace qzd::gui
