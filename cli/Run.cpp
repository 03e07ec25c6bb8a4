// qzd-cli run: a scheme's whole job, the way the main window does it: generate the result set
// from the scheme's bet section, then run the scheme's filter set over it, and save the kept lines.
//
//   qzd-cli run --scheme FILE.zcp -o OUT [--removed FILE] [--issue ISSUE]
//
// The kinds that read the history see the given issue, else the scheme's own issue when it is
// stored (as the main window takes the issue of a scheme it opens), else the newest one.
// A scheme without filters gives the generated set. A filter whose conditions do not parse asks
// " 过滤条件设置错误，忽略并继续吗？" after its name (answered by --yes / --no); the filters left
// out that way are listed. Output: the line count of the bet, the line count after the filters
// and the run message.
#include <memory>
#include <string>

#include "BetRun.h"
#include "Command.h"
#include "FilterRun.h"
#include "IssueSession.h"
#include "chip/Chip.h"
#include "filter/FilterFactory.h"
#include "model/ChipStream.h"
#include "shell/AtomicFile.h"

namespace qzd::cli {
namespace {

class RunCommand : public Command {
public:
    RunCommand() : Command("run", "a scheme's whole job: its bet, then its filters") {}

    void Setup(CLI::App& app) override {
        app.add_option("--scheme", scheme_, "scheme file (.zcp) with the bet and the filter set")->required();
        app.add_option("-o,--out", out_, "result file for the kept lines (.txt text, other extensions binary)")
            ->required();
        app.add_option("--removed", removed_, "result file for the lines the filters removed");
        app.add_option("--issue", issue_,
                       "current issue of the kinds that read the history (default: the scheme's issue when stored, "
                       "else the newest)");
    }

    void Run(Context& ctx) override {
        TChipStream result;
        TChip chip;
        WireChip(chip, result, ctx);
        LoadChipScheme(chip, scheme_);
        const IssueSession session(ctx, issue_, chip.Issue);
        const int betLines = ExecuteChip(chip, ctx);

        TFilterFactory filters;
        UseSettings(filters, ctx);
        if (!filters.LoadFromFile(scheme_)) throw Failure(std::string(kMsgSchemeLoadFailed) + "\n" + Quote(scheme_));

        TChipStream removed;
        std::string message;
        int64_t after = result.LineTotal;
        if (filters.GetCount() > 0) {
            const TFilterRunResult run = RunFilters(filters, result, removed, ctx);
            after = run.After;
            message = run.Message;
        } else if (betLines == 0) {
            message = chip.GetChipMsg();
        }

        // Both outputs go to temporary files first and are renamed one after the other (see Filter.cpp).
        TFileCommitBatch outputs;
        if (!result.SaveToFile(out_)) throw Failure("对不起，投注结果保存失败！\n" + Quote(out_));
        if (!removed_.empty() && !removed.SaveToFile(removed_))
            throw Failure("对不起，投注结果保存失败！\n" + Quote(removed_));
        if (!outputs.Commit()) throw Failure("对不起，投注结果保存失败！\n" + Quote(out_));

        Output& out = ctx.Out();
        out.Json()["bet"] = betLines;
        out.Json()["after"] = after;
        out.Json()["removed"] = removed.LineTotal;
        out.Json()["filters"] = filters.GetCount();
        out.Json()["message"] = message;
        out.Json()["issue"] = session.Issue();
        out.Line("bet: " + std::to_string(betLines));
        out.Line("after: " + std::to_string(after));
        if (!message.empty()) out.Line("message: " + message);
        if (!session.Issue().empty()) out.Line("issue: " + session.Issue());
        ReportSkipped(out, filters);
    }

private:
    std::string scheme_, out_, removed_, issue_;
};

const CommandRegistrar runRegistrar("", [] { return std::make_unique<RunCommand>(); });

}  // namespace
}  // namespace qzd::cli
