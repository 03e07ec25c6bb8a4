// qzd-cli db restat [--null]: recomputes the derived history values (or only the missing ones).
#include <memory>
#include <string>

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/LotIssue.h"
#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbRestatCommand : public DbCommand {
public:
    DbRestatCommand() : DbCommand("restat", "recompute the derived history values") {}
    void Setup(CLI::App& app) override { app.add_flag("--null", null_, "only the values still missing"); }

protected:
    // Writing runs inside RunAllOrNothing, so the Failures thrown below roll back the
    // recomputation.
    bool Writes() const override { return true; }
    void Execute(Context& ctx) override {
        // Both calls return the number of records updated, or a negative value.
        const int n = null_ ? TLotIssue::ReStatNull(&ctx.Progress()) : TLotIssue::ReStatAll(&ctx.Progress());
        // kRunNotSaved is tested first and reported with the SQL error. Any other negative count
        // is reported as a cancel.
        if (n == kRunNotSaved) throw Failure(dmLottery.LastSqlError());
        if (n < 0) throw Failure(kMsgRestatCancelled);
        ctx.Out().Json()["count"] = n;
        ctx.Out().Line("历史数据统计完毕，共更新 " + std::to_string(n) + " 条记录！");
    }

private:
    bool null_ = false;
};

const CommandRegistrar dbRestatRegistrar("db", [] { return std::make_unique<DbRestatCommand>(); });

}  // namespace
}  // namespace qzd::cli
