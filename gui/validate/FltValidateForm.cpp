/*
 * Provides the windows that run the filter set over lines and show an HTML report. The base window
 * has three tabs (a typed single line, the current result set, the lines last removed); the
 * history window adds a tab for a range of issues. A check passes through GatherLines, then the
 * virtual FilterValidate (which the batch window overrides), then ShowReport, which writes the
 * report file, keeps the HTML for saving and displays it. OpenFltValidate builds the filters, lets
 * the factory prepare them, then reuses one non-modal window of each kind.
 */
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "ValidateForms.h"
#include "data/DbQuery.h"
#include "data/LotIssue.h"
#include "data/LotteryDataForm.h"
#include "filter/ProgressForm.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/AtomicFile.h"
#include "shell/HtmlPrint.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"
#include "validate/FltValidate.h"

namespace qzd::gui {

namespace {

// Help topic assigned to every check window through HelpContext.
constexpr int kHelpValidate = 402;
const char* kReportFilter = "网页文件(*.htm)|*.htm;*.html";

QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Shared by both files: work runs behind the progress bar, and a failure message is turned into a
// parentless warning through ValidateFailureText.
bool RunValidateWork(const std::function<void(IProgress&)>& work) {
    return RunBehindProgressBar(work, [](const std::string& msg) { ShowWarn(Q(ValidateFailureText(msg))); });
}

// ------------------------------------------------------------------------------------------------
// The window base

TfrmFltValidateBase::TfrmFltValidateBase(TfrmMain* main, const QString& caption, QWidget* parent)
    : TfrmBase(parent), main_(main) {
    setWindowTitle(caption);
    HelpContext = kHelpValidate;
    auto* root = new QVBoxLayout(this);
    pgcValidate = new QTabWidget;
    pgcValidate->setObjectName("pgcValidate");

    // " 单注校验 "
    edtAChip = new QLineEdit;
    edtAChip->setObjectName("edtAChip");
    edtAChip->setMaxLength(8);
    // The saved line comes from section frmFltValidate, key edtAChip, and closeEvent writes it
    // back.
    edtAChip->setText(SysIni ? Q(SysIni->ReadString("frmFltValidate", "edtAChip", "01230123")) : QStringLiteral("01230123"));
    // textEdited fires only on user edits, so the setText here does not re-enter; after cleaning,
    // the cursor is put at the end.
    connect(edtAChip, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString clean = Q(CleanTypedLine(S(t)));
        if (clean != t) edtAChip->setText(clean);
        edtAChip->setCursorPosition(static_cast<int>(edtAChip->text().size()));
    });
    chkValidateAll = new QCheckBox(QStringLiteral("显示全部校验结果"));
    chkValidateAll->setObjectName("chkValidateAll");
    // The single-line page shows all results by default; the result-set box starts unticked.
    chkValidateAll->setChecked(true);
    auto* single = new QWidget;
    auto* sl = new QVBoxLayout(single);
    singleRow_ = new QWidget;
    auto* row = new QHBoxLayout(singleRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("单式投注：")));
    row->addWidget(edtAChip);
    auto* btnHis = Button(QStringLiteral("历史"), "btnHistory");
    row->addWidget(btnHis);
    row->addStretch(1);
    sl->addWidget(singleRow_);
    auto* srow = new QHBoxLayout;
    srow->addWidget(chkValidateAll);
    srow->addStretch(1);
    auto* btnSingle = Button(QStringLiteral("开始校验"), "btnValidate0");
    srow->addWidget(btnSingle);
    sl->addLayout(srow);
    pgcValidate->addTab(single, QStringLiteral(" 单注校验 "));
    connect(btnSingle, &QPushButton::clicked, this, [this] { DoValidate(vmSingle); });
    connect(btnHis, &QPushButton::clicked, this, [this] {
        // A drawn result picked from history goes through SetChip, which cleans it first.
        const QString result = TfrmLotteryData::SelectKjResult(this);
        if (!result.isEmpty()) SetChip(result);
    });

