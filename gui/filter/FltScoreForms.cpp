/*
 * Supplies the edit windows of the score and 310 kinds and registers each under its kind name. The
 * registered callable builds the window on the stack and runs it through RunFilterWindow. The
 * windows turn their controls into one condition line in GetOneFilter and load a line through the
 * kind's core parser in SetOneFilter. TfrmMatchValueBase shares the match and value groups: a
 * value box above the number of ticked matches is disabled and cleared. TScoreBoxes maps the 16
 * score captions onto the bits of a uint16_t set.
 */
#include "filter/FltScoreForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>

#include "filter/Adv310CountFilter.h"
#include "filter/Adv310HitFilter.h"
#include "filter/AdvChipCombFilter.h"
#include "filter/AdvHelpers.h"
#include "filter/AdvScoreCoolFilter.h"
#include "filter/AdvScoreCountFilter.h"
#include "filter/AdvScoreFilter.h"
#include "main/FeatureHooks.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {
const QString kNoMatch = QStringLiteral("对不起，请至少选择一场以上比赛！");
const QString kNoValue = QStringLiteral("对不起，请至少选择一个以上保留值！");
const QString kNoScore = QStringLiteral("对不起，请至少选择一个以上的比分结果！");

// Home goals times 4 plus away goals: "2-1" is bit 9 and "3-3" bit 15, so the 16 captions fill
// bits 0..15. It reads the characters at positions 0 and 2 only.
int ScoreBit(const QString& caption) { return caption[0].digitValue() * 4 + caption[2].digitValue(); }

// "1-0|2-1|".
QString ScoreListText(const QStringList& captions) {
    QString out;
    for (const QString& c : captions) out += c + "|";
    return out;
}

// "1021".
QString ScoreDigits(const QStringList& captions) {
    QString out;
    // Drops the dash from each caption: "1-0", "2-1" give "1021".
    for (const QString& c : captions) out += QString(c).remove('-');
    return out;
}

uint16_t ScoreSetOf(const QString& text) {
    uint16_t set = 0;
    // A text the core cannot parse yields the empty set, so no score box is checked.
    return TAdvFilterFunc::ParseScoreSet(S(text), set) ? set : 0;
}

QStringList SplitLast(const QString& line) {
    // selection ":" middle ":" values: the middle may not hold ':'.
    return line.split(':');
}

template <class W>
TFilterWindow WindowOf() {
    // Each call builds a fresh window captioned with the filter's name and destroys it when the
    // run ends.
    return [](TFilter& f, QWidget* parent) {
        W w(Q(f.Name), parent);
        return RunFilterWindow(w, f);
    };
}
}  // namespace

// ------------------------------------------------------------------------------------------------
TScoreBoxes::TScoreBoxes(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    auto* g = new QGridLayout(this);
    const char* groups[3] = {"主胜", "平", "主负"};
    // Home win 6, draw 4, away win 6 = 16 boxes; i runs across the rows through Captions, whose
    // order must follow these group sizes.
    const int sizes[3] = {6, 4, 6};
    int i = 0;
    for (int r = 0; r < 3; ++r) {
        g->addWidget(new QLabel(QString::fromUtf8(groups[r])), r, 0);
        for (int k = 0; k < sizes[r]; ++k, ++i) {
            auto* c = new QCheckBox(Captions()[i]);
            c->setObjectName(QString("chkScore%1").arg(i + 1));
            c->setProperty("noState", true);
            g->addWidget(c, r, k + 1);
            boxes.push_back(c);
        }
    }
    // Column 0 holds the group label and columns 1..6 the boxes, so column 7 takes the stretch.
    g->setColumnStretch(7, 1);
}

const QStringList& TScoreBoxes::Captions() {
    static const QStringList c = {"1-0", "2-0", "3-0", "2-1", "3-1", "3-2", "0-0", "1-1",
                                  "2-2", "3-3", "0-1", "0-2", "0-3", "1-2", "1-3", "2-3"};
    return c;
}

uint16_t TScoreBoxes::Set() const {
    uint16_t s = 0;
    for (auto* c : boxes)
        if (c->isChecked()) s |= static_cast<uint16_t>(1u << ScoreBit(c->text()));
    return s;
}

