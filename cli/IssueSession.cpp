#include "IssueSession.h"

#include "data/DataImport.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "model/LotteryGlobals.h"

namespace qzd::cli {

IssueSession::IssueSession(Context& ctx, const std::string& issue, bool required) : before_(CurIssue) {
    if (!issue.empty() && !IsIssueText(issue)) throw UsageError("not an issue number: \"" + Quote(issue) + "\"");
    if (!OpenLotteryDatabase(ctx.AppHome())) throw Failure(dmLottery.LastError());
    issue_ = issue.empty() ? dmLottery.GetFirstValStr("SELECT MAX(LotIssue) FROM FL_Issue", "") : issue;
    if (required && dmLottery.IsEmpty("SELECT 1 FROM FL_Issue WHERE LotIssue=?", {issue_})) {
        dmLottery.Close();
        throw Failure(std::string(kMsgIssueMissing) + "(" + Quote(issue_) + ")");
    }
    CurIssue = issue_;
}

IssueSession::~IssueSession() {
    CurIssue = before_;
    dmLottery.Close();
}

}  // namespace qzd::cli