    chkValidateAll2 = new QCheckBox(QStringLiteral("显示全部校验结果"));
    chkValidateAll2->setObjectName("chkValidateAll2");
    pgcValidate->addTab(LinePage(QStringLiteral("过滤前校验：对当前投注结果进行过滤校验。"), chkValidateAll2, vmResult),
                        QStringLiteral(" 过滤前校验 "));
    // This page has no show-all box, so DoValidate always passes false for it.
    pgcValidate->addTab(LinePage(QStringLiteral("被滤除注校验：对最近一次被滤除的投注结果进行过滤校验。"), nullptr, vmRemoved),
                        QStringLiteral(" 被滤除注校验 "));
    root->addWidget(pgcValidate);

    wbReport = new QTextBrowser;
    wbReport->setObjectName("wbReport");
    // Clicking a link in the report does not navigate away from it.
    wbReport->setOpenLinks(false);
    root->addWidget(wbReport, 1);

    auto* bottom = new QHBoxLayout;
    pbLoad = new QProgressBar;
    pbLoad->setObjectName("pbLoad");
    pbLoad->setRange(0, 100);
    pbLoad->setValue(0);
    pbLoad->setTextVisible(false);
    pbLoad->setMaximumWidth(160);
    bottom->addWidget(pbLoad);
    bottom->addStretch(1);
    btnSave = Button(QStringLiteral("保存"), "btnSave");
    btnPrint = Button(QStringLiteral("打印"), "btnPrint");
    btnPreview = Button(QStringLiteral("预览"), "btnPreview");
    btnClose = Button(QStringLiteral("关闭"), "btnClose");
    btnHelp = Button(QStringLiteral("帮助"), "btnHelp");
    for (auto* b : {btnSave, btnPrint, btnPreview, btnClose, btnHelp}) bottom->addWidget(b);
    root->addLayout(bottom);
    // Closing goes through closeEvent, which keeps the typed line.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, kReportFilter, Q(DefaultChipDir), windowTitle() + QStringLiteral("结果"), "htm");
        if (!f.isEmpty() && !SaveReport(f)) ShowMsg(QStringLiteral("对不起，执行保存操作时出现未知错误！"), this);
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Print(false); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { Print(true); });
    wbReport->setHtml(QString());  // a blank page until the first report
    resize(760, 560);
}

QWidget* TfrmFltValidateBase::LinePage(const QString& text, QCheckBox* all, int mode) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->addWidget(new QLabel(text));
    auto* row = new QHBoxLayout;
    if (all) row->addWidget(all);
    row->addStretch(1);
    // The button's name depends on the mode, and the lambda captures the mode by value.
    auto* b = Button(QStringLiteral("开始校验"), mode == vmResult ? "btnValidate1" : "btnValidate2");
    row->addWidget(b);
    l->addLayout(row);
    connect(b, &QPushButton::clicked, this, [this, mode] { DoValidate(mode); });
    return page;
}

// The button is only named here; TfrmHisValidate finds it by that name and connects it, and
// historyPage_ keeps the index of the tab.
void TfrmFltValidateBase::AddHistoryPage() {
    auto* page = new QWidget;
    auto* l = new QHBoxLayout(page);
    cbxIssueMin = new QComboBox;
    cbxIssueMin->setObjectName("cbxIssueMin");
    cbxIssueMax = new QComboBox;
    cbxIssueMax->setObjectName("cbxIssueMax");
    l->addWidget(new QLabel(QStringLiteral("校验期号范围： 从")));
    l->addWidget(cbxIssueMin);
    l->addWidget(new QLabel(QStringLiteral("至")));
    l->addWidget(cbxIssueMax);
    l->addWidget(new QLabel(QStringLiteral("期")));
    l->addStretch(1);
    l->addWidget(Button(QStringLiteral("开始校验"), "btnValidateHis"));
    historyPage_ = pgcValidate->addTab(page, QStringLiteral(" 历史开奖校验 "));
}

void TfrmFltValidateBase::Execute(int mode) {
    // vmHistory selects the history tab when there is one; any other mode is clamped to 0..2 and
    // used directly as the tab index.
    pgcValidate->setCurrentIndex(mode == vmHistory && historyPage_ >= 0 ? historyPage_ : std::clamp(mode, 0, 2));
    show();
    raise();
    activateWindow();
}

QString TfrmFltValidateBase::GetChip() const { return edtAChip->text().trimmed(); }

void TfrmFltValidateBase::SetChip(const QString& text) { edtAChip->setText(Q(CleanTypedLine(S(text)))); }

