// qzd-cli db init: opens the database, creating it with its tables when missing.
#include <memory>

#include "data/Database.h"
#include "data/DbQuery.h"
#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbInitCommand : public DbCommand {
public:
    DbInitCommand() : DbCommand("init", "open the database, creating it when missing") {}
    void Setup(CLI::App&) override {}

protected:
    void Execute(Context& ctx) override {
        const int64_t n = TDbQuery::IssueCount();
        Output& out = ctx.Out();
        out.Json()["file"] = dmLottery.FileName();
        out.Json()["count"] = n;
        out.Line(dmLottery.FileName() + ": " + std::to_string(n) + " 期");
    }
};

const CommandRegistrar dbInitRegistrar("db", [] { return std::make_unique<DbInitCommand>(); });

}  // namespace
}  // namespace qzd::cli
