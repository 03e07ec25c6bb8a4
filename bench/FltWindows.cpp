// The filter windows of the group and pattern kinds as the user meets them: a window made, filled
// with a stored condition text and shown, and one 模拟过滤 on a line.
// Built only with the desktop app; without it this program has no benchmarks.
#include <benchmark/benchmark.h>

#if __has_include("filter/FltScoreForms.h")

#include <QApplication>

#include "filter/FltCommFzForm.h"
#include "filter/FltPatternForms.h"
#include "filter/FltScoreForms.h"
#include "shell/AppPaths.h"
#include "BenchFixtures.h"

namespace {

template <class W>
void OpenWindow(benchmark::State& state, const char* caption, const char* text) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::Fresh);
    for (auto _ : state) {
        W w(QString::fromUtf8(caption));
        w.SetFilter(QString::fromUtf8(text));
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.isVisible());
    }
}

void BM_OpenGroupWindow(benchmark::State& s) {
    OpenWindow<qzd::gui::TfrmFltCommFz>(s, "分组场次过滤", "E|0-1\r\nK|进0球个数:YYYYnnnn:2~4\r\nD|大号个数:nnnnYYYY:0~1");
}
void BM_OpenCharacterWindow80(benchmark::State& s) {
    OpenWindow<qzd::gui::TfrmFltCharacter>(s, "特征串过滤", "K|00:0~0\r\nD|012:1~2");
}
void BM_OpenCoolWindow(benchmark::State& s) {
    OpenWindow<qzd::gui::TfrmFltCool>(s, "冷门过滤", "(01)2#3(0123)(12)1(03):0~3");
}
void BM_OpenScoreCoolWindow(benchmark::State& s) {
    OpenWindow<qzd::gui::TfrmFltScoreCool>(s, "冷门比分过滤", "YYYY:1021|00||33:1,2");
}
BENCHMARK(BM_OpenGroupWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCharacterWindow80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCoolWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScoreCoolWindow)->Unit(benchmark::kMillisecond);

void BM_SimulateOneLine(benchmark::State& state) {
    qzd::bench::OffscreenApp(qzd::bench::TAppFolder::Fresh);
    qzd::gui::TfrmFltCharacter w(QStringLiteral("特征串过滤"));
    w.SetFilter(QStringLiteral("K|00:0~2\r\nD|012:1~2\r\nK|33:0~1"));
    w.edtAChip->setText("00123301");
    for (auto _ : state) benchmark::DoNotOptimize(w.SimulateFilter());
}
BENCHMARK(BM_SimulateOneLine)->Unit(benchmark::kMicrosecond);
}  // namespace

#endif
