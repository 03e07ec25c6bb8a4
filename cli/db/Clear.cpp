// qzd-cli [--yes] db clear: deletes every issue with its fixtures, odds and media tips, after the
// question (the league matches and teams stay).
#include <memory>
#include <string>

#include "db/DbCommand.h"
#include "model/LotteryGlobals.h"

namespace qzd::cli {
namespace {

class DbClearCommand : public DbCommand {
public:
    DbClearCommand() : DbCommand("clear", "delete every issue with its fixtures, odds and media tips") {}
    void Setup(CLI::App&) override {}

protected:
    bool Writes() const override { return true; }
    void Execute(Context& ctx) override {
        LotInit();
        const std::string name = CurLottery ? CurLottery->LotName : std::string();
        if (!ctx.Ask("确实要删除 [" + name + "] 全部彩票期号和开奖数据吗？\r\n" +
                     "注意：彩票期号及相关数据删除后将无法恢复，请谨慎使用！"))
            throw Failure(kMsgUserCancelled);
        const TMaintResult r = TDataMaint::ClearHistory();
        Report(ctx.Out(), r, "已删除 " + std::to_string(r.Count) + " 期彩票数据。");
    }
};

const CommandRegistrar dbClearRegistrar("db", [] { return std::make_unique<DbClearCommand>(); });

}  // namespace
}  // namespace qzd::cli
