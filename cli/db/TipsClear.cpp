// qzd-cli [--yes] db tips-clear ISSUE: deletes every media tip of an issue, after the question.
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbTipsClearCommand : public DbCommand {
public:
    DbTipsClearCommand() : DbCommand("tips-clear", "delete every media tip of an issue") {}
    void Setup(CLI::App& app) override { app.add_option("ISSUE", issue_, "issue number")->required(); }

protected:
    bool Writes() const override { return true; }
    void CheckUsage() override { CheckIssue(issue_); }
    void Execute(Context& ctx) override {
        if (!ctx.Ask("确实要删除本期所有媒体数据吗？")) throw Failure(kMsgUserCancelled);
        const TMaintResult r = TDataMaint::ClearTips(issue_);
        Report(ctx.Out(), r, "已删除 " + std::to_string(r.Count) + " 条媒体推荐。");
    }

private:
    std::string issue_;
};

const CommandRegistrar dbTipsClearRegistrar("db", [] { return std::make_unique<DbTipsClearCommand>(); });

}  // namespace
}  // namespace qzd::cli