void TScoreBoxes::SetSet(uint16_t set) {
    for (auto* c : boxes) c->setChecked((set >> ScoreBit(c->text())) & 1);
}

QStringList TScoreBoxes::Checked() const {
    QStringList out;
    for (auto* c : boxes)
        if (c->isChecked()) out << c->text();
    return out;
}

// ------------------------------------------------------------------------------------------------
TfrmMatchValueBase::TfrmMatchValueBase(const QString& caption, const char* objectName, QWidget* parent)
    : TfrmPatternBase(caption, objectName, parent) {
    HideRangeButtons();
}

void TfrmMatchValueBase::AddMatchGroup() {
    // Captions "01".."04" in one row; each toggle recomputes which values may be chosen.
    grpMatch = new TCheckGroup(QStringLiteral("比赛场次"), NumberCaptions(1, 4, 2), "chkMatch", 4);
    edit_->addWidget(grpMatch);
    for (auto* c : grpMatch->boxes) connect(c, &QCheckBox::toggled, this, [this] { RefreshValues(); });
}

void TfrmMatchValueBase::AddValueGroup() {
    grpValue = new TCheckGroup(QStringLiteral("保留值"), NumberCaptions(0, 4), "chkValue", 5);
    edit_->addWidget(grpValue);
    // Run once now so the value boxes start consistent with the match boxes.
    RefreshValues();
}

void TfrmMatchValueBase::RefreshValues() {
    if (!grpValue) return;
    // k matches give at most k; a 310命中 window without match boxes offers all values.
    const int k = grpMatch ? static_cast<int>(grpMatch->Checked().size()) : 4;
    for (int v = 0; v < grpValue->Count(); ++v) {
        grpValue->boxes[v]->setEnabled(v <= k);
        if (v > k) grpValue->boxes[v]->setChecked(false);
    }
}

bool TfrmMatchValueBase::CheckMatchesAndValues(QString& values) {
    // Windows without match boxes skip the match check; values come out comma-joined, e.g. "0,2".
    if (grpMatch && grpMatch->Checked().isEmpty()) {
        ShowWarn(kNoMatch, this);
        return false;
    }
    const QStringList v = grpValue->Checked();
    if (v.isEmpty()) {
        ShowWarn(kNoValue, this);
        return false;
    }
    values = v.join(',');
    return true;
}

void TfrmMatchValueBase::ShowValues(const TByteSet& values) {
    // Refreshes first so the enabling follows the match boxes that SetOneFilter has just set, then
    // checks each value v whose bit is in the parsed set.
    RefreshValues();
    for (int v = 0; v < grpValue->Count(); ++v) grpValue->boxes[v]->setChecked(values.test(static_cast<size_t>(v)));
}

void TfrmMatchValueBase::TakeRange(int low, int high) {
    // Disabled boxes are untouched; with 3 matches and range 1~2, values 1 and 2 are checked and 0
    // and 3 unchecked.
    for (int v = 0; v < grpValue->Count(); ++v)
        if (grpValue->boxes[v]->isEnabled()) grpValue->boxes[v]->setChecked(v >= low && v <= high);
}

// ------------------------------------------------------------------------------------------------
TfrmFlt310Count::TfrmFlt310Count(const QString& caption, QWidget* parent)
    : TfrmMatchValueBase(caption, "frmFlt310Count", parent) {
    auto* tr = new QHBoxLayout;
    tr->addWidget(new QLabel(QStringLiteral("赛果：")));
    cbxType = new QComboBox;
    cbxType->setObjectName("cbxType");
    cbxType->addItems({QStringLiteral("胜场数"), QStringLiteral("平场数"), QStringLiteral("负场数")});
    tr->addWidget(cbxType);
    tr->addStretch(1);
    btnFltAssistant = AddAssistantButton(tr);
    edit_->addLayout(tr);
    AddMatchGroup();
    AddValueGroup();
    edit_->addStretch(1);
}

QString TfrmFlt310Count::GetOneFilter() {
    QString values;
    if (!CheckMatchesAndValues(values)) return {};
    // E.g. "胜场数:YnYn:0,2" for wins, matches 1 and 3, values 0 and 2.
    return cbxType->currentText() + ":" + grpMatch->Flags() + ":" + values;
}

