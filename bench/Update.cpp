// The data update from a loopback server serving the sample site: the whole history into an empty
// database, and an update that finds nothing new.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/net/LoopbackSite.h"
#include "data/Database.h"
#include "data/DbIni.h"
#include "net/DataUpdater.h"
#include "BenchFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace qzd;


// Reads UserStore(), so SetUserStoreDir must already point at the scratch folder. The date window
// covers 2000-01-01 through 2026-12-31, and the proxy is off because the server is local.
TUpdateRequest Request(const std::string& base, const fs::path& home, bool full) {
    TUpdateRequest r;
    r.Base = base;
    r.AppDir = home.string();
    r.Store = UserStore();
    r.Full = full;
    r.From = DbDate::EncodeDate(2000, 1, 1);
    r.To = DbDate::EncodeDate(2026, 12, 31);
    r.Net.Proxy.Mode = TProxyMode::None;
    return r;
}

// Every iteration gets a new scratch folder and an empty database, set up with the clock paused.
// Only the download and import are timed, and the result must hold 597 issues. The database is
// closed and the store folder reset before the folder is deleted, also untimed.
void BM_FullUpdateIntoEmptyDatabase(benchmark::State& state) {
    qzd::test::LoopbackServer server;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path home = bench::Scratch("update");
        SetUserStoreDir(home.string());
        if (!OpenLotteryDatabase(home.string())) state.SkipWithError("database not opened");
        state.ResumeTiming();
        const TUpdateResult r = RunDataUpdate(Request(server.Base(), home, true));
        if (r.Failed || r.Issues.size() != 597) state.SkipWithError(r.Message.c_str());
        state.PauseTiming();
        dmLottery.Close();
        SetUserStoreDir("");
        fs::remove_all(home);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FullUpdateIntoEmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The database is filled once by a full update before the loop. Each timed update then runs with
// Full false and must return no issues.
void BM_UpdateWithNothingNew(benchmark::State& state) {
    qzd::test::LoopbackServer server;
    const fs::path home = bench::Scratch("uptodate");
    SetUserStoreDir(home.string());
    if (!OpenLotteryDatabase(home.string())) state.SkipWithError("database not opened");
    RunDataUpdate(Request(server.Base(), home, true));
    for (auto _ : state) {
        const TUpdateResult r = RunDataUpdate(Request(server.Base(), home, false));
        if (r.Failed || !r.Issues.empty()) state.SkipWithError("the update found something new");
    }
    dmLottery.Close();
    SetUserStoreDir("");
    fs::remove_all(home);
}
BENCHMARK(BM_UpdateWithNothingNew)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
