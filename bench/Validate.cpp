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
#include "data/SampleData.h"
#include "filter/CommFilter.h"
#include "filter/GroupFilter.h"
#include "main/SchemeFile.h"
#include "model/ChipStream.h"
#include "validate/BatchFilter.h"
#include "validate/FltValidate.h"

namespace qzd {
namespace {

const char* kCommText =
    "进0球个数:1~4;进1球个数:1~4;进2球个数:1~4;进3球个数:0~4;断点数:4~7;进球和值:6~18;最大连0个数:1~3;"
    "最大连1个数:1~3;最大连2个数:1~3;最大连3个数:0~2;邻号间距和:6~12;数字AC值:3~4;进球差绝对和:4~9;号码位积和:20~60;";
const char* kCommCanErr = "进0球个数|进1球个数|进2球个数|断点数|进球和值|最大连0个数|邻号间距和|";

const char* kGroupTexts[kGroupModeCount] = {
    "K|进0球个数:YYYYnnnn:0~3\r\nK|大号个数:nnnnYYYY:1~4\r\nD|奇号个数:YnYnYnYn:4~4",
    "K|进球和值:YYYYnnnn:1~10\r\nK|邻号间距和:nnnnYYYY:0~8\r\nD|号码位积和:YYYYYYYY:0~5",
    "K|最大连0个数:YYYYYYYY:0~3\r\nK|连号个数:YYYYnnnn:0~2\r\nK|重号个数:nnYYYYnn:0~3",
    "K|断点数:YYYYnnnn:1~3\r\nK|奇偶断点:nnnnYYYY:0~3\r\nD|大小断点:YYYYYYYY:7~7",
    "K|号码0间隔:YYYYYYYY:0~5\r\nK|号码1间隔:YYYYYYYY:0~5\r\nK|号码3间隔:YYYYYYYY:0~6",
    "K|0-1场数差:YYYYnnnn:-3~3\r\nK|2-3场数差:nnnnYYYY:-3~3\r\nD|0-3场数差:YYYYYYYY:8~8",
};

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

std::filesystem::path Scratch(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("qzd-bench-") + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_HistoryValidationFullScheme(benchmark::State& state) {
    const auto home = Scratch("validate");
    if (LoadSampleData(home.string(), nullptr, std::string(QZD_SOURCE_DATA_DIR) + "/sample/").Failed)
        throw std::runtime_error("sample history does not load");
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
    const auto dir = Scratch("batch");
    TBatchList list;
    list.Tol = {true, 0, 4};
    for (int i = 0; i < 10; ++i) {
        TFilterFactory fac;
        BuildSet(fac, i);
        const std::string path = (dir / ("s" + std::to_string(i) + ".zcp")).string();
        if (!SaveSchemeFile(path, nullptr, &fac)) throw std::runtime_error("scheme not written");
        list.Entries.push_back({path, i % 3 != 0});
    }
    TArrBinChipF all(kLineCount);
    for (int id = 0; id < kLineCount; ++id) all[static_cast<size_t>(id)] = MasksOfId(id);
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
