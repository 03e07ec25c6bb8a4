// qzd-cli db import-sql FILE [--raw]: statement lines, run as the data update runs a delivery
// (or, with --raw, as written).
#include <memory>
#include <string>

#include "data/DataImport.h"
#include "db/DbCommand.h"
#include "shell/TextFile.h"

namespace qzd::cli {
namespace {

class DbImportSqlCommand : public DbCommand {
public:
    DbImportSqlCommand() : DbCommand("import-sql", "run a file of statement lines") {}

    void Setup(CLI::App& app) override {
        app.add_option("FILE", file_, "statement lines")->required();
        app.add_flag("--raw", raw_, "run the lines as written (no issue-column renaming, no upper-casing)");
    }

protected:
    bool Writes() const override { return true; }
    void Execute(Context& ctx) override {
        std::string text;
        if (!FileExists(file_) || !ReadTextFile(file_, text)) throw Failure("对不起，无法读取文件：" + Quote(file_));
        IProgress* progress = &ctx.Progress();
        Report(ctx.Out(), raw_ ? ImportRawSqlLines(text, progress) : ImportSqlLines(text, progress));
    }

private:
    std::string file_;
    bool raw_ = false;
};

const CommandRegistrar dbImportSqlRegistrar("db", [] { return std::make_unique<DbImportSqlCommand>(); });

}  // namespace
}  // namespace qzd::cli