void TfrmFlt310Count::SetOneFilter(const QString& line) {
    T310CountFilter::TItem it;
    if (!T310CountFilter::ParseLine(S(line), it)) return;
    // Any Id that maps outside the three entries is clamped to the first or last one.
    cbxType->setCurrentIndex(std::clamp(it.Id - 15, 0, 2));
    for (int m = 0; m < 4; ++m) grpMatch->boxes[m]->setChecked(it.Select[m] != 0);
    ShowValues(it.Values);
}

// ------------------------------------------------------------------------------------------------
TfrmFlt310Hit::TfrmFlt310Hit(const QString& caption, QWidget* parent)
    : TfrmMatchValueBase(caption, "frmFlt310Hit", parent) {
    auto* box = new QGroupBox(QStringLiteral("赛果选择"));
    auto* g = new QGridLayout(box);
    const char* outcomes[3] = {"3", "1", "0"};
    for (int o = 0; o < 3; ++o) g->addWidget(new QLabel(QString::fromUtf8(outcomes[o])), 0, o + 1, Qt::AlignHCenter);
    for (int m = 0; m < 4; ++m) {
        g->addWidget(new QLabel(QStringLiteral("第%1场").arg(m + 1)), m + 1, 0);
        for (int o = 0; o < 3; ++o) {
            auto* c = new QCheckBox;
            // Named per match and outcome, e.g. chkOutcome2_1 for match 2, outcome 1.
            c->setObjectName(QString("chkOutcome%1_%2").arg(m + 1).arg(outcomes[o]));
            c->setProperty("noState", true);
            g->addWidget(c, m + 1, o + 1, Qt::AlignHCenter);
            chkOutcome[m][o] = c;
        }
    }
    g->setColumnStretch(4, 1);
    edit_->addWidget(box);
    AddValueGroup();
    auto* row = new QHBoxLayout;
    btnImport = FltButton(QStringLiteral("导入足彩"), "btnImport");
    row->addWidget(btnImport);
    row->addStretch(1);
    edit_->addLayout(row);
    edit_->addStretch(1);
    connect(btnImport, &QPushButton::clicked, this, [this] {
        const QString file =
            ChooseOpenFile(this, QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zc)|*.zc"), Q(DefaultChipDir));
        if (!file.isEmpty()) ImportFile(file);
    });
}

QString TfrmFlt310Hit::Pattern() const {
    const char* outcomes = "310";
    QString out;
    for (int m = 0; m < 4; ++m) {
        QString codes;
        for (int o = 0; o < 3; ++o)
            if (chkOutcome[m][o]->isChecked()) codes += QChar(outcomes[o]);
        // No outcome gives "#", one gives its digit and several are bracketed: 3 / none / 3 and 0
        // / 1 gives "3#(30)1".
        out += codes.isEmpty() ? QString("#") : codes.size() == 1 ? codes : "(" + codes + ")";
    }
    return out;
}

QString TfrmFlt310Hit::GetOneFilter() {
    QString values;
    if (!CheckMatchesAndValues(values)) return {};
    return Pattern() + ":" + values;
}

void TfrmFlt310Hit::SetOneFilter(const QString& line) {
    T310HitFilter::TItem it;
    if (!T310HitFilter::ParseLine(S(line), it)) return;
    const uint8_t bits[3] = {8, 2, 1};  // outcome 3, 1, 0 in the outcome form
    for (int m = 0; m < 4; ++m)
        for (int o = 0; o < 3; ++o) chkOutcome[m][o]->setChecked(it.Pattern[m] & bits[o]);
    ShowValues(it.Values);
}

void TfrmFlt310Hit::ImportFile(const QString& path) {
    std::vector<std::string> lines;
    std::string message;
    // The currently checked values go into every imported line.
    const QString values = grpValue->Checked().join(',');
    if (!TAdvFilterFunc::Hit310LinesFromFile(S(path), S(values), lines, message)) {
        ShowWarn(Q(message), this);
        return;
    }
    // An empty result returns without asking, and the clear question comes up only when the list
    // already has lines.
    if (lines.empty()) return;
    if (lstFilter->count() > 0 && ClearBeforeImport(this)) lstFilter->clear();
    for (const auto& l : lines) lstFilter->addItem(Q(l));
    RefreshIndex();
}

