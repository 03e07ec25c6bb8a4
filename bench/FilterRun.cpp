// Speed of the filter run over all 65,536 lines: the common filter with all fourteen rows checked
// and the six group kinds with three condition lines each; and loading a long .flt file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "filter/CommFilter.h"
#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "filter/GroupFilter.h"
#include "model/ChipStream.h"
#include "shell/TextFile.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

using bench::kCommCanErr;
using bench::kCommText;
using bench::kGroupTexts;

void BuildSet(TFilterFactory& fac, int totalHigh) {
    auto* comm = dynamic_cast<TCommFilterBase*>(fac.Add("常用过滤"));
    comm->FilterStr = kCommText;
    comm->CanErrStr = kCommCanErr;
    for (int m = 0; m < kGroupModeCount; ++m) {
        TFilter* g = fac.Add(GroupKindName(m));
        g->FilterStr = kGroupTexts[m];
        g->CanTotalErr = true;
    }
    fac.SetTotalCanErr(totalHigh > 0, 0, totalHigh);
    if (!fac.Prepare(nullptr)) throw std::runtime_error("filter set does not prepare");
}

using bench::AllLines;

// The first run in a process also builds the indicator tables it needs (registered first, so
// the tables are still cold; one iteration only).
void BM_FirstRunWithColdTables(benchmark::State& state) {
    TChipStream compound;
    compound.Add("(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)");
    for (auto _ : state) {
        TFilterFactory fac;
        BuildSet(fac, 3);
        TChipStream result = compound, removed;
        auto r = RunFilter(fac, result, removed, NullProgress());
        benchmark::DoNotOptimize(r.After);
    }
}
BENCHMARK(BM_FirstRunWithColdTables)->Iterations(1)->Unit(benchmark::kMillisecond);

// The test loop alone: every line tested, kept and removed sets written.
void BM_FilterAllLines(benchmark::State& state) {
    TFilterFactory fac;
    BuildSet(fac, static_cast<int>(state.range(0)));
    TArrBinChipF recs = AllLines();
    int64_t kept = 0;
    for (auto _ : state) {
        TArrBinChipF k, r;
        FilterLines(fac, recs.data(), recs.size(), k, r, NullProgress());
        kept = static_cast<int64_t>(k.size());
        benchmark::DoNotOptimize(k.data());
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kLineCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FilterAllLines)->Arg(0)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

// The whole run as the main window starts it: preparation of the set, expanding the compound
// result set into lines, testing, writing both result sets, the run message.
void BM_RunFilterWholeRun(benchmark::State& state) {
    TChipStream compound;
    compound.Add("(0123)(0123)(0123)(0123)(0123)(0123)(0123)(0123)");
    for (auto _ : state) {
        TFilterFactory fac;
        BuildSet(fac, 3);
        TChipStream result = compound, removed;
        auto r = RunFilter(fac, result, removed, NullProgress());
        benchmark::DoNotOptimize(r.After);
    }
}
BENCHMARK(BM_RunFilterWholeRun)->Unit(benchmark::kMillisecond);

// First use of a selection never seen before: building its 65,536-entry table.
void BM_BuildSelectionTable(benchmark::State& state) {
    int mask = 1;
    for (auto _ : state) {
        // a different (indicator, selection) pair each time, so each iteration builds a table
        int id = (mask & 1) ? fidSum : fidBreak;
        benchmark::DoNotOptimize(SelectionTable(id, static_cast<uint8_t>(mask % 255 + 1)));
        ++mask;
        if (mask > 510) state.SkipWithError("ran out of fresh selections");
    }
}
BENCHMARK(BM_BuildSelectionTable)->Iterations(200)->Unit(benchmark::kMillisecond);

// Loading a .flt file whose section 过滤 lists n entries (distinct names, as an import or a
// hand-edited file can make them) with the tolerance list naming every one: must grow linearly.
void BM_LoadFltFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    char tmpl[] = "/tmp/qzd-bench-flt-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(tmpl) + "/big.flt";
    std::string text = "[过滤]\r\n", adv;
    for (int i = 0; i < n; ++i) {
        std::string name = "导入过滤" + std::to_string(i);
        text += name + "=K|进球和值:YYnnnnnn:0~2\r\n";
        adv += name + "|";
    }
    text += "\r\n[容错]\r\n高级过滤=" + adv + "\r\n总容错=Y|0-2\r\n";
    WriteTextFile(path, text, true);
    for (auto _ : state) {
        TFilterFactory fac;
        if (!fac.LoadFromFile(path) || fac.GetCount() != n) state.SkipWithError("the file did not load");
    }
    std::remove(path.c_str());
    ::rmdir(tmpl);
    state.SetComplexityN(n);
}
BENCHMARK(BM_LoadFltFile)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace qzd
