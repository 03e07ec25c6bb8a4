/*
 * Provides the common dialog base and its helpers. TfrmBase attaches help on first show and, when
 * keepState_ is set, loads per-control state from the section named after its object name, saving
 * it again in done. LoadWinState and WriteControls walk named child widgets and handle them by
 * type: checkable buttons, combo boxes, line edits, spin boxes and tab widgets. TIniBatch suspends
 * autosave so a group of writes ends in one save. The file choosers turn "description|pat;pat"
 * filters into Qt's format and can be redirected by a hook.
 */
#include "shell/FormBase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "model/LotteryGlobals.h"
#include "shell/Help.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

// Window state is kept in the system settings file.
TExtIniFile* WinStateIni() { return SysIni; }

namespace {
// Unnamed controls, the inner parts of compound controls ("qt_…") and opted-out controls.
bool Skips(QWidget* w) {
    const QString n = w->objectName();
    // Setting the property noState to true on a widget opts it out.
    return n.isEmpty() || n.startsWith("qt_") || w->property("noState").toBool();
}
}  // namespace

void LoadWinState(QWidget* root, const QString& section) {
    TExtIniFile* ini = WinStateIni();
    if (!ini || !root) return;
    const std::string sec = S(section);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (Skips(w)) continue;
        const std::string key = S(w->objectName());
        // A missing key leaves the control's current value, so the form's defaults stand.
        if (!ini->ValueExists(sec, key)) continue;
        // A non-checkable button matches no branch and is not touched.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
            b->setChecked(ini->ReadBool(sec, key, b->isChecked()));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) {
                c->setCurrentText(Q(ini->ReadString(sec, key)));
            } else {
                // A non-editable combo is matched by item text, not index; unknown text leaves the
                // selection as it is.
                int i = c->findText(Q(ini->ReadString(sec, key)));
                if (i >= 0) c->setCurrentIndex(i);
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The edit field inside a combo box is skipped, because the combo's own branch handles
            // that value.
            if (!e->parent() || !qobject_cast<QComboBox*>(e->parent())) e->setText(Q(ini->ReadString(sec, key)));
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            s->setValue(ini->ReadInteger(sec, key, s->value()));
        } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
            int i = ini->ReadInteger(sec, key, t->currentIndex());
            // The tab index is used only when it falls within the existing tabs.
            if (i >= 0 && i < t->count()) t->setCurrentIndex(i);
        }
    }
}

namespace {
// Writes every named control of a handled type, whether or not a key existed before.
void WriteControls(TExtIniFile& ini, QWidget* root, const std::string& sec) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (Skips(w)) continue;
        const std::string key = S(w->objectName());
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
            ini.WriteBool(sec, key, b->isChecked());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Combos are saved as text, matching how LoadWinState finds them.
            ini.WriteString(sec, key, S(c->currentText()));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!e->parent() || !qobject_cast<QComboBox*>(e->parent())) ini.WriteString(sec, key, S(e->text()));
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            ini.WriteInteger(sec, key, s->value());
        } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
            ini.WriteInteger(sec, key, t->currentIndex());
        }
    }
}
}  // namespace

TIniBatch::TIniBatch(TExtIniFile* ini) : ini_(ini) {
    if (!ini_) return;
    // The caller's autosave state is remembered and then turned off, so the writes accumulate.
    autoSave_ = ini_->AutoSave();
    ini_->SetAutoSave(false);
}

TIniBatch::~TIniBatch() {
    if (!ini_) return;
    ini_->SetAutoSave(autoSave_);
    // Saves once only if autosave was on. In nested batches the inner one sees autosave off and
    // does not save; the outer one does the single save.
    if (autoSave_) ini_->Save();
}

void SaveWinState(QWidget* root, const QString& section) {
    TExtIniFile* ini = WinStateIni();
    if (!ini || !root) return;
    TIniBatch batch(ini);  // one write of the file for the whole window
    WriteControls(*ini, root, S(section));
}

TfrmBase::TfrmBase(QWidget* parent) : QDialog(parent) {
    // Removes the title-bar help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void TfrmBase::showEvent(QShowEvent* e) {
    if (!helpAttached_) {
        helpAttached_ = true;
        // Help is attached only once, on the first show.
        AttachHelp(*this);  // the window's controls exist by now
    }
    if (keepState_ && !stateLoaded_) {
        stateLoaded_ = true;
        // State is loaded only once, on the first show.
        LoadWinState(this, objectName());
    }
    QDialog::showEvent(e);
}

void TfrmBase::done(int r) {
    // Runs for both accept and reject. State is saved only if it was loaded, so a window never
    // shown cannot overwrite the stored values with defaults.
    if (keepState_ && stateLoaded_) SaveWinState(this, objectName());
    QDialog::done(r);
}

QString ConvertFileFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    // Parts are read in pairs, and a trailing unpaired part is ignored: "Text|*.txt;*.csv|All|*.*"
    // becomes "Text (*.txt *.csv);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList pats = parts[i + 1].split(';', Qt::SkipEmptyParts);
        QString desc = parts[i];
        // The description already names the patterns: keep it and let the dialog read them.
        out << desc + " (" + pats.join(' ') + ")";
    }
    return out.join(";;");
}

TFileDialogHook& FileDialogHook() {
    static TFileDialogHook hook;
    return hook;
}

QString ChooseOpenFile(QWidget* owner, const QString& filter, const QString& dir, bool multiSelect) {
    // The hook replaces the dialog; it is called with save set to false and no file name, and
    // multiSelect is not passed to it.
    if (FileDialogHook()) return FileDialogHook()(false, filter, dir, {});
    // Multiple chosen files are joined with newlines.
    if (multiSelect) return QFileDialog::getOpenFileNames(owner, {}, dir, ConvertFileFilter(filter)).join('\n');
    return QFileDialog::getOpenFileName(owner, {}, dir, ConvertFileFilter(filter));
}

QString ChooseSaveFile(QWidget* owner, const QString& filter, const QString& dir, const QString& name,
                       const QString& defExt, int* filterIndex) {
    QString file;
    if (FileDialogHook()) {
        file = FileDialogHook()(true, filter, dir, name);
        // The hook path always reports filter index 0.
        if (filterIndex) *filterIndex = 0;
    } else {
        QFileDialog dlg(owner, {}, dir, ConvertFileFilter(filter));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // Qt's overwrite prompt is off because the question is asked below, after the default
        // extension has been added.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.selectFile(name);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
        file = dlg.selectedFiles().first();
        // Gives -1 if the chosen filter is not found in the list.
        if (filterIndex) *filterIndex = dlg.nameFilters().indexOf(dlg.selectedNameFilter());
    }
    if (file.isEmpty()) return {};
    // The extension is added only when the file name has no dot: "report" with "txt" becomes
    // "report.txt", while "a.b" stays as it is.
    if (!QFileInfo(file).fileName().contains('.') && !defExt.isEmpty()) file += "." + defExt;
    // Asked on both the dialog and hook paths; any answer other than Yes returns an empty string.
    if (QFileInfo::exists(file)) {
        if (ShowQuestion(QStringLiteral("该文件已经存在,确实要覆盖吗？\n") + file, QMessageBox::Yes | QMessageBox::No,
                         owner, QMessageBox::No) != QMessageBox::Yes)
            return {};
    }
    return file;
}

}  // namespace qzd::gui
