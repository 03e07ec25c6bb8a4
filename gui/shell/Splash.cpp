/*
 * Builds the start-up picture and shows it in a centred splash window. SplashPicture takes the
 * first picture it can load: a file in the application folder, then a picture kept in the
 * program's store, then one drawn in code. Either loaded image is stretched to 530 × 265.
 * ShowSplash puts the picture in a QSplashScreen, shows it and lets pending events run so it is
 * painted before the caller goes on; the caller owns the returned window.
 */
#include "shell/Splash.h"

#include <QApplication>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSplashScreen>

#include "data/DbIni.h"
#include "shell/AboutForm.h"
#include "shell/AppLook.h"
#include "shell/AppPaths.h"

namespace qzd::gui {

namespace {

// Fills the splash exactly, ignoring the aspect ratio, so a 1060 × 400 picture is squeezed
// unevenly to 530 × 265.
QPixmap FitSplash(const QImage& img) {
    return QPixmap::fromImage(img.scaled(kSplashWidth, kSplashHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The picture store is only read when it is there: opening it would create an empty one.
QImage StoredSplash() {
    if (!QFileInfo::exists("vt.cfg")) return {};
    TDBIniFile* sys = TVtDB::Instance().GetSys();
    if (!sys) return {};
    // An empty default means "no stored picture" and leads to the null image below.
    const QByteArray raw = QByteArray::fromStdString(sys->ReadString("image", "splash.jpg", ""));
    if (raw.isEmpty()) return {};
    QImage img;
    // The stored text is first read as Base64, and any invalid character aborts the decoding; if
    // that fails or gives no image, the raw bytes are tried as image data. A null image comes back
    // when both fail, and SplashPicture treats it as absent.
    const auto decoded = QByteArray::fromBase64Encoding(raw.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && img.loadFromData(*decoded)) return img;
    img.loadFromData(raw);
    return img;
}

}  // namespace

QPixmap DrawnSplashPicture() {
    QPixmap pix(kSplashWidth, kSplashHeight);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, kSplashWidth, kSplashHeight);
    bg.setColorAt(0, QColor(0x12, 0x3a, 0x6b));
    bg.setColorAt(1, QColor(0x1d, 0x7a, 0x6e));
    p.fillRect(pix.rect(), bg);
    // The icon spans x 34 to 162, so the texts below start at x 190, to its right.
    p.drawImage(QRect(34, 62, 128, 128), AppIconImage(128));

    p.setPen(Qt::white);
    QFont title = QApplication::font();
    title.setPointSize(24);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(190, 58, 330, 48), Qt::AlignLeft | Qt::AlignVCenter, kProductName);
    QFont sub = QApplication::font();
    sub.setPointSize(12);
    p.setFont(sub);
    p.drawText(QRect(190, 110, 330, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("进球数投注 · 过滤 · 统计"));
    p.setPen(QColor(0xd8, 0xe8, 0xf0));
    p.drawText(QRect(190, 140, 330, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("版本号: V") + kProductVersion);
    QFont small = QApplication::font();
    small.setPointSize(9);
    p.setFont(small);
    // Right-aligned in a strip 20 pixels in from each side whose top is at y 231 (265 − 34).
    p.drawText(QRect(20, kSplashHeight - 34, kSplashWidth - 40, 22), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("正在启动，请稍候……"));
    return pix;
}

QPixmap SplashPicture() {
    // A missing or unreadable file gives a null QImage, which falls through to the stored picture.
    const QImage file(QString::fromStdString(GetAbsolutePath("soft/splash.jpg")));
    if (!file.isNull()) return FitSplash(file);
    const QImage stored = StoredSplash();
    if (!stored.isNull()) return FitSplash(stored);
    return DrawnSplashPicture();
}

std::unique_ptr<QSplashScreen> ShowSplash() {
    auto splash = std::make_unique<QSplashScreen>(SplashPicture());
    splash->setObjectName("frmSplash");
    if (QScreen* s = QGuiApplication::primaryScreen())
        splash->move(s->geometry().center() - QPoint(kSplashWidth / 2, kSplashHeight / 2));
    splash->show();
    // Lets the splash paint before the caller starts the long build of the main window.
    QApplication::processEvents();
    return splash;
}

}  // namespace qzd::gui
