// Printing of the HTML reports: a long validation-style report prints to PDF at the size it reads
// on screen, page by page with progress, and a cancelled run stops and leaves no file.
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>
#include <algorithm>

#include "GuiTestHelp.h"
#include "shell/HtmlPrint.h"
#include "shell/Progress.h"

using namespace qzd::gui;

namespace {

// The shape of a line-validation report: a header table, then one small table per line whose
// sizes are all given in pixels.
QString Report(int lines) {
    QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><style>body{font-size:12px;color:#333333;font-family:宋体}</style></head><body>"
        "<table width=\"590\" align=\"center\" border=\"1\" style=\"border-collapse:collapse\" bordercolor=\"#669999\">"
        "<tr bgcolor=\"#C0C0C0\"><td width=\"100\">被校验投注</td><td width=\"80\">过滤名称</td><td width=\"210\">过滤条件</td>"
        "<td width=\"60\">校验结果</td><td width=\"40\">判定</td><td width=\"30\">本容</td><td width=\"30\">超容</td>"
        "<td width=\"40\">总容错</td></tr></table>");
    for (int i = 0; i < lines; ++i) {
        html += QStringLiteral(
                    "<table width=\"590\" align=\"center\" border=\"1\" style=\"border-collapse:collapse\">"
                    "<tr><td width=\"100\" rowspan=\"2\">L%1</td><td width=\"80\" rowspan=\"2\">奇号个数</td>"
                    "<td width=\"210\">进0球个数=0-3</td><td width=\"60\">2</td><td width=\"40\"><font color=\"blue\">对</font></td>"
                    "<td width=\"30\" rowspan=\"2\">0</td><td width=\"30\" rowspan=\"2\">0</td><td width=\"40\" rowspan=\"2\">0</td></tr>"
                    "<tr><td>大号个数=1-5</td><td>6</td><td><font color=\"red\">错</font></td></tr></table>")
                    .arg(i, 5, 10, QChar('0'));
    }
    return html + QStringLiteral("</body></html>");
}

// Counts what the run reports; cancels once the given page (or layout step) has been reported.
struct TCountingProgress : qzd::IProgress {
    std::string Label;
    int64_t Max = 0, Pos = 0;
    int Steps = 0;
    bool Printing = false;
    int CancelAtPage = -1;    // while printing
    int CancelAtLayout = -1;  // while laying out
    void SetLabel(const std::string& t) override {
        Label = t;
        Printing = t.find("打印") != std::string::npos && t.find("排版") == std::string::npos;
        Steps = 0;
    }
    void SetMax(int64_t m) override { Max = m; }
    void SetPos(int64_t p) override {
        Pos = p;
        ++Steps;
    }
    bool IsCancelled() const override {
        return Printing ? CancelAtPage >= 0 && Pos >= CancelAtPage : CancelAtLayout >= 0 && Steps >= CancelAtLayout;
    }
};

void ToPdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// The heights of the words pdftotext finds on the first page, in points.
std::vector<double> WordHeights(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    if (!p.waitForFinished(60000)) return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\""));
    std::vector<double> h;
    for (auto it = word.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        h.push_back(m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    return h;
}

QString PdfText(const QString& pdf, int first, int last) {
    QProcess p;
    p.start("pdftotext", {"-f", QString::number(first), "-l", QString::number(last), "-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class HtmlPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { env_ = new TGuiTestEnv; }
    void cleanupTestCase() { delete env_; }

    // 2,000 lines: readable 12-pixel text (about 9 points), every line on paper, a page count
    // that follows the text (a page holds a few dozen lines, not hundreds of hairlines).
    void longReportPrintsReadably() {
        QTextDocument doc;
        doc.setHtml(Report(2000));
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = env_->Path("report.pdf");
        ToPdf(printer, pdf);
        TCountingProgress progress;
        const THtmlPrintRun run = PrintHtmlPages(doc, printer, progress);
        QVERIFY(!run.Failed);
        QVERIFY(!run.Cancelled);
        QCOMPARE(run.Printed, run.Pages);
        QVERIFY2(run.Pages >= 2000 / 60 && run.Pages <= 2000 / 10, qPrintable(QString::number(run.Pages)));
        QCOMPARE(progress.Max, run.Pages);
        QCOMPARE(progress.Pos, run.Pages);

        std::vector<double> heights = WordHeights(pdf);
        QVERIFY(heights.size() > 50);
        std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
        const double median = heights[heights.size() / 2];
        QVERIFY2(median >= 7 && median <= 16, qPrintable(QString::number(median)));
        QVERIFY(PdfText(pdf, 1, 1).contains(QStringLiteral("被校验投注")));
        QVERIFY(PdfText(pdf, run.Pages, run.Pages).contains(QStringLiteral("L01999")));
    }

    // 取消 while the pages are painted and while the report is still laid out: the run stops at
    // once and leaves no file behind.
    void cancelStopsTheRun() {
        QTextDocument doc;
        doc.setHtml(Report(2000));
        struct Case {
            int AtPage, AtLayout;
        };
        for (const Case c : {Case{3, -1}, Case{-1, 1}}) {
            QPrinter printer(QPrinter::HighResolution);
            const QString pdf = env_->Path("cancelled.pdf");
            ToPdf(printer, pdf);
            TCountingProgress progress;
            progress.CancelAtPage = c.AtPage;
            progress.CancelAtLayout = c.AtLayout;
            const THtmlPrintRun run = PrintHtmlPages(doc, printer, progress);
            QVERIFY(run.Cancelled);
            QVERIFY(!run.Failed);
            QCOMPARE(run.Printed, std::max(c.AtPage, 0));
            QVERIFY(!QFile::exists(pdf));
        }
    }

private:
    TGuiTestEnv* env_ = nullptr;
};

QTEST_MAIN(HtmlPrintTest)
#include "HtmlPrintTest.moc"
