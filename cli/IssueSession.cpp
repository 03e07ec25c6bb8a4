/*
 * Opens the lottery database of the application folder for one command and sets the global
 * CurIssue, then undoes both in the destructor. The old CurIssue is saved in the initializer
 * before anything can change it.
 */
#include "IssueSession.h"

#include <filesystem>

#include "data/DataImport.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "model/LotteryGlobals.h"

namespace qzd::cli {

IssueSession::IssueSession(Context& ctx, const std::string& issue, const std::string& preferred)
    : before_(CurIssue) {
    if (!issue.empty() && !IsIssueText(issue))
        throw UsageError("--issue wants an issue number such as 2024001; got \"" + Quote(issue) + "\"");
    const bool haveFile = std::filesystem::exists(std::filesystem::path(ctx.AppHome()) / "Data" / "qzd.db");
    if (!haveFile) {
        if (!issue.empty()) throw Failure("对不起，没有找到数据库文件，无法读取第 " + issue + " 期的数据！");
        CurIssue.clear();
        return;
    }
    if (!OpenLotteryDatabase(ctx.AppHome())) throw Failure(dmLottery.LastError());
    opened_ = true;
    issue_ = issue;
    if (issue_.empty() && IsIssueText(preferred) && TDbQuery::IssueExists(preferred)) issue_ = preferred;
    if (issue_.empty()) issue_ = TDbQuery::GetMaxIssue();
    if (!issue.empty() && !TDbQuery::IssueExists(issue_)) {
        // The destructor does not run when a constructor throws, so the database opened above is
        // closed here by hand.
        dmLottery.Close();
        opened_ = false;
        throw Failure(std::string(kMsgIssueMissing) + "(" + Quote(issue_) + ")");
    }
    CurIssue = issue_;
}

IssueSession::~IssueSession() {
    CurIssue = before_;
    if (opened_) dmLottery.Close();
}

}  // namespace qzd::cli
