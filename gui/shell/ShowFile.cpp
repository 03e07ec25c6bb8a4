#include "shell/ShowFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "main/FeatureHooks.h"
#include "shell/AppPaths.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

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
    if (a.isEmpty()) return false;
    return OpenDesktopUrl(QUrl::fromUserInput(a));
}

bool ShowFile(const QString& path) {
    const QFileInfo info(path);
    // The desktop's file browsers are opened on a folder; a file's own folder stands for it.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return OpenDesktopUrl(QUrl::fromLocalFile(folder));
}

void ShowFileSaveOk(const QString& path) {
    if (ShowQuestionBox(QStringLiteral("文件保存完毕！是否打开保存目录？"), QStringLiteral("提示"), QMessageBox::No))
        ShowFile(path);
}

TFolderDialogHook& FolderDialogHook() {
    static TFolderDialogHook hook;
    return hook;
}

QString ChooseFolder(QWidget* owner, const QString& title, const QString& initialDir) {
    const QString start = QFileInfo(initialDir).isDir() ? initialDir : QString::fromStdString(AppDir());
    const QString chosen = FolderDialogHook() ? FolderDialogHook()(title, start)
                                              : QFileDialog::getExistingDirectory(owner, title, start);
    if (chosen.isEmpty()) return {};
    if (!QFileInfo(chosen).isDir()) {
        ShowWarn(QString("\"%1\" is an invalid path").arg(chosen.left(80)), owner);
        return {};
    }
    const QString dir = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    return dir.endsWith('/') ? dir : dir + '/';
}

bool StartDesktopProgram(const std::vector<TDesktopProgram>& candidates) {
    for (const TDesktopProgram& p : candidates) {
        const QString exe = QStandardPaths::findExecutable(p.Name);
        if (!exe.isEmpty() && QProcess::startDetached(exe, p.Args)) return true;
    }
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
    static const std::vector<TDesktopProgram> list = {{"gnome-control-center", {"display"}},
                                                      {"systemsettings", {"kcm_kscreen"}},
                                                      {"xfce4-display-settings", {}},
                                                      {"lxqt-config-monitor", {}},
                                                      {"arandr", {}}};
    return list;
}

namespace {
const TMenuRegistrar regNotepad("记事本", [](TfrmMain&) { StartDesktopProgram(NotepadPrograms()); });
const TMenuRegistrar regCalculator("计算器", [](TfrmMain&) { StartDesktopProgram(CalculatorPrograms()); });
}  // namespace

}  // namespace qzd::gui
