#pragma once
// Message functions of the desktop app. Every box is modal and titled "系统提示" (the task-dialog
// kind defaults to "提示信息"). Tests install a hook that answers instead of the user.
#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace qzd::gui {

enum class TMsgKind { Info, Warning, Question, Box, BoxQuestion };

// When set, every message goes here instead of a window: (kind, text, buttons) -> pressed button.
using TMsgHook = std::function<QMessageBox::StandardButton(TMsgKind, const QString&, QMessageBox::StandardButtons)>;
TMsgHook& MsgHook();

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Information box, "系统提示", OK.
void ShowMsg(const QString& text, QWidget* owner = nullptr);
// Warning box, "系统提示".
void ShowWarn(const QString& text, QWidget* owner = nullptr);
// Question box, "系统提示", with the caller's buttons; returns the pressed button.
QMessageBox::StandardButton ShowQuestion(const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                         QWidget* owner = nullptr,
                                         QMessageBox::StandardButton def = QMessageBox::NoButton);

// Task-dialog kind: one button "关闭" / buttons "是" and "否" (true for "是").
void ShowBox(const QString& text, const QString& title = QStringLiteral("提示信息"));
bool ShowQuestionBox(const QString& text, const QString& title = QStringLiteral("提示信息"),
                     QMessageBox::StandardButton def = QMessageBox::NoButton);

// Number boxes: digits and backspace pass; copy/paste control keys are dropped silently; any
// other key is dropped after "请输入有效数字（0~9）!". Returns whether the key passes.
bool DoIntegerKeyPress(QChar key);

}  // namespace qzd::gui
