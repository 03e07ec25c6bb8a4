// Result stream speed: merging all lines into compound records, expanding the full compound bet,
// and the text form of a full result set both ways. The merge also runs beside the plain
// (quadratic) merge the tests keep, on the same input, so the speed-up is measured in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "model/ChipStream.h"
#include "model/LotteryDef.h"
#include "core/model/PlainCombine.h"
#include "BenchFixtures.h"

namespace {

using namespace qzd;

// Each iteration reloads the shuffled full set with the clock paused, so only CombineResult is
// timed; without the reload, later iterations would merge a stream that is already merged. After
// the loop the whole set must have collapsed into exactly one compound record, or the benchmark
// reports an error.
void BM_CombineResult_AllLinesShuffled(benchmark::State& state) {
    const TArrBinChipF lines = bench::ShuffledLines(12345);
    TChipStream s;
    for (auto _ : state) {
        state.PauseTiming();
        s.SetAllChipBin(lines, kLineCount);
        state.ResumeTiming();
        bool ok = s.CombineResult();
        benchmark::DoNotOptimize(ok);
    }
    if (s.RecordCount != 1) state.SkipWithError("full set did not merge into one record");
}
BENCHMARK(BM_CombineResult_AllLinesShuffled)->Unit(benchmark::kMillisecond);

// 16,384 distinct lines (position 8 fixed), shuffled: small enough for the quadratic merge.
TArrBinChipF ShuffledQuarter() {
    TArrBinChipF lines;
    // Taking ids 0, 4, 8 and so on keeps kLineCount / 4 lines, for example 65,536 / 4 = 16,384.
    for (int i = 0; i < kLineCount; i += 4) lines.push_back(MasksOfId(i));
    // The fixed seed gives the same order on every call, so the fast, plain and speed-up
    // benchmarks all merge identical input.
    std::mt19937 gen(777);
    std::shuffle(lines.begin(), lines.end(), gen);
    return lines;
}

// Uses the same untimed reload as the full-set benchmark. Only the stream left by the last
// iteration is compared with the quadratic reference merge, and a mismatch marks the run as failed
// rather than reporting a time.
void BM_Combine_Fast_16384(benchmark::State& state) {
    const TArrBinChipF lines = ShuffledQuarter();
    TChipStream s;
    for (auto _ : state) {
        state.PauseTiming();
        s.SetAllChipBin(lines, static_cast<int64_t>(lines.size()));
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.CombineResult());
    }
    if (s.GetAllChipBin() != test::ReferenceCombine(lines)) state.SkipWithError("differs from the plain merge");
}
BENCHMARK(BM_Combine_Fast_16384)->Unit(benchmark::kMillisecond);

void BM_Combine_Plain_16384(benchmark::State& state) {
    const TArrBinChipF lines = ShuffledQuarter();
    // No stream is involved, because ReferenceCombine takes the line list directly; DoNotOptimize
    // only keeps its result from being discarded.
    for (auto _ : state) benchmark::DoNotOptimize(test::ReferenceCombine(lines));
}
BENCHMARK(BM_Combine_Plain_16384)->Unit(benchmark::kMillisecond);

// Both merges timed in the same iteration; the counter "speedup" is plain time / fast time.
void BM_Combine_Speedup_16384(benchmark::State& state) {
    const TArrBinChipF lines = ShuffledQuarter();
    TChipStream s;
    double fast = 0, plain = 0;
    for (auto _ : state) {
        // The reload is not paused here, so the framework's own timing includes it; the counters
        // rely only on the two steady_clock intervals.
        s.SetAllChipBin(lines, static_cast<int64_t>(lines.size()));
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(s.CombineResult());
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(test::ReferenceCombine(lines));
        auto t2 = std::chrono::steady_clock::now();
        fast += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    // The totals are in seconds, so the mean in milliseconds is 1000 × total / iterations; for
    // example, 0.5 s over 100 iterations gives 5 ms. Both runs share the same iteration count, so
    // the speed-up equals the ratio of the two means.
    state.counters["fast_ms"] = 1000 * fast / static_cast<double>(state.iterations());
    state.counters["plain_ms"] = 1000 * plain / static_cast<double>(state.iterations());
    state.counters["speedup"] = plain / fast;
}
BENCHMARK(BM_Combine_Speedup_16384)->Unit(benchmark::kMillisecond);

// The bet has all four codes at each of eight positions, so expanding it yields 4^8 = 65,536
// lines, which the check after the loop expects as kLineCount records. The bet is re-added with
// the clock paused, so only UnCombineResult is timed.
void BM_UnCombineResult_FullBet(benchmark::State& state) {
    TChipStream s;
    for (auto _ : state) {
        state.PauseTiming();
        s.Clear();
        s.Add("(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)");
        state.ResumeTiming();
        s.UnCombineResult();
        benchmark::DoNotOptimize(s.Memory());
    }
    if (s.RecordCount != kLineCount) state.SkipWithError("wrong line count");
}
BENCHMARK(BM_UnCombineResult_FullBet)->Unit(benchmark::kMillisecond);

void BM_RecordsToTextList(benchmark::State& state) {
    TChipStream s;
    s.SetAllChipBin(bench::ShuffledLines(12345), kLineCount);
    std::vector<std::string> list;
    for (auto _ : state) {
        list.clear();
        s.GetAllChipStr(list, false);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_RecordsToTextList)->Unit(benchmark::kMillisecond);

// The text list is built once, before the loop. Each iteration parses that same list back into the
// stream, replacing its records.
void BM_TextListToRecords(benchmark::State& state) {
    TChipStream s;
    s.SetAllChipBin(bench::ShuffledLines(12345), kLineCount);
    std::vector<std::string> list;
    s.GetAllChipStr(list, false);
    for (auto _ : state) {
        s.SetAllChipStr(list, kLineCount);
        benchmark::DoNotOptimize(s.Memory());
    }
}
BENCHMARK(BM_TextListToRecords)->Unit(benchmark::kMillisecond);

void BM_RecordsToText(benchmark::State& state) {
    TChipStream s;
    s.SetAllChipBin(bench::ShuffledLines(12345), kLineCount);
    for (auto _ : state) {
        std::string text = s.GetAllChipStr("\r\n");
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_RecordsToText)->Unit(benchmark::kMillisecond);

void BM_TextToRecords(benchmark::State& state) {
    TChipStream s;
    s.SetAllChipBin(bench::ShuffledLines(12345), kLineCount);
    // The text is produced with the same "\r\n" separator that the parse inside the loop splits
    // on.
    const std::string text = s.GetAllChipStr("\r\n");
    for (auto _ : state) {
        s.SetAllChipStr(text, kLineCount, "\r\n");
        benchmark::DoNotOptimize(s.Memory());
    }
}
BENCHMARK(BM_TextToRecords)->Unit(benchmark::kMillisecond);

}  // namespace
