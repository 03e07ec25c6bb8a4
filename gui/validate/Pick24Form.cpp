/*
 * A dialog that keeps only those lines of the main result set whose neighbour counts fall in the
 * ranges set on one of three tabs. The tabs are a standard page, a group page and a fast page. The
 * constructor rebuilds the inherited editor: it drops the simulation tab, reuses the condition tab
 * as the group page and moves the tolerance row below the tabs. On 确 定, BuildRequest turns the
 * current tab into a TPickRequest, and Execute runs RunPick24 on ResultChips right away, then
 * notifies the main window. Fast and standard settings are read from the ini file on first show
 * and written back on every close.
 */
#include "validate/Pick24Form.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "result/ResultForms.h"
#include "shell/AppPaths.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/ShareFunc.h"
#include "stat/StatChart.h"

namespace qzd::gui {
namespace {

// The ini section used by both LoadState and SaveState. Its per-row keys are the widgets' object
// names, so renaming a widget loses its saved value.
constexpr const char* kSection = "TfrmValidate26";
// The statistics page is a working file of the application folder, as every report page is.
constexpr const char* kStatPage = "~temp.htm";

// The range is set before the value, so an out-of-range value is clamped into [low, high]. The box
// has no parent until a layout takes it.
QSpinBox* Spin(const QString& name, int low, int high, int value) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(low, high);
    s->setValue(value);
    s->setMinimumWidth(72);
    return s;
}

// The pick runs in a blink (one transform of 65,536 entries per position), so it runs right here
// on the user-interface thread; a stale cancel flag from an earlier run must not stop it.
class TNoCancel : public IProgress {
public:
    // Always false, so RunPick24 always walks the whole set.
    bool IsCancelled() const override { return false; }
};

}  // namespace

TfrmValidate26::TfrmValidate26(TfrmMain* main, QWidget* parent)
    : TfrmFzFltBase(QStringLiteral("24注校验选注"), parent), main_(main) {
    setObjectName("frmValidate26");
    AsSettingsDialog();
    btnFltAssistant->hide();  // the history has nothing to say about neighbour counts
    lblRange->setText(QStringLiteral("≤注数范围≤"));
    FillNumbers(cbxMin, 0, kOneAwayMax);
    FillNumbers(cbxMax, 0, kOneAwayMax);
    // New group conditions default to a neighbour range of 8..24.
    SelectNumber(cbxMin, 8);
    SelectNumber(cbxMax, 24);
    SetTeams(CurIssue);

    // The editor's condition page becomes the group page; its simulation page has no use here.
    QWidget* groupPage = pgcMain->widget(0);
    QWidget* simPage = pgcMain->widget(1);
    // clear() only removes the tabs and does not delete their widgets. The simulation page is
    // reparented to the dialog so Qt still deletes it, and it is hidden so it does not show up as
    // a loose child.
    pgcMain->clear();
    simPage->setParent(this);
    simPage->hide();

    // The tolerance belongs to the standard and the group page alike: it moves under the pages.
    auto* oldTol = groupPage->layout()->itemAt(0)->layout();
    auto* tol = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(chkCanErr), static_cast<QWidget*>(edtCanErr1),
                       static_cast<QWidget*>(lblCanErr), static_cast<QWidget*>(edtCanErr2)}) {
        oldTol->removeWidget(w);
        tol->addWidget(w);
    }
    tol->addStretch(1);
    // Cuts the editor's link handler from the label, since its text is now a plain caption.
    QObject::disconnect(lblCanErr, &QLabel::linkActivated, this, nullptr);
    chkCanErr->setText(QStringLiteral("容错"));
    lblCanErr->setText(QStringLiteral("≤ 容错 ≤"));
    lblCanErr->setToolTip(QStringLiteral("允许违反的校验条件个数"));
    // Index 1 places the row after the dialog layout's first item, which holds the tabs.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, tol);

    // The tabs must be added in the order standard, group, fast so that their indexes match TPage.
    // BuildRequest, RefreshPage and LoadState all compare currentIndex against those values.
    pageFlt = pgcMain;
    pageFlt->addTab(BuildStandardPage(), QStringLiteral(" 标准24注校验选注 "));
    pageFlt->addTab(groupPage, QStringLiteral(" 分组24注校验选注 "));
    pageFlt->addTab(BuildFastPage(), QStringLiteral(" 快速24注校验选注"));
    connect(pageFlt, &QTabWidget::currentChanged, this, [this] { RefreshPage(); });
    // This is only the default for a first run; LoadState replaces it when the dialog is first
    // shown.
    pageFlt->setCurrentIndex(kPageFast);
    RefreshPage();
    resize(820, 680);
}

