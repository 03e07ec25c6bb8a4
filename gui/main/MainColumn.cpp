/*
 * Builds the shared column frame: a styled panel whose vertical layout starts with a row holding a
 * bold header label, a stretch and a tool button that pops up the column's menu; subclasses add
 * their own controls below it through Layout().
 */
#include "main/MainColumn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qzd::gui {

TMainColumn::TMainColumn(const char* name, const QString& title, const QString& menuText, QMenu* menu,
                         const char* menuButtonName, QWidget* parent)
    : QFrame(parent), lay_(new QVBoxLayout(this)) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    auto* head = new QHBoxLayout;
    auto* header = new QLabel(title);
    header->setObjectName(QString::fromUtf8(name) + "Header");
    QFont f = header->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    header->setFont(f);
    head->addWidget(header);
    head->addStretch(1);
    auto* button = new QToolButton;
    button->setObjectName(menuButtonName);
    button->setText(menuText);
    button->setMenu(menu);
    // InstantPopup opens the menu on any press, since the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet("QToolButton { padding: 3px 16px 3px 8px; }");
    head->addWidget(button);
    lay_->addLayout(head);
}

}  // namespace qzd::gui
