#include "main/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "chip/AChipFunc.h"
#include "chip/ChipFrames.h"
#include "chip/InputForm.h"
#include "chip/ModePanel.h"
#include "data/OddsChance.h"
#include "data/Database.h"
#include "data/LotIssue.h"
#include "data/DataUpdatePrompt.h"
#include "data/SampleDataPrompt.h"
#include "filter/CommFilter.h"
#include "filter/CommFltFrame.h"
#include "filter/ExecuteFilter.h"
#include "filter/FltBaseForm.h"
#include "filter/FltErrAssistant.h"
#include "filter/ProgressForm.h"
#include "main/FeatureHooks.h"
#include "main/SchemeFile.h"
#include "plugin/DllFilter.h"
#include "shell/AboutForm.h"
#include "shell/WorkingFiles.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "model/UnDoList.h"
#include "plugin/PluginHost.h"
#include "plugin/PluginLib.h"
#include "shell/AppLook.h"
#include "shell/AppPaths.h"
#include "shell/BackgroundJobs.h"
#include "shell/ConfigForm.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/ShareFunc.h"

namespace qzd::gui {

namespace {
struct TSupRowDef {
    int Page;  // 0 高级A, 1 高级B, 2 高级C
    const char* Caption;
    const char* Name;
};
// Index 1..33.
const TSupRowDef kSupRows[34] = {
    {0, "", ""},
    {0, "分组场次", "分组场次过滤"},     {0, "连续场次", "连续场次过滤"},   {0, "号码和值", "号码和值过滤"},
    {0, "号码个数", "号码个数过滤"},     {0, "冷门过滤", "冷门过滤"},       {0, "定位过滤", "定位过滤"},
    {0, "号码间隔", "号码间隔过滤"},     {0, "交集保留", "交集保留"},       {0, "数字特征", "数字特征过滤"},
    {0, "特征串", "特征串过滤"},         {0, "命中场次", "命中场次过滤"},   {0, "交集滤除", "交集滤除"},
    {1, "超级媒体", "超级媒体过滤"},     {0, "断点过滤", "断点过滤"},       {1, "平均命中", "平均命中过滤"},
    {1, "号码遗传", "号码遗传过滤"},     {1, "开奖过滤", "开奖历史过滤"},   {1, "胜负赔率", "胜负赔率过滤"},
    {1, "超级对比", "超级媒体对比过滤"}, {1, "历史排除", "历史指标排除过滤"}, {0, "进球差", "进球差过滤"},
    {1, "310个数", "310个数过滤"},       {0, "单注组合", "单注组合特征过滤"}, {1, "310命中", "310命中过滤"},
    {1, "比分过滤", "比分过滤"},         {1, "比分个数", "比分个数过滤"},   {1, "冷门比分", "冷门比分过滤"},
    {1, "波胆赔率", "波胆赔率过滤"},     {1, "进球赔率", "进球数赔率过滤"}, {1, "命中组合", "命中组合过滤"},
    {2, "场数差", "号码场数差过滤"},     {2, "同对同错", "媒体同对同错过滤"}, {2, "批量分布", "批量分组分布过滤"},
};

const QString kProjFilter = QStringLiteral("投注方案文件(*.zcp)|*.zcp");
// A result is saved only in a form the loader reads back: text or the binary stream.
const QString kResultSaveFilter =
    QStringLiteral("投注结果文件(*.*)|*.txt;*.zsf;|投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf");
const QString kResultOpenFilter = QStringLiteral(
    "投注结果文件(*.*)|*.txt;*.jsm;*.zsf;|投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.jsm)|*.jsm");
const QString kAskSave = QStringLiteral(
    "当前投注方案被修改，是否需要将当前投注方案保存？\r\n\r\n[是] 保存当前投注方案，继续操作\r\n[否] "
    "不保存当前投注方案，继续操作\r\n[取消] 取消当前操作\r\n");

// Condition texts are shown on one line: line breaks become ";".
QString FltToEdit(const std::string& text) {
    QString t = Q(text);
    t.replace("\r\n", ";");
    t.replace('\r', ';');
    t.replace('\n', ';');
    return t;
}
std::string EditToFlt(const QString& text) { return S(SplitFltLines(text).join("\r\n")); }

const char* const kMsgRunCancelled = "操作被用户取消！";
const QString kMsgNoDatabase = QStringLiteral("对不起，打开数据库失败，开奖与对阵等数据功能不能使用！");
const QString kMsgNoResultInFile =
    QStringLiteral("对不起，打开文件失败！\r\n文件中没有可以读取的投注，当前投注结果保持不变。");

QuestionFunc UiQuestion(QWidget* owner) {
    return [owner](const std::string& text) {
        bool yes = false;
        RunOnUi([&] { yes = ShowQuestion(Q(text), QMessageBox::Yes | QMessageBox::No, owner) == QMessageBox::Yes; });
        return yes;
    };
}

void SetWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void RestoreCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

QLabel* Header(const QString& text) {
    auto* l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

QToolButton* MenuButton(const QString& text, QMenu* menu, const char* name) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setStyleSheet("QToolButton { padding: 3px 16px 3px 8px; }");
    return b;
}

// The page field accepts digits and backspace only.
class PageKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Backspace ||
                k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Delete ||
                k->key() == Qt::Key_Tab)
                return false;
            if (t.size() == 1 && t[0].isDigit()) return false;
            return true;
        }
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

// ================================================================================================
TfrmMain::TfrmMain(QWidget* parent) : TfrmMainBase(parent) {
    setObjectName("frmMain");
    QDir::setCurrent(Q(AppDir()));
    EnsureMachineDataDir();
    InitBeforeRun();
    setWindowIcon(AppIcon());
    dbOpen_ = OpenLotteryDatabase(AppDir());
    if (!dbOpen_) dbError_ = Q(dmLottery.LastError());
    CreateResultSets();
    chip_.Ask = UiQuestion(this);
    chip_.DownloadMatrix = CoverTableDownload(this);
    chip_.ShowMessage = [this](const std::string& text) { RunOnUi([&] { ShowMsg(Q(text), this); }); };
    TChipStreamBase::WarningSink() = [this](const std::string& text) { ShowWarn(Q(text), this); };
    TFilter::WindowHook() = [this](TFilter& f) {
        if (const TFilterWindow* w = FindFilterWindow(Q(f.Name))) return (*w)(f, this);
        return OpenGenericFilterWindow(f, this);
    };

    BuildMenus();
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName("splMain");
    split->setChildrenCollapsible(false);
    split->addWidget(BuildChipColumn());
    split->addWidget(BuildFilterColumn());
    split->addWidget(BuildResultColumn());
    // The filter column holds the widest rows; it gets the largest share.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 4);
    split->setStretchFactor(2, 3);
    setCentralWidget(split);

    stpInfo = new QLabel(QStringLiteral("就绪"));
    stpInfo->setObjectName("stpInfo");
    stpMsg = new QLabel;
    stpMsg->setObjectName("stpMsg");
    stpChip = new QLabel(QStringLiteral("原式："));
    stpChip->setObjectName("stpChip");
    statusBar()->addWidget(stpInfo, 1);
    statusBar()->addWidget(stpMsg, 2);
    statusBar()->addPermanentWidget(stpChip);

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
    TFilter::WindowHook() = nullptr;
    TChipStreamBase::WarningSink() = nullptr;
    DeleteWorkingFiles(AppDir());  // the "~" files of the application folder go with the window
}

