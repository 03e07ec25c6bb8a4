/*
 * Edit windows for five filter kinds: average hits, code inheritance, historical indicator
 * exclusion, hit combination and batch group distribution. Each window turns its controls into
 * condition text through GetMyFilter or GetOneFilter, fills them back from that text through
 * SetMyFilter or SetOneFilter, and refuses incomplete input in CheckInput. TfrmHisIssueBase loads
 * the past issues once at construction. Its ChosenDraw gives the eight-code draw of the chosen
 * issue, which both generation windows show in lblPattern and require before they write a line.
 * The registrars at the end bind each filter kind's name to OpenKindWindow for its window class.
 */
#include "media/HistMoreForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QVBoxLayout>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "filter/AdvHelpers.h"
#include "filter/ExecuteFilter.h"
#include "filter/FltPickers.h"
#include "filter/HistFzfbFilter.h"
#include "filter/HistInheritFilters.h"
#include "filter/HistShotFilters.h"
#include "main/FeatureHooks.h"
#include "media/MediaGuiHelp.h"
#include "model/LotteryGlobals.h"
#include "shell/Encoding.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

using media::Button;
using media::ComboValue;
using media::RangeCombo;
using media::SetComboValue;

// ------------------------------------------------------------------------------------------------
// 平均命中过滤

TfrmFltShotAvg::TfrmFltShotAvg(QWidget* parent) : TfrmSupFltBase(QStringLiteral("平均命中过滤"), parent) {
    setObjectName("frmFltShotAvg");
    setWindowTitle(QStringLiteral("平均命中过滤"));
    // The window writes no tolerance line.
    for (QWidget* w : std::initializer_list<QWidget*>{chkCanErr, edtCanErr1, edtCanErr2, lblCanErr}) w->hide();
    auto* g = new QGridLayout(pnlEdit);
    g->setContentsMargins(0, 0, 0, 0);
    fraChip = new TfraLotFsChip;
    g->addWidget(fraChip, 0, 0, 1, 4);
    // The bounds stay free text holding decimals. Only CheckInput parses them, through
    // TShotAvgFilter::ReadDecimal.
    edtMinVal = new QLineEdit("2.8");
    edtMinVal->setObjectName("edtMinVal");
    edtMaxVal = new QLineEdit("4.8");
    edtMaxVal->setObjectName("edtMaxVal");
    g->addWidget(edtMinVal, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("≤平均命中场数≤")), 1, 1);
    g->addWidget(edtMaxVal, 1, 2);
    // The statistics chart the average hits of the stored tips per issue; their range is the proposal.
    auto* btnAssist = media::AssistantButton(QStringLiteral("过滤助手"), "btnFltAssistant");
    g->addWidget(btnAssist, 1, 3);
    connect(btnAssist, &QPushButton::clicked, this, [this] {
        // The assistant answers "low~high", for example "3.1~4.5", which sets 3.1 and 4.5. A
        // cancelled or missing assistant gives "", which splits into one part and is ignored, as
        // is any answer without exactly one '~'.
        const QStringList r = media::AskAssistantText(this, FilterName, {}).split('~');
        if (r.size() != 2) return;
        edtMinVal->setText(r[0].trimmed());
        edtMaxVal->setText(r[1].trimmed());
    });
}

QString TfrmFltShotAvg::GetOneFilter() {
    const std::string chip = fraChip->GetChip();
    // ChipEmpty also holds for an empty string, so a frame with no code chosen gets its own
    // message. Otherwise the chip is validated, and an empty message means the chip passed.
    const std::string msg = media::ChipEmpty(chip) ? std::string("对不起，请先设置媒体推荐复式！") : TAChipFunc::ValidateChip(chip);
    if (!msg.empty()) {
        ShowWarn(Q(msg), this);
        // An empty QString signals that no line was produced.
        return {};
    }
    return Q(chip);
}

QString TfrmFltShotAvg::GetMyFilter() {
    std::vector<std::string> chips;
    // The chips are taken in list order. The range texts go into the text unparsed, and CheckInput
    // is what checks them.
    for (int i = 0; i < lstFilter->count(); ++i) chips.push_back(S(lstFilter->item(i)->text()));
    return Q(TShotAvgFilter::MakeText(S(edtMinVal->text()), S(edtMaxVal->text()), chips));
}