bool TfrmFltValidateBase::GatherLines(int mode, TArrBinChipF& lines) {
    TChipStream temp;
    if (mode == vmSingle) {
        const QString typed = TypedLine();
        // Completeness is tested on the eight typed characters, not on TypedLine, which may carry
        // " + code".
        if (!IsCompleteTypedLine(S(GetChip()))) {
            ShowWarn(QString::fromUtf8(kMsgValidateIncomplete), this);
            edtAChip->setFocus();
            return false;
        }
        // left(8) drops any special code; the temp file is removed and then rewritten with this
        // single line.
        temp.Add(S(typed.left(8)));
        std::remove(TempResultFileName.c_str());
        temp.SaveToFile(TempResultFileName);
    }
    // A non-empty result set is required in every mode, including the single-line mode.
    if (!ResultChips || ResultChips->LineTotal <= 0) {
        ShowWarn(Q(ValidateFailureText(kMsgValidateNoResult)), this);
        return false;
    }
    if (mode == vmResult) {
        // The result set is copied and also saved to the temp file; the removed set is not saved.
        temp = *ResultChips;
        temp.SaveToFile(TempResultFileName);
    } else if (mode == vmRemoved) {
        // With no removed set the check gets an empty stream.
        temp = FltResultChips ? *FltResultChips : TChipStream();
    }
    // The stream is expanded before its lines are read; a failure shows the stream's own error.
    if (!temp.UnCombineResult()) {
        ShowWarn(Q(ValidateFailureText(temp.LastError())), this);
        return false;
    }
    lines = temp.GetAllChipBin();
    return true;
}

bool TfrmFltValidateBase::FilterValidate(const TArrBinChipF& lines, bool showAll, std::string& html, std::string&) {
    TLineValidation v;
    const bool ok = RunValidateWork([&](IProgress& p) {
        // msg is not used here; html is set even when the work fails, but DoValidate discards it
        // when false is returned.
        v = ValidateLines(main_->Factory(), lines.data(), lines.size(), showAll, p);
    });
    html = v.Html;
    return ok;
}

bool TfrmFltValidateBase::DoValidate(int mode) {
    TArrBinChipF lines;
    if (!GatherLines(mode, lines)) return false;
    // Single mode reads chkValidateAll, result mode reads chkValidateAll2, and removed mode is
    // always false.
    const bool showAll = mode == vmSingle ? chkValidateAll->isChecked() : mode == vmResult && chkValidateAll2->isChecked();
    std::string html, msg;
    // A false result with an empty msg shows nothing more, because RunValidateWork has already
    // warned.
    if (!FilterValidate(lines, showAll, html, msg)) {
        if (!msg.empty()) ShowWarn(Q(ValidateFailureText(msg)), this);
        return false;
    }
    if (!ShowReport(html)) return false;
    if (!msg.empty()) ShowWarn(Q(msg), this);
    return true;
}

bool TfrmFltValidateBase::ShowReport(const std::string& html) {
    std::string why;
    // The report file is written first; if that fails, nothing is displayed and the previous
    // report stays.
    if (!WriteFileAtomic(FltCheckFileName, html, &why)) {
        ShowWarn(Q(ValidateFailureText(why)), this);
        return false;
    }
    // html_ is what Save writes, so a save always matches the report last shown.
    html_ = html;
    pbLoad->setValue(50);
    wbReport->setHtml(Q(html));
    pbLoad->setValue(0);  // loaded
    return true;
}

bool TfrmFltValidateBase::SaveReport(const QString& path) { return WriteFileAtomic(S(path), html_); }

// Printing and preview use the document as it is displayed.
void TfrmFltValidateBase::Print(bool preview) { PrintHtmlReport(this, *wbReport->document(), preview); }

void TfrmFltValidateBase::closeEvent(QCloseEvent* e) {
    if (SysIni) SysIni->WriteString("frmFltValidate", "edtAChip", S(edtAChip->text()));
    TfrmBase::closeEvent(e);
}

// ------------------------------------------------------------------------------------------------

TfrmFltValidate::TfrmFltValidate(TfrmMain* main, QWidget* parent)
    : TfrmFltValidateBase(main, QStringLiteral("过滤校验"), parent) {
    setObjectName("frmFltValidate");
}

