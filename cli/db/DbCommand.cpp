#include "db/DbCommand.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "shell/AppPaths.h"

namespace qzd::cli {

namespace {
// Closes the database however the command ends.
struct DatabaseSession {
    explicit DatabaseSession(const std::string& appDir) {
        if (!OpenLotteryDatabase(appDir)) throw Failure(dmLottery.LastError());
    }
    ~DatabaseSession() { dmLottery.Close(); }
};
}  // namespace

void DbCommand::Run(Context& ctx) {
    CheckUsage();
    const DatabaseSession session(ctx.AppHome());
    if (!Writes()) {
        Execute(ctx);
        return;
    }
    if (!TDbQuery::RunAllOrNothing([&] { Execute(ctx); }, ctx.Progress())) throw Failure(kMsgUserCancelled);
}

void DbCommand::Report(Output& out, const TImportResult& r) {
    if (r.Failed) throw Failure(r.Message);
    out.Json()["count"] = r.Count;
    out.Json()["message"] = r.Message;
    out.Json()["skipped"] = r.Skipped;
    out.Line(r.Message);
    for (const auto& s : r.Skipped) out.Line("跳过: " + s);
}

void DbCommand::CheckIssue(const std::string& issue) {
    if (!IsIssueText(issue)) throw UsageError("not an issue number: \"" + Quote(issue) + "\"");
}

}  // namespace qzd::cli
