// qzd-cli db import-draws FILE: a draw-record file; issues already stored are skipped.
#include <memory>
#include <string>

#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

class DbImportDrawsCommand : public DbCommand {
public:
    DbImportDrawsCommand() : DbCommand("import-draws", "import a draw-record file") {}
    void Setup(CLI::App& app) override { app.add_option("FILE", file_, "draw-record file")->required(); }

protected:
    bool Writes() const override { return true; }
    void Execute(Context& ctx) override { Report(ctx.Out(), ImportDrawRecords(file_)); }

private:
    std::string file_;
};

const CommandRegistrar dbImportDrawsRegistrar("db", [] { return std::make_unique<DbImportDrawsCommand>(); });

}  // namespace
}  // namespace qzd::cli
