/*
 * Implements the window shared by the group kinds registered below. The caption picks a work mode,
 * the mode fills the indicator box, and the chosen indicator's bounds fill the min/max boxes.
 * GetOneFilter builds a condition line from the keep/delete choice, the indicator, the checked
 * positions and the range. SetOneFilter reads such a line back with
 * TCommGroupFilter::ParseCondLine. Lines reach lstFilter one at a time through the base's buttons,
 * or in bulk through 全部 => and the last-issue helper.
 */
#include "filter/FltCommFzForm.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "chip/ChipSetForms.h"
#include "filter/FltPickers.h"
#include "filter/GroupFilter.h"
#include "filter/LotFunc.h"
#include "main/FeatureHooks.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
// Returns the caption's index among the GroupKindName entries; a caption that matches none gets
// mode 0, so the window still opens with the first mode's indicators.
int WorkModeOf(const QString& name) {
    for (int m = 0; m < kGroupModeCount; ++m)
        if (name == QString::fromUtf8(GroupKindName(m))) return m;
    return 0;
}

// Starts low and high at 0 and 8, then asks TLotFunc for the bounds of the indicator found by
// name; the callers here ignore the returned result.
bool IndicatorBound(const QString& name, int& low, int& high) {
    low = 0;
    high = 8;
    return TLotFunc::GetFltValBound(TLotFunc::GetFltIdByName(S(name)), false, low, high);
}
}  // namespace

TfrmFltCommFz::TfrmFltCommFz(const QString& caption, QWidget* parent)
    : TfrmFzFltBase(caption, parent), WorkMode(WorkModeOf(caption)) {
    setObjectName("frmFltCommFz");
    lblRange->setText(QStringLiteral("≤ 项目值 ≤"));

    // The indicator of the line above the position list.
    auto* typeRow = new QHBoxLayout;
    auto* lblType = new QLabel(QStringLiteral("过滤项目："));
    cbxFZType = new QComboBox;
    cbxFZType->setObjectName("cbxFZType");
    for (const auto& n : GroupModeIndicators(WorkMode)) cbxFZType->addItem(Q(n));
    cbxFZType->setMinimumWidth(140);
    typeRow->addWidget(lblType);
    typeRow->addWidget(cbxFZType);
    typeRow->addStretch(1);
    editLayout_->insertLayout(0, typeRow);

    btnAllPos = FltButton(QStringLiteral("全"), "btnAllPos");
    btnAllPos->setToolTip(QStringLiteral("全部场次取反"));
    // The toggle button is laid out only when the position boxes sit in a QGridLayout; otherwise
    // it is created but never placed.
    if (auto* grid = qobject_cast<QGridLayout*>(chkPos[0]->parentWidget()->layout())) grid->addWidget(btnAllPos, 4, 2);

    btnAll = FltButton(QStringLiteral("全部 =>"), "btnAll");
    btnAll->setToolTip(QStringLiteral("按当前场次添加全部项目的完整范围"));
    if (QBoxLayout* mid = BoxLayoutOf(pnlMain, btnLastIssue)) mid->insertWidget(mid->indexOf(btnLastIssue), btnAll);
    btnLastIssue->show();
    btnBatAssistant->show();
    btnErrAssistant->show();
    if (!CurIssue.empty()) SetTeams(CurIssue);  // the position boxes show the issue's teams

    // Connected only after the combo is filled, so adding items does not call RefillBounds; the
    // explicit call below fills the range boxes for the first indicator.
    connect(cbxFZType, &QComboBox::currentIndexChanged, this, [this] { RefillBounds(); });
    connect(btnAllPos, &QPushButton::clicked, this, [this] { ToggleAllPositions(); });
    connect(btnAll, &QPushButton::clicked, this, [this] { AddAllIndicators(); });
    connect(btnBatAssistant, &QPushButton::clicked, this, [this] { RunBatAssistant(*this); });
    RefillBounds();
    KeepEditorState(*this);
    resize(860, 520);
}

// Refills both boxes with the indicator's bounds and selects the full span, dropping any range the
// user picked; an indicator bounded 0 and 5 gives min 0 and max 5.
void TfrmFltCommFz::RefillBounds() {
    int lo = 0, hi = 8;
    IndicatorBound(IndicatorName(), lo, hi);
    FillNumbers(cbxMin, lo, hi);
    FillNumbers(cbxMax, lo, hi);
    SelectNumber(cbxMin, lo);
    SelectNumber(cbxMax, hi);
}