QWidget* TfrmValidate26::BuildStandardPage() {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    // Rows run from k = 7 at the top down to k = 1, with array index k - 1. For example, k = 7
    // gives index 6 in row 0, and k = 1 gives index 0 in row 6.
    for (int k = 7; k >= 1; --k) {
        const int i = k - 1;
        const int row = 7 - k;
        chkShot[i] = new QCheckBox(QStringLiteral("匹配  %1 场的投注结果个数：").arg(k));
        chkShot[i]->setObjectName(QStringLiteral("chkShot%1").arg(k));
        chkShot[i]->setChecked(k == 7);
        // Only the match-7 row counts one-away neighbours, so it is capped at kOneAwayMax. The
        // other rows use kShotCountMax. Only that row starts checked, with a range of 16..upper.
        const int upper = k == 7 ? kOneAwayMax : kShotCountMax;
        edtShotA[i] = Spin(QStringLiteral("edtShot%1a").arg(k), 0, upper, k == 7 ? 16 : 0);
        edtShotB[i] = Spin(QStringLiteral("edtShot%1b").arg(k), 0, upper, upper);
        grid->addWidget(chkShot[i], row, 0);
        grid->addWidget(edtShotA[i], row, 1);
        grid->addWidget(new QLabel("-"), row, 2);
        grid->addWidget(edtShotB[i], row, 3);
        auto enable = [this, i] {
            edtShotA[i]->setEnabled(chkShot[i]->isChecked());
            edtShotB[i]->setEnabled(chkShot[i]->isChecked());
        };
        connect(chkShot[i], &QCheckBox::toggled, this, enable);
        // Called once by hand because setChecked ran before the connection existed, so no toggled
        // signal synced the boxes.
        enable();
    }
    grid->setColumnStretch(4, 1);
    outer->addLayout(grid);
    auto* note = new QLabel(QStringLiteral(
        "每注投注结果有 24 注与它只差一场（匹配 7 场）。对每注投注结果，统计结果中与它恰好匹配 k 场的其它投注结果个数，"
        "保留个数在所设范围内的投注结果。"));
    note->setWordWrap(true);
    outer->addWidget(note);
    outer->addStretch(1);
    return page;
}

QWidget* TfrmValidate26::BuildFastPage() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* text = new QLabel(QStringLiteral(
        "在全部投注结果中，如果存在一等奖注（猜中全部场次），则其对应的二等奖注（猜错一场）个数范围为："));
    text->setWordWrap(true);
    lay->addWidget(text);
    auto* row = new QHBoxLayout;
    edtFastMin = Spin("edtFastMin", 0, kOneAwayMax, 0);
    edtFastMax = Spin("edtFastMax", 0, kOneAwayMax, kOneAwayMax);
    btnStat26 = new QPushButton(QStringLiteral("结果统计"));
    btnStat26->setObjectName("btnStat26");
    row->addWidget(edtFastMin);
    row->addWidget(new QLabel("-"));
    row->addWidget(edtFastMax);
    row->addStretch(1);
    row->addWidget(btnStat26);
    lay->addLayout(row);

    auto* box = new QGroupBox(QStringLiteral("结果统计"));
    auto* bl = new QVBoxLayout(box);
    // The chart takes the whole width: 25 bars need it for their labels to show.
    auto* split = new QSplitter(Qt::Vertical);
    webStat = new QTextBrowser;
    webStat->setObjectName("webStat");
    webStat->setMinimumHeight(120);
    chtStat = new TStatChartView;
    chtStat->setObjectName("chtStat");
    chtStat->setMinimumHeight(200);
    split->addWidget(webStat);
    split->addWidget(chtStat);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    bl->addWidget(split);
    lay->addWidget(box, 1);
    connect(btnStat26, &QPushButton::clicked, this, [this] { ShowStat(); });
    return page;
}

// Runs on every tab change and after LoadState. The tolerance edit boxes follow both the page and
// the check box's state at the time of the call.
void TfrmValidate26::RefreshPage() {
    const int page = pageFlt->currentIndex();
    // The fast pick has no tolerance; saving and loading concern the group list only.
    chkCanErr->setEnabled(page != kPageFast);
    edtCanErr1->setEnabled(page != kPageFast && chkCanErr->isChecked());
    edtCanErr2->setEnabled(page != kPageFast && chkCanErr->isChecked());
    lblCanErr->setEnabled(page != kPageFast);
    btnSave->setEnabled(page == kPageGroup);
    btnLoad->setEnabled(page == kPageGroup);
}