void TfrmFltShotAvg::SetMyFilter(const QString& lines) {
    QStringList all = SplitFltLines(lines);
    // Only a leading line containing '~' is read as the range. Without one, the bounds keep their
    // current text and every line becomes a chip. QStringList::value supplies "" for a missing
    // half, so "2.8~" gives min 2.8 and an empty max.
    if (!all.isEmpty() && all.first().contains('~')) {
        const QStringList r = all.takeFirst().split('~');
        edtMinVal->setText(r.value(0).trimmed());
        edtMaxVal->setText(r.value(1).trimmed());
    }
    lstFilter->clear();
    lstFilter->addItems(all);
    RefreshIndex();
}

bool TfrmFltShotAvg::CheckInput() {
    // Both bounds must parse as decimals, and at least one chip must be listed.
    if (lstFilter->count() == 0) {
        ShowWarn(QStringLiteral("对不起，媒体推荐投注不能为空！"), this);
        return false;
    }
    int64_t a = 0, b = 0;
    if (!TShotAvgFilter::ReadDecimal(S(edtMinVal->text()), a) || !TShotAvgFilter::ReadDecimal(S(edtMaxVal->text()), b)) {
        ShowWarn(QStringLiteral("对不起，请输入正确的平均命中范围值！"), this);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// Generation windows

TfrmHisIssueBase::TfrmHisIssueBase(const QString& filterName, QWidget* parent) : TfrmSupFltBase(filterName, parent) {
    cbxIssue = new QComboBox;
    cbxIssue->setObjectName("cbxIssue");
    // The list is read once, so the combo index equals the index into issues_. Index 0 is the
    // nearest earlier issue, and this index is the generation number written into lines.
    issues_ = IssuesBeforeNearestFirst(THistData::CurrentIssue());
    for (const auto& d : issues_) cbxIssue->addItem(Q(d.Issue) + "  " + Q(Trim(d.Result)));
}

std::string TfrmHisIssueBase::ChosenDraw() const {
    const int i = cbxIssue->currentIndex();
    // With no selection the index is -1, which gives "".
    if (i < 0 || i >= static_cast<int>(issues_.size())) return "";
    const std::string r = Trim(issues_[i].Result);
    // The first eight characters must pass IsCodeDigits. A ten-character result whose first eight
    // pass yields those eight, while a seven-character result yields "".
    return r.size() >= 8 && TAdvFilterFunc::IsCodeDigits(r.substr(0, 8)) ? r.substr(0, 8) : "";
}

TfrmFltCodeInherit::TfrmFltCodeInherit(QWidget* parent) : TfrmHisIssueBase(QStringLiteral("号码遗传过滤"), parent) {
    setObjectName("frmFltCodeInherit");
    setWindowTitle(QStringLiteral("号码遗传过滤"));
    auto* g = new QGridLayout(pnlEdit);
    g->setContentsMargins(0, 0, 0, 0);
    cbxKind = new QComboBox;
    cbxKind->setObjectName("cbxKind");
    for (const auto& k : TCodeInheritFilter::Kinds()) cbxKind->addItem(QString::fromUtf8(k.Caption));
    g->addWidget(new QLabel(QStringLiteral("遗传类型：")), 0, 0);
    g->addWidget(cbxKind, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("参照期号：")), 1, 0);
    g->addWidget(cbxIssue, 1, 1, 1, 3);
    lblPattern = new QLabel;
    lblPattern->setObjectName("lblPattern");
    g->addWidget(lblPattern, 2, 1, 1, 3);
    // Both combos list 0..8 and start at 1 and 4. RangeCombo selects index value-low, so the index
    // equals the value here.
    cbxMin = RangeCombo("cbxMin", 0, 8, 1);
    cbxMax = RangeCombo("cbxMax", 0, 8, 4);
    g->addWidget(cbxMin, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("≤命中场数≤")), 3, 1);
    g->addWidget(cbxMax, 3, 2);
    auto* btnAssist = media::AssistantButton(QStringLiteral("过滤助手"), "btnFltAssistant");
    g->addWidget(btnAssist, 3, 3);
    g->setRowStretch(4, 1);
    connect(cbxIssue, &QComboBox::currentIndexChanged, this, [this] { lblPattern->setText(Q(ChosenDraw())); });
    connect(btnAssist, &QPushButton::clicked, this, [this] {
        int low = 0, high = 0;
        // The bounds change only when the assistant returns true. SetComboValue leaves a combo
        // alone for a value outside 0..8.
        if (!AskFltAssistant(this, FilterName, GetHisStatStr(), low, high)) return;
        SetComboValue(cbxMin, low);
        SetComboValue(cbxMax, high);
    });
    lblPattern->setText(Q(ChosenDraw()));
}

