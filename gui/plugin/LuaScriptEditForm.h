#pragma once
// The script editor of script filter plug-ins (Lua脚本过滤): the script, a syntax check, and a
// trial on one line. The plug-in itself checks and runs the script, on the worker thread behind
// the progress window (取消 stops a slow script); this window only shows it.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

#include "shell/FormBase.h"

namespace qzd {
class TDllFilterBase;
}

namespace qzd::gui {

class TfrmLuaScriptEdit : public TfrmBase {
    Q_OBJECT
public:
    TfrmLuaScriptEdit(TDllFilterBase& filter, const QString& caption, const QString& script, QWidget* parent = nullptr);

    // 语法检查: true when the script loads; the outcome is shown in lblResult.
    bool Check();
    // 试运行 on the line of edtLine; true when the script ran.
    bool Trial();
    // Shows the window; the edited script after 确定, nothing after 取消.
    static std::optional<std::string> Edit(TDllFilterBase& filter, const std::string& caption, const std::string& script,
                                           QWidget* parent);

    QPlainTextEdit* edtScript = nullptr;
    QLineEdit* edtLine = nullptr;
    QLabel* lblResult = nullptr;
    QPushButton *btnCheck = nullptr, *btnTrial = nullptr, *btnOk = nullptr, *btnCancel = nullptr;

private:
    TDllFilterBase& filter_;
};

// A script that has not been written yet starts from this one.
extern const char* const kLuaScriptTemplate;

}  // namespace qzd::gui
