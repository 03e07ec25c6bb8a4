#pragma once
// Small pieces shared by the history and media windows.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <string>

#include "filter/FilterBase.h"
#include "main/MainWindow.h"
#include "shell/MsgBox.h"

namespace qzd::gui::media {

inline QPushButton* Button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A drop-down of the integers low..high, showing value.
inline QComboBox* RangeCombo(const char* name, int low, int high, int value) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (int v = low; v <= high; ++v) c->addItem(QString::number(v));
    c->setCurrentIndex(value - low);
    return c;
}
inline int ComboValue(const QComboBox* c) { return c->currentText().toInt(); }
inline void SetComboValue(QComboBox* c, int v) {
    const int i = c->findText(QString::number(v));
    if (i >= 0) c->setCurrentIndex(i);
}

// A chip frame's text with no code chosen at any position.
inline bool ChipEmpty(const std::string& chip) { return chip.find_first_not_of('#') == std::string::npos; }

// The window of a kind for a filter (what TFilterWindowRegistrar takes): the filter takes the
// edited condition text on 确 定.
template <class Window>
bool OpenKindWindow(TFilter& f, QWidget* parent) {
    Window w(parent);
    w.SetFilter(Q(f.FilterStr));
    if (w.exec() != QDialog::Accepted) return false;
    f.FilterStr = S(w.GetFilter());
    return true;
}

// The main window of the program (nullptr in tests that have none).
inline TfrmMain* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TfrmMain*>(w)) return m;
    return nullptr;
}

}  // namespace qzd::gui::media