QString TfrmFltCodeInherit::GetHisStatStr() {
    // std::max maps an unselected combo (-1) to the first kind, so Kinds() must not be empty.
    const auto& kind = TCodeInheritFilter::Kinds()[std::max(0, cbxKind->currentIndex())];
    // For kind letters "XY" and the third issue (index 2), the setting is "XY2".
    return QString::fromUtf8(kind.Letters) + QString::number(std::max(0, cbxIssue->currentIndex()));
}

QString TfrmFltCodeInherit::GetOneFilter() {
    const std::string draw = ChosenDraw();
    if (draw.empty()) {
        ShowWarn(Q(THisItemFilter::kMsgIncomplete), this);
        return {};
    }
    // A bound pair refused by ValidateBound yields no line.
    if (!ValidateBound(ComboValue(cbxMin), ComboValue(cbxMax), true)) return {};
    const auto& kind = TCodeInheritFilter::Kinds()[std::max(0, cbxKind->currentIndex())];
    return Q(TCodeInheritFilter::MakeLine(kind.Letters, cbxIssue->currentIndex(), draw, ComboValue(cbxMin), ComboValue(cbxMax)));
}

void TfrmFltCodeInherit::SetOneFilter(const QString& line) {
    TCodeInheritFilter::TItem it;
    // ParseLine supplies only the bounds here. The kind and the generation are read back from the
    // raw text.
    if (!TCodeInheritFilter::ParseLine(S(line), it)) return;
    const auto& kinds = TCodeInheritFilter::Kinds();
    for (int k = 0; k < static_cast<int>(kinds.size()); ++k)
        if (line.startsWith(kinds[k].Letters, Qt::CaseInsensitive)) cbxKind->setCurrentIndex(k);
    // The generation is taken to follow the two kind letters up to ':'. For "XY3:..." it is mid(2,
    // 1) = "3", giving 3. Text that is not a number reads as 0.
    const int gen = line.mid(2, line.indexOf(':') - 2).toInt();
    // A generation beyond the loaded issues leaves the current issue selected.
    if (gen < cbxIssue->count()) cbxIssue->setCurrentIndex(gen);
    SetComboValue(cbxMin, it.Low);
    SetComboValue(cbxMax, it.High);
}

TfrmFltHisItem::TfrmFltHisItem(QWidget* parent) : TfrmHisIssueBase(QStringLiteral("历史指标排除过滤"), parent) {
    setObjectName("frmFltHisItem");
    setWindowTitle(QStringLiteral("历史指标排除过滤"));
    auto* g = new QGridLayout(pnlEdit);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("参照期号：")), 0, 0);
    g->addWidget(cbxIssue, 0, 1);
    lblPattern = new QLabel;
    lblPattern->setObjectName("lblPattern");
    g->addWidget(lblPattern, 1, 1);
    cbxItem = new QComboBox;
    cbxItem->setObjectName("cbxItem");
    // The indicator is written by name, and SetOneFilter finds it again by exact text.
    for (const auto& n : THisItemFilter::IndicatorNames()) cbxItem->addItem(Q(n));
    g->addWidget(new QLabel(QStringLiteral("排除指标：")), 2, 0);
    g->addWidget(cbxItem, 2, 1);
    auto* btnAll = Button(QStringLiteral("全部 =>"), "btnAddAll");
    g->addWidget(btnAll, 3, 1);
    // The indicator's trend over the history; it only informs, no range comes back.
    auto* btnHisStat = media::AssistantButton(QStringLiteral("历史走势"), "btnHisStat");
    g->addWidget(btnHisStat, 3, 2);
    connect(btnHisStat, &QPushButton::clicked, this,
            [this] { media::AskAssistantText(this, FilterName, cbxItem->currentText()); });
    g->setRowStretch(4, 1);
    connect(cbxIssue, &QComboBox::currentIndexChanged, this, [this] { lblPattern->setText(Q(ChosenDraw())); });
    connect(btnAll, &QPushButton::clicked, this, [this] { AddAllIndicators(); });
    lblPattern->setText(Q(ChosenDraw()));
}

QString TfrmFltHisItem::GetOneFilter() {
    if (ChosenDraw().empty()) {
        ShowWarn(Q(THisItemFilter::kMsgIncomplete), this);
        return {};
    }
    return Q(THisItemFilter::MakeLine(cbxIssue->currentIndex(), S(cbxItem->currentText())));
}

