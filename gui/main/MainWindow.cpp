/*
 * Builds and runs the main window. The constructor opens the lottery database, installs
 * program-wide question, warning and filter-window hooks, then builds the actions, the three stage
 * columns and the status bar; the destructor removes those hooks again. Most stage commands
 * forward to the chip, filter and result columns. The window keeps the bet settings object, the
 * project file and the modified flag, which loading_ holds back while settings are loaded. StartUp
 * reports on the database, offers sample data and loads a project, and closeEvent can refuse to
 * close and saves the last project on the way out.
 */
#include "main/MainWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <filesystem>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "chip/InputForm.h"
#include "data/Database.h"
#include "data/DataUpdatePrompt.h"
#include "data/SampleDataPrompt.h"
#include "filter/FltBaseForm.h"
#include "filter/ProgressForm.h"
#include "main/ChipColumn.h"
#include "main/FeatureHooks.h"
#include "main/MainActions.h"
#include "main/ResultColumn.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/AppLook.h"
#include "shell/AppPaths.h"
#include "shell/BackgroundJobs.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/WorkingFiles.h"

namespace qzd::gui {

namespace {
// Shown both by RequireDatabase and at start-up, where the database's own error text is appended.
const QString kMsgNoDatabase = QStringLiteral("对不起，打开数据库失败，开奖与对阵等数据功能不能使用！");

// The returned function can be called from a worker: the question is asked on the window thread
// through RunOnUi, and the answer is carried back.
QuestionFunc UiQuestion(QWidget* owner) {
    return [owner](const std::string& text) {
        bool yes = false;
        RunOnUi([&] { yes = ShowQuestion(Q(text), QMessageBox::Yes | QMessageBox::No, owner) == QMessageBox::Yes; });
        return yes;
    };
}
}  // namespace

// Order matters. The current folder is set to the application folder before the database is
// opened. The hooks are in place before any filter window or bet warning can appear. BuildActions
// runs before BuildColumns because the columns take mnuChip, actChip and the other actions, and
// the status bar exists before ChipChanged writes stpChip. ChipChanged marks the project modified,
// so SetProjModified(false) comes last.
TfrmMain::TfrmMain(QWidget* parent) : TfrmMainBase(parent) {
    setObjectName("frmMain");
    QDir::setCurrent(Q(AppDir()));
    EnsureMachineDataDir();
    InitBeforeRun();
    setWindowIcon(AppIcon());
    dbOpen_ = OpenLotteryDatabase(AppDir());
    // The error text is kept for the start-up warning, which shows its first 200 characters.
    if (!dbOpen_) dbError_ = Q(dmLottery.LastError());
    CreateResultSets();
    chip_.Ask = UiQuestion(this);
    chip_.DownloadMatrix = CoverTableDownload(this);
    chip_.ShowMessage = [this](const std::string& text) { RunOnUi([&] { ShowMsg(Q(text), this); }); };
    // These two hooks are program-wide, capture this window and are reset by the destructor.
    TChipStreamBase::WarningSink() = [this](const std::string& text) { ShowWarn(Q(text), this); };
    // A filter with a registered window opens that window; any other filter opens the generic
    // filter window.
    TFilter::WindowHook() = [this](TFilter& f) {
        if (const TFilterWindow* w = FindFilterWindow(Q(f.Name))) return (*w)(f, this);
        return OpenGenericFilterWindow(f, this);
    };

    BuildActions();
    BuildColumns();
    BuildStatusBar();
    frmInput_ = new TfrmInput(this);
    RefreshIssues();
    AssignResult(1, true);
    RefreshCanErr();
    fraChip->SetChipChangedFunc([this] { ChipChanged(); });
    ChipChanged();
    SetProjModified(false);
    resize(1340, 720);
}

TfrmMain::~TfrmMain() {
    StopBackgroundJobs();  // the look-ups of the window's session (data mark, online services) end with it
    // The hooks capture this window, so they are cleared before it is destroyed.
    TFilter::WindowHook() = nullptr;
    TChipStreamBase::WarningSink() = nullptr;
    DeleteWorkingFiles(AppDir());  // the "~" files of the application folder go with the window
}

// Each name must match a Name in MainActionRows; in debug builds, act asserts that the action
// exists. The three menus come back null if their rows lose their names.
void TfrmMain::BuildActions() {
    const TMainActions built = BuildMainActions(*this, MainActionRows());
    auto act = [&](const char* name) {
        QAction* a = built.Actions.value(QString::fromUtf8(name));
        Q_ASSERT(a);
        return a;
    };
    actChip = act("actChip");
    actFilter = act("actFilter");
    actUndo = act("actUndo");
    actRedo = act("actRedo");
    actCombine = act("actCombine");
    actUncombine = act("actUncombine");
    actNew = act("actNew");
    actOpenProj = act("actOpenProj");
    actSaveProj = act("actSaveProj");
    actLoadChipSet = act("actLoadChipSet");
    actSaveChipSet = act("actSaveChipSet");
    actLoadFltSet = act("actLoadFltSet");
    actSaveFltSet = act("actSaveFltSet");
    actLoadResult = act("actLoadResult");
    actSaveResult = act("actSaveResult");
    actInput = act("actInput");
    actEditChip = act("actEditChip");
    actDeleteSel = act("actDeleteSel");
    actExit = act("actExit");
    // The journal is empty at start.
    actUndo->setEnabled(false);
    actRedo->setEnabled(false);
    mnuChip = built.Menus.value("mnuChip");
    mnuFilter = built.Menus.value("mnuFilter");
    mnuResult = built.Menus.value("mnuResult");
}

void TfrmMain::BuildColumns() {
    chipCol_ = new TChipColumn(mnuChip, actChip);
    filterCol_ = new TFilterColumn(supRows, dllRows, mnuFilter, actFilter);
    // actPrint has no member of its own, so it is looked up among the window's children, where
    // MakeAction parented it.
    resultCol_ = new TResultColumn(mnuResult, findChild<QAction*>("actPrint"), actEditChip, actDeleteSel);
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName("splMain");
    split->setChildrenCollapsible(false);
    split->addWidget(chipCol_);
    split->addWidget(filterCol_);
    split->addWidget(resultCol_);
    // The filter column holds the widest rows; it gets the largest share.
    split->setStretchFactor(0, 3);
    // Extra width is shared 3:4:3, so about 1000 spare pixels go roughly 300, 400 and 300.
    split->setStretchFactor(1, 4);
    split->setStretchFactor(2, 3);
    setCentralWidget(split);

    // The window keeps the names the rest of the program knows the controls by.
    fraChip = chipCol_->fraChip;
    cbxIssue = chipCol_->cbxIssue;
    lblDeadline = chipCol_->lblDeadline;
    pgcChipMode = chipCol_->pgcChipMode;
    lblChipMode = chipCol_->lblChipMode;
    btnChip = chipCol_->btnChip;
    pgcFilter = filterCol_->pgcFilter;
    frmCommFlt = filterCol_->frmCommFlt;
    chkTotalErr = filterCol_->chkTotalErr;
    cbxTotalErr1 = filterCol_->cbxTotalErr1;
    cbxTotalErr2 = filterCol_->cbxTotalErr2;
    btnFilter = filterCol_->btnFilter;
    lstResult = resultCol_->lstResult;
    edtPage = resultCol_->edtPage;
    lblPageCount = resultCol_->lblPageCount;
    btnPrev = resultCol_->btnPrev;
    btnNext = resultCol_->btnNext;
    btnGo = resultCol_->btnGo;
    btnPrint = resultCol_->btnPrint;
    lblTotal = resultCol_->lblTotal;

    // Column signals become window commands here; changes to the chip mode or the filter rows mark
    // the project modified.
    connect(fraChip, &TfraLotFsChip::inputRequested, this, [this] { InputChip(); });
    connect(chipCol_, &TChipColumn::modeChanged, this, [this] { SetModified(); });
    connect(filterCol_, &TFilterColumn::changed, this, [this] { SetModified(); });
    connect(filterCol_, &TFilterColumn::rowOpened, this, [this](TFltRow* row) { OpenFilterRow(*row); });
    connect(filterCol_, &TFilterColumn::totalErrAssistant, this, [this] { TotalErrAssistant(); });
    // The edit request runs whatever handler is registered for the edit action's caption, and does
    // nothing when there is none.
    connect(resultCol_, &TResultColumn::editRequested, this, [this] {
        if (const TMenuHandler* h = FindMenuHandler(actEditChip->text())) (*h)(*this);
    });
}

void TfrmMain::BuildStatusBar() {
    stpInfo = new QLabel(QStringLiteral("就绪"));
    stpInfo->setObjectName("stpInfo");
    stpMsg = new QLabel;
    stpMsg->setObjectName("stpMsg");
    stpChip = new QLabel(QStringLiteral("原式："));
    stpChip->setObjectName("stpChip");
    // Stretch factors 1 and 2 give the message label twice the info label's share; the bet summary
    // is a permanent widget on the right.
    statusBar()->addWidget(stpInfo, 1);
    statusBar()->addWidget(stpMsg, 2);
    statusBar()->addPermanentWidget(stpChip);
}

QString TfrmMain::ChipFileDir() const { return Q(DefaultChipDir); }

void TfrmMain::SetModified() {
    // Changes made while settings are being loaded do not mark the project.
    if (!loading_) SetProjModified(true);
}

void TfrmMain::SetProjModified(bool on) {
    ProjModified = on;
    RefreshTitle();
}

// Example: a project file named plan.v2.qzd shows plan.v2, and with no file the placeholder
// caption is used. Qt shows the [*] marker only while windowModified is set.
void TfrmMain::RefreshTitle() {
    const QString name = projFile_.isEmpty() ? QStringLiteral("未命名") : QFileInfo(projFile_).completeBaseName();
    setWindowTitle(name + QStringLiteral("[*] – qzd"));
    setWindowModified(ProjModified);
}

bool TfrmMain::RequireDatabase() {
    if (dbOpen_) return true;
    ShowWarn(kMsgNoDatabase, this);
    return false;
}

// ------------------------------------------------------------------------------------------------
// Stage ①: the column does the work; the window keeps the generator and the modified flag.

void TfrmMain::ChipChanged() {
    CurChip = fraChip->GetChip();
    stpChip->setText(QStringLiteral("原式：") + Q(TAChipFunc::GetChipInfo(CurChip)));
    SetModified();
}

void TfrmMain::RefreshIssues() { chipCol_->RefreshIssues(); }
void TfrmMain::IssueChanged() { chipCol_->IssueChanged(); }
void TfrmMain::InputChip() { frmInput_->Execute(fraChip); }
bool TfrmMain::GetChipSet() { return chipCol_->GetChipSet(chip_); }

// The previous loading_ value is restored rather than cleared, so a call nested inside another
// load still keeps the outer load from marking the project.
bool TfrmMain::SetChipSet() {
    const bool was = loading_;
    loading_ = true;
    const bool ok = chipCol_->SetChipSet(chip_);
    loading_ = was;
    return ok;
}

// ------------------------------------------------------------------------------------------------
// Stage ②

void TfrmMain::RefreshCanErr() { filterCol_->RefreshCanErr(); }
void TfrmMain::ToggleRows(int page, bool tolerance) { filterCol_->ToggleRows(page, tolerance); }

// With ask set, only an explicit Yes clears the rows; the menu entry passes true.
void TfrmMain::ClearFilter(bool ask) {
    if (ask && ShowQuestion(QStringLiteral("确实要清空当前全部过滤条件吗？"), QMessageBox::Yes | QMessageBox::No, this) !=
                   QMessageBox::Yes)
        return;
    filterCol_->Clear();
}

// ------------------------------------------------------------------------------------------------
// Stage ③

void TfrmMain::AssignResult(int page, bool refreshCounts) {
    // Shows the given page; refreshCounts also updates the counts and the status message.
    resultCol_->ShowPage(page);
    if (refreshCounts) DisplayResultInfo();
}

void TfrmMain::DisplayResultInfo() {
    const QString chance = resultCol_->ShowCounts();
    // An empty text leaves the previous status message in place.
    if (!chance.isEmpty()) stpMsg->setText(chance);
}

bool TfrmMain::HasResult() const { return resultCol_->HasResult(); }
void TfrmMain::GoPage(int delta) { resultCol_->GoPage(delta); }
bool TfrmMain::ResultPopup(int row, const QPoint& globalPos) { return resultCol_->Popup(row, globalPos); }

// ------------------------------------------------------------------------------------------------
void TfrmMain::StartUp(const QStringList& args) {
    // Without a database, the warning adds up to 200 characters of its error; sample data is
    // offered only when the database is open. A non-empty first argument names a project to load,
    // and projFile_ is set only if loading succeeds. Otherwise the last project is loaded when
    // AutoLoadProj is on (true when there is no SysIni) and its file exists.
    if (!dbOpen_) {
        QString text = kMsgNoDatabase;
        if (!dbError_.isEmpty()) text += "\r\n\r\n" + dbError_.left(200);
        ShowWarn(text, this);
    } else if (OfferSampleData(this)) {
        RefreshIssues();
    }
    if (!args.isEmpty() && !args.first().isEmpty()) {
        if (LoadChipProjFile(S(args.first()))) projFile_ = args.first();
    } else if ((SysIni ? SysIni->ReadBool(kSysSection, "AutoLoadProj", true) : true) &&
               std::filesystem::exists(LastProjFileName)) {
        LoadChipProjFile(LastProjFileName);
    }
    // ChipChanged marks the project modified, so the flag is reset right after.
    ChipChanged();
    cbxIssue->setFocus();
    SetProjModified(false);
    StartDataMarkCheck(this);
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    // Closing is refused while a progress run is active or when Check4NewProj declines.
    if (TfrmProgress::Running() || !Check4NewProj()) {
        e->ignore();
        return;
    }
    // The window hides before the last project is saved, and the save follows the same
    // AutoLoadProj setting that start-up reads.
    hide();
    if (SysIni ? SysIni->ReadBool(kSysSection, "AutoLoadProj", true) : true) SaveChipProjFile(LastProjFileName);
    e->accept();
}

}  // namespace qzd::gui
