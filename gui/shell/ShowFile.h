#pragma once
// The desktop's own programs, reached from the app: the file browser on a saved file, the web
// browser on an address, the folder chooser, and small tools (text editor, calculator, display
// settings). Nothing here goes through a shell: programs are started with their arguments as
// they are, addresses and files are handed to the desktop as URLs.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <vector>

class QWidget;

namespace qzd::gui {

// Tests see what would be opened instead of a program opening it: url -> whether it opened.
using TOpenUrlHook = std::function<bool(const QUrl&)>;
TOpenUrlHook& OpenUrlHook();
// Hands a URL to the desktop (through the hook when set).
bool OpenDesktopUrl(const QUrl& url);

// Opens a web address in the web browser; the text is trimmed, an empty one does nothing.
bool OpenURL(const QString& address);

// Tests see which file the file browser would be asked to select: path -> whether it took it.
using TSelectFileHook = std::function<bool(const QString&)>;
TSelectFileHook& SelectFileHook();

// Opens the file browser on a folder, or on the folder of a file with the file selected (where
// the desktop offers that; else on the folder alone).
bool ShowFile(const QString& path);
// "文件保存完毕！是否打开保存目录？" (title "提示", 否 preselected); on 是 ShowFile(path).
void ShowFileSaveOk(const QString& path);

// The folder chooser: a folder picked by the user, with a trailing '/'; "" on cancel. A folder
// that does not exist is refused with "\"<folder>\" is an invalid path". Starts in initialDir
// when it exists, else in the application folder.
QString ChooseFolder(QWidget* owner, const QString& title, const QString& initialDir);
// Tests answer the folder chooser through this hook: (title, starting folder) -> folder.
using TFolderDialogHook = std::function<QString(const QString& title, const QString& dir)>;
TFolderDialogHook& FolderDialogHook();

// A program of the desktop and its arguments.
struct TDesktopProgram {
    QString Name;
    QStringList Args;
};
// Starts the first of the programs found on the search path; false (and "对不起，欲打开的程序不存在！")
// when none is there or none starts.
bool StartDesktopProgram(const std::vector<TDesktopProgram>& candidates);
// The text editor, the calculator and the display settings of the common desktops.
const std::vector<TDesktopProgram>& NotepadPrograms();
const std::vector<TDesktopProgram>& CalculatorPrograms();
const std::vector<TDesktopProgram>& DisplaySettingsPrograms();

}  // namespace qzd::gui
