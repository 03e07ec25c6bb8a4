// qzd-cli db export-draws FILE [--codes]: the draw records, or only the draw codes.
#include <memory>
#include <string>

#include "db/DbCommand.h"
#include "model/LotteryGlobals.h"

namespace qzd::cli {
namespace {

class DbExportDrawsCommand : public DbCommand {
public:
    DbExportDrawsCommand() : DbCommand("export-draws", "export the draw records") {}

    void Setup(CLI::App& app) override {
        app.add_option("FILE", file_, "file to write")->required();
        app.add_flag("--codes", codes_, "write only the draw codes, one per line");
    }

protected:
    // There is no Writes override, so the export runs without a transaction. The --codes path
    // returns before LotInit, so only the record export sets up the lottery globals.
    void Execute(Context& ctx) override {
        if (codes_) {
            Report(ctx.Out(), ExportDrawCodes(file_));
            return;
        }
        LotInit();
        // If LotInit leaves CurLottery null, an empty lottery name is passed.
        Report(ctx.Out(), ExportDrawRecords(file_, CurLottery ? CurLottery->LotName : std::string()));
    }

private:
    std::string file_;
    bool codes_ = false;
};

const CommandRegistrar dbExportDrawsRegistrar("db", [] { return std::make_unique<DbExportDrawsCommand>(); });

}  // namespace
}  // namespace qzd::cli
