// Export speed over the whole line space (65,536 single lines): the formatted report, the text
// split in 10 files, the spreadsheet; and the print preview of 1,000 lines as betting slips.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <filesystem>
#include <unistd.h>

#include "main/ExcelExport.h"
#include "main/ResultReport.h"
#include "main/TextExport.h"
#include "model/ChipStream.h"
#include "print/SlipPainter.h"
#include "BenchFixtures.h"

namespace {

using namespace qzd;

// The scratch folder is made once, on the first call, and names are appended to it. All export
// benchmarks share the folder and overwrite their files on each iteration.
std::string Scratch(const std::string& name) {
    static const std::string dir = bench::Scratch("export").string() + "/";
    return dir + name;
}

// LocalNow is called each time, so every report gets the time of its own call.
TReportContext Ctx() {
    TReportContext ctx;
    ctx.LotName = "足球Ketrova票";
    ctx.Time = LocalNow();
    return ctx;
}

void BM_FormattedReport_65536Lines(benchmark::State& state) {
    // The format values are fixed, so every iteration writes the same layout.
    TResultFormat f;
    f.DsCols = 4;
    f.FsCols = 2;
    f.Separator = "-";
    f.EmptyRowDis = 5;
    for (auto _ : state)
        if (!WriteResultReport(bench::AllLinesStream(), Scratch("report.txt"), f, Ctx())) state.SkipWithError("write failed");
}
BENCHMARK(BM_FormattedReport_65536Lines)->Unit(benchmark::kMillisecond);

void BM_TextSplitIn10Files_65536Lines(benchmark::State& state) {
    // 6554 lines per file gives 9 files of 6554 (58,986 lines) and a tenth of 6,550. That is why
    // exactly 10 files are expected.
    std::vector<std::string> files;
    for (auto _ : state)
        if (!WriteSplitTextFiles(bench::AllLinesStream(), Scratch("split.txt"), 6554, files)) state.SkipWithError("write failed");
    // This check runs once after the loop, on the file list left by the last iteration.
    if (files.size() != 10) state.SkipWithError("not 10 files");
}
BENCHMARK(BM_TextSplitIn10Files_65536Lines)->Unit(benchmark::kMillisecond);

void BM_Xlsx_65536Lines(benchmark::State& state) {
    for (auto _ : state)
        if (!WriteResultXlsx(bench::AllLinesStream(), Scratch("r.xlsx"), "2026150", "", Ctx())) state.SkipWithError("write failed");
}
BENCHMARK(BM_Xlsx_65536Lines)->Unit(benchmark::kMillisecond);

// The preview widget paints every page of the slips as the print preview window does.
void BM_PrintPreview_1000Lines(benchmark::State& state) {
    // A QApplication must exist before any widget is made. The offscreen app provides one.
    bench::OffscreenApp();
    // The lambda captures only this pointer. It paints the first 1000 of these records.
    const TBinChipF* recs = bench::AllLinesStream().Records();
    for (auto _ : state) {
        // The printer and the preview are built in each iteration, so their setup is timed too.
        QPrinter printer(QPrinter::HighResolution);
        gui::SetupSlipPage(printer);
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                         [recs](QPrinter* p) { gui::PaintSlips(*p, recs, 1000, {}); });
        preview.updatePreview();
        // 1000 lines over 200 pages means 5 slips per page. Any other page count marks the run as
        // errored.
        if (preview.pageCount() != 200) state.SkipWithError("not 200 pages");
    }
}
BENCHMARK(BM_PrintPreview_1000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
