// qzd-cli db fixtures-delete ISSUE: deletes the fixtures of an issue.
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbFixturesDeleteCommand : public DbCommand {
public:
    DbFixturesDeleteCommand() : DbCommand("fixtures-delete", "delete the fixtures of an issue") {}
    // The parser only makes ISSUE required; CheckUsage checks its form before the database opens.
    void Setup(CLI::App& app) override { app.add_option("ISSUE", issue_, "issue number")->required(); }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override { CheckIssue(issue_); }
    void Execute(Context& ctx) override {
        const TMaintResult r = TDataMaint::DeleteFixtures(issue_);
        // The done text is built after the delete so it can carry r.Count. Report prints it only
        // when the result's own message is empty.
        Report(ctx.Out(), r, "第 " + issue_ + " 期对阵已删除 " + std::to_string(r.Count) + " 场。");
    }

private:
    std::string issue_;
};

const CommandRegistrar dbFixturesDeleteRegistrar("db", [] { return std::make_unique<DbFixturesDeleteCommand>(); });

}  // namespace
}  // namespace qzd::cli
