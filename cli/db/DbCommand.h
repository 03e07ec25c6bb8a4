#pragma once
// The base of the `db` subcommands: usage is checked before the database is touched, the database
// of the application folder is opened for the run and closed after it, and a command that writes
// runs all or nothing (a failure or Ctrl-C before the commit rolls it back; once committed, the
// result is reported).
#include <string>

#include "Command.h"
#include "data/DataImport.h"
#include "data/DataMaint.h"

namespace qzd::cli {

class DbCommand : public Command {
public:
    using Command::Command;
    void Run(Context& ctx) final;

protected:
    // Refuses bad arguments (UsageError) before the database is opened.
    virtual void CheckUsage() {}
    // True for a command that changes the database.
    virtual bool Writes() const { return false; }
    virtual void Execute(Context& ctx) = 0;

    // An import's outcome: Failure when it failed; else JSON `count`, `message`, `skipped` and
    // the message and skipped lines as text.
    static void Report(Output& out, const TImportResult& r);
    // Refuses a text that is not a plain issue number.
    static void CheckIssue(const std::string& issue);
    // A maintenance step's outcome: Failure with its message; else JSON `count` and `message`,
    // and the message (or done, when the step has none) as text.
    static void Report(Output& out, const TMaintResult& r, const std::string& done);
};

// The odds kind named on the command line: euro, score or jqs (UsageError otherwise).
TOddsKind OddsKindOption(const std::string& name);
// Adds the --kind option of the odds commands.
void AddOddsKindOption(CLI::App& app, std::string& kind);

}  // namespace qzd::cli
