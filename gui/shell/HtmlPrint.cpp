#include "shell/HtmlPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

#include "filter/ProgressForm.h"
#include "shell/MsgBox.h"
#include "shell/Progress.h"

namespace qzd::gui {

namespace {

const char* const kMsgPrintFailed = "对不起，打印失败！\r\n可能您没有正确安装打印机！";
const char* const kMsgPreviewFailed = "对不起，执行打印预览时出现未知错误！";

// The layout runs in steps of this many text blocks, so that a long report shows its progress and
// can be stopped while it is still being laid out.
constexpr int kLayoutStep = 400;

// The pixel size the report was written for: a screen pixel, whatever the screen here is.
constexpr int kReportDpi = 96;

// A copy of the report laid out on the printable part of the printer's page, in screen pixels.
// False when the run was stopped before the layout was complete.
bool LayOut(QTextDocument& copy, const QPrinter& printer, IProgress& progress) {
    const QRect body = printer.pageLayout().paintRectPixels(kReportDpi);
    copy.documentLayout()->setPaintDevice(nullptr);
    copy.setPageSize(QSizeF(body.size()));
    progress.SetLabel("正在排版打印内容，请稍等...");
    progress.SetMax(copy.characterCount());
    progress.SetPos(0);
    int n = 0;
    for (QTextBlock b = copy.begin(); b.isValid(); b = b.next()) {
        if (++n % kLayoutStep) continue;
        copy.documentLayout()->blockBoundingRect(b);  // lays the report out up to this block
        progress.SetPos(b.position());
        progress.ProcessMessages();
        if (progress.IsCancelled()) return false;
    }
    return true;
}

void PaintPage(QPainter& p, const QTextDocument& copy, int page, double scale) {
    const QSizeF size = copy.pageSize();
    const QRectF view(0, page * size.height(), size.width(), size.height());
    p.save();
    p.scale(scale, scale);
    p.translate(0, -view.top());
    p.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = view;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    copy.documentLayout()->draw(&p, ctx);
    p.restore();
}

// A run to a file that did not finish leaves nothing behind.
void DropPartialFile(QPrinter& printer) {
    if (!printer.outputFileName().isEmpty()) QFile::remove(printer.outputFileName());
}

}  // namespace

THtmlPrintRun PrintHtmlPages(const QTextDocument& doc, QPrinter& printer, IProgress& progress, bool keepPrinted) {
    THtmlPrintRun run;
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->setDefaultFont(doc.defaultFont());
    if (!LayOut(*copy, printer, progress)) {
        run.Cancelled = true;
        return run;
    }
    run.Pages = copy->pageCount();
    QPainter p;
    if (!p.begin(&printer)) {
        run.Failed = true;
        return run;
    }
    // The painter's unit is a printer dot; a report pixel is scale dots.
    const double scale = static_cast<double>(printer.width()) / copy->pageSize().width();
    progress.SetLabel("正在打印，请稍等...");
    progress.SetMax(run.Pages);
    for (int page = 0; page < run.Pages; ++page) {
        if (page > 0 && !printer.newPage()) {
            run.Failed = true;
            break;
        }
        PaintPage(p, *copy, page, scale);
        run.Printed = page + 1;
        progress.SetPos(run.Printed);
        progress.ProcessMessages();
        if (run.Printed < run.Pages && progress.IsCancelled()) {
            run.Cancelled = true;
            break;
        }
    }
    if (run.Failed || (run.Cancelled && !keepPrinted)) {
        printer.abort();
        p.end();
        DropPartialFile(printer);
        return run;
    }
    if (!p.end()) run.Failed = true;
    return run;
}

namespace {

// The pages behind the progress window (on this thread: painting needs the document's fonts).
THtmlPrintRun PrintWithProgress(const QTextDocument& doc, QPrinter& printer, bool preview) {
    if (TfrmProgress::Running()) return {};
    TfrmProgress* p = TfrmProgress::frmProgress();
    p->SetWorkMode(false);
    p->ProgressShow();
    const THtmlPrintRun run = PrintHtmlPages(doc, printer, p->Progress(), preview);
    p->close();
    TfrmProgress::frmProgressFree();
    return run;
}

}  // namespace

void PrintHtmlReport(QWidget* parent, const QTextDocument& doc, bool preview) {
    QPrinter printer(QPrinter::HighResolution);
    if (preview) {
        QPrintPreviewDialog dlg(&printer, parent);
        bool failed = false;
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                         [&](QPrinter* target) { failed = PrintWithProgress(doc, *target, true).Failed || failed; });
        dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
        if (dlg.exec() < 0 || failed) ShowMsg(QString::fromUtf8(kMsgPreviewFailed), parent);
        return;
    }
    QPrintDialog dlg(&printer, parent);
    if (dlg.exec() != QDialog::Accepted) return;
    if (!printer.isValid() || PrintWithProgress(doc, printer, false).Failed) ShowMsg(QString::fromUtf8(kMsgPrintFailed), parent);
}

}  // namespace qzd::gui
