// qzd-cli db tip-add ISSUE NAME TIP [--auto-count]: adds a media tip to an issue; with
// --auto-count the name gets "_" and the tip's line count. JSON `name`: the name stored.
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbTipAddCommand : public DbCommand {
public:
    DbTipAddCommand() : DbCommand("tip-add", "add a media tip to an issue") {}
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue number")->required();
        app.add_option("NAME", name_, "media name")->required();
        app.add_option("TIP", tip_, "the tip, a compound bet")->required();
        app.add_flag("--auto-count", autoCount_, "append \"_\" and the tip's line count to the name");
    }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override { CheckIssue(issue_); }
    void Execute(Context& ctx) override {
        const TMaintResult r = TDataMaint::AddTip(issue_, name_, tip_, autoCount_);
        if (!r.Ok) throw Failure(r.Message);
        ctx.Out().Json()["count"] = r.Count;
        ctx.Out().Json()["name"] = r.Message;
        ctx.Out().Line("已添加媒体推荐：" + r.Message);
    }

private:
    std::string issue_, name_, tip_;
    bool autoCount_ = false;
};

const CommandRegistrar dbTipAddRegistrar("db", [] { return std::make_unique<DbTipAddCommand>(); });

}  // namespace
}  // namespace qzd::cli
