#pragma once
// Questions to the lottery database that the windows and the command line ask: the issue count,
// everything stored for one issue, the drawn issues and their draws, statement lines run as
// written, and all-or-nothing runs. Stateless functions over dmLottery, like TLotIssue.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/DataImport.h"
#include "data/Database.h"
#include "shell/Progress.h"

namespace qzd {

// Everything stored for one issue, as rows keyed by the database's column names.
struct TIssueRecords {
    DbTable Issue;     // the FL_Issue row
    DbTable Fixtures;  // FL_Player rows, by match number
    DbTable Odds;      // the FL_Bet310 row (no row when the issue has no odds)
    DbTable Tips;      // FL_MediaCommend rows, by media name
};

// One drawn issue and its draw result.
struct TIssueDraw {
    std::string Issue;
    std::string Result;
};

inline constexpr const char* kMsgIssueMissing = "对不起，该期数据不存在！";
inline constexpr const char* kMsgRunCancelled = "用户取消了操作！";

class TDbQuery {
public:
    // Number of issues stored; 0 when the database cannot say.
    static int64_t IssueCount();
    // The greatest issue number stored; "" when none.
    static std::string GetMaxIssue();
    // Whether the issue has a row.
    static bool IssueExists(const std::string& issue);
    // The issue's rows; false when the issue has no row. Throws DbError on a database error.
    static bool GetIssueRecords(const std::string& issue, TIssueRecords& records);
    // Issues that have a draw result, ascending.
    static std::vector<std::string> GetDrawnIssues();
    // Draws of the issues between a and b (either order): ascending, or descending when a is the
    // later issue; issues without a draw result are left out.
    static std::vector<TIssueDraw> GetDrawsBetween(const std::string& a, const std::string& b);


    // Runs work in one transaction of dmLottery and commits it; when work throws, or the user
    // cancelled (progress) by the time it returns, the transaction is rolled back. Answers false
    // after a cancel; rethrows what work threw; throws DbError naming the reason (a full disk, a
    // damaged file, another program's lock) when the transaction cannot be begun or kept.
    static bool RunAllOrNothing(const std::function<void()>& work, IProgress& progress);
};

}  // namespace qzd
