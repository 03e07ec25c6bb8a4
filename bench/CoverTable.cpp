// Loading a cover table: the layout check alone against the whole load, which also checks every
// shape exhaustively as a cover for its misses (what standard shrink pays each time it reads a table).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "chip/CoverTable.h"

namespace {

std::string Shipped(int misses) {
    std::ifstream in(std::string(QZD_SOURCE_DATA_DIR) + "/Matrix/" + qzd::CoverFileName(misses), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_CoverTable_LayoutOnly(benchmark::State& state) {
    const std::string bytes = Shipped(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qzd::TCoverTable t;
        if (!t.LoadFromBytes(bytes, 0)) state.SkipWithError("table refused");
        benchmark::DoNotOptimize(t.Entries().size());
    }
}

void BM_CoverTable_WithCoverCheck(benchmark::State& state) {
    const int misses = static_cast<int>(state.range(0));
    const std::string bytes = Shipped(misses);
    for (auto _ : state) {
        qzd::TCoverTable t;
        if (!t.LoadFromBytes(bytes, misses)) state.SkipWithError("table refused");
        benchmark::DoNotOptimize(t.Entries().size());
    }
}

// The largest single shape: eight three-way positions, 486 rows for one miss.
void BM_CoverCheck_Shape6561(benchmark::State& state) {
    qzd::TCoverTable t;
    if (!t.LoadFromBytes(Shipped(1), 1)) return state.SkipWithError("table refused");
    std::vector<uint32_t> rows;
    t.GetRows(6561, rows);
    for (auto _ : state) benchmark::DoNotOptimize(qzd::CheckCoverRadius(6561, rows, 1));
}

}  // namespace

BENCHMARK(BM_CoverTable_LayoutOnly)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoverTable_WithCoverCheck)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoverCheck_Shape6561)->Unit(benchmark::kMicrosecond);
