// qzd-cli db fixtures-save ISSUE [--match "HOME|AWAY|MATCHID"]...: replaces the four fixtures of
// an issue, in match order; a match not given (or a name left empty) is stored as "主队" / "客队".
#include <memory>
#include <string>
#include <vector>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbFixturesSaveCommand : public DbCommand {
public:
    DbFixturesSaveCommand() : DbCommand("fixtures-save", "replace the four fixtures of an issue") {}
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue number")->required();
        app.add_option("--match", matches_, "one fixture as HOME|AWAY|MATCHID (up to four, in match order)");
    }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override {
        CheckIssue(issue_);
        if (matches_.size() > rows_.size()) throw UsageError("at most four --match options");
        for (size_t i = 0; i < matches_.size(); ++i) {
            std::vector<std::string> f;
            size_t from = 0;
            for (size_t bar; (bar = matches_[i].find('|', from)) != std::string::npos; from = bar + 1)
                f.push_back(matches_[i].substr(from, bar - from));
            f.push_back(matches_[i].substr(from));
            if (f.size() > 3) throw UsageError("--match wants HOME|AWAY|MATCHID; got \"" + Quote(matches_[i]) + "\"");
            f.resize(3);
            rows_[i] = {f[0], f[1], f[2]};
        }
    }
    void Execute(Context& ctx) override { Report(ctx.Out(), TDataMaint::SaveFixtures(issue_, rows_), ""); }

private:
    std::string issue_;
    std::vector<std::string> matches_;
    TFixtureEdits rows_;
};

const CommandRegistrar dbFixturesSaveRegistrar("db", [] { return std::make_unique<DbFixturesSaveCommand>(); });

}  // namespace
}  // namespace qzd::cli