void TfrmFltCommFz::ToggleAllPositions() {
    // Every box takes the opposite of the first box's state; if box 1 is checked, all eight end up
    // unchecked, whatever their own states were.
    const bool on = !chkPos[0]->isChecked();
    for (auto* c : chkPos) c->setChecked(on);
}

QString TfrmFltCommFz::GetOneFilter() {
    const int low = cbxMin->currentText().toInt(), high = cbxMax->currentText().toInt();
    std::string msg;
    // GroupCondLine rejects a malformed line first and explains why in msg; only a well-formed
    // line then goes through ValidateBound. Either failure returns "", which the base treats as
    // invalid.
    const std::string line = GroupCondLine(rdbKeep->isChecked(), S(IndicatorName()), S(SelectStr()), low, high, msg);
    if (line.empty()) {
        ShowWarn(Q(msg), this);
        return {};
    }
    if (!ValidateBound(low, high, true)) return {};
    return Q(line);
}

void TfrmFltCommFz::SetOneFilter(const QString& line) {
    TCommFltSet c;
    // A line that does not parse leaves every control unchanged.
    if (!TCommGroupFilter::ParseCondLine(S(line), c)) return;
    (c.DelIn ? rdbDelete : rdbKeep)->setChecked(true);
    // Changing the indicator fires RefillBounds, which resets min and max to the full span, so the
    // line's own Min and Max must be selected after this. An indicator the combo lacks leaves the
    // current one selected.
    const int i = cbxFZType->findText(Q(TLotFunc::GetFltNameById(c.Id)));
    if (i >= 0) cbxFZType->setCurrentIndex(i);
    for (int p = 0; p < 8; ++p) chkPos[p]->setChecked(c.Sel[p] != 0);
    SelectNumber(cbxMin, c.Min);
    SelectNumber(cbxMax, c.Max);
}

void TfrmFltCommFz::GetSysBoundByFlt(const QString& line, int& low, int& high) {
    std::string_view rest;
    const std::string s = S(line);
    // The indicator name is the rest up to the first ':'; with no ':' find gives npos and substr
    // takes the whole rest.
    SplitLinePrefix(s, rest);
    const size_t colon = rest.find(':');
    IndicatorBound(Q(std::string(rest.substr(0, colon))), low, high);
}

int TfrmFltCommFz::AddCond4DelLastIssueAll(const QString& draw) {
    std::vector<std::string> lines;
    std::string msg;
    // n is the number of lines appended; 0 means none were added, and msg is shown instead.
    const int n = qzd::AddCond4DelLastIssueAll(WorkMode, S(SelectStr()), S(draw), lines, msg);
    if (n == 0) {
        ShowWarn(Q(msg), this);
        return 0;
    }
    for (const auto& l : lines) lstFilter->addItem(Q(l));
    return n;
}

void TfrmFltCommFz::AddAllIndicators() {
    std::string msg;
    const auto lines = GroupAllLines(WorkMode, S(SelectStr()), rdbKeep->isChecked(), msg);
    if (lines.empty()) {
        ShowWarn(Q(msg), this);
        return;
    }
    for (const auto& l : lines) lstFilter->addItem(Q(l));
    RefreshIndex();
}

QString TfrmFltCommFz::GetHisStatStr() { return Q(GroupHisStatStr(S(IndicatorName()), S(SelectStr()))); }

namespace {
bool OpenGroupWindow(TFilter& f, QWidget* parent) {
    TfrmFltCommFz w(Q(f.Name), parent);
    return RunFilterWindow(w, f);
}
// All six names open the same class; WorkModeOf turns the filter name passed as caption into the
// mode.
const TFilterWindowRegistrar regGroup0("分组场次过滤", OpenGroupWindow);
const TFilterWindowRegistrar regGroup1("号码和值过滤", OpenGroupWindow);
const TFilterWindowRegistrar regGroup2("连续场次过滤", OpenGroupWindow);
const TFilterWindowRegistrar regGroup3("断点过滤", OpenGroupWindow);
const TFilterWindowRegistrar regGroup4("号码间隔过滤", OpenGroupWindow);
const TFilterWindowRegistrar regGroup5("号码场数差过滤", OpenGroupWindow);
}  // namespace

}  // namespace qzd::gui
