// qzd-cli db tip-save ISSUE NAME TIP: rewrites a stored media tip (its hit count is computed again
// by the next statistics run).
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbTipSaveCommand : public DbCommand {
public:
    DbTipSaveCommand() : DbCommand("tip-save", "rewrite a media tip of an issue") {}
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue number")->required();
        app.add_option("NAME", name_, "media name as stored")->required();
        app.add_option("TIP", tip_, "the tip, a compound bet")->required();
    }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override { CheckIssue(issue_); }
    void Execute(Context& ctx) override {
        Report(ctx.Out(), TDataMaint::SaveTip(issue_, name_, tip_), "已保存媒体推荐：" + name_);
    }

private:
    std::string issue_, name_, tip_;
};

const CommandRegistrar dbTipSaveRegistrar("db", [] { return std::make_unique<DbTipSaveCommand>(); });

}  // namespace
}  // namespace qzd::cli