// ------------------------------------------------------------------------------------------------
namespace {
// First character is the home side's goal count, second the other side's, as used in the captions
// and the C%1C%2 keys.
const char* kPairs[6] = {"30", "31", "32", "20", "21", "10"};
const QStringList& Operators() {
    static const QStringList ops = {QStringLiteral("大于"), QStringLiteral("大于等于"), QStringLiteral("小于"),
                                    QStringLiteral("小于等于"), QStringLiteral("等于"), QStringLiteral("不等于")};
    return ops;
}
}  // namespace

TfrmFltChipComb::TfrmFltChipComb(const QString& caption, QWidget* parent) : TfrmFltBase(caption, parent) {
    setObjectName("frmFltChipComb");
    memFilter_->hide();
    auto* box = new QGroupBox(QStringLiteral("单注组合特征"));
    auto* g = new QGridLayout(box);
    chkSum = new QCheckBox(QStringLiteral("删除积分和为"));
    chkSum->setObjectName("chkSum");
    chkSum->setProperty("noState", true);
    cbxSum = new QComboBox;
    cbxSum->setObjectName("cbxSum");
    cbxSum->setProperty("noState", true);
    cbxSum->addItems({QStringLiteral("奇数"), QStringLiteral("偶数")});
    g->addWidget(chkSum, 0, 0);
    g->addWidget(cbxSum, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("的投注结果")), 0, 2, 1, 2);
    for (int i = 0; i < 6; ++i) {
        // A pair starting with '3' reads "3+"; e.g. "30" gives "删除进 3+ 球个数".
        chkPair[i] = new QCheckBox(QStringLiteral("删除进 %1%2 球个数").arg(kPairs[i][0]).arg(kPairs[i][0] == '3' ? "+" : ""));
        chkPair[i]->setObjectName(QString("chkC%1").arg(kPairs[i]));
        chkPair[i]->setProperty("noState", true);
        cbxOp[i] = new QComboBox;
        cbxOp[i]->setObjectName(QString("cbxC%1").arg(kPairs[i]));
        cbxOp[i]->setProperty("noState", true);
        cbxOp[i]->addItems(Operators());
        g->addWidget(chkPair[i], i + 1, 0);
        g->addWidget(cbxOp[i], i + 1, 1);
        g->addWidget(new QLabel(QStringLiteral("进 %1 球个数").arg(kPairs[i][1])), i + 1, 2);
        g->addWidget(new QLabel(QStringLiteral("的投注结果")), i + 1, 3);
    }
    g->setColumnStretch(4, 1);
    pnlMain->layout()->addWidget(box);
    static_cast<QVBoxLayout*>(pnlMain->layout())->addStretch(1);
    KeepEditorState(*this);
}

// E.g. sum ticked with 偶数 and pair 21 with 等于 gives "SUM:偶数;C2C1:等于;".
QString TfrmFltChipComb::GetMyFilter() {
    QString out;
    if (chkSum->isChecked()) out += "SUM:" + cbxSum->currentText() + ";";
    for (int i = 0; i < 6; ++i)
        if (chkPair[i]->isChecked())
            out += QString("C%1C%2:").arg(kPairs[i][0]).arg(kPairs[i][1]) + cbxOp[i]->currentText() + ";";
    return out;
}

void TfrmFltChipComb::SetMyFilter(const QString& lines) {
    // Everything is unticked first, so conditions absent from the text end up off; unparsable
    // pieces are skipped.
    chkSum->setChecked(false);
    for (auto* c : chkPair) c->setChecked(false);
    for (const QString& piece : SplitFltLines(lines)) {
        TChipCombFilter::TItem it;
        if (!TChipCombFilter::ParseItem(S(piece), it)) continue;
        if (it.Kind == TChipCombFilter::ckSumParity) {
            chkSum->setChecked(true);
            // Op 1 selects 奇数, any other value 偶数.
            cbxSum->setCurrentIndex(it.Op == 1 ? 0 : 1);
            continue;
        }
        for (int i = 0; i < 6; ++i)
            if (kPairs[i][0] == it.X && kPairs[i][1] == it.Y) {
                chkPair[i]->setChecked(true);
                // Op is clamped into the six operator entries.
                cbxOp[i]->setCurrentIndex(std::clamp(it.Op, 0, 5));
            }
    }
}

