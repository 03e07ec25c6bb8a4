// Speed of the history statistics on the shipped sample history (about 600 draws): one item over
// the whole history for each kind of the value engine, the table statistics, the tolerance
// assistant's counts for the full common page, and (with the desktop app) the statistics window
// shown with its chart.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "data/Database.h"
#include "filter/CommFilter.h"
#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "stat/StatTables.h"
#include "stat/StatWalk.h"
#include "BenchFixtures.h"

#if __has_include("stat/HisStatForm.h")
#include "stat/HisStatForm.h"
#define QZD_BENCH_GUI 1
#endif

namespace qzd {
namespace {

// The sample history in a scratch application folder, loaded once.
void EnsureHistory() {
    static const auto home = bench::SampleHome("stat");
    (void)home;
}

struct TItemCase {
    int Kind;
    const char* Param;
};
const TItemCase kItems[] = {
    {501, "进0球个数"}, {505, "进球和值:YYYYnnnn"}, {601, "02"}, {622, "JO0"}, {632, ""}, {634, "00"},
    {644, "YYYY:10|21|"}, {647, "赔率积:YYYY"}, {648, "赔率和:YYYYYYYY"}, {801, "YYYnnnnnn"}, {802, "nnnnYYYYY"},
};

// Preparation, the draws of the whole history, the series and the histogram: what a window does
// for one item.
void BM_ItemWholeHistory(benchmark::State& state) {
    EnsureHistory();
    const TItemCase& c = kItems[state.range(0)];
    const auto issues = DrawnIssueList();
    for (auto _ : state) {
        TStatCalc calc;
        if (!calc.PrepareParam(c.Kind, c.Param)) throw std::runtime_error(calc.Message());
        const TStatSeries s = CreateSeries(calc, LoadStatDraws(issues.front(), issues.back()));
        benchmark::DoNotOptimize(CreateHistogram(s, c.Kind));
    }
    state.SetLabel(std::to_string(c.Kind) + " " + c.Param);
}
BENCHMARK(BM_ItemWholeHistory)->DenseRange(0, sizeof kItems / sizeof kItems[0] - 1)->Unit(benchmark::kMillisecond);

void BM_TableWholeHistory(benchmark::State& state) {
    EnsureHistory();
    const auto issues = DrawnIssueList();
    const int id = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(StatTableHtml(CreateHisStatTable(id, "t", issues.front(), issues.back())));
}
BENCHMARK(BM_TableWholeHistory)->Arg(kTblCodeCount)->Arg(kTblOdds)->Unit(benchmark::kMillisecond);

// 容错助手 for the common filter with all fourteen rows, over every draw.
void BM_ErrAssistantCommonPage(benchmark::State& state) {
    EnsureHistory();
    TFilterFactory fac;
    auto* comm = dynamic_cast<TCommFilterBase*>(fac.Add("常用过滤"));
    comm->FilterStr = bench::kCommText;
    if (!fac.Prepare(nullptr)) throw std::runtime_error("common page does not prepare");
    const auto issues = DrawnIssueList();
    for (auto _ : state) {
        std::vector<TDrawLine> draws;
        for (auto& d : LoadStatDraws(issues.front(), issues.back())) draws.push_back({d.Issue, d.Result});
        benchmark::DoNotOptimize(CalcFilterErrStat(*comm, draws));
    }
}
BENCHMARK(BM_ErrAssistantCommonPage)->Unit(benchmark::kMillisecond);

#ifdef QZD_BENCH_GUI
// The history window made, an item run over the whole history and the window shown and painted.
void BM_StatWindowShown(benchmark::State& state) {
    EnsureHistory();
    bench::OffscreenApp();
    for (auto _ : state) {
        gui::TfrmHisStat w;
        w.SetRange(w.cbxIssueMin->itemText(w.cbxIssueMin->count() - 1).toStdString(), w.cbxIssueMax->itemText(0).toStdString());
        w.RunItem(QStringLiteral("进0球个数走势图"));
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.grab());
    }
}
BENCHMARK(BM_StatWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

}  // namespace
}  // namespace qzd
