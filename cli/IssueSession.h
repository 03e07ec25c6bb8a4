#pragma once
// The current issue of a run, for the engine parts that read the database for it (odds, media,
// history and hit filters, the odds sorts, the chance estimate): the database of the application
// folder is opened for the run and closed after it, and CurIssue is set (to the newest stored
// issue when none is given).
#include <string>

#include "Context.h"

namespace qzd::cli {

class IssueSession {
public:
    // Refuses (UsageError) a text that is no issue number; Failure when the database cannot be
    // opened or (required) the issue is not stored.
    IssueSession(Context& ctx, const std::string& issue, bool required);
    ~IssueSession();
    IssueSession(const IssueSession&) = delete;
    IssueSession& operator=(const IssueSession&) = delete;

    const std::string& Issue() const { return issue_; }

private:
    std::string issue_;
    std::string before_;
};

}  // namespace qzd::cli
