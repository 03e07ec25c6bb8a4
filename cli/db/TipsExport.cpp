// qzd-cli db tips-export ISSUE FILE: writes the tip list file (the issue's tips, one a line).
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbTipsExportCommand : public DbCommand {
public:
    DbTipsExportCommand() : DbCommand("tips-export", "write the media tips of an issue, one a line") {}
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue number")->required();
        app.add_option("FILE", file_, "file to write")->required();
    }

protected:
    void CheckUsage() override { CheckIssue(issue_); }
    void Execute(Context& ctx) override { Report(ctx.Out(), TDataMaint::ExportTips(issue_, file_), ""); }

private:
    std::string issue_, file_;
};

const CommandRegistrar dbTipsExportRegistrar("db", [] { return std::make_unique<DbTipsExportCommand>(); });

}  // namespace
}  // namespace qzd::cli
