// qzd-cli db odds-delete ISSUE --kind euro|score|jqs: stores an empty odds text of that kind.
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbOddsDeleteCommand : public DbCommand {
public:
    DbOddsDeleteCommand() : DbCommand("odds-delete", "delete one odds text of an issue") {}
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue number")->required();
        AddOddsKindOption(app, kind_);
    }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override {
        CheckIssue(issue_);
        // The parsed kind is thrown away here. The call only makes a bad --kind fail before the
        // database opens, and Execute parses it again.
        OddsKindOption(kind_);
    }
    void Execute(Context& ctx) override {
        // The done text does not name the kind. A non-empty result message replaces it.
        Report(ctx.Out(), TDataMaint::DeleteOdds(issue_, OddsKindOption(kind_)), "第 " + issue_ + " 期赔率已删除。");
    }

private:
    std::string issue_, kind_;
};

const CommandRegistrar dbOddsDeleteRegistrar("db", [] { return std::make_unique<DbOddsDeleteCommand>(); });

}  // namespace
}  // namespace qzd::cli