void TfrmFltHisItem::SetOneFilter(const QString& line) {
    const int colon = line.indexOf(':');
    // A line needs one leading character, a generation and ':'. For "X12:name", colon is 3, the
    // generation is mid(1, 2) = 12 and the indicator is "name".
    if (colon < 2) return;
    const int gen = line.mid(1, colon - 1).toInt();
    if (gen < cbxIssue->count()) cbxIssue->setCurrentIndex(gen);
    // An unknown indicator name leaves the current item.
    const int i = cbxItem->findText(line.mid(colon + 1));
    if (i >= 0) cbxItem->setCurrentIndex(i);
}

int TfrmFltHisItem::AddAllIndicators() {
    if (ChosenDraw().empty()) {
        ShowWarn(Q(THisItemFilter::kMsgIncomplete), this);
        return 0;
    }
    int n = 0;
    for (const auto& name : THisItemFilter::IndicatorNames()) {
        const QString line = Q(THisItemFilter::MakeLine(cbxIssue->currentIndex(), name));
        // Exact duplicates are skipped, so pressing 全部 again for the same issue adds nothing and
        // returns 0.
        if (!lstFilter->findItems(line, Qt::MatchExactly).isEmpty()) continue;
        lstFilter->addItem(line);
        ++n;
    }
    RefreshIndex();
    return n;
}

// ------------------------------------------------------------------------------------------------
// 命中组合过滤

TfrmFltHitComb::TfrmFltHitComb(QWidget* parent) : TfrmFltBase(QStringLiteral("命中组合过滤"), parent) {
    setObjectName("frmFltHitComb");
    setWindowTitle(QStringLiteral("命中组合过滤"));
    // This window keeps its chips in lstChips instead of the memo, which stays hidden.
    memFilter_->hide();
    auto* body = new QHBoxLayout;
    lstChips = new QListWidget;
    lstChips->setObjectName("lstChips");
    body->addWidget(lstChips, 1);
    auto* col = new QVBoxLayout;
    auto* btnInput = Button(QStringLiteral("录入"), "btnInput");
    auto* btnDel = Button(QStringLiteral("删除"), "btnDelete");
    auto* btnClr = Button(QStringLiteral("清空"), "btnClear");
    for (auto* b : {btnInput, btnDel, btnClr}) col->addWidget(b);
    auto* values = new QGridLayout;
    // The nine value boxes fill a 3×3 grid at row v/3 and column v%3. For example, 7 goes to row
    // 2, column 1.
    for (int v = 0; v <= 8; ++v) {
        chkValue[v] = new QCheckBox(QString::number(v));
        chkValue[v]->setObjectName(QStringLiteral("chkValue%1").arg(v));
        values->addWidget(chkValue[v], v / 3, v % 3);
    }
    col->addLayout(values);
    col->addStretch(1);
    body->addLayout(col);
    // The base's pnlMain layout is cast to QVBoxLayout, so the base must have installed one.
    static_cast<QVBoxLayout*>(pnlMain->layout())->addLayout(body, 1);
    connect(btnInput, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString t = QInputDialog::getMultiLineText(
            this, QStringLiteral("输入投注"),
            QStringLiteral("请按标准格式输入投注复式，复式场次以括号包含，例如：\r\n● 0(102)2(01)32(23)(02)\r\n\r\n"
                           "或按数字格式输入投注复式，每队进球数间可用逗号、空格、下划线或负号隔开，例如：\r\n● "
                           "310,32,0,31,01,12,3,03\r\n\r\n提示：按回车键将生成一个逗号分隔符(,)"),
            {}, &ok);
        // Cancelling the dialog leaves the list unchanged.
        if (ok) AddCompound(t);
    });
    // With no current item, currentItem() is null and deleting null does nothing.
    connect(btnDel, &QPushButton::clicked, this, [this] { delete lstChips->currentItem(); });
    connect(btnClr, &QPushButton::clicked, this, [this] { lstChips->clear(); });
}

bool TfrmFltHitComb::AddCompound(const QString& text) {
    // The entry is first converted to bracket form, so digit-form and bracket-form input are
    // stored alike. Input that converts to "" gets the empty-content message.
    const std::string bracket = TAChipFunc::ChangeFormat(S(text.trimmed()));
    const std::string msg = bracket.empty() ? std::string("对不起，投注内容为空！") : TAChipFunc::ValidateChip(bracket);
    if (!msg.empty()) {
        ShowWarn(Q(msg), this);
        return false;
    }
    lstChips->addItem(Q(bracket));
    return true;
}