// A line that fails to parse (a non-empty message) leaves the selection and range boxes as they
// were.
void TfrmValidate26::SetOneFilter(const QString& line) {
    TGroupCond c;
    if (!ParseGroupCond(S(line), c).empty()) return;
    SetSelectStr(Q(SelectOfMask(c.Mask)));
    SelectNumber(cbxMin, c.Range.Min);
    SelectNumber(cbxMax, c.Range.Max);
}

QString TfrmValidate26::GetOneFilter() {
    const int low = cbxMin->currentText().toInt();
    const int high = cbxMax->currentText().toInt();
    // An empty string tells the editor there is no condition to add.
    if (!ValidateBound(low, high, true)) return {};
    TGroupCond c;
    c.Mask = MaskOfSelect(S(SelectStr()));
    c.Range = {low, high};
    return Q(GroupCondText(c));
}

// Every group condition has the same bounds, so the line is ignored.
void TfrmValidate26::GetSysBoundByFlt(const QString& line, int& low, int& high) {
    Q_UNUSED(line);
    low = 0;
    high = kOneAwayMax;
}

bool TfrmValidate26::BuildRequest(TPickRequest& request) {
    // Reset first so that shots, groups or tolerance from an earlier call never leak into this
    // request.
    request = {};
    const int page = pageFlt->currentIndex();
    // The fast pick returns before the tolerance is read, so a checked tolerance never reaches it.
    if (page == kPageFast) {
        if (!ValidateBound(edtFastMin->value(), edtFastMax->value(), true)) return false;
        request.Kind = TPickKind::Fast;
        request.Fast = {edtFastMin->value(), edtFastMax->value()};
        return true;
    }
    if (chkCanErr->isChecked()) {
        if (!ValidateBound(edtCanErr1->value(), edtCanErr2->value(), true)) return false;
        request.Tol = {true, edtCanErr1->value(), edtCanErr2->value()};
    }
    if (page == kPageStandard) {
        request.Kind = TPickKind::Standard;
        // Goes from i = 6 down to 0, so Shots lists k = 7 first. Unchecked rows are skipped, and
        // the first inverted range refuses the whole request.
        for (int i = 6; i >= 0; --i) {
            if (!chkShot[i]->isChecked()) continue;
            if (!ValidateBound(edtShotA[i]->value(), edtShotB[i]->value(), true)) return false;
            request.Shots.push_back({i + 1, {edtShotA[i]->value(), edtShotB[i]->value()}});
        }
        return true;
    }
    request.Kind = TPickKind::Group;
    // The group page's text is parsed in full. A parse message is shown as a warning, and an empty
    // list gets its own notice.
    if (std::string msg = ParseGroupConds(S(GetMyFilter()), request.Groups); !msg.empty()) {
        ShowWarn(Q(msg), this);
        return false;
    }
    if (request.Groups.empty()) {
        ShowMsg(Q(kMsgPick24NoCondition), this);
        return false;
    }
    return true;
}

bool TfrmValidate26::Execute() {
    TPickRequest request;
    if (!BuildRequest(request)) return false;
    // With no result set, the call returns false without any message.
    if (!ResultChips) return false;
    TNoCancel progress;
    const TPickRun run = RunPick24(*ResultChips, request, progress);
    if (!run.Ok()) {
        ShowWarn(Q(run.Message), this);
        return false;
    }
    // The main window is only touched when the pick succeeded and a window was given.
    if (main_) {
        main_->AssignResult(1, true);
        main_->SetModified();
    }
    ShowMsg(Q(Pick24DoneText(run.After)), this);
    return true;
}

