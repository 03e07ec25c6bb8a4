// The data maintenance window on the whole sample history: the window made and shown on each of
// its pages, the draw-record grid filled again, and single edits stored (engine alone and through
// the window, which shows the stored state again after each).
// Built only with the desktop app; without it this program has no benchmarks.
#include <benchmark/benchmark.h>

#if __has_include("data/LotteryDataForm.h")

#include <QApplication>

#include "data/DataMaint.h"
#include "data/Database.h"
#include "data/LotteryDataForm.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "BenchFixtures.h"

namespace {

// The window made and shown on one page (range(0): 0 draw records .. 3 media tips).
void BM_ShowPage(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::WithSample);
    for (auto _ : state) {
        qzd::gui::TfrmLotteryData w;
        w.ShowPage(static_cast<int>(state.range(0)), false);
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.grdKjRecord->rowCount());
    }
}
BENCHMARK(BM_ShowPage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_RefreshKjRecords(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::WithSample);
    qzd::gui::TfrmLotteryData w;
    for (auto _ : state) {
        w.RefreshKjRecords();
        benchmark::DoNotOptimize(w.grdKjRecord->rowCount());
    }
}
BENCHMARK(BM_RefreshKjRecords)->Unit(benchmark::kMillisecond);

qzd::TIssueEdit Edit(int64_t n) {
    qzd::TIssueEdit e;
    e.Issue = "2010001";
    e.EndTime = qzd::DbDate::EncodeDate(2010, 8, 14);
    e.Result = "00100030";
    e.Sale = std::to_string(3091038 + (n & 1));
    return e;
}

void BM_SaveIssue(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::WithSample);
    int64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(qzd::TDataMaint::SaveIssue(Edit(++n)).Ok);
}
BENCHMARK(BM_SaveIssue)->Unit(benchmark::kMillisecond);

void BM_SaveOdds(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::WithSample);
    const std::string euro[2] = {"1.5#3.2#5.1#2.0#3.0#3.5#1.8#3.3#4.0#2.6#3.1#2.5#",
                                 "1.6#3.2#5.1#2.0#3.0#3.5#1.8#3.3#4.0#2.6#3.1#2.5#"};
    int64_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qzd::TDataMaint::SaveOdds("2010001", qzd::TOddsKind::Euro, euro[++n & 1]).Ok);
}
BENCHMARK(BM_SaveOdds)->Unit(benchmark::kMillisecond);

void BM_SaveFixtures(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::WithSample);
    qzd::TFixtureEdits rows;
    rows[0] = {"Tottenham", "Man City", "1"};
    for (auto _ : state) benchmark::DoNotOptimize(qzd::TDataMaint::SaveFixtures("2010001", rows).Ok);
}
BENCHMARK(BM_SaveFixtures)->Unit(benchmark::kMillisecond);

// Through the window: the edit stored and the grid of every issue shown again.
void BM_WindowSaveIssue(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::WithSample);
    qzd::gui::TfrmLotteryData w;
    w.grdKjRecord->setCurrentCell(w.grdKjRecord->rowCount() - 1, 0);
    int64_t n = 0;
    for (auto _ : state) {
        w.edtSale->setText(QString::number(3091038 + (++n & 1)));
        benchmark::DoNotOptimize(w.SaveKjRecord());
    }
}
BENCHMARK(BM_WindowSaveIssue)->Unit(benchmark::kMillisecond);

// The draw-record page as the user drives it, in a shown window as wide as a full-HD screen:
// range(0) 0 = 保存 of the oldest issue (far down the grid), 1 = 添加 of a new issue followed by
// 删除 of it. Each answers with the grid and the editor showing the stored state.
void BM_WindowKjRecordActions(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::WithSample);
    qzd::gui::TfrmLotteryData w;
    w.ShowPage(qzd::gui::kPageKjRecord, false);
    w.resize(1920, 1000);
    w.show();
    QApplication::processEvents();
    const int oldest = w.grdKjRecord->rowCount() - 1;
    int64_t n = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            w.grdKjRecord->setCurrentCell(oldest, 0);
            w.edtSale->setText(QString::number(3091038 + (++n & 1)));
            if (!w.SaveKjRecord()) state.SkipWithError("保存 failed");
        } else {
            w.cbxYear->setCurrentText("2009");
            w.cbxNo->setCurrentText("001");
            w.edtResult->setText("01230123");
            w.edtSale->setText("100");
            if (!w.AddKjRecord() || !w.DeleteKjRecord()) state.SkipWithError("添加 / 删除 failed");
        }
        QApplication::processEvents();  // the repaint the user waits for
    }
}
BENCHMARK(BM_WindowKjRecordActions)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_WindowAddDeleteTip(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::WithSample);
    qzd::gui::TfrmLotteryData w;
    w.lstMediaIssue->setCurrentRow(w.lstMediaIssue->count() - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.AddTip(QStringLiteral("测"), QStringLiteral("01230123"), false));
        for (int r = 0; r < w.grdMedia->rowCount(); ++r)
            if (w.grdMedia->item(r, 0)->text() == QStringLiteral("测")) w.grdMedia->setCurrentCell(r, 0);
        benchmark::DoNotOptimize(w.DeleteTip());
    }
}
BENCHMARK(BM_WindowAddDeleteTip)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
