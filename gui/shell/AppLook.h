#pragma once
// The look of the desktop app as a whole: Qt's own texts in Chinese and the program icon.
#include <QIcon>
#include <QImage>

class QCoreApplication;

namespace qzd::gui {

// Loads Qt's own Chinese texts (file dialogs, context menus of text boxes and scroll bars,
// standard buttons) from the system's Qt translations and makes Chinese the default locale.
// Returns whether the translation was found.
bool InstallQtChinese(QCoreApplication& app);

// The program icon: drawn here, so the app needs no image file. data/images/qzd.svg holds the
// same picture for the desktop entry.
QImage AppIconImage(int size);
QIcon AppIcon();

}  // namespace qzd::gui
