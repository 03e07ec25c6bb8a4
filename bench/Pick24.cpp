// The 24-line pick. Target: the standard pick over all 65,536 lines under 200 ms. The plain
// pairwise count runs beside it on sets it finishes in reasonable time (5,000 lines: 12.5 million
// pairs; all lines would be about 2·10^9).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "core/validate/PlainPick24.h"
#include "validate/Pick24.h"

namespace qzd {
namespace {

std::vector<int> Lines(size_t n) {
    std::vector<int> ids(kLineCount);
    std::iota(ids.begin(), ids.end(), 0);
    std::mt19937 gen(24);
    std::shuffle(ids.begin(), ids.end(), gen);
    ids.resize(n);
    return ids;
}

// Every k ticked, as the heaviest standard pick the window allows.
const std::vector<TShotCond> kAllShots{{7, {16, 24}}, {6, {0, 10000}}, {5, {0, 10000}}, {4, {0, 10000}},
                                       {3, {0, 10000}}, {2, {0, 10000}}, {1, {0, 10000}}};

void BM_StandardPick(benchmark::State& state) {
    const std::vector<int> ids = Lines(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        TPickOutcome r = DoBit26Validate(ids, kAllShots, {true, 0, 1});
        benchmark::DoNotOptimize(r.Kept.data());
    }
}
BENCHMARK(BM_StandardPick)->Arg(5000)->Arg(kLineCount)->Unit(benchmark::kMillisecond);

void BM_StandardPickPairwise(benchmark::State& state) {
    const std::vector<int> ids = Lines(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<int> kept = test::PlainStandardPick(ids, kAllShots, {true, 0, 1});
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_StandardPickPairwise)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_GroupPick(benchmark::State& state) {
    const std::vector<int> ids = Lines(kLineCount);
    std::vector<TGroupCond> conds;
    for (const char* mask : {"YYYYYYYY", "YYYYnnnn", "nnnnYYYY", "YnYnYnYn", "nYnYnYnY"})
        conds.push_back({MaskOfSelect(mask), {8, 24}});
    for (auto _ : state) {
        TPickOutcome r = DoBitFilter(ids, conds, {});
        benchmark::DoNotOptimize(r.Kept.data());
    }
}
BENCHMARK(BM_GroupPick)->Unit(benchmark::kMillisecond);

void BM_FastPick(benchmark::State& state) {
    const std::vector<int> ids = Lines(kLineCount);
    for (auto _ : state) {
        TPickOutcome r = FastValidate26(ids, {16, 24});
        benchmark::DoNotOptimize(r.Kept.data());
    }
}
BENCHMARK(BM_FastPick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
