// qzd-cli db issue-delete ISSUE: deletes the issue's fixtures and then the issue.
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbIssueDeleteCommand : public DbCommand {
public:
    DbIssueDeleteCommand() : DbCommand("issue-delete", "delete an issue with its fixtures") {}
    // ISSUE is required at parse time, and CheckUsage checks its form before the database opens.
    void Setup(CLI::App& app) override { app.add_option("ISSUE", issue_, "issue number")->required(); }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override { CheckIssue(issue_); }
    void Execute(Context& ctx) override {
        // The done text is fixed, so the result's count appears only in JSON count. A non-empty
        // result message replaces that text.
        Report(ctx.Out(), TDataMaint::DeleteIssue(issue_), "第 " + issue_ + " 期已删除。");
    }

private:
    std::string issue_;
};

const CommandRegistrar dbIssueDeleteRegistrar("db", [] { return std::make_unique<DbIssueDeleteCommand>(); });

}  // namespace
}  // namespace qzd::cli