// ------------------------------------------------------------------------------------------------
void TfrmMain::BuildMenus() {
    auto act = [this](const QString& text, const char* name, const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    // An entry whose window registered a handler for its caption runs it; the others stay
    // disabled until their window exists.
    auto pending = [&](const QString& text, const char* name, const QKeySequence& key = {}) {
        auto* a = act(text, name, key);
        if (const TMenuHandler* h = FindMenuHandler(text)) {
            connect(a, &QAction::triggered, this, [this, handler = *h] { handler(*this); });
        } else {
            a->setEnabled(false);
        }
        return a;
    };
    actChip = act(QStringLiteral("投注"), "actChip", Qt::Key_F5);
    actFilter = act(QStringLiteral("过滤"), "actFilter", Qt::Key_F6);
    actUndo = act(QStringLiteral("投注结果恢复"), "actUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    actRedo = act(QStringLiteral("投注结果重做"), "actRedo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    actUndo->setEnabled(false);
    actRedo->setEnabled(false);
    actCombine = act(QStringLiteral("合成复式"), "actCombine");
    actUncombine = act(QStringLiteral("分解复式"), "actUncombine");
    actNew = act(QStringLiteral("新建投注方案"), "actNew");
    actOpenProj = act(QStringLiteral("调出投注方案"), "actOpenProj", QKeySequence(Qt::CTRL | Qt::Key_O));
    actSaveProj = act(QStringLiteral("保存投注方案"), "actSaveProj", QKeySequence(Qt::CTRL | Qt::Key_S));
    actLoadChipSet = act(QStringLiteral("调出投注设置"), "actLoadChipSet");
    actSaveChipSet = act(QStringLiteral("保存投注设置"), "actSaveChipSet");
    actLoadFltSet = act(QStringLiteral("调出过滤设置"), "actLoadFltSet");
    actSaveFltSet = act(QStringLiteral("保存过滤设置"), "actSaveFltSet");
    actLoadResult = act(QStringLiteral("调出投注结果"), "actLoadResult");
    actSaveResult = act(QStringLiteral("保存投注结果"), "actSaveResult", Qt::Key_F12);
    actInput = act(QStringLiteral("号码录入"), "actInput", QKeySequence(Qt::CTRL | Qt::Key_I));
    actEditChip = pending(QStringLiteral("投注编辑(&E)"), "actEditChip");
    actDeleteSel = pending(QStringLiteral("删除选中注"), "actDeleteSel");
    actExit = act(QStringLiteral("退出(&X)"), "actExit");
    auto* actPrint = pending(QStringLiteral("打印"), "actPrint", Qt::Key_F7);
    auto* actWin = pending(QStringLiteral("中奖查询"), "actWinQuery", Qt::Key_F3);
    auto* actSelectAll = act(QStringLiteral("全部选择"), "actSelectAll");
    auto* actClearAll = act(QStringLiteral("全部清除"), "actClearAll");
    auto* actRandom = act(QStringLiteral("随机选号"), "actRandom");
    auto* actClearFlt = act(QStringLiteral("清空过滤条件"), "actClearFilter");
    auto* actAbout = act(QStringLiteral("关于 ..."), "actAbout");

    connect(actChip, &QAction::triggered, this, [this] { ChipExecute(); });
    connect(actFilter, &QAction::triggered, this, [this] { FilterExecute(); });
    connect(actUndo, &QAction::triggered, this, [this] { Undo(); });
    connect(actRedo, &QAction::triggered, this, [this] { Redo(); });
    connect(actCombine, &QAction::triggered, this, [this] { CombineResult(); });
    connect(actUncombine, &QAction::triggered, this, [this] { UnCombineResult(); });
    connect(actNew, &QAction::triggered, this, [this] { NewProj(); });
    connect(actOpenProj, &QAction::triggered, this, [this] { OpenProjCommand(); });
    connect(actSaveProj, &QAction::triggered, this, [this] { SaveProjCommand(); });
    connect(actSaveChipSet, &QAction::triggered, this, [this] {
        QString f = ChooseSaveFile(this, kProjFilter, ChipFileDir(), cbxIssue->currentText().trimmed() + "投注方案", "zcp");
        if (!f.isEmpty()) SaveChipSet(S(f));
    });
    connect(actLoadChipSet, &QAction::triggered, this, [this] {
        QString f = ChooseOpenFile(this, kProjFilter, ChipFileDir());
        if (!f.isEmpty()) LoadChipSet(S(f));
    });
    connect(actSaveFltSet, &QAction::triggered, this, [this] {
        QString f = ChooseSaveFile(this, kProjFilter, ChipFileDir(), cbxIssue->currentText().trimmed() + "过滤方案", "zcp");
        if (!f.isEmpty()) SaveFilterSet(S(f));
    });
    connect(actLoadFltSet, &QAction::triggered, this, [this] {
        QString f = ChooseOpenFile(this, kProjFilter, ChipFileDir());
        if (!f.isEmpty()) LoadFilterSet(S(f));
    });
    connect(actLoadResult, &QAction::triggered, this, [this] { LoadResultCommand(); });
    connect(actSaveResult, &QAction::triggered, this, [this] { SaveResultCommand(); });
    connect(actInput, &QAction::triggered, this, [this] { InputChip(); });
    connect(actSelectAll, &QAction::triggered, this, [this] { fraChip->SelectAll(); });
    connect(actClearAll, &QAction::triggered, this, [this] { fraChip->ClearAll(); });
    connect(actRandom, &QAction::triggered, this, [this] { fraChip->RandChipAll(); });
    connect(actClearFlt, &QAction::triggered, this, [this] { ClearFilter(true); });
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actAbout, &QAction::triggered, this, [this] { ShowAboutWindow(this); });

    // Menu bar.
    auto* mFile = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    mFile->addActions({actNew, actOpenProj, actSaveProj});
    mFile->addSeparator();
    mFile->addActions({actLoadChipSet, actSaveChipSet, actLoadFltSet, actSaveFltSet});
    mFile->addSeparator();
    mFile->addActions({actLoadResult, actSaveResult});
    mFile->addSeparator();
    mFile->addAction(actPrint);
    mFile->addSeparator();
    mFile->addAction(actExit);

    mnuChip = new QMenu(QStringLiteral("投注操作"), this);
    mnuChip->setObjectName("mnuChip");
    mnuChip->addAction(actChip);
    mnuChip->addAction(actInput);
    mnuChip->addSeparator();
    mnuChip->addActions({actSelectAll, actClearAll, actRandom});
    mnuChip->addSeparator();
    mnuChip->addAction(pending(QStringLiteral("媒体回填"), "actMediaBack"));
    menuBar()->addMenu(mnuChip)->setText(QStringLiteral("投注(&B)"));

    mnuFilter = new QMenu(QStringLiteral("过滤操作"), this);
    mnuFilter->setObjectName("mnuFilter");
    mnuFilter->addAction(actFilter);
    mnuFilter->addAction(actClearFlt);
    auto* actTotalErr = act(QStringLiteral("总容错助手"), "actTotalErrAssistant");
    connect(actTotalErr, &QAction::triggered, this, [this] { TotalErrAssistant(); });
    mnuFilter->addAction(actTotalErr);
    mnuFilter->addSeparator();
    for (auto* t : {"过滤前校验", "被滤除注校验", "单注校验", "历史开奖校验"}) mnuFilter->addAction(pending(QString::fromUtf8(t), ""));
    mnuFilter->addSeparator();
    for (auto* t : {"批量方案过滤", "批量批量方案过滤", "24注校验选注", "过滤插件管理"})
        mnuFilter->addAction(pending(QString::fromUtf8(t), ""));
    menuBar()->addMenu(mnuFilter)->setText(QStringLiteral("过滤(&L)"));

    mnuResult = new QMenu(QStringLiteral("结果处理"), this);
    mnuResult->setObjectName("mnuResult");
    mnuResult->addActions({actUndo, actRedo});
    mnuResult->addSeparator();
    mnuResult->addActions({actCombine, actUncombine});
    mnuResult->addSeparator();
    auto* mFree = mnuResult->addMenu(QStringLiteral("自由缩水"));
    mFree->setObjectName("mnuFreeShrink");
    const char* free[3] = {"中8保7缩水", "中8保6缩水", "中8保5缩水"};
    for (int i = 0; i < 3; ++i) {
        auto* a = mFree->addAction(QString::fromUtf8(free[i]));
        a->setObjectName(QString("actFreeShrink%1").arg(101 + i));
        connect(a, &QAction::triggered, this, [this, i] { ResultShrink(101 + i); });
    }
    auto* mShrink = mnuResult->addMenu(QStringLiteral("投注结果缩水"));
    mShrink->setObjectName("mnuResultShrink");
    for (int k = 1; k <= 6; ++k) {
        auto* a = mShrink->addAction(QStringLiteral("中8保%1缩水").arg(8 - k));
        a->setObjectName(QString("actResultShrink%1").arg(k));
        connect(a, &QAction::triggered, this, [this, k] { ResultShrink(k); });
    }
    mnuResult->addSeparator();
    // Sorting and the result operations attach from their own files (gui/result/) by caption.
    auto* mSort = mnuResult->addMenu(QStringLiteral("投注结果排序"));
    mSort->setObjectName("mnuResultSort");
    for (const char* t : {"按字母顺序", "按投注注数(由小到大)", "按投注注数(由大到小)", "按波胆赔率和(由小到大)",
                          "按波胆赔率和(由大到小)", "按波胆赔率积(由小到大)", "按波胆赔率积(由大到小)",
                          "按进球数赔率和(由小到大)", "按进球数赔率和(由大到小)", "按进球数赔率积(由小到大)",
                          "按进球数赔率积(由大到小)"})
        mSort->addAction(pending(QString::fromUtf8(t), ""));
    mnuResult->addAction(pending(QStringLiteral("乱序重排"), "actResultRandSort"));
    mnuResult->addSeparator();
    mnuResult->addAction(pending(QStringLiteral("复制选中注(&C)"), "actChipCopy"));
    mnuResult->addActions({actEditChip, actDeleteSel});
    mnuResult->addAction(pending(QStringLiteral("添加投注"), "actChipAdd"));
    mnuResult->addAction(pending(QStringLiteral("全部清除"), "actResultClear"));
    mnuResult->addAction(pending(QStringLiteral("投注结果还原"), "actChipResultToFs"));
    mnuResult->addSeparator();
    mnuResult->addAction(pending(QStringLiteral("自由选注"), "actRandSelect", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)));
    mnuResult->addAction(pending(QStringLiteral("投注结果替换"), "actResultAdjust"));
    mnuResult->addAction(pending(QStringLiteral("定位去重复结果"), "actResultDelPosRepeat"));
    mnuResult->addAction(pending(QStringLiteral("过滤回收"), "actFltCallback"));
    mnuResult->addAction(pending(QStringLiteral("合并投注"), "actResultUnite"));
    mnuResult->addSeparator();
    mnuResult->addAction(pending(QStringLiteral("投注结果统计"), "actResultCodeStat"));
    mnuResult->addSeparator();
    mnuResult->addActions({actLoadResult, actSaveResult});
    menuBar()->addMenu(mnuResult)->setText(QStringLiteral("结果(&R)"));

    auto* mData = menuBar()->addMenu(QStringLiteral("数据(&D)"));
    for (auto* t : {"数据更新", "期号开奖数据下载"}) mData->addAction(pending(QString::fromUtf8(t), ""));
    mData->addSeparator();
    mData->addAction(pending(QStringLiteral("开奖记录维护"), "actKjRec", QKeySequence(Qt::CTRL | Qt::Key_E)));
    for (auto* t : {"对阵表维护", "赔率数据维护", "媒体数据维护"}) mData->addAction(pending(QString::fromUtf8(t), ""));
    auto* actLoadSample = act(QStringLiteral("导入示例数据"), "actLoadSampleData");
    connect(actLoadSample, &QAction::triggered, this, [this] {
        if (LoadSampleDataWithProgress(this)) RefreshIssues();
    });
    mData->addAction(actLoadSample);
    auto* actRefreshIssue = act(QStringLiteral("显示当前期号"), "mnuDataRefreshIssue");
    connect(actRefreshIssue, &QAction::triggered, this, [this] { RefreshIssues(); });
    mData->addSeparator();
    mData->addAction(actRefreshIssue);

    auto* mStat = menuBar()->addMenu(QStringLiteral("统计(&S)"));
    mStat->addAction(pending(QStringLiteral("数据统计图表"), "", QKeySequence(Qt::CTRL | Qt::Key_F2)));
    for (auto* t : {"历史数据统计", "历史媒体统计", "号码分布统计"}) mStat->addAction(pending(QString::fromUtf8(t), ""));
    mStat->addAction(pending(QStringLiteral("投注助手"), "", QKeySequence(Qt::CTRL | Qt::Key_F1)));

    auto* mTools = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    auto* actConfig = act(QStringLiteral("系统设置"), "actConfig");
    connect(actConfig, &QAction::triggered, this, [this] {
        TfrmConfig dlg(this);
        dlg.exec();
    });
    mTools->addAction(actConfig);
    for (auto* t : {"统计参数设置", "媒体过滤模板", "媒体对比模板", "比赛信息维护", "记事本", "计算器"})
        mTools->addAction(pending(QString::fromUtf8(t), ""));
    auto* mnuDllApp = mTools->addMenu(QStringLiteral("功能插件"));
    mnuDllApp->setObjectName("mnuDllApp");
    CreateDllAppMenu(*this, mnuDllApp);

    auto* mHelp = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    mHelp->addAction(pending(QStringLiteral("帮助"), "", Qt::Key_F1));
    mHelp->addAction(pending(QStringLiteral("意见反馈"), ""));
    mHelp->addAction(pending(QStringLiteral("软件在线升级"), ""));
    mHelp->addSeparator();
    mHelp->addAction(actAbout);
    menuBar()->addAction(pending(QStringLiteral("Vantor其他软件下载"), ""));

    // Toolbar.
    auto* tb = addToolBar(QStringLiteral("工具栏"));
    tb->setObjectName("tbMain");
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* tOpen = act(QStringLiteral("调出方案"), "tbOpenProj");
    auto* tSave = act(QStringLiteral("保存方案"), "tbSaveProj");
    connect(tOpen, &QAction::triggered, actOpenProj, &QAction::trigger);
    connect(tSave, &QAction::triggered, actSaveProj, &QAction::trigger);
    tb->addAction(tOpen);
    tb->addAction(tSave);
    tb->addSeparator();
    tb->addAction(actWin);
    tb->addAction(pending(QStringLiteral("数据维护"), "tbData"));
    tb->addAction(pending(QStringLiteral("号码分布"), "tbCodeStat"));
    tb->addSeparator();
    auto* tAbout = act(QStringLiteral("关于"), "tbAbout");
    connect(tAbout, &QAction::triggered, actAbout, &QAction::trigger);
    tb->addAction(tAbout);
}

