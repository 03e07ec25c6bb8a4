// qzd-cli db check: the integrity check of the database file, every page read and checked.
// JSON `ok` and `message`; a damaged file ends with exit 1 (in JSON mode after the object).
#include <memory>

#include "data/Database.h"
#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbCheckCommand : public DbCommand {
public:
    DbCheckCommand() : DbCommand("check", "check the database file for damage") {}
    void Setup(CLI::App&) override {}

protected:
    void Execute(Context& ctx) override {
        const TdmAdoBase::TIntegrity r = dmLottery.CheckIntegrity();
        Output& out = ctx.Out();
        out.Json()["ok"] = r.Ok;
        out.Json()["message"] = r.Message;
        if (!r.Ok) {
            if (out.IsJson()) out.Flush();
            throw Failure(r.Message);
        }
        out.Line(r.Message);
    }
};

const CommandRegistrar dbCheckRegistrar("db", [] { return std::make_unique<DbCheckCommand>(); });

}  // namespace
}  // namespace qzd::cli
