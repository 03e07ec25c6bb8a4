#pragma once
// Window bases. Every dialog derives from TfrmBase; windows that open or save files derive from
// TfrmFileBase.
//
// Window state: the controls of a window keep their state in qzd.ini, one section per window
// (the window's objectName), one key per control (the control's objectName). LoadWinState and
// SaveWinState are the one mechanism for it; a control opts out with the property "noState".
#include <QDialog>
#include <QString>
#include <functional>

namespace qzd {
class TExtIniFile;
}

namespace qzd::gui {

// The settings file the window state goes to: the shared qzd.ini (nullptr before start-up).
TExtIniFile* WinStateIni();

// A batch of writes to a settings file that is written once, when the batch ends (instead of
// once per value when the file saves itself on every change).
class TIniBatch {
public:
    explicit TIniBatch(TExtIniFile* ini);
    ~TIniBatch();
    TIniBatch(const TIniBatch&) = delete;
    TIniBatch& operator=(const TIniBatch&) = delete;

private:
    TExtIniFile* ini_;
    bool autoSave_ = false;
};

// Reads / writes the state of every named check box, radio button, drop-down, line edit, spin box
// and tab page under root, keyed by objectName in the section.
void LoadWinState(QWidget* root, const QString& section);
void SaveWinState(QWidget* root, const QString& section);

class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget* parent = nullptr);
    // Whether the window keeps its control state in qzd.ini (off by default; a window turns it on).
    void SetKeepState(bool on) { keepState_ = on; }

    // Help topic of the window: F1 and the help button "btnHelp" open it (see shell/Help.h).
    int HelpContext = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    bool keepState_ = false;
    bool stateLoaded_ = false;
    bool helpAttached_ = false;
};

// Dialog filters use the form "description|patterns|description|patterns" with patterns
// separated by ";" (as in "投注方案文件(*.zcp)|*.zcp").
QString ConvertFileFilter(const QString& filter);

// Tests answer file dialogs through this hook: (save?, filter, folder, proposed name) -> path
// ("" = cancelled).
using TFileDialogHook = std::function<QString(bool save, const QString& filter, const QString& dir, const QString& name)>;
TFileDialogHook& FileDialogHook();

class TfrmFileBase : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmFileBase(QWidget* parent = nullptr) : TfrmBase(parent) {}
};

// The file dialogs of the window bases, usable by any window.
// The chosen file; with multiSelect all chosen files, one per line; "" on cancel.
QString ChooseOpenFile(QWidget* owner, const QString& filter, const QString& dir = {}, bool multiSelect = false);
// After the dialog, a name without any "." gets "." and defExt. An existing file asks
// "该文件已经存在,确实要覆盖吗？" (No preselected); No gives "". filterIndex (optional) receives the
// index of the chosen filter.
QString ChooseSaveFile(QWidget* owner, const QString& filter, const QString& dir, const QString& name,
                       const QString& defExt, int* filterIndex = nullptr);

}  // namespace qzd::gui