bool TfrmValidate26::ShowStat() {
    if (!ValidateBound(edtFastMin->value(), edtFastMax->value(), true)) return false;
    std::vector<int> ids;
    std::string message;
    // When ResultChips is null the message stays empty, so the warning falls back to
    // kMsgResultEmpty.
    if (!ResultChips || !LineIdsOfStream(*ResultChips, ids, message)) {
        ShowWarn(Q(message.empty() ? std::string(kMsgResultEmpty) : message), this);
        return false;
    }
    // Kept in stat_ for LastStat. The same HTML goes to the working file in the application folder
    // and to the table view.
    stat_ = OneAwayStat(ids, {edtFastMin->value(), edtFastMax->value()});
    const std::string html = OneAwayStatHtml(stat_);
    Write2TextFile(GetAppPathFile(kStatPage), html, false);
    webStat->setHtml(Q(html));
    QStringList labels;
    std::vector<double> values;
    // One bar for each count from 0 to kOneAwayMax, so stat_.Lines must have at least kOneAwayMax
    // + 1 entries.
    for (int c = 0; c <= kOneAwayMax; ++c) {
        labels << QString::number(c);
        values.push_back(static_cast<double>(stat_.Lines[c]));
    }
    chtStat->ShowBars(QStringLiteral("错一场注数分布"), labels, values, QStringLiteral("投注结果数"));
    return true;
}

void TfrmValidate26::accept() {
    // A failed pick keeps the dialog open with its settings, so the user can adjust and retry.
    if (!Execute()) return;
    TfrmFileBase::accept();
}

void TfrmValidate26::showEvent(QShowEvent* e) {
    TfrmFzFltBase::showEvent(e);
    // Loaded only once, on the first show, after the base class has shown the dialog. Later shows
    // keep whatever the user changed.
    if (!stateLoaded_) {
        stateLoaded_ = true;
        LoadState();
    }
}

void TfrmValidate26::done(int r) {
    // Saved on every close, including a cancel.
    SaveState();
    TfrmFzFltBase::done(r);
}

void TfrmValidate26::LoadState() {
    TExtIniFile* ini = WinStateIni();
    if (!ini) return;
    // pageFlt counts the pages from 1.
    pageFlt->setCurrentIndex(std::clamp(ini->ReadInteger(kSection, "pageFlt", kPageFast + 1) - 1, 0, int(kPageFast)));
    // Each read defaults to the widget's current value, so a missing key keeps the constructor's
    // default. Group conditions are not stored here.
    edtFastMin->setValue(ini->ReadInteger(kSection, "edtFastMin", edtFastMin->value()));
    edtFastMax->setValue(ini->ReadInteger(kSection, "edtFastMax", edtFastMax->value()));
    for (int i = 0; i < 7; ++i) {
        chkShot[i]->setChecked(ini->ReadBool(kSection, S(chkShot[i]->objectName()), chkShot[i]->isChecked()));
        edtShotA[i]->setValue(ini->ReadInteger(kSection, S(edtShotA[i]->objectName()), edtShotA[i]->value()));
        edtShotB[i]->setValue(ini->ReadInteger(kSection, S(edtShotB[i]->objectName()), edtShotB[i]->value()));
    }
    RefreshPage();
}

void TfrmValidate26::SaveState() {
    TExtIniFile* ini = WinStateIni();
    if (!ini) return;
    TIniBatch batch(ini);
    ini->WriteInteger(kSection, "pageFlt", pageFlt->currentIndex() + 1);
    ini->WriteInteger(kSection, "edtFastMin", edtFastMin->value());
    ini->WriteInteger(kSection, "edtFastMax", edtFastMax->value());
    for (int i = 0; i < 7; ++i) {
        ini->WriteBool(kSection, S(chkShot[i]->objectName()), chkShot[i]->isChecked());
        ini->WriteInteger(kSection, S(edtShotA[i]->objectName()), edtShotA[i]->value());
        ini->WriteInteger(kSection, S(edtShotB[i]->objectName()), edtShotB[i]->value());
    }
}

// The pick needs single-line records. Each line id is expanded into its masks, and that set is
// committed to the main result before the modal dialog opens.
void OpenValidate26(TfrmMain& main) {
    if (!ResultChips || !ResultChips->IsResultExists()) {
        ShowWarn(Q(kMsgResultEmpty), &main);
        return;
    }
    std::vector<int> ids;
    std::string message;
    if (!LineIdsOfStream(*ResultChips, ids, message)) {
        ShowWarn(Q(message), &main);
        return;
    }
    // The set as it was goes to the undo journal; the window works on single lines.
    TArrBinChipF lines;
    lines.reserve(ids.size());
    for (int id : ids) lines.push_back(MasksOfId(id));
    CommitMainResult(&main, lines);
    TfrmValidate26 dlg(&main, &main);
    dlg.exec();
}

namespace {
// A namespace-scope object, so the menu entry is registered during static initialisation.
const TMenuRegistrar reg("24注校验选注", [](TfrmMain& main) { OpenValidate26(main); });
}  // namespace

}  // namespace qzd::gui
