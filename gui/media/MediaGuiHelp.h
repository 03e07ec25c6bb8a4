#pragma once
// Small pieces shared by the history and media windows.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <string>

#include "filter/FilterBase.h"
#include "main/FeatureHooks.h"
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

// A button that asks the history statistics (过滤助手); disabled while no statistics window is linked in.
inline QPushButton* AssistantButton(const QString& text, const char* name) {
    auto* b = Button(text, name);
    b->setEnabled(FindNamedAction(QString::fromUtf8(kActFltAssistant)) != nullptr);
    return b;
}

// Asks the history statistics of a filter and its statistics setting; its answer ("low~high" or
// another text the statistics set), or "" when it is missing or was cancelled.
inline QString AskAssistantText(QWidget* parent, const QString& filterName, const QString& setting) {
    const TNamedAction* act = FindNamedAction(QString::fromUtf8(kActFltAssistant));
    if (!act) return {};
    TActionArgs args;
    args.Main = nullptr;
    args.Parent = parent;
    args.Name = filterName;
    args.Text = setting;
    return (*act)(args) ? args.Text : QString();
}

// The main window of the program (nullptr in tests that have none).
inline TfrmMain* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TfrmMain*>(w)) return m;
    return nullptr;
}

}  // namespace qzd::gui::media
