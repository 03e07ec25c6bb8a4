// Desktop start-up and the two main runs as the user sees them: the main window made and shown
// (without the event loop), a bet of 65,536 lines shown with page 1, and a filter run of 65,536
// lines with the whole common page, display included.
// Built only with the desktop app (the library of its windows is linked in by gui/CMakeLists.txt);
// without it this program has no benchmarks.
#include <benchmark/benchmark.h>

#if __has_include("main/MainWindow.h")

#include <QApplication>
#include <QDir>

#include "chip/ChipFrames.h"
#include "chip/ModePanel.h"
#include "filter/CommFltFrame.h"
#include "main/MainWindow.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "BenchFixtures.h"

namespace {

void BM_StartUp(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::Fresh);
    for (auto _ : state) {
        qzd::gui::TfrmMain w;
        w.show();
        w.StartUp({});
        benchmark::DoNotOptimize(w.isVisible());
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

void BM_BetFullShownPage1(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::Fresh);
    qzd::gui::TfrmMain w;
    w.fraChip->SetChip("(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)");
    w.pgcChipMode->SetChipSet("全排列", "");
    for (auto _ : state) {
        w.ChipExecute();
        if (qzd::ResultChips->LineTotal != 65536) state.SkipWithError("unexpected line total");
    }
}
BENCHMARK(BM_BetFullShownPage1)->Unit(benchmark::kMillisecond);

void BM_FilterCommonPage(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::Fresh);
    qzd::gui::TfrmMain w;
    const qzd::TArrBinChipF& all = qzd::bench::AllLines();
    for (auto* c : w.frmCommFlt->chkComm) c->setChecked(true);
    for (auto _ : state) {
        state.PauseTiming();
        qzd::ResultChips->SetAllChipBin(all, qzd::kLineCount);
        w.AssignResult(1, true);
        state.ResumeTiming();
        w.FilterExecute();
    }
    state.counters["kept"] = static_cast<double>(qzd::ResultChips->LineTotal);
}
BENCHMARK(BM_FilterCommonPage)->Unit(benchmark::kMillisecond);
}  // namespace
#endif
