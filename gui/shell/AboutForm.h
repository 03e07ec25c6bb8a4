#pragma once
// The about window "关于 VantorKetrova": product, version, release date, the support picture,
// how to reach us and our web site.
#include <QImage>
#include <QString>

#include "shell/FormBase.h"

class QLabel;

namespace qzd::gui {

inline constexpr const char* kProductName = "VantorKetrova";
inline constexpr const char* kProductVersion = "1.6";
inline constexpr const char* kReleaseDate = "2026-12-13";
// Our web site, unless the online settings name another (section Online, key HomeUrl).
inline constexpr const char* kDefaultSiteUrl = "https://www.vantor-ketrova.example/";

class TfrmAbout : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* imgSupport = nullptr;
    QLabel* lblSite = nullptr;
};

// The web site the about window links to.
QString SiteUrl();
// The support picture: "wx.jpg" of section image of the user settings store when it holds a
// picture, else the program's own picture.
QImage SupportPicture();

void ShowAboutWindow(QWidget* parent);

}  // namespace qzd::gui