QString TfrmFltHitComb::GetMyFilter() {
    std::vector<std::string> chips;
    for (int i = 0; i < lstChips->count(); ++i) chips.push_back(S(lstChips->item(i)->text()));
    std::vector<int> values;
    for (int v = 0; v <= 8; ++v)
        if (chkValue[v]->isChecked()) values.push_back(v);
    // The checked values go out in ascending order from 0 to 8.
    return Q(THitCombFilter::MakeText(chips, values));
}

void TfrmFltHitComb::SetMyFilter(const QString& lines) {
    // The lines are joined into one, read as chips separated by '|' before ':' and values
    // separated by ',' after it. For example, "A|B:0,3" lists A and B and checks 0 and 3. Values
    // outside 0..8 are ignored.
    const QString line = SplitFltLines(lines).join(' ');
    const int colon = line.indexOf(':');
    lstChips->clear();
    for (auto* c : chkValue) c->setChecked(false);
    // Without a colon, the cleared list and unchecked boxes stay as they are.
    if (colon < 0) return;
    for (const auto& c : line.left(colon).split('|', Qt::SkipEmptyParts)) lstChips->addItem(c.trimmed());
    for (const auto& v : line.mid(colon + 1).split(',', Qt::SkipEmptyParts)) {
        const int n = v.trimmed().toInt();
        if (n >= 0 && n <= 8) chkValue[n]->setChecked(true);
    }
}

bool TfrmFltHitComb::CheckInput() {
    // Acceptance needs at least one chip and at least one checked value.
    if (lstChips->count() == 0) {
        ShowWarn(QStringLiteral("对不起，请至少录入一个以上媒体推荐复式！"), this);
        return false;
    }
    for (auto* c : chkValue)
        if (c->isChecked()) return true;
    ShowWarn(QStringLiteral("对不起，请至少选择一个以上保留值！"), this);
    return false;
}

// ------------------------------------------------------------------------------------------------
// 批量分组分布过滤

TfrmFltBatFzfb::TfrmFltBatFzfb(QWidget* parent) : TfrmFltBase(QStringLiteral("批量分组分布过滤"), parent) {
    setObjectName("frmFltBatFzfb");
    setWindowTitle(QStringLiteral("批量分组分布过滤"));
    // Files replace the memo, as in the hit-combination window.
    memFilter_->hide();
    auto* body = new QHBoxLayout;
    lstFiles = new QListWidget;
    lstFiles->setObjectName("lstFiles");
    body->addWidget(lstFiles, 1);
    auto* col = new QVBoxLayout;
    auto* btnAdd = Button(QStringLiteral("添加"), "btnAdd");
    auto* btnDel = Button(QStringLiteral("删除"), "btnDelete");
    auto* btnClr = Button(QStringLiteral("清空"), "btnClear");
    for (auto* b : {btnAdd, btnDel, btnClr}) col->addWidget(b);
    cbxErrMin = new QComboBox;
    cbxErrMin->setObjectName("cbxErrMin");
    cbxErrMax = new QComboBox;
    cbxErrMax->setObjectName("cbxErrMax");
    col->addWidget(cbxErrMin);
    col->addWidget(new QLabel(QStringLiteral("≤失败文件数≤")));
    col->addWidget(cbxErrMax);
    lblFileIndex = new QLabel("0/0");
    lblFileIndex->setObjectName("lblFileIndex");
    col->addWidget(lblFileIndex);
    col->addStretch(1);
    body->addLayout(col);
    static_cast<QVBoxLayout*>(pnlMain->layout())->addLayout(body, 1);
    // With no files yet, both bound combos hold only 0.
    RefreshErrRange();
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        const QString f = ChooseOpenFile(this, QStringLiteral("过滤设置文件(*.flt)|*.flt"), Q(DefaultChipDir), true);
        // The chooser's names come back separated by newlines, and each one is then checked by
        // AddFiles.
        if (!f.isEmpty()) AddFiles(f.split('\n', Qt::SkipEmptyParts));
    });
    connect(btnDel, &QPushButton::clicked, this, [this] {
        delete lstFiles->currentItem();
        // Each change to the list rebuilds the bound combos so their range matches the file count.
        RefreshErrRange();
    });
    connect(btnClr, &QPushButton::clicked, this, [this] {
        lstFiles->clear();
        RefreshErrRange();
    });
    connect(lstFiles, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 (no selection) shows as "0/n".
        lblFileIndex->setText(QStringLiteral("%1/%2").arg(row + 1).arg(lstFiles->count()));
    });
}

