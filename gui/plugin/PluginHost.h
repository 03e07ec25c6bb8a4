#pragma once
// The plug-ins in the desktop app: the function plug-in menu (功能插件), running a function
// plug-in on the result set, the match information library (比赛信息维护), and what the plug-in
// host asks of the window (messages, the filter assistant, the script editor, the teams text).
#include <QString>

class QMenu;
class QWidget;

namespace qzd::gui {

class TfrmMain;

// Fills menu with "功能插件管理", a separator and one item per registered function plug-in
// (caption = its name, tool tip = its library); connects the plug-in host to the window. Answers
// the number of plug-in items made.
int CreateDllAppMenu(TfrmMain& main, QMenu* menu);
// Runs a function plug-in on the main result set: undo snapshot, compound records expanded, the
// set written to the main result file, RunApp, and the file read back when the plug-in changed it.
void RunApp(TfrmMain& main, const QString& library);
// Opens the plug-in manager in the work type (0 filter plug-ins, 1 function plug-ins).
void ShowDllManager(QWidget* parent, int workType);

}  // namespace qzd::gui
