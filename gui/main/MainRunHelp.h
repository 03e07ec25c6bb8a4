#pragma once
// Pieces the main window's command units share (MainWindow.cpp, MainRuns.cpp, ResultCommands.cpp).
#include <QApplication>

namespace qzd::gui {

inline void SetWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
// Every wait cursor set so far goes: a run may end on a path that set it more than once.
inline void RestoreCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

inline constexpr const char* kMsgRunCancelled = "操作被用户取消！";

}  // namespace qzd::gui
