// How long the script sandbox needs to stop a hostile script: from the call to its message, for
// each kind of limit (instructions, wall clock, the string and matching caps), and the longest
// single library call the caps still let through. The figures are wall-clock times of one call.
#include <benchmark/benchmark.h>

#include <string>

#include "plugin/LuaScript.h"

namespace qzd {
namespace {

void StopTime(benchmark::State& state, const char* body) {
    const std::string script = std::string("function filter(line) ") + body + "\nreturn 0 end";
    const TBinChipD line{};
    std::string msg;
    for (auto _ : state) {
        TLuaScript s;
        if (!s.Load(script).empty()) {
            state.SkipWithError("does not load");
            return;
        }
        s.Run(line, msg);
        benchmark::DoNotOptimize(msg.data());
    }
    state.SetLabel(msg);
}

// Bytecode only: the instruction limit.
void BM_StopEndlessLoop(benchmark::State& s) { StopTime(s, "while true do end"); }
// Endless loop around a global look-up that the environment's metatable turns into a loop.
void BM_StopEnvironmentLoop(benchmark::State& s) {
    StopTime(s, "setmetatable(_ENV, {__index = function() while true do end end}) local y = x");
}
// Refused before the C work starts: the string and matching caps.
void BM_StopStringRep(benchmark::State& s) { StopTime(s, "local s = string.rep('', 1 << 50)"); }
void BM_StopPathologicalFind(benchmark::State& s) {
    StopTime(s, "string.find(string.rep('a', 5000), string.rep('a*', 20) .. 'b')");
}
// C work between the instructions: the wall-clock deadline.
void BM_StopBigStringLoop(benchmark::State& s) {
    StopTime(s, "local s = string.rep('x', 1 << 20) while true do local u = s:upper() end");
}
void BM_StopMatchLoop(benchmark::State& s) {
    StopTime(s, "local s = string.rep('a', 140) while true do s:find('a-a-b') end");
}
void BM_StopBigCompareLoop(benchmark::State& s) {
    StopTime(s, "local a, b = string.rep('x', 1 << 20), string.rep('x', 1 << 20) .. '' while true do local c = a < b end");
}
// The longest single steps the caps allow: a failing match just under the work cap, and a
// full-size string built by one call.
void BM_LongestAllowedMatch(benchmark::State& s) { StopTime(s, "string.find(string.rep('a', 148), 'a-a-b')"); }
void BM_LongestAllowedRep(benchmark::State& s) { StopTime(s, "local u = string.rep('x', 1 << 20)"); }

BENCHMARK(BM_StopEndlessLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopEnvironmentLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopStringRep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopPathologicalFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopBigStringLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StopMatchLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StopBigCompareLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongestAllowedMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestAllowedRep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzd
