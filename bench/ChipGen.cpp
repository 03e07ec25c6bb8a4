// Bet generation in every mode on the largest compound bet it takes, and the two shrinks of a
// result set holding all 65,536 lines. The greedy shrink also runs beside the plain greedy shrink
// the tests keep, on the same input, so the speed-up is measured in one run.
//
// The standard shrink needs cover tables: the shipped ones (data/Matrix) when they are there,
// otherwise a table made here for the shapes used (a plain greedy radius-1 cover).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "chip/Chip.h"
#include "chip/CoverTable.h"
#include "core/chip/PlainShrink.h"
#include "model/ChipStream.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

// Rows of a radius-1 cover of the shape with `three` three-way slots (then one-way slots), found
// by taking every group vector that no earlier row covers.
TCoverShapeRows GreedyCover(int three) {
    int size = 1;
    for (int i = 0; i < three; ++i) size *= 3;
    std::vector<bool> covered(size);
    TCoverShapeRows shape;
    shape.Key = CoverShapeKey(0, three);
    for (int w = 0; w < size; ++w) {
        if (covered[w]) continue;
        int g[kCoverSlotCount];
        for (int s = 0, v = w; s < kCoverSlotCount; ++s) {
            g[s] = s < three ? v % 3 + 1 : 1;
            if (s < three) v /= 3;
        }
        shape.Rows.push_back(CoverRowOfGroups(g));
        // Mark w and every vector one slot away.
        covered[w] = true;
        for (int s = 0, pw = 1; s < three; ++s, pw *= 3) {
            int digit = (w / pw) % 3;
            for (int d = 0; d < 3; ++d)
                if (d != digit) covered[w + (d - digit) * pw] = true;
        }
    }
    return shape;
}

// A scratch Matrix folder holding "yxb.dll".
class MatrixFolder {
public:
    MatrixFolder() {
        dir_ = bench::Scratch("matrix");
        const std::filesystem::path shipped = std::filesystem::path(QZD_SOURCE_DATA_DIR) / "Matrix" / "yxb.dll";
        std::error_code ec;
        if (std::filesystem::is_regular_file(shipped, ec)) {
            std::filesystem::copy_file(shipped, dir_ / "yxb.dll", std::filesystem::copy_options::overwrite_existing);
            Source = "shipped";
        } else {
            WriteCoverTable((dir_ / "yxb.dll").string(), {GreedyCover(8), GreedyCover(7)}, "bench");
            Source = "generated";
        }
    }
    std::string Dir() const { return dir_.string() + "/"; }
    std::string Source;

private:
    std::filesystem::path dir_;
};

MatrixFolder& Matrix() {
    static MatrixFolder folder;
    return folder;
}

const std::string kFull = "0123,0123,0123,0123,0123,0123,0123,0123";

void RunMode(benchmark::State& state, const std::string& chipText, const char* mode, const std::string& set) {
    TChipStream stream;
    TChip chip;
    chip.SetResult(&stream);
    chip.MatrixDir = Matrix().Dir();
    chip.Chip = chipText;
    chip.ChipMode = mode;
    chip.ChipSet = set;
    int lines = 0;
    for (auto _ : state) {
        lines = chip.Execute();
        benchmark::DoNotOptimize(lines);
    }
    if (lines < 0) state.SkipWithError(chip.GetChipMsg().c_str());
    state.counters["lines"] = lines;
    state.counters["records"] = stream.RecordCount;
}

void BM_DanTuo(benchmark::State& s) { RunMode(s, kFull, kModeDanTuo, "0-8"); }
void BM_FzDanTuo(benchmark::State& s) { RunMode(s, kFull, kModeFzDanTuo, "YYYYnnnn:0-4;nnnnYYYY:0-4"); }
void BM_DieJia(benchmark::State& s) {
    RunMode(s, kFull, kModeDieJia, std::string(32, 'Y') + ":0-8;" + std::string(16, 'Y') + std::string(16, 'n') + ":0-8");
}
void BM_Shrink(benchmark::State& s) { RunMode(s, kFull, kModeShrink, "中8保7"); }
void BM_DanShrink(benchmark::State& s) { RunMode(s, kFull, kModeDanShrink, "中8保7:Ynnnnnnn"); }
void BM_Immit(benchmark::State& s) { RunMode(s, kFull, kModeImmit, "0-8"); }
// The cool bet may not share codes with the compound bet: 012 everywhere, 3 as the cool code.
void BM_CoolImmit(benchmark::State& s) {
    RunMode(s, "012,012,012,012,012,012,012,012", kModeCoolImmit, "33333333:0-8");
}
void BM_QuanPL(benchmark::State& s) { RunMode(s, kFull, kModeQuanPL, ""); }

