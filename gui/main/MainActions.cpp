/*
 * Turns a static table of rows into the main window's menu bar, submenus, toolbar and actions.
 * MakeRows lists every menu, entry and separator in display order, and MainActionRows builds that
 * table once and keeps it for the rest of the program. BuildMainActions walks the table. It
 * creates each menu where its Where caption points and each action through MakeAction, which binds
 * either the row's own command or the handler registered for its caption. Menus are found by
 * caption as they are created, so a menu row must come before the rows placed in it. The returned
 * hashes give the window its named actions and menus.
 */
#include "main/MainActions.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "chip/ChipFrames.h"
#include "data/SampleDataPrompt.h"
#include "main/MainWindow.h"
#include "plugin/PluginHost.h"
#include "shell/AboutForm.h"
#include "shell/ConfigForm.h"

namespace qzd::gui {

namespace {
// Builds a menu row: Where names the parent (kMenuBar for a top-level menu, or the caption of an
// earlier menu for a submenu), and Fill, if given, runs once the menu is in place.
TActionRow MenuRow(const char* where, const char* title, const char* name = "", TMenuFill fill = {}) {
    TActionRow r;
    r.Kind = TActionRow::Menu;
    r.Where = where;
    r.Caption = title;
    r.Name = name;
    r.Fill = std::move(fill);
    return r;
}
// Kind keeps its default Entry. An empty Run leaves the command to the handler registered for the
// caption, and an empty key means no shortcut.
TActionRow Entry(const char* where, const char* caption, const char* name = "", const char* key = "",
                 TMenuHandler run = {}) {
    TActionRow r;
    r.Where = where;
    r.Caption = caption;
    r.Name = name;
    r.Key = key;
    r.Run = std::move(run);
    return r;
}
// Only Kind and Where matter here; the builder reads neither the caption nor the name of a
// separator.
TActionRow Sep(const char* where) {
    TActionRow r;
    r.Kind = TActionRow::Separator;
    r.Where = where;
    return r;
}
// A command of the window without arguments.
TMenuHandler Cmd(void (TfrmMain::*f)()) {
    // The member pointer is applied to the window passed in when the action fires.
    return [f](TfrmMain& w) { (w.*f)(); };
}
// The kind number goes unchanged to ResultShrink: 101 to 103 are used by the free-shrink submenu,
// 1 to 6 by the result-shrink submenu.
TMenuHandler Shrink(int kind) {
    return [kind](TfrmMain& w) { w.ResultShrink(kind); };
}
// A toolbar button that stands for a menu entry runs that entry.
TMenuHandler Trigger(QAction* TfrmMain::*act) {
    // The member is read when the button is clicked, so BuildActions only has to set it before the
    // first click, not before the toolbar row is built.
    return [act](TfrmMain& w) { (w.*act)->trigger(); };
}

// Shared by the help entry and the toolbar button, which are separate actions running the same
// command.
TMenuHandler About() {
    return [](TfrmMain& w) { ShowAboutWindow(&w); };
}

// Rows refer to their menu through these constants, and the builder matches Where against menu
// titles by text, so a caption can change here without breaking the lookup; two menus with the
// same caption would collide.
const char* const kFile = "文件(&F)";
const char* const kChip = "投注(&B)";
const char* const kFilter = "过滤(&L)";
const char* const kResult = "结果(&R)";
const char* const kFree = "自由缩水";
const char* const kShrink = "投注结果缩水";
const char* const kSort = "投注结果排序";
const char* const kData = "数据(&D)";
const char* const kStat = "统计(&S)";
const char* const kTools = "工具(&T)";
const char* const kHelp = "帮助(&H)";

// Order matters twice. A menu row must come before any row placed in it, and a repeated name shows
// an earlier action again instead of making a new one. For example, actLoadResult and
// actSaveResult appear under both the file and the result menus and share one action each, so the
// F12 shortcut set by the file row also holds in the result menu.
std::vector<TActionRow> MakeRows() {
    std::vector<TActionRow> rows = {
        MenuRow(kMenuBar, kFile),
        Entry(kFile, "新建投注方案", "actNew", "", Cmd(&TfrmMain::NewProj)),
        Entry(kFile, "调出投注方案", "actOpenProj", "Ctrl+O", Cmd(&TfrmMain::OpenProjCommand)),
        Entry(kFile, "保存投注方案", "actSaveProj", "Ctrl+S", [](TfrmMain& w) { w.SaveProjCommand(); }),
        Sep(kFile),
        Entry(kFile, "调出投注设置", "actLoadChipSet", "", Cmd(&TfrmMain::LoadChipSetCommand)),
        Entry(kFile, "保存投注设置", "actSaveChipSet", "", Cmd(&TfrmMain::SaveChipSetCommand)),
        Entry(kFile, "调出过滤设置", "actLoadFltSet", "", Cmd(&TfrmMain::LoadFilterSetCommand)),
        Entry(kFile, "保存过滤设置", "actSaveFltSet", "", Cmd(&TfrmMain::SaveFilterSetCommand)),
        Sep(kFile),
        Entry(kFile, "调出投注结果", "actLoadResult", "", Cmd(&TfrmMain::LoadResultCommand)),
        Entry(kFile, "保存投注结果", "actSaveResult", "F12", Cmd(&TfrmMain::SaveResultCommand)),
        Sep(kFile),
        Entry(kFile, "打印", "actPrint", "F7"),
        Sep(kFile),
        Entry(kFile, "退出(&X)", "actExit", "", [](TfrmMain& w) { w.close(); }),

        MenuRow(kMenuBar, kChip, "mnuChip"),
        Entry(kChip, "投注", "actChip", "F5", Cmd(&TfrmMain::ChipExecute)),
        Entry(kChip, "号码录入", "actInput", "Ctrl+I", Cmd(&TfrmMain::InputChip)),
        Sep(kChip),
        Entry(kChip, "全部选择", "actSelectAll", "", [](TfrmMain& w) { w.fraChip->SelectAll(); }),
        Entry(kChip, "全部清除", "actClearAll", "", [](TfrmMain& w) { w.fraChip->ClearAll(); }),
        Entry(kChip, "随机选号", "actRandom", "", [](TfrmMain& w) { w.fraChip->RandChipAll(); }),
        Sep(kChip),
        Entry(kChip, "媒体回填", "actMediaBack"),

        MenuRow(kMenuBar, kFilter, "mnuFilter"),
        Entry(kFilter, "过滤", "actFilter", "F6", [](TfrmMain& w) { w.FilterExecute(); }),
        Entry(kFilter, "清空过滤条件", "actClearFilter", "", [](TfrmMain& w) { w.ClearFilter(true); }),
        Entry(kFilter, "总容错助手", "actTotalErrAssistant", "", Cmd(&TfrmMain::TotalErrAssistant)),
        Sep(kFilter),
        // The validation entries.
        Entry(kFilter, "过滤前校验"),
        Entry(kFilter, "被滤除注校验"),
        Entry(kFilter, "单注校验"),
        Entry(kFilter, "历史开奖校验"),
        Entry(kFilter, "回测", "actBacktest"),
        Sep(kFilter),
        Entry(kFilter, "批量方案过滤"),
        Entry(kFilter, "批量批量方案过滤"),
        Entry(kFilter, "24注校验选注"),
        Entry(kFilter, "过滤插件管理"),

        MenuRow(kMenuBar, kResult, "mnuResult"),
        Entry(kResult, "投注结果恢复", "actUndo", "Ctrl+Z", Cmd(&TfrmMain::Undo)),
        Entry(kResult, "投注结果重做", "actRedo", "Ctrl+Shift+Z", Cmd(&TfrmMain::Redo)),
        Sep(kResult),
        Entry(kResult, "合成复式", "actCombine", "", Cmd(&TfrmMain::CombineResult)),
        Entry(kResult, "分解复式", "actUncombine", "", Cmd(&TfrmMain::UnCombineResult)),
        Sep(kResult),
        MenuRow(kResult, kFree, "mnuFreeShrink"),
        Entry(kFree, "中8保7缩水", "actFreeShrink101", "", Shrink(101)),
        Entry(kFree, "中8保6缩水", "actFreeShrink102", "", Shrink(102)),
        Entry(kFree, "中8保5缩水", "actFreeShrink103", "", Shrink(103)),
        MenuRow(kResult, kShrink, "mnuResultShrink"),
        Entry(kShrink, "中8保7缩水", "actResultShrink1", "", Shrink(1)),
        Entry(kShrink, "中8保6缩水", "actResultShrink2", "", Shrink(2)),
        Entry(kShrink, "中8保5缩水", "actResultShrink3", "", Shrink(3)),
        Entry(kShrink, "中8保4缩水", "actResultShrink4", "", Shrink(4)),
        Entry(kShrink, "中8保3缩水", "actResultShrink5", "", Shrink(5)),
        Entry(kShrink, "中8保2缩水", "actResultShrink6", "", Shrink(6)),
        Sep(kResult),
        // Sorting and the result operations attach from their own files (gui/result/) by caption.
        MenuRow(kResult, kSort, "mnuResultSort"),
        Entry(kSort, "按字母顺序"),
        Entry(kSort, "按投注注数(由小到大)"),
        Entry(kSort, "按投注注数(由大到小)"),
        Entry(kSort, "按波胆赔率和(由小到大)"),
        Entry(kSort, "按波胆赔率和(由大到小)"),
        Entry(kSort, "按波胆赔率积(由小到大)"),
        Entry(kSort, "按波胆赔率积(由大到小)"),
        Entry(kSort, "按进球数赔率和(由小到大)"),
        Entry(kSort, "按进球数赔率和(由大到小)"),
        Entry(kSort, "按进球数赔率积(由小到大)"),
        Entry(kSort, "按进球数赔率积(由大到小)"),
        Entry(kResult, "乱序重排", "actResultRandSort"),
        Sep(kResult),
        Entry(kResult, "复制选中注(&C)", "actChipCopy"),
        Entry(kResult, "投注编辑(&E)", "actEditChip"),
        Entry(kResult, "删除选中注", "actDeleteSel"),
        Entry(kResult, "添加投注", "actChipAdd"),
        Entry(kResult, "全部清除", "actResultClear"),
        Entry(kResult, "投注结果还原", "actChipResultToFs"),
        Sep(kResult),
        Entry(kResult, "自由选注", "actRandSelect", "Ctrl+Alt+R"),
        Entry(kResult, "投注结果替换", "actResultAdjust"),
        Entry(kResult, "定位去重复结果", "actResultDelPosRepeat"),
        Entry(kResult, "过滤回收", "actFltCallback"),
        Entry(kResult, "合并投注", "actResultUnite"),
        Sep(kResult),
        Entry(kResult, "投注结果统计", "actResultCodeStat"),
        Sep(kResult),
        Entry(kResult, "调出投注结果", "actLoadResult"),
        Entry(kResult, "保存投注结果", "actSaveResult"),

        MenuRow(kMenuBar, kData),
        Entry(kData, "数据更新"),
        Entry(kData, "期号开奖数据下载"),
        Sep(kData),
        Entry(kData, "开奖记录维护", "actKjRec", "Ctrl+E"),
        Entry(kData, "对阵表维护"),
        Entry(kData, "赔率数据维护"),
        Entry(kData, "媒体数据维护"),
        Entry(kData, "导入示例数据", "actLoadSampleData", "",
              [](TfrmMain& w) {
                  // The issue list is refreshed only when the sample load reports success.
                  if (LoadSampleDataWithProgress(&w)) w.RefreshIssues();
              }),
        Sep(kData),
        Entry(kData, "显示当前期号", "mnuDataRefreshIssue", "", Cmd(&TfrmMain::RefreshIssues)),

        MenuRow(kMenuBar, kStat),
        Entry(kStat, "数据统计图表", "", "Ctrl+F2"),
        Entry(kStat, "历史数据统计"),
        Entry(kStat, "历史媒体统计"),
        Entry(kStat, "号码分布统计"),
        Entry(kStat, "投注助手", "", "Ctrl+F1"),

        MenuRow(kMenuBar, kTools),
        Entry(kTools, "系统设置", "actConfig", "",
              [](TfrmMain& w) {
                  // A modal dialog on the stack: exec blocks until it closes, and the dialog is
                  // destroyed on return.
                  TfrmConfig dlg(&w);
                  dlg.exec();
              }),
        Entry(kTools, "统计参数设置"),
        Entry(kTools, "媒体过滤模板"),
        Entry(kTools, "媒体对比模板"),
        Entry(kTools, "比赛信息维护"),
        Entry(kTools, "记事本"),
        Entry(kTools, "计算器"),
        MenuRow(kTools, "功能插件", "mnuDllApp", [](TfrmMain& w, QMenu* m) { CreateDllAppMenu(w, m); }),

        MenuRow(kMenuBar, kHelp),
        Entry(kHelp, "帮助", "", "F1"),
        Entry(kHelp, "意见反馈"),
        Entry(kHelp, "软件在线升级"),
        Sep(kHelp),
        Entry(kHelp, "关于 ...", "actAbout", "", About()),
        Entry(kMenuBar, "Vantor其他软件下载"),

        Entry(kToolBar, "调出方案", "tbOpenProj", "", Trigger(&TfrmMain::actOpenProj)),
        Entry(kToolBar, "保存方案", "tbSaveProj", "", Trigger(&TfrmMain::actSaveProj)),
        Sep(kToolBar),
        Entry(kToolBar, "中奖查询", "actWinQuery", "F3"),
        Entry(kToolBar, "数据维护", "tbData"),
        Entry(kToolBar, "号码分布", "tbCodeStat"),
        Sep(kToolBar),
        Entry(kToolBar, "关于", "tbAbout", "", About()),
    };
    return rows;
}

// Key and Icon are tested by their first character, so an empty string skips the setting. The
// command is the row's Run if set, otherwise the handler FindMenuHandler returns for the caption.
// That handler is copied into the connection, so the command is fixed when the action is built,
// and a caption with no handler at that moment gives a disabled action.
QAction* MakeAction(TfrmMain& w, const TActionRow& row) {
    const QString caption = QString::fromUtf8(row.Caption);
    auto* a = new QAction(caption, &w);
    a->setObjectName(QString::fromUtf8(row.Name));
    if (*row.Key) a->setShortcut(QKeySequence(QString::fromUtf8(row.Key), QKeySequence::PortableText));
    if (*row.Icon) a->setIcon(QIcon(QString::fromUtf8(row.Icon)));
    const TMenuHandler* run = row.Run ? &row.Run : FindMenuHandler(caption);
    if (run)
        QObject::connect(a, &QAction::triggered, &w, [&w, handler = *run] { handler(w); });
    else
        a->setEnabled(false);  // until its window exists
    return a;
}
}  // namespace

// A function-local static: the table is built on the first call and lives for the rest of the
// program, so the Run and Fill functions that MakeAction reads from it stay valid.
const std::vector<TActionRow>& MainActionRows() {
    static const std::vector<TActionRow> rows = MakeRows();
    return rows;
}

// byTitle maps each menu caption created so far to its QMenu, so a later row's Where finds its
// parent; with duplicate captions the later menu would win. toolBar() creates the toolbar on the
// first toolbar row, so a table without toolbar rows adds none.
TMainActions BuildMainActions(TfrmMain& w, const std::vector<TActionRow>& rows) {
    TMainActions out;
    QHash<QString, QMenu*> byTitle;
    QToolBar* tb = nullptr;
    auto toolBar = [&] {
        if (!tb) {
            tb = w.addToolBar(QStringLiteral("工具栏"));
            tb->setObjectName("tbMain");
            tb->setMovable(false);
            tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        return tb;
    };
    for (const TActionRow& row : rows) {
        const QString where = QString::fromUtf8(row.Where);
        // An empty Where means the menu bar itself, and text equal to kToolBar means the toolbar.
        // Anything else must be an earlier menu's caption, which is asserted in debug builds.
        const bool onBar = where.isEmpty(), onTools = where == QLatin1String(kToolBar);
        QMenu* menu = onBar || onTools ? nullptr : byTitle.value(where);
        Q_ASSERT(onBar || onTools || menu);
        if (row.Kind == TActionRow::Separator) {
            // A separator aimed at the bar itself is dropped, as is one whose menu lookup gave
            // null.
            if (onTools) toolBar()->addSeparator();
            else if (menu) menu->addSeparator();
            continue;
        }
        if (row.Kind == TActionRow::Menu) {
            QMenu* m = onBar ? w.menuBar()->addMenu(QString::fromUtf8(row.Caption))
                             : menu->addMenu(QString::fromUtf8(row.Caption));
            m->setObjectName(QString::fromUtf8(row.Name));
            // Registered by caption so that later rows can be placed in this menu; only named
            // menus are handed back to the window in Menus.
            byTitle.insert(QString::fromUtf8(row.Caption), m);
            if (*row.Name) out.Menus.insert(m->objectName(), m);
            // Fill runs after the menu is already in its parent; the plug-in menu lists its
            // entries this way.
            if (row.Fill) row.Fill(w, m);
            continue;
        }
        // A name already in Actions reuses that action, so the later row's caption, key and
        // command are ignored. An unnamed entry always gets a fresh action and is not returned.
        QAction* a = *row.Name ? out.Actions.value(QString::fromUtf8(row.Name)) : nullptr;
        if (!a) a = MakeAction(w, row);
        if (*row.Name) out.Actions.insert(a->objectName(), a);
        if (onTools) toolBar()->addAction(a);
        else if (onBar) w.menuBar()->addAction(a);
        else menu->addAction(a);
    }
    return out;
}

}  // namespace qzd::gui
