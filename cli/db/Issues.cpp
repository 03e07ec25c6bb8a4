// qzd-cli db issues: the issue numbers, newest first.
#include <memory>
#include <string>
#include <vector>

#include "data/LotIssue.h"
#include "db/DbCommand.h"
#include "shell/TextFile.h"

namespace qzd::cli {
namespace {

class DbIssuesCommand : public DbCommand {
public:
    DbIssuesCommand() : DbCommand("issues", "the issue numbers, newest first") {}
    void Setup(CLI::App&) override {}

protected:
    void Execute(Context& ctx) override {
        // The issue list comes back as one text that SplitLines breaks into entries.
        const std::vector<std::string> list = SplitLines(TLotIssue::GetLotIssues(true));
        Output& out = ctx.Out();
        for (const auto& s : list) out.Line(s);
        // The same list is printed line by line and stored as JSON, so an empty database gives an
        // empty array with count 0.
        out.Json()["issues"] = list;
        out.Json()["count"] = list.size();
    }
};

const CommandRegistrar dbIssuesRegistrar("db", [] { return std::make_unique<DbIssuesCommand>(); });

}  // namespace
}  // namespace qzd::cli
