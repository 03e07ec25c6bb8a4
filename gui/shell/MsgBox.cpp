/*
 * Every message box of the app goes through Run, which either hands the message to the test hook
 * or builds a modal QMessageBox with Chinese button captions, an optional default button and an
 * owner that falls back to the active window. The public functions only choose the kind, icon,
 * title and buttons. A box closed without a click answers Cancel when Cancel was offered, else No.
 */
#include "shell/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace qzd::gui {

// Function-local static, empty until a test assigns it; one hook serves all calls.
TMsgHook& MsgHook() {
    static TMsgHook hook;
    return hook;
}

namespace {
const QString kTitle = QStringLiteral("系统提示");

// Only the buttons present in the box get a caption; the others in the table are skipped.
void NameButtons(QMessageBox& box) {
    struct Name {
        QMessageBox::StandardButton b;
        const char* text;
    };
    static const Name names[] = {{QMessageBox::Ok, "确定"},     {QMessageBox::Cancel, "取消"},
                                 {QMessageBox::Yes, "是"},      {QMessageBox::No, "否"},
                                 {QMessageBox::Close, "关闭"}};
    for (const auto& n : names)
        if (auto* btn = box.button(n.b)) btn->setText(QString::fromUtf8(n.text));
}

QMessageBox::StandardButton Run(TMsgKind kind, QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, QWidget* owner,
                                QMessageBox::StandardButton def = QMessageBox::NoButton) {
    // The hook sees kind, text and buttons only, so title, owner and default button do not reach
    // it.
    if (MsgHook()) return MsgHook()(kind, text, buttons);
    QMessageBox box(icon, title, text, buttons, owner ? owner : QApplication::activeWindow());
    NameButtons(box);
    if (def != QMessageBox::NoButton) box.setDefaultButton(def);
    box.exec();
    auto* clicked = box.clickedButton();
    // Example: ShowQuestionBox offers Yes and No, so a box closed this way answers No and the
    // function returns false.
    if (!clicked) return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
    return box.standardButton(clicked);
}
}  // namespace

void ShowMsg(const QString& text, QWidget* owner) {
    Run(TMsgKind::Info, QMessageBox::Information, kTitle, text, QMessageBox::Ok, owner);
}

void ShowWarn(const QString& text, QWidget* owner) {
    Run(TMsgKind::Warning, QMessageBox::Warning, kTitle, text, QMessageBox::Ok, owner);
}

QMessageBox::StandardButton ShowQuestion(const QString& text, QMessageBox::StandardButtons buttons, QWidget* owner,
                                         QMessageBox::StandardButton def) {
    return Run(TMsgKind::Question, QMessageBox::Question, kTitle, text, buttons, owner, def);
}

void ShowBox(const QString& text, const QString& title) {
    Run(TMsgKind::Box, QMessageBox::Information, title, text, QMessageBox::Close, nullptr);
}

bool ShowQuestionBox(const QString& text, const QString& title, QMessageBox::StandardButton def) {
    return Run(TMsgKind::BoxQuestion, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
               nullptr, def) == QMessageBox::Yes;
}

// Codes 8, 3, 22 and 24 are backspace and the Ctrl+C, Ctrl+V and Ctrl+X control characters.
bool DoIntegerKeyPress(QChar key) {
    if (key.isDigit() || key == QChar(8)) return true;
    if (key == QChar(3) || key == QChar(22) || key == QChar(24)) return false;
    ShowBox(QStringLiteral("请输入有效数字（0~9）!"));
    return false;
}

}  // namespace qzd::gui
