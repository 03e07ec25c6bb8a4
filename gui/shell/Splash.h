#pragma once
// The start-up picture: shown while the main window is built, gone when it appears.
#include <QPixmap>
#include <memory>

class QSplashScreen;

namespace qzd::gui {

inline constexpr int kSplashWidth = 530;
inline constexpr int kSplashHeight = 265;

// soft/splash.jpg of the application folder; else "splash.jpg" of section image of the program
// picture store (vt.cfg, only when that file exists); else the program's own picture.
QPixmap SplashPicture();
// The program's own start-up picture (name, version, icon), drawn here.
QPixmap DrawnSplashPicture();

// A borderless splash window of 530 × 265, centred, shown and painted.
std::unique_ptr<QSplashScreen> ShowSplash();

}  // namespace qzd::gui
