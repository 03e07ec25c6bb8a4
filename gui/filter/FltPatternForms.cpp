/*
 * Implements seven editor windows for eight filter names on one base. The base gives each kind a
 * vertical layout inside pnlEdit, an optional 过滤助手 button and a way to hide the range buttons.
 * Each kind turns its controls into one condition line in GetOneFilter, returning "" after a
 * warning when the input is unusable. SetOneFilter fills the controls back from a line; a line it
 * cannot read leaves them as they are. Lines reach lstFilter one at a time through the base, or in
 * bulk from files, the draw history or generated sets.
 */
#include "filter/FltPatternForms.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "data/LotIssue.h"
#include "filter/AdvCharacterFilter.h"
#include "filter/AdvCodeCountFilter.h"
#include "filter/AdvCodeEigenFilter.h"
#include "filter/AdvCoolFilter.h"
#include "filter/AdvDecValFilter.h"
#include "filter/AdvHelpers.h"
#include "filter/FilterBase.h"
#include "main/FeatureHooks.h"
#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"

namespace qzd::gui {

namespace {
// Dialog filter for the import buttons: description and pattern alternate, separated by '|'.
const char* kResultFilter = "投注结果文件(*.*)|*.txt;*.jsm;*.zsf;|投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.jsm)|*.jsm";

// Formats a value range as it appears in condition lines, e.g. 1 and 3 give "1~3".
QString RangeOf(int low, int high) { return QString("%1~%2").arg(low).arg(high); }

// The text between the prefix and the first ':' and the text after it.
void SplitHead(const QString& line, QString& head, QString& tail) {
    // A second character of '|' marks a one-letter prefix, which is skipped. For example,
    // "D|abc:0~2" gives head "abc" and tail "0~2"; with no ':' the whole rest is the head and the
    // tail is empty.
    QString rest = line.size() > 1 && line[1] == '|' ? line.mid(2) : line;
    const int colon = rest.indexOf(':');
    head = colon < 0 ? rest : rest.left(colon);
    tail = colon < 0 ? QString() : rest.mid(colon + 1);
}

bool LineKeeps(const QString& line, bool byDefault) {
    // A prefix letter K, in either case, means keep; any other prefix letter means delete. A line
    // without a prefix takes the caller's default.
    if (line.size() > 1 && line[1] == '|') return line[0].toUpper() == 'K';
    return byDefault;
}

QComboBox* MakeCombo(const QString& name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    return c;
}

template <class W>
TFilterWindow WindowOf() {
    // A captureless lambda can be stored as a TFilterWindow; it builds a window of type W
    // captioned with the filter's name and runs it on that filter.
    return [](TFilter& f, QWidget* parent) {
        W w(Q(f.Name), parent);
        return RunFilterWindow(w, f);
    };
}
}  // namespace

// ------------------------------------------------------------------------------------------------
TfrmPatternBase::TfrmPatternBase(const QString& caption, const char* objectName, QWidget* parent)
    : TfrmSupFltBase(caption, parent) {
    setObjectName(objectName);
    // The layout that every subclass appends its editor to; zero margins let it fill pnlEdit.
    edit_ = new QVBoxLayout(pnlEdit);
    edit_->setContentsMargins(0, 0, 0, 0);
    KeepEditorState(*this);
    resize(860, 520);
}

QPushButton* TfrmPatternBase::AddAssistantButton(QHBoxLayout* row) {
    auto* b = FltButton(QStringLiteral("过滤助手"), "btnFltAssistant");
    // Enabled only when FltAssistantAvailable says so; a range the assistant returns goes to
    // TakeRange.
    b->setEnabled(FltAssistantAvailable());
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this] {
        int low = 0, high = 0;
        if (AskFltAssistant(this, FilterName, GetHisStatStr(), low, high)) TakeRange(low, high);
    });
    return b;
}

