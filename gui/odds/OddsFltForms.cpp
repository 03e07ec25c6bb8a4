/*
 * Builds the windows for the odds filters and the per-issue odds editor, and the button row that
 * moves odds text between a grid, .pl files and the database. The goal-count and score filter
 * windows put a TfraBetGrid above a list of measure entries (measure, bounds, selected positions,
 * keep or remove), and save the odds line followed by those entries. The win/draw/loss window
 * saves one settings line built by TEuroBetFilter. Imported odds pass TEuroBet::CheckOddsText in
 * TakeOdds before they fill a grid, and saving to a file or the database first runs the grid's
 * CheckBet. Objects in the closing anonymous namespace run at static initialisation: they register
 * the three windows under their filter names, install the sort hooks with an EditOdds hook that
 * opens TfrmOddsEdit, and register the sort-preparation action.
 */
#include "odds/OddsFltForms.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "data/DataImport.h"
#include "data/LotteryDataForm.h"
#include "data/LotIssue.h"
#include "data/OddsSort.h"
#include "filter/FilterBase.h"
#include "filter/OddsFilter.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// Filter text in "description|pattern" form, shared by the open and save dialogs so both stay on
// .pl files.
constexpr const char* kPlFilter = "赔率文件(*.pl)|*.pl";
constexpr const char* kMsgNoSelection = "对不起，请至少选择一个以上场次！";
constexpr const char* kMsgBadRange = "对不起，请正确设置赔率和范围！";
constexpr const char* kMsgMinAboveMax = "对不起，最小值不能大于最大值！";

// The object name lets code look the button up by name, as the measure window's constructor does
// with findChild.
QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// The validator accepts digits with at most one '.', so "12.5" passes and "1.2.3" is refused.
// Empty text and a lone "." also pass, so ReadBound must still reject them.
QLineEdit* BoundEdit(const char* name, const QString& preset) {
    auto* e = new QLineEdit(preset);
    e->setObjectName(name);
    e->setMaximumWidth(80);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*\\.?[0-9]*"), e));
    return e;
}

// A bound as fixed-point; false for an empty or unreadable text.
bool ReadBound(const QLineEdit* e, TOddsVal& v) {
    // The text is trimmed first. Values from 0 to 8 * kOddsMax inclusive are accepted; empty text,
    // text StrToOdds cannot parse, or a negative or larger value gives false.
    const std::string t = S(e->text().trimmed());
    return !t.empty() && TEuroBet::StrToOdds(t, v) && v >= 0 && v <= 8 * kOddsMax;
}

// Any kind other than Euro and Score falls to the goal-count getter. The result is the stored text
// for the issue, which can be empty.
std::string StoredOdds(TOddsKind kind, const std::string& issue) {
    switch (kind) {
        case TOddsKind::Euro: return TEuroBet::GetEuroBetByIssue(issue);
        case TOddsKind::Score: return TEuroBet::GetScoreBetByIssue(issue);
        default: return TEuroBet::GetJqsBetByIssue(issue);
    }
}

// Fills the grid with a text that passed the odds checks; the grid stays as it was otherwise.
bool TakeOdds(TfraBetGrid* grid, const std::string& text, const std::string& where, QWidget* owner) {
    // `where` is the file name for file loads and empty for database picks. A non-empty answer
    // from CheckOddsText is the warning that is shown.
    const std::string why = TEuroBet::CheckOddsText(grid->Kind(), text, where);
    if (!why.empty()) {
        ShowWarn(Q(why), owner);
        return false;
    }
    // SetBetStr can still refuse the text, for example when a goal-count text has the wrong number
    // of rows, so the result reports that too.
    return grid->SetBetStr(Q(text));
}

// The odds text the data window's picker of the grid's kind answers ("" when closed without 确 定).
QString PickOdds(TOddsKind kind, QWidget* owner) {
    switch (kind) {
        case TOddsKind::Euro: return TfrmLotteryData::SelectBet310(owner);
        case TOddsKind::Score: return TfrmLotteryData::SelectScoreBet(owner);
        default: return TfrmLotteryData::SelectJqsBet(owner);
    }
}