TfrmHisValidate::TfrmHisValidate(TfrmMain* main, QWidget* parent)
    : TfrmFltValidateBase(main, QStringLiteral("过滤校验"), parent) {
    setObjectName("frmHisValidate");
    AddHistoryPage();
    // The name must match the one given in AddHistoryPage.
    connect(findChild<QPushButton*>("btnValidateHis"), &QPushButton::clicked, this, [this] { btnValidateHisClick(); });
    // The issue boxes are filled once here, and again on every open through OpenFltValidate.
    RefreshIssue();
}

// Issues come newest first. The upper box goes to CurIssue (index 0 when it is not listed) and the
// lower box goes back DefaultIssues-1 rows, stopping at the oldest. For example, with 100 issues,
// CurIssue at 0 and 30, the lower box is at 29; with 20 issues it is at 19. A setting below 1
// counts as 1, which gives a range of one issue.
void FillIssueRangeBoxes(QComboBox* lower, QComboBox* upper) {
    QStringList issues;  // newest first
    for (const auto& line : SplitLines(TLotIssueOne::GetLotIssues(true)))
        if (!line.empty()) issues << Q(line);
    lower->clear();
    upper->clear();
    lower->addItems(issues);
    upper->addItems(issues);
    if (issues.isEmpty()) return;
    int top = std::max(0, static_cast<int>(issues.indexOf(Q(CurIssue))));
    const int back = SysIni ? std::max(1, SysIni->ReadInteger("LotStat", "DefaultIssues", 30)) : 30;
    upper->setCurrentIndex(top);
    lower->setCurrentIndex(std::min(static_cast<int>(issues.size()) - 1, top + back - 1));
}

void TfrmHisValidate::RefreshIssue() { FillIssueRangeBoxes(cbxIssueMin, cbxIssueMax); }

bool TfrmHisValidate::btnValidateHisClick() {
    // The draws between the two chosen issues, read from the database by their text.
    const auto draws = TDbQuery::GetDrawsBetween(S(cbxIssueMin->currentText()), S(cbxIssueMax->currentText()));
    THisValidation v;
    // When the work fails or is cancelled, false is returned and the shown report stays unchanged.
    if (!RunValidateWork([&](IProgress& p) { v = ValidateHistory(main_->Factory(), draws, p); })) return false;
    return ShowReport(HistoryReportHtml(v));
}

// ------------------------------------------------------------------------------------------------
// Entry from the filter menu

TfrmFltValidateBase* OpenFltValidate(TfrmMain& main, int mode) {
    // Building the filters must succeed before any window opens.
    if (!main.CreateAllFilter()) {
        ShowWarn(QStringLiteral("对不起，生成过滤对象时发生错误！"), &main);
        return nullptr;
    }
    // Prepare may ask questions; a refusal returns null without opening a window.
    const bool go = main.Factory().Prepare([&main](const std::string& q) {
        return ShowQuestion(Q(q), QMessageBox::Yes | QMessageBox::No, &main) == QMessageBox::Yes;
    });
    if (!go) return nullptr;
    // A static QPointer keeps one window of each kind and becomes null when that window is
    // destroyed, so the next entry creates it again.
    static QPointer<TfrmFltValidate> lineWindow;
    static QPointer<TfrmHisValidate> hisWindow;
    TfrmFltValidateBase* w = nullptr;
    if (mode == vmHistory) {
        if (!hisWindow) hisWindow = new TfrmHisValidate(&main, &main);
        // Each open rereads the issue list and resets the range to its defaults.
        hisWindow->RefreshIssue();
        w = hisWindow;
    } else {
        if (!lineWindow) lineWindow = new TfrmFltValidate(&main, &main);
        w = lineWindow;
    }
    // Closing hides the window; the next entry shows it again with its last report.
    w->setModal(false);
    w->Execute(mode);
    return w;
}

namespace {
// Each menu entry opens the shared window on the tab of its mode.
const TMenuRegistrar regSingle("单注校验", [](TfrmMain& m) { OpenFltValidate(m, vmSingle); });
const TMenuRegistrar regResult("过滤前校验", [](TfrmMain& m) { OpenFltValidate(m, vmResult); });
const TMenuRegistrar regRemoved("被滤除注校验", [](TfrmMain& m) { OpenFltValidate(m, vmRemoved); });
const TMenuRegistrar regHistory("历史开奖校验", [](TfrmMain& m) { OpenFltValidate(m, vmHistory); });
}  // namespace

}  // namespace qzd::gui
