#pragma once
// The current issue of a run, for the engine parts that read the database for it (odds, media,
// history and hit filters, the odds sorts, the chance estimate, the win query): the database of
// the application folder is opened for the run and closed after it, and CurIssue is set.
#include <string>

#include "Context.h"

namespace qzd::cli {

class IssueSession {
public:
    // A given issue must be an issue number (UsageError) stored in the database (Failure, also
    // when there is no database file). Without one the newest stored issue is current when the
    // database exists (or `preferred`, such as a scheme's own issue, when that one is stored); a
    // home without a database is left without one (none is created).
    IssueSession(Context& ctx, const std::string& issue, const std::string& preferred = {});
    ~IssueSession();
    IssueSession(const IssueSession&) = delete;
    IssueSession& operator=(const IssueSession&) = delete;

    const std::string& Issue() const { return issue_; }

private:
    std::string issue_;
    std::string before_;
    bool opened_ = false;
};

}  // namespace qzd::cli
