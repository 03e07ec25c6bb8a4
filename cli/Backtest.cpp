// qzd-cli backtest --scheme F.zcp --issues FROM-TO [--shrink KIND] [--csv OUT] [--report OUT.html]
// The scheme played on every stored drawn issue of the range as it would have run before that
// draw (its bet; its filters, the kinds that read the database seeing that issue's data and only
// earlier draws; the result shrink of --shrink), scored with the win query's levels and the
// issue's stored prizes. One row per issue and the summary; --csv writes the rows, --report the
// report page (HTML, UTF-8).
#include <memory>
#include <optional>
#include <string>

#include "Command.h"
#include "IssueSession.h"
#include "shell/AtomicFile.h"
#include "validate/Backtest.h"

namespace qzd::cli {
namespace {

// An empty string becomes JSON null and any other string is kept, so a missing best, worst or
// error shows as null.
nlohmann::json BacktestNullOr(const std::string& s) { return s.empty() ? nlohmann::json(nullptr) : nlohmann::json(s); }

// removed_by is null for any row with an error, even when RemovedBy is set. Hits[0], Hits[1] and
// Hits[2] are keyed by level as "8", "7" and "6".
nlohmann::json BacktestRowJson(const TBacktestRow& r) {
    return {{"issue", r.Issue},
            {"result", r.Result},
            {"lines", r.Lines},
            {"cost", r.Cost},
            {"kept", r.Kept},
            {"removed_by", r.Error.empty() ? BacktestNullOr(r.RemovedBy) : nlohmann::json(nullptr)},
            {"hits", {{"8", r.Hits[0]}, {"7", r.Hits[1]}, {"6", r.Hits[2]}}},
            {"prize", r.Prize},
            {"net", r.Net},
            {"error", BacktestNullOr(r.Error)}};
}

// Copies the RemovedBy map into a JSON object of name to count. hit_rate comes from HitRate() and
// is not stored.
nlohmann::json BacktestSummaryJson(const TBacktestSummary& s) {
    nlohmann::json removed = nlohmann::json::object();
    for (const auto& [name, n] : s.RemovedBy) removed[name] = n;
    return {{"played", s.Played},   {"kept", s.Kept},
            {"hit_rate", s.HitRate()}, {"cost", s.Cost},
            {"prize", s.Prize},     {"return", s.Return},
            {"best", BacktestNullOr(s.Best)}, {"best_net", s.BestNet},
            {"worst", BacktestNullOr(s.Worst)}, {"worst_net", s.WorstNet},
            {"longest_dry", s.LongestDry}, {"removed_by", removed}};
}

// A row with an error shows only the issue, the result and the error text, passed through
// ForTerminal. Any other row shows either "kept" or "removed by" with the filter name.
std::string BacktestRowText(const TBacktestRow& r) {
    if (!r.Error.empty()) return r.Issue + "  " + r.Result + "  error: " + ForTerminal(r.Error);
    return r.Issue + "  " + r.Result + "  lines " + std::to_string(r.Lines) + "  cost " + std::to_string(r.Cost) +
           "  " + (r.Kept ? "kept" : "removed by " + r.RemovedBy) + "  8/7/6 " + std::to_string(r.Hits[0]) + "/" +
           std::to_string(r.Hits[1]) + "/" + std::to_string(r.Hits[2]) + "  prize " + std::to_string(r.Prize) +
           "  net " + std::to_string(r.Net);
}

class BacktestCommand : public Command {
public:
    BacktestCommand() : Command("backtest", "play a scheme on every stored drawn issue of a range and score it in money") {}

    void Setup(CLI::App& app) override {
        app.add_option("--scheme", scheme_, "scheme file (.zcp) with the bet and the filter set")->required();
        app.add_option("--issues", issues_, "the stored drawn issues FROM-TO (played in issue order)")->required();
        app.add_option("--shrink", shrink_, "result shrink after the filters: 1..6 greedy, 101..103 cover tables");
        app.add_option("--csv", csv_, "write the rows per issue to this file (CSV)");
        app.add_option("--report", report_, "write the report page (HTML) to this file");
    }

    // The shrink kind is checked before any work is done, and the IssueSession stays alive until
    // RunBacktest has returned. Cancellation is checked ahead of the Done flag. Outputs are
    // written before anything is printed, so a failed save throws before any row appears.
    void Run(Context& ctx) override {
        const auto [from, to] = ParseIssueRange("--issues", issues_);
        // Only 1..6 and 101..103 pass, so 7 or 100 is rejected. An absent --shrink becomes 0 in
        // setup.
        if (shrink_ && !(*shrink_ >= 1 && *shrink_ <= 6) && !(*shrink_ >= 101 && *shrink_ <= 103))
            throw UsageError("--shrink must be 1..6 or 101..103");
        TBacktestSetup setup;
        setup.SchemeFile = scheme_;
        setup.From = from;
        setup.To = to;
        setup.ShrinkKind = shrink_.value_or(0);
        setup.MatrixDir = ctx.MatrixDir();
        setup.Settings = &ctx.Settings();
        setup.Ask = ctx.Asker();
        const IssueSession session(ctx, {});
        const TBacktestResult r = RunBacktest(setup, ctx.Progress());
        ctx.ThrowIfCancelled();
        if (!r.Done) throw Failure(r.Message);
        WriteOutputs(r);
        Print(ctx.Out(), r);
    }

private:
    // Each output is written only when its path was given. The two writes are independent, so a
    // failed report can follow a CSV that was already saved.
    void WriteOutputs(const TBacktestResult& r) const {
        if (!csv_.empty() && !SaveBacktestCsv(csv_, r)) throw Failure(SaveFailedText(csv_));
        if (!report_.empty() && !WriteFileAtomic(report_, BacktestReportHtml(r))) throw Failure(SaveFailedText(report_));
    }

    // Each row goes both into the JSON "issues" array and onto its own text line. The best/worst
    // line appears only when Best is non-empty.
    static void Print(Output& out, const TBacktestResult& r) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& row : r.Rows) {
            rows.push_back(BacktestRowJson(row));
            out.Line(BacktestRowText(row));
        }
        const TBacktestSummary& s = r.Summary;
        out.Json()["issues"] = rows;
        out.Json()["summary"] = BacktestSummaryJson(s);
        out.Line("played " + std::to_string(s.Played) + ", kept " + std::to_string(s.Kept) + ", cost " +
                 std::to_string(s.Cost) + ", prize " + std::to_string(s.Prize) + ", return " +
                 std::to_string(s.Return) + ", longest dry " + std::to_string(s.LongestDry));
        if (!s.Best.empty())
            out.Line("best " + s.Best + " (" + std::to_string(s.BestNet) + "), worst " + s.Worst + " (" +
                     std::to_string(s.WorstNet) + ")");
        for (const auto& [name, n] : s.RemovedBy) out.Line("removed by " + name + ": " + std::to_string(n));
    }

    std::string scheme_, issues_, csv_, report_;
    std::optional<int> shrink_;
};

const CommandRegistrar backtestRegistrar("", [] { return std::make_unique<BacktestCommand>(); });

}  // namespace
}  // namespace qzd::cli
