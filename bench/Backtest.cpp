// Speed of the backtest: a scheme played on every drawn issue of the sample history (586 issues).
// The scheme: the full bet (65,536 lines), the common page with all fourteen rows, two group
// kinds, three pattern kinds, a history kind (prepared anew for every issue) and the matrix shrink
// 中8保7. The counters give the time of each stage over the whole run and its share.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "chip/Chip.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "filter/CommFilter.h"
#include "filter/FilterFactory.h"
#include "main/SchemeFile.h"
#include "validate/Backtest.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

using bench::kCommCanErr;
using bench::kCommText;

// The scheme file, written into the scratch folder.
std::string WriteScheme(const std::filesystem::path& dir) {
    TChip chip;
    chip.Chip = "0123,0123,0123,0123,0123,0123,0123,0123";
    chip.ChipMode = kModeQuanPL;
    TFilterFactory fac;
    auto* comm = dynamic_cast<TCommFilterBase*>(fac.Add(kCommFltName));
    comm->FilterStr = kCommText;
    comm->CanErrStr = kCommCanErr;
    fac.Add("分组场次过滤")->FilterStr = "K|进0球个数:YYYYnnnn:0~3\r\nK|大号个数:nnnnYYYY:1~4";
    fac.Add("断点过滤")->FilterStr = "K|断点数:YYYYnnnn:1~3\r\nK|奇偶断点:nnnnYYYY:0~3";
    fac.Add("号码个数过滤")->FilterStr = "0:1~5\r\n3:0~4";
    fac.Add("定位过滤")->FilterStr = "D|33******\r\nD|*3*3*3*3";
    fac.Add("特征串过滤")->FilterStr = "K|000:0~1\r\nK|33:0~3";
    fac.Add("开奖历史过滤")->FilterStr = "D0;D1;";
    const std::string path = (dir / "bench.zcp").string();
    if (!SaveSchemeFile(path, &chip, &fac)) throw std::runtime_error("scheme not written");
    return path;
}

void BM_BacktestSampleHistory(benchmark::State& state) {
    const auto home = bench::SampleHome("backtest");
    const auto drawn = TDbQuery::GetDrawnIssues();
    TBacktestSetup setup;
    setup.SchemeFile = WriteScheme(home);
    setup.From = drawn.front();
    setup.To = drawn.back();
    setup.ShrinkKind = 101;
    setup.MatrixDir = std::string(QZD_SOURCE_DATA_DIR) + "/Matrix/";
    TBacktestResult r;
    for (auto _ : state) {
        r = RunBacktest(setup);
        if (!r.Done) throw std::runtime_error(r.Message);
    }
    const TBacktestTimes& t = r.Times;
    const double total = static_cast<double>(t.Bet + t.Prepare + t.Filter + t.Shrink + t.Score);
    auto stage = [&](const char* name, int64_t ns) {
        state.counters[std::string(name) + "_ms"] = static_cast<double>(ns) / 1e6;
        state.counters[std::string(name) + "_%"] = total > 0 ? 100.0 * static_cast<double>(ns) / total : 0;
    };
    stage("bet", t.Bet);
    stage("prepare", t.Prepare);
    stage("filter", t.Filter);
    stage("shrink", t.Shrink);
    stage("score", t.Score);
    state.counters["issues"] = static_cast<double>(r.Summary.Played);
    state.counters["lines_last"] = r.Rows.empty() ? 0 : static_cast<double>(r.Rows.back().Lines);
    dmLottery.Close();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_BacktestSampleHistory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace qzd