void TfrmFltBatFzfb::RefreshErrRange() {
    // The previous indices are kept and clamped to the new 0..count. With three files and the max
    // at 3, deleting one file rebuilds the list 0..2 and clamps the max to 2. An index of -1 from
    // empty combos clamps to 0.
    const int lo = cbxErrMin->currentIndex(), hi = cbxErrMax->currentIndex();
    for (auto* c : {cbxErrMin, cbxErrMax}) {
        c->clear();
        for (int v = 0; v <= lstFiles->count(); ++v) c->addItem(QString::number(v));
    }
    cbxErrMin->setCurrentIndex(std::clamp(lo, 0, lstFiles->count()));
    cbxErrMax->setCurrentIndex(std::clamp(hi, 0, lstFiles->count()));
    lblFileIndex->setText(QStringLiteral("%1/%2").arg(lstFiles->currentRow() + 1).arg(lstFiles->count()));
}

int TfrmFltBatFzfb::AddFiles(const QStringList& files) {
    std::vector<std::string> v;
    for (const auto& f : files) v.push_back(S(f.trimmed()));
    // Rejected files are reported together in one warning, while the accepted ones are added in
    // their given order.
    const auto bad = TBatFzfbFilter::FilesWithoutText(v);
    int added = 0;
    for (const auto& f : v)
        if (std::find(bad.begin(), bad.end(), f) == bad.end()) {
            lstFiles->addItem(Q(f));
            ++added;
        }
    if (!bad.empty()) {
        QStringList names;
        for (const auto& b : bad) names << Q(b);
        ShowWarn(QStringLiteral("以下文件不是分组分布过滤文件或过滤条件为空，请检查：\r\n\r\n") + names.join("\r\n"), this);
    }
    RefreshErrRange();
    return added;
}

QString TfrmFltBatFzfb::GetMyFilter() {
    std::vector<std::string> files;
    for (int i = 0; i < lstFiles->count(); ++i) files.push_back(S(lstFiles->item(i)->text()));
    // The failed-file bounds go into the line together with every listed file, in list order.
    return Q(TBatFzfbFilter::MakeLine(ComboValue(cbxErrMin), ComboValue(cbxErrMax), files));
}

void TfrmFltBatFzfb::SetMyFilter(const QString& lines) {
    // Only the first line is read, as "lo-hi|file|file". For example, "0-1|a.flt|b.flt" lists
    // a.flt and b.flt, then sets min 0 and max 1.
    const QStringList parts = SplitFltLines(lines).value(0).split('|');
    lstFiles->clear();
    for (int i = 1; i < parts.size(); ++i)
        if (!parts[i].trimmed().isEmpty()) lstFiles->addItem(parts[i].trimmed());
    // The combos must be rebuilt for the new file count first. Otherwise SetComboValue could not
    // find a bound larger than the old count, and that bound would be dropped.
    RefreshErrRange();
    const QStringList range = parts.value(0).split('-');
    if (range.size() == 2) {
        SetComboValue(cbxErrMin, range[0].toInt());
        SetComboValue(cbxErrMax, range[1].toInt());
    }
}

bool TfrmFltBatFzfb::CheckInput() {
    if (lstFiles->count() == 0) {
        ShowWarn(Q(kMsgFltNoFilter), this);
        return false;
    }
    // Acceptance needs at least one file and a bound pair that ValidateBound accepts.
    return ValidateBound(ComboValue(cbxErrMin), ComboValue(cbxErrMax), true);
}

namespace {
// These namespace-scope objects register at static initialisation, one window class per filter
// kind name.
const TFilterWindowRegistrar regAvg(TShotAvgFilter::kName, media::OpenKindWindow<TfrmFltShotAvg>);
const TFilterWindowRegistrar regInherit(TCodeInheritFilter::kName, media::OpenKindWindow<TfrmFltCodeInherit>);
const TFilterWindowRegistrar regItem(THisItemFilter::kName, media::OpenKindWindow<TfrmFltHisItem>);
const TFilterWindowRegistrar regComb(THitCombFilter::kName, media::OpenKindWindow<TfrmFltHitComb>);
const TFilterWindowRegistrar regFzfb(TBatFzfbFilter::kName, media::OpenKindWindow<TfrmFltBatFzfb>);
}  // namespace

}  // namespace qzd::gui
