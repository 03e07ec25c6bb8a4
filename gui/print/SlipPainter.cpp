/*
 * Paints result records as slips on any printer target: SetupSlipPage sizes the page to one slip
 * in millimetres with no margins. PaintSlips then turns millimetres into device pixels from the
 * printer's resolution and, for each slip page, draws the frame and fills the marks. Frame boxes
 * and marks both come from the slip layout with the same offset, so a user's offset moves them
 * together.
 */
#include "print/SlipPainter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "model/LotteryGlobals.h"
#include "shell/MsgBox.h"

namespace qzd::gui {

namespace {

// Millimetres to device pixels of the printer.
struct TMm {
    // Device pixels per millimetre; at 1200 dpi this is 1200 / 25.4 ≈ 47.24, so a 2 mm box is
    // about 94.5 pixels wide.
    double Dots;
    QRectF operator()(double x, double y, double w, double h) const { return QRectF(x * Dots, y * Dots, w * Dots, h * Dots); }
};

// The printed frame of one slip: heading, area numbers, code and position labels, empty boxes.
void PaintSlipFrame(QPainter& p, const TMm& MmRect, int slip, int slips, const TSlipGeometry& g, const TSlipOffset& o) {
    QFont font = p.font();
    font.setPointSizeF(8);
    p.setFont(font);
    // Pen widths are given in millimetres times Dots, so lines keep the same printed thickness at
    // any resolution.
    p.setPen(QPen(Qt::black, 0.2 * MmRect.Dots));
    const QString lot = CurLottery ? Q(CurLottery->LotName) : QString();
    p.drawText(MmRect(4, 6, g.PageWidth - 8, 6), Qt::AlignLeft | Qt::AlignVCenter,
               lot + QStringLiteral(" 投注单"));
    p.drawText(MmRect(4, 6, g.PageWidth - 8, 6), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("第 %1 / %2 张").arg(slip + 1).arg(slips));
    font.setPointSizeF(5.5);
    p.setFont(font);
    p.setPen(QPen(QColor(150, 150, 150), 0.15 * MmRect.Dots));
    for (int a = 0; a < g.Areas; ++a) {
        const TSlipMark top = SlipBox(a, 0, 0, g, o);
        // Each area's number is drawn 10 mm above its first box, with the width of four code
        // pitches.
        p.drawText(MmRect(top.X, top.Y - 10, 4 * g.CodePitch, 4), Qt::AlignCenter, QString::number(a + 1));
        for (int c = 0; c < kCodeCount; ++c) {
            const TSlipMark b = SlipBox(a, 0, c, g, o);
            p.drawText(MmRect(b.X - 0.4, b.Y - 5, b.W + 0.8, 4), Qt::AlignCenter, QString::number(c));
        }
        for (int pos = 0; pos < kPosCount; ++pos)
            for (int c = 0; c < kCodeCount; ++c) {
                const TSlipMark b = SlipBox(a, pos, c, g, o);
                p.drawRect(MmRect(b.X, b.Y, b.W, b.H));
            }
    }
    for (int pos = 0; pos < kPosCount; ++pos) {
        const TSlipMark b = SlipBox(0, pos, 0, g, o);
        // Each pair of positions shares a number: an even position takes the 主 label and an odd
        // one the 客 label, so pos 3 gives "2客". Labels sit right-aligned to the left of area 0's
        // boxes.
        p.drawText(MmRect(1, b.Y, b.X - 2, b.H), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(pos / 2 + 1) + (pos % 2 ? QStringLiteral("客") : QStringLiteral("主")));
    }
}

}  // namespace

void SetupSlipPage(QPrinter& printer, const TSlipGeometry& g) {
    printer.setPageSize(QPageSize(QSizeF(g.PageWidth, g.PageHeight), QPageSize::Millimeter,
                                  QStringLiteral("投注单"), QPageSize::ExactMatch));
    printer.setPageOrientation(QPageLayout::Portrait);
    // A full page with zero margins puts the painter's origin at the paper edge, which the
    // millimetre layout assumes.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool PaintSlips(QPrinter& printer, const TBinChipF* recs, int count, const TSlipOffset& offset,
                const TSlipGeometry& g) {
    QPainter p;
    // This fails when the target cannot be opened, for example a PDF file that cannot be written.
    if (!p.begin(&printer)) return false;
    const TMm MmRect{printer.resolution() / 25.4};
    const int slips = SlipCount(count, g);
    for (int s = 0; s < slips; ++s) {
        // A new page is started only between slips, so the slips take exactly that many pages.
        if (s > 0 && !printer.newPage()) return false;
        // The brush is reset because the previous slip ended with a black brush; without the
        // reset, the frame's boxes would be drawn filled.
        p.setBrush(Qt::NoBrush);
        PaintSlipFrame(p, MmRect, s, slips, g, offset);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const TSlipMark& m : SlipMarks(recs, count, s, g, offset)) p.drawRect(MmRect(m.X, m.Y, m.W, m.H));
    }
    return p.end();
}

}  // namespace qzd::gui
