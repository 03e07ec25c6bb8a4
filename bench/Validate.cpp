// Speed of validation and batch runs: a full filter setting (the common filter with all fourteen
// rows and the six group kinds with three condition lines each) checked over every stored draw of
// the sample history, and a batch of ten such schemes over all 65,536 lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/Database.h"
#include "data/DbQuery.h"
#include "filter/CommFilter.h"
#include "filter/GroupFilter.h"
#include "main/SchemeFile.h"
#include "model/ChipStream.h"
#include "validate/BatchFilter.h"
#include "validate/FltValidate.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

using bench::kCommCanErr;
using bench::kCommText;
using bench::kGroupTexts;

// The full setting; variant shifts the common filter's sum range so the schemes of a batch differ.
void BuildSet(TFilterFactory& fac, int variant) {
    auto* comm = dynamic_cast<TCommFilterBase*>(fac.Add(kCommFltName));
    std::string text = kCommText;
    const std::string sum = "进球和值:6~18";
    text.replace(text.find(sum), sum.size(), "进球和值:" + std::to_string(4 + variant % 4) + "~" + std::to_string(16 + variant % 5));
    comm->FilterStr = text;
    comm->CanErrStr = kCommCanErr;
    for (int m = 0; m < kGroupModeCount; ++m) {
        TFilter* g = fac.Add(GroupKindName(m));
        g->FilterStr = kGroupTexts[m];
        g->CanTotalErr = true;
    }
    fac.SetTotalCanErr(true, 0, 1 + variant % 3);
}

void BM_HistoryValidationFullScheme(benchmark::State& state) {
    const auto home = bench::SampleHome("validate");
    const auto drawn = TDbQuery::GetDrawnIssues();
    TFilterFactory fac;
    BuildSet(fac, 0);
    if (!fac.Prepare(nullptr)) throw std::runtime_error("filter set does not prepare");
    size_t rows = 0;
    for (auto _ : state) {
        // The whole walk of the window: the draws of the range, the verdicts, the page.
        const auto draws = TDbQuery::GetDrawsBetween(drawn.front(), drawn.back());
        const THisValidation v = ValidateHistory(fac, draws, NullProgress());
        const std::string html = HistoryReportHtml(v);
        benchmark::DoNotOptimize(html.data());
        rows = v.Rows.size();
    }
    state.counters["draws"] = static_cast<double>(rows);
    dmLottery.Close();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_HistoryValidationFullScheme)->Unit(benchmark::kMillisecond);

void BM_BatchTenSchemesAllLines(benchmark::State& state) {
    const auto dir = bench::Scratch("batch");
    TBatchList list;
    list.Tol = {true, 0, 4};
    for (int i = 0; i < 10; ++i) {
        TFilterFactory fac;
        BuildSet(fac, i);
        const std::string path = (dir / ("s" + std::to_string(i) + ".zcp")).string();
        if (!SaveSchemeFile(path, nullptr, &fac)) throw std::runtime_error("scheme not written");
        list.Entries.push_back({path, i % 3 != 0});
    }
    const TArrBinChipF& all = bench::AllLines();
    int64_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TChipStream result, removed;
        result.SetAllChipBin(all, kLineCount);
        state.ResumeTiming();
        // A real run: every scheme file loaded and prepared, every line judged, both sets written.
        const TBatchRunResult r = RunBatchFilter(list, result, removed, NullProgress(), {});
        if (!r.Done) throw std::runtime_error(r.Message);
        kept = r.After;
    }
    state.counters["kept"] = static_cast<double>(kept);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BatchTenSchemesAllLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
