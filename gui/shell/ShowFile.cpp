/*
 * Opens things with the desktop: addresses and folders through QDesktopServices, a file shown
 * selected in the platform's file browser, a folder chosen in a dialog, and the first installed
 * program from a candidate list. Each desktop-facing step (URL, file selection, folder dialog) has
 * a hook that tests set to answer instead. ShowFile tries to select the file and falls back to
 * opening its folder; ShowFileSaveOk asks the user first. The notepad and calculator menu entries
 * register during static initialization.
 */
#include "shell/ShowFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#if defined(QZD_HAVE_DBUS) && !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

#include "main/FeatureHooks.h"
#include "shell/AppPaths.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

// Empty until set; while set, no address reaches the desktop.
TOpenUrlHook& OpenUrlHook() {
    static TOpenUrlHook hook;
    return hook;
}

bool OpenDesktopUrl(const QUrl& url) {
    if (OpenUrlHook()) return OpenUrlHook()(url);
    return QDesktopServices::openUrl(url);
}

bool OpenURL(const QString& address) {
    const QString a = address.trimmed();
    // A blank or whitespace-only address fails without calling the desktop.
    if (a.isEmpty()) return false;
    // fromUserInput turns a bare host name into an http URL and a local path into a file URL.
    return OpenDesktopUrl(QUrl::fromUserInput(a));
}

TSelectFileHook& SelectFileHook() {
    static TSelectFileHook hook;
    return hook;
}

namespace {

bool OpenFolder(const QString& folder) { return OpenDesktopUrl(QUrl::fromLocalFile(folder)); }

// Asks the desktop's file browser to show the file's folder with the file selected; false when
// this desktop has no such request. Where the answer comes later (D-Bus), a refusal then opens
// the folder alone.
bool SelectInFileBrowser(const QString& file) {
    // When the hook is set, its answer replaces the platform request entirely.
    if (SelectFileHook()) return SelectFileHook()(file);
#if defined(Q_OS_WIN)
    // Explorer reads "/select,<path>" as one argument with the path quoted in it.
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    // Native arguments pass through unchanged, so the quotes around the path survive; the result
    // says only whether Explorer started, not whether it found the file.
    explorer.setNativeArguments("/select,\"" + QDir::toNativeSeparators(file) + "\"");
    return explorer.startDetached();
#elif defined(Q_OS_MACOS)
    // "open -R" reveals the file in Finder.
    return QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("-R"), file});
#elif defined(QZD_HAVE_DBUS)
    // The file-manager interface of the free desktops (Nautilus, Dolphin, Nemo, Caja, Thunar…).
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus this returns false, so ShowFile opens the folder instead.
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, left empty here.
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    // The call times out after 5000 ms; the watcher deletes itself in its finished handler.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    const QString folder = QFileInfo(file).absolutePath();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* w) {
        if (w->isError()) OpenFolder(folder);
        w->deleteLater();
    });
    // True only means the request was sent; a refusal arrives later and opens the folder there.
    return true;
#else
    return false;
#endif
}

}  // namespace

bool ShowFile(const QString& path) {
    const QFileInfo info(path);
    // A folder is opened itself rather than shown inside its parent.
    if (info.isDir()) return OpenFolder(info.absoluteFilePath());
    // When the path is not an existing file or the selection request fails, the parent folder is
    // opened.
    if (info.isFile() && SelectInFileBrowser(info.absoluteFilePath())) return true;
    return OpenFolder(info.absolutePath());
}

void ShowFileSaveOk(const QString& path) {
    // "No" is preselected, so only an explicit Yes opens the folder.
    if (ShowQuestionBox(QStringLiteral("文件保存完毕！是否打开保存目录？"), QStringLiteral("提示"), QMessageBox::No))
        ShowFile(path);
}

TFolderDialogHook& FolderDialogHook() {
    static TFolderDialogHook hook;
    return hook;
}

QString ChooseFolder(QWidget* owner, const QString& title, const QString& initialDir) {
    // An empty or nonexistent initialDir starts the dialog in the application folder.
    const QString start = QFileInfo(initialDir).isDir() ? initialDir : QString::fromStdString(AppDir());
    const QString chosen = FolderDialogHook() ? FolderDialogHook()(title, start)
                                              : QFileDialog::getExistingDirectory(owner, title, start);
    if (chosen.isEmpty()) return {};
    // The hook may return any text, so the result is checked; the message shows at most 80
    // characters of it.
    if (!QFileInfo(chosen).isDir()) {
        ShowWarn(QString("\"%1\" is an invalid path").arg(chosen.left(80)), owner);
        return {};
    }
    const QString dir = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    // The result always ends in '/', e.g. "/home/u/data/../out" becomes "/home/u/out/".
    return dir.endsWith('/') ? dir : dir + '/';
}

bool StartDesktopProgram(const std::vector<TDesktopProgram>& candidates) {
    for (const TDesktopProgram& p : candidates) {
        // findExecutable searches PATH; list order is the preference, and the first program that
        // starts ends the search.
        const QString exe = QStandardPaths::findExecutable(p.Name);
        if (!exe.isEmpty() && QProcess::startDetached(exe, p.Args)) return true;
    }
    // Warns only when no candidate could be found and started.
    ShowWarn(QStringLiteral("对不起，欲打开的程序不存在！"));
    return false;
}

const std::vector<TDesktopProgram>& NotepadPrograms() {
    static const std::vector<TDesktopProgram> list = {
        {"gnome-text-editor", {}}, {"gedit", {}}, {"kwrite", {}},     {"kate", {}},       {"mousepad", {}},
        {"pluma", {}},             {"xed", {}},   {"featherpad", {}}, {"leafpad", {}},    {"xedit", {}}};
    return list;
}

const std::vector<TDesktopProgram>& CalculatorPrograms() {
    static const std::vector<TDesktopProgram> list = {
        {"gnome-calculator", {}}, {"kcalc", {}}, {"galculator", {}}, {"qalculate-gtk", {}},
        {"qalculate-qt", {}},     {"mate-calc", {}}, {"xcalc", {}}};
    return list;
}

const std::vector<TDesktopProgram>& DisplaySettingsPrograms() {
    // Args open a specific panel, e.g. the display page of the GNOME settings.
    static const std::vector<TDesktopProgram> list = {{"gnome-control-center", {"display"}},
                                                      {"systemsettings", {"kcm_kscreen"}},
                                                      {"xfce4-display-settings", {}},
                                                      {"lxqt-config-monitor", {}},
                                                      {"arandr", {}}};
    return list;
}

namespace {
// Static registrars add these menu commands when the program starts.
const TMenuRegistrar regNotepad("记事本", [](TfrmMain&) { StartDesktopProgram(NotepadPrograms()); });
const TMenuRegistrar regCalculator("计算器", [](TfrmMain&) { StartDesktopProgram(CalculatorPrograms()); });
}  // namespace

}  // namespace qzd::gui
