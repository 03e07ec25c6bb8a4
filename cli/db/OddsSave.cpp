// qzd-cli db odds-save ISSUE --kind euro|score|jqs TEXT: stores one odds text of an issue (a
// European text with an empty value, or any value that is not an odds value, is refused).
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbOddsSaveCommand : public DbCommand {
public:
    DbOddsSaveCommand() : DbCommand("odds-save", "store one odds text of an issue") {}
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue number")->required();
        app.add_option("TEXT", text_, "the odds text")->required();
        AddOddsKindOption(app, kind_);
    }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override {
        CheckIssue(issue_);
        OddsKindOption(kind_);
    }
    void Execute(Context& ctx) override {
        Report(ctx.Out(), TDataMaint::SaveOdds(issue_, OddsKindOption(kind_), text_), "");
    }

private:
    std::string issue_, text_, kind_;
};

const CommandRegistrar dbOddsSaveRegistrar("db", [] { return std::make_unique<DbOddsSaveCommand>(); });

}  // namespace
}  // namespace qzd::cli
