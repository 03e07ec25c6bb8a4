/*
 * Runs every db subcommand and turns import or maintenance results into output, throwing Failure
 * when a result reports an error. Run checks usage first and then opens the database through a
 * scoped session. A read-only command calls Execute directly, while a writing one passes Execute
 * to TDbQuery::RunAllOrNothing and marks the context stored only after that returns true. The
 * odds-kind helpers map the --kind text onto TOddsKind.
 */
#include "db/DbCommand.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "shell/AppPaths.h"

namespace qzd::cli {

namespace {
// Closes the database however the command ends.
struct DatabaseSession {
    explicit DatabaseSession(const std::string& appDir) {
        // A constructor that throws leaves no object, so the destructor's Close never runs for a
        // database that failed to open.
        if (!OpenLotteryDatabase(appDir)) throw Failure(dmLottery.LastError());
    }
    ~DatabaseSession() { dmLottery.Close(); }
};
}  // namespace

void DbCommand::Run(Context& ctx) {
    CheckUsage();
    // Created after CheckUsage, so a usage error never opens the database.
    const DatabaseSession session(ctx.AppHome());
    if (!Writes()) {
        Execute(ctx);
        return;
    }
    // A false return from RunAllOrNothing is reported as the user-cancelled failure, so MarkStored
    // is reached only after a true return.
    if (!TDbQuery::RunAllOrNothing([&] { Execute(ctx); }, ctx.Progress())) throw Failure(kMsgUserCancelled);
    ctx.MarkStored();
}

void DbCommand::Report(Output& out, const TImportResult& r) {
    if (r.Failed) throw Failure(r.Message);
    out.Json()["count"] = r.Count;
    out.Json()["message"] = r.Message;
    out.Json()["skipped"] = r.Skipped;
    out.Line(r.Message);
    for (const auto& s : r.Skipped) out.Line("跳过: " + s);
}

void DbCommand::Report(Output& out, const TMaintResult& r, const std::string& done) {
    if (!r.Ok) throw Failure(r.Message);
    out.Json()["count"] = r.Count;
    // An empty result message falls back to done, e.g. Message "" with done "第 1 期已删除。" stores and
    // prints the done text.
    out.Json()["message"] = r.Message.empty() ? done : r.Message;
    out.Line(r.Message.empty() ? done : r.Message);
}

TOddsKind OddsKindOption(const std::string& name) {
    if (name == "euro") return TOddsKind::Euro;
    if (name == "score") return TOddsKind::Score;
    if (name == "jqs") return TOddsKind::Jqs;
    throw UsageError("--kind wants euro, score or jqs; got \"" + Quote(name) + "\"");
}

void AddOddsKindOption(CLI::App& app, std::string& kind) {
    app.add_option("--kind", kind, "euro (win/draw/loss), score or jqs (goal count)")->required();
}

void DbCommand::CheckIssue(const std::string& issue) {
    if (!IsIssueText(issue)) throw UsageError("not an issue number: \"" + Quote(issue) + "\"");
}

}  // namespace qzd::cli
