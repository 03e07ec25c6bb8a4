#pragma once
// The data update: for each kind of data (1 draw records by year, 2 draw results by issue, 3 media
// tips, 4 odds, 5 fixtures, 6 league matches by year, 7 leagues and clubs by year) it asks which
// years or issues to fetch, fetches "data/xml/" + the kind's file name from the data server and
// hands each delivery to the import (DataUpdate). The run is one transaction: a failure, a refused
// delivery or a cancel leaves the database as it was before the run, and nothing is recorded as
// updated. Every file is checked before it is imported: against the site's manifest
// (data/manifest.txt) when there is one, and as text of its kind always; a file that fails the
// check fails the update with its name and what was wrong. The run as a whole has a deadline
// (TNetOptions::RunTimeoutMs), each transfer its own.
#include <cstdint>
#include <string>
#include <vector>

#include "net/WebGet.h"
#include "shell/Progress.h"

namespace qzd {

class TDBIniFile;

inline constexpr int kUpdateKindCount = 7;
// Longest delivered line taken (a statement, a tip, an odds line); longer lines are left out.
inline constexpr size_t kMaxDeliveryLine = 16 * 1024;

// The issue-list callback: the years or issues to fetch for kind, one per line (CR). An
// incremental request works out its own window from the database; a full one covers from..to.
// now is the local time, serverTime the server's (both day numbers).
std::string GetUpdateIssue(int kind, bool incremental, double from, double to, double now, double serverTime);

// The file of the data server that holds one item (year or issue) of kind: "issue_2012.sql", ...
std::string UpdateFileName(int kind, const std::string& item);

struct TUpdateRequest {
    std::string Base;          // server base address ending with "/"
    std::string AppDir;        // application folder (Data/MT, Data/PL)
    TDBIniFile* Store = nullptr;  // user settings store: update records and the data mark
    bool Full = false;         // a full request over From..To instead of the incremental one
    double From = 0, To = 0;
    double Now = 0;            // 0: the local time
    double ServerTime = 0;     // 0: the local time
    int LotteryId = 18;
    TNetOptions Net = DefaultNetOptions();
};

struct TUpdateResult {
    bool Failed = false;
    bool Cancelled = false;
    int Count = 0;                      // rows of the history added, changed or removed
    int Files = 0;                      // deliveries fetched
    std::vector<std::string> Issues;    // issues added or whose draw changed
    std::vector<std::string> Skipped;   // delivered lines left out, each with the reason
    // Stored values a delivery would have emptied (kept as they were) and stored values it replaced
    // by different ones, each as "2010003 期销售金额".
    std::vector<std::string> Kept;
    std::vector<std::string> Replaced;
    std::string Message;
};

// Runs the update. The progress gets a label per kind and a bar over its files; its cancel
// question is asked between deliveries and while waiting for the server.
TUpdateResult RunDataUpdate(const TUpdateRequest& request, IProgress* progress = nullptr);

// The request of the update command: incremental, or a full one from 2000 on when the database
// holds no issue yet (the first update then fetches the whole history the server has).
TUpdateRequest DefaultUpdateRequest(const std::string& base, const std::string& appDir, TDBIniFile* store);

}  // namespace qzd