void TfrmPatternBase::HideRangeButtons() {
    // Found by object name, and a name with no button is skipped; kinds whose lines carry no
    // "low~high" range hide all four.
    for (const char* n : {"btnMinAdd", "btnMinSub", "btnMaxAdd", "btnMaxSub"})
        if (auto* b = findChild<QPushButton*>(n)) b->hide();
}

// ------------------------------------------------------------------------------------------------
TfrmFltCodeCount::TfrmFltCodeCount(const QString& caption, QWidget* parent)
    : TfrmPatternBase(caption, "frmFltCodeCount", parent) {
    grpCode = new TCheckGroup(QStringLiteral("号码个数"), {"0", "1", "2", "3"}, "chkCode", 4);
    edit_->addWidget(grpCode);
    bounds = MakeBoundBoxes(QStringLiteral("≤ 号码个数 ≤"), 0, 8, 0, 2);
    edit_->addWidget(bounds.row);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnFltAssistant = AddAssistantButton(row);
    edit_->addLayout(row);
    edit_->addStretch(1);
}

QString TfrmFltCodeCount::GetOneFilter() {
    // Joins the checked items with no separator, then adds ':' and the range. If the items are "0"
    // and "2" and the bounds are 1 and 3, the line is "02:1~3".
    const QString codes = grpCode->Checked().join(QString());
    if (codes.isEmpty()) {
        ShowWarn(QStringLiteral("对不起，请至少选择一个以上投注号码！"), this);
        return {};
    }
    if (!ValidateBound(bounds.Low(), bounds.High(), true)) return {};
    return codes + ":" + RangeOf(bounds.Low(), bounds.High());
}

void TfrmFltCodeCount::SetOneFilter(const QString& line) {
    TCodeCountFilter::TItem it;
    if (!TCodeCountFilter::ParseLine(S(line), it)) return;
    // Bit c of Codes checks box c; for example, Codes 5 (binary 101) checks boxes 0 and 2 and
    // clears 1 and 3.
    for (int c = 0; c < 4; ++c) grpCode->boxes[c]->setChecked((it.Codes >> c) & 1);
    bounds.Select(it.Low, it.High);
}