QWidget* TfrmMain::BuildChipColumn() {
    auto* col = new QFrame;
    col->setObjectName("pnlChip");
    col->setFrameShape(QFrame::StyledPanel);
    auto* lay = new QVBoxLayout(col);
    auto* head = new QHBoxLayout;
    auto* title = Header(QStringLiteral("① 设置投注复式并投注"));
    title->setObjectName("pnlChipHeader");
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(MenuButton(QStringLiteral("投注操作"), mnuChip, "btnChipMenu"));
    lay->addLayout(head);

    // The middle of the column scrolls on low screens; header and footer (投注 >>) stay in view.
    auto* body = new QWidget;
    auto* bodyLay = new QVBoxLayout(body);
    bodyLay->setContentsMargins(0, 0, 0, 0);
    auto* issueRow = new QHBoxLayout;
    issueRow->addWidget(new QLabel(QStringLiteral("彩票期号：")));
    cbxIssue = new QComboBox;
    cbxIssue->setObjectName("cbxIssue");
    cbxIssue->setEditable(true);
    cbxIssue->setMinimumWidth(96);
    issueRow->addWidget(cbxIssue);
    lblDeadline = new QLabel;
    lblDeadline->setObjectName("lblDeadline");
    issueRow->addWidget(lblDeadline, 1);
    bodyLay->addLayout(issueRow);
    connect(cbxIssue, &QComboBox::currentTextChanged, this, [this] { IssueChanged(); });

    fraChip = new TfraLotFsChip;
    fraChip->setFrameShape(QFrame::StyledPanel);
    bodyLay->addWidget(fraChip, 1);
    connect(fraChip, &TfraLotFsChip::inputRequested, this, [this] { InputChip(); });

    pgcChipMode = new TfraChipMode;
    pgcChipMode->CurrentChip = [this] { return fraChip->GetChip(); };
    pgcChipMode->CurrentIssue = [this] { return S(cbxIssue->currentText().trimmed()); };
    bodyLay->addWidget(pgcChipMode);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("scrChip");
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Never narrower than its content: low screens scroll it up and down only.
    scroll->setMinimumWidth(body->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    lay->addWidget(scroll, 1);

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("投注方式：")));
    lblChipMode = new QLabel;
    lblChipMode->setObjectName("lblChipMode");
    lblChipMode->setStyleSheet("color:#1040a0; font-weight:bold");
    foot->addWidget(lblChipMode, 1);
    btnChip = new QPushButton(QStringLiteral("投注 >>"));
    btnChip->setObjectName("btnChip");
    btnChip->setMinimumHeight(30);
    foot->addWidget(btnChip);
    lay->addLayout(foot);
    connect(btnChip, &QPushButton::clicked, actChip, &QAction::trigger);
    connect(pgcChipMode, &TfraChipMode::modeChanged, this, [this] {
        lblChipMode->setText(pgcChipMode->ModeLabel());
        SetModified();
    });
    lblChipMode->setText(pgcChipMode->ModeLabel());
    return col;
}

