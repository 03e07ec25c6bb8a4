// Result operations and the win query over the whole game (65,536 single lines).
// Targets: the win query under 20 ms; de-duplication, replacement and selection under 100 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "main/ResultOps.h"
#include "main/WinQuery.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

// Every line, in a shuffled order.
TArrBinChipF AllLines() { return bench::ShuffledLines(5); }

void BM_WinQuery(benchmark::State& state) {
    // The lines are every line in a shuffled order. The draw is parsed once, outside the loop.
    const TArrBinChipF all = AllLines();
    TBinChipF draw{};
    ParseQueryLine("01230123", draw);
    for (auto _ : state) {
        // The settings are reloaded in each iteration, so each SetWinLevelStr starts from the
        // loaded values rather than the previous iteration's changes.
        TArrWinMod mods = LoadCurQueryMod();
        SetWinLevelStr(mods, 0, static_cast<int>(state.range(0)), {500000, 3000, 100});
        auto r = DoQuery(all.data(), all.size(), draw, mods);
        benchmark::DoNotOptimize(r.Found.data());
    }
}
BENCHMARK(BM_WinQuery)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);  // levels 8-6, and every level

void BM_DedupByPositions(benchmark::State& state) {
    const TArrBinChipF all = AllLines();
    const TPosMask fixed = PosMaskFromText("YYnnnnnn");
    for (auto _ : state) {
        // The patterns are computed inside the loop, so their time is part of the figure.
        const TArrBinChipF patterns = DedupPatterns(all, fixed, false);
        TArrBinChipF out;
        DedupByPositions(all, fixed, patterns, 3, false, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DedupByPositions)->Unit(benchmark::kMillisecond);

void BM_PositionReplace(benchmark::State& state) {
    const TArrBinChipF all = AllLines();
    for (auto _ : state) {
        // Copying in each iteration gives each replacement unmodified input. The copy is timed as
        // well.
        TArrBinChipF recs = all;
        PositionReplace(recs, {}, 3, 0b0011, 2);
        benchmark::DoNotOptimize(recs.data());
    }
}
BENCHMARK(BM_PositionReplace)->Unit(benchmark::kMillisecond);

void BM_SubstringReplace(benchmark::State& state) {
    const TArrBinChipF all = AllLines();
    for (auto _ : state) {
        TArrBinChipF recs = all;
        SubstringReplace(recs, {}, "01", "23");
        benchmark::DoNotOptimize(recs.data());
    }
}
BENCHMARK(BM_SubstringReplace)->Unit(benchmark::kMillisecond);

void BM_FrequencyAdjust(benchmark::State& state) {
    const TArrBinChipF all = AllLines();
    for (auto _ : state) {
        TArrBinChipF recs = all;
        FrequencyAdjust(recs, {}, 4, {40, 30, 20, 10});
        benchmark::DoNotOptimize(recs.data());
    }
}
BENCHMARK(BM_FrequencyAdjust)->Unit(benchmark::kMillisecond);

void BM_RandSelect(benchmark::State& state) {
    const TArrBinChipF all = AllLines();
    // The generator is seeded once outside the loop, so successive iterations draw different
    // selections of 20,000 lines.
    std::mt19937_64 gen(1);
    for (auto _ : state) {
        auto out = RandSelect(all, {true, 20000, TSelectScope::All}, gen);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RandSelect)->Unit(benchmark::kMillisecond);

void BM_MergeCount(benchmark::State& state) {
    // twice ends up holding every line two times, 131,072 records in all.
    TArrBinChipF twice = AllLines();
    const TArrBinChipF all = twice;
    twice.insert(twice.end(), all.begin(), all.end());
    for (auto _ : state) {
        auto merged = MergeCount(twice);
        benchmark::DoNotOptimize(merged.data());
    }
}
BENCHMARK(BM_MergeCount)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
