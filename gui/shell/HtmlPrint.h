#pragma once
// Printing of the HTML report pages (validation reports, statistics tables). A report states its
// sizes in pixels; laid out on a printer those would be printer dots, so a 12-pixel text came out
// at about one point and a long report ran to a hundred pages of hairlines. Here the report is laid
// out on a page measured in screen pixels and scaled onto the paper, so it prints the way it reads
// on screen, page by page behind the progress window, and the user can stop it.
#include <QString>

class QPrinter;
class QTextDocument;
class QWidget;

namespace qzd {
class IProgress;
}

namespace qzd::gui {

struct THtmlPrintRun {
    int Pages = 0;    // pages the report fills (0 when it was stopped before they were known)
    int Printed = 0;  // pages handed to the printer
    bool Cancelled = false;
    bool Failed = false;  // the printer could not be opened
};

// Lays a copy of doc out on the printer's page and prints it page by page, reporting to progress
// and stopping at the next page when it is cancelled. A stopped run is thrown away (a run to a file
// leaves no file), unless keepPrinted: a preview keeps the pages it has shown.
THtmlPrintRun PrintHtmlPages(const QTextDocument& doc, QPrinter& printer, IProgress& progress,
                             bool keepPrinted = false);

// 打印 (print dialog) or 预览 (print preview) of a report page, its pages painted behind the progress
// window; a printer that cannot be opened is reported with the report windows' messages.
void PrintHtmlReport(QWidget* parent, const QTextDocument& doc, bool preview);

}  // namespace qzd::gui