QWidget* TfrmMain::BuildSupPage(int page) {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(6, 6, 6, 6);
    g->setVerticalSpacing(3);
    auto* sel = new QPushButton(QStringLiteral("选择"));
    sel->setObjectName(QString("btnSupSelect%1").arg(page));
    auto* err = new QPushButton(QStringLiteral("容错"));
    err->setObjectName(QString("btnSupCanErr%1").arg(page));
    g->addWidget(sel, 0, 0);
    g->addWidget(err, 0, 3);
    connect(sel, &QPushButton::clicked, this, [this, page] { ToggleRows(page, false); });
    connect(err, &QPushButton::clicked, this, [this, page] { ToggleRows(page, true); });
    int r = 1;
    for (int n = 1; n <= 33; ++n) {
        if (kSupRows[n].Page != page) continue;
        TFltRow& row = supRows[n];
        row.Name = QString::fromUtf8(kSupRows[n].Name);
        row.chk = new QCheckBox(QString::fromUtf8(kSupRows[n].Caption));
        row.chk->setObjectName(QString("chkSupFlt%1").arg(n));
        row.chk->setToolTip(row.Name);
        row.chk->setMinimumWidth(84);
        row.edt = new QLineEdit;
        row.edt->setObjectName(QString("edtSupFlt%1").arg(n));
        row.edt->setReadOnly(true);
        row.edt->setEnabled(false);
        row.btn = new QPushButton(QStringLiteral("…"));
        row.btn->setObjectName(QString("btnSupFlt%1").arg(n));
        row.btn->setFixedWidth(30);
        row.btn->setToolTip(row.Name);
        row.chkErr = new QCheckBox(QStringLiteral("容错"));
        row.chkErr->setObjectName(QString("chkSupFltErr%1").arg(n));
        g->addWidget(row.chk, r, 0);
        g->addWidget(row.edt, r, 1);
        g->addWidget(row.btn, r, 2);
        g->addWidget(row.chkErr, r, 3);
        ++r;
        connect(row.chk, &QCheckBox::toggled, this, [this, n](bool on) {
            supRows[n].edt->setEnabled(on);
            RefreshCanErr();
            SetModified();
        });
        connect(row.edt, &QLineEdit::textChanged, this, [this] { SetModified(); });
        connect(row.chkErr, &QCheckBox::toggled, this, [this] { SetModified(); });
        connect(row.btn, &QPushButton::clicked, this, [this, n] { OpenFilterRow(supRows[n]); });
    }
    g->setColumnStretch(1, 1);
    // Tall pages spread the rows instead of leaving the room below them empty.
    for (int i = 1; i < r; ++i) g->setRowStretch(i, 1);
    g->setRowStretch(r, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidget(w);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

void TfrmMain::BuildDllRows(QWidget* page) {
    auto* g = new QGridLayout(page);
    g->setContentsMargins(6, 6, 6, 6);
    auto* sel = new QPushButton(QStringLiteral("选择"));
    sel->setObjectName("btnDllSelect");
    auto* err = new QPushButton(QStringLiteral("容错"));
    err->setObjectName("btnDllCanErr");
    g->addWidget(sel, 0, 0);
    g->addWidget(err, 0, 3);
    connect(sel, &QPushButton::clicked, this, [this] { ToggleRows(3, false); });
    connect(err, &QPushButton::clicked, this, [this] { ToggleRows(3, true); });
    std::vector<std::string> keys;
    if (SysIni) SysIni->ReadIdents(kFltPluginSection, keys);
    for (const auto& key : keys) {
        QStringList parts = Q(SysIni->ReadString(kFltPluginSection, key)).split("&_&");
        if (parts.size() < 3) break;  // the rows made so far are all the plug-in rows
        QString path = parts[2].trimmed();
        path = Q(ResolvePluginPath(S(path)));  // the platform's library, in the app or the build folder
        const int n = static_cast<int>(dllRows.size());
        TFltRow row;
        row.Name = Q(key);
        row.LibPath = path;
        row.chk = new QCheckBox(Q(key));
        row.chk->setObjectName(QString("chkDllFlt%1").arg(n));
        row.edt = new QLineEdit;
        row.edt->setObjectName(QString("edtDllFlt%1").arg(n));
        row.edt->setReadOnly(true);
        row.edt->setEnabled(false);
        row.btn = new QPushButton(QStringLiteral("…"));
        row.btn->setObjectName(QString("btnDllFlt%1").arg(n));
        row.btn->setToolTip(Q(key) + "&_&" + path);
        row.btn->setFixedWidth(30);
        row.chkErr = new QCheckBox(QStringLiteral("容错"));
        row.chkErr->setObjectName(QString("chkDllError%1").arg(n));
        g->addWidget(row.chk, n + 1, 0);
        g->addWidget(row.edt, n + 1, 1);
        g->addWidget(row.btn, n + 1, 2);
        g->addWidget(row.chkErr, n + 1, 3);
        dllRows.push_back(row);
        connect(row.chk, &QCheckBox::toggled, this, [this, n](bool on) {
            dllRows[n].edt->setEnabled(on);
            RefreshCanErr();
            SetModified();
        });
        connect(row.edt, &QLineEdit::textChanged, this, [this] { SetModified(); });
        connect(row.chkErr, &QCheckBox::toggled, this, [this] { SetModified(); });
        connect(row.btn, &QPushButton::clicked, this, [this, n] { OpenFilterRow(dllRows[n]); });
    }
    g->setColumnStretch(1, 1);
    g->setRowStretch(static_cast<int>(dllRows.size()) + 1, 1);
}

QWidget* TfrmMain::BuildFilterColumn() {
    auto* col = new QFrame;
    col->setObjectName("pnlFilter");
    col->setFrameShape(QFrame::StyledPanel);
    auto* lay = new QVBoxLayout(col);
    auto* head = new QHBoxLayout;
    auto* title = Header(QStringLiteral("② 设置过滤条件并过滤"));
    title->setObjectName("pnlFilterHeader");
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(MenuButton(QStringLiteral("过滤操作"), mnuFilter, "btnFilterMenu"));
    lay->addLayout(head);

    pgcFilter = new QTabWidget;
    pgcFilter->setObjectName("pgcFilter");
    frmCommFlt = new TfrmCommFlt;
    auto* commScroll = new QScrollArea;
    commScroll->setWidget(frmCommFlt);
    commScroll->setWidgetResizable(true);
    commScroll->setFrameShape(QFrame::NoFrame);
    commScroll->setMinimumWidth(frmCommFlt->minimumSizeHint().width() +
                                commScroll->verticalScrollBar()->sizeHint().width());
    pgcFilter->addTab(commScroll, QStringLiteral("常规"));
    pgcFilter->addTab(BuildSupPage(0), QStringLiteral("高级A"));
    pgcFilter->addTab(BuildSupPage(1), QStringLiteral("高级B"));
    pgcFilter->addTab(BuildSupPage(2), QStringLiteral("高级C"));
    auto* dll = new QWidget;
    BuildDllRows(dll);
    pgcFilter->addTab(dll, QStringLiteral("过滤插件"));
    lay->addWidget(pgcFilter, 1);
    connect(frmCommFlt, &TfrmCommFlt::changed, this, [this] { SetModified(); });

    auto* foot = new QHBoxLayout;
    chkTotalErr = new QCheckBox(QStringLiteral("总容错"));
    chkTotalErr->setObjectName("chkTotalErr");
    cbxTotalErr1 = new QComboBox;
    cbxTotalErr1->setObjectName("cbxTotalErr1");
    cbxTotalErr2 = new QComboBox;
    cbxTotalErr2->setObjectName("cbxTotalErr2");
    const int maxErr = 47 + static_cast<int>(dllRows.size());
    for (int v = 0; v <= maxErr; ++v) {
        cbxTotalErr1->addItem(QString::number(v));
        cbxTotalErr2->addItem(QString::number(v));
    }
    cbxTotalErr1->setCurrentIndex(0);
    cbxTotalErr2->setCurrentIndex(4);
    auto* lbl = new QLabel(QStringLiteral("<a href=\"#\" style=\"text-decoration:none\">≤总容错≤</a>"));
    lbl->setObjectName("lblTotalErr");
    lbl->setToolTip(QStringLiteral("总容错助手"));
    connect(lbl, &QLabel::linkActivated, this, [this] { TotalErrAssistant(); });
    btnFilter = new QPushButton(QStringLiteral("过滤 >>"));
    btnFilter->setObjectName("btnFilter");
    btnFilter->setMinimumHeight(30);
    foot->addWidget(chkTotalErr);
    foot->addWidget(cbxTotalErr1);
    foot->addWidget(lbl);
    foot->addWidget(cbxTotalErr2);
    foot->addStretch(1);
    foot->addWidget(btnFilter);
    lay->addLayout(foot);
    connect(chkTotalErr, &QCheckBox::toggled, this, [this] {
        RefreshCanErr();
        SetModified();
    });
    for (auto* c : {cbxTotalErr1, cbxTotalErr2})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    connect(btnFilter, &QPushButton::clicked, actFilter, &QAction::trigger);
    return col;
}

QWidget* TfrmMain::BuildResultColumn() {
    auto* col = new QFrame;
    col->setObjectName("pnlResult");
    col->setFrameShape(QFrame::StyledPanel);
    auto* lay = new QVBoxLayout(col);
    auto* head = new QHBoxLayout;
    auto* title = Header(QStringLiteral("③ 投注结果"));
    title->setObjectName("pnlResultHeader");
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(MenuButton(QStringLiteral("结果处理"), mnuResult, "btnResultMenu"));
    lay->addLayout(head);

    lstResult = new QTableWidget(0, 2);
    lstResult->setObjectName("lstResult");
    lstResult->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("投注结果")});
    lstResult->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lstResult->setColumnWidth(0, 64);
    lstResult->verticalHeader()->hide();
    lstResult->verticalHeader()->setDefaultSectionSize(22);
    lstResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstResult->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont mono = lstResult->font();
    mono.setFamily("Noto Sans Mono CJK SC");
    mono.setStyleHint(QFont::Monospace);
    lstResult->setFont(mono);
    connect(lstResult, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ResultPopup(lstResult->rowAt(pos.y()), lstResult->viewport()->mapToGlobal(pos));
    });
    connect(lstResult, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        auto* it = lstResult->item(row, 1);
        if (!it || it->text().size() <= 3) return;
        if (const TMenuHandler* h = FindMenuHandler(actEditChip->text())) (*h)(*this);
    });
    lay->addWidget(lstResult, 1);

    auto* bar = new QHBoxLayout;
    btnPrev = new QPushButton(QStringLiteral("<<上页"));
    btnPrev->setObjectName("btnPrev");
    btnGo = new QPushButton(QStringLiteral("跳到"));
    btnGo->setObjectName("btnGo");
    edtPage = new QLineEdit(QStringLiteral("1"));
    edtPage->setObjectName("edtPage");
    edtPage->setFixedWidth(52);
    edtPage->setAlignment(Qt::AlignCenter);
    edtPage->installEventFilter(new PageKeyFilter(edtPage));
    lblPageCount = new QLabel(QStringLiteral("/ 0"));
    lblPageCount->setObjectName("lblPageCount");
    btnNext = new QPushButton(QStringLiteral("下页>>"));
    btnNext->setObjectName("btnNext");
    bar->addWidget(btnPrev);
    bar->addStretch(1);
    bar->addWidget(btnGo);
    bar->addWidget(edtPage);
    bar->addWidget(lblPageCount);
    bar->addStretch(1);
    bar->addWidget(btnNext);
    lay->addLayout(bar);
    // The page buttons may shrink to their text, so the column fits beside the others on a
    // 1024-pixel screen.
    for (auto* b : {btnPrev, btnGo, btnNext}) {
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
    }
    connect(btnPrev, &QPushButton::clicked, this, [this] { GoPage(-1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { GoPage(1); });
    connect(btnGo, &QPushButton::clicked, this, [this] { GoPage(0); });
    connect(edtPage, &QLineEdit::returnPressed, this, [this] { GoPage(0); });

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("投注数：")));
    lblTotal = new QLabel(QStringLiteral("0"));
    lblTotal->setObjectName("lblTotal");
    lblTotal->setStyleSheet("color:#b00000; font-weight:bold");
    foot->addWidget(lblTotal, 1);
    btnPrint = new QPushButton(QStringLiteral("打印"));
    btnPrint->setObjectName("btnPrint");
    // The button runs the menu's "打印" (disabled while no print window is there).
    if (auto* print = findChild<QAction*>("actPrint")) {
        connect(btnPrint, &QPushButton::clicked, print, &QAction::trigger);
        btnPrint->setEnabled(print->isEnabled());
    } else {
        btnPrint->setEnabled(false);
    }
    btnPrint->setMinimumHeight(30);
    foot->addWidget(btnPrint);
    lay->addLayout(foot);
    return col;
}