// ------------------------------------------------------------------------------------------------
TfrmFltCool::TfrmFltCool(const QString& caption, QWidget* parent) : TfrmPatternBase(caption, "frmFltCool", parent) {
    AskDuplicate = true;
    fraChip = new TfraLotCodeChip;
    // Without a current chip the frame starts from the fixed "########" text.
    fraChip->SetChip(CurChip.empty() ? "########" : CurChip);
    fraChip->RefreshTeam(CurIssue);
    edit_->addWidget(fraChip);
    auto* row = new QHBoxLayout;
    auto* btnAll = FltButton(QStringLiteral("号码全选"), "btnSelAll");
    auto* btnNone = FltButton(QStringLiteral("号码全清"), "btnClearAll");
    row->addWidget(btnAll);
    row->addWidget(btnNone);
    row->addStretch(1);
    edit_->addLayout(row);
    bounds = MakeBoundBoxes(QStringLiteral("≤ 命中个数 ≤"), 0, 8, 0, 2);
    edit_->addWidget(bounds.row);
    edit_->addStretch(1);
    btnBatAssistant->show();
    connect(btnAll, &QPushButton::clicked, this, [this] { fraChip->SetAllCells(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { fraChip->SetAllCells(false); });
    connect(btnBatAssistant, &QPushButton::clicked, this, [this] { RunBatAssistant(*this); });
    resize(900, 620);
}

QString TfrmFltCool::GetOneFilter() {
    const std::string chip = fraChip->GetChip();
    TBinChipF rec{};
    // The chip must parse as a compound. Otherwise ValidateChip's reason is shown, or a generic
    // message when it gives none; the bounds are checked only after the chip passes.
    if (!TAdvFilterFunc::ParseCompound(chip, rec)) {
        const std::string why = TAChipFunc::ValidateChip(chip);
        ShowWarn(why.empty() ? QStringLiteral("对不起，请正确设置冷门投注号码！") : Q(why), this);
        return {};
    }
    if (!ValidateBound(bounds.Low(), bounds.High(), true)) return {};
    return Q(chip) + ":" + RangeOf(bounds.Low(), bounds.High());
}

void TfrmFltCool::SetOneFilter(const QString& line) {
    TCoolFilter::TItem it;
    if (!TCoolFilter::ParseLine(S(line), it)) return;
    // The parsed chip is binary, so it is turned back into text before it goes into the frame.
    fraChip->SetChip(TAChipFunc::ChipBin2Str(it.Chip));
    bounds.Select(it.Low, it.High);
}

// ------------------------------------------------------------------------------------------------
TfrmFltFree::TfrmFltFree(const QString& caption, QWidget* parent) : TfrmPatternBase(caption, "frmFltFree", parent) {
    AskDuplicate = true;
    auto* box = new QGroupBox(QStringLiteral("定位号码"));
    auto* g = new QGridLayout(box);
    const QStringList codes = {"*", "0", "1", "2", "3"};
    for (int p = 0; p < 8; ++p) {
        // Labels are two-digit, zero-padded position numbers, "01" to "08".
        g->addWidget(new QLabel(QString("%1").arg(p + 1, 2, 10, QChar('0'))), 0, p, Qt::AlignHCenter);
        cbxPos[p] = MakeCombo(QString("cbxPos%1").arg(p + 1));
        cbxPos[p]->addItems(codes);
        cbxPos[p]->setProperty("noState", true);
        cbxPos[p]->setMinimumWidth(48);
        g->addWidget(cbxPos[p], 1, p);
    }
    edit_->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("全部设为：")));
    cbxAll = MakeCombo("cbxAll");
    cbxAll->addItems(codes);
    cbxAll->setProperty("noState", true);
    row->addWidget(cbxAll);
    btnAllAny = FltButton(QStringLiteral("全 *"), "btnAllAny");
    row->addWidget(btnAllAny);
    row->addStretch(1);
    edit_->addLayout(row);
    // Lines of this kind carry no range, so below the range buttons are hidden.
    keep = MakeKeepDelete(false);
    edit_->addWidget(keep.row);
    auto* imp = new QHBoxLayout;
    btnImport = FltButton(QStringLiteral("导入文件"), "btnImport");
    btnDraws = FltButton(QStringLiteral("开奖结果"), "btnDraws");
    imp->addWidget(btnImport);
    imp->addWidget(btnDraws);
    imp->addStretch(1);
    edit_->addLayout(imp);
    edit_->addStretch(1);
    HideRangeButtons();
    // activated fires only on a user choice, so setting the eight boxes here does not loop back
    // into cbxAll.
    connect(cbxAll, &QComboBox::activated, this, [this](int i) {
        for (auto* c : cbxPos) c->setCurrentIndex(i);
    });
    connect(btnAllAny, &QPushButton::clicked, this, [this] {
        // Index 0 is "*" in every position box.
        for (auto* c : cbxPos) c->setCurrentIndex(0);
    });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        const QString file = ChooseOpenFile(this, Q(kResultFilter), Q(DefaultChipDir));
        if (!file.isEmpty()) ImportFile(file);
    });
    connect(btnDraws, &QPushButton::clicked, this, [this] { ImportDraws(); });
}

QString TfrmFltFree::GetOneFilter() {
    QString p;
    // Concatenates the eight texts after the keep prefix. With positions 2 and 4 set to "1" and
    // "0" and the rest "*", the body is "*1*0****".
    for (auto* c : cbxPos) p += c->currentText();
    return keep.Prefix() + p;
}

