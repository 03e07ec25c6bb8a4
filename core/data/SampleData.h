#pragma once
// The sample history shipped with the program (data/sample/ of the shipped-data folder): league
// matches, issues with draws, sales and prizes, fixtures, odds and media tips. Loading it gives a
// new installation something to work with; it runs the ordinary imports, one transaction per kind,
// and only adds what is missing, so a second load adds nothing.
#include <string>
#include <vector>

#include "shell/Progress.h"

namespace qzd {

// The sample folder of the shipped data, with a trailing '/'; empty when there is no shipped data.
std::string SampleDataDir();

// What one kind of the sample added.
struct TSampleKind {
    std::string Key;   // "league", "issues", "fixtures", "draws", "odds", "media"
    std::string Name;  // how the user reads it: "联赛、球队和比赛", "期号", ...
    std::string Unit;  // "条", "期", ...
    int Count = 0;     // rows added
};

struct TSampleLoad {
    int Count = 0;                     // rows added over all kinds
    std::vector<TSampleKind> Kinds;    // the kinds loaded, in load order
    std::vector<std::string> Skipped;  // lines the imports left out, each with the reason
    bool Failed = false;               // the load could not run or was cancelled (Message says so)
    bool Cancelled = false;
    std::string Message;               // what to tell the user
};

// Loads the sample in sampleDir (default: SampleDataDir()) into the lottery database of the
// application folder appDir (opened when dmLottery is not already open on it). Kinds: the league
// tables, the issues, the fixtures, the draw records, the odds and the media tips; then the missing
// derived values (match outcomes, odds statistics, tip hit counts) are computed. Rows already in
// the database stay as they are: odds of an issue that has odds are not replaced. A cancel keeps
// the kinds loaded before it (a later load adds the rest).
TSampleLoad LoadSampleData(const std::string& appDir, IProgress* progress = nullptr,
                           const std::string& sampleDir = SampleDataDir());

// True when the database holds no issue at all (the desktop app then offers the sample).
bool LotteryDatabaseEmpty();

}  // namespace qzd
