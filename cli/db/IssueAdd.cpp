// qzd-cli db issue-add ISSUE [--date D] [--result CODES] [--sale N] [--winners1 N] [--prize1 N]
// [--winners2 N] [--prize2 N]: adds an issue with its draw record (an issue already stored is refused).
#include <memory>

#include "db/IssueEditCommand.h"

namespace qzd::cli {
namespace {

class DbIssueAddCommand : public IssueEditCommand {
public:
    DbIssueAddCommand() : IssueEditCommand("issue-add", "add an issue with its draw, sales and prizes") {}

protected:
    void Execute(Context& ctx) override {
        Report(ctx.Out(), TDataMaint::AddIssue(edit_), "第 " + edit_.Issue + " 期已添加。");
    }
};

const CommandRegistrar dbIssueAddRegistrar("db", [] { return std::make_unique<DbIssueAddCommand>(); });

}  // namespace
}  // namespace qzd::cli