QString TfrmMain::ChipFileDir() const { return Q(DefaultChipDir); }

void TfrmMain::SetModified() {
    if (!loading_) SetProjModified(true);
}

void TfrmMain::SetProjModified(bool on) {
    ProjModified = on;
    RefreshTitle();
}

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

void TfrmMain::ShowRunOutcome(bool ok, bool show) {
    const QString msg = Q(TfrmProgress::RunMsg());
    if (!ok)
        ShowWarn(msg.isEmpty() ? Q(RunFailureText({})) : msg, this);
    else if (show && !msg.isEmpty())
        ShowMsg(msg, this);
}

// ================================================================================================
// Stage ①

void TfrmMain::ChipChanged() {
    CurChip = fraChip->GetChip();
    stpChip->setText(QStringLiteral("原式：") + Q(TAChipFunc::GetChipInfo(CurChip)));
    SetModified();
}

void TfrmMain::RefreshIssues() {
    const bool all = SysIni ? SysIni->ReadBool(kSysSection, "chkShowExceed", true) : true;
    const QStringList issues = Q(TLotIssueOne::GetLotIssues(all)).split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    const QString keep = cbxIssue->currentText();
    {
        QSignalBlocker block(cbxIssue);
        cbxIssue->clear();
        cbxIssue->addItems(issues);
        QString pick = Q(TLotIssueOne::GetLotIssueByDate(DbDate::Today() - 1));
        if (!issues.contains(pick)) pick = issues.isEmpty() ? keep : issues.first();
        cbxIssue->setCurrentText(pick);
    }
    IssueChanged();
}

void TfrmMain::IssueChanged() {
    CurIssue = S(cbxIssue->currentText().trimmed());
    fraChip->RefreshTeam(CurIssue);
    const double end = CurIssue.empty() ? 0 : TLotIssueOne::GetLotIssueEndTime(CurIssue);
    lblDeadline->setText(end > 0 ? Q(DbDate::FormatDate(end)) + QStringLiteral(" 截止") : QString());
}

void TfrmMain::InputChip() {
    frmInput_->Execute(fraChip);
}

bool TfrmMain::GetChipSet() {
    chip_.Clear();
    chip_.Issue = S(cbxIssue->currentText().trimmed());
    CurChip = fraChip->GetChip();
    chip_.Chip = TAChipFunc::ChangeFormatKH2DH(CurChip);
    chip_.ResultFile = ResultFileName;
    chip_.ChipMode = S(pgcChipMode->GetChipMod());
    chip_.ChipSet = S(pgcChipMode->GetChipSetText());
    return chip_.Validate();
}

