// The lottery database with the sample history: loading it into an empty database, the full
// recompute of the derived values, and single-issue look-ups.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "data/Database.h"
#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "data/MediaFunc.h"
#include "data/SampleData.h"
#include "BenchFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace qzd;


// The whole sample, as `db load-sample` and the desktop app load it; the rows added.
int LoadAll(const fs::path& home) { return LoadSampleData(home.string(), nullptr, bench::SampleDir()).Count; }

// Each iteration times opening a database in a fresh scratch folder, loading the whole sample and
// closing it. Creating and removing the folder happen while timing is paused, so they stay out of
// the figure.
void BM_LoadSample(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path home = bench::Scratch("load");
        state.ResumeTiming();
        // A failed open or an empty load marks the run as errored. The loop body still goes on to
        // the close and the removal.
        if (!OpenLotteryDatabase(home.string())) state.SkipWithError("database not opened");
        if (LoadAll(home) == 0) state.SkipWithError("nothing loaded");
        // Closing here means each iteration ends with dmLottery closed. The next iteration then
        // opens the database in its own new folder rather than the one about to be removed.
        dmLottery.Close();
        state.PauseTiming();
        fs::remove_all(home);
        state.ResumeTiming();
    }
}
// UseRealTime reports wall-clock time, which includes time spent waiting on the disk. Three
// iterations keep the number of full loads small.
BENCHMARK(BM_LoadSample)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A loaded database shared by the remaining benchmarks.
const fs::path& LoadedHome() {
    // Cleanup runs at program exit as a function-local static. It closes the shared database and
    // then removes the scratch folder. The error_code overload keeps a failed removal from
    // throwing during exit.
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            dmLottery.Close();
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    };
    // cleanup is declared before home, so it is built first and destroyed last. The lambda below
    // reads cleanup.dir, so this order is needed.
    static Cleanup cleanup{bench::Scratch("loaded")};
    // The lambda runs only on the first call. It opens and loads the sample once; every later call
    // reuses that folder.
    static fs::path home = [] {
        fs::path h = cleanup.dir;
        OpenLotteryDatabase(h.string());
        LoadAll(h);
        return h;
    }();
    // Anything that closed dmLottery in the meantime, such as BM_LoadSample, is undone here. The
    // already loaded folder is reopened without loading it again.
    if (!dmLottery.Connected()) OpenLotteryDatabase(home.string());
    return home;
}

// Every iteration recomputes the derived values over the same loaded database. Five iterations
// bound the run time.
void BM_ReStatAll(benchmark::State& state) {
    LoadedHome();
    for (auto _ : state) benchmark::DoNotOptimize(TLotIssue::ReStatAll());
}
BENCHMARK(BM_ReStatAll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_IssueRecord(benchmark::State& state) {
    LoadedHome();
    // info is reused across iterations, so each look-up fills the same record.
    TLotIssueInfo info;
    for (auto _ : state) benchmark::DoNotOptimize(TLotIssue::GetLotIssueInfo("2018020", info));
}
BENCHMARK(BM_IssueRecord)->Unit(benchmark::kMicrosecond);

void BM_IssueTeams(benchmark::State& state) {
    LoadedHome();
    // teams is reused across iterations; DoNotOptimize on its data keeps the fill from being
    // dropped.
    TArrTeamVs teams;
    for (auto _ : state) {
        TLotIssue::GetIssueTeams("2018020", teams);
        benchmark::DoNotOptimize(teams.data());
    }
}
BENCHMARK(BM_IssueTeams)->Unit(benchmark::kMicrosecond);

void BM_IssueOdds(benchmark::State& state) {
    LoadedHome();
    for (auto _ : state) {
        // rec is declared inside the loop, so each iteration converts into a fresh record. The
        // time covers both the fetch by issue and the string-to-record conversion.
        TBet310 rec;
        TEuroBet::ConvertBet310Str2Rec(TEuroBet::GetEuroBetByIssue("2018020"), rec);
        benchmark::DoNotOptimize(rec);
    }
}
BENCHMARK(BM_IssueOdds)->Unit(benchmark::kMicrosecond);

void BM_IssueTips(benchmark::State& state) {
    LoadedHome();
    for (auto _ : state) benchmark::DoNotOptimize(TMediaFunc::GetMtChips("2018020"));
}
BENCHMARK(BM_IssueTips)->Unit(benchmark::kMicrosecond);

void BM_ResultByIssue(benchmark::State& state) {
    LoadedHome();
    for (auto _ : state) benchmark::DoNotOptimize(TLotIssue::GetKjResultByIssue("2018020", 10));
}
BENCHMARK(BM_ResultByIssue)->Unit(benchmark::kMicrosecond);

void BM_PrevIssue(benchmark::State& state) {
    LoadedHome();
    for (auto _ : state) benchmark::DoNotOptimize(TLotIssue::GetPrevIssue("2018020"));
}
BENCHMARK(BM_PrevIssue)->Unit(benchmark::kMicrosecond);

}  // namespace
