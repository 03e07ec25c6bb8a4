// The odds filters and the odds sorts over all 65,536 lines, with the odds of a sample issue.
//
//   BM_OddsFilter/i   one odds kind alone (0 goal-count, 1 score, 2 win/draw/loss), three
//                     entries each (sum, product, mean), every line evaluated: the run over all lines
//   BM_OddsSort/kind  the result sort by odds, kinds 23..30 (the stream reloaded each round)
//   BM_SetChance      the chance estimate of the whole line space
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "data/EuroBet.h"
#include "data/OddsChance.h"
#include "data/OddsSort.h"
#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "filter/OddsFilter.h"
#include "model/ChipStream.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

std::string Pl() { return std::string(QZD_SOURCE_DATA_DIR) + "/sample/history/odds/2020001.pl"; }

using bench::AllLines;

std::pair<std::string, std::string> Condition(int kind) {
    // Level tolerance 0-2: no entry stops a line early, so all three are computed for every line.
    switch (kind) {
        case 0:
            return {TJqsBetFilter::kName, "E|0-2\r\n" + TOddsMeasureFilter::OddsToLine(TEuroBet::LoadJqsBetFromFile(Pl())) +
                                              "\r\nK|赔率和:YYYYYYYY:20~30\r\nD|赔率积:YYYYnnnn:0~50\r\nK|赔率均值:nnnnYYYY:2~4"};
        case 1:
            return {TScoreBetFilter::kName, "E|0-2\r\n" + TOddsMeasureFilter::OddsToLine(TEuroBet::LoadScoreBetFromFile(Pl())) +
                                                "\r\nK|赔率和:YYYY:30~80\r\nD|赔率积:YYnn:0~100\r\nK|赔率均值:nnYY:8~20"};
        default:
            return {TEuroBetFilter::kName,
                    "E|0-3\r\n" + TEuroBet::LoadEuroBetFromFile(Pl()) + ",PLH:8.0~18.0,PL1:nnYYY,PL2:YYYnn,PL3:YYnnn"};
    }
}

void BM_OddsFilter(benchmark::State& state) {
    const auto [name, text] = Condition(static_cast<int>(state.range(0)));
    TFilterFactory factory;
    factory.Add(name)->FilterStr = text;
    if (!factory.Prepare({})) {
        state.SkipWithError("the condition did not prepare");
        return;
    }
    state.SetLabel(name);
    const TArrBinChipF& lines = AllLines();
    TArrBinChipF kept, removed;
    for (auto _ : state) {
        kept.clear();
        removed.clear();
        FilterLines(factory, lines.data(), lines.size(), kept, removed, NullProgress());
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["kept"] = static_cast<double>(kept.size());
}
BENCHMARK(BM_OddsFilter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_OddsSort(benchmark::State& state) {
    InstallOddsSortHooks(TEuroBet::LoadScoreBetFromFile(Pl()), TEuroBet::LoadJqsBetFromFile(Pl()));
    const TArrBinChipF& lines = AllLines();
    TChipStream s;
    for (auto _ : state) {
        state.PauseTiming();
        s.SetAllChipBin(lines, kLineCount);
        state.ResumeTiming();
        if (!s.Sort(static_cast<int>(state.range(0)))) state.SkipWithError("no odds");
    }
}
BENCHMARK(BM_OddsSort)->DenseRange(23, 30)->Unit(benchmark::kMillisecond);

void BM_SetChance(benchmark::State& state) {
    const auto p = JqsCodeChances(TEuroBet::LoadJqsBetFromFile(Pl()));
    TChipStream s;
    s.SetAllChipBin(AllLines(), kLineCount);
    for (auto _ : state) benchmark::DoNotOptimize(SetChance(*p, s));
}
BENCHMARK(BM_SetChance)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