bool TfrmMain::SetChipSet() {
    const bool was = loading_;
    loading_ = true;
    bool ok = true;
    if (!chip_.Chip.empty()) ok = fraChip->SetChip(TAChipFunc::ChangeFormatDH2KH(chip_.Chip));
    if (!chip_.Issue.empty()) {
        int i = cbxIssue->findText(Q(chip_.Issue));
        if (i >= 0)
            cbxIssue->setCurrentIndex(i);
        else
            cbxIssue->setCurrentText(Q(chip_.Issue));
    }
    pgcChipMode->SetChipSet(Q(chip_.ChipMode), Q(chip_.ChipSet));
    lblChipMode->setText(pgcChipMode->ModeLabel());
    loading_ = was;
    return ok;
}

void TfrmMain::ChipExecute() {
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    const bool ok = p->Work(
        nullptr,
        [this] {
            RestoreCursor();
            stpChip->setText(QStringLiteral("原式：") + Q(TAChipFunc::GetChipInfo(CurChip)));
        },
        [p] {
            p->SetPosition(0);
            p->SetWorkMode(true);
            SetWait();
        },
        [this, p] {
            ProgressInfo(QStringLiteral("获取投注设置"));
            bool ok = false;
            RunOnUi([&] { ok = GetChipSet(); });
            std::string& msg = TfrmProgress::RunMsg();
            if (!ok) {
                msg = chip_.GetChipMsg().empty() ? std::string(kMsgChipSetWrong) : chip_.GetChipMsg();
                return true;
            }
            QElapsedTimer timer;
            timer.start();
            RunOnUi([&] { actUndo->setEnabled(UnDoList->DoRecord()); });
            int count = -1;
            chip_.Progress = &p->Progress();
            try {
                if (chip_.Execute() >= 0) {
                    count = ResultChips->LineTotal;
                    RunOnUi([&] { AssignResult(1, true); });
                }
            } catch (...) {
                // The message is built from the count known when the error came.
            }
            chip_.Progress = nullptr;
            if (count > 0) {
                msg = "投注原式：" + TAChipFunc::GetChipInfo(CurChip) + "\r\n处理后为：" + std::to_string(count) +
                      " 注\r耗时：" + FormatSeconds(static_cast<double>(timer.elapsed()) / 1000.0) +
                      "\r\n\r\n您可以使用条件过滤对投注结果进行进一步优化。";
            } else {
                msg = chip_.GetChipMsg();
            }
            return true;
        });
    TfrmProgress::frmProgressFree();
    ShowRunOutcome(ok, ShowChipInfo);
}

// ================================================================================================
// Stage ②

void TfrmMain::RefreshCanErr() {
    const bool total = chkTotalErr->isChecked();
    cbxTotalErr1->setEnabled(total);
    cbxTotalErr2->setEnabled(total);
    for (int n = 1; n <= 33; ++n) supRows[n].chkErr->setEnabled(supRows[n].chk->isChecked() && total);
    for (auto& r : dllRows) r.chkErr->setEnabled(r.chk->isChecked() && total);
    frmCommFlt->SetTotalErr(total);
}

void TfrmMain::ToggleRows(int page, bool tolerance) {
    std::vector<TFltRow*> rows;
    if (page < 3) {
        for (int n = 1; n <= 33; ++n)
            if (kSupRows[n].Page == page) rows.push_back(&supRows[n]);
    } else {
        for (auto& r : dllRows) rows.push_back(&r);
    }
    if (rows.empty()) return;
    auto box = [tolerance](TFltRow* r) { return tolerance ? r->chkErr : r->chk; };
    const bool on = !box(rows.front())->isChecked();
    for (auto* r : rows) box(r)->setChecked(on);
}

void TfrmMain::OpenFilterRow(TFltRow& row) {
    CurChip = fraChip->GetChip();  // the dialogs see the current compound bet
    try {
        TFilterFactory scratch;
        TFilter* f = row.LibPath.isEmpty() ? scratch.Add(S(row.Name)) : scratch.Add(S(row.Name), S(row.LibPath));
        if (!f) return;
        f->FilterStr = TFilterFactory::ConvertFltStrWhenGet(EditToFlt(row.edt->text()));
        if (!f->Open()) return;
        // Only a text that really differs marks the scheme (through the field's change signal).
        const QString text = FltToEdit(TFilterFactory::ConvertFltStrWhenSet(f->FilterStr, S(row.Name)));
        if (text != row.edt->text()) row.edt->setText(text);
    } catch (const std::exception& e) {
        ShowWarn(Q(RunFailureText(e.what())), this);
    }
}

void TfrmMain::ClearFilter(bool ask) {
    if (ask && ShowQuestion(QStringLiteral("确实要清空当前全部过滤条件吗？"), QMessageBox::Yes | QMessageBox::No, this) !=
                   QMessageBox::Yes)
        return;
    frmCommFlt->Clear();
    for (int n = 1; n <= 33; ++n) {
        supRows[n].chk->setChecked(false);
        supRows[n].edt->clear();
        supRows[n].chkErr->setChecked(false);
    }
    for (auto& r : dllRows) {
        r.chk->setChecked(false);
        r.edt->clear();
    }
    chkTotalErr->setChecked(false);
}

bool TfrmMain::CreateAllFilter() {
    ProgressInfo(QStringLiteral("加载过滤设置"));
    factory_.Clear();
    const bool total = chkTotalErr->isChecked();
    const std::string comm = frmCommFlt->GetFilter();
    if (!comm.empty()) {
        TFilter* f = factory_.Add(kCommFltName);
        if (!f) return false;
        f->FilterStr = comm;
        if (auto* c = dynamic_cast<TCommFilterBase*>(f)) c->CanErrStr = frmCommFlt->GetCanError();
    }
    auto addRow = [&](TFltRow& r) {
        if (!r.chk->isChecked()) return;
        TFilter* f = r.LibPath.isEmpty() ? factory_.Add(S(r.Name)) : factory_.Add(S(r.Name), S(r.LibPath));
        if (!f) return;
        f->FilterStr = TFilterFactory::ConvertFltStrWhenGet(EditToFlt(r.edt->text()));
        f->CanTotalErr = r.chkErr->isChecked() && total;
    };
    for (int n = 1; n <= 33; ++n) addRow(supRows[n]);
    for (auto& r : dllRows) addRow(r);
    if (total)
        factory_.SetTotalCanErr(true, cbxTotalErr1->currentText().toInt(), cbxTotalErr2->currentText().toInt());
    else
        factory_.SetTotalCanErr(false, 0, 0);
    return true;
}

void TfrmMain::TotalErrAssistant() {
    if (!RequireDatabase()) return;
    try {
        RunTotalErrAssistant();
    } catch (const std::exception& e) {
        ShowWarn(Q(RunFailureText(e.what())), this);
    }
}