// ------------------------------------------------------------------------------------------------
TfrmFltScore::TfrmFltScore(const QString& caption, QWidget* parent) : TfrmPatternBase(caption, "frmFltScore", parent) {
    auto* box = new QGroupBox(QStringLiteral("比赛场次"));
    auto* ml = new QHBoxLayout(box);
    for (int m = 0; m < 4; ++m) {
        // Radio buttons sharing one box are exclusive, so a line names exactly one match, 01..04.
        rdbMatch[m] = new QRadioButton(QString("%1").arg(m + 1, 2, 10, QChar('0')));
        rdbMatch[m]->setObjectName(QString("rdbMatch%1").arg(m + 1));
        ml->addWidget(rdbMatch[m]);
    }
    ml->addStretch(1);
    rdbMatch[0]->setChecked(true);
    edit_->addWidget(box);
    grpScore = new TScoreBoxes(QStringLiteral("[选择要滤除的比分结果]"));
    edit_->addWidget(grpScore);
    auto* row = new QHBoxLayout;
    auto* btnAll = FltButton(QStringLiteral("全选"), "btnScoreAll");
    auto* btnNone = FltButton(QStringLiteral("清除"), "btnScoreNone");
    row->addWidget(btnAll);
    row->addWidget(btnNone);
    row->addStretch(1);
    edit_->addLayout(row);
    edit_->addStretch(1);
    btnErrAssistant->show();
    HideRangeButtons();
    connect(btnAll, &QPushButton::clicked, this, [this] {
        for (auto* c : grpScore->boxes) c->setChecked(true);
    });
    connect(btnNone, &QPushButton::clicked, this, [this] {
        for (auto* c : grpScore->boxes) c->setChecked(false);
    });
}

QString TfrmFltScore::GetOneFilter() {
    const QStringList scores = grpScore->Checked();
    if (scores.isEmpty()) {
        ShowWarn(kNoScore, this);
        return {};
    }
    QString sel;
    // Match 2 selected gives "nYnn"; with 1-0 and 2-1 ticked the line is "nYnn:1-0|2-1|".
    for (auto* r : rdbMatch) sel += r->isChecked() ? 'Y' : 'n';
    return sel + ":" + ScoreListText(scores);
}

void TfrmFltScore::SetOneFilter(const QString& line) {
    TScoreFilter::TItem it;
    if (!TScoreFilter::ParseLine(S(line), it)) return;
    // The parsed match index picks the radio button directly.
    rdbMatch[it.Match]->setChecked(true);
    grpScore->SetSet(it.Scores);
}

// ------------------------------------------------------------------------------------------------
TfrmFltScoreCount::TfrmFltScoreCount(const QString& caption, QWidget* parent)
    : TfrmMatchValueBase(caption, "frmFltScoreCount", parent) {
    AddMatchGroup();
    grpScore = new TScoreBoxes(QStringLiteral("比分结果"));
    edit_->addWidget(grpScore);
    AddValueGroup();
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnFltAssistant = AddAssistantButton(row);
    edit_->addLayout(row);
    edit_->addStretch(1);
    btnErrAssistant->show();
}

QString TfrmFltScoreCount::GetOneFilter() {
    if (grpMatch->Checked().isEmpty()) {
        ShowWarn(kNoMatch, this);
        return {};
    }
    if (grpScore->Checked().isEmpty()) {
        ShowWarn(kNoScore, this);
        return {};
    }
    QString values;
    if (!CheckMatchesAndValues(values)) return {};
    // E.g. "YYnn:1-0|0-0|:0,1".
    return grpMatch->Flags() + ":" + ScoreListText(grpScore->Checked()) + ":" + values;
}

void TfrmFltScoreCount::SetOneFilter(const QString& line) {
    TScoreCountFilter::TItem it;
    if (!TScoreCountFilter::ParseLine(S(line), it)) return;
    for (int m = 0; m < 4; ++m) grpMatch->boxes[m]->setChecked(it.Select[m] != 0);
    // The parsed scores arrive as text and go through ScoreSetOf into bits.
    grpScore->SetSet(ScoreSetOf(Q(it.Scores)));
    ShowValues(it.Values);
}

