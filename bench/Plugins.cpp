// Speed of plug-in filters over all 65,536 lines: each shipped example plug-in (target: under
// 50 ms), and the Lua script plug-in with a ten-line script (target: under 300 ms).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "filter/ExecuteFilter.h"
#include "filter/FilterFactory.h"
#include "model/ChipStream.h"
#include "plugin/PluginLib.h"
#include "BenchFixtures.h"

namespace qzd {
namespace {

// Ten lines: the goal sum, the count of 0s read through the indicator look-up, and a pattern.
const char* kTenLineScript =
    "function filter(line)\n"
    "  local s = 0\n"
    "  for i = 1, 8 do s = s + line[i] end\n"
    "  local fails = 0\n"
    "  if s < 6 or s > 18 then fails = fails + 1 end\n"
    "  local zeros = line['进0球个数']\n"
    "  if zeros > 4 then fails = fails + 1 end\n"
    "  if line[1] == 3 and line[2] == 3 then fails = fails + 1 end\n"
    "  return fails\n"
    "end\n";

using bench::AllLines;

void RunPlugin(benchmark::State& state, const char* folder, const char* base, const char* condition) {
    TFilterFactory fac;
    TFilter* f = fac.Add("plugin", BuiltPlugin(folder, base));
    f->FilterStr = condition;
    if (!fac.Prepare(nullptr)) {
        state.SkipWithError("plug-in does not prepare (built?)");
        return;
    }
    TArrBinChipF recs = AllLines();
    int64_t kept = 0;
    for (auto _ : state) {
        TArrBinChipF k, r;
        FilterLines(fac, recs.data(), recs.size(), k, r, NullProgress());
        kept = static_cast<int64_t>(k.size());
        benchmark::DoNotOptimize(k.data());
    }
    state.counters["kept"] = static_cast<double>(kept);
}

void BM_DemoFilter(benchmark::State& s) { RunPlugin(s, "Flt", "DemoFilter", "6~18"); }
void BM_DemoOldFilter(benchmark::State& s) { RunPlugin(s, "Flt", "DemoOldFilter", "0:1~4"); }
void BM_DemoBitFilter(benchmark::State& s) { RunPlugin(s, "Flt", "DemoBitFilter", "0123,0123,012,012,0123,0123,12,12"); }
void BM_LuaFilterTenLines(benchmark::State& s) { RunPlugin(s, "Flt", "LuaFilter", kTenLineScript); }

BENCHMARK(BM_DemoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoOldFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoBitFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaFilterTenLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