void TfrmMain::RunTotalErrAssistant() {
    if (!CreateAllFilter()) return;
    if (!factory_.Prepare([this](const std::string& q) {
            return ShowQuestion(Q(q), QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes;
        }))
        return;
    const QString range = TfrmFltErrAssistant::GetRange(
        QStringLiteral("总容错"), true, [this](const std::vector<TDrawLine>& d) { return CalcTotalErrStat(factory_, d); },
        this);
    const int tilde = range.indexOf('~');
    if (tilde < 0) return;
    chkTotalErr->setChecked(true);
    cbxTotalErr1->setCurrentText(range.left(tilde).trimmed());
    cbxTotalErr2->setCurrentText(range.mid(tilde + 1).trimmed());
}

bool TfrmMain::FilterExecuteChecks(std::string& msg, const std::function<bool()>& buildSet) {
    msg.clear();
    if (!HasResult()) {
        msg = kMsgFltNoResult;
        return false;
    }
    if (!(buildSet ? buildSet() : CreateAllFilter())) {
        msg = kMsgFltCreateFailed;
        return false;
    }
    if (factory_.GetCount() == 0) {
        msg = kMsgFltNoFilter;
        return false;
    }
    ProgressInfo(QStringLiteral("进行过滤准备操作"));
    return true;
}

bool TfrmMain::AskOnUi(const std::string& question) {
    bool yes = false;
    RunOnUi([&] { yes = ShowQuestion(Q(question), QMessageBox::Yes | QMessageBox::No, this) == QMessageBox::Yes; });
    return yes;
}

bool TfrmMain::FilterExecutePrepare(std::string& msg, const std::function<bool()>& buildSet) {
    bool ok = false;
    RunOnUi([&] { ok = FilterExecuteChecks(msg, buildSet); });
    if (!ok) return false;
    // Plug-ins prepare on the calling thread, the filter worker in a run: a script's top level may
    // last, and the progress window's 取消 stops it. The other kinds read the database and prepare
    // on the window thread.
    const bool prepared = factory_.Prepare([this](const std::string& q) { return AskOnUi(q); }, [](TFilter& f) {
        if (dynamic_cast<TDllFilterBase*>(&f)) return f.Prepare();
        bool done = false;
        RunOnUi([&] { done = f.Prepare(); });
        return done;
    });
    if (!prepared) msg = kMsgFltPrepareFailed;
    return prepared;
}

void TfrmMain::FilterExecute(const std::function<bool()>& buildSet) {
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    bool cancelled = false;
    TFilterRunHooks hooks;
    hooks.Prepare = [this, &buildSet](std::string& msg) { return FilterExecutePrepare(msg, buildSet); };
    hooks.Ask = [this](const std::string& q) { return AskOnUi(q); };
    hooks.UndoRecord = [this] { RunOnUi([this] { actUndo->setEnabled(UnDoList->DoRecord()); }); };
    hooks.Display = [this, p] {
        RunOnUi([this, p] {
            p->SetLabel(QStringLiteral("加载过滤结果，请稍等 ..."));
            p->SetWorkMode(true);
            AssignResult(1, true);
        });
    };
    hooks.LineCountText = [this] {
        std::string t;
        RunOnUi([&] { t = S(lblTotal->text()); });
        return t;
    };
    const bool ok = p->FilterExecute([&cancelled] { cancelled = true; }, [] { RestoreCursor(); },
                                     [this, p, &hooks, &cancelled] {
                                         TFilterRunResult r = RunFilter(factory_, *ResultChips, *FltResultChips,
                                                                        p->Progress(), hooks);
                                         if (r.Cancelled) cancelled = true;
                                         TfrmProgress::RunMsg() = r.Message;
                                     });
    TfrmProgress::frmProgressFree();
    if (cancelled) {
        AssignResult(1, true);
        // The cancel, or the answer "no" about lines a plug-in could not judge (its own message).
        const std::string& msg = TfrmProgress::RunMsg();
        ShowWarn(msg.empty() ? QStringLiteral("过滤操作被取消！") : Q(msg), this);
        return;
    }
    if (!ok) AssignResult(1, true);
    ShowRunOutcome(ok, ShowFltInfo);
}

// ================================================================================================
// Stage ③

void TfrmMain::AssignResult(int page, bool refreshCounts) {
    ProgressInfo(QStringLiteral("加载投注结果"));
    std::vector<std::string> list;
    if (ResultChips && ResultChips->LineTotal > 0) ResultChips->GetChipStrByPage(list, page);
    lstResult->setUpdatesEnabled(false);
    lstResult->clearContents();
    lstResult->setRowCount(list.empty() ? 1 : static_cast<int>(list.size()));
    if (list.empty()) {
        lstResult->setItem(0, 0, new QTableWidgetItem);
        lstResult->setItem(0, 1, new QTableWidgetItem);
    }
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const std::string& s = list[i];
        const size_t eq = s.find('=');
        auto* num = new QTableWidgetItem(Q(eq == std::string::npos ? std::string() : s.substr(0, eq)).trimmed());
        num->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lstResult->setItem(i, 0, num);
        lstResult->setItem(i, 1, new QTableWidgetItem(Q(eq == std::string::npos ? s : s.substr(eq + 1))));
    }
    lstResult->setUpdatesEnabled(true);
    lstResult->scrollToTop();
    if (list.empty())
        lstResult->clearSelection();
    else
        lstResult->setCurrentCell(0, 1);
    edtPage->setText(QString::number(page));
    if (refreshCounts) DisplayResultInfo();
}

void TfrmMain::DisplayResultInfo() {
    lblTotal->setText(QString::number(ResultChips ? ResultChips->LineTotal : 0));
    lblPageCount->setText(QStringLiteral("/ %1").arg(ResultChips ? ResultChips->PageCount() : 0));
    // The estimate needs the issue's goal-count odds; without them nothing is shown.
    const QString chance = ResultChips && ResultChips->LineTotal > 0 ? Q(ChanceSummary(CurIssue, *ResultChips)) : QString();
    lblTotal->setToolTip(chance);
    if (!chance.isEmpty()) stpMsg->setText(chance);
}

bool TfrmMain::HasResult() const {
    if (lstResult->rowCount() == 0) return false;
    if (lstResult->rowCount() == 1) {
        auto* it = lstResult->item(0, 1);
        if (!it || it->text().isEmpty()) return false;
    }
    return true;
}

void TfrmMain::GoPage(int delta) {
    bool ok = false;
    int page = edtPage->text().trimmed().toInt(&ok);
    if (!ok) {
        ShowWarn(QStringLiteral("对不起，请输入正确的页码！"), this);
        return;
    }
    page += delta;
    const int count = ResultChips ? ResultChips->PageCount() : 0;
    if (page > count) page = count;
    if (page <= 0) page = 1;
    AssignResult(page, false);
}

bool TfrmMain::ResultPopup(int row, const QPoint& globalPos) {
    if (row < 0) return false;
    if (lstResult->rowCount() == 1) {
        auto* it = lstResult->item(0, 1);
        if (!it || it->text().size() < 4) return false;
    }
    auto* clicked = lstResult->item(row, 1);
    const bool longText = clicked && clicked->text().size() > 3;
    actEditChip->setEnabled(longText && FindMenuHandler(actEditChip->text()));
    actDeleteSel->setEnabled(longText && FindMenuHandler(actDeleteSel->text()));
    if (lstResult->selectionModel()->selectedRows().size() <= 1) lstResult->selectRow(row);
    mnuResult->popup(globalPos);
    return true;
}

void TfrmMain::Undo() {
    SetWait();
    const bool more = UnDoList->Back();
    RestoreCursor();
    if (!UnDoList->LastError().empty()) {
        ShowWarn(Q(UnDoList->LastError()), this);
        return;
    }
    actUndo->setEnabled(more);
    AssignResult(1, true);
    actRedo->setEnabled(true);
}

void TfrmMain::Redo() {
    SetWait();
    const bool more = UnDoList->Next();
    RestoreCursor();
    if (!UnDoList->LastError().empty()) {
        ShowWarn(Q(UnDoList->LastError()), this);
        return;
    }
    actRedo->setEnabled(more);
    AssignResult(1, true);
    actUndo->setEnabled(true);
}

void TfrmMain::CombineResult() {
    if (!HasResult()) {
        ShowWarn(Q(kMsgResultEmpty), this);
        return;
    }
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    const bool ok = p->Work(
        nullptr, [] { RestoreCursor(); },
        [this, p] {
            SetWait();
            UserCancelFlag().store(false);
            actUndo->setEnabled(UnDoList->DoRecord());
            p->SetWorkMode(false);
            p->SetLabel(QStringLiteral("正在准备合成复式，请稍等 ..."));
            p->SetPosition(0);
            p->SetPosition(10);
        },
        [this, p] {
            const bool done = ResultChips->CombineResult(p->Progress());
            RunOnUi([this] { AssignResult(1, true); });
            if (!done) TfrmProgress::RunMsg() = kMsgRunCancelled;
            return done;
        });
    TfrmProgress::frmProgressFree();
    ShowRunOutcome(ok, false);
}

void TfrmMain::UnCombineResult() {
    if (!HasResult()) {
        ShowWarn(Q(kMsgResultEmpty), this);
        return;
    }
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    const bool ok = p->Work(
        nullptr, [] { RestoreCursor(); },
        [this, p] {
            SetWait();
            actUndo->setEnabled(UnDoList->DoRecord());
            p->SetLabel(QStringLiteral("正在进行复式分解，请稍等 ..."));
            p->SetWorkMode(true);
        },
        [this, p] {
            const bool done = ResultChips->UnCombineResult(p->Progress());
            RunOnUi([this] { AssignResult(1, true); });
            // Refused (more lines than the whole space: duplicates) or cancelled: the set is as it was.
            if (!done) TfrmProgress::RunMsg() = ResultChips->LastError().empty() ? std::string(kMsgRunCancelled) : ResultChips->LastError();
            return done;
        });
    TfrmProgress::frmProgressFree();
    ShowRunOutcome(ok, false);
}