void TfrmFltFree::SetOneFilter(const QString& line) {
    // Lines shorter than eight characters are ignored. Without a prefix, keep defaults to false; a
    // position past the end of the pattern, or a character the box lacks, falls back to index 0,
    // "*".
    if (line.size() < 8) return;
    keep.Set(LineKeeps(line, false));
    const QString pattern = line.size() > 1 && line[1] == '|' ? line.mid(2) : line;
    for (int p = 0; p < 8; ++p) {
        const int i = p < pattern.size() ? cbxPos[p]->findText(pattern.mid(p, 1)) : 0;
        cbxPos[p]->setCurrentIndex(i < 0 ? 0 : i);
    }
}

void TfrmFltFree::AddImported(const std::vector<std::string>& lines) {
    // An empty import changes nothing and asks nothing. With existing lines, ClearBeforeImport
    // decides between replacing them and appending to them.
    if (lines.empty()) return;
    if (lstFilter->count() > 0 && ClearBeforeImport(this)) lstFilter->clear();
    QStringList items;
    for (const auto& l : lines) items << Q(l);
    lstFilter->addItems(items);
    RefreshIndex();
}

void TfrmFltFree::ImportFile(const QString& path) {
    std::vector<std::string> lines;
    std::string notice;
    // notice is the error text on failure; on success it is informational and is shown after the
    // lines are added.
    if (!TAdvFilterFunc::FreeFilterLinesFromFile(S(path), S(keep.Prefix()), lines, notice)) {
        ShowWarn(notice.empty() ? QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！") : Q(notice), this);
        return;
    }
    AddImported(lines);
    if (!notice.empty()) ShowMsg(Q(notice), this);
}

void TfrmFltFree::ImportDraws() {
    if (ShowQuestion(QStringLiteral("确实要导入全部历史开奖结果吗？"), QMessageBox::Yes | QMessageBox::No, this) !=
        QMessageBox::Yes)
        return;
    std::vector<std::string> draws;
    // Every draw result is split into lines, trimmed, and turned into a position line that carries
    // the current keep prefix.
    for (const QString& d : SplitFltLines(Q(TLotIssueOne::GetAllKJResult("", false)))) draws.push_back(S(d.trimmed()));
    AddImported(TAdvFilterFunc::FreeFilterDrawLines(draws, S(keep.Prefix())));
}

// ------------------------------------------------------------------------------------------------
TfrmFltIntersection::TfrmFltIntersection(const QString& caption, QWidget* parent)
    : TfrmPatternBase(caption, "frmFltIntersection", parent) {
    // The kinds count a line once at most: no level tolerance, so no "E|" line is ever written.
    for (QWidget* w : {static_cast<QWidget*>(chkCanErr), static_cast<QWidget*>(edtCanErr1),
                       static_cast<QWidget*>(edtCanErr2), static_cast<QWidget*>(lblCanErr)})
        w->hide();
    // Looked up by name and hidden only when present.
    if (auto* b = findChild<QPushButton*>("btnDelSel")) b->hide();
    fraChip = new TfraLotCodeChip;
    fraChip->SetChip(CurChip.empty() ? "########" : CurChip);
    fraChip->RefreshTeam(CurIssue);
    edit_->addWidget(fraChip);
    auto* row = new QHBoxLayout;
    auto* btnAll = FltButton(QStringLiteral("号码全选"), "btnSelAll");
    auto* btnNone = FltButton(QStringLiteral("号码全清"), "btnClearAll");
    btnImport = FltButton(QStringLiteral("导入文件"), "btnImport");
    btnSaveFile = FltButton(QStringLiteral("保存文件"), "btnSaveFile");
    for (auto* b : {btnAll, btnNone, btnImport, btnSaveFile}) row->addWidget(b);
    row->addStretch(1);
    edit_->addLayout(row);
    // Only the exact caption 交集保留 gets the keep note; any other caption, such as 交集滤除, gets the 滤除
    // note.
    lblInfo = new QLabel(caption == QStringLiteral("交集保留") ? QStringLiteral("注：跟以上投注相同的注将被保留")
                                                             : QStringLiteral("注：跟以上投注相同的注将被滤除"));
    lblInfo->setObjectName("lblInfo");
    lblInfo->setStyleSheet("color:#a00000");
    edit_->addWidget(lblInfo);
    edit_->addStretch(1);
    HideRangeButtons();
    connect(btnAll, &QPushButton::clicked, this, [this] { fraChip->SetAllCells(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { fraChip->SetAllCells(false); });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        const QString file = ChooseOpenFile(this, Q(kResultFilter), Q(DefaultChipDir));
        if (!file.isEmpty()) ImportFile(file);
    });
    connect(btnSaveFile, &QPushButton::clicked, this, [this] {
        // An empty list is refused before the file dialog opens.
        if (lstFilter->count() == 0) {
            ShowWarn(QStringLiteral("对不起，投注集合为空！"), this);
            return;
        }
        const QString file = ChooseSaveFile(this, QStringLiteral("文本文件(*.txt)|*.txt"), Q(DefaultChipDir),
                                            QStringLiteral("交集投注结果.txt"), "txt");
        if (!file.isEmpty()) SaveLines(file);
    });
    resize(900, 620);
}

QString TfrmFltIntersection::GetOneFilter() {
    const std::string chip = fraChip->GetChip();
    TBinChipF rec{};
    // Any '#' is rejected, so every position must be set, and the chip must also parse. The line
    // is the chip text itself, with no prefix or range.
    if (chip.find('#') != std::string::npos || !TAdvFilterFunc::ParseCompound(chip, rec)) {
        ShowWarn(QStringLiteral("对不起，请正确设置全部场次交集投注结果！"), this);
        return {};
    }
    return Q(chip);
}

// The line goes to the frame unparsed, since a line here is just the chip text.
void TfrmFltIntersection::SetOneFilter(const QString& line) { fraChip->SetChip(S(line)); }

void TfrmFltIntersection::ImportFile(const QString& path) {
    std::vector<std::string> lines;
    std::string message;
    // Same flow as the position kind's import, but without a prefix; a file that yields no lines
    // leaves the list untouched.
    if (!TAdvFilterFunc::IntersectLinesFromFile(S(path), lines, message)) {
        ShowWarn(message.empty() ? QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！") : Q(message), this);
        return;
    }
    if (lines.empty()) return;
    if (lstFilter->count() > 0 && ClearBeforeImport(this)) lstFilter->clear();
    for (const auto& l : lines) lstFilter->addItem(Q(l));
    RefreshIndex();
}

void TfrmFltIntersection::SaveLines(const QString& path) {
    // Writes the same CR LF separated lines that GetMyFilter gives the filter.
    if (!WriteTextFile(S(path), S(GetMyFilter()), true))
        ShowWarn(QStringLiteral("对不起，保存文件失败！"), this);
}

// ------------------------------------------------------------------------------------------------
TfrmFltCodeEigen::TfrmFltCodeEigen(const QString& caption, QWidget* parent)
    : TfrmPatternBase(caption, "frmFltCodeEigen", parent) {
    AskDuplicate = true;
    auto* tr = new QHBoxLayout;
    tr->addWidget(new QLabel(QStringLiteral("特征类型：")));
    cbxType = MakeCombo("cbxType");
    cbxType->addItems({Q(TCodeEigenFilter::kBigEigen), Q(TCodeEigenFilter::kOddEigen)});
    tr->addWidget(cbxType);
    tr->addStretch(1);
    edit_->addLayout(tr);
    auto* box = new QGroupBox(QStringLiteral("场次特征"));
    auto* g = new QGridLayout(box);
    for (int p = 0; p < 8; ++p) {
        // Four rows of two pairs: position p has its label at row p/2, column (p%2)*2, and its box
        // in the next column; even p is labelled 主. For example, p=5 gives row 2, columns 2 and 3,
        // "06[客]".
        g->addWidget(new QLabel(QString("%1[%2]").arg(p + 1, 2, 10, QChar('0')).arg(p % 2 == 0 ? "主" : "客")), p / 2,
                     (p % 2) * 2);
        cbxPos[p] = MakeCombo(QString("cbxPos%1").arg(p + 1));
        cbxPos[p]->setProperty("noState", true);
        cbxPos[p]->setMinimumWidth(100);
        g->addWidget(cbxPos[p], p / 2, (p % 2) * 2 + 1);
    }
    edit_->addWidget(box);
    keep = MakeKeepDelete(false);
    auto* kr = new QHBoxLayout;
    kr->addWidget(keep.row);
    kr->addStretch(1);
    btnFltAssistant = AddAssistantButton(kr);
    edit_->addLayout(kr);
    edit_->addStretch(1);
    btnLastIssue->show();
    btnErrAssistant->show();
    HideRangeButtons();
    // Filled once directly, because the connection below only covers later type changes.
    RefillPickers();
    connect(cbxType, &QComboBox::currentIndexChanged, this, [this] { RefillPickers(); });
}

void TfrmFltCodeEigen::RefillPickers() {
    // Both types store the same data, "*", "1" and "0"; only the texts differ. Each box keeps its
    // index across the refill, and the blocker stops the clear and re-add from emitting.
    const bool big = cbxType->currentIndex() == 0;
    const QStringList items = big ? QStringList{QStringLiteral("任意"), QStringLiteral("大号(2,3)"), QStringLiteral("小号(0,1)")}
                                  : QStringList{QStringLiteral("任意"), QStringLiteral("奇号(1,3)"), QStringLiteral("偶号(0,2)")};
    for (auto* c : cbxPos) {
        // On the first fill a box is empty and its index is -1, so max makes it 0.
        const int i = std::max(0, c->currentIndex());
        QSignalBlocker block(c);
        c->clear();
        c->addItem(items[0], "*");
        c->addItem(items[1], "1");
        c->addItem(items[2], "0");
        c->setCurrentIndex(i);
    }
}

QString TfrmFltCodeEigen::Pattern() const {
    QString p;
    // Concatenates item data, not texts, so the pattern is made of "*", "1" and "0", e.g.
    // "1*0*****".
    for (auto* c : cbxPos) p += c->currentData().toString();
    return p;
}

QString TfrmFltCodeEigen::GetOneFilter() { return keep.Prefix() + cbxType->currentText() + ":" + Pattern(); }

// A type the combo lacks aborts before anything changes, keep included. Setting the type refills
// the pickers first, so the positions are set after it; an unknown character falls back to 任意.
void TfrmFltCodeEigen::SetOneFilter(const QString& line) {
    QString type, pattern;
    SplitHead(line, type, pattern);
    const int t = cbxType->findText(type);
    if (t < 0) return;
    cbxType->setCurrentIndex(t);
    keep.Set(LineKeeps(line, false));
    for (int p = 0; p < 8; ++p) {
        const int i = p < pattern.size() ? cbxPos[p]->findData(pattern.mid(p, 1)) : 0;
        cbxPos[p]->setCurrentIndex(i < 0 ? 0 : i);
    }
}

int TfrmFltCodeEigen::AddCond4DelLastIssueAll(const QString& draw) {
    // Appends the lines built from the draw and returns how many were added.
    const auto lines = TAdvFilterFunc::CodeEigenLastIssueLines(S(draw));
    for (const auto& l : lines) lstFilter->addItem(Q(l));
    return static_cast<int>(lines.size());
}

// The same text as a line without its keep prefix.
QString TfrmFltCodeEigen::GetHisStatStr() { return cbxType->currentText() + ":" + Pattern(); }

// ------------------------------------------------------------------------------------------------
TfrmFltCharacter::TfrmFltCharacter(const QString& caption, QWidget* parent)
    : TfrmPatternBase(caption, "frmFltCharacter", parent) {
    AskDuplicate = true;
    auto* pr = new QHBoxLayout;
    pr->addWidget(new QLabel(QStringLiteral("特征串：")));
    cbxPattern = MakeCombo("cbxPattern");
    cbxPattern->setEditable(true);
    for (const auto& p : TAdvFilterFunc::CharacterPatterns()) cbxPattern->addItem(Q(p));
    cbxPattern->setMaxVisibleItems(20);
    cbxPattern->setMinimumWidth(90);
    pr->addWidget(cbxPattern);
    pr->addStretch(1);
    edit_->addLayout(pr);
    bounds = MakeBoundBoxes(QStringLiteral("≤ 出现次数 ≤"), 0, 8, 0, 2);
    edit_->addWidget(bounds.row);
    keep = MakeKeepDelete(true);
    edit_->addWidget(keep.row);
    auto* ar = new QHBoxLayout;
    btnAll2 = FltButton(QStringLiteral("全部2码"), "btnAll2");
    btnAll3 = FltButton(QStringLiteral("全部3码"), "btnAll3");
    ar->addWidget(btnAll2);
    ar->addWidget(btnAll3);
    ar->addStretch(1);
    btnFltAssistant = AddAssistantButton(ar);
    edit_->addLayout(ar);
    edit_->addStretch(1);
    btnErrAssistant->show();
    btnBatAssistant->show();
    connect(btnAll2, &QPushButton::clicked, this, [this] { AddAllOfLength(2); });
    connect(btnAll3, &QPushButton::clicked, this, [this] { AddAllOfLength(3); });
    connect(btnBatAssistant, &QPushButton::clicked, this, [this] { RunBatAssistant(*this); });
}

QString TfrmFltCharacter::GetOneFilter() {
    // The trimmed text must be code digits before the bounds are checked. Pattern "12" with bounds
    // 0 and 2 gives the keep prefix plus "12:0~2".
    const QString pattern = cbxPattern->currentText().trimmed();
    if (!TAdvFilterFunc::IsCodeDigits(S(pattern))) {
        ShowWarn(QStringLiteral("对不起，请正确设置特征串！"), this);
        return {};
    }
    if (!ValidateBound(bounds.Low(), bounds.High(), true)) return {};
    return keep.Prefix() + pattern + ":" + RangeOf(bounds.Low(), bounds.High());
}

void TfrmFltCharacter::SetOneFilter(const QString& line) {
    TCharacterFilter::TItem it;
    if (!TCharacterFilter::ParseLine(S(line), it)) return;
    cbxPattern->setCurrentText(Q(it.Pattern));
    bounds.Select(it.Low, it.High);
    // Remove is stored inverted: a removing line shows as not kept.
    keep.Set(!it.Remove);
}

void TfrmFltCharacter::AddAllOfLength(int length) {
    // The bounds are validated once, and every generated line of the given length shares them and
    // the keep choice.
    if (!ValidateBound(bounds.Low(), bounds.High(), true)) return;
    for (const auto& l : TAdvFilterFunc::AllCharacterLines(length, !keep.Keep(), bounds.Low(), bounds.High()))
        lstFilter->addItem(Q(l));
    RefreshIndex();
}

// ------------------------------------------------------------------------------------------------
TfrmFltDecVal::TfrmFltDecVal(const QString& caption, QWidget* parent)
    : TfrmPatternBase(caption, "frmFltDecVal", parent) {
    grpMatch = new TCheckGroup(QStringLiteral("比赛场次"), NumberCaptions(1, 4, 2), "chkMatch", 4);
    edit_->addWidget(grpMatch);
    QStringList values;
    // Values -12 to +12, 25 boxes; the non-negative ones get a '+', as in "-3", "+0", "+5".
    for (int v = -12; v <= 12; ++v) values << (v < 0 ? QString::number(v) : "+" + QString::number(v));
    // Five a row puts +0 in the middle of the grid.
    grpValue = new TCheckGroup(QStringLiteral("[分组进球差]"), values, "chkValue", 5);
    edit_->addWidget(grpValue);
    auto* row = new QHBoxLayout;
    auto* btnAll = FltButton(QStringLiteral("全选"), "btnValueAll");
    auto* btnNone = FltButton(QStringLiteral("清除"), "btnValueNone");
    row->addWidget(btnAll);
    row->addWidget(btnNone);
    row->addStretch(1);
    edit_->addLayout(row);
    edit_->addStretch(1);
    HideRangeButtons();
    for (auto* c : grpMatch->boxes) connect(c, &QCheckBox::toggled, this, [this] { RefreshValues(); });
    connect(btnAll, &QPushButton::clicked, this, [this] { grpValue->SetAll(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { grpValue->SetAll(false); });
    // No match is checked yet, so this first call disables every value box.
    RefreshValues();
}

void TfrmFltDecVal::RefreshValues() {
    // k selected matches can differ by at most 3 goals each way per match.
    const int k = static_cast<int>(grpMatch->Checked().size());
    for (int i = 0; i < grpValue->Count(); ++i) {
        const int v = i - 12;
        const bool on = v >= -3 * k && v <= 3 * k && k > 0;
        grpValue->boxes[i]->setEnabled(on);
        if (!on) grpValue->boxes[i]->setChecked(false);
    }
}

QString TfrmFltDecVal::GetOneFilter() {
    if (grpMatch->Checked().isEmpty()) {
        ShowWarn(QStringLiteral("对不起，请至少选择一场比赛！"), this);
        return {};
    }
    const QStringList values = grpValue->Checked();
    if (values.isEmpty()) {
        ShowWarn(QStringLiteral("对不起，请至少选择一个进球差值！"), this);
        return {};
    }
    // The line is the match flags, then ':' and the checked value texts joined, e.g. "-1+0+1".
    return grpMatch->Flags() + ":" + values.join(QString());
}

void TfrmFltDecVal::SetOneFilter(const QString& line) {
    TDecValFilter::TItem it;
    if (!TDecValFilter::ParseLine(S(line), it)) return;
    // Matches are set and RefreshValues runs before the values, so its unchecking of out-of-range
    // boxes cannot clear values just taken from the line.
    for (int m = 0; m < 4; ++m) grpMatch->boxes[m]->setChecked(it.Select[m] != 0);
    RefreshValues();
    for (int i = 0; i < grpValue->Count(); ++i)
        grpValue->boxes[i]->setChecked(it.Values.test(static_cast<size_t>(i - 12 + TDecValFilter::kOffset)));
}

namespace {
// One class can serve two names: 交集滤除 and 交集保留 both open TfrmFltIntersection, and the caption
// selects its note.
const TFilterWindowRegistrar regCodeCount("号码个数过滤", WindowOf<TfrmFltCodeCount>());
const TFilterWindowRegistrar regCool("冷门过滤", WindowOf<TfrmFltCool>());
const TFilterWindowRegistrar regFree("定位过滤", WindowOf<TfrmFltFree>());
const TFilterWindowRegistrar regIntersectDel("交集滤除", WindowOf<TfrmFltIntersection>());
const TFilterWindowRegistrar regIntersectKeep("交集保留", WindowOf<TfrmFltIntersection>());
const TFilterWindowRegistrar regCodeEigen("数字特征过滤", WindowOf<TfrmFltCodeEigen>());
const TFilterWindowRegistrar regCharacter("特征串过滤", WindowOf<TfrmFltCharacter>());
const TFilterWindowRegistrar regDecVal("进球差过滤", WindowOf<TfrmFltDecVal>());
}  // namespace

}  // namespace qzd::gui