// The same first two fields as the line, without values, are what the assistant gets asked about.
QString TfrmFltScoreCount::GetHisStatStr() { return grpMatch->Flags() + ":" + ScoreListText(grpScore->Checked()); }

// ------------------------------------------------------------------------------------------------
TfrmFltScoreCool::TfrmFltScoreCool(const QString& caption, QWidget* parent)
    : TfrmMatchValueBase(caption, "frmFltScoreCool", parent) {
    AddMatchGroup();
    grpScore = new TScoreBoxes(QStringLiteral("比分结果"));
    edit_->addWidget(grpScore);
    auto* box = new QGroupBox(QStringLiteral("各场冷门比分"));
    auto* g = new QGridLayout(box);
    // Accepts only whole pairs of digits 0..3, e.g. "1021", or an empty field.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("([0-3][0-3])*"), this);
    for (int m = 0; m < 4; ++m) {
        auto* fill = FltButton(QStringLiteral("第%1场 <=").arg(m + 1), "");
        fill->setObjectName(QString("btnFillScore%1").arg(m + 1));
        fill->setToolTip(QStringLiteral("以上选定的比分填入本场"));
        edtScore[m] = new QLineEdit;
        edtScore[m]->setObjectName(QString("edtScore%1").arg(m + 1));
        edtScore[m]->setProperty("noState", true);
        edtScore[m]->setValidator(digits);
        g->addWidget(fill, m, 0);
        g->addWidget(edtScore[m], m, 1);
        // Fills match m's field with the digits of the scores ticked above, replacing its text.
        connect(fill, &QPushButton::clicked, this, [this, m] { edtScore[m]->setText(ScoreDigits(grpScore->Checked())); });
    }
    edit_->addWidget(box);
    AddValueGroup();
    edit_->addStretch(1);
    resize(900, 640);
}

QString TfrmFltScoreCool::GetOneFilter() {
    if (grpMatch->Checked().isEmpty()) {
        ShowWarn(kNoMatch, this);
        return {};
    }
    QStringList lists;
    for (auto* e : edtScore) lists << e->text().trimmed();
    const QString middle = lists.join('|');
    // Four fields always give at least "|||"; only "21" for match 2 gives "|21||", size 5, which
    // passes. Fields that are all empty are rejected.
    if (middle.size() < 5 || QString(middle).remove('|').isEmpty()) {
        ShowWarn(kNoScore, this);
        return {};
    }
    QString values;
    if (!CheckMatchesAndValues(values)) return {};
    // E.g. "YnYn:10|21||:0,1".
    return grpMatch->Flags() + ":" + middle + ":" + values;
}

void TfrmFltScoreCool::SetOneFilter(const QString& line) {
    TScoreCoolFilter::TItem it;
    if (!TScoreCoolFilter::ParseLine(S(line), it)) return;
    for (int m = 0; m < 4; ++m) grpMatch->boxes[m]->setChecked(it.Select[m] != 0);
    // The fields are taken from the raw line: "YnYn:10|21||:0,1" fills "10", "21", "" and "".
    const QStringList parts = SplitLast(line);
    const QStringList lists = parts.size() >= 3 ? parts[1].split('|') : QStringList();
    for (int m = 0; m < 4; ++m) edtScore[m]->setText(m < lists.size() ? lists[m] : QString());
    ShowValues(it.Values);
}

namespace {
// Static registrars tie each kind name to its window when the program starts.
const TFilterWindowRegistrar reg310Count("310个数过滤", WindowOf<TfrmFlt310Count>());
const TFilterWindowRegistrar reg310Hit("310命中过滤", WindowOf<TfrmFlt310Hit>());
const TFilterWindowRegistrar regChipComb("单注组合特征过滤", WindowOf<TfrmFltChipComb>());
const TFilterWindowRegistrar regScore("比分过滤", WindowOf<TfrmFltScore>());
const TFilterWindowRegistrar regScoreCount("比分个数过滤", WindowOf<TfrmFltScoreCount>());
const TFilterWindowRegistrar regScoreCool("冷门比分过滤", WindowOf<TfrmFltScoreCool>());
}  // namespace

}  // namespace qzd::gui