void TfrmMain::ResultShrink(int kind) {
    if (!HasResult()) {
        ShowMsg(QStringLiteral("投注结果为空，请先进行投注操作！"), this);
        return;
    }
    if (TfrmProgress::Running()) return;
    TfrmProgress* p = TfrmProgress::frmProgress();
    p->SetWorkMode(false);
    p->ProgressShow();
    actUndo->setEnabled(UnDoList->DoRecord());
    chip_.Progress = &p->Progress();
    TChip::TShrinkRun run = chip_.RunResultShrink(kind, S(lblTotal->text()));
    chip_.Progress = nullptr;
    p->close();
    TfrmProgress::frmProgressFree();
    AssignResult(1, true);
    if (ShowChipInfo && !run.Text.empty()) ShowMsg(Q(run.Text), this);
}

// ================================================================================================
// Schemes and files

bool TfrmMain::Check4NewProj() {
    if (!ProjModified) return true;
    auto answer = ShowQuestion(kAskSave, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::Yes) SaveProjCommand();
    return true;
}

void TfrmMain::NewProj() {
    if (!Check4NewProj()) return;
    loading_ = true;
    fraChip->ClearAll();
    ClearFilter(false);
    lstResult->clearContents();
    lstResult->setRowCount(1);
    lstResult->setItem(0, 0, new QTableWidgetItem);
    lstResult->setItem(0, 1, new QTableWidgetItem);
    lblTotal->setText(QStringLiteral("0"));
    loading_ = false;
    projFile_.clear();
    SetProjModified(false);
}

bool TfrmMain::SaveChipSet(const std::string& file) {
    GetChipSet();  // a failed check does not stop the save
    return SaveSchemeFile(file, &chip_, nullptr);
}

bool TfrmMain::LoadChipSet(const std::string& file) {
    if (!LoadSchemeFile(file, &chip_, nullptr)) return false;
    return SetChipSet();
}

bool TfrmMain::FillFilterSet() {
    if (!CreateAllFilter()) return false;
    factory_.SetTotalCanErr(chkTotalErr->isChecked(), cbxTotalErr1->currentText().toInt(),
                            cbxTotalErr2->currentText().toInt());
    return true;
}

bool TfrmMain::SaveFilterSet(const std::string& file) {
    return FillFilterSet() && SaveSchemeFile(file, nullptr, &factory_);
}

bool TfrmMain::LoadFilterSet(const std::string& file) {
    if (!LoadSchemeFile(file, nullptr, &factory_)) return false;
    return RestoreFilterSet();
}

bool TfrmMain::RestoreFilterSet() {
    const bool was = loading_;
    loading_ = true;
    bool on = false;
    int lo = 0, hi = 0;
    factory_.GetTotalCanErr(on, lo, hi);
    chkTotalErr->setChecked(on);
    cbxTotalErr1->setCurrentText(QString::number(lo));
    cbxTotalErr2->setCurrentText(QString::number(hi));
    RefreshCanErr();
    if (TFilter* f = factory_.Find(kCommFltName)) {
        frmCommFlt->SetFilter(f->FilterStr);
        if (auto* c = dynamic_cast<TCommFilterBase*>(f)) frmCommFlt->SetCanError(c->CanErrStr);
    } else {
        frmCommFlt->Clear();
    }
    auto loadRow = [&](TFltRow& r) {
        TFilter* f = factory_.Find(S(r.Name));
        r.chk->setChecked(f != nullptr);
        if (!f) {
            r.edt->clear();
            return;
        }
        r.chkErr->setChecked(f->CanTotalErr);
        r.edt->setText(FltToEdit(TFilterFactory::ConvertFltStrWhenSet(f->FilterStr, f->Name)));
    };
    for (int n = 1; n <= 33; ++n) loadRow(supRows[n]);
    for (auto& r : dllRows) loadRow(r);
    loading_ = was;
    return true;
}

bool TfrmMain::SaveChipProjFile(const std::string& file) {
    try {
        GetChipSet();  // a failed check does not stop the save
        return FillFilterSet() && SaveSchemeFile(file, &chip_, &factory_);
    } catch (const std::exception&) {
        return false;
    }
}

bool TfrmMain::LoadChipProjFile(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    bool ok = false;
    loading_ = true;
    try {
        ok = LoadSchemeFile(file, &chip_, &factory_) && SetChipSet() && RestoreFilterSet();
    } catch (const std::exception&) {
        ok = false;
    }
    loading_ = false;
    ChipChanged();
    SetProjModified(false);
    return ok;
}

bool TfrmMain::SaveProjCommand() {
    QString name = cbxIssue->currentText().trimmed() + Q(CurLottery ? CurLottery->LotName : std::string()) +
                   QStringLiteral("投注方案");
    QString f = ChooseSaveFile(this, kProjFilter, ChipFileDir(), name, "zcp");
    if (f.isEmpty()) return false;
    if (SaveChipProjFile(S(f))) {
        projFile_ = f;
        SetProjModified(false);
        ShowMsg(QStringLiteral("保存投注方案成功！"), this);
        return true;
    }
    ShowWarn(QStringLiteral("保存投注方案失败，请检查设置条件是否正确！"), this);
    return false;
}

void TfrmMain::OpenProjCommand() {
    if (!Check4NewProj()) return;
    QString f = ChooseOpenFile(this, kProjFilter, ChipFileDir());
    if (f.isEmpty()) return;
    const bool ok = LoadChipProjFile(S(f));
    if (ok) projFile_ = f;
    RefreshTitle();
    if (!ok) ShowWarn(QStringLiteral("投注方案调出失败，请检查文件是否正确！"), this);
}

void TfrmMain::SaveResultCommand() {
    if (!ResultChips || !ResultChips->IsResultExists(true)) return;
    QString name = Q(CurLottery ? CurLottery->LotName : std::string()) + cbxIssue->currentText().trimmed() +
                   QStringLiteral("投注结果");
    QString f = ChooseSaveFile(this, kResultSaveFilter, ChipFileDir(), name, "txt");
    if (f.isEmpty()) return;
    if (ResultChips->SaveToFile(S(f))) {
        ShowMsg(QStringLiteral("投注结果保存成功！"), this);
    } else {
        // Why, when the stream knows (a media list that cannot be written, a folder that refuses it).
        const QString why = Q(ResultChips->LastError()).left(120);
        ShowWarn(QStringLiteral("对不起，投注结果保存失败！") + (why.isEmpty() ? QString() : "\r\n" + why), this);
    }
}

void TfrmMain::LoadResultCommand() {
    QString f = ChooseOpenFile(this, kResultOpenFilter, ChipFileDir());
    if (f.isEmpty() || !QFileInfo::exists(f)) return;
    // The file is read once on the side first: one that cannot be read, or that holds no bet at
    // all, is refused and the current result set stays as it is.
    SetWait();
    TChipStream probe;
    const int64_t lines = probe.LoadFromFile(S(f));
    RestoreCursor();
    if (lines < 0) {
        QString why = Q(probe.LastError()).left(120);
        ShowWarn(Q(kMsgOpenResultFailed) + (why.isEmpty() ? QString() : "\r\n" + why), this);
        return;
    }
    if (lines == 0) {
        ShowWarn(kMsgNoResultInFile, this);
        return;
    }
    actUndo->setEnabled(UnDoList->DoRecord());
    SetWait();
    const int64_t n = ResultChips->LoadFromFile(S(f));
    RestoreCursor();
    if (n < 0) {
        ShowWarn(Q(kMsgOpenResultFailed), this);
        return;
    }
    AssignResult(1, true);
    // Lines of a text file that were not read are named, not dropped silently.
    if (!ResultChips->SkippedLines().empty()) ShowWarn(Q(SkippedLinesText(ResultChips->SkippedLines())), this);
}

// ================================================================================================
void TfrmMain::StartUp(const QStringList& args) {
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
    ChipChanged();
    cbxIssue->setFocus();
    SetProjModified(false);
    StartDataMarkCheck(this);
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    if (TfrmProgress::Running() || !Check4NewProj()) {
        e->ignore();
        return;
    }
    hide();
    if (SysIni ? SysIni->ReadBool(kSysSection, "AutoLoadProj", true) : true) SaveChipProjFile(LastProjFileName);
    e->accept();
}

}  // namespace qzd::gui
