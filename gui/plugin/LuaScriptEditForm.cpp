/*
 * Edits the script of a script filter plug-in, with a trial line and a result label. Check and
 * Trial both hand the text to the filter object through RunScriptWork. That helper runs the call
 * on the progress window's worker, unless a progress run is already active, and turns a stopped
 * run into a message. 确定 accepts only after Check passes, and Edit returns the text only for an
 * accepted dialog.
 */
#include "plugin/LuaScriptEditForm.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "filter/ProgressForm.h"
#include "plugin/DllFilter.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

// The plug-in calls filter once per line, and the number it returns counts failed conditions. With
// this template, a goal sum of 5 gives 1 and the line is dropped, while a sum of 10 gives 0 and
// the line is kept.
const char* const kLuaScriptTemplate =
    "-- line[1] .. line[8]：各位置的号码；line.text：号码串；line['进球和值']：指标值\n"
    "-- 返回不符合的条件个数（0 表示保留该注）\n"
    "function filter(line)\n"
    "  local fails = 0\n"
    "  local s = line['进球和值']\n"
    "  if s < 6 or s > 18 then fails = fails + 1 end\n"
    "  return fails\n"
    "end\n";

TfrmLuaScriptEdit::TfrmLuaScriptEdit(TDllFilterBase& filter, const QString& caption, const QString& script, QWidget* parent)
    : TfrmBase(parent), filter_(filter) {
    setObjectName("frmLuaScriptEdit");
    setWindowTitle(caption);
    auto* lay = new QVBoxLayout(this);
    edtScript = new QPlainTextEdit;
    edtScript->setObjectName("edtScript");
    edtScript->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A blank or whitespace-only script is replaced by the template; any other text is kept as is.
    edtScript->setPlainText(script.trimmed().isEmpty() ? QString::fromUtf8(kLuaScriptTemplate) : script);
    lay->addWidget(edtScript, 1);

    auto* trial = new QHBoxLayout;
    btnCheck = new QPushButton(QStringLiteral("语法检查"));
    btnCheck->setObjectName("btnCheck");
    trial->addWidget(btnCheck);
    trial->addSpacing(12);
    trial->addWidget(new QLabel(QStringLiteral("试运行号码：")));
    edtLine = new QLineEdit(QStringLiteral("01230123"));
    edtLine->setObjectName("edtLine");
    edtLine->setMaxLength(8);
    // The validator allows up to eight digits from 0 to 3, so shorter text is accepted while
    // typing; Trial checks for exactly eight.
    edtLine->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-3]{0,8}"), edtLine));
    edtLine->setFixedWidth(100);
    trial->addWidget(edtLine);
    btnTrial = new QPushButton(QStringLiteral("试运行"));
    btnTrial->setObjectName("btnTrial");
    trial->addWidget(btnTrial);
    trial->addStretch(1);
    lay->addLayout(trial);

    lblResult = new QLabel;
    lblResult->setObjectName("lblResult");
    lblResult->setWordWrap(true);
    lay->addWidget(lblResult);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定"));
    btnOk->setObjectName("btnOk");
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnCancel->setObjectName("btnCancel");
    foot->addWidget(btnOk);
    foot->addWidget(btnCancel);
    lay->addLayout(foot);

    connect(btnCheck, &QPushButton::clicked, this, [this] { Check(); });
    connect(btnTrial, &QPushButton::clicked, this, [this] { Trial(); });
    // A script that does not load is not taken: the filter would only be refused at the run.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (Check()) accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 460);
}

namespace {

// A check or trial runs the script: on the worker behind the progress window, whose 取消 stops it
// (the sandbox's limits stop it anyway).
std::string RunScriptWork(const std::function<std::string()>& call) {
    // Inside an active progress run the call runs directly on this thread, so a second progress
    // window is never opened.
    if (TfrmProgress::Running()) return call();
    TfrmProgress* p = TfrmProgress::frmProgress();
    std::string msg;
    // The third function sets up the window and the fourth runs on the worker. The work function
    // always returns true, so a false ok comes from the progress window itself.
    const bool ok = p->Work(
        nullptr, nullptr,
        [p] {
            p->SetWorkMode(true);
            p->SetLabel(QStringLiteral("正在运行脚本，请稍等..."));
        },
        [&] {
            msg = call();
            return true;
        });
    // The run message is read before the window is freed; when it is empty, the generic
    // RunFailureText({}) text is used.
    const std::string failure = TfrmProgress::RunMsg();
    TfrmProgress::frmProgressFree();
    if (!ok) return failure.empty() ? RunFailureText({}) : failure;
    return msg;
}

}  // namespace

bool TfrmLuaScriptEdit::Check() {
    const std::string script = S(edtScript->toPlainText());
    const std::string msg = RunScriptWork([&] { return filter_.CheckScript(script); });
    lblResult->setText(msg.empty() ? QStringLiteral("恭喜，脚本语法检查通过！") : Q(msg));
    // An empty message is the only sign that the script loaded.
    return msg.empty();
}

bool TfrmLuaScriptEdit::Trial() {
    // For example "0123" passes the validator but stops here with the request for a full line.
    if (edtLine->text().size() != 8) {
        lblResult->setText(QStringLiteral("对不起，请输入一个单式投注结果，例如：01230123"));
        return false;
    }
    int failures = 0;
    const std::string script = S(edtScript->toPlainText()), line = S(edtLine->text());
    // TrialScript writes failures through the reference captured by the lambda, and it is read
    // only after RunScriptWork has returned.
    const std::string msg = RunScriptWork([&] { return filter_.TrialScript(script, line, failures); });
    if (!msg.empty()) {
        lblResult->setText(Q(msg));
        return false;
    }
    lblResult->setText(failures == 0 ? QStringLiteral("%1：通过（失败次数 0）").arg(edtLine->text())
                                     : QStringLiteral("%1：失败次数 %2").arg(edtLine->text()).arg(failures));
    return true;
}

std::optional<std::string> TfrmLuaScriptEdit::Edit(TDllFilterBase& filter, const std::string& caption,
                                                   const std::string& script, QWidget* parent) {
    TfrmLuaScriptEdit dlg(filter, Q(caption), Q(script), parent);
    // 取消 or closing the window gives nullopt; 确定 only accepts after Check passed.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return S(dlg.edtScript->toPlainText());
}

}  // namespace qzd::gui
