// qzd-cli db import-odds / import-media (ISSUE FILE | --dir DIR): the odds file (*.pl) or the media
// tip file (*.jsm) of one issue, or every <issue>.pl / <issue>.jsm file of a folder.
#include <memory>
#include <string>

#include "data/DbQuery.h"
#include "db/DbCommand.h"

namespace qzd::cli {
namespace {

// Shared by import-odds and import-media. Subclasses supply the extension used in the help texts
// and the single-file and folder imports, and this class chooses between them from the options
// given.
class DbImportPerIssueCommand : public DbCommand {
public:
    using DbCommand::DbCommand;

    // No option is marked required, because the two forms exclude each other and only CheckUsage
    // can enforce that choice.
    void Setup(CLI::App& app) override {
        app.add_option("ISSUE", issue_, "issue number");
        app.add_option("FILE", file_, std::string("file of the issue (*") + Ext() + ")");
        app.add_option("--dir", dir_, std::string("folder of <issue>") + Ext() + " files");
    }

protected:
    bool Writes() const override { return true; }

    // With --dir, any positional argument lands in ISSUE first and is refused. Without --dir, both
    // positionals are needed and ISSUE must pass CheckIssue.
    void CheckUsage() override {
        if (!dir_.empty()) {
            if (!issue_.empty()) throw UsageError("give either ISSUE FILE or --dir DIR");
            return;
        }
        if (issue_.empty() || file_.empty()) throw UsageError("ISSUE and FILE are required (or --dir DIR)");
        CheckIssue(issue_);
    }

    void Execute(Context& ctx) override {
        // An empty dir_ means the single-file form that CheckUsage has already validated.
        Report(ctx.Out(), dir_.empty() ? ImportFile(issue_, file_) : ImportFolder(dir_, ctx.Progress()));
    }

    virtual const char* Ext() const = 0;
    virtual TImportResult ImportFile(const std::string& issue, const std::string& file) = 0;
    virtual TImportResult ImportFolder(const std::string& dir, IProgress& progress) = 0;

private:
    std::string issue_, file_, dir_;
};

class DbImportOddsCommand : public DbImportPerIssueCommand {
public:
    DbImportOddsCommand()
        : DbImportPerIssueCommand("import-odds", "import the odds file of an issue, or a folder of them") {}

protected:
    const char* Ext() const override { return ".pl"; }
    TImportResult ImportFile(const std::string& issue, const std::string& file) override {
        return ImportOddsFile(issue, file);
    }
    TImportResult ImportFolder(const std::string& dir, IProgress& progress) override {
        return ImportOddsFolder(dir, 18, &progress);
    }
};

class DbImportMediaCommand : public DbImportPerIssueCommand {
public:
    DbImportMediaCommand()
        : DbImportPerIssueCommand("import-media", "import the media tips of an issue, or a folder of them") {}

protected:
    const char* Ext() const override { return ".jsm"; }
    TImportResult ImportFile(const std::string& issue, const std::string& file) override {
        return ImportMediaFile(issue, file);
    }
    TImportResult ImportFolder(const std::string& dir, IProgress& progress) override {
        return ImportMediaFolder(dir, &progress);
    }
};

// Both commands register under db and differ only in the three overrides.
const CommandRegistrar odds("db", [] { return std::make_unique<DbImportOddsCommand>(); });
const CommandRegistrar media("db", [] { return std::make_unique<DbImportMediaCommand>(); });

}  // namespace
}  // namespace qzd::cli