using bench::AllLines;

void BM_MyChipShrinkAllLines(benchmark::State& state) {
    const TArrBinChipF all = AllLines();
    TChipStream stream;
    TChip chip;
    chip.SetResult(&stream);
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stream.SetAllChipBin(all, kLineCount);
        state.ResumeTiming();
        kept = chip.MyChipShrink(static_cast<int>(state.range(0)));
    }
    state.counters["kept"] = kept;
}

void BM_BitShrinkResultAllLines(benchmark::State& state) {
    const TArrBinChipF all = AllLines();
    TChipStream stream;
    TChip chip;
    chip.SetResult(&stream);
    chip.MatrixDir = Matrix().Dir();
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stream.SetAllChipBin(all, kLineCount);
        state.ResumeTiming();
        kept = chip.BitShrinkResult(1);
    }
    if (kept < 0) state.SkipWithError(chip.GetChipMsg().c_str());
    state.counters["kept"] = kept;
    state.SetLabel(Matrix().Source + " table");
}

// 16,384 lines (position 8 fixed): small enough for the plain shrink, which visits every line in
// every round.
TArrBinChipF QuarterLines() {
    TArrBinChipF lines;
    for (int id = 0; id < kLineCount; id += 4) lines.push_back(MasksOfId(id));
    return lines;
}

TArrBinChipF FastGreedy(const TArrBinChipF& lines, int k) {
    std::vector<uint8_t> keep;
    GreedyShrinkLines(lines, k, NullProgress(), keep);
    TArrBinChipF kept;
    for (size_t i = 0; i < lines.size(); ++i)
        if (keep[i]) kept.push_back(lines[i]);
    return kept;
}

void BM_GreedyShrink_Fast_16384(benchmark::State& state) {
    const TArrBinChipF lines = QuarterLines();
    const int k = static_cast<int>(state.range(0));
    TArrBinChipF kept;
    for (auto _ : state) kept = FastGreedy(lines, k);
    if (kept != chiptest::PlainGreedy(lines, k)) state.SkipWithError("differs from the plain shrink");
    state.counters["kept"] = static_cast<double>(kept.size());
}

void BM_GreedyShrink_Plain_16384(benchmark::State& state) {
    const TArrBinChipF lines = QuarterLines();
    const int k = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(chiptest::PlainGreedy(lines, k));
}

// Both shrinks timed in the same iteration; "speedup" is plain time / fast time.
void GreedySpeedup(benchmark::State& state, const TArrBinChipF& lines) {
    const int k = static_cast<int>(state.range(0));
    double fast = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FastGreedy(lines, k));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(chiptest::PlainGreedy(lines, k));
        auto t2 = std::chrono::steady_clock::now();
        fast += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["fast_ms"] = 1000 * fast / static_cast<double>(state.iterations());
    state.counters["plain_ms"] = 1000 * plain / static_cast<double>(state.iterations());
    state.counters["speedup"] = plain / fast;
}

void BM_GreedyShrink_Speedup_16384(benchmark::State& state) { GreedySpeedup(state, QuarterLines()); }
// All 65,536 lines (the plain shrink's rounds grow with the centres: k = 1 takes seconds a run).
void BM_GreedyShrink_Speedup_AllLines(benchmark::State& state) { GreedySpeedup(state, AllLines()); }

BENCHMARK(BM_GreedyShrink_Fast_16384)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreedyShrink_Plain_16384)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreedyShrink_Speedup_16384)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreedyShrink_Speedup_AllLines)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanTuo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FzDanTuo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DieJia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shrink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanShrink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Immit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoolImmit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuanPL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MyChipShrinkAllLines)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitShrinkResultAllLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
