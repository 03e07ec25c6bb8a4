// qzd-cli db tip-delete ISSUE NAME: deletes one media tip of an issue.
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbTipDeleteCommand : public DbCommand {
public:
    DbTipDeleteCommand() : DbCommand("tip-delete", "delete a media tip of an issue") {}
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue number")->required();
        // The name must match the stored one, including any "_" and line count that tip-add
        // --auto-count appended.
        app.add_option("NAME", name_, "media name as stored")->required();
    }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override { CheckIssue(issue_); }
    void Execute(Context& ctx) override {
        // The result is kept in r so the done text can report r.Count as the number of tips
        // deleted.
        const TMaintResult r = TDataMaint::DeleteTip(issue_, name_);
        Report(ctx.Out(), r, "已删除 " + std::to_string(r.Count) + " 条媒体推荐。");
    }

private:
    std::string issue_, name_;
};

const CommandRegistrar dbTipDeleteRegistrar("db", [] { return std::make_unique<DbTipDeleteCommand>(); });

}  // namespace
}  // namespace qzd::cli
