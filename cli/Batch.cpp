// qzd-cli batch --list F.zcb|F.zbb --in IN (-o OUT [--removed OUT] | --report OUT.html [--all])
//               [--issue ISSUE]
// Batch scheme filtering: the schemes of a .zcb list (or the .zcb lists of a .zbb list) applied to
// the result set with the list's tolerance. With --report instead of -o the batch is only checked:
// the report page says which entries reject which lines, and nothing is written but the page.
#include <memory>

#include "Command.h"
#include "FilterRun.h"
#include "IssueSession.h"
#include "model/ChipStream.h"
#include "result/ResultFile.h"
#include "shell/AtomicFile.h"
#include "shell/Encoding.h"
#include "shell/TextFile.h"
#include "validate/BatchFilter.h"

namespace qzd::cli {
namespace {

// Compares from the last dot and ignores case, so "a.ZBB" is true, while "a.zcb" and "zbb" with no
// dot are false.
bool IsSecondLevel(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && AsciiLower(path.substr(dot)) == ".zbb";
}

class BatchCommand : public Command {
public:
    BatchCommand() : Command("batch", "batch scheme filtering with a .zcb or .zbb list") {}

    void Setup(CLI::App& app) override {
        app.add_option("--list", list_, "batch list: .zcb (scheme files) or .zbb (.zcb lists)")->required();
        app.add_option("--in", in_, "result file to filter")->required();
        app.add_option("-o,--out", out_, "result file for the kept lines");
        app.add_option("--removed", removed_, "result file for the removed lines");
        app.add_option("--report", report_, "check only: write the validation page (HTML) to this file");
        app.add_flag("--all", all_, "with --report on a .zcb list: list every line, not only the removed ones");
        app.add_option("--issue", issue_, "current issue of the kinds that read the history (default: the newest)");
    }

    void Run(Context& ctx) override {
        // Exactly one of the two modes must be chosen; giving both, or neither, is a usage error.
        if (out_.empty() == report_.empty()) throw UsageError("give either -o OUT (a run) or --report OUT.html (a check)");
        // Existence is checked first, so a missing file gets its own message, separate from a file
        // that fails to load.
        if (!FileExists(list_)) throw Failure(std::string(kMsgBatchMissingFile) + "\n" + Quote(list_));
        TBatchList list;
        if (!LoadBatchList(list_, list)) throw Failure(std::string(kMsgOpenResultFailed) + "\n" + Quote(list_));
        // Created before the result file is loaded and kept alive for the whole run, whether it
        // filters or checks.
        const IssueSession session(ctx, issue_);
        TChipStream result;
        LoadResultFile(ctx.Out(), result, in_);
        const TBatchEnv env{ctx.Asker(), &ctx.Settings()};
        if (!report_.empty()) Check(ctx, list, result, env);
        else Filter(ctx, list, result, env);
    }

private:
    // The file extension chooses between the .zbb and .zcb runners. The runner leaves the kept
    // lines in result and the removed lines in removed.
    void Filter(Context& ctx, const TBatchList& list, TChipStream& result, const TBatchEnv& env) {
        TChipStream removed;
        const TBatchRunResult r = IsSecondLevel(list_) ? RunBatBatFilter(list, result, removed, ctx.Progress(), env)
                                                       : RunBatchFilter(list, result, removed, ctx.Progress(), env);
        if (!r.Done) throw Failure(r.Message);
        // Both outputs are renamed into place only when both are written.
        TFileCommitBatch outputs;
        if (!result.SaveToFile(out_)) throw Failure(SaveFailedText(out_));
        if (!removed_.empty() && !removed.SaveToFile(removed_)) throw Failure(SaveFailedText(removed_));
        // A commit failure is reported with the -o path, even though either of the two files may
        // be the one that failed.
        if (!outputs.Commit()) throw Failure(SaveFailedText(out_));
        auto& j = ctx.Out().Json();
        j["before"] = r.Before;
        j["after"] = r.After;
        j["removed"] = r.Removed;
        j["message"] = r.Message;
        ctx.Out().Line(ForTerminal(r.Message));
    }

    // BatchPrepare sees the line total first, and a non-empty message aborts the check. The set is
    // then expanded to one line per record so each entry can be judged line by line. An expansion
    // failure with no error text is reported as a cancellation. The check's own message is tested
    // before its Cancelled flag.
    void Check(Context& ctx, const TBatchList& list, TChipStream& result, const TBatchEnv& env) {
        if (const std::string m = BatchPrepare(result.LineTotal, list); !m.empty()) throw Failure(m);
        if (!result.UnCombineResult(ctx.Progress())) throw Failure(result.LastError().empty() ? kMsgBatchCancelled : result.LastError());
        const bool second = IsSecondLevel(list_);
        const size_t n = static_cast<size_t>(result.RecordCount);
        const TBatchCheck c = second ? CheckBatBat(list, result.Records(), n, ctx.Progress(), env)
                                     : CheckBatch(list, result.Records(), n, ctx.Progress(), env);
        if (!c.Message.empty()) throw Failure(c.Message);
        if (c.Cancelled) throw Failure(kMsgBatchCancelled);
        const std::string html = second ? BatBatCheckHtml(c, list) : BatchCheckHtml(c, list, all_);
        if (!WriteFileAtomic(report_, html)) throw Failure(SaveFailedText(report_));
        int64_t gone = 0;
        // gone is the sum of the per-line Removed bytes; with 0/1 entries, 100 lines with 30 set
        // give after = 100 − 30 = 70.
        for (uint8_t x : c.Removed) gone += x;
        auto& j = ctx.Out().Json();
        j["before"] = static_cast<int64_t>(c.Lines.size());
        j["after"] = static_cast<int64_t>(c.Lines.size()) - gone;
        j["removed"] = gone;
        // The message is left empty so a check's JSON carries the same keys as a run's.
        j["message"] = "";
        ctx.Out().Line("lines: " + std::to_string(c.Lines.size()) + ", removed: " + std::to_string(gone));
    }

    std::string list_, in_, out_, removed_, report_, issue_;
    bool all_ = false;
};

const CommandRegistrar batchRegistrar("", [] { return std::make_unique<BatchCommand>(); });

}  // namespace
}  // namespace qzd::cli
