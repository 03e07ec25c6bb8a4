/*
 * Sets up the application-wide look. It installs Qt's Chinese translation and sets the Chinese
 * default locale. It also paints the program icon in code at any requested pixel size, and AppIcon
 * bundles several of those sizes into one QIcon.
 */
#include "shell/AppLook.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>
#include <cmath>

namespace qzd::gui {

bool InstallQtChinese(QCoreApplication& app) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // The translator is parented to the app so it lives as long as the app; on a failed load it is
    // deleted at once, so nothing is left behind.
    auto* translator = new QTranslator(&app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

// A blue rounded tile with a white ball whose centre is a dark pentagon (a goal count is what
// the program is about), drawn on a 64-unit grid and scaled.
QImage AppIconImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // After this scale, every coordinate below is in 64-unit space: at size 32 each unit is half a
    // pixel.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xbf));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 32), 22, 22);
    QPainterPath pentagon;
    for (int i = 0; i < 5; ++i) {
        // The first corner is at -π/2, pointing straight up, and each following corner is 72
        // degrees further round.
        const double a = -M_PI / 2 + i * 2 * M_PI / 5;
        const QPointF pt(32 + 9 * std::cos(a), 32 + 9 * std::sin(a));
        if (i == 0)
            pentagon.moveTo(pt);
        else
            pentagon.lineTo(pt);
    }
    pentagon.closeSubpath();
    p.setBrush(QColor(0x20, 0x20, 0x28));
    p.drawPath(pentagon);
    p.setPen(QPen(QColor(0x20, 0x20, 0x28), 2.2));
    // Five spokes run from the pentagon's corners at radius 9 out to radius 21, just inside the
    // ball's radius of 22.
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / 5;
        p.drawLine(QPointF(32 + 9 * std::cos(a), 32 + 9 * std::sin(a)),
                   QPointF(32 + 21 * std::cos(a), 32 + 21 * std::sin(a)));
    }
    return img;
}

QIcon AppIcon() {
    QIcon icon;
    // Several sizes let Qt pick a sharp pixmap for each use instead of scaling a single one.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    return icon;
}

}  // namespace qzd::gui