// 导入数据: the odds of an issue the user picks in the data window (the current issue first).
void ImportFromDatabase(TfraBetGrid* grid, QWidget* owner) {
    // An empty answer means the picker was cancelled, and the import stops silently.
    const QString picked = PickOdds(grid->Kind(), owner);
    if (picked.isEmpty()) return;
    const std::string text = S(picked);
    // An issue with no odds of this kind gets its own message; malformed text is left for TakeOdds
    // to report.
    if (!TEuroBet::HoldsOdds(grid->Kind(), text)) {
        ShowWarn(QStringLiteral("对不起，所选期号没有该赔率数据！"), owner);
        return;
    }
    TakeOdds(grid, text, "", owner);
}

QString UserDir() {
    // AppDir() is appended to directly, so the folder lands inside it only when AppDir() ends with
    // a separator. mkpath runs on every call and does nothing if the folder already exists.
    const QString dir = Q(AppDir()) + "user";
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

// Returns false on cancel, on a declined issue mismatch, on a file without usable odds, or when
// the grid refuses the text.
bool LoadOddsFile(TfraBetGrid* grid, QWidget* owner) {
    const QString file = ChooseOpenFile(owner, QString::fromUtf8(kPlFilter), UserDir());
    if (file.isEmpty()) return false;
    // The odds files are named after their issue; odds of another issue are taken only on purpose.
    const QString base = QFileInfo(file).completeBaseName();
    // The issue is the first seven characters of the base name: "1234567赔率.pl" gives "1234567".
    // The question is asked only when IsIssueText accepts those characters, a current issue is set
    // and the two differ; No is the default. A name that does not start with an issue loads
    // without asking.
    const QString fileIssue = base.left(7);
    if (IsIssueText(S(fileIssue)) && !CurIssue.empty() && fileIssue != Q(CurIssue) &&
        ShowQuestion(QStringLiteral("该赔率文件是第 %1 期的赔率，当前期号为 %2，确实要导入吗？").arg(fileIssue, Q(CurIssue)),
                     QMessageBox::Yes | QMessageBox::No, owner, QMessageBox::No) != QMessageBox::Yes)
        return false;
    // The loader follows the grid's kind; anything that is not Euro or Score reads as goal counts.
    std::string text;
    switch (grid->Kind()) {
        case TOddsKind::Euro: text = TEuroBet::LoadEuroBetFromFile(S(file)); break;
        case TOddsKind::Score: text = TEuroBet::LoadScoreBetFromFile(S(file)); break;
        default: text = TEuroBet::LoadJqsBetFromFile(S(file)); break;
    }
    // A file holding no odds of this kind is reported with its full path.
    if (!TEuroBet::HoldsOdds(grid->Kind(), text)) {
        ShowWarn(QStringLiteral("对不起，该文件中没有可用的赔率数据！\r\n%1").arg(file), owner);
        return false;
    }
    // Passing the bare file name lets the check's message point to the file.
    return TakeOdds(grid, text, S(QFileInfo(file).fileName()), owner);
}

bool SaveOddsFile(TfraBetGrid* grid, QWidget* owner) {
    // The grid is checked before the dialog opens, so invalid odds never reach a file. The
    // suggested name, current issue followed by "赔率.pl", starts with the issue prefix that
    // LoadOddsFile reads back.
    const QString why = grid->CheckBet();
    if (!why.isEmpty()) {
        ShowWarn(why, owner);
        return false;
    }
    const QString file =
        ChooseSaveFile(owner, QString::fromUtf8(kPlFilter), UserDir(), Q(CurIssue) + QStringLiteral("赔率.pl"), "pl");
    if (file.isEmpty()) return false;
    // The grid's own text format is written unchanged; the kind only picks the writer.
    const std::string text = S(grid->GetBetStr());
    bool ok = false;
    switch (grid->Kind()) {
        case TOddsKind::Euro: ok = TEuroBet::SaveEuroBetToFile(S(file), text); break;
        case TOddsKind::Score: ok = TEuroBet::SaveScoreBetToFile(S(file), text); break;
        default: ok = TEuroBet::SaveJqsBetToFile(S(file), text); break;
    }
    // Only a failed write is reported; on success the caller just gets true.
    if (!ok) ShowWarn(QStringLiteral("对不起，保存文件失败！\r\n%1").arg(file), owner);
    return ok;
}

// The leading stretch pushes the buttons to the right, and the zero margins keep the row flush
// with the grid. The lambdas capture raw grid and owner pointers. Because owner is the connection
// context, Qt drops the connections when owner is destroyed. The buttons ignore the bool results.
QWidget* MakeOddsFileButtons(TfraBetGrid* grid, TOddsFileButtons& out, QWidget* owner) {
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    // Callers keep the pointers through `out`. TfrmOddsEdit passes a local struct and appends its
    // own buttons to row->layout().
    out.btnImportData = Button(QStringLiteral("导入数据"), "btnImportData");
    out.btnLoadFile = Button(QStringLiteral("导入文件"), "btnLoadFile");
    out.btnSaveFile = Button(QStringLiteral("保存文件"), "btnSaveFile");
    l->addStretch(1);
    l->addWidget(out.btnImportData);
    l->addWidget(out.btnLoadFile);
    l->addWidget(out.btnSaveFile);
    QObject::connect(out.btnImportData, &QPushButton::clicked, owner, [grid, owner] { ImportFromDatabase(grid, owner); });
    QObject::connect(out.btnLoadFile, &QPushButton::clicked, owner, [grid, owner] { LoadOddsFile(grid, owner); });
    QObject::connect(out.btnSaveFile, &QPushButton::clicked, owner, [grid, owner] { SaveOddsFile(grid, owner); });
    return row;
}

// ---- 进球数赔率过滤 / 波胆赔率过滤 ---------------------------------------------------------

TfrmFltOddsMeasure::TfrmFltOddsMeasure(const QString& filterName, TOddsKind kind, QWidget* parent)
    : TfrmSupFltBase(filterName, parent), kind_(kind) {
    AskDuplicate = true;
    // The range buttons step whole numbers; odds bounds are decimals typed into the boxes.
    for (const char* n : {"btnMinAdd", "btnMinSub", "btnMaxAdd", "btnMaxSub"})
        if (auto* b = findChild<QPushButton*>(n)) b->hide();

    // Init sets the row headers from the current issue's teams. SetBetStr then loads that issue's
    // stored odds, and an empty stored text leaves the grid blank. The score grid gets more
    // height.
    fraBet = NewBetGrid(kind, this);
    fraBet->Init(CurIssue);
    fraBet->SetBetStr(Q(StoredOdds(kind, CurIssue)));
    fraBet->setMinimumHeight(kind == TOddsKind::Score ? 280 : 250);
    // This relies on the base giving pnlMain a QVBoxLayout. The grid goes in at index 0 with
    // stretch 1 and the buttons at index 1, above whatever the base placed there.
    auto* ml = static_cast<QVBoxLayout*>(pnlMain->layout());
    ml->insertWidget(0, fraBet, 1);
    ml->insertWidget(1, MakeOddsFileButtons(fraBet, Buttons, this));

    auto* el = new QGridLayout(pnlEdit);
    el->setContentsMargins(0, 0, 0, 0);
    cbxMeasure = new QComboBox;
    cbxMeasure->setObjectName("cbxMeasure");
    // The order must follow the filter ids from fidOddsSum, because SetOneFilter sets the index as
    // Fid - fidOddsSum.
    cbxMeasure->addItems({"赔率和", "赔率积", "赔率均值"});
    el->addWidget(new QLabel(QStringLiteral("指标：")), 0, 0);
    el->addWidget(cbxMeasure, 0, 1, 1, 3);
    edtMinVal = BoundEdit("edtMinVal", "0.00");
    edtMaxVal = BoundEdit("edtMaxVal", "0.00");
    el->addWidget(new QLabel(QStringLiteral("范围：")), 1, 0);
    el->addWidget(edtMinVal, 1, 1);
    el->addWidget(new QLabel("~"), 1, 2);
    el->addWidget(edtMaxVal, 1, 3);
    auto* sel = new QGroupBox(kind == TOddsKind::Score ? QStringLiteral("场次选择") : QStringLiteral("球队选择"));
    auto* sl = new QGridLayout(sel);
    // Score windows get 4 match boxes; goal counts get kPosCount position boxes, captioned by
    // match number and 主/客 by parity. For example, i = 3 gives "2客" at row 0, column 3, with four
    // boxes per grid row.
    const int n = kind == TOddsKind::Score ? 4 : kPosCount;
    for (int i = 0; i < n; ++i) {
        const QString cap = kind == TOddsKind::Score ? QString::number(i + 1)
                                                     : QStringLiteral("%1%2").arg(i / 2 + 1).arg(i % 2 ? "客" : "主");
        auto* c = new QCheckBox(cap);
        c->setObjectName(QString("chkSel%1").arg(i + 1).toUtf8().constData());
        c->setChecked(true);
        sl->addWidget(c, i / 4, i % 4);
        chkSel.push_back(c);
        // Every toggle refreshes the reference label; RefreshAvg1st does nothing when there is no
        // label.
        connect(c, &QCheckBox::toggled, this, [this] { RefreshAvg1st(); });
    }
    el->addWidget(sel, 2, 0, 1, 4);
    rdbKeep = new QRadioButton(QStringLiteral("保留"));
    rdbKeep->setObjectName("rdbKeep");
    rdbKeep->setChecked(true);
    rdbDel = new QRadioButton(QStringLiteral("滤除"));
    rdbDel->setObjectName("rdbDel");
    btnHisStat = Button(QStringLiteral("历史统计"), "btnHisStat");
    // The button is enabled only if the assistant action is registered when the window is built.
    btnHisStat->setEnabled(FindNamedAction(kActFltAssistant) != nullptr);
    auto* kr = new QHBoxLayout;
    kr->addWidget(rdbKeep);
    kr->addWidget(rdbDel);
    kr->addStretch(1);
    kr->addWidget(btnHisStat);
    el->addLayout(kr, 3, 0, 1, 4);
    // Goal counts only. itemChanged fires for user edits and for SetCell during SetBetStr, so
    // loading new odds also updates the label.
    if (kind == TOddsKind::Jqs) {
        lblAvg1st = new QLabel;
        lblAvg1st->setObjectName("lblAvg1st");
        el->addWidget(lblAvg1st, 4, 0, 1, 4);
        connect(fraBet->sgPL, &QTableWidget::itemChanged, this, [this] { RefreshAvg1st(); });
    }
    // The empty stretch row below the controls keeps them packed at the top.
    el->setRowStretch(5, 1);
    connect(btnHisStat, &QPushButton::clicked, this, [this] { HisStat(); });
    // Runs once after the grid holds the stored odds, so the label starts correct.
    RefreshAvg1st();
    resize(900, 680);
}

QString TfrmFltOddsMeasure::SelectText() const {
    QString s;
    // One character per box, 'Y' when checked and 'n' when not; eight positions with the first two
    // checked give "YYnnnnnn". This string goes into entry lines and to the assistant.
    for (auto* c : chkSel) s += c->isChecked() ? 'Y' : 'n';
    return s;
}

void TfrmFltOddsMeasure::RefreshAvg1st() {
    if (!lblAvg1st) return;
    TPosSelect sel{};
    // Copying stops at the shorter of the box list and TPosSelect; the remaining entries stay
    // false from value-initialisation.
    for (size_t i = 0; i < chkSel.size() && i < sel.size(); ++i) sel[i] = chkSel[i]->isChecked();
    // The average is computed from the grid's current text, not the stored odds, and is shown with
    // two decimals.
    const TOddsVal v = TEuroBet::GetBetJqsAvg1st(S(fraBet->GetBetStr()), sel);
    lblAvg1st->setText(QStringLiteral("参考：所选球队最低赔率均值 %1").arg(Q(TEuroBet::OddsToStr(v, 2))));
}

QString TfrmFltOddsMeasure::GetOneFilter() {
    // Checks run in order: a selection, then two readable bounds, then low <= high. The first
    // failure warns and returns an empty QString.
    if (!SelectText().contains('Y')) {
        ShowWarn(QString::fromUtf8(kMsgNoSelection), this);
        return {};
    }
    TOddsVal low = 0, high = 0;
    if (!ReadBound(edtMinVal, low) || !ReadBound(edtMaxVal, high)) {
        ShowWarn(QString::fromUtf8(kMsgBadRange), this);
        return {};
    }
    if (low > high) {
        ShowWarn(QString::fromUtf8(kMsgMinAboveMax), this);
        return {};
    }
    // The entry stores the measure's display text, not its index, and the remove flag comes from
    // rdbDel.
    return Q(TOddsMeasureFilter::EntryLine(rdbDel->isChecked(), S(cbxMeasure->currentText()), S(SelectText()), low, high));
}

void TfrmFltOddsMeasure::SetOneFilter(const QString& line) {
    TOddsEntry e;
    // ParseEntry is told the box count. An unreadable line leaves every control as it was.
    if (!TOddsMeasureFilter::ParseEntry(S(line), static_cast<int>(chkSel.size()), e)) return;
    // A Fid two above fidOddsSum selects index 2, "赔率均值".
    cbxMeasure->setCurrentIndex(e.Fid - fidOddsSum);
    edtMinVal->setText(Q(TEuroBet::OddsToStr(e.Low, 2)));
    edtMaxVal->setText(Q(TEuroBet::OddsToStr(e.High, 2)));
    // Select has one flag per box, since ParseEntry was given that count.
    for (size_t i = 0; i < chkSel.size(); ++i) chkSel[i]->setChecked(e.Select[i] != 0);
    (e.Remove ? rdbDel : rdbKeep)->setChecked(true);
}

QString TfrmFltOddsMeasure::GetMyFilter() {
    // The odds line always comes first; with no entries, it is the only line.
    const QString entries = TfrmSupFltBase::GetMyFilter();
    // OddsToLine turns the grid text into a single line, which SetMyFilter takes back as the first
    // split element.
    const QString odds = Q(TOddsMeasureFilter::OddsToLine(S(fraBet->GetBetStr())));
    return entries.isEmpty() ? odds : odds + "\r\n" + entries;
}

void TfrmFltOddsMeasure::SetMyFilter(const QString& lines) {
    // The first line is the odds text, with '|' for ';', so it never splits.
    QStringList all = SplitFltLines(lines);
    if (all.isEmpty()) return;
    // takeFirst removes the odds line. The rest is rejoined with "\r\n" for the base, and the
    // label is refreshed after both grid and entries are set.
    fraBet->SetBetStr(Q(TOddsMeasureFilter::LineToOdds(S(all.takeFirst().trimmed()))));
    TfrmSupFltBase::SetMyFilter(all.join("\r\n"));
    RefreshAvg1st();
}

bool TfrmFltOddsMeasure::CheckInput() {
    // CellValue reads an empty cell as "0", so a lone 0 field marks a missing goal-count odd: at
    // the start, in a row, at a row boundary or at the end. For example, "0,1.5,…" matches "0,".
    // Score items are "score-value"; appending ',' and ';' lets a trailing "2:3-0" match as "-0;".
    const QString odds = fraBet->GetBetStr();
    bool incomplete = false;
    if (kind_ == TOddsKind::Jqs)
        incomplete = odds.startsWith("0,") || odds.contains(",0,") || odds.contains(",0;") || odds.contains(";0,") ||
                     odds.endsWith(",0");
    else
        incomplete = (odds + ",").contains("-0,") || (odds + ";").contains("-0;");
    if (incomplete) {
        ShowWarn(kind_ == TOddsKind::Jqs ? QStringLiteral("对不起，请输入完整的球队进球数赔率数据！")
                                         : QStringLiteral("对不起，请输入完整的波胆赔率数据！"),
                 this);
        return false;
    }
    // After completeness comes the kind's format check, then at least one entry in the list.
    const QString why = fraBet->CheckBet();
    if (!why.isEmpty()) {
        ShowWarn(why, this);
        return false;
    }
    if (lstFilter->count() == 0) {
        ShowWarn(QStringLiteral("对不起，请至少添加一个过滤条件！"), this);
        return false;
    }
    return true;
}

void TfrmFltOddsMeasure::HisStat() {
    // The assistant gets "measure:selection", for example "赔率和:YYnnnnnn". Only a true result with
    // a '~' in the returned Text changes the bounds. The text is split at the first '~' and
    // trimmed, and the bounds are checked later by ReadBound in GetOneFilter.
    const QString sel = SelectText();
    if (!sel.contains('Y')) {
        ShowWarn(QString::fromUtf8(kMsgNoSelection), this);
        return;
    }
    const TNamedAction* act = FindNamedAction(kActFltAssistant);
    if (!act) return;
    TActionArgs args;
    args.Parent = this;
    args.Name = FilterName;
    args.Text = cbxMeasure->currentText() + ":" + sel;
    if (!(*act)(args)) return;
    const int tilde = args.Text.indexOf('~');
    if (tilde < 0) return;
    edtMinVal->setText(args.Text.left(tilde).trimmed());
    edtMaxVal->setText(args.Text.mid(tilde + 1).trimmed());
}

// The filter name is UTF-8 and serves as both window title and registry key.
TfrmFltJqsBet::TfrmFltJqsBet(QWidget* parent)
    : TfrmFltOddsMeasure(QString::fromUtf8(TJqsBetFilter::kName), TOddsKind::Jqs, parent) {
    setObjectName("frmFltJqsBet");
    setWindowTitle(QString::fromUtf8(TJqsBetFilter::kName));
}

// The same shared window with the score kind and its own name.
TfrmFltScoreBet::TfrmFltScoreBet(QWidget* parent)
    : TfrmFltOddsMeasure(QString::fromUtf8(TScoreBetFilter::kName), TOddsKind::Score, parent) {
    setObjectName("frmFltScoreBet");
    setWindowTitle(QString::fromUtf8(TScoreBetFilter::kName));
}

// ---- 胜负赔率过滤 ---------------------------------------------------------------------------

TfrmFltEuroBet::TfrmFltEuroBet(QWidget* parent) : TfrmFltBase(QString::fromUtf8(TEuroBetFilter::kName), parent) {
    setObjectName("frmFltEuroBet");
    setWindowTitle(QString::fromUtf8(TEuroBetFilter::kName));
    memFilter_->hide();
    // The win/draw/loss grid is appended below the base's content with stretch 1, followed by the
    // file buttons.
    fraBet = new TfraBetEdit(this);
    fraBet->Init(CurIssue);
    fraBet->SetEuroBet(Q(TEuroBet::GetEuroBetByIssue(CurIssue)));
    fraBet->setMinimumHeight(150);
    auto* ml = static_cast<QVBoxLayout*>(pnlMain->layout());
    ml->addWidget(fraBet, 1);
    ml->addWidget(MakeOddsFileButtons(fraBet, Buttons, this));

    auto* g = new QGridLayout;
    chkBetSum = new QCheckBox(QStringLiteral("赔率和："));
    chkBetSum->setObjectName("chkBetSum");
    edtMinVal = BoundEdit("edtMinVal", "8.0");
    edtMaxVal = BoundEdit("edtMaxVal", "18.0");
    g->addWidget(chkBetSum, 0, 0);
    auto* sr = new QHBoxLayout;
    sr->addWidget(edtMinVal);
    sr->addWidget(new QLabel("~"));
    sr->addWidget(edtMaxVal);
    sr->addStretch(1);
    g->addLayout(sr, 0, 1);
    // One row per odds line: a switch box and a group of hit-count boxes 0 to 4. chkCount[k][c]
    // allows count c for line k and is named chkCount{k+1}_{c}.
    const char* caps[3] = {"第一赔率注命中场数：", "第二赔率注命中场数：", "第三赔率注命中场数："};
    for (int k = 0; k < 3; ++k) {
        chkBet[k] = new QCheckBox(QString::fromUtf8(caps[k]));
        chkBet[k]->setObjectName(QString("chkBet%1").arg(k + 1).toUtf8().constData());
        auto* box = new QGroupBox(QStringLiteral("命中场数(&F)"));
        box->setObjectName(QString("grpCount%1").arg(k + 1).toUtf8().constData());
        auto* bl = new QHBoxLayout(box);
        for (int c = 0; c < 5; ++c) {
            chkCount[k][c] = new QCheckBox(QString::number(c));
            chkCount[k][c]->setObjectName(QString("chkCount%1_%2").arg(k + 1).arg(c).toUtf8().constData());
            bl->addWidget(chkCount[k][c]);
        }
        bl->addStretch(1);
        g->addWidget(chkBet[k], k + 1, 0);
        g->addWidget(box, k + 1, 1);
    }
    ml->addLayout(g);
    resize(720, 620);
}

// Both bounds are read whether or not the sum is on; CheckInput checks them only when it is.
QString TfrmFltEuroBet::GetMyFilter() {
    TEuroBetFilter::TSettings s;
    s.Odds = S(fraBet->GetEuroBet());
    s.SumOn = chkBetSum->isChecked();
    ReadBound(edtMinVal, s.Low);
    ReadBound(edtMaxVal, s.High);
    for (int k = 0; k < 3; ++k) {
        s.LineOn[k] = chkBet[k]->isChecked();
        for (int c = 0; c < 5; ++c) s.Allowed[k][c] = chkCount[k][c]->isChecked();
    }
    return Q(TEuroBetFilter::BuildLine(s));
}

// Only the first line is parsed, and an unreadable line changes nothing. The bounds are
// overwritten only when the sum is on, so otherwise the presets or earlier values stay.
void TfrmFltEuroBet::SetMyFilter(const QString& lines) {
    const QStringList all = SplitFltLines(lines);
    if (all.isEmpty()) return;
    TEuroBetFilter::TSettings s;
    if (!TEuroBetFilter::ParseLine(S(all.front()), s)) return;
    fraBet->SetEuroBet(Q(s.Odds));
    chkBetSum->setChecked(s.SumOn);
    if (s.SumOn) {
        edtMinVal->setText(Q(TEuroBet::OddsToStr(s.Low, 2)));
        edtMaxVal->setText(Q(TEuroBet::OddsToStr(s.High, 2)));
    }
    for (int k = 0; k < 3; ++k) {
        chkBet[k]->setChecked(s.LineOn[k]);
        for (int c = 0; c < 5; ++c) chkCount[k][c]->setChecked(s.Allowed[k][c]);
    }
}

bool TfrmFltEuroBet::CheckInput() {
    // A leading '#' catches an empty first cell, which "##" alone would miss.
    const QString odds = fraBet->GetEuroBet();
    if (odds.startsWith('#') || odds.contains("##")) {
        ShowWarn(QStringLiteral("对不起，请输入完整的胜负赔率数据！"), this);
        return false;
    }
    const QString why = fraBet->CheckBet();
    if (!why.isEmpty()) {
        ShowWarn(why, this);
        return false;
    }
    TOddsVal v = 0;
    // Bounds are checked only while the sum condition is enabled.
    if (chkBetSum->isChecked() && (!ReadBound(edtMinVal, v) || !ReadBound(edtMaxVal, v))) {
        ShowWarn(QString::fromUtf8(kMsgBadRange), this);
        return false;
    }
    // At least one of the four conditions (sum or any odds line) must be on.
    if (!chkBetSum->isChecked() && !chkBet[0]->isChecked() && !chkBet[1]->isChecked() && !chkBet[2]->isChecked()) {
        ShowWarn(QStringLiteral("对不起，请至少选择一个过滤条件！"), this);
        return false;
    }
    return true;
}

// ---- the odds editor of the sort ------------------------------------------------------------

TfrmOddsEdit::TfrmOddsEdit(TOddsKind kind, const std::string& issue, QWidget* parent) : TfrmBase(parent), issue_(issue) {
    // The issue is kept for Save. The grid starts from that issue's stored odds. Save and cancel
    // share the file-button row, and the local TOddsFileButtons is discarded once the row is
    // built.
    setObjectName("frmOddsEdit");
    setWindowTitle(QStringLiteral("赔率数据编辑 - 第 %1 期").arg(Q(issue)));
    auto* l = new QVBoxLayout(this);
    fraBet = NewBetGrid(kind, this);
    fraBet->Init(issue);
    fraBet->SetBetStr(Q(StoredOdds(kind, issue)));
    l->addWidget(fraBet, 1);
    TOddsFileButtons b;
    auto* row = MakeOddsFileButtons(fraBet, b, this);
    btnSave = Button(QStringLiteral("保 存"), "btnSave");
    auto* cancel = Button(QStringLiteral("取 消"), "btnCancel");
    row->layout()->addWidget(btnSave);
    row->layout()->addWidget(cancel);
    l->addWidget(row);
    // accept runs only after a successful store, so a refused or failed save keeps the dialog
    // open.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(kind == TOddsKind::Score ? 900 : 560, kind == TOddsKind::Score ? 380 : 340);
}

// The grid is checked before storing. The store call follows the grid's kind, with Euro as the
// fallback branch.
bool TfrmOddsEdit::Save() {
    const QString why = fraBet->CheckBet();
    if (!why.isEmpty()) {
        ShowWarn(why, this);
        return false;
    }
    const std::string text = S(fraBet->GetBetStr());
    const bool ok = fraBet->Kind() == TOddsKind::Score   ? TEuroBet::UpdateScoreBetByIssue(issue_, text)
                    : fraBet->Kind() == TOddsKind::Jqs   ? TEuroBet::UpdateJqsBetByIssue(issue_, text)
                                                         : TEuroBet::UpdateEuroBetByIssue(issue_, text);
    if (!ok) ShowWarn(QStringLiteral("对不起，保存赔率数据失败！"), this);
    return ok;
}

// Returns true whenever the editor was shown, saved or cancelled. Callers re-read the stored odds
// to learn the outcome.
bool AskEditOdds(TOddsKind kind, QWidget* parent) {
    if (ShowQuestion(QString::fromUtf8(OddsEmptyQuestion(kind)), QMessageBox::Yes | QMessageBox::No, parent) !=
        QMessageBox::Yes)
        return false;
    TfrmOddsEdit w(kind, CurIssue, parent);
    w.exec();
    return true;
}

std::string CurrentOddsOrEdit(TOddsKind kind, QWidget* parent) {
    // Stored text counts only when HoldsOdds accepts it. The lambda runs again after editing to
    // pick up what was saved.
    auto held = [kind] {
        const std::string text = StoredOdds(kind, CurIssue);
        return TEuroBet::HoldsOdds(kind, text) ? text : std::string();
    };
    std::string text = held();
    if (text.empty() && AskEditOdds(kind, parent)) text = held();
    return text;
}

bool PrepareOddsSort(int menuKind, QWidget* parent) {
    // Only the remainder modulo 20 matters: 23 gives 3 and 30 gives 10. Kinds outside 3..10 need
    // no odds and pass straight through.
    const int k = menuKind % 20;
    if (k < 3 || k > 10) return true;
    const bool score = IsScoreOddsSort(k);
    auto& hooks = TChipStream::SortHooks();
    // The hooks are installed here when OddsText is still unset.
    if (!hooks.OddsText) InstallOddsSortHooks();
    // Existing odds mean ready. Otherwise the user is asked to edit, and the odds are queried
    // again afterwards.
    if (!hooks.OddsText(score).empty()) return true;
    if (!AskEditOdds(score ? TOddsKind::Score : TOddsKind::Jqs, parent)) return false;
    return !hooks.OddsText(score).empty();
}

// ---- attachment to the main window -----------------------------------------------------------

namespace {

// The dialog is modal. FilterStr is written back only on Accepted, and the result tells the caller
// whether that happened.
template <class Window>
bool OpenOddsWindow(TFilter& filter, QWidget* parent) {
    Window w(parent);
    w.SetFilter(Q(filter.FilterStr));
    if (w.exec() != QDialog::Accepted) return false;
    filter.FilterStr = S(w.GetFilter());
    return true;
}

// The result stream finds the current issue's odds in the database; when it asks to edit missing
// odds, the odds editor of the issue opens.
struct TOddsSortSetup {
    // Runs during static initialisation of this file. EditOdds opens the editor for the current
    // issue, parented to the active window, and returns the re-read odds text, which stays empty
    // if nothing was stored.
    TOddsSortSetup() {
        InstallOddsSortHooks();
        TChipStream::SortHooks().EditOdds = [](bool score) {
            TfrmOddsEdit w(score ? TOddsKind::Score : TOddsKind::Jqs, CurIssue, QApplication::activeWindow());
            w.exec();
            return TChipStream::SortHooks().OddsText(score);
        };
    }
};
// Exists only for the side effects of its constructor.
const TOddsSortSetup sortSetup;

// Each filter name maps to a modal window opener for that filter.
const TFilterWindowRegistrar jqsWindow(TJqsBetFilter::kName, OpenOddsWindow<TfrmFltJqsBet>);
const TFilterWindowRegistrar scoreWindow(TScoreBetFilter::kName, OpenOddsWindow<TfrmFltScoreBet>);
const TFilterWindowRegistrar euroWindow(TEuroBetFilter::kName, OpenOddsWindow<TfrmFltEuroBet>);
// The action's Kind is the menu kind. When Parent is null, the main window becomes the dialog
// parent.
const TNamedActionRegistrar sortPrepare(kActOddsSortPrepare, [](TActionArgs& a) {
    return PrepareOddsSort(a.Kind, a.Parent ? a.Parent : static_cast<QWidget*>(a.Main));
});

}  // namespace

}  // namespace qzd::gui
