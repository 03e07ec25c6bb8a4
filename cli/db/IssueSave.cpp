// qzd-cli db issue-save ISSUE [options of issue-add]: rewrites the draw record of a stored issue;
// a field not given is stored as empty (result, date) or 0, as the editor's empty cell is.
#include <memory>

#include "db/IssueEditCommand.h"

namespace qzd::cli {
namespace {

class DbIssueSaveCommand : public IssueEditCommand {
public:
    DbIssueSaveCommand() : IssueEditCommand("issue-save", "rewrite the draw, sales and prizes of an issue") {}

protected:
    void Execute(Context& ctx) override {
        Report(ctx.Out(), TDataMaint::SaveIssue(edit_), "第 " + edit_.Issue + " 期已保存。");
    }
};

const CommandRegistrar dbIssueSaveRegistrar("db", [] { return std::make_unique<DbIssueSaveCommand>(); });

}  // namespace
}  // namespace qzd::cli
