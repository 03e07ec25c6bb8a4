// A filter run over all 65,536 lines with every advanced pattern kind in the set at once: a few
// condition lines per kind, 500 compound bets for each of the two intersection kinds.
//
//   BM_AdvRun/strict      the usual run: a line is removed by the first filter that fails it
//   BM_AdvRun/every       total tolerance 0..14 with every filter taking part, so every filter is
//                         run on every line (the heaviest case)
//   BM_AdvPrepareAndRun   preparation of all fourteen filters plus the strict run
//   BM_AdvOneKind/i       each kind alone
//   BM_FreeFilterLongList/n  定位过滤 with n imported patterns (keep and remove mixed, under a level
//                         tolerance): preparation and the run over all lines; the run alone must not
//                         grow with n
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "filter/AdvFilterKinds.h"
#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

// 500 compound bets: one or two codes per position, spread over the whole line space.
std::string CompoundSet(unsigned seed) {
    std::string text;
    unsigned x = seed;
    for (int i = 0; i < 500; ++i) {
        for (int p = 0; p < kPosCount; ++p) {
            x = x * 1103515245u + 12345u;
            unsigned a = (x >> 16) & 3, b = (x >> 20) & 3;
            if (a == b || ((x >> 24) & 3) == 0)
                text += static_cast<char>('0' + a);
            else
                text += std::string("(") + static_cast<char>('0' + a) + static_cast<char>('0' + b) + ")";
        }
        text += "\r\n";
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> ConditionSet() {
    return {
        {"号码个数过滤", "0:1~5\r\n3:0~4\r\n12:1~7"},
        {"冷门过滤", "3(01)1*0123:0~6\r\n(01)(01)(01)(01)(23)(23)(23)(23):1~8"},
        {"定位过滤", "D|33******\r\n****0000\r\nD|*3*3*3*3"},
        {"交集滤除", CompoundSet(7)},
        {"交集保留", "E|0-1\r\n" + CompoundSet(11)},
        {"数字特征过滤", "数字大小特征:1111****\r\nD|数字奇偶特征:****0000"},
        {"特征串过滤", "K|000:0~1\r\nK|33:0~3\r\nD|0123:2~2"},
        {"进球差过滤", "YYYY:-6-5-4-3-2-1+0+1+2+3+4+5+6"},
        {"310个数过滤", "胜场数:YYYY:0,1,2,3\r\n平场数:YYYY:0,1,2,3"},
        {"310命中过滤", "3(10)(31)*:1,2,3,4\r\n(30)1*3:0,1,2,3,4"},
        {"单注组合特征过滤", "C3C0:大于;C2C1:小于等于;"},
        {"比分过滤", "Ynnn:3-3|\r\nnYnn:0-3|3-0|"},
        {"比分个数过滤", "YYYY:0-0|1-1|:0,1,2"},
        {"冷门比分过滤", "YYYY:30|30|03|03:0,1"},
    };
}

void Fill(TFilterFactory& factory, bool every) {
    for (const auto& [name, text] : ConditionSet()) {
        TFilter* f = factory.Add(name);
        f->FilterStr = text;
        f->CanTotalErr = every;
    }
    factory.SetTotalCanErr(every, 0, every ? 14 : 0);
}

using bench::AllLines;

void BM_AdvRun(benchmark::State& state) {
    const bool every = state.range(0) != 0;
    TFilterFactory factory;
    Fill(factory, every);
    if (!factory.Prepare({})) {
        state.SkipWithError("a condition set did not prepare");
        return;
    }
    const TArrBinChipF& lines = AllLines();
    TArrBinChipF kept, removed;
    for (auto _ : state) {
        kept.clear();
        removed.clear();
        FilterLines(factory, lines.data(), lines.size(), kept, removed, NullProgress());
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["kept"] = static_cast<double>(kept.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_AdvRun)->Arg(0)->Arg(1)->ArgName("every")->Unit(benchmark::kMillisecond);

void BM_AdvPrepareAndRun(benchmark::State& state) {
    const TArrBinChipF& lines = AllLines();
    TArrBinChipF kept, removed;
    for (auto _ : state) {
        TFilterFactory factory;
        Fill(factory, false);
        factory.Prepare({});
        kept.clear();
        removed.clear();
        FilterLines(factory, lines.data(), lines.size(), kept, removed, NullProgress());
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_AdvPrepareAndRun)->Unit(benchmark::kMillisecond);

// One kind at a time (index into the condition set): its run over all lines, for finding the
// kind that costs most.
void BM_AdvOneKind(benchmark::State& state) {
    const auto set = ConditionSet();
    const auto& [name, text] = set[static_cast<size_t>(state.range(0))];
    TFilterFactory factory;
    factory.Add(name)->FilterStr = text;
    factory.Prepare({});
    state.SetLabel(name);
    const TArrBinChipF& lines = AllLines();
    TArrBinChipF kept, removed;
    for (auto _ : state) {
        kept.clear();
        removed.clear();
        FilterLines(factory, lines.data(), lines.size(), kept, removed, NullProgress());
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_AdvOneKind)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

// n 定位过滤 patterns as an import makes them: single lines with a few '*' spread in.
std::string FreePatterns(int n) {
    std::string text = "E|0-3\r\n";
    text.reserve(static_cast<size_t>(n) * 12);
    unsigned x = 99;
    for (int i = 0; i < n; ++i) {
        text += (i % 3 == 0) ? "K|" : "D|";
        for (int p = 0; p < kPosCount; ++p) {
            x = x * 1103515245u + 12345u;
            unsigned v = (x >> 16) % 5;
            text += v == 4 ? '*' : static_cast<char>('0' + v);
        }
        text += "\r\n";
    }
    return text;
}

void BM_FreeFilterLongListPrepare(benchmark::State& state) {
    const std::string text = FreePatterns(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TFilterFactory factory;
        factory.Add("定位过滤")->FilterStr = text;
        if (!factory.Prepare({})) state.SkipWithError("the list did not prepare");
    }
}
BENCHMARK(BM_FreeFilterLongListPrepare)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_FreeFilterLongListRun(benchmark::State& state) {
    TFilterFactory factory;
    factory.Add("定位过滤")->FilterStr = FreePatterns(static_cast<int>(state.range(0)));
    if (!factory.Prepare({})) {
        state.SkipWithError("the list did not prepare");
        return;
    }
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
BENCHMARK(BM_FreeFilterLongListRun)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
